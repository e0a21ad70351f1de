// tests/pf/framework/watermark/watermark_predef_test.cpp - the predefined watermarks
// A "WaterMarkDefaultList" of a manager of plain maps: a name twice, an option without a
// name, an option without "*Text:", font keys as names, numbers and flag lists.
#include "qvpf/watermark.h"

#include "qvpf/datamgr.h"

#include "support/settings_mgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace watermark_predef_test {
namespace {

using Names = std::vector<std::u16string>;

// Attr and Key join list name, option and keyword with blanks into one map key, such as
// "WaterMarkDefaultList wm1 *Text:", so a test can add or replace a single keyword after SetUp.
// Attr stores wide text, and Key stores a narrow text as a one-element list.
class WaterMarkPreDefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Four options give only two names: wm3 repeats the name A of wm1, and wm4 gets no keyword at
    // all.
    m_mgr.optionNames["WaterMarkDefaultList"] = {"wm1", "wm2", "wm3", "wm4"};
    Attr("wm1", "*Name:", u"A");
    Attr("wm1", "*Text:", u"First A");
    Attr("wm2", "*Name:", u"B");
    Attr("wm3", "*Name:", u"A");
    Attr("wm3", "*Text:", u"Second A");
    Attr("wm2", "*FontFaceName:", u"DejaVu Sans");
    Key("wm1", "*Type:", "Text");
    // The leading blank and the trailing letters are deliberate: the angle must still read as -45.
    Key("wm1", "*Angle:", " -45deg");
    Key("wm1", "*Position:", "RightBottom");
    Key("wm2", "*FontWeight:", "FW_BOLD");
    Key("wm2", "*FontHeight:", "36");
    Key("wm2", "*FontItalic:", "true");
    Key("wm2", "*FontUnderline:", "True");
    Key("wm2", "*FontCharSet:", "300");
    Key("wm2", "*FontClipPrecision:", "CLIP_DFA_DISABLE|CLIP_LH_ANGLES");
    Key("wm2", "*FontPitchAndFamily:", "VARIABLE_PITCH|FF_SWISS");
    // Only these five settings get a default. Others, such as wmTimeFormat and wmColor, have none
    // and must load as an empty text or 0.
    for (const auto& [setting, value] :
         std::vector<std::pair<std::string, std::string>>{{"wmType", "Bitmap"},
                                                          {"wmText", "Default text"},
                                                          {"wmAngle", "30"},
                                                          {"wmPosition", "Center"},
                                                          {"wmBorder", "Square"}})
      m_mgr.featureKeywords[setting + " DefaultOption"] = {value, "ignored"};
    m_dm.SetDeviceModelMgr(&m_mgr);
  }
  void Attr(const char* option, const char* keyword, const std::u16string& text) {
    m_mgr.attributes[std::string("WaterMarkDefaultList ") + option + " " + keyword] = text;
  }
  void Key(const char* option, const char* keyword, const std::string& text) {
    m_mgr.optionKeywords[std::string("WaterMarkDefaultList ") + option + " " + keyword] = {text};
  }

  // m_dm is given the address of m_mgr, so m_mgr is declared first and destroyed last.
  pftest::SettingsMgr m_mgr;
  Qvpf::CDataMgr m_dm;
};

TEST_F(WaterMarkPreDefTest, TheFirstOptionOfANameDefinesIt) {
  Qvpf::CWaterMarkPreDef pre(&m_dm);
  EXPECT_EQ(pre.GetNames(), (Names{u"A", u"B"}));
  EXPECT_EQ(pre.GetCount(), 2u);
  EXPECT_EQ(pre.GetCapacity(), 2u);
  EXPECT_TRUE(pre.Contains(u"B"));
  EXPECT_FALSE(pre.Contains(u"a"));
  ASSERT_EQ(pre.Load(&m_dm, u"A"), S_OK);
  // Both wm1 and wm3 are called A. Reading "Second A" here would mean that the later option had
  // replaced the earlier one.
  EXPECT_EQ(m_mgr.wides["wmText"], u"First A");
  EXPECT_EQ(pre.Load(&m_dm, u"C"), E_FAIL);
}

