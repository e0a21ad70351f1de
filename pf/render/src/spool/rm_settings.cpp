// pf/render/src/spool/rm_settings.cpp - the settings file, INI sections and the
// font-substitution table

#include "qvrender/rm_spool.h"

#include "qvpf/dme.h"
#include "qvrender/rm_memory.h"
#include "qvrender/rm_module.h"
#include "win/error.h"
#include "win/memory.h"
#include "win/profile.h"
#include "win/text.h"

#include <cstring>

// Locates the driver's .cfg file, reads whole INI sections and supplies the font-substitution
// table. The table is a run of zero-terminated alias and font name pairs, closed by an empty text.
// RmGetFontSubstTable prefers the copy stored in the printer's data and otherwise has
// RmBuildFontSubstTable assemble one from the driver's font records; RmScanMultiSzPair searches
// such a list. Sections and tables come back as new blocks that the caller must free.
LPWSTR RmGetSettingsFilePath(const DriverData* data) {
  if (data == nullptr || data->ddd.open == nullptr || data->ddd.fileName[0] == 0) return nullptr;
  WCHAR path[MAX_PATH] = {};
  DWORD folder = RmGetPluginFolder(path, MAX_PATH);
  if (folder == 0) return nullptr;
  size_t name = wcslen(data->ddd.fileName);
  LPCWSTR dot = wcsrchr(data->ddd.fileName, u'.');
  // Counts the name up to and including its dot: "ABC.DLL" gives 4, so 3 characters are copied,
  // the dot lands at folder + 3 and "cfg" at folder + 4. A name without a dot gets one.
  size_t stem = dot != nullptr ? size_t(dot - data->ddd.fileName) + 1 : name + 1;
  if (folder + stem + 3 >= MAX_PATH) return nullptr;
  std::memcpy(path + folder, data->ddd.fileName, (stem - 1) * sizeof(WCHAR));
  path[folder + stem - 1] = u'.';
  lstrcpynW(path + folder + stem, u"cfg", 4);
  return RmDuplicateText(path);
}

LPWSTR RmReadIniSection(LPCWSTR file, LPCWSTR section) {
  if (file == nullptr || section == nullptr) return nullptr;
  // The file's byte count serves as a character count, since a section cannot hold more characters
  // than its file has bytes.
  DWORD size = Qvpf::GetFileSizeByName(file);
  if (size == 0) return nullptr;
  auto* buffer = static_cast<LPWSTR>(RmAlloc((size_t(size) + 1) * sizeof(WCHAR)));
  if (buffer == nullptr) return nullptr;
  if (GetPrivateProfileSectionW(section, buffer, size + 1, file) == 0) {
    RmFree(buffer);
    return nullptr;
  }
  return buffer;
}

LPWSTR RmGetFontSubstTable(HANDLE printer) {
  if (printer == nullptr) return nullptr;
  DWORD type = 0, declared = 0, got = 0;
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"FontSubTableSize"), &type,
                      reinterpret_cast<LPBYTE>(&declared), sizeof declared,
                      &got) == ERROR_SUCCESS &&
      declared != 0) {
    // What the value really holds, never more than the size it declares; two zero
    // characters more end a table that was stored without its terminator.
    DWORD needed = 0;
    DWORD r =
        GetPrinterDataW(printer, const_cast<LPWSTR>(u"FontSubTable"), &type, nullptr, 0, &needed);
    if ((r == ERROR_MORE_DATA || r == ERROR_SUCCESS) && needed != 0 && needed <= declared) {
      // The odd byte keeps both terminators whole when the stored size is odd: 7 + 4 + 1 = 12
      // bytes, the last two characters zero.
      auto* table = static_cast<LPBYTE>(RmAlloc(needed + 2 * sizeof(WCHAR) + 1));
      if (table != nullptr && GetPrinterDataW(printer, const_cast<LPWSTR>(u"FontSubTable"), &type,
                                              table, needed, &got) == ERROR_SUCCESS)
        return reinterpret_cast<LPWSTR>(table);
      RmFree(table);
    }
  }
  // Reached when the stored table is absent, larger than declared or unreadable.
  DriverData* data = DriverDataOpen(printer);
  if (data == nullptr) return nullptr;
  LPWSTR table = RmBuildFontSubstTable(data);
  DriverDataClose(data);
  return table;
}

// Appends \p text with its terminator at \p used bytes.
static void RmAppendText(LPBYTE table, SIZE_T& used, const std::u16string& text) {
  SIZE_T bytes = (text.size() + 1) * sizeof(WCHAR);
  std::memcpy(table + used, text.c_str(), bytes);
  used += bytes;
}

LPWSTR RmBuildFontSubstTable(DriverData* data) {
  if (data == nullptr) return nullptr;
  constexpr SIZE_T kStart = 1279;
  constexpr SIZE_T kGrowth = 1280;
  SIZE_T capacity = kStart;
  auto* table = static_cast<LPBYTE>(RmAlloc(capacity));
  if (table == nullptr) return nullptr;
  SIZE_T used = 0;
  for (DWORD position = 1;; ++position) {
    DevDataRecord* record = nullptr;
    int e = DevDataReadRecord(FALSE, &data->ddd, &data->cdd, 11, position, &record);
    // Running out of records is the normal end; any other error discards the partial table.
    if (e == kDevDataNotFound) break;
    if (e != kDevDataOk) {
      RmFree(table);
      return nullptr;
    }
    const auto* font = static_cast<const DevDataFontRecord*>(record);
    for (const auto& alias : font->aliases) {
      // An empty text would end the table early.
      if (alias.empty() || font->name.empty()) continue;
      SIZE_T pair = (alias.size() + 1 + font->name.size() + 1) * sizeof(WCHAR);
      // Reserves the closing zero too: "Arial" and "Helvetica" need (6 + 10) * 2 = 32 bytes, plus
      // 2.
      SIZE_T wanted = used + pair + sizeof(WCHAR);
      if (wanted > capacity) {
        SIZE_T grown = capacity;
        while (grown < wanted) grown += kGrowth;
        auto* bigger = static_cast<LPBYTE>(GlobalReAlloc(table, grown, GMEM_ZEROINIT));
        // A failed GlobalReAlloc leaves the old block allocated, so it is freed here along with
        // the record.
        if (bigger == nullptr) {
          DevDataFreeRecord(&record, 11);
          RmFree(table);
          return nullptr;
        }
        table = bigger;
        capacity = grown;
      }
      RmAppendText(table, used, alias);
      RmAppendText(table, used, font->name);
    }
    DevDataFreeRecord(&record, 11);
  }
  std::memset(table + used, 0, sizeof(WCHAR));
  return reinterpret_cast<LPWSTR>(table);
}

// Compares keys only, case-sensitively, and the first match wins: in A, B, C, D the key C gives D,
// while B is not found. The result points into the table and lasts only as long as it does.
LPCWSTR RmScanMultiSzPair(LPCWSTR table, LPCWSTR key) {
  if (table == nullptr || key == nullptr) return nullptr;
  for (LPCWSTR p = table; *p != 0;) {
    LPCWSTR value = p + wcslen(p) + 1;
    if (*value == 0) return nullptr;  // a key without its value ends the table
    if (wcscmp(p, key) == 0) return value;
    p = value + wcslen(value) + 1;
  }
  return nullptr;
}
