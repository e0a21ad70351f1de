// tests/pf/framework/feature/feature_test.cpp - CFeature and CFeature_PlugIn on the sample
// printer: customisation, the administrator's lock, option lists and the core mapping
#include "qvpf/feature.h"

#include "feature/sample_features.h"
#include "win/error.h"

#include <gtest/gtest.h>

namespace feature_test {

using pftest::SampleFeatureTest;
using Qvpf::CCustomizeState;

// --- Customisation read at construction -------------------------------------------------

struct CustomizeCase {
  const char* feature;
  uint16_t flags;
  const char* flagText;           // "*CustomizeFlag:"
  // The default in effect: the customised one where there is one, otherwise the factory one.
  const char* defaultOption;      // "DefaultOption"
  const char* factoryDefault;     // "*FactoryDefault:"
  // Without a customisation this falls back to the factory default, as InputBin's "Auto" shows.
  const char* customizedDefault;  // "*CustomizedDefault:"
};

// The sample description: TonerSave NotChange On (default Off), SleepMode DefaultOption Eco
// (default Normal), InputBin with no customisation (default Auto).
constexpr CustomizeCase kCustomized[] = {
    {"TonerSave", 0x6, "NotChange", "On", "Off", "On"},
    {"SleepMode", 0x2, "DefaultOption", "Eco", "Normal", "Eco"},
    {"InputBin", 0x1, "None", "Auto", "Auto", "Auto"},
};

class CustomizeLoadTest : public SampleFeatureTest,
                          public ::testing::WithParamInterface<CustomizeCase> {};

TEST_P(CustomizeLoadTest, AnswersTheCustomisationKeywords) {
  const CustomizeCase& c = GetParam();
  auto feature = PlugIn(c.feature);
  // The flag word is compared straight after construction, before any attribute is asked for.
  EXPECT_EQ(feature->GetCustomizeInfo().m_state.GetFlags(), c.flags);
  // 0x6 also contains the DefaultOption bit 0x2, so the text for the lock must win: TonerSave
  // answers "NotChange".
  EXPECT_EQ(Attribute(*feature, "*CustomizeFlag:"), c.flagText);
  EXPECT_EQ(Attribute(*feature, "DefaultOption"), c.defaultOption);
  EXPECT_EQ(Attribute(*feature, "*FactoryDefault:"), c.factoryDefault);
  EXPECT_EQ(Attribute(*feature, "*CustomizedDefault:"), c.customizedDefault);
}

INSTANTIATE_TEST_SUITE_P(Sample, CustomizeLoadTest, ::testing::ValuesIn(kCustomized),
                         [](const auto& i) { return std::string(i.param.feature); });

TEST_F(SampleFeatureTest, DriverNotCustomizedAnswersNoneEverywhere) {
  // Must be set before the feature is built, because the customisation is read at construction.
  m_manager.customized = false;
  auto feature = PlugIn("TonerSave");
  // The description still carries TonerSave's NotChange, but it must have no effect here.
  EXPECT_EQ(feature->GetCustomizeInfo().m_state.GetFlags(), CCustomizeState::kNone);
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  ASSERT_EQ(feature->GetFeatureAttribute("*CustomizeFlag:", &type, &value, &size), S_OK);
  EXPECT_STREQ(reinterpret_cast<const char*>(value), "None");
  EXPECT_EQ(type, 5u);
  // Four characters of "None" plus the terminator.
  EXPECT_EQ(size, 5u);
  // Falls back to the factory default; with the customisation active the answer is "On".
  EXPECT_EQ(Attribute(*feature, "DefaultOption"), "Off");
  // Not locked: another option goes through.
  EXPECT_EQ(feature->SetOption("Off"), S_OK);
}

TEST_F(SampleFeatureTest, EncryptedCustomizedDefaultIsAnsweredDeciphered) {
  // The sample's "km4tow==" is "1234" scrambled with the default build key.
  if (QV_SCRAMBLE_KEY != 0xA35C1E97u) GTEST_SKIP() << "sample made for the default key";
  auto feature = PlugIn("JobPIN");
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  ASSERT_EQ(feature->GetFeatureAttribute("DefaultOption", &type, &value, &size), S_OK);
  EXPECT_STREQ(reinterpret_cast<const char*>(value), "1234");
  EXPECT_EQ(type, 5u);
  EXPECT_EQ(size, 5u);  // deciphered length + 1
}

// --- The administrator's lock -------------------------------------------------------------

TEST_F(SampleFeatureTest, LockedFeatureAnswersItsDefaultAndRefusesOthers) {
  auto feature = PlugIn("TonerSave");
  // Plants a stored value that contradicts the lock, so the reads below show that the locked
  // default wins over the model.
  m_descModel->values["TonerSave"] = "Off";

  const char* option = nullptr;
  ASSERT_EQ(feature->GetOption(&option), S_OK);
  EXPECT_STREQ(option, "On");
  // The DEVMODE route gives the same locked answer, even without a DEVMODE.
  ASSERT_EQ(feature->GetOptionInDevmode(nullptr, 0, &option), S_OK);
  EXPECT_STREQ(option, "On");

  EXPECT_EQ(feature->SetOption("Off"), Qvpf::kLockRefused);
  // The refusal must come before the model is touched, so no write is counted.
  EXPECT_EQ(m_descModel->setCalls, 0);
  const PRINT_FEATURE_OPTION other{"TonerSave", "Off"};
  DWORD written = 0, result = 0;
  EXPECT_EQ(feature->SetOptionsInDevmode(nullptr, 0, FALSE, &other, 1, &written, &result),
            Qvpf::kLockRefused);
  EXPECT_EQ(m_descModel->setCalls, 0);
  const BYTE data[] = {1};
  // Binary data is refused with E_FAIL and not kLockRefused, so a caller testing only for
  // kLockRefused would miss this case.
  EXPECT_EQ(feature->SetBinaryValue(data, 1), E_FAIL);
  EXPECT_TRUE(m_descModel->binaries.empty());

  // Setting the locked value itself is allowed, and it replaces the stale "Off" in the model.
  EXPECT_EQ(feature->SetOption("On"), S_OK);
  EXPECT_EQ(m_descModel->values["TonerSave"], "On");
  const PRINT_FEATURE_OPTION same{"TonerSave", "On"};
  EXPECT_EQ(feature->SetOptionsInDevmode(nullptr, 0, FALSE, &same, 1, &written, &result), S_OK);
  // One write from SetOption and one from SetOptionsInDevmode; the refused calls above added none.
  EXPECT_EQ(m_descModel->setCalls, 2);
}

TEST_F(SampleFeatureTest, ReplacedDefaultDoesNotLock) {
  auto feature = PlugIn("SleepMode");
  // SleepMode's flag is 0x2, which replaces the default but does not lock, so an option other than
  // "Eco" is accepted and read back.
  EXPECT_EQ(feature->SetOption("Normal"), S_OK);
  const char* option = nullptr;
  ASSERT_EQ(feature->GetOption(&option), S_OK);
  EXPECT_STREQ(option, "Normal");
  const BYTE data[] = {0xab};
  // The same kind of call fails on the locked TonerSave.
  EXPECT_EQ(feature->SetBinaryValue(data, 1), S_OK);
}

// --- Option lists and constraint macros ---------------------------------------------------

TEST_F(SampleFeatureTest, MacroKeepsDescriptionOrderAndOnlyItsOptions) {
  // "@CM_Staple" yields DualLeft, None and Elsewhere.
  m_manager.options["pfsst_DeviceConfiguration"] = "AFinisher";
  auto staple = PlugIn("Staple");
  // Elsewhere is dropped because the description has no such option, and None comes first although
  // the macro names DualLeft first.
  EXPECT_EQ(Options(*staple), (std::vector<std::string>{"None", "DualLeft"}));
  // No macro "@CM_InputBin": every option stays.
  auto bin = PlugIn("InputBin");
  EXPECT_EQ(Options(*bin), (std::vector<std::string>{"Auto", "Tray1", "Tray2", "Manual"}));
}

TEST_F(SampleFeatureTest, FilterOptionsByMacroRemovesOnlyWhatTheMacroLacks) {
  m_manager.options["pfsst_DeviceConfiguration"] = "AFinisher";  // "@CM_PaperSize_LONGX": A5, A4
  auto paper = PlugIn("PaperSize");
  // The list is filtered in place. LETTER goes, and A4 stays ahead of A5 although the macro lists
  // A5 first.
  std::vector<const char*> names = {"A4", "LETTER", "A5"};
  // The name is passed without the "@CM_" prefix that it carries in the description.
  ASSERT_EQ(paper->FilterOptionsByMacro("PaperSize_LONGX", &names), S_OK);
  // Copied into strings so that the text is compared and not the pointers.
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()),
            (std::vector<std::string>{"A4", "A5"}));
  // A missing macro is a success and not an error, so the two names left by the first call must
  // survive.
  ASSERT_EQ(paper->FilterOptionsByMacro("PaperSize_Fixed_CannotOutput", &names), S_OK);
  EXPECT_EQ(names.size(), 2u);  // no such macro: unchanged
}

