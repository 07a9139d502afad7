// The stand-in spreadsheet reads typed strings as the spreadsheet does.
#include <gtest/gtest.h>

#include "testing/standin/sheet_input.h"

namespace zarnel::standin {
namespace {

using automation::Variant;

constexpr int kYear = 2024;

struct InputCase {
  const char* name;
  const char16_t* typed;
  std::optional<Variant> value;  // nullopt: refused
  const char16_t* formula = nullptr;
};

class TypedInputTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(TypedInputTest, ReadsAsTheSpreadsheetReadsTypedInput) {
  const auto& c = GetParam();
  const auto read = ReadTypedInput(c.typed, kYear);
  ASSERT_EQ(read.has_value(), c.value.has_value());
  if (!read) return;
  EXPECT_EQ(read->value, *c.value) << automation::Describe(read->value);
  EXPECT_EQ(read->value.Type(), c.value->Type());
  if (c.formula)
    EXPECT_EQ(read->formula, automation::Text(c.formula));
  else
    EXPECT_FALSE(read->formula);
}

const Variant kNameError = SheetError(kErrorName);

INSTANTIATE_TEST_SUITE_P(
    Inputs, TypedInputTest,
    ::testing::Values(
        InputCase{"Integer", u"200", Variant(200.0)}, InputCase{"LeadingZeros", u"001", Variant(1.0)},
        InputCase{"Exponent", u"1e5", Variant(100000.0)}, InputCase{"Thousands", u"1,000", Variant(1000.0)},
        InputCase{"ThousandsTwice", u"-1,234,567.5", Variant(-1234567.5)},
        InputCase{"BadGrouping", u"1,00", Variant(u"1,00")}, InputCase{"Blanks", u" 12 ", Variant(12.0)},
        InputCase{"Negative", u"-0.5", Variant(-0.5)}, InputCase{"PlusSign", u"+5", Variant(5.0)},
        InputCase{"Point", u".5", Variant(0.5)}, InputCase{"Percent", u"50%", Variant(0.5)},
        InputCase{"Dollars", u"$12.5", Variant(automation::Currency{125000})},
        InputCase{"FifteenDigits", u"12345678901234567", Variant(12345678901234600.0)},
        InputCase{"MonthDash", u"3-4", Variant(automation::Date{45355})},
        InputCase{"MonthSlash", u"1/2", Variant(automation::Date{45293})},
        InputCase{"FullDate", u"12/31/1999", Variant(automation::Date{36525})},
        InputCase{"TwoDigitYear", u"2/29/24", Variant(automation::Date{45351})},
        InputCase{"NoSuchDay", u"2/30", Variant(u"2/30")}, InputCase{"MonthThirteen", u"13-4", Variant(u"13-4")},
        InputCase{"MixedSeparators", u"1/2-3", Variant(u"1/2-3")},
        InputCase{"True", u"TRUE", Variant(true)}, InputCase{"FalseLower", u"false", Variant(false)},
        InputCase{"NotAvailable", u"#N/A", SheetError(kErrorNA)},
        InputCase{"DivisionError", u"#div/0!", SheetError(kErrorDiv0)},
        InputCase{"Prefix", u"'001", Variant(u"001")}, InputCase{"PrefixOnly", u"'", Variant(u"")},
        InputCase{"PrefixKeepsFormula", u"'=SUM(A1)", Variant(u"=SUM(A1)")},
        InputCase{"Formula", u"=SUM(A1:A3)", kNameError, u"=SUM(A1:A3)"},
        InputCase{"DdeLink", u"=cmd|' /c calc'!A1", kNameError, u"=cmd|' /c calc'!A1"},
        InputCase{"Hyperlink", u"=HYPERLINK(\"http://x\",\"y\")", kNameError, u"=HYPERLINK(\"http://x\",\"y\")"},
        InputCase{"MinusReference", u"-A1", kNameError, u"=-A1"},
        InputCase{"PlusReference", u"+B2*2", kNameError, u"=+B2*2"},
        InputCase{"AtFunction", u"@SUM(A1)", kNameError, u"=SUM(A1)"},
        InputCase{"PhoneNumber", u"+86 10 1234", std::nullopt}, InputCase{"OpenParenthesis", u"=SUM(", std::nullopt},
        InputCase{"EqualsAlone", u"=", std::nullopt}, InputCase{"TrailingOperator", u"=1+", std::nullopt},
        InputCase{"UnclosedString", u"=\"abc", std::nullopt}, InputCase{"MinusAlone", u"-", std::nullopt},
        InputCase{"Chinese", u"45钢", Variant(u"45钢")}, InputCase{"Empty", u"", Variant(u"")},
        InputCase{"FullWidthDigit", u"５", Variant(u"５")}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DateSerial, CountsDaysFromTheEndOf1899) {
  EXPECT_EQ(DateSerial(1899, 12, 30), 0.0);
  EXPECT_EQ(DateSerial(1900, 3, 1), 61.0);
  EXPECT_EQ(DateSerial(2023, 3, 15), 45000.0);
}

}  // namespace
}  // namespace zarnel::standin
