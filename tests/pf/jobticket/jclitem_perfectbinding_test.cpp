// tests/pf/jobticket/jclitem_perfectbinding_test.cpp - the perfect-binding item
#include "qvjobticket/jclitem_perfectbinding.h"

#include "jclitem_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace jclitem_perfectbinding_test {

using namespace Qvpf;
using jclitemtest::Attr;
using jclitemtest::CaseName;
using jclitemtest::CrLf;

// Starts from a complete left-bound job, so each test changes only the options it is about and
// compares the text the item writes. Tests either run the whole item through Block() or build it
// on m_mgr and m_record and call a single step. A step that works with paper sizes needs
// LoadSizes() first.
class PerfectBindingTest : public jclitemtest::SampleMacroTest {
 protected:
  void SetUp() override {
    SampleMacroTest::SetUp();
    Set("EnablePerfectBinding", "True");
    // Dimensions are hundredths of a millimetre and are written as whole millimetres: 21000 gives
    // PBBW=210.
    Size("BodyPaperSize", "A4", "21000", "29700");
    // The item sorts the sides itself: 29700 by 19900 still gives PBTW=199 and PBTH=297.
    Size("FinishingSize", "B5", "29700", "19900");  // width and length in either order
    // The cover runs the other way from body and book: its shorter side, 320, is written as PBCH
    // and its longer side, 450, as PBCW.
    Size("CoverPaperSize", "SRA3", "32000", "45000");
    Set("CutMethod", "Auto");
    Set("BindingPosition", "LeftBind");
  }
  // Selects the option and stores its dimensions under a key such as "BodyPaperSize A4
  // PaperDimension". Both halves are needed, since a selected size without its dimensions makes
  // the item write nothing.
  void Size(const char* feature, const char* option, const char* a, const char* b) {
    Set(feature, option);
    m_mgr.optionKeywords[std::string(feature) + " " + option + " PaperDimension"] = {a, b};
  }
  std::string Block() { return Run<CJclItem_PerfectBinding>(); }
  /// The block's lines of body, book and cover for the sizes of SetUp.
  static std::string SizeLines(const std::string& edge, const std::string& trim) {
    // The trim argument is finished text, so a caller can pass a PBTC line with or without a
    // value. The cover size comes last, which lets tests append the lines that follow it.
    return Attr("PBRE", edge) + trim + Attr("PBBP", "FORMALSIZE") + Attr("PBBW", "210") +
           Attr("PBBH", "297") + Attr("PBTP", "FORMALSIZE") + Attr("PBTW", "199") +
           Attr("PBTH", "297") + Attr("PBCP", "FORMALSIZE") + Attr("PBCH", "320") +
           Attr("PBCW", "450");
  }
};

// The expected text is spelled out instead of being built with Attr, so a mistake in that helper
// cannot hide here. The book is as long as the body but narrower, hence FACE. The allowance is
// (210 - 199) / 2 = 5 in whole numbers, giving ISXO=-5 and ISXT=5.
TEST_F(PerfectBindingTest, LeftBindGolden) {
  // Body 210 x 297, book 199 x 297, cut "Auto", image shift off.
  EXPECT_EQ(Block(),
            "@PJL SET JOBATTR=\"@PBRE=LEFT\"\n"
            "@PJL SET JOBATTR=\"@PBTC=FACE\"\n"
            "@PJL SET JOBATTR=\"@PBBP=FORMALSIZE\"\n"
            "@PJL SET JOBATTR=\"@PBBW=210\"\n"
            "@PJL SET JOBATTR=\"@PBBH=297\"\n"
            "@PJL SET JOBATTR=\"@PBTP=FORMALSIZE\"\n"
            "@PJL SET JOBATTR=\"@PBTW=199\"\n"
            "@PJL SET JOBATTR=\"@PBTH=297\"\n"
            "@PJL SET JOBATTR=\"@PBCP=FORMALSIZE\"\n"
            "@PJL SET JOBATTR=\"@PBCH=320\"\n"
            "@PJL SET JOBATTR=\"@PBCW=450\"\n"
            "@PJL SET JOBATTR=\"@ISXO=-5\"\n"
            "@PJL SET JOBATTR=\"@ISXT=5\"\n"
            "@PJL SET JOBATTR=\"@ISYO=0\"\n"
            "@PJL SET JOBATTR=\"@ISYT=0\"\n");
}