// --- Feature and input types --------------------------------------------------------------

struct TypeCase {
  const char* feature;
  int featureType;
  int inputType;
};
// SleepMode is a printer property; JobPIN a text entry; PrintResolution names no input type
// and no action.
constexpr TypeCase kTypes[] = {
    {"TonerSave", 1, 6}, {"SleepMode", 2, 6}, {"JobPIN", 1, 7}, {"PrintResolution", 1, 6}};

class FeatureTypeTest : public SampleFeatureTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(FeatureTypeTest, FollowsTheDescription) {
  auto feature = PlugIn(GetParam().feature);
  EXPECT_EQ(feature->GetFeatureType(), GetParam().featureType);
  // PrintResolution names no input type and still answers 6, so 6 is also the fallback; JobPIN's 7
  // marks a text entry.
  EXPECT_EQ(feature->GetInputType(), GetParam().inputType);
}

INSTANTIATE_TEST_SUITE_P(Sample, FeatureTypeTest, ::testing::ValuesIn(kTypes),
                         [](const auto& i) { return std::string(i.param.feature); });

TEST_F(SampleFeatureTest, NeedOptionUpdateIsAnsweredByTheFeature) {
  Qvpf::VnfNodeHandle node;
  // The node has to be found first, because the constructor below takes it directly.
  ASSERT_EQ(m_desc->FindKeywordValue(nullptr, &node, "*Feature:", "PaperSize"), S_OK);
  // Built by hand and not through PlugIn, so that the test picks the constructor's last argument
  // itself.
  Qvpf::CFeature_PlugIn feature(&m_manager, &m_container, "PaperSize", node, 1);
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  ASSERT_EQ(feature.GetFeatureAttribute("NeedOptionUpdate", &type, &value, &size), S_OK);
  EXPECT_EQ(type, 1u);
  // The value is a single byte and no text, so it is read through the pointer directly and has no
  // terminator.
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(*value, 1);
}

