// tests/pf/framework/devmodel/devicemodel_plugin_settings_test.cpp - values through the model
// The description's model keeps no values: every read and write goes to its settings
// router, which places each feature of the sample device in the store of its kind. These
// tests go through the model's value operations and look at the router and the stores.

#include "qvpf/devicemodel_plugin.h"

#include "qvpf/preservation.h"
#include "qvpf/printerdata.h"
#include "qvpf/userreg.h"

#include "devmode/sample_settings.h"

#include "win/error.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace devicemodel_plugin_settings_test {

using namespace Qvpf;
using Bytes = std::vector<BYTE>;

// Checks that values set through CDeviceModel_PlugIn land in the store that owns the feature, and
// that refused calls leave the result flag and the private block as they were. The fixture makes a
// model over the sample description and attaches a private block, m_attached, which calls without
// a DEVMODE then read and write. Tests that pass a second SampleDevmode compare the data bytes of
// both blocks to see which one was used. The parameterized suites run one table row per test on a
// fresh model, and the last test carries values to a second model through printer data and the
// user registry.
class PlugInSettingsTest : public pftest::SampleSettingsTest {
 protected:
  // The model has to start without a private block: the block's size comes from the Devmode store
  // of the model's own router, so it can be built and attached only once the model exists.
  void SetUp() override {
    SampleSettingsTest::SetUp();
    m_model = std::make_unique<CDeviceModel_PlugIn>(m_desc.get(), nullptr, m_printer);
    ASSERT_NE(m_model->Settings(), nullptr);
    // Feature data alone. SampleDevmode adds the private header and rounds the part up to a
    // multiple of 4, so the attached part is larger than this count.
    m_dataSize = m_model->Settings()->Store(StoreIndex::Devmode)->GetDataSize();
    m_attached = std::make_unique<pftest::SampleDevmode>(m_dataSize);
    ASSERT_EQ(m_model->AttachPrivateDevmode(m_attached->part()), S_OK);
  }
  // The model goes first, while the description and printer it was made with are still there. Left
  // to the destructors, m_attached, declared after m_model, would be freed before the model that
  // works on its block.
  void TearDown() override {
    m_model.reset();
    SampleSettingsTest::TearDown();
  }

  /// The model's option text of \p feature (in \p devmode when given); "<failed>" when
  /// the model refuses.
  static std::string Get(CDeviceModel_PlugIn& model, const char* feature,
                         pftest::SampleDevmode* devmode = nullptr) {
    // Stays null unless the model sets it, so a call that reports S_OK without giving a text also
    // ends as "<failed>".
    const char* text = nullptr;
    const HRESULT hr = devmode == nullptr ? model.GetOption(feature, &text)
                                          : model.GetOptionInDevmode(devmode->dm(), devmode->size(),
                                                                     feature, &text);
    // An empty text is a valid answer and comes back as "", distinct from "<failed>". The copy
    // lets callers compare values taken before and after further model calls.
    return hr == S_OK && text != nullptr ? std::string(text) : std::string("<failed>");
  }
  std::string Get(const char* feature, pftest::SampleDevmode* devmode = nullptr) {
    return Get(*m_model, feature, devmode);
  }
  /// The router's own value text of \p feature, without a DEVMODE.
  std::string RouterValue(const char* feature) {
    // Bypasses the model's GetOption and asks the router directly. A value that shows up here as
    // well cannot be something the model merely remembered from SetOption.
    std::string value;
    if (m_model->Settings()->GetFeatureValue(nullptr, 0, feature, value) != S_OK) return "<failed>";
    return value;
  }
  // A snapshot of the feature data without header or padding. Being a copy, it can be compared
  // with the block after later writes.
  Bytes Data(pftest::SampleDevmode& d) { return Bytes(d.data(), d.data() + m_dataSize); }

  std::unique_ptr<CDeviceModel_PlugIn> m_model;
  // Set once in SetUp from the Devmode store; tests use it to size further SampleDevmodes and to
  // work out the smallest refused DEVMODE size.
  uint32_t m_dataSize = 0;
  // The model works on this memory in place, so it must stay alive until the model is reset or
  // given another block.
  std::unique_ptr<pftest::SampleDevmode> m_attached;
};

