// twain/src/basic_page.cpp - the Basic Scanning page and the resolution and scaling checks
// The page keeps no settings of its own: every list is filled from the capability records
// and the session, and every choice goes back there at once. The session pointer and the
// re-entry flags are process-wide, as there is one scan dialog per process.

#include "qvtwain/basic_page.h"

#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/controls.h"
#include "qvtwain/data_source.h"
#include "qvtwain/dialog_messages.h"
#include "qvtwain/language.h"
#include "qvtwain/main_dialog.h"
#include "qvtwain/message_box.h"
#include "qvtwain/preference.h"
#include "qvtwain/session_settings.h"
#include "qvtwain/settings_record.h"
#include "qvtwain/transfer_image.h"
#include "qvtwain/user_settings.h"
#include "win/error.h"
#include "win/file.h"
#include "win/gdi.h"
#include "win/registry.h"
#include "win/text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <string>
#include <vector>

namespace basicpage_detail {

using namespace basicpage;

// Set from WM_INITDIALOG and cleared on WM_DESTROY. While it is null, BasicPageProc passes every
// other message to the default handling, so the handlers below may take the session by reference
// without a test.
CDataSource* g_basicSource = nullptr;
// Set while chooseResolution or chooseScaling runs. Their checks can open a message box, which
// takes the focus from the combo box, and the resulting CBN_KILLFOCUS would otherwise start the
// same check again.
bool g_basicBusy = false;  ///< the resolution and reduce/enlarge handlers
// One flag for each check, because CheckResolutionAndScaling runs both in turn. A check that is
// entered while its own message box is open answers false.
bool g_resolutionCheckBusy = false, g_scalingCheckBusy = false;
SubclassRecord g_basicResolutionEdit, g_basicScalingEdit;

// Each pair is an item's data and its string id, and {-1, -1} ends the table. The data is the
// source number that ScanSourceKind is compared with: 0 for the glass, 1 for the feeder, 2 for
// both sides.
constexpr ValueEntry kSourceEntries[] = {{0, 40101}, {1, 40102}, {2, 40103}, {-1, -1}};
constexpr ValueEntry kBindingEntries[] = {{TWFR_BOOK, 40111}, {TWFR_FANFOLD, 40112}, {-1, -1}};
constexpr ValueEntry kExposureEntries[] = {
    {0, 40601}, {1, 40602}, {2, 40603}, {3, 40604}, {-1, -1}};
/// The colour modes' strings by mode.
constexpr int kColourStrings[7] = {40204, 40205, 40206, 40207, 40203, 40202, 40201};
/// The colour-mode list's order.
constexpr int kColourOrder[7] = {6, 5, 4, 0, 1, 2, 3};
// The index is the colour mode, so a reduction of TWBR_DIFFUSION at index 1 means mode 1.
// allowedModes relies on this order for modes 0 to 3.
constexpr TW_UINT16 kBasicReductions[4] = {TWBR_THRESHOLD, TWBR_DIFFUSION,
                                           kTwbrHighQualityThreshold, kTwbrHighQualityDiffusion};
// These are only proposals: fillResolution drops those that are outside the source's range or off
// its step.
constexpr int kResolutionCandidates[5] = {150, 200, 300, 400, 600};
// Percentages, filtered in the same way by fillScaling against the range of ICAP_XSCALING.
constexpr int kScalingCandidates[8] = {25, 50, 75, 100, 150, 200, 250, 400};

// Scan sizes in list order; the ISO table when fB_SeriesStandard is set, else the JIS one.
// The glass and the feeder share them.
constexpr ValueEntry kIsoSizes[] = {
    {TWSS_A3, 40312},    {TWSS_JISB4, 40313},    {0x8006, 40322},
    {TWSS_A4, 40302},    {TWSS_ISOB4, 40323},    {TWSS_ISOB5, 40317},
    {TWSS_ISOB6, 40318}, {0x8001, 40314},        {0x8004, 40320},
    {0x8008, 40324},     {0x8002, 40315},        {0x8009, 40325},
    {0x8005, 40321},     {TWSS_USLEDGER, 40316}, {TWSS_USLEGAL, 40311},
    {0x8000, 40310},     {0x8010, 40326},        {TWSS_USLETTER, 40309},
    {TWSS_NONE, 40301},  {0x8003, 40319},        {-1, -1}};
// One string can stand for different codes in the two tables: 40323 belongs to TWSS_ISOB4 above
// and to 0x8007 here. The code in the item data, not the text, tells which size was chosen.
constexpr ValueEntry kJisSizes[] = {
    {TWSS_A3, 40312}, {TWSS_JISB4, 40313},    {0x8006, 40322},       {TWSS_A4, 40302},
    {0x8007, 40323},  {TWSS_JISB5, 40304},    {TWSS_A5, 40303},      {0x8001, 40314},
    {0x8004, 40320},  {0x8008, 40324},        {0x8002, 40315},       {0x8009, 40325},
    {0x8005, 40321},  {TWSS_USLEDGER, 40316}, {TWSS_USLEGAL, 40311}, {0x8000, 40310},
    {0x8010, 40326},  {TWSS_USLETTER, 40309}, {TWSS_NONE, 40301},    {0x8003, 40319},
    {-1, -1}};

// The icon tables have the same shape as the string tables, with a bitmap in place of the string
// id.
constexpr ValueEntry kSourceIcons[] = {
    {0, kBitmapGlass}, {1, kBitmapFeeder}, {2, kBitmapBothSides}, {-1, -1}};
constexpr ValueEntry kColourIcons[] = {{6, kBitmapColour48},
                                       {5, kBitmapColour24},
                                       {4, kBitmapGrey},
                                       {0, kBitmapLineArt},
                                       {1, kBitmapDiffusion},
                                       {2, kBitmapQualityLineArt},
                                       {3, kBitmapQualityDiffusion},
                                       {-1, -1}};
// The three settings other than 0 share one bitmap, so the icon shows whether exposure is on but
// not which setting is active.
constexpr ValueEntry kExposureIcons[] = {{0, kBitmapExposureOff},
                                         {1, kBitmapExposureOn},
                                         {2, kBitmapExposureOn},
                                         {3, kBitmapExposureOn},
                                         {-1, -1}};
// The key is the 0 or 1 that favoriteCount gives, not a number of favourites.
constexpr ValueEntry kFavoriteIcons[] = {{0, kBitmapNoFavorites}, {1, kBitmapFavorites}, {-1, -1}};
constexpr ValueEntry kBindingIcons[] = {
    {TWFR_BOOK, kBitmapLongEdge}, {TWFR_FANFOLD, kBitmapShortEdge}, {-1, -1}};
// The size and scaling icons never change, so drawIcon always asks for key 0.
constexpr ValueEntry kSizeIcons[] = {{0, kBitmapScanSize}, {-1, -1}};
constexpr ValueEntry kScalingIcons[] = {{0, kBitmapScaling}, {-1, -1}};

// Texts for the labels and the two favourites buttons. The two default buttons get theirs in
// initPage.
const ControlText kBasicTexts[] = {
    {kSourceLabel, 40100},
    {kBindingLabel, 40110},
    {kColourLabel, 40200},
    {kSizeLabel, 40300},
    {kResolutionLabel, 40400},
    {kResolutionUnit, 40402},
    {kScalingLabel, 40500},
    {kScalingUnit, 40501},
    {kExposureLabel, 40600},
    {kFavoritesLabel, 40700},
    {kDeleteButton, 40702},
    {kSaveButton, 40703},
    {-1, -1},
};

std::u16string basicText(int id) {
  std::u16string t;
  GetStringTo(id, t);
  return t;
}

// Some callers pass a resource string as the format, so the placeholders in the translations must
// match the arguments: 60101 and 60103 get two integers, 40502 gets one. A result longer than the
// buffer is cut and still terminated.
std::u16string basicFormat(const char16_t* format, ...) {
  WCHAR buffer[kStringChars] = {};
  va_list args;
  va_start(args, format);
  StringCchVPrintfW(buffer, kStringChars, format, args);
  va_end(args);
  return buffer;
}

HWND basicItem(HWND page, int id) { return GetDlgItem(page, id); }

int basicCount(HWND list) { return static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0)); }

