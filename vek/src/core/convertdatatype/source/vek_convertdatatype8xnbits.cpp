// vek/src/core/convertdatatype/source/vek_convertdatatype8xnbits.cpp - VEK_ConvertDataType8xNbits
// All 64 (source, target) engines are made here: one step per source type, one per target.
#include "core/convertdatatype/source/vek_convertdatatype8xnbitsengine.h"
#include "vek/vek_convertdatatype.h"

namespace vek {

// Turns two runtime formats into one engine type for the general scale and offset conversion.
// engine() checks the upstream, reads the source format from its header and fixes S; make_engine
// then fixes T from the requested format and creates the engine for the pair. Scale and offset
// pass through both steps unchanged.
template <class S>
VEK_Engine* VEK_ConvertDataType8xNbits::make_engine(VEK_Engine* upstream,
                                                    const VEK_DataType* data_type, uint16_t bits,
                                                    double scale, double offset) {
  return vek_with_sample_type(
      vek_sample_type(bits, data_type), [&]<class T>(std::type_identity<T>) {
        // The qualified name is required: the make_engine of this class hides the creator's
        // template of the same name.
        return VEK_EngineCreator::make_engine<VEK_ConvertDataType8xNbitsEngine<S, T>>(
            upstream, data_type, bits, scale, offset);
      });
}

VEK_Engine* VEK_ConvertDataType8xNbits::engine(VEK_Engine* upstream, const VEK_DataType* data_type,
                                               uint16_t bits, double scale, double offset) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ConvertDataType8xNbits::engine()",
                      "vek_convertdatatype8xnbits", 58);
    return nullptr;
  }
  const VEK_Header* h = upstream->header();
  return vek_with_sample_type(vek_sample_type(h->bits_per_sample, h->data_type()),
                              [&]<class S>(std::type_identity<S>) {
                                // Only S is given explicitly; data_type and bits stay runtime
                                // values until the second step.
                                return make_engine<S>(upstream, data_type, bits, scale, offset);
                              });
}

}  // namespace vek
