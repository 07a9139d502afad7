// The scenario files' reader, which reads what people write, and what it
// reads back from a run (the state lines, the traces): any text gives a
// scenario or a ParseError naming its line, never anything else, and the
// tables of a run's state are drawn from any lines; a quoted
// field reads back as the text it quotes.
#include <cstdlib>
#include <string>

#include "e2e/scenario/check.h"
#include "e2e/scenario/record.h"
#include "e2e/scenario/round_trips.h"
#include "e2e/scenario/scenario.h"
#include "e2e/scenario/show.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarnel;
  FuzzedDataProvider in(data, size);
  const std::string program = in.ConsumeBool() ? "zarnel" : "zarnel2004";
  const std::string locale = in.ConsumeBool() ? "zh-CN" : "en-US";
  const std::string pass = in.ConsumeBool() ? "fast" : "per-cell";
  const std::string text = in.ConsumeRandomLengthString(size);
  const std::string observedText = in.ConsumeRemainingBytesAsString();

  std::optional<e2e::Scenario> scenario;
  try {
    scenario = e2e::ParseScenario(text, program, locale, pass);
  } catch (const e2e::ParseError&) {
  }
  try {
    const auto observed = e2e::ParseLines(observedText);
    if (scenario) static_cast<void>(e2e::Check(*scenario, observed));
    static_cast<void>(e2e::TicksPerSecond(observed));
    // The tables a failed scenario shows of what the run left.
    static_cast<void>(e2e::SheetTable(observed));
    static_cast<void>(e2e::DrawingTable(observed));
    static_cast<void>(e2e::SplitTransfers(observed));
  } catch (const e2e::ParseError&) {
  }

  // A text quoted as a field reads back as itself, code unit for code unit.
  const std::u16string units = fuzz::CodeUnits(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  const std::string utf8 = automation::ToUtf8(units, automation::LoneSurrogates::Keep);
  const auto record = e2e::ParseLine("k " + e2e::Quote(utf8), 1);
  if (!record || record->fields.size() != 1) std::abort();
  if (automation::FromUtf8(record->fields[0].text) != units) std::abort();
  return 0;
}
