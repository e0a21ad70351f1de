// tests/pf/framework/papersize/papersize_test.cpp - the paper-size features

#include "qvpf/papersize.h"

#include "papersize/sample_papersize.h"
#include "qvpf/codepage.h"
#include "win/error.h"
#include "win/system.h"

#include "host/spooler.h"
#include "host/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace papersize_test {

using namespace Qvpf;
using Strings = std::vector<std::string>;

/// A core that knows sizes and form names from tables and writes custom sizes into a log.
class TablePaperSize : public CFeature_PaperSize {
 public:
  using CFeature_PaperSize::CFeature_PaperSize;
  using CFeature_PaperSize::ReadOption;
  using CFeature_PaperSize::ReadOptionInDevmode;

  std::map<std::string, std::pair<int32_t, int32_t>> dimensions;
  std::map<std::string, std::u16string> formNames;
  /// Replaces the description's "*dmPaperSize:" of an option.
  std::map<std::string, int32_t> paperNumbers;
  std::vector<std::pair<int32_t, int32_t>> customWrites;
  bool customAreaKnown = true;
  DWORD customNumber = 32767;

  int32_t GetDmPaperSizeOfOption(const char* option) override {
    auto it = paperNumbers.find(option);
    return it != paperNumbers.end() ? it->second
                                    : CFeature_PaperSize::GetDmPaperSizeOfOption(option);
  }

  HRESULT SetCustomSizeInDevmode(DEVMODEW*, DWORD, int32_t width, int32_t length, DWORD*) override {
    customWrites.emplace_back(width, length);
    return S_OK;
  }
  HRESULT GetPaperDimensionOfOption(const char* option, int32_t* width, int32_t* length) override {
    auto it = dimensions.find(option);
    if (it == dimensions.end()) return E_FAIL;
    *width = it->second.first;
    *length = it->second.second;
    return S_OK;
  }
  bool GetFormNameOfOption(const char* option, std::u16string* name) override {
    auto it = formNames.find(option);
    if (it == formNames.end()) return false;
    *name = it->second;
    return true;
  }
  bool UpdateCustomImageableArea() override {
    if (!customAreaKnown) return false;
    m_customArea = {1000, m_customLength - 2000, m_customWidth - 1000, 2000};
    return true;
  }
  DWORD GetCustomPaperNumber() override { return customNumber; }
  /// Borderless printing: the whole sheet is printable.
  bool borderless = false;
  bool ApplyBorderlessMargins(FormEntry& entry) override {
    if (!borderless) return false;
    entry.areaLeft = 0;
    entry.areaBottom = static_cast<LONG>(entry.length);
    entry.areaRight = static_cast<LONG>(entry.width);
    entry.areaTop = 0;
    return true;
  }
};

/// The custom-page limits of the sample (tenths of a millimetre x 100).
constexpr int32_t kWidthMin = 90000, kWidthMax = 297000, kLengthMin = 148000, kLengthMax = 432000;

/// The sample printer under the Unidrv core with forms of its own and the feature under test.
class PaperSizeTest : public pftest::SamplePaperSizeTest {
 protected:
  /// Adds a form to the spooler's database (before the forms are first used); \returns
  /// its paper number, the 1-based position.
  DWORD AddSpoolerForm(const std::u16string& name, LONG cx, LONG cy, RECTL area,
                       DWORD flags = FORM_USER) {
    std::u16string copy = name;
    FORM_INFO_1W info{flags, copy.data(), {cx, cy}, area};
    EXPECT_TRUE(AddFormW(m_printer, 1, reinterpret_cast<LPBYTE>(&info)));
    return static_cast<DWORD>(host::forms().size());
  }
  DWORD AddSpoolerForm(const std::u16string& name, LONG cx, LONG cy) {
    return AddSpoolerForm(name, cx, cy, {0, 0, cx, cy});
  }
  void AddLocalForm(const std::u16string& name, DWORD width, DWORD length) {
    FormEntry e;
    e.listKind = kLocalFormList;
    e.formName = name;
    e.width = width;
    e.length = length;
    ASSERT_TRUE(CForm::GetInstance(&m_mgr)->AddForm(e));
  }
  /// The forms of the sample's tests: two of each list inside the custom-page limits
  /// (one exactly at them), and forms one micrometre outside.
  void AddForms() {
    AddSpoolerForm(u"Common In", 200000, 300000, {1000, 2000, 199000, 298000});
    AddSpoolerForm(u"Common Edge", kWidthMax, kLengthMax);
    AddSpoolerForm(u"Common Wide", kWidthMax + 1, 400000);
    AddSpoolerForm(u"Common Short", 100000, kLengthMin - 1);
    AddLocalForm(u"Local In", 100000, 150000);
    AddLocalForm(u"Local Edge", kWidthMin, kLengthMin);
    AddLocalForm(u"Local Narrow", kWidthMin - 1, 200000);
  }

