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
#include "win/registry.h"
#include "win/spooler.h"
#include "win/system.h"
#include "win/user.h"

#include "host/host.h"
#include "host/messagebox.h"
#include "host/registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace favorite_data_test {
namespace {

using namespace Qvpf;

const std::u16string kStandard = u"Standard";
const std::u16string kPrevious = u"Previous Settings";
const std::u16string kEco = u"Eco Duplex";
constexpr char16_t kAbcKey[] = u"006100620063";

/// A data manager whose constraint passes answer what the test scripted.
class ScriptedDataMgr : public pftest::SampleDataMgr {
 public:
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> passes;
  std::vector<std::string> ran;
  bool RunConstraintPass(UINT_PTR, DWORD, const char* feature, const char* option,
                         CFinalSolutionsInfo& solutions) override {
    ran.push_back(std::string(feature) + "=" + option);
    for (const auto& [f, o] : passes[feature]) solutions.SetSolution(f, o);
    return true;
  }
};

class FavoriteDataTest : public pftest::ControlBenchTest {
 protected:
  void SetUp() override {
    ControlBenchTest::SetUp();
    if (HasFatalFailure()) return;
    std::u16string id;
    ASSERT_TRUE(GetPrinterUniqueId(m_printer, &id));
    m_key = u"Software\\Ravelline\\TQ7140\\" + id + u"\\Favorite";
    m_dm.SetDeviceModelMgr(&m_mgr);
    m_dm.SetLayoutHandler(&m_layout);
    m_dm.SetCstHandler(m_cst.get());
    m_dm.SetResourceHandler(m_resources.get());
    m_dm.description = m_desc.get();
    std::filesystem::create_directories(host::hostPath(u"C:\\Users\\Public\\Documents"));
  }

  /// The favourites tree: one line a value, "<sub-key>|<name>=<text>", sub-keys sorted,
  /// values in registry order; the favourites key itself has no sub-key part.
  std::vector<std::string> Listing() {
    std::vector<std::string> lines;
    auto values = [&](const std::u16string& path, const std::string& prefix) {
      for (const std::u16string& value : host::regValueNames(HKEY_CURRENT_USER, path))
        lines.push_back(prefix + "|" + WideToUtf8(value) + "=" +
                        WideToUtf8(host::regString(HKEY_CURRENT_USER, path, value).value_or(u"?")));
    };
    values(m_key, "");
    std::vector<std::u16string> keys = host::regSubKeys(HKEY_CURRENT_USER, m_key);
    std::sort(keys.begin(), keys.end());
    for (const std::u16string& key : keys) values(m_key + u"\\" + key, WideToUtf8(key));
    return lines;
  }
  std::optional<std::u16string> Stored(const std::u16string& name, const std::u16string& value) {
    return host::regString(HKEY_CURRENT_USER, m_key + u"\\" + Utf8ToWide(WStringToHex(name)),
                           value);
  }
  /// "abc" with a comment and \p values, written as the save dialog does.
  void SaveAbc(CUICmd_Favorite& store,
               const std::vector<std::pair<std::string, std::u16string>>& values) {
    ASSERT_TRUE(store.Add(u"abc"));
    ASSERT_TRUE(store.SetComment(u"abc", u"mine"));
    for (const auto& [feature, value] : values)
      ASSERT_TRUE(store.StoreValue(u"abc", feature, value)) << feature;
  }
  std::string Current(const char* feature) {
    std::u16string value;
    return SUCCEEDED(m_dm.GetOptionWide(feature, value)) ? WideToUtf8(value) : "(failed)";
  }

