// pf/render/src/entry/rm_access.cpp - settings access, family flags, resource library,
// process and locale utilities of the render module

#include "qvrender/rm_access.h"

#include "qvrender/oem_pdev.h"
#include "qvrender/rm_lock.h"
#include "qvrender/rm_module.h"

#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/cst.h"
#include "qvpf/devicemodelmgrddm.h"
#include "qvpf/reshandler.h"
#include "qvpf/scrambler.h"
#include "win/error.h"
#include "win/file.h"
#include "win/memory.h"
#include "win/module.h"
#include "win/registry.h"
#include "win/spooler.h"
#include "win/system.h"
#include "win/text.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Gives the render code simple access to a PDEV's settings and to facts about the process, the
// printer and the user's locale. The getters read through the PDEV and its device model manager
// and copy the text they find into the caller's buffer. The resource library is loaded once and
// shared through a use count under kRmLockModule, while PdevUpdateFamilyFlags fills the two family
// flags that other code asks for later. Functions that return an LPWSTR hand over a GlobalAlloc
// block, which the caller has to free.
std::atomic<BOOL> g_rmTolvar{FALSE};
std::atomic<BOOL> g_rmSelvo{FALSE};
HMODULE g_rmResourceModule = nullptr;
LONG g_rmResourceUses = 0;
bool g_rmCountryBKnown = false;
BYTE g_rmCountryB = 0;

constexpr char16_t kRmResourceValue[] = u"ResourseStringdll";

struct RmCapabilityKey {
  DWORD flag;
  const char* keyword;
};

constexpr RmCapabilityKey kRmCapabilityKeys[] = {
    {0x400, "*CapSupport_BOOKLET_ORDER_FACEUP:"},
    {0x800, "*CapSupport_RYOBI_FONT:"},
    {0x1000, "*CapSupport_HEISEI_FONT:"},
    {0x2000000, "*CapSupport_TQR:"},
    {0x4000000, "*CapSupport_BJCL_BKTP:"},
    {0x20000000, "*CapSupport_FONTHDR_WO_METRICS:"},
    {0x80000000, "*CapSupport_SEF_LANDSCAPE:"},
    {0xFFFF0024, "*CapSupport_ENABLE_QMB_INTERACTION:"},
    {0xFFFF0026, "*CapSupport_INTERPOSER_BY_PDL:"},
    {0xFFFF002A, "*CapSupport_CONST_BOXPRINT:"},
    {0xFFFF002D, "*CapSupport_COMBO_BKLT_FINISHING:"},
    {0xFFFF0035, "*CapSupport_SWITCH_BOOKLET_HEADERFOOTER:"},
    {0xFFFF003C, "*CapSupport_PCL_NEWSECTION_COMMAND:"},
    {0xFFFF003D, "*CapSupport_LAND_ROTATE180_ALWAYS:"},
};

// RmGetCountryValueA answers from a and RmGetCountryValueB from b. A code without a row counts as
// 0 in both.
struct RmCountry {
  WORD code;
  BYTE a;
  BYTE b;
};

constexpr RmCountry kRmCountries[50] = {
    {1, 4, 0},   {2, 4, 0},   {7, 0, 0},   {20, 0, 0},  {27, 0, 0},  {30, 0, 0},  {31, 0, 0},
    {32, 0, 0},  {33, 0, 0},  {34, 0, 0},  {36, 0, 0},  {39, 0, 0},  {40, 0, 0},  {41, 0, 0},
    {43, 0, 0},  {44, 0, 0},  {45, 0, 0},  {46, 0, 0},  {47, 0, 0},  {48, 0, 0},  {49, 0, 0},
    {51, 3, 0},  {52, 3, 0},  {54, 3, 0},  {55, 3, 0},  {56, 3, 0},  {57, 3, 0},  {58, 3, 0},
    {60, 2, 0},  {61, 0, 0},  {62, 2, 0},  {63, 2, 0},  {64, 0, 0},  {65, 2, 0},  {66, 2, 0},
    {81, 1, 0},  {82, 2, 0},  {84, 2, 0},  {86, 2, 1},  {90, 0, 0},  {91, 0, 0},  {212, 0, 0},
    {351, 0, 0}, {353, 0, 0}, {358, 0, 0}, {359, 0, 0}, {420, 0, 0}, {593, 3, 0}, {852, 2, 1},
    {886, 2, 1},
};

