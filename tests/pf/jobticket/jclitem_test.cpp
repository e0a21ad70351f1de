// tests/pf/jobticket/jclitem_test.cpp - the item base: tests, text rules, line writers and
// the fixed-line items, over a settings map and a job-information record.
#include "qvjobticket/jclitem.h"

#include "qvjobticket/jclitem_fixed.h"
#include "qvpf/jobinfo.h"
#include "support/settings_mgr.h"

#include "host/host.h"
#include "host/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace jclitem_test {

using namespace Qvpf;
using namespace std::string_literals;

/// An item whose lines are the test's.
class ProbeItem : public CJclItem {
 public:
  using Body = std::function<void(const CJclItem&, std::string&)>;
  // Takes the body by value and moves it into the member, so a lambda passed to Write isn't copied
  // again.
  ProbeItem(IDeviceModelMgr* m, JobInfoRecord* r, Body body)
      : CJclItem(m, r), m_body(std::move(body)) {}

 protected:
  // Run reaches this override with the header text, and the body then calls the item's public
  // writers on it. That lets a test drive the writers under a chosen mode and page language
  // without a real item.
  void Output(std::string& header) override { m_body(*this, header); }

 private:
  Body m_body;
};

class JclItemTest : public ::testing::Test {
 protected:
  // Runs before each test, because some tests change host state, such as the ANSI code page, that
  // the next one must not inherit. The new record starts without a job type, which several tests
  // rely on.
  void SetUp() override {
    host::resetAll();
    m_record = std::make_unique<JobInfoRecord>();
  }
  // Write and RunItem build a new item each time, so a switch made before the call applies to that
  // call.
  void Utf8(bool on) { m_mgr.options["pfsst_PJLUTF8"] = on ? "On" : "Off"; }
  /// Runs \p body as an item's output in \p mode and \p pdl.
  std::string Write(int32_t mode, int32_t pdl, ProbeItem::Body body) {
    ProbeItem item(&m_mgr, m_record.get(), std::move(body));
    // The seed must not survive: a test that expects "" fails if Run adds to the string instead of
    // starting it afresh.
    std::string out = "stale";
    return item.Run(out, mode, pdl);
  }
  // T needs a constructor that takes the manager and the record, in that order.
  template <class T>
  std::string RunItem(int32_t mode, int32_t pdl) {
    T item(&m_mgr, m_record.get());
    std::string out = "stale";
    return item.Run(out, mode, pdl);
  }

  pftest::SettingsMgr m_mgr;
  std::unique_ptr<JobInfoRecord> m_record;
};

// --- Fixed lines ------------------------------------------------------------------------

TEST_F(JclItemTest, UniversalExitIsNineBytesWithoutLineEnd) {
  // ESC followed by "%-12345X". Unlike the other lines it gets no line end, not even the "\r\n" of
  // PostScript.
  const std::string uel = "\x1B\x25\x2D\x31\x32\x33\x34\x35\x58"s;
  for (int32_t mode : {1, 2, 3}) {
    EXPECT_EQ(RunItem<CJclItem_UEL>(mode, kJclPdlPclXl), uel) << mode;
    EXPECT_EQ(RunItem<CJclItem_UEL>(mode, kJclPdlPostScript), uel) << mode;
  }
  // Even the exit sequence is left out when the mode is none.
  EXPECT_EQ(RunItem<CJclItem_UEL>(kJclModeNone, kJclPdlPclXl), "");
}

// The mode picks the wording and the page language picks the line end, so the PostScript case
// differs from the one before it only by "\r".
TEST_F(JclItemTest, EndOfJobLineByMode) {
  EXPECT_EQ(RunItem<CJclItem_EOJ>(1, kJclPdlPclXl), "@EOJO\n");
  EXPECT_EQ(RunItem<CJclItem_EOJ>(2, kJclPdlPclXl), "@PJL EOJ\n");
  EXPECT_EQ(RunItem<CJclItem_EOJ>(3, kJclPdlPostScript), "@PJL EOJ\r\n");
}

