// twain/src/main_dialog.cpp - the main scan dialog and its unit and size helpers
// Everything runs on the application's thread; the dialog reaches the session through one
// process-wide pointer set at WM_INITDIALOG and keeps it in its GWLP_USERDATA for the pages.

#include "qvtwain/main_dialog.h"

#include "qvtwain/basic_page.h"
#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/controls.h"
#include "qvtwain/data_source.h"
#include "qvtwain/dialog_messages.h"
#include "qvtwain/language.h"
#include "qvtwain/message_box.h"
#include "qvtwain/option_page.h"
#include "qvtwain/preview_window.h"
#include "qvtwain/quality_page.h"
#include "qvtwain/scan_exec.h"
#include "qvtwain/session_settings.h"
#include "qvtwain/settings_record.h"
#include "qvtwain/trace.h"
#include "qvtwain/transfer_image.h"
#include "win/commctrl.h"
#include "win/file.h"
#include "win/gdi.h"
#include "win/htmlhelp.h"
#include "win/logfont.h"
#include "win/power.h"
#include "win/resource.h"
#include "win/text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace maindlg_detail {

using namespace maindlg;

// The main scan dialog shows the scan area in the chosen unit and turns user input into changes of
// the session. Frame holds the area in inches without the reduce/enlarge factor; the fields, size
// text and preview are derived from it. Leaving a field runs readField, FromUiUnits and a clamp in
// editExtent, which stores the extent and writes the field back. Work that can wait, such as a
// unit change or a new preview bitmap, travels by posted message. MainDialogProc sets g_ds at
// WM_INITDIALOG and clears it at WM_DESTROY, and the helpers rely on it in between.
constexpr double kEpsilon = 1e-10;
constexpr int kFieldIds[2] = {kWidthField, kHeightField};
constexpr int kUnitIds[2] = {kWidthUnit, kHeightUnit};

CDataSource* g_ds = nullptr;
HFONT g_boldFont = nullptr;
bool g_bannerShown = false;  ///< the OEM library stays bound while its banner shows
SubclassRecord g_fieldRecords[2];
/// The number each area field shows: hundredths, or whole pixels.
long long g_shown[2] = {};

// The scan button is absent because its text depends on UIOnly; initDialog sets it. The pair of -1
// closes the table.
const ControlText kTexts[] = {
    {kPreviewButton, 10022},  {kCloseButton, 10024},
    {kAboutButton, 10020},    {maindlg::kHelpButton, 10021},
    {kSettingsButton, 10025}, {kUnitsLabel, 10030},
    {kWidthLabel, 10040},     {kHeightLabel, 10041},
    {kSizeLabel, 10042},      {-1, -1},
};
const int kTabStrings[kPageCount] = {10001, 10002, 10003};

// Two unit values share the millimetre display. selectUnit maps both to the one TWUN_CENTIMETERS
// entry of the units box.
bool inMillimetres(const CDataSource& ds) { return ds.UnitsUI == 1 || ds.UnitsUI == 6; }

// Outside evaluation mode the horizontal resolution counts for both directions.
double resolutionOf(const CDataSource& ds, bool horizontal) {
  return horizontal || !ds.fEvaluationMode ? ds.XResolution : ds.YResolution;
}

// The reduce/enlarge factor of a direction: ignored below 100 dpi.
double scaleOf(const CDataSource& ds, bool horizontal) {
  return horizontal ? ScanScaleX(ds) : ScanScaleY(ds);
}

double extentOf(const CDataSource& ds, bool horizontal) {
  return horizontal ? ds.Frame.right - ds.Frame.left : ds.Frame.bottom - ds.Frame.top;
}

std::u16string text(int stringId) {
  std::u16string t;
  GetStringTo(stringId, t);
  return t;
}

// Widens byte by byte, which is right for the plain ASCII numbers that formatExtent passes.
std::u16string widen(const char* s) {
  std::u16string out;
  for (; *s != 0; ++s) out += static_cast<char16_t>(*s);
  return out;
}

// The field's text of an extent in inches: "%.2f" in, "%.1f" mm, "%d" px. \p shown gets
// the number as compared on editing (hundredths or pixels).
std::u16string formatExtent(const CDataSource& ds, bool horizontal, double inches,
                            long long& shown) {
  const double s = scaleOf(ds, horizontal);
  char buffer[64] = {};
  if (ds.UnitsUI == TWUN_PIXELS) {
    // The extent is cut to whole unscaled pixels first and cut again after scaling: 8.5 inches at
    // 300 dpi are 2550 pixels, and a factor of 0.5 gives 1275. kEpsilon keeps a product just below
    // a whole number from losing a pixel: 0.29 * 100 is slightly under 29 in binary and would
    // become 28.
    const auto pixels =
        static_cast<long long>(static_cast<double>(static_cast<long long>(
                                   (inches + kEpsilon) * resolutionOf(ds, horizontal))) *
                               s);
    std::snprintf(buffer, sizeof buffer, "%lld", pixels);
    shown = pixels;
  } else if (inMillimetres(ds)) {
    const double mm = inches * s * 25.4;
    std::snprintf(buffer, sizeof buffer, "%.1f", mm);
    // The number is taken from the rounded text, not from the exact extent, so that readField gets
    // the same number from an untouched field. 215.9 mm gives 21590; the small addition stops the
    // cast from cutting 21589.999... to 21589.
    shown = static_cast<long long>(std::atof(buffer) * 100 + 1e-8);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.2f", inches * s);
    shown = static_cast<long long>(std::atof(buffer) * 100 + 1e-8);
  }
  return widen(buffer);
}