// One feature with the store expected to hold it and two different values, so that the second
// write is seen to replace the first.
struct StoreCase {
  const char* feature;
  StoreIndex store;
  const char* first;
  const char* second;
  const char* defaultText;  // its "*DefaultOption:"; null where the defaults load nothing
};

// One feature of each of the nine stores, with two of its values.
const StoreCase kStores[] = {
    {"QualityMode", StoreIndex::Devmode, "Fine", "Normal", nullptr},
    {"DeviceSerial", StoreIndex::PrinterData, "TQ42", "TQ7", "TQ0000"},
    {"UserDepartment", StoreIndex::UserInfoDocProp, "Sales", "", "None"},
    {"OwnerName", StoreIndex::UserInfoPrnProp, "Ada", "Bo", "Owner"},
    {"JobPassword", StoreIndex::UserInfoPopUp, "s3cret", "", ""},
    {"CoverMessage", StoreIndex::NonDev, "Hi", "Bye", "Hello"},
    {"SettingName", StoreIndex::Temp, "Draft copy", "", nullptr},
    {"TrayPaperCheck", StoreIndex::UserDeviceOptions, "False", "True", "True"},
    {"SnmpCommunity", StoreIndex::UserDeviceCommunication, "office", "lab", "public"},
};

class PlugInStoreForwardTest : public PlugInSettingsTest,
                               public ::testing::WithParamInterface<StoreCase> {};

// Writes twice through the model and, after the first write, looks at the value from three sides:
// the model, the router and the state of every store.
TEST_P(PlugInStoreForwardTest, SetAndGetReachTheStoreOfTheFeature) {
  const StoreCase& c = GetParam();
  const PRINT_FEATURE_OPTION pair{c.feature, c.first};
  // Starts at 7 so that the 0 expected after success can only have been written by the call.
  DWORD flag = 7;
  ASSERT_EQ(m_model->SetOption(&pair, &flag), S_OK);
  EXPECT_EQ(flag, 0u);
  EXPECT_EQ(Get(c.feature), c.first);
  EXPECT_EQ(RouterValue(c.feature), c.first) << "the value lives in the router";
  // The feature must be known to its own store alone. For "DeviceSerial", PrinterData reports
  // changed while the other eight report unknown, which would expose a value copied into two
  // stores.
  for (uint32_t i = 0; i < kStoreCount; ++i)
    EXPECT_EQ(m_model->GetFeatureStoreState(StoreIndex{i}, c.feature),
              StoreIndex{i} == c.store ? kValueStateChanged : kValueStateUnknown)
        << "store " << i;

  // The result flag is optional.
  const PRINT_FEATURE_OPTION second{c.feature, c.second};
  ASSERT_EQ(m_model->SetOption(&second, nullptr), S_OK);
  // For UserDepartment, JobPassword and SettingName the second value is empty, so this also shows
  // that setting "" replaces the old text rather than being refused or ignored.
  EXPECT_EQ(Get(c.feature), c.second);
}

// The feature name becomes the test's suffix, so a new row needs a feature not yet in the table,
// spelled with letters, digits or underscores as gtest requires.
INSTANTIATE_TEST_SUITE_P(Stores, PlugInStoreForwardTest, ::testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.feature); });

// After this load seven of the nine rows must hold their default text and report
// kValueStateDefault, a state kept apart from the one SetOption leaves and the one a load of saved
// values leaves.
TEST_F(PlugInSettingsTest, LoadingTheDefaultsGivesTheDescriptionDefaults) {
  ASSERT_EQ(m_model->LoadSettingsOfKind(m_printer, SettingsKind{7}), S_OK);
  for (const StoreCase& c : kStores) {
    // Null means that the row has no default to check. JobPassword's "" is not null, so its empty
    // default is compared like the others.
    if (c.defaultText == nullptr) continue;
    EXPECT_EQ(Get(c.feature), c.defaultText) << c.feature;
    EXPECT_EQ(m_model->GetFeatureStoreState(c.store, c.feature), kValueStateDefault) << c.feature;
  }
}