// Switches on the optional groups together to fix their order, then repeats the run for two other
// bindings to show which values turn with the spine.
TEST_F(PerfectBindingTest, FullBlockInOrder) {
  Set("CoverPaperPrintingOptions", "FrontOnly");
  Set("CoverPaperType", "Coated1");
  Set("CoverPaperColor", "Auto");
  Set("CoverPaperTray", "Tray6A3HCF31");
  Set("EnableFinishingSizeShift", "True");
  // The finishing shifts are passed on as text, decimals and sign included, and stay the same for
  // each binding tried here.
  Set("FinishingSizeShift_HeadTail", "1.5");
  Set("FinishingSizeShift_Fore", "-0.5");
  Set("EnableImagePositionShift", "True");
  Set("ImagePositionShift_Height", "3");
  Set("ImagePositionShift_Width", "4");
  Set("EnableTrimAngleShift_HeadTail", "True");
  Set("TrimAngleShift_Head", "H1");
  Set("TrimAngleShift_Tail", "T2");
  Set("EnableTrimAngleShift_Fore", "True");
  Set("TrimAngleShift_Fore", "6");
  Set("EnableTrimPositionShift", "True");
  Set("TrimPositionShift_HeadTail", "7");
  Set("EnableCoverPositionShift", "True");
  Set("CoverPositionShift_Vertical", "8");
  Set("CoverPositionShift_Horizontal", "9");
  const std::string cover = Attr("PBCI", "OUTSIDE");
  // Takes the values that depend on the binding and holds the rest fixed. ISXT is the negative of
  // ISXO, while ISYO and ISYT are equal: x = -1, y = 3 gives -1, 1, 3, 3.
  const auto block = [&](const char* edge, int x, int y, const char* t, const char* b,
                         const char* f, const char* v, const char* px, const char* py) {
    std::string lines = SizeLines(edge, Attr("PBTC", "FACE"));
    // PBCI belongs between the book lines and the cover size, so it is inserted, not appended.
    // SizeLines must keep its PBCP line, because insert at npos would throw.
    lines.insert(lines.find("@PJL SET JOBATTR=\"@PBCP"), cover);
    return lines + Attr("PBCQ", "COATEDPAPER") + Attr("PBCC", "UNSPECIFIED") +
           Attr("PBCT", "INTRAY6") + Attr("PBAH", "1.5") + Attr("PBAW", "-0.5") +
           Attr("ISXO", std::to_string(x)) + Attr("ISXT", std::to_string(-x)) +
           Attr("ISYO", std::to_string(y)) + Attr("ISYT", std::to_string(y)) + Attr("PBAT", t) +
           Attr("PBAB", b) + Attr("PBAF", f) + Attr("PBAV", v) + Attr("PBAX", px) +
           Attr("PBAY", py);
  };
  // Allowance (210 - 199) / 2 = 5.
  EXPECT_EQ(Block(), block("LEFT", 4 - 5, 3, "H1", "T2", "6", "7", "9", "-8"));
  // On the right edge the allowance is added: 4 + 5 gives ISXO=9 and ISXT=-9. The head and tail
  // angles trade places, and the fore angle, trim position and both cover shifts take the opposite
  // sign from left binding.
  Set("BindingPosition", "RightBind");
  EXPECT_EQ(Block(), block("RIGHT", 4 + 5, 3, "T2", "H1", "-6", "-7", "-9", "8"));
  // With the spine on top, height and width trade roles: x is 3 - 5 = -2 and y is 4. The cover
  // shifts trade too, so PBAX takes the vertical 8 and PBAY the horizontal 9, both negated.
  Set("BindingPosition", "TopBind");
  EXPECT_EQ(Block(), block("TOP", 3 - 5, 4, "H1", "T2", "6", "7", "-8", "-9"));
}

