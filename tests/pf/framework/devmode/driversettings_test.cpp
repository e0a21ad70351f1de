// tests/pf/framework/devmode/driversettings_test.cpp - the settings router over the sample printer
#include "qvpf/driversettings.h"

#include "qvpf/codepage.h"
#include "qvpf/corekind.h"
#include "qvpf/devicemodel_plugin.h"
#include "qvpf/featureondevmode.h"
#include "qvpf/preservation.h"
#include "qvpf/printerdata.h"
#include "qvpf/privatedevmode.h"
#include "qvpf/textutil.h"
#include "qvpf/userreg.h"

#include "devmode/sample_settings.h"

#include "win/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace driversettings_test {

using namespace Qvpf;
using Bytes = std::vector<BYTE>;

// The count covers feature bytes only, not the 32-byte header in front of them. It can be checked
// by hand against the offsets below: DocPropFileName starts at 76 and takes 260 two-byte
// characters, so PrinterPreference lands at 76 + 520 = 596. The figure holds for the Unidrv core,
// the one the layout tests build for.
constexpr uint32_t kSampleDataSize = 601;  // the private DEVMODE layout of the sample device

/// The sample DEVMODE for the sample's layout.
struct SampleDevmode : pftest::SampleDevmode {
  SampleDevmode() : pftest::SampleDevmode(kSampleDataSize) {}
};

class DriverSettingsTest : public pftest::SampleSettingsTest {
 protected:
  // Reads through m_settings, so it asks the router that the latest Settings() call left there,
  // not a reference a test took earlier. A failed read is reported with EXPECT because gtest's
  // ASSERT macros only work in functions returning void; the caller then still gets the string
  // back and its own comparison runs.
  std::string Get(const std::string& feature) {
    std::string value;
    EXPECT_EQ(m_settings->GetFeatureValue(nullptr, 0, feature, value), S_OK) << feature;
    return value;
  }
};

struct RouteCase {
  const char* feature;
  StoreIndex store;
};
// Each row names the single store that may hold the feature. Where a row carries a remark, the
// description lacks that keyword and the router has to choose the store without it.
constexpr RouteCase kRoutes[] = {
    {"PaperSize", StoreIndex::Devmode},
    {"DeviceSerial", StoreIndex::PrinterData},
    {"UserDepartment", StoreIndex::UserInfoDocProp},  // no *Featuretype:
    {"MailNotify", StoreIndex::UserInfoDocProp},
    {"OwnerName", StoreIndex::UserInfoPrnProp},
    {"JobPassword", StoreIndex::UserInfoPopUp},
    {"CoverMessage", StoreIndex::NonDev},
    {"SpecialPagesSummary", StoreIndex::NonDev},
    {"SettingName", StoreIndex::Temp},
    {"TrayPaperCheck", StoreIndex::UserDeviceOptions},  // no *FeatureProperty:
    {"SnmpCommunity", StoreIndex::UserDeviceCommunication},
};

TEST_F(DriverSettingsTest, EachFeatureLivesInTheStoreOfItsKind) {
  CPrinterDriverSettings& s = Settings();
  // Every feature is asked of every store and the answer must equal "is this the expected one", so
  // a feature missing from its store and a feature placed in a second store both fail.
  for (const RouteCase& r : kRoutes)
    for (uint32_t i = 0; i < kStoreCount; ++i)
      EXPECT_EQ(s.Store(StoreIndex{i})->HasFeature(r.feature), StoreIndex{i} == r.store)
          << r.feature << " in store " << i;
  // Index 9 is one past the last store (0 to 8). The lookup must answer null, and the state query
  // must answer "unknown" for such an index just as it does for a valid store that does not hold
  // the feature.
  EXPECT_EQ(s.Store(StoreIndex{9}), nullptr);
  EXPECT_EQ(s.GetFeatureState(StoreIndex{9}, "PaperSize"), kValueStateUnknown);
  EXPECT_EQ(s.GetFeatureState(StoreIndex::NonDev, "PaperSize"), kValueStateUnknown);
}

// Features still typed "char": with a place, their values move the private DEVMODE and
// package layouts, the session's resolution, the TrueType mode and the fit-to-page output.
const std::string kAwaitingType[] = {
    "CustomPageWidth",   "CustomPageLength",     "AccountingSystem", "Tobrin_IF_Version",
    "ZerAra_IF_Version", "RegionalPaperSetting", "SwitchPaperSize",  "PrintQualityLevel",
    "TTOption",          "FitToNewPage"};

