// tests/pf/ui/favorites/favorite_data_test.cpp - favourites over the sample: applying,
// change detection, the edit dialog's cache and the export file
// The registry tree of the sample printer's favourites as a listing, the apply step with
// scripted constraint passes, the change flag, the cache's look-ups and deletions, and an
// export file written, read back, read by python3's configparser and crafted by hand.
#include "qvui/favorites/favorite_apply.h"
#include "qvui/favorites/favorite_cache.h"
#include "qvui/favorites/favorite_inifile.h"
#include "qvui/favorites/uicmd_favorite.h"

#include "control_bench.h"
#include "qvpf/codepage.h"
#include "qvpf/cst.h"
#include "qvpf/printerdata.h"
#include "qvpf/textutil.h"
#include "win/file.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/spooler.h"
#include "win/system.h"
#include "win/user.h"

#include "host/host.h"
#include "host/messagebox.h"
#include "host/registry.h"
#include "host/spooler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace favorite_data_test {
namespace {

using namespace Qvpf;

// The sample layout's three built-ins. The tree test finds them stored with "Order" 0, 1 and 2 in
// this sequence, and the cache tests rely on the same positions as indexes, so a favourite the
// user adds first lands at index 3.
const std::u16string kStandard = u"Standard";
const std::u16string kPrevious = u"Previous Settings";
const std::u16string kEco = u"Eco Duplex";
// "abc" in the encoding used both for registry sub-keys and for "Sel Name" in a file: four hex
// digits for each UTF-16 unit, so a, b and c become 0061, 0062 and 0063 run together.
constexpr char16_t kAbcKey[] = u"006100620063";

/// A data manager whose constraint passes answer what the test scripted.
class ScriptedDataMgr : public pftest::SampleDataMgr {
 public:
  // Scripted answers keyed by the feature a pass is run for. The option is not part of the key, so
  // each pass for one feature yields the same solutions. A pair is a feature and the value the
  // pass says it must take.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> passes;
  // The passes in the order they were asked for, each as "feature=option". It grows until a test
  // clears it, which the apply test does before each case so that it can count exactly two.
  std::vector<std::string> ran;
  // Stands in for the real rule engine: it records the call, hands over the scripted solutions and
  // reports success, so a test decides alone which settings a favourite's application disturbs.
  bool RunConstraintPass(UINT_PTR, DWORD, const char* feature, const char* option,
                         CFinalSolutionsInfo& solutions) override {
    ran.push_back(std::string(feature) + "=" + option);
    // The subscript adds an empty list for a feature that was not scripted. Such a pass therefore
    // succeeds with no solutions, which keeps the resolution pass neutral while a test scripts
    // only "DocProp".
    for (const auto& [f, o] : passes[feature]) solutions.SetSolution(f, o);
    return true;
  }
};

// Base of the tests here that need a printer. It joins the bench's model, layout, constraint
// handler and resources to the scripted manager, so favourites are read and written against the
// sample driver while the passes stay under the test's control.
class FavoriteDataTest : public pftest::ControlBenchTest {
 protected:
  void SetUp() override {
    ControlBenchTest::SetUp();
    // An ASSERT that fails in the base set-up returns from that function only. Without this check
    // the lines below would go on with a bench that is half built.
    if (HasFatalFailure()) return;
    std::u16string id;
    ASSERT_TRUE(GetPrinterUniqueId(m_printer, &id));
    // The printer's unique id is part of the path, so the key can only be put together once the
    // bench has its printer handle.
    m_key = u"Software\\Ravelline\\TQ7140\\" + id + u"\\Favorite";
    // The manager is wired by hand to the objects the bench owns. This has to be done before a
    // test constructs a store or a cache, since both work through this manager.
    m_dm.SetDeviceModelMgr(&m_mgr);
    m_dm.SetLayoutHandler(&m_layout);
    m_dm.SetCstHandler(m_cst.get());
    m_dm.SetResourceHandler(m_resources.get());
    m_dm.description = m_desc.get();
    // The export files of the tests go to this folder, and writing a file does not make the folder
    // it lies in.
    std::filesystem::create_directories(host::hostPath(u"C:\\Users\\Public\\Documents"));
  }

  /// The favourites tree: one line a value, "<sub-key>|<name>=<text>", sub-keys sorted,
  /// values in registry order; the favourites key itself has no sub-key part.
  std::vector<std::string> Listing() {
    std::vector<std::string> lines;
    // Adds one key's values under a given prefix. A value that has no text to show is listed as
    // "?", so it still appears as a line and makes the comparison fail instead of vanishing.
    auto values = [&](const std::u16string& path, const std::string& prefix) {
      for (const std::u16string& value : host::regValueNames(HKEY_CURRENT_USER, path))
        lines.push_back(prefix + "|" + WideToUtf8(value) + "=" +
                        WideToUtf8(host::regString(HKEY_CURRENT_USER, path, value).value_or(u"?")));
    };
    values(m_key, "");
    std::vector<std::u16string> keys = host::regSubKeys(HKEY_CURRENT_USER, m_key);
    // Sorting makes the listing independent of the order in which keys were created. The names are
    // fixed-width hex, so the order is that of the characters: "Eco Duplex" (0045) before
    // "Previous Settings" (0050), "Standard" (0053) and "abc" (0061).
    std::sort(keys.begin(), keys.end());
    for (const std::u16string& key : keys) values(m_key + u"\\" + key, WideToUtf8(key));
    return lines;
  }
  // One raw value of a favourite, looked up under the hex form of its name. An empty optional
  // means the value is not in the registry, which for a feature is also how a setting at its
  // default looks.
  std::optional<std::u16string> Stored(const std::u16string& name, const std::u16string& value) {
    return host::regString(HKEY_CURRENT_USER, m_key + u"\\" + Utf8ToWide(WStringToHex(name)),
                           value);
  }
  /// "abc" with a comment and \p values, written as the save dialog does.
  void SaveAbc(CUICmd_Favorite& store,
               const std::vector<std::pair<std::string, std::u16string>>& values) {
    // The order of the calls shows in the registry: "Order" comes from Add, then the comment, then
    // the values as given. A failing ASSERT leaves only this helper, so the test that called it
    // carries on.
    ASSERT_TRUE(store.Add(u"abc"));
    ASSERT_TRUE(store.SetComment(u"abc", u"mine"));
    for (const auto& [feature, value] : values)
      ASSERT_TRUE(store.StoreValue(u"abc", feature, value)) << feature;
  }
  // The live setting in the manager, not the stored one. A failed read gives "(failed)", so it
  // cannot pass for an empty value in a comparison.
  std::string Current(const char* feature) {
    std::u16string value;
    return SUCCEEDED(m_dm.GetOptionWide(feature, value)) ? WideToUtf8(value) : "(failed)";
  }

