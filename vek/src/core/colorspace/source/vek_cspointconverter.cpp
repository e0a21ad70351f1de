// vek/src/core/colorspace/source/vek_cspointconverter.cpp - VEK_CsPointConverterFactory, the
// decimal converters of each colour type to and from XYZ
#include "core/colorspace/source/vek_cspointconverter.h"

namespace vek {

// Maps a colour type to a newly created decimal converter, one method for each direction, with XYZ
// as the common meeting point. Types are recognised by comparing instance pointers, and the new
// object is created in the factory's manager. A colour type added to one method needs its
// counterpart in the other if it is to work as both source and target. The template argument
// reaches only the ITU L*a*b* converters, whose offsets depend on the sample width; the others are
// the same for both instantiations.
template <class T>
VEK_CsPointConverter<double>* VEK_CsPointConverterFactory<T>::to_xyz(const VEK_ColorType* color) {
  VEK_Manager* m = m_manager;
  if (color == VEK_ColorType_gray::instance()) return vek_new<Gray2xyz<double>>(m);
  if (color == VEK_ColorType_gray_reverse::instance()) return vek_new<Grayrev2xyz<double>>(m);
  if (color == VEK_ColorType_s_rgb::instance()) return vek_new<Srgb2xyz<double>>(m);
  if (color == VEK_ColorType_adobe_rgb::instance()) return vek_new<Adobergb2xyz<double>>(m);
  if (color == VEK_ColorType_ycbcr::instance()) return vek_new<Ycbcr2xyz<double>>(m);
  if (color == VEK_ColorType_lstar::instance()) return vek_new<Lstar2xyz<double>>(m);
  if (color == VEK_ColorType_icc_lab::instance()) return vek_new<Icclab2xyz<double>>(m);
  if (color == VEK_ColorType_itu_lab::instance()) return vek_new<Itulab2xyz<double, T>>(m);
  if (color == VEK_ColorType_hsl::instance()) return vek_new<Hsl2xyz<double>>(m);
  if (color == VEK_ColorType_cmy::instance()) return vek_new<Cmy2xyz<double>>(m);
  if (color == VEK_ColorType_cmyk::instance()) return vek_new<Cmyk2xyz<double>>(m);
  // XYZ itself ends here too, and cs::throughXyz() reads a null side as XYZ. A caller therefore
  // has to know whether the type is XYZ before it takes null for a failure.
  return nullptr;
}

// Mirrors to_xyz(): for a given type the two results undo each other, up to clamping and rounding,
// so they should be changed in pairs.
template <class T>
VEK_CsPointConverter<double>* VEK_CsPointConverterFactory<T>::from_xyz(const VEK_ColorType* color) {
  VEK_Manager* m = m_manager;
  if (color == VEK_ColorType_gray::instance()) return vek_new<Xyz2gray<double>>(m);
  if (color == VEK_ColorType_gray_reverse::instance()) return vek_new<Xyz2grayrev<double>>(m);
  if (color == VEK_ColorType_s_rgb::instance()) return vek_new<Xyz2srgb<double>>(m);
  if (color == VEK_ColorType_adobe_rgb::instance()) return vek_new<Xyz2adobergb<double>>(m);
  if (color == VEK_ColorType_ycbcr::instance()) return vek_new<Xyz2ycbcr<double>>(m);
  if (color == VEK_ColorType_lstar::instance()) return vek_new<Xyz2lstar<double>>(m);
  if (color == VEK_ColorType_icc_lab::instance()) return vek_new<Xyz2icclab<double>>(m);
  if (color == VEK_ColorType_itu_lab::instance()) return vek_new<Xyz2itulab<double, T>>(m);
  if (color == VEK_ColorType_hsl::instance()) return vek_new<Xyz2hsl<double>>(m);
  if (color == VEK_ColorType_cmy::instance()) return vek_new<Xyz2cmy<double>>(m);
  if (color == VEK_ColorType_cmyk::instance()) return vek_new<Xyz2cmyk<double>>(m);
  return nullptr;
}

// The method bodies are in this source only, so these two instantiations are what other sources
// link against. Another sample type needs a line here.
template class VEK_CsPointConverterFactory<unsigned char>;
template class VEK_CsPointConverterFactory<unsigned short>;

}  // namespace vek
