// tests/pf/framework/devmodel/devicemodel_test.cpp - the model base, the container and the core
// models

#include "qvpf/devicemodel.h"

#include "qvpf/userreg.h"
#include "sample_printer.h"
#include "vnf/sample_desc.h"

#include "host/printcore.h"
#include "win/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace devicemodel_test {

using namespace Qvpf;

// Exercises the device models without a real driver: the base class defaults, the container that
// keeps one model per integer key, and the PPD and GPD models that forward to a core helper. The
// fixtures create a sample printer for one core driver and fetch the matching helper interface on
// demand, and the tests pass it to a model or a container. Faults are injected through host calls
// that count down as the core is entered. The base class test also shows that saving or loading a
// favorite empties the name passed in, even with a null printer.
TEST(DeviceModelTest, BaseGivesNeutralAnswers) {
  CDeviceModel model;
  const char* const* names = nullptr;
  DWORD count = 0;
  EXPECT_EQ(model.GetFeatureNameArray(&names, &count), S_OK);
  EXPECT_EQ(model.GetKeywordValue("Product", nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(model.OpenKeywordAttribute("x", nullptr), E_FAIL);
  EXPECT_EQ(model.OpenOptionAttribute("a", "b", "c", nullptr), E_FAIL);
  EXPECT_EQ(model.GetDeviceFontNameArray(&names, &count), E_FAIL);
  EXPECT_EQ(model.Reserved3(), E_FAIL);
  EXPECT_EQ(model.GetDeviceFontAttribute("f", "k", nullptr, nullptr, nullptr), E_FAIL);
  EXPECT_EQ(model.GetFeatureStoreState(StoreIndex::PrinterData, "Copies"), 3);
  std::u16string name = u"Mine";
  model.SaveFavoriteSettings(nullptr, name);
  EXPECT_TRUE(name.empty());
  name = u"Mine";
  model.LoadFavoriteSettings(nullptr, name);
  EXPECT_TRUE(name.empty());
}

// --- Container ------------------------------------------------------------------------

/// A core helper of the sample printer, released at the end.
class CoreHelperTest : public pftest::SamplePrinterTest {
 protected:
  // The core driver is chosen per fixture, because it decides which of Uni() and PS() a test can
  // use.
  explicit CoreHelperTest(host::CoreDriver core) : SamplePrinterTest(core) {}
  void SetUp() override {
    SamplePrinterTest::SetUp();
    m_unknown = host::createCoreHelper(host::kSamplePrinterName);
    ASSERT_NE(m_unknown, nullptr);
  }
  // Runs even when SetUp stopped at its assertion, hence the null checks. The helper references
  // are given back before the base fixture is torn down.
  void TearDown() override {
    if (m_uni != nullptr) m_uni->Release();
    if (m_ps != nullptr) m_ps->Release();
    if (m_unknown != nullptr) m_unknown->Release();
    SamplePrinterTest::TearDown();
  }
  // Queries the interface on first use and caches it. The reference belongs to the fixture and is
  // released in TearDown, so tests and models only borrow the pointer and must not release it.
  IPrintCoreHelperUni* Uni() {
    if (m_uni == nullptr)
      m_unknown->QueryInterface(IID_IPrintCoreHelperUni, reinterpret_cast<void**>(&m_uni));
    return m_uni;
  }
  // Same caching and ownership as Uni(), for the PostScript interface.
  IPrintCoreHelperPS* PS() {
    if (m_ps == nullptr)
      m_unknown->QueryInterface(IID_IPrintCoreHelperPS, reinterpret_cast<void**>(&m_ps));
    return m_ps;
  }

  // Each non-null pointer holds its own COM reference, so each needs its own Release.
  IUnknown* m_unknown = nullptr;
  IPrintCoreHelperUni* m_uni = nullptr;
  IPrintCoreHelperPS* m_ps = nullptr;
};

class ContainerTest : public CoreHelperTest {
 protected:
  ContainerTest() : CoreHelperTest(host::CoreDriver::PScript5) {}
};

TEST_F(ContainerTest, KeysStartEmptyAndTheFirstCoreModelStays) {
  CDeviceModelContainer c;
  for (int32_t key : {0, 1, 2, 7}) EXPECT_EQ(c.GetModel(key), nullptr) << key;
  EXPECT_FALSE(c.IsUnidrv());

  c.CreatePpdModel(PS());
  CDeviceModel* ppd = c.GetModel(kModelKeyCore);
  ASSERT_NE(dynamic_cast<CDeviceModel_Ppd*>(ppd), nullptr);
  // The core key is already taken, so this call changes neither the model nor the Unidrv flag.
  c.CreateGpdModel(nullptr);
  EXPECT_EQ(c.GetModel(kModelKeyCore), ppd);
  EXPECT_FALSE(c.IsUnidrv());

  // The PPD model ignores a Unidrv helper: it keeps answering from its own.
  c.UpdateGpdModel(nullptr);
  EXPECT_EQ(c.GetModel(kModelKeyCore), ppd);
  const char* const* names = nullptr;
  DWORD count = 0;
  EXPECT_EQ(ppd->GetFeatureNameArray(&names, &count), S_OK);
  EXPECT_GT(count, 0u);
}

// An update on an empty key creates the model, even with a null helper. Once the GPD model holds
// the core key, a PostScript update neither replaces it nor clears the flag.
TEST_F(ContainerTest, GpdModelSetsTheUnidrvFlagAndIgnoresPostScriptUpdates) {
  CDeviceModelContainer c;
  c.UpdateGpdModel(nullptr);
  CDeviceModel* gpd = c.GetModel(kModelKeyCore);
  ASSERT_NE(dynamic_cast<CDeviceModel_Gpd*>(gpd), nullptr);
  EXPECT_TRUE(c.IsUnidrv());
  c.UpdatePpdModel(PS());
  EXPECT_EQ(c.GetModel(kModelKeyCore), gpd);
  EXPECT_TRUE(c.IsUnidrv());
  // Still without a helper: every forward fails.
  const char* option = nullptr;
  EXPECT_EQ(gpd->GetOption("Duplex", &option), E_FAIL);
}

// Create and Update differ once the model exists: Create leaves it on its current DEVMODE, while
// Update points the same object at the new one. Pointers to the model therefore stay valid across
// an update.
TEST_F(ContainerTest, PublicModelIsCreatedOnceAndRepointed) {
  DEVMODEW a{};
  DEVMODEW b{};
  // The public model refuses fields that end beyond dmSize, so a size of 0 would make the Copies
  // lookup fail.
  a.dmSize = b.dmSize = sizeof(DEVMODEW);
  a.dmCopies = 2;
  b.dmCopies = 5;
  CDeviceModelContainer c;
  c.UpdatePublicModel(&a);
  auto* pub = dynamic_cast<CDeviceModel_public*>(c.GetModel(kModelKeyPublic));
  ASSERT_NE(pub, nullptr);
  c.CreatePublicModel(&b);
  EXPECT_EQ(pub->PublicDevmode(), &a);
  c.UpdatePublicModel(&b);
  EXPECT_EQ(c.GetModel(kModelKeyPublic), pub);
  const char* option = nullptr;
  ASSERT_EQ(pub->GetOption("Copies", &option), S_OK);
  EXPECT_STREQ(option, "5");
}

// AddModel takes the unique_ptr by reference and empties it only on success. On an occupied key it
// returns false and the caller still owns the model.
TEST_F(ContainerTest, AddModelTakesOnlyAnEmptyKeyAndResetEmptiesAll) {
  CDeviceModelContainer c;
  auto first = std::make_unique<CDeviceModel>();
  CDeviceModel* raw = first.get();
  EXPECT_TRUE(c.AddModel(5, first));
  EXPECT_EQ(first, nullptr);
  auto second = std::make_unique<CDeviceModel>();
  EXPECT_FALSE(c.AddModel(5, second));
  EXPECT_NE(second, nullptr);
  // raw serves only as an address to compare, since ownership moved to the container.
  EXPECT_EQ(c.GetModel(5), raw);
  c.Reset();
  EXPECT_EQ(c.GetModel(5), nullptr);
}

// Creation without a description fails and leaves the key empty. Unlike the core and public
// updates, a plug-in update does not create a missing model.
TEST_F(ContainerTest, PlugInModelNeedsADescription) {
  CDeviceModelContainer c;
  EXPECT_EQ(c.CreatePlugInModel(nullptr, nullptr, m_printer), E_FAIL);
  EXPECT_EQ(c.GetModel(kModelKeyPlugIn), nullptr);
  c.UpdatePlugInModel(nullptr);  // nothing to re-point
  EXPECT_EQ(c.GetModel(kModelKeyPlugIn), nullptr);
}

// --- Core models over the stand-in helpers ----------------------------------------------

class PpdModelTest : public CoreHelperTest {
 protected:
  PpdModelTest() : CoreHelperTest(host::CoreDriver::PScript5) {}
};

// Selects Unidrv, so these tests take their helper from Uni().
class GpdModelTest : public CoreHelperTest {
 protected:
  GpdModelTest() : CoreHelperTest(host::CoreDriver::Unidrv) {}
};

TEST_F(PpdModelTest, ForwardsOptionsToTheHelper) {
  CDeviceModel_Ppd model(PS());
  const char* option = nullptr;
  ASSERT_EQ(model.GetOption("Duplex", &option), S_OK);
  const PRINT_FEATURE_OPTION pair{"Duplex", "DuplexTumble"};
  // A start value that the call has to replace, so the check does not pass on an untouched
  // variable.
  DWORD result = 99;
  ASSERT_EQ(model.SetOption(&pair, &result), S_OK);
  EXPECT_EQ(result, SETOPTION_RESULT_NO_CONFLICT);
  ASSERT_EQ(model.GetOption("Duplex", &option), S_OK);
  EXPECT_STREQ(option, "DuplexTumble");

  const char* const* options = nullptr;
  DWORD count = 0;
  ASSERT_EQ(model.GetOptionNameArray("Duplex", &options, &count), S_OK);
  // Copied into strings so that the search compares text and not pointers, and does not depend on
  // the option's position.
  std::vector<std::string> list(options, options + count);
  EXPECT_NE(std::find(list.begin(), list.end(), "DuplexTumble"), list.end());
}

// A fault in the core must come back as E_FAIL and leave the model usable. Each injected count is
// used up by the failing calls, so the next call succeeds.
TEST_F(PpdModelTest, FaultInsideTheCoreBecomesFail) {
  CDeviceModel_Ppd model(PS());
  const char* option = nullptr;
  // The count of 2 is shared: GetOption and GetOptionInDevmode both go through the core's
  // GetOption and use up one fault each.
  host::failCoreHelperCalls(host::CoreHelperCall::GetOption, 2);
  EXPECT_EQ(model.GetOption("Duplex", &option), E_FAIL);
  EXPECT_EQ(model.GetOptionInDevmode(nullptr, 0, "Duplex", &option), E_FAIL);
  EXPECT_EQ(model.GetOption("Duplex", &option), S_OK);

  // SetOption reaches the core through SetOptions as well, so it takes the first of these two
  // faults and SetOptionsInDevmode the second.
  host::failCoreHelperCalls(host::CoreHelperCall::SetOptions, 2);
  const PRINT_FEATURE_OPTION pair{"Duplex", "None"};
  DWORD written = 0;
  DWORD result = 0;
  EXPECT_EQ(model.SetOption(&pair, &result), E_FAIL);
  EXPECT_EQ(model.SetOptionsInDevmode(nullptr, 0, TRUE, &pair, 1, &written, &result), E_FAIL);
  EXPECT_EQ(model.SetOption(&pair, &result), S_OK);
}

TEST_F(PpdModelTest, PercentNamesAnswerTheirOwnDisplayName) {
  CDeviceModel_Ppd model(PS());
  // Any call into the core would fault: the answers come from the model itself.
  host::failCoreHelperCalls(host::CoreHelperCall::GetFeatureAttribute, -1);
  // A count of -1 keeps the fault active until it is set back to 0, however many calls are made.
  host::failCoreHelperCalls(host::CoreHelperCall::GetOptionAttribute, -1);
  DWORD type = 0;
  const BYTE* value = nullptr;
  DWORD size = 0;
  ASSERT_EQ(model.QueryFeatureByName("%Anything", "DisplayName", &type, &value, &size), S_OK);
  EXPECT_EQ(type, 6u);
  EXPECT_EQ(size, 20u);  // 9 characters and the terminator, two bytes each
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(value)), u"%Anything");
  ASSERT_EQ(model.GetOptionAttribute("%PagePerSheet", "4", "DisplayName", &type, &value, &size),
            S_OK);
  // One character and the terminator, two bytes each.
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(value)), u"4");
  // The faults have to be switched off before the Duplex query below, which does go to the core.
  host::failCoreHelperCalls(host::CoreHelperCall::GetFeatureAttribute, 0);
  host::failCoreHelperCalls(host::CoreHelperCall::GetOptionAttribute, 0);

  // Other names go to the PPD.
  ASSERT_EQ(model.QueryFeatureByName("Duplex", "DisplayName", &type, &value, &size), S_OK);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(value)), u"2-Sided Printing");
}

