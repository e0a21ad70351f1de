// tests/pf/framework/adc/adcinfo_test.cpp - device configuration runs against the sample
// The sample printer on its network channel (and, for a local port, its local channel),
// with the device scripted behind the libraries.
#include "adc_device.h"

#include "qvpf/adcinfo.h"
#include "win/file.h"
#include "win/user.h"

namespace adctest {
namespace {

using Qvpf::CADCInfomationControl;

// Scripts a device whose address and community differ from the stored ones, so a test can tell
// which of the two a run kept.
class AdcRunNetTest : public AdcRunTest {
 protected:
  void SetUp() override {
    AdcRunTest::SetUp();
    // The script must not be filled after a failed base set-up; the base function's fatal
    // assertion doesn't stop this one by itself.
    if (HasFatalFailure()) return;
    auto& d = host::adcNetwork();
    d.texts = {{"_QVZADC_NetworkAddress", "198.51.100.20"}, {"_QVZADC_CommunityName", "private"}};
    d.booleans = {{"PerfectBinder", true}};
    d.integers = {{"PrinterRomVersionMajor", 2},
                  {"PrinterRomVersionMinor", 1},
                  {"PrinterRomVersionRevision", 0}};
    // The first size is the scan side. With 297000 against 210000 the sheet is A4 fed short edge
    // first, which the silent run below reads back as "SEF" and a width of 297000.
    d.trays = {{3, 297000, 210000, "recycled", "white", 0}};
  }
  // Uses a new control object for each run, so nothing is carried over from an earlier run except
  // what is stored in m_data. The address starts empty, and what comes back was therefore written
  // by the run.
  int32_t Run(int mode, std::string* address = nullptr) {
    std::string a;
    CADCInfomationControl run(m_owner, &m_data);
    const int32_t result = run.Run(mode, a);
    if (address != nullptr) *address = a;
    return result;
  }
  /// Every library call was one load and one unload: nothing of it stays resident.
  void ExpectNothingResident() {
    EXPECT_EQ(host::adcNetwork().attaches, host::adcNetwork().detaches);
    // Compares a running counter with the length of the log, so it holds only while a test hasn't
    // cleared the log after its first library call.
    EXPECT_EQ(host::adcNetwork().attaches, static_cast<int>(host::adcNetwork().calls.size()));
    EXPECT_FALSE(host::libraryMapped(std::u16string(host::kDriverFolder) + u"\\" + kNetLibrary));
  }
  // A made-up handle value that stands for no real window. It is there to be recognised again, as
  // in the owner of the message box.
  HWND m_owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10040));
};

// Mode 2 fetches the device's address for the caller and changes no setting: the stored address
// and "PerfectBinder" keep their values.
TEST_F(AdcRunNetTest, AddressOnlyRunReadsTheAddressAndNothingElse) {
  std::string address;
  EXPECT_EQ(Run(2, &address), 0);
  EXPECT_EQ(address, "198.51.100.20");
  EXPECT_EQ(Option("NetworkAddress"), "192.168.0.10");
  EXPECT_EQ(Option("PerfectBinder"), "False");
  const auto& d = host::adcNetwork();
  ASSERT_EQ(Calls("QVZADC_OpenDevice").size(), 1u);
  EXPECT_EQ(Calls("QVZADC_OpenDevice")[0].args,
            (std::vector<std::string>{"tq7140res.dll", "tq7140dev.dll", "0"}));
  // The whole map is compared, so an additional attribute fails the test as well. The try address
  // and the community are the stored settings, not the device's answers.
  EXPECT_EQ(d.attributes, (std::map<std::string, std::string>{
                              {"_QVZADC_LangId", "1033"},
                              {"_QVZADC_Mode", "2"},
                              {"_QVZADC_EWSTryAddress", "192.168.0.10"},
                              {"_QVZADC_CommunityName", "public"}}));
  ASSERT_EQ(Calls("QVZADC_SelectDevice").size(), 1u);
  EXPECT_EQ(Calls("QVZADC_SelectDevice")[0].args,
            (std::vector<std::string>{"window", "LPT1:", "Ravelline TQ7140 PCL",
                                      "1.3.6.1.4.1.64999.7140"}));
  // One text is read, the address. The community is not asked for, and neither is any option.
  EXPECT_EQ(Calls("QVZADC_GetValueString").size(), 1u);
  EXPECT_TRUE(Calls("QVZADC_GetValueBoolean").empty());
  EXPECT_EQ(Calls("QVZADC_CloseDevice").size(), 1u);
  ExpectNothingResident();
}

