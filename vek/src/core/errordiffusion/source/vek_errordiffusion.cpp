// vek/src/core/errordiffusion/source/vek_errordiffusion.cpp - error-diffusion operators
// VEK_ErrorDiffusion picks the kernel operator; each kernel operator picks the engine of
// the sample width and builds it by the operator pattern.
#include "vek/vek_errordiffusion.h"

namespace vek {
namespace {

// Texts and source names of the kernel operators, by kernel type - 1.
constexpr const char* kOperatorText[3] = {"VEK_ErrorDiffusionType1::engine()",
                                          "VEK_ErrorDiffusionType2::engine()",
                                          "VEK_ErrorDiffusionType3::engine()"};
constexpr const char* kOperatorFile[3] = {"vek_errordiffusiontype1", "vek_errordiffusiontype2",
                                          "vek_errordiffusiontype3"};

}  // namespace

// Passes the weights by address, so that even an empty vector counts as given: it is then refused
// for its size in make() and does not fall back to the constant kernel.
VEK_Engine* VEK_ErrorDiffusion::engine(VEK_Engine* upstream, int32_t type,
                                       const VEK_Vector<unsigned char>& weights) {
  return dispatch(upstream, type, &weights, 89);
}

VEK_Engine* VEK_ErrorDiffusion::engine(VEK_Engine* upstream, int32_t type) {
  return dispatch(upstream, type, nullptr, 47);
}

// Shared by both overloads; a null weights pointer means the constant kernel, and line only goes
// into the report. No buffer is taken from upstream here, so the early returns have nothing to
// hand back.
VEK_Engine* VEK_ErrorDiffusion::dispatch(VEK_Engine* upstream, int32_t type,
                                         const VEK_Vector<unsigned char>* weights, int32_t line) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ErrorDiffusion::engine()", "vek_errordiffusion", line);
    return nullptr;
  }
  const VEK_Header* h = upstream->header();
  // One-channel 1-bit input is already in the output format, so the caller gets upstream itself
  // back and no new engine. This comes before the switch, so type is not looked at for such input.
  if (h->bits_per_sample == 1 && h->channels == 1) return upstream;
  // The operators live only for this call. The engine they build is given the manager, not the
  // operator, so it can outlive them.
  VEK_ErrorDiffusionType1 type1(m_manager);
  VEK_ErrorDiffusionType2 type2(m_manager);
  VEK_ErrorDiffusionType3 type3(m_manager);
  VEK_ErrorDiffusionTypeOperator* op = nullptr;
  switch (type) {
    case VEK_ErrorDiffusionKernel_floyd_steinberg: op = &type1; break;
    case VEK_ErrorDiffusionKernel_jarvis_judice_ninke: op = &type2; break;
    case VEK_ErrorDiffusionKernel_shiau_fan: op = &type3; break;
    default: return nullptr;
  }
  return weights != nullptr ? op->engine(upstream, *weights) : op->engine(upstream);
}

// Builds the engine for one kernel type, 1 to 3, which also indexes the report tables as Type - 1.
// Arguments are checked first, then the buffers are taken; from there on each exit goes through
// settle_engine.
template <int Type>
VEK_Engine* VEK_ErrorDiffusionTypeOperator::make(VEK_Engine* upstream,
                                                 const VEK_Vector<unsigned char>* weights) {
  const char* text = kOperatorText[Type - 1];
  const char* file = kOperatorFile[Type - 1];
  const bool weighted = weights != nullptr;
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, text, file, weighted ? 85 : 45);
    return nullptr;
  }
  if (weighted) {
    // The count is read from the 8-bit instance, as the sample width has not been looked at yet.
    // Surplus weights are accepted, since initiate reads just the first kNeighbours.
    constexpr uint64_t kNeeded =
        VEK_ErrorDiffusionKernelEngine<unsigned char, Type, true>::kNeighbours;
    if (weights->size() < kNeeded) {
      m_manager->report(kStatusArgument, text, file, 91);
      return nullptr;
    }
  }
  VEK_SrcBuffer* src = upstream->src_buffer();
  VEK_DstBuffer* dst = m_manager->create_dst_proxy();
  const VEK_Header* header = upstream->header();
  VEK_ErrorDiffusionEngine* e = nullptr;
  switch (header->bits_per_sample) {
    case 8:
      // The two instances are unrelated pointer types, so one branch is cast to the common base to
      // give the conditional a single type.
      e = weighted
              ? static_cast<VEK_ErrorDiffusionEngine*>(
                    vek_new<VEK_ErrorDiffusionKernelEngine<unsigned char, Type, true>>(m_manager))
              : vek_new<VEK_ErrorDiffusionKernelEngine<unsigned char, Type, false>>(m_manager);
      break;
    case 16:
      e = weighted
              ? static_cast<VEK_ErrorDiffusionEngine*>(
                    vek_new<VEK_ErrorDiffusionKernelEngine<unsigned short, Type, true>>(m_manager))
              : vek_new<VEK_ErrorDiffusionKernelEngine<unsigned short, Type, false>>(m_manager);
      break;
    default:
      m_manager->report(kStatusUnsupported, text, file, weighted ? 113 : 67);
      // Both buffers are already taken, so they are passed on with a null engine where a plain
      // return would drop them.
      return settle_engine(nullptr, false, src, dst);
  }
  // The null test comes first, so a failed creation skips initiate and reaches settle_engine as
  // not ok.
  const bool ok = e != nullptr && (weighted ? e->initiate(header, src, dst, *weights)
                                            : e->initiate(header, src, dst));
  return settle_engine(e, ok, src, dst);
}

VEK_Engine* VEK_ErrorDiffusionType1::engine(VEK_Engine* upstream,
                                            const VEK_Vector<unsigned char>& weights) {
  return make<1>(upstream, &weights);
}
// The null pointer selects the instance with Weighted = false, for which make() skips the size
// check.
VEK_Engine* VEK_ErrorDiffusionType1::engine(VEK_Engine* upstream) {
  return make<1>(upstream, nullptr);
}
VEK_Engine* VEK_ErrorDiffusionType2::engine(VEK_Engine* upstream,
                                            const VEK_Vector<unsigned char>& weights) {
  return make<2>(upstream, &weights);
}
VEK_Engine* VEK_ErrorDiffusionType2::engine(VEK_Engine* upstream) {
  return make<2>(upstream, nullptr);
}
VEK_Engine* VEK_ErrorDiffusionType3::engine(VEK_Engine* upstream,
                                            const VEK_Vector<unsigned char>& weights) {
  return make<3>(upstream, &weights);
}
VEK_Engine* VEK_ErrorDiffusionType3::engine(VEK_Engine* upstream) {
  return make<3>(upstream, nullptr);
}

}  // namespace vek
