// The A1 addresses (the hosts' and the refused-cell report's): every cell
// and area of a sheet written as an address
// that the spreadsheet's reading (the stand-in's, which follows it) takes
// back to the same cells, and any text read without harm.
#include <algorithm>
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "testing/standin/sheet_model.h"
#include "hosts/sheet_host.h"
#include "transfer/transfer_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarnel;
  using standin::CellAddress;
  using standin::CellArea;
  FuzzedDataProvider in(data, size);
  const auto row = [&] { return in.ConsumeIntegralInRange<std::int32_t>(1, standin::kSheetRows); };
  const auto column = [&] { return in.ConsumeIntegralInRange<std::int32_t>(1, standin::kSheetColumns); };
  const std::int32_t r1 = row(), c1 = column(), r2 = row(), c2 = column();

  const auto cell = standin::ParseAreaAddress(hosts::CellAddressA1(r1, c1));
  if (!cell || !(*cell == CellArea{{r1, c1}, {r1, c1}})) std::abort();
  const auto area = standin::ParseAreaAddress(hosts::AreaAddressA1(r1, c1, r2, c2));
  const CellArea expected{{std::min(r1, r2), std::min(c1, c2)}, {std::max(r1, r2), std::max(c1, c2)}};
  if (!area || !(*area == expected)) std::abort();

  // Beyond the sheet (as far as a 32-bit number goes): still an address of
  // letters and digits, never anything else.
  const auto far = hosts::CellAddressA1(in.ConsumeIntegralInRange<std::int32_t>(1, INT32_MAX),
                                        in.ConsumeIntegralInRange<std::int32_t>(1, INT32_MAX));
  const auto letters = far.find_first_not_of(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  if (letters == 0 || letters == automation::Text::npos ||
      far.find_first_not_of(u"0123456789", letters) != automation::Text::npos || far[letters] == u'0')
    std::abort();

  // The refused-cell report's address of a walk's cell is the hosts' own.
  const auto walkRow = in.ConsumeIntegral<std::int16_t>();
  const auto walkColumn = in.ConsumeIntegral<std::int16_t>();
  const auto reported = transfer::SheetAddress(walkRow, walkColumn);
  if (walkRow >= 1 && walkColumn >= 0 && reported != hosts::CellAddressA1(walkRow, walkColumn + 1)) std::abort();

  // Any text: an area read from it is written back as an address of the same area.
  const automation::Text text = fuzz::CodeUnits(in, 32);
  if (const auto read = standin::ParseAreaAddress(text)) {
    const auto again = standin::ParseAreaAddress(
        hosts::AreaAddressA1(read->first.row, read->first.column, read->last.row, read->last.column));
    if (!again || !(*again == *read)) std::abort();
  }
  return 0;
}
