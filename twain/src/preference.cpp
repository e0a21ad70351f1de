// twain/src/preference.cpp - scanner preferences: the password in "ScanConfig.cfg" and the
// switches read from the registry

#include "qvtwain/preference.h"

#include "qvtwain/data_source.h"
#include "qvtwain/trace.h"
#include "qvwia/scanner_password.h"
#include "win/error.h"
#include "win/module.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/system.h"

#include <optional>
#include <vector>

namespace {

constexpr char16_t kPasswordSection[] = u"Scanner Configuration";
constexpr char16_t kPasswordKey[] = u"Password";
// Two digits make a byte, so at most 130 cipher bytes are read. The buffer has one more place for
// the terminator.
constexpr DWORD kPasswordDigits = 260;

int hexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The bytes of a text of hexadecimal pairs; nothing for an odd count or another character.
std::optional<std::vector<uint8_t>> hexBytes(std::u16string_view text) {
  // An empty text is not an error: it gives an empty vector, which ReadPassword hands on to the
  // decryption.
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> bytes(text.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    int high = hexDigitValue(text[2 * i]), low = hexDigitValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // The first digit is the high half: "4f" gives 4 * 16 + 15 = 79.
    bytes[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return bytes;
}

// The reverse of hexBytes: 79 becomes "4f", with a leading zero kept for bytes below 16.
std::u16string lowerHex(const std::vector<uint8_t>& bytes) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  std::u16string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

}  // namespace

void CPreference::SetSettingsFile(std::u16string path) {
  m_settingsFile = std::move(path);
  ReadPassword();
}

// With no file name, a malformed text or a failed decryption, m_password keeps its former value.
void CPreference::ReadPassword() {
  if (m_settingsFile.empty()) return;
  WCHAR value[kPasswordDigits + 1] = {};
  DWORD digits = GetPrivateProfileStringW(kPasswordSection, kPasswordKey, u"", value,
                                          kPasswordDigits + 1, m_settingsFile.c_str());
  std::optional<std::vector<uint8_t>> cipher = hexBytes({value, digits});
  if (!cipher) return;
  std::optional<std::u16string> password = DecryptScannerPassword(*cipher);
  if (password) m_password = std::move(*password);
}

// Both members change only after the encryption has succeeded, so a failure leaves the old
// password and its old cipher text together.
bool CPreference::EncryptPassword(std::u16string_view text) {
  std::optional<std::vector<uint8_t>> cipher = EncryptScannerPassword(text);
  if (!cipher) {
    TraceError("EncryptPassword: the password does not fit its stored length\n");
    return false;
  }
  m_password = text;
  m_encryptedPassword = lowerHex(*cipher);
  return true;
}

void CPreference::SavePassword(TW_INT32 isSBMScan) {
  if (isSBMScan) return;
  // A copy is passed because EncryptPassword assigns its argument to m_password; a view of that
  // same string would alias the target.
  if (!EncryptPassword(std::u16string(m_password))) return;
  // A failed write is not reported: the device asks for the password again.
  WritePrivateProfileStringW(kPasswordSection, kPasswordKey, m_encryptedPassword.c_str(),
                             m_settingsFile.c_str());
  UpdateDisplayName();
}

void CPreference::UpdateDisplayName() { connectDispName = connectPort == u"USB" ? u" (USB)" : u""; }

bool IsWow64() {
  using IsWow64ProcessProc = BOOL (*)(HANDLE, PBOOL);
  // A reference of its own, so that the lookup does not rely on who loaded Kernel32.
  HMODULE kernel = LoadLibraryW(u"kernel32");
  if (kernel == nullptr) return false;
  auto proc = reinterpret_cast<IsWow64ProcessProc>(GetProcAddress(kernel, "IsWow64Process"));
  BOOL wow64 = FALSE;
  // Evaluated left to right: a missing function or a failed call gives false before wow64 is
  // looked at. The library is freed only after this last use of proc.
  bool result = proc != nullptr && proc(GetCurrentProcess(), &wow64) && wow64;
  FreeLibrary(kernel);
  return result;
}

// A key that cannot be opened leaves fCompatibleScan alone. If the key opens but the value is
// absent, of another type or too large for a DWORD, the switch becomes 0.
void ReadCompatibleScan(CDataSource& source) {
  HKEY key = nullptr;
  // A 32-bit process on 64-bit Windows is otherwise redirected to the 32-bit view of the registry;
  // the flag asks for the 64-bit one.
  REGSAM access = KEY_READ | (IsWow64() ? KEY_WOW64_64KEY : 0);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, source.registoryPath.c_str(), 0, access, &key) !=
      ERROR_SUCCESS)
    return;
  DWORD value = 0, size = sizeof value, type = 0;
  if (RegQueryValueExW(key, u"CompatibleScan", nullptr, &type, reinterpret_cast<LPBYTE>(&value),
                       &size) == ERROR_SUCCESS &&
      type == REG_DWORD)
    source.fCompatibleScan = static_cast<TW_INT32>(value);
  else
    source.fCompatibleScan = 0;
  RegCloseKey(key);
  TraceInfo("Compatible Scan mode: %d\n", source.fCompatibleScan);
}
