// vek/include/vek/vek_descriptor.h - colour, encode and data type descriptors
// One shared, never-destroyed instance per kind; code compares descriptors by address,
// never by name or id.
#pragma once

#include <cstdint>

namespace vek {

/// Colour space of an image (or of its palette's entries).
class VEK_ColorType {
 public:
  virtual ~VEK_ColorType() = default;
  // A result of 0 means the kind fixes no number, as with none and unknown, so it must not be used
  // as a divisor or a buffer size without a check; accepts() is the test for an actual channel
  // count.
  virtual uint16_t channel_count() const = 0;
  virtual bool accepts(uint16_t channels) const = 0;
  virtual const char* name() const = 0;
  // Unique only within one descriptor family: 0 is the none colour, the raw coding and u_integer
  // alike, and -1 is unknown in all three.
  virtual int32_t id() const = 0;
};

/// Coding of an image's bytes.
class VEK_EncodeType {
 public:
  virtual ~VEK_EncodeType() = default;
  virtual const char* name() const = 0;
  virtual int32_t id() const = 0;
};

/// Meaning of the samples' numbers.
class VEK_DataType {
 public:
  virtual ~VEK_DataType() = default;
  // Tests the width alone, in bits of one sample and not of a whole pixel. Several types can
  // accept the same width, so a sample format is settled only by type and width together.
  virtual bool accepts(uint16_t bits_per_sample) const = 0;
  virtual const char* name() const = 0;
  virtual int32_t id() const = 0;
};

// The kind is pasted into the class name and also stringised for name(), so renaming a kind
// changes the text callers see. A count of 0 switches accepts() from an exact match to any nonzero
// number: cmyk with count 4 takes 4 and refuses 3, while none with count 0 takes 3 and refuses
// only 0. instance() is merely declared here, so a kind added to the list needs its definition
// too.
#define VEK_COLOR_TYPE(kind, count, ident)                                                   \
  class VEK_ColorType_##kind final : public VEK_ColorType {                                  \
   public:                                                                                   \
    static const VEK_ColorType_##kind* instance();                                           \
    uint16_t channel_count() const override { return count; }                                \
    bool accepts(uint16_t n) const override { return (count) == 0 ? n != 0 : n == (count); } \
    const char* name() const override { return #kind; }                                      \
    int32_t id() const override { return ident; }                                            \
  };
VEK_COLOR_TYPE(none, 0, 0)
VEK_COLOR_TYPE(gray, 1, 100)
VEK_COLOR_TYPE(gray_reverse, 1, 102)
VEK_COLOR_TYPE(lstar, 1, 110)
VEK_COLOR_TYPE(s_rgb, 3, 220)
VEK_COLOR_TYPE(adobe_rgb, 3, 240)
VEK_COLOR_TYPE(ycbcr, 3, 300)
VEK_COLOR_TYPE(hsl, 3, 400)
VEK_COLOR_TYPE(icc_lab, 3, 520)
VEK_COLOR_TYPE(itu_lab, 3, 540)
VEK_COLOR_TYPE(cmy, 3, 600)
VEK_COLOR_TYPE(xyz, 3, 1000)
VEK_COLOR_TYPE(cmyk, 4, 2000)
VEK_COLOR_TYPE(unknown, 0, -1)
#undef VEK_COLOR_TYPE

#define VEK_ENCODE_TYPE(kind, ident)                          \
  class VEK_EncodeType_##kind final : public VEK_EncodeType { \
   public:                                                    \
    static const VEK_EncodeType_##kind* instance();           \
    const char* name() const override { return #kind; }       \
    int32_t id() const override { return ident; }             \
  };
VEK_ENCODE_TYPE(raw, 0)
VEK_ENCODE_TYPE(mh, 100)
VEK_ENCODE_TYPE(mr, 120)
VEK_ENCODE_TYPE(mmr, 140)
VEK_ENCODE_TYPE(pack_bits, 200)
VEK_ENCODE_TYPE(byte_encode, 220)
VEK_ENCODE_TYPE(win_rle8, 300)
VEK_ENCODE_TYPE(win_rle4, 310)
VEK_ENCODE_TYPE(qv_rle, 320)
VEK_ENCODE_TYPE(qv_rle_be, 322)
VEK_ENCODE_TYPE(qv_rlc, 330)
VEK_ENCODE_TYPE(qv_rlc_be, 332)
VEK_ENCODE_TYPE(qv_rlen, 340)
VEK_ENCODE_TYPE(qv_rlen_be, 342)
VEK_ENCODE_TYPE(lzw, 400)
VEK_ENCODE_TYPE(flate, 420)
VEK_ENCODE_TYPE(jbig, 1000)
VEK_ENCODE_TYPE(jbig2, 1020)
VEK_ENCODE_TYPE(jbigcolor, 1040)
VEK_ENCODE_TYPE(jpeg, 2000)
VEK_ENCODE_TYPE(jpeg2000, 2020)
VEK_ENCODE_TYPE(qv_mrcs, 8000)
VEK_ENCODE_TYPE(qv_mrct, 8020)
VEK_ENCODE_TYPE(ascii85, 10000)
VEK_ENCODE_TYPE(asciihex, 10020)
VEK_ENCODE_TYPE(base64, 10040)
VEK_ENCODE_TYPE(unknown, -1)
#undef VEK_ENCODE_TYPE

class VEK_DataType_u_integer final : public VEK_DataType {
 public:
  static const VEK_DataType_u_integer* instance();
  bool accepts(uint16_t b) const override {
    // The only numeric type with widths below a byte. 24 and 64 are refused although both are
    // whole bytes.
    return b == 1 || b == 2 || b == 4 || b == 8 || b == 16 || b == 32;
  }
  const char* name() const override { return "u_integer"; }
  int32_t id() const override { return 0; }
};

class VEK_DataType_s_integer final : public VEK_DataType {
 public:
  static const VEK_DataType_s_integer* instance();
  // Signed samples start at a whole byte, so changing a 1-bit image's type to this one requires
  // widening it as well.
  bool accepts(uint16_t b) const override { return b == 8 || b == 16 || b == 32; }
  const char* name() const override { return "s_integer"; }
  int32_t id() const override { return 1; }
};

class VEK_DataType_floating final : public VEK_DataType {
 public:
  static const VEK_DataType_floating* instance();
  // 32 bits is also a valid integer width, so a 32-bit sample must not be read as float before the
  // type is compared; 16-bit floats are refused.
  bool accepts(uint16_t b) const override { return b == 32 || b == 64; }
  const char* name() const override { return "floating"; }
  int32_t id() const override { return 2; }
};

class VEK_DataType_unknown final : public VEK_DataType {
 public:
  static const VEK_DataType_unknown* instance();
  // Only zero fails, so even 24 passes; acceptance here does not show that the samples can be
  // computed with.
  bool accepts(uint16_t b) const override { return b != 0; }
  const char* name() const override { return "unknown"; }
  int32_t id() const override { return -1; }
};

}  // namespace vek
