// tests/pf/render/context/rm_devfont_info_test.cpp - the description blocks and entries of
// the device fonts, their font data and the font hooks, over the sample's three fonts

#include "render_context_base.h"
#include "sample_devdata.h"

#include "qvrender/pd_fonthooks.h"
#include "qvrender/oem_entry.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/rm_devfont.h"
#include "qvrender/rm_items.h"
#include "qvrender/rm_trace.h"

#include "host/printhost.h"
#include "win/error.h"
#include "win/memory.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/spooler.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Qvpf;

// Checks the sample's device fonts in three steps: the description block made from one raw metrics
// record, the font entries an enabled context builds from those blocks, and the font hooks that
// answer from them. A block is one allocation whose header holds byte offsets to its widths, font
// metrics, kerning pairs and glyph map, and an offset of 0 means the part is absent. Faces are
// numbered from 1, while the arrays and font ids start at 0. The hooks find the context through
// the device object, so the fixture links the two before any call.
std::u16string IfiText(const IFIMETRICS* ifi, PTRDIFF at) {
  return std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + at));
}

// --- Description blocks ----------------------------------------------------------------------

class DevFontInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    // The blocks are allocated from this private heap. No test frees them, because HeapDestroy in
    // TearDown releases them all at once.
    m_pdev.heap = HeapCreate(0, 8192, 0);
  }
  void TearDown() override { HeapDestroy(m_pdev.heap); }
  BYTE* Create(const pftest::Bytes& record) {
    return DevFontCreateInfo(&m_pdev, record.data(), static_cast<DWORD>(record.size()));
  }
  RenderPDev m_pdev;
};

