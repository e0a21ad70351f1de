// vek/include/vek/vek_header.h - the image header and its palette
// A VEK_Header describes every image that travels between two engines: size, sample
// layout, the three descriptors and an optional palette.
#pragma once

#include <cstdint>

#include "vek/vek_descriptor.h"
#include "vek/vek_object.h"

namespace vek {

class VEK_Header : public VEK_Utility {
 public:
  /// Palette of an indexed image; empty (all zero, no table) for other images. The
  /// table is manager memory owned by the palette.
  class VEK_Palette : public VEK_Utility {
   public:
    explicit VEK_Palette(VEK_Manager* manager) : VEK_Utility(manager) {}
    ~VEK_Palette() override;

    /// Copies \p other: the three numbers first, then the table. A table whose byte
    /// count is 0, or a missing table for a non-zero count, is reported (0x80800000)
    /// and gives false with the numbers copied.
    bool value(const VEK_Palette& other);
    /// True when bits, channels and entries are 0 and there is no table.
    bool empty() const;
    bool operator!=(const VEK_Palette& other) const;
    /// bits x channels x entries / 8, in 64 bits (the product always fits).
    uint64_t table_bytes() const { return uint64_t{bits} * channels * entries / 8; }

    uint16_t bits = 0;
    uint16_t channels = 0;
    uint32_t entries = 0;
    uint8_t* table = nullptr;
  };

  explicit VEK_Header(VEK_Manager* manager);

  /// A default header in manager memory, or null (the manager has reported).
  static VEK_Header* create(VEK_Manager* manager);
  /// A copy of \p source in manager memory, or null.
  static VEK_Header* clone(VEK_Manager* manager, const VEK_Header& source);

  const VEK_DataType* data_type() const { return m_data_type; }
  const VEK_EncodeType* encode_type() const { return m_encode_type; }
  const VEK_ColorType* color_type() const { return m_color_type; }
  /// Setters: a null descriptor is reported (0x80800000) and leaves the header unchanged.
  bool data_type(const VEK_DataType* type);
  bool encode_type(const VEK_EncodeType* type);
  bool color_type(const VEK_ColorType* type);

  /// Copies \p other, palette first; false (other fields unchanged) when that fails.
  bool assign(const VEK_Header& other);
  bool operator==(const VEK_Header& other) const;
  bool operator!=(const VEK_Header& other) const { return !(*this == other); }
  bool is_valid() const;

  bool is_raw() const;
  /// (channels x bits_per_sample x width + 7) / 8; 0 when that does not fit in 64 bits.
  uint64_t line_bytes() const;
  /// height x line_bytes(); 0 when that does not fit in 64 bits.
  uint64_t plane_bytes() const;

  uint64_t width = 0;
  uint64_t height = 0;
  uint16_t bits_per_sample = 0;
  uint16_t channels = 0;

 private:
  const VEK_DataType* m_data_type;
  const VEK_EncodeType* m_encode_type;
  const VEK_ColorType* m_color_type;

 public:
  VEK_Palette palette;
};

}  // namespace vek
