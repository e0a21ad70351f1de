// tests/pf/framework/ddm/ddm_job_test.cpp - job, password, text, colour and quality items
// through the manager over the sample printer

#include "qvpf/ddmadapters_job.h"

#include "ddm/sample_ddm.h"
#include "qvpf/textutil.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace Qvpf;
using Values = std::vector<int32_t>;

// Checks the job, password, text, colour and quality items through the manager. Build starts the
// sample, stores the page language and only then builds the adapters, because some items get an
// adapter only for certain settings. A test that needs other printer data calls Start with its own
// text and builds the adapters again. From there items are read or written by number and the
// driver options compared by name, with numbers and failures both returned as text.
class DdmJobTest : public ddmtest::SampleDdmTest {
 protected:
  void SetUp() override {
    SampleDdmTest::SetUp();
    // PCL is the default language; tests that depend on another one call Build again or change the
    // option themselves.
    Build("PCL");
  }
  void Build(const char* pdl) {
    Start();
    // The language has to be stored before BuildAdapters: item 293, for example, has an adapter
    // after building for PLW and none after PCL.
    Setting("PDLKind") = pdl;
    Mgr().BuildAdapters();
  }
  std::string Read(uint16_t item, int32_t preset = -5) {
    // The preset shows whether a successful read wrote anything: if the item leaves the value
    // alone, the preset itself comes back.
    int32_t value = preset;
    const HRESULT hr = Value(item, &value);
    return SUCCEEDED(hr) ? std::to_string(value) : "E_FAIL";
  }
  Values Allowed(uint16_t item) {
    Values values;
    EXPECT_TRUE(Mgr().GetAllowedValues(item, values)) << item;
    return values;
  }
  std::u16string Text(uint16_t item) {
    const WCHAR* text = nullptr;
    // The marker text keeps a failed call apart from a successful one that returns an empty text,
    // which several items do.
    if (FAILED(Mgr().GetItemTextPointer(Devmode(), DevmodeSize(), item, &text))) return u"(failed)";
    return text;
  }
  HRESULT SetText(uint16_t item, const std::string& text) {
    // The length is passed without the terminating null.
    return Mgr().SetItemText(Devmode(), DevmodeSize(), item, text.c_str(),
                             static_cast<DWORD>(text.size()));
  }
};

// --- Job type ----------------------------------------------------------------------------

TEST_F(DdmJobTest, JobTypeAndFormMode) {
  // The columns are the option, its value in item 334 and its value in item 336. "Form" reads as
  // type 0 just like "NormalPrint", which is why it is left out of the write check.
  for (const auto& [option, type, form] :
       {std::tuple{"NormalPrint", 0, 0}, std::tuple{"SecurePrint", 1, 0},
        std::tuple{"SamplePrint", 2, 0}, std::tuple{"SaveToMailBox", 3, 0},
        std::tuple{"DelayedPrint", 4, 0}, std::tuple{"Fax", 5, 0},
        std::tuple{"PrivateMailBox", 7, 0}, std::tuple{"PublicMailBox", 8, 0},
        std::tuple{"Form", 0, 1}}) {
    Setting("JobType") = option;
    EXPECT_EQ(Read(334), std::to_string(type)) << option;
    EXPECT_EQ(Read(336), std::to_string(form)) << option;
    // Starting from "Form" means the write really has to change the option, for "NormalPrint" too.
    Setting("JobType") = "Form";
    if (form == 0) {
      ASSERT_EQ(Set(334, type), S_OK) << option;
      EXPECT_EQ(Option("JobType"), option);
    }
  }
  Setting("JobType") = "Form";
  // Clearing form mode is accepted but leaves "Form" in place; the job type is changed through
  // item 334.
  ASSERT_EQ(Set(336, 0), S_OK);
  EXPECT_EQ(Option("JobType"), "Form");
  Setting("JobType") = "SecurePrint";
  ASSERT_EQ(Set(336, 1), S_OK);
  EXPECT_EQ(Option("JobType"), "Form");
  // 6 is a gap in the type values, which run from 0 to 5 and go on with 7 and 8.
  EXPECT_EQ(Set(334, 6), E_FAIL);
  EXPECT_EQ(Set(336, 2), E_FAIL);
  EXPECT_EQ(Option("JobType"), "Form");
  Setting("JobType") = "Copy";
  EXPECT_EQ(Read(334), "E_FAIL");
  // A refused write is reported.
  Mgr().refusedWrites = {"JobType"};
  EXPECT_EQ(Set(334, 1), 1);
}

