// tests/pf/ui/controls/dspinfo_test.cpp - display-information objects over a settings map
// The facade over a map of settings and a state source whose feature states and
// constrained options a test sets; choices run through the facade's constraint action.
#include "qvui/controls/dspinfo.h"

#include "qvpf/cst.h"
#include "qvpf/cst_message.h"
#include "qvpf/datamgr.h"
#include "support/fake_cst_handler.h"
#include "support/settings_mgr.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace dspinfo_test {
namespace {

using namespace Qvpf;
using Sets = std::vector<std::pair<std::string, std::string>>;

/// Feature states and constrained options as a test sets them.
class StateSource : public pftest::FakeCstHandler {
 public:
  // A feature with no entry answers kCstNormal, so a test lists just the ones that matter to it.
  std::map<std::string, int32_t> features;
  std::vector<std::pair<std::string, int32_t>> options;  // of every feature asked for

  int32_t GetFeatureState(const char* feature) override {
    const auto it = features.find(feature);
    return it != features.end() ? it->second : kCstNormal;
  }
  // Hands out the same records whatever window, flags or feature are asked for, with an empty
  // message text. It returns true even when options is empty; info is then left as it came.
  bool GetConstrainedOptions(UINT_PTR, DWORD, const char*, CCstOptionsInfo& info) override {
    for (const auto& [option, state] : options) info.AddOption(option, state, "");
    return true;
  }
};

/// The settings map, answering "NeedOptionUpdate" when a test sets it.
class Settings : public pftest::SettingsMgr {
 public:
  // Three answers: empty makes the attribute unreadable (E_FAIL), while false and true come back
  // as a one-byte value of 0 or 1.
  std::optional<bool> needOptionUpdate;
  HRESULT GetFeatureAttribute(const char*, const char* keyword, DWORD* type, const BYTE** value,
                              DWORD* size) override {
    // On failure the output arguments stay untouched. Keywords other than "NeedOptionUpdate" fail
    // here too, whatever the test has set.
    if (!needOptionUpdate || std::string(keyword) != "NeedOptionUpdate") return E_FAIL;
    m_byte = *needOptionUpdate ? 1 : 0;
    *type = 0;
    *value = &m_byte;
    *size = 1;
    return S_OK;
  }

 private:
  // The caller receives a pointer to this byte, so it has to be a member: a local would be gone
  // once GetFeatureAttribute returns.
  BYTE m_byte = 0;
};

class DspInfoTest : public ::testing::Test {
 protected:
  // Both sources are connected before a test creates its first CDspInfo, because those objects
  // reach settings and states through m_data.
  void SetUp() override {
    m_data.SetDeviceModelMgr(&m_settings);
    m_data.SetCstHandler(&m_source);
    // The tests run with warnings shown unless they say otherwise; "NotShow" maps some constraint
    // kinds to different option states, as kOptionStates lists.
    m_settings.options["WarningDisplaying"] = "Show";
  }
  /// A feature with \p options (display names "<option> text") whose current is the first.
  void Options(const std::string& feature, const std::vector<std::string>& options) {
    m_settings.optionNames[feature] = options;
    for (const auto& o : options)
      m_settings.optionDisplayNames[feature + " " + o] =
          std::u16string(o.begin(), o.end()) + u" text";
    // Precondition: options must not be empty, since front() has no defined result on an empty
    // vector.
    m_settings.options[feature] = options.front();
  }
  // Create just picks the class and leaves the object without a feature, so SetFeature must follow
  // to bind it. A first binding has to report true.
  std::unique_ptr<CDspInfo> Bound(const std::string& feature) {
    std::unique_ptr<CDspInfo> info(CDspInfo::Create(&m_data, feature, nullptr));
    EXPECT_TRUE(info->SetFeature(feature));
    return info;
  }
  /// A list whose option states are \p states, by the constraint kinds that give them.
  std::unique_ptr<CDspInfo> WithStates(const std::vector<int32_t>& kinds) {
    // Names follow the position, O0, O1 and so on, so a test can address the option at index 1 as
    // "O1".
    std::vector<std::string> names;
    for (size_t i = 0; i < kinds.size(); ++i) names.push_back("O" + std::to_string(i));
    Options("List", names);
    // A test may call this twice; the records of the first list must not carry over to the second,
    // which reuses the same names.
    m_source.options.clear();
    // A kCstNormal entry gets no record at all. For {kCstNormal, kCstNotAllow} the source holds
    // the single record {"O1", kCstNotAllow}, and O0 stays in state 0.
    for (size_t i = 0; i < kinds.size(); ++i)
      if (kinds[i] != kCstNormal) m_source.options.emplace_back(names[i], kinds[i]);
    auto info = Bound("List");
    // A freshly bound list has all its options in state 0; this refresh is what turns the records
    // into states.
    info->RefreshOptionStates();
    return info;
  }