// --- Mapped features under both cores -----------------------------------------------------

struct CoreCase {
  const char* name;
  host::CoreDriver core;
  const char* coreFeature;  // the core feature PaperSource stands for
  const char* coreUpper;    // the core option of "Upper"
};
// The same description option has another name in each core: "Upper" is "UPPER" under Unidrv and
// "Tray1" under PScript.
constexpr CoreCase kCores[] = {
    {"Unidrv", host::CoreDriver::Unidrv, "InputBin", "UPPER"},
    {"PScript", host::CoreDriver::PScript5, "InputSlot", "Tray1"},
};

class MappedFeatureTest : public SampleFeatureTest, public ::testing::WithParamInterface<CoreCase> {
 protected:
  // The core has to be known when the base fixture is constructed, so it comes from the test
  // parameter.
  MappedFeatureTest() : SampleFeatureTest(GetParam().core) {}
};

TEST_P(MappedFeatureTest, OffersTheDescriptionOptionsTheCoreHas) {
  auto source = PlugIn("PaperSource");
  // The description's PaperSource stands for a feature that each core names differently.
  EXPECT_EQ(source->GetCoreFeatureName(), GetParam().coreFeature);
  // "Bypass" maps to a tray neither core has.
  EXPECT_EQ(Options(*source), (std::vector<std::string>{"Auto", "Upper", "Lower"}));
}

