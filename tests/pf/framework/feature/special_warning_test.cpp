// tests/pf/framework/feature/special_warning_test.cpp - "WarningDisplaying" in the user's
// "don't show this dialog again" key
#include "qvpf/feature_special.h"

#include "feature/special_features.h"
#include "qvpf/printerdata.h"
#include "qvpf/userreg.h"

#include "host/registry.h"

#include <gtest/gtest.h>

namespace special_warning_test {

using Qvpf::CFeature_WarningDisplaying;

// Checks that CFeature_WarningDisplaying keeps its state in this HKEY_CURRENT_USER key, under
// value names built from the printer's unique id, and mirrors it in the device models. A write
// reaches the registry only once the user's own printer key exists, so tests that need it call
// CreateUserKey first. On a read the registry decides over the models.
constexpr char16_t kKey[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DontShowMeThisDialogAgain";
constexpr char16_t kId[] = u"Ravelline TQ7140:{0D7E6C4A-2B11-4F0E-9A51-7C33B0E2D901}";
// The second value marks the setting as initialised; its name is the id with the suffix joined on
// directly.
const std::u16string kInitialized = std::u16string(kId) + u"IsInitialized";

class WarningDisplayingTest : public pftest::SpecialFeatureTest {
 protected:
  // The base SetUp has to run first, since it opens m_printer, the handle the id is stored for.
  void SetUp() override {
    SpecialFeatureTest::SetUp();
    ASSERT_TRUE(Qvpf::SetPrinterUniqueId(m_printer, kId));
  }
  /// Creates the user's own key of the printer.
  void CreateUserKey() {
    std::u16string path;
    ASSERT_TRUE(Qvpf::GetUserPrinterRegPath(m_printer, path));
    ASSERT_TRUE(Qvpf::CreateUserPrinterRegKey(m_printer, path));
  }
  // Gives nullopt when the value is missing, which tells a deleted value from an empty one.
  static std::optional<std::u16string> Value(const std::u16string& name) {
    return host::regString(HKEY_CURRENT_USER, kKey, name);
  }
};

TEST_F(WarningDisplayingTest, NotShowThenShowInTheUsersKey) {
  CreateUserKey();
  auto warning = Make<CFeature_WarningDisplaying>("WarningDisplaying");
  ASSERT_EQ(warning->SetOption("NotShow"), S_OK);
  EXPECT_EQ(Value(kId), u"no");
  EXPECT_EQ(Value(kInitialized), u"On");
  EXPECT_EQ(m_descModel->values["WarningDisplaying"], "NotShow") << "the device models have it";
  EXPECT_EQ(Read(*warning), "NotShow");

  // "Show" is expressed by deleting the value and not by writing a "yes"; the mark beside it is
  // what tells this from a setting never made.
  ASSERT_EQ(warning->SetOption("Show"), S_OK);
  EXPECT_EQ(Value(kId), std::nullopt);
  EXPECT_EQ(Value(kInitialized), u"On") << "stays initialised";
  m_descModel->values["WarningDisplaying"] = "NotShow";
  EXPECT_EQ(Read(*warning), "Show") << "the registry decides";
  EXPECT_EQ(m_descModel->values["WarningDisplaying"], "Show") << "and is written back";
}

TEST_F(WarningDisplayingTest, WithoutTheUsersKeyOnlyTheDeviceModelsChange) {
  auto warning = Make<CFeature_WarningDisplaying>("WarningDisplaying");
  ASSERT_EQ(warning->SetOption("NotShow"), S_OK);
  // The write still succeeds, but it must not create the key as a side effect.
  EXPECT_FALSE(host::regKeyExists(HKEY_CURRENT_USER, kKey));
  EXPECT_EQ(m_descModel->values["WarningDisplaying"], "NotShow");
  // Not initialised: the read answers the default, whatever the models hold.
  EXPECT_EQ(Read(*warning), "Show");
}

TEST_F(WarningDisplayingTest, DevmodeFormsUseTheRegistryToo) {
  CreateUserKey();
  auto warning = Make<CFeature_WarningDisplaying>("WarningDisplaying");
  const PRINT_FEATURE_OPTION pairs[] = {{"WarningDisplaying", "NotShow"}};
  DWORD written = 0, result = 0;
  DEVMODEW devmode{};
  ASSERT_EQ(
      warning->SetOptionsInDevmode(&devmode, sizeof devmode, FALSE, pairs, 1, &written, &result),
      S_OK);
  EXPECT_EQ(Value(kId), u"no");
  const char* option = nullptr;
  // The DEVMODE started out zeroed and the expected answer matches the "no" found in the registry
  // under the printer's id.
  ASSERT_EQ(warning->GetOptionInDevmode(&devmode, sizeof devmode, &option), S_OK);
  EXPECT_STREQ(option, "NotShow");
}

TEST_F(WarningDisplayingTest, FailsWithoutPrinterId) {
  auto warning = Make<CFeature_WarningDisplaying>("WarningDisplaying");
  // Only the manager's copy is cleared; TearDown still closes the handle through m_printer.
  m_special.printer = nullptr;
  const char* option = "kept";
  EXPECT_EQ(warning->GetOption(&option), E_FAIL);
  EXPECT_STREQ(option, "kept");
  EXPECT_EQ(warning->SetOption("NotShow"), E_FAIL);
  // The failed write must stop before the device models, or they would hold a setting the registry
  // lacks.
  EXPECT_TRUE(m_descModel->values.empty());
  // The manager has no printer here either, so the null check has to come before the id lookup.
  EXPECT_EQ(warning->GetOption(nullptr), E_INVALIDARG);
}

}  // namespace special_warning_test
