// tests/fuzz/watermark_user_store.cpp - the user watermark store read back from the registry
// The input writes up to eight sub-keys of the sample printer's store: each a name of up to
// 24 code units (any text, not only hexadecimal digits), its "Order" of any type and up to
// sixteen values, each one of the store's value names with any type and up to 120 bytes.
// The store then lists, loads and compares every name it gives; a listed name must be one
// of the sub-keys, and no name may be listed twice.

#include "fuzz_reader.h"
#include "fuzz_sample.h"

#include "qvpf/codepage.h"
#include "qvpf/curuserreg.h"
#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "qvpf/vnf_cache.h"
#include "qvpf/watermark.h"
#include "support/settings_mgr.h"
#include "win/registry.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char16_t* kValueNames[] = {
    u"Order",         u"wmType",       u"wmText",     u"wmBitmap",         u"wmTimeFormat",
    u"wmLogfont",     u"wmColor",      u"wmAngle",    u"wmDensity",        u"wmScale",
    u"wmPosition",    u"wmHorizontal", u"wmVertical", u"wmRepeatOnWholePage", u"wmBorder",
    u"Transparency"};
constexpr DWORD kTypes[] = {REG_SZ, REG_BINARY, REG_DWORD, REG_EXPAND_SZ, REG_MULTI_SZ, REG_NONE};

struct Store {
  pftest::SettingsMgr mgr;
  Qvpf::CDataMgr dm;
  std::u16string path;
};

Store& TheStore() {
  static Store* s = [] {
    auto* store = new Store;
    HANDLE printer = qvfuzz::SamplePrinter();
    store->mgr.printer = printer;
    store->mgr.optionNames["Watermark"] = {"None", "W1", "W2", "W3", "W4", "W5", "W6", "W7"};
    store->mgr.options = {{"wmType", "Text"},       {"wmTimeFormat", "Date"},
                          {"wmPosition", "Center"}, {"wmRepeatOnWholePage", "Off"},
                          {"wmBorder", "Square"},   {"PDLKind", "PS"},
                          {"WatermarkOptions", "Transparency"}};
    store->mgr.wides = {{"wmText", u"Draft"}, {"wmBitmap", u""}, {"wmName", u""}};
    store->mgr.ints = {{"wmColor", 0}, {"wmAngle", 0},      {"wmDensity", 100},
                       {"wmScale", 100}, {"wmHorizontal", 0}, {"wmVertical", 0}};
    store->mgr.binaries = {{"wmLogfont", std::vector<BYTE>(92, 0)}};
    store->dm.SetDeviceModelMgr(&store->mgr);
    store->dm.SetPrinterHandle(printer);
    store->path = Qvpf::GetDriverRegKeyPath(printer) + u"\\WaterMark";
    return store;
  }();
  return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  Store& s = TheStore();
  SHDeleteKeyW(HKEY_CURRENT_USER, s.path.c_str());
  qvfuzz::Reader in(data, size);
  std::set<std::u16string> written;
  const int entries = in.Take<uint8_t>() % 9;
  for (int e = 0; e < entries && in.size() > 0; ++e) {
    std::u16string name;
    const int length = 1 + in.Take<uint8_t>() % 24;
    for (int i = 0; i < length; ++i) {
      const auto unit = static_cast<char16_t>(in.Take<uint8_t>());
      name += unit == 0 || unit == u'\\' ? u'0' : unit;
    }
    HKEY key = nullptr;
    const std::u16string sub = s.path + u"\\" + name;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
      continue;
    written.insert(name);
    const int values = in.Take<uint8_t>() % 17;
    for (int v = 0; v < values; ++v) {
      const char16_t* value = kValueNames[in.Take<uint8_t>() % std::size(kValueNames)];
      const DWORD type = kTypes[in.Take<uint8_t>() % std::size(kTypes)];
      const size_t bytes = std::min<size_t>(in.Take<uint8_t>() % 121, in.size());
      const std::vector<uint8_t> raw(in.data(), in.data() + bytes);
      for (size_t i = 0; i < bytes; ++i) in.Take<uint8_t>();
      RegSetValueExW(key, value, 0, type, raw.data(), static_cast<DWORD>(raw.size()));
    }
    RegCloseKey(key);
  }

  Qvpf::CWaterMarkUserDef store(&s.dm);
  std::vector<std::u16string> names;
  if (SUCCEEDED(store.GetNames(names))) {
    std::set<std::u16string> seen;
    for (const std::u16string& name : names) {
      if (!seen.insert(name).second) __builtin_trap();
      // A listed name is stored under its hexadecimal key.
      const std::u16string key = Qvpf::Utf8ToWide(Qvpf::WStringToHex(name));
      bool found = false;
      for (const std::u16string& w : written) {
        std::u16string folded = w;
        std::transform(folded.begin(), folded.end(), folded.begin(),
                       [](char16_t c) { return c >= u'A' && c <= u'F' ? c + 32 : c; });
        found = found || folded == key;
      }
      if (!found) __builtin_trap();
      s.mgr.wides["wmName"] = name;
      store.Load(&s.dm, name);
      store.IsModified(&s.dm);
      store.Contains(name);
    }
  }
  store.GetCount();
  return 0;
}
