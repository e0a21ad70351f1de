// tests/pf/framework/feature/customize_test.cpp - customise flags and the customisation
// questions asked of a manager or of a light feature access
#include "qvpf/customize.h"

#include "qvpf/dmliteaccess.h"
#include "support/fake_devicemodelmgr.h"
#include "win/error.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace customize_test {

using Qvpf::CCustomizeInfo;
using Qvpf::CCustomizeState;

// Checks how customisation keyword texts become a flag word and how CCustomizeInfo turns that word
// into answers about a feature. Texts are first parsed straight into a CCustomizeState. The later
// tests put CCustomizeInfo over one of two sources: a manager answering from in-memory maps, or a
// light access that logs what it is asked. A feature's flag decides whether its default counts as
// customised and whether it is locked. The last cases cover a source that succeeds without text
// and having no source at all.
struct ParseCase {
  const char* name;
  std::vector<const char*> texts;  // parsed in order into one fresh state
  uint16_t flags;
};
// "None" replaces the word while the other known texts add bits, so order counts: DefaultOption
// then None goes 0x2 to 0x1, but None then DefaultOption gives 0x1 | 0x2 = 0x3. NotChange is 0x6
// and already contains 0x2, so a later DefaultOption changes nothing.
const ParseCase kParse[] = {
    {"Nothing", {}, 0},
    {"None", {"None"}, 0x1},
    {"DefaultOption", {"DefaultOption"}, 0x2},
    {"NotChange", {"NotChange"}, 0x6},
    {"NoneClearsEarlierBits", {"DefaultOption", "None"}, 0x1},
    {"BitsAddToNone", {"None", "DefaultOption"}, 0x3},
    {"NotChangeKeepsOnDefault", {"NotChange", "DefaultOption"}, 0x6},
    {"UnknownTextLeavesIt", {"DefaultOption", "Locked"}, 0x2},
    {"CaseMatters", {"notchange"}, 0},
    {"WholeTextOnly", {"NotChanged"}, 0},
};

class ParseResetKeywordTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseResetKeywordTest, UpdatesTheFlagWord) {
  CCustomizeState state;
  // One state takes all texts of a case, so each parse starts from the bits the previous one left.
  for (const char* t : GetParam().texts) Qvpf::ParseResetKeyword(&state, t);
  EXPECT_EQ(state.GetFlags(), GetParam().flags);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseResetKeywordTest, ::testing::ValuesIn(kParse),
                         [](const auto& i) { return std::string(i.param.name); });

/// The sample device's customisation as a manager answers it ("DefaultOption" is the
/// customised default where one applies) and the current options.
class CustomizedMgr : public pftest::FakeDeviceModelMgr {
 public:
  // Outer key is the feature, inner key the keyword. Duplex has a default but no flag entry, which
  // shows that a default alone does not count as a customisation.
  std::map<std::string, std::map<std::string, std::string>> keywords = {
      {"TonerSave", {{"*CustomizeFlag:", "NotChange"}, {"DefaultOption", "On"}}},
      {"SleepMode", {{"*CustomizeFlag:", "DefaultOption"}, {"DefaultOption", "Eco"}}},
      {"InputBin", {{"*CustomizeFlag:", "None"}, {"DefaultOption", "Auto"}}},
      {"Duplex", {{"DefaultOption", "None"}}},
  };
  // InputBin and Duplex are absent on purpose of the lookup below: asking for their current option
  // fails.
  std::map<std::string, std::string> current = {{"TonerSave", "On"}, {"SleepMode", "Normal"}};

  HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                 std::vector<std::string>& values) override {
    auto f = keywords.find(feature);
    if (f == keywords.end()) return E_FAIL;
    auto k = f->second.find(keyword);
    // A known feature without the keyword fails just like an unknown feature, so callers cannot
    // tell the two apart.
    if (k == f->second.end()) return E_FAIL;
    // The value is appended; anything already in the caller's vector stays in front of it.
    values.push_back(k->second);
    return S_OK;
  }
  HRESULT GetOptionString(const std::string& feature, std::string& value) override {
    auto it = current.find(feature);
    if (it == current.end()) return E_FAIL;
    value = it->second;
    return S_OK;
  }
};

struct PredicateCase {
  const char* feature;
  bool notChangeable, hasDefault;
  const char* lockedTo;  // the one option IsLockedToOption accepts, or ""
};
// TonerSave (0x6) is both unchangeable and customised, SleepMode (0x2) is customised only.
// InputBin has the default "Auto", but its flag "None" makes both answers false.
constexpr PredicateCase kPredicates[] = {
    {"TonerSave", true, true, "On"}, {"SleepMode", false, true, ""},
    {"InputBin", false, false, ""},  {"Duplex", false, false, ""},  // no "*CustomizeFlag:" at all
    {"Unknown", false, false, ""},
};

class CustomizeInfoTest : public ::testing::TestWithParam<PredicateCase> {
 protected:
  CustomizedMgr m_manager;
};

