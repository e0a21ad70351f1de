// pf/ui/include/qvui/watermark/minigdi.h - the mini drawing layer of watermarks and covers
// Brushes, pens, fonts, bitmaps and paths as objects; CGraphics fills or strokes paths and
// draws bitmaps under a world transform through a page writer (IXDriver) that the device
// context chooses: the screen writer for a CPaintDC, the PostScript or PCL XL writer for a
// CPrintDC. GDI itself records the outlines (text, rectangles, ellipses) on a memory DC;
// only the points, mapped to device units, reach the writer.
#pragma once

#include "qvui/pagewriter/bytebuffer.h"
#include "qvui/pagewriter/xdriver.h"
#include "win/gdi.h"
#include "win/types.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Qvpf {

class IDeviceModelMgr;
class CDC;

using PathPoint = XPathPoint;
using BrushInfo = XColor;
using PenStyle = XPen;

/// The text of the exception that drawing objects throw while no CGraphics lives.
inline constexpr const char* kMiniGdiNotStarted = "Mini-GDI module is not started!";

/// The process-wide start token: one drawing context at a time.
class CGSToken {
 public:
  static CGSToken& Instance();
  /// 0 while a CGraphics lives, 1 otherwise.
  int state = 1;
  CDC* current = nullptr;
  bool Started() const { return state == 0; }
};

/// A device context of the layer: the DC on which paths are recorded and what a writer
/// needs of the printer.
class CDC {
 public:
  CDC(HDC dc, int kind, IDeviceModelMgr* manager, DEVMODEW* devmode)
      : m_hdc(dc), m_kind(kind), m_manager(manager), m_devmode(devmode) {}
  virtual ~CDC() = default;
  /// A new writer owned by the caller; none here.
  virtual IXDriver* CreateDriver() { return nullptr; }

  HDC m_hdc;
  int m_kind;  ///< 1 printer, 0 screen
  IDeviceModelMgr* m_manager;
  DEVMODEW* m_devmode;
  CXSpooler* m_output = nullptr;  ///< set by the caller of a printer context
};

class CPrintDC : public CDC {
 public:
  CPrintDC(HDC dc, IDeviceModelMgr* manager, DEVMODEW* devmode) : CDC(dc, 1, manager, devmode) {}
  /// "PDLKind" "PS" gives the PostScript writer, "PCL" the PCL XL one, each attached to the
  /// context's output; any other kind (or none readable) no writer.
  IXDriver* CreateDriver() override;
};

class CPaintDC : public CDC {
 public:
  CPaintDC(HDC dc, IDeviceModelMgr* manager) : CDC(dc, 0, manager, nullptr) {}
  IXDriver* CreateDriver() override;
};

/// The screen's dots per inch, read at construction (96 when no screen DC answers).
class GDIInfo {
 public:
  GDIInfo();
  virtual ~GDIInfo() = default;
  int dpiX = 96;
  int dpiY = 96;
};

/// Base of the drawing objects: each checks the token when it is made and throws
/// std::runtime_error(kMiniGdiNotStarted) while no CGraphics lives.
class CGDIObject {
 public:
  CGDIObject();
  virtual ~CGDIObject() = default;
};

class CFont : public CGDIObject {
 public:
  explicit CFont(const LOGFONTW& font) : m_logFont(font) {}
  LOGFONTW m_logFont;
};

class CPen : public CGDIObject {
 public:
  int kind = 0;  ///< 0 solid, 1 hatch
  int width = 0;
  COLORREF color = 0;
  int hatch = -1;
};

class CBrush : public CGDIObject {
 public:
  /// -1 here, 0 solid, 1 hatch.
  virtual int GetType() const { return -1; }
  virtual void GetInfo(BrushInfo& info) const = 0;
};

class CSolidBrush : public CBrush {
 public:
  explicit CSolidBrush(COLORREF color) : m_color(color) {}
  int GetType() const override { return 0; }
  void GetInfo(BrushInfo& info) const override { info = {XColor::kSolid, m_color, -1}; }
  COLORREF m_color;
};

class CHatchBrush : public CBrush {
 public:
  CHatchBrush(int hatch, COLORREF color) : m_color(color), m_hatch(hatch) {}
  int GetType() const override { return 1; }
  void GetInfo(BrushInfo& info) const override { info = {XColor::kPattern, m_color, m_hatch}; }
  COLORREF m_color;
  int m_hatch;
};

