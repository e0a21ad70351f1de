// pf/ui/src/screens/uicmd_default.cpp - CUICmd_Default over one layout template
// Features come from the layout entries of the template; which of them are reset is read
// from their description keywords. Options go through the constraint engine silently, so
// that rule solutions follow, and the second pass puts back what those solutions moved.
#include "qvui/screens/uicmd_default.h"

#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"
#include "win/error.h"

#include <algorithm>
#include <list>
#include <stdexcept>

namespace Qvpf {

namespace uicmd_default {

constexpr const char* kHeaderFooterFeatures[] = {"HFUserNameToPrint",
                                                 "HFUserIDToPrint",
                                                 "HFDocNameToPrint",
                                                 "HFPageNumberToPrint",
                                                 "HFDateToPrint",
                                                 "HFTimeToPrint",
                                                 "HFUserNamePosition",
                                                 "HFUserIDPosition",
                                                 "HFDocNamePosition",
                                                 "HFPageNumberPosition",
                                                 "HFDatePosition",
                                                 "HFTimePosition",
                                                 "HFFont",
                                                 "HFFontSize",
                                                 "HFFontBold",
                                                 "HFFontItalic",
                                                 "HFFontColor"};

/// Layout types whose entries are screens of their own: menus, trees and tree nodes.
bool IsNestedScreen(int32_t type) { return type == 26 || type == 29 || type == 30; }

/// The items of a "*DataType:" value: split at "(", "," and ")", blanks trimmed.
std::vector<std::string> SplitDataType(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  auto flush = [&] {
    const size_t first = item.find_first_not_of(" \t\r\n");
    if (first != std::string::npos)
      items.push_back(item.substr(first, item.find_last_not_of(" \t\r\n") - first + 1));
    item.clear();
  };
  for (char c : text) {
    if (c == '(' || c == ',' || c == ')')
      flush();
    else
      item.push_back(c);
  }
  flush();
  return items;
}

void AppendOnce(std::vector<std::string>& features, const std::string& feature) {
  if (std::find(features.begin(), features.end(), feature) == features.end())
    features.push_back(feature);
}

}  // namespace uicmd_default

bool CUICmd_Default::Keyword(const std::string& feature, const char* keyword, std::string& value) {
  std::vector<std::string> values;
  if (FAILED(m_dataMgr->GetFeatureKeywordValue(feature, keyword, values)) || values.empty())
    return false;
  value = values.front();
  return true;
}

bool CUICmd_Default::IsTextFeature(const std::string& feature) {
  std::string type;
  if (!Keyword(feature, "*DataType:", type)) return false;
  const std::vector<std::string> items = uicmd_default::SplitDataType(type);
  return items.size() > 1 && items.front() == "STR";
}

bool CUICmd_Default::HasFeatureData(const std::string& feature) {
  std::string value;
  if (Keyword(feature, "*GPDKeywordMap:", value) || Keyword(feature, "*PPDKeywordMap:", value))
    return true;
  return Keyword(feature, "*OEMDataType:", value) && value != "NODATA";
}

void CUICmd_Default::CollectScreenFeatures(const std::string& screen,
                                           std::vector<std::string>& features) {
  // A menu or tree that holds itself is walked once.
  if (!m_visited.insert(screen).second) return;
  std::list<std::string> entries;
  m_dataMgr->EnumLayout(screen, entries, true);
  for (const std::string& entry : entries) {
    if (uicmd_default::IsNestedScreen(m_dataMgr->GetLayoutTypeID(entry)))
      CollectScreenFeatures(entry, features);
    std::vector<std::string> bound;
    m_dataMgr->GetLayoutFeatures(entry, bound);
    for (const std::string& feature : bound) uicmd_default::AppendOnce(features, feature);
  }
  if (screen == "DLG_D008_SeparatorsCovers") {
    for (int i = 1; i <= 20; ++i) {
      const std::string number = std::to_string(i);
      uicmd_default::AppendOnce(features,
                                "SeparatorLocation" + std::string(i < 10 ? "0" : "") + number);
    }
  } else if (screen == "DLG_D026_EditWatermark") {
    uicmd_default::AppendOnce(features, "wmLogfont");
    uicmd_default::AppendOnce(features, "wmColor");
  } else if (screen == "TAB_T014_WatermarkForm") {
    uicmd_default::AppendOnce(features, "wmName");
  }
}

void CUICmd_Default::CollectCommandFeatures(std::vector<std::string>& features) {
  features.clear();
  m_visited.clear();
  if (m_dataMgr->GetLayoutHandler() == nullptr || m_screenName == nullptr) return;
  try {
    CollectScreenFeatures(m_screenName, features);
  } catch (const std::invalid_argument&) {
    features.clear();  // not a template of this description
    return;
  }
  std::erase_if(features, [&](const std::string& feature) {
    std::string type;
    const bool printer = Keyword(feature, "*Featuretype:", type) && type == "PRINTER_PROPERTY";
    return printer == (m_propertyKind == 1) || !HasFeatureData(feature);
  });
  std::string changeable;
  if (SUCCEEDED(m_dataMgr->GetOptionString("IsEnableChangeHF", changeable)) &&
      changeable != "True") {
    std::erase_if(features, [](const std::string& feature) {
      return std::find(std::begin(uicmd_default::kHeaderFooterFeatures),
                       std::end(uicmd_default::kHeaderFooterFeatures),
                       feature) != std::end(uicmd_default::kHeaderFooterFeatures);
    });
  }
}

size_t CUICmd_Default::CollectChangedFeatures(const std::vector<std::string>& features,
                                              std::vector<std::string>& changed) {
  const size_t before = changed.size();
  for (const std::string& feature : features) {
    std::string defaultOption, current;
    if (!Keyword(feature, "DefaultOption", defaultOption)) continue;
    if (FAILED(m_dataMgr->GetOptionString(feature, current))) continue;
    if (current != defaultOption || feature == "SpecifyZoomValue") changed.push_back(feature);
  }
  return changed.size() - before;
}

void CUICmd_Default::ResetFeatures(const std::vector<std::string>& features) {
  for (const std::string& feature : features) {
    std::string defaultOption;
    const bool hasDefault = Keyword(feature, "DefaultOption", defaultOption);
    if (feature == "SpecialPagesSummary") continue;  // the special-pages model reports no change
    if (IsTextFeature(feature)) {
      m_dataMgr->SetOptionWide(feature, hasDefault ? Utf8ToWide(defaultOption) : u"");
      continue;
    }
    if (!hasDefault) continue;
    std::string current;
    m_dataMgr->GetOptionString(feature, current);
    if (current == defaultOption && feature != "SpecifyZoomValue") continue;
    if (ICstHandler* handler = m_dataMgr->GetCstHandler())
      m_dataMgr->ApplyConstraintActionSilently(feature.c_str(), defaultOption.c_str(), handler);
    else
      m_dataMgr->SetOptionString(feature, defaultOption);
  }
}

int64_t CUICmd_Default::Execute() {
  std::vector<std::string> features;
  CollectCommandFeatures(features);
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<std::string> changed;
    if (CollectChangedFeatures(features, changed) == 0) break;
    ResetFeatures(changed);
  }
  return 1;
}

}  // namespace Qvpf
