// pf/framework/src/ddm/ddmfeature.cpp - CDdmFeature, the items the description maps
// Every top-level "*Feature:" with a "*DdmMap:" keyword becomes one entry under that item
// id; the first setting in description order keeps an id. The map is filled on first use
// and not refreshed, so the "PDLKind" it was made under stays in force.

#include "qvpf/ddmadapter.h"

#include "qvpf/attrquery.h"
#include "qvpf/devicemodelmgrddm.h"
#include "qvpf/textutil.h"
#include "qvpf/vnf_desc.h"
#include "win/error.h"

#include <cstdlib>
#include <cstring>

namespace Qvpf {

namespace {

/// The item id that the settings interface reaches only outside PostScript.
constexpr uint16_t kNonPostScriptItem = 8210;

const char* DdmFeatureChild(CDeviceDescription_PlugIn& description, const VnfNodeHandle& node,
                            const char* keyword) {
  const char* text = nullptr;
  uint32_t size = 0;
  // Only S_OK counts: any other result, even another success code, is treated as a missing
  // keyword. The size is dropped, so callers read the text up to its terminator.
  if (description.GetAttribute(&node, &text, &size, keyword, 0) != S_OK) return nullptr;
  return text;
}

/// The entry's input type from "*InputType:"; false for a type the map does not serve.
bool DdmInputType(const char* text, int32_t* type) {
  // A feature without "*InputType:" is taken as a pick-one list.
  if (text == nullptr || std::strcmp(text, "PickOne") == 0) {
    *type = kDdmKindPickOne;
  } else if (std::strcmp(text, "Integer") == 0) {
    *type = kDdmKindInteger;
  } else if (std::strcmp(text, "Text") == 0) {
    *type = kDdmKindText;
  } else if (std::strcmp(text, "Logfont") == 0) {
    *type = kDdmKindLogfont;
  } else {
    // The type stays unset here; LoadEntries then skips the feature, which leaves its item id free
    // for a later one.
    return false;
  }
  return true;
}

}  // namespace

CDdmFeature::CDdmFeature(CDeviceModelMgrDdm* manager) : m_manager(manager) {
  if (m_manager != nullptr) m_manager->GetOptionString("PDLKind", m_pdlKind);
}

CDdmFeature::~CDdmFeature() = default;

// Leaves the map empty when the manager or its description is missing, so a later lookup can try
// again.
void CDdmFeature::LoadEntries() {
  CDeviceDescription_PlugIn* description =
      m_manager != nullptr ? m_manager->GetDeviceDescription() : nullptr;
  if (description == nullptr) return;
  std::vector<VnfNodeHandle> features;
  description->FindNodes(nullptr, "*Feature:", &features);
  for (const VnfNodeHandle& feature : features) {
    const char* map = DdmFeatureChild(*description, feature, "*DdmMap:");
    if (map == nullptr) continue;
    // The cast keeps the low 16 bits, so a mapped number of 65537 would land on item 1.
    const auto item = static_cast<uint16_t>(StringToLong(map));
    if (m_pdlKind == "PS" && item == kNonPostScriptItem) continue;
    Entry entry;
    if (!DdmInputType(DdmFeatureChild(*description, feature, "*InputType:"), &entry.inputType))
      continue;
    const char* type = DdmFeatureChild(*description, feature, "*DataType:");
    // Without "*DataType:" the item is taken to be four bytes wide, the width of an int32_t value.
    entry.size = type != nullptr ? static_cast<int32_t>(GetDataTypeSize(type)) : 4;
    // The node's value is the setting name that every later query to the manager is made with.
    entry.setting = description->GetNodeValue(&feature);
    m_entries.try_emplace(item, std::move(entry));
  }
}

const CDdmFeature::Entry* CDdmFeature::Find(uint16_t item) {
  // An empty map is the only sign of "not loaded", so while nothing is mapped each lookup walks
  // the description again.
  if (m_entries.empty()) LoadEntries();
  const auto it = m_entries.find(item);
  return it != m_entries.end() ? &it->second : nullptr;
}

void CDdmFeature::GetItemIds(std::vector<uint16_t>& ids, int32_t filter) {
  if (m_entries.empty()) LoadEntries();
  for (const auto& [item, entry] : m_entries) {
    // The self-described kind acts as a wildcard that matches all entries. Ids are appended, and
    // what the caller already had in the list stays.
    if (filter == kDdmKindSelfDescribed || entry.inputType == filter) ids.push_back(item);
  }
}

// A pick-one item yields the numbers of its options, an integer item exactly two values, lower
// limit first: limits "1" and "999" give {1, 999}. Other kinds have no list and return false.
bool CDdmFeature::GetAllowedValues(uint16_t item, std::vector<int32_t>& values) {
  values.clear();
  const Entry* entry = Find(item);
  if (entry == nullptr) return false;
  if (entry->inputType == kDdmKindPickOne) {
    std::vector<std::string> options;
    // The manager needs no null test here, because entries exist only if LoadEntries had one.
    if (FAILED(m_manager->GetOptionNames(entry->setting, options, 0))) return false;
    for (const std::string& option : options) {
      int32_t value = 0;
      // Options without a number are left out, so the list can be shorter than the option list and
      // its positions do not match option positions.
      if (GetOptionValue(entry->setting, option, &value)) values.push_back(value);
    }
    return true;
  }
  if (entry->inputType == kDdmKindInteger) {
    std::vector<std::string> min, max;
    // Both limits are fetched before either is stored, so a failure leaves the list empty.
    if (FAILED(m_manager->GetFeatureKeywordValue(entry->setting, "*MinValue:", min)) ||
        min.empty() ||
        FAILED(m_manager->GetFeatureKeywordValue(entry->setting, "*MaxValue:", max)) || max.empty())
      return false;
    values.push_back(std::atoi(min.front().c_str()));
    values.push_back(std::atoi(max.front().c_str()));
    return true;
  }
  return false;
}

bool CDdmFeature::DescribeItem(uint16_t item, std::string* name, int32_t* inputType,
                               int32_t* size) {
  const Entry* entry = Find(item);
  if (entry == nullptr) return false;
  if (name != nullptr) *name = entry->setting;
  if (inputType != nullptr) *inputType = entry->inputType;
  if (size != nullptr) *size = entry->size;
  return true;
}

bool CDdmFeature::GetOptionValue(const std::string& setting, const std::string& option,
                                 int32_t* value) {
  std::vector<std::string> values;
  // Paper sizes take their number from the option's "FormID", all other settings from the option's
  // own "*DdmMap:".
  const char* keyword = setting == "PaperSize" ? "FormID" : "*DdmMap:";
  if (m_manager == nullptr ||
      FAILED(m_manager->GetOptionKeywordValue(setting, option, keyword, values)) || values.empty())
    return false;
  *value = StringToLong(values.front());
  return true;
}

// The reverse of OptionToValue, found by trying the options in turn. When two options share a
// number, the first in option order is returned.
bool CDdmFeature::ValueToOption(uint16_t item, int32_t value, std::string* option) {
  const Entry* entry = Find(item);
  if (entry == nullptr || option == nullptr) return false;
  std::vector<std::string> options;
  if (FAILED(m_manager->GetOptionNames(entry->setting, options, 0))) return false;
  for (const std::string& name : options) {
    int32_t v = 0;
    if (GetOptionValue(entry->setting, name, &v) && v == value) {
      *option = name;
      return true;
    }
  }
  return false;
}

bool CDdmFeature::OptionToValue(uint16_t item, const std::string& option, int32_t* value) {
  const Entry* entry = Find(item);
  // Only pick-one items have options to translate; integer, text and font items are refused.
  if (entry == nullptr || entry->inputType != kDdmKindPickOne || value == nullptr) return false;
  return GetOptionValue(entry->setting, option, value);
}

}  // namespace Qvpf
