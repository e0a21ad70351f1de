// platform/src/module/module.cpp - the module table
// A file under the root that is a shared library (ELF) is loaded with dlopen, one that is
// a resource library is read as data; either wins over a stand-in registered by the same
// file name or path, which answers otherwise. Handles look like image bases.

#include "win/module.h"

#include "common/text.h"
#include "module/builtin_modules.h"
#include "host/module.h"
#include "module/module_table.h"
#include "module/shared_object.h"
#include "process_state.h"
#include "win/error.h"
#include "win/resource.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

namespace {

constexpr ULONG_PTR kProcessModule = 0x00400000;
constexpr char16_t kSystemFolder[] = u"C:\\Windows\\System32\\";

struct Registration {
  host::ModuleSpec spec;
  bool builtin = false;
  std::filesystem::path shippedResources;  // a platform module's, outside the root
};

struct Loaded {
  std::u16string path;
  std::u16string pathKey;
  std::u16string fileKey;
  std::map<std::string, void*> byName;
  std::map<WORD, void*> byOrdinal;
  std::shared_ptr<qv::ResourceLibrary> resources;
  int refs = 0;
  void* object = nullptr;  // dlopen handle of a shared library loaded to run
  bool dataImage = false;  // a shared library loaded for its resources only
};

using DllMainProc = BOOL (*)(HINSTANCE, DWORD, LPVOID);

struct Table {
  std::recursive_mutex lock;
  std::map<std::u16string, Registration> registrations;  // by folded file name
  std::map<ULONG_PTR, Loaded> loaded;
  ULONG_PTR nextBase = 0x10000000;
  std::string lastError;
  std::vector<host::ModuleSpec> extraBuiltins;  // registerBuiltinModule, kept over resets
};

std::u16string fileNameOf(std::u16string_view path) {
  auto slash = path.find_last_of(u"\\/");
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

// Adds ".dll" to a name without extension; a final "." means "no extension".
std::u16string withExtension(std::u16string name) {
  auto file = fileNameOf(name);
  if (!file.empty() && file.back() == u'.') {
    name.pop_back();
  } else if (!file.empty() && file.find(u'.') == std::u16string::npos) {
    name += u".dll";
  }
  return name;
}

// One spelling of a path for lookups: "/" as "\\", repeated separators as one (a leading
// "\\\\" of a network path kept), case folded.
std::u16string pathKey(std::u16string_view path) {
  std::u16string out;
  for (char16_t c : path) {
    if (c == u'/') c = u'\\';
    if (c == u'\\' && out.size() > 1 && out.back() == u'\\') continue;
    out += c;
  }
  return qv::folded(out);
}

// How a name given to the loader is looked up: by path when it names a folder or drive,
// else by file name.
struct LookupKey {
  bool byPath;
  std::u16string key;
};
LookupKey lookupKey(std::u16string_view name) {
  bool byPath = name.find_first_of(u"\\/:") != std::u16string_view::npos;
  return {byPath, byPath ? pathKey(name) : qv::folded(name)};
}

void addBuiltins(Table& t);
bool lookupPath(HMODULE module, std::u16string& path);

Table& moduleTable() {
  static Table* t = [] {
    auto* made = new Table;  // lives to the end of the process
    addBuiltins(*made);
    qv::setModulePathLookup(&lookupPath);  // GetModuleFileNameW asks the table
    return made;
  }();
  return *t;
}

void addBuiltins(Table& t) {
  std::vector<Registration> builtins = {
      {qv::winsockModule(), true, {}},
      {qv::kernel32Module(), true, {}},
      {qv::twainManagerModule(), true, {}},
      {qv::htmlHelpModule(), true, {}},
      {qv::imm32Module(), true, {}},
      {qv::comctl32Module(), true, {}},
      {qv::comdlg32Module(), true, {}},
      {qv::compstuiModule(), true, qv::platformResourceFile("compstui.dll.qvres")}};
  for (const auto& spec : t.extraBuiltins) builtins.push_back({spec, true, {}});
  for (auto& r : builtins) {
    r.spec.name = withExtension(r.spec.name);
    auto key = qv::folded(fileNameOf(r.spec.name));
    t.registrations[key] = std::move(r);
  }
}

// Libraries still loaded at a reset leave the table without their DllMain running, and
// stay mapped: host state they registered (classes, windows) may still point into them.
const bool kModuleResetRegistered = host::registerReset([] {
  auto& t = moduleTable();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  t.loaded.clear();
  t.registrations.clear();
  addBuiltins(t);
});

std::u16string registeredPath(const host::ModuleSpec& spec) {
  return spec.path.empty() ? std::u16string(kSystemFolder) + withExtension(spec.name) : spec.path;
}

// A library loaded to run answers before one loaded as data; \p toRun skips the latter.
std::optional<ULONG_PTR> findLoaded(bool byPath, const std::u16string& key, bool toRun = false) {
  std::optional<ULONG_PTR> data;
  for (auto& [h, m] : moduleTable().loaded) {
    if ((byPath ? m.pathKey : m.fileKey) != key) continue;
    if (!m.dataImage) return h;
    if (!toRun && !data) data = h;
  }
  return data;
}

// Loading as data runs no code of a shared library; neither does a load that must not
// run DllMain (dlopen would run the library's constructors).
bool asData(DWORD flags) {
  return (flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE |
                   LOAD_LIBRARY_AS_IMAGE_RESOURCE | DONT_RESOLVE_DLL_REFERENCES)) != 0;
}

HMODULE addLoaded(Loaded m) {
  auto& t = moduleTable();
  ULONG_PTR base = t.nextBase;
  t.nextBase += 0x10000;
  m.refs = 1;
  m.pathKey = pathKey(m.path);
  m.fileKey = qv::folded(fileNameOf(m.path));
  t.loaded.emplace(base, std::move(m));
  return reinterpret_cast<HMODULE>(base);
}

// Counts one more reference to a loaded library.
HMODULE addReference(ULONG_PTR h) {
  ++moduleTable().loaded[h].refs;
  return reinterpret_cast<HMODULE>(h);
}

HMODULE fail(DWORD code, std::string why) {
  moduleTable().lastError = std::move(why);
  SetLastError(code);
  return nullptr;
}

// The resource library of a registered module: its file under the root, else the one the
// platform ships for it; empty for none.
std::filesystem::path registeredResources(const Registration& r) {
  if (!r.spec.resourceFile.empty()) return host::hostPath(r.spec.resourceFile);
  return r.shippedResources;
}

HMODULE loadRegistered(const Registration& r) {
  Loaded m;
  m.path = registeredPath(r.spec);
  for (const auto& e : r.spec.entries) {
    if (!e.name.empty()) m.byName[e.name] = e.proc;
    if (e.ordinal != 0) m.byOrdinal[e.ordinal] = e.proc;
  }
  if (auto file = registeredResources(r); !file.empty()) {
    std::string error;
    m.resources = qv::ResourceLibrary::load(file, &error);
    if (!m.resources) return fail(ERROR_RESOURCE_DATA_NOT_FOUND, error);
  }
  return addLoaded(std::move(m));
}

// The resources of a shared library: the resource library beside it (see README.md).
std::filesystem::path resourcesBeside(const std::filesystem::path& real) {
  std::filesystem::path beside = real;
  beside += ".qvres";
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(real.parent_path(), ec))
    if (qv::folded(e.path().filename().u16string()) == qv::folded(beside.filename().u16string()))
      return e.path();
  return {};
}

