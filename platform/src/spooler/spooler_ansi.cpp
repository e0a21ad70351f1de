// platform/src/spooler/spooler_ansi.cpp - the ANSI forms of the printer and driver queries
// Each asks the wide form and packs its texts again in the ANSI code page, behind the
// structure in the caller's buffer, with the same two-pass protocol.

#include "win/error.h"
#include "win/spooler.h"
#include "win/text.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Answers the ANSI printer and driver queries from their wide counterparts. WideAnswer fetches the
// wide structure into a local buffer, NarrowTexts converts its strings and adds up the space they
// take, Answer compares that total with the caller's buffer, and Place then copies the texts in
// behind the structure. The order in which texts are added decides their index in Place's result,
// so a query's Add calls and its structure initialiser have to change together.
std::string toAnsi(LPCWSTR text) {
  if (text == nullptr) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string narrow(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.data(), n, nullptr, nullptr);
  narrow.resize(static_cast<size_t>(n - 1));
  return narrow;
}

/// The texts of one structure, laid out behind it; a null text stays null.
class NarrowTexts {
 public:
  explicit NarrowTexts(size_t structBytes) : m_size(structBytes) {}
  size_t Add(LPCWSTR text, bool multi = false) {
    if (text == nullptr) {
      m_texts.push_back({});
      m_null.push_back(true);
      return m_texts.size() - 1;
    }
    std::string bytes;
    if (multi) {
      // A multi-string is a run of terminated texts closed by an empty one. toAnsi stops at the
      // first terminator, so each part is converted alone: "a.dll" and "b.dll" give 6 + 6 bytes,
      // and the closing byte below makes 13.
      for (LPCWSTR p = text; *p != 0; p += std::char_traits<char16_t>::length(p) + 1) {
        bytes += toAnsi(p);
        bytes += '\0';
      }
    } else {
      bytes = toAnsi(text);
    }
    bytes += '\0';
    m_size += bytes.size();
    m_texts.push_back(std::move(bytes));
    m_null.push_back(false);
    return m_texts.size() - 1;
  }
  DWORD Size() const { return static_cast<DWORD>(m_size); }
  /// Copies the texts behind the structure at \p buffer; \returns each text's address.
  std::vector<LPSTR> Place(LPBYTE buffer, size_t structBytes) const {
    std::vector<LPSTR> at;
    size_t offset = structBytes;
    for (size_t i = 0; i < m_texts.size(); ++i) {
      // A null text takes a slot but no bytes, which keeps later indices in step with the Add
      // calls.
      if (m_null[i]) {
        at.push_back(nullptr);
        continue;
      }
      std::memcpy(buffer + offset, m_texts[i].data(), m_texts[i].size());
      at.push_back(reinterpret_cast<LPSTR>(buffer + offset));
      offset += m_texts[i].size();
    }
    return at;
  }

 private:
  size_t m_size;
  std::vector<std::string> m_texts;
  std::vector<bool> m_null;
};

/// The wide answer of \p query in a buffer of its own; empty on failure.
template <class Query>
std::vector<BYTE> WideAnswer(Query query) {
  // The first pass has no buffer, so its result is ignored and only the size counts; a size of
  // zero is taken as failure.
  DWORD needed = 0;
  query(nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  if (!query(buffer.data(), needed, &needed)) return {};
  return buffer;
}

// The size is reported on success too, and the check comes before Place writes anything, so a
// short buffer stays untouched.
BOOL Answer(const NarrowTexts& texts, LPBYTE out, DWORD cbBuf, LPDWORD pcbNeeded) {
  if (pcbNeeded != nullptr) *pcbNeeded = texts.Size();
  if (out == nullptr || cbBuf < texts.Size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOL GetPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf,
                 LPDWORD pcbNeeded) {
  if (Level != 2) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  const std::vector<BYTE> wide = WideAnswer([&](LPBYTE b, DWORD n, LPDWORD needed) {
    return GetPrinterW(hPrinter, 2, b, n, needed);
  });
  if (wide.empty()) return FALSE;
  // w points into wide, so that buffer has to live until the numeric fields are copied below.
  const auto* w = reinterpret_cast<const PRINTER_INFO_2W*>(wide.data());
  NarrowTexts texts(sizeof(PRINTER_INFO_2A));
  for (LPCWSTR t : {w->pServerName, w->pPrinterName, w->pShareName, w->pPortName,
                    w->pDriverName, w->pComment, w->pLocation, w->pSepFile, w->pPrintProcessor,
                    w->pDatatype, w->pParameters})
    texts.Add(t);
  if (!Answer(texts, pPrinter, cbBuf, pcbNeeded)) return FALSE;
  const std::vector<LPSTR> at = texts.Place(pPrinter, sizeof(PRINTER_INFO_2A));
  // The two null members are pDevMode and pSecurityDescriptor, which are not converted; the texts
  // fill the pointers around them, so at[7] is pSepFile.
  PRINTER_INFO_2A a{at[0], at[1], at[2],  at[3],  at[4],  at[5],
                    at[6], nullptr, at[7], at[8], at[9], at[10],
                    nullptr, w->Attributes, w->Priority, w->DefaultPriority, w->StartTime,
                    w->UntilTime, w->Status, w->cJobs, w->AveragePPM};
  std::memcpy(pPrinter, &a, sizeof a);
  return TRUE;
}

BOOL GetPrinterDriverA(HANDLE hPrinter, LPSTR, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                       LPDWORD pcbNeeded) {
  if (Level != 3) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  const std::vector<BYTE> wide = WideAnswer([&](LPBYTE b, DWORD n, LPDWORD needed) {
    return GetPrinterDriverW(hPrinter, nullptr, 3, b, n, needed);
  });
  if (wide.empty()) return FALSE;
  const auto* w = reinterpret_cast<const DRIVER_INFO_3W*>(wide.data());
  NarrowTexts texts(sizeof(DRIVER_INFO_3A));
  for (LPCWSTR t : {w->pName, w->pEnvironment, w->pDriverPath, w->pDataFile, w->pConfigFile,
                    w->pHelpFile})
    texts.Add(t);
  // The dependent files are a multi-string and need Add's other mode; they take index 6, just
  // before the monitor name.
  texts.Add(w->pDependentFiles, true);
  texts.Add(w->pMonitorName);
  texts.Add(w->pDefaultDataType);
  if (!Answer(texts, pDriverInfo, cbBuf, pcbNeeded)) return FALSE;
  const std::vector<LPSTR> at = texts.Place(pDriverInfo, sizeof(DRIVER_INFO_3A));
  DRIVER_INFO_3A a{w->cVersion, at[0], at[1], at[2], at[3], at[4], at[5], at[6], at[7], at[8]};
  std::memcpy(pDriverInfo, &a, sizeof a);
  return TRUE;
}