  // Path of the favourites key below HKEY_CURRENT_USER. Tests delete this key between cases, and
  // the next store object builds it anew.
  std::u16string m_key;
  ScriptedDataMgr m_dm;
};

// The same bench with one more model file merged in, which turns the sample into a customised
// driver with its own customisation id, a locked input tray and no "Eco Duplex" among the stored
// favourites.
class CustomizedFavoriteDataTest : public FavoriteDataTest {
 protected:
  std::vector<std::u16string> MergedFiles() const override { return {u"tq7140_customized.vnfi"}; }
};

// Sub-key names of the sample's built-ins.
const std::string kStandardKey = "005300740061006e0064006100720064";
// These two are computed while the key of "Standard" above is spelled out, so a change of the
// encoding still shows up in one literal. They must stay below the names they encode: constants of
// one source file are initialised from top to bottom.
const std::string kPreviousKey = WStringToHex(kPrevious);
const std::string kEcoKey = WStringToHex(kEco);

// --- The registry tree -----------------------------------------------------------------------

TEST_F(FavoriteDataTest, TheTreeFollowsTheLayoutThroughItsLife) {
  // Constructing the store is what creates the tree, so the listing below already finds the
  // built-ins without any further call.
  CUICmd_Favorite store(&m_dm);
  std::vector<std::string> built = {"|DriverVersion=6.7.5.1"};
  std::vector<std::pair<std::string, std::string>> subs = {
      {kStandardKey, "0"}, {kPreviousKey, "1"}, {kEcoKey, "2"}};
  // Sorted in the way Listing sorts its sub-keys. The expected lines then carry "Order" 2, 1, 0,
  // because the key of "Eco Duplex" comes first and that of "Standard" last.
  std::sort(subs.begin(), subs.end());
  for (const auto& [key, order] : subs) built.push_back(key + "|Order=" + order);
  EXPECT_EQ(Listing(), built) << "after the first store object";

  SaveAbc(store, {{"Duplex", u"DuplexLongEdge"}, {"Collate", u"Off"}});
  std::vector<std::string> withAbc = built;
  // The key of "abc" starts with 0061 and so sorts behind the built-ins, which is why its lines
  // can simply be appended. Its "Order" is 3, the next free number after 0 to 2.
  withAbc.insert(withAbc.end(),
                 {"006100620063|Order=3", "006100620063|Comment=mine",
                  "006100620063|Duplex=DuplexLongEdge", "006100620063|Collate=Off"});
  EXPECT_EQ(Listing(), withAbc) << "after abc";

  // Storing a default removes the value that was there. "Collate=Off" must disappear and no
  // "Collate=On" may take its place, as a missing value is later read as the default.
  ASSERT_TRUE(store.StoreValue(u"abc", "Collate", u"On"));  // the default
  withAbc.erase(std::find(withAbc.begin(), withAbc.end(), "006100620063|Collate=Off"));
  EXPECT_EQ(Listing(), withAbc) << "the default is not stored";

  // Another driver version: the commented favourite and the built-ins stay, in order.
  ASSERT_TRUE(store.Add(u"x"));  // no comment: dropped by the upgrade
  host::setRegValue(HKEY_CURRENT_USER, m_key, u"DriverVersion", REG_SZ,
                    {'6', 0, '.', 0, '0', 0, 0, 0});
  // A second object has to be made, as the version is looked at while one is constructed. The
  // listing must match the one from before "x" was added, which also shows that the current
  // version number was written back.
  CUICmd_Favorite upgraded(&m_dm);
  EXPECT_EQ(Listing(), withAbc) << "after an upgrade";
}

TEST_F(CustomizedFavoriteDataTest, ACustomisedDriverStoresStandardAndPreviousOnly) {
  ASSERT_TRUE(m_mgr.IsDriverCustomized());
  // With the customised model only two sub-keys are made. They keep the numbers 0 and 1, so a
  // favourite added by the user would not land at index 3 here.
  CUICmd_Favorite store(&m_dm);
  std::vector<std::string> expected = {"|DriverVersion=6.7.5.1"};
  std::vector<std::string> subs = {kStandardKey + "|Order=0", kPreviousKey + "|Order=1"};
  std::sort(subs.begin(), subs.end());
  expected.insert(expected.end(), subs.begin(), subs.end());
  EXPECT_EQ(Listing(), expected);
}

// --- No secret in a favourite ----------------------------------------------------------------

TEST_F(FavoriteDataTest, NoSecretEntersTheScopeAPreviousWriteOrAnExport) {
  CUICmd_Favorite store(&m_dm);
  const FeatureList& scope = store.GetFeatureScope();
  // A feature counts as encrypted only when its "*Security:" keyword can be read and starts with
  // "Encrypt". One without the keyword passes, so the loop needs no list of exceptions.
  for (const std::string& feature : scope) {
    std::vector<std::string> security;
    const bool encrypted =
        SUCCEEDED(m_dm.GetFeatureKeywordValue(feature, "*Security:", security)) &&
        !security.empty() && security.front() == "Encrypt";
    EXPECT_FALSE(encrypted) << feature;
  }
  EXPECT_EQ(std::find(scope.begin(), scope.end(), "PinCode"), scope.end())
      << "a kept DEVMODE setting, encrypted";
  // Guards the checks above against passing for nothing: with an empty scope they would all hold.
  EXPECT_NE(std::find(scope.begin(), scope.end(), "Duplex"), scope.end());

  // "Previous" as the tab's apply writes it: every scope feature with its current value.
  ASSERT_EQ(m_dm.SetOptionWide("PinCode", u"4711"), S_OK);
  for (const std::string& feature : scope) {
    std::u16string value;
    if (SUCCEEDED(m_dm.GetOptionWide(feature, value))) store.StoreValue(kPrevious, feature, value);
  }
  EXPECT_EQ(Stored(kPrevious, u"PinCode"), std::nullopt);

  // A crafted file that carries the secret is not taken in.
  const std::u16string path = u"C:\\Users\\Public\\Documents\\secret.mvt";
  // Written key by key because the exporter works from a favourite's own values. The header is
  // that of a proper file for this driver, so the missing "PinCode" comes from the filter on
  // features and not from a refusal of the whole file.
  WritePrivateProfileStringW(u"Header", u"Model Name", host::kSampleDriverName, path.c_str());
  WritePrivateProfileStringW(u"Header", u"Sel Name", kAbcKey, path.c_str());
  WritePrivateProfileStringW(u"PinCode", u"Keyword", u"4711", path.c_str());
  WritePrivateProfileStringW(u"Duplex", u"Keyword", u"DuplexLongEdge", path.c_str());
  FavoriteEntry entry;
  ASSERT_TRUE(CFavoriteINIFileInfo(path, &m_dm).Read(entry));
  EXPECT_EQ(entry.values, (std::map<std::string, std::u16string>{{"Duplex", u"DuplexLongEdge"}}));
}

// --- Applying --------------------------------------------------------------------------------

TEST(FavoriteRelevantChange, QuietFeaturesNeedNoConfirmation) {
  // The flag matters for "DeviceCollate" only: its change is quiet when the flag is set and
  // relevant when it is not. "Duplex" stays relevant with the flag set, so the flag is no general
  // switch.
  struct Case {
    const char* feature;
    bool tolvar, relevant;
  } cases[] = {{"DocProp", false, false},           {"PrintPositionBitmap", false, false},
               {"PJLOutputBin", false, false},      {"OpenAdvancedPaperSelection", false, false},
               {"PageLayout_Poster", false, false}, {"DeviceCollate", true, false},
               {"DeviceCollate", false, true},      {"Duplex", true, true}};
  for (const Case& c : cases)
    EXPECT_EQ(IsFavoriteRelevantChange(c.feature, c.tolvar), c.relevant)
        << c.feature << " tolvar " << c.tolvar;
}

TEST_F(FavoriteDataTest, ApplyingSetsValuesAndReportsThePassesChanges) {
  // Each case applies one favourite while the "DocProp" pass reports the listed changes. A
  // relevant change to a built-in only informs. For a user favourite it asks: OK writes the change
  // back and Cancel leaves the store as it was, but in both cases the favourite's settings remain
  // applied.
  struct Case {
    const char* label;
    std::u16string name;
    std::vector<std::pair<std::string, std::string>> open;  // the "DocProp" pass
    std::vector<int> answers;
    FavoriteApplyResult result;
    size_t boxes;
    const char* duplexAfter;     // the current setting
    // After OK in the "user OK" case this is empty rather than "On": the pass moves "Collate" from
    // "Off" to "On", that is the default, and a default is removed from the store.
    std::optional<std::u16string> storedCollate;  // abc's "Collate" afterwards
  } cases[] = {
      {"unchanged user favourite", u"abc", {}, {}, FavoriteApplyResult::Applied, 0,
       "DuplexLongEdge", u"Off"},
      {"quiet change", u"abc", {{"DocProp", "OPEN"}, {"PJLOutputBin", "Upper"}}, {},
       FavoriteApplyResult::Applied, 0, "DuplexLongEdge", u"Off"},
      {"built-in changed", kEco, {{"Collate", "Off"}}, {}, FavoriteApplyResult::Informed, 1,
       "DuplexLongEdge", u"Off"},
      {"user OK", u"abc", {{"DocProp", "OPEN"}, {"Collate", "On"}}, {IDOK},
       FavoriteApplyResult::Updated, 1, "DuplexLongEdge", std::nullopt},
      {"user Cancel", u"abc", {{"Collate", "On"}}, {IDCANCEL}, FavoriteApplyResult::Kept, 1,
       "DuplexLongEdge", u"Off"},
      {"not stored", u"nobody", {{"Collate", "On"}}, {}, FavoriteApplyResult::NotStored, 0,
       "None", u"Off"},
  };
  for (const Case& c : cases) {
    // The key is dropped before the store object is made, so each case begins with a newly built
    // tree and no leftovers from an earlier answer.
    SHDeleteKeyW(HKEY_CURRENT_USER, m_key.c_str());
    CUICmd_Favorite store(&m_dm);
    SaveAbc(store, {{"Duplex", u"DuplexLongEdge"}, {"Collate", u"Off"}});
    // Set to something other than the favourite's value, so that "DuplexLongEdge" afterwards can
    // only come from the apply step. In the "not stored" case it must still read "None".
    ASSERT_EQ(m_dm.SetOptionString("Duplex", "None"), S_OK);
    m_dm.passes.clear();
    m_dm.ran.clear();
    m_dm.passes["DocProp"] = c.open;
    host::clearMessageBoxes();
    for (int answer : c.answers) host::queueMessageBoxAnswer(answer);
    // Taken after the set-up and before the call. For each result but Updated, the listing must
    // come out the same line for line.
    const std::vector<std::string> before = Listing();

    EXPECT_EQ(ApplyFavorite(&m_dm, store, nullptr, "FavoriteSel", c.name), c.result) << c.label;
    EXPECT_EQ(host::messageBoxes().size(), c.boxes) << c.label;
    EXPECT_EQ(Current("Duplex"), c.duplexAfter) << c.label;
    EXPECT_EQ(Stored(u"abc", u"Collate"), c.storedCollate) << c.label;
    if (c.result != FavoriteApplyResult::Updated) {
      EXPECT_EQ(Listing(), before) << c.label;
    }
    if (c.result != FavoriteApplyResult::NotStored) {
      // Two passes in a fixed order: one for "DriverResolution", where only the start of the entry
      // is compared as its option depends on the settings, then "DocProp=OPEN". A favourite that
      // is not stored is exempt from this check.
      ASSERT_EQ(m_dm.ran.size(), 2u) << c.label;
      EXPECT_EQ(m_dm.ran[0].rfind("DriverResolution=", 0), 0u) << c.label;
      EXPECT_EQ(m_dm.ran[1], "DocProp=OPEN") << c.label;
    }
    // An answer left in the queue would mean that a question the case expected was not asked, and
    // it would be given to a box of the next case.
    EXPECT_EQ(host::pendingMessageBoxAnswers(), 0u) << c.label;
  }
}

// "Previous Settings" behaves like a built-in here: the pass turns "Collate" to "Off", the user is
// only informed, and the change reaches the live settings without being added to the favourite.
TEST_F(FavoriteDataTest, ApplyingPreviousThatThePassesChangeWritesNothing) {
  CUICmd_Favorite store(&m_dm);
  ASSERT_TRUE(store.StoreValue(kPrevious, "Duplex", u"DuplexLongEdge"));
  m_dm.passes["DocProp"] = {{"Collate", "Off"}};
  const std::vector<std::string> before = Listing();
  EXPECT_EQ(ApplyFavorite(&m_dm, store, nullptr, "FavoriteSel", kPrevious),
            FavoriteApplyResult::Informed);
  EXPECT_EQ(Current("Duplex"), "DuplexLongEdge");
  EXPECT_EQ(Listing(), before);
}

TEST_F(FavoriteDataTest, WithHeaderFooterKeptTheFavouriteTakesTheCurrentFontOnOK) {
  CUICmd_Favorite store(&m_dm);
  SaveAbc(store, {{"HFFont", u"DejaVu Sans"}});
  // With this option on, the header and footer settings stay with the user. The favourite's
  // "DejaVu Sans" is not applied, the current "Courier" differs from it, and that difference alone
  // leads to the question answered with OK.
  ASSERT_EQ(m_dm.SetOptionString("IsEnableChangeHF", "True"), S_OK);
  ASSERT_EQ(m_dm.SetOptionWide("HFFont", u"Courier"), S_OK);
  host::queueMessageBoxAnswer(IDOK);
  EXPECT_EQ(ApplyFavorite(&m_dm, store, nullptr, "FavoriteSel", u"abc"),
            FavoriteApplyResult::Updated);
  EXPECT_EQ(Current("HFFont"), "Courier") << "not taken from the favourite";
  EXPECT_EQ(Stored(u"abc", u"HFFont"), u"Courier");
}

// "InputBin" is locked by the customisation, so the stored "Tray2" must not replace "Tray1". The
// scripted change of "Collate" would normally lead to a question too, but the lock message takes
// its place and nothing is written back to the favourite.
TEST_F(CustomizedFavoriteDataTest, ALockedValueIsLeftAndToldOfOnceAtTheEnd) {
  CUICmd_Favorite store(&m_dm);
  ASSERT_TRUE(store.Add(u"abc"));
  ASSERT_TRUE(store.SetComment(u"abc", u""));
  ASSERT_TRUE(store.StoreValue(u"abc", "InputBin", u"Tray2"));
  ASSERT_TRUE(store.StoreValue(u"abc", "Duplex", u"DuplexLongEdge"));
  m_dm.passes["DocProp"] = {{"Collate", "Off"}};
  ASSERT_EQ(m_dm.SetOptionString("InputBin", "Tray1"), S_OK);
  host::clearMessageBoxes();
  EXPECT_EQ(ApplyFavorite(&m_dm, store, nullptr, "FavoriteSel", u"abc"),
            FavoriteApplyResult::Locked);
  EXPECT_EQ(host::messageBoxes().size(), 1u) << "112 only, no confirmation";
  EXPECT_EQ(Current("InputBin"), "Tray1");
  EXPECT_EQ(Current("Duplex"), "DuplexLongEdge") << "the other values are set";
  EXPECT_EQ(Stored(u"abc", u"Collate"), std::nullopt);
}

// --- Change detection ------------------------------------------------------------------------

TEST_F(FavoriteDataTest, TheChangeFlagFollowsTheComparedFeatures) {
  // In each case both favourites start out equal to the live settings, then the listed settings
  // are altered. A difference in "Resolution" does not count, one in "Duplex" or "Collate" does,
  // and a selected name without a stored favourite counts as changed even with nothing altered.
  struct Case {
    const char* label;
    std::u16string selected;
    std::vector<std::pair<std::string, std::u16string>> settings;  // current
    bool changed;
  } cases[] = {
      {"matching", u"abc", {}, false},
      {"Resolution alone", u"abc", {{"Resolution", u"__other"}}, false},
      {"Duplex differs", u"abc", {{"Duplex", u"None"}}, true},
      {"Collate at its default, favourite Off", u"abc", {{"Collate", u"On"}}, true},
      {"Previous", kPrevious, {{"Resolution", u"__other"}}, false},
      {"Previous, Duplex differs", kPrevious, {{"Duplex", u"DuplexShortEdge"}}, true},
      {"no stored favourite of the name", u"nobody", {}, true},
  };
  for (const Case& c : cases) {
    SHDeleteKeyW(HKEY_CURRENT_USER, m_key.c_str());
    CUICmd_Favorite store(&m_dm);
    SaveAbc(store, {});
    ASSERT_EQ(m_dm.SetOptionString("Duplex", "DuplexLongEdge"), S_OK);
    ASSERT_EQ(m_dm.SetOptionString("Collate", "Off"), S_OK);
    // The favourites hold the current settings, as the tab's apply writes "Previous".
    for (const std::string& feature : store.GetFeatureScope()) {
      std::u16string value;
      // The bench's paper size reads as nothing and has no form to match.
      if (feature == "SelectedFormName") continue;
      // A feature that cannot be read is stored as empty text, so the stored side and the live
      // side agree on it.
      if (FAILED(m_dm.GetOptionWide(feature, value))) value.clear();
      store.StoreValue(u"abc", feature, value);
      store.StoreValue(kPrevious, feature, value);
    }
    // Applied only after both favourites were filled. Done earlier, the altered values would be
    // stored as well and no case would show a difference.
    for (const auto& [feature, value] : c.settings) m_dm.SetOptionWide(feature, value);
    ASSERT_EQ(m_dm.SetOptionWide("FavoriteCurrentSelName", c.selected), S_OK);
    // Starts as "True" so that a "False" at the end proves the flag was written and not merely
    // left alone.
    ASSERT_EQ(m_dm.SetOptionString("IsFavoriteChanged", "True"), S_OK);
    EXPECT_EQ(UpdateChangedFlag(&m_dm, store), c.changed) << c.label;
    EXPECT_EQ(Current("IsFavoriteChanged"), c.changed ? "True" : "False") << c.label;
  }
}

// --- The cache -------------------------------------------------------------------------------

TEST_F(FavoriteDataTest, TheCacheListsTheStoreAndStartsAtTheSelection) {
  {
    // The inner scope ends the store object before the cache is made, so the cache has to find
    // "abc" in the registry by itself.
    CUICmd_Favorite store(&m_dm);
    SaveAbc(store, {{"Duplex", u"DuplexLongEdge"}});
  }
  ASSERT_EQ(m_dm.SetOptionWide("FavoriteCurrentSelName", u"abc"), S_OK);
  struct Case {
    const char* changed;
    int current;
  } cases[] = {{"False", 3}, {"True", 0}};
  // The cache opens at the selected favourite, index 3, while the settings still match it. Once
  // they are marked as changed it opens at index 0 instead, though the selected name is the same.
  for (const Case& c : cases) {
    ASSERT_EQ(m_dm.SetOptionString("IsFavoriteChanged", c.changed), S_OK);
    CFavoriteDataCache cache(&m_dm);
    EXPECT_EQ(cache.GetCurrentIndex(), c.current) << c.changed;
    FavoriteNames names;
    cache.CollectNames(names);
    EXPECT_EQ(names, (FavoriteNames{kStandard, kPrevious, kEco, u"abc"}));
    EXPECT_EQ(cache.GetEntry(3)->comment, u"mine");
    // A stored favourite's entry carries its name and comment but no values. They are looked up in
    // the registry when asked for, whereas an imported entry brings its own.
    EXPECT_TRUE(cache.GetEntry(3)->values.empty());
  }
}

TEST_F(FavoriteDataTest, TheCacheAnswersEachKindOfEntry) {
  {
    CUICmd_Favorite store(&m_dm);
    SaveAbc(store, {{"Duplex", u"DuplexLongEdge"}});
  }
  CFavoriteDataCache cache(&m_dm);
  auto imported = std::make_unique<FavoriteEntry>();
  // Both names are set alike, as for a favourite just read from a file.
  imported->name = imported->loadName = u"imp";
  imported->values = {{"Duplex", u"DuplexShortEdge"}, {"A", u"3"}, {"B", u"0"}, {"C", u"0xC"}};
  cache.Add(std::move(imported));
  EXPECT_EQ(cache.GetCurrentIndex(), 0) << "a new name leaves the current entry";
  ASSERT_EQ(m_dm.SetOptionString("UICmdExternal", "B"), S_OK);

  struct Case {
    int entry;
    const char* feature;
    std::u16string value;
    bool isDefault;
  } cases[] = {
      {3, "Duplex", u"DuplexLongEdge", false},  // stored: the registry
      {3, "Collate", u"On", true},              // stored, missing: the default
      {0, "Duplex", u"None", true},             // Standard: no attribute
      {2, "Duplex", u"DuplexLongEdge", false},  // Eco Duplex: its attribute
      {4, "Duplex", u"DuplexShortEdge", false}, // imported: its own
      {4, "Collate", u"On", true},              // imported, missing
      {3, "UICmdExternal", u"B", false},        // EXTERNAL: the live value
  };
  for (const Case& c : cases) {
    cache.SetCurrentIndex(c.entry);
    std::u16string value;
    // Preset to the opposite of what is expected, so a look-up that forgets to set the flag fails.
    bool isDefault = !c.isDefault;
    ASSERT_TRUE(cache.GetWideValue(c.feature, value, isDefault)) << c.entry << c.feature;
    EXPECT_EQ(value, c.value) << c.entry << c.feature;
    EXPECT_EQ(isDefault, c.isDefault) << c.entry << c.feature;
  }
  // Turning the live value from "B" to "A" flips the answer to default without touching the entry:
  // for this feature the cache reports the manager's setting, whichever favourite is current.
  ASSERT_EQ(m_dm.SetOptionString("UICmdExternal", "A"), S_OK);
  std::u16string value;
  bool isDefault = false;
  ASSERT_TRUE(cache.GetWideValue("UICmdExternal", value, isDefault));
  EXPECT_TRUE(isDefault) << "the live value is the default";

  cache.SetCurrentIndex(4);
  // "3" stays 3, "0" is dropped and "0xC" is read as hexadecimal, giving "3,12". FillSettings
  // below still returns all four values, the zero among them.
  EXPECT_EQ(cache.JoinNonZeroValues({"A", "B", "C"}), u"3,12");
  std::map<std::string, std::u16string> settings;
  ASSERT_TRUE(cache.FillSettings(settings));
  EXPECT_EQ(settings.size(), 4u);
  cache.SetCurrentIndex(3);
  settings.clear();
  ASSERT_TRUE(cache.FillSettings(settings));
  // Only features come back for a stored favourite. Its "Order" and "Comment" sit under the same
  // sub-key but are not settings.
  EXPECT_EQ(settings, (std::map<std::string, std::u16string>{{"Duplex", u"DuplexLongEdge"}}));

  // Five entries have the indexes 0 to 4. An index past them can be set, but each operation on the
  // current entry then has to fail.
  cache.SetCurrentIndex(5);
  EXPECT_FALSE(cache.GetWideValue("Duplex", value, isDefault)) << "past the list";
  EXPECT_FALSE(cache.FillSettings(settings));
  EXPECT_FALSE(cache.DeleteCurrent());
}

TEST_F(FavoriteDataTest, TheCacheFindsAddsAndDeletes) {
  {
    CUICmd_Favorite store(&m_dm);
    SaveAbc(store, {});
  }
  ASSERT_EQ(m_dm.SetOptionWide("FavoriteCurrentSelName", u"abc"), S_OK);
  ASSERT_EQ(m_dm.SetOptionString("IsFavoriteChanged", "False"), S_OK);
  CFavoriteDataCache cache(&m_dm);
  // An unknown name gives index 0, the same answer as for "Standard". Only Contains tells the two
  // apart.
  EXPECT_EQ(cache.IndexOf(u"nobody"), 0);
  EXPECT_FALSE(cache.Contains(u"nobody"));
  EXPECT_EQ(cache.IndexOf(kEco), 2);

  // A second "abc" from a file: both kept, the new one current.
  auto again = std::make_unique<FavoriteEntry>();
  again->name = again->loadName = u"abc";
  cache.Add(std::move(again));
  EXPECT_EQ(cache.GetCount(), 5u);
  // Unlike the import with a new name in the test above, a duplicate becomes the current entry, so
  // that the user can be led to rename it.
  EXPECT_EQ(cache.GetCurrentIndex(), 4);

  cache.SetCurrentIndex(0);
  // The call reports success for a built-in although nothing is removed. The six lines counted
  // below are the version, one "Order" for each of the three built-ins, and the "Order" and
  // comment of "abc".
  EXPECT_TRUE(cache.DeleteCurrent()) << "Standard";
  EXPECT_EQ(cache.GetCount(), 5u);
  EXPECT_EQ(Listing().size(), 6u) << "Standard still stored";

  // Index 3 is the stored "abc" and index 4 its imported namesake. Deleting the first removes the
  // registry key at once and resets the selection to "Standard", while the entry from the file
  // moves up and stays.
  cache.SetCurrentIndex(3);
  EXPECT_TRUE(cache.DeleteCurrent());
  EXPECT_FALSE(host::regKeyExists(HKEY_CURRENT_USER, m_key + u"\\" + kAbcKey));
  EXPECT_EQ(Current("FavoriteCurrentSelName"), "Standard");
  EXPECT_EQ(cache.GetCurrentIndex(), 0);
  FavoriteNames names;
  cache.CollectNames(names);
  EXPECT_EQ(names, (FavoriteNames{kStandard, kPrevious, kEco, u"abc"})) << "the imported one stays";
}

// --- The export file -------------------------------------------------------------------------

std::string FileBytes(const std::u16string& path) {
  std::ifstream in(host::hostPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::u16string kFile = u"C:\\Users\\Public\\Documents\\abc.mvt";

FavoriteEntry AbcEntry() {
  FavoriteEntry entry;
  entry.name = entry.loadName = u"abc";
  entry.comment = u"a\r\nb\r\nc";
  // Listed with "Duplex" first, yet the file has "Collate" first: the values are held in a map
  // ordered by name, and the sections follow that order.
  entry.values = {{"Duplex", u"DuplexLongEdge"}, {"Collate", u"Off"}};
  return entry;
}

TEST_F(FavoriteDataTest, TheExportFileHoldsTheLayoutAndReadsBack) {
  // Leaves a file with another section in place. The exact comparison below fails if the export
  // merges into an existing file instead of replacing it.
  WritePrivateProfileStringW(u"Old", u"Stale", u"1", kFile.c_str());  // replaced whole
  CFavoriteINIFileInfo file(kFile, &m_dm);
  ASSERT_TRUE(file.Write(AbcEntry()));

  DWORD needed = 0;
  // The usual pair of calls: the first has no buffer and only reports the size needed. The DEVMODE
  // pointer taken afterwards points into this buffer, so the buffer must outlive its use.
  GetPrinterW(m_printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(m_printer, 2, info.data(), needed, &needed));
  const DEVMODEW* devmode = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode;
  ASSERT_NE(devmode, nullptr);
  const std::string version = std::to_string(devmode->dmDriverVersion);
  const std::string lang = std::to_string(GetUserDefaultLangID());
  const std::string expected = "[Header]\r\n"
                               "Model Name=Ravelline TQ7140 PCL\r\n"
                               "DRVVersion=" + version + "\r\n"
                               "Lang=" + lang + "\r\n"
                               "Sel Name=006100620063\r\n"
                               "[Sel Comment]\r\n"
                               "String1=0061\r\n"
                               "String2=0062\r\n"
                               "String3=0063\r\n"
                               "[Collate]\r\n"
                               "Keyword=Off\r\n"
                               "[Duplex]\r\n"
                               "Keyword=DuplexLongEdge\r\n";
  EXPECT_EQ(FileBytes(kFile), expected);

  // Another INI reader sees the same values.
  const std::string script =
      "python3 -c \"import configparser,sys; c=configparser.RawConfigParser(); "
      "c.optionxform=str; c.read(sys.argv[1]); "
      "print(c['Header']['Sel Name'], c['Sel Comment']['String2'], c['Duplex']['Keyword'], "
      "c['Collate']['Keyword'])\" '" + host::hostPath(kFile).string() + "'";
  FILE* pipe = popen(script.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[256] = {};
  const bool got = fgets(line, sizeof(line), pipe) != nullptr;
  // Closed before the ASSERT, so an early return does not leave the pipe and its process behind.
  pclose(pipe);
  ASSERT_TRUE(got);
  EXPECT_STREQ(line, "006100620063 0062 DuplexLongEdge Off\n");

  EXPECT_TRUE(file.IsForThisPrinter());
  FavoriteEntry back;
  ASSERT_TRUE(file.Read(back));
  const FavoriteEntry abc = AbcEntry();
  EXPECT_EQ(back.name, abc.name);
  EXPECT_EQ(back.loadName, abc.loadName);
  EXPECT_EQ(back.comment, abc.comment);
  EXPECT_EQ(back.values, abc.values);
  std::u16string id;
  EXPECT_FALSE(file.GetCustomizeId(id)) << "not customised";
}

TEST_F(FavoriteDataTest, AnEmptyCommentIsOneEmptyLine) {
  FavoriteEntry entry = AbcEntry();
  entry.comment.clear();
  CFavoriteINIFileInfo file(kFile, &m_dm);
  ASSERT_TRUE(file.Write(entry));
  // Even an empty comment writes "String1=", so the section exists and the reader gets one empty
  // line instead of a missing comment.
  EXPECT_NE(FileBytes(kFile).find("[Sel Comment]\r\nString1=\r\n[Collate]"), std::string::npos);
  FavoriteEntry back;
  ASSERT_TRUE(file.Read(back));
  EXPECT_EQ(back.comment, u"");
}

/// A file written line by line: {section, key, value}.
using Lines = std::vector<std::array<std::u16string, 3>>;
void WriteLines(const Lines& lines) {
  // The profile functions merge into a file that exists, so without the deletion a case would
  // still see the sections of the one before it. The lines are written in the order given, which
  // the test on section order relies on.
  DeleteFileW(kFile.c_str());
  for (const auto& [section, key, value] : lines)
    WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), kFile.c_str());
}

TEST_F(FavoriteDataTest, OnlyTheFilesOfThisDriverAreForThisPrinter) {
  const std::u16string model = host::kSampleDriverName;
  // The model name has to match as a whole: the "longer name" case begins with the right 20
  // characters and goes on for 35 more. A file with a customisation id is refused as well, since
  // this driver has none.
  struct Case {
    const char* label;
    Lines lines;
    bool ours;
  } cases[] = {
      {"own", {{u"Header", u"Model Name", model}}, true},
      {"other model", {{u"Header", u"Model Name", u"Ravelline TQ7150 PCL"}}, false},
      {"longer name", {{u"Header", u"Model Name", model + u" and then some more text to pass 42"}},
       false},
      {"no Model Name", {{u"Header", u"Sel Name", kAbcKey}}, false},
      {"empty Model Name", {{u"Header", u"Model Name", u""}}, false},
      {"of a customised driver",
       {{u"Header", u"Model Name", model}, {u"Header", u"CustomizeID", u"QV-ADMIN-0001"}}, false},
  };
  for (const Case& c : cases) {
    WriteLines(c.lines);
    EXPECT_EQ(CFavoriteINIFileInfo(kFile, &m_dm).IsForThisPrinter(), c.ours) << c.label;
  }
}

TEST_F(FavoriteDataTest, ADriverOfALongNameTakesItsOwnFilesOnly) {
  std::optional<host::PrinterSetup> setup = host::printer(host::kSamplePrinterName);
  ASSERT_TRUE(setup.has_value());
  const std::u16string longName = u"Ravelline TQ7140 PCL for the second floor west wing offices!";
  // Makes sure the name is really longer than the 41 characters it is cut to below. A shorter one
  // would let the test pass without trying anything.
  ASSERT_EQ(longName.size(), 60u);
  setup->driverName = longName;
  // Registered under the same printer name with only the driver's name replaced, so the handle and
  // the manager of the bench go on working.
  host::addPrinter(*setup);
  CFavoriteINIFileInfo file(kFile, &m_dm);
  ASSERT_TRUE(file.Write(AbcEntry()));
  EXPECT_TRUE(file.IsForThisPrinter()) << "compared whole, not on 41 characters";
  WriteLines({{u"Header", u"Model Name", longName.substr(0, 41)}});
  EXPECT_FALSE(file.IsForThisPrinter()) << "the first 41 characters only";
}

TEST_F(CustomizedFavoriteDataTest, ACustomisedDriverTakesFilesOfItsCustomisationOnly) {
  const std::u16string model = host::kSampleDriverName;
  CFavoriteINIFileInfo file(kFile, &m_dm);
  std::u16string id;
  ASSERT_TRUE(file.GetCustomizeId(id));
  EXPECT_EQ(id, u"QV-ADMIN-0001");
  ASSERT_TRUE(file.Write(AbcEntry()));
  // The id stands between the language and the name, and only a customised driver writes it; the
  // exact listing of the plain driver's file has no such line.
  EXPECT_NE(FileBytes(kFile).find("CustomizeID=QV-ADMIN-0001\r\nSel Name="), std::string::npos);
  EXPECT_TRUE(file.IsForThisPrinter());
  // Model and customisation id both have to match. The third case carries the right id under
  // another model and is refused all the same.
  struct Case {
    const char* label;
    Lines lines;
  } cases[] = {
      {"not customised", {{u"Header", u"Model Name", model}}},
      {"another customisation",
       {{u"Header", u"Model Name", model}, {u"Header", u"CustomizeID", u"QV-ADMIN-0002"}}},
      {"other model",
       {{u"Header", u"Model Name", u"Other"}, {u"Header", u"CustomizeID", u"QV-ADMIN-0001"}}},
  };
  for (const Case& c : cases) {
    WriteLines(c.lines);
    EXPECT_FALSE(file.IsForThisPrinter()) << c.label;
  }
}

TEST_F(FavoriteDataTest, ReadingTakesOnlyTheFavouriteSettingsOfAWellFormedFile) {
  const Lines base = {{u"Header", u"Sel Name", kAbcKey}};
  auto with = [&](Lines more) {
    Lines lines = base;
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  };
  // Section names of 8 to 10 characters, which with their terminators add up to 2090 characters.
  // With "Header" the list comes to 2097, more than the reader accepts, so the whole file is
  // refused rather than read in part.
  Lines many = base;
  for (int i = 0; i < 200; ++i)
    many.push_back({u"Section" + Utf8ToWide(std::to_string(i)), u"Keyword", u"x"});
  std::u16string longSection;
  struct Case {
    const char* label;
    Lines lines;
    bool read;
    std::map<std::string, std::u16string> values;
    // Expected name; cases that do not care about it leave it at "abc". One that does carries ten
    // letters and gets the first eight back.
    std::u16string name = u"abc";
  } cases[] = {
      {"order of sections, key name ignored",
       {{u"Duplex", u"Other", u"DuplexLongEdge"}, {u"Header", u"Sel Name", kAbcKey},
        {u"Collate", u"Keyword", u"Off"}},
       true,
       {{"Duplex", u"DuplexLongEdge"}, {"Collate", u"Off"}}},
      {"registry names and unknown features dropped",
       with({{u"Order", u"Keyword", u"99"}, {u"Comment", u"Keyword", u"x"},
             {u"Duplex", u"Keyword", u"None"}, {u"NoSuchFeature", u"Keyword", u"1"}}),
       true,
       {{"Duplex", u"None"}}},
      {"no Sel Name", {{u"Duplex", u"Keyword", u"None"}}, false, {}},
      {"Sel Name decodes to nothing", {{u"Header", u"Sel Name", u"00"}}, false, {}},
      {"name cut to the edit's length",
       {{u"Header", u"Sel Name", Utf8ToWide(WStringToHex(u"abcdefghij"))}},
       true,
       {},
       u"abcdefgh"},
      {"section list past its limit", many, false, {}},
  };
  for (const Case& c : cases) {
    WriteLines(c.lines);
    FavoriteEntry entry;
    EXPECT_EQ(CFavoriteINIFileInfo(kFile, &m_dm).Read(entry), c.read) << c.label;
    // After a refusal the entry's content is not looked at, so no case may rely on what it holds
    // then.
    if (!c.read) continue;
    EXPECT_EQ(entry.values, c.values) << c.label;
    EXPECT_EQ(entry.name, c.name) << c.label;
  }

  // One setting's section past 2048 characters.
  Lines big = with({{u"Duplex", u"Keyword", std::u16string(2100, u'x')}});
  WriteLines(big);
  FavoriteEntry entry;
  EXPECT_FALSE(CFavoriteINIFileInfo(kFile, &m_dm).Read(entry));
}

TEST(ParseIniSection, SplitsAtTheFirstEqualsAndStopsWithoutOne) {
  // The length is spelled out because construction from a bare pointer would stop at the first
  // zero. The 18 units are 17 written ones and the literal's own terminator.
  const std::u16string buffer(u"a=1\0b=x=y\0c\0d=2\0\0", 18);
  IniPairs pairs;
  ParseIniSection(buffer, pairs);
  // The second pair keeps "x=y", as only the first equals sign divides. "c" has none and ends the
  // parsing, so the well-formed "d=2" behind it is not reached.
  EXPECT_EQ(pairs, (IniPairs{{"a", u"1"}, {"b", u"x=y"}}));
  // A view without a closing zero: its end has to serve as the end of the pair, and nothing may be
  // read beyond it.
  IniPairs unterminated;
  ParseIniSection(std::u16string_view(u"k=v"), unterminated);
  EXPECT_EQ(unterminated, (IniPairs{{"k", u"v"}}));
}

}  // namespace
}  // namespace favorite_data_test