// With nothing selected the result is 0, which is also the valid data of several entries, such as
// the glass or colour mode 0. Callers that must tell these apart ask for CB_GETCURSEL first.
int basicSelectedData(HWND list) {
  const auto index = SendMessageW(list, CB_GETCURSEL, 0, 0);
  if (index < 0) return 0;
  return static_cast<int>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

// The index comes from the list itself, because a sorted combo box may insert the text somewhere
// other than at the end. Returns a negative value if the entry could not be added.
int basicAdd(HWND list, const std::u16string& text, int data) {
  const auto index =
      static_cast<int>(SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
  if (index >= 0)
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
  return index;
}

std::u16string basicEntryText(HWND list, int index) {
  const auto length = SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length <= 0) return {};
  // CB_GETLBTEXT also writes a terminating null, so the buffer has one character more than the
  // length. The resize below removes it again.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// Reads at most chars characters. GetWindowTextW counts the terminator in its limit, hence the
// extra one.
std::u16string basicWindowText(HWND w, int chars) {
  std::u16string text(static_cast<size_t>(chars) + 1, u'\0');
  const int n = GetWindowTextW(w, text.data(), chars + 1);
  text.resize(static_cast<size_t>(std::max(0, n)));
  return text;
}

// The two lowest style bits are a number, not flags: simple is 1, drop-down 2 and drop-down list
// 3. Testing the CBS_DROPDOWN bit alone would also accept a drop-down list, which has no edit
// field.
bool basicHasEdit(HWND list) { return (GetWindowLongPtrW(list, GWL_STYLE) & 3) == CBS_DROPDOWN; }

// Reads the leading number and ignores what follows, so "150%" gives 150. Characters outside ASCII
// become '?', which ends the number; text without a leading number gives 0.
int basicDecimal(const std::u16string& text) {
  std::string digits;
  for (char16_t c : text) digits += c < 128 ? static_cast<char>(c) : '?';
  return std::atoi(digits.c_str());
}

// The selected entry, or -1 when nothing is selected or the edit shows another text than
// the entry (the user typed over it).
int basicSelection(HWND list) {
  const auto index = static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));
  if (index < 0 || !basicHasEdit(list)) return index;
  // Both texts are cut to 13 characters before they are compared, so a longer entry still matches
  // the shortened text read from the window.
  return basicWindowText(list, 13) == basicEntryText(list, index).substr(0, 13) ? index : -1;
}

// Takes the number from the selected entry's data if it has one, otherwise from the text. If the
// user types 175 over the entry 200, basicSelection gives -1, data stays 0 and the typed text
// yields 175.
int readNumber(HWND list, int userValue, bool userEntryIsText) {
  const int index = basicSelection(list);
  int data = 0;
  if (index >= 0)
    data = static_cast<int>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  // The user entry has no number of its own in its data. Either the caller's stored value stands
  // for it, or, with userEntryIsText, its text is read below.
  if (data == kUserEntry && !userEntryIsText) return userValue;
  // Data of 0 counts as "no number", so an entry whose value is really 0 would be read from its
  // text.
  if (data != 0 && data != kUserEntry) return data;
  std::u16string text = index >= 0 ? basicEntryText(list, index) : std::u16string();
  if (text.empty()) text = basicWindowText(list, 13);
  return basicDecimal(text);
}

// Value \p i of the record's list as a number.
double basicListValue(const DsCapabilityItem* record, TW_UINT32 i) {
  // A shallow copy whose current value points into the list lets CurrentNumber do the type
  // conversion. The record itself keeps its current value, and the copy owns nothing.
  DsCapabilityItem one = *record;
  // The step is the size in which this item type is stored, so the address is right for every
  // stored type.
  one.Current = static_cast<BYTE*>(record->Values) + i * StoredTypeSize(record->ItemType);
  one.CurrentCount = 1;
  return CurrentNumber(&one);
}

bool basicUsable(const DsCapabilityItem* r) { return r != nullptr && r->Values != nullptr; }

// A range holds minimum, maximum and step in this order. Callers read Values[0] to Values[2] as
// doubles after this test, so fewer than three values must not pass.
bool isRange(const DsCapabilityItem* r) {
  return basicUsable(r) && r->GetContainer == TWON_RANGE && r->ValueCount >= 3;
}

// Every container other than a range counts, a single value included. A range with fewer than
// three values is neither this nor isRange.
bool isEnumeration(const DsCapabilityItem* r) {
  return basicUsable(r) && r->GetContainer != TWON_RANGE;
}

// ---- Messages to the others ----

HWND mainOf(HWND page) { return GetParent(page); }

// Posted rather than sent, so the main dialog reacts after the current handler has finished
// changing the session.
void postToMain(HWND page, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
  if (HWND main = mainOf(page)) PostMessageW(main, msg, wp, lp);
}

void postAreaRefresh(HWND page) { postToMain(page, kWmRefreshArea, static_cast<WPARAM>(-1)); }

void postPreview(CDataSource& ds, UINT msg) {
  if (ds.hPreviewWnd != nullptr) PostMessageW(ds.hPreviewWnd, msg, 0, 0);
}

// A new bitmap of the stored preview, which the preview window takes over.
void postPreviewBitmap(CDataSource& ds) {
  // Tested before rendering, because without a preview window nobody would take over the bitmap
  // and free it.
  if (ds.hPreviewWnd == nullptr) return;
  if (HBITMAP bitmap = RenderStoredPreview(ds))
    PostMessageW(ds.hPreviewWnd, kWmPreviewBitmap, 0, reinterpret_cast<LPARAM>(bitmap));
}

// The icon is only marked for drawing here. WM_DRAWITEM later reads the then current value from
// the session, so this may be called before or after the value changes within a handler.
void redrawIcon(HWND page, int id) { InvalidateRect(basicItem(page, id), nullptr, TRUE); }

void enableGroup(HWND page, std::initializer_list<int> ids, bool on) {
  for (int id : ids) EnableWindow(basicItem(page, id), on ? TRUE : FALSE);
}

// Imitates a control's own notification, with the id in the low word, the code in the high word
// and the control's handle in lParam. It passes through command() like a real one, but only after
// the current handler has returned.
void postCommand(HWND page, int id, WORD code) {
  PostMessageW(page, WM_COMMAND, static_cast<WPARAM>(MAKELONG(static_cast<WORD>(id), code)),
               reinterpret_cast<LPARAM>(basicItem(page, id)));
}

// ---- Areas of the sources ----

DsFrame& frameOf(CDataSource& ds, int source) {
  // Returns a reference, so StoreSourceArea can assign through it. Every source other than 1 and 2
  // means the glass.
  return source == 2 ? ds.adfDuplexFrame : source == 1 ? ds.adfFrame : ds.flatbedFrame;
}

// Must map the sources exactly as frameOf does, since a source's frame and its paper size are
// stored and fetched together.
TW_UINT16& paperOf(CDataSource& ds, int source) {
  return source == 2 ? ds.AdfDuplexPaperSize : source == 1 ? ds.AdfPaperSize : ds.flatBedPaperSize;
}

