// pf/framework/src/dmlite/dmliteaccess.cpp - CDMLiteAccess: feature values straight on a DEVMODE
// The private DEVMODE is touched only where the DEVMODE really carries the plug-in's part
// and the part covers the feature's bytes; public fields are left to the public-DEVMODE
// model, which keeps to dmSize; the core is asked through a core model, which guards the
// calls against access violations.
#include "qvpf/dmliteaccess.h"

#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/corekind.h"
#include "qvpf/customize.h"
#include "qvpf/devicemodel.h"
#include "qvpf/devicemodel_plugin.h"
#include "qvpf/preservation.h"
#include "qvpf/printerdata.h"
#include "qvpf/privatedevmode.h"
#include "qvpf/textutil.h"

#include "win/error.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Qvpf {
namespace {

// Key under which GetPrinterDataOption looks for a feature's value by name, once the masked
// package has given none.
constexpr char16_t kLiteDriverSettings[] = u"DriverSettings";
// These keywords carry their asterisk and trailing colon because the keyword methods below compare
// the whole string: "DefaultOption" without them would be refused with E_FAIL.
constexpr char kDefaultOption[] = "*DefaultOption:";
constexpr char kCustomizeFlag[] = "*CustomizeFlag:";
constexpr char kCustomizedDefault[] = "*CustomizedDefault:";
constexpr char kGpdKeywordMap[] = "*GPDKeywordMap:";
constexpr char kPpdKeywordMap[] = "*PPDKeywordMap:";
constexpr char kDdmMap[] = "*DdmMap:";

// Store kinds whose features the printer-data list holds, as the stores select them.
struct ListKind {
  // The cache name goes to ReadFeatureCache; the two strings after it select the same features for
  // BuildFeatureLayout when the caches can't be used. A null featureProperty is handed on as it
  // is.
  const char16_t* cache;
  const char* oemDataType;
  const char* featureProperty;
};
constexpr ListKind kPrinterDataKind = {u"FeatureDataCache_PrinterData_Ex", "PRINTERDATA", nullptr};
constexpr ListKind kUserDataKinds[] = {
    {u"FeatureDataCache_UserDeviceOptions_Ex", "EXTERNAL_PRINTERDATA", "DEVICE_OPTIONS"},
    {u"FeatureDataCache_UserDeviceCommunication_Ex", "EXTERNAL_PRINTERDATA",
     "DEVICE_COMMUNICATION"},
};

// Picks the keyword that links a feature or option of the description to the core's own name.
// Every core kind other than Unidrv takes the PPD map.
const char* CoreKeywordMap() {
  return GetCoreKind() == kCoreKindUnidrv ? kGpdKeywordMap : kPpdKeywordMap;
}

// Gives the value of a node's child keyword, or null when the child can't be found, so callers
// must test the result before comparing or copying it.
const char* ChildValue(CDeviceDescription_PlugIn& desc, const VnfNodeHandle* node,
                       const char* keyword) {
  VnfNodeHandle child;
  if (desc.FindChild(node, &child, keyword, 0) != S_OK) return nullptr;
  return desc.GetNodeValue(&child);
}

// Reads leading decimal digits only: "12abc" gives 12, and text without a leading number gives 0
// rather than an error.
int32_t ToInt(const std::string& text) {
  return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

// Only stores the pointers and the handle. The feature lists stay empty until LoadFeatureLists
// runs, and before that no feature can be found as private or printer data.
CDMLiteAccess::CDMLiteAccess(HANDLE printer, CDeviceDescription_PlugIn* description,
                             DEVMODEW* devmode, BYTE* privateBlock, IPrintCoreHelper* coreHelper)
    : m_description(description),
      m_printer(printer),
      m_devmode(devmode),
      m_privateBlock(privateBlock),
      m_coreHelper(coreHelper) {}

// Drops the lists alone; the printer handle, description, DEVMODE, private block and core helper
// are not released here and remain the caller's concern.
CDMLiteAccess::~CDMLiteAccess() {
  m_privateList.clear();
  m_printerDataList.clear();
  m_publicList.clear();
}

// --- Feature lists ----------------------------------------------------------------------

bool CDMLiteAccess::LoadFeatureLists(bool withUserData) {
  // Clearing comes before the null check, so a failed load leaves empty lists instead of entries
  // from an earlier load. Pointers that FindEntry gave out before are invalid from here on.
  m_privateList.clear();
  m_printerDataList.clear();
  m_publicList.clear();
  if (m_description == nullptr) return false;

  // The second cache is read only if the first succeeded. A cache that reads well but holds no
  // entries still counts as complete.
  bool complete = ReadFeatureCache(u"FeatureDataCache_Devmode", &m_privateList) &&
                  ReadFeatureCache(kPrinterDataKind.cache, &m_printerDataList);
  // The read stands to the left of &&, so each user cache is tried even after a failure, while
  // complete keeps the earlier false. Both kinds append to the same list as the PRINTERDATA
  // features.
  if (withUserData)
    for (const ListKind& kind : kUserDataKinds)
      complete = ReadFeatureCache(kind.cache, &m_printerDataList) && complete;

  // One missing cache discards what the others delivered: private and printer-data lists are both
  // rebuilt from the description, so cached and computed entries never mix.
  if (!complete) {
    // The same layout the stores build, so both place every feature at the same offset.
    m_privateList.clear();
    m_printerDataList.clear();
    const int32_t core = GetCoreKind();
    std::vector<FeatureLayoutEntry> layout;
    BuildPrivateDevmodeLayout(*m_description, core, layout);
    AppendLayout(layout, &m_privateList);
    BuildFeatureLayout(*m_description, kPrinterDataKind.oemDataType, nullptr, nullptr, core, false,
                       layout);
    AppendLayout(layout, &m_printerDataList);
    if (withUserData)
      for (const ListKind& kind : kUserDataKinds) {
        BuildFeatureLayout(*m_description, kind.oemDataType, nullptr, kind.featureProperty, core,
                           false, layout);
        AppendLayout(layout, &m_printerDataList);
      }
  }

  // Public features have no layout record or offset here; they are collected from the description
  // on every load, whichever way the other two lists were filled.
  std::vector<VnfNodeHandle> features;
  m_description->FindNodes(nullptr, "*Feature:", &features);
  for (const VnfNodeHandle& f : features) {
    const char* kind = ChildValue(*m_description, &f, "*OEMDataType:");
    if (kind == nullptr || std::strcmp(kind, "PUBDM") != 0) continue;
    FeatureEntry e;
    e.name = m_description->GetNodeValue(&f);
    e.node = f;
    const char* type = ChildValue(*m_description, &f, "*DataType:");
    // A feature without a *DataType: child is sized as a DWORD.
    e.size = static_cast<int32_t>(GetDataTypeSize(type != nullptr ? type : "DWORD"));
    const char* order = ChildValue(*m_description, &f, "*DMOrder:");
    if (order != nullptr) e.dmOrder = order;
    m_publicList.push_back(std::move(e));
  }
  return true;
}

// Appends the entries of one cache to the list and returns false, with the list untouched, if the
// cache is absent or its header doesn't fit. Each entry holds only a node index, so the feature's
// name has to be looked up in the description.
bool CDMLiteAccess::ReadFeatureCache(const char16_t* name, std::vector<FeatureEntry>* list) {
  DWORD size = 0;
  const std::unique_ptr<BYTE[]> cache =
      CFeatureDataCache().ReadFeatureDataCache(m_printer, name, &size, m_description->GetKey());
  // The size is tested before byte 6 is read. That byte gives the header length, which is where
  // the entries start, and it must not exceed the size or the subtraction below would wrap around.
  if (!cache || size < kFeatureDataCacheHeaderSize || cache[6] > size) return false;
  const uint32_t header = cache[6];
  // Integer division drops a tail shorter than one entry, so the loop copies whole records only.
  const size_t count = (size - header) / sizeof(FeatureLayoutEntry);
  for (size_t i = 0; i < count; ++i) {
    FeatureEntry e;
    // Copied with memcpy because the position in the byte buffer need not be aligned for the
    // structure.
    std::memcpy(&e.record, cache.get() + header + i * sizeof(FeatureLayoutEntry),
                sizeof(FeatureLayoutEntry));
    e.name = m_description->GetValueAt(e.record.node);
    e.node = VnfNodeHandle{0, e.record.node};
    // Size in bytes: a record with count 4 and elementSize 2 takes 8 bytes. PrivateData relies on
    // this for its range check.
    e.size = int32_t{e.record.count} * e.record.elementSize;
    e.offset = e.record.offset;
    list->push_back(std::move(e));
  }
  return true;
}

// Turns computed layout records into list entries with the same name, node, size and offset that
// ReadFeatureCache derives from cached ones, and also takes over *DMOrder: where the feature has
// it.
void CDMLiteAccess::AppendLayout(const std::vector<FeatureLayoutEntry>& layout,
                                 std::vector<FeatureEntry>* list) {
  for (const FeatureLayoutEntry& r : layout) {
    FeatureEntry e;
    e.record = r;
    e.node = VnfNodeHandle{0, r.node};
    e.name = m_description->GetValueAt(r.node);
    const char* order = ChildValue(*m_description, &e.node, "*DMOrder:");
    if (order != nullptr) e.dmOrder = order;
    e.size = int32_t{r.count} * r.elementSize;
    e.offset = r.offset;
    list->push_back(std::move(e));
  }
}

// Exact, case-sensitive search that returns the first match or null. The pointer leads into the
// vector and holds only until that list changes.
const CDMLiteAccess::FeatureEntry* CDMLiteAccess::FindEntry(const std::vector<FeatureEntry>& list,
                                                            const std::string& feature) {
  const auto it = std::find_if(list.begin(), list.end(),
                               [&](const FeatureEntry& e) { return e.name == feature; });
  return it != list.end() ? &*it : nullptr;
}

// --- Sources ----------------------------------------------------------------------------

DWORD CDMLiteAccess::DevmodeBytes() const {
  // Length of the public and driver-extra parts together, as the core model is told it. Widening
  // dmSize to DWORD keeps the sum of the two 16-bit fields from being cut; no DEVMODE gives 0.
  return m_devmode != nullptr ? DWORD{m_devmode->dmSize} + m_devmode->dmDriverExtra : 0;
}

// Returns the start of the data behind the part's header, not the feature's own address, so
// callers add entry.offset themselves. Null means the bytes must not be touched, either for
// reading or for writing.
BYTE* CDMLiteAccess::PrivateData(const FeatureEntry& entry) const {
  if (m_devmode == nullptr || m_privateBlock == nullptr || entry.offset < 0 || entry.size < 0)
    return nullptr;
  // The part must lie in the DEVMODE's driver-extra area, and both that area and the
  // part's own size must cover the feature's bytes.
  const auto start = reinterpret_cast<uintptr_t>(DevmodeDriverExtra(m_devmode));
  const uintptr_t end = start + m_devmode->dmDriverExtra;
  const auto block = reinterpret_cast<uintptr_t>(m_privateBlock);
  // Negative values were refused above, so the casts are exact, and 64-bit arithmetic keeps the
  // sum from overflowing. With offset 8 and size 4, the block must hold the header plus 12 bytes.
  const uint64_t need = uint64_t{kQvpfHeaderSize} + uint64_t(entry.offset) + uint64_t(entry.size);
  // The order matters: only after block is known not to lie beyond end can end - block be taken
  // without wrapping around to a huge value.
  if (block < start || block > end || end - block < need) return nullptr;
  DWORD partSize = 0;
  // The part's first DWORD is its own size, and it has to cover the header too, since need
  // includes it.
  std::memcpy(&partSize, m_privateBlock, sizeof partSize);
  if (partSize < need) return nullptr;
  return m_privateBlock + kQvpfHeaderSize;
}

// Translates the stored bytes into an option name. Pick-one features go through their store class;
// for others the number in the field is matched with the *Value: of each option.
HRESULT CDMLiteAccess::GetPrivateOption(const FeatureEntry& entry, std::string* option) {
  const BYTE* data = PrivateData(entry);
  if (data == nullptr) return E_FAIL;
  if (entry.record.typeByte & kLayoutPickOneBit) {
    // The option number the private DEVMODE store gave it.
    CFeatureOnDevmode_pickOne value(m_description, entry.record);
    const char* text = nullptr;
    if (!value.GetValueText(data, &text) || text == nullptr) return E_FAIL;
    *option = text;
    return S_OK;
  }
  int64_t number = 0;
  const BYTE* field = data + entry.offset;
  // One- and two-byte fields are read as unsigned and four-byte fields as signed. The bytes FF FF
  // therefore give 65535, while four bytes FF give -1, and an option's *Value: must be written to
  // match.
  if (entry.size == 1) {
    number = field[0];
  } else if (entry.size == 2) {
    uint16_t v;
    std::memcpy(&v, field, sizeof v);
    number = v;
  } else if (entry.size == 4) {
    int32_t v;
    std::memcpy(&v, field, sizeof v);
    number = v;
  }
  std::vector<VnfNodeHandle> options;
  m_description->FindNodes(&entry.node, "*Option:", &options);
  for (const VnfNodeHandle& o : options) {
    const char* value = ChildValue(*m_description, &o, "*Value:");
    // An option without *Value: ends the search as a failure; the options after it are not tried.
    if (value == nullptr) return E_FAIL;
    if (std::atoi(value) == number) {
      *option = m_description->GetNodeValue(&o);
      return S_OK;
    }
  }
  return E_FAIL;
}

// The value of a printer-wide feature as store 1 saved it: in its masked package of the
// whole block (where its name list holds the feature), decrypted as the store reads it.
static bool ReadPackageOption(HANDLE printer, CDeviceDescription_PlugIn* desc,
                              const CDMLiteAccess::FeatureEntry& entry, std::string* option) {
  // The name list is checked before the package is fetched, because a feature that isn't listed
  // there has to be answered from another source by GetPrinterDataOption.
  const PackageNames& names = *PackageNamesOf(StoreIndex::PrinterData);
  std::vector<std::u16string> list;
  const std::u16string name = Utf8ToWide(entry.name);
  if (desc == nullptr || !GetPrinterDataMultiString(printer, u"", names.nameList, list) ||
      std::find(list.begin(), list.end(), name) == list.end())
    return false;
  std::vector<BYTE> block;
  // The offset counts from the start of the block, with no header added. The sum is formed in 64
  // bits, and a block too short for the whole feature is refused before anything is decoded.
  if (!GetPrinterDataBinary(printer, names.subKey, names.package, block) ||
      uint64_t{entry.record.offset} + uint64_t{entry.record.count} * entry.record.elementSize >
          block.size())
    return false;
  // Applying XOR with the same mask a second time restores the plain bytes. This works on the
  // local copy, so the stored package stays masked.
  for (BYTE& b : block) b ^= kStoreBlockMask;
  std::unique_ptr<CFeatureOnDevmode> value;
  if (entry.record.typeByte & kLayoutPickOneBit)
    value = std::make_unique<CFeatureOnDevmode_pickOne>(desc, entry.record);
  else
    value = std::make_unique<CFeatureOnDevmode_any>(desc, entry.record);
  const char* text = nullptr;
  if (!value->GetValueText(block.data(), &text) || text == nullptr) return false;
  const uint8_t type = value->GetDataType();
  // Decryption applies only to character and string types marked as encrypted; for other types the
  // text is used as it is. An empty text is also returned as it is, without a call to
  // DecryptString.
  const bool secret = value->IsEncrypted() && (type == kDataTypeChar || type == kDataTypeStr);
  *option = secret && *text != 0 ? DecryptString(text) : std::string(text);
  return true;
}

// Tries three sources in order: the masked package, the plain string stored under the feature's
// name, and the description's *DefaultOption:. E_FAIL is returned only if all three have nothing.
HRESULT CDMLiteAccess::GetPrinterDataOption(const FeatureEntry& entry, std::string* option) {
  if (ReadPackageOption(m_printer, m_description, entry, option)) return S_OK;
  std::u16string text;
  if (GetPrinterDataString(m_printer, kLiteDriverSettings, Utf8ToWide(entry.name), text)) {
    *option = WideToUtf8(text);
    return S_OK;
  }
  const char* fallback = ChildValue(*m_description, &entry.node, kDefaultOption);
  if (fallback == nullptr) return E_FAIL;
  *option = fallback;
  return S_OK;
}

// Gives the core's name for a feature. GetFeatureKeyword fills a list, of which the first value
// counts; a feature without a map entry can't be passed to the core.
bool CDMLiteAccess::GetCoreFeatureKeyword(const std::string& feature, std::string* keyword) {
  std::vector<std::string> values;
  if (GetFeatureKeyword(feature, CoreKeywordMap(), &values) != S_OK || values.empty()) return false;
  *keyword = values.front();
  return true;
}

bool CDMLiteAccess::GetCoreOptionKeyword(const std::string& feature, const std::string& option,
                                         std::string* keyword) {
  std::vector<std::string> values;
  if (GetOptionKeywordValue(feature, option, CoreKeywordMap(), &values) != S_OK || values.empty())
    return false;
  *keyword = values.front();
  return true;
}

// Asks the core under its own feature name, then translates the answer back by comparing it with
// the mapped keyword of each of our options. Options without a mapping are passed over, and an
// answer that matches none gives E_FAIL.
HRESULT CDMLiteAccess::GetCoreOption(const std::string& feature, std::string* option) {
  std::string coreFeature;
  if (m_coreHelper == nullptr || m_devmode == nullptr ||
      !GetCoreFeatureKeyword(feature, &coreFeature))
    return E_FAIL;
  CDeviceModel_GpdPpd core(m_coreHelper);
  const char* answer = nullptr;
  if (FAILED(core.GetOptionInDevmode(m_devmode, DevmodeBytes(), coreFeature.c_str(), &answer)) ||
      answer == nullptr)
    return E_FAIL;
  std::vector<std::string> options;
  if (GetOptionList(feature, &options) != S_OK) return E_FAIL;
  for (const std::string& o : options) {
    std::string coreOption;
    if (GetCoreOptionKeyword(feature, o, &coreOption) && coreOption == answer) {
      *option = o;
      return S_OK;
    }
  }
  return E_FAIL;
}

// Both names must translate before the core is called, so an unmapped feature or option leaves the
// DEVMODE unchanged. The pair points into the two local strings, which must outlive the call.
HRESULT CDMLiteAccess::SetCoreOption(const std::string& feature, const std::string& option) {
  std::string coreFeature, coreOption;
  if (m_coreHelper == nullptr || m_devmode == nullptr ||
      !GetCoreFeatureKeyword(feature, &coreFeature) ||
      !GetCoreOptionKeyword(feature, option, &coreOption))
    return E_FAIL;
  const PRINT_FEATURE_OPTION pair = {coreFeature.c_str(), coreOption.c_str()};
  DWORD written = 0, result = 0;
  CDeviceModel_GpdPpd core(m_coreHelper);
  return core.SetOptionsInDevmode(m_devmode, DevmodeBytes(), FALSE, &pair, 1, &written, &result);
}

// --- Customisation ----------------------------------------------------------------------

HRESULT CDMLiteAccess::GetLockedDefault(const std::string& feature, std::string* option) {
  if (!IsCustomized()) return S_FALSE;
  CCustomizeInfo info(nullptr, this);
  if (!info.IsNotChangeable(feature)) return S_FALSE;
  return info.GetCustomizedDefault(feature, option) ? S_OK : E_FAIL;
}

bool CDMLiteAccess::IsAllowed(const std::string& feature, const std::string& value) {
  std::string allowed;
  const HRESULT locked = GetLockedDefault(feature, &allowed);
  if (locked == S_FALSE) return true;
  // A locked feature whose default can't be read accepts no value at all.
  if (locked != S_OK) return false;
  if (feature == "InputBin") {
    // The DEVMODE holds the bin number, so the default option counts as its number.
    std::vector<std::string> map;
    uint32_t number = 0;
    // The mapped number is rewritten as plain decimal, because SetFeatureIntValue passes
    // std::to_string text and the comparison below is by string. If there is no map or it doesn't
    // parse, the option name itself is compared.
    if (GetOptionKeywordValue(feature, allowed, kDdmMap, &map) == S_OK && !map.empty() &&
        ParseUIntAutoRadix(map.front().c_str(), &number))
      allowed = std::to_string(number);
  }
  return value == allowed;
}

bool CDMLiteAccess::IsCustomized() {
  if (!m_customizedEvaluated) {
    CDriverCustomizeInfo driver(nullptr, this, m_printer);
    bool evaluated = false;
    // The answer is kept only once the driver information reports that it could really evaluate
    // it; until then each call asks again.
    m_customized = driver.IsCustomized(&evaluated);
    m_customizedEvaluated = evaluated;
  }
  return m_customized;
}

// --- Values -----------------------------------------------------------------------------

HRESULT CDMLiteAccess::GetFeatureIntValue(const std::string& feature, int32_t* value) {
  if (value == nullptr || m_description == nullptr) return E_FAIL;
  std::string text;
  const HRESULT locked = GetLockedDefault(feature, &text);
  if (locked != S_FALSE) {
    if (locked == S_OK) *value = ToInt(text);
    return locked;
  }
  CDeviceModel_public model(m_devmode);
  const char* answer = nullptr;
  if (model.GetOption(feature.c_str(), &answer) != S_OK || answer == nullptr) return E_FAIL;
  *value = ToInt(answer);
  return S_OK;
}

HRESULT CDMLiteAccess::GetFeatureOption(const std::string& feature, std::string* option) {
  if (option == nullptr || m_description == nullptr) return E_FAIL;
  const HRESULT locked = GetLockedDefault(feature, option);
  if (locked != S_FALSE) return locked;
  // The first list that knows the feature decides: if its value can't be read, that failure is
  // returned and no later source is tried. Only features in neither list reach the public model
  // and then the core.
  if (const FeatureEntry* e = FindEntry(m_privateList, feature))
    return GetPrivateOption(*e, option);
  if (const FeatureEntry* e = FindEntry(m_printerDataList, feature))
    return GetPrinterDataOption(*e, option);
  CDeviceModel_public model(m_devmode);
  const char* answer = nullptr;
  if (model.GetOption(feature.c_str(), &answer) == S_OK && answer != nullptr) {
    *option = answer;
    return S_OK;
  }
  return GetCoreOption(feature, option);
}

HRESULT CDMLiteAccess::SetFeatureIntValue(const std::string& feature, int32_t value) {
  if (m_description == nullptr) return E_FAIL;
  const std::string text = std::to_string(value);
  // S_FALSE reports a value refused by the customisation. It is a success code, so callers that
  // need to know whether the value was written must compare with S_OK.
  if (!IsAllowed(feature, text)) return S_FALSE;
  // The number is first offered as option text to the public model and the core; the private bytes
  // are written only if neither takes it.
  const HRESULT hr = SetFeatureOption(feature, text);
  if (hr == S_OK) return S_OK;
  const FeatureEntry* e = FindEntry(m_privateList, feature);
  BYTE* data = e != nullptr ? PrivateData(*e) : nullptr;
  if (data == nullptr) return hr;
  BYTE* field = data + e->offset;
  if (e->size == 1) {
    // The value is cut to the width of the field: 300 stored in one byte becomes 44.
    field[0] = static_cast<BYTE>(value);
  } else if (e->size == 2) {
    const auto v = static_cast<uint16_t>(value);
    std::memcpy(field, &v, sizeof v);
  } else if (e->size == 4) {
    std::memcpy(field, &value, sizeof value);
  }
  return S_OK;
}

// Checks the lock itself even though SetFeatureIntValue already did, since it can also be called
// directly. The public model goes first and the core gets what it doesn't accept; private bytes
// aren't written here.
HRESULT CDMLiteAccess::SetFeatureOption(const std::string& feature, const std::string& option) {
  if (m_description == nullptr) return E_FAIL;
  if (!IsAllowed(feature, option)) return S_FALSE;
  CDeviceModel_public model(m_devmode);
  const PRINT_FEATURE_OPTION pair = {feature.c_str(), option.c_str()};
  if (model.SetOption(&pair, nullptr) == S_OK) return S_OK;
  return SetCoreOption(feature, option);
}

HRESULT CDMLiteAccess::GetOptionList(const std::string& feature,
                                     std::vector<std::string>* options) {
  if (options == nullptr || m_description == nullptr) return E_FAIL;
  // Old content is dropped first, so a failure never leaves a previous feature's options in the
  // list.
  options->clear();
  // The paper feature is found by its *GPDKeywordMap: value, whatever its own name in the
  // description is, and whichever core is in use.
  if (feature == "PaperSize") {
    std::vector<VnfNodeHandle> features;
    m_description->FindNodes(nullptr, "*Feature:", &features);
    for (const VnfNodeHandle& f : features) {
      const char* map = ChildValue(*m_description, &f, kGpdKeywordMap);
      if (map != nullptr && std::strcmp(map, "PaperSize") == 0)
        return m_description->GetValues(&f, options, "*Option:", false);
    }
    return E_FAIL;
  }
  for (const std::vector<FeatureEntry>* list : {&m_privateList, &m_printerDataList, &m_publicList})
    if (const FeatureEntry* e = FindEntry(*list, feature))
      return m_description->GetValues(&e->node, options, "*Option:", false);
  CDeviceModel_public model(m_devmode);
  const char* const* names = nullptr;
  DWORD count = 0;
  if (model.GetOptionNameArray(feature.c_str(), &names, &count) != S_OK || names == nullptr)
    return E_FAIL;
  // Copies the names into strings, so the result doesn't depend on the local model that supplied
  // the array.
  options->assign(names, names + count);
  return S_OK;
}

// --- Keywords ---------------------------------------------------------------------------

HRESULT CDMLiteAccess::GetFeatureKeyword(const std::string& feature, const std::string& keyword,
                                         std::vector<std::string>* values) {
  if (keyword == kDefaultOption && IsCustomized() &&
      GetFeatureKeywordValue(feature, kCustomizedDefault, values) == S_OK)
    return S_OK;
  return GetFeatureKeywordValue(feature, keyword, values);
}

// Appends to values without clearing it, so callers start with an empty vector. Only the three map
// keywords are served; an unknown feature gives E_FAIL, while an unknown option or missing child
// passes on the description's own result.
HRESULT CDMLiteAccess::GetOptionKeywordValue(const std::string& feature, const std::string& option,
                                             const std::string& keyword,
                                             std::vector<std::string>* values) {
  if (values == nullptr || m_description == nullptr) return E_FAIL;
  if (keyword.empty()) return E_INVALIDARG;
  if (keyword != kGpdKeywordMap && keyword != kDdmMap && keyword != kPpdKeywordMap) return E_FAIL;
  VnfNodeHandle node, optionNode, child;
  if (m_description->FindKeywordValue(nullptr, &node, "*Feature:", feature.c_str()) != S_OK)
    return E_FAIL;
  HRESULT hr = m_description->FindKeywordValue(&node, &optionNode, "*Option:", option.c_str());
  if (hr != S_OK) return hr;
  hr = m_description->FindChild(&optionNode, &child, keyword.c_str(), 0);
  if (hr != S_OK) return hr;
  values->push_back(m_description->GetNodeValue(&child));
  return S_OK;
}

// Looks the keyword up at the top level of the description instead of under a feature, and accepts
// any keyword that isn't empty.
HRESULT CDMLiteAccess::GetGlobalKeyword(const std::string& keyword, std::string* value) {
  if (value == nullptr || m_description == nullptr) return E_FAIL;
  if (keyword.empty()) return E_INVALIDARG;
  VnfNodeHandle node;
  const HRESULT hr = m_description->FindChild(nullptr, &node, keyword.c_str(), 0);
  if (hr != S_OK) return hr;
  *value = m_description->GetNodeValue(&node);
  return S_OK;
}

DEVMODEW* CDMLiteAccess::GetDevmode() { return m_devmode; }

HRESULT CDMLiteAccess::GetFeatureKeywordValue(const std::string& feature,
                                              const std::string& keyword,
                                              std::vector<std::string>* values) {
  if (values == nullptr) return E_FAIL;
  const bool flag = keyword == kCustomizeFlag;
  // Without customisation the flag is "None" for every feature, even an unknown one, and no
  // description is needed for that answer.
  if (flag && !IsCustomized()) {
    values->push_back("None");
    return S_OK;
  }
  if (m_description == nullptr) return E_FAIL;
  const bool isDefault = keyword == kDefaultOption;
  if (!isDefault && !flag && keyword != kGpdKeywordMap && keyword != kPpdKeywordMap &&
      keyword != kCustomizedDefault)
    return E_FAIL;
  VnfNodeHandle node, child;
  if (m_description->FindKeywordValue(nullptr, &node, "*Feature:", feature.c_str()) != S_OK)
    return E_FAIL;
  HRESULT hr = m_description->FindChild(&node, &child, keyword.c_str(), 0);
  // A feature without *DefaultOption: falls back to an *Option: child, so a default can be given
  // as long as the feature has options.
  if (hr != S_OK && isDefault) hr = m_description->FindChild(&node, &child, "*Option:", 0);
  if (hr != S_OK) {
    // A missing flag on a known feature counts as "None" with S_OK; for the other keywords the
    // lookup's result goes back to the caller.
    if (!flag) return hr;
    values->push_back("None");
    return S_OK;
  }
  values->push_back(m_description->GetNodeValue(&child));
  return S_OK;
}

}  // namespace Qvpf
