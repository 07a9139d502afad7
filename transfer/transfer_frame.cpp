#include "transfer/transfer_frame.h"

#include <functional>

#include "grid/capture.h"
#include "grid/line_segments.h"
#include "grid/screen_pages.h"
#include "grid/table_texts.h"
#include "grid/walk.h"
#include "hosts/cad_host.h"
#include "hosts/host_connection.h"
#include "hosts/sheet_host.h"
#include "transfer/copy_cell_to_drawing.h"
#include "transfer/copy_cell_to_sheet.h"
#include "transfer/transfer_parameters.h"
#include "transfer/walk_progress.h"
#include "transfer/work_space.h"

namespace zarnel::transfer {

using automation::ObjectRef;
using hosts::BusyPolicy;
using hosts::CadHost;
using hosts::HostConnection;
using hosts::HostKind;
using hosts::SheetHost;

namespace {

// One transfer. Each step is one unit: a host call that fails abandons the
// rest of its step and sets the failure record, and the next step runs. Only
// the checks after the CAD preparation and the spreadsheet attach read it.
// A host that has gone, or that the user stopped waiting for, ends the
// transfer: the walk stops, and the teardown does what it still can.
class Transfer {
 public:
  Transfer(const TransferContext& context, Direction direction)
      : context_(context),
        direction_(direction),
        profile_(context.profile.For(direction)),
        log_(context.diagnostics && context.diagnostics->On() ? context.diagnostics : nullptr),
        cad_(context.runtime, context.profile.CadGeneration, Busy()),
        sheet_(context.runtime, Busy()) {}

  void Run() {
    options_ = context_.window.Options();
    Log(std::string("transfer start: ") + automation::ToUtf8(ButtonText(direction_)) + OptionsNote());
    context_.window.Hide();
    const TransferParameters parameters{
        ConvertParameter(context_.conversions, context_.window.ColumnCountText()),
        ConvertParameter(context_.conversions, context_.window.FirstRowText()),
    };
    // A field that gives no usable number is reported before any host is
    // contacted (a row of 0 or less would lose the table's top rows).
    // A table read from its lines has no use for the column count.
    const bool columnCountBad = !options_.lineTable && parameters.ColumnCount < 1;
    if (columnCountBad || parameters.FirstSheetRow < 1) {
      context_.window.Message(columnCountBad ? kColumnCountInvalidMessage : kFirstSheetRowInvalidMessage);
      context_.window.Show();
      LogEnd(columnCountBad ? "the column count is no number from 1 to 32767"
                            : "the first row is no number from 1 to 32767");
      return;
    }

    if (!AttachCad()) {
      context_.window.Message(profile_.NoCadMessage);
      LogEnd("no CAD application could be attached; the program ends");
      context_.window.EndProgram();
      return;
    }
    failed_ = false;
    if (Connect()) Work(parameters);
    Teardown();
  }

 private:
  BusyPolicy Busy() {
    return BusyPolicy{context_.waitClock,
                      [this](HostKind host) { return context_.window.AskRetry(BusyQuestion(host)); }, log_,
                      context_.callWatch, &refusals_};
  }

  // Attach by ProgID: the profile's first, then its retries, in a row.
  bool AttachCad() {
    for (int attempt = 0; attempt < profile_.CadAttachAttempts; ++attempt) {
      const std::u16string_view progId = attempt == 0 ? profile_.FirstCadProgId : profile_.RetryCadProgId;
      if (Store(connection_.CadApplication, cad_.Attach(progId))) return true;
    }
    return false;
  }

