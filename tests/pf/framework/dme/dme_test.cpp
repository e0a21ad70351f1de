// tests/pf/framework/dme/dme_test.cpp - DEVMODE emulation table

#include "qvpf/dme.h"

#include "host/host.h"
#include "host/sample_device.h"
#include "win/memory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace dme_test {

using namespace Qvpf;
using namespace std::string_literals;

// Checks a table, read from one section of an INI file, that turns the bin, media type and collate
// numbers an application left in a DEVMODE into the driver's own, and that sets or clears bits of
// its field mask. Most tests write INI text to this path, load it with DmeLoad, and look either at
// the six entries directly or at what the conversion calls return. Each entry holds attributes
// such as merge and default, and may hold a list of pairs that match an application number to a
// driver number. The Table wrapper owns the loaded table, and the parameterised suites feed it one
// small section per case.
constexpr char16_t kIni[] = u"C:\\Temp\\emulation.cfg";

// Owns a loaded table and frees it the one documented way.
struct Table {
  DmeTable* t = nullptr;
  explicit Table(DmeTable* table) : t(table) {}
  // A failed load leaves t null, which DmeFree ignores.
  ~Table() { DmeFree(&t); }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  const DmeEntry& entry(uint16_t i) const { return t->entries[i]; }
  // Each result is (driver value, application value), the reverse of the lookup direction: (3, 14)
  // means that an application's 14 becomes the driver's 3.
  std::vector<std::pair<int32_t, int32_t>> pairs(uint16_t i) const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (uint16_t k = 0; k < entry(i).pairCount; ++k)
      out.emplace_back(entry(i).pairs[k].driverValue, entry(i).pairs[k].appValue);
    return out;
  }
  DEVMODEW convert(short collate, short source, DWORD media) {
    // Starts from zeroes, so fields a caller passes as 0 go through the table as the number 0 too.
    DEVMODEW dm{};
    dm.dmCollate = collate;
    dm.dmDefaultSource = source;
    dm.dmMediaType = media;
    // The fatal ASSERT macros return without a value, so a method that returns something has to
    // use EXPECT here.
    EXPECT_EQ(DmeConvertDevmode(&t, &dm), kDmeOk);
    return dm;
  }
  short source(short number) { return convert(0, number, 0).dmDefaultSource; }
  DWORD media(DWORD number) { return convert(0, 0, number).dmMediaType; }
  DWORD adjust(DWORD fields, short collate = 0) {
    // Preset to a value no case expects, so a call that succeeds without writing the mask is
    // noticed.
    DWORD out = 0xDEADBEEF;
    EXPECT_EQ(DmeAdjustFields(&t, fields, collate, &out), kDmeOk);
    return out;
  }
};

class DmeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    // An ofstream does not create folders; without this one the write in load would fail silently
    // and DmeLoad would find no file.
    std::filesystem::create_directories(host::hostPath(u"C:\\Temp"));
  }
  /// Writes \p text as the INI file and loads it.
  static DmeTable* load(const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // DmeLoad opens it. Binary mode keeps the line ends as given.
    std::ofstream(host::hostPath(kIni), std::ios::binary) << text;
    return DmeLoad(kIni, 1);
  }
  /// Loads a file whose emulation section holds \p lines.
  static DmeTable* section(const std::string& lines) {
    // The bin.merge=0 under [Other] is a decoy: bin merge must stay 1 unless the dme section
    // changes it. Each line passed in needs its own line end, or [Log] would be joined to the last
    // one.
    return load("[Other]\r\nbin.merge=0\r\n[dme,1]\r\n" + lines + "[Log]\r\nLog=0\r\n");
  }
};

