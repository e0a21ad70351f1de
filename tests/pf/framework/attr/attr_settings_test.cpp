// tests/pf/framework/attr/attr_settings_test.cpp - questions the current settings answer
#include "host/sample_device.h"
#include "qvpf/attrquery.h"

#include "qvpf/cst.h"
#include "qvpf/datamgr.h"
#include "qvpf/layouthandler.h"
#include "qvpf/printerdata.h"
#include "support/settings_mgr.h"
#include "vnf/sample_desc.h"

#include "win/spooler.h"
#include "win/text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace attr_settings_test {

using namespace Qvpf;
using Sets = std::vector<std::pair<std::string, std::string>>;

/// The facade over the settings map and the sample layout, with the constraint answers
/// scripted and counted.
class ScriptedDataMgr : public CDataMgr {
 public:
  // GetConstrainedOptions hands these entries out for whatever feature is asked, because the
  // override ignores its feature argument. A test must therefore set the list to suit the one
  // feature it asks about next.
  std::vector<CCstOptionsInfo::Entry> constrained;
  // Goes out twice from CheckOptionRefreshing: as the overall state and as the state of each
  // constraining setting. Changing it alone is enough to turn the same constraining list from a
  // block into something else.
  int32_t whyState = 0;
  std::vector<std::pair<std::string, std::string>> constraining;
  std::vector<std::pair<std::string, std::string>> changes;
  // Shared by the three overrides, so a zero proves that none of the constraint questions was
  // asked at all.
  int constraintCalls = 0;

  // Success is reported even with an empty list, so "nothing constrained" reaches the caller as a
  // valid answer and not as a failure.
  bool GetConstrainedOptions(UINT_PTR, DWORD, const char*, CCstOptionsInfo& info) override {
    ++constraintCalls;
    for (const auto& e : constrained) info.AddOption(e.option, e.state, e.messageId);
    return true;
  }
  bool CheckOptionRefreshing(UINT_PTR, DWORD, const char*, const char*, CWhyCstInfo& why) override {
    ++constraintCalls;
    why.SetState(whyState);
    for (const auto& [f, o] : constraining) why.AddCstOption(f, o, whyState);
    return true;
  }
  // Only the scripted changes are reported. The feature and option asked about are ignored and not
  // added to the solutions, so a test sees exactly the pairs it put into the list.
  bool RunConstraintPass(UINT_PTR, DWORD, const char*, const char*,
                         CFinalSolutionsInfo& solutions) override {
    ++constraintCalls;
    for (const auto& [f, o] : changes) solutions.SetSolution(f, o);
    return true;
  }
};

// Wires three layers together: the settings map in m_settings, the layout built from the sample
// description, and the facade that points at both. Tests write to the map and then ask the free
// functions, some through the facade and some through the map itself.
class AttrSettingsTest : public vnftest::SampleDescriptionTest {
 protected:
  // The base runs first because the layout is initialised from Desc(). The facade gets its
  // pointers last, once the layout is known to have loaded.
  void SetUp() override {
    SampleDescriptionTest::SetUp();
    ASSERT_TRUE(m_layout.Init(&Desc(), &m_settings));
    m_data.SetDeviceModelMgr(&m_settings);
    m_data.SetLayoutHandler(&m_layout);
  }
  // Creates the option with an empty text when it is missing, as operator[] of a map does.
  // "Absent" and "present but empty" are different cases in these tests, so use this only where
  // the option is meant to exist.
  std::string& Option(const char* feature) { return m_settings.options[feature]; }

  // Declared before the layout and the facade, which are both given its address. Members are
  // destroyed in reverse order, so the map outlives the two objects that point at it.
  pftest::SettingsMgr m_settings;
  CLayoutHandler m_layout;
  ScriptedDataMgr m_data;
};