/// Figures recorded by GDI on the DC of the token's context at construction; figures
/// accumulate, the points stay in logical units.
class CPath : public CGDIObject {
 public:
  CPath();
  /// Each records one figure and appends its points; false when GDI recorded none (the
  /// points then stay as they were).
  bool AddText(const CFont& font, const std::u16string& text, POINT origin);
  bool AddRectangle(const RECT& rect);
  bool AddEllipse(const RECT& rect);
  /// The points in the opposite order: the first becomes a move, the last takes the kind of
  /// the one before it, so that a reversed figure and a second one fill as a ring.
  bool Reverse();

  int m_kind = 1;
  std::vector<PathPoint> m_points;
  HDC m_hdc = nullptr;

 private:
  bool Collect();
};

/// A Windows BMP file as a 24-bit bottom-up block: the 44-byte header (BITMAPINFOHEADER and
/// one empty RGBQUAD), then the rows padded to 4 bytes.
class CBitmap : public CGDIObject {
 public:
  static constexpr size_t kHeaderBytes = 44;
  explicit CBitmap(std::u16string path);
  ~CBitmap() override;

  /// Reads and converts the file. \returns false for a missing or malformed file (the
  /// palette beyond 1 << bits, sizes not positive or too large, pixels past the end of the
  /// file) or when LoadImageW refuses it; true once LoadImageW succeeded, while the
  /// drawing needs the conversion to 24 bits as well (Loaded()).
  bool Load();
  /// c + (255 - c) * (100 - density) / 100 per byte; false without rows.
  bool Lighten(uint16_t density);
  /// Each pixel becomes bytes0 * 0.3 + byte1 * 0.6 + byte2 * 0.1 in all three bytes.
  bool ToGrey();
  /// Nearest-neighbour by \p factor; above 1 or not above 0 counts as 1.
  bool Resample(double factor);

  bool Loaded() const { return m_loaded; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int PelsX() const { return m_pelsX; }
  int PelsY() const { return m_pelsY; }
  uint16_t PaletteCount() const { return m_paletteCount; }
  const BITMAPINFO* Info() const;
  const uint8_t* Rows() const { return m_rows; }
  uint8_t* Rows() { return m_rows; }
  /// Bytes of one 24-bit row.
  size_t Stride() const { return (static_cast<size_t>(m_width) * 3 + 3) / 4 * 4; }

 private:
  bool ReadHeaders();
  bool Convert();

  bool m_loaded = false;
  HBITMAP m_bitmap = nullptr;
  std::u16string m_path;
  int m_width = 0, m_height = 0;
  uint16_t m_paletteCount = 0;
  std::vector<RGBQUAD> m_palette;
  std::vector<uint8_t> m_block;
  uint8_t* m_rows = nullptr;
  int m_pelsX = 3780, m_pelsY = 3780;
};

/// The drawing of one context; one at a time per process. Owns the writer.
class CGraphics {
 public:
  explicit CGraphics(CDC* dc);
  ~CGraphics();
  CGraphics(const CGraphics&) = delete;
  CGraphics& operator=(const CGraphics&) = delete;

  bool StrokePath(const CPen& pen, const CPath& path);
  bool FillPath(const CBrush& brush, const CPath& path);
  /// A loaded bitmap onto \p rect (logical units): its corners are mapped, the bitmap
  /// stays upright under a rotation.
  bool DrawImage(const CBitmap& bitmap, const RECT& rect);
  /// Appends a scaling (false, nothing changed, for a factor 0).
  bool ScaleTransform(float sx, float sy);
  bool TranslateTransform(float dx, float dy);
  /// world = CombineTransform(world, \p next).
  bool AppendTransform(const XFORM& next);

  XFORM m_world = {1, 0, 0, 1, 0, 0};
  int m_resolution[2] = {0, 0};
  IXDriver* Driver() const { return m_driver.get(); }
  CDC* Context() const { return m_dc; }

 private:
  /// \p points mapped from logical to device units on the context's DC.
  bool Map(std::vector<PathPoint>& points) const;

  CDC* m_dc;
  std::unique_ptr<IXDriver> m_driver;
  XDrawTarget m_target;
  XDrawState m_state;
  BrushInfo m_penBrush;
  PenStyle m_penStyle;
  std::vector<PathPoint> m_work;
  BrushInfo m_fill;
};

}  // namespace Qvpf