// Also renews g_shown, so code that compares an entry with the number shown before must do so
// before calling this. g_ds must be set.
void writeField(HWND dialog, int index) {
  CDataSource& ds = *g_ds;
  const bool horizontal = index == 0;
  HWND field = GetDlgItem(dialog, kFieldIds[index]);
  SetWindowTextW(field,
                 formatExtent(ds, horizontal, extentOf(ds, horizontal), g_shown[index]).c_str());
  SendMessageW(field, EM_SETSEL, 0, -1);
}

// The page's window handle is stored in the lParam of its tab item. An index without an item gives
// null, which happens for the second and third page in evaluation mode, so callers have to check.
HWND page(HWND dialog, int index) {
  TCITEMW item{};
  item.mask = TCIF_PARAM;
  if (SendMessageW(GetDlgItem(dialog, kTab), TCM_GETITEMW, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&item)) == 0)
    return nullptr;
  return reinterpret_cast<HWND>(item.lParam);
}

void redrawHistogram(HWND dialog) {
  if (HWND quality = page(dialog, kQualityPage))
    if (HWND histogram = GetDlgItem(quality, preview::kHistogram))
      InvalidateRect(histogram, nullptr, TRUE);
}

// The bitmap handle travels in the message and is not touched here afterwards. Without a preview
// window nothing is rendered.
void postRenderedPreview(CDataSource& ds) {
  if (ds.hPreviewWnd == nullptr) return;
  HBITMAP bitmap = RenderStoredPreview(ds);
  if (bitmap != nullptr)
    PostMessageW(ds.hPreviewWnd, kWmPreviewBitmap, 0, reinterpret_cast<LPARAM>(bitmap));
}

// ---- Layout ----

