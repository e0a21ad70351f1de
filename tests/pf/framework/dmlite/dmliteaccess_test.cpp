// tests/pf/framework/dmlite/dmliteaccess_test.cpp - light feature access over the sample printer
#include "qvpf/dmliteaccess.h"

#include "qvpf/corekind.h"
#include "qvpf/devicemodel_plugin.h"
#include "qvpf/driversettings.h"
#include "qvpf/featureondevmode.h"
#include "qvpf/printerdata.h"
#include "qvpf/privatedevmode.h"
#include "qvpf/vnf_tree.h"

#include "devmode/sample_settings.h"

#include "host/printcore.h"
#include "host/sample_device.h"
#include "win/error.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace dmliteaccess_test {

using namespace Qvpf;
using Bytes = std::vector<BYTE>;

constexpr DWORD kPartSize = 636;  // 32 + the sample's 601 bytes of feature data, rounded to 4

/// The sample printer's default DEVMODE (with its Unidrv core part) followed by a private
/// part whose size field says \p partSize; the DEVMODE carries \p carried bytes of it.
struct LiteDevmode {
  explicit LiteDevmode(DWORD partSize = kPartSize, DWORD carried = kPartSize)
      : bytes(host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::Unidrv)) {
    partAt = bytes.size();
    bytes.resize(partAt + kPartSize, 0);
    dm()->dmDriverExtra = static_cast<WORD>(dm()->dmDriverExtra + carried);
    StampPrivateDevmodeHeader(part(), partSize);
  }
  DEVMODEW* dm() { return reinterpret_cast<DEVMODEW*>(bytes.data()); }
  BYTE* part() { return bytes.data() + partAt; }
  BYTE* data() { return part() + kQvpfHeaderSize; }
  DWORD size() const { return static_cast<DWORD>(bytes.size()); }
  Bytes At(size_t offset, size_t n) { return Bytes(data() + offset, data() + offset + n); }
  Bytes bytes;
  size_t partAt = 0;
};

/// The access with its lists open to the tests.
class LiteProbe : public CDMLiteAccess {
 public:
  using CDMLiteAccess::CDMLiteAccess;
  const std::vector<FeatureEntry>& PrivateList() const { return m_privateList; }
  const std::vector<FeatureEntry>& PrinterDataList() const { return m_printerDataList; }
};

std::vector<std::string> Names(const std::vector<CDMLiteAccess::FeatureEntry>& list) {
  std::vector<std::string> names;
  for (const auto& e : list) names.push_back(e.name);
  return names;
}

class LiteAccessTest : public pftest::SampleSettingsTest {
 protected:
  void TearDown() override {
    if (m_helper != nullptr) m_helper->Release();
    SampleSettingsTest::TearDown();
  }

  /// A light access over \p d (its part, or \p block when given) with loaded lists.
  LiteProbe& Lite(LiteDevmode* d, bool withUserData = false, BYTE* block = nullptr,
                  IPrintCoreHelper* helper = nullptr) {
    m_lite = std::make_unique<LiteProbe>(m_printer, m_desc.get(), d != nullptr ? d->dm() : nullptr,
                                         block != nullptr ? block
                                         : d != nullptr   ? d->part()
                                                          : nullptr,
                                         helper);
    EXPECT_TRUE(m_lite->LoadFeatureLists(withUserData));
    return *m_lite;
  }

  /// The sample description with the administrator's customisation merged on top.
  void UseCustomizedDescription() {
    const std::u16string path = vnftest::kSampleFolder + u"tq7140.vnf";
    CVnfTree tree(path);
    tree.AddFile(vnftest::kSampleFolder + u"tq7140_customized.vnfi");
    m_desc = std::make_unique<CDeviceDescription_PlugIn_bin>(CompileVnfTree(tree));
    m_desc->SetFolder(path);
    m_desc->SetKey(kSampleKey + 1);
  }

