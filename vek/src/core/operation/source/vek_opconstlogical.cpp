// vek/src/core/operation/source/vek_opconstlogical.cpp - VEK_OpConstLogical, the constant form
// of VEK_Or
#include <type_traits>

#include "core/operation/source/vek_operationengine.h"
#include "vek/vek_operation.h"

namespace vek {

template <class OPBin>
VEK_Engine* VEK_OpConstLogical<OPBin>::engine(VEK_Engine* upstream, uint32_t value) {
  const char* kText = "VEK_OpConstLogical::engine()";
  const char* kFile = "vek_opconstlogical_templ";
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, kText, kFile, 41);
    return nullptr;
  }
  const uint16_t bits = upstream->header()->bits_per_sample;
  // A constant that changes no sample needs no engine, so the input itself is the result. For And
  // that is all bits set, for Or and Xor it is 0. The zero case returns before any check of the
  // sample size.
  if constexpr (std::is_same_v<OPBin, VEK_PixelOperator::And>) {
    if ((bits == 8 && value == 0xFF) || (bits == 16 && value == 0xFFFF)) return upstream;
  } else if constexpr (std::is_same_v<OPBin, VEK_PixelOperator::Or> ||
                       std::is_same_v<OPBin, VEK_PixelOperator::Xor>) {
    if (value == 0) return upstream;
  }
  if (bits == 8) {
    // A constant too large for the sample is reported, not cut: 0x1FF on 8-bit data would
    // otherwise act as 0xFF.
    if (value <= 0xFF) {
      return make_engine<VEK_OpConstEngine<OPBin, unsigned char>>(
          upstream, static_cast<unsigned char>(value));
    }
  } else if (value <= 0xFFFF) {
    // Any size other than 8 bits comes here; the engine's initiate() then refuses those that are
    // not 16.
    return make_engine<VEK_OpConstEngine<OPBin, unsigned short>>(
        upstream, static_cast<unsigned short>(value));
  }
  m_manager->report(kStatusArgument, kText, kFile, 92);
  return nullptr;
}

// The member body lives in this source file, so each further operator kind needs its own
// instantiation here.
template class VEK_OpConstLogical<VEK_PixelOperator::Or>;

VEK_Engine* VEK_Or::engine(VEK_Engine* upstream, uint32_t value) {
  return VEK_OpConstLogical<VEK_PixelOperator::Or>(m_manager).engine(upstream, value);
}

}  // namespace vek
