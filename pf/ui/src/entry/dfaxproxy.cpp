// pf/ui/src/entry/dfaxproxy.cpp - CDFaxHandlerProxy and the device-address callback
// The library's dialogs, files and option bits are its own; the plug-in passes what the
// library is documented to take and keeps its answers as they come.

#include "qvui/entry/dfaxproxy.h"

#include "qvpf/adcinfo.h"
#include "qvpf/curuserreg.h"
#include "qvpf/datamgr.h"
#include "qvpf/jobowner.h"
#include "qvpf/paperinfo.h"
#include "qvpf/textutil.h"
#include "qvui/controls/systemuiinfo.h"
#include "win/error.h"
#include "win/file.h"
#include "win/module.h"
#include "win/shell.h"
#include "win/spooler.h"
#include "win/text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Qvpf {

namespace {

// Drives a fax library that is loaded at run time from the plug-in's own folder. Bind looks up its
// exports once, in the constructor; the phonebook and job calls then test the binding, pass the
// help file and work out a location before they enter the library. A job call uses one buffer both
// ways, location in and answer out, and the extended one also packs the library's record into a
// single block. The address callback finds its data manager through a global, which SetupCallback
// must have set.
constexpr size_t kDFaxMaxPath = 260;
constexpr UINT kPhonebookKeyId = 20835;
constexpr UINT kAddressBookId = 20846;
constexpr UINT kPhonebookFolderId = 26107;
/// The callback's buffer holds at most this many bytes with the terminator.
constexpr size_t kDFaxAddressBytes = 256;

// The data manager of the last registration (the library calls back during its call).
IDataMgr* g_dfaxCallbackData = nullptr;

std::u16string DFaxWiden(const std::string& utf8) {
  if (utf8.empty()) return {};
  // With a length of -1 the count takes in the terminator: "abc" gives n = 4, and the resize below
  // cuts the string back to 3.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out.data(), n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

// An option that cannot be read counts as not having the value.
bool DFaxOptionIs(IDataMgr* data, const char* feature, const char* value) {
  std::string option;
  return data->GetOptionString(feature, option) == S_OK && option == value;
}

size_t DFaxTextLength(const WCHAR* s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

/// The printer's port: "LPT1:" to "LPT3:" or "USB..." are local.
bool DFaxIsLocalPort(HANDLE printer) {
  DWORD needed = 0;
  // The first call only asks for the size. Any failure here answers false, so the printer is then
  // handled as not local.
  GetPrinterW(printer, 5, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_5W)) return false;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 5, buffer.data(), needed, &needed)) return false;
  const WCHAR* port = reinterpret_cast<const PRINTER_INFO_5W*>(buffer.data())->pPortName;
  if (port == nullptr) return false;
  const std::u16string name(port);
  return name == u"LPT1:" || name == u"LPT2:" || name == u"LPT3:" || name.rfind(u"USB", 0) == 0;
}

}  // namespace

BOOL GdpAddressCallback(WORD* hasAddress, char* buffer) {
  IDataMgr* data = g_dfaxCallbackData;
  if (hasAddress == nullptr || buffer == nullptr || data == nullptr) return FALSE;
  CADCInfomationControl control(nullptr, data);
  // A local port has no address to look up: the call succeeds with the flag at 0 and the buffer
  // untouched.
  if (DFaxIsLocalPort(data->GetPrinterHandle())) {
    *hasAddress = 0;
    return TRUE;
  }
  std::string address;
  // On failure neither the flag nor the buffer has been written.
  if (control.Run(CADCInfomationControl::kModeAddressOnly, address) != 0) return FALSE;
  // The library's buffer is taken to hold 256 bytes: a longer address is not written.
  if (address.size() + 1 > kDFaxAddressBytes) return FALSE;
  *hasAddress = 1;
  std::snprintf(buffer, kDFaxAddressBytes, "%s", address.c_str());
  return TRUE;
}

// Has to add up just what PackDFaxInfo writes, since its result sizes the block. Text "ab" takes 6
// bytes; a list of "a" and "bc" takes 4 + 6 + 2 = 12, the last 2 being its closing null. Null
// pointers take nothing, while an empty list still takes 2.
size_t PackedDFaxInfoSize(const DFaxInfoRecord& record) {
  size_t size = sizeof(DFaxInfoRecord);
  for (const WCHAR* t : record.texts)
    if (t != nullptr) size += 2 * DFaxTextLength(t) + 2;
  if (record.list != nullptr) {
    for (const WCHAR* p = record.list; *p != 0; p += DFaxTextLength(p) + 1)
      size += 2 * DFaxTextLength(p) + 2;
    size += 2;
  }
  return size;
}