TEST_F(AttrSettingsTest, TrayNumbers) {
  // With no TrayComposition option the position comes back unchanged, so 0 stays 0 here, while
  // both tables below turn 0 into 1.
  EXPECT_EQ(AdjustTrayNumber(&m_data, 4), 4u) << "composition unreadable";
  EXPECT_EQ(AdjustTrayNumber(&m_data, 0), 0u);
  // Pairs of position and expected tray number. With "4TrayHC" the numbers jump after position 2:
  // 3 gives 5, while 4 and 5 both give 6.
  const uint32_t hc[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 5}, {4, 6}, {5, 6}, {6, 7}};
  Option("TrayComposition") = "4TrayHC";
  for (const auto& [position, tray] : hc) EXPECT_EQ(AdjustTrayNumber(&m_data, position), tray);
  // Another composition keeps 3 and 4 as they are and still moves 5 to 6 and 6 to 7. The two
  // tables differ only at positions 3 and 4, so these rows show whether the composition was looked
  // at.
  const uint32_t other[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 6}, {6, 7}};
  Option("TrayComposition") = "3Tray";
  for (const auto& [position, tray] : other) EXPECT_EQ(AdjustTrayNumber(&m_data, position), tray);
}

TEST_F(AttrSettingsTest, SettingPairsWithinTheBuffer) {
  // Names and values alternate, each ended by a zero byte. Of the three zeros after Collate the
  // first ends the name, the second is its empty value and the third is an empty name. The walk
  // stops there, so Staple is not reached.
  const char pairs[] = "Duplex\0DuplexLongEdge\0Collate\0\0\0Staple\0None";
  // sizeof counts the zero that the compiler adds to a literal. Leaving it out makes the last text
  // end at the edge of the buffer with no terminator inside the given size.
  ApplySettingPairs(&m_settings, sizeof(pairs) - 1, reinterpret_cast<const BYTE*>(pairs));
  EXPECT_EQ(m_settings.sets, (Sets{{"Duplex", "DuplexLongEdge"}, {"Collate", ""}}))
      << "an empty name ends the walk";

  m_settings.sets.clear();
  // "TopLe" runs into the end of the buffer without a zero byte. The complete pair before it is
  // still applied, so a damaged tail does not cost the earlier settings.
  const char cut[] = "Duplex\0None\0Staple\0TopLe";
  ApplySettingPairs(&m_settings, sizeof(cut) - 1, reinterpret_cast<const BYTE*>(cut));
  EXPECT_EQ(m_settings.sets, (Sets{{"Duplex", "None"}})) << "a value cut off is not set";
  m_settings.sets.clear();
  // "Duplex" with its zero takes 7 bytes, which leaves 2 for the value. Only "No" is inside the
  // size, and although the bytes after it do hold the rest, nothing may be set.
  ApplySettingPairs(&m_settings, 9, reinterpret_cast<const BYTE*>(cut));
  EXPECT_TRUE(m_settings.sets.empty()) << "the size ends the texts";
}

TEST_F(AttrSettingsTest, DeviceCodePage) {
  // No feature set can be read yet, so the answer falls back to the system's ANSI code page.
  EXPECT_EQ(GetDeviceCodePage(&m_settings), GetACP());
  Option("pfsst_FeatureSet") = "QV";
  EXPECT_EQ(GetDeviceCodePage(&m_settings), GetACP()) << "no *CodePage: for the set";
  // The map key is feature, option and keyword joined by spaces. The number is taken from the
  // front of the value, so "932 Japanese" gives 932 and the words after it do not matter.
  m_settings.optionKeywords["pfsst_FeatureSet QV *CodePage:"] = {"932 Japanese"};
  EXPECT_EQ(GetDeviceCodePage(&m_settings), 932u);
}