TEST_F(DdmJobTest, FaxIsAllowedOnlyWhereOffered) {
  // The allowed list is narrower than what can be written: 7 and 8 were stored above but are not
  // listed.
  EXPECT_EQ(Allowed(334), (Values{0, 1, 2, 3, 4}));
  EXPECT_EQ(Allowed(336), (Values{0, 1}));
  // Only the fax value depends on the offered options. 1 to 4 stay listed although this list names
  // none of their options.
  Mgr().optionLists["JobType"] = {"NormalPrint", "Fax"};
  EXPECT_EQ(Allowed(334), (Values{0, 1, 2, 3, 4, 5}));
}

// --- Passwords ---------------------------------------------------------------------------

TEST_F(DdmJobTest, PasswordWidthsFollowTheMaximumLength) {
  // The 9 is a value the call must overwrite, so the 1 checked below cannot be left over.
  int32_t type = 9;
  // The scrambled form is Base64, which takes four characters for every three begun. The sample's
  // maximum of 12 gives 4 x 4 = 16, plus one.
  EXPECT_EQ(Mgr().GetItemType(1858, &type), 17);  // 4 x ceil(12 / 3) + 1
  EXPECT_EQ(type, 1);
  EXPECT_EQ(Mgr().GetItemType(29185, &type), 13);  // 12 + 1
  // A length that is no number, or none, gives no width.
  EXPECT_EQ(Mgr().GetItemType(5159, nullptr), 0);
  EXPECT_EQ(Mgr().GetItemType(29186, nullptr), 0);
  EXPECT_EQ(Mgr().GetItemType(5182, nullptr), 0);
  // In turn a negative length, one above the limit of 32767, one too large for 32 bits and one
  // that is no number; all of them give width 0.
  for (const char* length : {"-1", "32768", "99999999999", "twelve"}) {
    Start((std::string("*Feature: MailboxPassword\n{\n*MaxLength: ") + length + "\n}\n").c_str());
    Mgr().BuildAdapters();
    EXPECT_EQ(Mgr().GetItemType(1858, nullptr), 0) << length;
    EXPECT_EQ(Mgr().GetItemType(29185, nullptr), 0) << length;
  }
  Start("*Feature: MailboxPassword\n{\n*MaxLength: 32767\n}\n");
  Mgr().BuildAdapters();
  // 32767 / 3 is rounded up to 10923, so the width is 43693.
  EXPECT_EQ(Mgr().GetItemType(1858, nullptr), 4 * 10923 + 1);
  EXPECT_EQ(Mgr().GetItemType(29185, nullptr), 32768);
}

TEST_F(DdmJobTest, ScrambledPasswordRoundTrips) {
  Setting("MailboxPassword") = "1234";
  const std::u16string read = Text(1858);
  ASSERT_NE(read, u"(failed)");
  // Narrowing each character to a byte loses nothing, since Base64 text is plain ASCII.
  const std::string scrambled(read.begin(), read.end());
  EXPECT_EQ(scrambled, EncryptString("1234"));
  EXPECT_EQ(DecryptString(scrambled), "1234");
  // Written back as read, the same password is stored.
  Setting("MailboxPassword") = "other";
  ASSERT_EQ(SetText(1858, scrambled), S_OK);
  EXPECT_EQ(Option("MailboxPassword"), "1234");
  EXPECT_EQ(Text(1858), read);
  // Text that is not Base64 is refused and stores nothing.
  for (const char* bad : {"12*4", "abc", "ab=c", "abc==="}) {
    EXPECT_EQ(SetText(1858, bad), E_FAIL) << bad;
    EXPECT_EQ(Option("MailboxPassword"), "1234") << bad;
  }
  // An id outside the table reaches no feature.
  CDdmAdpt_Password password(&Mgr(), kDdmKindSelfDescribed, 0);
  std::u16string text;
  EXPECT_TRUE(FAILED(password.GetItemTextWide(Devmode(), DevmodeSize(), 1859, text)));
}