// Every feature of the sample that names a store and has a value to keep gets a place in
// that store (a "*DataType:" outside the type table leaves it out).
TEST_F(DriverSettingsTest, EverySampleFeatureWithAStoreHasAPlace) {
  CPrinterDriverSettings& s = Settings();
  // Returns null when the node has no such child, which lets the checks below tell a missing
  // keyword from one with an empty value.
  const auto attribute = [&](const VnfNodeHandle& node, const char* keyword) -> const char* {
    VnfNodeHandle child;
    return m_desc->FindChild(&node, &child, keyword, 0) == S_OK ? m_desc->GetNodeValue(&child)
                                                                : nullptr;
  };
  const std::string kinds[] = {"OEMDM_MUST", "PRINTERDATA", "EXTERNAL",
                               "OEMDM",      "TEMPORARY",   "EXTERNAL_PRINTERDATA"};
  std::vector<VnfNodeHandle> features;
  ASSERT_EQ(m_desc->FindNodes(nullptr, "*Feature:", &features), S_OK);
  size_t stored = 0;
  for (const VnfNodeHandle& f : features) {
    const std::string name = m_desc->GetNodeValue(&f);
    const char* kind = attribute(f, "*OEMDataType:");
    // The null test has to come first: std::find compares each std::string with the pointer, and
    // comparing with a null pointer is undefined.
    if (kind == nullptr || std::find(std::begin(kinds), std::end(kinds), kind) == std::end(kinds))
      continue;
    // Temporary features are exempt from this skip: they need a place here even when they carry a
    // "*GPDKeywordMap:".
    if (std::strcmp(kind, "TEMPORARY") != 0 && attribute(f, "*GPDKeywordMap:") != nullptr)
      continue;  // the core keeps it
    if (attribute(f, "*DefaultOption:") == nullptr && attribute(f, "*Option:") == nullptr)
      continue;                             // nothing to keep
    if (name == "HalftoneIndex") continue;  // its "INT" is the sample's unknown type on purpose
    if (std::find(std::begin(kAwaitingType), std::end(kAwaitingType), name) !=
        std::end(kAwaitingType)) {
      // Keeps the exception list honest. A listed feature must still be typed "char"; once its
      // type changes this fails, and the name has to leave the list so that the place check below
      // covers it.
      EXPECT_STREQ(attribute(f, "*DataType:"), "char") << name << " has its type now: unlist it";
      continue;
    }
    // Counted before the place is looked up, so the total at the end measures how far the walk got
    // and not how many lookups succeeded.
    ++stored;
    const char* type = attribute(f, "*DataType:");
    bool held = false;
    // One holding store is enough here; which store it is gets checked by the route table test
    // above.
    for (uint32_t i = 0; i < kStoreCount; ++i)
      held = held || s.Store(StoreIndex{i})->HasFeature(name);
    EXPECT_TRUE(held) << name << " (" << kind << ", *DataType: " << (type ? type : "none")
                      << ") has no place in any store";
  }
  // Without a lower bound the test would pass with nothing checked if the search found no features
  // or the filters skipped them all.
  EXPECT_GT(stored, 500u) << "the walk found the sample's features";
}

