// tests/pf/render/devdata/devdata_query_test.cpp - queries by item id and option matching

#include "render_test_base.h"

#include "qvrender/rm_memory.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace devdata_query_test {

using pftest::Bytes;
using pftest::DdBytes;

// Checks how DevDataQueryRecord turns an item id, and for some ids a value, into a string or a
// record. The value is passed as an untyped pointer to a DWORD, a wide text or raw bytes, and what
// the id leads to decides how it is read. The sample tests use the pair that SetUp opens, while
// the kind test and the matching suite write small pairs of their own with DevDataWriter. The kind
// reported by the call tells how to cast the result and how to release it.
class DevDataQueryTest : public rendertest::OpenPairTest {
 protected:
  void SetUp() override {
    OpenPairTest::SetUp();
    m_data = DriverDataOpen(m_printer);
    ASSERT_NE(m_data, nullptr);
  }
  /// Queries \p id; \returns the code with the kind and the record (freed by the caller).
  int query(DWORD id, const void* value, int* kind, void** out, BOOL full = FALSE) {
    return DevDataQueryRecord(full, &m_data->ddd, &m_data->cdd, id, value, kind, out);
  }
  /// The name of the feature, option, paper or label a query gives; "" when none.
  std::u16string queriedName(DWORD id, const void* value, int* kind) {
    void* out = nullptr;
    if (query(id, value, kind, &out) != kDevDataOk) return u"";
    // The cast holds only for ids that give a record. Ids 1 and 259 give kind 1, a bare wide
    // string, so they must not be asked through this helper. A kind the switch does not list
    // yields "" as well, but its record is still freed.
    auto* r = static_cast<DevDataRecord*>(out);
    std::u16string name;
    switch (r->kind) {
      case 3:
      case 4: name = static_cast<DevDataFeatureRecord*>(r)->name; break;
      case 5:
      case 6: name = static_cast<DevDataMappingRecord*>(r)->name; break;
      case 10: name = static_cast<DevDataPaperRecord*>(r)->name; break;
      case 13:
      case 14: name = static_cast<DevDataOptionRecord*>(r)->name; break;
      case 19: name = static_cast<DevDataLabelRecord*>(r)->name; break;
    }
    // Here -1 stands for whatever kind the record has. The name is copied out first because it
    // must outlive the record.
    DevDataFreeRecord(&r, -1);
    return name;
  }
};

TEST_F(DevDataQueryTest, ModelNameForItems1And259) {
  for (DWORD id : {1u, 259u}) {
    int kind = 0;
    void* out = nullptr;
    ASSERT_EQ(query(id, nullptr, &kind, &out), kDevDataOk);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(std::u16string(static_cast<LPCWSTR>(out)), u"Ravelline TQ7140");
    // A kind 1 result is a plain string, so it goes back through RmFree and not through
    // DevDataFreeRecord.
    RmFree(out);
  }
}

TEST_F(DevDataQueryTest, SampleRecordsByQueryId) {
  const DWORD a4 = 9, tray1 = 1, tray2 = 2, label = 5;
  struct Case {
    DWORD id;
    const void* value;
    int kind;
    const char16_t* name;
  } cases[] = {
      {20, nullptr, 4, u"Resolution"},   {274, nullptr, 4, u"ColorAdjust"},
      {277, nullptr, 4, u"ColorAdjust"}, {4100, nullptr, 3, u"MediaType"},
      {0x8001, &a4, 10, u"A4"},          {0x8002, &tray1, 5, u"Tray1"},
      {0x8003, &tray2, 6, u"Tray2"},     {0x800B, &label, 19, u"Toner saving"},
  };
  for (const auto& c : cases) {
    int kind = 0;
    EXPECT_EQ(queriedName(c.id, c.value, &kind), c.name) << c.id;
    EXPECT_EQ(kind, c.kind) << c.id;
  }
  int kind = 0;
  void* out = nullptr;
  EXPECT_EQ(query(278, nullptr, &kind, &out), kDevDataNotFound);  // record 278 is missing
  // Id 0x8001 looks a paper up by its value and refuses null, whereas id 20 accepts null and then
  // gives the feature itself.
  EXPECT_EQ(query(0x8001, nullptr, &kind, &out), kDevDataBadFormat);
  EXPECT_EQ(query(20, nullptr, nullptr, &out), kDevDataBadFormat);
  // The three failed calls share this pointer, so it also shows that a failure leaves no record
  // for the caller to free.
  EXPECT_EQ(out, nullptr);
}