// The six entries before any section value: group ids, attributes and pair lists.
TEST_F(DmeTest, InitialEntriesFollowTheTable) {
  // This line sets a table-wide value and touches no entry, so the section is present while the
  // entries keep their initial state.
  Table tb(section("formdb.mode=1\r\n"));
  ASSERT_NE(tb.t, nullptr);
  EXPECT_EQ(tb.t->sectionPresent, 1);  // "dme,1" matches regardless of case
  EXPECT_EQ(tb.t->formDbMode, 1);
  ASSERT_EQ(tb.t->entryCount, 6);
  struct Row {
    uint16_t group;
    int16_t merge, def, mode, windows;
    uint16_t pairs;
  };
  // Rows follow the entry index: fields, collate, resolution, bin, media, colour. A -1 marks an
  // attribute the group does not have, and a file line cannot set it.
  const Row kRows[] = {{6, -1, -1, -1, -1, 18}, {18, 1, 0, -1, -1, 2}, {14, 1, 0, 0, -1, 0},
                       {13, 1, 0, -1, 0, 20},   {24, 0, 0, -1, 0, 9},  {15, -1, -1, 0, -1, 0}};
  for (uint16_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const DmeEntry& e = tb.entry(i);
    EXPECT_EQ(e.groupId, kRows[i].group);
    EXPECT_EQ(e.changed, 0);
    EXPECT_EQ(e.merge, kRows[i].merge);
    EXPECT_EQ(e.defaultValue, kRows[i].def);
    EXPECT_EQ(e.mode, kRows[i].mode);
    EXPECT_EQ(e.windowsValue, kRows[i].windows);
    EXPECT_EQ(e.pairCount, kRows[i].pairs);
    for (uint16_t k = 0; k < e.pairCount; ++k) EXPECT_EQ(e.pairs[k].differs, 0);
  }
  using P = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(tb.pairs(kDmeCollate), (P{{0, 0}, {1, 1}}));
  // DM_ bits with action 0, in name order.
  const int32_t kBits[] = {1,    2,    4,     8,     16,    256,     512,      1024,     2048,
                           4096, 8192, 16384, 32768, 65536, 8388608, 16777216, 33554432, 67108864};
  // In this entry the first number is a mask bit and the second an action: 0 for no change, then
  // 1, 2 and 3 as the field cases below use them.
  for (uint16_t k = 0; k < 18; ++k) EXPECT_EQ(tb.pairs(kDmeFields)[k], std::make_pair(kBits[k], 0));
  // The order is the table's, not numeric. It has to be kept, because a number found in several
  // pairs takes the first suitable one.
  const int32_t kBins[] = {7,   1,   3,   2,   257, 259, 4,   260, 11,  268,
                           261, 262, 264, 265, 266, 267, 269, 270, 272, 271};
  for (uint16_t k = 0; k < 20; ++k)
    EXPECT_EQ(tb.pairs(kDmeBin)[k], std::make_pair(kBins[k], kBins[k]));
  const int32_t kMedia[] = {513, 514, 515, 516, 526, 527, 528, 529, 530};
  for (uint16_t k = 0; k < 9; ++k)
    EXPECT_EQ(tb.pairs(kDmeMedia)[k], std::make_pair(kMedia[k], kMedia[k]));
  EXPECT_EQ(tb.entry(kDmeResolution).pairs, nullptr);
}

TEST_F(DmeTest, FileWithoutSectionGivesTheInitialTable) {
  Table tb(load("[Preconfiguration]\r\n\r\n[Log]\r\nLog=0\r\n"));
  ASSERT_NE(tb.t, nullptr);
  EXPECT_EQ(tb.t->sectionPresent, 0);
  EXPECT_EQ(tb.t->formDbMode, 0);
  EXPECT_EQ(tb.t->entryCount, 6);
  // Sets DM_PRINTQUALITY, DM_YRESOLUTION (0x2400), DM_DEFAULTSOURCE (0x200) and
  // DM_COLLATE (0x8000); clears DM_MEDIATYPE (0x2000000).
  EXPECT_EQ(tb.adjust(0), 0x2400u + 0x200u + 0x8000u);
  // Bit 1 has action 0 and passes through, while 0x2000000 is removed because media merge starts
  // at 0.
  EXPECT_EQ(tb.adjust(0x02000001), 0x2400u + 0x200u + 0x8000u + 1u);
  // An empty file still yields a usable table; a file that does not exist yields null.
  Table empty(load(""));  // a file of 0 bytes has no sections
  ASSERT_NE(empty.t, nullptr);
  EXPECT_EQ(empty.t->sectionPresent, 0);
}

TEST_F(DmeTest, LoadRefusesMissingFiles) {
  EXPECT_EQ(DmeLoad(nullptr, 1), nullptr);
  EXPECT_EQ(DmeLoad(u"C:\\Temp\\missing.cfg", 1), nullptr);
  DmeTable* none = nullptr;
  DmeFree(&none);  // ignored
  DmeFree(nullptr);
}

