// tests/pf/framework/devmode/preservation_test.cpp - the stores and where they keep values
#include "qvpf/preservation.h"

#include "qvpf/codepage.h"
#include "qvpf/corekind.h"
#include "qvpf/driversettings.h"
#include "qvpf/printerdata.h"
#include "qvpf/textutil.h"
#include "qvpf/userreg.h"

#include "host/host.h"
#include "devmode/sample_settings.h"
#include "vnf/sample_desc.h"

#include "win/error.h"
#include "win/file.h"
#include "win/profile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace preservation_test {

using namespace Qvpf;
using Bytes = std::vector<BYTE>;

// The fixture's helpers reach the stores through m_settings, so a test calls Settings() before it
// uses any of them.
class PreservationTest : public pftest::SampleSettingsTest {
 protected:
  CPreservation& Store(StoreIndex index) { return *m_settings->Store(index); }
  std::string Read(StoreIndex index, StoreLocation location, const char* feature) {
    std::string text;
    if (!Store(index).Read(location, feature, &text)) return "<none>";
    return text;
  }
  // Unlike Read, this goes through GetValue, which works from the store's current location and may
  // return a value it already holds. The switching test depends on that difference.
  std::string Value(StoreIndex index, const char* feature) {
    std::string text;
    if (Store(index).GetValue(nullptr, feature, &text) != S_OK) return "<none>";
    return text;
  }
};

// Results at the two locations are mirror images: Nothing reads as an empty string but refuses
// writes, while PrinterData has nothing to read but accepts the write.
TEST_F(PreservationTest, TemporaryStoreKeepsNothing) {
  Settings();
  CPreservation& temp = Store(StoreIndex::Temp);
  EXPECT_EQ(Read(StoreIndex::Temp, StoreLocation::Nothing, "SettingName"), "");
  EXPECT_EQ(Read(StoreIndex::Temp, StoreLocation::PrinterData, "SettingName"), "<none>");
  EXPECT_TRUE(temp.Write(StoreLocation::PrinterData, "SettingName", "x"));
  EXPECT_FALSE(temp.Write(StoreLocation::Nothing, "SettingName", "x"));
}

TEST_F(PreservationTest, SpecialPagesSummaryIsBinaryPrinterData) {
  Settings();
  CPreservation& nonDev = Store(StoreIndex::NonDev);
  // The feature value is hex text, two digits per byte. The store turns "01ff" into the bytes 01
  // and FF and keeps them under the feature name with "_Ex" appended.
  ASSERT_TRUE(nonDev.Write(StoreLocation::PrinterData, "SpecialPagesSummary", "01ff"));
  Bytes stored;
  ASSERT_TRUE(GetPrinterDataBinary(m_printer, u"NonDev", u"SpecialPagesSummary_Ex", stored));
  EXPECT_EQ(stored, (Bytes{0x01, 0xFF}));
  EXPECT_EQ(Read(StoreIndex::NonDev, StoreLocation::PrinterData, "SpecialPagesSummary"), "01ff");
  // "0g" has an even number of characters, so it is the non-hex digit that makes the write fail.
  EXPECT_FALSE(nonDev.Write(StoreLocation::PrinterData, "SpecialPagesSummary", "0g"));
  // Other features stay text.
  ASSERT_TRUE(nonDev.Write(StoreLocation::PrinterData, "CoverMessage", "Hi"));
  std::u16string text;
  EXPECT_TRUE(GetPrinterDataString(m_printer, u"NonDev", u"CoverMessage", text));
  EXPECT_EQ(text, u"Hi");
}

TEST_F(PreservationTest, OldTextSummaryMigratesToBinaryOnDescriptionChange) {
  // The old text value has to be in place before Settings() runs, because the migration happens
  // while the settings are set up.
  ASSERT_TRUE(SetPrinterDataString(m_printer, u"NonDev", u"SpecialPagesSummary", u"01ff"));
  Settings();
  Bytes stored;
  ASSERT_TRUE(GetPrinterDataBinary(m_printer, u"NonDev", u"SpecialPagesSummary_Ex", stored));
  EXPECT_EQ(stored, (Bytes{0x01, 0xFF}));
  std::u16string text;
  // Migration moves the value rather than copying it: the text under the old name is gone once the
  // binary "_Ex" value exists.
  EXPECT_FALSE(GetPrinterDataString(m_printer, u"NonDev", u"SpecialPagesSummary", text));
}