TEST_P(MappedFeatureTest, ReadsAndWritesTheCoreOption) {
  auto source = PlugIn("PaperSource");
  const char* option = nullptr;
  ASSERT_EQ(source->GetOption(&option), S_OK);
  EXPECT_STREQ(option, "Auto");
  // The option is translated on the way to the core: "Upper" is stored as "UPPER" or "Tray1".
  ASSERT_EQ(source->SetOption("Upper"), S_OK);
  EXPECT_EQ(CoreOption(GetParam().coreFeature), GetParam().coreUpper);
  ASSERT_EQ(source->GetOption(&option), S_OK);
  // Reading translates back, so the caller sees the description's name and not the core's.
  EXPECT_STREQ(option, "Upper");
  // A mapped option that the core accepts is kept there alone; the description model gets no copy.
  EXPECT_EQ(m_descModel->setCalls, 0);
  std::string core;
  EXPECT_TRUE(source->MapOptionToCore("Upper", &core));
  EXPECT_EQ(core, GetParam().coreUpper);
  // An option without a mapping returns false but still overwrites the output with the name it was
  // given. Callers must test the result and not look for an unchanged string.
  EXPECT_FALSE(source->MapOptionToCore("Sideways", &core));
  EXPECT_EQ(core, "Sideways");
}

TEST_P(MappedFeatureTest, CoreRefusalIsReportedUnderPostScriptOnly) {
  auto source = PlugIn("PaperSource");
  // The description lists Bypass, but the option it maps to is in neither core, so the core cannot
  // take it.
  const HRESULT hr = source->SetOption("Bypass");
  if (GetParam().core == host::CoreDriver::PScript5) {
    EXPECT_TRUE(FAILED(hr));
    // Under PostScript the failure goes to the caller, with no fallback write to the description
    // model.
    EXPECT_EQ(m_descModel->setCalls, 0);
  } else {
    // Unidrv: the description model takes the option instead.
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(m_descModel->values["PaperSource"], "Bypass");
  }
  // Either way the core keeps its initial option. Under Unidrv the two stores now differ: Bypass
  // in the model, AUTO in the core.
  EXPECT_EQ(CoreOption(GetParam().coreFeature),
            GetParam().core == host::CoreDriver::Unidrv ? "AUTO" : "Auto");
}

TEST_P(MappedFeatureTest, DisplayNamesTheDescriptionLacksComeFromTheCore) {
  auto source = PlugIn("PaperSource");
  const bool ps = GetParam().core == host::CoreDriver::PScript5;
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  // The GPD model answers no attributes; the PPD's names are those of its OpenUI lines.
  const HRESULT feature = source->GetFeatureAttribute("DisplayName", &type, &value, &size);
  // Must succeed under PostScript and fail under Unidrv; value is looked at only after success.
  ASSERT_EQ(SUCCEEDED(feature), ps);
  if (ps) {
    // Display names are UTF-16, unlike the keyword value at the end of this test, which is read as
    // char text.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(value)), u"Paper Source");
  }
  // "Upper" is translated before the core is asked: it maps to Tray1, whose display name is "Tray
  // 1".
  const HRESULT option = source->GetOptionAttribute("Upper", "DisplayName", &type, &value, &size);
  ASSERT_EQ(SUCCEEDED(option), ps);
  if (ps) {
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(value)), u"Tray 1");
  }
  // An attribute the description has is the description's.
  ASSERT_EQ(source->GetOptionAttribute("Upper", "*GPDKeywordMap:", &type, &value, &size), S_OK);
  // The answer is "UPPER" under both cores, although the PostScript option is Tray1: the
  // description's own text wins over anything from the core.
  EXPECT_STREQ(reinterpret_cast<const char*>(value), "UPPER");
}

