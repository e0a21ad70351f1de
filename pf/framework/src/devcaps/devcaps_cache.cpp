// pf/framework/src/devcaps/devcaps_cache.cpp - the capability store
// Printer entries in printer data carry the generation stamp of the store that wrote them;
// a user's stored copy is valid while it carries the same stamp (papers: and the forms
// key's time); a user's recent entry is valid for 10 seconds within the same hour.
#include "qvpf/devcaps_handler.h"

#include "qvpf/curuserreg.h"
#include "qvpf/userreg.h"

#include "win/registry.h"
#include "win/system.h"

#include <cstring>

namespace Qvpf {
namespace {

constexpr const char16_t* kCapsPrinterCapsKey = u"PrinterDriverData\\DriverSettings\\Capabilities";
constexpr const char16_t* kCapsUserCapsKey = u"DriverSettings\\Capabilities";
constexpr const char16_t* kCapsFormsKey = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Forms";

bool CapsIsZero(const FILETIME& t) { return t.dwLowDateTime == 0 && t.dwHighDateTime == 0; }

bool CapsEqual(const FILETIME& a, const FILETIME& b) { return CompareFileTime(&a, &b) == 0; }

/// A binary value of exactly \p size bytes.
bool CapsReadExact(CCurrentUserRegAccess& key, const std::u16string& name, BYTE* buffer,
                   DWORD size) {
  DWORD stored = 0;
  if (!key.ReadBinary(name, nullptr, stored) || stored != size) return false;
  return size == 0 || key.ReadBinary(name, buffer, stored);
}

}  // namespace

CDevCapsCache::CDevCapsCache(HANDLE printer, bool stampPrinterEntries)
    : m_printer(printer), m_stampPrinterEntries(stampPrinterEntries) {
  GetSystemTimeAsFileTime(&m_created);
}

bool CDevCapsCache::GetUserPrinterKey(std::u16string& path) {
  if (!GetUserPrinterRegPath(m_printer, path)) return false;
  return CCurrentUserRegAccess(path).KeyExists();
}

std::u16string CDevCapsCache::GetUserEntryPath(const std::u16string& userKey,
                                               const std::u16string& name) {
  return userKey + u"\\" + kCapsUserCapsKey + u"\\" + name;
}

std::u16string CDevCapsCache::GetPrinterEntryPath(const std::u16string& name) {
  return std::u16string(kCapsPrinterCapsKey) + u"\\" + name;
}

bool CDevCapsCache::WriteUserEntry(const std::u16string& name, const BYTE* data, DWORD size,
                                   DWORD result, bool stamp) {
  std::u16string userKey;
  if (!GetUserPrinterKey(userKey)) return false;
  CCurrentUserRegAccess key(GetUserEntryPath(userKey, name));
  if (data != nullptr && !key.WriteBinary(u"Data", data, size)) return false;
  if (!key.WriteDword(u"Result", result)) return false;
  return !stamp || StampUserEntryNow(name);
}

bool CDevCapsCache::ReadUserEntry(const std::u16string& name, BYTE* buffer, DWORD size,
                                  DWORD* result) {
  std::u16string userKey;
  if (!GetUserPrinterKey(userKey)) return false;
  CCurrentUserRegAccess key(GetUserEntryPath(userKey, name));
  if (buffer != nullptr && !CapsReadExact(key, u"Data", buffer, size)) return false;
  DWORD value = 0;
  if (!key.ReadDword(u"Result", value)) return false;
  *result = value;
  return true;
}

bool CDevCapsCache::WritePrinterEntry(const std::u16string& name, const BYTE* data, DWORD size,
                                      DWORD result, bool stamp) {
  const std::u16string path = GetPrinterEntryPath(name);
  if (data != nullptr &&
      SetPrinterDataExW(m_printer, path.c_str(), u"Data", REG_BINARY, data, size) != ERROR_SUCCESS)
    return false;
  if (SetPrinterDataExW(m_printer, path.c_str(), u"Result", REG_DWORD,
                        reinterpret_cast<const BYTE*>(&result), 4) != ERROR_SUCCESS)
    return false;
  return !stamp || StampPrinterEntry(name);
}

bool CDevCapsCache::UserDataFits(const std::u16string& name, DWORD size) {
  std::u16string userKey;
  if (!GetUserPrinterKey(userKey)) return false;
  DWORD stored = 0;
  return CCurrentUserRegAccess(GetUserEntryPath(userKey, name))
             .ReadBinary(u"Data", nullptr, stored) &&
         stored == size;
}

bool CDevCapsCache::PrinterDataFits(const std::u16string& name, DWORD size) {
  const std::u16string path = GetPrinterEntryPath(name);
  DWORD type = 0, needed = 0;
  const DWORD rc = GetPrinterDataExW(m_printer, path.c_str(), u"Data", &type, nullptr, 0, &needed);
  const bool exists =
      (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) && type == REG_BINARY && needed != 0;
  return !exists || needed == size;
}

bool CDevCapsCache::ReadPrinterEntry(const std::u16string& name, BYTE* buffer, DWORD size,
                                     DWORD* result) {
  const std::u16string path = GetPrinterEntryPath(name);
  if (buffer != nullptr) {
    DWORD type = 0, needed = 0;
    const DWORD rc =
        GetPrinterDataExW(m_printer, path.c_str(), u"Data", &type, nullptr, 0, &needed);
    const bool exists =
        (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) && type == REG_BINARY && needed != 0;
    if (exists) {
      // Never more than the caller's entries: another size is a miss.
      if (needed != size) return false;
      if (GetPrinterDataExW(m_printer, path.c_str(), u"Data", &type, buffer, size, &needed) !=
          ERROR_SUCCESS)
        return false;
    }
  }
  DWORD type = 0, needed = 0, value = 0;
  if (GetPrinterDataExW(m_printer, path.c_str(), u"Result", &type, reinterpret_cast<BYTE*>(&value),
                        4, &needed) != ERROR_SUCCESS)
    return false;
  *result = value;
  return true;
}

bool CDevCapsCache::StampPrinterEntry(const std::u16string& name) {
  if (!m_stampPrinterEntries) return true;
  const std::u16string path = GetPrinterEntryPath(name);
  BYTE bytes[8];
  std::memcpy(bytes, &m_created.dwLowDateTime, 4);
  std::memcpy(bytes + 4, &m_created.dwHighDateTime, 4);
  return SetPrinterDataExW(m_printer, path.c_str(), u"UpdateTime", REG_BINARY, bytes, 8) ==
         ERROR_SUCCESS;
}

bool CDevCapsCache::StampUserEntry(const std::u16string& name) {
  if (CapsIsZero(m_printerStamp)) return true;
  std::u16string userKey;
  if (!GetUserPrinterKey(userKey)) return false;
  BYTE bytes[8];
  std::memcpy(bytes, &m_printerStamp.dwLowDateTime, 4);
  std::memcpy(bytes + 4, &m_printerStamp.dwHighDateTime, 4);
  return CCurrentUserRegAccess(GetUserEntryPath(userKey, name))
      .WriteBinary(u"UpdateTime", bytes, 8);
}

bool CDevCapsCache::StampUserEntryNow(const std::u16string& name) {
  std::u16string userKey;
  if (!GetUserPrinterKey(userKey)) return false;
  SYSTEMTIME now{};
  GetSystemTime(&now);
  const WORD fields[8] = {now.wYear, now.wMonth,  now.wDayOfWeek, now.wDay,
                          now.wHour, now.wMinute, now.wSecond,    now.wMilliseconds};
  BYTE bytes[16];
  std::memcpy(bytes, fields, 16);
  return CCurrentUserRegAccess(GetUserEntryPath(userKey, name))
      .WriteBinary(u"UpdateTime", bytes, 16);
}

bool CDevCapsCache::IsUserEntryRecent(const std::u16string& name) {
  std::u16string userKey;
  if (!GetUserPrinterKey(userKey)) return false;
  CCurrentUserRegAccess key(GetUserEntryPath(userKey, name));
  BYTE bytes[16];
  if (!CapsReadExact(key, u"UpdateTime", bytes, 16)) return false;
  WORD f[8];
  std::memcpy(f, bytes, 16);
  SYSTEMTIME now{};
  GetSystemTime(&now);
  if (f[0] != now.wYear || f[1] != now.wMonth || f[3] != now.wDay || f[4] != now.wHour)
    return false;
  const uint32_t elapsed = static_cast<uint32_t>(now.wMinute * 60 + now.wSecond) -
                           static_cast<uint32_t>(f[5] * 60 + f[6]);
  return elapsed < 11;
}

bool CDevCapsCache::ReadPrinterTime(const std::u16string& key, const std::u16string& value,
                                    FILETIME& time) {
  DWORD type = 0, needed = 0;
  const DWORD rc =
      GetPrinterDataExW(m_printer, key.c_str(), value.c_str(), &type, nullptr, 0, &needed);
  if ((rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) || needed != 8) return false;
  BYTE bytes[8];
  if (GetPrinterDataExW(m_printer, key.c_str(), value.c_str(), &type, bytes, 8, &needed) !=
      ERROR_SUCCESS)
    return false;
  std::memcpy(&time.dwLowDateTime, bytes, 4);
  std::memcpy(&time.dwHighDateTime, bytes + 4, 4);
  return true;
}

bool CDevCapsCache::ReadFormsTime(FILETIME& time) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCapsFormsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  const bool read = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, &time) == ERROR_SUCCESS;
  RegCloseKey(key);
  return read;
}

