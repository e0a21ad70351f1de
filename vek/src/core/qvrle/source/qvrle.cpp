// vek/src/core/qvrle/source/qvrle.cpp - run-length line codec
// Encoding absorbs all-clear and all-set 32-bit words whole, then bytes, and walks only
// mixed bytes bit by bit. Decoding fills whole bytes between a run's first and last byte.
#include "vek/qvrle.h"

#include <cstring>

namespace {

constexpr uint32_t kTerminator = 0xFFFFFFFF;

uint32_t load_word(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

/// The run being built while a row is walked left to right.
class OpenRun {
 public:
  explicit OpenRun(QVRLEEncoder& encoder) : m_encoder(encoder) {}

  /// \p count set pixels from \p pos.
  void extend(uint32_t pos, uint32_t count) {
    if (!m_open) {
      m_open = true;
      m_start = pos;
      m_end = pos + count - 1;
    } else {
      m_end += count;
    }
  }

  /// A clear pixel: writes the open run, if any.
  bool close() {
    if (!m_open) return true;
    m_open = false;
    return m_encoder.put_run(m_start, m_end);
  }

  bool byte(uint8_t v, uint32_t pos) {
    if (v == 0) return close();
    if (v == 0xFF) {
      extend(pos, 8);
      return true;
    }
    for (int bit = 7; bit >= 0; --bit, ++pos) {
      if ((v >> bit) & 1) {
        extend(pos, 1);
      } else if (!close()) {
        return false;
      }
    }
    return true;
  }

  /// Four bytes in memory order starting at pixel \p pos.
  bool word(const uint8_t* p, uint32_t pos) {
    const uint32_t w = load_word(p);
    if (w == 0) return close();
    if (w == 0xFFFFFFFF) {
      extend(pos, 32);
      return true;
    }
    for (int i = 0; i < 4; ++i)
      if (!byte(p[i], pos + 8 * i)) return false;
    return true;
  }

 private:
  QVRLEEncoder& m_encoder;
  bool m_open = false;
  uint32_t m_start = 0;
  uint32_t m_end = 0;
};

}  // namespace

QVRLEEncoder::QVRLEEncoder(DataOutStream* stream, int32_t width)
    : m_stream(stream),
      m_width(width),
      m_line_bytes(width > 0 ? (static_cast<uint32_t>(width) + 7) / 8 : 0),
      m_end_mask(0) {
  if (stream == nullptr || width <= 0) {
    refuse();
    return;
  }
  // All ones shifted left by (-width) mod 32, laid out most significant byte first.
  const uint32_t mask = 0xFFFFFFFFu << ((32u - static_cast<uint32_t>(width) % 32u) % 32u);
  const uint8_t bytes[4] = {static_cast<uint8_t>(mask >> 24), static_cast<uint8_t>(mask >> 16),
                            static_cast<uint8_t>(mask >> 8), static_cast<uint8_t>(mask)};
  m_end_mask = load_word(bytes);
}

bool QVRLEEncoder::put_run(uint32_t start, uint32_t end) {
  if (m_stream->write(start) && m_stream->write(end)) return true;
  m_state = kStreamFailed;
  return false;
}

bool QVRLEEncoder::encode(const uint8_t* row) {
  if (!begin_line(row)) return false;
  OpenRun run(*this);
  const uint32_t words = (m_line_bytes + 3) / 4;
  uint32_t pos = 0;
  for (uint32_t i = 0; i + 1 < words; ++i, pos += 32)
    if (!run.word(row + 4 * i, pos)) return false;

  // The last word: only the bytes of the row, zero after them, masked to the width.
  uint8_t last[4] = {0, 0, 0, 0};
  const uint32_t offset = 4 * (words - 1);
  std::memcpy(last, row + offset, m_line_bytes - offset);
  const uint32_t masked = load_word(last) & m_end_mask;
  std::memcpy(last, &masked, sizeof masked);
  if (!run.word(last, pos) || !run.close()) return false;
  return put_run(kTerminator, kTerminator);
}

QVRLEDecoder::QVRLEDecoder(DataInStream* stream, int32_t width)
    : m_stream(stream),
      m_width(width),
      m_line_bytes(width > 0 ? (static_cast<uint32_t>(width) + 7) / 8 : 0) {
  if (stream == nullptr || width <= 0) refuse();
}

bool QVRLEDecoder::decode(uint8_t* row) {
  if (!begin_line(row)) return false;
  std::memset(row, 0, m_line_bytes);
  const uint32_t width = static_cast<uint32_t>(m_width);
  for (;;) {
    uint32_t start = 0, end = 0;
    if (!m_stream->read(start) || !m_stream->read(end)) {
      m_state = kStreamFailed;
      return false;
    }
    if (start == kTerminator) return true;
    if (start > end || end >= width) {
      m_state = kRunOutside;
      return false;
    }
    const uint32_t first = start / 8, last = end / 8;
    const uint8_t head = static_cast<uint8_t>(0xFF >> (start % 8));
    const uint8_t tail = static_cast<uint8_t>(0xFF << (7 - end % 8));
    if (first == last) {
      row[first] |= head & tail;
      continue;
    }
    row[first] |= head;
    std::memset(row + first + 1, 0xFF, last - first - 1);
    row[last] = tail;
  }
}
