// pf/framework/src/res/reshandler.cpp - loading resource libraries and their strings
// The resource lock guards the shared access, its folder and module map, and the two
// default lists. It is never held while the description is asked (the description takes
// its own lock), so a default list is read outside it and stored under it.
#include "qvpf/reshandler.h"

#include "qvpf/codepage.h"
#include "qvpf/critsec.h"
#include "qvpf/textutil.h"
#include "qvpf/vnf_access.h"
#include "win/module.h"
#include "win/resource.h"

#include <memory>
#include <vector>

namespace Qvpf {
namespace {

// Finds strings and other resources in comma-separated lists of resource libraries. One shared
// CResourceAccess loads each library by name and remembers it, and CResourceHandler objects walk a
// list from left to right until a library has what is asked for. If no list is given, the device
// description supplies a default one, which is then kept for the whole process. Handlers keep the
// pointer to the shared access, so ReleaseResourceLibraries must run only when no handler will be
// used again.
CCriticalSection2 g_resourceLock;
std::unique_ptr<CResourceAccess> g_access;
std::u16string g_stringLibraries;  // default lists: empty until the description answered
std::u16string g_layoutLibraries;

// Kinds other than these two have no default list; the null makes GetDefaultResourceDllCached
// fail.
std::u16string* DefaultListOf(std::u16string_view kind) {
  if (kind == u"String") return &g_stringLibraries;
  if (kind == u"Layout") return &g_layoutLibraries;
  return nullptr;
}

}  // namespace

// --- CResourceAccess ------------------------------------------------------------------

CResourceAccess* CResourceAccess::GetInstance() {
  // Creation happens under the lock, so two threads asking first at the same time get the same
  // object.
  CCritSecLock lock(g_resourceLock);
  if (!g_access) g_access.reset(new CResourceAccess);
  return g_access.get();
}

CResourceAccess::~CResourceAccess() {
  CCritSecLock lock(g_resourceLock);
  for (const auto& [name, module] : m_modules)
    if (module != nullptr) FreeLibrary(module);
  m_modules.clear();
}

// Each name is tried once and its result, null included, answers later requests. The map owns the
// modules: callers must not free them, and they last until the shared access is destroyed.
HMODULE CResourceAccess::GetModule(const std::u16string& name) {
  CCritSecLock lock(g_resourceLock);
  if (const auto it = m_modules.find(name); it != m_modules.end()) return it->second;
  // Names come from the description: plain file names of the driver folder only, so that
  // no name reaches a library elsewhere.
  if (name.empty() || name == u"." || name == u".." ||
      name.find_first_of(u"\\/:") != std::u16string::npos) {
    m_modules.emplace(name, nullptr);
    return nullptr;
  }
  const std::u16string path = m_folder + u"\\" + name;
  // As data: no library code runs, dependencies resolve from the library's folder.
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr,
                                  DONT_RESOLVE_DLL_REFERENCES | LOAD_WITH_ALTERED_SEARCH_PATH);
  m_modules.emplace(name, module);  // a failed load is remembered as null
  return module;
}

// The folder is shared by all handlers. It applies to names not yet in the map; those already
// there keep their module.
void CResourceAccess::SetFolder(const std::u16string& folder) {
  CCritSecLock lock(g_resourceLock);
  m_folder = folder;
}

std::u16string CResourceAccess::GetFolder() {
  CCritSecLock lock(g_resourceLock);
  return m_folder;
}

// --- CResourceHandler -----------------------------------------------------------------

CResourceHandler::CResourceHandler(const std::u16string& folder)
    : m_access(CResourceAccess::GetInstance()) {
  m_access->SetFolder(folder);
}

// With id 0 the first library that loads is enough; otherwise the library must also contain the
// resource of that type. An empty list is tried as one empty name, which gives null.
HMODULE CResourceHandler::GetModule(const std::u16string& libraries, int id, LPCWSTR type, LPARAM) {
  size_t begin = 0;
  for (;;) {
    const size_t comma = libraries.find(u',', begin);
    std::u16string name =
        libraries.substr(begin, comma == std::u16string::npos ? comma : comma - begin);
    // Allows blanks around commas: "a.dll, b.dll" gives "a.dll" and then " b.dll", which would
    // otherwise be looked up with its blank.
    TrimBlanks(name);
    HMODULE module = m_access->GetModule(name);
    if (module != nullptr &&
        (id == 0 ||
         FindResourceW(module, MAKEINTRESOURCEW(static_cast<WORD>(id)), type) != nullptr))
      return module;
    if (comma == std::u16string::npos) return nullptr;
    begin = comma + 1;
  }
}

void CResourceHandler::SetFolder(const std::u16string& folder) { m_access->SetFolder(folder); }

bool CResourceHandler::GetString(CDeviceDescription_PlugIn* description, UINT id,
                                 std::u16string* text) {
  // The default list is fetched on first use and then kept in the handler. A failed fetch leaves
  // it empty, so the next call tries again.
  if (m_stringLibraries.empty()) {
    CVNFAccess access(description);
    if (!GetDefaultResourceDllCached(&access, u"String", &m_stringLibraries)) return false;
  }
  return GetStringFrom(m_stringLibraries, static_cast<int>(id), text);
}

