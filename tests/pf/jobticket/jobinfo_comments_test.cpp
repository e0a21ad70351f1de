// tests/pf/jobticket/jobinfo_comments_test.cpp - the job-information comment record, its
// page table and the trailer lines, against the texts and values of the comment format

#include "jobinfo_lines.h"
#include "qvjobticket/jobinfo_comments.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Qvpf;

// Drives the job-information comment record from end to end: a record is created, pages are
// appended, job values are applied, and the trailer is read back in pieces and compared with the
// expected texts. The later tests go below the trailer, to the page table, the page-size text, the
// paper-source mapping and inserted pages. Each record sits in a unique_ptr whose deleter calls
// JobInfoFreeComments, so an ASSERT that leaves a test early still frees it. Where a test uses
// both pages and job values, the pages are appended first.
struct RecordFree {
  void operator()(JobInfoComments* r) const { JobInfoFreeComments(r); }
};
using Record = std::unique_ptr<JobInfoComments, RecordFree>;

// The whole trailer as the job control forms it: the universal exit, the comment lines
// in 513-byte pieces, then "@PJL EOJ" and LF.
std::string Trailer(JobInfoComments* r, size_t piece = 513, int* calls = nullptr) {
  std::string out;
  char uel[14];
  // The count is ESC plus the eight characters of "%-12345X". The terminator is not counted, and
  // the append below leaves it out of the trailer.
  EXPECT_EQ(JobInfoWriteUel(uel, sizeof uel), 9);
  out.append(uel, 9);
  std::vector<char> buffer(piece);
  // Starting at 1 makes the loop call the writer at least once. The record itself keeps the
  // position between calls, since only the buffer is passed again.
  int more = 1, n = 0;
  while (more == 1) {
    const int got = JobInfoWriteComments(r, buffer.data(), buffer.size(), &more);
    EXPECT_GE(got, 0);
    // A failed call may leave more at 1, so without this break the loop would not end, and the
    // cast below would turn -1 into a huge length.
    if (got < 0) break;
    out.append(buffer.data(), static_cast<size_t>(got));
    ++n;
  }
  if (calls != nullptr) *calls = n;
  char eoj[14];
  const int a = JobInfoAppendAnsi(u"@PJL EOJ", eoj, sizeof eoj);
  EXPECT_EQ(a, 8);
  // Starts on the terminator of the first text and overwrites it, with 14 - 8 = 6 bytes left. The
  // nine bytes appended next are 8 + 1, again without a terminator.
  EXPECT_EQ(JobInfoAppendAnsi(u"\n", eoj + a, sizeof eoj - a), 1);
  out.append(eoj, 9);
  return out;
}

std::vector<std::string> Lines(JobInfoComments* r) { return pftest::JobInfoLines(r); }
using pftest::HasKeyLine;
using pftest::HasLine;
using pftest::JobInfoExampleJob;
using pftest::JobInfoExamplePage;
using pftest::kJobInfoPrefix;

// Compares the whole string, so a changed line order, a missing line or a CR before the LF fails
// here even when each line's text is right.
TEST(JobInfoTrailer, OnePageA4JobIsByteExact) {
  Record r(JobInfoNewComments());
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(JobInfoAppendPage(r.get(), JobInfoExamplePage()), 0);
  JobInfoApplyJobValues(r.get(), JobInfoExampleJob());
  const char* lines[] = {"VERSION=1.3.0",
                         "BEGIN",
                         "PDLTYPE=PDL[PCLXL]:VERSION[2.1.0]",
                         "JOBTYPE=PRINT",
                         "STOREDJOBTYPE=IMMEDIATE",
                         "JOBCOPIES=1",
                         "PAGECOPIES=1",
                         "DUPLEXTYPE=SIMPLEX",
                         "COLORMODE=GRAYSCALE",
                         "NUP=1",
                         "POSTER=1",
                         "BOOKLETTYPE=TYPE[NOBOOKLET]",
                         "PAGEORDER=1TON",
                         "STAPLE=OFF",
                         "PUNCH=OFF",
                         "SLIPSHEET=NOSLIPSHEET",
                         "TONERSAVE=OFF",
                         "PHYSICALPAGES=1",
                         "LOGICALPAGES=1",
                         "ESTIMATEDSHEETS=1",
                         "PASSTHROUGH=OFF",
                         "PAGEINFOBEGIN",
                         "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[1]:DUPLEX[SIMPLEX]",
                         "PAGEINFOEND",
                         "END"};
  std::string expected = "\x1b%-12345X";
  for (const char* l : lines) expected += std::string(kJobInfoPrefix) + l + "\n";
  expected += "@PJL EOJ\n";
  EXPECT_EQ(Trailer(r.get()), expected);
}

