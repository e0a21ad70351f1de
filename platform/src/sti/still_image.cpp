// platform/src/sti/still_image.cpp - the still-image service and the WIA device manager
// over the host's device table; device values live in each device's registry key.

#include "win/sti.h"

#include "common/text.h"
#include "host/com.h"
#include "host/sample_device.h"
#include "host/sti.h"
#include "win/memory.h"
#include "win/wiadevmgr.h"
#include "com/single_interface.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <tuple>

namespace {

// Emulates still-image and WIA device access over one process-wide state: a device list, a set of
// injected faults and a log of calls, all guarded by a single mutex. Host functions fill that
// state; the COM objects read it, and most of their working methods log the call first, then
// return an injected fault if one is set, and only then look up the device. Device values are kept
// apart from the list, in the registry under a key derived from the device's internal name. The
// mutex is not recursive, so the helpers that lock it must be called without it held.
struct StiState {
  std::mutex lock;
  std::vector<host::StiDevice> devices;
  host::StiFaults faults;
  std::vector<std::string> calls;
};

// Built on first use and never freed, so it is ready for the static initialiser below and still
// valid for code that runs during shutdown.
StiState& stiState() {
  static auto* s = new StiState;
  return *s;
}

// Counts live StillImage and RootItem objects through their constructors and destructors;
// DeviceManager does not take part.
std::atomic<int> g_alive{0};

// Registered during static initialisation. A reset empties the list, the faults and the log, but
// leaves g_alive alone, since objects still held by callers go on existing.
const bool kStiResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(stiState().lock);
  stiState().devices.clear();
  stiState().faults = {};
  stiState().calls.clear();
});

void record(std::string call) {
  std::lock_guard<std::mutex> g(stiState().lock);
  stiState().calls.push_back(std::move(call));
}

// The member pointer selects which fault to read, so one locked accessor serves them all. Callers
// go on only when the result is S_OK.
HRESULT faultOf(HRESULT host::StiFaults::*which) {
  std::lock_guard<std::mutex> g(stiState().lock);
  return stiState().faults.*which;
}

// Faults on values are set per value name, with separate maps for reading and writing; a name
// without an entry means no fault.
HRESULT valueFault(bool set, std::u16string_view name) {
  std::lock_guard<std::mutex> g(stiState().lock);
  const auto& m = set ? stiState().faults.setValue : stiState().faults.getValue;
  auto it = m.find(std::u16string(name));
  return it == m.end() ? S_OK : it->second;
}

// Returns a copy, so the caller can use the device after the lock is gone. Changing the copy does
// not change the list, which is why SetupDeviceParameters searches for itself.
std::optional<host::StiDevice> findDevice(std::u16string_view name) {
  std::lock_guard<std::mutex> g(stiState().lock);
  for (const auto& d : stiState().devices)
    if (qv::equalsNoCase(d.internalName, name)) return d;
  return std::nullopt;
}

// One record with its strings after the records of the block.
size_t stringChars(const host::StiDevice& d) {
  // The 7 is one terminator for each of the seven strings, so a device whose strings are all empty
  // still needs 7 characters. The internal name is not counted because it sits inside the record.
  return d.vendor.size() + d.description.size() + d.portName.size() + d.propProvider.size() +
         d.localName.size() + d.uiDll.size() + d.server.size() + 7;
}