// Exact comparison of the coordinates is enough here: it only has to detect that a frame was left
// as it was.
bool sameFrame(const DsFrame& a, const DsFrame& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// ---- Scan source ----

void fillSource(HWND page, CDataSource& ds) {
  HWND list = basicItem(page, kSourceList);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  if (ds.fADFUnit != 0) {
    FillComboFromTable(list, kSourceEntries, 0);
    // Remembers which source the session's frame belongs to. chooseSource stores the frame under
    // this source before it loads another one.
    ds.beforeScanFrom = ScanSourceKind(ds);
  } else {
    // Without a feeder unit the feeder is switched off first, because ScanSourceKind is asked for
    // the selection and the preview state below.
    SetCurrentNumber(FindCapability(ds, CAP_FEEDERENABLED), FALSE);
    const ValueEntry glassOnly[] = {kSourceEntries[0], {-1, -1}};
    FillComboFromTable(list, glassOnly, 0);
  }
  SelectComboByData(list, ScanSourceKind(ds), 0);
  redrawIcon(page, kSourceIcon);
  // A preview is possible from the glass only, so the main dialog is told each time the source
  // list is filled.
  ds.PreviewButtonEnabled = ScanSourceKind(ds) == 0 ? 1 : 0;
  postToMain(page, maindlg::kWmPreviewPossible, 0, ds.PreviewButtonEnabled);
}

void fillBinding(HWND page, CDataSource& ds);
void fillSize(HWND page, CDataSource& ds);

void chooseSource(HWND page, CDataSource& ds) {
  const int chosen = basicSelectedData(basicItem(page, kSourceList));
  // Choosing the source already in use must not go on, as the code below would reset the zoom and
  // reload the stored area.
  if (chosen == ScanSourceKind(ds) || chosen < 0 || chosen > 2) return;
  // The source is kept as two capabilities: 0 switches both off, 1 switches on the feeder alone,
  // and 2 the feeder and duplex.
  SetCurrentNumber(FindCapability(ds, CAP_FEEDERENABLED), chosen != 0);
  SetCurrentNumber(FindCapability(ds, CAP_DUPLEXENABLED), chosen == 2);
  ds.PreviewButtonEnabled = chosen == 0 ? 1 : 0;
  ds.PreviewZoomMode = 1;
  ds.PreviewZoomed = 100;
  // Must come before the next three statements. It saves the session's frame and current paper
  // size for the old source; once these are replaced, the old source would get the new one's area.
  StoreSourceArea(ds, ds.beforeScanFrom);
  SetCurrentNumber(FindCapability(ds, ICAP_SUPPORTEDSIZES), paperOf(ds, chosen));
  ds.Frame = frameOf(ds, chosen);
  ds.beforeScanFrom = static_cast<TW_UINT16>(chosen);
  postToMain(page, maindlg::kWmPreviewPossible, 0, ds.PreviewButtonEnabled);
  // The binding applies to two-sided scanning only, so its controls have to follow the new source.
  fillBinding(page, ds);
  redrawIcon(page, kSourceIcon);
  // Runs after the paper size was switched, so the list selects the size stored for the new
  // source.
  fillSize(page, ds);
  postAreaRefresh(page);
  postPreview(ds, kWmPreviewLayout);
  postPreview(ds, kWmPreviewScrollBars);
  postPreviewBitmap(ds);
}

// ---- Binding ----

void fillBinding(HWND page, CDataSource& ds) {
  HWND list = basicItem(page, kBindingList);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  const bool both = ScanSourceKind(ds) == 2;
  // Binding only has a meaning when both sides are scanned. Otherwise the controls are disabled
  // and the icon is hidden.
  enableGroup(page, {kBindingList, kBindingLabel, kBindingIcon}, both);
  ShowWindow(basicItem(page, kBindingIcon), both ? SW_SHOW : SW_HIDE);
  DsCapabilityItem* flip = FindCapability(ds, ICAP_FLIPROTATION);
  if (!basicUsable(flip)) return;
  const auto current = static_cast<int>(CurrentNumber(flip));
  int index = FillComboFromTable(list, kBindingEntries, current);
  // An unknown value falls back to the first entry. For one-sided scanning the first entry is
  // shown too, but the record keeps its value for a later change to both sides.
  if (index < 0 || !both) index = 0;
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  const int shown = basicSelectedData(list);
  // Writes the fallback back, so that the record agrees with what the user sees. If the record
  // holds a value missing from the table, the first entry, TWFR_BOOK, is stored.
  if (both && shown != current) SetCurrentNumber(flip, shown);
  redrawIcon(page, kBindingIcon);
}

void chooseBinding(HWND page, CDataSource& ds) {
  DsCapabilityItem* flip = FindCapability(ds, ICAP_FLIPROTATION);
  if (!basicUsable(flip)) return;
  SetCurrentNumber(flip, basicSelectedData(basicItem(page, kBindingList)));
  redrawIcon(page, kBindingIcon);
}

// ---- Colour mode ----

// Every mode the records allow, once for each value that gives it.
std::vector<int> allowedModes(CDataSource& ds) {
  std::vector<int> modes;
  const DsCapabilityItem* pixel = FindCapability(ds, ICAP_PIXELTYPE);
  if (!basicUsable(pixel)) return modes;
  // Calls take with every listed value of a capability, or not at all if the record is missing or
  // has no values.
  auto each = [&](TW_UINT16 cap, auto&& take) {
    const DsCapabilityItem* r = FindCapability(ds, cap);
    if (!basicUsable(r)) return;
    for (TW_UINT32 i = 0; i < r->ValueCount; ++i) take(static_cast<int>(basicListValue(r, i)));
  };
  for (TW_UINT32 i = 0; i < pixel->ValueCount; ++i) {
    const auto type = static_cast<TW_UINT16>(basicListValue(pixel, i));
    // Evaluation mode adds no black-and-white modes here.
    if (type == TWPT_BW && ds.fEvaluationMode == 0) {
      each(ICAP_BITDEPTHREDUCTION, [&](int v) {
        for (int m = 0; m < 4; ++m)
          if (kBasicReductions[m] == v) modes.push_back(m);
      });
    } else if (type == TWPT_GRAY) {
      // Grey is offered only if the source lists a depth of 8 bits.
      each(kCapGrayBitDepth, [&](int v) {
        if (v == 8) modes.push_back(4);
      });
    } else if (type == TWPT_RGB || type == TWPT_SRGB) {
      // Runs for each of the two RGB pixel types. If both are listed with depths 24 and 48 and the
      // transfer is by memory, the result holds 5, 6, 5, 6.
      each(kCapColourBitDepth, [&](int v) {
        if (v == 24) modes.push_back(5);
        // The 48-bit mode is tied to the memory transfer; with another transfer mechanism it is
        // left out.
        if (v == 48 && ds.XferMech == TWSX_MEMORY) modes.push_back(6);
      });
    }
  }
  return modes;
}

// Brings the allowed modes into the list's order and keeps repeats: 5, 6, 5, 6 becomes 6, 6, 5, 5.
// Modes 2 and 3 appear only when the registry switch read by readEnhancedBw is on.
std::vector<int> offeredModes(CDataSource& ds) {
  const std::vector<int> allowed = allowedModes(ds);
  std::vector<int> offered;
  for (int mode : kColourOrder) {
    if ((mode == 2 || mode == 3) && ds.fBWEnhanced == 0) continue;
    const auto n = std::count(allowed.begin(), allowed.end(), mode);
    for (long i = 0; i < n; ++i) offered.push_back(mode);
  }
  return offered;
}

void fillColour(HWND page, CDataSource& ds) {
  HWND list = basicItem(page, kColourList);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (int mode : offeredModes(ds)) basicAdd(list, basicText(kColourStrings[mode]), mode);
  SelectComboByData(list, ColourMode(ds), 0);
  redrawIcon(page, kColourIcon);
}

void chooseColour(HWND page, CDataSource& ds) {
  HWND list = basicItem(page, kColourList);
  if (SendMessageW(list, CB_GETCURSEL, 0, 0) < 0) return;
  const int mode = basicSelectedData(list);
  // If the mode is not accepted, nothing else is touched and no refresh is posted.
  if (!SetColourMode(ds, mode)) return;
  if (mode != 5) ds.SelectLevel = 0;
  redrawIcon(page, kColourIcon);
  // The whole page is refilled because other lists depend on the mode: fillResolution may drop
  // 600, and fillExposure enables or disables its group.
  PostMessageW(page, kWmRefreshPage, 0, 0);
  postAreaRefresh(page);
  postPreviewBitmap(ds);
}

// ---- Scan size ----

void fillSize(HWND page, CDataSource& ds) {
  HWND list = basicItem(page, kSizeList);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  const DsCapabilityItem* sizes = FindCapability(ds, ICAP_SUPPORTEDSIZES);
  // With no usable record the list stays empty.
  if (!basicUsable(sizes)) return;
  const int index =
      FillComboFromCapability(list, ds.fB_SeriesStandard ? kIsoSizes : kJisSizes, sizes);
  // If the current size is not among the entries, the first one is shown while the record stays
  // unchanged.
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index < 0 ? 0 : index), 0);
}