  /// The option of the form record named \p form; empty when there is none.
  static std::string OptionOf(TablePaperSize& f, const std::u16string& form) {
    for (const FormEntry& r : f.GetFormRecords())
      if (r.formName == form) return r.optionName;
    return {};
  }
  /// The options of \p flags, forms written as "form " and their form name.
  static Strings Options(TablePaperSize& f, DWORD flags) {
    const char* const* names = nullptr;
    DWORD count = 0;
    if (f.GetOptionArray(&names, &count, flags) != S_OK) return {"(failed)"};
    Strings out;
    for (DWORD i = 0; i < count; ++i) {
      std::string name = names[i];
      for (const FormEntry& r : f.GetFormRecords())
        if (r.optionName == name) name = "form " + WideToUtf8(r.formName);
      out.push_back(name);
    }
    return out;
  }
  /// The 32-bit words of a typed answer; empty on failure.
  static std::vector<LONG> Words(TablePaperSize& f, const char* option, const char* attribute,
                                 DWORD* type = nullptr) {
    DWORD t = 0, size = 0;
    const BYTE* value = nullptr;
    if (f.GetOptionAttribute(option, attribute, &t, &value, &size) != S_OK) return {};
    if (type != nullptr) *type = t;
    std::vector<LONG> words(size / 4);
    std::memcpy(words.data(), value, words.size() * 4);
    return words;
  }
  /// A wide-text answer; "(failed)" on failure.
  static std::u16string Wide(TablePaperSize& f, const char* option, const char* attribute) {
    DWORD t = 0, size = 0;
    const BYTE* value = nullptr;
    if (f.GetOptionAttribute(option, attribute, &t, &value, &size) != S_OK) return u"(failed)";
    EXPECT_EQ(t, 6u);
    return std::u16string(reinterpret_cast<const char16_t*>(value), size / 2);
  }
};

/// The sample's forms without DEVMODE emulation, and the feature with its lists built.
class PaperSizeFormsTest : public PaperSizeTest {
 protected:
  void SetUp() override {
    PaperSizeTest::SetUp();
    AddForms();
    Setting("DevmodeEmulation") = "Off";
    m_feature = PaperSize<TablePaperSize>();
    Options(*m_feature, 0);
    m_common = OptionOf(*m_feature, u"Common In");
    m_local = OptionOf(*m_feature, u"Local In");
    ASSERT_EQ(m_common.rfind("QVC_", 0), 0u);
    ASSERT_EQ(m_local.rfind("QVL_", 0), 0u);
    m_commonNumber = static_cast<short>(std::atoi(m_common.c_str() + 4));
  }

  std::unique_ptr<TablePaperSize> m_feature;
  std::string m_common;  ///< the option of "Common In"
  std::string m_local;   ///< the option of "Local In"
  short m_commonNumber = 0;
};

TEST_F(PaperSizeTest, DefaultOptionFollowsTheCountry) {
  struct Case {
    const char16_t* country;
    int value;
    const char* expected;
  };
  // The Letter countries: 1-2, 50-54, 56-59, 500-592, 594-599.
  const Case cases[] = {{u"1", 1, "Letter"}, {u"2", 2, "Letter"},     {u"3", 3, "A4"},
                        {u"49", 49, "A4"},   {u"50", 50, "Letter"},   {u"52", 52, "Letter"},
                        {u"55", 55, "A4"},   {u"59", 59, "Letter"},   {u"60", 60, "A4"},
                        {u"499", 499, "A4"}, {u"500", 500, "Letter"}, {u"592", 592, "Letter"},
                        {u"593", 593, "A4"}, {u"599", 599, "Letter"}, {u"600", 600, "A4"},
                        {u"81", 81, "A4"}};
  auto feature = PaperSize<TablePaperSize>();
  for (const Case& c : cases) {
    host::setLocaleInfo(LOCALE_ICOUNTRY, c.country);
    DWORD type = 0, size = 0;
    const BYTE* value = nullptr;
    ASSERT_EQ(feature->QueryFeatureAttribute("DefaultOption", &type, &value, &size), S_OK);
    EXPECT_EQ(type, 5u);
    EXPECT_STREQ(reinterpret_cast<const char*>(value), c.expected) << c.expected << " " << c.value;
    EXPECT_EQ(size, std::string(c.expected).size() + 1);
  }
}