  IPrintCoreHelper* CoreHelper() {
    IUnknown* unknown = host::createCoreHelper(host::kSamplePrinterName);
    EXPECT_NE(unknown, nullptr);
    if (unknown == nullptr) return nullptr;
    EXPECT_EQ(unknown->QueryInterface(IID_IPrintCoreHelperUni, reinterpret_cast<void**>(&m_helper)),
              S_OK);
    unknown->Release();
    return m_helper;
  }

  std::string Option(const std::string& feature, HRESULT expected = S_OK) {
    std::string option;
    EXPECT_EQ(m_lite->GetFeatureOption(feature, &option), expected) << feature;
    return option;
  }

  std::unique_ptr<LiteProbe> m_lite;
  IPrintCoreHelperUni* m_helper = nullptr;
};

// --- Feature lists ----------------------------------------------------------------------

struct PlaceCase {
  const char* name;
  int32_t offset;
  int32_t size;
};
// The sample's private DEVMODE features by "*DMOrder:" text (none first, "10" before "9"),
// with running offsets from their "*DataType:" sizes. Left out: HalftoneIndex ("INT"),
// StampText (no default, no option), CustomPageWidth and CustomPageLength ("char").
constexpr PlaceCase kPrivatePlaces[] = {
    {"QuietMode", 0, 1},
    {"PaperSize", 1, 1},
    {"InputBin", 2, 1},
    {"Duplex", 3, 1},
    {"Collate", 4, 1},
    {"Staple", 5, 1},
    {"UserCode", 6, 8},
    {"JobTitle", 14, 8},
    {"AppZoomValue", 22, 2},
    {"ShiftOffset", 24, 4},
    {"Gamma", 28, 4},
    {"PinCode", 32, 16},
    {"TrayMap", 48, 4},
    {"CopyCount", 52, 2},
    {"AccountNumber", 54, 4},
    {"MarginPair", 58, 8},
    {"SeparatorMark", 66, 0},
    {"QualityMode", 66, 2},
    {"Density", 68, 8},
    {"DocPropFileName", 76, 520},
    {"PrinterPreference", 596, 1},
    {"DocEventCreateJobType", 597, 4},
};

void ExpectSamplePlaces(const std::vector<CDMLiteAccess::FeatureEntry>& list, const char* source) {
  ASSERT_EQ(list.size(), std::size(kPrivatePlaces)) << source;
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].name, kPrivatePlaces[i].name) << source << " #" << i;
    EXPECT_EQ(list[i].offset, kPrivatePlaces[i].offset) << source << " " << list[i].name;
    EXPECT_EQ(list[i].size, kPrivatePlaces[i].size) << source << " " << list[i].name;
  }
}

TEST_F(LiteAccessTest, PrivateLayoutIsTheStoresFromTheCachesAndFromTheDescription) {
  Settings();  // the stores write their caches and the description's id
  LiteProbe& cached = Lite(nullptr);
  ExpectSamplePlaces(cached.PrivateList(), "caches");
  const std::vector<CDMLiteAccess::FeatureEntry> fromCaches = cached.PrivateList();
  EXPECT_EQ(fromCaches.front().dmOrder, "") << "a cache carries no order texts";

  // The shared layout function gives the same records the caches hold.
  std::vector<FeatureLayoutEntry> layout;
  ASSERT_EQ(BuildPrivateDevmodeLayout(*m_desc, kCoreKindUnidrv, layout), 601u);
  ASSERT_EQ(layout.size(), fromCaches.size());
  for (size_t i = 0; i < layout.size(); ++i)
    EXPECT_EQ(std::memcmp(&layout[i], &fromCaches[i].record, sizeof layout[i]), 0) << i;

  // Stale (another description's id) or missing caches: built from the description.
  ASSERT_TRUE(SetPrinterDataDword(m_printer, u"", u"FeatureDataCache_ID", kSampleKey + 7));
  ExpectSamplePlaces(Lite(nullptr).PrivateList(), "stale caches");
  ASSERT_TRUE(DeletePrinterDataValue(m_printer, u"", u"FeatureDataCache_ID"));
  ASSERT_TRUE(DeletePrinterDataValue(m_printer, u"", u"FeatureDataCache_Devmode"));
  const auto& built = Lite(nullptr).PrivateList();
  ExpectSamplePlaces(built, "description");
  for (size_t i = 0; i < built.size(); ++i)
    EXPECT_EQ(std::memcmp(&built[i].record, &fromCaches[i].record, sizeof layout[i]), 0) << i;
  EXPECT_EQ(built[0].dmOrder, "");
  EXPECT_EQ(built[10].dmOrder, "10");
  EXPECT_EQ(built[18].dmOrder, "9");
}