// Records come first and all strings follow in the same allocation, so a single LocalFree releases
// everything. LPTR zeroes the memory, which the internal name's terminator relies on. The 2 extra
// bytes keep the request above zero for an empty list, so null means only that the allocation
// failed.
LPVOID deviceBlock(const std::vector<host::StiDevice>& devices) {
  size_t chars = 0;
  for (const auto& d : devices) chars += stringChars(d);
  const size_t records = devices.size() * sizeof(STI_DEVICE_INFORMATIONW);
  auto* block = static_cast<BYTE*>(LocalAlloc(LPTR, records + chars * sizeof(WCHAR) + 2));
  if (block == nullptr) return nullptr;
  auto* text = reinterpret_cast<WCHAR*>(block + records);
  // Copies one string with its terminator, moves the cursor past it and returns where it starts.
  // Nothing checks the end of the block here, so a string added to the calls below must also be
  // counted in stringChars.
  auto put = [&text](const std::u16string& s) {
    WCHAR* at = text;
    std::memcpy(at, s.data(), s.size() * sizeof(WCHAR));
    at[s.size()] = 0;
    text += s.size() + 1;
    return at;
  };
  for (size_t i = 0; i < devices.size(); ++i) {
    const auto& d = devices[i];
    auto* r = reinterpret_cast<STI_DEVICE_INFORMATIONW*>(block) + i;
    r->dwSize = sizeof(STI_DEVICE_INFORMATIONW);
    r->DeviceType = d.type;
    // A longer name is cut to leave the last character of the field at zero. SetupDeviceParameters
    // can find the device again only by a name that was not cut.
    const size_t n = std::min<size_t>(d.internalName.size(), STI_MAX_INTERNAL_NAME_LENGTH - 1);
    std::memcpy(r->szDeviceInternalName, d.internalName.data(), n * sizeof(WCHAR));
    r->pszVendorDescription = put(d.vendor);
    r->pszDeviceDescription = put(d.description);
    r->pszPortName = put(d.portName);
    r->pszPropProvider = put(d.propProvider);
    r->pszLocalName = put(d.localName);
    r->pszUiDll = put(d.uiDll);
    r->pszServer = put(d.server);
  }
  return block;
}

