// tests/pf/framework/devmode/packagestores_test.cpp - stores that keep their block as a package
#include "qvpf/preservation.h"

#include "qvpf/codepage.h"
#include "qvpf/deviceportal.h"
#include "qvpf/devicemodel_plugin.h"
#include "qvpf/driversettings.h"
#include "qvpf/printerdata.h"
#include "qvpf/textutil.h"
#include "qvpf/userreg.h"

#include "devmode/sample_settings.h"
#include "host/spooler.h"
#include "host/system.h"
#include "vnf/sample_desc.h"

#include "win/error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace packagestores_test {

using namespace Qvpf;
using Bytes = std::vector<BYTE>;
using Names = std::vector<std::u16string>;

// The same sub-key is used in printer data and in the user's registry, so one pair of names
// addresses both copies of the device options.
constexpr char16_t kOptionsKey[] = u"DriverSettings\\DeviceOptions";
// The "_Ex" suffix marks the current generation of values. The same name without it belongs to the
// older generation, which the migration tests seed and expect to be deleted.
constexpr char16_t kOptionsPackage[] = u"PackageData_DeviceOptions_Ex";
// A 16-byte SYSTEMTIME kept beside each copy of the package; loading compares the two stamps to
// choose between printer data and the user copy.
constexpr char16_t kUpdateTime[] = u"UpdateTime";

// The device options of the sample, in layout order (description order): TrayPaperCheck
// BOOL at 0, DeviceOptionNote CHAR(8) at 1, PunchUnitType BYTE PickOne at 9. (The
// lower-case "char" types of RegionalPaperSetting and SwitchPaperSize are no data type:
// they have no place in the layout.)
constexpr uint32_t kOptionsSize = 10;

// XOR with one constant byte undoes itself, so this helper turns a clear block into its stored
// form and back.
Bytes Masked(Bytes bytes) {
  for (BYTE& b : bytes) b ^= kStoreBlockMask;
  return bytes;
}

// Writes neither terminator nor padding and checks no bounds: the block must be zeroed beforehand,
// and the text has to fit its field.
void Put(Bytes& block, size_t at, const std::string& text) {
  std::memcpy(block.data() + at, text.data(), text.size());
}

// A device-options block: the check, the note and the punch unit's option number.
Bytes OptionsBlock(BYTE check, const std::string& note, BYTE punch) {
  // The fields take 1 + 8 + 1 bytes. A note should have at most 7 characters, so that byte 8 stays
  // zero as its terminator.
  Bytes block(kOptionsSize, 0);
  block[0] = check;
  Put(block, 1, note);
  block[9] = punch;
  return block;
}

// Follows the SYSTEMTIME field order: year, month, day of week, day, hour, minute, second,
// milliseconds, each a 16-bit value with the low byte first. The day of week is left 0, as are the
// fields after the hour.
Bytes TimeBytes(WORD year, WORD month, WORD day, WORD hour) {
  const WORD fields[8] = {year, month, 0, day, hour, 0, 0, 0};
  Bytes bytes;
  for (WORD f : fields) bytes.insert(bytes.end(), {BYTE(f & 0xFF), BYTE(f >> 8)});
  return bytes;
}

// Helpers for looking at one setting from two sides: Get() and Set() go through the router by
// feature name, while Printer() and User() fetch the raw stored bytes that the router wrote.
class PackageStoreTest : public pftest::SampleSettingsTest {
 protected:
  CPreservation& Store(StoreIndex index) { return *m_settings->Store(index); }
  CPreservation_UserDriverSettings& Options() {
    // The cast is unchecked and relies on the UserDeviceOptions slot holding this class.
    return static_cast<CPreservation_UserDriverSettings&>(Store(StoreIndex::UserDeviceOptions));
  }
  std::string Get(const std::string& feature) {
    std::string value;
    // A failed read gets its own text, since an empty string is a valid value, as for
    // AccountID_Admin.
    if (m_settings->GetFeatureValue(nullptr, 0, feature, value) != S_OK) return "<none>";
    return value;
  }
  void Set(const std::string& feature, const std::string& value) {
    // A fatal assertion in a helper leaves only the helper: the test is marked as failed, but the
    // caller goes on with its next line.
    ASSERT_EQ(m_settings->SetFeatureValue(nullptr, 0, feature, value), S_OK) << feature;
  }
  Bytes Printer(const std::u16string& subKey, const std::u16string& name) {
    Bytes bytes;
    // The result is ignored on purpose: tests that expect an absent value compare the returned
    // bytes with an empty vector.
    GetPrinterDataBinary(m_printer, subKey, name, bytes);
    return bytes;
  }
  Bytes User(const std::u16string& subKey, const std::u16string& name) {
    Bytes bytes;
    ReadUserRegBinary(m_printer, subKey, name, bytes);
    return bytes;
  }
  /// The sample description with \p extraFile of the sample folder merged on top, under
  /// \p key; the router is deleted first.
  void UseDescription(const char16_t* extraFile, DWORD key) {
    // Assigning m_desc below destroys the previous description, so the router has to be gone by
    // then. Tests call Settings() afterwards, before they use Store() or Options() again.
    m_settings.reset();
    const std::u16string path = vnftest::kSampleFolder + u"tq7140.vnf";
    CVnfTree tree(path);
    // The extra file has to be merged before the tree is compiled, since the compiled description
    // is what the stores get.
    if (extraFile != nullptr) tree.AddFile(vnftest::kSampleFolder + extraFile);
    m_desc = std::make_unique<CDeviceDescription_PlugIn_bin>(CompileVnfTree(tree));
    m_desc->SetFolder(path);
    // This key is what the stores save as "FeatureDataCache_ID"; a stored value that differs from
    // it marks the saved layout as out of date.
    m_desc->SetKey(key);
  }
};

// --- Printer-wide store ---------------------------------------------------------------

