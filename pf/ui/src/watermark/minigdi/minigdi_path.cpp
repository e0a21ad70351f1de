// pf/ui/src/watermark/minigdi/minigdi_path.cpp - CPath: figures recorded by GDI
#include "qvui/watermark/minigdi.h"

#include <algorithm>
#include <new>

namespace Qvpf {

// Records text, rectangles and ellipses as points by letting GDI draw them inside a path bracket
// and reading the path back. The Add methods append to m_points, so one CPath can hold several
// figures. Its device context comes from the shared token, which a CGraphics must have set
// beforehand.
CPath::CPath() {
  if (CDC* dc = CGSToken::Instance().current) m_hdc = dc->m_hdc;
}

bool CPath::Collect() {
  // Size 0 only asks for the number of points; -1 means failure and 0 an empty path.
  const int count = GetPath(m_hdc, nullptr, nullptr, 0);
  if (count < 1) return false;
  std::unique_ptr<POINT[]> points(new (std::nothrow) POINT[static_cast<size_t>(count)]);
  std::unique_ptr<BYTE[]> kinds(new (std::nothrow) BYTE[static_cast<size_t>(count)]);
  if (!points || !kinds) return true;
  const int got = GetPath(m_hdc, points.get(), kinds.get(), count);
  for (int i = 0; i < got; ++i) m_points.push_back({points[i].x, points[i].y, kinds[i]});
  return true;
}

bool CPath::AddText(const CFont& font, const std::u16string& text, POINT origin) {
  HFONT made = CreateFontIndirectW(&font.m_logFont);
  HGDIOBJ old = made != nullptr ? SelectObject(m_hdc, made) : nullptr;
  // With an opaque background GDI would record the box around the text as part of the path.
  SetBkMode(m_hdc, TRANSPARENT);
  BeginPath(m_hdc);
  TextOutW(m_hdc, origin.x, origin.y, text.c_str(), static_cast<int>(text.size()));
  EndPath(m_hdc);
  const bool recorded = Collect();
  // A font must be deselected before it can be deleted.
  if (old != nullptr) SelectObject(m_hdc, old);
  if (made != nullptr) DeleteObject(made);
  return recorded;
}

bool CPath::AddRectangle(const RECT& r) {
  SetBkMode(m_hdc, TRANSPARENT);
  BeginPath(m_hdc);
  Rectangle(m_hdc, r.left, r.top, r.right, r.bottom);
  EndPath(m_hdc);
  return Collect();
}

bool CPath::AddEllipse(const RECT& r) {
  SetBkMode(m_hdc, TRANSPARENT);
  BeginPath(m_hdc);
  Ellipse(m_hdc, r.left, r.top, r.right, r.bottom);
  EndPath(m_hdc);
  return Collect();
}

bool CPath::Reverse() {
  if (m_points.size() < 2) return true;
  std::reverse(m_points.begin(), m_points.end());
  // The former last point now leads and must open the figure; the former opening point, now last,
  // takes its neighbour's type.
  m_points.front().type = PT_MOVETO;
  m_points.back().type = m_points[m_points.size() - 2].type;
  return true;
}

}  // namespace Qvpf
