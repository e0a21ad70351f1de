// pf/ui/src/layout/finishingpreview.cpp - the finishing preview picture
// The picture is composed on every paint: a magenta surface of the client size, each layer
// drawn at its place with magenta see-through, then put over the pattern bitmap through a
// one-bit mask so that the pattern shows wherever no layer covers the surface.
#include "qvui/layout/finishingpreview.h"

#include "finishinglayers.h"
#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"
#include "qvpf/papercodes.h"
#include "qvpf/textutil.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/tooltip.h"
#include "qvui/paper/finisherpictures.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/resource.h"
#include "win/user.h"

#include <initializer_list>
#include <optional>

namespace Qvpf {
namespace preview {
namespace {

using finishing::LayerEntry;
using finishing::LayerTable;
using finishing::Tables;

// Builds the finishing preview and its tips from the current print options.
// FillFinishingPreviewSettings turns options into small numbers, Digits turns those into digits,
// and LayerCollector joins the digits into indexes of the layer tables, which yield a list of
// bitmaps in drawing order. CFinishingBitmap keeps the last settings in m_settings; Update refills
// and compares them and asks for a redraw when they differ, and OnPaint collects the layers anew
// and draws them. CFinishingBitmapTT describes the options in text. Its AddTools must run before
// UpdateTools, which does nothing until the areas exist.
bool OptionIs(IDataMgr* data, const char* feature, const char* value) {
  return FeatureValueEquals(data, feature, value);
}

// --- Digits of the table indexes; empty when the field holds a value outside the rule ---

using Digit = std::optional<int32_t>;

// Each method maps settings to a digit from 0 upwards. An empty digit passes through Index to Add,
// which then adds no layer, so a value outside the rule leaves its picture out.
struct Digits {
  const FinishingPreviewSettings& s;
  bool plw;

  Digit o() const {
    return s.orientation == 1 ? Digit(0) : s.orientation == 2 ? Digit(1) : Digit();
  }
  Digit sheet() const {
    return s.sheetOrientation == 1 ? Digit(0) : s.sheetOrientation == 2 ? Digit(1) : Digit();
  }
  Digit ord() const {
    // Two pages have two orders, coded 1 and 2; the other counts use four, coded 3 to 6. Code 0,
    // which FillFinishingPreviewSettings stores for any other 2-up order, has no digit.
    if (s.nup == 2) return s.imageOrder == 1 ? Digit(0) : s.imageOrder == 2 ? Digit(1) : Digit();
    if (s.imageOrder >= 3 && s.imageOrder <= 6) return Digit(s.imageOrder - 3);
    return Digit();
  }
  // The digit is 1 when a fixed N-up orientation differs from the page's: orientation 1 with
  // nupOrientation 2, or 2 with 1. Automatic, code 0, counts as no difference.
  Digit n() const {
    switch (s.nupOrientation) {
      case 0: return 0;
      case 1: return s.orientation == 2 ? 1 : 0;
      case 2: return s.orientation == 1 ? 1 : 0;
    }
    return Digit();
  }
  Digit r() const {
    // Rotation for one orientation only, codes 1 and 2, is judged by the N-up orientation when one
    // is fixed for several pages, otherwise by the page's. With nup 4, nupOrientation 2,
    // orientation 1 and imageRotation 1 the digit is 1; with nup 1 it would be 0.
    const bool byNup = s.nup != 1 && s.nupOrientation != 0;
    switch (s.imageRotation) {
      case 0: return 0;
      case 3: return 1;
      case 1: return byNup ? (s.nupOrientation == 2 ? 1 : 0) : (s.orientation == 2 ? 1 : 0);
      case 2: return byNup ? (s.nupOrientation == 1 ? 1 : 0) : (s.orientation == 1 ? 1 : 0);
    }
    return Digit();
  }
  Digit d() const {
    auto any = [](uint16_t code, std::initializer_list<uint16_t> codes) {
      for (uint16_t c : codes)
        if (code == c) return true;
      return false;
    };
    // Long-edge duplex on a portrait sheet and the other duplex mode on a landscape one both turn
    // about an upright edge, so they share a rule. The || binds more tightly than the ?:, so a
    // matching staple or punch code is enough for 1. Without duplex the digit is empty.
    if ((s.duplex == 2 && s.sheetOrientation == 1) || (s.duplex == 3 && s.sheetOrientation == 2))
      return any(s.stapleCode, {4, 5, 6, 14}) || s.punchCode == 3 ? 1 : 0;
    if ((s.duplex == 2 && s.sheetOrientation == 2) || (s.duplex == 3 && s.sheetOrientation == 1))
      return any(s.stapleCode, {6, 7, 8, 15}) || s.punchCode == 4 ? 1 : 0;
    return Digit();
  }
  Digit f() const {
    const bool upright = s.orientation == 1;
    switch (s.nup) {
      case 1: return upright ? 0 : 1;
      // The 2, 8 and 32 group gives the opposite digit of the 4, 9 and 16 group for the same
      // orientations: an upright page with automatic N-up has 1 for 2-up and 0 for 4-up.
      case 2:
      case 8:
      case 32: return upright ? (s.nupOrientation == 2 ? 0 : 1) : (s.nupOrientation == 1 ? 1 : 0);
      case 4:
      case 9:
      case 16: return upright ? (s.nupOrientation == 2 ? 1 : 0) : (s.nupOrientation == 1 ? 0 : 1);
    }
    return Digit();
  }
  Digit b() const { return s.bindEdge == 0 ? Digit(0) : s.bindEdge == 1 ? Digit(1) : Digit(); }
  Digit p() const {
    const Digit side = f();
    if (!side) return side;
    // PLW swaps the side for 2-up and 8-up alone, so the booklet's pages, which use p, and its
    // sheet, which uses f, can take different digits.
    return plw && (s.nup == 2 || s.nup == 8) ? 1 - *side : *side;
  }
};

// The index of digits with bases, the first digit most significant.
Digit Index(std::initializer_list<Digit> digits, std::initializer_list<int32_t> bases) {
  // Digits 1, 2, 0, 1 with bases 2, 4, 2, 2 give 1, 6, 12 and 25. Each digit is held below its
  // base, so two combinations cannot share an index. There must be a base for each digit, as base
  // is moved on without a check.
  int32_t index = 0;
  const int32_t* base = bases.begin();
  for (const Digit& digit : digits) {
    if (!digit || *digit < 0 || *digit >= *base) return Digit();
    index = index * *base + *digit;
    ++base;
  }
  return index;
}

// Holds references to the settings and the caller's vector, so both must outlive it;
// CollectFinishingLayers uses it within a single expression.
class LayerCollector {
 public:
  LayerCollector(const FinishingPreviewSettings& s, const std::string& pdlKind,
                 std::vector<BitmapLayer>& layers)
      : m_s(s), m_plw(pdlKind == "PLW"), m_d{s, m_plw}, m_layers(layers) {}

