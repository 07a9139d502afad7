#include "app/win32/layout.h"

#include "win32_handles/handles.h"

namespace zarnel::app::win32 {

// MulDiv rounds the exact quotient to the nearest integer, halves away from zero.
int TwipsToPixels(int twips, int dpi) { return MulDiv(twips, dpi, 1440); }

int FontHeight(int centipoints, int dpi) { return -MulDiv(centipoints, dpi, 7200); }

}  // namespace zarnel::app::win32