bool mirrored(HWND dialog) {
  return (GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

// The child's rectangle as MoveWindow takes it: counted from the right edge when the
// dialog is laid out right to left.
RECT placeOf(HWND dialog, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(dialog, &a);
  ScreenToClient(dialog, &b);
  RECT out{a.x, a.y, b.x, b.y};
  if (mirrored(dialog)) {
    RECT c{};
    GetClientRect(dialog, &c);
    out.left = c.right - b.x;
    out.right = c.right - a.x;
  }
  return out;
}

// Makes room for the banner at the top: the dialog grows by the height h that the OEM library
// returns and the other children move down by h. It runs before createPages, which measures the
// tab control at its final place.
void placeBanner(HWND dialog, CDataSource& ds) {
  HWND banner = GetDlgItem(dialog, kBanner);
  int h = 0;
  // Load returns 0 on success. Without a banner the library is released at once; otherwise it
  // stays bound until destroyDialog sees g_bannerShown.
  if (ds.oem.Load(ds.hModule) == 0) {
    h = ds.oem.SetCIWindow(banner);
    if (h <= 0) {
      h = 0;
      ds.oem.Unload();
    }
  }
  g_bannerShown = h > 0;
  if (h == 0) {
    ShowWindow(banner, SW_HIDE);
    return;
  }
  RECT w{};
  GetWindowRect(dialog, &w);
  SetWindowPos(dialog, nullptr, 0, 0, w.right - w.left, w.bottom - w.top + h,
               SWP_NOMOVE | SWP_NOZORDER);
  for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    if (c == banner) continue;
    const RECT r = placeOf(dialog, c);
    MoveWindow(c, r.left, r.top + h, r.right - r.left, r.bottom - r.top, FALSE);
  }
  RECT client{};
  GetClientRect(dialog, &client);
  MoveWindow(banner, 0, 0, client.right, h, FALSE);
}

// The procedure of page \p index; a page not built yet gets the stand-in.
DLGPROC pageProcOf(int index) {
  switch (index) {
    case kBasicPage: return BasicPageProc;
    case kQualityPage: return QualityPageProc;
    case kOptionPage: return OptionPageProc;
  }
  return PageStandInProc;
}

// Each page is a child of the dialog, not of the tab control, and its handle is stored twice: in
// hPages and in the tab item, where page() finds it. Evaluation mode builds just the first page.
void createPages(HWND dialog, CDataSource& ds) {
  HWND tab = GetDlgItem(dialog, kTab);
  const int pages = ds.fEvaluationMode ? 1 : kPageCount;
  for (int i = 0; i < pages; ++i) {
    HWND p = CreateDialogParamW(ds.hModule, MAKEINTRESOURCEW(kPageTemplates[i]), dialog,
                                pageProcOf(i), 0);
    ds.hPages[i] = p;
    std::u16string name = text(kTabStrings[i]);
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = name.data();
    item.lParam = reinterpret_cast<LPARAM>(p);
    SendMessageW(tab, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  RECT area{};
  GetClientRect(tab, &area);
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  // A third of the display width goes to each label, for example 200 of 600 pixels. The display
  // area is then measured again, because new label sizes can change it.
  SendMessageW(tab, TCM_SETITEMSIZE, 0, static_cast<LPARAM>((area.right - area.left) / 3));
  GetClientRect(tab, &area);
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  // The display area is relative to the tab control, so the control's own place in the dialog is
  // added to it below.
  const RECT at = placeOf(dialog, tab);
  const int border = 2 * GetSystemMetrics(SM_CXBORDER);
  // The pages lie over the tab control, which was made before them.
  for (int i = 0; i < pages; ++i)
    SetWindowPos(ds.hPages[i], HWND_TOP, at.left + area.left - border, at.top + area.top,
                 area.right - area.left + border, area.bottom - area.top, SWP_NOACTIVATE);
}

// Used after a tab change, when the selection already names the new page. The refresh is posted,
// so the page updates itself once the current message is done.
void showPage(HWND dialog) {
  const auto index = static_cast<int>(SendMessageW(GetDlgItem(dialog, kTab), TCM_GETCURSEL, 0, 0));
  if (HWND p = page(dialog, index)) {
    ShowWindow(p, SW_SHOWNA);
    SetFocus(GetDlgItem(dialog, kTab));
    PostMessageW(p, kWmRefreshPage, 0, 0);
  }
}

// Must run during TCN_SELCHANGING, while the selection still names the page being left; at
// TCN_SELCHANGE it would hide the new one.
void hidePage(HWND dialog) {
  const auto index = static_cast<int>(SendMessageW(GetDlgItem(dialog, kTab), TCM_GETCURSEL, 0, 0));
  if (HWND p = page(dialog, index)) ShowWindow(p, SW_HIDE);
}

// ---- Units, fields and size ----

void fillUnits(HWND dialog, CDataSource& ds) {
  HWND combo = GetDlgItem(dialog, kUnits);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  const DsCapabilityItem* units = FindCapability(ds, ICAP_UNITS);
  bool millimetres = false;
  for (TW_UINT32 i = 0; units != nullptr && units->Values != nullptr && i < units->ValueCount;
       ++i) {
    auto value = static_cast<const TW_UINT16*>(units->Values)[i];
    // Millimetres are folded into centimetres before the test, so a source that offers both gets a
    // single entry.
    if (value == TWUN_MILLIMETERS) value = TWUN_CENTIMETERS;
    int stringId = 0;
    if (value == TWUN_CENTIMETERS && !millimetres) {
      stringId = 10031;
      millimetres = true;
    } else if (value == TWUN_INCHES) {
      stringId = 10032;
    } else if (value == TWUN_PIXELS) {
      stringId = 10033;
    }
    if (stringId == 0) continue;
    const std::u16string name = text(stringId);
    const auto index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // The unit is kept as item data, so selectUnit and the CBN_SELCHANGE handler do not depend on
    // the order or wording of the entries.
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), value);
  }
}

void selectUnit(HWND dialog, CDataSource& ds) {
  HWND combo = GetDlgItem(dialog, kUnits);
  const TW_UINT16 unit = inMillimetres(ds) ? TW_UINT16{TWUN_CENTIMETERS} : ds.UnitsUI;
  const auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == unit)
      SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

void updateSizeText(HWND dialog, CDataSource& ds) {
  SetDlgItemTextW(dialog, kSizeText, FormatImageSize(ds).c_str());
}

// Rewrites all that depends on the unit, reading Frame but not changing it. Switching units back
// and forth therefore adds no rounding error to the area.
void refreshArea(HWND dialog, CDataSource& ds, WPARAM wp) {
  selectUnit(dialog, ds);
  const bool pixels = ds.UnitsUI == TWUN_PIXELS;
  const int unitString = pixels ? 10052 : inMillimetres(ds) ? 10051 : 10050;
  for (int i = 0; i < 2; ++i) {
    HWND field = GetDlgItem(dialog, kFieldIds[i]);
    const LONG_PTR style = GetWindowLongPtrW(field, GWL_STYLE);
    // Whole pixels need digits only; the other units need the decimal point, so the style is taken
    // away again.
    SetWindowLongPtrW(field, GWL_STYLE, pixels ? style | ES_NUMBER : style & ~LONG_PTR{ES_NUMBER});
    // One character more in millimetres leaves room for an entry such as 1234.5. The limit applies
    // to typing, not to the text that writeField sets.
    SendMessageW(field, EM_LIMITTEXT, inMillimetres(ds) ? 6 : 5, 0);
    writeField(dialog, i);
    SetDlgItemTextW(dialog, kUnitIds[i], text(unitString).c_str());
  }
  updateSizeText(dialog, ds);
  if (wp != kRefreshWithoutPreview && ds.hPreviewWnd != nullptr)
    InvalidateRect(ds.hPreviewWnd, nullptr, TRUE);
}

// Editing steps 1-2: the entered number (\p entered, to compare with the shown one) and
// the value without the reduce/enlarge factor, in the dialog's unit.
double readField(HWND dialog, CDataSource& ds, int index, long long& entered) {
  const bool horizontal = index == 0;
  WCHAR buffer[64] = {};
  GetDlgItemTextW(dialog, kFieldIds[index], buffer, 64);
  std::string digits;
  bool onlyBlanks = true;
  for (const WCHAR* c = buffer; *c != 0; ++c) {
    if (*c != u' ' && *c != u'\t') digits += static_cast<char>(*c < 128 ? *c : '?');
    if (*c != u'.' && *c != u' ' && *c != u'\t') onlyBlanks = false;
  }
  double v = 0;
  if (ds.UnitsUI == TWUN_PIXELS) {
    // In pixels an empty field, or one with only dots and blanks, stands for the number already
    // shown and so counts as unedited.
    entered = onlyBlanks ? g_shown[index] : std::atoll(digits.c_str());
    v = static_cast<double>(entered);
  } else {
    while (!digits.empty() && digits.back() == '.') digits.pop_back();
    // Digits after the second decimal are cut: 8.509 gives 850 and so 8.50. An empty field reads
    // as 0 here, which editExtent raises to the minimum.
    entered = static_cast<long long>(std::atof(("0" + digits).c_str()) * 100 + 1e-8);
    v = static_cast<double>(entered) / 100.0;
  }
  // Takes back the factor that formatExtent applied: 1275 pixels shown at a factor of 0.5 are 2550
  // unscaled. Pixels are cut to whole numbers again.
  v /= scaleOf(ds, horizontal);
  if (ds.UnitsUI == TWUN_PIXELS) v = std::floor(v);
  return v;
}

// Moves only the right or lower edge; the start of the area stays. An extent that does not change
// merely has its text put back in standard form, without rendering the preview.
void editExtent(HWND dialog, CDataSource& ds, int index) {
  const bool horizontal = index == 0;
  long long entered = 0;
  const double v = FromUiUnits(ds, horizontal, readField(dialog, ds, index, entered));
  double maxW = 0, maxH = 0, minW = 0, minH = 0;
  PhysicalSizeInInches(ds, maxW, maxH, ds.Units);
  PreviewMinimumFrameSize(ds, minW, minH);
  const double start = horizontal ? ds.Frame.left : ds.Frame.top;
  // The limit is what remains beyond the start: with a maximum width of 8.5 inches and a left edge
  // at 1, an entry of 9 becomes 7.5. The minimum is applied last, so it wins if less than that
  // remains.
  const double limit = (horizontal ? maxW : maxH) - start;
  const double extent = std::max(horizontal ? minW : minH, std::min(limit, v));
  if (extent == extentOf(ds, horizontal)) {
    writeField(dialog, index);
    return;
  }
  (horizontal ? ds.Frame.right : ds.Frame.bottom) = start + extent;
  DsCapabilityItem* sizes = FindCapability(ds, ICAP_SUPPORTEDSIZES);
  // A typed size ends the choice of a standard size. The numbers are compared, not the extents,
  // because rounding in the shown text can move the extent slightly when the user merely leaves
  // the field. This has to happen before writeField renews g_shown.
  if (sizes != nullptr && CurrentNumber(sizes) != TWSS_NONE && entered != g_shown[index]) {
    SetCurrentNumber(sizes, TWSS_NONE);
    if (HWND basic = page(dialog, kBasicPage)) PostMessageW(basic, kWmScanAreaChanged, 0, 0);
  }
  updateSizeText(dialog, ds);
  writeField(dialog, index);
  postRenderedPreview(ds);
  redrawHistogram(dialog);
}

// ---- Zoom buttons ----

void enableZoomButtons(HWND dialog, CDataSource& ds) {
  // Zooming needs scan source kind 0 and works between 100 and 400; at either end the button
  // leading further is off.
  const bool possible = ScanSourceKind(ds) == 0;
  EnableWindow(GetDlgItem(dialog, kZoomIn), possible && ds.PreviewZoomed < 400);
  EnableWindow(GetDlgItem(dialog, kZoomOut), possible && ds.PreviewZoomed > 100);
}

void redrawZoomButtons(HWND dialog) {
  for (int id : {kZoomFrame, kZoomIn, kZoomOut})
    InvalidateRect(GetDlgItem(dialog, id), nullptr, TRUE);
}

// A chosen zoom mode takes precedence over the disabled look, so the active button keeps its
// chosen picture at the end of the range. The frame button has no disabled picture.
int zoomBitmap(const CDataSource& ds, UINT id, bool disabled) {
  switch (id) {
    case kZoomFrame:
      return ds.PreviewZoomMode == preview::kFrameMode ? kBitmapFrameChosen : kBitmapFrame;
    case kZoomIn:
      if (ds.PreviewZoomMode == preview::kZoomIn) return kBitmapInChosen;
      return disabled ? kBitmapInDisabled : kBitmapIn;
    case kZoomOut:
      if (ds.PreviewZoomMode == preview::kZoomOut) return kBitmapOutChosen;
      return disabled ? kBitmapOutDisabled : kBitmapOut;
  }
  return 0;
}

void drawZoomButton(const CDataSource& ds, const DRAWITEMSTRUCT& item) {
  // The face is painted first so that nothing of the previous state shows around the new picture.
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  DrawIcon(item.hDC, zoomBitmap(ds, item.CtlID, (item.itemState & ODS_DISABLED) != 0), item.rcItem);
}

// ---- Buttons ----

void takePreview(HWND dialog, CDataSource& ds) {
  if (ds.hPreviewWnd != nullptr) SendMessageW(ds.hPreviewWnd, kWmPreviewRulers, 0, 0);
  // fPreviewAfterScan set to 0 marks a preview that no scan has followed yet; askToClose warns in
  // that state, and startScan sets it back to 1. The stored preview is rendered whether or not
  // this scan succeeded.
  if (ScanImageToHandlePreview(ds)) ds.fPreviewAfterScan = 0;
  postRenderedPreview(ds);
  redrawHistogram(dialog);
  if (ds.hPreviewWnd != nullptr) SetFocus(ds.hPreviewWnd);
}

void startScan(HWND dialog, CDataSource& ds) {
  // With UIOnly the button merely confirms the settings: no size check, no saving and no transfer.
  if (ds.UIOnly) {
    NotifyCloseDSOK(ds);
    return;
  }
  // The size is checked before anything is saved or reset, so a refused scan leaves the session as
  // it was. The notice to the application comes last, when settings and counters are ready.
  if (!CheckImageSize(ds, dialog)) return;
  SaveCurrentUI(GetSettingsFolder(ds), kPrevSettingFile, ds);
  ds.ScanCount = 0;
  ds.fPreviewAfterScan = 1;
  NotifyXferReady(ds);
}

// Does not destroy the dialog; it passes a close request on. The question appears only while a
// preview exists that has not been scanned, and IDNO keeps the dialog open.
void askToClose(HWND dialog, CDataSource& ds) {
  if (ds.previewImage != nullptr && !ds.fPreviewAfterScan &&
      WarningMessageBox(dialog, text(60111).c_str(), &ds) == IDNO)
    return;
  NotifyCloseDSReq(ds);
}

void showAbout(HWND dialog, CDataSource& ds) {
  WORD version[4];
  GetModuleFileVersion(ds.hModule, version);
  if (ds.oem.Load(ds.hModule) != 0) return;
  ds.oem.VersionDialog(dialog, version, ds.rightToLeft ? TRUE : FALSE);
  ds.oem.Unload();
}

void showHelp(HWND dialog, CDataSource& ds) {
  if (ds.htmlHelp == nullptr) return;
  const auto tab = static_cast<int>(SendMessageW(GetDlgItem(dialog, kTab), TCM_GETCURSEL, 0, 0));
  // The help context follows the selected tab: 1000 for the first, 2000 for the second and 3000
  // for the third.
  ds.htmlHelp->HtmlHelp(dialog, ds.htmlHelp->Path().c_str(), HH_HELP_CONTEXT,
                        static_cast<DWORD_PTR>((tab + 1) * 1000));
}

// Returns true for an id it knows, even when the notification code needs no action.
bool command(HWND dialog, CDataSource& ds, WORD id, WORD code) {
  switch (id) {
    case kPreviewButton: takePreview(dialog, ds); return true;
    case kScanButton: startScan(dialog, ds); return true;
    case kCloseButton:
    case IDCANCEL: askToClose(dialog, ds); return true;
    case kAboutButton: showAbout(dialog, ds); return true;
    case maindlg::kHelpButton: showHelp(dialog, ds); return true;
    case kSettingsButton: RunSettingsDialog(ds, dialog); return true;
    case kUnits:
      if (code == CBN_SELCHANGE) {
        HWND combo = GetDlgItem(dialog, kUnits);
        const auto index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        // A negative index means that no entry is selected, so there is no unit to read.
        if (index < 0) return true;
        ds.UnitsUI = static_cast<TW_UINT16>(
            SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
        // Posted, so that the fields are rewritten after the box has finished its own
        // notification.
        PostMessageW(dialog, kWmRefreshArea, ds.UnitsUI, 0);
      }
      return true;
    case kWidthField:
    case kHeightField:
      // An entry takes effect when the field loses the focus, not with each key.
      if (code == EN_KILLFOCUS) editExtent(dialog, ds, id == kWidthField ? 0 : 1);
      return true;
    case kZoomFrame:
    case kZoomIn:
    case kZoomOut:
      // An owner-drawn button reports a quick second click as a double click, so both codes count.
      if (code == BN_CLICKED || code == BN_DOUBLECLICKED) {
        ds.PreviewZoomMode = id == kZoomFrame ? preview::kFrameMode
                             : id == kZoomIn  ? preview::kZoomIn
                                              : preview::kZoomOut;
        enableZoomButtons(dialog, ds);
        redrawZoomButtons(dialog);
      }
      return true;
  }
  return false;
}

// Red text for a side of 30000 pixels or more, or an image of 218,000,000 or more.
INT_PTR sizeWarning(CDataSource& ds, HDC dc, HWND control, bool edit) {
  const double s = ScanScaleX(ds);
  const auto width =
      static_cast<long long>((ds.Frame.right - ds.Frame.left + kEpsilon) * ds.XResolution * s);
  const auto height =
      static_cast<long long>((ds.Frame.bottom - ds.Frame.top + kEpsilon) * ScanYResolution(ds) * s);
  const int id = GetDlgCtrlID(control);
  bool red = false;
  if (edit && id == kWidthField) red = width >= kMaxSidePixels;
  if (edit && id == kHeightField) red = height >= kMaxSidePixels;
  // The area can be too large while both sides pass: 20000 by 10900 pixels is exactly 218,000,000.
  // The 64-bit product has ample room for such values.
  if (!edit && id == kSizeText) red = width * height >= kMaxImagePixels;
  // FALSE leaves the default colours. Otherwise the brush itself is the return value, and it has
  // to match the background of the control, which differs between edit fields and static text.
  if (!red) return FALSE;
  SetTextColor(dc, kWarningColour);
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<INT_PTR>(GetSysColorBrush(edit ? COLOR_WINDOW : COLOR_BTNFACE));
}

INT_PTR powerEvent(HWND dialog, CDataSource& ds, WPARAM event) {
  TraceInfo(">>> WM_POWERBROADCAST [0x%X]\n", static_cast<unsigned>(event));
  // The progress window exists while a transfer runs, so its handle serves as the mark.
  const bool transferring = ds.hProgressDlg != nullptr;
  INT_PTR answer = TRUE;
  if (event == PBT_APMQUERYSUSPEND && transferring) answer = BROADCAST_QUERY_DENY;
  if ((event == PBT_APMSUSPEND || event == PBT_APMBATTERYLOW) && transferring) {
    // Sends the progress window the same message as a click on its Cancel button, so a transfer
    // ends the usual way before the machine sleeps.
    SendMessageW(ds.hProgressDlg, WM_COMMAND, IDCANCEL,
                 reinterpret_cast<LPARAM>(GetDlgItem(ds.hProgressDlg, IDCANCEL)));
    TraceInfo("       PBT_APMSUSPEND: Cancel transfer\n");
  }
  // A dialog procedure returns only whether it handled the message; the real answer, such as the
  // refusal to suspend, goes through DWLP_MSGRESULT.
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, answer);
  return TRUE;
}

// The order counts: the banner settles the layout, the session pointer is in place before the
// pages are created, and the units box is filled before refreshArea selects in it.
BOOL initDialog(HWND dialog, CDataSource& ds) {
  placeBanner(dialog, ds);
  SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&ds));
  if (HANDLE icon = LoadResourceImage(MAKEINTRESOURCEW(kDialogIcon), IMAGE_ICON))
    SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  if (HWND w = CreatePreviewWindow(dialog))
    SetWindowPos(w, GetDlgItem(dialog, kPlaceholder), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ds.UnitsUI = TWUN_PIXELS;

  std::u16string title = ds.DialogTitle + ds.preference.connectDispName;
  if (ds.fEvaluationMode) title += kEvaluationTitle;
  SetWindowTextW(dialog, title.c_str());
  createPages(dialog, ds);
  showPage(dialog);

  SetControlTexts(dialog, kTexts);
  SetDlgItemTextW(dialog, kScanButton, text(ds.UIOnly ? 9000 : 10023).c_str());
  fillUnits(dialog, ds);
  enableZoomButtons(dialog, ds);
  refreshArea(dialog, ds, kRefreshWithoutPreview);

  LOGFONTW font{};
  if (auto dialogFont = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
      dialogFont != nullptr && GetObjectW(dialogFont, sizeof font, &font) != 0) {
    font.lfWeight = FW_BOLD;
    // WM_SETFONT does not hand the font over to the button, so it is kept in g_boldFont and
    // deleted in destroyDialog. Without a dialog font the button keeps its own.
    g_boldFont = CreateFontIndirectW(&font);
    SendMessageW(GetDlgItem(dialog, kScanButton), WM_SETFONT, reinterpret_cast<WPARAM>(g_boldFont),
                 FALSE);
  }
  // Queued, so this second refresh runs after the dialog has been created.
  PostMessageW(dialog, kWmRefreshArea, static_cast<WPARAM>(-1), 0);

  // The help object is created here; showHelp and ShowSettingsHelp use it but do not create it.
  // Without a help file the button is turned off.
  CHtmlHelp& help = SessionHtmlHelp(ds);
  if (help.Path().empty() || GetFileAttributesW(help.Path().c_str()) == INVALID_FILE_ATTRIBUTES)
    EnableWindow(GetDlgItem(dialog, maindlg::kHelpButton), FALSE);
  for (int i = 0; i < 2; ++i) SubclassNumericField(dialog, kFieldIds[i], &g_fieldRecords[i]);
  // Without the resource library there are no pictures to draw; the user is told and the
  // application is asked to close the source.
  if (ds.resource.Instance() == nullptr) {
    ErrorMessageBox(dialog, 60108, &ds);
    NotifyCloseDSReq(ds);
  }
  ds.hProgressDlg = nullptr;
  return FALSE;  // the focus is on the tab control
}

