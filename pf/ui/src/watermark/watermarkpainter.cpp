// pf/ui/src/watermark/watermarkpainter.cpp - CWatermarkPainter: size, place and drawing
// The constants are the single-precision values the geometry was made with (pi as
// 3.1415925, tan 15 degrees as 0.2679492, 0.2 as 0.20000005); halves are integer ones.
#include "qvui/watermark/watermarkpainter.h"

#include "win/system.h"

#include <algorithm>
#include <cmath>

namespace Qvpf {
namespace {

// Sizes, places and draws the watermark held in m_record, as text or bitmap, on a page or as a
// sample. Sizes are worked out in screen pixels; GridPlace turns them into an offset from the page
// centre with y pointing up, and SetTransform combines that offset with rotation, drawing scale
// and output resolution. Text becomes CPath figures that CGraphics fills, while bitmaps go through
// DrawImage. The record, the colour and transparency flags and m_drawScale must be set before
// drawing, because the helpers read them again at each step.
constexpr float kWmPi = 3.1415925f;
constexpr float kWmItalicSlope = 0.2679492f;
constexpr float kWmTextMargin = 0.20000005f;
constexpr double kWmTileBudget = 13791008;

/// An angle brought into 0-360, then folded into 0-90 for the rotated size.
int WmFoldAngle(int angle) {
  // The remainder keeps its sign in C++: -30 stays -30, becomes 330 and folds to 30, which has the
  // same rotated extent.
  int a = angle % 360;
  if (a < 0) a += 360;
  if (a <= 90) return a;
  if (a <= 180) return 180 - a;
  if (a <= 270) return a - 180;
  return 360 - a;
}

}  // namespace

// Holds finished paths so that tiling can build them once and fill them again under a new
// transform for each tile.
struct CWatermarkPainter::TextFigures {
  std::unique_ptr<CPath> border;
  std::unique_ptr<CPath> text;
};

CWatermarkPainter::CWatermarkPainter(CGraphics* graphics, HDC dc, int pageWidth, int pageHeight,
                                     const RECT& paper, const RECT& margins)
    : m_graphics(graphics),
      m_hdc(dc),
      m_pageWidth(pageWidth),
      m_pageHeight(pageHeight),
      m_paper(paper),
      m_margins(margins),
      m_screen(new GDIInfo) {}

CWatermarkPainter::~CWatermarkPainter() { delete m_screen; }

// The record keeps the font size in points, and the result is in screen pixels: 12 points at font
// scale 1 and 96 dpi give -16. A negative height makes GDI match the character height rather than
// the cell height.
LOGFONTW CWatermarkPainter::ScaledFont() const {
  LOGFONTW font = m_record.logFont;
  font.lfHeight =
      -MulDiv(static_cast<int>(m_record.logFont.lfHeight * m_fontScale + 0.5), m_screen->dpiY, 72);
  font.lfWidth =
      -MulDiv(static_cast<int>(m_record.logFont.lfWidth * m_fontScale + 0.5), m_screen->dpiX, 72);
  return font;
}

WMSize CWatermarkPainter::TextExtent() const {
  const LOGFONTW font = ScaledFont();
  HFONT made = CreateFontIndirectW(&font);
  HGDIOBJ old = made != nullptr ? SelectObject(m_hdc, made) : nullptr;
  RECT r{0, 0, 0, 0};
  // DT_CALCRECT measures without drawing, and DT_NOPREFIX keeps an ampersand as a character
  // instead of an underline mark.
  DrawTextW(m_hdc, m_record.text, -1, &r, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
  if (old != nullptr) SelectObject(m_hdc, old);
  if (made != nullptr) DeleteObject(made);
  WMSize size{r.right - r.left, r.bottom - r.top};
  // Slanted letters lean out of the measured box, by 26 pixels for a height of 100.
  if (m_record.logFont.lfItalic == 1) size.w += static_cast<int>(size.h * kWmItalicSlope);
  return size;
}

float CWatermarkPainter::PenWidth() const {
  // Bitmaps have no border, so the pen terms drop out of the placement code they share with text.
  if (m_record.type == 1) return 0;
  // Undoes the negative sign of the scaled height. A 16 pixel bold font at drawing scale 1 gives a
  // pen of 1.12.
  const double height = -ScaledFont().lfHeight;
  const double factor = m_record.logFont.lfWeight == 700 ? 0.07 : 0.06;
  return static_cast<float>(height * factor * m_drawScale);
}

COLORREF CWatermarkPainter::Color() const {
  const int keep = 100 - m_record.density;
  // Density 100 keeps the colour and 0 gives white. A channel of 100 at density 40 moves 60
  // percent of the way to 255: 100 + 155 * 60 / 100 = 193.
  auto lighten = [keep](int c) { return c + (255 - c) * keep / 100; };
  const int r = lighten(GetRValue(m_record.color)), g = lighten(GetGValue(m_record.color)),
            b = lighten(GetBValue(m_record.color));
  if (m_color) return RGB(r, g, b);
  const auto grey = static_cast<BYTE>(static_cast<int>(r * 0.3 + g * 0.6 + b * 0.1));
  return RGB(grey, grey, grey);
}

WMSize CWatermarkPainter::BoxSize() const {
  const WMSize t = TextExtent();
  const float p = PenWidth();
  switch (m_record.border) {
    // Leaves a tenth of the text size free on each side, plus the pen: text of 200 by 50 with pen
    // 3 gives 243 by 63.
    case 2: return {static_cast<int>(t.w * 1.2f + p), static_cast<int>(t.h * 1.2f + p)};
    case 1: {
      // The circle's diameter is the text's diagonal plus the pen, so the corners fit inside: 30
      // by 40 with pen 2 gives 52.
      const int32_t square = t.w * t.w + t.h * t.h;
      const int side = static_cast<int>(p + std::sqrt(static_cast<double>(square)));
      return {side, side};
    }
    default: return t;
  }
}

WMSize CWatermarkPainter::RotatedSize(WMSize box) const {
  // A circle takes the same room at every angle.
  if (m_record.border == 1) return box;
  // Computes the upright rectangle around the turned box. Folding the angle first keeps sine and
  // cosine from going negative, so both parts add up: 100 by 20 at 90 degrees gives 20 by 100.
  const float t = static_cast<float>(WmFoldAngle(m_record.angle)) / 180 * kWmPi;
  const float c = std::cos(t), s = std::sin(t);
  return {static_cast<int>(box.w * c + box.h * s), static_cast<int>(box.w * s + box.h * c)};
}

WMSize CWatermarkPainter::BitmapSize(const CBitmap& bitmap) const {
  const double s = m_record.scale;
  // Pixels divided by pixels per metre give metres, which become millimetres, inches and then
  // screen pixels. For example, 1000 pixels at 10000 per metre are 3.937 inches, or 378 pixels at
  // 96 dpi and scale 100.
  const double w = static_cast<double>(bitmap.Width()) / bitmap.PelsX() * 1000 *
                       0.03937007859349251 * m_screen->dpiX * s / 100 +
                   0.5;
  const double h = static_cast<double>(bitmap.Height()) / bitmap.PelsY() * 1000 *
                       0.03937007859349251 * m_screen->dpiY * s / 100 +
                   0.5;
  return {static_cast<int>(w), static_cast<int>(h)};
}

// Gives the offset of the figure's centre from the page centre, y upwards. Positions 0 to 8 fill a
// three by three grid from left to right, then top to bottom; a position outside that range gets
// only the user's offsets.
void CWatermarkPainter::GridPlace(WMSize size, float& x, float& y) const {
  // The offsets are tenths of a millimetre: 254 is one inch, or 96 pixels at 96 dpi.
  const float xo = m_record.horizontal * 0.0393701f * m_screen->dpiX / 10;
  const float yo = m_record.vertical * 0.0393701f * m_screen->dpiY / 10;
  const float a = PenWidth() * 0.5f;
  const int pw = (m_paper.right - m_paper.left) / 2, ph = (m_paper.bottom - m_paper.top) / 2;
  const int w2 = size.w / 2, h2 = size.h / 2;
  const int mL = m_margins.left, mT = m_margins.top, mR = m_margins.right, mB = m_margins.bottom;
  x = xo;
  y = yo;
  if (m_record.position < 0 || m_record.position > 8) return;
  switch (m_record.position % 3) {
    // Half the figure is added so that its edge, not its centre, meets the margin. On paper 800
    // wide, a figure of 100 with margin 20 and no pen or offset gets 50 - 400 + 20 = -330, so its
    // left edge lies 20 inside the paper.
    case 0: x = w2 + xo + a - pw + mL; break;
    case 1: x = mL + xo - mR; break;
    default: x = pw - mR + xo - w2 - a; break;
  }
  switch (m_record.position / 3) {
    case 0: y = ph - mT + yo - h2 - a; break;
    case 1: y = mB + yo - mT; break;
    default: y = h2 + yo + a - ph + mB; break;
  }
}

// The order of steps matters: o brings the figure's centre to the origin, so that rotation and
// scaling happen about that centre, and only then is it moved to its place on the page.
void CWatermarkPainter::SetTransform(POINT o, float x, float y, int angle) {
  CGraphics& g = *m_graphics;
  // Transforms accumulate, so without this reset the previous figure's placement would carry over.
  g.m_world = {1, 0, 0, 1, 0, 0};
  g.TranslateTransform(static_cast<float>(o.x), static_cast<float>(o.y));
  // With y pointing up, a positive angle turns counterclockwise and the offsets from GridPlace
  // apply directly. The second flip below returns to the page's downward y.
  g.ScaleTransform(1, -1);
  const float theta = static_cast<float>(angle) / 180 * kWmPi;
  const float c = std::cos(theta), s = std::sin(theta);
  g.AppendTransform({c, s, -s, c, 0, 0});
  g.ScaleTransform(m_drawScale, m_drawScale);
  // Comes after the drawing scale, so the offset itself is not scaled.
  g.TranslateTransform(x, y);
  g.ScaleTransform(1, -1);
  g.TranslateTransform(static_cast<float>(m_pageWidth / 2), static_cast<float>(m_pageHeight / 2));
  // Goes from screen pixels to output pixels: a factor of 6.25 for 600 dpi output and a 96 dpi
  // screen.
  g.ScaleTransform(static_cast<float>(g.m_resolution[0]) / m_screen->dpiX,
                   static_cast<float>(g.m_resolution[1]) / m_screen->dpiY);
}

std::vector<POINT> CWatermarkPainter::TileOrigins(int sw, int sh) const {
  std::vector<POINT> origins;
  // A step below 1 would keep the loops from advancing, so one tile at the page corner stands in,
  // provided the page has an area.
  if (sw < 1 || sh < 1) {
    if (m_pageWidth > 0 && m_pageHeight > 0) origins.push_back({0, 0});
    return origins;
  }
  // Tiles run down each column, and the last ones may overhang: a page of 250 by 100 with steps of
  // 100 gets origins at x = 0, 100 and 200.
  for (int x = 0; x < m_pageWidth; x += sw)
    for (int y = 0; y < m_pageHeight; y += sh) origins.push_back({x, y});
  return origins;
}

// Chooses the factor for resampling a bitmap drawn n times, weighing the pixel total of all tiles
// against kWmTileBudget.
double CWatermarkPainter::TileFactor(int bw, int bh, int scale, int n) {
  const float s = static_cast<float>(scale);
  float e = bw * 0.0038999999f * 200 * s / 100 * bh * 0.0038999999f * 200 * s / 100 * n;
  e = std::min(e, static_cast<float>(kWmTileBudget));
  const double g0 = std::sqrt(15.0 / n);
  // n cancels out, so t is 15 times the bitmap's own pixels.
  const double t = bw * g0 * bh * g0 * n;
  // At this factor the n copies together use exactly the budget. A bitmap of 1000 by 1000 in 60
  // tiles has t = 15000000, which is over the budget, and so gets about 0.48.
  const double fit = std::sqrt(kWmTileBudget / bw / bh / n);
  if (t > kWmTileBudget) return fit;
  if (e > t) {
    const int32_t pixels = bw * bh;
    // The original pixels are kept when all copies fit the budget. Otherwise the choice depends on
    // whether e was cut to the budget above.
    if (static_cast<int64_t>(pixels) * n > kWmTileBudget)
      return e == static_cast<float>(kWmTileBudget) ? fit : g0;
    return 1;
  }
  return g0;
}

void CWatermarkPainter::BuildTextFigures(const RECT& box, bool tiled, TextFigures& out) const {
  const float p = PenWidth(), a = p / 2;
  const WMSize t = TextExtent();
  // The pen straddles the box edge, half inside and half outside: with pen 4, a right edge at 100
  // gives 98 here and 102 for the outer figure.
  const RECT inner{static_cast<int>(box.left + a + 0.5), static_cast<int>(box.top + a + 0.5),
                   static_cast<int>(box.right - a + 0.5), static_cast<int>(box.bottom - a + 0.5)};
  const RECT outer{static_cast<int>(box.left - a + 0.5), static_cast<int>(box.top - a + 0.5),
                   static_cast<int>(box.right + a + 0.5), static_cast<int>(box.bottom + a + 0.5)};
  POINT origin{0, 0};
  out.border = std::make_unique<CPath>();
  if (m_record.border == 2) {
    out.border->AddRectangle(outer);
    // Opposite directions let a winding fill cover just the ring between the two edges. Reverse
    // turns the whole path, so it has to run before the inner edge is added.
    out.border->Reverse();
    out.border->AddRectangle(inner);
    const double round = tiled ? 0 : 0.5;
    // Skips the pen and half of the margin that BoxSize added: text 200 wide with pen 3, untiled,
    // starts at 20 + 3 = 23.
    origin = {static_cast<int>(t.w * kWmTextMargin * 0.5 + p + round),
              static_cast<int>(t.h * kWmTextMargin * 0.5 + p + round)};
  } else if (m_record.border == 1) {
    out.border->AddEllipse(outer);
    out.border->Reverse();
    out.border->AddEllipse(inner);
    // Centres the text in the circle; box.right serves as the width because the callers' boxes
    // start at 0.
    origin = {static_cast<int>((box.right - t.w) / 2 + a + 0.5),
              static_cast<int>((box.bottom - t.h) / 2 + a + 0.5)};
  }
  out.text = std::make_unique<CPath>();
  out.text->AddText(CFont(ScaledFont()), m_record.text, origin);
}

bool CWatermarkPainter::FillTextFigures(const TextFigures& figures) {
  std::unique_ptr<CBrush> brush;
  if (m_transparency)
    brush = std::make_unique<CHatchBrush>(1, Color());
  else
    brush = std::make_unique<CSolidBrush>(Color());
  bool drawn = true;
  // Without a border this path is empty and is skipped.
  if (!figures.border->m_points.empty()) drawn = m_graphics->FillPath(*brush, *figures.border);
  if (!figures.text->m_points.empty()) drawn = m_graphics->FillPath(*brush, *figures.text) && drawn;
  return drawn;
}

bool CWatermarkPainter::DrawText() {
  if (m_record.text[0] == 0) return true;
  const WMSize box = BoxSize();
  if (m_record.repeatOnWholePage) return DrawTiledText(box);
  const POINT o{-(box.w / 2), -(box.h / 2)};
  float x = 0, y = 0;
  // The turned size is placed against the margins, while o uses the unturned box because the
  // rotation happens about its centre.
  GridPlace(RotatedSize(box), x, y);
  SetTransform(o, x, y, m_record.angle);
  TextFigures figures;
  BuildTextFigures({0, 0, box.w, box.h}, false, figures);
  FillTextFigures(figures);
  return true;
}

bool CWatermarkPainter::DrawTiledText(WMSize box) {
  const WMSize step = RotatedSize(box);
  TextFigures figures;
  // Built once in box coordinates; only the transform changes from tile to tile.
  BuildTextFigures({0, 0, box.w, box.h}, true, figures);
  const int pw = (m_paper.right - m_paper.left) / 2, ph = (m_paper.bottom - m_paper.top) / 2;
  const int a = static_cast<int>(PenWidth() / 2 + 0.5);
  const POINT o{-(box.w / 2), -(box.h / 2)};
  for (const POINT& tile : TileOrigins(step.w, step.h)) {
    // Converts a tile's corner, counted from the top left, into a centre measured from the page
    // centre: the first tile of 100 on paper 800 wide lies at 50 - 400 = -350, plus half the pen.
    const int x = step.w / 2 - pw + a + tile.x;
    const int y = ph - tile.y - a - step.h / 2;
    SetTransform(o, static_cast<float>(x), static_cast<float>(y), m_record.angle);
    FillTextFigures(figures);
  }
  return true;
}

bool CWatermarkPainter::LoadBitmap(CBitmap& bitmap) const {
  if (!bitmap.Load() || !bitmap.Loaded()) return false;
  bitmap.Lighten(static_cast<uint16_t>(m_record.density));
  if (!m_color) bitmap.ToGrey();
  return true;
}

bool CWatermarkPainter::DrawBitmap() {
  if (m_record.bitmapPath[0] == 0) return true;
  CBitmap bitmap(m_record.bitmapPath);
  if (!LoadBitmap(bitmap)) return false;
  if (m_record.scale == 0) return false;
  const WMSize size = BitmapSize(bitmap);
  if (m_record.repeatOnWholePage) return DrawTiledBitmap(bitmap, size);
  float x = 0, y = 0;
  GridPlace(size, x, y);
  // The angle is 0 because DrawImage cannot turn a bitmap.
  SetTransform({-(size.w / 2), -(size.h / 2)}, x, y, 0);
  m_graphics->DrawImage(bitmap, {0, 0, size.w, size.h});
  return true;
}

bool CWatermarkPainter::DrawTiledBitmap(CBitmap& bitmap, WMSize size) {
  const std::vector<POINT> tiles = TileOrigins(size.w, size.h);
  // The drawn size was computed before this, so changing the pixel count alters the detail but not
  // the size of a tile.
  if (!tiles.empty())
    bitmap.Resample(TileFactor(bitmap.Width(), bitmap.Height(), m_record.scale,
                               static_cast<int>(tiles.size())));
  const int pw = (m_paper.right - m_paper.left) / 2, ph = (m_paper.bottom - m_paper.top) / 2;
  const POINT o{-(size.w / 2), -(size.h / 2)};
  for (const POINT& tile : tiles) {
    const int x = size.w / 2 - pw + tile.x;
    const int y = ph - tile.y - size.h / 2;
    SetTransform(o, static_cast<float>(x), static_cast<float>(y), 0);
    m_graphics->DrawImage(bitmap, {0, 0, size.w, size.h});
  }
  return true;
}

// Reports only the size, with the corner at 0, 0; offsets and tiling play no part.
bool CWatermarkPainter::GetBounds(RECT* out) {
  if (out == nullptr) return false;
  if (m_record.type == 1) {
    CBitmap bitmap(m_record.bitmapPath);
    if (!bitmap.Load()) return false;
    const WMSize size = BitmapSize(bitmap);
    *out = {0, 0, size.w, size.h};
    return true;
  }
  const WMSize size = RotatedSize(BoxSize());
  *out = {0, 0, size.w, size.h};
  return true;
}

// Answers only for a single watermark that has been moved off its grid position; with both offsets
// zero, or when tiled, there is no rectangle.
bool CWatermarkPainter::GetPlacedRect(RECT* out) {
  if (out == nullptr) return false;
  if (m_record.horizontal == 0 && m_record.vertical == 0) return false;
  if (m_record.repeatOnWholePage) return false;
  WMSize size;
  if (m_record.type == 1) {
    CBitmap bitmap(m_record.bitmapPath);
    if (!bitmap.Load()) return false;
    size = BitmapSize(bitmap);
  } else {
    size = RotatedSize(BoxSize());
  }
  float x = 0, y = 0;
  GridPlace(size, x, y);
  const float left = m_pageWidth / 2 + x - size.w / 2;
  // Turns the upward offset from the centre into a distance from the top: page height 1000, y =
  // 200 and height 100 give 500 - 200 - 50 = 250.
  const float top = m_pageHeight / 2 - y - size.h / 2;
  const int e = static_cast<int>(PenWidth() * 0.5 + 0.5);
  *out = {static_cast<int>(left - e), static_cast<int>(top - e),
          static_cast<int>(size.w + left + e), static_cast<int>(size.h + top + e)};
  return true;
}

void CWatermarkPainter::DrawSampleBox(const RECT& box) {
  std::unique_ptr<CBrush> brush;
  if (m_transparency)
    brush = std::make_unique<CHatchBrush>(1, Color());
  else
    brush = std::make_unique<CSolidBrush>(Color());
  const float p = PenWidth(), a = p / 2;
  const WMSize t = TextExtent();
  POINT origin{0, 0};
  if (m_record.border != 0) {
    CPen pen;
    BrushInfo info;
    brush->GetInfo(info);
    // The outline takes over the brush's colour or hatch, so border and text match.
    pen.kind = info.kind;
    pen.color = info.color;
    pen.hatch = info.kind == XColor::kPattern ? info.pattern : -1;
    // StrokePath maps points but not the pen width, so it is converted here: pen 3 at 600 dpi
    // output and a 96 dpi screen gives 19.
    pen.width = static_cast<int>(m_graphics->m_resolution[1] * p / m_screen->dpiY + 0.5);
    CPath outline;
    if (m_record.border == 2) {
      outline.AddRectangle(box);
      origin = {static_cast<int>(t.w * kWmTextMargin * 0.5 + p + 0.5),
                static_cast<int>(t.h * kWmTextMargin * 0.5 + p + 0.5)};
    } else {
      outline.AddEllipse(box);
      origin = {static_cast<int>((box.right - t.w) / 2 + a + 0.5),
                static_cast<int>((box.bottom - t.h) / 2 + a + 0.5)};
    }
    m_graphics->StrokePath(pen, outline);
  }
  CPath text;
  if (text.AddText(CFont(ScaledFont()), m_record.text, origin)) m_graphics->FillPath(*brush, text);
}

bool CWatermarkPainter::DrawSample() {
  if (m_drawScale == 1.0f) return false;
  if (m_record.type == 1) {
    if (m_record.bitmapPath[0] == 0) return true;
    CBitmap bitmap(m_record.bitmapPath);
    if (!LoadBitmap(bitmap)) return false;
    const WMSize size = BitmapSize(bitmap);
    SetTransform({-(size.w / 2), -(size.h / 2)}, 0, 0, 0);
    m_graphics->DrawImage(bitmap, {0, 0, size.w, size.h});
    return true;
  }
  if (m_record.text[0] == 0) return true;
  // PenWidth includes the drawing scale; dividing takes it out again, because the offset is
  // applied after scaling.
  const float d = PenWidth() / m_drawScale;
  const WMSize box = BoxSize();
  const POINT o{-(box.w / 2), -(box.h / 2)};
  SetTransform(o, d, -d, m_record.angle);
  // Draws a light grey shadow first, one pen width to the right and down, then the figure over it.
  // Color reads the record, so the colour is switched there and the second value remains
  // afterwards.
  m_record.color = 0xC8C8C8;
  DrawSampleBox({0, 0, box.w, box.h});
  SetTransform(o, 0, 0, m_record.angle);
  // A COLORREF holds blue in its high byte, so this is pure blue.
  m_record.color = 0xFF0000;
  DrawSampleBox({0, 0, box.w, box.h});
  return true;
}

}  // namespace Qvpf
