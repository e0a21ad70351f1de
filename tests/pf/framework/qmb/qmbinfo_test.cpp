// tests/pf/framework/qmb/qmbinfo_test.cpp - anti-copy marking data holder

#include "qvpf/qmbinfo.h"

#include "host/registry.h"
#include "host/spooler.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/printerdata.h"
#include "sample_printer.h"
#include "support/fake_devicemodelmgr.h"
#include "win/error.h"
#include "win/profile.h"
#include "win/registry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace qmbinfo_test {

using namespace Qvpf;
using Bytes = std::vector<BYTE>;

// Every test starts with this name in the owner, and a save of kind 3 goes to this file.
constexpr char16_t kDocProp[] = u"C:\\Temp\\docprop.ini";
// WStringToHex of "QMBInfoSize" and of "QMBInfo": four digits per UTF-16 unit.
constexpr char16_t kSizeKey[] = u"0051004d00420049006e0066006f00530069007a0065";
constexpr char16_t kDataKey[] = u"0051004d00420049006e0066006f";

// Twelve bytes make the size two decimal digits, so the file must hold it as the text "12" and not
// as hexadecimal C.
const Bytes kBlock = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

/// The manager as the holder sees it: only "DocPropFileName" is asked.
class DocPropOwner : public pftest::FakeDeviceModelMgr {
 public:
  // A name set to empty still succeeds with an empty text; only an owner on which set was never
  // called fails. The save tests need both answers.
  HRESULT GetOptionWide(const std::string& feature, std::u16string& value) override {
    if (feature != "DocPropFileName" || !m_has) return E_FAIL;
    value = m_name;
    return S_OK;
  }
  void set(std::u16string name) {
    m_name = std::move(name);
    m_has = true;
  }

 private:
  std::u16string m_name;
  bool m_has = false;
};

// The kinds used below name the stores: 1 is the printer's data under HKEY_LOCAL_MACHINE, 2 the
// per-user key under HKEY_CURRENT_USER, 3 the file named by "DocPropFileName". Each test begins
// with a usable file that holds no block yet.
class QmbInfoTest : public pftest::SamplePrinterTest {
 protected:
  void SetUp() override {
    pftest::SamplePrinterTest::SetUp();
    std::filesystem::create_directories(host::hostPath(u"C:\\Temp"));
    // The file has to exist before a save of kind 3, which refuses a missing one. The foreign
    // section lets StoredForms check that a save keeps what it does not own.
    std::ofstream(host::hostPath(kDocProp), std::ios::binary) << "[Other]\r\nx=1\r\n";
    m_owner.set(kDocProp);
  }
  std::u16string printerDataKey() const {
    return host::printerKeyPath(host::kSamplePrinterName) + u"\\PrinterDriverData\\QMBInfo";
  }
  // The path contains the printer's unique id, so m_printer must be open when this is called.
  // EXPECT_TRUE is used because the fatal assertions cannot stand in a function that returns a
  // value.
  std::u16string userKey() {
    std::u16string id;
    EXPECT_TRUE(GetPrinterUniqueId(m_printer, &id));
    return u"Software\\Ravelline\\TQ7140\\" + id + u"\\QMBInfo";
  }
  // A missing file, section or key gives the same empty text as an empty value, so an empty result
  // only shows that nothing readable is there.
  static std::u16string iniValue(const char16_t* key) {
    WCHAR buf[256] = {};
    GetPrivateProfileStringW(u"QMBInfo", key, u"", buf, 256, kDocProp);
    return buf;
  }
  /// Stores \p block in printer data, the per-user store and the file, each marked by
  /// its first byte.
  void storeEverywhere() {
    // The first bytes become A1, A2 and A3, so a later load tells by one byte which store
    // answered.
    for (int kind : {1, 2, 3}) {
      CQmbInfo q(&m_owner);
      q.SetData({BYTE(0xA0 + kind), 0x55});
      ASSERT_TRUE(q.Save(m_printer, kind)) << kind;
    }
  }
  // A new holder for each load keeps bytes of an earlier load out of the result. Zero stands for
  // no data, so marker bytes must not be zero.
  BYTE loadFirst(int kind, bool expectLoaded = true) {
    CQmbInfo q(&m_owner);
    EXPECT_EQ(q.Load(m_printer, kind), expectLoaded) << kind;
    return q.GetData()->empty() ? 0 : q.GetData()->front();
  }

  DocPropOwner m_owner;
};

