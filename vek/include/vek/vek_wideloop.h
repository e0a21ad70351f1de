// vek/include/vek/vek_wideloop.h - sample loops written over vectors of samples
// The optimised build does not vectorise loops by itself, so the hot per-sample loops that
// change the sample width are written here over the compiler's vector types, sixteen samples
// a step; a target without vector registers gets the same arithmetic one sample at a time.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace vek {

/// out[s] = first + in[s] x step for \p samples samples, computed modulo 2^16 for outputs of
/// up to 16 bits, else 2^32, and cut to Out: exact whenever every result fits Out. \p in
/// and \p out must not overlap.
template <class In, class Out>
void vek_widen_linear(const In* in, Out* out, uint64_t samples, uint32_t first, uint32_t step) {
  static_assert(sizeof(In) <= 4 && sizeof(Out) <= 4, "samples of at most 32 bits");
  // The narrowest lanes that still hold every bit of a result.
  using Work = std::conditional_t<(sizeof(Out) <= 2), uint16_t, uint32_t>;
  constexpr uint64_t kLanes = 16;
  typedef In InVector __attribute__((vector_size(kLanes * sizeof(In))));
  typedef Out OutVector __attribute__((vector_size(kLanes * sizeof(Out))));
  typedef Work WorkVector __attribute__((vector_size(kLanes * sizeof(Work))));
  const auto f = static_cast<Work>(first), g = static_cast<Work>(step);
  uint64_t s = 0;
  for (; s + kLanes <= samples; s += kLanes) {
    InVector a;
    std::memcpy(&a, in + s, sizeof a);
    const WorkVector w = __builtin_convertvector(a, WorkVector) * g + f;
    const OutVector b = __builtin_convertvector(w, OutVector);
    std::memcpy(out + s, &b, sizeof b);
  }
  for (; s < samples; ++s) out[s] = static_cast<Out>(first + static_cast<uint32_t>(in[s]) * step);
}

}  // namespace vek