TEST_F(PackageStoreTest, PrinterWidePackageIsTheBlockMasked) {
  CPrinterDriverSettings& s = Settings();
  s.LoadSettingsOfKind(m_printer, SettingsKind{0});
  // The twelve fields add up as 16 + 16 + 12 + 4 + 3 + 32 + 32 + 48 + 32 + 48, where the 3 stands
  // for the three BOOL flags.
  ASSERT_EQ(Store(StoreIndex::PrinterData).GetDataSize(), 243u);
  Set("DeviceSerial", "TQ42");
  Set("AccountMode", "User");
  Set("HideAccountID_Admin", "True");
  Set("JobOwnerName_Admin", "ada");
  Set("JobOwnerNamePassword_Admin", "pw");
  s.SaveSettingsOfKind(m_printer, SettingsKind{0});

  // (AccountingSystem and the two interface versions have the lower-case "char" type, no
  // data type: they have no place.)
  Bytes block(243, 0);
  Put(block, 0, "TQ42");                 // DeviceSerial CHAR(16)
  Put(block, 16, "User");                // AccountMode CHAR(16)
  Put(block, 32, "LoginName");           // SpecifyJobOwnerName_Admin CHAR(12), default
  Put(block, 44, "Off");                 // AccountPopup_Admin CHAR(4), default
  block[50] = 1;                         // 48-50 the three BOOL flags: HideAccountID_Admin
  Put(block, 51, "ada");                 // JobOwnerName_Admin CHAR(32); 83 AccountID_Admin
  // The password is scrambled first, and the mask then covers the whole block, so unmasking a
  // package still does not show the password in clear.
  Put(block, 115, EncryptString("pw"));  // JobOwnerNamePassword_Admin CHAR(48), scrambled
                                         // 163 BillingID_Admin, 195 BillingIDPassword_Admin
  EXPECT_EQ(Printer(u"DriverSettings", u"PackageData_DriverSettings_Ex"), Masked(block));

  std::u16string text;
  EXPECT_FALSE(GetPrinterDataString(m_printer, u"DriverSettings", u"DeviceSerial", text))
      << "no per-feature strings";
  // The portal gets the saved account values: the user mode.
  DWORD mode = 7;
  // The variable starts at 7, which is neither of the two modes 0 and 1, so a read that left it
  // alone could not pass.
  ASSERT_TRUE(GetPrinterDataDword(m_printer, u"", kJobAccountModeValue, mode));
  EXPECT_EQ(mode, 1u);
  // The feature-name list in layout order.
  Names names;
  ASSERT_TRUE(
      GetPrinterDataMultiString(m_printer, u"", u"DriverSettingsFeatureKeywordCache_Ex", names));
  // One name per feature that has a place. The count is asserted because the next lines index into
  // the list.
  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(names.front(), u"DeviceSerial");
  EXPECT_EQ(names[1], u"AccountMode");
  EXPECT_EQ(names.back(), u"BillingIDPassword_Admin");
}

TEST_F(PackageStoreTest, WithoutAPackageTheStringsAndThePortalAnswer) {
  // Sets up competing sources for one load. Expected order: a fitting package first, then the
  // portal's values, then the per-feature strings, then the description's defaults. AccountMode
  // has both a string and a portal value to show which one is stronger.
  ASSERT_TRUE(SetPrinterDataString(m_printer, u"DriverSettings", u"DeviceSerial", u"FromText"));
  ASSERT_TRUE(SetPrinterDataString(m_printer, u"DriverSettings", u"AccountMode", u"Administrator"));
  ASSERT_TRUE(SetPrinterDataDword(m_printer, u"", kJobAccountModeValue, 1));
  const std::u16string scrambled = Utf8ToWide(EncryptString("s3"));
  ASSERT_TRUE(SetPrinterDataMultiString(m_printer, u"", kJobAccountInfoValue,
                                        {u"Flags=5", u"UserId=ada", u"Password=" + scrambled}));
  CPrinterDriverSettings& s = Settings();
  // A package of another length is not used at all.
  ASSERT_TRUE(SetPrinterDataBuffer(m_printer, u"DriverSettings", u"PackageData_DriverSettings_Ex",
                                   Bytes(242, 0x5A).data(), 242));
  // The stored package has 242 bytes where the layout needs 243. It is dropped as a whole, not
  // read up to its end, so DeviceSerial comes from its string.
  s.LoadSettingsOfKind(m_printer, SettingsKind{0});
  EXPECT_EQ(Get("DeviceSerial"), "FromText");
  EXPECT_EQ(Get("AccountMode"), "User") << "the portal's value wins";
  // Flags=5 is 4 + 1 and yields EnterName here and True for the previous-settings flag. The bit of
  // value 2, which SavedAccountSettingsAreWhatThePortalAnswers gets from turning
  // AccountPopup_Admin on, is not set, so the popup stays Off.
  EXPECT_EQ(Get("SpecifyJobOwnerName_Admin"), "EnterName");
  EXPECT_EQ(Get("AccountPopup_Admin"), "Off");
  EXPECT_EQ(Get("DisplayPreviousAccountSettings_Admin"), "True");
  EXPECT_EQ(Get("JobOwnerName_Admin"), "ada");
  EXPECT_EQ(Get("JobOwnerNamePassword_Admin"), "s3") << "stored scrambled, read clear";
  EXPECT_EQ(Get("AccountID_Admin"), "") << "the default";

  // Saving writes the package and the portal back as it was loaded.
  s.SaveSettingsOfKind(m_printer, SettingsKind{0});
  Names lines;
  ASSERT_TRUE(GetPrinterDataMultiString(m_printer, u"", kJobAccountInfoValue, lines));
  // Nothing was changed between load and save, so the flags, owner and scrambled password must
  // come back identical.
  EXPECT_EQ(lines, (Names{u"Flags=5", u"UserId=ada", u"Password=" + scrambled}));
  // The next router reads the package: it wins over strings and the portal.
  ASSERT_TRUE(SetPrinterDataString(m_printer, u"DriverSettings", u"DeviceSerial", u"Changed"));
  // Mode 0 would mean Administrator. Together with the changed serial it contradicts the saved
  // package, so the two reads below show which source was used.
  ASSERT_TRUE(SetPrinterDataDword(m_printer, u"", kJobAccountModeValue, 0));
  Settings().LoadSettingsOfKind(m_printer, SettingsKind{0});
  EXPECT_EQ(Get("DeviceSerial"), "FromText");
  EXPECT_EQ(Get("AccountMode"), "User");
  EXPECT_EQ(Store(StoreIndex::PrinterData).GetFeatureState("DeviceSerial"), kValueStateLoaded);
}

