// tests/pf/jobticket/jclitem_screen_test.cpp - the screen, tone-curve and colour tables and
// the two items that write their numbers.
#include "qvjobticket/jclitem_screen.h"

#include "qvpf/jobinfo.h"
#include "support/settings_mgr.h"

#include "host/host.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace jclitem_screen_test {

using namespace Qvpf;

// Every value each class can take (the image type with the red-title bits).
const std::vector<uint16_t> kModes = {1, 2, 4, 8};
const std::vector<uint16_t> kColours = {1, 2, 4};
const std::vector<uint16_t> kQualities = {1, 2, 4, 8};
const std::vector<uint16_t> kImageTypes = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
const std::vector<uint16_t> kScreens = {1, 2, 4, 8};
const std::vector<uint16_t> kOnOff = {1, 2};
const std::vector<uint16_t> kIntents = {1, 2, 4, 8, 64};
const std::vector<uint16_t> kProfiles = {1, 2, 4};
const std::vector<uint16_t> kCorrections = {1, 2, 4, 8, 16};

// Calls \p f with every selection of the screen classes.
template <class F>
void ForEachScreenSelection(F f) {
  ScreenSelection s;
  for (auto mode : kModes)
    for (auto colour : kColours)
      for (auto quality : kQualities)
        for (auto type : kImageTypes)
          for (auto screen : kScreens)
            for (auto guarantee : kOnOff)
              for (auto halftone : kOnOff)
                for (auto intent : kIntents)
                  for (auto profile : kProfiles)
                    for (auto correction : kCorrections) {
                      s = {mode, colour, quality, type, screen, guarantee, halftone, intent,
                           profile, correction};
                      f(s);
                    }
}

template <class F>
void ForEachColorSelection(F f) {
  ColorSelection s;
  for (auto mode : kModes)
    for (auto colour : kColours)
      for (auto quality : kQualities)
        for (auto type : kImageTypes)
          for (auto guarantee : kOnOff)
            for (auto intent : kIntents)
              for (auto profile : kProfiles)
                for (auto correction : kCorrections) {
                  s = {mode, colour, quality, type, guarantee, intent, profile, correction};
                  f(s);
                }
}

struct ScreenTableCase {
  const char* name;
  JclScreenTable table;
  size_t rows;
};
const ScreenTableCase kScreenTables[] = {
    {"Ordo", JclScreenTable::Ordo, 72},
    {"VeskLaser", JclScreenTable::VeskLaser, 72},
    {"OrdoV2", JclScreenTable::OrdoV2, 72},
    {"Zero", JclScreenTable::Zero, 72},
    {"Mono", JclScreenTable::Mono, 4},
    {"MonoTolvar", JclScreenTable::MonoTolvar, 2},
    {"MonoTolvarLM1", JclScreenTable::MonoTolvarLM1, 2},
    {"RedTitle", JclScreenTable::RedTitle, 1},
    {"TolvarKWD", JclScreenTable::TolvarKWD, 28},
    {"ColorTolvarLM1", JclScreenTable::ColorTolvarLM1, 37},
};

class ScreenTableTest : public ::testing::TestWithParam<ScreenTableCase> {};

TEST_P(ScreenTableTest, RowsMatchDisjointSelections) {
  const auto table = GetScreenTable(GetParam().table);
  ASSERT_EQ(table.size(), GetParam().rows);
  std::vector<int> hits(table.size(), 0);
  int overlaps = 0;
  ForEachScreenSelection([&](const ScreenSelection& s) {
    int matched = 0;
    for (size_t k = 0; k < table.size(); ++k) {
      if (Matches(table[k], s)) {
        ++matched;
        ++hits[k];
      }
    }
    if (matched > 1) ++overlaps;
  });
  EXPECT_EQ(overlaps, 0);
  // Every row is reachable: a row that no selection matches would be a dead entry.
  for (size_t k = 0; k < table.size(); ++k) EXPECT_GT(hits[k], 0) << "row " << k;
}

