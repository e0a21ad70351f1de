// vek/src/core/colorspace/source/vek_colorspaceconverterptop.cpp - VEK_ColorSpaceConverterPtoP
// and VEK_ColorSpaceGrayToRGB, the operators of the two colour-space engines
#include "core/colorspace/source/vek_colorspaceengine.h"
#include "vek/vek_colorspace.h"

namespace vek {
namespace colorspace_ptop {

// Creates the engines that convert pixel by pixel between sRGB and HSL, and the one that widens
// gray to sRGB. The public engine() methods check the upstream and choose the sample type from its
// depth; for the sRGB/HSL pair, Builder then picks a point converter by direction. That converter
// is held by a counted reference, which the engine shares when it is initiated, so the local hold
// can be dropped once the engine has been made.
const char* const kText = "VEK_ColorSpaceConverterPtoP::engine()";
const char* const kFile = "vek_colorspaceconverterptop";

// The engine instance for T, or null after a report.
template <class T>
class Builder : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  // Expects an upstream with a header, which engine() has checked. The direction comes from the
  // pair of colour types, and a pair other than sRGB to HSL or back is reported as unsupported.
  VEK_Engine* build(VEK_Engine* upstream, const VEK_ColorType* color) {
    const VEK_ColorType* from = upstream->header()->color_type();
    // Without a report here a chain could end with no engine and no error.
    if (color == nullptr) {
      m_manager->report(kStatusArgument, kText, kFile, 81);
      return nullptr;
    }
    VEK_CsPointConverter<T>* converter = nullptr;
    if (from == VEK_ColorType_s_rgb::instance() && color == VEK_ColorType_hsl::instance()) {
      converter = vek_new<Rgb2hslINT<T, double>>(m_manager);
    } else if (from == VEK_ColorType_hsl::instance() && color == VEK_ColorType_s_rgb::instance()) {
      converter = vek_new<Hsl2rgbINT<T, double>>(m_manager);
    } else {
      m_manager->report(kStatusUnsupported, kText, kFile, 89);
      return nullptr;
    }
    VEK_CsConverterRef<T> ref;
    // When adopt() fails it has already destroyed the converter, so returning here leaks nothing.
    if (converter == nullptr || !ref.adopt(converter)) return nullptr;
    VEK_Engine* end = make_engine<VEK_ColorSpaceConverterPtoPEngine<T>>(upstream, ref, color);
    // VEK_CsConverterRef has no destructor, so the local hold must be given up by hand. After a
    // successful initiate the count goes from 2 back to 1 and the engine keeps the converter; if
    // the engine never took a share, the count reaches 0 and the converter is destroyed here.
    ref.release();
    return end;
  }
};

}  // namespace colorspace_ptop

VEK_Engine* VEK_ColorSpaceConverterPtoP::engine(VEK_Engine* upstream, const VEK_ColorType* color) {
  using namespace colorspace_ptop;
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, kText, kFile, 59);
    return nullptr;
  }
  if (color == upstream->header()->color_type()) return upstream;
  // The template argument must have the width of the samples, because the engine's initiate
  // refuses a depth other than sizeof(T) * 8.
  switch (upstream->header()->bits_per_sample) {
    case 8: return Builder<unsigned char>(m_manager).build(upstream, color);
    case 16: return Builder<unsigned short>(m_manager).build(upstream, color);
    default: m_manager->report(kStatusUnsupported, kText, kFile, 97); return nullptr;
  }
}

VEK_Engine* VEK_ColorSpaceGrayToRGB::engine(VEK_Engine* upstream) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ColorSpaceGrayToRGB::engine()",
                      "vek_colorspacegraytorgb", 64);
    return nullptr;
  }
  if (upstream->header()->color_type() == VEK_ColorType_s_rgb::instance()) return upstream;
  // Depths other than 8 go to the unsigned short engine, whose initiate accepts only 16. A 1-bit
  // gray upstream is therefore refused and reported there, not here.
  if (upstream->header()->bits_per_sample == 8)
    return make_engine<VEK_ColorSpaceGrayToRGBEngine<unsigned char>>(upstream);
  return make_engine<VEK_ColorSpaceGrayToRGBEngine<unsigned short>>(upstream);
}

}  // namespace vek