TEST_F(PlugInSettingsTest, GivenDevmodeCarriesThePrivateStoreOnly) {
  pftest::SampleDevmode other(m_dataSize);
  const PRINT_FEATURE_OPTION draft{"QualityMode", "Draft"};
  // Puts "Draft" into the attached block, a value the other DEVMODE is not given, so a read from
  // the wrong block shows up at once.
  ASSERT_EQ(m_model->SetOption(&draft, nullptr), S_OK);
  const Bytes attachedBefore = Data(*m_attached);
  const Bytes otherBefore = Data(other);

  const PRINT_FEATURE_OPTION normal{"QualityMode", "Normal"};
  DWORD flag = 7;
  ASSERT_EQ(m_model->SetOptionInDevmode(other.dm(), other.size(), &normal, &flag), S_OK);
  EXPECT_EQ(flag, 0u);
  EXPECT_EQ(Get("QualityMode", &other), "Normal");
  // The bytes themselves must differ: reading "Normal" back would not alone prove that the value
  // was stored in the DEVMODE passed in.
  EXPECT_NE(Data(other), otherBefore);
  EXPECT_EQ(Get("QualityMode"), "Draft");
  EXPECT_EQ(Data(*m_attached), attachedBefore) << "the attached block is not touched";

  // Features of the other stores are kept in their own data, DEVMODE or not.
  const PRINT_FEATURE_OPTION cover{"CoverMessage", "Hi"};
  // CoverMessage belongs to the NonDev store, so although a DEVMODE is passed, the next read finds
  // "Hi" without one.
  ASSERT_EQ(m_model->SetOptionInDevmode(other.dm(), other.size(), &cover, nullptr), S_OK);
  EXPECT_EQ(Get("CoverMessage"), "Hi");

  // A DEVMODE no larger than the private store's data plus 32 bytes is not used.
  const char* text = nullptr;
  // Only the stated size is too small; the buffer behind it is the full one that worked above. The
  // limit itself is refused, so a usable size starts at m_dataSize + 33.
  EXPECT_EQ(m_model->GetOptionInDevmode(other.dm(), m_dataSize + 32, "QualityMode", &text), E_FAIL);
  const PRINT_FEATURE_OPTION fine{"QualityMode", "Fine"};
  flag = 7;
  EXPECT_EQ(m_model->SetOptionInDevmode(other.dm(), m_dataSize + 32, &fine, &flag), E_FAIL);
  EXPECT_EQ(flag, 7u);
  // Still "Normal", so the refused write of "Fine" did not reach the block before the size was
  // rejected.
  EXPECT_EQ(Get("QualityMode", &other), "Normal");
}

TEST_F(PlugInSettingsTest, SetOptionsSetsOnlyTheFirstPair) {
  pftest::SampleDevmode other(m_dataSize);
  // Known starting values in two stores: QualityMode goes into the given DEVMODE, CoverMessage
  // into the router's own data. Both differ from the values in pairs, so any write would be
  // visible.
  const PRINT_FEATURE_OPTION start[] = {{"QualityMode", "Draft"}, {"CoverMessage", "Hello"}};
  for (const PRINT_FEATURE_OPTION& pair : start)
    ASSERT_EQ(m_model->SetOptionInDevmode(other.dm(), other.size(), &pair, nullptr), S_OK);
  const PRINT_FEATURE_OPTION pairs[] = {{"QualityMode", "Fine"}, {"CoverMessage", "Hi"}};
  // 5 is neither the written count nor the result that a successful call gives here, so an output
  // still at 5 was not touched.
  DWORD written = 5;
  DWORD result = 5;

  // Conflict resolution takes exactly one pair: two fail and set nothing.
  EXPECT_EQ(
      m_model->SetOptionsInDevmode(other.dm(), other.size(), TRUE, pairs, 2, &written, &result),
      E_FAIL);
  EXPECT_EQ(written, 5u);
  EXPECT_EQ(result, 5u);
  EXPECT_EQ(Get("QualityMode", &other), "Draft");
  EXPECT_EQ(Get("CoverMessage"), "Hello");

  // Without conflict resolution the same two pairs are accepted, yet S_OK does not mean that both
  // were set: the caller has to read the written count, here 1 of 2.
  ASSERT_EQ(
      m_model->SetOptionsInDevmode(other.dm(), other.size(), FALSE, pairs, 2, &written, &result),
      S_OK);
  EXPECT_EQ(written, 1u);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(Get("QualityMode", &other), "Fine");
  EXPECT_EQ(Get("CoverMessage"), "Hello") << "the second pair is not set";

  // Without a DEVMODE, one pair with conflict resolution is set.
  written = result = 5;
  // pairs + 1 with a count of 1 passes just {"CoverMessage", "Hi"}, the pair that the previous
  // call left unset.
  ASSERT_EQ(m_model->SetOptionsInDevmode(nullptr, 0, TRUE, pairs + 1, 1, &written, &result), S_OK);
  EXPECT_EQ(written, 1u);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(Get("CoverMessage"), "Hi");

  // A pair the router refuses leaves both outputs alone.
  const PRINT_FEATURE_OPTION unknown{"NoSuchFeature", "1"};
  written = result = 5;
  EXPECT_EQ(m_model->SetOptionsInDevmode(nullptr, 0, FALSE, &unknown, 1, &written, &result),
            E_FAIL);
  EXPECT_EQ(written, 5u);
  EXPECT_EQ(result, 5u);
}

