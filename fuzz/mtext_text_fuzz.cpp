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
  // Each break shows as one line feed: no carriage return, unless a code of
  // a character wrote one ("%%013", "\U+000D").
  const bool characterCode = any.find(u"%%") != automation::Text::npos || any.find(u"\\U+") != automation::Text::npos ||
                             any.find(u"\\u+") != automation::Text::npos;
  if (shown.find(u'\r') != automation::Text::npos && !characterCode) std::abort();
  static_cast<void>(transfer::HasLineBreak(any));
  static_cast<void>(transfer::IsMultiLineText(automation::ToUtf8(any)));

  const automation::Text valid = fuzz::Valid(any);
  if (transfer::MTextShownText(transfer::MTextContents(valid)) != fuzz::LineFeeds(valid)) std::abort();
  return 0;
}
