// pf/framework/include/qvpf/reshandler.h - resource libraries named by the description
// Texts, dialog templates, bitmaps and icons come from resource libraries in the
// description folder. "*DefaultStringDLL:" / "*DefaultLayoutDLL:" name an option of the
// feature "RESDLL" whose "*Name:" lists the library files ("a.dll, b.dll"). Libraries are
// loaded once per process, as data, by one shared CResourceAccess; a library that failed
// to load is remembered and not tried again.
#pragma once

#include "qvpf/vnf_desc.h"
#include "win/types.h"

#include <map>
#include <string>
#include <string_view>

namespace Qvpf {

class CVNFAccess;

/// The resource questions of the rest of the system.
class IResourceHandler {
 public:
  virtual ~IResourceHandler() = default;
  virtual HMODULE GetModule(const std::u16string& libraries, int id, LPCWSTR type,
                            LPARAM unused) = 0;
  virtual void SetFolder(const std::u16string& folder) = 0;
  virtual bool GetString(CDeviceDescription_PlugIn* description, UINT id, std::u16string* text) = 0;
  virtual bool GetStringFrom(const std::u16string& libraries, int id, std::u16string* text) = 0;
};

/// The process's loaded resource libraries, by name, in one folder.
class CResourceAccess {
 public:
  /// The process's access, created on first use.
  static CResourceAccess* GetInstance();

  CResourceAccess(const CResourceAccess&) = delete;
  CResourceAccess& operator=(const CResourceAccess&) = delete;
  /// Frees every loaded library.
  virtual ~CResourceAccess();

  /// The library \p name (compared exactly, case included) of the folder: from the map,
  /// else loaded as data from folder + "\" + name and remembered, null included.
  HMODULE GetModule(const std::u16string& name);
  /// The folder later loads resolve names in; libraries already loaded stay.
  void SetFolder(const std::u16string& folder);
  std::u16string GetFolder();

 private:
  CResourceAccess() = default;

  std::u16string m_folder;
  std::map<std::u16string, HMODULE> m_modules;
};

/// Resource access for one user. Every handler shares the process's CResourceAccess and
/// its folder: the folder of the latest handler made (or SetFolder) wins.
class CResourceHandler : public IResourceHandler {
 public:
  /// Sets the shared folder to \p folder (the description folder).
  explicit CResourceHandler(const std::u16string& folder);
  ~CResourceHandler() override = default;

  /// The first library of the comma-separated \p libraries (blanks around each name
  /// removed) that loads and, when \p id is not 0, holds resource \p id of \p type.
  /// Null when none does.
  HMODULE GetModule(const std::u16string& libraries, int id, LPCWSTR type,
                    LPARAM unused = 0) override;
  void SetFolder(const std::u16string& folder) override;
  /// String \p id of the description's default string libraries (read on the first call
  /// and kept). \returns false when the description names none or none holds the string.
  bool GetString(CDeviceDescription_PlugIn* description, UINT id, std::u16string* text) override;
  /// String \p id of the first library of \p libraries that holds it, at most 8191
  /// characters. \returns false, \p text untouched, when none does.
  bool GetStringFrom(const std::u16string& libraries, int id, std::u16string* text) override;

 private:
  CResourceAccess* m_access;
  std::u16string m_stringLibraries;
};

/// GetDefaultResourceDllCached through an accessor over \p description.
bool GetDefaultResourceDll(CDeviceDescription_PlugIn* description, std::u16string_view kind,
                           std::u16string* libraries);
/// The default library list of \p kind ("String" or "Layout"), read from the description
/// once per process on the first call that finds it. \returns false for another kind or
/// while the description names none.
bool GetDefaultResourceDllCached(CVNFAccess* access, std::u16string_view kind,
                                 std::u16string* libraries);
/// The library list named by the top-level \p keyword: its option of feature "RESDLL",
/// that option's "*Name:". \returns false when any step finds nothing.
bool ResolveDefaultResourceDll(CVNFAccess* access, const std::string& keyword,
                               std::u16string* libraries);
/// A "RESDLL.<option>.<id>" reference in \p text: \p libraries becomes the "*Name:" of that
/// option of feature "RESDLL" (unchanged when the option has none) and \p id the decimal
/// number after the second dot (unchanged when it is not plain decimal). \returns false
/// when the text holds no such reference or the option is missing.
bool ResolveResDllReference(CDeviceDescription_PlugIn* description, const std::string& text,
                            std::u16string* libraries, uint32_t* id);
/// Removes leading and trailing U+0020.
void TrimBlanks(std::u16string& text);

/// Frees the loaded libraries and forgets the default lists, as the module's unload does;
/// the next handler starts afresh. For hosts that load another description.
void ReleaseResourceLibraries();

}  // namespace Qvpf