TEST_F(DevFontInfoTest, TimesHasItsWidthsMetricsAndKerningPairs) {
  // Face 2 of the sample is Times, which has font id 1.
  const pftest::Bytes record = pftest::sampleFontMetrics(2);
  BYTE* block = Create(record);
  ASSERT_NE(block, nullptr);
  const auto* header = reinterpret_cast<const DevFontInfoHeader*>(block);
  EXPECT_EQ(header->version, 0x10000u);
  EXPECT_EQ(header->fontId, 1u);
  EXPECT_EQ(std::memcmp(header->record, record.data(), 52), 0);
  // 1088 fixed, 3 pairs and the zero pair, the record for its width map.
  EXPECT_EQ(header->size, 1088u + 6 * 4 + record.size());
  // Metrics, pairs and record copy all live in this one allocation, so its size must match the
  // header exactly.
  EXPECT_EQ(HeapSize(m_pdev.heap, 0, block), header->size);

  // Widths 250 + 50 * (code % 8) from 0x20 to 0x7E; elsewhere the default character's (0x20).
  const auto* widths = reinterpret_cast<const WORD*>(block + header->widthTable);
  // 0x41 is 1 modulo 8, so its width is 250 + 50 = 300. 0x47 is 7 modulo 8, which gives 600, the
  // largest width and therefore also the maximum increment below.
  EXPECT_EQ(widths[0x41], 300);
  EXPECT_EQ(widths[0x47], 600);
  EXPECT_EQ(widths[0x7E], 550);
  EXPECT_EQ(widths[0x10], 250);
  EXPECT_EQ(widths[0xFF], 250);

  const IFIMETRICS* ifi = DevFontInfoMetrics(block);
  EXPECT_EQ(IfiText(ifi, ifi->dpwszFaceName), u"Times New");
  EXPECT_EQ(IfiText(ifi, ifi->dpwszFamilyName), u"Times New");
  EXPECT_EQ(ifi->jWinCharSet, 0);
  EXPECT_EQ(ifi->jWinPitchAndFamily, 0x11);
  EXPECT_EQ(ifi->usWinWeight, 400);
  EXPECT_EQ(ifi->fwdUnitsPerEm, 1000);
  EXPECT_EQ(ifi->flInfo & FM_INFO_CONSTANT_WIDTH, 0u);
  EXPECT_EQ(ifi->fsSelection, FM_SEL_REGULAR);
  // 95 widths summing to 40200: 423.2.
  EXPECT_EQ(ifi->fwdAveCharWidth, 423);
  EXPECT_EQ(ifi->fwdMaxCharInc, 600);
  EXPECT_EQ(ifi->fwdUnderscorePosition, -100);
  EXPECT_EQ(ifi->fwdUnderscoreSize, 50);
  EXPECT_EQ(ifi->fwdStrikeoutPosition, 300);
  EXPECT_EQ(ifi->fwdCapHeight, 660);
  EXPECT_EQ(ifi->rclFontBox.top, 800);
  EXPECT_EQ(ifi->rclFontBox.bottom, -300);
  EXPECT_EQ(ifi->chFirstChar, 0x20);
  EXPECT_EQ(ifi->wcLastChar, 0x7E);
  EXPECT_EQ(std::memcmp(ifi->achVendId, "Unkn", 4), 0);
  EXPECT_EQ(ifi->cKerningPairs, 3u);
  // The metrics must end inside the fixed part, as the kerning pairs and the record copy come
  // after it.
  EXPECT_LE(ifi->cjThis + header->ifiMetrics, 1088u);

  // Bold, italic and bold-italic, the bold ones 300 heavier.
  const auto* sim =
      reinterpret_cast<const FONTSIM*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpFontSim);
  // These offsets count from the FONTSIM record, not from the start of the metrics.
  auto diff = [&](PTRDIFF at) {
    return reinterpret_cast<const FONTDIFF*>(reinterpret_cast<const BYTE*>(sim) + at);
  };
  ASSERT_NE(sim->dpBold, 0);
  EXPECT_EQ(diff(sim->dpBold)->usWinWeight, 700);
  EXPECT_EQ(diff(sim->dpBold)->fsSelection, FM_SEL_BOLD);
  EXPECT_EQ(diff(sim->dpItalic)->usWinWeight, 400);
  EXPECT_EQ(diff(sim->dpItalic)->fsSelection, FM_SEL_ITALIC);
  EXPECT_EQ(diff(sim->dpBoldItalic)->usWinWeight, 700);
  EXPECT_EQ(diff(sim->dpBoldItalic)->fsSelection, FM_SEL_BOLD | FM_SEL_ITALIC);

  // The count leaves out the closing zero pair, which is why reading pairs[3] below is valid.
  ASSERT_EQ(header->kerningCount, 3u);
  const auto* pairs = reinterpret_cast<const FD_KERNINGPAIR*>(block + header->kerningPairs);
  EXPECT_EQ(pairs[0].wcFirst, u'A');
  EXPECT_EQ(pairs[0].wcSecond, u'V');
  EXPECT_EQ(pairs[0].fwdKern, -80);
  EXPECT_EQ(pairs[1].wcSecond, u'o');
  EXPECT_EQ(pairs[3].wcFirst, 0);  // the zero pair ends them

  ASSERT_NE(header->glyphMap, 0u);
  DevFontGlyphMap map;
  // The map is read from the copy of the record inside the block, so the block does not depend on
  // the caller's bytes.
  ASSERT_EQ(DevFontInitGlyphMap(block + header->glyphMap, &map, header->glyphMapSize), 0);
  EXPECT_EQ(DevFontMapChar(&map, 0x2014), 1000);
  EXPECT_EQ(DevFontMapChar(&map, 0x150), 520);
  EXPECT_EQ(DevFontMapChar(&map, 0x41), 300);
  // 0xFFFF means that the map has no width for this character. The caller then has to choose one
  // itself.
  EXPECT_EQ(DevFontMapChar(&map, 0x3000), 0xFFFF);
}