// WM_DESTROY reaches the dialog before its children are destroyed, so the tab control can still
// name the pages.
void destroyDialog(HWND dialog, CDataSource& ds) {
  for (int i = 0; i < kPageCount; ++i) {
    if (HWND p = page(dialog, i)) DestroyWindow(p);
    ds.hPages[i] = nullptr;
  }
  if (g_boldFont != nullptr) DeleteObject(g_boldFont);
  g_boldFont = nullptr;
  if (ds.hPreviewWnd != nullptr) DestroyWindow(ds.hPreviewWnd);
  ds.hPreviewWnd = nullptr;
  // A class cannot be unregistered while a window of it exists, hence after the windows are
  // destroyed.
  if (!ds.className.empty()) UnregisterClassW(ds.className.c_str(), ds.hModule);
  // Pairs with the Load in placeBanner; clearing the flag in the same step prevents a second
  // Unload.
  if (std::exchange(g_bannerShown, false)) ds.oem.Unload();
}

}  // namespace maindlg_detail

// Converts without the reduce/enlarge factor. Pixels are cut to whole numbers, and a unit outside
// the three gives 0.
double ToUiUnits(const CDataSource& ds, bool horizontal, double inches) {
  using namespace maindlg_detail;
  if (ds.UnitsUI == TWUN_INCHES) return inches;
  if (inMillimetres(ds)) return inches * 25.4;
  if (ds.UnitsUI == TWUN_PIXELS)
    return static_cast<double>(
        static_cast<long long>((inches + kEpsilon) * resolutionOf(ds, horizontal)));
  return 0;
}

