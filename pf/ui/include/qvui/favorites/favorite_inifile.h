// pf/ui/include/qvui/favorites/favorite_inifile.h - the favourite export file
// One favourite in an INI file (".mvt") written with the private-profile functions:
// "Header" with "Model Name", "DRVVersion", "Lang", "CustomizeID" (customised drivers
// only) and "Sel Name", then "Sel Comment" with "String1", "String2" ..., then one section
// per setting with its value under "Keyword". Name and comment lines are hexadecimal
// UTF-16; the rest is text in the ANSI code page, so a value outside it does not survive.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Qvpf {

class IDataMgr;
struct FavoriteEntry;

/// Key and value pairs of one section.
using IniPairs = std::vector<std::pair<std::string, std::u16string>>;

/// Splits \p buffer (NUL-terminated "key=value" strings closed by an empty one) at each
/// string's first "="; the first string without one ends the list. Nothing is read past
/// \p buffer.
void ParseIniSection(std::u16string_view buffer, IniPairs& pairs);

class CFavoriteINIFileInfo {
 public:
  /// \p path stays the caller's.
  CFavoriteINIFileInfo(const std::u16string& path, IDataMgr* data) : m_path(path), m_data(data) {}
  virtual ~CFavoriteINIFileInfo() = default;

  /// Writes \p entry into a new file. \returns false at the first failed write (what was
  /// written stays) or without a driver name.
  bool Write(const FavoriteEntry& entry);
  /// The file is of this driver ("Model Name" equal, whole) and of this customisation
  /// ("CustomizeID" equal for a customised driver, absent otherwise).
  bool IsForThisPrinter();
  /// Name, load name, comment and the settings of the device's favourite features.
  /// \returns false without "Sel Name", without sections, with a section list or section
  /// past its limit, or with an empty or unreadable section.
  bool Read(FavoriteEntry& entry);
  /// The "*PDCTID:" of a customised driver, else the printer's unique id. \returns false
  /// when the driver is not customised or there is no id.
  bool GetCustomizeId(std::u16string& id);
  /// \p comment's lines (split at CR LF) as "String1", "String2" ... of "Sel Comment".
  bool WriteComment(const std::u16string& comment);

 private:
  /// The driver name of the printer; empty when it cannot be read.
  std::u16string DriverName();
  /// The value of \p key in \p section, whole; \p limit caps the read when not 0.
  std::u16string ReadString(const char16_t* section, const char16_t* key, size_t limit);

  const std::u16string& m_path;
  IDataMgr* m_data;
};

}  // namespace Qvpf
