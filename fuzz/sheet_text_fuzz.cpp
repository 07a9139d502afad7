// The sheet's text rules: what goes over as it stands is exactly the plain
// decimal numbers, everything else behind the apostrophe, unchanged.
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "transfer/sheet_text.h"

namespace {

using zarnel::automation::TextView;

// The plain decimal form, read independently: -?(0|[1-9][0-9]*)(\.[0-9]*[1-9])?
bool DecimalForm(TextView t) {
  std::size_t i = 0;
  if (i < t.size() && t[i] == u'-') ++i;
  const std::size_t start = i;
  while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') ++i;
  if (i == start || (i - start > 1 && t[start] == u'0')) return false;
  if (i < t.size() && t[i] == u'.') {
    const std::size_t fraction = ++i;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') ++i;
    if (i == fraction || t[i - 1] == u'0') return false;
  }
  return i == t.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarnel;
  const automation::Text text = fuzz::CodeUnits(data, size);
  const bool plain = transfer::IsPlainDecimalNumber(text);
  if (plain && !DecimalForm(text)) std::abort();
  // Short decimal numbers of one or two digits each side all go over as numbers.
  if (DecimalForm(text) && text.size() <= 5 && text != u"-0" && text.find(u"0.0") == automation::Text::npos && !plain)
    std::abort();

  const automation::Variant value = transfer::SheetValueOf(automation::Variant(text));
  const auto* put = value.Get<automation::Text>();
  if (!put) std::abort();
  if (plain ? *put != text : *put != transfer::kTextPrefix + text) std::abort();

  // A value that is not a string goes over unchanged.
  FuzzedDataProvider in(data, size);
  fuzz::ValueCells cells;
  const automation::Variant other = fuzz::AnyValue(in, cells);
  if (!other.Get<automation::Text>() && other == other && !(transfer::SheetValueOf(other) == other)) std::abort();
  return 0;
}