TEST_F(LiteAccessTest, CachesCountOnlyWhenEveryOneAskedForIsRead) {
  Settings();
  // A current cache that places only PaperSize, at offset 0.
  std::vector<FeatureLayoutEntry> layout;
  BuildPrivateDevmodeLayout(*m_desc, kCoreKindUnidrv, layout);
  FeatureLayoutEntry paper = layout[1];
  paper.offset = 0;
  ASSERT_TRUE(CFeatureDataCache().WriteFeatureDataCache(
      m_printer, u"FeatureDataCache_Devmode", reinterpret_cast<const BYTE*>(&paper), sizeof paper));
  using List = std::vector<std::string>;

  LiteProbe& lite = Lite(nullptr);
  EXPECT_EQ(Names(lite.PrivateList()), List{"PaperSize"});
  EXPECT_EQ(lite.PrivateList()[0].offset, 0);
  // Printer data: only the features the stores lay out ("char" is no known type).
  const List printerWide = {"DeviceSerial",
                            "AccountMode",
                            "SpecifyJobOwnerName_Admin",
                            "AccountPopup_Admin",
                            "DisplayPreviousAccountSettings_Admin",
                            "HideJobOwnerName_Admin",
                            "HideAccountID_Admin",
                            "JobOwnerName_Admin",
                            "AccountID_Admin",
                            "JobOwnerNamePassword_Admin",
                            "BillingID_Admin",
                            "BillingIDPassword_Admin"};
  List withUser = printerWide;
  withUser.insert(withUser.end(), {"TrayPaperCheck", "DeviceOptionNote", "PunchUnitType",
                                   "SnmpCommunity", "SnmpAuthPassword"});
  EXPECT_EQ(Names(lite.PrinterDataList()), printerWide);
  EXPECT_EQ(Names(Lite(nullptr, true).PrinterDataList()), withUser);
  EXPECT_EQ(Lite(nullptr, true).PrivateList().size(), 1u);

  // One user cache missing: only a load that asks for it falls back, for every list.
  ASSERT_TRUE(
      DeletePrinterDataValue(m_printer, u"", u"FeatureDataCache_UserDeviceCommunication_Ex"));
  EXPECT_EQ(Lite(nullptr).PrivateList().size(), 1u);
  LiteProbe& user = Lite(nullptr, true);
  ExpectSamplePlaces(user.PrivateList(), "description");
  EXPECT_EQ(Names(user.PrinterDataList()), withUser);

  ASSERT_TRUE(DeletePrinterDataValue(m_printer, u"", u"FeatureDataCache_PrinterData_Ex"));
  EXPECT_EQ(Lite(nullptr).PrivateList().size(), std::size(kPrivatePlaces));
  EXPECT_FALSE(
      CDMLiteAccess(m_printer, nullptr, nullptr, nullptr, nullptr).LoadFeatureLists(false));
}

// --- The private DEVMODE ----------------------------------------------------------------

