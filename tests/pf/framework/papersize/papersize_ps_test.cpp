// tests/pf/framework/papersize/papersize_ps_test.cpp - "PaperSize" under the PostScript core
// The sample PPD's sizes reach the feature in micrometres (a point is 25400 / 72,
// rounded by the core); its ImageableArea is measured from the sheet's lower-left corner.

#include "qvpf/papersize_core.h"

#include "papersize/sample_coresize.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace papersize_ps_test {

using namespace Qvpf;
using pftest::Longs;

/// The sample PPD's model, with some rectangle answers replaced or withheld.
class ScriptedPpdModel : public CDeviceModel_Ppd {
 public:
  using CDeviceModel_Ppd::CDeviceModel_Ppd;

  /// "core option keyword" -> four values, or none for an attribute the PPD lacks.
  std::map<std::string, std::optional<std::array<LONG, 4>>> rects;

  HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                             DWORD* type, const BYTE** value, DWORD* size) override {
    const auto it = rects.find(std::string(option) + " " + keyword);
    if (it == rects.end()) {
      return CDeviceModel_Ppd::GetOptionAttribute(feature, option, keyword, type, value, size);
    }
    if (!it->second) return E_INVALIDARG;
    *type = kAnswerRect;
    *value = reinterpret_cast<const BYTE*>(it->second->data());
    *size = sizeof(*it->second);
    return S_OK;
  }
};

class PaperSizePsTest : public pftest::CoreSizeTest<CFeature_PaperSize_PS> {
 protected:
  /// Models for a feature of its own: the stand-in description model, the scripted PPD
  /// model over the sample's core helper (unless \p withCore is false) and the public model.
  ScriptedPpdModel* UseOwnModels(bool withCore = true) {
    std::unique_ptr<CDeviceModel> description =
        std::make_unique<mgrtest::StandinDescriptionModel>(m_desc.get());
    m_models.AddModel(kModelKeyPlugIn, description);
    m_models.CreatePublicModel(Devmode());
    if (!withCore) return nullptr;
    auto core = std::make_unique<ScriptedPpdModel>(static_cast<IPrintCoreHelperPS*>(m_coreHelper));
    ScriptedPpdModel* scripted = core.get();
    std::unique_ptr<CDeviceModel> base = std::move(core);
    m_models.AddModel(kModelKeyCore, base);
    return scripted;
  }
  /// The core helper's option of \p feature in the test's DEVMODE.
  std::string CoreOption(const char* feature) {
    PCSTR option = nullptr;
    if (FAILED(m_coreHelper->GetOption(Devmode(), DevmodeSize(), feature, &option))) {
      return "(failed)";
    }
    return option;
  }

  CDeviceModelContainer m_models;
};

TEST_F(PaperSizePsTest, TheFactoryMakesThePostScriptClass) { ExpectTheFactorysClass(); }

// ---- the sample's sizes -----------------------------------------------------------------

// A4 "595 842", ImageableArea "12 12 583 830"; Letter "612 792", "12 12 600 780"; A5
// "420 595", "12 12 408 583" (points: llx lly urx ury). 12 points are 4233.
const std::vector<pftest::StandardSize> kSizes = {
    {"A4", 9, u"A4", {209903, 297039}, {4233, 297039 - 4233, 205669, 297039 - 292806}},
    {"LETTER", 1, u"Letter", {215900, 279400}, {4233, 279400 - 4233, 211667, 279400 - 275167}},
    // The rounded points leave the top and bottom edges one micrometre apart.
    {"A5", 11, u"A5", {148167, 209903}, {4233, 209903 - 4233, 143933, 209903 - 205669}},
};

TEST_F(PaperSizePsTest, StandardSizesComeFromTheCoresPpdAnswers) { ExpectStandardSizes(kSizes); }

TEST_F(PaperSizePsTest, TheCoresImageableAreaIsTurnedToTheTopLeftCorner) {
  ScriptedPpdModel* core = UseOwnModels();
  // 20 mm above the bottom edge up to 7039 below the top edge of the 297039 sheet.
  core->rects["A4 ImageableArea"] = std::array<LONG, 4>{5000, 290000, 205000, 20000};
  auto paper = NewPaperSize(&m_models);
  EXPECT_EQ(Values(*paper, "A4", "ImageableArea"), (Longs{5000, 277039, 205000, 7039}));

  // Without the core's answer the spooler form's area (the whole sheet) stays.
  core->rects["A4 ImageableArea"] = std::nullopt;
  auto unanswered = NewPaperSize(&m_models);
  EXPECT_EQ(Values(*unanswered, "A4", "ImageableArea"), (Longs{0, 297000, 210000, 0}));
}