// Gives whole hundredths of an inch or millimetre, or whole pixels. Adding half a hundredth before
// the cut rounds to the nearest: 8.267 becomes 8.272 and then 827. Pixels are whole already, so
// the addition does not change them.
long long ToUiUnitsRounded(const CDataSource& ds, bool horizontal, double inches) {
  using namespace maindlg_detail;
  const double v = ToUiUnits(ds, horizontal, inches) + 0.005;
  return ds.UnitsUI == TWUN_PIXELS ? static_cast<long long>(v) : static_cast<long long>(v * 100);
}

// The way back from ToUiUnits: 2550 pixels at 300 dpi give 8.5 inches. The factor must already be
// removed, as readField does.
double FromUiUnits(const CDataSource& ds, bool horizontal, double value) {
  using namespace maindlg_detail;
  if (ds.UnitsUI == TWUN_INCHES) return value;
  if (inMillimetres(ds)) return value / 25.4;
  if (ds.UnitsUI == TWUN_PIXELS) return value / resolutionOf(ds, horizontal);
  return 0;
}

// Rows are padded to four bytes before the height is applied. With a width of 2550, modes 0 to 3
// take 320 bytes a row, mode 4 takes 2552, mode 5 takes 7652 and mode 6 takes 15300. Another mode
// gives 0. Width and height must not be negative, since the casts would turn them into huge
// numbers.
unsigned long long ImageByteSize(int mode, long long width, long long height) {
  using namespace maindlg_detail;
  const auto w = static_cast<unsigned long long>(width),
             h = static_cast<unsigned long long>(height);
  switch (mode) {
    case 0:
    case 1:
    case 2:
    case 3: return (w + 31) / 32 * 32 / 8 * h + 48;
    case 4: return (w + 3) / 4 * 4 * h + 1064;
    case 5: return (3 * w + 3) / 4 * 4 * h + 40;
    case 6: return (6 * w + 3) / 4 * 4 * h;
  }
  return 0;
}

