// The drawing's control codes: what a string shows, the string that shows a
// text, and round trips in both orders.
#include <gtest/gtest.h>

#include <string>

#include "automation/variant.h"
#include "testing/support/case_name.h"
#include "transfer/drawing_codes.h"

namespace zarnel::transfer {
namespace {

using automation::FromUtf8;
using automation::ToUtf8;

struct ShownCase {
  const char* string;  // as the drawing holds it
  const char* shown;   // as the drawing shows it
};

class ShownTextTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownTextTest, TheSheetGetsWhatTheDrawingShows) {
  EXPECT_EQ(ToUtf8(ShownText(FromUtf8(GetParam().string))), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ShownTextTest,
    ::testing::Values(ShownCase{"%%c12", "∅12"}, ShownCase{"%%C12", "∅12"}, ShownCase{"%%p0.000", "±0.000"},
                      ShownCase{"%%P0.000", "±0.000"}, ShownCase{"45%%d", "45°"}, ShownCase{"45%%D", "45°"},
                      ShownCase{"100%%%", "100%"}, ShownCase{"100%", "100%"}, ShownCase{"%%u标题%%u", "标题"},
                      ShownCase{"%%U标题%%U", "标题"}, ShownCase{"%%O上划%%o", "上划"}, ShownCase{"%%c%%p%%d", "∅±°"},
                      ShownCase{"%%%%c", "%%c"}, ShownCase{"%%065B", "AB"}, ShownCase{"%%12", "%%12"},
                      ShownCase{"%%x", "%%x"}, ShownCase{"50%%", "50%%"}, ShownCase{"%", "%"},
                      ShownCase{"%%000", "%%000"}, ShownCase{"", ""}, ShownCase{"螺栓 M12×50", "螺栓 M12×50"}),
    [](const auto& p) { return test_names::CaseName(p.index, std::string_view(p.param.string)); });

struct StringCase {
  const char* shown;
  const char* string;
};

class DrawingStringTest : public ::testing::TestWithParam<StringCase> {};

TEST_P(DrawingStringTest, TheDrawingGetsCodesForTheSymbolsAndEscapesWhatWouldReadAsACode) {
  const auto string = DrawingString(FromUtf8(GetParam().shown));
  EXPECT_EQ(ToUtf8(string), GetParam().string);
  // Whatever the drawing is given shows exactly the sheet's text.
  EXPECT_EQ(ToUtf8(ShownText(string)), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DrawingStringTest,
    ::testing::Values(StringCase{"∅12", "%%c12"}, StringCase{"±0.000", "%%p0.000"}, StringCase{"45°", "45%%d"},
                      StringCase{"100%", "100%"}, StringCase{"%", "%"}, StringCase{"%%c", "%%%%c"},
                      StringCase{"%%", "%%%%"}, StringCase{"%%%", "%%%%%%%"}, StringCase{"5%∅", "5%%%%%c"},
                      StringCase{"12%±2%", "12%%%%%p2%"}, StringCase{"5%°", "5%%%%%d"},
                      StringCase{"%d", "%d"}, StringCase{"%%12", "%%%%12"}, StringCase{"50%%", "50%%%%"},
                      StringCase{"标题", "标题"}, StringCase{"Φ12", "Φ12"}, StringCase{"", ""}),
    [](const auto& p) { return test_names::CaseName(p.index, std::string_view(p.param.shown)); });

// Drawing -> sheet -> drawing shows the same text as before, whatever codes
// the drawing used.
TEST(DrawingCodes, ARoundTripFromTheDrawingShowsTheSameText) {
  for (const char* string : {"%%c12", "%%p0.000", "45%%d", "100%", "100%%%", "%%u标题%%u", "%%C%%D%%P", "%%%%c",
                             "%%065", "%%12", "a%%%%%b", "%"}) {
    const auto shown = ShownText(FromUtf8(string));
    EXPECT_EQ(ShownText(DrawingString(shown)), shown) << string;
  }
}

}  // namespace
}  // namespace zarnel::transfer