TEST(JobInfoTrailer, JobWithoutPagesHasNoPageLines) {
  Record r(JobInfoNewComments());
  ASSERT_NE(r, nullptr);
  JobInfoApplyJobValues(r.get(), JobInfoExampleJob());
  const auto lines = Lines(r.get());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "VERSION=1.3.0");
  EXPECT_EQ(lines[1], "BEGIN");
  EXPECT_EQ(lines.back(), "END");
  EXPECT_TRUE(HasLine(lines, "JOBTYPE=PRINT"));
  // These are looked up by key, so a line with any value counts as a failure. The two markers
  // below have no value and are looked up as whole lines.
  for (const char* gone : {"PHYSICALPAGES", "PAGEINFO"}) EXPECT_FALSE(HasKeyLine(lines, gone));
  EXPECT_FALSE(HasLine(lines, "PAGEINFOBEGIN"));
  EXPECT_FALSE(HasLine(lines, "PAGEINFOEND"));
}

// With neither pages nor job values the record leaves out every other key instead of writing
// defaults.
TEST(JobInfoTrailer, NewRecordWritesOnlyItsFixedLines) {
  Record r(JobInfoNewComments());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Lines(r.get()), (std::vector<std::string>{"VERSION=1.3.0", "BEGIN", "END"}));
}

// One row holds the five inputs that decide the MODE and COLORS parts and the exact page line they
// must give. The name becomes the suffix of the test name, so it must be unique and hold only
// letters, digits and underscores.
struct PageLineCase {
  const char* name;
  LONG colorMode, contentKind, detected, colorCount, colorSwitch;
  const char* line;
};

class JobInfoPageLineTest : public ::testing::TestWithParam<PageLineCase> {};

TEST_P(JobInfoPageLineTest, WritesTheModeParts) {
  const PageLineCase& c = GetParam();
  Record r(JobInfoNewComments());
  ASSERT_NE(r, nullptr);
  // Starts from the example page so that size, tray and duplex stay constant and only the mode
  // parts differ between rows.
  JobInfoPageInput p = JobInfoExamplePage();
  p.colorMode = c.colorMode;
  p.contentKind = c.contentKind;
  p.detectedColor = c.detected;
  p.colorCount = c.colorCount;
  p.colorCountSwitch = c.colorSwitch;
  ASSERT_EQ(JobInfoAppendPage(r.get(), p), 0);
  EXPECT_TRUE(HasLine(Lines(r.get()), c.line));
}