TEST_F(PaperSizeTest, UnitConversions) {
  auto feature = PaperSize<TablePaperSize>();
  struct Case {
    int32_t value;
    bool round;
    int32_t points;
  };
  // 210000 um = 595.27 pt, 297000 um = 841.89 pt, 100 um = 0.28 pt.
  const Case toPoints[] = {{210000, true, 595},   {297000, true, 842}, {297000, false, 841},
                           {-297000, true, -842}, {100, false, 0},     {100, true, 0}};
  for (const Case& c : toPoints) {
    EXPECT_EQ(feature->MicronsToPoints(c.value, 1000, c.round), c.points) << c.value;
  }
  // 595 pt = 2099.0 tenths of a mm, 842 pt = 2970.3, 1 pt = 3.5.
  const Case toUnits[] = {{595, false, 209900},
                          {842, false, 297000},
                          {1, false, 300},
                          {1, true, 400},
                          {-842, false, -297000}};
  for (const Case& c : toUnits) {
    EXPECT_EQ(feature->PointsToUnits(c.value, 1000, c.round), c.points) << c.value;
  }
}

TEST_F(PaperSizeTest, FormRectangleTopAndBottomExchange) {
  auto feature = PaperSize<TablePaperSize>();
  RECTL area{1, 2, 3, 4};
  feature->AdjustFormImageableArea(&area);
  EXPECT_EQ(area.left, 1);
  EXPECT_EQ(area.top, 4);
  EXPECT_EQ(area.right, 3);
  EXPECT_EQ(area.bottom, 2);
}

TEST_F(PaperSizeTest, DefaultOptionWithoutACountryIsA4) {
  auto feature = PaperSize<TablePaperSize>();
  host::setUserLocale(0x0409);  // en-US, country 1
  EXPECT_STREQ(feature->GetLocaleDefaultOption(), "Letter");
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  // The description's "*DefaultOption:" A4 decides neither answer.
  ASSERT_EQ(feature->GetFeatureAttribute("*FactoryDefault:", &type, &value, &size), S_OK);
  EXPECT_STREQ(reinterpret_cast<const char*>(value), "Letter");
  host::setUserLocale(0x7777);  // no such locale: GetLocaleInfoW fails
  EXPECT_STREQ(feature->GetLocaleDefaultOption(), "A4");
}

TEST_F(PaperSizeTest, TheFactoryMakesTheCommonSizesCountryDefault) {
  host::setUserLocale(0x0409);  // en-US, country 1
  for (const char* name : {"SPPaperSize", "SPPaperSize2nd"}) {
    CFeature* feature = m_mgr.FindFeature(name);
    ASSERT_NE(dynamic_cast<CFeature_PaperSize_Common*>(feature), nullptr) << name;
    DWORD type = 0, size = 0;
    const BYTE* value = nullptr;
    ASSERT_EQ(feature->GetFeatureAttribute("DefaultOption", &type, &value, &size), S_OK);
    EXPECT_STREQ(reinterpret_cast<const char*>(value), "Letter") << name;
    ASSERT_EQ(feature->GetNeedOptionUpdate(&type, &value, &size), S_OK);
    EXPECT_EQ(*value, 1) << name;
  }
}

// --- records and the form index ------------------------------------------------------

TEST_F(PaperSizeTest, StandardRecordsAreTheCoreSizesThatAreSpoolerForms) {
  const DWORD trim = AddSpoolerForm(u"TQ Trim", 148500, 210500, {1000, 2000, 140000, 200000});
  auto feature = PaperSize<TablePaperSize>();
  feature->dimensions["A4"] = {209000, 296000};  // the core's own size wins over the form's
  feature->paperNumbers["LETTER"] = 0;           // no number: found by its form name
  feature->formNames["LETTER"] = u"Letter";
  feature->paperNumbers["A5"] = static_cast<int32_t>(trim);
  const char* const* names = nullptr;
  DWORD count = 0;
  ASSERT_EQ(feature->GetOptionArray(&names, &count, kPaperSelectFixed | kPaperSelectNoMacroFilter),
            S_OK);

  struct Expected {
    const char* option;
    DWORD number;
    std::u16string form;
    DWORD width, length;
    LONG left, bottom, right, top;
  };
  // Predefined forms cover the whole sheet; "TQ Trim"'s {left 1000, top 2000, right 140000,
  // bottom 200000} is kept left, bottom, right, top.
  const Expected expected[] = {
      {"A4", DMPAPER_A4, u"A4", 209000, 296000, 0, 297000, 210000, 0},
      {"LETTER", DMPAPER_LETTER, u"Letter", 215900, 279400, 0, 279400, 215900, 0},
      {"A5", trim, u"TQ Trim", 148500, 210500, 1000, 200000, 140000, 2000},
  };
  const std::vector<FormEntry>& records = feature->GetStandardRecords();
  ASSERT_GE(records.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const Expected& e = expected[i];
    const FormEntry& r = records[i];
    EXPECT_EQ(r.optionName, e.option);
    EXPECT_EQ(r.paperCode, e.number) << e.option;
    EXPECT_EQ(r.formName, e.form) << e.option;
    EXPECT_EQ(r.listKind, kPaperKindFixed) << e.option;
    EXPECT_EQ(r.width, e.width) << e.option;
    EXPECT_EQ(r.length, e.length) << e.option;
    EXPECT_EQ((std::vector<LONG>{r.areaLeft, r.areaBottom, r.areaRight, r.areaTop}),
              (std::vector<LONG>{e.left, e.bottom, e.right, e.top}))
        << e.option;
  }
  // The answer carries the same order; the base recomputes nothing.
  DWORD type = 0;
  EXPECT_EQ(Words(*feature, "A5", "ImageableArea", &type),
            (std::vector<LONG>{1000, 200000, 140000, 2000}));
  EXPECT_EQ(type, 9u);
}

