// vek/src/core/scale/source/vek_scalewidthire8xnbits.cpp - VEK_ScaleWidthIRE8xNBits
#include "core/scale/source/vek_scalewidthire8xnbits.h"
#include "core/scale/source/vek_scalewidthire8xnbitsengine.h"

namespace vek {
namespace {

// Picks the widening engine whose sample type matches the upstream header and joins it to the
// pipe. The operator first gets the buffers, then newEngine creates and initiates the engine,
// returning the object and its success separately. An engine that exists but failed to initiate
// therefore still reaches settle_engine together with both buffers.
template <class T>
VEK_Engine* newEngine(VEK_Manager* manager, const VEK_Header* header, VEK_SrcBuffer* src,
                      VEK_DstBuffer* dst, uint64_t factor, bool& ok) {
  auto* engine = vek_new<VEK_ScaleWidthIRE8xNBitsEngine<T>>(manager);
  ok = engine != nullptr && engine->initiate(header, src, dst, factor);
  return engine;
}

}  // namespace

VEK_Engine* VEK_ScaleWidthIRE8xNBits::engine(VEK_Engine* upstream, uint64_t factor) {
  const char* kText = "VEK_ScaleWidthIRE8xNBits::engine()";
  const char* kFile = "vek_scalewidthire8xnbits";
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, kText, kFile, 47);
    return nullptr;
  }
  // Returning before the buffers are obtained leaves nothing to hand over.
  if (factor == 1) return upstream;
  VEK_SrcBuffer* src = upstream->src_buffer();
  VEK_DstBuffer* dst = m_manager->create_dst_proxy();
  const VEK_Header* header = upstream->header();
  const bool is_unsigned = header->data_type() == VEK_DataType_u_integer::instance();
  const bool is_signed = header->data_type() == VEK_DataType_s_integer::instance();
  const uint16_t bits = header->bits_per_sample;
  VEK_Engine* engine = nullptr;
  bool ok = false;
  if (is_unsigned && bits == 8) {
    engine = newEngine<unsigned char>(m_manager, header, src, dst, factor, ok);
  } else if (is_unsigned && bits == 16) {
    engine = newEngine<unsigned short int>(m_manager, header, src, dst, factor, ok);
  } else if (is_signed && bits == 8) {
    // Plain char will do whatever its signedness, because samples are only copied and never
    // calculated with.
    engine = newEngine<char>(m_manager, header, src, dst, factor, ok);
  } else if (is_signed && bits == 16) {
    engine = newEngine<short int>(m_manager, header, src, dst, factor, ok);
  } else {
    // The last argument tells the causes apart: 72 for an integer type of another width, 76 for
    // another data type.
    m_manager->report(kStatusUnsupported, kText, kFile, is_unsigned || is_signed ? 72 : 76);
    // Both buffers have been obtained by now, so they are passed on with a null engine rather than
    // dropped by a bare return.
    return regist_engine(nullptr, src, dst);
  }
  return settle_engine(engine, ok, src, dst);
}

}  // namespace vek