// The locale gives the code as decimal text, and the number is built digit by digit: "81" goes
// through 8 to 81. A character that is not a digit makes the call fail, and *code is written only
// on success.
bool RmUserCountry(DWORD* code) {
  WCHAR text[16] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, 16) <= 0) return false;
  DWORD value = 0;
  for (const WCHAR* p = text; *p != 0; ++p) {
    if (*p < u'0' || *p > u'9') return false;
    value = value * 10 + static_cast<DWORD>(*p - u'0');
  }
  *code = value;
  return true;
}

const RmCountry* RmFindCountry(DWORD code) {
  for (const RmCountry& c : kRmCountries)
    if (c.code == code) return &c;
  return nullptr;
}

void RmCopyText(const std::string& text, DWORD size, char* out) {
  // size must be at least 1, because size - 1 would wrap around at 0; the callers check this.
  // Longer text is cut without notice: "Tolvar" with a size of 4 becomes "Tol" and the terminator.
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

// An accepted name is appended to the plug-in folder, so separators, a drive colon and the two dot
// names are refused: they could lead out of that folder.
bool RmIsBareFileName(const std::u16string& name) {
  if (name.empty() || name.size() >= MAX_PATH) return false;
  if (name == u"." || name == u"..") return false;
  return name.find_first_of(u"\\/:") == std::u16string::npos;
}

}  // namespace

int PdevGetFeatureValue(Qvpf::COemPDEVUni* pdev, const char* feature, DWORD size, char* out) {
  if (pdev == nullptr || feature == nullptr || out == nullptr || size == 0) return 0;
  std::string value;
  if (!pdev->GetSetting(feature, value)) return 0;
  RmCopyText(value, size, out);
  return 1;
}

int PdevGetKeywordValue(Qvpf::COemPDEVUni* pdev, const char* keyword, DWORD size, char* out) {
  if (pdev == nullptr || !pdev->m_manager || keyword == nullptr || out == nullptr || size == 0)
    return 0;
  std::string value;
  if (pdev->m_manager->GetKeywordString(keyword, value) != S_OK) return 0;
  RmCopyText(value, size, out);
  return 1;
}

int PdevGetFeatureKeywordValue(Qvpf::COemPDEVUni* pdev, const char* feature, const char* keyword,
                               DWORD size, char* out) {
  if (pdev == nullptr || !pdev->m_manager || feature == nullptr || keyword == nullptr ||
      out == nullptr || size == 0)
    return 0;
  std::vector<std::string> values;
  if (pdev->m_manager->GetFeatureKeywordValue(feature, keyword, values) != S_OK || values.empty())
    return 0;
  RmCopyText(values.front(), size, out);
  return 1;
}

int PdevGetFeatureRange(Qvpf::COemPDEVUni* pdev, const char* feature, LONG* minimum,
                        LONG* maximum) {
  if (minimum == nullptr || maximum == nullptr) return 0;
  char low[64] = {}, high[64] = {};
  // Both limits are read before either output is written, so when one is missing both outputs stay
  // untouched.
  if (!PdevGetFeatureKeywordValue(pdev, feature, "*MinValue:", sizeof low, low) ||
      !PdevGetFeatureKeywordValue(pdev, feature, "*MaxValue:", sizeof high, high))
    return 0;
  *minimum = std::atol(low);
  *maximum = std::atol(high);
  return 1;
}

int PdevGetPjlMaxLength(Qvpf::COemPDEVUni* pdev, const char* code, DWORD* out) {
  if (pdev == nullptr || !pdev->m_manager || code == nullptr || out == nullptr) return 0;
  std::vector<std::string> values;
  if (pdev->m_manager->GetOptionKeywordValue("PJLInfo", code, "*MaxLength:", values) != S_OK ||
      values.empty())
    return 0;
  *out = static_cast<DWORD>(std::strtoul(values.front().c_str(), nullptr, 10));
  return 1;
}