  // Order matters: m_data keeps pointers to the settings and the source, so both are declared
  // before it and are destroyed after it. m_creator is built on the address of m_data and
  // therefore comes last.
  Settings m_settings;
  StateSource m_source;
  CDataMgr m_data;
  CCstMessageCreator m_creator{&m_data, u"", nullptr};
};

// --- Which class, and the limits it reads --------------------------------------------------

struct CreateCase {
  const char* name;
  // Which parts of the description exist: option names, "*MaxLength:" and "*MaxValue:".
  bool options, maxLength, maxValue;
  // A type_info cannot be copied, so the case refers to it; the object behind a typeid expression
  // lives until the program ends.
  const std::type_info& type;
};
// Rows with two flags fix the precedence: options win over a maximum value, and a maximum value
// wins over a maximum length. A maximum length beside options selects CDspInfo_SelectText instead
// of CDspInfo_Select.
const CreateCase kCreateCases[] = {
    {"OptionsAndMaxLength", true, true, false, typeid(CDspInfo_SelectText)},
    {"OptionsOnly", true, false, true, typeid(CDspInfo_Select)},
    {"MaxValue", false, true, true, typeid(CDspInfo_Value)},
    {"MaxLengthOnly", false, true, false, typeid(CDspInfo_Text)},
    {"Nothing", false, false, false, typeid(CDspInfo)},
};

class DspInfoCreateTest : public DspInfoTest, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(DspInfoCreateTest, PicksTheClassFromTheDescription) {
  const CreateCase& c = GetParam();
  if (c.options) m_settings.optionNames["F"] = {"A", "B"};
  if (c.maxLength) m_settings.featureKeywords["F *MaxLength:"] = {"12"};
  if (c.maxValue) m_settings.featureKeywords["F *MaxValue:"] = {"99"};
  // Calls Create directly instead of Bound, because the last check needs the object before
  // SetFeature has given it a name.
  std::unique_ptr<CDspInfo> info(CDspInfo::Create(&m_data, "F", nullptr));
  // Applied to a reference to a polymorphic class, typeid yields the type of the object actually
  // made, not CDspInfo.
  const CDspInfo& made = *info;
  EXPECT_EQ(typeid(made), c.type);
  EXPECT_EQ(info->GetFeatureName(), "") << "made unbound";
}
INSTANTIATE_TEST_SUITE_P(Kinds, DspInfoCreateTest, ::testing::ValuesIn(kCreateCases),
                         [](const auto& i) { return std::string(i.param.name); });

// The sign counts as a character: "999" has three and "-1000" has five, so the maximum length is 5
// although the maximum value is the shorter text. The minimum length is 1.
TEST_F(DspInfoTest, ValueDigitCountIsTheLongerLimitText) {
  m_settings.featureKeywords["N *MaxValue:"] = {"999"};
  m_settings.featureKeywords["N *MinValue:"] = {"-1000"};
  auto info = Bound("N");
  EXPECT_EQ(info->GetMaxLength(), 5);
  EXPECT_EQ(info->GetMinLength(), 1);
  EXPECT_EQ(info->GetMaxValue(), 999);
  EXPECT_EQ(info->GetMinValue(), -1000);
}

// atol takes the leading digits and stops at the first other character, so "63 characters" gives
// 63; a text without leading digits, such as "x", gives 0.
TEST_F(DspInfoTest, TextLimitsReadAsAtolDoes) {
  m_settings.featureKeywords["T *MaxLength:"] = {"63 characters"};
  m_settings.featureKeywords["T *MinLength:"] = {"x"};
  auto info = Bound("T");
  EXPECT_EQ(info->GetMaxLength(), 63);
  EXPECT_EQ(info->GetMinLength(), 0);
}

TEST_F(DspInfoTest, RebindingResetsTheStateAndReadsTheDisplayName) {
  m_settings.displayNames["A"] = u"&First";
  m_source.features["A"] = kCstDimOut;
  auto info = Bound("A");
  EXPECT_EQ(info->GetFeatureText(), u"&First");
  // True means that the state changed, here from normal to disabled.
  EXPECT_TRUE(info->RefreshState());
  EXPECT_EQ(info->GetDisplayState(), kDspDisabled);
  EXPECT_FALSE(info->SetFeature("A")) << "same feature";
  // "B" has neither a feature state nor a display name, so anything left over from "A" would show
  // in the two checks below.
  EXPECT_TRUE(info->SetFeature("B"));
  EXPECT_EQ(info->GetDisplayState(), kDspNormal);
  EXPECT_EQ(info->GetFeatureText(), u"") << "no display name";
}

// --- States -------------------------------------------------------------------------------

struct FeatureStateCase {
  const char* name;
  int32_t constraint;
  int32_t display;  // from an earlier state of 8
};
const FeatureStateCase kFeatureStates[] = {
    {"Checked", kCstChecked, kDspMarked}, {"DimOut", kCstDimOut, kDspDisabled},
    {"Hide", kCstHide, kDspHidden},       {"Normal", kCstNormal, kDspNormal},
    {"Show", kCstShow, kDspNormal},       {"SelectionChange", kCstSelectionChange, kDspDisabled},
};

class DspInfoFeatureStateTest : public DspInfoTest,
                                public ::testing::WithParamInterface<FeatureStateCase> {};

TEST_P(DspInfoFeatureStateTest, MapsTheConstraintState) {
  auto info = Bound("F");
  // Every row starts from disabled. RefreshState reports a change, so the rows that end in
  // kDspDisabled again, DimOut and SelectionChange, expect false and the others true.
  m_source.features["F"] = kCstDimOut;
  ASSERT_TRUE(info->RefreshState());
  m_source.features["F"] = GetParam().constraint;
  EXPECT_EQ(info->RefreshState(), GetParam().display != kDspDisabled);
  EXPECT_EQ(info->GetDisplayState(), GetParam().display);
}
INSTANTIATE_TEST_SUITE_P(Kinds, DspInfoFeatureStateTest, ::testing::ValuesIn(kFeatureStates),
                         [](const auto& i) { return std::string(i.param.name); });

struct OptionStateCase {
  const char* name;
  int32_t constraint;
  // Expected states with "WarningDisplaying" at "Show" and at "NotShow". They differ for Change (2
  // or 1), SelectionChange (3 or 1) and Marked (4 or 5).
  int32_t withWarnings, withoutWarnings;
};
const OptionStateCase kOptionStates[] = {
    {"SilentChange", kCstSilentChange, 1, 1},
    {"Change", kCstChange, 2, 1},
    {"SelectionChange", kCstSelectionChange, 3, 1},
    {"Selection", kCstSelection, 3, 3},
    {"Marked", kCstMarked, 4, 5},
    {"NotAllow", kCstNotAllow, 6, 6},
    {"DimOut", kCstDimOut, 8, 8},
    {"Hide", kCstHide, 9, 9},
    {"Show", kCstShow, 0, 0},
    {"CheckedKeepsIt", kCstChecked, 6, 6},  // from an earlier NOTALLOW
};

class DspInfoOptionStateTest : public DspInfoTest,
                               public ::testing::WithParamInterface<OptionStateCase> {};

TEST_P(DspInfoOptionStateTest, MapsTheConstraintKindWithAndWithoutWarnings) {
  for (const char* warnings : {"Show", "NotShow"}) {
    SCOPED_TRACE(warnings);
    m_settings.options["WarningDisplaying"] = warnings;
    // Option 1 starts in state 6 so that the CheckedKeepsIt row can show kCstChecked leaving an
    // earlier state alone. From state 0 a kept state would look the same as a reset one.
    auto info = WithStates({kCstNormal, kCstNotAllow});
    // Replaces the NotAllow record that WithStates left, so the refresh sees one record, for
    // option 1 alone.
    m_source.options = {{"O1", GetParam().constraint}};
    info->RefreshOptionStates();
    EXPECT_EQ(info->GetOptionState(1), std::string(warnings) == "Show"
                                           ? GetParam().withWarnings
                                           : GetParam().withoutWarnings);
    EXPECT_EQ(info->GetOptionState(0), 0) << "no record";
  }
}
INSTANTIATE_TEST_SUITE_P(Kinds, DspInfoOptionStateTest, ::testing::ValuesIn(kOptionStates),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DspInfoTest, HideOfTheOptionTheAdministratorLockedDoesNotHideIt) {
  // Two keywords make the lock: the "NotChange" flag and the default option it holds the feature
  // to. Both are set before WithStates because that call already computes the states.
  m_settings.featureKeywords["List *CustomizeFlag:"] = {"NotChange"};
  m_settings.featureKeywords["List DefaultOption"] = {"O1"};
  // All three options are reported hidden, so the 0 of O1 can come from nothing but the lock.
  auto info = WithStates({kCstHide, kCstHide, kCstHide});
  EXPECT_EQ(info->GetOptionState(0), 9);
  EXPECT_EQ(info->GetOptionState(1), 0) << "locked to this option";
  EXPECT_EQ(info->GetOptionState(2), 9);
}

TEST_F(DspInfoTest, OptionStateChangesAreReported) {
  auto info = WithStates({kCstNormal, kCstNormal});
  // WithStates has refreshed once with no records, so the first refresh here moves O1 from 0 to 6
  // and reports it; the second finds the same states.
  m_source.options = {{"O1", kCstNotAllow}};
  EXPECT_TRUE(info->RefreshOptionStates());
  EXPECT_FALSE(info->RefreshOptionStates()) << "nothing new";
}

// --- Visible and selectable options ----------------------------------------------------------

TEST_F(DspInfoTest, VisibleOptionsSkipHiddenOnes) {
  auto info = WithStates({kCstHide, kCstNormal, kCstHide, kCstNormal});  // 9, 0, 9, 0
  // Visible positions count past state 9: options 1 and 3 are visible positions 0 and 1. A
  // position beyond the last visible option answers 0, which a caller cannot tell from a real
  // index 0.
  EXPECT_EQ(info->GetIndexOfVisible(1), 3u);
  EXPECT_EQ(info->GetIndexOfVisible(0), 1u);
  EXPECT_EQ(info->GetIndexOfVisible(2), 0u) << "not that many";
  // The argument is an exclusive upper index: below 3 lies one visible option, index 1. An
  // argument past the end, 10 for four options, counts the whole list.
  EXPECT_EQ(info->CountVisibleOptions(3), 1u);
  EXPECT_EQ(info->CountVisibleOptions(10), 2u);
}

TEST_F(DspInfoTest, NextSelectableWrapsToTheFirstFreeOption) {
  // States 0, 6, 8, 1.
  auto info = WithStates({kCstNormal, kCstNotAllow, kCstDimOut, kCstSilentChange});
  // From index 1 the search passes option 2 (state 8) and stops at 3, since state 1 can be
  // selected. From 3 it wraps round to 0.
  info->SetCurrentIndex(1);
  EXPECT_EQ(info->GetNextSelectableIndex(), 3u);
  info->SetCurrentIndex(3);
  EXPECT_EQ(info->GetNextSelectableIndex(), 0u);
  // With both options in state 6 the search comes full circle, so the result may itself be an
  // option that cannot be selected.
  auto none = WithStates({kCstNotAllow, kCstNotAllow});
  none->SetCurrentIndex(1);
  EXPECT_EQ(none->GetNextSelectableIndex(), 1u) << "back at the current one";
}

TEST_F(DspInfoTest, NoOptionIndexAnswersNothing) {
  Options("Mixed", {"A", "B"});
  // Options together with a maximum length give the CDspInfo_SelectText class, which also accepts
  // text that matches no option.
  m_settings.featureKeywords["Mixed *MaxLength:"] = {"20"};
  auto info = Bound("Mixed");
  m_settings.wides["Mixed"] = u"typed";
  EXPECT_TRUE(info->ReadValue());
  ASSERT_EQ(info->GetCurrentIndex(), 2u) << "the option count: no option";
  EXPECT_EQ(info->GetOptionName(2), "");
  EXPECT_EQ(info->GetOptionText(2), u"");
  EXPECT_EQ(info->GetOptionState(2), 0);
  EXPECT_FALSE(info->WriteValue()) << "the text is the feature's";
  EXPECT_FALSE(info->ReadValue()) << "unchanged text";
  EXPECT_EQ(info->GetCurrentIndex(), 2u);
  // The match is made on the display name that Options() gives, "B text", not on the option name
  // "B".
  m_settings.wides["Mixed"] = u"B text";
  EXPECT_TRUE(info->ReadValue());
  EXPECT_EQ(info->GetCurrentIndex(), 1u) << "the text of an option";
}

// --- The option list -----------------------------------------------------------------------------

TEST_F(DspInfoTest, OptionListIsRebuiltOnlyWhenAskedAndDifferent) {
  Options("List", {"A", "B"});
  auto info = Bound("List");
  ASSERT_EQ(info->GetOptionCount(), 2u);
  // Option B is put in state 6 first, so that the rebuild further down visibly resets it to 0.
  m_source.options = {{"B", kCstNotAllow}};
  info->RefreshOptionStates();
  m_settings.optionNames["List"] = {"A", "B", "C"};
  m_settings.needOptionUpdate = false;
  EXPECT_FALSE(info->SetFeature("List"));
  EXPECT_EQ(info->GetOptionCount(), 2u) << "NeedOptionUpdate false";
  m_settings.needOptionUpdate = true;
  EXPECT_TRUE(info->SetFeature("List"));
  EXPECT_EQ(info->GetOptionCount(), 3u);
  EXPECT_EQ(info->GetOptionState(1), 0) << "a new list starts in state 0";
  // With the attribute unreadable the option names are compared instead. They are the same three,
  // so the list and its states stay; B is back at 6 from the refresh just before.
  m_settings.needOptionUpdate.reset();
  info->RefreshOptionStates();
  EXPECT_FALSE(info->SetFeature("List")) << "unreadable, same options";
  EXPECT_EQ(info->GetOptionState(1), 6) << "the list kept with its states";
  // The attribute is still unreadable here and now the names are too, so there is nothing to
  // compare or rebuild from.
  m_settings.optionNames.erase("List");
  EXPECT_FALSE(info->SetFeature("List"));
  EXPECT_EQ(info->GetOptionCount(), 3u) << "unreadable names keep the list";
}

TEST_F(DspInfoTest, AddedOptionsGoToTheFront) {
  CDspInfo_Select info(&m_data, nullptr);
  // Each call inserts at index 0, so adding A and then B leaves B at 0 and A at 1.
  info.AddOption("A", u"a", 0);
  info.AddOption("B", u"b", 3);
  EXPECT_EQ(info.GetOptionName(0), "B");
  EXPECT_EQ(info.GetOptionState(0), 3);
  EXPECT_EQ(info.FindOptionByText(u"a"), 1u);
  // Not found also answers 0, the index of the first option.
  EXPECT_EQ(info.FindOptionByText(u"none"), 0u);
  // Moves off 0 so that the reset done by ClearOptions can be seen.
  info.SetCurrentIndex(1);
  info.ClearOptions();
  EXPECT_EQ(info.GetOptionCount(), 0u);
  EXPECT_EQ(info.GetCurrentIndex(), 0u);
}

// --- Reads, writes and choices
// ---------------------------------------------------------------------

TEST_F(DspInfoTest, SelectReadsAndWritesOnlyOnADifference) {
  Options("List", {"A", "B", "C"});
  auto info = Bound("List");
  m_settings.options["List"] = "C";
  EXPECT_TRUE(info->ReadValue());
  EXPECT_EQ(info->GetCurrentIndex(), 2u);
  EXPECT_FALSE(info->ReadValue());
  // A setting that names no option falls back to index 0. That still counts as a change, because
  // the index was 2.
  m_settings.options["List"] = "Gone";
  EXPECT_TRUE(info->ReadValue());
  EXPECT_EQ(info->GetCurrentIndex(), 0u) << "not in the list";
  // Empties the log of writes so that the last check counts those of WriteValue alone. The setting
  // still holds "Gone" while index 0 names "A", so the first call writes and the second finds them
  // equal.
  m_settings.sets.clear();
  EXPECT_TRUE(info->WriteValue());
  EXPECT_FALSE(info->WriteValue());
  EXPECT_EQ(m_settings.sets, (Sets{{"List", "A"}}));
}

TEST_F(DspInfoTest, ValueAndTextReadAndWriteOnADifference) {
  m_settings.featureKeywords["N *MaxValue:"] = {"99"};
  auto number = Bound("N");
  // "N" has no number in the settings yet, so the read fails and reports no change.
  EXPECT_FALSE(number->ReadValue()) << "unreadable keeps the value";
  m_settings.ints["N"] = 7;
  EXPECT_TRUE(number->ReadValue());
  EXPECT_EQ(number->GetValue(), 7);
  number->SetValue(8);
  EXPECT_TRUE(number->WriteValue());
  EXPECT_EQ(m_settings.ints["N"], 8);
  EXPECT_FALSE(number->WriteValue());

  m_settings.featureKeywords["T *MaxLength:"] = {"9"};
  auto text = Bound("T");
  m_settings.wides["T"] = u"abc";
  EXPECT_TRUE(text->ReadValue());
  EXPECT_EQ(text->GetText(), u"abc");
  text->SetText(u"xyz");
  EXPECT_TRUE(text->WriteValue());
  EXPECT_EQ(m_settings.wides["T"], u"xyz");
  EXPECT_FALSE(text->WriteValue());
}

TEST_F(DspInfoTest, ChoicesRunThroughTheConstraintAction) {
  Options("List", {"A", "B", "C"});
  auto info = WithStates({kCstNormal, kCstHide, kCstNormal});
  m_settings.sets.clear();
  // Position 1 among the visible options: O0 is position 0, O1 is hidden, so O2 at index 2 is
  // chosen.
  EXPECT_TRUE(info->SelectVisibleOption(&m_creator, 1));
  EXPECT_EQ(info->GetCurrentIndex(), 2u) << "the second visible one";
  EXPECT_EQ(m_settings.options["List"], "O2");
  EXPECT_FALSE(info->SelectVisibleOption(&m_creator, 1)) << "already chosen";

  m_settings.featureKeywords["N *MaxValue:"] = {"99"};
  auto number = Bound("N");
  EXPECT_TRUE(number->SelectValue(&m_creator, 42));
  // The choice arrives as the option text "42", unlike WriteValue, which stores the number itself.
  EXPECT_EQ(m_settings.options["N"], "42");
  EXPECT_FALSE(number->SelectValue(&m_creator, 42));
}

TEST_F(DspInfoTest, CollationClicksCycleThroughRotateSort) {
  Options("Collate", {"Off", "On"});
  m_settings.options["RotateSort"] = "Off";
  auto info = Bound("Collate");
  // The reference form of dynamic_cast throws if Create picked another class, so the test stops
  // here instead of using a wrong object.
  auto& select = dynamic_cast<CDspInfo_Select&>(*info);
  struct Step {
    uint32_t click;  // the visible option clicked
    const char* collate;
    const char* rotate;
  };
  // Starts from Off/Off. The same click on option 0 has two results: with RotateSort Off it keeps
  // Collate On and turns RotateSort On, and with RotateSort On it turns both Off. The fourth step
  // shows that the cycle starts over.
  const Step steps[] = {{1, "On", "Off"}, {0, "On", "On"}, {0, "Off", "Off"}, {1, "On", "Off"}};
  for (const Step& s : steps) {
    EXPECT_TRUE(select.SelectVisibleOptionWithRotateSort(&m_creator, s.click));
    info->ReadValue();  // the refresh after the message
    EXPECT_EQ(m_settings.options["Collate"], s.collate);
    EXPECT_EQ(m_settings.options["RotateSort"], s.rotate);
  }
}

}  // namespace
}  // namespace dspinfo_test