void chooseSize(HWND page, CDataSource& ds) {
  HWND list = basicItem(page, kSizeList);
  DsCapabilityItem* sizes = FindCapability(ds, ICAP_SUPPORTEDSIZES);
  if (!basicUsable(sizes) || SendMessageW(list, CB_GETCURSEL, 0, 0) < 0) return;
  const auto code = static_cast<TW_UINT16>(basicSelectedData(list));
  // Set before the custom-size branch below. If the user cancels that dialog, customScanSize puts
  // the source's stored size back.
  SetCurrentNumber(sizes, code);
  const int source = ScanSourceKind(ds);
  if (code == TWSS_NONE && source != 0) {
    // No preview to draw an area in: the size is asked for.
    PostMessageW(page, kWmCustomScanSize, 0, 0);
    return;
  }
  // PaperSizeFrame gets the session's frame as its output, so the old one is copied to see
  // afterwards whether the area changed. If it did not, no refresh is posted.
  const DsFrame before = ds.Frame;
  PaperSizeFrame(ds, code, ds.Frame);
  fillSize(page, ds);
  if (sameFrame(before, ds.Frame)) return;
  StoreSourceArea(ds, source);
  postAreaRefresh(page);
  postPreviewBitmap(ds);
}

// Runs from a posted message, so the size list has finished its own notification before the modal
// dialog opens.
void customScanSize(HWND page, CDataSource& ds) {
  DsCapabilityItem* sizes = FindCapability(ds, ICAP_SUPPORTEDSIZES);
  const int source = ScanSourceKind(ds);
  if (RunCustomSizeDialog(ds, page) == IDOK) {
    ds.Frame = ds.Frame_Custom_ScanSize;
    SetCurrentNumber(sizes, TWSS_NONE);
    const double width = ds.Frame.right - ds.Frame.left;
    // With the feeder in use the area is centred across the width: a maximum of 8.5 and a width of
    // 4 give left 2.25 and right 6.25. On the glass it starts at the left edge.
    if (CurrentNumber(FindCapability(ds, CAP_FEEDERENABLED)) != 0) {
      double maxWidth = 0, maxHeight = 0;
      PhysicalSizeInInches(ds, maxWidth, maxHeight, ds.Units);
      ds.Frame.left = maxWidth / 2 - width / 2;
    } else {
      ds.Frame.left = 0;
    }
    ds.Frame.right = ds.Frame.left + width;
    // The size was set to TWSS_NONE above, so this stores the custom frame and its matching code
    // together.
    StoreSourceArea(ds, source);
    postAreaRefresh(page);
    postPreviewBitmap(ds);
  } else {
    // On cancel the record takes back the size last stored for this source, and fillSize then
    // selects it again.
    SetCurrentNumber(sizes, paperOf(ds, source));
  }
  fillSize(page, ds);
}

// ---- Resolution ----

int currentResolutionData(CDataSource& ds) {
  // Gives the item data under which fillResolution stores the current resolution. Normally that is
  // x alone; in evaluation mode x is in the low 16 bits and y in the high 16, so 600 x 400 is 400
  // * 65536 + 600 = 26215000.
  auto x = static_cast<int>(ds.XResolution) & 0xFFFF;
  if (ds.fEvaluationMode == 0) return x;
  return x | (static_cast<int>(ds.YResolution) & 0xFFFF) << 16;
}

// True for modes 2 and 3 and for both RGB pixel types. fillResolution leaves out 600 in these
// cases.
bool highQualityBinaryOrColour(CDataSource& ds) {
  const int mode = ColourMode(ds);
  const auto pixel = static_cast<TW_UINT16>(CurrentNumber(FindCapability(ds, ICAP_PIXELTYPE)));
  return mode == 2 || mode == 3 || pixel == TWPT_RGB || pixel == TWPT_SRGB;
}

// The limits in whole numbers, as onStep tests them.
struct ResolutionLimits {
  int minimum = 0, maximum = 0, step = 1;
};

// The record must have passed isRange, as three doubles are read without a test. The maximum comes
// from the caller because evaluation mode uses 600 in place of the record's own.
ResolutionLimits limitsOf(const DsCapabilityItem* r, int maximum) {
  const auto* v = static_cast<const double*>(r->Values);
  ResolutionLimits l{static_cast<int>(v[0]), maximum, static_cast<int>(v[2])};
  // A step below 1 becomes 0 when converted to int, and onStep would then divide by zero.
  if (l.step <= 0) l.step = 1;
  return l;
}

// Steps count from the minimum, not from zero: with minimum 50 and step 100, 150 passes and 200
// does not.
bool onStep(const ResolutionLimits& l, int value) {
  return value >= l.minimum && value <= l.maximum && (value - l.minimum) % l.step == 0;
}

// Reads the resolution from the control, not from the session, so it has to run after that list
// was filled or changed. It uses the scaling list's entry count as well, which is why fillScaling
// calls it again.
void updateScalingEnabling(HWND page, CDataSource& ds) {
  HWND resolution = basicItem(page, kResolutionList);
  HWND scaling = basicItem(page, kScalingList);
  const int x = ReadResolutionComboNumber(resolution) & 0xFFFF;
  // Below 100 the scaling cannot be chosen, which matches CheckResolutionAndScaling skipping the
  // scaling check there. A list with a single entry leaves nothing to choose.
  const bool on = x >= 100 && ds.fEvaluationMode == 0 && basicCount(scaling) != 1;
  enableGroup(page, {kScalingList, kScalingLabel, kScalingIcon, kScalingUnit}, on);
}

