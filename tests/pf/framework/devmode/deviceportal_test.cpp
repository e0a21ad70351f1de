// tests/pf/framework/devmode/deviceportal_test.cpp - the job-accounting values beside the driver
#include "qvpf/deviceportal.h"

#include "qvpf/printerdata.h"

#include "host/registry.h"
#include "host/spooler.h"
#include "sample_printer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace deviceportal_test {

using namespace Qvpf;
using Lines = std::vector<std::u16string>;

// These five features share the number on the Flags line, one bit each, whereas the names, IDs and
// passwords get a line of their own. The last test walks this list to check that a single Flags
// line gives a value to every one of them.
constexpr const char16_t* kFlagFeatures[] = {u"SpecifyJobOwnerName_Admin", u"AccountPopup_Admin",
                                             u"DisplayPreviousAccountSettings_Admin",
                                             u"HideJobOwnerName_Admin", u"HideAccountID_Admin"};

class DevicePortalTest : public pftest::SamplePrinterTest {
 protected:
  // Reads the raw registry value, so a test can check the type and the exact bytes without relying
  // on the printer-data readers. An empty optional means that nothing was stored.
  std::optional<host::RegValue> Stored(const std::u16string& name) {
    return host::regValue(HKEY_LOCAL_MACHINE,
                          host::printerKeyPath(host::kSamplePrinterName) + u"\\PrinterDriverData",
                          name);
  }
  // The read's result is not checked. Callers expect a list with a Flags line, so an empty list
  // after a failed read cannot pass.
  Lines StoredLines() {
    Lines lines;
    GetPrinterDataMultiString(m_printer, u"", kJobAccountInfoValue, lines);
    return lines;
  }
  std::u16string Value(const CDevicePortal& portal, const char16_t* feature) {
    std::u16string text;
    return portal.Get(feature, &text) ? text : u"<none>";
  }
};

TEST_F(DevicePortalTest, AccountFeaturesAreTheElevenNames) {
  for (const char16_t* name :
       {u"AccountMode", u"SpecifyJobOwnerName_Admin", u"AccountPopup_Admin",
        u"DisplayPreviousAccountSettings_Admin", u"HideJobOwnerName_Admin", u"HideAccountID_Admin",
        u"JobOwnerName_Admin", u"AccountID_Admin", u"JobOwnerNamePassword_Admin",
        u"BillingID_Admin", u"BillingIDPassword_Admin"})
    EXPECT_TRUE(CDevicePortal::IsAccountFeature(name));
  // "UserId" is the key of a stored line, not a feature name, and "accountmode" shows that the
  // match is case-sensitive.
  for (const char16_t* name : {u"UserId", u"accountmode", u"DeviceSerial", u""})
    EXPECT_FALSE(CDevicePortal::IsAccountFeature(name));
  CDevicePortal portal;
  // A name outside the account features is refused, and the next check shows that it left nothing
  // in the map.
  EXPECT_FALSE(portal.Set(u"DeviceSerial", u"x"));
  EXPECT_EQ(Value(portal, u"DeviceSerial"), u"<none>");
  EXPECT_EQ(Value(portal, u"AccountMode"), u"<none>") << "not in the map yet";
}

TEST_F(DevicePortalTest, SavedInformationListGolden) {
  CDevicePortal portal;
  // The set flags add up to 0x1 + 0x4 + 0x10 = 21. BillingID_Admin is set before
  // JobOwnerName_Admin on purpose: the saved lines must not follow the order of the Set calls.
  const std::pair<const char16_t*, const char16_t*> values[] = {
      {u"AccountMode", u"User"},
      {u"SpecifyJobOwnerName_Admin", u"EnterName"},        // 0x1
      {u"AccountPopup_Admin", u"Off"},                     // clear
      {u"DisplayPreviousAccountSettings_Admin", u"True"},  // 0x4
      {u"HideJobOwnerName_Admin", u"true"},                // not exactly "True": clear
      {u"HideAccountID_Admin", u"True"},                   // 0x10
      {u"BillingID_Admin", u"B7"},
      {u"JobOwnerName_Admin", u"ada"},
      {u"JobOwnerNamePassword_Admin", u"c2Vj"},  // as stored, passed through
  };
  for (const auto& [feature, text] : values) ASSERT_TRUE(portal.Set(feature, text));
  ASSERT_TRUE(portal.Save(m_printer));

  const auto mode = Stored(kJobAccountModeValue);
  ASSERT_TRUE(mode.has_value());
  EXPECT_EQ(mode->type, REG_DWORD);
  // The DWORD 1 for "User" is stored low byte first.
  EXPECT_EQ(mode->data, (std::vector<uint8_t>{1, 0, 0, 0}));
  const auto info = Stored(kJobAccountInfoValue);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->type, REG_MULTI_SZ);
  // "Flags=21", then the information lines in table order, each with its null, then one more.
  const std::u16string text =
      std::u16string(u"Flags=21\0UserId=ada\0Password=c2Vj\0ChargeUserId=B7\0\0", 51);
  // The text needs its explicit length of 51 because it holds embedded nulls: 9 + 11 + 14 + 16
  // units for the four lines, plus the closing null. Each unit becomes two bytes, low byte first,
  // giving 102.
  std::vector<uint8_t> golden;
  for (char16_t c : text) {
    golden.push_back(static_cast<uint8_t>(c & 0xFF));
    golden.push_back(static_cast<uint8_t>(c >> 8));
  }
  EXPECT_EQ(info->data, golden);
}