TEST_F(AttrSettingsTest, Utf8Capability) {
  struct Case {
    const char* device;
    const char* capability;
    const char* pjlUtf8;
    bool supported;
  };
  // For "Tolvar" the capability keyword alone decides, and a missing one means no, even with
  // pfsst_PJLUTF8 "On". For another device, or none, pfsst_PJLUTF8 decides and the capability is
  // ignored: "Other" with "True" and "Off" gives false.
  const Case cases[] = {{"Tolvar", "True", "Off", true},   {"Tolvar", "False", "On", false},
                        {"Tolvar", nullptr, "On", false},  {"Other", "True", "Off", false},
                        {"Other", "False", "On", true},    {nullptr, nullptr, "On", true},
                        {nullptr, nullptr, nullptr, false}};
  for (const Case& c : cases) {
    // Both maps are emptied for each row, because a null field means the setting is absent. A
    // value left from the row before would otherwise decide the answer.
    m_settings.options.clear();
    m_settings.keywords.clear();
    if (c.device != nullptr) Option("pfsst_DevicePF") = c.device;
    if (c.capability != nullptr) m_settings.keywords["*CapSupport_UTF8:"] = c.capability;
    if (c.pjlUtf8 != nullptr) Option("pfsst_PJLUTF8") = c.pjlUtf8;
    EXPECT_EQ(IsUtf8Supported(&m_data), c.supported) << (c.device ? c.device : "-");
    // The facade form and the device model form must agree on each row. A rule changed in one has
    // to change in the other.
    EXPECT_EQ(IsUtf8SupportedDm(&m_settings), c.supported);
  }
  // Only the device model form is asked with a null manager, and it answers false instead of
  // failing.
  EXPECT_FALSE(IsUtf8SupportedDm(nullptr));
}

TEST_F(AttrSettingsTest, FlagsAndFeatureValues) {
  m_settings.keywords["*CapSupport_PSNEW_DRIVERCOLLATE:"] = "True";
  // The text must be exactly "True". The lower-case value counts as false, just like the keyword
  // below that the map does not hold.
  m_settings.keywords["*CapSupport_CFIN_DEFAULTOUTBIN_CENTER:"] = "true";
  EXPECT_TRUE(IsDescriptionFlagTrue(&m_settings, "*CapSupport_PSNEW_DRIVERCOLLATE:"));
  EXPECT_FALSE(IsDescriptionFlagTrue(&m_settings, "*CapSupport_CFIN_DEFAULTOUTBIN_CENTER:"));
  EXPECT_FALSE(IsDescriptionFlagTrue(&m_settings, "*CapSupport_LOCAL_ADC:"));

  Option("Duplex") = "None";
  EXPECT_TRUE(IsFeatureValue(&m_data, "Duplex", "None"));
  EXPECT_FALSE(IsFeatureValue(&m_data, "Duplex", "none"));
  // Staple is not in the map. An unreadable option is not equal to the empty text, so a caller
  // cannot use "" to ask whether a feature is unset.
  EXPECT_FALSE(IsFeatureValue(&m_data, "Staple", ""));

  EXPECT_FALSE(IsWarningDisplayShown(&m_settings));
  Option("WarningDisplaying") = "Show";
  EXPECT_TRUE(IsWarningDisplayShown(&m_settings));

  EXPECT_FALSE(HasWatermarkName(&m_settings));
  // An option that is present but empty counts as no name, the same as a missing one. Only the
  // third step, with a text in it, gives true.
  Option("wmName") = "";
  EXPECT_FALSE(HasWatermarkName(&m_settings));
  Option("wmName") = "Draft";
  EXPECT_TRUE(HasWatermarkName(&m_settings));
}

TEST_F(AttrSettingsTest, HeaderFooterItems) {
  EXPECT_FALSE(IsAnyHeaderFooterItemOn(&m_settings));
  for (const char* item : {"HFUserNameToPrint", "HFUserIDToPrint", "HFDocNameToPrint",
                           "HFPageNumberToPrint", "HFDateToPrint", "HFTimeToPrint"}) {
    // Assigning the whole map drops the item switched on in the round before. One item is left at
    // "Off", which shows that an item being present is not enough. In the first round that same
    // item is then turned "On".
    m_settings.options = {{"HFUserNameToPrint", "Off"}};
    EXPECT_FALSE(IsAnyHeaderFooterItemOn(&m_settings));
    Option(item) = "On";
    EXPECT_TRUE(IsAnyHeaderFooterItemOn(&m_settings)) << item;
  }
}

