// tests/pf/jobticket/jclitem_output_test.cpp - output bin, offset and output-option items
#include "qvjobticket/jclitem_output.h"

#include "jclitem_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace jclitem_output_test {

using namespace Qvpf;
using jclitemtest::Attr;
using jclitemtest::CaseName;
using jclitemtest::Pjl;

// Checks the output bin, job offset, tab shift and face items by storing settings on the fixture's
// manager, running one item and comparing its whole text. The row tests take their expected codes
// from the same tables the items are tested against, so they check how a row is used; the tests
// with literal strings pin the codes themselves. Settings persist from step to step within a test,
// so the order of the Set and Unset calls is part of each case.
class OutputItemTest : public jclitemtest::SampleMacroTest {
 protected:
  // Paper, size and finishing that the sample's lists allow.
  void Allowed() {
    // With these values no offset test objects, so a case can change one of them and know that
    // this change alone turned the offset off.
    Set("InputBin", "Tray1");
    Set("PaperType", "Plain");
    Set("OutputPaperSize", "A4");
    Set("BookletFinishing", "Off");
    Set("FoldingType", "Off");
    Set("OutputBin", "MainTray");
  }
  std::string Offset(int32_t pdl = kJclPdlPclXl) { return Run<CJclItem_JobOffset>(pdl); }
  // What a forbidden offset writes in place of the requested one: the offset switched off and its
  // count reset to 0.
  const std::string kOff = "@PJL SET JOBOFFSET=OFF\n@PJL SET JOBATTR=\"@OCSN=0\"\n";
};

// --- Output bin -----------------------------------------------------------------------

class OutputBinRowTest : public jclitemtest::JclItemTest,
                         public ::testing::WithParamInterface<JclOutputBinRow> {};

// With PageOrder not yet set the order is NORMAL for each bin. BackToFront then gives INVERSE only
// on rows whose byPageOrder flag is set; the other bins keep NORMAL.
TEST_P(OutputBinRowTest, WritesBinAndPageOrder) {
  Set("PJLOutputBin", GetParam().bin);
  EXPECT_EQ(Run<CJclItem_OutputBin>(), Pjl("OUTBIN", GetParam().bin) + Attr("PODR", "NORMAL"));
  Set("PageOrder", "BackToFront");
  EXPECT_EQ(
      Run<CJclItem_OutputBin>(),
      Pjl("OUTBIN", GetParam().bin) + Attr("PODR", GetParam().byPageOrder ? "INVERSE" : "NORMAL"));
}
// Runs the test once per table row, so a new row is covered without a change here. The names
// CaseName makes must be unique within the suite, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Table, OutputBinRowTest, ::testing::ValuesIn(kJclOutputBins),
                         [](const auto& i) { return CaseName(i.param.bin); });

TEST_F(OutputItemTest, OutputBinEdges) {
  Set("PJLOutputBin", "SIDETRAY");
  Set("PageOrder", "BackToFront");
  EXPECT_EQ(Run<CJclItem_OutputBin>(),
            "@PJL SET OUTBIN=SIDETRAY\n@PJL SET JOBATTR=\"@PODR=INVERSE\"\n");
  Set("PageOrder", "FrontToBack");
  EXPECT_EQ(Run<CJclItem_OutputBin>(), Pjl("OUTBIN", "SIDETRAY") + Attr("PODR", "NORMAL"));
  // The attribute-list mode drops the OUTBIN line and writes the page order bare, without the PJL
  // wrapper.
  EXPECT_EQ(Run<CJclItem_OutputBin>(kJclPdlPclXl, kJclModeAttrList), "@PODR=NORMAL\n");
  // A bin must match a table name exactly: "sidetray" differs from the accepted "SIDETRAY" only in
  // case and writes nothing, not even the page order.
  for (const char* bin : {"OUTBIN11", "OUTBIN102", "sidetray", "OUTBIN0"}) {
    Set("PJLOutputBin", bin);
    EXPECT_EQ(Run<CJclItem_OutputBin>(), "") << bin;
  }
  Set("PJLOutputBin", "MAINTRAY");
  EXPECT_EQ(Run<CJclItem_OutputBin>(kJclPdlPostScript), "");
  JobType("Form");
  EXPECT_EQ(Run<CJclItem_OutputBin>(), "");
}

// --- Job offset -----------------------------------------------------------------------

class OffsetRowTest : public OutputItemTest, public ::testing::WithParamInterface<JclOffsetRow> {};

