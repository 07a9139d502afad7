#include "testing/standin/cad_model.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace zarnel::standin {

std::shared_ptr<CadModel> CadModel::Create(std::shared_ptr<Session> session, CadGenerations offered) {
  return std::make_shared<CadModel>(Key{}, std::move(session), offered);
}

CadModel::CadModel(Key, std::shared_ptr<Session> session, CadGenerations offered)
    : session_(std::move(session)), offered_(offered) {
  if (!session_) throw std::invalid_argument("a CAD model needs a session");
}

std::vector<const hosts::CadGeneration*> CadModel::Generations() const {
  switch (offered_) {
    case CadGenerations::Only2000: return {&hosts::Cad2000()};
    case CadGenerations::Only2004: return {&hosts::Cad2004()};
    case CadGenerations::Both: return {&hosts::Cad2004(), &hosts::Cad2000()};
  }
  return {};
}

CadModel::DocumentState* CadModel::Document(std::uint64_t id) {
  for (auto& d : documents_)
    if (d.id == id) return &d;
  return nullptr;
}

CadModel::DocumentState* CadModel::DocumentNamed(TextView name) {
  for (auto& d : documents_)
    if (SameName(TextView(d.name), name)) return &d;
  return nullptr;
}

const CadModel::DocumentState* CadModel::DocumentNamed(TextView name) const {
  for (const auto& d : documents_)
    if (SameName(TextView(d.name), name)) return &d;
  return nullptr;
}

CadModel::DocumentState& CadModel::RequireDocument(TextView name) {
  if (auto* d = DocumentNamed(name)) return *d;
  throw std::invalid_argument("no drawing named " + automation::ToUtf8(name));
}

const CadModel::DocumentState& CadModel::RequireDocument(TextView name) const {
  if (const auto* d = DocumentNamed(name)) return *d;
  throw std::invalid_argument("no drawing named " + automation::ToUtf8(name));
}

Entity* CadModel::EntityIn(std::uint64_t document, std::uint64_t id) {
  auto* d = Document(document);
  if (!d) return nullptr;
  for (auto& e : d->entities)
    if (e.id == id) return &e;
  return nullptr;
}

CadModel::SetState* CadModel::SetIn(std::uint64_t document, std::uint64_t id) {
  auto* d = Document(document);
  if (!d) return nullptr;
  for (auto& s : d->sets)
    if (s.id == id) return &s;
  return nullptr;
}

void CadModel::OpenDocument(TextView name) {
  if (DocumentNamed(name)) throw std::invalid_argument("a drawing named " + automation::ToUtf8(name) + " is open");
  DocumentState d;
  d.id = nextId_++;
  d.name = Text(name);
  documents_.push_back(std::move(d));
  active_ = documents_.back().id;
}

void CadModel::ActivateDocument(TextView name) { active_ = RequireDocument(name).id; }

void CadModel::CloseDocument(TextView name) {
  const std::uint64_t id = RequireDocument(name).id;
  std::erase_if(documents_, [&](const DocumentState& d) { return d.id == id; });
  if (active_ == id) active_ = documents_.empty() ? std::nullopt : std::optional(documents_.front().id);
}

std::uint64_t CadModel::AddText(TextView document, double x, double y, double height, TextView string) {
  return AddEntity(document, kTextType, x, y, height, string);
}

std::uint64_t CadModel::AddMText(TextView document, double x, double y, double height, TextView string) {
  return AddEntity(document, kMTextType, x, y, height, string);
}

std::uint64_t CadModel::AddEntity(TextView document, std::string_view typeName, double x, double y, double height,
                                  TextView string) {
  auto& d = RequireDocument(document);
  const std::uint64_t id = nextId_++;
  d.entities.push_back({id, std::string(typeName), x, y, height, Text(string)});
  return id;
}

void CadModel::SetMTextPlacement(TextView document, std::uint64_t entity, int attach, double width) {
  if (attach < 1 || attach > 9 || !(width >= 0)) throw std::invalid_argument("an attachment point 1 to 9, a width of 0 or more");
  for (Entity& e : RequireDocument(document).entities)
    if (e.id == entity) {
      e.attach = attach;
      e.width = width;
      return;
    }
  throw std::invalid_argument("no such entity");
}

std::uint64_t CadModel::AddLine(TextView document, double x1, double y1, double x2, double y2) {
  const std::uint64_t id = AddEntity(document, kLineType, x1, y1, 0, u"");
  RequireDocument(document).entities.back().vertices = {x1, y1, x2, y2};
  return id;
}

std::uint64_t CadModel::AddPolyline(TextView document, std::vector<double> vertices, bool closed, bool oldStyle) {
  if (vertices.size() < 4 || vertices.size() % 2 != 0)
    throw std::invalid_argument("a polyline needs two or more x, y pairs");
  const std::uint64_t id =
      AddEntity(document, oldStyle ? kOldPolylineType : kPolylineType, vertices[0], vertices[1], 0, u"");
  Entity& entity = RequireDocument(document).entities.back();
  entity.vertices = std::move(vertices);
  entity.closed = closed;
  return id;
}

const CadModel::SetState* CadModel::SetNamed(const DocumentState& document, TextView name) {
  for (const auto& s : document.sets)
    if (SameName(TextView(s.name), name)) return &s;
  return nullptr;
}

CadModel::SetState* CadModel::NewSet(DocumentState& document, TextView name) {
  if (SetNamed(document, name)) return nullptr;
  document.sets.push_back({nextId_++, Text(name), {}});
  return &document.sets.back();
}