TEST_P(ScreenTableTest, AnUnsetClassMatchesNoRow) {
  const auto table = GetScreenTable(GetParam().table);
  // The first selection that reaches each row, then each class in turn unset.
  std::vector<ScreenSelection> first(table.size());
  std::vector<bool> found(table.size(), false);
  ForEachScreenSelection([&](const ScreenSelection& s) {
    if (const ScreenEntry* row = FindScreenEntry(table, s)) {
      const size_t k = static_cast<size_t>(row - table.data());
      if (!found[k]) first[k] = s;
      found[k] = true;
    }
  });
  for (size_t k = 0; k < table.size(); ++k) {
    ASSERT_TRUE(found[k]) << "row " << k;
    const ScreenSelection hit = first[k];
    for (uint16_t ScreenSelection::*field :
         {&ScreenSelection::mode, &ScreenSelection::colour, &ScreenSelection::quality,
          &ScreenSelection::imageType, &ScreenSelection::screen, &ScreenSelection::guarantee,
          &ScreenSelection::halftone, &ScreenSelection::intent, &ScreenSelection::sourceProfile,
          &ScreenSelection::rgbCorrection}) {
      ScreenSelection s = hit;
      s.*field = 0;
      EXPECT_EQ(FindScreenEntry(table, s), nullptr) << "row " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, ScreenTableTest, ::testing::ValuesIn(kScreenTables),
                         [](const auto& i) { return std::string(i.param.name); });

struct ColorTableCase {
  const char* name;
  JclColorTable table;
  size_t rows;
};
const ColorTableCase kColorTables[] = {
    {"Ordo", JclColorTable::Ordo, 30},
    {"Zero", JclColorTable::Zero, 30},
    {"TolvarKWD", JclColorTable::TolvarKWD, 13},
    {"RedTitle", JclColorTable::RedTitle, 10},
    {"ColorTolvarLM1", JclColorTable::ColorTolvarLM1, 22},
};

class ColorTableTest : public ::testing::TestWithParam<ColorTableCase> {};

TEST_P(ColorTableTest, RowsMatchDisjointSelections) {
  const auto table = GetColorTable(GetParam().table);
  ASSERT_EQ(table.size(), GetParam().rows);
  std::vector<int> hits(table.size(), 0);
  int overlaps = 0;
  ForEachColorSelection([&](const ColorSelection& s) {
    int matched = 0;
    for (size_t k = 0; k < table.size(); ++k) {
      if (Matches(table[k], s)) {
        ++matched;
        ++hits[k];
      }
    }
    if (matched > 1) ++overlaps;
  });
  EXPECT_EQ(overlaps, 0);
  for (size_t k = 0; k < table.size(); ++k) EXPECT_GT(hits[k], 0) << "row " << k;
}

TEST_P(ColorTableTest, AnUnsetClassMatchesNoRow) {
  const auto table = GetColorTable(GetParam().table);
  std::vector<ColorSelection> first(table.size());
  std::vector<bool> found(table.size(), false);
  ForEachColorSelection([&](const ColorSelection& s) {
    if (const ColorEntry* row = FindColorEntry(table, s)) {
      const size_t k = static_cast<size_t>(row - table.data());
      if (!found[k]) first[k] = s;
      found[k] = true;
    }
  });
  for (size_t k = 0; k < table.size(); ++k) {
    ASSERT_TRUE(found[k]) << "row " << k;
    const ColorSelection hit = first[k];
    for (uint16_t ColorSelection::*field :
         {&ColorSelection::mode, &ColorSelection::colour, &ColorSelection::quality,
          &ColorSelection::imageType, &ColorSelection::guarantee, &ColorSelection::intent,
          &ColorSelection::sourceProfile, &ColorSelection::rgbCorrection}) {
      ColorSelection s = hit;
      s.*field = 0;
      EXPECT_EQ(FindColorEntry(table, s), nullptr) << "row " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, ColorTableTest, ::testing::ValuesIn(kColorTables),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Rows of the tables, by selection ---------------------------------------------------

using Numbers = std::array<uint32_t, 6>;
constexpr Numbers kNoRow = {99, 99, 99, 99, 99, 99};
Numbers Three(uint32_t t, uint32_t g, uint32_t i) { return {t, g, i, 0, 0, 0}; }
Numbers Six(uint32_t t, uint32_t g, uint32_t i) { return {t, g, i, t, g, i}; }

// Classes: mode, colour, quality, image type, screen, guarantee, halftone, intent, source
// profile, RGB correction.
struct ScreenRowCase {
  const char* name;
  JclScreenTable table;
  ScreenSelection sel;
  Numbers numbers;  // kNoRow: no row matches
};
// Image types: Standard 1, Photo 2, Presentation 4, Web 8, CAD 16, POP 32, Off 64.
const ScreenRowCase kScreenRows[] = {
    {"OrdoGrayHalftone", JclScreenTable::Ordo, {1, 2, 1, 2, 1, 2, 1, 64, 1, 1}, Three(5, 5, 5)},
    {"OrdoGrayNoHalftone", JclScreenTable::Ordo, {1, 2, 1, 2, 1, 2, 2, 64, 1, 1}, Three(0, 0, 0)},
    {"OrdoGrayHighQualityNoHalftone", JclScreenTable::Ordo, {1, 2, 2, 2, 1, 2, 2, 64, 1, 1},
     kNoRow},
    {"OrdoPhotoAuto", JclScreenTable::Ordo, {1, 1, 1, 2, 1, 2, 2, 64, 1, 1}, Three(5, 5, 5)},
    {"OrdoPhotoStandard", JclScreenTable::Ordo, {1, 1, 8, 2, 4, 2, 2, 64, 1, 1}, Three(5, 5, 5)},
    {"OrdoPhotoFineness", JclScreenTable::Ordo, {1, 1, 2, 2, 2, 2, 2, 64, 1, 1}, Three(3, 3, 3)},
    {"OrdoWebGradation", JclScreenTable::Ordo, {1, 1, 1, 8, 8, 2, 1, 64, 1, 1}, Three(6, 6, 6)},
    {"OrdoPopGuaranteed", JclScreenTable::Ordo, {1, 1, 1, 32, 2, 1, 2, 64, 1, 1}, Three(1, 1, 1)},
    {"OrdoHighResolutionAuto", JclScreenTable::Ordo, {1, 1, 4, 1, 1, 2, 2, 64, 1, 1},
     Three(2, 2, 2)},
    {"OrdoHighResolutionFineness", JclScreenTable::Ordo, {1, 1, 4, 4, 2, 1, 2, 64, 1, 1},
     Three(11, 11, 11)},
    {"OrdoCadAuto", JclScreenTable::Ordo, {1, 1, 1, 16, 1, 2, 2, 64, 1, 1}, Three(3, 3, 3)},
    {"OrdoCadStandard", JclScreenTable::Ordo, {1, 1, 1, 16, 4, 2, 2, 64, 1, 1}, Three(5, 5, 5)},
    {"OrdoCadHighResolutionAuto", JclScreenTable::Ordo, {1, 1, 4, 16, 1, 2, 2, 64, 1, 1},
     Three(11, 11, 11)},
    {"OrdoCadHighResolutionGradation", JclScreenTable::Ordo, {1, 1, 4, 16, 8, 2, 2, 64, 1, 1},
     Three(2, 2, 2)},
    {"OrdoImageTypeOff", JclScreenTable::Ordo, {1, 1, 1, 64, 1, 2, 2, 64, 1, 1}, kNoRow},
    {"OrdoIcmGradation", JclScreenTable::Ordo, {2, 1, 8, 64, 8, 2, 2, 4, 1, 1}, Three(6, 6, 6)},
    {"OrdoComplementaryFineness", JclScreenTable::Ordo, {8, 1, 4, 1, 2, 2, 2, 64, 1, 1},
     Three(11, 11, 11)},
    {"OrdoDualColourGuaranteed", JclScreenTable::Ordo, {4, 4, 1, 2, 8, 1, 1, 64, 1, 1},
     Three(1, 1, 1)},
    {"VeskLaserAuto", JclScreenTable::VeskLaser, {1, 1, 1, 2, 1, 2, 2, 64, 1, 1}, Three(4, 4, 4)},
    {"VeskLaserFineness", JclScreenTable::VeskLaser, {1, 1, 1, 2, 2, 2, 2, 64, 1, 1},
     Three(4, 4, 4)},
    {"VeskLaserGradation", JclScreenTable::VeskLaser, {1, 1, 1, 2, 8, 2, 2, 64, 1, 1},
     Three(6, 6, 6)},
    {"VeskLaserHighResolution", JclScreenTable::VeskLaser, {1, 1, 4, 2, 2, 2, 2, 64, 1, 1},
     Three(11, 11, 11)},
    {"OrdoV2PresentationAuto", JclScreenTable::OrdoV2, {1, 1, 1, 4, 1, 2, 2, 64, 1, 1},
     Three(3, 6, 5)},
    {"OrdoV2PresentationStandard", JclScreenTable::OrdoV2, {1, 1, 1, 4, 4, 2, 2, 64, 1, 1},
     Three(5, 5, 5)},
    {"OrdoV2PhotoAuto", JclScreenTable::OrdoV2, {1, 1, 1, 2, 1, 2, 2, 64, 1, 1}, Three(5, 5, 5)},
    {"ZeroGrayNoHalftone", JclScreenTable::Zero, {1, 2, 1, 2, 1, 2, 2, 64, 1, 1}, Three(1, 1, 1)},
    {"ZeroPresentationAuto", JclScreenTable::Zero, {1, 1, 1, 4, 1, 2, 2, 64, 1, 1},
     Three(3, 6, 5)},
    {"MonoFineness", JclScreenTable::Mono, {1, 2, 1, 1, 2, 2, 2, 64, 1, 1}, Three(2, 2, 2)},
    {"MonoGradation", JclScreenTable::Mono, {1, 2, 8, 1, 8, 1, 2, 64, 1, 1}, Three(1, 1, 1)},
    {"MonoHighResolutionAuto", JclScreenTable::Mono, {1, 2, 4, 1, 1, 2, 2, 64, 1, 1},
     Three(2, 2, 2)},
    {"MonoHighResolutionFineness", JclScreenTable::Mono, {1, 2, 4, 1, 2, 2, 2, 64, 1, 1},
     Three(11, 11, 11)},
    {"MonoAuto", JclScreenTable::Mono, {1, 2, 1, 1, 1, 2, 2, 64, 1, 1}, kNoRow},
    {"MonoTolvarStandard", JclScreenTable::MonoTolvar, {1, 2, 1, 1, 4, 2, 2, 64, 1, 1},
     Six(66, 66, 66)},
    {"MonoTolvarFineness", JclScreenTable::MonoTolvar, {1, 2, 4, 1, 2, 1, 2, 64, 1, 1},
     Six(64, 64, 64)},
    {"MonoTolvarLM1Gradation", JclScreenTable::MonoTolvarLM1, {1, 2, 1, 1, 8, 2, 2, 64, 1, 1},
     Six(66, 66, 66)},
    {"MonoTolvarLM1Auto", JclScreenTable::MonoTolvarLM1, {1, 2, 1, 1, 1, 2, 2, 64, 1, 1},
     kNoRow},
    {"MonoTolvarLM1OtherProfile", JclScreenTable::MonoTolvarLM1, {1, 2, 1, 1, 2, 2, 2, 64, 2, 1},
     kNoRow},
    {"RedTitleRt10", JclScreenTable::RedTitle, {8, 4, 8, 512, 8, 1, 1, 8, 4, 16},
     Six(75, 75, 75)},
    {"TolvarKWDGrayAuto", JclScreenTable::TolvarKWD, {1, 2, 1, 1, 1, 2, 2, 64, 1, 1},
     Six(33, 33, 34)},
    {"TolvarKWDGrayStandard", JclScreenTable::TolvarKWD, {1, 2, 1, 1, 4, 2, 2, 64, 1, 1},
     Six(65, 65, 65)},
    {"TolvarKWDStandardAuto", JclScreenTable::TolvarKWD, {1, 1, 1, 1, 1, 2, 2, 64, 1, 1},
     Six(11, 11, 12)},
    {"TolvarKWDWebAuto", JclScreenTable::TolvarKWD, {1, 1, 2, 8, 1, 1, 1, 64, 1, 1},
     Six(17, 17, 18)},
    {"TolvarKWDCadAuto", JclScreenTable::TolvarKWD, {1, 1, 1, 16, 1, 2, 2, 64, 1, 1},
     Six(0, 0, 0)},
    {"TolvarKWDOffAuto", JclScreenTable::TolvarKWD, {1, 1, 1, 64, 1, 2, 2, 64, 1, 1}, kNoRow},
    {"TolvarKWDGradation", JclScreenTable::TolvarKWD, {1, 1, 1, 64, 8, 2, 2, 64, 1, 1},
     Six(63, 63, 63)},
    {"TolvarKWDIcmContrast", JclScreenTable::TolvarKWD, {2, 1, 1, 1, 1, 2, 2, 2, 1, 1},
     Six(25, 25, 26)},
    {"TolvarKWDIcmOtherIntent", JclScreenTable::TolvarKWD, {2, 1, 1, 1, 1, 2, 2, 64, 1, 1},
     kNoRow},
    {"TolvarKWDCmsAuto", JclScreenTable::TolvarKWD, {4, 1, 1, 1, 1, 2, 2, 64, 1, 1},
     Six(23, 23, 24)},
    {"TolvarKWDComplementaryAuto", JclScreenTable::TolvarKWD, {8, 1, 1, 1, 1, 2, 2, 64, 1, 1},
     Six(31, 31, 31)},
    {"TolvarKWDComplementaryStandard", JclScreenTable::TolvarKWD, {8, 1, 1, 1, 4, 2, 2, 64, 1, 1},
     Six(62, 62, 62)},
    {"ColorTolvarLM1OffAuto", JclScreenTable::ColorTolvarLM1, {1, 1, 1, 64, 1, 2, 2, 64, 1, 1},
     Six(31, 31, 31)},
    {"ColorTolvarLM1StandardAuto", JclScreenTable::ColorTolvarLM1,
     {1, 1, 1, 1, 1, 2, 2, 64, 1, 1}, Six(11, 11, 12)},
    {"ColorTolvarLM1SrgbRelative", JclScreenTable::ColorTolvarLM1,
     {1, 1, 1, 2, 1, 2, 2, 64, 2, 8}, Six(45, 45, 46)},
    {"ColorTolvarLM1AdobeSaturation", JclScreenTable::ColorTolvarLM1,
     {2, 1, 1, 2, 1, 2, 2, 1, 4, 4}, Six(51, 51, 52)},
    {"ColorTolvarLM1AdobeAbsolute", JclScreenTable::ColorTolvarLM1,
     {4, 1, 1, 2, 1, 2, 2, 64, 4, 16}, Six(55, 55, 56)},
    {"ColorTolvarLM1OtherProfileCorrected", JclScreenTable::ColorTolvarLM1,
     {1, 1, 1, 2, 1, 2, 2, 64, 1, 4}, kNoRow},
    {"ColorTolvarLM1CorrectedFineness", JclScreenTable::ColorTolvarLM1,
     {1, 1, 1, 2, 2, 2, 2, 64, 4, 4}, Six(61, 61, 61)},
};

class ScreenRowTest : public ::testing::TestWithParam<ScreenRowCase> {};

TEST_P(ScreenRowTest, FindsTheRowOfTheSelection) {
  const ScreenRowCase& c = GetParam();
  const ScreenEntry* row = FindScreenEntry(GetScreenTable(c.table), c.sel);
  if (c.numbers == kNoRow) {
    EXPECT_EQ(row, nullptr);
    return;
  }
  ASSERT_NE(row, nullptr);
  EXPECT_EQ((Numbers{row->textScreen, row->graphicsScreen, row->imageScreen, row->textCurve,
                     row->graphicsCurve, row->imageCurve}),
            c.numbers);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScreenRowTest, ::testing::ValuesIn(kScreenRows),
                         [](const auto& i) { return std::string(i.param.name); });

// Classes: mode, colour, quality, image type, guarantee, intent, source profile, RGB
// correction.
struct ColorRowCase {
  const char* name;
  JclColorTable table;
  ColorSelection sel;
  Numbers numbers;
};
const ColorRowCase kColorRows[] = {
    {"OrdoStandard", JclColorTable::Ordo, {1, 1, 1, 1, 2, 64, 1, 1}, Six(24, 24, 25)},
    {"OrdoPresentationHalfSpeed", JclColorTable::Ordo, {1, 1, 8, 4, 2, 64, 1, 1},
     Six(26, 26, 27)},
    {"OrdoPhoto", JclColorTable::Ordo, {1, 1, 2, 2, 2, 64, 1, 1}, Six(22, 22, 22)},
    {"OrdoWeb", JclColorTable::Ordo, {1, 1, 1, 8, 2, 64, 1, 1}, Six(23, 23, 23)},
    {"OrdoPop", JclColorTable::Ordo, {1, 1, 1, 32, 2, 64, 1, 1}, Six(32, 32, 32)},
    {"OrdoCad", JclColorTable::Ordo, {1, 1, 1, 16, 2, 64, 1, 1}, Six(36, 36, 36)},
    {"OrdoStandardGuaranteed", JclColorTable::Ordo, {1, 1, 1, 1, 1, 64, 1, 1}, Three(3, 3, 4)},
    {"OrdoPresentationHighResolution", JclColorTable::Ordo, {1, 1, 4, 4, 2, 64, 1, 1},
     Three(5, 5, 6)},
    {"OrdoPopHighResolution", JclColorTable::Ordo, {1, 1, 4, 32, 1, 64, 1, 1},
     Three(11, 11, 11)},
    {"OrdoImageTypeOff", JclColorTable::Ordo, {1, 1, 1, 64, 2, 64, 1, 1}, kNoRow},
    {"OrdoIcm", JclColorTable::Ordo, {2, 1, 2, 64, 2, 1, 1, 1}, Six(29, 29, 22)},
    {"OrdoIcmHalfSpeed", JclColorTable::Ordo, {2, 1, 8, 1, 2, 1, 1, 1}, kNoRow},
    {"OrdoCmsGuaranteed", JclColorTable::Ordo, {4, 1, 1, 1, 1, 64, 1, 1}, Three(8, 8, 1)},
    {"OrdoCmsHighResolution", JclColorTable::Ordo, {4, 1, 4, 1, 2, 64, 1, 1}, Three(8, 8, 1)},
    {"OrdoComplementary", JclColorTable::Ordo, {8, 1, 1, 2, 2, 64, 1, 1}, Six(28, 28, 28)},
    {"OrdoDualColourGuaranteed", JclColorTable::Ordo, {1, 4, 1, 2, 1, 64, 1, 1}, Three(7, 7, 7)},
    {"OrdoDualColourHighResolution", JclColorTable::Ordo, {2, 4, 4, 2, 2, 64, 1, 1},
     Three(7, 7, 7)},
    {"OrdoGray", JclColorTable::Ordo, {1, 2, 1, 1, 2, 64, 1, 1}, kNoRow},
    {"ZeroStandard", JclColorTable::Zero, {1, 1, 1, 1, 2, 64, 1, 1}, Six(3, 3, 4)},
    {"ZeroPresentation", JclColorTable::Zero, {1, 1, 2, 4, 2, 64, 1, 1}, Six(5, 5, 6)},
    {"ZeroCad", JclColorTable::Zero, {1, 1, 8, 16, 2, 64, 1, 1}, Six(13, 13, 13)},
    {"ZeroPhotoGuaranteed", JclColorTable::Zero, {1, 1, 1, 2, 1, 64, 1, 1}, Three(1, 1, 1)},
    {"ZeroIcm", JclColorTable::Zero, {2, 1, 1, 2, 2, 4, 1, 1}, Six(8, 8, 1)},
    {"ZeroCms", JclColorTable::Zero, {4, 1, 2, 2, 2, 64, 1, 1}, Six(8, 8, 1)},
    {"ZeroComplementary", JclColorTable::Zero, {8, 1, 1, 2, 2, 64, 1, 1}, Six(7, 7, 7)},
    {"ZeroDualColour", JclColorTable::Zero, {4, 4, 2, 2, 2, 64, 1, 1}, Six(7, 7, 7)},
    {"ZeroComplementaryGuaranteed", JclColorTable::Zero, {8, 1, 1, 2, 1, 64, 1, 1},
     Three(7, 7, 7)},
    {"TolvarKWDPresentation", JclColorTable::TolvarKWD, {1, 1, 1, 4, 2, 64, 1, 1},
     Six(15, 15, 16)},
    {"TolvarKWDPop", JclColorTable::TolvarKWD, {1, 1, 4, 32, 1, 64, 1, 1}, Six(19, 19, 20)},
    {"TolvarKWDCad", JclColorTable::TolvarKWD, {1, 1, 1, 16, 2, 64, 1, 1}, Six(0, 0, 0)},
    {"TolvarKWDIcmColorimetric", JclColorTable::TolvarKWD, {2, 1, 1, 1, 2, 4, 1, 1},
     Six(27, 27, 28)},
    {"TolvarKWDIcmSaturate", JclColorTable::TolvarKWD, {2, 1, 1, 1, 2, 1, 1, 1},
     Six(29, 29, 30)},
    {"TolvarKWDIcmAbsolute", JclColorTable::TolvarKWD, {2, 1, 1, 1, 2, 8, 1, 1}, Six(0, 0, 0)},
    {"TolvarKWDCms", JclColorTable::TolvarKWD, {4, 1, 1, 1, 2, 64, 1, 1}, Six(23, 23, 24)},
    {"TolvarKWDComplementary", JclColorTable::TolvarKWD, {8, 1, 1, 1, 2, 64, 1, 1},
     Six(31, 31, 31)},
    {"TolvarKWDGray", JclColorTable::TolvarKWD, {4, 2, 1, 1, 2, 64, 1, 1}, Six(33, 33, 34)},
    {"TolvarKWDDualColour", JclColorTable::TolvarKWD, {1, 4, 1, 1, 2, 64, 1, 1}, kNoRow},
    {"RedTitleRt1", JclColorTable::RedTitle, {1, 1, 1, 1, 2, 64, 1, 1}, Six(70, 70, 70)},
    {"RedTitleRt3", JclColorTable::RedTitle, {1, 1, 1, 4, 2, 64, 1, 1}, Six(72, 72, 72)},
    {"RedTitleRt10", JclColorTable::RedTitle, {8, 4, 8, 512, 1, 8, 4, 16}, Six(79, 79, 79)},
    {"ColorTolvarLM1Off", JclColorTable::ColorTolvarLM1, {1, 1, 1, 64, 2, 64, 1, 1},
     Six(31, 31, 31)},
    {"ColorTolvarLM1Web", JclColorTable::ColorTolvarLM1, {1, 1, 1, 8, 2, 64, 1, 1},
     Six(17, 17, 18)},
    {"ColorTolvarLM1Gray", JclColorTable::ColorTolvarLM1, {1, 2, 1, 8, 2, 64, 4, 4},
     Six(33, 33, 34)},
    {"ColorTolvarLM1SrgbPerceptual", JclColorTable::ColorTolvarLM1, {1, 1, 1, 8, 2, 64, 2, 2},
     Three(41, 41, 42)},
    {"ColorTolvarLM1SrgbAbsolute", JclColorTable::ColorTolvarLM1, {2, 1, 1, 8, 2, 1, 2, 16},
     Three(47, 47, 48)},
    {"ColorTolvarLM1AdobeSaturation", JclColorTable::ColorTolvarLM1, {1, 1, 1, 2, 2, 64, 4, 4},
     Three(51, 51, 52)},
    {"ColorTolvarLM1AdobeRelative", JclColorTable::ColorTolvarLM1, {8, 1, 4, 2, 1, 64, 4, 8},
     Three(53, 53, 54)},
    {"ColorTolvarLM1OtherProfileCorrected", JclColorTable::ColorTolvarLM1,
     {1, 1, 1, 2, 2, 64, 1, 4}, kNoRow},
};

class ColorRowTest : public ::testing::TestWithParam<ColorRowCase> {};

TEST_P(ColorRowTest, FindsTheRowOfTheSelection) {
  const ColorRowCase& c = GetParam();
  const ColorEntry* row = FindColorEntry(GetColorTable(c.table), c.sel);
  if (c.numbers == kNoRow) {
    EXPECT_EQ(row, nullptr);
    return;
  }
  ASSERT_NE(row, nullptr);
  EXPECT_EQ((Numbers{row->textProcessing, row->graphicsProcessing, row->imageProcessing,
                     row->textUcr, row->graphicsUcr, row->imageUcr}),
            c.numbers);
}

INSTANTIATE_TEST_SUITE_P(Rows, ColorRowTest, ::testing::ValuesIn(kColorRows),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace jclitem_screen_test
