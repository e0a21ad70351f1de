// platform/src/gdi/font_families.cpp - the screen DC and the installed font families

#include "win/gdi.h"

#include "gdi/gdi_objects.h"

#include "host/printhost.h"
#include "win/error.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Keeps the list of font families the host installs, hands out the shared screen DC, and lists
// fonts to a caller's callback. The host replaces the list through setFontFamilies, and
// enumeration copies it under the table's own mutex before any callback runs. Families from that
// list are reported first, then the device fonts of the DC's printer when the DC is not the
// screen's. DCs other than the screen's are looked up in the GDI object table under gdiLock.
const HDC kScreenDC = reinterpret_cast<HDC>(static_cast<ULONG_PTR>(0x5C0001));
const HWND kDesktopWindow = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x5C0010));

struct FamilyTable {
  std::mutex lock;
  std::vector<host::FontFamily> families;
};

// Built on first use, so code that runs during static initialisation still finds a constructed
// table.
FamilyTable& familyTable() {
  static FamilyTable t;
  return t;
}

// The constant exists for its initialiser, which registers the reset. After a reset no family is
// listed until the host sets them again.
const bool kFamiliesResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(familyTable().lock);
  familyTable().families.clear();
});

// Folds ASCII letters alone: "ARIAL" equals "arial", but an accented capital differs from its
// small letter. The length test comes first so that b[i] stays in range.
bool familyNameEquals(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

namespace host {

void setFontFamilies(std::vector<FontFamily> families) {
  std::lock_guard<std::mutex> g(familyTable().lock);
  familyTable().families = std::move(families);
}

// The pointer leads into the table's vector, so it holds only until the next setFontFamilies or
// reset.
const FontFamily* fontFamily(std::u16string_view name) {
  std::lock_guard<std::mutex> g(familyTable().lock);
  for (const auto& f : familyTable().families)
    if (familyNameEquals(f.name, name)) return &f;
  return nullptr;
}

// Builds a list without installing it; it takes effect once passed to setFontFamilies.
std::vector<FontFamily> systemFontFamilies() {
  const std::filesystem::path dir = "/usr/share/fonts/truetype/dejavu";
  const std::pair<const char16_t*, const char*> known[] = {
      {u"DejaVu Sans", "DejaVuSans.ttf"},
      {u"DejaVu Serif", "DejaVuSerif.ttf"},
      {u"DejaVu Sans Mono", "DejaVuSansMono.ttf"}};
  std::vector<FontFamily> out;
  std::error_code ec;
  for (const auto& [name, file] : known) {
    // With an error_code a missing directory reads as "no such file" instead of throwing, and that
    // family is left out.
    if (!std::filesystem::is_regular_file(dir / file, ec)) continue;
    FontFamily f;
    f.name = name;
    f.file = dir / file;
    if (std::u16string_view(name).ends_with(u"Mono")) f.pitchAndFamily = 0x31;  // fixed, modern
    out.push_back(std::move(f));
  }
  return out;
}

}  // namespace host

std::vector<host::FontFamily> qv::gdi::installedFamilies() {
  std::lock_guard<std::mutex> g(familyTable().lock);
  return familyTable().families;
}

HWND GetDesktopWindow() { return kDesktopWindow; }

HDC GetDC(HWND hWnd) {
  if (hWnd == nullptr || hWnd == kDesktopWindow) return kScreenDC;
  return qv::gdi::windowDc(hWnd);
}

int ReleaseDC(HWND hWnd, HDC hDC) {
  // The screen DC is one shared handle, so releasing it succeeds and frees nothing.
  if (hDC == kScreenDC) return 1;
  std::lock_guard<std::recursive_mutex> g(qv::gdi::gdiLock());
  auto* dc = qv::gdi::find<qv::gdi::DcObj>(hDC, qv::gdi::ObjKind::DC);
  // A null hWnd matches whichever window owns the DC. A DC without a window is refused, as
  // DeleteDC is the call for those.
  if (dc == nullptr || dc->window == nullptr || (hWnd != nullptr && dc->window != hWnd)) return 0;
  return DeleteDC(hDC) ? 1 : 0;
}

int EnumFontFamiliesW(HDC hdc, LPCWSTR lpszFamily, FONTENUMPROCW lpProc, LPARAM lParam) {
  std::vector<host::DeviceFont> deviceFonts;
  if (hdc != kScreenDC) {
    std::lock_guard<std::recursive_mutex> g(qv::gdi::gdiLock());
    qv::gdi::DcObj* dc = qv::gdi::findDc(hdc);
    if (dc == nullptr) return 0;
    deviceFonts = qv::gdi::printerDeviceFonts(*dc);
  }
  if (lpProc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::vector<host::FontFamily> families;
  {
    std::lock_guard<std::mutex> g(familyTable().lock);
    // The callback works on a copy with the mutex released. This mutex is not recursive, so a
    // callback that reached setFontFamilies would otherwise deadlock.
    families = familyTable().families;
  }
  // Returned as it is when no font matches.
  int last = 1;
  for (const auto& f : families) {
    if (lpszFamily != nullptr && !familyNameEquals(f.name, lpszFamily)) continue;
    ENUMLOGFONTW elf{};
    elf.elfLogFont.lfHeight = 16;
    elf.elfLogFont.lfWeight = FW_NORMAL;
    elf.elfLogFont.lfCharSet = f.charSet;
    elf.elfLogFont.lfOutPrecision = OUT_TT_PRECIS;
    elf.elfLogFont.lfPitchAndFamily = f.pitchAndFamily;
    // The name is cut to leave one element of the zeroed structure as terminator.
    size_t n = std::min<size_t>(f.name.size(), LF_FACESIZE - 1);
    std::copy_n(f.name.begin(), n, elf.elfLogFont.lfFaceName);
    std::copy_n(f.name.begin(), std::min<size_t>(f.name.size(), LF_FULLFACESIZE - 1),
                elf.elfFullName);
    std::copy_n(u"Regular", 7, elf.elfStyle);
    NEWTEXTMETRICW tm{};
    tm.tmHeight = 16;
    tm.tmWeight = FW_NORMAL;
    tm.tmPitchAndFamily = static_cast<BYTE>((f.pitchAndFamily & 0xF0) | 0x06);  // TrueType, vector
    tm.tmCharSet = f.charSet;
    tm.ntmSizeEM = 2048;
    // Both casts rest on layout: LOGFONTW is the first member of ENUMLOGFONTW, and NEWTEXTMETRICW
    // starts with the fields of TEXTMETRICW.
    last = lpProc(&elf.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&tm), TRUETYPE_FONTTYPE,
                  lParam);
    // Zero from the callback ends the whole enumeration, device fonts included.
    if (last == 0) return last;
  }
  for (const auto& f : deviceFonts) {
    if (lpszFamily != nullptr && !familyNameEquals(f.name, lpszFamily)) continue;
    ENUMLOGFONTW elf{};
    elf.elfLogFont.lfWeight = FW_NORMAL;
    elf.elfLogFont.lfCharSet = f.charSet;
    elf.elfLogFont.lfOutPrecision = OUT_DEVICE_PRECIS;
    elf.elfLogFont.lfPitchAndFamily = f.pitchAndFamily;
    std::copy_n(f.name.begin(), std::min<size_t>(f.name.size(), LF_FACESIZE - 1),
                elf.elfLogFont.lfFaceName);
    const std::u16string& full = f.fullName.empty() ? f.name : f.fullName;
    std::copy_n(full.begin(), std::min<size_t>(full.size(), LF_FULLFACESIZE - 1), elf.elfFullName);
    std::copy_n(u"Regular", 7, elf.elfStyle);
    NEWTEXTMETRICW tm{};
    tm.tmWeight = FW_NORMAL;
    tm.tmPitchAndFamily = static_cast<BYTE>((f.pitchAndFamily & 0xF0) | 0x08);  // TMPF_DEVICE
    tm.tmCharSet = f.charSet;
    tm.ntmFlags = f.metricFlags;
    DWORD type = DEVICE_FONTTYPE | (f.trueType ? TRUETYPE_FONTTYPE : 0);
    last = lpProc(&elf.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&tm), type, lParam);
    if (last == 0) return last;
  }
  return last;
}