  // The connection steps after the CAD attach; false when a check sent the
  // transfer to its teardown (after its message), or a host has gone or was
  // stopped.
  bool Connect() {
    const auto documents = cad_.DocumentCount(connection_.CadApplication);
    if (!documents) failed_ = true;
    if (Halted()) return false;
    if (documents && *documents <= 0) return Stop(kNoDocumentMessage);
    // Without the active drawing there is nothing to work in: the previous
    // transfer's drawing is never written into.
    if (!Fetch(connection_.CadDocument, cad_.ActiveDocument(connection_.CadApplication)))
      return !Halted() && Stop(kNoDocumentMessage);

    if (!cad_.Activate(connection_.CadDocument)) failed_ = true;
    Fetch(workingSelectionSet_, WorkingSelectionSet());
    if (Halted()) return false;

    if (failed_) {
      failed_ = false;
      return Stop(profile_.CadFailedMessage);
    }

    Fetch(connection_.SheetApplication, sheet_.Attach(kSheetProgId));
    if (failed_) {
      failed_ = false;
      return Stop(profile_.NoSheetMessage);
    }

    const auto workbooks = sheet_.WorkbookCount(connection_.SheetApplication);
    if (!workbooks) failed_ = true;
    if (Halted()) return false;
    if (workbooks && *workbooks <= 0) return Stop(kNoWorkbookMessage);
    // Likewise the workbook: the previous transfer's is never used.
    if (!Fetch(connection_.SheetWorkbook, sheet_.ActiveWorkbook(connection_.SheetApplication)))
      return !Halted() && Stop(kNoWorkbookMessage);

    if (!cad_.SetFocus(connection_.CadApplication)) failed_ = true;
    return !Halted();
  }

  // "Table_Date", made anew; or, where Add fails because a transfer that was
  // interrupted left a set of that name, that set, taken over by name and
  // emptied. Null when neither works.
  ObjectRef WorkingSelectionSet() {
    if (ObjectRef added = cad_.AddSelectionSet(connection_.CadDocument, kWorkingSelectionSetName)) return added;
    if (Halted()) return nullptr;
    ObjectRef leftover = cad_.SelectionSetNamed(connection_.CadDocument, kWorkingSelectionSetName);
    if (!leftover || !cad_.Clear(leftover)) return nullptr;
    return leftover;
  }

  // The walk over the captured table, whichever way it was read, with what
  // the actions and the progress need of it.
  struct Walk {
    std::function<void(grid::CellAction&, grid::WalkObserver&)> run;
    std::int32_t rows = 1;          // the rows the walk visits
    std::int16_t columns = 1;       // the sheet columns it reaches
    bool fast = false;              // the fast pass's walk: the sheet is read ahead
  };

  void Work(const TransferParameters& parameters) {
    const hosts::CellTextSelection selection{options_.multiLineTexts, options_.textsOverLines};
    if (options_.lineTable) {
      WorkOnLines(parameters, selection);
      return;
    }
    grid::TableGrid grid;
    grid.ColumnEdges = grid::MakeColumnEdges(parameters.ColumnCount);
    const grid::Capture capture = grid::CaptureTableGrid(cad_, connection_.CadDocument, parameters.ColumnCount, grid);
    // The working box shows the top of the table as the first pick gave it.
    context_.window.SetWorkingText(context_.conversions.SingleToText(capture.firstPickY));
    if (capture.outcome == grid::CaptureOutcome::Teardown) {
      ending_ = "the picks ended it before the walk";
      return;
    }
    if (Halted() || !DecideSpace()) return;
    Walk walk{nullptr, grid::CountWalkRows(grid, parameters.FirstSheetRow), parameters.ColumnCount, false};
    // The fast pass takes the table's texts at once; where that fails, the
    // walk selects cell by cell. On a layout whose name is not known the one
    // selection cannot be held to it (the all mode reaches every layout):
    // cell by cell, as the window selections see the layout in front.
    std::optional<grid::TableTexts> table;
    if (options_.fastTransfer && LayoutUnnamed()) {
      Log("fast pass: the layout's name is not known; cell by cell");
    } else if (options_.fastTransfer) {
      table = grid::TableTexts::Gather(cad_, workingSelectionSet_, grid, parameters.ColumnCount, selection, workSpace_);
      if (Halted()) return;
      LogFastPass(table);
    }
    if (table) {
      walk.fast = true;
      walk.run = [&](grid::CellAction& action, grid::WalkObserver& observer) {
        grid::WalkTableTexts(*table, grid, parameters.ColumnCount, parameters.FirstSheetRow, action, observer);
      };
    } else {
      walk.run = [&](grid::CellAction& action, grid::WalkObserver& observer) {
        grid::WalkTableGrid(cad_, grid, parameters.ColumnCount, parameters.FirstSheetRow, workingSelectionSet_, action,
                            observer, Screen(), selection);
      };
    }
    RunWalk(walk, parameters);
  }

