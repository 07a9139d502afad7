// The conversions over oleaut32, and the portable conversions compared with
// them case by case. The comparison is made in the en-US user locale, and in
// the users' zh-CN, where oleaut32's currency and date answers differ (the
// test script sets the locale for Wine).
#include "automation/com/ole_conversions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>

#include "automation/com/com_types.h"

namespace zarnel::com {
namespace {

using automation::Text;
using automation::Variant;

std::string Shown(const std::optional<Text>& t) { return t ? "\"" + automation::ToUtf8(*t) + "\"" : "(fails)"; }
std::string Shown(const std::optional<std::int16_t>& v) { return v ? std::to_string(*v) : "(fails)"; }
std::string Shown(const Text& t) { return "\"" + automation::ToUtf8(t) + "\""; }

std::string Escaped(const Text& t) {
  std::string out = "\"";
  for (char16_t c : t) {
    if (c == u'\t') out += "\\t";
    else if (c == u'\0') out += "\\0";
    else if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
    else out += automation::ToUtf8(Text(1, c));
  }
  return out + "\"";
}

bool InEnglishUs() { return GetUserDefaultLCID() == 0x0409; }
bool InChineseSimplified() { return GetUserDefaultLCID() == 0x0804; }

// The user locale the test script asked Wine for: ZARNEL_EXPECT_LOCALE
// "zh-CN", or en-US.
LCID ExpectedLocale() {
  const char* asked = std::getenv("ZARNEL_EXPECT_LOCALE");
  return asked && std::string(asked) == "zh-CN" ? 0x0804 : 0x0409;
}

std::vector<Text> TextInputs() {
  return {u"2.5", u"3.5", u"-2.5", u"0.5", u"-0.5", u"1.5", u"-1.5", u"4.5", u"2.4999", u"2.5001",
          u" ", u"\t", u"  ", u" 5", u"5 ", u" 5 ", u"\t7\t", u"+5", u"-5", u"- 5", u"5-", u"--5", u"+-5",
          u"1e2", u"1E2", u"1e", u"1e-1", u"1.5e1", u"2.5e0", u"1e5", u".5", u"5.", u"1.",
          u"1,000", u"1,2", u"1,000.5", u",5", u"1,,0",
          u"&H10", u"&h10", u"&HFFFF", u"&H8000", u"&H10000", u"&O17", u"&O177777", u"&B1", u"&H", u"&HG",
          u"(5)", u"(5", u"5)", u"$5", u"-$5", u"$-5", u"($5)", u"¥5", u"-¥5",
          u"32767", u"32767.5", u"32767.49", u"-32768", u"-32768.5", u"-32768.49", u"32768", u"-32769",
          u"0", u"-0", u"00012", u"", u"abc", u"5abc", u"abc5", u"0x10", u"1 000", Text(u"5\0" "6", 3),
          u"５", u"1.5.5"};
}

std::vector<float> SingleInputs() {
  return {200.0f, 100.1f, 0.1f, 1e-5f, 1e7f, 1.5e38f, -0.0f, 123456789.0f, 1.0f / 3.0f, 0.5f, -2.5f,
          1234567.0f, 12345678.0f, 1e-4f, 1e-6f, 1e-7f, 3.4028235e38f, 16777216.0f, 0.0f, -1.0f / 3.0f,
          std::numeric_limits<float>::denorm_min()};
}

struct VariantInput {
  const char* name;
  Variant value;
};

std::vector<VariantInput> VariantInputs() {
  return {
      {"bool true", Variant(true)},
      {"bool false", Variant(false)},
      {"date 0 (midnight)", Variant(automation::Date{0.0})},
      {"date 0.5 (noon)", Variant(automation::Date{0.5})},
      {"date 1", Variant(automation::Date{1.0})},
      {"date 45000.75", Variant(automation::Date{45000.75})},
      {"date 36526.000011574 (one second)", Variant(automation::Date{36526.0 + 1.0 / 86400.0})},
      {"date -1.5", Variant(automation::Date{-1.5})},
      {"date 2958465.99999", Variant(automation::Date{2958465.99999})},
      {"date -700000 (out of range)", Variant(automation::Date{-700000.0})},
      {"currency 1.2345", Variant(automation::Currency{12345})},
      {"currency -5", Variant(automation::Currency{-50000})},
      {"currency 0", Variant(automation::Currency{0})},
      {"currency 0.0001", Variant(automation::Currency{1})},
      {"currency max", Variant(automation::Currency{std::numeric_limits<std::int64_t>::max()})},
      {"decimal 123.45", Variant(automation::Decimal{2, false, 0, 12345})},
      {"decimal -0.5", Variant(automation::Decimal{1, true, 0, 5})},
      {"decimal 1.50 (trailing zero)", Variant(automation::Decimal{2, false, 0, 150})},
      {"decimal max", Variant(automation::Decimal{0, false, 0xFFFFFFFFu, 0xFFFFFFFFFFFFFFFFull})},
      {"decimal -0", Variant(automation::Decimal{0, true, 0, 0})},
      {"i2 -7", Variant(std::int16_t{-7})},
      {"i4 min", Variant(std::int32_t{std::numeric_limits<std::int32_t>::min()})},
      {"i4 123", Variant(std::int32_t{123})},
      {"r4 0.1", Variant(0.1f)},
      {"r8 0.1", Variant(0.1)},
      {"r8 1/3", Variant(1.0 / 3.0)},
      {"r8 2.5", Variant(2.5)},
      {"r8 -0", Variant(-0.0)},
      {"r8 1e15", Variant(1e15)},
      {"r8 123456789012345", Variant(123456789012345.0)},
      {"r8 1e16", Variant(1e16)},
      {"r8 1e20", Variant(1e20)},
      {"r8 1.7976931348623157e308", Variant(std::numeric_limits<double>::max())},
      {"r8 1e-5", Variant(1e-5)},
      {"r8 1e-7", Variant(1e-7)},
      {"r8 1.5e-300", Variant(1.5e-300)},
      {"empty", Variant()},
      {"null", Variant(automation::Null{})},
      {"error (missing)", Variant::Missing()},
      {"bstr", Variant(u"点 text")},
      {"nothing", Variant(automation::ObjectRef{})},
      {"r8 array", Variant(automation::Array<double>{0, {1.0}})},
  };
}

TEST(OleConversions, RunInTheLocaleTheScriptAskedFor) {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  EXPECT_EQ(GetUserDefaultLCID(), ExpectedLocale())
      << "user locale " << automation::ToUtf8(automation::FromWide(name))
      << "; run with LC_ALL=en_US.UTF-8, or zh_CN.UTF-8 and ZARNEL_EXPECT_LOCALE=zh-CN";
}

TEST(OleConversions, AreThePlatformConversions) {
  const auto platform = automation::MakePlatformConversions();
  EXPECT_NE(dynamic_cast<const OleConversions*>(platform.get()), nullptr);
}

// What the program relies on from oleaut32 in en-US: halves to the even
// neighbour, failures for what is no 16-bit number, booleans as words.
TEST(OleConversions, BehaveAsTheProgramExpectsInEnglishUs) {
  if (!InEnglishUs()) GTEST_SKIP() << "needs the en-US user locale";
  const OleConversions ole;
  const std::pair<Text, std::optional<std::int16_t>> texts[] = {
      {u"6", 6},        {u"2.5", 2},      {u"3.5", 4},          {u"-2.5", -2},     {u"0.5", 0},
      {u" 12 ", 12},    {u"+5", 5},       {u"1,000", 1000},     {u"32767", 32767}, {u"-32768", -32768},
      {u"32768", {}},   {u"-32769", {}},  {u"", {}},            {u"abc", {}},      {u"5abc", {}},
  };
  for (const auto& [text, expected] : texts) EXPECT_EQ(ole.TextToI2(text), expected) << Escaped(text);

  const std::pair<Variant, std::optional<Text>> variants[] = {
      {Variant(true), Text(u"True")},   {Variant(false), Text(u"False")}, {Variant(std::int16_t{-7}), Text(u"-7")},
      {Variant(2.5), Text(u"2.5")},     {Variant(), Text()},               {Variant(u"点"), Text(u"点")},
      {Variant(automation::Currency{12345}), Text(u"1.2345")},
      {Variant(automation::Null{}), std::nullopt},
  };
  for (const auto& [value, expected] : variants)
    EXPECT_EQ(ole.VariantToText(value), expected) << automation::Describe(value);

  std::int16_t row = 42;
  EXPECT_EQ(ole.VariantToText(Variant(automation::I2Ref{&row})), Text(u"42"));
  EXPECT_EQ(ole.SingleToText(200.0f), Text(u"200"));
  EXPECT_EQ(ole.SingleToText(0.1f), Text(u"0.1"));
  EXPECT_EQ(ole.SingleToText(100.1f), Text(u"100.1"));
}

// Where oleaut32 answers otherwise in the users' locale, Simplified Chinese
// (0x0804): currency signs and dates. The portable conversions stay en-US.
struct LocaleAnswer {
  std::string function;
  std::string input;
  std::string oleAnswer;
};
const std::vector<LocaleAnswer>& ChineseSimplifiedAnswers() {
  static const std::vector<LocaleAnswer> answers = {
      {"TextToI2", "\"$5\"", "(fails)"},
      {"TextToI2", "\"-$5\"", "(fails)"},
      {"TextToI2", "\"$-5\"", "(fails)"},
      {"TextToI2", "\"($5)\"", "(fails)"},
      {"TextToI2", "\"¥5\"", "5"},
      {"TextToI2", "\"-¥5\"", "-5"},
      {"VariantToText", "date 0 (midnight)", "\"00:00:00\""},
      {"VariantToText", "date 0.5 (noon)", "\"12:00:00\""},
      {"VariantToText", "date 1", "\"1899/12/31\""},
      {"VariantToText", "date 45000.75", "\"2023/3/15 18:00:00\""},
      {"VariantToText", "date 36526.000011574 (one second)", "\"2000/1/1 00:00:01\""},
      {"VariantToText", "date -1.5", "\"1899/12/29 12:00:00\""},
      {"VariantToText", "date 2958465.99999", "\"9999/12/31 23:59:59\""},
  };
  return answers;
}

// Every case where the portable conversions answer otherwise than oleaut32;
// in zh-CN, exactly the cases listed above differ, with those answers.
TEST(ConversionsComparison, PortableAgreesWithOleaut32) {
  if (!InEnglishUs() && !InChineseSimplified()) FAIL() << "the comparison needs the en-US or zh-CN user locale";
  const bool chinese = InChineseSimplified();
  std::vector<bool> localeAnswerSeen(ChineseSimplifiedAnswers().size(), false);
  const OleConversions ole;
  const automation::PortableConversions portable;
  const bool showAll = std::getenv("ZARNEL_CONVERSIONS_TABLE") != nullptr;
  std::ostringstream table, differences;
  int compared = 0, differing = 0;
  auto row = [&](const std::string& function, const std::string& input, const std::string& oleAnswer,
                 const std::string& portableAnswer) {
    ++compared;
    if (chinese) {
      const auto& answers = ChineseSimplifiedAnswers();
      for (std::size_t i = 0; i < answers.size(); ++i)
        if (answers[i].function == function && answers[i].input == input) {
          localeAnswerSeen[i] = true;
          EXPECT_EQ(oleAnswer, answers[i].oleAnswer) << "zh-CN " << function << "(" << input << ")";
          table << "  zh-CN " << function << "(" << input << "): oleaut32 " << oleAnswer << ", portable (en-US) "
                << portableAnswer << "\n";
          return;
        }
    }
    const bool same = oleAnswer == portableAnswer;
    if (!same) {
      ++differing;
      differences << "  " << function << "(" << input << "): oleaut32 " << oleAnswer << ", portable "
                  << portableAnswer << "\n";
    }
    if (!same || showAll)
      table << (same ? "  same " : "  DIFF ") << function << "(" << input << "): oleaut32 " << oleAnswer
            << ", portable " << portableAnswer << "\n";
  };
  for (const Text& text : TextInputs())
    row("TextToI2", Escaped(text), Shown(ole.TextToI2(text)), Shown(portable.TextToI2(text)));
  for (const float f : SingleInputs()) {
    char shown[48];
    std::snprintf(shown, sizeof shown, "%.9g", static_cast<double>(f));
    row("SingleToText", shown, Shown(ole.SingleToText(f)), Shown(portable.SingleToText(f)));
  }
  for (const VariantInput& v : VariantInputs())
    row("VariantToText", v.name, Shown(ole.VariantToText(v.value)), Shown(portable.VariantToText(v.value)));
  std::cout << "[ conversions ] " << compared << " cases compared, " << differing << " differ\n" << table.str();
  EXPECT_EQ(differing, 0) << "the portable conversions differ from oleaut32 in:\n" << differences.str();
  for (std::size_t i = 0; chinese && i < localeAnswerSeen.size(); ++i)
    EXPECT_TRUE(localeAnswerSeen[i]) << "no case " << ChineseSimplifiedAnswers()[i].function << "("
                                     << ChineseSimplifiedAnswers()[i].input << ")";
}

}  // namespace
}  // namespace zarnel::com