INSTANTIATE_TEST_SUITE_P(Cores, MappedFeatureTest, ::testing::ValuesIn(kCores),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(SampleFeatureTest, MappedFeatureWithoutOptionsOffersTheCoreOptions) {
  auto resolution = PlugIn("PrintResolution");
  EXPECT_EQ(resolution->GetCoreFeatureName(), "Resolution");
  // With no options in the description there is nothing to translate, so the core's own names come
  // through as they are.
  EXPECT_EQ(Options(*resolution), (std::vector<std::string>{"Option1", "Option2"}));
}

// --- Plain features of the public DEVMODE -------------------------------------------------

class PublicFeatureTest : public SampleFeatureTest {
 protected:
  // The base fixture is set up first, because the public model is then added to the container it
  // provides.
  void SetUp() override {
    SampleFeatureTest::SetUp();
    m_devmode = host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::Unidrv);
    // The model works on this buffer and not on a snapshot: the tests change the DEVMODE
    // afterwards and see the change through the feature.
    m_container.CreatePublicModel(Devmode());
  }
  // Points into m_devmode, so the vector must not be resized while the model or a test uses the
  // pointer.
  DEVMODEW* Devmode() { return reinterpret_cast<DEVMODEW*>(m_devmode.data()); }
  std::vector<uint8_t> m_devmode;
};

TEST_F(PublicFeatureTest, ModelChainSkipsModelsThatDoNotKnowTheFeature) {
  // Neither the description nor the core has "Copies": the public model answers.
  Qvpf::CFeature copies(&m_manager, &m_container, "Copies", Qvpf::kModelPublic, 0);
  // Changed after the feature was built, so the "3" below shows that the field is read on the
  // call.
  Devmode()->dmCopies = 3;
  const char* option = nullptr;
  ASSERT_EQ(copies.GetOption(&option), S_OK);
  EXPECT_STREQ(option, "3");
  // The text "2" is converted and written to the numeric dmCopies field.
  ASSERT_EQ(copies.SetOption("2"), S_OK);
  EXPECT_EQ(Devmode()->dmCopies, 2);
  // A public feature answers 0 and 11, values that the plug-in features tested above do not give.
  EXPECT_EQ(copies.GetFeatureType(), 0);
  EXPECT_EQ(copies.GetInputType(), 11);
  // When no model in the chain knows the name, the read fails and does not return a default.
  Qvpf::CFeature nowhere(&m_manager, &m_container, "NoSuchFeature", Qvpf::kModelPublic, 0);
  EXPECT_TRUE(FAILED(nowhere.GetOption(&option)));
}

TEST_F(PublicFeatureTest, DevmodeFieldTestReadsDmFields) {
  Qvpf::CFeature copies(&m_manager, &m_container, "Copies", Qvpf::kModelPublic, 0);
  Devmode()->dmFields = DM_COPIES | DM_ORIENTATION;
  const DWORD size = static_cast<DWORD>(m_devmode.size());
  EXPECT_TRUE(copies.IsDevmodeFieldSet(Devmode(), size, DM_COPIES));
  // One matching bit is enough: only DM_ORIENTATION of this mask is set in dmFields.
  EXPECT_TRUE(copies.IsDevmodeFieldSet(Devmode(), size, DM_PAPERSIZE | DM_ORIENTATION));
  EXPECT_FALSE(copies.IsDevmodeFieldSet(Devmode(), size, DM_PAPERSIZE));
  // The DEVMODE and its dmFields stay as they were, so the false below comes only from the lost
  // public model.
  m_container.Reset();  // no public model
  EXPECT_FALSE(copies.IsDevmodeFieldSet(Devmode(), size, DM_COPIES));
}

}  // namespace feature_test