  // The table read from its lines: two corners, then the lines inside them.
  void WorkOnLines(const TransferParameters& parameters, const hosts::CellTextSelection& selection) {
    const grid::CornerCapture capture = grid::CaptureTableCorners(cad_, connection_.CadDocument);
    context_.window.SetWorkingText(context_.conversions.SingleToText(capture.firstPickY));
    if (capture.outcome == grid::CaptureOutcome::Teardown) {
      ending_ = "the picks ended it before the walk";
      return;
    }
    if (Halted() || !DecideSpace()) return;
    // On a layout whose name is not known the selections of the lines cannot
    // be held to it: they would reach every layout's.
    std::optional<std::vector<grid::LineSegment>> segments;
    if (LayoutUnnamed()) Log("table lines: the layout's name is not known; its lines cannot be read");
    else segments = grid::GatherLineSegments(cad_, workingSelectionSet_, workSpace_);
    if (Halted()) return;
    std::optional<grid::LineTable> lines;
    if (segments) lines = grid::FindLineTable(*segments, capture.x1, capture.y1, capture.x2, capture.y2);
    if (!lines) {
      Log(segments ? "table lines: " + std::to_string(segments->size()) + " pieces read, no table in the box"
                   : std::string("table lines: the drawing's lines could not be read"));
      Stop(kNoTableLinesMessage);
      return;
    }
    Log("table lines: " + std::to_string(lines->FineRows()) + " rows, " + std::to_string(lines->FineColumns()) +
        " columns, " + std::to_string(lines->cells.size()) + " cells");
    Walk walk{nullptr, grid::CountLineWalkRows(*lines, parameters.FirstSheetRow),
              static_cast<std::int16_t>(std::min<std::int32_t>(lines->FineColumns(), 32767)), false};
    std::optional<grid::TableTexts> table;
    if (options_.fastTransfer) {
      table = grid::TableTexts::Gather(cad_, workingSelectionSet_, grid::LineTableArea(*lines), selection, workSpace_);
      if (Halted()) return;
      LogFastPass(table);
    }
    if (table) {
      walk.fast = true;
      walk.run = [&](grid::CellAction& action, grid::WalkObserver& observer) {
        grid::WalkLineTableTexts(*table, *lines, parameters.FirstSheetRow, action, observer);
      };
    } else {
      walk.run = [&](grid::CellAction& action, grid::WalkObserver& observer) {
        grid::WalkLineTable(cad_, *lines, parameters.FirstSheetRow, workingSelectionSet_, action, observer, Screen(),
                            selection);
      };
    }
    RunWalk(walk, parameters);
  }

  // Where the user works, now that the points are picked in it: the new
  // texts, the one selections and the view follow it. False when a host has
  // halted meanwhile.
  bool DecideSpace() {
    const SpaceDecision space = DecideWorkSpace(cad_, connection_.CadDocument);
    Log(space.note);
    workSpace_ = space.workSpace;
    return !Halted();
  }

  bool LayoutUnnamed() const { return workSpace_.space == hosts::CadSpace::Paper && workSpace_.layout.empty(); }

  void LogFastPass(const std::optional<grid::TableTexts>& table) {
    Log(table ? "fast pass: " + std::to_string(table->Size()) + " texts taken at once"
              : std::string("fast pass: the table's texts could not be taken at once; cell by cell"));
  }

  // What keeps the rows on screen in the cell-by-cell pass, from the view
  // the user has when the walk begins; the teardown gives that view back.
  grid::ScreenPages& Screen() {
    if (!screen_) {
      screen_.emplace(cad_, connection_.CadApplication, connection_.CadDocument, workSpace_.space);
      screen_->Begin();
    }
    return *screen_;
  }