int PdevIsBypassPaperTypeAllowed(Qvpf::COemPDEVUni* pdev, const char* option) {
  if (pdev == nullptr || !pdev->m_manager || option == nullptr) return 0;
  std::vector<std::string> options;
  // The option is allowed when the macro's result lists it. A macro that cannot be evaluated gives
  // 0 too, the same answer as an option that is not listed.
  if (!Qvpf::EvaluateConstraintMacro(pdev->m_description, pdev->m_manager.get(),
                                     "@CM_PaperType_CanSelectWhen_Duplex", "BypassPaperType",
                                     options))
    return 0;
  return std::find(options.begin(), options.end(), option) != options.end() ? 1 : 0;
}

bool RmIsCapabilitySupported(Qvpf::COemPDEVUni* pdev, DWORD flag) {
  if (flag == kRmCapAlways1 || flag == kRmCapAlways2 || flag == kRmCapAlways3) return true;
  // The flag is matched as a whole value, not bit by bit, so a caller asks for one capability at a
  // time. The keyword must read exactly "True"; a missing keyword or an unknown flag counts as not
  // supported.
  for (const RmCapabilityKey& key : kRmCapabilityKeys) {
    if (key.flag != flag) continue;
    char value[64] = {};
    return PdevGetKeywordValue(pdev, key.keyword, sizeof value, value) == 1 &&
           std::strcmp(value, "True") == 0;
  }
  return false;
}

void PdevUpdateFamilyFlags(Qvpf::COemPDEVUni* pdev) {
  // Both flags are cleared first so that a PDEV without these features does not inherit the answer
  // of the one before. They are process-wide and describe the last PDEV passed in.
  g_rmTolvar = FALSE;
  g_rmSelvo = FALSE;
  char value[64] = {};
  if (PdevGetFeatureValue(pdev, "pfsst_DevicePF", sizeof value, value) == 1 &&
      std::strcmp(value, "Tolvar") == 0)
    g_rmTolvar = TRUE;
  // value may still hold the text of the first feature, so the return code has to be tested before
  // the comparison.
  if (PdevGetFeatureValue(pdev, "pfsst_OEM", sizeof value, value) == 1 &&
      std::strcmp(value, "Selvo") == 0)
    g_rmSelvo = TRUE;
}

BOOL PdevIsTolvarDevice() { return g_rmTolvar.load(); }
BOOL PdevIsSelvoDevice() { return g_rmSelvo.load(); }

int PdevGetResourceDllName(Qvpf::COemPDEVUni* pdev, LPWSTR out) {
  if (pdev == nullptr || out == nullptr) return 0;
  out[0] = 0;
  WCHAR stored[MAX_PATH] = {};
  DWORD type = 0, needed = 0;
  // A name stored with the printer comes first. The buffer is offered one character short, so that
  // a value stored without a terminator still ends in a zero.
  if (GetPrinterDataExW(pdev->m_printer, u"PrinterDriverData", kRmResourceValue, &type,
                        reinterpret_cast<LPBYTE>(stored), sizeof stored - sizeof(WCHAR),
                        &needed) == ERROR_SUCCESS &&
      type == REG_SZ) {
    const std::u16string name(stored);
    if (!RmIsBareFileName(name)) return 0;
    lstrcpynW(out, name.c_str(), MAX_PATH);
    return 1;
  }
  if (pdev->m_description == nullptr) return 0;
  std::u16string list;
  if (!Qvpf::GetDefaultResourceDll(pdev->m_description, u"String", &list)) return 0;
  // The last entry of the list is taken: "a.dll,b.dll" gives "b.dll", and a list without a comma
  // is used whole.
  const size_t comma = list.rfind(u',');
  const std::u16string name = comma == std::u16string::npos ? list : list.substr(comma + 1);
  if (!RmIsBareFileName(name)) return 0;
  lstrcpynW(out, name.c_str(), MAX_PATH);
  // Written back through a handle of the printer's own name.
  WCHAR printerName[MAX_PATH] = {};
  needed = 0;
  std::u16string printer;
  {
    DWORD size = 0;
    GetPrinterW(pdev->m_printer, 2, nullptr, 0, &size);
    if (size >= sizeof(PRINTER_INFO_2W)) {
      std::string buffer(size, '\0');
      if (GetPrinterW(pdev->m_printer, 2, reinterpret_cast<LPBYTE>(buffer.data()), size, &size)) {
        const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
        if (info->pPrinterName != nullptr) lstrcpynW(printerName, info->pPrinterName, MAX_PATH);
      }
    }
  }
  HANDLE handle = nullptr;
  // Storing the name spares later calls the search above. A failure here changes nothing for this
  // call, since out is already filled.
  if (printerName[0] != 0 && OpenPrinterW(printerName, &handle, nullptr)) {
    SetPrinterDataExW(handle, u"PrinterDriverData", kRmResourceValue, REG_SZ,
                      reinterpret_cast<const BYTE*>(name.c_str()),
                      static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR)));
    ClosePrinter(handle);
  }
  return 1;
}

