// vek/include/vek/vek_lut.h - one-dimensional look-up tables on 8- and 16-bit samples
// Every sample of the image is replaced by the entry its value indexes in the table of
// its channel (one table for all channels, or one per channel). The entries decide the
// output's sample width and data type. VEK_Lut is the front: unsigned input goes to
// VEK_LutU8xNbits, any other to VEK_LutS8xNbits, whose tables run from -2^(bits-1).
#pragma once

#include <cstdint>

#include "vek/vek_engine.h"

namespace vek {

/// A table parameter: \p channels tables of \p entries entries of \p bits each, table
/// after table, each ordered from the smallest input value. The entries are a copy
/// owned by the object.
class VEK_LutData : public VEK_Utility {
 public:
  explicit VEK_LutData(VEK_Manager* manager) : VEK_Utility(manager) {}
  ~VEK_LutData() override;

  /// Replaces the entries by a copy of \p bytes bytes of \p data; null data with 0
  /// bytes empties the table. Bytes other than channels x bits x entries / 8, or data
  /// present exactly when bytes is 0, are reported (0x80800000) and leave the table.
  /// False without memory (the table is then empty).
  bool value(const void* data, uint64_t bytes);
  /// True for the empty table; otherwise bits 8, 16, 32 or 64 accepted by the data
  /// type, entries 1 .. 65536, channels not 0 and entries present.
  bool is_valid() const;
  const uint8_t* data() const { return m_data; }
  /// channels x bits x entries / 8.
  uint64_t bytes() const { return uint64_t{channels} * bits * entries / 8; }

  uint16_t bits = 0;
  uint16_t channels = 0;
  uint32_t entries = 0;
  const VEK_DataType* data_type = VEK_DataType_u_integer::instance();

 private:
  uint8_t* m_data = nullptr;
};

class VEK_Lut : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// The new pipe end looking \p upstream's samples up in \p table, with the output
  /// colour type \p color (null keeps the input's), or null after a report.
  virtual VEK_Engine* engine(VEK_Engine* upstream, const VEK_LutData* table,
                             const VEK_ColorType* color);
};

/// Tables on unsigned 8- or 16-bit samples: sample s reads entry s.
class VEK_LutU8xNbits : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(VEK_Engine* upstream, const VEK_LutData* table,
                             const VEK_ColorType* color);
};

/// Tables on signed 8- or 16-bit samples: sample s reads entry s + 2^(bits-1).
class VEK_LutS8xNbits : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(VEK_Engine* upstream, const VEK_LutData* table,
                             const VEK_ColorType* color);
};

}  // namespace vek
