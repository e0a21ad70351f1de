// tests/pf/framework/driver/printerdata_test.cpp - typed printer-data values and the printer id

#include "qvpf/printerdata.h"

#include "host/registry.h"
#include "host/spooler.h"
#include "host/system.h"
#include "sample_printer.h"
#include "win/error.h"
#include "win/registry.h"
#include "win/rpc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace printerdata_test {

using Qvpf::PrinterDataKey;

class PrinterDataTest : public pftest::SamplePrinterTest {
 protected:
  // Stores raw bytes as the spooler would, bypassing the helpers.
  void Seed(const std::u16string& subKey, const std::u16string& name, DWORD type,
            std::vector<BYTE> bytes) {
    // A fatal assertion leaves only this helper, so after a failed store the calling test still
    // runs on. Empty data is passed as a null pointer with size 0.
    ASSERT_EQ(
        SetPrinterDataExW(m_printer, PrinterDataKey(subKey).c_str(), name.c_str(), type,
                          bytes.empty() ? nullptr : bytes.data(), static_cast<DWORD>(bytes.size())),
        ERROR_SUCCESS);
  }
  static std::vector<BYTE> Utf16Bytes(const std::u16string& text) {
    std::vector<BYTE> b(text.size() * 2);
    std::memcpy(b.data(), text.data(), b.size());
    return b;
  }
  // The value as stored below the printer's key.
  std::optional<host::RegValue> Stored(const std::u16string& subKey, const std::u16string& name) {
    // Reads the registry directly and not through the spooler calls, so type and bytes are seen
    // exactly as stored. The result is empty when the value does not exist.
    return host::regValue(
        HKEY_LOCAL_MACHINE,
        host::printerKeyPath(host::kSamplePrinterName) + u"\\" + PrinterDataKey(subKey), name);
  }
};

TEST_F(PrinterDataTest, KeyOfSubKey) {
  // An empty subkey gives the base key without a trailing backslash.
  EXPECT_EQ(PrinterDataKey(u""), u"PrinterDriverData");
  EXPECT_EQ(PrinterDataKey(u"QvFav"), u"PrinterDriverData\\QvFav");
}

TEST_F(PrinterDataTest, StringStoresTerminatorAndReadsBack) {
  ASSERT_TRUE(Qvpf::SetPrinterDataString(m_printer, u"Sub", u"Name", u"abc"));
  auto v = Stored(u"Sub", u"Name");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type, REG_SZ);
  // Each character is stored as two bytes, low byte first, and the terminator counts toward the
  // size.
  EXPECT_EQ(v->data, (std::vector<uint8_t>{'a', 0, 'b', 0, 'c', 0, 0, 0}));  // 3 * 2 + 2
  std::u16string text;
  EXPECT_TRUE(Qvpf::GetPrinterDataString(m_printer, u"Sub", u"Name", text));
  EXPECT_EQ(text, u"abc");
  // The subkey is part of the value's identity: the same name directly below PrinterDriverData is
  // another value, and there is no fallback between the two.
  EXPECT_FALSE(Qvpf::GetPrinterDataString(m_printer, u"", u"Name", text)) << "other key";
}

struct StringCase {
  const char* name;
  DWORD type;
  std::vector<BYTE> data;
  bool found;
  // For rows that are not found this is "keep", the text the test puts in beforehand, because a
  // failed read must leave the output alone.
  std::u16string text;
};

