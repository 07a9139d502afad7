// Keeping the rows of the walk on screen. The CAD application's window
// selections find only what its drawing area shows, so a row that the user's
// view leaves out would give nothing, or get a second text. The walk shows
// each row before selecting its cells: when the view shows it, nothing
// moves; otherwise the view moves a page at once, the row at the page's top,
// at the scale of the user's own view, or smaller only as far as the table's
// width (or one row's height) needs. When the transfer ends the user's view
// comes back as it was when the walk began.
#pragma once

#include <optional>

#include "grid/walk.h"
#include "hosts/cad_host.h"

namespace zarnel::grid {

// The share of a page's height kept clear above the row that tops it, and on
// each side of a table or a row that needs the view to grow.
inline constexpr double kPageMargin = 0.05;
// The share of a view's height by which a row must clear the view's edges to
// count as shown: the application draws to whole pixels, and a text that
// touches the edge may be left out.
inline constexpr double kShownInset = 0.01;

// The view that brings `row` on screen, or nullopt when `current` shows it
// already. `user` is the view the walk began with: its scale and its shape.
std::optional<hosts::CadView> PageForRow(const hosts::CadView& user, const hosts::CadView& current, const RowBox& row);

// Whether the view shows the whole box, clear of its edges by the inset.
bool Shows(const hosts::CadView& view, const RowBox& box);

class ScreenPages final : public RowScreen {
 public:
  // `space`: where the user works. In model space the view is the document's
  // ActiveViewport; on a layout (its paper space) it is the current view of
  // the space in front, from the system variables (CadHost::SpaceView). The
  // zooms act on the space in front either way.
  ScreenPages(hosts::CadHost& cad, const hosts::ObjectRef& application, const hosts::ObjectRef& document,
              hosts::CadSpace space = hosts::CadSpace::Model)
      : cad_(cad), application_(application), document_(document), space_(space) {}

  // Reads the user's view. When it cannot be read the view is never moved
  // (nor given back): the walk goes as the view lets it.
  void Begin();
  void ShowRow(const RowBox& row) override;
  // Gives the user's view back when the walk moved it (a host that has gone
  // gets no call).
  void Restore();

 private:
  hosts::CadHost& cad_;
  const hosts::ObjectRef& application_;
  const hosts::ObjectRef& document_;
  const hosts::CadSpace space_;
  std::optional<hosts::CadView> user_;
  hosts::CadView current_;
  bool moved_ = false;
};

}  // namespace zarnel::grid
