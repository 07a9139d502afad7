// The automation object interface: a host object reached through late or
// type-library binding. The COM binding implements it over IDispatch; the
// stand-in hosts implement it in process.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "automation/guid.h"
#include "automation/variant.h"

namespace zarnel::automation {

// How a member is found on the object.
//  TypeLibrary: bound through the host's type library; the COM binding resolves
//               its DISPID once per interface and reuses it.
//  ByName:      resolved by name at the time of every call (GetIDsOfNames).
//  Fixed:       a member whose DISPID is fixed by OLE Automation itself
//               (_NewEnum, -4): called by that DISPID, never looked up; the
//               name is for logs and for the in-process stand-ins.
enum class Binding { TypeLibrary, ByName, Fixed };

// DISPID_NEWENUM: a collection's _NewEnum, which gives its enumerator.
inline constexpr std::int32_t kNewEnumDispid = -4;

enum class CallKind { PropertyGet, PropertyPut, Method };

// The interface that a type-library member belongs to. The COM binding keys
// its DISPID cache by it; the stand-ins log it.
struct InterfaceInfo {
  std::string_view name;
  Guid iid;
};

struct Member {
  std::string_view name;
  Binding binding = Binding::ByName;
  const InterfaceInfo* owner = nullptr;  // set for Binding::TypeLibrary
  // For a member by name: the class of the object called, where the caller
  // knows it ("AcDbMText"). Objects reached the same way may be of several
  // classes, whose members of one name need not share a DISPID.
  std::string_view objectClass{};
  std::int32_t dispid = 0;  // set for Binding::Fixed

  static constexpr Member Bound(const InterfaceInfo& owner, std::string_view name) {
    return Member{name, Binding::TypeLibrary, &owner};
  }
  static constexpr Member Named(std::string_view name, std::string_view objectClass = {}) {
    return Member{name, Binding::ByName, nullptr, objectClass};
  }
  static constexpr Member Fixed(std::string_view name, std::int32_t dispid) {
    return Member{name, Binding::Fixed, nullptr, {}, dispid};
  }
  // A collection's _NewEnum by its DISPID.
  static constexpr Member NewEnum() { return Fixed("_NewEnum", kNewEnumDispid); }
};

// Why a host call failed.
//  Refused: the host answered with an error (or there was nothing to call).
//  Busy:    the host rejected the call because it is busy; the call never ran
//           there, so it may be made again.
//  Stopped: the host stayed busy and the user chose to stop.
//  Gone:    the host's process has ended or cut the connection; no later call
//           to it can succeed.
//  Unanswered: the host took the call and did not answer it, and the user
//           stopped waiting (RPC_E_CALL_CANCELED); it may still be running it.
enum class Failure : std::uint8_t { Refused, Busy, Stopped, Gone, Unanswered };

// What the host said of a call that failed, where it said anything: the
// call's HRESULT and, for an exception the host raised (DISP_E_EXCEPTION),
// the exception's own code and description. Kept for the diagnostic log.
struct CallError {
  std::int32_t code = 0;
  std::int32_t exceptionCode = 0;
  Text description;
};

// The outcome of one call: the answer, or why there is none. Reads like the
// optional answer it replaces; the failure kind is there for those who ask.
class CallResult {
 public:
  CallResult(Variant value) : value_(std::move(value)) {}  // NOLINT: an answer converts
  CallResult(std::nullopt_t) {}                           // NOLINT: a plain refusal
  CallResult(std::optional<Variant> value) : value_(std::move(value)) {}  // NOLINT
  CallResult(Failure failure) : failure_(failure) {}                      // NOLINT
  CallResult(Failure failure, CallError error) : failure_(failure), error_(std::move(error)) {}

  bool has_value() const { return value_.has_value(); }
  explicit operator bool() const { return value_.has_value(); }
  Variant& operator*() { return *value_; }
  const Variant& operator*() const { return *value_; }
  Variant* operator->() { return &*value_; }
  const Variant* operator->() const { return &*value_; }
  // Meaningful only when there is no answer.
  Failure failure() const { return failure_; }
  // Meaningful only when there is no answer; all zero where the host said nothing.
  const CallError& error() const { return error_; }
  operator const std::optional<Variant>&() const { return value_; }  // NOLINT
  std::optional<Variant>& answer() { return value_; }

  friend bool operator==(const CallResult& a, const Variant& b) { return a.value_ == b; }
  friend bool operator==(const CallResult& a, const std::optional<Variant>& b) { return a.value_ == b; }
  friend bool operator==(const CallResult& a, std::nullopt_t) { return !a.value_; }

 private:
  std::optional<Variant> value_;
  Failure failure_ = Failure::Refused;
  CallError error_;
};

class Object {
 public:
  virtual ~Object() = default;

  // One call, succeeding or failing as a whole. Arguments are in the caller's
  // order (first argument first). A by-reference argument may be written by
  // the callee. A failure carries its kind. A property put passes the new
  // value as the only argument.
  virtual CallResult Invoke(const Member& member, CallKind kind, std::span<Variant> args) = 0;

  // The same object seen through another interface, or null when it does not
  // offer that interface.
  virtual ObjectRef QueryInterface(const Guid& iid) = 0;

  CallResult Get(const Member& m) { return Invoke(m, CallKind::PropertyGet, {}); }
  CallResult Get(const Member& m, std::span<Variant> args) { return Invoke(m, CallKind::PropertyGet, args); }
  bool Put(const Member& m, Variant value) {
    std::array<Variant, 1> args{std::move(value)};
    return Invoke(m, CallKind::PropertyPut, args).has_value();
  }
  CallResult Call(const Member& m) { return Invoke(m, CallKind::Method, {}); }
  CallResult Call(const Member& m, std::span<Variant> args) { return Invoke(m, CallKind::Method, args); }
};

// A collection's enumerator (IEnumVARIANT): its members a batch at a time,
// each batch one call to the host. Like any host object it may fail a call
// (busy, gone, refused); a failed Next consumes nothing.
class Enumerator {
 public:
  virtual ~Enumerator() = default;
  // Up to `count` next members as a VT_ARRAY|VT_VARIANT based at 0: `count`
  // of them, or fewer once the end is reached (none past the end).
  virtual CallResult Next(std::uint32_t count) = 0;
  // Back to the first member.
  virtual bool Reset() = 0;
  // A second enumerator at the same position over the same members; null
  // when the host refuses.
  virtual EnumeratorRef Clone() = 0;
};

// The members a Next answer holds, or null when it holds no array of them.
inline const VariantArray* BatchOf(const std::optional<Variant>& answer) {
  return answer ? answer->Get<VariantArray>() : nullptr;
}

// The objects of the running applications, reached by ProgID. Never starts an
// application: a ProgID with no running instance gives null.
class Runtime {
 public:
  virtual ~Runtime() = default;
  virtual ObjectRef GetActiveObject(TextView progId) = 0;
};

// An object result of a call, or null when the call failed or gave no object.
inline ObjectRef AsObject(const std::optional<Variant>& v) {
  if (!v) return nullptr;
  const ObjectRef* obj = v->Get<ObjectRef>();
  return obj ? *obj : nullptr;
}

// A 32-bit count from a host's answer (VT_I4, or VT_I2 widened); nullopt
// where the call failed or the answer is no count.
inline std::optional<std::int32_t> CountFrom(const std::optional<Variant>& answer) {
  if (!answer) return std::nullopt;
  if (const auto* i4 = answer->Get<std::int32_t>()) return *i4;
  if (const auto* i2 = answer->Get<std::int16_t>()) return *i2;
  return std::nullopt;
}

}  // namespace zarnel::automation