TEST_P(OffsetRowTest, WritesTheStackingLines) {
  const JclOffsetRow& row = GetParam();
  Allowed();
  Set("OffsetStacking", row.option);
  // The two counts differ on purpose: a row that read its OCSN value from the wrong setting would
  // give 2 for 3, or 3 for 2.
  Set("PageOffset", "3");
  Set("CollateOffset", "2");
  std::string lines = Pjl("JOBOFFSET", row.jobOffset);
  // A row can name the setting that holds the count, carry a fixed count, or leave both null,
  // which gives the JOBOFFSET line alone.
  if (row.ocsnFeature != nullptr) lines += Attr("OCSN", m_mgr.options[row.ocsnFeature]);
  if (row.ocsnValue != nullptr) lines += Attr("OCSN", row.ocsnValue);
  EXPECT_EQ(Offset(), lines);
  // PostScript gets the same lines with CR LF ends, but only for rows that allow it; the others
  // write nothing.
  EXPECT_EQ(Offset(kJclPdlPostScript), row.postScript ? jclitemtest::CrLf(lines) : "");
}
INSTANTIATE_TEST_SUITE_P(Table, OffsetRowTest, ::testing::ValuesIn(kJclOffsetStacking),
                         [](const auto& i) { return CaseName(i.param.option); });

TEST_F(OutputItemTest, OffsetLinesOfTheDevice) {
  Allowed();
  Set("OffsetStacking", "OffsetPerPage");
  Set("PageOffset", "5");
  EXPECT_EQ(Offset(), "@PJL SET JOBOFFSET=PAGES\n@PJL SET JOBATTR=\"@OCSN=5\"\n");
  // A missing count still writes the OCSN line, with nothing after the equals sign. This differs
  // from the control code below, which drops that line and keeps JOBOFFSET.
  Unset("PageOffset");
  EXPECT_EQ(Offset(), "@PJL SET JOBOFFSET=PAGES\n@PJL SET JOBATTR=\"@OCSN=\"\n");
  Set("PageOffset", "5\x1B");  // a control code writes no OCSN line
  EXPECT_EQ(Offset(), "@PJL SET JOBOFFSET=PAGES\n");
  Set("OffsetStacking", "OffsetPerJob");
  EXPECT_EQ(Offset(), "@PJL SET JOBOFFSET=ON\n");
  EXPECT_EQ(Offset(kJclPdlPostScript), "");
  Set("OffsetStacking", "Sometimes");
  EXPECT_EQ(Offset(), "");
  Unset("OffsetStacking");
  EXPECT_EQ(Offset(), "");
  Set("pfsst_DevicePF", "Tolvar");
  EXPECT_EQ(Offset(), "");
}

// Starts from an allowed OffsetPerSet job, which writes SET with no count, and breaks one
// condition at a time. A forbidden job writes kOff, while a setting that can't be read skips its
// test and so doesn't forbid anything.
TEST_F(OutputItemTest, OffsetForbiddenByPaperSizeOrFinishing) {
  Allowed();
  Set("OffsetStacking", "OffsetPerSet");
  EXPECT_EQ(Offset(), "@PJL SET JOBOFFSET=SET\n");
  // The paper type outside the list.
  Set("PaperType", "Tab1");
  EXPECT_EQ(Offset(), kOff);
  EXPECT_EQ(Offset(kJclPdlPostScript),
            "@PJL SET JOBOFFSET=OFF\r\n@PJL SET JOBATTR=\"@OCSN=0\"\r\n");
  // From the bypass tray its paper type counts.
  Set("InputBin", "Bypass");
  Set("BypassPaperType", "Recycled");
  EXPECT_EQ(Offset(), Pjl("JOBOFFSET", "SET"));
  Set("BypassPaperType", "Coated");
  EXPECT_EQ(Offset(), kOff);
  Unset("BypassPaperType");  // skipped
  EXPECT_EQ(Offset(), Pjl("JOBOFFSET", "SET"));
  // Without an input bin the paper type isn't tested at all: the same "Tab1" that gave kOff from
  // Tray1 now passes.
  Unset("InputBin");  // skipped, also with a paper type outside the list
  Set("PaperType", "Tab1");
  EXPECT_EQ(Offset(), Pjl("JOBOFFSET", "SET"));
  Set("PaperType", "Plain");
  Set("InputBin", "Tray1");
  // The size: the output size, or the paper size for "SameAsPaperSize".
  Set("OutputPaperSize", "A5");
  EXPECT_EQ(Offset(), kOff);
  Set("OutputPaperSize", "SameAsPaperSize");
  EXPECT_EQ(Offset(), Pjl("JOBOFFSET", "SET"));  // no paper size: skipped
  Set("PaperSize", "A5");
  EXPECT_EQ(Offset(), kOff);
  Set("PaperSize", "LETTER");
  EXPECT_EQ(Offset(), Pjl("JOBOFFSET", "SET"));
  // PaperSize counts only through "SameAsPaperSize". With no output size the forbidden A5 is not
  // looked at, and the offset stays.
  Unset("OutputPaperSize");
  Set("PaperSize", "A5");
  EXPECT_EQ(Offset(), Pjl("JOBOFFSET", "SET"));
  // Finishing.
  const std::pair<const char*, const char*> finishing[] = {{"BookletFinishing", "Fold"},
                                                           {"FoldingType", "BiFoldSingleInside"},
                                                           {"OutputBin", "SideTray"}};
  for (const auto& [feature, value] : finishing) {
    // Copies the allowed value so it can be put back after the check; otherwise the first
    // forbidden finishing would also explain the results of the later ones.
    const std::string before = m_mgr.options[feature];
    Set(feature, value);
    EXPECT_EQ(Offset(), kOff) << feature;
    Set(feature, before);
  }
  Unset("BookletFinishing");
  Unset("FoldingType");
  EXPECT_EQ(Offset(), Pjl("JOBOFFSET", "SET"));
}

