// tests/pf/ui/docevent/docevent_pdl_test.cpp - what each core's object adds to the events
// PostScript: the watermark's texts as QPDo records at page start. Unidrv: the renderer's
// status block and marking data, the header/footer block, the page extras by the page
// information's flags and the refusal in the print host of 32-bit applications.
#include "ddmif/sample_ddmif.h"
#include "docevent/scripted_renderer.h"
#include "printer_devmode.h"
#include "ps_page_harness.h"

#include "host/gdi.h"
#include "host/messagebox.h"
#include "host/printhost.h"
#include "host/spooler.h"
#include "host/system.h"
#include "host/window.h"
#include "qvpf/watermark.h"
#include "qvui/docevent/docevent.h"
#include "qvui/docevent/rendersenddata.h"
#include "qvui/watermark/headerfooter.h"
#include "win/gdi.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace ddmiftest {
namespace {

class PdlDocEventTest : public DdmIfTest {
 protected:
  void SetUp() override {
    DdmIfTest::SetUp();
    if (HasFatalFailure()) return;
    m_renderer.devmode = pftest::PrinterDevmode(m_printer);
    host::setEscapeResponder([this](const host::EscapeRequest& r) { return m_renderer.Answer(r); });
    m_dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
    ASSERT_NE(m_dc, nullptr);
    m_doc = Qvpf::MakeDocEvent(m_printer, IsPS() ? 1 : 3, m_holder.get());
  }
  void TearDown() override {
    m_doc.reset();
    if (m_dc != nullptr) DeleteDC(m_dc);
    host::setEscapeResponder({});
    DdmIfTest::TearDown();
  }
  int Event(int event, std::vector<uint8_t> input = {}) {
    return m_doc->DocumentEvent(event, m_dc, static_cast<ULONG>(input.size()),
                                input.empty() ? nullptr : input.data(), 0, nullptr, m_helper);
  }
  int StartDoc(const char16_t* name) {
    DOCINFOW info{sizeof info, name, nullptr, nullptr, 0};
    const DOCINFOW* pointer = &info;
    return m_doc->DocumentEvent(DOCUMENTEVENT_STARTDOC, m_dc, sizeof pointer, &pointer, 0, nullptr,
                                m_helper);
  }
  void NameWatermark() {
    host::setFontFamilies(host::systemFontFamilies());
    Qvpf::CDeviceModelMgr& mgr = m_doc->GetDeviceModelMgr();
    Qvpf::WatermarkRecord r{};
    std::memcpy(r.text, u"Draft", 12);
    r.logFont.lfHeight = 36;
    r.logFont.lfWeight = 700;
    r.color = RGB(0, 0, 255);
    r.density = 100;
    r.scale = 100;
    r.position = 4;
    ASSERT_TRUE(Qvpf::CWatermarkInfo(&mgr).StoreSettings(r));
    ASSERT_EQ(mgr.SetOptionWide("wmName", u"Draft"), S_OK);
    if (IsPS()) {
      ASSERT_EQ(mgr.SetOptionString("PDLKind", "PS"), S_OK);
      ASSERT_EQ(mgr.SetOptionString("WatermarkOptions", "Foreground"), S_OK);
      mgr.SetOptionString("ImageRotation", "Off");
      mgr.SetOptionString("MirroringImage", "False");
    }
  }
  /// The injection points of the QPDo records sent since \p from, with their page index.
  std::vector<std::pair<uint16_t, uint16_t>> Injections(size_t from = 0) const {
    std::vector<std::pair<uint16_t, uint16_t>> points;
    for (size_t i = from; i < m_renderer.sent.size(); ++i) {
      const SentEscape& e = m_renderer.sent[i];
      if (e.code != Qvpf::kEscapeQPDo || e.input.size() != Qvpf::kPsInjectionRecordSize) continue;
      uint16_t point = 0, page = 0;
      std::memcpy(&point, e.input.data() + 8, 2);
      std::memcpy(&page, e.input.data() + 10, 2);
      points.emplace_back(point, page);
    }
    return points;
  }
  /// Item \p id of the last QPDj container; empty when it holds none.
  std::vector<uint8_t> Item(uint32_t id) const {
    const SentEscape* last = nullptr;
    for (const SentEscape& e : m_renderer.sent)
      if (e.code == kEscapeQPDj) last = &e;
    if (last == nullptr) return {};
    const std::vector<uint8_t>& b = last->input;
    auto word = [&b](size_t at) {
      uint32_t v = 0;
      if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
      return v;
    };
    size_t at = 20;
    for (uint32_t i = 0; i < word(12) && at + 8 <= b.size(); ++i) {
      const uint32_t size = word(at + 4);
      if (word(at) == id) return {b.begin() + at + 8, b.begin() + at + 8 + size};
      at += 8 + (size + 3) / 4 * 4;
    }
    return {};
  }
  /// The escapes sent since \p from whose code is one of the page extras'.
  std::vector<std::string> Extras(size_t from) const {
    std::vector<std::string> names;
    for (size_t i = from; i < m_renderer.sent.size(); ++i) {
      const SentEscape& e = m_renderer.sent[i];
      uint32_t arg = 0;
      if (e.input.size() >= 4) std::memcpy(&arg, e.input.data(), 4);
      if (e.code == 0x5001) names.push_back("info " + std::to_string(arg));
      if (e.code == 0x5003) names.push_back("stamp " + std::to_string(arg));
      if (e.code == 0x5044) names.push_back("page " + std::to_string(arg));
      if (e.code == 0x5008) names.push_back("header");
    }
    return names;
  }
  /// The renderer's page information: the three flags at bytes 0, 4 and 8.
  void AnswerPageInfo(int32_t side, int32_t logical, int32_t headerFooter) {
    m_renderer.others[0x5001] = [=](const host::EscapeRequest& r) {
      if (r.output.size() < Qvpf::kPageInfoBytes) return -1;
      Qvpf::PageInfo info;
      info.stampSide = side;
      info.stampLogical = logical;
      info.headerFooter = headerFooter;
      info.tiling[2] = info.placement[2] = 2400;
      info.tiling[3] = info.placement[3] = 3400;
      Qvpf::WritePageInfo(info, r.output.data());
      return 1;
    };
  }

