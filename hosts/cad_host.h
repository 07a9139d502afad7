// The operations that the transfers call on the running CAD application, in
// the value types that the application's automation interface expects.
// Every operation succeeds or fails as a whole; an empty reference passed in
// makes it fail without a call, as a call on nothing does.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "automation/object.h"
#include "hosts/cad_generation.h"
#include "hosts/host_calls.h"
#include "hosts/other_hosts.h"

namespace zarnel::hosts {

using automation::ObjectRef;
using automation::TextView;
using automation::Variant;

// The outline of one cell: four corners (x, y, z), top-left, top-right,
// bottom-right, bottom-left.
using CellWindow = std::array<double, 12>;
using HostPoint = std::array<double, 3>;

// What the drawing area shows: its center and its height and width, in
// drawing units.
struct CadView {
  double centerX = 0;
  double centerY = 0;
  double height = 0;
  double width = 0;
  bool operator==(const CadView&) const = default;
};

// Which texts a cell's selection takes: the single-line texts only, or the
// multi-line ones too; those wholly inside the cell's outline, or those
// inside or crossing it.
struct CellTextSelection {
  bool multiLineTexts = false;
  bool crossing = false;
};

// An area of the drawing: its left and right x, its bottom and top y.
struct HostArea {
  double left = 0, bottom = 0, right = 0, top = 0;
};

// An entity's extents as the host gives them: lower-left and upper-right.
struct HostBox {
  HostPoint low{};
  HostPoint high{};
};

// The space the user works in: model space (on the Model tab, or through a
// floating viewport of a layout), or the paper space of the layout in front.
enum class CadSpace { Model, Paper };

// Where a transfer's texts are: the space, and in paper space the layout's
// name (empty where it could not be read).
struct WorkSpace {
  CadSpace space = CadSpace::Model;
  automation::Text layout;
  bool operator==(const WorkSpace&) const = default;
};

// The document's ActiveSpace values (acActiveSpace).
inline constexpr std::int32_t kAcPaperSpace = 0;
inline constexpr std::int32_t kAcModelSpace = 1;

class CadHost {
 public:
  CadHost(automation::Runtime& runtime, const CadGeneration& generation, BusyPolicy busy = {});

  const CadGeneration& Generation() const { return *generation_; }
  // "AutoCAD", or the other application attached (AttachOther).
  std::string_view Name() const { return calls_.Name(); }
  // The application has gone: no further call is made to it.
  bool Gone() const { return calls_.Gone(); }
  // It stayed busy and the user chose to stop the transfer.
  bool Stopped() const { return calls_.Stopped(); }
  // It did not answer a call and the user stopped waiting for it.
  bool Unanswered() const { return calls_.Unanswered(); }
  // It answered with something nothing sensible can follow.
  bool Unrecognisable() const { return calls_.Unrecognisable(); }
  // How many of its answers were not recognised so far, and one of them
  // counted again for the cell it is used in.
  std::size_t UnrecognisedAnswers() const { return calls_.UnrecognisedAnswers(); }
  void CountUnrecognised() { calls_.CountUnrecognised(); }
  // Any of these: the transfer has nothing more to ask of it.
  bool Halted() const { return Gone() || Stopped() || Unanswered() || Unrecognisable(); }
  // Each later call is made once; a busy answer is not waited for.
  void StopWaiting() { calls_.StopWaiting(); }

