// twain/src/user_settings.cpp - the custom scan size, custom resolution and custom
// reduce/enlarge dialogs of the Basic Scanning page
// Each dialog runs modally; its session pointer and re-entry flags are process-wide while
// it runs. A refused value is reported once and replaced by the stored one, so that no
// dialog ends with a value that failed its check.

#include "qvtwain/user_settings.h"

#include "qvtwain/basic_page.h"
#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/controls.h"
#include "qvtwain/data_source.h"
#include "qvtwain/language.h"
#include "qvtwain/main_dialog.h"
#include "qvtwain/message_box.h"
#include "qvtwain/preview_window.h"
#include "qvtwain/session_settings.h"
#include "win/resource.h"
#include "win/text.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace usersettings_detail {

using namespace usersettings;

// Runs three modal dialogs for a custom scan size, custom resolutions and a custom scaling, and
// supplies the checks and conversions they use. Each Run function passes the data source to its
// dialog procedure, which keeps it in a global from WM_INITDIALOG to WM_DESTROY and routes
// commands to a handler. Lengths are held in inches and converted at the fields. Leaving a field
// checks it, OK checks again before committing, and Cancel restores what the field checks had
// already stored. Busy flags suppress the checks that a message box would otherwise trigger by
// taking the focus.
constexpr double kUserEpsilon = 1e-10;

std::u16string userText(int id) {
  std::u16string t;
  GetStringTo(id, t);
  return t;
}

// The result is cut to kStringChars and always terminated. Nothing checks the arguments against
// the format, which is often a loaded string, so both must be changed together.
std::u16string userFormat(const char16_t* format, ...) {
  WCHAR buffer[kStringChars] = {};
  va_list args;
  va_start(args, format);
  StringCchVPrintfW(buffer, kStringChars, format, args);
  va_end(args);
  return buffer;
}

std::u16string fieldText(HWND field) {
  WCHAR buffer[64] = {};
  GetWindowTextW(field, buffer, 64);
  return buffer;
}

// The field's text with "0" in front, read as a decimal number.
double fieldNumber(HWND field) {
  // The leading zero makes an empty field read as 0 and a minus sign end the number: "-5" becomes
  // "0-5" and yields 0. Characters beyond ASCII become '?', where atof stops as well.
  std::string digits = "0";
  for (char16_t c : fieldText(field)) digits += c < 128 ? static_cast<char>(c) : '?';
  return std::atof(digits.c_str());
}

int unitString(int unit) {
  switch (unit) {
    case kMillimetres: return 10031;
    case kInches: return 10032;
    case kPixels: return 10033;
  }
  return 10034;
}

// Truncates after a tiny addition, so that 8.27 inches at 300 dpi gives 2481 even if the product
// falls a hair short. The X resolution is used for heights too.
int pixelsOf(const CDataSource& ds, double inches) {
  return static_cast<int>((inches + kUserEpsilon) * ds.XResolution);
}

// Rounds to one decimal by adding half a step and truncating, for values from 0 up: 215.94 gives
// 215.9 and 215.96 gives 216.0.
double roundTenths(double x) { return std::trunc((x + 0.05) * 10) / 10; }
// The same for two decimals: 8.268 gives 8.27.
double roundHundredths(double x) { return std::trunc((x + 0.005) * 100) / 100; }

// Called on WM_SETFONT, which reaches a dialog before its controls are created, so that they are
// laid out mirrored. The session pointer is not set that early, hence the call to TheDataSource.
void userRightToLeft(HWND dialog) {
  const CDataSource* ds = TheDataSource();
  if (ds != nullptr && ds->rightToLeft)
    SetWindowLongPtrW(dialog, GWL_EXSTYLE,
                      GetWindowLongPtrW(dialog, GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
}

// Both settings restrict typing alone: text already in the field, or written by the program, is
// neither cut nor filtered.
void setStyle(HWND field, bool digits, int chars) {
  const LONG_PTR style = GetWindowLongPtrW(field, GWL_STYLE);
  SetWindowLongPtrW(field, GWL_STYLE, digits ? style | ES_NUMBER : style & ~LONG_PTR{ES_NUMBER});
  SendMessageW(field, EM_LIMITTEXT, static_cast<WPARAM>(chars), 0);
}

// Selecting everything lets the next keystroke replace the value.
void focusAndSelect(HWND field) {
  SetFocus(field);
  SendMessageW(field, EM_SETSEL, 0, -1);
}

int addUnit(HWND list, int unit) {
  const std::u16string name = userText(unitString(unit));
  const auto index =
      static_cast<int>(SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str())));
  // The unit travels with the entry as item data, so reading it back does not depend on the
  // entry's position or its translated name.
  SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(index), unit);
  return index;
}

