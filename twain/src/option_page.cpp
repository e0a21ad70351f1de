// twain/src/option_page.cpp - the Image Option page: sharpness, rotation, mirror,
// negative and edge erase
// The page keeps no settings of its own: the orientation is the ICAP_ORIENTATION record's
// current value (ICAP_ROTATION follows it), the rest lives in the session. Rotation and
// mirroring do not show in the preview, so only the other choices render it again.

#include "qvtwain/option_page.h"

#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/controls.h"
#include "qvtwain/data_source.h"
#include "qvtwain/dialog_messages.h"
#include "qvtwain/language.h"
#include "qvtwain/message_box.h"
#include "qvtwain/session_settings.h"
#include "qvtwain/transfer_image.h"
#include "win/gdi.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace optionpage_detail {

using namespace optionpage;

// The limit is inclusive, so each list gets 21 entries and the index of an entry equals its
// millimetres.
constexpr int kEdgeEntries = 20;  // 0 ... 20 mm

// Control id and string id. The row of -1 closes the table, as in the value tables below.
const ControlText kOptionTexts[] = {
    {kSharpnessLabel, 42100}, {kRotationLabel, 42200}, {kMirrorLabel, 42300},
    {kFlipHorizontal, 42301}, {kFlipVertical, 42302},  {kNegative, 42303},
    {kEdgeLabel, 42400},      {kTopEdges, 42401},      {kLeftEdges, 42402},
    {kBindingEdge, 42403},    {kDefaults, 10100},      {-1, -1},
};
// The first number is the stored setting, the second the string id. The icon tables further down
// use the same settings as keys, so a new value needs a row in both.
const ValueEntry kSharpnessNames[] = {{0, 42101}, {1, 42103}, {2, 42104}, {-1, -1}};
const ValueEntry kOrientationNames[] = {
    {TWOR_ROT0, 42201}, {TWOR_ROT90, 42202}, {TWOR_ROT180, 42203}, {TWOR_ROT270, 42204}, {-1, -1}};

const ValueEntry kSharpnessIcons[] = {{0, 130}, {1, 131}, {2, 129}, {-1, -1}};
const ValueEntry kOrientationIcons[] = {
    {TWOR_ROT0, 134}, {TWOR_ROT90, 138}, {TWOR_ROT180, 133}, {TWOR_ROT270, 137}, {-1, -1}};
// By 2 x Horizontal + Vertical.
const ValueEntry kMirrorIcons[] = {{0, 142}, {1, 135}, {2, 136}, {3, 141}, {-1, -1}};
const ValueEntry kNegativeIcons[] = {{0, 140}, {1, 139}, {-1, -1}};

// An edge: its check box, list and icon with the session's flag and millimetres.
struct OptionEdge {
  int check, list, icon, bitmap;
  // Pointers to members let one loop serve all three edges: ds.*e.flag reads EdgesTop, EdgesLeft
  // or EdgesBinding depending on the row.
  TW_UINT16 DsTwainParameters::*flag;
  TW_UINT16 DsTwainParameters::*mm;
};
// The order top, left, binding matters: optionEditEdge passes entries 0, 1 and 2 to CheckEdgeErase
// in that order.
constexpr OptionEdge kOptionEdges[3] = {
    {kTopEdges, kTopList, kTopIcon, 128, &DsTwainParameters::EdgesTop,
     &DsTwainParameters::EdgesTop_mm},
    {kLeftEdges, kLeftList, kLeftIcon, 127, &DsTwainParameters::EdgesLeft,
     &DsTwainParameters::EdgesLeft_mm},
    {kBindingEdge, kBindingList, kBindingIcon, 126, &DsTwainParameters::EdgesBinding,
     &DsTwainParameters::EdgesBinding_mm},
};

// Set by optionInit and cleared on WM_DESTROY. The page borrows the source and never deletes it.
// Being a single pointer, it serves one open page at a time.
CDataSource* g_optionDs = nullptr;

std::u16string optionText(int id) {
  std::u16string t;
  GetStringTo(id, t);
  return t;
}

// The colour mode the page follows.
int optionColourMode(CDataSource& ds) { return SelectedColourMode(ds); }

// In these colour modes the sharpness controls are greyed, but the stored Sharpness is kept and
// applies to the page again once the mode changes.
bool optionSharpnessOff(CDataSource& ds) {
  const int mode = optionColourMode(ds);
  return mode == 0 || mode == 2 || mode == 6;
}

// Nothing is rendered without a preview window. The bitmap handle travels in the posted message
// and is not deleted here.
void optionSendPreview(CDataSource& ds) {
  if (ds.hPreviewWnd == nullptr) return;
  if (HBITMAP bitmap = RenderStoredPreview(ds))
    PostMessageW(ds.hPreviewWnd, kWmPreviewBitmap, 0, reinterpret_cast<LPARAM>(bitmap));
}