void fillResolution(HWND page, CDataSource& ds) {
  HWND list = basicItem(page, kResolutionList);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  DsCapabilityItem* x = FindCapability(ds, ICAP_XRESOLUTION);
  DsCapabilityItem* y = FindCapability(ds, ICAP_YRESOLUTION);
  if (!basicUsable(x) || !basicUsable(y)) return;
  const bool ranges = isRange(x) && isRange(y);
  if (ds.fEvaluationMode == 0 && ranges) {
    const bool without600 = highQualityBinaryOrColour(ds);
    // A colour mode without 600 cannot keep it as the current value, so the record is lowered to
    // 400 before the list is built.
    if (without600 && static_cast<int>(CurrentNumber(x)) == 600) {
      SetCurrentNumber(x, 400);
      postAreaRefresh(page);
    }
    const auto* v = static_cast<const double*>(x->Values);
    const ResolutionLimits l = limitsOf(x, static_cast<int>(v[1]));
    // With a range from 100 to 600 and step 100, the candidates 200, 300, 400 and 600 remain,
    // while 150 is off the step.
    for (int c : kResolutionCandidates)
      if (!(c == 600 && without600) && onStep(l, c)) basicAdd(list, basicFormat(u"%d", c), c);
  } else if (ds.fEvaluationMode == 0 && isEnumeration(x) && isEnumeration(y)) {
    for (TW_UINT32 i = 0; i < x->ValueCount; ++i) {
      const auto value = static_cast<int>(basicListValue(x, i));
      basicAdd(list, basicFormat(u"%d", value), value);
    }
  } else if (ds.fEvaluationMode != 0 && ranges) {
    // Each pair holds x in the low and y in the high 16 bits. The two fixed pairs are 600 x 600
    // and 600 x 400, and the user's own are added to them.
    std::vector<TW_UINT32> pairs = {600u | 600u << 16, 600u | 400u << 16};
    for (TW_INT32 custom : ds.Resolution_Custom) pairs.push_back(static_cast<TW_UINT32>(custom));
    // The sort puts equal pairs side by side, which std::unique needs to drop a custom pair that
    // repeats another. As y is in the high bits, the list is ordered by y and then by x.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    const ResolutionLimits lx = limitsOf(x, 600), ly = limitsOf(y, 600);
    for (TW_UINT32 pair : pairs) {
      const int px = static_cast<int>(pair & 0xFFFF), py = static_cast<int>(pair >> 16);
      // A stored custom pair that does not fit the limits is not shown, but it stays in the
      // session.
      if (onStep(lx, px) && onStep(ly, py))
        basicAdd(list, basicFormat(u"%d x %d", px, py), static_cast<int>(pair));
    }
    // The "Custom..." entry carries kUserEntry instead of a resolution, and chooseResolution
    // recognises it by that.
    basicAdd(list, basicText(40401), kUserEntry);
  }
  SelectComboByData(list, currentResolutionData(ds), 0);
  updateScalingEnabling(page, ds);
  redrawIcon(page, kResolutionIcon);
}

void fillScaling(HWND page, CDataSource& ds);

// Handles both a selected entry and a typed number, and stores the value only after the checks
// have passed. "Custom..." is not a value: it opens the dialog, or the list goes back to the
// current resolution.
void chooseResolution(HWND page, CDataSource& ds, WORD code) {
  if (g_basicBusy) return;
  HWND list = basicItem(page, kResolutionList);
  if (SendMessageW(list, CB_GETCURSEL, 0, 0) >= 0 && basicSelectedData(list) == kUserEntry) {
    if (code == CBN_SELENDOK) {
      // Posted, so the combo box can finish closing before the modal dialog opens.
      PostMessageW(page, kWmCustomResolution, 0, 0);
      return;
    }
    // Moved onto "Custom..." in the open list: the choice ends with CBN_SELENDOK or the
    // close-up. Without the list open (the keyboard) there is nothing to read.
    if (code == CBN_SELCHANGE && SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) != 0) return;
    fillResolution(page, ds);
    return;
  }
  g_basicBusy = true;
  const int value = ReadResolutionComboNumber(list);
  int x = value & 0xFFFF;
  // In evaluation mode the entry's data is a pair, with y in the high half.
  const int y = ds.fEvaluationMode != 0 ? (value >> 16) & 0xFFFF : x;
  // The scaling is read too, because a new resolution may be out of bounds together with the
  // present percentage.
  const int percent = ReadComboNumber(basicItem(page, kScalingList), ds.Scaling_Custom);
  if (CheckResolutionAndScaling(ds, page, x, percent)) {
    ds.XResolution = x;
    ds.YResolution = y;
    redrawIcon(page, kResolutionIcon);
    postAreaRefresh(page);
  } else {
    // After a refusal the list is refilled, which selects the resolution still held in the
    // session.
    fillResolution(page, ds);
  }
  g_basicBusy = false;
  // The new resolution may have crossed the limit of 100, below which the scaling controls are
  // disabled.
  updateScalingEnabling(page, ds);
}

// The first fill takes the selection off "Custom..." while the dialog is open, the second adds the
// pairs the dialog may have stored. The posted CBN_SELCHANGE then sends the shown entry through
// the usual checks.
void customResolution(HWND page, CDataSource& ds) {
  fillResolution(page, ds);
  RunCustomResolutionDialog(ds, page);
  fillResolution(page, ds);
  postCommand(page, kResolutionList, CBN_SELCHANGE);
}

// ---- Reduce / enlarge ----

int scalingPercent(double ratio) { return static_cast<int>(ratio * 100 + 0.5); }

void fillScaling(HWND page, CDataSource& ds) {
  HWND list = basicItem(page, kScalingList);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  // At most four characters can be typed, and ES_NUMBER below limits typing in the edit field to
  // digits.
  SendMessageW(list, CB_LIMITTEXT, 4, 0);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  // hwndItem is the edit field of the combo box. The test leaves the combo box's own style alone
  // if there is no separate edit window.
  if (GetComboBoxInfo(list, &info) && info.hwndItem != nullptr && info.hwndItem != list)
    SetWindowLongPtrW(info.hwndItem, GWL_STYLE,
                      GetWindowLongPtrW(info.hwndItem, GWL_STYLE) | ES_NUMBER);
  const DsCapabilityItem* r = FindCapability(ds, ICAP_XSCALING);
  if (!basicUsable(r)) return;
  if (isRange(r)) {
    const auto* v = static_cast<const double*>(r->Values);
    // Ratios become rounded percentages. Rounding matters because 0.29 * 100 is slightly below 29
    // in floating point and would be cut to 28.
    const int minimum = scalingPercent(v[0]), maximum = scalingPercent(v[1]);
    const int step = std::max(1, scalingPercent(v[2]));
    for (int c : kScalingCandidates)
      if (c >= minimum && c <= maximum && (c - minimum) % step == 0)
        basicAdd(list, basicFormat(u"%d", c), c);
    // The text shows the stored custom percentage, but the data is kUserEntry, so ReadComboNumber
    // returns ds.Scaling_Custom for it.
    basicAdd(list, basicFormat(basicText(40502).c_str(), static_cast<int>(ds.Scaling_Custom)),
             kUserEntry);
  } else {
    for (TW_UINT32 i = 0; i < r->ValueCount; ++i) {
      const int p = scalingPercent(basicListValue(r, i));
      basicAdd(list, basicFormat(u"%d", p), p);
    }
  }
  // Has to run after the entries are added, as it counts them, and before the next test, which
  // asks whether the list is enabled.
  updateScalingEnabling(page, ds);
  if (ds.Scaling_Custom_Selected != 0 && IsWindowEnabled(list)) {
    SelectComboByData(list, kUserEntry, 0);
  } else {
    // A percentage without an entry, such as one typed by the user, is written into the edit
    // field.
    SelectComboOrWriteNumber(list, scalingPercent(ds.XScaling), 0);
  }
  redrawIcon(page, kScalingIcon);
}

// Takes a selected entry, the custom entry or typed text. A refused percentage is replaced by the
// one the session still holds.
void chooseScaling(HWND page, CDataSource& ds, WORD code) {
  if (g_basicBusy) return;
  HWND list = basicItem(page, kScalingList);
  // With typed text this is -1 even if the combo box still has an old selection, so typing over
  // the custom entry counts as a plain number.
  const int index = basicSelection(list);
  const bool user =
      index >= 0 && SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0) == kUserEntry;
  if (user && code == CBN_SELENDOK) {
    PostMessageW(page, kWmCustomScaling, 0, 0);
    return;
  }
  g_basicBusy = true;
  const int percent = ReadComboNumber(list, ds.Scaling_Custom);
  // Shows the number as it was understood, so a typed "080" becomes "80".
  if (!user) SetWindowTextW(list, basicFormat(u"%d", percent).c_str());
  // The small addition keeps the ratio just above the percentage: 0.29 * 100 would be cut to 28,
  // but with it the result is 29. The same percentage always gives the same double, so the
  // comparison below can be exact.
  const double ratio = percent / 100.0 + 1e-10;
  if (CheckScaling(ds, page, static_cast<int>(ds.XResolution), percent)) {
    // Losing the focus also leads here, so the area is refreshed only if the ratio really changed.
    if (ds.XScaling != ratio) {
      ds.XScaling = ratio;
      redrawIcon(page, kScalingIcon);
      postAreaRefresh(page);
    }
  } else {
    fillScaling(page, ds);
  }
  if (!user) ds.Scaling_Custom_Selected = 0;
  g_basicBusy = false;
}

