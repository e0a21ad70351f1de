// pf/jobticket/include/qvjobticket/jclitem_quality.h - the image-quality items
// Resolution, bit depth, drawing mode and quality mode from a table per engine, and the
// switches for MTF correction, barcode printing, transparency, peeling prevention, line
// width, text, line and bitmap smoothing, image enhancement, sharpness and trapping.
#pragma once

#include "qvjobticket/jclitem_gated.h"

#include <cstdint>
#include <span>

namespace Qvpf {

/// The classes of a quality selection; each is 0 (unset, matches no row) or one bit.
struct QualitySelection {
  uint16_t quality = 0;    ///< 1 Standard, 2 HighQuality, 4 HighResolution, 8 HalfSpeed
  uint16_t colour = 0;     ///< 1 Auto, 2 Gray (or missing), 4 a dual colour
  uint16_t halftone = 0;   ///< 1 On, 2 Off (or missing)
  uint16_t guarantee = 0;  ///< 1 On, 2 Off (or missing)
  uint16_t smoothing = 0;  ///< 1 On, 2 Off (or missing)
};

/// One row of a quality table: a mask per class (255 any), then what it writes.
struct QualityEntry {
  uint16_t quality, colour, halftone, guarantee, smoothing;
  uint32_t resolution;    ///< dots per inch, 0 none
  uint32_t bitsPerPixel;  ///< 0 none
  uint32_t drawingMode;   ///< 1 or 8 raster, 2 fast, 4 quality, 0 none
  uint32_t qualityMode;   ///< 1 standard, 2 high quality, 0 none
};

inline constexpr uint16_t kQualityAny = 255;

/// The quality tables, by imager type.
enum class JclQualityTable {
  Ordo,
  Vesk,
  OrdoV2,
  Zero,
  Mono,
  TolvarKWD,
  ColorTolvarLM1,
  MonoTolvarLM1,
  MonoTolvarLM1V2,
};
std::span<const QualityEntry> GetQualityTable(JclQualityTable table);
/// Whether every mask of \p row meets the class of \p sel.
bool Matches(const QualityEntry& row, const QualitySelection& sel);

/// "RESOLUTION", "BITSPERPIXEL", "IMAGEADAPT", "DRDM" and "DDQM" from the engine's table.
class CJclItem_ImageQuality : public CJclGatedItem {
 public:
  using CJclGatedItem::CJclGatedItem;

  /// Writes the lines of the first row of \p table (\p count rows) matching \p sel;
  /// nothing when none does.
  void WriteQualityEntry(std::string& header, const QualityEntry* table, size_t count,
                         const QualitySelection& sel) const;

 protected:
  void Output(std::string& header) override;
};

#define QV_JCL_QUALITY_ITEM(Name)              \
  class Name : public CJclGatedItem {          \
   public:                                     \
    using CJclGatedItem::CJclGatedItem;        \
                                               \
   protected:                                  \
    void Output(std::string& header) override; \
  }

/// MTF correction "DSHP"; none for the Tolvar family.
QV_JCL_QUALITY_ITEM(CJclItem_MTFCorrection);
/// Barcode printing "AOTB".
QV_JCL_QUALITY_ITEM(CJclItem_BarcodeMode);
/// Transparency processing "FSCM"; none for the Tolvar family.
QV_JCL_QUALITY_ITEM(CJclItem_TransparentProcessing);
/// Peeling prevention "UNPP", for the Tolvar family other than the "Selvo" devices.
QV_JCL_QUALITY_ITEM(CJclItem_PeelingPrevention);
/// Thinner lines "FLMD".
QV_JCL_QUALITY_ITEM(CJclItem_LineWidth);
/// Text smoothing "TGRT"; none for the Tolvar family.
QV_JCL_QUALITY_ITEM(CJclItem_TextSmoothing);
/// Line smoothing "GGRT"; none for the Tolvar family.
QV_JCL_QUALITY_ITEM(CJclItem_LineSmoothing);
/// Bitmap smoothing "IREC": "ON" only while selectable, else "OFF".
QV_JCL_QUALITY_ITEM(CJclItem_BitmapSmoothing);
/// Image enhancement "RET" (a PJL line); "On" while dimmed writes "OFF".
QV_JCL_QUALITY_ITEM(CJclItem_ImageEnhancement);
/// Sharpness "IDFT" 1-4; none for the Tolvar family.
QV_JCL_QUALITY_ITEM(CJclItem_Sharpness);
/// Sharpness adjustment "TDFT", "GDFT", "IDFT" of the Tolvar family; dimmed writes "0".
QV_JCL_QUALITY_ITEM(CJclItem_SharpnessAdjustment);
/// Trapping "TRAP"; none for Tolvar gray or high-resolution jobs.
QV_JCL_QUALITY_ITEM(CJclItem_Trapping);

#undef QV_JCL_QUALITY_ITEM

}  // namespace Qvpf