TEST_F(PaperSizeTest, NumbersOutsideTheDatabaseGiveNoRecord) {
  const DWORD count = static_cast<DWORD>(host::forms().size());
  auto feature = PaperSize<TablePaperSize>();
  feature->paperNumbers["A4"] = static_cast<int32_t>(count);  // the last form
  feature->paperNumbers["LETTER"] = static_cast<int32_t>(count) + 1;
  feature->paperNumbers["A5"] = -1;
  feature->formNames["LETTER"] = u"Letter";  // a bad number is not looked up by name
  EXPECT_EQ(Options(*feature, kPaperSelectFixed), (Strings{"A4"}));
  ASSERT_FALSE(feature->GetStandardRecords().empty());
  EXPECT_EQ(feature->GetStandardRecords()[0].formName, host::forms().back().name);
  DWORD type = 0;
  EXPECT_TRUE(Words(*feature, "LETTER", "FormID", &type).empty());  // no record: E_FAIL
}

TEST_F(PaperSizeTest, FormIndexByNumberThenByNameLaterFormsFirst) {
  // 120 forms "F0".."F119"; "Twice" at 5 and at 119, "Early" at 7.
  std::vector<std::u16string> names;
  for (int i = 0; i < 120; ++i) names.push_back(u"F" + Utf8ToWide(std::to_string(i)));
  names[5] = names[119] = u"Twice";
  names[7] = u"Early";
  std::vector<FORM_INFO_1W> forms(names.size());
  for (size_t i = 0; i < names.size(); ++i) forms[i].pName = names[i].data();

  struct Case {
    const char* label;
    int32_t number;
    const char16_t* name;  // null: no form name
    DWORD count;
    DWORD index;
  };
  const Case cases[] = {
      {"first by number", 1, nullptr, 120, 0},
      {"last by number", 120, nullptr, 120, 119},
      {"number past the end", 121, u"Early", 120, 120},
      {"negative number", -3, nullptr, 120, 120},
      {"later forms first", 0, u"Twice", 120, 119},
      {"predefined range", 0, u"Early", 120, 7},
      {"case matters", 0, u"early", 120, 120},
      {"no form name", 0, nullptr, 120, 120},
      {"short database", 0, u"Twice", 100, 5},
      {"beyond a short database", 0, u"F110", 100, 100},
  };
  auto feature = PaperSize<TablePaperSize>();
  for (const Case& c : cases) {
    feature->paperNumbers["A4"] = c.number;
    feature->formNames.clear();
    if (c.name != nullptr) feature->formNames["A4"] = c.name;
    EXPECT_EQ(feature->FindFormIndex("A4", forms.data(), c.count), c.index) << c.label;
  }
}

// --- option lists ----------------------------------------------------------------------

TEST_F(PaperSizeFormsTest, OptionListsBySelection) {
  Setting("pfsst_DeviceConfiguration") = "BFinisher";  // "@CM_PaperSize" keeps A4 and A5
  TablePaperSize* feature = m_feature.get();
  struct Case {
    DWORD flags;
    const char* displayUserSize;
    Strings expected;
  };
  const Strings common = {"form TQ Postcard", "form Common In", "form Common Edge"};
  const Strings local = {"form Local Edge", "form Local In"};  // the store's sub-key order
  const Case cases[] = {
      {kPaperSelectFixed, "On", {"A4", "A5"}},
      {kPaperSelectFixed | kPaperSelectNoMacroFilter, "On", {"A4", "LETTER", "A5"}},
      {kPaperSelectCommon, "On", common},
      {kPaperSelectCommon, "Off", {}},
      {kPaperSelectLocal, "Off", local},
      {kPaperSelectCommon | kPaperSelectLocal,
       "On",
       {common[0], common[1], common[2], local[0], local[1]}},
      {kPaperSelectEmulation, "On", {}},  // emulation is off
  };
  for (const Case& c : cases) {
    Setting("pfsst_DisplayUserSize") = c.displayUserSize;
    EXPECT_EQ(Options(*feature, c.flags), c.expected)
        << std::hex << c.flags << " " << c.displayUserSize;
  }
}

