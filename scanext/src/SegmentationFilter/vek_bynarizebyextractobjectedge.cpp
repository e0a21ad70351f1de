// scanext/src/SegmentationFilter/vek_bynarizebyextractobjectedge.cpp - object-edge mask
// Each direction runs its own chain: line kernel, gain from the border's edge level,
// threshold, speck removal, gap filling along the direction, box-shaped speck removal. The
// four masks are ORed and closed with a 3 x 3 expand and shrink.
#include "scanext/vek_bynarizebyextractobjectedge.h"

#include <algorithm>

#include "scanext/vek_expantionbyweightpatternfilter.h"
#include "vek/vek_autodestroyptr.h"
#include "vek/vek_branch.h"
#include "vek/vek_colorspace.h"
#include "vek/vek_convert1bit.h"
#include "vek/vek_filter.h"
#include "vek/vek_noisereduction.h"
#include "vek/vek_operation.h"

namespace vek {

namespace {

using EdgeKernel = VEK_AutoDestroyPtr<VEK_Kernel<double>>;
using EdgePattern = VEK_AutoDestroyPtr<VEK_Kernel<unsigned int>>;

// Line kernels, row by row: horizontal, vertical, falling and rising diagonal lines.
constexpr double kDirectionKernels[4][9] = {
    {-1, -1, -1, 2, 2, 2, -1, -1, -1},
    {-1, 2, -1, -1, 2, -1, -1, 2, -1},
    {2, -1, -1, -1, 2, -1, -1, -1, 2},
    {-1, -1, 2, -1, 2, -1, 2, -1, -1},
};

// Speck boxes (columns, lines) of the four directions.
constexpr unsigned int kSpeckBoxes[4][2] = {{8, 1}, {1, 8}, {8, 8}, {8, 8}};

/// Pattern entry (line, column) of direction d: the middle line, the middle column, the
/// main diagonal, the other diagonal.
bool edgePatternSet(int d, uint64_t line, uint64_t column) {
  // Each direction sets five of the 25 entries; the last case runs from (0, 4) to (4, 0), where
  // line and column add up to 4.
  switch (d) {
    case 0: return line == 2;
    case 1: return column == 2;
    case 2: return line == column;
    default: return line + column == 4;
  }
}

// Fills the three vectors in step, so index d picks the kernel and both patterns of one direction.
// A failed allocation or append returns false with the entries so far still in the vectors.
bool buildEdgeKernels(VEK_Manager* m, VEK_Vector<EdgeKernel>& kernels,
                      VEK_Vector<EdgePattern>& weights, VEK_Vector<EdgePattern>& expansions) {
  for (int d = 0; d < 4; ++d) {
    EdgeKernel kernel(vek_new<VEK_Kernel<double>>(m, 3, 3, 1, 1));
    EdgePattern weight(vek_new<VEK_Kernel<unsigned int>>(m, 5, 5, 2, 2));
    EdgePattern expansion(vek_new<VEK_Kernel<unsigned int>>(m, 5, 5, 2, 2));
    if (!kernel || !weight || !expansion || !kernel->is_valid() || !weight->is_valid() ||
        !expansion->is_valid()) {
      return false;
    }
    // The nine factors of each kernel add up to zero, so an even area answers 0 whatever its
    // level, while a one-pixel line of value 20 on a background of 0 answers 3 x 2 x 20 = 120.
    for (uint64_t i = 0; i < 9; ++i) kernel->table()[i] = kDirectionKernels[d][i];
    for (uint64_t r = 0; r < 5; ++r) {
      for (uint64_t k = 0; k < 5; ++k) {
        // Both patterns get the same cells: a window with enough set pixels along the direction
        // fills the rest of that five-pixel line and nothing beside it.
        weight->at(r, k) = expansion->at(r, k) = edgePatternSet(d, r, k) ? 1u : 0u;
      }
    }
    if (!kernels.push_back(kernel) || !weights.push_back(weight) ||
        !expansions.push_back(expansion)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Level 0 has to be caught before the division and takes the largest gain. Otherwise a weak border
// edge is amplified more than a strong one: a target of 60 gives 3 at level 20 and 1.5 at level
// 40, before the limits apply.
double VEK_BynarizeByExtractObjectEdge::gain(const VEK_BynarizeByExtractObjectEdgeOption& option,
                                             uint32_t level) {
  if (level == 0) return option.maximum_gain;
  const double g = static_cast<double>(option.target_level) / static_cast<double>(level);
  return std::min(option.maximum_gain, std::max(option.minimum_gain, g));
}

VEK_Engine* VEK_BynarizeByExtractObjectEdge::engine(
    VEK_Engine* upstream, const VEK_BynarizeByExtractObjectEdgeOption* option) {
  if (upstream == nullptr || upstream->header() == nullptr || option == nullptr) {
    m_manager->report(kStatusArgument, "VEK_BynarizeByExtractObjectEdge::engine()",
                      "vek_bynarizebyextractobjectedge", 147);
    return nullptr;
  }
  VEK_Manager* m = m_manager;
  VEK_Vector<EdgeKernel> kernels(m);
  VEK_Vector<EdgePattern> weights(m), expansions(m);
  if (!buildEdgeKernels(m, kernels, weights, expansions)) return nullptr;

  const VEK_ColorType* gray = VEK_ColorType_gray::instance();
  const VEK_ColorType* reverse = VEK_ColorType_gray_reverse::instance();
  VEK_Engine* dark_high = VEK_ColorSpace(m).engine(upstream, reverse);
  if (dark_high == nullptr) return nullptr;
  VEK_Vector<VEK_Engine*> directions = VEK_Branch(m).engine(dark_high, 4);
  if (directions.size() != 4) return nullptr;

  VEK_Engine* masks[4] = {};
  for (int d = 0; d < 4; ++d) {
    VEK_Engine* e = VEK_Convolution(m).engine(directions[d], *kernels[d], false, false);
    // The border measurement accepts plain gray, where a strong edge is dark, so the response is
    // turned back before it is split.
    if (e != nullptr) e = VEK_ColorSpace(m).engine(e, gray);
    if (e == nullptr) return nullptr;
    VEK_Vector<VEK_Engine*> copies = VEK_Branch(m).engine(e, 2);
    if (copies.size() != 2) return nullptr;

    // Written through its address once the border engine has run to its end; the loop below must
    // therefore finish before gain() reads it.
    uint32_t level = 0;
    VEK_Engine* border =
        VEK_ExtractBackgroundByEdgeArea(m).engine(copies[1], &level, &option->border);
    if (border == nullptr) return nullptr;
    while (border->execute()) {
    }
    border->end();
    // The border run may have ended the upstream chain: ask the manager, not the engine.
    if (vek_is_error(m->status().code())) return nullptr;

    VEK_Kernel<double> amplify(m, 3, 3, 1, 1);
    if (!amplify.is_valid()) return nullptr;
    // The centre entry alone is given a value, so that the convolution serves as a multiplication
    // of the sample by the gain.
    amplify.at(1, 1) = gain(*option, level);
    // Edges must be high again here, because the gain has to lift them towards the threshold.
    e = VEK_ColorSpace(m).engine(copies[0], reverse);
    if (e != nullptr) e = VEK_Convolution(m).engine(e, amplify, false, false);
    if (e != nullptr) {
      e = VEK_ConvertGrayTo1Bit(m).engine(e, static_cast<uint64_t>(option->edge_threshold), false);
    }
    if (e != nullptr) e = VEK_NoiseReductionFilter8Neighbors(m).engine(e, 1);
    // The gap filling takes 8-bit samples and compares its sums with count x 255, so set pixels
    // must become 255: a count of 3 needs a sum of 765.
    if (e != nullptr)
      e = VEK_Convert1To8xNBits(m).engine(e, VEK_DataType_u_integer::instance(), 8, 0, 255);
    if (e != nullptr) {
      e = VEK_ExpansionByWeightPatternFilter(m).engine(
          e, static_cast<unsigned int>(option->expansion_count), weights[d].get(),
          expansions[d].get(), nullptr);
    }
    if (e != nullptr) e = VEK_ConvertGrayTo1Bit(m).engine(e, 128, false);
    if (e != nullptr) e = VEK_NoiseReductionMxN(m).engine(e, kSpeckBoxes[d][0], kSpeckBoxes[d][1]);
    if (e == nullptr) return nullptr;
    masks[d] = e;
  }

  VEK_Engine* e = masks[0];
  for (int d = 1; d < 4 && e != nullptr; ++d) e = VEK_Or(m).engine(e, masks[d], 0, 0);
  if (e != nullptr)
    e = VEK_Convert1To8xNBits(m).engine(e, VEK_DataType_u_integer::instance(), 8, 0, 255);
  const VEK_KernelAttr window(3, 3, 1, 1);
  // Expanding has to come before shrinking: a gap of two pixels is then bridged and stays closed,
  // a gap of three opens again, whereas shrinking first would wipe out thin lines.
  if (e != nullptr) e = VEK_ExpandFilter(m).engine(e, window, 255, 255);
  if (e != nullptr) e = VEK_ShrinkFilter(m).engine(e, window, 255, 0);
  if (e != nullptr) e = VEK_ConvertGrayTo1Bit(m).engine(e, 128, false);
  return e;
}

}  // namespace vek
