// platform/src/com/typelib.cpp - type libraries of our text form, loaded from a module's
// resource TYPELIB 1 and registered below HKEY_CLASSES_ROOT\TypeLib
// The form: a first line "QVTLB 1", then "library <name> {id} <major>.<minor> [lcid]" and a
// line "coclass <name> {id}" per class ('#' starts a comment).

#include "win/oleauto.h"

#include "common/text.h"
#include "win/file.h"
#include "win/memory.h"
#include "win/module.h"
#include "win/registry.h"
#include "win/resource.h"
#include "com/single_interface.h"

#include <atomic>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TypeLibText {
  std::u16string name;
  TLIBATTR attr{};
  std::vector<std::pair<std::u16string, GUID>> coclasses;
};

bool parseGuid(const std::string& text, GUID& out) {
  return SUCCEEDED(CLSIDFromString(qv::widen(text).c_str(), &out));
}

// Fills out as it goes, so its content counts only when true is returned. That takes the header
// line and exactly one library line; coclass lines may come before or after it.
bool parseTypeLib(std::string_view bytes, TypeLibText& out) {
  std::istringstream in{std::string(bytes)};
  std::string line;
  if (!std::getline(in, line) || line.rfind("QVTLB 1", 0) != 0) return false;
  bool library = false;
  while (std::getline(in, line)) {
    // The comment goes before the line is split, so a line holding only a comment becomes blank
    // and is skipped.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream f(line);
    std::string word, name, id;
    if (!(f >> word)) continue;
    if (!(f >> name >> id)) return false;
    GUID g{};
    if (!parseGuid(id, g)) return false;
    // A second library line fails this test and ends in the final else, which rejects the text.
    if (word == "library" && !library) {
      std::string version;
      unsigned major = 0, minor = 0;
      // Both numbers are decimal and must fit a WORD: 65535 passes, 65536 is refused.
      if (!(f >> version) || std::sscanf(version.c_str(), "%u.%u", &major, &minor) != 2 ||
          major > 0xFFFF || minor > 0xFFFF)
        return false;
      unsigned lcid = 0;
      // Optional: without it the extraction fails and lcid is 0.
      f >> lcid;
      out.name = qv::widen(name);
      out.attr.guid = g;
      out.attr.lcid = lcid;
      // Taken from the pointer size of this build, not from the text; it later picks the win64 or
      // win32 key.
      out.attr.syskind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
      out.attr.wMajorVerNum = static_cast<WORD>(major);
      out.attr.wMinorVerNum = static_cast<WORD>(minor);
      library = true;
    } else if (word == "coclass") {
      out.coclasses.emplace_back(qv::widen(name), g);
    } else {
      return false;
    }
  }
  return library;
}

class TypeLib final : public qv::SingleInterface<ITypeLib, IID_ITypeLib> {
 public:
  explicit TypeLib(TypeLibText text) : m_text(std::move(text)) {}
  UINT GetTypeInfoCount() override { return static_cast<UINT>(m_text.coclasses.size()); }
  // Each call hands out a new copy that the caller must return through ReleaseTLibAttr.
  HRESULT GetLibAttr(TLIBATTR** attr) override {
    if (attr == nullptr) return E_INVALIDARG;
    *attr = new TLIBATTR(m_text.attr);
    return S_OK;
  }
  void ReleaseTLibAttr(TLIBATTR* attr) override { delete attr; }
  const TypeLibText& text() const { return m_text; }

 private:
  ~TypeLib() = default;
  TypeLibText m_text;
};

std::u16string guidText(const GUID& g) {
  WCHAR text[40];
  StringFromGUID2(g, text, 40);
  return text;
}

// Version parts are written in hexadecimal: 1.10 becomes the key 1.a.
std::u16string versionKey(const GUID& id, WORD major, WORD minor) {
  char v[16];
  std::snprintf(v, sizeof v, "%x.%x", major, minor);
  return u"TypeLib\\" + guidText(id) + u"\\" + qv::widen(v);
}

// Creates the key if need be and writes its unnamed value. The size is in bytes and includes the
// terminator: a text of 5 characters takes (5 + 1) * 2 = 12.
LSTATUS setDefault(const std::u16string& path, const std::u16string& text) {
  HKEY key = nullptr;
  LSTATUS r = RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr);
  if (r != ERROR_SUCCESS) return r;
  r = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
  RegCloseKey(key);
  return r;
}

