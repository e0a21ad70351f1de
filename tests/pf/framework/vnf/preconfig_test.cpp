// tests/pf/framework/vnf/preconfig_test.cpp - the administrator's pre-configuration

#include "qvpf/preconfig.h"

#include "host/spooler.h"
#include "qvpf/vnf_tree.h"
#include "sample_printer.h"
#include "vnf/vnf_test_util.h"
#include "win/error.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace preconfig_test {

using Map = Qvpf::CPreConfigInfo::Map;

// The section name of the sample driver "Ravelline TQ7140 PCL".
constexpr char kSection[] = "[Ravelline_TQ7140_PCL]\r\n";
// A Windows-style path. WriteIni maps it through host::hostPath to write the file, while
// CPreConfigInfo is given the path as it stands, so both sides must keep naming the same file.
constexpr char16_t kIni[] = u"C:\\cfg\\site.cfg";

// Fixture for tests that write a configuration file and then build a CPreConfigInfo on m_printer.
// WriteIni has to run before the object is constructed, because the tests make no separate load
// call.
class PreConfigTest : public pftest::SamplePrinterTest {
 protected:
  void SetUp() override {
    pftest::SamplePrinterTest::SetUp();
    // std::ofstream creates files but no directories, so without this folder WriteIni would write
    // nothing. An existing folder is no error.
    std::filesystem::create_directories(host::hostPath(u"C:\\cfg"));
  }
  static void WriteIni(const std::string& text) {
    // Binary mode keeps the "\r\n" of the test texts byte for byte on every platform. Truncation
    // lets a second WriteIni in one test replace the first text rather than add to it.
    std::ofstream out(host::hostPath(kIni), std::ios::binary | std::ios::trunc);
    out << text;
  }
};

// One section body and the complete maps expected from it. The maps are compared for equality, so
// an entry too many fails as much as a missing one, and {} means that nothing may be stored.
struct MapCase {
  // Becomes part of the generated test's name, so it must be unique in the table and made of
  // letters, digits and underscores.
  const char* name;
  const char* lines;  ///< entries of the driver's section, "\r\n" after each
  Map display, defaults, enforced;
};

// Values are given as words or as option numbers: for Duplex, 0 is None, 1 DuplexLongEdge and 2
// DuplexShortEdge, and the word "none" also stands for 2, while "none_duplex" gives None. A
// dropped entry does not use up the first place: of the enforced memory entries "256MB" and
// "1024", the first is rejected and the second gives "1024MB". A group switch that is on stores
// two options at once, both dimmed and enforced, and replaces what single entries set for them.
const MapCase kMapCases[] = {
    {"SecurePrintOn",
     "SECURE_PRINT=on\r\n",
     {{"HardDisk", "DIMOUT"}, {"JobType", "DIMOUT"}},
     {},
     {{"HardDisk", "True"}, {"JobType", "SecurePrint"}}},
    {"GroupSwitchOneAnyCase",
     "secure_print=1\r\n",
     {{"HardDisk", "DIMOUT"}, {"JobType", "DIMOUT"}},
     {},
     {{"HardDisk", "True"}, {"JobType", "SecurePrint"}}},
    {"GroupSwitchOff", "SECURE_PRINT=off\r\nMONOCOLOR_PRINT=yes\r\nBANNER_PRINT=\r\n", {}, {}, {}},
    {"EnforcedWord", "JobType.enforced=secure_print\r\n", {}, {}, {{"JobType", "SecurePrint"}}},
    {"EnforcedNumber", "JobType.enforced=1\r\n", {}, {}, {{"JobType", "SecurePrint"}}},
    {"NumberOutsideOptions", "JobType.enforced=9\r\n", {}, {}, {}},
    {"NoneIsTwo", "Duplex.enforced=none\r\n", {}, {}, {{"Duplex", "DuplexShortEdge"}}},
    {"NoneDuplexIsZero", "Duplex.enforced=none_duplex\r\n", {}, {}, {{"Duplex", "None"}}},
    {"MemoryInMegabytes",
     "Option_MemorySelect.default=512\r\n",
     {},
     {{"InstalledMemory", "512MB"}},
     {}},
    {"MemoryOtherThanDigitsDropped",
     "Option_MemorySelect.default=5\"12\r\nOption_MemorySelect.default=512}\r\n"
     "Option_MemorySelect.default=\r\nOption_MemorySelect.default=-1\r\n"
     "Option_MemorySelect.enforced=256MB\r\nOption_MemorySelect.enforced=1024\r\n",
     {},
     {},
     {{"InstalledMemory", "1024MB"}}},
    {"DisplayShow", "ColorMode.display=show\r\n", {{"OutputColor", "SHOW"}}, {}, {}},
    {"DisplayNumberAndHide",
     "Option_HiCapacityTray.display=0\r\nPunch_Hole.display=hide\r\n",
     {{"HCFTray", "HIDE"}, {"HolePunchingSettings", "HIDE"}},
     {},
     {}},
    {"FirstEntryCounts",
     "Duplex.default=1\r\nDuplex.default=2\r\n",
     {},
     {{"Duplex", "DuplexLongEdge"}},
     {}},
    {"GroupWinsOverEarlierEntry",
     "Duplex.enforced=0\r\nDuplex.display=show\r\nDUPLEX_PRINT_LONG=on\r\n",
     {{"Duplex", "DIMOUT"}, {"DuplexOption", "DIMOUT"}},
     {},
     {{"Duplex", "DuplexLongEdge"}, {"DuplexOption", "True"}}},
    {"GroupsInTheirOrder",
     "DUPLEX_PRINT_SHORT=on\r\nDUPLEX_PRINT_LONG=on\r\n",
     {{"Duplex", "DIMOUT"}, {"DuplexOption", "DIMOUT"}},
     {},
     {{"Duplex", "DuplexShortEdge"}, {"DuplexOption", "True"}}},
    {"NamesStatesWordsIgnoreCase",
     "option_harddisk.ENFORCED=ON\r\nColorMode.Default=GRAY\r\n",
     {},
     {{"OutputColor", "Gray"}},
     {{"HardDisk", "True"}}},
    {"FinisherWords",
     "Option_Finisher.enforced=FinisherA\r\nPunch_Hole.default=hole2or3\r\n"
     "Option_Intray.default=tray4hc\r\n",
     {},
     {{"HolePunchingSettings", "2_3_Holes"}, {"TrayComposition", "4TrayHC"}},
     {{"Finisher", "AFinisher"}}},
    {"MalformedEntriesDropped",
     "JobType=1\r\nJobType.enforced\r\nJobType=x.1\r\nUnknown.enforced=1\r\n"
     "JobType.locked=1\r\nJobType.display=7\r\nColorMode.display=gray\r\nDuplex.default=01\r\n",
     {{"OutputColor", "DIMOUT"}},  // gray is 1, which is DIMOUT
     {},
     {}},
};

