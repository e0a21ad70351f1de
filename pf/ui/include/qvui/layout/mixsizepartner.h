// pf/ui/include/qvui/layout/mixsizepartner.h - the paper a size is mixed with
// Mixed-size printing puts pages of the two sizes of one fixed pair into one job (A3 with
// A4, B4 with B5, Tabloid with Letter, 8KAI with 16KAI, 8KAI_GCO with 16KAI_GCO). The
// pairs hold both ways.
#pragma once

#include <string>

namespace Qvpf {

/// The partner of "PaperSize" keyword \p paper (whole keyword, case-sensitive) into
/// \p partner. \returns false, \p partner empty, when the paper is not paired.
bool GetMixSizePartnerPaper(const std::string& paper, std::string& partner);

}  // namespace Qvpf
