// pf/ui/include/qvui/watermark/wmpagedraw.h - the watermark drawn on the application's printer DC
// Jobs of the PCL kinds get their watermark as page content: at each page end the document
// events ask the rendering plug-in for the page information, switch its stamp mode on, call
// DrawWatermarkOnPage and switch it off again. The drawing is plain GDI on the printer DC:
// text under a turned font, a square or circle border, a bitmap file through StretchDIBits;
// copies over the whole page are one drawing moved by the paper-offset escape each time.
// DrawPageText and SettingEquals serve the header/footer as well.
#pragma once

#include "qvpf/watermark.h"
#include "win/bitmap.h"
#include "win/devmode.h"
#include "win/gdi.h"
#include "win/logfont.h"
#include "win/memory.h"
#include "win/types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace Qvpf {

class IDeviceModelMgr;

/// The rendering plug-in's page-information escape and the ones around the drawings.
inline constexpr int kEscGetPageInfoCode = 20481;          ///< PLWESC_GETPAGEINFO
inline constexpr int kEscGetSetStampModeCode = 20483;      ///< PLWESC_GETSETSTAMPMODE
inline constexpr int kEscSetPaperOffsetCode = 20484;       ///< PLWESC_SETPAPEROFFSET
inline constexpr int kEscGetHeaderFooterCode = 20486;      ///< PLWESC_GETHEADERFOOTER
inline constexpr int kEscGetSetHeaderModeCode = 20488;     ///< PLWESC_GETSETHEADERMODE
inline constexpr int kEscGetHeaderFooterPageCode = 20493;  ///< PLWESC_GETHEADERFOOTERPAGENUM
inline constexpr int kEscGetJobIdCode = 20547;             ///< PLWESC_GET_JOBID

/// Position codes: high byte the column (1 left, 2 centre, 3 right), low byte the row (1
/// top, 2 middle, 3 bottom); 0 repeats over the page.
inline constexpr uint16_t kPositionRepeated = 0;
inline constexpr uint16_t kPositionCenter = 0x202;

/// Border codes.
inline constexpr int kBorderNone = 0;
inline constexpr int kBorderSquare = 1;
inline constexpr int kBorderCircle = 2;

/// Device coordinates stay within the engine's 28.4 fixed point.
inline constexpr int kMaxDeviceValue = (1 << 27) - 1;
/// \p v truncated towards zero, held within +-kMaxDeviceValue.
int DeviceInt(double v);

/// Copies of a repeated watermark along one side, at most.
inline constexpr uint16_t kMaxRepeatPerSide = 1000;

/// What the document events hand the entry.
struct PageDrawTarget {
  IDeviceModelMgr* manager = nullptr;
  DEVMODEW* devmode = nullptr;  ///< the job's
  HDC dc = nullptr;             ///< the application's printer DC
};

/// The 44 bytes of PLWESC_GETPAGEINFO: three flags for the document events (stamp on this
/// side, stamp on this logical page, header/footer on this page), then the placement and
/// the tiling rectangle (left, top, right, bottom; device pixels).
struct PageInfo {
  int32_t stampSide = 0;
  int32_t stampLogical = 0;
  int32_t headerFooter = 0;
  int32_t placement[4] = {};
  int32_t tiling[4] = {};
};
inline constexpr size_t kPageInfoBytes = 44;

/// \p bytes (at least 44, little-endian) as page information; zeros for fewer.
PageInfo ReadPageInfo(std::span<const uint8_t> bytes);
/// The page information as the plug-in writes it.
void WritePageInfo(const PageInfo& info, uint8_t out[kPageInfoBytes]);

/// What the drawing routines read their settings with.
struct PageDrawContext {
  IDeviceModelMgr* manager = nullptr;
  DEVMODEW* devmode = nullptr;
  int noOffsets = 0;  ///< 1: "wmHorizontal" and "wmVertical" are not applied
};

/// The text's turn and where its copies go (floats, as drawn).
struct PageTextLayout {
  float m11 = 1, m12 = 0, m21 = 0, m22 = 1;  ///< cos, sin, -sin, cos of the angle
  float originX = 0, originY = 0;
  float stepX = 0, stepY = 0;
  uint16_t columns = 0, rows = 0;  ///< both 0 for a placed watermark
};

