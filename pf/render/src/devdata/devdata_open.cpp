// pf/render/src/devdata/devdata_open.cpp - finding, copying and closing the file pair
// The ".ddd" file is the first dependent file of the driver with that extension; its
// ".cdd" partner lies beside it. Each file is mapped read-only, copied and unmapped at
// once, so the views never depend on the files staying as they were.

#include "devdata_reader.h"

#include "qvrender/devdata.h"
#include "qvrender/rm_lock.h"
#include "qvrender/rm_memory.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/mapping.h"
#include "win/spooler.h"
#include "win/text.h"

#include <cstring>
#include <new>

// Opens and closes the device data of a printer's driver as two in-memory views. DriverDataOpen
// finds the first file, copies it, reads its identification header, then does the same for the
// partner; if a step fails, whatever was built is torn down and null returned. Both views point to
// one DevDataShared, and the view without a partner is the one that deletes it. This variable
// holds the format version of the pair opened last, written and read under kRmLockDeviceData.
static DWORD g_devDataVersion = 0;

// The start of the extension of \p path (after the last '.' of its file name), or null.
static LPCWSTR DdExtensionOf(LPCWSTR path) {
  // The folder part is cut off first, so that a dot in a folder name is not taken for an
  // extension. The result points into path, which DriverDataOpen uses to overwrite the extension
  // in place.
  LPCWSTR name = wcsrchr(path, u'\\');
  name = name != nullptr ? name + 1 : path;
  LPCWSTR dot = wcsrchr(name, u'.');
  return dot != nullptr ? dot + 1 : nullptr;
}

static bool DdHasExtension(LPCWSTR path, LPCWSTR extension) {
  LPCWSTR ext = DdExtensionOf(path);
  return ext != nullptr && lstrcmpiW(ext, extension) == 0;
}

// Copies the whole file at \p path into a new block of \p view.
static bool DdCopyFile(LPCWSTR path, DevDataView& view) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = false;
  DWORD size = GetFileSize(file, nullptr);
  // An empty file is refused here, since Windows cannot map one.
  if (size != INVALID_FILE_SIZE && size != 0) {
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping != nullptr) {
      const void* bytes = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
      if (bytes != nullptr) {
        view.data = static_cast<BYTE*>(RmAlloc(size));
        if (view.data != nullptr) {
          std::memcpy(view.data, bytes, size);
          view.size = size;
          ok = true;
        }
        UnmapViewOfFile(bytes);
      }
      CloseHandle(mapping);
    }
  }
  CloseHandle(file);
  return ok;
}

static void DdCopyText(char* out, const BYTE* from) {
  std::memcpy(out, from, kDevDataTextLength);
  out[kDevDataTextLength] = 0;
}

// Title, version text, format version (big-endian) and model name.
static bool DdReadIdentification(DevDataView& view) {
  // The reads below use fixed offsets without further bounds tests, so those fields have to lie
  // before kDevDataBodyOffset.
  if (view.size < kDevDataBodyOffset) return false;
  const BYTE* d = view.data;
  DdCopyText(view.title, d + kDevDataTitleOffset);
  if (!DevDataParseVersionText(reinterpret_cast<const char*>(d + kDevDataVersionTextOffset),
                               kDevDataVersionTextLength, &view.versionMajor, &view.versionMinor,
                               &view.versionBuild))
    return false;
  const BYTE* f = d + kDevDataFormatVersionOffset;
  // The high byte comes first, unlike in Cursor::u32: 01 02 00 03 gives 0x01020003.
  view.formatVersion = (DWORD(f[0]) << 24) | (DWORD(f[1]) << 16) | (DWORD(f[2]) << 8) | f[3];
  DdCopyText(view.modelName, d + kDevDataModelOffset);
  view.position = kDevDataBodyOffset;
  return true;
}

static void DdCloseView(DevDataView& view) {
  RmFree(view.data);
  view.data = nullptr;
  view.size = 0;
  view.open = nullptr;
  // A view with a partner just drops its pointer to the shared state, so the pair's state is
  // deleted once.
  if (view.partner == nullptr && view.shared != nullptr) {
    devdata::ReleaseShared(view.shared);
    delete view.shared;
  }
  view.shared = nullptr;
}

static void DdSetFileName(DevDataView& view, LPCWSTR path) {
  LPCWSTR name = wcsrchr(path, u'\\');
  lstrcpynW(view.fileName, name != nullptr ? name + 1 : path, MAX_PATH);
}