  std::u16string m_key;
  ScriptedDataMgr m_dm;
};

class CustomizedFavoriteDataTest : public FavoriteDataTest {
 protected:
  std::vector<std::u16string> MergedFiles() const override { return {u"tq7140_customized.vnfi"}; }
};

// Sub-key names of the sample's built-ins.
const std::string kStandardKey = "005300740061006e0064006100720064";
const std::string kPreviousKey = WStringToHex(kPrevious);
const std::string kEcoKey = WStringToHex(kEco);

// --- The registry tree -----------------------------------------------------------------------

TEST_F(FavoriteDataTest, TheTreeFollowsTheLayoutThroughItsLife) {
  CUICmd_Favorite store(&m_dm);
  std::vector<std::string> built = {"|DriverVersion=6.7.5.1"};
  std::vector<std::pair<std::string, std::string>> subs = {
      {kStandardKey, "0"}, {kPreviousKey, "1"}, {kEcoKey, "2"}};
  std::sort(subs.begin(), subs.end());
  for (const auto& [key, order] : subs) built.push_back(key + "|Order=" + order);
  EXPECT_EQ(Listing(), built) << "after the first store object";

  SaveAbc(store, {{"Duplex", u"DuplexLongEdge"}, {"Collate", u"Off"}});
  std::vector<std::string> withAbc = built;
  withAbc.insert(withAbc.end(),
                 {"006100620063|Order=3", "006100620063|Comment=mine",
                  "006100620063|Duplex=DuplexLongEdge", "006100620063|Collate=Off"});
  EXPECT_EQ(Listing(), withAbc) << "after abc";

  ASSERT_TRUE(store.StoreValue(u"abc", "Collate", u"On"));  // the default
  withAbc.erase(std::find(withAbc.begin(), withAbc.end(), "006100620063|Collate=Off"));
  EXPECT_EQ(Listing(), withAbc) << "the default is not stored";

  // Another driver version: the commented favourite and the built-ins stay, in order.
  ASSERT_TRUE(store.Add(u"x"));  // no comment: dropped by the upgrade
  host::setRegValue(HKEY_CURRENT_USER, m_key, u"DriverVersion", REG_SZ,
                    {'6', 0, '.', 0, '0', 0, 0, 0});
  CUICmd_Favorite upgraded(&m_dm);
  EXPECT_EQ(Listing(), withAbc) << "after an upgrade";
}

TEST_F(CustomizedFavoriteDataTest, ACustomisedDriverStoresStandardAndPreviousOnly) {
  ASSERT_TRUE(m_mgr.IsDriverCustomized());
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
  for (const std::string& feature : scope) {
    std::vector<std::string> security;
    const bool encrypted =
        SUCCEEDED(m_dm.GetFeatureKeywordValue(feature, "*Security:", security)) &&
        !security.empty() && security.front() == "Encrypt";
    EXPECT_FALSE(encrypted) << feature;
  }
  EXPECT_EQ(std::find(scope.begin(), scope.end(), "PinCode"), scope.end())
      << "a kept DEVMODE setting, encrypted";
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
  struct Case {
    const char* label;
    std::u16string name;
    std::vector<std::pair<std::string, std::string>> open;  // the "DocProp" pass
    std::vector<int> answers;
    FavoriteApplyResult result;
    size_t boxes;
    const char* duplexAfter;     // the current setting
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
    SHDeleteKeyW(HKEY_CURRENT_USER, m_key.c_str());
    CUICmd_Favorite store(&m_dm);
    SaveAbc(store, {{"Duplex", u"DuplexLongEdge"}, {"Collate", u"Off"}});
    ASSERT_EQ(m_dm.SetOptionString("Duplex", "None"), S_OK);
    m_dm.passes.clear();
    m_dm.ran.clear();
    m_dm.passes["DocProp"] = c.open;
    host::clearMessageBoxes();
    for (int answer : c.answers) host::queueMessageBoxAnswer(answer);
    const std::vector<std::string> before = Listing();

    EXPECT_EQ(ApplyFavorite(&m_dm, store, nullptr, "FavoriteSel", c.name), c.result) << c.label;
    EXPECT_EQ(host::messageBoxes().size(), c.boxes) << c.label;
    EXPECT_EQ(Current("Duplex"), c.duplexAfter) << c.label;
    EXPECT_EQ(Stored(u"abc", u"Collate"), c.storedCollate) << c.label;
    if (c.result != FavoriteApplyResult::Updated) {
      EXPECT_EQ(Listing(), before) << c.label;
    }
    if (c.result != FavoriteApplyResult::NotStored) {
      ASSERT_EQ(m_dm.ran.size(), 2u) << c.label;
      EXPECT_EQ(m_dm.ran[0].rfind("DriverResolution=", 0), 0u) << c.label;
      EXPECT_EQ(m_dm.ran[1], "DocProp=OPEN") << c.label;
    }
    EXPECT_EQ(host::pendingMessageBoxAnswers(), 0u) << c.label;
  }
}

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
  ASSERT_EQ(m_dm.SetOptionString("IsEnableChangeHF", "True"), S_OK);
  ASSERT_EQ(m_dm.SetOptionWide("HFFont", u"Courier"), S_OK);
  host::queueMessageBoxAnswer(IDOK);
  EXPECT_EQ(ApplyFavorite(&m_dm, store, nullptr, "FavoriteSel", u"abc"),
            FavoriteApplyResult::Updated);
  EXPECT_EQ(Current("HFFont"), "Courier") << "not taken from the favourite";
  EXPECT_EQ(Stored(u"abc", u"HFFont"), u"Courier");
}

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
      if (FAILED(m_dm.GetOptionWide(feature, value))) value.clear();
      store.StoreValue(u"abc", feature, value);
      store.StoreValue(kPrevious, feature, value);
    }
    for (const auto& [feature, value] : c.settings) m_dm.SetOptionWide(feature, value);
    ASSERT_EQ(m_dm.SetOptionWide("FavoriteCurrentSelName", c.selected), S_OK);
    ASSERT_EQ(m_dm.SetOptionString("IsFavoriteChanged", "True"), S_OK);
    EXPECT_EQ(UpdateChangedFlag(&m_dm, store), c.changed) << c.label;
    EXPECT_EQ(Current("IsFavoriteChanged"), c.changed ? "True" : "False") << c.label;
  }
}

}  // namespace
}  // namespace favorite_data_test
