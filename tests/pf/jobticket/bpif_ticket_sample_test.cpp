// tests/pf/jobticket/bpif_ticket_sample_test.cpp - whole XML tickets of the sample printer
// The value tables come from the sample description (tq7140_bpif.vnfi): paper type 1
// Plain "stationery", 2 Recycled; colour 1 White "white", 2 Yellow; duplex 2 long edge;
// cover printing 1 "print-front", 2 "print-back", 3 twice (the later "print-both"); sizes
// 9 A4 "(21000,29700)", 11 A5 without parentheses, 256 SpecifySize; tray 8 the inserter;
// insert position 1 "Before".

#include "qvjobticket/bpif_ticket.h"
#include "qvjobticket/jclmaker.h"

#include "bpif_summary.h"
#include "hex_fixture.h"
#include "papersize/sample_papersize.h"
#include "qvpf/jobinfo.h"

#include "host/system.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace bpif_ticket_sample_test {

using namespace Qvpf;
using bpiftest::Deeper;
using bpiftest::Join;
using bpiftest::Lines;
using bpiftest::Media;
using bpiftest::Range;
using bpiftest::Summary;
using bpiftest::Ticket;

// Feeds hand-built page summaries to CBPIFTicket::Build and compares the whole ticket text with an
// expected one. Input comes from Summary's chained calls, or from hex fixtures; expected text is
// put together from Lines fragments that carry their own depth and are joined by Ticket. Options
// set on the shared m_mgr before a build change what the builder finds, so a test calls Set first
// and Build after. One test goes further and runs the BPIF maker and the PJL maker into one
// string, to check how ticket and job header meet.
const std::string kUel = "\x1B%-12345X";

// The order is size, colour, paper type, tray. With equal codes for colour and type a swap would
// not show here; {77, 9, 2, 0} and {256, 2, 3, 1, ...} further down tell the two apart.
constexpr Media kA4Plain{9, 1, 1, 1};

// `media-col` of kA4Plain with its elements, `media-col` at depth 0.
const Lines kA4PlainCol = {
    {0, R"(<media-col syntax="collection">)"},
    {1, R"(<media-type syntax="keyword">stationery</media-type>)"},
    {1, R"(<media-color syntax="keyword">white</media-color>)"},
    {1, R"(<media-size syntax="collection">)"},
    {2, R"(<x-dimension syntax="integer">21000</x-dimension>)"},
    {2, R"(<y-dimension syntax="integer">29700</y-dimension>)"},
    {1, R"(</media-size>)"},
    {0, R"(</media-col>)"},
};

// A cover group at depth 2 with cover type \p type and \p col at depth 3.
Lines CoverGroup(const char* element, const char* type, const Lines& col) {
  // The cover type has to come before the media-col lines, since tickets are compared as whole
  // strings and order counts.
  Lines lines = {{2, std::string("<") + element + R"( syntax="collection">)"},
                 {3, std::string(R"(<cover-type syntax="keyword">)") + type + "</cover-type>"}};
  // The fragment starts at depth 0, so moving it by 3 puts media-col at 3, media-type at 4 and
  // x-dimension at 5.
  for (const auto& l : Deeper(col, 3)) lines.push_back(l);
  lines.push_back({2, std::string("</") + element + ">"});
  return lines;
}

// One insert `value` at depth 3 (after page \p page, \p count sheets, kA4PlainCol).
Lines InsertValue(const char* page, const char* count) {
  // Page and count are passed as the text expected in the ticket, not as the record's numbers: a
  // "before" insert recorded for page 7 is expected here as "0".
  Lines lines = {
      {3, R"(<value syntax="collection">)"},
      {4, std::string(R"(<insert-after-page-number syntax="integer">)") + page +
              "</insert-after-page-number>"},
      {4, std::string(R"(<insert-count syntax="integer">)") + count + "</insert-count>"},
  };
  // One level deeper than in a cover, because the media-col sits inside a value element that is
  // itself at depth 3.
  for (const auto& l : Deeper(kA4PlainCol, 4)) lines.push_back(l);
  lines.push_back({3, "</value>"});
  return lines;
}

