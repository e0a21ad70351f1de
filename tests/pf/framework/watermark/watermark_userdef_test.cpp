// tests/pf/framework/watermark/watermark_userdef_test.cpp - the user watermark store
// The store of the sample printer in the host registry; the wm* settings live in a manager
// of plain maps behind a data manager.
#include "qvpf/watermark.h"

#include "qvpf/codepage.h"
#include "qvpf/curuserreg.h"
#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "qvpf/vnf_cache.h"
#include "win/spooler.h"

#include "host/host.h"
#include "host/registry.h"
#include "host/sample_device.h"
#include "support/settings_mgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace watermark_userdef_test {
namespace {

using Bytes = std::vector<uint8_t>;
using Names = std::vector<std::u16string>;

// Builds the bytes of a REG_SZ value: each unit with its low byte first, then a two-byte zero. "A"
// gives 41 00 00 00.
Bytes Utf16z(std::u16string_view text) {
  Bytes b;
  for (char16_t c : text) b.push_back(static_cast<uint8_t>(c)), b.push_back(c >> 8);
  b.push_back(0), b.push_back(0);
  return b;
}
// Builds the bytes of a REG_DWORD value with the low byte first, so 1 gives 01 00 00 00.
Bytes Dword(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// The fixture opens the sample printer, fills the settings and only then creates the store, whose
// registry path depends on that printer. Tests change m_mgr to alter the current settings and read
// the registry directly to check what the store wrote.
class WaterMarkUserDefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry belongs to the host and outlives a single fixture, so it is reset before and
    // after each test. Otherwise entries of one test would count towards the limit of the next.
    host::resetAll();
    host::installSampleDevice(host::CoreDriver::Unidrv);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
    m_mgr.printer = m_printer;
    m_mgr.optionNames["Watermark"] = {"None", "W1", "W2", "W3"};  // limit 3
    m_mgr.options = {{"wmType", "Text"},
                     {"wmTimeFormat", "Date"},
                     {"wmPosition", "Center"},
                     {"wmRepeatOnWholePage", "Off"},
                     {"wmBorder", "Square"},
                     {"PDLKind", "PS"},
                     {"WatermarkOptions", "Transparency"}};
    m_mgr.wides = {{"wmText", u"Draft"}, {"wmBitmap", u"C:\\a.bmp"}, {"wmName", u""}};
    m_mgr.ints = {{"wmColor", 0x0000FF}, {"wmAngle", -45},     {"wmDensity", 40},
                  {"wmScale", 100},      {"wmHorizontal", 12}, {"wmVertical", -7}};
    // Each byte holds its own index, so a shifted, shortened or reordered font record shows up in
    // a comparison.
    Bytes font(92);
    for (size_t i = 0; i < font.size(); ++i) font[i] = static_cast<uint8_t>(i);
    m_mgr.binaries = {{"wmLogfont", font}};
    m_dm.SetDeviceModelMgr(&m_mgr);
    m_dm.SetPrinterHandle(m_printer);
    m_store = std::make_unique<Qvpf::CWaterMarkUserDef>(&m_dm);
    // The expected path is built here without asking the store, so the tests check where it really
    // writes.
    m_path = Qvpf::GetDriverRegKeyPath(m_printer) + u"\\WaterMark";
  }
  void TearDown() override {
    // The store goes first, while the printer handle is still open. The handle is null if opening
    // failed in SetUp, as TearDown runs even then.
    m_store.reset();
    if (m_printer != nullptr) ClosePrinter(m_printer);
    host::resetAll();
  }
  // Gives the registry key of an entry. Hex keeps a backslash in a name from splitting the key:
  // "a\b" becomes 0061005C0062.
  std::u16string Key(const std::u16string& name) {
    return m_path + u"\\" + Qvpf::Utf8ToWide(Qvpf::WStringToHex(name));
  }
  // Returns the stored place of an entry, or -1 if the value is missing, of another type or not
  // four bytes long. -1 cannot be mistaken for the first place, which is 0.
  int Order(const std::u16string& name) {
    const auto v = host::regValue(HKEY_CURRENT_USER, Key(name), u"Order");
    if (!v || v->type != REG_DWORD || v->data.size() != 4) return -1;
    int order = 0;
    std::memcpy(&order, v->data.data(), 4);
    return order;
  }
  // The list starts with a stale name, so a GetNames that appended to its argument instead of
  // replacing it would fail the comparison.
  Names GetNames() {
    Names names{u"stale"};
    EXPECT_EQ(m_store->GetNames(names), S_OK);
    return names;
  }

