// tests/pf/framework/adc/adcmap_test.cpp - device answers as feature options
// Each case scripts the device behind the network library and the settings the rules
// read, then compares the whole answer map with what the rules give.
#include "adc_device.h"

#include "qvpf/adcmap.h"

namespace adctest {
namespace {

using Qvpf::AnswerMap;

// One row of the rule table. The three inputs are kept apart, since a rule may combine answers of
// the device with options that are already set.
struct MapCase {
  const char* name;
  std::vector<std::string> listed;  // options of "InstallableOptionList"
  std::map<std::string, bool> booleans;
  std::map<std::string, int32_t> integers;
  std::map<std::string, std::string> options;  // current options of the settings
  // The complete result, so an entry too many fails a case just as one that is absent does.
  AnswerMap expected;
};

// A value the device didn't answer is not the same as false. Plain features then get no entry, as
// in BooleanUnanswered, while "HCFTray", "HolePunchingSettings" and "TrayComposition" fall back to
// "None" or a default. Bit rules read single bits: "MonopolyMailboxBin" of 5 is binary 101, so
// mailboxes 1 and 3 become False and mailbox 2 True. Mailbox 10 is bit 512, and an eleventh gets
// no entry.
const MapCase kMapCases[] = {
    {"BooleanAnswered", {"HardDisk", "DuplexOption"}, {{"HardDisk", true}, {"DuplexModule", false}},
     {}, {}, {{"HardDisk", "True"}, {"DuplexOption", "False"}}},
    {"BooleanUnanswered", {"HardDisk", "Stacker"}, {}, {}, {}, {}},
    {"FaxUnitAnswersBoth", {"FaxModule", "FaxKit2"}, {{"FAXUnit", true}}, {}, {},
     {{"FaxModule", "True"}, {"FaxKit2", "True"}}},
    {"IntegerIsOne", {"EnvelopeTraySetting", "EnvelopeFuser", "SmallSizeFeederSetting"}, {},
     {{"EnvelopeTraySetting", 1}, {"UseEnvelopeAsPaperType", 2}, {"SmallTraySetting", 0}}, {},
     {{"EnvelopeTraySetting", "True"}, {"EnvelopeFuser", "False"},
      {"SmallSizeFeederSetting", "False"}}},
    {"IntegerNotZero", {"CancelGlossLimitation", "SpeedModeSetting"}, {},
     {{"PrintLimitedOffCoating1", 3}, {"SpeedModeSetting", 0}}, {},
     {{"CancelGlossLimitation", "True"}, {"SpeedModeSetting", "False"}}},
    {"PhonebookAbove998", {"PhonebookExpansion"}, {}, {{"FAXMaxSpeedDial", 999}}, {},
     {{"PhonebookExpansion", "True"}}},
    {"PhonebookAt998", {"PhonebookExpansion"}, {}, {{"FAXMaxSpeedDial", 998}}, {},
     {{"PhonebookExpansion", "False"}}},
    {"MemoryByDdmMap", {"InstalledMemory"}, {}, {{"MemorySizeInMByte", 512}}, {},
     {{"InstalledMemory", "512MB"}}},
    {"MemoryWithoutOption", {"InstalledMemory"}, {}, {{"MemorySizeInMByte", 384}}, {}, {}},
    {"OffsetCatchWithoutFinisher", {"OffsetCatchTray"},
     {{"OffsetCatch", true}, {"Finisher", false}}, {}, {}, {{"OffsetCatchTray", "True"}}},
    {"OffsetCatchUnansweredFinisher", {"OffsetCatchTray"}, {{"OffsetCatch", true}}, {}, {},
     {{"OffsetCatchTray", "False"}}},
    {"HcfFirstTrueInOrder", {"HCFTray"}, {{"InTrayHCFA3", true}, {"InTrayHCF3_1", true}}, {}, {},
     {{"HCFTray", "HCF1A3"}}},
    {"HcfNone", {"HCFTray"}, {}, {}, {}, {{"HCFTray", "None"}}},
    {"FinisherFoldWithFolder", {"Finisher"}, {{"FinisherFolder", true}},
     {{"FinisherType", 5}}, {}, {{"Finisher", "DFinisherFold"}, {"TriFoldOutputTray", "True"}}},
    {"FinisherFoldWithoutFolder", {"Finisher"}, {{"FinisherFolder", false}},
     {{"FinisherType", 5}}, {}, {{"Finisher", "DFinisher"}, {"TriFoldOutputTray", "False"}}},
    {"FinisherType8", {"Finisher"}, {}, {{"FinisherType", 8}}, {}, {{"Finisher", "AFinisher"}}},
    {"FinisherOtherType", {"Finisher"}, {}, {{"FinisherType", 3}}, {}, {{"Finisher", "None"}}},
    {"FinisherUnanswered", {"Finisher"}, {{"FinisherFolder", true}}, {}, {}, {}},
    {"PunchTwoAndFour", {"HolePunchingSettings"}, {{"FinisherPunchHole2_4", true}}, {}, {},
     {{"HolePunchingSettings", "2_4_Holes"}}},
    {"PunchTwoAndThree", {"HolePunchingSettings"},
     {{"FinisherPunchHole2", true}, {"FinisherPunchHole3", true}}, {}, {},
     {{"HolePunchingSettings", "2_3_Holes"}}},
    {"PunchTwo", {"HolePunchingSettings"}, {{"FinisherPunchHole2", true}}, {}, {},
     {{"HolePunchingSettings", "2_Holes"}}},
    {"PunchThreeAndFour", {"HolePunchingSettings"},
     {{"FinisherPunchHole3", true}, {"FinisherPunchHole4", true}}, {}, {},
     {{"HolePunchingSettings", "3_4Holes"}}},
    {"PunchFour", {"HolePunchingSettings"}, {{"FinisherPunchHole4", true}}, {}, {},
     {{"HolePunchingSettings", "4_Holes"}}},
    {"PunchNone", {"HolePunchingSettings"}, {}, {}, {}, {{"HolePunchingSettings", "None"}}},
    {"BookletNumber", {"MaxBookletNumber"}, {}, {{"FinisherBookletImpression", 15}}, {},
     {{"MaxBookletNumber", "MaxBookletNum_15"}}},
    {"BookletNumberTooWide", {"MaxBookletNumber"}, {}, {{"FinisherBookletImpression", 1000}},
     {}, {}},
    {"MailboxBits", {"PermissionMailbox1", "PermissionMailbox2", "PermissionMailbox3"}, {},
     {{"MonopolyMailboxBin", 5}}, {},
     {{"PermissionMailbox1", "False"}, {"PermissionMailbox2", "True"},
      {"PermissionMailbox3", "False"}}},
    {"MailboxTen", {"PermissionMailbox10", "PermissionMailbox11"}, {},
     {{"MonopolyMailboxBin", 512}}, {}, {{"PermissionMailbox10", "False"}}},
    {"RegionalKai", {"RegionalPaperSetting"}, {}, {{"PaperSizeGroupSetting", 4}}, {},
     {{"RegionalPaperSetting", "Kai"}}},
    {"RegionalOther", {"RegionalPaperSetting"}, {}, {{"PaperSizeGroupSetting", 6}}, {}, {}},
    {"SwitchTaiwan", {"SwitchPaperSize"}, {}, {{"PaperSize8KSetting", 1}}, {},
     {{"SwitchPaperSize", "Taiwan"}}},
    {"SwitchOther", {"SwitchPaperSize"}, {}, {{"PaperSize8KSetting", 0}}, {},
     {{"SwitchPaperSize", "GCO"}}},
    {"PasscodeMinusOne", {"MinDigitPasscode"}, {}, {{"MinPasswordLength", -1}}, {},
     {{"MinDigitPasscode", "0"}}},
    {"PasscodeTooWide", {"MinDigitPasscode"}, {}, {{"MinPasswordLength", 100}}, {}, {}},
    {"AccountingAccountId", {"SelectAccountingID"}, {}, {{"UserPromptSetting", 2}}, {},
     {{"SelectAccountingID", "AccountID"}}},
    {"AccountingOther", {"SelectAccountingID"}, {}, {{"UserPromptSetting", 7}}, {},
     {{"SelectAccountingID", "Both"}}},
    {"CreepWithTrimmer", {"NormalPaperCreepSize", "ThickPaperCreepSize"}, {},
     {{"TrimmingShiftValueStationaryPaper", 12}}, {{"TrimmerSquareFold", "True"}},
     {{"NormalPaperCreepSize", "12"}, {"ThickPaperCreepSize", "0"}}},
    {"CreepWithoutTrimmer", {"NormalPaperCreepSize"}, {},
     {{"TrimmingShiftValueStationaryPaper", 12}}, {{"TrimmerSquareFold", "False"}},
     {{"NormalPaperCreepSize", "3"}}},
    {"RomBelowSecondLimit", {"ROMVersion"}, {},
     {{"PrinterRomVersionMajor", 2}, {"PrinterRomVersionMinor", 1}, {"PrinterRomVersionRevision", 0}},
     {}, {{"ROMVersion", "ROM_B"}}},
    {"RomAboveEveryLimit", {"ROMVersion"}, {},
     {{"PrinterRomVersionMajor", 3}, {"PrinterRomVersionMinor", 0}, {"PrinterRomVersionRevision", 0}},
     {}, {{"ROMVersion", "ROM_C"}}},
    {"RomAtFirstLimit", {"ROMVersion"}, {},
     {{"PrinterRomVersionMajor", 1}, {"PrinterRomVersionMinor", 5}, {"PrinterRomVersionRevision", 0}},
     {}, {{"ROMVersion", "ROM_B"}}},
    {"RomUnansweredPart", {"ROMVersion"}, {},
     {{"PrinterRomVersionMajor", 2}, {"PrinterRomVersionMinor", 1}}, {}, {}},
    {"RomZero", {"ROMVersion"}, {},
     {{"PrinterRomVersionMajor", 0}, {"PrinterRomVersionMinor", 0}, {"PrinterRomVersionRevision", 0}},
     {}, {}},
    {"TrayExTwoHcf", {"TrayComposition"}, {{"InTrayEx2HCF", true}, {"InTrayEx3", true}}, {}, {},
     {{"TrayComposition", "4TrayHC"}}},
    {"TrayExTwo", {"TrayComposition"}, {{"InTrayEx2", true}}, {}, {},
     {{"TrayComposition", "3Tray"}}},
    {"TrayExOne", {"TrayComposition"}, {{"InTrayEx1", true}}, {}, {},
     {{"TrayComposition", "2Tray"}}},
    {"TrayNoneDefault", {"TrayComposition"}, {}, {}, {}, {{"TrayComposition", "4Tray"}}},
    {"UnknownNameIgnored", {"TonerSave"}, {{"TonerSave", true}}, {}, {}, {}},
};

// Combines the shared map fixture with the table, so each row runs as a separate test with fresh
// settings.
class AdcMapCaseTest : public AdcMapTest, public ::testing::WithParamInterface<MapCase> {
 protected:
  void SetUp() override {
    AdcMapTest::SetUp();
    auto& s = m_settings;
    // "1GB" has no size keyword on purpose. An answer of 512 finds "512MB" by its keyword, while
    // 384 fits no option and gives no entry.
    s.optionNames["InstalledMemory"] = {"256MB", "512MB", "1GB"};
    s.optionKeywords["InstalledMemory 256MB *DdmMap:"] = {"256"};
    s.optionKeywords["InstalledMemory 512MB *DdmMap:"] = {"512"};
    // Type 5 needs the folder answer as well: with it the option is "DFinisherFold", without it
    // "DFinisher". The finisher rule also writes "TriFoldOutputTray", although that name is not
    // listed.
    s.optionNames["Finisher"] = {"None", "AFinisher", "DFinisher", "DFinisherFold"};
    s.optionNames["ROMVersion"] = {"ROM_A", "ROM_B", "ROM_C"};
    // A limit is the first version that no longer belongs to its option. Version 1.5.0 is
    // therefore already "ROM_B", 2.1.0 lies below 2.3.0 and is "ROM_B" too, and 3.0.0 passes both
    // limits and lands on "ROM_C", the last option, which needs no limit.
    s.optionKeywords["ROMVersion ROM_A *Corvath_ROMLimit:"] = {"1.5.0"};
    s.optionKeywords["ROMVersion ROM_B *Corvath_ROMLimit:"] = {"2.3.0"};
    s.optionNames["TrayComposition"] = {"2Tray", "3Tray", "4Tray", "4TrayHC"};
    // Used when none of the extra-tray flags is answered true, as in TrayNoneDefault.
    s.featureKeywords["TrayComposition DefaultOption"] = {"4Tray"};
    // The creep rules use these defaults when the trimmer is off, even if the device answered: 12
    // then becomes "3". With the trimmer on, 12 is taken and the unanswered thick paper gets its
    // default "0".
    s.featureKeywords["NormalPaperCreepSize DefaultOption"] = {"3"};
    s.featureKeywords["ThickPaperCreepSize DefaultOption"] = {"0"};
    // Selects the rule that reads the tray flags. The "Tolvar" family works from the tray count
    // and has its own test below.
    s.options["pfsst_DevicePF"] = "Standard";
  }
};

TEST_P(AdcMapCaseTest, MapsTheAnswersOfTheListedNames) {
  const MapCase& c = GetParam();
  host::adcNetwork().booleans = c.booleans;
  host::adcNetwork().integers = c.integers;
  // Written after the fixture's set-up, so a row can replace an option that was set there.
  for (const auto& [feature, option] : c.options) m_settings.options[feature] = option;
  AnswerMap map;
  Qvpf::MapInstallableOptions({&m_data, &m_net, m_handle}, c.listed, &map);
  EXPECT_EQ(map, c.expected);
  // Calls logged with two arguments are value queries with a name and an index. These rules ask
  // for the device as a whole, so the index must be 0.
  for (const auto& call : host::adcNetwork().calls)
    if (call.args.size() == 2) {
      EXPECT_EQ(call.args[1], "0") << call.name << " index";
    }
}

// The row name becomes part of the test name. It must be unique and hold just letters, digits and
// underscores, or the framework rejects it.
INSTANTIATE_TEST_SUITE_P(Rules, AdcMapCaseTest, ::testing::ValuesIn(kMapCases),
                         [](const auto& i) { return std::string(i.param.name); });

// Each of the three numbers takes one byte, which lets versions be compared as plain integers:
// 2.3.0 becomes 0x020300. Absent parts count as 0, a fourth number is dropped, and a text that
// doesn't start with a digit gives 0.
TEST_F(AdcMapTest, RomLimitsReadAsThreeNumbers) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"2.3.0", 0x020300}, {"2.3", 0x020300}, {"2", 0x020000}, {"1.2.3.4", 0x010203},
      {".5", 0},           {"", 0},           {"x.1", 0},      {"1.2.3 beta", 0x010203}};
  for (const auto& [text, packed] : cases) EXPECT_EQ(Qvpf::ParseRomLimit(text), packed) << text;
  // Texts of 32 characters or more are no limit.
  EXPECT_EQ(Qvpf::ParseRomLimit("1.0.0." + std::string(25, '0')), 0x010000u);
  // The prefix has 6 characters, so 25 zeros make 31, which is still read, and 26 make 32, which
  // is not.
  EXPECT_EQ(Qvpf::ParseRomLimit("1.0.0." + std::string(26, '0')), 0u);
}

