// The stand-in CAD application: a model of its drawings, and the automation
// objects through which the logic reaches it.
//
// The state lives in CadModel; every automation object handed out is a thin
// view (the model, a generation and the ids of what it shows), so that any
// number of views of one thing see the same state, and a view of something
// that is gone (a deleted selection set, a closed document, a closed
// application) fails every call.
//
// What the objects answer (members compare case-insensitively; any other
// member, call kind or argument shape fails):
//   AcadApplication   Get Documents, Get ActiveDocument (fails with no
//                     document). No SetFocus: a call of it fails, and is
//                     counted. Zooms of the active document's view (see the
//                     view below): Method ZoomCenter(center, VT_R8 height),
//                     ZoomWindow(lower left, upper right), ZoomExtents,
//                     ZoomPrevious; points are VT_ARRAY|VT_R8 of 2 or 3.
//                     QueryInterface answers the AcadApplication IID of each
//                     generation offered, and nothing else.
//   AcadDocuments     Get Count (VT_I4).
//   AcadDocument      Method Activate, Get SelectionSets, Get Utility,
//                     Get ModelSpace, Method StartUndoMark, Method
//                     EndUndoMark (see the undo history below), Get
//                     ActiveViewport (the view as it is at the get).
//   AcadViewport      Get Center (VT_ARRAY|VT_R8 {x, y} based at 0), Get
//                     Height, Get Width (VT_R8): what the view showed when
//                     the viewport was fetched; a later zoom does not change
//                     it. Nothing can be put.
//   AcadSelectionSets Method Add(VT_BSTR name): a new empty set, failing when
//                     the document has a set of that name (names compare
//                     case-insensitively); Method Item(VT_I2 0-based index in
//                     creation order, or VT_BSTR name).
//   AcadSelectionSet  Method Clear; Method SelectByPolygon(mode, points
//                     [, filter types, filter data]); Method Select(mode
//                     [, point 1, point 2, filter types, filter data]); Get
//                     Count (VT_I4);
//                     Method Item(VT_I2 index); Method Delete, after which the
//                     set is gone and every view of it fails; _NewEnum (Get
//                     or Method, no arguments; by name, or by its fixed
//                     DISPID -4, the only fixed DISPID answered): a VT_UNKNOWN
//                     enumerator over the set's members as they are at the
//                     call (a later change to the set does not reach it),
//                     each member the entity view Item gives.
//   IEnumVARIANT      The enumerator, a view like the others: Next(count)
//                     gives the next `count` members, fewer at the end, and
//                     fails as a whole (consuming nothing) once the set, its
//                     document or the application is gone, or a member has
//                     left the drawing; Reset, Clone. Each is one call: it is
//                     logged ("IEnumVARIANT.Next", the count as VT_I4), and
//                     the busy and gone faults and the failure rules apply to
//                     it as to any call.
//   AcadUtility       Method GetPoint([base point][, prompt]): the next
//                     scripted pick as VT_ARRAY|VT_R8 {x, y, z} based at 0.
//   AcadText, AcadMText
//                     "textString" Get (VT_BSTR) and Put; an MTEXT's string is
//                     its contents, formatting codes and all. "Height" Get
//                     and Put (VT_R8 above 0). Every entity: "ObjectName" Get
//                     ("AcDbText", "AcDbMText", "AcDbLine", "AcDbPolyline",
//                     "AcDb2dPolyline", "AcDbEntity"),
//                     "GetBoundingBox"(out MinPoint, out MaxPoint): its box
//                     (below) as two VT_ARRAY|VT_R8 {x, y, 0}.
//   AcadLine          "StartPoint", "EndPoint" Get (VT_ARRAY|VT_R8 {x, y, 0});
//                     its box is its two ends'.
//   AcadLWPolyline    "Coordinates" Get (VT_ARRAY|VT_R8, the vertices' x, y
//                     pairs), "Closed" Get (VT_BOOL); its box is its
//                     vertices'.
//   AcadPolyline      (old-style 2D) "Coordinates" Get (x, y, z triples, z
//                     0), "Closed" Get.
//   AcadModelSpace    Method AddText(VT_BSTR, VT_ARRAY|VT_R8 of 3, VT_R8);
//                     Method AddMText(VT_ARRAY|VT_R8 of 3, VT_R8 width,
//                     VT_BSTR contents): an MTEXT 2.5 high (the drawing's
//                     default text height).
//   AcadPaperSpace    The same two methods, adding to the paper space of the
//                     layout in front when the call is made, or of the last
//                     one in front (the first declared when none was).
//   AcadLayout        Get Name (VT_BSTR): "Model" for model space's.
// The document's layouts (see the spaces below) answer on AcadDocument: Get
// ActiveSpace (VT_I4: 0 acPaperSpace when a layout is in front, otherwise 1
// acModelSpace), Get MSpace (VT_BOOL: true when the user works in a floating
// viewport of the layout in front), Get PaperSpace (fails in a drawing
// without layouts), Get ActiveLayout (the layout in front, or the Model
// layout), Method GetVariable(VT_BSTR name): "VIEWCTR" (VT_ARRAY|VT_R8 {x,
// y, 0}) and "VIEWSIZE" (VT_R8), the view of the space in front, and
// "SCREENSIZE" (VT_ARRAY|VT_R8 {1024, 768}, the 4:3 drawing area in
// pixels); any other name fails.
// Members bound through the type library must name the interface of the
// object in one of the offered generations; a view reached through one
// generation's interface (by QueryInterface or from such a view) accepts only
// that generation's. Members bound by name are accepted on any view.
//
// SelectByPolygon: mode 6 (window polygon: the entities whose box lies wholly
// inside) or 7 (crossing polygon: those whose box is inside or crosses the
// outline, touching counts), VT_I2 or VT_I4; the points a
// VT_ARRAY|VT_R8 of 3 * n doubles, n >= 3, the outline closed from the last
// point to the first; filter types VT_ARRAY|VT_I2 and filter data
// VT_ARRAY|VT_VARIANT of the same length, or both left out (absent or
// VT_ERROR DISP_E_PARAMNOTFOUND), read as the host reads its DXF group
// filters (cad_filter.h: entity type, layer, space, insertion point with
// relational operators; anything else fails). The entities that the mode
// takes (their boxes: geometry.h), that the view shows whole and that pass
// the filter are added to the set in the drawing's creation order, after what
// the set held, leaving out those already in it. Window and polygon
// selections see only the space the user works in (below).
//
// Select: 1 to 5 arguments, the mode VT_I2 or VT_I4. Only mode 5 (all) is
// supported; any other mode fails. In mode 5 the two points must be missing
// (absent or VT_ERROR DISP_E_PARAMNOTFOUND), anything else there fails; the
// filter lists are SelectByPolygon's. Every entity of the drawing that passes
// the filter is added as SelectByPolygon adds them, whatever the view shows:
// the all mode reaches the whole drawing, not only what the area shows, and
// every space: model space and each layout's paper space (the filter's
// groups 67 and 410 restrict it).
//
// textString put: a VT_BSTR replaces the string as it is; VT_EMPTY gives the
// empty string; any other value is made a string as the host would, by the
// model's conversions (PortableConversions unless SetConversions gives the
// platform's, which answer in the user locale), and a value without a string form
// (an error value, an object, ...) makes the put fail with the text
// unchanged.
//
// The view, per drawing: what its drawing area shows, a center and a height
// in drawing units, the area 4:3 (its width 4/3 of its height). A drawing
// opens with a view that shows everything. Window-polygon selections find
// only the entities whose box also lies wholly inside the view (on its edge
// counts), as the host finds only what it shows. ZoomCenter shows the height
// around the center (a height that is not above 0 fails); ZoomWindow the
// smallest view around the corners' middle that holds both (two corners that
// are one point fail); ZoomExtents the smallest that holds every entity's box
// (none: no change); ZoomPrevious the view before the last zoom, of up to 10
// kept (none: no change). Each zoom is a step of the undo history, and an
// undo gives the view back as well as the entities.
//
// The spaces, per drawing: model space, and the paper space of each layout
// the set-up declares. The user works in model space unless a layout is in
// front; then in its paper space, or, in a floating viewport of it, in model
// space through the viewport. Window and polygon selections see the entities
// of the space the user works in. Each space has its own view: a layout in
// front without a floating viewport shows its own, anything else the model
// view (a floating viewport is taken to show the model view). The view of the
// space in front is what the selections see, what the zooms move, what
// ViewOf and SetView read and set and what GetVariable gives; ActiveViewport
// gives model space's tiled viewport, whatever is in front.
//
// Undo history, per drawing, as the application keeps it: every change to the
// drawing's entities made through its objects (a textString put that takes,
// an AddText) is one undo step, except that the changes between a
// StartUndoMark and the next EndUndoMark form a single step. That step begins
// at the start mark, so a group with no change in it is still one step (an
// undo then changes nothing). A start mark while a group is open keeps the
// one group; an end mark with no group open does nothing. Undo takes the last
// step back (the entities as they were before it); with a group still open it
// ends the group first and takes that back; with no step left it does
// nothing. What the set-up puts in a drawing is not in its history, nor are
// selection sets.
#pragma once

