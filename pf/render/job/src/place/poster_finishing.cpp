// pf/render/job/src/place/poster_finishing.cpp - the poster's placement and tile walk,
// and the turn that brings the finishing edge of the paper to the finisher

#include "qvrender/pg_place.h"

#include "qvrender/devdata.h"
#include "qvrender/xl_matrix.h"

namespace Qvpf {

namespace poster_place {

// Lays a poster out over several sheets and finds the turn a sheet needs for finishing.
// PosterComputeLayout builds one matrix for the whole enlarged page and lets PosterInitWalk choose
// the tile order from the signs of that matrix; PosterTileMatrix then shifts it for each tile.
// Separately, FinishingGetTurnAngle compares the side required by position codes or device data
// with the current one.
int Sign(FLOAT v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

/// The side a finishing position code requires: 0 unknown.
LONG RequiredSide(WORD position, WORD paper) {
  switch (position) {
    case 257:
    case 514: return 1;
    case 771:
    case 1028: return 2;
    // This code does not fix the side by itself; the paper code decides, and an unlisted paper
    // gives 0, unknown.
    case 1542:
      switch (paper) {
        case 1:
        case 9:
        case 13:
        case 258:
        case 283: return 2;
        case 3:
        case 8:
        case 12:
        case 257:
        case 282: return 1;
        default: return 0;
      }
    default: return 0;
  }
}

}  // namespace poster_place

using namespace poster_place;

int PosterInitWalk(PosterLayout* out) {
  const XlMatrix& m = out->matrix;
  const int a = Sign(m.m11), b = Sign(m.m12), c = Sign(m.m21), d = Sign(m.m22);
  // Each matrix row must have exactly one nonzero term, so only turns by multiples of 90 degrees,
  // mirrored or not, are accepted.
  if ((a != 0) == (b != 0) || (c != 0) == (d != 0)) return -1;
  // Same sign means both nonzero: a quarter turn has m11 = m22 = 0 and walks by m12, m21.
  if (a != 0 && a == d) {
    out->rowMajor = 1;
    out->rowStep = 1;
  } else if (b != c) {
    out->rowMajor = 0;
    out->rowStep = -1;
  } else {
    out->rowMajor = 1;
    out->rowStep = 1;
  }
  out->columnStep = 1;
  out->firstColumn = 0;
  out->lastColumn = static_cast<WORD>(out->columns - 1);
  // A step of -1 starts at the bottom: three rows run from 2 down to 0.
  out->firstRow = out->rowStep == 1 ? 0 : static_cast<WORD>(out->rows - 1);
  out->lastRow = out->rowStep == 1 ? static_cast<WORD>(out->rows - 1) : 0;
  return 0;
}

int PosterComputeLayout(const RenderPDev* pdev, DWORD flags, const PageLayout* layout,
                        PosterLayout* out) {
  if (out == nullptr || layout == nullptr) return -1;
  *out = PosterLayout{};
  out->columns = static_cast<WORD>(layout->posterColumns);
  out->rows = static_cast<WORD>(layout->posterRows);
  // The enlargement is made on a copy, since the tile size below still needs the single sheet's
  // own printable area.
  PageLayout c = *layout;
  PaperGeometry& s = c.physical;
  LONG w, h;
  // Two by one sets the sheets sideways: a printable area of 2000 by 2900 becomes 2900 by 4000,
  // with a quarter turn that depends on whether the page is already turned.
  if (out->columns == 2 && out->rows == 1) {
    c.quarterTurn = layout->logical.turned != 0 ? 2 : 1;
    w = s.printableLength;
    h = 2 * s.printableWidth;
  } else {
    c.quarterTurn = 0;
    w = out->columns * s.printableWidth;
    h = out->rows * s.printableLength;
  }
  // The margins are added once around the whole poster, not around each tile.
  s.width = static_cast<SHORT>(w + 2 * s.centreX);
  s.length = static_cast<SHORT>(h + 2 * s.centreY);
  s.printableWidth = static_cast<SHORT>(w);
  s.printableLength = static_cast<SHORT>(h);
  if (XfComputeNupPlacement(pdev, flags, &out->matrix, &c, 0, 0) != 0) return -1;
  out->tileWidth = XfTenthMmToDevice(layout, layout->physical.printableWidth, 1);
  out->tileHeight = XfTenthMmToDevice(layout, layout->physical.printableLength, 2);
  return PosterInitWalk(out);
}

XlMatrix PosterTileMatrix(const PosterLayout& poster, LONG n) {
  LONG column, row;
  if (poster.rowMajor != 0) {
    // The zero tests prevent a division by zero. Row by row with 3 columns, tile 4 is column 1,
    // row 1, so the page moves by one tile width and one tile height.
    column = poster.columns != 0 ? n % poster.columns : 0;
    row = poster.columns != 0 ? n / poster.columns : 0;
  } else {
    column = poster.rows != 0 ? n / poster.rows : 0;
    row = poster.rows != 0 ? n % poster.rows : 0;
  }
  XlMatrix m = poster.matrix;
  m.dx -= static_cast<FLOAT>(column) * poster.tileWidth;
  m.dy -= static_cast<FLOAT>(row) * poster.tileHeight;
  return m;
}

LONG FinishingLookupSide(::DriverData* data, WORD tray, WORD paper) {
  if (data == nullptr || tray == 0 || paper == 0) return 0;
  const DWORD key = tray;
  int kind = 0;
  void* record = nullptr;
  if (DevDataQueryRecord(FALSE, &data->ddd, &data->cdd, 0x8002, &key, &kind, &record) != 0)
    return 0;
  if (record == nullptr) return 0;
  auto* r = static_cast<DevDataRecord*>(record);
  LONG side = 0;
  // Only kinds 5 and 6 are read as mapping records. The record's own w applies unless the paper is
  // among the keys; a key without a matching value gives 0.
  if (r->kind == 5 || r->kind == 6) {
    const auto* map = static_cast<const DevDataMappingRecord*>(r);
    side = map->w;
    for (size_t i = 0; i < map->keys.size(); ++i) {
      if (map->keys[i] != paper) continue;
      side = i < map->values.size() ? map->values[i] : 0;
      break;
    }
  }
  // The side has been copied out by now, so the record can be released.
  DevDataFreeRecord(&r, -1);
  return side;
}

LONG FinishingSideFromDeviceData(RenderPDev* pdev, WORD tray, WORD item438, WORD paper) {
  if (pdev == nullptr) return 0;
  ::DriverData* data = DriverDataOpen(pdev->printer);
  if (data == nullptr) return 0;
  const LONG v = FinishingLookupSide(data, tray, paper);
  // Closed before the result is judged, so no branch below leaves the data open.
  DriverDataClose(data);
  switch (v) {
    case 1: return 1;
    case 2: return 2;
    // Value 3 leaves a choice: tray 4 follows item438, and other trays use side 2.
    case 3: return tray == 4 ? (item438 == 1 ? 2 : 1) : 2;
    default: return 0;
  }
}

WORD FinishingGetTurnAngle(RenderPDev* pdev, const FinishingTurnInput* in) {
  if (in == nullptr || in->paper == nullptr) return 0;
  const WORD paper = static_cast<WORD>(in->paper->code);
  LONG required = 0;
  if (in->positions != nullptr) {
    required = RequiredSide(in->positions[0], paper);
    // The positions array must hold two entries. The second counts only when the first gives no
    // side, and device data only when neither does.
    if (required == 0) required = RequiredSide(in->positions[1], paper);
  }
  if (required == 0) required = FinishingSideFromDeviceData(pdev, in->tray, in->item438, paper);
  if (required == 0) return 0;
  LONG current;
  if (in->mode == 0) {
    current = in->landscape != 0 ? 2 : 1;
    // These N-up counts swap the sides: 3 - 1 is 2 and 3 - 2 is 1.
    if (in->nup == 2 || in->nup == 8) current = 3 - current;
  } else {
    current = in->side;
  }
  if (required == current) return 0;
  // Going from side 1 to side 2 gives 90, the way back 270.
  return required == 2 ? 90 : 270;
}

}  // namespace Qvpf
