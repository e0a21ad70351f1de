// pf/ui/src/faxcover/coversheetdraw.cpp - the fax cover page's sender, recipient and message
// The page is laid out in screen pixels from an inch and a half down and half an inch in,
// seven inches wide; each block is a bold heading and its lines in the body font.
// Heights come from DrawTextW on the screen's DC; each text is recorded as a GDI path on a
// DC of its own and filled in black through the drawing context's writer.

#include "qvui/faxcover/faxcoverjob.h"

#include "qvpf/datamgr.h"
#include "win/gdi.h"
#include "win/system.h"
#include "win/user.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace Qvpf {

namespace {

std::u16string UiString(IDataMgr* data, UINT id) {
  std::u16string libraries, text;
  if (data == nullptr || !data->GetResourceDllNames(u"String", libraries)) return {};
  if (!data->LoadString(libraries, static_cast<int>(id), text)) return {};
  return text;
}

/// DrawTextW's height of \p text in \p font on the screen's DC, \p width wide.
int MeasureText(const LOGFONTW& font, const std::u16string& text, int width, UINT format) {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return 0;
  HFONT made = CreateFontIndirectW(&font);
  HGDIOBJ old = made != nullptr ? SelectObject(screen, made) : nullptr;
  RECT r{0, 0, width, 0};
  const int height =
      DrawTextW(screen, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
  if (old != nullptr) SelectObject(screen, old);
  if (made != nullptr) DeleteObject(made);
  ReleaseDC(nullptr, screen);
  return height;
}

/// One block's drawing: the rectangle's top moves down by what was drawn.
class BlockWriter {
 public:
  BlockWriter(CoverSheetDrawing& drawing, RECT& rect, int lineHeight)
      : m_drawing(drawing),
        m_rect(rect),
        m_line(lineHeight),
        m_body(CoverSheetFont(*drawing.screen, false)),
        m_heading(CoverSheetFont(*drawing.screen, true)) {}

  /// A heading counts only by its height.
  bool Heading(UINT id) {
    m_rect.bottom = m_rect.top + m_line;
    int height = 0;
    DrawTextAsPath(m_drawing, m_rect, m_heading, UiString(m_drawing.data, id), DT_WORDBREAK,
                   &height);
    if (height == 0) return false;
    m_rect.top += height;
    return true;
  }
  /// A line as tall as its text measures.
  bool Line(const std::u16string& text) {
    const int measured = MeasureText(m_body, text, m_rect.right - m_rect.left, DT_WORDBREAK);
    m_rect.bottom = m_rect.top + measured;
    return Text(text, DT_WORDBREAK);
  }
  /// A text in the rectangle's current bottom.
  bool Text(const std::u16string& text, UINT format) {
    int height = 0;
    const bool drawn = DrawTextAsPath(m_drawing, m_rect, m_body, text, format, &height);
    m_rect.top += height;
    return drawn && height != 0;
  }

 private:
  CoverSheetDrawing& m_drawing;
  RECT& m_rect;
  int m_line;
  LOGFONTW m_body;
  LOGFONTW m_heading;
};

/// The figures of \p points on the text lines (\p lineHeight tall from \p top) that end
/// above \p bottom: a line is kept or left out whole.
std::vector<PathPoint> ClipLines(const std::vector<PathPoint>& points, LONG top, LONG bottom,
                                 int lineHeight) {
  if (lineHeight <= 0) return points;
  std::vector<PathPoint> kept;
  size_t start = 0;
  while (start < points.size()) {
    size_t end = start + 1;
    while (end < points.size() && (points[end].type & ~PT_CLOSEFIGURE) != PT_MOVETO) ++end;
    LONG minY = points[start].y;
    for (size_t i = start; i < end; ++i) minY = std::min<LONG>(minY, points[i].y);
    const LONG line = std::max<LONG>(0, (minY - top) / lineHeight);
    if (top + (line + 1) * lineHeight <= bottom)
      kept.insert(kept.end(), points.begin() + static_cast<std::ptrdiff_t>(start),
                  points.begin() + static_cast<std::ptrdiff_t>(end));
    start = end;
  }
  return kept;
}

bool SenderBlock(CoverSheetDrawing& d, BlockWriter& writer) {
  const CoverSheetInfo& info = *d.info;
  struct SenderLine {
    UINT label;
    const std::u16string* text;
  };
  const SenderLine lines[] = {{0, &info.sender[0]},
                              {0, &info.sender[1]},
                              {0, &info.sender[2]},
                              {kCoverSenderLabel56, &info.senderLine56},
                              {kCoverSenderLabel48, &info.senderLine48}};
  if (!writer.Heading(kCoverSenderHeading)) return false;
  for (const SenderLine& line : lines) {
    if (line.text->empty()) continue;
    const std::u16string text =
        line.label != 0 ? UiString(d.data, line.label) + *line.text : *line.text;
    if (!writer.Line(text)) return false;
  }
  return true;
}

}  // namespace

LOGFONTW CoverSheetFont(const GDIInfo& screen, bool heading) {
  LOGFONTW font{};
  font.lfHeight = -MulDiv(12, screen.dpiY, 72);
  font.lfWeight = heading ? 700 : 400;
  font.lfCharSet = DEFAULT_CHARSET;
  std::memcpy(font.lfFaceName, u"MS Shell Dlg", sizeof(u"MS Shell Dlg"));
  return font;
}

bool DrawTextAsPath(CoverSheetDrawing& drawing, const RECT& rect, const LOGFONTW& font,
                    const std::u16string& text, UINT format, int* height) {
  if (height != nullptr) *height = 0;
  if (drawing.graphics == nullptr || drawing.screen == nullptr) return false;
  CGraphics& graphics = *drawing.graphics;
  graphics.m_world = {1, 0, 0, 1, 0, 0};
  const float sx = static_cast<float>(graphics.m_resolution[0]) / drawing.screen->dpiX;
  const float sy = static_cast<float>(graphics.m_resolution[1]) / drawing.screen->dpiY;
  bool ok = graphics.ScaleTransform(sx, sy);

  HDC recorder = CreateCompatibleDC(nullptr);
  if (recorder == nullptr) return false;
  HFONT made = CreateFontIndirectW(&font);
  HGDIOBJ old = made != nullptr ? SelectObject(recorder, made) : nullptr;
  SetBkMode(recorder, TRANSPARENT);
  RECT one{0, 0, 0, 0};
  const int lineHeight = DrawTextW(recorder, u" ", 1, &one, DT_CALCRECT);
  BeginPath(recorder);
  RECT box = rect;
  const int drawn = DrawTextW(recorder, text.c_str(), static_cast<int>(text.size()), &box, format);
  EndPath(recorder);
  if (height != nullptr) *height = drawn;
  std::vector<PathPoint> points;
  const int count = GetPath(recorder, nullptr, nullptr, 0);
  if (count > 0) {
    std::vector<POINT> p(static_cast<size_t>(count));
    std::vector<BYTE> kinds(static_cast<size_t>(count));
    const int got = GetPath(recorder, p.data(), kinds.data(), count);
    for (int i = 0; i < got; ++i)
      points.push_back({p[static_cast<size_t>(i)].x, p[static_cast<size_t>(i)].y,
                        kinds[static_cast<size_t>(i)]});
  } else if (count < 0) {
    ok = false;
  }
  if (old != nullptr) SelectObject(recorder, old);
  if (made != nullptr) DeleteObject(made);
  DeleteDC(recorder);
  if (drawn == 0 && !text.empty()) ok = false;
  // A path is not clipped as drawn text is: lines past the rectangle are left out.
  if ((format & DT_NOCLIP) == 0) points = ClipLines(points, rect.top, rect.bottom, lineHeight);
  if (!points.empty()) {
    CPath path;
    path.m_points = std::move(points);
    const CSolidBrush black(RGB(0, 0, 0));
    ok = graphics.FillPath(black, path) && ok;
  }
  return ok;
}

bool DrawCoverSheetPage(CoverSheetDrawing& drawing) {
  if (drawing.info == nullptr || drawing.screen == nullptr) return false;
  const CoverSheetInfo& info = *drawing.info;
  const int x = drawing.screen->dpiX, y = drawing.screen->dpiY;
  SetTextColor(drawing.memoryDc, RGB(0, 0, 0));
  const int line = MeasureText(CoverSheetFont(*drawing.screen, false), u" ", 0, 0);
  RECT rect;
  rect.left = static_cast<LONG>(x * 0.5);
  rect.top = static_cast<LONG>(y * 1.5);
  rect.right = rect.left + x * 7;
  rect.bottom = rect.top;
  BlockWriter writer(drawing, rect, line);

  const bool anySender = !info.sender[0].empty() || !info.sender[1].empty() ||
                         !info.sender[2].empty() || !info.senderLine56.empty() ||
                         !info.senderLine48.empty();
  if (info.senderFlag != 0 && anySender) {
    if (!SenderBlock(drawing, writer)) return false;
    rect.top += line / 2;
  }

  const bool recipients =
      (info.recipientKind == 2 && !info.recipient.empty()) ||
      (info.recipientKind == 1 && !info.recipients.empty()) ||
      (info.recipientKind != 0 && info.recipientKind != 1 && info.recipientKind != 2);
  if (recipients) {
    if (!writer.Heading(kCoverRecipientHeading)) return false;
    if (info.recipientKind == 2) {
      rect.bottom = rect.top + line;
      if (!writer.Text(info.recipient, DT_WORDBREAK | DT_NOCLIP)) return false;
    } else if (info.recipientKind == 1) {
      std::u16string joined;
      for (const std::u16string& name : info.recipients) {
        if (!joined.empty()) joined += u' ';
        joined += name;
      }
      rect.bottom = rect.top + 25 * line;
      if (!writer.Text(joined, DT_WORDBREAK)) return false;
    }
    rect.top += line / 2;
  }

  if (!info.message.empty()) {
    if (!writer.Heading(kCoverMessageHeading)) return false;
    LONG bottom = rect.top + 15 * line;
    if (info.paper == 0) bottom = std::min<LONG>(bottom, static_cast<LONG>(y * 11.2));
    if (info.paper == 1) bottom = std::min<LONG>(bottom, static_cast<LONG>(y * 10.5));
    rect.bottom = bottom;
    if (!writer.Text(info.message, DT_WORDBREAK)) return false;
  }
  return true;
}

}  // namespace Qvpf