class QmbRoundTripTest : public QmbInfoTest, public ::testing::WithParamInterface<int> {};
TEST_P(QmbRoundTripTest, SavedBlockLoadsBack) {
  // Saving and loading use separate holders, so the block can only come back through the store.
  CQmbInfo saved(&m_owner);
  saved.SetData(kBlock);
  ASSERT_TRUE(saved.Save(m_printer, GetParam()));
  CQmbInfo loaded(&m_owner);
  ASSERT_TRUE(loaded.Load(m_printer, GetParam()));
  EXPECT_EQ(*loaded.GetData(), kBlock);
  EXPECT_EQ(loaded.GetSize(), 12u);
}
INSTANTIATE_TEST_SUITE_P(Kinds, QmbRoundTripTest, ::testing::Values(1, 2, 3),
                         [](const auto& i) { return "Kind" + std::to_string(i.param); });

TEST_F(QmbInfoTest, StoredForms) {
  CQmbInfo q(&m_owner);
  q.SetData(kBlock);
  ASSERT_TRUE(q.Save(m_printer, 1));
  ASSERT_TRUE(q.Save(m_printer, 2));
  ASSERT_TRUE(q.Save(m_printer, 3));
  // The machine root shows what kind 1 wrote and the user root what kind 2 wrote; both must have
  // the same form. Kind 3 is checked in the file below.
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    const std::u16string key = root == HKEY_LOCAL_MACHINE ? printerDataKey() : userKey();
    const auto size = host::regValue(root, key, u"QMBInfoSize");
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->type, REG_DWORD);
    // The DWORD 12 is stored with its lowest byte first.
    EXPECT_EQ(size->data, (Bytes{12, 0, 0, 0}));
    const auto data = host::regValue(root, key, u"QMBInfo");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->type, REG_BINARY);
    EXPECT_EQ(data->data, kBlock);
  }
  // "12" as four hexadecimal digits per UTF-16 unit.
  EXPECT_EQ(iniValue(kSizeKey), u"00310032");
  // Two digits a byte, then the checksum 1 + 2 + ... + 12 = 78 = 0x4E.
  EXPECT_EQ(iniValue(kDataKey), u"0102030405060708090A0B0C4E");
  EXPECT_EQ(iniValue(u"x"), u"");  // other sections stay
  WCHAR other[8] = {};
  GetPrivateProfileStringW(u"Other", u"x", u"", other, 8, kDocProp);
  EXPECT_EQ(std::u16string(other), u"1");
}

TEST_F(QmbInfoTest, EmptyBlockIsSavedAsSizeZero) {
  CQmbInfo q(&m_owner);
  // Setting an empty block counts as setting data: the save writes a size of 0 and an empty value,
  // where a holder without SetData writes nothing.
  q.SetData({});
  ASSERT_TRUE(q.Save(m_printer, 1));
  const auto size = host::regValue(HKEY_LOCAL_MACHINE, printerDataKey(), u"QMBInfoSize");
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->data, (Bytes{0, 0, 0, 0}));
  const auto data = host::regValue(HKEY_LOCAL_MACHINE, printerDataKey(), u"QMBInfo");
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->type, REG_BINARY);
  EXPECT_TRUE(data->data.empty());
  ASSERT_TRUE(q.Save(m_printer, 3));
  EXPECT_EQ(iniValue(kSizeKey), u"0030");  // "0"
  EXPECT_EQ(iniValue(kDataKey), u"00");    // the checksum alone
}

TEST_F(QmbInfoTest, NothingIsWrittenWithoutSetDataOrForKindFour) {
  CQmbInfo q(&m_owner);
  // Without data each kind reports success, even those that have a store. The empty file entry
  // checked at the end covers the kind 3 save of this loop too.
  for (int kind : {1, 2, 3, 4, 0}) EXPECT_TRUE(q.Save(m_printer, kind));
  EXPECT_FALSE(host::regKeyExists(HKEY_LOCAL_MACHINE, printerDataKey()));
  EXPECT_FALSE(host::regKeyExists(HKEY_CURRENT_USER, userKey()));
  q.SetData(kBlock);
  // With data set, kinds that have no store still succeed and leave everything untouched.
  EXPECT_TRUE(q.Save(m_printer, 4));
  EXPECT_TRUE(q.Save(m_printer, 9));
  EXPECT_EQ(iniValue(kDataKey), u"");
  EXPECT_FALSE(host::regKeyExists(HKEY_LOCAL_MACHINE, printerDataKey()));
}