  ScriptedRenderer m_renderer;
  HDC m_dc = nullptr;
  std::unique_ptr<Qvpf::CDocEvent> m_doc;
};

class PsDocEventTest : public PdlDocEventTest {};
class UniDocEventTest : public PdlDocEventTest {};

// A text goes in pieces of 65535 bytes, each a whole 65548-byte record.
TEST_P(PsDocEventTest, InjectionTextsGoInPieces) {
  ASSERT_EQ(Event(DOCUMENTEVENT_CREATEDCPOST), 1);
  auto* ps = static_cast<Qvpf::CDocEventPS*>(m_doc.get());
  struct Case {
    size_t length;
    std::vector<uint32_t> pieceLengths;
  };
  for (const Case& c : {Case{65535, {65535}}, Case{65536, {65535, 1}}, Case{0, {0}}}) {
    m_renderer.sent.clear();
    std::string text(c.length, 'a');
    if (!text.empty()) text.back() = 'z';
    ps->SendPSInjection(105, text);
    ASSERT_EQ(m_renderer.sent.size(), c.pieceLengths.size()) << c.length;
    size_t at = 0;
    for (size_t i = 0; i < c.pieceLengths.size(); ++i) {
      const std::vector<uint8_t>& r = m_renderer.sent[i].input;
      ASSERT_EQ(r.size(), 65548u);
      uint32_t first = 0, version = 0;
      uint16_t point = 0;
      std::memcpy(&first, r.data(), 4);
      std::memcpy(&version, r.data() + 4, 4);
      std::memcpy(&point, r.data() + 8, 2);
      EXPECT_EQ(first, i == 0 ? 0u : 1u) << c.length;
      EXPECT_EQ(version, 0x00010000u);
      EXPECT_EQ(point, 105);
      const std::string piece(r.begin() + 12, r.begin() + 12 + c.pieceLengths[i]);
      EXPECT_EQ(piece, text.substr(at, c.pieceLengths[i]));
      EXPECT_TRUE(std::all_of(r.begin() + 12 + c.pieceLengths[i], r.end(), [](uint8_t b) {
        return b == 0;
      })) << "the rest zero";
      at += c.pieceLengths[i];
    }
  }
}

// The watermark's texts: 102, 17 and 105 on a document's first page, 102 and 105 after
// it; a second document defines its procedure again. No watermark: nothing, page counted.
TEST_P(PsDocEventTest, PageStartsSendTheWatermarkTexts) {
  // The job's DEVMODE names its paper's size, as the PostScript core fills it.
  auto* job = reinterpret_cast<DEVMODEW*>(m_renderer.devmode.data());
  job->dmPaperWidth = 2100;
  job->dmPaperLength = 2970;
  ASSERT_EQ(StartDoc(u"Plain"), 1);
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTPAGE), 1);
  EXPECT_TRUE(Injections().empty());
  EXPECT_EQ(static_cast<Qvpf::CDocEventPS*>(m_doc.get())->GetPageIndex(), 1);

  ASSERT_EQ(StartDoc(u"Marked"), 1);
  NameWatermark();
  size_t from = m_renderer.sent.size();
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTPAGE), 1);
  using Points = std::vector<std::pair<uint16_t, uint16_t>>;
  EXPECT_EQ(Injections(from), (Points{{102, 0}, {17, 0}, {105, 0}}));
  from = m_renderer.sent.size();
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTPAGE), 1);
  EXPECT_EQ(Injections(from), (Points{{102, 1}, {105, 1}}));

  ASSERT_EQ(StartDoc(u"Second"), 1);
  NameWatermark();
  from = m_renderer.sent.size();
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTPAGE), 1);
  EXPECT_EQ(Injections(from), (Points{{102, 0}, {17, 0}, {105, 0}}));
  // The three texts where PScript5 puts them, in a page run by Ghostscript: the procedure
  // at the end of the set-up, the others around the page's own drawing.
  std::string texts[3];
  for (size_t i = from; i < m_renderer.sent.size(); ++i) {
    const SentEscape& e = m_renderer.sent[i];
    uint16_t point = 0;
    if (e.code != Qvpf::kEscapeQPDo) continue;
    std::memcpy(&point, e.input.data() + 8, 2);
    const std::string text(reinterpret_cast<const char*>(e.input.data() + 12));
    texts[point == 102 ? 0 : point == 17 ? 1 : 2] += text;
  }
  EXPECT_NE(texts[1].find("DrawWatermark"), std::string::npos) << texts[1];
  if (!pftest::hasGhostscript()) return;
  const auto* dm = m_doc->GetDevmode();
  const int dpi = dm->dmPrintQuality > 0 ? dm->dmPrintQuality : 600;
  const std::vector<pftest::PsJobPage> pages = {
      {texts[0], "newpath 100 100 moveto 400 100 lineto 400 300 lineto closepath fill", texts[2]}};
  const auto rendered = pftest::renderPsPage(
      pftest::psJob(texts[1], pages, dpi, 210 / 25.4 * 72, 297 / 25.4 * 72, 0, 0),
      std::filesystem::path(QV_PICTURE_OUTPUT_DIR) / "docevent_ps", 48);
  ASSERT_TRUE(rendered.picture) << rendered.messages;
  // The watermark's blue in the middle of the page.
  const host::Picture& page = *rendered.picture;
  size_t blue = 0;
  for (int y = page.height / 3; y < page.height * 2 / 3; ++y)
    for (int x = page.width / 4; x < page.width * 3 / 4; ++x)
      if (page.at(x, y) == RGB(0, 0, 255)) ++blue;
  EXPECT_GT(blue, 50u);
}