// Lays out the record, then the list, then the texts, and points the new record at the copies.
// Those pointers are absolute addresses inside this block, so a byte copy of the block elsewhere
// would still refer to the old one. Returns the bytes used, or 0 if not even the record fits.
size_t PackDFaxInfo(const DFaxInfoRecord& record, BYTE* block, size_t size) {
  if (block == nullptr || size < sizeof(DFaxInfoRecord)) return 0;
  DFaxInfoRecord head{};
  head.value = record.value;
  std::memcpy(head.flags, record.flags, 3);
  size_t at = sizeof(DFaxInfoRecord);
  auto put = [&](const WCHAR* text, size_t bytes) -> const WCHAR* {
    // A text that does not fit is left out whole. The caller then stops, so the pointers after it
    // stay null.
    if (at + bytes > size) return nullptr;
    std::memcpy(block + at, text, bytes);
    const auto* placed = reinterpret_cast<const WCHAR*>(block + at);
    at += bytes;
    return placed;
  };
  bool stopped = false;
  if (record.list != nullptr) {
    // Starts at 2 for the closing null, as the list is copied in one piece with all its
    // terminators.
    size_t bytes = 2;
    for (const WCHAR* p = record.list; *p != 0; p += DFaxTextLength(p) + 1)
      bytes += 2 * DFaxTextLength(p) + 2;
    head.list = put(record.list, bytes);
    stopped = head.list == nullptr;
  }
  for (size_t i = 0; i < 7 && !stopped; ++i) {
    if (record.texts[i] == nullptr) continue;
    head.texts[i] = put(record.texts[i], 2 * DFaxTextLength(record.texts[i]) + 2);
    stopped = head.texts[i] == nullptr;
  }
  // The record is written last, because its pointers are known only once the texts are placed.
  std::memcpy(block, &head, sizeof head);
  return at;
}

CDFaxHandlerProxy::CDFaxHandlerProxy(CSystemUIInfo* info, IDataMgr* data)
    : m_info(info), m_data(data) {
  Bind();
}

CDFaxHandlerProxy::~CDFaxHandlerProxy() {
  // The function pointers in m_binding lead into this module and must not be called after this.
  if (m_binding.module != nullptr) FreeLibrary(m_binding.module);
}

void CDFaxHandlerProxy::Bind() {
  if (m_data == nullptr) return;
  WCHAR path[kDFaxMaxPath + 1] = {};
  const DWORD n = GetModuleFileNameW(GetPluginModule(), path, kDFaxMaxPath + 1);
  // The buffer has room for 260 characters and the terminator; a longer path is cut and reported
  // as 261, which is refused here.
  if (n == 0 || n > kDFaxMaxPath) return;
  std::string name;
  if (m_data->GetKeywordString("*DFaxDLL:", name) != S_OK || name.empty()) return;
  std::u16string full(path, n);
  const size_t slash = full.rfind(u'\\');
  if (slash == std::u16string::npos) return;
  // Keeps the folder with its backslash and swaps the plug-in's file name for the one the model
  // description gives.
  full = full.substr(0, slash + 1) + DFaxWiden(name);
  if (full.size() > kDFaxMaxPath) return;
  // The altered search path makes Windows look for the library's own dependencies in the library's
  // folder; it relies on the full path built above.
  HMODULE module = LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) return;
  m_binding.module = module;
  // An export that is absent leaves its pointer null and does not undo the binding, so each caller
  // tests the pointer it needs.
  m_binding.setHelpFax = reinterpret_cast<SetHelpFaxFn>(GetProcAddress(module, "SetHelpFax"));
  m_binding.uiPhonebook = reinterpret_cast<PhonebookFn>(GetProcAddress(module, "uiPhonebook"));
  m_binding.startDocFax = reinterpret_cast<StartDocFaxFn>(GetProcAddress(module, "StartDocFax"));
  m_binding.startDocFaxEx =
      reinterpret_cast<StartDocFaxExFn>(GetProcAddress(module, "StartDocFaxEx"));
  m_binding.startDocFaxAio =
      reinterpret_cast<StartDocFaxAioFn>(GetProcAddress(module, "StartDocFaxAio"));
  m_binding.freeAllocatedMemory =
      reinterpret_cast<FreeFn>(GetProcAddress(module, "FreeAllocatedMemory_Fax"));
  m_binding.setupCallback =
      reinterpret_cast<SetupCallbackFn>(GetProcAddress(module, "SetupGDPCallbackAio"));
  m_binding.bound = 1;
}