// Which store each load kind reads, as the stores are filled one by one.
TEST_F(QmbInfoTest, LoadFallsBackByKind) {
  // The file exists here but has no section for the block, so kind 3 runs through all stores and
  // fails like the others.
  EXPECT_EQ(loadFirst(1, false), 0);
  EXPECT_EQ(loadFirst(2, false), 0);
  EXPECT_EQ(loadFirst(3, false), 0);
  EXPECT_EQ(loadFirst(7), 0);  // another kind reads nothing and succeeds
  {
    CQmbInfo q(&m_owner);
    q.SetData({0xA1});
    ASSERT_TRUE(q.Save(m_printer, 1));
  }
  // Only printer data is filled, so kinds 2, 3 and 4 all end there: the file gives way to the
  // per-user store, and that to printer data.
  EXPECT_EQ(loadFirst(2), 0xA1);  // no per-user data: printer data
  EXPECT_EQ(loadFirst(3), 0xA1);
  EXPECT_EQ(loadFirst(4), 0xA1);
  // Once every store has a block, the fallback must no longer be taken and each kind gets its own
  // marker.
  storeEverywhere();
  EXPECT_EQ(loadFirst(1), 0xA1);
  EXPECT_EQ(loadFirst(2), 0xA2);
  EXPECT_EQ(loadFirst(3), 0xA3);
  EXPECT_EQ(loadFirst(4), 0xA3);  // kind 4 reads the file as well
}