TEST_F(PerfectBindingTest, TrimModeByCutMethodAndSizes) {
  struct Case {
    const char* cut;
    const char* book;  // FinishingSize PaperDimension, "w l"
    // Null and "" differ: null expects no PBTC line, "" expects the line with an empty value.
    const char* pbtc;  // null: no line
  };
  // "Auto" compares book with body, here 210 x 297: equal is OFF, narrower only is FACE, smaller
  // both ways is FULLBLEED. A book larger in either direction gets no line. The named cuts give
  // their mode even when the sizes are equal.
  const Case cases[] = {
      {"Auto", "21000 29700", "OFF"},
      {"Auto", "20000 29700", "FACE"},
      {"Auto", "20099 29000", "FULLBLEED"},
      {"Auto", "20000 30000", nullptr},
      {"Auto", "22000 29700", nullptr},
      {"CutMinForeEdge", "21000 29700", "FACE"},
      {"CutMinThreeEdges", "21000 29700", "FULLBLEED"},
      {"CutNone", "21000 29700", ""},
  };
  for (const Case& c : cases) {
    const std::string dims = c.book;
    // Splits the pair by position, so each number in the table must have exactly five digits.
    Size("FinishingSize", "B5", dims.substr(0, 5).c_str(), dims.substr(6).c_str());
    Set("CutMethod", c.cut);
    CJclItem_PerfectBinding item(&m_mgr, m_record.get());
    ASSERT_TRUE(item.LoadSizes());
    std::string out;
    item.WriteTrimMode(out);
    // Not run, so the lines end as for PostScript.
    EXPECT_EQ(out, c.pbtc ? CrLf(Attr("PBTC", c.pbtc)) : "") << c.cut << " " << c.book;
  }
}

TEST_F(PerfectBindingTest, ImageShiftOfTopBinding) {
  Set("BindingPosition", "TopBind");
  // With this cut the 5 mm allowance is not applied, although book and body still differ by 11 mm.
  // ISXO is therefore the plain height shift of 3, where "Auto" would give 3 - 5.
  Set("CutMethod", "CutMinForeEdge");
  Set("EnableImagePositionShift", "True");
  Set("ImagePositionShift_Height", "3");
  Set("ImagePositionShift_Width", "4");
  CJclItem_PerfectBinding item(&m_mgr, m_record.get());
  ASSERT_TRUE(item.LoadSizes());
  int32_t x = 0, negX = 0, y = 0, y2 = 0;
  ASSERT_TRUE(item.ComputeImageShift(x, negX, y, y2));
  EXPECT_EQ(std::vector<int32_t>({x, negX, y, y2}), std::vector<int32_t>({3, -3, 4, 4}));
  std::string out;
  item.WriteAdjustments(out);
  EXPECT_EQ(out,
            CrLf(Attr("ISXO", "3") + Attr("ISXT", "-3") + Attr("ISYO", "4") + Attr("ISYT", "4")));
  // A shift that cannot be read writes no IS line.
  Unset("ImagePositionShift_Width");
  // The same item sees the change without another LoadSizes(), as shift settings are read when the
  // shift is computed.
  EXPECT_FALSE(item.ComputeImageShift(x, negX, y, y2));
  out.clear();
  item.WriteAdjustments(out);
  EXPECT_EQ(out, "");
}

TEST_F(PerfectBindingTest, OptionalLinesAndEmptyValues) {
  // An unknown binding or cut keeps its line but empties the value, whereas an unknown cover type,
  // colour or printing option loses the line. No allowance is applied either, so the IS lines are
  // all 0.
  Set("BindingPosition", "SaddleBind");
  Set("CutMethod", "Guillotine");
  Set("CoverPaperPrintingOptions", "Inside");  // no line
  Set("CoverPaperType", "Vellum");             // no line
  Set("CoverPaperColor", "Magenta");           // no line
  Set("CoverPaperTray", "Tray9");              // an empty value
  Set("EnableFinishingSizeShift", "True");     // values unreadable
  Set("EnableTrimAngleShift_HeadTail", "True");
  // The head angle has no tail angle beside it, and neither PBAT nor PBAB is written.
  Set("TrimAngleShift_Head", "1");
  // The switch outranks the values: both shifts are set, yet no PBAX or PBAY appears.
  Set("EnableCoverPositionShift", "False");
  Set("CoverPositionShift_Vertical", "1");
  Set("CoverPositionShift_Horizontal", "1");
  EXPECT_EQ(Block(), SizeLines("", Attr("PBTC", "")) + Attr("PBCT", "") + Attr("ISXO", "0") +
                         Attr("ISXT", "0") + Attr("ISYO", "0") + Attr("ISYT", "0"));
}

