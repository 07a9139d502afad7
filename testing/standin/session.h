// What both stand-in hosts share for one run: the log of every call made
// through their objects, the failures that a test injects, and the events
// that a test scripts to happen between two calls.
//
// One Session is normally shared by the CAD model, the spreadsheet model and
// the runtime, so that the log shows the calls of both hosts interleaved in
// the order the logic made them. Everything here is single-threaded, as the
// hosts' apartments are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "automation/object.h"

namespace zarnel::standin {

using automation::Binding;
using automation::CallKind;
using automation::ObjectRef;
using automation::Text;
using automation::TextView;
using automation::Variant;

// Which entry point a logged call came through.
enum class CallSite {
  Invoke,           // Object::Invoke (Get, Put, Call)
  QueryInterface,   // Object::QueryInterface; the IID is the one argument
  GetActiveObject,  // Runtime::GetActiveObject; the ProgID is the one argument
};

// A value as it was at the time of the call. `value` is a copy in which a
// by-reference integer is replaced by the integer it pointed to and an object
// or an enumerator by an empty reference, so that the log neither keeps a
// caller's pointer nor keeps host objects alive; `type` and `text` still tell what was passed.
struct LoggedValue {
  std::uint16_t type = 0;  // Variant::Type(), flags included
  std::string text;        // automation::Describe at the time of the call
  Variant value;

  static LoggedValue Of(const Variant& v);
};

struct CallRecord {
  std::size_t sequence = 0;  // 0-based position in the log
  CallSite site = CallSite::Invoke;
  std::string object;  // kind of the object called: "AcadSelectionSet", "Range", ...
  std::string member;  // as the caller spelled it
  CallKind kind = CallKind::Method;
  Binding binding = Binding::ByName;
  std::string owner;  // owner interface name of a type-library member, "DISPID -4" of a fixed one, else empty
  std::vector<LoggedValue> args;
  bool succeeded = false;
  bool injected = false;              // failed by a failure rule
  bool hostile = false;               // its answer replaced by an answer rule
  automation::Failure failure = automation::Failure::Refused;  // when it failed
  std::optional<LoggedValue> result;  // set when the call succeeded

  // One line: "AcadSelectionSet.SelectByPolygon Method(VT_I2:6, ...) -> ok VT_EMPTY".
  std::string ToString() const;
};

// Which calls a rule applies to. The member compares case-insensitively;
// an empty object kind or an absent call kind matches any.
struct CallMatch {
  std::string member{};
  std::string object{};
  std::optional<CallKind> kind{};
  CallSite site = CallSite::Invoke;

  bool Matches(const CallRecord& call) const;
};

// What makes a whole stand-in host fail, whatever object is called: a busy
// period (the next `busyCalls` automation calls are rejected as busy and do
// not run) and the end of its process (every later call finds it gone).
struct HostFaults {
  std::uint32_t busyCalls = 0;
  bool gone = false;

  // The failure of the call now being made, if any; counts the busy period down.
  std::optional<automation::Failure> Take() {
    if (gone) return automation::Failure::Gone;
    if (busyCalls == 0) return std::nullopt;
    --busyCalls;
    return automation::Failure::Busy;
  }
};

// What a broken or foreign host might answer in place of the real answer
// (Session::AnswerNth). Each is made from the answer it replaces:
//  HugeString:  a string of kHugeStringUnits code units (10 MiB as a BSTR)
//  NulString:   the string (or "表格") with a NUL in its middle
//  BadUtf16:    the string with a lone high and a lone low surrogate
//  NaN, Inf:    a number, or the first coordinate of a point, not finite
//  WrongShape:  a point of one coordinate; an area's rows as one row (a
//               one-dimensional array of its elements)
//  WrongType:   an object where the answer is no object (a string, a number),
//               a string where it is one
//  NegativeCount, HugeCount: -1 and 2147483647, as the answer's integer type
//  Empty:       VT_EMPTY
// In an area (a Matrix) every kind but WrongShape replaces its first element.
enum class AnswerKind { HugeString, NulString, BadUtf16, NaN, Inf, WrongShape, WrongType, NegativeCount, HugeCount, Empty };
inline constexpr std::size_t kHugeStringUnits = 5u * 1024u * 1024u;

// The kind of a scenario's word ("huge-string", "nan", ...), or nullopt.
std::optional<AnswerKind> AnswerKindNamed(std::string_view word);
// The hostile answer of a kind, made from the answer it replaces; `foreign`
// is the object that WrongType answers with.
Variant HostileAnswer(AnswerKind kind, const Variant& answer, const ObjectRef& foreign);

class Session {
 public:
  // Failure injection. The rule counts the calls that it matches (every such
  // call, whatever becomes of it, from 1) and makes the nth of them fail, or
  // every one. A failed call does not run at all: the host state is
  // untouched. It is logged with `injected` set.
  // `error` is what the host says of the failure (its HRESULT, exception and
  // description), as a real host's refusal carries it.
  void FailNth(CallMatch match, std::uint32_t nth, automation::Failure kind = automation::Failure::Refused,
               automation::CallError error = {});
  void FailEvery(CallMatch match, automation::Failure kind = automation::Failure::Refused,
                 automation::CallError error = {});