TEST_F(PpdModelTest, SettableNamesLeaveOutPublicAndInstallableFeatures) {
  CDeviceModel_Ppd model(PS());
  // The old entry must be gone afterwards: the list is replaced, not appended to.
  std::vector<std::string> names{"stale"};
  // Duplex and Collate are dropped because the public model has features of the same name.
  // PageSize and InputSlot stay, since the public model calls its own fields dmPaperSize and
  // InputBin.
  ASSERT_TRUE(model.GetSettableFeatureNames(&names));
  // The sample PPD: PageSize, InputSlot, Duplex, Collate, Staple, StapleUnit (installable
  // options), then the core's own %PagePerSheet, %MetafileSpooling and %CustomPageSize.
  EXPECT_EQ(names, (std::vector<std::string>{"PageSize", "InputSlot", "Staple", "%PagePerSheet",
                                             "%MetafileSpooling", "%CustomPageSize"}));
}

TEST_F(GpdModelTest, SettableNamesLeaveOutPublicFeaturesOnly) {
  CDeviceModel_Gpd model(Uni());
  std::vector<std::string> names;
  ASSERT_TRUE(model.GetSettableFeatureNames(&names));
  // Orientation, InputBin, Duplex and Collate are public-DEVMODE names.
  EXPECT_EQ(names, (std::vector<std::string>{"PaperSize", "Resolution", "IsSetByPrintTicket"}));
  DWORD type = 0;
  const BYTE* value = nullptr;
  DWORD size = 0;
  // These attribute queries fail although a working helper is attached, so callers cannot get
  // display names or keywords from the GPD model.
  EXPECT_EQ(model.QueryFeatureByName("PaperSize", "DisplayName", &type, &value, &size), E_FAIL);
  EXPECT_EQ(model.GetKeywordValue("ModelName", &type, &value, &size), E_FAIL);
  EXPECT_EQ(model.GetOptionAttribute("PaperSize", "A4", "DisplayName", &type, &value, &size),
            E_FAIL);
}