// Shift texts go out as given, so their characters matter. A line break would start a new PJL line
// and costs the whole PBAH line; a double quote would close the JOBATTR string and is replaced.
TEST_F(PerfectBindingTest, OptionTextsPassTheLineSanitiser) {
  Set("EnableFinishingSizeShift", "True");
  Set("FinishingSizeShift_HeadTail", "1\r\n@PJL SET X=1");  // would end the line: dropped
  Set("FinishingSizeShift_Fore", "2\"3");                   // a quote becomes a single quote
  const std::string block = Block();
  EXPECT_EQ(block.find("PBAH"), std::string::npos) << block;
  EXPECT_NE(block.find(Attr("PBAW", "2'3")), std::string::npos) << block;
}

// The class follows the option name, not the dimensions: A4 and Custom both measure 199 x 297
// here, yet only A4 is FORMALSIZE.
TEST_F(PerfectBindingTest, SizeClassesFromTheDescriptionsMacros) {
  Set("FinishingSize", "A4");
  m_mgr.optionKeywords["FinishingSize A4 PaperDimension"] = {"19900", "29700"};
  CJclItem_PerfectBinding item(&m_mgr, m_record.get());
  std::string cls;
  EXPECT_TRUE(item.ClassifySize("FinishingSize", kJclFinishingSizeMacro, cls));
  EXPECT_EQ(cls, "FORMALSIZE");
  Set("FinishingSize", "B5");
  EXPECT_TRUE(item.ClassifySize("FinishingSize", kJclFinishingSizeMacro, cls));
  EXPECT_EQ(cls, "FORMALSIZE");
  Set("FinishingSize", "Custom");
  m_mgr.optionKeywords["FinishingSize Custom PaperDimension"] = {"19900", "29700"};
  EXPECT_TRUE(item.ClassifySize("FinishingSize", kJclFinishingSizeMacro, cls));
  EXPECT_EQ(cls, "CUSTOM");
  std::string block = Block();
  EXPECT_NE(block.find(Attr("PBTP", "CUSTOM")), std::string::npos) << block;
  // Each feature has its own list, so B5 is standard as a finishing size and custom as a body
  // size.
  Set("BodyPaperSize", "B5");  // not a standard body size
  m_mgr.optionKeywords["BodyPaperSize B5 PaperDimension"] = {"21000", "29700"};
  block = Block();
  EXPECT_NE(block.find(Attr("PBBP", "CUSTOM")), std::string::npos) << block;
  // Empty lists class every size as custom.
  EmptyLists();
  EXPECT_TRUE(item.ClassifySize("CoverPaperSize", kJclCoverSizeMacro, cls));
  EXPECT_EQ(cls, "CUSTOM");
  block = Block();
  for (const char* code : {"PBBP", "PBTP", "PBCP"})
    EXPECT_NE(block.find(Attr(code, "CUSTOM")), std::string::npos) << code;
  // Without the macros the block is dropped.
  Bare();
  // A missing macro is a failure, unlike an empty list, which still succeeds with CUSTOM.
  EXPECT_FALSE(item.ClassifySize("CoverPaperSize", kJclCoverSizeMacro, cls));
  EXPECT_EQ(Block(), "");
}

TEST_F(PerfectBindingTest, BlockDroppedWhenASizeOrSettingIsMissing) {
  // Proves that the starting job does write a block; otherwise the empty results below would show
  // nothing.
  ASSERT_NE(Block(), "");
  const char* const needed[] = {"FinishingSize", "BodyPaperSize", "CoverPaperSize", "CutMethod",
                                "BindingPosition"};
  for (const char* feature : needed) {
    // Copies the value before Unset removes it, so the next round again lacks just one setting.
    const std::string before = m_mgr.options[feature];
    Unset(feature);
    EXPECT_EQ(Block(), "") << feature;
    Set(feature, before);
  }
  // The cover size is still selected here; only its dimensions are gone.
  m_mgr.optionKeywords.erase("CoverPaperSize SRA3 PaperDimension");
  EXPECT_EQ(Block(), "");
}