// Every temporary feature that is not a pick-one keeps each value it can take: a text-typed
// one each of its options, an "Integer" one its limits, a "Text" one a character. A type too
// small for them (a "CHAR" of one byte holds only the terminator) reads them back empty.
TEST_F(DriverSettingsTest, EveryTemporaryFeatureKeepsEachValueItCanTake) {
  CPrinterDriverSettings& s = Settings();
  CPreservation& temp = *s.Store(StoreIndex::Temp);
  // Unlike the lambda of the previous test, this one turns a missing keyword into an empty string,
  // so results can be compared and collected directly; the value loop drops the empty ones.
  const auto attribute = [&](const VnfNodeHandle& node, const char* keyword) -> std::string {
    VnfNodeHandle child;
    const char* value = m_desc->FindChild(&node, &child, keyword, 0) == S_OK
                            ? m_desc->GetNodeValue(&child)
                            : nullptr;
    return value != nullptr ? value : "";
  };
  std::vector<VnfNodeHandle> features;
  ASSERT_EQ(m_desc->FindNodes(nullptr, "*Feature:", &features), S_OK);
  size_t checked = 0;
  for (const VnfNodeHandle& f : features) {
    const std::string name = m_desc->GetNodeValue(&f);
    const std::string input = attribute(f, "*InputType:");
    // A feature without "*InputType:" yields an empty string here, which is not "PickOne", so it
    // stays in the check.
    if (attribute(f, "*OEMDataType:") != "TEMPORARY" || input == "PickOne" ||
        !temp.HasFeature(name))
      continue;
    std::vector<std::string> values;
    if (input == "Integer") {
      // The two limits stand for the whole range: a type too narrow for the feature fails at one
      // end of it. A limit the description does not give comes back empty and is skipped below.
      values = {attribute(f, "*MinValue:"), attribute(f, "*MaxValue:")};
    } else if (input == "Text") {
      values = {"A"};
    } else if (const std::string type = attribute(f, "*DataType:");
               type.rfind("CHAR", 0) == 0 || type.rfind("STR", 0) == 0) {
      // Only types that begin with upper-case "CHAR" or "STR" get here, since rfind(..., 0) == 0
      // is a case-sensitive prefix test. For any other type the list stays empty and the feature
      // is not exercised.
      std::vector<VnfNodeHandle> options;
      if (m_desc->FindNodes(&f, "*Option:", &options) == S_OK)
        for (const VnfNodeHandle& o : options) values.push_back(m_desc->GetNodeValue(&o));
    }
    for (const std::string& v : values) {
      if (v.empty()) continue;
      ++checked;
      // ASSERT, because after a refused write the read below would return the value of the
      // previous round and report a misleading mismatch.
      ASSERT_EQ(s.SetFeatureValue(nullptr, 0, name, v), S_OK) << name;
      std::string back;
      EXPECT_EQ(s.GetFeatureValue(nullptr, 0, name, back), S_OK) << name;
      EXPECT_EQ(back, v) << name << " (*DataType: " << attribute(f, "*DataType:") << ")";
    }
  }
  EXPECT_GT(checked, 600u) << "the walk found the sample's temporary values";
  // The paper size's form kind has a place too.
  ASSERT_EQ(s.SetFeatureValue(nullptr, 0, "SelectedFormType", "Custom"), S_OK);
  EXPECT_EQ(Get("SelectedFormType"), "Custom");
}

TEST_F(DriverSettingsTest, LayoutIsCachedInPrinterDataAndMatchesTheSharedLayout) {
  // Called for its side effect: creating the router writes the layout caches that the rest of the
  // test reads from printer data.
  Settings();
  std::vector<BYTE> cache;
  ASSERT_TRUE(GetPrinterDataBinary(m_printer, u"", u"FeatureDataCache_Devmode", cache));
  std::vector<FeatureLayoutEntry> layout;
  // The layout is built a second time, independently of the router, and then compared with the
  // cached one byte for byte. That ties the cache format to a 12-byte FeatureLayoutEntry: 8 header
  // bytes, then 12 per entry.
  ASSERT_EQ(BuildPrivateDevmodeLayout(*m_desc, kCoreKindUnidrv, layout), kSampleDataSize);
  const Bytes header = {0, 0, 0, 0, 0x01, 0x00, 0x08, 0x00};  // 0, u16 1, header size 8, 0
  ASSERT_EQ(cache.size(), 8 + layout.size() * 12);
  EXPECT_EQ(Bytes(cache.begin(), cache.begin() + 8), header);
  EXPECT_EQ(std::memcmp(cache.data() + 8, layout.data(), layout.size() * 12), 0);
  EXPECT_EQ(m_settings->Store(StoreIndex::Devmode)->GetDataSize(), kSampleDataSize);

  DWORD id = 0, check = 0;
  EXPECT_TRUE(GetPrinterDataDword(m_printer, u"", u"FeatureDataCache_ID", id));
  EXPECT_TRUE(GetPrinterDataDword(m_printer, u"", u"FeatureDataCache_ID_Check", check));
  // Both ids must equal the key of the description, because the id is what later decides whether
  // the cache is current.
  EXPECT_EQ(id, kSampleKey);
  EXPECT_EQ(check, kSampleKey);
  // The Devmode cache was read above; these are the values of the other eight stores, each with
  // its own name.
  for (const char16_t* name :
       {u"FeatureDataCache_PrinterData_Ex", u"FeatureDataCache_UserInfoDocProp",
        u"FeatureDataCache_UserInfoPrnProp", u"FeatureDataCache_UserInfoPopUp",
        u"FeatureDataCache_NonDev", u"FeatureDataCache_Temp",
        u"FeatureDataCache_UserDeviceOptions_Ex", u"FeatureDataCache_UserDeviceCommunication_Ex"})
    EXPECT_TRUE(GetPrinterDataBinary(m_printer, u"", name, cache)) << WideToUtf8(name);
}

