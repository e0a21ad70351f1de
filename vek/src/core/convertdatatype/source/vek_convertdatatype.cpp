// vek/src/core/convertdatatype/source/vek_convertdatatype.cpp - VEK_ConvertDataType, the route
// choice of every data-type conversion
// The routes in order of cost: nothing, one table look-up per sample, the 1-bit engines,
// a bit shift, the general multiply-add. All give input x scale + offset, saturated.
#include <cmath>
#include <cstdint>

#include "core/convertdatatype/source/vek_sampletype.h"
#include "vek/vek_convert1bit.h"
#include "vek/vek_convertdatatype.h"
#include "vek/vek_lut.h"
#include "vek/vek_shiftdata.h"

namespace vek {
namespace convertdatatype_route {

// Chooses which operator carries out a conversion and passes the upstream engine on to it.
// engine() tries the routes in a fixed order and the first match wins, so a later test may rely on
// the earlier ones having failed. table_engine() precomputes the result for each possible input
// value, and from_1bit_engine() only needs the results for 0 and 1. The chosen shift, limit flag
// and 1-bit values are kept in members. kEpsilon, 2 to the power -52, is the tolerance of the
// scale and offset tests.
constexpr double kEpsilon = 2.220446049250313e-16;
constexpr double kInvLn2 = 1.4426950408889634;

// fmod keeps the sign of x, so a whole number leaves a remainder near 0, 1 or -1.
bool isWhole(double x) {
  // From 2 upwards neighbouring doubles lie at least 4.4e-16 apart, more than kEpsilon, so only
  // exact whole numbers pass there. Infinity and NaN give a NaN remainder and fail all three
  // tests.
  const double r = std::fmod(x, 1.0);
  return std::fabs(r) <= kEpsilon || std::fabs(r - 1.0) <= kEpsilon ||
         std::fabs(r + 1.0) <= kEpsilon;
}

// \p x truncated toward zero; false when it does not fit 64 bits.
bool truncated(double x, int64_t& out) {
  // Written as a negation so that NaN is refused too; casting a value outside the 64-bit range
  // would be undefined.
  if (!(x > -9223372036854775808.0 && x < 9223372036854775808.0)) return false;
  out = static_cast<int64_t>(x);
  return true;
}

// ln(scale) x 1/ln 2 in 64-bit floating point. The stores round away the wider x87
// intermediates of the 32-bit build, which would call 2.9999999999999996 a 3.
double log2OfScale(double scale) {
  volatile double ln = std::log(scale);
  volatile double g = ln * kInvLn2;
  return g;
}

bool isFloating(const VEK_DataType* t) { return t == VEK_DataType_floating::instance(); }
bool isSigned(const VEK_DataType* t) { return t == VEK_DataType_s_integer::instance(); }
bool isUnsigned(const VEK_DataType* t) { return t == VEK_DataType_u_integer::instance(); }

// A table of 2^in_bits entries pays off only when the image has more samples.
bool moreSamplesThan(const VEK_Header& h, uint64_t entries) {
  uint64_t pixels = 0, samples = 0;
  // A product beyond 64 bits certainly exceeds the entry count.
  if (__builtin_mul_overflow(h.width, h.height, &pixels) ||
      __builtin_mul_overflow(pixels, uint64_t{h.channels}, &samples))
    return true;
  return samples > entries;
}

// Each accepted width is a whole number of bytes, which table_engine() relies on when it sizes the
// table with bits / 8.
bool tableTarget(const VEK_DataType* t, uint16_t bits) {
  if (isUnsigned(t) || isSigned(t)) return bits == 8 || bits == 16 || bits == 32;
  return isFloating(t) && (bits == 32 || bits == 64);
}

}  // namespace convertdatatype_route

VEK_Engine* VEK_ConvertDataType::table_engine(VEK_Engine* upstream, const VEK_DataType* data_type,
                                              uint16_t bits, double scale, double offset) {
  const VEK_Header* h = upstream->header();
  const uint32_t entries = uint32_t{1} << h->bits_per_sample;
  VEK_LutData table(m_manager);
  table.bits = bits;
  table.channels = 1;
  table.entries = entries;
  table.data_type = data_type;
  const uint64_t bytes = uint64_t{entries} * (bits / 8);
  void* values = m_manager->allocate(bytes);
  if (values == nullptr) return nullptr;
  // Entry i holds the result for input first + i. For signed 8-bit input, entry 0 stands for -128
  // and entry 255 for 127.
  int64_t first = 0;
  if (!convertdatatype_route::isUnsigned(h->data_type()))
    first = h->bits_per_sample == 8 ? -128 : -32768;
  vek_with_sample_type(vek_sample_type(bits, data_type), [&]<class T>(std::type_identity<T>) {
    T* out = static_cast<T*>(values);
    for (uint32_t i = 0; i < entries; ++i)
      out[i] = vek_saturate<T>(static_cast<double>(int64_t{i} + first) * scale + offset);
  });
  const bool ok = table.value(values, bytes);
  // Freed before ok is tested, so the failure path does not leak the buffer.
  m_manager->free(values);
  if (!ok) return nullptr;
  return VEK_Lut(m_manager).engine(upstream, &table, nullptr);
}

VEK_Engine* VEK_ConvertDataType::from_1bit_engine(VEK_Engine* upstream,
                                                  const VEK_DataType* data_type, uint16_t bits,
                                                  double scale, double offset) {
  using namespace convertdatatype_route;
  if (bits == 1) return VEK_ConvertDataType1bit(m_manager).engine(upstream, scale, offset);
  const VEK_Header* h = upstream->header();
  // A 0 bit becomes offset and a 1 bit scale + offset. If both are whole, the integer widening
  // engine can take them as they are.
  if (!isFloating(h->data_type()) && !isFloating(data_type) && (bits == 8 || bits == 16) &&
      isWhole(scale) && isWhole(offset) && truncated(offset, m_zero_value) &&
      truncated(scale + offset, m_one_value)) {
    int64_t lo = 0, hi = (int64_t{1} << bits) - 1;
    if (!isUnsigned(data_type)) {
      lo = -(int64_t{1} << (bits - 1));
      hi = (int64_t{1} << (bits - 1)) - 1;
    }
    // The widening engine refuses values outside the target range instead of saturating them.
    // Scale 255 with offset 0 fits unsigned 8 bits, but for signed 8 bits 255 exceeds 127 and the
    // call below takes over.
    if (m_zero_value >= lo && m_zero_value <= hi && m_one_value >= lo && m_one_value <= hi) {
      return VEK_Convert1To8xNBits(m_manager).engine(upstream, data_type, bits,
                                                     static_cast<int32_t>(m_zero_value),
                                                     static_cast<int32_t>(m_one_value));
    }
  }
  return VEK_ConvertDataTypeFrom1bit(m_manager).engine(upstream, data_type, bits, scale, offset);
}

VEK_Engine* VEK_ConvertDataType::engine(VEK_Engine* upstream, const VEK_DataType* data_type,
                                        uint16_t bits, double scale, double offset) {
  using namespace convertdatatype_route;
  if (upstream == nullptr || upstream->header() == nullptr || data_type == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ConvertDataType::engine()", "vek_convertdatatype", 68);
    return nullptr;
  }
  const VEK_Header* h = upstream->header();
  const VEK_DataType* in_type = h->data_type();
  const uint16_t in_bits = h->bits_per_sample;
  if (data_type == in_type && bits == in_bits && std::fabs(scale - 1.0) <= kEpsilon &&
      std::fabs(offset) <= kEpsilon)
    return upstream;

  // An 8-bit source needs more than 256 samples: a 16 x 16 single-channel image does not qualify,
  // a 17 x 16 one does.
  if (tableTarget(data_type, bits) && (in_bits == 8 || in_bits == 16) &&
      moreSamplesThan(*h, uint64_t{1} << in_bits))
    return table_engine(upstream, data_type, bits, scale, offset);

  // Tested before the 1-bit target, so a conversion from 1 bit to 1 bit also goes this way.
  if (in_bits == 1) return from_1bit_engine(upstream, data_type, bits, scale, offset);
  if (bits == 1)
    return VEK_ConvertDataTypeTo1bit(m_manager).engine(upstream, data_type, scale, offset);

  // A shift can neither add an offset nor change the sign, so only a positive scale with no offset
  // qualifies.
  if (!isFloating(in_type) && !isFloating(data_type) && std::fabs(scale) > kEpsilon &&
      std::fabs(offset) <= kEpsilon && scale >= 0) {
    const double g = log2OfScale(scale);
    // The range test comes before the narrowing cast. Exponents of -32 and 32 pass here but fail
    // the next test and end in the general route.
    if (isWhole(g) && g >= -32.0 && g <= 32.0) {
      m_shift = static_cast<int16_t>(g);
      if (m_shift >= -31 && m_shift <= 31) {
        // Negative inputs have no unsigned counterpart whatever the shift, so the limit is always
        // on.
        if (isSigned(in_type) && isUnsigned(data_type)) {
          m_with_limit = true;
        } else {
          // The largest shift after which every input value still fits the target.
          int32_t headroom = int32_t{bits} - in_bits - (bits < in_bits ? 1 : 0) -
                             (isSigned(data_type) || bits == 32 ? 1 : 0) +
                             (isSigned(in_type) ? 1 : 0);
          if (isUnsigned(in_type) && isSigned(data_type) && bits == in_bits) --headroom;
          // Unsigned 8 to 16 bits has a headroom of 8: 255 shifted by 8 is 65280 and needs no
          // limit, while a shift of 9 does. Unsigned 16 to 8 bits gives 8 - 16 - 1 = -9, so a
          // shift of -8 keeps the limit on.
          m_with_limit = m_shift > headroom;
        }
        return VEK_ShiftData(m_manager).engine(upstream, data_type, bits, m_shift, m_with_limit);
      }
    }
  }
  return VEK_ConvertDataType8xNbits(m_manager).engine(upstream, data_type, bits, scale, offset);
}

}  // namespace vek