// One exception `value` at depth 3: pages 3 to 5, long edge, kA4PlainCol.
const Lines kException3To5 = Join({{{3, R"(<value syntax="collection">)"}},
                                   Range(4, "input-documents", "1", "1"),
                                   Range(4, "pages", "3", "5"),
                                   {{4, R"(<sides syntax="keyword">two-sided-long-edge</sides>)"}},
                                   Deeper(kA4PlainCol, 4),
                                   {{3, "</value>"}}});

// Wraps finished values in one 1setOf element at depth 2. The values are copied as they are, so
// they must already be at depth 3. One call stands for one unbroken run of records of a kind; a
// run that is interrupted needs two calls.
Lines Group(const char* element, std::initializer_list<Lines> values) {
  Lines lines = {{2, std::string("<") + element + R"( syntax="1setOf">)"}};
  for (const Lines& v : values) lines.insert(lines.end(), v.begin(), v.end());
  lines.push_back({2, std::string("</") + element + ">"});
  return lines;
}

// Adds the build and header steps to the sample printer's fixture, which supplies m_mgr. Each
// build makes a new holder, but all of them read the same manager, so an option set in a test
// holds for the builds that follow in it.
class BpifSampleTest : public pftest::SamplePaperSizeTest {
 protected:
  /// The ticket of \p summary, or none.
  std::optional<std::string> Build(const Summary& summary) { return Build(summary.Bytes()); }
  // Turns a refused summary into nullopt, so that a test can tell "no ticket" from an empty text.
  std::optional<std::string> Build(const std::vector<BYTE>& bytes) {
    CBPIFTicketHolder holder(&m_mgr);
    // The marker text checks both outcomes: a refused build must leave the caller's string alone,
    // and a successful one must replace it, since a kept prefix would break the comparison with
    // the expected ticket.
    std::string out = "untouched";
    if (!CBPIFTicket::Build(holder, bytes.data(), bytes.size(), out)) {
      EXPECT_EQ(out, "untouched");
      return std::nullopt;
    }
    return out;
  }
  // A failed ASSERT leaves only this helper, not the calling test; the failure is recorded and the
  // test runs on with the old option.
  void Set(const char* feature, const char* option) {
    ASSERT_EQ(m_mgr.SetOptionString(feature, option), S_OK) << feature << " " << option;
  }
  /// The job header of the BPIF maker and then the PJL maker, over \p summary.
  std::string Header(const Summary& summary) {
    // The makers get no summary as an argument. It reaches them through the manager under this
    // name, so it must be stored before they run.
    EXPECT_EQ(m_mgr.SetBinaryValue("SpecialPagesSummary", summary.Bytes().data(),
                                   static_cast<DWORD>(summary.Bytes().size())),
              S_OK);
    // Both makers work on this one record, tied to the same manager as the summary.
    JobInfoRecord record;
    record.SetDeviceModelMgr(&m_mgr);
    std::string text;
    CBPIFMaker bpif(&m_mgr, &record);
    // MakeHeader is run only when the feature is enabled. It must also report success when the
    // summary gives no ticket, as having no special pages is no error for the job.
    if (bpif.IsSpecialPagesEnabled()) {
      EXPECT_TRUE(bpif.MakeHeader(text));
    }
    // Goes on in the same string, so the PJL lines land behind the ticket. Running this maker
    // first would put the XML after the line that enters the printer language.
    CBJCLMaker pjl(&m_mgr, &record, nullptr);
    EXPECT_TRUE(pjl.MakeHeader(text));
    return text;
  }
};

// --- the frame and the job header --------------------------------------------------------

TEST_F(BpifSampleTest, OneFrontCoverGivesTheFrame) {
  // Cover code 1 is looked up in the cover-printing table and comes out as "print-front"; the four
  // media codes 9, 1, 1, 1 give the complete kA4PlainCol.
  const auto ticket = Build(Summary().Front(1, kA4Plain).End());
  // Must be an ASSERT, here and in the tests below: reading an empty optional on the next line
  // would be undefined behaviour.
  ASSERT_TRUE(ticket.has_value());
  EXPECT_EQ(*ticket, Ticket({CoverGroup("cover-front", "print-front", kA4PlainCol)}));
}

