// pf/framework/src/vnf/vnf_access.cpp - keyword access and layout enumerations
// Each call is one query of the description, which takes its own lock.
#include "qvpf/vnf_access.h"

#include "win/error.h"

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace Qvpf {
namespace {

// Wraps the queries of a device description so that callers get standard containers, strings and
// plain success flags. CVNFAccess collects values, nodes, texts and attributes by keyword, and its
// collecting calls for values and nodes share two templates. CVNFLayoutAccess builds on them: it
// goes through the table of layout kinds, picks those of a level through this test, and gathers
// their nodes or names. Without a description the queries report failure or a count of 0.
bool Selected(const LayoutKind& kind, uint32_t level, bool deeper) {
  return kind.level == level || (deeper && kind.level > level);
}

}  // namespace

// Appends to the container without clearing it, which lets CollectLevelNames gather several
// keywords in one list. The strings are copied into the container.
template <class Container>
bool CVNFAccess::AppendValues(const VnfNodeHandle* parent, const std::string& keyword,
                              Container* values, bool prefix) {
  if (m_description == nullptr || values == nullptr) return false;
  const char* const* list = nullptr;
  uint32_t count = 0;
  if (m_description->GetValueList(parent, &list, &count, keyword.c_str(), prefix) != S_OK ||
      list == nullptr)
    return false;
  for (uint32_t i = 0; i < count; ++i) values->emplace_back(list[i]);
  return true;
}

bool CVNFAccess::CollectValues(const VnfNodeHandle* parent, const std::string& keyword,
                               std::vector<std::string>* values, bool prefix) {
  return AppendValues(parent, keyword, values, prefix);
}

bool CVNFAccess::CollectValueList(const VnfNodeHandle* parent, const std::string& keyword,
                                  std::list<std::string>* values, bool prefix) {
  return AppendValues(parent, keyword, values, prefix);
}

// Adds one handle per value, in the order of the values. The Values type decides which of the two
// collecting calls is used. A fast way takes the handles from one walk over the children; when its
// result could differ from that of HasValue, the slower search per value is used.
template <class Values, class Container>
uint32_t CVNFAccess::AppendNodes(const VnfNodeHandle* parent, const std::string& keyword,
                                 Container* nodes) {
  if (nodes == nullptr) return 0;
  Values values;
  bool answered;
  if constexpr (std::is_same_v<Values, std::list<std::string>>)
    answered = CollectValueList(parent, keyword, &values, false);
  else
    answered = CollectValues(parent, keyword, &values, false);
  if (!answered) return 0;
  // The children of the keyword in one walk: when they hold exactly these values, the first
  // child of each value is the one HasValue finds. "*Feature:" answers from the top level.
  std::vector<VnfNodeHandle> children;
  // The recorded hashes can be reached through this class alone, so another kind of description
  // takes the slower loop below.
  const auto* bin = dynamic_cast<const CDeviceDescription_PlugIn_bin*>(m_description);
  if (bin != nullptr && !keyword.empty() && keyword != "*Feature:" &&
      m_description->FindNodes(parent, keyword.c_str(), &children) == S_OK &&
      children.size() == values.size()) {
    // The keys are views into the strings of values, which must therefore stay unchanged while the
    // map is in use.
    std::unordered_map<std::string_view, VnfNodeHandle> first;
    auto value = values.begin();
    bool same = true;
    for (const VnfNodeHandle& child : children) {
      // Equal sizes, checked above, keep the value iterator from running past the end.
      const char* text = m_description->GetNodeValue(&child);
      // HasValue passes over a node whose recorded hash is not its value's.
      if (text == nullptr || *value != text ||
          bin->Block().Node(static_cast<uint32_t>(child.index)).valueHash != VnfHash16(text)) {
        same = false;
        break;
      }
      // emplace keeps the first child of a repeated value. For the values A, B, A the handles are
      // those of the first A, then B, then the first A again, as HasValue would give them.
      first.emplace(*value, child);
      ++value;
    }
    // Nothing has been added to nodes before this point, so after a mismatch the loop below can
    // start afresh without duplicates.
    if (same) {
      for (const std::string& v : values) nodes->push_back(first.find(v)->second);
      return static_cast<uint32_t>(values.size());
    }
  }
  for (const std::string& value : values) {
    VnfNodeHandle handle{0, 0};
    HasValue(parent, keyword, value, &handle);  // a value not found adds the zero handle
    nodes->push_back(handle);
  }
  // Counts the values, including those for which a zero handle was added.
  return static_cast<uint32_t>(values.size());
}

uint32_t CVNFAccess::CollectNodes(const VnfNodeHandle* parent, const std::string& keyword,
                                  std::vector<VnfNodeHandle>* nodes) {
  return AppendNodes<std::vector<std::string>>(parent, keyword, nodes);
}

uint32_t CVNFAccess::CollectNodeList(const VnfNodeHandle* parent, const std::string& keyword,
                                     std::list<VnfNodeHandle>* nodes) {
  return AppendNodes<std::list<std::string>>(parent, keyword, nodes);
}

bool CVNFAccess::HasValue(const VnfNodeHandle* parent, const std::string& keyword,
                          const std::string& value, VnfNodeHandle* found) {
  if (m_description == nullptr) return false;
  return m_description->FindKeywordValue(parent, found, keyword.c_str(), value.c_str()) == S_OK;
}

bool CVNFAccess::FindChild(const VnfNodeHandle* parent, const std::string& keyword, uint32_t n,
                           VnfNodeHandle* found) {
  if (m_description == nullptr) return false;
  return m_description->FindChild(parent, found, keyword.c_str(), n) == S_OK;
}

bool CVNFAccess::GetNodeText(const VnfNodeHandle* handle, std::string* text) {
  if (m_description == nullptr || text == nullptr) return false;
  const char* value = nullptr;
  uint32_t size = 0;
  // The null test matters because a std::string cannot be assigned from a null pointer.
  if (m_description->GetNodeText(handle, &value, &size) != S_OK || value == nullptr) return false;
  *text = value;
  return true;
}

bool CVNFAccess::GetAttribute(const VnfNodeHandle* parent, const std::string& keyword, uint32_t n,
                              std::string* value) {
  if (m_description == nullptr || value == nullptr) return false;
  const char* text = nullptr;
  uint32_t size = 0;
  if (m_description->GetAttribute(parent, &text, &size, keyword.c_str(), n) != S_OK ||
      text == nullptr)
    return false;
  *value = text;
  return true;
}

// Unlike the collecting calls, this one replaces the contents of the vector. The views do not own
// their characters, so they are usable only as long as the text behind them lives.
bool CVNFAccess::GetChildKeywords(const VnfNodeHandle* parent,
                                  std::vector<std::string_view>* keywords) {
  if (m_description == nullptr || keywords == nullptr) return false;
  keywords->clear();
  if (!m_description->GetChildKeywords(parent, keywords)) return false;
  // unique removes neighbouring duplicates only, hence the sort; the keywords come out in sorted
  // order, not in that of the description.
  std::sort(keywords->begin(), keywords->end());
  keywords->erase(std::unique(keywords->begin(), keywords->end()), keywords->end());
  return true;
}

// The nodes are grouped by layout kind in table order. With deeper set, levels above the given
// number are included: level 2 also takes 3 and higher.
uint32_t CVNFLayoutAccess::CollectLevelNodes(const VnfNodeHandle* parent, uint32_t level,
                                             std::list<VnfNodeHandle>* nodes, bool deeper) {
  uint32_t count = 0;
  for (const LayoutKind& kind : kLayoutKinds)
    if (Selected(kind, level, deeper)) count += CollectNodeList(parent, kind.keyword, nodes);
  return count;
}

bool CVNFLayoutAccess::CollectLevelNames(const VnfNodeHandle* parent, uint32_t level,
                                         std::list<std::string>* names, bool deeper,
                                         bool documentOrder) {
  if (names == nullptr) return true;
  // Without document order the names come grouped by kind, in the order of kLayoutKinds.
  if (!documentOrder) {
    for (const LayoutKind& kind : kLayoutKinds)
      if (Selected(kind, level, deeper)) CollectValueList(parent, kind.keyword, names, false);
    return true;
  }
  std::list<std::string> children;
  CollectValueList(parent, "*", &children, true);
  std::list<std::string> selected;
  // Calls itself with documentOrder off, so it goes one step deep and returns the names of the
  // wanted levels.
  CollectLevelNames(parent, level, &selected, deeper, false);
  // The order comes from the children and the choice from the selected names: children C, A, B
  // with A and C selected give C, A.
  for (const std::string& child : children)
    if (std::find(selected.begin(), selected.end(), child) != selected.end())
      names->push_back(child);
  return true;
}

}  // namespace Qvpf
