// vek/src/core/convert1to8xnbits/source/vek_convert1to8xnbits.cpp - VEK_Convert1To8xNBits
#include "core/convert1to8xnbits/source/vek_convert1to8xnbitsengine.h"
#include "vek/vek_convert1bit.h"

namespace vek {
namespace {

// Builds the engine that turns 1-bit samples into 8- or 16-bit integers. engine() first rules out
// a missing upstream and a source already in the wanted form, then picks T from data_type and bits
// so that the stored samples match the output header. newEngine creates and initiates the engine,
// and returns it even when initiate fails. The result travels separately in ok, and settle_engine
// receives both.
template <class T>
VEK_Engine* newEngine(VEK_Manager* manager, const VEK_Header* header, VEK_SrcBuffer* src,
                      VEK_DstBuffer* dst, const VEK_DataType* data_type, uint16_t bits,
                      int32_t zero_value, int32_t one_value, bool& ok) {
  auto* engine = vek_new<VEK_Convert1To8xNBitsEngine<T>>(manager);
  ok = engine != nullptr &&
       engine->initiate(header, src, dst, data_type, bits, zero_value, one_value);
  return engine;
}

}  // namespace

VEK_Engine* VEK_Convert1To8xNBits::engine(VEK_Engine* upstream, const VEK_DataType* data_type,
                                          uint16_t bits, int32_t zero_value, int32_t one_value) {
  const char* kText = "VEK_Convert1To8xNBits::engine()";
  const char* kFile = "vek_convert1to8xnbits";
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, kText, kFile, 49);
    return nullptr;
  }
  const VEK_Header* header = upstream->header();
  // A raw source already in the target format passes through untouched; zero_value and one_value
  // play no part then.
  if (header->data_type() == data_type && header->bits_per_sample == bits && header->is_raw() &&
      header->palette.empty())
    return upstream;

  VEK_SrcBuffer* src = upstream->src_buffer();
  VEK_DstBuffer* dst = m_manager->create_dst_proxy();
  VEK_Engine* engine = nullptr;
  bool ok = false;
  const bool is_unsigned = data_type == VEK_DataType_u_integer::instance();
  const bool is_signed = data_type == VEK_DataType_s_integer::instance();
  if (is_unsigned && bits == 8) {
    engine =
        newEngine<uint8_t>(m_manager, header, src, dst, data_type, bits, zero_value, one_value, ok);
  } else if (is_unsigned && bits == 16) {
    engine = newEngine<uint16_t>(m_manager, header, src, dst, data_type, bits, zero_value,
                                 one_value, ok);
  } else if (is_signed && bits == 8) {
    engine =
        newEngine<int8_t>(m_manager, header, src, dst, data_type, bits, zero_value, one_value, ok);
  } else if (is_signed && bits == 16) {
    engine =
        newEngine<int16_t>(m_manager, header, src, dst, data_type, bits, zero_value, one_value, ok);
  } else {
    // No T matches here, for example unsigned with 32 bits. src and dst were obtained above, so
    // they still go to regist_engine, with nullptr in place of the engine.
    m_manager->report(kStatusArgument, kText, kFile, is_unsigned ? 78 : is_signed ? 90 : 93);
    return regist_engine(nullptr, src, dst);
  }
  return settle_engine(engine, ok, src, dst);
}

}  // namespace vek
