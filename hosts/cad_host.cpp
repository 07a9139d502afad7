#include "hosts/cad_host.h"

#include <array>
#include <cmath>

namespace zarnel::hosts {

using automation::AsObject;
using automation::CountFrom;
using automation::Member;

namespace {

// Each call names the interface that the generation says the object has.
Member On(const automation::InterfaceInfo& owner, std::string_view name) { return Member::Bound(owner, name); }

}  // namespace

CadHost::CadHost(automation::Runtime& runtime, const CadGeneration& generation, BusyPolicy busy)
    : runtime_(runtime), generation_(&generation), calls_(HostKind::Cad, std::move(busy)) {}

ObjectRef CadHost::Attach(TextView progId) {
  if (calls_.Gone()) return nullptr;
  const ObjectRef running = runtime_.GetActiveObject(progId);
  if (!running) return nullptr;
  return running->QueryInterface(generation_->application.iid);
}

ObjectRef CadHost::AttachOther(const OtherCad& other) {
  if (calls_.Gone()) return nullptr;
  const ObjectRef running = runtime_.GetActiveObject(other.progId);
  if (!running) return nullptr;
  ObjectRef application = running->QueryInterface(kDispatchIid);
  if (!application) return nullptr;
  generation_ = &other.generation;
  calls_.Named(other.name);
  return application;
}

std::optional<std::string> CadHost::ApplicationText(const ObjectRef& application, std::string_view member) {
  const auto answer = calls_.Get(application, Member::Named(member));
  const automation::Text* text = answer ? answer->Get<automation::Text>() : nullptr;
  if (!text) return std::nullopt;
  return automation::ToUtf8(*text);
}

std::optional<std::int32_t> CadHost::DocumentCount(const ObjectRef& application) {
  const ObjectRef documents = calls_.GetObject(application, On(generation_->application, "Documents"));
  return calls_.CountGet(documents, On(generation_->documents, "Count"));
}

ObjectRef CadHost::ActiveDocument(const ObjectRef& application) {
  return calls_.GetObject(application, On(generation_->application, "ActiveDocument"));
}

bool CadHost::Activate(const ObjectRef& document) {
  return calls_.Call(document, On(generation_->document, "Activate")).has_value();
}

ObjectRef CadHost::AddSelectionSet(const ObjectRef& document, TextView name) {
  const ObjectRef sets = calls_.GetObject(document, On(generation_->document, "SelectionSets"));
  std::array<Variant, 1> args{Variant(automation::Text(name))};
  return calls_.CallObject(sets, On(generation_->selectionSets, "Add"), args);
}

ObjectRef CadHost::SelectionSetNamed(const ObjectRef& document, TextView name) {
  const ObjectRef sets = calls_.GetObject(document, On(generation_->document, "SelectionSets"));
  std::array<Variant, 1> args{Variant(automation::Text(name))};
  return calls_.CallObject(sets, On(generation_->selectionSets, "Item"), args);
}

bool CadHost::SetFocus(const ObjectRef& application) {
  return calls_.Call(application, Member::Named("SetFocus")).has_value();
}

std::optional<Variant> CadHost::GetPoint(const ObjectRef& document, TextView prompt) {
  const ObjectRef utility = calls_.GetObject(document, On(generation_->document, "Utility"));
  std::array<Variant, 2> args{Variant::Missing(), Variant(automation::Text(prompt))};
  const Member getPoint = On(generation_->utility, "GetPoint");
  auto point = calls_.Call(utility, getPoint, args);
  if (!point) return std::nullopt;
  // Three finite coordinates, or no pick the table can be taken from.
  const auto* doubles = point->Get<automation::Array<double>>();
  bool usable = doubles && doubles->elements.size() == 3;
  for (std::size_t i = 0; usable && i < 3; ++i) usable = std::isfinite(doubles->elements[i]);
  if (!usable) {
    calls_.Unusable(getPoint, automation::CallKind::Method, *point);
    return std::nullopt;
  }
  return std::move(*point);
}

bool CadHost::Clear(const ObjectRef& selectionSet) {
  return calls_.Call(selectionSet, On(generation_->selectionSet, "Clear")).has_value();
}

bool CadHost::SelectCellTexts(const ObjectRef& selectionSet, const CellWindow& window,
                              const CellTextSelection& selection) {
  // acSelectionSetWindowPolygon, acSelectionSetCrossingPolygon.
  constexpr std::int16_t kWindowPolygonMode = 6;
  constexpr std::int16_t kCrossingPolygonMode = 7;
  // The filter is built anew for each selection: entity type (group code 0).
  std::array<Variant, 4> args{
      Variant(selection.crossing ? kCrossingPolygonMode : kWindowPolygonMode),
      Variant(automation::Array<double>{0, std::vector<double>(window.begin(), window.end())}),
      Variant(automation::Array<std::int16_t>{0, {std::int16_t{0}}}),
      Variant(automation::VariantArray{0, {Variant(selection.multiLineTexts ? u"TEXT,MTEXT" : u"TEXT")}}),
  };
  return calls_.Call(selectionSet, On(generation_->selectionSet, "SelectByPolygon"), args).has_value();
}

bool CadHost::SelectAllTexts(const ObjectRef& selectionSet, const CellTextSelection& kinds,
                             const std::optional<HostArea>& insertionArea, const WorkSpace& space) {
  return SelectAll(selectionSet, kinds.multiLineTexts ? u"TEXT,MTEXT" : u"TEXT", insertionArea, space);
}

bool CadHost::SelectAllOfType(const ObjectRef& selectionSet, TextView type, const WorkSpace& space) {
  return SelectAll(selectionSet, type, std::nullopt, space);
}

bool CadHost::SelectAll(const ObjectRef& selectionSet, TextView types, const std::optional<HostArea>& insertionArea,
                        const WorkSpace& space) {
  // acSelectionSetAll; the DXF group codes of the filter.
  constexpr std::int16_t kAllMode = 5;
  constexpr std::int16_t kEntityType = 0, kSpace = 67, kLayoutName = 410, kOperator = -4, kInsertionPoint = 10;
  constexpr std::int16_t kModelSpace = 0, kPaperSpace = 1;
  const bool paper = space.space == CadSpace::Paper;
  automation::Array<std::int16_t> filterTypes{0, {kEntityType, kSpace}};
  automation::VariantArray data{0, {Variant(automation::Text(types)), Variant(paper ? kPaperSpace : kModelSpace)}};
  if (paper) {
    filterTypes.elements.push_back(kLayoutName);
    data.elements.push_back(Variant(space.layout));
  }
  if (insertionArea) {
    const HostArea& a = *insertionArea;
    filterTypes.elements.insert(filterTypes.elements.end(), {kOperator, kInsertionPoint, kOperator, kInsertionPoint});
    data.elements.push_back(Variant(u">=,>=,*"));
    data.elements.push_back(Variant(automation::Array<double>{0, {a.left, a.bottom, 0.0}}));
    data.elements.push_back(Variant(u"<=,<=,*"));
    data.elements.push_back(Variant(automation::Array<double>{0, {a.right, a.top, 0.0}}));
  }
  std::array<Variant, 5> args{Variant(kAllMode), Variant::Missing(), Variant::Missing(),
                              Variant(std::move(filterTypes)), Variant(std::move(data))};
  return calls_.Call(selectionSet, On(generation_->selectionSet, "Select"), args).has_value();
}

std::optional<std::vector<double>> CadHost::Coordinates(const ObjectRef& polyline) {
  const auto answer = calls_.Get(polyline, Member::Named("Coordinates"));
  if (!answer) return std::nullopt;
  const auto* values = answer->Get<automation::Array<double>>();
  if (!values) return std::nullopt;
  return values->elements;
}

std::optional<bool> CadHost::Closed(const ObjectRef& polyline) {
  const auto answer = calls_.Get(polyline, Member::Named("Closed"));
  if (!answer) return std::nullopt;
  if (const auto* closed = answer->Get<bool>()) return *closed;
  return std::nullopt;
}

std::optional<std::int32_t> CadHost::Count(const ObjectRef& selectionSet) {
  return calls_.CountGet(selectionSet, On(generation_->selectionSet, "Count"));
}

ObjectRef CadHost::Item(const ObjectRef& selectionSet, std::int16_t index) {
  std::array<Variant, 1> args{Variant(index)};
  return calls_.CallObject(selectionSet, On(generation_->selectionSet, "Item"), args);
}

std::optional<std::vector<ObjectRef>> CadHost::Members(const ObjectRef& selectionSet, std::uint32_t batch) {
  // An empty batch would never be shorter than a batch of 0, so the loop below would have no end.
  if (batch == 0) return std::nullopt;
  const auto answer = calls_.Get(selectionSet, Member::NewEnum());
  const auto* enumerator = answer ? answer->Get<automation::EnumeratorRef>() : nullptr;
  // The pointer is null when the call failed or its answer holds no enumerator; the reference it
  // points to can be empty as well. Both are tested before the first Next.
  if (!enumerator || !*enumerator) return std::nullopt;
  std::vector<ObjectRef> members;
  for (;;) {
    const auto next = calls_.Next(*enumerator, batch);
    const automation::VariantArray* got = automation::BatchOf(next);
    // A failed call, an answer that is no batch, or more elements than were asked for discards
    // what was gathered so far. The caller gets the whole set or nullopt, never a part of it.
    if (!got || got->elements.size() > batch) return std::nullopt;
    for (const Variant& element : got->elements) {
      const ObjectRef* object = element.Get<ObjectRef>();
      if (!object || !*object) return std::nullopt;
      members.push_back(*object);
    }
    // A short batch marks the end. With a batch of 256, a set of 600 comes as 256, 256 and 88; a
    // set of 512 needs a third call, which brings 0 elements and ends the loop.
    if (got->elements.size() < batch) return members;
  }
}

std::optional<Variant> CadHost::TextString(const ObjectRef& text, std::string_view objectClass) {
  const Member textString = Member::Named("textString", objectClass);
  auto string = calls_.Get(text, textString);
  if (!string) return std::nullopt;
  if (const auto* t = string->Get<automation::Text>(); t && RecognisedText(*t)) return std::move(*string);
  calls_.Unrecognised(textString, automation::CallKind::PropertyGet, *string);
  return std::nullopt;
}

bool CadHost::SetTextString(const ObjectRef& text, Variant value, std::string_view objectClass) {
  return calls_.Put(text, Member::Named("textString", objectClass), std::move(value));
}

ObjectRef CadHost::ModelSpace(const ObjectRef& document) {
  return calls_.GetObject(document, On(generation_->document, "ModelSpace"));
}

ObjectRef CadHost::PaperSpace(const ObjectRef& document) {
  return calls_.GetObject(document, On(generation_->document, "PaperSpace"));
}

ObjectRef CadHost::SpaceBlock(const ObjectRef& document, CadSpace space) {
  return space == CadSpace::Paper ? PaperSpace(document) : ModelSpace(document);
}

std::optional<std::int32_t> CadHost::ActiveSpace(const ObjectRef& document) {
  return CountFrom(calls_.Get(document, On(generation_->document, "ActiveSpace")));
}

std::optional<bool> CadHost::MSpace(const ObjectRef& document) {
  const auto answer = calls_.Get(document, On(generation_->document, "MSpace"));
  if (!answer) return std::nullopt;
  if (const auto* b = answer->Get<bool>()) return *b;
  return std::nullopt;
}

std::optional<automation::Text> CadHost::ActiveLayoutName(const ObjectRef& document) {
  const ObjectRef layout = calls_.GetObject(document, On(generation_->document, "ActiveLayout"));
  if (!layout) return std::nullopt;
  const auto name = calls_.Get(layout, On(generation_->layout, "Name"));
  if (!name) return std::nullopt;
  if (const auto* text = name->Get<automation::Text>()) return *text;
  return std::nullopt;
}

std::optional<Variant> CadHost::GetVariable(const ObjectRef& document, TextView name) {
  std::array<Variant, 1> args{Variant(automation::Text(name))};
  return calls_.Call(document, On(generation_->document, "GetVariable"), args);
}

ObjectRef CadHost::AddTextIn(const ObjectRef& block, TextView string, const HostPoint& insertion, double height,
                             CadSpace space) {
  std::array<Variant, 3> args{
      Variant(automation::Text(string)),
      Variant(automation::Array<double>{0, {insertion[0], insertion[1], insertion[2]}}),
      Variant(height),
  };
  const automation::InterfaceInfo& owner = space == CadSpace::Paper ? generation_->paperSpace : generation_->modelSpace;
  return calls_.CallObject(block, On(owner, "AddText"), args);
}

bool CadHost::Delete(const ObjectRef& selectionSet) {
  return calls_.Call(selectionSet, On(generation_->selectionSet, "Delete")).has_value();
}

bool CadHost::StartUndoMark(const ObjectRef& document) {
  return calls_.Call(document, On(generation_->document, "StartUndoMark")).has_value();
}

bool CadHost::EndUndoMark(const ObjectRef& document) {
  return calls_.Call(document, On(generation_->document, "EndUndoMark")).has_value();
}

std::optional<std::string> CadHost::ObjectName(const ObjectRef& entity) {
  const Member objectName = Member::Named("ObjectName");
  const auto name = calls_.Get(entity, objectName);
  if (!name) return std::nullopt;
  if (const auto* text = name->Get<automation::Text>(); text && RecognisedText(*text)) return automation::ToUtf8(*text);
  calls_.Unrecognised(objectName, automation::CallKind::PropertyGet, *name);
  return std::nullopt;
}

namespace {

// Reads a point out of an array of doubles, for BoundingBox and ActiveView. Two coordinates are
// enough, and z is then 0: {3, 4} gives (3, 4, 0). Elements after the third are ignored. Another
// type, fewer than two elements, or a NaN or infinite coordinate gives nullopt.
std::optional<HostPoint> PointOf(const Variant& v) {
  const auto* point = v.Get<automation::Array<double>>();
  if (!point || point->elements.size() < 2) return std::nullopt;
  HostPoint p{point->elements[0], point->elements[1], point->elements.size() > 2 ? point->elements[2] : 0.0};
  for (const double d : p)
    if (!std::isfinite(d)) return std::nullopt;
  return p;
}

}  // namespace

std::optional<HostBox> CadHost::BoundingBox(const ObjectRef& entity) {
  Variant low, high;
  // The host writes the corners through these references, so low and high must stay in scope
  // during the call, and they are read only once it has succeeded.
  std::array<Variant, 2> args{Variant(automation::VariantRef{&low}), Variant(automation::VariantRef{&high})};
  if (!calls_.Call(entity, Member::Named("GetBoundingBox"), args)) return std::nullopt;
  const auto a = PointOf(low), b = PointOf(high);
  if (!a || !b) return std::nullopt;
  return HostBox{*a, *b};
}

bool CadHost::SetHeight(const ObjectRef& text, double height) {
  return calls_.Put(text, Member::Named("Height"), Variant(height));
}

ObjectRef CadHost::AddMTextIn(const ObjectRef& block, const HostPoint& insertion, double width, TextView contents,
                              CadSpace space) {
  std::array<Variant, 3> args{
      Variant(automation::Array<double>{0, {insertion[0], insertion[1], insertion[2]}}),
      Variant(width),
      Variant(automation::Text(contents)),
  };
  const automation::InterfaceInfo& owner = space == CadSpace::Paper ? generation_->paperSpace : generation_->modelSpace;
  return calls_.CallObject(block, On(owner, "AddMText"), args);
}

std::optional<CadView> CadHost::ActiveView(const ObjectRef& document) {
  const ObjectRef viewport = calls_.GetObject(document, On(generation_->document, "ActiveViewport"));
  if (!viewport) return std::nullopt;
  const auto center = calls_.Get(viewport, Member::Named("Center"));
  if (!center) return std::nullopt;
  const auto height = calls_.Get(viewport, Member::Named("Height"));
  if (!height) return std::nullopt;
  const auto width = calls_.Get(viewport, Member::Named("Width"));
  if (!width) return std::nullopt;
  const auto point = PointOf(*center);
  const auto* h = height->Get<double>();
  const auto* w = width->Get<double>();
  if (!point || !h || !w) return std::nullopt;
  // Above 0 and finite, or no view.
  if (!(*h > 0) || !(*w > 0) || !std::isfinite(*h) || !std::isfinite(*w)) return std::nullopt;
  return CadView{(*point)[0], (*point)[1], *h, *w};
}

std::optional<CadView> CadHost::SpaceView(const ObjectRef& document) {
  const auto center = GetVariable(document, u"VIEWCTR");
  if (!center) return std::nullopt;
  const auto size = GetVariable(document, u"VIEWSIZE");
  if (!size) return std::nullopt;
  const auto screen = GetVariable(document, u"SCREENSIZE");
  if (!screen) return std::nullopt;
  const auto point = PointOf(*center);
  const auto pixels = PointOf(*screen);
  const auto* h = size->Get<double>();
  if (!point || !pixels || !h) return std::nullopt;
  const double height = *h, shape = (*pixels)[1] > 0 ? (*pixels)[0] / (*pixels)[1] : 0.0;
  const double width = height * shape;
  if (!(height > 0) || !(width > 0) || !std::isfinite(height) || !std::isfinite(width)) return std::nullopt;
  return CadView{(*point)[0], (*point)[1], height, width};
}

bool CadHost::ZoomCenter(const ObjectRef& application, double centerX, double centerY, double height) {
  std::array<Variant, 2> args{Variant(automation::Array<double>{0, {centerX, centerY, 0.0}}), Variant(height)};
  return calls_.Call(application, On(generation_->application, "ZoomCenter"), args).has_value();
}

}  // namespace zarnel::hosts