// Only marks the icon for repainting. The later WM_DRAWITEM makes optionDrawIcon read the settings
// as they are at that moment.
void optionRedraw(HWND page, int id) { InvalidateRect(GetDlgItem(page, id), nullptr, TRUE); }

// Returns the value attached to the selected entry, not its index. The result is -1 when nothing
// is selected, which callers take as no choice made.
int optionSelectedData(HWND combo) {
  const auto index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (index < 0) return -1;
  return static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

void optionFillSharpness(HWND page, CDataSource& ds) {
  HWND list = GetDlgItem(page, kSharpness);
  // A refresh runs this again, so the old entries must go first or the list would hold them twice.
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  FillComboFromTable(list, kSharpnessNames, ds.Sharpness);
  const BOOL on = optionSharpnessOff(ds) ? FALSE : TRUE;
  for (int id : {kSharpness, kSharpnessLabel, kSharpnessIcon})
    EnableWindow(GetDlgItem(page, id), on);
  SelectComboByData(list, ds.Sharpness, 0);
  optionRedraw(page, kSharpnessIcon);
}

void optionFillRotation(HWND page, CDataSource& ds) {
  HWND list = GetDlgItem(page, kRotation);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  const DsCapabilityItem* record = FindCapability(ds, ICAP_ORIENTATION);
  // Without the record the list stays empty and neither its enabled state nor the icon is touched.
  if (record == nullptr) return;
  const int current = FillComboFromCapability(list, kOrientationNames, record);
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
  // With a single permitted value there is nothing to choose, so the list is greyed.
  EnableWindow(list, record->ValueCount == 1 ? FALSE : TRUE);
  optionRedraw(page, kRotationIcon);
}

void optionFillMirror(HWND page, CDataSource& ds) {
  CheckDlgButton(page, kFlipHorizontal, ds.Horizontal ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, kFlipVertical, ds.Vertical ? BST_CHECKED : BST_UNCHECKED);
  optionRedraw(page, kMirrorIcon);
}

void optionFillNegative(HWND page, CDataSource& ds) {
  CheckDlgButton(page, kNegative, ds.Invert ? BST_CHECKED : BST_UNCHECKED);
  optionRedraw(page, kNegativeIcon);
}

// The three check boxes and lists from the stored values.
void optionShowEdges(HWND page, CDataSource& ds) {
  for (const OptionEdge& e : kOptionEdges) {
    HWND list = GetDlgItem(page, e.list);
    // Millimetres serve directly as the index, which holds only while optionFillEdges adds one
    // entry per millimetre from 0. Setting selections and check marks from code sends no
    // CBN_SELCHANGE or BN_CLICKED, so optionCommand is not entered again.
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(ds.*e.mm), 0);
    EnableWindow(list, ds.*e.flag ? TRUE : FALSE);
    CheckDlgButton(page, e.check, ds.*e.flag ? BST_CHECKED : BST_UNCHECKED);
  }
}

// Builds the entries once, from optionInit. They do not depend on settings, so optionRefresh calls
// only optionShowEdges.
void optionFillEdges(HWND page, CDataSource& ds) {
  std::string format;
  // snprintf needs a narrow format, so characters outside ASCII become question marks.
  for (char16_t c : optionText(42404)) format += c < 128 ? static_cast<char>(c) : '?';
  for (const OptionEdge& e : kOptionEdges) {
    HWND list = GetDlgItem(page, e.list);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (int mm = 0; mm <= kEdgeEntries; ++mm) {
      char buffer[64] = {};
      // The format from the string table must take an int and then a double: millimetres and
      // inches, for example 10 and 0.3937.
      std::snprintf(buffer, sizeof buffer, format.c_str(), mm, mm / 25.4);
      std::u16string entry;
      for (const char* p = buffer; *p != 0; ++p) entry += static_cast<char16_t>(*p);
      const auto index =
          SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
      // optionSelectedData reads this number back when the user picks an entry.
      SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(index), mm);
    }
  }
  optionShowEdges(page, ds);
}

void optionRefresh(HWND page, CDataSource& ds) {
  optionFillSharpness(page, ds);
  optionFillRotation(page, ds);
  optionFillMirror(page, ds);
  optionFillNegative(page, ds);
  optionShowEdges(page, ds);
}