  bool Collect() {
    bool layout = false;
    // Perfect binding takes the place of whichever page layout is set, and counts as a success
    // even if its picture is missing.
    if (m_s.perfectBinding != 0) {
      Add(Tables().perfectBinding, Digit(m_s.bindingPosition));
      layout = true;
    } else if (m_s.pageLayout == 0) {
      layout = Normal();
    } else if (m_s.pageLayout == 1) {
      layout = Poster();
    } else if (m_s.pageLayout == 2) {
      layout = Booklet();
    }
    // A failed layout ends the work without icons, but the layers added so far stay in the vector
    // and are still drawn by OnPaint, which ignores the result.
    if (!layout) return false;
    return Icons();
  }

 private:
  // Entry \p index of \p table as a layer moved by (dx, dy); id 0 adds none.
  bool Add(const LayerTable& table, Digit index, int32_t dx = 0, int32_t dy = 0) {
    // False means that there is no such entry; an entry with id 0 is a valid answer and gives
    // true.
    if (!index || *index < 0 || static_cast<size_t>(*index) >= table.size()) return false;
    const LayerEntry& e = table[static_cast<size_t>(*index)];
    if (e.id != 0) m_layers.push_back(BitmapLayer{e.id, e.x + dx, e.y + dy, e.kind});
    return true;
  }

  static Digit NupGroup(uint16_t nup, std::initializer_list<uint16_t> order) {
    int32_t i = 0;
    for (uint16_t n : order) {
      if (n == nup) return i;
      ++i;
    }
    return Digit();
  }

  bool Pages() {
    const auto& t = Tables();
    switch (m_s.nup) {
      case 1: return Add(t.pages1, Index({m_d.o(), m_d.r()}, {2, 2}));
      case 2: return Add(t.pages2, Index({m_d.o(), m_d.ord(), m_d.n(), m_d.r()}, {2, 2, 2, 2}));
      case 4:
      case 8:
      case 16:
        // For 8-up with digits 0, 1, 0, 1 after the group, the index goes 1, 2, 9, 18, 37, out of
        // 96 possible ones.
        return Add(t.pagesN,
                   Index({NupGroup(m_s.nup, {4, 8, 16}), m_d.o(), m_d.ord(), m_d.n(), m_d.r()},
                         {3, 2, 4, 2, 2}));
      case 9: return Add(t.pages9, Index({m_d.o(), m_d.ord(), m_d.n(), m_d.r()}, {2, 4, 2, 2}));
      case 32: return Add(t.pages32, Index({m_d.o(), m_d.n(), m_d.r()}, {2, 2, 2}));
    }
    return false;
  }

  bool ColourPages() {
    const auto& t = Tables();
    if (m_s.nup == 1) return Add(t.colourPages1, Index({m_d.o(), m_d.r()}, {2, 2}));
    // Colour pages have no order digit, and 9-up stands last in this table, not between 8 and 16.
    return Add(
        t.colourPagesN,
        Index({NupGroup(m_s.nup, {2, 4, 8, 16, 32, 9}), m_d.o(), m_d.n(), m_d.r()}, {6, 2, 2, 2}));
  }

