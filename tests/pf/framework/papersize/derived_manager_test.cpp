// tests/pf/framework/papersize/derived_manager_test.cpp - the derived paper sizes and the
// paper information through the manager, over the sample printer's real "PaperSize"
// The sample printer under Unidrv: its GPD sizes A4, LETTER and A5 are spooler forms, the
// driver's form "TQ Postcard" (100000 x 148000) is a common form, and the custom-page
// limits are 900..2970 by 1480..4320 tenths of a millimetre.

#include "qvpf/attrquery.h"
#include "qvpf/paperinfo.h"
#include "qvpf/papersize_derived.h"

#include "papersize/sample_papersize.h"
#include "win/spooler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace derived_manager_test {

using Names = std::vector<std::string>;

class DerivedOverPaperSizeTest : public pftest::SamplePaperSizeTest {
 protected:
  Names Options(const char* feature, DWORD flags = 0) {
    Names names;
    if (FAILED(m_mgr.GetOptionNames(feature, names, flags))) return {"(failed)"};
    return names;
  }
  Names Keyword(const char* feature, const char* option, const char* keyword) {
    Names values;
    if (FAILED(m_mgr.GetOptionKeywordValue(feature, option, keyword, values))) return {"(failed)"};
    return values;
  }
  std::string Current(const char* feature) {
    std::string value;
    if (FAILED(m_mgr.GetOptionString(feature, value))) return "(failed)";
    return value;
  }
  /// The option name of the form "TQ Postcard": "QVC_" and its position in the spooler's
  /// forms database.
  std::string Postcard() {
    DWORD needed = 0, count = 0;
    EnumFormsW(m_printer, 1, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    if (!EnumFormsW(m_printer, 1, buffer.data(), needed, &needed, &count)) return "(none)";
    const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
      if (std::u16string(forms[i].pName) == u"TQ Postcard") return "QVC_" + std::to_string(i + 1);
    }
    return "(none)";
  }
  Qvpf::IDeviceModelMgr* m_holder = &m_mgr;
};

TEST_F(DerivedOverPaperSizeTest, PaperInfoMeasuresThePaperSizeOption) {
  ASSERT_EQ(Current("PaperSize"), "A4");
  // The GPD's A4 in master units of 600 per inch: (4960,7015), origin (100,100), printable
  // (4760,6815); each x 254 / 6 micrometres, truncated: 209973 x 296968, origin 4233,
  // printable 201506 x 288501, so the right and bottom margins are 4234.
  for (const char* paper : {"A4", "SameAsPaperSize"}) {
    std::unique_ptr<Qvpf::CPaperInfo> info(Qvpf::CPaperInfo::Create(&m_holder, paper));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->Init()) << paper;
    EXPECT_EQ(info->GetWidth(), 209973) << paper;
    EXPECT_EQ(info->GetLength(), 296968) << paper;
    EXPECT_EQ(info->GetImageableWidth(), 201506) << paper;
    EXPECT_EQ(info->GetImageableLength(), 288501) << paper;
    EXPECT_EQ(info->GetLeft(), 4233) << paper;
    EXPECT_EQ(info->GetTop(), 4233) << paper;
    EXPECT_EQ(info->GetRight(), 4234) << paper;
    EXPECT_EQ(info->GetBottom(), 4234) << paper;
  }
  EXPECT_EQ(Qvpf::CalcFitZoomPercent(&m_holder, "A4", "SameAsPaperSize"), 100);
}

TEST_F(DerivedOverPaperSizeTest, OutputSizeOffersSameAsTheOutputableSizesAndFormsInLimits) {
  // The postcard's length is the shortest allowed: a form at a limit is offered.
  EXPECT_EQ(Options("OutputPaperSize"),
            (Names{"SameAsPaperSize", "A4", "LETTER", "A5", Postcard()}));
  Setting("pfsst_DeviceConfiguration") = "CFinisher";  // LETTER cannot be output
  for (const char* oversized : {"On", "Off"}) {        // whether PaperSize shows oversized paper
    Setting("DisplayOversizedPaper") = oversized;
    EXPECT_EQ(Options("OutputPaperSize"), (Names{"SameAsPaperSize", "A4", "A5", Postcard()}))
        << oversized;
  }
  EXPECT_EQ(Keyword("OutputPaperSize", "SameAsPaperSize", "PaperDimension"),
            (Names{"209973", "296968"}));
  EXPECT_EQ(Keyword("OutputPaperSize", Postcard().c_str(), "PaperDimension"),
            (Names{"100000", "148000"}));
}