// Version 2.1.0 is past the limit of "ROM_A", and "ROM_B" has none although it isn't the last
// option. The rule gives up without an entry there; it neither takes "ROM_B" nor goes on to
// "ROM_C".
TEST_F(AdcMapTest, RomOptionWithoutLimitEndsTheRule) {
  m_settings.optionNames["ROMVersion"] = {"ROM_A", "ROM_B", "ROM_C"};
  m_settings.optionKeywords["ROMVersion ROM_A *Corvath_ROMLimit:"] = {"1.5.0"};
  host::adcNetwork().integers = {
      {"PrinterRomVersionMajor", 2}, {"PrinterRomVersionMinor", 1}, {"PrinterRomVersionRevision", 0}};
  AnswerMap map;
  Qvpf::MapRomVersion({&m_data, &m_net, m_handle}, &map);
  EXPECT_TRUE(map.empty());
}

// The reported count is one higher than the number in the option: 2 gives "1Tray" and 5 gives
// "4Tray". Counts outside the known ones, here 1 and 7, take the default.
TEST_F(AdcMapTest, TolvarTrayCompositionByTrayCount) {
  m_settings.options["pfsst_DevicePF"] = "Tolvar";
  m_settings.featureKeywords["TrayComposition DefaultOption"] = {"4Tray"};
  const std::pair<uint32_t, const char*> cases[] = {
      {2, "1Tray"}, {3, "2Tray"}, {5, "4Tray"}, {1, "4Tray"}, {7, "4Tray"}};
  for (const auto& [count, option] : cases) {
    host::adcNetwork().trayCount = count;
    AnswerMap map;
    Qvpf::MapTrayComposition({&m_data, &m_net, m_handle}, &map);
    EXPECT_EQ(map, (AnswerMap{{"TrayComposition", option}})) << count;
  }
  // A refused count is different from an odd one: the default is not used and the map stays empty.
  host::adcNetwork().results["QVZADC_GetNumberOfInputTrayInfo"] = 3;
  AnswerMap map;
  Qvpf::MapTrayComposition({&m_data, &m_net, m_handle}, &map);
  EXPECT_TRUE(map.empty());
}