// A check box or list of an edge changed: the new flag or millimetres against the rest.
void optionEditEdge(HWND page, CDataSource& ds, const OptionEdge& edge, bool list) {
  // The change is tried on copies, so a refused one leaves the session as it was.
  bool flags[3];
  int mms[3];
  for (int i = 0; i < 3; ++i) {
    flags[i] = ds.*kOptionEdges[i].flag != 0;
    mms[i] = ds.*kOptionEdges[i].mm;
  }
  // The index comes from the address, so the edge passed in must be an element of kOptionEdges and
  // not a copy.
  const auto slot = static_cast<size_t>(&edge - kOptionEdges);
  if (list) {
    const int mm = optionSelectedData(GetDlgItem(page, edge.list));
    if (mm < 0) return;
    mms[slot] = mm;
  } else {
    flags[slot] = IsDlgButtonChecked(page, edge.check) == BST_CHECKED;
  }
  // CheckEdgeErase has already told the user. The controls show the refused choice at this point
  // and are put back from the stored values.
  if (!CheckEdgeErase(ds, flags[0], mms[0], flags[1], mms[1], flags[2], mms[2])) {
    optionShowEdges(page, ds);
    return;
  }
  if (list) {
    // Picking the same entry again changes nothing, so no new preview is rendered.
    if (mms[slot] == ds.*edge.mm) return;
    ds.*edge.mm = static_cast<TW_UINT16>(mms[slot]);
  } else {
    // Clearing the check box greys the list but keeps its millimetres, so ticking it again brings
    // back the earlier width.
    ds.*edge.flag = flags[slot] ? 1 : 0;
    EnableWindow(GetDlgItem(page, edge.list), flags[slot] ? TRUE : FALSE);
  }
  optionSendPreview(ds);
}

void optionDefaults(HWND page, CDataSource& ds) {
  // These are the settings whose change calls for a new preview. Orientation and mirroring are
  // left out on purpose. The array further down must list the same fields in the same order.
  const TW_UINT16 before[8] = {ds.Sharpness, ds.Invert,       ds.EdgesTop,     ds.EdgesTop_mm,
                               ds.EdgesLeft, ds.EdgesLeft_mm, ds.EdgesBinding, ds.EdgesBinding_mm};
  ResetOptionSettings(ds);
  // Posted, not sent, so the controls are refilled after this click has been handled.
  PostMessageW(page, kWmRefreshPage, 0, 0);
  const TW_UINT16 after[8] = {ds.Sharpness, ds.Invert,       ds.EdgesTop,     ds.EdgesTop_mm,
                              ds.EdgesLeft, ds.EdgesLeft_mm, ds.EdgesBinding, ds.EdgesBinding_mm};
  if (!std::equal(std::begin(before), std::end(before), std::begin(after))) optionSendPreview(ds);
}

// Returns true when the notification was dealt with, even if the choice changed nothing. Other
// codes give false.
bool optionCommand(HWND page, CDataSource& ds, int id, WORD code, HWND from) {
  // An owner-drawn button reports a quick second click as a double click. Taking both lets fast
  // clicks on an icon each count.
  const bool clicked = code == BN_CLICKED || code == BN_DOUBLECLICKED;
  switch (id) {
    case kSharpness: {
      if (code != CBN_SELCHANGE) return false;
      const int v = optionSelectedData(from);
      if (v < 0 || v == ds.Sharpness) return true;
      ds.Sharpness = static_cast<TW_UINT16>(v);
      optionRedraw(page, kSharpnessIcon);
      optionSendPreview(ds);
      return true;
    }
    case kRotation: {
      if (code != CBN_SELCHANGE) return false;
      const int v = optionSelectedData(from);
      if (v < 0) return true;
      // The list entries carry orientation values, so v goes in unchanged here and is converted
      // for the rotation record. Both are set together so they cannot disagree.
      SetCurrentNumber(FindCapability(ds, ICAP_ORIENTATION), v);
      SetCurrentNumber(FindCapability(ds, ICAP_ROTATION),
                       OrientationToRotation(static_cast<TW_UINT16>(v)));
      optionRedraw(page, kRotationIcon);
      return true;
    }
    case kFlipHorizontal:
    case kFlipVertical: {
      if (code != BN_CLICKED) return false;
      const TW_UINT16 on = IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0;
      (id == kFlipHorizontal ? ds.Horizontal : ds.Vertical) = on;
      optionRedraw(page, kMirrorIcon);
      return true;
    }
    case kNegative:
      if (code != BN_CLICKED) return false;
      ds.Invert = IsDlgButtonChecked(page, kNegative) == BST_CHECKED ? 1 : 0;
      optionRedraw(page, kNegativeIcon);
      optionSendPreview(ds);
      return true;
    case kSharpnessIcon:
    case kRotationIcon:
      if (!clicked) return false;
      CycleComboSelection(page, id == kSharpnessIcon ? kSharpness : kRotation);
      return true;
    case kDefaults:
      if (code != BN_CLICKED) return false;
      optionDefaults(page, ds);
      return true;
  }
  // The edges are matched through their table, so another edge needs no further case in the
  // switch.
  for (const OptionEdge& e : kOptionEdges) {
    if (id == e.check && code == BN_CLICKED) {
      optionEditEdge(page, ds, e, false);
      return true;
    }
    if (id == e.list && code == CBN_SELCHANGE) {
      optionEditEdge(page, ds, e, true);
      return true;
    }
  }
  return false;
}

