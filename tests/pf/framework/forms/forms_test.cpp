// tests/pf/framework/forms/forms_test.cpp - the spooler's forms, the per-user forms and
// the access probe, on the sample printer

#include "qvpf/forms.h"

#include "qvpf/datamgr.h"

#include "win/error.h"
#include "win/registry.h"
#include "win/spooler.h"

#include "host/registry.h"
#include "host/spooler.h"

#include "sample_printer.h"
#include "support/fake_devicemodelmgr.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace forms_test {

using Qvpf::CForm;
using Qvpf::FormEntry;

// Runs during static initialization, before the first test body. CForm keeps its loaded lists and
// the measured access level for the life of the process, so without this hook a test would start
// with the forms a previous test had bound.
const bool kFormsResetRegistered = host::registerReset([] { CForm::ResetProcessState(); });

/// The per-user forms key of the sample driver ("*RegSubKey:" "Ravelline\TQ7140").
constexpr char16_t kFormsKey[] = u"Software\\Ravelline\\TQ7140\\CustomForms";
/// The stand-in's database begins with its predefined forms; the sample device adds its
/// printer form "TQ Postcard" behind them, and the tests' forms follow.
const DWORD kPredefined = static_cast<DWORD>(host::predefinedForms().size());
// Paper codes are 1-based positions in the spooler's enumeration: the predefined forms take 1 to
// kPredefined, "TQ Postcard" takes kPredefined + 1, and the first form a test adds gets
// kPredefined + 2.
const DWORD kFirstAdded = kPredefined + 2;

/// Answers the three questions the forms ask of the manager.
class FormsManager : public pftest::FakeDeviceModelMgr {
 public:
  HANDLE printer = nullptr;
  std::map<std::string, std::string> keywords;  // the sample's are 8 and 4
  std::u16string decimal = u".";

  HRESULT GetOptionWide(const std::string& feature, std::u16string& value) override {
    if (feature != "DecimalComma") return E_FAIL;
    value = decimal;
    return S_OK;
  }
  // A keyword that is not in the map fails and leaves the output untouched, so erasing a map entry
  // is how a test plays a printer description without that keyword.
  HRESULT GetKeywordString(const std::string& keyword, std::string& value) override {
    auto it = keywords.find(keyword);
    if (it == keywords.end()) return E_FAIL;
    value = it->second;
    return S_OK;
  }
  HANDLE GetPrinterHandle() override { return printer; }
};

class FormsTest : public pftest::SamplePrinterTest {
 protected:
  // The base class goes first because it supplies m_printer, which the manager must already hold
  // when CForm is first bound.
  void SetUp() override {
    pftest::SamplePrinterTest::SetUp();
    m_manager.printer = m_printer;
    m_manager.keywords = {{"*MaxCommonForm:", "8"}, {"*MaxLocalForm:", "4"}};
  }

  /// Adds a form to the spooler's database (before the forms are bound).
  void AddSpoolerForm(const std::u16string& name, DWORD flags, LONG cx = 100000, LONG cy = 150000,
                      RECTL area = {0, 0, 100000, 150000}) {
    // FORM_INFO_1W takes a writable name pointer, so the const argument is copied into a local
    // string that outlives the AddFormW call.
    std::u16string copy = name;
    FORM_INFO_1W info{flags, copy.data(), {cx, cy}, area};
    // A failed ASSERT leaves just this helper; the calling test carries on and then reports its
    // own mismatches as well.
    ASSERT_TRUE(AddFormW(m_printer, 1, reinterpret_cast<LPBYTE>(&info))) << GetLastError();
  }
  // Writes a per-user form straight into the registry, past CForm. The sub-key name is the form
  // name with four hex digits per UTF-16 unit, so "0041" is "A". Call it before the lists are
  // first loaded, or the form goes unnoticed until a reload.
  static void AddLocalForm(const std::u16string& hexName, DWORD width, DWORD length) {
    const std::u16string key = std::u16string(kFormsKey) + u"\\" + hexName;
    host::setRegDword(HKEY_CURRENT_USER, key, u"FormLength", length);
    host::setRegDword(HKEY_CURRENT_USER, key, u"FormWidth", width);
  }
  // The first call after a reset loads the lists, and later calls find them as they were. Spooler
  // forms, registry forms and keyword changes therefore have to be in place before a test first
  // calls this.
  CForm& Forms() { return *CForm::GetInstance(&m_manager); }
  // For the common forms, false asks for the driver's own list and true for the remaining ones.
  // The per-user list is not split, so it comes back with either value.
  std::vector<FormEntry> List(DWORD selection, bool which = false) {
    std::vector<FormEntry> list;
    EXPECT_TRUE(Forms().GetForms(list, selection, which));
    return list;
  }
  static std::vector<std::u16string> Names(const std::vector<FormEntry>& list) {
    std::vector<std::u16string> names;
    for (const auto& e : list) names.push_back(e.formName);
    return names;
  }

