// tests/pf/jobticket/jclitem_layout_test.cpp - copies, collation, duplex and page-layout items
#include "qvjobticket/jclitem_layout.h"

#include "jclitem_settings.h"
#include "qvjobticket/jclmaker.h"

#include <gtest/gtest.h>

#include <string>

namespace jclitem_layout_test {

using namespace Qvpf;
using jclitemtest::Attr;
using jclitemtest::CaseName;
using jclitemtest::Pjl;

// Run takes the page language first and the mode second here, the reverse of the order in the
// identity and job-information tests, and the page counts come last. Settings stay in force within
// a test, so each step starts from what the steps before it left behind.
class LayoutItemTest : public jclitemtest::JclItemTest {
 protected:
  // The family, the device's capability and the user's choice must all be set for manual duplex to
  // count as on; the tests below then take them away one at a time.
  void ManualDuplexOn() {
    Set("pfsst_DevicePF", "Tolvar");
    Set("pfsst_ManualDuplex", "True");
    Set("ManualDuplex", "True");
  }
  void Nup(uint16_t pages) {
    // The field is handed over as the two bytes of a uint16_t, so the parameter type must not be
    // widened without the record's agreement. A failed ASSERT leaves only this helper, not the
    // test that called it.
    ASSERT_TRUE(m_record->SetData(JobInfoField::NupCount, &pages, sizeof pages));
  }
};

// --- Copies ---------------------------------------------------------------------------

TEST_F(LayoutItemTest, CopiesByCollation) {
  // The count moves between two lines: COPIES carries it when collation is off, QTY when the
  // device collates, and neither when collation is on but the device does not do it.
  Set("Copies", "5");
  EXPECT_EQ(Run<CJclItem_Copies>(), "");  // no collation
  Set("PJLCollate", "Off");
  EXPECT_EQ(Run<CJclItem_Copies>(), "@PJL SET COPIES=5\n@PJL SET QTY=1\n");
  Set("PJLCollate", "On");
  EXPECT_EQ(Run<CJclItem_Copies>(), "");  // no device collation
  Set("DeviceCollate", "True");
  EXPECT_EQ(Run<CJclItem_Copies>(), "@PJL SET COPIES=1\n@PJL SET QTY=5\n");
  Set("DeviceCollate", "False");
  EXPECT_EQ(Run<CJclItem_Copies>(), Pjl("COPIES", "1") + Pjl("QTY", "1"));
  // The Tolvar family sorts in the device only with electronic sort on (or unreadable).
  Set("DeviceCollate", "True");
  // ElectronicSort has not been set yet, so this step covers the unreadable case, which counts as
  // on.
  Set("pfsst_DevicePF", "Tolvar");
  EXPECT_EQ(Run<CJclItem_Copies>(), Pjl("COPIES", "1") + Pjl("QTY", "5"));
  Set("ElectronicSort", "Off");
  // With electronic sort off the Tolvar device does not collate, although DeviceCollate is still
  // True, so both lines fall back to 1.
  EXPECT_EQ(Run<CJclItem_Copies>(), Pjl("COPIES", "1") + Pjl("QTY", "1"));
  Set("ElectronicSort", "On");
  EXPECT_EQ(Run<CJclItem_Copies>(), Pjl("COPIES", "1") + Pjl("QTY", "5"));
  // Another family ignores the electronic sort.
  Set("pfsst_DevicePF", "Standard");
  Set("ElectronicSort", "Off");
  EXPECT_EQ(Run<CJclItem_Copies>(), Pjl("COPIES", "1") + Pjl("QTY", "5"));
  // There is no attribute-list form of these two lines, so mode one writes nothing.
  EXPECT_EQ(Run<CJclItem_Copies>(kJclPdlPclXl, kJclModeAttrList), "");
  JobType("Form");
  EXPECT_EQ(Run<CJclItem_Copies>(), "");
  // Form and fax jobs differ here: only the form job drops the lines.
  JobType("Fax");
  EXPECT_EQ(Run<CJclItem_Copies>(), Pjl("COPIES", "1") + Pjl("QTY", "5"));
}

TEST_F(LayoutItemTest, PostScriptCopiesOnlyWithDeviceDecomposition) {
  Set("Copies", "2");
  Set("PJLCollate", "Off");
  EXPECT_EQ(Run<CJclItem_Copies>(kJclPdlPostScript), "");
  // Having the option is not enough; of the values tried, only CSRDecomp opens the item for
  // PostScript.
  Set("pfsst_PostScript", "Native");
  EXPECT_EQ(Run<CJclItem_Copies>(kJclPdlPostScript), "");
  Set("pfsst_PostScript", "CSRDecomp");
  EXPECT_EQ(Run<CJclItem_Copies>(kJclPdlPostScript), "@PJL SET COPIES=2\r\n@PJL SET QTY=1\r\n");
}

// --- Duplex ---------------------------------------------------------------------------

class DuplexRowTest : public LayoutItemTest, public ::testing::WithParamInterface<JclDuplexRow> {};

// The expected codes come from the same table that the item's header offers, so this test checks
// that the item uses the table and not that its entries are right. The literal lines in the next
// test pin some of them down.
TEST_P(DuplexRowTest, WritesDuplexThenBinding) {
  const JclDuplexRow& row = GetParam();
  Set("Duplex", row.option);
  EXPECT_EQ(Run<CJclItem_Duplex>(), Pjl("DUPLEX", row.duplex) + Pjl("BINDING", row.binding));
  // Only the binding may change when mixed sizes are on; DUPLEX keeps the code of the row.
  Set("EnableMixSizePrint", "True");
  EXPECT_EQ(Run<CJclItem_Duplex>(), Pjl("DUPLEX", row.duplex) + Pjl("BINDING", row.mixedBinding));
}
// Names each case after its option, passed through CaseName to get a form that test names accept.
INSTANTIATE_TEST_SUITE_P(Table, DuplexRowTest, ::testing::ValuesIn(kJclDuplexModes),
                         [](const auto& i) { return CaseName(i.param.option); });

TEST_F(LayoutItemTest, DuplexLinesOfTheDevice) {
  Set("Duplex", "DuplexShortEdge");
  Set("EnableMixSizePrint", "True");
  EXPECT_EQ(Run<CJclItem_Duplex>(), "@PJL SET DUPLEX=ON\n@PJL SET BINDING=SHORTEDGEADJ\n");
  Set("Duplex", "None");
  EXPECT_EQ(Run<CJclItem_Duplex>(), "@PJL SET DUPLEX=OFF\n@PJL SET BINDING=LONGEDGE\n");
  // A value outside the table writes neither line, rather than falling back to one-sided.
  Set("Duplex", "Triplex");
  EXPECT_EQ(Run<CJclItem_Duplex>(), "");
  // The booklet layout wins over the Duplex option, which is still the unknown Triplex. Its
  // binding stays plain SHORTEDGE although mixed sizes are still on.
  Set("PageLayout", "Booklet");
  EXPECT_EQ(Run<CJclItem_Duplex>(), "@PJL SET DUPLEX=ON\n@PJL SET BINDING=SHORTEDGE\n");
  // Saving to a mailbox in turn overrides the booklet and forces one-sided output.
  JobType("SaveToMailBox");
  EXPECT_EQ(Run<CJclItem_Duplex>(), "@PJL SET DUPLEX=OFF\n@PJL SET BINDING=LONGEDGE\n");
  // With manual duplex on, this item leaves BINDING out; CJclItem_ManualDuplex writes it together
  // with its own switch.
  ManualDuplexOn();
  EXPECT_EQ(Run<CJclItem_Duplex>(), "@PJL SET DUPLEX=OFF\n");
  EXPECT_EQ(Run<CJclItem_Duplex>(kJclPdlPostScript), "");
  JobType("Fax");
  EXPECT_EQ(Run<CJclItem_Duplex>(), "");
}

TEST_F(LayoutItemTest, ManualDuplexBindingAndSwitch) {
  ManualDuplexOn();
  // Duplex is not set yet, and the binding is then the long edge.
  EXPECT_EQ(Run<CJclItem_ManualDuplex>(), "@PJL SET BINDING=LONGEDGE\n@PJL SET IWAMANUALDUP=ON\n");
  Set("Duplex", "DuplexShortEdge");
  EXPECT_EQ(Run<CJclItem_ManualDuplex>(), Pjl("BINDING", "SHORTEDGE") + Pjl("IWAMANUALDUP", "ON"));
  Set("Duplex", "DuplexLongEdge");
  EXPECT_EQ(Run<CJclItem_ManualDuplex>(), Pjl("BINDING", "LONGEDGE") + Pjl("IWAMANUALDUP", "ON"));
  // One-sided output needs no second pass, so neither the binding nor the switch is written
  // although manual duplex is on.
  Set("Duplex", "None");
  EXPECT_EQ(Run<CJclItem_ManualDuplex>(), "");
  // Turning the option off writes an explicit OFF without a binding, even while Duplex is None.
  Set("ManualDuplex", "False");
  EXPECT_EQ(Run<CJclItem_ManualDuplex>(), "@PJL SET IWAMANUALDUP=OFF\n");
  Unset("pfsst_DevicePF");  // unset counts as Tolvar
  EXPECT_EQ(Run<CJclItem_ManualDuplex>(), Pjl("IWAMANUALDUP", "OFF"));
  Set("pfsst_DevicePF", "Standard");
  EXPECT_EQ(Run<CJclItem_ManualDuplex>(), "");
  Set("pfsst_DevicePF", "Tolvar");
  EXPECT_EQ(Run<CJclItem_ManualDuplex>(kJclPdlPlw), "");
  // The capability is required: without it not even the OFF line is written, and the unset value
  // below gives the same result.
  Set("pfsst_ManualDuplex", "False");
  EXPECT_EQ(Run<CJclItem_ManualDuplex>(), "");
  Unset("pfsst_ManualDuplex");
  EXPECT_EQ(Run<CJclItem_ManualDuplex>(), "");
}

TEST_F(LayoutItemTest, SecondPassStartPageFromThePageCounts) {
  ManualDuplexOn();
  JclPageCounts counts;
  // The counts are passed as a pointer, and without one there is no page number to write.
  EXPECT_EQ(Run<CJclItem_ManualDuplexStartSide>(), "");  // no counts
  // The counts are still at their default here, so the line shows the 65535 that stands until a
  // page is set.
  EXPECT_EQ(Run<CJclItem_ManualDuplexStartSide>(kJclPdlPclXl, kJclModePjlAttr, &counts),
            "@PJL SET IWASIDE2START=65535\n");
  counts.secondPassStartPage = 7;
  EXPECT_EQ(Run<CJclItem_ManualDuplexStartSide>(kJclPdlHbpl, kJclModePjlAttr, &counts),
            "@PJL SET IWASIDE2START=7\n");
  // Only an explicit False stops this item; an unreadable option leaves the line in place. The jam
  // recovery item below does the opposite.
  Set("ManualDuplex", "Sometimes");
  EXPECT_EQ(Run<CJclItem_ManualDuplexStartSide>(kJclPdlPclXl, kJclModePjlAttr, &counts),
            Pjl("IWASIDE2START", "7"));
  Set("ManualDuplex", "False");
  EXPECT_EQ(Run<CJclItem_ManualDuplexStartSide>(kJclPdlPclXl, kJclModePjlAttr, &counts), "");
}

TEST_F(LayoutItemTest, JamRecoveryOfManualDuplex) {
  ManualDuplexOn();
  EXPECT_EQ(Run<CJclItem_JamRecovery>(), "");  // no jam recovery setting
  Set("JamRecovery", "False");
  // Off is written as AUTO and not as OFF, while a missing setting writes no line.
  EXPECT_EQ(Run<CJclItem_JamRecovery>(), "@PJL SET IWAJAMRECOVERY=AUTO\n");
  Set("JamRecovery", "True");
  EXPECT_EQ(Run<CJclItem_JamRecovery>(), "@PJL SET IWAJAMRECOVERY=ON\n");
  // An unreadable manual duplex option stops this item although JamRecovery is still True.
  Set("ManualDuplex", "Maybe");
  EXPECT_EQ(Run<CJclItem_JamRecovery>(), "");
}

// --- Attributes of the page -----------------------------------------------------------

TEST_F(LayoutItemTest, SkipBlankPages) {
  EXPECT_EQ(Run<CJclItem_SkipBlankPages>(), "");
  Set("SkipBlankPages", "On");
  EXPECT_EQ(Run<CJclItem_SkipBlankPages>(), "@PJL SET JOBATTR=\"@SBKP=ON\"\n");
  EXPECT_EQ(Run<CJclItem_SkipBlankPages>(kJclPdlPostScript), "@PJL SET JOBATTR=\"@SBKP=ON\"\r\n");
  // Any set value other than On counts as off, whereas the unset option at the start wrote
  // nothing.
  Set("SkipBlankPages", "Yes");
  EXPECT_EQ(Run<CJclItem_SkipBlankPages>(), Attr("SBKP", "OFF"));
  // In the Tolvar family only the PostScript line disappears; the default language still gets its
  // OFF.
  Set("pfsst_DevicePF", "Tolvar");
  EXPECT_EQ(Run<CJclItem_SkipBlankPages>(kJclPdlPostScript), "");
  EXPECT_EQ(Run<CJclItem_SkipBlankPages>(), Attr("SBKP", "OFF"));
  JobType("Form");
  EXPECT_EQ(Run<CJclItem_SkipBlankPages>(), "");
}

TEST_F(LayoutItemTest, ImageAreaFromMarginsOrTabShift) {
  // Margins is unset for the first two steps, so the tab shift decides alone.
  Set("TabMarginShift", "Shift10");
  EXPECT_EQ(Run<CJclItem_Margins>(), "@PJL SET JOBATTR=\"@IEXT=EXTEND\"\n");
  Set("TabMarginShift", "NoShift");
  EXPECT_EQ(Run<CJclItem_Margins>(), Attr("IEXT", "STANDARD"));
  Set("Margins", "None");
  Set("TabMarginShift", "Shift10");
  EXPECT_EQ(Run<CJclItem_Margins>(), Attr("IEXT", "EXTEND"));
  // The tab shift stays at Shift10, which gave EXTEND by itself, so STANDARD shows that Margins
  // has priority.
  Set("Margins", "Standard");
  EXPECT_EQ(Run<CJclItem_Margins>(), Attr("IEXT", "STANDARD"));
  // An unknown Margins value writes nothing and does not fall back to the tab shift.
  Set("Margins", "Wide");
  EXPECT_EQ(Run<CJclItem_Margins>(), "");
  EXPECT_EQ(Run<CJclItem_Margins>(kJclPdlPostScript), "");
}

TEST_F(LayoutItemTest, LetterheadDuplexAndDocumentNumbers) {
  // A null code stands for no line. Off is not a value of this option, whose word for off is
  // Disable.
  const std::pair<const char*, const char*> ddpm[] = {
      {"Auto", "AUTO"}, {"Enable", "ON"}, {"Disable", "OFF"}, {"Off", nullptr}};
  for (const auto& [value, code] : ddpm) {
    Set("LetterheadDuplex", value);
    EXPECT_EQ(Run<CJclItem_LetterheadDuplex>(), code ? Attr("DDPM", code) : "") << value;
  }
  Set("LetterheadDuplex", "Auto");
  EXPECT_EQ(Run<CJclItem_LetterheadDuplex>(kJclPdlPostScript),
            "@PJL SET JOBATTR=\"@DDPM=AUTO\"\r\n");
  EXPECT_EQ(Run<CJclItem_LetterheadDuplex>(kJclPdlPlw), "");
  // Letterhead duplex stops outside Tolvar, while the document number that follows is written
  // there and stops inside it.
  Set("pfsst_DevicePF", "Standard");
  EXPECT_EQ(Run<CJclItem_LetterheadDuplex>(), "");

  Set("NumberInSequence", "Seq 0001");
  EXPECT_EQ(Run<CJclItem_NumberInSequence>(kJclPdlPostScript),
            "@PJL SET JOBATTR=\"@MDOC=Seq 0001\"\r\n");
  // The option text goes through the writers' sanitiser: a line break writes no line.
  Set("NumberInSequence", "A\"B");
  EXPECT_EQ(Run<CJclItem_NumberInSequence>(), Attr("MDOC", "A'B"));
  // A quote is replaced but a line break drops the line, the same split as for document names.
  Set("NumberInSequence", "A\nB");
  EXPECT_EQ(Run<CJclItem_NumberInSequence>(), "");
  Set("NumberInSequence", "12");
  Set("pfsst_DevicePF", "Tolvar");
  EXPECT_EQ(Run<CJclItem_NumberInSequence>(), "");
}

// --- Booklet --------------------------------------------------------------------------

TEST_F(LayoutItemTest, BookletAndItsSubsets) {
  Set("PageLayout", "Standard");
  EXPECT_EQ(Run<CJclItem_Booklet>(), "@PJL SET JOBATTR=\"@BKLT=OFF\"\n");
  EXPECT_EQ(Run<CJclItem_BookletDivide>(), "");
  Set("PageLayout", "Booklet");
  // With finishing off, a booklet layout is reported as OFF, just like the standard layout.
  Set("BookletFinishing", "Off");
  EXPECT_EQ(Run<CJclItem_Booklet>(), Attr("BKLT", "OFF"));
  Set("BookletFinishing", "Fold");
  // Each way of dividing replaces the plain on value, and an unknown one drops the line instead of
  // reporting OFF.
  const std::pair<const char*, const char*> divides[] = {{"NoSubsets", "NONEDIVIDE"},
                                                         {"AutoSubsets", "AUTODIVIDE"},
                                                         {"CustomSubsets", "MANUALDIVIDE"},
                                                         {"Other", nullptr}};
  for (const auto& [value, code] : divides) {
    Set("Divide", value);
    EXPECT_EQ(Run<CJclItem_Booklet>(), code ? Attr("BKLT", code) : "") << value;
  }
  Unset("PageLayout");  // counts as a booklet
  Set("Divide", "NoSubsets");
  EXPECT_EQ(Run<CJclItem_Booklet>(), Attr("BKLT", "NONEDIVIDE"));
  Set("pfsst_DevicePF", "Tolvar");
  EXPECT_EQ(Run<CJclItem_Booklet>(), "");
}

TEST_F(LayoutItemTest, BookletDivideNumbers) {
  Set("PageLayout", "Booklet");
  Set("Divide", "AutoSubsets");
  // Automatic division without MaxBookletNumber has no number to write.
  EXPECT_EQ(Run<CJclItem_BookletDivide>(), "");
  // The number is the text after the last underscore: A_B_15 gives 15, and Twenty, with no
  // underscore, gives no line. End_ gives an empty value but still a line, which is why the table
  // keeps null and "" apart.
  const std::pair<const char*, const char*> numbers[] = {
      {"Sheets_20", "20"}, {"A_B_15", "15"}, {"Twenty", nullptr}, {"End_", ""}};
  for (const auto& [option, value] : numbers) {
    Set("MaxBookletNumber", option);
    EXPECT_EQ(Run<CJclItem_BookletDivide>(), value ? Attr("BKDN", value) : "") << option;
  }
  // Custom division reads SheetsPerSubsets and ignores MaxBookletNumber, which is still set, so
  // nothing is written until its own option exists.
  Set("Divide", "CustomSubsets");
  EXPECT_EQ(Run<CJclItem_BookletDivide>(), "");
  Set("SheetsPerSubsets", "7");
  EXPECT_EQ(Run<CJclItem_BookletDivide>(), "@PJL SET JOBATTR=\"@BKDN=7\"\n");
  Set("SheetsPerSubsets", "125");
  EXPECT_EQ(Run<CJclItem_BookletDivide>(), "@PJL SET JOBATTR=\"@BKDN=125\"\n");
  // Both turning the finishing off and choosing no subsets suppress the number, even though
  // SheetsPerSubsets still holds 125.
  Set("BookletFinishing", "Off");
  EXPECT_EQ(Run<CJclItem_BookletDivide>(), "");
  Set("BookletFinishing", "Fold");
  Set("Divide", "NoSubsets");
  EXPECT_EQ(Run<CJclItem_BookletDivide>(), "");
}

TEST_F(LayoutItemTest, BookletBindEdgeAndType) {
  Set("PageLayout", "Booklet");
  Set("BindEdge", "LeftTop");
  EXPECT_EQ(Run<CJclItem_BookletBindEdge>(), "@PJL SET JOBATTR=\"@BKSG=LEFT\"\n");
  Set("BindEdge", "RightBottom");
  EXPECT_EQ(Run<CJclItem_BookletBindEdge>(), Attr("BKSG", "RIGHT"));
  // There is no default side: an unknown edge writes no line.
  Set("BindEdge", "Center");
  EXPECT_EQ(Run<CJclItem_BookletBindEdge>(), "");

  JclPageCounts counts;
  // The item writes this number as it stands, without halving it or rounding it.
  counts.bookletSheetSides = 24;
  // The option texts must match the item's own spelling letter for letter, so this one is not to
  // be tidied here alone.
  Set("FoldingType", "BiFoldMutiple");
  EXPECT_EQ(Run<CJclItem_BookletType>(), "");  // no counts
  EXPECT_EQ(Run<CJclItem_BookletType>(kJclPdlPclXl, kJclModePjlAttr, &counts),
            "@PJL SET JOBATTR=\"@BKTP=24\"\n");
  // The line needs a multiple folding type, a booklet layout and a division that is not custom.
  // The steps below break one condition at a time and put it back before the next.
  Set("Divide", "AutoSubsets");
  Set("FoldingType", "BiFoldAndStapleMultiple");
  EXPECT_EQ(Run<CJclItem_BookletType>(kJclPdlPclXl, kJclModePjlAttr, &counts), Attr("BKTP", "24"));
  Set("FoldingType", "BiFoldSingleInside");
  EXPECT_EQ(Run<CJclItem_BookletType>(kJclPdlPclXl, kJclModePjlAttr, &counts), "");
  Set("FoldingType", "BiFoldMutiple");
  Set("Divide", "CustomSubsets");
  EXPECT_EQ(Run<CJclItem_BookletType>(kJclPdlPclXl, kJclModePjlAttr, &counts), "");
  Set("Divide", "AutoSubsets");
  Set("PageLayout", "Standard");
  EXPECT_EQ(Run<CJclItem_BookletType>(kJclPdlPclXl, kJclModePjlAttr, &counts), "");
}

// --- Pages per sheet ------------------------------------------------------------------

class PosterRowTest : public LayoutItemTest, public ::testing::WithParamInterface<JclCodePair> {};

// Runs every row of the item's poster table, so a row added there is covered without a change
// here.
TEST_P(PosterRowTest, WritesThePosterTiles) {
  Set("PageLayout", "Poster");
  Set("PosterMode", GetParam().option);
  EXPECT_EQ(Run<CJclItem_Poster>(), Attr("NLPP", GetParam().code));
}
// The M puts a letter in front of options such as 2x2, which begin with a digit.
INSTANTIATE_TEST_SUITE_P(Table, PosterRowTest, ::testing::ValuesIn(kJclPosterModes),
                         [](const auto& i) { return CaseName(std::string("M") + i.param.option); });

TEST_F(LayoutItemTest, PagesPerSheet) {
  EXPECT_EQ(Run<CJclItem_Poster>(), "@PJL SET JOBATTR=\"@NLPP=1\"\n");  // no field 8
  Nup(4);
  EXPECT_EQ(Run<CJclItem_Poster>(), "@PJL SET JOBATTR=\"@NLPP=N4\"\n");
  // One page per sheet is written as a bare 1; the N prefix appears only for larger counts.
  Nup(1);
  EXPECT_EQ(Run<CJclItem_Poster>(), Attr("NLPP", "1"));
  Nup(32);
  EXPECT_EQ(Run<CJclItem_Poster>(kJclPdlPclXl, kJclModeAttrList), "@NLPP=N32\n");
  Set("PageLayout", "Poster");
  Set("PosterMode", "2x2");
  EXPECT_EQ(Run<CJclItem_Poster>(), Attr("NLPP", "P4"));
  // PostScript ignores the poster layout and reports the record's 32 pages per sheet.
  EXPECT_EQ(Run<CJclItem_Poster>(kJclPdlPostScript), "@PJL SET JOBATTR=\"@NLPP=N32\"\r\n");
  // An unknown tile layout writes nothing rather than falling back to the record's count; a
  // missing one does the same.
  Set("PosterMode", "5x5");
  EXPECT_EQ(Run<CJclItem_Poster>(), "");
  Unset("PosterMode");
  EXPECT_EQ(Run<CJclItem_Poster>(), "");
  Set("PageLayout", "Booklet");
  EXPECT_EQ(Run<CJclItem_Poster>(), Attr("NLPP", "N32"));  // another family
  // In this family a booklet counts as two pages per sheet whatever the record says, here 32. The
  // unset family one step earlier did not count as Tolvar, unlike for manual duplex.
  Set("pfsst_DevicePF", "Tolvar");
  EXPECT_EQ(Run<CJclItem_Poster>(), Attr("NLPP", "N2"));
  JobType("Fax");  // no job-type gate
  EXPECT_EQ(Run<CJclItem_Poster>(), Attr("NLPP", "N2"));
}

// The header script hands its page counts to the two items that read them.
TEST_F(LayoutItemTest, HeaderScriptPassesThePageCounts) {
  Set("PDLKind", "PCL");
  ManualDuplexOn();
  Set("PageLayout", "Booklet");
  Set("FoldingType", "BiFoldMutiple");
  // The maker gets a pointer to these counts, so they must stay alive until MakeHeader has
  // returned.
  JclPageCounts counts;
  counts.secondPassStartPage = 12;
  counts.bookletSheetSides = 16;
  std::string text;
  CBJCLMaker maker(&m_mgr, m_record.get(), &counts);
  ASSERT_TRUE(maker.MakeHeader(text));
  // The header holds the lines of many other items, so the test searches for its two lines instead
  // of comparing the whole text.
  EXPECT_NE(text.find(Pjl("IWASIDE2START", "12")), std::string::npos) << text;
  EXPECT_NE(text.find(Attr("BKTP", "16")), std::string::npos) << text;
  // Without counts (form registration) neither line is written.
  text.clear();
  CBJCLMaker forms(&m_mgr, m_record.get(), nullptr);
  ASSERT_TRUE(forms.MakeHeader(text));
  EXPECT_EQ(text.find("IWASIDE2START"), std::string::npos) << text;
  EXPECT_EQ(text.find("BKTP"), std::string::npos) << text;
  // Shows that manual duplex was on and its items ran, so the missing start page comes from the
  // missing counts and not from an empty header.
  EXPECT_NE(text.find(Pjl("IWAMANUALDUP", "ON")), std::string::npos) << text;
}

}  // namespace jclitem_layout_test