// Account settings saved through the store reach the portal's two values.
TEST_F(PackageStoreTest, SavedAccountSettingsAreWhatThePortalAnswers) {
  CPrinterDriverSettings& s = Settings();
  ASSERT_EQ(s.SetFeatureValue(nullptr, 0, "AccountMode", "User"), S_OK);
  ASSERT_EQ(s.SetFeatureValue(nullptr, 0, "JobOwnerName_Admin", "bob"), S_OK);
  ASSERT_EQ(s.SetFeatureValue(nullptr, 0, "JobOwnerNamePassword_Admin", "pw"), S_OK);
  ASSERT_EQ(s.SetFeatureValue(nullptr, 0, "AccountPopup_Admin", "On"), S_OK);
  s.SaveSettingsOfKind(m_printer, SettingsKind{0});
  DWORD mode = 9;
  ASSERT_TRUE(GetPrinterDataDword(m_printer, u"", kJobAccountModeValue, mode));
  EXPECT_EQ(mode, 1u);
  Names lines;
  ASSERT_TRUE(GetPrinterDataMultiString(m_printer, u"", kJobAccountInfoValue, lines));
  // Only the popup was turned on and the other flag settings kept their defaults, which gives
  // Flags=2. The password line carries the scrambled text.
  EXPECT_EQ(lines,
            (Names{u"Flags=2", u"UserId=bob", u"Password=" + Utf8ToWide(EncryptString("pw"))}));
  // Reads the two portal values through the portal's own class, which has to translate mode 1 back
  // to the text "User".
  CDevicePortal portal;
  ASSERT_TRUE(portal.Load(m_printer));
  std::u16string text;
  ASSERT_TRUE(portal.Get(u"AccountMode", &text));
  EXPECT_EQ(text, u"User");

  // Back to the administrator, the owner cleared: the portal follows.
  ASSERT_EQ(s.SetFeatureValue(nullptr, 0, "AccountMode", "Administrator"), S_OK);
  // Clearing the owner must keep the line as "UserId=" with nothing after it; removing it, or
  // leaving "bob" there, would both fail.
  ASSERT_EQ(s.SetFeatureValue(nullptr, 0, "JobOwnerName_Admin", ""), S_OK);
  s.SaveSettingsOfKind(m_printer, SettingsKind{0});
  ASSERT_TRUE(GetPrinterDataDword(m_printer, u"", kJobAccountModeValue, mode));
  EXPECT_EQ(mode, 0u);
  ASSERT_TRUE(GetPrinterDataMultiString(m_printer, u"", kJobAccountInfoValue, lines));
  EXPECT_EQ(lines, (Names{u"Flags=2", u"UserId=", u"Password=" + Utf8ToWide(EncryptString("pw"))}));
  Settings().LoadSettingsOfKind(m_printer, SettingsKind{0});
  EXPECT_EQ(Get("AccountMode"), "Administrator");
}

TEST_F(PackageStoreTest, DescriptionDefaultsAreNotThePackage) {
  CPrinterDriverSettings& s = Settings();
  s.LoadSettingsOfKind(m_printer, SettingsKind{0});
  Set("DeviceSerial", "TQ42");
  s.SaveSettingsOfKind(m_printer, SettingsKind{0});
  CPrinterDriverSettings& again = Settings();
  // This kind skips the stored package and yields the description's values. It must not overwrite
  // what is stored: the load with kind 0 that follows finds "TQ42" again.
  again.LoadSettingsOfKind(m_printer, SettingsKind::DescriptionDefaults);
  EXPECT_EQ(Get("DeviceSerial"), "TQ0000");
  again.LoadSettingsOfKind(m_printer, SettingsKind{0});
  EXPECT_EQ(Get("DeviceSerial"), "TQ42");
}

// --- Device options and communication -------------------------------------------------

TEST_F(PackageStoreTest, ValuesSurviveTwoRouterInstances) {
  CPrinterDriverSettings& s = Settings();
  ASSERT_EQ(Options().GetDataSize(), kOptionsSize);
  ASSERT_EQ(Store(StoreIndex::UserDeviceCommunication).GetDataSize(), 80u);
  s.LoadSettingsOfKind(m_printer, SettingsKind{0});
  Set("DeviceSerial", "TQ77");
  Set("PunchUnitType", "2Holes");
  Set("DeviceOptionNote", "Fitted");
  Set("SnmpAuthPassword", "s3cret");
  s.SaveSettingsOfKind(m_printer, SettingsKind{0});

  // TrayPaperCheck was not set and is stored as its default, 1; "2Holes" is stored as the option
  // number 2. Both copies have to hold the same bytes.
  const Bytes options = Masked(OptionsBlock(1, "Fitted", 2));
  EXPECT_EQ(Printer(kOptionsKey, kOptionsPackage), options);
  EXPECT_EQ(User(kOptionsKey, kOptionsPackage), options);
  // No copy carries the secret in clear.
  Bytes communication(80, 0);
  // "public" is the default of the field at offset 0 and was not set above. The scrambled password
  // starts at offset 32 of the 80 bytes.
  Put(communication, 0, "public");
  Put(communication, 32, EncryptString("s3cret"));
  const std::u16string comm = u"DriverSettings\\DeviceCommunication";
  EXPECT_EQ(Printer(comm, u"PackageData_DeviceCommunication_Ex"), Masked(communication));
  EXPECT_EQ(User(comm, u"PackageData_DeviceCommunication_Ex"), Masked(communication));

  CPrinterDriverSettings& again = Settings();
  again.LoadSettingsOfKind(m_printer, SettingsKind{0});
  EXPECT_EQ(Get("DeviceSerial"), "TQ77");
  EXPECT_EQ(Get("PunchUnitType"), "2Holes");
  EXPECT_EQ(Get("DeviceOptionNote"), "Fitted");
  EXPECT_EQ(Get("SnmpAuthPassword"), "s3cret");
  EXPECT_EQ(Get("TrayPaperCheck"), "True");
}

