// tests/pf/jobticket/jclmaker_test.cpp - the job-header makers: the script's steps under
// each condition, the header and trailer bytes, the language read, the XML ticket maker.
#include "qvjobticket/jclmaker.h"

#include "qvpf/corekind.h"
#include "qvpf/jobinfo.h"
#include "support/settings_mgr.h"

#include "host/host.h"
#include "host/system.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace jclmaker_test {

using namespace Qvpf;
using Steps = std::vector<std::string>;

// Checks the job-header makers at two levels. RecordingMaker replaces the running of a step with a
// note of it, so the order and conditions of the script can be compared with the table in
// ExpectedSteps; the plain CBJCLMaker runs the items, and its bytes are compared. Both read a map
// of options that each test fills, where a missing entry counts as unreadable, and the language
// then falls back on the global core kind. The last part drives the XML ticket maker through a
// manager that logs its binary reads.
const std::string kUel = "\x1B%-12345X";
/// 09:05:07 on 3 February 2024 (local time is UTC after the reset).
constexpr SYSTEMTIME kPrintTime{2024, 2, 6, 3, 9, 5, 7, 0};

/// A maker that records the steps it runs instead of running their items.
class RecordingMaker : public CBJCLMaker {
 public:
  using CBJCLMaker::CBJCLMaker;
  struct Run {
    std::string step;
    JclItemId item;
    bool withCounts;
  };
  // In running order; the tests read the first and last entries as the two ends of the header.
  std::vector<Run> runs;
  // Writes the base's mode directly, so a test can reach a mode other than the default.
  void SetMode(int32_t mode) { m_mode = mode; }
  Steps StepNames() const {
    Steps names;
    for (const auto& r : runs) names.push_back(r.step);
    return names;
  }

 protected:
  // Neither calls the base nor touches the text. Tests with this maker must look at runs, since an
  // empty text says nothing about which steps ran.
  void RunStep(const JclScriptStep& step, std::string&) override {
    runs.push_back({step.step, step.item, step.withPageCounts});
  }
};

class JclMakerTest : public ::testing::Test {
 protected:
  // The reset comes first, then the values the tests rely on. The Unidrv core makes PCL XL the
  // language when PDLKind can't be read.
  void SetUp() override {
    host::resetAll();
    host::setClock(kPrintTime);
    SetCoreKind(kCoreKindUnidrv);
    m_record = std::make_unique<JobInfoRecord>();
  }
  // The core kind is global state and must not reach the next test.
  void TearDown() override { SetCoreKind(kCoreKindNone); }

  pftest::SettingsMgr m_mgr;
  std::unique_ptr<JobInfoRecord> m_record;
};

// --- The script -------------------------------------------------------------------------

Steps Numbered(const char* part, int count) {
  // Numbered("B", 3) gives B1, B2, B3; counting starts at 1 and includes count.
  Steps s;
  for (int i = 1; i <= count; ++i) s.push_back(part + std::to_string(i));
  return s;
}

// The four inputs that decide which steps run. The pdl numbers are those of GetPdlKind: 0
// PostScript, 1 PCL XL, 2 PLW, 3 HBPL.
struct ScriptFacts {
  int pdl;
  bool tolvar, printerType, tintrail3;
};