TEST_F(DriverSettingsTest, CurrentCacheIsUsedAndItsIdNotRewritten) {
  // Creates the caches and the current id first, so that the forged layout below is judged by its
  // own content and not rejected as stale.
  Settings();
  // A cache that places only PaperSize, at offset 0, while the id is current.
  std::vector<FeatureLayoutEntry> layout;
  BuildPrivateDevmodeLayout(*m_desc, kCoreKindUnidrv, layout);
  // Entry 0 is QuietMode, so PaperSize is entry 1, at offset 1. Moved to offset 0 it forms a valid
  // layout of its own, exactly one byte long.
  FeatureLayoutEntry paper = layout[1];
  ASSERT_STREQ(m_desc->GetValueAt(paper.node), "PaperSize");
  paper.offset = 0;
  ASSERT_TRUE(CFeatureDataCache().WriteFeatureDataCache(
      m_printer, u"FeatureDataCache_Devmode", reinterpret_cast<const BYTE*>(&paper), sizeof paper));
  // 7 is a marker that no rebuild would write. Only the check value is altered;
  // FeatureDataCache_ID still matches the key, so the cache still counts as current.
  ASSERT_TRUE(SetPrinterDataDword(m_printer, u"", u"FeatureDataCache_ID_Check", 7));
  CPrinterDriverSettings& s = Settings();
  // A size of 1 instead of 601, and no place for Duplex, prove that the router took the forged
  // cache and did not build the layout itself.
  EXPECT_EQ(s.Store(StoreIndex::Devmode)->GetDataSize(), 1u);
  EXPECT_TRUE(s.Store(StoreIndex::Devmode)->HasFeature("PaperSize"));
  EXPECT_FALSE(s.Store(StoreIndex::Devmode)->HasFeature("Duplex"));
  DWORD check = 0;
  GetPrinterDataDword(m_printer, u"", u"FeatureDataCache_ID_Check", check);
  EXPECT_EQ(check, 7u) << "the id was current: nothing written";

  // A new description key makes the cache stale: the layout is built and both ids move.
  m_desc->SetKey(kSampleKey + 1);
  CPrinterDriverSettings& fresh = Settings();
  EXPECT_EQ(fresh.Store(StoreIndex::Devmode)->GetDataSize(), kSampleDataSize);
  GetPrinterDataDword(m_printer, u"", u"FeatureDataCache_ID_Check", check);
  // The marker 7 is gone, which shows that a rebuild writes the check value along with the id.
  EXPECT_EQ(check, kSampleKey + 1);
}

// A cached layout that does not agree with the description is ignored and built again.
struct CacheDamage {
  // Each case spoils one layout entry in place. Lambdas without captures convert to plain function
  // pointers, which lets the table below be constexpr.
  const char* what;
  void (*damage)(FeatureLayoutEntry& e);
};
constexpr CacheDamage kCacheDamages[] = {
    {"CHAR of element size 0", [](FeatureLayoutEntry& e) { e.elementSize = 0; }},
    {"element size of no type", [](FeatureLayoutEntry& e) { e.elementSize = 3; }},
    {"longer than described", [](FeatureLayoutEntry& e) { e.count = 0xFFFF; }},
    {"another type",
     [](FeatureLayoutEntry& e) {
       // Type and element size change together, so the entry is consistent in itself (a four-byte
       // DWORD). Only a comparison with the description can expose it.
       e.typeByte = kDataTypeDword;
       e.elementSize = 4;
     }},
    {"unknown type", [](FeatureLayoutEntry& e) { e.typeByte = 0x3F; }},
    {"no such feature", [](FeatureLayoutEntry& e) { e.node = 0xFFFFFF; }},
};

