// tests/fuzz/favorites_store.cpp - the favourites store read back from the registry
// The input writes the sample printer's favourites key: "DriverVersion" current, another or
// none, and up to eight sub-keys, each named by a favourite name in hexadecimal (often a
// built-in's) or by any text, with up to eight values of any type and up to 80 bytes,
// "Order" often one of the texts that matter. The store is then made (upgrade or nothing),
// listed, read name by name and changed by a few operations the rest of the input picks.
// After each step the list must hold each name once, no empty name, only stored names,
// and every listed favourite's "Order" must be its place. The edit dialog's cache, the
// change flag and the lists of the chooser and the save dialog then run over what was built,
// and the settings tree's font, colour and time texts over each stored value.

#include "fuzz_reader.h"
#include "fuzz_sample.h"

#include "qvpf/codepage.h"
#include "qvpf/cst.h"
#include "qvpf/curuserreg.h"
#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "qvui/favorites/favorite_apply.h"
#include "qvui/favorites/favorite_cache.h"
#include "qvui/favorites/favorite_dspinfo.h"
#include "qvui/favorites/favorite_tree.h"
#include "qvui/favorites/uicmd_favorite.h"
#include "support/settings_mgr.h"
#include "win/registry.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char16_t* kNames[] = {u"Standard", u"Previous Settings", u"Eco Duplex", u"A", u"B",
                                      u"Mine",     u"\u00e9t\u00e9"};
constexpr const char16_t* kValueNames[] = {
    u"Order",     u"Comment",          u"Duplex",           u"Collate",
    u"PaperSize", u"SelectedFormName", u"SelectedFormType", u""};
constexpr const char16_t* kOrders[] = {u"0", u"1", u"2",          u"3", u"0x1", u"-1",
                                       u"5", u"",  u"4294967296", u"7", u"0x",  u"12x"};
constexpr DWORD kTypes[] = {REG_SZ, REG_SZ, REG_BINARY, REG_DWORD, REG_EXPAND_SZ, REG_MULTI_SZ};

/// The settings manager with a few kept features, so that the scope is not empty.
class FavoritesMgr : public pftest::SettingsMgr {
 public:
  HRESULT GetFeatureNames(std::vector<std::string>& names) override {
    names = {"Duplex", "Collate", "PaperSize", "SelectedFormName"};
    return S_OK;
  }
};

struct Store {
  FavoritesMgr mgr;
  Qvpf::CDataMgr dm;
  std::u16string path;
};

Store& TheStore() {
  static Store* s = [] {
    auto* store = new Store;
    store->mgr.printer = qvfuzz::SamplePrinter();
    store->mgr.optionNames["FavoriteDefaultList"] = {"Standard", "Previous", "EcoDuplex"};
    store->mgr.optionDisplayNames = {{"FavoriteDefaultList Standard", u"Standard"},
                                     {"FavoriteDefaultList Previous", u"Previous Settings"},
                                     {"FavoriteDefaultList EcoDuplex", u"Eco Duplex"}};
    store->mgr.optionKeywords = {{"FavoriteDefaultList EcoDuplex *Duplex:", {"DuplexLongEdge"}},
                                 {"FavoriteDefaultList EcoDuplex *Comment:", {"Both sides"}}};
    for (const char* feature : {"Duplex", "Collate", "PaperSize", "SelectedFormName"})
      store->mgr.featureKeywords[std::string(feature) + " *OEMDataType:"] = {"OEMDM_MUST"};
    store->mgr.featureKeywords["Duplex DefaultOption"] = {"None"};
    store->mgr.optionNames["PaperSize"] = {"A4", "LETTER", "NotDefined"};
    store->mgr.attributes = {{"PaperSize A4 FormName", u"A4"},
                             {"PaperSize LETTER FormName", u"Letter"}};
    store->mgr.options = {{"PDLKind", "PCL"}, {"IsEnableChangeHF", "True"}};
    store->dm.SetDeviceModelMgr(&store->mgr);
    store->dm.SetPrinterHandle(store->mgr.printer);
    store->path = Qvpf::CUICmd_Favorite(&store->dm).GetKeyPath();
    if (store->path.empty()) std::abort();
    return store;
  }();
  return *s;
}

/// The list holds each stored name once, none empty, each "Order" its place.
void CheckList(Qvpf::CUICmd_Favorite& store, const Qvpf::FavoriteNames& names) {
  std::set<std::u16string> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty() || !seen.insert(names[i]).second || !store.IsStored(names[i]))
      __builtin_trap();
    std::u16string order;
    const std::u16string key =
        store.GetKeyPath() + u"\\" + Qvpf::Utf8ToWide(Qvpf::WStringToHex(names[i]));
    if (!Qvpf::CCurrentUserRegAccess(key).ReadString(u"Order", order) ||
        order != Qvpf::Utf8ToWide(std::to_string(i)))
      __builtin_trap();
  }
  if (store.LoadNameList() != names) __builtin_trap();  // the list read again is the same
}

