// Multi-line texts: what their contents show, the contents that show a
// sheet's text, and round trips in both orders.
#include <gtest/gtest.h>

#include <string>

#include "automation/variant.h"
#include "testing/support/case_name.h"
#include "transfer/mtext_text.h"

namespace zarnel::transfer {
namespace {

using automation::FromUtf8;
using automation::ToUtf8;

// Checks MTextShownText and MTextContents apart, against tables of input and expected output, and
// then chained. Cases are written in UTF-8 and converted only around the call, so both sides of a
// comparison stay readable. The two functions are not exact inverses. Sheet text must survive the
// trip through the drawing unchanged, while drawing contents may lose their formatting codes and
// keep only what they show.
struct MTextShownCase {
  const char* contents;  // as the drawing holds them
  const char* shown;     // as the text shows them, for the cell
};

class MTextShownTextTest : public ::testing::TestWithParam<MTextShownCase> {};

TEST_P(MTextShownTextTest, TheSheetGetsWhatTheTextShows) {
  EXPECT_EQ(ToUtf8(MTextShownText(FromUtf8(GetParam().contents))), GetParam().shown);
}

// GoogleTest wants names that are unique in a suite and free of punctuation, which raw contents
// are not, so the index goes in too.
const auto kMTextShownCaseName = [](const auto& p) {
  return test_names::CaseName(p.index, std::string_view(p.param.contents));
};

// A code with a value runs to its semicolon and vanishes with it, while the underline, overline
// and strike switches have no semicolon to wait for. Braces vanish even when unbalanced: a}b{c
// shows abc.
INSTANTIATE_TEST_SUITE_P(
    Formatting, MTextShownTextTest,
    ::testing::Values(MTextShownCase{R"({\fSimSun|b0|i0|c134;\H2.5;标题}\P第二行)", "标题\n第二行"},
                      MTextShownCase{R"(\Fgbenor,gbcbig;说明)", "说明"}, MTextShownCase{R"(\H2.5x;高\H1;低)", "高低"},
                      MTextShownCase{R"(\C1;红\c16711680;蓝)", "红蓝"}, MTextShownCase{R"(\W0.8;窄)", "窄"},
                      MTextShownCase{R"(\T1.2;距)", "距"}, MTextShownCase{R"(\Q15;斜)", "斜"},
                      MTextShownCase{R"(\A1;中)", "中"}, MTextShownCase{R"(\pxi-3,l3,t3;项)", "项"},
                      MTextShownCase{R"(\L下\l \O上\o \K删\k)", "下 上 删"},
                      MTextShownCase{R"({\C3;{\H2;a}b}c)", "abc"}, MTextShownCase{R"(a}b{c)", "abc"}),
    kMTextShownCaseName);

// Plain literals hold real break characters, raw ones hold codes. A CR LF pair counts as one
// break, but LF CR counts as two, so a\n\rb gains an empty line.
INSTANTIATE_TEST_SUITE_P(
    Breaks, MTextShownTextTest,
    ::testing::Values(MTextShownCase{R"(一\P二\P三)", "一\n二\n三"}, MTextShownCase{R"(12.5\X0.49)", "12.5\n0.49"},
                      MTextShownCase{R"(栏一\N栏二)", "栏一\n栏二"}, MTextShownCase{R"(\P\P)", "\n\n"},
                      MTextShownCase{"a\nb", "a\nb"}, MTextShownCase{"a\r\nb", "a\nb"},
                      MTextShownCase{"a\rb", "a\nb"}, MTextShownCase{"a\n\rb", "a\n\nb"},
                      MTextShownCase{R"(M12\~x\~50)", "M12 x 50"}),
    kMTextShownCaseName);

INSTANTIATE_TEST_SUITE_P(
    Stacks, MTextShownTextTest,
    ::testing::Values(MTextShownCase{R"(\S1/2;)", "1/2"}, MTextShownCase{"\\S1\r\n2/3\r;", "1\n2/3\n"},
                      MTextShownCase{"\\S1\\\r2;", "1\n2"}, MTextShownCase{R"(\S1^2;)", "1/2"},
                      MTextShownCase{R"(\S1#2;)", "1/2"},
                      MTextShownCase{R"(36{\H0.7x;\S+0.011^-0.005;})", "36+0.011/-0.005"},
                      MTextShownCase{R"(\S%%p0.1^0;)", "±0.1/0"}, MTextShownCase{R"(x\S2^;)", "x2"},
                      MTextShownCase{R"(H\S^2;O)", "H2O"}, MTextShownCase{R"(\S1\/2/3;)", "1/2/3"},
                      MTextShownCase{R"(\Sa\;b#c;d)", "a;b/cd"}, MTextShownCase{R"(\S12;)", "12"}),
    kMTextShownCaseName);

// Exactly four hex digits belong to \U+, so \U+00b112 is ± followed by 12. A numeric percent code
// needs three decimal digits: %%065 is A, %%12 stays. A brace or break between the characters
// keeps a percent code from forming, even though the brace itself is not shown.
INSTANTIATE_TEST_SUITE_P(
    Characters, MTextShownTextTest,
    ::testing::Values(MTextShownCase{R"(a\\b\{c\})", R"(a\b{c})"}, MTextShownCase{R"(\\P)", R"(\P)"},
                      MTextShownCase{R"(\\\\)", R"(\\)"}, MTextShownCase{R"(\U+2205)", "∅"},
                      MTextShownCase{R"(\U+4E2D\U+6587)", "中文"}, MTextShownCase{R"(\U+00b112)", "±12"},
                      MTextShownCase{R"(%%c12\P%%p0.000)", "∅12\n±0.000"},
                      MTextShownCase{R"({\H2.5;45%%D})", "45°"}, MTextShownCase{R"(%%u标题%%u)", "标题"},
                      MTextShownCase{R"(100%%%)", "100%"}, MTextShownCase{R"(%%065\P%%12)", "A\n%%12"},
                      MTextShownCase{R"(%\P%c)", "%\n%c"}, MTextShownCase{R"(%%{c})", "%%c"}),
    kMTextShownCaseName);

// What is not read as a code stays as it was written.
INSTANTIATE_TEST_SUITE_P(
    NotCodes, MTextShownTextTest,
    ::testing::Values(MTextShownCase{R"(\H2.5)", R"(\H2.5)"}, MTextShownCase{R"(a\fArial|b1)", R"(a\fArial|b1)"},
                      MTextShownCase{R"(\H2.5\P%%c)", "\\H2.5\n∅"}, MTextShownCase{R"(\S1/2)", R"(\S1/2)"},
                      MTextShownCase{R"(\S1/2\;)", R"(\S1/2\;)"}, MTextShownCase{R"(abc\)", R"(abc\)"},
                      MTextShownCase{R"(\)", R"(\)"}, MTextShownCase{R"(\Zx)", R"(\Zx)"},
                      MTextShownCase{R"(\M+1B1E2)", R"(\M+1B1E2)"}, MTextShownCase{R"(\U+22)", R"(\U+22)"},
                      MTextShownCase{R"(\U+GGGG)", R"(\U+GGGG)"}, MTextShownCase{R"(\U+0000)", R"(\U+0000)"},
                      MTextShownCase{R"(\U2205)", R"(\U2205)"}, MTextShownCase{"", ""}),
    kMTextShownCaseName);

// The input comes first here too, so the fields are the reverse of MTextShownCase; both are plain
// strings, and the compiler will not notice a swap.
struct MTextContentsCase {
  const char* shown;
  const char* contents;
};

class MTextContentsTest : public ::testing::TestWithParam<MTextContentsCase> {};

TEST_P(MTextContentsTest, TheDrawingGetsBreaksAsCodesAndEscapesWhatWouldReadAsACode) {
  // The exact spelling is compared: 45%%D would show the same degree sign but fail here.
  EXPECT_EQ(ToUtf8(MTextContents(FromUtf8(GetParam().shown))), GetParam().contents);
}

// Percent signs are escaped only where they would form a code. For %%c the result is %%%%c: its
// first three signs read back as one, and the remaining %c is literal, which restores %%c. In 100%
// nothing follows that could form a code, so it stays.
INSTANTIATE_TEST_SUITE_P(
    Texts, MTextContentsTest,
    ::testing::Values(MTextContentsCase{"标题\n第二行", R"(标题\P第二行)"}, MTextContentsCase{"a\r\nb", R"(a\Pb)"},
                      MTextContentsCase{"a\rb", R"(a\Pb)"}, MTextContentsCase{"a\n\rb", R"(a\P\Pb)"},
                      MTextContentsCase{"\n", R"(\P)"}, MTextContentsCase{R"(a\b)", R"(a\\b)"},
                      MTextContentsCase{"{x}", R"(\{x\})"}, MTextContentsCase{R"(\P)", R"(\\P)"},
                      MTextContentsCase{R"(C:\)", R"(C:\\)"}, MTextContentsCase{"∅12\n±0.000", R"(%%c12\P%%p0.000)"},
                      MTextContentsCase{"45°", "45%%d"}, MTextContentsCase{"%%c", "%%%%c"},
                      MTextContentsCase{"100%", "100%"}, MTextContentsCase{"%\n%c", R"(%\P%c)"},
                      MTextContentsCase{"5%{∅}", R"(5%\{%%c\})"}, MTextContentsCase{"", ""}),
    [](const auto& p) { return test_names::CaseName(p.index, std::string_view(p.param.shown)); });

// Sheet -> drawing -> sheet gives back exactly the sheet's text.
class MTextRoundTripTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MTextRoundTripTest, TheSheetGetsBackExactlyItsText) {
  const auto shown = FromUtf8(GetParam());
  EXPECT_EQ(ToUtf8(MTextShownText(MTextContents(shown))), GetParam());
}

// Breaks appear here only as \n, because CR forms come back as \n and could not match. A percent
// sign before ∅ is a hard case: simply joined, %∅ would become %%%c, which reads back as %c.
INSTANTIATE_TEST_SUITE_P(
    SheetTexts, MTextRoundTripTest,
    ::testing::Values("标题\n第二行", "a\n\nb\n", "\n", "{x}", "}{", R"(a\b)", R"(\P)", R"(\S1/2;)", R"(\H2.5;)",
                      R"(\U+2205)", R"(C:\)", R"(\)", R"(\\)", "100%", "%", "%%", "%%%", "%%c", "%%C12", "%%p",
                      "∅12", "±0.000", "45°", "%∅", "%\n%c", "%{%c}", "%\\%c", "螺栓 M12×50", "1/2", "a^b",
                      "M12\u00A0x", "%%u标题%%u", "%%065", ""),
    [](const auto& p) { return test_names::CaseName(p.index, std::string_view(p.param)); });

// Drawing -> sheet -> drawing shows the same text as before, whatever codes
// the contents used.
TEST(MTextText, ARoundTripFromTheDrawingShowsTheSameText) {
  for (const char* contents : {R"({\fSimSun|b0|i0|c134;\H2.5;标题}\P第二行)", R"(%%c12\P%%p0.000)",
                               R"(36{\H0.7x;\S+0.011^-0.005;})", R"(a\\b\{c\})", R"(\U+2205\~%%%)",
                               R"(\H2.5)", R"(abc\)", R"(\M+1B1E2)", "a\r\nb", R"(%\P%c)"}) {
    const auto shown = MTextShownText(FromUtf8(contents));
    // Shown texts are compared, not contents, since the font and height codes of the first case
    // cannot come back.
    EXPECT_EQ(MTextShownText(MTextContents(shown)), shown) << contents;
  }
}

}  // namespace
}  // namespace zarnel::transfer
