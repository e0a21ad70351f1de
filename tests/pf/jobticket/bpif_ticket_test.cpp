// tests/pf/jobticket/bpif_ticket_test.cpp - the XML ticket's writers, codes and tables over
// a manager of plain maps: the text conventions, the "*Value:" code, the paper-size pair,
// tables with missing keys, description texts copied byte for byte, the holder.

#include "qvjobticket/bpif_ticket.h"

#include "bpif_summary.h"
#include "support/settings_mgr.h"

#include "host/host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bpif_ticket_test {

using namespace Qvpf;
using bpiftest::Join;
using bpiftest::Range;
using bpiftest::Summary;
using bpiftest::Ticket;

// Checks the building blocks of the ticket one by one: tag writers, code parser, lookup tables,
// summary loader and holder. The fixture's m_mgr is a settings manager made of maps, which Option
// and Cover fill with feature, option and keyword texts; the tables read them back, and the codes
// in a summary are then looked up in those tables. Since a test lists only what it needs, it can
// show what happens when a key, an option or a whole feature is absent. Options have to be entered
// before the table or ticket that uses them is built.
TEST(BpifWriterTest, ElementsFollowTheTextConventions) {
  std::string out;
  CBPIFTicket::OpenTag(out, "job-template-attributes", CBPIFTicket::Indent(1));
  CBPIFTicket::OpenTagWithSyntax(out, "media-col", "collection", CBPIFTicket::Indent(2));
  CBPIFTicket::ValueElement(out, "insert-count", "integer", "3", CBPIFTicket::Indent(3));
  CBPIFTicket::CloseTag(out, "media-col", CBPIFTicket::Indent(2));
  EXPECT_EQ(out,
            "\r\n\t<job-template-attributes>"
            "\r\n\t\t<media-col syntax=\"collection\">"
            "\r\n\t\t\t<insert-count syntax=\"integer\">3</insert-count>"
            "\r\n\t\t</media-col>");
  // Depth 0 still gives the line break, because the break belongs to the start of each tag and not
  // to its end.
  EXPECT_EQ(CBPIFTicket::Indent(0), "\r\n");
}

// An input text and the sixteen-bit code expected from it.
struct CodeCase {
  const char* text;
  uint16_t code;
};
// Spaces and a sign may lead, and reading stops at the first character that is no digit. The
// result is cut to sixteen bits, so 65537 gives 1 and -1 gives 65535. Text without a number gives
// 0, and so does "- 4", where a space parts the sign from its digit.
constexpr CodeCase kCodes[] = {{"5", 5},     {"  12", 12}, {"+7x", 7},    {"3 sides", 3},
                               {"abc", 0},   {"", 0},      {"-1", 65535}, {"65537", 1},
                               {"0042", 42}, {"\t9", 9},   {"- 4", 0}};

TEST(BpifValueCodeTest, LeadingDecimalKeptToSixteenBits) {
  for (const CodeCase& c : kCodes) EXPECT_EQ(BpifValueCode(c.text), c.code) << '"' << c.text << '"';
}

// GoogleTest makes a new fixture object for each test, so the maps start out empty every time.
class BpifTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
  // Stores one keyword of one option. Calling it again with the same three names replaces the
  // value, which the paper-size test uses to step through its cases.
  void Option(const std::string& feature, const std::string& option, const char* keyword,
              const std::string& value) {
    auto& names = m_mgr.optionNames[feature];
    // One option usually gets several keywords through several calls, but its name may be listed
    // only once; otherwise the tables would meet the same option twice.
    if (std::find(names.begin(), names.end(), option) == names.end()) names.push_back(option);
    // The key is the three names with single spaces between them, for example "SPPaperType Plain
    // *Value:".
    m_mgr.optionKeywords[feature + " " + option + " " + keyword] = {value};
  }
  /// A cover-printing option \p option of code \p code, value \p value.
  void Cover(const std::string& option, const std::string& code, const std::string& value) {
    // For covers all three keywords are under one feature. Paper types are split: the code is
    // under SPPaperType, syntax and value under PaperType.
    Option("CoverPrintingOptions", option, "*Value:", code);
    Option("CoverPrintingOptions", option, "*BPIFSyntax:", "keyword");
    Option("CoverPrintingOptions", option, "*BPIFValue:", value);
  }
  // Returns the ticket text, or an empty string when no ticket is expected, as a refused build
  // does not touch the output.
  std::string Build(const Summary& s, bool expectTicket = true) {
    CBPIFTicketHolder holder(&m_mgr);
    std::string out;
    EXPECT_EQ(CBPIFTicket::Build(holder, s.Bytes().data(), s.Bytes().size(), out), expectTicket);
    return out;
  }

  pftest::SettingsMgr m_mgr;
};