// The steps a header runs, as the script's tables state them.
Steps ExpectedSteps(const ScriptFacts& f) {
  // HBPL on a device of another type keeps the fuller C list; both conditions are needed for the
  // short one.
  const bool hbplPrinter = f.pdl == 3 && f.printerType;
  Steps out = {"A1", "A2"};
  // Languages 1 and 3 run both A3 and A4, PLW runs neither, and PostScript runs exactly one of
  // them, chosen by the family.
  if (f.pdl == 1 || f.pdl == 3 || (f.pdl == 0 && f.tolvar)) out.push_back("A3");
  if (f.pdl == 1 || f.pdl == 3 || (f.pdl == 0 && !f.tolvar)) out.push_back("A4");
  out.push_back("A5");
  std::set<std::string> skip;
  if (f.pdl == 0) {
    // PostScript takes the B list. With both flags false, nine steps and B7 drop out, leaving 32
    // of 42; with both true all 42 run.
    if (!f.tolvar) skip = {"B13", "B17", "B18", "B19", "B20", "B33", "B34", "B40", "B41"};
    if (!f.tintrail3) skip.insert("B7");
    for (const auto& s : Numbered("B", 42))
      if (!skip.count(s)) out.push_back(s);
  } else {
    if (hbplPrinter) {
      // Drops 32 of the 81 C steps. The conditions below take six more (C57, C58, C65, C76, C77,
      // C78), so an HBPL printer runs 43.
      skip = {"C6",  "C8",  "C18", "C20", "C21", "C22", "C23", "C24", "C25", "C26", "C32",
              "C37", "C38", "C39", "C40", "C41", "C42", "C43", "C44", "C46", "C47", "C48",
              "C49", "C50", "C51", "C62", "C63", "C64", "C68", "C71", "C72", "C74"};
    }
    // For an HBPL printer C21 is already in the set, so tintrail3 makes no difference there; the
    // second insert does nothing.
    if (!f.tintrail3) skip.insert("C21");
    if (f.pdl != 1 && f.pdl != 2) skip.insert("C57");
    if (f.pdl != 2) skip.insert({"C58", "C76", "C77", "C78"});
    if (f.pdl != 1) skip.insert("C65");
    // The only place where the family changes the C list. For comparison, PLW with tintrail3 skips
    // just C65 and runs 80 steps.
    if (f.pdl == 1 && f.tolvar) skip.insert("C75");
    for (const auto& s : Numbered("C", 81))
      if (!skip.count(s)) out.push_back(s);
  }
  out.push_back("D1");
  out.push_back("D2");
  return out;
}

// Runs all 32 combinations of four languages and three switches against the expected list,
// comparing names and order.
TEST_F(JclMakerTest, ScriptRunsTheStepsOfEachCondition) {
  // The position in this array must equal the number GetPdlKind returns, because the loop index is
  // used for both.
  const char* const kinds[] = {"PS", "PCL", "PLW", "HBPL"};
  JclPageCounts counts;
  for (int pdl = 0; pdl < 4; ++pdl) {
    for (bool tolvar : {false, true}) {
      for (bool printerType : {false, true}) {
        for (bool tintrail3 : {false, true}) {
          SCOPED_TRACE(::testing::Message() << "pdl " << pdl << " tolvar " << tolvar << " printer "
                                            << printerType << " tintrail3 " << tintrail3);
          // Assigns the whole map, so no option survives from the previous round.
          m_mgr.options = {{"PDLKind", kinds[pdl]},
                           {"pfsst_DevicePF", tolvar ? "Tolvar" : "Standard"},
                           {"pfsst_DeviceType", printerType ? "Printer" : "MFP"},
                           {"SwitchTintrail", tintrail3 ? "Tintrail3" : "Tintrail2"}};
          RecordingMaker maker(&m_mgr, m_record.get(), &counts);
          // Fatal, since with a wrong language the step lists below would differ throughout and
          // hide the cause.
          ASSERT_EQ(maker.GetPdlKind(), pdl);
          std::string text;
          EXPECT_TRUE(maker.MakeHeader(text));
          EXPECT_EQ(maker.StepNames(), ExpectedSteps({pdl, tolvar, printerType, tintrail3}));
          for (const auto& r : maker.runs) {
            // These three steps are in no skip list, so every header other than PostScript runs
            // them; a PostScript header has no step that takes counts.
            const bool counted = r.step == "C5" || r.step == "C31" || r.step == "C70";
            EXPECT_EQ(r.withCounts, counted) << r.step;
          }
        }
      }
    }
  }
}

