#include "testing/standin/session.h"

#include <utility>

#include "automation/ascii.h"

namespace zarnel::standin {

namespace {

const char* KindName(CallKind kind) {
  switch (kind) {
    case CallKind::PropertyGet: return "Get";
    case CallKind::PropertyPut: return "Put";
    case CallKind::Method: return "Method";
  }
  return "?";
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) { return automation::SameIgnoringAsciiCase(a, b); }
bool SameName(TextView a, TextView b) { return automation::SameIgnoringAsciiCase(a, b); }

namespace {

// The value with references read and objects dropped, at any depth.
Variant Detached(const Variant& v) {
  if (const auto* ref = v.Get<automation::I2Ref>()) return ref->target ? Variant(*ref->target) : Variant();
  if (const auto* ref = v.Get<automation::VariantRef>()) return ref->target ? Detached(*ref->target) : Variant();
  if (v.Get<ObjectRef>()) return Variant(ObjectRef{});
  if (v.Get<automation::EnumeratorRef>()) return Variant(automation::EnumeratorRef{});
  if (const auto* array = v.Get<automation::VariantArray>()) {
    automation::VariantArray copy{array->lowerBound, {}};
    copy.elements.reserve(array->elements.size());
    for (const auto& e : array->elements) copy.elements.push_back(Detached(e));
    return Variant(std::move(copy));
  }
  if (const auto* matrix = v.Get<automation::Matrix>()) {
    automation::Matrix copy{matrix->rowLowerBound, matrix->columnLowerBound, matrix->rows, matrix->columns, {}};
    copy.elements.reserve(matrix->elements.size());
    for (const auto& e : matrix->elements) copy.elements.push_back(Detached(e));
    return Variant(std::move(copy));
  }
  return v;
}

}  // namespace

LoggedValue LoggedValue::Of(const Variant& v) { return LoggedValue{v.Type(), automation::Describe(v), Detached(v)}; }

std::string CallRecord::ToString() const {
  std::string s = object + "." + member + " " + KindName(kind);
  if (binding == Binding::TypeLibrary || binding == Binding::Fixed) s += "[" + owner + "]";
  s += "(";
  for (std::size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + args[i].text;
  s += ") -> ";
  if (!succeeded) {
    const char* why = failure == automation::Failure::Busy   ? " (busy)"
                      : failure == automation::Failure::Gone ? " (gone)"
                                                             : "";
    return s + (injected ? "injected failure" : "failed") + why;
  }
  return s + "ok " + (result ? result->text : std::string());
}

bool CallMatch::Matches(const CallRecord& call) const {
  if (call.site != site) return false;
  if (!SameName(member, call.member)) return false;
  if (!object.empty() && !SameName(object, call.object)) return false;
  return !kind || *kind == call.kind;
}

void Session::FailNth(CallMatch match, std::uint32_t nth, automation::Failure kind, automation::CallError error) {
  if (nth == 0) return;  // there is no 0th call
  failures_.push_back({std::move(match), nth, 0, kind, std::move(error)});
}

void Session::FailEvery(CallMatch match, automation::Failure kind, automation::CallError error) {
  failures_.push_back({std::move(match), 0, 0, kind, std::move(error)});
}

void Session::AfterNth(CallMatch match, std::uint32_t nth, std::function<void()> action, EventOrder order) {
  if (nth == 0 || !action) return;
  EventRule rule{std::move(match), nth, 0, std::move(action)};
  if (order == EventOrder::BeforeTheOthers) {
    events_.insert(events_.begin(), std::move(rule));
  } else {
    events_.push_back(std::move(rule));
  }
}

std::vector<CallRecord> Session::Calls(const CallMatch& match) const {
  std::vector<CallRecord> out;
  for (const auto& call : log_)
    if (match.Matches(call)) out.push_back(call);
  return out;
}

std::size_t Session::CountOf(const CallMatch& match) const {
  std::size_t n = 0;
  for (const auto& call : log_) n += match.Matches(call) ? 1 : 0;
  return n;
}

std::string Session::Transcript() const {
  std::string s;
  for (const auto& call : log_) s += std::to_string(call.sequence) + " " + call.ToString() + "\n";
  return s;
}

automation::CallResult Session::Run(CallSite site, std::string_view object, const automation::Member& member,
                                    CallKind kind, std::span<const Variant> args,
                                    const std::function<automation::CallResult()>& body) {
  CallRecord record;
  record.site = site;
  record.object = std::string(object);
  record.member = std::string(member.name);
  record.kind = kind;
  record.binding = member.binding;
  if (member.binding == Binding::TypeLibrary && member.owner) record.owner = std::string(member.owner->name);
  if (member.binding == Binding::Fixed) record.owner = "DISPID " + std::to_string(member.dispid);
  // Copied before the body runs: the body may not change the arguments, but
  // what a by-reference argument pointed to is recorded as it was on entry.
  record.args.reserve(args.size());
  for (const auto& a : args) record.args.push_back(LoggedValue::Of(a));

  bool inject = false;
  automation::Failure injectedKind = automation::Failure::Refused;
  const automation::CallError* injectedError = nullptr;
  for (auto& rule : failures_) {
    if (!rule.match.Matches(record)) continue;
    ++rule.seen;
    if (!inject && (rule.nth == 0 || rule.seen == rule.nth)) {
      inject = true;
      injectedKind = rule.kind;
      injectedError = &rule.error;
    }
  }

  automation::CallResult result = inject ? automation::CallResult(injectedKind, *injectedError) : body();
  record.injected = inject;
  record.succeeded = result.has_value();
  if (result) record.result = LoggedValue::Of(*result);
  if (!result) record.failure = result.failure();
  record.sequence = log_.size();

  std::vector<std::function<void()>> due;
  for (auto& rule : events_) {
    if (!rule.match.Matches(record)) continue;
    if (++rule.seen == rule.nth) due.push_back(rule.action);
  }
  log_.push_back(std::move(record));
  for (const auto& action : due) action();
  return result;
}

}  // namespace zarnel::standin