// The first fill restores the current scaling before the dialog opens. After OK the flag makes the
// second fill select the custom entry, and the posted CBN_SELCHANGE applies its percentage through
// chooseScaling.
void customScaling(HWND page, CDataSource& ds) {
  fillScaling(page, ds);
  if (RunCustomScalingDialog(ds, page) == IDOK) {
    ds.Scaling_Custom_Selected = 1;
    postAreaRefresh(page);
  }
  fillScaling(page, ds);
  // The low word is the start and 0xFFFF in the high word means up to the end, so the whole text
  // is selected.
  SendMessageW(basicItem(page, kScalingList), CB_SETEDITSEL, 0, MAKELONG(0, 0xFFFF));
  postCommand(page, kScalingList, CBN_SELCHANGE);
}

// ---- Exposure ----

void fillExposure(HWND page, CDataSource& ds) {
  HWND list = basicItem(page, kExposureList);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  FillComboFromTable(list, kExposureEntries, ds.Exposure);
  const int mode = ColourMode(ds);
  // Exposure is disabled for modes 0, 2 and 6 and in evaluation mode. The stored value remains and
  // is still selected in the list.
  const bool on = mode != 0 && mode != 2 && mode != 6 && ds.fEvaluationMode == 0;
  enableGroup(page, {kExposureList, kExposureLabel, kExposureIcon}, on);
  SelectComboByData(list, ds.Exposure, 0);
  redrawIcon(page, kExposureIcon);
}

void chooseExposure(HWND page, CDataSource& ds) {
  HWND list = basicItem(page, kExposureList);
  if (SendMessageW(list, CB_GETCURSEL, 0, 0) < 0) return;
  const int value = basicSelectedData(list);
  // An unchanged value returns early and saves rendering the preview again.
  if (value == ds.Exposure) return;
  ds.Exposure = static_cast<TW_UINT16>(value);
  redrawIcon(page, kExposureIcon);
  postPreviewBitmap(ds);
}

// ---- Favourites ----

std::u16string favoritesFolder(CDataSource& ds) {
  return GetSettingsFolder(ds) + u"\\" + kFavoritesFolder;
}

// Favourites are files, and Windows file names do not differ by case.
bool sameNoCase(const std::u16string& a, const std::u16string& b) {
  return _wcsicmp(a.c_str(), b.c_str()) == 0;
}

// Entry 0 is the text for "no favourite", and the names follow it. chooseFavorite and
// deleteFavorite rely on index 0 having this meaning.
void fillFavorites(HWND page, CDataSource& ds) {
  HWND list = basicItem(page, kFavoritesList);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  basicAdd(list, basicText(40701), 0);
  int selected = 0;
  for (const std::u16string& name : ListFavorites(ds)) {
    const int index = basicAdd(list, name, 1);
    // Takes the first match, as 0 still means that none was found.
    if (selected == 0 && sameNoCase(name, ds.currentFavorites)) selected = index;
  }
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  AdjustComboDropWidth(list);
  // There is nothing to delete while entry 0 is selected.
  EnableWindow(basicItem(page, kDeleteButton), selected > 0 ? TRUE : FALSE);
  redrawIcon(page, kFavoritesIcon);
}

// The session keeps the name in a fixed array; a longer name is cut and still terminated.
void setCurrentFavorite(CDataSource& ds, const std::u16string& name) {
  StringCchCopyW(ds.currentFavorites, std::size(ds.currentFavorites), name.c_str());
}

// A favourite can change every setting, so the page, the area and the preview are all refreshed.
void afterFavorite(HWND page, CDataSource& ds) {
  PostMessageW(page, kWmRefreshPage, 0, 0);
  postAreaRefresh(page);
  postPreview(ds, kWmPreviewLayout);
  postPreviewBitmap(ds);
}

void chooseFavorite(HWND page, CDataSource& ds) {
  HWND list = basicItem(page, kFavoritesList);
  const auto index = static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));
  if (index < 0) return;
  if (index == 0) {
    // Entry 0 restores all defaults through the button's own path. Posted messages keep their
    // order, so the reset runs before the page refresh that afterFavorite posts.
    postCommand(page, kDefaultAllButton, BN_CLICKED);
    ds.currentFavorites[0] = 0;
  } else {
    const std::u16string name = basicEntryText(list, index);
    // The file carries the escaped name. The session and the list keep the readable one, and
    // fillFavorites compares these two.
    LoadCurrentUIFromReg(favoritesFolder(ds), EscapeFavoriteName(name), ds, true);
    setCurrentFavorite(ds, name);
  }
  afterFavorite(page, ds);
}

void deleteFavorite(HWND page, CDataSource& ds) {
  HWND list = basicItem(page, kFavoritesList);
  const auto index = static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));
  // Covers both "nothing selected" and entry 0.
  if (index <= 0) return;
  if (QuestionMessageBox(page, 60401, &ds, MB_YESNO) != IDYES) return;
  DeleteFileW(FavoriteFilePath(ds, basicEntryText(list, index)).c_str());
  ds.currentFavorites[0] = 0;
  // Goes back to the defaults after the deletion. resetAll posts a page refresh, which reads the
  // folder again and so removes the name from the list. Being posted to the page, it also works
  // while the button is disabled.
  postCommand(page, kDefaultAllButton, BN_CLICKED);
}

void saveFavorite(HWND page, CDataSource& ds) {
  std::u16string name;
  if (RunSaveFavoriteDialog(ds, page, name) != IDOK) return;
  const std::u16string folder = favoritesFolder(ds);
  // The result is not tested, as the call also fails when the folder already exists.
  CreateDirectoryW(folder.c_str(), nullptr);
  SaveCurrentUI(folder, EscapeFavoriteName(name), ds);
  setCurrentFavorite(ds, name);
  fillFavorites(page, ds);
}

// ---- Defaults ----

void resetScan(HWND page, CDataSource& ds) {
  // Keeps the values that affect the preview. Rendering it again is skipped if the reset changed
  // none of them, for example when only the resolution was different.
  const int mode = ColourMode(ds);
  const TW_UINT16 exposure = ds.Exposure;
  const double feeder = CurrentNumber(FindCapability(ds, CAP_FEEDERENABLED));
  const DsFrame frame = ds.Frame;
  ResetScanSettings(ds);
  PostMessageW(page, kWmRefreshPage, 0, 0);
  postAreaRefresh(page);
  if (mode != ColourMode(ds) || exposure != ds.Exposure ||
      feeder != CurrentNumber(FindCapability(ds, CAP_FEEDERENABLED)) ||
      !sameFrame(frame, ds.Frame)) {
    postPreview(ds, kWmPreviewLayout);
    postPreviewBitmap(ds);
  }
}

// Resets the quality and option settings along with the scan settings, and renders the preview
// without comparing.
void resetAll(HWND page, CDataSource& ds) {
  ResetQualitySettings(ds);
  ResetOptionSettings(ds);
  ResetScanSettings(ds);
  PostMessageW(page, kWmRefreshPage, 0, 0);
  postAreaRefresh(page);
  postPreview(ds, kWmPreviewLayout);
  postPreviewBitmap(ds);
}

// ---- Icons ----

int favoriteCount(HWND page) { return basicCount(basicItem(page, kFavoritesList)) > 1 ? 1 : 0; }

