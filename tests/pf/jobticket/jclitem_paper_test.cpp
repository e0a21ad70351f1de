// tests/pf/jobticket/jclitem_paper_test.cpp - paper, tray, cover-sheet and separator items
#include "qvjobticket/jclitem_paper.h"

#include "jclitem_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace jclitem_paper_test {

using namespace Qvpf;
using jclitemtest::Attr;
using jclitemtest::CaseName;
using jclitemtest::Pjl;

// Checks the items for paper type, trays, colour, feed, slip sheets, separators and banner, then
// the tab-or-coated test that is called directly. Each case stores options, keywords or a job type
// on the fixture's manager, runs an item and compares the whole text, where an empty string means
// the item wrote nothing. Row tests walk the item tables, and literal cases pin device codes that
// a table-driven check would accept even if the table changed. Settings carry over between steps
// of a test, so reordering them changes what a later check proves.
class PaperItemTest : public jclitemtest::JclItemTest {};

// --- Paper types ----------------------------------------------------------------------

class PaperTypeRowTest : public PaperItemTest,
                         public ::testing::WithParamInterface<JclPaperTypeRow> {};

// One row serves both items, with separate codes for APSP and MSIP. A null code means that item
// writes no line for the option, whatever the other one does.
TEST_P(PaperTypeRowTest, WritesTheRowsCodes) {
  const JclPaperTypeRow& row = GetParam();
  Set("PaperType", row.option);
  Set("BypassPaperType", row.option);
  EXPECT_EQ(Run<CJclItem_PaperType>(), row.apsp ? Attr("APSP", row.apsp) : "");
  EXPECT_EQ(Run<CJclItem_BypassPaperType>(), row.msip ? Attr("MSIP", row.msip) : "");
}
INSTANTIATE_TEST_SUITE_P(Table, PaperTypeRowTest, ::testing::ValuesIn(kJclPaperTypes),
                         [](const auto& i) { return CaseName(i.param.option); });

class PaperTypeOverrideTest : public PaperItemTest,
                              public ::testing::WithParamInterface<JclPaperTypeOverride> {};

// Tries the keyword in three states: missing, holding another value, and holding the row's
// alternative. Only the last replaces the normal code, so an unexpected keyword value falls back
// to the normal one.
TEST_P(PaperTypeOverrideTest, AlternativeOnlyWhenTheKeywordHoldsIt) {
  const JclPaperTypeOverride& o = GetParam();
  const char* normal = nullptr;
  // The override row doesn't hold the normal code, so it is looked up in the main table by option
  // name.
  for (const auto& row : kJclPaperTypes)
    if (std::string(row.option) == o.option) normal = row.apsp;
  // Stops here if the override's option has no row or no APSP code. Attr would otherwise build a
  // string from a null pointer, which is undefined behaviour.
  ASSERT_NE(normal, nullptr);
  Set("PaperType", o.option);
  Set("BypassPaperType", o.option);
  EXPECT_EQ(Run<CJclItem_PaperType>(), Attr("APSP", normal));
  m_mgr.keywords[o.keyword] = "SOMETHINGELSE";
  EXPECT_EQ(Run<CJclItem_PaperType>(), Attr("APSP", normal));
  m_mgr.keywords[o.keyword] = o.alternative;
  EXPECT_EQ(Run<CJclItem_PaperType>(), Attr("APSP", o.alternative));
  // The same keyword also switches the bypass item, which writes the alternative under MSIP.
  EXPECT_EQ(Run<CJclItem_BypassPaperType>(), Attr("MSIP", o.alternative));
}
INSTANTIATE_TEST_SUITE_P(Table, PaperTypeOverrideTest, ::testing::ValuesIn(kJclPaperTypeOverrides),
                         [](const auto& i) { return CaseName(i.param.option); });

