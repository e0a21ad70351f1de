// pf/ui/include/qvui/watermark/watermarkpainter.h - one watermark drawn through the mini layer
// Sizes and places are computed in pixels of the screen's resolution (painter units) and
// turned into the writer's resolution by the last step of the world transform. Page space
// has its origin at the page's top left, y down; centre space at the page centre, y up.
// CWMJobGenerator draws the job's watermark on a printer context and hands back what the
// writer wrote.
#pragma once

#include "qvpf/watermark.h"
#include "qvui/watermark/minigdi.h"

#include <string>

namespace Qvpf {

class CDeviceModelMgr;

/// A size in painter units.
struct WMSize {
  int w = 0, h = 0;
};

class CWatermarkPainter {
 public:
  /// \p graphics is borrowed and must outlive the painter; \p dc measures the text.
  CWatermarkPainter(CGraphics* graphics, HDC dc, int pageWidth, int pageHeight, const RECT& paper,
                    const RECT& margins);
  virtual ~CWatermarkPainter();
  CWatermarkPainter(const CWatermarkPainter&) = delete;
  CWatermarkPainter& operator=(const CWatermarkPainter&) = delete;

  /// A "Text" or "TimeStamp" record, once or tiled; true for an empty text.
  bool DrawText();
  /// A "Bitmap" record; true for an empty path, false when the file does not load or the
  /// scale is 0; then true whatever the drawing gave.
  bool DrawBitmap();
  /// {0, 0, width, height} of the drawn watermark; false for null or a bitmap that fails.
  bool GetBounds(RECT* out);
  /// Where the watermark lies in page space, half a pen width around it; false for null,
  /// a watermark without offsets, a repeated one, or a bitmap that fails.
  bool GetPlacedRect(RECT* out);
  /// A grey shadow and the watermark in blue for the preview; false while the drawing
  /// scale is 1.
  bool DrawSample();

  WatermarkRecord m_record{};
  bool m_color = true;
  bool m_transparency = false;
  float m_drawScale = 1.0f;
  float m_fontScale = 1.0f;
  const GDIInfo& Screen() const { return *m_screen; }

  /// Painter values, recomputed on each use (public for the preview and the tests).
  LOGFONTW ScaledFont() const;
  WMSize TextExtent() const;
  float PenWidth() const;
  COLORREF Color() const;
  WMSize BoxSize() const;
  WMSize RotatedSize(WMSize box) const;
  WMSize BitmapSize(const CBitmap& bitmap) const;
  /// The place in centre space of an object of \p size.
  void GridPlace(WMSize size, float& x, float& y) const;
  /// The world transform for object origin \p o, place (x, y) and \p angle in degrees.
  void SetTransform(POINT o, float x, float y, int angle);
  /// The origins of the tiles of steps \p sw x \p sh over the page, column by column; one
  /// when a step is below one pixel.
  std::vector<POINT> TileOrigins(int sw, int sh) const;
  /// The resampling factor of a bitmap of \p bw x \p bh at \p scale per cent in \p n tiles.
  static double TileFactor(int bw, int bh, int scale, int n);

 private:
  struct TextFigures;
  void BuildTextFigures(const RECT& box, bool tiled, TextFigures& out) const;
  bool FillTextFigures(const TextFigures& figures);
  bool DrawTiledText(WMSize box);
  bool DrawTiledBitmap(CBitmap& bitmap, WMSize size);
  void DrawSampleBox(const RECT& box);
  bool LoadBitmap(CBitmap& bitmap) const;

  CGraphics* m_graphics;
  HDC m_hdc;
  int m_pageWidth, m_pageHeight;
  RECT m_paper;
  RECT m_margins;
  GDIInfo* m_screen;
};

/// Paper size in micrometres.
struct WMPaperSize {
  int32_t width = 0, height = 0;
};

/// The PostScript watermark generator of a job page; owns the screen's resolution.
template <class Manager>
class CWMJobGenerator {
 public:
  CWMJobGenerator() : m_screen(new GDIInfo) {}
  virtual ~CWMJobGenerator() { delete m_screen; }
  CWMJobGenerator(const CWMJobGenerator&) = delete;
  CWMJobGenerator& operator=(const CWMJobGenerator&) = delete;

  /// The current watermark drawn on the printer's context as its writer writes it: the
  /// text in \p out (PostScript for a "PS" printer), empty when \p manager is no \p Manager,
  /// there is no printer, its context cannot be made or the watermark cannot be read.
  void RenderWatermark(std::string& out, IDeviceModelMgr* manager, const WMPaperSize& paper,
                       const RECT& imageable, HANDLE printer, DEVMODEW* devmode);

  const GDIInfo& Screen() const { return *m_screen; }

 private:
  GDIInfo* m_screen;
};

extern template class CWMJobGenerator<CDeviceModelMgr>;

}  // namespace Qvpf