TEST_F(DevFontInfoTest, ShiftJisWithoutWidthTableGetsHalfItsPitch) {
  BYTE* block = Create(pftest::sampleFontMetrics(3));
  ASSERT_NE(block, nullptr);
  const auto* header = reinterpret_cast<const DevFontInfoHeader*>(block);
  EXPECT_EQ(header->fontId, 2u);
  EXPECT_EQ(header->kerningPairs, 0u);
  EXPECT_EQ(header->glyphMap, 0u);
  // Without pairs and without a map nothing follows the fixed part.
  EXPECT_EQ(header->size, 1088u);
  const auto* widths = reinterpret_cast<const WORD*>(block + header->widthTable);
  EXPECT_EQ(widths[0], 500);
  EXPECT_EQ(widths[0xFF], 500);
  const IFIMETRICS* ifi = DevFontInfoMetrics(block);
  EXPECT_EQ(IfiText(ifi, ifi->dpwszFaceName), u"");  // not in the name table
  EXPECT_EQ(ifi->jWinCharSet, 0x80);
  EXPECT_EQ(ifi->usWinWeight, 700);
  EXPECT_EQ(ifi->fsSelection, FM_SEL_BOLD);
  // The default character comes from the record here, while the break character is the blank.
  EXPECT_EQ(ifi->wcDefaultChar, 0xA5);
  EXPECT_EQ(ifi->wcBreakChar, 0x20);
  EXPECT_NE(ifi->flInfo & FM_INFO_DBCS_FIXED_PITCH, 0u);
  EXPECT_NE(ifi->flInfo & FM_INFO_CONSTANT_WIDTH, 0u);
}

TEST_F(DevFontInfoTest, WeightOutsideItsRangeIs400) {
  // The two values just outside the accepted range of 1 to 1000.
  for (unsigned weight : {0u, 1001u}) {
    pftest::DdFontMetrics m;
    m.weight = static_cast<uint16_t>(weight);
    m.fixedPitch = 500;
    BYTE* block = Create(pftest::ddFontMetrics(m));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(DevFontInfoMetrics(block)->usWinWeight, 400) << weight;
    EXPECT_EQ(DevFontInfoMetrics(block)->fwdAveCharWidth, 500) << "the fixed pitch";
  }
}

/// Records whose offsets or counts lead outside them give no block.
TEST_F(DevFontInfoTest, RefusesRecordsThatLeadOutside) {
  const pftest::Bytes good = pftest::sampleFontMetrics(2);
  // Proves that the untouched record is accepted, so each refusal below is due to the one field it
  // changes.
  ASSERT_NE(Create(good), nullptr);
  // Returns a copy of the good record with one 16-bit field, low byte first, replaced at the given
  // byte offset.
  auto with16 = [&](size_t at, unsigned v) {
    pftest::Bytes b = good;
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
    return b;
  };
  EXPECT_EQ(Create(pftest::Bytes(good.begin(), good.begin() + 80)), nullptr) << "short header";
  // The table starts inside the record but only 10 bytes before its end, so a check of the start
  // alone would let it through. The metrics case below does the same with 4 bytes.
  EXPECT_EQ(Create(with16(57, static_cast<unsigned>(good.size() - 10))), nullptr) << "widths";
  EXPECT_EQ(Create(with16(81 + 48, 0x7FFF)), nullptr) << "kerning count";
  // The record still counts three kerning pairs, but the offset that leads to them is now 0.
  EXPECT_EQ(Create(with16(65, 0)), nullptr) << "pairs without a table";
  EXPECT_EQ(Create(with16(53, static_cast<unsigned>(good.size() - 4))), nullptr) << "metrics";
  EXPECT_EQ(DevFontCreateInfo(&m_pdev, nullptr, 200), nullptr);
  // A name offset outside gives empty names, not a read outside.
  BYTE* block = Create(with16(39, 0xFFF0));
  // Names are treated more leniently than the other parts: the block is still made.
  ASSERT_NE(block, nullptr);
  const IFIMETRICS* ifi = DevFontInfoMetrics(block);
  EXPECT_EQ(IfiText(ifi, ifi->dpwszFaceName), u"");
}

struct IdCase {
  const char* text;
  DWORD id;
};

// An id is text in base 16. One character that is not a hexadecimal digit spoils the whole id and
// gives 0xFFFFFFFF, while an empty text is 0.
TEST(DevFontIdTest, ReadsHexadecimalIds) {
  const IdCase cases[] = {
      {"0", 0}, {"1aF", 0x1AF}, {"FFFF", 0xFFFF}, {"12G", 0xFFFFFFFFu}, {"-1", 0xFFFFFFFFu},
      {"", 0}};
  for (const IdCase& c : cases) {
    // The four leading bytes move the text away from offset 0, which would mean that there is no
    // id.
    std::vector<BYTE> d(4, 0);
    d.insert(d.end(), c.text, c.text + std::strlen(c.text));
    d.push_back(0);
    EXPECT_EQ(DevFontReadId(d.data(), static_cast<DWORD>(d.size()), 4), c.id) << c.text;
  }
  // The text runs up to the end of the record without a terminator. Reading must stop at the size
  // and still give 0x12. Offset 4 equals the size and is already outside.
  const BYTE unterminated[] = {0, 0, '1', '2'};
  EXPECT_EQ(DevFontReadId(unterminated, 4, 2), 0x12u);
  EXPECT_EQ(DevFontReadId(unterminated, 4, 4), 0xFFFFFFFFu);
  EXPECT_EQ(DevFontReadId(unterminated, 4, 0), 0xFFFFFFFFu);
}

