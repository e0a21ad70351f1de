// pf/ui/src/layout/finishinglayers.h - the finishing preview's layer tables
// Each entry names a bitmap of the layout libraries and its top-left corner in the picture;
// picture id 0 stands for no picture.
#pragma once

#include <cstdint>
#include <vector>

namespace Qvpf::finishing {

struct LayerEntry {
  uint32_t id = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t kind = 1;
};

using LayerTable = std::vector<LayerEntry>;

struct LayerTables {
  LayerTable sheet, pages1, pages2, pagesN, pages9, pages32, order32;
  LayerTable duplex1, duplexN, duplex9, poster, stripPoster, cropMarks;
  LayerTable rotation, collate, covers, watermark, mixedSize, fold, perfectBinding;
  LayerTable colourPages1, colourPagesN, colourDuplex1, colourDuplexN, colourDuplex9;
  LayerTable duplexEdge, staple, punch, subsets, subsetStaple;
  LayerTable bookletSheet, bookletPages, bookletColourPages;
  LayerTable bookletOrder2, bookletOrder4, bookletOrder8, bookletStaple;
  int32_t subsetDx[4];
  int32_t subsetDy[4];
};

/// The tables, made once.
const LayerTables& Tables();

}  // namespace Qvpf::finishing
