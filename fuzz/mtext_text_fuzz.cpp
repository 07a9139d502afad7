// The multi-line text's reader and writer: any contents read without harm,
// and every valid text written as contents that read back as that text
// (its line breaks as line feeds).
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "transfer/mtext_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarnel;
  const automation::Text any = fuzz::CodeUnits(data, size);
  const automation::Text shown = transfer::MTextShownText(any);
  // Each break shows as one line feed: no carriage return, unless a "%%013"
  // code wrote one.
  if (shown.find(u'\r') != automation::Text::npos && any.find(u"%%") == automation::Text::npos) std::abort();
  static_cast<void>(transfer::HasLineBreak(any));
  static_cast<void>(transfer::IsMultiLineText(automation::ToUtf8(any)));

  const automation::Text valid = fuzz::Valid(any);
  if (transfer::MTextShownText(transfer::MTextContents(valid)) != fuzz::LineFeeds(valid)) std::abort();
  return 0;
}
