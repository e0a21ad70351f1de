// tests/fuzz/fuzz_reader.h - takes values off the front of a fuzz input
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qvfuzz {

/// Reads little-endian values off the front of an input.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  template <typename T>
  T Take() {
    T v{};
    const size_t n = m_size < sizeof v ? m_size : sizeof v;
    std::memcpy(&v, m_data, n);
    m_data += n;
    m_size -= n;
    return v;
  }
  const uint8_t* data() const { return m_data; }
  size_t size() const { return m_size; }

 private:
  const uint8_t* m_data;
  size_t m_size;
};

}  // namespace qvfuzz