std::u16string TakeName(qvfuzz::Reader& in) {
  const uint8_t pick = in.Take<uint8_t>();
  if (pick < 0xC0) return kNames[pick % std::size(kNames)];
  std::u16string name;
  const int length = pick % 6;
  for (int i = 0; i < length; ++i) name += static_cast<char16_t>(in.Take<uint16_t>());
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 13) return 0;
  Store& s = TheStore();
  SHDeleteKeyW(HKEY_CURRENT_USER, s.path.c_str());
  qvfuzz::Reader in(data, size);
  const uint8_t version = in.Take<uint8_t>() % 3;
  const int entries = in.Take<uint8_t>() % 9;
  if (version != 2 || entries != 0) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, s.path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) == ERROR_SUCCESS) {
      const std::u16string text = version == 0 ? u"6.7.5.1" : u"6.0.0.0";
      if (version != 2)
        RegSetValueExW(key, u"DriverVersion", 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(text.c_str()), DWORD((text.size() + 1) * 2));
      RegCloseKey(key);
    }
  }
  for (int e = 0; e < entries && in.size() > 0; ++e) {
    std::u16string sub;
    const uint8_t kind = in.Take<uint8_t>();
    if (kind < 0xC0) {
      sub = Qvpf::Utf8ToWide(Qvpf::WStringToHex(kNames[kind % std::size(kNames)]));
    } else {
      const int length = 1 + kind % 12;
      for (int i = 0; i < length; ++i) {
        const auto unit = static_cast<char16_t>(in.Take<uint8_t>());
        sub += unit == 0 || unit == u'\\' ? u'0' : unit;
      }
    }
    HKEY key = nullptr;
    const std::u16string path = s.path + u"\\" + sub;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
      continue;
    const int values = in.Take<uint8_t>() % 9;
    for (int v = 0; v < values; ++v) {
      const char16_t* value = kValueNames[in.Take<uint8_t>() % std::size(kValueNames)];
      const uint8_t how = in.Take<uint8_t>();
      if (how < 0x80) {  // a text that matters, with its terminator
        const std::u16string text = kOrders[how % std::size(kOrders)];
        RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       DWORD((text.size() + 1) * 2));
        continue;
      }
      const DWORD type = kTypes[how % std::size(kTypes)];
      const size_t bytes = std::min<size_t>(in.Take<uint8_t>() % 81, in.size());
      const std::vector<uint8_t> raw(in.data(), in.data() + bytes);
      for (size_t i = 0; i < bytes; ++i) in.Take<uint8_t>();
      RegSetValueExW(key, value, 0, type, raw.data(), static_cast<DWORD>(raw.size()));
    }
    RegCloseKey(key);
  }

  Qvpf::CUICmd_Favorite store(&s.dm);
  Qvpf::FavoriteNames names = store.LoadNameList();
  CheckList(store, names);
  for (const std::u16string& name : names) {
    std::u16string value, comment;
    bool fromDefault = false;
    store.ReadValue(name, "Duplex", value, fromDefault);
    store.GetComment(name, comment);
    store.HasComment(name);
    Qvpf::FeatureList features;
    store.ListStoredSettings(name, features);
    std::u16string paper = u"A4";
    store.MatchPaperForm(name, "PaperSize", paper);
    // The settings tree's texts of what was stored: the font, colour and time of any value
    // stay within their bounds.
    const std::string text = Qvpf::WideToUtf8(value);
    const Qvpf::FavoriteFont font = Qvpf::ReadFavoriteFont(text);
    const int32_t number = Qvpf::StringToLong(text);
    if (font.face.size() > 32 || Qvpf::FormatFavoriteTime(number).size() > 5 ||
        Qvpf::FormatFavoriteScale(number).size() > 9)
      __builtin_trap();
    Qvpf::FavoriteFontStyleId(font);
    for (int kind = 0; kind <= 2; ++kind)
      Qvpf::FormatFavoriteLength(number, kind, kind == 2 ? 10 : 100, "Inches");
  }
  store.CollectNames();

  // The edit dialog's copy of what was built, and the combo's change flag over it.
  {
    Qvpf::CFavoriteDataCache cache(&s.dm);
    if (cache.GetCount() != names.size()) __builtin_trap();
    for (size_t i = 0; i <= cache.GetCount(); ++i) {
      cache.SetCurrentIndex(int(i));
      std::u16string value;
      bool isDefault = false;
      if (cache.GetWideValue("Duplex", value, isDefault) != (i < cache.GetCount()))
        __builtin_trap();
    }
    for (const std::u16string& name : names) {
      s.dm.SetOptionWide("FavoriteCurrentSelName", name);
      Qvpf::UpdateChangedFlag(&s.dm, store);
    }
    // The chooser's list is the store's, and its selection the name's first place; the save
    // dialog's list the user favourites.
    Qvpf::CDspInfo_SelectFavoriteName chooser(&s.dm, nullptr);
    chooser.SetFeature("SelectFavoriteName");
    if (chooser.GetOptionCount() != names.size()) __builtin_trap();
    for (const std::u16string& name : names) {
      s.dm.SetOptionWide("FavoriteCurrentSelName", name);
      chooser.RefreshSelection();
      if (chooser.GetOptionText(chooser.GetCurrentIndex()) != name) __builtin_trap();
    }
    Qvpf::CDspInfo_SaveSettings_EditComboBox saveList(&s.dm, nullptr);
    saveList.SetFeature("FavoriteNameSelect");
    if (saveList.GetOptionCount() != store.CollectNames().size()) __builtin_trap();
  }

  // A few changes, each followed by the same checks.
  for (int step = 0; step < 4 && in.size() > 0; ++step) {
    const uint8_t op = in.Take<uint8_t>() % 7;
    const std::u16string a = TakeName(in), b = TakeName(in);
    switch (op) {
      case 0: store.Add(a); break;
      case 1: store.Delete(a); break;
      case 2: store.Rename(a, b); break;
      case 3: {
        Qvpf::FavoriteNames reversed(names.rbegin(), names.rend());
        store.Reorder(reversed);
        break;
      }
      case 4: store.StoreValue(a, "Duplex", b); break;
      case 5: store.RemoveValues(a); break;
      default: store.SetComment(a, b); break;
    }
    names = store.LoadNameList();
    CheckList(store, names);
  }
  return 0;
}
