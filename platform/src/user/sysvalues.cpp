// platform/src/user/sysvalues.cpp - system metrics, colours and cursors the host sets

#include "win/user.h"

#include "win/error.h"

#include "host/host.h"
#include "host/window.h"
#include "win/resource.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace sysvalues_impl {

// Answers metric, colour and cursor queries from one process-wide table, which the host setters
// overwrite. The default tables are copied into it during static initialisation and again at each
// registered reset, so a host override lasts until the next reset. The functions that touch the
// table take its mutex for a single lookup or change. SystemParametersInfoW builds its record
// through GetSystemMetrics, so overridden metrics show up there too.
struct SysValues {
  std::mutex lock;
  std::map<int, int> metrics;
  std::map<int, DWORD> colours;
  HCURSOR current = nullptr;
  POINT cursorPos{};
};

// Built on first use, so a call from another file's static initialiser still finds a constructed
// lock and maps.
SysValues& values() {
  static SysValues v;
  return v;
}

// Must stay above kSysValuesResetRegistered: statics in one file are initialised in order, and
// that initialiser copies this map. An index not listed here reads as 0 until the host sets it.
const std::map<int, int> kDefaultMetrics = {
    {SM_CXSCREEN, 1920}, {SM_CYSCREEN, 1080}, {SM_CXVSCROLL, 17}, {SM_CYHSCROLL, 17},
    {SM_CYCAPTION, 23},  {SM_CXBORDER, 1},    {SM_CYBORDER, 1},   {SM_CXICON, 32},
    {SM_CYICON, 32},     {SM_CXSMICON, 16},   {SM_CYSMICON, 16},  {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3},  {SM_CXFRAME, 4},     {SM_CYFRAME, 4},    {SM_CXEDGE, 2},
    {SM_CYEDGE, 2},      {SM_CXMENUCHECK, 15}};