void RmLoadResourceModule(Qvpf::COemPDEVUni* pdev) {
  RmLockScope lock(kRmLockModule);
  // A loaded module and a use count above zero go together. Each further load adds one use, which
  // has to be given back through RmReleaseResourceModule.
  if (g_rmResourceModule != nullptr) {
    ++g_rmResourceUses;
    return;
  }
  if (g_rmResourceUses != 0) return;
  WCHAR name[MAX_PATH] = {};
  if (PdevGetResourceDllName(pdev, name) == 0) return;
  WCHAR path[MAX_PATH] = {};
  const DWORD folder = RmGetPluginFolder(path, MAX_PATH);
  // folder is the number of characters already in path. With MAX_PATH at 260, a folder of 250 and
  // a name of 9 make 259 and leave room for the terminator; a name of 10 is refused.
  if (folder == 0 || folder + static_cast<DWORD>(lstrlenW(name)) >= MAX_PATH) return;
  lstrcpynW(path + folder, name, static_cast<int>(MAX_PATH - folder));
  // Resources only: none of the library's code runs.
  g_rmResourceModule =
      LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  // A failed load leaves the count at 0, so the next call tries again.
  if (g_rmResourceModule != nullptr) g_rmResourceUses = 1;
}

void RmReleaseResourceModule() {
  RmLockScope lock(kRmLockModule);
  // A release without a matching load is ignored, which keeps the count from going below zero.
  if (g_rmResourceUses <= 0) return;
  if (--g_rmResourceUses == 0 && g_rmResourceModule != nullptr) {
    FreeLibrary(g_rmResourceModule);
    g_rmResourceModule = nullptr;
  }
}

HMODULE RmGetResourceModule() {
  RmLockScope lock(kRmLockModule);
  // Handing out the handle adds no use, so it stays valid only while some load has not been
  // released.
  return g_rmResourceModule;
}

LPWSTR RmGetProcessFileName() {
  std::u16string name;
  if (!Qvpf::GetProcessExeName(&name) || name.empty()) return nullptr;
  // GPTR fills the block with zeros, so the text is terminated although only its characters are
  // copied.
  auto* block = static_cast<LPWSTR>(GlobalAlloc(GPTR, (name.size() + 1) * sizeof(WCHAR)));
  if (block == nullptr) return nullptr;
  std::memcpy(block, name.data(), name.size() * sizeof(WCHAR));
  return block;
}

int RmEnsureDebugLogFolder(LPWSTR out) {
  if (out == nullptr) return 0;
  WCHAR windows[MAX_PATH] = {};
  if (GetWindowsDirectoryW(windows, MAX_PATH) == 0) return 0;
  std::u16string path(windows);
  // Cutting at the first backslash leaves the drive: "C:\Windows" becomes "C:", and the loop makes
  // "C:\DEBUG_LOG" and then "C:\DEBUG_LOG\WIN2000". It takes two steps because CreateDirectoryW
  // makes only the last folder of a path. A folder that already exists is fine.
  const size_t slash = path.find(u'\\');
  if (slash != std::u16string::npos) path.resize(slash);
  for (const char16_t* part : {u"\\DEBUG_LOG", u"\\WIN2000"}) {
    path += part;
    if (path.size() >= MAX_PATH) return 0;
    if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
      return 0;
  }
  lstrcpynW(out, path.c_str(), MAX_PATH);
  return 1;
}