struct JobModeCase {
  const char* name;
  int32_t mode, pdl;
  const char* family;   // null: "pfsst_DevicePF" unreadable
  const char* jobType;  // null: field 17 absent
  const char* line;
};
// DIRECTFAX appears only in the mode 3 cases with "Fax" and page language 1. Modes 1 and 2 write
// PRINTER for the same job, and "fax" in lower case counts as an ordinary job. With PostScript the
// Tolvar family gets no line at all, while an unreadable family is handled like the standard one.
const JobModeCase kJobModes[] = {
    {"PclXlPrinter", 3, 1, "Standard", "NormalPrint", "@PJL JOB MODE=PRINTER\n"},
    {"PclXlFax", 3, 1, "Standard", "Fax", "@PJL JOB MODE=DIRECTFAX\n"},
    {"TolvarPclXlFax", 3, 1, "Tolvar", "Fax", "@PJL JOB MODE=DIRECTFAX\n"},
    {"PostScriptOther", 3, 0, "Standard", nullptr, "@PJL JOB MODE=PRINTER\r\n"},
    {"PostScriptTolvarNothing", 3, 0, "Tolvar", "Fax", ""},
    {"PostScriptUnreadFamily", 3, 0, nullptr, nullptr, "@PJL JOB MODE=PRINTER\r\n"},
    {"UnknownJobTypeIsPrinter", 3, 3, "Standard", "fax", "@PJL JOB MODE=PRINTER\n"},
    {"AttrListMode", 1, 1, "Standard", "Fax", "@JOMO=PRINTER\n"},
    {"PlainPjlMode", 2, 2, "Standard", "Fax", "@PJL SET JOBMODE=PRINTER\n"},
};

class JobModeTest : public JclItemTest, public ::testing::WithParamInterface<JobModeCase> {};