// "InTrayEx2" normally gives "3Tray". When that option is hidden the rule moves on to "4Tray". The
// test sets no default option, so the result can't come from there.
TEST_F(AdcMapTest, HiddenThreeTrayGivesFourTray) {
  m_settings.optionNames["TrayComposition"] = {"2Tray", "3Tray", "4Tray"};
  m_cst.hidden["TrayComposition"] = {"3Tray"};
  host::adcNetwork().booleans = {{"InTrayEx2", true}};
  AnswerMap map;
  Qvpf::MapTrayComposition({&m_data, &m_net, m_handle}, &map);
  EXPECT_EQ(map, (AnswerMap{{"TrayComposition", "4Tray"}}));
}

TEST_F(AdcMapTest, DualColorAndDiffusion) {
  m_settings.featureKeywords["DualColorPrint DefaultOption"] = {"Off"};
  struct Case {
    std::map<std::string, int32_t> integers;
    AnswerMap expected;
  };
  // Color setting 2 means "On", and another value or no answer takes the default. Diffusion values
  // must fit from -9 to 99, so 100 and -10 are dropped without an entry. An answer of -1 is stored
  // as "0", though -9 is kept as it is.
  const Case cases[] = {
      {{{"PrintLimitedColorSetting", 2}}, {{"DualColorPrint", "On"}}},
      {{{"PrintLimitedColorSetting", 5}}, {{"DualColorPrint", "Off"}}},
      {{}, {{"DualColorPrint", "Off"}}},
      {{{"DiffusionValueOfInitialLightK", -1},
        {"DiffusionValueOfInitialNormalM", 99},
        {"DiffusionValueOfInitialDarkC", -9},
        {"DiffusionValueOfInitialDarkM", 100},
        {"DiffusionValueOfInitialLightC", -10}},
       {{"DualColorPrint", "Off"},
        {"Config_DiffusionValue_BlackLow", "0"},
        {"Config_DiffusionValue_MagentaMid", "99"},
        {"Config_DiffusionValue_CyanHigh", "-9"}}},
  };
  for (const Case& c : cases) {
    host::adcNetwork().integers = c.integers;
    AnswerMap map;
    Qvpf::MapDualColorPrint({&m_data, &m_net, m_handle}, &map);
    Qvpf::MapDiffusionValues({&m_data, &m_net, m_handle}, &map);
    EXPECT_EQ(map, c.expected);
  }
  // Without a default option there is nothing to fall back to, so an unanswered color setting now
  // writes no entry.
  m_settings.featureKeywords.clear();
  host::adcNetwork().integers.clear();
  AnswerMap map;
  Qvpf::MapDualColorPrint({&m_data, &m_net, m_handle}, &map);
  EXPECT_TRUE(map.empty());
}

