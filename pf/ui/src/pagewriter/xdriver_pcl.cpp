// pf/ui/src/pagewriter/xdriver_pcl.cpp - CXDriverPCL, the PCL XL page writer
// Class 2 bytes, little-endian; path numbers are the low 16 bits of the records' values.
#include "qvui/pagewriter/xdriver.h"

#include "xpath_walk.h"
#include "win/devmode.h"

#include <vector>

namespace Qvpf {
namespace {

struct PclPath {
  std::vector<uint8_t> out;

  void xy(const XPathPoint& p) {
    const auto x = static_cast<uint16_t>(p.x), y = static_cast<uint16_t>(p.y);
    out.insert(out.end(), {0xD3, static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8),
                           static_cast<uint8_t>(y), static_cast<uint8_t>(y >> 8)});
  }
  void attr(uint8_t id) { out.insert(out.end(), {0xF8, id}); }
  void move(const XPathPoint& p) {
    xy(p);
    attr(0x4C);           // Point
    out.push_back(0x6B);  // SetCursor
  }
  void line(const XPathPoint& p) {
    xy(p);
    attr(0x45);           // EndPoint
    out.push_back(0x9B);  // LinePath
  }
  void bezier(const XPathPoint& a, const XPathPoint& b, const XPathPoint& c) {
    xy(a);
    attr(0x51);  // ControlPoint1
    xy(b);
    attr(0x52);  // ControlPoint2
    xy(c);
    attr(0x45);           // EndPoint
    out.push_back(0x93);  // BezierPath
  }
  void close() { out.push_back(0x84); }  // CloseSubPath
  void done() {}

  void rgb(COLORREF c, uint8_t op) {
    // RGBColor as a ubyte array of three, then the source operator.
    out.insert(out.end(),
               {0xC8, 0xC0, 0x03, GetRValue(c), GetGValue(c), GetBValue(c), 0xF8, 0x0B, op});
  }
};

}  // namespace

bool CXDriverPCL::GetResolution(const XDrawTarget* target, int32_t* x, int32_t* y) {
  if (target == nullptr || target->devmode == nullptr || x == nullptr || y == nullptr) return false;
  const DEVMODEW& dm = *target->devmode;
  *x = dm.dmPrintQuality;
  // The session's units are the job's per axis (the renderer's dmYResolution): a page
  // drawn at x's resolution down y would come out squashed on a 300 x 600 job.
  *y = dm.dmYResolution > 0 ? dm.dmYResolution : dm.dmPrintQuality;
  return true;
}

bool CXDriverPCL::StrokeFigure(const XDrawTarget* target, const XDrawState* state, XPath path,
                               const XColor* penColor, const XPen* pen) {
  return DrawFigure(target, state, path, penColor, pen, nullptr);
}

bool CXDriverPCL::DrawFigure(const XDrawTarget*, const XDrawState*, XPath path,
                             const XColor* penColor, const XPen* pen, const XColor* brush) {
  if (path.empty()) return false;
  PclPath p;
  p.out = {0xC0, 0x02, 0xF8, 0x03, 0x6A};  // eRGB, ColorSpace, SetColorSpace
  const auto width = static_cast<uint16_t>(pen != nullptr ? pen->width : 2);
  p.out.insert(p.out.end(), {0xC1, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                             0xF8, 0x4B, 0x7A});  // PenWidth, SetPenWidth
  const XColor* penSource = penColor != nullptr ? penColor : brush;
  if (penSource != nullptr)
    p.rgb(penSource->color, 0x79);  // SetPenSource
  else
    p.out.insert(p.out.end(), {0xC0, 0x00, 0xF8, 0x05, 0x79});  // NullPen
  if (brush != nullptr)
    p.rgb(brush->color, 0x63);  // SetBrushSource
  else
    p.out.insert(p.out.end(), {0xC0, 0x00, 0xF8, 0x04, 0x63});  // NullBrush
  p.out.push_back(0x85);                                        // NewPath
  WalkPath(path, p);
  p.out.push_back(0x86);  // PaintPath
  return AppendBytes(p.out.data(), p.out.size());
}

bool CXDriverPCL::FillFigure(const XDrawTarget* target, const XDrawState* state, XPath path,
                             const XColor* brush) {
  return DrawFigure(target, state, path, nullptr, nullptr, brush);
}

bool CXDriverPCL::DrawImage(const XDrawTarget*, const XDrawState*, const XRect&, const BITMAPINFO*,
                            const void*, int32_t, DWORD) {
  return false;
}

}  // namespace Qvpf