  // The running application registered under the ProgID, as the generation's
  // application interface; null when none runs or it lacks that interface.
  ObjectRef Attach(TextView progId);
  // The running application of another maker registered under its ProgID,
  // as a plain IDispatch; on success every later call binds to its own
  // interfaces and every message names it.
  ObjectRef AttachOther(const OtherCad& other);
  // "Name" and "Version" of the application, by name, for the diagnostic
  // log; each nullopt where the host gives no text.
  std::optional<std::string> ApplicationText(const ObjectRef& application, std::string_view member);
  // Count of the application's Documents.
  std::optional<std::int32_t> DocumentCount(const ObjectRef& application);
  ObjectRef ActiveDocument(const ObjectRef& application);
  bool Activate(const ObjectRef& document);
  // Add on the document's SelectionSets.
  ObjectRef AddSelectionSet(const ObjectRef& document, TextView name);
  // Item of the document's SelectionSets by name (VT_BSTR).
  ObjectRef SelectionSetNamed(const ObjectRef& document, TextView name);
  // "SetFocus" on the application, resolved by name.
  bool SetFocus(const ObjectRef& application);
  // Utility of the document, fetched anew, then GetPoint with the base point
  // missing and the prompt as a string. The point as the host returns it.
  std::optional<Variant> GetPoint(const ObjectRef& document, TextView prompt);
  bool Clear(const ObjectRef& selectionSet);
  // The texts of the kinds asked for with the reach asked for, against the
  // outline: SelectByPolygon in the window-polygon mode (6, as VT_I2; wholly
  // inside) or the crossing-polygon mode (7), the outline as 12 doubles, the
  // filter {0} / {"TEXT"} or {"TEXT,MTEXT"}, all arrays based at 0. The
  // default selection ({}) is the single-line texts wholly inside.
  bool SelectCellTexts(const ObjectRef& selectionSet, const CellWindow& window, const CellTextSelection& selection);
  // The texts of the kinds asked for in the whole drawing, whatever the view
  // shows: Select in the all mode (5, as VT_I2), both points missing, the
  // filter {0, 67} / {"TEXT" or "TEXT,MTEXT", VT_I2 0 (model space)}, and
  // with an insertion area also {-4, 10, -4, 10} / {">=,>=,*", (left,
  // bottom, 0), "<=,<=,*", (right, top, 0)}: the texts whose insertion point
  // lies in the area, its edges included. All arrays based at 0. The reach
  // (crossing) does not apply. In paper space the space entry is VT_I2 1
  // and the layout's name follows it (group 410, VT_BSTR): the all mode
  // reaches every layout.
  bool SelectAllTexts(const ObjectRef& selectionSet, const CellTextSelection& kinds,
                      const std::optional<HostArea>& insertionArea, const WorkSpace& space = {});
  // The entities of one type in the space worked in, whatever the view
  // shows: Select as SelectAllTexts selects, the type in place of the texts'
  // kinds and no insertion area.
  bool SelectAllOfType(const ObjectRef& selectionSet, TextView type, const WorkSpace& space = {});
  // "Coordinates" of a polyline, by name: its vertices, a flat array of
  // doubles (x, y pairs of a lightweight polyline, x, y, z triples of an
  // old-style one). nullopt when the call failed or gave no such array.
  std::optional<std::vector<double>> Coordinates(const ObjectRef& polyline);
  // "Closed" of a polyline, by name.
  std::optional<bool> Closed(const ObjectRef& polyline);
  std::optional<std::int32_t> Count(const ObjectRef& selectionSet);
  ObjectRef Item(const ObjectRef& selectionSet, std::int16_t index);
  // Every member of the set, in set order, in a few calls: _NewEnum by its
  // DISPID, then Next(batch) until fewer than `batch` come back. nullopt when
  // any call fails, a member is not an object, or `batch` is 0: the caller
  // then reads the set by Count and Item.
  std::optional<std::vector<ObjectRef>> Members(const ObjectRef& selectionSet, std::uint32_t batch = 256);
  // "textString" of a text, resolved by name.
  // objectClass: the text's class ("ObjectName"), where it was read: texts
  // of several classes reached the same way are told apart by it.
  std::optional<Variant> TextString(const ObjectRef& text, std::string_view objectClass = {});
  bool SetTextString(const ObjectRef& text, Variant value, std::string_view objectClass = {});
  // "ObjectName" of an entity, resolved by name ("AcDbText", "AcDbMText", ...),
  // as UTF-8: the form a by-name member's object class takes.
  std::optional<std::string> ObjectName(const ObjectRef& entity);
  // "GetBoundingBox" of an entity, resolved by name, its two corners given
  // back through out parameters; nullopt when the call fails or a corner is
  // not a point.
  std::optional<HostBox> BoundingBox(const ObjectRef& entity);
  // "Height" of a text, resolved by name, put.
  bool SetHeight(const ObjectRef& text, double height);
  // ModelSpace of the document.
  ObjectRef ModelSpace(const ObjectRef& document);
  // PaperSpace of the document: the block of the layout in front.
  ObjectRef PaperSpace(const ObjectRef& document);
  // The block of the space: ModelSpace or PaperSpace.
  ObjectRef SpaceBlock(const ObjectRef& document, CadSpace space);
  // AddText on a model space, or on a paper space.
  ObjectRef AddTextIn(const ObjectRef& block, TextView string, const HostPoint& insertion, double height,
                      CadSpace space = CadSpace::Model);
  // AddMText(insertion, width, contents) on a model space or a paper space:
  // a multi-line text hanging from the insertion point.
  ObjectRef AddMTextIn(const ObjectRef& block, const HostPoint& insertion, double width, TextView contents,
                       CadSpace space = CadSpace::Model);
  // ActiveSpace of the document: kAcModelSpace or kAcPaperSpace (VT_I4, or
  // VT_I2 widened); nullopt when the call fails or gives no number.
  std::optional<std::int32_t> ActiveSpace(const ObjectRef& document);
  // MSpace of the document: true when the user works in a floating viewport
  // of the layout in front; nullopt when the call fails or gives no boolean.
  std::optional<bool> MSpace(const ObjectRef& document);
  // ActiveLayout of the document, then its Name; nullopt when either fails.
  std::optional<automation::Text> ActiveLayoutName(const ObjectRef& document);
  // GetVariable of the document: a system variable's value.
  std::optional<Variant> GetVariable(const ObjectRef& document, TextView name);
  bool Delete(const ObjectRef& selectionSet);
  // StartUndoMark / EndUndoMark on the document: every change to the drawing
  // made between the two is undone by one undo step of the user's.
  bool StartUndoMark(const ObjectRef& document);
  bool EndUndoMark(const ObjectRef& document);
  // ActiveViewport of the document, fetched anew, then its "Center",
  // "Height" and "Width", resolved by name; nullopt when any of them fails or
  // gives no usable view (a height or width that is not above 0).
  std::optional<CadView> ActiveView(const ObjectRef& document);
  // The current view of the space in front, from the system variables:
  // VIEWCTR (its center), VIEWSIZE (its height) and SCREENSIZE (the drawing
  // area in pixels, whose shape gives the width); nullopt as ActiveView.
  std::optional<CadView> SpaceView(const ObjectRef& document);
  // ZoomCenter on the application: the active drawing then shows `height`
  // drawing units around the center (a 3-double point, z 0).
  bool ZoomCenter(const ObjectRef& application, double centerX, double centerY, double height);

 private:
  // The one selection of the all mode behind SelectAllTexts and SelectAllOfType.
  bool SelectAll(const ObjectRef& selectionSet, TextView types, const std::optional<HostArea>& insertionArea,
                 const WorkSpace& space);

  automation::Runtime& runtime_;
  const CadGeneration* generation_;
  HostCalls calls_;
};

}  // namespace zarnel::hosts