TEST_F(LiteAccessTest, ReadsWhatThePrivateStoreWrote) {
  LiteDevmode d;
  CPrinterDriverSettings& s = Settings(d.part());
  const std::pair<const char*, const char*> written[] = {
      {"PaperSize", "A5"},        // pick-one options without "*Value:": 1, 2, 3
      {"InputBin", "Tray2"},      //   (also a public-DEVMODE feature: the private part wins)
      {"QualityMode", "Normal"},  // "*Value:" 5
      {"QuietMode", "True"},
  };
  for (const auto& [feature, value] : written)
    ASSERT_EQ(s.SetFeatureValue(nullptr, 0, feature, value), S_OK) << feature;
  Lite(&d);
  EXPECT_EQ(Option("PaperSize"), "A5");
  EXPECT_EQ(Option("InputBin"), "Tray2");
  EXPECT_EQ(Option("QualityMode"), "Normal");
  d.data()[66] = 6;
  EXPECT_EQ(Option("QualityMode"), "Fine") << "the option after the one numbered 5";
  d.data()[66] = 2;
  Option("QualityMode", E_FAIL);  // no option has number 2
  // Other private features read their number against the options' "*Value:" texts: the
  // sample's options carry none, so nothing is answered.
  Option("QuietMode", E_FAIL);
  Option("UserCode", E_FAIL);
}

struct CarryCase {
  const char* what;
  DWORD partSize;  // the part's size field
  DWORD carried;   // bytes of the part inside dmDriverExtra
  bool outside;    // the block handed over is not the one inside the DEVMODE
  bool noDevmode;
  bool carries;
};
// QualityMode sits at offset 66 with 2 bytes: the part must cover 32 + 66 + 2 = 100 bytes.
constexpr CarryCase kCarryCases[] = {
    {"exactly covered", 100, 100, false, false, true},
    {"part size one short", 99, kPartSize, false, false, false},
    {"DEVMODE carries one byte too few", kPartSize, 99, false, false, false},
    {"block outside the DEVMODE", kPartSize, kPartSize, true, false, false},
    {"no DEVMODE", kPartSize, kPartSize, false, true, false},
};

void PrintTo(const CarryCase& c, std::ostream* os) { *os << c.what; }

class LiteCarryTest : public LiteAccessTest, public ::testing::WithParamInterface<CarryCase> {};

TEST_P(LiteCarryTest, PrivateFieldIsUsedOnlyWhereTheDevmodeCarriesIt) {
  const CarryCase& c = GetParam();
  LiteDevmode d(c.partSize, c.carried);
  LiteDevmode elsewhere;
  d.data()[66] = 5;
  elsewhere.data()[66] = 5;
  m_lite = std::make_unique<LiteProbe>(m_printer, m_desc.get(), c.noDevmode ? nullptr : d.dm(),
                                       c.outside ? elsewhere.part() : d.part(), nullptr);
  ASSERT_TRUE(m_lite->LoadFeatureLists(false));
  EXPECT_EQ(Option("QualityMode", c.carries ? S_OK : E_FAIL), c.carries ? "Normal" : "");

  // Neither the public model nor the core takes QualityMode: the field is the last resort.
  EXPECT_EQ(m_lite->SetFeatureIntValue("QualityMode", 0x0102), c.carries ? S_OK : E_FAIL);
  EXPECT_EQ(d.At(66, 2), c.carries ? (Bytes{0x02, 0x01}) : (Bytes{0x05, 0x00}));
  EXPECT_EQ(elsewhere.At(66, 2), (Bytes{0x05, 0x00}));
}

INSTANTIATE_TEST_SUITE_P(Cases, LiteCarryTest, ::testing::ValuesIn(kCarryCases));

TEST_F(LiteAccessTest, NoPrivateBlockMeansNoPrivateValues) {
  LiteDevmode d;
  d.data()[66] = 5;
  m_lite = std::make_unique<LiteProbe>(m_printer, m_desc.get(), d.dm(), nullptr, nullptr);
  ASSERT_TRUE(m_lite->LoadFeatureLists(false));
  Option("QualityMode", E_FAIL);
  EXPECT_EQ(m_lite->SetFeatureIntValue("QualityMode", 6), E_FAIL);
  EXPECT_EQ(d.data()[66], 5);
}

