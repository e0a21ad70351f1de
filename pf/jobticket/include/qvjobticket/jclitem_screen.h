// pf/jobticket/include/qvjobticket/jclitem_screen.h - screen, tone-curve and colour blocks
// Two items pick, from the job's colour and quality settings, the numbers of the device's
// halftone screens and tone curves (CJclItem_ScreenAndTone) and of its colour-conversion
// and under-colour-removal tables (CJclItem_ColorProcessing), for text, graphics and image.
// Each builds a selection of one-bit classes, picks a constant table by the imager type
// and writes the numbers of the first row whose masks all meet the selection.
#pragma once

#include "qvjobticket/jclitem_gated.h"

#include <cstdint>
#include <span>

namespace Qvpf {

/// The classes of a screen selection; each is 0 (unset, matches no row) or one bit.
struct ScreenSelection {
  uint16_t mode = 0;
  uint16_t colour = 0;
  uint16_t quality = 0;
  uint16_t imageType = 0;
  uint16_t screen = 0;
  uint16_t guarantee = 0;
  uint16_t halftone = 0;
  uint16_t intent = 0;
  uint16_t sourceProfile = 0;
  uint16_t rgbCorrection = 0;
};

/// One row of a screen table: a mask per class of ScreenSelection, then the text,
/// graphics and image screens and curves (0: no line).
struct ScreenEntry {
  uint16_t mode, colour, quality, imageType, screen, guarantee, halftone, intent, sourceProfile,
      rgbCorrection;
  uint32_t textScreen, graphicsScreen, imageScreen, textCurve, graphicsCurve, imageCurve;
};

/// The classes of a colour selection.
struct ColorSelection {
  uint16_t mode = 0;
  uint16_t colour = 0;
  uint16_t quality = 0;
  uint16_t imageType = 0;
  uint16_t guarantee = 0;
  uint16_t intent = 0;
  uint16_t sourceProfile = 0;
  uint16_t rgbCorrection = 0;
};

/// One row of a colour table: a mask per class of ColorSelection, then the text, graphics
/// and image colour processing and under-colour removal (0: no line).
struct ColorEntry {
  uint16_t mode, colour, quality, imageType, guarantee, intent, sourceProfile, rgbCorrection;
  uint32_t textProcessing, graphicsProcessing, imageProcessing, textUcr, graphicsUcr, imageUcr;
};

/// "Any" of a screen table, and of a colour table (which leaves out the red-title
/// image types 256 and 512).
inline constexpr uint16_t kScreenAny = 4095;
inline constexpr uint16_t kColorAny = 255;

/// Whether every mask of \p row meets the class of \p sel.
bool Matches(const ScreenEntry& row, const ScreenSelection& sel);
bool Matches(const ColorEntry& row, const ColorSelection& sel);
/// The first row of \p table matching \p sel; null when none does.
const ScreenEntry* FindScreenEntry(std::span<const ScreenEntry> table, const ScreenSelection& sel);
const ColorEntry* FindColorEntry(std::span<const ColorEntry> table, const ColorSelection& sel);

/// The screen tables.
enum class JclScreenTable {
  Ordo,
  VeskLaser,
  OrdoV2,
  Zero,
  Mono,
  MonoTolvar,
  MonoTolvarLM1,
  RedTitle,
  TolvarKWD,
  ColorTolvarLM1,
};
/// The colour tables.
enum class JclColorTable { Ordo, Zero, TolvarKWD, RedTitle, ColorTolvarLM1 };

std::span<const ScreenEntry> GetScreenTable(JclScreenTable table);
std::span<const ColorEntry> GetColorTable(JclColorTable table);

/// Screens "TSCR", "GSCR", "ISCR" and, for the Tolvar family, curves "TTRC", "GTRC", "ITRC".
class CJclItem_ScreenAndTone : public CJclGatedItem {
 public:
  using CJclGatedItem::CJclGatedItem;

  /// Writes the numbers of the first row of \p table (\p count rows) matching \p sel;
  /// nothing when "pfsst_DevicePF" cannot be read or no row matches.
  void WriteScreenEntry(std::string& header, const ScreenEntry* table, size_t count,
                        const ScreenSelection& sel) const;

 protected:
  void Output(std::string& header) override;
};

/// Colour processing "TCPR", "GCPR", "ICPR", under-colour removal "TUCR", "GUCR", "IUCR",
/// and the RGB source profile "RGBP" of the rows that name one.
class CJclItem_ColorProcessing : public CJclGatedItem {
 public:
  using CJclGatedItem::CJclGatedItem;

  /// Writes the numbers of the first row of \p table matching \p sel; then "RGBP" "SRGB"
  /// for a source-profile mask of exactly 2, "ADOBERGB" for exactly 4.
  void WriteColorEntry(std::string& header, const ColorEntry* table, size_t count,
                       const ColorSelection& sel) const;

 protected:
  void Output(std::string& header) override;
};

}  // namespace Qvpf
