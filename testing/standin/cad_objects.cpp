// The automation objects of the stand-in CAD application: thin views of the
// model's state, each answering the members of its kind (see cad_model.h), and
// the model's application object, the first view a client gets.
#include "testing/standin/cad_model.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "automation/conversions.h"
#include "testing/standin/cad_filter.h"

namespace zarnel::standin {

using automation::VariantArray;
using automation::Array;
using automation::ErrorValue;
using automation::Member;

namespace {

enum class CadKind {
  Application,
  Documents,
  Document,
  SelectionSets,
  SelectionSet,
  Utility,
  ModelSpace,
  PaperSpace,
  Layout,
  Entity,
  Viewport,
};

bool IsMissing(const Variant& v) {
  const auto* e = v.Get<ErrorValue>();
  return e && e->scode == automation::kDispEParamNotFound;
}

// The argument at i, or null when it is absent or passed as missing.
const Variant* Given(std::span<const Variant> args, std::size_t i) {
  return i < args.size() && !IsMissing(args[i]) ? &args[i] : nullptr;
}

// A selection's mode, an AcSelect: late-bound callers pass it as VT_I2, the
// host's type-library dispatch hands it on as the 4-byte enum.
std::optional<int> SelectionMode(const Variant& v) {
  if (const auto* mode16 = v.Get<std::int16_t>()) return *mode16;
  if (const auto* mode32 = v.Get<std::int32_t>()) return *mode32;
  return std::nullopt;
}

// acSelectionSetAll.
constexpr int kSelectAll = 5;

std::string EntityKindName(std::string_view typeName) {
  if (SameName(typeName, kTextType)) return "AcadText";
  if (SameName(typeName, kMTextType)) return "AcadMText";
  if (SameName(typeName, kLineType)) return "AcadLine";
  if (SameName(typeName, kPolylineType)) return "AcadLWPolyline";
  if (SameName(typeName, kOldPolylineType)) return "AcadPolyline";
  return "AcadEntity";
}

// The class name the host gives an entity of the type.
Text ObjectNameOf(std::string_view typeName) {
  if (SameName(typeName, kTextType)) return u"AcDbText";
  if (SameName(typeName, kMTextType)) return u"AcDbMText";
  if (SameName(typeName, kLineType)) return u"AcDbLine";
  if (SameName(typeName, kPolylineType)) return u"AcDbPolyline";
  if (SameName(typeName, kOldPolylineType)) return u"AcDb2dPolyline";
  return u"AcDbEntity";
}

// The height of a multi-line text as AddMText makes it: the drawing's default.
constexpr double kDefaultTextHeight = 2.5;

bool IsTextType(std::string_view typeName) { return SameName(typeName, kTextType) || SameName(typeName, kMTextType); }

// The generation's interface of an object kind; only single-line texts have
// one among the entities.
const automation::InterfaceInfo* InterfaceOf(const hosts::CadGeneration& g, CadKind kind, std::string_view entityType) {
  switch (kind) {
    case CadKind::Application: return &g.application;
    case CadKind::Documents: return &g.documents;
    case CadKind::Document: return &g.document;
    case CadKind::SelectionSets: return &g.selectionSets;
    case CadKind::SelectionSet: return &g.selectionSet;
    case CadKind::Utility: return &g.utility;
    case CadKind::ModelSpace: return &g.modelSpace;
    case CadKind::PaperSpace: return &g.paperSpace;
    case CadKind::Layout: return &g.layout;
    case CadKind::Entity: return SameName(entityType, kTextType) ? &g.text : nullptr;
    // Reached by name only.
    case CadKind::Viewport: return nullptr;
  }
  return nullptr;
}

const char* KindName(CadKind kind) {
  switch (kind) {
    case CadKind::Application: return "AcadApplication";
    case CadKind::Documents: return "AcadDocuments";
    case CadKind::Document: return "AcadDocument";
    case CadKind::SelectionSets: return "AcadSelectionSets";
    case CadKind::SelectionSet: return "AcadSelectionSet";
    case CadKind::Utility: return "AcadUtility";
    case CadKind::ModelSpace: return "AcadModelSpace";
    case CadKind::PaperSpace: return "AcadPaperSpace";
    case CadKind::Layout: return "AcadLayout";
    case CadKind::Entity: return "AcadEntity";
    case CadKind::Viewport: return "AcadViewport";
  }
  return "?";
}

// The host's refusal to edit an entity on a locked layer: modelled as
// DISP_E_EXCEPTION with kCadOnLockedLayer.
automation::CallResult OnLockedLayerRefusal() {
  return automation::CallResult(automation::Failure::Refused,
                                {automation::kDispEException, kCadOnLockedLayer, u"On locked layer"});
}

// A point argument of a zoom: VT_ARRAY|VT_R8 of 2 or 3 finite doubles.
std::optional<Point2> ZoomPoint(const Variant& v) {
  const auto* point = v.Get<Array<double>>();
  if (!point || (point->elements.size() != 2 && point->elements.size() != 3)) return std::nullopt;
  for (const double d : point->elements)
    if (!std::isfinite(d)) return std::nullopt;
  return Point2{point->elements[0], point->elements[1]};
}

// The smallest 4:3 view around the box's middle that holds it.
View ViewHolding(const Box& box) {
  const double height = std::max(box.top - box.bottom, (box.right - box.left) * 3.0 / 4.0);
  return {(box.left + box.right) / 2, (box.bottom + box.top) / 2, height};
}

}  // namespace

// The enumerator of a selection set's members as they were when _NewEnum
// was called (defined below).
automation::EnumeratorRef MakeSetEnumerator(std::shared_ptr<CadModel> model, const hosts::CadGeneration* generation,
                                            std::uint64_t document, std::uint64_t set,
                                            std::vector<std::uint64_t> members);

// A view of one object of the model; see cad_model.h for what it answers.
class CadObject final : public automation::Object {
 public:
  CadObject(std::shared_ptr<CadModel> model, CadKind kind, const hosts::CadGeneration* generation,
            std::uint64_t document, std::uint64_t item, std::string entityType)
      : model_(std::move(model)),
        kind_(kind),
        generation_(generation),
        document_(document),
        item_(item),
        entityType_(std::move(entityType)) {}
  // A viewport: the view as it was when it was fetched.
  CadObject(std::shared_ptr<CadModel> model, const hosts::CadGeneration* generation, std::uint64_t document,
            const View& view)
      : CadObject(std::move(model), CadKind::Viewport, generation, document, 0, std::string()) {
    view_ = view;
  }