std::u16string FormatImageSize(CDataSource& ds) {
  using namespace maindlg_detail;
  long long width = 0, height = 0;
  ImagePixelSize(ds, width, height);
  WCHAR buffer[260] = {};
  StrFormatByteSizeW(static_cast<LONGLONG>(ImageByteSize(ColourMode(ds), width, height)), buffer,
                     260);
  return buffer;
}

// The sides are tested first, so the product is formed only for sides below 30000. A refusal tells
// the user why, and startScan then stops.
bool CheckImageSize(CDataSource& ds, HWND owner) {
  using namespace maindlg_detail;
  const auto width = static_cast<long long>((ds.Frame.right - ds.Frame.left + kEpsilon) *
                                            ds.XResolution * ScanScaleX(ds));
  const auto height = static_cast<long long>((ds.Frame.bottom - ds.Frame.top + kEpsilon) *
                                             ScanYResolution(ds) * ScanScaleY(ds));
  if (width < kMaxSidePixels && height < kMaxSidePixels && width * height < kMaxImagePixels)
    return true;
  InformationMessageBox(owner, text(60104).c_str(), &ds);
  return false;
}

// The dialog is modeless and g_ds keeps the address of the session, so the session must outlive
// the window.
HWND CreateMainDialog(CDataSource& ds, HWND owner) {
  using namespace maindlg_detail;
  return CreateDialogParamW(ds.hModule, MAKEINTRESOURCEW(kMainDialog), owner, MainDialogProc,
                            reinterpret_cast<LPARAM>(&ds));
}

