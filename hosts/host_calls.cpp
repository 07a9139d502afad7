#include "hosts/host_calls.h"

#include "hosts/call_watch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>

namespace zarnel::hosts {

using automation::CallResult;
using automation::Failure;

namespace {

class SystemClock final : public WaitClock {
 public:
  std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }
  void Pause(std::chrono::milliseconds length) override { std::this_thread::sleep_for(length); }
};

}  // namespace

WaitClock& SystemWaitClock() {
  static SystemClock clock;
  return clock;
}

std::string_view HostName(HostKind host) { return host == HostKind::Cad ? "AutoCAD" : "Excel"; }

HostCalls::HostCalls(HostKind host, BusyPolicy policy)
    : host_(host),
      clock_(policy.clock ? *policy.clock : SystemWaitClock()),
      askRetry_(std::move(policy.askRetry)),
      diagnostics_(policy.diagnostics),
      watch_(policy.watch),
      refusals_(policy.refusals) {}

namespace {

// A point prompt waits in the host for the user's pick, however long.
bool WaitsForTheUser(const automation::Member& member) { return member.name == "GetPoint"; }

// Tells the watch of one try of a call, begun and ended.
class WatchedTry {
 public:
  WatchedTry(CallWatch* watch, HostKind host, const automation::Member& member) : watch_(watch) {
    if (watch_) watch_->CallBegins(host, WaitsForTheUser(member));
  }
  // A copy would report the end of the same try twice.
  WatchedTry(const WatchedTry&) = delete;
  WatchedTry& operator=(const WatchedTry&) = delete;
  // Runs on each way out of the try, an exception included, so the watch is not left timing a call
  // that is over.
  ~WatchedTry() {
    if (watch_) watch_->CallEnds();
  }

 private:
  CallWatch* watch_;
};

}  // namespace

CallResult HostCalls::Invoke(const automation::ObjectRef& object, const automation::Member& member,
                             automation::CallKind kind, std::span<automation::Variant> args) {
  if (gone_) return Failure::Gone;
  if (unrecognisable_ && waiting_) return Failure::Stopped;
  if (!object) return Failure::Refused;
  return Make(member, kind, [&] { return object->Invoke(member, kind, args); });
}

CallResult HostCalls::Next(const automation::EnumeratorRef& enumerator, std::uint32_t count) {
  static constexpr automation::Member kNext = automation::Member::Named("IEnumVARIANT.Next");
  if (gone_) return Failure::Gone;
  if (unrecognisable_ && waiting_) return Failure::Stopped;
  if (!enumerator) return Failure::Refused;
  return Make(kNext, automation::CallKind::Method, [&] { return enumerator->Next(count); });
}

CallResult HostCalls::Make(const automation::Member& member, automation::CallKind kind,
                           const std::function<CallResult()>& call) {
  CallResult result = Attempt(member, kind, call);
  if (!result && diagnostics_) Log(member, kind, "failed: " + FailureWords(result));
  // Busy, stopped, gone and unanswered calls are not counted as refusals. The early returns of
  // Invoke and Next never get here, so a call on an empty reference is neither logged nor counted.
  if (!result && result.failure() == Failure::Refused && refusals_) refusals_->Refused(host_);
  return result;
}

CallResult HostCalls::Attempt(const automation::Member& member, automation::CallKind kind,
                              const std::function<CallResult()>& call) {
  // The round starts before the first try: where the platform has already
  // waited inside the call, the bound is already spent when it comes back.
  const auto firstTry = clock_.Now();
  // Two starts are kept: firstTry gives the total wait for the log, while roundStart is reset each
  // time the user chooses to go on waiting.
  auto roundStart = firstTry;
  bool waited = false;
  for (;;) {
    // The inner scope ends the watched try before any pause or question below, so the time between
    // tries is not taken for an unanswered call.
    CallResult result = [&] {
      const WatchedTry watched(watch_, host_, member);
      return call();
    }();
    if (result.failure() == Failure::Unanswered && !result) unanswered_ = true;
    if (result && waited && diagnostics_) {
      const auto waitedFor = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.Now() - firstTry);
      Log(member, kind, "answered after waiting " + std::to_string(waitedFor.count()) + " ms");
    }
    if (result || result.failure() == Failure::Refused) return result;
    if (result.failure() == Failure::Gone) {
      gone_ = true;
      return result;
    }
    if (result.failure() != Failure::Busy) return result;
    // After a stop, one try is all a call gets: its busy answer turns into Stopped with no pause
    // and no second question.
    if (stopped_ || !waiting_) return Failure::Stopped;
    if (!waited && diagnostics_) Log(member, kind, "busy, waiting");
    waited = true;
    if (clock_.Now() - roundStart < kQuietRetryBound) {
      clock_.Pause(kBusyRetryPause);
      continue;
    }
    // Without an askRetry_ callback the answer counts as no, and the transfer stops once the quiet
    // bound is spent.
    const bool retry = askRetry_ && askRetry_(host_);
    if (diagnostics_) Log(member, kind, retry ? "still busy: the user chose to wait" : "still busy: the user stopped");
    if (!retry) {
      stopped_ = true;
      return Failure::Stopped;
    }
    roundStart = clock_.Now();
  }
}

