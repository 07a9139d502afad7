// The spreadsheet's operations for a worksheet area: the A1 addresses they
// name it by, and Range with its Value against the stand-in spreadsheet.
#include "hosts/sheet_host.h"

#include <gtest/gtest.h>

#include "testing/support/standin_hosts.h"

namespace zarnel::testing {
namespace {

using automation::Matrix;

TEST(SheetAddressA1, NamesCellsAndAreasByColumnLettersAndRowNumbers) {
  struct CellCase {
    std::int32_t row;
    std::int32_t column;
    const char16_t* address;
  };
  // Column letters count in 26s with no zero digit: 26 is Z, 27 is AA, 702 (26 * 26 + 26) is ZZ
  // and 703 rolls over to AAA. XFD1048576 and IV65536 are the last cells of an .xlsx and an .xls
  // sheet.
  const CellCase cells[] = {
      {1, 1, u"A1"},       {9, 26, u"Z9"},      {10, 27, u"AA10"},    {1, 52, u"AZ1"},
      {1, 53, u"BA1"},     {1, 702, u"ZZ1"},    {1, 703, u"AAA1"},    {1048576, 16384, u"XFD1048576"},
      {65536, 256, u"IV65536"},  {100, 2, u"B100"},
  };
  for (const auto& c : cells) EXPECT_EQ(hosts::CellAddressA1(c.row, c.column), c.address) << U8(c.address);

  struct AreaCase {
    std::int32_t rowFirst, columnFirst, rowLast, columnLast;
    const char16_t* address;
  };
  // Corners go in row before column: 5, 28, 9, 28 gives AB5:AB9, as 28 is 26 + 2. Equal corners
  // shrink to a single cell address with no colon.
  const AreaCase areas[] = {
      {3, 2, 3, 6, u"B3:F3"},
      {3, 2, 7, 6, u"B3:F7"},
      {3, 2, 3, 2, u"B3"},
      {1, 1, 1048576, 16384, u"A1:XFD1048576"},
      {5, 28, 9, 28, u"AB5:AB9"},
  };
  for (const auto& a : areas)
    EXPECT_EQ(hosts::AreaAddressA1(a.rowFirst, a.columnFirst, a.rowLast, a.columnLast), a.address) << U8(a.address);

  // What the helpers write, the stand-in reads back as the same cells.
  for (const auto& c : cells) {
    const auto area = standin::ParseAreaAddress(hosts::CellAddressA1(c.row, c.column));
    ASSERT_TRUE(area) << U8(c.address);
    EXPECT_EQ(area->first, (CellAddress{c.row, c.column})) << U8(c.address);
  }
}

class SheetHostArea : public ::testing::Test {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so the tests use the sheet without
  // checking it again.
  void SetUp() override {
    const ObjectRef app = host.Attach(u"Excel.Application");
    ASSERT_TRUE(app);
    sheet = host.ActiveSheet(host.ActiveWorkbook(app));
    ASSERT_TRUE(sheet);
  }
  using ObjectRef = automation::ObjectRef;

  StandinHosts hosts;
  // Must stay below the member hosts, whose runtime it is built from: members are initialised in
  // declaration order.
  hosts::SheetHost host{hosts.runtime};
  ObjectRef sheet;
};

TEST_F(SheetHostArea, ReadsAndWritesAnAreaInOneValueCallEach) {
  hosts.sheet->SetCell(kBook, kSheet1, {2, 2}, Variant(u"左"));
  hosts.sheet->SetCell(kBook, kSheet1, {3, 4}, Variant(7.0));
  const ObjectRef area = host.Range(sheet, hosts::AreaAddressA1(2, 2, 3, 4));
  ASSERT_TRUE(area);
  // Elements run row by row: D3 lies at (3 - 2) * 3 + (4 - 2) = 5, the last of six, and unset
  // cells come back as empty Variants.
  EXPECT_EQ(host.GetValue(area),
            Variant(Matrix{1, 1, 2, 3, {Variant(u"左"), Variant(), Variant(), Variant(), Variant(), Variant(7.0)}}));

  const ObjectRef row = host.Range(sheet, hosts::AreaAddressA1(5, 3, 5, 5));
  // Strings are taken as if typed in: the apostrophe keeps 001 as text and is itself dropped,
  // while a bare 001 turns into the number 1.
  ASSERT_TRUE(host.PutValue(row, Variant(Matrix{1, 1, 1, 3, {Variant(u"'001"), Variant(u"001"), Variant(u"x")}})));
  EXPECT_EQ(hosts.Cell(5, 3), Variant(u"001"));
  EXPECT_EQ(hosts.Cell(5, 4), Variant(1.0));
  EXPECT_EQ(hosts.Cell(5, 5), Variant(u"x"));

  // Each is one call, Range by name with the address as a VT_BSTR.
  const auto ranges = hosts.session->Calls(Match("Range"));
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[0].kind, automation::CallKind::PropertyGet);
  EXPECT_EQ(ranges[0].binding, standin::Binding::ByName);
  ASSERT_EQ(ranges[0].args.size(), 1u);
  EXPECT_EQ(ranges[0].args[0].text, "VT_BSTR:\"B2:D3\"");
  // With no kind given, the match counts gets and puts alike: one of each, though nine cells
  // moved.
  EXPECT_EQ(hosts.session->Calls(Match("Value")).size(), 2u);
}

TEST_F(SheetHostArea, AnAddressTheSheetCannotReadOrNoSheetGivesNoRange) {
  EXPECT_FALSE(host.Range(sheet, u"B0:C1"));
  // Column 16384 is the last, so this address lies one past the sheet's edge.
  EXPECT_FALSE(host.Range(sheet, hosts::CellAddressA1(1, 16385)));
  // Counted after the two refused addresses, so the comparison below shows that a null sheet sends
  // no call at all.
  const auto calls = hosts.session->Calls(Match("Range")).size();
  EXPECT_FALSE(host.Range(nullptr, u"B2"));
  EXPECT_EQ(hosts.session->Calls(Match("Range")).size(), calls);
  // One cell is the cell Cells gives: the same value, read or written.
  std::int16_t r = 4;
  const ObjectRef cell = host.Cells(sheet, r, 3);
  ASSERT_TRUE(host.PutValue(host.Range(sheet, u"C4"), Variant(u"3-4")));
  // The string 3-4 is entered as a date: 45355 is the serial number of 4 March 2024.
  EXPECT_EQ(host.GetValue(cell), Variant(automation::Date{45355}));
}

}  // namespace
}  // namespace zarnel::testing
