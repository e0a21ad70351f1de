// pf/ui/src/watermark/wmpreview.cpp - the watermark preview picture
// The page is drawn at the screen's resolution into a page layer by the painter that
// prints; its printable part is shrunk onto a sheet fitted into the control, over a
// shadow. The editor's preview also keeps the watermark drawn at sheet scale in the middle
// of a layer three sheets wide and high: a drag only copies the part of it under the
// cursor, so that a step never paints the page again.
#include "qvpf/datamgr.h"
#include "qvpf/watermark.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_rowclasses.h"
#include "qvui/watermark/minigdi.h"
#include "qvui/watermark/watermarkpainter.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/gdi_modes.h"
#include "win/user.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Qvpf {

namespace wm_preview {

// Paints the control from off-screen layers. Outside a drag, OnPaint has PrepareGeometry size and
// clear the layers, lets the painter draw into the page layer, and Compose builds the finished
// picture in m_composed, which is then copied to the window. During a drag, DragStep turns the
// cursor position into the wmHorizontal and wmVertical settings and builds m_composed itself, so
// OnPaint only copies. The m_dragging flag chooses between the two paths, and DragStep relies on
// the watermark layer and m_wmSize left by the last full paint.
constexpr COLORREF kPvWhite = RGB(255, 255, 255);
constexpr COLORREF kPvGuide = RGB(255, 0, 255);
constexpr int kShownHorizontalItem = 41038;
constexpr int kShownVerticalItem = 41040;
constexpr UINT kPvFullRedraw = RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_FRAME;

/// Micrometres as pixels at \p dpi.
int PvPixels(double micrometres, int dpi) {
  // One micrometre is 0.0393700786 thousandths of an inch, so A4's 210000 at 96 dpi gives 793.7,
  // which adding 0.5 and truncating turns into 794. The cast truncates toward zero, so negative
  // input is not rounded the same way.
  return static_cast<int>(micrometres * 0.0393700786 * dpi / 1000.0 + 0.5);
}

// Reads leading digits and stops at the first other character; text without a number gives 0.
int PvInt(const std::string& text) {
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

// Mirrors the rectangle on its diagonal, which turns portrait coordinates into landscape ones and
// back.
void PvTranspose(RECT& r) {
  std::swap(r.left, r.top);
  std::swap(r.right, r.bottom);
}

bool PvStarts(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace wm_preview

using namespace wm_preview;

// Reads text such as "(50,60)" into x = 50 and y = 60. Both outputs are cleared first, so the
// caller has 0 and 0 when false comes back for a missing bracket or comma. A missing closing
// bracket still returns true, with y left at 0.
bool ParsePrintableOrigin(const std::string& text, long& x, long& y) {
  x = 0;
  y = 0;
  const size_t open = text.find('(');
  const size_t comma = open == std::string::npos ? open : text.find(',', open);
  if (comma == std::string::npos) return false;
  // Origins are small numbers of 1/1200 inch; anything out of range counts as 0.
  auto number = [](const std::string& part) {
    // strtol reports overflow only through errno and does not reset it on success, so it must be
    // cleared before the call.
    errno = 0;
    const long v = std::strtol(part.c_str(), nullptr, 10);
    return errno != 0 || v < -1000000 || v > 1000000 ? 0 : v;
  };
  x = number(text.substr(open + 1, comma - open - 1));
  const size_t close = text.find(')', comma);
  if (close != std::string::npos) y = number(text.substr(comma + 1, close - comma - 1));
  return true;
}

CBitmapCtrl_WatermarkPreview::CBitmapCtrl_WatermarkPreview(CSystemUIInfo* owner, IDataMgr* data,
                                                           HWND dialog, const std::string& name)
    : CBitmapCtrl(owner, data, dialog, name), m_screen(new GDIInfo) {
  m_paper = Setting("wmPreviewPaperSize");
  m_orientation = Setting("wmPreviewOrientation");
}

// The brushes, layers and m_screen belong to this object. Deleting the brushes here is possible
// because FillRect only borrows them and no layer keeps them selected.
CBitmapCtrl_WatermarkPreview::~CBitmapCtrl_WatermarkPreview() {
  FreeLayers();
  if (m_white != nullptr) DeleteObject(m_white);
  if (m_shadow != nullptr) DeleteObject(m_shadow);
  FreeLayer(m_composed);
  FreeLayer(m_background);
  delete m_screen;
}

// An absent data manager and a failed read both give an empty string, so each comparison made by a
// caller also decides what happens when the setting cannot be read.
std::string CBitmapCtrl_WatermarkPreview::Setting(const char* feature) {
  std::string value;
  if (GetDataMgr() == nullptr || FAILED(GetDataMgr()->GetOptionString(feature, value)))
    value.clear();
  return value;
}

// Replaces whatever the layer held. On failure, or for a width or height of zero or less, the
// layer is left empty, so callers may test either the result or layer.dc.
bool CBitmapCtrl_WatermarkPreview::MakeLayer(Layer& layer, int width, int height) {
  FreeLayer(layer);
  if (width <= 0 || height <= 0) return false;
  HDC screen = GetDC(nullptr);
  layer.dc = CreateCompatibleDC(screen);
  // The bitmap is made compatible with the screen, not with the new memory DC: a fresh memory DC
  // holds a 1 by 1 monochrome bitmap, and a bitmap made from it would have no colours.
  layer.bitmap = layer.dc != nullptr ? CreateCompatibleBitmap(screen, width, height) : nullptr;
  ReleaseDC(nullptr, screen);
  if (layer.bitmap == nullptr) {
    FreeLayer(layer);
    return false;
  }
  layer.old = SelectObject(layer.dc, layer.bitmap);
  layer.width = width;
  layer.height = height;
  return true;
}

// GDI does not delete a bitmap that is still selected into a DC, so the old one goes back first.
// The final reset makes a second call harmless.
void CBitmapCtrl_WatermarkPreview::FreeLayer(Layer& layer) {
  if (layer.dc != nullptr && layer.old != nullptr) SelectObject(layer.dc, layer.old);
  if (layer.bitmap != nullptr) DeleteObject(layer.bitmap);
  if (layer.dc != nullptr) DeleteDC(layer.dc);
  layer = Layer{};
}

// Frees just the layers whose size follows the paper. m_composed and m_background have the size of
// the control and stay.
void CBitmapCtrl_WatermarkPreview::FreeLayers() {
  FreeLayer(m_pageLayer);
  FreeLayer(m_shadowLayer);
  FreeLayer(m_paperLayer);
  FreeLayer(m_wmLayer);
}

bool CBitmapCtrl_WatermarkPreview::Init(CToolTip* tip) {
  m_white = CreateSolidBrush(kPvWhite);
  m_shadow = CreateSolidBrush(GetSysColor(IsEditorPreview() ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW));
  RECT client{};
  if (GetControlWindow() != nullptr) GetClientRect(GetControlWindow(), &client);
  // This may fail while the control has no size; PrepareGeometry tries again when it finds the DC
  // null.
  MakeLayer(m_composed, client.right, client.bottom);
  return CBitmapCtrl::Init(tip);
}

// Hooks the window procedure on the first call only, then asks for a full repaint. No repaint is
// requested during a drag, because the picture is then kept up to date by DragStep.
bool CBitmapCtrl_WatermarkPreview::Update() {
  if (GetChangeFlags() != 0) SetLabelText();
  if (!m_subclassed) {
    SubclassWindow();
    m_subclassed = true;
  }
  RefreshShowState();
  if (!m_dragging && GetControlWindow() != nullptr)
    RedrawWindow(GetControlWindow(), nullptr, nullptr, kPvFullRedraw);
  return true;
}

// --- geometry ---------------------------------------------------------------------------------

bool CBitmapCtrl_WatermarkPreview::ReadPrintableArea(const std::string& paper, RECT& out) {
  IDataMgr* data = GetDataMgr();
  std::vector<std::string> values;
  if (Setting("PDLKind") == "PS") {
    if (FAILED(data->GetOptionKeywordValue("PaperSize", paper, "ImageableArea", values)) ||
        values.size() < 4)
      return false;
    // The four values arrive in the order bottom, top, right, left, and are put into RECT order
    // here.
    out = {PvInt(values[3]), PvInt(values[1]), PvInt(values[2]), PvInt(values[0])};
    return true;
  }
  long x = 0, y = 0;
  // Papers with these prefixes take their origin from the SpecifySize option instead of from an
  // entry of their own.
  if (PvStarts(paper, "QVC_") || PvStarts(paper, "QVL_") || paper == "SpecifySize") {
    auto number = [&](const char* keyword) -> long {
      DWORD type = 0, size = 0;
      const BYTE* value = nullptr;
      if (FAILED(data->GetOptionAttribute("PaperSize", "SpecifySize", keyword, &type, &value,
                                          &size)) ||
          value == nullptr || size == 0)
        return 0;
      // The value is a byte buffer with a length, so the string is built from both and does not
      // depend on a closing zero.
      return std::strtol(std::string(reinterpret_cast<const char*>(value), size).c_str(), nullptr,
                         10);
    };
    x = number("*CustPrintableOriginX:");
    y = number("*CustPrintableOriginY:");
  } else {
    DWORD type = 0, size = 0;
    const BYTE* value = nullptr;
    if (SUCCEEDED(data->GetOptionAttribute("PaperSize", paper.c_str(), "*PrintableOrigin:", &type,
                                           &value, &size)) &&
        value != nullptr)
      ParsePrintableOrigin(std::string(reinterpret_cast<const char*>(value), size), x, y);
  }
  // The limit keeps the multiplication below inside a 32-bit long: 1000000 * 254 is 254 million.
  // The custom keywords need it, since their numbers come straight from strtol.
  if (x < -1000000 || x > 1000000) x = 0;
  if (y < -1000000 || y > 1000000) y = 0;
  // Converts 1/1200 inch to micrometres, as 25400 / 1200 equals 254 / 12. An origin of 1200
  // becomes 25400, and 200 becomes 4233.
  x = x * 254 / 12;
  y = y * 254 / 12;
  if (FAILED(data->GetOptionKeywordValue("PaperSize", paper, "PaperDimension", values)) ||
      values.size() < 2)
    return false;
  const int width = PvInt(values[0]), height = PvInt(values[1]);
  // One origin serves both opposite edges: the unprintable border is taken to be as wide on the
  // right as on the left, and as high at the bottom as at the top.
  out = {static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(width - x),
         static_cast<LONG>(height - y)};
  return true;
}

// Gives the user's margins in page pixels, counted from the edge of the printable area and not
// from the paper edge. They stay zero when SpecifyMargins is not "On" or when the printable area
// cannot be read.
bool CBitmapCtrl_WatermarkPreview::ReadMargins(RECT& out) {
  out = {0, 0, 0, 0};
  if (Setting("SpecifyMargins") != "On") return true;
  IDataMgr* data = GetDataMgr();
  auto number = [&](const std::string& feature) {
    int32_t value = 0;
    if (FAILED(data->GetOptionInt(feature, value))) value = 0;
    return value;
  };
  std::map<std::string, RECT> table;
  std::vector<std::string> entries;
  data->GetOptionNames("MarginsEntryList", entries);
  // The empty test keeps the unsigned subtraction from wrapping to a huge count. Entry numbers
  // start at 1 and run to the list size less two: five names read entries 1 to 3, and two names or
  // fewer read none.
  for (size_t i = 1; i + 1 <= entries.size() - (entries.empty() ? 0 : 1); ++i) {
    const std::string p = "MarginsEntry" + std::to_string(i);
    const std::string paper = Setting((p + "_PaperSize").c_str());
    if (paper.empty() || paper == "NotDefined") continue;
    table[paper] = {number(p + "_Left"), number(p + "_Top"), number(p + "_Right"),
                    number(p + "_Bottom")};
  }
  // Written after the loop, so these values win over an entry of the same name. They are also the
  // fallback for a paper that has no entry.
  table["OtherSize"] = {number("Margins_Left"), number("Margins_Top"), number("Margins_Right"),
                        number("Margins_Bottom")};
  RECT m = table["OtherSize"];
  if (Setting("SpecifyMarginsPaperSize") != "Off")
    if (auto at = table.find(m_paper); at != table.end()) m = at->second;
  RECT printable{};
  if (!ReadPrintableArea(m_paper, printable)) return true;
  // Stored margins are tenths of a millimetre, hence the factor 100 to micrometres. A margin of 50
  // is 5000; less a border of 4233 that leaves 767, or 3 pixels at 96 dpi. A margin narrower than
  // the border comes out negative, and OnPaint blanks no strip for it.
  out.left = PvPixels(m.left * 100.0 - printable.left, m_screen->dpiX);
  out.right = PvPixels(m.right * 100.0 - printable.left, m_screen->dpiX);
  out.top = PvPixels(m.top * 100.0 - printable.top, m_screen->dpiY);
  out.bottom = PvPixels(m.bottom * 100.0 - printable.top, m_screen->dpiY);
  return true;
}

// Brings sizes, layers and margins up to date and clears the layers for drawing. It must succeed
// before any layer is used; after false, the caller draws no sheet. Both OnPaint and DragStep
// start with it.
bool CBitmapCtrl_WatermarkPreview::PrepareGeometry() {
  HWND window = GetControlWindow();
  if (window == nullptr || GetDataMgr() == nullptr) return false;
  const std::string paper = Setting("wmPreviewPaperSize");
  const std::string orientation = Setting("wmPreviewOrientation");
  RECT client{};
  GetClientRect(window, &client);
  // Takes a copy of what the window shows the first time through. Each later picture starts from
  // this copy, so an earlier sheet or shadow never shines through.
  if (m_background.dc == nullptr && MakeLayer(m_background, client.right, client.bottom)) {
    HDC windowDc = GetDC(window);
    BitBlt(m_background.dc, 0, 0, client.right, client.bottom, windowDc, 0, 0, SRCCOPY);
    ReleaseDC(window, windowDc);
  }
  if (m_composed.dc == nullptr) MakeLayer(m_composed, client.right, client.bottom);
  if (m_composed.dc == nullptr) return false;
  BitBlt(m_composed.dc, 0, 0, client.right, client.bottom, m_background.dc, 0, 0, SRCCOPY);

  const bool repeat = Setting("wmRepeatOnWholePage") == "On";
  m_paper = paper;
  if (repeat) m_margins = {0, 0, 0, 0};

  // The null test makes a call that follows a failed one try again, since failure leaves the page
  // layer empty. Repeat mode rebuilds the layers on every call.
  if (m_rebuild || paper != m_paper || orientation != m_orientation || repeat ||
      m_pageLayer.dc == nullptr) {
    m_rebuild = false;
    FreeLayers();
    m_orientation = orientation;
    std::vector<std::string> values;
    if (FAILED(GetDataMgr()->GetOptionKeywordValue("PaperSize", paper, "PaperDimension", values)) ||
        values.size() < 2)
      return false;
    const int width = PvInt(values[0]), height = PvInt(values[1]);
    RECT printable{};
    if (!ReadPrintableArea(paper, printable)) return false;
    const int shortSide = std::min(width, height), longSide = std::max(width, height);
    // Brings the area into portrait form, matching shortSide and longSide, whichever way round the
    // paper is defined. Landscape is applied further down, once, by transposing the pixel
    // rectangle.
    if (height < width) PvTranspose(printable);
    const bool landscape = orientation == "Landscape";
    // Ten pixels are held back, at least five on each side after centring, which leaves room for
    // the shadow of at most five.
    const int availW = client.right - 10, availH = client.bottom - 10;
    if (availW <= 0 || availH <= 0 || shortSide <= 0) return false;
    int w = 0, h = 0;
    if (!landscape) {
      // Fills the height first and falls back to the width if the sheet gets too wide. With 200 by
      // 300 pixels available, A4 gives 212 by 300, so w becomes 200 and h 282. The 64-bit product
      // is needed because pixels times micrometres can exceed an int.
      h = availH;
      w = static_cast<int>(static_cast<int64_t>(h) * shortSide / longSide);
      if (w > availW) {
        w = availW;
        h = static_cast<int>(static_cast<int64_t>(w) * longSide / shortSide);
      }
    } else {
      w = availW;
      h = static_cast<int>(static_cast<int64_t>(w) * shortSide / longSide);
      if (h > availH) {
        h = availH;
        w = static_cast<int>(static_cast<int64_t>(h) * longSide / shortSide);
      }
    }
    // In m_sheet, right and bottom hold the width and height, not the far edges. All code that
    // reads m_sheet depends on this.
    m_sheet = {(client.right - w) / 2, (client.bottom - h) / 2, w, h};
    m_printable = {
        PvPixels(printable.left, m_screen->dpiX), PvPixels(printable.top, m_screen->dpiY),
        PvPixels(printable.right, m_screen->dpiX), PvPixels(printable.bottom, m_screen->dpiY)};
    const int pageShort = PvPixels(shortSide, m_screen->dpiX);
    const int pageLong = PvPixels(longSide, m_screen->dpiY);
    if (!landscape) {
      m_page = {0, 0, pageShort, pageLong};
    } else {
      m_page = {0, 0, pageLong, pageShort};
      PvTranspose(m_printable);
    }
    // The width of the unprintable border as seen on the sheet: with a 200 pixel sheet, a 794
    // pixel page and a border of 16, 200 / 794 * 16 gives 4.
    m_offsets.x = static_cast<LONG>(static_cast<double>(w) / m_page.right * m_printable.left);
    m_offsets.y = static_cast<LONG>(static_cast<double>(h) / m_page.bottom * m_printable.top);
    m_scale = 1.0;
    if (!MakeLayer(m_pageLayer, m_page.right, m_page.bottom)) {
      // When the full-size bitmap cannot be created, the page is drawn at a tenth of the size: 794
      // by 1123 becomes 79 by 112. m_scale carries the factor on to the painter's font scale and
      // to the guide's circles.
      m_scale = 0.1;
      auto tenth = [](LONG& v) { v = static_cast<LONG>(v * 0.1 + 0.5); };
      for (LONG* v : {&m_page.right, &m_page.bottom, &m_printable.left, &m_printable.top,
                      &m_printable.right, &m_printable.bottom})
        tenth(*v);
      MakeLayer(m_pageLayer, m_page.right, m_page.bottom);
    }
    MakeLayer(m_shadowLayer, w, h);
    MakeLayer(m_paperLayer, w, h);
    // A drag moves the copied part by about half a sheet at most from the middle one, so with a
    // full sheet on each side the copy stays inside the layer.
    MakeLayer(m_wmLayer, 3 * w, 3 * h);
    // It is all or nothing: if one layer is missing the others are freed too, so a non-null page
    // layer later means that the whole set exists.
    if (m_pageLayer.dc == nullptr || m_shadowLayer.dc == nullptr || m_paperLayer.dc == nullptr ||
        m_wmLayer.dc == nullptr) {
      FreeLayers();
      return false;
    }
    RECT all{0, 0, 3 * w, 3 * h};
    // A new bitmap has undefined content, and the fill further down is skipped during a drag, so
    // it is cleared here as well.
    FillRect(m_wmLayer.dc, &all, m_white);
  }
  if (!repeat) ReadMargins(m_margins);
  const int w = m_sheet.right, h = m_sheet.bottom;
  const double pw = m_page.right, ph = m_page.bottom;
  // The same margins in sheet pixels, for the hit test and the copying in DragStep.
  m_sheetMargins = {
      static_cast<LONG>(m_margins.left * w / pw), static_cast<LONG>(m_margins.top * h / ph),
      static_cast<LONG>(m_margins.right * w / pw), static_cast<LONG>(m_margins.bottom * h / ph)};
  // While dragging, the watermark layer has to survive, because nothing draws it again until the
  // next full paint.
  if (!m_dragging) {
    RECT all{0, 0, 3 * w, 3 * h};
    FillRect(m_wmLayer.dc, &all, m_white);
  }
  RECT page{0, 0, m_page.right, m_page.bottom};
  FillRect(m_pageLayer.dc, &page, m_white);
  RECT sheet{0, 0, w, h};
  FillRect(m_shadowLayer.dc, &sheet, m_shadow);
  FillRect(m_paperLayer.dc, &sheet, m_white);
  return true;
}

// --- painting ---------------------------------------------------------------------------------

void CBitmapCtrl_WatermarkPreview::DrawGuide(const RECT& placed) {
  // Draws into the page layer, so the guide shrinks together with the page: a radius of 15 is
  // about 4 pixels on a 200 pixel sheet for a 794 pixel page. The null brush keeps the rectangle
  // from covering the watermark.
  HDC dc = m_pageLayer.dc;
  HPEN pen = CreatePen(PS_DASH, 1, kPvGuide);
  HBRUSH brush = CreateSolidBrush(kPvGuide);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, placed.left, placed.top, placed.right, placed.bottom);
  const std::string position = Setting("wmPosition");
  if (position != "Center") {
    const int r = static_cast<int>(15 * m_scale + 0.5);
    const LONG pL = m_printable.left, pT = m_printable.top;
    const LONG mL = m_margins.left, mT = m_margins.top, mR = m_margins.right, mB = m_margins.bottom;
    const LONG W = m_page.right, H = m_page.bottom;
    const LONG midX = std::lround((placed.left + placed.right) / 2.0);
    const LONG midY = std::lround((placed.top + placed.bottom) / 2.0);
    const LONG pageMidX = std::lround(W / 2.0 + mL - mR), pageMidY = std::lround(H / 2.0 + mT - mB);
    const LONG left = pL + mL + 1, top = pT + mT + 1, right = W - pL - mR - 1,
               bottom = H - pT - mB - 1;
    // Point a lies on the watermark's box and b on the matching place of the area inside the
    // margins. The starting values are those for the bottom right corner and hold for every
    // position not named below.
    POINT a{placed.right - 1, placed.bottom - 1}, b{right, bottom};
    if (position == "LeftTop")
      a = {placed.left + 1, placed.top + 1}, b = {left, top};
    else if (position == "Top")
      a = {midX, placed.top + 1}, b = {pageMidX, top};
    else if (position == "RightTop")
      a = {placed.right - 1, placed.top + 1}, b = {right, top};
    else if (position == "Left")
      a = {placed.left + 1, midY}, b = {left, pageMidY};
    else if (position == "Right")
      a = {placed.right - 1, midY}, b = {right, pageMidY};
    else if (position == "LeftBottom")
      a = {placed.left + 1, placed.bottom - 1}, b = {left, bottom};
    else if (position == "Bottom")
      a = {midX, placed.bottom - 1}, b = {pageMidX, bottom};
    SelectObject(dc, brush);
    Ellipse(dc, a.x - r, a.y - r, a.x + r, a.y + r);
    Ellipse(dc, b.x - r, b.y - r, b.x + r, b.y + r);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
  }
  // The pen and brush must be out of the DC before they can be deleted.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

// Order matters, as each copy covers the one before: shadow, white paper, then the page. Needs the
// layers of a successful PrepareGeometry and a page layer that is fully drawn.
void CBitmapCtrl_WatermarkPreview::Compose() {
  const int x = m_sheet.left, y = m_sheet.top, w = m_sheet.right, h = m_sheet.bottom;
  const int shadow = IsEditorPreview() ? 5 : 3;
  BitBlt(m_composed.dc, x + shadow, y + shadow, w, h, m_shadowLayer.dc, 0, 0, SRCCOPY);
  BitBlt(m_composed.dc, x, y, w, h, m_paperLayer.dc, 0, 0, SRCCOPY);
  SetStretchBltMode(m_composed.dc, HALFTONE);
  // GDI asks for the brush origin to be set again after HALFTONE is chosen, or the pattern may be
  // misaligned. HALFTONE averages the source pixels, so thin strokes survive the shrinking.
  SetBrushOrgEx(m_composed.dc, 0, 0, nullptr);
  // Only the printable part of the page is copied, into the sheet less its border on both sides,
  // so the border keeps the white of the paper layer.
  StretchBlt(m_composed.dc, x + m_offsets.x, y + m_offsets.y, w - 2 * m_offsets.x,
             h - 2 * m_offsets.y, m_pageLayer.dc, m_printable.left, m_printable.top,
             m_printable.right - m_printable.left, m_printable.bottom - m_printable.top, SRCCOPY);
  if (!IsEditorPreview()) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
    HGDIOBJ oldPen = SelectObject(m_composed.dc, pen);
    HGDIOBJ oldBrush = SelectObject(m_composed.dc, GetStockObject(NULL_BRUSH));
    Rectangle(m_composed.dc, x, y, x + w, y + h);
    SelectObject(m_composed.dc, oldBrush);
    SelectObject(m_composed.dc, oldPen);
    DeleteObject(pen);
  }
}

LRESULT CBitmapCtrl_WatermarkPreview::OnPaint(CMsgInfo&) {
  HWND window = GetControlWindow();
  if (!m_dragging) {
    // BeginPaint and EndPaint are needed on this path too: without them the window stays invalid
    // and WM_PAINT keeps coming.
    if (!PrepareGeometry()) {
      // Nothing drawn: the window keeps what lay behind it.
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(window, &ps);
      if (m_background.dc != nullptr)
        BitBlt(dc, 0, 0, m_background.width, m_background.height, m_background.dc, 0, 0, SRCCOPY);
      EndPaint(window, &ps);
      return 0;
    }
    std::u16string name;
    if (FAILED(GetDataMgr()->GetOptionWide("wmName", name))) name.clear();
    // Without a name nothing is drawn on the page layer, and Compose shows an empty sheet.
    if (!name.empty()) {
      IDeviceModelMgr* manager = GetDataMgr()->GetDeviceModelMgr();
      const bool colour = Setting("wmPreviewInColor") == "On";
      const int w = m_sheet.right, h = m_sheet.bottom;
      auto setUp = [&](CWatermarkPainter& painter) {
        painter.m_color = colour;
        painter.m_transparency = false;
        painter.m_fontScale = static_cast<float>(m_scale);
        return CWatermarkInfo(manager).GetWatermark(&painter.m_record);
      };
      if (IsEditorPreview()) {
        CPaintDC context(m_pageLayer.dc, manager);
        CGraphics graphics(&context);
        CWatermarkPainter painter(&graphics, m_pageLayer.dc, m_page.right, m_page.bottom,
                                  m_printable, m_margins);
        // A third of the size here, then stretched to three sheets, comes out at sheet scale. On a
        // 794 pixel page and a 200 pixel sheet, a 300 pixel text is drawn 100 wide and becomes 100
        // * 600 / 794 = 76, the same as 300 * 200 / 794.
        painter.m_drawScale = 0.33333334f;
        if (setUp(painter) && painter.DrawSample()) {
          SetStretchBltMode(m_wmLayer.dc, HALFTONE);
          SetBrushOrgEx(m_wmLayer.dc, 0, 0, nullptr);
          StretchBlt(m_wmLayer.dc, 0, 0, 3 * w, 3 * h, m_pageLayer.dc, 0, 0, m_page.right,
                     m_page.bottom, SRCCOPY);
          RECT page{0, 0, m_page.right, m_page.bottom};
          // The sample has only been borrowing the page layer, which must be white again before
          // the real watermark is drawn.
          FillRect(m_pageLayer.dc, &page, m_white);
        }
      }
      RECT placed{};
      bool hasPlace = false;
      {
        CPaintDC context(m_pageLayer.dc, manager);
        CGraphics graphics(&context);
        CWatermarkPainter painter(&graphics, m_pageLayer.dc, m_page.right, m_page.bottom,
                                  m_printable, m_margins);
        if (setUp(painter)) {
          if (painter.m_record.type == 1)
            painter.DrawBitmap();
          else
            painter.DrawText();
          // Kept for later drags: DragStep halves right and bottom as the watermark's width and
          // height. On failure it works with a size of zero.
          if (!painter.GetBounds(&m_wmSize)) m_wmSize = {0, 0, 0, 0};
          hasPlace = IsEditorPreview() && painter.GetPlacedRect(&placed);
        }
      }
      const LONG W = m_page.right, H = m_page.bottom;
      auto blank = [&](LONG l, LONG t, LONG r, LONG b) {
        RECT strip{l, t, r, b};
        FillRect(m_pageLayer.dc, &strip, m_white);
      };
      // The strips are painted over the finished watermark, so whatever reaches into a margin
      // disappears. The guide comes after them and is therefore not cut off.
      if (m_margins.left > 0) blank(m_printable.left, 0, m_printable.left + m_margins.left, H);
      if (m_margins.top > 0) blank(0, m_printable.top, W, m_printable.top + m_margins.top);
      if (m_margins.right > 0) blank(m_printable.right - m_margins.right, 0, m_printable.right, H);
      if (m_margins.bottom > 0) blank(0, H - m_printable.top - m_margins.bottom, W, H);
      if (hasPlace) DrawGuide(placed);
    }
    Compose();
  }
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(window, &ps);
  RECT client{};
  GetClientRect(window, &client);
  // The window receives the finished picture in a single copy, so the layers never show one by
  // one.
  BitBlt(dc, 0, 0, client.right, client.bottom, m_composed.dc, 0, 0, SRCCOPY);
  EndPaint(window, &ps);
  RefreshShowState();
  return 1;
}

// --- the mouse --------------------------------------------------------------------------------

LRESULT CBitmapCtrl_WatermarkPreview::OnWindowMessage(CMsgInfo& message) {
  // Painting is handled for every preview, the mouse only in the editor and only while a watermark
  // has a name. Everything else goes on to the previous window procedure.
  const UINT msg = message.GetMessage();
  if (msg == WM_PAINT) return OnPaint(message);
  std::u16string name;
  if (!IsEditorPreview() || GetDataMgr() == nullptr ||
      FAILED(GetDataMgr()->GetOptionWide("wmName", name)) || name.empty())
    return CallPreviousProc(message);
  HWND window = GetControlWindow();
  // Anything except "Off" counts as repeating here, an unreadable setting included, and then there
  // is no single position to drag.
  const bool repeat = Setting("wmRepeatOnWholePage") != "Off";
  switch (msg) {
    case WM_MOUSEMOVE:
      if (repeat) return 0;
      // The guard works once: the mouse message that finds it set is swallowed and clears it.
      if (WatermarkMouseGuard()) {
        WatermarkMouseGuard() = false;
        return 0;
      }
      if (GetKeyState(static_cast<int>(VK_LBUTTON)) < 0) {
        m_dragging = true;
        DragStep(false);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE);
      }
      return 0;
    case WM_LBUTTONDOWN:
      if (repeat) return 0;
      if (WatermarkMouseGuard()) {
        WatermarkMouseGuard() = false;
        return 0;
      }
      // With the capture, moves outside the control still arrive, and DragStep clamps them to the
      // edge of the area.
      SetCapture(window);
      m_dragging = true;
      DragStep(true);
      RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE);
      return 0;
    case WM_LBUTTONUP:
      ReleaseCapture();
      // Must be cleared before the update is requested, because Update and OnPaint skip the full
      // redraw while it is set.
      m_dragging = false;
      message.RequestUpdate();
      return 0;
  }
  return CallPreviousProc(message);
}