// Deletes \p path and every key below it.
LSTATUS deleteTree(HKEY root, const std::u16string& path) {
  HKEY key = nullptr;
  LSTATUS r = RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS, &key);
  if (r != ERROR_SUCCESS) return r;
  std::vector<std::u16string> children;
  // Names are gathered first, since deleting subkeys during the enumeration would shift the
  // indexes.
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    DWORD chars = 256;
    if (RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    children.emplace_back(name);
  }
  RegCloseKey(key);
  // Results here are not checked, but a child that remains makes the final RegDeleteKeyW fail, as
  // it refuses a key with subkeys.
  for (const auto& c : children) deleteTree(root, path + u"\\" + c);
  return RegDeleteKeyW(root, path.c_str());
}

}  // namespace

HRESULT LoadTypeLibEx(LPCWSTR szFile, REGKIND regkind, ITypeLib** pptlib) {
  if (szFile == nullptr || pptlib == nullptr) return E_INVALIDARG;
  *pptlib = nullptr;
  // Loaded as data only, so no code of the file runs.
  HMODULE module = LoadLibraryExW(szFile, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return TYPE_E_CANTLOADLIBRARY;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), u"TYPELIB");
  HRESULT hr = TYPE_E_CANTLOADLIBRARY;
  TypeLibText text;
  if (found != nullptr) {
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
    const DWORD size = SizeofResource(module, found);
    hr = bytes != nullptr && parseTypeLib(std::string_view(bytes, size), text) ? S_OK
                                                                               : TYPE_E_INVDATAREAD;
  }
  // Comes after parsing, as bytes points into the module; text holds its own copies.
  FreeLibrary(module);
  if (FAILED(hr)) return hr;
  auto* lib = new TypeLib(std::move(text));
  if (regkind == REGKIND_REGISTER) {
    hr = RegisterTypeLib(lib, szFile, nullptr);
    if (FAILED(hr)) {
      // Drops the only reference, which deletes the object; *pptlib stays null.
      lib->Release();
      return hr;
    }
  }
  *pptlib = lib;
  return S_OK;
}

HRESULT RegisterTypeLib(ITypeLib* ptlib, LPCWSTR szFullPath, LPCWSTR szHelpDir) {
  if (ptlib == nullptr || szFullPath == nullptr) return E_INVALIDARG;
  // The cast is unchecked: ptlib must be an object of the TypeLib class above.
  const TypeLibText& t = static_cast<TypeLib*>(ptlib)->text();
  const std::u16string base = versionKey(t.attr.guid, t.attr.wMajorVerNum, t.attr.wMinorVerNum);
  std::u16string helpDir(qv::view(szHelpDir));
  // Without a help directory the file's own folder is used: C:\a\b.dll gives C:\a, and a bare file
  // name gives an empty text.
  if (szHelpDir == nullptr) {
    helpDir = szFullPath;
    const size_t slash = helpDir.find_last_of(u"\\/");
    helpDir.erase(slash == std::u16string::npos ? 0 : slash);
  }
  char lcid[16];
  // Hexadecimal, while the library text has it in decimal: 1033 becomes 409.
  std::snprintf(lcid, sizeof lcid, "%x", t.attr.lcid);
  const std::u16string platform = t.attr.syskind == SYS_WIN64 ? u"win64" : u"win32";
  if (setDefault(base, t.name) != ERROR_SUCCESS ||
      setDefault(base + u"\\" + qv::widen(lcid) + u"\\" + platform, szFullPath) != ERROR_SUCCESS ||
      setDefault(base + u"\\FLAGS", u"0") != ERROR_SUCCESS ||
      setDefault(base + u"\\HELPDIR", helpDir) != ERROR_SUCCESS)
    return TYPE_E_REGISTRYACCESS;
  return S_OK;
}

HRESULT UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, DWORD, SYSKIND) {
  const std::u16string base = versionKey(libID, wVerMajor, wVerMinor);
  // Removes the one version with all its languages and platforms, as the last two parameters are
  // not used.
  if (deleteTree(HKEY_CLASSES_ROOT, base) != ERROR_SUCCESS) return TYPE_E_REGISTRYACCESS;
  const std::u16string idKey = u"TypeLib\\" + guidText(libID);
  RegDeleteKeyW(HKEY_CLASSES_ROOT, idKey.c_str());  // only when nothing else is below it
  return S_OK;
}