TEST_F(DriverSettingsTest, CacheDisagreeingWithTheDescriptionIsRebuilt) {
  Settings();
  std::vector<BYTE> good;
  ASSERT_TRUE(GetPrinterDataBinary(m_printer, u"", u"FeatureDataCache_NonDev", good));
  const uint32_t size = m_settings->Store(StoreIndex::NonDev)->GetDataSize();
  // Undoes the cache format: drop the 8 header bytes, and every 12 bytes after them are one entry.
  std::vector<FeatureLayoutEntry> layout((good.size() - 8) / 12);
  std::memcpy(layout.data(), good.data() + 8, layout.size() * 12);
  const auto cover = std::find_if(layout.begin(), layout.end(), [&](const FeatureLayoutEntry& e) {
    return std::strcmp(m_desc->GetValueAt(e.node), "CoverMessage") == 0;
  });
  ASSERT_NE(cover, layout.end());
  // The type byte holds more than the type, hence the mask. CoverMessage must be a CHAR for the
  // damages to mean what their names say, for example "CHAR of element size 0".
  ASSERT_EQ(cover->typeByte & kLayoutTypeMask, kDataTypeChar);

  for (const CacheDamage& d : kCacheDamages) {
    SCOPED_TRACE(d.what);
    // A fresh copy in each round keeps the damages from adding up.
    std::vector<FeatureLayoutEntry> bad = layout;
    // The iterator belongs to the intact layout, so it is turned into an index before the copy is
    // touched.
    d.damage(bad[cover - layout.begin()]);
    // The cache id is left alone and stays current, so the damaged entry is the only reason to
    // reject this layout.
    ASSERT_TRUE(CFeatureDataCache().WriteFeatureDataCache(m_printer, u"FeatureDataCache_NonDev",
                                                          reinterpret_cast<const BYTE*>(bad.data()),
                                                          static_cast<DWORD>(bad.size() * 12)));
    CPrinterDriverSettings& s = Settings();
    EXPECT_EQ(s.Store(StoreIndex::NonDev)->GetDataSize(), size);
    std::vector<BYTE> rewritten;
    ASSERT_TRUE(GetPrinterDataBinary(m_printer, u"", u"FeatureDataCache_NonDev", rewritten));
    // Rejecting is not enough: the rebuilt layout must also replace the damaged one in printer
    // data, identical to the first, or the next router would meet the same damage.
    EXPECT_EQ(rewritten, good);
    ASSERT_EQ(s.SetFeatureValue(nullptr, 0, "CoverMessage", "Hello"), S_OK);
    EXPECT_EQ(Get("CoverMessage"), "Hello");
  }
}

TEST_F(DriverSettingsTest, PrivateDevmodeValuesLandAtTheirOffsets) {
  // Two DEVMODEs, so that a write to the wrong one shows: the router is attached to the first,
  // while the second is only passed in call by call.
  SampleDevmode attached, other;
  CPrinterDriverSettings& s = Settings(attached.part());
  ASSERT_EQ(s.SetFeatureValue(nullptr, 0, "QualityMode", "Fine"), S_OK);
  EXPECT_EQ(attached.data()[66], 6) << "QualityMode: option number 6 at offset 66";
  EXPECT_EQ(s.GetFeatureState(StoreIndex::Devmode, "QualityMode"), kValueStateChanged);

  // With a DEVMODE given, store 0 works on the private part inside it.
  ASSERT_EQ(s.SetFeatureValue(other.dm(), other.size(), "QualityMode", "Normal"), S_OK);
  EXPECT_EQ(other.data()[66], 5);
  // The attached part keeps its 6 (Fine) although the other DEVMODE has just received 5 (Normal).
  EXPECT_EQ(attached.data()[66], 6);
  std::string value;
  ASSERT_EQ(s.GetFeatureValue(other.dm(), other.size(), "QualityMode", value), S_OK);
  EXPECT_EQ(value, "Normal");

  // A DEVMODE too short for what it claims, or without the part, is not used.
  EXPECT_EQ(s.GetFeatureValue(other.dm(), other.size() - 1, "QualityMode", value), E_FAIL);
  // Byte 4 is the first byte of the header's signature, right after the four-byte size; clearing
  // this one byte is enough to make the part unrecognised.
  other.part()[4] = 0;  // signature gone
  EXPECT_EQ(s.SetFeatureValue(other.dm(), other.size(), "QualityMode", "Draft"), E_FAIL);
  // The refused write left the old value in place: still 5 for Normal, with nothing written for
  // Draft.
  EXPECT_EQ(other.data()[66], 5);
  // Features of other stores are still answered.
  EXPECT_EQ(s.GetFeatureValue(other.dm(), other.size(), "SettingName", value), S_OK);
  EXPECT_EQ(s.SetFeatureValue(nullptr, 0, "NoSuchFeature", "1"), E_FAIL);
}