// Runs the same header three times: switch off, switch on, and switch on with a summary that has
// no entry. The PJL part has to be identical in all three.
TEST_F(BpifSampleTest, HeaderStartsWithTheTicketAndGoesOnWithTheUniversalExit) {
  const Summary summary = Summary().Front(1, kA4Plain).End();
  // The fields run year, month, day of the week, day, so 2, 6, 3 is Saturday, 3 February. The time
  // is fixed once for the three headers; with a running clock the expected TIME line could not be
  // a constant.
  host::setClock(SYSTEMTIME{2024, 2, 6, 3, 9, 5, 7, 0});  // the header's date and time
  // Lines end in a bare line feed here, and the last one enters HBPL, the language used when no
  // test option picks another.
  const std::string pjl = kUel +
                          "@PJL COMMENT DATE=02/03/2024\n"
                          "@PJL COMMENT TIME=09:05:07\n"
                          "@PJL JOB MODE=PRINTER\n"
                          "@PJL SET JOBATTR=\"@LUNA=User\"\n"
                          "@PJL SET JOBATTR=\"@TRCH=ON\"\n"
                          "@PJL SET DUPLEX=OFF\n"
                          "@PJL SET BINDING=LONGEDGE\n"
                          "@PJL SET JOBATTR=\"@MSIP=NORMAL\"\n"
                          "@PJL SET ECONOMODE=OFF\n"
                          "@PJL SET RET=OFF\n"
                          "@PJL SET JOBATTR=\"@IREC=OFF\"\n"
                          "@PJL SET JOBATTR=\"@TRAP=OFF\"\n"
                          "@PJL SET JOBATTR=\"@JOAU=\"\n"
                          "@PJL SET JOBATTR=\"@CNAM=QVHOST\"\n"
                          "@PJL SET JOBATTR=\"@IDFT=1\"\n"
                          "@PJL ENTER LANGUAGE=HBPL\n";
  // The summary is already stored at this point and would give a ticket, so it is the switch alone
  // that keeps the XML out.
  EXPECT_EQ(Header(summary), pjl) << "the switch is OFF by default";

  // Stays on for the rest of the test, including the last check with the empty summary.
  Set("pfsst_BPIF_SpecialPages", "ON");
  const std::string header = Header(summary);
  // Nothing stands between the two parts: the expected header is the plain concatenation of ticket
  // and PJL text.
  EXPECT_EQ(header, Ticket({CoverGroup("cover-front", "print-front", kA4PlainCol)}) + pjl);
  // Calling rfind with position 0 tests only the start of the string, so it works as "starts
  // with".
  EXPECT_EQ(header.rfind("<?xml", 0), 0u) << "no byte-order mark, no leading break";
  // The closing tag must be followed at once by the universal exit, without a line break in
  // between.
  EXPECT_NE(header.find("</bpif>" + kUel), std::string::npos);

  // A summary too short for any record: the PJL lines alone.
  EXPECT_EQ(Header(Summary().End()), pjl);
}

// Four ways to get no ticket: fewer than four bytes, four bytes and nothing behind them, an end
// record with no entry before it, and an entry with no end record after it.
TEST_F(BpifSampleTest, SummaryOfThreeBytesGivesNoTicket) {
  EXPECT_FALSE(Build(std::vector<BYTE>{0, 0, 0}).has_value());
  EXPECT_FALSE(Build(std::vector<BYTE>{0, 0, 0, 0}).has_value());
  EXPECT_FALSE(Build(Summary().End()).has_value()) << "no entry";
  // The front cover is complete and its code is listed, yet without the closing record the whole
  // summary is refused.
  Summary noEnd = Summary().Front(1, kA4Plain);
  EXPECT_FALSE(Build(noEnd).has_value());
}

// --- value tables ------------------------------------------------------------------------

