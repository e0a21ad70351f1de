// pf/ui/src/layout/mixsizepartner.cpp - the paper a size is mixed with
#include "qvui/layout/mixsizepartner.h"

#include <string_view>

namespace Qvpf {
namespace {

struct PartnerRow {
  std::string_view paper;
  std::string_view partner;
};

// Searched in this order; the first row whose paper matches gives the partner.
constexpr PartnerRow kPartners[] = {
    {"A3", "A4"},
    {"A4", "A3"},
    {"B4", "B5"},
    {"B5", "B4"},
    {"Tabloid", "Letter"},
    {"Letter", "Tabloid"},
    {"8KAI", "16KAI"},
    {"16KAI", "8KAI"},
    {"8KAI_GCO", "16KAI_GCO"},
    {"16KAI_GCO", "8KAI_GCO"},
};

}  // namespace

bool GetMixSizePartnerPaper(const std::string& paper, std::string& partner) {
  for (const PartnerRow& row : kPartners) {
    if (row.paper == paper) {
      partner = row.partner;
      return true;
    }
  }
  partner.clear();
  return false;
}

}  // namespace Qvpf