// The value has a fixed length of 8283 bytes. Two bytes are given and the other 8281 read as zero,
// so the option text is "01ff" followed by 16562 zeros, two digits per byte.
TEST_F(PlugInSettingsTest, BinaryValuesTravelAsLowerCaseHex) {
  const BYTE summary[] = {0x01, 0xFF};
  ASSERT_EQ(m_model->SetBinaryValue("SpecialPagesSummary", summary, 2), S_OK);
  EXPECT_EQ(Get("SpecialPagesSummary"), "01ff" + std::string(2 * 8281, '0'));
  EXPECT_EQ(m_model->GetFeatureStoreState(StoreIndex::NonDev, "SpecialPagesSummary"),
            kValueStateChanged);

  Bytes buffer(8283);
  // States 4 bytes although the buffer holds 8283, to force the size answer. The call replaces it
  // with the needed size, which the next call then passes in as the capacity.
  DWORD size = 4;
  EXPECT_EQ(m_model->GetBinaryValue("SpecialPagesSummary", buffer.data(), &size), E_OUTOFMEMORY);
  EXPECT_EQ(size, 8283u) << "the bytes needed";
  ASSERT_EQ(m_model->GetBinaryValue("SpecialPagesSummary", buffer.data(), &size), S_OK);
  Bytes want(8283);
  want[0] = 0x01;
  want[1] = 0xFF;
  EXPECT_EQ(buffer, want);
  // An option text is no hexadecimal value.
  const PRINT_FEATURE_OPTION guest{"UserCode", "Guest"};
  // SetOption accepts "Guest" as text. The failure comes only when GetBinaryValue has to turn
  // letters such as "G" into bytes, and size is still large enough at that point.
  ASSERT_EQ(m_model->SetOption(&guest, nullptr), S_OK);
  EXPECT_EQ(m_model->GetBinaryValue("UserCode", buffer.data(), &size), E_FAIL);
}

struct RefusalCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything; the pairs they
  // need are constants at namespace scope. Getters have no result flag and ignore the second
  // argument.
  HRESULT (*call)(CDeviceModel_PlugIn& model, DWORD* flag);
};

// Each pair has a single defect: a missing feature with a usable option, a missing option with a
// known feature, or complete texts for a feature that the description lacks.
const PRINT_FEATURE_OPTION kNoFeature{nullptr, "Fine"};
const PRINT_FEATURE_OPTION kNoOption{"QualityMode", nullptr};
const PRINT_FEATURE_OPTION kUnknown{"NoSuchFeature", "1"};

