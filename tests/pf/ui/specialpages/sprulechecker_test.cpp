// tests/pf/ui/specialpages/sprulechecker_test.cpp - the special-pages rules
// Every rule against the sample's macros (sizes A4 and LETTER, types Plain and Thick are
// allowed; "Small" is A5 only; the "None" output method allows Plain only), the custom-size
// macro texts, and the unavailable options of the Add dialogs.

#include "qvui/specialpages/sprulechecker.h"

#include "fake_cst_handler.h"
#include "fake_devicemodelmgr.h"
#include "qvpf/cst.h"
#include "qvpf/cst_handler.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "sp_datamgr.h"
#include "support/sample_manager.h"
#include "vnf/sample_desc.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace sprulechecker_test {

using namespace Qvpf;

/// The sample's facade: counts the silent actions per feature, can answer chosen macros
/// (nullopt: not defined) and throw while collecting one feature's constrained options.
class RuleDataMgr : public pftest::TextDataMgr {
 public:
  // Counts add up over all runs of one test, because nothing resets them between two RunOver
  // calls.
  std::map<std::string, int> actions;
  // Keyed by the macro name including its "@". A name without an entry goes on to the real
  // evaluation.
  std::map<std::string, std::optional<std::vector<std::string>>> macros;
  std::string throwOn;

  bool ApplyConstraintActionSilently(const char* feature, const char* option,
                                     ICstHandler* handler) override {
    // Counted before the call is passed on, so an action is recorded whatever the base class
    // returns.
    ++actions[feature];
    return CDataMgr::ApplyConstraintActionSilently(feature, option, handler);
  }
  // Chosen macros ignore the argument, and their options are appended to the results rather than
  // replacing them.
  bool EvaluateMacro(const char* macro, const char* argument,
                     std::vector<std::string>& results) override {
    const auto it = macros.find(macro);
    if (it == macros.end()) return CDataMgr::EvaluateMacro(macro, argument, results);
    // An entry holding nullopt reports failure and leaves the results as they were, which is how a
    // test makes a defined macro look undefined.
    if (!it->second) return false;
    results.insert(results.end(), it->second->begin(), it->second->end());
    return true;
  }
  bool GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                             CCstOptionsInfo& info) override {
    // Thrown before the base class is reached, so the failure strikes in the middle of a refresh,
    // with earlier features already collected.
    if (feature == throwOn) throw std::runtime_error("collection failed");
    return CDataMgr::GetConstrainedOptions(a, b, feature, info);
  }
};

/// An element: covers and inserts "Off" the inserter, covers "Both" and "Blank".
struct El {
  // The defaults describe a blank A4 Plain insert that does not use the inserter. Table rows name
  // only what departs from that, so an empty pair of braces stands for this very insert.
  int32_t kind = kSPInsert;
  const char* size = "A4";
  const char* type = "Plain";
  const char* printing = "Blank";
  const char* inserter = "Off";
  const char* cover = "Both";
  const char* duplex = "None";
  int32_t length = 0;
  int32_t width = 0;
};

// Turns the flat description into the class for its kind. Fields that the kind has no constructor
// argument for are dropped silently: a duplex value on a cover or a cover option on an insert has
// no effect. The constructors take the length before the width.
std::unique_ptr<CSPElement> Make(const El& e) {
  switch (e.kind) {
    case kSPFrontCover:
    case kSPBackCover:
      // Front and back covers share one class, so the kind has to be passed along.
      return std::make_unique<CSP_CoverElement>(e.cover, e.size, "White", e.type, e.printing,
                                                e.inserter, "", e.length, e.width, e.kind);
    case kSPInsert:
      return std::make_unique<CSP_InsertElement>("After", e.size, "White", e.type, e.inserter, "",
                                                 1, 1, e.length, e.width);
    // Any kind other than the covers and the insert becomes an exception for page 1 only.
    default:
      return std::make_unique<CSP_ExceptionElement>(e.size, "White", e.type, "", e.length, e.width,
                                                    0, e.duplex, 1, 1);
  }
}

constexpr int32_t F = kSPFrontCover, B = kSPBackCover, I = kSPInsert, X = kSPException;

