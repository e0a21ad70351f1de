// pf/ui/src/controls/systemuiinfo.cpp - the sheet's UI information
#include "qvui/controls/systemuiinfo.h"

#include "qvpf/driverinfo.h"
#include "qvpf/environment.h"
#include "win/devmode.h"
#include "win/spooler.h"

#include <vector>

namespace Qvpf {
namespace {

// Gathers what a property sheet's controls ask about their printer: its handle and name, whether
// settings may be changed, the help file and how the sheet was opened. The constructor reads the
// spooler's parameters once, and GetSheetOrigin classifies on demand and keeps the answer.
// CPrintingUIInfo serves the case without a sheet and gets the name from the printer handle.
constexpr DWORD kUserDefaultFlag = 0x40;  // DM_USER_DEFAULT: the printer's preferences
constexpr int32_t kUnclassified = 10;

}  // namespace

CSystemUIInfo::CSystemUIInfo(HANDLE sheet, const OEMUIPSPARAM* params, void* callback, int32_t kind)
    : m_kind(kind), m_sheet(sheet), m_params(params), m_callback(callback) {
  if (params == nullptr) return;
  m_hasParams = 1;
  m_printer = params->hPrinter;
  if (params->pPrinterName != nullptr) m_printerName = params->pPrinterName;
  // Document and printer sheets report the missing permission through different flag bits, so the
  // mask depends on the kind.
  const DWORD denied = kind == kSheetKindDocument ? DM_NOPERMISSION : DPS_NOPERMISSION;
  m_mayChange = (params->dwFlags & denied) == 0 ? 1 : 0;
}

bool CSystemUIInfo::GetHelpFile(std::u16string& path) {
  path = FindDependentFile(m_printer, u".chm");
  return !path.empty();
}

int CSystemUIInfo::GetSheetOrigin(HWND owner, int* extra) {
  // kUnclassified marks an origin not worked out yet; once another value is stored, later calls
  // return it and ignore their owner window.
  if (m_origin == kUnclassified) {
    int request = 0;
    if (m_hasParams == 0)
      request = 3;
    else if (m_kind == kSheetKindDocument)
      request = (m_params->dwFlags & kUserDefaultFlag) != 0 ? 1 : 2;
    int detail = 0;
    m_origin = ClassifyPropSheetOrigin(owner, GetDriverName(m_printer), request, &detail);
    m_originExtra = detail;
  }
  if (extra != nullptr) *extra = m_originExtra;
  return m_origin;
}

CPrintingUIInfo::CPrintingUIInfo(HANDLE printer)
    : CSystemUIInfo(nullptr, nullptr, nullptr, kSheetKindDocument) {
  m_printer = printer;
  // The base constructor returned early on the null parameters, so handle and permission are set
  // here.
  m_mayChange = 1;
  DWORD needed = 0;
  // This call only asks for the size: with no buffer it fails and reports the bytes needed, which
  // include the strings behind the structure.
  GetPrinterW(printer, 4, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_4W)) return;
  std::vector<BYTE> buffer(needed);
  if (GetPrinterW(printer, 4, buffer.data(), needed, &needed) == FALSE) return;
  const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  if (info->pPrinterName != nullptr) m_printerName = info->pPrinterName;
}

}  // namespace Qvpf