void drawIcon(HWND page, CDataSource& ds, const DRAWITEMSTRUCT& item) {
  // Clears the whole rectangle first, since an owner-drawn control has no other background and the
  // last icon would show through.
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  switch (item.CtlID) {
    case kSourceIcon: DrawOwnerIcon(ScanSourceKind(ds), kSourceIcons, item); break;
    case kColourIcon: DrawOwnerIcon(ColourMode(ds), kColourIcons, item); break;
    case kResolutionIcon:
      DrawIcon(item.hDC, ds.resource.GetResolutionIconId(ds.XResolution), item.rcItem);
      break;
    case kExposureIcon: {
      const bool on = IsWindowEnabled(basicItem(page, kExposureList)) != FALSE;
      // While the list is disabled, 1 stands in for the setting, so the icon shows the "on" bitmap
      // whatever the stored value is.
      DrawOwnerIcon(on ? ds.Exposure : 1, kExposureIcons, item);
      break;
    }
    case kFavoritesIcon: DrawOwnerIcon(favoriteCount(page), kFavoriteIcons, item); break;
    case kBindingIcon:
      DrawOwnerIcon(static_cast<int>(CurrentNumber(FindCapability(ds, ICAP_FLIPROTATION))),
                    kBindingIcons, item);
      break;
    case kSizeIcon: DrawOwnerIcon(0, kSizeIcons, item); break;
    case kScalingIcon: DrawOwnerIcon(0, kScalingIcons, item); break;
  }
}

// The list an icon steps through.
int listOfIcon(int icon) {
  // The size, scaling and favourites icons are not listed. For them the result is 0, and command()
  // treats the id like any other control.
  switch (icon) {
    case kSourceIcon: return kSourceList;
    case kColourIcon: return kColourList;
    case kResolutionIcon: return kResolutionList;
    case kExposureIcon: return kExposureList;
    case kBindingIcon: return kBindingList;
  }
  return 0;
}

// ---- Set-up ----

void readEnhancedBw(CDataSource& ds) {
  HKEY key = nullptr;
  // A 32-bit process on 64-bit Windows names the 32-bit registry view explicitly.
  const REGSAM view = IsWow64() ? KEY_WOW64_32KEY : 0;
  // If the key cannot be opened, fBWEnhanced keeps its earlier value.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ds.registoryPath.c_str(), 0, KEY_READ | view, &key) !=
      ERROR_SUCCESS)
    return;
  DWORD value = 0, type = 0, size = sizeof value;
  // A missing value, one larger than a DWORD or one of another type counts as 0, which switches
  // the enhanced modes off.
  if (RegQueryValueExW(key, u"EnableEnhancedBW", nullptr, &type, reinterpret_cast<LPBYTE>(&value),
                       &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    value = 0;
  ds.fBWEnhanced = value != 0 ? 1 : 0;
  RegCloseKey(key);
}

// Evaluation mode: a plain drop-down list without a vertical scroll bar in place of the
// template's resolution list.
void replaceResolutionList(HWND page, CDataSource& ds) {
  HWND old = basicItem(page, kResolutionList);
  if (old == nullptr) return;
  RECT r{};
  // The place and size must be read before the old control is destroyed. They are in screen
  // coordinates, while a child window is placed in its parent's client coordinates.
  GetWindowRect(old, &r);
  POINT at{r.left, r.top};
  ScreenToClient(page, &at);
  DestroyWindow(old);
  HWND list = CreateWindowExW(
      0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_HASSTRINGS | CBS_DROPDOWNLIST,
      at.x, at.y, r.right - r.left, r.bottom - r.top, page,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kResolutionList)), ds.hModule, nullptr);
  if (list == nullptr) return;
  // A window made by hand starts with the system font, so it is given the page's.
  SendMessageW(list, WM_SETFONT, SendMessageW(page, WM_GETFONT, 0, 0), FALSE);
  // Puts the list directly behind its label in the window order, which is also the tab order. A
  // new child would otherwise not keep the old control's place in it.
  SetWindowPos(list, basicItem(page, kResolutionLabel), 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The order matters: fillSource may switch the feeder off, which fillBinding and fillSize depend
// on, and fillScaling reads the resolution list to decide whether it is enabled.
void refreshAll(HWND page, CDataSource& ds) {
  fillSource(page, ds);
  fillBinding(page, ds);
  fillColour(page, ds);
  fillSize(page, ds);
  fillResolution(page, ds);
  fillScaling(page, ds);
  fillExposure(page, ds);
  fillFavorites(page, ds);
}

BOOL initPage(HWND page, CDataSource& ds) {
  // Needed before refreshAll, since the colour list leaves out modes 2 and 3 according to this
  // switch.
  readEnhancedBw(ds);
  if (ds.fEvaluationMode != 0) {
    EnableWindow(basicItem(page, kDefaultAllButton), FALSE);
    // Must come before the lists are filled and subclassed, as both look the control up by its id
    // and would otherwise work on the one about to be destroyed.
    replaceResolutionList(page, ds);
  }
  SetControlTexts(page, kBasicTexts);
  refreshAll(page, ds);
  SetDlgItemTextW(page, kDefaultButton, basicText(10100).c_str());
  SetDlgItemTextW(page, kDefaultAllButton, basicText(10101).c_str());
  SubclassComboEdit(page, kResolutionList, &g_basicResolutionEdit);
  SubclassComboEdit(page, kScalingList, &g_basicScalingEdit);
  g_basicBusy = false;
  return TRUE;
}

// The moments at which a resolution or scaling may be final. Losing the focus is among them
// because typed text gives no selection notification.
bool isListEnd(WORD code) {
  return code == CBN_SELCHANGE || code == CBN_KILLFOCUS || code == CBN_SELENDOK;
}

BOOL command(HWND page, CDataSource& ds, WORD id, WORD code) {
  if (const int list = listOfIcon(id); list != 0) {
    // A quick second click arrives as a double click, so it is counted as a further step.
    if (code == BN_CLICKED || code == BN_DOUBLECLICKED) CycleComboSelection(page, list);
    return TRUE;
  }
  switch (id) {
    case kSourceList:
      if (code == CBN_SELCHANGE) chooseSource(page, ds);
      return TRUE;
    case kBindingList:
      if (code == CBN_SELCHANGE) chooseBinding(page, ds);
      return TRUE;
    case kColourList:
      if (code == CBN_SELCHANGE) chooseColour(page, ds);
      return TRUE;
    case kSizeList:
      if (code == CBN_SELCHANGE) chooseSize(page, ds);
      return TRUE;
    case kResolutionList:
      if (isListEnd(code)) chooseResolution(page, ds, code);
      // When the list closes it is refilled from the session, so a highlighted entry that was not
      // accepted does not stay on display.
      if (code == CBN_CLOSEUP) fillResolution(page, ds);
      return TRUE;
    case kScalingList:
      if (isListEnd(code)) chooseScaling(page, ds, code);
      if (code == CBN_CLOSEUP) fillScaling(page, ds);
      return TRUE;
    case kExposureList:
      if (code == CBN_SELCHANGE) chooseExposure(page, ds);
      return TRUE;
    case kFavoritesList:
      // Waits for the confirmed choice. Reacting to CBN_SELCHANGE would load a whole set of
      // settings for each entry passed with the arrow keys in the open list.
      if (code == CBN_SELENDOK) chooseFavorite(page, ds);
      return TRUE;
    case kDeleteButton:
      if (code == BN_CLICKED) deleteFavorite(page, ds);
      return TRUE;
    case kSaveButton:
      if (code == BN_CLICKED) saveFavorite(page, ds);
      return TRUE;
    case kDefaultButton:
      if (code == BN_CLICKED) resetScan(page, ds);
      return TRUE;
    case kDefaultAllButton:
      if (code == BN_CLICKED) resetAll(page, ds);
      return TRUE;
  }
  return FALSE;
}

}  // namespace basicpage_detail