// RGB puts red in the lowest byte, so RGB(0, 120, 215) is stored as 0x00D77800. The same order of
// definition applies here as for the metrics.
const std::map<int, DWORD> kDefaultColours = {{COLOR_SCROLLBAR, RGB(200, 200, 200)},
                                              {COLOR_BACKGROUND, RGB(0, 0, 0)},
                                              {COLOR_ACTIVECAPTION, RGB(153, 180, 209)},
                                              {COLOR_INACTIVECAPTION, RGB(191, 205, 219)},
                                              {COLOR_MENU, RGB(240, 240, 240)},
                                              {COLOR_WINDOW, RGB(255, 255, 255)},
                                              {COLOR_WINDOWFRAME, RGB(100, 100, 100)},
                                              {COLOR_MENUTEXT, RGB(0, 0, 0)},
                                              {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
                                              {COLOR_CAPTIONTEXT, RGB(0, 0, 0)},
                                              {COLOR_ACTIVEBORDER, RGB(180, 180, 180)},
                                              {COLOR_INACTIVEBORDER, RGB(244, 247, 252)},
                                              {COLOR_APPWORKSPACE, RGB(171, 171, 171)},
                                              {COLOR_HIGHLIGHT, RGB(0, 120, 215)},
                                              {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
                                              {COLOR_BTNFACE, RGB(240, 240, 240)},
                                              {COLOR_BTNSHADOW, RGB(160, 160, 160)},
                                              {COLOR_GRAYTEXT, RGB(109, 109, 109)},
                                              {COLOR_BTNTEXT, RGB(0, 0, 0)},
                                              {COLOR_INACTIVECAPTIONTEXT, RGB(0, 0, 0)},
                                              {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
                                              {COLOR_3DDKSHADOW, RGB(105, 105, 105)},
                                              {COLOR_3DLIGHT, RGB(227, 227, 227)},
                                              {COLOR_INFOTEXT, RGB(0, 0, 0)},
                                              {COLOR_INFOBK, RGB(255, 255, 225)},
                                              {COLOR_HOTLIGHT, RGB(0, 102, 204)},
                                              {COLOR_GRADIENTACTIVECAPTION, RGB(185, 209, 234)},
                                              {COLOR_GRADIENTINACTIVECAPTION, RGB(215, 228, 242)}};

// Assigning whole maps also drops indexes that the host added, not just changed values. One lock
// covers all four fields, so no reader meets a half-reset table.
void resetValues() {
  std::lock_guard<std::mutex> g(values().lock);
  values().metrics = kDefaultMetrics;
  values().colours = kDefaultColours;
  values().current = nullptr;
  values().cursorPos = POINT{};
}

// Fills the table before registering the reset; without that first call every metric and colour
// would read 0 until a reset ran.
[[maybe_unused]] const bool kSysValuesResetRegistered = [] {
  resetValues();
  return host::registerReset(resetValues);
}();

}  // namespace sysvalues_impl

using namespace sysvalues_impl;

namespace sysvalues_impl {

// The system's user-interface font: 9 points at 96 pixels an inch.
LOGFONTW systemUiFont(LONG weight) {
  LOGFONTW lf{};
  // 9 points * 96 / 72 = 12 pixels. The negative sign asks for character height rather than cell
  // height, which would include the internal leading.
  lf.lfHeight = -12;
  lf.lfWeight = weight;
  lf.lfCharSet = 1;  // DEFAULT_CHARSET
  lf.lfQuality = 5;  // CLEARTYPE_QUALITY
  // sizeof counts the terminator, so 9 units are copied for 8 characters; the rest of the name is
  // already zero.
  std::memcpy(lf.lfFaceName, u"Segoe UI", sizeof(u"Segoe UI"));
  return lf;
}

}  // namespace sysvalues_impl

BOOL SystemParametersInfoW(UINT uiAction, UINT, PVOID pvParam, UINT) {
  if (uiAction != SPI_GETNONCLIENTMETRICS || pvParam == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* m = static_cast<NONCLIENTMETRICSW*>(pvParam);
  // The caller must fill in cbSize first, as it selects the record's layout: the full one, or the
  // one that is a single int shorter.
  const UINT size = m->cbSize;
  if (size != sizeof(NONCLIENTMETRICSW) && size != sizeof(NONCLIENTMETRICSW) - sizeof(int)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  NONCLIENTMETRICSW v{};
  v.cbSize = size;
  v.iBorderWidth = 1;
  // The table's mutex must not be held here, because GetSystemMetrics locks it on each call and a
  // std::mutex is not recursive.
  v.iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
  v.iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
  // With the default metrics this is 23 - 1 = 22.
  v.iCaptionHeight = GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
  v.iCaptionWidth = v.iCaptionHeight;
  v.lfCaptionFont = systemUiFont(400);
  v.iSmCaptionWidth = v.iSmCaptionHeight = v.iCaptionHeight;
  v.lfSmCaptionFont = systemUiFont(400);
  v.iMenuWidth = v.iMenuHeight = 19;
  v.lfMenuFont = systemUiFont(400);
  v.lfStatusFont = systemUiFont(400);
  v.lfMessageFont = systemUiFont(400);
  std::memcpy(m, &v, size);  // a 500-byte record has no iPaddedBorderWidth
  return TRUE;
}

// An unknown index gives 0, which a caller cannot tell from a metric set to 0.
int GetSystemMetrics(int nIndex) {
  std::lock_guard<std::mutex> g(values().lock);
  auto it = values().metrics.find(nIndex);
  return it != values().metrics.end() ? it->second : 0;
}

DWORD GetSysColor(int nIndex) {
  std::lock_guard<std::mutex> g(values().lock);
  auto it = values().colours.find(nIndex);
  return it != values().colours.end() ? it->second : 0;
}

HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
  return static_cast<HCURSOR>(
      LoadImageW(hInstance, lpCursorName, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
}

// The exchange happens under the lock, so the cursor returned is exactly the one this call
// replaced. Null is stored like any other value.
HCURSOR SetCursor(HCURSOR hCursor) {
  std::lock_guard<std::mutex> g(values().lock);
  return std::exchange(values().current, hCursor);
}

HCURSOR GetCursor() {
  std::lock_guard<std::mutex> g(values().lock);
  return values().current;
}

// A null pointer fails without setting the last error. The position is whatever the host last set,
// or the origin after a reset.
BOOL GetCursorPos(LPPOINT lpPoint) {
  if (lpPoint == nullptr) return FALSE;
  std::lock_guard<std::mutex> g(values().lock);
  *lpPoint = values().cursorPos;
  return TRUE;
}

namespace host {

// Adds the index when it has no default. Nothing is sent to windows from here, so this call alone
// does not make them lay out or paint again.
void setSystemMetric(int index, int value) {
  std::lock_guard<std::mutex> g(values().lock);
  values().metrics[index] = value;
}

void setSysColor(int index, DWORD colour) {
  std::lock_guard<std::mutex> g(values().lock);
  values().colours[index] = colour;
}

// Changes only the stored point; no mouse message is sent from here.
void setCursorPos(POINT screen) {
  std::lock_guard<std::mutex> g(values().lock);
  values().cursorPos = screen;
}

}  // namespace host
