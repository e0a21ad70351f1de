// tests/pf/render/context/rm_devfont_test.cpp - the device-font name table, the width maps
// of font records and the glyph sets

#include "render_pdev_base.h"
#include "sample_devdata.h"

#include "qvrender/oem_entry.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_devfont.h"

#include "host/printhost.h"

#include "win/memory.h"
#include "win/registry.h"
#include "win/spooler.h"

#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace Qvpf;

// --- Name table ------------------------------------------------------------------------------

struct NameCase {
  const char* device;
  const char16_t* face;
  const char16_t* family;
};

// Face and family differ in six of these entries, the bold and italic styles of Times and Times
// New Roman, where the family drops the style. The table test further down counts six such rows in
// the whole table, so a new style row with a family of its own has to change that count too.
const NameCase kNames[] = {
    {"Albertus Extra Bold", u"Albertus XBd", u"Albertus XBd"},
    {"AvantGarde Bk Obl", u"ITC A G Go BkOb", u"ITC A G Go BkOb"},
    {"Helvetica-Narrow Bd Obl", u"HelveticaNrBdOb", u"HelveticaNrBdOb"},
    {"Palatino", u"Palatino Roman", u"Palatino Roman"},
    {"Times Bd", u"Times Bd", u"Times Roman"},
    {"Times Bd It", u"Times BdIt", u"Times Roman"},
    {"Times It", u"Times It", u"Times Roman"},
    {"Times New Roman Bd", u"Times New Bd", u"Times New"},
    {"Times New Roman Bd It", u"Times New BdIt", u"Times New"},
    {"Times New Roman It", u"Times New It", u"Times New"},
    {"Times New Roman", u"Times New", u"Times New"},
    {"Times Rm", u"Times Roman", u"Times Roman"},
    {"ZapfChancery", u"ZapfC MdIt", u"ZapfC MdIt"},
    {"ZapfDingbats", u"ZapfDingbats", u"ZapfDingbats"},
};

TEST(DevFontNameTest, ResolvesTheDeviceNames) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.device);
    const DevFontNameRow* row = ResolveDeviceFontName(c.device, std::strlen(c.device));
    // An assertion that stops the test, because the next two lines read through the row.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(std::u16string(row->face), c.face);
    EXPECT_EQ(std::u16string(row->family), c.family);
  }
  EXPECT_EQ(ResolveDeviceFontName("TQ Gothic", 9), nullptr);
  EXPECT_EQ(ResolveDeviceFontName("Times", 5), nullptr);  // whole names only
  EXPECT_EQ(ResolveDeviceFontName("", 0), nullptr);
  // The name ends at its first NUL inside the given bytes.
  const char padded[16] = "Courier";
  // sizeof passes 16 bytes, the seven letters and nine NULs, so a lookup that took the given
  // length as the length of the name would miss the row.
  EXPECT_NE(ResolveDeviceFontName(padded, sizeof padded), nullptr);
}

// Walks the table by its own row constant and pins both ends, so a row lost or added at either end
// shows up even when the number of exceptions stays the same.
TEST(DevFontNameTest, EightyRowsWithSixFamilyExceptions) {
  const DevFontNameRow* rows = DevFontNameTable();
  size_t exceptions = 0;
  for (size_t i = 0; i < kDevFontNameRows; ++i) {
    const std::u16string face(rows[i].face), family(rows[i].family);
    EXPECT_FALSE(face.empty()) << i;
    if (face != family) ++exceptions;
  }
  EXPECT_EQ(exceptions, 6u);
  EXPECT_EQ(std::u16string(rows[0].device), u"Albertus Extra Bold");
  EXPECT_EQ(std::u16string(rows[kDevFontNameRows - 1].device), u"ZapfDingbats");
}

// --- Width maps ------------------------------------------------------------------------------