bool loadableFile(const std::filesystem::path& real) {
  std::error_code ec;
  return !real.empty() && std::filesystem::is_regular_file(real, ec) &&
         (qv::elfKind(real) == qv::ElfKind::Library || qv::ResourceLibrary::isLibraryFile(real));
}

HMODULE loadSharedObject(const std::u16string& path, const std::filesystem::path& real,
                         bool dataOnly) {
  Loaded m;
  m.path = host::windowsPath(real);  // the file's own spelling, found once
  if (m.path.empty()) m.path = path;
  // A spelling the loader's lookup did not fold to this one ("..") still finds it.
  if (auto h = findLoaded(true, pathKey(m.path), !dataOnly)) return addReference(*h);
  m.dataImage = dataOnly;
  if (auto res = resourcesBeside(real); !res.empty()) {
    std::string error;
    m.resources = qv::ResourceLibrary::load(res, &error);
    if (!m.resources) return fail(ERROR_BAD_EXE_FORMAT, error);
  }
  if (dataOnly) return addLoaded(std::move(m));
  std::string error;
  m.object = qv::openSharedObject(real, &error);
  if (m.object == nullptr) {
    // As the system answers: a missing library it needs, a missing import, a broken file.
    DWORD code = error.find("cannot open shared object") != std::string::npos ? ERROR_MOD_NOT_FOUND
                 : error.find("undefined symbol") != std::string::npos        ? ERROR_PROC_NOT_FOUND
                                                                       : ERROR_BAD_EXE_FORMAT;
    return fail(code, host::toUtf8(path) + ": " + error);
  }
  void* object = m.object;
  auto dllMain = reinterpret_cast<DllMainProc>(qv::ownSymbol(object, "DllMain"));
  HMODULE h = addLoaded(std::move(m));
  if (dllMain == nullptr || dllMain(h, DLL_PROCESS_ATTACH, nullptr)) return h;
  // The system undoes a failed attach as a process detach, then unloads.
  dllMain(h, DLL_PROCESS_DETACH, nullptr);
  moduleTable().loaded.erase(reinterpret_cast<ULONG_PTR>(h));
  qv::closeSharedObject(object);
  return fail(ERROR_DLL_INIT_FAILED, host::toUtf8(path) + ": DllMain failed the attach");
}

