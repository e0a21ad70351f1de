// tests/vek/support/vek_test_bits.h - packed 1-bit lines written as text in the tests
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vek::test {

/// Packs "101 110 ..." (spaces ignored) most significant bit first; the rest of the last
/// byte is 0.
inline std::vector<uint8_t> bits(std::string_view text) {
  std::vector<uint8_t> out;
  uint64_t k = 0;
  for (char c : text) {
    if (c != '0' && c != '1') continue;
    if (k % 8 == 0) out.push_back(0);
    if (c == '1') out.back() = static_cast<uint8_t>(out.back() | (0x80u >> (k % 8)));
    ++k;
  }
  return out;
}

}  // namespace vek::test