TEST_F(DdmJobTest, ClearPasswordIsNeverHandedOut) {
  ASSERT_EQ(SetText(29185, "4321"), S_OK);
  EXPECT_EQ(Option("MailboxPassword"), "4321");
  // The read succeeds with an empty text although a password is stored.
  EXPECT_EQ(Text(29185), u"");
  // An empty text keeps the stored password. Writing back what was read therefore does not erase
  // it.
  ASSERT_EQ(Mgr().SetItemText(Devmode(), DevmodeSize(), 29185, "", 0), S_OK);
  EXPECT_EQ(Option("MailboxPassword"), "4321");
  // Longer than the width: refused before anything is written.
  EXPECT_EQ(SetText(29185, "12345678901234"), E_FAIL);
  EXPECT_EQ(Option("MailboxPassword"), "4321");
}

// --- Texts -------------------------------------------------------------------------------

TEST_F(DdmJobTest, MailboxNumberAndNetworkAddress) {
  EXPECT_EQ(Text(435), u"00001");
  EXPECT_EQ(Mgr().GetItemType(435, nullptr), 5);
  // The number is stored as given, without being padded to the five digits of the default.
  ASSERT_EQ(SetText(435, "42"), S_OK);
  EXPECT_EQ(Option("MailboxNumber"), "42");
  // Here an empty text does clear the option, unlike the password item.
  ASSERT_EQ(Mgr().SetItemText(Devmode(), DevmodeSize(), 435, "", 0), S_OK);
  EXPECT_EQ(Option("MailboxNumber"), "");

  EXPECT_EQ(Mgr().GetItemType(8209, nullptr), 42);
  EXPECT_EQ(Text(8209), u"192.168.0.10");
  EXPECT_EQ(Text(8213), u"");
  // Items 8209 and 8213 share one option, the first showing an IPv4 address and the second an IPv6
  // one. The item whose form does not match reads as empty.
  Setting("NetworkAddress") = "fe80::1";
  EXPECT_EQ(Text(8209), u"");
  EXPECT_EQ(Text(8213), u"fe80::1");
  ASSERT_EQ(SetText(8209, "10.0.0.1"), S_OK);
  EXPECT_EQ(Option("NetworkAddress"), "10.0.0.1");
  // An empty text for one form must not wipe an address of the other form, so the IPv4 address
  // stays.
  ASSERT_EQ(Mgr().SetItemText(Devmode(), DevmodeSize(), 8213, "", 0), S_OK);
  EXPECT_EQ(Option("NetworkAddress"), "10.0.0.1");
}

TEST_F(DdmJobTest, StampItemsViewOtherItems) {
  EXPECT_EQ(Text(298), u"Draft");
  ASSERT_EQ(SetText(298, "Copy"), S_OK);
  EXPECT_EQ(Option("StampNames"), "Copy");
  EXPECT_EQ(Read(301), "3");
  ASSERT_EQ(Set(301, 7), S_OK);
  EXPECT_EQ(Option("StampColorIndex"), "7");
  EXPECT_EQ(Read(1856), "1000");
  // The item counts in tenths of the stored number: 755 / 10 is stored as 75, the last digit being
  // dropped.
  ASSERT_EQ(Set(1856, 755), S_OK);
  EXPECT_EQ(Option("wmScale"), "75");
  EXPECT_EQ(Read(359), "10");
  ASSERT_EQ(Set(359, 12), S_OK);
  EXPECT_EQ(Option("HFFontSize"), "12");
}