  automation::CallResult Invoke(const Member& member, CallKind kind, std::span<Variant> args) override {
    return model_->session_->Run(CallSite::Invoke, Name(), member, kind, args, [&]() -> automation::CallResult {
      if (const auto failure = model_->faults_.Take()) return *failure;
      return Answer(member, kind, args);
    });
  }

  ObjectRef QueryInterface(const automation::Guid& iid) override {
    const std::array<Variant, 1> args{Variant(automation::FromUtf8(iid.ToString()))};
    const auto answer = model_->session_->Run(
        CallSite::QueryInterface, Name(), Member::Named("QueryInterface"), CallKind::Method, args,
        [&]() -> automation::CallResult {
          if (model_->faults_.gone) return automation::Failure::Gone;
          if (!Alive()) return std::nullopt;
          for (const auto* g : model_->Generations()) {
            // The application offers every generation's interface; any other
            // object only those of the generation it was reached through.
            if (kind_ != CadKind::Application && generation_ && generation_ != g) continue;
            const auto* iface = InterfaceOf(*g, kind_, entityType_);
            if (iface && iface->iid == iid) return Variant(Child(kind_, g, document_, item_));
          }
          return std::nullopt;
        });
    return automation::AsObject(answer);
  }

 private:
  std::string Name() const { return kind_ == CadKind::Entity ? EntityKindName(entityType_) : KindName(kind_); }

