// The stand-in spreadsheet served by name through a DispatchAdapter, as the
// spreadsheet server serves it, and reached through the COM binding: a
// worksheet area's Value crosses as a two-dimensional SAFEARRAY both ways.
#include <gtest/gtest.h>

#include <vector>

#include "automation/com/com_object.h"
#include "testing/com_server/dispatch_adapter.h"
#include "testing/standin/runtime.h"
#include "testing/standin/session.h"
#include "testing/standin/sheet_model.h"
#include "testing/standin/sheet_input.h"
#include "hosts/sheet_interfaces.h"

namespace zarnel::com {
namespace {

using automation::CallKind;
using automation::Matrix;
using automation::Member;
using automation::ObjectRef;
using automation::Variant;

struct ServedSheet {
  ServedSheet() {
    sheet->OpenWorkbook(u"Book1", {u"Sheet1"});
    const ObjectRef served = sheet->ApplicationObject()->QueryInterface(hosts::Sheet().application.iid);
    application = std::make_shared<ComObject>(e2e::MakeDispatchAdapter(served, context));
  }
  ObjectRef Worksheet() const {
    const ObjectRef book = automation::AsObject(application->Get(Member::Named("ActiveWorkbook")));
    return book ? automation::AsObject(book->Get(Member::Named("ActiveSheet"))) : nullptr;
  }
  ObjectRef Range(const ObjectRef& worksheet, const char16_t* address) const {
    std::vector<Variant> args{Variant(address)};
    return automation::AsObject(worksheet->Get(Member::Named("Range"), args));
  }

  std::shared_ptr<standin::Session> session = std::make_shared<standin::Session>();
  std::shared_ptr<standin::SheetModel> sheet = standin::SheetModel::Create(session);
  std::shared_ptr<e2e::AdapterContext> context = std::make_shared<e2e::AdapterContext>();
  ObjectRef application;
};

TEST(ServedSheetRange, AnAreasValueCrossesAsARowsByColumnsArrayBothWays) {
  ServedSheet s;
  s.sheet->SetCell(u"Book1", u"Sheet1", {2, 2}, Variant(u"左上"));
  s.sheet->SetCell(u"Book1", u"Sheet1", {2, 4}, Variant(automation::Currency{15000}));
  s.sheet->SetCell(u"Book1", u"Sheet1", {3, 3}, Variant(automation::ErrorValue{standin::kSheetErrorBase + standin::kErrorNA}));
  const ObjectRef worksheet = s.Worksheet();
  ASSERT_TRUE(worksheet);

  const ObjectRef area = s.Range(worksheet, u"B2:D3");
  ASSERT_TRUE(area);
  EXPECT_EQ(area->Get(Member::Named("Value")),
            Variant(Matrix{1, 1, 2, 3,
                           {Variant(u"左上"), Variant(), Variant(automation::Currency{15000}), Variant(),
                            Variant(automation::ErrorValue{standin::kSheetErrorBase + standin::kErrorNA}), Variant()}}));
  const ObjectRef one = s.Range(worksheet, u"B2");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->Get(Member::Named("Value")), Variant(u"左上"));

  // A put of one row of three, with bounds of its own: each element at its column.
  const ObjectRef row = s.Range(worksheet, u"C5:E5");
  ASSERT_TRUE(row);
  ASSERT_TRUE(row->Put(Member::Named("Value"), Variant(Matrix{0, 0, 1, 3, {Variant(u"001"), Variant(u"'001"), Variant(2.5)}})));
  EXPECT_EQ(s.sheet->Cell(u"Book1", u"Sheet1", {5, 3}), Variant(1.0));
  EXPECT_EQ(s.sheet->Cell(u"Book1", u"Sheet1", {5, 4}), Variant(u"001"));
  EXPECT_EQ(s.sheet->Cell(u"Book1", u"Sheet1", {5, 5}), Variant(2.5));
  // A column of three, read back in its order.
  const ObjectRef column = s.Range(worksheet, u"C7:C9");
  ASSERT_TRUE(column->Put(Member::Named("Value"), Variant(Matrix{1, 1, 3, 1, {Variant(u"a"), Variant(u"b"), Variant(u"c")}})));
  EXPECT_EQ(s.sheet->Cell(u"Book1", u"Sheet1", {9, 3}), Variant(u"c"));
  EXPECT_EQ(column->Get(Member::Named("Value")), Variant(Matrix{1, 1, 3, 1, {Variant(u"a"), Variant(u"b"), Variant(u"c")}}));

  // The shape must be the area's; a locked cell of a protected sheet refuses
  // the whole put with the spreadsheet's error 1004.
  EXPECT_FALSE(row->Put(Member::Named("Value"), Variant(Matrix{1, 1, 3, 1, {Variant(u"x"), Variant(u"y"), Variant(u"z")}})));
  s.sheet->Protect(u"Book1", u"Sheet1");
  s.sheet->Unlock(u"Book1", u"Sheet1", {5, 3});
  std::vector<Variant> args{Variant(Matrix{1, 1, 1, 3, {Variant(u"x"), Variant(u"y"), Variant(u"z")}})};
  const auto refused = row->Invoke(Member::Named("Value"), CallKind::PropertyPut, args);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().exceptionCode, standin::kSheetRefused);
  EXPECT_EQ(s.sheet->Cell(u"Book1", u"Sheet1", {5, 3}), Variant(1.0));

  // Range takes one address string only.
  std::vector<Variant> two{Variant(u"B2"), Variant(u"C3")};
  EXPECT_FALSE(worksheet->Get(Member::Named("Range"), two));
  EXPECT_FALSE(s.Range(worksheet, u"B2:"));
}

}  // namespace
}  // namespace zarnel::com