// Handles one mouse position: stores the new offsets, shows them in the dialog and composes the
// picture without the painter. \p start is true for the button press, which decides whether the
// drag counts at all.
void CBitmapCtrl_WatermarkPreview::DragStep(bool start) {
  if (!PrepareGeometry()) return;
  HWND window = GetControlWindow();
  const LONG x = m_sheet.left, y = m_sheet.top, w = m_sheet.right, h = m_sheet.bottom;
  const RECT& sm = m_sheetMargins;
  POINT cursor{};
  GetCursorPos(&cursor);
  RECT bounds{};
  GetWindowRect(window, &bounds);
  // The cursor relative to the area inside border and margins, in sheet pixels.
  POINT p{cursor.x - bounds.left - x - m_offsets.x - sm.left,
          cursor.y - bounds.top - y - m_offsets.y - sm.top};
  const LONG maxX = w - 2 * m_offsets.x - sm.right - sm.left;
  const LONG maxY = h - 2 * m_offsets.y - sm.bottom - sm.top;
  if (start) {
    if (p.x < 0 || p.x > maxX || p.y < 0 || p.y > maxY) {
      // Remembered so that the moves that follow this press are ignored until a press lands inside
      // the area.
      m_startedOutside = true;
      m_dragging = false;
      return;
    }
    m_startedOutside = false;
  } else {
    p.x = std::clamp<LONG>(p.x, 0, std::max<LONG>(maxX, 0));
    p.y = std::clamp<LONG>(p.y, 0, std::max<LONG>(maxY, 0));
    if (m_startedOutside) {
      m_dragging = false;
      return;
    }
  }
  // Distance of the cursor from the middle of the sheet, positive to the right and, for vOff,
  // upward. With w = 200, a border of 4, no margin and p.x = 146, hOff is 50.
  const LONG hOff = sm.left + m_offsets.x + p.x - w / 2;
  const LONG vOff = h / 2 - p.y - sm.top - m_offsets.y;
  const LONG pw = m_printable.right - m_printable.left, ph = m_printable.bottom - m_printable.top;
  auto half = [](double v) { return static_cast<LONG>(v + 0.5); };
  LONG e = half(static_cast<double>(pw * hOff / w));
  LONG f = half(static_cast<double>(ph * vOff / h));
  const LONG u = m_wmSize.right / 2, v = m_wmSize.bottom / 2;
  const LONG mL = m_margins.left, mT = m_margins.top, mR = m_margins.right, mB = m_margins.bottom;
  const std::string position = Setting("wmPosition");
  const bool leftColumn = position == "LeftTop" || position == "Left" || position == "LeftBottom";
  const bool midColumn = position == "Top" || position == "Center" || position == "Bottom";
  const bool rightColumn =
      position == "RightTop" || position == "Right" || position == "RightBottom";
  const bool topRow = position == "LeftTop" || position == "Top" || position == "RightTop";
  const bool midRow = position == "Left" || position == "Center" || position == "Right";
  // The stored offset counts from the anchor that wmPosition names, so the offset from the centre
  // is shifted to the watermark's near edge. With pw = 762, u = 50, no margins and e = -200, the
  // left column gives -200 + 381 - 50 = 131, the gap to the left edge.
  if (leftColumn) e += pw / 2 - u - mL;
  if (midColumn) e += mR - mL;
  if (rightColumn) e += mR + u - pw / 2;
  if (topRow)
    f += mT + v - ph / 2;
  else if (midRow)
    f += mT - mB;
  else if (leftColumn || midColumn || rightColumn)
    f += ph / 2 - mB - v;

  // 0.03937008 is inches per millimetre, so 131 pixels at 96 dpi are 34.7 mm. The settings hold
  // tenths of a millimetre but move in whole millimetres: 350 is stored here.
  const float mmH = static_cast<float>(e) / 0.03937008f / static_cast<float>(m_screen->dpiX);
  const float mmV = static_cast<float>(f) / 0.03937008f / static_cast<float>(m_screen->dpiY);
  GetDataMgr()->SetOptionInt("wmHorizontal", static_cast<int32_t>(std::lround(mmH)) * 10);
  GetDataMgr()->SetOptionInt("wmVertical", static_cast<int32_t>(std::lround(mmV)) * 10);
  const std::string units = Setting("Units");
  const float factor = units == "Inches" ? 0.03937008f : 1.0f;
  const char* format = units == "Millimeter" ? "%.0f" : "%.1f";
  char text[32];
  HWND dialog = GetDialogWindow();
  // The fields show the unrounded value, so for 34.66 mm they read "35", "34.7" or, in inches,
  // "1.4", while 350 is stored.
  std::snprintf(text, sizeof(text), format, static_cast<double>(mmH * factor));
  SetDlgItemTextW(dialog, kShownHorizontalItem,
                  std::u16string(text, text + std::strlen(text)).c_str());
  std::snprintf(text, sizeof(text), format, static_cast<double>(mmV * factor));
  SetDlgItemTextW(dialog, kShownVerticalItem,
                  std::u16string(text, text + std::strlen(text)).c_str());

  // The same stacking as in Compose, with the editor's shadow of five fixed, since only the
  // editor's preview can be dragged.
  BitBlt(m_composed.dc, x + 5, y + 5, w, h, m_shadowLayer.dc, 0, 0, SRCCOPY);
  BitBlt(m_composed.dc, x, y, w, h, m_paperLayer.dc, 0, 0, SRCCOPY);
  const LONG areaX = sm.left + m_offsets.x, areaY = sm.top + m_offsets.y;
  // The source moves against the drag. With w = 200, areaX = 4 and hOff = 50 it starts at 154, so
  // the layer's middle at 300 lands at 150 on the sheet, 50 right of centre. The size maxX by maxY
  // cuts the watermark off at the margins.
  BitBlt(m_composed.dc, x + areaX, y + areaY, maxX, maxY, m_wmLayer.dc, w + areaX - hOff,
         h + areaY + vOff, SRCCOPY);
}

}  // namespace Qvpf