TEST_F(DevicePortalTest, EmptyMapSavesModeZeroAndFlagsZero) {
  CDevicePortal portal;
  ASSERT_TRUE(portal.Save(m_printer));
  // Starts at a value Save does not write here, so a read that left the variable untouched would
  // show.
  DWORD mode = 7;
  ASSERT_TRUE(GetPrinterDataDword(m_printer, u"", kJobAccountModeValue, mode));
  EXPECT_EQ(mode, 0u);
  EXPECT_EQ(StoredLines(), (Lines{u"Flags=0"}));
}

TEST_F(DevicePortalTest, FailedModeWriteWritesNothingMore) {
  CDevicePortal portal;
  // Gives the map something to save, so the missing information value below comes from the failure
  // and not from an empty map.
  portal.Set(u"JobOwnerName_Admin", u"ada");
  // The null printer handle makes the mode write fail, and Save must stop there, before the
  // information list.
  EXPECT_FALSE(portal.Save(nullptr));
  EXPECT_FALSE(Stored(kJobAccountModeValue).has_value());
  EXPECT_FALSE(Stored(kJobAccountInfoValue).has_value());
}

struct LoadCase {
  const char* name;
  // Empty means the mode value is not written before the load, which differs from storing 0.
  std::optional<DWORD> mode;
  // An empty list likewise leaves the information value unwritten.
  Lines lines;
  // Expected map values ("<none>" for absent), by feature.
  std::vector<std::pair<const char16_t*, const char16_t*>> expected;
  // The lines a save writes back.
  Lines saved;
};

// Loading and saving differ for flags: without a usable Flags line the flag features stay absent,
// yet the save writes "Flags=0". 4294967297 is 2^32 + 1, so cutting it to 32 bits would wrongly
// give 1. "userid=low" is dropped because keys are case-sensitive, and "Password=YQ==" keeps its
// trailing equals signs because the split is at the first one.
const LoadCase kLoadCases[] = {
    {"FlagsFive",
     std::nullopt,
     {u"Flags=5"},
     {{u"SpecifyJobOwnerName_Admin", u"EnterName"},
      {u"AccountPopup_Admin", u"Off"},
      {u"DisplayPreviousAccountSettings_Admin", u"True"},
      {u"HideJobOwnerName_Admin", u"False"},
      {u"HideAccountID_Admin", u"False"},
      {u"AccountMode", u"<none>"}},
     {u"Flags=5"}},
    {"LineWithoutEqualsIsSkipped",
     std::nullopt,
     {u"UserId", u"AccountId=77"},
     {{u"JobOwnerName_Admin", u"<none>"},
      {u"AccountID_Admin", u"77"},
      {u"SpecifyJobOwnerName_Admin", u"<none>"}},
     {u"Flags=0", u"AccountId=77"}},
    {"ModeTwoIsAdministrator", 2, {}, {{u"AccountMode", u"Administrator"}}, {u"Flags=0"}},
    {"ModeOneIsUser", 1, {}, {{u"AccountMode", u"User"}}, {u"Flags=0"}},
    {"NoPasswordLineWritesNone",
     std::nullopt,
     {u"Flags=0", u"UserId=ada", u"ChargePassword=Zm9v"},
     {{u"JobOwnerNamePassword_Admin", u"<none>"},
      {u"BillingIDPassword_Admin", u"Zm9v"},
      {u"HideAccountID_Admin", u"False"}},
     {u"Flags=0", u"UserId=ada", u"ChargePassword=Zm9v"}},
    {"ValueSplitAtFirstEquals",
     std::nullopt,
     {u"Password=YQ==", u"Unknown=1", u"userid=low"},
     {{u"JobOwnerNamePassword_Admin", u"YQ=="}, {u"JobOwnerName_Admin", u"<none>"}},
     {u"Flags=0", u"Password=YQ=="}},
    {"FlagsNotDecimalIsNoFlagsLine",
     std::nullopt,
     {u"Flags=0x1F"},
     {{u"SpecifyJobOwnerName_Admin", u"<none>"}, {u"HideAccountID_Admin", u"<none>"}},
     {u"Flags=0"}},
    {"FlagsBeyondThirtyTwoBitsIsNoFlagsLine",
     std::nullopt,
     {u"Flags=4294967297"},
     {{u"SpecifyJobOwnerName_Admin", u"<none>"}},
     {u"Flags=0"}},
    {"EmptyFlagsIsNoFlagsLine",
     std::nullopt,
     {u"Flags="},
     {{u"AccountPopup_Admin", u"<none>"}},
     {u"Flags=0"}},
    {"AllFlags",
     std::nullopt,
     {u"Flags=31"},
     {{u"SpecifyJobOwnerName_Admin", u"EnterName"},
      {u"AccountPopup_Admin", u"On"},
      {u"HideJobOwnerName_Admin", u"True"},
      {u"HideAccountID_Admin", u"True"}},
     {u"Flags=31"}},
};