  bool Alive() const {
    if (!model_->running_) return false;
    switch (kind_) {
      case CadKind::Application:
      case CadKind::Documents: return true;
      case CadKind::Document:
      case CadKind::SelectionSets:
      case CadKind::Utility:
      case CadKind::ModelSpace:
      case CadKind::PaperSpace:
      case CadKind::Viewport: return model_->Document(document_) != nullptr;
      case CadKind::Layout: {
        const auto* d = model_->Document(document_);
        return d && item_ <= d->layouts.size();
      }
      case CadKind::SelectionSet: return model_->SetIn(document_, item_) != nullptr;
      case CadKind::Entity: return model_->EntityIn(document_, item_) != nullptr;
    }
    return false;
  }

  // The generation that the call binds to (null: none in particular), or
  // nullopt when a type-library member names an interface this object does
  // not have.
  std::optional<const hosts::CadGeneration*> Bind(const Member& member) const {
    if (member.binding == automation::Binding::ByName || member.binding == automation::Binding::Fixed)
      return generation_;
    if (!member.owner) return std::nullopt;
    for (const auto* g : model_->Generations()) {
      if (generation_ && generation_ != g) continue;
      const auto* iface = InterfaceOf(*g, kind_, entityType_);
      // An interface without an identifier of its own is known by its name.
      if (iface && iface->iid == member.owner->iid &&
          (iface->iid != automation::Guid{} || SameName(iface->name, member.owner->name)))
        return g;
    }
    return std::nullopt;
  }

  ObjectRef Child(CadKind kind, const hosts::CadGeneration* generation, std::uint64_t document = 0,
                  std::uint64_t item = 0, std::string entityType = {}) const {
    return std::make_shared<CadObject>(model_, kind, generation, document, item, std::move(entityType));
  }

