#include "e2e/servers/tracing_object.h"

#include "e2e/servers/standin_ids.h"
#include "automation/com/com_object.h"

namespace zarnel::e2e {

namespace {

std::int64_t Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

const char* KindWord(automation::CallKind kind) {
  switch (kind) {
    case automation::CallKind::PropertyGet: return "Get";
    case automation::CallKind::PropertyPut: return "Put";
    case automation::CallKind::Method: return "Method";
  }
  return "?";
}

}  // namespace

Tracer::Tracer(std::shared_ptr<standin::Session> session, std::shared_ptr<AdapterContext> context,
               SharedCounter* activity)
    : session_(std::move(session)), context_(std::move(context)), activity_(activity) {}

automation::CallResult Tracer::Invoke(const automation::ObjectRef& inner, const automation::Member& member,
                                                  automation::CallKind kind, std::span<automation::Variant> args) {
  CountActivity();
  Call call;
  call.ticks = Now();
  call.member = std::string(member.name);
  call.kind = kind;
  // A running total for the whole server, not for this call: if two successive calls hold 3 and 5,
  // two name lookups arrived between them.
  call.lookupsBefore = context_->Received().nameLookups;
  // The inner call is expected to add its own entry to the session's log. With 4 entries before
  // it, the entry at index 4 is the first one added during the call and names the object; if none
  // is added, the object stays empty and the trace line shows "?".
  const std::size_t logged = session_->Log().size();
  automation::CallResult result = inner->Invoke(member, kind, args);
  if (session_->Log().size() > logged) call.object = session_->Log()[logged].object;
  call.succeeded = result.has_value();
  // The call is stored after the inner one returns, so state lines written while it is still
  // running do not contain it.
  calls_.push_back(std::move(call));
  return result;
}

automation::CallResult Tracer::Next(const automation::EnumeratorRef& inner, std::uint32_t count) {
  CountActivity();
  Call call;
  call.ticks = Now();
  call.member = "Next";
  call.kind = automation::CallKind::Method;
  call.lookupsBefore = context_->Received().nameLookups;
  const std::size_t logged = session_->Log().size();
  automation::CallResult result = inner->Next(count);
  if (session_->Log().size() > logged) call.object = session_->Log()[logged].object;
  call.succeeded = result.has_value();
  calls_.push_back(std::move(call));
  return result;
}

namespace {

// An enumerator a traced object gave: its Next calls are traced, and the
// members it gives are traced objects.
class TracingEnumerator final : public automation::Enumerator {
 public:
  TracingEnumerator(automation::EnumeratorRef inner, std::shared_ptr<Tracer> tracer)
      : inner_(std::move(inner)), tracer_(std::move(tracer)) {}

  automation::CallResult Next(std::uint32_t count) override {
    automation::CallResult result = tracer_->Next(inner_, count);
    if (auto* batch = result ? result.answer()->Get<automation::VariantArray>() : nullptr) {
      // The batch is rebuilt with its lower bound kept. Elements that are not objects, and null
      // object references, are copied as they are; a result that is no array is passed on below.
      automation::VariantArray traced{batch->lowerBound, {}};
      for (const automation::Variant& element : batch->elements) {
        const auto* object = element.Get<automation::ObjectRef>();
        traced.elements.push_back(object && *object ? automation::Variant(automation::ObjectRef(
                                                          std::make_shared<TracingObject>(*object, tracer_)))
                                                    : element);
      }
      return automation::Variant(std::move(traced));
    }
    return result;
  }
  bool Reset() override {
    // Reset and Clone count as activity but leave no trace line; Next has one.
    tracer_->CountActivity();
    return inner_->Reset();
  }
  automation::EnumeratorRef Clone() override {
    tracer_->CountActivity();
    automation::EnumeratorRef clone = inner_->Clone();
    if (!clone) return nullptr;
    return std::make_shared<TracingEnumerator>(std::move(clone), tracer_);
  }

 private:
  automation::EnumeratorRef inner_;
  std::shared_ptr<Tracer> tracer_;
};

}  // namespace

void Tracer::NoteInterfaceRequest(const std::string& progId, const automation::Guid& iid, bool answered) {
  attaches_.push_back({"attach",
                       {{progId, false}, {InterfaceName(iid), false}, {answered ? "ok" : "refused", false}},
                       0});
}

std::vector<Record> Tracer::AttachRecords() const { return attaches_; }

std::vector<Record> Tracer::TraceRecords(const std::string& host) const {
  std::vector<Record> out;
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  // The frequency goes first because the ticks mean nothing without it: at 10,000,000 ticks per
  // second, two calls 25,000 ticks apart are 2.5 ms apart.
  out.push_back({"tracefreq", {{host, false}, {std::to_string(f.QuadPart), false}}, 0});
  for (const Call& c : calls_) {
    out.push_back({"trace",
                   {{host, false},
                    {std::to_string(c.ticks), false},
                    {(c.object.empty() ? std::string("?") : c.object) + "." + c.member, false},
                    {KindWord(c.kind), false},
                    {std::to_string(c.lookupsBefore), false},
                    {c.succeeded ? "ok" : "failed", false}},
                   0});
  }
  return out;
}

TracingObject::TracingObject(automation::ObjectRef inner, std::shared_ptr<Tracer> tracer, std::string progId)
    : inner_(std::move(inner)), tracer_(std::move(tracer)), progId_(std::move(progId)) {}

automation::CallResult TracingObject::Invoke(const automation::Member& member, automation::CallKind kind,
                                                         std::span<automation::Variant> args) {
  // Without an inner object the call fails before the Tracer sees it, so it is neither counted nor
  // traced.
  if (!inner_) return std::nullopt;
  automation::CallResult result = tracer_->Invoke(inner_, member, kind, args);
  if (result) {
    // An object handed out unwrapped would take its later calls past the Tracer. The new wrapper
    // gets no ProgID, so interface requests on it are counted but not noted as attaches.
    if (const auto* object = result->Get<automation::ObjectRef>(); object && *object)
      return automation::Variant(automation::ObjectRef(std::make_shared<TracingObject>(*object, tracer_)));
    if (const auto* enumerator = result->Get<automation::EnumeratorRef>(); enumerator && *enumerator)
      return automation::Variant(
          automation::EnumeratorRef(std::make_shared<TracingEnumerator>(*enumerator, tracer_)));
  }
  return result;
}

automation::ObjectRef TracingObject::QueryInterface(const automation::Guid& iid) {
  tracer_->CountActivity();
  if (!inner_) return nullptr;
  automation::ObjectRef answer = inner_->QueryInterface(iid);
  if (!progId_.empty()) tracer_->NoteInterfaceRequest(progId_, iid, answer != nullptr);
  if (!answer) return nullptr;
  // The answer keeps the ProgID, so a further interface request made through it is still noted
  // under the name the client came in by.
  return std::make_shared<TracingObject>(std::move(answer), tracer_, progId_);
}

}  // namespace zarnel::e2e