// Shows which tests depend on the lists in the description. An empty list allows nothing, a
// missing list tests nothing, and the folding test works without either.
TEST_F(OutputItemTest, OffsetMacrosFromTheDescription) {
  Allowed();
  Set("OffsetStacking", "OffsetPerCollate");
  Set("CollateOffset", "4");
  const std::string on = Pjl("JOBOFFSET", "COPIES") + Attr("OCSN", "4");
  EXPECT_EQ(Offset(), on);
  // Empty lists forbid the offset.
  EmptyLists();
  EXPECT_EQ(Offset(), kOff);
  Unset("InputBin");  // the paper-size list alone still forbids it
  EXPECT_EQ(Offset(), kOff);
  // A description without the macros skips both tests.
  Bare();
  Set("InputBin", "Tray1");
  Set("PaperType", "Tab1");
  Set("OutputPaperSize", "A5");
  // Tab1 and A5 are both refused under the sample's lists, yet pass here because there is no list
  // to compare them with.
  EXPECT_EQ(Offset(), on);
  Set("FoldingType", "ZTriFoldSingleInside");
  EXPECT_EQ(Offset(), kOff);
}

// --- Tab margin shift -----------------------------------------------------------------

TEST_F(OutputItemTest, TabMarginShift) {
  EXPECT_EQ(Run<CJclItem_TabMarginShift>(), "");
  Set("TabMarginShift", "NoShift");
  EXPECT_EQ(Run<CJclItem_TabMarginShift>(kJclPdlPostScript), "@PJL SET JOBATTR=\"@TABS=OFF\"\r\n");
  // Custom needs TabMarginShiftValue; while that is unset no line is written.
  Set("TabMarginShift", "Custom");
  EXPECT_EQ(Run<CJclItem_TabMarginShift>(), "");
  // The value is read as a leading integer: "7mm" gives 7, and text without a number, such as
  // "wide", gives 0 instead of dropping the line.
  const std::pair<const char*, const char*> values[] = {
      {"12", "12"}, {"-3", "-3"}, {"7mm", "7"}, {"wide", "0"}, {"", "0"}};
  for (const auto& [text, number] : values) {
    Set("TabMarginShiftValue", text);
    EXPECT_EQ(Run<CJclItem_TabMarginShift>(), Attr("TABS", number)) << text;
  }
  JobType("Fax");
  EXPECT_EQ(Run<CJclItem_TabMarginShift>(), "");
}

// --- Face up or down ------------------------------------------------------------------

class FaceRowTest : public jclitemtest::JclItemTest,
                    public ::testing::WithParamInterface<JclCodePair> {};

TEST_P(FaceRowTest, WritesTheFace) {
  Set("OutputOption", GetParam().option);
  EXPECT_EQ(Run<CJclItem_OutputOption>(kJclPdlPostScript),
            "@PJL SET JOBATTR=\"@FACE=" + std::string(GetParam().code) + "\"\r\n");
}
INSTANTIATE_TEST_SUITE_P(Table, FaceRowTest, ::testing::ValuesIn(kJclFaceOptions),
                         [](const auto& i) { return CaseName(i.param.option); });

// Auto gives UP only when coil punching and a coated or tab paper come together. Coated1 without
// coil, CoilPunchTab on Plain, and Tab3 with 2Hole each meet one half of the condition and stay
// OFF.
TEST_F(OutputItemTest, AutoFaceByCoilPunchAndPaper) {
  Set("OutputOption", "Auto");
  EXPECT_EQ(Run<CJclItem_OutputOption>(), "@PJL SET JOBATTR=\"@FACE=OFF\"\n");
  Set("PaperType", "Coated1");
  EXPECT_EQ(Run<CJclItem_OutputOption>(), Attr("FACE", "OFF"));  // no coil punching
  Set("PunchHoleInMenu", "CoilPunch");
  EXPECT_EQ(Run<CJclItem_OutputOption>(), "@PJL SET JOBATTR=\"@FACE=UP\"\n");
  Set("PunchHoleInMenu", "CoilPunchTab");
  Set("PaperType", "Plain");
  EXPECT_EQ(Run<CJclItem_OutputOption>(), Attr("FACE", "OFF"));
  Set("PaperType", "Tab3");
  EXPECT_EQ(Run<CJclItem_OutputOption>(), Attr("FACE", "UP"));
  Set("PunchHoleInMenu", "2Hole");
  EXPECT_EQ(Run<CJclItem_OutputOption>(), Attr("FACE", "OFF"));
  Set("OutputOption", "Sideways");
  EXPECT_EQ(Run<CJclItem_OutputOption>(), "");
  Set("OutputOption", "FaceUp");
  Set("pfsst_DevicePF", "Tolvar");
  EXPECT_EQ(Run<CJclItem_OutputOption>(), "");
}

}  // namespace jclitem_output_test