struct IntWriteCase {
  const char* feature;
  int32_t value;
  size_t offset;
  Bytes expected;  // the field after the write (it starts as 0xAA bytes)
};
const IntWriteCase kIntWrites[] = {
    {"QuietMode", 0x1FF, 0, {0xFF}},                      // 1 byte: the low byte
    {"QualityMode", 0x0102, 66, {0x02, 0x01}},            // 2 bytes, little-endian
    {"AccountNumber", -2, 54, {0xFE, 0xFF, 0xFF, 0xFF}},  // 4 bytes
    {"MarginPair", 7, 58, Bytes(8, 0xAA)},                // 8 bytes: nothing written
    {"AppZoomValue", 150, 22, {0xAA, 0xAA}},              // the public model's dmScale
};

TEST_F(LiteAccessTest, IntValuesGoToThePublicModelElseIntoThePrivateField) {
  for (const IntWriteCase& c : kIntWrites) {
    LiteDevmode d;
    std::memset(d.data(), 0xAA, 597);
    Lite(&d);
    EXPECT_EQ(m_lite->SetFeatureIntValue(c.feature, c.value), S_OK) << c.feature;
    EXPECT_EQ(d.At(c.offset, c.expected.size()), c.expected) << c.feature;
  }
  LiteDevmode d;
  Lite(&d);
  ASSERT_EQ(m_lite->SetFeatureIntValue("AppZoomValue", 150), S_OK);
  EXPECT_EQ(d.dm()->dmScale, 150);
  int32_t value = 0;
  ASSERT_EQ(m_lite->GetFeatureIntValue("AppZoomValue", &value), S_OK);
  EXPECT_EQ(value, 150);
  EXPECT_EQ(m_lite->GetFeatureIntValue("QualityMode", &value), E_FAIL) << "not a public field";
}

// --- Printer data, public DEVMODE and core ----------------------------------------------

TEST_F(LiteAccessTest, PrinterDataFeaturesReadDriverSettingsThenTheirDefault) {
  Lite(nullptr);
  EXPECT_EQ(Option("DeviceSerial"), "TQ0000");
  ASSERT_TRUE(SetPrinterDataString(m_printer, u"DriverSettings", u"DeviceSerial", u"TQ7140-01"));
  EXPECT_EQ(Option("DeviceSerial"), "TQ7140-01");
  // A user-driver-settings feature is one of the list only when user data was asked for.
  Option("TrayPaperCheck", E_FAIL);
  Lite(nullptr, true);
  EXPECT_EQ(Option("TrayPaperCheck"), "True");
  ASSERT_TRUE(SetPrinterDataString(m_printer, u"DriverSettings", u"SnmpCommunity", u"qv"));
  EXPECT_EQ(Option("SnmpCommunity"), "qv");
}

// Printer-wide values saved through the settings stores are what the light access reads:
// from the store's package, not from per-feature strings it no longer writes.
TEST_F(LiteAccessTest, PrinterWideValuesSavedByTheStoresAreRead) {
  CPrinterDriverSettings& s = Settings();
  const std::pair<const char*, const char*> saved[] = {
      {"DeviceSerial", "TQ42"},
      {"AccountMode", "User"},
      {"AccountPopup_Admin", "On"},
      {"JobOwnerNamePassword_Admin", "pw"},
  };
  for (const auto& [feature, value] : saved)
    ASSERT_EQ(s.SetFeatureValue(nullptr, 0, feature, value), S_OK) << feature;
  s.SaveSettingsOfKind(m_printer, SettingsKind{0});
  ASSERT_TRUE(SetPrinterDataString(m_printer, u"DriverSettings", u"DeviceSerial", u"Stale"));
  Lite(nullptr);
  for (const auto& [feature, value] : saved) {
    EXPECT_EQ(Option(feature), value) << feature;
    std::string text;
    ASSERT_EQ(s.GetFeatureValue(nullptr, 0, feature, text), S_OK);
    EXPECT_EQ(text, value) << feature;
  }
}

