// tests/pf/jobticket/jclitem_quality_test.cpp - the quality tables and the image-quality
// items; the availability tests over the sample printer's constraint rules.
#include "qvjobticket/jclitem_quality.h"

#include "jclitem_lines.h"
#include "qvpf/jobinfo.h"
#include "support/settings_mgr.h"

#include "host/host.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace jclitem_quality_test {

using namespace Qvpf;

// --- The tables --------------------------------------------------------------------------

using Result = std::array<uint32_t, 4>;  // resolution, bits, drawing mode, quality mode

// One quality table with the output it must give for each row. The masks that select those rows
// are kept apart in MasksOf, because several tables share them; the two lists are matched by
// index, so their order and length must agree.
struct QualityTableCase {
  const char* name;
  JclQualityTable table;
  std::vector<Result> results;  // by row, as the tables give them
};

// Index k here pairs with index k of MasksOf. For Vesk, index 6 is {300, 8, 4, 0} and its mask row
// is {2, A, A, A, A}: quality class 2 gives 300 dpi at 8 bits in drawing mode 4, whatever the
// other classes are. A last value of 0 means that no DDQM line is written, as the item cases below
// show for Ordo and Vesk.
const QualityTableCase kTables[] = {
    {"Ordo",
     JclQualityTable::Ordo,
     {{600, 8, 1, 0},
      {600, 1, 1, 0},
      {600, 8, 1, 0},
      {600, 1, 1, 0},
      {600, 8, 1, 0},
      {600, 1, 1, 0},
      {600, 8, 1, 0},
      {1200, 1, 1, 0}}},
    {"Vesk",
     JclQualityTable::Vesk,
     {{300, 8, 2, 0},
      {600, 1, 1, 0},
      {300, 8, 2, 0},
      {600, 1, 1, 0},
      {300, 8, 2, 0},
      {600, 1, 1, 0},
      {300, 8, 4, 0},
      {1200, 1, 1, 0}}},
    {"OrdoV2",
     JclQualityTable::OrdoV2,
     {{600, 8, 1, 1},
      {600, 1, 1, 1},
      {600, 8, 1, 1},
      {600, 1, 1, 1},
      {600, 8, 1, 1},
      {600, 1, 1, 1},
      {600, 8, 1, 1},
      {1200, 1, 1, 1},
      {600, 8, 1, 2}}},
    {"Zero",
     JclQualityTable::Zero,
     {{600, 8, 1, 1},
      {600, 1, 1, 1},
      {600, 8, 1, 1},
      {600, 1, 1, 1},
      {600, 1, 1, 1},
      {600, 1, 1, 1},
      {600, 8, 1, 1},
      {1200, 1, 1, 1},
      {600, 8, 1, 2}}},
    {"Mono",
     JclQualityTable::Mono,
     {{600, 1, 1, 0}, {600, 1, 1, 0}, {600, 1, 1, 0}, {600, 1, 1, 0}, {1200, 1, 1, 0}}},
    {"TolvarKWD",
     JclQualityTable::TolvarKWD,
     {{600, 8, 8, 0},
      {600, 1, 1, 0},
      {600, 8, 8, 0},
      {600, 1, 1, 0},
      {600, 8, 8, 0},
      {600, 1, 1, 0},
      {1200, 1, 1, 0}}},
    {"ColorTolvarLM1",
     JclQualityTable::ColorTolvarLM1,
     {{600, 8, 1, 0},
      {600, 1, 1, 0},
      {600, 8, 1, 0},
      {600, 1, 1, 0},
      {600, 8, 1, 0},
      {600, 1, 1, 0}}},
    {"MonoTolvarLM1",
     JclQualityTable::MonoTolvarLM1,
     {{600, 1, 1, 0}, {600, 1, 1, 0}, {1200, 1, 1, 0}, {600, 1, 1, 0}}},
    {"MonoTolvarLM1V2",
     JclQualityTable::MonoTolvarLM1V2,
     {{600, 8, 1, 0}, {600, 1, 1, 0}, {1200, 1, 1, 0}, {600, 1, 1, 0}}},
};

