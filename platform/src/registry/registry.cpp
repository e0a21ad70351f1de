// platform/src/registry/registry.cpp - the registry over one in-process key tree
// Open handles hold their key; a key deleted under an open handle answers
// ERROR_KEY_DELETED. The host side saves and loads the tree as text.

#include "win/registry.h"

#include "common/text.h"
#include "host/registry.h"
#include "registry/registry_rights.h"
#include "win/error.h"
#include "win/system.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

namespace {

// Serves the Windows registry calls from a tree of keys in memory and lets the host side read,
// change, save and load that tree directly. An API call that works on a key goes through resolve
// under the registry's one lock, which turns the HKEY into a key plus the rights it was opened
// with; those rights are tested by the calls that need them. Host functions address keys by root
// and path instead, so neither handle rights nor the HKEY_LOCAL_MACHINE denial applies to them.
// The lock is not recursive: a function that takes it must not call another that does while still
// holding it.
constexpr size_t kMaxKeyName = 255;
// Both limits count UTF-16 units without a terminator, and a name of exactly the limit is still
// accepted.
constexpr size_t kMaxValueName = 16383;

// The data is kept as raw bytes; the type is stored beside it and never checked against the data's
// size or content.
struct Value {
  std::u16string name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// A key is owned by its parent's subKeys map and shared by any open handle, so it can outlive its
// place in the tree.
struct Key {
  std::u16string name;
  // A plain pointer, null only for a root. It does not keep the parent alive, so it may be
  // followed only while the key is still in the tree; resolve ensures this by turning away deleted
  // keys.
  Key* parent = nullptr;
  bool deleted = false;
  // Folded names make lookups ignore case, while Key::name keeps the spelling used at creation.
  // The map's order is also the order in which subkeys are enumerated and saved.
  std::map<std::u16string, std::shared_ptr<Key>> subKeys;  // by folded name
  std::vector<Value> values;                                // in the order made
  FILETIME lastWrite{};                                     // host clock of the last change

  // Returns a pointer into the values vector, so it holds only until a value is added or removed.
  Value* findValue(std::u16string_view n) {
    for (auto& v : values)
      if (qv::equalsNoCase(v.name, n)) return &v;
    return nullptr;
  }
};

/// The key changed now (the host clock).
void touch(Key& k) { GetSystemTimeAsFileTime(&k.lastWrite); }

// The rights are those asked for at opening, recorded without any check; later calls test them bit
// by bit.
struct Handle {
  std::shared_ptr<Key> key;
  REGSAM access = 0;
};

// All state behind the API except the per-thread scope count; everything in it is guarded by the
// lock member.
struct Registry {
  std::mutex lock;
  // Indexed by rootIndex: 0 is HKEY_CLASSES_ROOT, 1 HKEY_CURRENT_USER and 2 HKEY_LOCAL_MACHINE,
  // the same order as kRootNames.
  std::shared_ptr<Key> roots[3];
  std::map<ULONG_PTR, Handle> handles;
  ULONG_PTR nextHandle = 0x1000;
  bool localMachineDenied = false;

  Registry() { clear(); }
  // Takes no lock, so a caller outside the constructor must hold it. It works on members rather
  // than through reg(), because the constructor runs while reg()'s static is still being built.
  void clear() {
    for (auto& r : roots) r = std::make_shared<Key>();
    // The spooler's forms key exists as on Windows, last written long ago.
    std::shared_ptr<Key> k = roots[2];
    // These keys never pass through touch, so their last write time stays at the zero FILETIME.
    for (const char16_t* part : {u"SYSTEM", u"CurrentControlSet", u"Control", u"Print", u"Forms"}) {
      auto sub = std::make_shared<Key>();
      sub->name = part;
      sub->parent = k.get();
      k = k->subKeys.emplace(qv::folded(part), sub).first->second;
    }
    // nextHandle is deliberately left out of the reset: since ids are not handed out again, a
    // handle from before it answers ERROR_INVALID_HANDLE instead of reaching a new key.
    handles.clear();
    localMachineDenied = false;
  }
};

// Counts the nested RegistryServiceScope objects on this thread. Being thread-local, a scope lifts
// the HKEY_LOCAL_MACHINE denial for its own thread alone.
thread_local int t_serviceScopes = 0;

// Built on first use, so it is ready even when another static initialiser gets here first.
Registry& reg() {
  static Registry r;
  return r;
}

const bool kRegistryResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(reg().lock);
  reg().clear();
});