TEST_F(LiteAccessTest, PublicFieldsStayWithinDmSize) {
  LiteDevmode d;
  Lite(&d);
  EXPECT_EQ(Option("Orientation"), "Portrait");
  ASSERT_EQ(m_lite->SetFeatureOption("Orientation", "Landscape"), S_OK);
  EXPECT_EQ(d.dm()->dmOrientation, 2);

  // A DEVMODE whose public part ends before dmOrientation: neither read nor written.
  LiteDevmode shortDm;
  shortDm.dm()->dmSize = offsetof(DEVMODEW, dmOrientation);
  Lite(&shortDm);
  Option("Orientation", E_FAIL);
  EXPECT_EQ(m_lite->SetFeatureOption("Orientation", "Landscape"), E_FAIL);
  EXPECT_EQ(shortDm.dm()->dmOrientation, 1);
}

TEST_F(LiteAccessTest, PublicListFeaturesGoToTheCoreThroughTheirKeywordMaps) {
  UseCustomizedDescription();
  LiteDevmode d;
  IPrintCoreHelper* helper = CoreHelper();
  ASSERT_NE(helper, nullptr);
  Lite(&d, false, nullptr, helper);
  // MediaSize stands for the core's PaperSize; its options map A4 and A5.
  EXPECT_EQ(Option("MediaSize"), "ISO_A4");
  ASSERT_EQ(m_lite->SetFeatureOption("MediaSize", "ISO_A5"), S_OK);
  EXPECT_EQ(Option("MediaSize"), "ISO_A5");
  EXPECT_EQ(m_lite->SetFeatureOption("MediaSize", "ISO_B5"), E_FAIL) << "no such option";
  // PaperSource maps onto the core's InputBin too, but it is in no list: no options to
  // match the core's answer with.
  Option("PaperSource", E_FAIL);
  EXPECT_EQ(m_lite->SetFeatureOption("PaperSource", "Lower"), S_OK);
  ASSERT_EQ(m_lite->SetFeatureOption("PaperSource", "Bypass"), E_INVALIDARG) << "no core option";
  // An access violation inside the core, or no core at all: E_FAIL.
  host::failCoreHelperCalls(host::CoreHelperCall::GetOption);
  Option("MediaSize", E_FAIL);
  host::failCoreHelperCalls(host::CoreHelperCall::SetOptions);
  EXPECT_EQ(m_lite->SetFeatureOption("MediaSize", "ISO_A4"), E_FAIL);
  EXPECT_EQ(Option("MediaSize"), "ISO_A5");
  Lite(&d);
  Option("MediaSize", E_FAIL);
  EXPECT_EQ(m_lite->SetFeatureOption("MediaSize", "ISO_A4"), E_FAIL);
}

TEST_F(LiteAccessTest, CoreKeywordsComeFromTheMapOfTheCoreKind) {
  UseCustomizedDescription();
  LiteDevmode d;
  IPrintCoreHelper* helper = CoreHelper();
  ASSERT_NE(helper, nullptr);
  // Before any core has handed over its helper, and under PScript5, the PPD map counts:
  // MediaSize has none, and PaperSource names the core feature "InputSlot", which this
  // Unidrv core does not know.
  for (const int32_t kind : {kCoreKindNone, kCoreKindPostScript}) {
    SetCoreKind(kind);
    Lite(&d, false, nullptr, helper);
    Option("MediaSize", E_FAIL);
    EXPECT_EQ(m_lite->SetFeatureOption("PaperSource", "Upper"), E_INVALIDARG) << kind;
  }
  SetCoreKind(kCoreKindUnidrv);
  Lite(&d, false, nullptr, helper);
  EXPECT_EQ(Option("MediaSize"), "ISO_A4");
  EXPECT_EQ(m_lite->SetFeatureOption("PaperSource", "Upper"), S_OK);
}

// --- Option lists and keywords ----------------------------------------------------------

