// The one codec of the tree: UTF-8 read with every malformed byte as U+FFFD,
// UTF-16 written with an unpaired surrogate replaced or kept, and the wide
// strings of the window system.
#include <gtest/gtest.h>

#include <string>

#include "automation/variant.h"
#include "testing/support/case_name.h"

namespace zarnel::automation {
namespace {

constexpr char16_t kBad = 0xFFFD;

struct DecodeCase {
  const char* name;
  std::string utf8;
  Text expected;
};

class Utf8Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decoding, GivesTheCodeUnits) { EXPECT_EQ(FromUtf8(GetParam().utf8), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Decoding,
    ::testing::Values(
        DecodeCase{"ascii", "Ab1", u"Ab1"}, DecodeCase{"two bytes", "\xC3\xA9", u"\u00E9"},
        DecodeCase{"three bytes", "\xE4\xB8\xAD", u"\u4E2D"},
        DecodeCase{"four bytes a pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        DecodeCase{"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        // The three bytes of a surrogate's number come back as that code unit.
        DecodeCase{"surrogate number", "\xED\xA0\x80", Text(1, char16_t(0xD800))},
        DecodeCase{"lead without continuation", "\xC3" "A", Text{kBad, u'A'}},
        DecodeCase{"cut at the end", "A\xE4\xB8", Text{u'A', kBad, kBad}},
        DecodeCase{"stray continuation", "\x80" "A", Text{kBad, u'A'}},
        DecodeCase{"overlong slash", "\xC0\xAF", Text{kBad, kBad}},
        DecodeCase{"overlong three bytes", "\xE0\x80\xAF", Text{kBad, kBad, kBad}},
        DecodeCase{"above 10FFFF", "\xF4\x90\x80\x80", Text{kBad, kBad, kBad, kBad}},
        DecodeCase{"lead byte F8", "\xF8" "A", Text{kBad, u'A'}}),
    [](const auto& p) { return zarnel::test_names::CaseName(p.index, std::string_view(p.param.name)); });

TEST(Utf8Encoding, AnUnpairedSurrogateIsReplacedOrKept) {
  const Text text = Text(u"a") + char16_t(0xDC00) + u"\U0001F600" + char16_t(0xD800);
  EXPECT_EQ(ToUtf8(text), "a\xEF\xBF\xBD\xF0\x9F\x98\x80\xEF\xBF\xBD");
  const std::string kept = ToUtf8(text, LoneSurrogates::Keep);
  EXPECT_EQ(kept, "a\xED\xB0\x80\xF0\x9F\x98\x80\xED\xA0\x80");
  EXPECT_EQ(FromUtf8(kept), text);
}

TEST(WideStrings, EveryCodeUnitGoesAndComesBack) {
  const Text text = Text(u"表格 A") + char16_t(0xD800) + u"\U0001F600" + char16_t(0xDFFF) + char16_t(0);
  const std::wstring wide = ToWide(text);
  EXPECT_EQ(FromWide(wide), text);
  if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
    EXPECT_EQ(wide.size(), text.size());
  } else {
    // One wchar_t for the pair, one for each unpaired surrogate.
    EXPECT_EQ(wide.size(), text.size() - 1);
    EXPECT_EQ(static_cast<std::uint32_t>(wide[5]), 0x1F600u);
  }
}

}  // namespace
}  // namespace zarnel::automation
