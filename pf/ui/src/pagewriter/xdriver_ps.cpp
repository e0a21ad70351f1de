// pf/ui/src/pagewriter/xdriver_ps.cpp - CXDriverPS, the PostScript page writer
#include "qvui/pagewriter/xdriver.h"

#include "xpath_walk.h"
#include "win/devmode.h"
#include "win/gdi.h"

#include <cstdio>
#include <vector>

namespace Qvpf {
namespace {

// Turns paths, colours and 24-bit bitmaps into PostScript text and hands it to Append in the order
// an interpreter must run it. Path records become moveto, lineto and curveto operators, and the
// colour set-up is written ahead of the stroke or fill that uses it. An empty path is refused
// before anything is appended, while a null pen or colour adds no operator and leaves the setting
// in force. Images depend on strict stream order: first a reading procedure, then the encoded rows
// it consumes, then the dictionary that draws them.
std::string Num(int32_t v) { return std::to_string(v); }

struct PsPathText {
  std::string text = "newpath\r\n";
  int segments = 0;

  void point(const XPathPoint& p) { text += Num(p.x) + ' ' + Num(p.y) + ' '; }
  void move(const XPathPoint& p) {
    point(p);
    text += "moveto ";
  }
  void line(const XPathPoint& p) {
    point(p);
    text += "lineto ";
  }
  void bezier(const XPathPoint& a, const XPathPoint& b, const XPathPoint& c) {
    point(a);
    point(b);
    point(c);
    text += "curveto ";
  }
  void close() { text += "closepath\r\n"; }
  // A line break after every twelfth segment keeps long paths from becoming one endless line.
  void done() {
    if (++segments % 12 == 0) text += "\r\n";
  }
};

std::string PathText(XPath path) {
  PsPathText v;
  WalkPath(path, v);
  return v.text;
}

// One bits are painted, so index 0 covers a quarter of the 8 by 8 cell (hex 11 is 00010001), 1 a
// half and 2 three quarters. Any other index paints the whole cell.
const char* PatternMask(int32_t index) {
  switch (index) {
    case 0: return "11 88 11 88 11 88 11 88";
    case 1: return "AA 55 AA 55 AA 55 AA 55";
    case 2: return "EE 77 EE 77 EE 77 EE 77";
    default: return "FF FF FF FF FF FF FF FF";
  }
}

// The division is left to the interpreter, so 128 becomes "128 255 div". The trailing space lets
// an operator follow directly.
std::string Rgb(COLORREF c) {
  return Num(GetRValue(c)) + " 255 div " + Num(GetGValue(c)) + " 255 div " + Num(GetBValue(c)) +
         " 255 div ";
}

std::string ColorText(const XColor& color) {
  if (color.kind == XColor::kSolid)
    return "\r\n[/DeviceRGB] setcolorspace\r\n" + Rgb(color.color) + "setcolor\r\n";
  // A PaintType 2 pattern has no colour of its own, so the three components must stand before the
  // pattern when setcolor runs.
  if (color.kind == XColor::kPattern)
    return std::string(
               "/specialpattern {<</PatternType 1/PaintType 2/TilingType 3/BBox [0 0 8 8] "
               "/XStep 8/YStep 8 /PaintProc{ pop 8 8 true [ 1 0 0 1 0 0] {< ") +
           PatternMask(color.pattern) +
           " >} imagemask}\r\n>>matrix makepattern} def\r\n[/Pattern /DeviceRGB] "
           "setcolorspace\r\n" +
           Rgb(color.color) + "specialpattern setcolor\r\n";
  return {};
}

template <class... A>
std::string Format(const char* format, A... args) {
  const int n = std::snprintf(nullptr, 0, format, args...);
  std::string out(static_cast<size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, format, args...);
  return out;
}

}  // namespace

bool CXDriverPS::GetResolution(const XDrawTarget* target, int32_t* x, int32_t* y) {
  if (target == nullptr || target->devmode == nullptr || x == nullptr || y == nullptr) return false;
  *x = *y = target->devmode->dmPrintQuality;
  return true;
}

bool CXDriverPS::StrokeFigure(const XDrawTarget*, const XDrawState*, XPath path,
                              const XColor* penColor, const XPen* pen) {
  if (path.empty()) return false;
  std::string text = "1 setlinejoin\r\n";
  if (penColor != nullptr) text += ColorText(*penColor);
  if (pen != nullptr) text += Num(pen->width) + " setlinewidth\r\n";
  text += PathText(path);
  return Append(text) && Append("stroke\r\n");
}

bool CXDriverPS::DrawFigure(const XDrawTarget*, const XDrawState*, XPath path, const XColor*,
                            const XPen*, const XColor* brush) {
  if (path.empty()) return false;
  // The path is built before initmatrix, so its points keep the page's matrix, while a pattern
  // made afterwards is laid out in the default one.
  std::string text = PathText(path) + "gsave\r\ninitmatrix\r\n";
  if (brush != nullptr) text += ColorText(*brush);
  return Append(text) && Append("fill\r\ngrestore\r\n");
}

bool CXDriverPS::FillFigure(const XDrawTarget* target, const XDrawState* state, XPath path,
                            const XColor* brush) {
  return DrawFigure(target, state, path, nullptr, nullptr, brush);
}

bool CXDriverPS::DrawImage(const XDrawTarget*, const XDrawState*, const XRect& dest,
                           const BITMAPINFO* info, const void* bits, int32_t, DWORD) {
  if (info == nullptr || bits == nullptr) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount != 24 || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight <= 0)
    return false;
  const uint64_t rowBytes = uint64_t{3} * static_cast<uint64_t>(h.biWidth);
  // Rows are padded to four bytes: a width of 3 gives 9 bytes of pixels and a stride of 12.
  const uint64_t stride = (rowBytes + 3) / 4 * 4;
  const uint64_t size = stride * static_cast<uint64_t>(h.biHeight);
  // A DIB's size is a DWORD; a stated size shorter than the rows is refused too.
  if (size > 0xFFFFFFFFu || rowBytes > 0x7FFFFFFF || (h.biSizeImage != 0 && h.biSizeImage < size))
    return false;
  const int32_t W = h.biWidth, H = h.biHeight;

