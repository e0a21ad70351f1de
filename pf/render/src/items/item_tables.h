// pf/render/src/items/item_tables.h - the built-in schema and default blocks of the items
// The data itself is item_tables.cpp, written by gen_item_tables.py.
#pragma once

#include "win/types.h"

#include <cstddef>

namespace Qvpf {

/// One item of the schema; an array ends with an entry whose id is 0.
struct ItemDescriptor {
  WORD id;
  WORD storedType;
  WORD reportedType;  ///< 0, or the type callers are given instead
  size_t offset;      ///< of the default inside the kind's block
  WORD maxLength;     ///< bytes, text and binary items
};

/// One row of the range table; the table ends with a row without descriptors.
struct ItemRange {
  WORD kind;
  WORD first;
  WORD last;
  const ItemDescriptor* descriptors;
};

inline constexpr size_t kItemRangeRows = 13;
extern const ItemRange kItemRanges[kItemRangeRows + 1];

/// Kind 0: a DEVMODE of the model and spare bytes; kind 1 shared; kind 2 per model.
inline constexpr size_t kItemBlockASize = 1616, kItemBlockBSize = 1640;
inline constexpr size_t kItemBlockCSize = 4280, kItemBlockDSize = 6160, kItemBlockESize = 6160;
extern const BYTE kItemBlockA[kItemBlockASize];  ///< colour model, kind 0
extern const BYTE kItemBlockB[kItemBlockBSize];  ///< black-and-white model, kind 0
extern const BYTE kItemBlockC[kItemBlockCSize];  ///< both models, kind 1
extern const BYTE kItemBlockD[kItemBlockDSize];  ///< colour model, kind 2
extern const BYTE kItemBlockE[kItemBlockESize];  ///< black-and-white model, kind 2

}  // namespace Qvpf
