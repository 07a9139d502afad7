#include "hosts/transfer_frame.h"

#include "app/parameters.h"
#include "grid/capture.h"
#include "grid/walk.h"
#include "hosts/cad_host.h"
#include "hosts/sheet_host.h"
#include "transfer/copy_cell_to_drawing.h"
#include "transfer/copy_cell_to_sheet.h"

namespace zarnel::hosts {

namespace {

enum class Direction { DrawingToSheet, SheetToDrawing };

// The walk's link to the window's progress: each row is reported, and the
// walk stops after the cell during which the user asked it to.
class ProgressObserver final : public grid::WalkObserver {
 public:
  explicit ProgressObserver(app::TransferProgress& progress) : progress_(progress) {}
  void RowBegins(std::int32_t rowNumber) override { progress_.Row(rowNumber); }
  bool StopAfterCell() override { return progress_.Cancelled(); }

 private:
  app::TransferProgress& progress_;
};

// One transfer. Each step is one unit: a host call that fails abandons the
// rest of its step and sets the failure record, and the next step runs. Only
// the checks after the CAD preparation and the spreadsheet attach read it.
class Transfer {
 public:
  Transfer(const TransferContext& context, Direction direction)
      : context_(context),
        direction_(direction),
        connection_(context.window.Connection()),
        cad_(context.runtime, context.profile.CadGeneration),
        sheet_(context.runtime) {}

  void Run() {
    const std::int16_t selectionMode = grid::kWindowPolygonMode;
    context_.window.Hide();
    const app::TransferParameters parameters{
        app::ConvertParameter(context_.conversions, context_.window.Text1()),
        app::ConvertParameter(context_.conversions, context_.window.Text3()),
    };

    if (!AttachCad()) {
      context_.window.Message(direction_ == Direction::DrawingToSheet ? context_.profile.NoCadMessage
                                                                      : kSheetToDrawingNoCadMessage);
      context_.window.EndProgram();
      return;
    }
    failed_ = false;
    if (Connect()) Work(parameters, selectionMode);
    Teardown();
  }

 private:
  // Attach by ProgID; DrawingToSheet tries up to five times in a row.
  bool AttachCad() {
    if (direction_ == Direction::SheetToDrawing) return Store(connection_.CadApplication, cad_.Attach(kCadProgId));
    if (Store(connection_.CadApplication, cad_.Attach(context_.profile.FirstCadProgId))) return true;
    for (int attempt = 1; attempt < kDrawingToSheetAttachAttempts; ++attempt) {
      if (Store(connection_.CadApplication, cad_.Attach(kCad2004ProgId))) return true;
    }
    return false;
  }

  // The connection steps after the CAD attach; false when a check sent the
  // transfer to its teardown (after its message).
  bool Connect() {
    const auto documents = cad_.DocumentCount(connection_.CadApplication);
    if (!documents) failed_ = true;
    if (documents && *documents <= 0) return Stop(kNoDocumentMessage);
    Fetch(connection_.CadDocument, cad_.ActiveDocument(connection_.CadApplication));

    if (!cad_.Activate(connection_.CadDocument)) failed_ = true;
    Fetch(workingSelectionSet_, cad_.AddSelectionSet(connection_.CadDocument, kWorkingSelectionSetName));

    if (failed_) {
      failed_ = false;
      if (direction_ == Direction::DrawingToSheet) return Stop(context_.profile.CadFailedMessage);
      // Fall back on the document's first selection set, whatever its name.
      Fetch(workingSelectionSet_, cad_.FirstSelectionSet(connection_.CadDocument));
      if (failed_) {
        failed_ = false;
        return Stop(kSheetToDrawingCadFailedMessage);
      }
    }

    Fetch(connection_.SheetApplication, sheet_.Attach(kSheetProgId));
    if (failed_) {
      failed_ = false;
      return Stop(direction_ == Direction::DrawingToSheet ? kDrawingToSheetNoSheetMessage
                                                          : kSheetToDrawingNoSheetMessage);
    }

    const auto workbooks = sheet_.WorkbookCount(connection_.SheetApplication);
    if (!workbooks) failed_ = true;
    if (workbooks && *workbooks <= 0) return Stop(kNoWorkbookMessage);
    Fetch(connection_.SheetWorkbook, sheet_.ActiveWorkbook(connection_.SheetApplication));

    if (!cad_.SetFocus(connection_.CadApplication)) failed_ = true;
    return true;
  }

  void Work(const app::TransferParameters& parameters, std::int16_t selectionMode) {
    grid::TableGrid grid;
    grid.ColumnEdges = grid::MakeColumnEdges(parameters.ColumnCount);
    if (grid::CaptureTableGrid(cad_, connection_.CadDocument, parameters.ColumnCount, grid, context_.window,
                               context_.conversions) == grid::CaptureOutcome::Teardown)
      return;
    app::TransferProgress& progress = context_.window.Progress();
    progress.Begin(direction_ == Direction::DrawingToSheet ? app::TransferDirection::DrawingToSheet
                                                           : app::TransferDirection::SheetToDrawing,
                   grid::CountWalkRows(grid, parameters.FirstSheetRow));
    progressUp_ = true;
    ProgressObserver observer(progress);
    auto walk = [&](grid::CellAction& action) {
      grid::WalkTableGrid(cad_, grid, parameters.ColumnCount, parameters.FirstSheetRow, workingSelectionSet_,
                          selectionMode, action, observer);
    };
    if (direction_ == Direction::DrawingToSheet) {
      transfer::CopyCellToSheet action(cad_, sheet_, connection_.SheetWorkbook, context_.window);
      walk(action);
    } else {
      transfer::CopyCellToDrawing action(cad_, sheet_, connection_.CadDocument, connection_.SheetWorkbook,
                                         context_.conversions);
      walk(action);
    }
  }

  void Teardown() {
    cad_.Delete(workingSelectionSet_);
    if (direction_ == Direction::DrawingToSheet) sheet_.SetFocus(sheet_.ActiveSheet(connection_.SheetWorkbook));
    if (progressUp_) context_.window.Progress().End();
    context_.window.Show();
  }

  // A fetched reference replaces the one held; a failed fetch keeps it and
  // sets the failure record.
  void Fetch(ObjectRef& field, ObjectRef fetched) {
    if (fetched) {
      field = std::move(fetched);
    } else {
      failed_ = true;
    }
  }
  static bool Store(ObjectRef& field, ObjectRef fetched) {
    if (!fetched) return false;
    field = std::move(fetched);
    return true;
  }
  bool Stop(std::u16string_view message) {
    context_.window.Message(message);
    return false;
  }

  const TransferContext& context_;
  const Direction direction_;
  HostConnection& connection_;
  CadHost cad_;
  SheetHost sheet_;
  ObjectRef workingSelectionSet_;
  bool failed_ = false;
  bool progressUp_ = false;
};

}  // namespace

void DrawingToSheet(const TransferContext& context) { Transfer(context, Direction::DrawingToSheet).Run(); }

void SheetToDrawing(const TransferContext& context) { Transfer(context, Direction::SheetToDrawing).Run(); }

}  // namespace zarnel::hosts