TEST_P(JobModeTest, WritesTheJobModeLine) {
  const auto& c = GetParam();
  if (c.family != nullptr) m_mgr.options["pfsst_DevicePF"] = c.family;
  if (c.jobType != nullptr) {
    // ASSERT ends the test if the record refuses the text; otherwise a fax case would run with the
    // field absent and fail for the wrong reason.
    ASSERT_TRUE(m_record->SetText(JobInfoField::JobType, c.jobType));
  }
  EXPECT_EQ(RunItem<CJclItem_JobMode>(c.mode, c.pdl), c.line);
}
INSTANTIATE_TEST_SUITE_P(Cases, JobModeTest, ::testing::ValuesIn(kJobModes),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(JclItemTest, EnterLanguageLinesByKindAndMode) {
  const char* const pjl[] = {"@PJL ENTER LANGUAGE=POSTSCRIPT\r\n", "@PJL ENTER LANGUAGE=PCLXL\n",
                             "@PJL ENTER LANGUAGE=PLW\n", "@PJL ENTER LANGUAGE=HBPL\n"};
  const char* const shortForm[] = {"@PL>PostScript\r\n", "@PL>PCLXL\n", "@PL>PLW\n", "@PL>HBPL\n"};
  // The page language indexes both tables, so their order has to follow its numbers: 0 PostScript,
  // 1 PCLXL, 2 PLW, 3 HBPL. Only entry 0 ends in "\r\n".
  for (int32_t pdl = 0; pdl < 4; ++pdl) {
    EXPECT_EQ(RunItem<CJclItem_EnterLanguage>(3, pdl), pjl[pdl]);
    EXPECT_EQ(RunItem<CJclItem_EnterLanguage>(2, pdl), pjl[pdl]);
    EXPECT_EQ(RunItem<CJclItem_EnterLanguage>(1, pdl), shortForm[pdl]);
  }
  // 4 is one past the last known page language; it yields no line rather than a default one.
  EXPECT_EQ(RunItem<CJclItem_EnterLanguage>(3, 4), "");
}

TEST_F(JclItemTest, StringCodeSetOnlyInUtf8Output) {
  Utf8(true);
  EXPECT_EQ(RunItem<CJclItem_StringCodeSet>(3, kJclPdlPclXl), "@PJL SET STRINGCODESET=UTF8\n");
  EXPECT_EQ(RunItem<CJclItem_StringCodeSet>(3, kJclPdlPostScript),
            "@PJL SET STRINGCODESET=UTF8\r\n");
  Utf8(false);
  EXPECT_EQ(RunItem<CJclItem_StringCodeSet>(3, kJclPdlPclXl), "");
  // The Tolvar family asks the description's capability instead of the switch.
  Utf8(true);
  // The switch is still on here, so the empty result that follows can only come from the family.
  m_mgr.options["pfsst_DevicePF"] = "Tolvar";
  EXPECT_EQ(RunItem<CJclItem_StringCodeSet>(3, kJclPdlPclXl), "");
  m_mgr.keywords["*CapSupport_UTF8:"] = "True";
  EXPECT_EQ(RunItem<CJclItem_StringCodeSet>(3, kJclPdlPclXl), "@PJL SET STRINGCODESET=UTF8\n");
}

TEST_F(JclItemTest, HostAddressWritesTheRecordsAttributeText) {
  // An absent field writes nothing, not a line with empty quotes.
  EXPECT_EQ(RunItem<CJclItem_HostAddress>(3, kJclPdlPclXl), "");
  ASSERT_TRUE(m_record->SetText(JobInfoField::HostAddressBjcl, "@HOAD=192.0.2.7"));
  EXPECT_EQ(RunItem<CJclItem_HostAddress>(3, kJclPdlPclXl),
            "@PJL SET JOBATTR=\"@HOAD=192.0.2.7\"\n");
  // The record already holds the text with its "@HOAD=" name, so mode 1 adds only the line end.
  EXPECT_EQ(RunItem<CJclItem_HostAddress>(1, kJclPdlPostScript), "@HOAD=192.0.2.7\r\n");
  // A record text held in UTF-8 reaches an ANSI header in the ANSI code page.
  m_record->SetUtf8(true);
  // The UTF-8 switch is never set in this test, so the output is ANSI. The accented letter must
  // come out as the one byte E9; passing the held UTF-8 through would give the pair C3 A9.
  ASSERT_TRUE(m_record->SetText(JobInfoField::HostAddressBjcl, "@HONA=Caf\xE9"));
  EXPECT_EQ(RunItem<CJclItem_HostAddress>(3, kJclPdlPclXl), "@PJL SET JOBATTR=\"@HONA=Caf\xE9\"\n");
}

// --- Writers ----------------------------------------------------------------------------

TEST_F(JclItemTest, JobAttrFormsOfModesOneAndThree) {
  auto attr = [](const CJclItem& i, std::string& o) { i.WriteJobAttr(o, "FAECM", "ON"); };
  EXPECT_EQ(Write(3, kJclPdlPclXl, attr), "@PJL SET JOBATTR=\"@FAECM=ON\"\n");
  EXPECT_EQ(Write(1, kJclPdlPclXl, attr), "@FAECM=ON\n");
  EXPECT_EQ(Write(3, kJclPdlPostScript, attr), "@PJL SET JOBATTR=\"@FAECM=ON\"\r\n");
  // Modes 2 and 0 have no form for a job attribute, so the writer leaves the header as it is.
  EXPECT_EQ(Write(2, kJclPdlPclXl, attr), "");
  EXPECT_EQ(Write(0, kJclPdlPclXl, attr), "");
  // An empty value still writes its line.
  EXPECT_EQ(Write(3, kJclPdlPclXl,
                  [](const CJclItem& i, std::string& o) { i.WriteJobAttr(o, "FAECM", ""); }),
            "@PJL SET JOBATTR=\"@FAECM=\"\n");
  EXPECT_EQ(Write(3, kJclPdlPclXl,
                  [](const CJclItem& i, std::string& o) {
                    i.WriteJobAttrWide(o, "JOAU", std::u16string_view(u"Ann"));
                  }),
            "@PJL SET JOBATTR=\"@JOAU=Ann\"\n");
}

TEST_F(JclItemTest, EmptyAttrTextWritesNothing) {
  for (int32_t mode : {1, 3}) {
    EXPECT_EQ(Write(mode, kJclPdlPclXl,
                    [](const CJclItem& i, std::string& o) {
                      // The empty text is the whole "@name=value" here, so there is nothing to
                      // write. WriteJobAttr differs: it has a name, and writes its line even for
                      // an empty value.
                      i.WriteJobAttrText(o, std::string_view());
                      i.WriteJobAttrText(o, std::u16string_view());
                    }),
              "");
  }
  EXPECT_EQ(Write(1, kJclPdlPclXl,
                  [](const CJclItem& i, std::string& o) {
                    i.WriteJobAttrText(o, std::string_view("@ABCD=1"));
                  }),
            "@ABCD=1\n");
}

TEST_F(JclItemTest, PjlSetAndJobNameForms) {
  auto lines = [](const CJclItem& i, std::string& o) {
    // The last argument decides the quotes: false gives RESOLUTION=600, true gives USERNAME="Ann".
    i.WritePjlSet(o, "RESOLUTION", "600", false);
    i.WritePjlSet(o, "USERNAME", "Ann", true);
    i.WriteJobName(o, u"Report");
  };
  const std::string expected =
      "@PJL SET RESOLUTION=600\n@PJL SET USERNAME=\"Ann\"\n@PJL SET JOBNAME=\"Report\"\n";
  EXPECT_EQ(Write(3, kJclPdlPclXl, lines), expected);
  EXPECT_EQ(Write(2, kJclPdlPclXl, lines), expected);
  // Mode 1 has no SET or JOBNAME form, so all three calls write nothing.
  EXPECT_EQ(Write(1, kJclPdlPclXl, lines), "");
}

TEST_F(JclItemTest, LongValueKeepsItsClosingQuote) {
  // 3000 characters would overrun a line buffer of modest size. A line cut short would lose its
  // closing quote and its end, and the next command would run into the value.
  const std::u16string name(3000, u'x');
  const std::string out = Write(3, kJclPdlPclXl, [&](const CJclItem& i, std::string& o) {
    i.WriteJobAttrWide(o, "DONA", name);
  });
  EXPECT_EQ(out, "@PJL SET JOBATTR=\"@DONA=" + std::string(3000, 'x') + "\"\n");
}

// Each value is converted once, from its own encoding into the output's.
TEST_F(JclItemTest, ValuesReachTheOutputEncoding) {
  // One value is given as UTF-8 bytes and one as UTF-16, and both must end up as the same bytes.
  // Converting either of them twice, or not at all, would make the two lines differ.
  auto both = [](const CJclItem& i, std::string& o) {
    // The literal is split before the final "e" because a hex escape takes in all the hex digits
    // that follow, and "e" is one: "\x9Fe" would be read as a single value too large for a char.
    i.WriteJobAttr(o, "NARR",
                   "Gr\xC3\xBC\xC3\x9F"
                   "e");  // UTF-8 option text
    i.WriteJobAttrWide(o, "WIDE", u"Gr\u00FC\u00DFe");
  };
  Utf8(true);
  EXPECT_EQ(Write(3, kJclPdlPclXl, both),
            "@PJL SET JOBATTR=\"@NARR=Gr\xC3\xBC\xC3\x9F"
            "e\"\n@PJL SET JOBATTR=\"@WIDE=Gr\xC3\xBC\xC3\x9F"
            "e\"\n");
  Utf8(false);
  EXPECT_EQ(Write(3, kJclPdlPclXl, both),
            "@PJL SET JOBATTR=\"@NARR=Gr\xFC\xDF"
            "e\"\n@PJL SET JOBATTR=\"@WIDE=Gr\xFC\xDF"
            "e\"\n");
  // The ANSI code page is the system's (here Shift_JIS), not the process locale's.
  host::setAnsiCodePage(932);
  // In code page 932 the two characters become 93 FA and 96 7B. The last byte lies in the ASCII
  // range, so single bytes of the converted text don't stand for characters.
  EXPECT_EQ(Write(3, kJclPdlPclXl,
                  [](const CJclItem& i, std::string& o) { i.WriteJobName(o, u"\u65E5\u672C"); }),
            "@PJL SET JOBNAME=\"\x93\xFA\x96\x7B\"\n");
  // The code page is still 932, but UTF-8 output takes no notice of it: each character becomes
  // three bytes.
  Utf8(true);
  EXPECT_EQ(Write(3, kJclPdlPclXl,
                  [](const CJclItem& i, std::string& o) { i.WriteJobName(o, u"\u65E5\u672C"); }),
            "@PJL SET JOBNAME=\"\xE6\x97\xA5\xE6\x9C\xAC\"\n");
}

// No value can end its line or its quotes early, or start a command of its own.
struct HostileCase {
  const char* name;
  // A std::string rather than a char pointer, because one value has a NUL in the middle and must
  // keep its full length.
  std::string value;
  bool written;       // whether the line survives
  const char* shown;  // the value as written
};
// Three outcomes: a control character drops the line, a double quote turns into an apostrophe, and
// a NUL ends the value. In "ab\0\n@PJL" the line feed comes after the NUL, so it no longer counts
// and "ab" is written. The s suffix on that literal keeps the part behind the NUL.
const HostileCase kHostile[] = {
    {"CarriageReturn", "a\r@PJL ENTER LANGUAGE=PCLXL", false, ""},
    {"LineFeed", "a\n@PJL SET X=1", false, ""},
    {"Escape", "a\x1B%-12345X", false, ""},
    {"Tab", "a\tb", false, ""},
    {"Delete", "a\x7F", false, ""},
    {"NulEndsValue", "ab\0\n@PJL"s, true, "ab"},
    {"QuoteBecomesApostrophe", "a\" @PJL SET X=\"1", true, "a' @PJL SET X='1"},
    {"PercentIsNoFormat", "%s%n%S", true, "%s%n%S"},
};

// GoogleTest finds this by argument type and prints the case name; without it a failure would show
// the struct as raw bytes.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileValueTest : public JclItemTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileValueTest, EveryWriterKeepsItsLineWhole) {
  const auto& c = GetParam();
  // Widens char by char, which is right only because the values are pure ASCII. A byte above 7F
  // would need a real conversion, so don't add one to the table without changing this.
  const std::u16string wide(c.value.begin(), c.value.end());
  for (bool utf8 : {false, true}) {
    Utf8(utf8);
    for (int32_t mode : {1, 3}) {
      const std::string out = Write(mode, kJclPdlPclXl, [&](const CJclItem& i, std::string& o) {
        i.WritePjlSet(o, "USERNAME", c.value, true);
        i.WriteJobName(o, wide);
        i.WriteJobAttr(o, "JOAU", c.value);
        i.WriteJobAttrWide(o, "ACID", wide);
        // The view points into a temporary string that lives until the end of this statement. That
        // is long enough for the call, but the view must not be kept in a variable.
        i.WriteJobAttrText(o, std::string_view("@DONA=" + c.value));
        i.WriteJobAttrText(o, std::u16string_view(u"@HONA=" + wide));
      });
      EXPECT_EQ(out.find('\x1B'), std::string::npos);
      EXPECT_EQ(out.find('\r'), std::string::npos);
      size_t lines = 0;
      for (size_t at = 0; at < out.size(); ++lines) {
        const size_t end = out.find('\n', at);
        // Has to be an ASSERT: with no line end found, end + 1 wraps round to 0 and the loop would
        // start again at the first line for ever.
        ASSERT_NE(end, std::string::npos);
        const std::string line = out.substr(at, end - at);
        at = end + 1;
        EXPECT_TRUE(line.rfind(mode == 3 ? "@PJL " : "@", 0) == 0) << line;
        // Mode 3 has just the two quotes around the value. Mode 1 has none, as its lines are
        // unquoted and those in the value have become apostrophes.
        EXPECT_EQ(std::count(line.begin(), line.end(), '"'), mode == 3 ? 2 : 0) << line;
        // Reads the last character of shown, so a case marked as written needs a non-empty text
        // there. Cases that aren't written have "" and must produce no line to get here with.
        EXPECT_EQ(line.back(), mode == 3 ? '"' : c.shown[std::strlen(c.shown) - 1]) << line;
        EXPECT_NE(line.find(c.shown), std::string::npos) << line;
      }
      // Mode 1 has no PJL SET or JOBNAME lines; mode 3 has all six.
      EXPECT_EQ(lines, c.written ? (mode == 3 ? 6u : 4u) : 0u) << out;
    }
  }
}
INSTANTIATE_TEST_SUITE_P(Values, HostileValueTest, ::testing::ValuesIn(kHostile),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(SanitizeJclValueTest, CommentsKeepTheirQuotes) {
  std::string v = "say \"hi\"";
  // Works on the string in place and returns whether it may be used. With true the quotes stay, so
  // the second call still finds them and turns them into apostrophes.
  EXPECT_TRUE(SanitizeJclValue(v, true));
  EXPECT_EQ(v, "say \"hi\"");
  EXPECT_TRUE(SanitizeJclValue(v));
  EXPECT_EQ(v, "say 'hi'");
  std::string bad = "x\x01";
  // Keeping quotes doesn't relax the rule on control characters.
  EXPECT_FALSE(SanitizeJclValue(bad, true));
}

// --- Shared tests -----------------------------------------------------------------------

TEST_F(JclItemTest, JobTypeCodes) {
  // The match is exact and case-sensitive. "securePrint" and "Unknown" fall back to 0, the code of
  // NormalPrint, and so do an absent field and a missing record; a caller can't tell these apart
  // by the code.
  const std::pair<const char*, int32_t> kTypes[] = {
      {"NormalPrint", 0},   {"SecurePrint", 1},   {"SamplePrint", 2}, {"DelayedPrint", 3},
      {"Fax", 4},           {"SaveToMailBox", 5}, {"Form", 6},        {"PrivateMailBox", 7},
      {"PublicMailBox", 8}, {"securePrint", 0},   {"Unknown", 0},
  };
  {
    CJclItem item(&m_mgr, m_record.get());
    EXPECT_EQ(item.GetJobType(), 0) << "absent";
  }
  for (const auto& [text, code] : kTypes) {
    ASSERT_TRUE(m_record->SetText(JobInfoField::JobType, text));
    // A new item for each text, built after the record changed, so nothing from an earlier text
    // can carry over.
    CJclItem item(&m_mgr, m_record.get());
    EXPECT_EQ(item.GetJobType(), code) << text;
  }
  CJclItem noRecord(&m_mgr, nullptr);
  EXPECT_EQ(noRecord.GetJobType(), 0);
}

TEST_F(JclItemTest, PopupAccountFromTheBlocksFlag) {
  EXPECT_FALSE(CJclItem(&m_mgr, m_record.get()).IsPopupAccount());
  BYTE block[kAccountingBlockSize] = {};
  // The answer depends on the flags in the first byte: 01 alone isn't a popup account, 02 is. The
  // rest of the block stays zero.
  block[0] = 0x01;  // entered name only
  ASSERT_TRUE(m_record->SetData(JobInfoField::AccountingBlock, block, sizeof block));
  EXPECT_FALSE(CJclItem(&m_mgr, m_record.get()).IsPopupAccount());
  block[0] = 0x02;
  // The changed block is handed over again, so the test doesn't depend on whether the record keeps
  // its own copy.
  ASSERT_TRUE(m_record->SetData(JobInfoField::AccountingBlock, block, sizeof block));
  EXPECT_TRUE(CJclItem(&m_mgr, m_record.get()).IsPopupAccount());
  EXPECT_FALSE(CJclItem(&m_mgr, nullptr).IsPopupAccount());
}

TEST_F(JclItemTest, KeywordAndOptionTests) {
  m_mgr.keywords["*CapSupport_Fold:"] = "True";
  m_mgr.keywords["*CapSupport_Punch:"] = "true";
  m_mgr.options["Staple"] = "On";
  // The default is looked up under the feature name plus " DefaultOption", and the first entry
  // counts. "Punch" has no option set, so GetOptionOrDefault answers "Off" below.
  m_mgr.featureKeywords["Punch DefaultOption"] = {"Off", "On"};
  CJclItem item(&m_mgr, m_record.get());
  // IsKeywordTrue is given the bare name and finds the key with "*" in front and ":" behind.
  // IsKeywordValue adds neither, so its caller has to pass the complete key.
  EXPECT_TRUE(item.IsKeywordTrue("CapSupport_Fold"));
  EXPECT_FALSE(item.IsKeywordTrue("CapSupport_Punch")) << "case-sensitive";
  EXPECT_FALSE(item.IsKeywordTrue("CapSupport_Missing"));
  EXPECT_TRUE(item.IsKeywordValue("*CapSupport_Punch:", "true"));
  EXPECT_FALSE(item.IsKeywordValue("CapSupport_Punch", "true")) << "keyword as passed";
  EXPECT_TRUE(item.IsOptionValue("Staple", "On"));
  EXPECT_FALSE(item.IsOptionValue("Staple", "on"));
  // A missing option isn't the same as an empty one, so comparing it with "" fails.
  EXPECT_FALSE(item.IsOptionValue("Missing", ""));
  std::string option = "untouched";
  EXPECT_TRUE(item.GetOptionOrDefault("Staple", option));
  EXPECT_EQ(option, "On");
  EXPECT_TRUE(item.GetOptionOrDefault("Punch", option));
  EXPECT_EQ(option, "Off");
  // Set back so the failing call can show that it leaves the caller's text alone; a caller may
  // therefore fill in a fallback beforehand.
  option = "untouched";
  EXPECT_FALSE(item.GetOptionOrDefault("Missing", option));
  EXPECT_EQ(option, "untouched");
  // An item without a manager answers false to these questions instead of failing.
  CJclItem noManager(nullptr, nullptr);
  EXPECT_FALSE(noManager.IsOptionValue("Staple", "On"));
  EXPECT_FALSE(noManager.IsUtf8());
}

// --- Text rules -------------------------------------------------------------------------

struct RuleCase {
  const char* name;
  bool utf8;
  uint16_t kind;
  std::u16string text;
  bool passes;
  int code;
  // Counted in UTF-16 units, so a character outside the basic plane counts as two.
  size_t lengthAfter;
};
// Kinds 7 and 9 are cut to 64 and 260 and then pass. Kinds 1 and 2 are never cut here: over 32
// they pass in UTF-8, and the ANSI case fails with code 3. Code 1 covers blanks and forbidden
// characters, judged by the ANSI byte even in UTF-8 output. EmptyAnsi fails with code 0, so the
// return value decides, not the code. In SurrogatePairNotSplit 63 + 2 units make 65; a cut at 64
// would halve the pair, so 63 remain.
const RuleCase kRuleCases[] = {
    {"CutTo64Utf8", true, 7, std::u16string(70, u'a'), true, 0, 64},
    {"CutTo64Ansi", false, 7, std::u16string(70, u'a'), true, 0, 64},
    {"BlanksUtf8", true, 7, u"   \u3000", false, 1, 4},
    {"BlanksAnsi", false, 7, u"    ", false, 1, 4},
    {"EmptyUtf8", true, 7, u"", false, 4, 0},
    {"EmptyAnsi", false, 7, u"", false, 0, 0},
    {"TabUtf8", true, 7, u"a\tb", false, 1, 3},
    {"DeleteUtf8", true, 7, u"a\u007Fb", false, 1, 3},
    {"Byte0x85Utf8", true, 7, u"a\u2026b", false, 1, 3},  // 0x85 in 1252
    {"NoBreakSpaceUtf8", true, 7, u"a\u00A0b", false, 1, 3},
    {"AccentPassesUtf8", true, 7, u"caf\u00E9", true, 0, 4},
    {"UnmappableIsDefaultCharUtf8", true, 7, u"\u65E5", true, 0, 1},
    {"SurrogatePairNotSplit", true, 7, std::u16string(63, u'a') + u"\U0001F600", true, 0, 63},
    {"OwnerOver32Utf8", true, 2, std::u16string(33, u'a'), true, 0, 33},
    {"OwnerOver32Ansi", false, 2, std::u16string(33, u'a'), false, 3, 33},
    {"HostOver32Utf8", true, 1, std::u16string(40, u'h'), true, 0, 40},
    {"CommentCutTo260", true, 9, std::u16string(300, u'c'), true, 0, 260},
    {"UnknownKindOnlyCharsUtf8", true, 5, std::u16string(500, u'z'), true, 0, 500},
    {"UnknownKindTabUtf8", true, 5, u"\t", false, 1, 1},
    {"UnknownKindEmptyUtf8", true, 5, u"", true, 0, 0},
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class TextRuleTest : public JclItemTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(TextRuleTest, ChecksUnderTheItemsRule) {
  const auto& c = GetParam();
  Utf8(c.utf8);
  CJclItem item(&m_mgr, m_record.get());
  // Stops the case if the switch didn't take effect, since the results below depend on it.
  ASSERT_EQ(item.IsUtf8(), c.utf8);
  std::u16string text = c.text;
  // -1 is no code of the table, so it shows that CheckText sets the code on success too.
  int code = -1;
  EXPECT_EQ(item.CheckText(c.kind, text, &code), c.passes);
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(text.size(), c.lengthAfter);
  // The text may only get shorter: what is left has to be the unchanged start of the input, even
  // where a character has no ANSI form.
  EXPECT_EQ(text, c.text.substr(0, c.lengthAfter));
}
INSTANTIATE_TEST_SUITE_P(Cases, TextRuleTest, ::testing::ValuesIn(kRuleCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(JclItemTest, TextRuleMaximumIsPerItem) {
  Utf8(true);
  CJclItem first(&m_mgr, m_record.get());
  EXPECT_TRUE(first.SetTextMaxLength(kJclRuleJobName, 10));
  // 3 is refused as a rule kind although the table has an entry at index 3. Kinds and table
  // positions are separate numbers.
  EXPECT_FALSE(first.SetTextMaxLength(3, 10));
  std::u16string text(20, u'j');
  // The code pointer may be null when only the verdict matters.
  EXPECT_TRUE(first.CheckText(kJclRuleJobName, text, nullptr));
  EXPECT_EQ(text.size(), 10u);
  EXPECT_EQ(kJclTextRules[3].maxLength, 64) << "the table itself is untouched";

  // Built after the first item's limit was changed, so a limit kept in shared data would show up
  // here as 10 instead of 64.
  CJclItem next(&m_mgr, m_record.get());
  const uint16_t maxima[] = {32, 32, 64, 64, 260, 0};
  for (size_t i = 0; i < std::size(maxima); ++i)
    EXPECT_EQ(next.GetTextRules()[i].maxLength, maxima[i]) << i;
  text.assign(70, u'j');
  EXPECT_TRUE(next.CheckText(kJclRuleJobName, text, nullptr));
  EXPECT_EQ(text.size(), 64u);
}

TEST_F(JclItemTest, PrintableAnsiByTheCodePage) {
  // Goes by the byte in the code page: A1 and FF count as printable, while the no-break space (A0)
  // and 1F don't.
  EXPECT_TRUE(CJclItem::IsPrintableAnsi(u" ~\u00A1\u00FF"));
  EXPECT_FALSE(CJclItem::IsPrintableAnsi(u"\u00A0"));
  EXPECT_FALSE(CJclItem::IsPrintableAnsi(u"\u001F"));
  host::setAnsiCodePage(932);
  EXPECT_TRUE(CJclItem::IsPrintableAnsi(u"\u65E5\u672C"));  // double-byte characters
  // Empty text passes here because no character breaks the rule. Refusing an empty name is left to
  // CheckText, which returns false for it under kind 7.
  EXPECT_TRUE(CJclItem::IsPrintableAnsi(u""));
}

}  // namespace jclitem_test
