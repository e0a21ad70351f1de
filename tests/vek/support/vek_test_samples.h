// tests/vek/support/vek_test_samples.h - typed samples to line bytes and back, in host byte order
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace vek::test {

template <class T>
std::vector<uint8_t> sampleBytes(const std::vector<T>& samples) {
  std::vector<uint8_t> out(samples.size() * sizeof(T));
  if (!out.empty()) std::memcpy(out.data(), samples.data(), out.size());
  return out;
}

template <class T>
std::vector<T> samplesOf(const std::vector<uint8_t>& bytes) {
  std::vector<T> out(bytes.size() / sizeof(T));
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
  return out;
}

}  // namespace vek::test