// Gives 0 to 2 for the predefined roots, for example 0x80000002 gives 2, and -1 for any other
// handle value.
int rootIndex(HKEY h) {
  auto v = reinterpret_cast<ULONG_PTR>(h);
  if (v >= 0x80000000u && v <= 0x80000002u) return static_cast<int>(v - 0x80000000u);
  return -1;
}

// Resolves a handle; predefined roots carry every right. Caller holds the lock.
LSTATUS resolve(HKEY h, Handle& out) {
  int root = rootIndex(h);
  if (root >= 0) {
    out = Handle{reg().roots[root], KEY_ALL_ACCESS};
    return ERROR_SUCCESS;
  }
  auto it = reg().handles.find(reinterpret_cast<ULONG_PTR>(h));
  if (it == reg().handles.end()) return ERROR_INVALID_HANDLE;
  // The copy shares ownership of the key, so the key stays alive for the rest of the call even if
  // the tree drops it.
  out = it->second;
  if (out.key->deleted) return ERROR_KEY_DELETED;
  return ERROR_SUCCESS;
}

std::vector<std::u16string> splitPath(std::u16string_view path) {
  std::vector<std::u16string> parts;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t end = path.find(u'\\', pos);
    if (end == std::u16string_view::npos) end = path.size();
    if (end > pos) parts.emplace_back(path.substr(pos, end - pos));
    pos = end + 1;
  }
  return parts;
}

std::shared_ptr<Key> findKey(std::shared_ptr<Key> from, std::u16string_view path) {
  for (const auto& part : splitPath(path)) {
    auto it = from->subKeys.find(qv::folded(part));
    if (it == from->subKeys.end()) return nullptr;
    from = it->second;
  }
  return from;
}

// Whether a write to \p k is refused by the host's HKEY_LOCAL_MACHINE denial. Caller
// holds the lock.
bool writeDenied(const Key& k) {
  // An open service scope on the calling thread overrides the denial.
  if (!reg().localMachineDenied || t_serviceScopes > 0) return false;
  // Walks the parent pointers up to the root, so the key must still be in the tree. The root is
  // compared by address, as roots carry no name.
  const Key* top = &k;
  while (top->parent != nullptr) top = top->parent;
  return top == reg().roots[2].get();
}

// Caller holds the lock. Ids run 0x1000, 0x1004, 0x1008 and so on, and a closed id is not used
// again.
HKEY newHandle(std::shared_ptr<Key> key, REGSAM access) {
  auto id = reg().nextHandle;
  reg().nextHandle += 4;
  reg().handles[id] = Handle{std::move(key), access};
  return reinterpret_cast<HKEY>(id);
}

// The whole subtree must be marked, not just its top: a handle to a descendant keeps only that
// descendant alive, and without the mark resolve would let it through with a parent pointer to a
// freed key.
void markDeleted(Key& k) {
  k.deleted = true;
  for (auto& [n, sub] : k.subKeys) markDeleted(*sub);
}

// Copies \p text plus terminator into a character buffer of *\p cch; sets *\p cch to the
// length without terminator on success.
LSTATUS putName(std::u16string_view text, LPWSTR buf, LPDWORD cch) {
  if (cch == nullptr || buf == nullptr) return ERROR_INVALID_PARAMETER;
  // The incoming count includes room for the terminator, the outgoing one does not: "Forms" needs
  // 6 and reports 5. When the buffer is too small the count is left as it was.
  if (*cch < text.size() + 1) return ERROR_MORE_DATA;
  qv::copyZ(buf, text);
  *cch = static_cast<DWORD>(text.size());
  return ERROR_SUCCESS;
}

