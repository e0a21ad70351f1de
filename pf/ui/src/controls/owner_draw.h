// pf/ui/src/controls/owner_draw.h - the colours of owner-drawn option items
// Shared by the option lists and combo boxes that draw their own items.
#pragma once

#include "win/user.h"

namespace Qvpf {

/// Keeps the text colour in \p previous, then sets COLOR_GRAYTEXT for a disabled item or
/// COLOR_HIGHLIGHTTEXT for a selected one.
void SetOwnerDrawTextColor(const DRAWITEMSTRUCT& item, COLORREF& previous);
/// Keeps the background colour in \p previous, then fills the item: COLOR_BTNFACE when
/// selected and disabled, COLOR_HIGHLIGHT when selected, else the kept colour.
void FillOwnerDrawBackground(const DRAWITEMSTRUCT& item, COLORREF& previous);

}  // namespace Qvpf