TEST_F(PerfectBindingTest, GatesOfTheBlock) {
  Set("EnablePerfectBinding", "False");
  EXPECT_EQ(Block(), "");
  Unset("EnablePerfectBinding");
  EXPECT_EQ(Block(), "");
  Set("EnablePerfectBinding", "True");
  EXPECT_NE(Run<CJclItem_PerfectBinding>(kJclPdlPostScript), "");  // any language
  Set("pfsst_DevicePF", "Tolvar");
  EXPECT_EQ(Block(), "");
  // Goes back to a family that is served, so that the empty results below come from the job type
  // alone.
  Set("pfsst_DevicePF", "Standard");
  JobType("Fax");
  EXPECT_EQ(Block(), "");
  JobType("Form");
  EXPECT_EQ(Block(), "");
  JobType("SecurePrint");
  EXPECT_NE(Block(), "");
}

// --- Cover tables ---------------------------------------------------------------------

class CoverTypeRowTest : public PerfectBindingTest,
                         public ::testing::WithParamInterface<JclCodePair> {};

TEST_P(CoverTypeRowTest, WritesTheDeviceName) {
  Set("CoverPaperType", GetParam().option);
  const std::string block = Block();
  // Searching for PBCW and PBCQ together also checks that the type follows the cover size
  // directly.
  EXPECT_NE(block.find(Attr("PBCW", "450") + Attr("PBCQ", GetParam().code)), std::string::npos)
      << block;
  EXPECT_EQ(block.find("PBCC"), std::string::npos);
}
// One test per table row, so a new row is covered without a change here.
INSTANTIATE_TEST_SUITE_P(Table, CoverTypeRowTest, ::testing::ValuesIn(kJclCoverPaperTypes),
                         [](const auto& i) { return CaseName(i.param.option); });

class CoverColourRowTest : public PerfectBindingTest,
                           public ::testing::WithParamInterface<JclCodePair> {};

TEST_P(CoverColourRowTest, WritesTheDeviceName) {
  Set("CoverPaperColor", GetParam().option);
  const std::string block = Block();
  EXPECT_NE(block.find(Attr("PBCC", GetParam().code)), std::string::npos) << block;
  EXPECT_EQ(block.find("PBCQ"), std::string::npos);
}
INSTANTIATE_TEST_SUITE_P(Table, CoverColourRowTest, ::testing::ValuesIn(kJclCoverColours),
                         [](const auto& i) { return CaseName(i.param.option); });

class CoverTrayRowTest : public PerfectBindingTest,
                         public ::testing::WithParamInterface<JclCodePair> {};

TEST_P(CoverTrayRowTest, WritesTheTrayLast) {
  Set("CoverPaperTray", GetParam().option);
  const std::string block = Block();
  const std::string tray = Attr("PBCT", GetParam().code);
  // With type and colour unset, the tray line moves up to stand right behind the cover size.
  EXPECT_NE(block.find(Attr("PBCW", "450") + tray), std::string::npos) << block;
}
INSTANTIATE_TEST_SUITE_P(Table, CoverTrayRowTest, ::testing::ValuesIn(kJclCoverTrays),
                         [](const auto& i) { return CaseName(i.param.option); });

// The row tests take their expected names from the same table as the item, so a wrong name there
// would pass them. This one spells the names out.
TEST_F(PerfectBindingTest, CoverNamesOfTheDevice) {
  const std::pair<const char*, const char*> types[] = {{"Coated", "COATEDPAPER"},
                                                       {"Coated1", "COATEDPAPER"},
                                                       {"Thick2", "SUPERTHICK"},
                                                       {"Thick2Backside", "SUPERTHICKSIDE2"},
                                                       {"Other", "OTHER"}};
  for (const auto& [option, name] : types) {
    Set("CoverPaperType", option);
    EXPECT_NE(Block().find("@PJL SET JOBATTR=\"@PBCQ=" + std::string(name) + "\"\n"),
              std::string::npos)
        << option;
  }
  // A colour is not a cover type, nor a type a colour.
  Set("CoverPaperType", "White");
  Set("CoverPaperColor", "Plain");
  const std::string block = Block();
  EXPECT_EQ(block.find("PBCQ"), std::string::npos);
  EXPECT_EQ(block.find("PBCC"), std::string::npos);
  // The device name drops the leading zero: Custom04 becomes CUSTOM4.
  Set("CoverPaperColor", "Custom04");
  EXPECT_NE(Block().find("@PJL SET JOBATTR=\"@PBCC=CUSTOM4\"\n"), std::string::npos);
}

}  // namespace jclitem_perfectbinding_test
