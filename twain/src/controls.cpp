// twain/src/controls.cpp - shared controls of the data source's dialogs: tables, combo
// fillers, bitmap icons and the subclassed fields, strip, slider and progress bar

#include "qvtwain/controls.h"

#include "qvtwain/capability_store.h"
#include "qvtwain/data_source.h"
#include "qvtwain/ds_records.h"
#include "qvtwain/language.h"
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/gdi_modes.h"
#include "win/imm.h"
#include "win/module.h"
#include "win/resource.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace controls_detail {

// Fills, draws and subclasses the controls that the dialogs share. Combo entries carry their value
// as item data, which the select functions search later, while texts and icons come from the
// object TheDataSource returns. Each subclassed window keeps a pointer to its record in
// GWLP_USERDATA; its procedure fetches the record there, handles a few messages and gives the rest
// to passOn. The records belong to the caller and must stay alive until their window is destroyed.
std::u16string textOf(int id) {
  std::u16string text;
  if (CDataSource* ds = TheDataSource()) ds->language.GetStringTo(id, text);
  return text;
}

// The cast is unchecked, so Record must be the type given to subclass for this window. Null comes
// back where no record was stored or passOn has already cleared it.
template <typename Record>
Record* recordOf(HWND w) {
  return reinterpret_cast<Record*>(GetWindowLongPtrW(w, GWLP_USERDATA));
}

// The record in GWLP_USERDATA, then the new procedure; the old one kept in the record.
template <typename Record>
bool subclass(HWND w, Record* record, WNDPROC proc) {
  if (w == nullptr || record == nullptr) return false;
  // The record goes in before the procedure changes, so that the new procedure finds it from its
  // first message. Subclass a window only once: a second call with the same record would store the
  // new procedure as its own original and make passOn call itself without end.
  SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
  record->original = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
  return record->original != nullptr;
}

// The rest of a subclass: WM_DESTROY puts the original procedure back first.
template <typename Record>
LRESULT passOn(Record* record, HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  // A null record is allowed, since some procedures pass theirs on unchecked.
  if (record == nullptr || record->original == nullptr) return DefWindowProcW(w, msg, wp, lp);
  WNDPROC original = record->original;
  // The pointer was copied beforehand, so the original still gets this WM_DESTROY, and later
  // messages such as WM_NCDESTROY reach it directly without touching the record.
  if (msg == WM_DESTROY) {
    SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    SetWindowLongPtrW(w, GWLP_USERDATA, 0);
  }
  return CallWindowProcW(original, w, msg, wp, lp);
}

int comboCount(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0)); }

// Returns the position the combo chose, or a negative code if the text could not be added; item
// data is set only for a real position.
int addEntry(HWND combo, const std::u16string& text, int value) {
  auto index = static_cast<int>(
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
  if (index >= 0)
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(value));
  return index;
}

// Gives the first entry with this item data, or -1, also for an empty combo.
int findData(HWND combo, int value) {
  const int n = comboCount(combo);
  for (int i = 0; i < n; ++i)
    if (static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == value)
      return i;
  return -1;
}

// Compares the low 16 bits after dropping fractions, so -1 and 65535 count as equal, which matches
// table entries with capability values stored unsigned. The step through long long is needed
// because converting a negative double straight to an unsigned type is undefined.
bool same16(double a, double b) {
  return static_cast<TW_UINT16>(static_cast<long long>(a)) ==
         static_cast<TW_UINT16>(static_cast<long long>(b));
}

// Value \p i of the record's list as a number.
double listValue(const DsCapabilityItem* record, TW_UINT32 i) {
  // Works on a copy of the record whose Current points at the wanted element, so that
  // CurrentNumber does the type handling. The step is the stored size: element 2 of a TWTY_FIX32
  // list lies 16 bytes in. The index must be below ValueCount.
  DsCapabilityItem one = *record;
  one.Current = static_cast<BYTE*>(record->Values) + i * StoredTypeSize(record->ItemType);
  one.CurrentCount = 1;
  return CurrentNumber(&one);
}