  HANDLE m_printer = nullptr;
  pftest::SettingsMgr m_mgr;
  Qvpf::CDataMgr m_dm;
  std::unique_ptr<Qvpf::CWaterMarkUserDef> m_store;
  std::u16string m_path;
};

TEST_F(WaterMarkUserDefTest, StoreWritesTheEntryByteExactInItsOrder) {
  ASSERT_EQ(m_store->Store(&m_dm, u"abc"), S_OK);
  const std::u16string key = m_path + u"\\006100620063";
  ASSERT_TRUE(host::regKeyExists(HKEY_CURRENT_USER, key));
  // wmName is not among the values, because the key itself carries the name. The comparison covers
  // the sequence of the values too.
  EXPECT_EQ(host::regValueNames(HKEY_CURRENT_USER, key),
            (Names{u"Order", u"wmType", u"wmText", u"wmBitmap", u"wmTimeFormat", u"wmLogfont",
                   u"wmColor", u"wmAngle", u"wmDensity", u"wmScale", u"wmPosition", u"wmHorizontal",
                   u"wmVertical", u"wmRepeatOnWholePage", u"wmBorder"}));
  struct Expected {
    const char16_t* name;
    DWORD type;
    Bytes data;
  };
  Bytes font(92);
  for (size_t i = 0; i < font.size(); ++i) font[i] = static_cast<uint8_t>(i);
  // Negative numbers are stored in two's complement with the low byte first: -45 is 0xFFFFFFD3 and
  // so D3 FF FF FF, and -7 is F9 FF FF FF.
  const Expected expected[] = {
      {u"Order", REG_DWORD, Dword(0)},
      {u"wmType", REG_SZ, Utf16z(u"Text")},
      {u"wmText", REG_SZ, Utf16z(u"Draft")},
      {u"wmBitmap", REG_SZ, Utf16z(u"C:\\a.bmp")},
      {u"wmTimeFormat", REG_SZ, Utf16z(u"Date")},
      {u"wmLogfont", REG_BINARY, font},
      {u"wmColor", REG_DWORD, {0xFF, 0, 0, 0}},
      {u"wmAngle", REG_DWORD, {0xD3, 0xFF, 0xFF, 0xFF}},
      {u"wmDensity", REG_DWORD, {40, 0, 0, 0}},
      {u"wmScale", REG_DWORD, {100, 0, 0, 0}},
      {u"wmPosition", REG_SZ, Utf16z(u"Center")},
      {u"wmHorizontal", REG_DWORD, {12, 0, 0, 0}},
      {u"wmVertical", REG_DWORD, {0xF9, 0xFF, 0xFF, 0xFF}},
      {u"wmRepeatOnWholePage", REG_SZ, Utf16z(u"Off")},
      {u"wmBorder", REG_SZ, Utf16z(u"Square")},
  };
  for (const Expected& e : expected) {
    const auto v = host::regValue(HKEY_CURRENT_USER, key, e.name);
    // Must stop the test here, because the next lines dereference the optional.
    ASSERT_TRUE(v.has_value()) << Qvpf::WideToUtf8(e.name);
    EXPECT_EQ(v->type, e.type) << Qvpf::WideToUtf8(e.name);
    EXPECT_EQ(v->data, e.data) << Qvpf::WideToUtf8(e.name);
  }
}

TEST_F(WaterMarkUserDefTest, PlacesStayGapFreeAcrossStoreAndDelete) {
  for (const char16_t* name : {u"A", u"B", u"C"}) ASSERT_EQ(m_store->Store(&m_dm, name), S_OK);
  EXPECT_EQ(GetNames(), (Names{u"A", u"B", u"C"}));
  EXPECT_EQ(m_store->GetCount(), 3u);
  // Deleting the middle entry closes the gap: A stays at 0, and C moves from 2 to 1.
  ASSERT_EQ(m_store->Delete(u"B"), S_OK);
  EXPECT_EQ(Order(u"A"), 0);
  EXPECT_EQ(Order(u"C"), 1);
  EXPECT_EQ(GetNames(), (Names{u"A", u"C"}));
  EXPECT_EQ(m_store->Delete(u"B"), E_FAIL);

  m_mgr.wides["wmText"] = u"Changed";
  // Storing a name that already exists rewrites its values but keeps its place, so A does not move
  // behind C.
  ASSERT_EQ(m_store->Store(&m_dm, u"A"), S_OK);
  EXPECT_EQ(Order(u"A"), 0);
  EXPECT_EQ(host::regString(HKEY_CURRENT_USER, Key(u"A"), u"wmText"), u"Changed");
  EXPECT_EQ(GetNames(), (Names{u"A", u"C"}));
}

