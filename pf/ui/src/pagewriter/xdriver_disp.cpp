// pf/ui/src/pagewriter/xdriver_disp.cpp - CXDriverDisp, drawing with GDI on the target's DC
#include "qvui/pagewriter/xdriver.h"

#include "xpath_walk.h"
#include "win/gdi.h"

namespace Qvpf {
namespace {

// Draws figures and images with GDI on the target's device context. Stroking, drawing and filling
// all go through DrawPath, which checks its arguments, has WalkPath replay the figure into a GDI
// path through GdiPath, then selects the tools, paints and puts the old tools back. Images skip
// the path and go straight to StretchDIBits, and the resolution is taken from the screen, not the
// target.
struct GdiPath {
  HDC dc;
  void move(const XPathPoint& p) { MoveToEx(dc, p.x, p.y, nullptr); }
  void line(const XPathPoint& p) { LineTo(dc, p.x, p.y); }
  void bezier(const XPathPoint& a, const XPathPoint& b, const XPathPoint& c) {
    const POINT points[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    PolyBezierTo(dc, points, 3);
  }
  void close() { CloseFigure(dc); }
  void done() {}
};

enum class Paint { Stroke, StrokeAndFill, Fill };

bool DrawPath(const XDrawTarget* target, const XDrawState* state, XPath path, Paint paint,
              const XColor* penColor, const XPen* pen, const XColor* brush) {
  const bool stroke = paint != Paint::Fill, fill = paint != Paint::Stroke;
  // These checks come before the first GDI call, so a refused figure leaves the device context as
  // it was.
  if (target == nullptr || target->dc == nullptr || state == nullptr || path.empty()) return false;
  if (stroke && (penColor == nullptr || pen == nullptr)) return false;
  if (fill && brush == nullptr) return false;
  HDC dc = target->dc;

  // Between BeginPath and EndPath the moves, lines and curves are recorded and not drawn. The
  // painting call below then uses up the path.
  BeginPath(dc);
  GdiPath walk{dc};
  WalkPath(path, walk);
  EndPath(dc);

  HPEN madePen = nullptr;
  HGDIOBJ oldPen = nullptr, oldBrush = nullptr;
  if (stroke) {
    madePen = CreatePen(pen->style, pen->width, penColor->color);
    // If no pen could be made, the one already selected strokes the path, and oldPen stays null so
    // that nothing is put back.
    if (madePen != nullptr) oldPen = SelectObject(dc, madePen);
  }
  if (fill) {
    // The stock DC brush takes its colour from SetDCBrushColor, so no brush has to be created or
    // deleted.
    oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
    SetDCBrushColor(dc, brush->color);
  }
  switch (paint) {
    case Paint::Stroke: StrokePath(dc); break;
    case Paint::StrokeAndFill: StrokeAndFillPath(dc); break;
    case Paint::Fill: FillPath(dc); break;
  }
  if (oldBrush != nullptr) SelectObject(dc, oldBrush);
  // The old pen goes back first, since GDI does not delete a pen that is still selected into a
  // device context.
  if (oldPen != nullptr) SelectObject(dc, oldPen);
  if (madePen != nullptr) DeleteObject(madePen);
  return true;
}

}  // namespace

bool CXDriverDisp::GetResolution(const XDrawTarget*, int32_t* x, int32_t* y) {
  if (x == nullptr || y == nullptr) return false;
  HDC screen = GetDC(nullptr);
  *x = GetDeviceCaps(screen, LOGPIXELSX);
  *y = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return true;
}

bool CXDriverDisp::StrokeFigure(const XDrawTarget* target, const XDrawState* state, XPath path,
                                const XColor* penColor, const XPen* pen) {
  return DrawPath(target, state, path, Paint::Stroke, penColor, pen, nullptr);
}

bool CXDriverDisp::DrawFigure(const XDrawTarget* target, const XDrawState* state, XPath path,
                              const XColor* penColor, const XPen* pen, const XColor* brush) {
  return DrawPath(target, state, path, Paint::StrokeAndFill, penColor, pen, brush);
}

bool CXDriverDisp::FillFigure(const XDrawTarget* target, const XDrawState* state, XPath path,
                              const XColor* brush) {
  return DrawPath(target, state, path, Paint::Fill, nullptr, nullptr, brush);
}

bool CXDriverDisp::DrawImage(const XDrawTarget* target, const XDrawState*, const XRect& dest,
                             const BITMAPINFO* info, const void* bits, int32_t, DWORD rop) {
  if (target == nullptr || target->dc == nullptr || info == nullptr || bits == nullptr)
    return false;
  // The whole bitmap, from its origin and at its header's width and height, is stretched to fill
  // the destination rectangle.
  const int lines = StretchDIBits(target->dc, dest.left, dest.top, dest.right - dest.left,
                                  dest.bottom - dest.top, 0, 0, info->bmiHeader.biWidth,
                                  info->bmiHeader.biHeight, bits, info, DIB_RGB_COLORS, rop);
  return lines != static_cast<int>(GDI_ERROR);
}

}  // namespace Qvpf