TEST_F(AttrSettingsTest, BidiFeatureOfTheFeatureSet) {
  const std::pair<const char*, const char*> cases[] = {
      {"QV", "GetTrayInfomation"},
      {"UDJ", "GetTrayInfomation"},
      {kBidiFeatureSetCode, "BiDirectionalCommunication"}};
  for (const auto& [set, feature] : cases) {
    Option("pfsst_FeatureSet") = set;
    // A fresh text for each set, so a name left from the previous round cannot satisfy the
    // comparison.
    std::string name;
    EXPECT_EQ(GetBidiFeatureName(&m_data, &name), S_OK) << set;
    EXPECT_EQ(name, feature);
  }
  // The output starts with a marker text. It must survive both failures, an unknown feature set
  // and a missing one, so callers may keep a default in the variable.
  std::string name = "kept";
  Option("pfsst_FeatureSet") = "XX";
  EXPECT_EQ(GetBidiFeatureName(&m_data, &name), E_FAIL);
  m_settings.options.clear();
  EXPECT_EQ(GetBidiFeatureName(&m_data, &name), E_FAIL);
  EXPECT_EQ(name, "kept");
}

TEST_F(AttrSettingsTest, MarkedAndListedOptions) {
  // Two constrained entries with different states: 5 counts as marked and 9 does not. A4 is in no
  // entry and so is not marked either.
  m_data.constrained = {{"A5", 9, ""}, {"LETTER", 5, "@CM_X"}};
  EXPECT_TRUE(IsOptionMarked(&m_data, "PaperSize", "LETTER"));
  EXPECT_FALSE(IsOptionMarked(&m_data, "PaperSize", "A5")) << "dimmed, not marked";
  EXPECT_FALSE(IsOptionMarked(&m_data, "PaperSize", "A4"));

  // LETTER is scripted as marked, but the current option must be read first. Without a PaperSize
  // value there is nothing to look up, and the answer is false.
  EXPECT_FALSE(IsCurrentOptionMarked(&m_data, "PaperSize")) << "unreadable";
  Option("PaperSize") = "LETTER";
  EXPECT_TRUE(IsCurrentOptionMarked(&m_data, "PaperSize"));

  EXPECT_FALSE(IsCurrentOptionListed(&m_data, "PaperSize")) << "no option list";
  // The list is the feature's own option names and has nothing to do with the constraint entries.
  // A5 is constrained above, yet it fails below only because this list lacks it.
  m_settings.optionNames["PaperSize"] = {"A4", "LETTER"};
  EXPECT_TRUE(IsCurrentOptionListed(&m_data, "PaperSize"));
  Option("PaperSize") = "A5";
  EXPECT_FALSE(IsCurrentOptionListed(&m_data, "PaperSize"));
}

TEST_F(AttrSettingsTest, AppNamePrefixes) {
  // "Bare" has no description and adds no prefix, whereas "Empty" has an empty one and adds an
  // empty text. The order of this list is the order of the prefixes.
  m_settings.optionNames["ExePrefixInfo"] = {"Word", "Bare", "Excel", "Empty"};
  m_settings.optionKeywords["ExePrefixInfo Word *Description:"] = {"Microsoft Word - "};
  m_settings.optionKeywords["ExePrefixInfo Excel *Description:"] = {"Microsoft Excel - "};
  m_settings.optionKeywords["ExePrefixInfo Empty *Description:"] = {""};
  // Starts with an entry to show that the function appends and does not clear what the caller
  // already collected.
  std::vector<std::u16string> prefixes{u"kept"};
  GetAppNamePrefixes(&m_settings, &prefixes);
  EXPECT_EQ(prefixes, (std::vector<std::u16string>{u"kept", u"Microsoft Word - ",
                                                   u"Microsoft Excel - ", u""}));

  std::u16string name = u"Microsoft Excel - book.xlsx";
  StripAppNamePrefix(&m_settings, name);
  EXPECT_EQ(name, u"Microsoft Excel - book.xlsx") << "switch unreadable";
  StripAppNamePrefix(nullptr, name);
  EXPECT_EQ(name, u"Microsoft Excel - book.xlsx");
  // The switch must be "On" before anything is cut. The same name that came back untouched above
  // now loses "Microsoft Excel - " and leaves "book.xlsx".
  Option("RemoveAppNamefromDocName") = "On";
  StripAppNamePrefix(&m_settings, name);
  EXPECT_EQ(name, u"book.xlsx");
  name = u"Notes on Microsoft Word - usage";
  StripAppNamePrefix(&m_settings, name);
  EXPECT_EQ(name, u"Notes on Microsoft Word - usage") << "only at the very start";
}

