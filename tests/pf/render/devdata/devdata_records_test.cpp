// tests/pf/render/devdata/devdata_records_test.cpp - every record kind through the reader
// Bodies are written field by field as the format lays them out; the reader must give back
// each field, with the optional fields only from their format versions.

#include "render_test_base.h"

namespace devdata_records_test {

using pftest::Bytes;
using pftest::DdBytes;
using rendertest::RecordHolder;

// Writes one body of each record kind by hand, reads it back and compares the fields. The path is
// the same nearly everywhere: DdBytes builds the body, one() wraps it in a pair of a chosen format
// version and opens that pair, readId fetches the record into a RecordHolder, and the test casts
// it to the struct for its kind. Field values are mostly distinct, so a field read from the wrong
// place shows up. A test that calls one() again closes the pair in m_data first, because each call
// opens a new one.
class DevDataRecordTest : public rendertest::OpenPairTest {
 protected:
  /// A pair of \p version holding one record of \p kind (id 7) in the ".cdd" file, with
  /// the dimensions records 100 and 101 that papers and mappings refer to.
  void one(uint32_t version, int kind, const Bytes& body, RecordHolder& out, BOOL full = TRUE,
           int expected = kDevDataOk) {
    pftest::DevDataWriter w(version);
    w.addRecord(17, 100, pftest::ddDimensions(1, 2, 3, 4), 1);
    // Without the final 1 this record goes to the other file, so a body that refers to both 100
    // and 101 needs both files searched.
    w.addRecord(17, 101, pftest::ddDimensions(5, 6, 7, 8));
    w.addRecord(kind, 7, body, 1);
    openWriter(w);
    // A failed ASSERT leaves only this helper. The calling test goes on, so it can still reach its
    // own checks without a record.
    ASSERT_EQ(readId(kind, 7, &out.record, full), expected);
    if (expected != kDevDataOk) {
      // A failed read must leave the pointer null and not hand out a half-filled record.
      EXPECT_EQ(out.record, nullptr);
      return;
    }
    ASSERT_NE(out.record, nullptr);
    EXPECT_EQ(out.record->kind, kind);
    EXPECT_EQ(out.record->id, 7);
    EXPECT_EQ(out.record->selector, 1);
    // The record points at the view inside m_data and not at a copy of it.
    EXPECT_EQ(out.record->view, &m_data->cdd);
  }
};

TEST_F(DevDataRecordTest, FeatureWithItsSecondNameFrom1024) {
  for (uint32_t version : {512u, 1024u}) {
    DdBytes b;
    // The empty third list sits before another field on purpose: reference2 reads as 12 only if an
    // empty list takes up just its count.
    b.str("Duplex").u8(3).u16(2).u16(11).refs({1, 2, 3}).refs({4}).refs({}).u16(12);
    // At version 512 the body ends with the 12, so a reader that asked for the second name there
    // would run past the body.
    if (version >= 1024) b.str("Two-sided");
    RecordHolder r;
    one(version, 4, b.bytes(), r);
    const auto& f = r.as<DevDataFeatureRecord>();
    EXPECT_EQ(f.name, u"Duplex");
    EXPECT_EQ(f.b, 3);
    EXPECT_EQ(f.defaultOption, 2);
    EXPECT_EQ(f.reference, 11);
    EXPECT_EQ(f.options, (std::vector<WORD>{1, 2, 3}));
    EXPECT_EQ(f.list2, (std::vector<WORD>{4}));
    EXPECT_TRUE(f.list3.empty());
    EXPECT_EQ(f.reference2, 12);
    EXPECT_EQ(f.name2, version >= 1024 ? u"Two-sided" : u"");
    ASSERT_TRUE(DriverDataClose(m_data));
    m_data = nullptr;
  }
}

TEST_F(DevDataRecordTest, MappingResolvesItsDimensions) {
  DdBytes b;
  b.str("Tray").u16(101).u16(5).refs({9, 1}).refs({1, 2}).u8(4).str("Second");
  RecordHolder r;
  one(1024, 5, b.bytes(), r);
  const auto& m = r.as<DevDataMappingRecord>();
  EXPECT_EQ(m.name, u"Tray");
  EXPECT_EQ(m.w, 5);
  EXPECT_EQ(m.keys, (std::vector<WORD>{9, 1}));
  EXPECT_EQ(m.values, (std::vector<WORD>{1, 2}));
  EXPECT_EQ(m.b, 4);
  EXPECT_EQ(m.name2, u"Second");
  // Reference 101 leads to the record written as 5, 6, 7, 8, which splits into the pairs (5, 6)
  // and (7, 8).
  EXPECT_EQ(m.dimensions.first.a, 5);
  EXPECT_EQ(m.dimensions.second.b, 8);
}

TEST_F(DevDataRecordTest, MappingBefore512HasNeitherOptionalField) {
  DdBytes b;
  // The body stops after the two lists, with no byte and no second name. The dimensions reference
  // is 0, and the read succeeds although the pair has no record 0, so 0 counts as no reference.
  b.str("Old").u16(0).u16(0).refs({3}).refs({4});
  RecordHolder r;
  one(256, 6, b.bytes(), r);
  EXPECT_EQ(r.as<DevDataMappingRecord>().values, (std::vector<WORD>{4}));
}

TEST_F(DevDataRecordTest, KeyedSetAndKeyedList) {
  DdBytes flagged;
  // An entry is a word, a byte, a word and a value; flagged entries carry one more byte after the
  // value, which the keyed entries below lack. Mixing up the two layouts would shift everything
  // that follows.
  flagged.u16(1).u8(2).u16(3).valueNumber(10, 0xFFFFFFFE).u8(9);
  DdBytes keyed;
  keyed.u16(4).u8(5).u16(6).valueFlag(true);
  DdBytes b;
  b.u16(40)
      .u8(41)
      .u16(42)
      .valueText("Head")
      .u16(43)
      .str("Set")
      .list(1, flagged.bytes())
      .list(1, keyed.bytes());
  RecordHolder r;
  one(1024, 7, b.bytes(), r);
  const auto& s = r.as<DevDataKeyedSetRecord>();
  EXPECT_EQ(s.keyed.key, 40);
  EXPECT_EQ(s.keyed.value.text, u"Head");
  EXPECT_EQ(s.keyed.value.length, 10u);  // "Head" and terminator as UTF-16
  EXPECT_EQ(s.w, 43);
  EXPECT_EQ(s.name, u"Set");
  ASSERT_EQ(s.flagged.size(), 1u);
  // The number comes back as an unsigned DWORD with its high bit kept.
  EXPECT_EQ(s.flagged[0].value.number, 0xFFFFFFFEu);
  EXPECT_EQ(s.flagged[0].flag, 9);
  ASSERT_EQ(s.values.size(), 1u);
  // A flag is handed out as the number 1 with a length of 4, so callers can read it like any other
  // DWORD.
  EXPECT_EQ(s.values[0].value.number, 1u);
  EXPECT_EQ(s.values[0].value.length, 4u);

  DdBytes list;
  list.list(1, flagged.bytes()).u16(7).u16(8).u16(9);
  RecordHolder l;
  ASSERT_TRUE(DriverDataClose(m_data));
  m_data = nullptr;
  one(1024, 9, list.bytes(), l);
  // Three words follow the list, and the reference is the last of them, not the 7 or the 8.
  EXPECT_EQ(l.as<DevDataKeyedListRecord>().pair.reference, 9);
}

TEST_F(DevDataRecordTest, PaperFieldsByVersionWithTheirDimensions) {
  struct Case {
    uint32_t version;
    bool d, w3;
  };
  // One version is picked from each stage: 256 has neither optional part, 512 adds a byte and
  // reference D, and 1280 also adds the last word.
  for (Case c : {Case{256, false, false}, Case{512, true, false}, Case{1280, true, true}}) {
    DdBytes b;
    b.str("A4").u8(1).u16(100).u16(101).u16(100).u16(21).u16(22);
    if (c.version >= 512) b.u8(23).u16(101);
    if (c.version >= 1280) b.u16(24);
    RecordHolder r;
    one(c.version, 10, b.bytes(), r);
    const auto& p = r.as<DevDataPaperRecord>();
    EXPECT_EQ(p.name, u"A4");
    EXPECT_EQ(p.w2, 22);
    EXPECT_EQ(p.refD, c.d ? 101 : 0);
    // Where the version has no reference D, its dimensions stay zero; otherwise they come from
    // record 101, whose first number is 5.
    EXPECT_EQ(p.d.first.a, c.d ? 5 : 0);
    EXPECT_EQ(p.w3, c.w3 ? 24 : 0);
    EXPECT_EQ(p.a.first.a, 1);
    EXPECT_EQ(p.bDims.second.b, 8);
    const DevDataPair* first = nullptr;
    const DevDataPair* second = nullptr;
    ASSERT_EQ(DevDataGetPaperDimensions(r.record, &first, &second), kDevDataOk);
    EXPECT_EQ(first->a, 1);  // reference C is record 100
    EXPECT_EQ(second->b, 4);
    ASSERT_TRUE(DriverDataClose(m_data));
    m_data = nullptr;
  }
}

TEST_F(DevDataRecordTest, PaperWithAMissingDimensionsRecordFails) {
  DdBytes b;
  // Only reference B is wrong, since there is no record 555. That fails the whole read, while the
  // 0 in reference D is accepted.
  b.str("A4").u8(1).u16(100).u16(555).u16(100).u16(0).u16(0).u8(0).u16(0);
  RecordHolder r;
  one(512, 10, b.bytes(), r, TRUE, kDevDataBadFormat);
}

Bytes fontBody(uint32_t version) {
  // The 300 data bytes lie between the names and the 590, so w is right only if the reader gets
  // past exactly that many. The two values differ in type, which lets the element test tell them
  // apart.
  pftest::DdFont f{"Courier",
                   "Courier Alt",
                   {"Courier New", "Mono"},
                   {"Other"},
                   Bytes(300, 0xAB),
                   590,
                   {DdBytes().valueNumber(10, 12).bytes(), DdBytes().valueText("Cour").bytes()}};
  return pftest::ddFont(f, version);
}

TEST_F(DevDataRecordTest, FontFullReadHoldsItsData) {
  RecordHolder r;
  one(1024, 11, fontBody(1024), r);
  const auto& f = r.as<DevDataFontRecord>();
  EXPECT_EQ(f.name, u"Courier");
  EXPECT_EQ(f.name2, u"Courier Alt");
  EXPECT_EQ(f.aliases, (std::vector<std::u16string>{u"Courier New", u"Mono"}));
  EXPECT_EQ(f.second, (std::vector<std::u16string>{u"Other"}));
  EXPECT_EQ(f.fontData, Bytes(300, 0xAB));
  EXPECT_EQ(f.w, 590);
  ASSERT_EQ(f.values.size(), 2u);
  BYTE type = 0;
  DWORD length = 0;
  const void* value = nullptr;
  // Element indexes count from 1, so 2 is the text in values[1] and 1 is the number in values[0].
  ASSERT_EQ(DevDataGetRecordElement(r.record, 2, &type, &length, &value), kDevDataOk);
  EXPECT_EQ(type, 6);
  EXPECT_EQ(std::u16string(static_cast<LPCWSTR>(value)), u"Cour");
  ASSERT_EQ(DevDataGetRecordElement(r.record, 1, &type, &length, &value), kDevDataOk);
  EXPECT_EQ(type, 10);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(*static_cast<const DWORD*>(value), 12u);
  // Index 0 and beyond the count: 0, outputs untouched.
  type = 99;
  // The return code alone does not tell whether an element was found. A caller has to preset an
  // output, as the 99 does here, or check the count first.
  EXPECT_EQ(DevDataGetRecordElement(r.record, 0, &type, &length, &value), kDevDataOk);
  EXPECT_EQ(DevDataGetRecordElement(r.record, 3, &type, &length, &value), kDevDataOk);
  EXPECT_EQ(type, 99);
}

TEST_F(DevDataRecordTest, LightFontReadSkipsTheFontData) {
  RecordHolder r;
  one(1024, 11, fontBody(1024), r, FALSE);
  const auto& f = r.as<DevDataFontRecord>();
  // A light read leaves the bulk data out but must still step over it, or the fields behind it
  // would be read from inside the data.
  EXPECT_TRUE(f.fontData.empty());
  EXPECT_EQ(f.name, u"Courier");
  EXPECT_EQ(f.aliases.size(), 2u);
  EXPECT_EQ(f.w, 590);  // read after the skipped data
  EXPECT_EQ(f.values.size(), 2u);
}

TEST_F(DevDataRecordTest, FontBefore1024HasNoValues) {
  RecordHolder r;
  one(512, 11, fontBody(512), r);
  // The body was also written for version 512, so the values are absent from the file and not
  // merely ignored.
  EXPECT_TRUE(r.as<DevDataFontRecord>().values.empty());
  EXPECT_EQ(r.as<DevDataFontRecord>().w, 590);
}

TEST_F(DevDataRecordTest, ImageBlockKinds) {
  auto body = [](uint8_t imageKind) {
    DdBytes b;
    // The length is 18 and covers 14 leading bytes as well as the 4 data bytes. The record gives
    // back only the last four, so the reader takes the leading part off.
    b.u8(imageKind).u16(1).u16(2).u16(3).raw({9, 9, 9}).u32(14 + 4);
    b.raw(Bytes(14, 0)).raw({1, 2, 3, 4});
    return b.bytes();
  };
  RecordHolder r;
  one(1024, 12, body(2), r);
  EXPECT_EQ(r.as<DevDataImageRecord>().data, (Bytes{1, 2, 3, 4}));
  ASSERT_TRUE(DriverDataClose(m_data));
  m_data = nullptr;
  RecordHolder bad;
  // The body differs from the accepted one only in its first byte, so it is the image kind 3 that
  // is refused.
  one(1024, 12, body(3), bad, TRUE, kDevDataBadFormat);
}

TEST_F(DevDataRecordTest, OptionFullAndLightReads) {
  DdBytes b;
  b.str("600").u16(1).u16(2).u16(3).refs({4, 5}).refs({6}).valueNumber(10, 600).u16(8);
  for (BOOL full : {TRUE, FALSE}) {
    RecordHolder r;
    one(1024, 14, b.bytes(), r, full);
    const auto& o = r.as<DevDataOptionRecord>();
    EXPECT_EQ(o.name, u"600");
    EXPECT_EQ(o.reference, 2);
    // A light read leaves reference2 and list1 at their defaults, yet the value and reference3
    // behind them must still be right. The value matters most, because options are matched by it.
    EXPECT_EQ(o.reference2, full ? 3 : 0);
    EXPECT_EQ(o.list1, full ? (std::vector<WORD>{4, 5}) : std::vector<WORD>{});
    EXPECT_EQ(o.value.number, 600u);
    EXPECT_EQ(o.reference3, 8);
    ASSERT_TRUE(DriverDataClose(m_data));
    m_data = nullptr;
  }
}

TEST_F(DevDataRecordTest, NamedSetDataSetDimensionsAndBlock) {
  DdBytes none;
  // A list with a count of 0 and no entries, used where a body needs a list but the test is about
  // the fields after it.
  none.list(0, {});
  {
    DdBytes b;
    b.u16(3).raw(none.bytes()).str("N").str("M").u16(4);
    RecordHolder r;
    one(1280, 15, b.bytes(), r);
    EXPECT_EQ(r.as<DevDataNamedSetRecord>().name2, u"M");
    EXPECT_EQ(r.as<DevDataNamedSetRecord>().w2, 4);
    DriverDataClose(m_data);
  }
  {
    DdBytes b;
    // The word 3 is the number of data bytes that follow it, after an empty list and two single
    // bytes.
    b.raw(none.bytes()).u8(1).u8(2).u16(3).raw({7, 8, 9});
    RecordHolder r;
    one(1024, 16, b.bytes(), r);
    EXPECT_EQ(r.as<DevDataDataSetRecord>().data, (Bytes{7, 8, 9}));
    DriverDataClose(m_data);
  }
  {
    RecordHolder r;
    one(1024, 17, pftest::ddDimensions(10, 20, 30, 40), r);
    // The four numbers form the pairs (10, 20) and (30, 40), so the second pair starts with 30.
    EXPECT_EQ(r.as<DevDataDimensionsRecord>().dimensions.second.a, 30);
    DriverDataClose(m_data);
  }
  {
    DdBytes b;
    b.u16(2).raw({5, 6});
    RecordHolder r;
    one(1024, 18, b.bytes(), r);
    EXPECT_EQ(r.as<DevDataBlockRecord>().data, (Bytes{5, 6}));
  }
}

TEST_F(DevDataRecordTest, LabelNeeds512AndTextPairNeeds8192) {
  DdBytes label;
  label.str("Toner").u8(1);
  RecordHolder old;
  // The same bytes are read again at version 512 and succeed, so the version alone causes this
  // refusal.
  one(256, 19, label.bytes(), old, TRUE, kDevDataBadFormat);
  DriverDataClose(m_data);
  RecordHolder r;
  one(512, 19, label.bytes(), r);
  EXPECT_EQ(r.as<DevDataLabelRecord>().name, u"Toner");
  EXPECT_EQ(r.as<DevDataLabelRecord>().flag, 1);
  DriverDataClose(m_data);

  DdBytes pair;
  pair.str("A").str("B");
  RecordHolder early;
  // 8191 is one below the first version that knows this kind, which pins the border exactly.
  one(8191, 25, pair.bytes(), early, TRUE, kDevDataBadFormat);
  DriverDataClose(m_data);
  RecordHolder p;
  one(8192, 25, pair.bytes(), p);
  EXPECT_EQ(p.as<DevDataTextPairRecord>().name2, u"B");
}

TEST_F(DevDataRecordTest, MatrixCellsLieInTheCopy) {
  DdBytes b;
  b.u16(1).u8(2).u16(3).u32(0).u16(2).raw({1, 2, 3, 4, 5, 6});
  RecordHolder r;
  one(1024, 20, b.bytes(), r);
  const auto& m = r.as<DevDataMatrixRecord>();
  ASSERT_EQ(m.width * m.height, 6);
  EXPECT_EQ(m.cells[5], 6);
  // The cells are not copied but point into the data of the view, so they must not be used after
  // that data is gone. The two checks cover both ends: the first cell is not before the data, and
  // the sixth ends within it.
  EXPECT_GE(m.cells, m_data->cdd.data);
  EXPECT_LE(m.cells + 6, m_data->cdd.data + m_data->cdd.size);
}

TEST_F(DevDataRecordTest, KeyedValuesValueSetAndTriples) {
  // Kinds 21 and 24 share one layout and one struct, so the same body serves both.
  for (int kind : {21, 24}) {
    DdBytes b;
    // The word 2 is the count, and each entry is a key followed by its value: key 1 with the
    // number 5, then key 2 with the single byte 0x42.
    b.str("KV").u32(0).u16(2).u16(1).valueNumber(10, 5).u16(2).valueRaw(8, {0x42});
    RecordHolder r;
    one(1024, kind, b.bytes(), r);
    const auto& kv = r.as<DevDataKeyedValuesRecord>();
    ASSERT_EQ(kv.entries.size(), 2u);
    EXPECT_EQ(kv.entries[1].first, 2);
    EXPECT_EQ(kv.entries[1].second.raw[0], 0x42);
    DriverDataClose(m_data);
  }
  {
    DdBytes texts;
    texts.str("One").u16(0);  // an empty text
    DdBytes values;
    values.valueNumber(10, 3).valueNone(5);
    DdBytes b;
    b.u16(1)
        .u16(2)
        .u8(1)
        .u16(99)
        .u8(3)
        .u16(4)
        .u16(5)
        .list(2, texts.bytes())
        .list(2, values.bytes());
    RecordHolder r;
    one(1024, 22, b.bytes(), r);
    const auto& vs = r.as<DevDataValueSetRecord>();
    // The 4 shows that b is taken from the word after the byte 3 and not from the 99 written
    // before it.
    EXPECT_EQ(vs.b, 4);  // a is 1
    EXPECT_EQ(vs.texts, (std::vector<std::u16string>{u"One", u""}));
    // A value written without content keeps its place in the list with length 0, so the indexes of
    // later values do not move.
    EXPECT_EQ(vs.values[1].length, 0u);
    BYTE type = 0;
    DWORD length = 0;
    const void* value = nullptr;
    ASSERT_EQ(DevDataGetRecordElement(r.record, 1, &type, &length, &value), kDevDataOk);
    // Elements of a value set are numbered from 1 as well, just as those of a font.
    EXPECT_EQ(*static_cast<const DWORD*>(value), 3u);
    DriverDataClose(m_data);
  }
  {
    DdBytes triples;
    triples.u16(1).u16(2).u16(3);
    DdBytes b;
    // An empty list comes before the triples, so the reader has to pass its zero count to find the
    // single triple.
    b.list(0, {}).list(1, triples.bytes());
    RecordHolder r;
    one(1024, 23, b.bytes(), r);
    ASSERT_EQ(r.as<DevDataTriplesRecord>().triples.size(), 1u);
    EXPECT_EQ(r.as<DevDataTriplesRecord>().triples[0].c, 3);
  }
}

TEST_F(DevDataRecordTest, ElementAndDimensionsOfOtherKindsGiveOne) {
  RecordHolder r;
  one(1024, 17, pftest::ddDimensions(1, 2, 3, 4), r);
  BYTE type = 0;
  // The null outputs show that the kind is checked before anything is written through them.
  EXPECT_EQ(DevDataGetRecordElement(r.record, 1, &type, nullptr, nullptr), kDevDataBadFormat);
  EXPECT_EQ(DevDataGetPaperDimensions(r.record, nullptr, nullptr), kDevDataBadFormat);
  // Freeing with another kind refuses but still clears the pointer.
  DevDataRecord* keep = r.record;
  // A refused free clears the pointer it was given but does not release the record. The second
  // pointer is what lets the test free it properly afterwards.
  DevDataRecord* copy = keep;
  EXPECT_EQ(DevDataFreeRecord(&copy, 10), kDevDataBadFormat);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(DevDataFreeRecord(&keep, 17), kDevDataOk);
  EXPECT_EQ(keep, nullptr);
  // The record is already freed, so the holder must not keep its address.
  r.record = nullptr;
  // The pointer is null by now, and -1 waives the kind check but not the check for a record.
  EXPECT_EQ(DevDataFreeRecord(&keep, -1), kDevDataBadFormat);
  EXPECT_EQ(DevDataFreeRecord(nullptr, -1), kDevDataBadFormat);
}

TEST_F(DevDataRecordTest, PositionsAndUnknownKinds) {
  pftest::DevDataWriter w(1024);
  for (uint16_t id : {5, 6, 7}) w.addRecord(18, id, DdBytes().u16(1).u8(id).bytes());
  openWriter(w);
  RecordHolder r;
  // Positions count from 1, so 0 is a malformed request, while 4 is well formed but past the three
  // records.
  EXPECT_EQ(read(18, 0, &r.record), kDevDataBadFormat);
  EXPECT_EQ(read(18, 4, &r.record), kDevDataNotFound);
  ASSERT_EQ(read(18, 3, &r.record), kDevDataOk);
  EXPECT_EQ(r.record->id, 7);
  // Records written without the final 1 report selector 2, where those made by one() report 1.
  EXPECT_EQ(r.record->selector, 2);
  RecordHolder none;
  EXPECT_EQ(read(17, 1, &none.record), kDevDataNotFound);  // an empty list
  EXPECT_EQ(read(2, 1, &none.record), kDevDataNotFound);   // no such kind
  EXPECT_EQ(readId(18, 8, &none.record), kDevDataNotFound);
  // A view that was never opened is refused even though the second view is open and the kind
  // exists.
  DevDataView closed;
  EXPECT_EQ(DevDataReadRecord(TRUE, &closed, &m_data->cdd, 18, 1, &none.record), kDevDataBadFormat);
}

}  // namespace devdata_records_test