// Content kind 0 wins over the colour mode: "Blank" asks for mode 2 and still gives EMPTY. Mode 0
// follows the page: detected colour gives COLOR, content kind 1 gives MONOCHROME. COLORS appears
// only with COLOR, and with the count switch off it is 0 although the input count is 5.
INSTANTIATE_TEST_SUITE_P(
    Modes, JobInfoPageLineTest,
    ::testing::Values(
        PageLineCase{"ColourSwitchOff", 2, 2, 0, 5, 0,
                     "PAGEINFO=SIZE[210.0X297.0]:MODE[COLOR]:COLORS[0]:INTRAY[1]:DUPLEX[SIMPLEX]"},
        PageLineCase{"ColourCounted", 2, 2, 0, 5, 1,
                     "PAGEINFO=SIZE[210.0X297.0]:MODE[COLOR]:COLORS[5]:INTRAY[1]:DUPLEX[SIMPLEX]"},
        PageLineCase{"Monochrome", 1, 2, 2, 5, 1,
                     "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[1]:DUPLEX[SIMPLEX]"},
        PageLineCase{"AutoDetectedColour", 0, 2, 2, 3, 1,
                     "PAGEINFO=SIZE[210.0X297.0]:MODE[COLOR]:COLORS[3]:INTRAY[1]:DUPLEX[SIMPLEX]"},
        PageLineCase{"AutoBlackOnly", 0, 1, 2, 3, 1,
                     "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[1]:DUPLEX[SIMPLEX]"},
        PageLineCase{"Blank", 2, 0, 2, 3, 1,
                     "PAGEINFO=SIZE[210.0X297.0]:MODE[EMPTY]:INTRAY[1]:DUPLEX[SIMPLEX]"},
        PageLineCase{"OtherColourCode", 5, 2, 0, 0, 0,
                     "PAGEINFO=SIZE[210.0X297.0]:MODE[UNKNOWN]:INTRAY[1]:DUPLEX[SIMPLEX]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JobInfoTrailer, BlankPagesAreNotCountedAsPhysical) {
  Record r(JobInfoNewComments());
  ASSERT_NE(r, nullptr);
  JobInfoPageInput p = JobInfoExamplePage();
  ASSERT_EQ(JobInfoAppendPage(r.get(), p), 0);
  // Only the content kind changes, so the second page differs from the first in nothing but being
  // blank. It is left out of the count yet keeps its own page line.
  p.contentKind = 0;
  ASSERT_EQ(JobInfoAppendPage(r.get(), p), 0);
  const auto lines = Lines(r.get());
  EXPECT_TRUE(HasLine(lines, "PHYSICALPAGES=1"));
  EXPECT_TRUE(HasLine(lines, "PAGEINFO=SIZE[210.0X297.0]:MODE[EMPTY]:INTRAY[1]:DUPLEX[SIMPLEX]"));
}

TEST(JobInfoTrailer, ThousandPagesInOrderAcrossPieces) {
  Record r(JobInfoNewComments());
  ASSERT_NE(r, nullptr);
  JobInfoPageInput p = JobInfoExamplePage();
  for (int i = 0; i < 1000; ++i) {
    p.paperSource = i % 2 == 0 ? 1 : 7;  // INTRAY[1] and INTRAY[0] alternate
    ASSERT_EQ(JobInfoAppendPage(r.get(), p), 0);
  }
  int calls = 0;
  const std::string t = Trailer(r.get(), 513, &calls);
  // A page line takes 93 bytes: the 23-byte prefix, 69 characters and LF. Five fit into 513 bytes,
  // so 1000 pages need about 200 calls.
  EXPECT_GT(calls, 100);
  // Each piece ends at a line end: every line begins with the prefix.
  std::vector<std::string> pages;
  // Skips the nine bytes of the universal exit. The loop also stops nine bytes before the end,
  // because "@PJL EOJ" and its LF carry no prefix.
  size_t at = 9;
  while (at < t.size() - 9) {
    const size_t lf = t.find('\n', at);
    ASSERT_NE(lf, std::string::npos);
    const std::string line = t.substr(at, lf - at);
    ASSERT_EQ(line.rfind(kJobInfoPrefix, 0), 0u) << line;
    // The equals sign keeps PAGEINFOBEGIN and PAGEINFOEND out of the count.
    if (line.find("PAGEINFO=") != std::string::npos) pages.push_back(line);
    at = lf + 1;
  }
  ASSERT_EQ(pages.size(), 1000u);
  for (size_t i = 0; i < pages.size(); ++i)
    EXPECT_NE(pages[i].find(i % 2 == 0 ? "INTRAY[1]" : "INTRAY[0]"), std::string::npos) << i;
  EXPECT_NE(t.find("PHYSICALPAGES=1000\n"), std::string::npos);
}

TEST(JobInfoTrailer, PiecesNeverSplitALine) {
  Record r(JobInfoNewComments());
  ASSERT_NE(r, nullptr);
  // Thirty page lines of 93 bytes make 2790 bytes, far more than one buffer, so the loop below
  // sees several pieces.
  for (int i = 0; i < 30; ++i) ASSERT_EQ(JobInfoAppendPage(r.get(), JobInfoExamplePage()), 0);
  std::vector<char> buffer(513);
  int more = 1;
  while (more == 1) {
    const int got = JobInfoWriteComments(r.get(), buffer.data(), buffer.size(), &more);
    // Must be an ASSERT: the check of the last byte indexes got - 1, which is valid only for a
    // positive count.
    ASSERT_GT(got, 0);
    EXPECT_LE(got, 513);
    EXPECT_EQ(buffer[static_cast<size_t>(got) - 1], '\n');
    EXPECT_EQ(std::string(buffer.data(), 23), kJobInfoPrefix);
  }
}

TEST(JobInfoTrailer, BufferTooSmallForALineFails) {
  Record r(JobInfoNewComments());
  ASSERT_NE(r, nullptr);
  // Twenty bytes cannot hold even the 23-byte line prefix.
  char small[20];
  // Starts at 0 so that the 1 expected below can only come from the failed call, which reports
  // that lines are still waiting.
  int more = 0;
  EXPECT_EQ(JobInfoWriteComments(r.get(), small, sizeof small, &more), -1);
  EXPECT_EQ(more, 1);
  EXPECT_EQ(JobInfoWriteComments(nullptr, small, sizeof small, &more), -1);
  EXPECT_EQ(JobInfoWriteComments(r.get(), nullptr, 513, &more), -1);
}

TEST(JobInfoTrailer, TextHelpersCheckTheirBuffer) {
  char buf[14];
  EXPECT_EQ(JobInfoWriteUel(buf, sizeof buf), 9);
  // Both strings are built with an explicit length of 10, so the terminator takes part in the
  // comparison.
  EXPECT_EQ(std::string(buf, 10), std::string("\x1b%-12345X\0", 10));
  EXPECT_EQ(JobInfoWriteUel(nullptr, 14), kJobInfoBadBuffer);
  EXPECT_EQ(JobInfoWriteUel(buf, 9), kJobInfoBadBuffer);  // no room for the terminator
  // Eight characters need nine bytes with the terminator: a size of 8 is refused, a size of 9
  // returns 8.
  EXPECT_EQ(JobInfoAppendAnsi(u"@PJL EOJ", buf, 8), kJobInfoBadBuffer);
  EXPECT_EQ(JobInfoAppendAnsi(u"@PJL EOJ", buf, 9), 8);
  EXPECT_STREQ(buf, "@PJL EOJ");
  EXPECT_EQ(JobInfoAppendAnsi(nullptr, buf, 14), kJobInfoBadBuffer);
}

// Fills the table to its exact capacity: the first 100 entries and 3200 more in two further blocks
// make 3300, so Room equals Count at the end.
TEST(JobInfoPageTable, GrowsPastOneBlockKeepingEveryEntry) {
  JobInfoPageTable t;
  ASSERT_TRUE(t.Init());
  EXPECT_EQ(t.Room(), 100u);
  for (int32_t i = 1; i <= 3300; ++i) {
    JobInfoPageEntry* e = t.Append();
    ASSERT_NE(e, nullptr);
    // A new entry must arrive zeroed. This is checked before the test writes its own number into
    // it.
    EXPECT_EQ(e->tray, 0);
    e->tray = i;
    EXPECT_EQ(t.Current(), e);
  }
  EXPECT_EQ(t.Count(), 3300u);
  EXPECT_EQ(t.Room(), 3300u);
  EXPECT_EQ(t.Blocks(), 3u);
  // Entries are numbered from 1, and each must still hold its number after the table has grown.
  // Seek also moves the current entry, and it gives null for 0 and for one past the count.
  for (uint32_t n = 1; n <= 3300; ++n) ASSERT_EQ(t.At(n)->tray, static_cast<int32_t>(n));
  EXPECT_EQ(t.Seek(1601)->tray, 1601);
  EXPECT_EQ(t.Current()->tray, 1601);
  EXPECT_EQ(t.Seek(0), nullptr);
  EXPECT_EQ(t.Seek(3301), nullptr);
}

TEST(JobInfoPageSize, FormatsSmallerFirst) {
  char s[16];
  // Sizes are in tenths of a millimetre, so 2100 becomes 210.0. The return value is the text
  // length without the terminator.
  EXPECT_EQ(JobInfoFormatPageSize(2100, 2970, FALSE, s), 11);
  EXPECT_STREQ(s, "210.0X297.0");
  JobInfoFormatPageSize(2794, 2159, FALSE, s);
  EXPECT_STREQ(s, "215.9X279.4");
  JobInfoFormatPageSize(1000, 1480, TRUE, s);
  EXPECT_STREQ(s, "*100.0X148.0");
  // The full text "*99999.9X99999.9" has 16 characters. The 16-byte buffer keeps 15 and the
  // terminator, so the last digit is dropped.
  EXPECT_EQ(JobInfoFormatPageSize(999999, 999999, TRUE, s), 15);  // cut at 15
  EXPECT_STREQ(s, "*99999.9X99999.");
}

TEST(JobInfoPageSize, CustomPageLine) {
  Record r(JobInfoNewComments());
  ASSERT_NE(r, nullptr);
  JobInfoPageInput p = JobInfoExamplePage();
  p.paperWidth = 1000;
  p.paperLength = 1480;
  // This flag puts the star in front of the size.
  p.customSize = TRUE;
  ASSERT_EQ(JobInfoAppendPage(r.get(), p), 0);
  EXPECT_TRUE(
      HasLine(Lines(r.get()), "PAGEINFO=SIZE[*100.0X148.0]:MODE[MONOCHROME]:INTRAY[1]:DUPLEX[SIMPLEX]"));
}

TEST(JobInfoTray, MapsPaperSources) {
  // Several source codes share one tray number, and 7 maps to tray 0. Codes 5 and 0 belong to no
  // tray here and give 32768.
  const std::pair<LONG, int32_t> rows[] = {
      {7, 0},   {1, 1},   {272, 1}, {3, 2},   {271, 2},   {2, 3},     {261, 3},   {257, 4},
      {262, 4}, {4, 5},   {260, 5}, {277, 5}, {273, 6},   {274, 6},   {275, 6},   {283, 6},
      {268, 7}, {276, 7}, {264, 8}, {265, 201}, {266, 202}, {267, 203}, {5, 32768}, {0, 32768}};
  for (const auto& [code, tray] : rows) EXPECT_EQ(JobInfoTrayOfSource(code), tray) << code;
}

struct DuplexCase {
  LONG booklet, pageSwitch, pageDuplex, setupDuplex;
  const char* part;
};

TEST(JobInfoPageDuplex, FollowsBookletPageAndSetup) {
  // Booklet wins and gives TUMBLE. Otherwise, with the page switch on, the page code alone
  // decides: 1 SIMPLEX, 2 DUPLEX, 3 TUMBLE. With it off and page code 3, setup code 1 gives TUMBLE
  // and 2 gives DUPLEX, so the two code sets are numbered differently.
  const DuplexCase cases[] = {
      {1, 0, 0, 2, "DUPLEX[TUMBLE]"},  {0, 1, 2, 1, "DUPLEX[DUPLEX]"},
      {0, 1, 3, 2, "DUPLEX[TUMBLE]"},  {0, 1, 1, 2, "DUPLEX[SIMPLEX]"},
      {0, 0, 3, 1, "DUPLEX[TUMBLE]"},  {0, 0, 3, 2, "DUPLEX[DUPLEX]"},
      {0, 0, 0, 3, "DUPLEX[SIMPLEX]"},
  };
  for (const DuplexCase& c : cases) {
    Record r(JobInfoNewComments());
    ASSERT_NE(r, nullptr);
    JobInfoPageInput p = JobInfoExamplePage();
    p.booklet = c.booklet;
    p.pageDuplexSwitch = c.pageSwitch;
    p.pageDuplex = c.pageDuplex;
    p.setupDuplex = c.setupDuplex;
    ASSERT_EQ(JobInfoAppendPage(r.get(), p), 0);
    const auto lines = Lines(r.get());
    bool found = false;
    // The record has a single page, so one line sets found. Looking only there keeps the job's own
    // duplex line out of the search.
    for (const auto& l : lines)
      if (l.rfind("PAGEINFO=", 0) == 0) found = l.find(c.part) != std::string::npos;
    EXPECT_TRUE(found) << c.part << " " << c.booklet << c.pageSwitch << c.pageDuplex;
  }
}

TEST(JobInfoInsertedPage, CoverPageSizeByte) {
  struct Case {
    size_t size;
    BYTE kind;
    const char* line;
  };
  const Case cases[] = {
      {14, 2, "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[0]:DUPLEX[SIMPLEX]"},
      {14, 0, "PAGEINFO=SIZE[215.9X279.4]:MODE[MONOCHROME]:INTRAY[0]:DUPLEX[SIMPLEX]"},
      {14, 1, "PAGEINFO=MODE[MONOCHROME]:INTRAY[0]:DUPLEX[SIMPLEX]"},
      // Byte 13 lies past a 13-byte item: no size.
      {13, 2, "PAGEINFO=MODE[MONOCHROME]:INTRAY[0]:DUPLEX[SIMPLEX]"},
  };
  for (const Case& c : cases) {
    Record r(JobInfoNewComments());
    ASSERT_NE(r, nullptr);
    // One byte longer than the stated size, so byte 13 can be written even for the 13-byte item.
    // That item holds kind 2, which would show up as a 210.0X297.0 size if the byte were read.
    std::vector<BYTE> item(c.size + 1, 0xEE);
    item[13] = c.kind;
    ASSERT_EQ(JobInfoAppendInsertedPage(r.get(), item.data(), c.size), 0);
    EXPECT_TRUE(HasLine(Lines(r.get()), c.line)) << c.size << " " << int(c.kind);
  }
}

}  // namespace
