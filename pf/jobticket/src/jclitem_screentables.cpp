// pf/jobticket/src/jclitem_screentables.cpp - the screen and colour tables
// Constant tables, one per engine. Several share a pattern or differ from another in a few
// numbers; they are built at compile time from those shapes. Class bits: mode 1
// Recommended/General, 2 ICM, 4 CMS, 8 complementary; colour 1 Auto, 2 Gray, 4 dual colour;
// quality 1 Standard, 2 HighQuality, 4 HighResolution, 8 HalfSpeed; image type 1 Standard,
// 2 Photo, 4 Presentation, 8 Web, 16 CAD, 32 POP, 64 Off (red title: 1..512); screen 1 Auto,
// 2 Fineness, 4 Standard, 8 Gradation; guarantee and halftone 1 On, 2 Off; intent 1
// Saturate, 2 Contrast, 4 ColorIMetric, 8 AbsColorIMetric, 64 other; source profile 1 other,
// 2 sRGB, 4 AdobeRGB; RGB correction 1 other, 2 Perceptual, 4 Saturation, 8 Relative, 16
// Absolute.

#include "qvjobticket/jclitem_screen.h"

#include <array>

namespace Qvpf {

namespace jclitem_screentables_detail {

// A goes into screen rows and C into colour rows; a class holding one of them accepts whatever the
// job asks for in that class.
constexpr uint16_t A = kScreenAny;
constexpr uint16_t C = kColorAny;

// Image types of the colour rows, in table order, and the screen numbers of the Ordo
// table's colour-1 rows.
constexpr uint16_t kStd = 1, kPhoto = 2, kPresentation = 4, kWeb = 8, kCad = 16, kPop = 32,
                   kOff = 64;

// A screen row of the Ordo shapes: no curves; intent, profile and correction any.
constexpr ScreenEntry Scr(uint16_t mode, uint16_t colour, uint16_t quality, uint16_t imageType,
                          uint16_t screen, uint16_t guarantee, uint16_t halftone, uint32_t t,
                          uint32_t g, uint32_t i) {
  // The values are positional, so this list and Tol and All must follow the field order of
  // ScreenEntry. The three closing zeros are the curve numbers.
  return {mode, colour, quality, imageType, screen, guarantee, halftone, A, A, A, t, g, i, 0, 0, 0};
}

// A screen row of the Tolvar shapes: curves equal the screens.
constexpr ScreenEntry Tol(uint16_t mode, uint16_t colour, uint16_t imageType, uint16_t screen,
                          uint16_t intent, uint16_t source, uint16_t rgb, uint32_t t, uint32_t g,
                          uint32_t i) {
  // The numbers t, g and i go in twice, first as screens and then as curves. Quality, guarantee
  // and halftone are any.
  return {mode, colour, A, imageType, screen, A, A, intent, source, rgb, t, g, i, t, g, i};
}

// Collects rows in the order they are added; N is the size the finished table must have.
template <size_t N>
struct ScreenRows {
  std::array<ScreenEntry, N> rows{};
  // Both the next free index and the final row total that the makers compare with the expected
  // size.
  size_t count = 0;
  // The tables are constant-evaluated, so a row added past N stops the build; too few rows are
  // caught by the count checks in the makers.
  constexpr void Add(const ScreenEntry& e) { rows[count++] = e; }
  // Pattern P for one mode and colour; \p halftone goes into its first three rows.
  constexpr void AddPattern(uint16_t mode, uint16_t colour, uint16_t halftone, bool zeroRow) {
    // Quality 11 is 1 + 2 + 8, which leaves out HighResolution (4), served by the last two rows.
    // Screen 5 is Auto + Standard.
    Add(Scr(mode, colour, 11, A, 5, 2, halftone, 5, 5, 5));
    Add(Scr(mode, colour, 11, A, 2, 2, halftone, 3, 3, 3));
    Add(Scr(mode, colour, 11, A, 8, 2, halftone, 6, 6, 6));
    // With the guarantee On the screen and halftone no longer matter: screen 1 throughout. The
    // three rows above ask for guarantee 2, so they do not overlap this one.
    Add(Scr(mode, colour, 1, A, A, 1, A, 1, 1, 1));
    // Standard quality with guarantee and halftone both Off gives screen 0. MakeZeroScreens finds
    // this row by that 0.
    if (zeroRow) Add(Scr(mode, colour, 1, A, A, 2, 2, 0, 0, 0));
    // Screen 13 is 1 + 4 + 8, that is everything but Fineness, which the next row takes.
    Add(Scr(mode, colour, 4, A, 13, A, A, 2, 2, 2));
    Add(Scr(mode, colour, 4, A, 2, A, A, 11, 11, 11));
  }
};

// The rows add up as 7 for the first pattern, 5 x 7 for the image types, 6 for CAD and 4 x 6 for
// the remaining patterns: 72. A row added or removed must change the size here and in the tables
// derived from this one.
constexpr std::array<ScreenEntry, 72> MakeOrdoScreens() {
  ScreenRows<72> t;
  t.AddPattern(1, 2, 1, true);
  for (uint16_t type : {kStd, kPhoto, kPresentation, kWeb, kPop}) {
    // Auto and Standard carry the same numbers but stay two rows, because MakeOrdoV2Screens
    // changes the Auto row alone.
    t.Add(Scr(1, 1, 11, type, 1, 2, A, 5, 5, 5));
    t.Add(Scr(1, 1, 11, type, 4, 2, A, 5, 5, 5));
    t.Add(Scr(1, 1, 11, type, 2, 2, A, 3, 3, 3));
    t.Add(Scr(1, 1, 11, type, 8, 2, A, 6, 6, 6));
    t.Add(Scr(1, 1, 1, type, A, 1, A, 1, 1, 1));
    t.Add(Scr(1, 1, 4, type, 13, A, A, 2, 2, 2));
    t.Add(Scr(1, 1, 4, type, 2, A, A, 11, 11, 11));
  }
  // CAD takes screen Auto as Fineness.
  t.Add(Scr(1, 1, 11, kCad, 3, 2, A, 3, 3, 3));
  t.Add(Scr(1, 1, 11, kCad, 4, 2, A, 5, 5, 5));
  t.Add(Scr(1, 1, 11, kCad, 8, 2, A, 6, 6, 6));
  t.Add(Scr(1, 1, 1, kCad, A, 1, A, 1, 1, 1));
  // Here 12 is Standard + Gradation, while Auto has moved to the Fineness row below, where 3 is 1
  // + 2.
  t.Add(Scr(1, 1, 4, kCad, 12, A, A, 2, 2, 2));
  t.Add(Scr(1, 1, 4, kCad, 3, A, A, 11, 11, 11));
  t.AddPattern(2, 1, A, false);
  t.AddPattern(4, 1, A, false);
  t.AddPattern(8, 1, A, false);
  // Colour 4 is covered for any mode in one pattern, and these are the last rows of the table,
  // which the build-time check looks at.
  t.AddPattern(A, 4, A, false);
  return t.count == 72 ? t.rows : std::array<ScreenEntry, 72>{};
}

// The Ordo rows with screen numbers 5 and 3 both turned into 4; the classes and the other numbers
// stay. A row of 5, 5, 5 becomes 4, 4, 4, and one of 6, 6, 6 is unchanged.
constexpr std::array<ScreenEntry, 72> MakeVeskLaserScreens() {
  auto t = MakeOrdoScreens();
  for (ScreenEntry& e : t) {
    // Going through pointers changes the fields of the row itself; copies of the numbers would
    // leave the table as it was.
    for (uint32_t* n : {&e.textScreen, &e.graphicsScreen, &e.imageScreen}) {
      if (*n == 5 || *n == 3) *n = 4;
    }
  }
  return t;
}

constexpr std::array<ScreenEntry, 72> MakeOrdoV2Screens() {
  auto t = MakeOrdoScreens();
  for (ScreenEntry& e : t) {
    // The screen must be exactly 1, so the Presentation row for HighResolution, with its combined
    // mask 13, is not touched. The row found changes from 5, 5, 5 to 3, 6, 5.
    if (e.mode == 1 && e.colour == 1 && e.imageType == kPresentation && e.screen == 1) {
      e.textScreen = 3;
      e.graphicsScreen = 6;
      e.imageScreen = 5;
    }
  }
  return t;
}

// Starts from the V2 table, so it keeps that Presentation change too.
constexpr std::array<ScreenEntry, 72> MakeZeroScreens() {
  auto t = MakeOrdoV2Screens();
  for (ScreenEntry& e : t) {
    // Only the extra row of the first pattern has screen 0, so testing the text screen is enough
    // to find it.
    if (e.mode == 1 && e.colour == 2 && e.textScreen == 0) {
      e.textScreen = e.graphicsScreen = e.imageScreen = 1;
    }
  }
  return t;
}

// Without lm1 there are 28 rows; lm1 adds one for image type Off and eight for source profiles, 37
// in all. N has to agree with the flag.
template <size_t N>
constexpr std::array<ScreenEntry, N> MakeTolvarScreens(bool lm1) {
  ScreenRows<N> t;
  // For LM1 the Auto rows accept only correction 1, which leaves corrections 2 to 16 to the eight
  // rows at the end.
  const uint16_t rgbAuto = lm1 ? 1 : A;  // correction of the colour-1 screen-Auto rows
  t.Add(Tol(1, 2, A, 1, A, A, A, 33, 33, 34));
  t.Add(Tol(1, 2, A, 2, A, A, A, 64, 64, 64));
  t.Add(Tol(1, 2, A, 4, A, A, A, 65, 65, 65));
  t.Add(Tol(1, 2, A, 8, A, A, A, 66, 66, 66));
  // In most Auto rows text and graphics share a number and images take the next one, here 11, 11
  // and 12.
  t.Add(Tol(1, 1, kStd, 1, A, A, rgbAuto, 11, 11, 12));
  t.Add(Tol(1, 1, kPresentation, 1, A, A, rgbAuto, 15, 15, 16));
  t.Add(Tol(1, 1, kPhoto, 1, A, A, rgbAuto, 13, 13, 14));
  t.Add(Tol(1, 1, kWeb, 1, A, A, rgbAuto, 17, 17, 18));
  t.Add(Tol(1, 1, kPop, 1, A, A, rgbAuto, 19, 19, 20));
  t.Add(Tol(1, 1, kCad, 1, A, A, rgbAuto, 0, 0, 0));
  if (lm1) t.Add(Tol(1, 1, kOff, 1, A, A, rgbAuto, 31, 31, 31));
  // The three fixed screens give the same numbers in each colour-1 mode; only Auto depends on
  // image type or intent.
  auto others = [&](uint16_t mode) {
    t.Add(Tol(mode, 1, A, 2, A, A, A, 61, 61, 61));
    t.Add(Tol(mode, 1, A, 4, A, A, A, 62, 62, 62));
    t.Add(Tol(mode, 1, A, 8, A, A, A, 63, 63, 63));
  };
  others(1);
  // ICM mode is split by intent (1, 2, 4, 8) instead of by image type.
  t.Add(Tol(2, 1, A, 1, 1, A, rgbAuto, 29, 29, 30));
  t.Add(Tol(2, 1, A, 1, 2, A, rgbAuto, 25, 25, 26));
  t.Add(Tol(2, 1, A, 1, 4, A, rgbAuto, 27, 27, 28));
  t.Add(Tol(2, 1, A, 1, 8, A, rgbAuto, 0, 0, 0));
  others(2);
  t.Add(Tol(4, 1, A, 1, A, A, rgbAuto, 23, 23, 24));
  others(4);
  t.Add(Tol(8, 1, A, 1, A, A, rgbAuto, 31, 31, 31));
  others(8);
  if (lm1) {
    // Runs through source 2 and then 4, each with four corrections, in steps of two: sRGB with
    // correction 2 gets 41, 41, 42 and AdobeRGB with 16 gets 55, 55, 56.
    uint32_t n = 41;
    for (uint16_t source : {uint16_t{2}, uint16_t{4}}) {
      for (uint16_t rgb : {uint16_t{2}, uint16_t{4}, uint16_t{8}, uint16_t{16}}) {
        t.Add(Tol(A, 1, A, 1, A, source, rgb, n, n, n + 1));
        n += 2;
      }
    }
  }
  // A count other than N gives an all-zero table, which the assertions below turn into a build
  // error.
  return t.count == N ? t.rows : std::array<ScreenEntry, N>{};
}

// One number for all three screens and all three curves; only mode, colour, screen, source and
// correction can restrict the row.
constexpr ScreenEntry All(uint16_t mode, uint16_t colour, uint16_t screen, uint16_t source,
                          uint16_t rgb, uint32_t n) {
  return {mode, colour, A, A, screen, A, A, A, source, rgb, n, n, n, n, n, n};
}

constexpr auto kOrdoScreens = MakeOrdoScreens();
constexpr auto kVeskLaserScreens = MakeVeskLaserScreens();
constexpr auto kOrdoV2Screens = MakeOrdoV2Screens();
constexpr auto kZeroScreens = MakeZeroScreens();
constexpr ScreenEntry kMonoScreens[] = {
    Scr(1, 2, 11, A, 2, A, A, 2, 2, 2),
    Scr(1, 2, 11, A, 8, A, A, 1, 1, 1),
    Scr(1, 2, 4, A, 13, A, A, 2, 2, 2),
    Scr(1, 2, 4, A, 2, A, A, 11, 11, 11),
};
constexpr ScreenEntry kMonoTolvarScreens[] = {All(1, 2, 13, A, A, 66), All(1, 2, 2, A, A, 64)};
// Unlike the table above, these rows ask for source profile 1 and correction 1, and 66 answers to
// Gradation only, not to the mask 13.
constexpr ScreenEntry kMonoTolvarLM1Screens[] = {All(1, 2, 8, 1, 1, 66), All(1, 2, 2, 1, 1, 64)};
// A single row that accepts every class, so red title jobs get 75 throughout.
constexpr ScreenEntry kRedTitleScreens[] = {All(A, A, A, A, A, 75)};
constexpr auto kTolvarKWDScreens = MakeTolvarScreens<28>(false);
constexpr auto kColorTolvarLM1Screens = MakeTolvarScreens<37>(true);

// A colour row: every class given.
constexpr ColorEntry Col(uint16_t mode, uint16_t colour, uint16_t quality, uint16_t imageType,
                         uint16_t guarantee, uint16_t intent, uint16_t source, uint16_t rgb,
                         std::array<uint32_t, 6> n) {
  // Positional like the screen rows. The array holds text, graphics and image numbers twice over;
  // Same repeats the first three, Only leaves the second three at 0.
  return {mode, colour, quality, imageType, guarantee, intent, source,
          rgb,  n[0],   n[1],    n[2],      n[3],      n[4],   n[5]};
}
constexpr std::array<uint32_t, 6> Same(uint32_t t, uint32_t g, uint32_t i) {
  return {t, g, i, t, g, i};
}
constexpr std::array<uint32_t, 6> Only(uint32_t t, uint32_t g, uint32_t i) {
  return {t, g, i, 0, 0, 0};
}

// The Ordo shape; \p zero gives the ZERO table's first rows of each group.
constexpr std::array<ColorEntry, 30> MakeOrdoColors(bool zero) {
  std::array<ColorEntry, 30> t{};
  size_t n = 0;
  auto add = [&](uint16_t mode, uint16_t colour, uint16_t quality, uint16_t type,
                 uint16_t guarantee, std::array<uint32_t, 6> v) {
    t[n++] = Col(mode, colour, quality, type, guarantee, C, C, C, v);
  };
  // The ZERO numbers here are the ones both tables use in the guarantee and HighResolution rows
  // below; the two tables differ only in the rows whose quality is 11 or 3.
  if (zero) {
    add(1, 1, 11, kStd, 2, Same(3, 3, 4));
    add(1, 1, 11, kPresentation, 2, Same(5, 5, 6));
    add(1, 1, 11, kPhoto, 2, Same(1, 1, 1));
    add(1, 1, 11, kWeb, 2, Same(2, 2, 2));
    add(1, 1, 11, kPop, 2, Same(11, 11, 11));
    add(1, 1, 11, kCad, 2, Same(13, 13, 13));
  } else {
    add(1, 1, 11, kStd, 2, Same(24, 24, 25));
    add(1, 1, 11, kPresentation, 2, Same(26, 26, 27));
    add(1, 1, 11, kPhoto, 2, Same(22, 22, 22));
    add(1, 1, 11, kWeb, 2, Same(23, 23, 23));
    add(1, 1, 11, kPop, 2, Same(32, 32, 32));
    add(1, 1, 11, kCad, 2, Same(36, 36, 36));
  }
  // Two pairs of quality and guarantee: Standard with the guarantee On, then HighResolution with
  // any guarantee. Each gives six rows, so this loop adds 12.
  for (auto [quality, guarantee] : {std::array<uint16_t, 2>{1, 1}, std::array<uint16_t, 2>{4, C}}) {
    add(1, 1, quality, kStd, guarantee, Only(3, 3, 4));
    add(1, 1, quality, kPresentation, guarantee, Only(5, 5, 6));
    add(1, 1, quality, kPhoto, guarantee, Only(1, 1, 1));
    add(1, 1, quality, kWeb, guarantee, Only(2, 2, 2));
    add(1, 1, quality, kPop, guarantee, Only(11, 11, 11));
    add(1, 1, quality, kCad, guarantee, Only(13, 13, 13));
  }
  for (uint16_t mode : {uint16_t{2}, uint16_t{4}}) {
    // Quality 3 is Standard + HighQuality. These two modes do not look at the image type.
    add(mode, 1, 3, C, 2, zero ? Same(8, 8, 1) : Same(29, 29, 22));
    add(mode, 1, 1, C, 1, Only(8, 8, 1));
    add(mode, 1, 4, C, C, Only(8, 8, 1));
  }
  // Complementary mode with colour 1 and dual colour in any mode share their numbers. The dual
  // colour rows come last, as the check on row 29 expects.
  for (auto [mode, colour] : {std::array<uint16_t, 2>{8, 1}, std::array<uint16_t, 2>{C, 4}}) {
    add(mode, colour, 3, C, 2, zero ? Same(7, 7, 7) : Same(28, 28, 28));
    add(mode, colour, 1, C, 1, Only(7, 7, 7));
    add(mode, colour, 4, C, C, Only(7, 7, 7));
  }
  // The groups are 6 + 12 + 6 + 6 rows.
  return n == 30 ? t : std::array<ColorEntry, 30>{};
}

// Has 13 rows, or 22 with lm1: one more for image type Off and eight for the source profiles.
template <size_t N>
constexpr std::array<ColorEntry, N> MakeTolvarColors(bool lm1) {
  std::array<ColorEntry, N> t{};
  size_t n = 0;
  const uint16_t rgb = lm1 ? 1 : C;
  auto add = [&](uint16_t mode, uint16_t colour, uint16_t type, uint16_t intent, uint16_t source,
                 uint16_t correction, std::array<uint32_t, 6> v) {
    t[n++] = Col(mode, colour, C, type, C, intent, source, correction, v);
  };
  // The numbers repeat those of the screen-Auto rows in MakeTolvarScreens, so a change to one
  // table usually concerns the other.
  add(1, 1, kStd, C, C, rgb, Same(11, 11, 12));
  add(1, 1, kPresentation, C, C, rgb, Same(15, 15, 16));
  add(1, 1, kPhoto, C, C, rgb, Same(13, 13, 14));
  add(1, 1, kWeb, C, C, rgb, Same(17, 17, 18));
  add(1, 1, kPop, C, C, rgb, Same(19, 19, 20));
  add(1, 1, kCad, C, C, rgb, Same(0, 0, 0));
  if (lm1) add(1, 1, kOff, C, C, rgb, Same(31, 31, 31));
  add(2, 1, C, 1, C, rgb, Same(29, 29, 30));
  add(2, 1, C, 2, C, rgb, Same(25, 25, 26));
  add(2, 1, C, 4, C, rgb, Same(27, 27, 28));
  add(2, 1, C, 8, C, rgb, Same(0, 0, 0));
  add(4, 1, C, C, C, rgb, Same(23, 23, 24));
  add(8, 1, C, C, C, rgb, Same(31, 31, 31));
  // Gray takes one row for any mode, and its correction stays any even for LM1.
  add(C, 2, C, C, C, C, Same(33, 33, 34));
  if (lm1) {
    uint32_t v = 41;
    for (uint16_t source : {uint16_t{2}, uint16_t{4}}) {
      for (uint16_t correction : {uint16_t{2}, uint16_t{4}, uint16_t{8}, uint16_t{16}}) {
        // The same 41 to 56 series as the screens, but with the second three numbers at 0.
        add(C, 1, C, C, source, correction, Only(v, v, v + 1));
        v += 2;
      }
    }
  }
  return n == N ? t : std::array<ColorEntry, N>{};
}

constexpr std::array<ColorEntry, 10> MakeRedTitleColors() {
  std::array<ColorEntry, 10> t{};
  for (uint32_t k = 0; k < 10; ++k) {
    // Bit k of the image type gets number 70 + k: type 1 gives 70, type 32 gives 75 and type 512
    // gives 79. These are the red title's own types, not the k constants above.
    t[k] = Col(C, C, C, static_cast<uint16_t>(1u << k), C, C, C, C, Same(70 + k, 70 + k, 70 + k));
  }
  return t;
}

constexpr auto kOrdoColors = MakeOrdoColors(false);
constexpr auto kZeroColors = MakeOrdoColors(true);
constexpr auto kTolvarKWDColors = MakeTolvarColors<13>(false);
constexpr auto kRedTitleColors = MakeRedTitleColors();
constexpr auto kColorTolvarLM1Colors = MakeTolvarColors<22>(true);

// A table built short of its row count comes out all zero; these catch that at build time.
static_assert(kOrdoScreens[71].colour == 4 && kTolvarKWDScreens[27].mode == 8);
// Each check reads a field of the last row that the all-zero table would hold as 0, so a new last
// row needs its index and value updated here.
static_assert(kColorTolvarLM1Screens[36].sourceProfile == 4 && kOrdoColors[29].colour == 4);
static_assert(kTolvarKWDColors[12].colour == 2 && kColorTolvarLM1Colors[21].sourceProfile == 4);

}  // namespace jclitem_screentables_detail

// The spans point at constants that live as long as the program, so callers may keep them.
std::span<const ScreenEntry> GetScreenTable(JclScreenTable table) {
  namespace d = jclitem_screentables_detail;
  switch (table) {
    case JclScreenTable::Ordo: return d::kOrdoScreens;
    case JclScreenTable::VeskLaser: return d::kVeskLaserScreens;
    case JclScreenTable::OrdoV2: return d::kOrdoV2Screens;
    case JclScreenTable::Zero: return d::kZeroScreens;
    case JclScreenTable::Mono: return d::kMonoScreens;
    case JclScreenTable::MonoTolvar: return d::kMonoTolvarScreens;
    case JclScreenTable::MonoTolvarLM1: return d::kMonoTolvarLM1Screens;
    case JclScreenTable::RedTitle: return d::kRedTitleScreens;
    case JclScreenTable::TolvarKWD: return d::kTolvarKWDScreens;
    case JclScreenTable::ColorTolvarLM1: return d::kColorTolvarLM1Screens;
  }
  // Reached for a value outside the enumeration's cases: the caller gets an empty span and must
  // cope with no rows.
  return {};
}

// Has fewer choices than the screen tables: there are no colour tables for the mono engines,
// VeskLaser or OrdoV2.
std::span<const ColorEntry> GetColorTable(JclColorTable table) {
  namespace d = jclitem_screentables_detail;
  switch (table) {
    case JclColorTable::Ordo: return d::kOrdoColors;
    case JclColorTable::Zero: return d::kZeroColors;
    case JclColorTable::TolvarKWD: return d::kTolvarKWDColors;
    case JclColorTable::RedTitle: return d::kRedTitleColors;
    case JclColorTable::ColorTolvarLM1: return d::kColorTolvarLM1Colors;
  }
  return {};
}

}  // namespace Qvpf
