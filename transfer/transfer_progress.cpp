#include "transfer/transfer_progress.h"

#include "automation/variant.h"

namespace zarnel::transfer {
namespace {

// std::to_string groups no digits, so 1200 shows as 1200, not 1,200.
std::u16string Decimal(std::int32_t value) { return automation::FromUtf8(std::to_string(value)); }

}  // namespace

std::u16string ProgressLine(Direction direction, std::int32_t rowNumber, std::int32_t totalRows) {
  std::u16string line(ButtonText(direction));
  line += u" 正在传送：第 ";
  line += Decimal(rowNumber);
  line += u" 行，共 ";
  line += Decimal(totalRows);
  line += u" 行";
  return line;
}

}  // namespace zarnel::transfer