TEST_F(PreservationTest, UserNonDevValuesCountOnlyInPrinterPreferenceMode) {
  Settings();
  ASSERT_TRUE(SetPrinterDataString(m_printer, u"NonDev", u"CoverMessage", u"Printer"));
  ASSERT_TRUE(WriteUserRegString(m_printer, u"NonDev", u"CoverMessage", u"User"));
  // Without the mode, a read at the user's location skips the user's value and returns the
  // printer's.
  EXPECT_EQ(Read(StoreIndex::NonDev, StoreLocation::UserRegistry, "CoverMessage"), "Printer");
  // The parameter takes effect on the next read; no reload or switch is needed in between.
  Store(StoreIndex::NonDev).SetLocationParam("PrinterPreference", u"True");
  EXPECT_EQ(Read(StoreIndex::NonDev, StoreLocation::UserRegistry, "CoverMessage"), "User");
}

TEST_F(PreservationTest, UserInfoChainsEndAtTheDefault) {
  Settings();
  // A user-level read tries the user's key, then printer data, then the default. The test fills
  // the levels from the far end, so each new value must hide the one behind it.
  EXPECT_EQ(Read(StoreIndex::UserInfoPrnProp, StoreLocation::UserRegistry, "OwnerName"), "Owner");
  // A printer-level read of OwnerName does not go on to the default, so with no stored value it
  // fails.
  EXPECT_EQ(Read(StoreIndex::UserInfoPrnProp, StoreLocation::PrinterData, "OwnerName"), "<none>");
  ASSERT_TRUE(SetPrinterDataString(m_printer, u"UserInfo", u"OwnerName", u"Printer"));
  EXPECT_EQ(Read(StoreIndex::UserInfoPrnProp, StoreLocation::UserRegistry, "OwnerName"), "Printer");
  ASSERT_TRUE(WriteUserRegString(m_printer, u"UserInfo", u"OwnerName", u"User"));
  EXPECT_EQ(Read(StoreIndex::UserInfoPrnProp, StoreLocation::UserRegistry, "OwnerName"), "User");
  // Both stored values are still present here, and a read of Defaults ignores them.
  EXPECT_EQ(Read(StoreIndex::UserInfoPrnProp, StoreLocation::Defaults, "OwnerName"), "Owner");
  // MailNotify of a model outside the old groups does not look at "NonDev".
  ASSERT_TRUE(SetPrinterDataString(m_printer, u"NonDev", u"MailNotify", u"True"));
  EXPECT_EQ(Read(StoreIndex::UserInfoDocProp, StoreLocation::PrinterData, "MailNotify"), "False");
}

TEST_F(PreservationTest, MailNotifyOfAnOldModelGroupFallsBackToNonDev) {
  // Model 0x7B5 belongs to an old group. The default is False, so a result of "True" can only have
  // come from the "NonDev" value. The description is declared before the settings, which get just
  // a raw pointer to it, and so is destroyed after them.
  auto old = vnftest::DescriptionOf(
      "*ModelID: 0x7B5\n*Feature: MailNotify\n{\n*DataType: \"BOOL\"\n"
      "*OEMDataType: \"EXTERNAL\"\n*DefaultOption: False\n}\n");
  CPrinterDriverSettings settings(old.get(), m_printer, nullptr);
  CPreservation& store = *settings.Store(StoreIndex::UserInfoDocProp);
  std::string text;
  ASSERT_TRUE(SetPrinterDataString(m_printer, u"NonDev", u"MailNotify", u"True"));
  ASSERT_TRUE(store.Read(StoreLocation::PrinterData, "MailNotify", &text));
  EXPECT_EQ(text, "True");
  // "Maybe" is not a BOOL option but comes back unchanged, so Read does not check the text against
  // the feature. It also wins over the "True" still in printer data, which shows that the user's
  // key is tried first.
  ASSERT_TRUE(WriteUserRegString(m_printer, u"NonDev", u"MailNotify", u"Maybe"));
  ASSERT_TRUE(store.Read(StoreLocation::UserRegistry, "MailNotify", &text));
  EXPECT_EQ(text, "Maybe");
}