int selectedUnit(HWND list) {
  const auto index = SendMessageW(list, CB_GETCURSEL, 0, 0);
  // Without a selection the unit counts as percent.
  if (index < 0) return kPercent;
  return static_cast<int>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

// Asked while a field loses the focus. Skipping the check in that case lets the user cancel with
// an invalid value in the field without being shown a message first.
bool focusMovesToCancel(HWND dialog) { return GetFocus() == GetDlgItem(dialog, IDCANCEL); }

// ---- Custom scan size (112) ----

CDataSource* g_sizeSource = nullptr;
// The unit now shown in the size fields; the frame itself stays in inches.
int g_sizeUnit = kMillimetres;
// The first flag is set while a refusal is being reported, the second once Cancel was chosen. Both
// block the check on leaving a field, since message boxes and closing dialogs move the focus too.
bool g_sizeBusy = false, g_sizeCancelling = false;
// Static, because the fields stay subclassed after initSize has returned.
SubclassRecord g_sizeFields[2];

struct SizeLimits {
  double minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
};

// Asked anew for each use instead of kept, so the limits follow the data source's present
// settings.
SizeLimits sizeLimits(CDataSource& ds) {
  SizeLimits l;
  PhysicalSizeInInches(ds, l.maxWidth, l.maxHeight, ds.Units);
  PreviewMinimumFrameSize(ds, l.minWidth, l.minHeight);
  return l;
}

double toUnit(const CDataSource& ds, int unit, double inches) {
  if (unit == kMillimetres) return inches * 25.4;
  if (unit == kPixels) return pixelsOf(ds, inches);
  return inches;
}

// Turns a typed value into inches: 215.9 mm gives 8.5, and so does 2550 pixels at 300 dpi. Without
// a resolution the pixel case gives 0 instead of dividing by zero.
double fromUnit(const CDataSource& ds, int unit, double value) {
  if (unit == kMillimetres) return value / 25.4;
  if (unit == kPixels) return ds.XResolution > 0 ? value / ds.XResolution : 0;
  return value;
}

// The precision shown per unit matches the rounding in CheckSizeValue, so a displayed value is
// accepted when typed back. At 300 dpi, 8.5 inches reads 215.9, 2550 or 8.50.
std::u16string sizeText(const CDataSource& ds, int unit, double inches) {
  if (unit == kMillimetres) return userFormat(u"%.1f", inches * 25.4);
  if (unit == kPixels) return userFormat(u"%d", pixelsOf(ds, inches));
  return userFormat(u"%.2f", inches);
}

// The loaded strings serve as formats. Those for pixels receive integers and the others doubles,
// so their ids cannot be exchanged.
std::u16string limitText(const CDataSource& ds, int unit, bool width, double minimum,
                         double maximum) {
  if (unit == kMillimetres)
    return userFormat(userText(width ? 56001 : 56004).c_str(), minimum * 25.4, maximum * 25.4);
  if (unit == kPixels)
    return userFormat(userText(width ? 56003 : 56006).c_str(), pixelsOf(ds, minimum),
                      pixelsOf(ds, maximum));
  return userFormat(userText(width ? 56002 : 56005).c_str(), minimum, maximum);
}

// The custom frame with the two extents (inches), never below the minimum frame.
void storeSize(CDataSource& ds, double width, double height) {
  const SizeLimits l = sizeLimits(ds);
  DsFrame& f = ds.Frame_Custom_ScanSize;
  // The left and top edges stay put and the opposite ones move: with left 0.2 and a minimum of 1,
  // a width of 0.5 puts right at 1.2. The maximum is not applied here; checkSizeField tests it
  // beforehand.
  f.right = f.left + std::max(l.minWidth, width);
  f.bottom = f.top + std::max(l.minHeight, height);
}

void writeSizeFields(HWND dialog, CDataSource& ds) {
  const DsFrame& f = ds.Frame_Custom_ScanSize;
  // Raises the frame to the minimum before anything is shown. As f refers to the frame itself, the
  // lines below read the raised values.
  storeSize(ds, f.right - f.left, f.bottom - f.top);
  const SizeLimits l = sizeLimits(ds);
  SetDlgItemTextW(dialog, kSizeWidthField, sizeText(ds, g_sizeUnit, f.right - f.left).c_str());
  SetDlgItemTextW(dialog, kSizeHeightField, sizeText(ds, g_sizeUnit, f.bottom - f.top).c_str());
  const std::u16string unit = userText(unitString(g_sizeUnit));
  SetDlgItemTextW(dialog, kSizeWidthUnit, unit.c_str());
  SetDlgItemTextW(dialog, kSizeHeightUnit, unit.c_str());
  SetDlgItemTextW(dialog, kSizeWidthLabel,
                  limitText(ds, g_sizeUnit, true, l.minWidth, l.maxWidth).c_str());
  SetDlgItemTextW(dialog, kSizeHeightLabel,
                  limitText(ds, g_sizeUnit, false, l.minHeight, l.maxHeight).c_str());
}

// Pixels accept digits alone; the other units need the decimal separator, so the digit filter is
// removed for them.
void setSizeStyles(HWND dialog) {
  for (int id : {kSizeWidthField, kSizeHeightField})
    setStyle(GetDlgItem(dialog, id), g_sizeUnit == kPixels, g_sizeUnit == kInches ? 6 : 5);
}

// Chooses between the two units the list offers. Pixels are not among them, so in that case the
// default paper decides: A4 and A3 lead to millimetres, other sizes to inches, and an absent
// default to millimetres.
int startingSizeUnit(CDataSource& ds) {
  if (ds.UnitsUI == TWUN_CENTIMETERS || ds.UnitsUI == TWUN_MILLIMETERS) return kMillimetres;
  if (ds.UnitsUI != TWUN_PIXELS) return kInches;
  const DsCapabilityItem* sizes = FindCapability(ds, ICAP_SUPPORTEDSIZES);
  if (sizes == nullptr || sizes->Default == nullptr) return kMillimetres;
  TW_UINT16 size = 0;
  std::memcpy(&size, sizes->Default, sizeof size);
  return size == TWSS_A4 || size == TWSS_A3 ? kMillimetres : kInches;
}

// Checks the field of \p width (else the height) and stores it with the other extent of
// the custom frame. \returns false after the refusal was reported.
bool checkSizeField(HWND dialog, CDataSource& ds, bool width) {
  HWND field = GetDlgItem(dialog, width ? kSizeWidthField : kSizeHeightField);
  double value = fieldNumber(field);
  const SizeLimits l = sizeLimits(ds);
  // CheckSizeValue rounds the value in place, so the rounded number is stored: 215.94 mm becomes
  // 215.9 and then 8.5 inches.
  const bool passed = CheckSizeValue(ds, g_sizeUnit, width ? l.minWidth : l.minHeight,
                                     width ? l.maxWidth : l.maxHeight, value);
  const DsFrame& f = ds.Frame_Custom_ScanSize;
  if (!passed) {
    // Must be set before the message box opens, because the box takes the focus from the field and
    // would start this check again.
    g_sizeBusy = true;
    InformationMessageBox(dialog, userText(width ? 60109 : 60110).c_str(), &ds);
    // Both fields are written again from the stored frame, which the refused value has not
    // touched.
    writeSizeFields(dialog, ds);
    focusAndSelect(field);
    g_sizeBusy = false;
    return false;
  }
  const double inches = fromUnit(ds, g_sizeUnit, value);
  if (width)
    storeSize(ds, inches, f.bottom - f.top);
  else
    storeSize(ds, f.right - f.left, inches);
  return true;
}

// Prepares the dialog in an order that matters: the unit is chosen before the styles and texts
// that depend on it. The flags are reset because they outlive the previous dialog. FALSE tells
// Windows that the focus has been set here.
BOOL initSize(HWND dialog, CDataSource& ds) {
  g_sizeBusy = g_sizeCancelling = false;
  SetWindowTextW(dialog, userText(56000).c_str());
  SetDlgItemTextW(dialog, IDOK, userText(9000).c_str());
  SetDlgItemTextW(dialog, IDCANCEL, userText(9001).c_str());
  SetDlgItemTextW(dialog, kSizeUnitLabel, userText(56007).c_str());
  HWND units = GetDlgItem(dialog, kSizeUnitList);
  addUnit(units, kMillimetres);
  addUnit(units, kInches);
  g_sizeUnit = startingSizeUnit(ds);
  // The positions 0 and 1 follow from the order of the two addUnit calls above.
  SendMessageW(units, CB_SETCURSEL, g_sizeUnit == kMillimetres ? 0 : 1, 0);
  setSizeStyles(dialog);
  writeSizeFields(dialog, ds);
  SubclassNumericField(dialog, kSizeWidthField, &g_sizeFields[0]);
  SubclassNumericField(dialog, kSizeHeightField, &g_sizeFields[1]);
  focusAndSelect(GetDlgItem(dialog, kSizeWidthField));
  return FALSE;
}

BOOL sizeCommand(HWND dialog, CDataSource& ds, WORD id, WORD code) {
  switch (id) {
    case kSizeUnitList:
      if (code == CBN_SELCHANGE) {
        // The fields are rewritten from the stored frame in the new unit; the text in them is not
        // converted.
        g_sizeUnit = selectedUnit(GetDlgItem(dialog, kSizeUnitList));
        setSizeStyles(dialog);
        writeSizeFields(dialog, ds);
      }
      return TRUE;
    case kSizeWidthField:
    case kSizeHeightField:
      // An accepted value is written back at once, which shows the rounding and any raise to the
      // minimum.
      if (code == EN_KILLFOCUS && !g_sizeBusy && !g_sizeCancelling && !focusMovesToCancel(dialog) &&
          checkSizeField(dialog, ds, id == kSizeWidthField))
        writeSizeFields(dialog, ds);
      return TRUE;
    case IDOK:
      if (g_sizeBusy) return TRUE;
      // Each check stores its own extent, so a refused height leaves a new width in the custom
      // frame, though not yet in ds.Frame. The width comes first, and its refusal skips the
      // height, so one message appears at a time.
      if (!checkSizeField(dialog, ds, true) || !checkSizeField(dialog, ds, false)) return TRUE;
      writeSizeFields(dialog, ds);
      // The scan area changes here and nowhere else in this dialog.
      ds.Frame = ds.Frame_Custom_ScanSize;
      EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL:
      // Set before EndDialog, as closing takes the focus from the field.
      g_sizeCancelling = true;
      // Undoes what the field checks stored by going back to the frame in use.
      ds.Frame_Custom_ScanSize = ds.Frame;
      EndDialog(dialog, IDCANCEL);
      return TRUE;
  }
  return FALSE;
}

// ---- Custom resolutions (114, 121) ----

CDataSource* g_resolutionSource = nullptr;
// Set while a message may be open, so that the focus change does not start a second check or
// another OK.
bool g_resolutionBusy = false;
bool g_resolutionPairs = false;  ///< dialog 121

// Limits of a capability in whole numbers. The step has a meaning for ranges alone and starts at
// 1, as it is used as a divisor; an absent or empty record leaves both limits at 0.
struct RecordLimits {
  bool range = false;
  int minimum = 0, maximum = 0, step = 1;
};

// Value \p i of the record's list as a number.
double userListValue(const DsCapabilityItem* record, TW_UINT32 i) {
  // A shallow copy pointing at one list entry lets CurrentNumber convert it as if it were the
  // current value. It shares the record's storage, and i must be below ValueCount.
  DsCapabilityItem one = *record;
  one.Current = static_cast<BYTE*>(record->Values) + i * StoredTypeSize(record->ItemType);
  one.CurrentCount = 1;
  return CurrentNumber(&one);
}

RecordLimits limitsOf(const DsCapabilityItem* r) {
  RecordLimits l;
  if (r == nullptr || r->Values == nullptr || r->ValueCount == 0) return l;
  if (r->GetContainer == TWON_RANGE && r->ValueCount >= 3) {
    const auto* v = static_cast<const double*>(r->Values);
    l.range = true;
    l.minimum = static_cast<int>(v[0]);
    l.maximum = static_cast<int>(v[1]);
    // A fractional step truncates to 0, and the remainder in resolutionAllowed would then divide
    // by zero.
    l.step = std::max(1, static_cast<int>(v[2]));
    return l;
  }
  // For a list the first and last entries are taken as the limits, which relies on ascending
  // order.
  l.minimum = static_cast<int>(userListValue(r, 0));
  l.maximum = static_cast<int>(userListValue(r, r->ValueCount - 1));
  return l;
}

// A range accepts values on its grid: from 50 to 600 in steps of 25, 125 passes and 130 does not.
// A list accepts its exact entries, and without a usable record nothing is allowed.
bool resolutionAllowed(const DsCapabilityItem* r, int value) {
  if (r == nullptr || r->Values == nullptr) return false;
  const RecordLimits l = limitsOf(r);
  if (l.range) return value >= l.minimum && value <= l.maximum && (value - l.minimum) % l.step == 0;
  for (TW_UINT32 i = 0; i < r->ValueCount; ++i)
    if (static_cast<int>(userListValue(r, i)) == value) return true;
  return false;
}

// One setting packs X into the low and Y into the high 16 bits, so 300 by 600 is 0x0258012C. The
// unsigned cast keeps the shift from dragging a sign along.
int storedPart(const CDataSource& ds, int index, bool vertical) {
  const auto bits = static_cast<TW_UINT32>(ds.Resolution_Custom[index]);
  return static_cast<int>(vertical ? bits >> 16 : bits & 0xFFFF);
}

// Decimals are dropped: "300.7" reads as 300.
int fieldInt(HWND field) { return static_cast<int>(fieldNumber(field)); }

// Checks one field; a refused value is reported and replaced. \returns the check.
bool checkResolutionField(HWND dialog, CDataSource& ds, int index, bool vertical) {
  HWND field = GetDlgItem(dialog, vertical ? kResolutionFieldsY[index] : kResolutionFieldsX[index]);
  const int value = fieldInt(field);
  if (resolutionAllowed(FindCapability(ds, vertical ? ICAP_YRESOLUTION : ICAP_XRESOLUTION), value))
    return true;
  const RecordLimits l = limitsOf(FindCapability(ds, ICAP_XRESOLUTION));
  g_resolutionBusy = true;
  InformationMessageBox(dialog, userFormat(userText(60101).c_str(), l.minimum, l.maximum).c_str(),
                        &ds);
  // A value outside the limits is replaced by the nearer limit, one inside them that is not
  // allowed by the stored setting. With limits 50 and 600, 700 becomes 600 and 20 becomes 50.
  int shown = storedPart(ds, index, vertical);
  if (value > l.maximum) shown = l.maximum;
  if (value < l.minimum) shown = l.minimum;
  SetWindowTextW(field, userFormat(u"%u", static_cast<unsigned>(shown)).c_str());
  focusAndSelect(field);
  g_resolutionBusy = false;
  return false;
}

// The field's place in the dialog: its setting and direction. \returns false for another id.
bool resolutionFieldOf(int id, int& index, bool& vertical) {
  for (int i = 0; i < 3; ++i) {
    // The Y ids are considered just in the dialog with pairs; in the other one such an id is
    // reported as no field.
    if (id == kResolutionFieldsX[i] || (g_resolutionPairs && id == kResolutionFieldsY[i])) {
      index = i;
      vertical = id != kResolutionFieldsX[i];
      return true;
    }
  }
  return false;
}

// Fills either dialog from the stored settings and selects the first radio button, whichever
// resolution is in use. TRUE leaves the initial focus to Windows, unlike the two other dialogs.
BOOL initResolution(HWND dialog, CDataSource& ds) {
  g_resolutionBusy = false;
  SetWindowTextW(dialog, userText(53000).c_str());
  SetDlgItemTextW(dialog, IDOK, userText(9000).c_str());
  SetDlgItemTextW(dialog, IDCANCEL, userText(9001).c_str());
  for (int i = 0; i < 3; ++i) {
    SetDlgItemTextW(dialog, kResolutionRadios[i], userText(53002 + i).c_str());
    SendMessageW(GetDlgItem(dialog, kResolutionRadios[i]), BM_SETCHECK,
                 i == 0 ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  const RecordLimits l = limitsOf(FindCapability(ds, ICAP_XRESOLUTION));
  SetDlgItemTextW(
      dialog, kResolutionRange,
      userFormat(userText(53001).c_str(), l.minimum, l.range ? 600 : l.maximum).c_str());
  for (int i = 0; i < 3; ++i)
    for (bool vertical : {false, true}) {
      if (vertical && !g_resolutionPairs) continue;
      HWND field = GetDlgItem(dialog, vertical ? kResolutionFieldsY[i] : kResolutionFieldsX[i]);
      // Four digits allow at most 9999, which fits the 16 bits the value is packed into.
      SendMessageW(field, EM_LIMITTEXT, 4, 0);
      SetWindowTextW(field,
                     userFormat(u"%u", static_cast<unsigned>(storedPart(ds, i, vertical))).c_str());
      DisableImeForWindow(field);
    }
  return TRUE;
}

// Falls back to the first setting if no button is checked, so the result is always a valid index.
int checkedSetting(HWND dialog) {
  for (int i = 0; i < 3; ++i)
    if (SendMessageW(GetDlgItem(dialog, kResolutionRadios[i]), BM_GETCHECK, 0, 0) == BST_CHECKED)
      return i;
  return 0;
}

// Commits nothing until all fields and the combination with the scaling have passed; the first
// refusal leaves the dialog open. All three settings are then stored, while the chosen one alone
// becomes the resolution in use.
void acceptResolutions(HWND dialog, CDataSource& ds) {
  for (bool vertical : {false, true}) {
    if (vertical && !g_resolutionPairs) continue;
    for (int i = 0; i < 3; ++i)
      if (!checkResolutionField(dialog, ds, i, vertical)) return;
  }
  TW_INT32 settings[3] = {};
  for (int i = 0; i < 3; ++i) {
    const auto x = static_cast<TW_UINT32>(fieldInt(GetDlgItem(dialog, kResolutionFieldsX[i])));
    const auto y = g_resolutionPairs
                       ? static_cast<TW_UINT32>(fieldInt(GetDlgItem(dialog, kResolutionFieldsY[i])))
                       : 0u;
    // Both parts are masked to 16 bits so that neither spills into the other.
    settings[i] = static_cast<TW_INT32>((x & 0xFFFF) | (y & 0xFFFF) << 16);
  }
  const int chosen = checkedSetting(dialog);
  int x = settings[chosen] & 0xFFFF;
  const int y = static_cast<int>(static_cast<TW_UINT32>(settings[chosen]) >> 16);
  // The check receives the dialog as owner and may show a message, so the field checks are held
  // off meanwhile.
  g_resolutionBusy = true;
  const bool passed = CheckResolutionAndScaling(ds, dialog, x, static_cast<int>(ds.XScaling * 100));
  g_resolutionBusy = false;
  if (!passed) {
    HWND field = GetDlgItem(dialog, kResolutionFieldsX[chosen]);
    SetWindowTextW(field,
                   userFormat(u"%u", static_cast<unsigned>(storedPart(ds, chosen, false))).c_str());
    focusAndSelect(field);
    return;
  }
  std::memcpy(ds.Resolution_Custom, settings, sizeof settings);
  ds.XResolution = x;
  // Without Y fields this is 0. ScanYResolution reads YResolution in evaluation mode alone, and
  // that mode brings up the dialog with pairs.
  ds.YResolution = y;
  EndDialog(dialog, IDOK);
}

BOOL resolutionCommand(HWND dialog, CDataSource& ds, WORD id, WORD code) {
  int index = 0;
  bool vertical = false;
  if (resolutionFieldOf(id, index, vertical)) {
    if (code == EN_KILLFOCUS && !g_resolutionBusy && !focusMovesToCancel(dialog))
      checkResolutionField(dialog, ds, index, vertical);
    return TRUE;
  }
  switch (id) {
    case IDOK:
      if (!g_resolutionBusy) acceptResolutions(dialog, ds);
      return TRUE;
    // Nothing has to be undone, because the field checks here do not write to the data source.
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
  }
  return FALSE;
}

// ---- Custom reduce/enlarge (115) ----

CDataSource* g_scalingSource = nullptr;
bool g_scalingBusy = false, g_scalingCancelled = false;
// The factor at opening. Leaving a field already changes Scaling_Custom, so Cancel needs this copy
// to return to.
double g_scalingStart = 1.0;
SubclassRecord g_scalingFields[2];

// Index 0 is the width and 1 the height in both arrays and in extentOf, so 1 - i is the other
// direction.
constexpr int kScalingFields[2] = {kScalingWidthField, kScalingHeightField};
constexpr int kScalingUnitLists[2] = {kScalingWidthUnits, kScalingHeightUnits};

// The extents come from the frame in use, not from the custom frame, and are in inches.
double extentOf(const CDataSource& ds, int index) {
  return index == 0 ? ds.Frame.right - ds.Frame.left : ds.Frame.bottom - ds.Frame.top;
}

int unitOf(HWND dialog, int index) {
  return selectedUnit(GetDlgItem(dialog, kScalingUnitLists[index]));
}

// Whatever the unit, the field is reduced to a factor of the original extent. The conversions
// between the two fields go through this common form.
double factorOf(HWND dialog, CDataSource& ds, int index) {
  return FieldFactor(ds, GetDlgItem(dialog, kScalingFields[index]), unitOf(dialog, index),
                     extentOf(ds, index));
}

void writeScalingField(HWND dialog, CDataSource& ds, int index, double factor) {
  WriteFieldForFactor(ds, GetDlgItem(dialog, kScalingFields[index]), unitOf(dialog, index),
                      extentOf(ds, index), factor);
}

// Reads the unit from the list, so it has to run after the selection was made or changed.
void setScalingStyle(HWND dialog, int index) {
  const int unit = unitOf(dialog, index);
  HWND field = GetDlgItem(dialog, kScalingFields[index]);
  if (unit == kPercent)
    setStyle(field, true, 3);
  else if (unit == kPixels)
    setStyle(field, true, 5);
  else
    setStyle(field, false, 6);
}

std::u16string originalText(const CDataSource& ds, double extent) {
  if (ds.UnitsUI == TWUN_CENTIMETERS || ds.UnitsUI == TWUN_MILLIMETERS)
    return userFormat(u"%.3f %s", extent * 25.4, userText(10031).c_str());
  if (ds.UnitsUI == TWUN_PIXELS)
    return userFormat(u"%d %s", pixelsOf(ds, extent), userText(10033).c_str());
  return userFormat(u"%.3f %s", extent, userText(10032).c_str());
}

// Estimates the size of the scaled image: 8.5 by 11 inches at 300 dpi and a factor of 0.5 is
// counted as 1275 by 1650 pixels. The long long counts leave room for large frames.
void writeOutputSize(HWND dialog, CDataSource& ds, double factor) {
  const auto width =
      static_cast<long long>((extentOf(ds, 0) * factor + kUserEpsilon) * ds.XResolution);
  const auto height =
      static_cast<long long>((extentOf(ds, 1) * factor + kUserEpsilon) * ds.XResolution);
  WCHAR size[64] = {};
  StrFormatByteSizeW(static_cast<LONGLONG>(ImageByteSize(ColourMode(ds), width, height)), size, 64);
  SetDlgItemTextW(dialog, kScalingOutputGroup, (userText(54002) + u" " + size).c_str());
}

// Both fields (and the output size) for \p factor.
void writeScalingFields(HWND dialog, CDataSource& ds, double factor) {
  for (int i = 0; i < 2; ++i) writeScalingField(dialog, ds, i, factor);
  writeOutputSize(dialog, ds, factor);
}

// Starts both fields in percent with the stored custom scaling. Writing the texts raises change
// notifications, but scalingCommand ignores those from a field without the focus. FALSE is
// returned because the focus is set here.
BOOL initScaling(HWND dialog, CDataSource& ds) {
  g_scalingBusy = g_scalingCancelled = false;
  SetWindowTextW(dialog, userText(54000).c_str());
  SetDlgItemTextW(dialog, IDOK, userText(9000).c_str());
  SetDlgItemTextW(dialog, IDCANCEL, userText(9001).c_str());
  for (int id : {kScalingWidthLabel, kScalingWidthOutLabel})
    SetDlgItemTextW(dialog, id, userText(54003).c_str());
  for (int id : {kScalingHeightLabel, kScalingHeightOutLabel})
    SetDlgItemTextW(dialog, id, userText(54004).c_str());
  SetDlgItemTextW(dialog, kScalingOriginalWidth, originalText(ds, extentOf(ds, 0)).c_str());
  SetDlgItemTextW(dialog, kScalingOriginalHeight, originalText(ds, extentOf(ds, 1)).c_str());
  SetDlgItemTextW(dialog, kScalingOriginalGroup,
                  (userText(54001) + u" " + FormatImageSize(ds)).c_str());
  for (int i = 0; i < 2; ++i) {
    HWND list = GetDlgItem(dialog, kScalingUnitLists[i]);
    for (int unit : {kMillimetres, kInches, kPixels}) addUnit(list, unit);
    // Percent is added last and selected through the index addUnit returns; setScalingStyle
    // depends on that selection.
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(addUnit(list, kPercent)), 0);
    setScalingStyle(dialog, i);
    SetDlgItemTextW(dialog, kScalingFields[i],
                    userFormat(u"%d", static_cast<int>(ds.Scaling_Custom)).c_str());
    SubclassNumericField(dialog, kScalingFields[i], &g_scalingFields[i]);
  }
  g_scalingStart = ds.Scaling_Custom / 100.0 + kUserEpsilon;
  writeOutputSize(dialog, ds, ds.Scaling_Custom / 100.0);
  focusAndSelect(GetDlgItem(dialog, kScalingWidthField));
  return FALSE;
}

// Rounds to the nearest percent, 0.706 to 71, and so absorbs the small additions that FieldFactor
// and the stored factors carry.
int percentOf(double factor) { return static_cast<int>(factor * 100 + 0.5); }

// Rewrites both fields from the last accepted scaling and returns the user to the refused one.
void refuseScaling(HWND dialog, CDataSource& ds, int index) {
  writeScalingFields(dialog, ds, ds.Scaling_Custom / 100.0 + kUserEpsilon);
  focusAndSelect(GetDlgItem(dialog, kScalingFields[index]));
}

// One scaling serves both directions, and the width field supplies it. The height is checked as
// well, but after a refused width it is skipped, so a single message appears.
void acceptScaling(HWND dialog, CDataSource& ds) {
  g_scalingBusy = true;
  const int width = percentOf(factorOf(dialog, ds, 0));
  const bool passed = CheckCustomScaling(ds, dialog, width) &&
                      CheckCustomScaling(ds, dialog, percentOf(factorOf(dialog, ds, 1)));
  g_scalingBusy = false;
  if (!passed) {
    writeScalingFields(dialog, ds, ds.Scaling_Custom / 100.0 + kUserEpsilon);
    SendMessageW(GetDlgItem(dialog, kScalingWidthField), EM_SETSEL, 0, -1);
    return;
  }
  ds.Scaling_Custom = static_cast<TW_UINT16>(width);
  // The small addition protects later truncation: 0.57 * 100 comes out just below 57, and
  // FillImageProcessingRecord would cut it to 56.
  ds.XScaling = width / 100.0 + kUserEpsilon;
  EndDialog(dialog, IDOK);
}

BOOL scalingCommand(HWND dialog, CDataSource& ds, WORD id, WORD code) {
  for (int i = 0; i < 2; ++i) {
    if (id == kScalingFields[i]) {
      HWND field = GetDlgItem(dialog, id);
      // Writing to a field raises EN_CHANGE as well; without the focus test the two fields would
      // keep rewriting each other. An empty field is passed over, so clearing it to type a new
      // number leaves the other one alone.
      if (code == EN_CHANGE && GetFocus() == field && !fieldText(field).empty()) {
        const double factor = factorOf(dialog, ds, i);
        // For a frame of 8.5 by 11 inches, 4.25 inches typed as width gives a factor of 0.5, and
        // the other field shows 50 in percent or 5.50 in inches.
        writeScalingField(dialog, ds, 1 - i, factor);
        writeOutputSize(dialog, ds, factor);
      }
      if (code == EN_KILLFOCUS && !g_scalingBusy && !g_scalingCancelled &&
          !focusMovesToCancel(dialog)) {
        g_scalingBusy = true;
        const int percent = percentOf(factorOf(dialog, ds, i));
        const bool passed = CheckCustomScaling(ds, dialog, percent);
        // Stored on leaving the field, not at OK; this is what Cancel has to take back.
        if (passed) ds.Scaling_Custom = static_cast<TW_UINT16>(percent);
        g_scalingBusy = false;
        if (!passed) refuseScaling(dialog, ds, i);
      }
      return TRUE;
    }
    if (id == kScalingUnitLists[i]) {
      if (code == CBN_SELCHANGE) {
        setScalingStyle(dialog, i);
        // The factor comes from the other field, because the text in this one still belongs to the
        // unit just left.
        writeScalingField(dialog, ds, i, factorOf(dialog, ds, 1 - i));
      }
      return TRUE;
    }
  }
  switch (id) {
    case IDOK:
      if (!g_scalingBusy) acceptScaling(dialog, ds);
      return TRUE;
    case IDCANCEL:
      g_scalingCancelled = true;
      // The addition made when the start value was saved keeps this truncation exact: 57 percent
      // returns as 57.
      ds.Scaling_Custom = static_cast<TW_UINT16>(static_cast<int>(g_scalingStart * 100));
      EndDialog(dialog, IDCANCEL);
      return TRUE;
  }
  return FALSE;
}

// The data source travels as the parameter of WM_INITDIALOG. The call is modal, so the reference
// stays valid for as long as the dialog uses it.
INT_PTR runDialog(CDataSource& ds, HWND owner, int id, DLGPROC proc) {
  return DialogBoxParamW(ds.hModule, MAKEINTRESOURCEW(id), owner, proc,
                         reinterpret_cast<LPARAM>(&ds));
}

}  // namespace usersettings_detail

// Returns the custom values to their defaults. The frame starts as a copy of the present one, so
// without a default paper size it stays unchanged.
void ResetCustomValues(CDataSource& ds) {
  DsFrame frame = ds.Frame_Custom_ScanSize;
  DsCapabilityItem* sizes = FindCapability(ds, ICAP_SUPPORTEDSIZES);
  if (sizes != nullptr && sizes->Default != nullptr) {
    TW_UINT16 size;
    std::memcpy(&size, sizes->Default, sizeof size);
    PaperSizeFrame(ds, size, frame);
  }
  ds.Frame_Custom_ScanSize = frame;
  ds.Scaling_Custom = 100;
  // These are packed settings with an empty high half, so their Y part reads as 0.
  ds.Resolution_Custom[0] = 50;
  ds.Resolution_Custom[1] = 125;
  ds.Resolution_Custom[2] = 250;
}

bool CheckSizeValue(CDataSource& ds, int unit, double minimum, double maximum, double& value) {
  using namespace usersettings_detail;
  double low = minimum, high = maximum;
  switch (unit) {
    case kPixels:
      low = pixelsOf(ds, minimum);
      high = pixelsOf(ds, maximum);
      break;
    case kMillimetres:
      low = roundTenths(minimum * 25.4);
      high = roundTenths(maximum * 25.4);
      value = roundTenths(value);
      break;
    case kInches:
      low = roundHundredths(minimum);
      high = roundHundredths(maximum);
      value = roundHundredths(value);
      break;
  }
  return value >= low && value <= high;
}

// Accepts a percentage on the grid of the scaling range and then has it checked against the
// resolution. Limits of 0.25 and 4.0 with a step of 0.01 mean 25 to 400 in steps of 1. Without a
// usable range it refuses with no message of its own.
bool CheckCustomScaling(CDataSource& ds, HWND owner, int percent) {
  using namespace usersettings_detail;
  const DsCapabilityItem* r = FindCapability(ds, ICAP_XSCALING);
  if (r == nullptr || r->Values == nullptr || r->GetContainer != TWON_RANGE || r->ValueCount < 3)
    return false;
  const auto* v = static_cast<const double*>(r->Values);
  const int minimum = percentOf(v[0]), maximum = percentOf(v[1]);
  const int step = std::max(1, percentOf(v[2]));
  if (percent < minimum || percent > maximum || (percent - minimum) % step != 0) {
    InformationMessageBox(owner, userFormat(userText(60103).c_str(), minimum, maximum).c_str(),
                          &ds);
    return false;
  }
  return CheckScaling(ds, owner, static_cast<int>(ds.XResolution), percent);
}

// Converts a field to a scaling factor; at 300 dpi, 1275 pixels of an 8.5 inch extent give 0.5.
// The addition of 1e-7 keeps later truncation from losing a step. An empty extent returns that
// tiny value alone, which avoids dividing by zero.
double FieldFactor(CDataSource& ds, HWND field, int unit, double extent) {
  using namespace usersettings_detail;
  const double v = fieldNumber(field);
  double factor = v / 100;
  if (unit != kPercent) {
    if (extent <= 0) return 1e-7;
    if (unit == kPixels) factor = ds.XResolution > 0 ? v / ds.XResolution / extent : 0;
    if (unit == kMillimetres) factor = v / 25.4 / extent;
    if (unit == kInches) factor = v / extent;
  }
  return factor + 1e-7;
}

// The inverse of FieldFactor: 0.5 of 8.5 inches is written as 50 percent, 1275 pixels at 300 dpi,
// 107.9 or 108.0 mm by the formatter's rounding, or 4.25 inches.
void WriteFieldForFactor(CDataSource& ds, HWND field, int unit, double extent, double factor) {
  using namespace usersettings_detail;
  std::u16string text;
  switch (unit) {
    case kPercent: text = userFormat(u"%d", percentOf(factor)); break;
    case kPixels: text = userFormat(u"%d", pixelsOf(ds, extent * factor)); break;
    case kMillimetres: text = userFormat(u"%.1f", extent * factor * 25.4); break;
    default: text = userFormat(u"%.2f", extent * factor); break;
  }
  SetWindowTextW(field, text.c_str());
}

// The session pointer is valid between WM_INITDIALOG and WM_DESTROY. Commands outside that span,
// such as those sent while the controls are being created, are left unhandled.
INT_PTR CALLBACK CustomSizeProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  using namespace usersettings_detail;
  switch (msg) {
    case WM_SETFONT: userRightToLeft(dialog); return FALSE;
    case WM_INITDIALOG:
      g_sizeSource = reinterpret_cast<CDataSource*>(lp);
      return g_sizeSource != nullptr ? initSize(dialog, *g_sizeSource) : TRUE;
    case WM_COMMAND:
      if (g_sizeSource == nullptr) return FALSE;
      return sizeCommand(dialog, *g_sizeSource, LOWORD(static_cast<DWORD>(wp)),
                         HIWORD(static_cast<DWORD>(wp)));
    case WM_DESTROY: g_sizeSource = nullptr; return FALSE;
  }
  return FALSE;
}

