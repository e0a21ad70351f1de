// pf/render/include/qvrender/item_override.h - one entry of the render context's item
// override list
#pragma once

#include "win/types.h"

#include <cstddef>

namespace Qvpf {

/// A captured item value; the list ends with an entry whose id is 0.
struct ItemOverride {
  DWORD valid;  ///< 1 when value holds a captured value
  WORD id;
  WORD type;      ///< the type code as last read
  BYTE value[4];  ///< zero-extended, little-endian
};

/// Twelve items and the closing entry.
inline constexpr size_t kItemOverrideCount = 13;

}  // namespace Qvpf