#include "automation/conversions.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/cad_generation.h"
#include "testing/standin/geometry.h"
#include "testing/standin/runtime.h"
#include "testing/standin/session.h"

namespace zarnel::standin {

// The interface generations that a run's CAD application offers.
enum class CadGenerations { Only2000, Only2004, Both };

// The codes AutoCAD puts in the exception of a refused call (DISP_E_EXCEPTION),
// which no SDK header names: a selection set's name that the drawing already
// has, a document asked for when none is open, and an edit of an entity on a
// locked layer (ObjectARX's eOnLockedLayer, 61: the code the real host gives
// through ActiveX for that one is not confirmed).
inline constexpr std::int32_t kCadSelectionSetExists = static_cast<std::int32_t>(0x8021006D);
inline constexpr std::int32_t kCadNoActiveDocument = static_cast<std::int32_t>(0x8021003C);
inline constexpr std::int32_t kCadOnLockedLayer = static_cast<std::int32_t>(0x8021003D);

// The entity type names of the kinds the model distinguishes.
inline constexpr std::string_view kTextType = "TEXT";
inline constexpr std::string_view kMTextType = "MTEXT";
inline constexpr std::string_view kLineType = "LINE";
inline constexpr std::string_view kPolylineType = "LWPOLYLINE";
inline constexpr std::string_view kOldPolylineType = "POLYLINE";

struct Entity {
  std::uint64_t id = 0;   // unique in the model; creation order within a document
  std::string typeName;   // "TEXT", "MTEXT", "LINE", ...
  double x = 0;           // insertion point
  double y = 0;
  double height = 0;
  Text string;
  Text layer = u"0";
  // A line's two ends, or a polyline's vertices, as x, y pairs (at
  // elevation 0); empty for the other entities. A closed polyline joins its
  // last vertex to its first.
  std::vector<double> vertices = {};
  bool closed = false;
  // A multi-line text's attachment point (1 top left to 9 bottom right) and
  // reference width (0: no wrapping).
  int attach = 1;
  double width = 0;
  // The layout whose paper space holds it; empty: model space.
  Text space = {};