// The masks of the rows, by table: quality, colour, halftone, guarantee, smoothing.
using Masks = std::array<uint16_t, 5>;
// Has the bit of each class used here, so a column holding it accepts whichever class is set. It
// still does not accept 0, the unset class.
constexpr uint16_t A = 255;
// Each column is a set of class bits, and a row fits when each of its columns shares a bit with
// the selection. Colour 5 is 1 + 4, so the first two rows take colour class 1 or 4 and ignore the
// halftone. Class 2 has four rows, one for each pair of halftone and guarantee.
const std::vector<Masks> kOrdoMasks = {{1, 5, A, 2, A}, {1, 5, A, 1, A}, {1, 2, 1, 2, A},
                                       {1, 2, 1, 1, A}, {1, 2, 2, 2, A}, {1, 2, 2, 1, A},
                                       {2, A, A, A, A}, {4, A, A, A, A}, {8, A, A, A, A}};
// These rows look at smoothing where the others look at halftone and guarantee. None of the first
// six accepts colour class 4, so such a selection finds a row only under quality class 4.
const std::vector<Masks> kTolvarMasks = {{1, 1, A, A, 2}, {1, 1, A, A, 1}, {1, 2, A, A, 2},
                                         {1, 2, A, A, 1}, {2, 1, A, A, 2}, {2, 1, A, A, 1},
                                         {4, A, A, A, A}};
// Tables that differ only in their last rows share one list, cut to length: Ordo and Vesk take the
// first eight rows and so lack quality class 8, and ColorTolvarLM1 takes six and so lacks class 4.
// A row inserted in the middle of a shared list moves the rows of all its users.
std::vector<Masks> MasksOf(JclQualityTable t) {
  switch (t) {
    case JclQualityTable::Ordo:
    case JclQualityTable::Vesk: return {kOrdoMasks.begin(), kOrdoMasks.begin() + 8};
    case JclQualityTable::OrdoV2:
    case JclQualityTable::Zero: return kOrdoMasks;
    case JclQualityTable::Mono:
      return {{1, 2, 1, 2, A}, {1, 2, 1, 1, A}, {1, 2, 2, 2, A}, {1, 2, 2, 1, A}, {4, A, A, A, A}};
    case JclQualityTable::TolvarKWD: return kTolvarMasks;
    case JclQualityTable::ColorTolvarLM1: return {kTolvarMasks.begin(), kTolvarMasks.begin() + 6};
    case JclQualityTable::MonoTolvarLM1:
      // The class 4 rows accept every colour here, while those of MonoTolvarLM1V2 accept colour
      // class 2 only.
      return {{1, 2, A, A, 2}, {1, 2, A, A, 1}, {4, A, A, A, 2}, {4, A, A, A, 1}};
    case JclQualityTable::MonoTolvarLM1V2:
      return {{1, 2, A, A, 2}, {1, 2, A, A, 1}, {4, 2, A, A, 2}, {4, 2, A, A, 1}};
  }
  // Reached only for a table without a case above. The empty list then fails the size check in
  // RowsAsTheTablesGiveThem.
  return {};
}

class QualityTableTest : public ::testing::TestWithParam<QualityTableCase> {};

TEST_P(QualityTableTest, RowsAsTheTablesGiveThem) {
  const auto table = GetQualityTable(GetParam().table);
  const auto masks = MasksOf(GetParam().table);
  // Both sizes are asserted before the loop, because it indexes all three lists with the same k.
  ASSERT_EQ(table.size(), GetParam().results.size());
  ASSERT_EQ(table.size(), masks.size());
  for (size_t k = 0; k < table.size(); ++k) {
    const QualityEntry& r = table[k];
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((Masks{r.quality, r.colour, r.halftone, r.guarantee, r.smoothing}), masks[k])
        << "row " << k;
    EXPECT_EQ((Result{r.resolution, r.bitsPerPixel, r.drawingMode, r.qualityMode}),
              GetParam().results[k])
        << "row " << k;
  }
}