/// A font record's data with a width map: direct table 0x20-0x22 at 100; map section at 110
/// with three pairs at 128, one range at 142 and one indexed range at 150 (widths at 164).
std::vector<BYTE> WidthMapRecord(bool direct = true) {
  // 168 bytes end exactly behind the second indexed width at 166. Fields that are not written
  // below stay zero.
  std::vector<BYTE> d(168, 0);
  // Stores the low byte first, so 500 (0x1F4) becomes F4 01, and does not depend on the alignment
  // of the offset.
  auto put16 = [&](size_t at, unsigned v) {
    d[at] = static_cast<BYTE>(v);
    d[at + 1] = static_cast<BYTE>(v >> 8);
  };
  // First and last code of the direct table. Both ends count, so three widths follow at 100, 102
  // and 104.
  d[29] = 0x20;
  d[30] = 0x22;
  // An offset of 0 stands for no direct table. The code range above and the widths at 100 stay in
  // the record either way, which lets a test show that the offset decides.
  put16(57, direct ? 100 : 0);
  put16(77, 110);
  put16(100, 500);
  put16(102, 600);
  put16(104, 700);
  // The section's fields hold offsets from the start of the record, not from the section at 110,
  // and they are not in the order in which the tables lie: ranges, indexed ranges, then pairs.
  put16(110 + 6, 142);
  put16(110 + 10, 150);
  put16(110 + 14, 128);
  // The count comes first, then {code, width}. Three pairs of four bytes fill 130 to 141, so the
  // ranges can start at 142.
  put16(128, 3);  // pairs, sorted by code
  put16(130, 0x100), put16(132, 333);
  put16(134, 0x180), put16(136, 334);
  put16(138, 0x1A0), put16(140, 335);
  put16(142, 1);  // ranges
  put16(144, 0x200), put16(146, 0x2FF), put16(148, 444);
  put16(154, 1);  // indexed ranges: i32, count, then {first, last, offset}
  // The offset takes four bytes, written here as a low and a high half. A code's width lies at
  // offset + 2 * (code - first): 0x301 gives 164 + 2 = 166, which holds 556.
  put16(156, 0x300), put16(158, 0x301), put16(160, 164), put16(162, 0);
  put16(164, 555);
  put16(166, 556);
  return d;
}

struct MapCase {
  DWORD code;
  WORD width;
};

// Takes both ends of the ranges and the codes just outside them: 0x1F lies below the direct table,
// 0x302 above the indexed range and 0x150 between two pairs. A code without a width answers
// 0xFFFF.
TEST(DevFontMapTest, AnswersFromEachTable) {
  const std::vector<BYTE> d = WidthMapRecord();
  DevFontGlyphMap map;
  ASSERT_EQ(DevFontInitGlyphMap(d.data(), &map, static_cast<DWORD>(d.size())), 0);
  const MapCase cases[] = {{0x20, 500},  {0x22, 700},     {0x100, 333},    {0x180, 334},
                           {0x1A0, 335}, {0x150, 0xFFFF}, {0x200, 444},    {0x2FF, 444},
                           {0x300, 555}, {0x301, 556},    {0x302, 0xFFFF}, {0x1F, 0xFFFF}};
  for (const MapCase& c : cases) EXPECT_EQ(DevFontMapChar(&map, c.code), c.width) << c.code;
  // The lookups that found nothing have not cleared the flag. An unknown code is an ordinary
  // answer, unlike a read beyond the record.
  EXPECT_TRUE(map.valid);
}

TEST(DevFontMapTest, OnePairEntryIsFound) {
  std::vector<BYTE> d = WidthMapRecord();
  // Lowers the pair count from 3 to 1 and leaves the other pairs in place. 0x100 checks a search
  // over a single entry, and 0x180 must now be unknown although its bytes are still there.
  d[128] = 1;
  DevFontGlyphMap map;
  ASSERT_EQ(DevFontInitGlyphMap(d.data(), &map, static_cast<DWORD>(d.size())), 0);
  EXPECT_EQ(DevFontMapChar(&map, 0x100), 333);
  EXPECT_EQ(DevFontMapChar(&map, 0x180), 0xFFFF);
}

// The record still claims the codes 0x20 to 0x22 and still holds 600 for 0x21, but the table's
// offset is 0. The pairs have to go on working without it.
TEST(DevFontMapTest, WithoutADirectTableTheDirectRangeIsUnknown) {
  const std::vector<BYTE> d = WidthMapRecord(false);
  DevFontGlyphMap map;
  ASSERT_EQ(DevFontInitGlyphMap(d.data(), &map, static_cast<DWORD>(d.size())), 0);
  EXPECT_EQ(DevFontMapChar(&map, 0x21), 0xFFFF);
  EXPECT_EQ(DevFontMapChar(&map, 0x100), 333);
}