  FormsManager m_manager;
};

// A user form joins the driver's list unless its name starts with a backslash, and a printer form
// joins it just when its name is one of the driver's. The two kinds are added alternately, so the
// test also shows that enumeration order survives the split.
TEST_F(FormsTest, SpoolerFormsAreSortedIntoTheDriversListAndTheOthers) {
  AddSpoolerForm(u"User One", FORM_USER, 100000, 150000, {1000, 2000, 99000, 148000});
  AddSpoolerForm(u"\\\\server\\Shared", FORM_USER);     // a leading "\": never the driver's
  AddSpoolerForm(u"TQ Custom 3", FORM_PRINTER);         // one of the driver's 20 names
  AddSpoolerForm(u"Other Printer Form", FORM_PRINTER);  // another driver's
  AddSpoolerForm(u"User Two", FORM_USER);

  const auto driver = List(Qvpf::kSelectCommonForms);
  ASSERT_EQ(Names(driver), (std::vector<std::u16string>{u"TQ Postcard", u"User One", u"TQ Custom 3",
                                                        u"User Two"}));
  // Paper codes are positions in the enumeration; option names follow them.
  EXPECT_EQ(driver[0].paperCode, kPredefined + 1);
  // The codes also count forms that went to the other list. "User One" is kFirstAdded, the shared
  // form takes the next code, "TQ Custom 3" is kFirstAdded + 2, "Other Printer Form" takes + 3 and
  // "User Two" is kFirstAdded + 4.
  EXPECT_EQ(driver[1].paperCode, kFirstAdded);
  EXPECT_EQ(driver[1].optionName, "QVC_" + std::to_string(kFirstAdded));
  EXPECT_EQ(driver[2].paperCode, kFirstAdded + 2);
  EXPECT_EQ(driver[3].optionName, "QVC_" + std::to_string(kFirstAdded + 4));
  // FORM_INFO_1 ImageableArea {left, top, right, bottom} onto the entry's fields.
  EXPECT_EQ(driver[1].areaLeft, 1000);
  EXPECT_EQ(driver[1].areaTop, 2000);
  EXPECT_EQ(driver[1].areaRight, 99000);
  EXPECT_EQ(driver[1].areaBottom, 148000);
  EXPECT_EQ(driver[1].width, 100000u);
  EXPECT_EQ(driver[1].length, 150000u);
  EXPECT_EQ(driver[1].listKind, Qvpf::kCommonFormList);
  EXPECT_EQ(driver[2].formFlags, FORM_PRINTER);

  const auto others = List(Qvpf::kSelectCommonForms, true);
  // The predefined forms plus the two that were turned away, the shared one and the other
  // driver's. They keep enumeration order, so those two stand at the end.
  ASSERT_EQ(others.size(), kPredefined + 2);
  EXPECT_EQ(others[0].formName, u"Letter");
  EXPECT_EQ(others[0].paperCode, 1u);
  EXPECT_EQ(others[0].optionName, "QVC_1");
  EXPECT_EQ(others[0].formFlags, FORM_BUILTIN);
  EXPECT_EQ(others[kPredefined].formName, u"\\\\server\\Shared");
  EXPECT_EQ(others[kPredefined + 1].formName, u"Other Printer Form");
  // The count covers the driver's list alone: "TQ Postcard" and the three added forms that
  // qualified.
  EXPECT_EQ(Forms().CountCommonForms(), 4u);
}