TEST_F(JclMakerTest, PostScriptTolvarHasDateAndTimeTwice) {
  m_mgr.options = {{"PDLKind", "PS"}, {"pfsst_DevicePF", "Tolvar"}};
  RecordingMaker maker(&m_mgr, m_record.get(), nullptr);
  std::string text;
  maker.MakeHeader(text);
  Steps dateTime, dname;
  for (const auto& r : maker.runs) {
    if (r.item == JclItemId::DateTime) dateTime.push_back(r.step);
    if (r.item == JclItemId::DNameComment) dname.push_back(r.step);
  }
  EXPECT_EQ(dateTime, (Steps{"A3", "B41"}));
  EXPECT_EQ(dname, (Steps{"B40"}));
  ASSERT_FALSE(maker.runs.empty());
  // The exit must come first, so that the printer reads PJL, and the language line last, since
  // whatever follows it belongs to that language.
  EXPECT_EQ(maker.runs.front().item, JclItemId::UEL);
  EXPECT_EQ(maker.runs.back().item, JclItemId::EnterLanguage);
}

TEST_F(JclMakerTest, ScriptItemsOfTheFixedLines) {
  std::vector<std::pair<std::string, JclItemId>> fixed;
  // Walks the full table without its conditions. HostAddress is listed twice, once in the B and
  // once in the C list, and a header runs only one of these lists.
  for (const auto& s : GetJclScript()) {
    if (s.item == JclItemId::UEL || s.item == JclItemId::StringCodeSet ||
        s.item == JclItemId::JobMode || s.item == JclItemId::HostAddress ||
        s.item == JclItemId::EnterLanguage)
      fixed.emplace_back(s.step, s.item);
  }
  EXPECT_EQ(fixed,
            (std::vector<std::pair<std::string, JclItemId>>{{"A1", JclItemId::UEL},
                                                            {"A2", JclItemId::StringCodeSet},
                                                            {"A5", JclItemId::JobMode},
                                                            {"B2", JclItemId::HostAddress},
                                                            {"C33", JclItemId::HostAddress},
                                                            {"D2", JclItemId::EnterLanguage}}));
}

// --- Header and trailer bytes ---------------------------------------------------------

TEST_F(JclMakerTest, PclXlHeaderOfTheFixedLines) {
  // The items really run here. With just two options in the map, only four lines come between the
  // job mode and the language line.
  m_mgr.options = {{"PDLKind", "PCL"}, {"pfsst_PJLUTF8", "On"}};
  ASSERT_TRUE(m_record->SetText(JobInfoField::HostAddressBjcl, "@HOAD=192.0.2.7"));
  CBJCLMaker maker(&m_mgr, m_record.get(), nullptr);
  std::string text = "ticket";  // the maker only appends
  EXPECT_TRUE(maker.MakeHeader(text));
  EXPECT_EQ(text, "ticket" + kUel +
                      "@PJL SET STRINGCODESET=UTF8\n"
                      "@PJL COMMENT DATE=02/03/2024\n"
                      "@PJL COMMENT TIME=09:05:07\n"
                      "@PJL JOB MODE=PRINTER\n"
                      "@PJL SET JOBATTR=\"@LUNA=User\"\n"
                      "@PJL SET RENDERMODE=GRAYSCALE\n"  // no "OutputColor"
                      "@PJL SET JOBATTR=\"@NLPP=1\"\n"
                      "@PJL SET JOBATTR=\"@HOAD=192.0.2.7\"\n"
                      "@PJL ENTER LANGUAGE=PCLXL\n");
}