// A model may be built before its helper exists. Each forward then returns E_FAIL, and
// GetSettableFeatureNames, which returns a bool, gives false.
TEST_F(GpdModelTest, WithoutHelperEveryForwardFails) {
  CDeviceModel_Gpd model(nullptr);
  const char* const* names = nullptr;
  DWORD count = 0;
  const char* option = nullptr;
  LPCWSTR font = nullptr;
  EXPECT_EQ(model.GetFeatureNameArray(&names, &count), E_FAIL);
  EXPECT_EQ(model.GetOptionNameArray("Duplex", &names, &count), E_FAIL);
  EXPECT_EQ(model.GetOption("Duplex", &option), E_FAIL);
  EXPECT_EQ(model.GetFontSubstitution(u"Arial", &font), E_FAIL);
  EXPECT_EQ(model.SetFontSubstitution(u"Arial", u"Dev"), E_FAIL);
  std::vector<std::string> settable;
  EXPECT_FALSE(model.GetSettableFeatureNames(&settable));
  // Attaching the helper later is enough, and the model need not be rebuilt. The count of 7 is the
  // three settable names plus the four public ones that GetSettableFeatureNames leaves out.
  model.SetCoreHelperUni(Uni());
  EXPECT_EQ(model.GetFeatureNameArray(&names, &count), S_OK);
  EXPECT_EQ(count, 7u);
}

