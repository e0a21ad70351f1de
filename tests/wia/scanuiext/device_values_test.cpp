// tests/wia/scanuiext/device_values_test.cpp - the address check, the friendly name after
// an address change, the service trace and the registration scripts

#include "host/sti.h"
#include "host/system.h"
#include "host/winsvc.h"
#include "scanuiext/friendly_name.h"
#include "scanuiext/ip_address.h"
#include "scanuiext/property_pages.h"
#include "scanuiext/registrar.h"
#include "scanuiext/wia_service.h"

#include "win/system.h"

#include <gtest/gtest.h>

namespace {

// The name becomes part of the generated test's name, so it has to be unique in its table and hold
// no spaces or punctuation.
struct AddressCase {
  const char* name;
  const char16_t* text;
  bool valid;
};

// The results are the rules of the application's own check, which is stricter than IPv6 notation:
// "1::" is refused here although the notation allows it. "10.0.0.0001" fails on its digit count,
// not its value. In "1:2:3:4:5:6:7::8" eight groups are written and the double colon stands for at
// least one more, which makes nine.
constexpr AddressCase kAddresses[] = {
    {"Ipv4", u"10.0.0.1", true},
    {"Ipv4PartOver255", u"192.168.0.300", false},
    {"Ipv4FirstPartOver255", u"300.1.1.1", false},
    {"Ipv4ThreeParts", u"10.0.1", false},
    {"Ipv4FiveParts", u"10.0.0.1.2", false},
    {"Ipv4EmptyPart", u"10..0.1", false},
    {"Ipv4FourDigits", u"10.0.0.0001", false},
    {"Ipv6LinkLocalWithZone", u"fe80::1%4", true},
    {"Ipv6Loopback", u"::1", true},
    {"Ipv6EightGroups", u"1:2:3:4:5:6:7:8", true},
    {"Ipv6EndsInDoubleColon", u"1::", false},
    {"Ipv6SevenGroups", u"1:2:3:4:5:6:7", false},
    {"Ipv6TwoDoubleColons", u"1::2::3", false},
    {"Ipv6NineGroups", u"1:2:3:4:5:6:7:8:9", false},
    {"Ipv6DoubleColonMakesNine", u"1:2:3:4:5:6:7::8", false},
    {"Ipv6FiveDigitGroup", u"12345::1", false},
    {"Ipv6NotHex", u"fe80::g", false},
    {"Ipv6LeadingSingleColon", u":1:2:3:4:5:6:7", false},
    {"Empty", u"", false},
    {"Name", u"scanner.example", false},
};

class AddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressTest, IsCheckedAsTheConnectionPageDoes) {
  EXPECT_EQ(scanuiext::IsValidIpAddress(GetParam().text), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(Addresses, AddressTest, ::testing::ValuesIn(kAddresses),
                         [](const auto& i) { return std::string(i.param.name); });

// The device being renamed has instance 0000; the other devices in these tests are numbered from
// 0001, so they never share its key.
constexpr char16_t kOwn[] = u"{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0000";
constexpr char16_t kBase[] = u"TV M318t for RV TQ7140 (10.0.0.5)";

struct RenameCase {
  const char* name;
  std::vector<std::pair<std::u16string, DWORD>> others;  ///< local name, device type
  const char16_t* current;
  const char16_t* expected;
};

// Another device whose name equals the current one apart from case is skipped as the device
// itself, but the base is searched for in exact case. In the last row no device has the bare base,
// yet the answer is #4: "#2" and "#3x" both contain the base, the number read from "#3x" is 3, and
// the result is one above the highest.
std::vector<RenameCase> renameCases() {
  // STI keeps the major device type in the high word, hence the shift by 16.
  const DWORD scanner = StiDeviceTypeScanner << 16, camera = StiDeviceTypeDigitalCamera << 16;
  const std::u16string base = kBase;
  return {
      {"NoOtherScanner", {}, u"Old", kBase},
      {"AnotherHasTheBase", {{base, scanner}}, u"Old", u"TV M318t for RV TQ7140 (10.0.0.5) #2"},
      {"TheNextNumberIsFree",
       {{base, scanner}, {base + u" #2", scanner}},
       u"Old",
       u"TV M318t for RV TQ7140 (10.0.0.5) #3"},
      {"OwnNameIgnoredWithoutCase",
       {{u"tv m318t FOR rv tq7140 (10.0.0.5)", scanner}},
       u"TV M318t for RV TQ7140 (10.0.0.5)",
       kBase},
      {"BaseFoundOnlyInExactCase",
       {{u"tv m318t for rv tq7140 (10.0.0.5)", scanner}},
       u"Old",
       kBase},
      {"CamerasIgnored", {{base, camera}}, u"Old", kBase},
      {"EmptyNamesIgnored", {{u"", scanner}}, u"Old", kBase},
      {"ANumberFarAfterTheHash",
       {{base + u" #2", scanner}, {base + u" #3x", scanner}},
       u"Old",
       u"TV M318t for RV TQ7140 (10.0.0.5) #4"},
  };
}

class RenameTest : public ::testing::TestWithParam<RenameCase> {
 protected:
  // The device list is shared host state; devices left by an earlier case would change the number
  // that is picked.
  void SetUp() override { host::resetAll(); }
};

TEST_P(RenameTest, PicksTheFirstFreeSuffix) {
  const RenameCase& c = GetParam();
  host::StiDevice own;
  own.internalName = kOwn;
  // The device itself is in the list under its current name, so the search meets it along with the
  // others.
  own.localName = c.current;
  host::addStiDevice(own);
  int n = 1;
  for (const auto& [local, type] : c.others) {
    host::StiDevice d;
    // Gives 0001, 0002 and so on. Only one digit is appended, so a case can have nine other
    // devices at most.
    d.internalName = u"{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\000" + std::u16string(1, u'0' + n++);
    d.localName = local;
    d.type = type;
    host::addStiDevice(d);
  }
  IStillImage* sti = nullptr;
  ASSERT_EQ(StiCreateInstanceW(nullptr, STI_VERSION, &sti, nullptr), S_OK);
  char16_t out[scanuiext::kFriendlyNameChars];
  scanuiext::BuildFriendlyName(sti, out, u"10.0.0.5", c.current);
  EXPECT_EQ(std::u16string(out), c.expected);
  sti->Release();
}

INSTANTIATE_TEST_SUITE_P(Names, RenameTest, ::testing::ValuesIn(renameCases()),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(FriendlyNameTest, WithoutTheDeviceListTheBaseIsTheName) {
  host::resetAll();
  host::StiFaults faults;
  // Only the listing is made to fail; creating the STI object still succeeds, so BuildFriendlyName
  // runs with a valid object and falls back to the unnumbered name.
  faults.deviceList = E_FAIL;
  host::setStiFaults(faults);
  IStillImage* sti = nullptr;
  ASSERT_EQ(StiCreateInstanceW(nullptr, STI_VERSION, &sti, nullptr), S_OK);
  char16_t out[scanuiext::kFriendlyNameChars];
  scanuiext::BuildFriendlyName(sti, out, u"10.0.0.5", u"Old");
  EXPECT_EQ(std::u16string(out), kBase);
  // A long address is cut to the name's 299 characters.
  scanuiext::BuildFriendlyName(sti, out, std::u16string(400, u'1'), u"Old");
  // One place of the buffer is kept for the terminating null, which the std::u16string constructor
  // needs to find the end.
  EXPECT_EQ(std::u16string(out).size(), scanuiext::kFriendlyNameChars - 1);
  sti->Release();
}

TEST(PasswordValueTest, ReadsBackWhatWasWritten) {
  host::resetAll();
  host::StiDevice d;
  d.internalName = kOwn;
  host::addStiDevice(d);
  IStillImage* sti = nullptr;
  ASSERT_EQ(StiCreateInstanceW(nullptr, STI_VERSION, &sti, nullptr), S_OK);
  // The string parameter works both ways: it is the password to store when the flag is true and
  // receives the stored one when it is false.
  std::u16string device = kOwn, text;
  EXPECT_EQ(scanuiext::AccessPasswordValue(sti, device.data(), false, text), E_FAIL);  // none yet
  const struct {
    const char16_t* password;
    size_t stored;
  } rows[] = {{u"", 0}, {u"12345678", 8}, {u"123456789", 16}, {u"pw", 8}};
  // Sizes are rounded up to whole blocks of 8 bytes: 9 characters take 16 and 2 take 8, while
  // exactly 8 get no extra block and an empty password stores no bytes. The last row follows a
  // longer one, so it also shows that the old value is replaced as a whole.
  for (const auto& row : rows) {
    std::u16string password = row.password;
    ASSERT_EQ(scanuiext::AccessPasswordValue(sti, device.data(), true, password), S_OK);
    const auto stored = host::stiDeviceValue(kOwn, u"Password");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(stored->data.size(), row.stored);
    // The placeholder makes the empty password a real check, since text has to be overwritten to
    // become empty.
    text = u"?";
    EXPECT_EQ(scanuiext::AccessPasswordValue(sti, device.data(), false, text), S_OK);
    EXPECT_EQ(text, row.password);
  }
  // A stored length that is no multiple of 8 reads as no password.
  host::setStiDeviceValue(kOwn, u"Password", REG_BINARY, {1, 2, 3, 4, 5, 6, 7});
  // Seven bytes were stored above. Unlike the missing value at the start, which gives E_FAIL, this
  // read succeeds and clears the placeholder.
  text = u"?";
  EXPECT_EQ(scanuiext::AccessPasswordValue(sti, device.data(), false, text), S_OK);
  EXPECT_TRUE(text.empty());
  sti->Release();
}

// Find counts from 0, so the part after 200 letters is at 200, and a failed search gives -1. Find
// minds the case, CompareNoCase does not. The array takes the same string 25 times, and its last
// element has to equal the source after all that growth.
TEST(BasicStringTest, GrowsPastItsInlineBufferAndFindsParts) {
  scanuiext::CBasicStringBase s(std::u16string(200, u'a') + u"needle");
  EXPECT_EQ(s.Length(), 206u);
  EXPECT_EQ(s.Find(u"needle"), 200);
  EXPECT_EQ(s.Find(u"Needle"), -1);
  EXPECT_EQ(s.CompareNoCase(std::u16string(200, u'A') + u"NEEDLE"), 0);
  scanuiext::CBasicDynamicArray array;
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(array.Add(s));
  EXPECT_EQ(array.Size(), 25u);
  EXPECT_EQ(array[24].View(), s.View());
}

TEST(ServiceTraceTest, ExplainsTheKnownErrors) {
  struct Row {
    DWORD error;
    const char16_t* explanation;
  } rows[] = {
      {1051,
       u"ERROR_DEPENDENT_SERVICES_RUNNING:The service cannot be stopped because other "
       u"running services are dependent on it.\n"},
      {1069,
       u"ERROR_SERVICE_LOGON_FAILED:The service did not start due to a logon failure. This "
       u"error occurs if the service is configured to run under an account that does not "
       u"have the \"Log on as a service\" right.\n"},
      {1115, u"ERROR_SHUTDOWN_IN_PROGRESS:The system is shutting down.\n"},
      {2, nullptr},
  };
  // Output is compared as a whole and gathers over calls, so each row starts from a reset host.
  // Error 2 has no explanation, so only the caller's message is written.
  for (const auto& row : rows) {
    host::resetAll();
    scanuiext::TraceServiceError(u"ControlService(SERVICE_CONTROL_STOP) failed.\n", row.error);
    EXPECT_EQ(host::debugOutput(),
              std::u16string(u"ControlService(SERVICE_CONTROL_STOP) failed.\n") +
                  (row.explanation ? row.explanation : u""));
  }
}

TEST(ServiceWaitTest, GivesUpAfterSixtyRounds) {
  host::resetAll();
  host::setClock(SYSTEMTIME{2026, 12, 3, 16, 9, 0, 0, 0});
  // Sleeping moves the host's clock instead of taking real time, so the full minute passes at once
  // and can be measured exactly.
  host::setSleepAdvancesClock(true);
  host::ServiceScript wia;
  wia.name = u"stisvc";
  // The only state in the script is the pending one, so the wait can end only by its own limit.
  wia.states = {SERVICE_STOP_PENDING};
  host::addService(wia);
  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  const DWORD before = GetTickCount();
  EXPECT_EQ(scanuiext::WaitWhileServiceIn(manager, {SERVICE_STOP_PENDING}), SERVICE_STOP_PENDING);
  // Sixty rounds in 60000 ms make one second per round.
  EXPECT_EQ(GetTickCount() - before, 60000u);
  // A service that cannot be queried counts as state 0 and ends the wait.
  host::ServiceScript denied = wia;
  // A copy under the same service name, so the second wait meets the failing query where the first
  // met the pending state.
  denied.queryError = ERROR_ACCESS_DENIED;
  host::addService(denied);
  EXPECT_EQ(scanuiext::WaitWhileServiceIn(manager, {SERVICE_STOP_PENDING}), 0u);
  CloseServiceHandle(manager);
  // The failure is traced with the error's explanation after the message; a search is used because
  // the output may hold other text too.
  EXPECT_NE(host::debugOutput().find(u"QueryServiceStatus(SERVICE_QUERY_STATUS) failed.\n"
                                     u"ERROR_ACCESS_DENIED:"),
            std::u16string::npos);
}

struct ScriptCase {
  const char* name;
  const char16_t* script;
};

// Each script breaks one rule. UnclosedBrace opens two braces and closes one, KeyAfterTheEnd
// closes one too many, and UnknownReplacement names OTHER while the test supplies only MODULE.
constexpr ScriptCase kBadScripts[] = {
    {"UnknownRoot", u"HKXX { Key }"},
    {"UnclosedBrace", u"HKCR { Key { Sub }"},
    {"UnterminatedText", u"HKCR { Key = s 'text }"},
    {"UnknownReplacement", u"HKCR { Key = s '%OTHER%' }"},
    {"ValueWithoutType", u"HKCR { Key { val Name = 'x' } }"},
    {"BadNumber", u"HKCR { Key { val Name = d '12a' } }"},
    {"KeyAfterTheEnd", u"HKCR { Key } }"},
};

class BadScriptTest : public ::testing::TestWithParam<ScriptCase> {};

// Parsing is a step of its own before ApplyRegScript, so a script refused here leaves nothing to
// apply. The caller also has to get a message, not just an empty result.
TEST_P(BadScriptTest, IsRefusedWholeBeforeAnythingIsWritten) {
  host::resetAll();
  std::string error;
  EXPECT_FALSE(scanuiext::ParseRegScript(GetParam().script, {{u"MODULE", u"C:\\x.dll"}}, &error));
  EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(Scripts, BadScriptTest, ::testing::ValuesIn(kBadScripts),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(RegScriptTest, WritesValuesAndUndoesThem) {
  host::resetAll();
  // Inside quoted text a doubled quote stands for one quote and a doubled percent sign for one
  // percent sign, while %MODULE% is replaced from the map. The text therefore becomes: it's
  // C:\x.dll 100%.
  auto script = scanuiext::ParseRegScript(
      u"HKCU { NoRemove Software { Qv = s 'it''s %MODULE% 100%%' { val Count = d '42' } } }",
      {{u"MODULE", u"C:\\x.dll"}});
  ASSERT_TRUE(script);
  ASSERT_EQ(scanuiext::ApplyRegScript(*script), S_OK);
  // The empty value name reads the key's default value, which is where the text after "Qv = s"
  // goes.
  EXPECT_EQ(host::regString(HKEY_CURRENT_USER, u"Software\\Qv", u""), u"it's C:\\x.dll 100%");
  const auto count = host::regValue(HKEY_CURRENT_USER, u"Software\\Qv", u"Count");
  ASSERT_TRUE(count);
  // Type d is stored as a four-byte little-endian number, so 42 is in the first byte.
  EXPECT_EQ(count->data, (std::vector<uint8_t>{42, 0, 0, 0}));
  // Undo works from the same parsed script: Qv goes with its values, while NoRemove keeps
  // Software, a key that other programs share.
  ASSERT_EQ(scanuiext::UndoRegScript(*script), S_OK);
  EXPECT_FALSE(host::regKeyExists(HKEY_CURRENT_USER, u"Software\\Qv"));
  EXPECT_TRUE(host::regKeyExists(HKEY_CURRENT_USER, u"Software"));
}

}  // namespace