TEST_F(DdmJobTest, DefaultFontSizeInTenths) {
  EXPECT_EQ(Read(385), "105");
  ASSERT_EQ(Set(385, 105), S_OK);
  EXPECT_EQ(Option("FontSetupNotAppFontSize"), "10.5");
  // Values below ten tenths still get a leading zero: 7 becomes "0.7".
  ASSERT_EQ(Set(385, 7), S_OK);
  EXPECT_EQ(Option("FontSetupNotAppFontSize"), "0.7");
  // Further decimals are cut off, not rounded: 9.99 reads as 99 and not 100.
  Setting("FontSetupNotAppFontSize") = "9.99";
  EXPECT_EQ(Read(385), "99");
}

// --- Accounting, delayed printing, bidirectional communication -----------------------------

TEST_F(DdmJobTest, DelayedPrintTimeKeepsTheOtherHalf) {
  // Both halves share one number, hour x 256 + minute. 10:30 is 2590, and changing the minute to
  // 45 gives 2605 with the hour kept.
  EXPECT_EQ(Read(451), "10");
  EXPECT_EQ(Read(452), "30");
  ASSERT_EQ(Set(452, 45), S_OK);
  EXPECT_EQ(Option("DelayedPrintTime"), "2605");
  ASSERT_EQ(Set(451, 23), S_OK);
  EXPECT_EQ(Option("DelayedPrintTime"), std::to_string(23 * 256 + 45));
  // 0x1FF is cut to 0xFF, so no bit spills over the 16 bits of the pair: 255 x 256 + 45 = 65325.
  ASSERT_EQ(Set(451, 0x1FF), S_OK);  // the hour keeps to its byte
  EXPECT_EQ(Option("DelayedPrintTime"), std::to_string(0xFF * 256 + 45));
}

TEST_F(DdmJobTest, AccountingSystemTransitions) {
  struct Step {
    const char* from;
    uint16_t item;
    int32_t value;
    const char* to;
  };
  // Item 5203 switches accounting as a whole and item 5186 chooses "UseTool". Switching on with
  // 5203 keeps an existing "UseTool", and switching off 5186 falls back to "Standard" rather than
  // "None".
  for (const Step& s : {Step{"UseTool", 5203, 1, "UseTool"}, Step{"None", 5203, 1, "Standard"},
                        Step{"Standard", 5203, 0, "None"}, Step{"UseTool", 5186, 0, "Standard"},
                        Step{"Standard", 5186, 0, "Standard"}, Step{"None", 5186, 1, "UseTool"}}) {
    Setting("AccountingSystem") = s.from;
    ASSERT_EQ(Set(s.item, s.value), S_OK) << s.from << " " << s.item;
    EXPECT_EQ(Option("AccountingSystem"), s.to) << s.from << " " << s.item;
  }
  EXPECT_EQ(Set(5203, 2), E_FAIL);
  Setting("AccountingSystem") = "UseTool";
  // "UseTool" counts as on for both items.
  EXPECT_EQ(Read(5203), "1");
  EXPECT_EQ(Read(5186), "1");
}

TEST_F(DdmJobTest, BidirectionalSwitchFollowsTheFeatureSet) {
  // Without a feature set the item cannot be read; a write goes to "GetTrayInfomation".
  EXPECT_EQ(Read(5199), "E_FAIL");
  ASSERT_EQ(Set(5199, 1), S_OK);
  EXPECT_EQ(Option("GetTrayInfomation"), "On");
  Start("*Feature: pfsst_FeatureSet\n{\n*DefaultOption: QV\n*Option: QV\n*Option: MN\n}\n");
  Mgr().BuildAdapters();
  EXPECT_EQ(Read(5199), "0");
  ASSERT_EQ(Set(5199, 1), S_OK);
  EXPECT_EQ(Option("GetTrayInfomation"), "On");
  EXPECT_EQ(Read(5199), "1");
  // The feature set is looked up at each access, so the change works without building the adapters
  // again. The item now reads the other option, which is still off.
  Setting("pfsst_FeatureSet") = "MN";
  EXPECT_EQ(Read(5199), "0");
  ASSERT_EQ(Set(5199, 1), S_OK);
  EXPECT_EQ(Option("BiDirectionalCommunication"), "On");
  EXPECT_EQ(Set(5199, 2), E_FAIL);
  EXPECT_EQ(Allowed(5199), (Values{0, 1}));
}