// --- Paper sizes, types and colours -------------------------------------------------------

class AdcPaperTest : public AdcMapTest {
 protected:
  void SetUp() override {
    AdcMapTest::SetUp();
    m_settings.optionNames["PaperSize"] = {"SpecifySize", "A4", "A4R", "LETTER", "A3"};
    // "SpecifySize" stands first with the dimensions of A4, yet a search must not return it. "A4R"
    // is close to A4, so that the tolerance and the order of the list both matter.
    m_settings.dimensions = {{"SpecifySize", {210000, 297000}},
                             {"A4", {210000, 297000}},
                             {"A4R", {210500, 297900}},
                             {"LETTER", {215900, 279400}},
                             {"A3", {297000, 420000}}};
    // Medium codes bypass the dimensions: a record with code 9 is A3 whatever its sides measure.
    m_settings.optionKeywords["PaperSize A3 *pfvMediumSize:"] = {"9"};
    m_settings.optionKeywords["PaperSize LETTER *pfvMediumSize:"] = {"2"};
  }
  std::string Find(int64_t d1, int64_t d2, int64_t code = 0) {
    return Qvpf::FindPaperSizeOption(&m_data, d1, d2, code);
  }
};

TEST_F(AdcPaperTest, FindsTheSizeOption) {
  struct Case {
    int64_t d1, d2, code;
    const char* option;
  };
  // Each side may differ by up to 1000, and the first fitting option wins. 211000 by 298000 is
  // still A4, while 211001 is one too far for A4 but within reach of "A4R". A size nobody lists is
  // written as "*Size:" with the shorter side first. A code that no option carries also ends
  // there, even when the dimensions would fit A4.
  const Case cases[] = {
      {210000, 297000, 0, "A4"},         {297000, 210000, 0, "A4"},
      {211000, 298000, 0, "A4"},         {211001, 297000, 0, "A4R"},
      {250000, 250500, 0, "*Size:250000,250500"},
      {250500, 250000, 0, "*Size:250000,250500"},
      {210000, 297000, 9, "A3"},         {210000, 297000, 5, "*Size:210000,297000"},
      {210000, 297000, -1, "*Size:210000,297000"},
      {0, 297000, 0, "*Undefined"},      {210000, -3, 0, "*Undefined"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Find(c.d1, c.d2, c.code), c.option) << c.d1 << "x" << c.d2 << " code " << c.code;
  // Hidden options are passed over, so the next fitting one is taken: "A4R" differs by 500 and
  // 900.
  m_cst.hidden["PaperSize"] = {"A4"};
  EXPECT_EQ(Find(210000, 297000), "A4R");
  // Without any list of sizes the result is "*Undefined", not a "*Size:" text.
  m_settings.optionNames.erase("PaperSize");
  EXPECT_EQ(Find(210000, 297000), "*Undefined");
}

// Names are looked up in a fixed table and then among the printer's own options by their name
// keyword, as "lustre" shows. Table results are not checked against the listed options, since
// "LetterHead" comes back without being one of them. The comparison minds upper and lower case, so
// "Stationery" is unknown.
TEST_F(AdcPaperTest, PaperTypesByTable) {
  m_settings.optionNames["PaperType"] = {"Plain", "Thick", "Special7"};
  m_settings.optionKeywords["PaperType Special7 *CorvathName:"] = {"lustre"};
  const std::pair<const char*, const char*> cases[] = {
      {"", "None"},
      {"stationery", "Plain"},
      {"stationery(reverse)", "*Undefined"},
      {"roughSurface", "Thick3"},
      {"stationery(letterhead)", "LetterHead"},
      {"coated", "Coated1"},
      {"xxxxx", "Glossy"},
      {"preprintedHeavyWeight2S1", "Thick2S1_PrePrinted"},
      {"other", "Other"},
      {"lustre", "Special7"},
      {"Stationery", "*Undefined"},
      {"customPaper", "Custom_PaperType01"},
  };
  for (const auto& [device, option] : cases)
    EXPECT_EQ(Qvpf::MapPaperType(&m_data, device), option) << device;
  // "customPaper" carries no name in parentheses, so nothing may be stored for it.
  EXPECT_TRUE(m_settings.wides.empty());
}

// The reverse side of plain stationery is unknown to the other families but has an entry here.
// Plain "stationery" still maps as it does for them.
TEST_F(AdcPaperTest, TolvarLooksUpItsOwnTableFirst) {
  m_settings.options["pfsst_DevicePF"] = "Tolvar";
  const std::pair<const char*, const char*> cases[] = {
      {"stationery(reverse)", "PlainBackside"}, {"coated", "Coated1"}, {"coated3", "Coated3"},
      {"coated(reverse)", "Coated1Backside"},   {"stationery", "Plain"}};
  for (const auto& [device, option] : cases)
    EXPECT_EQ(Qvpf::MapPaperType(&m_data, device), option) << device;
}

// Mapping a custom paper has a side effect: besides returning the option, it stores the text in
// parentheses under the option's name plus "_CustomName".
TEST_F(AdcPaperTest, CustomNamesAreStoredBesideTheOption) {
  EXPECT_EQ(Qvpf::MapPaperType(&m_data, "customPaper2(Blue stock)"), "Custom_PaperType02");
  EXPECT_EQ(m_settings.wides["Custom_PaperType02_CustomName"], u"Blue stock");
  EXPECT_EQ(Qvpf::MapPaperColor(&m_data, "custom3(Sea (deep))"), "Custom03");
  // The name runs to the last closing parenthesis, so an inner pair such as the one around "deep"
  // is kept.
  EXPECT_EQ(m_settings.wides["Custom03_CustomName"], u"Sea (deep)");
  // A name in parentheses on a paper that is no custom paper is not a custom name.
  EXPECT_EQ(Qvpf::MapPaperType(&m_data, "coated(reverse)"), "Coated1Backside");
  EXPECT_EQ(m_settings.wides.size(), 2u);
  // The Tolvar table's hits take no custom name.
  m_settings.options["pfsst_DevicePF"] = "Tolvar";
  // Emptied so that the name found below must come from the call made under the "Tolvar" setting.
  m_settings.wides.clear();
  EXPECT_EQ(Qvpf::MapPaperType(&m_data, "customPaper5(Gold)"), "Custom_PaperType05");
  EXPECT_EQ(m_settings.wides["Custom_PaperType05_CustomName"], u"Gold");
}

// The color table differs from the one for types in what an empty name gives: "*Undefined" here,
// "None" there. "customPaper" is a name for types and is unknown as a color.
TEST_F(AdcPaperTest, ColoursByTable) {
  m_settings.optionNames["PaperColor"] = {"White", "Mint"};
  m_settings.optionKeywords["PaperColor Mint *CorvathName:"] = {"mint"};
  const std::pair<const char*, const char*> cases[] = {
      {"white", "White"},   {"transparent", "Clear"}, {"goldenrod", "Goldenrod"},
      {"custom5", "Custom05"}, {"xxxxx", "Auto"},     {"other", "Other"},
      {"mint", "Mint"},     {"", "*Undefined"},       {"customPaper", "*Undefined"}};
  for (const auto& [device, option] : cases)
    EXPECT_EQ(Qvpf::MapPaperColor(&m_data, device), option) << device;
}

// --- Tray records ---------------------------------------------------------------------

host::AdcTray Tray(uint32_t scan, uint32_t feed, uint32_t kind = 3, std::string media = "stationery",
                   std::string colour = "white") {
  // The first parameter is the scan side, which ends up as the width of the tray. The fields are
  // set by name, so the order of the parameters here doesn't depend on the order in the struct.
  host::AdcTray t;
  t.kind = kind;
  t.scanSize = scan;
  t.feedSize = feed;
  t.mediaType = std::move(media);
  t.colour = std::move(colour);
  return t;
}

class AdcTrayTest : public AdcPaperTest {
 protected:
  void SetUp() override {
    AdcPaperTest::SetUp();
    // The composition decides the numbering of the trays, and this stored one applies when the
    // answers passed to Map hold none.
    m_settings.options["TrayComposition"] = "4Tray";
    m_settings.options["pfsst_DevicePF"] = "Standard";
  }
  // The answers of the same run are passed in separately, since they are not yet stored in the
  // settings when the trays are mapped.
  int32_t Map(const AnswerMap& answers = {}) {
    return Qvpf::MapTrayInformation({&m_data, &m_net, m_handle}, answers, &m_trays);
  }
  /// The suffixes of the "PaperSize_Tray" entries written.
  std::vector<std::string> Suffixes() {
    std::vector<std::string> out;
    for (const auto& [feature, option] : m_trays)
      if (feature.rfind("PaperSize_Tray", 0) == 0) out.push_back(feature.substr(14));
    return out;
  }
  // Reused by repeated calls of Map without being cleared in between. The mapping itself has to
  // empty it, or suffixes of an earlier case would show up in the next.
  AnswerMap m_trays;
};

// One record gives six entries in the map. Custom names take another way: they go straight into
// the settings, and old ones are emptied first so that a name the device no longer uses doesn't
// remain.
TEST_F(AdcTrayTest, OneTrayWritesItsSixSettings) {
  host::adcNetwork().trays = {Tray(210000, 297000, 3, "customPaper2(Blue stock)", "blue")};
  m_settings.options["Custom01_CustomName"] = "old";
  ASSERT_EQ(Map(), 0);
  EXPECT_EQ(m_trays, (AnswerMap{{"PaperSize_Tray1", "A4"},
                                {"PaperDirection_Tray1", "LEF"},
                                {"PaperType_Tray1", "Custom_PaperType02"},
                                {"PaperColor_Tray1", "Blue"},
                                {"PaperWidth_Tray1", "210000"},
                                {"PaperLength_Tray1", "297000"}}));
  EXPECT_EQ(m_settings.options["Custom01_CustomName"], "");
  EXPECT_EQ(m_settings.wides["Custom_PaperType02_CustomName"], u"Blue stock");
}

TEST_F(AdcTrayTest, Directions) {
  struct Case {
    uint32_t scan, feed;
    const char* size;
    const char* direction;
  };
  // The direction is "LEF" when the feed side is clearly longer than the scan side. An excess of
  // 500 still counts as equal and gives "SEF", as does a square sheet, while 1001 gives "LEF".
  const Case cases[] = {{210000, 297000, "A4", "LEF"},
                        {297000, 210000, "A4", "SEF"},
                        {250000, 250500, "*Size:250000,250500", "SEF"},
                        {250000, 251001, "*Size:250000,251001", "LEF"},
                        {297000, 297000, "*Size:297000,297000", "SEF"}};
  for (const Case& c : cases) {
    host::adcNetwork().trays = {Tray(c.scan, c.feed)};
    ASSERT_EQ(Map(), 0);
    EXPECT_EQ(m_trays["PaperSize_Tray1"], c.size) << c.scan << "x" << c.feed;
    EXPECT_EQ(m_trays["PaperDirection_Tray1"], c.direction) << c.scan << "x" << c.feed;
  }
}

// Suffixes are not simply the record index plus one. In the "Standard" family six records give
// five entries, the last of them 7. With "4TrayHC" the third and fourth trays become 5 and 6. The
// "Tolvar" family gives all six records an entry and leaves out suffix 5.
TEST_F(AdcTrayTest, TrayNumbersAndSuffixes) {
  struct Case {
    const char* name;
    const char* family;
    const char* composition;
    std::vector<uint32_t> kinds;
    std::vector<std::string> suffixes;  // in map (text) order
  };
  const Case cases[] = {
      {"SixRecordsSkipIndexFour", "Standard", "4Tray", {3, 3, 3, 3, 3, 3}, {"1", "2", "3", "4", "7"}},
      {"FourTrayHcMovesThreeAndFour", "Standard", "4TrayHC", {3, 3, 3, 3, 3, 3},
       {"1", "2", "5", "6", "7"}},
      {"TolvarBypassIsFiveAndCountSkipsFive", "Tolvar", "4Tray", {3, 5, 3, 3, 3, 3},
       {"1", "2", "3", "4", "6", "7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_settings.options["pfsst_DevicePF"] = c.family;
    m_settings.options["TrayComposition"] = c.composition;
    host::adcNetwork().trays.clear();
    for (uint32_t kind : c.kinds) host::adcNetwork().trays.push_back(Tray(210000, 297000, kind));
    ASSERT_EQ(Map(), 0);
    EXPECT_EQ(Suffixes(), c.suffixes);
  }
}

TEST_F(AdcTrayTest, TheAnsweredCompositionWinsOverTheSetting) {
  host::adcNetwork().trays = {Tray(1, 2), Tray(1, 2), Tray(1, 2)};
  // The device has just answered "4TrayHC", so the third tray is 5 although the stored setting
  // says "4Tray". An empty answer doesn't count, and the stored setting gives 3 again.
  ASSERT_EQ(Map({{"TrayComposition", "4TrayHC"}}), 0);
  EXPECT_EQ(Suffixes(), (std::vector<std::string>{"1", "2", "5"}));
  ASSERT_EQ(Map({{"TrayComposition", ""}}), 0);
  EXPECT_EQ(Suffixes(), (std::vector<std::string>{"1", "2", "3"}));
}

// Extended records are preferred when the device answers them. Their code 9 gives A3 in spite of
// sides that fit no listed size.
TEST_F(AdcTrayTest, ExRecordsCarryTheMediumCode) {
  host::adcNetwork().exAnswered = true;
  host::AdcTray a3 = Tray(100000, 200000);
  a3.mediumSizeCode = 9;
  host::adcNetwork().traysEx = {a3};
  // Two plain trays are scripted beside the single extended one. Just one suffix comes out, so the
  // two lists are not mixed.
  host::adcNetwork().trays = {Tray(210000, 297000), Tray(210000, 297000)};
  ASSERT_EQ(Map(), 0);
  EXPECT_EQ(m_trays["PaperSize_Tray1"], "A3");
  EXPECT_EQ(Suffixes(), (std::vector<std::string>{"1"}));
}

// Whatever goes wrong, the result is 1 and not the device's own code, and the map is empty. With a
// count of 3 and two records the third is refused, and the two good ones are thrown away with it.
TEST_F(AdcTrayTest, FailuresEmptyTheMap) {
  struct Case {
    const char* name;
    void (*script)(host::AdcNetworkScript&);
  };
  const Case cases[] = {
      {"NoCount", [](host::AdcNetworkScript& s) { s.results["QVZADC_GetNumberOfInputTrayInfo"] = 2; }},
      {"RecordRefused", [](host::AdcNetworkScript& s) { s.trayCount = 3; }},
      {"MoreThan256", [](host::AdcNetworkScript& s) {
         // One more than the 256 trays that are accepted.
         s.trays.assign(257, Tray(210000, 297000));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::adcNetwork() = {};
    host::adcNetwork().trays = {Tray(210000, 297000), Tray(210000, 297000)};
    c.script(host::adcNetwork());
    m_settings.sets.clear();
    EXPECT_EQ(Map(), 1);
    EXPECT_TRUE(m_trays.empty());
    // The ten stored custom names, five for colors and then five for types, are emptied before the
    // trays are read. They are therefore gone even when the reading fails.
    ASSERT_GE(m_settings.sets.size(), 10u);
    EXPECT_EQ(m_settings.sets[0], (std::pair<std::string, std::string>("Custom01_CustomName", "")));
    EXPECT_EQ(m_settings.sets[9],
              (std::pair<std::string, std::string>("Custom_PaperType05_CustomName", "")));
  }
  // A device with no trays is a success with nothing to write, unlike the failures above, which
  // also leave the map empty.
  host::adcNetwork() = {};
  EXPECT_EQ(Map(), 0);
  EXPECT_TRUE(m_trays.empty());
}

// The medium has 70 characters and its field holds 63, so the option is found by the cut name. The
// color behind it must still read "White", which shows that the long text didn't run into the next
// field.
TEST_F(AdcTrayTest, NamesAreCutInsideTheirRecord) {
  host::adcNetwork().trays = {Tray(210000, 297000, 3, std::string(70, 'q'), "white")};
  m_settings.optionNames["PaperType"] = {"Long"};
  m_settings.optionKeywords["PaperType Long *CorvathName:"] = {std::string(63, 'q')};
  ASSERT_EQ(Map(), 0);
  EXPECT_EQ(m_trays["PaperType_Tray1"], "Long");
  EXPECT_EQ(m_trays["PaperColor_Tray1"], "White");
}

}  // namespace
}  // namespace adctest