// Tries all 4 x 3 x 2 x 2 x 2 = 96 selections on each table. Since at most one row fits, the
// result does not depend on row order, and a new row that overlaps an old one fails here.
TEST_P(QualityTableTest, NoTwoRowsMatchOneSelection) {
  const auto table = GetQualityTable(GetParam().table);
  for (uint16_t quality : {1, 2, 4, 8})
    for (uint16_t colour : {1, 2, 4})
      for (uint16_t halftone : {1, 2})
        for (uint16_t guarantee : {1, 2})
          for (uint16_t smoothing : {1, 2}) {
            const QualitySelection s{quality, colour, halftone, guarantee, smoothing};
            int matched = 0;
            for (const QualityEntry& row : table) matched += Matches(row, s) ? 1 : 0;
            // No match at all is allowed, because the tables have gaps: Mono, for example, has no
            // row for colour class 1.
            EXPECT_LE(matched, 1) << quality << "/" << colour << "/" << halftone << "/" << guarantee
                                  << "/" << smoothing;
            // An unset class matches nothing.
            for (uint16_t QualitySelection::*field :
                 {&QualitySelection::quality, &QualitySelection::colour,
                  &QualitySelection::halftone, &QualitySelection::guarantee,
                  &QualitySelection::smoothing}) {
              // Clears one class at a time through a pointer to member. This covers columns of 255
              // as well, since 255 & 0 is still 0.
              QualitySelection unset = s;
              unset.*field = 0;
              for (const QualityEntry& row : table) EXPECT_FALSE(Matches(row, unset));
            }
          }
}

INSTANTIATE_TEST_SUITE_P(Tables, QualityTableTest, ::testing::ValuesIn(kTables),
                         [](const auto& i) { return std::string(i.param.name); });

// --- The items ---------------------------------------------------------------------------

using Options = std::map<std::string, std::string>;
using Runner = std::string (*)(IDeviceModelMgr*, JobInfoRecord*, int32_t mode, int32_t pdl);

using jcltest::Attr;
using jcltest::Pjl;
using jcltest::RunItem;

// One run of one item: the settings it sees, the job and language it runs for, and the exact text
// it must write, where "" means nothing at all. The last two members have defaults, so a case
// names them only when it differs; one that sets the mode must also spell out the job type before
// it.
struct QualityCase {
  const char* name;
  Runner run;
  int32_t pdl;
  Options options;
  std::string expected;
  const char* jobType = "NormalPrint";
  int32_t mode = kJclModePjlAttr;
};

constexpr int32_t kPs = kJclPdlPostScript, kXl = kJclPdlPclXl, kPlw = kJclPdlPlw,
                  kHbpl = kJclPdlHbpl;
// Fits Runner, so cases for different item classes can stand in one table.
constexpr auto kQuality = &RunItem<CJclItem_ImageQuality>;
// There is no pfsst_PostScript entry, so a PostScript run with these options writes nothing unless
// a case adds the switch.
const Options kOrdo = {{"pfsst_ImagerType", "Ordo"},
                       {"pfsst_DevicePF", "Standard"},
                       {"ImageQuality", "Standard"},
                       {"OutputColor", "Auto"}};
// The imager type is left out, as each case adds the engine it is about.
const Options kTolvar = {
    {"pfsst_DevicePF", "Tolvar"}, {"ImageQuality", "Standard"}, {"OutputColor", "Auto"}};
// Takes the base by value, so the shared option sets stay unchanged, and an entry in more replaces
// one of the same name. It cannot remove an entry, which is why a case that needs the printer
// family missing passes "" for it.
Options With(Options base, const Options& more) {
  for (const auto& [k, v] : more) base[k] = v;
  return base;
}