// Returns the entry's number, userValue for the custom entry, or the typed number. Text without a
// number gives 0.
int ReadComboNumber(HWND list, int userValue) {
  return basicpage_detail::readNumber(list, userValue, false);
}

// In evaluation mode the result is the packed pair with y in the high half, so callers that need x
// alone mask it with 0xFFFF.
int ReadResolutionComboNumber(HWND list) { return basicpage_detail::readNumber(list, 0, true); }

// Saves the session's frame and the current paper size for one source. Call it while both still
// belong to that source.
void StoreSourceArea(CDataSource& ds, int source) {
  basicpage_detail::frameOf(ds, source) = ds.Frame;
  basicpage_detail::paperOf(ds, source) =
      static_cast<TW_UINT16>(CurrentNumber(FindCapability(ds, ICAP_SUPPORTEDSIZES)));
}

// May change the value. One outside the range is reported, moved to the nearer limit and accepted;
// one inside the range but off the step is reported and refused. With 100 to 600 in steps of 100,
// 700 becomes 600 and 250 fails.
bool CheckResolution(CDataSource& ds, HWND owner, int& value) {
  using namespace basicpage_detail;
  if (g_resolutionCheckBusy) return false;
  const DsCapabilityItem* r = FindCapability(ds, ICAP_XRESOLUTION);
  if (!basicUsable(r)) return false;
  // A list of fixed values has no limits to name, so a value missing from it is refused without a
  // message.
  if (!isRange(r)) {
    for (TW_UINT32 i = 0; i < r->ValueCount; ++i)
      if (static_cast<int>(basicListValue(r, i)) == value) return true;
    return false;
  }
  const auto* v = static_cast<const double*>(r->Values);
  const ResolutionLimits l = limitsOf(r, ds.fEvaluationMode != 0 ? 600 : static_cast<int>(v[1]));
  if (onStep(l, value)) return true;
  const bool inside = value >= l.minimum && value <= l.maximum;
  // The message box runs its own message loop, in which the page can receive further notifications
  // and come back here.
  g_resolutionCheckBusy = true;
  InformationMessageBox(owner, basicFormat(basicText(60101).c_str(), l.minimum, l.maximum).c_str(),
                        &ds);
  g_resolutionCheckBusy = false;
  if (inside) return false;
  value = value < l.minimum ? l.minimum : l.maximum;
  return true;
}

// Checks the percentage itself first and then the resolution it leads to. Unlike CheckResolution
// it never adjusts the value.
bool CheckScaling(CDataSource& ds, HWND owner, int resolution, int percent) {
  using namespace basicpage_detail;
  if (g_scalingCheckBusy) return false;
  const DsCapabilityItem* r = FindCapability(ds, ICAP_XSCALING);
  if (!basicUsable(r)) return false;
  if (!isRange(r)) {
    for (TW_UINT32 i = 0; i < r->ValueCount; ++i)
      if (static_cast<int>(basicListValue(r, i) * 100) == percent) return true;
    return false;
  }
  const auto* v = static_cast<const double*>(r->Values);
  const auto minimum = static_cast<int>(v[0] * 100);
  const int maximum = ds.fEvaluationMode != 0 ? 60000 : static_cast<int>(v[1] * 100);
  const int step = std::max(1, static_cast<int>(v[2] * 100));
  g_scalingCheckBusy = true;
  bool passed = true;
  if (percent < minimum || percent > maximum || (percent - minimum) % step != 0) {
    InformationMessageBox(owner, basicFormat(basicText(60103).c_str(), minimum, maximum).c_str(),
                          &ds);
    passed = false;
  } else {
    // The resolution after scaling: 300 at 150 % gives 450, and 100 at 25 % gives 25, which is
    // refused as below 50. Typed numbers can be large, so the product is formed in 64 bits.
    const long long effective = static_cast<long long>(resolution) * percent / 100;
    // For example, 600 at 200 % gives 1200, which passes normally but not in evaluation mode.
    const int limit = ds.fEvaluationMode != 0 ? 600 : 9600;
    if (effective < 50 || effective > limit) {
      InformationMessageBox(owner, basicText(60102).c_str(), &ds);
      passed = false;
    }
  }
  g_scalingCheckBusy = false;
  return passed;
}

// The scaling is checked with the resolution as CheckResolution left it, possibly moved to a
// limit. Below 100 it is not checked, as updateScalingEnabling disables the scaling there.
bool CheckResolutionAndScaling(CDataSource& ds, HWND owner, int& resolution, int percent) {
  if (!CheckResolution(ds, owner, resolution)) return false;
  return resolution < 100 || CheckScaling(ds, owner, resolution, percent);
}

std::vector<int> OfferedColourModes(CDataSource& ds) { return basicpage_detail::offeredModes(ds); }

std::u16string FavoriteFilePath(CDataSource& ds, const std::u16string& name) {
  return basicpage_detail::favoritesFolder(ds) + u"\\" + EscapeFavoriteName(name);
}

// Returns the readable names of the settings files in the favourites folder, in the order in which
// the system lists them.
std::vector<std::u16string> ListFavorites(CDataSource& ds) {
  std::vector<std::u16string> names;
  const std::u16string folder = basicpage_detail::favoritesFolder(ds);
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + u"\\*").c_str(), &found);
  // A folder that does not exist yet simply gives an empty list.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    constexpr DWORD kSkipped =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    // In a do-while loop, continue still evaluates the condition, so the search moves on to the
    // next file. The directory flag also drops "." and "..".
    if ((found.dwFileAttributes & kSkipped) != 0) continue;
    const std::u16string file = found.cFileName;
    const std::u16string name = UnescapeFavoriteName(file);
    // The record test gets the file name as found on disk, while the list receives the unescaped
    // one.
    if (!name.empty() && IsSettingsRecordFile(folder, file, ds)) names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// Handles creation and destruction first, as the session pointer is set and cleared there. The
// remaining messages need a session, and the custom dialogs arrive here as messages the page posts
// to itself.
INT_PTR CALLBACK BasicPageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
  using namespace basicpage_detail;
  if (msg == WM_INITDIALOG) {
    // The parent dialog's user data holds the session. If it is empty, TheDataSource is asked
    // instead.
    g_basicSource =
        reinterpret_cast<CDataSource*>(GetWindowLongPtrW(GetParent(page), GWLP_USERDATA));
    if (g_basicSource == nullptr) g_basicSource = TheDataSource();
    return g_basicSource != nullptr ? initPage(page, *g_basicSource) : TRUE;
  }
  if (msg == WM_DESTROY) {
    g_basicSource = nullptr;
    return FALSE;
  }
  CDataSource* source = g_basicSource;
  // A dialog gets some messages before WM_INITDIALOG, such as WM_SETFONT, and others after
  // WM_DESTROY.
  if (source == nullptr) return FALSE;
  CDataSource& ds = *source;
  switch (msg) {
    case WM_COMMAND:
      return command(page, ds, LOWORD(static_cast<DWORD>(wp)), HIWORD(static_cast<DWORD>(wp)));
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (item == nullptr) return FALSE;
      drawIcon(page, ds, *item);
      return TRUE;
    }
    case kWmRefreshPage: refreshAll(page, ds); return TRUE;
    case kWmScanAreaChanged:
      // The list is refilled only when wp is 0, but the changed area is stored for the current
      // source in either case.
      if (wp == 0) fillSize(page, ds);
      StoreSourceArea(ds, ScanSourceKind(ds));
      return TRUE;
    case kWmCustomResolution: customResolution(page, ds); return TRUE;
    case kWmCustomScaling: customScaling(page, ds); return TRUE;
    case kWmCustomScanSize: customScanSize(page, ds); return TRUE;
  }
  return FALSE;
}