// The buffer keeps its 168 bytes and the length passed in is what shrinks, so the reader has to go
// by that length.
TEST(DevFontMapTest, ReadsStayInsideTheRecord) {
  const std::vector<BYTE> d = WidthMapRecord();
  DevFontGlyphMap map;
  // Cut before the indexed widths: their read yields 0 and marks the reader.
  ASSERT_EQ(DevFontInitGlyphMap(d.data(), &map, 164), 0);
  // The range table ends at 150, well inside the 164 bytes, so it still answers in full. This
  // lookup comes before the one that marks the reader.
  EXPECT_EQ(DevFontMapChar(&map, 0x200), 444);
  EXPECT_EQ(DevFontMapChar(&map, 0x300), 0);
  EXPECT_FALSE(map.valid);
  // A header that does not fit.
  EXPECT_EQ(DevFontInitGlyphMap(d.data(), &map, 60), -1);
  EXPECT_EQ(DevFontInitGlyphMap(nullptr, &map, 164), -1);
}

// --- Glyph sets ------------------------------------------------------------------------------

/// The sample's glyph-set resource (tq7140res.dll, type 260, name 6).
const BYTE kGlyphSetResource[] = {
    0x30, 0, 0, 0, 0, 0, 0, 0, 4,    0,    0, 0, 2,    0,    0, 0,  // size, flags, glyphs, runs
    0x20, 0, 2, 0, 0, 0, 0, 0, 0x40, 0x81, 2, 0, 0,    0,    0, 0,  // runs
    1,    0, 0, 0, 2, 0, 0, 0, 0x40, 0x81, 0, 0, 0x41, 0x81, 0, 0,  // handles
};

// Shared by the set built straight from the bytes and the one loaded through the library. A failed
// ASSERT leaves this helper but not the test that called it.
void ExpectSampleGlyphSet(const FD_GLYPHSET* set) {
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->cGlyphsSupported, 4u);
  ASSERT_EQ(set->cRuns, 2u);
  EXPECT_EQ(set->awcrun[0].wcLow, 0x20);
  EXPECT_EQ(set->awcrun[0].cGlyphs, 2);
  EXPECT_EQ(set->awcrun[0].phg[0], 1u);
  EXPECT_EQ(set->awcrun[0].phg[1], 2u);
  EXPECT_EQ(set->awcrun[1].wcLow, 0x8140);
  // The handles of the runs follow one another: the first run takes 1 and 2, so the second run's
  // index 1 is the fourth handle, 0x8141.
  EXPECT_EQ(set->awcrun[1].phg[1], 0x8141u);
  const auto* begin = reinterpret_cast<const BYTE*>(set);
  const auto* handles = reinterpret_cast<const BYTE*>(set->awcrun[1].phg);
  EXPECT_LT(handles, begin + set->cjThis) << "the handles are the set's own copies";
}

TEST(DevFontGlyphSetTest, BuildsTheRunsWithTheirHandles) {
  FD_GLYPHSET* set = DevFontBuildGlyphSet(kGlyphSetResource, sizeof kGlyphSetResource);
  ExpectSampleGlyphSet(set);
  // The set is a block of its own, which the caller releases with GlobalFree.
  GlobalFree(set);
}

TEST(DevFontGlyphSetTest, ACutResourceGivesNull) {
  // Four bytes less leave room for three handles where the runs need four. The 12 bytes of the
  // next case do not even hold the 16-byte header.
  EXPECT_EQ(DevFontBuildGlyphSet(kGlyphSetResource, sizeof kGlyphSetResource - 4), nullptr);
  EXPECT_EQ(DevFontBuildGlyphSet(kGlyphSetResource, 12), nullptr);
  std::vector<BYTE> r(std::begin(kGlyphSetResource), std::end(kGlyphSetResource));
  r[8] = 0xFF;  // a glyph count beyond the resource
  EXPECT_EQ(DevFontBuildGlyphSet(r.data(), static_cast<ULONG>(r.size())), nullptr);
  // Puts the good value back before the next field is spoiled, so that a null answer can be put
  // down to one bad field.
  r[8] = 4;
  r[12] = 0xFF, r[13] = 0xFF, r[14] = 0xFF, r[15] = 0xFF;  // a run count beyond it
  EXPECT_EQ(DevFontBuildGlyphSet(r.data(), static_cast<ULONG>(r.size())), nullptr);
  r[12] = 2, r[13] = r[14] = r[15] = 0;
  // Byte 18 is the low byte of the first run's glyph count: 16 bytes of header, then two for the
  // run's first character. It asks for nine handles where four follow.
  r[18] = 9;  // a run that claims more handles than follow
  EXPECT_EQ(DevFontBuildGlyphSet(r.data(), static_cast<ULONG>(r.size())), nullptr);
  EXPECT_EQ(DevFontBuildGlyphSet(nullptr, 48), nullptr);
}

