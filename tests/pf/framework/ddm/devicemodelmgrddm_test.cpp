// tests/pf/framework/ddm/devicemodelmgrddm_test.cpp - the DEVMODE-mapped manager: when the
// adapter list is built, which adapters it holds, and how item ids find their adapter

#include "qvpf/devicemodelmgrddm.h"

#include "ddm/sample_ddm.h"
#include "qvpf/ddmadapters.h"
#include "qvpf/ddmadapters_finish.h"
#include "qvpf/ddmadapters_job.h"
#include "qvpf/ddmadapters_paper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace Qvpf;
using Ids = std::vector<uint16_t>;
using Classes = std::vector<std::string>;

// Expands the pack in order, so a list of adapter classes can be written as types and compared
// with what Listed() reads from the manager. The text of typeid names is up to the compiler; it is
// only ever compared with names made in the same program and must not be written out as literals.
template <class... T>
Classes ClassesOf() {
  return {typeid(T).name()...};
}

// The inherited SetUp() leaves the manager initialised but without adapters. A test that needs
// them must call BuildAdapters() or load settings first; the first test relies on neither having
// happened.
class DdmManagerTest : public ddmtest::SampleDdmTest {
 protected:
  Classes Listed() {
    Classes names;
    for (const auto& adapter : Mgr().GetAdapters()) {
      // typeid has to be applied to the object itself: through a reference to a polymorphic class
      // it gives the adapter's own class, while the pointer's type would be the same for each row.
      const auto& object = *adapter;
      names.push_back(typeid(object).name());
    }
    return names;
  }
  size_t Count(const Ids& ids, uint16_t id) {
    return static_cast<size_t>(std::count(ids.begin(), ids.end(), id));
  }
};

TEST_F(DdmManagerTest, EveryItemFailsBeforeTheFirstLoad) {
  for (uint16_t item : {1, 2, 6, 8, 9, 14, 19, 258, 5137, 8211}) {
    // The 77 here and the 5 in the type below are markers: a failed read must leave the caller's
    // variable as it was.
    int32_t value = 77;
    EXPECT_EQ(Value(item, &value), E_FAIL) << item;
    EXPECT_EQ(value, 77) << item;
    EXPECT_EQ(Set(item, 1), E_FAIL) << item;
    int32_t type = 5;
    EXPECT_EQ(Mgr().GetItemType(item, &type), 0) << item;
    EXPECT_EQ(type, 5) << item;
    // Unlike the single values above, the list is changed on failure: the two old entries must be
    // gone although the call answers false.
    std::vector<int32_t> allowed{1, 2};
    EXPECT_FALSE(Mgr().GetAllowedValues(item, allowed)) << item;
    EXPECT_TRUE(allowed.empty()) << item;
    const WCHAR* text = nullptr;
    EXPECT_EQ(Mgr().GetItemTextPointer(Devmode(), DevmodeSize(), item, &text), E_FAIL) << item;
    LOGFONTW font{};
    EXPECT_EQ(Mgr().GetItemFontWide(item, &font), E_FAIL) << item;
  }
  Ids ids;
  Mgr().GetItemIds(ids);
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(Mgr().FindAdapter(258), nullptr);

  // The first load builds the list.
  Mgr().LoadSettingsOfKind(m_printer, 4, false, true);
  int32_t version = 0;
  EXPECT_EQ(Value(258, &version), S_OK);
  EXPECT_EQ(version, 25029);
  EXPECT_NE(Mgr().FindAdapter(258), nullptr);
}

// The "PDLKind" setting is read when the list is built and not again, so a test that wants another
// language must set it before the first BuildAdapters() or load.
TEST_F(DdmManagerTest, BuildsTheListOnceUnderThePdlOfThatMoment) {
  // The start value matters: the list for "HBPL" differs from the one for "PS", so a rebuild after
  // the change below would show up in Listed().
  ASSERT_EQ(Option("PDLKind"), "HBPL");
  Mgr().BuildAdapters();
  const Classes first = Listed();
  ASSERT_FALSE(first.empty());
  CDdmAdapter* fewColor = Mgr().FindAdapter(5126);
  ASSERT_NE(fewColor, nullptr);

  // Neither a second build nor a load remakes the list after "PDLKind" changed.
  Setting("PDLKind") = "PS";
  Mgr().BuildAdapters();
  Mgr().LoadSettingsOfKind(m_printer, 4, false, false);
  EXPECT_EQ(Listed(), first);
  // Comparing the pointer as well catches a rebuild that ends in the same classes but new objects,
  // which would leave callers holding stale adapters.
  EXPECT_EQ(Mgr().FindAdapter(5126), fewColor);
}