TEST_F(PaperSizeTest, OversizedStandardSizesAreLeftOut) {
  auto feature = PaperSize<TablePaperSize>();
  Setting("DisplayOversizedPaper") = "Off";
  Setting("pfsst_DeviceConfiguration") = "CFinisher";  // LETTER cannot be output
  EXPECT_EQ(Options(*feature, kPaperSelectFixed), (Strings{"A4", "A5"}));
  Setting("DisplayOversizedPaper") = "On";
  EXPECT_EQ(Options(*feature, kPaperSelectFixed), (Strings{"A4", "LETTER", "A5"}));
  // A macro that cannot be evaluated leaves out every standard size, but not the forms.
  Setting("pfsst_DeviceConfiguration") = "Standard";
  Setting("DisplayOversizedPaper") = "Off";
  Setting("DevmodeEmulation") = "Off";
  EXPECT_EQ(Options(*feature, kPaperSelectFixed | kPaperSelectCommon),
            (Strings{"form TQ Postcard"}));
}

TEST_F(PaperSizeTest, EmulationFormsAreOfferedApart) {
  AddForms();
  auto feature = PaperSize<TablePaperSize>();
  ASSERT_TRUE(m_mgr.IsDevmodeEmulationEnabled());  // the sample's .cfg turns it on
  // The spooler forms outside the driver's list within the limits, in database order;
  // those that are standard sizes only lend them their display text.
  Strings expected;
  for (const host::Form& f : host::forms()) {
    if (f.flags != FORM_BUILTIN && f.name != u"Common Wide" && f.name != u"Common Short") continue;
    if (f.name == u"A4" || f.name == u"Letter" || f.name == u"A5") continue;
    if (f.size.cx < kWidthMin || f.size.cx > kWidthMax || f.size.cy < kLengthMin ||
        f.size.cy > kLengthMax) {
      continue;
    }
    expected.push_back("form " + WideToUtf8(f.name));
  }
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Options(*feature, kPaperSelectEmulation), expected);
  // The common forms themselves are not emulation forms.
  EXPECT_EQ(Options(*feature, kPaperSelectCommon),
            (Strings{"form TQ Postcard", "form Common In", "form Common Edge"}));
  const FormEntry& a4 = feature->GetStandardRecords()[0];
  EXPECT_EQ(a4.formName, u"A4");
  EXPECT_FALSE(a4.displayText.empty());
  // With emulation a standard size shows its form name.
  EXPECT_EQ(Wide(*feature, "LETTER", "DisplayName"), u"Letter");
  Setting("pfsst_DisplayUserSize") = "Off";
  EXPECT_EQ(Options(*feature, kPaperSelectEmulation), Strings{});
}

// --- attributes ------------------------------------------------------------------------

TEST_F(PaperSizeFormsTest, RecordAttributes) {
  TablePaperSize* feature = m_feature.get();
  const std::string& common = m_common;
  const std::string& local = m_local;
  const short commonNumber = m_commonNumber;

  DWORD type = 0;
  EXPECT_EQ(Words(*feature, "A4", "FormID", &type), (std::vector<LONG>{DMPAPER_A4}));
  EXPECT_EQ(type, 4u);
  EXPECT_EQ(Words(*feature, common.c_str(), "FormID"),
            (std::vector<LONG>{static_cast<LONG>(commonNumber)}));
  EXPECT_EQ(Words(*feature, local.c_str(), "FormID"), (std::vector<LONG>{256}));
  EXPECT_EQ(Words(*feature, local.c_str(), "FormType", &type), (std::vector<LONG>{2}));
  EXPECT_EQ(type, 2u);
  EXPECT_EQ(Words(*feature, "A4", "FormType"), (std::vector<LONG>{0}));
  EXPECT_EQ(Words(*feature, common.c_str(), "PaperDimension", &type),
            (std::vector<LONG>{200000, 300000}));
  EXPECT_EQ(type, 8u);
  EXPECT_EQ(Wide(*feature, "A5", "FormName"), u"A5");
  EXPECT_EQ(Wide(*feature, local.c_str(), "FormName"), u"Local In");
  // Forms show the store's display text; without emulation a standard size shows the
  // description's display name.
  const FormEntry* localRecord = nullptr;
  for (const FormEntry& r : feature->GetFormRecords())
    if (r.optionName == local) localRecord = &r;
  ASSERT_NE(localRecord, nullptr);
  ASSERT_FALSE(localRecord->displayText.empty());
  EXPECT_EQ(Wide(*feature, local.c_str(), "DisplayName"), localRecord->displayText);
  EXPECT_EQ(Wide(*feature, local.c_str(), "DisplayNameBase"), localRecord->displayText);
  // A standard size asks the description (whose stand-in model knows no display names).
  DWORD size = 0;
  const BYTE* value = nullptr;
  EXPECT_EQ(
      feature->GetOptionAttribute("A4", "DisplayName", &type, &value, &size),
      feature->CFeature_PlugIn::GetOptionAttribute("A4", "DisplayName", &type, &value, &size));
  // The seven are answered only for options with a record.
  for (const char* attribute : {"DisplayName", "DisplayNameBase", "PaperDimension", "ImageableArea",
                                "FormID", "FormType", "FormName"}) {
    DWORD t = 0, size = 0;
    const BYTE* value = nullptr;
    EXPECT_EQ(feature->GetOptionAttribute("B5", attribute, &t, &value, &size), E_FAIL) << attribute;
  }
  // Other attributes are the description's.
  ASSERT_EQ(feature->GetOptionAttribute("A4", "*dmPaperSize:", &type, &value, &size), S_OK);
  EXPECT_STREQ(reinterpret_cast<const char*>(value), "9");
}

