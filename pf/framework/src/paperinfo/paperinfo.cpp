// pf/framework/src/paperinfo/paperinfo.cpp - CPaperInfo and the paper sizes of
// a job The sizes come from the manager: "PaperDimension" and "ImageableArea"
// of a "PaperSize" option, the raw printable-origin texts, and the current
// options of the margin, poster and PDL features.

#include "qvpf/paperinfo.h"

#include "qvpf/devicemodelmgr.h"

#include "win/error.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace Qvpf {

namespace {

// Turns the manager's option texts into paper widths and lengths, and from these works out the
// zoom that fits one paper onto another. CalcFitZoomPercent drives the chain: it asks
// GetSourcePaperSize and GetOutputPaperSize, and each builds a temporary CPaperInfo, gets a base
// size from GetPrintableSize and then adjusts it by the current margin or poster options. No
// result is kept between calls, so every answer reflects the options current at that moment. Sizes
// are in micrometres, and an option that can't be read mostly means that its adjustment is
// skipped.
constexpr char kPaperSize[] = "PaperSize";

// A null holder and a holder of a null manager give the same result, so the helpers need to test
// the manager alone.
IDeviceModelMgr* ManagerOf(IDeviceModelMgr** holder) {
  return holder == nullptr ? nullptr : *holder;
}

/// "SameAsPaperSize" becomes the current "PaperSize" (left as it is when
/// unreadable).
std::string ResolvePaperName(IDeviceModelMgr* manager, const std::string& name) {
  if (name != kSameAsPaperSize || manager == nullptr) return name;
  std::string current;
  if (manager->GetOptionString(kPaperSize, current) != S_OK) return name;
  return current;
}

/// The decimal numbers of a keyword of option \p option of "PaperSize".
bool OptionNumbers(IDeviceModelMgr* manager, const std::string& option, const char* keyword,
                   size_t count, std::vector<int32_t>& numbers) {
  std::vector<std::string> texts;
  // \p count is a minimum: further texts are ignored, and with too few \p numbers stays untouched.
  if (manager == nullptr ||
      manager->GetOptionKeywordValue(kPaperSize, option, keyword, texts) != S_OK ||
      texts.size() < count)
    return false;
  numbers.clear();
  // atoi gives 0 for a text without digits, so such a text counts as a 0 and not as a failure.
  for (size_t i = 0; i < count; ++i) numbers.push_back(std::atoi(texts[i].c_str()));
  return true;
}

/// The raw text of a keyword of one option of "PaperSize".
bool OptionText(IDeviceModelMgr* manager, const std::string& option, const char* keyword,
                std::string& text) {
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  if (manager == nullptr ||
      manager->GetOptionAttribute(kPaperSize, option.c_str(), keyword, &type, &value, &size) !=
          S_OK ||
      value == nullptr || (type != 5 && type != 7))
    return false;
  const char* chars = reinterpret_cast<const char*>(value);
  // The scan stops at a zero byte or at \p size, whichever comes first, so the value needs no
  // terminator.
  size_t n = 0;
  while (n < size && chars[n] != '\0') ++n;
  text.assign(chars, n);
  return true;
}

/// The imageable extent (c - d, a - b) of an "ImageableArea" list (a, b, c, d).
bool ImageableExtent(IDeviceModelMgr* manager, const std::string& option, int32_t& width,
                     int32_t& length) {
  std::vector<int32_t> area;
  if (!OptionNumbers(manager, option, "ImageableArea", 4, area)) return false;
  // For (292000, 5000, 205000, 5000) the width is 205000 - 5000 = 200000 and the length 292000 -
  // 5000 = 287000.
  width = area[2] - area[3];
  length = area[0] - area[1];
  return true;
}

bool StartsWith(const std::string& text, const char* prefix) {
  // compare clips the range to the text's length, so a text shorter than the prefix is simply
  // unequal.
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

/// Edges of the paper that "MarginShiftPosition" can name.
enum class Edge { None, Left, Top, Right, Bottom };

// The same edge has a different name in each orientation, so two positions map to each edge. An
// unknown position gives None, which ApplyMarginShift leaves without effect.
Edge ShiftEdge(const std::string& position) {
  if (position == "Landscape_Left" || position == "Portrait_Bottom") return Edge::Bottom;
  if (position == "Landscape_Right" || position == "Portrait_Top") return Edge::Top;
  if (position == "Portrait_Left" || position == "Landscape_Top") return Edge::Left;
  if (position == "Portrait_Right" || position == "Landscape_Bottom") return Edge::Right;
  return Edge::None;
}

/// Shortens the extent across \p edge when the paper's margin there is smaller
/// than the shift: to the paper's extent less the opposite margin and the
/// shift. Never lengthens.
void ApplyMarginShift(const CPaperInfo& info, Edge edge, int32_t shift, int32_t& width,
                      int32_t& length) {
  auto shorten = [shift](int32_t margin, int32_t extent, int32_t opposite, int32_t& size) {
    if (margin >= shift) return;
    // With extent 297000, opposite margin 5000, shift 10000 and a margin of 4000, the limit is
    // 282000: a size of 288000 drops to it, while 280000 stays.
    int32_t shifted = extent - opposite - shift;
    if (shifted < size) size = shifted;
  };
  switch (edge) {
    case Edge::Bottom: shorten(info.GetBottom(), info.GetLength(), info.GetTop(), length); break;
    case Edge::Top: shorten(info.GetTop(), info.GetLength(), info.GetBottom(), length); break;
    case Edge::Left: shorten(info.GetLeft(), info.GetWidth(), info.GetRight(), width); break;
    case Edge::Right: shorten(info.GetRight(), info.GetWidth(), info.GetLeft(), width); break;
    case Edge::None: break;
  }
}

}  // namespace

// ---- CPaperInfo
// -------------------------------------------------------------------------

CPaperInfo* CPaperInfo::Create(IDeviceModelMgr** holder, const std::string& paperName) {
  // The caller owns the result and must delete it. Null means that the allocation failed; the
  // result of Init is not passed on, so a non-null object does not prove that the paper was
  // readable.
  IDeviceModelMgr* manager = ManagerOf(holder);
  auto* info = new (std::nothrow) CPaperInfo(manager, ResolvePaperName(manager, paperName));
  if (info != nullptr) info->Init();
  return info;
}

// Works in two stages: the paper's width and length stay set even when the imageable area then
// fails, while margins and imageable extent are assigned together after every check has passed.
bool CPaperInfo::Init() {
  std::vector<int32_t> dimension, area;
  if (!OptionNumbers(m_manager, m_paperName, "PaperDimension", 2, dimension)) return false;
  m_width = dimension[0];
  m_length = dimension[1];
  // (a, b, c, d): the bottom, top, right and left edges of the imageable area.
  if (!OptionNumbers(m_manager, m_paperName, "ImageableArea", 4, area)) return false;
  // Edges whose distances leave 32 bits (a size not set yet) count as an unreadable area.
  const int64_t width = int64_t{area[2]} - area[3], length = int64_t{area[0]} - area[1];
  // A 210000 x 297000 paper with the area (292000, 5000, 205000, 5000) gets right = 210000 -
  // 205000 = 5000 and bottom = 297000 - 292000 = 5000.
  const int64_t right = int64_t{m_width} - area[2], bottom = int64_t{m_length} - area[0];
  for (int64_t v : {width, length, right, bottom})
    if (v < INT32_MIN || v > INT32_MAX) return false;
  m_imageableWidth = static_cast<int32_t>(width);
  m_imageableLength = static_cast<int32_t>(length);
  m_left = area[3];
  m_top = area[1];
  m_right = static_cast<int32_t>(right);
  m_bottom = static_cast<int32_t>(bottom);
  return true;
}

// ---- sizes
// ------------------------------------------------------------------------------

bool IsFeatureValue(IDeviceModelMgr** holder, const std::string& feature,
                    const std::string& value) {
  // A feature that can't be read counts as not having the value, so a negated test such as "not
  // PS" holds for it.
  IDeviceModelMgr* manager = ManagerOf(holder);
  std::string current;
  return manager != nullptr && manager->GetOptionString(feature, current) == S_OK &&
         current == value;
}

bool GetPrintableOrigin(IDeviceModelMgr** holder, const std::string& paperName, int32_t& x,
                        int32_t& y) {
  IDeviceModelMgr* manager = ManagerOf(holder);
  std::string text;
  if (!OptionText(manager, ResolvePaperName(manager, paperName), "*PrintableOrigin:", text))
    return false;
  size_t open = text.find('(');
  // A missing mark hands npos on to the next search, so the single test of the last position
  // covers all three marks.
  size_t comma = open == std::string::npos ? open : text.find(',', open + 1);
  size_t close = comma == std::string::npos ? comma : text.find(')', comma + 1);
  if (close == std::string::npos) return false;
  // In "(120,80)" the marks are at 0, 4 and 7, which cuts out "120" and "80". Both outputs are
  // written after the marks are checked, so a failure leaves them alone.
  x = PrintableOriginToMicrometres(
      static_cast<uint32_t>(std::atoi(text.substr(open + 1, comma - open - 1).c_str())));
  y = PrintableOriginToMicrometres(
      static_cast<uint32_t>(std::atoi(text.substr(comma + 1, close - comma - 1).c_str())));
  return true;
}

bool GetCustomPrintableOrigin(IDeviceModelMgr** holder, const char* keyword, int32_t& value) {
  std::string text;
  // The custom origin is read from the "SpecifySize" option whichever custom paper the caller has,
  // with one number per keyword.
  if (!OptionText(ManagerOf(holder), "SpecifySize", keyword, text)) return false;
  value = PrintableOriginToMicrometres(static_cast<uint32_t>(std::atoi(text.c_str())));
  return true;
}

bool GetPrintableSize(IDeviceModelMgr** holder, const std::string& paperName,
                      const CPaperInfo& info, int32_t& width, int32_t& length) {
  // For PS the imageable area alone decides; neither the printable origin nor the "Margins" option
  // is consulted. This is also the one path that can return false.
  if (IsFeatureValue(holder, "PDLKind", "PS"))
    return ImageableExtent(ManagerOf(holder), paperName, width, length);
  int32_t x = 0, y = 0;
  // These papers take their origin from the separate X and Y keywords of "SpecifySize", the others
  // from their own "(x,y)" text. A missing origin becomes 0, which makes the whole paper
  // printable.
  if (StartsWith(paperName, "QVC_") || StartsWith(paperName, "QVL_") ||
      paperName == "SpecifySize") {
    if (!GetCustomPrintableOrigin(holder, "*CustPrintableOriginX:", x)) x = 0;
    if (!GetCustomPrintableOrigin(holder, "*CustPrintableOriginY:", y)) y = 0;
  } else if (!GetPrintableOrigin(holder, paperName, x, y)) {
    x = y = 0;
  }
  // The origin is taken off both sides: a width of 210000 with x = 5000 leaves 200000.
  width = info.GetWidth() - 2 * x;
  length = info.GetLength() - 2 * y;
  // Must come after the subtraction, since it replaces that result with the full paper.
  if (IsFeatureValue(holder, "Margins", "None")) {
    width = info.GetWidth();
    length = info.GetLength();
  }
  return true;
}

bool GetPosterTiles(IDeviceModelMgr** holder, uint16_t& first, uint16_t& second) {
  IDeviceModelMgr* manager = ManagerOf(holder);
  std::string mode;
  if (manager == nullptr || manager->GetOptionString("PosterMode", mode) != S_OK) return false;
  size_t x = mode.find('x');
  // Something has to follow the "x"; "2x3" gives first = 2 and second = 3.
  if (x == std::string::npos || x + 1 >= mode.size()) return false;
  first = static_cast<uint16_t>(std::atoi(mode.substr(0, x).c_str()));
  second = static_cast<uint16_t>(std::atoi(mode.c_str() + x + 1));
  return true;
}

bool GetSourcePaperSize(IDeviceModelMgr** holder, const std::string& paperName, int32_t& width,
                        int32_t& length) {
  CPaperInfo* info = CPaperInfo::Create(holder, paperName);
  if (info == nullptr) return false;
  GetPrintableSize(holder, paperName, *info, width, length);
  // When all four options match, the paper's own four margins replace the size that came from the
  // printable origin.
  if (IsFeatureValue(holder, "ImageableAreaSetting", "On") &&
      IsFeatureValue(holder, "SpecifyMargins", "On") && IsFeatureValue(holder, "PDLKind", "PLW") &&
      IsFeatureValue(holder, "Margins", "Standard")) {
    width = info->GetWidth() - info->GetLeft() - info->GetRight();
    length = info->GetLength() - info->GetTop() - info->GetBottom();
  }
  delete info;
  return true;
}

bool GetOutputPaperSize(IDeviceModelMgr** holder, const std::string& paperName, int32_t& width,
                        int32_t& length) {
  CPaperInfo* info = CPaperInfo::Create(holder, paperName);
  if (info == nullptr) return false;
  // Preset with the imageable extent, which remains in place if GetPrintableSize fails without
  // writing a size.
  width = info->GetImageableWidth();
  length = info->GetImageableLength();
  IDeviceModelMgr* manager = ManagerOf(holder);
  GetPrintableSize(holder, ResolvePaperName(manager, paperName), *info, width, length);

  std::string position;
  if (IsFeatureValue(holder, "MarginShiftAutoFit", "On") && manager != nullptr &&
      manager->GetOptionString("MarginShiftPosition", position) == S_OK && position != "NoShift" &&
      !IsFeatureValue(holder, "PDLKind", "PS")) {
    int32_t side = 0;
    manager->GetOptionInt("MarginShiftSide1", side);
    // The factor 100 brings the side to the micrometres of the paper sizes: 50 becomes a shift of
    // 5000.
    ApplyMarginShift(*info, ShiftEdge(position), side * 100, width, length);
  }

  uint16_t m = 0, n = 0;
  if (IsFeatureValue(holder, "PageLayout", "Poster") && GetPosterTiles(holder, m, n)) {
    // "1x2" turns the sheet before doubling: 200000 x 287000 becomes 287000 x 400000. Other modes
    // multiply in place, so "2x2" gives 400000 x 574000.
    if (m == 1 && n == 2) {
      const int32_t oldWidth = width;
      width = length;
      length = 2 * oldWidth;
    } else {
      width *= m;
      length *= n;
    }
  }
  delete info;
  return true;
}

int32_t CalcFitZoomPercent(IDeviceModelMgr** holder, const std::string& source,
                           const std::string& output) {
  int32_t sw = 0, sl = 0, ow = 0, ol = 0;
  if (!GetSourcePaperSize(holder, source, sw, sl) || !GetOutputPaperSize(holder, output, ow, ol))
    return 0;
  // Keeps the divisions below from dividing by zero; a result of 0 tells the caller that no zoom
  // could be worked out.
  if (sw == 0 || sl == 0) return 0;
  // Works in tenths of a percent and adds 5 before the integer division, which rounds to a whole
  // percent: 199000 over 282000 gives 705.6, then 710, then 71.
  auto axis = [](int32_t out, int32_t in) {
    return static_cast<int32_t>(static_cast<float>(out) * 1000.0f / static_cast<float>(in) + 5.0f) /
           10;
  };
  const int32_t x = axis(ow, sw), y = axis(ol, sl);
  // The smaller zoom is the one at which the page fits in both directions.
  return x < y ? x : y;
}

}  // namespace Qvpf