TEST_F(PackageStoreTest, UserCopyCarriesItsLayoutAndTime) {
  SYSTEMTIME clock{2024, 5, 1, 6, 7, 8, 9, 10};
  // The clock is fixed so that the time stamp written by the save can be compared byte for byte.
  host::setClock(clock);
  CPrinterDriverSettings& s = Settings();
  s.LoadSettingsOfKind(m_printer, SettingsKind{0});
  Set("DeviceOptionNote", "T");
  s.SaveSettingsOfKind(m_printer, SettingsKind{0});
  // SYSTEMTIME, UTC, field by field: 2024-05-06 (Monday) 07:08:09.010.
  const Bytes time = {0xE8, 0x07, 0x05, 0x00, 0x01, 0x00, 0x06, 0x00,
                      0x07, 0x00, 0x08, 0x00, 0x09, 0x00, 0x0A, 0x00};
  // One save stamps both copies with the same time, so neither counts as newer, and the next load
  // takes printer data.
  EXPECT_EQ(Printer(kOptionsKey, kUpdateTime), time);
  EXPECT_EQ(User(kOptionsKey, kUpdateTime), time);
  // The description's key 0x1234ABCD, low byte first. The user copy has its own key, so it can be
  // found out of date independently of printer data.
  EXPECT_EQ(User(kOptionsKey, u"FeatureDataCache_ID"), (Bytes{0xCD, 0xAB, 0x34, 0x12}));
  // The layout is stored beside the user's package too, because migrating that copy later needs
  // the offsets it was written with. In printer data the layout lies at the root and not under the
  // options sub-key.
  EXPECT_EQ(User(kOptionsKey, u"FeatureDataCache_UserDeviceOptions_Ex"),
            Printer(u"", u"FeatureDataCache_UserDeviceOptions_Ex"));
  Names names;
  ASSERT_TRUE(ReadUserRegMultiString(m_printer, kOptionsKey, u"DeviceOptionsFeatureKeywordCache_Ex",
                                     names));
  EXPECT_EQ(names, (Names{u"TrayPaperCheck", u"DeviceOptionNote", u"PunchUnitType"}));
}

struct SaveCase {
  const char* name;
  uint32_t kind;
  bool printerData;
  bool userCopy;
};
// Kinds are not independent bit flags: 0 writes both copies, 3 only the user's, 7 and 9 only
// printer data, and 5 neither.
constexpr SaveCase kSaves[] = {
    {"KindZeroWritesBoth", 0, true, true},
    {"KindThreeWritesOnlyTheUserCopy", 3, false, true},
    {"KindSevenWritesPrinterData", 7, true, false},
    {"KindNineWritesPrinterData", 9, true, false},
    {"KindFiveWritesNothing", 5, false, false},
};