// The still-image interface has no id of its own here: the object answers IUnknown alone.
class StillImage final : public qv::SingleInterface<IStillImageW, IID_IUnknown> {
 public:
  StillImage() { ++g_alive; }
  HRESULT Initialize(HINSTANCE, DWORD) override { return S_OK; }
  // The call is logged before the arguments are checked, so refused calls show up in the log too.
  // Both outputs are cleared before a fault can be returned.
  HRESULT GetDeviceList(DWORD type, DWORD, DWORD* count, LPVOID* buffer) override {
    record("GetDeviceList");
    if (count == nullptr || buffer == nullptr) return E_INVALIDARG;
    *count = 0;
    *buffer = nullptr;
    if (HRESULT f = faultOf(&host::StiFaults::deviceList); f != S_OK) return f;
    std::vector<host::StiDevice> list;
    // Works on the snapshot that stiDevices returns, so the mutex is not held while the block is
    // built. The default type lets every device through; other types are compared with the part of
    // d.type that the macro extracts.
    for (const auto& d : host::stiDevices())
      if (type == StiDeviceTypeDefault || GET_STIDEVICE_TYPE(d.type) == type) list.push_back(d);
    *buffer = deviceBlock(list);
    if (*buffer == nullptr) return E_OUTOFMEMORY;
    *count = static_cast<DWORD>(list.size());
    return S_OK;
  }
  HRESULT GetDeviceInfo(LPWSTR name, LPVOID* buffer) override {
    record("GetDeviceInfo " + host::toUtf8(qv::view(name)));
    if (buffer == nullptr) return E_INVALIDARG;
    *buffer = nullptr;
    if (HRESULT f = faultOf(&host::StiFaults::deviceInfo); f != S_OK) return f;
    auto d = findDevice(qv::view(name));
    if (!d) return STIERR_INVALID_DEVICE_NAME;
    *buffer = deviceBlock({*d});
    return *buffer == nullptr ? E_OUTOFMEMORY : S_OK;
  }
  HRESULT CreateDevice(LPWSTR, DWORD, IUnknown**, IUnknown*) override { return E_NOTIMPL; }
  // The log entry carries the value name but not the device name.
  HRESULT GetDeviceValue(LPWSTR name, LPWSTR valueName, LPDWORD type, LPBYTE data,
                         LPDWORD size) override {
    record("GetDeviceValue " + host::toUtf8(qv::view(valueName)));
    if (valueName == nullptr || size == nullptr) return E_INVALIDARG;
    if (HRESULT f = valueFault(false, valueName); f != S_OK) return f;
    // The list is checked before the registry because removeStiDevice leaves the values behind;
    // without this a removed device would still answer.
    if (!findDevice(qv::view(name))) return STIERR_INVALID_DEVICE_NAME;
    auto v = host::stiDeviceValue(qv::view(name), valueName);
    if (!v) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    if (type != nullptr) *type = v->type;
    // The caller's capacity is saved before the real length replaces it. For a 4-byte value, a
    // null data pointer gives S_OK and size 4, while a 2-byte buffer gives ERROR_MORE_DATA, also
    // with size 4 and nothing copied.
    const DWORD have = *size;
    *size = static_cast<DWORD>(v->data.size());
    if (data == nullptr) return S_OK;
    if (have < v->data.size()) return HRESULT_FROM_WIN32(ERROR_MORE_DATA);
    if (!v->data.empty()) std::memcpy(data, v->data.data(), v->data.size());
    return S_OK;
  }
  HRESULT SetDeviceValue(LPWSTR name, LPWSTR valueName, DWORD type, LPBYTE data,
                         DWORD size) override {
    record("SetDeviceValue " + host::toUtf8(qv::view(valueName)) + " " + std::to_string(type) +
           " " + std::to_string(size));
    // A null pointer is accepted with size 0, which stores an empty value.
    if (valueName == nullptr || (data == nullptr && size != 0)) return E_INVALIDARG;
    if (HRESULT f = valueFault(true, valueName); f != S_OK) return f;
    if (!findDevice(qv::view(name))) return STIERR_INVALID_DEVICE_NAME;
    host::setStiDeviceValue(qv::view(name), valueName, type,
                            std::vector<uint8_t>(data, data + size));
    return S_OK;
  }
  HRESULT GetSTILaunchInformation(LPWSTR, DWORD*, LPWSTR) override { return E_NOTIMPL; }
  HRESULT RegisterLaunchApplication(LPWSTR, LPWSTR) override { return E_NOTIMPL; }
  HRESULT UnregisterLaunchApplication(LPWSTR) override { return E_NOTIMPL; }
  HRESULT EnableHwNotifications(LPCWSTR, BOOL) override { return E_NOTIMPL; }
  HRESULT GetHwNotificationState(LPCWSTR, BOOL*) override { return E_NOTIMPL; }
  HRESULT RefreshDeviceBus(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT LaunchApplicationForDevice(LPWSTR, LPWSTR, LPVOID) override { return E_NOTIMPL; }
  // Only the local name is taken over from the record; its other fields are ignored apart from the
  // size check and the internal name used for the search.
  HRESULT SetupDeviceParameters(PSTI_DEVICE_INFORMATIONW info) override {
    if (info == nullptr || info->dwSize != sizeof(STI_DEVICE_INFORMATIONW)) return E_INVALIDARG;
    const std::u16string local(qv::view(info->pszLocalName));
    record("SetupDeviceParameters " + host::toUtf8(local));
    if (HRESULT f = faultOf(&host::StiFaults::setup); f != S_OK) return f;
    // The search for the terminator stops at the array's length, so a name that fills the whole
    // field is read without running past it.
    std::u16string internal(
        info->szDeviceInternalName,
        std::find(info->szDeviceInternalName,
                  info->szDeviceInternalName + STI_MAX_INTERNAL_NAME_LENGTH, u'\0'));
    // Taken only now, because record and faultOf lock the same mutex. It stays held during the
    // search since the entry is changed in place.
    std::lock_guard<std::mutex> g(stiState().lock);
    for (auto& d : stiState().devices)
      if (qv::equalsNoCase(d.internalName, internal)) {
        d.localName = local;
        return S_OK;
      }
    return STIERR_INVALID_DEVICE_NAME;
  }
  HRESULT WriteToErrorLog(DWORD, LPCWSTR) override { return E_NOTIMPL; }

 private:
  ~StillImage() { --g_alive; }
};

// Keeps the item type copied from the device at creation, so later changes to the device list do
// not reach an item already handed out.
class RootItem final : public qv::SingleInterface<IWiaItem, IID_IWiaItem> {
 public:
  explicit RootItem(LONG type) : m_type(type) { ++g_alive; }
  HRESULT GetItemType(LONG* type) override {
    if (type == nullptr) return E_INVALIDARG;
    *type = m_type;
    return S_OK;
  }