// The drawing functions treat the returned bitmap as their own and delete it after use. Null
// without a data source.
HBITMAP loadIcon(int bitmapId) {
  CDataSource* ds = TheDataSource();
  return ds != nullptr
             ? ds->resource.LoadResourceBitmap(MAKEINTRESOURCEW(static_cast<ULONG_PTR>(bitmapId)))
             : nullptr;
}

// Draws \p bitmap centred in \p rect with magenta transparent.
void drawCentred(HDC dc, HBITMAP bitmap, const RECT& rect) {
  BITMAP info{};
  if (GetObjectW(bitmap, sizeof info, &info) == 0) return;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  // A bitmap wider than the rectangle gets a negative offset and sticks out on both sides: 20 wide
  // against 32 gives 10 - 16 = -6.
  const int x = rect.left + (width / 2 - info.bmWidth / 2);
  const int y = rect.top + (height / 2 - info.bmHeight / 2);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  TransparentBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, info.bmWidth, info.bmHeight,
                 kIconKeyColour);
  // The bitmap must leave the memory DC before the caller deletes it, since GDI does not delete a
  // bitmap that is still selected.
  SelectObject(memory, old);
  DeleteDC(memory);
}

}  // namespace controls_detail

using namespace controls_detail;

void SetControlTexts(HWND dialog, const ControlText* table) {
  // Only a pair with both ids -1 ends the table; a single -1 does not.
  for (const ControlText* t = table; t != nullptr && !(t->controlId == -1 && t->stringId == -1);
       ++t)
    SetDlgItemTextW(dialog, t->controlId, textOf(t->stringId).c_str());
}

void SetControlTextsUntilNoString(HWND dialog, const ControlText* table) {
  // Here a string id of -1 ends the table whatever the control id is, so a table written for one
  // of these two functions may not suit the other.
  for (const ControlText* t = table; t != nullptr && t->stringId != -1; ++t)
    SetDlgItemTextW(dialog, t->controlId, textOf(t->stringId).c_str());
}

// Adds to whatever the combo already holds and selects nothing; the result is the index of the
// first entry equal to current, or -1. The value -1 ends the table and so cannot be offered as an
// entry.
int FillComboFromTable(HWND combo, const ValueEntry* table, int current) {
  int found = -1;
  for (const ValueEntry* e = table; e != nullptr && e->value != -1; ++e) {
    int index = addEntry(combo, textOf(e->id), e->value);
    if (found < 0 && same16(e->value, current)) found = index;
  }
  return found;
}

int FillComboFromCapability(HWND combo, const ValueEntry* table, const DsCapabilityItem* record) {
  if (record == nullptr || record->Values == nullptr) return -1;
  const double current = CurrentNumber(record);
  int found = -1;
  // Entries appear in the order of the table, limited to values the capability lists. Values is
  // read as a plain list, so this suits enumerations; a range record would be matched against its
  // minimum, maximum and step.
  for (const ValueEntry* e = table; e != nullptr && e->value != -1; ++e)
    for (TW_UINT32 i = 0; i < record->ValueCount; ++i) {
      if (!same16(e->value, listValue(record, i))) continue;
      int index = addEntry(combo, textOf(e->id), e->value);
      if (found < 0 && same16(e->value, current)) found = index;
    }
  return found;
}

void SelectComboByData(HWND combo, int value, int disabledIndex) {
  if (!IsWindowEnabled(combo)) {
    // A disabled combo shows a fixed entry instead of the value; an index of -1 leaves it blank.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(disabledIndex), 0);
    return;
  }
  int index = findData(combo, value);
  // With no match the old selection stays. CB_SETCURSEL sends no CBN_SELCHANGE, so the dialog is
  // not told.
  if (index >= 0) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

bool SelectComboOrWriteNumber(HWND combo, int value, int disabledIndex) {
  // Unlike in SelectComboByData, -1 here means that a disabled combo is treated like an enabled
  // one.
  if (!IsWindowEnabled(combo) && disabledIndex != -1) {
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(disabledIndex), 0);
    return true;
  }
  int index = findData(combo, value);
  if (index >= 0) {
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    return true;
  }
  // A value missing from the list is shown as typed text, and false tells the caller so: 275 in a
  // list of 150 and 300 puts "275" in the field. Sixteen characters hold any 32-bit int with its
  // sign.
  char number[16];
  std::snprintf(number, sizeof number, "%d", value);
  std::u16string text(number, number + std::char_traits<char>::length(number));
  SetWindowTextW(combo, text.c_str());
  return false;
}