// --- The sample's device fonts in an enabled context --------------------------------------------

class DevFontContextTest : public rendertest::RenderContextTest {
 protected:
  void SetUp() override {
    RenderContextTest::SetUp();
    PdProcessAttach(m_module);
    // The glyph sets belong to the process, not to the context, so one left by an earlier test has
    // to go first.
    PdFreeGlyphSet();
    // The resource-string library, as the UI plug-in records it.
    const std::u16string library = u"tq7140res.dll";
    ASSERT_EQ(SetPrinterDataExW(m_printer, u"PrinterDriverData", u"ResourseStringdll", REG_SZ,
                                reinterpret_cast<const BYTE*>(library.c_str()),
                                static_cast<DWORD>((library.size() + 1) * 2)),
              ERROR_SUCCESS);
    ASSERT_NE(Enable(), nullptr);
    // Completes the chain the hooks follow: the handle is the address of m_devobj, which leads to
    // the object, which leads to the context.
    m_object->m_renderContext = m_ctx;
    m_devobj.pdevOEM = m_object.get();
    m_dhpdev = reinterpret_cast<DHPDEV>(&m_devobj);
  }
  void TearDown() override {
    // Unlinked before the base class disables the context, so the object does not keep a pointer
    // to a freed record.
    if (m_object != nullptr) m_object->m_renderContext = nullptr;
    PdFreeGlyphSet();
    TraceResetProcessState();
    RenderContextTest::TearDown();
  }
  /// A device font \p face at \p scale pixels per design unit.
  FONTOBJ* Font(ULONG face, FLOATL scale) {
    // A face outside 1 to fontCount gets null metrics but still yields a font object. The refusal
    // tests use that with faces 4 and 9.
    IFIMETRICS* ifi = face >= 1 && face <= m_ctx->fontCount
                          ? DevFontInfoMetrics(m_ctx->fontInfos[face - 1])
                          : nullptr;
    return m_arena.deviceFont(face, ifi, XFORML{scale, 0, 0, scale, 0, 0});
  }
  /// The sample's device-data pair with \p fonts in place of its own.
  static void WriteSampleWith(const std::vector<pftest::DdFont>& fonts) {
    // Replaces the files only. The running context keeps the fonts it was enabled with, so a test
    // must call Enable again afterwards.
    const pftest::DevDataWriter w = pftest::sampleDevDataWriter(&fonts);
    pftest::writeHostFile(rendertest::driverFile(u"tq7140.ddd"), w.ddd());
    pftest::writeHostFile(rendertest::driverFile(u"tq7140.cdd"), w.cdd());
  }
  DHPDEV m_dhpdev = nullptr;
  host::DdiArena m_arena;
};

TEST_F(DevFontContextTest, OffersTheThreeFamiliesAndMakesTheirEntries) {
  ASSERT_EQ(m_ctx->fontCount, 3u);
  ASSERT_EQ(m_ctx->fontItemCount, 3u);
  EXPECT_EQ(m_ctx->fontNameTable, DevFontNameTable());
  // The face is one higher than the index: entry 0 is Courier, face 1.
  const DeviceFontEntry& courier = *m_ctx->fontItems[0];
  EXPECT_EQ(std::u16string(courier.name), u"Courier");
  EXPECT_EQ(courier.fontId, 0u);
  EXPECT_EQ(courier.pitchAndFamily, 0x30);
  EXPECT_EQ(courier.weight, 400);
  // PCL XL font names are 16 bytes padded with blanks.
  EXPECT_EQ(std::string(courier.xlFontName), "Courier         ");
  EXPECT_EQ(courier.xlSymbolSet, 590);
  // Times and Gothic give no face name or symbol set: Courier's carry over.
  const DeviceFontEntry& gothic = *m_ctx->fontItems[2];
  EXPECT_EQ(std::u16string(gothic.name), u"TQ Gothic");
  EXPECT_EQ(gothic.fontId, 2u);
  EXPECT_EQ(gothic.charset, 128);
  EXPECT_EQ(gothic.weight, 700);
  EXPECT_EQ(std::string(gothic.xlFontName), "Courier         ");
  EXPECT_EQ(std::string(m_ctx->fontItems[1]->xlFontName), "Courier         ");
  EXPECT_EQ(m_dev.cFonts, 3u);
}