// A watermark on a standard paper reads as typed: the job's DEVMODE names only the paper's
// code (no dmPaperWidth/dmPaperLength) and the sample's settings are its defaults, image
// rotation and mirroring off. On the page run by Ghostscript "Draft" stands upright, not
// turned by half a turn: its ink leans to the left (the heavy D) and down (the small
// letters on the base line).
TEST_P(PsDocEventTest, TheWatermarkReadsAsTypedOnAStandardPaper) {
  auto* job = reinterpret_cast<DEVMODEW*>(m_renderer.devmode.data());
  job->dmFields &= ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
  job->dmPaperWidth = job->dmPaperLength = 0;
  ASSERT_EQ(StartDoc(u"Marked"), 1);
  host::setFontFamilies(host::systemFontFamilies());
  Qvpf::CDeviceModelMgr& mgr = m_doc->GetDeviceModelMgr();
  Qvpf::WatermarkRecord r{};
  std::memcpy(r.text, u"Draft", 12);
  r.logFont.lfHeight = 72;
  r.logFont.lfWeight = 700;
  r.color = RGB(0, 0, 255);
  r.density = 100;
  r.scale = 100;
  r.position = 4;
  ASSERT_TRUE(Qvpf::CWatermarkInfo(&mgr).StoreSettings(r));
  ASSERT_EQ(mgr.SetOptionWide("wmName", u"Draft"), S_OK);
  ASSERT_EQ(mgr.SetOptionString("PDLKind", "PS"), S_OK);
  std::string rotation, mirror;
  ASSERT_EQ(mgr.GetOptionString("ImageRotation", rotation), S_OK);
  EXPECT_EQ(rotation, "Off") << "the sample's default";
  EXPECT_NE(mgr.GetOptionString("MirroringImage", mirror), S_OK) << mirror;
  const size_t from = m_renderer.sent.size();
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTPAGE), 1);
  std::string texts[3];
  for (size_t i = from; i < m_renderer.sent.size(); ++i) {
    const SentEscape& e = m_renderer.sent[i];
    uint16_t point = 0;
    if (e.code != Qvpf::kEscapeQPDo) continue;
    std::memcpy(&point, e.input.data() + 8, 2);
    texts[point == 102  ? 0
          : point == 17 ? 1
                        : 2] += std::string(reinterpret_cast<const char*>(e.input.data() + 12));
  }
  EXPECT_EQ(texts[2].find("180 rotate"), std::string::npos) << texts[2];
  EXPECT_EQ(texts[2].find("0 0 translate"), std::string::npos) << "the paper's height";
  if (!pftest::hasGhostscript()) GTEST_SKIP() << "no Ghostscript";
  const DEVMODEW* dm = m_doc->GetDevmode();
  const int dpi = dm->dmPrintQuality > 0 ? dm->dmPrintQuality : 600;
  const std::vector<pftest::PsJobPage> pages = {{texts[0], "", texts[2]}};
  const auto rendered = pftest::renderPsPage(
      pftest::psJob(texts[1], pages, dpi, 210 / 25.4 * 72, 297 / 25.4 * 72, 0, 0),
      std::filesystem::path(QV_PICTURE_OUTPUT_DIR) / "docevent_ps_upright", 48);
  ASSERT_TRUE(rendered.picture) << rendered.messages;
  const host::Picture& page = *rendered.picture;
  int left = page.width, right = -1, top = page.height, bottom = -1;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.at(x, y) == RGB(0, 0, 255)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GT(right - left, 20) << "the watermark on the page";
  EXPECT_GT(right - left, bottom - top) << "a line of text across the page";
  // Ink in a fifth of the text's box at each side: the D's stem and bowl on the left, the
  // t on the right; every letter on the base line at the bottom, only D, f and t at the top.
  const auto ink = [&](int x0, int y0, int x1, int y1) {
    size_t n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += page.at(x, y) == RGB(0, 0, 255);
    return n;
  };
  const int w = (right - left) / 5, h = (bottom - top) / 5;
  EXPECT_GT(ink(left, top, left + w, bottom), ink(right - w, top, right, bottom)) << "D first";
  EXPECT_GT(ink(left, bottom - h, right, bottom), ink(left, top, right, top + h))
      << "the base line at the bottom";
}