using Names = std::vector<std::string>;
// Puts the common prefix before each number, so N({"6624"}) gives "SP_CNST_6624".
Names N(std::initializer_list<const char*> numbers) {
  Names out;
  for (const char* n : numbers) out.push_back(std::string("SP_CNST_") + n);
  return out;
}
// Builds the names of a rule that has one pseudo-feature per variant: Fam("6700", kHoles) gives
// "SP_CNST_6700_2HOLES" up to "SP_CNST_6700_COIL".
Names Fam(const char* base, std::initializer_list<const char*> variants) {
  Names out;
  for (const char* v : variants) out.push_back(std::string("SP_CNST_") + base + "_" + v);
  return out;
}
// Names is only an alias of a standard vector, so argument-dependent lookup does not search this
// namespace. The operator is found because its uses stand inside the namespace too.
Names operator+(Names a, const Names& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// The array behind an initializer_list at namespace scope lives as long as the list object, so the
// table and the later tests can both read it. It stands above kRules, which uses it while being
// initialised.
const std::initializer_list<const char*> kHoles = {"2HOLES", "3HOLES", "4HOLES", "COIL"};
const std::initializer_list<const char*> kFolds = {"Z_FOLD", "THREE_FOLD", "TWO_FOLD",
                                                   "TWO_FOLD_MULTI"};
const std::initializer_list<const char*> kOutputs = {"FACEUP",  "TOP",      "LARGESTACK",
                                                     "HCSTACK", "FACEDOWN", "MAILBIN"};
// The outputs of kOutputs plus "NONE", for the rules that also cover the None output method.
const std::initializer_list<const char*> kZOutputs = {"NONE",     "TOP",     "LARGESTACK", "FACEUP",
                                                      "FACEDOWN", "HCSTACK", "MAILBIN"};

// Runs the checker against a real constraint handler built on the sample description, with
// RuleDataMgr in between to watch and steer the calls.
class SPRuleTest : public pftest::SampleManagerTest {
 protected:
  void SetUp() override {
    pftest::SampleManagerTest::SetUp();
    // A fatal assertion in the base SetUp leaves only that function. Without this check the
    // handler would be created from a description that may not be there.
    if (HasFatalFailure()) return;
    // The handler is given the description and the manager of the base fixture, which is why
    // TearDown releases it before the base cleans up.
    m_cst.reset(CCstHandler::Create(m_desc.get(), &m_mgr));
    ASSERT_NE(m_cst, nullptr);
    m_data.SetDeviceModelMgr(&m_mgr);
    m_data.SetCstHandler(m_cst.get());
  }
  void TearDown() override {
    // The display info map is reached through a global function and would otherwise carry its
    // elements into the next test.
    DestroySPDisplayInfoMap();
    m_cst.reset();
    pftest::SampleManagerTest::TearDown();
  }
  /// The list of key 0 made of \p elements, then one run of a fresh checker.
  void RunOver(const std::vector<El>& elements) {
    // The elements of an earlier run are still in the list, so it is emptied before the new ones
    // are added.
    auto& list = GetSPDisplayInfo(GetSPDisplayInfoMap(), 0)->Elements();
    list.clear();
    for (const El& e : elements) list.push_back(Make(e));
    // Only the checker is fresh. Option values and action counts stay in m_data, and this is what
    // lets a second run show that rules are cleared again.
    CSPRuleChecker checker(&m_data);
    checker.Run();
  }
  std::string Get(const std::string& feature) {
    std::string value;
    // A failed read gives a text that equals neither "True" nor "False", so it cannot pass for
    // either answer.
    return SUCCEEDED(m_data.GetOptionString(feature, value)) ? value : "(failed)";
  }
  /// Every pseudo-feature of the sample's description.
  Names SampleRules() {
    std::vector<std::string> features;
    m_data.GetFeatureNames(features);
    Names out;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    for (const std::string& f : features)
      if (f.rfind("SP_CNST_", 0) == 0) out.push_back(f);
    return out;
  }

  // m_data receives this as a raw pointer, so it has to stay alive for as long as checkers run.
  std::unique_ptr<ICstHandler> m_cst;
  RuleDataMgr m_data;
};

// --- every rule ----------------------------------------------------------------------------

struct RuleCase {
  // Used as the test name, so it must be unique in the table and made of letters and digits.
  const char* name;
  Names features;  // "True" after the breaking list, "False" after the passing one
  // One list that must set all features of the row. It may hold several elements when the features
  // need different kinds.
  std::vector<El> breaks;
  std::vector<El> passes;
  // Set where the rule must also go through ApplyConstraintActionSilently, exactly once in the
  // breaking run.
  bool byAction = false;
};

// A cover with the default values: A4, Plain, blank, "Both" and not from the inserter.
const El kBlankFront{.kind = F};

// Most size rows break with A5 or LEDGER and most type rows with "Recycled", as the sample's
// macros do not list them. The passing list usually keeps the kind and changes one value, so the
// rule is shown to look at that value. Double braces hold a list of one default insert, while the
// single empty pair in R112 is a list without elements. The CannotInvert, Tab, Coated and
// PrePrinted rows work the other way round: being in the macro breaks them.
const RuleCase kRules[] = {
    {"R1", N({"6624"}), {{.kind = F, .type = "Recycled"}}, {{.kind = F}}},
    {"R2", Fam("6700", kHoles), {{.kind = F, .size = "A5"}}, {kBlankFront}},
    {"R3", N({"6623"}), {{.type = "Recycled"}}, {{}}},
    {"R4to12",
     N({"6621", "6629", "6634", "6627", "6628", "6630", "6631", "6632", "6633"}),
     {{.size = "A5"}},
     {{}}},
    {"R13", N({"6644"}), {{.type = "Recycled"}}, {{}}},
    {"R14", Fam("6646", kHoles) + Fam("7110", kHoles), {{.size = "A5"}}, {{}}},
    {"R15", Fam("6648", kHoles) + Fam("7111", kHoles), {{.size = "A5"}}, {{}}},
    {"R16", Fam("6651", kHoles), {{.size = "A5"}}, {{}}},
    {"R17", N({"6868"}), {{.inserter = "On"}}, {{}}},
    {"R18", N({"6589", "6586", "6595", "6598", "6601", "6604", "7019"}), {{.kind = X}}, {{}}},
    {"R19", N({"6551", "6548", "6553", "7017"}), {{.kind = B}}, {{}}},
    {"R20", N({"6614", "6615", "6616"}), {{.kind = F, .cover = "FrontOnly"}}, {kBlankFront}},
    {"R21Option", N({"6618_OPTION"}), {{.kind = F, .printing = "Printed"}}, {kBlankFront}},
    {"R21Cover", N({"6618_COVER"}), {kBlankFront}, {{.kind = F, .cover = "None"}}},
    {"R21Type", N({"6618_PAPERTYPE"}), {{.kind = F, .type = "Recycled"}}, {kBlankFront}},
    {"R22", N({"6558", "6566", "6569", "6574", "6577", "6580", "6972"}), {{}}, {{.kind = X}}},
    {"R23", Fam("6657", kFolds), {{.size = "A5"}}, {{}}},
    {"R24", Fam("6659", kFolds), {{.type = "Recycled"}}, {{}}},
    {"R25", Fam("6693", kFolds), {{.kind = X, .size = "A5"}}, {{.kind = X}}},
    {"R26", Fam("6695", kFolds), {{.kind = X, .type = "Recycled"}}, {{.kind = X}}},
    {"R27", Fam("6729", kFolds), {{.kind = B, .size = "A5", .inserter = "On"}}, {{.kind = B}}},
    {"R28",
     Fam("6731", kFolds),
     {{.kind = B, .type = "Recycled", .printing = "Printed"}},
     {{.kind = B}}},
    {"R29R30", N({"6664", "6681"}), {{.kind = X, .type = "Recycled"}}, {{.kind = X}}},
    {"R31", N({"6704"}), {{.kind = F, .type = "Recycled"}}, {kBlankFront}},
    {"R32to40",
     N({"6661", "6662", "6663", "6665", "6666", "6667", "6668", "6669", "6670"}),
     {{.kind = X, .size = "LEDGER"}},
     {{.kind = X, .size = "LETTER"}}},
    {"R41", Fam("6683", kHoles) + Fam("7112", kHoles), {{.kind = X, .size = "A5"}}, {{.kind = X}}},
    {"R42", Fam("6685", kHoles) + Fam("7113", kHoles), {{.kind = X, .size = "A5"}}, {{.kind = X}}},
    {"R43", Fam("6688", kHoles), {{.kind = X, .size = "A5"}}, {{.kind = X}}},
    {"R44toR53",
     N({"6701", "6702", "6705", "6707", "6709", "6710", "6721"}),
     {{.kind = F, .size = "A5"}},
     {kBlankFront}},
    {"R46R48R50",
     N({"6703", "6706", "6708"}),
     {{.kind = B, .size = "A5", .printing = "Printed"}},
     {{.kind = B, .printing = "Printed"}}},
    {"R54", Fam("6652", kOutputs), {{.size = "A5"}}, {{}}},
    {"R55", Fam("6654", kOutputs), {{.type = "Recycled"}}, {{}}},
    {"R56", Fam("6689", kOutputs), {{.kind = X, .size = "A5"}}, {{.kind = X}}},
    {"R57", Fam("6691", kOutputs), {{.kind = X, .type = "Recycled"}}, {{.kind = X}}},
    {"R58", Fam("6724", kOutputs), {{.kind = F, .size = "A5"}}, {kBlankFront}},
    {"R59", Fam("6726", kOutputs), {{.kind = F, .type = "Recycled"}}, {kBlankFront}},
    // In neither "Small" (A5) nor "Big"; A5 is in the first list only.
    {"R60", N({"6851", "6852"}), {{.kind = X, .size = "LEDGER"}}, {{.kind = X, .size = "A5"}}},
    {"R61", Fam("6626", kHoles) + Fam("7108", kHoles), {{.kind = F, .size = "A5"}}, {kBlankFront}},
    {"R62", Fam("6697", kHoles) + Fam("7109", kHoles), {{.kind = F, .size = "A5"}}, {kBlankFront}},
    {"R63", N({"7085"}), {{.kind = X, .type = "Recycled"}}, {{.kind = X}}},
    {"R64toR70",
     N({"7087", "7102", "7103", "7104", "7105", "7106", "7107"}),
     {{.kind = X, .size = "A5"}},
     {{.kind = X}}},
    {"R71", N({"7079"}), {{.kind = F, .type = "Recycled"}}, {kBlankFront}},
    {"R72toR77",
     N({"7090", "7091", "7092", "7093", "7094", "7095"}),
     {{.kind = B, .size = "A5"}},
     {{.kind = B}}},
    {"R78", N({"7070"}), {{.type = "Recycled"}}, {{}}},
    {"R79toR85",
     N({"7074", "7096", "7097", "7098", "7099", "7100", "7101"}),
     {{.size = "A5"}},
     {{}}},
    {"R86R87", N({"7081", "7083"}), {{.kind = X, .size = "A5", .type = "Recycled"}}, {{.kind = X}}},
    {"R88R89", N({"7076", "7078"}), {{.kind = F, .size = "A5", .type = "Recycled"}}, {kBlankFront}},
    {"R90R91", N({"7068", "7072"}), {{.size = "A5", .type = "Recycled"}}, {{}}},
    {"R92", Fam("7181", kZOutputs), {{.kind = F, .type = "Recycled"}}, {kBlankFront}},
    {"R93", Fam("7183", kZOutputs), {{.kind = X, .type = "Recycled"}}, {{.kind = X}}},
    {"R94", Fam("7185", kZOutputs), {{.type = "Recycled"}}, {{}}},
    {"R95",
     Fam("7965_7966_7967_7968", {"INDEX1_2", "OHPSHEET", "EXCEPTTHICKTYPE"}),
     {{.kind = F, .printing = "Printed"}},
     {{.kind = F, .type = "Recycled", .printing = "Printed"}}},
    {"R96", N({"7915"}), {{.kind = F, .printing = "Back"}}, {kBlankFront}},
    {"R97",
     N({"SC16251"}),
     {{.kind = B, .printing = "Printed"}},
     {{.kind = F, .printing = "Printed"}}},
    {"R98", N({"6624_6644_6681_THIN_PAPER"}), {{.kind = X, .type = "Thin"}}, {{.kind = X}}},
    {"R99", N({"PaperSize_CannotInvert"}), {{.kind = X}}, {{.kind = X, .size = "A5"}}, true},
    {"R100R101R103",
     N({"PaperType_CannotInvert", "PaperType_Tab", "PaperType_Coated"}),
     {{}},
     {{.type = "Recycled"}},
     true},
    {"R102Cover",
     N({"PaperType_PrePrinted"}),
     {{.kind = F, .printing = "Both"}},
     {kBlankFront},
     true},
    {"R102Exception",
     N({"PaperType_PrePrinted"}),
     {{.kind = X, .duplex = "OneSided"}},
     {{.kind = X}},
     true},
    {"R104", N({"8904"}), {{.kind = F, .type = "Recycled"}}, {{.kind = F, .inserter = "On"}}},
    {"R105R106",
     N({"8905", "8906"}),
     {{.type = "Recycled"}, {.kind = X, .type = "Recycled"}},
     {{.type = "Recycled", .inserter = "On"}}},
    {"R107", N({"8975"}), {kBlankFront}, {{.kind = X}}},
    {"R108", N({"8980"}), {{.kind = X, .duplex = "DuplexShortEdge"}}, {{.kind = X}}},
    {"R109", N({"9008"}), {{.kind = X, .type = "Recycled"}}, {{.kind = X}}},
    {"R110R111",
     N({"9040", "7645"}),
     {{.kind = X}, {.kind = B, .inserter = "On"}},
     {{.kind = X}, {.kind = B}}},
    {"R112", N({"7031"}), {{.kind = X}}, {}},
};

// The fixture already derives from the test base class, so only the parameter interface is added.
// TestWithParam would bring in that base a second time.
class SPRuleRows : public SPRuleTest, public ::testing::WithParamInterface<RuleCase> {};

// The two runs share one data manager. The "False" at the end therefore proves that the checker
// resets a rule it had set before, and not merely that the option started out that way.
TEST_P(SPRuleRows, BreakingListSetsTheRulesAndAPassingOneClearsThem) {
  const RuleCase& c = GetParam();
  RunOver(c.breaks);
  for (const std::string& f : c.features) EXPECT_EQ(Get(f), "True") << f;
  if (c.byAction) {
    // Read before the passing run because the counts are cumulative. A feature without any action
    // reads as 0.
    for (const std::string& f : c.features) EXPECT_EQ(m_data.actions[f], 1) << f;
  }
  RunOver(c.passes);
  for (const std::string& f : c.features) EXPECT_EQ(Get(f), "False") << f;
}

INSTANTIATE_TEST_SUITE_P(Sample, SPRuleRows, ::testing::ValuesIn(kRules),
                         [](const auto& info) { return std::string(info.param.name); });

// --- edge cases of the rules ------------------------------------------------------------

TEST_F(SPRuleTest, EmptyListClearsEveryRule) {
  const Names all = SampleRules();
  // With no names found, both loops below would have nothing to check and the test would pass
  // without testing.
  ASSERT_FALSE(all.empty());
  // Setting every rule first makes sure that a "False" afterwards was written by the run.
  for (const std::string& f : all) ASSERT_EQ(m_data.SetOptionString(f, "True"), S_OK) << f;
  RunOver({});
  for (const std::string& f : all) EXPECT_EQ(Get(f), "False") << f;
}

TEST_F(SPRuleTest, BackCoverPrintedFront) {
  // Size and type keep their allowed defaults, so only the kind and the printing option can set
  // the rules listed below.
  RunOver({{.kind = B, .printing = "Front"}});
  for (const std::string& f :
       N({"7915", "SC16251", "6551", "6548", "6553", "7017", "8975", "7031"}))
    EXPECT_EQ(Get(f), "True") << f;
  EXPECT_EQ(Get("SP_CNST_6618_OPTION"), "False") << "printed, but not \"Printed\"";
}

TEST_F(SPRuleTest, SecondBreakingElementIsNotTested) {
  // Either element breaks these rows on its own. If the checker went on after the first one, the
  // count would be 2.
  RunOver({{.type = "Thick"}, {.kind = X, .type = "Plain"}});
  EXPECT_EQ(m_data.actions["SP_CNST_PaperType_Coated"], 1);
  EXPECT_EQ(m_data.actions["SP_CNST_PaperType_Tab"], 1);
}

TEST_F(SPRuleTest, CoverFromTheInserter) {
  // "Recycled" breaks 6624 for a cover fed from a tray, as row R1 shows. With the inserter on, the
  // same type must leave it clear.
  RunOver({{.kind = F, .type = "Recycled", .inserter = "On"}});
  EXPECT_EQ(Get("SP_CNST_6624"), "False") << "row 1 tests fed covers only";
  for (const std::string& f : N({"6868", "9040", "7645"})) EXPECT_EQ(Get(f), "True") << f;
  // This state hides the inserter option for the next run. Rule 6868 then ignores the cover's
  // "On", while 9040 still reacts to it, so the two do not share a condition.
  m_data.states["SPTray8Inserter"] = 10;
  RunOver({{.kind = F, .inserter = "On"}});
  EXPECT_EQ(Get("SP_CNST_6868"), "False") << "a hidden inserter";
  EXPECT_EQ(Get("SP_CNST_9040"), "True");
}

TEST_F(SPRuleTest, ExceptionAlone) {
  // Both size and type are outside the sample's macros, so any rule that forgot to test the kind
  // would be set by this one element.
  RunOver({{.kind = X, .size = "A5", .type = "Recycled"}});
  for (const std::string& f : N({"6589", "6586", "6595", "6598", "6601", "6604", "7019"}))
    EXPECT_EQ(Get(f), "True") << f;
  // These rules belong to inserts and covers. Several of them break on A5 or "Recycled" for their
  // own kind, and must stay clear for an exception.
  for (const std::string& f :
       N({"6621", "6627", "6633", "6644", "6551", "6624", "6704", "8975", "7645"}) +
           Fam("6646", kHoles) + Fam("6700", kHoles))
    EXPECT_EQ(Get(f), "False") << f;
  // Set by an exception here and by a back cover in an earlier test. Row R112 shows that an empty
  // list clears it.
  EXPECT_EQ(Get("SP_CNST_7031"), "True");
}

TEST_F(SPRuleTest, CustomSizeInsert) {
  // Inside 100 x 148 to 297 x 432 mm and not both wider than 210 and 297 mm long.
  RunOver({{.size = "SpecifySize", .length = 2970, .width = 2100}});
  // Sizes are in tenths of a millimetre. A width of 2100 is exactly 210 mm and not wider than 210,
  // so only the length condition holds and the rule stays clear.
  EXPECT_EQ(Get("SP_CNST_6627"), "False");
  EXPECT_EQ(Get("SP_CNST_6628"), "False");
  EXPECT_EQ(Get("SP_CNST_6630"), "True") << "rear-staple rows test the keyword";
  EXPECT_EQ(Get("SP_CNST_6631"), "True");
  // Clearing a rule does not go through the silent action, so the count is still 0 after a passing
  // run.
  EXPECT_EQ(m_data.actions["SP_CNST_6627"], 0);

  // 211 mm is wider than 210 and the length is still 297 mm, so now both conditions hold although
  // the size is inside the range.
  RunOver({{.size = "SpecifySize", .length = 2970, .width = 2110}});
  EXPECT_EQ(Get("SP_CNST_6627"), "True") << "both conditions hold";
  EXPECT_EQ(m_data.actions["SP_CNST_6627"], 1);
  // 433 mm is one millimetre above the longest size allowed. The width of 100 mm lies exactly on
  // its lower bound and is not the cause.
  RunOver({{.size = "SpecifySize", .length = 4330, .width = 1000}});
  EXPECT_EQ(Get("SP_CNST_6628"), "True") << "out of range";
  // Inverting takes 90 x 90 to 320 x 432 mm.
  RunOver({{.size = "SpecifySize", .length = 900, .width = 3200}});
  // Length 90 mm and width 320 mm both lie exactly on a bound, and the bounds count as inside.
  EXPECT_EQ(Get("SP_CNST_PaperSize_CannotInvert"), "False");
  // A tenth of a millimetre below the shortest length is enough to set the rule.
  RunOver({{.size = "SpecifySize", .length = 899, .width = 3200}});
  EXPECT_EQ(Get("SP_CNST_PaperSize_CannotInvert"), "True");
}

TEST_F(SPRuleTest, PrintedAndBlankCoverOfATabType) {
  // Thick sets this rule only on a printed cover. The second run keeps the type and changes
  // nothing but the printing, which must clear it again.
  RunOver({{.kind = F, .type = "Thick", .printing = "Printed"}});
  EXPECT_EQ(Get("SP_CNST_7965_7966_7967_7968_INDEX1_2"), "True");
  RunOver({{.kind = F, .type = "Thick"}});
  EXPECT_EQ(Get("SP_CNST_7965_7966_7967_7968_INDEX1_2"), "False");
}

TEST_F(SPRuleTest, HcStackAndMailBinFollowTheNoneOutputMethod) {
  // One Thick element for each kind, since each of the three rule families watches a different
  // kind. The Plain insert adds a type that the None output method accepts.
  for (const El& e : {El{.kind = F, .type = "Thick"}, El{.kind = X, .type = "Thick"},
                      El{.kind = I, .type = "Thick"}, El{.kind = I, .type = "Plain"}}) {
    RunOver({e});
    for (const char* base : {"7181", "7183", "7185"}) {
      // Read back instead of fixed, because it differs from family to family: a Thick cover
      // affects only the cover family and leaves the other two "False".
      const std::string none = Get(std::string("SP_CNST_") + base + "_NONE");
      EXPECT_EQ(Get(std::string("SP_CNST_") + base + "_HCSTACK"), none) << base;
      EXPECT_EQ(Get(std::string("SP_CNST_") + base + "_MAILBIN"), none) << base;
      // Thick and Plain are both generally allowed types, so an ordinary output never sets the
      // rule.
      EXPECT_EQ(Get(std::string("SP_CNST_") + base + "_TOP"), "False") << base;
    }
  }
  // The loop only compares values with each other and would also pass if all of them were "False".
  // This run pins down a case where they must be "True".
  RunOver({{.kind = X, .type = "Thick"}});
  EXPECT_EQ(Get("SP_CNST_7183_NONE"), "True") << "Thick only lacks the None output method";
  EXPECT_EQ(Get("SP_CNST_7183_HCSTACK"), "True");
}

TEST_F(SPRuleTest, MirrorsFollowTheirSourcesAfterEveryElement) {
  // The insert sets the source; the exception after it copies it again.
  RunOver({{.size = "A5"}, {.kind = X}});
  // The exception is A4 and breaks nothing, yet the copy made after it still reads "True", because
  // its source keeps the value the insert gave it.
  EXPECT_EQ(Get("SP_CNST_7110_2HOLES"), "True");
  // This mirror belongs to the exception rules, whose source was never set.
  EXPECT_EQ(Get("SP_CNST_7112_2HOLES"), "False");
}

TEST_F(SPRuleTest, UndefinedMacroOfATwoListRow) {
  // Now one of the two lists is undefined and the other holds only LETTER. A row that uses both
  // lists must still find LETTER in the second one.
  m_data.macros["@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2"] = std::nullopt;
  m_data.macros["@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2"] =
      std::vector<std::string>{"LETTER"};
  RunOver({{.size = "LETTER"}});
  EXPECT_EQ(Get("SP_CNST_6621"), "False");
  EXPECT_EQ(Get("SP_CNST_6627"), "True") << "nothing is in an undefined macro";
  RunOver({{.size = "A4"}});
  // A4 is missing from the second list, and the undefined first one does not excuse it.
  EXPECT_EQ(Get("SP_CNST_6621"), "True");
}

TEST_F(SPRuleTest, PrimitivesWithoutAMacroEntry) {
  CSPRuleChecker checker(&m_data);
  // An undefined macro makes both questions answer false, so neither of the two can be replaced by
  // negating the other.
  EXPECT_FALSE(checker.IsNotInMacroList("@CM_Unknown", "A4"));
  EXPECT_FALSE(checker.IsInMacroList("@CM_Unknown", "A4"));
  // Differs from the next call only in the unknown first macro. B5 is in neither list in both
  // calls, but an unknown macro makes the answer false.
  EXPECT_FALSE(checker.IsInNeitherMacroList("@CM_Unknown", "@CM_PaperSize_Big", "B5"));
  EXPECT_TRUE(checker.IsInNeitherMacroList("@CM_PaperSize_Small", "@CM_PaperSize_Big", "B5"));
  EXPECT_TRUE(checker.IsInMacroList("@CM_PaperSize_Small", "A5"));
  EXPECT_FALSE(checker.IsInMacroList("@CM_PaperSize_Small", "a5")) << "case-sensitive";
}

// --- custom-size macros ------------------------------------------------------------------

/// A manager whose description is one text.
class TextDescriptionMgr : public pftest::FakeDeviceModelMgr {
 public:
  // Owned here, while GetDeviceDescription hands out a plain pointer, so the manager has to
  // outlive whatever uses the description.
  std::unique_ptr<CDeviceDescription_PlugIn_bin> description;
  CDeviceDescription_PlugIn* GetDeviceDescription() override { return description.get(); }
};

/// Records the rule's writes and actions.
class CustomDataMgr : public CDataMgr {
 public:
  // The last value written to each feature, whether it came from a direct write or from an action.
  std::map<std::string, std::string> values;
  // Together with the values this tells how a feature was set: actions count, direct writes do
  // not.
  int actions = 0;
  bool EvaluateMacro(const char*, const char*, std::vector<std::string>&) override {
    return false;  // no constraint handler behind this facade
  }
  HRESULT SetOptionString(const std::string& feature, const std::string& option) override {
    values[feature] = option;
    return S_OK;
  }
  bool ApplyConstraintActionSilently(const char* feature, const char* option,
                                     ICstHandler*) override {
    ++actions;
    // Stores the option as a real action would, since the test reads the result from the map.
    values[feature] = option;
    return true;
  }
};

struct CustomCase {
  const char* name;
  const char* text;  // the "*Return:" text; null: no macro
  // What parsing must yield: smallest width and length, largest width and length, the two
  // condition limits, then their operators. Limits are in thousandths of a millimetre and sizes in
  // tenths, so a size is multiplied by 100 before comparing: 2970 becomes 297000.
  CustomSizeLimits limits;
  int32_t width;  // tenths of a millimetre
  int32_t length;
  // True when the size is outside the range, or when the width and length conditions both exist
  // and both hold.
  bool breaks;
};

// The smallest 32-bit number is written as -kMax32 - 1, because negating it directly would
// overflow.
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();

// WidthGreater turns 2001 into 200100, which is above 200000, while 2000 only equals the limit. In
// LaterConditionReplaces the first width condition would hold, but the second replaces it and
// fails, so nothing breaks. A single condition never breaks the rule. LargeSizeComputedWide
// multiplies 42949672 by 100, giving 4294967200, more than 32 signed bits can hold. Without a
// macro all limits are 0, so a width of 1 is outside and a size of 0 by 0 is inside.
const CustomCase kCustom[] = {
    {"RangeInside",
     "SIZE^(100000,148000,297000,432000)-",
     {100000, 148000, 297000, 432000, 0, 0, "", ""},
     2000,
     3000,
     false},
    {"RangeOutside",
     "SIZE^(100000,148000,297000,432000)-",
     {100000, 148000, 297000, 432000, 0, 0, "", ""},
     2980,
     3000,
     true},
    {"BoundsAreInside",
     "SIZE^(100000,148000,297000,432000)-",
     {100000, 148000, 297000, 432000, 0, 0, "", ""},
     1000,
     4320,
     false},
    {"BoundsAreInsideToo",
     "SIZE^(100000,148000,297000,432000)-",
     {100000, 148000, 297000, 432000, 0, 0, "", ""},
     2970,
     1480,
     false},
    {"WidthGreater",
     "SIZE^(0,0,400000,400000)^>WIDTH(200000)^>=LENGTH(1)-",
     {0, 0, 400000, 400000, 200000, 1, ">", ">="},
     2001,
     100,
     true},
    {"WidthGreaterNot",
     "SIZE^(0,0,400000,400000)^>WIDTH(200000)^>=LENGTH(1)-",
     {0, 0, 400000, 400000, 200000, 1, ">", ">="},
     2000,
     100,
     false},
    {"WidthAtLeast",
     "SIZE^(0,0,400000,400000)^>=WIDTH(200000)^>=LENGTH(1)-",
     {0, 0, 400000, 400000, 200000, 1, ">=", ">="},
     2000,
     100,
     true},
    {"WidthLess",
     "SIZE^(0,0,400000,400000)^<WIDTH(200000)^>=LENGTH(1)-",
     {0, 0, 400000, 400000, 200000, 1, "<", ">="},
     2000,
     100,
     false},
    {"WidthAtMost",
     "SIZE^(0,0,400000,400000)^<=WIDTH(200000)^>=LENGTH(1)-",
     {0, 0, 400000, 400000, 200000, 1, "<=", ">="},
     2000,
     100,
     true},
    {"LengthGreater",
     "SIZE^(0,0,400000,400000)^>=WIDTH(1)^>LENGTH(300000)-",
     {0, 0, 400000, 400000, 1, 300000, ">=", ">"},
     100,
     3001,
     true},
    {"LengthAtLeastNot",
     "SIZE^(0,0,400000,400000)^>=WIDTH(1)^>=LENGTH(300000)-",
     {0, 0, 400000, 400000, 1, 300000, ">=", ">="},
     100,
     2999,
     false},
    {"LengthLess",
     "SIZE^(0,0,400000,400000)^>=WIDTH(1)^<LENGTH(300000)-",
     {0, 0, 400000, 400000, 1, 300000, ">=", "<"},
     100,
     2999,
     true},
    {"LengthAtMostNot",
     "SIZE^(0,0,400000,400000)^>=WIDTH(1)^<=LENGTH(300000)-",
     {0, 0, 400000, 400000, 1, 300000, ">=", "<="},
     100,
     3001,
     false},
    {"OneConditionOnly",
     "SIZE^(0,0,400000,400000)^>=WIDTH(1)-",
     {0, 0, 400000, 400000, 1, 0, ">=", ""},
     100,
     100,
     false},
    {"LaterConditionReplaces",
     "SIZE^(0,0,400000,400000)^>WIDTH(100)^<WIDTH(200000)^>=LENGTH(1)-",
     {0, 0, 400000, 400000, 200000, 1, "<", ">="},
     2000,
     100,
     false},
    {"OtherConditionsIgnored",
     "SIZE^(0,0,400000,400000)^=WIDTH(5)^>HEIGHT(5)^>=LENGTH(7)-",
     {0, 0, 400000, 400000, 0, 7, "", ">="},
     100,
     100,
     false},
    {"NoDash", "^(1,2,3,4)", {1, 2, 3, 4, 0, 0, "", ""}, 0, 0, true},
    {"CaretWithoutParenthesisEnds",
     "SIZE^(0,0,400000,400000)^>=WIDTH(1)^<LENGTH(5",
     {0, 0, 400000, 400000, 1, 0, ">=", ""},
     100,
     100,
     false},
    {"BlanksAndSigns", "SIZE^( 5, +6,-7 ,8x)-", {5, 6, -7, 8, 0, 0, "", ""}, 0, 0, true},
    {"NumbersSaturate",
     "SIZE^(-99999999999,0,99999999999,99999999999)-",
     {-kMax32 - 1, 0, kMax32, kMax32, 0, 0, "", ""},
     0,
     0,
     false},
    {"LargeSizeComputedWide",
     "SIZE^(0,0,2147483647,2147483647)-",
     {0, 0, kMax32, kMax32, 0, 0, "", ""},
     kMax32 / 50,
     10,
     true},
    {"NoMacro", nullptr, {}, 1, 0, true},
    {"NoMacroZeroSize", nullptr, {}, 0, 0, false},
};

class SPCustomSizeTest : public ::testing::TestWithParam<CustomCase> {};

// Checks the parsed limits first and the rule second, so a failure shows whether reading the text
// or applying it went wrong.
TEST_P(SPCustomSizeTest, LimitsAndRule) {
  const CustomCase& c = GetParam();
  TextDescriptionMgr manager;
  // A row without text still gets a valid description, but with a macro of another name. The
  // lookup then misses the macro and not the whole description.
  const std::string text =
      c.text == nullptr
          ? std::string("*ConstraintMacro: CM_Other\n{\n    *Return: LIST(A4)\n}\n")
          : std::string("*ConstraintMacro: CM_Custom\n{\n    *Return: \"") + c.text + "\"\n}\n";
  manager.description = vnftest::DescriptionOf(text.c_str());
  pftest::FakeCstHandler handler;
  CustomDataMgr data;
  data.SetDeviceModelMgr(&manager);
  data.SetCstHandler(&handler);
  CSPRuleChecker checker(&data);

  // Starts from the default limits, which must survive unchanged when the macro is not found.
  CustomSizeLimits limits;
  // The name is passed with a leading "@", although the description declares the macro without it.
  checker.ReadCustomSizeLimits("@CM_Custom", limits);
  EXPECT_EQ(limits.minWidth, c.limits.minWidth);
  EXPECT_EQ(limits.minLength, c.limits.minLength);
  EXPECT_EQ(limits.maxWidth, c.limits.maxWidth);
  EXPECT_EQ(limits.maxLength, c.limits.maxLength);
  EXPECT_EQ(limits.widthLimit, c.limits.widthLimit);
  EXPECT_EQ(limits.lengthLimit, c.limits.lengthLimit);
  EXPECT_EQ(limits.widthOp, c.limits.widthOp);
  EXPECT_EQ(limits.lengthOp, c.limits.lengthOp);

  // The constructor takes the length before the width, the reverse of the order in the table rows.
  const CSP_InsertElement element("After", "SpecifySize", "White", "Plain", "Off", "", 1, 1,
                                  c.length, c.width);
  checker.CheckCustomSize(element, "SP_CNST_Custom", "@CM_Custom");
  // If the rule wrote nothing, the lookup would give an empty string and fail in both cases, so a
  // passing size must be written as "False" too.
  EXPECT_EQ(data.values["SP_CNST_Custom"], c.breaks ? "True" : "False");
  EXPECT_EQ(data.actions, c.breaks ? 1 : 0) << "a broken custom size is set by action";
}

INSTANTIATE_TEST_SUITE_P(Texts, SPCustomSizeTest, ::testing::ValuesIn(kCustom),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SPCompareWithLimitTest, Operators) {
  EXPECT_TRUE(CSPRuleChecker::CompareWithLimit(">=", 5, 5));
  EXPECT_FALSE(CSPRuleChecker::CompareWithLimit(">", 5, 5));
  // The limit comes before the value: this asks whether 4 is less than 5.
  EXPECT_TRUE(CSPRuleChecker::CompareWithLimit("<", 5, 4));
  EXPECT_FALSE(CSPRuleChecker::CompareWithLimit("<", 5, 5));
  // 9 is not at most 5, so the true answer means that this operator is not decided here. Row
  // LengthAtMostNot, where 300100 exceeds 300000, shows that the rule as a whole still respects
  // it.
  EXPECT_TRUE(CSPRuleChecker::CompareWithLimit("<=", 5, 9)) << "left to the caller";
  EXPECT_TRUE(CSPRuleChecker::CompareWithLimit("", 5, 9));
}

// --- unavailable options of the Add dialogs ----------------------------------------------

TEST_F(SPRuleTest, RefreshCollectsWithTheAddDialogsOpenAndRestoresTheirFlags) {
  // One of the three flags starts as "True", so putting the old values back can be told apart from
  // simply resetting all of them to "False".
  ASSERT_EQ(m_data.SetOptionString("IsOpenAddInsertsDialog", "True"), S_OK);
  // One shared instance whose lists outlast a single refresh, so each Refresh has to replace what
  // the previous one collected.
  CSPConstraintMgr* mgr = CSPConstraintMgr::GetInstance();
  ASSERT_EQ(mgr, CSPConstraintMgr::GetInstance());
  mgr->Refresh(&m_data);
  using L = CSPConstraintMgr;
  // Each list must hold exactly the option that the sample constrains while the matching dialog is
  // open. Any extra entry fails the comparison as well.
  EXPECT_EQ(mgr->GetList(L::kCoverOptions), std::vector<std::string>{"BothDifferent"});
  EXPECT_EQ(mgr->GetList(L::kCoverPrintingOptions), std::vector<std::string>{"PrintBothSides"});
  EXPECT_EQ(mgr->GetList(L::kExceptionDuplexOptions), std::vector<std::string>{"TwoSided"});
  EXPECT_EQ(mgr->GetList(L::kPaperSizes), std::vector<std::string>{"SpecifySize"});
  EXPECT_EQ(mgr->GetList(L::kPaperTypes), std::vector<std::string>{"Thick"});
  EXPECT_EQ(Get("IsOpenAddCoversDialog"), "False");
  EXPECT_EQ(Get("IsOpenAddInsertsDialog"), "True");
  EXPECT_EQ(Get("IsOpenAddExceptionsDialog"), "False");

  struct Probe {
    El element;
    bool unavailable;
  };
  // An element is unavailable as soon as one of its own attributes is in the matching list. A
  // cover with a duplex value and an insert with a cover option stay available, since Make drops
  // those fields for their kinds. The last row shows that the case of the letters matters.
  const Probe probes[] = {
      {{.kind = F, .cover = "BothDifferent"}, true},
      {{.kind = B, .printing = "PrintBothSides"}, true},
      {{.kind = F, .type = "Thick"}, true},
      {{.kind = F, .duplex = "TwoSided"}, false},
      {{.kind = F}, false},
      {{.size = "SpecifySize"}, true},
      {{.cover = "BothDifferent"}, false},
      {{.kind = X, .duplex = "TwoSided"}, true},
      {{.kind = X, .type = "Thick"}, true},
      {{.kind = X, .type = "thick"}, false},
  };
  for (const Probe& p : probes) {
    const auto element = Make(p.element);
    EXPECT_EQ(mgr->IsElementUnavailable(nullptr, element.get()), p.unavailable)
        << p.element.kind << " " << p.element.size << " " << p.element.type << " "
        << p.element.printing << " " << p.element.cover << " " << p.element.duplex;
  }

  // A failing collection still gives the flags back.
  m_data.throwOn = "ExceptionDuplex";
  // The exception has to reach the caller, so the flags must be restored while it passes through
  // Refresh and not only at its normal end.
  EXPECT_THROW(mgr->Refresh(&m_data), std::runtime_error);
  EXPECT_EQ(Get("IsOpenAddCoversDialog"), "False");
  EXPECT_EQ(Get("IsOpenAddInsertsDialog"), "True");
  EXPECT_EQ(Get("IsOpenAddExceptionsDialog"), "False");
  m_data.throwOn.clear();

  // Without a data manager the lists are only emptied.
  mgr->Refresh(nullptr);
  // Goes through every list by index, so a list added to the enumeration before kListCount is
  // checked without changing this test.
  for (size_t i = 0; i < L::kListCount; ++i)
    EXPECT_TRUE(mgr->GetList(static_cast<L::List>(i)).empty()) << i;
}

}  // namespace sprulechecker_test