bool CResourceHandler::GetStringFrom(const std::u16string& libraries, int id,
                                     std::u16string* text) {
  if (text == nullptr) return false;
  size_t begin = 0;
  for (;;) {
    const size_t comma = libraries.find(u',', begin);
    const std::u16string name =
        libraries.substr(begin, comma == std::u16string::npos ? comma : comma - begin);
    // The name is a list of one here, so GetModule trims it. Id 0 leaves the search for the string
    // to LoadStringW.
    if (HMODULE module = GetModule(name, 0, nullptr)) {
      // A zero size asks for a read-only pointer to the string in the resource itself.
      const WCHAR* resource = nullptr;
      const int length =
          LoadStringW(module, static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&resource), 0);
      if (length > 0 && resource != nullptr) {
        // The string inside the resource need not end in a zero, so the returned length sets its
        // end.
        text->assign(resource, static_cast<size_t>(length));
        return true;
      }
    }
    if (comma == std::u16string::npos) return false;
    begin = comma + 1;
  }
}

// --- Default libraries and references -------------------------------------------------

bool GetDefaultResourceDll(CDeviceDescription_PlugIn* description, std::u16string_view kind,
                           std::u16string* libraries) {
  CVNFAccess access(description);
  return GetDefaultResourceDllCached(&access, kind, libraries);
}

// Looks in the cache, reads the description without the lock, then takes the lock again to store.
// Two threads may both read, but the first stored list stays and both return it.
bool GetDefaultResourceDllCached(CVNFAccess* access, std::u16string_view kind,
                                 std::u16string* libraries) {
  std::u16string* cached = DefaultListOf(kind);
  if (cached == nullptr || libraries == nullptr) return false;
  {
    CCritSecLock lock(g_resourceLock);
    if (!cached->empty()) {
      *libraries = *cached;
      return true;
    }
  }
  std::u16string read;
  if (access == nullptr ||
      !ResolveDefaultResourceDll(
          access, kind == u"String" ? "*DefaultStringDLL:" : "*DefaultLayoutDLL:", &read))
    return false;
  CCritSecLock lock(g_resourceLock);
  // An empty answer leaves the cache empty, so the description is asked again next time.
  if (cached->empty()) *cached = read;
  *libraries = *cached;
  return true;
}

// Follows the description in two steps: the text of the keyword entry names an option of the
// RESDLL feature, and the *Name: entry of that option holds the library list. The output is
// written only when every step succeeds.
bool ResolveDefaultResourceDll(CVNFAccess* access, const std::string& keyword,
                               std::u16string* libraries) {
  if (access == nullptr || libraries == nullptr) return false;
  VnfNodeHandle entry, feature, option, name;
  std::string optionName, list;
  if (!access->FindChild(nullptr, keyword, 0, &entry) || !access->GetNodeText(&entry, &optionName))
    return false;
  if (!access->HasValue(nullptr, "*Feature:", "RESDLL", &feature) ||
      !access->HasValue(&feature, "*Option:", optionName, &option))
    return false;
  if (!access->FindChild(&option, "*Name:", 0, &name) || !access->GetNodeText(&name, &list))
    return false;
  *libraries = Utf8ToWide(list);
  return true;
}

// Splits a reference at its dots: "RESDLL.Main.120" gives the option "Main" and the id 120. The
// prefix may stand anywhere in the text. Either output may be null if the caller does not need it.
bool ResolveResDllReference(CDeviceDescription_PlugIn* description, const std::string& text,
                            std::u16string* libraries, uint32_t* id) {
  static constexpr std::string_view kPrefix = "RESDLL.";
  const size_t prefix = text.find(kPrefix);
  if (prefix == std::string::npos) return false;
  const size_t begin = prefix + kPrefix.size();
  const size_t dot = text.find('.', begin);
  if (dot == std::string::npos) return false;
  CVNFAccess access(description);
  VnfNodeHandle feature, option;
  if (!access.HasValue(nullptr, "*Feature:", "RESDLL", &feature) ||
      !access.HasValue(&feature, "*Option:", text.substr(begin, dot - begin), &option))
    return false;
  std::string name;
  // Finding the option decides the result; without a *Name: entry the libraries argument keeps its
  // old content.
  if (libraries != nullptr && access.GetAttribute(&option, "*Name:", 0, &name))
    *libraries = Utf8ToWide(name);
  if (id != nullptr) ParseUInt(text.c_str() + dot + 1, id);
  return true;
}

// Removes blanks at both ends but not tabs. In "  ab " the first other character is at 2 and the
// last at 3, so two characters are kept.
void TrimBlanks(std::u16string& text) {
  const size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string::npos) {
    text.clear();
    return;
  }
  text = text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

// Clears the default lists together with the modules, so a later use starts from the description
// again. Destroying the access takes the same lock a second time on this thread, so the lock has
// to be re-entrant.
void ReleaseResourceLibraries() {
  CCritSecLock lock(g_resourceLock);
  g_access.reset();
  g_stringLibraries.clear();
  g_layoutLibraries.clear();
}

}  // namespace Qvpf