class DevFontProcessSetTest : public rendertest::RenderPDevTest {
 protected:
  void SetUp() override {
    RenderPDevTest::SetUp();
    PdProcessAttach(m_module);
    // The set belongs to the process and outlives a single test, so it is dropped before and after
    // each one. Otherwise the thread test could meet a finished set and not exercise its making.
    PdFreeGlyphSet();
  }
  void TearDown() override {
    PdFreeGlyphSet();
    RenderPDevTest::TearDown();
  }
};

TEST_F(DevFontProcessSetTest, TheProcessSetIsMadeOnceAcrossThreads) {
  FD_GLYPHSET* seen[6] = {};
  std::vector<std::thread> threads;
  // Each thread writes a slot of its own, so the array needs no lock. The joins below come before
  // the slots are read.
  for (auto& s : seen) threads.emplace_back([&s] { s = RmGetGlyphSet(); });
  for (auto& t : threads) t.join();
  ASSERT_NE(seen[0], nullptr);
  for (FD_GLYPHSET* s : seen) EXPECT_EQ(s, seen[0]);
  EXPECT_EQ(seen[0]->cGlyphsSupported, 256u);
  EXPECT_EQ(RmGetGlyphSet(), seen[0]);
}

TEST_F(DevFontProcessSetTest, TheShiftJisSetComesFromTheResourceLibrary) {
  const std::u16string name = u"tq7140res.dll";
  // The size counts bytes and includes the terminator: 13 characters and one NUL make 28. The
  // value has to be in place before the module is loaded below.
  ASSERT_EQ(SetPrinterDataExW(m_printer, u"PrinterDriverData", u"ResourseStringdll", REG_SZ,
                              reinterpret_cast<const BYTE*>(name.c_str()),
                              static_cast<DWORD>((name.size() + 1) * 2)),
            ERROR_SUCCESS);
  RmLoadResourceModule(m_object.get());
  HMODULE library = RmGetResourceModule();
  ASSERT_NE(library, nullptr);
  FD_GLYPHSET* set = RmGetShiftJisGlyphSet(library);
  ExpectSampleGlyphSet(set);
  // A second call hands back the same pointer, so the set is kept and shared, unlike the result of
  // DevFontBuildGlyphSet.
  EXPECT_EQ(RmGetShiftJisGlyphSet(library), set);
  RmReleaseResourceModule();
}

// --- Sorting the font records ------------------------------------------------------------------

class DevFontSortTest : public rendertest::OpenPairTest {
 protected:
  // Destroying the heap also frees the blocks allocated on it, which is why the tests release none
  // of them. The check covers a test that stopped before its heap was made.
  void TearDown() override {
    if (m_pdev.heap != nullptr) HeapDestroy(m_pdev.heap);
    OpenPairTest::TearDown();
  }
  /// A pair of the given fonts {family, face}, opened, with a record over it.
  void OpenFonts(const std::vector<std::pair<std::string, std::string>>& fonts) {
    pftest::DevDataWriter w(pftest::kSampleDevDataVersion);
    // Ids start at 1 and follow the order of the list, so the expected ids below are positions in
    // it, and 0 is free to end a list.
    uint16_t id = 1;
    for (const auto& [family, face] : fonts) {
      // The 64 zero bytes are the metrics block that is read back later. The two values at the end
      // are the face and the pitch, the latter stored low byte first: 58 02 is 0x258, or 600.
      pftest::DdFont f{family,
                       family,
                       {},
                       {},
                       pftest::Bytes(64, 0),
                       600,
                       {pftest::DdBytes().valueText(face).bytes(),
                        pftest::DdBytes().valueRaw(3, {0x58, 0x02}).bytes()}};
      w.addRecord(11, id++, pftest::ddFont(f, w.formatVersion()));
    }
    openWriter(w);
    m_pdev.heap = HeapCreate(0, 8192, 0);
    // Both pointers lead into m_data, so they have to be set again when m_data is replaced, as the
    // Courier test does.
    m_pdev.ddd = &m_data->ddd;
    m_pdev.cdd = &m_data->cdd;
  }
  RenderPDev m_pdev;
};

