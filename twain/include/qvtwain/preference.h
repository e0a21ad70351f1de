// twain/include/qvtwain/preference.h - scanner preferences of the Settings dialog
#pragma once

#include "win/types.h"

#include <string>

class CDataSource;

/// The connection settings kept in "ScanConfig.cfg".
class CPreference {
 public:
  /// The settings file; its values are read when it is set.
  void SetSettingsFile(std::u16string path) { m_settingsFile = std::move(path); }
  const std::u16string& SettingsFile() const { return m_settingsFile; }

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
};

/// Sets fCompatibleScan from the DWORD "CompatibleScan" of registoryPath under
/// HKEY_LOCAL_MACHINE (the 64-bit view under WOW64); a key that cannot be opened leaves it.
void ReadCompatibleScan(CDataSource& source);
/// Whether the process runs under WOW64 (IsWow64Process looked up in "kernel32"; a
/// system without it is not).
bool IsWow64();
