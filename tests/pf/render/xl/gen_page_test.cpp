// tests/pf/render/xl/gen_page_test.cpp - generated text pages: title, data file, lines and
// the text block, read back record by record

#include "qvrender/gen_page.h"

#include "output/output_test_base.h"
#include "render_pdev_base.h"
#include "sample_devdata.h"

#include "qvrender/rm_access.h"
#include "qvrender/rm_output.h"

#include "host/text.h"
#include "win/registry.h"
#include "win/spooler.h"

#include <cstring>
#include <string>
#include <vector>

namespace gen_page_test {

using Bytes = std::vector<uint8_t>;
using Qvpf::GenPageLayoutRow;
using Qvpf::GenPageLine;

// Assembles four big-endian bytes into a word and copies the bits with memcpy, since the bytes may
// not be aligned for a float and a pointer cast would break aliasing rules. 3F 80 00 00 gives 1.0.
// The caller must have four readable bytes at p.
float BigFloat(const uint8_t* p) {
  const uint32_t bits = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
// The high byte comes first, so 00 0B reads as 11.
unsigned Big16(const uint8_t* p) { return unsigned(p[0]) << 8 | p[1]; }

/// One record of the text block.
struct Record {
  std::string kind;  // "DA", "Db", "Dd"
  // The fields below are filled only for the kind that carries them and otherwise stay zero: font
  // for "DA", scale for "Db", the rest for "Dd".
  unsigned font = 0;
  float scale[6] = {};
  float x = 0, y = 0;
  std::vector<float> widths;
  std::string text;
};

/// The records behind the 19-byte header; the rest must be zero padding.
std::vector<Record> Records(const Bytes& block) {
  std::vector<Record> out;
  size_t i = 19;
  // A zero where a kind should start ends the records and begins the padding. A block of 19 bytes
  // or fewer skips the loop and gives an empty list.
  while (i + 2 <= block.size() && block[i] != 0) {
    Record r;
    r.kind = std::string(block.begin() + std::ptrdiff_t(i), block.begin() + std::ptrdiff_t(i + 2));
    const uint8_t* p = block.data() + i + 2;
    if (r.kind == "DA") {
      r.font = Big16(p);
      // Two bytes of kind and two of font id.
      i += 4;
    } else if (r.kind == "Db") {
      for (int k = 0; k < 6; ++k) r.scale[k] = BigFloat(p + 4 * k);
      // Two bytes of kind and six floats of four bytes.
      i += 26;
    } else if (r.kind == "Dd") {
      r.x = BigFloat(p);
      r.y = BigFloat(p + 4);
      // This byte sits between the position and the width count. It is checked here because no
      // field of Record keeps it.
      EXPECT_EQ(p[8], 0x02);
      const unsigned c = Big16(p + 9);
      for (unsigned k = 0; k < c; ++k) r.widths.push_back(BigFloat(p + 11 + 4 * k));
      const unsigned t = Big16(p + 11 + 4 * c);
      r.text.assign(reinterpret_cast<const char*>(p + 13 + 4 * c), t);
      // The fixed part is 2 for the kind, 8 for the position, 1 for the constant byte and 2 for
      // each of the two counts, 15 in all. Twelve widths and twelve characters give 15 + 48 + 12 =
      // 75.
      i += 15 + 4 * c + t;
    } else {
      ADD_FAILURE() << "unknown record at " << i;
      // The length of an unknown kind is not known either, so the next record cannot be found. The
      // padding check below then reports the bytes left over as well.
      break;
    }
    out.push_back(r);
  }
  for (; i < block.size(); ++i) EXPECT_EQ(block[i], 0) << "padding at " << i;
  return out;
}

// Keeps the order of the records, but drops fonts, scales and positions, so tests of wording do
// not depend on the layout.
std::vector<std::string> Texts(const std::vector<Record>& records) {
  std::vector<std::string> t;
  for (const Record& r : records)
    if (r.kind == "Dd") t.push_back(r.text);
  return t;
}

// Compares whole strings: "12345" is not found in a block that holds only "P1-12345", which is
// what lets the prefix test tell the two apart.
bool Has(const std::vector<std::string>& texts, const std::string& s) {
  return std::find(texts.begin(), texts.end(), s) != texts.end();
}

// Takes at most N - 1 characters and puts the terminator right behind them, because string_view's
// copy writes none. A longer text is cut, not refused.
template <size_t N>
void Copy(WCHAR (&out)[N], std::u16string_view s) {
  s.copy(out, N - 1);
  out[std::min(s.size(), N - 1)] = 0;
}

class GenPageTest : public rendertest::RenderPDevTest {
 protected:
  void SetUp() override {
    RenderPDevTest::SetUp();
    const std::u16string library = u"tq7140res.dll";
    // The size is in bytes and includes the terminator: 13 characters and a null make 28. The
    // value is written before the module is loaded, so that the load can find it.
    ASSERT_EQ(SetPrinterDataExW(m_printer, u"PrinterDriverData", u"ResourseStringdll", REG_SZ,
                                reinterpret_cast<const BYTE*>(library.c_str()),
                                static_cast<DWORD>((library.size() + 1) * 2)),
              DWORD(ERROR_SUCCESS));
    RmLoadResourceModule(m_object.get());
    ASSERT_NE(RmGetResourceModule(), nullptr);
    m_data = DriverDataOpen(m_printer);
    ASSERT_NE(m_data, nullptr);
    // These point into m_data, so whoever closes and reopens the driver data must set both again,
    // as WithDataFile does.
    m_pdev.ddd = &m_data->ddd;
    m_pdev.cdd = &m_data->cdd;
    m_pdev.printer = m_printer;
    m_job.open(m_printer, &m_pdev);
    m_stream = m_job.stream;
    // Both bits are needed: with the job started but the output not begun, the writers return -1.
    m_pdev.pageState = Qvpf::kPageJobStarted | Qvpf::kPageOutputBegun;
    m_pdev.layout.physical = {9, 2100, 2970, 2000, 2870, 50, 50, 0, 0, 50, 50, 50, 50, 0, 0, 0};
    // The expected numbers of the text block rest on this 600: positions are tenths of a
    // millimetre x 600 / 254, and scales are 600 x size / 720.
    Mgr().items[20] = 600;
    Mgr().items[21] = 600;
    Copy(m_dest.entry.text1, u"12345");
    // Has no visible effect until a test sets item 1809 and the prefix texts; without them the
    // number appears as plain "12345".
    m_dest.entry.prefixChoice = 1;
    Copy(m_dest.entry.text2, u"Alpha Office");
    Copy(m_dest.entry.text3, u"Third text");
    Copy(m_dest.sharedTextA, u"Shared A");
    Copy(m_dest.sharedTextB, u"Shared B");
  }
  // Undoes SetUp in reverse, with the job closed while the driver data that m_pdev points to is
  // still open. The null check matters because TearDown also runs after a failed assertion in
  // SetUp.
  void TearDown() override {
    m_job.close(m_printer);
    if (m_data != nullptr) DriverDataClose(m_data);
    RmReleaseResourceModule();
    RenderPDevTest::TearDown();
  }
  // Flushes first, since bytes still held in the stream would be missing from the host's job.
  // Returns the whole of the latest job, so repeated calls without a write in between give the
  // same bytes.
  Bytes Output() {
    OutFlush(m_stream);
    const auto all = host::jobs(host::kSamplePrinterName);
    return all.empty() ? Bytes{} : all.back().bytes;
  }
  /// The text block of the destination, read back.
  std::vector<Record> Block() {
    // Records expects a single block at the very start of the output. A test that wants a second
    // block must therefore close and reopen the job first.
    EXPECT_EQ(GenPageWriteTextPage(&m_pdev, &m_dest), 0);
    return Records(Output());
  }

  DriverData* m_data = nullptr;
  outputtest::JobStream m_job;
  // Belongs to m_job and must be fetched again after each reopening.
  Qvpf::OutputStream* m_stream = nullptr;
  Qvpf::GenPageDestination m_dest{};
};

TEST_F(GenPageTest, TitleRecordOfTheFileName) {
  // Folder and extension are both dropped, which leaves the 11 characters counted in the record's
  // length.
  Mgr().texts[1830] = u"C:\\Reports\\Quarterly01.txt";
  ASSERT_EQ(GenPageWriteTitle(&m_pdev), 0);
  const Bytes expected = {
      'E',  'g',  0x00, 0x0B,                                         // "Eg", 11 bytes
      'Q',  'u',  'a',  'r',  't',  'e',  'r',  'l',  'y', '0', '1',  // the title
      0x3F, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                 // 1.0, 0.0
      0x00, 0x00, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00,                 // 0.0, 1.0
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                 // 0.0, 0.0
      0x00,
  };
  // 2 for the kind, 2 for the length, 11 for the title, 24 for six floats and 1 closing zero.
  ASSERT_EQ(expected.size(), 40u);
  EXPECT_EQ(Output(), expected);
}

// An empty title counts as success, not as an error, and leaves no empty record behind.
TEST_F(GenPageTest, NoTitleWritesNothing) {
  Mgr().texts[1830] = u"";
  EXPECT_EQ(GenPageWriteTitle(&m_pdev), 0);
  EXPECT_TRUE(Output().empty());
}

TEST_F(GenPageTest, LongTitleIsCutAtACharacterBoundary) {
  host::setAnsiCodePage(932);
  // One single-byte and 200 double-byte characters: 401 bytes, cut to 1 + 127 x 2.
  Mgr().texts[1830] = u"a" + std::u16string(200, u'\u3042');
  ASSERT_EQ(GenPageWriteTitle(&m_pdev), 0);
  const Bytes out = Output();
  // The 29 bytes around the title are 2 + 2 + 24 + 1. Another whole character would make the title
  // 257 bytes, and half of one would leave a lone lead byte.
  ASSERT_EQ(out.size(), 255u + 29);
  EXPECT_EQ(Big16(out.data() + 2), 255u);
  host::setAnsiCodePage(1252);
}

TEST_F(GenPageTest, WritesOnlyWhileTheJobOutputIsOpen) {
  Mgr().texts[1830] = u"Title";
  // Clears only the output bit; setting it again further down is the sole change between the
  // refused and the accepted write.
  m_pdev.pageState = Qvpf::kPageJobStarted;
  EXPECT_EQ(GenPageWriteTitle(&m_pdev), -1);
  const BYTE b = 1;
  EXPECT_EQ(OutWriteJobBytes(&m_pdev, 1, &b), -1);
  m_pdev.pageState |= Qvpf::kPageOutputBegun;
  EXPECT_EQ(OutWriteJobBytes(&m_pdev, 1, &b), 0);
  // Just the accepted byte is there, so the two refused calls left nothing in the stream.
  EXPECT_EQ(Output(), Bytes{1});
}

// --- Lines ----------------------------------------------------------------------------

std::vector<std::string> LineTexts(const GenPageLine* lines, int count) {
  std::vector<std::string> t;
  for (int i = 0; i < count; ++i) {
    std::string s;
    // Counts characters, not bytes: a character outside ASCII becomes one '#', even if it takes
    // two bytes in the code page.
    for (const WCHAR* p = lines[i].text; *p != 0; ++p) s += *p < 0x80 ? char(*p) : '#';
    t.push_back(s);
  }
  return t;
}

TEST_F(GenPageTest, SplitsIntoLinesOfTheRowsBytes) {
  GenPageLine lines[8];
  const std::u16string text45(45, u'x');
  // The 40 is the byte limit of a line and the 2 the greatest number of lines; the last argument
  // matches the size of the array. 45 bytes become 40 and 5.
  int n = GenPageSplitLines(text45.c_str(), 40, 2, lines, 0, 8);
  EXPECT_EQ(LineTexts(lines, n), (std::vector<std::string>{std::string(40, 'x'), "xxxxx"}));
  n = GenPageSplitLines(u"ab\r\ncd\r\nef", 40, 2, lines, 0, 8);  // the rest is dropped
  EXPECT_EQ(LineTexts(lines, n), (std::vector<std::string>{"ab", "cd"}));
  n = GenPageSplitLines(u"ab\rcd", 40, 2, lines, 0, 8);  // a lone CR is a byte
  EXPECT_EQ(LineTexts(lines, n), (std::vector<std::string>{"ab\rcd"}));
}

TEST_F(GenPageTest, DoubleByteCharacterMovesWholeToTheNextLine) {
  host::setAnsiCodePage(932);
  // 39 bytes, a double-byte character on bytes 40 and 41, 4 more: 45 bytes.
  const std::u16string text = std::u16string(39, u'x') + u"\u3042" + u"yyyy";
  GenPageLine lines[4];
  const int n = GenPageSplitLines(text.c_str(), 40, 2, lines, 0, 4);
  // The first line stays one byte short of its 40, and the second holds 2 + 4 = 6 bytes.
  EXPECT_EQ(LineTexts(lines, n), (std::vector<std::string>{std::string(39, 'x'), "#yyyy"}));
  host::setAnsiCodePage(1252);
}

// The row and the text length go in; x, y and size are what the first line must come out with.
struct PlaceCase {
  const char* name;
  GenPageLayoutRow row;
  size_t bytes;
  SHORT x, y;
  WORD size;
};

// In the centred case the factor 5 is half the text's 10 bytes, so x moves left as the text grows;
// the 12 bytes of "TRANSMISSION" give a factor of 6 and x = 1539. The last two cases enclose the
// length at which a row of kind 8 starts to shrink: 51 bytes keep size 120, although the formula
// would give 118, while 60 bytes drop to 101.
const PlaceCase kPlaces[] = {
    // Centred at 1750, size 100, 10 bytes: 1750 - (int)(10 x 25.4 / 72 x 5 x 10) = 1574.
    {"Centred", {1, 1774, 1, 1, 0, 100, 1750, 518, 0, 1, 0}, 10, 1574, 518, 100},
    {"Left", {2, 0, 1, 0, 0, 145, 680, 669, 40, 1, 0}, 10, 680, 669, 145},
    // Baseline rule 2: y - (int)(10 x 25.4 / 72 x 860 / 1000 x 10) = y - 30.
    {"Baseline", {2, 0, 1, 0, 2, 100, 680, 669, 40, 1, 0}, 10, 680, 639, 100},
    // Kind 8 with 60 bytes: (int)(107 / 60 x 2 / 0.35277777777777775 x 10) = 101.
    {"Kind8Long", {8, 0, 1, 0, 0, 120, 680, 864, 100, 1, 0}, 60, 680, 864, 101},
    {"Kind8Short", {8, 0, 1, 0, 0, 120, 680, 864, 100, 1, 0}, 51, 680, 864, 120},
};

class PlaceTest : public GenPageTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceTest, PlacesAndSizesTheLine) {
  const PlaceCase& c = GetParam();
  GenPageLine lines[2];
  // Each 'w' is one byte, so the character count equals the byte count of the case.
  const std::u16string text(c.bytes, u'w');
  ASSERT_EQ(GenPageLayoutItem(c.row, text.c_str(), lines, 0, 2), 1);
  EXPECT_EQ(lines[0].x, c.x);
  EXPECT_EQ(lines[0].y, c.y);
  EXPECT_EQ(lines[0].size, c.size);
  EXPECT_EQ(lines[0].fontKind, 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, PlaceTest, ::testing::ValuesIn(kPlaces),
                         [](const auto& i) { return std::string(i.param.name); });

// The last three numbers of the row are 40 bytes a line, 2 lines and a step of 40. 45 bytes need
// both lines, and the second lies at 762 + 40 = 802.
TEST_F(GenPageTest, LinesOfARowAreSpaced) {
  const GenPageLayoutRow row = {4, 0, 1, 0, 0, 90, 680, 762, 40, 2, 40};
  GenPageLine lines[4];
  const std::u16string text(45, u'x');
  ASSERT_EQ(GenPageLayoutItem(row, text.c_str(), lines, 0, 4), 2);
  EXPECT_EQ(lines[0].y, 762);
  EXPECT_EQ(lines[1].y, 802);
}

// With a line count of 1 the row's 100 bytes do not split or cut the text. Only the limit of 128
// characters applies, so 134 become 128 and not 100.
TEST_F(GenPageTest, SingleLineOver128CharactersIsCut) {
  const GenPageLayoutRow row = {8, 0, 1, 0, 0, 120, 680, 864, 100, 1, 0};
  GenPageLine lines[1];
  const std::u16string text(134, u'z');
  ASSERT_EQ(GenPageLayoutItem(row, text.c_str(), lines, 0, 1), 1);
  EXPECT_EQ(std::u16string(lines[0].text), std::u16string(128, u'z'));
}

// --- The text block -----------------------------------------------------------------------

TEST_F(GenPageTest, BlockStartsWithItsHeaderAndSharesFontAndScale) {
  Mgr().texts[1805] = u"ABCD";
  const std::vector<Record> r = Block();
  const Bytes out = Output();
  const Bytes header = {'A',  'R',  'A', 'K', 0x02, 'A',  'L',  0x01, 0x00, 0x00,
                        0x00, 0x0D, 'A', 'M', 0x02, 0x04, 0x00, 0x00, 0x00};
  // Must stop the test on failure, because the comparison below reads as many bytes from the
  // output as the header has.
  ASSERT_GE(out.size(), header.size());
  EXPECT_TRUE(std::equal(header.begin(), header.end(), out.begin()));
  // Table 1: "TRANSMISSION" and text A, both font kind 1 and size 100: one font record
  // (font id 1 | 2) and one scale record before the two text records.
  ASSERT_GE(r.size(), 4u);
  EXPECT_EQ(r[0].kind, "DA");
  EXPECT_EQ(r[0].font, 3u);
  EXPECT_EQ(r[1].kind, "Db");
  EXPECT_FLOAT_EQ(r[1].scale[0], 600.0f * 100 / 720);
  // Same size as the first factor, 83.33, but negative.
  EXPECT_FLOAT_EQ(r[1].scale[3], 600.0f * 100 / -720);
  EXPECT_EQ(r[2].kind, "Dd");
  EXPECT_EQ(r[2].text, "TRANSMISSION");
  // Centred: 1750 - (int)(10 x 25.4 / 72 x 6 x 10) = 1539, in pixels 1539 x 600 / 254.
  EXPECT_FLOAT_EQ(r[2].x, float(1539 * 600 / 254));
  // The division is done in integers before the conversion to float: 310800 / 254 gives 1223, not
  // 1223.6. The x above becomes 3635 in the same way.
  EXPECT_FLOAT_EQ(r[2].y, float(518 * 600 / 254));
  ASSERT_EQ(r[2].widths.size(), 12u);
  // 600 thousandths of size 100 at 600 works out to 50 for each character.
  EXPECT_FLOAT_EQ(r[2].widths[0], 600.0f * 100 / 1000 * 600 / 72 / 10);  // Courier: 600
  EXPECT_EQ(r[3].kind, "Dd");
  EXPECT_EQ(r[3].text, "ABCD");
  size_t fonts = 0;
  for (const Record& x : r) fonts += x.kind == "DA";
  EXPECT_EQ(fonts, 1u);  // every row has font kind 1
}

TEST_F(GenPageTest, OneDestinationShowsItsOwnTexts) {
  Mgr().items[1807] = 1;
  Mgr().items[1808] = 2;
  const std::vector<std::string> t = Texts(Block());
  for (const char* s : {"To:", "Alpha Office", "Priority: Normal", "Third text", "No reply needed",
                        "Number:", "12345", "Shared A", "Shared B"})
    EXPECT_TRUE(Has(t, s)) << s;
}

TEST_F(GenPageTest, SeveralDestinationsShowTextB) {
  // Both entries are copies of the destination's own, so a missing text below comes from there
  // being several destinations and not from different contents.
  const Qvpf::GenPageEntry entries[2] = {m_dest.entry, m_dest.entry};
  Qvpf::GenPageTextTable table{2, {}, {}, entries};
  m_pdev.genPageTable = &table;
  Mgr().items[379] = 1;
  Mgr().items[1807] = 1;
  Mgr().items[1808] = 2;
  Mgr().texts[1806] = u"All destinations";
  const std::vector<std::string> t = Texts(Block());
  EXPECT_TRUE(Has(t, "All destinations"));
  for (const char* s :
       {"Alpha Office", "Priority: Normal", "Third text", "No reply needed", "Number:", "12345"})
    EXPECT_FALSE(Has(t, s)) << s;
}

TEST_F(GenPageTest, PrefixGoesBeforeTextOne) {
  Mgr().items[1809] = 1;
  // The numbers run against the choices: 5141 belongs to choice 2 and 5143 to choice 1.
  Mgr().texts[5141] = u"P2-";
  Mgr().texts[5143] = u"P1-";
  EXPECT_TRUE(Has(Texts(Block()), "P1-12345"));
  m_dest.entry.prefixChoice = 2;
  // A new job gives an empty output. In the old one the second block would follow the first, where
  // Records would take it for padding that is not zero.
  m_job.close(m_printer);
  m_job.open(m_printer, &m_pdev);
  m_stream = m_job.stream;
  EXPECT_TRUE(Has(Texts(Block()), "P2-12345"));
}

TEST_F(GenPageTest, SecondVariantTakesItsLabels) {
  // With this item left at zero the title is "TRANSMISSION", as the header test shows; the two
  // titles exclude each other.
  Mgr().items[1804] = 1;
  const std::vector<std::string> t = Texts(Block());
  EXPECT_TRUE(Has(t, "COVER SHEET"));
  EXPECT_TRUE(Has(t, "Recipient:"));
  EXPECT_FALSE(Has(t, "TRANSMISSION"));
}

// The destination is checked before the header goes out, so a refused call leaves no partial
// block.
TEST_F(GenPageTest, MissingDestinationFails) {
  EXPECT_EQ(GenPageWriteTextPage(&m_pdev, nullptr), -1);
  EXPECT_TRUE(Output().empty());
}

// --- Text table -------------------------------------------------------------------------

TEST_F(GenPageTest, EntriesBelowTheCount) {
  const Qvpf::GenPageEntry entries[2] = {{1, {u'a'}, 1, {}, {}}, {0, {u'b'}, 2, {}, {}}};
  const Qvpf::GenPageTextTable table{2, {}, {}, entries};
  Qvpf::GenPageEntry e{};
  // The index counts from zero: 1 is the second entry and 2, equal to the count, is already
  // refused. The result is 1 for found and 0 for not found, unlike the writers' 0 and -1.
  EXPECT_EQ(GenPageGetTextEntry(&table, 1, &e), 1);
  EXPECT_EQ(e.text1[0], u'b');
  EXPECT_EQ(GenPageGetTextEntry(&table, 2, &e), 0);
  EXPECT_EQ(GenPageGetTextEntry(nullptr, 0, &e), 0);
}

// --- Data file --------------------------------------------------------------------------

class GenPageDataFileTest : public GenPageTest {
 protected:
  void WithDataFile(const char* name) {
    pftest::DevDataWriter w = pftest::sampleDevDataWriter();
    w.setTextField(28, {pftest::ddComplement(name)});
    // The old data is closed before the files are replaced, then opened anew. Without the new ddd
    // and cdd pointers, m_pdev would still refer to the closed data.
    DriverDataClose(m_data);
    installPair(w);
    m_data = DriverDataOpen(m_printer);
    ASSERT_NE(m_data, nullptr);
    m_pdev.ddd = &m_data->ddd;
    m_pdev.cdd = &m_data->cdd;
  }
};

TEST_F(GenPageDataFileTest, CopiesTheFileAsItStands) {
  const Bytes file = outputtest::ramp(20000, 7);
  pftest::writeHostFile(rendertest::driverFile(u"tq7140.fnt"), file);
  ASSERT_EQ(GenPageWriteDataFile(&m_pdev), 0);
  // The comparison covers the whole job, so neither a header nor padding may surround the copied
  // bytes.
  EXPECT_EQ(Output(), file);
}

TEST_F(GenPageDataFileTest, FailedWriteStopsTheCopy) {
  pftest::writeHostFile(rendertest::driverFile(u"tq7140.fnt"), outputtest::ramp(20000));
  // The source file can still be read; switching the sink makes the invalid handle below the only
  // cause of failure.
  ASSERT_EQ(OutSetSink(m_stream, Qvpf::kOutSinkFile), 0);
  m_stream->outputFile = INVALID_HANDLE_VALUE;  // every write to the sink fails
  EXPECT_EQ(GenPageWriteDataFile(&m_pdev), -1);
  EXPECT_EQ(host::messageBoxes().size(), 1u);  // one failed block, the rest not written
}

TEST_F(GenPageDataFileTest, MissingFileFails) {
  EXPECT_EQ(GenPageWriteDataFile(&m_pdev), -1);
  EXPECT_TRUE(Output().empty());
}

TEST_F(GenPageDataFileTest, NameMustBeAPlainFileName) {
  // The file really exists at the absolute path, so for that name -1 comes from the check of the
  // name and not from a failed open.
  pftest::writeHostFile(u"C:\\Windows\\evil.fnt", {1, 2, 3});
  // The names cover climbing out of the folder, a drive path and a subfolder written with a
  // forward slash.
  for (const char* name : {"..\\..\\..\\..\\evil.fnt", "C:\\Windows\\evil.fnt", "sub/evil.fnt"}) {
    WithDataFile(name);
    EXPECT_EQ(GenPageWriteDataFile(&m_pdev), -1) << name;
  }
  EXPECT_TRUE(Output().empty());
}

}  // namespace gen_page_test
