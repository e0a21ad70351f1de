// vek/src/core/dlut/source/vek_dluttetrahedron.cpp - VEK_DLutTetrahedron, the front of the
// tetrahedral table engines
#include "core/dlut/source/vek_dluttetrahedronengine_templ.h"
#include "vek/vek_dlut.h"

namespace vek {

// Picks the engine instance by the sample width in upstream's header. The table arguments go on as
// given, and the engine's initiate checks them. first_slowest arrives there as last_fastest, the
// same layout seen from the other end.
VEK_Engine* VEK_DLutTetrahedron::engine(VEK_Engine* upstream, uint16_t table_bits,
                                        uint16_t out_channels, uint16_t grid, bool first_slowest,
                                        const void* table, const VEK_ColorType* color) {
  const char* kText = "VEK_DLutTetrahedron::engine()";
  const char* kFile = "vek_dluttetrahedron";
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, kText, kFile, 52);
    return nullptr;
  }
  // The image's width decides, not table_bits: an 8-bit image with a 16-bit table gets the
  // unsigned char engine, whose initiate converts the table.
  switch (upstream->header()->bits_per_sample) {
    case 8:
      return make_engine<VEK_DLutTetrahedronEngine<unsigned char, unsigned int>>(
          upstream, table_bits, out_channels, grid, first_slowest, table, color);
    case 16:
      return make_engine<VEK_DLutTetrahedronEngine<unsigned short int, double>>(
          upstream, table_bits, out_channels, grid, first_slowest, table, color);
    default: m_manager->report(kStatusUnsupported, kText, kFile, 83); return nullptr;
  }
}

}  // namespace vek