// Writes without testing diagnostics_, so each caller has to test it first.
void HostCalls::Log(const automation::Member& member, automation::CallKind kind, std::string_view what) {
  std::string line(HostName(host_));
  line += ' ';
  line += CallWords(member, kind);
  line += ' ';
  line += what;
  diagnostics_->Write(line);
}

void HostCalls::Unrecognised(const automation::Member& member, automation::CallKind kind,
                             const automation::Variant& answer) {
  ++unrecognisedAnswers_;
  if (diagnostics_) Log(member, kind, "answered " + AnswerShape(answer) + ": not recognised");
  CountUnrecognised();
}

void HostCalls::Unusable(const automation::Member& member, automation::CallKind kind,
                         const automation::Variant& answer) {
  Unrecognised(member, kind, answer);
  unrecognisable_ = true;
}

automation::ObjectRef HostCalls::ObjectOf(const CallResult& result, const automation::Member& member,
                                          automation::CallKind kind) {
  if (!result) return nullptr;
  // Nothing (a null object) is an answer hosts give (Excel's ActiveWorkbook
  // with no workbook open): no object, but nothing unrecognised either.
  if (result->Get<automation::ObjectRef>()) return automation::AsObject(result);
  Unrecognised(member, kind, *result);
  return nullptr;
}

std::optional<std::int32_t> HostCalls::CountOf(const CallResult& result, const automation::Member& member,
                                               automation::CallKind kind) {
  if (!result) return std::nullopt;
  const auto count = automation::CountFrom(result);
  if (count && *count >= 0 && *count <= kLargestCount) return count;
  Unusable(member, kind, *result);
  return std::nullopt;
}

bool RecognisedText(automation::TextView text) {
  if (text.size() > kLongestAnswerText) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\0') return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

std::string AnswerShape(const automation::Variant& answer) {
  std::string shape = automation::TypeName(answer.Type());
  if (const auto* text = answer.Get<automation::Text>()) {
    shape += " of " + std::to_string(text->size()) + " code units";
    if (text->size() > kLongestAnswerText) shape += ", longer than a cell holds";
    if (text->find(u'\0') != automation::Text::npos) shape += ", with a NUL";
    const automation::TextView head(text->data(), std::min(text->size(), kLongestAnswerText));
    if (head.find(u'\0') == automation::TextView::npos && !RecognisedText(head)) shape += ", with a lone surrogate";
  } else if (const auto* d = answer.Get<double>()) {
    if (!std::isfinite(*d)) shape += ", not finite";
  } else if (const auto* f = answer.Get<float>()) {
    if (!std::isfinite(*f)) shape += ", not finite";
  } else if (const auto* date = answer.Get<automation::Date>()) {
    if (!std::isfinite(date->serial)) shape += ", not finite";
  } else if (const auto* point = answer.Get<automation::Array<double>>()) {
    shape += " of " + std::to_string(point->elements.size());
    for (const double e : point->elements)
      if (!std::isfinite(e)) {
        shape += ", not all finite";
        break;
      }
  } else if (const auto* shorts = answer.Get<automation::Array<std::int16_t>>()) {
    shape += " of " + std::to_string(shorts->elements.size());
  } else if (const auto* array = answer.Get<automation::VariantArray>()) {
    shape += " of " + std::to_string(array->elements.size());
  } else if (const auto* matrix = answer.Get<automation::Matrix>()) {
    shape += " of " + std::to_string(matrix->rows) + " x " + std::to_string(matrix->columns);
  } else if (const auto* i4 = answer.Get<std::int32_t>()) {
    if (*i4 < 0) shape += ", below 0";
    else if (*i4 > kLargestCount) shape += ", above " + std::to_string(kLargestCount);
  } else if (const auto* i2 = answer.Get<std::int16_t>()) {
    if (*i2 < 0) shape += ", below 0";
  } else if (const auto* object = answer.Get<automation::ObjectRef>()) {
    if (!*object) shape += ", null";
  }
  return shape;
}

bool HostCalls::Put(const automation::ObjectRef& object, const automation::Member& member,
                    automation::Variant value) {
  // The array owns the value until Invoke returns, through all its retries.
  std::array<automation::Variant, 1> args{std::move(value)};
  return Invoke(object, member, automation::CallKind::PropertyPut, args).has_value();
}

}  // namespace zarnel::hosts