  // Hostile answers: the nth matching call (counted like a failure rule's)
  // runs, and when it succeeds its answer is replaced by the kind's. The call
  // is logged with `hostile` set.
  void AnswerNth(CallMatch match, std::uint32_t nth, AnswerKind kind);

  // Scripted events: the action runs right after the nth matching call
  // (counted from 1, failed calls included) has returned and been logged.
  // The action may change the models, add rules and make calls. It should
  // not own the models (capture them by reference or weak_ptr) so as not to
  // tie them to the session they hold.
  // Actions due after the same call run in the order they were added, except
  // that one added BeforeTheOthers runs ahead of those added before it.
  enum class EventOrder { Added, BeforeTheOthers };
  void AfterNth(CallMatch match, std::uint32_t nth, std::function<void()> action,
                EventOrder order = EventOrder::Added);

  const std::vector<CallRecord>& Log() const { return log_; }
  std::vector<CallRecord> Calls(const CallMatch& match) const;
  std::size_t CountOf(const CallMatch& match) const;
  // The whole log, one call per line, for test failure messages.
  std::string Transcript() const;
  void ClearLog() { log_.clear(); }

  // How many of the stand-in objects that the session's models handed out
  // are still held by someone: what a client holds keeps a real host's
  // object, and with it the host, alive.
  std::size_t LiveObjects() const { return liveObjects_; }

  // Used by the stand-in objects: logs one call and runs `body` unless a
  // rule fails it, then runs the events that the call triggers.
  automation::CallResult Run(CallSite site, std::string_view object, const automation::Member& member,
                             CallKind kind, std::span<const Variant> args,
                             const std::function<automation::CallResult()>& body);

 private:
  struct FailRule {
    CallMatch match;
    std::uint32_t nth = 0;  // 0: every call
    std::uint32_t seen = 0;
    automation::Failure kind = automation::Failure::Refused;
    automation::CallError error;
  };
  struct AnswerRule {
    CallMatch match;
    std::uint32_t nth = 0;
    std::uint32_t seen = 0;
    AnswerKind kind = AnswerKind::Empty;
  };
  struct EventRule {
    CallMatch match;
    std::uint32_t nth = 0;
    std::uint32_t seen = 0;
    std::function<void()> action;
  };

  friend class LiveObject;
  std::size_t liveObjects_ = 0;
  std::vector<CallRecord> log_;
  std::vector<FailRule> failures_;
  std::vector<AnswerRule> answers_;
  std::vector<EventRule> events_;
};

// Held by each stand-in object for its lifetime: the session counts it.
class LiveObject {
 public:
  explicit LiveObject(Session& session) : session_(session) { ++session_.liveObjects_; }
  ~LiveObject() { --session_.liveObjects_; }
  LiveObject(const LiveObject&) = delete;
  LiveObject& operator=(const LiveObject&) = delete;

 private:
  Session& session_;
};

// Case-insensitive comparison of ASCII letters, as automation names compare.
bool SameName(std::string_view a, std::string_view b);
bool SameName(TextView a, TextView b);

}  // namespace zarnel::standin
