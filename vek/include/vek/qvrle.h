// vek/include/vek/qvrle.h - run-length line codec
// Turns one raw 1-bit row (most significant bit first) into a `qv_rle` line and back,
// through abstract streams of 32-bit values. A `qv_rle` line is the (start, end) pairs of
// its runs of set pixels, both inclusive, left to right, followed by the terminator
// 0xFFFFFFFF, 0xFFFFFFFF. The codec reports through its state, never through exceptions.
#pragma once

#include <cstdint>

/// Base of the codec objects: holds the state.
class QVRLE {
 public:
  static constexpr int32_t kGood = 1;
  static constexpr int32_t kBadArgument = -1;        ///< null stream or row, width not positive
  static constexpr int32_t kStreamFailed = -2;       ///< the stream refused a value or ran dry
  static constexpr int32_t kRunOutside = -3;         ///< a decoded run lies outside the line
  static constexpr int32_t kUsedAfterFailure = -10;  ///< used while the state was not good

  /// Makes a failed object usable again (state 1); one refused at construction stays
  /// refused.
  virtual void reset() {
    if (!m_refused) m_state = kGood;
  }
  virtual ~QVRLE() = default;

  int32_t state() const { return m_state; }
  bool good() const { return m_state == kGood; }

 protected:
  /// Start of a line operation: state -10 when not good, -1 for a null \p row.
  bool begin_line(const void* row) {
    if (m_state != kGood) {
      m_state = kUsedAfterFailure;
      return false;
    }
    if (row == nullptr) {
      m_state = kBadArgument;
      return false;
    }
    return true;
  }

  /// State -1 that reset keeps: the construction arguments were wrong.
  void refuse() {
    m_state = kBadArgument;
    m_refused = true;
  }

  int32_t m_state = kGood;
  bool m_refused = false;
};

/// Encodes raw 1-bit rows of one width into `qv_rle` lines.
class QVRLEEncoder : public QVRLE {
 public:
  /// Where the encoder writes its 32-bit values.
  class DataOutStream {
   public:
    /// Stores \p value; false when it could not be stored.
    virtual bool write(uint32_t value) = 0;
    virtual ~DataOutStream() = default;
  };

  /// A null \p stream or a \p width of 0 or less sets the state to -1. The stream is not
  /// owned.
  QVRLEEncoder(DataOutStream* stream, int32_t width);

  /// Reads the row's (width + 7) / 8 bytes, never more, and writes its runs and the
  /// terminator. Bits after the width are ignored. \returns false with state -10 when the
  /// state was not good, -1 for a null \p row, -2 when the stream refused a value (what was
  /// written before stays in the stream).
  bool encode(const uint8_t* row);

  /// Writes one pair: \p start, then \p end. \returns false with state -2 when refused.
  bool put_run(uint32_t start, uint32_t end);

  int32_t width() const { return m_width; }
  uint32_t line_bytes() const { return m_line_bytes; }

 private:
  DataOutStream* m_stream;
  int32_t m_width;
  uint32_t m_line_bytes;
  /// Keeps the bits of the last 32-bit word that lie inside the width; held in memory
  /// order (most significant byte first) so that it ANDs with the row's bytes as loaded.
  uint32_t m_end_mask;
};

/// Decodes `qv_rle` lines into raw 1-bit rows of one width.
class QVRLEDecoder : public QVRLE {
 public:
  /// Where the decoder reads its 32-bit values from.
  class DataInStream {
   public:
    /// Reads the next value into \p value; false at the end of the data or on failure.
    virtual bool read(uint32_t& value) = 0;
    virtual ~DataInStream() = default;
  };

  /// A null \p stream or a \p width of 0 or less sets the state to -1. The stream is not
  /// owned.
  QVRLEDecoder(DataInStream* stream, int32_t width);

  /// Clears the row's (width + 7) / 8 bytes and sets the pixels of the next line's runs.
  /// \returns false with state -10 when the state was not good, -1 for a null \p row, -2
  /// when the stream ends inside the line, -3 for a run with start > end or end >= width
  /// (the row keeps the runs decoded before it).
  bool decode(uint8_t* row);

  int32_t width() const { return m_width; }
  uint32_t line_bytes() const { return m_line_bytes; }

 private:
  DataInStream* m_stream;
  int32_t m_width;
  uint32_t m_line_bytes;
};

/// A coded line held by the codec: 32-bit values with a count and a capacity. Scratch
/// object of the run-length engines; it does not own its values.
class QVRLELine : public QVRLE {
 public:
  /// State 1, both counts 0.
  void reset() override {
    QVRLE::reset();
    m_count = 0;
    m_capacity = 0;
  }

  const uint32_t* values() const { return m_values; }
  uint32_t count() const { return m_count; }
  uint32_t capacity() const { return m_capacity; }

 private:
  uint32_t* m_values = nullptr;
  uint32_t m_count = 0;
  uint32_t m_capacity = 0;
};