TEST_F(DevDataQueryTest, TrayRecordMapsPaperCodesToSides) {
  const DWORD tray = 1;
  int kind = 0;
  void* out = nullptr;
  // 32770 is 0x8002, the tray query of the table test above.
  ASSERT_EQ(query(32770, &tray, &kind, &out), kDevDataOk);
  auto* r = static_cast<DevDataRecord*>(out);
  const auto* m = static_cast<DevDataMappingRecord*>(r);
  // The two lists pair up by index: key 9 goes with 1, and key 1 goes with 2.
  EXPECT_EQ(m->keys, (std::vector<WORD>{9, 1}));
  EXPECT_EQ(m->values, (std::vector<WORD>{1, 2}));
  DevDataFreeRecord(&r, 5);
}

TEST_F(DevDataQueryTest, SamplePaperDimensionsAreReferenceC) {
  const DWORD a4 = 9;
  int kind = 0;
  void* out = nullptr;
  ASSERT_EQ(query(0x8001, &a4, &kind, &out), kDevDataOk);
  auto* r = static_cast<DevDataRecord*>(out);
  const DevDataPair* first = nullptr;
  const DevDataPair* second = nullptr;
  ASSERT_EQ(DevDataGetPaperDimensions(r, &first, &second), kDevDataOk);
  // Reference A starts with 2100 and reference C with 2000, so this value tells which of them the
  // call used.
  EXPECT_EQ(first->a, 2000);  // the smallest printable width, tenths of a millimetre
  EXPECT_EQ(second->b, 2870);
  EXPECT_EQ(static_cast<DevDataPaperRecord*>(r)->a.first.a, 2100);  // the A4 width
  DevDataFreeRecord(&r, 10);
}

TEST_F(DevDataQueryTest, SampleOptionsMatchedByValue) {
  const DWORD dpi600 = 600, dpi1200 = 1200, on = 1;
  const char16_t recycled[] = u"Recycled";
  int kind = 0;
  // Given a value, id 20 no longer gives the kind 4 feature but the kind 14 option whose value
  // equals 600. Id 4100 belongs to a kind 3 feature, so its option below comes back as kind 13.
  EXPECT_EQ(queriedName(20, &dpi600, &kind), u"600");
  EXPECT_EQ(kind, 14);
  EXPECT_EQ(queriedName(275, &on, &kind), u"On");
  EXPECT_EQ(queriedName(4100, recycled, &kind), u"Recycled");
  EXPECT_EQ(kind, 13);
  void* out = nullptr;
  // A value that no option holds is an error; the query does not fall back to the feature.
  EXPECT_EQ(query(20, &dpi1200, &kind, &out), kDevDataNotFound);
}

// Kind 3 for 4097-4371 except 4129 and 4363-4365; kind 4 for all others.
TEST_F(DevDataQueryTest, ItemIdsChooseTheFeatureKind) {
  // SetUp has already opened the sample pair, so it is closed before installPair replaces it.
  DriverDataClose(m_data);
  pftest::DevDataWriter w(1024);
  const std::vector<uint16_t> ids = {4096, 4097, 4128, 4129, 4130, 4362,
                                     4363, 4365, 4366, 4371, 4372};
  for (uint16_t id : ids) {
    // Each id exists under both kinds with different names, so the name that comes back tells
    // which kind was searched.
    w.addRecord(3, id, pftest::ddFeature("three", 1, {}, 1024));
    w.addRecord(4, id, pftest::ddFeature("four", 1, {}, 1024));
  }
  installPair(w);
  m_data = DriverDataOpen(m_printer);
  ASSERT_NE(m_data, nullptr);
  // Matches ids index by index, with ids on both sides of each border: 4096 gives 4, 4097 gives 3,
  // 4129 gives 4 between two 3s.
  const std::vector<int> expected = {4, 3, 3, 4, 3, 3, 4, 4, 3, 3, 4};
  for (size_t i = 0; i < ids.size(); ++i) {
    int kind = 0;
    EXPECT_EQ(queriedName(ids[i], nullptr, &kind), expected[i] == 3 ? u"three" : u"four") << ids[i];
  }
}