// A separate class carries the parameter, so the plain TEST_F cases can keep using the base
// fixture and its helpers.
class DevicePortalLoadTest : public DevicePortalTest,
                             public ::testing::WithParamInterface<LoadCase> {};

TEST_P(DevicePortalLoadTest, LoadsAndSavesBack) {
  const LoadCase& c = GetParam();
  if (c.mode) {
    ASSERT_TRUE(SetPrinterDataDword(m_printer, u"", kJobAccountModeValue, *c.mode));
  }
  if (!c.lines.empty()) {
    ASSERT_TRUE(SetPrinterDataMultiString(m_printer, u"", kJobAccountInfoValue, c.lines));
  }
  CDevicePortal portal;
  // Load succeeds even when a case stored neither value or held lines it skips.
  EXPECT_TRUE(portal.Load(m_printer));
  for (const auto& [feature, text] : c.expected)
    EXPECT_EQ(Value(portal, feature), text) << host::toUtf8(feature);
  ASSERT_TRUE(portal.Save(m_printer));
  // The save replaces the seeded list, so skipped or unknown lines are gone afterwards.
  EXPECT_EQ(StoredLines(), c.saved);
  DWORD mode = 7;
  ASSERT_TRUE(GetPrinterDataDword(m_printer, u"", kJobAccountModeValue, mode));
  // An empty optional compares unequal to 1, so cases without a mode expect 0, as does mode 2.
  EXPECT_EQ(mode, c.mode == DWORD{1} ? 1u : 0u) << "only 1 stays 1";
}

// The case names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Values, DevicePortalLoadTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DevicePortalTest, LoadKeepsWhatTheValuesDoNotMention) {
  CDevicePortal portal;
  portal.Set(u"JobOwnerName_Admin", u"kept");
  portal.Set(u"AccountMode", u"User");
  // Set to "True" so that the later change to "False" can be seen.
  portal.Set(u"HideAccountID_Admin", u"True");
  EXPECT_TRUE(portal.Load(m_printer)) << "missing values: true, map unchanged";
  EXPECT_EQ(Value(portal, u"AccountMode"), u"User");
  // 2 has the 0x10 bit clear, which must overwrite the "True" set above, while the owner name and
  // mode have no stored value and stay.
  ASSERT_TRUE(SetPrinterDataMultiString(m_printer, u"", kJobAccountInfoValue, {u"Flags=2"}));
  EXPECT_TRUE(portal.Load(m_printer));
  EXPECT_EQ(Value(portal, u"JobOwnerName_Admin"), u"kept");
  EXPECT_EQ(Value(portal, u"AccountMode"), u"User");
  EXPECT_EQ(Value(portal, u"HideAccountID_Admin"), u"False") << "a Flags line sets every flag";
  for (const char16_t* flag : kFlagFeatures) EXPECT_NE(Value(portal, flag), u"<none>");
}

}  // namespace deviceportal_test
