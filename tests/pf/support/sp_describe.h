// tests/pf/support/sp_describe.h - a special-pages list written as a short text
// Covers "F" and "B", inserts "I<page>", exceptions "X<first>[-<last>]"; a paper type other
// than "Plain" follows as "/<type>", a selected element ends in "*"; elements are separated
// by blanks, as "F I2/Recycled* X5-7". SpElementsOf reads such a text back (A4 plain white
// paper, no "/<type>"); StoreSpSummary stores it as the settings' summary value.
#pragma once

#include "qvpf/datamgr.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "qvui/specialpages/spelement.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace pftest {

inline std::string DescribeSpElements(const Qvpf::CSP_ListViewDisplayInfo::ElementList& list) {
  std::string out;
  for (const auto& e : list) {
    if (!out.empty()) out += ' ';
    switch (e->GetKind()) {
      case Qvpf::kSPFrontCover: out += 'F'; break;
      case Qvpf::kSPBackCover: out += 'B'; break;
      case Qvpf::kSPInsert: out += 'I' + std::to_string(e->GetInsertPage()); break;
      default:
        out += 'X' + std::to_string(e->GetFirstPage());
        if (e->GetLastPage() != e->GetFirstPage()) out += '-' + std::to_string(e->GetLastPage());
    }
    if (e->GetPaperType() != "Plain") out += '/' + e->GetPaperType();
    if (e->GetState() == Qvpf::kSPSelected) out += '*';
  }
  return out;
}

inline Qvpf::CSP_ListViewDisplayInfo::ElementList SpElementsOf(const std::string& text) {
  Qvpf::CSP_ListViewDisplayInfo::ElementList list;
  std::istringstream in(text);
  std::string item;
  while (in >> item) {
    const bool selected = item.back() == '*';
    if (selected) item.pop_back();
    std::unique_ptr<Qvpf::CSPElement> e;
    if (item == "F" || item == "B") {
      e = std::make_unique<Qvpf::CSP_CoverElement>(
          "Both", "A4", "White", "Plain", "PrintOutside", "Off", "mm", 2970, 2100,
          item == "F" ? Qvpf::kSPFrontCover : Qvpf::kSPBackCover);
    } else if (item[0] == 'I') {
      e = std::make_unique<Qvpf::CSP_InsertElement>("After", "A4", "White", "Plain", "Off", "mm", 1,
                                                    std::stoi(item.substr(1)), 2970, 2100);
    } else {
      const size_t dash = item.find('-');
      const int first = std::stoi(item.substr(1, dash - 1));
      const int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
      e = std::make_unique<Qvpf::CSP_ExceptionElement>("A4", "White", "Plain", "mm", 2970, 2100, 0,
                                                       "OneSided", first, last);
    }
    if (selected) e->SetState(Qvpf::kSPSelected);
    list.push_back(std::move(e));
  }
  return list;
}

/// Stores the list \p text as \p data's "SpecialPagesSummary" value through the model of
/// key 0, which is left empty. \returns the value stored (empty when it could not be made).
inline std::vector<BYTE> StoreSpSummary(Qvpf::IDataMgr* data, const std::string& text) {
  Qvpf::CSP_ListViewDisplayInfo& model = *Qvpf::GetSPDisplayInfo(Qvpf::GetSPDisplayInfoMap(), 0);
  model.Clear();
  model.FillOptionCodeMaps(data);
  model.Elements() = SpElementsOf(text);
  DWORD size = 0;
  const BYTE* value = model.BuildSummaryValue(size);
  std::vector<BYTE> stored;
  if (value != nullptr && SUCCEEDED(data->SetBinaryValue("SpecialPagesSummary", value, size)))
    stored.assign(value, value + size);
  model.Clear();
  return stored;
}

}  // namespace pftest