TEST_F(WaterMarkPreDefTest, LoadWritesEverySettingWithTheDefaultsForMissingKeywords) {
  Qvpf::CWaterMarkPreDef pre(&m_dm);
  ASSERT_EQ(pre.Load(&m_dm, u"B"), S_OK);
  EXPECT_EQ(m_mgr.wides["wmName"], u"B");
  EXPECT_EQ(m_mgr.options["wmType"], "Bitmap");       // "DefaultOption", first text
  EXPECT_EQ(m_mgr.wides["wmText"], u"Default text");  // no "*Text:"
  EXPECT_EQ(m_mgr.ints["wmAngle"], 30);
  EXPECT_EQ(m_mgr.options["wmBorder"], "Square");
  EXPECT_EQ(m_mgr.options["wmTimeFormat"], "");  // neither keyword nor default
  EXPECT_EQ(m_mgr.ints["wmColor"], 0);
  // The vector comparison checks the sequence of the option writes as well as their names.
  // wmRepeatOnWholePage is written although wm2 has neither a keyword nor a default for it.
  std::vector<std::string> written;
  for (const auto& [feature, option] : m_mgr.sets) written.push_back(feature);
  EXPECT_EQ(written, (std::vector<std::string>{"wmType", "wmTimeFormat", "wmPosition",
                                               "wmRepeatOnWholePage", "wmBorder"}));
  // 92 bytes is a whole LOGFONTW: five 4-byte numbers, eight single bytes and 32 UTF-16 units of
  // face name, 20 + 8 + 64.
  ASSERT_EQ(m_mgr.binaries["wmLogfont"].size(), 92u);
  LOGFONTW font;
  std::memcpy(&font, m_mgr.binaries["wmLogfont"].data(), 92);
  EXPECT_EQ(font.lfHeight, 36);
  EXPECT_EQ(font.lfWeight, 700);

  // The second load runs over the values B left behind, so the angle must go from the default 30
  // to A's own -45.
  ASSERT_EQ(pre.Load(&m_dm, u"A"), S_OK);
  EXPECT_EQ(m_mgr.options["wmType"], "Text");
  EXPECT_EQ(m_mgr.ints["wmAngle"], -45);
  EXPECT_EQ(m_mgr.options["wmPosition"], "RightBottom");
}

TEST_F(WaterMarkPreDefTest, FontKeysBecomeTheLogicalFont) {
  Qvpf::CWaterMarkPreDef pre(&m_dm);
  LOGFONTW font;
  // ReadLogFont takes the option name "wm2", whereas Load takes the watermark name "B".
  pre.ReadLogFont(&m_dm, "wm2", font);
  EXPECT_EQ(font.lfHeight, 36);
  EXPECT_EQ(font.lfWidth, 0);  // missing key
  EXPECT_EQ(font.lfWeight, 700);
  EXPECT_EQ(font.lfItalic, 0);  // "true" is not "True"
  EXPECT_EQ(font.lfUnderline, 1);
  EXPECT_EQ(font.lfStrikeOut, 0);
  // The field is one byte wide, so 300 keeps only its low byte, 44.
  EXPECT_EQ(font.lfCharSet, 300 & 0xFF);
  EXPECT_EQ(font.lfClipPrecision, 64 | 16);
  EXPECT_EQ(font.lfPitchAndFamily, 34);
  EXPECT_EQ(std::u16string(font.lfFaceName), u"DejaVu Sans");
  // The face name field has 32 units including the terminating zero, so 40 letters are cut to 31.
  Attr("wm2", "*FontFaceName:", std::u16string(40, u'f'));
  pre.ReadLogFont(&m_dm, "wm2", font);
  EXPECT_EQ(std::u16string(font.lfFaceName), std::u16string(31, u'f'));
}

struct Constant {
  const char* text;
  int32_t value;
};

TEST(WaterMarkPreDefParseTest, ConstantsNamesAndNumbers) {
  // Parsing works on the text alone, so no data manager is needed.
  Qvpf::CWaterMarkPreDef pre(nullptr);
  // A text is either a known constant, matched with its case, or a number read up to the first
  // character that does not fit: " -12x" gives -12, while "fw_bold" is neither and gives 0.
  const Constant constants[] = {
      {"FW_BOLD", 700},
      {"550", 550},
      {" -12x", -12},
      {"fw_bold", 0},
      {"", 0},
      {"FW_ULTRALIGHT", 200},
      {"CLIP_DFA_DISABLE", 64},
      {"CLIP_DFA_OVERRIDE", 64},
      {"MAC_CHARSET", 77},
      {"OUT_PS_ONLY_PRECIS", 10},
      {"OEM_CHARSET", 255},
      {"CLIP_MASK", 15},
      {"CLEARTYPE_QUALITY", 5},
      {"FF_DECORATIVE", 80},
      {"THAI_CHARSET", 222},
      {"OUT_OUTLINE_PRECIS", 8},
  };
  for (const Constant& c : constants) EXPECT_EQ(pre.ParseGdiConstant(c.text), c.value) << c.text;
  // The parts between the bars are combined by OR, and empty parts add nothing:
  // "|FF_ROMAN||FIXED_PITCH|" is 16 | 1 = 17. A part that is not recognised counts as 0.
  const Constant flags[] = {
      {"VARIABLE_PITCH|FF_SWISS", 34},
      {"VARIABLE_PITCH | FF_SWISS", 0},  // parts are not trimmed
      {"|FF_ROMAN||FIXED_PITCH|", 17},
      {"", 0},
      {"CLIP_EMBEDDED|CLIP_TT_ALWAYS", 160},
  };
  for (const Constant& c : flags) EXPECT_EQ(pre.ParseFlagList(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace watermark_predef_test