  // The duplex index and its table: mono or colour.
  bool Duplex(bool colour) {
    const auto& t = Tables();
    const int32_t e = m_s.duplex == 3 ? 1 : 0;
    if (m_s.nup == 1)
      return Add(colour ? t.colourDuplex1 : t.duplex1,
                 Index({Digit(e), m_d.o(), m_d.d(), m_d.r()}, {2, 2, 2, 2}));
    // 16-up borrows the group of 9-up, which is free in this table because 9-up has its own,
    // duplex9. The mode adds 5: duplex 3 with 8-up gives 5 + 2 = 7.
    const Digit group = NupGroup(m_s.nup == 16 ? 9 : m_s.nup, {2, 4, 8, 9, 32});
    const Digit k = group ? Digit(5 * e + *group) : Digit();
    const Digit index = Index({k, m_d.o(), m_d.d(), m_d.n(), m_d.r()}, {10, 2, 2, 2, 2});
    if (m_s.nup == 9) return Add(colour ? t.colourDuplex9 : t.duplex9, index);
    return Add(colour ? t.colourDuplexN : t.duplexN, index);
  }

  bool Normal() {
    const auto& t = Tables();
    // Layers are drawn in the order added, later ones covering earlier ones, so the sheet comes
    // first and staples and holes last. Missing pictures are passed over here; only a missing
    // punch picture makes the result false.
    Add(t.sheet, m_d.sheet());
    Pages();
    if (m_s.mono != 1) ColourPages();
    if (m_s.nup == 32) Add(t.order32, Index({m_d.o(), m_d.ord(), m_d.n(), m_d.r()}, {2, 4, 2, 2}));
    if (m_s.duplex != 1) {
      Duplex(false);
      if (m_s.mono != 1) Duplex(true);
      const int32_t e = m_s.duplex == 3 ? 1 : 0;
      Add(t.duplexEdge, Index({Digit(e), m_d.sheet(), m_d.d()}, {2, 2, 2}));
    }
    if (m_s.stapleCode != 0) Add(t.staple, Index({StapleDigit(), m_d.sheet()}, {13, 2}));
    if (m_s.punchCode == 0) return true;
    return Add(t.punch, Index({PunchDigit(), Digit(m_s.punchHoles), m_d.sheet()}, {4, 3, 2}));
  }

  Digit StapleDigit() const {
    switch (m_s.stapleCode) {
      // Codes 10 and 9 take the pictures of 1 and 2. What sets them apart is the mixed-size layer
      // that Icons adds for them; punch code 5 is treated the same way beside 1.
      case 1:
      case 10: return 0;
      case 2:
      case 9: return 1;
      case 3: return 2;
      case 4: return 3;
      case 5: return 4;
      case 6: return 5;
      case 7: return 6;
      case 8: return 7;
      case 11: return 8;
      case 12: return 9;
      case 13: return 10;
      case 14: return 11;
      case 15: return 12;
    }
    return Digit();
  }
  Digit PunchDigit() const {
    switch (m_s.punchCode) {
      case 1:
      case 5: return 0;
      case 2: return 1;
      case 3: return 2;
      case 4: return 3;
    }
    return Digit();
  }

  bool Poster() {
    const auto& t = Tables();
    // The strip modes 0x0103 and 0x0104 have no digit m: they are drawn as a normal layout with a
    // strip on top, while the others have a picture of their own in poster.
    const bool strip = m_s.posterMode == 0x0103 || m_s.posterMode == 0x0104;
    Digit m;
    switch (m_s.posterMode) {
      case 0x0102: m = 0; break;
      case 0x0202: m = 1; break;
      case 0x0303: m = 2; break;
      case 0x0404: m = 3; break;
    }
    // In the steps below Add stands before && all so that it runs even after a failure; the other
    // way round, one missing picture would drop the later layers too.
    bool all = true;
    if (strip)
      all = Normal() && all;
    else
      all =
          Add(t.poster, Index({Digit(m_s.mono == 0 ? 1 : 0), m_d.o(), m, m_d.r()}, {2, 2, 4, 2})) &&
          all;
    if (m_s.posterCropMarks == 1 && !strip)
      all = Add(t.cropMarks, Index({m_d.o(), m}, {2, 4})) && all;
    if (strip)
      all = Add(t.stripPoster, Index({m_d.o(), Digit(m_s.posterMode == 0x0104 ? 1 : 0)}, {2, 2})) &&
            all;
    return all;
  }

  bool BookletSheet(int32_t dx, int32_t dy) {
    const Digit k = Digit(m_plw && Nup248() ? 1 : 0);
    return Add(Tables().bookletSheet, Index({k, m_d.f(), m_d.b()}, {2, 2, 2}), dx, dy);
  }
  Digit BookletPagesIndex() const {
    Digit k = 0;
    if (m_plw && m_s.nup == 2) k = 1;
    if (m_plw && m_s.nup == 4) k = 2;
    if (m_plw && m_s.nup == 8) k = 3;
    return Index({k, m_d.p(), m_d.b(), m_d.r()}, {4, 2, 2, 2});
  }
  bool Nup248() const { return m_s.nup == 2 || m_s.nup == 4 || m_s.nup == 8; }