TEST_F(BpifSampleTest, ExceptionOfPagesThreeToFiveLineByLine) {
  // Duplex 2 and paper type 2 listed, colour 9 not, size 77 not in the paper-size table.
  const auto ticket = Build(Summary().Exception(3, 5, 2, {77, 9, 2, 0}).End());
  ASSERT_TRUE(ticket.has_value());
  // Each code is looked up on its own: colour 9 and size 77 only drop their elements, while paper
  // type 2 still gives its line and media-col stays. The bounds 1 and 1 of input-documents do not
  // come from the record, which carries just the pages 3 and 5. The lines are spelled out here
  // without Range or Group, so the shape those helpers produce is pinned down once in full.
  EXPECT_EQ(*ticket, Ticket({{
                         {2, R"(<page-overrides syntax="1setOf">)"},
                         {3, R"(<value syntax="collection">)"},
                         {4, R"(<input-documents syntax="1setOf">)"},
                         {5, R"(<value syntax="rangeOfInteger">)"},
                         {6, R"(<lower-bound syntax="integer">1</lower-bound>)"},
                         {6, R"(<upper-bound syntax="integer">1</upper-bound>)"},
                         {5, R"(</value>)"},
                         {4, R"(</input-documents>)"},
                         {4, R"(<pages syntax="1setOf">)"},
                         {5, R"(<value syntax="rangeOfInteger">)"},
                         {6, R"(<lower-bound syntax="integer">3</lower-bound>)"},
                         {6, R"(<upper-bound syntax="integer">5</upper-bound>)"},
                         {5, R"(</value>)"},
                         {4, R"(</pages>)"},
                         {4, R"(<sides syntax="keyword">two-sided-long-edge</sides>)"},
                         {4, R"(<media-col syntax="collection">)"},
                         {5, R"(<media-type syntax="keyword">stationery-recycled</media-type>)"},
                         {4, R"(</media-col>)"},
                         {3, R"(</value>)"},
                         {2, R"(</page-overrides>)"},
                     }}));
}

// Size code 256 takes the dimensions from the record instead of the table. The record holds 2970
// first and 2100 second, but the second one becomes x: 2100 * 10 = 21000 and 2970 * 10 = 29700,
// the same numbers the table gives for A4.
TEST_F(BpifSampleTest, CustomSizeIsWrittenTimesTen) {
  const auto ticket = Build(Summary().Front(2, {256, 2, 3, 1, 2970, 2100}).End());
  ASSERT_TRUE(ticket.has_value());
  // Paper type 3 (Thick) has no code: no media-type; the ticket is still written.
  const Lines col = {
      {0, R"(<media-col syntax="collection">)"},
      {1, R"(<media-color syntax="keyword">yellow</media-color>)"},
      {1, R"(<media-size syntax="collection">)"},
      {2, R"(<x-dimension syntax="integer">21000</x-dimension>)"},
      {2, R"(<y-dimension syntax="integer">29700</y-dimension>)"},
      {1, R"(</media-size>)"},
      {0, R"(</media-col>)"},
  };
  // The element name follows the kind of record and the cover type follows the code, so a front
  // cover with code 2 properly reads "print-back".
  EXPECT_EQ(*ticket, Ticket({CoverGroup("cover-front", "print-back", col)}));
}

// A size that cannot be split into two numbers costs the ticket only its media-size, unlike an
// unknown cover code, which costs the whole ticket.
TEST_F(BpifSampleTest, SizeWithoutItsParenthesesIsLeftOut) {
  // A5's value "21000,14800" has no "(": no media-size, the rest stands.
  const auto ticket = Build(Summary().Front(1, {11, 1, 1, 1}).End());
  ASSERT_TRUE(ticket.has_value());
  // The group is missing altogether; an empty media-size or one with a single dimension would fail
  // the comparison.
  const Lines col = {
      {0, R"(<media-col syntax="collection">)"},
      {1, R"(<media-type syntax="keyword">stationery</media-type>)"},
      {1, R"(<media-color syntax="keyword">white</media-color>)"},
      {0, R"(</media-col>)"},
  };
  EXPECT_EQ(*ticket, Ticket({CoverGroup("cover-front", "print-front", col)}));
}

// Size 9, colour 1 and type 1 are all listed and would normally give three elements. Tray 8
// overrides them with a single media-type, whose syntax is "name" and not "keyword".
TEST_F(BpifSampleTest, InserterTrayGivesOnlyTheInterposer) {
  const auto ticket = Build(Summary().Insert(0, 4, 2, {9, 1, 1, 8}).End());
  ASSERT_TRUE(ticket.has_value());
  EXPECT_EQ(*ticket,
            Ticket({{
                {2, R"(<insert-sheet syntax="1setOf">)"},
                {3, R"(<value syntax="collection">)"},
                {4, R"(<insert-after-page-number syntax="integer">4</insert-after-page-number>)"},
                {4, R"(<insert-count syntax="integer">2</insert-count>)"},
                {4, R"(<media-col syntax="collection">)"},
                {5, R"(<media-type syntax="name">interposer</media-type>)"},
                {4, R"(</media-col>)"},
                {3, R"(</value>)"},
                {2, R"(</insert-sheet>)"},
            }}));
}