TEST_F(PaperItemTest, PaperTypeCodesOfTheDevice) {
  struct Case {
    const char* option;
    const char* apsp;  // "" none
    const char* msip;
  };
  // The two codes of an option can differ or be missing singly: PunchedBackside is PUNCHEDREV for
  // APSP but PREPUNCHEDREV for MSIP, and EnvelopeBackside has an MSIP code alone. Names are
  // case-sensitive, so "recycled" gives neither.
  const Case cases[] = {
      {"Recycled", "RECYCLE", "RECYCLE"},
      {"EnvelopeBackside", "", "ENVELOPEREV"},
      {"PunchedBackside", "PUNCHEDREV", "PREPUNCHEDREV"},
      {"Define1Backside", "DEFINE1REV", "USER1REV"},
      {"Coated", "COATEDPAPER", "COATEDPAPER"},
      {"Coated1", "COATEDPAPER", "COATEDPAPER"},
      {"Thick2", "THICK2", "THICK2"},
      {"Thick2S1", "SUPERTHICKS1", "SUPERTHICKS1"},
      {"Glossy", "EXLUSTERPAPER", "EXLUSTERPAPER"},
      {"Other", "OTHER", "OTHER"},
      {"Unknown", "", ""},
      {"recycled", "", ""},
  };
  for (const Case& c : cases) {
    Set("PaperType", c.option);
    Set("BypassPaperType", c.option);
    EXPECT_EQ(Run<CJclItem_PaperType>(), *c.apsp ? Attr("APSP", c.apsp) : "") << c.option;
    EXPECT_EQ(Run<CJclItem_BypassPaperType>(), *c.msip ? Attr("MSIP", c.msip) : "") << c.option;
  }
  // Spells out one override in full: with this keyword Recycled changes from RECYCLE to RECYCLED.
  m_mgr.keywords["*PJLPaperType_Recycled:"] = "RECYCLED";
  Set("PaperType", "Recycled");
  EXPECT_EQ(Run<CJclItem_PaperType>(), "@PJL SET JOBATTR=\"@APSP=RECYCLED\"\n");
}

// For a mailbox job the paper type item writes OFF without regard to PaperType, even when that is
// unset. The bypass item isn't affected and still writes its code, here THICK for Thick1.
TEST_F(PaperItemTest, MailboxJobWritesApspOffAndStillMsip) {
  JobType("SaveToMailBox");
  Set("PaperType", "Plain");
  Set("BypassPaperType", "Thick1");
  EXPECT_EQ(Run<CJclItem_PaperType>(), Attr("APSP", "OFF"));
  Unset("PaperType");
  EXPECT_EQ(Run<CJclItem_PaperType>(), Attr("APSP", "OFF"));
  EXPECT_EQ(Run<CJclItem_BypassPaperType>(), Attr("MSIP", "THICK"));
}

TEST_F(PaperItemTest, CommonGateStopsPostScriptFaxAndForm) {
  Set("PaperType", "Plain");
  Set("BypassPaperType", "Plain");
  // TRCH writes nothing while the input bin is unset. Setting it makes the empty results below
  // come from the PDL or the job type.
  Set("InputBin", "Auto");
  EXPECT_EQ(Run<CJclItem_PaperType>(kJclPdlPostScript), "");
  EXPECT_EQ(Run<CJclItem_TRCH>(kJclPdlPostScript), "");
  // HBPL and PLW pass the gate that stops PostScript. In attribute-list mode the result is the
  // bare "@APSP=NORMAL" line.
  EXPECT_EQ(Run<CJclItem_PaperType>(kJclPdlHbpl), Attr("APSP", "NORMAL"));
  EXPECT_EQ(Run<CJclItem_PaperType>(kJclPdlPlw, kJclModeAttrList), "@APSP=NORMAL\n");
  for (const char* type : {"Fax", "Form"}) {
    JobType(type);
    EXPECT_EQ(Run<CJclItem_PaperType>(), "") << type;
    EXPECT_EQ(Run<CJclItem_BypassPaperType>(), "") << type;
    EXPECT_EQ(Run<CJclItem_TRCH>(), "") << type;
  }
}

// --- Trays ----------------------------------------------------------------------------

class TrayRowTest : public PaperItemTest, public ::testing::WithParamInterface<JclTrayRow> {};