  std::string text = Format(
      "%%DrawWatermark\r\ngsave\r\n/wmstrarray %d array def\r\n/loadimage { 0 1 %d 1 sub { "
      "/imageline exch def\r\nwmstrarray imageline\r\ncurrentfile /ASCII85Decode filter %d  "
      "string readstring pop put } for } bind def\r\nloadimage\r\n",
      H, H, 3 * W);
  if (!Append(text)) return false;

  const auto* pixels = static_cast<const uint8_t*>(bits);
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
  // With a positive height the last stored row is the top one, so it is sent first and lands at
  // dest.top.
  for (int32_t r = H - 1; r >= 0; --r) {
    const uint8_t* src = pixels + stride * static_cast<uint64_t>(r);
    // Reversing the whole row turns blue, green, red into red, green, blue but also mirrors it: B0
    // G0 R0 B1 G1 R1 becomes R1 G1 B1 R0 G0 B0. The negative x scale from dest.right undoes the
    // mirroring.
    for (size_t i = 0; i < row.size(); ++i) row[i] = src[row.size() - 1 - i];
    // Rows are encoded one by one because loadimage opens a new ASCII85Decode filter for each.
    if (!Append(Ascii85Row(row))) return false;
  }

  text = Format(
      "\r\n/line 0 def /imagedata { line %d lt { wmstrarray line get line 1 add /line exch def "
      "} { () } ifelse } bind def\r\n/DeviceRGB setcolorspace\r\n%d %d translate -%lld %lld "
      "scale\r\n/imageHeight %d def\r\n/imageWidth %d def\r\n/WMBmpDict 12 dict "
      "def\r\nWMBmpDict begin\r\n/ImageType 1 def\r\n/Height imageHeight def\r\n/Width "
      "imageWidth def\r\n/ImageMatrix [Width 0 0 Height 0 0] def\r\n/MultipleDataSources "
      "false def\r\n/DataSource { imagedata } cvx def\r\n/BitsPerComponent 8 def\r\n/Decode [0 "
      "1 0 1 0 1] def\r\n/Interpolate false def\r\nend\r\nWMBmpDict image grestore\r\n",
      H, dest.right, dest.top, static_cast<long long>(dest.right) - dest.left,
      static_cast<long long>(dest.bottom) - dest.top, H, W);
  return Append(text);
}

}  // namespace Qvpf
