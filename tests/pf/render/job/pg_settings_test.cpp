// tests/pf/render/job/pg_settings_test.cpp - job settings and page layout from the items,
// capability keys and features of the sample printer

#include "job_test_base.h"

#include "qvrender/document_info.h"

#include "qvrender/esc_private.h"
#include "qvrender/pg_place.h"
#include "qvrender/pg_services.h"
#include "qvrender/rm_context.h"
#include "qvrender/rm_items.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace Qvpf;

// Printer description line passed to Open as extra capability text. It switches the interposer
// settings to another set of items.
constexpr const char* kInterposerByPdl = "*CapSupport_INTERPOSER_BY_PDL: \"True\"\n";

class JobSettingsTest : public jobtest::JobTest {
 protected:
  // 0x2010000 is the highest protocol class the read accepts, so a failure here comes from the
  // items and not from the class.
  int ReadSettings() { return PgReadJobSettings(&m_settings, m_ctx, 0x2010000u); }
  // The layout is worked out from m_settings as well as from the items, so ReadSettings has to
  // succeed first.
  int ReadLayout() { return PgReadPageLayout(&m_layout, m_ctx, &m_settings); }
  JobSettings m_settings{};
  PageLayout m_layout{};
};

// --- Values on and off their lists --------------------------------------------------------

struct ReadCase {
  const char* name;
  // Item numbers with the values the job is opened with.
  std::map<uint16_t, int32_t> items;
  // False when the settings read itself must reject the value.
  bool settingsRead;
  // Checked only when the settings read succeeds; after a failed one there is nothing valid to
  // build a layout from, and the field is just false.
  bool layoutRead;
};

// The rows pair values on either side of a limit where there is one: zoom 25 and 400 read, 24 and
// 401 do not. They also fix which of the two reads does the checking. N-up, poster, colour mode
// and sides fail in the settings read, while zoom, binding edge, shift kind, N-up order and
// orientation pass it and fail in the layout read.
const ReadCase kReadCases[] = {
    {"Nup6FailsTheJob", {{295, 6}}, false, false},
    {"Nup32Reads", {{295, 32}}, true, true},
    {"Poster770Fails", {{321, 1}, {296, 770}}, false, false},
    {"Poster258Reads", {{321, 1}, {296, 258}}, true, true},
    {"Zoom24Fails", {{1281, 1}, {263, 24}}, true, false},
    {"Zoom25Reads", {{1281, 1}, {263, 25}}, true, true},
    {"Zoom400Reads", {{1281, 1}, {263, 400}}, true, true},
    {"Zoom401Fails", {{1281, 1}, {263, 401}}, true, false},
    // Zoom is reset for N-up, but its value is checked first.
    {"ZoomCheckedBeforeNupReset", {{1281, 1}, {263, 24}, {295, 2}}, true, false},
    {"ColourMode10Fails", {{270, 10}}, false, false},
    {"Sides4Fails", {{16, 4}}, false, false},
    {"BindingEdge9Fails", {{267, 9}}, true, false},
    {"ShiftKind4Fails", {{437, 4}}, true, false},
    {"NupOrder7Fails", {{264, 7}}, true, false},
    {"Orientation3Fails", {{7, 3}}, true, false},
    {"InterposerMode3FailsOutsideTolvar", {{332, 3}}, false, false},
    {"Booklet446Of3Fails", {{321, 2}, {446, 3}}, false, false},
};

class JobSettingsReadTest : public JobSettingsTest,
                            public ::testing::WithParamInterface<ReadCase> {};

// Either read reports success as 0. The layout is tried only after good settings, so a row with
// settingsRead false says nothing about the layout.
TEST_P(JobSettingsReadTest, ValueOffItsListFailsTheRead) {
  ASSERT_NE(Open(GetParam().items), nullptr);
  const int settings = ReadSettings();
  EXPECT_EQ(settings == 0, GetParam().settingsRead);
  if (settings == 0) {
    EXPECT_EQ(ReadLayout() == 0, GetParam().layoutRead);
  }
}

INSTANTIATE_TEST_SUITE_P(Items, JobSettingsReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& i) { return std::string(i.param.name); });