TEST_F(PreservationTest, DocumentPropertyFileWithHexKeys) {
  Settings();
  CPreservation& nonDev = Store(StoreIndex::NonDev);
  const std::u16string file = u"C:\\docprop\\job.ini";
  // Profile writes create a missing file but not a missing folder, so the folder has to exist
  // first.
  CreateDirectoryW(u"C:\\docprop", nullptr);
  // The ini location has no fixed path. This parameter names the file, so it must be set before
  // the reads and writes below.
  nonDev.SetLocationParam("DocPropFileName", file);
  ASSERT_TRUE(nonDev.Write(StoreLocation::DocPropIni, "CoverMessage", "Hi"));
  ASSERT_TRUE(nonDev.Write(StoreLocation::DocPropIni, "SpecialPagesSummary", "01ff"));
  // Key: the name's UTF-16 units as four hex digits; text values likewise, byte arrays as is.
  const std::u16string key = Utf8ToWide(WStringToHex(u"CoverMessage"));
  // 'C' is 0x0043 and 'o' is 0x006F, so the key starts with 0043006f.
  EXPECT_EQ(key.substr(0, 8), u"0043006f");
  char16_t buffer[64] = {};
  // This reads the file directly, past the store's own decoding. The empty default makes a missing
  // key fail the comparison: "Hi" is 0x0048, 0x0069 and must appear as 00480069.
  GetPrivateProfileStringW(u"NonDev", key.c_str(), u"", buffer, 64, file.c_str());
  EXPECT_EQ(std::u16string(buffer), u"00480069");
  GetPrivateProfileStringW(u"NonDev", Utf8ToWide(WStringToHex(u"SpecialPagesSummary")).c_str(), u"",
                           buffer, 64, file.c_str());
  // The byte array is already hex text, so it is not encoded a second time; only its key is.
  EXPECT_EQ(std::u16string(buffer), u"01ff");
  // Reading through the store undoes the encoding of the text value and gives the same text that
  // was written.
  EXPECT_EQ(Read(StoreIndex::NonDev, StoreLocation::DocPropIni, "CoverMessage"), "Hi");
  EXPECT_EQ(Read(StoreIndex::NonDev, StoreLocation::DocPropIni, "SpecialPagesSummary"), "01ff");
}

TEST_F(PreservationTest, UnusableDocumentPropertyNamesFallBack) {
  Settings();
  CPreservation& nonDev = Store(StoreIndex::NonDev);
  ASSERT_TRUE(SetPrinterDataString(m_printer, u"NonDev", u"CoverMessage", u"Printer"));
  for (const char16_t* name : {u"\\\\.\\PIPE\\spool", u"\\\\?\\C:\\job.ini", u"\\\\.\\C:\\job.ini",
                               u"\\\\server\\s\\j.ini", u"C:\\job.ini:secret",
                               u"C:\\docprop\\..\\job.ini", u"job.ini", u"C:job.ini"}) {
    nonDev.SetLocationParam("DocPropFileName", name);
    EXPECT_FALSE(nonDev.Write(StoreLocation::DocPropIni, "CoverMessage", "Hi")) << WideToUtf8(name);
    // A write to an unusable name fails outright, but a read falls back to the value in printer
    // data.
    EXPECT_EQ(Read(StoreIndex::NonDev, StoreLocation::DocPropIni, "CoverMessage"), "Printer")
        << WideToUtf8(name);
  }
}