TEST_F(WaterMarkUserDefTest, AFullStoreRefusesANewNameAndMakesNoKey) {
  // Three options less "None" leave two places.
  m_mgr.optionNames["Watermark"] = {"None", "W1", "W2"};
  EXPECT_EQ(m_store->GetLimit(&m_dm), 2u);
  ASSERT_EQ(m_store->Store(&m_dm, u"A"), S_OK);
  ASSERT_EQ(m_store->Store(&m_dm, u"B"), S_OK);
  EXPECT_EQ(m_store->Store(&m_dm, u"C"), E_FAIL);
  EXPECT_FALSE(host::regKeyExists(HKEY_CURRENT_USER, Key(u"C")));
  EXPECT_EQ(m_store->Store(&m_dm, u"B"), S_OK);  // a stored name still stores

  m_mgr.optionNames.erase("Watermark");
  // Without the "Watermark" feature the limit is the largest 32-bit number, which in effect means
  // no limit.
  EXPECT_EQ(m_store->GetLimit(&m_dm), 0xFFFFFFFFu);
}

TEST_F(WaterMarkUserDefTest, NamesRoundTripAndLongOnesAreRefused) {
  // These names cover a backslash, characters outside ASCII and the greatest length. At four hex
  // digits a unit, 63 units make a key name of 252 characters, while 64 would make 256, above the
  // registry's limit of 255.
  const std::u16string names[] = {u"a\\b", u"\u00e9t\u00e9 \u4e2d", std::u16string(63, u'n')};
  for (const auto& name : names) {
    ASSERT_EQ(m_store->Store(&m_dm, name), S_OK);
    EXPECT_TRUE(m_store->Contains(name));
  }
  EXPECT_EQ(GetNames(), (Names(std::begin(names), std::end(names))));
  EXPECT_EQ(m_store->Store(&m_dm, std::u16string(64, u'n')), E_FAIL);
  EXPECT_EQ(m_store->Store(&m_dm, u""), E_FAIL);
  EXPECT_EQ(m_store->GetCount(), 3u);
}

TEST_F(WaterMarkUserDefTest, InconsistentEntriesStayWithinTheList) {
  // A missing store key is no error: the helper expects S_OK and an empty list.
  EXPECT_EQ(GetNames(), Names{});  // no store key
  EXPECT_EQ(m_store->GetCount(), 0u);
  host::setRegDword(HKEY_CURRENT_USER, Key(u"X"), u"Order", 7);  // beyond the list
  host::setRegDword(HKEY_CURRENT_USER, Key(u"Y"), u"Order", 1);
  host::setRegDword(HKEY_CURRENT_USER, Key(u"Z"), u"Order", 1);            // a place taken
  host::setRegDword(HKEY_CURRENT_USER, m_path + u"\\00410", u"Order", 2);  // undecodable
  host::setRegString(HKEY_CURRENT_USER, Key(u"W"), u"Order", u"0");        // not a number: 0
  // W reads as 0 and Y as 1, so they take the first two places. X asks for 7 in a list of four and
  // Z for the place Y already has, so both go into the free places 2 and 3. The key that cannot be
  // decoded is left out and leaves no gap.
  EXPECT_EQ(GetNames(), (Names{u"W", u"Y", u"X", u"Z"}));
}

TEST_F(WaterMarkUserDefTest, LoadPutsTheEntryBackIntoTheSettings) {
  ASSERT_EQ(m_store->Store(&m_dm, u"Mine"), S_OK);
  // A full copy of the settings as stored, to compare whole maps after the load.
  const pftest::SettingsMgr stored = m_mgr;
  m_mgr.options["wmBorder"] = "Off";
  m_mgr.wides["wmText"] = u"Other";
  m_mgr.ints["wmAngle"] = 0;
  m_mgr.binaries["wmLogfont"] = Bytes(92, 0);
  ASSERT_EQ(m_store->Load(&m_dm, u"Mine"), S_OK);
  // Load also sets the current name, which IsModified and Update, having no name parameter, rely
  // on.
  EXPECT_EQ(m_mgr.wides["wmName"], u"Mine");
  EXPECT_EQ(m_mgr.options["wmBorder"], "Square");
  EXPECT_EQ(m_mgr.wides["wmText"], u"Draft");
  EXPECT_EQ(m_mgr.ints, stored.ints);
  EXPECT_EQ(m_mgr.binaries, stored.binaries);
  EXPECT_FALSE(m_store->IsModified(&m_dm));
  EXPECT_EQ(m_store->Load(&m_dm, u"Unknown"), E_FAIL);
}