void CycleComboSelection(HWND dialog, int comboId) {
  HWND combo = GetDlgItem(dialog, comboId);
  const int n = comboCount(combo);
  if (n <= 0) return;
  auto next = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)) + 1;
  // Wraps from the last entry to the first: with three entries, 2 becomes 3 and then 0. No
  // selection, -1, becomes 0 by the addition alone.
  if (next >= n || next < 0) next = 0;
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(next), 0);
  // Setting the selection from code raises no notification, so the one a user's choice would cause
  // is posted by hand.
  PostMessageW(dialog, WM_COMMAND,
               static_cast<WPARAM>(MAKELONG(static_cast<WORD>(comboId), CBN_SELCHANGE)),
               reinterpret_cast<LPARAM>(combo));
}

void AdjustComboDropWidth(HWND combo) {
  RECT r{};
  GetWindowRect(combo, &r);
  // The closed width is the lower limit, so the list never gets narrower than the combo.
  int width = r.right - r.left + 1;
  HDC dc = GetDC(combo);
  // A fresh DC carries the system font; without the combo's own font the measured widths would not
  // fit the text shown.
  auto font = reinterpret_cast<HFONT>(SendMessageW(combo, WM_GETFONT, 0, 0));
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  const int n = comboCount(combo);
  for (int i = 0; i < n; ++i) {
    auto length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length <= 0) continue;
    // One extra character for the terminator that CB_GETLBTEXT writes; the measuring below leaves
    // it out.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(text.data()));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(length), &size);
    width = std::max<int>(width, size.cx);
  }
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(combo, dc);
  SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

// ---- Icons ----

void DrawIcon(HDC dc, int bitmapId, const RECT& rect) {
  // Loaded and deleted at each call, so no bitmap stays behind between paints.
  HBITMAP bitmap = loadIcon(bitmapId);
  if (bitmap == nullptr) return;
  drawCentred(dc, bitmap, rect);
  DeleteObject(bitmap);
}

void DrawIconGrey(HDC dc, int bitmapId, const RECT& rect) {
  HBITMAP bitmap = loadIcon(bitmapId);
  if (bitmap == nullptr) return;
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = info.bmWidth;
  bi.bmiHeader.biHeight = info.bmHeight;  // bottom-up
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  // Rows of a DIB are padded to four bytes: 5 pixels take 15 bytes and fill 16. The buffer and the
  // row pointer must both use this length.
  const size_t stride = (static_cast<size_t>(std::max(0, info.bmWidth)) * 3 + 3) / 4 * 4;
  std::vector<BYTE> bits(stride * static_cast<size_t>(std::max(0, info.bmHeight)));
  HDC screen = GetDC(nullptr);
  if (!bits.empty() && GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), bits.data(),
                                 &bi, DIB_RGB_COLORS) != 0) {
    for (int y = 0; y < info.bmHeight; ++y) {
      BYTE* p = bits.data() + static_cast<size_t>(y) * stride;
      for (int x = 0; x < info.bmWidth; ++x, p += 3) {
        // A 24-bit DIB stores blue first, then green, then red.
        const BYTE b = p[0], g = p[1], r = p[2];
        // Magenta has to survive unchanged, because drawCentred takes it as the transparent
        // colour; greyed, it would show as a solid background.
        if (r == 255 && g == 0 && b == 255) continue;
        // A weighted sum for brightness: pure red, 255, becomes 76. The limit keeps a rounding
        // excess from passing 255 before the cast to a byte.
        const double grey = std::min(255.0, 0.299 * r + 0.587 * g + 0.114 * b);
        p[0] = p[1] = p[2] = static_cast<BYTE>(grey);
      }
    }
    HBITMAP greyed =
        CreateDIBitmap(screen, &bi.bmiHeader, CBM_INIT, bits.data(), &bi, DIB_RGB_COLORS);
    if (greyed != nullptr) {
      drawCentred(dc, greyed, rect);
      DeleteObject(greyed);
    }
  }
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
}