TEST_F(BpifTablesTest, CodeTableNeedsAllThreeKeys) {
  // Only Plain has all three keys. Each of the other options lacks exactly one, so each shows that
  // its key is required.
  Option("PaperType", "Plain", "*BPIFSyntax:", "keyword");
  Option("PaperType", "Plain", "*BPIFValue:", "stationery");
  Option("SPPaperType", "Plain", "*Value:", "1");
  Option("PaperType", "NoCode", "*BPIFSyntax:", "keyword");  // no "*Value:" in SPPaperType
  Option("PaperType", "NoCode", "*BPIFValue:", "x");
  Option("SPPaperType", "NoSyntax", "*Value:", "2");
  Option("PaperType", "NoSyntax", "*BPIFValue:", "y");
  Option("SPPaperType", "NoValue", "*Value:", "3");
  Option("PaperType", "NoValue", "*BPIFSyntax:", "keyword");
  CBPIFCodeTable table(&m_mgr);
  EXPECT_EQ(table.Load("PaperType", "SPPaperType"), 1u);
  std::string syntax, value;
  ASSERT_TRUE(table.Find(1, &syntax, &value));
  EXPECT_EQ(syntax, "keyword");
  EXPECT_EQ(value, "stationery");
  // Code 0 is included to show that an option without "*Value:" is skipped and not entered under
  // 0.
  for (uint16_t code : {0, 2, 3}) EXPECT_FALSE(table.Find(code, &syntax, &value)) << code;
  EXPECT_EQ(table.Load("NoSuchFeature", "SPPaperType"), 0u);
  EXPECT_FALSE(table.Find(1, &syntax, &value)) << "a load empties the table first";

  // This table maps a code to an option name and needs only the code, so NoSyntax and NoValue
  // count here although the table above left them out.
  CBPIFOptionTable options(&m_mgr);
  EXPECT_EQ(options.Load("SPPaperType"), 3u) << "the options with a \"*Value:\"";
  std::string option;
  ASSERT_TRUE(options.Find(2, &option));
  EXPECT_EQ(option, "NoSyntax");
}

TEST_F(BpifTablesTest, DescriptionTextsAreCopiedUnchanged) {
  // Markup characters and UTF-8 bytes of a description value, byte for byte.
  Cover("Mixed", "1", "front & <back> \"\xC3\xA9\"");
  // The empty media finds nothing in the tables, so media-col is written with no elements inside.
  const std::string ticket = Build(Summary().Front(1, {}).End());
  EXPECT_EQ(ticket,
            Ticket({{
                {2, R"(<cover-front syntax="collection">)"},
                {3, "<cover-type syntax=\"keyword\">front & <back> \"\xC3\xA9\"</cover-type>"},
                {3, R"(<media-col syntax="collection">)"},
                {3, R"(</media-col>)"},
                {2, R"(</cover-front>)"},
            }}));
}

// Only a cover code has to be found, and this summary has no cover, so a ticket comes out. The
// insert keeps page 5 although its position is 1, because no position table is loaded; tray 8
// gives no interposer, and the exception has no sides line.
TEST_F(BpifTablesTest, WithoutDescriptionTablesOnlyTheCoverTypeFails) {
  // Nothing but the cover type is listed: every other element is left out.
  Cover("Print", "1", "print-front");
  const std::string ticket =
      Build(Summary().Insert(1, 5, 2, {9, 1, 1, 8}).Exception(2, 4, 1, {9, 1, 1, 0}).End());
  EXPECT_EQ(
      ticket,
      Ticket({{
                  {2, R"(<insert-sheet syntax="1setOf">)"},
                  {3, R"(<value syntax="collection">)"},
                  {4, R"(<insert-after-page-number syntax="integer">5</insert-after-page-number>)"},
                  {4, R"(<insert-count syntax="integer">2</insert-count>)"},
                  {4, R"(<media-col syntax="collection">)"},
                  {4, R"(</media-col>)"},
                  {3, R"(</value>)"},
                  {2, R"(</insert-sheet>)"},
              },
              Join({{{2, R"(<page-overrides syntax="1setOf">)"},
                     {3, R"(<value syntax="collection">)"}},
                    Range(4, "input-documents", "1", "1"),
                    Range(4, "pages", "2", "4"),
                    {{4, R"(<media-col syntax="collection">)"},
                     {4, R"(</media-col>)"},
                     {3, R"(</value>)"},
                     {2, R"(</page-overrides>)"}}})}));
  // The keyword texts stay in place, but without the list of names no option can be found, so the
  // cover code is now unknown and the build is refused.
  m_mgr.optionNames.clear();
  Build(Summary().Front(1, {}).End(), false);
}

// When ok is false, x and y are not compared.
struct PairCase {
  const char* value;
  bool ok;
  const char* x;
  const char* y;
};
// Text before "(" and after ")" is ignored, but spaces inside the marks are kept, so " 1 " is not
// trimmed.
constexpr PairCase kPairs[] = {
    {"(21000,29700)", true, "21000", "29700"},
    {" ( 1 , 2 ) tail", true, " 1 ", " 2 "},
    {"(1)2,3)", true, "1)2", "3"},  // the first "(", the "," after it, the ")" after that
    {"21000,29700)", false, "", ""},
    {"(21000 29700)", false, "", ""},
    {"(21000,29700", false, "", ""},
    {")1,(2", false, "", ""},
    {"", false, "", ""},
};

