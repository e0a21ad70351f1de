// vek/src/core/operation/source/vek_oppixels.cpp - VEK_OpPixels: the miss test, the crop of the
// overlay and mask to the base, the choice of the engine and the mask preparation
#include "core/operation/source/vek_oppixels.h"

#include <algorithm>

#include "core/crop/source/vek_crop.h"
#include "core/operation/source/vek_oppixelsengine.h"
#include "vek/vek_channel.h"
#include "vek/vek_convertdatatype.h"

namespace vek {
namespace vek_oppixels_detail {

// |v| of a negative offset, 0 for the others (also for the most negative value).
uint64_t magnitudeBelowZero(int64_t v) {
  // Negating as unsigned is defined for every input: -3 gives 3, and the most negative value gives
  // 2^63, where -v would overflow.
  return v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : 0;
}

}  // namespace vek_oppixels_detail

using vek_oppixels_detail::magnitudeBelowZero;

bool VEK_OpPixels::have_inputs(const VEK_Vector<VEK_Engine*>& engines, uint64_t count) {
  // The size is tested before any entry is read. Extra entries are accepted and not looked at.
  if (engines.size() < count) return false;
  for (uint64_t i = 0; i < count; ++i) {
    if (engines.data()[i] == nullptr || engines.data()[i]->header() == nullptr) return false;
  }
  return true;
}

VEK_Engine* VEK_OpPixels::engine(VEK_Engine* base, VEK_Engine* overlay, int64_t x, int64_t y) {
  return engine(base, overlay, nullptr, x, y);
}

VEK_Engine* VEK_OpPixels::engine(VEK_Engine* base, VEK_Engine* overlay, VEK_Engine* mask, int64_t x,
                                 int64_t y) {
  VEK_Vector<VEK_Engine*> engines(m_manager);
  if (!engines.push_back(base) || !engines.push_back(overlay)) return nullptr;
  // A missing mask is left out, not stored as null, so the entry count tells the masked check that
  // an input is lacking.
  if (mask != nullptr && !engines.push_back(mask)) return nullptr;
  // This must come before the headers are dereferenced below.
  if (!check_engines(engines, x, y)) {
    m_manager->report(kStatusArgument, "VEK_OpPixels<OPBin>::engine()", "vek_oppixels_templ", 134);
    return nullptr;
  }
  const VEK_Header& b = *engines.data()[0]->header();
  const VEK_Header& o = *engines.data()[1]->header();
  // The sign tests keep a negative offset from turning into a huge unsigned one. On a base 100
  // wide, x = 100 misses and x = 99 leaves one column; for an overlay 20 wide, x = -20 misses and
  // x = -19 leaves one.
  const bool misses = (x > 0 && static_cast<uint64_t>(x) >= b.width) ||
                      (y > 0 && static_cast<uint64_t>(y) >= b.height) ||
                      (x < 0 && magnitudeBelowZero(x) >= o.width) ||
                      (y < 0 && magnitudeBelowZero(y) >= o.height);
  if (misses) {
    // No engine will read the overlay or mask, so both are ended here, and the base goes on
    // unchanged.
    engines.data()[1]->end();
    if (engines.size() > 2 && engines.data()[2] != nullptr) engines.data()[2]->end();
    return engines.data()[0];
  }
  int64_t cut_x = 0, cut_y = 0;
  // From here on the offsets are non-negative, which the wiring operators rely on when they cast
  // them to unsigned.
  if (!crop_overlay(engines, x, y, &cut_x, &cut_y)) return nullptr;
  return create_engine(engines, cut_x, cut_y);
}

bool VEK_OpPixels::crop_overlay(VEK_Vector<VEK_Engine*>& engines, int64_t x, int64_t y,
                                int64_t* out_x, int64_t* out_y) {
  const VEK_Header& b = *engines.data()[0]->header();
  const VEK_Header& o = *engines.data()[1]->header();
  // A negative offset has been turned into a cut at the overlay's origin, so the remaining part
  // starts at 0 on the base.
  const int64_t at_x = std::max<int64_t>(x, 0), at_y = std::max<int64_t>(y, 0);
  VEK_Crop crop(m_manager);
  // The first crop drops what lies left of or above the base, the second what lies right
  // of or below it; a crop covering its whole input adds no engine.
  VEK_Engine* first = crop.engine(engines.data()[1], magnitudeBelowZero(x), magnitudeBelowZero(y),
                                  std::min(o.width, b.width), std::min(o.height, b.height));
  // The subtractions cannot wrap, because engine() has already returned for an offset at or past
  // the base's edge. A base 100 wide with a 90-wide overlay at x = 30 keeps 70 overlay columns.
  VEK_Engine* second = first == nullptr
                           ? nullptr
                           : crop.engine(first, 0, 0, b.width - static_cast<uint64_t>(at_x),
                                         b.height - static_cast<uint64_t>(at_y));
  if (second == nullptr) return false;
  // The entry is replaced only after both crops succeeded; the header reference o belongs to the
  // old entry.
  engines.data()[1] = second;
  *out_x = at_x;
  *out_y = at_y;
  return true;
}

// ---- unmasked ---------------------------------------------------------------------------

template <class OPBin>
bool VEK_OpPixelsUnMasked<OPBin>::check_engines(const VEK_Vector<VEK_Engine*>& engines, int64_t,
                                                int64_t) {
  return have_inputs(engines, 2);
}

template <class OPBin>
VEK_Engine* VEK_OpPixelsUnMasked<OPBin>::create_engine(VEK_Vector<VEK_Engine*>& engines, int64_t x,
                                                       int64_t y) {
  using P = VEK_PixelOperator;
  // The base alone decides the sample type; the overlay's type is not compared at this point.
  const VEK_Header& h = *engines.data()[0]->header();
  const VEK_DataType* t = h.data_type();
  const bool u = t == VEK_DataType_u_integer::instance();
  const bool s = t == VEK_DataType_s_integer::instance();
  const bool f = t == VEK_DataType_floating::instance();
  // Overwrite is in this group and Or is not, so Or is limited to 1-bit data and unsigned samples
  // of 8 or 16 bits.
  constexpr bool kArith = kVekKindIn<OPBin, P::Add, P::Sub, P::Multiply, P::Overwrite>;
  // Turns the type found at run time into the template argument of the wiring operator; each call
  // below names one sample type.
  auto wire = [&]<class T>() {
    return VEK_OpPixels8xNBitsUnMasked<OPBin, T>(m_manager).engine(engines, x, y);
  };
  // Holds the number given in the final report; the branches that find no match set it by size and
  // data type, and an unknown size keeps this value.
  int32_t line = 207;
  switch (h.bits_per_sample) {
    // One-bit data is wired without a look at its data type.
    case 1: return VEK_OpPixels1UnMasked<OPBin>(m_manager).engine(engines, x, y);
    case 8:
      if (u) return wire.template operator()<unsigned char>();
      // A plain if would still instantiate the engine for kinds that do not take signed samples;
      // if constexpr drops that code.
      if constexpr (kArith) {
        if (s) return wire.template operator()<char>();
      }
      line = s ? 96 : 100;
      break;
    case 16:
      if (u) return wire.template operator()<unsigned short>();
      if constexpr (kArith) {
        if (s) return wire.template operator()<short>();
      }
      line = s ? 121 : 125;
      break;
    case 32:
      // Normalized multiplication is taken for unsigned 32-bit samples but not for the signed or
      // floating ones below.
      if constexpr (kArith || std::is_same_v<OPBin, P::MultiplyWithNormalization>) {
        if (u) return wire.template operator()<unsigned int>();
      }
      if constexpr (kArith) {
        if (s) return wire.template operator()<int>();
        if (f) return wire.template operator()<float>();
      }
      line = u ? 146 : (s ? 162 : (f ? 178 : 182));
      break;
    case 64:
      // At 64 bits only floating samples are wired; integers of that size go to the report for
      // every kind.
      if constexpr (kArith) {
        if (f) return wire.template operator()<double>();
      }
      line = f ? 200 : 204;
      break;
    default: break;
  }
  m_manager->report(kStatusUnsupported, "VEK_OpPixelsUnMasked<OPBin, DataType>::create_engine()",
                    "vek_oppixels_templ", line);
  return nullptr;
}

template class VEK_OpPixelsUnMasked<VEK_PixelOperator::Or>;
template class VEK_OpPixelsUnMasked<VEK_PixelOperator::Overwrite>;

// ---- masked -----------------------------------------------------------------------------

template <class OPBin, class DataType>
bool VEK_OpPixelsMasked<OPBin, DataType>::check_engines(const VEK_Vector<VEK_Engine*>& engines,
                                                        int64_t, int64_t) {
  // A call without a mask has just two entries and fails here, so the code below can read entry 2.
  return have_inputs(engines, 3);
}

template <class OPBin, class DataType>
bool VEK_OpPixelsMasked<OPBin, DataType>::crop_overlay(VEK_Vector<VEK_Engine*>& engines, int64_t x,
                                                       int64_t y, int64_t* out_x, int64_t* out_y) {
  // The overlay goes first because its cropped size sets the size of the mask.
  if (!VEK_OpPixels::crop_overlay(engines, x, y, out_x, out_y)) return false;
  // The mask is aligned with the uncropped overlay: cut at the overlay's own origin.
  const VEK_Header& o = *engines.data()[1]->header();
  // For an overlay 50 wide at x = -10, overlay columns 10 to 49 remain and the mask is cut from
  // column 10 with width 40. The overlay's second crop starts at 0, so it does not shift this
  // origin.
  VEK_Engine* mask = VEK_Crop(m_manager).engine(engines.data()[2], magnitudeBelowZero(x),
                                                magnitudeBelowZero(y), o.width, o.height);
  if (mask == nullptr) return false;
  engines.data()[2] = mask;
  return true;
}

template <class OPBin, class DataType>
VEK_Engine* VEK_OpPixelsMasked<OPBin, DataType>::create_engine(VEK_Vector<VEK_Engine*>& engines,
                                                               int64_t x, int64_t y) {
  const char* kFile = "vek_oppixels_templ";
  VEK_Engine* mask = engines.data()[2];
  const VEK_Header& o = *engines.data()[1]->header();
  if (mask->header()->bits_per_sample != 1) {
    m_manager->report(kStatusUnsupported,
                      "VEK_OpPixelsMasked<OPBin, DataType>::create_engine() - mask must be 1-bit.",
                      kFile, 284);
    return nullptr;
  }
  // A 1-bit overlay already matches the mask's sample size, so no conversion is needed.
  if (o.bits_per_sample > 1) {
    // The factor is 2^n - 1 for n bits, so a mask sample ends up with all bits set or all clear,
    // 0xFF or 0x00 at 8 bits. A double holds even the 32-bit value exactly.
    double factor = 0;
    switch (o.bits_per_sample) {
      case 8: factor = 255.0; break;
      case 16: factor = 65535.0; break;
      case 32: factor = 4294967295.0; break;
      default:
        m_manager->report(kStatusUnsupported,
                          "VEK_OpPixelsMasked<OPBin, DataType>::create_engine()- masked "
                          "operator's does't support 64bits data.",
                          kFile, 301);
        return nullptr;
    }
    // A set bit becomes the largest sample of the overlay's size, a clear one 0.
    mask = VEK_ConvertDataType(m_manager).engine(mask, VEK_DataType_u_integer::instance(),
                                                 o.bits_per_sample, factor, 0.0);
    if (mask == nullptr) return nullptr;
  }
  if (o.channels > 1) {
    // One copy of the mask per channel is merged into an image laid out like the overlay, so each
    // colour sample meets its own mask sample.
    VEK_Vector<VEK_Engine*> copies = mask->branch(o.channels);
    // An incomplete set of branches cannot fill all channels and ends the call.
    if (copies.size() != o.channels) return nullptr;
    mask = VEK_MergeChannel(m_manager).engine(copies, o.color_type());
    if (mask == nullptr) return nullptr;
  }
  engines.data()[2] = mask;
  // The engine follows the base's sample size, while the mask was prepared to the overlay's.
  if (engines.data()[0]->header()->bits_per_sample == 1) {
    return VEK_OpPixels1Masked<OPBin>(m_manager).engine(engines, x, y);
  }
  return VEK_OpPixels8xNBitsMasked<OPBin, DataType>(m_manager).engine(engines, x, y);
}

// The instantiated types are integers of 8, 16 and 32 bits, the same sizes for which
// create_engine() has a factor.
template class VEK_OpPixelsMasked<VEK_PixelOperator::Overwrite, unsigned char>;
template class VEK_OpPixelsMasked<VEK_PixelOperator::Overwrite, unsigned short>;
template class VEK_OpPixelsMasked<VEK_PixelOperator::Overwrite, unsigned int>;
template class VEK_OpPixelsMasked<VEK_PixelOperator::Overwrite, char>;
template class VEK_OpPixelsMasked<VEK_PixelOperator::Overwrite, short>;
template class VEK_OpPixelsMasked<VEK_PixelOperator::Overwrite, int>;

}  // namespace vek
