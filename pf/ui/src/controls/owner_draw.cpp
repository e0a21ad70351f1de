// pf/ui/src/controls/owner_draw.cpp - the colours of owner-drawn option items
#include "owner_draw.h"

#include "win/gdi.h"

namespace Qvpf {

// Chooses text and fill colours for one owner-drawn item from its state bits. Disabled outranks
// selected for the text, while the fill changes only for a selected item; each function hands back
// the context's earlier colour.
void SetOwnerDrawTextColor(const DRAWITEMSTRUCT& item, COLORREF& previous) {
  previous = GetTextColor(item.hDC);
  if ((item.itemState & ODS_DISABLED) != 0)
    SetTextColor(item.hDC, GetSysColor(COLOR_GRAYTEXT));
  else if ((item.itemState & ODS_SELECTED) != 0)
    SetTextColor(item.hDC, GetSysColor(COLOR_HIGHLIGHTTEXT));
}

// Only the rectangle is painted; the context's own background colour stays as it was.
void FillOwnerDrawBackground(const DRAWITEMSTRUCT& item, COLORREF& previous) {
  previous = GetBkColor(item.hDC);
  COLORREF fill = previous;
  if ((item.itemState & ODS_SELECTED) != 0)
    fill = GetSysColor((item.itemState & ODS_DISABLED) != 0 ? COLOR_BTNFACE : COLOR_HIGHLIGHT);
  HBRUSH brush = CreateSolidBrush(fill);
  FillRect(item.hDC, &item.rcItem, brush);
  DeleteObject(brush);
}

}  // namespace Qvpf