// Missing arguments and features the description does not have: every forward fails
// with E_FAIL and leaves the result flag alone.
const RefusalCase kRefusals[] = {
    {"GetNullFeature",
     [](CDeviceModel_PlugIn& m, DWORD*) {
       const char* text = nullptr;
       return m.GetOption(nullptr, &text);
     }},
    {"GetNullOutput",
     [](CDeviceModel_PlugIn& m, DWORD*) { return m.GetOption("Duplex", nullptr); }},
    {"GetUnknown",
     [](CDeviceModel_PlugIn& m, DWORD*) {
       const char* text = nullptr;
       return m.GetOption("NoSuchFeature", &text);
     }},
    {"GetInDevmodeNullFeature",
     [](CDeviceModel_PlugIn& m, DWORD*) {
       const char* text = nullptr;
       return m.GetOptionInDevmode(nullptr, 0, nullptr, &text);
     }},
    {"SetNullPair", [](CDeviceModel_PlugIn& m, DWORD* f) { return m.SetOption(nullptr, f); }},
    {"SetNullFeature",
     [](CDeviceModel_PlugIn& m, DWORD* f) { return m.SetOption(&kNoFeature, f); }},
    {"SetNullOption", [](CDeviceModel_PlugIn& m, DWORD* f) { return m.SetOption(&kNoOption, f); }},
    {"SetUnknown", [](CDeviceModel_PlugIn& m, DWORD* f) { return m.SetOption(&kUnknown, f); }},
    {"SetInDevmodeNullPair",
     [](CDeviceModel_PlugIn& m, DWORD* f) { return m.SetOptionInDevmode(nullptr, 0, nullptr, f); }},
    {"SetOptionsNullPairs",
     [](CDeviceModel_PlugIn& m, DWORD* f) {
       DWORD written = 0;
       return m.SetOptionsInDevmode(nullptr, 0, FALSE, nullptr, 1, &written, f);
     }},
    {"SetOptionsNoPairs",
     [](CDeviceModel_PlugIn& m, DWORD* f) {
       // The array pointer is valid and the count is 0, unlike the row above, where the count is 1
       // and the array is missing.
       DWORD written = 0;
       return m.SetOptionsInDevmode(nullptr, 0, FALSE, &kUnknown, 0, &written, f);
     }},
    {"GetBinaryNullFeature",
     [](CDeviceModel_PlugIn& m, DWORD*) {
       BYTE buffer[8];
       DWORD size = 8;
       return m.GetBinaryValue(nullptr, buffer, &size);
     }},
    {"GetBinaryUnknown",
     [](CDeviceModel_PlugIn& m, DWORD*) {
       BYTE buffer[8];
       // Name aside, the arguments are usable: a real buffer and its true size.
       DWORD size = 8;
       return m.GetBinaryValue("NoSuchFeature", buffer, &size);
     }},
    {"SetBinaryNullFeature",
     [](CDeviceModel_PlugIn& m, DWORD*) {
       const BYTE data[] = {1};
       return m.SetBinaryValue(nullptr, data, 1);
     }},
    {"SetBinaryUnknown",
     [](CDeviceModel_PlugIn& m, DWORD*) {
       const BYTE data[] = {1};
       return m.SetBinaryValue("NoSuchFeature", data, 1);
     }},
};

class PlugInRefusalTest : public PlugInSettingsTest,
                          public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PlugInRefusalTest, FailsAndLeavesTheFlag) {
  // Taken before the call, because a refused setter must leave the attached data byte for byte as
  // it was, not just return an error.
  const Bytes before = Data(*m_attached);
  DWORD flag = 7;
  EXPECT_EQ(GetParam().call(*m_model, &flag), E_FAIL);
  EXPECT_EQ(flag, 7u);
  EXPECT_EQ(Data(*m_attached), before);
}

INSTANTIATE_TEST_SUITE_P(Forwards, PlugInRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlugInSettingsTest, StoreStateOfUnknownStoresAndFeatures) {
  // The nine stores are numbered from 0, so 9 is the first index past them. The query has no error
  // code: a bad store, a null name and an unknown feature give the same state.
  EXPECT_EQ(m_model->GetFeatureStoreState(StoreIndex{9}, "QualityMode"), kValueStateUnknown);
  EXPECT_EQ(m_model->GetFeatureStoreState(StoreIndex::Devmode, nullptr), kValueStateUnknown);
  EXPECT_EQ(m_model->GetFeatureStoreState(StoreIndex::Devmode, "NoSuchFeature"),
            kValueStateUnknown);
  // QualityMode exists, but in the Devmode store. Asking the wrong store is answered like asking
  // for an unknown feature.
  EXPECT_EQ(m_model->GetFeatureStoreState(StoreIndex::NonDev, "QualityMode"), kValueStateUnknown);
}