// Saves PaperSize as LETTER, changes it to A4 and loads the favorite, which must bring LETTER
// back.
TEST_F(GpdModelTest, FavoriteRoundTripsTheSettableFeatures) {
  CDeviceModel_Gpd model(Uni());
  const PRINT_FEATURE_OPTION pair{"PaperSize", "LETTER"};
  ASSERT_EQ(model.SetOption(&pair, nullptr), S_OK);
  std::u16string name = u"Fine";
  model.SaveFavoriteSettings(m_printer, name);
  EXPECT_TRUE(name.empty());
  std::u16string text;
  ASSERT_TRUE(ReadUserRegString(m_printer, GetFavoriteRegSubKey(u"Fine"), u"PaperSize", text));
  EXPECT_EQ(text, u"LETTER");
  // Duplex is a public DEVMODE name, so it is not among the settable features and this model does
  // not store it.
  EXPECT_FALSE(ReadUserRegString(m_printer, GetFavoriteRegSubKey(u"Fine"), u"Duplex", text));

  // Without this change the final check would pass even if the load did nothing.
  const PRINT_FEATURE_OPTION back{"PaperSize", "A4"};
  ASSERT_EQ(model.SetOption(&back, nullptr), S_OK);
  name = u"Fine";
  model.LoadFavoriteSettings(m_printer, name);
  const char* option = nullptr;
  ASSERT_EQ(model.GetOption("PaperSize", &option), S_OK);
  EXPECT_STREQ(option, "LETTER");
}

// An empty name must not create an entry, so the test lists the printer's whole favorites path
// instead of looking up one subkey.
TEST_F(GpdModelTest, EmptyFavoriteNameWritesNothing) {
  CDeviceModel_Gpd model(Uni());
  std::u16string name;
  model.SaveFavoriteSettings(m_printer, name);
  std::vector<std::u16string> names;
  ListFavoriteNames(GetFavoritesRegPath(m_printer), names);
  EXPECT_TRUE(names.empty());
}

}  // namespace devicemodel_test