bool CDevCapsCache::IsUserCopyValid(const std::u16string& userKey, const std::u16string& name,
                                    bool formsCheck) {
  m_printerStamp = {};
  CCurrentUserRegAccess user(GetUserEntryPath(userKey, name));
  BYTE bytes[8];
  FILETIME userStamp{};
  const bool userRead = CapsReadExact(user, u"UpdateTime", bytes, 8);
  if (userRead) {
    std::memcpy(&userStamp.dwLowDateTime, bytes, 4);
    std::memcpy(&userStamp.dwHighDateTime, bytes + 4, 4);
  }
  FILETIME printerStamp{};
  const bool printerRead = ReadPrinterTime(GetPrinterEntryPath(name), u"UpdateTime", printerStamp);
  if (printerRead) m_printerStamp = printerStamp;
  bool valid = userRead && printerRead && CapsEqual(userStamp, printerStamp);
  if (!valid || !formsCheck) return valid;

  m_formsTimeUnusable = true;
  m_formsTime = {};
  FILETIME userForms{};
  CCurrentUserRegAccess caps(userKey + u"\\" + kCapsUserCapsKey);
  if (CapsReadExact(caps, u"FormDBTime", bytes, 8)) {
    std::memcpy(&userForms.dwLowDateTime, bytes, 4);
    std::memcpy(&userForms.dwHighDateTime, bytes + 4, 4);
  }
  valid = false;
  FILETIME forms{}, now{};
  if (ReadFormsTime(forms)) {
    GetSystemTimeAsFileTime(&now);
    if (CompareFileTime(&now, &forms) > 0) {
      m_formsTimeUnusable = false;
      valid = CapsEqual(userForms, forms);
      if (!valid) m_formsTime = forms;
    }
  }
  return valid;
}