// One case of the parameterised test: a label and a function that changes a single setting. The
// lambdas in the table capture nothing, so they convert to a plain function pointer.
struct ChangedSetting {
  const char* name;
  void (*change)(pftest::SettingsMgr&);
};

class WaterMarkUserDefModifiedTest : public WaterMarkUserDefTest,
                                     public ::testing::WithParamInterface<ChangedSetting> {};

TEST_P(WaterMarkUserDefModifiedTest, AnyChangedSettingIsAModification) {
  ASSERT_EQ(m_store->Store(&m_dm, u"Mine"), S_OK);
  m_mgr.wides["wmName"] = u"Mine";
  // Shows that entry and settings agree before the change, so that the later result can come only
  // from the change itself.
  ASSERT_FALSE(m_store->IsModified(&m_dm));
  GetParam().change(m_mgr);
  EXPECT_TRUE(m_store->IsModified(&m_dm));
}

// The cases include near misses. The text differs only in case, the font only in the lowest bit of
// its last byte (91 becomes 90), and the angle 315 points the same way as -45 but is a different
// number.
const ChangedSetting kChanges[] = {
    {"Type", [](pftest::SettingsMgr& m) { m.options["wmType"] = "Bitmap"; }},
    {"TextCase", [](pftest::SettingsMgr& m) { m.wides["wmText"] = u"draft"; }},
    {"Bitmap", [](pftest::SettingsMgr& m) { m.wides["wmBitmap"] = u""; }},
    {"Logfont", [](pftest::SettingsMgr& m) { m.binaries["wmLogfont"][91] ^= 1; }},
    {"Angle", [](pftest::SettingsMgr& m) { m.ints["wmAngle"] = 315; }},
    {"Vertical", [](pftest::SettingsMgr& m) { m.ints["wmVertical"] = 7; }},
    {"Border", [](pftest::SettingsMgr& m) { m.options["wmBorder"] = "Circle"; }},
};
// gtest builds the test names from these labels, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Settings, WaterMarkUserDefModifiedTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// An entry value of the wrong type or size does not make Load fail. The setting concerned keeps
// its current value, and IsModified then reports a difference.
TEST_F(WaterMarkUserDefTest, OddStoredValuesLeaveTheSettingAndDiffer) {
  ASSERT_EQ(m_store->Store(&m_dm, u"Mine"), S_OK);
  const std::u16string key = Key(u"Mine");
  struct Odd {
    const char16_t* value;
    DWORD type;
    Bytes data;
  };
  // A text where a number belongs, a font of 90 bytes instead of 92, and a number where an option
  // name belongs.
  const Odd odds[] = {
      {u"wmColor", REG_SZ, Utf16z(u"1")},
      {u"wmLogfont", REG_BINARY, Bytes(90, 1)},
      {u"wmBorder", REG_DWORD, Dword(1)},
  };
  for (const Odd& odd : odds) {
    SCOPED_TRACE(Qvpf::WideToUtf8(odd.value));
    // Storing again repairs the value spoilt in the previous round, so each round has just one odd
    // value.
    ASSERT_EQ(m_store->Store(&m_dm, u"Mine"), S_OK);
    host::setRegValue(HKEY_CURRENT_USER, key, odd.value, odd.type, odd.data);
    const pftest::SettingsMgr before = m_mgr;
    ASSERT_EQ(m_store->Load(&m_dm, u"Mine"), S_OK);
    EXPECT_EQ(m_mgr.ints, before.ints);
    EXPECT_EQ(m_mgr.binaries, before.binaries);
    EXPECT_EQ(m_mgr.options, before.options);
    EXPECT_TRUE(m_store->IsModified(&m_dm));
  }

  // A missing logical font compares equal; a long text is cut to its field.
  ASSERT_EQ(m_store->Store(&m_dm, u"Mine"), S_OK);
  ASSERT_TRUE(Qvpf::CCurrentUserRegAccess(key).DeleteValue(u"wmLogfont"));
  EXPECT_FALSE(m_store->IsModified(&m_dm));
  // 70 letters are more than the text field takes, so only the first 64 reach the setting.
  host::setRegString(HKEY_CURRENT_USER, key, u"wmText", std::u16string(70, u't'));
  ASSERT_EQ(m_store->Load(&m_dm, u"Mine"), S_OK);
  EXPECT_EQ(m_mgr.wides["wmText"], std::u16string(64, u't'));
}