// With a null data pointer this is a size query: type and size are reported and the call succeeds.
// With a buffer that is too small, the needed size is stored and nothing is copied; the type has
// been written by then.
LSTATUS putData(const Value& v, LPDWORD type, LPBYTE data, LPDWORD cb) {
  if (type != nullptr) *type = v.type;
  auto size = static_cast<DWORD>(v.data.size());
  if (data != nullptr) {
    if (cb == nullptr) return ERROR_INVALID_PARAMETER;
    if (*cb < size) {
      *cb = size;
      return ERROR_MORE_DATA;
    }
    // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (size != 0) std::memcpy(data, v.data.data(), size);
  }
  if (cb != nullptr) *cb = size;
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> g(reg().lock);
  Handle h;
  if (auto rc = resolve(hKey, h); rc != ERROR_SUCCESS) return rc;
  // An empty subkey path finds the key itself, so the caller gets a second, independent handle to
  // it with its own rights.
  auto key = findKey(h.key, qv::view(lpSubKey));
  if (!key) return ERROR_FILE_NOT_FOUND;
  *phkResult = newHandle(key, samDesired);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM samDesired,
                        const SECURITY_ATTRIBUTES*, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> g(reg().lock);
  Handle h;
  if (auto rc = resolve(hKey, h); rc != ERROR_SUCCESS) return rc;
  auto parts = splitPath(qv::view(lpSubKey));
  // All names are checked before the tree is changed, so a name that is too long further down the
  // path leaves no half-made chain of keys.
  for (const auto& part : parts)
    if (part.size() > kMaxKeyName) return ERROR_INVALID_PARAMETER;
  // Under the denial the call is refused even when every key on the path already exists and would
  // merely be opened.
  if (writeDenied(*h.key)) return ERROR_ACCESS_DENIED;
  bool created = false;
  auto key = h.key;
  for (const auto& part : parts) {
    auto folded = qv::folded(part);
    auto it = key->subKeys.find(folded);
    if (it == key->subKeys.end()) {
      // Existing keys are walked without this right; it is needed once the first missing part is
      // reached. Since that is before anything is made, a refusal leaves the tree unchanged. Later
      // parts lie below a key this call has just created and need no further check.
      if (!created && (h.access & KEY_CREATE_SUB_KEY) == 0) return ERROR_ACCESS_DENIED;
      auto sub = std::make_shared<Key>();
      sub->name = part;
      sub->parent = key.get();
      it = key->subKeys.emplace(folded, sub).first;
      touch(*sub);
      touch(*key);
      created = true;
    }
    key = it->second;
  }
  *phkResult = newHandle(key, samDesired);
  if (lpdwDisposition != nullptr)
    *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

// Looks in the handle table directly instead of using resolve, so a handle whose key was deleted
// can still be closed. Closing the same handle twice gives ERROR_INVALID_HANDLE, while closing a
// predefined root succeeds and does nothing.
LSTATUS RegCloseKey(HKEY hKey) {
  if (rootIndex(hKey) >= 0) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> g(reg().lock);
  return reg().handles.erase(reinterpret_cast<ULONG_PTR>(hKey)) == 1 ? ERROR_SUCCESS
                                                                      : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType,
                         LPBYTE lpData, LPDWORD lpcbData) {
  if (lpData != nullptr && lpcbData == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> g(reg().lock);
  Handle h;
  if (auto rc = resolve(hKey, h); rc != ERROR_SUCCESS) return rc;
  if ((h.access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  const Value* v = h.key->findValue(qv::view(lpValueName));
  if (v == nullptr) return ERROR_FILE_NOT_FOUND;
  return putData(*v, lpType, lpData, lpcbData);
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                       DWORD cbData) {
  // Null data with a count of zero is allowed and stores an empty value.
  if (lpData == nullptr && cbData != 0) return ERROR_INVALID_PARAMETER;
  auto name = qv::view(lpValueName);
  if (name.size() > kMaxValueName) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> g(reg().lock);
  Handle h;
  if (auto rc = resolve(hKey, h); rc != ERROR_SUCCESS) return rc;
  if ((h.access & KEY_SET_VALUE) == 0 || writeDenied(*h.key)) return ERROR_ACCESS_DENIED;
  Value* v = h.key->findValue(name);
  if (v == nullptr) {
    h.key->values.push_back(Value{std::u16string(name), dwType, {}});
    // The pointer into the vector stays good because no further value is added before the lock is
    // released.
    v = &h.key->values.back();
  }
  // An existing value takes the new type along with the new data, and keeps its place in the list
  // and its original spelling.
  v->type = dwType;
  v->data.assign(lpData, lpData + cbData);
  touch(*h.key);
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  std::lock_guard<std::mutex> g(reg().lock);
  Handle h;
  if (auto rc = resolve(hKey, h); rc != ERROR_SUCCESS) return rc;
  if ((h.access & KEY_SET_VALUE) == 0 || writeDenied(*h.key)) return ERROR_ACCESS_DENIED;
  auto& vals = h.key->values;
  auto name = qv::view(lpValueName);
  auto it = std::find_if(vals.begin(), vals.end(),
                         [&](const Value& v) { return qv::equalsNoCase(v.name, name); });
  if (it == vals.end()) return ERROR_FILE_NOT_FOUND;
  vals.erase(it);
  touch(*h.key);
  return ERROR_SUCCESS;
}

namespace {

// Shared by RegDeleteKeyW and SHDeleteKeyW. Without tree, the path must not be empty and the key
// must have no subkeys. With tree, an empty path deletes the handle's own key, after which that
// handle answers ERROR_KEY_DELETED.
LSTATUS deleteKey(HKEY hKey, LPCWSTR subKey, bool tree) {
  std::lock_guard<std::mutex> g(reg().lock);
  Handle h;
  if (auto rc = resolve(hKey, h); rc != ERROR_SUCCESS) return rc;
  auto path = qv::view(subKey);
  if (!tree && path.empty()) return ERROR_INVALID_PARAMETER;
  auto key = findKey(h.key, path);
  if (!key) return ERROR_FILE_NOT_FOUND;
  if (key->parent == nullptr) return ERROR_ACCESS_DENIED;  // a root stays
  if (writeDenied(*key)) return ERROR_ACCESS_DENIED;
  if (!tree && !key->subKeys.empty()) return ERROR_ACCESS_DENIED;
  // Marking comes before the unlinking so that open handles into the subtree see the deletion. The
  // local shared_ptr keeps the key, and the name used for the erase, alive until the function
  // returns.
  markDeleted(*key);
  touch(*key->parent);
  key->parent->subKeys.erase(qv::folded(key->name));
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) { return deleteKey(hKey, lpSubKey, false); }
LSTATUS SHDeleteKeyW(HKEY hKey, LPCWSTR pszSubKey) { return deleteKey(hKey, pszSubKey, true); }

LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD,
                      LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  std::lock_guard<std::mutex> g(reg().lock);
  Handle h;
  if (auto rc = resolve(hKey, h); rc != ERROR_SUCCESS) return rc;
  if ((h.access & KEY_ENUMERATE_SUB_KEYS) == 0) return ERROR_ACCESS_DENIED;
  // The index is a position in the map's current order. Deleting a subkey shifts the later ones
  // down by one, so a caller that deletes while counting upwards skips keys.
  if (dwIndex >= h.key->subKeys.size()) return ERROR_NO_MORE_ITEMS;
  auto it = h.key->subKeys.begin();
  std::advance(it, dwIndex);
  if (auto rc = putName(it->second->name, lpName, lpcchName); rc != ERROR_SUCCESS) return rc;
  // Keys here have no class, so a caller that asks for one gets an empty string of length 0.
  if (lpClass != nullptr && lpcchClass != nullptr && *lpcchClass > 0) {
    lpClass[0] = 0;
    *lpcchClass = 0;
  }
  if (lpftLastWriteTime != nullptr) *lpftLastWriteTime = it->second->lastWrite;
  return ERROR_SUCCESS;
}

LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                      LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  std::lock_guard<std::mutex> g(reg().lock);
  Handle h;
  if (auto rc = resolve(hKey, h); rc != ERROR_SUCCESS) return rc;
  if ((h.access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  if (dwIndex >= h.key->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& v = h.key->values[dwIndex];
  if (lpcchValueName == nullptr || lpValueName == nullptr) return ERROR_INVALID_PARAMETER;
  // Name and data are both measured before either is copied, so a failed call never leaves a name
  // without its data. Only the data size needed is reported back; the name count stays as the
  // caller set it.
  bool nameFits = *lpcchValueName >= v.name.size() + 1;
  bool dataFits = lpData == nullptr || (lpcbData != nullptr && *lpcbData >= v.data.size());
  if (!nameFits || !dataFits) {
    if (lpcbData != nullptr && !dataFits) *lpcbData = static_cast<DWORD>(v.data.size());
    if (lpType != nullptr) *lpType = v.type;
    return ERROR_MORE_DATA;
  }
  // The result can be dropped because the null and size checks above already cover every way this
  // can fail.
  putName(v.name, lpValueName, lpcchValueName);
  return putData(v, lpType, lpData, lpcbData);
}

LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD,
                         LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                         LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen,
                         LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                         PFILETIME lpftLastWriteTime) {
  std::lock_guard<std::mutex> g(reg().lock);
  Handle h;
  if (auto rc = resolve(hKey, h); rc != ERROR_SUCCESS) return rc;
  const Key& k = *h.key;
  // Name lengths are in characters without the terminator and data lengths in bytes. A longest
  // subkey of 5 characters is reported as 5, so a buffer for RegEnumKeyExW needs 6.
  DWORD maxSub = 0, maxName = 0, maxData = 0;
  for (const auto& [n, sub] : k.subKeys)
    maxSub = std::max(maxSub, static_cast<DWORD>(sub->name.size()));
  for (const auto& v : k.values) {
    maxName = std::max(maxName, static_cast<DWORD>(v.name.size()));
    maxData = std::max(maxData, static_cast<DWORD>(v.data.size()));
  }
  if (lpClass != nullptr && lpcchClass != nullptr && *lpcchClass > 0) lpClass[0] = 0;
  if (lpcchClass != nullptr) *lpcchClass = 0;
  if (lpcSubKeys != nullptr) *lpcSubKeys = static_cast<DWORD>(k.subKeys.size());
  if (lpcbMaxSubKeyLen != nullptr) *lpcbMaxSubKeyLen = maxSub;
  if (lpcbMaxClassLen != nullptr) *lpcbMaxClassLen = 0;
  if (lpcValues != nullptr) *lpcValues = static_cast<DWORD>(k.values.size());
  if (lpcbMaxValueNameLen != nullptr) *lpcbMaxValueNameLen = maxName;
  if (lpcbMaxValueLen != nullptr) *lpcbMaxValueLen = maxData;
  if (lpcbSecurityDescriptor != nullptr) *lpcbSecurityDescriptor = 0;
  if (lpftLastWriteTime != nullptr) *lpftLastWriteTime = k.lastWrite;
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
  return RegCreateKeyExW(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                         nullptr, phkResult, nullptr);
}

LSTATUS RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
  return RegOpenKeyExW(hKey, lpSubKey, 0, KEY_ALL_ACCESS, phkResult);
}

LSTATUS RegSetValueW(HKEY hKey, LPCWSTR lpSubKey, DWORD dwType, LPCWSTR lpData, DWORD) {
  if (dwType != REG_SZ || lpData == nullptr) return ERROR_INVALID_PARAMETER;
  HKEY key = nullptr;
  LSTATUS rc = RegCreateKeyW(hKey, lpSubKey, &key);
  if (rc != ERROR_SUCCESS) return rc;
  // The size is worked out from the text itself and the caller's count is ignored: "abc" is stored
  // as (3 + 1) * 2 = 8 bytes, terminator included.
  auto bytes = static_cast<DWORD>((qv::view(lpData).size() + 1) * sizeof(WCHAR));
  // The null name stands for the key's default value in the registry API. The handle opened for
  // this is closed whether or not the write succeeds.
  rc = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpData), bytes);
  RegCloseKey(key);
  return rc;
}

LSTATUS RegEnumKeyW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, DWORD cchName) {
  // Passes the address of the by-value parameter, so the length written back is not seen by the
  // caller.
  return RegEnumKeyExW(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

namespace qv {

// Scopes nest by counting; the denial applies to the thread again when its outermost scope ends. A
// scope must therefore end on the thread that began it.
RegistryServiceScope::RegistryServiceScope() { ++t_serviceScopes; }
RegistryServiceScope::~RegistryServiceScope() { --t_serviceScopes; }

}  // namespace qv

// ---- host side -----------------------------------------------------------------------

namespace host {
namespace {

// Caller holds the lock. Keys made here keep a zero last write time, unlike those made by
// RegCreateKeyExW. The result is null for a handle that is not a predefined root, or for a missing
// key when create is false.
std::shared_ptr<Key> hostKey(HKEY root, std::u16string_view path, bool create) {
  int r = rootIndex(root);
  if (r < 0) return nullptr;
  auto key = reg().roots[r];
  for (const auto& part : splitPath(path)) {
    auto folded = qv::folded(part);
    auto it = key->subKeys.find(folded);
    if (it == key->subKeys.end()) {
      if (!create) return nullptr;
      auto sub = std::make_shared<Key>();
      sub->name = part;
      sub->parent = key.get();
      it = key->subKeys.emplace(folded, sub).first;
    }
    key = it->second;
  }
  return key;
}

const char* const kRootNames[3] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                   "HKEY_LOCAL_MACHINE"};

// Names are written as printable ASCII; other units, '%', '"', '[' and ']' as %XXXX.
std::string escape(std::u16string_view s) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (char16_t c : s) {
    if (c >= 0x20 && c < 0x7F && c != u'%' && c != u'"' && c != u'[' && c != u']') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      for (int sh = 12; sh >= 0; sh -= 4) out += hex[(c >> sh) & 0xF];
    }
  }
  return out;
}

// Takes upper-case digits as well, although the writer produces only lower-case ones.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool unescape(std::string_view s, std::u16string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += static_cast<char16_t>(static_cast<unsigned char>(s[i]));
      continue;
    }
    // Four digits must follow the percent sign. For %0041 at the start, i is 0 and the size 5, so
    // 4 >= 5 is false and the text passes; one digit fewer and it is refused.
    if (i + 4 >= s.size()) return false;
    unsigned v = 0;
    for (size_t k = 1; k <= 4; ++k) {
      int d = hexDigit(s[i + k]);
      if (d < 0) return false;
      v = (v << 4) | static_cast<unsigned>(d);
    }
    out += static_cast<char16_t>(v);
    // Skips the four digits; the loop's own increment passes the percent sign.
    i += 4;
  }
  return true;
}