HMODULE loadDataFile(const std::u16string& path, DWORD flags) {
  auto real = host::hostPath(path);
  std::error_code ec;
  if (real.empty() || !std::filesystem::is_regular_file(real, ec))
    return fail(ERROR_MOD_NOT_FOUND, "no module " + host::toUtf8(path));
  switch (qv::elfKind(real)) {
    case qv::ElfKind::Library: return loadSharedObject(path, real, asData(flags));
    case qv::ElfKind::Foreign:
      return fail(ERROR_BAD_EXE_FORMAT, host::toUtf8(path) + " is a shared object of another kind");
    case qv::ElfKind::None: break;
  }
  if (!qv::ResourceLibrary::isLibraryFile(real))
    return fail(ERROR_BAD_EXE_FORMAT, host::toUtf8(path) + " is not a library");
  std::string error;
  auto lib = qv::ResourceLibrary::load(real, &error);
  if (!lib) return fail(ERROR_BAD_EXE_FORMAT, error);
  Loaded m;
  m.path = path;
  m.resources = std::move(lib);
  return addLoaded(std::move(m));
}

const Registration* registrationByPath(const std::u16string& key) {
  for (auto& [k, r] : moduleTable().registrations)
    if (pathKey(registeredPath(r.spec)) == key) return &r;
  return nullptr;
}

Loaded* loadedOf(HMODULE h) {
  auto it = moduleTable().loaded.find(reinterpret_cast<ULONG_PTR>(h));
  return it == moduleTable().loaded.end() ? nullptr : &it->second;
}

bool lookupPath(HMODULE module, std::u16string& path) {
  if (reinterpret_cast<ULONG_PTR>(module) == kProcessModule) return qv::modulePath(nullptr, path);
  auto& t = moduleTable();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  Loaded* m = loadedOf(module);
  if (m == nullptr) return false;
  path = m->path;
  return true;
}