TEST_F(DmeTest, AttributesTakeTheLastLineAndOnlyTheirGroupsOwn) {
  Table tb(
      section("collate.mode=5\r\nbin.merge=0\r\nbin.merge=1\r\nresolution.mode=3\r\n"
              "resolution.merge=0\r\ncolor.mode=2\r\ncolor.merge=7\r\nmedia.default=0x202\r\n"
              "MEDIA.MERGE=\r\n"));
  EXPECT_EQ(tb.entry(kDmeCollate).mode, -1);  // mode is not a collate attribute
  EXPECT_EQ(tb.entry(kDmeCollate).changed, 0);
  EXPECT_EQ(tb.entry(kDmeBin).merge, 1);  // the last line wins
  EXPECT_EQ(tb.entry(kDmeBin).changed, 1);
  EXPECT_EQ(tb.entry(kDmeResolution).mode, 3);
  EXPECT_EQ(tb.entry(kDmeResolution).merge, 0);
  EXPECT_EQ(tb.entry(kDmeColor).mode, 2);
  EXPECT_EQ(tb.entry(kDmeColor).merge, -1);  // merge is not a colour attribute
  // 0x202 is 2 * 256 + 2 = 514.
  EXPECT_EQ(tb.entry(kDmeMedia).defaultValue, 514);
  EXPECT_EQ(tb.entry(kDmeMedia).merge, 0);  // an empty value does not count
  EXPECT_EQ(tb.entry(kDmeFields).changed, 0);
}

struct TranslateCase {
  const char* name;
  const char* lines;
  short source;  ///< dmDefaultSource written by the application
  short wantSource;
  DWORD media;
  DWORD wantMedia;
};
// Each row gives a bin number and its expected result, then the same for media; a 0 pair means
// that side is not under test. BareHexPrefixIgnored uses bin 0 because reading "0x" as zero would
// map 0 to TRAY1, which is 1. In EveryLineOfABinName both lines count, unlike attributes, where
// the last line wins. DefaultForUnknownNumbers sends 99 to 7, as no pair holds 99; with the
// initial default of 0 such a number is kept.
const TranslateCase kTranslate[] = {
    // The second name takes over the pair of the first: one pair 14 -> 3 (TRAY2).
    {"SecondNameTakesThePair", "bin.TRAY1=14\r\nbin.TRAY2=14\r\n", 14, 3, 0, 0},
    {"WindowsBinsTray", "bin.WindowsValue=1\r\n", 14, 1, 0, 0},
    // (4, 11) comes before (11, 11) and differs.
    {"WindowsBinsDifferingFirst", "bin.WindowsValue=1\r\n", 11, 4, 0, 0},
    {"WindowsMediaFirstMatch", "media.WindowsValue=1\r\n", 0, 0, 2, 515},
    {"WindowsMediaNormal", "media.WindowsValue=1\r\n", 0, 0, 1, 513},
    {"EmptyValueIgnored", "bin.TRAY1=\r\n", 14, 14, 0, 0},
    {"BareHexPrefixIgnored", "bin.TRAY1=0x\r\n", 0, 0, 0, 0},
    {"HexNumber", "bin.TRAY1=0x1A\r\n", 26, 1, 0, 0},
    {"EveryLineOfABinName", "bin.MANUAL=5\r\nbin.manual=6\r\n", 6, 4, 0, 0},
    {"UnknownNumberKept", "bin.TRAY1=14\r\n", 99, 99, 600, 600},
    {"DefaultForUnknownNumbers", "bin.default=7\r\nmedia.default=513\r\n", 99, 7, 600, 513},
    {"MediaName", "media.PAPER_OHP=4\r\n", 0, 0, 4, 516},
};
class DmeTranslateTest : public DmeTest, public ::testing::WithParamInterface<TranslateCase> {};
TEST_P(DmeTranslateTest, MapsApplicationNumbers) {
  Table tb(section(GetParam().lines));
  ASSERT_NE(tb.t, nullptr);
  const DEVMODEW dm = tb.convert(1, GetParam().source, GetParam().media);
  EXPECT_EQ(dm.dmDefaultSource, GetParam().wantSource);
  EXPECT_EQ(dm.dmMediaType, GetParam().wantMedia);
  // The initial collate pairs map 0 and 1 to themselves, so none of these lines may disturb the
  // value.
  EXPECT_EQ(dm.dmCollate, 1);
}
INSTANTIATE_TEST_SUITE_P(Lines, DmeTranslateTest, ::testing::ValuesIn(kTranslate),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DmeTest, PairsOfBinNames) {
  using P = std::vector<std::pair<int32_t, int32_t>>;
  {
    Table tb(section("bin.TRAY1=14\r\nbin.TRAY2=14\r\n"));
    const P pairs = tb.pairs(kDmeBin);
    ASSERT_EQ(pairs.size(), 21u);  // 20 initial pairs and the appended one
    // The first line appends (1, 14); the second finds 14 already taken and changes the driver
    // side to 3, so the list grows by one and not by two.
    EXPECT_EQ(pairs[20], std::make_pair(3, 14));
    EXPECT_EQ(tb.entry(kDmeBin).pairs[20].differs, 1);
  }
  {
    Table tb(section("bin.TRAY3=3\r\n"));  // the existing pair (3, 3) now maps to 2
    EXPECT_EQ(tb.pairs(kDmeBin)[2], std::make_pair(2, 3));
    EXPECT_EQ(tb.entry(kDmeBin).pairs[2].differs, 1);
    EXPECT_EQ(tb.source(3), 2);
    // The pair was changed in place, so nothing is appended.
    EXPECT_EQ(tb.entry(kDmeBin).pairCount, 20);
  }
  {
    // None of the three values parses as a number: a bare prefix, a letter first, and a sign. The
    // entry must not even be marked as changed.
    Table tb(section("bin.TRAY1=0x\r\nbin.TRAY1=x1\r\nbin.TRAY1=-1\r\n"));
    EXPECT_EQ(tb.entry(kDmeBin).pairCount, 20);
    EXPECT_EQ(tb.entry(kDmeBin).changed, 0);
  }
  {
    Table tb(section("bin.WindowsValue=1\r\n"));
    // The Windows list stands in for the initial 20 pairs and is not added to them: index 1 held
    // (1, 1) before and now holds (1, 14).
    EXPECT_EQ(tb.entry(kDmeBin).pairCount, 26);
    EXPECT_EQ(tb.pairs(kDmeBin)[1], std::make_pair(1, 14));
    EXPECT_EQ(tb.entry(kDmeBin).pairs[1].differs, 1);
    EXPECT_EQ(tb.entry(kDmeBin).pairs[0].differs, 0);  // (7, 7)
  }
}

