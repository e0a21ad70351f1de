// tests/pf/render/job/record/pg_replay_job_test.cpp - whole jobs through the recording:
// colour pages, copies in reverse order, manual duplex, booklet subsets, posters, the form
// file and the anti-copy output
// Each page draws a comment "pN" (N its number), so the order of the replay reads back.

#include "../job_test_base.h"

#include "qvrender/color_detect.h"
#include "qvrender/esc_private.h"
#include "qvrender/pg_record.h"
#include "qvrender/xl_emit.h"

#include "host/host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace pg_replay_job_test {

using namespace Qvpf;
using jobtest::Trace;

const std::map<std::string, std::string> kManualDuplex = {{"pfsst_DevicePF", "Tolvar"},
                                                          {"pfsst_ManualDuplex", "True"}};
const std::string kNewSection = "*CapSupport_PCL_NEWSECTION_COMMAND: \"True\"\n";

class ReplayJobTest : public jobtest::JobTest {
 protected:
  /// Page \p n: opened by a drawing, its mark drawn (in red when \p red), sent.
  void DrawPage(int n, bool red = false) {
    ASSERT_TRUE(PgDrvStartPage(m_ctx));
    ASSERT_EQ(PgPrepareForDrawing(m_ctx), 0);
    if (red) {
      const BYTE bgr[3] = {0, 0, 255};
      LONG result = 0;
      ASSERT_EQ(
          ColorDetectPixels(&result, &m_ctx->colorCollector, m_ctx, bgr, 1, 1, nullptr, 0, 4, 24),
          0);
    }
    ASSERT_EQ(XlWriteComment(m_ctx, ("p" + std::to_string(n)).c_str()), 0);
    ASSERT_TRUE(PgDrvSendPage(m_ctx));
  }
  /// The job's trace with only the page marks and the entries named in \p keep.
  Trace Marks(const std::vector<std::string>& keep = {}) { return Marks(ReadTrace(), keep); }
  static Trace Marks(const Trace& trace, const std::vector<std::string>& keep) {
    Trace out;
    for (const std::string& e : trace)
      if ((e.size() >= 2 && e[0] == 'p' && std::isdigit(static_cast<unsigned char>(e[1]))) ||
          std::find(keep.begin(), keep.end(), e) != keep.end())
        out.push_back(e);
    return out;
  }
  /// The form \p stem's file in \p folder, whatever the extension text of the resources.
  static std::vector<uint8_t> FormFile(const std::string& stem,
                                       const std::u16string& folder = u"C:\\Forms\\New") {
    std::vector<uint8_t> bytes;
    for (const auto& e : std::filesystem::directory_iterator(host::hostPath(folder)))
      if (e.path().stem() == stem) {
        std::ifstream in(e.path(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
      }
    return bytes;
  }
  /// A form-registration job of one page (drawn in red when \p red) into C:\Forms\New.
  void RegisterForm(const std::u16string& name, bool red) {
    ASSERT_NE(Open({{336, 1}, {270, 0}}), nullptr);
    Mgr().texts[1829] = u"C:\\Forms\\New";
    Mgr().texts[338] = name;
    ASSERT_TRUE(StartDoc());
    DrawPage(0, red);
    ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
  }
  Trace Pages(std::initializer_list<int> order) {
    Trace t;
    for (int n : order) t.push_back("p" + std::to_string(n));
    return t;
  }
};

TEST_F(ReplayJobTest, ColourPagesCloseAndReplayAtOnce) {
  ASSERT_NE(Open({{270, 0}}), nullptr);
  ASSERT_TRUE(StartDoc());
  DrawPage(0, true);
  EXPECT_EQ(m_ctx->recordFlags, 0u);  // closed, replayed and reset with its sheet
  ASSERT_EQ(OutFlush(m_ctx->output), 0);
  EXPECT_EQ(Marks({"QVPC=01", "QVPC=03"}), (Trace{"QVPC=03", "p0"}));
  // A page whose colour is known closes at its next drawing, and goes on unrecorded.
  ASSERT_TRUE(PgDrvStartPage(m_ctx));
  ASSERT_EQ(PgPrepareForDrawing(m_ctx), 0);
  EXPECT_NE(m_ctx->recordFlags & kRecordPage, 0u);
  m_ctx->jobState.pageColorMode = 1;
  ASSERT_EQ(PgPrepareForDrawing(m_ctx), 0);
  EXPECT_EQ(m_ctx->recordFlags, 0u);
  ASSERT_EQ(XlWriteComment(m_ctx, "p1"), 0);
  ASSERT_TRUE(PgDrvSendPage(m_ctx));
  DrawPage(2);
  ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
  EXPECT_EQ(
      Marks({"QVPC=01", "QVPC=03", "EndPage"}),
      (Trace{"QVPC=03", "p0", "EndPage", "QVPC=01", "p1", "EndPage", "QVPC=01", "p2", "EndPage"}));
}

// The page colour mode escape's request decides each sheet's colour mode of an automatic
// job: a decided page is closed and replayed at its first drawing, with its colour.
TEST_F(ReplayJobTest, PageColourRequestOfTheEscape) {
  struct Case {
    const char* name;
    WORD code;  ///< sent in the document; 0: none
    bool closedAtOnce;
    LONG pageColorMode;
    const char* colour;
  };
  const Case cases[] = {
      {"none", 0, false, 0, "QVPC=01"},  // recorded to its end, found grey
      {"monochrome", 4611, true, 1, "QVPC=01"},
      {"colour", 4612, true, 2, "QVPC=03"},
      {"twoColourCodeIsAutomatic", 4613, false, 0, "QVPC=01"},
  };
  for (const Case& c : cases) {
    Mark();
    ASSERT_NE(Open({{270, 0}}), nullptr);
    m_ctx->esc.escapeVersion = kEscVersionMax;
    m_ctx->esc.pageColourSwitch = 1;
    m_ctx->jobSettings.dualColor = 2;  // two-colour code 6
    const BYTE open[8] = {8, 0, 0, 0, 1, 0, 0, 0};
    ASSERT_EQ(EscPrivateGate(m_ctx, sizeof open, open, 0, nullptr, 0), 1) << c.name;
    const auto colourMode = [&](WORD code) {
      const BYTE in[2] = {BYTE(code), BYTE(code >> 8)};
      return EscSetPageColorMode(m_ctx, sizeof in, in, 0, nullptr, 0);
    };
    if (c.code != 0) {
      EXPECT_EQ(colourMode(4609), 1) << c.name;  // before the document
    }
    ASSERT_TRUE(StartDoc());
    if (c.code != 0) {
      EXPECT_EQ(colourMode(c.code), 1) << c.name;
    }
    ASSERT_TRUE(PgDrvStartPage(m_ctx));
    ASSERT_EQ(PgPrepareForDrawing(m_ctx), 0) << c.name;
    EXPECT_EQ(m_ctx->jobState.pageColorMode, c.pageColorMode) << c.name;
    EXPECT_EQ((m_ctx->recordFlags & kRecordPage) == 0, c.closedAtOnce) << c.name;
    ASSERT_EQ(XlWriteComment(m_ctx, "p0"), 0);
    ASSERT_TRUE(PgDrvSendPage(m_ctx));
    ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
    EXPECT_EQ(Marks({"QVPC=01", "QVPC=03"}), (Trace{c.colour, "p0"})) << c.name;
  }
}

TEST_F(ReplayJobTest, PageColourRequestOffTheListFailsThePageStart) {
  ASSERT_NE(Open({{270, 0}}), nullptr);
  ASSERT_TRUE(StartDoc());
  m_ctx->esc.colourOverride = 1;
  m_ctx->esc.pageColourCode = 10;
  ASSERT_TRUE(PgDrvStartPage(m_ctx));
  EXPECT_EQ(PgPrepareForDrawing(m_ctx), -1);
  EXPECT_NE(m_ctx->pageState & kPageAborted, 0u);
  ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
  const std::vector<uint8_t> bytes = Bytes();
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.find("@PJL EOJ"), std::string::npos);  // aborted: no trailer
}

// Reverse order with two copies: the job twice from its last page. A simplex job's copies
// are parted by "QVSN=00" where the device has the new-section command; a duplex job that
// ended on a front records a blank back face, which parts them as well.
TEST_F(ReplayJobTest, ReverseOrderWithTwoCopies) {
  struct Case {
    const char* name;
    int32_t sides;
    std::string keys;
    Trace expected;
  };
  const Trace pages = Pages({2, 1, 0});
  const Trace blank = {"QVCC=00"};
  auto join = [](std::initializer_list<Trace> parts) {
    Trace t;
    for (const Trace& p : parts) t.insert(t.end(), p.begin(), p.end());
    return t;
  };
  const Case cases[] = {
      {"simplex", 1, "", join({pages, pages})},
      {"simplexNewSection", 1, kNewSection, join({pages, {"QVSN=00"}, pages})},
      {"duplex", 2, "", join({blank, pages, blank, pages})},
  };
  for (const Case& c : cases) {
    Mark();
    ASSERT_NE(Open({{1312, 1}, {12, 2}, {18, 1}, {16, c.sides}}, c.keys), nullptr);
    ASSERT_TRUE(StartDoc());
    ASSERT_EQ(m_ctx->jobSettings.driverCollation, 1) << c.name;
    for (int n = 0; n < 3; ++n) DrawPage(n);
    EXPECT_EQ(m_ctx->recordedPageCount, 3) << c.name;
    ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
    EXPECT_EQ(Marks({"QVSN=00", "QVCC=00"}), c.expected) << c.name;
  }
}

// The interposer sheet of mode 2 starts each copy, or ends it under reverse order, where
// it is the front cover of the reversed stack.
TEST_F(ReplayJobTest, InterposerSheetOfEachCopy) {
  struct Case {
    const char* name;
    int32_t reverse;
    Trace expected;
  };
  const Case cases[] = {
      {"collated", 0, {"QVCC=00", "p0", "p1", "QVCC=00", "p0", "p1"}},
      {"reversed", 1, {"p1", "p0", "QVCC=00", "p1", "p0", "QVCC=00"}},
  };
  for (const Case& c : cases) {
    Mark();
    ASSERT_NE(Open({{1312, c.reverse}, {12, 2}, {18, 1}, {332, 2}, {333, 3}}), nullptr);
    ASSERT_TRUE(StartDoc());
    DrawPage(0);
    DrawPage(1);
    ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
    EXPECT_EQ(Marks({"QVCC=00"}), c.expected) << c.name;
  }
}

TEST_F(ReplayJobTest, ManualDuplexPassesReplayBacksThenFronts) {
  struct Case {
    const char* name;
    int32_t tray;
    const char* bypass;
    Trace expected;
  };
  const Case cases[] = {
      {"tray3", 3, "Other", Pages({7, 5, 3, 1, 0, 2, 4, 6})},
      {"bypassSsf", 4, "SSF", Pages({1, 3, 5, 7, 0, 2, 4, 6})},
  };
  for (const Case& c : cases) {
    Mark();
    auto features = kManualDuplex;
    features["pfsst_BypassTrayType"] = c.bypass;
    ASSERT_NE(Open({{16, 2}, {1365, 1}, {13, c.tray}}, "", features), nullptr);
    ASSERT_TRUE(StartDoc());
    ASSERT_EQ(m_ctx->jobSettings.manualDuplex, 1) << c.name;
    for (int n = 0; n < 8; ++n) DrawPage(n);
    m_ctx->layout.inputTray = static_cast<WORD>(c.tray);
    EXPECT_TRUE(Bytes().empty()) << c.name;  // the header waits for the end of the job
    // Counting the sides writes nothing.
    EXPECT_EQ(PgCountRecordedSides(m_ctx), 8) << c.name;
    ASSERT_EQ(OutFlush(m_ctx->output), 0);
    EXPECT_TRUE(Bytes().empty()) << c.name;
    ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
    EXPECT_EQ(Marks(), c.expected) << c.name;
  }
}

// The paper of the job's first sheet is kept; a sheet on another paper switches manual
// duplex off: the job is replayed in page order, its header once at the end.
TEST_F(ReplayJobTest, OtherPaperSwitchesManualDuplexOff) {
  struct Case {
    const char* name;
    bool otherPaper;
    bool headerAtEnd;  ///< deferred for the anti-copy output as well
    LONG manualDuplex;
    Trace expected;
  };
  const Case cases[] = {
      {"samePaper", false, false, 1, Trace{"JobHeader", "p3", "p1", "p0", "p2"}},
      {"otherPaper", true, false, 0, Trace{"JobHeader", "p0", "p1", "p2", "p3"}},
      {"otherPaperHeaderAtEnd", true, true, 0, Trace{"JobHeader", "p0", "p1", "p2", "p3"}},
  };
  for (const Case& c : cases) {
    Mark();
    // Item 262 = 267: the sheets take the paper of the pages.
    ASSERT_NE(
        Open({{16, 2}, {1365, 1}, {262, 267}, {1339, c.headerAtEnd ? 1 : 0}}, "", kManualDuplex),
        nullptr);
    ASSERT_TRUE(StartDoc());
    m_ctx->jobState.markingFlag = c.headerAtEnd ? 1 : 0;
    DrawPage(0);
    ASSERT_EQ(m_ctx->jobSettings.headerAtEnd, c.headerAtEnd ? 1 : 0) << c.name;
    DrawPage(1);
    ASSERT_EQ(m_ctx->jobState.pageRange.firstPaperKept, 1u) << c.name;
    EXPECT_EQ(m_ctx->jobState.pageRange.firstPaperWidth, 2100) << c.name;
    EXPECT_EQ(m_ctx->jobState.pageRange.firstPaperLength, 2970) << c.name;
    if (c.otherPaper) {
      // A5 from the third page on, as a reset of the page set-up hands it over.
      m_ctx->requestedPaper.width = 148u * 18432 * 10 / 254;
      m_ctx->requestedPaper.length = 210u * 18432 * 10 / 254;
      m_ctx->pageState |= kPageSetupChanged;
    }
    DrawPage(2);
    EXPECT_EQ(m_ctx->jobSettings.manualDuplex, c.manualDuplex) << c.name;
    EXPECT_EQ(m_ctx->jobState.extraHeaderPass, c.otherPaper ? 1 : 0) << c.name;
    DrawPage(3);
    EXPECT_TRUE(Bytes().empty()) << c.name;  // the header still waits for the end
    ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
    EXPECT_EQ(Marks({"JobHeader", "BeginSession"}), c.expected) << c.name;
  }
}

TEST_F(ReplayJobTest, ManualDuplexPageOrderTable) {
  ASSERT_NE(Open({}, "", kManualDuplex), nullptr);
  // Eight pages: pass 1 indices 0-3, pass 2 indices 4-7.
  const LONG expected[8] = {7, 5, 3, 1, 0, 2, 4, 6};
  for (LONG a = 0; a < 8; ++a) EXPECT_EQ(PgManualDuplexPageOrder(m_ctx, a, 7, 4), expected[a]) << a;
}

// Booklet kind 2 with subsets of 2 sheets and no cover: the first subset (8 pages) goes out
// as soon as its eighth page ends, and the recording starts again for the next one.
TEST_F(ReplayJobTest, BookletSubsetGoesOutAfterItsEighthPage) {
  ASSERT_NE(Open({{321, 2}, {446, 2}, {323, 2}, {16, 2}, {270, 0}}), nullptr);
  ASSERT_TRUE(StartDoc());
  for (int n = 0; n < 7; ++n) DrawPage(n);
  ASSERT_EQ(OutFlush(m_ctx->output), 0);
  EXPECT_TRUE(Marks().empty());
  EXPECT_EQ(m_ctx->recordedPageCount, 7);
  DrawPage(7);
  ASSERT_EQ(OutFlush(m_ctx->output), 0);
  Trace first = Marks();
  EXPECT_EQ(first.size(), 8u) << ::testing::PrintToString(first);
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, Pages({0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(m_ctx->recordFlags, 0u);  // reset; the next sheet opens it again
  Mark();
  DrawPage(8);
  EXPECT_EQ(m_ctx->firstRecordedPage, 8);
  EXPECT_EQ(m_ctx->recordedPageCount, 1);
  ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
  EXPECT_EQ(Marks(), Pages({8}));
}

// A 2 x 2 poster: the page once per tile, each tile shifted; reverse order walks the tiles
// from the last.
TEST_F(ReplayJobTest, PosterTilesInOrderAndReversed) {
  std::vector<std::vector<std::pair<double, double>>> origins;
  for (const int32_t reverse : {0, 1}) {
    Mark();
    ASSERT_NE(Open({{321, 1}, {296, 514}, {1312, reverse}}), nullptr);
    ASSERT_TRUE(StartDoc());
    DrawPage(0);
    ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
    EXPECT_EQ(Marks({"BeginPage"}),
              (Trace{"BeginPage", "p0", "BeginPage", "p0", "BeginPage", "p0", "BeginPage", "p0"}))
        << reverse;
    const pclxl::Result r = jobtest::DecodeJobBytes(Bytes());
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<std::pair<double, double>> o;
    for (const pclxl::Element& e : r.stream.elements)
      if (e.op == 0x75)  // SetPageOrigin
        o.emplace_back(e.find(0x2A)->value.numbers.at(0), e.find(0x2A)->value.numbers.at(1));
    origins.push_back(o);
  }
  // One origin per tile, four distinct ones, the second job's in the opposite order.
  ASSERT_EQ(origins[0].size(), 4u);
  std::vector<std::pair<double, double>> distinct = origins[0];
  std::sort(distinct.begin(), distinct.end());
  EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());
  std::reverse(origins[1].begin(), origins[1].end());
  EXPECT_EQ(origins[0], origins[1]);
}

// A form-registration job: header, its first page and trailer go into the form file and
// nothing to the job; with the form file switched off the same bytes go to the job; a form
// name that is no plain file name is refused and nothing is written anywhere.
TEST_F(ReplayJobTest, FormFileTakesTheJobUnlessSwitchedOff) {
  const auto formJob = [&](const std::u16string& name, bool off) {
    Mark();
    EXPECT_NE(Open({{336, 1}}), nullptr);
    Mgr().texts[1829] = u"C:\\Forms\\New";
    Mgr().texts[338] = name;
    EXPECT_TRUE(StartDoc());
    if (off) m_ctx->formFileSwitch = 1;
    DrawPage(0);
    DrawPage(1);
    EXPECT_EQ(m_ctx->recordedPageCount, 2);
    EXPECT_TRUE(PgDrvEndDoc(m_ctx, 0));
  };
  const auto fileBytes = [](const std::string& stem) { return FormFile(stem); };
  formJob(u"Logo", false);
  EXPECT_TRUE(Bytes().empty());
  const std::vector<uint8_t> form = fileBytes("Logo");
  // A form is the bare stream: the stream header line, no job control, session or job-log
  // header; its page starts with the form's resolution and colour instead of a page
  // header and has no page end; it ends with the "EndJob" comment alone.
  const pclxl::Result r = pclxl::decodeJob(form);
  ASSERT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
  EXPECT_EQ(r.stream.pjl, "");
  EXPECT_EQ(r.stream.header.rfind(") HP-PCL XL;2;1;QVXPL2-", 0), 0u) << r.stream.header;
  EXPECT_EQ(r.stream.trailer, "");
  const std::vector<std::string> frame = {"JobHeader",       "JobTrailer",  "BeginSession",
                                          "OpenDataSource",  "BeginPage",   "EndPage",
                                          "CloseDataSource", "EndSession",  "FormResoX=600",
                                          "FormResoY=600",   "ColorMode=0", "\"[0ms]EndJob\""};
  EXPECT_EQ(Marks(jobtest::TraceOf(form), frame),
            (Trace{"FormResoX=600", "FormResoY=600", "ColorMode=0", "p0", "\"[0ms]EndJob\""}));

  formJob(u"Other", true);
  EXPECT_EQ(Bytes(), form);
  EXPECT_TRUE(fileBytes("Other").empty());

  formJob(u"..\\Logo", false);
  EXPECT_TRUE(Bytes().empty());
  EXPECT_EQ(fileBytes("Logo"), form);
}

// The page start of a registered form carries the job's resolution and the page's colour.
TEST_F(ReplayJobTest, RegisteredFormStartsWithItsComments) {
  for (const bool red : {false, true}) {
    RegisterForm(u"Logo", red);
    const std::string x = "FormResoX=" + std::to_string(m_ctx->layout.xResolution);
    const std::string y = "FormResoY=" + std::to_string(m_ctx->layout.yResolution);
    const std::string colour = red ? "ColorMode=2" : "ColorMode=1";
    EXPECT_EQ(Marks(jobtest::TraceOf(FormFile("Logo")), {"BeginPage", "PushGS", x, y, colour}),
              (Trace{x, y, colour, "PushGS", "p0"}))
        << red;
  }
}

// A job that prints a form overlay (item 339 on, item 340 the form's name) defines the
// form's two streams once, ahead of its first page, and runs the overlay at the start of
// each page; so do the jobs replayed from their recording, whose first recorded page goes
// out later (manual duplex, reverse order) or more than once (copies).
TEST_F(ReplayJobTest, FormOverlayStreamsComeBeforeTheFirstPage) {
  RegisterForm(u"Logo", false);
  const std::vector<uint8_t> form = FormFile("Logo");
  ASSERT_FALSE(form.empty());
  struct Case {
    const char* name;
    std::map<uint16_t, int32_t> items;
    std::map<std::string, std::string> features;
    Trace pages;
  };
  const Case cases[] = {
      {"plain", {{339, 1}}, {}, Pages({0, 1, 2, 3})},
      {"manualDuplex", {{339, 1}, {16, 2}, {1365, 1}, {13, 3}}, kManualDuplex, Pages({3, 1, 0, 2})},
      {"reverseOrder", {{339, 1}, {1312, 1}}, {}, Pages({3, 2, 1, 0})},
      {"twoCopies", {{339, 1}, {12, 2}, {18, 1}}, {}, Pages({0, 1, 2, 3, 0, 1, 2, 3})},
  };
  for (const Case& c : cases) {
    Mark();
    ASSERT_NE(Open(c.items, "", c.features), nullptr) << c.name;
    Mgr().texts[1829] = u"C:\\Forms\\New";
    Mgr().texts[340] = u"Logo";
    ASSERT_TRUE(StartDoc()) << c.name;
    EXPECT_EQ(m_ctx->jobSettings.resetGraphicsPerPage, 1) << c.name;
    for (int n = 0; n < 4; ++n) DrawPage(n);
    ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0)) << c.name;
    Trace expected = {"BeginStream", "EndStream", "BeginStream", "EndStream"};
    for (const std::string& p : c.pages)
      expected.insert(expected.end(), {"BeginPage", "ExecStream", p, "EndPage"});
    EXPECT_EQ(Marks({"BeginStream", "EndStream", "BeginPage", "ExecStream", "EndPage"}), expected)
        << c.name;
    // The two streams, "MACRO" and "ROTBK", each hold the whole form; each page runs one.
    const pclxl::Result r = jobtest::DecodeJobBytes(Bytes());
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<std::string> defined, run;
    for (const pclxl::Element& e : r.stream.elements) {
      const pclxl::Attribute* name = e.find(0x8B);  // StreamName
      if (e.op == 0x5B) defined.push_back(name->value.text());
      if (e.op == 0x5E) run.push_back(name->value.text());
      if (e.op == 0x5C) {
        EXPECT_EQ(e.find(0x8C)->value.numbers.at(0), double(form.size()));
      }
    }
    EXPECT_EQ(defined, (std::vector<std::string>{"MACRO", "ROTBK"})) << c.name;
    // Back sides of manual duplex (pages 3 and 1, from tray 3 in long-edge duplex) run the
    // turned form.
    std::vector<std::string> runs(c.pages.size(), "MACRO");
    if (!c.features.empty()) runs[0] = runs[1] = "ROTBK";
    EXPECT_EQ(run, runs) << c.name;
  }
}