// A key's values are written straight after its own line and before any subkey, because readSaved
// attaches each value to the last key it has read. A REG_DWORD of 1 named Count becomes
// "Count"=4:01000000. Last write times are not saved.
void writeKey(std::ostream& os, const std::string& path, const Key& k) {
  os << '[' << path << "]\n";
  static const char* hex = "0123456789abcdef";
  for (const auto& v : k.values) {
    os << '"' << escape(v.name) << "\"=" << v.type << ':';
    for (BYTE b : v.data) os << hex[b >> 4] << hex[b & 0xF];
    os << '\n';
  }
  for (const auto& [n, sub] : k.subKeys) writeKey(os, path + "\\" + escape(sub->name), *sub);
}

}  // namespace

// Creates the missing keys on the path and replaces an existing value, without updating the last
// write time; a test that needs one sets it with setRegKeyLastWriteTime.
void setRegValue(HKEY root, std::u16string_view path, std::u16string_view name, DWORD type,
                 std::vector<uint8_t> data) {
  std::lock_guard<std::mutex> g(reg().lock);
  auto key = hostKey(root, path, true);
  if (!key) return;
  Value* v = key->findValue(name);
  if (v == nullptr) {
    key->values.push_back(Value{std::u16string(name), type, {}});
    v = &key->values.back();
  }
  v->type = type;
  v->data = std::move(data);
}