TEST_F(PaperSizeFormsTest, TheAreaOfOneQuestionIsNotKeptForTheNext) {
  // The store's area of "Common In", then the whole sheet borderless, then the store's
  // again: no option list is asked in between.
  const std::vector<LONG> stored{1000, 298000, 199000, 2000};
  EXPECT_EQ(Words(*m_feature, m_common.c_str(), "ImageableArea"), stored);
  m_feature->borderless = true;
  EXPECT_EQ(Words(*m_feature, m_common.c_str(), "ImageableArea"),
            (std::vector<LONG>{0, 300000, 200000, 0}));
  m_feature->borderless = false;
  EXPECT_EQ(Words(*m_feature, m_common.c_str(), "ImageableArea"), stored);
}

TEST_F(PaperSizeFormsTest, TheRecordsFollowTheFormsStoreAndTheEmulation) {
  const auto localForms = [&] {
    Strings names;
    for (const std::string& option : Options(*m_feature, kPaperSelectLocal))
      if (option.rfind("form Local", 0) == 0) names.push_back(option);
    std::sort(names.begin(), names.end());
    return names;
  };
  ASSERT_EQ(localForms(), (Strings{"form Local Edge", "form Local In"}));
  // A form added, changed and deleted through the store shows in the next list and in the
  // attributes asked before any list.
  AddLocalForm(u"Local Late", 120000, 160000);
  FormEntry late;
  ASSERT_TRUE(CForm::GetInstance(&m_mgr)->FindByName(u"Local Late", kLocalFormList, late));
  EXPECT_EQ(Words(*m_feature, late.optionName.c_str(), "PaperDimension"),
            (std::vector<LONG>{120000, 160000}));
  EXPECT_EQ(localForms(), (Strings{"form Local Edge", "form Local In", "form Local Late"}));
  late.width = 80000;  // narrower than the custom-page limits
  ASSERT_TRUE(CForm::GetInstance(&m_mgr)->SetForm(late));
  EXPECT_EQ(localForms(), (Strings{"form Local Edge", "form Local In"}));
  ASSERT_TRUE(CForm::GetInstance(&m_mgr)->DeleteForm(late));
  EXPECT_NE(Wide(*m_feature, late.optionName.c_str(), "FormName"), u"Local Late");
  EXPECT_EQ(OptionOf(*m_feature, u"Local Late"), "");
  // Emulation turned on offers the other spooler forms, turned off again it does not.
  Setting("pfsst_DisplayUserSize") = "On";
  EXPECT_EQ(Options(*m_feature, kPaperSelectEmulation), Strings{});
  Setting("DevmodeEmulation") = "On";
  const Strings emulated = Options(*m_feature, kPaperSelectEmulation);
  EXPECT_FALSE(emulated.empty());
  EXPECT_EQ(Options(*m_feature, kPaperSelectEmulation), emulated);
  Setting("DevmodeEmulation") = "Off";
  EXPECT_EQ(Options(*m_feature, kPaperSelectEmulation), Strings{});
}

// --- writing and reading ---------------------------------------------------------------

/// A DEVMODE that holds A4 with its size and a form name.
void HoldA4(DEVMODEW* dm) {
  dm->dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;
  dm->dmPaperSize = DMPAPER_A4;
  dm->dmPaperWidth = 2100;
  dm->dmPaperLength = 2970;
}

