#include "transfer/work_space.h"

namespace zarnel::transfer {

namespace {

SpaceDecision InModelSpace(std::string note) {
  SpaceDecision decision;
  decision.note = std::move(note);
  return decision;
}

}  // namespace

SpaceDecision DecideWorkSpace(hosts::CadHost& cad, const hosts::ObjectRef& document) {
  const auto active = cad.ActiveSpace(document);
  if (!active) return InModelSpace("working space: model space (the active space could not be read)");
  if (*active == hosts::kAcModelSpace) return InModelSpace("working space: model space");
  if (*active != hosts::kAcPaperSpace)
    return InModelSpace("working space: model space (the active space read " + std::to_string(*active) + ", no space)");
  const auto floating = cad.MSpace(document);
  if (!floating)
    return InModelSpace("working space: model space (on a layout, but whether a floating viewport is active could not be read)");
  if (*floating) return InModelSpace("working space: model space, through a floating viewport of a layout");
  SpaceDecision decision;
  decision.workSpace.space = hosts::CadSpace::Paper;
  decision.note = "working space: paper space of the layout";
  if (auto name = cad.ActiveLayoutName(document)) {
    decision.workSpace.layout = std::move(*name);
    decision.note += " \"" + automation::ToUtf8(decision.workSpace.layout) + "\"";
  } else {
    decision.note += " (its name could not be read)";
  }
  return decision;
}

}  // namespace zarnel::transfer