TEST_F(DriverSettingsTest, WholeSamplePrivatePart) {
  SampleDevmode d;
  CPrinterDriverSettings& s = Settings(d.part());
  // In layout order. A null value marks a feature that is not set and must read as zeros. PinCode
  // is left out because it is stored scrambled; it has a test of its own.
  const std::pair<const char*, const char*> values[] = {
      {"QuietMode", "True"},
      {"PaperSize", "A5"},
      {"InputBin", "Tray2"},
      {"Duplex", "DuplexLongEdge"},
      {"Collate", "Off"},
      {"Staple", "DualLeft"},
      {"UserCode", "QV"},
      {"JobTitle", "Ab"},
      {"AppZoomValue", "-2"},
      {"ShiftOffset", "258"},
      {"Gamma", "2"},
      {"TrayMap", "04030201"},
      {"CopyCount", "513"},
      {"AccountNumber", "16909060"},
      {"MarginPair", nullptr},
      {"QualityMode", "Normal"},
      {"Density", "-1"},
      {"DocPropFileName", "C:\\a"},
      {"PrinterPreference", "True"},
  };
  for (const auto& [feature, value] : values)
    if (value != nullptr) {
      EXPECT_EQ(s.SetFeatureValue(nullptr, 0, feature, value), S_OK) << feature;
    }
  // The layout is packed, without alignment gaps: the DWORD AccountNumber sits at 54. Numbers are
  // little-endian, so CopyCount 513 (0x0201) becomes 01 02 and AccountNumber 16909060 (0x01020304)
  // becomes 04 03 02 01, while the hex text of TrayMap is stored in the order it is written.
  const Bytes golden = {
      0x01,                             // 0 QuietMode BOOL True
      0x03, 0x03, 0x02, 0x02, 0x03,     // 1-5 PaperSize A5, InputBin Tray2,
                                        //   Duplex LongEdge, Collate Off, Staple
      'Q', 'V', 0, 0, 0, 0, 0, 0,       // 6 UserCode CHAR(8)
      'A', 0, 'b', 0, 0, 0, 0, 0,       // 14 JobTitle STR(4)
      0xFE, 0xFF,                       // 22 AppZoomValue SHORT -2
      0x02, 0x01, 0x00, 0x00,           // 24 ShiftOffset LONG 258
      0x00, 0x00, 0x00, 0x40,           // 28 Gamma FLOAT 2.0
      0, 0, 0, 0, 0, 0, 0, 0,           // 32 PinCode CHAR(16), empty
      0, 0, 0, 0, 0, 0, 0, 0,           //
      0x04, 0x03, 0x02, 0x01,           // 48 TrayMap BYTE(4)
      0x01, 0x02,                       // 52 CopyCount WORD 513
      0x04, 0x03, 0x02, 0x01,           // 54 AccountNumber DWORD 0x01020304
      0, 0, 0, 0, 0, 0, 0, 0,           // 58 MarginPair DWORD(2), refused
      0x05, 0x00,                       // 66 QualityMode Normal = 5
      0, 0, 0, 0, 0, 0, 0xF0, 0xBF,     // 68 Density DOUBLE -1.0
      'C', 0, ':', 0, '\\', 0, 'a', 0,  // 76 DocPropFileName STR(260) ...
  };
  EXPECT_EQ(Bytes(d.data(), d.data() + golden.size()), golden);
  EXPECT_EQ(d.data()[596], 0x01) << "PrinterPreference";

  // Reloaded over the same part, every value reads back.
  m_settings.reset();
  // The first router is destroyed beforehand, so what the new one answers has to come from the
  // bytes in d and not from values the old one held.
  CPrinterDriverSettings& again = Settings(d.part());
  for (const auto& [feature, value] : values) {
    if (value == nullptr) continue;
    std::string read;
    ASSERT_EQ(again.GetFeatureValue(nullptr, 0, feature, read), S_OK) << feature;
    // Floating-point features come back with six decimals: "2" set for Gamma reads as "2.000000",
    // and "-1" for Density as "-1.000000".
    const bool real = std::strcmp(feature, "Gamma") == 0 || std::strcmp(feature, "Density") == 0;
    EXPECT_EQ(read, real ? std::string(value) + ".000000" : std::string(value)) << feature;
  }
}

TEST_F(DriverSettingsTest, SecretsStayScrambledInThePrivatePart) {
  SampleDevmode d;
  CPrinterDriverSettings& s = Settings(d.part());
  ASSERT_EQ(s.SetFeatureValue(nullptr, 0, "PinCode", "1234"), S_OK);
  // PinCode starts at offset 32. Building the string from a bare pointer reads up to the first
  // zero byte, so the scrambled text must end within its 16-byte place.
  const std::string stored(reinterpret_cast<const char*>(d.data() + 32));
  // Compares with a second scrambling of the same text, so EncryptString has to give the same
  // result for the same input.
  EXPECT_EQ(stored, EncryptString("1234"));
  EXPECT_EQ(Get("PinCode"), "1234");
}