// Stores one tray name in three settings to check the row's three codes together. The device type
// must be Printer for INPT to appear, and SeparatorOptions must be set for the slip-sheet item to
// write. A null feeder leaves out the feeder line but keeps SLIPSHEET=BLANK.
TEST_P(TrayRowTest, WritesTheTraysCodes) {
  const JclTrayRow& row = GetParam();
  Set("pfsst_DeviceType", "Printer");
  Set("InputBin", row.option);
  Set("Separators", row.option);
  Set("OHPPaperTray", row.option);
  Set("SeparatorOptions", "Blank");
  EXPECT_EQ(Run<CJclItem_InputTray>(), row.inpt ? Attr("INPT", row.inpt) : "");
  EXPECT_EQ(Run<CJclItem_Separators>(), row.sprt ? Attr("SPRT", row.sprt) : "");
  EXPECT_EQ(Run<CJclItem_SlipSheet>(),
            Pjl("SLIPSHEET", "BLANK") + (row.feeder ? Pjl("SLIPSHEETFEEDER", row.feeder) : ""));
}
INSTANTIATE_TEST_SUITE_P(Table, TrayRowTest, ::testing::ValuesIn(kJclTrays),
                         [](const auto& i) { return CaseName(i.param.option); });

// INPT needs a device type of Printer, a PaperType other than "None", and a tray with an INPT
// code. The test opens these gates one by one and closes the paper gate again to show that it
// works alone.
TEST_F(PaperItemTest, InputTrayGates) {
  Set("InputBin", "Tray2");
  EXPECT_EQ(Run<CJclItem_InputTray>(), "");  // no device type
  Set("pfsst_DeviceType", "MFP");
  EXPECT_EQ(Run<CJclItem_InputTray>(), "");
  Set("pfsst_DeviceType", "Printer");
  EXPECT_EQ(Run<CJclItem_InputTray>(), "@PJL SET JOBATTR=\"@INPT=INTRAY2\"\n");
  Set("PaperType", "None");
  EXPECT_EQ(Run<CJclItem_InputTray>(), "");
  Set("PaperType", "Plain");
  EXPECT_EQ(Run<CJclItem_InputTray>(), Attr("INPT", "INTRAY2"));
  // Having another tray code doesn't help here: Tray5 has a separator code, and Auto and Bypass
  // have feeder codes, but none of them gives an INPT line.
  for (const char* bin : {"Auto", "Tray5", "Bypass", "Tray9"}) {
    Set("InputBin", bin);
    EXPECT_EQ(Run<CJclItem_InputTray>(), "") << bin;
  }
}

// Three results: no line when the bin is unset, ON for Auto, and OFF for another value, even one
// that isn't a known tray such as "Anything".
TEST_F(PaperItemTest, TrayChangeOnlyForAuto) {
  EXPECT_EQ(Run<CJclItem_TRCH>(), "");
  Set("InputBin", "Auto");
  EXPECT_EQ(Run<CJclItem_TRCH>(), "@PJL SET JOBATTR=\"@TRCH=ON\"\n");
  Set("InputBin", "Tray1");
  EXPECT_EQ(Run<CJclItem_TRCH>(), "@PJL SET JOBATTR=\"@TRCH=OFF\"\n");
  Set("InputBin", "Anything");
  EXPECT_EQ(Run<CJclItem_TRCH>(), Attr("TRCH", "OFF"));
}

// --- Paper colour ---------------------------------------------------------------------

class PaperColorRowTest : public PaperItemTest,
                          public ::testing::WithParamInterface<JclCodePair> {};

// The colour goes out as PJL comments, with the row's code in quotes between a begin and an end
// line. The three lines belong together, so the test compares them as one string.
TEST_P(PaperColorRowTest, WritesTheColourComment) {
  Set("PaperColor", GetParam().option);
  EXPECT_EQ(Run<CJclItem_PaperColor>(), std::string("@PJL COMMENT ZBTbegin\n") +
                                            "@PJL COMMENT OID_ATT_DEFAULT_MEDIUM_COLOUR \"" +
                                            GetParam().code + "\";\n@PJL COMMENT ZBTend\n");
}
INSTANTIATE_TEST_SUITE_P(Table, PaperColorRowTest, ::testing::ValuesIn(kJclPaperColors),
                         [](const auto& i) { return CaseName(i.param.option); });