TEST_F(JclMakerTest, PostScriptHeaderEndsLinesWithCrLf) {
  m_mgr.options = {{"PDLKind", "PS"}, {"pfsst_DevicePF", "Standard"}};
  ASSERT_TRUE(m_record->SetText(JobInfoField::HostAddressBjcl, "@HOAD=192.0.2.7"));
  JclPageCounts counts;
  CBJCLMaker maker(&m_mgr, m_record.get(), &counts);
  std::string text;
  maker.MakeHeader(text);
  EXPECT_EQ(text, kUel +
                      "@PJL JOB MODE=PRINTER\r\n"
                      "@PJL SET JOBATTR=\"@HOAD=192.0.2.7\"\r\n"
                      "@PJL SET JOBATTR=\"@NLPP=1\"\r\n"
                      "@PJL SET JOBATTR=\"@LUNA=User\"\r\n"
                      "@PJL COMMENT QVJOBINFO VERSION=1.3.0\r\n"
                      "@PJL COMMENT QVJOBINFO BEGIN\r\n"
                      "@PJL COMMENT QVJOBINFO END\r\n"
                      "@PJL ENTER LANGUAGE=POSTSCRIPT\r\n");
  // On the Tolvar family the job-mode line and the job-information block are left out,
  // and the date and time come both first and last.
  m_mgr.options["pfsst_DevicePF"] = "Tolvar";
  CBJCLMaker tolvar(&m_mgr, m_record.get(), &counts);
  // The maker appends, so the first header has to be cleared before the text is used again.
  text.clear();
  tolvar.MakeHeader(text);
  EXPECT_EQ(text, kUel +
                      "@PJL COMMENT DATE=02/03/2024\r\n"
                      "@PJL COMMENT TIME=09:05:07\r\n"
                      "@PJL SET JOBATTR=\"@HOAD=192.0.2.7\"\r\n"
                      "@PJL SET JOBATTR=\"@NLPP=1\"\r\n"
                      "@PJL SET JOBATTR=\"@LUNA=User\"\r\n"
                      "@PJL COMMENT DATE=02/03/2024\r\n"
                      "@PJL COMMENT TIME=09:05:07\r\n"
                      "@PJL ENTER LANGUAGE=POSTSCRIPT\r\n");
}

TEST_F(JclMakerTest, TrailerIsExitAndEndOfJob) {
  m_mgr.options = {{"PDLKind", "HBPL"}};
  CBJCLMaker maker(&m_mgr, m_record.get(), nullptr);
  std::string text;
  EXPECT_TRUE(maker.MakeTrailer(text));
  // Spells out the nine exit bytes, so this check doesn't depend on kUel.
  EXPECT_EQ(text, "\x1B\x25\x2D\x31\x32\x33\x34\x35\x58@PJL EOJ\n");
  m_mgr.options = {{"PDLKind", "PS"}};
  CBJCLMaker ps(&m_mgr, m_record.get(), nullptr);
  text.clear();
  ps.MakeTrailer(text);
  EXPECT_EQ(text, kUel + "@PJL EOJ\r\n");
}

TEST_F(JclMakerTest, ModeZeroWritesNothing) {
  m_mgr.options = {{"PDLKind", "PCL"}, {"pfsst_PJLUTF8", "On"}};
  RecordingMaker maker(&m_mgr, m_record.get(), nullptr);
  // Confirms the default mode first, so the empty result below is due to SetMode.
  EXPECT_EQ(maker.GetOutputMode(), kJclModePjlAttr);
  maker.SetMode(kJclModeNone);
  std::string text;
  EXPECT_TRUE(maker.MakeHeader(text));
  EXPECT_TRUE(maker.MakeTrailer(text));
  EXPECT_EQ(text, "");
  // The real proof for the header: this maker writes no text in any mode, so only the empty list
  // shows that no step was started.
  EXPECT_TRUE(maker.runs.empty());
  // The base maker succeeds and adds nothing in either call.
  CJclMakerBase base(&m_mgr, m_record.get());
  EXPECT_TRUE(base.MakeHeader(text));
  EXPECT_TRUE(base.MakeTrailer(text));
  EXPECT_EQ(text, "");
}

struct PdlCase {
  const char* option;  // null: unreadable
  int32_t core;
  int32_t kind;
};
// The four exact names win over the core: "PCL" gives 1 even on the PostScript core. Anything
// else, such as "PCLXL", lower-case "hbpl" or an unreadable option, gives 0 on the PostScript core
// and 1 otherwise.
const PdlCase kPdlCases[] = {
    {"PS", kCoreKindUnidrv, 0},   {"PCL", kCoreKindPostScript, 1},   {"PLW", kCoreKindUnidrv, 2},
    {"HBPL", kCoreKindUnidrv, 3}, {"PCLXL", kCoreKindPostScript, 0}, {"PCLXL", kCoreKindUnidrv, 1},
    {"hbpl", kCoreKindUnidrv, 1}, {nullptr, kCoreKindPostScript, 0}, {nullptr, kCoreKindUnidrv, 1},
    {nullptr, kCoreKindNone, 1},
};