void setRegString(HKEY root, std::u16string_view path, std::u16string_view name,
                  std::u16string_view text) {
  // The extra zeroed unit becomes the terminator, so "ab" is stored as 6 bytes.
  std::vector<uint8_t> bytes((text.size() + 1) * 2, 0);
  std::memcpy(bytes.data(), text.data(), text.size() * 2);
  setRegValue(root, path, name, REG_SZ, std::move(bytes));
}

void setRegDword(HKEY root, std::u16string_view path, std::u16string_view name, DWORD value) {
  // Low byte first, as Windows stores REG_DWORD: 0x12345678 becomes 78 56 34 12.
  std::vector<uint8_t> bytes{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                             static_cast<uint8_t>(value >> 16),
                             static_cast<uint8_t>(value >> 24)};
  setRegValue(root, path, name, REG_DWORD, std::move(bytes));
}

std::optional<RegValue> regValue(HKEY root, std::u16string_view path, std::u16string_view name) {
  std::lock_guard<std::mutex> g(reg().lock);
  auto key = hostKey(root, path, false);
  if (!key) return std::nullopt;
  const Value* v = key->findValue(name);
  if (v == nullptr) return std::nullopt;
  return RegValue{v->type, v->data};
}

std::optional<std::u16string> regString(HKEY root, std::u16string_view path,
                                        std::u16string_view name) {
  auto v = regValue(root, path, name);
  if (!v || (v->type != REG_SZ && v->type != REG_EXPAND_SZ)) return std::nullopt;
  // An odd last byte is dropped: 7 bytes give 3 units, and the copy below takes 6 bytes.
  std::u16string text(v->data.size() / 2, u'\0');
  std::memcpy(text.data(), v->data.data(), text.size() * 2);
  // Cuts at the first terminator; without one, find gives npos and the whole text is returned. A
  // REG_EXPAND_SZ comes back with its variables unexpanded.
  return text.substr(0, text.find(u'\0'));
}

