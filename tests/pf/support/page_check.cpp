// tests/pf/support/page_check.cpp - a script's pages drawn with GDI, and pages compared

#include "page_check.h"

#include "win/gdi.h"
#include "win/gdi_modes.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>

namespace pftest {
namespace {

// Replays a parsed print script through GDI onto 32-bit memory bitmaps, one for each page, and
// compares such a page with a rasterized one. drawScriptPages feeds the script's lines to a single
// Drawer, which opens a page, draws into it and turns its bitmap into a Picture when the page
// ends. Brushes are kept by id across pages, so a brush line must come before the lines that name
// it. What the drawing cannot reproduce is thrown as Unknown, which drawScriptPages turns into an
// error text. comparePages shares no state with the drawing and needs just two finished pages.
struct Unknown : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Base 0 accepts decimal, 0x hexadecimal and leading-zero octal, so "010" is 8. Text that is no
// number gives 0 and not an error.
long number(const std::string& w) { return std::strtol(w.c_str(), nullptr, 0); }

// Swaps the red and blue bytes, because a COLORREF holds red in its low byte: "0xFF8000" becomes
// 0x0080FF.
COLORREF colorOf(const std::string& w) {
  const unsigned long v = std::strtoul(w.c_str(), nullptr, 0);  // 0xRRGGBB
  return COLORREF(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
}

POINT pointOf(const std::string& w) {
  const size_t comma = w.find(',');
  if (comma == std::string::npos) throw Unknown("not a point: " + w);
  return POINT{LONG(number(w.substr(0, comma))), LONG(number(w.substr(comma + 1)))};
}

// Skips the word's first character whatever it is and widens each remaining byte to one UTF-16
// unit. Bytes above 0x7F thus come out as Latin-1 and are not decoded as UTF-8.
std::u16string textOf(const std::string& w) {
  std::u16string s;
  for (size_t i = 1; i < w.size(); ++i) s += char16_t(static_cast<unsigned char>(w[i]));
  return s;
}

// With beziers set, points[0] is the start and the rest go to PolyBezierTo, which takes them in
// threes: two control points and an end point.
struct Figure {
  std::vector<POINT> points;
  bool beziers = false;
};

// "x,y ... [bezier x,y ...] [| next figure]" from word \p from on.
std::vector<Figure> figures(const std::vector<std::string>& w, size_t from) {
  // One empty figure to begin with keeps back() valid from the first word on. "0,0 9,0 | 5,5
  // bezier 6,6 7,7 8,8" gives a straight figure of two points and a Bézier one of four.
  std::vector<Figure> out(1);
  for (size_t i = from; i < w.size(); ++i) {
    if (w[i] == "|")
      out.emplace_back();
    else if (w[i] == "bezier")
      out.back().beziers = true;
    else
      out.back().points.push_back(pointOf(w[i]));
  }
  return out;
}

// The host's image of "<w>x<h>x<bpp>" (a ramp from left to right) as a top-down DIB.
struct Dib {
  BITMAPINFOHEADER header{};
  // Must stay directly behind the header: info() hands both members to GDI as one BITMAPINFO,
  // whose colour table begins where the header ends.
  RGBQUAD colors[256]{};
  std::vector<uint8_t> bits;
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(&header); }
  LONG width() const { return header.biWidth; }
  LONG height() const { return -header.biHeight; }
};

Dib rampImage(const std::string& spec) {
  const size_t x1 = spec.find('x'), x2 = spec.find('x', x1 + 1);
  if (x1 == std::string::npos || x2 == std::string::npos) throw Unknown("image " + spec);
  const LONG w = LONG(number(spec.substr(0, x1)));
  const LONG h = LONG(number(spec.substr(x1 + 1, x2 - x1 - 1)));
  const unsigned bpp = unsigned(number(spec.substr(x2 + 1)));
  Dib d;
  d.header.biSize = sizeof(BITMAPINFOHEADER);
  d.header.biWidth = w;
  // A negative height makes the rows run from the top down, so row y starts at y * stride;
  // Dib::height() turns the sign back.
  d.header.biHeight = -h;
  d.header.biPlanes = 1;
  d.header.biBitCount = WORD(bpp);
  d.header.biCompression = 0;
  // Rows are padded to whole 32-bit units: 10 pixels of 1 bit give (10 + 31) / 32 * 4 = 4 bytes.
  const size_t stride = (size_t(w) * bpp + 31) / 32 * 4;
  d.bits.assign(stride * size_t(h), 0);
  const uint64_t maxValue = bpp >= 32 ? 0xFFFFFFFFull : (1ull << bpp) - 1;
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      // The ramp runs over the pixel's value as one integer, from 0 to maxValue. At 24 bits and
      // width 3 the middle pixel is 0x7FFFFF, so the colours are not greys. The max() keeps a
      // one-pixel-wide image from dividing by zero.
      const uint64_t v = uint64_t(x) * maxValue / uint64_t(std::max<LONG>(w - 1, 1));
      uint8_t* row = d.bits.data() + size_t(y) * stride;
      if (bpp >= 24) {
        for (unsigned b = 0; b < bpp / 8; ++b) row[size_t(x) * bpp / 8 + b] = uint8_t(v >> (8 * b));
      } else {
        const size_t bit = size_t(x) * bpp;
        // Small pixels are packed from the high bit down. At 4 bits, x = 1 has bit = 4 and a shift
        // of 8 - 4 - 4 = 0, which is the low half of the byte.
        row[bit / 8] |= uint8_t(v << (8 - bpp - bit % 8));
      }
    }
  if (bpp <= 8) {
    const unsigned n = 1u << bpp;
    d.header.biClrUsed = n;
    for (unsigned i = 0; i < n; ++i) {
      // Spreads the palette evenly from black to white: entry 5 of 16 is 5 * 255 / 15 = 85.
      const BYTE g = BYTE(i * 255 / (n - 1));
      d.colors[i] = RGBQUAD{g, g, g, 0};
    }
  }
  return d;
}

// Takes the script's lines in order. The frame, the brushes and the DEVMODE settings outlive a
// page; the DC, the bitmap and its bits belong to the open page, and a null m_dc means that no
// page is open.
class Drawer {
 public:
  Drawer(const PageFrame& f, const DrawOptions& o) : m_frame(f), m_options(o) {}
  // Closes a page that an exception left open. The brushes are not freed here but by
  // freeBrushes().
  ~Drawer() { endPage(); }