// Position 1 replaces the recorded page: page 7 is dropped and 0 is written. This depends on the
// position table, so the same position keeps its page number when the description lacks that
// table.
TEST_F(BpifSampleTest, InsertBeforeIsAfterPageZero) {
  const auto ticket = Build(Summary().Insert(1, 7, 1, kA4Plain).End());
  ASSERT_TRUE(ticket.has_value());
  EXPECT_EQ(*ticket, Ticket({Group("insert-sheet", {InsertValue("0", "1")})}));
}

// The list model's value fixtures, whole 8283-byte blocks.
TEST_F(BpifSampleTest, ListModelValuesGiveTheirTickets) {
  // A full-size block without entries is treated like a short summary: it gives no ticket.
  EXPECT_FALSE(Build(pftest::SpecialPagesFixture("empty.hex")).has_value());
  const auto ticket = Build(pftest::SpecialPagesFixture("insert_page70000.hex"));
  ASSERT_TRUE(ticket.has_value());
  // The page number keeps only its low sixteen bits: 70000 - 65536 = 4464.
  EXPECT_EQ(*ticket, Ticket({Group("insert-sheet", {InsertValue("4464", "1")})}));
}

// Code 3 belongs to two options of the sample. A table that kept the first one it met would write
// a different cover type here.
TEST_F(BpifSampleTest, LaterOptionOfTheSameCodeWins) {
  const auto ticket = Build(Summary().Front(3, kA4Plain).End());
  ASSERT_TRUE(ticket.has_value());
  EXPECT_EQ(*ticket, Ticket({CoverGroup("cover-front", "print-both", kA4PlainCol)}));
}

// The cover type is the one value that must be found. Here even a good insert record ahead of the
// bad back cover does not save the ticket.
TEST_F(BpifSampleTest, UnlistedCoverCodeGivesNoTicket) {
  EXPECT_FALSE(Build(Summary().Front(9, kA4Plain).End()).has_value());
  // Also when it is not the first entry.
  EXPECT_FALSE(Build(Summary().Insert(0, 1, 1, kA4Plain).Back(7, kA4Plain).End()).has_value());
}

// --- groups ------------------------------------------------------------------------------

const Summary kAllKinds = Summary()
                              .Front(1, kA4Plain)
                              .Back(2, kA4Plain)
                              .Insert(0, 2, 1, kA4Plain)
                              .Insert(0, 6, 3, kA4Plain)
                              .Exception(3, 5, 2, kA4Plain)
                              .End();

// Five records become four groups: the two neighbouring inserts share one insert-sheet element,
// and the groups follow the order of the records.
TEST_F(BpifSampleTest, CoversInsertRunAndException) {
  const auto ticket = Build(kAllKinds);
  ASSERT_TRUE(ticket.has_value());
  EXPECT_EQ(*ticket, Ticket({CoverGroup("cover-front", "print-front", kA4PlainCol),
                             CoverGroup("cover-back", "print-back", kA4PlainCol),
                             Group("insert-sheet", {InsertValue("2", "1"), InsertValue("6", "3")}),
                             Group("page-overrides", {kException3To5})}));
}

// One setting that by itself makes the job a booklet. The name only labels the test.
struct BookletCase {
  const char* name;
  const char* feature;
  const char* option;
};
// Two separate features are covered; any one of these rows is enough, with the other feature left
// at its default.
constexpr BookletCase kBooklet[] = {{"Layout", "BookletLayout", "On"},
                                    {"Fold", "BookletFinishing", "Fold"},
                                    {"FoldAndStaple", "BookletFinishing", "FoldAndStaple"}};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one BpifSampleTest already has.
class BpifBookletTest : public BpifSampleTest, public ::testing::WithParamInterface<BookletCase> {};

