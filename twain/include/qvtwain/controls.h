// twain/include/qvtwain/controls.h - the controls every dialog of the data source shares
// Texts and combo boxes filled from tables of string ids and from capability records,
// the owner-drawn bitmap icons (in colour or greyed; magenta is transparent), and the
// subclassed controls: numeric fields and combo-box edits that confirm on Enter, the
// gradient strip, the slider's resize cursor and the painted progress bar. A subclass
// keeps the original procedure in its record, whose address is the control's
// GWLP_USERDATA; WM_DESTROY puts the original procedure back.
#pragma once

#include "win/types.h"
#include "win/user.h"

class CDataSource;
struct DsCapabilityItem;

/// (control id, string id), ended by (-1, -1).
struct ControlText {
  int controlId;
  int stringId;
};
/// (value, string id) or (value, bitmap id), ended by value -1.
struct ValueEntry {
  int value;
  int id;
};

/// The key colour of all icon bitmaps: its pixels are transparent.
inline constexpr COLORREF kIconKeyColour = 0x00FF00FF;  // RGB(255, 0, 255)

/// SetWindowTextW of each control of the table with its string.
void SetControlTexts(HWND dialog, const ControlText* table);
/// The same, stopping at the first pair whose string id is -1.
void SetControlTextsUntilNoString(HWND dialog, const ControlText* table);

/// Adds each entry's string with its value as item data, in table order. \returns the
/// index of the entry equal to \p current (compared as 16-bit), or -1.
int FillComboFromTable(HWND combo, const ValueEntry* table, int current);
/// Adds each table entry once for every value of the record's list equal to it (table
/// order). \returns the index of the entry equal to the record's current value (16-bit),
/// or -1.
int FillComboFromCapability(HWND combo, const ValueEntry* table, const DsCapabilityItem* record);
/// Enabled: selects the first entry whose data is \p value (none: unchanged). Disabled:
/// selects \p disabledIndex.
void SelectComboByData(HWND combo, int value, int disabledIndex);
/// Disabled with \p disabledIndex not -1: selects it (\returns true). Otherwise selects
/// the entry of \p value and \returns true, or writes \p value as "%d" and \returns false.
bool SelectComboOrWriteNumber(HWND combo, int value, int disabledIndex);
/// Selects the next entry (the first after the last) and posts CBN_SELCHANGE to \p dialog.
void CycleComboSelection(HWND dialog, int comboId);
/// The drop-down list as wide as the widest entry text, at least the combo box + 1.
void AdjustComboDropWidth(HWND combo);

/// The resource library's bitmap \p bitmapId centred in \p rect, magenta transparent;
/// nothing when it cannot be loaded.
void DrawIcon(HDC dc, int bitmapId, const RECT& rect);
/// The same in grey: g = min(255, 0.299 R + 0.587 G + 0.114 B) for every pixel that is
/// not magenta.
void DrawIconGrey(HDC dc, int bitmapId, const RECT& rect);
/// The bitmap of \p value's entry: in colour when the button is enabled, else grey.
void DrawOwnerIcon(int value, const ValueEntry* table, const DRAWITEMSTRUCT& item);

/// Turns the input method off for \p window ("imm32.dll" loaded by name). \returns the
/// previous input context, 0 without the library or its function.
HANDLE DisableImeForWindow(HWND window);

/// What a subclassed field or combo box needs.
struct SubclassRecord {
  WNDPROC original = nullptr;
  int controlId = 0;
  HWND dialog = nullptr;
};
/// Enter posts EN_KILLFOCUS of the field; digits (and one '.') pass; the IME is off.
bool SubclassNumericField(HWND dialog, int controlId, SubclassRecord* record);
/// Enter posts CBN_SELCHANGE of the combo box; the IME of its edit is off. A drop-down
/// list (no edit) is left alone.
bool SubclassComboEdit(HWND dialog, int comboId, SubclassRecord* record);
/// Paints the control as a white-to-black strip with a COLOR_3DLIGHT outline.
bool SubclassGradientStrip(HWND strip, SubclassRecord* record);
/// The left-right resize cursor over the trackbar's thumb.
bool SubclassSliderCursor(HWND trackbar, SubclassRecord* record);

/// The painted progress bar: PBM_SETPOS stores the per cent, painted in a gradient with
/// "<n>%" in two colours.
struct ProgressBarRecord {
  WNDPROC original = nullptr;
  int position = 0;  ///< 0-100
  CDataSource* source = nullptr;
};
bool SubclassProgressBar(HWND bar, ProgressBarRecord* record);

LRESULT CALLBACK NumericFieldProc(HWND w, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK ComboEditProc(HWND w, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK GradientStripProc(HWND w, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK SliderCursorProc(HWND w, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK ProgressBarProc(HWND w, UINT msg, WPARAM wp, LPARAM lp);
