// platform/include/host/compstui.h - acting as a user on a tree page of the common sheet
// Each action works the page as its own controls would: the item is focused first (its
// tree item clicked: OPTITEM_SETFOCUS), then the change is made and the caller told.
#pragma once

#include "host/host.h"
#include "win/compstui.h"

namespace host {

/// Item \p index of tree page \p page (null when \p page is none or out of range).
POPTITEM treePageItem(HWND page, int index);
/// The text the tree shows for item \p index: its name, then ": " and its value when it
/// shows one, a checked extended check box's checked name after the value behind the box's
/// separator; empty for a hidden item.
std::u16string treePageText(HWND page, int index);
/// The state bits of the tree item of item \p index: TVIS_CUT marks a disabled item (or
/// one whose shown list entry is disabled) for the painter to grey; 0 for a hidden item.
UINT treePageState(HWND page, int index);
/// The icon id the tree shows for item \p index (a heading's Sel, a list's selected entry's
/// IconID, another type's first parameter's), loaded into the page's image list from the
/// sheet's own resources (ids from 64000) or the caller's; an entry with
/// OPTPF_ICONID_AS_HICON gives its IconID as an icon handle, reported as that handle. 0 for
/// none, one not found or a hidden item.
ULONG_PTR treePageIcon(HWND page, int index);
/// Picks value \p sel of item \p index (a list entry, or an up-down number): marks the item
/// OPTIF_CHANGEONCE, then SEL_CHANGED with the old one. False for a disabled or hidden
/// item, or a list value out of range.
bool chooseTreeValue(HWND page, int index, LONG sel);
/// Toggles the extended check box of item \p index: ECB_CHANGED after the flag flipped.
bool toggleTreeCheck(HWND page, int index);
/// Presses the page's push button for item \p index (a push item: PUSHBUTTON; an item with
/// an extended push: EXTPUSH).
bool pushTreeButton(HWND page, int index);

}  // namespace host