// False also when no help file is known; the phonebook and job calls then give up before they open
// anything.
bool CDFaxHandlerProxy::GiveHelpFile() {
  std::u16string help;
  if (m_info == nullptr || !m_info->GetHelpFile(help) || help.empty()) return false;
  return m_binding.setHelpFax != nullptr && m_binding.setHelpFax(help.c_str()) != 0;
}

bool CDFaxHandlerProxy::IsTolvar() { return DFaxOptionIs(m_data, "pfsst_DevicePF", "Tolvar"); }

uint32_t CDFaxHandlerProxy::GetOptionFlags() {
  // These two bits are set in every case. With PDLKind at PS and ReentryFaxAddress at On the
  // result is 0x100020 + 0x10 + 0x10000 = 0x110030.
  uint32_t flags = 0x20 | 0x100000;
  if (DFaxOptionIs(m_data, "PDLKind", "PS")) flags |= 0x10;
  if (DFaxOptionIs(m_data, "PhonebookExpansion", "True")) flags |= 0x2;
  if (DFaxOptionIs(m_data, "ReentryFaxAddress", "On")) flags |= 0x10000;
  if (DFaxOptionIs(m_data, "RestrictMultiaddressSend", "On")) flags |= 0x20000;
  // Both tests read the same option, so at most one of the two bits gets set.
  if (DFaxOptionIs(m_data, "AddressSpecifyingMethod", "Speeddial")) flags |= 0x40000;
  if (DFaxOptionIs(m_data, "AddressSpecifyingMethod", "Addressbook")) flags |= 0x80000;
  return flags;
}

uint32_t CDFaxHandlerProxy::GetOptionFlagsEx() {
  uint32_t flags = GetOptionFlags() | 0x4;
  IDeviceModelMgr* manager = m_data->GetDeviceModelMgr();
  std::vector<std::string> defaults;
  // Without a device model, or without a default paper size, the bit stays off. Only the first
  // default counts.
  if (manager != nullptr &&
      manager->GetFeatureKeywordValue("PaperSize", "DefaultOption", defaults) == S_OK &&
      !defaults.empty() && defaults.front() == "Letter")
    flags |= 0x8;
  return flags;
}

// What goes back is the registry key, not the folder: the folder is made if need be and written
// under that key. Any failure gives an empty string.
std::u16string CDFaxHandlerProxy::GetPhonebookLocation() {
  IDeviceModelMgr* manager = m_data->GetDeviceModelMgr();
  CDefaultFolder folders(manager != nullptr ? manager->GetDeviceDescription() : nullptr,
                         kPhonebookFolderId);
  std::u16string folder = folders.GetSharedFolderPath();
  if (!folder.empty()) {
    // A folder that exists already is used as it is.
    const DWORD made = static_cast<DWORD>(SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr));
    if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS && made != ERROR_FILE_EXISTS)
      folder.clear();
  }
  std::u16string key;
  if (folder.empty() || !m_data->LoadString(kPhonebookKeyId, key) || key.empty()) return {};
  CCurrentUserRegAccess registry(key);
  if (!registry.WriteString(u"", folder)) return {};
  return key;
}

// The model name, taken from one of two keywords, is appended to a resource text: text "T" and
// model "M" give "T\M". If either is missing the result is empty.
std::u16string CDFaxHandlerProxy::GetAddressBookLocation() {
  std::u16string text;
  std::string model;
  const char* keyword = IsTolvar() ? "*ModelNameForAdressBook:" : "*BaseModelName:";
  if (!m_data->LoadString(kAddressBookId, text) || text.empty() ||
      m_data->GetKeywordString(keyword, model) != S_OK || model.empty())
    return {};
  return text + u"\\" + DFaxWiden(model);
}

int32_t CDFaxHandlerProxy::SetupCallback() {
  // Set before the library is called, as it may call back at once. The global is shared by all
  // proxies: a later registration replaces the data manager of an earlier one, and the manager
  // must stay alive while callbacks can come.
  g_dfaxCallbackData = m_data;
  if (m_binding.setupCallback == nullptr) return 0;
  return m_binding.setupCallback(&GdpAddressCallback);
}

int32_t CDFaxHandlerProxy::OpenPhonebook(HWND owner) {
  if (!IsBound()) return 0;
  const bool tolvar = IsTolvar();
  // Only this device kind needs the address callback, and it must be registered before the
  // phonebook opens.
  if (tolvar && SetupCallback() == 0) return 0;
  if (!GiveHelpFile()) return 0;
  const std::u16string location = tolvar ? GetAddressBookLocation() : GetPhonebookLocation();
  if (location.empty() || m_binding.uiPhonebook == nullptr) return 0;
  return m_binding.uiPhonebook(owner, location.c_str());
}