struct OptionListCase {
  const char* feature;
  HRESULT result;
  std::vector<std::string> options;
};
const OptionListCase kOptionLists[] = {
    {"QualityMode", S_OK, {"Draft", "Normal", "Fine"}},  // private list
    {"DeviceSerial", S_OK, {}},                          // printer-data list, no options
    {"Orientation", S_OK, {"Portrait", "Landscape"}},    // the public model
    {"PaperSize", E_FAIL, {}},  // no description feature maps onto the core's PaperSize
    {"NoSuchFeature", E_FAIL, {}},
};

TEST_F(LiteAccessTest, OptionLists) {
  Lite(nullptr);
  for (const OptionListCase& c : kOptionLists) {
    std::vector<std::string> options = {"old"};
    EXPECT_EQ(m_lite->GetOptionList(c.feature, &options), c.result) << c.feature;
    EXPECT_EQ(options, c.options) << c.feature;
  }
  UseCustomizedDescription();
  Lite(nullptr);
  std::vector<std::string> options;
  ASSERT_EQ(m_lite->GetOptionList("PaperSize", &options), S_OK);
  EXPECT_EQ(options, (std::vector<std::string>{"ISO_A4", "ISO_A5"})) << "MediaSize's options";
}

struct KeywordCase {
  const char* feature;
  const char* option;  // null: a feature keyword
  const char* keyword;
  HRESULT result;
  const char* value;  // null: nothing appended
};
const KeywordCase kKeywords[] = {
    // Not customised: "*CustomizeFlag:" is "None" without asking the description.
    {"TonerSave", nullptr, "*CustomizeFlag:", S_OK, "None"},
    {"NoSuchFeature", nullptr, "*CustomizeFlag:", S_OK, "None"},
    {"PaperSize", nullptr, "*DefaultOption:", S_OK, "A4"},
    {"RESDLL", nullptr, "*DefaultOption:", S_OK, "Strings"},  // the first option
    {"PaperSource", nullptr, "*GPDKeywordMap:", S_OK, "InputBin"},
    {"PaperSource", nullptr, "*PPDKeywordMap:", S_OK, "InputSlot"},
    {"SleepMode", nullptr, "*CustomizedDefault:", S_OK, "Eco"},
    {"PaperSize", nullptr, "*GPDKeywordMap:", E_INVALIDARG, nullptr},  // missing
    {"PaperSize", nullptr, "*DataType:", E_FAIL, nullptr},             // not answered
    {"NoSuchFeature", nullptr, "*DefaultOption:", E_FAIL, nullptr},
    {"PaperSource", "Upper", "*GPDKeywordMap:", S_OK, "UPPER"},
    {"PaperSource", "Upper", "*PPDKeywordMap:", S_OK, "Tray1"},
    {"PaperSource", "Upper", "*Name:", E_FAIL, nullptr},
    {"PaperSource", "Upper", "", E_INVALIDARG, nullptr},
    {"PaperSource", "Middle", "*GPDKeywordMap:", E_INVALIDARG, nullptr},
    {"PaperSize", "A4", "*DdmMap:", S_OK, "9"},
    {"PaperSize", "SpecifySize", "*DdmMap:", E_INVALIDARG, nullptr},
    {"NoSuchFeature", "Upper", "*GPDKeywordMap:", E_FAIL, nullptr},
};

TEST_F(LiteAccessTest, FeatureAndOptionKeywords) {
  Lite(nullptr);
  for (const KeywordCase& c : kKeywords) {
    std::vector<std::string> values = {"kept"};
    const HRESULT hr = c.option == nullptr
                           ? m_lite->GetFeatureKeywordValue(c.feature, c.keyword, &values)
                           : m_lite->GetOptionKeywordValue(c.feature, c.option, c.keyword, &values);
    EXPECT_EQ(hr, c.result) << c.feature << " " << c.keyword;
    std::vector<std::string> expected = {"kept"};
    if (c.value != nullptr) expected.push_back(c.value);
    EXPECT_EQ(values, expected) << c.feature << " " << c.keyword;
  }
  std::string text;
  ASSERT_EQ(m_lite->GetGlobalKeyword("*ModelName:", &text), S_OK);
  EXPECT_EQ(text, "Ravelline TQ7140");
  EXPECT_EQ(m_lite->GetGlobalKeyword("*PDCTID:", &text), E_INVALIDARG);
  EXPECT_EQ(m_lite->GetGlobalKeyword("", &text), E_INVALIDARG);
}

