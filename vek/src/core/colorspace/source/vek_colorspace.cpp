// vek/src/core/colorspace/source/vek_colorspace.cpp - VEK_ColorSpace, the checks and the plan
// of a colour-type conversion
#include "vek/vek_colorspace.h"

#include "core/colorspace/source/vek_csutility.h"

namespace vek {
namespace colorspace_check {

// Starts a conversion from the colour type of an upstream engine to a requested one.
// VEK_ColorSpace::engine() settles the trivial and refused cases first: bad arguments, equal
// colour types, a type outside the accepted set, an unaccepted sample format. What remains goes to
// convert(), which lets VEK_CsUtilityMaker work out a plan and has
// VEK_ColorSpaceConverter::engine_special() turn that plan into engines. The checks must run in
// this order, since later steps use the headers and types that earlier ones have verified.
bool takesPart(const VEK_ColorType* c) {
  return c == VEK_ColorType_gray::instance() || c == VEK_ColorType_gray_reverse::instance() ||
         c == VEK_ColorType_lstar::instance() || c == VEK_ColorType_s_rgb::instance() ||
         c == VEK_ColorType_adobe_rgb::instance() || c == VEK_ColorType_ycbcr::instance() ||
         c == VEK_ColorType_hsl::instance() || c == VEK_ColorType_icc_lab::instance() ||
         c == VEK_ColorType_itu_lab::instance() || c == VEK_ColorType_xyz::instance() ||
         c == VEK_ColorType_cmy::instance() || c == VEK_ColorType_cmyk::instance();
}

bool acceptedFormat(const VEK_Header& h, const VEK_ColorType* color) {
  if (h.data_type() != VEK_DataType_u_integer::instance() ||
      h.encode_type() != VEK_EncodeType_raw::instance() || !h.palette.empty())
    return false;
  // Passes for these two depths whatever the channel count; only 1-bit input is tied to
  // single-channel types on both sides, so 1-bit gray may become gray_reverse but not s_rgb.
  if (h.bits_per_sample == 8 || h.bits_per_sample == 16) return true;
  return h.bits_per_sample == 1 && h.channels == 1 && color->channel_count() == 1;
}

// T is the sample type the plan is made for. The plan is a member of the local maker, so it exists
// only until this function returns. The upstream header is used unchecked because engine() has
// tested it.
template <class T>
VEK_Engine* convert(VEK_Manager* manager, VEK_Engine* upstream, const VEK_ColorType* color) {
  const VEK_Header* h = upstream->header();
  VEK_CsUtilityMaker<T> maker(manager, h->color_type(), color, h->bits_per_sample);
  if (!maker.make()) return nullptr;
  return VEK_ColorSpaceConverter(manager).engine_special(upstream, color, maker.plan);
}

}  // namespace colorspace_check

VEK_Engine* VEK_ColorSpace::engine(VEK_Engine* upstream, const VEK_ColorType* color) {
  using namespace colorspace_check;
  const char* kText = "VEK_ColorSpace::engine()";
  const char* kFile = "vek_colorspace";
  if (upstream == nullptr || upstream->header() == nullptr || color == nullptr) {
    m_manager->report(kStatusArgument, kText, kFile, 46);
    return nullptr;
  }
  const VEK_Header* h = upstream->header();
  // Comes before the type and format checks, so an upstream that already has the wanted type is
  // handed back whatever its depth, encoding or palette.
  if (color == h->color_type()) return upstream;
  if (!takesPart(h->color_type())) {
    m_manager->report(kStatusUnsupported, kText, kFile, 64);
    return nullptr;
  }
  if (!takesPart(color)) {
    m_manager->report(kStatusUnsupported, kText, kFile, 73);
    return nullptr;
  }
  if (!acceptedFormat(*h, color)) {
    m_manager->report(kStatusUnsupported, kText, kFile, 98);
    return nullptr;
  }
  // 1-bit input also takes the unsigned char branch; convert() passes the real depth to the maker
  // separately.
  if (h->bits_per_sample == 16) return convert<unsigned short>(m_manager, upstream, color);
  return convert<unsigned char>(m_manager, upstream, color);
}

}  // namespace vek
