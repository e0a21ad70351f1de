// platform/outside/oem/tvoem.cpp - stand-in of the scanner's OEM library
// Product identity and branding texts from the host script (host/twain.h).

#include "win/file.h"
#include "win/gdi.h"
#include "win/resource.h"
#include "win/user.h"
#include "win/module.h"
#include "win/text.h"
#include "win/types.h"

#include "host/twain.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Serves the scripted identity to callers through exported getters, with copyWide and copyAnsi
// cutting each text to the caller's buffer and terminating it. The script is read anew on each
// call, so a change shows at once. Open, SetCIWindow and VersionDialog also write to the script,
// leaving a trace of what the caller did. The banner needs the module handle that DllMain stores
// at process attach, since its bitmap is looked up beside this library.
void copyWide(const std::u16string& text, LPWSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return;
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
}

// The size counts the terminator: "Scanner" into 4 bytes gives "Sca" and a zero. A null buffer or
// a size below 1 writes nothing.
void copyAnsi(const std::string& text, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return;
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

const host::TwainOemScript& oem() { return host::twainOutside().oem; }

HINSTANCE g_self = nullptr;

// Bitmap 4100 of the resource library in this library's folder; null when missing.
HBITMAP bannerBitmap() {
  WCHAR path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(g_self, path, MAX_PATH);
  std::u16string folder(path, n);
  // Keeps the trailing backslash, so the file name can be appended directly. Without a backslash,
  // npos + 1 wraps to 0 and the folder becomes empty.
  folder.resize(folder.rfind(u'\\') + 1);
  HMODULE resources =
      LoadLibraryExW((folder + u"tvres.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (resources == nullptr) return nullptr;
  // Loaded without LR_SHARED, the bitmap belongs to the caller and outlives the FreeLibrary below.
  auto bitmap =
      static_cast<HBITMAP>(LoadImageW(resources, MAKEINTRESOURCEW(4100), IMAGE_BITMAP, 0, 0, 0));
  FreeLibrary(resources);
  return bitmap;
}

}  // namespace

extern "C" {

QV_DLLEXPORT BOOL DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_self = self;
  return TRUE;
}

QV_DLLEXPORT void Open(HMODULE) { ++host::twainOutside().oem.openCalls; }

QV_DLLEXPORT void GetStiDeviceNameW(LPWSTR b, int n) { copyWide(oem().stiDevice, b, n); }
QV_DLLEXPORT void GetRegistoryNameW(LPWSTR b, int n) { copyWide(oem().registryKey, b, n); }
QV_DLLEXPORT void GetRegistoryGuideNameW(LPWSTR b, int n) { copyWide(oem().guideKey, b, n); }
QV_DLLEXPORT void GetDialogTitle(LPWSTR b, int n) { copyWide(oem().dialogTitle, b, n); }
QV_DLLEXPORT void GetTwaintNameW(LPWSTR b, int n) {
  copyWide(host::fromUtf8(oem().twainName), b, n);
}

// The settings folder is made when missing.
QV_DLLEXPORT void GetAppPath(LPWSTR b, int n) {
  // The result is ignored, so the path is handed out whether the folder was made, existed already
  // or could not be made.
  SHCreateDirectoryExW(nullptr, oem().appPath.c_str(), nullptr);
  copyWide(oem().appPath, b, n);
}

QV_DLLEXPORT void GetTwaintNameA(LPSTR b, int n) { copyAnsi(oem().twainName, b, n); }
QV_DLLEXPORT void GetManufacturerA(LPSTR b, int n) { copyAnsi(oem().manufacturer, b, n); }
QV_DLLEXPORT void GetProductFamilyA(LPSTR b, int n) { copyAnsi(oem().productFamily, b, n); }
QV_DLLEXPORT void GetDeviceColorProfileA(LPSTR b, int n) { copyAnsi(oem().colorProfile, b, n); }

QV_DLLEXPORT int GetOEMInfo(BYTE* buffer, int size) {
  const auto& key = oem().key;
  // The key is binary: no terminator is added and the return value is the only length. A 20-byte
  // key into 16 bytes gives 16; a negative size gives 0.
  int n = std::min(static_cast<int>(key.size()), size);
  if (buffer == nullptr || n <= 0) return 0;
  std::memcpy(buffer, key.data(), static_cast<size_t>(n));
  return n;
}

QV_DLLEXPORT int GetFavoritesLength() { return oem().favoritesLength; }
// The banner: the scripted height, the bitmap shown in the control.
QV_DLLEXPORT int SetCIWindow(HWND control) {
  auto& script = host::twainOutside().oem;
  script.bannerWindows.push_back(control);
  if (script.bannerHeight <= 0 || control == nullptr) return script.bannerHeight;
  if (HBITMAP bitmap = bannerBitmap()) {
    const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
    // A static control shows a bitmap only with the SS_BITMAP type; the other style bits are kept.
    SetWindowLongPtrW(control, GWL_STYLE, (style & ~LONG_PTR{SS_TYPEMASK}) | SS_BITMAP);
    // STM_SETIMAGE hands back the previous image, which is deleted here so that repeated calls do
    // not pile up bitmaps.
    if (auto old = reinterpret_cast<HGDIOBJ>(
            SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap))))
      DeleteObject(old);
  }
  return script.bannerHeight;
}

QV_DLLEXPORT void VersionDialog(HWND owner, WORD a, WORD b, WORD c, WORD d, BOOL rtl, int last) {
  host::twainOutside().oem.versionDialogs.push_back({owner, {a, b, c, d}, rtl, last});
}
QV_DLLEXPORT int GetPreviewButtonState() { return 1; }

}  // extern "C"