  // The direction's action over the walk, with the progress window up.
  void RunWalk(const Walk& walk, const TransferParameters& parameters) {
    TransferProgress& progress = context_.window.Progress();
    progress.Begin(direction_, walk.rows);
    progressUp_ = true;
    WalkProgress observer(progress, [this] { return Halted(); }, refusals_);
    if (direction_ == Direction::DrawingToSheet) {
      CopyCellToSheet action(cad_, sheet_, connection_.SheetWorkbook, context_.window, options_.multiLineTexts);
      walk.run(action, observer);
      lastSheetRow_ = action.LastRowWritten();
    } else {
      CopyCellToDrawing action(cad_, sheet_, connection_.CadDocument, connection_.SheetWorkbook,
                               context_.conversions, options_.multiLineTexts);
      action.AddInto(workSpace_.space);
      if (walk.fast)
        action.ReadAhead({parameters.FirstSheetRow,
                          static_cast<std::int16_t>(std::min<std::int32_t>(parameters.FirstSheetRow + walk.rows - 1, 32767)),
                          walk.columns});
      StartUndoGroup();
      walk.run(action, observer);
      lastSheetRow_ = action.LastRowRead();
    }
    cellsVisited_ = observer.CellsVisited();
    refusedCells_ = observer.RefusedCells();
    firstRefused_ = observer.FirstRefused();
    ending_ = observer.CancelledByUser() ? "cancelled by the user" : "complete";
  }

  void Teardown() {
    // A host found gone by the teardown itself ends nothing more: the
    // transfer's work was done, or its own message already shown.
    const bool gone = cad_.Gone() || sheet_.Gone();
    const bool unanswered = cad_.Unanswered() || sheet_.Unanswered();
    const bool unrecognisable = cad_.Unrecognisable() || sheet_.Unrecognisable();
    const std::string ending = Ending();
    // After the user stopped, each call is made once, without waiting.
    if (Halted()) {
      cad_.StopWaiting();
      sheet_.StopWaiting();
    }
    // The user's view back, inside the walk's undo group; a CAD host that
    // has gone gets no call.
    if (screen_) screen_->Restore();
    // Closes the walk's undo group.
    if (undoGroupStarted_) cad_.EndUndoMark(connection_.CadDocument);
    cad_.Delete(workingSelectionSet_);
    if (direction_ == Direction::DrawingToSheet) sheet_.SetFocus(sheet_.ActiveSheet(connection_.SheetWorkbook));
    if (gone) {
      context_.window.Message(
          HostGoneMessage(cad_.Gone() ? HostKind::Cad : HostKind::Sheet, direction_, lastSheetRow_));
    } else if (unanswered) {
      context_.window.Message(HostUnansweredMessage(cad_.Unanswered() ? HostKind::Cad : HostKind::Sheet, direction_,
                                                    lastSheetRow_));
    } else if (unrecognisable) {
      context_.window.Message(HostUnrecognisedMessage(cad_.Unrecognisable() ? HostKind::Cad : HostKind::Sheet,
                                                      direction_, lastSheetRow_));
    } else if (firstRefused_) {
      // Cells skipped because a host refused them are said, not passed over.
      context_.window.Message(RefusedCellsMessage(refusedCells_, *firstRefused_));
    }
    if (progressUp_) context_.window.Progress().End();
    context_.window.Show();
    LogEnd(ending);
  }

  // How the transfer ended, for the diagnostic log: a host that went or was
  // stopped ends it whatever the step.
  std::string Ending() const {
    for (const HostKind host : {HostKind::Cad, HostKind::Sheet}) {
      const bool gone = host == HostKind::Cad ? cad_.Gone() : sheet_.Gone();
      const bool stopped = host == HostKind::Cad ? cad_.Stopped() : sheet_.Stopped();
      const bool unanswered = host == HostKind::Cad ? cad_.Unanswered() : sheet_.Unanswered();
      if (gone) return std::string(hosts::HostName(host)) + " has gone";
      if (unanswered) return std::string(hosts::HostName(host)) + " did not answer and the user stopped waiting";
      if (stopped) return std::string(hosts::HostName(host)) + " stayed busy and the user stopped";
      const bool unrecognisable = host == HostKind::Cad ? cad_.Unrecognisable() : sheet_.Unrecognisable();
      if (unrecognisable) return std::string(hosts::HostName(host)) + " gave an answer nothing can follow";
    }
    return ending_.empty() ? std::string("ended before the walk") : ending_;
  }