TEST_F(DevFontContextTest, TheFirstEntryWithoutAFaceNameGetsCourierBlanks) {
  pftest::DdFontMetrics m;
  m.fixedPitch = 600;
  m.id = "0";
  // The only font has no PCL XL face name and there is no earlier entry to carry one over from, so
  // the built-in Courier name and symbol set must fill in.
  WriteSampleWith({{"Plain", "Plain", {}, {}, pftest::ddFontMetrics(m), 0, {}}});
  ASSERT_NE(Enable(), nullptr);
  ASSERT_EQ(m_ctx->fontItemCount, 1u);
  EXPECT_EQ(std::string(m_ctx->fontItems[0]->xlFontName), "Courier         ");
  EXPECT_EQ(m_ctx->fontItems[0]->xlSymbolSet, 590);
  EXPECT_EQ(m_ctx->fontItems[0]->fontId, 0u);
}

struct NoFontCase {
  const char* name;
  const char* feature;
};
class DevFontCountTest : public DevFontContextTest,
                         public ::testing::WithParamInterface<NoFontCase> {};

TEST_P(DevFontCountTest, ItemsSwitchTheCountOff) {
  // SetUp has already enabled a context, so the item takes effect only with the new Enable below.
  Set(GetParam().feature, "1");
  ASSERT_NE(Enable(), nullptr);
  // The fonts are still loaded. Only the number reported to the engine drops to 0.
  EXPECT_EQ(m_ctx->fontCount, 3u);
  EXPECT_EQ(m_dev.cFonts, 0u);
}
const NoFontCase kNoFontCases[] = {{"Item292", "RenderNoDeviceFonts"},
                                   {"Item1343", "RenderNoDeviceFonts2"}};
