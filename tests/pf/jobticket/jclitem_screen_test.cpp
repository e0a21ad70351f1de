// tests/pf/jobticket/jclitem_screen_test.cpp - the screen, tone-curve and colour tables and
// the two items that write their numbers.
#include "qvjobticket/jclitem_screen.h"

#include "jclitem_lines.h"
#include "qvpf/jobinfo.h"
#include "support/settings_mgr.h"

#include "host/host.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace jclitem_screen_test {

using namespace Qvpf;

// Every value each class can take (the image type with the red-title bits).
const std::vector<uint16_t> kModes = {1, 2, 4, 8};
// In the row cases below 1 is automatic colour, 2 is gray and 4 is dual colour. Each value is a
// single bit, so one table row can accept several of them by holding their sum as a mask.
const std::vector<uint16_t> kColours = {1, 2, 4};
// The row cases use 1 for standard, 2 for high quality, 4 for high resolution and 8 for half
// speed.
const std::vector<uint16_t> kQualities = {1, 2, 4, 8};
// The first seven bits are the ordinary image types. With red title the same bits are read as RT
// numbers: the cases pair RT1 with 1, RT3 with 4 and RT10 with 512, so RTn is bit n-1. That is why
// the list runs up to 512.
const std::vector<uint16_t> kImageTypes = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
// Screen settings in the row cases: 1 automatic, 2 fineness, 4 standard, 8 gradation.
const std::vector<uint16_t> kScreens = {1, 2, 4, 8};
// Shared by the guarantee and halftone classes, where 1 is on and 2 is off. Off has a bit of its
// own because 0 means an unset class, which must match no row.
const std::vector<uint16_t> kOnOff = {1, 2};
// The ICM cases use 1 for saturation, 2 for contrast, 4 for colorimetric and 8 for absolute. Cases
// in which the intent plays no part carry 64, so the list jumps from 8 to 64.
const std::vector<uint16_t> kIntents = {1, 2, 4, 8, 64};
// In the cases 2 goes with sRGB and 4 with Adobe RGB, while 1 stands for a selection with neither.
const std::vector<uint16_t> kProfiles = {1, 2, 4};
// In the cases 2 is perceptual, 4 saturation, 8 relative and 16 absolute, and 1 means that no
// correction was chosen.
const std::vector<uint16_t> kCorrections = {1, 2, 4, 8, 16};

// Calls \p f with every selection of the screen classes.
template <class F>
void ForEachScreenSelection(F f) {
  // The walk covers 4 * 3 * 4 * 10 * 4 * 2 * 2 * 5 * 3 * 5 = 576,000 selections. A value added to
  // one of the lists multiplies that number, and CheckTable tries each selection against all rows
  // of the table.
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
                      // The braces fill the members by position. All ten are uint16_t, so two
                      // values in the wrong order would still compile and would walk the wrong
                      // combinations.
                      s = {mode,      colour,   quality, type,    screen,
                           guarantee, halftone, intent,  profile, correction};
                      // The same object is passed on each step and then overwritten, so a callback
                      // that wants to keep a selection has to copy it.
                      f(s);
                    }
}

// Colour counterpart of the walk above. Its selection has no screen and no halftone class, which
// leaves 4 * 3 * 4 * 10 * 2 * 5 * 3 * 5 = 72,000 combinations.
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
                  // Positional again, and the order differs from the screen selection: the
                  // guarantee follows the image type directly and the intent follows the
                  // guarantee.
                  s = {mode, colour, quality, type, guarantee, intent, profile, correction};
                  f(s);
                }
}

// Walks every selection with \p walk: no two rows of \p table match one, and every row
// is reached (a row that no selection matches would be a dead entry). Then, for the first
// selection that reaches each row, unsetting any one class of \p fields matches no row.
template <class Entry, class Selection, class Walk, size_t N>
void CheckTable(std::span<const Entry> table, Walk walk,
                const std::array<uint16_t Selection::*, N>& fields) {
  // Used only for the unset-class check. It searches the whole table rather than one row, because
  // a selection with an unset class must not land on some other row either.
  auto firstMatch = [&](const Selection& s) -> const Entry* {
    for (const Entry& row : table) {
      if (Matches(row, s)) return &row;
    }
    return nullptr;
  };
  // Indexed in parallel with the table. An entry means something only where the same index in
  // found is true; until then it is a default-constructed selection.
  std::vector<Selection> first(table.size());
  std::vector<bool> found(table.size(), false);
  // Overlaps are counted and asserted once after the walk, so a wrong mask gives one failure with
  // a total instead of one failure per selection.
  int overlaps = 0;
  // Does not stop at the first matching row, since a second match is exactly what has to be
  // noticed. With no overlap the order of the rows cannot affect which row a lookup finds.
  walk([&](const Selection& s) {
    int matched = 0;
    for (size_t k = 0; k < table.size(); ++k) {
      if (!Matches(table[k], s)) continue;
      // Keeps a copy of the first selection only. The test of found must come before found is set,
      // or nothing would ever be stored.
      if (!found[k]) first[k] = s;
      found[k] = true;
      ++matched;
    }
    // No match at all is allowed and is not counted: image type off in the Ordo table, for
    // example, is expected to have no row in recommended mode.
    if (matched > 1) ++overlaps;
  });
  EXPECT_EQ(overlaps, 0);
  for (size_t k = 0; k < table.size(); ++k) {
    // Fatal on purpose: for a row that was never reached, first[k] holds no real selection and the
    // checks below would prove nothing about it.
    ASSERT_TRUE(found[k]) << "row " << k;
    for (uint16_t Selection::*field : fields) {
      // A fresh copy for each field, so exactly one class is unset at a time and the other classes
      // still fit row k. A failure therefore points to the handling of that one class.
      Selection s = first[k];
      // The walked values are all non-zero, so 0 shares no bit with any mask. This is what keeps a
      // setting that could not be read from selecting a row by accident.
      s.*field = 0;
      EXPECT_EQ(firstMatch(s), nullptr) << "row " << k;
    }
  }
}