LPWSTR RmGetDefaultFormFolder(Qvpf::COemPDEVUni* pdev) {
  char folder[MAX_PATH] = {};
  if (!PdevGetFeatureKeywordValue(pdev, "FormFolder", "*DefaultOption:", sizeof folder, folder) ||
      folder[0] == 0)
    return nullptr;
  std::u16string wide = Qvpf::Utf8ToWide(folder);
  // The limit leaves room for a backslash and the terminator: a folder of 258 characters is the
  // longest accepted and then fills the block of 260.
  if (wide.empty() || wide.size() + 1 >= MAX_PATH) return nullptr;
  if (wide.back() != u'\\') wide += u'\\';
  auto* block = static_cast<LPWSTR>(GlobalAlloc(GPTR, MAX_PATH * sizeof(WCHAR)));
  if (block == nullptr) return nullptr;
  std::memcpy(block, wide.data(), wide.size() * sizeof(WCHAR));
  return block;
}

// out must have room for 17 bytes, that is 16 characters and the terminator. It is emptied first,
// so a refused text leaves an empty string there.
int RmScramblePassword(const char* text, char* out) {
  if (out == nullptr) return 0;
  out[0] = 0;
  if (text == nullptr) return 0;
  const size_t len = std::strlen(text);
  // 16 characters of Base64 hold 12 bytes; a longer text is refused, not cut.
  if (len == 0 || len > 12) return 0;
  BYTE xored[12] = {};
  int32_t xoredLen = 0;
  if (Qvpf::XorScramble(reinterpret_cast<const BYTE*>(text), static_cast<int32_t>(len), xored,
                        &xoredLen, sizeof xored) != 0)
    return 0;
  BYTE encoded[17] = {};
  int32_t encodedLen = 0;
  if (Qvpf::Base64Encode(xored, xoredLen, encoded, &encodedLen, sizeof encoded) != 0) return 0;
  std::memcpy(out, encoded, static_cast<size_t>(encodedLen));
  out[encodedLen] = 0;
  return 1;
}

bool RmGetCountryClass(DWORD* out) {
  DWORD code = 0;
  if (out == nullptr || !RmUserCountry(&code)) return false;
  // Codes 55 and 593 lie in the gaps between the ranges and give 1, while their neighbours 54 and
  // 592 give 0.
  const bool zero = code == 1 || code == 2 || (code >= 50 && code <= 54) ||
                    (code >= 56 && code <= 59) || (code >= 500 && code <= 592) ||
                    (code >= 594 && code <= 599);
  *out = zero ? 0 : 1;
  return true;
}

bool RmGetCountryValueA(BYTE* out, bool mapped) {
  DWORD code = 0;
  if (out == nullptr || !RmUserCountry(&code)) return false;
  const RmCountry* c = RmFindCountry(code);
  BYTE a = c != nullptr ? c->a : 0;
  // Mapping folds 2 into 1 and 3 into 0 and leaves the other values alone: code 82 has a = 2 and
  // yields 1, code 55 has a = 3 and yields 0.
  if (mapped && a == 2) a = 1;
  if (mapped && a == 3) a = 0;
  *out = a;
  return true;
}

BYTE RmGetCountryValueB() {
  RmLockScope lock(kRmLockCountry);
  // The first answer found is kept for the life of the process, including the 0 of a code that is
  // not in the table. A locale that cannot be read gives 254, which is not kept, so a later call
  // tries again.
  if (!g_rmCountryBKnown) {
    DWORD code = 0;
    if (!RmUserCountry(&code)) return 254;
    const RmCountry* c = RmFindCountry(code);
    g_rmCountryB = c != nullptr ? c->b : 0;
    g_rmCountryBKnown = true;
  }
  return g_rmCountryB;
}