TEST_F(JclMakerTest, PdlKindFromTheFeatureElseTheCore) {
  for (const auto& c : kPdlCases) {
    SetCoreKind(c.core);
    m_mgr.options.clear();
    // A null option is left out of the cleared map, which makes the read fail.
    if (c.option != nullptr) m_mgr.options["PDLKind"] = c.option;
    CBJCLMaker maker(&m_mgr, m_record.get(), nullptr);
    EXPECT_EQ(maker.GetPdlKind(), c.kind) << (c.option ? c.option : "(unread)") << " " << c.core;
  }
  // The core kind is still none from the last table row, so the fallback is PCL XL. A null manager
  // and record still give a complete header, only without the @LUNA and @HOAD lines.
  CBJCLMaker noManager(nullptr, nullptr, nullptr);
  EXPECT_EQ(noManager.GetPdlKind(), kJclPdlPclXl);
  std::string text;
  EXPECT_TRUE(noManager.MakeHeader(text));
  EXPECT_EQ(text, kUel +
                      "@PJL COMMENT DATE=02/03/2024\n"
                      "@PJL COMMENT TIME=09:05:07\n"
                      "@PJL JOB MODE=PRINTER\n"
                      "@PJL SET RENDERMODE=GRAYSCALE\n"  // no "OutputColor"
                      "@PJL SET JOBATTR=\"@NLPP=1\"\n"
                      "@PJL ENTER LANGUAGE=PCLXL\n");
}

// --- XML ticket maker -------------------------------------------------------------------

class SummaryMgr : public pftest::SettingsMgr {
 public:
  std::vector<std::pair<std::string, bool>> reads;  // feature, with a buffer
  // The byte count reported to a size query; 0 stands for an empty summary.
  DWORD size = 0;
  // Two-call reading: a null buffer asks for the size, and a second call with a buffer gets the
  // data. A buffer smaller than size fails and is left unwritten.
  HRESULT GetBinaryValue(const std::string& feature, BYTE* buffer, DWORD* count) override {
    reads.emplace_back(feature, buffer != nullptr);
    if (buffer == nullptr) {
      *count = size;
      return S_OK;
    }
    if (*count < size) return E_FAIL;
    std::memset(buffer, 0xAB, size);
    return S_OK;
  }
};

TEST_F(JclMakerTest, TicketMakerAsksTheSummarysSizeFirst) {
  SummaryMgr mgr;
  CBPIFMaker maker(&mgr, m_record.get());
  EXPECT_FALSE(maker.IsSpecialPagesEnabled());
  // The switch needs exactly "ON"; "On", which pfsst_PJLUTF8 accepts, leaves it off.
  mgr.options["pfsst_BPIF_SpecialPages"] = "On";
  EXPECT_FALSE(maker.IsSpecialPagesEnabled());
  mgr.options["pfsst_BPIF_SpecialPages"] = "ON";
  EXPECT_TRUE(maker.IsSpecialPagesEnabled());

  std::string text;
  EXPECT_TRUE(maker.MakeHeader(text));
  // With size 0 the maker stops after the size query and never asks with a buffer.
  EXPECT_EQ(mgr.reads, (std::vector<std::pair<std::string, bool>>{{"SpecialPagesSummary", false}}));
  mgr.reads.clear();
  // Any size above zero brings the second read. The data is fetched, yet the header text stays
  // empty.
  mgr.size = 12;
  EXPECT_TRUE(maker.MakeHeader(text));
  EXPECT_EQ(mgr.reads, (std::vector<std::pair<std::string, bool>>{{"SpecialPagesSummary", false},
                                                                  {"SpecialPagesSummary", true}}));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(maker.MakeTrailer(text));
  EXPECT_EQ(text, "");
}

}  // namespace jclmaker_test