// The engine picks the table and the options pick the row. ZeroGrayNoHalftone shows the defaults:
// a missing halftone counts as class 2 and a missing guarantee as not guaranteed, which selects
// index 4 of Zero, {600, 1, 1, 1}, hence 1 bit and DDQM=STANDARD. A missing colour counts as gray,
// but an unlisted one fits no row. IMAGEADAPT is OFF with guaranteed printing and otherwise ON,
// and is left out for PostScript or an unknown family. Barcode mode skips the tables, so it works
// even for an engine that has none.
const QualityCase kQualityCases[] = {
    {"OrdoStandardAuto", kQuality, kXl, kOrdo,
     Pjl("RESOLUTION", "600") + Pjl("BITSPERPIXEL", "8") + Pjl("IMAGEADAPT", "ON") +
         Attr("DRDM", "RASTER")},
    {"OrdoGuaranteed", kQuality, kXl, With(kOrdo, {{"GuaranteePrint", "On"}}),
     Pjl("RESOLUTION", "600") + Pjl("BITSPERPIXEL", "1") + Pjl("IMAGEADAPT", "OFF") +
         Attr("DRDM", "RASTER")},
    {"VeskLedHighQuality", kQuality, kXl,
     With(kOrdo, {{"pfsst_ImagerType", "VeskLED"}, {"ImageQuality", "HighQuality"}}),
     Pjl("RESOLUTION", "300") + Pjl("BITSPERPIXEL", "8") + Pjl("IMAGEADAPT", "ON") +
         Attr("DRDM", "VESKQUALITY")},
    {"VeskLaserStandard", kQuality, kXl, With(kOrdo, {{"pfsst_ImagerType", "VeskLaser"}}),
     Pjl("RESOLUTION", "300") + Pjl("BITSPERPIXEL", "8") + Pjl("IMAGEADAPT", "ON") +
         Attr("DRDM", "VESKFAST")},
    {"OrdoHighResolution", kQuality, kXl, With(kOrdo, {{"ImageQuality", "HighResolution"}}),
     Pjl("RESOLUTION", "1200") + Pjl("BITSPERPIXEL", "1") + Pjl("IMAGEADAPT", "ON") +
         Attr("DRDM", "RASTER")},
    {"OrdoV2HalfSpeed", kQuality, kXl,
     With(kOrdo, {{"pfsst_ImagerType", "OrdoV2"}, {"ImageQuality", "HalfSpeed"}}),
     Pjl("RESOLUTION", "600") + Pjl("BITSPERPIXEL", "8") + Pjl("IMAGEADAPT", "ON") +
         Attr("DRDM", "RASTER") + Attr("DDQM", "HIGHQUALITY")},
    {"OrdoHalfSpeedNoRow", kQuality, kXl, With(kOrdo, {{"ImageQuality", "HalfSpeed"}}), ""},
    {"ZeroGrayNoHalftone", kQuality, kHbpl,
     With(kOrdo, {{"pfsst_ImagerType", "ZERO"}, {"OutputColor", "Gray"}}),
     Pjl("RESOLUTION", "600") + Pjl("BITSPERPIXEL", "1") + Pjl("IMAGEADAPT", "ON") +
         Attr("DRDM", "RASTER") + Attr("DDQM", "STANDARD")},
    {"MonoGrayMissingColour",
     kQuality,
     kXl,
     {{"pfsst_ImagerType", "Mono"}, {"pfsst_DevicePF", "Standard"}, {"ImageQuality", "Standard"}},
     Pjl("RESOLUTION", "600") + Pjl("BITSPERPIXEL", "1") + Pjl("IMAGEADAPT", "ON") +
         Attr("DRDM", "RASTER")},
    {"MonoAutoNoRow", kQuality, kXl, With(kOrdo, {{"pfsst_ImagerType", "Mono"}}), ""},
    {"UnlistedQualityNoRow", kQuality, kXl, With(kOrdo, {{"ImageQuality", "Draft"}}), ""},
    {"UnlistedColourNoRow", kQuality, kXl, With(kOrdo, {{"OutputColor", "Color"}}), ""},
    {"UnknownEngine", kQuality, kXl, With(kOrdo, {{"pfsst_ImagerType", "Color"}}), ""},
    {"NoEngine", kQuality, kXl, {{"ImageQuality", "Standard"}}, ""},
    // The Tolvar family: image adaptation only when the bitmap text smoothing is on.
    {"TolvarKWDStandard", kQuality, kXl, With(kTolvar, {{"pfsst_ImagerType", "TolvarKWD"}}),
     Pjl("RESOLUTION", "600") + Pjl("BITSPERPIXEL", "8") + Attr("DRDM", "RASTER")},
    {"TolvarKWDSmoothing", kQuality, kXl,
     With(kTolvar, {{"pfsst_ImagerType", "TolvarKWD"}, {"BitmapTextSmoothing", "On"}}),
     Pjl("RESOLUTION", "600") + Pjl("BITSPERPIXEL", "1") + Pjl("IMAGEADAPT", "OFF") +
         Attr("DRDM", "RASTER")},
    {"TolvarKWDDualColourNoRow", kQuality, kXl,
     With(kTolvar, {{"pfsst_ImagerType", "TolvarKWD"}, {"OutputColor", "DualColorRed"}}), ""},
    {"MonoTolvarLM1HighResolution", kQuality, kXl,
     With(kTolvar, {{"pfsst_ImagerType", "MonoTolvarLM1"}, {"ImageQuality", "HighResolution"}}),
     Pjl("RESOLUTION", "1200") + Pjl("BITSPERPIXEL", "1") + Attr("DRDM", "RASTER")},
    {"MonoTolvarLM1V2Gray", kQuality, kXl,
     With(kTolvar, {{"pfsst_ImagerType", "MonoTolvarLM1V2"}, {"OutputColor", "Gray"}}),
     Pjl("RESOLUTION", "600") + Pjl("BITSPERPIXEL", "8") + Attr("DRDM", "RASTER")},
    {"PostScriptNoImageAdapt", kQuality, kPs,
     With(kTolvar, {{"pfsst_PostScript", "CSRDecomp"},
                    {"pfsst_ImagerType", "ColorTolvarLM1"},
                    {"BitmapTextSmoothing", "On"}}),
     Pjl("RESOLUTION", "600", "\r\n") + Pjl("BITSPERPIXEL", "1", "\r\n") +
         Attr("DRDM", "RASTER", "\r\n")},
    {"FamilyMissingNoImageAdapt", kQuality, kXl, With(kOrdo, {{"pfsst_DevicePF", ""}}),
     Pjl("RESOLUTION", "600") + Pjl("BITSPERPIXEL", "8") + Attr("DRDM", "RASTER")},
    {"PostScriptGateShut", kQuality, kPs, kOrdo, ""},
    {"NotForFax", kQuality, kXl, kOrdo, "", "Fax"},
    {"NotForForm", kQuality, kXl, kOrdo, "", "Form"},
    {"AttributeListForm", kQuality, kXl, With(kOrdo, {{"pfsst_ImagerType", "OrdoV2"}}),
     "@DRDM=RASTER\n@DDQM=STANDARD\n", "NormalPrint", kJclModeAttrList},
    // Barcode printing: fixed lines.
    {"BarcodeMonoTolvarLM1",
     kQuality,
     kXl,
     {{"pfsst_ImagerType", "MonoTolvarLM1"}, {"BarcodeMode", "On"}},
     Pjl("RESOLUTION", "600") + Pjl("BITSPERPIXEL", "1") + Pjl("IMAGEADAPT", "ON")},
    {"BarcodeMonoTolvarLM1V2",
     kQuality,
     kXl,
     {{"pfsst_ImagerType", "MonoTolvarLM1V2"}, {"BarcodeMode", "On"}},
     Pjl("RESOLUTION", "600") + Pjl("BITSPERPIXEL", "1") + Attr("DRDM", "RASTER")},
    {"BarcodeZero",
     kQuality,
     kXl,
     {{"pfsst_ImagerType", "ZERO"}, {"BarcodeMode", "On"}},
     Pjl("RESOLUTION", "600") + Pjl("BITSPERPIXEL", "1") + Pjl("IMAGEADAPT", "OFF") +
         Attr("DRDM", "RASTER") + Attr("DDQM", "STANDARD")},
    {"BarcodeOrdoPostScript",
     kQuality,
     kPs,
     {{"pfsst_PostScript", "CSRDecomp"}, {"pfsst_ImagerType", "Ordo"}, {"BarcodeMode", "On"}},
     Pjl("RESOLUTION", "600", "\r\n") + Pjl("BITSPERPIXEL", "1", "\r\n") +
         Attr("DRDM", "RASTER", "\r\n")},
    {"BarcodeAnyEngine",
     kQuality,
     kXl,
     {{"pfsst_ImagerType", "Color"}, {"BarcodeMode", "On"}},
     Pjl("RESOLUTION", "600") + Pjl("BITSPERPIXEL", "1") + Pjl("IMAGEADAPT", "OFF") +
         Attr("DRDM", "RASTER")},

    // The switch items.
    {"MtfOn", &RunItem<CJclItem_MTFCorrection>, kXl, {{"MTFCorrection", "On"}}, Attr("DSHP", "ON")},
    {"MtfTolvar",
     &RunItem<CJclItem_MTFCorrection>,
     kXl,
     {{"MTFCorrection", "On"}, {"pfsst_DevicePF", "Tolvar"}},
     ""},
    {"MtfPostScript",
     &RunItem<CJclItem_MTFCorrection>,
     kPs,
     {{"MTFCorrection", "On"}, {"pfsst_PostScript", "CSRDecomp"}},
     ""},
    {"BarcodeSwitchOff",
     &RunItem<CJclItem_BarcodeMode>,
     kHbpl,
     {{"BarcodeMode", "Off"}},
     Attr("AOTB", "OFF")},
    {"BarcodeSwitchFax", &RunItem<CJclItem_BarcodeMode>, kXl, {{"BarcodeMode", "On"}}, "", "Fax"},
    {"TransparencyAutomatic",
     &RunItem<CJclItem_TransparentProcessing>,
     kXl,
     {{"TransparentProcessing", "Automatic"}},
     Attr("FSCM", "BOTH")},
    {"TransparencyRopFax",
     &RunItem<CJclItem_TransparentProcessing>,
     kXl,
     {{"TransparentProcessing", "ROP"}},
     Attr("FSCM", "ROP"),
     "Fax"},
    {"TransparencyForm",
     &RunItem<CJclItem_TransparentProcessing>,
     kXl,
     {{"TransparentProcessing", "ROP"}},
     "",
     "Form"},
    {"TransparencyTolvar",
     &RunItem<CJclItem_TransparentProcessing>,
     kXl,
     {{"TransparentProcessing", "Standard"}, {"pfsst_DevicePF", "Tolvar"}},
     ""},
    {"PeelingTolvar",
     &RunItem<CJclItem_PeelingPrevention>,
     kXl,
     {{"PrintingPeelingPreventionMode", "On"}, {"pfsst_DevicePF", "Tolvar"}},
     Attr("UNPP", "ON")},
    {"PeelingFamilyMissing",
     &RunItem<CJclItem_PeelingPrevention>,
     kXl,
     {{"PrintingPeelingPreventionMode", "Off"}},
     Attr("UNPP", "OFF")},
    {"PeelingSelvo",
     &RunItem<CJclItem_PeelingPrevention>,
     kXl,
     {{"PrintingPeelingPreventionMode", "On"},
      {"pfsst_DevicePF", "Tolvar"},
      {"pfsst_OEM", "Selvo"}},
     ""},
    {"PeelingOtherFamily",
     &RunItem<CJclItem_PeelingPrevention>,
     kXl,
     {{"PrintingPeelingPreventionMode", "On"}, {"pfsst_DevicePF", "Standard"}},
     ""},
    {"LineWidthThicker",
     &RunItem<CJclItem_LineWidth>,
     kXl,
     {{"LineWidth", "Thicker"}},
     Attr("FLMD", "OFF")},
    {"LineWidthThinnerForm",
     &RunItem<CJclItem_LineWidth>,
     kXl,
     {{"LineWidth", "Thinner"}},
     Attr("FLMD", "ON"),
     "Form"},
    {"LineWidthFax", &RunItem<CJclItem_LineWidth>, kXl, {{"LineWidth", "Thinner"}}, "", "Fax"},
    {"TextSmoothingOn",
     &RunItem<CJclItem_TextSmoothing>,
     kPlw,
     {{"TextSmoothing", "On"}},
     Attr("TGRT", "ON")},
    {"TextSmoothingTolvar",
     &RunItem<CJclItem_TextSmoothing>,
     kXl,
     {{"TextSmoothing", "On"}, {"pfsst_DevicePF", "Tolvar"}},
     ""},
    {"LineSmoothingOff",
     &RunItem<CJclItem_LineSmoothing>,
     kXl,
     {{"LineSmoothing", "Off"}},
     Attr("GGRT", "OFF")},
    {"BitmapSmoothingOn",
     &RunItem<CJclItem_BitmapSmoothing>,
     kXl,
     {{"BitmapSmoothing", "On"}},
     Attr("IREC", "ON")},
    {"BitmapSmoothingOtherIsOff",
     &RunItem<CJclItem_BitmapSmoothing>,
     kXl,
     {{"BitmapSmoothing", "Auto"}},
     Attr("IREC", "OFF")},
    {"BitmapSmoothingMissing", &RunItem<CJclItem_BitmapSmoothing>, kXl, {}, ""},
    {"EnhancementOn",
     &RunItem<CJclItem_ImageEnhancement>,
     kXl,
     {{"ImageEnhancement", "On"}},
     Pjl("RET", "ON")},
    {"EnhancementPostScript",
     &RunItem<CJclItem_ImageEnhancement>,
     kPs,
     {{"ImageEnhancement", "Off"}, {"pfsst_PostScript", "CSRDecomp"}},
     Pjl("RET", "OFF", "\r\n")},
    {"EnhancementMode1",
     &RunItem<CJclItem_ImageEnhancement>,
     kXl,
     {{"ImageEnhancement", "On"}},
     "",
     "NormalPrint",
     kJclModeAttrList},
    {"SharpnessMedium",
     &RunItem<CJclItem_Sharpness>,
     kXl,
     {{"Sharpness", "Medium"}},
     Attr("IDFT", "3")},
    {"SharpnessNone",
     &RunItem<CJclItem_Sharpness>,
     kHbpl,
     {{"Sharpness", "None"}},
     Attr("IDFT", "1")},
    {"SharpnessTolvar",
     &RunItem<CJclItem_Sharpness>,
     kXl,
     {{"Sharpness", "High"}, {"pfsst_DevicePF", "Tolvar"}},
     ""},
    {"SharpnessAdjustmentMid",
     &RunItem<CJclItem_SharpnessAdjustment>,
     kXl,
     {{"SharpnessAdjustment", "Mid"}, {"pfsst_DevicePF", "Tolvar"}},
     Attr("TDFT", "2") + Attr("GDFT", "2") + Attr("IDFT", "2")},
    {"SharpnessAdjustmentOff",
     &RunItem<CJclItem_SharpnessAdjustment>,
     kHbpl,
     {{"SharpnessAdjustment", "Off"}},
     Attr("TDFT", "0") + Attr("GDFT", "0") + Attr("IDFT", "0")},
    {"SharpnessAdjustmentUnlisted",
     &RunItem<CJclItem_SharpnessAdjustment>,
     kXl,
     {{"SharpnessAdjustment", "Max"}},
     ""},
    {"SharpnessAdjustmentOtherFamily",
     &RunItem<CJclItem_SharpnessAdjustment>,
     kXl,
     {{"SharpnessAdjustment", "Low"}, {"pfsst_DevicePF", "Standard"}},
     ""},
    {"SharpnessAdjustmentPlw",
     &RunItem<CJclItem_SharpnessAdjustment>,
     kPlw,
     {{"SharpnessAdjustment", "Low"}},
     ""},
    {"TrappingOn", &RunItem<CJclItem_Trapping>, kXl, {{"Trapping", "On"}}, Attr("TRAP", "ON")},
    {"TrappingOff",
     &RunItem<CJclItem_Trapping>,
     kXl,
     {{"Trapping", "Off"}, {"pfsst_DevicePF", "Tolvar"}, {"OutputColor", "Gray"}},
     Attr("TRAP", "OFF")},
    {"TrappingTolvarGray",
     &RunItem<CJclItem_Trapping>,
     kXl,
     {{"Trapping", "On"}, {"pfsst_DevicePF", "Tolvar"}, {"OutputColor", "Gray"}},
     ""},
    {"TrappingTolvarHighResolution",
     &RunItem<CJclItem_Trapping>,
     kXl,
     {{"Trapping", "On"}, {"pfsst_DevicePF", "Tolvar"}, {"ImageQuality", "HighResolution"}},
     ""},
    {"TrappingOtherFamilyGray",
     &RunItem<CJclItem_Trapping>,
     kXl,
     {{"Trapping", "On"}, {"pfsst_DevicePF", "Standard"}, {"OutputColor", "Gray"}},
     Attr("TRAP", "ON")},
    {"TrappingPostScriptGate", &RunItem<CJclItem_Trapping>, kPs, {{"Trapping", "On"}}, ""},
};