// Builds count UTF-16 characters, low byte first, followed by raw tail bytes. The tail is either a
// terminator {0, 0} or a single odd byte: Chars(1023, 'y', {'z'}) gives 1023 * 2 + 1 = 2047 bytes.
std::vector<BYTE> Chars(size_t count, char c, std::vector<BYTE> tail = {}) {
  std::vector<BYTE> b;
  for (size_t i = 0; i < count; ++i) b.insert(b.end(), {BYTE(c), 0});
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

// 2046 bytes plus 2 still fit the 2048-byte local buffer; 2047 and more do not.
const StringCase kStringCases[] = {
    {"ExpandSzIsAbsent", REG_EXPAND_SZ, Chars(2, 'x', {0, 0}), false, u"keep"},
    {"BinaryIsAbsent", REG_BINARY, Chars(2, 'x', {0, 0}), false, u"keep"},
    {"EmptyIsAbsent", REG_SZ, {}, false, u"keep"},
    {"EndsAtFirstNull", REG_SZ, {'a', 0, 'b', 0, 0, 0, 'c', 0, 0, 0}, true, u"ab"},
    {"NoTerminator", REG_SZ, {'a', 0, 'b', 0}, true, u"ab"},
    {"Local2046", REG_SZ, Chars(1023, 'y'), true, std::u16string(1023, u'y')},
    {"Heap2047HalfCharDropped", REG_SZ, Chars(1023, 'y', {'z'}), true, std::u16string(1023, u'y')},
    {"Heap2048", REG_SZ, Chars(1024, 'y'), true, std::u16string(1024, u'y')},
    {"Heap5000", REG_SZ, Chars(2499, 'w', {0, 0}), true, std::u16string(2499, u'w')},
};

class PrinterDataStringTest : public PrinterDataTest,
                              public ::testing::WithParamInterface<StringCase> {};

TEST_P(PrinterDataStringTest, Reads) {
  const auto& c = GetParam();
  Seed(u"", u"V", c.type, c.data);
  // Preset so that a failed read can be told from one that returned an empty text.
  std::u16string text = u"keep";
  EXPECT_EQ(Qvpf::GetPrinterDataString(m_printer, u"", u"V", text), c.found);
  EXPECT_EQ(text, c.text);
}
INSTANTIATE_TEST_SUITE_P(Cases, PrinterDataStringTest, ::testing::ValuesIn(kStringCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PrinterDataTest, MissingStringLeavesOutput) {
  std::u16string text = u"keep";
  EXPECT_FALSE(Qvpf::GetPrinterDataString(m_printer, u"", u"Nothing", text));
  EXPECT_EQ(text, u"keep");
}

TEST_F(PrinterDataTest, MultiStringBlock) {
  ASSERT_TRUE(Qvpf::SetPrinterDataMultiString(m_printer, u"", u"M", {u"a", u"bc"}));
  auto v = Stored(u"", u"M");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type, REG_MULTI_SZ);
  // (1 + 2 + 2 strings) * 2 + 2: "a" 0 "bc" 0 0
  EXPECT_EQ(v->data, (std::vector<uint8_t>{'a', 0, 0, 0, 'b', 0, 'c', 0, 0, 0, 0, 0}));
  // The old entry must disappear, as reading replaces the list and does not append to it.
  std::vector<std::u16string> list{u"old"};
  EXPECT_TRUE(Qvpf::GetPrinterDataMultiString(m_printer, u"", u"M", list));
  EXPECT_EQ(list, (std::vector<std::u16string>{u"a", u"bc"}));

  // An empty list is still stored, as the closing null alone: 0 strings give 0 * 2 + 2 = 2 bytes.
  // Reading it back succeeds with no strings, unlike a zero-length string or binary value, which
  // counts as missing.
  ASSERT_TRUE(Qvpf::SetPrinterDataMultiString(m_printer, u"", u"M", {}));
  v = Stored(u"", u"M");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->data, (std::vector<uint8_t>{0, 0}));
  list = {u"old"};
  EXPECT_TRUE(Qvpf::GetPrinterDataMultiString(m_printer, u"", u"M", list));
  EXPECT_TRUE(list.empty());
}

TEST_F(PrinterDataTest, MultiStringStopsAtEmptyStringOrEnd) {
  std::vector<std::u16string> list;
  // The empty string after "a" ends the list, so the "b" behind it is never reached.
  Seed(u"", u"M", REG_MULTI_SZ, {'a', 0, 0, 0, 0, 0, 'b', 0, 0, 0, 0, 0});
  EXPECT_TRUE(Qvpf::GetPrinterDataMultiString(m_printer, u"", u"M", list));
  EXPECT_EQ(list, std::vector<std::u16string>{u"a"});
  // The end of the data also ends the last string, so "b" is kept although no null follows it.
  Seed(u"", u"M", REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0});  // last string unterminated
  EXPECT_TRUE(Qvpf::GetPrinterDataMultiString(m_printer, u"", u"M", list));
  EXPECT_EQ(list, (std::vector<std::u16string>{u"a", u"b"}));
  // A value of another type is refused, yet the list is cleared before that is found out. This
  // differs from the string getter, which leaves its output unchanged on failure.
  Seed(u"", u"M", REG_SZ, {'a', 0, 0, 0});
  EXPECT_FALSE(Qvpf::GetPrinterDataMultiString(m_printer, u"", u"M", list));
  EXPECT_TRUE(list.empty()) << "emptied first";
}