  bool Booklet() {
    const auto& t = Tables();
    bool all = true;
    // One index from 0 to 3 selects the shift, the subset picture and the staples. If it is empty
    // the shift is (0, 0) and the parts that need the index fail.
    const Digit subset = Index({m_d.f(), m_d.b()}, {2, 2});
    const int32_t dx = subset ? t.subsetDx[*subset] : 0;
    const int32_t dy = subset ? t.subsetDy[*subset] : 0;
    // The further subset is added before the booklet, so that the booklet covers it where they
    // overlap. With 2, 4 or 8 pages it is the booklet's own sheet and pages, shifted; for other
    // counts it is one ready picture from subsets.
    if (m_s.divide != 0 && m_plw) {
      if (!subset)
        all = false;
      else if (Nup248())
        all = BookletSheet(dx, dy) && all;
      else
        all = Add(t.subsets, subset) && all;
    }
    if (m_s.divide != 0 && m_plw && Nup248()) {
      all = Add(t.bookletPages, BookletPagesIndex(), dx, dy) && all;
      if (m_s.mono != 1) all = Add(t.bookletColourPages, BookletPagesIndex(), dx, dy) && all;
    }
    if (m_s.divide != 0 && m_s.foldAndStaple == 1) all = Add(t.subsetStaple, subset) && all;
    all = BookletSheet(0, 0) && all;
    all = Add(t.bookletPages, BookletPagesIndex()) && all;
    if (m_s.mono != 1) all = Add(t.bookletColourPages, BookletPagesIndex()) && all;
    if (m_plw && Nup248()) {
      const LayerTable& order = m_s.nup == 2   ? t.bookletOrder2
                                : m_s.nup == 4 ? t.bookletOrder4
                                               : t.bookletOrder8;
      // The order digit has base 2 for 2-up and 4 otherwise, in step with the two or four values
      // of ord.
      all = Add(order,
                Index({m_d.p(), m_d.b(), m_d.ord(), m_d.r()}, {2, 2, m_s.nup == 2 ? 2 : 4, 2})) &&
            all;
    }
    if (m_s.foldAndStaple == 1) all = Add(t.bookletStaple, subset) && all;
    return all;
  }

  bool Icons() {
    const auto& t = Tables();
    // Each Add overwrites last, so the result tells only about the final icon tried.
    bool last = Add(t.rotation, Index({m_d.o(), Digit(m_s.imageRotation)}, {2, 4}));
    last = Add(t.collate, Index({Digit(static_cast<int32_t>(m_s.collate))}, {2}));
    const int32_t v = m_s.transparencies == 0 ? 0 : m_s.transparencyPrint == 0 ? 1 : 2;
    const bool printed = m_s.printOnFrontCover == 1 || m_s.frontCoverSides != 0;
    const int32_t w = m_s.frontCover == 0 ? 0 : printed ? 1 : 2;
    // Code 2, no banner, shares digit 0 with code 0, so just the start page, code 1, has a
    // different picture. With v 2, separators 0, back cover 1, w 1 and h 0 the index goes 2, 4, 9,
    // 28, 56.
    const Digit h = m_s.bannerSheet > 2 ? Digit() : Digit(m_s.bannerSheet == 1 ? 1 : 0);
    last = Add(t.covers, Index({Digit(v), Digit(m_s.separators), Digit(m_s.backCover), Digit(w), h},
                               {3, 2, 2, 3, 2}));
    last = Add(t.watermark, Index({Digit(static_cast<int32_t>(m_s.headerFooter)),
                                   Digit(m_s.watermark), Digit(m_s.formOverlay)},
                                  {2, 2, 2}));
    if (m_s.mixedSize == 1 || m_s.stapleCode == 9 || m_s.stapleCode == 10 || m_s.punchCode == 5 ||
        m_s.foldCode == 6)
      last = Add(t.mixedSize, m_d.o());
    // Codes 1 and 6 share entries 0 and 1; codes 2, 3 and 4 start at 2, 4 and 6 with outsideFold
    // added, and code 5 has entry 8. Code 3 with outsideFold 1 gives 5. An unknown code leaves
    // index empty and the result false.
    if (m_s.foldCode != 0) {
      Digit index;
      switch (m_s.foldCode) {
        case 1:
        case 6: index = m_s.zFoldSide; break;
        case 2: index = 2 + m_s.outsideFold; break;
        case 3: index = 4 + m_s.outsideFold; break;
        case 4: index = 6 + m_s.outsideFold; break;
        case 5: index = 8; break;
      }
      last = Add(t.fold, index);
    }
    return last;
  }

