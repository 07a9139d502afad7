#include "e2e/scenario/record.h"

#include <gtest/gtest.h>

#include <cmath>
#include "testing/support/case_name.h"

namespace zarnel::e2e {
namespace {

// The keyword is kept apart from the fields, so 92.5 is fields[2] and the string is fields[4]; its
// inner space does not split it.
TEST(RecordParse, SplitsWordsAndStrings) {
  const auto r = ParseLine(R"(text Drawing1.dwg 3 92.5 5 "甲 乙" # trailing comment)", 7);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->keyword, "text");
  EXPECT_EQ(r->line, 7);
  ASSERT_EQ(r->fields.size(), 5u);
  EXPECT_EQ(r->fields[0].text, "Drawing1.dwg");
  EXPECT_FALSE(r->fields[0].quoted);
  EXPECT_EQ(r->fields[4].text, "甲 乙");
  EXPECT_TRUE(r->fields[4].quoted);
  EXPECT_EQ(r->fields[2].Number(), 92.5);
}

TEST(RecordParse, BlankAndCommentLinesGiveNothing) {
  for (const char* line : {"", "   ", "\t", "# only a comment", "   # indented comment", "\r"}) {
    EXPECT_FALSE(ParseLine(line, 1)) << line;
  }
}

struct EscapeCase {
  const char* line;
  std::u16string expected;
};

class RecordEscapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(RecordEscapes, UndoneToCodeUnits) {
  const auto r = ParseLine(GetParam().line, 1);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->fields.size(), 1u);
  EXPECT_EQ(automation::FromUtf8(r->fields[0].text), GetParam().expected);
}

// The raw literals hand the backslashes to the parser as written. The lone surrogate is put
// together from a char16_t, because C++ does not allow a surrogate as an escape in a u"" literal.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordEscapes,
    ::testing::Values(EscapeCase{R"(k "a\"b")", u"a\"b"}, EscapeCase{R"(k "back\\slash")", u"back\\slash"},
                      EscapeCase{R"(k "two\nlines")", u"two\nlines"}, EscapeCase{R"(k "tab\there")", u"tab\there"},
                      EscapeCase{R"(k "\u4E2D\u6587")", u"中文"}, EscapeCase{R"(k "  spaces  ")", u"  spaces  "},
                      EscapeCase{R"(k "")", u""}, EscapeCase{R"(k "# not a comment")", u"# not a comment"},
                      EscapeCase{R"(k "lone \uD800 surrogate")", std::u16string(u"lone ") + char16_t(0xD800) + u" surrogate"}),
    [](const auto& p) { return zarnel::test_names::CaseName(p.index, std::string_view(p.param.line)); });

class RecordErrors : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordErrors, Rejected) { EXPECT_THROW(ParseLine(GetParam(), 3), ParseError); }

// Besides open strings and bad escapes, a quote may not start inside a bare word and a word may
// not touch a closing quote. In the last case the line ends right after a backslash, so the escape
// has no character to undo.
INSTANTIATE_TEST_SUITE_P(Table, RecordErrors,
                         ::testing::Values(R"(k "open)", R"(k "bad \q escape")", R"(k "\u12")", R"(k "\uZZZZ")",
                                           R"(k wo"rd)", R"(k "a"b)", R"("quoted keyword")", "k \"ends with \\"),
    [](const auto& p) { return zarnel::test_names::CaseName(p.index, std::string_view(p.param)); });

TEST(RecordParse, ErrorNamesTheLine) {
  try {
    ParseLines("ok 1\nalso fine\nbroken \"x\n");
    FAIL() << "no error";
  } catch (const ParseError& e) {
    EXPECT_EQ(e.Line(), 3);
    EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos);
  }
}

TEST(RecordParse, LinesKeepTheirNumbers) {
  const auto lines = ParseLines("\xEF\xBB\xBF" "first 1\n\n# c\nsecond \"2\"\r\nthird");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].keyword, "first");
  EXPECT_EQ(lines[0].line, 1);
  EXPECT_EQ(lines[1].keyword, "second");
  EXPECT_EQ(lines[1].line, 4);
  EXPECT_EQ(lines[1].fields[0].text, "2");
  EXPECT_EQ(lines[2].line, 5);
}

struct FieldCase {
  Field a;
  Field b;
  bool equal;
};

class FieldEquality : public ::testing::TestWithParam<FieldCase> {};

