// vek/src/core/errordiffusion/source/vek_errordiffusionengine.cpp - error-diffusion engines
// The base checks the input and sets up the 1-bit output; each kernel engine adds its
// version check, its weights and its error lines, all taken at initiate so that process
// only computes.
#include "vek/vek_errordiffusion.h"

#include <cstddef>

namespace vek {
namespace {

// Report texts, source names and lines of one engine.
struct EngineReports {
  const char* text;
  const char* file;
  int32_t version_line;
  // This line and sum_line are used by the weighted initiate alone, hence the zeros in the entries
  // for constant kernels.
  int32_t few_weights_line;
  int32_t sum_line;
};

// The empty primary only carries the specialisations below, one for each pair of kernel type and
// weighting that is instantiated at the end. A further type needs its own entry, or its reports
// would have null texts.
template <int Type, bool Weighted>
constexpr EngineReports kReports = {};
template <>
constexpr EngineReports kReports<1, false> = {"VEK_ErrorDiffusionConstType1Engine::initiate()",
                                              "vek_errordiffusionconsttype1engine", 158, 0, 0};
template <>
constexpr EngineReports kReports<2, false> = {"VEK_ErrorDiffusionConstType2Engine::initiate()",
                                              "vek_errordiffusionconsttype2engine", 171, 0, 0};
template <>
constexpr EngineReports kReports<3, false> = {"VEK_ErrorDiffusionConstType3Engine::initiate()",
                                              "vek_errordiffusionconsttype3engine", 161, 0, 0};
template <>
constexpr EngineReports kReports<1, true> = {"VEK_ErrorDiffusionType1Engine::initiate()",
                                             "vek_errordiffusiontype1engine", 167, 177, 191};
template <>
constexpr EngineReports kReports<2, true> = {"VEK_ErrorDiffusionType2Engine::initiate()",
                                             "vek_errordiffusiontype2engine", 196, 206, 220};
template <>
constexpr EngineReports kReports<3, true> = {"VEK_ErrorDiffusionType3Engine::initiate()",
                                             "vek_errordiffusiontype3engine", 186, 196, 210};

// With if constexpr just one return is left per instance, so the return type is deduced from that
// one and the three kernels may differ in type.
template <int Type, bool Weighted>
constexpr auto ConstantKernel() {
  if constexpr (Type == 1)
    return kVEK_ConstType1;
  else if constexpr (Type == 2)
    return kVEK_ConstType2;
  else
    return kVEK_ConstType3;
}

// The tap table that the caller's weights are combined with. Types 1 and 2 borrow it from their
// constant kernel, while type 3 has a separate one.
template <int Type>
constexpr const auto& WeightedTaps() {
  if constexpr (Type == 1)
    return kVEK_ConstType1.tap;
  else if constexpr (Type == 2)
    return kVEK_ConstType2.tap;
  else
    return kVEK_Type3Taps;
}

}  // namespace

bool VEK_ErrorDiffusionEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                        VEK_DstBuffer* dst) {
  if (!VEK_ProcessLineToLineEngine::initiate(header, src, dst)) return false;
  // One channel of unsigned 8- or 16-bit samples without a palette: process reads the line as a
  // plain array of T, one entry per pixel.
  if ((header->bits_per_sample != 8 && header->bits_per_sample != 16) || header->channels != 1 ||
      header->data_type() != VEK_DataType_u_integer::instance() || !header->palette.empty()) {
    m_manager->report(kStatusUnsupported, "VEK_ErrorDiffusionEngine::initiate()",
                      "vek_errordiffusionengine", 53);
    return false;
  }
  width = header->width;
  // Set before line_bytes() is asked, so that the output block is sized for the 1-bit line: 20
  // pixels need 3 bytes before any padding, not 20. The input header stays as it was.
  m_header.bits_per_sample = 1;
  return dst->block_bytes(m_header.line_bytes());
}

// The base has no use for weights and drops them; the weighted kernel engines read them in their
// own version.
bool VEK_ErrorDiffusionEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                        VEK_DstBuffer* dst, const VEK_Vector<unsigned char>&) {
  return initiate(header, src, dst);
}

template <class T, int Type, bool Weighted>
bool VEK_ErrorDiffusionKernelEngine<T, Type, Weighted>::initiate(const VEK_Header* header,
                                                                 VEK_SrcBuffer* src,
                                                                 VEK_DstBuffer* dst) {
  // The two overloads forward to each other in opposite cases, this one when Weighted and the
  // other when not, so the calls cannot loop. The empty vector ends in the report for too few
  // weights, after the version and input checks.
  if constexpr (Weighted) {
    // Without weights the weighted engine has too few of them.
    return initiate(header, src, dst, VEK_Vector<unsigned char>(m_manager));
  } else {
    constexpr EngineReports r = kReports<Type, false>;
    if (!check_interface(r.text, r.file, r.version_line)) return false;
    if (!VEK_ErrorDiffusionEngine::initiate(header, src, dst)) return false;
    return take_lines();
  }
}