 private:
  ~RootItem() { --g_alive; }
  LONG m_type;
};

class DeviceManager final : public qv::SingleInterface<IWiaDevMgr, IID_IWiaDevMgr> {
 public:
  // The root pointer is cleared before the fault and the lookup, so it stays null whenever no item
  // is created.
  HRESULT CreateDevice(BSTR id, IWiaItem** root) override {
    record("CreateDevice " + host::toUtf8(qv::view(id)));
    if (root == nullptr) return E_POINTER;
    *root = nullptr;
    if (HRESULT f = faultOf(&host::StiFaults::createWiaDevice); f != S_OK) return f;
    auto d = findDevice(qv::view(id));
    if (!d) return WIA_S_NO_DEVICE_AVAILABLE;
    *root = new RootItem(d->rootItemType);
    return S_OK;
  }

 private:
  ~DeviceManager() = default;
};

constexpr char16_t kClassKey[] =
    u"SYSTEM\\CurrentControlSet\\Control\\Class\\{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\";

}  // namespace

// The output is cleared before the other checks. The version must have the bit 0x01000000 set:
// 0x00000002 is refused, 0x01000002 passes. The injected create fault is consulted last, so it
// shows only for otherwise valid calls.
HRESULT StiCreateInstanceW(HINSTANCE, DWORD dwVer, PSTIW* ppSti, LPUNKNOWN punkOuter) {
  if (ppSti == nullptr) return E_INVALIDARG;
  *ppSti = nullptr;
  if (punkOuter != nullptr) return CLASS_E_NOAGGREGATION;
  if ((dwVer & 0x01000000) == 0) return static_cast<HRESULT>(0x80070481u);
  if (HRESULT f = faultOf(&host::StiFaults::create); f != S_OK) return f;
  *ppSti = new StillImage;
  return S_OK;
}

namespace host {

// Takes what follows the last backslash, or the whole name if there is none: "{...}\0001" leads to
// the class key followed by "0001\DeviceData". Devices whose names end in the same instance share
// one key, so instances have to differ.
std::u16string stiDeviceValuesKey(std::u16string_view internalName) {
  // The instance is what follows the class id: "{...}\0000" -> "0000".
  std::u16string instance(internalName);
  if (const size_t slash = instance.rfind(u'\\'); slash != std::u16string::npos)
    instance.erase(0, slash + 1);
  return kClassKey + instance + u"\\DeviceData";
}

void addStiDevice(StiDevice device) {
  // Computed first because device is moved into the list further down.
  const std::u16string key = stiDeviceValuesKey(device.internalName);
  {
    std::lock_guard<std::mutex> g(stiState().lock);
    auto& list = stiState().devices;
    // Adding a name that is already listed, in whatever letter case, replaces the old entry and
    // puts the new one at the end.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const StiDevice& d) {
                                return qv::equalsNoCase(d.internalName, device.internalName);
                              }),
               list.end());
    list.push_back(std::move(device));
  }
  HKEY k = nullptr;
  // The key is created up front so that it exists even for a device without values. The lock has
  // been released by the block above.
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                      nullptr) == ERROR_SUCCESS)
    RegCloseKey(k);
  // The factory drops its own reference after QueryInterface: on success the caller's reference
  // keeps the object, on failure the Release ends it.
  registerClass(CLSID_WiaDevMgr, [](IUnknown* outer, REFIID riid, void** ppv) -> HRESULT {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* m = new DeviceManager;
    const HRESULT hr = m->QueryInterface(riid, ppv);
    m->Release();
    return hr;
  });
}

// Takes the device off the list only; its registry values and the registered WIA class stay. An
// unknown name changes nothing.
void removeStiDevice(std::u16string_view internalName) {
  std::lock_guard<std::mutex> g(stiState().lock);
  auto& list = stiState().devices;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const StiDevice& d) {
                              return qv::equalsNoCase(d.internalName, internalName);
                            }),
             list.end());
}

std::optional<StiDevice> stiDevice(std::u16string_view internalName) {
  return findDevice(internalName);
}

std::vector<StiDevice> stiDevices() {
  std::lock_guard<std::mutex> g(stiState().lock);
  return stiState().devices;
}