TEST_F(PrinterDataTest, DwordReadsAnyTypeWritesDword) {
  ASSERT_TRUE(Qvpf::SetPrinterDataDword(m_printer, u"S", u"D", 0x11223344));
  auto v = Stored(u"S", u"D");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type, REG_DWORD);
  // The number is stored low byte first.
  EXPECT_EQ(v->data, (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11}));
  DWORD d = 0;
  EXPECT_TRUE(Qvpf::GetPrinterDataDword(m_printer, u"S", u"D", d));
  EXPECT_EQ(d, 0x11223344u);
  // The type is not checked when reading, only the size matters: the bytes 1, 2, 0, 0 read as
  // 0x00000201.
  Seed(u"", u"B", REG_BINARY, {1, 2, 0, 0});
  EXPECT_TRUE(Qvpf::GetPrinterDataDword(m_printer, u"", u"B", d));
  EXPECT_EQ(d, 0x0201u);
  // Both failures below must leave this 7 in place, the missing value as well as the one that is
  // too long.
  d = 7;
  EXPECT_FALSE(Qvpf::GetPrinterDataDword(m_printer, u"", u"Missing", d));
  Seed(u"", u"Long", REG_BINARY, {1, 2, 3, 4, 5});
  EXPECT_FALSE(Qvpf::GetPrinterDataDword(m_printer, u"", u"Long", d)) << "more than 4 bytes";
  EXPECT_EQ(d, 7u);
}

TEST_F(PrinterDataTest, BinaryRoundTripAndEmpty) {
  ASSERT_TRUE(Qvpf::SetPrinterDataBinary(m_printer, u"S", u"B", {9, 8, 7}));
  // Holds one byte beforehand to show that the result replaces the content.
  std::vector<BYTE> got{1};
  EXPECT_TRUE(Qvpf::GetPrinterDataBinary(m_printer, u"S", u"B", got));
  EXPECT_EQ(got, (std::vector<BYTE>{9, 8, 7}));
  // Writing an empty vector succeeds and creates a REG_BINARY value of size 0.
  ASSERT_TRUE(Qvpf::SetPrinterDataBinary(m_printer, u"S", u"B", {}));
  auto v = Stored(u"S", u"B");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type, REG_BINARY);
  EXPECT_TRUE(v->data.empty());
  // The getter cannot tell an empty value from an absent one: it returns false for both, and
  // clears the vector first.
  EXPECT_FALSE(Qvpf::GetPrinterDataBinary(m_printer, u"S", u"B", got)) << "empty is missing";
  EXPECT_TRUE(got.empty());
  // Unlike the DWORD getter, this one insists on the type, so a REG_SZ value is refused.
  Seed(u"", u"Sz", REG_SZ, {'a', 0, 0, 0});
  EXPECT_FALSE(Qvpf::GetPrinterDataBinary(m_printer, u"", u"Sz", got));
}