// Mode 3 is the reverse of mode 2: options and trays are applied, but no text is read from the
// device, so the caller gets the stored address back.
TEST_F(AdcRunNetTest, SilentRunKeepsTheStoredAddressAndAppliesTheOptions) {
  std::string address;
  EXPECT_EQ(Run(3, &address), 0);
  EXPECT_EQ(address, "192.168.0.10");
  EXPECT_TRUE(Calls("QVZADC_GetValueString").empty());
  EXPECT_EQ(Option("PerfectBinder"), "True");
  // The device answers version 2.1.0 in three separate integers, and the rule turns them into one
  // of the sample's ROM options.
  EXPECT_EQ(Option("ROMVersion"), "ROM_B");
  EXPECT_EQ(Option("PaperSize_Tray1"), "A4");
  EXPECT_EQ(Option("PaperDirection_Tray1"), "SEF");
  EXPECT_EQ(Option("PaperWidth_Tray1"), "297000");
  EXPECT_EQ(Calls("QVZADC_CloseDevice").size(), 1u);
  ExpectNothingResident();
}

// RunAndReport performs a run in mode 1, which stores the address, the community and the options,
// and then records the outcome in settings: the change flags, the tray flag and a text for the
// user.
TEST_F(AdcRunNetTest, UserRunTakesAddressAndCommunityAndReports) {
  m_data.options["pfsst_FeatureSet"] = "QV";
  std::string address;
  CADCInfomationControl run(m_owner, &m_data);
  EXPECT_EQ(run.RunAndReport(address), 0);
  EXPECT_EQ(address, "198.51.100.20");
  EXPECT_EQ(Option("NetworkAddress"), "198.51.100.20");
  EXPECT_EQ(Option("CommunityName"), "private");
  EXPECT_EQ(Option("PerfectBinder"), "True");
  for (const char* changed :
       {"CapsOtherChanged", "CapsPapersChanged", "CapsInputBinsChanged", "CapsExtentChanged"})
    EXPECT_EQ(Option(changed), "On") << changed;
  EXPECT_EQ(Option("GetTrayInfomation"), "On");
  std::u16string report;
  // The report is read as wide text, because that is how "ADCResult" is compared here, not through
  // the narrow Option helper.
  ASSERT_EQ(m_data.GetOptionWide("ADCResult", report), S_OK);
  EXPECT_EQ(report, u"The device information was read.");
  EXPECT_EQ(host::adcNetwork().attributes["_QVZADC_Mode"], "1");
  // A user-started run tries no address of its own.
  EXPECT_EQ(host::adcNetwork().attributes.count("_QVZADC_EWSTryAddress"), 0u);
}

// Code 8 from SelectDevice is a special case and not a plain failure. The run goes on to read and
// store the address and community, skips the options, and still returns 8.
TEST_F(AdcRunNetTest, ReservedSelectionTakesTheAddressButNoOption) {
  m_data.options["pfsst_FeatureSet"] = "QV";
  host::adcNetwork().results["QVZADC_SelectDevice"] = 8;
  std::string address;
  CADCInfomationControl run(m_owner, &m_data);
  EXPECT_EQ(run.RunAndReport(address), 8);
  EXPECT_EQ(address, "198.51.100.20");
  EXPECT_EQ(Option("NetworkAddress"), "198.51.100.20");
  EXPECT_EQ(Option("CommunityName"), "private");
  EXPECT_EQ(Option("PerfectBinder"), "False");
  EXPECT_EQ(Option("CapsOtherChanged"), "Off");
  // The tray flag is on although no option was applied and the report speaks of a failure, so this
  // flag can't be used as a sign of success.
  EXPECT_EQ(Option("GetTrayInfomation"), "On");
  std::u16string report;
  ASSERT_EQ(m_data.GetOptionWide("ADCResult", report), S_OK);
  EXPECT_EQ(report, u"The device information could not be read.");
}

// When the device can't be opened, the address is emptied both in the caller's text and in the
// settings. There is no handle, so there must be no close either.
TEST_F(AdcRunNetTest, UnreachableDeviceReportsOffAndEmptiesTheAddress) {
  m_data.options["pfsst_FeatureSet"] = "QV";
  host::adcNetwork().results["QVZADC_OpenDevice"] = 1;
  // Starts with a text, so that the empty result proves the run cleared it.
  std::string address = "kept?";
  CADCInfomationControl run(m_owner, &m_data);
  EXPECT_EQ(run.RunAndReport(address), 1);
  EXPECT_EQ(address, "");
  EXPECT_EQ(Option("NetworkAddress"), "");
  EXPECT_EQ(Option("GetTrayInfomation"), "Off");
  EXPECT_TRUE(Calls("QVZADC_CloseDevice").empty());
}