TEST_F(PaperSizeFormsTest, WritingStoresTheFormAndTheDevmodeFieldsByKind) {
  TablePaperSize* feature = m_feature.get();
  const std::string& common = m_common;
  const std::string& local = m_local;
  const short commonNumber = m_commonNumber;
  struct Case {
    std::string option;
    const char* type;
    const char16_t* form;
    short paper, width, length;
    DWORD fieldsSet, fieldsClear;
  };
  const Case cases[] = {
      // a local form: 256 with its size in tenths of a millimetre, no form name
      {local, "Local", u"Local In", 256, 1000, 1500, DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH,
       DM_FORMNAME},
      // a common form: its number; the size and form name no longer count
      {common, "Common", u"Common In", commonNumber, 2100, 2970, DM_PAPERSIZE,
       DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME},
  };
  for (const Case& c : cases) {
    HoldA4(Devmode());
    DWORD result = 0;
    ASSERT_EQ(feature->SetOption(c.option.c_str(), &result), S_OK) << c.type;
    EXPECT_EQ(Setting("SelectedFormType"), c.type);
    EXPECT_EQ(Setting("SelectedFormName"), WideToUtf8(c.form));
    EXPECT_EQ(Devmode()->dmPaperSize, c.paper) << c.type;
    EXPECT_EQ(Devmode()->dmPaperWidth, c.width) << c.type;
    EXPECT_EQ(Devmode()->dmPaperLength, c.length) << c.type;
    EXPECT_EQ(Devmode()->dmFields & c.fieldsSet, c.fieldsSet) << c.type;
    EXPECT_EQ(Devmode()->dmFields & c.fieldsClear, 0u) << c.type;
  }

  // A standard size is the core's own option.
  ASSERT_EQ(feature->SetOption("LETTER"), S_OK);
  EXPECT_EQ(Setting("SelectedFormType"), "Fixed");
  EXPECT_EQ(Setting("SelectedFormName"), "Letter");
  const char* core = nullptr;
  ASSERT_EQ(feature->ReadCoreOptionInDevmode(nullptr, 0, &core), S_OK);
  EXPECT_STREQ(core, "LETTER");

  // An option without a record changes nothing.
  EXPECT_EQ(feature->SetOption("B5"), E_FAIL);
  EXPECT_EQ(Setting("SelectedFormType"), "Fixed");
}

TEST_F(PaperSizeFormsTest, ReadingPrefersTheChosenFormAfterLoadsOfOtherStores) {
  TablePaperSize* feature = m_feature.get();
  const std::string& common = m_common;
  const std::string& local = m_local;
  HoldA4(Devmode());
  Setting("SelectedFormName") = "Local In";
  Setting("SelectedFormType") = "Local";
  const char* core = nullptr;
  ASSERT_EQ(feature->ReadCoreOptionInDevmode(nullptr, 0, &core), S_OK);

  struct Case {
    int32_t storeKind;
    std::string expected;
  };
  const Case cases[] = {
      {kNoStoreKind, core},  // nothing loaded yet: the core answers
      {0, core},             // the private DEVMODE store: the core answers
      {1, local},            // the chosen form
      {3, "A4"},             // a printer-property load: the DEVMODE decides
      {4, "A4"},
  };
  for (const Case& c : cases) {
    m_mgr.SetCurrentStoreKind(c.storeKind);
    const char* option = nullptr;
    ASSERT_EQ(feature->GetOption(&option), S_OK) << c.storeKind;
    EXPECT_EQ(option, c.expected) << c.storeKind;
  }
  // A given DEVMODE is matched by its fields.
  m_mgr.SetCurrentStoreKind(1);
  const char* option = nullptr;
  ASSERT_EQ(feature->GetOptionInDevmode(Devmode(), DevmodeSize(), &option), S_OK);
  EXPECT_STREQ(option, "A4");
  // After a write of its own the chosen form counts in kinds 3 and 4 too.
  ASSERT_EQ(feature->SetOption(common.c_str()), S_OK);
  m_mgr.SetCurrentStoreKind(3);
  ASSERT_EQ(feature->GetOption(&option), S_OK);
  EXPECT_EQ(option, common);
  // A chosen name that is not local is a standard size first.
  Setting("SelectedFormName") = "A5";
  Setting("SelectedFormType") = "Fixed";
  ASSERT_EQ(feature->GetOption(&option), S_OK);
  EXPECT_STREQ(option, "A5");
}

TEST_F(PaperSizeFormsTest, DevmodeFieldsFindTheRecord) {
  m_mgr.SetCurrentStoreKind(1);  // no chosen form: the DEVMODE decides
  TablePaperSize* feature = m_feature.get();
  const std::string& common = m_common;
  const std::string& local = m_local;
  const short commonNumber = m_commonNumber;
  const char* core = nullptr;
  ASSERT_EQ(feature->ReadCoreOptionInDevmode(Devmode(), DevmodeSize(), &core), S_OK);
  const std::string coreOption = core;
  struct Case {
    const char* label;
    DWORD fields;
    short paper, width, length;
    std::string expected;
  };
  const Case cases[] = {
      {"no paper-size bit", DM_PAPERLENGTH, DMPAPER_A5, 0, 0, coreOption},
      {"standard number", DM_PAPERSIZE, DMPAPER_A5, 0, 0, "A5"},
      {"common form number", DM_PAPERSIZE, commonNumber, 0, 0, common},
      {"local size", DM_PAPERSIZE, 256, 1000, 1500, local},
      {"a tenth too long", DM_PAPERSIZE, 256, 1000, 1501, coreOption},
      {"unknown number", DM_PAPERSIZE, 9999, 0, 0, coreOption},
  };
  for (const Case& c : cases) {
    DEVMODEW* dm = Devmode();
    dm->dmFields = c.fields;
    dm->dmPaperSize = c.paper;
    dm->dmPaperWidth = c.width;
    dm->dmPaperLength = c.length;
    const char* option = nullptr;
    ASSERT_EQ(feature->GetOptionInDevmode(dm, DevmodeSize(), &option), S_OK) << c.label;
    EXPECT_EQ(option, c.expected) << c.label;
  }
}

