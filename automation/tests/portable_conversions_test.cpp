#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "automation/conversions.h"
#include "testing/support/case_name.h"

namespace zarnel::automation {
namespace {

struct TextToI2Case {
  std::u16string_view text;
  std::optional<std::int16_t> expected;
};

class TextToI2Test : public ::testing::TestWithParam<TextToI2Case> {};

TEST_P(TextToI2Test, ConvertsAsOleDoesInEnUs) {
  const PortableConversions conversions;
  const auto& c = GetParam();
  EXPECT_EQ(conversions.TextToI2(c.text), c.expected) << ToUtf8(c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextToI2Test,
    ::testing::Values(
        // Plain integers and the ends of the 16-bit range.
        TextToI2Case{u"6", 6}, TextToI2Case{u"2", 2}, TextToI2Case{u"-1", -1}, TextToI2Case{u"32767", 32767},
        TextToI2Case{u"-32768", -32768}, TextToI2Case{u"32768", std::nullopt},
        TextToI2Case{u"-32769", std::nullopt}, TextToI2Case{u"100000000000", std::nullopt},
        // Fractions round to nearest, an exact half to the even neighbour.
        TextToI2Case{u"2.5", 2}, TextToI2Case{u"3.5", 4}, TextToI2Case{u"-2.5", -2}, TextToI2Case{u"-3.5", -4},
        TextToI2Case{u"0.5", 0}, TextToI2Case{u"1.5", 2}, TextToI2Case{u"2.50000001", 3},
        TextToI2Case{u"2.4999", 2}, TextToI2Case{u"0.05", 0}, TextToI2Case{u"-0.6", -1},
        TextToI2Case{u"32767.5", std::nullopt}, TextToI2Case{u"-32768.5", -32768},
        TextToI2Case{u"32766.5", 32766},
        // Not numbers.
        TextToI2Case{u"", std::nullopt}, TextToI2Case{u"   ", std::nullopt}, TextToI2Case{u"abc", std::nullopt},
        TextToI2Case{u"1.2.3", std::nullopt}, TextToI2Case{u"e5", std::nullopt}, TextToI2Case{u".", std::nullopt},
        TextToI2Case{u"6a", std::nullopt}, TextToI2Case{u"--6", std::nullopt}, TextToI2Case{u"- 5", -5}, TextToI2Case{u"+-5", -5},
        TextToI2Case{u"((5))", std::nullopt},
        // The number forms that OLE's parser accepts.
        TextToI2Case{u"  7  ", 7}, TextToI2Case{u"+5", 5}, TextToI2Case{u"1e2", 100}, TextToI2Case{u"1.5e1", 15},
        TextToI2Case{u"1E-1", 0}, TextToI2Case{u"1,000", 1000}, TextToI2Case{u"(5)", -5}, TextToI2Case{u"5-", -5},
        TextToI2Case{u"$12", 12}, TextToI2Case{u"&H10", 16}, TextToI2Case{u"&HFFFF", -1},
        TextToI2Case{u"&O17", 15}, TextToI2Case{u"&H10000", std::nullopt}, TextToI2Case{u"007", 7},
        TextToI2Case{u"\x0666", std::nullopt}, TextToI2Case{std::u16string_view(u"5\0" u"6", 3), 5}),
    [](const auto& p) { return zarnel::test_names::CaseName(p.index, p.param.text); });

struct SingleCase {
  float value;
  const char16_t* expected;
};

class SingleToTextTest : public ::testing::TestWithParam<SingleCase> {};

TEST_P(SingleToTextTest, SevenSignificantDigits) {
  const PortableConversions conversions;
  EXPECT_EQ(ToUtf8(conversions.SingleToText(GetParam().value)), ToUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Table, SingleToTextTest,
                         ::testing::Values(SingleCase{200.0f, u"200"}, SingleCase{100.1f, u"100.1"},
                                           SingleCase{0.1f, u"0.1"}, SingleCase{-0.0f, u"0"},
                                           SingleCase{1e-5f, u"1E-05"}, SingleCase{1e7f, u"1E+07"},
                                           SingleCase{1234567.0f, u"1234567"},
                                           SingleCase{123456789.0f, u"1.234568E+08"},
                                           SingleCase{1.0f / 3.0f, u"0.3333333"}, SingleCase{-190.5f, u"-190.5"},
                                           SingleCase{1.5e38f, u"1.5E+38"}),
    [](const auto& p) { return zarnel::test_names::CaseName(p.index, std::u16string_view(p.param.expected)); });

struct VariantCase {
  const char* name;
  Variant value;
  std::optional<Text> expected;
};

class VariantToTextTest : public ::testing::TestWithParam<VariantCase> {};

TEST_P(VariantToTextTest, StandardStringForm) {
  const PortableConversions conversions;
  const auto got = conversions.VariantToText(GetParam().value);
  ASSERT_EQ(got.has_value(), GetParam().expected.has_value()) << GetParam().name;
  if (got) {
    EXPECT_EQ(ToUtf8(*got), ToUtf8(*GetParam().expected)) << GetParam().name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, VariantToTextTest,
    ::testing::Values(
        VariantCase{"empty", Variant(), Text()}, VariantCase{"null", Variant(Null{}), std::nullopt},
        VariantCase{"string", Variant(u" 中文 \xD800x"), Text(u" 中文 \xD800x")},
        VariantCase{"i2", Variant(std::int16_t{-5}), Text(u"-5")},
        VariantCase{"i4", Variant(std::int32_t{1048576}), Text(u"1048576")},
        VariantCase{"r8 tenth", Variant(0.1), Text(u"0.1")},
        VariantCase{"r8 third", Variant(1.0 / 3.0), Text(u"0.333333333333333")},
        VariantCase{"r8 large", Variant(1e20), Text(u"1E+20")},
        VariantCase{"r8 integral", Variant(42.0), Text(u"42")}, VariantCase{"r4", Variant(2.5f), Text(u"2.5")},
        VariantCase{"true", Variant(true), Text(u"True")}, VariantCase{"false", Variant(false), Text(u"False")},
        VariantCase{"currency", Variant(Currency{15000}), Text(u"1.5")},
        VariantCase{"currency negative", Variant(Currency{-10000}), Text(u"-1")},
        VariantCase{"currency fraction", Variant(Currency{1}), Text(u"0.0001")},
        VariantCase{"decimal", Variant(Decimal{2, false, 0, 12345}), Text(u"123.45")},
        VariantCase{"decimal negative", Variant(Decimal{3, true, 0, 1500}), Text(u"-1.5")},
        VariantCase{"decimal 96-bit", Variant(Decimal{0, false, 1, 0}), Text(u"18446744073709551616")},
        VariantCase{"date", Variant(Date{45000.0}), Text(u"3/15/2023")},
        VariantCase{"date and time", Variant(Date{45000.75}), Text(u"3/15/2023 6:00:00 PM")},
        VariantCase{"time only", Variant(Date{0.25}), Text(u"6:00:00 AM")},
        VariantCase{"midnight day zero", Variant(Date{0.0}), Text(u"12:00:00 AM")},
        VariantCase{"noon", Variant(Date{2.5}), Text(u"1/1/1900 12:00:00 PM")},
        VariantCase{"error", Variant(ErrorValue{static_cast<std::int32_t>(0x800A07FAu)}), std::nullopt},
        VariantCase{"missing", Variant::Missing(), std::nullopt},
        VariantCase{"array", Variant(Array<double>{0, {1.0}}), std::nullopt}),
    [](const auto& p) { return zarnel::test_names::CaseName(std::string_view(p.param.name)); });

}  // namespace
}  // namespace zarnel::automation