// The status block, the header/footer block and marking data B reach the container; a
// second document carries only its own marking data.
TEST_P(UniDocEventTest, RendererItemsTravelInTheContainer) {
  const std::vector<uint8_t> status = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  m_renderer.others[0x5028] = [&](const host::EscapeRequest& r) {
    if (r.output.size() != 12) return -1;
    std::memcpy(r.output.data(), status.data(), 12);
    return 1;
  };
  std::vector<uint8_t> markingB = {'Q', 'M', 'B'};
  auto marking = [&markingB](const host::EscapeRequest& r) {
    uint16_t ask = 0;
    if (r.input.size() >= 2) std::memcpy(&ask, r.input.data(), 2);
    if (ask == 0) {
      const uint32_t size = static_cast<uint32_t>(markingB.size());
      if (r.output.size() >= 4) std::memcpy(r.output.data(), &size, 4);
      return 1;
    }
    if (r.output.size() < markingB.size()) return -1;
    std::memcpy(r.output.data(), markingB.data(), markingB.size());
    return 1;
  };
  m_renderer.others[0x5034] = marking;
  ASSERT_EQ(StartDoc(u"Quarterly report"), 1);
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, {7, 0, 0, 0}), 1);
  auto* uni = static_cast<Qvpf::CDocEventPCLPLW*>(m_doc.get());
  EXPECT_EQ(uni->GetDocumentName(), u"Quarterly report");
  EXPECT_EQ(Item(8200), status);
  EXPECT_EQ(Item(8201), markingB);
  const std::vector<uint8_t> block = Item(8196);
  ASSERT_EQ(block.size(), Qvpf::kHeaderFooterBlockBytes);

  markingB.clear();
  ASSERT_EQ(StartDoc(u"Second"), 1);
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, {8, 0, 0, 0}), 1);
  EXPECT_TRUE(Item(8201).empty()) << "the first document's marking data";
  EXPECT_TRUE(uni->GetMarkingDataB().empty());
}