// Writes straight to the registry: unlike SetDeviceValue it neither logs, applies faults nor asks
// whether the device is listed.
void setStiDeviceValue(std::u16string_view internalName, std::u16string_view valueName, DWORD type,
                       std::vector<uint8_t> data) {
  setRegValue(HKEY_LOCAL_MACHINE, stiDeviceValuesKey(internalName), valueName, type,
              std::move(data));
}

void removeStiDeviceValue(std::u16string_view internalName, std::u16string_view valueName) {
  HKEY k = nullptr;
  const std::u16string key = stiDeviceValuesKey(internalName);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS)
    return;
  // The registry call needs a terminated string, which a string_view does not promise.
  const std::u16string name(valueName);
  RegDeleteValueW(k, name.c_str());
  RegCloseKey(k);
}

std::optional<RegValue> stiDeviceValue(std::u16string_view internalName,
                                       std::u16string_view valueName) {
  return regValue(HKEY_LOCAL_MACHINE, stiDeviceValuesKey(internalName), valueName);
}

// Replaces the whole set, so faults from an earlier call do not linger.
void setStiFaults(StiFaults faults) {
  std::lock_guard<std::mutex> g(stiState().lock);
  stiState().faults = std::move(faults);
}

std::vector<std::string> stiCalls() {
  std::lock_guard<std::mutex> g(stiState().lock);
  return stiState().calls;
}

void clearStiCalls() {
  std::lock_guard<std::mutex> g(stiState().lock);
  stiState().calls.clear();
}

int stiObjectsAlive() { return g_alive.load(); }

StiDevice addSampleScanner() {
  // "<field> <value>" and "value <name> <type> <data>" lines, '#' comments outside texts.
  std::ifstream in(fixturesDir() / "ravelline_tq7140" / "wia" / "scanner.stidevice");
  StiDevice d;
  // Values are collected first and written after the loop, because their key depends on the
  // internal name, which may come on a later line.
  std::vector<std::tuple<std::u16string, DWORD, std::vector<uint8_t>>> values;
  std::string line;
  // Reads one text: with a leading quote everything up to the next quote, spaces included and
  // without escapes, otherwise a single word.
  auto quoted = [](std::istringstream& f) {
    std::string s;
    f >> std::ws;
    if (f.peek() == '"') {
      f.get();
      std::getline(f, s, '"');
    } else {
      f >> s;
    }
    return fromUtf8(s);
  };
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string field;
    if (!(f >> field) || field[0] == '#') continue;
    // A field not named in this chain is skipped. Base 0 lets the type be written in decimal or as
    // hex with 0x.
    if (field == "internal")
      d.internalName = quoted(f);
    else if (field == "type")
      d.type = static_cast<DWORD>(std::stoul(host::toUtf8(quoted(f)), nullptr, 0));
    else if (field == "local")
      d.localName = quoted(f);
    else if (field == "vendor")
      d.vendor = quoted(f);
    else if (field == "description")
      d.description = quoted(f);
    else if (field == "port")
      d.portName = quoted(f);
    else if (field == "uidll")
      d.uiDll = quoted(f);
    else if (field == "value") {
      std::u16string name = quoted(f);
      std::string kind;
      f >> kind;
      std::u16string text = quoted(f);
      std::vector<uint8_t> bytes;
      DWORD type = REG_SZ;
      if (kind == "dword") {
        type = REG_DWORD;
        const auto v = static_cast<uint32_t>(std::stoul(host::toUtf8(text), nullptr, 0));
        // Least significant byte first, as REG_DWORD is stored: 0x12345678 becomes 78 56 34 12.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
      } else {
        // Any kind other than "dword" is stored as REG_SZ: UTF-16, low byte first, with its
        // terminator, so "A" becomes 41 00 00 00.
        for (char16_t c : text + u'\0') {
          bytes.push_back(static_cast<uint8_t>(c & 0xFF));
          bytes.push_back(static_cast<uint8_t>(c >> 8));
        }
      }
      values.emplace_back(std::move(name), type, std::move(bytes));
    }
  }
  addStiDevice(d);
  for (auto& [name, type, bytes] : values) setStiDeviceValue(d.internalName, name, type, bytes);
  return d;
}

}  // namespace host