  automation::CallResult Answer(const Member& member, CallKind kind, std::span<Variant> args) {
    if (!Alive()) return std::nullopt;
    const auto bound = Bind(member);
    if (!bound) return std::nullopt;
    const hosts::CadGeneration* g = *bound;
    // The one member reached by a fixed DISPID is _NewEnum.
    const bool fixed = member.binding == automation::Binding::Fixed;
    if (fixed && member.dispid != automation::kNewEnumDispid) return std::nullopt;
    const std::string_view called = fixed ? std::string_view("_NewEnum") : member.name;
    const auto is = [&](std::string_view name, CallKind want) { return kind == want && SameName(called, name); };
    const auto exactly = [&](std::string_view name, CallKind want, std::size_t count) {
      return is(name, want) && args.size() == count;
    };
    CadModel& m = *model_;

    switch (kind_) {
      case CadKind::Application:
        if (exactly("Documents", CallKind::PropertyGet, 0)) return Variant(Child(CadKind::Documents, g));
        if (exactly("ActiveDocument", CallKind::PropertyGet, 0)) {
          if (!m.active_) return std::nullopt;
          return Variant(Child(CadKind::Document, g, *m.active_));
        }
        // The application has no SetFocus in either generation: the call
        // fails as its by-name lookup does. The model still counts it.
        if (SameName(member.name, "SetFocus")) {
          ++m.focusRequests_;
          return std::nullopt;
        }
        if (kind == CallKind::Method) return Zoom(member, args);
        return std::nullopt;

      case CadKind::Documents:
        if (exactly("Count", CallKind::PropertyGet, 0)) return Variant(static_cast<std::int32_t>(m.documents_.size()));
        return std::nullopt;

      case CadKind::Document:
        if (exactly("Activate", CallKind::Method, 0)) {
          m.active_ = document_;
          return Variant();
        }
        if (exactly("SelectionSets", CallKind::PropertyGet, 0)) return Variant(Child(CadKind::SelectionSets, g, document_));
        if (exactly("Utility", CallKind::PropertyGet, 0)) return Variant(Child(CadKind::Utility, g, document_));
        if (exactly("ModelSpace", CallKind::PropertyGet, 0)) return Variant(Child(CadKind::ModelSpace, g, document_));
        if (exactly("ActiveViewport", CallKind::PropertyGet, 0))
          return Variant(ObjectRef(std::make_shared<CadObject>(model_, g, document_, m.Document(document_)->model.view)));
        if (exactly("ActiveSpace", CallKind::PropertyGet, 0))
          return Variant(static_cast<std::int32_t>(m.Document(document_)->activeLayout ? 0 : 1));
        if (exactly("MSpace", CallKind::PropertyGet, 0)) {
          const auto& doc = *m.Document(document_);
          return Variant(doc.activeLayout.has_value() && doc.floatingViewport);
        }
        if (exactly("PaperSpace", CallKind::PropertyGet, 0)) {
          if (m.Document(document_)->layouts.empty()) return std::nullopt;
          return Variant(Child(CadKind::PaperSpace, g, document_));
        }
        if (exactly("ActiveLayout", CallKind::PropertyGet, 0)) {
          const auto& active = m.Document(document_)->activeLayout;
          return Variant(Child(CadKind::Layout, g, document_, active ? *active + 1 : 0));
        }
        if (exactly("GetVariable", CallKind::Method, 1)) {
          const auto* name = args[0].Get<Text>();
          if (!name) return std::nullopt;
          const View v = m.Document(document_)->Front().view;
          if (SameName(*name, u"VIEWCTR")) return Variant(Array<double>{0, {v.centerX, v.centerY, 0.0}});
          if (SameName(*name, u"VIEWSIZE")) return Variant(v.height);
          if (SameName(*name, u"SCREENSIZE")) return Variant(Array<double>{0, {1024.0, 768.0}});
          return std::nullopt;
        }
        if (exactly("StartUndoMark", CallKind::Method, 0)) {
          auto& doc = *m.Document(document_);
          if (!doc.undoGroupOpen) {
            CadModel::RecordUndoStep(doc);
            doc.undoGroupOpen = true;
          }
          return Variant();
        }
        if (exactly("EndUndoMark", CallKind::Method, 0)) {
          m.Document(document_)->undoGroupOpen = false;
          return Variant();
        }
        return std::nullopt;

      case CadKind::SelectionSets: {
        auto& doc = *m.Document(document_);
        if (exactly("Add", CallKind::Method, 1)) {
          const auto* name = args[0].Get<Text>();
          if (!name) return std::nullopt;
          const auto* set = m.NewSet(doc, *name);
          if (!set) return std::nullopt;
          return Variant(Child(CadKind::SelectionSet, g, document_, set->id));
        }
        if (exactly("Item", CallKind::Method, 1)) {
          if (const auto* index = args[0].Get<std::int16_t>()) {
            if (*index < 0 || static_cast<std::size_t>(*index) >= doc.sets.size()) return std::nullopt;
            return Variant(Child(CadKind::SelectionSet, g, document_, doc.sets[static_cast<std::size_t>(*index)].id));
          }
          if (const auto* name = args[0].Get<Text>()) {
            if (const auto* set = CadModel::SetNamed(doc, *name))
              return Variant(Child(CadKind::SelectionSet, g, document_, set->id));
          }
          return std::nullopt;
        }
        return std::nullopt;
      }

      case CadKind::SelectionSet: {
        auto& set = *m.SetIn(document_, item_);
        if (exactly("Clear", CallKind::Method, 0)) {
          set.members.clear();
          return Variant();
        }
        if (is("SelectByPolygon", CallKind::Method)) {
          if (!SelectByPolygon(set, args)) return std::nullopt;
          return Variant();
        }
        if (is("Select", CallKind::Method)) {
          if (!Select(set, args)) return std::nullopt;
          return Variant();
        }
        if (exactly("Count", CallKind::PropertyGet, 0)) return Variant(static_cast<std::int32_t>(set.members.size()));
        if (exactly("Item", CallKind::Method, 1)) {
          const auto* index = args[0].Get<std::int16_t>();
          if (!index || *index < 0 || static_cast<std::size_t>(*index) >= set.members.size()) return std::nullopt;
          const std::uint64_t id = set.members[static_cast<std::size_t>(*index)];
          const Entity* entity = m.EntityIn(document_, id);
          if (!entity) return std::nullopt;
          return Variant(Child(CadKind::Entity, g, document_, id, entity->typeName));
        }
        // A property get or a method, as late-bound callers ask for it.
        if (exactly("_NewEnum", CallKind::PropertyGet, 0) || exactly("_NewEnum", CallKind::Method, 0))
          return Variant(MakeSetEnumerator(model_, g, document_, item_, set.members));
        if (exactly("Delete", CallKind::Method, 0)) {
          auto& sets = m.Document(document_)->sets;
          std::erase_if(sets, [&](const CadModel::SetState& s) { return s.id == item_; });
          return Variant();
        }
        return std::nullopt;
      }

      case CadKind::Utility:
        if (is("GetPoint", CallKind::Method)) return GetPoint(args);
        return std::nullopt;

      case CadKind::Layout: {
        if (exactly("Name", CallKind::PropertyGet, 0)) {
          if (item_ == 0) return Variant(Text(u"Model"));
          return Variant(m.Document(document_)->layouts[item_ - 1].name);
        }
        return std::nullopt;
      }

      case CadKind::ModelSpace:
      case CadKind::PaperSpace: {
        // Paper space is the layout in front, or the last one that was.
        Text space;
        if (kind_ == CadKind::PaperSpace) {
          const auto& doc = *m.Document(document_);
          space = doc.layouts[doc.activeLayout.value_or(doc.lastLayout)].name;
        }
        if (exactly("AddText", CallKind::Method, 3)) {
          const auto* string = args[0].Get<Text>();
          const auto* point = args[1].Get<Array<double>>();
          const auto* height = args[2].Get<double>();
          if (!string || !point || point->elements.size() != 3 || !height) return std::nullopt;
          auto& doc = *m.Document(document_);
          CadModel::RecordUndoStep(doc);
          const std::uint64_t id = m.nextId_++;
          doc.entities.push_back({id, std::string(kTextType), point->elements[0], point->elements[1], *height, *string});
          doc.entities.back().space = space;
          return Variant(Child(CadKind::Entity, g, document_, id, std::string(kTextType)));
        }
        if (exactly("AddMText", CallKind::Method, 3)) {
          const auto* point = args[0].Get<Array<double>>();
          const auto* width = args[1].Get<double>();
          const auto* contents = args[2].Get<Text>();
          if (!contents || !point || point->elements.size() != 3 || !width || !(*width >= 0)) return std::nullopt;
          auto& doc = *m.Document(document_);
          CadModel::RecordUndoStep(doc);
          const std::uint64_t id = m.nextId_++;
          doc.entities.push_back(
              {id, std::string(kMTextType), point->elements[0], point->elements[1], kDefaultTextHeight, *contents});
          doc.entities.back().space = space;
          return Variant(Child(CadKind::Entity, g, document_, id, std::string(kMTextType)));
        }
        return std::nullopt;
      }

      case CadKind::Viewport:
        if (exactly("Center", CallKind::PropertyGet, 0))
          return Variant(Array<double>{0, {view_.centerX, view_.centerY}});
        if (exactly("Height", CallKind::PropertyGet, 0)) return Variant(view_.height);
        if (exactly("Width", CallKind::PropertyGet, 0)) return Variant(view_.Width());
        return std::nullopt;

      case CadKind::Entity: {
        Entity& entity = *m.EntityIn(document_, item_);
        if (exactly("ObjectName", CallKind::PropertyGet, 0)) return Variant(ObjectNameOf(entity.typeName));
        if (exactly("GetBoundingBox", CallKind::Method, 2)) {
          const auto* low = args[0].Get<automation::VariantRef>();
          const auto* high = args[1].Get<automation::VariantRef>();
          if (!low || !high || !low->target || !high->target) return std::nullopt;
          const Box box = entity.Extent();
          *low->target = Variant(Array<double>{0, {box.left, box.bottom, 0.0}});
          *high->target = Variant(Array<double>{0, {box.right, box.top, 0.0}});
          return Variant();
        }
        if (!entity.vertices.empty()) return LineMember(entity, called, kind, args.size());
        if (!IsTextType(entity.typeName)) return std::nullopt;
        if (exactly("Height", CallKind::PropertyGet, 0)) return Variant(entity.height);
        if (exactly("Height", CallKind::PropertyPut, 1)) {
          const auto* height = args[0].Get<double>();
          if (!height || !std::isfinite(*height) || !(*height > 0)) return std::nullopt;
          if (OnLockedLayer(entity)) return OnLockedLayerRefusal();
          CadModel::RecordUndoStep(*m.Document(document_));
          entity.height = *height;
          return Variant();
        }
        if (exactly("textString", CallKind::PropertyGet, 0)) return Variant(entity.string);
        if (exactly("textString", CallKind::PropertyPut, 1)) {
          if (OnLockedLayer(entity)) return OnLockedLayerRefusal();
          // A string as it is, VT_EMPTY as the empty string, anything else by
          // the standard conversion, as the host does.
          const auto string = m.conversions_->VariantToText(args[0]);
          if (!string) return std::nullopt;
          CadModel::RecordUndoStep(*m.Document(document_));
          entity.string = *string;
          return Variant();
        }
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

  // What a line or a polyline answers beyond every entity's members.
  static automation::CallResult LineMember(const Entity& entity, std::string_view called, CallKind kind,
                                           std::size_t arguments) {
    if (kind != CallKind::PropertyGet || arguments != 0) return std::nullopt;
    const std::vector<double>& v = entity.vertices;
    if (SameName(entity.typeName, kLineType)) {
      if (SameName(called, "StartPoint")) return Variant(Array<double>{0, {v[0], v[1], 0.0}});
      if (SameName(called, "EndPoint")) return Variant(Array<double>{0, {v[2], v[3], 0.0}});
      return std::nullopt;
    }
    if (SameName(called, "Closed")) return Variant(entity.closed);
    if (!SameName(called, "Coordinates")) return std::nullopt;
    if (SameName(entity.typeName, kPolylineType)) return Variant(Array<double>{0, v});
    std::vector<double> triples;
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) triples.insert(triples.end(), {v[i], v[i + 1], 0.0});
    return Variant(Array<double>{0, std::move(triples)});
  }

  bool OnLockedLayer(const Entity& entity) const {
    const auto& locked = model_->Document(document_)->lockedLayers;
    return std::any_of(locked.begin(), locked.end(), [&](const Text& l) { return SameName(l, entity.layer); });
  }

  // The zooms of the application, on the view of the active document's space
  // in front.
  automation::CallResult Zoom(const Member& member, std::span<Variant> args) {
    CadModel& m = *model_;
    auto* doc = m.active_ ? m.Document(*m.active_) : nullptr;
    if (!doc) return std::nullopt;
    if (SameName(member.name, "ZoomCenter") && args.size() == 2) {
      const auto center = ZoomPoint(args[0]);
      const auto* height = args[1].Get<double>();
      if (!center || !height || !std::isfinite(*height) || !(*height > 0)) return std::nullopt;
      CadModel::Zoom(*doc, View{center->x, center->y, *height});
      return Variant();
    }
    if (SameName(member.name, "ZoomWindow") && args.size() == 2) {
      const auto a = ZoomPoint(args[0]), b = ZoomPoint(args[1]);
      if (!a || !b || *a == *b) return std::nullopt;
      CadModel::Zoom(*doc, ViewHolding({std::min(a->x, b->x), std::min(a->y, b->y), std::max(a->x, b->x),
                                        std::max(a->y, b->y)}));
      return Variant();
    }
    if (SameName(member.name, "ZoomExtents") && args.empty()) {
      // The extents of what the space in front holds.
      std::optional<Box> all;
      for (const Entity& e : doc->entities) {
        if (!doc->InWorkingSpace(e)) continue;
        const Box b = e.Extent();
        if (!all) {
          all = b;
          continue;
        }
        all = Box{std::min(all->left, b.left), std::min(all->bottom, b.bottom), std::max(all->right, b.right),
                  std::max(all->top, b.top)};
      }
      if (!all) return Variant();
      CadModel::Zoom(*doc, ViewHolding(*all));
      return Variant();
    }
    if (SameName(member.name, "ZoomPrevious") && args.empty()) {
      CadModel::SpaceView& front = doc->Front();
      if (front.previous.empty()) return Variant();
      CadModel::RecordUndoStep(*doc);
      front.view = front.previous.back();
      front.previous.pop_back();
      return Variant();
    }
    return std::nullopt;
  }

  std::optional<Variant> GetPoint(std::span<Variant> args) {
    if (args.size() > 2) return std::nullopt;
    if (!args.empty() && !IsMissing(args[0])) {
      const auto* base = args[0].Get<Array<double>>();
      if (!base || base->elements.size() != 3) return std::nullopt;
    }
    const Text* prompt = nullptr;
    if (args.size() == 2 && !IsMissing(args[1])) {
      prompt = args[1].Get<Text>();
      if (!prompt) return std::nullopt;
    }
    CadModel& m = *model_;
    if (prompt) m.prompts_.push_back(*prompt);
    if (m.nextPick_ >= m.picks_.size()) return std::nullopt;
    const Pick& pick = m.picks_[m.nextPick_++];
    if (!pick.point) return std::nullopt;
    return Variant(Array<double>{0, {(*pick.point)[0], (*pick.point)[1], (*pick.point)[2]}});
  }

  bool SelectByPolygon(CadModel::SetState& set, std::span<Variant> args) {
    if (args.size() < 2 || args.size() > 4) return false;
    // Window polygon (6): wholly inside; crossing polygon (7): inside or
    // crossing the outline.
    const auto mode = SelectionMode(args[0]);
    if (mode != 6 && mode != 7) return false;
    const auto* points = args[1].Get<Array<double>>();
    if (!points || points->elements.size() % 3 != 0 || points->elements.size() < 9) return false;
    std::vector<Point2> polygon;
    for (std::size_t i = 0; i < points->elements.size(); i += 3) {
      const double x = points->elements[i], y = points->elements[i + 1];
      if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(points->elements[i + 2])) return false;
      polygon.push_back({x, y});
    }
    const auto filter = SelectionFilter::Read(Given(args, 2), Given(args, 3));
    if (!filter) return false;

    // Only what the drawing area shows can be found.
    const auto& doc = *model_->Document(document_);
    const auto shown = doc.Front().view.Bounds().Corners();
    for (const auto& entity : doc.entities) {
      if (!doc.InWorkingSpace(entity) || !filter->Passes(entity)) continue;
      const Box extent = entity.Extent();
      const bool taken = mode == 6 ? BoxWhollyInside(polygon, extent) : BoxTouches(polygon, extent);
      if (!taken || !BoxWhollyInside(shown, extent)) continue;
      AddToSet(set, entity.id);
    }
    return true;
  }

  // Select in the all mode (5) only: every entity of the drawing that passes
  // the filter, whatever the view shows.
  bool Select(CadModel::SetState& set, std::span<Variant> args) {
    if (args.empty() || args.size() > 5) return false;
    if (SelectionMode(args[0]) != kSelectAll) return false;
    // The all mode takes no corners.
    if (Given(args, 1) || Given(args, 2)) return false;
    const auto filter = SelectionFilter::Read(Given(args, 3), Given(args, 4));
    if (!filter) return false;
    for (const auto& entity : model_->Document(document_)->entities)
      if (filter->Passes(entity)) AddToSet(set, entity.id);
    return true;
  }

  // After what the set holds, unless it holds it already.
  static void AddToSet(CadModel::SetState& set, std::uint64_t id) {
    if (std::find(set.members.begin(), set.members.end(), id) == set.members.end()) set.members.push_back(id);
  }

  std::shared_ptr<CadModel> model_;
  LiveObject live_{*model_->session_};
  CadKind kind_;
  const hosts::CadGeneration* generation_;
  std::uint64_t document_;
  std::uint64_t item_;          // the set or the entity
  std::string entityType_;      // for an entity view
  View view_;                   // for a viewport
};

// The enumerator that a selection set's _NewEnum gives: a view like the
// others, over the members the set held at the call, failing once the set,
// its document or the application is gone. Its calls are logged as
// "IEnumVARIANT.Next" (the count asked for as VT_I4), "IEnumVARIANT.Reset"
// and "IEnumVARIANT.Clone", and meet the host's faults as any call does.
class SetEnumerator final : public automation::Enumerator {
 public:
  SetEnumerator(std::shared_ptr<CadModel> model, const hosts::CadGeneration* generation, std::uint64_t document,
                std::uint64_t set, std::vector<std::uint64_t> members, std::size_t position)
      : model_(std::move(model)),
        generation_(generation),
        document_(document),
        set_(set),
        members_(std::move(members)),
        position_(position) {}