// With a booklet the back cover is skipped when it follows another entry, and everything around it
// is written as before. Its code 2 is listed, so the lookup is not what removes it.
TEST_P(BpifBookletTest, BookletPassesOverTheBackCover) {
  Set(GetParam().feature, GetParam().option);
  const auto ticket = Build(kAllKinds);
  ASSERT_TRUE(ticket.has_value());
  EXPECT_EQ(*ticket, Ticket({CoverGroup("cover-front", "print-front", kA4PlainCol),
                             Group("insert-sheet", {InsertValue("2", "1"), InsertValue("6", "3")}),
                             Group("page-overrides", {kException3To5})}));
  // A back cover that is the first entry is written.
  const auto alone = Build(Summary().Back(2, kA4Plain).End());
  ASSERT_TRUE(alone.has_value());
  EXPECT_EQ(*alone, Ticket({CoverGroup("cover-back", "print-back", kA4PlainCol)}));
}

// GoogleTest allows only letters, digits and underscores in these suffixes, and they must differ
// from row to row; keep to that when adding a case.
INSTANTIATE_TEST_SUITE_P(Switches, BpifBookletTest, ::testing::ValuesIn(kBooklet),
                         [](const auto& i) { return std::string(i.param.name); });

// Sets both features to Off explicitly, so that testing for "has a value" instead of for the right
// option would be noticed.
TEST_F(BpifSampleTest, OtherOptionsOfTheBookletFeaturesKeepTheBackCover) {
  Set("BookletLayout", "Off");
  Set("BookletFinishing", "Off");
  const auto ticket = Build(Summary().Front(1, kA4Plain).Back(2, kA4Plain).End());
  ASSERT_TRUE(ticket.has_value());
  EXPECT_EQ(*ticket, Ticket({CoverGroup("cover-front", "print-front", kA4PlainCol),
                             CoverGroup("cover-back", "print-back", kA4PlainCol)}));
}

// Only neighbouring records share a group. The exception closes the first insert-sheet, and the
// later insert opens a new one instead of being moved up to join it.
TEST_F(BpifSampleTest, InterruptedRunOpensItsGroupAgain) {
  const auto ticket = Build(Summary()
                                .Insert(0, 2, 1, kA4Plain)
                                .Exception(3, 5, 2, kA4Plain)
                                .Insert(0, 6, 3, kA4Plain)
                                .End());
  ASSERT_TRUE(ticket.has_value());
  EXPECT_EQ(*ticket, Ticket({Group("insert-sheet", {InsertValue("2", "1")}),
                             Group("page-overrides", {kException3To5}),
                             Group("insert-sheet", {InsertValue("6", "3")})}));
}

// Covers are never merged, even when identical; only inserts and exceptions are collected in a
// set.
TEST_F(BpifSampleTest, TwoFrontCoversEachGetTheirElement) {
  const auto ticket = Build(Summary().Front(1, kA4Plain).Front(1, kA4Plain).End());
  ASSERT_TRUE(ticket.has_value());
  EXPECT_EQ(*ticket, Ticket({CoverGroup("cover-front", "print-front", kA4PlainCol),
                             CoverGroup("cover-front", "print-front", kA4PlainCol)}));
}

TEST_F(BpifSampleTest, GoldenTicketsAreWellFormed) {
  // GTEST_SKIP returns from the test, so machines without the tool report a skip and not a
  // failure.
  if (!bpiftest::HaveXmllint()) GTEST_SKIP() << "xmllint is not installed";
  std::vector<std::string> docs;
  // The braced list holds copies of the summaries and lives until the loop ends, so the reference
  // stays valid for each round.
  for (const Summary& s : {kAllKinds, Summary().Exception(3, 5, 2, {77, 9, 2, 0}).End(),
                           Summary().Front(2, {256, 2, 3, 1, 2970, 2100}).End(),
                           Summary().Insert(0, 4, 2, {9, 1, 1, 8}).End()}) {
    const auto ticket = Build(s);
    ASSERT_TRUE(ticket.has_value());
    docs.push_back(*ticket);
  }
  EXPECT_TRUE(bpiftest::XmllintAccepts(docs));
  // Adds a stray "<" to a good ticket and expects a refusal. Without this, a checker that accepted
  // everything would go unnoticed.
  EXPECT_FALSE(bpiftest::XmllintAccepts({*Build(kAllKinds) + "<"})) << "the check itself";
}

}  // namespace bpif_ticket_sample_test