INT_PTR CALLBACK CustomResolutionProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  using namespace usersettings_detail;
  switch (msg) {
    case WM_SETFONT: userRightToLeft(dialog); return FALSE;
    case WM_INITDIALOG:
      g_resolutionSource = reinterpret_cast<CDataSource*>(lp);
      if (g_resolutionSource == nullptr) return TRUE;
      // Set before initResolution, which uses it to decide which fields exist. It must agree with
      // the template RunCustomResolutionDialog picked; both follow fEvaluationMode.
      g_resolutionPairs = g_resolutionSource->fEvaluationMode != 0;
      return initResolution(dialog, *g_resolutionSource);
    case WM_COMMAND:
      if (g_resolutionSource == nullptr) return FALSE;
      return resolutionCommand(dialog, *g_resolutionSource, LOWORD(static_cast<DWORD>(wp)),
                               HIWORD(static_cast<DWORD>(wp)));
    case WM_DESTROY: g_resolutionSource = nullptr; return FALSE;
  }
  return FALSE;
}

// Follows the same session rule as CustomSizeProc, with its own pointer, so the dialogs do not
// disturb each other's state.
INT_PTR CALLBACK CustomScalingProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  using namespace usersettings_detail;
  switch (msg) {
    case WM_SETFONT: userRightToLeft(dialog); return FALSE;
    case WM_INITDIALOG:
      g_scalingSource = reinterpret_cast<CDataSource*>(lp);
      return g_scalingSource != nullptr ? initScaling(dialog, *g_scalingSource) : TRUE;
    case WM_COMMAND:
      if (g_scalingSource == nullptr) return FALSE;
      return scalingCommand(dialog, *g_scalingSource, LOWORD(static_cast<DWORD>(wp)),
                            HIWORD(static_cast<DWORD>(wp)));
    case WM_DESTROY: g_scalingSource = nullptr; return FALSE;
  }
  return FALSE;
}

// Returns IDOK or IDCANCEL as given to EndDialog, or the failure value of DialogBoxParamW if the
// dialog could not be created.
INT_PTR RunCustomSizeDialog(CDataSource& ds, HWND owner) {
  return usersettings_detail::runDialog(ds, owner, usersettings::kCustomSizeDialog, CustomSizeProc);
}

// Evaluation mode selects the template with separate X and Y fields; one procedure serves both.
INT_PTR RunCustomResolutionDialog(CDataSource& ds, HWND owner) {
  return usersettings_detail::runDialog(ds, owner,
                                        ds.fEvaluationMode != 0
                                            ? usersettings::kCustomResolutionPairDialog
                                            : usersettings::kCustomResolutionDialog,
                                        CustomResolutionProc);
}

INT_PTR RunCustomScalingDialog(CDataSource& ds, HWND owner) {
  return usersettings_detail::runDialog(ds, owner, usersettings::kCustomScalingDialog,
                                        CustomScalingProc);
}