// Both ends of the range are tried from each side: 0x1FFFFFF is one below the lowest accepted
// class and 0x2010001 one above the highest. An accepted class is stored unchanged.
TEST_F(JobSettingsTest, ProtocolClassOutsideItsRangeFails) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(PgReadJobSettings(&m_settings, m_ctx, 0x1FFFFFFu), -1);
  EXPECT_EQ(PgReadJobSettings(&m_settings, m_ctx, 0x2010001u), -1);
  EXPECT_EQ(PgReadJobSettings(&m_settings, m_ctx, 0x2000000u), 0);
  EXPECT_EQ(m_settings.protocolClass, 0x2000000u);
}

// A settings failure has to stop the whole job: StartDoc returns false, the failed flag stays set
// in the job, and a later page start is refused because of it.
TEST_F(JobSettingsTest, StartDocFailsForNup6AndRefusesPages) {
  ASSERT_NE(Open({{295, 6}}), nullptr);
  EXPECT_FALSE(StartDoc());
  EXPECT_NE(m_ctx->jobFlags & kJobFailed, 0u);
  EXPECT_FALSE(PgDrvStartPage(m_ctx));
}

// --- Values -------------------------------------------------------------------------------

TEST_F(JobSettingsTest, PosterGridAndColourModes) {
  // Item 296 holds the poster grid in one number: 258 is 0x0102, read as 2 columns and 1 row. The
  // layout must carry the same grid on.
  ASSERT_NE(Open({{321, 1}, {296, 258}, {270, 3}, {1289, 1}}), nullptr);
  ASSERT_EQ(ReadSettings(), 0);
  EXPECT_EQ(m_settings.poster, 1);
  EXPECT_EQ(m_settings.posterColumns, 2);
  EXPECT_EQ(m_settings.posterRows, 1);
  EXPECT_EQ(m_settings.colorMode, 0);  // 3 with auto-detection: automatic
  ASSERT_EQ(ReadLayout(), 0);
  EXPECT_EQ(m_layout.posterColumns, 2);
  EXPECT_EQ(m_layout.posterRows, 1);
  EXPECT_EQ(m_layout.borderKind, 0);
  // The same raw colour mode 3, now with item 1289 at 0, reads as 2 instead of automatic.
  ASSERT_NE(Open({{270, 3}, {1289, 0}}), nullptr);
  ASSERT_EQ(ReadSettings(), 0);
  EXPECT_EQ(m_settings.colorMode, 2);
}

struct NupCase {
  // The cells are turned when the grid is not square, as with 1 x 2, 2 x 4 and 4 x 8. The page is
  // turned when exactly one of two things holds: turned cells or orientation 2. So 2-up in
  // orientation 1 turns the page, 2-up in orientation 2 does not, and 9-up in orientation 2 does.
  int nup, orientation, columns, rows, cellsTurned, pageTurned;
};
const NupCase kNupCases[] = {
    {1, 1, 1, 1, 0, 0}, {2, 1, 1, 2, 1, 1}, {2, 2, 1, 2, 1, 0},  {4, 1, 2, 2, 0, 0},
    {8, 1, 2, 4, 1, 1}, {9, 2, 3, 3, 0, 1}, {16, 1, 4, 4, 0, 0}, {32, 1, 4, 8, 1, 1},
};

class NupLayoutTest : public JobSettingsTest, public ::testing::WithParamInterface<NupCase> {};