// After a reset of the started job the header/footer block goes again; a refusal fails.
TEST_P(UniDocEventTest, AResetSendsTheHeaderFooterBlock) {
  ASSERT_EQ(StartDoc(u"Doc"), 1);
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, {7, 0, 0, 0}), 1);
  size_t from = m_renderer.sent.size();
  EXPECT_EQ(Event(DOCUMENTEVENT_RESETDCPOST), 1);
  const SentEscape* sent = nullptr;
  for (size_t i = from; i < m_renderer.sent.size(); ++i)
    if (m_renderer.sent[i].code == 0x5007) sent = &m_renderer.sent[i];
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->input, Item(8196));
  m_renderer.others[0x5007] = [](const host::EscapeRequest&) { return 0; };
  EXPECT_EQ(Event(DOCUMENTEVENT_RESETDCPOST), -1);
}

// The page extras by the flags of the page information.
TEST_P(UniDocEventTest, PageExtrasFollowThePageInformation) {
  ASSERT_EQ(StartDoc(u"Doc"), 1);
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, {7, 0, 0, 0}), 1);
  NameWatermark();
  struct Case {
    int event;
    int32_t side, logical, headerFooter;
    std::vector<std::string> extras;
  };
  const Case cases[] = {
      {DOCUMENTEVENT_ENDPAGE, 0, 0, 0, {"info 0"}},
      {DOCUMENTEVENT_ENDPAGE, 0, 1, 0, {"info 0", "stamp 1", "stamp 0"}},
      // At the document's end both on one extra page, opened and closed once.
      {DOCUMENTEVENT_ENDDOC,
       1,
       0,
       1,
       {"info 1", "page 1", "stamp 1", "stamp 0", "header", "page 0"}},
  };
  for (const Case& c : cases) {
    AnswerPageInfo(c.side, c.logical, c.headerFooter);
    const size_t from = m_renderer.sent.size();
    Event(c.event);
    std::vector<std::string> extras = Extras(from);
    // The header/footer asks its mode more than once: one mark for it.
    extras.erase(std::unique(extras.begin(), extras.end()), extras.end());
    EXPECT_EQ(extras, c.extras) << c.event << " " << c.side << c.logical << c.headerFooter;
  }
  // No page information: no extras, success.
  m_renderer.others[0x5001] = [](const host::EscapeRequest&) { return 0; };
  EXPECT_EQ(Event(DOCUMENTEVENT_ENDPAGE), 1);
}

