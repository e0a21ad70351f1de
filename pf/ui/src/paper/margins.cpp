// pf/ui/src/paper/margins.cpp - the print margins per paper size
#include "qvui/paper/margins.h"

#include "qvpf/datamgr.h"
#include "win/error.h"

#include <vector>

namespace Qvpf {
namespace {

// The constructor copies seven margin entries out of the settings, and the getters answer from
// that copy. Entries 1 to 6 each have a paper size, and entry 7 stands for the other sizes.
// ResetEntryToDefaults writes to the settings and not to the copy, so a new CMargins is needed to
// see the result.
constexpr int32_t kSizedEntries = 6;
constexpr int32_t kOtherSizeEntry = 7;
constexpr const char* kMarginSides[] = {"_Left", "_Right", "_Top", "_Bottom"};

// Entry 3 reads from "MarginsEntry3", while 7 and above read from plain "Margins".
std::string MarginsPrefixOf(int32_t n) {
  return n <= kSizedEntries ? "MarginsEntry" + std::to_string(n) : std::string("Margins");
}

int32_t ReadMargin(IDataMgr* data, const std::string& feature) {
  int32_t value = 0;
  if (FAILED(data->GetOptionInt(feature, value))) return 0;
  return value;
}

}  // namespace

CMargins::CMargins(IDataMgr* data) : m_data(data) {
  if (data == nullptr) return;
  for (int32_t n = 1; n <= kOtherSizeEntry; ++n) {
    const std::string prefix = MarginsPrefixOf(n);
    Entry entry;
    if (n <= kSizedEntries) {
      if (FAILED(data->GetOptionString(prefix + "_PaperSize", entry.paperSize)))
        entry.paperSize.clear();
    } else {
      // The last entry has no paper size setting to read, so it gets a fixed text.
      entry.paperSize = "dummy";
    }
    entry.left = ReadMargin(data, prefix + "_Left");
    entry.right = ReadMargin(data, prefix + "_Right");
    entry.top = ReadMargin(data, prefix + "_Top");
    entry.bottom = ReadMargin(data, prefix + "_Bottom");
    m_entries.emplace(n, entry);
  }
}

// An unknown entry and an unreadable paper size both come back as an empty string.
std::string CMargins::GetEntryPaperSize(int32_t n) const {
  const auto it = m_entries.find(n);
  return it != m_entries.end() ? it->second.paperSize : std::string();
}

// When the entry does not exist, the output is left untouched.
bool CMargins::GetEntryMargins(int32_t n, Entry& out) const {
  const auto it = m_entries.find(n);
  if (it == m_entries.end()) return false;
  out = it->second;
  return true;
}

void CMargins::ResetEntryToDefaults(int32_t n) {
  if (m_data == nullptr || n < 1) return;
  const std::string prefix = MarginsPrefixOf(n);
  // Each side takes its own default, so one that cannot be read shifts no other.
  for (const char* side : kMarginSides) {
    std::vector<std::string> defaults;
    if (FAILED(m_data->GetFeatureKeywordValue(prefix + side, "DefaultOption", defaults)) ||
        defaults.empty())
      continue;
    m_data->SetOptionString(prefix + side, defaults.front());
  }
}

}  // namespace Qvpf