  // The line must have at least one word, since w[0] is read at once; drawScriptPages skips lines
  // without words.
  void line(const host::ScriptLine& l) {
    const auto& w = l.words;
    const std::string& op = w[0];
    if (op == "doc" || op == "end" || op == "abort") {
      endPage();
    } else if (op == "page") {
      beginPage();
    } else if (op == "blank") {
      beginPage();
      endPage();
    } else if (op == "endpage") {
      endPage();
    } else if (op == "user" || op == "computer") {
    } else if (op == "reset" || op == "devmode") {
      // Has to run before the loop: endPage() still needs the frame size and the m_grey under
      // which the open page was begun.
      endPage();
      // The orientation asked for turns the frame; other fields leave the drawing alone.
      for (size_t i = 1; i < w.size(); ++i) {
        std::string v = w[i];
        for (char& ch : v) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        // With the prefix gone, "dmOrientation=2" and "orientation=landscape" follow the same path
        // below.
        if (v.rfind("dm", 0) == 0) v = v.substr(2);
        if (v.rfind("color=", 0) == 0) m_grey = v == "color=monochrome" || v == "color=1";
        // Text that is no number and values below 1 count as one copy.
        if (v.rfind("copies=", 0) == 0) copies = std::max(1, std::atoi(v.c_str() + 7));
        if (v.rfind("collate=", 0) == 0) collate = v == "collate=true" || v == "collate=1";
        if (v.rfind("duplex=", 0) == 0)
          twoSided = v != "duplex=simplex" && v != "duplex=none" && v != "duplex=1";
        // A reset line may also name the orientation as a bare word, such as "landscape"; a
        // devmode line needs the "orientation=" form. Other name=value words end here.
        if (v.rfind("orientation=", 0) == 0)
          v = v.substr(12);
        else if (op == "devmode" || v.find('=') != std::string::npos)
          continue;
        const bool wide = v == "landscape" || v == "2";
        const bool portrait = m_frame.width <= m_frame.height;
        // True when the frame does not lie as asked: landscape for an upright frame or portrait
        // for a wide one. A 600 x 800 frame becomes 800 x 600 on "landscape", and a second
        // "landscape" leaves it so.
        if ((wide || v == "portrait" || v == "1") && wide == portrait) {
          std::swap(m_frame.width, m_frame.height);
          std::swap(m_frame.offsetX, m_frame.offsetY);
        }
      }
    } else if (op == "brush") {
      brush(w);
    } else if (m_dc == nullptr) {
      // The branches above work without a page; those below use its DC. An unknown call between
      // pages is therefore reported as being outside a page.
      throw Unknown(op + " outside a page");
    } else if (op == "fill") {
      select(w[1], true);
      SetPolyFillMode(m_dc, w[2] == "winding" ? WINDING : ALTERNATE);
      // Without the null pen PolyPolygon would also draw the border with the DC's current pen.
      SelectObject(m_dc, GetStockObject(NULL_PEN));
      polygons(figures(w, 3));
    } else if (op == "stroke" || op == "strokefill" || op == "line") {
      const bool both = op == "strokefill";
      const int width = op == "line" ? 1 : int(number(w[both ? 3 : 2]));
      // Pens take the colour kept beside the brush, so a pattern brush, whose colour is 0, strokes
      // in black. An id never defined makes at() throw, which drawScriptPages catches.
      HPEN pen = CreatePen(PS_SOLID, width, m_brushColor.at(w[1]));
      HGDIOBJ old = SelectObject(m_dc, pen);
      const auto f = figures(w, op == "line" ? 2 : both ? 4 : 3);
      if (both) {
        select(w[2], true);
        SetPolyFillMode(m_dc, ALTERNATE);
        // Collecting the figures in one path lets GDI fill and stroke them together, with the
        // alternate rule applied across all of them.
        BeginPath(m_dc);
        outline(f, true);
        EndPath(m_dc);
        StrokeAndFillPath(m_dc);
      } else {
        outline(f, false);
      }
      // The pen must leave the DC before it is deleted, because GDI does not free a selected pen
      // properly.
      SelectObject(m_dc, old);
      DeleteObject(pen);
    } else if (op == "clip") {
      if (w[1] == "none") {
        SelectClipRgn(m_dc, nullptr);
      } else {
        if (w.size() != 5) throw Unknown("clip of more than one rectangle");
        // Regions are in device pixels: the viewport's origin does not move them.
        const int dx = m_frame.offsetX, dy = m_frame.offsetY;
        HRGN r = CreateRectRgn(int(number(w[1])) + dx, int(number(w[2])) + dy,
                               int(number(w[3])) + dx, int(number(w[4])) + dy);
        SelectClipRgn(m_dc, r);
        DeleteObject(r);
      }
    } else if (op == "bitblt" || op == "stretch") {
      const Dib d = rampImage(w[1]);
      DWORD rop = SRCCOPY;
      // Words 2 to 5 are the destination's left, top, right and bottom; from word 6 on come pairs
      // of an option and its value.
      for (size_t i = 6; i + 1 < w.size(); i += 2) {
        if (w[i] == "rop")
          rop = DWORD(number(w[i + 1]) & 0xFF) << 16;  // the ROP3 of the foreground
        else if (w[i] == "brush")
          select(w[i + 1], true);
        else
          throw Unknown("bitblt " + w[i]);
      }
      const int l = int(number(w[2])), t = int(number(w[3]));
      // The script gives edges where GDI wants sizes, hence the subtractions: left 100 and right
      // 300 make a width of 200.
      StretchDIBits(m_dc, l, t, int(number(w[4])) - l, int(number(w[5])) - t, 0, 0, d.width(),
                    d.height(), d.bits.data(), d.info(), DIB_RGB_COLORS, rop);
    } else if (op == "transparent") {
      const Dib d = rampImage(w[1]);
      // TransparentBlt reads from a DC, so the image is first copied into a DIB section. That
      // section is made from the same header, so its rows have the same stride and the bytes can
      // be copied in one go.
      HDC src = CreateCompatibleDC(nullptr);
      void* bits = nullptr;
      HBITMAP bm = CreateDIBSection(src, d.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
      if (bm == nullptr) throw Unknown("no bitmap for the image");
      std::copy(d.bits.begin(), d.bits.end(), static_cast<uint8_t*>(bits));
      HGDIOBJ old = SelectObject(src, bm);
      const int l = int(number(w[2])), t = int(number(w[3]));
      TransparentBlt(m_dc, l, t, int(number(w[4])) - l, int(number(w[5])) - t, src, 0, 0, d.width(),
                     d.height(), colorOf(w[6]));
      SelectObject(src, old);
      DeleteObject(bm);
      DeleteDC(src);
    } else if (op == "alpha" || op == "plgblt") {
      blend(w);
    } else if (op == "tttext" || op == "devtext") {
      // Device fonts stand for the resident fonts' families of the rasterizer.
      static const char16_t* const kDeviceFamilies[] = {u"DejaVu Sans Mono", u"DejaVu Serif",
                                                        u"DejaVu Sans"};
      const long face = op == "devtext" ? number(w[1]) : 0;
      // The check keeps face - 1 inside the table of three families.
      if (op == "devtext" && (face < 1 || face > 3)) throw Unknown("device font " + w[1]);
      const std::u16string family = op == "devtext" ? kDeviceFamilies[face - 1] : textOf(w[1]);
      const int angle = w.size() > 7 && w[6] == "angle" ? int(number(w[7])) : 0;
      // The negative height asks for the character height without internal leading. The angle is
      // in tenths of a degree and goes to escapement and orientation alike, so 900 runs the text
      // upwards.
      HFONT font = CreateFontW(-int(number(w[2])), 0, angle, angle, 400, 0, 0, 0, 0, 0, 0, 0, 0,
                               family.c_str());
      HGDIOBJ old = SelectObject(m_dc, font);
      SetTextAlign(m_dc, TA_BASELINE);
      SetBkMode(m_dc, TRANSPARENT);
      SetTextColor(m_dc, m_brushColor.at(w[3]));
      const POINT at = pointOf(w[4]);
      const std::u16string s = textOf(w[5]);
      TextOutW(m_dc, at.x, at.y, s.c_str(), int(s.size()));
      SelectObject(m_dc, old);
      DeleteObject(font);
    } else if (op == "gradient") {
      const COLORREF a = colorOf(w[5]), b = colorOf(w[6]);
      // A TRIVERTEX channel has 16 bits with the colour in the high byte: 0x80 becomes 0x8000.
      auto c16 = [](COLORREF c, int shift) { return USHORT(((c >> shift) & 0xFF) << 8); };
      TRIVERTEX v[2] = {
          {LONG(number(w[1])), LONG(number(w[2])), c16(a, 0), c16(a, 8), c16(a, 16), 0},
          {LONG(number(w[3])), LONG(number(w[4])), c16(b, 0), c16(b, 8), c16(b, 16), 0}};
      GRADIENT_RECT r{0, 1};
      GradientFill(
          m_dc, v, 2, &r, 1,
          w.size() > 7 && w[7] == "vertical" ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
    } else {
      throw Unknown(op + " has no reference drawing");
    }
  }

  std::vector<host::Picture> pages;
  // The copies the DEVMODE asks for, collated as the sample's default is, and its sides.
  int copies = 1;
  bool collate = true;
  bool twoSided = false;

 private:
  void beginPage() {
    // Finishes a page still open, so a script may start the next one without an endpage line.
    endPage();
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = m_frame.width;
    // Top-down rows let blend() and endPage() address m_bits as y * width + x.
    bi.bmiHeader.biHeight = -m_frame.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (m_bitmap == nullptr) throw Unknown("no bitmap for the page");
    m_bits = static_cast<uint32_t*>(bits);
    m_old = SelectObject(m_dc, m_bitmap);
    // A new DIB section is all zero, which is black. The white must be laid down before the
    // viewport origin moves, or the strips left of and above the printable area would stay black.
    PatBlt(m_dc, 0, 0, m_frame.width, m_frame.height, WHITENESS);
    // Device pixels of the script start at the printable area; a printer DC anchors its
    // brush patterns there too.
    SetViewportOrgEx(m_dc, m_frame.offsetX, m_frame.offsetY, nullptr);
    SetBrushOrgEx(m_dc, m_frame.offsetX, m_frame.offsetY, nullptr);
  }

  void endPage() {
    // Makes a second call harmless, which line(), beginPage() and the destructor rely on.
    if (m_dc == nullptr) return;
    if (m_grey)
      for (int i = 0; i < m_frame.width * m_frame.height; ++i) {
        const uint32_t c = m_bits[i];
        // The weights add up to 1000, so white stays 255 while pure red becomes 255 * 299 / 1000 =
        // 76.
        const uint32_t g =
            (((c >> 16) & 0xFF) * 299 + ((c >> 8) & 0xFF) * 587 + (c & 0xFF) * 114) / 1000;
        m_bits[i] = g << 16 | g << 8 | g;
      }
    // The picture has to be taken while the bitmap still exists. If none can be made, the page is
    // left out of the list.
    if (auto p = host::pictureOfBitmap(m_bitmap)) pages.push_back(std::move(*p));
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
    m_dc = nullptr;
  }

  // Defines or redefines the brush w[1]: "solid" with a colour, "hatch" with a style and a colour,
  // and otherwise a pattern given by its width, height and pixels.
  void brush(const std::vector<std::string>& w) {
    HBRUSH b = nullptr;
    COLORREF color = 0;
    if (w[2] == "solid") {
      color = colorOf(w[3]);
      b = CreateSolidBrush(color);
    } else if (w[2] == "hatch") {
      color = colorOf(w[4]);
      b = CreateHatchBrush(int(number(w[3])), color);
      if (m_options.hatchScale > 1) b = scaledHatch(b, m_options.hatchScale);
    } else {
      const int pw = int(number(w[3])), ph = int(number(w[4]));
      std::vector<uint32_t> px;
      for (size_t i = 5; i < w.size(); ++i) {
        const COLORREF c = colorOf(w[i]);  // a DIB's pixel is 0x00RRGGBB
        px.push_back(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
      }
      HBITMAP bm = CreateBitmap(pw, ph, 1, 32, px.data());
      b = CreatePatternBrush(bm);
      DeleteObject(bm);
    }
    // A redefined id frees its former brush, as the map holds the only handle to it.
    if (auto it = m_brushes.find(w[1]); it != m_brushes.end()) DeleteObject(it->second);
    m_brushes[w[1]] = b;
    m_brushColor[w[1]] = color;
  }

  // GDI's 8 x 8 hatch of \p hatch (which it frees), each pixel made \p k x \p k.
  static HBRUSH scaledHatch(HBRUSH hatch, int k) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 8;
    bi.bmiHeader.biHeight = -8;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP cell = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (cell == nullptr) throw Unknown("no bitmap for a hatch");
    HGDIOBJ old = SelectObject(dc, cell);
    // The cell as the engine hands it to the driver: its lines through row and column 4.
    SetBrushOrgEx(dc, 4, 4, nullptr);
    const RECT all{0, 0, 8, 8};
    FillRect(dc, &all, hatch);
    const auto* px = static_cast<const uint32_t*>(bits);
    const int side = 8 * k;
    std::vector<uint32_t> big(size_t(side) * size_t(side));
    // Each cell pixel becomes a k x k block: with k = 2, (5, 3) takes px[1 * 8 + 2]. This must
    // happen before the cell is deleted, because px points into its bits.
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) big[size_t(y * side + x)] = px[(y / k) * 8 + x / k];
    SelectObject(dc, old);
    DeleteObject(cell);
    DeleteDC(dc);
    DeleteObject(hatch);
    HBITMAP bm = CreateBitmap(side, side, 1, 32, big.data());
    HBRUSH b = CreatePatternBrush(bm);
    DeleteObject(bm);
    return b;
  }

  void select(const std::string& id, bool fill) {
    auto it = m_brushes.find(id);
    // Names the missing id in the error, where a failed at() on the colour map gives only a
    // general text.
    if (it == m_brushes.end()) throw Unknown("no brush " + id);
    if (fill) SelectObject(m_dc, it->second);
  }

  void polygons(const std::vector<Figure>& f) {
    std::vector<POINT> pts;
    std::vector<INT> counts;
    for (const Figure& g : f) {
      if (g.beziers) throw Unknown("a filled Bézier");
      pts.insert(pts.end(), g.points.begin(), g.points.end());
      counts.push_back(INT(g.points.size()));
    }
    // One call for all figures lets the fill mode work across them: under the alternate rule a
    // square inside a square leaves a hole, while separate calls would fill it.
    PolyPolygon(m_dc, pts.data(), counts.data(), int(counts.size()));
  }

  // Draws each figure from its first point with the current pen, or records it when a path is
  // open. Figures without points are skipped, since points[0] is read.
  void outline(const std::vector<Figure>& f, bool close) {
    for (const Figure& g : f) {
      if (g.points.empty()) continue;
      MoveToEx(m_dc, g.points[0].x, g.points[0].y, nullptr);
      if (g.beziers)
        PolyBezierTo(m_dc, g.points.data() + 1, DWORD(g.points.size() - 1));
      else
        for (size_t i = 1; i < g.points.size(); ++i) LineTo(m_dc, g.points[i].x, g.points[i].y);
      if (close) LineTo(m_dc, g.points[0].x, g.points[0].y);
    }
  }

  // The image's pixel at (x, y) as 0x00RRGGBB with its alpha byte on top.
  static uint32_t pixel(const Dib& d, LONG x, LONG y) {
    const unsigned bpp = d.header.biBitCount;
    const size_t stride = (size_t(d.width()) * bpp + 31) / 32 * 4;
    const uint8_t* row = d.bits.data() + size_t(y) * stride;
    if (bpp >= 24) {
      uint32_t v = 0;
      for (unsigned b = 0; b < bpp / 8; ++b) v |= uint32_t(row[size_t(x) * bpp / 8 + b]) << (8 * b);
      // 24-bit pixels have no alpha and count as opaque; in a 32-bit image the ramp's own top byte
      // serves as alpha.
      return bpp == 24 ? v | 0xFF000000u : v;
    }
    const size_t bit = size_t(x) * bpp;
    // Undoes the packing of rampImage(): shift the pixel down to bit 0, then mask off its
    // neighbours.
    const unsigned i = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
    const RGBQUAD q = d.colors[i];
    return 0xFF000000u | uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
  }

  // AlphaBlend and PlgBlt, which this GDI lacks, by hand on the page's pixels: each page
  // pixel whose centre falls in the destination takes the source pixel under it.
  void blend(const std::vector<std::string>& w) {
    const Dib d = rampImage(w[1]);
    // The image's right edge vector is (ax, ay) and its downward one (bx, by). "alpha" gives an
    // upright rectangle; "plgblt" gives three corners and so any parallelogram.
    double ox, oy, ax, ay, bx, by;  // origin, the image's x and y edges
    int constant = 255;
    bool perPixel = false;
    if (w[0] == "alpha") {
      const double l = double(number(w[2])), t = double(number(w[3]));
      ox = l;
      oy = t;
      ax = double(number(w[4])) - l;
      ay = 0;
      bx = 0;
      by = double(number(w[5])) - t;
      constant = int(number(w[6]));
      perPixel = w.size() > 7 && w[7] == "perpixel";
    } else {
      const POINT p0 = pointOf(w[2]), p1 = pointOf(w[3]), p2 = pointOf(w[4]);
      ox = p0.x;
      oy = p0.y;
      ax = p1.x - p0.x;
      ay = p1.y - p0.y;
      bx = p2.x - p0.x;
      by = p2.y - p0.y;
    }
    const double det = ax * by - ay * bx;
    // A destination without area covers no pixel and would divide by zero below.
    if (det == 0) return;
    for (int y = 0; y < m_frame.height; ++y)
      for (int x = 0; x < m_frame.width; ++x) {
        // m_bits begins at the paper's corner but the script counts from the printable area, so
        // the offset is taken off by hand.
        const double px = x + 0.5 - m_frame.offsetX - ox, py = y + 0.5 - m_frame.offsetY - oy;
        // Solves p = u * a + v * b for the place within the image. With a = (100, 0), b = (0, 50)
        // and p = (25.5, 10.5), det is 5000, u is 0.255 and v is 0.21; a 4 x 4 image then gives
        // its pixel (1, 0).
        const double u = (px * by - py * bx) / det, v = (ax * py - ay * px) / det;
        if (u < 0 || v < 0 || u >= 1 || v >= 1) continue;
        const uint32_t s = pixel(d, LONG(u * d.width()), LONG(v * d.height()));
        uint32_t& t = m_bits[size_t(y) * size_t(m_frame.width) + size_t(x)];
        const int a = perPixel ? int(s >> 24) * constant / 255 : constant;
        uint32_t out = 0;
        for (int shift : {0, 8, 16}) {
          // A printer blends over white paper, not over what the page already holds: PCL
          // XL has no blending and a printer surface cannot be read back, so the engine
          // mixes a blit's pixels, premultiplied or not, with white and copies the result.
          const int sc = int((s >> shift) & 0xFF), dc = 255;
          // Per-pixel sources count as premultiplied, so only the constant scales them: 100 with
          // alpha 128 gives 100 + 127 = 227. The ramp's colours can exceed their alpha, and the
          // min() below caps such sums at 255.
          const int c = perPixel ? sc * constant / 255 + dc * (255 - a) / 255
                                 : (sc * a + dc * (255 - a)) / 255;
          out |= uint32_t(std::min(c, 255)) << shift;
        }
        t = out;
      }
  }

  PageFrame m_frame;
  DrawOptions m_options;
  // Points into m_bitmap and is valid only while a page is open.
  uint32_t* m_bits = nullptr;
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  // The bitmap the DC came with, put back before m_bitmap is deleted.
  HGDIOBJ m_old = nullptr;
  bool m_grey = false;  // the DEVMODE asks for monochrome: the device prints grey
  std::map<std::string, HBRUSH> m_brushes;
  std::map<std::string, COLORREF> m_brushColor;

 public:
  // drawScriptPages calls this on success and on failure alike, because the destructor leaves the
  // brushes alone.
  void freeBrushes() {
    for (auto& [id, b] : m_brushes) DeleteObject(b);
    m_brushes.clear();
  }
};

int channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

// Each channel is held against the tolerance on its own: with 10, 0x101010 matches 0x1A1010 but
// not 0x1B1010. The top byte is ignored.
bool near(uint32_t a, uint32_t b, int tolerance) {
  for (int s : {0, 8, 16})
    if (std::abs(channel(a, s) - channel(b, s)) > tolerance) return false;
  return true;
}

}  // namespace

// Takes the sizes as they stand; a reset or devmode line turns the frame later, in Drawer::line().
PageFrame frameOf(const GDIINFO& gdi) {
  return PageFrame{int(gdi.szlPhysSize.cx), int(gdi.szlPhysSize.cy), int(gdi.ptlPhysOffset.x),
                   int(gdi.ptlPhysOffset.y)};
}

// Gives either all pages or an error: pages drawn before a failing line are not returned.
DrawnPages drawScriptPages(const host::PrintScript& script, const PageFrame& frame,
                           const DrawOptions& options) {
  DrawnPages out;
  Drawer d(frame, options);
  try {
    for (const host::ScriptLine& l : script.lines)
      if (!l.words.empty()) {
        try {
          d.line(l);
        } catch (const std::out_of_range&) {
          throw Unknown("a brush or word missing");
        } catch (const Unknown& u) {
          throw Unknown("line " + std::to_string(l.number) + ": " + u.what());
        }
      }
    // Closes a page the script left open, so that it still reaches the list. It also deletes the
    // page's DC before the brushes are freed.
    d.line(host::ScriptLine{0, {"end"}});
  } catch (const Unknown& u) {
    d.freeBrushes();
    out.error = u.what();
    return out;
  }
  d.freeBrushes();
  out.pages = std::move(d.pages);
  if (d.copies > 1 && d.collate && !out.pages.empty()) {
    // The driver collates: each copy starts on a sheet of its own.
    std::vector<host::Picture> copy = std::move(out.pages);
    // Copies of 3 two-sided pages get a fourth, blank one, so that the next copy starts on a front
    // side; two copies then make 8 pages. The blank takes its size from the last page.
    if (d.twoSided && copy.size() % 2 != 0) {
      host::Picture blank = copy.back();
      std::fill(blank.pixels.begin(), blank.pixels.end(), RGB(255, 255, 255));
      copy.push_back(std::move(blank));
    }
    out.pages.clear();
    for (int i = 0; i < d.copies; ++i) out.pages.insert(out.pages.end(), copy.begin(), copy.end());
  }
  out.ok = true;
  return out;
}

PageDifference comparePages(const host::Picture& expected, const pclxl::RasterPage& actual,
                            int colour, int edge) {
  PageDifference r;
  // On this return the counts are still 0, so a caller must look at why before it reads differing
  // == 0 as a match.
  if (expected.width != actual.width || expected.height != actual.height || actual.pixels.empty()) {
    r.why = "expected " + std::to_string(expected.width) + "x" + std::to_string(expected.height) +
            ", printed " + std::to_string(actual.width) + "x" + std::to_string(actual.height);
    return r;
  }
  const int w = expected.width, h = expected.height;
  r.picture.width = w;
  r.picture.height = h;
  r.picture.pixels.resize(size_t(w) * size_t(h));
  // Searches the square of 2 * edge + 1 pixels around (x, y), leaving out places off the page;
  // edge = 1 looks at up to 9 pixels.
  auto matchNear = [&](auto&& get, uint32_t c, int x, int y) {
    for (int dy = -edge; dy <= edge; ++dy)
      for (int dx = -edge; dx <= edge; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < w && ny < h && near(get(nx, ny), c, colour)) return true;
      }
    return false;
  };
  auto getE = [&](int x, int y) { return uint32_t(expected.at(x, y)); };
  auto getA = [&](int x, int y) { return actual.at(x, y); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t e = getE(x, y), a = getA(x, y);
      if (e != 0xFFFFFF) ++r.inked;
      // The search must succeed both ways. A stray black line on white paper passes the first,
      // since the expected white is found beside it, and fails the second, since the expected page
      // has no black nearby.
      const bool same =
          near(e, a, colour) || (matchNear(getA, e, x, y) && matchNear(getE, a, x, y));
      uint32_t shown = 0xFFFFFF;
      if (!same) {
        ++r.differing;
        // Red, as the picture's pixels hold red in the low byte.
        shown = 0x0000FF;
      } else if (e != 0xFFFFFF) {
        shown = 0xC0C0C0;
      }
      r.picture.pixels[size_t(y) * size_t(w) + size_t(x)] = shown;
    }
  return r;
}

}  // namespace pftest