TEST_F(DdmJobTest, WatermarkBackgroundOnlyWhereOffered) {
  // "Background" is not offered by the sample, so the write succeeds but settles on "Foreground".
  ASSERT_EQ(Set(1338, 1), S_OK);
  EXPECT_EQ(Option("WatermarkOptions"), "Foreground");
  ASSERT_EQ(Set(1287, 1), S_OK);
  EXPECT_EQ(Option("WatermarkOptions"), "Transparency");
  ASSERT_EQ(Set(1287, 0), S_OK);
  EXPECT_EQ(Option("WatermarkOptions"), "Foreground");
  // The offered options are consulted at the write, so the same call now stores "Background".
  Mgr().optionLists["WatermarkOptions"] = {"Foreground", "Transparency", "Background"};
  ASSERT_EQ(Set(1338, 1), S_OK);
  EXPECT_EQ(Option("WatermarkOptions"), "Background");
  EXPECT_EQ(Set(1338, 5), E_FAIL);
}

// --- Colour and quality ------------------------------------------------------------------

TEST_F(DdmJobTest, ColourTemperatureAndGammaByPdl) {
  // The two options hold different temperatures, so the value read tells which one was used: 9300K
  // is 2 under PCL, 5000K is 0 under PS.
  Setting("ProColorTemperature") = "9300K";
  Setting("RGBColorTemperature") = "5000K";
  EXPECT_EQ(Read(287), "2");
  // The language is checked on access, so no rebuild is needed for the item to change over to the
  // other option.
  Setting("PDLKind") = "PS";
  EXPECT_EQ(Read(287), "0");
  ASSERT_EQ(Set(287, 1), S_OK);
  EXPECT_EQ(Option("RGBColorTemperature"), "6500K");
  EXPECT_EQ(Option("ProColorTemperature"), "9300K");
  EXPECT_EQ(Set(287, 3), E_FAIL);
  Setting("PDLKind") = "PCL";
  for (int32_t v = 0; v <= 5; ++v) {
    ASSERT_EQ(Set(288, v), S_OK);
    EXPECT_EQ(Read(288), std::to_string(v));
  }
  // The loop ended with 5, so this also pins down that 5 is stored as "Off".
  EXPECT_EQ(Option("ProGammaCorrection"), "Off");
  EXPECT_EQ(Allowed(287), (Values{0, 1, 2}));
  EXPECT_EQ(Allowed(288), (Values{0, 1, 2, 3, 4, 5}));
}

TEST_F(DdmJobTest, DensityLevelsAreBitsOfTheirLane) {
  // A level from -3 to 3 is the single bit level + 3, moved up by 8 for the middle lane and 16 for
  // the high one. Magenta -1 is bit 2, so 4 x 256 = 1024; written back, 8192 is 32 x 256, bit 5,
  // level 2.
  Setting("MiddleDensity_Magenta") = "-1";
  EXPECT_EQ(Read(396), "1024");
  ASSERT_EQ(Set(396, 8192), S_OK);
  EXPECT_EQ(Option("MiddleDensity_Magenta"), "2");
  Setting("HighDensity_Black") = "3";
  EXPECT_EQ(Read(403), std::to_string(64 << 16));
  Setting("LowDensity_Cyan") = "-3";
  EXPECT_EQ(Read(392), "1");
  Setting("LowDensity_Cyan") = "7";
  EXPECT_EQ(Read(392), "8");  // outside -3..3 counts as 0
  // 3 has two bits set and so names no single level; it is stored as level 0, replacing the 7.
  ASSERT_EQ(Set(392, 3), S_OK);
  EXPECT_EQ(Option("LowDensity_Cyan"), "0");
  EXPECT_EQ(Allowed(397), (Values{65536, 131072, 262144, 524288, 1048576, 2097152, 4194304}));
  EXPECT_EQ(Allowed(401), (Values{1, 2, 4, 8, 16, 32, 64}));
}