// Draws the first entry with this value, in colour or grey by the state of the control. A value
// missing from the table draws nothing.
void DrawOwnerIcon(int value, const ValueEntry* table, const DRAWITEMSTRUCT& item) {
  for (const ValueEntry* e = table; e != nullptr && e->value != -1; ++e) {
    if (e->value != value) continue;
    if (IsWindowEnabled(item.hwndItem))
      DrawIcon(item.hDC, e->id, item.rcItem);
    else
      DrawIconGrey(item.hDC, e->id, item.rcItem);
    return;
  }
}

// Looks the function up at run time, so a system without it just gives null. The result is the
// input context the window had before, which is needed if it is ever to be put back.
HANDLE DisableImeForWindow(HWND window) {
  HMODULE imm = LoadLibraryW(u"imm32.dll");
  if (imm == nullptr) return nullptr;
  auto associate =
      reinterpret_cast<ImmAssociateContextProc>(GetProcAddress(imm, "ImmAssociateContext"));
  HIMC previous = associate != nullptr ? associate(window, nullptr) : nullptr;
  FreeLibrary(imm);
  return reinterpret_cast<HANDLE>(previous);
}

// ---- Subclassed controls ----

bool SubclassNumericField(HWND dialog, int controlId, SubclassRecord* record) {
  HWND field = GetDlgItem(dialog, controlId);
  if (record == nullptr || !subclass(field, record, NumericFieldProc)) return false;
  record->controlId = controlId;
  record->dialog = dialog;
  DisableImeForWindow(field);
  return true;
}

// Hooks the edit window inside the combo, not the combo itself, and refuses a combo that has none.
// The record keeps the combo's id, since that is the control the dialog knows.
bool SubclassComboEdit(HWND dialog, int comboId, SubclassRecord* record) {
  HWND combo = GetDlgItem(dialog, comboId);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (combo == nullptr || !GetComboBoxInfo(combo, &info) || info.hwndItem == nullptr ||
      info.hwndItem == combo)
    return false;
  if (record == nullptr || !subclass(info.hwndItem, record, ComboEditProc)) return false;
  record->controlId = comboId;
  record->dialog = dialog;
  DisableImeForWindow(info.hwndItem);
  return true;
}

// A null window is refused by subclass, so the id and parent are read only from a real one. Both
// come from the window itself, not from the caller.
bool SubclassGradientStrip(HWND strip, SubclassRecord* record) {
  if (record == nullptr || !subclass(strip, record, GradientStripProc)) return false;
  record->controlId = GetDlgCtrlID(strip);
  record->dialog = GetParent(strip);
  return true;
}

bool SubclassSliderCursor(HWND trackbar, SubclassRecord* record) {
  if (record == nullptr || !subclass(trackbar, record, SliderCursorProc)) return false;
  record->controlId = GetDlgCtrlID(trackbar);
  record->dialog = GetParent(trackbar);
  return true;
}

// Sets neither position nor source; the caller fills those in the record, and painting reads them.
bool SubclassProgressBar(HWND bar, ProgressBarRecord* record) {
  return record != nullptr && subclass(bar, record, ProgressBarProc);
}