void setRegKeyLastWriteTime(HKEY root, std::u16string_view path, FILETIME time) {
  std::lock_guard<std::mutex> g(reg().lock);
  if (auto key = hostKey(root, path, true)) key->lastWrite = time;
}

bool regKeyExists(HKEY root, std::u16string_view path) {
  std::lock_guard<std::mutex> g(reg().lock);
  return hostKey(root, path, false) != nullptr;
}

std::vector<std::u16string> regSubKeys(HKEY root, std::u16string_view path) {
  std::lock_guard<std::mutex> g(reg().lock);
  std::vector<std::u16string> out;
  if (auto key = hostKey(root, path, false))
    for (const auto& [n, sub] : key->subKeys) out.push_back(sub->name);
  return out;
}

std::vector<std::u16string> regValueNames(HKEY root, std::u16string_view path) {
  std::lock_guard<std::mutex> g(reg().lock);
  std::vector<std::u16string> out;
  if (auto key = hostKey(root, path, false))
    for (const auto& v : key->values) out.push_back(v.name);
  return out;
}

// File format: a first line "QVREG 1", then for each key a line "[ROOT\path]" followed by
// one line per value: "name"=type:hexbytes. Names are escaped as above.
void setLocalMachineWritesDenied(bool denied) {
  std::lock_guard<std::mutex> g(reg().lock);
  reg().localMachineDenied = denied;
}