INT_PTR CALLBACK PageStandInProc(HWND page, UINT msg, WPARAM, LPARAM) {
  using namespace maindlg_detail;
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg != kWmRefreshPage) return FALSE;
  // The Basic Scanning page's refresh of the scan source: preview only from the glass.
  CDataSource* ds = g_ds;
  if (ds != nullptr && page == ds->hPages[kBasicPage]) {
    ds->PreviewButtonEnabled = ScanSourceKind(*ds) == 0 ? 1 : 0;
    PostMessageW(GetParent(page), kWmPreviewPossible, 0, ds->PreviewButtonEnabled);
  }
  return TRUE;
}

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  using namespace maindlg_detail;
  if (msg == WM_INITDIALOG) {
    g_ds = reinterpret_cast<CDataSource*>(lp);
    if (g_ds == nullptr) return FALSE;
    // Without a user interface the window stays bare: no pages, no preview, and the procedure
    // ignores later commands.
    if (!g_ds->ShowUI) {
      g_ds->hProgressDlg = nullptr;
      return TRUE;
    }
    return initDialog(dialog, *g_ds);
  }
  if (msg == WM_SETFONT) {
    // Sent before WM_INITDIALOG: the session is the process-wide one.
    const CDataSource* session = TheDataSource();
    // The dialog gets this message before its controls exist, so they inherit the right-to-left
    // layout.
    if (session != nullptr && session->rightToLeft)
      SetWindowLongPtrW(dialog, GWL_EXSTYLE,
                        GetWindowLongPtrW(dialog, GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
    return FALSE;
  }
  CDataSource* source = g_ds;
  if (msg == WM_DESTROY) {
    // ShowUI decides again whether there is anything to take down, so it must keep the value it
    // had at WM_INITDIALOG.
    if (source != nullptr && source->ShowUI) destroyDialog(dialog, *source);
    g_ds = nullptr;
    return FALSE;
  }
  if (source == nullptr || !source->ShowUI) return FALSE;
  CDataSource& ds = *source;
  switch (msg) {
    case WM_COMMAND:
      return command(dialog, ds, LOWORD(static_cast<DWORD>(wp)), HIWORD(static_cast<DWORD>(wp)))
                 ? TRUE
                 : FALSE;
    case WM_CLOSE: askToClose(dialog, ds); return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lp);
      if (header == nullptr || header->idFrom != kTab) return FALSE;
      // FALSE is returned for both notifications; for TCN_SELCHANGING it permits the change of
      // tab.
      if (header->code == TCN_SELCHANGING) hidePage(dialog);
      if (header->code == TCN_SELCHANGE) showPage(dialog);
      return FALSE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (item == nullptr) return FALSE;
      drawZoomButton(ds, *item);
      return TRUE;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      return sizeWarning(ds, reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp),
                         msg == WM_CTLCOLOREDIT);
    case WM_POWERBROADCAST: return powerEvent(dialog, ds, wp);
    case WM_SETCURSOR:
      if (ds.hProgressDlg == nullptr) return FALSE;
      SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      // The TRUE stored here stops further processing, which would otherwise set another cursor
      // over the wait cursor.
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case kWmRefreshArea: refreshArea(dialog, ds, wp); return TRUE;
    case kWmPreviewZoomed:
      enableZoomButtons(dialog, ds);
      redrawZoomButtons(dialog);
      if (ds.hPreviewWnd != nullptr) InvalidateRect(ds.hPreviewWnd, nullptr, TRUE);
      return TRUE;
    case kWmPreviewPossible: {
      const BOOL on = lp != 0 ? TRUE : FALSE;
      for (int id : {kPreviewButton, kPlaceholder, kWidthField, kHeightField, kZoomFrame, kZoomIn})
        EnableWindow(GetDlgItem(dialog, id), on);
      // Zoom out goes off in both cases; enableZoomButtons turns it on again once the preview is
      // zoomed beyond 100.
      EnableWindow(GetDlgItem(dialog, kZoomOut), FALSE);
      redrawZoomButtons(dialog);
      return TRUE;
    }
  }
  return FALSE;
}