TEST_F(DdmJobTest, ColourManagementMethodOnPlw) {
  Build("PLW");
  EXPECT_EQ(Read(293), "2");
  // One value sets two options: the graphics mode and, for 3, the adjustment mode as well.
  ASSERT_EQ(Set(293, 3), S_OK);
  EXPECT_EQ(Option("GraphicsMode"), "Expert");
  EXPECT_EQ(Option("ImageAdjustmentMode"), "ICMAdjustment");
  EXPECT_EQ(Read(293), "3");
  // Going back to 2 changes the graphics mode alone and leaves the adjustment mode from the step
  // before.
  ASSERT_EQ(Set(293, 2), S_OK);
  EXPECT_EQ(Option("GraphicsMode"), "General");
  EXPECT_EQ(Option("ImageAdjustmentMode"), "ICMAdjustment");
  Setting("GraphicsMode") = "Custom";
  // With an unknown mode the read succeeds without touching the value, so the preset 77 comes
  // back.
  EXPECT_EQ(Read(293, 77), "77");
  EXPECT_EQ(Allowed(293), (Values{1, 2, 3, 4}));
  Build("PCL");
  EXPECT_EQ(Mgr().FindAdapter(293), nullptr);
}

TEST_F(DdmJobTest, NegativeImageOnlyForMonochromeImagers) {
  Build("PS");
  EXPECT_EQ(Mgr().FindAdapter(29215), nullptr);  // the sample's imager is "Color"
  // Build cannot be used here: the imager type must be stored before BuildAdapters, which decides
  // then whether item 29215 gets an adapter.
  Start();
  Setting("PDLKind") = "PS";
  Setting("pfsst_ImagerType") = "MonoTolvarLM1";
  Mgr().BuildAdapters();
  EXPECT_EQ(Read(29215), "0");
  ASSERT_EQ(Set(29215, 1), S_OK);
  EXPECT_EQ(Option("NegativeImage"), "True");
  // Only 1 means on; another value such as 7 is accepted and switches the negative image off.
  ASSERT_EQ(Set(29215, 7), S_OK);
  EXPECT_EQ(Option("NegativeImage"), "False");
}

TEST_F(DdmJobTest, GradationIsInvertedInTheModelSet) {
  Setting("GradationCorrection") = "On";
  EXPECT_EQ(Read(1366), "1");
  ASSERT_EQ(Set(1366, 0), S_OK);
  EXPECT_EQ(Option("GradationCorrection"), "Off");
  // With this model ID the item is turned round in both directions: "On" reads as 0, writing 0
  // stores "On" and writing 1 stores "Off".
  Start("*ModelID: 0x7B5\n");
  Mgr().BuildAdapters();
  Setting("GradationCorrection") = "On";
  EXPECT_EQ(Read(1366), "0");
  ASSERT_EQ(Set(1366, 0), S_OK);
  EXPECT_EQ(Option("GradationCorrection"), "On");
  ASSERT_EQ(Set(1366, 1), S_OK);
  EXPECT_EQ(Option("GradationCorrection"), "Off");
}

TEST_F(DdmJobTest, AdjustedObjectKindsAsBits) {
  EXPECT_EQ(Read(273), "0");
  // A contrast for all objects sets all three bits, 1 + 2 + 4 = 7.
  Setting("AdjustContrast_All") = "5";  // item 278
  EXPECT_EQ(Read(273), "7");
  // Once adjustment is per object, the common setting no longer counts, so the bits drop to 0
  // until an object's own value is set.
  Setting("AdjustPerObject") = "On";  // item 1314
  EXPECT_EQ(Read(273), "0");
  // A negative adjustment counts as well as a positive one. Text and photo set one bit each,
  // giving 4 + 1 = 5.
  Setting("AdjustSaturation_Text") = "-2";  // item 283
  Setting("AdjustBrightness_Photo") = "1";  // item 277
  EXPECT_EQ(Read(273), "5");
  // The bits are derived from the other items, so a write succeeds but changes nothing.
  EXPECT_EQ(Set(273, 2), S_OK);
  EXPECT_EQ(Read(273), "5");
}