std::vector<BYTE> CDFaxHandlerProxy::JobBuffer(const std::u16string& location) {
  std::vector<BYTE> buffer(kDFaxBufferSize, 0);
  // At most kDFaxBufferSize - 2 bytes are copied, so the zeroed buffer always ends in a wide null;
  // a longer location is cut.
  const size_t bytes = std::min(location.size() * sizeof(WCHAR), size_t{kDFaxBufferSize - 2});
  std::memcpy(buffer.data(), location.data(), bytes);
  return buffer;
}

void CDFaxHandlerProxy::TakeAnswer(std::vector<BYTE>& buffer, std::string& answer) {
  // The library's answer is its own: it is closed at the buffer's last byte.
  buffer.back() = 0;
  answer.assign(reinterpret_cast<const char*>(buffer.data()));
}

// The 0 of an early return leaves cancelled as it was; only a 0 from the library sets it. A caller
// can so tell a user's cancel from a call that did not start.
int32_t CDFaxHandlerProxy::StartFaxJob(HWND owner, std::string& answer, bool& cancelled) {
  if (!IsBound() || !GiveHelpFile()) return 0;
  // An empty location is passed on here, whereas the other two job calls stop on one.
  std::vector<BYTE> buffer = JobBuffer(GetPhonebookLocation());
  if (m_binding.startDocFax == nullptr) return 0;
  const int32_t result = m_binding.startDocFax(0, owner, buffer.data(), GetOptionFlags());
  if (result == 0) cancelled = true;
  if (result == 1) TakeAnswer(buffer, answer);
  return result;
}

int32_t CDFaxHandlerProxy::StartFaxJobEx(HWND owner, std::string& answer, DFaxPackedSlot& packed,
                                         bool& cancelled) {
  if (!IsBound() || !GiveHelpFile()) return 0;
  const std::u16string location = GetPhonebookLocation();
  if (location.empty() || m_binding.startDocFaxEx == nullptr) return 0;
  std::vector<BYTE> buffer = JobBuffer(location);
  DFaxInfoRecord record{};
  HANDLE printer = m_info != nullptr ? m_info->GetPrinterHandle() : nullptr;
  const int32_t result =
      m_binding.startDocFaxEx(0, owner, buffer.data(), GetOptionFlagsEx(), printer, &record);
  if (result == 0) cancelled = true;
  if (result != 1) return result;
  TakeAnswer(buffer, answer);
  // Reached only after a result of 1, so a cancelled or failed call keeps the block of an earlier
  // job. The slot owns its block while allocated is not 0.
  if (packed.allocated != 0) {
    delete[] packed.block;
    packed.block = nullptr;
    packed.allocated = 0;
    packed.size = 0;
  }
  // The record's texts are copied out before the library is asked to free them; the other order
  // would read freed memory.
  const size_t size = PackedDFaxInfoSize(record);
  packed.block = new BYTE[size]();
  packed.size = static_cast<uint32_t>(PackDFaxInfo(record, packed.block, size));
  packed.allocated = 1;
  if (m_binding.freeAllocatedMemory != nullptr) m_binding.freeAllocatedMemory(&record);
  return result;
}

int32_t CDFaxHandlerProxy::StartFaxJobAio(HWND owner, std::string& answer, bool& cancelled) {
  if (!IsBound() || !GiveHelpFile()) return 0;
  const std::u16string location = GetAddressBookLocation();
  if (location.empty() || m_binding.startDocFaxAio == nullptr) return 0;
  std::vector<BYTE> buffer = JobBuffer(location);
  const int32_t result = m_binding.startDocFaxAio(0, owner, buffer.data());
  if (result == 0) cancelled = true;
  if (result == 1) TakeAnswer(buffer, answer);
  return result;
}

// Takes a block made by PackDFaxInfo, still at the address where it was packed, because the list
// is followed through the pointer stored in it. The result is false for a null block, a null list
// or an empty one.
bool CDFaxHandlerProxy::SplitMultiString(const BYTE* packed, std::vector<std::u16string>& texts) {
  texts.clear();
  if (packed == nullptr) return false;
  DFaxInfoRecord head{};
  std::memcpy(&head, packed, sizeof head);
  if (head.list == nullptr) return false;
  for (const WCHAR* p = head.list; *p != 0; p += DFaxTextLength(p) + 1) texts.emplace_back(p);
  return !texts.empty();
}

}  // namespace Qvpf