struct DocPropCase {
  const char* name;
  std::u16string file;
  std::string contents;  ///< written to kDocProp; empty: left as SetUp made it
};
// The first rows have unusable names, the later ones unusable contents. "Device" and "DotDot" lead
// to the very file that holds marker A3, so reading A2 proves that the name itself was refused. In
// the contents, 0078 is the text "x", 0032 is "2" and 0033 is "3"; A3 + 55 gives the checksum F8,
// so F9 is wrong, and a size of 3 does not match two bytes.
const DocPropCase kUnusable[] = {
    {"NamedPipe", u"\\\\.\\pipe\\docprop", ""},
    {"Unc", u"\\\\server\\share\\docprop.ini", ""},
    {"Device", u"\\\\?\\C:\\Temp\\docprop.ini", ""},
    {"Relative", u"docprop.ini", ""},
    {"DotDot", u"C:\\Temp\\..\\Temp\\docprop.ini", ""},
    {"Stream", u"C:\\Temp\\docprop.ini:alt", ""},
    {"Folder", u"C:\\Temp", ""},
    {"Missing", u"C:\\Temp\\none.ini", ""},
    {"Empty", u"", ""},
    {"NoSection", kDocProp, "[Other]\r\nx=1\r\n"},
    {"NoSizeKey", kDocProp, "[QMBInfo]\r\n0051004d00420049006e0066006f=A355F8\r\n"},
    {"SizeNotANumber", kDocProp,
     "[QMBInfo]\r\n0051004d00420049006e0066006f00530069007a0065=0078\r\n"
     "0051004d00420049006e0066006f=A355F8\r\n"},
    {"BadChecksum", kDocProp,
     "[QMBInfo]\r\n0051004d00420049006e0066006f00530069007a0065=0032\r\n"
     "0051004d00420049006e0066006f=A355F9\r\n"},
    {"OtherSize", kDocProp,
     "[QMBInfo]\r\n0051004d00420049006e0066006f00530069007a0065=0033\r\n"
     "0051004d00420049006e0066006f=A355F8\r\n"},
    // 4294967295 bytes cannot be in a file this small: no buffer is made for them.
    {"SizeBeyondFile", kDocProp,
     "[QMBInfo]\r\n"
     "0051004d00420049006e0066006f00530069007a0065=0034003200390034003900360037003200390035\r\n"
     "0051004d00420049006e0066006f=A355F8\r\n"},
};
class QmbDocPropTest : public QmbInfoTest, public ::testing::WithParamInterface<DocPropCase> {};
TEST_P(QmbDocPropTest, UnusableFileReadsThePerUserStore) {
  // The stores are filled while the owner still has the usable name, since a save of kind 3 would
  // fail with most names of the table.
  storeEverywhere();
  if (!GetParam().contents.empty())
    std::ofstream(host::hostPath(kDocProp), std::ios::binary) << GetParam().contents;
  m_owner.set(GetParam().file);
  // A2 and not A1 shows that the per-user store comes before printer data when the file cannot be
  // used.
  EXPECT_EQ(loadFirst(3), 0xA2);
  EXPECT_EQ(loadFirst(4), 0xA2);
}
INSTANTIATE_TEST_SUITE_P(Files, QmbDocPropTest, ::testing::ValuesIn(kUnusable),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(QmbInfoTest, WellFormedFileIsRead) {
  // The file form as another process wrote it: size "2", bytes A3 55 and checksum F8.
  std::ofstream(host::hostPath(kDocProp), std::ios::binary)
      << "[QMBInfo]\r\n0051004d00420049006e0066006f00530069007a0065=0032\r\n"
         "0051004d00420049006e0066006f=A355F8\r\n";
  CQmbInfo q(&m_owner);
  ASSERT_TRUE(q.Load(m_printer, 3));
  EXPECT_EQ(*q.GetData(), (Bytes{0xA3, 0x55}));
  EXPECT_EQ(q.GetSize(), 2u);
}

TEST_F(QmbInfoTest, PipeWithoutPerUserDataReadsPrinterData) {
  {
    CQmbInfo q(&m_owner);
    q.SetData({0xA1});
    ASSERT_TRUE(q.Save(m_printer, 1));
  }
  // The pipe name rules out the file and nothing was saved per user, so only the last store,
  // printer data, can answer.
  m_owner.set(u"\\\\.\\pipe\\docprop");
  EXPECT_EQ(loadFirst(3), 0xA1);
}

TEST_F(QmbInfoTest, SaveRefusesUnusableFileNames) {
  for (const std::u16string& file :
       {std::u16string(u""), std::u16string(u"\\\\server\\share\\docprop.ini"),
        std::u16string(u"\\\\.\\pipe\\docprop"), std::u16string(u"C:\\Temp"),
        std::u16string(u"C:\\Temp\\new.ini")}) {
    // Unlike a load, a save has no fallback: an unusable name makes it fail and does not send the
    // block to another store.
    m_owner.set(file);
    CQmbInfo q(&m_owner);
    q.SetData(kBlock);
    EXPECT_FALSE(q.Save(m_printer, 3)) << host::toUtf8(file);
  }
  // A save of kind 3 only updates an existing file and must not create one.
  EXPECT_FALSE(std::filesystem::exists(host::hostPath(u"C:\\Temp\\new.ini")));
  DocPropOwner none;  // no "DocPropFileName" at all
  CQmbInfo q(&none);
  q.SetData(kBlock);
  EXPECT_FALSE(q.Save(m_printer, 3));
  // A holder may be made without an owner; a save of kind 3 then fails because there is no file
  // name to ask for.
  CQmbInfo noOwner(nullptr);
  noOwner.SetData(kBlock);
  EXPECT_FALSE(noOwner.Save(m_printer, 3));
}

TEST_F(QmbInfoTest, SizeNeverExceedsTheBytesRead) {
  // The stored size claims 100 bytes but the value has three. The load succeeds and takes the
  // length from the bytes, so GetSize never reaches past the block.
  host::setRegDword(HKEY_LOCAL_MACHINE, printerDataKey(), u"QMBInfoSize", 100);
  host::setRegValue(HKEY_LOCAL_MACHINE, printerDataKey(), u"QMBInfo", REG_BINARY, {1, 2, 3});
  CQmbInfo q(&m_owner);
  ASSERT_TRUE(q.Load(m_printer, 1));
  EXPECT_EQ(q.GetData()->size(), 3u);
  EXPECT_EQ(q.GetSize(), 3u);

  // Only the block: the load fails but keeps the bytes.
  ClosePrinter(m_printer);
  // The reset removes the size value stored above, which would otherwise let the next load
  // succeed. The printer is closed before it and opened again after it, as the old handle belongs
  // to the state being dropped.
  host::resetAll();
  host::installSampleDevice();
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
  host::setRegValue(HKEY_LOCAL_MACHINE, printerDataKey(), u"QMBInfo", REG_BINARY, {4, 5});
  CQmbInfo partial(&m_owner);
  // The holder has bytes although Load failed, so a caller must go by the result and not by
  // whether the block is empty.
  EXPECT_FALSE(partial.Load(m_printer, 1));
  EXPECT_EQ(*partial.GetData(), (Bytes{4, 5}));
}

}  // namespace qmbinfo_test