/// Computes \p layout for the area (\p areaW, \p areaH), the box (\p boxW, \p boxH) and
/// the angle \p angle (degrees); \p offsetX, \p offsetY are the placed offsets.
/// \returns the number of copies: 0 for a box without size or an area that takes none.
uint32_t ComputePageTextLayout(float areaW, float areaH, float boxW, float boxH, uint16_t angle,
                               int border, uint16_t position, float offsetX, float offsetY,
                               PageTextLayout& layout);
/// Where the point (\p x, \p y) of the box lands for copy \p copy; false past the copies.
bool PageTextPosition(const PageTextLayout& layout, uint32_t copy, float x, float y, float& outX,
                      float& outY);

/// The watermark of the page. \returns the drawing's result.
bool DrawWatermarkOnPage(const PageDrawTarget& target, const PageInfo& info);
/// A "Text" or "TimeStamp" record; false when a setting it needs cannot be read.
bool DrawWatermarkText(const PageDrawContext& context, HDC dc, const PageInfo& info,
                       const WatermarkRecord& record, int resolution, uint16_t position,
                       int usePlacement);
/// A "Bitmap" record; true undrawn for an empty "wmBitmap".
bool DrawWatermarkBitmap(const PageDrawContext& context, HDC dc, const PageInfo& info,
                         const WatermarkRecord& record, int resolution, uint16_t position,
                         int usePlacement);

/// \p text in \p font at \p position with border \p border: placed copies at their own
/// places (\p usePlacement 1) or copy 0's place moved by paper-offset escapes (0). An
/// empty text or a font without size draws nothing. \returns false only when the DC
/// cannot be saved or the font made.
bool DrawPageText(const PageDrawContext& context, HDC dc, const PageInfo& info, uint16_t position,
                  const LOGFONTW& font, const std::u16string& text, COLORREF color, int border,
                  int usePlacement);
/// The bitmap file \p path at \p scale per cent of its own size at \p resolution dots per
/// inch; SRCAND when \p transparent. A file that cannot be read draws nothing (true).
/// \returns false without a DC, when it cannot be saved, or when a repeat escape fails.
bool DrawPageBitmap(const PageDrawContext& context, HDC dc, const PageInfo& info, int resolution,
                    uint16_t position, const std::u16string& path, bool transparent, int scale,
                    int usePlacement, bool mono, int density);

/// Whether \p feature's current option is exactly \p text (a failed read compares "").
bool SettingEquals(IDeviceModelMgr* manager, const std::string& feature, const std::string& text);
/// The position code of "wmPosition"; 0 for another text or a failed read.
uint16_t WatermarkPositionCode(IDeviceModelMgr* manager);
/// The border code of "wmBorder": 0 "Off" or a failed read, 2 "Circle", else 1.
int WatermarkBorderCode(IDeviceModelMgr* manager);
/// The placed offsets in device pixels of an area (\p areaW, \p areaH) from "wmHorizontal"
/// and "wmVertical" (tenths of a millimetre) over the job paper's imageable area; (0, 0)
/// when anything cannot be read or the imageable area has no size.
void PlacedOffsets(const PageDrawContext& context, float areaW, float areaH, float& x, float& y);

/// A bitmap file read into a movable global block (GMEM_MOVEABLE | GMEM_ZEROINIT): a
/// 40-byte BITMAPINFOHEADER, the colour table, the pixel rows; greyed when \p mono,
/// lightened by \p density (per cent). Null for anything but a whole uncompressed file
/// with a 12- or 40-byte header. The caller frees the block.
HGLOBAL ReadWatermarkBitmap(const std::u16string& path, bool mono, int density);
/// The same from bytes in memory.
HGLOBAL ReadWatermarkBitmapBytes(std::span<const uint8_t> file, bool mono, int density);
/// The colour table size of a block's header, in entries.
uint32_t WatermarkBitmapPaletteSize(const BITMAPINFOHEADER& header);

}  // namespace Qvpf