  Box Extent() const {
    if (!vertices.empty()) return VerticesBox(vertices);
    return SameName(typeName, kMTextType) ? MTextBox(x, y, height, string, attach, width)
                                          : EntityBox(x, y, height, string);
  }
};

// The height of the view that a drawing opens with: it shows everything a
// scenario draws.
inline constexpr double kViewShowingEverything = 1e12;

// What a drawing's area shows (see the view above).
struct View {
  double centerX = 0;
  double centerY = 0;
  double height = kViewShowingEverything;

  double Width() const { return height * 4.0 / 3.0; }
  Box Bounds() const {
    return {centerX - Width() / 2, centerY - height / 2, centerX + Width() / 2, centerY + height / 2};
  }
  bool operator==(const View&) const = default;
};

// One answer to a point prompt: a point, or the user cancelling.
struct Pick {
  std::optional<std::array<double, 3>> point;

  static Pick At(double x, double y, double z = 0) { return Pick{std::array<double, 3>{x, y, z}}; }
  static Pick Cancel() { return Pick{}; }
};

class CadModel final : public HostApplication, public std::enable_shared_from_this<CadModel> {
 public:
  static std::shared_ptr<CadModel> Create(std::shared_ptr<Session> session, CadGenerations offered);

  // Only Create makes one, so that views can share ownership of it.
  class Key {
    friend class CadModel;
    Key() = default;
  };
  CadModel(Key, std::shared_ptr<Session> session, CadGenerations offered);

  CadModel(const CadModel&) = delete;
  CadModel& operator=(const CadModel&) = delete;