// The code isn't always the option name: Custom03 loses its zero and becomes Custom3, and Auto
// becomes Unspecified. An unlisted colour writes none of the three lines, not an empty block.
TEST_F(PaperItemTest, PaperColourCommentEdges) {
  Set("PaperColor", "Custom03");
  EXPECT_EQ(Run<CJclItem_PaperColor>(kJclPdlPlw, kJclModePjl),
            "@PJL COMMENT ZBTbegin\n"
            "@PJL COMMENT OID_ATT_DEFAULT_MEDIUM_COLOUR \"Custom3\";\n"
            "@PJL COMMENT ZBTend\n");
  Set("PaperColor", "Auto");
  EXPECT_EQ(Run<CJclItem_PaperColor>(),
            "@PJL COMMENT ZBTbegin\n"
            "@PJL COMMENT OID_ATT_DEFAULT_MEDIUM_COLOUR \"Unspecified\";\n"
            "@PJL COMMENT ZBTend\n");
  EXPECT_EQ(Run<CJclItem_PaperColor>(kJclPdlPclXl, kJclModeAttrList), "");
  EXPECT_EQ(Run<CJclItem_PaperColor>(kJclPdlPostScript), "");
  Set("PaperColor", "Purple");
  EXPECT_EQ(Run<CJclItem_PaperColor>(), "");
  // Replaces the unlisted Purple, which already writes nothing, before the job type is tested.
  Set("PaperColor", "White");
  JobType("Form");
  EXPECT_EQ(Run<CJclItem_PaperColor>(), "");
}

// --- Feed, mismatch, substitute tray --------------------------------------------------

TEST_F(PaperItemTest, FeedDirectionByTheDevicesFeed) {
  struct Case {
    const char* feed;  // null: unreadable
    const char* orientation;
    const char* line;
  };
  // LR and RL feeds give LEF for portrait and SEF for landscape, and a TB feed swaps the two. An
  // unreadable feed acts like LR in the portrait case. Auto is neither orientation and writes no
  // line.
  const Case cases[] = {
      {nullptr, "Portrait", "@PJL SET PAPERDIRECTION=LEF\n"},
      {"LR", "Portrait", "@PJL SET PAPERDIRECTION=LEF\n"},
      {"RL", "Landscape", "@PJL SET PAPERDIRECTION=SEF\n"},
      {"TB", "Portrait", "@PJL SET PAPERDIRECTION=SEF\n"},
      {"TB", "Landscape", "@PJL SET PAPERDIRECTION=LEF\n"},
      {"LR", "Auto", ""},
  };
  for (const Case& c : cases) {
    // A null feed removes the setting instead of storing a value, because the case is about a feed
    // that can't be read.
    if (c.feed)
      Set("pfsst_FeedDirection", c.feed);
    else
      Unset("pfsst_FeedDirection");
    Set("BypassFeedOrientation", c.orientation);
    EXPECT_EQ(Run<CJclItem_FeedDirection>(), c.line) << (c.feed ? c.feed : "-") << c.orientation;
  }
  EXPECT_EQ(Run<CJclItem_FeedDirection>(kJclPdlPclXl, kJclModeAttrList), "");
  Unset("BypassFeedOrientation");
  EXPECT_EQ(Run<CJclItem_FeedDirection>(), "");
}

