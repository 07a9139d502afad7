// The options of the main window as the transfer's window contract gives
// them: all off until the user sets them, then exactly what was set, each
// time they are read.
#include <gtest/gtest.h>

#include <string>

#include "testing/headless/headless_window.h"
#include "transfer/transfer_options.h"
#include "transfer/transfer_window.h"

namespace zarnel::testing {
namespace {

using transfer::TransferOptions;

TEST(WindowOptions, AllOffUntilTheUserSetsThem) {
  app::HeadlessWindow window(u"zarnel2004");
  const transfer::TransferWindow& contract = window;
  const TransferOptions options = contract.Options();
  EXPECT_FALSE(options.multiLineTexts);
  EXPECT_FALSE(options.textsOverLines);
  EXPECT_EQ(options, TransferOptions{});
}

struct OptionsCase {
  const char* name;
  TransferOptions options;
};

class WindowOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(WindowOptionsTest, EachReadGivesWhatWasSetLast) {
  app::HeadlessWindow window(u"zarnel");
  const transfer::TransferWindow& contract = window;
  // Every other combination first, so that what is read is the last one set.
  for (const bool mtext : {false, true})
    for (const bool overLine : {false, true}) window.SetOptions({!mtext, !overLine});
  window.SetOptions(GetParam().options);
  for (int read = 0; read < 2; ++read) {
    const TransferOptions got = contract.Options();
    EXPECT_EQ(got.multiLineTexts, GetParam().options.multiLineTexts) << "read " << read;
    EXPECT_EQ(got.textsOverLines, GetParam().options.textsOverLines) << "read " << read;
  }
  EXPECT_EQ(window.OptionsReads(), 2);
}

INSTANTIATE_TEST_SUITE_P(Combinations, WindowOptionsTest,
                         ::testing::Values(OptionsCase{"BothOff", {false, false}},
                                           OptionsCase{"MultiLineTextsOnly", {true, false}},
                                           OptionsCase{"TextsOverLinesOnly", {false, true}},
                                           OptionsCase{"BothOn", {true, true}}),
                         [](const ::testing::TestParamInfo<OptionsCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace zarnel::testing