TEST_F(DmeTest, CollateTranslation) {
  Table tb(section("collate.COLLATE_TRUE=5\r\ncollate.COLLATE_FALSE=6\r\n"));
  EXPECT_EQ(tb.pairs(kDmeCollate), (std::vector<std::pair<int32_t, int32_t>>{{0, 6}, {1, 5}}));
  // So for collate a zero flag does not mean equal numbers: this pair is (1, 5).
  EXPECT_EQ(tb.entry(kDmeCollate).pairs[1].differs, 0);  // the name lines keep the flag
  EXPECT_EQ(tb.entry(kDmeCollate).changed, 1);
  EXPECT_EQ(tb.convert(5, 0, 0).dmCollate, 1);
  EXPECT_EQ(tb.convert(6, 0, 0).dmCollate, 0);
  EXPECT_EQ(tb.convert(1, 0, 0).dmCollate, 1);  // no pair: kept
}

// One mask adjustment: the section lines, the incoming field mask, the collate value that goes
// with it, and the mask expected back.
struct FieldsCase {
  const char* name;
  const char* lines;
  DWORD in;
  short collate;
  DWORD out;
};
// The bits that the initial merge value of 1 sets for resolution, bin and collate: 0x2400 + 0x200
// + 0x8000 = 0xA600. Media starts at merge 0, so its bit is absent.
constexpr DWORD kInitialSet = DM_PRINTQUALITY | DM_YRESOLUTION | DM_DEFAULTSOURCE | DM_COLLATE;
// A fields line clears its bit with 1, sets it with 2 and leaves it with 3. A merge of 0 clears
// the group's bits and 1 sets them. Collate merge 2 depends on the translated collate value: 0
// sets DM_COLLATE and 1 clears it, while 3 leaves the bit as it came in. Because merging runs
// last, it overrides a fields line for the same bit.
const FieldsCase kFields[] = {
    {"ColorCleared", "fields.COLOR=1\r\n", DM_COLOR | DM_COPIES, 0, DM_COPIES | kInitialSet},
    {"ColorSet", "fields.COLOR=2\r\n", DM_COPIES, 0, DM_COLOR | DM_COPIES | kInitialSet},
    {"ColorLeft", "fields.COLOR=3\r\n", DM_COLOR, 0, DM_COLOR | kInitialSet},
    {"ColorLeftUnset", "fields.COLOR=3\r\n", 0, 0, kInitialSet},
    {"LastFieldsLineWins", "fields.DUPLEX=2\r\nfields.DUPLEX=1\r\n", DM_DUPLEX, 0, kInitialSet},
    // The merge step follows the fields step: a cleared DM_COLLATE comes back.
    {"MergeAfterFields", "fields.COLLATE=1\r\n", DM_COLLATE, 0, kInitialSet},
    {"CollateMergeTwoZero", "collate.merge=2\r\n", 0, 0, kInitialSet},
    {"CollateMergeTwoOne", "collate.merge=2\r\n", DM_COLLATE, 1, kInitialSet & ~DM_COLLATE},
    // 7 translates to 0 through COLLATE_FALSE=7, so DM_COLLATE is set.
    {"CollateMergeTwoTranslated", "collate.merge=2\r\ncollate.COLLATE_FALSE=7\r\n", 0, 7,
     kInitialSet},
    {"CollateMergeZero", "collate.merge=0\r\n", DM_COLLATE, 0, kInitialSet & ~DM_COLLATE},
    {"CollateMergeOtherLeaves", "collate.merge=3\r\n", 0, 0, kInitialSet & ~DM_COLLATE},
    {"CollateMergeOtherKeeps", "collate.merge=3\r\n", DM_COLLATE, 0, kInitialSet},
    {"ResolutionMergeZero", "resolution.merge=0\r\n", 0x2400, 0, DM_DEFAULTSOURCE | DM_COLLATE},
    {"BinMergeTwoClears", "bin.merge=2\r\n", DM_DEFAULTSOURCE, 0, kInitialSet & ~DM_DEFAULTSOURCE},
    {"MediaMergeOne", "media.merge=1\r\n", 0, 0, kInitialSet | DM_MEDIATYPE},
};
class DmeFieldsTest : public DmeTest, public ::testing::WithParamInterface<FieldsCase> {};
TEST_P(DmeFieldsTest, AdjustsTheMask) {
  Table tb(section(GetParam().lines));
  ASSERT_NE(tb.t, nullptr);
  EXPECT_EQ(tb.adjust(GetParam().in, GetParam().collate), GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(Lines, DmeFieldsTest, ::testing::ValuesIn(kFields),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DmeTest, MergeQueriesAndNullArguments) {
  Table tb(section("media.merge=1\r\n"));
  int16_t merge = 99;
  // Entries 0 (fields) and 5 (colour) have no merge attribute, so both are refused and the output
  // keeps its 99.
  EXPECT_EQ(DmeGetMerge(tb.t, 0, &merge), kDmeBadIndex);
  EXPECT_EQ(DmeGetMerge(tb.t, 5, &merge), kDmeBadIndex);
  EXPECT_EQ(merge, 99);
  // Media, the fourth, starts at 0 and is 1 here because of the section line; the other three are
  // initial values.
  const int16_t kMerges[] = {1, 1, 1, 1};
  for (uint16_t i = 1; i <= 4; ++i) {
    EXPECT_EQ(DmeGetMerge(tb.t, i, &merge), kDmeOk);
    EXPECT_EQ(merge, kMerges[i - 1]);
  }
  EXPECT_EQ(DmeGetMerge(nullptr, 1, &merge), kDmeNullArgument);

  DmeTable* none = nullptr;
  DWORD out = 7;
  EXPECT_EQ(DmeAdjustFields(&none, 0, 0, &out), kDmeNullArgument);
  EXPECT_EQ(DmeAdjustFields(&tb.t, 0, 0, nullptr), kDmeNullArgument);
  // A refused call leaves the caller's output as it was.
  EXPECT_EQ(out, 7u);
  DEVMODEW dm{};
  EXPECT_EQ(DmeConvertDevmode(&none, &dm), kDmeNullArgument);
  EXPECT_EQ(DmeConvertDevmode(&tb.t, nullptr), kDmeNullArgument);
  uint16_t count = 0;
  DmeBinPair* pairs = nullptr;
  // The index 3 is the bin entry.
  EXPECT_EQ(DmeGetBinList(&none, 3, &count, &pairs), kDmeNullArgument);
  EXPECT_EQ(DmeGetBinList(&tb.t, 3, nullptr, &pairs), kDmeNullArgument);
}

TEST_F(DmeTest, BinListHoldsTheDifferingPairs) {
  {
    Table tb(section("formdb.mode=1\r\n"));
    uint16_t count = 9;
    // Count and pointer start with wrong values, so the test shows that an empty result overwrites
    // both. With no differing pair there is no block to free.
    DmeBinPair* pairs = reinterpret_cast<DmeBinPair*>(1);
    EXPECT_EQ(DmeGetBinList(&tb.t, 3, &count, &pairs), kDmeOk);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pairs, nullptr);
  }
  {
    Table tb(section("bin.WindowsValue=1\r\nbin.MANUAL=20\r\n"));
    uint16_t count = 0;
    DmeBinPair* pairs = nullptr;
    ASSERT_EQ(DmeGetBinList(&tb.t, 3, &count, &pairs), kDmeOk);
    // The built-in pairs that differ, in order, then the appended (4, 20).
    const DmeBinPair kWant[] = {{1, 14}, {1, 8}, {1, 9}, {4, 5}, {4, 6}, {4, 11}, {4, 10}, {4, 20}};
    // Must stop the test on a mismatch, since the loop indexes kWant by the returned count.
    ASSERT_EQ(count, std::size(kWant));
    for (size_t i = 0; i < count; ++i) {
      EXPECT_EQ(pairs[i].driverValue, kWant[i].driverValue);
      EXPECT_EQ(pairs[i].appValue, kWant[i].appValue);
    }
    // A pair is two 4-byte numbers, so eight pairs take 64 bytes. The block belongs to the caller,
    // and GlobalFree returns null on success.
    EXPECT_EQ(GlobalSize(pairs), count * 8u);
    EXPECT_EQ(GlobalFree(pairs), nullptr);
  }
}

struct NumberCase {
  const char* name;
  std::u16string text;
  int ok;
  int32_t value;
};
// Values are kept modulo 2^32 and read as signed: 4294967297 is 2^32 + 1 and gives 1, and
// 0xFFFFFFFF gives -1. The whole text must be digits, so signs, blanks and trailing letters make
// it fail.
const NumberCase kNumbers[] = {
    {"Zero", u"0", 1, 0},
    {"Decimal", u"1234", 1, 1234},
    {"Hex", u"0x1A", 1, 26},
    {"HexUpperPrefixMixedDigits", u"0XaBc", 1, 0xABC},
    {"HexAllOnes", u"0xFFFFFFFF", 1, -1},
    {"HexWraps", u"0x100000001", 1, 1},
    {"DecimalWraps", u"4294967297", 1, 1},
    {"LeadingZeros", u"007", 1, 7},
    {"BarePrefix", u"0x", 0, 0},
    {"Empty", u"", 0, 0},
    {"Sign", u"-1", 0, 0},
    {"Plus", u"+1", 0, 0},
    {"Blank", u" 1", 0, 0},
    {"TrailingLetter", u"12a", 0, 0},
    {"BadHexDigit", u"0x1g", 0, 0},
    {"HexWithoutZero", u"x10", 0, 0},
};
class DmeNumberTest : public ::testing::TestWithParam<NumberCase> {};
TEST_P(DmeNumberTest, Parses) {
  int32_t v = 0;
  EXPECT_EQ(DmeParseNumber(GetParam().text.c_str(), &v), GetParam().ok);
  // After a failed parse the output is not compared.
  if (GetParam().ok == 1) {
    EXPECT_EQ(v, GetParam().value);
  }
}
INSTANTIATE_TEST_SUITE_P(Texts, DmeNumberTest, ::testing::ValuesIn(kNumbers),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(DmeParseNumberTest, NullArguments) {
  int32_t v = 5;
  EXPECT_EQ(DmeParseNumber(u"1", nullptr), 0);
  EXPECT_EQ(DmeParseNumber(nullptr, &v), 0);
  EXPECT_EQ(v, 5);
}

// The list holds lines that each end in a null, with an empty line closing it. The s suffix keeps
// the embedded nulls; building the string from a plain pointer would stop at the first.
TEST(DmeFindKeyValueTest, FirstLastAndFromLine) {
  // Lines 1 to 5; line 3 has an empty value and does not count.
  const std::u16string s = u"bin.TRAY1=14\0BIN.tray1=8\0bin.TRAY1=\0media.merge=1\0bin.TRAY1=9\0"s;
  const char16_t* key = u"bin.TRAY1=";
  struct Case {
    uint16_t first;
    BOOL last;
    uint16_t line;
    const char16_t* value;
  };
  const Case kCases[] = {{1, FALSE, 1, u"14"}, {2, FALSE, 2, u"8"},    {3, FALSE, 5, u"9"},
                         {1, TRUE, 5, u"9"},   {6, FALSE, 0, nullptr}, {0, FALSE, 0, nullptr}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.first);
    // Has to be null on entry: a pointer that is already set makes the call return 0, as checked
    // after the loop.
    LPWSTR value = nullptr;
    EXPECT_EQ(DmeFindKeyValue(c.first, c.last, s.c_str(), key, &value), c.line);
    if (c.value == nullptr) {
      EXPECT_EQ(value, nullptr);
      continue;
    }
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::u16string(value), c.value);
    EXPECT_EQ(GlobalFree(value), nullptr);  // a global-heap copy
  }
  // Points at a literal, not at the global heap, so it must not be freed.
  LPWSTR held = reinterpret_cast<LPWSTR>(const_cast<char16_t*>(key));
  EXPECT_EQ(DmeFindKeyValue(1, FALSE, s.c_str(), key, &held), 0);  // already holds a copy
  LPWSTR value = nullptr;
  EXPECT_EQ(DmeFindKeyValue(1, FALSE, nullptr, key, &value), 0);
  EXPECT_EQ(DmeFindKeyValue(1, FALSE, s.c_str(), nullptr, &value), 0);
}