TEST_F(DriverSettingsTest, BinaryValuesTravelAsLowerCaseHex) {
  CPrinterDriverSettings& s = Settings();
  const BYTE summary[] = {0x01, 0xFF};
  ASSERT_EQ(s.SetFeatureValueBytes("SpecialPagesSummary", summary, 2), S_OK);
  // The value fills its place ("BYTE(8283)"): zeros after the bytes set.
  EXPECT_EQ(Get("SpecialPagesSummary"), "01ff" + std::string(2 * 8281, '0'));
  // The size goes in as the capacity and comes back as the size needed. Four bytes are too few for
  // 8283, and a null buffer with size 0 works as a plain size query.
  DWORD size = 4;
  Bytes buffer(8283);
  EXPECT_EQ(s.GetFeatureValueBytes("SpecialPagesSummary", buffer.data(), &size), E_OUTOFMEMORY);
  EXPECT_EQ(size, 8283u);
  size = 0;
  EXPECT_EQ(s.GetFeatureValueBytes("SpecialPagesSummary", nullptr, &size), E_OUTOFMEMORY);
  EXPECT_EQ(size, 8283u);
  // Relies on the query just before it: size now holds 8283, which matches the buffer.
  ASSERT_EQ(s.GetFeatureValueBytes("SpecialPagesSummary", buffer.data(), &size), S_OK);
  Bytes want(8283);
  want[0] = 0x01;
  want[1] = 0xFF;
  EXPECT_EQ(buffer, want);
  EXPECT_EQ(s.GetFeatureValueBytes("UserCode", buffer.data(), &size), E_FAIL) << "not hexadecimal";
  EXPECT_EQ(s.GetFeatureValueBytes("NoSuchFeature", buffer.data(), &size), E_FAIL);
}

// Locations by settings kind (rows) and store (columns 0 to 8).
using Row = std::array<uint8_t, 9>;
struct LocationCase {
  uint32_t kind;
  // Saving and loading have separate rows because they differ. For kind 0, store 2 saves to
  // location 7 but loads from location 1.
  Row save;
  Row load;
};
// Rows must stay in order of kind, without gaps: the test looks up the row of kind 2 by its index.
constexpr LocationCase kLocations[] = {
    {0, {7, 0, 7, 1, 7, 7, 7, 6, 6}, {7, 0, 1, 1, 1, 7, 7, 6, 6}},
    {1, {7, 7, 0, 7, 7, 0, 7, 6, 6}, {7, 0, 0, 1, 1, 0, 7, 6, 6}},
    {2, {7, 7, 1, 7, 7, 1, 7, 6, 6}, {7, 0, 1, 1, 1, 1, 7, 6, 6}},
    {3, {7, 7, 1, 7, 7, 4, 7, 6, 6}, {7, 0, 1, 1, 1, 4, 7, 6, 6}},
    {4, {7, 7, 7, 7, 1, 7, 7, 6, 6}, {7, 0, 1, 1, 1, 4, 7, 6, 6}},
    {5, {2, 7, 7, 7, 7, 2, 7, 7, 7}, {2, 7, 7, 7, 7, 2, 7, 7, 7}},
    {6, {7, 7, 7, 7, 7, 4, 7, 7, 7}, {9, 9, 9, 9, 9, 4, 9, 9, 9}},
    {7, {7, 0, 0, 0, 0, 0, 7, 0, 0}, {7, 8, 8, 8, 8, 8, 7, 8, 8}},
    {8, {7, 0, 0, 0, 0, 0, 7, 0, 0}, {7, 0, 0, 0, 0, 0, 7, 0, 0}},
    {9, {7, 7, 7, 7, 7, 7, 7, 0, 0}, {7, 7, 7, 7, 7, 7, 7, 7, 7}},
    {10, {7, 7, 7, 7, 7, 7, 7, 7, 7}, {7, 7, 7, 7, 7, 7, 7, 7, 7}},
};

class SettingsKindLocationTest : public DriverSettingsTest,
                                 public ::testing::WithParamInterface<LocationCase> {};

