// pf/ui/src/layout/mixsizetables.h - the mixed-size previews' tables
// Picture ids of the layout libraries with their places; picture id 0 stands for none.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qvpf::mixsize {

struct Entry {
  uint32_t id;
  int32_t x;
  int32_t y;
};

struct KeyEntry {
  const char* key;
  Entry entry;
};

/// {feature, value, weight, shift} of the first form's code.
struct WeightRow {
  const char* feature;
  const char* value;
  uint32_t weight;
  uint32_t shift;
};

/// {pattern code, picture id} of the second form.
struct PatternRow {
  uint32_t code;
  uint32_t id;
};

extern const WeightRow kWeights[30];
extern const PatternRow kPatterns[96];
extern const KeyEntry kKeys[105];
extern const Entry kSheet1[8];
extern const Entry kSheet2[8];
extern const Entry kZFoldOverlay[1];
extern const Entry kStaple[12];
extern const Entry kPunch[16];
/// Indexed r + 4g + 8m + 16b + 32f + 128z.
extern const Entry kSmallSheet[256];
extern const Entry kBigSheet[256];
extern const Entry kPage[256];

}  // namespace Qvpf::mixsize