  const FinishingPreviewSettings& m_s;
  bool m_plw;
  Digits m_d;
  std::vector<BitmapLayer>& m_layers;
};

}  // namespace
}  // namespace preview

using preview::LayerCollector;
using preview::OptionIs;

// --- Settings ------------------------------------------------------------------------------

bool IsColourPreview(IDataMgr* data) {
  // Gray output turns the preview to mono only with ColorMode Color; a mode other than Color and
  // Mono stays in colour.
  if (OptionIs(data, "ColorMode", "Mono")) return false;
  return !(OptionIs(data, "OutputColor", "Gray") && OptionIs(data, "ColorMode", "Color"));
}

// The fields are filled in a local copy and assigned at the end, so out is untouched when data is
// null. Chains of tests end in a default, so an option value that is not named takes the last
// branch, such as 32 pages or poster mode 0x0404.
bool FillFinishingPreviewSettings(IDataMgr* data, const std::string& pdlKind,
                                  FinishingPreviewSettings& out) {
  if (data == nullptr) return false;
  // Fields that a branch below skips keep their initial value, so that two fills from the same
  // options compare equal in Update.
  FinishingPreviewSettings s{};
  auto is = [data](const char* feature, const char* value) {
    return OptionIs(data, feature, value);
  };
  IDeviceModelMgr* manager = data->GetDeviceModelMgr();

  s.nupOrientation = is("NupOrientation", "Auto") ? 0 : is("NupOrientation", "Portrait") ? 1 : 2;
  s.orientation = is("Orientation", "Portrait") ? 1 : 2;
  s.sheetOrientation = manager != nullptr && GetSheetOrientation(manager) == "Portrait" ? 1 : 2;
  s.collate = is("Collate", "On") ? 1 : 0;
  s.duplex = is("Duplex", "None") ? 1 : is("Duplex", "DuplexLongEdge") ? 2 : 3;
  s.mono = IsColourPreview(data) ? 0 : 1;
  s.transparencies = is("OHPInsertEnabled", "Off") ? 0 : 1;
  static constexpr struct {
    const char* option;
    uint16_t nup;
  } kNup[] = {{"None", 1}, {"2Up", 2}, {"4Up", 4}, {"8Up", 8}, {"9Up", 9}, {"16Up", 16}};
  s.nup = 32;
  for (const auto& row : kNup)
    if (is("MultipleUp", row.option)) s.nup = row.nup;
  if (is("MultipleUp", "2Up"))
    s.imageOrder = is("ImageOrder", "Regular_Horz") ? 1 : is("ImageOrder", "Converse_Horz") ? 2 : 0;
  else
    s.imageOrder = is("ImageOrder", "Regular_Horz")    ? 3
                   : is("ImageOrder", "Regular_Vert")  ? 4
                   : is("ImageOrder", "Converse_Horz") ? 5
                                                       : 6;
  s.drawOutlines = is("DrawOutlines", "On") ? 1 : 0;
  s.pageLayout = is("PageLayout", "None") ? 0 : is("PageLayout", "Poster") ? 1 : 2;
  static constexpr struct {
    const char* option;
    uint16_t mode;
  } kPoster[] = {
      {"1x2", 0x0102}, {"1x3", 0x0103}, {"1x4", 0x0104}, {"2x2", 0x0202}, {"3x3", 0x0303}};
  s.posterMode = 0x0404;
  for (const auto& row : kPoster)
    if (is("PosterMode", row.option)) s.posterMode = row.mode;
  s.posterCropMarks = is("PosterCropMarks", "Off") ? 0 : 1;
  std::string watermark;
  s.watermark = SUCCEEDED(data->GetOptionString("wmName", watermark)) && !watermark.empty() ? 1 : 0;
  if (manager != nullptr) {
    s.stapleCode = GetStapleLayoutCode(manager);
    s.punchCode = GetPunchLayoutCode(manager);
    s.foldCode = static_cast<uint8_t>(GetFoldLayoutCode(manager));
  }
  s.bindEdge = is("BindEdge", "LeftTop") ? 0 : 1;
  s.divide = is("Divide", "NoSubsets") ? 0 : is("Divide", "AutoSubsets") ? 1 : 2;
  s.imageRotation = is("ImageRotation", "Off")         ? 0
                    : is("ImageRotation", "Landscape") ? 1
                    : is("ImageRotation", "Portrait")  ? 2
                                                       : 3;
  s.transparencyPrint = is("OHPInsertPrint", "Blank") ? 0 : 1;
  s.punchHoles = is("PunchHoleInMenu", "3Hole") ? 2 : is("PunchHoleInMenu", "4Hole") ? 1 : 0;
  s.foldAndStaple = is("BookletFinishing", "FoldAndStaple") ? 1 : 0;
  s.bannerSheet = is("BannerSheet", "None") ? 2 : is("BannerSheet", "StartPage") ? 1 : 0;
  s.frontCover = is("AddFrontCover", "On") ? 1 : 0;
  // Just one of frontCoverSides and printOnFrontCover is filled, depending on device and PDL;
  // Icons accepts either as the sign of a printed cover.
  const bool tolvarPcl = is("pfsst_DevicePF", "Tolvar") && pdlKind != "PS";
  if (tolvarPcl)
    s.frontCoverSides = is("PrintOnFrontCover", "1Sided")   ? 3
                        : is("PrintOnFrontCover", "2Sided") ? 1
                                                            : 0;
  else
    s.printOnFrontCover = is("PrintOnFrontCover", "On") ? 1 : 0;
  s.backCover = is("AddBackCover", "On") ? 1 : 0;
  s.separators = is("InsertSeparators", "Off") ? 0 : 1;
  s.formOverlay = is("FormOverlay", "On") ? 1 : 0;
  s.mixedSize = is("EnableMixSizePrint", "False") ? 0 : 1;
  s.zFoldSide = is("ZFoldHalfSheetOrientation", "LeftBind") ? 0 : 1;
  s.outsideFold = is("FoldingType", "CTriFoldSingleOutside") ||
                          is("FoldingType", "ZTriFoldSingleOutside") ||
                          is("FoldingType", "BiFoldSingleOutside")
                      ? 1
                      : 0;
  for (const char* item : {"HFUserNameToPrint", "HFUserIDToPrint", "HFDocNameToPrint",
                           "HFPageNumberToPrint", "HFDateToPrint", "HFTimeToPrint"})
    if (is(item, "On")) s.headerFooter = 1;
  s.perfectBinding = is("EnablePerfectBinding", "True") ? 1 : 0;
  if (s.perfectBinding != 0)
    s.bindingPosition = is("BindingPosition", "TopBind")     ? 1
                        : is("BindingPosition", "RightBind") ? 2
                                                             : 0;
  out = s;
  return true;
}

// Appends to layers without clearing them, and can return false with some already added.
bool CollectFinishingLayers(const FinishingPreviewSettings& settings, const std::string& pdlKind,
                            std::vector<BitmapLayer>& layers) {
  return LayerCollector(settings, pdlKind, layers).Collect();
}

// --- Tips ----------------------------------------------------------------------------------

std::u16string CFinishingBitmapTT::Text(int area) const {
  return m_areas == nullptr ? std::u16string() : std::u16string((*m_areas)[area].text);
}

void CFinishingBitmapTT::AddTools() {
  // The areas are made once and kept. The tools start with empty rectangles, which UpdateTools
  // replaces.
  if (m_areas == nullptr) m_areas = std::make_unique<std::array<Area, kAreas>>();
  if (m_tip == nullptr) return;
  for (int i = 0; i < kAreas; ++i)
    m_tip->AddRectTool(kFirstTool + static_cast<UINT_PTR>(i), RECT{}, Text(i));
}

std::u16string CFinishingBitmapTT::Clean(const std::u16string& text) {
  std::u16string chosen;
  m_picture->SelectTextForControl(chosen, text);
  return RemoveAcceleratorMarks(chosen);
}

std::u16string CFinishingBitmapTT::UiString(UINT id) {
  std::u16string text;
  if (!m_data->LoadString(id, text)) text.clear();
  return text;
}

bool CFinishingBitmapTT::Is(const char* feature, const char* option) {
  return FeatureValueEquals(m_data, feature, option);
}

void CFinishingBitmapTT::Append(Area& area, const std::u16string& piece) {
  std::u16string text(area.text);
  text += piece;
  // A text of kAreaLength or more units is cut to kAreaLength - 1, which leaves room for the
  // terminating zero. The next call reads the old text up to that zero, so it must be present.
  if (text.size() >= kAreaLength) text.resize(kAreaLength - 1);
  std::copy(text.begin(), text.end(), area.text);
  area.text[text.size()] = 0;
  area.flag = text.empty() ? 0 : 1;
}

bool CFinishingBitmapTT::AppendNamed(Area& area, const std::u16string& name,
                                     const std::u16string& value) {
  if (area.flag != 0) Append(area, Clean(UiString(26301)));
  Append(area, Clean(name));
  Append(area, Clean(UiString(26300)));
  Append(area, Clean(value));
  return true;
}

bool CFinishingBitmapTT::AppendItem(Area& area, const std::string& feature) {
  std::u16string name;
  std::u16string value;
  std::string option;
  // All three lookups come before the append, so a failure leaves the area as it was.
  if (!m_data->GetFeatureDisplayName(feature, name) ||
      FAILED(m_data->GetOptionString(feature, option)) ||
      !m_data->GetOptionDisplayName(feature, option, value))
    return false;
  return AppendNamed(area, name, value);
}

// True means that no lookup failed, not that there is text: an area whose options are off stays
// empty and still gives true. The returns with || rely on this and skip AppendItem for an option
// that is off.
bool CFinishingBitmapTT::BuildArea(int index, Area& area) {
  switch (index) {
    case 0:
      if (!AppendItem(area, "Orientation")) return false;
      return Is("ImageRotation", "Off") || AppendItem(area, "ImageRotation");
    case 1: return AppendItem(area, "Collate");
    case 2: {
      static constexpr struct {
        const char* feature;
        const char* option;
      } kCovers[] = {{"OHPInsertEnabled", "On"},
                     {"AddFrontCover", "On"},
                     {"AddBackCover", "On"},
                     {"InsertSeparators", "On"},
                     {"BannerSheet", "StartPage"}};
      for (const auto& row : kCovers)
        if (Is(row.feature, row.option) && !AppendItem(area, row.feature)) return false;
      return true;
    }
    case 3: {
      std::string name;
      if (SUCCEEDED(m_data->GetOptionString("wmName", name)) && !name.empty()) {
        std::u16string title;
        if (!m_data->GetFeatureDisplayName("Watermark", title)) return false;
        AppendNamed(area, title, Utf8ToWide(name));
      }
      std::vector<std::string> items;
      if (SUCCEEDED(m_data->GetOptionNames("HFPrintedItems", items))) {
        for (const std::string& item : items) {
          // An item named PageNumber is looked up as HFPageNumberToPrint. The first one that is on
          // adds a single entry for them all, and the loop ends.
          if (!Is(("HF" + item + "ToPrint").c_str(), "On")) continue;
          AppendNamed(area, UiString(20510), UiString(26302));
          break;
        }
      }
      return !Is("FormOverlay", "On") || AppendItem(area, "FormOverlay");
    }
    case 4: {
      if (!Is("EnableMixSizePrint", "True")) return true;
      if (!Is("StapleInMenu", "Off") && !AppendItem(area, "StapleInMenu")) return false;
      if (!Is("PunchHoleInMenu", "None") && !AppendItem(area, "PunchHoleInMenu")) return false;
      std::u16string title;
      if (!m_data->GetFeatureDisplayName("EnableMixSizePrint", title)) return false;
      return AppendNamed(area, title, UiString(26302));
    }
    case 5:
      if (!Is("FoldingType", "Off")) return AppendItem(area, "FoldingType");
      return !Is("ZFoldHalfSheet", "On") || AppendItem(area, "ZFoldHalfSheet");
  }
  return true;
}

int CFinishingBitmapTT::UpdateTools(HWND parent, int32_t) {
  if (parent == nullptr || m_areas == nullptr) return 0;
  for (int i = 0; i < kAreas; ++i) {
    Area& area = (*m_areas)[i];
    // The area is emptied first because Append adds to the text it finds. If building fails, the
    // half-built text is dropped and the loop stops.
    area = Area{};
    if (!BuildArea(i, area)) {
      area = Area{};
      break;
    }
  }
  RECT frame{};
  GetWindowRect(m_picture->GetControlWindow(), &frame);
  POINT corner{frame.left, frame.top};
  ScreenToClient(parent, &corner);
  for (int i = 0; i < kAreas; ++i) {
    RECT rect{};
    if (HasText(i)) {
      // The areas fill columns of four: area 5 is in column 1, row 1, so it starts 36 to the right
      // of the corner and 32 below it. Areas without text keep an empty rectangle.
      rect.left = corner.x + (i / 4) * 34 + 2;
      rect.top = corner.y + (i % 4) * 32;
      rect.right = rect.left + 32;
      rect.bottom = rect.top + 32;
    }
    if (m_tip == nullptr) continue;
    m_tip->SetRectToolRect(kFirstTool + static_cast<UINT_PTR>(i), rect);
    m_tip->SetRectToolText(kFirstTool + static_cast<UINT_PTR>(i), Text(i));
  }
  return 1;
}

// --- The picture ---------------------------------------------------------------------------

CFinishingBitmap::CFinishingBitmap(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                   const std::string& name)
    : CBitmapCtrl(owner, data, dialog, name) {
  // PDLKind is read once and serves the later fills and collections. If it cannot be read it is
  // empty, which counts as neither PLW nor PS.
  if (data == nullptr || FAILED(data->GetOptionString("PDLKind", m_pdlKind))) m_pdlKind.clear();
  // The picture is drawn 1:1; the scales serve only the base's scaled operations.
  RECT client{};
  if (GetControlWindow() != nullptr && GetClientRect(GetControlWindow(), &client) &&
      client.right > 0 && client.bottom > 0)
    SetScales(203.0 / client.right, 132.0 / client.bottom);
}

CFinishingBitmap::~CFinishingBitmap() {
  // Subclassing is undone before the members are released. m_tips holds a pointer to this picture,
  // so it goes while the picture still exists.
  DetachSubclasses();
  m_settings.reset();
  m_tips.reset();
}

bool CFinishingBitmap::Init(CToolTip* tip) {
  if (GetDspInfo() != nullptr) return true;
  std::string feature;
  if (!GetDataMgr()->GetFeature(GetControlName(), feature)) feature.clear();
  SetDspInfo(CDspInfo::Create(GetDataMgr(), feature, nullptr));
  if (tip != nullptr) m_tips = std::make_unique<CFinishingBitmapTT>(tip, GetDataMgr(), this);
  if (!IsAvailable()) {
    RefreshShowState();
    return false;
  }
  return true;
}

int CFinishingBitmap::OnInitDone() {
  if (m_tips != nullptr) m_tips->AddTools();
  PrepareBitmaps();
  Update();
  return 0;
}

void CFinishingBitmap::AddClientEdge() {
  HWND window = GetControlWindow();
  if (window == nullptr) return;
  SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  // After a change of frame styles SWP_FRAMECHANGED makes the window work out its frame again;
  // without it the new edge may not show.
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
  UpdateWindow(window);
}

bool CFinishingBitmap::Update() {
  GetChangeFlags();
  // On the first call m_settings is filled and then compared with a second fill from the same
  // options, so normally no redraw is asked for.
  if (m_settings == nullptr) {
    auto first = std::make_unique<FinishingPreviewSettings>();
    if (!FillFinishingPreviewSettings(GetDataMgr(), m_pdlKind, *first)) return false;
    m_settings = std::move(first);
  }
  SubclassWindow();
  RefreshShowState();
  FinishingPreviewSettings fresh{};
  if (FillFinishingPreviewSettings(GetDataMgr(), m_pdlKind, fresh) && !(fresh == *m_settings)) {
    *m_settings = fresh;
    ++m_invalidations;
    RedrawWindow(GetControlWindow(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_FRAME);
  }
  // The tips are updated even when the settings are equal, because they show more than the
  // settings hold: a changed watermark name leaves watermark at 1 but alters the text.
  if (m_tips != nullptr) m_tips->UpdateTools(GetDialogWindow(), GetControlId());
  return true;
}

bool CFinishingBitmap::CollectLayers() {
  m_collected.clear();
  if (m_settings == nullptr) return false;
  return CollectFinishingLayers(*m_settings, m_pdlKind, m_collected);
}

bool CFinishingBitmap::FillBackground(HDC dc, int32_t width, int32_t height) {
  HBRUSH brush = CreateSolidBrush(kPictureKeyColour);
  if (brush == nullptr) return false;
  RECT all{0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  return true;
}

LRESULT CFinishingBitmap::OnPaint(CMsgInfo&) {
  ClearLayers();
  CollectLayers();
  PAINTSTRUCT paint{};
  HWND window = GetControlWindow();
  HDC dc = BeginPaint(window, &paint);
  RECT client{};
  GetClientRect(window, &client);
  const int32_t width = client.right;
  const int32_t height = client.bottom;
  HDC compose = dc != nullptr ? CreateCompatibleDC(dc) : nullptr;
  // The bitmap is made from dc, not compose: a new memory DC holds a monochrome bitmap, and one
  // compatible with it would have no colours.
  HBITMAP surface = compose != nullptr ? CreateCompatibleBitmap(dc, width, height) : nullptr;
  if (surface != nullptr) {
    HGDIOBJ old = SelectObject(compose, surface);
    if (FillBackground(compose, width, height)) {
      for (const BitmapLayer& layer : m_collected) {
        LayerBitmap loaded;
        if (LoadLayerBitmap(FindBitmapModule(layer.id), layer.id, loaded)) {
          // Where the mask is white, OR makes the surface white and AND then leaves the image's
          // own colour. Where the mask is black and the image white, neither step changes the
          // surface, so earlier layers show through.
          BitBlt(compose, layer.x, layer.y, loaded.width, loaded.height, loaded.maskDc, 0, 0,
                 SRCPAINT);
          BitBlt(compose, layer.x, layer.y, loaded.width, loaded.height, loaded.imageDc, 0, 0,
                 SRCAND);
        }
        FreeLayerBitmap(loaded);
      }
      PresentComposed(dc, width, height, compose, width, height);
    }
    // A bitmap cannot be deleted while it is selected in a DC, so the old one goes back first.
    SelectObject(compose, old);
  }
  if (surface != nullptr) DeleteObject(surface);
  if (compose != nullptr) DeleteDC(compose);
  EndPaint(window, &paint);
  return 1;
}

// Leaves composed changed: its magenta is black afterwards, so it must be filled anew before
// another call. If one of the objects needed cannot be made, nothing reaches the window and the
// others are still freed.
void CFinishingBitmap::PresentComposed(HDC window, int32_t width, int32_t height, HDC composed,
                                       int32_t sourceWidth, int32_t sourceHeight) {
  std::u16string libraries;
  HMODULE module = GetDataMgr()->GetResourceDllNames(u"Layout", libraries)
                       ? GetDataMgr()->FindResourceModule(libraries, 24257, RT_BITMAP)
                       : nullptr;
  HBITMAP pattern = LoadPicture(module, 24257);
  HBRUSH brush = pattern != nullptr ? CreatePatternBrush(pattern) : nullptr;
  HDC surfaceDc = CreateCompatibleDC(window);
  HBITMAP surface = CreateCompatibleBitmap(window, width, height);
  HDC maskDc = CreateCompatibleDC(window);
  HBITMAP mask = CreateBitmap(sourceWidth, sourceHeight, 1, 1, nullptr);
  if (brush != nullptr && surfaceDc != nullptr && surface != nullptr && maskDc != nullptr &&
      mask != nullptr) {
    HGDIOBJ oldSurface = SelectObject(surfaceDc, surface);
    HGDIOBJ oldMask = SelectObject(maskDc, mask);
    RECT all{0, 0, width, height};
    FillRect(surfaceDc, &all, brush);
    // Magenta becomes the mask's set bits.
    const COLORREF oldBk = SetBkColor(composed, kPictureKeyColour);
    // Copying from colour to one bit sets a bit where the source equals its background colour and
    // clears it elsewhere, so magenta gives 1 and the picture 0.
    BitBlt(maskDc, 0, 0, sourceWidth, sourceHeight, composed, 0, 0, SRCCOPY);
    // The picture's magenta turns black.
    SetBkColor(composed, RGB(0, 0, 0));
    const COLORREF oldText = SetTextColor(composed, RGB(255, 255, 255));
    // Going from one bit to colour, set bits take the destination's background colour and clear
    // bits its text colour: black for the magenta, white for the picture, which AND leaves as it
    // is.
    BitBlt(composed, 0, 0, sourceWidth, sourceHeight, maskDc, 0, 0, SRCAND);
    SetBkColor(composed, oldBk);
    SetTextColor(composed, oldText);
    // The pattern is cleared where the picture lies, then the picture added.
    SetBkColor(surfaceDc, RGB(255, 255, 255));
    SetTextColor(surfaceDc, RGB(0, 0, 0));
    // With the colours the other way round, set bits are white and keep the pattern, clear bits
    // are black and erase it. The OR that follows needs black on one side at each pixel, which the
    // two ANDs provide.
    BitBlt(surfaceDc, 0, 0, sourceWidth, sourceHeight, maskDc, 0, 0, SRCAND);
    BitBlt(surfaceDc, 0, 0, sourceWidth, sourceHeight, composed, 0, 0, SRCPAINT);
    BitBlt(window, 0, 0, width, height, surfaceDc, 0, 0, SRCCOPY);
    SelectObject(surfaceDc, oldSurface);
    SelectObject(maskDc, oldMask);
  }
  if (mask != nullptr) DeleteObject(mask);
  if (maskDc != nullptr) DeleteDC(maskDc);
  if (surface != nullptr) DeleteObject(surface);
  if (surfaceDc != nullptr) DeleteDC(surfaceDc);
  if (brush != nullptr) DeleteObject(brush);
  if (pattern != nullptr) DeleteObject(pattern);
}

}  // namespace Qvpf
