// pf/framework/src/scrambler/scrambler.cpp - XOR scrambling with the configured key

#include "qvpf/scrambler.h"

#ifndef QV_SCRAMBLE_KEY
#error "QV_SCRAMBLE_KEY (the scramble key setting) must be defined by the build"
#endif

namespace Qvpf {
namespace {

// The setting holds k0 k1 k2 k3 as one 32-bit word, k0 in the high byte.
constexpr uint32_t kKeyWord = QV_SCRAMBLE_KEY;
constexpr BYTE kKey[4] = {static_cast<BYTE>(kKeyWord >> 24), static_cast<BYTE>(kKeyWord >> 16),
                          static_cast<BYTE>(kKeyWord >> 8), static_cast<BYTE>(kKeyWord)};

}  // namespace

int XorScramble(const BYTE* in, int32_t len, BYTE* out, int32_t* outLen, int32_t capacity) {
  if (in == nullptr || out == nullptr || outLen == nullptr) return -1;
  if (len < 1 || capacity < 1) return -2;
  *outLen = 0;
  int32_t i = 0;
  for (; len - i >= 4; i += 4) {
    if (*outLen + 4 > capacity) return -3;
    *outLen += 4;
    for (int k = 0; k < 4; ++k) out[i + k] = in[i + k] ^ kKey[k];
  }
  const int32_t rest = len - i;
  if (rest > 0) {
    if (*outLen + rest > capacity) return -3;
    *outLen += rest;
    for (int k = 0; k < rest; ++k) out[i + k] = in[i + k] ^ kKey[k];
  }
  return 0;
}

}  // namespace Qvpf