// The first dependent file of the printer's driver with the extension "ddd", copied into
// \p out (MAX_PATH characters).
static bool DdFindDependentFile(HANDLE printer, LPWSTR out) {
  DWORD needed = 0;
  // The first call has no buffer and serves to learn the size; needed staying 0 means the query
  // itself failed.
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  if (needed == 0) return false;
  auto* info = static_cast<DRIVER_INFO_3W*>(RmAlloc(needed));
  if (info == nullptr) return false;
  bool found = false;
  if (GetPrinterDriverW(printer, nullptr, 3, reinterpret_cast<LPBYTE>(info), needed, &needed) &&
      info->pDependentFiles != nullptr) {
    for (LPCWSTR f = info->pDependentFiles; *f != 0 && !found; f += wcslen(f) + 1) {
      // An overlong path is passed over rather than cut short, so out receives a complete path.
      if (!DdHasExtension(f, u"ddd") || wcslen(f) >= MAX_PATH) continue;
      lstrcpynW(out, f, MAX_PATH);
      found = true;
    }
  }
  RmFree(info);
  return found;
}

// Skips to the first colon, then reads three decimal numbers, each pair parted by one character of
// any kind. "V:3.10.1200" gives 3, 10 and 1200; "V:256.0.0" fails on the limit of 255, and "V:
// 3.1.0" on the blank. The outputs are written on success alone and may be null.
bool DevDataParseVersionText(const char* text, size_t length, WORD* major, WORD* minor,
                             WORD* build) {
  if (text == nullptr) return false;
  size_t i = 0;
  while (i < length && text[i] != 0 && text[i] != ':') ++i;
  if (i >= length || text[i] != ':') return false;
  ++i;
  DWORD parts[3] = {};
  const DWORD limits[3] = {255, 255, 65535};
  for (int p = 0; p < 3; ++p) {
    if (p > 0) {
      if (i >= length || text[i] == 0) return false;
      ++i;  // the separator
    }
    size_t start = i;
    while (i < length && text[i] >= '0' && text[i] <= '9') {
      parts[p] = parts[p] * 10 + DWORD(text[i] - '0');
      // Testing after each digit stops a long number before it can overflow.
      if (parts[p] > limits[p]) return false;
      ++i;
    }
    if (i == start) return false;
  }
  if (major != nullptr) *major = static_cast<WORD>(parts[0]);
  if (minor != nullptr) *minor = static_cast<WORD>(parts[1]);
  if (build != nullptr) *build = static_cast<WORD>(parts[2]);
  return true;
}

DriverData* DriverDataOpen(HANDLE printer) {
  WCHAR path[MAX_PATH] = {};
  if (printer == nullptr || !DdFindDependentFile(printer, path)) return nullptr;
  auto* data = new (std::nothrow) DriverData;
  if (data == nullptr) return nullptr;
  auto* shared = new (std::nothrow) DevDataShared;
  if (shared == nullptr) {
    delete data;
    return nullptr;
  }
  data->ddd.shared = shared;
  data->cdd.shared = shared;
  data->cdd.partner = &data->ddd;
  bool ok = false;
  {
    RmLockScope lock(kRmLockDeviceData);
    if (DdCopyFile(path, data->ddd) && DdReadIdentification(data->ddd)) {
      data->ddd.open = data->ddd.data;
      DdSetFileName(data->ddd, path);
      LPWSTR ext = const_cast<LPWSTR>(DdExtensionOf(path));
      // The extension is known to be three characters, so "cdd" fits over it; the count of 4
      // includes the terminator.
      lstrcpynW(ext, u"cdd", 4);
      if (DdCopyFile(path, data->cdd) && DdReadIdentification(data->cdd)) {
        data->cdd.open = data->cdd.data;
        DdSetFileName(data->cdd, path);
        // Reached after both files have been read, so a failed open leaves the previous version
        // standing.
        g_devDataVersion = data->ddd.formatVersion;
        ok = true;
      }
    }
  }
  if (!ok) {
    DdCloseView(data->cdd);
    DdCloseView(data->ddd);
    delete data;
    return nullptr;
  }
  return data;
}

bool DriverDataClose(DriverData* data) {
  if (data == nullptr) return false;
  // Noted before DdCloseView clears the pointers.
  bool bothOpen = data->ddd.open != nullptr && data->cdd.open != nullptr;
  DdCloseView(data->cdd);
  DdCloseView(data->ddd);
  delete data;
  return bothOpen;
}

DWORD DevDataGetProcessVersion() {
  RmLockScope lock(kRmLockDeviceData);
  return g_devDataVersion;
}