TEST_F(PrinterDataTest, BufferCapacity) {
  Seed(u"", u"B", REG_BINARY, {1, 2, 3, 4, 5, 6});
  BYTE buf[8] = {};
  // The capacity goes in and comes out. With 4 bytes offered for a 6-byte value the call fails,
  // sets it to the 6 bytes needed and writes nothing to the buffer.
  DWORD cap = 4;
  EXPECT_FALSE(Qvpf::GetPrinterDataBuffer(m_printer, u"", u"B", cap, buf));
  EXPECT_EQ(cap, 6u);
  EXPECT_EQ(buf[0], 0);
  cap = 8;
  EXPECT_TRUE(Qvpf::GetPrinterDataBuffer(m_printer, u"", u"B", cap, buf));
  // On success the capacity stays at 8 and does not become the 6 bytes read, so a caller cannot
  // learn the value's length from it. The last two bytes are zero because the buffer was zeroed
  // and only 6 were written.
  EXPECT_EQ(cap, 8u);
  EXPECT_EQ(std::vector<BYTE>(buf, buf + 8), (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 0, 0}));
  Seed(u"", u"D", REG_DWORD, {1, 0, 0, 0});
  // The wrong type fails without touching the capacity, so a changed capacity points to a buffer
  // that was too small.
  EXPECT_FALSE(Qvpf::GetPrinterDataBuffer(m_printer, u"", u"D", cap, buf));
  EXPECT_EQ(cap, 8u);
}

TEST_F(PrinterDataTest, AllocReadsAnyTypeDirectlyBelowPrinterDriverData) {
  Seed(u"", u"A", REG_DWORD, {4, 3, 2, 1});
  // This value lies one key deeper. The function takes no subkey, so looking up "Deep" must return
  // null.
  Seed(u"Sub", u"Deep", REG_BINARY, {1});
  DWORD size = 0;
  // The returned pointer owns the bytes, and their count comes back through size. REG_DWORD data
  // is accepted as plain bytes.
  auto got = Qvpf::GetPrinterDataAlloc(m_printer, u"A", size);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(std::vector<BYTE>(got.get(), got.get() + 4), (std::vector<BYTE>{4, 3, 2, 1}));
  EXPECT_EQ(Qvpf::GetPrinterDataAlloc(m_printer, u"Deep", size), nullptr);
  // A value that exists but has no bytes also yields null, the same as a missing one.
  Seed(u"", u"Empty", REG_BINARY, {});
  EXPECT_EQ(Qvpf::GetPrinterDataAlloc(m_printer, u"Empty", size), nullptr);
}

TEST_F(PrinterDataTest, ByteWritersRefuseEmptyInput) {
  const BYTE data[] = {5, 6};
  // A missing name, null data and a size of 0 are each refused on their own. SetPrinterDataBytes
  // is tried with a null name and SetPrinterDataBuffer with an empty one.
  EXPECT_FALSE(Qvpf::SetPrinterDataBytes(m_printer, nullptr, data, 2));
  EXPECT_FALSE(Qvpf::SetPrinterDataBytes(m_printer, u"X", nullptr, 2));
  EXPECT_FALSE(Qvpf::SetPrinterDataBytes(m_printer, u"X", data, 0));
  EXPECT_FALSE(Qvpf::SetPrinterDataBuffer(m_printer, u"S", u"", data, 2));
  EXPECT_FALSE(Qvpf::SetPrinterDataBuffer(m_printer, u"S", u"Y", nullptr, 2));
  EXPECT_FALSE(Qvpf::SetPrinterDataBuffer(m_printer, u"S", u"Y", data, 0));
  // The refusals must happen before anything is written, so neither value may exist yet.
  EXPECT_FALSE(Stored(u"", u"X"));
  EXPECT_FALSE(Stored(u"S", u"Y"));

  EXPECT_TRUE(Qvpf::SetPrinterDataBytes(m_printer, u"X", data, 2));
  EXPECT_TRUE(Qvpf::SetPrinterDataBuffer(m_printer, u"S", u"Y", data, 2));
  // Both writers store REG_BINARY. SetPrinterDataBytes puts its value directly below
  // PrinterDriverData, while SetPrinterDataBuffer uses the given subkey.
  for (auto v : {Stored(u"", u"X"), Stored(u"S", u"Y")}) {
    ASSERT_TRUE(v);
    EXPECT_EQ(v->type, REG_BINARY);
    EXPECT_EQ(v->data, (std::vector<uint8_t>{5, 6}));
  }
}