bool CDevCapsCache::IsFormsUnchanged() {
  FILETIME stored{};
  if (!ReadPrinterTime(kCapsPrinterCapsKey, u"FormDBTime", stored)) return false;
  m_formsTimeUnusable = true;
  FILETIME forms{}, now{};
  if (!ReadFormsTime(forms)) return false;
  GetSystemTimeAsFileTime(&now);
  if (CompareFileTime(&now, &forms) <= 0) return false;
  m_formsTimeUnusable = false;
  return CapsEqual(stored, forms);
}

bool CDevCapsCache::StampPrinterForms() {
  FILETIME forms{};
  if (!ReadFormsTime(forms)) return false;
  BYTE bytes[8];
  std::memcpy(bytes, &forms.dwLowDateTime, 4);
  std::memcpy(bytes + 4, &forms.dwHighDateTime, 4);
  return SetPrinterDataExW(m_printer, kCapsPrinterCapsKey, u"FormDBTime", REG_BINARY, bytes, 8) ==
         ERROR_SUCCESS;
}

bool CDevCapsCache::StampUserForms() {
  if (CapsIsZero(m_formsTime)) return true;
  std::u16string userKey;
  if (!GetUserPrinterKey(userKey)) return false;
  BYTE bytes[8];
  std::memcpy(bytes, &m_formsTime.dwLowDateTime, 4);
  std::memcpy(bytes + 4, &m_formsTime.dwHighDateTime, 4);
  return CCurrentUserRegAccess(userKey + u"\\" + kCapsUserCapsKey)
      .WriteBinary(u"FormDBTime", bytes, 8);
}

bool CDevCapsCache::IsLocalPrinter() {
  DWORD needed = 0;
  GetPrinterW(m_printer, 4, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_4W)) return false;
  std::vector<BYTE> bytes(needed);
  if (!GetPrinterW(m_printer, 4, bytes.data(), needed, &needed)) return false;
  return (reinterpret_cast<const PRINTER_INFO_4W*>(bytes.data())->Attributes &
          PRINTER_ATTRIBUTE_LOCAL) != 0;
}

}  // namespace Qvpf