TEST_F(BpifTablesTest, PaperSizePairNeedsItsMarksInOrder) {
  Option("SPPaperSize", "Letter", "*BPIFSyntax:", "integer");
  // Created once, before the values change: each call of PaperSizeValue has to read the manager
  // anew for the cases below to pass.
  CBPIFSpecialPages pages(&m_mgr);
  for (const PairCase& c : kPairs) {
    Option("SPPaperSize", "Letter", "*BPIFValue:", c.value);
    // Set afresh in each round, so that a result left from the case before cannot pass for a new
    // one.
    std::string syntax = "?", x = "?", y = "?";
    ASSERT_EQ(pages.PaperSizeValue("Letter", &syntax, &x, &y), c.ok) << c.value;
    if (!c.ok) continue;
    EXPECT_EQ(syntax, "integer");
    EXPECT_EQ(x, c.x) << c.value;
    EXPECT_EQ(y, c.y) << c.value;
  }
  std::string syntax, x, y;
  EXPECT_FALSE(pages.PaperSizeValue("NoSuchSize", &syntax, &x, &y));
  m_mgr.optionKeywords.erase("SPPaperSize Letter *BPIFSyntax:");
  EXPECT_FALSE(pages.PaperSizeValue("Letter", &syntax, &x, &y)) << "no syntax";
}

TEST_F(BpifTablesTest, IntegerTextIsPlainDecimal) {
  std::string syntax, value;
  CBPIFSpecialPages::IntegerText(0, &syntax, &value);
  EXPECT_EQ(syntax, "integer");
  EXPECT_EQ(value, "0");
  // 655350 is 65535 * 10, the largest sixteen-bit length after scaling, so the number must be held
  // in more than sixteen bits.
  CBPIFSpecialPages::IntegerText(655350, &syntax, &value);
  EXPECT_EQ(value, "655350");
}

// The holder keeps the ticket of the latest build, whether it worked or not. After a refused build
// the pointer is still set, but to an unwritten ticket with empty text, so callers must go by the
// return value or Written().
TEST_F(BpifTablesTest, NewBuildReplacesTheHoldersTicket) {
  Cover("Print", "1", "print-front");
  CBPIFTicketHolder holder(&m_mgr);
  const Summary one = Summary().Front(1, {}).End();
  std::string out;
  ASSERT_TRUE(CBPIFTicket::Build(holder, one.Bytes().data(), one.Bytes().size(), out));
  ASSERT_NE(holder.ticket, nullptr);
  EXPECT_TRUE(holder.ticket->Written());
  EXPECT_EQ(holder.ticket->Text(), out);

  const Summary bad = Summary().Front(2, {}).End();  // code 2 is not listed
  std::string second = "kept";
  EXPECT_FALSE(CBPIFTicket::Build(holder, bad.Bytes().data(), bad.Bytes().size(), second));
  EXPECT_EQ(second, "kept");
  ASSERT_NE(holder.ticket, nullptr);
  EXPECT_FALSE(holder.ticket->Written()) << "the earlier ticket is gone";
  EXPECT_EQ(holder.ticket->Text(), "");
}

// Write clears the old text and reports success when there is nothing to write. Refusing a summary
// without entries is left to Build.
TEST_F(BpifTablesTest, WriteOfNoEntriesIsEmpty) {
  CBPIFTicket ticket(&m_mgr);
  std::string out = "old";
  EXPECT_TRUE(ticket.Write(out));
  EXPECT_EQ(out, "");
}

TEST_F(BpifTablesTest, ShortSummariesAreRefused) {
  CBPIFSpecialPages pages(&m_mgr);
  const BYTE bytes[5] = {0, 0, 0, 0, 0};
  // Even five zero bytes are refused: they have room for an end record behind the first four
  // bytes, but for no entry.
  for (size_t length = 1; length <= 5; ++length) {
    EXPECT_FALSE(pages.Load(bytes, length, {})) << length;
    EXPECT_EQ(pages.EntryCount(), 0u);
  }
  EXPECT_TRUE(pages.Load(bytes, 0, {})) << "only an empty summary is accepted without entries";
  // The third argument carries the booklet mark. The same object is loaded again each time, so the
  // last check also shows that a new load drops the earlier mark.
  EXPECT_TRUE(pages.Load(bytes, 0, {1, 1}));
  EXPECT_TRUE(pages.Booklet());
  EXPECT_TRUE(pages.Load(bytes, 0, {0, 1}));
  EXPECT_FALSE(pages.Booklet()) << "no valid mark";
}

}  // namespace bpif_ticket_test
