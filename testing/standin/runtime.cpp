#include "testing/standin/runtime.h"

#include <array>

namespace zarnel::standin {

void StandinRuntime::Register(TextView progId, std::shared_ptr<HostApplication> application) {
  Unregister(progId);
  if (application) registered_.emplace_back(Text(progId), std::move(application));
}

void StandinRuntime::Unregister(TextView progId) {
  std::erase_if(registered_, [&](const auto& entry) { return SameName(TextView(entry.first), progId); });
}

ObjectRef StandinRuntime::GetActiveObject(TextView progId) {
  const std::array<Variant, 1> args{Variant(Text(progId))};
  const auto answer = session_->Run(
      CallSite::GetActiveObject, "Runtime", automation::Member::Named("GetActiveObject"), CallKind::Method, args,
      [&]() -> std::optional<Variant> {
        for (const auto& [id, application] : registered_) {
          if (!SameName(TextView(id), progId)) continue;
          if (ObjectRef object = application->ApplicationObject()) return Variant(std::move(object));
          return std::nullopt;
        }
        return std::nullopt;
      });
  return automation::AsObject(answer);
}

}  // namespace zarnel::standin