TEST_F(PlugInSettingsTest, PrivateBlockGivenAtConstructionOrAttachedLater) {
  const PRINT_FEATURE_OPTION fine{"QualityMode", "Fine"};
  ASSERT_EQ(m_model->SetOption(&fine, nullptr), S_OK);

  // A model made over the same block reads what the first one wrote there.
  CDeviceModel_PlugIn second(m_desc.get(), m_attached->part(), m_printer);
  EXPECT_EQ(Get(second, "QualityMode"), "Fine");

  // A null block changes nothing; another block is then read and written.
  EXPECT_EQ(m_model->AttachPrivateDevmode(nullptr), S_OK);
  EXPECT_EQ(Get("QualityMode"), "Fine");
  pftest::SampleDevmode other(m_dataSize);
  const PRINT_FEATURE_OPTION normal{"QualityMode", "Normal"};
  // Fills the second block while the first is still attached, so the "Normal" read after the
  // switch must come from the newly attached bytes.
  ASSERT_EQ(m_model->SetOptionInDevmode(other.dm(), other.size(), &normal, nullptr), S_OK);
  EXPECT_EQ(m_model->AttachPrivateDevmode(other.part()), S_OK);
  EXPECT_EQ(Get("QualityMode"), "Normal");
  const Bytes firstBlock = Data(*m_attached);
  ASSERT_EQ(m_model->SetOption(&fine, nullptr), S_OK);
  // The new block went from "Normal" to "Fine", which shows that writes follow the attachment as
  // well as reads.
  EXPECT_EQ(Get("QualityMode", &other), "Fine");
  EXPECT_EQ(Data(*m_attached), firstBlock);
}

TEST_F(PlugInSettingsTest, SaveAndLoadOfKindGoThroughTheStores) {
  // Kind 0 is used for the load, the save and the second model's load, so what one model saves is
  // what the other looks for.
  ASSERT_EQ(m_model->LoadSettingsOfKind(m_printer, SettingsKind{0}), S_OK);
  const PRINT_FEATURE_OPTION serial{"DeviceSerial", "TQ42"};
  const PRINT_FEATURE_OPTION owner{"OwnerName", "Ada"};
  ASSERT_EQ(m_model->SetOption(&serial, nullptr), S_OK);
  ASSERT_EQ(m_model->SetOption(&owner, nullptr), S_OK);
  ASSERT_EQ(m_model->SaveSettingsOfKind(m_printer, SettingsKind{0}), S_OK);
  std::u16string text;
  std::vector<BYTE> package;
  // Only the presence of the package is checked here. That it holds the serial is shown below,
  // when the new model reads "TQ42" from it.
  EXPECT_TRUE(GetPrinterDataBinary(m_printer, u"DriverSettings", u"PackageData_DriverSettings_Ex",
                                   package));
  EXPECT_TRUE(ReadUserRegString(m_printer, u"UserInfo", u"OwnerName", text));
  EXPECT_EQ(text, u"Ada");

  // A new model loads them from there.
  CDeviceModel_PlugIn fresh(m_desc.get(), nullptr, m_printer);
  ASSERT_EQ(fresh.LoadSettingsOfKind(m_printer, SettingsKind{0}), S_OK);
  EXPECT_EQ(Get(fresh, "DeviceSerial"), "TQ42");
  EXPECT_EQ(Get(fresh, "OwnerName"), "Ada");
  // "Ada" differs from the default "Owner", and the state is loaded rather than changed, so the
  // value was read from storage and not set on this model.
  EXPECT_EQ(fresh.GetFeatureStoreState(StoreIndex::UserInfoPrnProp, "OwnerName"),
            kValueStateLoaded);
}

}  // namespace devicemodel_plugin_settings_test