// In the print host of 32-bit applications a watermark cannot be drawn: the job is refused
// with message 111.
TEST_P(UniDocEventTest, ThePrintHostRefusesWatermarks) {
  host::setCommandLine(u"C:\\Windows\\splwow64.exe");
  ASSERT_EQ(StartDoc(u"Doc"), 1);
  NameWatermark();
  EXPECT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, {7, 0, 0, 0}), -1);
  ASSERT_EQ(host::messageBoxes().size(), 1u);
}

// Without watermark and header/footer, the anti-copy marking of a PLW job is switched off
// there: no handler takes it over.
TEST_P(UniDocEventTest, ThePrintHostSwitchesQuillmarkOff) {
  host::setCommandLine(u"C:\\Windows\\splwow64.exe");
  ASSERT_EQ(StartDoc(u"Doc"), 1);
  Qvpf::CDeviceModelMgr& mgr = m_doc->GetDeviceModelMgr();
  ASSERT_EQ(mgr.SetOptionString("PDLKind", "PLW"), S_OK);
  ASSERT_EQ(mgr.SetOptionString("Quillmark", "On"), S_OK);
  EXPECT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, {7, 0, 0, 0}), 1);
  std::string mark;
  ASSERT_EQ(mgr.GetOptionString("Quillmark", mark), S_OK);
  EXPECT_EQ(mark, "Off");
  EXPECT_TRUE(host::messageBoxes().empty());
}

/// A fax job whose pop-up program is noted instead of started.
class FaxCountingDocEvent : public Qvpf::CDocEventPCLPLW {
 public:
  using CDocEventPCLPLW::CDocEventPCLPLW;
  /// Set after the start of the document, whose fax checks stay out of the way.
  bool IsFaxJob() override { return fax; }
  bool fax = false;
  int RunFaxPopupProgram() override {
    ++popups;
    return 1;
  }
  int popups = 0;
};

// A 4-up fax past 250 sheets starts the fax pop-up at the document's end; 250 do not.
TEST_P(UniDocEventTest, AFaxPast250SheetsStartsThePopup) {
  for (const int pages : {1000, 1001}) {
    m_doc = std::make_unique<FaxCountingDocEvent>(m_printer, m_holder.get());
    ASSERT_EQ(StartDoc(u"Fax"), 1);
    Qvpf::CDeviceModelMgr& mgr = m_doc->GetDeviceModelMgr();
    ASSERT_EQ(mgr.SetOptionString("PDLKind", "HBPL"), S_OK);
    ASSERT_EQ(mgr.SetOptionString("MultipleUp", "4Up"), S_OK);
    static_cast<FaxCountingDocEvent*>(m_doc.get())->fax = true;
    for (int i = 0; i < pages; ++i) Event(DOCUMENTEVENT_ENDPAGE);
    EXPECT_EQ(Event(DOCUMENTEVENT_ENDDOC), 1);
    EXPECT_EQ(static_cast<FaxCountingDocEvent*>(m_doc.get())->popups, pages > 1000 ? 1 : 0)
        << pages;
  }
}

INSTANTIATE_TEST_SUITE_P(Cores, PsDocEventTest, ::testing::Values(host::CoreDriver::PScript5),
                         CoreName);
INSTANTIATE_TEST_SUITE_P(Cores, UniDocEventTest, ::testing::Values(host::CoreDriver::Unidrv),
                         CoreName);

}  // namespace
}  // namespace ddmiftest