class PackageSaveTest : public PackageStoreTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(PackageSaveTest, WritesByLocation) {
  const SaveCase& c = GetParam();
  CPrinterDriverSettings& s = Settings();
  s.LoadSettingsOfKind(m_printer, SettingsKind{0});  // the defaults, nothing stored yet
  Set("DeviceOptionNote", "Saved");
  s.SaveSettingsOfKind(m_printer, SettingsKind{c.kind});
  // Option number 1 is the punch unit's default, "None", and the leading 1 is the default of the
  // check; only the note was set.
  const Bytes package = Masked(OptionsBlock(1, "Saved", 1));
  // A location the kind leaves out must have no package at all, which reads back as empty bytes.
  EXPECT_EQ(Printer(kOptionsKey, kOptionsPackage), c.printerData ? package : Bytes{});
  EXPECT_EQ(Printer(kOptionsKey, kUpdateTime).size(), c.printerData ? 16u : 0u);
  EXPECT_EQ(User(kOptionsKey, kOptionsPackage), c.userCopy ? package : Bytes{});
  EXPECT_EQ(User(kOptionsKey, kUpdateTime).size(), c.userCopy ? 16u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PackageSaveTest, ::testing::ValuesIn(kSaves),
                         [](const auto& i) { return std::string(i.param.name); });

struct TimeCase {
  const char* name;
  // Empty means that no time value is written, unlike sixteen zero bytes, which are stored.
  Bytes printerTime;
  Bytes userTime;
  // When false, the user package gets one extra byte, 11 instead of 10, and so no longer matches
  // the layout.
  bool userPackageFits;
  const char* expected;
  // Expected outcome of the time comparison alone. It stays true in the last case, where the newer
  // user copy has the wrong length and printer data supplies the value.
  bool userNewer;
};
// The user copy wins only with a strictly later time. A missing time, sixteen zero bytes or a
// value of only 8 bytes counts as time zero, so two missing times are equal and printer data is
// taken.
const TimeCase kTimes[] = {
    {"EqualTimesPrinterDataWins", TimeBytes(2024, 3, 1, 10), TimeBytes(2024, 3, 1, 10), true,
     "Printer", false},
    {"LaterUserCopyWins", TimeBytes(2024, 3, 1, 10), TimeBytes(2024, 3, 1, 11), true, "User", true},
    {"EarlierUserCopyLoses", TimeBytes(2024, 3, 1, 10), TimeBytes(2024, 2, 1, 10), true, "Printer",
     false},
    {"ZeroUserTimeLoses", TimeBytes(2024, 3, 1, 10), Bytes(16, 0), true, "Printer", false},
    {"MissingTimesPrinterDataWins", {}, {}, true, "Printer", false},
    {"UserTimeWithoutPrinterTimeWins", {}, TimeBytes(2020, 1, 1, 0), true, "User", true},
    {"ShortUserTimeCountsAsZero", TimeBytes(2024, 3, 1, 10), Bytes(8, 1), true, "Printer", false},
    {"NewerUserCopyOfAnotherLengthFallsBack", TimeBytes(2024, 3, 1, 10), TimeBytes(2024, 3, 1, 11),
     false, "Printer", true},
};

class PackageTimeTest : public PackageStoreTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(PackageTimeTest, NewerCopyWinsAtTheUserLocation) {
  const TimeCase& c = GetParam();
  CPrinterDriverSettings& s = Settings();
  // The two packages differ in every field, so the note shows which of them was loaded.
  const Bytes printer = Masked(OptionsBlock(0, "Printer", 3));
  Bytes user = Masked(OptionsBlock(1, "User", 2));
  if (!c.userPackageFits) user.push_back(0);
  ASSERT_TRUE(
      SetPrinterDataBuffer(m_printer, kOptionsKey, kOptionsPackage, printer.data(), kOptionsSize));
  ASSERT_TRUE(WriteUserRegBinary(m_printer, kOptionsKey, kOptionsPackage, user));
  if (!c.printerTime.empty()) {
    ASSERT_TRUE(SetPrinterDataBuffer(m_printer, kOptionsKey, kUpdateTime, c.printerTime.data(),
                                     static_cast<DWORD>(c.printerTime.size())));
  }
  if (!c.userTime.empty()) {
    ASSERT_TRUE(WriteUserRegBinary(m_printer, kOptionsKey, kUpdateTime, c.userTime));
  }
  s.LoadSettingsOfKind(m_printer, SettingsKind{0});
  EXPECT_EQ(Options().IsUserCopyNewer(), c.userNewer);
  EXPECT_EQ(Get("DeviceOptionNote"), c.expected);
  // Location 0 always reads printer data.
  s.LoadSettingsOfKind(m_printer, SettingsKind{8});
  // Holds in the cases with a newer user copy too: kind 8 does not let the times decide.
  EXPECT_EQ(Get("DeviceOptionNote"), "Printer");
}

INSTANTIATE_TEST_SUITE_P(Times, PackageTimeTest, ::testing::ValuesIn(kTimes),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PackageStoreTest, PerFeatureReadsWithoutAPackage) {
  CPrinterDriverSettings& s = Settings();
  // The note exists under both keys and must come from the more specific sub-key. The punch unit
  // exists only under "DriverSettings", which is the fallback, and in the user's registry.
  ASSERT_TRUE(SetPrinterDataString(m_printer, kOptionsKey, u"DeviceOptionNote", u"Sub"));
  ASSERT_TRUE(SetPrinterDataString(m_printer, u"DriverSettings", u"DeviceOptionNote", u"Top"));
  ASSERT_TRUE(SetPrinterDataString(m_printer, u"DriverSettings", u"PunchUnitType", u"4Holes"));
  ASSERT_TRUE(WriteUserRegString(m_printer, kOptionsKey, u"PunchUnitType", u"2Holes"));
  ASSERT_TRUE(WriteUserRegString(m_printer, kOptionsKey, u"TrayPaperCheck", u"False"));
  s.LoadSettingsOfKind(m_printer, SettingsKind{8});  // location 0
  EXPECT_EQ(Get("DeviceOptionNote"), "Sub");
  EXPECT_EQ(Get("PunchUnitType"), "4Holes");
  EXPECT_EQ(Get("TrayPaperCheck"), "True") << "the default";
  s.LoadSettingsOfKind(m_printer, SettingsKind{0});  // location 6, printer data newer
  // Neither copy has a time yet, so printer data counts as the newer one and the user's "2Holes"
  // and "False" are passed over.
  EXPECT_EQ(Get("PunchUnitType"), "4Holes");
  EXPECT_EQ(Get("TrayPaperCheck"), "True");
  // With a newer user copy its per-feature values win.
  ASSERT_TRUE(WriteUserRegBinary(m_printer, kOptionsKey, kUpdateTime, TimeBytes(2030, 1, 1, 0)));
  // Kind 8 comes in between so that the load with kind 0 is not a repeat of the load before it.
  s.LoadSettingsOfKind(m_printer, SettingsKind{8});
  s.LoadSettingsOfKind(m_printer, SettingsKind{0});
  EXPECT_EQ(Get("PunchUnitType"), "2Holes");
  EXPECT_EQ(Get("TrayPaperCheck"), "False");
  EXPECT_EQ(Get("DeviceOptionNote"), "Sub") << "no user value: printer data";
}

// --- Tray renumbering -----------------------------------------------------------------

struct TrayCase {
  const char* name;
  // When null, "TrayComposition" is not written, so the number cannot be mapped and must stay as
  // it is.
  const char16_t* composition;  // null: not readable
  const char* feature;
  const char* expected;
};
// With "4TrayHC", trays 3 and 4 move up by two, 0 and 5 by one, and 2 stays. With the other
// composition, 0, 5 and 8 move up by one while 2 and 3 stay. Only the trailing digit changes; a
// name without one is left alone.
constexpr TrayCase kTrays[] = {
    {"HighCapacityThreeIsFive", u"4TrayHC", "PaperSize_Tray3", "PaperSize_Tray5"},
    {"HighCapacityFourIsSix", u"4TrayHC", "PaperType_Tray4", "PaperType_Tray6"},
    {"HighCapacityTwoStays", u"4TrayHC", "PaperColor_Tray2", "PaperColor_Tray2"},
    {"HighCapacityZeroIsOne", u"4TrayHC", "PaperWidth_Tray0", "PaperWidth_Tray1"},
    {"HighCapacityFiveIsSix", u"4TrayHC", "PaperLength_Tray5", "PaperLength_Tray6"},
    {"OtherFiveIsSix", u"4Tray", "PaperSize_Tray5", "PaperSize_Tray6"},
    {"OtherTwoStays", u"4Tray", "PaperSize_Tray2", "PaperSize_Tray2"},
    {"OtherThreeStays", u"4Tray", "PaperDirection_Tray3", "PaperDirection_Tray3"},
    {"OtherZeroIsOne", u"4Tray", "PaperSize_Tray0", "PaperSize_Tray1"},
    {"OtherEightIsNine", u"4Tray", "PaperSize_Tray8", "PaperSize_Tray9"},
    {"UnreadableCompositionKeepsTheNumber", nullptr, "PaperSize_Tray5", "PaperSize_Tray5"},
    {"NoDigitStays", u"4TrayHC", "PaperSize_Tray", "PaperSize_Tray"},
};

class TrayRenumberTest : public PackageStoreTest, public ::testing::WithParamInterface<TrayCase> {};

TEST_P(TrayRenumberTest, OlderModelGroupReadsRenumberedTrays) {
  const TrayCase& c = GetParam();
  // The extra file puts the description into the older model group;
  // TraysOfOtherModelsKeepTheirNames shows that the plain sample description is not renumbered.
  UseDescription(u"tq7140_oldmodel.vnfi", kSampleKey);
  // Called for its effect: UseDescription deleted the router, and Options() needs a new one.
  Settings();
  if (c.composition != nullptr) {
    ASSERT_TRUE(
        SetPrinterDataString(m_printer, u"DriverSettings", u"TrayComposition", c.composition));
  }
  EXPECT_EQ(Options().RenumberTray(c.feature), c.expected);
  // The printer-data read looks the value up under the renumbered name.
  ASSERT_TRUE(SetPrinterDataString(m_printer, u"DriverSettings", Utf8ToWide(c.expected), u"A3"));
  std::string text;
  ASSERT_TRUE(Options().Read(StoreLocation::PrinterData, c.feature, &text));
  EXPECT_EQ(text, "A3");
}

INSTANTIATE_TEST_SUITE_P(Trays, TrayRenumberTest, ::testing::ValuesIn(kTrays),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PackageStoreTest, TraysOfOtherModelsKeepTheirNames) {
  Settings();
  // This composition would turn tray 3 into tray 5 on the older models. Both trays have a value,
  // so a wrong renumbering would read "A3" and not merely fail.
  ASSERT_TRUE(SetPrinterDataString(m_printer, u"DriverSettings", u"TrayComposition", u"4TrayHC"));
  ASSERT_TRUE(SetPrinterDataString(m_printer, u"DriverSettings", u"PaperSize_Tray3", u"A4"));
  ASSERT_TRUE(SetPrinterDataString(m_printer, u"DriverSettings", u"PaperSize_Tray5", u"A3"));
  std::string text;
  ASSERT_TRUE(Options().Read(StoreLocation::PrinterData, "PaperSize_Tray3", &text));
  EXPECT_EQ(text, "A4");
  // The sub-key value keeps the feature's own name on the older models too.
  UseDescription(u"tq7140_oldmodel.vnfi", kSampleKey);
  Settings();
  // "A3" is still stored for tray 5 under "DriverSettings", where the renumbered lookup would find
  // it. "B5" therefore shows that the sub-key is asked first, and under the unchanged name.
  ASSERT_TRUE(SetPrinterDataString(m_printer, kOptionsKey, u"PaperSize_Tray3", u"B5"));
  ASSERT_TRUE(Options().Read(StoreLocation::PrinterData, "PaperSize_Tray3", &text));
  EXPECT_EQ(text, "B5");
  // And "MailNotify" of the older group falls back to the "NonDev" value.
  ASSERT_TRUE(SetPrinterDataString(m_printer, u"NonDev", u"MailNotify", u"True"));
  ASSERT_TRUE(
      Store(StoreIndex::UserInfoDocProp).Read(StoreLocation::PrinterData, "MailNotify", &text));
  EXPECT_EQ(text, "True");
}

// --- Description changes --------------------------------------------------------------

// An older-generation device-options package with its layout: the punch unit (BYTE, PickOne)
// at 0, the note CHAR(8) at 1, a feature the description no longer has CHAR(4) at 9.
struct OldLayout {
  Names names = {u"PunchUnitType", u"DeviceOptionNote", u"RemovedOption"};
  // Names and records belong together by index: names[1] describes entries[1]. The node is 0
  // throughout, so only the name can link a record to a feature of the new description. In each
  // record the count comes second and the offset third.
  std::vector<FeatureLayoutEntry> entries = {
      {0, 1, 0, 0, 0, 1, kLayoutPickOneBit | kDataTypeByte},
      {0, 8, 1, 0, 0, 1, kDataTypeChar},
      {0, 4, 9, 0, 0, 1, kDataTypeChar},
  };
  // 13 bytes in clear: 1 for the punch unit, 8 for "OldNote" with its terminator, 4 for the
  // removed option. The punch number 3 is "4Holes" in the new description.
  Bytes package = {3, 'O', 'l', 'd', 'N', 'o', 't', 'e', 0, 'x', 'y', 'z', 0};

