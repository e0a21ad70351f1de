// tests/fuzz/qvrle_decode.cpp - the run-length line decoder
// The input's first two bytes are the row width (signed: widths of 0 or less are
// refused), the rest the coded stream of 32-bit values. Every decoded row must encode
// and decode back to itself; a failed decoder is reset and goes on with the stream.

#include "vek/qvrle.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class BytesIn : public QVRLEDecoder::DataInStream {
 public:
  BytesIn(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool read(uint32_t& value) override {
    if (m_at + 4 > m_size) return false;
    std::memcpy(&value, m_data + m_at, 4);
    m_at += 4;
    return true;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

class ValuesOut : public QVRLEEncoder::DataOutStream {
 public:
  bool write(uint32_t value) override {
    values.push_back(value);
    return true;
  }
  std::vector<uint32_t> values;
};

class ValuesIn : public QVRLEDecoder::DataInStream {
 public:
  explicit ValuesIn(const std::vector<uint32_t>& values) : m_values(values) {}
  bool read(uint32_t& value) override {
    if (m_at >= m_values.size()) return false;
    value = m_values[m_at++];
    return true;
  }

 private:
  const std::vector<uint32_t>& m_values;
  size_t m_at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int16_t width = 0;
  std::memcpy(&width, data, 2);
  BytesIn in(data + 2, size - 2);
  QVRLEDecoder decoder(&in, width);
  const size_t rowBytes = width > 0 ? (size_t(width) + 7) / 8 : 0;
  // Exactly the row's bytes, so that a write past the row is seen.
  std::vector<uint8_t> row(rowBytes);
  for (size_t lines = 0; lines <= size / 8 + 1; ++lines) {
    if (!decoder.decode(row.data())) {
      if (decoder.state() == QVRLE::kStreamFailed) break;
      decoder.reset();
      continue;
    }
    ValuesOut coded;
    QVRLEEncoder encoder(&coded, width);
    if (!encoder.encode(row.data())) std::abort();
    ValuesIn again(coded.values);
    QVRLEDecoder check(&again, width);
    std::vector<uint8_t> back(rowBytes);
    if (!check.decode(back.data()) || back != row) std::abort();
  }
  return 0;
}
