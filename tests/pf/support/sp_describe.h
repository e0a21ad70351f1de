// tests/pf/support/sp_describe.h - a special-pages list written as a short text
// Covers "F" and "B", inserts "I<page>", exceptions "X<first>[-<last>]"; a paper type other
// than "Plain" follows as "/<type>", a selected element ends in "*"; elements are separated
// by blanks, as "F I2/Recycled* X5-7".
#pragma once

#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "qvui/specialpages/spelement.h"

#include <string>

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

}  // namespace pftest