// Bare numbers match when they are the same double: 4 equals 4.0, and 51.6 equals
// 51.600000000000001, yet 0 and -0 differ in the sign bit. A quoted 4 is a string and differs from
// a bare 4.
TEST_P(FieldEquality, NumbersBitForBitElseText) {
  EXPECT_EQ(GetParam().a == GetParam().b, GetParam().equal) << GetParam().a.text << " vs " << GetParam().b.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FieldEquality,
    ::testing::Values(FieldCase{{"51.6", false}, {"51.600000000000001", false}, true},
                      FieldCase{{"51.6", false}, {"51.61", false}, false},
                      FieldCase{{"103.1099983215332", false}, {"103.11", false}, false},
                      FieldCase{{"4", false}, {"4.0", false}, true}, FieldCase{{"0", false}, {"-0", false}, false},
                      FieldCase{{"4", false}, {"4", true}, false}, FieldCase{{"abc", false}, {"abc", false}, true},
                      FieldCase{{"abc", true}, {"abd", true}, false}, FieldCase{{"1e2", false}, {"100", false}, true},
                      FieldCase{{"12abc", false}, {"12", false}, false}),
    [](const auto& p) {
      return zarnel::test_names::CaseName(p.index, p.param.a.text + (p.param.equal ? " equals " : " differs from ") +
                                                p.param.b.text);
    });

// The parentheses around each Field keep the macros from splitting at the comma inside the braces.
// 1e999 is beyond the range of a double and gives no number rather than infinity.
TEST(FieldNumber, OnlyWholeBareWords) {
  EXPECT_EQ((Field{"-3.5", false}.Number()), -3.5);
  EXPECT_FALSE((Field{"3.5", true}.Number()));
  EXPECT_FALSE((Field{"3.5x", false}.Number()));
  EXPECT_FALSE((Field{"nan", false}.Number()));
  EXPECT_FALSE((Field{"", false}.Number()));
  EXPECT_FALSE((Field{"1e999", false}.Number()));
}

class NumberRoundTrip : public ::testing::TestWithParam<double> {};

TEST_P(NumberRoundTrip, ReadsBackToTheSameBits) {
  const std::string s = FormatNumber(GetParam());
  const auto back = Field{s, false}.Number();
  ASSERT_TRUE(back) << s;
  // 0.0 == -0.0 holds, so the value check below could not tell a lost sign.
  EXPECT_EQ(std::signbit(*back), std::signbit(GetParam()));
  EXPECT_EQ(*back, GetParam()) << s;
}

INSTANTIATE_TEST_SUITE_P(Table, NumberRoundTrip,
                         ::testing::Values(0.0, -0.0, 1.0, 51.6, 0.1, 1.0 / 3.0, 103.1099983215332,
                                           static_cast<double>(100.1f), 1e300, -2.5e-300, 8.0 / 5.0 + 50.0),
    [](const auto& p) { return zarnel::test_names::CaseName(p.index, p.param); });

TEST(RecordWrite, QuoteAndParseRoundTrip) {
  const std::u16string strings[] = {u"中文", u"a \"quoted\" word", u"back\\slash", u"", u" lead and trail ",
                                    u"line\nbreak", std::u16string(1, char16_t(0xDC00)), u"\x01 control"};
  for (const std::u16string& s : strings) {
    Record r{"k", {{automation::ToUtf8(s, automation::LoneSurrogates::Keep), true}, {"bare", false}}, 0};
    const auto back = ParseLine(r.ToString(), 1);
    ASSERT_TRUE(back) << r.ToString();
    EXPECT_EQ(*back, r) << r.ToString();
    EXPECT_EQ(automation::FromUtf8(back->fields[0].text), s);
  }
}

// Left bare, the first field would read back as two words and the empty one would vanish, so
// ToString overrides the flag.
TEST(RecordWrite, BareFieldsThatCannotStayBareAreQuoted) {
  Record r{"k", {{"has space", false}, {"", false}, {"x#y", false}}, 0};
  EXPECT_EQ(r.ToString(), R"(k "has space" "" "x#y")");
}

TEST(Utf16, SurrogatePairsAndBmp) {
  const std::u16string s = u"A\u00e9\u4e2d\U0001F600";
  EXPECT_EQ(automation::FromUtf8(automation::ToUtf8(s, automation::LoneSurrogates::Keep)), s);
  EXPECT_EQ(automation::ToUtf8(u"\u4e2d"), "\xE4\xB8\xAD");
}

}  // namespace
}  // namespace zarnel::e2e