TEST_F(AttrSettingsTest, DependentDefaultsOfAPage) {
  m_settings.featureKeywords["Staple DefaultOption"] = {"None"};
  // A keyword can carry several values. The first is the default, and the second must not show up
  // among the settings made.
  m_settings.featureKeywords["Duplex DefaultOption"] = {"None", "ignored"};
  m_settings.featureKeywords["Collate DefaultOption"] = {"On"};
  Option("Staple") = "DualLeft";
  EXPECT_TRUE(ApplyDependentDefaults(&m_data, "Finishing"));
  // Children by kind: the radio group, the combo box, the button, the check box (every
  // feature of its switch, InputBin without a default).
  EXPECT_EQ(m_settings.sets,
            (Sets{{"Staple", "None"}, {"Duplex", "None"}, {"Collate", "On"}, {"Duplex", "None"}}));
  // A page name that the layout does not know is a caller's error and throws; it is not reported
  // as false.
  EXPECT_THROW(ApplyDependentDefaults(&m_data, "NoSuchPage"), std::invalid_argument);
}

// --- Customisation ------------------------------------------------------------------------

class DriverCustomizeTest : public AttrSettingsTest {
 protected:
  // The settings and layout are set up first, then the sample device, which the printer data test
  // opens by name. The other tests here need only the keywords.
  void SetUp() override {
    AttrSettingsTest::SetUp();
    host::installSampleDevice();
  }
};

TEST_F(DriverCustomizeTest, KindFromTheDescription) {
  struct Case {
    const char* pdctId;
    const char* flag;
    int32_t kind;
  };
  // A non-empty id gives kind 1 and wins over the flag. An empty id counts as no id, so the flag
  // "True" gives 2. The flag is compared exactly, so "true" gives 0.
  const Case cases[] = {{nullptr, nullptr, 0}, {"ID-42", nullptr, 1}, {"ID-42", "True", 1},
                        {"", "True", 2},       {nullptr, "True", 2},  {nullptr, "true", 0}};
  for (const Case& c : cases) {
    m_settings.keywords.clear();
    if (c.pdctId != nullptr) m_settings.keywords["*PDCTID:"] = c.pdctId;
    if (c.flag != nullptr) m_settings.keywords["*CustomizedDriver:"] = c.flag;
    CDriverCustomizeInfo info(&m_settings, nullptr, nullptr);
    bool evaluated = false;
    EXPECT_EQ(info.IsCustomized(&evaluated), c.kind != 0);
    // Kind 0 is a real answer too. The flag says that the question could be decided, not that the
    // driver is customised.
    EXPECT_TRUE(evaluated);
    EXPECT_EQ(info.GetKind(), c.kind);
  }
}