TEST_F(DerivedOverPaperSizeTest, OutputSizeKeepsItsChoiceWhileTheFormCheckMatches) {
  ASSERT_EQ(m_mgr.SetOptionString("OutputPaperSize", Postcard()), S_OK);
  EXPECT_NE(Current("SelectedOutputFormCRC"), "0");
  EXPECT_EQ(Current("OutputPaperSize"), Postcard());
  ASSERT_EQ(m_mgr.SetOptionString("OutputPaperSize", "SameAsPaperSize"), S_OK);
  EXPECT_EQ(Current("OutputPaperSize"), "SameAsPaperSize");
  const BYTE backslash[] = {0x5C, 0x00};  // the form name of "SameAsPaperSize"
  EXPECT_EQ(Current("SelectedOutputFormCRC"), std::to_string(Qvpf::CalcCrc16(backslash, 2)));
}

TEST_F(DerivedOverPaperSizeTest, MarginEntryStoresTheFormNumberAndItsName) {
  Setting("DevmodeEmulation") = "Off";  // the display name is the form's size text
  EXPECT_EQ(Options("MarginsEntry2_PaperSize"),
            (Names{"A4", "LETTER", "A5", Postcard(), "NotDefined"}));
  EXPECT_EQ(Current("MarginsEntry2_PaperSize"), "NotDefined");
  ASSERT_EQ(m_mgr.SetOptionString("MarginsEntry2_PaperSize", Postcard()), S_OK);
  const std::string stored = Setting("MarginsEntry2_PaperSize");
  EXPECT_GE(std::atoi(stored.c_str()), 20000) << stored;
  EXPECT_EQ(Current("MarginsEntry2_PaperSize"), Postcard());
  std::u16string formName;
  ASSERT_EQ(m_mgr.GetOptionWide("MarginsEntry2_SelectedFormName", formName), S_OK);
  EXPECT_EQ(formName, u"TQ Postcard");
  ASSERT_EQ(m_mgr.SetOptionString("MarginsEntry2_PaperSize", "NotDefined"), S_OK);
  EXPECT_EQ(Setting("MarginsEntry2_PaperSize"), "0");
}

TEST_F(DerivedOverPaperSizeTest, MarginEntryRefusesAFormNamedWithoutItsSizeText) {
  ASSERT_TRUE(m_mgr.IsDevmodeEmulationEnabled());  // the display name is the form name
  EXPECT_EQ(m_mgr.SetOptionString("MarginsEntry2_PaperSize", Postcard()), E_FAIL);
  EXPECT_EQ(Current("MarginsEntry2_PaperSize"), "NotDefined");
}

TEST_F(DerivedOverPaperSizeTest, PreviewsLeaveOutSpecifySizePerfectBindingKeepsIt) {
  const Names forms = {"A4", "LETTER", "A5", Postcard()};
  EXPECT_EQ(Options("wmPreviewPaperSize"), forms);
  EXPECT_EQ(Options("EnvowizPaperSize"), forms);
  Names withCustom = forms;
  withCustom.push_back("SpecifySize");
  EXPECT_EQ(Options("BodyPaperSize"), withCustom);
  EXPECT_EQ(Options("FinishingSize"), withCustom);
}

TEST_F(DerivedOverPaperSizeTest, FinishingSizeOfAnA4BodyCutAtTheForeEdge) {
  // A4 by its nominal (2100,2970); the fore-edge cut trims 30 x 40: 2070 x 2930.
  EXPECT_EQ(Keyword("BodyPaperSize", "A4", "PaperDimension"), (Names{"210000", "297000"}));
  ASSERT_EQ(m_mgr.SetOptionString("BodyPaperSize", "A4"), S_OK);
  ASSERT_EQ(m_mgr.SetOptionString("CutMethod", "CutMinForeEdge"), S_OK);
  EXPECT_EQ(Keyword("FinishingSize", "SpecifySize", "PaperDimension"), (Names{"207000", "293000"}));
}

TEST_F(DerivedOverPaperSizeTest, CustomPageLimitsComeFromTheDescription) {
  int32_t widthMax = 0, widthMin = 0, lengthMax = 0, lengthMin = 0;
  ASSERT_TRUE(Qvpf::GetCustomPageLimits(&m_mgr, &widthMax, &widthMin, &lengthMax, &lengthMin));
  EXPECT_EQ(widthMax, 297000);
  EXPECT_EQ(widthMin, 90000);
  EXPECT_EQ(lengthMax, 432000);
  EXPECT_EQ(lengthMin, 148000);
}

}  // namespace derived_manager_test