// FDRT is written for HBPL but not for PLW, unlike the paper type, which both accept. Size
// mismatch has a fixed set of values, and one outside it, such as "Other", writes no line.
TEST_F(PaperItemTest, FeedOrientationAndSizeMismatch) {
  Set("SpecifyFeedOrientation", "On");
  EXPECT_EQ(Run<CJclItem_FeedOrientation>(), "@PJL SET JOBATTR=\"@FDRT=ON\"\n");
  EXPECT_EQ(Run<CJclItem_FeedOrientation>(kJclPdlPlw), "");
  Set("SpecifyFeedOrientation", "Off");
  EXPECT_EQ(Run<CJclItem_FeedOrientation>(kJclPdlHbpl), Attr("FDRT", "OFF"));

  const std::pair<const char*, const char*> mismatch[] = {
      {"On", "ON"}, {"Off", "OFF"}, {"A4/Ltr", "ON_EXCEPT_A4_LTR"}, {"Other", nullptr}};
  for (const auto& [value, code] : mismatch) {
    Set("PaperSizeMismatch", value);
    EXPECT_EQ(Run<CJclItem_PaperSizeMismatch>(), code ? Attr("PSMD", code) : "") << value;
  }
  Set("PaperSizeMismatch", "On");
  // With PaperSizeMismatch kept at On, the device settings alone decide: Standard stops the line,
  // Tolvar writes it, and Tolvar with the OEM Selvo stops it again.
  Set("pfsst_DevicePF", "Standard");
  EXPECT_EQ(Run<CJclItem_PaperSizeMismatch>(), "");
  Set("pfsst_DevicePF", "Tolvar");
  EXPECT_EQ(Run<CJclItem_PaperSizeMismatch>(), Attr("PSMD", "ON"));
  Set("pfsst_OEM", "Selvo");
  EXPECT_EQ(Run<CJclItem_PaperSizeMismatch>(), "");
}

class SubstituteTrayRowTest : public PaperItemTest,
                              public ::testing::WithParamInterface<JclCodePair> {};

// A tab margin shift other than NoShift overrides the tray choice with SMH, even on rows whose own
// code is null. NoShift behaves as if the setting were missing.
TEST_P(SubstituteTrayRowTest, WritesTheRowsCode) {
  Set("SubstituteTray", GetParam().option);
  EXPECT_EQ(Run<CJclItem_SubstituteTray>(), GetParam().code ? Attr("SPSE", GetParam().code) : "");
  Set("TabMarginShift", "NoShift");
  EXPECT_EQ(Run<CJclItem_SubstituteTray>(), GetParam().code ? Attr("SPSE", GetParam().code) : "");
  Set("TabMarginShift", "Shift5mm");
  EXPECT_EQ(Run<CJclItem_SubstituteTray>(), "@PJL SET JOBATTR=\"@SPSE=SMH\"\n");
}
INSTANTIATE_TEST_SUITE_P(Table, SubstituteTrayRowTest, ::testing::ValuesIn(kJclSubstituteTrays),
                         [](const auto& i) { return CaseName(i.param.option); });

TEST_F(PaperItemTest, SubstituteTrayDeviceCodes) {
  Set("SubstituteTray", "Nearest");
  EXPECT_EQ(Run<CJclItem_SubstituteTray>(), "@PJL SET JOBATTR=\"@SPSE=NEAR2\"\n");
  for (const char* none : {"EqualNearest", "Larger", "Elsewhere"}) {
    Set("SubstituteTray", none);
    EXPECT_EQ(Run<CJclItem_SubstituteTray>(), "") << none;
  }
}

// --- Slip sheets, separators, interposer, banner --------------------------------------