// An export of a shared library by name, or by ordinal through its QvOrdinalExports.
void* sharedObjectProc(void* object, LPCSTR name) {
  if (name == nullptr) return nullptr;
  if (!IS_INTRESOURCE(name)) return qv::ownSymbol(object, name);
  auto ordinal = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
  const auto* exports =
      static_cast<const QV_ORDINAL_EXPORT*>(qv::ownSymbol(object, QV_ORDINAL_TABLE));
  for (; exports != nullptr && exports->name != nullptr; ++exports)
    if (exports->ordinal == ordinal) return qv::ownSymbol(object, exports->name);
  return nullptr;
}

}  // namespace

HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE, DWORD dwFlags) {
  std::u16string name(qv::view(lpLibFileName));
  for (auto& c : name)
    if (c == u'/') c = u'\\';
  if (name.empty() || name.back() == u'\\')
    return fail(ERROR_MOD_NOT_FOUND, "no module " + host::toUtf8(name));
  name = withExtension(name);
  auto& t = moduleTable();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  const bool toRun = !asData(dwFlags);
  auto [hasFolder, key] = lookupKey(name);
  if (auto h = findLoaded(hasFolder, key, toRun)) return addReference(*h);
  if (hasFolder) {
    const Registration* r = registrationByPath(key);
    if (r != nullptr && !loadableFile(host::hostPath(name))) return loadRegistered(*r);
    return loadDataFile(name, dwFlags);
  }
  // A bare name is looked for in the system folder only.
  std::u16string systemPath = std::u16string(kSystemFolder) + name;
  if (auto h = findLoaded(true, pathKey(systemPath), toRun)) return addReference(*h);
  if (auto it = t.registrations.find(key);
      it != t.registrations.end() && !loadableFile(host::hostPath(systemPath)))
    return loadRegistered(it->second);
  return loadDataFile(systemPath, dwFlags);
}

HMODULE LoadLibraryW(LPCWSTR lpLibFileName) { return LoadLibraryExW(lpLibFileName, nullptr, 0); }

HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
  if (lpModuleName == nullptr) return reinterpret_cast<HMODULE>(kProcessModule);
  std::u16string name = withExtension(std::u16string(lpModuleName));
  for (auto& c : name)
    if (c == u'/') c = u'\\';
  auto& t = moduleTable();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto [hasFolder, key] = lookupKey(name);
  if (auto h = findLoaded(hasFolder, key)) return reinterpret_cast<HMODULE>(*h);
  // Kernel32 is mapped in every process: its first handle is a reference never dropped.
  if (!hasFolder && key == u"kernel32.dll")
    if (auto it = t.registrations.find(key); it != t.registrations.end())
      return loadRegistered(it->second);
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