  // The options that are on, for the diagnostic log.
  std::string OptionsNote() const {
    std::string note;
    if (options_.multiLineTexts) note += " mtext";
    if (options_.textsOverLines) note += " over-line";
    if (options_.fastTransfer) note += " fast";
    if (options_.lineTable) note += " lines";
    return note.empty() ? note : ", options:" + note;
  }

  void Log(const std::string& line) {
    if (log_) log_->Write(line);
  }
  void LogEnd(std::string_view ending) {
    std::string line = "transfer end: " + std::string(ending) + ", " + std::to_string(cellsVisited_) + " cells visited";
    if (refusedCells_ > 0) line += ", " + std::to_string(refusedCells_) + " refused";
    // What the program holds after it, so that a log shows a leak too.
    if (log_)
      if (const std::string held = log_->ProcessNote(); !held.empty()) line += "; " + held;
    Log(line);
  }

  // The drawing's changes of one walk form one undo step in the CAD
  // application. A mark that fails changes nothing else: the walk runs, and
  // the end mark is still sent.
  void StartUndoGroup() {
    cad_.StartUndoMark(connection_.CadDocument);
    undoGroupStarted_ = true;
  }

  bool Halted() const {
    return cad_.Halted() || sheet_.Halted();
  }

  // A fetched reference replaces the one held; a failed fetch keeps it and
  // sets the failure record. True when the fetch succeeded.
  bool Fetch(ObjectRef& field, ObjectRef fetched) {
    if (fetched) {
      field = std::move(fetched);
      return true;
    }
    failed_ = true;
    return false;
  }
  static bool Store(ObjectRef& field, ObjectRef fetched) {
    if (!fetched) return false;
    field = std::move(fetched);
    return true;
  }
  bool Stop(std::u16string_view message) {
    ending_ = "stopped with the message \"" + automation::ToUtf8(message) + "\"";
    context_.window.Message(message);
    return false;
  }

  const TransferContext& context_;
  const Direction direction_;
  // The options as the user had them when the transfer began.
  TransferOptions options_;
  // The edition's ProgIDs, attach attempts and messages for this direction.
  const DirectionProfile& profile_;
  // Where this transfer's diagnostic lines go; null: it is not logged.
  hosts::Diagnostics* log_;
  // The four host references of this transfer. A failed fetch keeps what
  // the slot held (nothing, or what an earlier step of this transfer
  // fetched); every check that follows a fetch stops the transfer rather
  // than act on an older object. They are released when the transfer ends,
  // so that no application the user has closed is kept running by us.
  HostConnection connection_;
  CadHost cad_;
  SheetHost sheet_;
  ObjectRef workingSelectionSet_;
  // What keeps the walk's rows on screen, once the walk has begun.
  std::optional<grid::ScreenPages> screen_;
  // Where the user works (model space until the picks say otherwise).
  hosts::WorkSpace workSpace_;
  bool failed_ = false;
  bool undoGroupStarted_ = false;
  std::optional<std::int16_t> lastSheetRow_;
  bool progressUp_ = false;
  // For the diagnostic log: how far the walk got, and how the transfer
  // ended where no host went or was stopped.
  std::int64_t cellsVisited_ = 0;
  std::string ending_;
  // The cells of the walk that a host refused, and the first of them.
  hosts::RefusalTally refusals_;
  std::int64_t refusedCells_ = 0;
  std::optional<RefusedCell> firstRefused_;
};

}  // namespace

void RunTransfer(const TransferContext& context, Direction direction) { Transfer(context, direction).Run(); }

}  // namespace zarnel::transfer