  // --- Setting up a run. A name or document that does not fit throws
  // std::invalid_argument: that is a mistake in the test, not host behaviour.

  // Opens a new empty drawing, which becomes the active document.
  void OpenDocument(TextView name);
  void ActivateDocument(TextView name);
  // Its views fail from then on; the first remaining document becomes active.
  void CloseDocument(TextView name);
  // Entities, appended to the drawing in creation order; each gives its id.
  std::uint64_t AddText(TextView document, double x, double y, double height, TextView string);
  std::uint64_t AddMText(TextView document, double x, double y, double height, TextView string);
  std::uint64_t AddEntity(TextView document, std::string_view typeName, double x, double y, double height,
                          TextView string);
  // A line from (x1, y1) to (x2, y2), and a lightweight polyline (or, with
  // oldStyle, an old-style 2D polyline) through the x, y pairs, at elevation 0.
  std::uint64_t AddLine(TextView document, double x1, double y1, double x2, double y2);
  std::uint64_t AddPolyline(TextView document, std::vector<double> vertices, bool closed, bool oldStyle = false);
  // A multi-line text's attachment point and reference width (see Entity).
  void SetMTextPlacement(TextView document, std::uint64_t entity, int attach, double width);
  // Declares a layout (a paper space) of the document; the first declared is
  // the last in front until one is activated.
  void AddLayout(TextView document, TextView name);
  // Brings a declared layout to the front; `floatingViewport`: the user
  // works in a floating viewport of it (MSpace true).
  void ActivateLayout(TextView document, TextView name, bool floatingViewport = false);
  // Puts an entity into the paper space of a declared layout.
  void SetSpace(TextView document, std::uint64_t entity, TextView layout);
  // Puts an entity on a layer; a locked layer's entities cannot be edited
  // (setting a text's string is refused as the host refuses it), though new
  // entities can still be added.
  void SetLayer(TextView document, std::uint64_t entity, TextView layer);
  // Takes an entity out of the drawing, as the user erasing it would (no undo step).
  void EraseEntity(TextView document, std::uint64_t entity);
  void LockLayer(TextView document, TextView layer);
  // What the drawing's area shows from then on (the space in front), as the
  // user zooms or pans (no undo step; the previous views are kept as they
  // were).
  void SetView(TextView document, const View& view);
  // A selection set that the document already holds when the run starts,
  // as an earlier command would have left it.
  void AddSelectionSet(TextView document, TextView name);
  // The answers to the point prompts, consumed one per GetPoint, in order.
  void AddPicks(std::vector<Pick> picks);
  // The application quits: its ProgIDs answer nothing, its views fail.
  void Close() { running_ = false; }
  // The user undoes one step in the drawing (see the undo history above);
  // false when there was none to undo.
  bool Undo(TextView document);
  // The application's process ends at once: every call on its objects finds
  // it gone, and its ProgIDs answer nothing.
  void Vanish() {
    faults_.gone = true;
    running_ = false;
  }
  // The next `calls` automation calls on any of its objects are rejected as
  // busy, without running.
  void BusyFor(std::uint32_t calls) { faults_.busyCalls = calls; }

  // --- Reading the state.
  bool Running() const { return running_; }
  CadGenerations Offered() const { return offered_; }
  std::vector<Text> DocumentNames() const;
  std::optional<Text> ActiveDocumentName() const;
  // Every entity of the drawing, in creation order.
  std::vector<Entity> Entities(TextView document) const;
  // The single-line texts only, in creation order.
  std::vector<Entity> Texts(TextView document) const;
  std::optional<Entity> FindEntity(std::uint64_t id) const;
  // The selection sets the document holds, in creation order.
  std::vector<Text> SelectionSetNames(TextView document) const;
  // The ids in a set, in set order; nullopt when there is no such set.
  std::optional<std::vector<std::uint64_t>> SelectionSetMembers(TextView document, TextView set) const;
  // Every prompt that GetPoint received, in order.
  const std::vector<Text>& Prompts() const { return prompts_; }
  std::size_t PicksLeft() const { return picks_.size() - nextPick_; }
  // How often SetFocus was asked (each such call fails).
  int FocusRequests() const { return focusRequests_; }
  // The steps that undo could take back, an open group counted as one.
  std::size_t UndoSteps(TextView document) const;
  bool UndoGroupOpen(TextView document) const;
  // The view of the space in front.
  View ViewOf(TextView document) const;
  // Model space's view, whatever is in front.
  View ModelViewOf(TextView document) const;

