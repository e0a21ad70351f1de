// pf/framework/src/driver/driverinfo.cpp - driver, printer and job information

#include "qvpf/driverinfo.h"

#include <cstring>

namespace Qvpf {
namespace {

// Asks \p query for the size, then fills a buffer of that size. A needed size of 0 or a
// failing second call gives null.
template <typename Query>
std::unique_ptr<BYTE[]> QueryTwice(Query query) {
  DWORD needed = 0;
  // The result is ignored because a sizing call without a buffer is expected to fail; only the
  // size it reports matters.
  query(nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  auto buffer = std::make_unique<BYTE[]>(needed);
  DWORD again = 0;
  if (!query(buffer.get(), needed, &again)) return nullptr;
  return buffer;
}

// Folds A to Z alone, independent of locale: 'P' (80) becomes 'p' (112), and other characters stay
// as they are.
char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

}  // namespace

CDriverInfo::CDriverInfo(HANDLE printer, DWORD level) {
  m_buffer = QueryTwice([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return GetPrinterDriverW(printer, nullptr, level, buffer, size, needed);
  });
}

// Copies the name, because the pointer leads into the buffer that goes away with info.
std::u16string GetDriverName(HANDLE printer) {
  CDriverInfo1 info(printer);
  const DRIVER_INFO_1W* di = info.GetInfo();
  return di != nullptr && di->pName != nullptr ? std::u16string(di->pName) : std::u16string();
}

// The extension includes its dot: "a.b.PPD" matches ".ppd", but "ppd" fails the length test with 4
// against 3.
bool HasExtension(const std::u16string& path, const std::u16string& extension) {
  size_t dot = path.rfind(u'.');
  if (dot == std::u16string::npos || path.size() - dot != extension.size()) return false;
  for (size_t i = 0; i < extension.size(); ++i)
    if (FoldAscii(path[dot + i]) != FoldAscii(extension[i])) return false;
  return true;
}

std::u16string FindDependentFile(HANDLE printer, const std::u16string& extension) {
  CDriverInfo3 info(printer);
  const DRIVER_INFO_3W* di = info.GetInfo();
  if (di == nullptr || di->pDependentFiles == nullptr) return {};
  // The names lie one after another, each ending in a null, and an empty name closes the list; the
  // extra 1 steps over the terminator.
  for (const WCHAR* p = di->pDependentFiles; *p != u'\0';) {
    std::u16string file(p);
    if (HasExtension(file, extension)) return file;
    p += file.size() + 1;
  }
  return {};
}

bool CPrinterInfoBuf::Refresh() {
  // The old data is released first, so pointers into it end here and a failed query leaves no
  // stale information.
  m_buffer.reset();
  m_buffer = QueryTwice([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return GetPrinterW(m_printer, m_level, buffer, size, needed);
  });
  return m_buffer != nullptr;
}

bool CJobInfoBuf::Refresh() {
  m_buffer.reset();
  m_buffer = QueryTwice([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return GetJobW(m_printer, m_jobId, m_level, buffer, size, needed);
  });
  return m_buffer != nullptr;
}

}  // namespace Qvpf