struct ListCase {
  // Becomes the test's name suffix through the generator at INSTANTIATE_TEST_SUITE_P, so it must
  // be unique and hold only characters that are valid in a test name.
  const char* name;
  const char* pdl;
  const char* modelId;  ///< merged "*ModelID:"; null keeps the sample's 0x7140
  // Compared element by element, so the order of the rows counts as much as their presence.
  Classes expected;
};

// The rows every device gets, in list order, with the tray-module class of the model.
template <class Tray = CDdmAdpt_TrayModuleSelect>
Classes CommonRows() {
  // These are 45 rows. Tray is the 37th and the only one that varies with the model; the simple
  // map stands first, ahead of the built-in adapters.
  return ClassesOf<
      CDdmAdapter_SimpleMap, CDdmAdpt_OffsetCatch, CDdmAdpt_WatermarkOptions, CDdmAdpt_EnableTQR,
      CDdmAdpt_NupType, CDdmAdpt_DMFields, CDdmAdpt_FormName, CDdmAdpt_PunchHoleSetting,
      CDdmAdpt_FoldingType, CDdmAdpt_ResolutionPQYR, CDdmAdpt_PrintQuality,
      CDdmAdpt_PaperWidthLength, CDdmAdpt_DriverVersion, CDdmAdpt_DMDriverVersion,
      CDdmAdpt_DMStructVersion, CDdmAdpt_ModelName, CDdmAdpt_StampNameList, CDdmAdpt_StampColor,
      CDdmAdpt_MixStaple, CDdmAdpt_MixPunch, CDdmAdpt_Password, CDdmAdpt_NetworkAddress,
      CDdmAdpt_ModelID, CDdmAdpt_DelayedPrintTime, CDdmAdpt_UseTabCoatPaper, CDdmAdpt_DeviceName,
      CDdmAdpt_SpecVersion, CDdmAdpt_PunchEdge, CDdmAdpt_StapleEdge, CDdmAdpt_MarginEdge,
      CDdmAdpt_LorebinNo, CDdmAdpt_PasswordWithEncrypting, CDdmAdpt_ConfigEnableBidi,
      CDdmAdpt_TonerSave, CDdmAdpt_ColorTemperature, CDdmAdpt_GammaCorrection, Tray,
      CDdmAdpt_PaperInDevice, CDdmAdpt_FixedQuality, CDdmAdpt_CustomPaperSize,
      CDdmAdpt_CustomPaperName, CDdmAdpt_StampScale, CDdmAdpt_PageComposeType,
      CDdmAdpt_MixPageOrientation, CDdmAdpt_PaperSize_PerfectBinding>();
}
// Takes the rows by value and appends to that copy, so the tails can be combined without changing
// one another.
Classes Plus(Classes rows, const Classes& more) {
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}
// The rows after the common ones.
Classes PostScriptTail() {
  return ClassesOf<CDdmAdpt_SeparatorOptions, CDdmAdpt_CenterMargin, CDdmAdpt_OutputPaperSize_PS,
                   CDdmAdpt_NegativeImage>();
}
// Ten rows shared by the "PCL", "HBPL" and "PLW" lists. They come directly after the common rows,
// so a caller's own tail has to follow them.
Classes NonPostScriptRows() {
  return ClassesOf<CDdmAdpt_OutputPaperSize, CDdmAdpt_ProfileInputImage, CDdmAdpt_FewColorPrint,
                   CDdmAdpt_PrintType, CDdmAdpt_AdjustObject, CDdmAdpt_DefaultFontSize,
                   CDdmAdpt_HeaderLFHeight, CDdmAdpt_MemorySelect, CDdmAdpt_GradationEnhance,
                   CDdmAdpt_EnvowizPaperSize>();
}
// Thirteen rows. CDdmAdpt_RequisiteFeatures must stay last, because the test on required items
// removes it with pop_back().
Classes PclTail() {
  return Plus(
      NonPostScriptRows(),
      ClassesOf<CDdmAdpt_SeparatorOptions, CDdmAdpt_CenterMargin, CDdmAdpt_RequisiteFeatures>());
}
Classes PlwTail() {
  return Plus(NonPostScriptRows(), ClassesOf<CDdmAdpt_ICMMode, CDdmAdpt_RequisiteFeatures>());
}

