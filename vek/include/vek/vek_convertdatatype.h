// vek/include/vek/vek_convertdatatype.h - linear conversions between sample types
// Every operator here computes input x scale + offset and saturates it to the target
// sample type. VEK_ConvertDataType is the entry that picks the cheapest route; the others
// are its routes: VEK_ConvertDataType8xNbits between whole-byte samples, the rest where
// one side has one bit per sample.
#pragma once

#include <cstdint>

#include "vek/vek_engine.h"

namespace vek {

/// Changes data type and width of samples by output = input x scale + offset, saturated.
class VEK_ConvertDataType : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// The first route that applies: the upstream itself when type, width, scale 1 and
  /// offset 0 change nothing; a look-up table for 8- or 16-bit input with more samples
  /// than table entries; the 1-bit operators for 1-bit input or output; a bit shift for
  /// an integer power-of-two scale without offset; else VEK_ConvertDataType8xNbits.
  /// A null upstream, header or \p data_type is reported (0x80800000); every other
  /// failure is reported by the route, and null returned.
  virtual VEK_Engine* engine(VEK_Engine* upstream, const VEK_DataType* data_type, uint16_t bits,
                             double scale, double offset);

 private:
  VEK_Engine* table_engine(VEK_Engine* upstream, const VEK_DataType* data_type, uint16_t bits,
                           double scale, double offset);
  VEK_Engine* from_1bit_engine(VEK_Engine* upstream, const VEK_DataType* data_type, uint16_t bits,
                               double scale, double offset);

  // Scratch values of one engine() call.
  int16_t m_shift = 0;
  int64_t m_zero_value = 0;
  int64_t m_one_value = 0;
  bool m_with_limit = false;
};

/// The general linear conversion between whole-byte samples (8, 16, 32 or 64 bits).
class VEK_ConvertDataType8xNbits : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// Samples become the saturated and rounded input x \p scale + \p offset as samples of
  /// (\p data_type, \p bits). Always adds an engine, also when nothing would change.
  /// \returns the new pipe end, or null after a report (0x80800000 for a missing
  /// upstream or header, 0x81000000 from the engine for a width it has not).
  VEK_Engine* engine(VEK_Engine* upstream, const VEK_DataType* data_type, uint16_t bits,
                     double scale, double offset);

 private:
  /// The engine for source sample type S and the target chosen from (data_type, bits).
  template <class S>
  VEK_Engine* make_engine(VEK_Engine* upstream, const VEK_DataType* data_type, uint16_t bits,
                          double scale, double offset);
};

/// 1-bit to 1-bit: the input, its complement or a constant image.
class VEK_ConvertDataType1bit : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// A 1 bit stands for scale + offset, a 0 bit for offset; a value of 0.5 or more counts
  /// as 1. Gives the upstream itself, VEK_Not of it, or a constant image of its size and
  /// format (the upstream then stays unread). Null after a report.
  VEK_Engine* engine(VEK_Engine* upstream, double scale, double offset);
};

/// 1-bit samples to any sample type: 0 gives offset, 1 gives scale + offset, saturated.
class VEK_ConvertDataTypeFrom1bit : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// \p bits must be the width of the sample type that (\p data_type, \p bits) names;
  /// 1, 2, 4 or 24 bits are refused by the engine (0x81000000). Null after a report.
  VEK_Engine* engine(VEK_Engine* upstream, const VEK_DataType* data_type, uint16_t bits,
                     double scale, double offset);
};

/// Whole-byte samples to 1 bit: a sample gives 1 when sample x scale + offset >= 0.5.
class VEK_ConvertDataTypeTo1bit : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// The output header names \p data_type with 1 bit per sample. Null after a report.
  VEK_Engine* engine(VEK_Engine* upstream, const VEK_DataType* data_type, double scale,
                     double offset);
};

}  // namespace vek