// Font 1 brings a new family and is offered. Font 2 repeats that family, font 3 has the installed
// face Arial, and font 4 is new again. That leaves 1 and 4 on offer, while the substitutes list
// all four. Both lists end with a 0 that the counts leave out.
TEST_F(DevFontSortTest, SameFamilyAndInstalledFacesAreSubstitutesOnly) {
  host::setFontFamilies({{u"Arial", {}}});
  OpenFonts({{"Fam A", "Face A1"}, {"Fam A", "Face A2"}, {"Fam B", "Arial"}, {"Fam C", "Face C"}});
  WORD* offered = nullptr;
  WORD* substitutes = nullptr;
  DWORD offeredCount = 0, substituteCount = 0;
  ASSERT_EQ(RmSortDeviceFonts(&m_pdev, &offered, &offeredCount, &substitutes, &substituteCount), 1);
  ASSERT_EQ(offeredCount, 2u);
  EXPECT_EQ(offered[0], 1);
  EXPECT_EQ(offered[1], 4);
  EXPECT_EQ(offered[2], 0);
  ASSERT_EQ(substituteCount, 4u);
  for (WORD i = 0; i < 4; ++i) EXPECT_EQ(substitutes[i], i + 1);
  EXPECT_EQ(substitutes[4], 0);
}

TEST_F(DevFontSortTest, WithoutInstalledFamiliesEveryNewFamilyIsOffered) {
  host::setFontFamilies({});
  OpenFonts({{"Fam A", "Arial"}, {"Fam B", "Face B"}});
  WORD* offered = nullptr;
  WORD* substitutes = nullptr;
  DWORD offeredCount = 0, substituteCount = 0;
  ASSERT_EQ(RmSortDeviceFonts(&m_pdev, &offered, &offeredCount, &substitutes, &substituteCount), 1);
  EXPECT_EQ(offeredCount, 2u);
  EXPECT_EQ(substituteCount, 2u);
}

TEST_F(DevFontSortTest, LoadsARecordsMetrics) {
  OpenFonts({{"Fam A", "Face A1"}});
  BYTE* block = nullptr;
  DWORD size = 0;
  // Sixteen characters and a terminator. The old name is there to be overwritten, and its trailing
  // blanks show that the new one is padded afresh.
  char face[17] = "Courier         ";
  WORD pitch = 0;
  ASSERT_EQ(DevFontLoadMetrics(&m_pdev, &block, &size, 1, face, &pitch), 1);
  EXPECT_EQ(size, 64u);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[63], 0);
  EXPECT_EQ(std::string(face), "Face A1         ");  // padded to 16 with blanks
  EXPECT_EQ(pitch, 600);                             // 0x258
  // The pair holds one font, so id 2 is missing and the call reports 0.
  EXPECT_EQ(DevFontLoadMetrics(&m_pdev, &block, &size, 2, face, &pitch), 0);
}

TEST_F(DevFontSortTest, TheSampleCourierHasItsFaceAndPitch) {
  m_data = open();  // the sample's pair
  ASSERT_NE(m_data, nullptr);
  m_pdev.heap = HeapCreate(0, 8192, 0);
  m_pdev.ddd = &m_data->ddd;
  m_pdev.cdd = &m_data->cdd;
  BYTE* block = nullptr;
  DWORD size = 0;
  char face[17] = {};
  WORD pitch = 0;
  ASSERT_EQ(DevFontLoadMetrics(&m_pdev, &block, &size, 1, face, &pitch), 1);
  EXPECT_EQ(std::string(face), "Courier         ");
  EXPECT_EQ(pitch, 590);
  // Times New Roman has one value only: the outputs stay.
  pitch = 7;
  ASSERT_EQ(DevFontLoadMetrics(&m_pdev, &block, &size, 2, face, &pitch), 1);
  EXPECT_EQ(pitch, 7);
}

}  // namespace