TEST_P(CustomizeInfoTest, AnswersThePredicates) {
  const PredicateCase& c = GetParam();
  CCustomizeInfo info(&m_manager);
  EXPECT_EQ(info.IsNotChangeable(c.feature), c.notChangeable);
  EXPECT_EQ(info.HasCustomizedDefault(c.feature), c.hasDefault);
  // Every option is tried on every feature, so refusals are checked as well. SleepMode must refuse
  // even "Eco", its own customised default, because a replaced default is not a lock.
  for (const char* option : {"On", "Off", "Eco", "Auto"}) {
    EXPECT_EQ(info.IsLockedToOption(c.feature, option), std::string(option) == c.lockedTo)
        << option;
  }
}

INSTANTIATE_TEST_SUITE_P(Sample, CustomizeInfoTest, ::testing::ValuesIn(kPredicates),
                         [](const auto& i) { return std::string(i.param.feature); });

TEST(CustomizeInfo, CustomizedDefaultMustAlsoBeCurrent) {
  CustomizedMgr manager;
  CCustomizeInfo info(&manager);
  std::string option;
  ASSERT_TRUE(info.GetCustomizedDefault("SleepMode", &option));
  EXPECT_EQ(option, "Eco");
  EXPECT_FALSE(info.IsCustomizedDefaultCurrent("SleepMode", "Eco"));  // current is Normal
  // The map changes after info was built and already asked once. The next answer follows it, so
  // the current option is read on each call and not remembered.
  manager.current["SleepMode"] = "Eco";
  EXPECT_TRUE(info.IsCustomizedDefaultCurrent("SleepMode", "Eco"));
  // "Normal" is now neither the customised default nor the current option.
  EXPECT_FALSE(info.IsCustomizedDefaultCurrent("SleepMode", "Normal"));
  EXPECT_FALSE(CCustomizeInfo(nullptr).IsCustomizedDefaultCurrent("SleepMode", "Eco"));
}

TEST(CustomizeInfo, AnswerWithoutTextLeavesTheState) {
  class EmptyMgr : public pftest::FakeDeviceModelMgr {
    HRESULT GetFeatureKeywordValue(const std::string&, const std::string&,
                                   std::vector<std::string>&) override {
      return S_OK;
    }
  } manager;
  // Starts from a non-zero word, so that clearing or overwriting the state would show.
  CCustomizeState state(CCustomizeState::kDefaultOption);
  // True here means only that the question succeeded. It does not promise that a flag text was
  // found.
  EXPECT_TRUE(CCustomizeInfo(&manager).GetCustomizeState("TonerSave", &state));
  EXPECT_EQ(state.GetFlags(), CCustomizeState::kDefaultOption);
}

/// A light access that records the keywords asked.
class RecordingLiteAccess : public Qvpf::CDMLiteAccess {
 public:
  // The base gets null for all five arguments; the override below builds its answers from its own
  // arguments alone.
  RecordingLiteAccess() : CDMLiteAccess(nullptr, nullptr, nullptr, nullptr, nullptr) {}
  std::vector<std::string> asked;
  HRESULT GetFeatureKeyword(const std::string& feature, const std::string& keyword,
                            std::vector<std::string>* values) override {
    // Logged before the feature is checked, so questions that fail are recorded too.
    asked.push_back(keyword);
    if (feature != "TonerSave") return E_FAIL;
    // Any keyword other than the flag gets "On", which is why the "*Security:" question below
    // succeeds.
    values->push_back(keyword == "*CustomizeFlag:" ? "NotChange" : "On");
    return S_OK;
  }
};

TEST(CustomizeInfo, LightAccessIsAskedForTheDescriptionKeywords) {
  RecordingLiteAccess lite;
  CCustomizeInfo info(nullptr, &lite);
  EXPECT_TRUE(info.IsLockedToOption("TonerSave", "On"));
  // Comparing the whole list fixes order and count: the flag first, then the default, each once.
  // The light access is asked for "*DefaultOption:", while the manager's map above uses
  // "DefaultOption".
  EXPECT_EQ(lite.asked, (std::vector<std::string>{"*CustomizeFlag:", "*DefaultOption:"}));
  std::vector<std::string> values;
  // GetAttribute hands the caller's keyword on unchanged.
  EXPECT_EQ(info.GetAttribute("TonerSave", "*Security:", &values), S_OK);
  EXPECT_EQ(lite.asked.back(), "*Security:");
}

TEST(CustomizeInfo, WithoutManagerOrAccessEverythingFails) {
  CCustomizeInfo info;
  std::vector<std::string> values;
  EXPECT_EQ(info.GetAttribute("TonerSave", "*CustomizeFlag:", &values), E_FAIL);
  EXPECT_FALSE(info.IsNotChangeable("TonerSave"));
  EXPECT_FALSE(info.HasCustomizedDefault("TonerSave"));
  // A marker value: a failed question must leave the caller's string as it was.
  std::string option = "kept";
  EXPECT_FALSE(info.GetCustomizedDefault("TonerSave", &option));
  EXPECT_EQ(option, "kept");
}

}  // namespace customize_test