bool optionDrawIcon(CDataSource& ds, const DRAWITEMSTRUCT& item) {
  const int id = static_cast<int>(item.CtlID);
  const ValueEntry* table = nullptr;
  int value = 0;
  switch (id) {
    case kSharpnessIcon:
      table = kSharpnessIcons;
      // While sharpness is greyed the icon is the one for 0, number 130, even if the stored value
      // is 2, which would otherwise give 129.
      value = optionSharpnessOff(ds) ? 0 : ds.Sharpness;
      break;
    case kRotationIcon:
      table = kOrientationIcons;
      value = ds.Orientation;
      break;
    case kMirrorIcon:
      table = kMirrorIcons;
      // Horizontal alone gives 2 and icon 136, vertical alone 1 and icon 135, both 3 and icon 141.
      value = (ds.Horizontal ? 2 : 0) + (ds.Vertical ? 1 : 0);
      break;
    case kNegativeIcon:
      table = kNegativeIcons;
      value = ds.Invert ? 1 : 0;
      break;
  }
  if (table != nullptr) {
    // The background is painted first so that nothing of the previous icon remains around or under
    // the new one.
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    DrawOwnerIcon(value, table, item);
    return true;
  }
  for (const OptionEdge& e : kOptionEdges) {
    if (id != e.icon) continue;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    // The picture of an edge is fixed and does not depend on whether the edge is ticked.
    DrawIcon(item.hDC, e.bitmap, item.rcItem);
    return true;
  }
  return false;
}

BOOL optionInit(HWND page) {
  // The parent dialog must have stored its source in the user data before this page is created. If
  // it is null, the controls stay unfilled and OptionPageProc ignores later messages.
  g_optionDs = reinterpret_cast<CDataSource*>(GetWindowLongPtrW(GetParent(page), GWLP_USERDATA));
  if (g_optionDs == nullptr) return TRUE;
  CDataSource& ds = *g_optionDs;
  SetControlTexts(page, kOptionTexts);
  optionFillSharpness(page, ds);
  optionFillRotation(page, ds);
  optionFillMirror(page, ds);
  optionFillNegative(page, ds);
  optionFillEdges(page, ds);
  return TRUE;
}

}  // namespace optionpage_detail

bool CheckEdgeErase(CDataSource& ds, bool top, int topMm, bool left, int leftMm, bool binding,
                    int bindingMm) {
  // Millimetres become inches for comparison with the frame, and an unticked edge counts as 0. The
  // top width counts twice and the binding width once: 10 mm at the top and 20 mm of binding make
  // 0.787 + 0.787 = 1.575 against the frame height. The left width counts twice against the frame
  // width.
  double vertical = top ? 2 * topMm / 25.4 : 0;
  if (binding) vertical += bindingMm / 25.4;
  const double horizontal = left ? 2 * leftMm / 25.4 : 0;
  // Erasing exactly the whole frame is still accepted; only more than that is refused.
  if (horizontal <= ds.Frame.right - ds.Frame.left && vertical <= ds.Frame.bottom - ds.Frame.top)
    return true;
  InformationMessageBoxById(ds.hMainDlg, 60107, &ds);
  return false;
}

INT_PTR CALLBACK OptionPageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
  using namespace optionpage_detail;
  // Must come before the pointer is read below, since optionInit is what sets it.
  if (msg == WM_INITDIALOG) return optionInit(page);
  CDataSource* ds = g_optionDs;
  if (msg == WM_DESTROY) {
    g_optionDs = nullptr;
    return FALSE;
  }
  // A dialog receives some messages before WM_INITDIALOG, when there is no source yet.
  if (ds == nullptr) return FALSE;
  switch (msg) {
    case WM_COMMAND:
      // The low word of wp is the control id, the high word the notification code, and lp the
      // control's window, from which the list selections are read.
      return optionCommand(page, *ds, LOWORD(static_cast<DWORD>(wp)),
                           HIWORD(static_cast<DWORD>(wp)), reinterpret_cast<HWND>(lp))
                 ? TRUE
                 : FALSE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      return item != nullptr && optionDrawIcon(*ds, *item) ? TRUE : FALSE;
    }
    case kWmRefreshPage: optionRefresh(page, *ds); return TRUE;
  }
  return FALSE;
}