namespace {

// A saved file's keys in file order: the root's index, the path's parts and the values.
struct SavedKey {
  int root = -1;
  std::vector<std::u16string> parts;
  std::vector<Value> values;
};

// Only parses and never touches the registry, so it needs no lock. On false, keys may hold the
// part read so far, and both callers then drop it.
bool readSaved(const std::filesystem::path& file, std::vector<SavedKey>& keys) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  // The stream is binary, so a carriage return stays in the line and a file with CRLF line ends
  // already fails here.
  if (!in || !std::getline(in, line) || line != "QVREG 1") return false;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (line.back() != ']') return false;
      std::string path = line.substr(1, line.size() - 2);
      auto slash = path.find('\\');
      std::string rootName = path.substr(0, slash);
      SavedKey key;
      for (int i = 0; i < 3; ++i)
        if (rootName == kRootNames[i]) key.root = i;
      if (key.root < 0) return false;
      if (slash != std::string::npos) {
        size_t pos = slash + 1;
        while (pos <= path.size()) {
          // find gives npos for the last part, which min turns into the end of the path.
          size_t end = std::min(path.find('\\', pos), path.size());
          std::u16string part;
          // Empty parts are refused here, unlike in splitPath, so a path with a doubled or
          // trailing backslash makes the whole file invalid.
          if (!unescape(std::string_view(path).substr(pos, end - pos), part) || part.empty())
            return false;
          key.parts.push_back(std::move(part));
          pos = end + 1;
        }
      }
      keys.push_back(std::move(key));
      continue;
    }
    if (keys.empty() || line.front() != '"') return false;
    // Quotes inside names are escaped, so the next quote ends the name. The colon is searched for
    // after it, so a name may contain colons. In "Count"=4:01000000, close is 6 and colon 9, which
    // makes the type text one character starting at 8.
    auto close = line.find('"', 1);
    auto colon = line.find(':', close);
    if (close == std::string::npos || colon == std::string::npos || line[close + 1] != '=')
      return false;
    Value v;
    if (!unescape(std::string_view(line).substr(1, close - 1), v.name)) return false;
    auto typeText = std::string_view(line).substr(close + 2, colon - close - 2);
    auto [end, ec] = std::from_chars(typeText.data(), typeText.data() + typeText.size(), v.type);
    // The number must fill the whole type text; an empty field or trailing characters make the
    // file invalid.
    if (ec != std::errc() || end != typeText.data() + typeText.size()) return false;
    std::string_view hex = std::string_view(line).substr(colon + 1);
    if (hex.size() % 2 != 0) return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
      int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
      if (hi < 0 || lo < 0) return false;
      v.data.push_back(static_cast<BYTE>(hi << 4 | lo));
    }
    keys.back().values.push_back(std::move(v));
  }
  return true;
}

