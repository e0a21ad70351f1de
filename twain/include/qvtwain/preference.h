// twain/include/qvtwain/preference.h - scanner preferences of the Settings dialog
// The connection values and the scanner password, kept in "ScanConfig.cfg" as the
// hexadecimal text of its cipher text ("Scanner Configuration" / "Password").
#pragma once

#include "win/twain.h"
#include "win/types.h"

#include <string>
#include <string_view>

class CDataSource;

/// The connection settings kept in "ScanConfig.cfg".
class CPreference {
 public:
  /// The settings file; the password is read from it when it is set.
  void SetSettingsFile(std::u16string path);
  const std::u16string& SettingsFile() const { return m_settingsFile; }

  /// Reads the password of the settings file (at most 260 hexadecimal digits). An empty,
  /// odd, non-hexadecimal or damaged value (not whole cipher blocks) leaves the password
  /// as it was.
  void ReadPassword();
  /// Sets the password to \p text and the stored form to its cipher text in lower-case
  /// hexadecimal. \returns false, both left as they were, when \p text does not fit its
  /// stored length in the ANSI code page.
  bool EncryptPassword(std::u16string_view text);
  /// Writes the password to the settings file and updates the display name; does nothing
  /// when \p isSBMScan is set (the password then holds for this process only).
  void SavePassword(TW_INT32 isSBMScan);
  /// " (USB)" for the port "USB" exactly, else empty.
  void UpdateDisplayName();

  /// The password in the clear, for the device library only: never traced.
  const std::u16string& Password() const { return m_password; }
  /// The stored form: the cipher text as lower-case hexadecimal digits.
  const std::u16string& EncryptedPassword() const { return m_encryptedPassword; }

  std::u16string connectPort = u"USB";
  std::u16string connectAddr;
  std::u16string connectDispName;
  std::u16string globalIdentity;
  std::u16string update;
  std::u16string subnet;
  int timeout = 4;  ///< search time-out
  int isSaveError = 0;
  int isUseGlobalIdentity = 0;

 private:
  std::u16string m_settingsFile;
  std::u16string m_password;
  std::u16string m_encryptedPassword;
};

/// Sets fCompatibleScan from the DWORD "CompatibleScan" of registoryPath under
/// HKEY_LOCAL_MACHINE (the 64-bit view under WOW64); a key that cannot be opened leaves it.
void ReadCompatibleScan(CDataSource& source);
/// Whether the process runs under WOW64 (IsWow64Process looked up in "kernel32"; a
/// system without it is not).
bool IsWow64();