// --- An administrator-customised driver -------------------------------------------------

TEST_F(LiteAccessTest, CustomisedDefaultsAndFlags) {
  Lite(nullptr);
  EXPECT_FALSE(m_lite->IsCustomized());
  std::vector<std::string> values;
  ASSERT_EQ(m_lite->GetFeatureKeyword("SleepMode", "*DefaultOption:", &values), S_OK);
  EXPECT_EQ(values, std::vector<std::string>{"Normal"});

  UseCustomizedDescription();
  Lite(nullptr);
  EXPECT_TRUE(m_lite->IsCustomized());
  const std::pair<const char*, std::vector<std::string>> answers[] = {
      {"SleepMode", {"Eco"}},  // the customised default replaces the description's
      {"PaperSize", {"A4"}},   // no customised default: the description's
  };
  for (const auto& [feature, expected] : answers) {
    values.clear();
    ASSERT_EQ(m_lite->GetFeatureKeyword(feature, "*DefaultOption:", &values), S_OK) << feature;
    EXPECT_EQ(values, expected) << feature;
  }
  values.clear();
  EXPECT_EQ(m_lite->GetFeatureKeyword("PaperSize", "*CustomizedDefault:", &values), E_INVALIDARG);
  values.clear();
  ASSERT_EQ(m_lite->GetFeatureKeywordValue("TonerSave", "*CustomizeFlag:", &values), S_OK);
  EXPECT_EQ(values, std::vector<std::string>{"NotChange"});
  values.clear();
  ASSERT_EQ(m_lite->GetFeatureKeywordValue("PaperSize", "*CustomizeFlag:", &values), S_OK);
  EXPECT_EQ(values, std::vector<std::string>{"None"}) << "none given";
}

TEST_F(LiteAccessTest, LockedFeaturesAnswerAndAllowOnlyTheirCustomisedDefault) {
  UseCustomizedDescription();
  LiteDevmode d;
  CPrinterDriverSettings& s = Settings(d.part());
  ASSERT_EQ(s.SetFeatureValue(nullptr, 0, "InputBin", "Tray2"), S_OK);
  ASSERT_EQ(s.SetFeatureValue(nullptr, 0, "QuietMode", "True"), S_OK);
  Lite(&d);
  EXPECT_EQ(Option("InputBin"), "Tray1") << "locked: the customised default, not the DEVMODE";
  EXPECT_EQ(Option("TonerSave"), "On");
  EXPECT_EQ(Option("QuietMode"), "True") << "its options are numbered by \"*Value:\"";

  // InputBin's customised default Tray1 counts as its "*DdmMap:" bin number 0x0F.
  d.dm()->dmDefaultSource = 7;
  EXPECT_EQ(m_lite->SetFeatureIntValue("InputBin", 14), S_FALSE);
  EXPECT_EQ(m_lite->SetFeatureOption("InputBin", "Tray1"), S_FALSE);
  EXPECT_EQ(d.dm()->dmDefaultSource, 7);
  EXPECT_EQ(m_lite->SetFeatureIntValue("InputBin", 15), S_OK);
  EXPECT_EQ(d.dm()->dmDefaultSource, 15);

  EXPECT_EQ(m_lite->SetFeatureOption("TonerSave", "Off"), S_FALSE);
  EXPECT_EQ(m_lite->SetFeatureOption("TonerSave", "On"), E_FAIL) << "allowed, but no one takes it";
  EXPECT_EQ(m_lite->SetFeatureOption("SleepMode", "Normal"), E_FAIL) << "not locked";
}

}  // namespace dmliteaccess_test