TEST_P(NupLayoutTest, GridAndTurn) {
  const NupCase& c = GetParam();
  // Every row asks for a zoom of 50, so the reset to 100 shows up for N-up, while 1-up has to keep
  // the 50.
  ASSERT_NE(Open({{295, c.nup}, {294, c.orientation}, {1281, 1}, {263, 50}}), nullptr);
  ASSERT_EQ(ReadSettings(), 0);
  ASSERT_EQ(ReadLayout(), 0);
  EXPECT_EQ(m_layout.nupColumns, c.columns);
  EXPECT_EQ(m_layout.nupRows, c.rows);
  EXPECT_EQ(m_layout.cellsTurned, c.cellsTurned);
  EXPECT_EQ(m_layout.pageTurned, c.pageTurned);
  // N-up above 1 resets the zoom; N-up does not follow the application's paper.
  EXPECT_EQ(m_layout.zoomPercent, c.nup > 1 ? 100 : 50);
  EXPECT_EQ(m_settings.trayPerPage, c.nup > 1 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Grid, NupLayoutTest, ::testing::ValuesIn(kNupCases), [](const auto& i) {
  return "Nup" + std::to_string(i.param.nup) + "Orientation" + std::to_string(i.param.orientation);
});

TEST_F(JobSettingsTest, SaveToMailBoxJobsHaveNoDuplexBinding) {
  // An ordinary two-sided job comes first as the baseline: binding kind, edge and both margins
  // arrive in the layout as set. That shows the zeros further down come from the job type and the
  // capability, not from the items.
  ASSERT_NE(Open({{16, 2}, {267, 1}, {268, 120}, {269, 80}}), nullptr);
  ASSERT_EQ(ReadSettings(), 0);
  ASSERT_EQ(ReadLayout(), 0);
  EXPECT_EQ(m_layout.duplexBinding, 2);
  EXPECT_EQ(m_layout.bindingEdge, 1);
  EXPECT_EQ(m_layout.bindingMargin[0], 120);
  EXPECT_EQ(m_layout.bindingMargin[1], 80);

  // The binding edge goes too where the device makes box prints of such jobs.
  Qvpf::RenderPDev* ctx =
      Open({{16, 2}, {267, 1}, {268, 120}}, "*CapSupport_CONST_BOXPRINT: \"True\"");
  ASSERT_NE(ctx, nullptr);
  // The job type comes with the job information.
  auto* info = new Qvpf::DocumentInfoUni;
  // The type has to be in place before ReadSettings, which turns the text into the jobType code.
  // The layout read then drops the binding on the strength of that code.
  info->jobInfo.SetText(Qvpf::JobInfoField::JobType, "SaveToMailBox");
  ctx->pdevObject->SetDocumentInfo(info);
  ASSERT_EQ(ReadSettings(), 0);
  EXPECT_EQ(m_settings.jobType, kJobTypeSaveToMailBox);
  ASSERT_EQ(ReadLayout(), 0);
  EXPECT_EQ(m_layout.duplexBinding, 0);
  EXPECT_EQ(m_layout.bindingEdge, 0);
  EXPECT_EQ(m_layout.bindingMargin[0], 0);
}

TEST_F(JobSettingsTest, InterposerModesAndSheets) {
  // Without the PDL capability the mode and the tray come straight from items 332 and 333.
  ASSERT_NE(Open({{332, 1}, {333, 5}}), nullptr);
  ASSERT_EQ(ReadSettings(), 0);
  EXPECT_EQ(m_settings.interposerMode, 1);
  EXPECT_EQ(m_settings.interposerTray, 5);

  // With the PDL interposer: 32-bit item 1340 0 gives 2, else 1; tray 407.
  ASSERT_NE(Open({{404, 1}, {1340, 0}, {407, 6}, {406, 1}, {409, 4}, {1834, 3}, {1853, 9}},
                 kInterposerByPdl),
            nullptr);
  ASSERT_EQ(ReadSettings(), 0);
  // Item 404 is on and 1340 is 0, so the mode is 2. The tray now comes from item 407 instead of
  // 333.
  EXPECT_EQ(m_settings.interposerMode, 2);
  EXPECT_EQ(m_settings.interposerTray, 6);
  EXPECT_EQ(m_settings.insertInterposer, 1);
  EXPECT_EQ(m_settings.insertionTray, 4);
  // The sheet counts lie in consecutive items from 1834 on, one for each array entry: 1834 fills
  // entry 0, and 1853, being 19 further on, fills entry 19.
  EXPECT_EQ(m_settings.interposerSheets[0], 3);
  EXPECT_EQ(m_settings.interposerSheets[19], 9);
  // The new section command depends on a capability of its own, which this printer text does not
  // contain.
  EXPECT_EQ(m_settings.newSectionCommand, 0);

  // Tolvar with Selvo: 0 -> 2, 1 -> 1, 3 -> 3, others fail.
  for (const auto& [raw, mode] : std::map<int, int>{{0, 2}, {1, 1}, {3, 3}, {2, -1}}) {
    ASSERT_NE(Open({{404, 1}, {1340, raw}}, kInterposerByPdl,
                   {{"pfsst_DevicePF", "Tolvar"}, {"pfsst_OEM", "Selvo"}}),
              nullptr);
    if (mode < 0) {
      EXPECT_EQ(ReadSettings(), -1) << raw;
      // After a failed read the mode in m_settings means nothing, so it is not compared.
      continue;
    }
    ASSERT_EQ(ReadSettings(), 0) << raw;
    EXPECT_EQ(m_settings.interposerMode, mode) << raw;
  }
}

TEST_F(JobSettingsTest, SideFlagsCopiesAndCollation) {
  // The capability text is what turns newSectionCommand on; the items only supply the copy, order
  // and side values checked below.
  ASSERT_NE(Open({{485, 1}, {1294, 1}, {12, 3}, {18, 1}, {1312, 1}},
                 "*CapSupport_PCL_NEWSECTION_COMMAND: \"True\""),
            nullptr);
  ASSERT_EQ(ReadSettings(), 0);
  EXPECT_EQ(m_settings.sideFlagA, 1u);
  EXPECT_EQ(m_settings.sideFlagB, 1u);
  EXPECT_EQ(m_settings.copies, 3);
  EXPECT_EQ(m_settings.collate, 1);
  EXPECT_EQ(m_settings.reverseOrder, 1);
  EXPECT_EQ(m_settings.recordForCopies, 1u);
  EXPECT_EQ(m_settings.newSectionCommand, 1);
  EXPECT_EQ(m_settings.perJobExtras, 1u);
  EXPECT_EQ(m_settings.jobInfoComments, 1);
}

// The overlay switch: item 339 at 1 and a form name in the text item 340, which the
// manager gives as a text though the built-in data keep a number there.
TEST_F(JobSettingsTest, OverlayNeedsItem339AndAFormName) {
  struct Case {
    const char* name;
    int32_t item339;
    // Null means that item 340 has no text at all, while an empty string is a text without a name.
    // Both must leave the switch off.
    const char16_t* formName;  // or none
    bool numberToo;            // the manager answers item 340 as a number as well
    LONG expected;
  };
  const Case cases[] = {
      {"onWithName", 1, u"Logo", false, 1},  {"onWithNameAndNumber", 1, u"Logo", true, 1},
      {"onEmptyName", 1, u"", false, 0},     {"onNumberOnly", 1, nullptr, true, 0},
      {"offWithName", 0, u"Logo", false, 0},
  };
  for (const Case& c : cases) {
    std::map<uint16_t, int32_t> items = {{339, c.item339}};
    // A number in item 340 must neither count as a form name nor hide the text when both are
    // present.
    if (c.numberToo) items[340] = 1;
    ASSERT_NE(Open(items), nullptr) << c.name;
    // The name is added after Open and before ReadSettings, the call that looks at it.
    if (c.formName != nullptr) Mgr().texts[340] = c.formName;
    ASSERT_EQ(ReadSettings(), 0) << c.name;
    // The overlay switch is observed through resetGraphicsPerPage, which is 1 only when item 339
    // is on and the name is not empty.
    EXPECT_EQ(m_settings.resetGraphicsPerPage, c.expected) << c.name;
  }
}

TEST_F(JobSettingsTest, CapabilityBits) {
  ASSERT_NE(Open({}, "*CapSupport_BOOKLET_ORDER_FACEUP: \"True\""), nullptr);
  BOOL flag = FALSE;
  // The return value says only that the lookup worked; the answer itself is in flag. A capability
  // that is off therefore still returns 0.
  EXPECT_EQ(RmHasCapability(m_ctx, kCapBookletOrderFaceUp, &flag), 0);
  EXPECT_TRUE(flag);
  EXPECT_EQ(RmHasCapability(m_ctx, 16, &flag), 0);
  EXPECT_TRUE(flag);
  ASSERT_NE(Open({}, "*CapSupport_BOOKLET_ORDER_FACEUP: \"true\""), nullptr);
  // flag is still TRUE from the lookups above, so the check below also shows that the call writes
  // FALSE and does not leave the variable alone.
  EXPECT_EQ(RmHasCapability(m_ctx, kCapBookletOrderFaceUp, &flag), 0);
  EXPECT_FALSE(flag);  // only "True" counts
}

// --- The staple and punch rewrites of the comment extension ------------------------------

struct StapleCase {
  const char* name;
  // Raw staple code, given to the job as item 326.
  SHORT code;
  std::map<std::string, std::string> features;
  // Code after the rewrite, as it must appear in stapleCode.
  SHORT expected;
};

const std::map<std::string, std::string> kPortrait = {{"Orientation", "Portrait"}};

// Completes a row with the default features. emplace does not replace a key that is already there,
// so whatever the row names itself wins: a row with Orientation Portrait keeps it, and an empty
// row becomes Landscape, 1Up, unmixed, first pattern.
StapleCase StapleRow(const char* name, SHORT code, std::map<std::string, std::string> f,
                     SHORT expected) {
  f.emplace("pfsst_PJLJobInfoCommentExtention", "On");
  f.emplace("Orientation", "Landscape");
  f.emplace("MultipleUp", "1Up");
  f.emplace("MixPageSize_RM", "Off");
  f.emplace("pfsst_MixSizeSettingPattern", "First");
  f.emplace("FitToOrientation", "Off");
  f.emplace("BindPosition", "Pattern2");
  return {name, code, std::move(f), expected};
}

// Code 774 follows the orientation, 259 for portrait and 515 for landscape, and 2Up or 32Up swaps
// the two while 4Up does not. Codes 1542 and 1799 are replaced according to StapleInMenu. In the
// first pattern, Staple2 gives 257, 514 or 771 for portrait, landscape or mixed sizes, and Staple4
// gives the same values plus 2056: 2313, 2570, 2827. The second pattern looks at BindPosition and
// mixed sizes instead of the orientation. An unknown staple name or another code, such as 257,
// passes through unchanged.
const StapleCase kStapleCases[] = {
    StapleRow("Code774Portrait", 774, {{"Orientation", "Portrait"}}, 259),
    StapleRow("Code774Landscape", 774, {}, 515),
    StapleRow("Code774Portrait2UpToggles", 774,
              {{"Orientation", "Portrait"}, {"MultipleUp", "2Up"}}, 515),
    StapleRow("Code774Landscape32UpToggles", 774, {{"MultipleUp", "32Up"}}, 259),
    StapleRow("Code774Portrait4UpKeeps", 774, {{"Orientation", "Portrait"}, {"MultipleUp", "4Up"}},
              259),
    StapleRow("SecondPattern1Staple1", 1542,
              {{"pfsst_MixSizeSettingPattern", "Second"},
               {"FitToOrientation", "On"},
               {"BindPosition", "Pattern1"},
               {"StapleInMenu", "Staple1"}},
              260),
    StapleRow("SecondPattern1Staple2", 1799,
              {{"pfsst_MixSizeSettingPattern", "Second"},
               {"FitToOrientation", "On"},
               {"BindPosition", "Pattern1"},
               {"StapleInMenu", "Staple2"}},
              257),
    StapleRow("SecondPattern1MixedStaple1", 1542,
              {{"pfsst_MixSizeSettingPattern", "Second"},
               {"FitToOrientation", "On"},
               {"BindPosition", "Pattern1"},
               {"StapleInMenu", "Staple1"},
               {"MixPageSize_RM", "A3"}},
              259),
    StapleRow("SecondPattern1MixedStaple2", 1542,
              {{"pfsst_MixSizeSettingPattern", "Second"},
               {"FitToOrientation", "On"},
               {"BindPosition", "Pattern1"},
               {"StapleInMenu", "Staple2"},
               {"MixPageSize_RM", "8KAI"}},
              771),
    StapleRow("SecondOtherBindMixedStaple1", 1542,
              {{"pfsst_MixSizeSettingPattern", "Second"},
               {"FitToOrientation", "On"},
               {"StapleInMenu", "Staple1"},
               {"MixPageSize_RM", "B4"}},
              515),
    StapleRow("SecondOtherBindMixedStaple4", 1799,
              {{"pfsst_MixSizeSettingPattern", "Second"},
               {"FitToOrientation", "On"},
               {"StapleInMenu", "Staple4"},
               {"MixPageSize_RM", "Tabloid"}},
              771),
    StapleRow("SecondOtherBindStaple1", 1542,
              {{"pfsst_MixSizeSettingPattern", "Second"},
               {"FitToOrientation", "On"},
               {"StapleInMenu", "Staple1"}},
              259),
    StapleRow("SecondOtherBindStaple2", 1542,
              {{"pfsst_MixSizeSettingPattern", "Second"},
               {"FitToOrientation", "On"},
               {"StapleInMenu", "Staple2"}},
              257),
    // "Second" without "FitToOrientation" "On" is the first pattern.
    StapleRow("SecondWithoutFitIsFirst", 1542,
              {{"pfsst_MixSizeSettingPattern", "Second"}, {"StapleInMenu", "Staple2"}}, 514),
    StapleRow("Staple1Portrait", 1542, {{"StapleInMenu", "Staple1"}, {"Orientation", "Portrait"}},
              259),
    StapleRow("Staple1Landscape", 1799, {{"StapleInMenu", "Staple1"}}, 515),
    StapleRow("Staple2Portrait", 1542, {{"StapleInMenu", "Staple2"}, {"Orientation", "Portrait"}},
              257),
    StapleRow("Staple2Landscape", 1542, {{"StapleInMenu", "Staple2"}}, 514),
    StapleRow("Staple2Mixed", 1542, {{"StapleInMenu", "Staple2"}, {"MixPageSize_RM", "8KAI_GCO"}},
              771),
    StapleRow("Staple4Portrait", 1542, {{"StapleInMenu", "Staple4"}, {"Orientation", "Portrait"}},
              2313),
    StapleRow("Staple4Landscape", 1799, {{"StapleInMenu", "Staple4"}}, 2570),
    StapleRow("Staple4Mixed", 1542, {{"StapleInMenu", "Staple4"}, {"MixPageSize_RM", "A3"}}, 2827),
    StapleRow("OtherStapleKeepsCode", 1542, {{"StapleInMenu", "Off"}}, 1542),
    StapleRow("OtherCodeKept", 257, {{"StapleInMenu", "Staple4"}}, 257),
};

class StapleRewriteTest : public JobSettingsTest,
                          public ::testing::WithParamInterface<StapleCase> {};

// The features switch the comment extension on, so the code is rewritten into stapleCode while
// staplePosition keeps the raw value of item 326. Code that needs the original position must use
// the latter.
TEST_P(StapleRewriteTest, CommentExtensionStapleCode) {
  ASSERT_NE(Open({{326, GetParam().code}}, {}, GetParam().features), nullptr);
  ASSERT_EQ(ReadSettings(), 0);
  EXPECT_EQ(m_settings.commentExtension, 1);
  EXPECT_EQ(m_settings.stapleCode, GetParam().expected);
  EXPECT_EQ(m_settings.staplePosition, GetParam().code);  // the position itself is not rewritten
}

INSTANTIATE_TEST_SUITE_P(Table, StapleRewriteTest, ::testing::ValuesIn(kStapleCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(JobSettingsTest, PunchRewriteAndExtensionOff) {
  // Smallest feature set for a punch rewrite: the extension switched on, and an orientation. The
  // later variants copy it and change one thing each.
  const std::map<std::string, std::string> on = {{"pfsst_PJLJobInfoCommentExtention", "On"},
                                                 {"Orientation", "Landscape"}};
  // Punch code 1542 is rewritten like Staple2 in the first staple pattern: 514 for landscape, 257
  // for portrait and 771 for mixed sizes.
  ASSERT_NE(Open({{344, 1542}}, {}, on), nullptr);
  ASSERT_EQ(ReadSettings(), 0);
  EXPECT_EQ(m_settings.punchCode, 514);
  EXPECT_EQ(m_settings.mixedSizePattern, 1u);  // item 1330 is 0
  auto portrait = on;
  portrait["Orientation"] = "Portrait";
  ASSERT_NE(Open({{344, 1542}}, {}, portrait), nullptr);
  ASSERT_EQ(ReadSettings(), 0);
  EXPECT_EQ(m_settings.punchCode, 257);
  auto mixed = on;
  // The orientation is still Landscape here, so 771 instead of 514 shows that mixed sizes take
  // precedence over it.
  mixed["MixPageSize_RM"] = "A3";
  ASSERT_NE(Open({{344, 1542}, {1330, 1}}, {}, mixed), nullptr);
  ASSERT_EQ(ReadSettings(), 0);
  EXPECT_EQ(m_settings.punchCode, 771);
  // The stored pattern is the item plus one: 1330 at 0 gave 1 above, and at 1 it gives 2.
  EXPECT_EQ(m_settings.mixedSizePattern, 2u);
  // Without the extension its fields stay 0.
  ASSERT_NE(Open({{344, 1542}, {326, 774}}), nullptr);
  ASSERT_EQ(ReadSettings(), 0);
  EXPECT_EQ(m_settings.commentExtension, 0);
  EXPECT_EQ(m_settings.punchCode, 0);
  EXPECT_EQ(m_settings.stapleCode, 0);
}

// --- Job start --------------------------------------------------------------------------

// Anti-copy marking data held by the job sets item 1339 for the job-settings read, and the
// item reads as before afterwards.
TEST_F(JobSettingsTest, MarkingDataSetsItem1339ForTheSettingsRead) {
  struct Case {
    const char* name;
    // The item as the job is opened, and also the value it must read as again after PgInitJob.
    int32_t item1339;
    bool markingData;
    // Expected for both antiCopyTempOutput and headerAtEnd. Either the marking data or the item is
    // enough to make it 1.
    LONG tempOutput;
  };
  const Case cases[] = {
      {"dataSetsTheItem", 0, true, 1},
      {"noDataNoItem", 0, false, 0},
      {"itemWithoutData", 1, false, 1},
  };
  for (const Case& c : cases) {
    ASSERT_NE(Open({{1339, c.item1339}}), nullptr);
    if (c.markingData) {
      // The first four bytes are the length of the data, 4 with the low byte first, followed by
      // just that many bytes.
      const BYTE block[8] = {4, 0, 0, 0, 'Q', 'M', 'B', '1'};
      ASSERT_EQ(EscQmbInteraction(m_ctx, sizeof block, block, 0, nullptr, 0), 1) << c.name;
    }
    ASSERT_TRUE(StartDoc()) << c.name;
    // Set by hand after StartDoc and before PgInitJob, which reads the settings that the checks
    // below look at.
    m_ctx->jobState.markingFlag = 1;  // the job information's marking flag
    ASSERT_EQ(PgInitJob(m_ctx), 0) << c.name;
    EXPECT_EQ(m_ctx->jobSettings.antiCopyTempOutput, c.tempOutput) << c.name;
    EXPECT_EQ(m_ctx->jobSettings.headerAtEnd, c.tempOutput) << c.name;
    // In the first case the settings read saw 1 although the item is 0. The override must be gone
    // by now, or later readers of the item would see a value the user never set.
    EXPECT_EQ(ItemGetValue(m_ctx, 1339, kItemTypeInt16), c.item1339) << c.name;
    // Each pass ends its own job before the next Open starts another.
    PgReleaseJob(m_ctx);
  }
}

// --- Page placement -------------------------------------------------------------------------

// The application draws from the printable origin that GDIINFO gives it; the job's page
// matrix must put that origin at GDIINFO's ptlPhysOffset on the sheet. The sample's papers
// have 5 mm margins (record 9 for A4, 1 for Letter, 262 for A5): 59 pixels at 300 dpi,
// 118 at 600.
TEST_F(JobSettingsTest, PageOriginLandsAtThePrintableOffsetOfGdiInfo) {
  struct Case {
    const char* name;
    // Items 20 and 21 are the horizontal and vertical resolution. The 300 x 600 row catches a
    // mix-up of the two axes, since x must be 59 and y 118.
    std::map<uint16_t, int32_t> items;
    const char* paper;
    // The 5 mm margin in device pixels, with the fraction dropped: 5 / 25.4 * 300 is 59.06, giving
    // 59, and at 600 dpi 118.11 gives 118.
    LONG x, y;
  };
  const Case cases[] = {
      {"A4 600 dpi", {{20, 600}, {21, 600}}, "A4", 118, 118},
      {"A4 300 x 600 dpi", {{20, 300}, {21, 600}}, "A4", 59, 118},
      {"A5 300 dpi", {{20, 300}, {21, 300}}, "A5", 59, 59},
      {"Letter 600 dpi", {{20, 600}, {21, 600}}, "LETTER", 118, 118},
  };
  for (const Case& c : cases) {
    ASSERT_NE(Open(c.items, {}, {{"PaperSize", c.paper}}), nullptr) << c.name;
    GDIINFO gdi{};
    // The offset reported to the application is checked first; the matrix below is then held to
    // the same numbers, so the two cannot drift apart.
    ASSERT_EQ(RmBuildGdiInfo(m_ctx, &gdi), 0) << c.name;
    EXPECT_EQ(gdi.ptlPhysOffset.x, c.x) << c.name;
    EXPECT_EQ(gdi.ptlPhysOffset.y, c.y) << c.name;
    ASSERT_TRUE(StartDoc()) << c.name;
    ASSERT_EQ(PgInitJob(m_ctx), 0) << c.name;
    XlMatrix m{};
    ASSERT_EQ(XfSetLogicalPageMatrix(m_ctx, &m), 0) << c.name;
    // A scale of 1 in both directions means that the matrix only shifts the page, one application
    // pixel to one device pixel.
    EXPECT_FLOAT_EQ(m.m11, 1.0f) << c.name;
    EXPECT_FLOAT_EQ(m.m22, 1.0f) << c.name;
    // The cast drops the fraction, so the matrix may hold the unrounded margin and still agree
    // with the whole pixels in GDIINFO.
    EXPECT_EQ(LONG(m.dx), c.x) << c.name;
    EXPECT_EQ(LONG(m.dy), c.y) << c.name;
    PgReleaseJob(m_ctx);
  }
}

// --- Trays ----------------------------------------------------------------------------------

TEST_F(JobSettingsTest, BypassTrayWithUnlistedPaperTypePrintsNoBackFace) {
  ASSERT_NE(Open({{16, 2}, {13, 4}}, {}, {{"BypassPaperType", "Plain"}}), nullptr);
  ASSERT_TRUE(StartDoc());
  ASSERT_EQ(PgInitJob(m_ctx), 0);
  // The bypass tray needs two things for a back face: a paper within the custom range, set here by
  // hand, and a listed paper type. The test takes them away one at a time.
  m_ctx->layout.physical.customSize = 1;
  EXPECT_TRUE(PgTrayAllowsDuplex(m_ctx, nullptr, kTrayManual));
  // The type is changed after the job has been set up and the answer changes with it, so the check
  // looks at the current feature and not at a copy taken at the job start.
  Set("BypassPaperType", "Transparency");
  EXPECT_FALSE(PgTrayAllowsDuplex(m_ctx, nullptr, kTrayManual));
  // A front on the bypass tray under reverse order would get a blank back face; with the
  // unlisted paper type it gets none.
  m_ctx->layout.inputTray = kTrayManual;
  // Together with reverse order, this is the state in which a front would be given its blank back.
  // The answer then depends on the tray check alone, as the change back to Plain shows.
  m_ctx->jobState.sideIndex = 1;
  m_ctx->jobSettings.reverseOrder = 1;
  EXPECT_FALSE(PgIsBackFacePrintable(m_ctx, 1));
  Set("BypassPaperType", "Plain");
  EXPECT_TRUE(PgIsBackFacePrintable(m_ctx, 1));
  // The same tray with a listed type, but a paper outside the device's custom range.
  m_ctx->layout.physical.customSize = 0;
  EXPECT_FALSE(PgTrayAllowsDuplex(m_ctx, nullptr, kTrayManual));
  // Tray 1 of the sample has no back faces; tray 3 has.
  EXPECT_FALSE(PgTrayAllowsDuplex(m_ctx, nullptr, 1));
  EXPECT_TRUE(PgTrayAllowsDuplex(m_ctx, nullptr, 3));
  // A tray number without a record counts as allowed, so an unknown tray does not switch duplex
  // off.
  EXPECT_TRUE(RmTrayRecordFlag(m_ctx, 99, 0x8002));  // no record: allowed
}

TEST_F(JobSettingsTest, MediaSourceAndDuplexDirection) {
  ASSERT_NE(Open({{13, 4}}), nullptr);
  BYTE code = 0;
  EXPECT_EQ(PgMediaSourceCode(m_ctx, 4, &code), 0);
  EXPECT_EQ(code, 4);
  // Tray 99 has no code and the call fails, yet the number is still stored in mediaSource. A
  // caller cannot take the stored value as proof of success.
  EXPECT_EQ(PgMediaSourceCode(m_ctx, 99, &code), -1);
  EXPECT_EQ(m_ctx->jobState.mediaSource, 99);

  JobSettings s{};
  PageLayout l{};
  // 9 is not a result the function gives in these cases, so finding it afterwards means that the
  // variable was left untouched.
  DWORD direction = 9;
  s.nup = 1;
  l.logical.turned = 1;
  PgComputeDuplexDirection(&s, &l, &direction, false);
  EXPECT_EQ(direction, 3u);
  // A poster 2 columns wide and 1 row high changes the direction of the same turned page from 3 to
  // 1.
  s.poster = 1;
  s.posterColumns = 2;
  s.posterRows = 1;
  PgComputeDuplexDirection(&s, &l, &direction, false);
  EXPECT_EQ(direction, 1u);
  // Clears the poster fields, which would otherwise still affect the N-up case. The layout is not
  // reset, so logical.turned stays 1.
  s = JobSettings{};
  s.nup = 2;
  l.pageTurned = 1;
  direction = 9;
  PgComputeDuplexDirection(&s, &l, &direction, false);
  EXPECT_EQ(direction, 9u);  // N-up without full: unchanged
  // The last argument asks for the full computation. Only then does 2-up with a turned page give
  // 3.
  PgComputeDuplexDirection(&s, &l, &direction, true);
  EXPECT_EQ(direction, 3u);
  // nup is still 2 and the page still turned, but booklet with binding side 2 now gives 4 where
  // N-up alone gave 3.
  s.booklet = 1;
  l.bookletBindingSide = 2;
  l.logical.turned = 0;
  PgComputeDuplexDirection(&s, &l, &direction, true);
  EXPECT_EQ(direction, 4u);
}

}  // namespace