// --- the custom size -------------------------------------------------------------------

TEST_F(PaperSizeFormsTest, TheCustomSizeIsOfferedWithoutAnyForm) {
  EXPECT_EQ(Options(*m_feature, kPaperSelectCustom), (Strings{"SpecifySize"}));
  const FormEntry& custom = m_feature->GetStandardRecords().back();
  EXPECT_EQ(custom.optionName, "SpecifySize");
  EXPECT_EQ(custom.listKind, kPaperKindCustom);
  EXPECT_EQ(custom.paperCode, 32767u);
  EXPECT_EQ(custom.formName, u"");  // the core names no form for it
  DWORD type = 0;
  EXPECT_EQ(Words(*m_feature, "SpecifySize", "FormType", &type), (std::vector<LONG>{3}));
  // The whole list: standard sizes, common and local forms, then the custom size.
  EXPECT_EQ(Options(*m_feature, 0),
            (Strings{"A4", "LETTER", "A5", "form TQ Postcard", "form Common In", "form Common Edge",
                     "form Local Edge", "form Local In", "SpecifySize"}));
}

TEST_F(PaperSizeFormsTest, CustomGeometryComesFromTheSettingsOrTheDevmode) {
  // The UI plug-in: "CustomPageWidth" and "CustomPageLength" in tenths of a millimetre.
  ASSERT_TRUE(m_mgr.IsUIMode());
  Setting("CustomPageWidth") = "1500";
  Setting("CustomPageLength") = "2500";
  DWORD type = 0;
  EXPECT_EQ(Words(*m_feature, "SpecifySize", "PaperDimension", &type),
            (std::vector<LONG>{150000, 250000}));
  EXPECT_EQ(type, 8u);
  // The core class's area for that size (the test's: 1000 and 2000 in from the edges).
  EXPECT_EQ(Words(*m_feature, "SpecifySize", "ImageableArea", &type),
            (std::vector<LONG>{1000, 248000, 149000, 2000}));
  EXPECT_EQ(type, 9u);
  m_feature->customAreaKnown = false;
  EXPECT_TRUE(Words(*m_feature, "SpecifySize", "PaperDimension").empty());
  EXPECT_TRUE(Words(*m_feature, "SpecifySize", "ImageableArea").empty());
  m_feature->customAreaKnown = true;

  // The settings interface: the current DEVMODE's paper width and length.
  ASSERT_EQ(m_mgr.Initialize(false), S_OK);
  ASSERT_FALSE(m_mgr.IsUIMode());
  Devmode()->dmPaperWidth = 1820;
  Devmode()->dmPaperLength = 2570;
  EXPECT_EQ(Words(*m_feature, "SpecifySize", "PaperDimension"),
            (std::vector<LONG>{182000, 257000}));
}

TEST_F(PaperSizeFormsTest, WritingTheCustomSizeHandsTheCoreTheSettingsSize) {
  Setting("CustomPageWidth") = "1500";
  Setting("CustomPageLength") = "2500";
  ASSERT_EQ(m_feature->SetOption("SpecifySize"), S_OK);
  EXPECT_EQ(m_feature->customWrites, (std::vector<std::pair<int32_t, int32_t>>{{150000, 250000}}));
  EXPECT_EQ(Setting("SelectedFormType"), "Custom");
  EXPECT_EQ(Setting("SelectedFormName"), "");
}

TEST_F(PaperSizeFormsTest, ThePaperNumberOfTheCustomSizeFindsIt) {
  m_mgr.SetCurrentStoreKind(1);
  DEVMODEW* dm = Devmode();
  dm->dmFields = DM_PAPERSIZE;
  const char* option = nullptr;
  // The PostScript number: the custom size by the number alone.
  dm->dmPaperSize = 32767;
  ASSERT_EQ(m_feature->GetOptionInDevmode(dm, DevmodeSize(), &option), S_OK);
  EXPECT_STREQ(option, "SpecifySize");
  // The Unidrv number is also the local forms': a local size wins, any other size is the
  // custom size.
  auto unidrv = PaperSize<TablePaperSize>();
  unidrv->customNumber = 256;
  dm->dmPaperSize = 256;
  dm->dmPaperWidth = 1000;
  dm->dmPaperLength = 1500;
  ASSERT_EQ(unidrv->GetOptionInDevmode(dm, DevmodeSize(), &option), S_OK);
  EXPECT_EQ(option, m_local);
  dm->dmPaperLength = 1501;
  ASSERT_EQ(unidrv->GetOptionInDevmode(dm, DevmodeSize(), &option), S_OK);
  EXPECT_STREQ(option, "SpecifySize");
}

}  // namespace papersize_test