TEST_F(PrinterDataTest, DeleteValue) {
  Seed(u"S", u"V", REG_DWORD, {1, 0, 0, 0});
  // An empty value name is refused, and the later checks show that the value under S is still
  // there to be deleted.
  EXPECT_FALSE(Qvpf::DeletePrinterDataValue(m_printer, u"S", u""));
  EXPECT_FALSE(Qvpf::DeletePrinterDataValue(m_printer, u"", u"V")) << "other key";
  EXPECT_TRUE(Qvpf::DeletePrinterDataValue(m_printer, u"S", u"V"));
  EXPECT_FALSE(Stored(u"S", u"V"));
  // Deleting is not repeatable: once the value is gone, a second call reports failure.
  EXPECT_FALSE(Qvpf::DeletePrinterDataValue(m_printer, u"S", u"V"));
}

// {01234567-89ab-cdef-0123-456789abcdef}
constexpr GUID kUuid1 = {
    0x01234567, 0x89ab, 0xcdef, {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}};
constexpr GUID kUuid2 = {0xfedcba98, 0x7654, 0x3210, {0, 0, 0, 0, 0, 0, 0, 1}};

TEST_F(PrinterDataTest, UniqueIdCreatedOnce) {
  // Two different ids are queued so that a second creation would show up. If the stored id were
  // ignored, the next call would return one built from kUuid2.
  host::queueUuids({kUuid1, kUuid2});
  // The id is the driver name, a colon and the UUID in lower case without braces.
  const std::u16string expected =
      std::u16string(host::kSampleDriverName) + u":01234567-89ab-cdef-0123-456789abcdef";
  std::u16string id;
  ASSERT_TRUE(Qvpf::GetPrinterUniqueId(m_printer, &id));
  EXPECT_EQ(id, expected);
  auto v = Stored(u"", u"PRNID");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type, REG_SZ);
  EXPECT_EQ(host::regString(HKEY_LOCAL_MACHINE,
                            host::printerKeyPath(host::kSamplePrinterName) + u"\\PrinterDriverData",
                            u"PRNID"),
            expected);
  std::u16string again;
  ASSERT_TRUE(Qvpf::GetPrinterUniqueId(m_printer, &again));
  EXPECT_EQ(again, expected);
  // The output pointer is optional, and null still succeeds when the id already exists.
  EXPECT_TRUE(Qvpf::GetPrinterUniqueId(m_printer, nullptr));
}

// Creating and storing the id does not depend on the caller wanting it: the value is read back
// through the plain string getter.
TEST_F(PrinterDataTest, UniqueIdWithoutOutputStillStores) {
  host::queueUuids({kUuid2});
  EXPECT_TRUE(Qvpf::GetPrinterUniqueId(m_printer, nullptr));
  std::u16string id;
  EXPECT_TRUE(Qvpf::GetPrinterDataString(m_printer, u"", u"PRNID", id));
  // The first two bytes of the GUID's last array form the fourth group and the other six the
  // fifth, hence "0000-000000000001".
  EXPECT_EQ(id, std::u16string(host::kSampleDriverName) + u":fedcba98-7654-3210-0000-000000000001");
}

TEST_F(PrinterDataTest, LocalOnlyUuidStoresNothing) {
  // RPC_S_UUID_LOCAL_ONLY means the UUID is unique only on this computer. It is treated as a
  // failure although a UUID was delivered: the output keeps its text and no PRNID is stored, so a
  // later call can try again.
  host::queueUuids({kUuid1}, RPC_S_UUID_LOCAL_ONLY);
  std::u16string id = u"keep";
  EXPECT_FALSE(Qvpf::GetPrinterUniqueId(m_printer, &id));
  EXPECT_EQ(id, u"keep");
  EXPECT_FALSE(Stored(u"", u"PRNID"));
}

TEST_F(PrinterDataTest, SetUniqueIdIsReadBack) {
  // A stored id is returned exactly as given. It needs neither the driver name in front nor a UUID
  // behind the colon, and no new id is generated over it.
  ASSERT_TRUE(Qvpf::SetPrinterUniqueId(m_printer, u"drv:given"));
  std::u16string id;
  EXPECT_TRUE(Qvpf::GetPrinterUniqueId(m_printer, &id));
  EXPECT_EQ(id, u"drv:given");
}

}  // namespace printerdata_test
