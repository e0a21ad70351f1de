// pf/ui/include/qvui/layout/mixsizepartner.h - the partner sizes of mixed-size printing
// Each paper of a mixed pair (A3 and A4, B4 and B5, Tabloid and Letter, 8K and 16K) names
// the size it is printed with; the summaries, the favourites and the mixed-size dialog show
// it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Qvpf {

/// {paper keyword, partner keyword} in search order.
using MixSizePartnerTable = std::vector<std::pair<std::string, std::string>>;

/// The ten pairs, made on the first call and kept for the process.
const MixSizePartnerTable& GetMixSizePartnerTable();

/// The partner of the first row whose paper is exactly \p paper. \returns false, \p partner
/// emptied, when no row has it.
bool GetMixSizePartnerPaper(const std::string& paper, std::string& partner);

}  // namespace Qvpf