void CadModel::RecordUndoStep(DocumentState& document) {
  if (document.undoGroupOpen) return;
  DocumentState::UndoStep step{document.entities, document.model.view, {}};
  for (const LayoutState& l : document.layouts) step.layouts.push_back(l.shown.view);
  document.undoSteps.push_back(std::move(step));
}

void CadModel::Zoom(DocumentState& document, const View& view) {
  RecordUndoStep(document);
  SpaceView& front = document.Front();
  front.previous.push_back(front.view);
  if (front.previous.size() > kPreviousViewsKept) front.previous.erase(front.previous.begin());
  front.view = view;
}

void CadModel::SetView(TextView document, const View& view) { RequireDocument(document).Front().view = view; }

View CadModel::ViewOf(TextView document) const { return RequireDocument(document).Front().view; }

View CadModel::ModelViewOf(TextView document) const { return RequireDocument(document).model.view; }

void CadModel::AddLayout(TextView document, TextView name) {
  auto& d = RequireDocument(document);
  if (SameName(name, u"Model")) throw std::invalid_argument("the Model layout is model space");
  for (const LayoutState& l : d.layouts)
    if (SameName(TextView(l.name), name)) throw std::invalid_argument("a layout named " + automation::ToUtf8(name) + " exists");
  d.layouts.push_back({Text(name), {}});
}

void CadModel::ActivateLayout(TextView document, TextView name, bool floatingViewport) {
  auto& d = RequireDocument(document);
  for (std::size_t i = 0; i < d.layouts.size(); ++i)
    if (SameName(TextView(d.layouts[i].name), name)) {
      d.activeLayout = i;
      d.lastLayout = i;
      d.floatingViewport = floatingViewport;
      return;
    }
  throw std::invalid_argument("no layout named " + automation::ToUtf8(name));
}

void CadModel::SetSpace(TextView document, std::uint64_t entity, TextView layout) {
  auto& d = RequireDocument(document);
  const auto known = std::any_of(d.layouts.begin(), d.layouts.end(),
                                 [&](const LayoutState& l) { return SameName(TextView(l.name), layout); });
  if (!known) throw std::invalid_argument("no layout named " + automation::ToUtf8(layout));
  for (auto& e : d.entities)
    if (e.id == entity) {
      e.space = Text(layout);
      return;
    }
  throw std::invalid_argument("no such entity");
}

bool CadModel::Undo(TextView document) {
  auto& d = RequireDocument(document);
  d.undoGroupOpen = false;
  if (d.undoSteps.empty()) return false;
  DocumentState::UndoStep& step = d.undoSteps.back();
  d.entities = std::move(step.entities);
  d.model.view = step.model;
  for (std::size_t i = 0; i < d.layouts.size() && i < step.layouts.size(); ++i) d.layouts[i].shown.view = step.layouts[i];
  d.undoSteps.pop_back();
  return true;
}

std::size_t CadModel::UndoSteps(TextView document) const { return RequireDocument(document).undoSteps.size(); }

bool CadModel::UndoGroupOpen(TextView document) const { return RequireDocument(document).undoGroupOpen; }

void CadModel::SetLayer(TextView document, std::uint64_t entity, TextView layer) {
  for (auto& e : RequireDocument(document).entities)
    if (e.id == entity) {
      e.layer = Text(layer);
      return;
    }
  throw std::invalid_argument("no such entity");
}

void CadModel::EraseEntity(TextView document, std::uint64_t entity) {
  auto& entities = RequireDocument(document).entities;
  const auto erased = std::erase_if(entities, [&](const Entity& e) { return e.id == entity; });
  if (erased == 0) throw std::invalid_argument("no such entity");
}

void CadModel::LockLayer(TextView document, TextView layer) {
  RequireDocument(document).lockedLayers.push_back(Text(layer));
}

void CadModel::AddSelectionSet(TextView document, TextView name) {
  if (!NewSet(RequireDocument(document), name))
    throw std::invalid_argument("the drawing already has a selection set named " + automation::ToUtf8(name));
}

void CadModel::AddPicks(std::vector<Pick> picks) {
  picks_.insert(picks_.end(), std::make_move_iterator(picks.begin()), std::make_move_iterator(picks.end()));
}

std::vector<Text> CadModel::DocumentNames() const {
  std::vector<Text> names;
  for (const auto& d : documents_) names.push_back(d.name);
  return names;
}

std::optional<Text> CadModel::ActiveDocumentName() const {
  for (const auto& d : documents_)
    if (active_ == d.id) return d.name;
  return std::nullopt;
}

std::vector<Entity> CadModel::Entities(TextView document) const { return RequireDocument(document).entities; }

std::vector<Entity> CadModel::Texts(TextView document) const {
  std::vector<Entity> texts;
  for (const auto& e : RequireDocument(document).entities)
    if (SameName(e.typeName, kTextType)) texts.push_back(e);
  return texts;
}

std::optional<Entity> CadModel::FindEntity(std::uint64_t id) const {
  for (const auto& d : documents_)
    for (const auto& e : d.entities)
      if (e.id == id) return e;
  return std::nullopt;
}

std::vector<Text> CadModel::SelectionSetNames(TextView document) const {
  std::vector<Text> names;
  for (const auto& s : RequireDocument(document).sets) names.push_back(s.name);
  return names;
}

std::optional<std::vector<std::uint64_t>> CadModel::SelectionSetMembers(TextView document, TextView set) const {
  if (const auto* s = SetNamed(RequireDocument(document), set)) return s->members;
  return std::nullopt;
}

}  // namespace zarnel::standin