INSTANTIATE_TEST_SUITE_P(Items, DevFontCountTest, ::testing::ValuesIn(kNoFontCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DevFontContextTest, WithoutFontRecordsThereAreNoDeviceFonts) {
  // An empty list is a valid device file, so enabling succeeds and simply finds no fonts.
  WriteSampleWith({});
  ASSERT_NE(Enable(), nullptr);
  EXPECT_EQ(m_ctx->fontCount, 0u);
  EXPECT_EQ(m_ctx->fontItems, nullptr);
  EXPECT_EQ(m_dev.cFonts, 0u);
}

TEST_F(DevFontContextTest, ABadRecordLeavesNoDeviceFonts) {
  pftest::Bytes cut = pftest::sampleFontMetrics(2);
  // Sixty bytes are less than the fixed header, so no block can be made from this record.
  cut.resize(60);
  WriteSampleWith({{"Good", "Good", {}, {}, pftest::sampleFontMetrics(1), 0, {}},
                   {"Cut", "Cut", {}, {}, cut, 0, {}}});
  ASSERT_NE(Enable(), nullptr);
  // One bad record discards the good one before it as well, so there is no half-filled font list,
  // and enabling still succeeds.
  EXPECT_EQ(m_ctx->fontCount, 0u);
  EXPECT_EQ(m_ctx->fontInfos, nullptr);
  EXPECT_EQ(m_dev.cFonts, 0u);
}

// --- Font hooks --------------------------------------------------------------------------------

TEST_F(DevFontContextTest, QueryFontChecksTheIndex) {
  // The 99 is a marker: a 0 afterwards shows that the hook wrote the id itself.
  ULONG_PTR id = 99;
  IFIMETRICS* ifi = PdDrvQueryFont(m_dhpdev, 0, 2, &id);
  ASSERT_NE(ifi, nullptr);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(IfiText(ifi, ifi->dpwszFaceName), u"Times New");
  // The values on either side of the valid faces 1 to 3. The id is cleared on this failure too.
  for (ULONG face : {0u, 4u}) {
    SetLastError(0);
    id = 99;
    EXPECT_EQ(PdDrvQueryFont(m_dhpdev, 0, face, &id), nullptr) << face;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(id, 0u);
  }
  EXPECT_EQ(PdDrvQueryFont(nullptr, 0, 1, &id), nullptr);
}

TEST_F(DevFontContextTest, QueryFontTreeAnswersKerningPairsAndGlyphSets) {
  ULONG_PTR id = 0;
  auto* pairs =
      static_cast<FD_KERNINGPAIR*>(PdDrvQueryFontTree(m_dhpdev, 0, 2, QFT_KERNPAIRS, &id));
  ASSERT_NE(pairs, nullptr);
  EXPECT_EQ(pairs[2].wcFirst, u'V');
  // Courier has no kerning pairs, and the answer is null, not an empty list.
  EXPECT_EQ(PdDrvQueryFontTree(m_dhpdev, 0, 1, QFT_KERNPAIRS, &id), nullptr);
  // Courier and Times: the process set; Gothic (0x80): the Shift-JIS set of the resource.
  void* process = PdDrvQueryFontTree(m_dhpdev, 0, 1, QFT_GLYPHSET, &id);
  ASSERT_NE(process, nullptr);
  // Faces whose charset needs no set of its own share this one, so the pointers can be compared
  // directly.
  EXPECT_EQ(process, RmGetGlyphSet());
  EXPECT_EQ(PdDrvQueryFontTree(m_dhpdev, 0, 2, QFT_GLYPHSET, &id), process);
  auto* shiftJis = static_cast<FD_GLYPHSET*>(PdDrvQueryFontTree(m_dhpdev, 0, 3, QFT_GLYPHSET, &id));
  ASSERT_NE(shiftJis, nullptr);
  EXPECT_NE(static_cast<void*>(shiftJis), process);
  EXPECT_EQ(shiftJis->cRuns, 2u);  // the sample's resource: runs 0x20 and 0x8140
  EXPECT_EQ(shiftJis->awcrun[1].wcLow, 0x8140);
  EXPECT_EQ(PdDrvQueryFontTree(m_dhpdev, 0, 3, QFT_GLYPHSET, &id), shiftJis) << "made once";
  EXPECT_EQ(PdDrvQueryFontTree(m_dhpdev, 0, 0, QFT_GLYPHSET, &id), nullptr);
}

// Even slots ask for the Shift-JIS set of face 3 and odd ones for the shared set of face 1. Each
// thread writes only its own slot and the results are read after the joins, so the test needs no
// lock.
TEST_F(DevFontContextTest, GlyphSetsAreMadeOnceForCallsOnSeveralThreads) {
  void* seen[8] = {};
  std::vector<std::thread> threads;
  for (size_t i = 0; i < 8; ++i)
    threads.emplace_back([this, i, &seen] {
      ULONG_PTR id = 0;
      seen[i] = PdDrvQueryFontTree(m_dhpdev, 0, i % 2 == 0 ? 3 : 1, QFT_GLYPHSET, &id);
    });
  for (auto& t : threads) t.join();
  ASSERT_NE(seen[0], nullptr);
  ASSERT_NE(seen[1], nullptr);
  // Equal pointers within each half show that racing first calls agree on a single set.
  for (size_t i = 2; i < 8; ++i) EXPECT_EQ(seen[i], seen[i % 2]) << i;
  EXPECT_NE(seen[0], seen[1]);
}

TEST_F(DevFontContextTest, AnotherTreeModeIsTracedAndRefused) {
  // Removes lines of earlier runs, so the texts found below come from this call.
  DeleteFileW(rendertest::kTracePath);
  TraceResetProcessState();
  ASSERT_TRUE(WritePrivateProfileStringW(u"LOG", u"Log", u"0x3",
                                         rendertest::driverFile(u"tq7140.cfg").c_str()));
  // The log settings must be written to the file before this call reads them.
  TraceLoadSettings(m_printer);
  ULONG_PTR id = 5;
  EXPECT_EQ(PdDrvQueryFontTree(m_dhpdev, 0, 1, QFT_LIGATURES, &id), nullptr);
  // The id is cleared from 5 to 0 although the mode is refused.
  EXPECT_EQ(id, 0u);
  const std::vector<std::string> lines = rendertest::readTraceLines();
  auto has = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has("Font Face = 1"));
  EXPECT_TRUE(has("Invalid iMode: 1"));
  EXPECT_TRUE(has("DrvQueryFontTree RetValue = 0x00000000"));
}