  automation::CallResult Next(std::uint32_t count) override {
    const std::array<Variant, 1> args{
        Variant(static_cast<std::int32_t>(std::min<std::uint32_t>(count, std::numeric_limits<std::int32_t>::max())))};
    return Run("Next", args, [&]() -> automation::CallResult {
      const std::size_t take = std::min<std::size_t>(count, members_.size() - position_);
      VariantArray batch{0, {}};
      batch.elements.reserve(take);
      for (std::size_t i = position_; i < position_ + take; ++i) {
        // A member taken out of the drawing since (an undo) fails the whole
        // call, as Item does.
        const Entity* entity = model_->EntityIn(document_, members_[i]);
        if (!entity) return std::nullopt;
        batch.elements.emplace_back(ObjectRef(std::make_shared<CadObject>(model_, CadKind::Entity, generation_, document_,
                                                                          members_[i], entity->typeName)));
      }
      position_ += take;
      return Variant(std::move(batch));
    });
  }

  bool Reset() override {
    return Run("Reset", {}, [&]() -> automation::CallResult {
             position_ = 0;
             return Variant();
           })
        .has_value();
  }

  automation::EnumeratorRef Clone() override {
    const auto answer = Run("Clone", {}, [&]() -> automation::CallResult {
      return Variant(automation::EnumeratorRef(
          std::make_shared<SetEnumerator>(model_, generation_, document_, set_, members_, position_)));
    });
    const auto* clone = answer ? answer->Get<automation::EnumeratorRef>() : nullptr;
    return clone ? *clone : nullptr;
  }