class DdmAdapterListTest : public DdmManagerTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(DdmAdapterListTest, HoldsTheRowsOfThePdlAndModelGroup) {
  const ListCase& c = GetParam();
  // Start() replaces the manager and its model, so it must run before the setting is written; the
  // other way round the new "PDLKind" would be lost. With a null id the manager from SetUp() is
  // used.
  if (c.modelId != nullptr) Start((std::string("*ModelID: ") + c.modelId + "\n").c_str());
  Setting("PDLKind") = c.pdl;
  Mgr().BuildAdapters();
  EXPECT_EQ(Listed(), c.expected);
  // Rows 1-45 and 56-59 under "PS"; 1-57 and 61 under "PCL" and "HBPL"; 1-55, 60 and 61
  // under "PLW" (the sample maps none of the required items).
  const std::string pdl = c.pdl;
  // The sums are 45 + 4 = 49 for "PS", 45 + 10 + 2 = 57 for "PLW" and 45 + 10 + 3 = 58 for the
  // other two. The fixed numbers also catch a row dropped from both the manager and the helper
  // lists.
  EXPECT_EQ(Listed().size(), pdl == "PS" ? 49u : pdl == "PLW" ? 57u : 58u);
}

// The model id is accepted in hexadecimal and in decimal: 1973 is 0x7B5, so both 7B0 cases expect
// the same list. The tray class follows the model and the tail follows the language, independently
// of each other.
const ListCase kListCases[] = {
    {"PostScript", "PS", nullptr, Plus(CommonRows(), PostScriptTail())},
    {"Pcl", "PCL", nullptr, Plus(CommonRows(), PclTail())},
    {"Hbpl", "HBPL", nullptr, Plus(CommonRows(), PclTail())},
    {"Plw", "PLW", nullptr, Plus(CommonRows(), PlwTail())},
    {"GroupHex7B0", "PCL", "0x7B5", Plus(CommonRows<CDdmAdpt_TrayModuleSelect_Kisyu>(), PclTail())},
    {"GroupDecimal7B0", "PCL", "1973",
     Plus(CommonRows<CDdmAdpt_TrayModuleSelect_Kisyu>(), PclTail())},
    {"Group860", "HBPL", "0x86F", Plus(CommonRows<CDdmAdpt_TrayModuleSelect_Kisyu>(), PclTail())},
    {"Group7E0", "PCL", "0x7E0", Plus(CommonRows(), PclTail())},
    {"Group7C0UnderPostScript", "PS", "0x7C3",
     Plus(CommonRows<CDdmAdpt_TrayModuleSelect_Kisyu>(), PostScriptTail())},
    {"Group800OutsideTheTrayModuleGroups", "PS", "0x800", Plus(CommonRows(), PostScriptTail())},
};
INSTANTIATE_TEST_SUITE_P(Rows, DdmAdapterListTest, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The features below map items 271, 1318, 270, 383 and 1355. With all five mapped by the
// description, the adapter that otherwise closes the list is not added.
TEST_F(DdmManagerTest, TheRequiredItemsAdapterStaysOutWhenTheDescriptionMapsThemAll) {
  Start(
      "*Feature: ImageQuality\n{\n*DdmMap: 271\n*DefaultOption: A\n*Option: A\n}\n"
      "*Feature: PrintAsGray\n{\n*DdmMap: 1318\n*DefaultOption: A\n*Option: A\n}\n"
      "*Feature: OutputColor\n{\n*DdmMap: 270\n*DefaultOption: A\n*Option: A\n}\n"
      "*Feature: Margins\n{\n*DdmMap: 383\n*DefaultOption: A\n*Option: A\n}\n"
      "*Feature: BarcodeMode\n{\n*DdmMap: 1355\n*DefaultOption: A\n*Option: A\n}\n",
      u"tq7140_ddmpaper.vnfi");
  Mgr().BuildAdapters();
  Classes withoutRequired = Plus(CommonRows(), PclTail());
  // "PDLKind" is left at the sample's "HBPL", so the expected list is the PCL one without its last
  // row.
  withoutRequired.pop_back();
  EXPECT_EQ(Listed(), withoutRequired);
}

TEST_F(DdmManagerTest, TheSimpleMapWinsAnIdABuiltInAdapterAlsoNames) {
  Mgr().BuildAdapters();
  // "PrintQualityLevel" maps item 20, which the print-quality adapter names as well.
  int32_t value = 0;
  // A marker in the field itself: if item 20 went to the print-quality adapter, the read below
  // could pick up 600 and the write could replace it.
  Devmode()->dmPrintQuality = 600;
  ASSERT_EQ(Option("PrintQualityLevel"), "Fine");
  EXPECT_EQ(Value(20, &value), S_OK);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(Set(20, 1), S_OK);
  EXPECT_EQ(Option("PrintQualityLevel"), "Draft");
  // The write of 1 turned "Fine" into "Draft" and went no further; the DEVMODE field still holds
  // the marker.
  EXPECT_EQ(Devmode()->dmPrintQuality, 600);
  {
    const auto& adapter20 = *Mgr().FindAdapter(20);
    EXPECT_EQ(typeid(adapter20), typeid(CDdmAdapter_SimpleMap));
  }
  // The item next to it stays with the built-in adapter.
  {
    const auto& adapter21 = *Mgr().FindAdapter(21);
    EXPECT_EQ(typeid(adapter21), typeid(CDdmAdpt_ResolutionPQYR));
  }

  // Listed once per adapter that names it; unique ids once.
  Ids ids;
  Mgr().GetItemIds(ids);
  // GetItemIds() does not merge duplicates: the simple map and the built-in adapter each
  // contribute 20, although a lookup only reaches the simple map. Code that walks the ids must
  // expect repeats.
  EXPECT_EQ(Count(ids, 20), 2u);
  EXPECT_EQ(Count(ids, 21), 1u);
  EXPECT_EQ(Count(ids, 258), 1u);
  // The simple map's ids come first, in ascending order.
  const Ids head(ids.begin(), ids.begin() + 6);
  EXPECT_EQ(head, (Ids{7, 12, 16, 20, 267, 270}));
}

// Id 0 can appear among the listed ids and still have no adapter, so being listed does not
// guarantee that FindAdapter() answers an object or that a read succeeds.
TEST_F(DdmManagerTest, ItemZeroIsNeverMapped) {
  // A "*DdmMap:" that is not a number reads as item 0.
  Start("*Feature: Unnumbered\n{\n*DdmMap: none\n*DefaultOption: A\n*Option: A\n}\n");
  Mgr().BuildAdapters();
  Ids ids;
  Mgr().GetItemIds(ids);
  EXPECT_EQ(Count(ids, 0), 1u);
  EXPECT_EQ(Mgr().FindAdapter(0), nullptr);
  int32_t value = 0;
  EXPECT_EQ(Value(0, &value), E_FAIL);
}

TEST_F(DdmManagerTest, TheAllowedValuesListIsEmptiedFirst) {
  Mgr().BuildAdapters();
  // The 99 stands for a leftover from an earlier call. It must vanish both when the item has a
  // list, as item 8 does, and when it has none.
  std::vector<int32_t> values{99};
  EXPECT_TRUE(Mgr().GetAllowedValues(8, values));
  EXPECT_EQ(values, (std::vector<int32_t>{9}));
  values = {99};
  EXPECT_FALSE(Mgr().GetAllowedValues(258, values));  // no list for the version
  EXPECT_TRUE(values.empty());
}

}  // namespace
