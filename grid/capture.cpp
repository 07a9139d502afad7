#include "grid/capture.h"

namespace zarnel::grid {

std::optional<float> PointCoordinate(const std::optional<automation::Variant>& point, std::int32_t index) {
  if (!point) return std::nullopt;
  const auto* doubles = point->Get<automation::Array<double>>();
  if (!doubles) return std::nullopt;
  const double* value = doubles->At(index);
  if (!value) return std::nullopt;
  return ToSingle(*value);
}

namespace {

// The latest successful pick. A prompt that yields no point leaves it as it
// was, so the steps after it read the pick before.
class Picker {
 public:
  Picker(hosts::CadHost& cad, const hosts::ObjectRef& document) : cad_(cad), document_(document) {}

  void Prompt(std::u16string_view text) {
    if (auto point = cad_.GetPoint(document_, text)) picked_ = std::move(point);
  }
  std::optional<float> X() const { return PointCoordinate(picked_, 0); }
  std::optional<float> Y() const { return PointCoordinate(picked_, 1); }

 private:
  hosts::CadHost& cad_;
  const hosts::ObjectRef& document_;
  std::optional<automation::Variant> picked_;
};

void StoreEdgeFrom(std::vector<float>& edges, std::int32_t index, std::optional<float> x) {
  if (x) StoreEdge(edges, index, *x);
}

}  // namespace

Capture CaptureTableGrid(hosts::CadHost& cad, const hosts::ObjectRef& cadDocument, std::int16_t columnCount,
                         TableGrid& grid) {
  Picker picker(cad, cadDocument);
  Capture capture;

  picker.Prompt(kFirstCornerPrompt);
  StoreEdgeFrom(grid.ColumnEdges, 0, picker.X());
  if (const auto y = picker.Y()) grid.RowTopY = *y;
  capture.firstPickY = grid.RowTopY;

  picker.Prompt(kOppositeCornerPrompt);
  StoreEdgeFrom(grid.ColumnEdges, 1, picker.X());
  if (const auto y = picker.Y()) grid.RowBottomY = *y;
  StoreSingle(grid.RowHeight, static_cast<double>(grid.RowTopY) - static_cast<double>(grid.RowBottomY));
  if (grid.RowHeight == 0.0f) return capture;

  // One pick on the right edge of each further column; only its x counts.
  // (columnCount - 1 in 16 bits: -32768 has no such value and counts as below 1.)
  if (columnCount > -32768) {
    const auto lastEdgePrompt = static_cast<std::int16_t>(columnCount - 1);
    for (std::int32_t k = 2; k <= lastEdgePrompt; ++k) {
      picker.Prompt(kColumnEdgePrompt);
      StoreEdgeFrom(grid.ColumnEdges, k, picker.X());
    }
  }

  picker.Prompt(kLastCornerPrompt);
  StoreEdgeFrom(grid.ColumnEdges, columnCount, picker.X());
  if (const auto y = picker.Y()) grid.RowBottomY = *y;
  grid.LastRowBottomY = grid.RowBottomY;
  StoreSingle(grid.RowBottomY, static_cast<double>(grid.RowTopY) - static_cast<double>(grid.RowHeight));
  capture.outcome = CaptureOutcome::Walk;
  return capture;
}

CornerCapture CaptureTableCorners(hosts::CadHost& cad, const hosts::ObjectRef& cadDocument) {
  CornerCapture capture;
  const auto first = cad.GetPoint(cadDocument, kTableTopLeftPrompt);
  const auto x1 = PointCoordinate(first, 0), y1 = PointCoordinate(first, 1);
  if (y1) capture.firstPickY = *y1;
  if (!x1 || !y1) return capture;
  const auto second = cad.GetPoint(cadDocument, kTableBottomRightPrompt);
  const auto x2 = PointCoordinate(second, 0), y2 = PointCoordinate(second, 1);
  if (!x2 || !y2) return capture;
  capture = {CaptureOutcome::Walk, *y1, *x1, *y1, *x2, *y2};
  return capture;
}

}  // namespace zarnel::grid
