// pf/render/src/spool/rm_driver.cpp - printer and driver information, the driver folder
// and the driver's registry path

#include "qvrender/rm_spool.h"

#include "qvpf/vnf_cache.h"
#include "qvrender/rm_memory.h"
#include "win/text.h"

#include <cstring>
#include <exception>
#include <string>

// Fetches printer and driver data from the print spooler and derives the driver's folder, file
// paths and registry path. The data queries ask for the size first and then fill a block of that
// size. RmGetDriverFilePath builds on RmGetDriverDirectory, which reads the driver path from
// RmGetPrinterDriverInfo. Results come from RmAlloc, so the caller releases them with RmFree, and
// a failure gives null.
PRINTER_INFO_5W* RmGetPrinterInfo5(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 5, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  auto* info = static_cast<PRINTER_INFO_5W*>(RmAlloc(needed));
  if (info == nullptr) return nullptr;
  if (!GetPrinterW(printer, 5, reinterpret_cast<LPBYTE>(info), needed, &needed)) {
    RmFree(info);
    return nullptr;
  }
  return info;
}

void* RmGetPrinterDriverInfo(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  // Expected to fail for lack of a buffer; it is made for the size alone.
  GetPrinterDriverW(printer, nullptr, level, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  void* info = RmAlloc(needed);
  if (info == nullptr) return nullptr;
  if (!GetPrinterDriverW(printer, nullptr, level, static_cast<LPBYTE>(info), needed, &needed)) {
    RmFree(info);
    return nullptr;
  }
  return info;
}

LPWSTR RmGetDriverDirectory(HANDLE printer) {
  auto* info = static_cast<DRIVER_INFO_2W*>(RmGetPrinterDriverInfo(printer, 2));
  if (info == nullptr) return nullptr;
  LPWSTR result = nullptr;
  LPCWSTR path = info->pDriverPath;
  size_t n = path != nullptr ? wcslen(path) : 0;
  size_t dll = n;
  for (size_t i = 0; i + 4 <= n; ++i) {
    if (_wcsnicmp(path + i, u".DLL", 4) == 0) {
      dll = i;
      break;
    }
  }
  // For "C:\drv\x.dll" the extension is at 8 and slash stops at 7, which keeps "C:\drv\".
  if (dll < n) {
    size_t slash = dll;
    while (slash > 0 && path[slash - 1] != u'\\') --slash;
    if (slash > 0) {
      // The zero-filled block already supplies the terminator.
      result = static_cast<LPWSTR>(RmAlloc((slash + 1) * sizeof(WCHAR)));
      if (result != nullptr) std::memcpy(result, path, slash * sizeof(WCHAR));
    }
  }
  // Freed after the copy, because path points into this block.
  RmFree(info);
  return result;
}

LPWSTR RmGetDriverFilePath(HANDLE printer, LPCWSTR fileName) {
  if (fileName == nullptr || *fileName == 0) return nullptr;
  LPWSTR folder = RmGetDriverDirectory(printer);
  if (folder == nullptr) return nullptr;
  size_t a = wcslen(folder), b = wcslen(fileName);
  auto* path = static_cast<LPWSTR>(RmAlloc((a + b + 1) * sizeof(WCHAR)));
  if (path != nullptr) {
    std::memcpy(path, folder, a * sizeof(WCHAR));
    std::memcpy(path + a, fileName, b * sizeof(WCHAR));
  }
  RmFree(folder);
  return path;
}

LPWSTR RmGetDriverRegistryKeyPath(HANDLE printer) {
  constexpr size_t kMaxChars = 511;
  std::u16string key;
  try {
    key = Qvpf::GetDriverRegKeyPath(printer);
  } catch (const std::exception&) {
    return nullptr;
  }
  if (key.empty()) return nullptr;
  key += u'\\';
  // The limit includes the added backslash; 511 characters and a terminator just fit the key
  // buffer of RmSetTempFileRegistryKey.
  if (key.size() > kMaxChars) return nullptr;
  return RmDuplicateText(key.c_str());
}
