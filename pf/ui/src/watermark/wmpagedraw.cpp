// pf/ui/src/watermark/wmpagedraw.cpp - a text watermark on the application's printer DC
// The text is measured once, boxed (with room for a border), laid out by its angle and
// drawn with TextOutW under the turned font. A repeated watermark is drawn at copy 0's
// place each time, after a paper-offset escape that carries the copy's distance from copy
// 0; the rendering plug-in moves what follows by it.
#include "qvui/watermark/wmpagedraw.h"

#include "qvpf/devicemodelmgr.h"
#include "win/system.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace Qvpf {
namespace {

struct PositionName {
  const char* text;
  uint16_t code;
};
// The high byte is the column and the low byte the row, each from 1 to 3: 0x302 is the right
// column, middle row. No code is 0, which WatermarkPositionCode returns when nothing matches.
constexpr PositionName kPositions[] = {
    {"LeftTop", 0x101},    {"Top", 0x201},    {"RightTop", 0x301},
    {"Left", 0x102},       {"Center", 0x202}, {"Right", 0x302},
    {"LeftBottom", 0x103}, {"Bottom", 0x203}, {"RightBottom", 0x303},
};

int32_t LeInt(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}
void PutLeInt(uint8_t* p, int32_t v) {
  // The value is shifted as unsigned, so negative numbers keep their two's complement bytes: -2
  // becomes FE FF FF FF, and LeInt reads it back.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

/// Whole copies of \p size along \p area and one more for a remainder, bounded.
uint16_t CopiesAlong(float area, float size) {
  // The negated comparisons also turn away NaN, which a plain "<= 0" test would let through.
  if (!(size > 0) || !(area > 0)) return 0;
  const float whole = std::floor(area / size);
  // The cap comes before the cast to 16 bits. An area of 1000 with size 333.5 holds 2 whole
  // copies, and the 333 left over add a third.
  if (whole >= kMaxRepeatPerSide) return kMaxRepeatPerSide;
  auto n = static_cast<uint16_t>(whole);
  if (area > static_cast<float>(n) * size) ++n;
  return std::min(n, kMaxRepeatPerSide);
}

bool SendPaperOffset(HDC dc, int32_t dx, int32_t dy) {
  uint8_t in[8];
  PutLeInt(in, dx);
  PutLeInt(in + 4, dy);
  return ExtEscape(dc, kEscSetPaperOffsetCode, sizeof in, reinterpret_cast<LPCSTR>(in), 0,
                   nullptr) >= 1;
}

/// The decimal numbers of \p values in their order.
std::vector<long> NumbersOf(const std::vector<std::string>& values) {
  std::vector<long> numbers;
  for (const std::string& v : values) {
    const char* p = v.c_str();
    while (*p != 0) {
      // A minus sign belongs to a number only when a digit follows directly. Every other character
      // separates, so "12 -40" gives 12 and -40, and "1.5" gives 1 and 5.
      if (std::isdigit(static_cast<unsigned char>(*p)) ||
          (*p == '-' && std::isdigit(static_cast<unsigned char>(p[1])))) {
        char* end = nullptr;
        numbers.push_back(std::strtol(p, &end, 10));
        p = end;
      } else {
        ++p;
      }
    }
  }
  return numbers;
}

/// \p feature's option in the job DEVMODE of \p context; empty when it cannot be read.
std::string DevmodeOption(const PageDrawContext& context, const char* feature) {
  if (context.manager == nullptr || context.devmode == nullptr) return {};
  // The size covers the public structure and the driver's private data that follows it.
  const DWORD size = DWORD{context.devmode->dmSize} + context.devmode->dmDriverExtra;
  const char* option = nullptr;
  if (FAILED(context.manager->GetOptionInDevmode(context.devmode, size, feature, &option)) ||
      option == nullptr)
    return {};
  return option;
}

}  // namespace

int DeviceInt(double v) {
  // Values are limited before the cast, since converting an out-of-range double to int is
  // undefined. NaN fails this first test and becomes the lower limit. The cast cuts towards zero,
  // so callers that want rounding add 0.5 themselves.
  if (!(v > -kMaxDeviceValue)) return -kMaxDeviceValue;
  if (!(v < kMaxDeviceValue)) return kMaxDeviceValue;
  return static_cast<int>(v);
}

PageInfo ReadPageInfo(std::span<const uint8_t> bytes) {
  PageInfo info;
  // A buffer that is too short yields a default PageInfo, with no error reported.
  if (bytes.size() < kPageInfoBytes) return info;
  const uint8_t* b = bytes.data();
  info.stampSide = LeInt(b);
  info.stampLogical = LeInt(b + 4);
  info.headerFooter = LeInt(b + 8);
  for (int i = 0; i < 4; ++i) {
    // The two rectangles follow the three leading integers, at bytes 12 to 27 and 28 to 43, so
    // placement[2] is at 20 and tiling[2] at 36. WritePageInfo uses the same offsets; change both
    // together.
    info.placement[i] = LeInt(b + 12 + 4 * i);
    info.tiling[i] = LeInt(b + 28 + 4 * i);
  }
  return info;
}

void WritePageInfo(const PageInfo& info, uint8_t out[kPageInfoBytes]) {
  PutLeInt(out, info.stampSide);
  PutLeInt(out + 4, info.stampLogical);
  PutLeInt(out + 8, info.headerFooter);
  for (int i = 0; i < 4; ++i) {
    PutLeInt(out + 12 + 4 * i, info.placement[i]);
    PutLeInt(out + 28 + 4 * i, info.tiling[i]);
  }
}

bool SettingEquals(IDeviceModelMgr* manager, const std::string& feature, const std::string& text) {
  std::string option;
  // A missing manager or a failed read compares as an empty option.
  if (manager == nullptr || FAILED(manager->GetOptionString(feature, option))) option.clear();
  return option == text;
}

// Names must match exactly, including case. DrawWatermarkOnPage decides what a failed lookup means
// for a placed watermark.
uint16_t WatermarkPositionCode(IDeviceModelMgr* manager) {
  std::string option;
  if (manager == nullptr || FAILED(manager->GetOptionString("wmPosition", option))) return 0;
  for (const PositionName& p : kPositions)
    if (option == p.text) return p.code;
  return 0;
}

int WatermarkBorderCode(IDeviceModelMgr* manager) {
  std::string option;
  if (manager == nullptr || FAILED(manager->GetOptionString("wmBorder", option)))
    return kBorderNone;
  if (option == "Off") return kBorderNone;
  // Any readable value other than "Off" and "Circle" gives the square border.
  return option == "Circle" ? kBorderCircle : kBorderSquare;
}

void PlacedOffsets(const PageDrawContext& context, float areaW, float areaH, float& x, float& y) {
  // The outputs are cleared first, so each early return below leaves no offset.
  x = y = 0;
  const std::string paper = DevmodeOption(context, "PaperSize");
  if (paper.empty()) return;
  std::vector<std::string> values;
  if (FAILED(context.manager->GetOptionKeywordValue("PaperSize", paper, "*ImageableArea:", values)))
    return;
  const std::vector<long> n = NumbersOf(values);
  if (n.size() < 4) return;
  // Each side is reduced by twice its paired number and divided by 100. The numbers 29700, 500,
  // 21000, 400 give ex = (21000 - 800) / 100 = 202 and ey = (29700 - 1000) / 100 = 287.
  float ex = static_cast<float>(n[2] - 2 * n[3]) / 100.0f;
  float ey = static_cast<float>(n[0] - 2 * n[1]) / 100.0f;
  if (DevmodeOption(context, "Orientation") == "Landscape") std::swap(ex, ey);
  int32_t horizontal = 0, vertical = 0;
  // Both settings must be readable before either output is written, so an offset is never applied
  // on one axis because the other failed.
  if (FAILED(context.manager->GetOptionInt("wmHorizontal", horizontal)) ||
      FAILED(context.manager->GetOptionInt("wmVertical", vertical)))
    return;
  // An imageable area without size gives no offsets rather than a division by zero.
  if (ex == 0 || ey == 0) return;
  // The setting is scaled from the paper's imageable size to the area: 10 with areaW = 4040 and ex
  // = 202 becomes 200.
  x = static_cast<float>(horizontal) * areaW / ex;
  y = static_cast<float>(vertical) * areaH / ey;
}

// Fills the layout that PageTextPosition later applies to the text and to the border, and returns
// the number of copies to draw. Zero means that a copy has no extent or that none fits the area.
uint32_t ComputePageTextLayout(float areaW, float areaH, float boxW, float boxH, uint16_t angle,
                               int border, uint16_t position, float offsetX, float offsetY,
                               PageTextLayout& layout) {
  layout = PageTextLayout{};
  const auto theta = static_cast<float>(angle * 3.14159265358979 / 180);
  const float c = std::cos(theta), s = std::sin(theta);
  // The matrix turns counterclockwise on a page whose y grows downwards: at 90 degrees the point
  // (10, 0) goes to (0, -10), which is upwards.
  layout.m11 = c, layout.m12 = s, layout.m21 = -s, layout.m22 = c;
  float copyW = 0, copyH = 0;
  if (border == kBorderCircle) {
    copyW = boxW, copyH = boxH;
    const float hw = boxW / 2, hh = boxH / 2;
    // The circle's centre stays where it is while the text turns about its start.
    layout.originX = hw - (hw * c + hh * s);
    // For a box of 100 by 100 at 90 degrees the origin is (0, 100), and the centre (50, 50) lands
    // on (50, 50) again.
    layout.originY = hh - (-s * hw + hh * c);
  } else {
    // Folding the angle into 0 to 90 keeps sine and cosine non-negative, so the extents below are
    // plain sums: 135 becomes 45, 200 becomes 20 and 300 becomes 60.
    const int folded = angle <= 90    ? angle
                       : angle <= 180 ? 180 - angle
                       : angle <= 270 ? angle - 180
                                      : 360 - angle;
    const float t = static_cast<float>(folded) / 180.0f * 3.1415925f;
    const float ct = std::cos(t), st = std::sin(t);
    // This is the upright rectangle around the turned box. A 200 by 50 box at 30 degrees needs
    // about 198 by 143.
    copyW = boxW * ct + boxH * st;
    copyH = boxW * st + boxH * ct;
    // The origin is where the box's own top left corner lands. Each quadrant needs a different
    // shift so that the surrounding rectangle starts at 0, 0; up to 90 degrees the text rises by
    // boxW * st, so it starts that far down.
    if (angle <= 90)
      layout.originX = 0, layout.originY = boxW * st;
    else if (angle <= 180)
      layout.originX = boxW * ct, layout.originY = copyH;
    else if (angle <= 270)
      layout.originX = copyW, layout.originY = boxH * ct;
    else
      layout.originX = boxH * st, layout.originY = 0;
  }
  if (!(copyW > 0) || !(copyH > 0)) return 0;
  if (position == kPositionRepeated) {
    // The step equals the surrounding rectangle, so neighbouring copies touch without overlapping.
    // The offsets are not applied to repeated copies.
    layout.stepX = copyW, layout.stepY = copyH;
    layout.columns = CopiesAlong(areaW, copyW);
    layout.rows = CopiesAlong(areaH, copyH);
    return std::min<uint32_t>(uint32_t{layout.columns} * layout.rows, 0x7FFFFFF);
  }
  const int column = position >> 8, row = position & 0xFF;
  // Column 1 needs no shift, and neither does row 1 below. The columns field stays 0 on this path,
  // which tells PageTextPosition that there is a single copy.
  if (column == 2) layout.originX += areaW * 0.5f - copyW * 0.5f;
  if (column == 3) layout.originX += areaW - copyW;
  layout.originX += offsetX;
  if (row == 2) layout.originY += areaH * 0.5f - copyH * 0.5f;
  if (row == 3) layout.originY += areaH - copyH;
  layout.originY -= offsetY;
  return 1;
}

// Turns a point of the unrotated box into its page position for one copy. It returns false and
// leaves the outputs alone when the copy number is out of range; with a single copy only number 0
// is valid.
bool PageTextPosition(const PageTextLayout& layout, uint32_t copy, float x, float y, float& outX,
                      float& outY) {
  float stepX = 0, stepY = 0;
  if (layout.columns != 0) {
    if (copy >= uint32_t{layout.columns} * layout.rows) return false;
    // Copies run row by row: with 4 columns, copy 6 is in column 2 of row 1, both counted from 0.
    stepX = static_cast<float>(copy % layout.columns) * layout.stepX;
    stepY = static_cast<float>(copy / layout.columns) * layout.stepY;
  } else if (copy != 0) {
    return false;
  }
  outX = stepX + layout.originX + (y * layout.m12 + x * layout.m11);
  outY = x * layout.m21 + y * layout.m22 + stepY + layout.originY;
  return true;
}

bool DrawPageText(const PageDrawContext& context, HDC dc, const PageInfo& info, uint16_t position,
                  const LOGFONTW& font, const std::u16string& text, COLORREF color, int border,
                  int usePlacement) {
  // Nothing to measure: nothing to draw, and no box of size 0 to divide by.
  if (text.empty() || font.lfHeight == 0) return true;
  const int saved = SaveDC(dc);
  if (saved == 0) return false;
  SetMapMode(dc, MM_TEXT);
  // Alignment 0 means left and top, so TextOutW takes the text's top left corner, the point the
  // layout works with.
  SetTextAlign(dc, 0);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetBkMode(dc, TRANSPARENT);
  SelectClipRgn(dc, nullptr);
  HFONT hfont = CreateFontIndirectW(&font);
  if (hfont == nullptr) {
    RestoreDC(dc, saved);
    return false;
  }
  HGDIOBJ oldFont = SelectObject(dc, hfont);
  RECT measured{0, 0, 0, 0};
  // DT_CALCRECT only fills the rectangle; nothing is drawn yet.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT | DT_NOCLIP);
  float w = static_cast<float>(measured.right - measured.left);
  const float h = static_cast<float>(measured.bottom - measured.top);
  // Italic glyphs lean past the measured width. The factor is the tangent of 15 degrees, so a
  // height of 100 adds about 27.
  if (font.lfItalic != 0) w += h * 0.267949f;

  const int32_t* r = usePlacement == 1 ? info.placement : info.tiling;
  const float areaW = std::fabs(static_cast<float>(r[2]) - static_cast<float>(r[0]));
  const float areaH = std::fabs(static_cast<float>(r[3]) - static_cast<float>(r[1]));
  POINT windowOrigin{0, 0};
  // Only the viewport origin was reset above. GDI subtracts the window origin when it maps
  // coordinates, so it is added to the layout's origin later to cancel out.
  GetWindowOrgEx(dc, &windowOrigin);

  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HGDIOBJ oldPen = nullptr, oldBrush = nullptr;
  float boxW = w, boxH = h, insetX = 0, insetY = 0;
  int penWidth = 0;
  if (border != kBorderNone) {
    const double factor = font.lfWeight == FW_BOLD ? 0.07 : 0.06;
    // The height arrives negative from DrawWatermarkText, and the minus makes the width positive:
    // -200 gives 14 for bold and 12 otherwise.
    penWidth = DeviceInt(-static_cast<double>(font.lfHeight) * factor + 0.5);
    const LOGPEN lp{PS_SOLID, POINT{penWidth, 0}, color};
    pen = CreatePenIndirect(&lp);
    // A hollow brush keeps the border shape from painting over the text drawn before it.
    const LOGBRUSH lb{BS_NULL, 0, 0};
    brush = CreateBrushIndirect(&lb);
    oldPen = SelectObject(dc, pen);
    oldBrush = SelectObject(dc, brush);
    const auto p = static_cast<float>(penWidth);
    if (border == kBorderCircle) {
      // The circle must contain the text's diagonal: 400 by 300 with a pen of 10 gives 500 + 20 =
      // 520. The square border gives 490 by 370 for the same text.
      boxW = boxH = std::sqrt(w * w + h * h) + 2 * p;
    } else {
      boxW = w * 1.2f + p;
      boxH = h * 1.2f + p;
    }
    // Half the difference centres the text in its box; with the 490 wide box and 400 wide text the
    // inset is 45.
    insetX = boxW / 2 - w / 2;
    insetY = boxH / 2 - h / 2;
  }

  float offsetX = 0, offsetY = 0;
  if (position != kPositionRepeated && context.noOffsets != 1)
    PlacedOffsets(context, areaW, areaH, offsetX, offsetY);
  PageTextLayout layout;
  // The escapement is in tenths of a degree and the layout takes whole degrees, so 450 becomes 45.
  const auto angle = static_cast<uint16_t>(DeviceInt(font.lfEscapement / 10.0 + 0.5));
  const uint32_t copies = w > 0 && h > 0
                              ? ComputePageTextLayout(areaW, areaH, boxW, boxH, angle, border,
                                                      position, offsetX, offsetY, layout)
                              : 0;
  layout.originX += static_cast<float>(windowOrigin.x);
  layout.originY += static_cast<float>(windowOrigin.y);

  SetROP2(dc, R2_COPYPEN);
  SetTextColor(dc, color);
  float x0 = 0, y0 = 0;
  // Copy 0's text position is the base from which the distances of repeated copies are taken.
  PageTextPosition(layout, 0, insetX, insetY, x0, y0);
  for (uint32_t i = 0; i < copies; ++i) {
    int dx = 0, dy = 0;
    float tx = 0, ty = 0;
    if (!PageTextPosition(layout, i, insetX, insetY, tx, ty)) break;
    if (position == kPositionRepeated) {
      // With a step of 300, the third copy in a row sends 600, and the same 600 is then taken off
      // its text position, so TextOutW draws at copy 0's place again.
      dx = DeviceInt(tx - x0);
      dy = DeviceInt(ty - y0);
      SendPaperOffset(dc, dx, dy);
    } else if (usePlacement == 0) {
      dx = DeviceInt(x0);
      dy = DeviceInt(y0);
      SendPaperOffset(dc, dx, dy);
    }
    const int shiftX = usePlacement == 0 ? dx : 0, shiftY = usePlacement == 0 ? dy : 0;
    TextOutW(dc, DeviceInt(tx - static_cast<float>(shiftX)),
             DeviceInt(ty - static_cast<float>(shiftY)), text.c_str(),
             static_cast<int>(text.size()));
    if (border == kBorderNone) continue;
    const int moveX = position == kPositionRepeated ? dx : 0;
    const int moveY = position == kPositionRepeated ? dy : 0;
    const double p = penWidth;
    if (border == kBorderCircle) {
      float cx = 0, cy = 0;
      // The circle looks the same at every angle, so only its centre goes through the
      // transformation. Its edges are inset by half the pen to keep the stroke inside the box:
      // centre 300, box 520 and pen 10 give 45 to 555.
      PageTextPosition(layout, i, boxW * 0.5f, boxH * 0.5f, cx, cy);
      const double bw = boxW, bh = boxH;
      Ellipse(dc, DeviceInt(cx - bw * 0.5 + p * 0.5 + 0.5) - moveX,
              DeviceInt(cy - bh * 0.5 + p * 0.5 + 0.5) - moveY,
              DeviceInt(cx + bw * 0.5 - p * 0.5 + 0.5) - moveX,
              DeviceInt(cy + bh * 0.5 - p * 0.5 + 0.5) - moveY);
    } else {
      const float q = static_cast<float>(p * 0.5), fp = static_cast<float>(p);
      // The corners run along the middle of the stroke, half a pen inside the box: for a width of
      // 490 and a pen of 10, from 5 to 485. They take the same transformation as the text, so the
      // frame turns with it.
      const float corners[4][2] = {
          {q, q}, {q + boxW - fp, q}, {q + boxW - fp, q + boxH - fp}, {q, q + boxH - fp}};
      POINT points[4];
      for (int k = 0; k < 4; ++k) {
        float px = 0, py = 0;
        PageTextPosition(layout, i, corners[k][0], corners[k][1], px, py);
        points[k] = POINT{DeviceInt(px) - moveX, DeviceInt(py) - moveY};
      }
      Polygon(dc, points, 4);
    }
  }

  // The old objects go back first because GDI does not delete a pen, brush or font that is still
  // selected into a DC.
  SelectObject(dc, oldFont);
  if (oldBrush != nullptr) SelectObject(dc, oldBrush);
  if (oldPen != nullptr) SelectObject(dc, oldPen);
  DeleteObject(hfont);
  if (pen != nullptr) DeleteObject(pen);
  if (brush != nullptr) DeleteObject(brush);
  RestoreDC(dc, saved);
  return true;
}

bool DrawWatermarkText(const PageDrawContext& context, HDC dc, const PageInfo& info,
                       const WatermarkRecord& record, int resolution, uint16_t position,
                       int usePlacement) {
  // Only the low byte of the argument counts, so each call passes the colour shifted down to its
  // channel. At density 60 a channel of 0 becomes 255 * 40 / 100 = 102.
  const auto lighten = [&](uint32_t channel) {
    const int c = static_cast<int>(channel & 0xFF);
    return static_cast<uint32_t>(std::clamp(c + (255 - c) * (100 - record.density) / 100, 0, 255));
  };
  const COLORREF color = lighten(record.color) | (lighten(record.color >> 8) << 8) |
                         (lighten(record.color >> 16) << 16);
  std::string options;
  if (context.manager == nullptr ||
      FAILED(context.manager->GetOptionString("WatermarkOptions", options)))
    return false;
  LOGFONTW font = record.logFont;
  font.lfWidth = -MulDiv(font.lfWidth, resolution, 72);
  // Converts points to device pixels: 36 points at resolution 600 become 300, stored as -300. A
  // negative height asks GDI for character height rather than cell height, and the border's pen
  // width also relies on that sign.
  font.lfHeight = -MulDiv(font.lfHeight, resolution, 72);
  int32_t angle = 0;
  if (SUCCEEDED(context.manager->GetOptionInt("wmAngle", angle))) {
    // The setting is in whole degrees and LOGFONT takes tenths.
    font.lfEscapement = font.lfOrientation = angle * 10;
  } else {
    font.lfEscapement = 0;
  }
  const int border = WatermarkBorderCode(context.manager);
  return DrawPageText(context, dc, info, position, font, std::u16string(record.text), color, border,
                      usePlacement);
}

bool DrawWatermarkBitmap(const PageDrawContext& context, HDC dc, const PageInfo& info,
                         const WatermarkRecord& record, int resolution, uint16_t position,
                         int usePlacement) {
  IDeviceModelMgr* m = context.manager;
  std::u16string path;
  if (m == nullptr || FAILED(m->GetOptionWide("wmBitmap", path))) return false;
  // No path chosen is not an error: there is nothing to draw.
  if (path.empty()) return true;
  int32_t scale = 0;
  std::string options;
  if (FAILED(m->GetOptionInt("wmScale", scale)) ||
      FAILED(m->GetOptionString("WatermarkOptions", options)))
    return false;
  // The colour mode is taken from the job's DEVMODE, not from the manager's current options.
  // Without it the bitmap is not drawn, since the choice of grey depends on it.
  const std::string colorMode = DevmodeOption(context, "ColorMode");
  if (colorMode.empty()) return false;
  return DrawPageBitmap(context, dc, info, resolution, position, path, options == "Transparency",
                        scale, usePlacement, colorMode == "Mono", record.density);
}

// Chooses the area and the place, then hands over to the bitmap or text path. A repeated watermark
// uses the tiling rectangle, a placed one the placement rectangle.
bool DrawWatermarkOnPage(const PageDrawTarget& target, const PageInfo& info) {
  if (target.manager == nullptr || target.devmode == nullptr) return false;
  const int resolution = target.devmode->dmPrintQuality;
  // What could be read before a setting outside its table; the result does not matter.
  CWatermarkInfo watermark(target.manager);
  watermark.ReadSettings();
  const WatermarkRecord record = watermark.Record();
  uint16_t position = kPositionRepeated;
  int usePlacement = 0;
  if (record.repeatOnWholePage == 0) {
    position = WatermarkPositionCode(target.manager);
    // A placed watermark whose place cannot be read is drawn once, in the centre.
    if (position == kPositionRepeated) position = kPositionCenter;
    usePlacement = 1;
  }
  // The last member is noOffsets; 0 lets a placed watermark be moved by its horizontal and
  // vertical settings.
  const PageDrawContext context{target.manager, target.devmode, 0};
  // Type 1 is a bitmap; any other type is drawn as text.
  if (record.type == 1)
    return DrawWatermarkBitmap(context, target.dc, info, record, resolution, position,
                               usePlacement);
  return DrawWatermarkText(context, target.dc, info, record, resolution, position, usePlacement);
}

}  // namespace Qvpf