// At 0.05 pixels per unit (a 50-pixel em): (4096, 0) becomes 3277 in 28.4.
TEST_F(DevFontContextTest, GlyphDataFollowsTheWidthMap) {
  FONTOBJ* times = Font(2, 0.05f);
  struct GlyphCase {
    HGLYPH glyph;
    FIX advance;  // ((w * 3277 >> 12) + 8) & ~15
  };
  // Traced for 0x41: 300 * 3277 >> 12 is 240, and rounding to a whole pixel of 16 units leaves
  // 240, which is 15 pixels. For 0x3000 the map has no entry, so the average 423 gives 338, then
  // 346 & ~15 = 336.
  const GlyphCase cases[] = {{0x41, 240},     // 300 -> 240.0
                             {0x2014, 800},   // 1000 -> 800.0
                             {0x150, 416},    // range 520 -> 416.0
                             {0x3000, 336}};  // none: the average 423 -> 338.4
  for (const GlyphCase& c : cases) {
    GLYPHDATA gd{};
    EXPECT_EQ(RmQueryFontData(m_ctx, times, QFD_GLYPHANDBITMAP, c.glyph, &gd, nullptr, 0), 0);
    EXPECT_EQ(gd.hg, c.glyph);
    EXPECT_EQ(gd.fxD, c.advance) << c.glyph;
    EXPECT_EQ(gd.fxAB, c.advance);
    EXPECT_EQ(gd.fxA, 0);
    EXPECT_EQ(gd.ptqD.x.u.HighPart, c.advance);
    EXPECT_EQ(gd.ptqD.y.u.HighPart, 0);
    EXPECT_EQ(gd.fxInkTop, 640);      // 800 * 0.05 * 16
    EXPECT_EQ(gd.fxInkBottom, -240);  // -300
  }
  // The glyph data pointer may be null, and the call still succeeds.
  EXPECT_EQ(PdDrvQueryFontData(m_dhpdev, times, QFD_GLYPHANDBITMAP, 0x41, nullptr, nullptr, 0), 0);
}

TEST_F(DevFontContextTest, ExtentsOfAFixedAndAVariablePitchFont) {
  // The external leading below is worked out from this resolution, so the expected numbers hold
  // only at 600.
  ASSERT_EQ(ItemGetInt16(m_ctx, 21), 600);
  FONTOBJ* courier = Font(1, 0.05f);
  // Without a buffer the call returns the size needed, which lets a caller ask first and allocate
  // afterwards.
  EXPECT_EQ(RmQueryFontData(m_ctx, courier, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0), 124);
  FD_DEVICEMETRICS m{};
  ASSERT_EQ(RmQueryFontData(m_ctx, courier, QFD_MAXEXTENTS, 0, nullptr, &m, sizeof m), 124);
  EXPECT_FLOAT_EQ(m.pteBase.x, 1.0f);
  EXPECT_FLOAT_EQ(m.pteBase.y, 0.0f);
  EXPECT_FLOAT_EQ(m.pteSide.x, 0.0f);
  // Device y grows downwards, so the upward side vector is negative.
  EXPECT_FLOAT_EQ(m.pteSide.y, -1.0f);
  EXPECT_EQ(m.cxMax, 30u);  // 600 units
  EXPECT_EQ(m.lD, 30);      // constant width
  EXPECT_EQ(m.fxMaxAscender, 640);
  EXPECT_EQ(m.fxMaxDescender, 240);
  // n = 800 / 16 = 50 pixels, 6 points; family bit 0x10: t = 2. L = 100 * 50 / 1000 = 5.
  EXPECT_EQ(m.lNonLinearIntLeading, 80);
  // Two points at 600 dots per inch are 1200 / 72 = 16 whole pixels, or 256 in 28.4. Less the
  // internal leading of 80 this leaves 176.
  EXPECT_EQ(m.lNonLinearExtLeading, 16 * (2 * 600 / 72) - 80);

  FONTOBJ* times = Font(2, 0.05f);
  ASSERT_EQ(RmQueryFontData(m_ctx, times, QFD_MAXEXTENTS, 0, nullptr, &m, sizeof m), 124);
  EXPECT_EQ(m.lD, 0);
  // Variable pitch: the descender grows by 1000 - 300 - 800 = -100 units (-80).
  EXPECT_EQ(m.fxMaxDescender, 160);
  EXPECT_EQ(m.lNonLinearIntLeading, 0);
  EXPECT_EQ(m.lNonLinearExtLeading, 0);
  // The signs turn over with the downward y axis: the underline at -100 units lies 5 pixels below
  // the baseline, the strikeout at 300 units 15 pixels above it.
  EXPECT_EQ(m.ptlUnderline1.y, 5);
  EXPECT_EQ(m.ptlStrikeOut.y, -15);
  EXPECT_EQ(m.ptlULThickness.y, 3);  // 2.5 rounded
  EXPECT_EQ(m.ptlSOThickness.y, 3);
}