TEST_F(PaperItemTest, SlipSheetPaths) {
  // For the default PDL SeparatorOptions selects the slip sheet, with Printed written as COPY, and
  // OHPPaperTray selects the feeder, with Bypass written as SMH.
  Set("SeparatorOptions", "Printed");
  Set("OHPPaperTray", "Bypass");
  EXPECT_EQ(Run<CJclItem_SlipSheet>(), "@PJL SET SLIPSHEET=COPY\n@PJL SET SLIPSHEETFEEDER=SMH\n");
  Set("Copies", "1");
  EXPECT_EQ(Run<CJclItem_SlipSheet>(), Pjl("SLIPSHEET", "COPY") + Pjl("SLIPSHEETFEEDER", "SMH"));
  Set("Copies", "3");
  EXPECT_EQ(Run<CJclItem_SlipSheet>(), "@PJL SET SLIPSHEET=OFF\n");
  // Goes back to one copy, so that the OFF below comes from "None" and not from the copy count.
  Set("Copies", "1");
  Set("SeparatorOptions", "None");
  EXPECT_EQ(Run<CJclItem_SlipSheet>(), Pjl("SLIPSHEET", "OFF"));
  Set("SeparatorOptions", "Odd");
  EXPECT_EQ(Run<CJclItem_SlipSheet>(), "");
  // PLW asks the transparency-insert settings.
  EXPECT_EQ(Run<CJclItem_SlipSheet>(kJclPdlPlw), "");
  // PLW ignores SeparatorOptions and needs two settings: Off alone gives OFF, but On writes
  // nothing until OHPInsertPrint says what to insert.
  Set("OHPInsertEnabled", "Off");
  EXPECT_EQ(Run<CJclItem_SlipSheet>(kJclPdlPlw), Pjl("SLIPSHEET", "OFF"));
  Set("OHPInsertEnabled", "On");
  EXPECT_EQ(Run<CJclItem_SlipSheet>(kJclPdlPlw), "");
  Set("OHPInsertPrint", "Blank");
  // A tray without a feeder code drops only the feeder line; the slip sheet itself is still
  // requested.
  Set("OHPPaperTray", "Tray9");
  EXPECT_EQ(Run<CJclItem_SlipSheet>(kJclPdlPlw), Pjl("SLIPSHEET", "BLANK"));
  Set("OHPInsertPrint", "Printed");
  Set("OHPPaperTray", "Auto");
  EXPECT_EQ(Run<CJclItem_SlipSheet>(kJclPdlPlw),
            Pjl("SLIPSHEET", "COPY") + Pjl("SLIPSHEETFEEDER", "AUTO"));
  // HBPL and the attribute-list mode write nothing with settings that have just produced two lines
  // for PLW.
  EXPECT_EQ(Run<CJclItem_SlipSheet>(kJclPdlHbpl), "");
  EXPECT_EQ(Run<CJclItem_SlipSheet>(kJclPdlPlw, kJclModeAttrList), "");
  Set("pfsst_DevicePF", "Tolvar");
  EXPECT_EQ(Run<CJclItem_SlipSheet>(kJclPdlPlw), "");
}

// Both groups of settings ask for blank sheets, yet three copies give OFF for each PDL. HBPL shows
// that the copy count is tested before the PDL is considered, since it writes no slip-sheet line
// in the test above.
TEST_F(PaperItemTest, ThreeCopiesForceSlipSheetsOff) {
  Set("Copies", "3");
  Set("SeparatorOptions", "Blank");
  Set("OHPInsertEnabled", "On");
  Set("OHPInsertPrint", "Blank");
  EXPECT_EQ(Run<CJclItem_SlipSheet>(), "@PJL SET SLIPSHEET=OFF\n");
  EXPECT_EQ(Run<CJclItem_SlipSheet>(kJclPdlPlw), "@PJL SET SLIPSHEET=OFF\n");
  EXPECT_EQ(Run<CJclItem_SlipSheet>(kJclPdlHbpl), "@PJL SET SLIPSHEET=OFF\n");
}

// Each item first writes a line on the fixture's own device, so the empty results at the end come
// from the change to Tolvar.
TEST_F(PaperItemTest, SeparatorsAndInterposerStopOnTolvar) {
  Set("Separators", "Tray5");
  Set("InterposerPaperType", "TabStock");
  EXPECT_EQ(Run<CJclItem_Separators>(), "@PJL SET JOBATTR=\"@SPRT=INTRAY5\"\n");
  EXPECT_EQ(Run<CJclItem_InterposerPaperType>(), "@PJL SET JOBATTR=\"@TABD=LEFT\"\n");
  Set("InterposerPaperType", "Others");
  EXPECT_EQ(Run<CJclItem_InterposerPaperType>(), Attr("TABD", "OFF"));
  Set("InterposerPaperType", "Plain");
  EXPECT_EQ(Run<CJclItem_InterposerPaperType>(), "");
  // Plain writes nothing on its own, so a value that does write is restored before the device
  // changes.
  Set("InterposerPaperType", "Others");
  Set("pfsst_DevicePF", "Tolvar");
  EXPECT_EQ(Run<CJclItem_Separators>(), "");
  EXPECT_EQ(Run<CJclItem_InterposerPaperType>(), "");
}