// In a booklet the overlay is defined and run at each replayed sheet start, after the page
// header; a colour form makes a monochrome sheet a colour one.
TEST_F(ReplayJobTest, BookletSheetsDefineAndRunTheOverlay) {
  RegisterForm(u"Logo", true);
  Mark();
  ASSERT_NE(Open({{321, 2}, {446, 2}, {323, 2}, {16, 2}, {270, 0}, {339, 1}}), nullptr);
  Mgr().texts[1829] = u"C:\\Forms\\New";
  Mgr().texts[340] = u"Logo";
  ASSERT_TRUE(StartDoc());
  for (int n = 0; n < 8; ++n) DrawPage(n);
  ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
  Trace sheets;
  for (int n = 0; n < 4; ++n)
    sheets.insert(sheets.end(), {"BeginStream", "BeginStream", "QVPC=03", "BeginPage", "ExecStream",
                                 "p" + std::to_string(n), "p" + std::to_string(7 - n)});
  EXPECT_EQ(Marks({"BeginStream", "BeginPage", "ExecStream", "QVPC=01", "QVPC=03"}), sheets);
}

TEST_F(ReplayJobTest, AntiCopyOutputReachesThePrinter) {
  ASSERT_NE(Open({{1339, 1}}), nullptr);
  m_ctx->jobState.markingFlag = 1;
  ASSERT_TRUE(StartDoc());
  ASSERT_EQ(m_ctx->jobSettings.antiCopyTempOutput, 1);
  DrawPage(0);
  DrawPage(1);
  EXPECT_TRUE(Bytes().empty());
  ASSERT_TRUE(PgDrvEndDoc(m_ctx, 0));
  EXPECT_EQ(Marks({"JobHeader", "JobTrailer"}), (Trace{"JobHeader", "p0", "p1", "JobTrailer"}));
  EXPECT_EQ(m_ctx->jobState.antiCopyFile[0], 0);  // deleted with the job's resources
}

}  // namespace pg_replay_job_test
