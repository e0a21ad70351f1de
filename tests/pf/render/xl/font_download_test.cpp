// tests/pf/render/xl/font_download_test.cpp - TrueType and bitmap soft fonts: the font
// header and its sfnt directory, character records of both classes, composites, large
// and full fonts, collections and the bitmap records

#include "font_test_base.h"

#include "qvrender/rm_items.h"

#include "host/printhost.h"

#include <numeric>

namespace font_download_test {

using fonttest::Bytes;
using fonttest::SfntFile;

// Runs the soft font download code and checks the decoded operator stream field by field against
// the font file itself. Most tests load a font, pass glyph indexes in a key array that comes back
// holding character codes, then decode the output into fonts, segments and character records. The
// printer's font list carries over between batches of one test, so a second batch shows which
// glyphs are reused and when the font is removed. Others call the table lookup or the bitmap
// functions directly. Glyph numbers and sizes are tied to the test fonts, so changing a font means
// changing these expectations.
class FontDownloadTest : public fonttest::FontTest {
 protected:
  /// Checks the directory against the file's tables, in \p expected order (empty tag: a
  /// zero entry), and the data layout: 12 + 16n for the first table, each padded to 4.
  void checkDirectory(const pclxl::SoftFont& f, const SfntFile& file,
                      const std::vector<std::string>& expected) {
    // The assertion keeps the loop from indexing past f.entries. It returns from this helper only,
    // so the calling test carries on after a mismatch.
    ASSERT_EQ(f.entries.size(), expected.size());
    // Zero entries count towards the directory too. With eight entries the first table starts at
    // 12 + 128 = 140, even if only four of them have data.
    uint32_t at = 12 + 16 * static_cast<uint32_t>(expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      const pclxl::SfntEntry& e = f.entries[i];
      SCOPED_TRACE(expected[i]);
      if (expected[i].empty()) {
        EXPECT_EQ(e.tag, std::string(4, '\0'));
        // The OR of the three fields is zero only when each of them is zero.
        EXPECT_EQ(e.checksum | e.offset | e.length, 0u);
        continue;
      }
      EXPECT_EQ(e.tag, expected[i]);
      // "gdir" takes a directory slot but has no data in the font header, so the running offset
      // must not move here.
      if (expected[i] == "gdir") {
        EXPECT_EQ(e.checksum | e.offset | e.length, 0u);
        continue;
      }
      const Bytes data = file.table(expected[i]);
      EXPECT_EQ(e.length, data.size());
      EXPECT_EQ(e.offset, at);
      EXPECT_EQ(e.checksum, e.dataChecksum);
      if (expected[i] != "head") {  // head's stored sum leaves out its adjustment field
        EXPECT_EQ(e.checksum, file.storedChecksum(expected[i]));
      }
      const pclxl::FontSegment& gt = f.segments[0];
      EXPECT_TRUE(std::equal(data.begin(), data.end(), gt.data.begin() + e.offset));
      // Rounds up to a multiple of four: a length of 5 moves the offset by 8, a length of 8 by 8.
      // The entry itself keeps the unpadded length.
      at += (e.length + 3) & ~3u;
    }
    // The offset now stands after the padding of the last table, so equality shows that the
    // segment holds no further bytes.
    EXPECT_EQ(f.segments[0].size, at);
  }
};

TEST_F(FontDownloadTest, EightTablesAndAHeaderInPiecesWithoutTheKeyword) {
  const SfntFile file(fonttest::readFont("soft_test.ttf"));
  load(file.bytes);
  std::vector<WORD> keys{1};
  ASSERT_EQ(batch(keys), 0);
  const auto r = fonts();
  ASSERT_EQ(r.fonts.size(), 1u);
  const pclxl::SoftFont& f = r.fonts[0];
  EXPECT_EQ(f.name, "SoftTest0");
  EXPECT_EQ(f.fontFormat, 0);
  EXPECT_EQ(f.format, 0);
  EXPECT_EQ(f.orientation, 0);
  EXPECT_EQ(f.mapping, 590);
  EXPECT_EQ(f.scaling, 1);
  EXPECT_EQ(f.variety, 0);
  EXPECT_EQ(f.numberOfChars, 1024);
  ASSERT_EQ(f.segments.size(), 2u);
  EXPECT_EQ(f.segments[0].tag, "GT");
  EXPECT_EQ(f.segments[1].tag, "\xFF\xFF");
  EXPECT_EQ(f.segments[1].size, 0u);
  EXPECT_EQ(f.sfntVersion, 0x00010000u);
  EXPECT_EQ(f.numTables, 8);
  // The sfnt search fields follow from the table count: 16 times the largest power of two not
  // above 8 is 128, its exponent is 3, and 8 * 16 - 128 leaves 0.
  EXPECT_EQ(f.searchRange, 128);
  EXPECT_EQ(f.entrySelector, 3);
  EXPECT_EQ(f.rangeShift, 0);
  checkDirectory(f, file, {"cvt ", "fpgm", "gdir", "head", "hhea", "hmtx", "maxp", "prep"});
  // 32 + 16n + D bytes, the 66000-byte "cvt " pushing it past one piece.
  uint32_t d = 0;
  // "gdir" is left out of the sum because it adds only its 16-byte directory entry, which the 16 *
  // 8 below already covers.
  for (const char* t : {"cvt ", "fpgm", "head", "hhea", "hmtx", "maxp", "prep"})
    d += (static_cast<uint32_t>(file.table(t).size()) + 3) & ~3u;
  const uint32_t total = 32 + 16 * 8 + d;
  // Guards the test's premise: with a smaller font the header would fit in one piece and the split
  // would go untested.
  ASSERT_GT(total, 65535u);
  EXPECT_EQ(f.header.size(), total);
  std::vector<uint16_t> pieces;
  // Full pieces of 65535 bytes come first and the rest goes last; a total of 70000 would give
  // 65535 and 4465. Taking the minimum also keeps the unsigned counter from wrapping below zero.
  for (uint32_t left = total; left > 0; left -= std::min<uint32_t>(left, 65535))
    pieces.push_back(static_cast<uint16_t>(std::min<uint32_t>(left, 65535)));
  EXPECT_EQ(f.pieceLengths, pieces);
  // One ReadFontHeader is expected for each piece, all inside a single BeginFontHeader and
  // EndFontHeader pair, followed by the one character.
  const std::vector<std::string> expectedOps = [&] {
    std::vector<std::string> o{"BeginFontHeader"};
    for (size_t i = 0; i < pieces.size(); ++i) o.push_back("ReadFontHeader");
    o.insert(o.end(), {"EndFontHeader", "BeginChar", "ReadChar", "EndChar"});
    return o;
  }();
  EXPECT_EQ(ops(), expectedOps);
  // Class 0 record: 1, 0, length - 2, the glyph index, the outline.
  ASSERT_EQ(f.chars.size(), 1u);
  const pclxl::SoftChar& c = f.chars[0];
  EXPECT_EQ(c.code, 0);
  EXPECT_EQ(c.format, 1);
  EXPECT_EQ(c.charClass, 0);
  EXPECT_EQ(c.glyph, 1);
  EXPECT_EQ(c.glyphData, file.glyph(1));
  // The six bytes ahead of the outline are format, class, a two-byte length and a two-byte glyph
  // index.
  EXPECT_EQ(c.data.size(), 6 + file.glyph(1).size());
}

// With the keyword set to "True" the header drops "hhea" and "hmtx", so each character record has
// to carry its own advance and side bearing. That is what makes the records class 1.
TEST_F(FontDownloadTest, SixTablesAndClassOneWithTheKeyword) {
  keyword("True");
  const SfntFile file(fonttest::readFont("soft_test.ttf"));
  load(file.bytes);
  // Glyph 1 has its own advance (600, 50); glyph 10 lies past numberOfHMetrics (7): the
  // last advance (500) and its own side bearing (0).
  ASSERT_EQ(fonttest::be16(file.table("hhea"), 34), 7);
  std::vector<WORD> keys{1, 10};
  ASSERT_EQ(batch(keys), 0);
  const auto r = fonts();
  ASSERT_EQ(r.fonts.size(), 1u);
  const pclxl::SoftFont& f = r.fonts[0];
  EXPECT_EQ(f.numTables, 6);
  // For six tables the largest power of two is 4, which gives 4 * 16 = 64, exponent 2 and a
  // remainder of 96 - 64 = 32.
  EXPECT_EQ(f.searchRange, 64);
  EXPECT_EQ(f.entrySelector, 2);
  EXPECT_EQ(f.rangeShift, 32);
  checkDirectory(f, file, {"cvt ", "fpgm", "gdir", "head", "maxp", "prep"});
  ASSERT_EQ(f.chars.size(), 2u);
  EXPECT_EQ(f.chars[0].charClass, 1);
  EXPECT_EQ(f.chars[0].advance, 600);
  EXPECT_EQ(f.chars[0].leftSideBearing, 50);
  EXPECT_EQ(f.chars[0].glyphData, file.glyph(1));
  // The empty glyph: a 10-byte record.
  EXPECT_EQ(f.chars[1].code, 1);
  EXPECT_EQ(f.chars[1].advance, 500);
  EXPECT_EQ(f.chars[1].leftSideBearing, 0);
  // Read in order: format 1, class 1, length 8 (the 10 bytes less 2), side bearing 0, advance
  // 0x01F4 = 500, glyph 10. The side bearing comes before the advance.
  EXPECT_EQ(f.chars[1].data, (Bytes{1, 1, 0, 8, 0, 0, 0x01, 0xF4, 0, 10}));
  // Any other value keeps the metrics in the header.
  keyword("False");
  EXPECT_FALSE(Qvpf::FontHeaderWithoutMetrics(pdev()));
}

TEST_F(FontDownloadTest, MissingTablesLeaveZeroEntriesAtTheEnd) {
  const SfntFile file(fonttest::readFont("soft_bare.ttf"));
  load(file.bytes);
  std::vector<WORD> keys{3};
  ASSERT_EQ(batch(keys), 0);
  const auto r = fonts();
  ASSERT_EQ(r.fonts.size(), 1u);
  const pclxl::SoftFont& f = r.fonts[0];
  EXPECT_EQ(f.numTables, 8);
  // The font has no "cvt ", "fpgm" or "prep". The table count stays at 8 and the unused slots move
  // to the end, so the tables present remain in tag order.
  checkDirectory(f, file, {"gdir", "head", "hhea", "hmtx", "maxp", "", "", ""});
  // The empty glyph of a class 0 font: 6 bytes.
  std::vector<WORD> empty{0};
  // The batch above has already put the font on the list, so glyphs can be added without writing
  // the header again.
  ASSERT_EQ(Qvpf::FontDownloadGlyphs(pdev(), nullptr, nullptr, 1, nullptr,
                                     Qvpf::kFontKindTrueType, &m_attrs, &m_tables, empty.data(),
                                     nullptr),
            0);
  const pclxl::Result second = pclxl::decodeOperators(take());
  ASSERT_TRUE(second.ok);
  ASSERT_EQ(second.stream.elements.size(), 3u);  // BeginChar, ReadChar, EndChar
  EXPECT_EQ(second.stream.elements[1].data, (Bytes{1, 0, 0, 4, 0, 0}));
}

TEST_F(FontDownloadTest, CompositesAreFollowedByTheirComponents) {
  const SfntFile file(fonttest::readFont("soft_test.ttf"));
  load(file.bytes);
  std::vector<WORD> keys{1, 4, 1, 5};
  ASSERT_EQ(batch(keys), 0);
  // The keys are overwritten in place: glyph indexes go in, character codes come out. The second 1
  // gets the code 0 that the first one was given, and no second record is sent for it.
  EXPECT_EQ(keys, (std::vector<WORD>{0, 1, 0, 2}));
  const auto r = fonts();
  ASSERT_EQ(r.fonts.size(), 1u);
  std::vector<std::pair<WORD, WORD>> sent;  // code, glyph
  for (const auto& c : r.fonts[0].chars) {
    // Component records carry the code 0xFFFF and use up no character code: glyph 5 still gets
    // code 2 although two components were sent before it.
    sent.push_back({c.code, c.glyph});
    EXPECT_EQ(c.glyphData, file.glyph(c.glyph)) << c.glyph;
  }
  // 4 = 1 + 2; 5 = 4 + 3, its components sent again under 5.
  EXPECT_EQ(sent, (std::vector<std::pair<WORD, WORD>>{{0, 1},
                                                       {1, 4},
                                                       {0xFFFF, 1},
                                                       {0xFFFF, 2},
                                                       {2, 5},
                                                       {0xFFFF, 4},
                                                       {0xFFFF, 1},
                                                       {0xFFFF, 2},
                                                       {0xFFFF, 3}}));
  // The same glyphs again: codes only, nothing written.
  std::vector<WORD> again{5, 1};
  ASSERT_EQ(batch(again), 0);
  // Codes follow the order of first arrival and not the order of this batch, so 5 gives 2 and 1
  // gives 0.
  EXPECT_EQ(again, (std::vector<WORD>{2, 0}));
  EXPECT_EQ(take(), xltest::Bytes{});
}

// A short "loca" table stores offsets halved in 16 bits, a long one stores them whole in 32 bits.
// Both must lead to the same outline bytes.
TEST_F(FontDownloadTest, LongLocaGivesTheSameGlyphs) {
  const SfntFile shortLoca(fonttest::readFont("soft_bare.ttf"));
  const SfntFile longLoca(shortLoca.withLongLoca());
  load(longLoca.bytes);
  EXPECT_EQ(m_tables.indexToLocFormat, 1);
  for (WORD g = 0; g < 6; ++g) {
    DWORD length = 0;
    const BYTE* data = nullptr;
    // Starting from -1 shows that the flag is written for simple glyphs as well, where 0 is
    // expected.
    int composite = -1;
    ASSERT_EQ(Qvpf::TtLocateGlyph(pdev(), g, &length, &data, &composite, &m_tables), 0);
    EXPECT_EQ(Bytes(data, data + length), shortLoca.glyph(g)) << g;
    EXPECT_EQ(composite, g == 4 || g == 5 ? 1 : 0) << g;
  }
  DWORD length = 0;
  const BYTE* data = nullptr;
  int composite = 0;
  // The font has glyphs 0 to 5, so 6 is the first index outside it.
  EXPECT_EQ(Qvpf::TtLocateGlyph(pdev(), 6, &length, &data, &composite, &m_tables), -1);
}

TEST_F(FontDownloadTest, BigBatchMakesALargeFontOfAllGlyphs) {
  load(fonttest::readFont("soft_test.ttf"));
  std::vector<WORD> keys(1200);
  // Starts at glyph 6, past the composites 4 and 5, so the record count below can equal the key
  // count with no component records added.
  std::iota(keys.begin(), keys.end(), WORD{6});
  ASSERT_EQ(batch(keys), 0);
  const auto r = fonts();
  ASSERT_EQ(r.fonts.size(), 1u);
  // A batch of 1200 does not fit the usual 1024 characters, so the font is declared with room for
  // every glyph in the file, 3000 of them.
  EXPECT_EQ(r.fonts[0].numberOfChars, 3000);
  EXPECT_EQ(r.fonts[0].chars.size(), 1200u);
  ASSERT_NE(pdev()->fontList, nullptr);
  EXPECT_EQ(pdev()->fontList->largeTable, 1u);
  EXPECT_EQ(keys[1199], 1199);
}

TEST_F(FontDownloadTest, FullFontIsRemovedAndMadeAgain) {
  load(fonttest::readFont("soft_test.ttf"));
  std::vector<WORD> first(1000);
  std::iota(first.begin(), first.end(), WORD{6});
  ASSERT_EQ(batch(first), 0);
  take();
  // Cleared here so that the value 1 found later can only come from the second batch, which
  // removes the font.
  pdev()->xl.textStateUnknown = 0;
  std::vector<WORD> next(30);
  // Glyphs 1006 to 1035 are all new after 6 to 1005. The 1000 codes in use and these 30 would make
  // 1030, more than the font takes, so it is removed and codes start again at 0.
  std::iota(next.begin(), next.end(), WORD{1006});
  ASSERT_EQ(batch(next), 0);
  const auto r = fonts();
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(ops().front(), "RemoveFont");
  ASSERT_EQ(r.fonts.size(), 1u);  // the header written afresh
  EXPECT_EQ(r.fonts[0].numberOfChars, 1024);
  ASSERT_EQ(r.fonts[0].chars.size(), 30u);
  for (WORD i = 0; i < 30; ++i) {
    EXPECT_EQ(next[i], i);
    EXPECT_EQ(r.fonts[0].chars[i].code, i);
  }
  EXPECT_EQ(pdev()->xl.textStateUnknown, 1u);
  EXPECT_EQ(pdev()->fontListCount, 1);
  // 993 new glyphs fit beside 30 (1023), 994 do not.
  std::vector<WORD> fits(993);
  // These are glyphs 1100 to 2092, none of them among the 30 already sent, so each one needs a new
  // code.
  std::iota(fits.begin(), fits.end(), WORD{1100});
  ASSERT_EQ(batch(fits), 0);
  take();
  std::vector<WORD> over{2500};
  ASSERT_EQ(batch(over), 0);
  // The returned fonts are not needed, but fonts() runs before ops() here as in the other tests
  // that read the operators.
  fonts();
  EXPECT_EQ(ops().front(), "RemoveFont");
  EXPECT_EQ(over[0], 0);
}

TEST_F(FontDownloadTest, CollectionFaceByFullName) {
  const Bytes ttc = fonttest::readFont("soft_pair.ttc");
  ASSERT_EQ(fonttest::be32(ttc, 0), Qvpf::kTtVersionCollection);
  const BYTE* offsetTable = nullptr;
  ASSERT_EQ(Qvpf::TtFindCollectionFont(pdev(), u"Soft Pair B", ttc.data(),
                                       static_cast<DWORD>(ttc.size()), &offsetTable),
            0);
  // A collection starts with a 12-byte head followed by one 32-bit offset for each face, so the
  // second face's offset is at byte 16.
  EXPECT_EQ(offsetTable - ttc.data(), fonttest::be32(ttc, 16));
  load(ttc, u"Soft Pair B");
  EXPECT_EQ(m_tables.version, Qvpf::kTtVersionCollection);
  DWORD length = 0;
  EXPECT_EQ(Qvpf::TtFindTable(pdev(), &m_tables, Qvpf::TtTag("cvt "), &length, nullptr), 0);
  EXPECT_EQ(length, 8u);  // face B has the four cvt values, face A none
  Qvpf::TtFontTables tables{};
  ASSERT_EQ(Qvpf::TtIndexFontFile(pdev(), ttc.data(), static_cast<DWORD>(ttc.size()),
                                  u"Soft Pair A", &tables),
            0);
  EXPECT_EQ(Qvpf::TtFindTable(pdev(), &tables, Qvpf::TtTag("cvt "), &length, nullptr), -1);
  // The length still held 8 from the lookup in face B, so this shows that a failed lookup sets it
  // to zero.
  EXPECT_EQ(length, 0u);
  // No face of that full name: the batch becomes a bitmap batch.
  for (const char16_t* face : {u"Soft Pair", u"Soft Pair BB", u"soft pair b", u""})
    EXPECT_EQ(Qvpf::TtIndexFontFile(pdev(), ttc.data(), static_cast<DWORD>(ttc.size()), face,
                                    &tables),
              -1);
}

TEST_F(FontDownloadTest, LoadThroughTheFontObject) {
  host::DdiArena arena;
  FONTOBJ* fo = arena.trueTypeFont({u"Soft Test", fonttest::fontPath("soft_test.ttf")}, 32);
  ASSERT_NE(fo, nullptr);
  Qvpf::TtFontTables tables{};
  ASSERT_EQ(Qvpf::TtLoadFontTables(pdev(), fo, u"Soft Test", &tables), 0);
  EXPECT_EQ(tables.numGlyphs, 3000);
  EXPECT_EQ(tables.numberOfHMetrics, 7);
  EXPECT_EQ(tables.indexToLocFormat, 0);
  // Recorded in file order, the known tags only ("OS/2" and "name" among them).
  std::vector<std::string> tags;
  for (const auto& t : tables.tables) {
    // The table array has a fixed place for its records, and the end tag marks where the used ones
    // stop.
    if (t.tag == Qvpf::kTtTagEnd) break;
    // A tag is packed with its first letter in the top byte. The array has no terminating zero,
    // hence the explicit length of 4 below.
    const char s[4] = {static_cast<char>(t.tag >> 24), static_cast<char>(t.tag >> 16),
                       static_cast<char>(t.tag >> 8), static_cast<char>(t.tag)};
    tags.emplace_back(s, 4);
  }
  EXPECT_EQ(tags, (std::vector<std::string>{"OS/2", "cmap", "cvt ", "fpgm", "glyf", "head",
                                            "hhea", "hmtx", "loca", "maxp", "name", "post",
                                            "prep"}));
  EXPECT_EQ(Qvpf::TtReadNumGlyphs(pdev(), &tables), 0);
  EXPECT_EQ(tables.numGlyphs, 3000);
  EXPECT_EQ(Qvpf::TtLoadFontTables(pdev(), nullptr, u"", &tables), -1);
}

TEST_F(FontDownloadTest, RealFontDownloadsItsComposites) {
  const std::filesystem::path dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // The test depends on a font installed on the system, so it is skipped rather than failed where
  // that font is absent.
  if (!std::filesystem::exists(dejavu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  host::DdiArena arena;
  FONTOBJ* fo = arena.trueTypeFont({u"DejaVu Sans", dejavu}, 32);
  ASSERT_NE(fo, nullptr);
  ASSERT_EQ(Qvpf::TtLoadFontTables(pdev(), fo, u"DejaVu Sans", &m_tables), 0);
  std::vector<WORD> keys;
  for (char16_t c : std::u16string(u"Aé Ãñ")) keys.push_back(
      static_cast<WORD>(arena.trueTypeGlyph(fo, c)));
  ASSERT_EQ(batch(keys), 0);
  const auto r = fonts();
  ASSERT_EQ(r.fonts.size(), 1u);
  EXPECT_GT(r.fonts[0].chars.size(), keys.size());  // accented letters bring components
  for (const auto& c : r.fonts[0].chars) EXPECT_LT(c.glyph, m_tables.numGlyphs);
}

TEST_F(FontDownloadTest, BitmapHeaderAndRecords) {
  ASSERT_EQ(Qvpf::FontWriteBitmapHeader(pdev(), 40, &m_attrs), 0);
  const pclxl::Result r = pclxl::decodeOperators(take());
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.stream.elements.size(), 3u);
  const uint16_t x = ItemGetUInt16(pdev(), 20), y = ItemGetUInt16(pdev(), 21);
  // After the eight fixed bytes, with 0x024E = 590 as the mapping and 40 as the character count,
  // comes a "BR" segment of four bytes holding x and y high byte first. The 0xFFFF segment of size
  // 0 ends the list.
  EXPECT_EQ(r.stream.elements[1].data,
            (Bytes{0, 0, 0x02, 0x4E, 254, 0, 0, 40, 'B', 'R', 0, 0, 0, 4,
                   static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(x),
                   static_cast<uint8_t>(y >> 8), static_cast<uint8_t>(y), 0xFF, 0xFF, 0, 0, 0,
                   0}));
  // A glyph given with its bits: 10 bytes of head, then the rows as they stand.
  alignas(GLYPHBITS) BYTE storage[sizeof(GLYPHBITS) + 16] = {};
  auto* bits = reinterpret_cast<GLYPHBITS*>(storage);
  bits->ptlOrigin = {-2, -7};
  bits->sizlBitmap = {10, 3};
  // Ten pixels need two bytes a row, so three rows take six bytes.
  const BYTE rows[6] = {0xFF, 0xC0, 0x80, 0x40, 0xFF, 0xC0};
  std::memcpy(bits->aj, rows, 6);
  GLYPHDEF def{};
  def.pgb = bits;
  GLYPHPOS pos{7, &def, {0, 0}};
  ASSERT_EQ(Qvpf::FontDownloadBitmapGlyph(pdev(), nullptr, &pos, 3, &m_attrs), 0);
  const pclxl::Result c = pclxl::decodeOperators(take());
  ASSERT_TRUE(c.ok);
  ASSERT_EQ(c.stream.elements.size(), 1u);
  EXPECT_EQ(c.stream.elements[0].find(kXlaCharCode)->value.numbers[0], 3);
  // The left offset -2 is written as 0xFFFE, while the top offset changes sign from -7 to 7. Width
  // 10 and height 3 follow, all high byte first.
  EXPECT_EQ(c.stream.elements[0].data,
            (Bytes{0, 0, 0xFF, 0xFE, 0, 7, 0, 10, 0, 3, 0xFF, 0xC0, 0x80, 0x40, 0xFF, 0xC0}));
  // An empty glyph: the head alone.
  bits->sizlBitmap = {0, 0};
  bits->ptlOrigin = {0, 0};
  ASSERT_EQ(Qvpf::FontDownloadBitmapGlyph(pdev(), nullptr, &pos, 4, &m_attrs), 0);
  const pclxl::Result e = pclxl::decodeOperators(take());
  ASSERT_TRUE(e.ok);
  EXPECT_EQ(e.stream.elements.at(0).data, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(FontDownloadTest, BitmapBatchRendersThroughTheFontObject) {
  host::DdiArena arena;
  FONTOBJ* fo = arena.trueTypeFont({u"Box Test", fonttest::fontPath("box_test.ttf")}, 16);
  ASSERT_NE(fo, nullptr);
  std::strcpy(m_attrs.fontName, "BoxBitmap");
  m_attrs.symbolSet = 309;
  std::vector<GLYPHPOS> pos;
  std::vector<WORD> keys;
  for (char16_t ch : std::u16string(u"ABA")) {
    const HGLYPH hg = arena.trueTypeGlyph(fo, ch);
    // The null glyph definition leaves the bits to be fetched through the font object, unlike the
    // test above, which supplies them.
    pos.push_back(GLYPHPOS{hg, nullptr, {0, 0}});
    keys.push_back(static_cast<WORD>(hg));
  }
  ASSERT_EQ(Qvpf::FontDownloadHeader(pdev(), fo, nullptr, 3, Qvpf::kFontKindBitmap, &m_attrs,
                                     nullptr),
            0);
  ASSERT_EQ(Qvpf::FontDownloadGlyphs(pdev(), fo, nullptr, 3, pos.data(), Qvpf::kFontKindBitmap,
                                     &m_attrs, nullptr, keys.data(), nullptr),
            0);
  // The repeated "A" gets its first code again, which is why only two character records are
  // expected below.
  EXPECT_EQ(keys, (std::vector<WORD>{0, 1, 0}));
  const auto r = fonts();
  ASSERT_EQ(r.fonts.size(), 1u);
  EXPECT_EQ(r.fonts[0].scaling, 254);
  EXPECT_EQ(r.fonts[0].mapping, 309);
  ASSERT_EQ(r.fonts[0].chars.size(), 2u);
  // The box glyph at 16 pixels: 8 by 16 pixels less its margins, never empty.
  for (const auto& c : r.fonts[0].chars) {
    EXPECT_GT(c.width, 0);
    EXPECT_GT(c.height, 0);
    EXPECT_LE(c.width, 8);
    EXPECT_LE(c.height, 16);
  }
}

TEST_F(FontDownloadTest, BadGlyphsAndCompositesFail) {
  const SfntFile file(fonttest::readFont("soft_bare.ttf"));
  load(file.bytes);
  std::vector<WORD> outside{6};
  EXPECT_EQ(batch(outside), -1);
  // Glyph 4 made to contain itself, then 5 -> 4 -> 5.
  for (WORD target : {WORD{4}, WORD{5}}) {
    SfntFile bad(file.bytes);
    const auto& glyf = bad.tables.at("glyf");
    const Bytes loca = bad.table("loca");
    // Entry 4 of the short "loca" table is at byte 8 and holds half the offset. A stored value of
    // 50 would mean byte 100 of "glyf".
    const uint32_t g4 = glyf.offset + 2u * fonttest::be16(loca, 8);
    // A composite glyph has a 10-byte head, then two bytes of flags, then the component's glyph
    // index, which puts it at byte 12.
    fonttest::put16(bad.bytes, g4 + 12, target);  // the first component's glyph index
    closeSink(false);
    // The font has to leave the list before the next round, or glyphs known from an earlier batch
    // could be answered with their old codes without reading the changed outline.
    Qvpf::FontRemoveDownloaded(pdev());
    take();
    load(bad.bytes);
    // The download starts at the glyph that closes the loop: 4 when it contains itself, 5 when 4
    // points back to it.
    std::vector<WORD> keys{target == 4 ? WORD{4} : WORD{5}};
    EXPECT_EQ(batch(keys), -1) << target;
  }
  // Without a font list the glyphs have nowhere to go.
  Qvpf::FontRemoveDownloaded(pdev());
  std::vector<WORD> one{1};
  EXPECT_EQ(Qvpf::FontDownloadGlyphs(pdev(), nullptr, nullptr, 1, nullptr,
                                     Qvpf::kFontKindTrueType, &m_attrs, &m_tables, one.data(),
                                     nullptr),
            -1);
}

}  // namespace font_download_test