namespace controls_detail {

bool isReturn(UINT msg, WPARAM wp) {
  // Matches press and release alike, so one stroke of the key makes the procedures below post
  // their notification twice; the dialog's handler must cope with the repeat.
  return (msg == WM_KEYDOWN || msg == WM_KEYUP) && wp == VK_RETURN;
}

// Whether a '.' may go into \p field: none there yet, or the one there is selected
// (inside [start, end), so that typing replaces it).
bool pointAllowed(HWND field) {
  const int length = GetWindowTextLengthW(field);
  // The extra character takes the terminator and is cut off again before the search.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  GetWindowTextW(field, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  const size_t point = text.find(u'.');
  if (point == std::u16string::npos) return true;
  DWORD start = 0, end = 0;
  SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // In "12.5" the point is at index 2: a selection from 1 to 3 covers it and permits a new one,
  // while a bare caret has start equal to end and does not.
  return start != end && point >= start && point < end;
}

}  // namespace controls_detail

LRESULT CALLBACK NumericFieldProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto* record = recordOf<SubclassRecord>(w);
  if (record == nullptr) return DefWindowProcW(w, msg, wp, lp);
  if (isReturn(msg, wp)) {
    // Return acts as if the focus had left the field, so the dialog handles the number as usual.
    // The message is posted, not sent, and the field itself never sees the key.
    PostMessageW(record->dialog, WM_COMMAND,
                 static_cast<WPARAM>(MAKELONG(static_cast<WORD>(record->controlId), EN_KILLFOCUS)),
                 reinterpret_cast<LPARAM>(w));
    return 0;
  }
  if (msg == WM_CHAR) {
    const auto c = static_cast<char16_t>(wp);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE));
    // A field that already has ES_NUMBER does its own filtering and gets each character unchanged,
    // the point included.
    if ((c >= u'0' && c <= u'9') || (style & ES_NUMBER) != 0) return passOn(record, w, msg, wp, lp);
    if (c == u'.') return pointAllowed(w) ? passOn(record, w, msg, wp, lp) : 0;
    // Refused as a digits-only field refuses it.
    SetWindowLongPtrW(w, GWL_STYLE, static_cast<LONG_PTR>(style | ES_NUMBER));
    LRESULT result = passOn(record, w, msg, wp, lp);
    // The style was lent for one message only, so that the edit control refuses the character
    // itself yet still handles control characters such as backspace. Left in place, it would also
    // bar the decimal point from then on.
    SetWindowLongPtrW(w, GWL_STYLE, static_cast<LONG_PTR>(style));
    return result;
  }
  return passOn(record, w, msg, wp, lp);
}

LRESULT CALLBACK ComboEditProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto* record = recordOf<SubclassRecord>(w);
  if (record == nullptr) return DefWindowProcW(w, msg, wp, lp);
  if (isReturn(msg, wp)) {
    // The message names the combo and not its inner edit, so the dialog sees it as a normal change
    // of selection.
    PostMessageW(record->dialog, WM_COMMAND,
                 static_cast<WPARAM>(MAKELONG(static_cast<WORD>(record->controlId), CBN_SELCHANGE)),
                 reinterpret_cast<LPARAM>(GetDlgItem(record->dialog, record->controlId)));
    return 0;
  }
  return passOn(record, w, msg, wp, lp);
}

LRESULT CALLBACK GradientStripProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto* record = recordOf<SubclassRecord>(w);
  if (record == nullptr || msg != WM_PAINT) return passOn(record, w, msg, wp, lp);
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(w, &ps);
  RECT r{};
  GetClientRect(w, &r);
  // Vertex colours have 16 bits per channel with the intensity in the high byte, so 0xFF00 is full
  // white; the strip runs from white at the left to black at the right.
  TRIVERTEX v[2] = {{r.left, r.top, 0xFF00, 0xFF00, 0xFF00, 0}, {r.right, r.bottom, 0, 0, 0, 0}};
  GRADIENT_RECT mesh{0, 1};
  GradientFill(dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // The hollow brush makes Rectangle draw only the frame and leave the gradient visible.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
  Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1);
  // The pen can be deleted only after the old one is back in the DC.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  EndPaint(w, &ps);
  return 0;
}

