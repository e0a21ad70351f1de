// vek/src/core/convertdatatype/source/vek_convertdatatype1bit.cpp - the operators between one
// bit and other sample types
#include "core/convertdatatype/source/vek_convertdatatype1bitengine.h"
#include "vek/vek_constantcolor.h"
#include "vek/vek_convertdatatype.h"
#include "vek/vek_operation.h"

namespace vek {
namespace {

// Serves conversions with one bit on either side. From one bit to one bit only four outcomes
// exist, so scale and offset are reduced to what a 1 and a 0 turn into, with 0.5 and above
// counting as one, and no arithmetic per sample is left. The other two operators select an engine
// template by the sample type of the wider side and leave the format checks to its initiate.
bool countsAsOne(double v) { return v >= 0.5; }

}  // namespace

VEK_Engine* VEK_ConvertDataType1bit::engine(VEK_Engine* upstream, double scale, double offset) {
  const char* kText = "VEK_ConvertDataType1bit::engine()";
  const char* kFile = "vek_convertdatatype1bit";
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, kText, kFile, 51);
    return nullptr;
  }
  const VEK_Header* h = upstream->header();
  if (!h->palette.empty()) {
    m_manager->report(kStatusUnsupported, kText, kFile, 57);
    return nullptr;
  }
  const bool one = countsAsOne(scale + offset);
  const bool zero = countsAsOne(offset);
  // Scale 1 with offset 0 keeps both bits and needs no engine. Scale -1 with offset 1 swaps them,
  // which is a plain inversion.
  if (one && !zero) return upstream;
  if (!one && zero) return VEK_Not(m_manager).engine(upstream);

  // Both input bits now give the same output, so the source samples no longer matter and a
  // constant plane with the same header replaces them.
  VEK_Header copy(m_manager);
  if (!copy.assign(*h)) return nullptr;
  VEK_Vector<unsigned int> values(m_manager);
  // The constant-plane engines refuse fewer values than channels, so each channel gets one.
  for (uint16_t i = 0; i < h->channels; ++i) {
    if (!values.push_back(one ? 1u : 0u)) {
      values.clear();
      return nullptr;
    }
  }
  return VEK_ConstantColor(m_manager).engine(&copy, values);
}

VEK_Engine* VEK_ConvertDataTypeFrom1bit::engine(VEK_Engine* upstream, const VEK_DataType* data_type,
                                                uint16_t bits, double scale, double offset) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ConvertDataTypeFrom1bit::engine()",
                      "vek_convertdatatypefrom1bit", 58);
    return nullptr;
  }
  return vek_with_sample_type(vek_sample_type(bits, data_type),
                              [&]<class T>(std::type_identity<T>) {
                                // T follows from bits and data_type; the engine compares bits with
                                // the width of T again before it sizes its line.
                                return make_engine<VEK_ConvertDataTypeFrom1bitEngine<T>>(
                                    upstream, data_type, bits, scale, offset);
                              });
}

VEK_Engine* VEK_ConvertDataTypeTo1bit::engine(VEK_Engine* upstream, const VEK_DataType* data_type,
                                              double scale, double offset) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ConvertDataTypeTo1bit::engine()",
                      "vek_convertdatatypeto1bit", 57);
    return nullptr;
  }
  const VEK_Header* h = upstream->header();
  // Here the source header decides the type, since the target is always 1 bit wide.
  return vek_with_sample_type(
      vek_sample_type(h->bits_per_sample, h->data_type()), [&]<class S>(std::type_identity<S>) {
        return make_engine<VEK_ConvertDataTypeTo1bitEngine<S>>(upstream, data_type, scale, offset);
      });
}

}  // namespace vek