// pdl, typeBefore and options are the settings in force just before the load; expected is the
// value of "WatermarkOptions" after it.
struct TransparencyCase {
  const char* name;
  const char* pdl;
  const char* typeBefore;
  const char* options;
  const char* expected;
};

class WaterMarkUserDefTransparencyTest : public WaterMarkUserDefTest,
                                         public ::testing::WithParamInterface<TransparencyCase> {};

TEST_P(WaterMarkUserDefTransparencyTest, ABitmapLoadedOverTransparencyOnPostScript) {
  m_mgr.options["wmType"] = "Bitmap";
  // The entry is stored while the type is Bitmap. The settings are changed only afterwards, so the
  // load itself brings in the change of type.
  ASSERT_EQ(m_store->Store(&m_dm, u"Logo"), S_OK);
  m_mgr.options["PDLKind"] = GetParam().pdl;
  m_mgr.options["wmType"] = GetParam().typeBefore;
  m_mgr.options["WatermarkOptions"] = GetParam().options;
  ASSERT_EQ(m_store->Load(&m_dm, u"Logo"), S_OK);
  EXPECT_EQ(m_mgr.options["WatermarkOptions"], GetParam().expected);
}

// Transparency gives way to Background only if the printer language is PS, the type changes to
// Bitmap and the option was Transparency. The first case meets all three conditions, and each of
// the others breaks exactly one.
const TransparencyCase kTransparency[] = {
    {"PostScriptFromText", "PS", "Text", "Transparency", "Background"},
    {"PclFromText", "PCL", "Text", "Transparency", "Transparency"},
    {"PostScriptFromBitmap", "PS", "Bitmap", "Transparency", "Transparency"},
    {"PostScriptForeground", "PS", "Text", "Foreground", "Foreground"},
};
INSTANTIATE_TEST_SUITE_P(Kinds, WaterMarkUserDefTransparencyTest,
                         ::testing::ValuesIn(kTransparency),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaterMarkUserDefTest, UpdateStoresOrRevertsTheCurrentName) {
  ASSERT_EQ(m_store->Store(&m_dm, u"Mine"), S_OK);
  m_mgr.wides["wmName"] = u"Mine";
  m_mgr.ints["wmAngle"] = 90;
  // With true, Update discards the change and reloads the entry, so 90 goes back to -45.
  ASSERT_EQ(m_store->Update(&m_dm, true), S_OK);
  EXPECT_EQ(m_mgr.ints["wmAngle"], -45);
  m_mgr.ints["wmAngle"] = 90;
  // With false, Update writes the current settings into the entry. It keeps its place, and the
  // angle 90 now counts as unmodified.
  ASSERT_EQ(m_store->Update(&m_dm, false), S_OK);
  EXPECT_EQ(Order(u"Mine"), 0);
  EXPECT_FALSE(m_store->IsModified(&m_dm));
}

TEST_F(WaterMarkUserDefTest, DeletingKeysAndTheWholeStore) {
  // Deleting an absent store succeeds and must not create its key, whereas DeleteKey fails for an
  // entry that does not exist.
  EXPECT_EQ(m_store->DeleteAll(), S_OK);  // nothing stored
  EXPECT_FALSE(host::regKeyExists(HKEY_CURRENT_USER, m_path));
  EXPECT_EQ(m_store->DeleteKey(u"A"), E_FAIL);
  for (const char16_t* name : {u"A", u"B", u"C"}) ASSERT_EQ(m_store->Store(&m_dm, name), S_OK);
  ASSERT_EQ(m_store->DeleteKey(u"A"), S_OK);
  // DeleteKey removes only the one key, so B keeps place 1 and place 0 stays empty. Delete, in
  // contrast, moves the later entries up.
  EXPECT_EQ(Order(u"B"), 1);  // not renumbered
  ASSERT_EQ(m_store->DeleteAll(), S_OK);
  EXPECT_FALSE(host::regKeyExists(HKEY_CURRENT_USER, m_path));
  EXPECT_EQ(GetNames(), Names{});
}

}  // namespace
}  // namespace watermark_userdef_test