TEST_F(FormsTest, DisplayTextGivesNameAndSize) {
  const auto others = List(Qvpf::kSelectCommonForms, true);
  ASSERT_FALSE(others.empty());
  // Letter comes first because it opens the spooler's enumeration and built-in forms stay out of
  // the driver's list. A zero tenth is dropped, hence "11" and not "11.0".
  EXPECT_EQ(others[0].displayText, u"Letter (8.5 x 11 in.)");  // en-US: tenths of an inch
}

struct MaxCase {
  const char* name;
  const char* maxCommon;  // null: the keyword is missing
  // Expected length of the driver's list: the smaller of the maximum and the four qualifying
  // forms, or 0 when the keyword cannot be read.
  size_t driverForms;
};
// The sample's "TQ Postcard" and three user forms qualify.
constexpr MaxCase kMaxima[] = {
    {"One", "1", 1}, {"Two", "2", 2}, {"Eight", "8", 4}, {"Missing", nullptr, 0}};

class FormsMaxTest : public FormsTest, public ::testing::WithParamInterface<MaxCase> {};

// Qualifying forms beyond the maximum are not lost but move to the other list. With a maximum of 2
// the driver's list holds "TQ Postcard" and "First", while "Second" and "Third" join the
// predefined forms.
TEST_P(FormsMaxTest, DriversListStopsAtTheMaximum) {
  if (GetParam().maxCommon == nullptr)
    m_manager.keywords.erase("*MaxCommonForm:");
  else
    m_manager.keywords["*MaxCommonForm:"] = GetParam().maxCommon;
  for (const char16_t* name : {u"First", u"Second", u"Third"}) AddSpoolerForm(name, FORM_USER);
  const auto driver = List(Qvpf::kSelectCommonForms);
  const std::vector<std::u16string> all = {u"TQ Postcard", u"First", u"Second", u"Third"};
  EXPECT_EQ(Names(driver),
            std::vector<std::u16string>(all.begin(), all.begin() + GetParam().driverForms));
  // Both lists together always hold kPredefined + 4 forms. A maximum of 1 leaves kPredefined + 3
  // here, and a missing keyword leaves all kPredefined + 4.
  EXPECT_EQ(List(Qvpf::kSelectCommonForms, true).size(), kPredefined + 4 - GetParam().driverForms);
}
INSTANTIATE_TEST_SUITE_P(Maxima, FormsMaxTest, ::testing::ValuesIn(kMaxima),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(FormsTest, PrinterFormNamesComeFromTheResourceStrings) {
  // Built directly on the printer handle, so neither the CForm instance nor the manager's keywords
  // take part.
  Qvpf::CFormCommon common(m_printer, 8, u".");
  const auto& names = common.GetPrinterFormNames();
  ASSERT_EQ(names.size(), 20u);
  EXPECT_EQ(names[0], u"TQ Postcard");
  EXPECT_EQ(names[19], u"TQ Custom 15");
}

TEST_F(FormsTest, NameLookupIgnoresCaseOnlyForSpoolerForms) {
  AddLocalForm(u"004d0069006e0065", 100000, 200000);  // "Mine"
  // Starts at a value that neither successful lookup should return, so the checks below prove that
  // the flags are really written.
  DWORD flags = 0xff;
  // Finds a built-in form, so this lookup covers both halves of the common forms, unlike the
  // option-name search at the end of the test.
  EXPECT_TRUE(Forms().FormExists(u"a4", Qvpf::kCommonFormList, flags));
  EXPECT_EQ(flags, FORM_BUILTIN);
  EXPECT_FALSE(Forms().FormExists(u"No Such Form", Qvpf::kCommonFormList, flags));
  EXPECT_TRUE(Forms().FormExists(u"Mine", Qvpf::kLocalFormList, flags));
  EXPECT_EQ(flags, 0u);
  EXPECT_FALSE(Forms().FormExists(u"mine", Qvpf::kLocalFormList, flags));
  EXPECT_FALSE(Forms().FormExists(u"Mine", Qvpf::kCommonFormList, flags));  // kind decides

  FormEntry e;
  EXPECT_TRUE(Forms().FindByName(u"Mine", Qvpf::kLocalFormList, e));
  EXPECT_EQ(e.optionName, "QVL_1");
  EXPECT_FALSE(Forms().FindByName(u"mine", Qvpf::kLocalFormList, e));
  EXPECT_FALSE(Forms().FindByName(u"Mine", 0, e));  // no list of kind 0
  EXPECT_TRUE(Forms().FindByOptionName("QVL_1", e));
  EXPECT_EQ(e.formName, u"Mine");
  EXPECT_FALSE(Forms().FindByOptionName("QVC_9", e));  // A4: only the driver's list is searched
}

TEST_F(FormsTest, LocalFormsLiveInHexNamedSubKeys) {
  FormEntry a4;
  a4.listKind = Qvpf::kLocalFormList;
  a4.formName = u"A4";
  a4.width = 210000;
  a4.length = 297000;
  ASSERT_TRUE(Forms().AddForm(a4));
  // Each UTF-16 unit becomes four hex digits: "A" is 0041 and "4" is 0034, giving 00410034. Any
  // character a form name may contain thus yields a valid key name.
  const std::u16string key = std::u16string(kFormsKey) + u"\\00410034";
  auto width = host::regValue(HKEY_CURRENT_USER, key, u"FormWidth");
  auto length = host::regValue(HKEY_CURRENT_USER, key, u"FormLength");
  ASSERT_TRUE(width && length);
  EXPECT_EQ(width->type, REG_DWORD);
  // REG_DWORD data is little-endian: 210000 is 0x00033450, stored as 50 34 03 00.
  EXPECT_EQ(width->data, (std::vector<uint8_t>{0x50, 0x34, 0x03, 0x00}));   // 210000
  EXPECT_EQ(length->data, (std::vector<uint8_t>{0x28, 0x88, 0x04, 0x00}));  // 297000
  // Only the two sizes are stored. The imageable area has no value of its own, which is why it
  // reads back below as the whole sheet, from 0, 0 to width, length.
  EXPECT_EQ(host::regValueNames(HKEY_CURRENT_USER, key),
            (std::vector<std::u16string>{u"FormLength", u"FormWidth"}));

  auto local = List(Qvpf::kSelectLocalForms);
  ASSERT_EQ(local.size(), 1u);
  FormEntry expected;
  // The first per-user form gets code 256 and not a position in the spooler's enumeration, while
  // its option name counts from 1.
  expected.paperCode = 256;
  expected.width = 210000;
  expected.length = 297000;
  expected.areaRight = 210000;
  expected.areaBottom = 297000;
  expected.listKind = Qvpf::kLocalFormList;
  expected.optionName = "QVL_1";
  expected.formName = u"A4";
  EXPECT_EQ(local[0], expected);  // display text aside

  a4.width = 200000;
  ASSERT_TRUE(Forms().SetForm(a4));
  // SetForm reloads the list itself; the test reads the new width without calling ReloadAll.
  EXPECT_EQ(List(Qvpf::kSelectLocalForms)[0].width, 200000u);
  ASSERT_TRUE(Forms().DeleteForm(a4));
  EXPECT_FALSE(host::regKeyExists(HKEY_CURRENT_USER, key));
  EXPECT_EQ(Forms().CountLocalForms(), 0u);

  FormEntry unnamed = a4;
  unnamed.formName.clear();
  EXPECT_FALSE(Forms().AddForm(unnamed));  // would write into the forms key itself
  EXPECT_TRUE(host::regValueNames(HKEY_CURRENT_USER, kFormsKey).empty());
}

// The reload reads the sub-keys in name order and gives up at the first incomplete one. It reports
// failure but keeps what it had read, so "A" stays and the intact "C" is never reached.
TEST_F(FormsTest, LocalReloadStopsAtAFormWithoutWidth) {
  AddLocalForm(u"0041", 100000, 100000);  // "A"
  host::setRegDword(HKEY_CURRENT_USER, std::u16string(kFormsKey) + u"\\0042", u"FormLength", 5);
  AddLocalForm(u"0043", 300000, 300000);  // "C"
  // The test proves something only if the incomplete key lies between the two good ones, so the
  // order is checked first.
  ASSERT_EQ(host::regSubKeys(HKEY_CURRENT_USER, kFormsKey),
            (std::vector<std::u16string>{u"0041", u"0042", u"0043"}));
  // The maximum of 4 is above the number of keys, so the short list comes from the missing width
  // and not from the limit.
  Qvpf::CFormLocal local(m_printer, 4, u".");
  EXPECT_FALSE(local.Reload());
  EXPECT_EQ(Names(local.GetList(false)), std::vector<std::u16string>{u"A"});
}

TEST_F(FormsTest, LocalListStopsAtItsMaximum) {
  AddLocalForm(u"0041", 100000, 100000);
  AddLocalForm(u"0042", 100000, 100000);
  AddLocalForm(u"0043", 100000, 100000);
  m_manager.keywords["*MaxLocalForm:"] = "2";
  EXPECT_EQ(Names(List(Qvpf::kSelectLocalForms)), (std::vector<std::u16string>{u"A", u"B"}));
  // Both selections: the common list first, then the per-user one.
  const auto both = List(Qvpf::kSelectCommonForms | Qvpf::kSelectLocalForms, true);
  EXPECT_EQ(both.back().optionName, "QVL_2");
  EXPECT_EQ(both.front().optionName, "QVC_1");
}

TEST_F(FormsTest, ChangesGoToTheOwningListAndReloadIt) {
  FormEntry common;
  common.listKind = Qvpf::kCommonFormList;
  common.formName = u"Added";
  common.width = 120000;
  common.length = 180000;
  common.areaRight = 120000;
  common.areaBottom = 180000;
  // This call also loads the lists. The larger count after AddForm can therefore come only from
  // the reload that AddForm does.
  EXPECT_EQ(Forms().CountCommonForms(), 1u);  // the sample's printer form
  ASSERT_TRUE(Forms().AddForm(common));
  auto driver = List(Qvpf::kSelectCommonForms);
  ASSERT_EQ(driver.size(), 2u);
  EXPECT_EQ(driver[1].paperCode, kFirstAdded);
  common.width = 125000;
  ASSERT_TRUE(Forms().SetForm(common));
  // Looks into the spooler's database itself, to show that the change went there and not just into
  // the loaded list.
  EXPECT_EQ(host::forms().back().size.cx, 125000);
  EXPECT_EQ(List(Qvpf::kSelectCommonForms)[1].width, 125000u);
  ASSERT_TRUE(Forms().DeleteForm(common));
  EXPECT_EQ(Forms().CountCommonForms(), 1u);
  EXPECT_FALSE(Forms().DeleteForm(common));  // gone: the spooler refuses

  FormEntry orphan = common;
  orphan.listKind = 3;  // a paper-size record of another kind: no list owns it
  EXPECT_FALSE(Forms().AddForm(orphan));
  EXPECT_FALSE(Forms().CanModify(orphan, Qvpf::kFormChangeModify));
}

struct ModifyCase {
  const char* name;
  DWORD flags;
  const char16_t* form;
  DWORD change;
  bool allowed;
};
// Flags decide first: built-in forms are refused, and printer forms need one of the driver's
// names. User forms and unknown flags pass. Change kind 2 is refused even for a user form that
// kind 3 may change.
constexpr ModifyCase kModify[] = {
    {"BuiltIn", FORM_BUILTIN, u"A4", 3, false},
    {"User", FORM_USER, u"Mine", 3, true},
    {"DriversPrinterForm", FORM_PRINTER, u"TQ Custom 3", 3, true},
    {"OtherPrinterForm", FORM_PRINTER, u"Other Printer Form", 3, false},
    {"OtherFlags", 7, u"Odd", 3, true},
    {"OtherChangeKind", FORM_USER, u"Mine", 2, false},
};

class FormsModifyTest : public FormsTest, public ::testing::WithParamInterface<ModifyCase> {};

// The records are filled in by hand and never added to the spooler, so the answer rests on the
// flags, the name, the change kind and the list kind.
TEST_P(FormsModifyTest, CommonFormsMayBeModifiedByFlagsAndName) {
  FormEntry e;
  e.listKind = Qvpf::kCommonFormList;
  e.formFlags = GetParam().flags;
  e.formName = GetParam().form;
  EXPECT_EQ(Forms().CanModify(e, GetParam().change), GetParam().allowed);
  e.listKind = Qvpf::kLocalFormList;
  EXPECT_TRUE(Forms().CanModify(e, GetParam().change));  // per-user forms always
}
INSTANTIATE_TEST_SUITE_P(Cases, FormsModifyTest, ::testing::ValuesIn(kModify),
                         [](const auto& i) { return std::string(i.param.name); });

struct AccessCase {
  const char* name;
  host::FormAccess access;
  int32_t level;
};
constexpr AccessCase kAccess[] = {
    {"ReadOnly", host::FormAccess::ReadOnly, 1},
    {"AddDelete", host::FormAccess::AddDelete, 2},
    {"Full", host::FormAccess::Full, 3},
};

class FormsAccessTest : public FormsTest, public ::testing::WithParamInterface<AccessCase> {};

// The spooler compares names without case, so the lower-case form blocks "FormForTryDBAccess" and
// the second form blocks the name ending in 0. The probe must get past both before it can add a
// form of its own.
TEST_P(FormsAccessTest, ProbeMeasuresTheLevelAndLeavesNoTestForm) {
  // Taken names: the probe moves on to "FormForTryDBAccess01" and leaves these alone.
  AddSpoolerForm(u"formfortrydbaccess", FORM_USER, 1000, 1000, {0, 0, 1000, 1000});
  AddSpoolerForm(u"FormForTryDBAccess0", FORM_USER, 2000, 2000, {0, 0, 2000, 2000});
  const auto before = host::forms();
  // Set after both forms are in place, so the restriction applies to the probe and not to the
  // test's own setup.
  host::setFormAccess(GetParam().access);
  EXPECT_EQ(Forms().GetAccessLevel(), GetParam().level);
  const auto after = host::forms();
  // An equal count shows that the probe removed its form again; the names and widths below show
  // that it did not touch the forms whose names were taken.
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].name, before[i].name);
    EXPECT_EQ(after[i].size.cx, before[i].size.cx);
  }
  // Measured once per process.
  host::setFormAccess(host::FormAccess::Full);
  // In the ReadOnly and AddDelete cases a second measurement would now give 3, so the unchanged
  // level shows that the first result was kept.
  EXPECT_EQ(Forms().GetAccessLevel(), GetParam().level);
}
INSTANTIATE_TEST_SUITE_P(Modes, FormsAccessTest, ::testing::ValuesIn(kAccess),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(FormsTest, LaterBindsKeepTheLoadedLists) {
  EXPECT_EQ(Forms().CountCommonForms(), 1u);
  // Goes straight to the spooler, past CForm, so nothing tells the loaded lists about it until
  // ReloadAll.
  AddSpoolerForm(u"Late", FORM_USER);
  EXPECT_EQ(Forms().CountCommonForms(), 1u);  // not reloaded by the bind
  EXPECT_TRUE(Forms().ReloadAll());
  EXPECT_EQ(Forms().CountCommonForms(), 2u);
}

TEST_F(FormsTest, MaximaComeFromTheDescriptionThroughTheFacade) {
  Qvpf::CDataMgr data;
  data.SetDeviceModelMgr(&m_manager);
  EXPECT_EQ(Forms().GetMaxCommonForms(&data), 8u);
  EXPECT_EQ(Forms().GetMaxLocalForms(&data), 4u);
  // The maxima are read again at each call: the per-user maximum drops from 4 to 0 once its
  // keyword is gone. Without a data manager the answer is 0 as well.
  m_manager.keywords.clear();
  EXPECT_EQ(Forms().GetMaxLocalForms(&data), 0u);
  EXPECT_EQ(Forms().GetMaxCommonForms(nullptr), 0u);
}

}  // namespace forms_test