class PreConfigMapTest : public PreConfigTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(PreConfigMapTest, Maps) {
  // The foreign section comes first on purpose: if its entries leaked in, Duplex would turn up as
  // DuplexShortEdge in the default map of cases that expect none.
  WriteIni(std::string("[Other]\r\nDuplex.default=2\r\n") + kSection + GetParam().lines);
  Qvpf::CPreConfigInfo info(m_printer, kIni);
  EXPECT_EQ(info.GetDisplayMap(), GetParam().display);
  EXPECT_EQ(info.GetDefaultMap(), GetParam().defaults);
  EXPECT_EQ(info.GetEnforcedMap(), GetParam().enforced);
}
INSTANTIATE_TEST_SUITE_P(Sections, PreConfigMapTest, ::testing::ValuesIn(kMapCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PreConfigTest, SecurePrintFragment) {
  WriteIni(std::string(kSection) + "SECURE_PRINT=on\r\n");
  Qvpf::CPreConfigInfo info(m_printer, kIni);
  // Text left over from before must be replaced, not appended to; the exact comparison below would
  // show "junk" in front.
  std::string text = "junk";
  ASSERT_TRUE(info.WriteVnfFragment(text));
  // Display rules (HardDisk, JobType), no defaults, then each enforced option as its
  // default, three silent forced rules and a dimming rule.
  EXPECT_EQ(text,
            "*ForcedConstraintsArray: PreConfig_HardDisk_display_DIMOUT\n"
            "{\n"
            "*Constraint: LIST(HardDisk, DIMOUT, NONE)\n"
            "}\n"
            "*ForcedConstraintsArray: PreConfig_JobType_display_DIMOUT\n"
            "{\n"
            "*Constraint: LIST(JobType, DIMOUT, NONE)\n"
            "}\n"
            "*Feature: HardDisk\n"
            "{\n"
            "*DefaultOption: True\n"
            "}\n"
            "*ForcedConstraintsArray: PreConfig_HardDisk_enforced_True\n"
            "{\n"
            "*Constraint: LIST(HardDisk.!True, SILENTCHANGE, HardDisk.True)\n"
            "*Constraint: LIST(AllProp:OPEN, SILENTCHANGE, HardDisk.True)\n"
            "*Constraint: LIST(Printing:START, SILENTCHANGE, HardDisk.True)\n"
            "}\n"
            "*ConstraintsArray: PreConfig_HardDisk_dimout_True\n"
            "{\n"
            "*Constraint: LIST(HardDisk.!True, DIMOUT, NONE)\n"
            "}\n"
            "*Feature: JobType\n"
            "{\n"
            "*DefaultOption: SecurePrint\n"
            "}\n"
            "*ForcedConstraintsArray: PreConfig_JobType_enforced_SecurePrint\n"
            "{\n"
            "*Constraint: LIST(JobType.!SecurePrint, SILENTCHANGE, JobType.SecurePrint)\n"
            "*Constraint: LIST(AllProp:OPEN, SILENTCHANGE, JobType.SecurePrint)\n"
            "*Constraint: LIST(Printing:START, SILENTCHANGE, JobType.SecurePrint)\n"
            "}\n"
            "*ConstraintsArray: PreConfig_JobType_dimout_SecurePrint\n"
            "{\n"
            "*Constraint: LIST(JobType.!SecurePrint, DIMOUT, NONE)\n"
            "}\n");
}

// Checks the fragment twice, as text and as parsed by CVnfTree. The display block comes before the
// default although the file lists them the other way round, and ColorMode appears under its option
// name OutputColor.
TEST_F(PreConfigTest, DefaultFragmentParsesIntoTheTree) {
  WriteIni(std::string(kSection) + "Duplex.default=duplex_long\r\nColorMode.display=hide\r\n");
  Qvpf::CPreConfigInfo info(m_printer, kIni);
  std::string text;
  ASSERT_TRUE(info.WriteVnfFragment(text));
  EXPECT_EQ(text,
            "*ForcedConstraintsArray: PreConfig_OutputColor_display_HIDE\n"
            "{\n"
            "*Constraint: LIST(OutputColor, HIDE, NONE)\n"
            "}\n"
            "*Feature: Duplex\n"
            "{\n"
            "*DefaultOption: DuplexLongEdge\n"
            "}\n");
  Qvpf::CVnfTree tree;
  // Parsing shows that the fragment is valid description syntax: two top-level nodes, each with a
  // single child.
  tree.AddText(text);
  EXPECT_EQ(vnftest::Dump(tree),
            "*ForcedConstraintsArray:=PreConfig_OutputColor_display_HIDE{"
            "*Constraint:=LIST(OutputColor,HIDE,NONE)};"
            "*Feature:=Duplex{*DefaultOption:=DuplexLongEdge}");
}

TEST_F(PreConfigTest, EmptyMapsWriteNothing) {
  // The section is not empty, but its one entry names no known setting, so all maps stay empty.
  WriteIni(std::string(kSection) + "Nothing.here=1\r\n");
  Qvpf::CPreConfigInfo info(m_printer, kIni);
  // The output is cleared even when the call returns false.
  std::string text = "junk";
  EXPECT_FALSE(info.WriteVnfFragment(text));
  EXPECT_EQ(text, "");
}

TEST_F(PreConfigTest, DefaultSectionWhenDriverSectionMissingOrEmpty) {
  WriteIni("[DEFAULT]\r\nDuplex.default=1\r\n");
  EXPECT_EQ(Qvpf::CPreConfigInfo(m_printer, kIni).GetDefaultMap(),
            (Map{{"Duplex", "DuplexLongEdge"}}));
  // A section header without entries counts as empty, so "DEFAULT" is used and 2 gives
  // DuplexShortEdge.
  WriteIni(std::string(kSection) + "[DEFAULT]\r\nDuplex.default=2\r\n");
  EXPECT_EQ(Qvpf::CPreConfigInfo(m_printer, kIni).GetDefaultMap(),
            (Map{{"Duplex", "DuplexShortEdge"}}));
  // With an entry in the driver's own section, that entry decides: 0 gives None, not the
  // DuplexShortEdge of "DEFAULT".
  WriteIni(std::string(kSection) + "Duplex.default=0\r\n[DEFAULT]\r\nDuplex.default=2\r\n");
  EXPECT_EQ(Qvpf::CPreConfigInfo(m_printer, kIni).GetDefaultMap(), (Map{{"Duplex", "None"}}));
}

TEST_F(PreConfigTest, MissingOrEmptyFileLoadsNothing) {
  // This path is never written, so construction has to cope with a file that does not exist.
  Qvpf::CPreConfigInfo missing(m_printer, u"C:\\cfg\\none.cfg");
  EXPECT_TRUE(missing.GetDisplayMap().empty());
  WriteIni("");
  Qvpf::CPreConfigInfo empty(m_printer, kIni);
  EXPECT_TRUE(empty.GetDefaultMap().empty());
}

TEST_F(PreConfigTest, SectionNamedFromDriverWithBlanksSlashesAndHyphens) {
  EXPECT_EQ(Qvpf::CPreConfigInfo::SectionOfDriver(u"Qv Model-X/2 PCL"), "Qv_Model_X_2_PCL");
  auto setup = host::printer(host::kSamplePrinterName);
  ASSERT_TRUE(setup);
  setup->driverName = u"Qv Model-X/2";
  setup->dependentFiles.clear();
  host::addPrinter(*setup);
  // Both spellings are present with different values. Reading the raw driver name would give None
  // from 0; the expected DuplexLongEdge proves that the converted name is looked up.
  WriteIni("[Qv Model-X/2]\r\nDuplex.default=0\r\n[Qv_Model_X_2]\r\nDuplex.default=1\r\n");
  EXPECT_EQ(Qvpf::CPreConfigInfo(m_printer, kIni).GetDefaultMap(),
            (Map{{"Duplex", "DuplexLongEdge"}}));
}

TEST_F(PreConfigTest, IniFromDependentFiles) {
  // The sample device's own ".cfg" has no section of the driver nor "DEFAULT".
  EXPECT_TRUE(Qvpf::CPreConfigInfo(m_printer).GetEnforcedMap().empty());
  // Appending keeps the file's existing content, and the leading line break makes the section
  // header start on its own line. The stream is a temporary, so it is flushed and closed at the
  // end of this statement, before the next object reads the file.
  std::ofstream(host::hostPath(std::u16string(host::kDriverFolder) + u"\\tq7140.cfg"),
                std::ios::app)
      << "\r\n"
      << kSection << "ColorMode.enforced=color\r\n";
  EXPECT_EQ(Qvpf::CPreConfigInfo(m_printer).GetEnforcedMap(), (Map{{"OutputColor", "Color"}}));
}

// Answers GetOptionString from a fixed option, as the data manager would.
struct CurrentOption {
  std::string option;
  HRESULT result = S_OK;
  // Ignores the option name and gives the same answer for any of them. On a failing result the
  // output is left untouched.
  HRESULT GetOptionString(const std::string&, std::string& out) {
    if (SUCCEEDED(result)) out = option;
    return result;
  }
};

TEST_F(PreConfigTest, QueriesOfStoredValues) {
  WriteIni(std::string(kSection) +
           "ColorMode.display=show\r\nDuplex.display=dimout\r\nDuplex.default=1\r\n"
           "JobType.enforced=0\r\n");
  Qvpf::CPreConfigInfo info(m_printer, kIni);
  EXPECT_TRUE(info.IsShown("OutputColor"));
  EXPECT_FALSE(info.IsShown("Duplex"));
  // Stored option names are matched by exact case, unlike the names in the file.
  EXPECT_FALSE(info.IsShown("outputcolor"));
  std::string v = "keep";
  EXPECT_TRUE(info.GetDefaultValue("Duplex", v));
  EXPECT_EQ(v, "DuplexLongEdge");
  EXPECT_FALSE(info.GetDefaultValue("JobType", v));
  EXPECT_TRUE(info.GetEnforcedValue("JobType", v));
  EXPECT_EQ(v, "NormalPrint");
  // Duplex has a default but no enforced value. The failed query must leave the output alone, so v
  // still holds the value read for JobType.
  EXPECT_FALSE(info.GetEnforcedValue("Duplex", v));
  EXPECT_EQ(v, "NormalPrint");

  CurrentOption current{"DuplexLongEdge"};
  // True needs three things to agree: the value asked about, the stored default and the current
  // option. The checks that follow break them one at a time.
  EXPECT_TRUE(info.IsDefaultCurrent(current, "Duplex", "DuplexLongEdge"));
  EXPECT_FALSE(info.IsDefaultCurrent(current, "Duplex", "None"));
  EXPECT_FALSE(info.IsEnforcedCurrent(current, "Duplex", "DuplexLongEdge"));
  current.option = "None";
  EXPECT_FALSE(info.IsDefaultCurrent(current, "Duplex", "DuplexLongEdge")) << "not current";
  // The text would match the enforced value, so the failing result alone makes the answer false;
  // setting S_OK below, with nothing else changed, turns it true.
  current = {"NormalPrint", E_FAIL};
  EXPECT_FALSE(info.IsEnforcedCurrent(current, "JobType", "NormalPrint")) << "unreadable";
  current.result = S_OK;
  EXPECT_TRUE(info.IsEnforcedCurrent(current, "JobType", "NormalPrint"));
}

}  // namespace preconfig_test
