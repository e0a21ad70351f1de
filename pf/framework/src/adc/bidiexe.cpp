// pf/framework/src/adc/bidiexe.cpp - the bidirectional status program and the local web
// monitor
// Both are outside programs started with fixed command lines; the status program reads
// the user's "Printer Bidi" values of the printer, the web monitor is found in the
// machine's registry where the device's utility registered it.

#include "qvpf/bidiexe.h"

#include "adc_printer.h"
#include "qvpf/adcinfo.h"
#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/userreg.h"
#include "qvpf/vnf_desc.h"
#include "win/error.h"
#include "win/handle.h"
#include "win/registry.h"
#include "win/shell.h"
#include "win/user.h"

#include <algorithm>

namespace Qvpf {
namespace {

// Starts two helper programs for a printer and keeps the per-user registry values that go with the
// status program. CBidiExe works in two steps: Init finds the printer's name and the program's
// path, and Run builds the command line from them. The free functions write the status values and
// count references under a BidiRegKey, without needing a CBidiExe object. StartLocalWebMonitor
// takes its registry names from keywords, checks that the driver is registered and launches the
// program named there.
constexpr DWORD kPollingInterval = 10;
constexpr char16_t kHelpTopic[] = u",11250";

// Any result other than S_OK counts as unreadable and leaves *text as it was. An option that reads
// as empty is still a success.
bool SettingText(IDataMgr* dm, const char* feature, std::u16string* text) {
  std::string option;
  if (dm->GetOptionString(feature, option) != S_OK) return false;
  *text = Utf8ToWide(option);
  return true;
}

// The counterpart of SettingText for keywords such as "*BidiDAT:", with the same rule for
// failures.
bool KeywordText(IDataMgr* dm, const char* keyword, std::u16string* text) {
  std::string value;
  if (dm->GetKeywordString(keyword, value) != S_OK) return false;
  *text = Utf8ToWide(value);
  return true;
}

// Only the letters A to Z of the text are lowered, so the tail must be given in lower case:
// "QV.CHM" ends with ".chm", but no text would match ".CHM".
bool EndsWithNoCase(const std::u16string& text, std::u16string_view tail) {
  if (text.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    // Counts from the start of the tail: for 8 characters and a tail of 4, i = 0 reads index 4.
    char16_t c = text[text.size() - tail.size() + i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != tail[i]) return false;
  }
  return true;
}

/// The file name of the driver's first ".chm" dependent file + ",11250".
bool HelpFileId(HANDLE printer, std::u16string* text) {
  // The strings of the DRIVER_INFO_3W lie in this same buffer, so it has to stay alive until the
  // loop is done.
  const std::vector<BYTE> info = SpoolerAnswer([printer](LPBYTE b, DWORD n, LPDWORD needed) {
    return GetPrinterDriverW(printer, nullptr, 3, b, n, needed);
  });
  if (info.empty()) return false;
  const auto* driver = reinterpret_cast<const DRIVER_INFO_3W*>(info.data());
  // The dependent files are one block of zero-terminated names closed by an empty name, so each
  // step skips a name and its terminator. The pointer is null when the driver has no such files.
  for (LPCWSTR file = driver->pDependentFiles; file != nullptr && *file != 0;
       file += std::char_traits<char16_t>::length(file) + 1) {
    const std::u16string path(file);
    if (!EndsWithNoCase(path, u".chm")) continue;
    const size_t slash = path.rfind(u'\\');
    // The first .chm entry decides: without a folder part the search fails, and later entries are
    // not tried. A path ending in "\qv.chm" gives "qv.chm,11250".
    if (slash == std::u16string::npos) return false;
    *text = path.substr(slash + 1) + kHelpTopic;
    return true;
  }
  return false;
}

/// Whether \p text can stand in a command line: no double quote, no control character.
bool PlainCommandText(const std::u16string& text) {
  // A space (0x20) passes while a tab (0x09) does not. Empty text passes as well, so a caller that
  // needs some text must check for that itself.
  for (char16_t c : text)
    if (c == u'"' || c < 0x20 || c == 0x7F) return false;
  return true;
}

/// A REG_SZ value of HKEY_LOCAL_MACHINE\\\p key. \returns false when it cannot be read.
bool ReadMachineString(const std::u16string& key, const std::u16string& name,
                       std::u16string* text) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
    return false;
  DWORD type = 0, size = 0;
  // The first query fetches only type and size. A value that is not REG_SZ, or too short for one
  // character, is refused before any buffer is made.
  bool ok = RegQueryValueExW(opened, name.c_str(), nullptr, &type, nullptr, &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ && size >= sizeof(WCHAR);
  std::u16string value;
  if (ok) {
    value.resize(size / sizeof(WCHAR));
    ok = RegQueryValueExW(opened, name.c_str(), nullptr, &type,
                          reinterpret_cast<LPBYTE>(value.data()), &size) == ERROR_SUCCESS;
  }
  // Closed before the result is looked at, so success and failure both release the key.
  RegCloseKey(opened);
  if (!ok) return false;
  // The stored text may or may not carry its terminator.
  value.resize(std::min<size_t>(value.find(u'\0'), size / sizeof(WCHAR)));
  *text = value;
  // An empty value counts as unreadable, although *text has been overwritten by then.
  return !value.empty();
}

// A key that exists but may not be opened for reading also counts as missing.
bool MachineKeyExists(const std::u16string& key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
    return false;
  RegCloseKey(opened);
  return true;
}

}  // namespace

// The path is cleared first and set last, so after a failed Init it is empty and Run starts
// nothing. The printer handle is borrowed from the data manager and is not closed here.
bool CBidiExe::Init(IDataMgr* dm) {
  m_path.clear();
  m_printer = dm != nullptr ? dm->GetPrinterHandle() : nullptr;
  if (m_printer == nullptr) return false;
  const std::vector<BYTE> info = SpoolerAnswer([this](LPBYTE b, DWORD n, LPDWORD needed) {
    return GetPrinterW(m_printer, 4, b, n, needed);
  });
  if (info.empty()) return false;
  m_printerName = TextOf(reinterpret_cast<const PRINTER_INFO_4W*>(info.data())->pPrinterName);
  if (m_printerName.empty()) return false;
  std::string program;
  IDeviceModelMgr* manager = dm->GetDeviceModelMgr();
  CDeviceDescription_PlugIn* description =
      manager != nullptr ? manager->GetDeviceDescription() : nullptr;
  // The program must lie in the description's folder.
  if (description == nullptr || dm->GetKeywordString("*BidiEXE:", program) != S_OK ||
      !IsBareFileName(program))
    return false;
  // No separator is added between the two parts, so the folder text has to end with its own.
  m_path = description->GetFolder() + Utf8ToWide(program);
  return true;
}

std::u16string QuoteCommandLineArgument(const std::u16string& argument) {
  // As the program's argument parser reads it back: a quote inside is \", and the
  // backslashes before a quote (or the closing one) are doubled.
  std::u16string out = u"\"";
  // Backslashes are held back until the next character shows whether they must be doubled.
  size_t backslashes = 0;
  for (char16_t c : argument) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    // One backslash before a quote becomes 1 * 2 + 1 = 3, two that stand for the backslash and one
    // that escapes the quote. Before any other character the count stays as it was.
    out.append(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
    backslashes = 0;
    out.push_back(c);
  }
  // Without the doubling, a name ending in a backslash would escape the closing quote and the
  // argument would run on into " -u".
  out.append(backslashes * 2, u'\\');
  out.push_back(u'"');
  return out;
}

// An empty path is not an error: nothing is started and the result is true. A true result
// therefore does not prove that the program runs, and the call does not wait for it to finish.
bool CBidiExe::Run(bool withUpdate) {
  std::u16string parameters = QuoteCommandLineArgument(m_printerName);
  if (withUpdate) parameters += u" -u";
  if (m_path.empty()) return true;
  const HINSTANCE started =
      ShellExecuteW(nullptr, nullptr, m_path.c_str(), parameters.c_str(), nullptr, SW_SHOW);
  // ShellExecuteW reports success as a value above 32; smaller values are error codes dressed as a
  // handle.
  return reinterpret_cast<INT_PTR>(started) > 32;
}

// Values are written one after another and the first failure ends the work, so a false result can
// leave some of them already stored.
bool WriteBidiRegistryValues(const BidiRegKey& key, IDataMgr* dm) {
  if (dm == nullptr) return false;
  struct TextValue {
    const char16_t* name;
    bool keyword;
    const char* source;
  };
  // The keyword flag picks the reader: true goes through KeywordText, false through SettingText.
  // The names on the left are the registry value names.
  static constexpr TextValue kTexts[] = {{u"DeviceAddress", false, "NetworkAddress"},
                                         {u"SNMPCNString", false, "CommunityName"},
                                         {u"DataFileName", true, "*BidiDAT:"},
                                         {u"CorvathFileName", true, "*DeviceDLL:"}};
  for (const TextValue& value : kTexts) {
    std::u16string text;
    const bool read = value.keyword ? KeywordText(dm, value.source, &text)
                                    : SettingText(dm, value.source, &text);
    if (!read || !WriteUserRegString(key.printer, key.subKey, value.name, text)) return false;
  }
  std::u16string help;
  // The order of the && chain matters: without a help file neither HelpFileID nor PollingInterval
  // is written.
  return HelpFileId(key.printer, &help) &&
         WriteUserRegString(key.printer, key.subKey, u"HelpFileID", help) &&
         WriteUserRegDword(key.printer, key.subKey, u"PollingInterval", kPollingInterval);
}

// A counter that cannot be read starts from 0, so the first call stores 1.
bool IncrementBidiReferenceCounter(const BidiRegKey& key) {
  DWORD count = 0;
  if (!ReadUserRegDword(key.printer, key.subKey, u"ReferenceCounter", count)) count = 0;
  return WriteUserRegDword(key.printer, key.subKey, u"ReferenceCounter", count + 1);
}

bool DecrementBidiReferenceCounter(const BidiRegKey& key) {
  DWORD count = 0;
  // Refusing at 0 keeps the unsigned count from wrapping round to 0xFFFFFFFF.
  if (!ReadUserRegDword(key.printer, key.subKey, u"ReferenceCounter", count) || count == 0)
    return false;
  return WriteUserRegDword(key.printer, key.subKey, u"ReferenceCounter", count - 1);
}

bool CADCInfomationControl::StartLocalWebMonitor() {
  std::u16string regKey, regPrn, regVal;
  if (m_dm == nullptr || !KeywordText(m_dm, "*LEWSMonitorRegKey:", &regKey) ||
      !KeywordText(m_dm, "*LEWSMonitorRegPrn:", &regPrn) ||
      !KeywordText(m_dm, "*LEWSMonitorRegVal:", &regVal))
    return false;
  std::vector<BYTE> buffer;
  const PRINTER_INFO_2W* info = PrinterInfo2(m_dm->GetPrinterHandle(), &buffer);
  if (info == nullptr) return false;
  const std::u16string printer = TextOf(info->pPrinterName);
  const std::u16string driver = TextOf(info->pDriverName);
  std::u16string program;
  // The three parts are joined without separators, so the keyword texts must bring their own
  // backslashes. This key is only tested for existence; the program's path comes from regVal
  // directly under regKey.
  if (!MachineKeyExists(regKey + regPrn + driver) ||
      !ReadMachineString(regKey, regVal, &program))
    return false;
  // The printer name follows unquoted: a quote or control character could make it more
  // than the one argument the monitor parses.
  if (!PlainCommandText(printer) || !PlainCommandText(program)) return false;
  // For a printer P1 the line ends in /L:P1. It is not const because CreateProcessW may write into
  // the command-line buffer it is given.
  std::u16string line = u"\"" + program + u"\" /L:" + printer;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION process{};
  // The program is also passed as the application name, so Windows does not have to work out from
  // the command line where its path ends.
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return false;
  // Closing the two handles does not stop the monitor; it only gives up this process's hold on it.
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return true;
}

}  // namespace Qvpf
