// pf/framework/src/attr/attr_settings.cpp - questions the current settings answer
// Each reads features through the data-manager facade or the device-model manager; a
// query that fails counts as not having the asked value.
#include "qvpf/attrquery.h"

#include "qvpf/codepage.h"
#include "qvpf/cst.h"
#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "win/text.h"
#include "win/error.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <list>

namespace Qvpf {
namespace {

// Answers yes-or-no questions about the current settings and makes a few changes that follow from
// them. The comparisons go through the Reads template, which accepts both the data manager and the
// device-model manager, so one rule serves both. Other functions strip application prefixes from
// document names, adjust tray numbers, apply a packed buffer of settings and put a layout branch
// back to its defaults. Nothing is cached, so each call sees the settings as they are at that
// moment.
constexpr int32_t kMarkedState = 5;

/// Whether \p feature reads exactly \p text, through either settings interface.
template <class Settings>
bool Reads(Settings* settings, const std::string& feature, const char* text) {
  std::string value;
  return settings->GetOptionString(feature, value) == S_OK && value == text;
}

template <class Settings>
bool Utf8Supported(Settings* settings) {
  // Tolvar devices are judged by a keyword alone; the pfsst_PJLUTF8 setting is read only for the
  // others.
  if (Reads(settings, "pfsst_DevicePF", "Tolvar")) {
    std::string value;
    return settings->GetKeywordString("*CapSupport_UTF8:", value) == S_OK && value == "True";
  }
  return Reads(settings, "pfsst_PJLUTF8", "On");
}

// Walks the layout depth first and sets a child's features before going below it. The path holds
// the elements from the start down to the current one, which is what stops a layout that leads
// back to itself from recursing without end.
void ApplyDefaultsBelow(IDataMgr* data, const std::string& element,
                        std::vector<std::string>& path) {
  std::list<std::string> children;
  data->EnumLayout(element, children, false);
  for (const std::string& child : children) {
    std::vector<std::string> features;
    data->GetLayoutFeatures(child, features);
    for (const std::string& feature : features) {
      std::vector<std::string> defaults;
      // A feature without a DefaultOption keeps its current value; of several defaults the first
      // is used.
      if (data->GetFeatureKeywordValue(feature, "DefaultOption", defaults) == S_OK &&
          !defaults.empty())
        data->SetOptionString(feature, defaults.front());
    }
    // Names are looked up in the layout's map, where a child may stand for an element
    // found elsewhere; one already being walked is not walked again.
    if (std::find(path.begin(), path.end(), child) != path.end()) continue;
    path.push_back(child);
    ApplyDefaultsBelow(data, child, path);
    // Taken off again so that the same element can still be walked when it turns up in another
    // branch.
    path.pop_back();
  }
}

}  // namespace

// Adds to the list without clearing it. An option with no description is passed over, and the
// order of the options becomes the order in which prefixes are tried.
void GetAppNamePrefixes(IDeviceModelMgr* manager, std::vector<std::u16string>* prefixes) {
  std::vector<std::string> options;
  if (manager->GetOptionNames("ExePrefixInfo", options, 0) != S_OK) return;
  for (const std::string& option : options) {
    std::vector<std::string> values;
    if (manager->GetOptionKeywordValue("ExePrefixInfo", option, "*Description:", values) == S_OK &&
        !values.empty())
      prefixes->push_back(Utf8ToWide(values.front()));
  }
}

void StripAppNamePrefix(IDeviceModelMgr* manager, std::u16string& name) {
  if (manager == nullptr || !Reads(manager, "RemoveAppNamefromDocName", "On")) return;
  std::vector<std::u16string> prefixes;
  GetAppNamePrefixes(manager, &prefixes);
  for (const std::u16string& prefix : prefixes) {
    // Case counts, and only the first match is removed: with the prefix "App - ", "App - Letter"
    // becomes "Letter". When one prefix begins another, the one listed first wins.
    if (name.starts_with(prefix)) {
      name.erase(0, prefix.size());
      return;
    }
  }
}

// Without a readable TrayComposition the position goes back unchanged, even 0. Otherwise 0 becomes
// 1 and 5 becomes 6, while 3 and 4 become 5 and 6 only for "4TrayHC"; 1 and 2 stay as they are.
uint32_t AdjustTrayNumber(IDataMgr* data, uint32_t position) {
  std::string composition;
  if (data->GetOptionString("TrayComposition", composition) != S_OK) return position;
  if (position == 0) return 1;
  if (position >= 5) return position + 1;
  if (position >= 3 && composition == "4TrayHC") return position + 2;
  return position;
}

// The buffer holds name and value texts in turn, each closed by a zero byte, and an empty name
// ends the list. "A\0On\0\0" sets A to On, moves to offset 5 and stops there. An empty value is
// passed on as such. Pairs set before a broken one are not undone.
void ApplySettingPairs(IDeviceModelMgr* manager, uint32_t size, const BYTE* buffer) {
  const char* text = reinterpret_cast<const char*>(buffer);
  /// The length of the text at \p at, or npos when it ends outside the buffer.
  const auto lengthAt = [&](size_t at) {
    // The search is limited to the bytes left, so text without a terminator is never read past the
    // end.
    const void* end = std::memchr(text + at, '\0', size - at);
    return end == nullptr ? std::string::npos : static_cast<const char*>(end) - (text + at);
  };
  size_t offset = 0;
  while (offset < size) {
    const size_t nameLength = lengthAt(offset);
    if (nameLength == 0 || nameLength == std::string::npos) return;
    const size_t valueAt = offset + nameLength + 1;
    // A name that ends exactly at the end of the buffer has no value. Stopping here also keeps
    // size - at in lengthAt from wrapping below zero.
    if (valueAt >= size) return;
    const size_t valueLength = lengthAt(valueAt);
    if (valueLength == std::string::npos) return;
    manager->SetOptionString(std::string(text + offset, nameLength),
                             std::string(text + valueAt, valueLength));
    offset = valueAt + valueLength + 1;
  }
}

// The code page hangs on the current pfsst_FeatureSet option, so it can change with that setting.
// If any step fails the system's ANSI code page is used.
UINT GetDeviceCodePage(IDeviceModelMgr* manager) {
  std::string featureSet;
  std::vector<std::string> values;
  if (manager->GetOptionString("pfsst_FeatureSet", featureSet) != S_OK ||
      manager->GetOptionKeywordValue("pfsst_FeatureSet", featureSet, "*CodePage:", values) !=
          S_OK ||
      values.empty())
    return GetACP();
  // Text that is not a number gives 0, which Windows also takes as the ANSI code page (CP_ACP).
  return static_cast<UINT>(std::atoi(values.front().c_str()));
}

bool IsUtf8Supported(IDataMgr* data) { return Utf8Supported(data); }

// Unlike the data-manager form, this one accepts a null manager and answers false.
bool IsUtf8SupportedDm(IDeviceModelMgr* manager) {
  return manager != nullptr && Utf8Supported(manager);
}

// The match is exact: "true" or "TRUE" does not count.
bool IsDescriptionFlagTrue(IDeviceModelMgr* manager, const std::string& keyword) {
  std::string value;
  return manager->GetKeywordString(keyword, value) == S_OK && value == "True";
}

bool IsFeatureValue(IDataMgr* data, const std::string& feature, const std::string& text) {
  return Reads(data, feature, text.c_str());
}

bool IsWarningDisplayShown(IDeviceModelMgr* manager) {
  return Reads(manager, "WarningDisplaying", "Show");
}

bool HasWatermarkName(IDeviceModelMgr* manager) {
  std::u16string name;
  return manager->GetOptionWide("wmName", name) == S_OK && !name.empty();
}

// One item set to "On" is enough, and the search stops there. A new header or footer item has to
// be added to this list to be noticed.
bool IsAnyHeaderFooterItemOn(IDeviceModelMgr* manager) {
  static constexpr const char* kItems[] = {"HFUserNameToPrint", "HFUserIDToPrint",
                                           "HFDocNameToPrint",  "HFPageNumberToPrint",
                                           "HFDateToPrint",     "HFTimeToPrint"};
  return std::any_of(std::begin(kItems), std::end(kItems),
                     [manager](const char* item) { return Reads(manager, item, "On"); });
}

// *name is set only together with S_OK. A feature set outside the three tested here gives E_FAIL,
// just like one that cannot be read.
HRESULT GetBidiFeatureName(IDataMgr* data, std::string* name) {
  std::string featureSet;
  if (data->GetOptionString("pfsst_FeatureSet", featureSet) != S_OK) return E_FAIL;
  if (featureSet == "QV" || featureSet == "UDJ") {
    *name = "GetTrayInfomation";
    return S_OK;
  }
  if (featureSet == kBidiFeatureSetCode) {
    *name = "BiDirectionalCommunication";
    return S_OK;
  }
  return E_FAIL;
}

// The option must be listed for the feature and carry the marked state; being listed with another
// state is not enough.
bool IsOptionMarked(IDataMgr* data, const std::string& feature, const std::string& option) {
  CCstOptionsInfo info;
  if (!data->GetConstrainedOptions(0, 0, feature.c_str(), info)) return false;
  const auto& entries = info.GetList();
  return std::any_of(entries.begin(), entries.end(), [&option](const auto& entry) {
    return entry.option == option && entry.state == kMarkedState;
  });
}

// An unreadable feature gives false, the same answer as an unmarked option.
bool IsCurrentOptionMarked(IDataMgr* data, const std::string& feature) {
  std::string option;
  if (data->GetOptionString(feature, option) != S_OK) return false;
  return IsOptionMarked(data, feature, option);
}

// Tells whether the value in force is still among the names offered for the feature, which need
// not hold for a stored value.
bool IsCurrentOptionListed(IDataMgr* data, const std::string& feature) {
  std::string option;
  std::vector<std::string> names;
  if (data->GetOptionString(feature, option) != S_OK ||
      data->GetOptionNames(feature, names, 0) != S_OK)
    return false;
  return std::find(names.begin(), names.end(), option) != names.end();
}

// The start element is put on the path first, so a child leading back to it is not walked again.
// Its own features are not set by this call, only those of the elements found below it. The result
// is true even when no default was applied.
bool ApplyDependentDefaults(IDataMgr* data, const std::string& element) {
  std::vector<std::string> path{element};
  ApplyDefaultsBelow(data, element, path);
  return true;
}

}  // namespace Qvpf