TEST_F(DmeTest, FileSizeByName) {
  std::ofstream(host::hostPath(kIni), std::ios::binary) << "12345";
  EXPECT_EQ(GetFileSizeByName(kIni), 5u);
  // A missing file and a null name both give 0, the same as an empty file, so the size alone
  // cannot tell them apart.
  EXPECT_EQ(GetFileSizeByName(u"C:\\Temp\\missing.cfg"), 0u);
  EXPECT_EQ(GetFileSizeByName(nullptr), 0u);
}

// The sample device's own section, read from the installed driver folder.
TEST_F(DmeTest, SampleDeviceSection) {
  // Has to come before DmeLoad, which reads the configuration file from the driver folder.
  host::installSampleDevice();
  const std::u16string cfg = std::u16string(host::kDriverFolder) + u"\\tq7140.cfg";
  Table tb(DmeLoad(cfg.c_str(), 1));
  ASSERT_NE(tb.t, nullptr);
  EXPECT_EQ(tb.t->sectionPresent, 1);
  EXPECT_EQ(tb.t->formDbMode, 1);
  EXPECT_EQ(tb.entry(kDmeColor).mode, 2);
  EXPECT_EQ(tb.entry(kDmeResolution).changed, 0);
  // Tray 14 and manual feed 5 of another driver; thick paper 3.
  const DEVMODEW dm = tb.convert(1, 14, 3);
  EXPECT_EQ(dm.dmDefaultSource, 1);
  EXPECT_EQ(dm.dmMediaType, 514u);
  EXPECT_EQ(tb.source(5), 4);
  // DM_ICMMETHOD cleared; collate merge 2 with collate 1 clears DM_COLLATE; media merge 1.
  EXPECT_EQ(tb.adjust(DM_ICMMETHOD | DM_COLLATE | DM_ORIENTATION, 1),
            DM_ORIENTATION | DM_PRINTQUALITY | DM_YRESOLUTION | DM_DEFAULTSOURCE | DM_MEDIATYPE);
  uint16_t count = 0;
  DmeBinPair* pairs = nullptr;
  ASSERT_EQ(DmeGetBinList(&tb.t, 3, &count, &pairs), kDmeOk);
  // The thick paper mapping is not counted, because index 3 lists bins and not media.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(pairs[0].driverValue, 1);
  EXPECT_EQ(pairs[0].appValue, 14);
  EXPECT_EQ(pairs[1].driverValue, 4);
  EXPECT_EQ(pairs[1].appValue, 5);
  // The table's own cleanup does not cover this list, so the test frees it.
  GlobalFree(pairs);
}

}  // namespace dme_test