TEST_F(DdmJobTest, TonerSaveTransitions) {
  struct Step {
    const char* levels;
    const char* from;
    uint16_t item;
    int32_t value;
    const char* to;
  };
  // The first column tells whether the printer has saving levels. Switching on from "Off" gives
  // "Lighter" with levels and "On" without, while a level already chosen is kept. Item 29199 sets
  // a level by number: without levels it leaves "Off" alone, and an unknown number such as 9
  // switches saving off.
  for (const Step& s :
       {Step{"On", "Off", 1320, 1, "Lighter"}, Step{"Off", "Off", 1320, 1, "On"},
        Step{"On", "Light", 1320, 1, "Light"}, Step{"On", "Lightest", 1320, 0, "Off"},
        Step{"Off", "Off", 29199, 2, "Off"}, Step{"On", "Off", 29199, 3, "Lightest"},
        Step{"On", "Light", 29199, 9, "Off"}}) {
    Setting("pfsst_TonerSave") = s.levels;
    Setting("TonerSave") = s.from;
    ASSERT_EQ(Set(s.item, s.value), S_OK) << s.levels << s.from << s.item;
    EXPECT_EQ(Option("TonerSave"), s.to) << s.levels << " " << s.from << " " << s.item;
  }
  // "On" and "Lighter" share level 2, so the level alone does not tell them apart.
  for (const auto& [saving, level] :
       {std::pair{"Light", "1"}, std::pair{"Lighter", "2"}, std::pair{"On", "2"},
        std::pair{"Lightest", "3"}, std::pair{"Off", "0"}}) {
    Setting("TonerSave") = saving;
    EXPECT_EQ(Read(29199), level) << saving;
    EXPECT_EQ(Read(1320), std::string(saving) == "Off" ? "0" : "1") << saving;
  }
  EXPECT_EQ(Allowed(29199), (Values{0, 1, 2, 3}));
  // A refused write is reported.
  Mgr().refusedWrites = {"TonerSave"};
  EXPECT_EQ(Set(1320, 0), 1);
}

TEST_F(DdmJobTest, InputProfileTransitions) {
  struct Step {
    const char* from;
    uint16_t item;
    int32_t value;
    const char* to;
  };
  // Item 1304 says whether a profile is used, item 1305 whether it is the monitor's. Switching
  // 1304 on keeps "Monitor" and otherwise starts with "FileName"; switching 1305 off steps back
  // from "Monitor" to "FileName", not to "None". An unknown setting ("Custom") or value (7) is
  // accepted without a change.
  for (const Step& s : {Step{"None", 1304, 0, "None"}, Step{"None", 1304, 1, "FileName"},
                        Step{"None", 1305, 0, "None"}, Step{"None", 1305, 1, "Monitor"},
                        Step{"FileName", 1304, 0, "None"}, Step{"FileName", 1304, 1, "FileName"},
                        Step{"FileName", 1305, 0, "FileName"}, Step{"FileName", 1305, 1, "Monitor"},
                        Step{"Monitor", 1304, 0, "None"}, Step{"Monitor", 1304, 1, "Monitor"},
                        Step{"Monitor", 1305, 0, "FileName"}, Step{"Monitor", 1305, 1, "Monitor"},
                        Step{"Custom", 1305, 1, "Custom"}, Step{"Monitor", 1305, 7, "Monitor"}}) {
    Setting("ProfileInputImage") = s.from;
    ASSERT_EQ(Set(s.item, s.value), S_OK) << s.from << " " << s.item << " " << s.value;
    EXPECT_EQ(Option("ProfileInputImage"), s.to) << s.from << " " << s.item << " " << s.value;
  }
}

}  // namespace
