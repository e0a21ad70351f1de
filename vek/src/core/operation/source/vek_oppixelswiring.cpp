// vek/src/core/operation/source/vek_oppixelswiring.cpp - the operators that build, initiate and
// register the two-image engines
#include "core/operation/source/vek_oppixels.h"
#include "core/operation/source/vek_oppixelsengine.h"

namespace vek {
namespace vek_oppixelswiring_detail {

// A new engine E initiated on the inputs, or null (ended when its initiate failed).
template <class E>
VEK_Engine* makeOpPixelsEngine(VEK_Manager* manager, const VEK_Vector<const VEK_Header*>& headers,
                               const VEK_Vector<VEK_SrcBuffer*>& sources, VEK_DstBuffer* dst,
                               int64_t x, int64_t y) {
  E* engine = vek_new<E>(manager);
  if (engine == nullptr) return nullptr;
  if (!engine->initiate(headers, sources, dst, static_cast<uint64_t>(x),
                        static_cast<uint64_t>(y))) {
    engine->end();
    return nullptr;
  }
  engine->initiated = true;
  return engine;
}

bool presentWithHeaders(const VEK_Vector<VEK_Engine*>& engines, uint64_t count) {
  if (engines.size() != count) return false;
  for (const VEK_Engine* e : engines) {
    if (e == nullptr || const_cast<VEK_Engine*>(e)->header() == nullptr) return false;
  }
  return true;
}

}  // namespace vek_oppixelswiring_detail

using vek_oppixelswiring_detail::makeOpPixelsEngine;
using vek_oppixelswiring_detail::presentWithHeaders;

VEK_Engine* VEK_OpPixelsWiring::engine(VEK_Vector<VEK_Engine*>& engines, int64_t x, int64_t y) {
  if (!check_engines(engines)) {
    m_manager->report(kStatusArgument, m_text, m_file, m_line);
    return nullptr;
  }
  VEK_Vector<const VEK_Header*> headers(m_manager);
  VEK_Vector<VEK_SrcBuffer*> sources(m_manager);
  for (VEK_Engine* input : engines) {
    const VEK_Header* h = input != nullptr ? input->header() : nullptr;
    VEK_SrcBuffer* src = h != nullptr && headers.push_back(h) ? input->src_buffer() : nullptr;
    if (src == nullptr || !sources.push_back(src)) {
      if (src != nullptr) src->end();
      return regist_engine(nullptr, sources, nullptr);
    }
  }
  VEK_DstBuffer* dst = m_manager->create_dst_proxy();
  return regist_engine(make_engine(headers, sources, dst, x, y), sources, dst);
}

template <class OPBin>
VEK_Engine* VEK_OpPixels1UnMasked<OPBin>::make_engine(const VEK_Vector<const VEK_Header*>& headers,
                                                      const VEK_Vector<VEK_SrcBuffer*>& sources,
                                                      VEK_DstBuffer* dst, int64_t x, int64_t y) {
  return makeOpPixelsEngine<VEK_OpPixels1UnMaskedEngine<OPBin>>(m_manager, headers, sources, dst, x,
                                                                y);
}

template <class OPBin>
bool VEK_OpPixels1UnMasked<OPBin>::check_engines(const VEK_Vector<VEK_Engine*>& engines) {
  return engines.size() == 2;
}

template <class OPBin>
VEK_Engine* VEK_OpPixels1Masked<OPBin>::make_engine(const VEK_Vector<const VEK_Header*>& headers,
                                                    const VEK_Vector<VEK_SrcBuffer*>& sources,
                                                    VEK_DstBuffer* dst, int64_t x, int64_t y) {
  return makeOpPixelsEngine<VEK_OpPixels1MaskedEngine<OPBin>>(m_manager, headers, sources, dst, x,
                                                              y);
}

template <class OPBin>
bool VEK_OpPixels1Masked<OPBin>::check_engines(const VEK_Vector<VEK_Engine*>& engines) {
  return engines.size() == 3;
}

template <class OPBin, class DataType>
VEK_Engine* VEK_OpPixels8xNBitsUnMasked<OPBin, DataType>::make_engine(
    const VEK_Vector<const VEK_Header*>& headers, const VEK_Vector<VEK_SrcBuffer*>& sources,
    VEK_DstBuffer* dst, int64_t x, int64_t y) {
  return makeOpPixelsEngine<VEK_OpPixels8xNBitsUnMaskedEngine<OPBin, DataType>>(m_manager, headers,
                                                                                sources, dst, x, y);
}

template <class OPBin, class DataType>
bool VEK_OpPixels8xNBitsUnMasked<OPBin, DataType>::check_engines(
    const VEK_Vector<VEK_Engine*>& engines) {
  return presentWithHeaders(engines, 2);
}

template <class OPBin, class DataType>
VEK_Engine* VEK_OpPixels8xNBitsMasked<OPBin, DataType>::make_engine(
    const VEK_Vector<const VEK_Header*>& headers, const VEK_Vector<VEK_SrcBuffer*>& sources,
    VEK_DstBuffer* dst, int64_t x, int64_t y) {
  return makeOpPixelsEngine<VEK_OpPixels8xNBitsMaskedEngine<OPBin, DataType>>(m_manager, headers,
                                                                              sources, dst, x, y);
}

template <class OPBin, class DataType>
bool VEK_OpPixels8xNBitsMasked<OPBin, DataType>::check_engines(
    const VEK_Vector<VEK_Engine*>& engines) {
  return presentWithHeaders(engines, 3);
}

template class VEK_OpPixels1UnMasked<VEK_PixelOperator::Or>;
template class VEK_OpPixels1UnMasked<VEK_PixelOperator::Overwrite>;
template class VEK_OpPixels1Masked<VEK_PixelOperator::Overwrite>;

#define VEK_WIRING8XN_UNMASKED(KIND, TYPE) \
  template class VEK_OpPixels8xNBitsUnMasked<VEK_PixelOperator::KIND, TYPE>;
#define VEK_WIRING8XN_ARITH(KIND)            \
  VEK_WIRING8XN_UNMASKED(KIND, char)         \
  VEK_WIRING8XN_UNMASKED(KIND, short)        \
  VEK_WIRING8XN_UNMASKED(KIND, int)          \
  VEK_WIRING8XN_UNMASKED(KIND, unsigned int) \
  VEK_WIRING8XN_UNMASKED(KIND, float)        \
  VEK_WIRING8XN_UNMASKED(KIND, double)
VEK_WIRING8XN_ARITH(Add)
VEK_WIRING8XN_ARITH(Sub)
VEK_WIRING8XN_ARITH(Multiply)
VEK_WIRING8XN_UNMASKED(MultiplyWithNormalization, unsigned int)
VEK_WIRING8XN_UNMASKED(Or, unsigned char)
VEK_WIRING8XN_UNMASKED(Or, unsigned short)
VEK_WIRING8XN_ARITH(Overwrite)
VEK_WIRING8XN_UNMASKED(Overwrite, unsigned char)
VEK_WIRING8XN_UNMASKED(Overwrite, unsigned short)
#undef VEK_WIRING8XN_ARITH
#undef VEK_WIRING8XN_UNMASKED

template class VEK_OpPixels8xNBitsMasked<VEK_PixelOperator::Overwrite, char>;
template class VEK_OpPixels8xNBitsMasked<VEK_PixelOperator::Overwrite, unsigned char>;
template class VEK_OpPixels8xNBitsMasked<VEK_PixelOperator::Overwrite, short>;
template class VEK_OpPixels8xNBitsMasked<VEK_PixelOperator::Overwrite, unsigned short>;
template class VEK_OpPixels8xNBitsMasked<VEK_PixelOperator::Overwrite, int>;
template class VEK_OpPixels8xNBitsMasked<VEK_PixelOperator::Overwrite, unsigned int>;

}  // namespace vek
