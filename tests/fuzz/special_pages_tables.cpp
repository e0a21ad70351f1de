// tests/fuzz/special_pages_tables.cpp - outside option codes and values in the list model
// The input is the "*Value:" texts of the special-pages features (up to 56 lines: line i is
// option "O<i % 4>" of the i / 4-th feature, so that the "2nd" twins share names), a 0
// byte, then a "SpecialPagesSummary" value. The model must take the same values the
// description's record walk takes, read only names of the tables, write every name with
// a code that reads back as that name, and give the same bytes when its value is read
// again.

#include "qvpf/datamgr.h"
#include "qvpf/specialpages.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "win/error.h"

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char* kTableFeatures[] = {"CoverOptions",
                                          "SPPaperSize",
                                          "SPPaperSize2nd",
                                          "SPPaperColor",
                                          "SPPaperColor2nd",
                                          "SPPaperType",
                                          "SPPaperType2nd",
                                          "CoverPrintingOptions",
                                          "BackCoverPrintingOptions",
                                          "InsertOptions",
                                          "ExceptionDuplex",
                                          "SPTray8Inserter",
                                          "SPTray8Inserter2nd",
                                          "Units"};

/// Options and their "*Value:" texts as the input gives them.
class TablesDataMgr : public Qvpf::CDataMgr {
 public:
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> options;

  using CDataMgr::GetOptionNames;

  HRESULT GetOptionNames(const std::string& feature, std::vector<std::string>& names,
                         DWORD) override {
    names.clear();
    for (const auto& [name, value] : options[feature]) names.push_back(name);
    return S_OK;
  }
  HRESULT GetOptionKeywordValue(const std::string& feature, const std::string& option,
                                const std::string& keyword,
                                std::vector<std::string>& values) override {
    if (keyword != "*Value:") return E_FAIL;
    for (const auto& [name, value] : options[feature])
      if (name == option) values = {value};
    return values.empty() ? E_FAIL : S_OK;
  }
};

bool IsTableName(const std::string& name) {
  return name.empty() || (name.size() == 2 && name[0] == 'O' && name[1] >= '0' && name[1] <= '3');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2 * Qvpf::kSPSummarySize) return 0;
  size_t split = 0;
  while (split < size && data[split] != 0) ++split;
  TablesDataMgr tables;
  size_t line = 0;
  for (size_t at = 0; at < split && line < 56; ++line) {
    size_t end = at;
    while (end < split && data[end] != '\n') ++end;
    tables.options[kTableFeatures[line / 4]].push_back(
        {"O" + std::to_string(line % 4), std::string(data + at, data + end)});
    at = end + 1;
  }
  const std::vector<BYTE> value(data + (split < size ? split + 1 : size), data + size);
  const DWORD valueSize = static_cast<DWORD>(value.size());

  Qvpf::CSP_ListViewDisplayInfo first;
  if (!first.ParseSummaryValue(&tables, value.data(), valueSize)) std::abort();
  Qvpf::SpecialPagesEntryList walk;
  const size_t records =
      valueSize > 4 && valueSize <= Qvpf::kSPSummarySize ? walk.Parse(value.data(), valueSize) : 0;
  if (first.Elements().size() != records) std::abort();

  using Map = Qvpf::CSP_ListViewDisplayInfo::CodeMap;
  for (const auto& e : first.Elements()) {
    for (const std::string& name :
         {e->GetPaperSize(), e->GetPaperColor(), e->GetPaperType(), e->GetUnits()})
      if (!IsTableName(name)) std::abort();
    const std::string size = e->GetPaperSize();
    if (!size.empty() && first.FindPaperSizeKeyword(first.FindPaperSizeCode(size)) != size)
      std::abort();
    const std::string colour = e->GetPaperColor();
    if (!colour.empty() &&
        first.FindByteKeyword(Map::Color, first.FindByteCode(Map::Color, colour)) != colour)
      std::abort();
  }

  DWORD builtSize = 0;
  const BYTE* built = first.BuildSummaryValue(builtSize);
  if (built == nullptr) return 0;
  if (builtSize != Qvpf::kSPSummarySize) std::abort();
  const std::vector<BYTE> bytes(built, built + builtSize);
  Qvpf::CSP_ListViewDisplayInfo second;
  if (!second.ParseSummaryValue(&tables, bytes.data(), builtSize)) std::abort();
  if (second.Elements().size() != first.Elements().size()) std::abort();
  DWORD againSize = 0;
  const BYTE* again = second.BuildSummaryValue(againSize);
  if (again == nullptr || std::vector<BYTE>(again, again + againSize) != bytes) std::abort();
  return 0;
}