TEST_F(PaperSizePsTest, FormsAreMatchedByTheCoresDisplayNameInDatabaseOrder) {
  std::u16string name;
  ASSERT_TRUE(Paper().GetFormNameOfOption("LETTER", &name));
  EXPECT_EQ(name, u"Letter");
  FORM_INFO_1W forms[3] = {};
  const char16_t* names[] = {u"Letter", u"A4", u"A4"};
  for (int i = 0; i < 3; ++i) forms[i].pName = const_cast<LPWSTR>(names[i]);
  EXPECT_EQ(Paper().FindFormIndex("LETTER", forms, 3), 0u);
  EXPECT_EQ(Paper().FindFormIndex("A4", forms, 3), 1u);  // the first of the two
  EXPECT_EQ(Paper().FindFormIndex("A5", forms, 3), 3u);
  EXPECT_EQ(Paper().FindFormIndex("NoSuchSize", forms, 3), 3u);  // no core name
  EXPECT_FALSE(Paper().GetFormNameOfOption("NoSuchSize", &name));
}

// ---- the custom size and forms ----------------------------------------------------------

TEST_F(PaperSizePsTest, TheCustomSizeAndFormsTakeTheHardwareMargins) {
  // HWMargins "12 12 12 12" points.
  EXPECT_EQ(Number(Paper(), "SpecifySize", "FormID"), 32767);
  EXPECT_EQ(Number(Paper(), "SpecifySize", "FormType"), 3);
  EXPECT_EQ(Values(Paper(), "SpecifySize", "PaperDimension"), (Longs{210000, 297000}));
  EXPECT_EQ(Values(Paper(), "SpecifySize", "ImageableArea"),
            (Longs{4233, 297000 - 4233, 210000 - 4233, 4233}));
  // The printer's own form "TQ Postcard" (100 x 148 mm) is the 119th of the database.
  ASSERT_EQ(WideText(Paper(), "QVC_119", "FormName"), u"TQ Postcard");
  EXPECT_EQ(Values(Paper(), "QVC_119", "ImageableArea"),
            (Longs{4233, 148000 - 4233, 100000 - 4233, 4233}));
}

TEST_F(PaperSizePsTest, WithoutHardwareMarginsTheCustomSizeHasNoGeometry) {
  UseOwnModels()->rects["CustomPageSize HWMargins"] = std::nullopt;
  auto paper = NewPaperSize(&m_models);
  EXPECT_EQ(Values(*paper, "SpecifySize", "PaperDimension"), Longs{});
  EXPECT_EQ(Values(*paper, "SpecifySize", "ImageableArea"), Longs{});
  // A form keeps the area the forms store gave it.
  ASSERT_EQ(WideText(*paper, "QVC_119", "FormName"), u"TQ Postcard");
  EXPECT_EQ(Values(*paper, "QVC_119", "ImageableArea"), (Longs{0, 148000, 100000, 0}));
}

struct CustomTextCase {
  const char* name;
  int32_t width;
  int32_t length;
  const char* text;
};

const CustomTextCase kCustomTextCases[] = {
    {"A4", 210000, 297000, "595 842 0 0 ShortEdge"},
    {"Letter", 215900, 279400, "612 792 0 0 ShortEdge"},
    // 283.46 and 419.53 points round to the nearest point.
    {"Postcard", 100000, 148000, "283 420 0 0 ShortEdge"},
};

class CustomTextTest : public PaperSizePsTest,
                       public ::testing::WithParamInterface<CustomTextCase> {};

TEST_P(CustomTextTest, TheCustomSizeIsWrittenInWholePoints) {
  const CustomTextCase& c = GetParam();
  DWORD result = 0;
  ASSERT_EQ(Paper().SetCustomSizeInDevmode(Devmode(), DevmodeSize(), c.width, c.length, &result),
            S_OK);
  EXPECT_EQ(CoreOption("PageSize"), "CustomPageSize");
  EXPECT_EQ(CoreOption("%CustomPageSize"), c.text);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CustomTextTest, ::testing::ValuesIn(kCustomTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaperSizePsTest, WritingTheCustomSizeGoesThroughTheCoreAndReadsBack) {
  Settings() = {{"CustomPageWidth", "2100"}, {"CustomPageLength", "2970"}};
  const PRINT_FEATURE_OPTION pair{"PaperSize", "SpecifySize"};
  DWORD written = 0, result = 0;
  ASSERT_EQ(
      Paper().SetOptionsInDevmode(Devmode(), DevmodeSize(), TRUE, &pair, 1, &written, &result),
      S_OK);
  EXPECT_EQ(CoreOption("%CustomPageSize"), "595 842 0 0 ShortEdge");
  const char* option = nullptr;
  ASSERT_EQ(Paper().GetOptionInDevmode(Devmode(), DevmodeSize(), &option), S_OK);
  EXPECT_STREQ(option, "SpecifySize");
}

TEST_F(PaperSizePsTest, WithoutACoreModelTheCustomSizeCannotBeWritten) {
  UseOwnModels(false);
  auto paper = NewPaperSize(&m_models);
  DWORD result = 0;
  EXPECT_EQ(paper->SetCustomSizeInDevmode(Devmode(), DevmodeSize(), 210000, 297000, &result),
            E_FAIL);
  EXPECT_EQ(CoreOption("PageSize"), "A4");
}

}  // namespace papersize_ps_test
