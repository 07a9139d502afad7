// Which drawing texts go into the sheet as numbers, and the form of the rest.
#include <gtest/gtest.h>

#include "transfer/sheet_text.h"

namespace zarnel::transfer {
namespace {

using automation::Variant;

// Pins down when a drawing text may enter the sheet as a number, and what SheetValueOf hands over
// in either case. A text counts as a number only if the sheet would display the resulting value
// with the very same characters. Otherwise it gets a leading apostrophe, which the sheet takes as
// a mark for text.
struct TextCase {
  const char16_t* text;
  bool number;
};

class PlainDecimalNumberTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(PlainDecimalNumberTest, OnlyTextsThatPrintBackUnchangedAreNumbers) {
  EXPECT_EQ(IsPlainDecimalNumber(GetParam().text), GetParam().number) << automation::ToUtf8(GetParam().text);
}

// The limit is 15 significant digits, and zeros before the first nonzero digit do not count:
// 0.123456789012345 passes, one digit more fails. Small values stop at 0.0001, as 0.00001 would be
// displayed in scientific notation.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlainDecimalNumberTest,
    ::testing::Values(
        // numbers
        TextCase{u"0", true}, TextCase{u"200", true}, TextCase{u"-0.5", true}, TextCase{u"0.5", true},
        TextCase{u"3.14", true}, TextCase{u"-12", true}, TextCase{u"0.000123", true}, TextCase{u"0.0001", true},
        TextCase{u"0.00001", false}, TextCase{u"-0.0000123", false},
        TextCase{u"123456789012345", true}, TextCase{u"1234567890.12345", true},
        TextCase{u"0.123456789012345", true},
        // leading zeros, trailing zeros, signs and points out of place
        TextCase{u"001", false}, TextCase{u"00", false}, TextCase{u"-0", false}, TextCase{u"-007", false},
        TextCase{u"1.50", false}, TextCase{u"1.", false}, TextCase{u".5", false}, TextCase{u"-", false},
        TextCase{u"+5", false}, TextCase{u"--5", false}, TextCase{u"1.2.3", false},
        // more than 15 significant digits
        TextCase{u"1234567890123456", false}, TextCase{u"12345678901234567", false},
        TextCase{u"0.1234567890123456", false}, TextCase{u"100000000000000000", false},
        // what the sheet would read otherwise
        TextCase{u"", false}, TextCase{u" 12", false}, TextCase{u"12 ", false}, TextCase{u"1,000", false},
        TextCase{u"1e5", false}, TextCase{u"3-4", false}, TextCase{u"1/2", false}, TextCase{u"TRUE", false},
        TextCase{u"#N/A", false}, TextCase{u"=SUM(A1:A3)", false}, TextCase{u"+86 10 1234", false},
        TextCase{u"-A1", false}, TextCase{u"45钢", false}, TextCase{u"５", false}, TextCase{u"'12", false}),
    [](const auto& p) { return "Case" + std::to_string(p.index); });

TEST(SheetValueOf, NumbersGoAsTheyStandAndEveryOtherStringBehindTheTextPrefix) {
  // The expected value is still a string; turning it into a number is left to the sheet.
  EXPECT_EQ(SheetValueOf(Variant(u"200")), Variant(u"200"));
  EXPECT_EQ(SheetValueOf(Variant(u"001")), Variant(u"'001"));
  EXPECT_EQ(SheetValueOf(Variant(u"=cmd|' /c calc'!A1")), Variant(u"'=cmd|' /c calc'!A1"));
  // The sheet consumes one apostrophe as the prefix, so the text's own needs a second in front of
  // it.
  EXPECT_EQ(SheetValueOf(Variant(u"'quoted")), Variant(u"''quoted"));
  EXPECT_EQ(SheetValueOf(Variant(u"")), Variant(u"'"));
}

TEST(SheetValueOf, AValueThatIsNoStringIsHandedOverUnchanged) {
  EXPECT_EQ(SheetValueOf(Variant(2.5)), Variant(2.5));
  // An empty variant stays empty, unlike the empty string above, which becomes a lone prefix.
  EXPECT_TRUE(SheetValueOf(Variant()).IsEmpty());
}

}  // namespace
}  // namespace zarnel::transfer