TEST_F(DriverCustomizeTest, PrinterDataFallBack) {
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &printer, nullptr));
  // With no settings manager the printer data is the only source. The object is kept for the whole
  // test so that it can be asked again after the value has been stored.
  CDriverCustomizeInfo unknown(nullptr, nullptr, printer);
  // Starts as true, so the false expected below can only come from the call itself.
  bool evaluated = true;
  EXPECT_FALSE(unknown.IsCustomized(&evaluated));
  EXPECT_FALSE(evaluated) << "no printer data yet";
  // An undecided object has no kind to store and must not write one.
  EXPECT_FALSE(unknown.Save());

  m_settings.keywords["*CustomizedDriver:"] = "True";
  // This object has both sources. It takes kind 2 from the description, and Save puts that number
  // in the printer data, where the first object can find it.
  CDriverCustomizeInfo described(&m_settings, nullptr, printer);
  EXPECT_TRUE(described.Save());
  DWORD stored = 0;
  ASSERT_TRUE(GetPrinterDataDword(printer, u"", u"CustomizedDriver", stored));
  EXPECT_EQ(stored, 2u);

  EXPECT_TRUE(unknown.IsCustomized(&evaluated)) << "retried after the failure";
  EXPECT_TRUE(evaluated);
  EXPECT_EQ(unknown.GetKind(), 2);
  std::string text;
  // The stored number restores only the kind. Description keywords still need a settings manager,
  // so the text cannot be read through this object.
  EXPECT_EQ(GetDescriptionKeyword(unknown, "*PDCTID:", &text), E_FAIL);
  ClosePrinter(printer);
}

TEST_F(DriverCustomizeTest, NotCustomizedNeedsNoConstraintEngine) {
  // Neither *PDCTID: nor *CustomizedDriver: is set, so the change is allowed before any constraint
  // question is put.
  EXPECT_TRUE(CanChangeOptionUnderCustomization(&m_data, "Staple", "TopLeft"));
  EXPECT_EQ(m_data.constraintCalls, 0);
}

TEST_F(DriverCustomizeTest, LockedSettingsRefuseTheChange) {
  // A non-empty id makes the driver customised, and without it the locks below would not be looked
  // at. A lock needs both keywords: "NotChange" and the default option that it holds.
  m_settings.keywords["*PDCTID:"] = "ID-42";
  // Staple is locked to "None"; Duplex is locked to "None" too.
  for (const char* f : {"Staple", "Duplex"}) {
    m_settings.featureKeywords[std::string(f) + " *CustomizeFlag:"] = {"NotChange"};
    m_settings.featureKeywords[std::string(f) + " DefaultOption"] = {"None"};
  }
  Option("Staple") = "None";
  EXPECT_TRUE(CanChangeOptionUnderCustomization(&m_data, "Staple", "None")) << "current option";
  EXPECT_FALSE(CanChangeOptionUnderCustomization(&m_data, "Staple", "TopLeft"));

  // Collate is free, but its choice is blocked by a locked setting or changes one.
  EXPECT_TRUE(CanChangeOptionUnderCustomization(&m_data, "Collate", "Off"));
  // Collate itself has no lock. It is refused because state 9 reports a block and the constraining
  // setting, Staple at "None", is exactly a locked feature at its locked option.
  m_data.whyState = 9;
  m_data.constraining = {{"Staple", "None"}};
  EXPECT_FALSE(CanChangeOptionUnderCustomization(&m_data, "Collate", "Off"));
  m_data.whyState = 2;  // a change, not a block: the constraining settings do not count
  EXPECT_TRUE(CanChangeOptionUnderCustomization(&m_data, "Collate", "Off"));
  // The unlocked InputBin comes first and does not settle the answer. The Duplex entry after it
  // names the locked option "None", and that one refuses the change.
  m_data.changes = {{"InputBin", "Auto"}, {"Duplex", "None"}};
  EXPECT_FALSE(CanChangeOptionUnderCustomization(&m_data, "Collate", "Off"));
  m_data.changes = {{"Duplex", "DuplexLongEdge"}};
  EXPECT_TRUE(CanChangeOptionUnderCustomization(&m_data, "Collate", "Off"))
      << "a change to another option than the locked one";
}

}  // namespace attr_settings_test