  // What the application's "Name" and "Version" answer (AutoCAD's own
  // unless set: "AutoCAD", and "16.0" where the 2004 generation is offered,
  // "15.0" where only the 2000 one is).
  void SetApplicationName(Text name) { applicationName_ = std::move(name); }
  void SetApplicationVersion(Text version) { applicationVersion_ = std::move(version); }

  // The conversions by which a textString put makes a string of a value that
  // is not one.
  void SetConversions(std::shared_ptr<const automation::Conversions> conversions) {
    if (conversions) conversions_ = std::move(conversions);
  }

  // A new view of the application object (not yet seen through any
  // generation's interface), or null once closed.
  ObjectRef ApplicationObject() override;

 private:
  friend class CadObject;
  friend class SetEnumerator;

  struct SetState {
    std::uint64_t id = 0;
    Text name;
    std::vector<std::uint64_t> members;
  };
  // A space's view, and the views before its zooms (oldest first).
  struct SpaceView {
    View view;
    std::vector<View> previous;
  };
  struct LayoutState {
    Text name;
    SpaceView shown;
  };
  struct DocumentState {
    std::uint64_t id = 0;
    Text name;
    std::vector<Entity> entities;
    std::vector<SetState> sets;
    std::vector<Text> lockedLayers;
    SpaceView model;
    std::vector<LayoutState> layouts;
    std::optional<std::size_t> activeLayout;  // the layout in front
    std::size_t lastLayout = 0;               // the last in front, for PaperSpace
    bool floatingViewport = false;
    // Each step holds the entities and the views as they were before it,
    // oldest first.
    struct UndoStep {
      std::vector<Entity> entities;
      View model;
      std::vector<View> layouts;
    };
    std::vector<UndoStep> undoSteps;
    bool undoGroupOpen = false;

    // A layout is in front and the user works on it, not in a viewport.
    bool InPaperSpace() const { return activeLayout && !floatingViewport; }
    // The view of the space in front.
    SpaceView& Front() { return InPaperSpace() ? layouts[*activeLayout].shown : model; }
    const SpaceView& Front() const { return InPaperSpace() ? layouts[*activeLayout].shown : model; }
    // Whether the entity is in the space the user works in.
    bool InWorkingSpace(const Entity& e) const {
      return InPaperSpace() ? SameName(TextView(e.space), TextView(layouts[*activeLayout].name)) : e.space.empty();
    }
  };

  std::vector<const hosts::CadGeneration*> Generations() const;
  DocumentState* Document(std::uint64_t id);
  DocumentState* DocumentNamed(TextView name);
  const DocumentState* DocumentNamed(TextView name) const;
  DocumentState& RequireDocument(TextView name);
  const DocumentState& RequireDocument(TextView name) const;
  Entity* EntityIn(std::uint64_t document, std::uint64_t id);
  SetState* SetIn(std::uint64_t document, std::uint64_t id);
  // The document's set of that name (names compare without regard to case).
  static const SetState* SetNamed(const DocumentState& document, TextView name);
  // A new empty set; null when the document has one of that name already.
  SetState* NewSet(DocumentState& document, TextView name);
  // Called right before a change to the document's entities: the change
  // becomes a step of its own, or part of the open group.
  static void RecordUndoStep(DocumentState& document);
  // A zoom to `view`: an undo step, the view before it kept for ZoomPrevious.
  static void Zoom(DocumentState& document, const View& view);
  static constexpr std::size_t kPreviousViewsKept = 10;

  std::shared_ptr<Session> session_;
  std::shared_ptr<const automation::Conversions> conversions_ = std::make_shared<automation::PortableConversions>();
  CadGenerations offered_;
  bool running_ = true;
  HostFaults faults_;
  std::uint64_t nextId_ = 1;
  std::vector<DocumentState> documents_;
  std::optional<std::uint64_t> active_;
  std::vector<Pick> picks_;
  std::size_t nextPick_ = 0;
  std::vector<Text> prompts_;
  int focusRequests_ = 0;
  std::optional<Text> applicationName_;
  std::optional<Text> applicationVersion_;
};

}  // namespace zarnel::standin
