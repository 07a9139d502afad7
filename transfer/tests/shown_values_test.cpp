// Excel-->CAD with numbers and dates as the sheet shows them: the choice
// between a cell's shown text and its value, case by case, and whole
// transfers in both passes, replacing texts and adding them.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testing/support/transfer_world.h"
#include "transfer/shown_values.h"

namespace zarnel::testing {
namespace {

using automation::Variant;
using transfer::Direction;
using transfer::TransferOptions;

// ---------------------------------------------------------------------------
// The choice.

struct ChoiceCase {
  const char* name;
  Variant value;
  std::optional<Variant> shown;  // what the Text read gave; nullopt: it failed
  std::optional<std::u16string> expected;  // nullopt: the value goes over as without the option
};

class ShownTextChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ShownTextChoice, TakesTheShownTextOnlyWhereItIsTheValueAsTheSheetShowsIt) {
  const ChoiceCase& c = GetParam();
  const auto chosen = transfer::ChosenShownText(c.value, c.shown);
  ASSERT_EQ(chosen.has_value(), c.expected.has_value()) << (chosen ? U8(*chosen) : std::string("none"));
  if (chosen) {
    EXPECT_EQ(U8(*chosen), U8(*c.expected));
  }
}

const automation::ErrorValue kNotAvailable{static_cast<std::int32_t>(0x800A07FA)};

INSTANTIATE_TEST_SUITE_P(
    Cases, ShownTextChoice,
    ::testing::Values(
        ChoiceCase{"computed_weight", Variant(1.0 / 3.0), Variant(u"0.33"), u"0.33"},
        ChoiceCase{"percentage", Variant(0.5), Variant(u"50%"), u"50%"},
        ChoiceCase{"currency", Variant(automation::Currency{12345000}), Variant(u"¥1,234.50"), u"¥1,234.50"},
        ChoiceCase{"date_zh_cn", Variant(automation::Date{45296}), Variant(u"2024年1月5日"), u"2024年1月5日"},
        ChoiceCase{"trailing_zeros", Variant(1.5), Variant(u"1.50"), u"1.50"},
        ChoiceCase{"truth_value", Variant(true), Variant(u"TRUE"), u"TRUE"},
        ChoiceCase{"two_byte_integer", Variant(std::int16_t{7}), Variant(u"007"), u"007"},
        ChoiceCase{"four_byte_integer", Variant(std::int32_t{1200}), Variant(u"1,200"), u"1,200"},
        ChoiceCase{"single", Variant(2.5f), Variant(u"2.50"), u"2.50"},
        ChoiceCase{"decimal", Variant(automation::Decimal{}), Variant(u"0.00"), u"0.00"},
        ChoiceCase{"a_hash_among_other_characters", Variant(12.0), Variant(u"#12"), u"#12"},
        ChoiceCase{"drawing_codes_come_later", Variant(12.0), Variant(u"∅12"), u"∅12"},
        // The column is too narrow for the number, or a date is negative.
        ChoiceCase{"row_of_hashes", Variant(1234567.0), Variant(u"####"), std::nullopt},
        ChoiceCase{"one_hash", Variant(automation::Date{-1}), Variant(u"#"), std::nullopt},
        // A format that hides the value: the value is not lost from the drawing.
        ChoiceCase{"empty_text", Variant(0.0), Variant(u""), std::nullopt},
        ChoiceCase{"text_read_failed", Variant(0.5), std::nullopt, std::nullopt},
        ChoiceCase{"text_not_a_string", Variant(0.5), Variant(automation::Null{}), std::nullopt},
        // Never asked, and never taken: these go over as they always have.
        ChoiceCase{"string", Variant(u"M12"), Variant(u"shown"), std::nullopt},
        ChoiceCase{"empty_cell", Variant(), Variant(u""), std::nullopt},
        ChoiceCase{"error_value", Variant(kNotAvailable), Variant(u"#N/A"), std::nullopt}),
    [](const ::testing::TestParamInfo<ChoiceCase>& c) { return std::string(c.param.name); });

TEST(ShownTextChoice, AsksForTheTextOfNumbersDatesCurrencyAndTruthValuesOnly) {
  for (const Variant& v : {Variant(1.5), Variant(2.5f), Variant(std::int16_t{1}), Variant(std::int32_t{1}),
                           Variant(automation::Currency{1}), Variant(automation::Date{1}), Variant(false),
                           Variant(automation::Decimal{})})
    EXPECT_TRUE(transfer::TakesShownText(v)) << automation::Describe(v);
  for (const Variant& v : {Variant(), Variant(u"1.5"), Variant(kNotAvailable), Variant(automation::Null{})})
    EXPECT_FALSE(transfer::TakesShownText(v)) << automation::Describe(v);
}

// ---------------------------------------------------------------------------
// Whole transfers.

// One row of every kind, twice: the first row of the table holds a text in
// each cell (replaced), the second none (new texts added).
struct Kind {
  const char* what;
  Variant value;
  std::optional<std::u16string> shown;
  const char* withOption;     // what the drawing gets with the option
  const char* withoutOption;  // and without it: the value as the platform (en-US here) writes it
  bool textRead;              // the cell's Text is read
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds{
      {"weight", Variant(1.0 / 3.0), u"0.33", "0.33", "0.333333333333333", true},
      {"percentage", Variant(0.5), u"50%", "50%", "0.5", true},
      {"currency", Variant(automation::Currency{12345000}), u"¥1,234.50", "¥1,234.50", "1234.5", true},
      {"date", Variant(automation::Date{45296}), u"2024年1月5日", "2024年1月5日", "1/5/2024", true},
      {"trailing zeros", Variant(1.5), u"1.50", "1.50", "1.5", true},
      {"too narrow", Variant(1234567.0), u"####", "1234567", "1234567", true},
      {"diameter", Variant(12.0), u"∅12", "%%c12", "12", true},
      {"without a text of its own", Variant(0.25), std::nullopt, "0.25", "0.25", true},
      {"text", Variant(u"M12"), u"not this", "M12", "M12", false},
      {"empty", Variant(), std::nullopt, "", "", false},
      // An error value has no string: the text it would replace stays (the
      // CAD host refuses the put), a new text is empty.
      {"error", Variant(automation::ErrorValue{static_cast<std::int32_t>(0x800A07FA)}), u"#N/A", "", "", false},
  };
  return kinds;
}

struct ShownOutcome {
  std::vector<std::string> strings;  // the drawing's texts, in drawing order
  std::vector<std::string> messages;
  std::size_t textReads = 0;
  std::size_t rangeReads = 0;
};

ShownOutcome RunShown(bool shown, bool fast, const std::function<void(World&)>& meanwhile = {}) {
  Table t;
  t.columns = static_cast<int>(Kinds().size());
  t.rows = 2;
  World w;
  w.window.TypeColumnCount(automation::FromUtf8(std::to_string(t.columns)));
  TransferOptions options;
  options.fastTransfer = fast;
  options.shownText = shown;
  w.window.SetOptions(options);
  w.cad->AddPicks(t.Picks());
  for (int c = 0; c < t.columns; ++c) {
    t.Put(*w.cad, 0, c, u"旧");
    for (const std::int32_t row : {2, 3})
      w.sheet->SetCell(kBook, kSheet1, {row, c + 1}, Kinds()[static_cast<std::size_t>(c)].value,
                       Kinds()[static_cast<std::size_t>(c)].shown);
  }
  w.session->ClearLog();
  if (meanwhile) meanwhile(w);
  w.Transfer(Direction::SheetToDrawing);
  ShownOutcome o;
  for (const auto& e : w.cad->Entities(kDrawing)) o.strings.push_back(U8(e.string));
  o.messages = w.Messages();
  o.textReads = w.session->CountOf(Match("Text", "Range"));
  o.rangeReads = w.session->CountOf(Match("Range", "Worksheet"));
  return o;
}

// The drawing as it must end: the replaced row, then the added texts.
std::vector<std::string> Expected(bool shown) {
  std::vector<std::string> strings;
  for (const bool replaced : {true, false})
    for (const Kind& k : Kinds()) {
      if (replaced && k.value.Get<automation::ErrorValue>()) {
        strings.push_back("旧");
        continue;
      }
      strings.push_back(shown ? k.withOption : k.withoutOption);
    }
  return strings;
}

std::size_t TextReadCells() {
  std::size_t n = 0;
  for (const Kind& k : Kinds()) n += k.textRead ? 1 : 0;
  return 2 * n;
}

class ShownTexts : public ::testing::TestWithParam<bool> {};  // the fast pass, or not

TEST_P(ShownTexts, NumbersAndDatesGoOverAsTheSheetShowsThem) {
  const ShownOutcome o = RunShown(true, GetParam());
  EXPECT_EQ(o.strings, Expected(true));
  // The error value's refused put, as without the option.
  EXPECT_EQ(o.messages, RunShown(false, GetParam()).messages);
  EXPECT_EQ(o.messages.size(), 1u);
  // Only the cells whose value is not a string, empty or an error are asked
  // for their Text, one read each; in the fast pass, each through its Range.
  EXPECT_EQ(o.textReads, TextReadCells());
  EXPECT_EQ(o.rangeReads, GetParam() ? TextReadCells() + 1 : 0u);
}

TEST_P(ShownTexts, WithTheOptionOffNoTextIsReadAndValuesGoOverAsBefore) {
  const ShownOutcome o = RunShown(false, GetParam());
  EXPECT_EQ(o.strings, Expected(false));
  EXPECT_EQ(o.textReads, 0u);
}

TEST_P(ShownTexts, ATextThatCannotBeReadLeavesTheValueAsWithoutTheOption) {
  const ShownOutcome o = RunShown(true, GetParam(), [](World& w) { w.session->FailNth(Match("Text", "Range"), 1); });
  std::vector<std::string> expected = Expected(true);
  expected[0] = "0.333333333333333";  // the first cell's value, as the platform writes it
  EXPECT_EQ(o.strings, expected);
  // The cell still went over: only the error value's cell is reported.
  EXPECT_EQ(o.messages, RunShown(false, GetParam()).messages);
}

INSTANTIATE_TEST_SUITE_P(Passes, ShownTexts, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "fast" : "cell_by_cell"; });

TEST(ShownTexts, ASheetTextThatRunsOverLinesBecomesAMultiLineText) {
  World w;
  Table t;
  t.columns = 1;
  t.rows = 1;
  w.window.TypeColumnCount(u"1");
  TransferOptions options;
  options.multiLineTexts = true;
  options.shownText = true;
  w.window.SetOptions(options);
  w.cad->AddPicks(t.Picks());
  w.sheet->SetCell(kBook, kSheet1, {2, 1}, Variant(2.0), u"2\n件");
  w.Transfer(Direction::SheetToDrawing);
  const auto entities = w.cad->Entities(kDrawing);
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_EQ(entities[0].typeName, "MTEXT");
  EXPECT_EQ(U8(entities[0].string), "2\\P件");
}

}  // namespace
}  // namespace zarnel::testing