LRESULT CALLBACK SliderCursorProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto* record = recordOf<SubclassRecord>(w);
  if (record != nullptr && msg == WM_SETCURSOR) {
    RECT thumb{};
    SendMessageW(w, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    POINT p{};
    GetCursorPos(&p);
    // The thumb rectangle is in client coordinates and the cursor position in screen coordinates,
    // so one must be converted before the test.
    ScreenToClient(w, &p);
    if (PtInRect(&thumb, p)) {
      SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
      // TRUE ends the cursor handling; passing the message on would let the trackbar set its own
      // cursor again.
      return TRUE;
    }
  }
  return passOn(record, w, msg, wp, lp);
}

namespace controls_detail {

void paintProgress(HWND w, const ProgressBarRecord& record) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(w, &ps);
  RECT client{};
  GetClientRect(w, &client);
  const long long width = static_cast<long long>(client.right) - client.left;
  // Position is a percentage: 25 in a bar 200 wide puts the split at 50. The product is formed in
  // 64 bits, so it cannot overflow.
  const auto split = static_cast<LONG>(client.left + width * record.position / 100);
  RECT done{client.left, client.top, split, client.bottom};
  RECT rest{split, client.top, client.right, client.bottom};
  // The two parts together cover the whole client area, which they must, because ProgressBarProc
  // suppresses background erasing.
  FillRect(dc, &rest, GetSysColorBrush(COLOR_WINDOW));
  if (done.right > done.left) {
    TRIVERTEX v[2] = {{done.left, done.top, 128 << 8, 128 << 8, 255 << 8, 0},
                      {done.right, done.bottom, 0, 0, 96 << 8, 0}};
    GRADIENT_RECT mesh{0, 1};
    GradientFill(dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
  }
  char number[16];
  std::snprintf(number, sizeof number, "%d", record.position);
  // Digits and the minus sign are ASCII, so widening each char gives the right UTF-16 text.
  std::u16string text(number, number + std::char_traits<char>::length(number));
  std::u16string percent;
  if (record.source != nullptr) record.source->language.GetStringTo(40501, percent);
  text += percent;
  HGDIOBJ oldFont =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(GetParent(w), WM_GETFONT, 0, 0)));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const UINT oldAlign = SetTextAlign(dc, TA_CENTER);
  const auto x = static_cast<int>(width / 2);
  const auto length = static_cast<UINT>(text.size());
  const COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
  // The same text is drawn twice at the same place, clipped once to the filled part and once to
  // the rest, so its colour changes exactly at the split, even in the middle of a digit.
  ExtTextOutW(dc, x, 1, ETO_CLIPPED, &done, text.c_str(), length, nullptr);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  ExtTextOutW(dc, x, 1, ETO_CLIPPED, &rest, text.c_str(), length, nullptr);
  SetTextColor(dc, oldColour);
  SetTextAlign(dc, oldAlign);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  EndPaint(w, &ps);
}

}  // namespace controls_detail

LRESULT CALLBACK ProgressBarProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto* record = recordOf<ProgressBarRecord>(w);
  if (record == nullptr) return DefWindowProcW(w, msg, wp, lp);
  switch (msg) {
    case PBM_SETPOS: {
      const int position = std::clamp(static_cast<int>(wp), 0, 100);
      // An unchanged position is not repainted, except 0, which always is. Values outside 0 to 100
      // are clamped first, so 130 is held as 100.
      if (position != record->position || position == 0) {
        record->position = position;
        InvalidateRect(w, nullptr, FALSE);
      }
      // Always 1, not the previous position that a standard progress bar returns, so callers
      // cannot read the old value from it.
      return 1;
    }
    // Answered here without any effect: skipping the erase avoids flicker, and swallowing the
    // range messages keeps the scale at 0 to 100. Since PBM_SETPOS does not reach the original
    // control either, PBM_GETPOS passed on below answers from that control's own state and not
    // from the record.
    case WM_ERASEBKGND:
    case PBM_SETRANGE:
    case PBM_SETRANGE32: return 1;
    case WM_PAINT: paintProgress(w, *record); return 0;
  }
  return passOn(record, w, msg, wp, lp);
}