TEST_F(PreservationTest, MaskedBinaryNeedsTheExpectedLength) {
  Settings();
  CPreservation& store = Store(StoreIndex::NonDev);
  // The values show the mask at work: 0x00 is stored as the mask itself and 0xFF as its
  // complement. Applying the same XOR again on reading restores the data.
  const BYTE data[] = {0x00, 0x5A, 0xFF};
  ASSERT_TRUE(store.WriteMaskedBinary(u"Package", u"Block", data, 3));
  Bytes stored;
  ASSERT_TRUE(GetPrinterDataBinary(m_printer, u"Package", u"Block", stored));
  EXPECT_EQ(stored,
            (Bytes{0x00 ^ kStoreBlockMask, 0x5A ^ kStoreBlockMask, 0xFF ^ kStoreBlockMask}));
  // The 0xEE filler reveals any write to the buffer by a call that fails.
  BYTE back[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  // On input the length states how many bytes the caller expects. Three are stored, so asking for
  // 4 fails even though the buffer has room for them; a shorter block is not accepted.
  DWORD length = 4;
  EXPECT_FALSE(store.ReadMaskedBinary(u"Package", u"Block", &length, back));
  EXPECT_EQ(back[0], 0xEE) << "not read at all";
  length = 3;
  ASSERT_TRUE(store.ReadMaskedBinary(u"Package", u"Block", &length, back));
  EXPECT_EQ(Bytes(back, back + 3), Bytes(data, data + 3));
  // An empty block is refused, although the pointer itself is valid.
  EXPECT_FALSE(store.WriteMaskedBinary(u"Package", u"Block", data, 0));
}

TEST_F(PreservationTest, SwitchingForgetsValuesOnlyOnChangeOrFavorite) {
  Settings();
  CPreservation& store = Store(StoreIndex::UserInfoPrnProp);
  // Kind 0 does not ask for forgetting, so this first load sets the location and the value then
  // read is the default.
  store.LoadFrom(m_printer, StoreLocation::UserRegistry, SettingsKind{0});
  EXPECT_EQ(Value(StoreIndex::UserInfoPrnProp, "OwnerName"), "Owner");
  ASSERT_TRUE(WriteUserRegString(m_printer, u"UserInfo", u"OwnerName", u"User"));
  // The registry now says "User", but neither the location nor the kind gives a reason to drop the
  // held value, so "Owner" stays.
  store.LoadFrom(m_printer, StoreLocation::UserRegistry, SettingsKind{0});
  EXPECT_EQ(Value(StoreIndex::UserInfoPrnProp, "OwnerName"), "Owner") << "same location: kept";
  store.LoadFrom(m_printer, StoreLocation::UserRegistry, SettingsKind::Forget);
  EXPECT_EQ(Value(StoreIndex::UserInfoPrnProp, "OwnerName"), "User") << "kind 8 forgets";
  // Moving to a different location resets the state to unknown, so the old location's value is not
  // taken for the new one's.
  store.SwitchLocation(StoreLocation::FavoriteSubKey);
  EXPECT_EQ(store.GetFeatureState("OwnerName"), kValueStateUnknown);
  // The state is set by hand so that a reset by the next switch can be seen.
  store.SetAllStates(kValueStateLoaded);
  store.SwitchLocation(StoreLocation::FavoriteSubKey);
  EXPECT_EQ(store.GetFeatureState("OwnerName"), kValueStateUnknown) << "location 2 every time";
  store.SetAllStates(kValueStateLoaded);
  // Unchanged alters neither the states nor the location.
  store.SwitchLocation(StoreLocation::Unchanged);
  EXPECT_EQ(store.GetFeatureState("OwnerName"), kValueStateLoaded);
  EXPECT_EQ(store.Location(), StoreLocation::FavoriteSubKey);
}

TEST_F(PreservationTest, FavoriteSettingsRoundTripThroughTheirSubKey) {
  CPrinterDriverSettings& s = Settings();
  // The private part is a 32-byte header followed by the Devmode store's data, so the buffer needs
  // room for both.
  Bytes part(32 + s.Store(StoreIndex::Devmode)->GetDataSize(), 0);
  s.AttachPrivateDevmode(part.data());
  // SettingName also selects the registry subkey, so it must be set before saving. The checks
  // below look under the subkey built from "Office".
  ASSERT_EQ(s.SetFeatureValue(nullptr, 0, "SettingName", "Office"), S_OK);
  ASSERT_EQ(s.SetFeatureValue(nullptr, 0, "Duplex", "DuplexShortEdge"), S_OK);
  ASSERT_EQ(s.SetFeatureValue(nullptr, 0, "CoverMessage", "Fav"), S_OK);
  s.SaveSettingsOfKind(m_printer, SettingsKind::Favorite);
  std::u16string text;
  const std::u16string subKey = GetFavoriteRegSubKey(u"Office");
  EXPECT_TRUE(ReadUserRegString(m_printer, subKey, u"Duplex", text));
  EXPECT_EQ(text, u"DuplexShortEdge");
  EXPECT_TRUE(ReadUserRegString(m_printer, subKey, u"CoverMessage", text));
  EXPECT_EQ(text, u"Fav");
  EXPECT_FALSE(ReadUserRegString(m_printer, subKey, u"DocPropFileName", text))
      << "location parameters are not favourite values";

  // Changing Duplex after the save means that only the load can bring DuplexShortEdge back.
  // SettingName is left alone, so the load finds the same subkey.
  ASSERT_EQ(s.SetFeatureValue(nullptr, 0, "Duplex", "None"), S_OK);
  s.LoadSettingsOfKind(m_printer, SettingsKind::Favorite);
  std::string value;
  ASSERT_EQ(s.GetFeatureValue(nullptr, 0, "Duplex", value), S_OK);
  EXPECT_EQ(value, "DuplexShortEdge");
}

TEST_F(PreservationTest, SecretsAreSavedScrambled) {
  CPrinterDriverSettings& s = Settings();
  ASSERT_EQ(s.SetFeatureValue(nullptr, 0, "JobPassword", "s3cret"), S_OK);
  s.SaveSettingsOfKind(m_printer, SettingsKind{4});  // store 4 saves to the user's key
  std::u16string text;
  ASSERT_TRUE(ReadUserRegString(m_printer, u"UserInfo", u"JobPassword", text));
  // The comparison works because EncryptString gives the same output for the same input; the
  // registry holds that text and not the password.
  EXPECT_EQ(WideToUtf8(text), EncryptString("s3cret"));
  CPrinterDriverSettings& again = Settings();
  again.LoadSettingsOfKind(m_printer, SettingsKind{4});
  std::string value;
  ASSERT_EQ(again.GetFeatureValue(nullptr, 0, "JobPassword", value), S_OK);
  // Loading reverses the scrambling, so callers of GetFeatureValue see plain text.
  EXPECT_EQ(value, "s3cret");
}

TEST_F(PreservationTest, EntriesFromOlderRecords) {
  Settings();
  CPreservation& store = Store(StoreIndex::NonDev);
  // Two 32-byte records: type at 12, element size 16, count 20, offset 24, pick-one 28,
  // Encrypt 29.
  Bytes records(64, 0);
  auto put = [&](size_t at, DWORD v) { std::memcpy(records.data() + at, &v, 4); };
  // First record: 32 elements of 1 byte at offset 0, covering bytes 0 to 31.
  records[12] = kDataTypeChar;
  put(16, 1), put(20, 32), put(24, 0);
  // Second record: 8 elements of 1 byte at offset 32. It ends at 32 + 8 = 40, which is the
  // capacity expected below. The byte type is what makes the entry a byte array.
  records[32 + 12] = kDataTypeByte;
  put(32 + 16, 1), put(32 + 20, 8), put(32 + 24, 32);
  const std::vector<std::string> names = {"CoverMessage", "SpecialPagesSummary"};
  ASSERT_TRUE(store.CreateEntriesFromRecords(names, records.data(), 64));
  EXPECT_EQ(store.GetCapacity(), 40u);
  ASSERT_EQ(store.RecordEntries().size(), 2u);
  EXPECT_EQ(store.RecordEntries().at("SpecialPagesSummary")->GetOffset(), 32);
  EXPECT_TRUE(store.RecordEntries().at("SpecialPagesSummary")->IsByteArray());
  // 64 bytes hold two records, so a single name does not match and the call fails.
  EXPECT_FALSE(store.CreateEntriesFromRecords({"CoverMessage"}, records.data(), 64))
      << "count differs from the names";
}

}  // namespace preservation_test