// Runs each case through the function pointer it carries, so one test body serves all the item
// classes.
class QualityItemTest : public ::testing::TestWithParam<QualityCase> {
 protected:
  void SetUp() override { host::resetAll(); }
};

TEST_P(QualityItemTest, WritesItsLines) {
  const QualityCase& c = GetParam();
  // The manager and the record are made anew for each case, so no option or job type carries over
  // from one to the next.
  pftest::SettingsMgr mgr;
  mgr.options = c.options;
  if (mgr.options.count("pfsst_DevicePF") != 0 && mgr.options["pfsst_DevicePF"].empty())
    mgr.options.erase("pfsst_DevicePF");  // "" stands for a switch that cannot be read
  JobInfoRecord record;
  // Must be set before the run, since several items write nothing for "Fax" or "Form" jobs.
  ASSERT_TRUE(record.SetText(JobInfoField::JobType, c.jobType));
  // Compares the whole text, so a surplus line, a changed order or a wrong line ending fails as
  // well as a missing line.
  EXPECT_EQ(c.run(&mgr, &record, c.mode, c.pdl), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, QualityItemTest, ::testing::ValuesIn(kQualityCases),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Availability over the sample printer's constraint rules -----------------------------

using SampleQualityTest = jcltest::SampleItemTest;

// A feature that the constraint rules dim must write its off value even though the user's option
// still says otherwise. After the switch to "Mono" the settings still hold "High" and "On", yet
// the lines change from 3 to 0 and from ON to OFF.
TEST_F(SampleQualityTest, DimmedFeaturesWriteTheirOffValue) {
  // The sharpness adjustment writes nothing for a family such as "Standard", so the family is set
  // to one it serves.
  Set("pfsst_DevicePF", "Tolvar");
  Set("SharpnessAdjustment", "High");
  Set("ImageEnhancement", "On");
  // The dimmed state is worked out by this call and not by Set, so it has to follow each change of
  // options before the items run.
  ASSERT_TRUE(m_mgr.UpdateConstrainedFeatures());
  EXPECT_EQ(Run<CJclItem_SharpnessAdjustment>(),
            Attr("TDFT", "3") + Attr("GDFT", "3") + Attr("IDFT", "3"));
  EXPECT_EQ(Run<CJclItem_ImageEnhancement>(), Pjl("RET", "ON"));
  // The sample dims both in the monochrome colour mode.
  Set("ColorMode", "Mono");
  ASSERT_TRUE(m_mgr.UpdateConstrainedFeatures());
  // Dimming gives explicit zeros, not silence: the three lines are still written.
  EXPECT_EQ(Run<CJclItem_SharpnessAdjustment>(),
            Attr("TDFT", "0") + Attr("GDFT", "0") + Attr("IDFT", "0"));
  EXPECT_EQ(Run<CJclItem_ImageEnhancement>(), Pjl("RET", "OFF"));
}

// Checks the same rule on an item that writes a single job attribute. ON is checked first, so the
// later OFF can only come from the colour mode, the one setting changed in between.
TEST_F(SampleQualityTest, DimmedBitmapSmoothingWritesOff) {
  Set("BitmapSmoothing", "On");
  ASSERT_TRUE(m_mgr.UpdateConstrainedFeatures());
  EXPECT_EQ(Run<CJclItem_BitmapSmoothing>(), Attr("IREC", "ON"));
  Set("ColorMode", "Mono");
  // Without this second update the item would still work from the state computed before the colour
  // mode changed.
  ASSERT_TRUE(m_mgr.UpdateConstrainedFeatures());
  EXPECT_EQ(Run<CJclItem_BitmapSmoothing>(), Attr("IREC", "OFF"));
}

}  // namespace jclitem_quality_test