template <class T, int Type, bool Weighted>
bool VEK_ErrorDiffusionKernelEngine<T, Type, Weighted>::initiate(
    const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
    const VEK_Vector<unsigned char>& given) {
  if constexpr (!Weighted) {
    return initiate(header, src, dst);
  } else {
    constexpr EngineReports r = kReports<Type, true>;
    if (!check_interface(r.text, r.file, r.version_line)) return false;
    if (!VEK_ErrorDiffusionEngine::initiate(header, src, dst)) return false;
    if (given.size() < kNeighbours) {
      m_manager->report(kStatusArgument, r.text, r.file, r.few_weights_line);
      return false;
    }
    // Only the first kNeighbours weights are copied and summed; any further ones are ignored.
    int32_t sum = 0;
    for (int i = 0; i < kNeighbours; ++i) {
      if (!weights.push_back(given[i])) return false;  // the vector has reported
      sum += given[i];
    }
    // A sum of exactly 256 still passes. Weights 112, 48, 80 and 16 with zeros for the rest are
    // accepted; with 17 in place of 16 the sum is 257 and is refused.
    if (sum > 256) {
      m_manager->report(kStatusArgument, r.text, r.file, r.sum_line);
      return false;
    }
    // Made after the loop, as it reads the engine's own copy of the weights, which is complete
    // only then.
    m_kernel = vek_weighted_taps(WeightedTaps<Type>(), weights.data(), Type == 1);
    // The error lines come last, so refused input or weights cost no line memory.
    return take_lines();
  }
}

template <class T, int Type, bool Weighted>
bool VEK_ErrorDiffusionKernelEngine<T, Type, Weighted>::take_lines() {
  // A width whose lines cannot be counted in bytes asks for more than any heap has, so
  // the manager reports it as it reports any refused request.
  const uint64_t entries = width + 2 * kMargin;
  // The first test catches a wrapped sum, the second a product that would wrap. Either way the
  // request becomes UINT64_MAX and not a small, wrong size.
  const uint64_t bytes = entries < width || entries > UINT64_MAX / 4 ? UINT64_MAX : entries * 4;
  for (int r = 0; r < kLines; ++r) {
    // Matters where size_t has 32 bits: a width of 2^30 needs at least 2^32 bytes, which narrowed
    // to 32 bits could look like a small request.
    m_lines[r] = bytes > SIZE_MAX ? static_cast<int32_t*>(m_manager->callocate(UINT64_MAX))
                                  : static_cast<int32_t*>(m_manager->callocate(bytes));
    // Lines taken before the failure stay in m_lines, where free_lines finds them.
    if (m_lines[r] == nullptr) return false;
  }
  return true;
}

template <class T, int Type, bool Weighted>
void VEK_ErrorDiffusionKernelEngine<T, Type, Weighted>::free_lines() {
  // Iterates by reference so that the null is written into m_lines itself; a repeated call then
  // frees nothing.
  for (int32_t*& line : m_lines) {
    if (line != nullptr) m_manager->free(line);
    line = nullptr;
  }
}

template <class T, int Type, bool Weighted>
bool VEK_ErrorDiffusionKernelEngine<T, Type, Weighted>::finish() {
  // The lines go back before the base finishes, and the result is the base's alone.
  free_lines();
  return VEK_ProcessEngine::finish();
}

template <class T, int Type, bool Weighted>
bool VEK_ErrorDiffusionKernelEngine<T, Type, Weighted>::process(const void* src_line,
                                                                void* dst_line) {
  // The errors of earlier lines are carried in m_lines, so the lines must come in image order, one
  // call for each.
  auto* in = static_cast<const T*>(src_line);
  auto* out = static_cast<unsigned char*>(dst_line);
  if constexpr (Weighted) {
    // A local copy: the error lines cannot alias it, so the weights stay in registers.
    const VEK_ErrorDiffusionTaps<kNeighbours> kernel = m_kernel;
    vek_diffuse_line(in, out, width, m_lines, kMargin, kernel);
  } else {
    // The kernel is a compile-time constant here, so its weights can be folded into the loop.
    vek_diffuse_line(in, out, width, m_lines, kMargin, ConstantKernel<Type, false>());
  }
  // Has to follow the diffusion, which still uses the lines in their old order. The length
  // includes both margins and is the entry count used in take_lines.
  vek_rotate_error_lines(m_lines, kLines, width + 2 * kMargin);
  return true;
}

// The member templates are defined in this file, so each combination that make() can ask for is
// instantiated here: two sample types, three kernels, with and without weights.
template class VEK_ErrorDiffusionKernelEngine<unsigned char, 1, false>;
template class VEK_ErrorDiffusionKernelEngine<unsigned char, 2, false>;
template class VEK_ErrorDiffusionKernelEngine<unsigned char, 3, false>;
template class VEK_ErrorDiffusionKernelEngine<unsigned char, 1, true>;
template class VEK_ErrorDiffusionKernelEngine<unsigned char, 2, true>;
template class VEK_ErrorDiffusionKernelEngine<unsigned char, 3, true>;
template class VEK_ErrorDiffusionKernelEngine<unsigned short, 1, false>;
template class VEK_ErrorDiffusionKernelEngine<unsigned short, 2, false>;
template class VEK_ErrorDiffusionKernelEngine<unsigned short, 3, false>;
template class VEK_ErrorDiffusionKernelEngine<unsigned short, 1, true>;
template class VEK_ErrorDiffusionKernelEngine<unsigned short, 2, true>;
template class VEK_ErrorDiffusionKernelEngine<unsigned short, 3, true>;

}  // namespace vek