BOOL GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule) {
  if (phModule == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *phModule = nullptr;
  constexpr DWORD kKnown = GET_MODULE_HANDLE_EX_FLAG_PIN |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT |
                           GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
  if ((dwFlags & ~kKnown) != 0 ||
      (dwFlags & (GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT)) ==
          (GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& t = moduleTable();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  HMODULE found = nullptr;
  if ((dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) != 0) {
    void* object = qv::objectOfAddress(lpModuleName);
    if (object == nullptr) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return FALSE;
    }
    for (auto& [base, m] : t.loaded)
      if (m.object == object) found = reinterpret_cast<HMODULE>(base);
    // Code outside the loaded libraries (the program, the platform) is the process's.
    if (found == nullptr) found = reinterpret_cast<HMODULE>(kProcessModule);
  } else {
    found = GetModuleHandleW(lpModuleName);
    if (found == nullptr) return FALSE;
  }
  if ((dwFlags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) == 0)
    if (Loaded* m = loadedOf(found)) ++m->refs;
  *phModule = found;
  return TRUE;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  auto& t = moduleTable();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  Loaded* m = loadedOf(hModule);
  if (m == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* proc = nullptr;
  if (m->object != nullptr) {
    proc = sharedObjectProc(m->object, lpProcName);
  } else if (IS_INTRESOURCE(lpProcName)) {
    auto it = m->byOrdinal.find(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(lpProcName)));
    if (it != m->byOrdinal.end()) proc = it->second;
  } else if (lpProcName != nullptr) {
    auto it = m->byName.find(lpProcName);
    if (it != m->byName.end()) proc = it->second;
  }
  if (proc == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(proc);
}

BOOL FreeLibrary(HMODULE hLibModule) {
  auto& t = moduleTable();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto it = t.loaded.find(reinterpret_cast<ULONG_PTR>(hLibModule));
  if (it == t.loaded.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--it->second.refs > 0) return TRUE;
  if (void* object = it->second.object) {
    // DllMain runs while the library is still in the table (it may ask its own path).
    if (auto dllMain = reinterpret_cast<DllMainProc>(qv::ownSymbol(object, "DllMain")))
      dllMain(hLibModule, DLL_PROCESS_DETACH, nullptr);
    t.loaded.erase(reinterpret_cast<ULONG_PTR>(hLibModule));
    qv::closeSharedObject(object);
    return TRUE;
  }
  t.loaded.erase(it);
  return TRUE;
}

BOOL DisableThreadLibraryCalls(HMODULE hLibModule) {
  auto& t = moduleTable();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  if (t.loaded.find(reinterpret_cast<ULONG_PTR>(hLibModule)) == t.loaded.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

namespace qv {

std::filesystem::path platformResourceFile(std::string_view file) {
  return std::filesystem::path(QV_PLATFORM_RESOURCES) / file;
}

std::shared_ptr<const ResourceLibrary> moduleResources(HMODULE module) {
  auto& t = moduleTable();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  Loaded* m = loadedOf(module);
  return m == nullptr ? nullptr : m->resources;
}

std::shared_ptr<const ResourceLibrary> libraryResourcesByPath(std::u16string_view path) {
  std::u16string name = withExtension(std::u16string(path));
  auto key = pathKey(name);
  {
    auto& t = moduleTable();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    if (auto h = findLoaded(true, key)) return t.loaded[*h].resources;
    const Registration* r = registrationByPath(key);
    if (r != nullptr && !loadableFile(host::hostPath(name))) {
      auto file = registeredResources(*r);
      return file.empty() ? nullptr : ResourceLibrary::load(file, nullptr);
    }
  }
  auto real = host::hostPath(name);
  if (real.empty()) return nullptr;
  if (elfKind(real) == ElfKind::Library) {
    auto beside = resourcesBeside(real);
    return beside.empty() ? nullptr : ResourceLibrary::load(beside, nullptr);
  }
  if (!ResourceLibrary::isLibraryFile(real)) return nullptr;
  return ResourceLibrary::load(real, nullptr);
}

}  // namespace qv

namespace host {
namespace {

void addRegistration(ModuleSpec spec, bool builtin) {
  auto& t = moduleTable();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  spec.name = withExtension(spec.name);
  auto key = qv::folded(fileNameOf(spec.name));
  if (builtin) t.extraBuiltins.push_back(spec);
  t.registrations[key] = Registration{std::move(spec), builtin, {}};
}

}  // namespace

void registerModule(ModuleSpec spec) { addRegistration(std::move(spec), false); }
void registerBuiltinModule(ModuleSpec spec) { addRegistration(std::move(spec), true); }

void unregisterModule(std::u16string_view name) {
  auto& t = moduleTable();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  t.registrations.erase(qv::folded(fileNameOf(withExtension(std::u16string(name)))));
}

int moduleLoadCount(std::u16string_view nameOrPath) {
  std::u16string name = withExtension(std::u16string(nameOrPath));
  auto& t = moduleTable();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto [hasFolder, key] = lookupKey(name);
  auto h = findLoaded(hasFolder, key);
  return h ? t.loaded[*h].refs : 0;
}

std::string moduleLoadError() {
  auto& t = moduleTable();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  return t.lastError;
}

}  // namespace host