TEST_P(SettingsKindLocationTest, EveryStoreIsToldItsLocation) {
  const LocationCase& c = GetParam();
  CPrinterDriverSettings& s = Settings();
  // First the two lookup functions are compared with the table on their own; then the loads below
  // check that the stores really are moved to those locations.
  for (uint32_t i = 0; i < kStoreCount; ++i) {
    EXPECT_EQ(ToNumber(SaveLocation(SettingsKind{c.kind}, StoreIndex{i})), c.save[i])
        << "store " << i;
    EXPECT_EQ(ToNumber(LoadLocation(SettingsKind{c.kind}, StoreIndex{i})), c.load[i])
        << "store " << i;
  }
  // Loading moves each store there; location 9 leaves the store where it was (here: 1).
  s.LoadSettingsOfKind(m_printer, SettingsKind{2});
  s.LoadSettingsOfKind(m_printer, SettingsKind{c.kind});
  for (uint32_t i = 0; i < kStoreCount; ++i) {
    // For kind 6 only store 5 has a location of its own (4). The others have 9, so they must still
    // be where the preceding load of kind 2 put them: store 0 at 7, store 2 at 1.
    const uint32_t expected = c.load[i] == 9 ? kLocations[2].load[i] : c.load[i];
    EXPECT_EQ(ToNumber(s.Store(StoreIndex{i})->Location()), expected) << "store " << i;
  }
  EXPECT_EQ(s.Store(StoreIndex::UserDeviceOptions)->GetSettingsKind(), SettingsKind{c.kind});
  EXPECT_EQ(s.Store(StoreIndex::UserDeviceCommunication)->GetSettingsKind(), SettingsKind{c.kind});
}

INSTANTIATE_TEST_SUITE_P(Kinds, SettingsKindLocationTest, ::testing::ValuesIn(kLocations),
                         [](const auto& i) { return "Kind" + std::to_string(i.param.kind); });

TEST_F(DriverSettingsTest, SaveOfKindZeroWritesPrinterDataAndTheUserKey) {
  CPrinterDriverSettings& s = Settings();
  s.LoadSettingsOfKind(m_printer, SettingsKind{0});
  // Three features of three stores, because saving kind 0 must treat them differently:
  // DeviceSerial goes into a package in printer data, OwnerName into the user's registry key, and
  // CoverMessage is not saved at all.
  ASSERT_EQ(s.SetFeatureValue(nullptr, 0, "DeviceSerial", "TQ42"), S_OK);
  ASSERT_EQ(s.SetFeatureValue(nullptr, 0, "OwnerName", "Ada"), S_OK);
  ASSERT_EQ(s.SetFeatureValue(nullptr, 0, "CoverMessage", "Hi"), S_OK);
  s.SaveSettingsOfKind(m_printer, SettingsKind{0});
  std::u16string text;
  Bytes package;
  EXPECT_TRUE(
      GetPrinterDataBinary(m_printer, u"DriverSettings", u"PackageData_DriverSettings_Ex", package))
      << "store 1 keeps a package";
  // The serial is stored inside the package only; a separate value under its own name must not
  // appear beside it.
  EXPECT_FALSE(GetPrinterDataString(m_printer, u"DriverSettings", u"DeviceSerial", text));
  EXPECT_TRUE(ReadUserRegString(m_printer, u"UserInfo", u"OwnerName", text));
  EXPECT_EQ(text, u"Ada");
  EXPECT_FALSE(GetPrinterDataString(m_printer, u"NonDev", u"CoverMessage", text))
      << "kind 0 saves no NonDev value";

  // A new router loads the saved values lazily from there.
  CPrinterDriverSettings& again = Settings();
  // The stores have to be pointed at the locations of kind 0 before the first read, since the
  // values are fetched from there on demand.
  again.LoadSettingsOfKind(m_printer, SettingsKind{0});
  EXPECT_EQ(Get("DeviceSerial"), "TQ42");
  EXPECT_EQ(Get("OwnerName"), "Ada");
  // Asked after the Get above, which triggers the load. The state must be "loaded" and not
  // "changed", since this router has set nothing itself.
  EXPECT_EQ(again.GetFeatureState(StoreIndex::UserInfoPrnProp, "OwnerName"), kValueStateLoaded);
  EXPECT_EQ(Get("UserDepartment"), "None") << "missing everywhere: the default";
  EXPECT_EQ(again.GetFeatureState(StoreIndex::UserInfoDocProp, "UserDepartment"),
            kValueStateDefault);
}

}  // namespace driversettings_test
