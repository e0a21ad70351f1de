// pf/ui/src/watermark/minigdi/minigdi_graphics.cpp - CGraphics: world transform and drawing
#include "qvui/watermark/minigdi.h"

namespace Qvpf {

// Maps figures and images from logical to device units and hands them to the driver. The
// constructor publishes its device context in the shared token, where CPath picks it up, so paths
// have to be built while a CGraphics is alive. Transforms pile up in m_world, and Map lends that
// matrix to the device context just long enough to convert points. Without a driver the drawing
// calls return false.
CGraphics::CGraphics(CDC* dc) : m_dc(dc) {
  CGSToken& token = CGSToken::Instance();
  token.current = dc;
  token.state = 0;
  if (dc == nullptr) return;
  m_driver.reset(dc->CreateDriver());
  m_target = {dc->m_hdc, dc->m_devmode};
  if (m_driver) m_driver->GetResolution(&m_target, &m_resolution[0], &m_resolution[1]);
}

CGraphics::~CGraphics() {
  if (m_driver) m_driver->IsReady();
  CGSToken& token = CGSToken::Instance();
  token.current = nullptr;
  token.state = 1;
}

bool CGraphics::AppendTransform(const XFORM& next) {
  XFORM combined;
  // m_world comes first, so a new transform acts on the result of the earlier ones: scaling by 2,
  // then moving by 10, takes x = 3 to 16.
  if (!CombineTransform(&combined, &m_world, &next)) return false;
  m_world = combined;
  return true;
}

bool CGraphics::ScaleTransform(float sx, float sy) {
  if (sx == 0 || sy == 0) return false;
  return AppendTransform({sx, 0, 0, sy, 0, 0});
}

bool CGraphics::TranslateTransform(float dx, float dy) {
  return AppendTransform({1, 0, 0, 1, dx, dy});
}

bool CGraphics::Map(std::vector<PathPoint>& points) const {
  if (points.empty()) return true;
  if (m_dc == nullptr) return false;
  HDC dc = m_dc->m_hdc;
  std::vector<POINT> p(points.size());
  for (size_t i = 0; i < points.size(); ++i) p[i] = {points[i].x, points[i].y};
  // GDI accepts a world transform only in advanced mode.
  SetGraphicsMode(dc, GM_ADVANCED);
  XFORM kept = {1, 0, 0, 1, 0, 0};
  GetWorldTransform(dc, &kept);
  const bool set = SetWorldTransform(dc, &m_world) != FALSE;
  const bool mapped = set && LPtoDP(dc, p.data(), static_cast<int>(p.size())) != FALSE;
  // Must precede the mode change below, because GDI refuses to leave advanced mode while the world
  // transform is not the identity.
  SetWorldTransform(dc, &kept);
  SetGraphicsMode(dc, GM_COMPATIBLE);
  if (!mapped) return false;
  for (size_t i = 0; i < points.size(); ++i) {
    points[i].x = p[i].x;
    points[i].y = p[i].y;
  }
  return true;
}

bool CGraphics::StrokePath(const CPen& pen, const CPath& path) {
  if (!m_driver) return false;
  // Maps a copy, so the caller's path stays in logical units and can be drawn again under another
  // transform.
  m_work = path.m_points;
  Map(m_work);
  std::unique_ptr<CBrush> brush;
  if (pen.kind == 1)
    brush = std::make_unique<CHatchBrush>(pen.hatch, pen.color);
  else
    brush = std::make_unique<CSolidBrush>(pen.color);
  brush->GetInfo(m_penBrush);
  m_penStyle = {PS_SOLID, pen.width};
  return m_driver->StrokeFigure(&m_target, &m_state, m_work, &m_penBrush, &m_penStyle);
}

bool CGraphics::FillPath(const CBrush& brush, const CPath& path) {
  if (!m_driver) return false;
  brush.GetInfo(m_fill);
  m_work = path.m_points;
  Map(m_work);
  return m_driver->FillFigure(&m_target, &m_state, m_work, &m_fill);
}

bool CGraphics::DrawImage(const CBitmap& bitmap, const RECT& rect) {
  if (!m_driver || !bitmap.Loaded()) return false;
  // Only two opposite corners are mapped: scaling and flips reach the image, but a rotation would
  // not turn it.
  std::vector<PathPoint> corners = {{rect.left, rect.top, PT_MOVETO},
                                    {rect.right, rect.bottom, PT_LINETO}};
  if (!Map(corners)) return false;
  const XRect dest{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  return m_driver->DrawImage(&m_target, &m_state, dest, bitmap.Info(), bitmap.Rows(), 0, SRCCOPY);
}

}  // namespace Qvpf
