// pf/ui/src/layout/mixsizepartner.cpp - the partner sizes of mixed-size printing
#include "qvui/layout/mixsizepartner.h"

namespace Qvpf {

// Finds the partner of a paper size by a linear search of a static table. Each pair is listed in
// both directions, so a new pair needs two rows; an unlisted size clears the output and returns
// false.
const MixSizePartnerTable& GetMixSizePartnerTable() {
  static const MixSizePartnerTable table = {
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
  return table;
}

bool GetMixSizePartnerPaper(const std::string& paper, std::string& partner) {
  for (const auto& [size, other] : GetMixSizePartnerTable()) {
    if (size == paper) {
      partner = other;
      return true;
    }
  }
  partner.clear();
  return false;
}

}  // namespace Qvpf