  Bytes Cache() const {
    // Eight leading bytes come before the records; the truncation loop in
    // DamagedOldLayoutsAreReadSafely cuts through these as well.
    Bytes blob = {0, 0, 0, 0, 1, 0, 8, 0};
    for (const FeatureLayoutEntry& e : entries) {
      // Records are copied byte by byte from the struct, so the stored form depends on the exact
      // member order and size of FeatureLayoutEntry.
      const BYTE* p = reinterpret_cast<const BYTE*>(&e);
      blob.insert(blob.end(), p, p + sizeof e);
    }
    return blob;
  }
};

// The layout and package of the older generation (\p ex false) or of the "_Ex" one.
void SeedOldPrinterData(HANDLE printer, const Names& names, const Bytes& cache,
                        const Bytes& package, bool ex = false) {
  const std::u16string suffix = ex ? u"_Ex" : u"";
  SetPrinterDataMultiString(printer, u"", u"DeviceOptionsFeatureKeywordCache" + suffix, names);
  const std::u16string cacheName = u"FeatureDataCache_UserDeviceOptions" + suffix;
  // Deleted first, so that an empty cache or package means that the value is absent, whatever an
  // earlier call had stored.
  DeletePrinterDataValue(printer, u"", cacheName);
  if (!cache.empty())
    SetPrinterDataBuffer(printer, u"", cacheName, cache.data(), static_cast<DWORD>(cache.size()));
  const std::u16string packageName = u"PackageData_DeviceOptions" + suffix;
  DeletePrinterDataValue(printer, kOptionsKey, packageName);
  if (!package.empty()) {
    // Callers pass the package in clear; it is masked here, as a store would have written it.
    const Bytes masked = Masked(package);
    SetPrinterDataBuffer(printer, kOptionsKey, packageName, masked.data(),
                         static_cast<DWORD>(masked.size()));
  }
}

struct MigrationCase {
  const char* name;
  // Alters one thing in an otherwise valid old layout before it is seeded.
  void (*change)(OldLayout&);
  const char* note;
  const char* punch;
};
// Damage to the whole costs all values: a list of 2 names for 3 records, or 14 bytes where the
// records describe 13. Damage to one record costs only that feature: offset 7 plus 8 bytes ends at
// 15, past the package, so the note falls back to "Basic" while the punch unit is still read.
const MigrationCase kMigrations[] = {
    {"WholeLayout", [](OldLayout&) {}, "OldNote", "4Holes"},
    {"RecordCountDiffers", [](OldLayout& l) { l.names.pop_back(); }, "Basic", "None"},
    {"PackageOfAnotherLength", [](OldLayout& l) { l.package.push_back(0); }, "Basic", "None"},
    {"RecordPastThePackage", [](OldLayout& l) { l.entries[1].offset = 7; }, "Basic", "4Holes"},
    {"RecordOfAnotherElementSize", [](OldLayout& l) { l.entries[1].elementSize = 2; }, "Basic",
     "4Holes"},
    {"NoLayoutCache", [](OldLayout& l) { l.entries.clear(); }, "Basic", "None"},
};

class PackageMigrationTest : public PackageStoreTest,
                             public ::testing::WithParamInterface<MigrationCase> {};

TEST_P(PackageMigrationTest, OlderPackageIsReadIntoTheNewLayout) {
  OldLayout old;
  GetParam().change(old);
  // Without entries no cache value is written at all, rather than one holding only its leading
  // bytes.
  SeedOldPrinterData(m_printer, old.names, old.entries.empty() ? Bytes{} : old.Cache(),
                     old.package);
  CPrinterDriverSettings& s = Settings();  // no "FeatureDataCache_ID" yet: a change
  s.LoadSettingsOfKind(m_printer, SettingsKind{0});
  EXPECT_EQ(Get("DeviceOptionNote"), GetParam().note);
  EXPECT_EQ(Get("PunchUnitType"), GetParam().punch);
  EXPECT_EQ(Get("TrayPaperCheck"), "True") << "new in this layout: its default";
  if (std::string(GetParam().name) == "WholeLayout") {
    // The punch unit moved from offset 0 to 9 and the note stayed at 1. The check, which the old
    // package did not have, gets its default, and the removed option is dropped.
    EXPECT_EQ(Printer(kOptionsKey, kOptionsPackage), Masked(OptionsBlock(1, "OldNote", 3)));
  }
  // The older generation is gone, whatever could be migrated.
  Names names;
  EXPECT_FALSE(
      GetPrinterDataMultiString(m_printer, u"", u"DeviceOptionsFeatureKeywordCache", names));
  EXPECT_TRUE(Printer(u"", u"FeatureDataCache_UserDeviceOptions").empty());
  EXPECT_TRUE(Printer(kOptionsKey, u"PackageData_DeviceOptions").empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, PackageMigrationTest, ::testing::ValuesIn(kMigrations),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PackageStoreTest, NonAdministratorLeavesTheOlderValues) {
  const OldLayout old;
  SeedOldPrinterData(m_printer, old.names, old.Cache(), old.package);
  ASSERT_TRUE(GetPrinterUniqueId(m_printer, nullptr)) << "the user's key needs the printer's id";
  // From here on printer data can be read but not written. The printer's id had to be created
  // before this point.
  host::setPrinterAdministrator(host::kSamplePrinterName, false);
  // Creating the router is the step that migrates. Without the right to write it must neither
  // delete the old values nor leave a half-finished new package.
  CPrinterDriverSettings& s = Settings();
  Names names;
  EXPECT_TRUE(
      GetPrinterDataMultiString(m_printer, u"", u"DeviceOptionsFeatureKeywordCache", names));
  EXPECT_EQ(Printer(u"", u"FeatureDataCache_UserDeviceOptions"), old.Cache());
  EXPECT_EQ(Printer(kOptionsKey, u"PackageData_DeviceOptions"), Masked(old.package));
  EXPECT_TRUE(Printer(kOptionsKey, kOptionsPackage).empty());

  // Saving writes where it may: the user copy; printer data is given up for this handle.
  s.LoadSettingsOfKind(m_printer, SettingsKind{0});
  Set("DeviceOptionNote", "Mine");
  s.SaveSettingsOfKind(m_printer, SettingsKind{0});
  EXPECT_FALSE(Options().IsPrinterDataWritable());
  EXPECT_TRUE(Printer(kOptionsKey, kOptionsPackage).empty());
  // The punch unit is 1, its default, and not the old package's 3: the older values were left
  // alone and not read into the current block.
  EXPECT_EQ(User(kOptionsKey, kOptionsPackage), Masked(OptionsBlock(1, "Mine", 1)));
  CPrinterDriverSettings& again = Settings();
  again.LoadSettingsOfKind(m_printer, SettingsKind{0});
  EXPECT_EQ(Get("DeviceOptionNote"), "Mine") << "the user copy is the newer one";

  // An administrator's run migrates the printer data and deletes the older generation.
  host::setPrinterAdministrator(host::kSamplePrinterName, true);
  Settings();
  // The printer's own old note is migrated, not the user's "Mine"; the two copies are converted
  // independently.
  EXPECT_EQ(Printer(kOptionsKey, kOptionsPackage), Masked(OptionsBlock(1, "OldNote", 3)));
  EXPECT_TRUE(Printer(kOptionsKey, u"PackageData_DeviceOptions").empty());
}

TEST_F(PackageStoreTest, DescriptionChangeKeepsValuesOfEveryCopy) {
  CPrinterDriverSettings& s = Settings();
  s.LoadSettingsOfKind(m_printer, SettingsKind{0});
  Set("DeviceSerial", "TQ9");
  Set("JobOwnerNamePassword_Admin", "pw");
  Set("DeviceOptionNote", "Note1");
  Set("PunchUnitType", "2Holes");
  Set("SnmpAuthPassword", "s3");
  s.SaveSettingsOfKind(m_printer, SettingsKind{0});

  // A later description: the note grows from 8 to 20 bytes, which moves the punch unit,
  // and a new device option appears.
  UseDescription(u"tq7140_packages_v2.vnfi", kSampleKey + 1);
  CPrinterDriverSettings& later = Settings();
  // The fields now take 1 + 20 + 1 + 12 bytes. The grown note pushes the punch unit from offset 9
  // to 21, so copying the old bytes unchanged would misplace it.
  EXPECT_EQ(Options().GetDataSize(), 34u);
  Bytes block(34, 0);
  block[0] = 1;                 // TrayPaperCheck
  Put(block, 1, "Note1");       // DeviceOptionNote CHAR(20)
  block[21] = 2;                // PunchUnitType 2Holes
  Put(block, 22, "NotFitted");  // InserterUnit CHAR(12), new: its default
  // Checked before any load through the new router, so the conversion must have happened when the
  // router was created.
  EXPECT_EQ(Printer(kOptionsKey, kOptionsPackage), Masked(block));
  EXPECT_EQ(User(kOptionsKey, kOptionsPackage), Masked(block)) << "the user copy migrated too";
  // The first byte went from 0xCD to 0xCE with the key, so the next router finds this copy up to
  // date.
  EXPECT_EQ(User(kOptionsKey, u"FeatureDataCache_ID"), (Bytes{0xCE, 0xAB, 0x34, 0x12}));

  later.LoadSettingsOfKind(m_printer, SettingsKind{0});
  EXPECT_EQ(Get("DeviceSerial"), "TQ9");
  EXPECT_EQ(Get("JobOwnerNamePassword_Admin"), "pw");
  EXPECT_EQ(Get("DeviceOptionNote"), "Note1");
  EXPECT_EQ(Get("PunchUnitType"), "2Holes");
  EXPECT_EQ(Get("InserterUnit"), "NotFitted");
  EXPECT_EQ(Get("SnmpAuthPassword"), "s3");
}

TEST_F(PackageStoreTest, StaleUserCopyMigratesOnItsOwn) {
  // The user copy was written under an older description; printer data is current.
  CPrinterDriverSettings& s = Settings();
  s.LoadSettingsOfKind(m_printer, SettingsKind{3});
  Set("DeviceOptionNote", "Mine");
  s.SaveSettingsOfKind(m_printer, SettingsKind{3});  // the user copy only
  // Only the stored key is made to differ; the layout saved beside the package is still the
  // current one. Migration therefore has to reproduce the same bytes and write the right key back.
  ASSERT_TRUE(WriteUserRegBytes(m_printer, kOptionsKey, u"FeatureDataCache_ID",
                                Bytes{1, 0, 0, 0}.data(), 4));
  ASSERT_TRUE(WriteUserRegString(m_printer, kOptionsKey, u"PackageData_DeviceOptions", u"old"));
  Settings();
  EXPECT_EQ(User(kOptionsKey, kOptionsPackage), Masked(OptionsBlock(1, "Mine", 1)));
  EXPECT_EQ(User(kOptionsKey, u"FeatureDataCache_ID"), (Bytes{0xCD, 0xAB, 0x34, 0x12}));
  std::u16string text;
  EXPECT_FALSE(ReadUserRegString(m_printer, kOptionsKey, u"PackageData_DeviceOptions", text))
      << "older generation deleted";
  EXPECT_TRUE(Printer(kOptionsKey, kOptionsPackage).empty()) << "printer data untouched";
}

// Truncated and random old layouts, name lists and packages, in printer data and the user
// copy, never make a store read past what it was given.
TEST_F(PackageStoreTest, DamagedOldLayoutsAreReadSafely) {
  const OldLayout old;
  const Bytes cache = old.Cache();
  // A fixed seed gives the same damaged inputs on each run, so a failure can be repeated.
  std::mt19937 random(7140);
  // Seeds one damaged state into both copies, then creates a router and loads, so that migration
  // and the normal read both run over it.
  auto seed = [&](const Names& names, const Bytes& layout, const Bytes& package) {
    for (const char16_t* id : {u"FeatureDataCache_ID", u"FeatureDataCache_ID_Check"})
      DeletePrinterDataValue(m_printer, u"", id);
    // Uses the "_Ex" names, so the damage sits in the current generation and is met as a changed
    // description, not as leftovers of the older one.
    SeedOldPrinterData(m_printer, names, layout, package, true);
    // Four bytes that do not match the sample key, which makes the user copy count as out of date
    // and forces its migration.
    WriteUserRegBytes(m_printer, kOptionsKey, u"FeatureDataCache_ID", Bytes{9, 9, 9, 9}.data(), 4);
    WriteUserRegMultiString(m_printer, kOptionsKey, u"DeviceOptionsFeatureKeywordCache_Ex", names);
    if (!layout.empty())
      WriteUserRegBinary(m_printer, kOptionsKey, u"FeatureDataCache_UserDeviceOptions_Ex", layout);
    WriteUserRegBinary(m_printer, kOptionsKey, kOptionsPackage, Masked(package));
    CPrinterDriverSettings& s = Settings();
    s.LoadSettingsOfKind(m_printer, SettingsKind{0});
    std::string value;
    // The result is not checked, because damaged input may give any note or none; only the length
    // has a rule.
    s.GetFeatureValue(nullptr, 0, "DeviceOptionNote", value);
    // The note is CHAR(8), so 7 characters and a terminator are the most it can yield, whatever
    // count a damaged record claims.
    EXPECT_LE(value.size(), 7u);
  };
  // Tries every length from nothing to the complete cache, so the cut falls inside the leading
  // bytes, inside a record and exactly between two records.
  for (size_t n = 0; n <= cache.size(); ++n)
    seed(old.names, Bytes(cache.begin(), cache.begin() + n), old.package);
  // The layout stays valid here while the package shrinks, so records point past the end of the
  // data by varying amounts.
  for (size_t n = 0; n <= old.package.size(); ++n)
    seed(old.names, cache, Bytes(old.package.begin(), old.package.begin() + n));
  for (int i = 0; i < 150; ++i) {
    Bytes layout = cache, package = old.package;
    // Picks may hit the same byte twice, so up to four bytes change. This keeps most of the
    // structure intact and lets the damage reach the checks on single records.
    for (int k = 0; k < 4; ++k) layout[random() % layout.size()] = static_cast<BYTE>(random());
    if (i % 3 == 0) {
      // 32-byte records of random sizes and offsets.
      layout.assign(32 * (1 + random() % 3), 0);
      for (BYTE& b : layout) b = static_cast<BYTE>(random());
    }
    // The remainder is at most the current size, so the layout can shrink, even to nothing, but
    // never grows.
    if (i % 5 == 0) layout.resize(random() % (layout.size() + 1));
    for (int k = 0; k < 3; ++k) package[random() % package.size()] = static_cast<BYTE>(random());
    Names names = old.names;
    // Leaves 0 to 3 names, so the list often no longer matches the number of records.
    if (i % 4 == 1) names.resize(random() % 4);
    seed(names, layout, package);
  }
}

}  // namespace packagestores_test