 private:
  automation::CallResult Run(std::string_view member, std::span<const Variant> args,
                             const std::function<automation::CallResult()>& body) {
    return model_->session_->Run(CallSite::Invoke, "IEnumVARIANT", Member::Named(member), CallKind::Method, args,
                                 [&]() -> automation::CallResult {
                                   if (const auto failure = model_->faults_.Take()) return *failure;
                                   if (!model_->running_ || !model_->SetIn(document_, set_)) return std::nullopt;
                                   return body();
                                 });
  }

  std::shared_ptr<CadModel> model_;
  LiveObject live_{*model_->session_};
  const hosts::CadGeneration* generation_;
  std::uint64_t document_;
  std::uint64_t set_;
  std::vector<std::uint64_t> members_;
  std::size_t position_;
};

automation::EnumeratorRef MakeSetEnumerator(std::shared_ptr<CadModel> model, const hosts::CadGeneration* generation,
                                            std::uint64_t document, std::uint64_t set,
                                            std::vector<std::uint64_t> members) {
  return std::make_shared<SetEnumerator>(std::move(model), generation, document, set, std::move(members), 0);
}

ObjectRef CadModel::ApplicationObject() {
  if (!running_) return nullptr;
  return std::make_shared<CadObject>(shared_from_this(), CadKind::Application, nullptr, 0, 0, std::string());
}

}  // namespace zarnel::standin
