// pf/framework/src/layout/layout_interpreter.cpp - the readers of one layout element
#include "layout_interpreter.h"

#include "qvpf/codepage.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/reshandler.h"
#include "qvpf/textutil.h"
#include "win/error.h"

#include <algorithm>
#include <stdexcept>

namespace Qvpf {
namespace {

// Answers questions about a layout element by reading its description node through a
// CVNFLayoutAccess that the interpreters share but do not own. Single attributes are looked up on
// the node and then in the switch branches selected by the manager's current options, while
// GetFeatures gathers values without evaluating a switch. Resource attributes are references,
// resolved through the options of the RESDLL feature. The derived classes add a filter on the
// element's kind, and the root interpreter also reads libraries, pages and tabs from the
// description itself.
constexpr char kResDllPrefix[] = "RESDLL.";

/// The keyword of a resource attribute name; null for a name that is not one.
const char* ResourceKeyword(const std::string& attribute) {
  static constexpr std::pair<const char*, const char*> kKeywords[] = {
      {"Resource", "*Resource:"},
      {"Title", "*Title:"},
      {"Name", "*rcNameID:"},
      {"SubResource", "*SubResource:"},
      {"FavoriteName", "*FavoriteName:"}};
  for (const auto& [name, keyword] : kKeywords)
    if (attribute == name) return keyword;
  return nullptr;
}

}  // namespace

void SortUnique(std::list<std::string>& names) {
  // unique() removes only neighbouring repeats, so the sort has to come first. Names the caller
  // already had in the list are sorted and merged as well.
  names.sort();
  names.unique();
}

// --- CVNFInterpreter --------------------------------------------------------------------

bool CVNFInterpreter::EnumChildren(const CLayoutInfo& element, std::list<std::string>& names,
                                   bool documentOrder) {
  return m_access->CollectLevelNames(&element.GetNode(), 2, &names, true, documentOrder);
}

bool CVNFInterpreter::GetResource(const CLayoutInfo& element, const std::string& attribute,
                                  std::u16string& libraries, uint32_t& id) {
  // A missing attribute then leaves 0 instead of the caller's old number; libraries keeps its
  // content in that case.
  id = 0;
  const char* keyword = ResourceKeyword(attribute);
  // An unknown attribute name is a caller's mistake and throws; a known one that the element lacks
  // only returns false.
  if (keyword == nullptr) throw std::invalid_argument("CVNFInterpreter::GetResource");
  std::string value;
  // Read from the node alone: unlike features and attribute texts, resources are not searched for
  // in switches.
  if (!m_access->GetAttribute(&element.GetNode(), keyword, 0, &value)) return false;
  return ResolveResourceRef(value, libraries, id);
}

bool CVNFInterpreter::GetFeature(const CLayoutInfo& element, std::string& feature) {
  return GetSwitchedAttribute(element.GetNode(), "*Feature:", feature);
}

bool CVNFInterpreter::GetFeatures(const CLayoutInfo& element, std::vector<std::string>& features) {
  CollectAllValues(element.GetNode(), "*Feature:", features);
  // Sorting brings repeats together for unique(). Both work on the whole vector, including what
  // the caller passed in, and finding nothing still returns true.
  std::sort(features.begin(), features.end());
  features.erase(std::unique(features.begin(), features.end()), features.end());
  return true;
}

bool CVNFInterpreter::GetAttributeText(const CLayoutInfo& element, const std::string& keyword,
                                       std::string& text) {
  return GetSwitchedAttribute(element.GetNode(), keyword, text);
}

int32_t CVNFInterpreter::GetLevel(const CLayoutInfo& element) const {
  int32_t level = 0;
  // Counts the element itself, so one without a parent has level 1 and its child level 2.
  for (const CLayoutInfo* e = &element; e != nullptr; e = e->GetParent()) ++level;
  return level;
}

bool CVNFInterpreter::GetSwitchedAttribute(const VnfNodeHandle& node, const std::string& keyword,
                                           std::string& text) {
  // The node's own attribute wins over its switches. A selected branch is searched in the same
  // way, so switches may be nested.
  if (m_access->GetAttribute(&node, keyword, 0, &text)) return true;
  std::list<VnfNodeHandle> switches;
  m_access->CollectNodeList(&node, "*Switch:", &switches);
  for (const VnfNodeHandle& sw : switches) {
    VnfNodeHandle branch;
    // A switch that selects no branch, or whose branch lacks the keyword, does not end the search;
    // the next switch is tried.
    if (EvaluateSwitch(sw, branch) && GetSwitchedAttribute(branch, keyword, text)) return true;
  }
  return false;
}

bool CVNFInterpreter::EvaluateSwitch(const VnfNodeHandle& node, VnfNodeHandle& branch) {
  std::string feature, option;
  // The text of a switch node is the name of the feature it depends on. Without a manager no
  // switch can be decided, so only attributes directly on the node are found.
  if (m_manager == nullptr || !m_access->GetNodeText(&node, &feature)) return false;
  // Anything but S_OK, other success codes included, selects no branch at all, not even
  // "*Default:".
  if (m_manager->GetOptionString(feature, option) != S_OK) return false;
  if (m_access->HasValue(&node, "*Case:", option, &branch)) return true;
  return m_access->FindChild(&node, "*Default:", 0, &branch);
}

void CVNFInterpreter::CollectAllValues(const VnfNodeHandle& node, const std::string& keyword,
                                       std::vector<std::string>& values) {
  // The vector may arrive with values from other branches, so growth is what shows that this node
  // has its own. If 3 values came in and 3 are there afterwards, the switches are searched.
  const size_t before = values.size();
  m_access->CollectValues(&node, keyword, &values, false);
  if (values.size() != before) return;
  std::vector<VnfNodeHandle> switches;
  m_access->CollectNodes(&node, "*Switch:", &switches);
  for (const VnfNodeHandle& sw : switches) {
    std::vector<VnfNodeHandle> branches;
    m_access->CollectNodes(&sw, "*Case:", &branches);
    m_access->CollectNodes(&sw, "*Default:", &branches);
    // No option is consulted here: cases and defaults are all followed, giving the values possible
    // under any setting.
    for (const VnfNodeHandle& branch : branches)
      if (branch.index != 0) CollectAllValues(branch, keyword, values);
  }
}

bool CVNFInterpreter::ResolveResourceRef(const std::string& value, std::u16string& libraries,
                                         uint32_t& id) {
  // In "RESDLL.Main.120" the option starts at 7 and the next dot is at 11, which gives option
  // "Main" and number text "120".
  const size_t start = value.find(kResDllPrefix);
  if (start == std::string::npos) return false;
  const size_t optionStart = start + sizeof(kResDllPrefix) - 1;
  const size_t dot = value.find('.', optionStart);
  if (dot == std::string::npos) return false;
  VnfNodeHandle feature, option;
  if (!m_access->HasValue(nullptr, "*Feature:", "RESDLL", &feature) ||
      !m_access->HasValue(&feature, "*Option:", value.substr(optionStart, dot - optionStart),
                          &option))
    return false;
  std::string names;
  // An option without "*Name:" is no failure: libraries keeps what it held, and the result depends
  // on the number alone.
  if (m_access->GetAttribute(&option, "*Name:", 0, &names)) libraries = Utf8ToWide(names);
  return ParseUInt(value.c_str() + dot + 1, &id);
}

// --- The three interpreters -------------------------------------------------------------

bool CRootInterpreter::Accepts(const CLayoutInfo& element) const {
  return element.GetKind().typeId == 0;
}

bool CDlgInterpreter::Accepts(const CLayoutInfo& element) const {
  const uint32_t type = element.GetKind().typeId;
  return type >= 1 && type <= 4;
}

bool CCtrlInterpreter::Accepts(const CLayoutInfo& element) const {
  const LayoutKind& kind = element.GetKind();
  // Types 26 and 29 are accepted at any level, other types only below level 1.
  return kind.typeId == 26 || kind.typeId == 29 || kind.level > 1;
}

bool CRootInterpreter::GetResourceDllList(std::list<std::string>& libraries) {
  VnfNodeHandle feature;
  if (!m_access->HasValue(nullptr, "*Feature:", "RESDLL", &feature)) return false;
  std::vector<VnfNodeHandle> options;
  m_access->CollectNodes(&feature, "*Option:", &options);
  for (const VnfNodeHandle& option : options) {
    std::string names;
    // Options without a name are skipped. The name text is added as one entry and is not split.
    if (option.index != 0 && m_access->GetAttribute(&option, "*Name:", 0, &names))
      libraries.push_back(names);
  }
  SortUnique(libraries);
  return true;
}

bool CRootInterpreter::GetDefaultResourceDll(const std::u16string& kind,
                                             std::u16string& libraries) {
  return GetDefaultResourceDllCached(m_access, kind, &libraries);
}

bool CRootInterpreter::FindSheet(const std::string& sheetKind, const char* where,
                                 VnfNodeHandle& root) {
  if (sheetKind != "DOCPROP" && sheetKind != "DEVPROP") throw std::invalid_argument(where);
  return m_access->HasValue(nullptr, "*LayoutHierarchy:", sheetKind, &root);
}

bool CRootInterpreter::EnumTopLevels(const std::string& sheetKind, std::list<std::string>& names) {
  VnfNodeHandle root;
  if (!FindSheet(sheetKind, "CRootInterpreter::EnumTopLevels", root)) return false;
  std::list<VnfNodeHandle> pages;
  // The walk below relies on std::list, where appending leaves iterators and references valid; a
  // vector could reallocate under the loop.
  m_access->CollectLevelNodes(&root, 1, &pages, false);
  // The list grows while it is walked: every page's own pages join it at the end.
  for (const VnfNodeHandle& page : pages) {
    m_access->CollectLevelNodes(&page, 1, &pages, false);
    std::string name;
    if (m_access->GetNodeText(&page, &name)) names.push_back(name);
  }
  SortUnique(names);
  return true;
}

bool CRootInterpreter::EnumTabs(const std::string& sheetKind, std::list<std::string>& names) {
  VnfNodeHandle root;
  if (!FindSheet(sheetKind, "CRootInterpreter::EnumTabs", root)) return false;
  std::list<VnfNodeHandle> tabs;
  // Unlike EnumTopLevels, this keeps the order of the collected nodes and any repeated names.
  m_access->CollectNodeList(&root, "*Tab:", &tabs);
  for (const VnfNodeHandle& tab : tabs) {
    std::string name;
    if (m_access->GetNodeText(&tab, &name)) names.push_back(name);
  }
  return true;
}

}  // namespace Qvpf
