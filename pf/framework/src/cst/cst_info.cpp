// pf/framework/src/cst/cst_info.cpp - the result records of the constraint handlers
#include "qvpf/cst.h"

#include <algorithm>

namespace Qvpf {
namespace {

/// Whether \p incoming may replace \p existing in a merge: a display state (6 and above)
/// is not lowered by one below 6.
bool MergeReplaces(int32_t existing, int32_t incoming) {
  // An existing 6 stays against an incoming 3, but 3 gives way to 1 and 7 to 6. The incoming state
  // wins even when lower, as long as it does not cross from display states to the others.
  return !(incoming < kCstNotAllow && existing >= kCstNotAllow);
}

// Linear search by the member that key points to, so one helper serves records with different name
// fields. Returns the end iterator if nothing matches.
template <typename Entries, typename Key>
auto FindEntry(Entries& entries, const std::string& name, Key key) {
  return std::find_if(entries.begin(), entries.end(),
                      [&](const auto& e) { return e.*key == name; });
}

}  // namespace

void CCstFeaturesInfo::AddFeature(const std::string& feature, int32_t state) {
  auto it = FindEntry(m_entries, feature, &Entry::feature);
  if (it == m_entries.end()) {
    m_entries.push_back({feature, state});
  } else {
    // Keeps one entry per feature with the highest state: 2, then 4, then 3 leaves 4.
    it->state = std::max(it->state, state);
  }
}

void CCstFeaturesInfo::Merge(const CCstFeaturesInfo& other) {
  // New entries wait here until the loop ends, so lookups see only the entries present at the
  // start. They are then appended in the order of other.
  std::vector<Entry> added;
  for (const Entry& e : other.m_entries) {
    auto it = FindEntry(m_entries, e.feature, &Entry::feature);
    if (it == m_entries.end()) {
      added.push_back(e);
    } else if (MergeReplaces(it->state, e.state)) {
      it->state = e.state;
    }
  }
  m_entries.insert(m_entries.end(), added.begin(), added.end());
}

void CCstOptionsInfo::AddOption(const std::string& option, int32_t state,
                                const std::string& messageId) {
  auto it = FindEntry(m_entries, option, &Entry::option);
  if (it == m_entries.end()) {
    m_entries.push_back({option, state, messageId});
  } else if (it->state < state) {
    it->state = state;
    it->messageId = messageId;
  }
}

void CCstOptionsInfo::Merge(const CCstOptionsInfo& other) {
  std::vector<Entry> added;
  for (const Entry& e : other.m_entries) {
    auto it = FindEntry(m_entries, e.option, &Entry::option);
    if (it == m_entries.end()) {
      added.push_back(e);
    } else if (MergeReplaces(it->state, e.state)) {
      it->state = e.state;
      it->messageId = e.messageId;
    }
  }
  m_entries.insert(m_entries.end(), added.begin(), added.end());
}

// Empties all findings, so that one record can serve several checks without carrying over an
// earlier state or message.
void CWhyCstInfo::Reset() {
  m_constraining.clear();
  m_solutions.clear();
  m_traced.clear();
  m_state = 0;
  m_messageId.clear();
}

void CWhyCstInfo::AddCstOption(const std::string& feature, const std::string& option,
                               int32_t state) {
  // The first setting recorded for a feature stays; later ones are dropped, even with another
  // option or state.
  if (FindEntry(m_constraining, feature, &Setting::feature) != m_constraining.end()) return;
  m_constraining.push_back({feature, option, state});
}

void CWhyCstInfo::AddTracedSetting(const std::string& feature, const std::string& value,
                                   int32_t action) {
  // Repeated settings are kept, in the order they were recorded.
  m_traced.push_back({feature, value, action});
}

void CWhyCstInfo::AddSolution(const std::string& feature, const std::string& option,
                              int32_t action) {
  // Not filtered for duplicates. The order matters, because ResolveRecursively follows the
  // solutions one after another.
  m_solutions.push_back({feature, option, action});
}

bool CFinalSolutionsInfo::Contains(const std::string& feature, const std::string& option) const {
  // Both names must match, so a feature present with another option does not count.
  return std::any_of(m_changes.begin(), m_changes.end(),
                     [&](const Change& c) { return c.feature == feature && c.option == option; });
}

// Holds at most one change per feature, and the last option wins. An overwritten change keeps its
// place in the list and its third value.
void CFinalSolutionsInfo::SetSolution(const std::string& feature, const std::string& option) {
  auto it = FindEntry(m_changes, feature, &Change::feature);
  if (it == m_changes.end()) {
    m_changes.push_back({feature, option, 0});
  } else {
    it->option = option;
  }
}

// Drops only the changes; other members such as applyAnyway keep their values.
void CFinalSolutionsInfo::Clear() { m_changes.clear(); }

}  // namespace Qvpf
