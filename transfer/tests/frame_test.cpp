// The frame of both transfers: the CAD attach of each edition, the checks
// with their messages, the selection set's life and the teardown.
#include <gtest/gtest.h>

#include <functional>

#include "testing/support/transfer_world.h"
#include "transfer/transfer_frame.h"

namespace zarnel::testing {
namespace {

enum class Edition { Zarnel2004, Zarnel };
using transfer::Direction;

const transfer::EditionProfile& ProfileOf(Edition e) {
  return e == Edition::Zarnel2004 ? app::Zarnel2004Profile() : app::ZarnelProfile();
}

struct FrameCase {
  const char* name;
  Edition edition;
  Direction direction;
  CadGenerations offered;
  std::function<void(World&)> arrange;
  std::vector<std::string> messages;
  bool ended;
  std::vector<std::string> setsLeft;
  std::vector<std::string> attachProgIds;  // every GetActiveObject, in order
};

std::string Prog(const char* id) { return std::string("VT_BSTR:\"") + id + "\""; }
const std::string kCad = Prog("AutoCAD.Application");
const std::string kCad16 = Prog("AutoCAD.Application.16");
const std::string kExcel = Prog("excel.Application");

void NoCad(World& w) {
  w.runtime.Unregister(u"AutoCAD.Application");
  w.runtime.Unregister(u"AutoCAD.Application.16");
}
void OnlyCadWithoutVersion(World& w) { w.runtime.Unregister(u"AutoCAD.Application.16"); }
void OnlyCad16(World& w) { w.runtime.Unregister(u"AutoCAD.Application"); }
void NoDocument(World& w) { w.cad->CloseDocument(kDrawing); }
void NoSheetApp(World& w) { w.runtime.Unregister(u"excel.Application"); }
void NoWorkbook(World& w) { w.sheet->CloseWorkbook(kBook); }
void Nothing(World&) {}
// Selection sets that stand in the drawing before the transfer, in this order.
void AddSets(World& w, std::initializer_list<const char16_t*> names) {
  for (const auto* name : names) w.cad->AddSelectionSet(kDrawing, name);
}
void OtherThenTableDate(World& w) { AddSets(w, {u"Other", u"Table_Date"}); }
void TableDateOnly(World& w) { AddSets(w, {u"Table_Date"}); }
void OtherSetFirst(World& w) { AddSets(w, {u"Other"}); }
void AddAlwaysFails(World& w) { w.session->FailEvery(Match("Add", "AcadSelectionSets")); }
void ActivateFails(World& w) { w.session->FailEvery(Match("Activate")); }
void ActivateFailsWithOtherSet(World& w) {
  OtherSetFirst(w);
  ActivateFails(w);
}
void DocumentCountFails(World& w) { w.session->FailEvery(Match("Count", "AcadDocuments")); }
void WorkbookCountFails(World& w) { w.session->FailEvery(Match("Count", "Workbooks")); }

const std::vector<std::string> kFiveD2S2004 = {kCad16, kCad16, kCad16, kCad16, kCad16};
const std::vector<std::string> kFiveD2SZarnel = {kCad, kCad16, kCad16, kCad16, kCad16};

class FrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameTest, MessagesSetsAndWindow) {
  const FrameCase& c = GetParam();
  World w(ProfileOf(c.edition), c.offered);
  c.arrange(w);
  w.Transfer(c.direction);
  EXPECT_EQ(w.Messages(), c.messages) << w.session->Transcript();
  for (const auto& m : w.window.Messages()) EXPECT_EQ(m.title, ProfileOf(c.edition).ApplicationName);
  EXPECT_EQ(w.window.Ended(), c.ended);
  // The window was hidden for the transfer and comes back unless the program ended.
  EXPECT_EQ(w.window.HideCount(), 1);
  EXPECT_EQ(w.window.ShowCount(), c.ended ? 0 : 1);
  EXPECT_EQ(w.window.Visible(), !c.ended);
  EXPECT_EQ(w.SetsLeft(), c.setsLeft);
  if (!c.attachProgIds.empty()) {
    EXPECT_EQ(w.AttachProgIds(), c.attachProgIds);
  }
  // Only DrawingToSheet asks the active sheet to take the focus, at its teardown.
  const bool reachedSheet = w.session->CountOf(Match("ActiveWorkbook")) > 0;
  EXPECT_EQ(w.sheet->FocusRequests().size(), reachedSheet && c.direction == Direction::DrawingToSheet ? 1u : 0u);
}

using D = Direction;
using E = Edition;
const auto kBoth = CadGenerations::Both;

INSTANTIATE_TEST_SUITE_P(
    Frame, FrameTest,
    ::testing::Values(
        // No CAD application: DrawingToSheet tries five times, SheetToDrawing once; the program ends.
        FrameCase{"NoCad2004D2S", E::Zarnel2004, D::DrawingToSheet, kBoth, NoCad, {"Can not open ACAD2004"}, true,
                  {}, kFiveD2S2004},
        FrameCase{"NoCadZarnelD2S", E::Zarnel, D::DrawingToSheet, kBoth, NoCad, {"Can not open ACAD2000"}, true, {},
                  kFiveD2SZarnel},
        FrameCase{"NoCad2004S2D", E::Zarnel2004, D::SheetToDrawing, kBoth, NoCad, {"Can not open ACAD2000"}, true,
                  {}, {kCad}},
        FrameCase{"NoCadZarnelS2D", E::Zarnel, D::SheetToDrawing, kBoth, NoCad, {"Can not open ACAD2000"}, true, {},
                  {kCad}},
        // The running application lacks the edition's generation.
        FrameCase{"Cad2000Only2004S2D", E::Zarnel2004, D::SheetToDrawing, CadGenerations::Only2000, Nothing,
                  {"Can not open ACAD2000"}, true, {}, {kCad}},
        FrameCase{"Cad2000Only2004D2S", E::Zarnel2004, D::DrawingToSheet, CadGenerations::Only2000, Nothing,
                  {"Can not open ACAD2004"}, true, {}, kFiveD2S2004},
        FrameCase{"Cad2004OnlyZarnelD2S", E::Zarnel, D::DrawingToSheet, CadGenerations::Only2004, Nothing,
                  {"Can not open ACAD2000"}, true, {}, kFiveD2SZarnel},
        // zarnel: the first attempt misses, the second finds the ".16" registration offering 2000.
        FrameCase{"ZarnelRetryFinds16", E::Zarnel, D::DrawingToSheet, CadGenerations::Only2000, OnlyCad16, {},
                  false, {}, {kCad, kCad16, kExcel}},
        // zarnel2004 DrawingToSheet never asks for the unversioned ProgID.
        FrameCase{"Zarnel2004NeedsVersioned", E::Zarnel2004, D::DrawingToSheet, kBoth, OnlyCadWithoutVersion,
                  {"Can not open ACAD2004"}, true, {}, kFiveD2S2004},
        // No open drawing: no set made, the spreadsheet never contacted.
        FrameCase{"NoDocumentD2S", E::Zarnel2004, D::DrawingToSheet, kBoth, NoDocument,
                  {"Can not find active document."}, false, {}, {kCad16}},
        FrameCase{"NoDocumentS2D", E::Zarnel, D::SheetToDrawing, kBoth, NoDocument,
                  {"Can not find active document."}, false, {}, {kCad}},
        // A "Table_Date" left by an interrupted transfer is taken over by name and deleted at the end;
        // a set of the user's is never used or deleted.
        FrameCase{"TableDateExists2004D2S", E::Zarnel2004, D::DrawingToSheet, kBoth, TableDateOnly, {}, false, {},
                  {kCad16, kExcel}},
        FrameCase{"TableDateExistsZarnelD2S", E::Zarnel, D::DrawingToSheet, kBoth, TableDateOnly, {}, false, {},
                  {kCad, kExcel}},
        FrameCase{"TableDateExistsS2D", E::Zarnel2004, D::SheetToDrawing, kBoth, OtherThenTableDate, {}, false,
                  {"Other"}, {kCad, kExcel}},
        FrameCase{"AddAndFallbackFailS2D2004", E::Zarnel2004, D::SheetToDrawing, kBoth, AddAlwaysFails,
                  {"Acad不能正常响应."}, false, {}, {kCad}},
        FrameCase{"AddFailsD2S2004", E::Zarnel2004, D::DrawingToSheet, kBoth, AddAlwaysFails,
                  {"Acad2004不能正常响应."}, false, {}, {kCad16}},
        // A failed Activate is reported in both directions; the user's set stays untouched.
        FrameCase{"ActivateFailsD2S", E::Zarnel2004, D::DrawingToSheet, kBoth, ActivateFails,
                  {"Acad2004不能正常响应."}, false, {}, {kCad16}},
        FrameCase{"ActivateFailsS2D", E::Zarnel2004, D::SheetToDrawing, kBoth, ActivateFailsWithOtherSet,
                  {"Acad不能正常响应."}, false, {"Other"}, {kCad}},
        // A drawing count that cannot be read is a failed preparation step.
        FrameCase{"DocumentCountFailsD2S", E::Zarnel, D::DrawingToSheet, kBoth, DocumentCountFails,
                  {"Acad不能正常响应."}, false, {}, {kCad}},
        // No spreadsheet application, no workbook: the set is deleted all the same.
        FrameCase{"NoSheetAppD2S", E::Zarnel2004, D::DrawingToSheet, kBoth, NoSheetApp, {"Please open the Excel."},
                  false, {}, {kCad16, kExcel}},
        FrameCase{"NoSheetAppS2D", E::Zarnel2004, D::SheetToDrawing, kBoth, NoSheetApp,
                  {"Please open the Excel document."}, false, {}, {kCad, kExcel}},
        FrameCase{"NoWorkbookD2S", E::Zarnel, D::DrawingToSheet, kBoth, NoWorkbook,
                  {"Please open the excel document."}, false, {}, {}},
        FrameCase{"NoWorkbookS2D", E::Zarnel2004, D::SheetToDrawing, kBoth, NoWorkbook,
                  {"Please open the excel document."}, false, {}, {}},
        // A workbook count that cannot be read counts as passed.
        FrameCase{"WorkbookCountFails", E::Zarnel2004, D::DrawingToSheet, kBoth, WorkbookCountFails, {}, false, {},
                  {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(FrameSequence, ConnectionStepsInOrderBeforeTheFirstPrompt) {
  World w;
  w.DrawingToSheet();
  std::vector<std::string> calls;
  for (const auto& c : w.session->Log()) calls.push_back(c.object + "." + c.member);
  const std::vector<std::string> expected = {
      "Runtime.GetActiveObject", "AcadApplication.QueryInterface", "AcadApplication.Documents",
      "AcadDocuments.Count", "AcadApplication.ActiveDocument", "AcadDocument.Activate",
      "AcadDocument.SelectionSets", "AcadSelectionSets.Add", "Runtime.GetActiveObject",
      "Application.QueryInterface", "Application.Workbooks", "Workbooks.Count", "Application.ActiveWorkbook",
      "AcadApplication.SetFocus", "AcadDocument.Utility", "AcadUtility.GetPoint", "AcadDocument.Utility",
      "AcadUtility.GetPoint", "AcadSelectionSet.Delete", "Workbook.ActiveSheet", "Worksheet.SetFocus"};
  EXPECT_EQ(calls, expected) << w.session->Transcript();
  // The two prompts yielded no point (no picks), so the first row had no height.
  EXPECT_TRUE(w.WindowBack());
  EXPECT_TRUE(w.SetsLeft().empty());
}

struct FieldCase {
  const char* name;
  std::u16string text1;
  std::u16string text3;
  std::u16string_view message;
};

class FrameFieldTest : public ::testing::TestWithParam<FieldCase> {};

// A field that gives no usable number is named in a message before any host
// is contacted; the texts stay as typed.
TEST_P(FrameFieldTest, AnUnusableFieldIsNamedBeforeAnyHostIsContacted) {
  const FieldCase& c = GetParam();
  for (const Direction direction : transfer::kDirections) {
    World w;
    w.window.TypeColumnCount(c.text1);
    w.window.TypeFirstRow(c.text3);
    w.cad->AddPicks(Table{}.Picks());
    w.Transfer(direction);
    EXPECT_EQ(w.Messages(), std::vector<std::string>{U8(c.message)});
    EXPECT_TRUE(w.session->Log().empty()) << w.session->Transcript();
    EXPECT_TRUE(w.WindowBack());
    EXPECT_EQ(w.window.ColumnCountText(), c.text1);
    EXPECT_EQ(w.window.FirstRowText(), c.text3);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FrameFieldTest,
    ::testing::Values(FieldCase{"ColumnsLetters", u"abc", u"2", transfer::kColumnCountInvalidMessage},
                      FieldCase{"ColumnsEmpty", u"", u"2", transfer::kColumnCountInvalidMessage},
                      FieldCase{"ColumnsZero", u"0", u"2", transfer::kColumnCountInvalidMessage},
                      FieldCase{"ColumnsNegative", u"-1", u"2", transfer::kColumnCountInvalidMessage},
                      FieldCase{"ColumnsTooLarge", u"32768", u"2", transfer::kColumnCountInvalidMessage},
                      FieldCase{"RowZero", u"6", u"0", transfer::kFirstSheetRowInvalidMessage},
                      FieldCase{"RowNotANumber", u"6", u"x", transfer::kFirstSheetRowInvalidMessage},
                      FieldCase{"BothBadNamesTheColumns", u"", u"", transfer::kColumnCountInvalidMessage}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(FrameConnection, SecondTransferFetchesAgainAndReportsAClosedSpreadsheet) {
  World w;
  w.DrawingToSheet();
  ASSERT_TRUE(w.Messages().empty());
  const auto firstAttaches = w.AttachProgIds().size();
  // The user closes the spreadsheet application between the two transfers.
  w.sheet->Close();
  w.DrawingToSheet();
  EXPECT_EQ(w.Messages(), std::vector<std::string>{"Please open the Excel."});
  EXPECT_EQ(w.AttachProgIds().size(), 2 * firstAttaches);
  EXPECT_TRUE(w.window.Visible());
  EXPECT_EQ(w.window.ShowCount(), 2);
  EXPECT_TRUE(w.SetsLeft().empty());
}

// A transfer's host references are its own: whichever way it ends, nothing
// of either application is held once the window is back, so that an
// application the user closes afterwards can end.
TEST(FrameConnection, EveryTransferReleasesTheHostObjectsItFetched) {
  enum class Ending { Complete, Cancelled, NoWorkbook, CadGone, EndedProgram };
  for (const Direction direction : transfer::kDirections) {
    for (const Ending ending :
         {Ending::Complete, Ending::Cancelled, Ending::NoWorkbook, Ending::CadGone, Ending::EndedProgram}) {
      SCOPED_TRACE(::testing::Message() << std::string(U8(transfer::ButtonText(direction))) << " ending "
                                        << static_cast<int>(ending));
      World w;
      Table table;
      table.Put(*w.cad, 0, 0, u"a");
      w.sheet->SetCell(kBook, kSheet1, CellAddress{2, 1}, Variant(u"b"));
      w.cad->AddPicks(table.Picks());
      switch (ending) {
        case Ending::Complete:
          break;
        case Ending::Cancelled:
          w.window.ProgressRecord().CancelAt(2);
          break;
        case Ending::NoWorkbook:
          w.session->FailEvery(Match("ActiveWorkbook"));
          break;
        case Ending::CadGone:
          w.session->FailNth(Match("Clear"), 3, automation::Failure::Gone);
          break;
        case Ending::EndedProgram:
          w.session->FailEvery(AttachMatch());
          break;
      }
      w.Transfer(direction);
      EXPECT_EQ(w.window.Ended(), ending == Ending::EndedProgram);
      EXPECT_EQ(w.session->LiveObjects(), 0u) << w.session->Transcript();
    }
  }
}

// A transfer whose own fetch of the workbook or the drawing failed ends with
// the check's message: it never works in what an earlier transfer had.
TEST(FrameConnection, FailedFetchEndsTheTransferInsteadOfUsingThePreviousObject) {
  struct FetchCase {
    const char* member;
    const char* message;
  };
  for (const FetchCase c : {FetchCase{"ActiveWorkbook", "Please open the excel document."},
                            FetchCase{"ActiveDocument", "Can not find active document."}}) {
    for (const Direction direction : transfer::kDirections) {
      World w;
      Table table;
      table.Put(*w.cad, 0, 0, u"a");
      w.sheet->SetCell(kBook, kSheet1, CellAddress{2, 1}, Variant(u"b"));
      w.cad->AddPicks(table.Picks());
      w.DrawingToSheet();
      ASSERT_TRUE(w.Messages().empty());
      w.session->FailEvery(Match(c.member));
      w.session->ClearLog();
      w.cad->AddPicks(table.Picks());
      w.Transfer(direction);
      EXPECT_EQ(w.Messages(), std::vector<std::string>{c.message}) << c.member;
      EXPECT_EQ(w.session->CountOf(Match("GetPoint")), 0u) << w.session->Transcript();
      EXPECT_EQ(w.session->CountOf(Match("Cells")), 0u);
      EXPECT_TRUE(w.SetsLeft().empty());
      EXPECT_EQ(w.window.ShowCount(), 2);
    }
  }
}

}  // namespace
}  // namespace zarnel::testing