// Language, mode and community are sent before the device is selected. A refusal of one of them
// ends the run with that step's own code and no selection, while a refused selection has been
// tried once. The opened device is closed once in each case.
TEST_F(AdcRunNetTest, RefusedStepEndsTheRunWithItsCode) {
  struct Case {
    const char* name;
    const char* attribute;  // refused attribute, or null for SelectDevice
    int32_t code;
    size_t selects;
  };
  const Case cases[] = {{"LangId", "_QVZADC_LangId", 6, 0},
                        {"Mode", "_QVZADC_Mode", 3, 0},
                        {"Community", "_QVZADC_CommunityName", 9, 0},
                        {"Select", nullptr, 5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& d = host::adcNetwork();
    // All three are reset, because a refusal left over from the previous case would end the run
    // earlier than the case intends. Clearing the log keeps the counts below per case.
    d.calls.clear();
    d.attributeResults.clear();
    d.results.clear();
    if (c.attribute != nullptr)
      d.attributeResults[c.attribute] = c.code;
    else
      d.results["QVZADC_SelectDevice"] = c.code;
    EXPECT_EQ(Run(3), c.code);
    EXPECT_EQ(Calls("QVZADC_SelectDevice").size(), c.selects);
    EXPECT_EQ(Calls("QVZADC_CloseDevice").size(), 1u);
    // The run is in mode 3, which would set "PerfectBinder" to True if it got as far as the
    // options.
    EXPECT_EQ(Option("PerfectBinder"), "False");
  }
}

// RunWithAddress tries a given address and community in mode 3. The device must see the given
// values during the run, and after a failure both settings must hold their earlier values again.
TEST_F(AdcRunNetTest, AddressRunRestoresBothSettingsOnFailure) {
  host::adcNetwork().results["QVZADC_SelectDevice"] = 5;
  CADCInfomationControl run(m_owner, &m_data);
  EXPECT_EQ(run.RunWithAddress("203.0.113.9", "secret"), 5);
  EXPECT_EQ(host::adcNetwork().attributes["_QVZADC_EWSTryAddress"], "203.0.113.9");
  EXPECT_EQ(host::adcNetwork().attributes["_QVZADC_CommunityName"], "secret");
  EXPECT_EQ(host::adcNetwork().attributes["_QVZADC_Mode"], "3");
  EXPECT_EQ(Option("NetworkAddress"), "192.168.0.10");
  EXPECT_EQ(Option("CommunityName"), "public");
  EXPECT_EQ(Option("CapsOtherChanged"), "Off");
}

// On success the stored address becomes the one the device reports, not the one that was tried.
// The community goes back to the stored "public", so neither the tried word nor the device's own
// is kept.
TEST_F(AdcRunNetTest, AddressRunTakesTheDevicesAddressOnSuccess) {
  CADCInfomationControl run(m_owner, &m_data);
  EXPECT_EQ(run.ConfigureByAddress("203.0.113.9", "secret"), 0);
  EXPECT_EQ(Option("NetworkAddress"), "198.51.100.20");
  EXPECT_EQ(Option("CommunityName"), "public");
  EXPECT_EQ(Option("PerfectBinder"), "True");
  EXPECT_EQ(Option("CapsExtentChanged"), "On");
}

// The name from the printer description is used inside the driver folder, so one with a parent
// step, a drive, a subfolder or a slash is refused, as is an empty one. The run then ends with 1
// before any library call is made.
TEST_F(AdcRunNetTest, LibraryNamesMustBeBareFileNames) {
  for (const char* name : {"..\\tq7140adc.dll", "C:tq7140adc.dll", "sub\\tq7140adc.dll",
                           "/tmp/tq7140adc.dll", ""}) {
    m_data.keywords["*DriverADCDLL:"] = name;
    host::adcNetwork().calls.clear();
    EXPECT_EQ(Run(2), 1) << name;
    EXPECT_TRUE(host::adcNetwork().calls.empty()) << name;
  }
}

// A user run that can't load its library returns 1 and leaves the stored address empty, the same
// outcome as for a device that can't be opened.
TEST_F(AdcRunNetTest, MissingLibraryCannotStart) {
  const std::u16string path = std::u16string(host::kDriverFolder) + u"\\" + kNetLibrary;
  ASSERT_TRUE(DeleteFileW(path.c_str()));
  std::string address;
  EXPECT_EQ(Run(1, &address), 1);
  EXPECT_EQ(Option("NetworkAddress"), "");
  EXPECT_EQ(host::adcNetwork().attaches, 0);
}

// Opening all settings belongs to a user run that applied its options. Modes 2 and 3 don't do it,
// and neither does a user run that ended with 8, since that one applies none.
TEST_F(AdcRunNetTest, UserRunOpensAllSettingsAfterApplying) {
  // The sample's "AllProp" "OPEN" rule sets "PrepareOpened" while "PrepareBench" is Open.
  Set("PrepareBench", "Open");
  struct Case {
    const char* name;
    int mode;
    int32_t select;  // SelectDevice's answer
    const char* opened;
  };
  const Case cases[] = {{"UserRun", 1, 0, "Yes"},
                        {"SilentRun", 3, 0, "No"},
                        {"AddressOnly", 2, 0, "No"},
                        {"UserRunReserved", 1, 8, "No"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set back before each run, as the "Yes" of the first case would otherwise stay and spoil the
    // three that follow.
    Set("PrepareOpened", "No");
    host::adcNetwork().results["QVZADC_SelectDevice"] = c.select;
    EXPECT_EQ(Run(c.mode), c.select);
    EXPECT_EQ(Option("PrepareOpened"), c.opened);
  }
}

/// The sample as its administrator customised it: "SpeedModeSetting" stays locked to
/// False, and now the lock holds.
class AdcRunCustomizedTest : public AdcRunNetTest {
 protected:
  // This one merged file is all that separates the fixture from AdcRunNetTest, so a different
  // result in the tests below comes from the customisation.
  std::vector<std::u16string> MergedFiles() const override { return {u"tq7140_customized.vnfi"}; }
};

// One conflict with a locked feature rejects the whole answer set, not just that feature. The
// device says 1, which means True, against a lock on False; the run shows a message and returns 1.
TEST_F(AdcRunCustomizedTest, LockedFeatureAnsweredOtherwiseAppliesNothing) {
  ASSERT_TRUE(m_mgr.IsDriverCustomized());
  host::adcNetwork().integers["SpeedModeSetting"] = 1;
  // Queued before the run, because the box opens inside Run and needs its answer there.
  host::queueMessageBoxAnswer(IDOK);
  EXPECT_EQ(Run(3), 1);
  const auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  std::u16string caption, text;
  // The expected texts are loaded from the same string resources, so the test doesn't depend on
  // their wording.
  ASSERT_TRUE(m_data.LoadString(4162, caption));
  ASSERT_TRUE(m_data.LoadString(4163, text));
  EXPECT_EQ(boxes[0].caption, caption);
  EXPECT_EQ(boxes[0].text, text);
  EXPECT_EQ(boxes[0].owner, m_owner);
  // Neither the locked answer nor the free ones, nor the trays.
  EXPECT_EQ(Option("SpeedModeSetting"), "False");
  EXPECT_EQ(Option("PerfectBinder"), "False");
  EXPECT_EQ(Option("ROMVersion"), "ROM_A");
  EXPECT_EQ(Option("PaperDirection_Tray1"), "LEF");
  // The device was already open when the conflict was found, so it still has to be closed.
  EXPECT_EQ(Calls("QVZADC_CloseDevice").size(), 1u);
}

// The lock compares values and doesn't forbid the question: an answer of 0 maps to False, equals
// the locked option, and lets all other answers through.
TEST_F(AdcRunCustomizedTest, AnswerEqualToTheLockIsApplied) {
  host::adcNetwork().integers["SpeedModeSetting"] = 0;
  EXPECT_EQ(Run(3), 0);
  EXPECT_TRUE(host::messageBoxes().empty());
  EXPECT_EQ(Option("SpeedModeSetting"), "False");
  EXPECT_EQ(Option("PerfectBinder"), "True");
}

// Repeats the conflicting answer of 1 without the merged file. It is applied as True and no box
// appears, so the lock depends on the driver being customised.
TEST_F(AdcRunNetTest, LockHoldsOnlyForACustomisedDriver) {
  // The same "NotChange" in a driver nobody customised locks nothing.
  ASSERT_FALSE(m_mgr.IsDriverCustomized());
  host::adcNetwork().integers["SpeedModeSetting"] = 1;
  EXPECT_EQ(Run(3), 0);
  EXPECT_TRUE(host::messageBoxes().empty());
  EXPECT_EQ(Option("SpeedModeSetting"), "True");
  EXPECT_EQ(Option("PerfectBinder"), "True");
}

// --- Local ports -----------------------------------------------------------------------

TEST_F(AdcRunTest, LocalPortsByNameOnDevicesThatSupportThem) {
  // The name must begin with a known prefix, as "XUSB001" shows, and LPT4: is outside the accepted
  // parallel ports.
  const std::pair<const char16_t*, bool> ports[] = {{u"LPT1:", true},  {u"LPT3:", true},
                                                    {u"USB001", true}, {u"LPT4:", false},
                                                    {u"XUSB001", false}, {u"IP_10.0.0.1", false}};
  for (const char* family : {"Tolvar", "Standard"}) {
    m_data.options["pfsst_DevicePF"] = family;
    for (const auto& [port, local] : ports) {
      // The port is set before the control object is built, and each port gets a new object, so no
      // earlier answer can be reused.
      SetPort(port);
      CADCInfomationControl run(nullptr, &m_data);
      EXPECT_EQ(run.IsLocalPort(), local && std::string(family) == "Tolvar")
          << family << " " << host::toUtf8(port);
    }
  }
  // The "Standard" family was refused above. With this OEM setting it qualifies, and the
  // capability keyword set to False then overrules both.
  m_data.options["pfsst_DevicePF"] = "Standard";
  m_data.options["pfsst_OEM"] = "Selvo";
  SetPort(u"USB001");
  EXPECT_TRUE(CADCInfomationControl(nullptr, &m_data).IsLocalPort());
  m_data.keywords["*CapSupport_LOCAL_ADC:"] = "False";
  EXPECT_FALSE(CADCInfomationControl(nullptr, &m_data).IsLocalPort());
}

// Two targets share port 1, so the port number alone can't decide and the model has to. The first
// has another model and is passed over for "usb-this".
TEST_F(AdcRunTest, LocalRunSelectsTheTargetAndReadsTheTrays) {
  m_data.options["pfsst_DevicePF"] = "Tolvar";
  SetPort(u"USB001");
  auto& d = host::adcLocal();
  d.targets = {{u"usb-other", 1, u"TQ9000"}, {u"usb-this", 1, u"TQ7140"}};
  d.sts = {{{u"Option", u"HDD"}, 1},         {{u"Tray 1", u"TrayType"}, 1},
           {{u"Tray 1", u"PaperSize"}, 1},   {{u"Tray 1", u"MediaType"}, 2}};
  std::string address = "untouched";
  CADCInfomationControl run(nullptr, &m_data);
  EXPECT_EQ(run.Run(3, address), 0);
  EXPECT_EQ(d.target, u"usb-this");
  EXPECT_EQ(d.xmlDir, std::u16string(host::kDriverFolder) + u"\\");
  EXPECT_EQ(Option("PaperSize_Tray1"), "A4");
  // Size code 1 gives a scan side of 210000 and a feed side of 297000. The feed side is the longer
  // one, hence "LEF" and a width of 210000.
  EXPECT_EQ(Option("PaperDirection_Tray1"), "LEF");
  EXPECT_EQ(Option("PaperType_Tray1"), "Recycled");
  EXPECT_EQ(Option("PaperWidth_Tray1"), "210000");
  // One attach covers the whole run, unlike the network channel with one for each call.
  EXPECT_EQ(d.attaches, 1);
  EXPECT_EQ(d.detaches, 1);
  EXPECT_TRUE(host::adcNetwork().calls.empty());
}

// LPT1: counts as port 0 while the scripted target sits on port 1, so the matching model doesn't
// help. The library is unloaded after the failure too.
TEST_F(AdcRunTest, LocalRunWithoutMatchingTargetFails) {
  m_data.options["pfsst_DevicePF"] = "Tolvar";
  SetPort(u"LPT1:");
  host::adcLocal().targets = {{u"lpt", 1, u"TQ7140"}};
  std::string address;
  CADCInfomationControl run(nullptr, &m_data);
  EXPECT_EQ(run.Run(3, address), 1);
  EXPECT_EQ(host::adcLocal().detaches, 1);
}

}  // namespace
}  // namespace adctest