// The key of \p parts below \p root, made when missing.
std::shared_ptr<Key> makeKey(std::shared_ptr<Key> key, const std::vector<std::u16string>& parts) {
  for (const auto& part : parts) {
    auto folded = qv::folded(part);
    auto it = key->subKeys.find(folded);
    if (it == key->subKeys.end()) {
      auto sub = std::make_shared<Key>();
      sub->name = part;
      sub->parent = key.get();
      it = key->subKeys.emplace(folded, sub).first;
    }
    key = it->second;
  }
  return key;
}

// Whether \p parts lie at or below \p prefix (names compared without case).
bool startsWith(const std::vector<std::u16string>& parts,
                const std::vector<std::u16string>& prefix) {
  // Whole parts are compared, so the prefix A\B covers A\B and A\B\C but not A\BC. An empty prefix
  // covers everything.
  if (parts.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (!qv::equalsNoCase(parts[i], prefix[i])) return false;
  return true;
}

// Writes \p text to \p file through a file beside it, so that a reader never sees half.
bool writeWhole(const std::filesystem::path& file, const std::string& text) {
  // The temporary file lies in the same directory, so the rename does not have to cross file
  // systems.
  auto part = file;
  part += ".part";
  {
    // The inner block closes the stream before the rename. If writing fails, the target file is
    // left as it was.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(part, file, ec);
  return !ec;
}

}  // namespace

bool saveRegistry(const std::filesystem::path& file) {
  std::ostringstream os;
  os << "QVREG 1\n";
  {
    // The text is built under the lock and written to disk after its release, so file output does
    // not hold up registry calls.
    std::lock_guard<std::mutex> g(reg().lock);
    for (int r = 0; r < 3; ++r) writeKey(os, kRootNames[r], *reg().roots[r]);
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << os.str();
  return static_cast<bool>(out);
}

bool saveRegistryKey(HKEY root, std::u16string_view path, const std::filesystem::path& file) {
  const int r = rootIndex(root);
  if (r < 0) return false;
  std::ostringstream os;
  os << "QVREG 1\n";
  {
    std::lock_guard<std::mutex> g(reg().lock);
    // A missing key is not an error: the file then holds only its header line, which
    // mergeRegistryKey reads as nothing to merge.
    if (auto key = hostKey(root, path, false)) {
      std::string name = kRootNames[r];
      for (const auto& part : splitPath(path)) name += "\\" + escape(part);
      writeKey(os, name, *key);
    }
  }
  return writeWhole(file, os.str());
}

bool loadRegistry(const std::filesystem::path& file) {
  std::vector<SavedKey> keys;
  if (!readSaved(file, keys)) return false;
  // The new tree is built apart from the live one, so a file that fails to parse leaves the
  // registry unchanged.
  std::shared_ptr<Key> roots[3] = {std::make_shared<Key>(), std::make_shared<Key>(),
                                   std::make_shared<Key>()};
  for (auto& k : keys) {
    auto key = makeKey(roots[k.root], k.parts);
    for (auto& v : k.values) key->values.push_back(std::move(v));
  }
  std::lock_guard<std::mutex> g(reg().lock);
  for (auto& [id, h] : reg().handles) markDeleted(*h.key);
  // The old tree is replaced, not merged; keys absent from the file, including the forms key made
  // by clear, are gone afterwards.
  for (int r = 0; r < 3; ++r) reg().roots[r] = roots[r];
  // Handles do not survive a load; using an old one gives ERROR_INVALID_HANDLE.
  reg().handles.clear();
  return true;
}

bool mergeRegistryKey(const std::filesystem::path& file, HKEY root, std::u16string_view path) {
  const int r = rootIndex(root);
  std::vector<SavedKey> keys;
  if (r < 0 || !readSaved(file, keys)) return false;
  const auto prefix = splitPath(path);
  std::lock_guard<std::mutex> g(reg().lock);
  for (auto& k : keys) {
    // Keys of other roots or outside the path are skipped even when the file holds them.
    if (k.root != r || !startsWith(k.parts, prefix)) continue;
    auto key = makeKey(reg().roots[r], k.parts);
    for (auto& v : k.values) {
      // Existing values are overwritten in place and new ones appended. Nothing is removed, so
      // keys and values missing from the file stay and open handles remain valid.
      if (Value* old = key->findValue(v.name)) {
        old->type = v.type;
        old->data = std::move(v.data);
      } else {
        key->values.push_back(std::move(v));
      }
    }
  }
  return true;
}

}  // namespace host
