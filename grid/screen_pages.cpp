#include "grid/screen_pages.h"

#include <algorithm>

namespace zarnel::grid {

bool Shows(const hosts::CadView& view, const RowBox& box) {
  const double inset = view.height * kShownInset;
  return box.left >= view.centerX - view.width / 2 + inset && box.right <= view.centerX + view.width / 2 - inset &&
         box.bottom >= view.centerY - view.height / 2 + inset && box.top <= view.centerY + view.height / 2 - inset;
}

std::optional<hosts::CadView> PageForRow(const hosts::CadView& user, const hosts::CadView& current, const RowBox& row) {
  if (Shows(current, row)) return std::nullopt;
  const double aspect = user.width / user.height;
  // The user's scale, unless the table's width or the row's height needs more.
  // The width clears both edges by the margin, the row fits below the top
  // margin, each clear of the inset.
  double height = user.height;
  if (aspect > 2 * kShownInset)
    height = std::max(height, (row.right - row.left) * (1 + 2 * kPageMargin) / (aspect - 2 * kShownInset));
  height = std::max(height, (row.top - row.bottom) / (1 - kPageMargin - 2 * kShownInset));
  const double margin = height * kPageMargin;
  return hosts::CadView{(row.left + row.right) / 2, row.top + margin - height / 2, height, height * aspect};
}

void ScreenPages::Begin() {
  user_ = space_ == hosts::CadSpace::Paper ? cad_.SpaceView(document_) : cad_.ActiveView(document_);
  if (user_) current_ = *user_;
}

void ScreenPages::ShowRow(const RowBox& row) {
  if (!user_) return;
  const auto page = PageForRow(*user_, current_, row);
  if (!page) return;
  moved_ = true;
  // The page is taken as shown even when the zoom failed: the next row tries
  // again only once the page is left behind.
  current_ = *page;
  cad_.ZoomCenter(application_, page->centerX, page->centerY, page->height);
}

void ScreenPages::Restore() {
  if (!moved_ || !user_) return;
  moved_ = false;
  cad_.ZoomCenter(application_, user_->centerX, user_->centerY, user_->height);
}

}  // namespace zarnel::grid