TEST_F(DevFontContextTest, FontDataRefusesWhatItCannotAnswer) {
  FONTOBJ* times = Font(2, 0.05f);
  FD_DEVICEMETRICS m{};
  SetLastError(0);
  EXPECT_EQ(RmQueryFontData(m_ctx, times, QFD_GLYPHANDOUTLINE, 0, nullptr, &m, sizeof m), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(RmQueryFontData(m_ctx, nullptr, QFD_MAXEXTENTS, 0, nullptr, &m, sizeof m), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The sample has three fonts, so face 4 has no description block.
  EXPECT_EQ(RmQueryFontData(m_ctx, Font(4, 0.05f), QFD_MAXEXTENTS, 0, nullptr, &m, sizeof m), -1);
  EXPECT_EQ(RmQueryFontData(m_ctx, times, QFD_MAXEXTENTS, 0, nullptr, &m, 100), -1)
      << "a buffer smaller than the record";
  // Clearing the signature makes the context look invalid, and the call must refuse it. The value
  // is put back because TearDown still has to disable this context.
  m_ctx->endSignature = 0;
  EXPECT_EQ(RmQueryFontData(m_ctx, times, QFD_MAXEXTENTS, 0, nullptr, &m, sizeof m), -1);
  m_ctx->endSignature = kRenderPDevSignature;
}

TEST_F(DevFontContextTest, AdvanceWidthsAreRoundedToWholePixels) {
  FONTOBJ* times = Font(2, 0.05f);
  HGLYPH glyphs[] = {0x41, 0x2014, 0x3000};
  USHORT widths[3] = {};
  ASSERT_TRUE(PdDrvQueryAdvanceWidths(m_dhpdev, times, QAW_GETWIDTHS, glyphs, widths, 3));
  // Widths are in 28.4 like the glyph data, so 240 is 15 pixels. The three values match the
  // advances that RmQueryFontData gives for the same glyphs, including the fallback to the average
  // for 0x3000.
  EXPECT_EQ(widths[0], 240);
  EXPECT_EQ(widths[1], 800);
  EXPECT_EQ(widths[2], 336);
  // A count of 0 succeeds with nothing to do. The calls after it fail on an unknown mode, a
  // missing font and a face beyond the last one.
  EXPECT_TRUE(PdDrvQueryAdvanceWidths(m_dhpdev, times, QAW_GETEASYWIDTHS, glyphs, widths, 0));
  EXPECT_FALSE(PdDrvQueryAdvanceWidths(m_dhpdev, times, 2, glyphs, widths, 3));
  EXPECT_FALSE(PdDrvQueryAdvanceWidths(m_dhpdev, nullptr, QAW_GETWIDTHS, glyphs, widths, 3));
  EXPECT_FALSE(PdDrvQueryAdvanceWidths(m_dhpdev, Font(9, 0.05f), QAW_GETWIDTHS, glyphs, widths, 3));
  EXPECT_EQ(PdDrvGetGlyphMode(m_dhpdev, times), 1u);
}

}  // namespace