struct MatchCase {
  const char* name;
  uint8_t type;
  Bytes stored;  ///< the option's value bytes (type 6: the text)
  Bytes given;   ///< what the caller hands
  bool matches;
};

Bytes le32(uint32_t v) { return DdBytes().u32(v).bytes(); }
Bytes floatBytes(float f) {
  Bytes b(4);
  std::memcpy(b.data(), &f, 4);
  return b;
}
Bytes wide(const char16_t* s) {
  // The query gets no length for the value, so the terminator has to be included: "Plain" takes (5
  // + 1) * 2 = 12 bytes.
  Bytes b((std::char_traits<char16_t>::length(s) + 1) * 2);
  std::memcpy(b.data(), s, b.size());
  return b;
}

// The comparison follows the stored type. A word compares two bytes and ignores the 0xAA bytes
// after them, a flag of 7 equals 1 because both are non-zero, and floats compare as numbers, so
// NaN fails against its own bytes. Two stored bytes under type 4 are too short to match even the
// number 1.
const MatchCase kMatches[] = {
    {"Flag", 1, {1}, le32(1), true},
    {"FlagAnyNonZero", 1, {7}, le32(1), true},
    {"Word16", 2, {0x34, 0x12}, {0x34, 0x12, 0xAA, 0xAA}, true},
    {"Word16Differs", 3, {0x34, 0x12}, {0x35, 0x12}, false},
    {"Word32Type4", 4, le32(0xCAFE), le32(0xCAFE), true},
    {"Word32Type5", 5, le32(7), le32(8), false},
    {"ShortRawNeverMatches", 4, {1, 0}, le32(1), false},
    {"Text", 6, {}, wide(u"Plain"), true},
    {"TextCaseMatters", 6, {}, wide(u"plain"), false},
    {"Float", 7, floatBytes(1.5f), floatBytes(1.5f), true},
    {"FloatNaN", 7, floatBytes(std::numeric_limits<float>::quiet_NaN()),
     floatBytes(std::numeric_limits<float>::quiet_NaN()), false},
    {"Byte", 8, {0x42}, {0x42}, true},
    {"Integer", 10, le32(uint32_t(-5)), le32(uint32_t(-5)), true},
    {"OtherTypeNever", 9, {1}, {1}, false},
};

class DevDataMatchTest : public rendertest::OpenPairTest,
                         public ::testing::WithParamInterface<MatchCase> {};

TEST_P(DevDataMatchTest, ComparesByTheOptionsType) {
  const MatchCase& c = GetParam();
  pftest::DevDataWriter w(1024);
  Bytes value;
  // Text goes through its own writer, so the stored bytes of a type 6 case stay empty and "Plain"
  // is used instead.
  if (c.type == 6)
    value = DdBytes().valueText("Plain").bytes();
  else if (c.type == 1)
    value = DdBytes().valueRaw(1, c.stored).bytes();
  else
    value = DdBytes().valueRaw(c.type, c.stored).bytes();
  // Option 1 never matches; option 2 holds the case's value.
  w.addRecord(14, 1, pftest::ddOption("Never", DdBytes().valueNone(10).bytes()), 1);
  w.addRecord(14, 2, pftest::ddOption("Case", value), 1);
  // Id 300 lies outside the kind 3 range, so the feature is kind 4 and its options are looked up
  // as kind 14. The feature omits the final 1 that puts the options in the ".cdd" file, so the
  // match has to work across both files.
  w.addRecord(4, 300, pftest::ddFeature("F", 1, {1, 2}, 1024));
  openWriter(w);
  int kind = 0;
  void* out = nullptr;
  int code =
      DevDataQueryRecord(FALSE, &m_data->ddd, &m_data->cdd, 300, c.given.data(), &kind, &out);
  if (!c.matches) {
    EXPECT_EQ(code, kDevDataNotFound);
    return;
  }
  ASSERT_EQ(code, kDevDataOk);
  auto* r = static_cast<DevDataRecord*>(out);
  EXPECT_EQ(kind, 14);
  EXPECT_EQ(static_cast<DevDataOptionRecord*>(r)->name, u"Case");
  DevDataFreeRecord(&r, 14);
}

// The case names become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Types, DevDataMatchTest, ::testing::ValuesIn(kMatches),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace devdata_query_test