// The line needs the banner capability keyword, and then the job type can override the setting.
// Secure, delayed and mailbox jobs turn the banner OFF, Fax and Form write no line, and
// SamplePrint leaves the setting in force. PostScript isn't stopped here, but gets CR LF line
// ends.
TEST_F(PaperItemTest, BannerSheetByJobType) {
  Set("BannerSheet", "StartPage");
  EXPECT_EQ(Run<CJclItem_BannerSheet>(), "");  // no capability
  m_mgr.keywords["*CapSupport_BANNERPRINT:"] = "True";
  EXPECT_EQ(Run<CJclItem_BannerSheet>(), "@PJL SET JOBATTR=\"@BANR=START\"\n");
  EXPECT_EQ(Run<CJclItem_BannerSheet>(kJclPdlPostScript), "@PJL SET JOBATTR=\"@BANR=START\"\r\n");
  Set("BannerSheet", "Printer");
  EXPECT_EQ(Run<CJclItem_BannerSheet>(), Attr("BANR", "DEVICE"));
  Set("BannerSheet", "None");
  EXPECT_EQ(Run<CJclItem_BannerSheet>(), Attr("BANR", "OFF"));
  Set("BannerSheet", "EndPage");
  EXPECT_EQ(Run<CJclItem_BannerSheet>(), "");
  // StartPage would give START, so an OFF below can only come from the job type.
  Set("BannerSheet", "StartPage");
  for (const char* type :
       {"SecurePrint", "DelayedPrint", "SaveToMailBox", "PrivateMailBox", "PublicMailBox"}) {
    JobType(type);
    EXPECT_EQ(Run<CJclItem_BannerSheet>(), Attr("BANR", "OFF")) << type;
  }
  for (const char* type : {"Fax", "Form"}) {
    JobType(type);
    EXPECT_EQ(Run<CJclItem_BannerSheet>(), "") << type;
  }
  JobType("SamplePrint");
  EXPECT_EQ(Run<CJclItem_BannerSheet>(), Attr("BANR", "START"));
}

// --- Tab or coated paper --------------------------------------------------------------

TEST_F(PaperItemTest, TabOrCoatedPaper) {
  EXPECT_TRUE(IsTabPaperType("Tab4"));
  EXPECT_FALSE(IsTabPaperType("Tab5"));
  EXPECT_FALSE(IsTabOrCoatedPaper(&m_mgr, kJclPdlPclXl));
  Set("PaperType", "Coated1B");
  EXPECT_TRUE(IsTabOrCoatedPaper(&m_mgr, kJclPdlPclXl));
  Set("PaperType", "Coated");  // not one of the "Coated1" kinds
  EXPECT_FALSE(IsTabOrCoatedPaper(&m_mgr, kJclPdlPclXl));
  Set("PaperType", "Tab2");
  EXPECT_TRUE(IsTabOrCoatedPaper(&m_mgr, kJclPdlPclXl));
  // From the bypass tray only its tab stock counts, for PCL XL and PLW.
  Set("InputBin", "Bypass");
  // PaperType is still Tab2, so the false result for PCL XL also shows that the main paper type is
  // ignored once the bin is Bypass. HBPL answers true for the same settings.
  Set("BypassPaperType", "Coated1");
  EXPECT_FALSE(IsTabOrCoatedPaper(&m_mgr, kJclPdlPclXl));
  EXPECT_TRUE(IsTabOrCoatedPaper(&m_mgr, kJclPdlHbpl));
  Set("BypassPaperType", "Tab1");
  EXPECT_TRUE(IsTabOrCoatedPaper(&m_mgr, kJclPdlPlw));
  // Plain in the bypass tray gives no match of its own, which leaves the SP_CNST flags to decide;
  // either one set to "True" is enough.
  Set("BypassPaperType", "Plain");
  Set("SP_CNST_PaperType_Coated", "True");
  EXPECT_TRUE(IsTabOrCoatedPaper(&m_mgr, kJclPdlPclXl));
  // Clears the first flag so that the second has to produce the result alone.
  Set("SP_CNST_PaperType_Coated", "False");
  Set("SP_CNST_PaperType_Tab", "True");
  EXPECT_TRUE(IsTabOrCoatedPaper(&m_mgr, kJclPdlPclXl));
}

}  // namespace jclitem_paper_test
