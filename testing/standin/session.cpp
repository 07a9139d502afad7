#include "testing/standin/session.h"

#include <limits>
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

void Session::AnswerNth(CallMatch match, std::uint32_t nth, AnswerKind kind) {
  if (nth == 0) return;
  answers_.push_back({std::move(match), nth, 0, kind});
}

namespace {

// An object of no kind the logic knows: every call on it is refused.
class ForeignObject final : public automation::Object {
 public:
  explicit ForeignObject(Session& session) : live_(session) {}
  automation::CallResult Invoke(const automation::Member&, CallKind, std::span<Variant>) override {
    return automation::Failure::Refused;
  }
  ObjectRef QueryInterface(const automation::Guid&) override { return nullptr; }

 private:
  LiveObject live_;
};

Text WithNul(const Variant& answer) {
  const auto* text = answer.Get<Text>();
  Text s = text && text->size() >= 2 ? *text : Text(u"表格");
  s.insert(s.begin() + static_cast<std::ptrdiff_t>(s.size() / 2), u'\0');
  return s;
}

Text WithLoneSurrogates(const Variant& answer) {
  const auto* text = answer.Get<Text>();
  Text s = text ? *text : Text(u"表");
  s.insert(s.begin(), static_cast<char16_t>(0xD83D));
  s.push_back(static_cast<char16_t>(0xDE00));
  s.insert(s.end() - 1, u'x');
  return s;
}

}  // namespace

std::optional<AnswerKind> AnswerKindNamed(std::string_view word) {
  static constexpr std::pair<std::string_view, AnswerKind> kNames[] = {
      {"huge-string", AnswerKind::HugeString},   {"nul-string", AnswerKind::NulString},
      {"bad-utf16", AnswerKind::BadUtf16},       {"nan", AnswerKind::NaN},
      {"inf", AnswerKind::Inf},                  {"wrong-shape", AnswerKind::WrongShape},
      {"wrong-type", AnswerKind::WrongType},     {"negative-count", AnswerKind::NegativeCount},
      {"huge-count", AnswerKind::HugeCount},     {"empty", AnswerKind::Empty},
  };
  for (const auto& [name, kind] : kNames)
    if (name == word) return kind;
  return std::nullopt;
}

Variant HostileAnswer(AnswerKind kind, const Variant& answer, const ObjectRef& foreign) {
  if (const auto* matrix = answer.Get<automation::Matrix>(); matrix && !matrix->elements.empty()) {
    if (kind == AnswerKind::WrongShape) return Variant(automation::VariantArray{matrix->columnLowerBound, matrix->elements});
    automation::Matrix copy = *matrix;
    copy.elements.front() = HostileAnswer(kind, copy.elements.front(), foreign);
    return Variant(std::move(copy));
  }
  switch (kind) {
    case AnswerKind::HugeString: return Variant(Text(kHugeStringUnits, u'W'));
    case AnswerKind::NulString: return Variant(WithNul(answer));
    case AnswerKind::BadUtf16: return Variant(WithLoneSurrogates(answer));
    case AnswerKind::NaN:
    case AnswerKind::Inf: {
      const double bad = kind == AnswerKind::NaN ? std::numeric_limits<double>::quiet_NaN()
                                                 : std::numeric_limits<double>::infinity();
      if (const auto* point = answer.Get<automation::Array<double>>(); point && !point->elements.empty()) {
        automation::Array<double> copy = *point;
        copy.elements.front() = bad;
        return Variant(std::move(copy));
      }
      return Variant(bad);
    }
    case AnswerKind::WrongShape: {
      if (const auto* point = answer.Get<automation::Array<double>>(); point && !point->elements.empty())
        return Variant(automation::Array<double>{point->lowerBound, {point->elements.front()}});
      return Variant(automation::Array<double>{0, {0.0}});
    }
    case AnswerKind::WrongType:
      if (answer.Get<ObjectRef>()) return Variant(u"AcDbText");
      return Variant(foreign);
    case AnswerKind::NegativeCount:
      if (answer.Get<std::int16_t>()) return Variant(std::int16_t{-1});
      return Variant(std::int32_t{-1});
    case AnswerKind::HugeCount:
      if (answer.Get<std::int16_t>()) return Variant(std::numeric_limits<std::int16_t>::max());
      return Variant(std::numeric_limits<std::int32_t>::max());
    case AnswerKind::Empty: return Variant();
  }
  return Variant();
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
  if (!inject) {
    const AnswerRule* hostile = nullptr;
    for (auto& rule : answers_) {
      if (!rule.match.Matches(record)) continue;
      ++rule.seen;
      if (!hostile && rule.seen == rule.nth) hostile = &rule;
    }
    if (hostile && result) {
      // What WrongType gives for a string: an object of no kind the logic
      // knows, which refuses every call.
      result = HostileAnswer(hostile->kind, *result, std::make_shared<ForeignObject>(*this));
      record.hostile = true;
    }
  }
  record.succeeded = result.has_value();
  if (result) record.result = LoggedValue::Of(*result);
  // A hostile string is logged by its length: it may be megabytes long.
  if (record.hostile && result && result->Get<Text>())
    record.result->text = "VT_BSTR:<" + std::to_string(result->Get<Text>()->size()) + " code units>";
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