// One table to check as a whole. The name becomes part of the test name, so it has to be unique in
// its list and made of letters, digits and underscores.
struct ScreenTableCase {
  const char* name;
  JclScreenTable table;
  // The exact number of rows. It has to be changed together with the table, so a row lost or added
  // by mistake is noticed even when the remaining rows are still disjoint and reachable.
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

// Carries the parameter type and nothing else; the tables need no set-up.
class ScreenTableTest : public ::testing::TestWithParam<ScreenTableCase> {};

// Runs once per table. The row count is checked first, and a wrong count ends the test before the
// long walk.
TEST_P(ScreenTableTest, RowsMatchDisjointSelections) {
  const auto table = GetScreenTable(GetParam().table);
  ASSERT_EQ(table.size(), GetParam().rows);
  using S = ScreenSelection;
  // Selection and the number of fields are deduced from the array of member pointers, and the row
  // type from the span. A class left out of the array would still be walked, but nobody would
  // check that unsetting it matches no row.
  CheckTable(
      table, [](auto f) { ForEachScreenSelection(f); },
      std::array{&S::mode, &S::colour, &S::quality, &S::imageType, &S::screen, &S::guarantee,
                 &S::halftone, &S::intent, &S::sourceProfile, &S::rgbCorrection});
}

INSTANTIATE_TEST_SUITE_P(Tables, ScreenTableTest, ::testing::ValuesIn(kScreenTables),
                         [](const auto& i) { return std::string(i.param.name); });

// Same layout as the screen table case, for the colour-processing tables.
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

// The same three checks as for the screen tables: disjoint rows, no unreachable row, and no match
// once a class is unset. Only the eight classes of a colour selection take part.
TEST_P(ColorTableTest, RowsMatchDisjointSelections) {
  const auto table = GetColorTable(GetParam().table);
  ASSERT_EQ(table.size(), GetParam().rows);
  using S = ColorSelection;
  CheckTable(
      table, [](auto f) { ForEachColorSelection(f); },
      std::array{&S::mode, &S::colour, &S::quality, &S::imageType, &S::guarantee, &S::intent,
                 &S::sourceProfile, &S::rgbCorrection});
}

INSTANTIATE_TEST_SUITE_P(Tables, ColorTableTest, ::testing::ValuesIn(kColorTables),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Rows of the tables, by selection ---------------------------------------------------

using Numbers = std::array<uint32_t, 6>;
// Marks a selection for which the lookup must return null. It differs from six zeros, which stand
// for a row that exists but holds nothing to write, as TolvarKWDCad shows. It works as a marker as
// long as no table row really holds six times 99.
constexpr Numbers kNoRow = {99, 99, 99, 99, 99, 99};
// Text, graphics and image number, with the second group left at zero. For a screen row that means
// no tone curves, for a colour row no UCR numbers.
Numbers Three(uint32_t t, uint32_t g, uint32_t i) { return {t, g, i, 0, 0, 0}; }
// The second group repeats the first, so Six(11, 11, 12) is {11, 11, 12, 11, 11, 12}.
Numbers Six(uint32_t t, uint32_t g, uint32_t i) { return {t, g, i, t, g, i}; }

// Classes: mode, colour, quality, image type, screen, guarantee, halftone, intent, source
// profile, RGB correction.
struct ScreenRowCase {
  const char* name;
  JclScreenTable table;
  // Filled by position in the class order given above, with one bit per class. {1, 2, 1, 2, 1, 2,
  // 1, 64, 1, 1} is recommended mode, gray, standard quality, photo, automatic screen, guarantee
  // off, halftone on, no particular intent, no named profile and no correction.
  ScreenSelection sel;
  Numbers numbers;  // kNoRow: no row matches
};
// Image types: Standard 1, Photo 2, Presentation 4, Web 8, CAD 16, POP 32, Off 64.
const ScreenRowCase kScreenRows[] = {
    {"OrdoGrayHalftone", JclScreenTable::Ordo, {1, 2, 1, 2, 1, 2, 1, 64, 1, 1}, Three(5, 5, 5)},
    {"OrdoGrayNoHalftone", JclScreenTable::Ordo, {1, 2, 1, 2, 1, 2, 2, 64, 1, 1}, Three(0, 0, 0)},
    {"OrdoGrayHighQualityNoHalftone",
     JclScreenTable::Ordo,
     {1, 2, 2, 2, 1, 2, 2, 64, 1, 1},
     kNoRow},
    {"OrdoPhotoAuto", JclScreenTable::Ordo, {1, 1, 1, 2, 1, 2, 2, 64, 1, 1}, Three(5, 5, 5)},
    {"OrdoPhotoStandard", JclScreenTable::Ordo, {1, 1, 8, 2, 4, 2, 2, 64, 1, 1}, Three(5, 5, 5)},
    {"OrdoPhotoFineness", JclScreenTable::Ordo, {1, 1, 2, 2, 2, 2, 2, 64, 1, 1}, Three(3, 3, 3)},
    {"OrdoWebGradation", JclScreenTable::Ordo, {1, 1, 1, 8, 8, 2, 1, 64, 1, 1}, Three(6, 6, 6)},
    {"OrdoPopGuaranteed", JclScreenTable::Ordo, {1, 1, 1, 32, 2, 1, 2, 64, 1, 1}, Three(1, 1, 1)},
    {"OrdoHighResolutionAuto",
     JclScreenTable::Ordo,
     {1, 1, 4, 1, 1, 2, 2, 64, 1, 1},
     Three(2, 2, 2)},
    {"OrdoHighResolutionFineness",
     JclScreenTable::Ordo,
     {1, 1, 4, 4, 2, 1, 2, 64, 1, 1},
     Three(11, 11, 11)},
    {"OrdoCadAuto", JclScreenTable::Ordo, {1, 1, 1, 16, 1, 2, 2, 64, 1, 1}, Three(3, 3, 3)},
    {"OrdoCadStandard", JclScreenTable::Ordo, {1, 1, 1, 16, 4, 2, 2, 64, 1, 1}, Three(5, 5, 5)},
    {"OrdoCadHighResolutionAuto",
     JclScreenTable::Ordo,
     {1, 1, 4, 16, 1, 2, 2, 64, 1, 1},
     Three(11, 11, 11)},
    {"OrdoCadHighResolutionGradation",
     JclScreenTable::Ordo,
     {1, 1, 4, 16, 8, 2, 2, 64, 1, 1},
     Three(2, 2, 2)},
    {"OrdoImageTypeOff", JclScreenTable::Ordo, {1, 1, 1, 64, 1, 2, 2, 64, 1, 1}, kNoRow},
    {"OrdoIcmGradation", JclScreenTable::Ordo, {2, 1, 8, 64, 8, 2, 2, 4, 1, 1}, Three(6, 6, 6)},
    {"OrdoComplementaryFineness",
     JclScreenTable::Ordo,
     {8, 1, 4, 1, 2, 2, 2, 64, 1, 1},
     Three(11, 11, 11)},
    {"OrdoDualColourGuaranteed",
     JclScreenTable::Ordo,
     {4, 4, 1, 2, 8, 1, 1, 64, 1, 1},
     Three(1, 1, 1)},
    {"VeskLaserAuto", JclScreenTable::VeskLaser, {1, 1, 1, 2, 1, 2, 2, 64, 1, 1}, Three(4, 4, 4)},
    {"VeskLaserFineness",
     JclScreenTable::VeskLaser,
     {1, 1, 1, 2, 2, 2, 2, 64, 1, 1},
     Three(4, 4, 4)},
    {"VeskLaserGradation",
     JclScreenTable::VeskLaser,
     {1, 1, 1, 2, 8, 2, 2, 64, 1, 1},
     Three(6, 6, 6)},
    {"VeskLaserHighResolution",
     JclScreenTable::VeskLaser,
     {1, 1, 4, 2, 2, 2, 2, 64, 1, 1},
     Three(11, 11, 11)},
    {"OrdoV2PresentationAuto",
     JclScreenTable::OrdoV2,
     {1, 1, 1, 4, 1, 2, 2, 64, 1, 1},
     Three(3, 6, 5)},
    {"OrdoV2PresentationStandard",
     JclScreenTable::OrdoV2,
     {1, 1, 1, 4, 4, 2, 2, 64, 1, 1},
     Three(5, 5, 5)},
    {"OrdoV2PhotoAuto", JclScreenTable::OrdoV2, {1, 1, 1, 2, 1, 2, 2, 64, 1, 1}, Three(5, 5, 5)},
    {"ZeroGrayNoHalftone", JclScreenTable::Zero, {1, 2, 1, 2, 1, 2, 2, 64, 1, 1}, Three(1, 1, 1)},
    {"ZeroPresentationAuto", JclScreenTable::Zero, {1, 1, 1, 4, 1, 2, 2, 64, 1, 1}, Three(3, 6, 5)},
    {"MonoFineness", JclScreenTable::Mono, {1, 2, 1, 1, 2, 2, 2, 64, 1, 1}, Three(2, 2, 2)},
    {"MonoGradation", JclScreenTable::Mono, {1, 2, 8, 1, 8, 1, 2, 64, 1, 1}, Three(1, 1, 1)},
    {"MonoHighResolutionAuto",
     JclScreenTable::Mono,
     {1, 2, 4, 1, 1, 2, 2, 64, 1, 1},
     Three(2, 2, 2)},
    {"MonoHighResolutionFineness",
     JclScreenTable::Mono,
     {1, 2, 4, 1, 2, 2, 2, 64, 1, 1},
     Three(11, 11, 11)},
    {"MonoAuto", JclScreenTable::Mono, {1, 2, 1, 1, 1, 2, 2, 64, 1, 1}, kNoRow},
    {"MonoTolvarStandard",
     JclScreenTable::MonoTolvar,
     {1, 2, 1, 1, 4, 2, 2, 64, 1, 1},
     Six(66, 66, 66)},
    {"MonoTolvarFineness",
     JclScreenTable::MonoTolvar,
     {1, 2, 4, 1, 2, 1, 2, 64, 1, 1},
     Six(64, 64, 64)},
    {"MonoTolvarLM1Gradation",
     JclScreenTable::MonoTolvarLM1,
     {1, 2, 1, 1, 8, 2, 2, 64, 1, 1},
     Six(66, 66, 66)},
    {"MonoTolvarLM1Auto", JclScreenTable::MonoTolvarLM1, {1, 2, 1, 1, 1, 2, 2, 64, 1, 1}, kNoRow},
    {"MonoTolvarLM1OtherProfile",
     JclScreenTable::MonoTolvarLM1,
     {1, 2, 1, 1, 2, 2, 2, 64, 2, 1},
     kNoRow},
    {"RedTitleRt10", JclScreenTable::RedTitle, {8, 4, 8, 512, 8, 1, 1, 8, 4, 16}, Six(75, 75, 75)},
    {"TolvarKWDGrayAuto",
     JclScreenTable::TolvarKWD,
     {1, 2, 1, 1, 1, 2, 2, 64, 1, 1},
     Six(33, 33, 34)},
    {"TolvarKWDGrayStandard",
     JclScreenTable::TolvarKWD,
     {1, 2, 1, 1, 4, 2, 2, 64, 1, 1},
     Six(65, 65, 65)},
    {"TolvarKWDStandardAuto",
     JclScreenTable::TolvarKWD,
     {1, 1, 1, 1, 1, 2, 2, 64, 1, 1},
     Six(11, 11, 12)},
    {"TolvarKWDWebAuto",
     JclScreenTable::TolvarKWD,
     {1, 1, 2, 8, 1, 1, 1, 64, 1, 1},
     Six(17, 17, 18)},
    {"TolvarKWDCadAuto", JclScreenTable::TolvarKWD, {1, 1, 1, 16, 1, 2, 2, 64, 1, 1}, Six(0, 0, 0)},
    {"TolvarKWDOffAuto", JclScreenTable::TolvarKWD, {1, 1, 1, 64, 1, 2, 2, 64, 1, 1}, kNoRow},
    {"TolvarKWDGradation",
     JclScreenTable::TolvarKWD,
     {1, 1, 1, 64, 8, 2, 2, 64, 1, 1},
     Six(63, 63, 63)},
    {"TolvarKWDIcmContrast",
     JclScreenTable::TolvarKWD,
     {2, 1, 1, 1, 1, 2, 2, 2, 1, 1},
     Six(25, 25, 26)},
    {"TolvarKWDIcmOtherIntent", JclScreenTable::TolvarKWD, {2, 1, 1, 1, 1, 2, 2, 64, 1, 1}, kNoRow},
    {"TolvarKWDCmsAuto",
     JclScreenTable::TolvarKWD,
     {4, 1, 1, 1, 1, 2, 2, 64, 1, 1},
     Six(23, 23, 24)},
    {"TolvarKWDComplementaryAuto",
     JclScreenTable::TolvarKWD,
     {8, 1, 1, 1, 1, 2, 2, 64, 1, 1},
     Six(31, 31, 31)},
    {"TolvarKWDComplementaryStandard",
     JclScreenTable::TolvarKWD,
     {8, 1, 1, 1, 4, 2, 2, 64, 1, 1},
     Six(62, 62, 62)},
    {"ColorTolvarLM1OffAuto",
     JclScreenTable::ColorTolvarLM1,
     {1, 1, 1, 64, 1, 2, 2, 64, 1, 1},
     Six(31, 31, 31)},
    {"ColorTolvarLM1StandardAuto",
     JclScreenTable::ColorTolvarLM1,
     {1, 1, 1, 1, 1, 2, 2, 64, 1, 1},
     Six(11, 11, 12)},
    {"ColorTolvarLM1SrgbRelative",
     JclScreenTable::ColorTolvarLM1,
     {1, 1, 1, 2, 1, 2, 2, 64, 2, 8},
     Six(45, 45, 46)},
    {"ColorTolvarLM1AdobeSaturation",
     JclScreenTable::ColorTolvarLM1,
     {2, 1, 1, 2, 1, 2, 2, 1, 4, 4},
     Six(51, 51, 52)},
    {"ColorTolvarLM1AdobeAbsolute",
     JclScreenTable::ColorTolvarLM1,
     {4, 1, 1, 2, 1, 2, 2, 64, 4, 16},
     Six(55, 55, 56)},
    {"ColorTolvarLM1OtherProfileCorrected",
     JclScreenTable::ColorTolvarLM1,
     {1, 1, 1, 2, 1, 2, 2, 64, 1, 4},
     kNoRow},
    {"ColorTolvarLM1CorrectedFineness",
     JclScreenTable::ColorTolvarLM1,
     {1, 1, 1, 2, 2, 2, 2, 64, 4, 4},
     Six(61, 61, 61)},
};

class ScreenRowTest : public ::testing::TestWithParam<ScreenRowCase> {};

// Pins single rows by value, which the table walk does not do: that walk would accept any numbers
// as long as the masks are right.
TEST_P(ScreenRowTest, FindsTheRowOfTheSelection) {
  const ScreenRowCase& c = GetParam();
  const ScreenEntry* row = FindScreenEntry(GetScreenTable(c.table), c.sel);
  // The two outcomes are kept apart so that a missing row cannot pass as a row of zeros, or the
  // other way round.
  if (c.numbers == kNoRow) {
    EXPECT_EQ(row, nullptr);
    return;
  }
  // Has to be fatal, because the next statement reads through the pointer.
  ASSERT_NE(row, nullptr);
  // The extra parentheses are needed: without them the macro would take the commas inside the
  // braces as separators between its own arguments.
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
  // Eight positional classes, without screen and halftone. In {1, 1, 4, 4, 2, 64, 1, 1} the second
  // 4 is the image type Presentation and the 2 after it is the guarantee, which is off.
  ColorSelection sel;
  // Three processing numbers followed by three UCR numbers, each group in the order text,
  // graphics, image. Rows such as OrdoStandardGuaranteed have no UCR numbers and are written with
  // Three.
  Numbers numbers;
};
const ColorRowCase kColorRows[] = {
    {"OrdoStandard", JclColorTable::Ordo, {1, 1, 1, 1, 2, 64, 1, 1}, Six(24, 24, 25)},
    {"OrdoPresentationHalfSpeed", JclColorTable::Ordo, {1, 1, 8, 4, 2, 64, 1, 1}, Six(26, 26, 27)},
    {"OrdoPhoto", JclColorTable::Ordo, {1, 1, 2, 2, 2, 64, 1, 1}, Six(22, 22, 22)},
    {"OrdoWeb", JclColorTable::Ordo, {1, 1, 1, 8, 2, 64, 1, 1}, Six(23, 23, 23)},
    {"OrdoPop", JclColorTable::Ordo, {1, 1, 1, 32, 2, 64, 1, 1}, Six(32, 32, 32)},
    {"OrdoCad", JclColorTable::Ordo, {1, 1, 1, 16, 2, 64, 1, 1}, Six(36, 36, 36)},
    {"OrdoStandardGuaranteed", JclColorTable::Ordo, {1, 1, 1, 1, 1, 64, 1, 1}, Three(3, 3, 4)},
    {"OrdoPresentationHighResolution",
     JclColorTable::Ordo,
     {1, 1, 4, 4, 2, 64, 1, 1},
     Three(5, 5, 6)},
    {"OrdoPopHighResolution", JclColorTable::Ordo, {1, 1, 4, 32, 1, 64, 1, 1}, Three(11, 11, 11)},
    {"OrdoImageTypeOff", JclColorTable::Ordo, {1, 1, 1, 64, 2, 64, 1, 1}, kNoRow},
    {"OrdoIcm", JclColorTable::Ordo, {2, 1, 2, 64, 2, 1, 1, 1}, Six(29, 29, 22)},
    {"OrdoIcmHalfSpeed", JclColorTable::Ordo, {2, 1, 8, 1, 2, 1, 1, 1}, kNoRow},
    {"OrdoCmsGuaranteed", JclColorTable::Ordo, {4, 1, 1, 1, 1, 64, 1, 1}, Three(8, 8, 1)},
    {"OrdoCmsHighResolution", JclColorTable::Ordo, {4, 1, 4, 1, 2, 64, 1, 1}, Three(8, 8, 1)},
    {"OrdoComplementary", JclColorTable::Ordo, {8, 1, 1, 2, 2, 64, 1, 1}, Six(28, 28, 28)},
    {"OrdoDualColourGuaranteed", JclColorTable::Ordo, {1, 4, 1, 2, 1, 64, 1, 1}, Three(7, 7, 7)},
    {"OrdoDualColourHighResolution",
     JclColorTable::Ordo,
     {2, 4, 4, 2, 2, 64, 1, 1},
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
    {"ZeroComplementaryGuaranteed", JclColorTable::Zero, {8, 1, 1, 2, 1, 64, 1, 1}, Three(7, 7, 7)},
    {"TolvarKWDPresentation", JclColorTable::TolvarKWD, {1, 1, 1, 4, 2, 64, 1, 1}, Six(15, 15, 16)},
    {"TolvarKWDPop", JclColorTable::TolvarKWD, {1, 1, 4, 32, 1, 64, 1, 1}, Six(19, 19, 20)},
    {"TolvarKWDCad", JclColorTable::TolvarKWD, {1, 1, 1, 16, 2, 64, 1, 1}, Six(0, 0, 0)},
    {"TolvarKWDIcmColorimetric",
     JclColorTable::TolvarKWD,
     {2, 1, 1, 1, 2, 4, 1, 1},
     Six(27, 27, 28)},
    {"TolvarKWDIcmSaturate", JclColorTable::TolvarKWD, {2, 1, 1, 1, 2, 1, 1, 1}, Six(29, 29, 30)},
    {"TolvarKWDIcmAbsolute", JclColorTable::TolvarKWD, {2, 1, 1, 1, 2, 8, 1, 1}, Six(0, 0, 0)},
    {"TolvarKWDCms", JclColorTable::TolvarKWD, {4, 1, 1, 1, 2, 64, 1, 1}, Six(23, 23, 24)},
    {"TolvarKWDComplementary",
     JclColorTable::TolvarKWD,
     {8, 1, 1, 1, 2, 64, 1, 1},
     Six(31, 31, 31)},
    {"TolvarKWDGray", JclColorTable::TolvarKWD, {4, 2, 1, 1, 2, 64, 1, 1}, Six(33, 33, 34)},
    {"TolvarKWDDualColour", JclColorTable::TolvarKWD, {1, 4, 1, 1, 2, 64, 1, 1}, kNoRow},
    {"RedTitleRt1", JclColorTable::RedTitle, {1, 1, 1, 1, 2, 64, 1, 1}, Six(70, 70, 70)},
    {"RedTitleRt3", JclColorTable::RedTitle, {1, 1, 1, 4, 2, 64, 1, 1}, Six(72, 72, 72)},
    {"RedTitleRt10", JclColorTable::RedTitle, {8, 4, 8, 512, 1, 8, 4, 16}, Six(79, 79, 79)},
    {"ColorTolvarLM1Off",
     JclColorTable::ColorTolvarLM1,
     {1, 1, 1, 64, 2, 64, 1, 1},
     Six(31, 31, 31)},
    {"ColorTolvarLM1Web",
     JclColorTable::ColorTolvarLM1,
     {1, 1, 1, 8, 2, 64, 1, 1},
     Six(17, 17, 18)},
    {"ColorTolvarLM1Gray",
     JclColorTable::ColorTolvarLM1,
     {1, 2, 1, 8, 2, 64, 4, 4},
     Six(33, 33, 34)},
    {"ColorTolvarLM1SrgbPerceptual",
     JclColorTable::ColorTolvarLM1,
     {1, 1, 1, 8, 2, 64, 2, 2},
     Three(41, 41, 42)},
    {"ColorTolvarLM1SrgbAbsolute",
     JclColorTable::ColorTolvarLM1,
     {2, 1, 1, 8, 2, 1, 2, 16},
     Three(47, 47, 48)},
    {"ColorTolvarLM1AdobeSaturation",
     JclColorTable::ColorTolvarLM1,
     {1, 1, 1, 2, 2, 64, 4, 4},
     Three(51, 51, 52)},
    {"ColorTolvarLM1AdobeRelative",
     JclColorTable::ColorTolvarLM1,
     {8, 1, 4, 2, 1, 64, 4, 8},
     Three(53, 53, 54)},
    {"ColorTolvarLM1OtherProfileCorrected",
     JclColorTable::ColorTolvarLM1,
     {1, 1, 1, 2, 2, 64, 1, 4},
     kNoRow},
};

class ColorRowTest : public ::testing::TestWithParam<ColorRowCase> {};

// Same procedure as the screen row test, with the lookup in the colour table.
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

// --- The items ----------------------------------------------------------------------------

using Options = std::map<std::string, std::string>;

// The settings of the first case: Ordo outside the Tolvar family, recommended adjustment,
// automatic colour, standard quality, photo image type, automatic screen, no guarantee.
const Options kBase = {{"pfsst_ImagerType", "Ordo"},
                       {"pfsst_DevicePF", "Standard"},
                       {"ImageAdjustmentMode", "Recommended"},
                       {"OutputColor", "Auto"},
                       {"ImageQuality", "Standard"},
                       {"ImageType", "Photo"},
                       {"Screen", "Auto"},
                       {"GuaranteePrint", "Off"}};
// Laid over kBase to move a case into the Tolvar family. Cases for other engines of the family put
// a further map after it that replaces only the imager type. kBlocks copies these maps while it is
// being initialised, so they must stay defined above it.
const Options kTolvarKWD = {{"pfsst_DevicePF", "Tolvar"}, {"pfsst_ImagerType", "TolvarKWD"}};
// Settings under which a PostScript job uses the source profile and its correction. The image type
// still comes from kBase, so once the profile is ignored the photo row with 13, 13, 14 is what
// remains.
const Options kAdobeSaturation = {{"PDLKind", "PS"},
                                  {"pfsst_PostScript", "CSRDecomp"},
                                  {"pfsst_DevicePF", "Tolvar"},
                                  {"pfsst_ImagerType", "ColorTolvarLM1"},
                                  {"GraphicsMode", "Expert"},
                                  {"SourceRGBProfile", "AdobeRGB"},
                                  {"RGBColorCorrection", "Saturation"}};
// Compared by content with the option text, so the marker still works after it has been copied
// into a map. No real option may have this text.
const char* const kDrop = "<drop>";  // removes the feature from the base settings

using jcltest::Attr;
// Expected output for one group of numbers, always in the order text, graphics, image. The
// comparisons are on the whole string, so order and line ends count. PostScript cases pass "\r\n"
// as the end; the others rely on the default. The overload with three numbers above is unrelated.
std::string Three(const char* codes[3], const char* t, const char* g, const char* i,
                  const char* end = "\n") {
  return Attr(codes[0], t, end) + Attr(codes[1], g, end) + Attr(codes[2], i, end);
}
// Codes for text, graphics and image in the order in which they are written: the OrdoV2
// presentation row 3, 6, 5 becomes TSCR 3, GSCR 6, ISCR 5. The arrays themselves are not const
// because Three takes a pointer to non-const elements.
const char* kScr[3] = {"TSCR", "GSCR", "ISCR"};
// The curve lines follow the screen lines, and are expected only in the Tolvar family.
const char* kTrc[3] = {"TTRC", "GTRC", "ITRC"};
const char* kCpr[3] = {"TCPR", "GCPR", "ICPR"};
// These lines follow the processing numbers. In the sRGB and Adobe RGB cases the row has no UCR
// numbers, and a single RGBP line with the profile name stands there instead.
const char* kUcr[3] = {"TUCR", "GUCR", "IUCR"};

// One set of settings with the expected output of both items. The members with defaults come last
// so that most cases can leave them out; a case that sets jobType has to spell out mode as well.
struct BlockCase {
  const char* name;
  // Later maps win over earlier ones and over kBase, so the order of the maps in a case matters.
  std::vector<Options> settings;  // applied over kBase in order
  // Affects more than the line end. The settings of kAdobeSaturation give 51, 51, 52 as PostScript
  // but 13, 13, 14 as PCL XL, and for PLW the mode is taken from other features.
  int32_t pdl;
  std::string screens;  // what CJclItem_ScreenAndTone writes
  // Empty for most cases outside the Tolvar family. BarcodeOrdo is an exception, with fixed
  // processing numbers and no UCR lines.
  std::string colours;  // what CJclItem_ColorProcessing writes
  int32_t mode = kJclModePjlAttr;
  const char* jobType = "NormalPrint";
};

// Read a case as kBase plus its changes. OrdoInTolvarFamily changes only the family: the screens
// stay at 5, no curve lines appear because the Ordo photo row has none, and the colour item now
// writes 22 from the OrdoPhoto row. An empty string means that the item must write nothing,
// whether because a gate is shut, a class is unknown, no row matches or the row holds only zeros.
const BlockCase kBlocks[] = {
    {"OrdoPhotoAuto", {}, kJclPdlPclXl, Three(kScr, "5", "5", "5"), ""},
    {"OrdoGuaranteed", {{{"GuaranteePrint", "On"}}}, kJclPdlPclXl, Three(kScr, "1", "1", "1"), ""},
    {"OrdoCad", {{{"ImageType", "CAD"}}}, kJclPdlPclXl, Three(kScr, "3", "3", "3"), ""},
    {"OrdoSavingModeIsFineness",
     {{{"VerdantoPrint", "On"}}},
     kJclPdlPclXl,
     Three(kScr, "3", "3", "3"),
     ""},
    // High quality forces the guarantee off in the screen item only.
    {"OrdoHighQualityGuaranteed",
     {{{"ImageQuality", "HighQuality"}, {"GuaranteePrint", "On"}}},
     kJclPdlPclXl,
     Three(kScr, "5", "5", "5"),
     ""},
    {"ImageTypeMissing", {{{"ImageType", kDrop}}}, kJclPdlPclXl, "", ""},
    {"ImageQualityUnlisted", {{{"ImageQuality", "Draft"}}}, kJclPdlPclXl, "", ""},
    {"OrdoGrayNoHalftone",
     {{{"OutputColor", "Gray"}, {"HalftonePrint", "Off"}}},
     kJclPdlPclXl,
     "",
     ""},
    {"ZeroGrayNoHalftone",
     {{{"pfsst_ImagerType", "ZERO"}, {"OutputColor", "Gray"}, {"HalftonePrint", "Off"}}},
     kJclPdlPclXl,
     Three(kScr, "1", "1", "1"),
     ""},
    {"OutputColorMissingIsGray",
     {{{"OutputColor", kDrop}, {"HalftonePrint", "On"}}},
     kJclPdlPclXl,
     Three(kScr, "5", "5", "5"),
     ""},
    {"OrdoV2PresentationAuto",
     {{{"pfsst_ImagerType", "OrdoV2"}, {"ImageType", "Presentation"}}},
     kJclPdlPclXl,
     Three(kScr, "3", "6", "5"),
     ""},
    {"VeskLaserAuto",
     {{{"pfsst_ImagerType", "VeskLaser"}}},
     kJclPdlPclXl,
     Three(kScr, "4", "4", "4"),
     ""},
    {"VeskLedUsesOrdo",
     {{{"pfsst_ImagerType", "VeskLED"}}},
     kJclPdlPclXl,
     Three(kScr, "5", "5", "5"),
     ""},
    // The monochrome engines set their own mode, colour, image type and intent.
    {"MonoFineness",
     {{{"pfsst_ImagerType", "Mono"}, {"Screen", "Fineness"}}},
     kJclPdlPclXl,
     Three(kScr, "2", "2", "2"),
     ""},
    {"MonoTolvarFineness",
     {kTolvarKWD, {{"pfsst_ImagerType", "Mono"}, {"Screen", "Fineness"}}},
     kJclPdlPclXl,
     Three(kScr, "64", "64", "64") + Three(kTrc, "64", "64", "64"),
     ""},
    {"MonoTolvarLM1V2Gradation",
     {kTolvarKWD, {{"pfsst_ImagerType", "MonoTolvarLM1V2"}, {"Screen", "Gradation"}}},
     kJclPdlPclXl,
     Three(kScr, "66", "66", "66") + Three(kTrc, "66", "66", "66"),
     ""},
    {"UnknownEngine", {{{"pfsst_ImagerType", "Color"}}}, kJclPdlPclXl, "", ""},
    {"FamilyMissing", {{{"pfsst_DevicePF", kDrop}}}, kJclPdlPclXl, "", ""},
    // PLW: the mode is the graphics mode, or in expert mode the adjustment.
    {"PlwGeneral",
     {{{"GraphicsMode", "General"}, {"ImageAdjustmentMode", kDrop}}},
     kJclPdlPlw,
     Three(kScr, "5", "5", "5"),
     ""},
    {"PlwExpertRecommended", {{{"GraphicsMode", "Expert"}}}, kJclPdlPlw, "", ""},
    {"PlwExpertCms",
     {{{"GraphicsMode", "Expert"}, {"ImageAdjustmentMode", "CMSAdjustment"}}},
     kJclPdlPlw,
     Three(kScr, "5", "5", "5"),
     ""},
    // The Tolvar family: curves, and colour processing.
    {"TolvarKWDStandard",
     {kTolvarKWD, {{"ImageType", "Standard"}}},
     kJclPdlPclXl,
     Three(kScr, "11", "11", "12") + Three(kTrc, "11", "11", "12"),
     Three(kCpr, "11", "11", "12") + Three(kUcr, "11", "11", "12")},
    {"TolvarKWDCad", {kTolvarKWD, {{"ImageType", "CAD"}}}, kJclPdlPclXl, "", ""},
    {"TolvarKWDIcmContrast",
     {kTolvarKWD, {{"ImageAdjustmentMode", "ICMAdjustment"}, {"ICMIntent", "Contrast"}}},
     kJclPdlHbpl,
     Three(kScr, "25", "25", "26") + Three(kTrc, "25", "25", "26"),
     Three(kCpr, "25", "25", "26") + Three(kUcr, "25", "25", "26")},
    {"TolvarKWDIcmNoIntent",
     {kTolvarKWD, {{"ImageAdjustmentMode", "ICMAdjustment"}}},
     kJclPdlPclXl,
     "",
     ""},
    {"TolvarKWDGray",
     {kTolvarKWD, {{"OutputColor", "Gray"}}},
     kJclPdlPclXl,
     Three(kScr, "33", "33", "34") + Three(kTrc, "33", "33", "34"),
     Three(kCpr, "33", "33", "34") + Three(kUcr, "33", "33", "34")},
    {"OrdoInTolvarFamily",
     {{{"pfsst_DevicePF", "Tolvar"}}},
     kJclPdlPclXl,
     Three(kScr, "5", "5", "5"),
     Three(kCpr, "22", "22", "22") + Three(kUcr, "22", "22", "22")},
    {"RedTitleRt3",
     {kTolvarKWD, {{"pfsst_RedTitle", "On"}, {"ImageType_RedTitle", "RT3"}}},
     kJclPdlPclXl,
     Three(kScr, "75", "75", "75") + Three(kTrc, "75", "75", "75"),
     Three(kCpr, "72", "72", "72") + Three(kUcr, "72", "72", "72")},
    {"RedTitleOtherKeepsImageType",
     {kTolvarKWD, {{"pfsst_RedTitle", "On"}, {"ImageType_RedTitle", "RT11"}}},
     kJclPdlPclXl,
     Three(kScr, "75", "75", "75") + Three(kTrc, "75", "75", "75"),
     Three(kCpr, "71", "71", "71") + Three(kUcr, "71", "71", "71")},
    {"RedTitleOutsideTolvar",
     {{{"pfsst_RedTitle", "On"}, {"ImageType_RedTitle", "RT3"}}},
     kJclPdlPclXl,
     Three(kScr, "5", "5", "5"),
     ""},
    {"AdobeRgbSaturation",
     {kAdobeSaturation},
     kJclPdlPostScript,
     Three(kScr, "51", "51", "52", "\r\n") + Three(kTrc, "51", "51", "52", "\r\n"),
     Three(kCpr, "51", "51", "52", "\r\n") + Attr("RGBP", "ADOBERGB", "\r\n")},
    {"SrgbPerceptual",
     {kAdobeSaturation, {{"SourceRGBProfile", "sRGB"}, {"RGBColorCorrection", "Perceptual"}}},
     kJclPdlPostScript,
     Three(kScr, "41", "41", "42", "\r\n") + Three(kTrc, "41", "41", "42", "\r\n"),
     Three(kCpr, "41", "41", "42", "\r\n") + Attr("RGBP", "SRGB", "\r\n")},
    // Without expert graphics the profile classes are 1: the photo row.
    {"Lm1PostScriptGeneral",
     {kAdobeSaturation, {{"GraphicsMode", "General"}}},
     kJclPdlPostScript,
     Three(kScr, "13", "13", "14", "\r\n") + Three(kTrc, "13", "13", "14", "\r\n"),
     Three(kCpr, "13", "13", "14", "\r\n") + Three(kUcr, "13", "13", "14", "\r\n")},
    {"Lm1PclXlIgnoresProfile",
     {kAdobeSaturation},
     kJclPdlPclXl,
     Three(kScr, "13", "13", "14") + Three(kTrc, "13", "13", "14"),
     Three(kCpr, "13", "13", "14") + Three(kUcr, "13", "13", "14")},
    {"PostScriptGateShut", {{{"pfsst_PostScript", kDrop}}}, kJclPdlPostScript, "", ""},
    // PostScript outside the Tolvar family: screens, no colour-processing mode.
    {"PostScriptOrdo",
     {{{"pfsst_PostScript", "CSRDecomp"}}},
     kJclPdlPostScript,
     Three(kScr, "5", "5", "5", "\r\n"),
     ""},
    {"NotForFax", {kTolvarKWD}, kJclPdlPclXl, "", "", kJclModePjlAttr, "Fax"},
    {"NotForForm", {kTolvarKWD}, kJclPdlPclXl, "", "", kJclModePjlAttr, "Form"},
    {"AttributeListForm",
     {kTolvarKWD, {{"ImageType", "Web"}}},
     kJclPdlPclXl,
     "@TSCR=17\n@GSCR=17\n@ISCR=18\n@TTRC=17\n@GTRC=17\n@ITRC=18\n",
     "@TCPR=17\n@GCPR=17\n@ICPR=18\n@TUCR=17\n@GUCR=17\n@IUCR=18\n",
     kJclModeAttrList},
    // Barcode printing writes fixed numbers.
    {"BarcodeOrdo",
     {{{"BarcodeMode", "On"}}},
     kJclPdlPclXl,
     Three(kScr, "12", "12", "12"),
     Three(kCpr, "14", "14", "14")},
    {"BarcodeOrdoGray",
     {{{"BarcodeMode", "On"}, {"OutputColor", "Gray"}}},
     kJclPdlPclXl,
     Three(kScr, "12", "12", "12"),
     ""},
    {"BarcodeTolvarKWD",
     {kTolvarKWD, {{"BarcodeMode", "On"}}},
     kJclPdlPclXl,
     Three(kScr, "35", "35", "36") + Three(kTrc, "35", "35", "36"),
     Three(kCpr, "35", "35", "36") + Three(kUcr, "35", "35", "36")},
    {"BarcodeLm1Gray",
     {kTolvarKWD,
      {{"pfsst_ImagerType", "ColorTolvarLM1"}, {"BarcodeMode", "On"}, {"OutputColor", "Gray"}}},
     kJclPdlPclXl,
     Three(kScr, "37", "37", "38") + Three(kTrc, "37", "37", "38"),
     Three(kCpr, "37", "37", "38") + Three(kUcr, "37", "37", "38")},
    {"BarcodeMonoNoColour",
     {{{"pfsst_ImagerType", "Mono"}, {"BarcodeMode", "On"}, {"OutputColor", kDrop}}},
     kJclPdlPclXl,
     "",
     ""},
    // Without an imager type the screen item goes on to its selection, and finds no table.
    {"BarcodeNoImager",
     {{{"pfsst_ImagerType", kDrop}, {"BarcodeMode", "On"}}},
     kJclPdlPclXl,
     "",
     ""},
};

// Builds settings and job record for one case. The items receive pointers to both members, so
// these have to outlive the item made in Run.
class BlockItemTest : public ::testing::TestWithParam<BlockCase> {
 protected:
  // Runs before each of the two tests of a case, on a new fixture object, so no settings carry
  // over from one test to the next.
  void SetUp() override {
    host::resetAll();
    m_mgr.options = kBase;
    for (const Options& more : GetParam().settings) {
      for (const auto& [feature, option] : more) {
        // Erasing makes the feature absent, which is not the same as an empty option. Dropping a
        // feature that is not there does nothing, and a later map may set it again.
        if (option == kDrop) {
          m_mgr.options.erase(feature);
        } else {
          m_mgr.options[feature] = option;
        }
      }
    }
    // A fatal failure here makes the test framework skip the test body, so a case never runs with
    // the wrong job type.
    ASSERT_TRUE(m_record.SetText(JobInfoField::JobType, GetParam().jobType));
  }
  // Runs either item with the mode and PDL of the case. The result is returned by value, so it
  // does not depend on the local string.
  template <class T>
  std::string Run() {
    T item(&m_mgr, &m_record);
    // Starts with leftover text to show that Run replaces the output instead of appending to it.
    // This matters most in the cases that expect an empty string, where the old text would
    // otherwise survive.
    std::string out = "stale";
    return item.Run(out, GetParam().mode, GetParam().pdl);
  }
  pftest::SettingsMgr m_mgr;
  JobInfoRecord m_record;
};

// The screen half of each case; the colour half below repeats the set-up and runs a new item, so
// neither can influence the other.
TEST_P(BlockItemTest, ScreensAndCurves) {
  EXPECT_EQ(Run<CJclItem_ScreenAndTone>(), GetParam().screens);
}

TEST_P(BlockItemTest, ColourProcessing) {
  EXPECT_EQ(Run<CJclItem_ColorProcessing>(), GetParam().colours);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockItemTest, ::testing::ValuesIn(kBlocks),
                         [](const auto& i) { return std::string(i.param.name); });

// The settings' defaults stand in for features that have no current option.
TEST(BlockDefaultsTest, ClassesFallBackToTheDefaultOption) {
  host::resetAll();
  pftest::SettingsMgr mgr;
  mgr.options = kBase;
  mgr.options.erase("ImageType");
  // With the option gone and CAD as the default, the result must be the same 3, 3, 3 as in the
  // OrdoCad case. Photo from kBase would have given 5, 5, 5, and the case ImageTypeMissing shows
  // that nothing is written when there is no default either.
  mgr.featureKeywords["ImageType DefaultOption"] = {"CAD"};
  // The job type is left unset here, which does not stop the item from writing; the cases that
  // must stay empty name Fax or Form explicitly.
  JobInfoRecord record;
  CJclItem_ScreenAndTone item(&mgr, &record);
  std::string out;
  EXPECT_EQ(item.Run(out, kJclModePjlAttr, kJclPdlPclXl), Three(kScr, "3", "3", "3"));
}

// The writers take any table: a row with zero numbers writes nothing for them.
TEST(BlockWriterTest, WritesOnlyTheNonZeroNumbers) {
  host::resetAll();
  pftest::SettingsMgr mgr;
  mgr.options = {{"pfsst_DevicePF", "Tolvar"}};
  JobInfoRecord record;
  // Ten masks, then three screens, then three curves. Only the graphics screen (7) and the image
  // curve (9) are non-zero, so each group has both a number to write and numbers to skip.
  const ScreenEntry screens[] = {
      {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 7, 0, 0, 0, 9},
  };
  // Eight masks, then three processing and three UCR numbers: text processing is 5 and graphics
  // UCR is 3. The seventh mask, 6, accepts both profile 2 and profile 4.
  const ColorEntry colours[] = {
      {1, 1, 1, 1, 1, 1, 6, 1, 5, 0, 0, 0, 3, 0},
  };
  CJclItem_ScreenAndTone screenItem(&mgr, &record);
  std::string out;
  // Bit 1 in each class, which fits the all-ones masks of the row above.
  const ScreenSelection one{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  screenItem.Run(out, kJclModePjlAttr, kJclPdlPclXl);  // sets the PDL and its line end
  // Throws away whatever Run wrote, so that the comparison below sees the output of the writer
  // alone.
  out.clear();
  screenItem.WriteScreenEntry(out, screens, 1, one);
  EXPECT_EQ(out, Attr("GSCR", "7") + Attr("ITRC", "9"));
  // A source-profile mask of 6 is neither exactly 2 nor exactly 4: no "RGBP".
  CJclItem_ColorProcessing colourItem(&mgr, &record);
  // The colour item needs a Run of its own; the one above prepared only the screen item.
  colourItem.Run(out, kJclModePjlAttr, kJclPdlPclXl);
  out.clear();
  // The source profile is 2 and the row's mask is 6, so the row matches (6 & 2 is 2) and its
  // numbers are written. The check for RGBP looks at the mask of the row, not at the selection.
  colourItem.WriteColorEntry(out, colours, 1, {1, 1, 1, 1, 1, 1, 2, 1});
  EXPECT_EQ(out, Attr("TCPR", "5") + Attr("GUCR", "3"));
  // Outside the Tolvar family no curves.
  mgr.options["pfsst_DevicePF"] = "Standard";
  out.clear();
  // There is no new Run after the change of family, and the curve still has to disappear. The
  // writer must therefore look at the current settings on each call and not at a value remembered
  // from Run.
  screenItem.WriteScreenEntry(out, screens, 1, one);
  EXPECT_EQ(out, Attr("GSCR", "7"));
}

}  // namespace jclitem_screen_test
