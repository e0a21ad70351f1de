// tests/pf/render/job/rm_escape_test.cpp - the DrvEscape entry over a render context of the
// sample printer: the escape table's answers and sizes, the private-escape handler and the
// page-state escapes

#include "esc_cases.h"
#include "job_test_base.h"

#include "qvrender/document_info.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/pg_escape.h"
#include "qvrender/pg_place.h"
#include "qvrender/pg_stamp.h"
#include "qvrender/rm_escape.h"

#include "host/host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using esctest::Buf;
using esctest::Dword;
using esctest::DwordAt;
using esctest::kRefused;
using esctest::kSizes;
using esctest::SizeCase;
using esctest::Word;
using esctest::WordAt;

void PutText(Buf& b, size_t at, std::u16string_view text) {
  std::memcpy(b.data() + at, text.data(), text.size() * sizeof(char16_t));
}

std::u16string TextAt(const Buf& b, size_t at, size_t maxChars) {
  std::u16string s;
  for (size_t i = 0; i < maxChars; ++i) {
    char16_t c;
    std::memcpy(&c, b.data() + at + 2 * i, 2);
    if (c == 0) break;
    s.push_back(c);
  }
  return s;
}

struct EscAnswer {
  LONG answer;
  Buf out;
};

class EscapeTest : public jobtest::JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    Qvpf::PgInstallEscapeHook();
  }

  /// The context again, with the surface whose DEVOBJ leads to it.
  Qvpf::RenderPDev* OpenEscapes(const std::map<uint16_t, int32_t>& items = {},
                                const std::string& keys = {}) {
    Qvpf::RenderPDev* ctx = Open(items, keys);
    m_object->m_renderContext = ctx;
    m_devobj.pdevOEM = m_object.get();
    m_surface.dhpdev = reinterpret_cast<DHPDEV>(&m_devobj);
    return ctx;
  }

  /// DrvEscape with exactly \p in and an output of \p outSize bytes (filled with 0xEE).
  EscAnswer Esc(ULONG code, Buf in, ULONG outSize) {
    Buf out(outSize, 0xEE);
    const auto answer = static_cast<LONG>(Qvpf::PgDrvEscape(
        &m_surface, code, static_cast<ULONG>(in.size()), in.empty() ? nullptr : in.data(), outSize,
        out.empty() ? nullptr : out.data()));
    return {answer, out};
  }
  LONG Query(DWORD code, size_t inSize = 2) {
    Buf in = Dword(code);
    in.resize(inSize);
    return Esc(Qvpf::kEscQueryEscSupport, in, 0).answer;
  }

  /// A started document with its first page open and drawn on.
  void OpenPage() {
    ASSERT_TRUE(StartDoc());
    ASSERT_TRUE(Qvpf::PgDrvStartPage(m_ctx));
    ASSERT_EQ(Qvpf::PgPrepareForDrawing(m_ctx), 0);
    m_ctx->pageState |= Qvpf::kPageDrawn;
  }

  SURFOBJ m_surface{};
};

// --- QUERYESCSUPPORT ------------------------------------------------------------------

struct QueryCase {
  const char* name;
  DWORD code;
  size_t inSize;
  LONG answer;
};

const QueryCase kQueries[] = {
    {"GetTechnology", 20, 2, 4209},
    {"SetCopyCount", 17, 2, 999},
    {"PassThroughOff", 19, 2, 0},
    {"PrivateGate", 0x1071, 2, 1},
    {"PageInfo", 0x5001, 2, 1},
    {"StampMode", 0x5003, 2, 1},
    {"PaperOffset", 0x5004, 2, 1},
    {"GetHeaderFooter", 0x5006, 2, 1},
    {"SetHeaderFooter", 0x5007, 2, 1},
    {"HeaderMode", 0x5008, 2, 1},
    {"HeaderFooterPageNum", 0x500D, 2, 1},
    {"GetStatus", 0x5028, 2, 1},
    {"SetStatus", 0x5029, 2, 1},
    {"DisableFormFile", 0x502B, 2, 1},
    {"QmbData", 0x502E, 2, 1},
    {"SetJobOwner", 0x5033, 2, 1},
    {"GetJobOwner", 0x5034, 2, 1},
    {"JobId", 0x5043, 2, 1},
    {"CallStartPage", 0x5044, 2, 1},
    {"QVPV", 0x51565056, 4, 1},
    {"QPDj", 0x5150446A, 4, 1},
    {"QPDl", 0x5150446C, 4, 1},
    {"QPDm", 0x5150446D, 4, 1},
    {"QPDn", 0x5150446E, 4, 1},
    // Neither layer reports QPDo; its low half is no table code either.
    {"QPDoNotReported", 0x5150446F, 4, 0},
    // A four-character code cut to 2 bytes is only its low half.
    {"QVPVShortIsTableLookup", 0x51565056, 2, 0},
    {"Unknown", 0x1234, 2, 0},
    {"ShortInput", 20, 1, kRefused},
    {"NoInput", 20, 0, kRefused},
};

class EscapeQueryTest : public EscapeTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(EscapeQueryTest, AnswersAsTheTableSays) {
  OpenEscapes();
  EXPECT_EQ(Query(GetParam().code, GetParam().inSize), GetParam().answer);
}
INSTANTIATE_TEST_SUITE_P(Codes, EscapeQueryTest, ::testing::ValuesIn(kQueries),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(EscapeTest, QueryFollowsTheCopyCountAndPassThroughItems) {
  OpenEscapes({{1333, 1}, {1358, 1}});
  EXPECT_EQ(Query(17), 0);
  EXPECT_EQ(Query(19), 1);
  EXPECT_EQ(Esc(17, Dword(3), 4).answer, kRefused);
}

TEST_F(EscapeTest, QueryWithoutContextAnswersTheDeviceItemsZero) {
  OpenEscapes();
  m_object->m_renderContext = nullptr;
  EXPECT_EQ(Query(17), 0);
  EXPECT_EQ(Query(19), 0);
  EXPECT_EQ(Query(20), 4209);
  // Every other escape needs the context.
  SetLastError(0);
  EXPECT_EQ(Esc(20, Buf{1}, 5).answer, 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// --- Initial values ---------------------------------------------------------------------

struct InitCase {
  const char* name;
  int32_t item1332;
  DWORD version;
};

// The stream's protocol class (2.1, item 8205) counts only when item 1332 allows it.
const InitCase kInits[] = {
    {"ProtocolClassAllowed", 1, 0x2010000},
    {"ProtocolClassNotAllowed", 0, 0x2000000},
};

class EscapeInitTest : public EscapeTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(EscapeInitTest, EnableSetsTheEscapeState) {
  OpenEscapes({{1332, GetParam().item1332}, {4103, 1}, {8205, 0x2010000}});
  const Qvpf::EscLayoutState& e = m_ctx->esc;
  EXPECT_EQ(e.escapeVersion, GetParam().version);
  EXPECT_EQ(e.layoutCapability, 1u);
  // "*RMColorDevice:" "COLOR" is colour device code 2.
  EXPECT_EQ(e.pageColourSwitch, 1u);
  EXPECT_EQ(e.gateOpen, 0u);
  EXPECT_EQ(e.layoutNup, -1);
  EXPECT_EQ(e.layoutDuplex, 0xFFFF);
  EXPECT_EQ(e.pageColourCode, 0xFFFF);
  EXPECT_EQ(e.colourOverride, 0u);
}
INSTANTIATE_TEST_SUITE_P(Items, EscapeInitTest, ::testing::ValuesIn(kInits),
                         [](const auto& i) { return std::string(i.param.name); });

// --- GETTECHNOLOGY and the PLWESC_ records -------------------------------------------------

TEST_F(EscapeTest, GetTechnologyNeedsMoreThanFourOutputBytes) {
  OpenEscapes();
  const EscAnswer five = Esc(20, Buf{0}, 5);
  EXPECT_EQ(five.answer, 1);
  EXPECT_EQ(five.out, (Buf{'P', 'C', 'L', '6', 0}));
  SetLastError(0);
  const EscAnswer four = Esc(20, Buf{0}, 4);
  EXPECT_EQ(four.answer, 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(four.out, Buf(4, 0xEE));
  EXPECT_EQ(Esc(20, Buf{}, 5).answer, 0);
}

class EscapeSizeTest : public EscapeTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(EscapeSizeTest, AnswersAtEachSize) {
  OpenEscapes();
  const SizeCase& c = GetParam();
  const EscAnswer a = Esc(c.code, c.in, c.outSize);
  EXPECT_EQ(a.answer, c.answer);
  // A refused call writes nothing.
  if (c.answer != 1) {
    EXPECT_EQ(a.out, Buf(c.outSize, 0xEE));
  }
}
INSTANTIATE_TEST_SUITE_P(Records, EscapeSizeTest, ::testing::ValuesIn(kSizes),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(EscapeTest, StatusAndJobOwnerRecordsComeBackAsStored) {
  OpenEscapes();
  const Buf status = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ASSERT_EQ(Esc(0x5029, status, 0).answer, 1);
  // Status word, companion, 16-bit companion; the last two bytes are not kept.
  EXPECT_EQ(Esc(0x5028, {}, 12).out, (Buf{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0}));

  Buf owner(850);
  for (size_t i = 0; i < owner.size(); ++i) owner[i] = static_cast<uint8_t>(i * 7);
  ASSERT_EQ(Esc(0x5033, owner, 0).answer, 1);
  EXPECT_EQ(Esc(0x5034, Word(0), 4).out, Dword(850));
  EXPECT_EQ(Esc(0x5034, Word(1), 850).out, owner);
  EXPECT_EQ(std::memcmp(m_ctx->jobOwnerInfo, owner.data(), 850), 0);
}

TEST_F(EscapeTest, LockedJobValuesRefuseTheJobOwnerRecord) {
  OpenEscapes();
  m_ctx->escapeFlags = Qvpf::kEscFlagJobOwnerLocked;
  EXPECT_EQ(Esc(0x5033, Buf(850, 1), 0).answer, kRefused);
  EXPECT_EQ(m_ctx->jobOwnerInfo[0], 0);
}

TEST_F(EscapeTest, QmbDataIsCopiedOnlyIntoAnOutputThatHoldsIt) {
  OpenEscapes();
  BYTE data[5] = {9, 8, 7, 6, 5};
  m_ctx->qmbData = data;
  m_ctx->qmbSize = sizeof data;
  EXPECT_EQ(Esc(0x502E, Word(0), 4).out, Dword(5));
  EXPECT_EQ(Esc(0x502E, Word(1), 4).answer, kRefused);
  const EscAnswer a = Esc(0x502E, Word(1), 6);
  EXPECT_EQ(a.answer, 1);
  EXPECT_EQ(a.out, (Buf{9, 8, 7, 6, 5, 0xEE}));
  m_ctx->qmbData = nullptr;
  m_ctx->qmbSize = 0;
}

TEST_F(EscapeTest, JobValuesAnswerTheirWords) {
  OpenEscapes();
  ASSERT_TRUE(StartDoc());
  EXPECT_EQ(Esc(0x5043, {}, 4).out, Dword(7));
  EXPECT_EQ(Esc(0x500D, {}, 4).out, Dword(1));
  ASSERT_EQ(Esc(0x5044, Dword(42), 0).answer, 1);
  EXPECT_EQ(Esc(0x5044, {}, 4).out, Dword(42));
  ASSERT_EQ(Esc(0x502B, Dword(1), 0).answer, 1);
  EXPECT_EQ(m_ctx->formFileSwitch, 1u);
}

// --- SETCOPYCOUNT ---------------------------------------------------------------------

struct CopyCase {
  const char* name;
  const char* maximum;  ///< "*MaxValue:" of "Copies"; null: the sample's own (999)
  DWORD requested;
  DWORD copies;
};

const CopyCase kCopies[] = {
    {"BelowMaximum", "999", 500, 500},
    {"CutToMaximum", "99", 500, 99},
    {"ZeroBecomesOne", "999", 0, 1},
    {"SamplesMaximum", nullptr, 500, 500},
    // A maximum of 0 is none: the count the job had stays.
    {"ZeroMaximumKeepsTheCount", "0", 500, 3},
};

class CopyCountTest : public EscapeTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyCountTest, TakesTheFeaturesMaximum) {
  const CopyCase& c = GetParam();
  std::string keys;
  if (c.maximum != nullptr)
    keys = std::string("*Feature: Copies\n{\n    *InputType: \"Integer\"\n    *MinValue: 1\n") +
           "    *MaxValue: " + c.maximum + "\n    *DefaultOption: 1\n}\n";
  OpenEscapes({{12, 3}}, keys);
  const EscAnswer a = Esc(17, Dword(c.requested), 4);
  EXPECT_EQ(a.answer, 1);
  EXPECT_EQ(a.out, Dword(c.copies));
  EXPECT_EQ(Mgr().items[12], static_cast<int32_t>(c.copies));
}
INSTANTIATE_TEST_SUITE_P(Requests, CopyCountTest, ::testing::ValuesIn(kCopies),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Page information -----------------------------------------------------------------

TEST_F(EscapeTest, PageInformationOfATwoUpPage) {
  OpenEscapes({{295, 2}});
  OpenPage();
  ASSERT_EQ(m_ctx->layout.nupCount, 2);
  ASSERT_EQ(m_ctx->jobState.logicalPages, 0);
  m_ctx->jobSettings.stampTargetB = 1;
  const EscAnswer a = Esc(0x5001, {}, 44);
  ASSERT_EQ(a.answer, 1);
  // Next page: L = 1 is not a multiple of 2, so no new side; the stamp of target B goes
  // on the logical page, which is open.
  EXPECT_EQ(DwordAt(a.out, 0), 0u);
  EXPECT_EQ(DwordAt(a.out, 4), 1u);
  EXPECT_EQ(DwordAt(a.out, 8), 0u);
  // Lengths v in 1/18432 inch at 600 dpi: v x 600 / 18432.
  const auto px = [](DWORD v) { return static_cast<DWORD>(int64_t{v} * 600 / 18432); };
  const Qvpf::RmPaperRecord& req = m_ctx->requestedPaper;
  const Qvpf::RmPaperRecord& dev = m_ctx->devicePaper;
  // The stamp flag moves the logical sides inward by margin minus centring offset
  // (tenths of a millimetre: x 100 x 18432 / 25400), the logical paper not turned.
  const Qvpf::PaperGeometry& g = m_ctx->layout.logical;
  ASSERT_EQ(g.turned, 0);
  const auto in = [](LONG v) { return int64_t{v} * 100 * 18432 / 25400; };
  EXPECT_EQ(DwordAt(a.out, 12), px(static_cast<DWORD>(req.left + in(g.left - g.centreX))));
  EXPECT_EQ(DwordAt(a.out, 16), px(static_cast<DWORD>(req.top + in(g.top - g.centreY))));
  EXPECT_EQ(DwordAt(a.out, 20), px(static_cast<DWORD>(req.right - in(g.right - g.centreX))));
  EXPECT_EQ(DwordAt(a.out, 24), px(static_cast<DWORD>(req.bottom - in(g.bottom - g.centreY))));
  // 2-up turns the sheet: its rectangle is given with left/top and right/bottom exchanged.
  ASSERT_TRUE(Qvpf::PgIsEffectiveLandscape(m_ctx));
  EXPECT_EQ(DwordAt(a.out, 28), px(dev.top));
  EXPECT_EQ(DwordAt(a.out, 32), px(dev.left));
  EXPECT_EQ(DwordAt(a.out, 36), px(dev.bottom));
  EXPECT_EQ(DwordAt(a.out, 40), px(dev.right));

  // The current page (L = 0, a multiple of 2) starts a side, and the answer inverts it;
  // the stamp on the logical page is only for the next page.
  const EscAnswer cur = Esc(0x5001, Dword(1), 44);
  ASSERT_EQ(cur.answer, 1);
  EXPECT_EQ(DwordAt(cur.out, 0), 0u);
  EXPECT_EQ(DwordAt(cur.out, 4), 0u);
  EXPECT_EQ(DwordAt(cur.out, 12), px(req.left));
}

TEST_F(EscapeTest, PageInformationBeforeOutputIsEmpty) {
  OpenEscapes();
  const EscAnswer a = Esc(0x5001, {}, 44);
  EXPECT_EQ(a.answer, 1);
  EXPECT_EQ(a.out, Buf(44, 0));
}

// --- Stamp and header modes -------------------------------------------------------------

TEST_F(EscapeTest, StampModeWithoutTargetOrHeaderFooterIsRefused) {
  OpenEscapes();
  OpenPage();
  m_ctx->jobSettings.stampTargetA = m_ctx->jobSettings.stampTargetB = 0;
  m_ctx->jobSettings.headerFooterPresent = 0;
  EXPECT_EQ(Esc(0x5003, Dword(1), 4).answer, kRefused);
  // The mode stays on, but without a target the drawing code sees no stamp.
  EXPECT_EQ(m_ctx->jobState.stampMode, 1u);
  EXPECT_FALSE(PgIsStampOrHeaderMode(m_ctx));
  EXPECT_EQ(Esc(0x5003, Dword(0), 0).answer, 1);
  EXPECT_EQ(m_ctx->jobState.stampMode, 0u);
}

TEST_F(EscapeTest, StampAndHeaderModesSwitchAndReport) {
  OpenEscapes();
  OpenPage();
  m_ctx->jobSettings.stampTargetA = 1;
  m_ctx->jobSettings.stampPassValue = 5;
  ASSERT_EQ(Esc(0x5003, Dword(1), 0).answer, 1);
  EXPECT_EQ(Esc(0x5003, {}, 4).out, Dword(1));
  EXPECT_EQ(PgGetStampPassValue(m_ctx), 5u);
  ASSERT_EQ(Esc(0x5008, Dword(1), 0).answer, 1);
  EXPECT_EQ(m_ctx->jobState.stampMode, 0u);
  EXPECT_EQ(Esc(0x5008, {}, 4).out, Dword(1));
  EXPECT_EQ(PgGetStampPassValue(m_ctx), 0u);
  EXPECT_TRUE(PgIsStampOrHeaderMode(m_ctx));
  ASSERT_EQ(Esc(0x5008, Dword(0), 0).answer, 1);
  EXPECT_FALSE(PgIsStampOrHeaderMode(m_ctx));
}

TEST_F(EscapeTest, ModesNeedAnOpenSide) {
  OpenEscapes();
  ASSERT_TRUE(StartDoc());
  EXPECT_EQ(Esc(0x5003, Dword(1), 0).answer, kRefused);
  EXPECT_EQ(Esc(0x5008, Dword(1), 0).answer, kRefused);
  // Without an input only the mode is reported.
  EXPECT_EQ(Esc(0x5003, {}, 4).answer, 1);
}

// --- Paper offset ---------------------------------------------------------------------

TEST_F(EscapeTest, PaperOffsetIsInDevicePixels) {
  OpenEscapes();
  OpenPage();
  Qvpf::XlMatrix unshifted{};
  ASSERT_EQ(Qvpf::XfComputeOffsetPlacement(m_ctx, &unshifted, 0, 0, 0), 0);
  // 600 pixels at 600 dpi: one inch, 254 tenths of a millimetre exactly.
  Buf offset = Dword(600);
  const Buf y = Dword(0);
  offset.insert(offset.end(), y.begin(), y.end());
  Mark();
  ASSERT_EQ(Esc(0x5004, offset, 0).answer, 1);
  EXPECT_FLOAT_EQ(m_ctx->matrixCache.matrix.dx - unshifted.dx, 600.0f);
  EXPECT_FLOAT_EQ(m_ctx->matrixCache.matrix.dy, unshifted.dy);
  EXPECT_EQ(m_ctx->xl.clipState, Qvpf::kXlClipPage);
  EXPECT_EQ(m_ctx->clipKind, 3u);
  // Any other size changes nothing.
  const Qvpf::XlMatrix before = m_ctx->matrixCache.matrix;
  EXPECT_EQ(Esc(0x5004, Dword(600), 0).answer, 1);
  EXPECT_FLOAT_EQ(m_ctx->matrixCache.matrix.dx, before.dx);
}

// Offsets the sheet cannot hold are refused before anything is placed: 32-bit extremes
// would overflow the conversion to tenths of a millimetre and the 16-bit centre.
TEST_F(EscapeTest, PaperOffsetBeyondTheSheetIsRefused) {
  OpenEscapes();
  OpenPage();
  const Qvpf::PageLayout& l = m_ctx->layout;
  ASSERT_EQ(l.xResolution, 600);
  const LONG widthPx = l.physical.width * 600 / 254, lengthPx = l.physical.length * 600 / 254;
  struct Case {
    LONG dx, dy;
    LONG answer;
  };
  const Case cases[] = {
      {widthPx - 10, 0, 1},
      {-(widthPx - 10), lengthPx - 10, 1},
      {widthPx + 10, 0, kRefused},
      {0, -(lengthPx + 10), kRefused},
      {INT32_MAX, 0, kRefused},
      {0, INT32_MIN, kRefused},
      {INT32_MIN, INT32_MAX, kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    Buf in = Dword(static_cast<DWORD>(c.dx));
    const Buf y = Dword(static_cast<DWORD>(c.dy));
    in.insert(in.end(), y.begin(), y.end());
    const Qvpf::XlMatrix before = m_ctx->matrixCache.matrix;
    EXPECT_EQ(Esc(0x5004, in, 0).answer, c.answer);
    Qvpf::XlMatrix m{};
    EXPECT_EQ(Qvpf::XfComputeOffsetPlacement(m_ctx, &m, c.dx, c.dy, 0), c.answer == 1 ? 0 : -1);
    if (c.answer != 1) {
      EXPECT_FLOAT_EQ(m_ctx->matrixCache.matrix.dx, before.dx);
    }
  }
}

// --- Header and footer ------------------------------------------------------------------

TEST_F(EscapeTest, HeaderFooterBeforeAnySetAnswersThePageCount) {
  OpenEscapes();
  OpenPage();
  m_ctx->jobState.physicalPages = 3;
  const EscAnswer a = Esc(0x5006, {}, 768);
  EXPECT_EQ(a.answer, kRefused);
  Buf expected(768, 0);
  expected[732] = 3;
  EXPECT_EQ(a.out, expected);
}

TEST_F(EscapeTest, HeaderFooterRecordLayout) {
  OpenEscapes();
  OpenPage();
  Buf in(768, 0);
  PutText(in, 16, u"Head");
  PutText(in, 144, u"Foot");
  PutText(in, 210, u"Given name");
  for (size_t i = 0; i < 22; ++i) in[734 + i] = static_cast<uint8_t>(0x30 + i);
  for (size_t i = 0; i < 12; ++i) in[756 + i] = static_cast<uint8_t>(0x60 + i);
  ASSERT_EQ(Esc(0x5007, in, 0).answer, 1);

  Qvpf::JobSettings& s = m_ctx->jobSettings;
  s.headerFooterPresent = 1;
  const SHORT values[6] = {10, 11, 12, -1, 14, 15};
  std::memcpy(s.headerFooter, values, sizeof values);
  m_ctx->jobState.headerFooterPage = 9;
  const EscAnswer a = Esc(0x5006, {}, 768);
  ASSERT_EQ(a.answer, 1);
  EXPECT_EQ(DwordAt(a.out, 0), 1u);  // present
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(static_cast<SHORT>(WordAt(a.out, 4 + 2 * i)), values[i]) << i;
  EXPECT_EQ(TextAt(a.out, 16, 64), u"Head");
  EXPECT_EQ(TextAt(a.out, 144, 33), u"Foot");
  // The answer carries the job's document name in place of part 2.
  EXPECT_EQ(TextAt(a.out, 210, 261), u"Report.txt");
  EXPECT_EQ(WordAt(a.out, 732), 9u);
  EXPECT_TRUE(std::equal(a.out.begin() + 734, a.out.begin() + 768, in.begin() + 734));

  // An absent value leaves its part out.
  s.headerFooter[0] = s.headerFooter[1] = s.headerFooter[2] = -1;
  s.headerFooter[4] = s.headerFooter[5] = -1;
  const EscAnswer b = Esc(0x5006, {}, 768);
  ASSERT_EQ(b.answer, 1);
  EXPECT_TRUE(
      std::all_of(b.out.begin() + 16, b.out.begin() + 732, [](uint8_t v) { return v == 0; }));
  EXPECT_TRUE(std::all_of(b.out.begin() + 734, b.out.end(), [](uint8_t v) { return v == 0; }));

  // The parts go with the job.
  Qvpf::PgFreeJobResources(m_ctx);
  EXPECT_EQ(m_ctx->headerFooter, nullptr);
}

TEST_F(EscapeTest, HeaderFooterOutsideAJobGoesWithTheContext) {
  OpenEscapes();
  Buf in(768, 0);
  PutText(in, 16, u"Head");
  ASSERT_EQ(Esc(0x5007, in, 0).answer, 1);
  ASSERT_NE(m_ctx->headerFooter, nullptr);
  // No job to end: disabling frees the parts (the sanitizer build sees a leak otherwise).
  Disable();
  m_object->m_renderContext = nullptr;
}

TEST_F(EscapeTest, HeaderFooterPart1TakesTheDevicesText) {
  OpenEscapes({{5163, 0}, {5127, 7}});
  OpenPage();
  Mgr().items.erase(5121);
  Buf in(768, 0);
  PutText(in, 144, u"Foot");
  ASSERT_EQ(Esc(0x5007, in, 0).answer, 1);
  // Item 5121 has no text of its own here: the given text stays.
  ASSERT_NE(m_ctx->headerFooter, nullptr);
  ASSERT_NE(m_ctx->headerFooter->parts[1], nullptr);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(m_ctx->headerFooter->parts[1])),
            u"Foot");
  EXPECT_EQ(m_ctx->headerFooter->parts[0], nullptr);
}

TEST_F(EscapeTest, HeaderFooterAllocationFailureIsReported) {
  OpenEscapes();
  OpenPage();
  Buf in(768, 0);
  PutText(in, 16, u"Head");
  host::failGlobalAllocs(1);
  EXPECT_EQ(Esc(0x5007, in, 0).answer, kRefused);
  host::failGlobalAllocs(0);
}

// --- The private-escape handler ---------------------------------------------------------

TEST_F(EscapeTest, StreamModeAndQueryInfo) {
  OpenEscapes();
  Buf enable = Dword(1);
  enable.resize(8);
  EXPECT_EQ(Esc(Qvpf::kEscQPDl, Dword(1), 0).answer, kRefused);  // 4 bytes only
  EXPECT_EQ(Esc(Qvpf::kEscQPDl, enable, 0).answer, 1);
  EXPECT_EQ(m_object->m_streamState, 1u);
  Buf sub2 = Dword(2);
  sub2.resize(8);
  EXPECT_EQ(Esc(Qvpf::kEscQPDm, sub2, 8).out, (Buf{2, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Esc(Qvpf::kEscQPDm, sub2, 7).answer, kRefused);
  Buf sub6 = Dword(6);
  sub6.resize(8);
  EXPECT_EQ(Esc(Qvpf::kEscQPDm, sub6, 8).out, Buf(8, 0));
  m_object->m_streamState = 3;
  EXPECT_EQ(Esc(Qvpf::kEscQPDm, sub6, 8).out, (Buf{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Esc(Qvpf::kEscQPDm, Dword(6), 8).answer, kRefused);  // input not 8 bytes
  Buf sub7 = Dword(7);
  sub7.resize(8);
  EXPECT_EQ(Esc(Qvpf::kEscQPDm, sub7, 8).answer, kRefused);
  EXPECT_EQ(Esc(Qvpf::kEscQPDo, {}, 0).answer, 0);
}

TEST_F(EscapeTest, StreamDataWithoutDocumentInformationKeepsNothing) {
  OpenEscapes();
  EXPECT_EQ(Esc(Qvpf::kEscQPDj, Buf(64, 1), 0).answer, 1);
  EXPECT_EQ(m_object->GetDocumentInfo(), nullptr);
  EXPECT_EQ(Esc(Qvpf::kEscQVPV, Dword(Qvpf::kEscTagQVPS), 0).answer, 1);
}

/// Little-endian DWORDs one after the other.
Buf Dwords(std::initializer_list<DWORD> values) {
  Buf b;
  for (DWORD v : values) {
    const Buf d = Dword(v);
    b.insert(b.end(), d.begin(), d.end());
  }
  return b;
}

/// A container of one item: marker, header length 12 (from offset 8: version, count and a
/// reserved word), the item at offset 20, the end.
Buf Container(DWORD id, const Buf& item) {
  Buf b = Dwords({0xFFFFFFFE, 12, 0x10000, 1, 0, id, static_cast<DWORD>(item.size())});
  b.insert(b.end(), item.begin(), item.end());
  b.resize((b.size() + 3) / 4 * 4, 0);
  const Buf end = Dword(0xFFFFFFFF);
  b.insert(b.end(), end.begin(), end.end());
  return b;
}

TEST_F(EscapeTest, JobInformationBlockGoesIntoTheDocumentInformation) {
  OpenEscapes();
  m_object->SetDocumentInfo(new Qvpf::DocumentInfoUni);
  // QVPS, then the block "QvJI" version 2 with one entry: field 2 (document name).
  const std::string name = "Quarterly.doc";
  Buf entry = Dwords({Qvpf::JobInfoField::DocumentName, 4, static_cast<DWORD>(name.size() + 1)});
  entry.insert(entry.end(), name.begin(), name.end());
  entry.push_back(0);
  Buf in = Dwords({Qvpf::kEscTagQVPS, 0x51764A49, 2, 1, static_cast<DWORD>(entry.size())});
  in.insert(in.end(), entry.begin(), entry.end());
  EXPECT_EQ(Esc(Qvpf::kEscQVPV, in, 0).answer, 1);
  EXPECT_STREQ(m_object->GetDocumentInfo()->jobInfo.GetText(Qvpf::JobInfoField::DocumentName),
               name.c_str());
  // Without the tag nothing is taken, and the answer is still 1.
  Buf untagged = in;
  untagged[0] = 0;
  m_object->GetDocumentInfo()->jobInfo.ResetToDefaults();
  EXPECT_EQ(Esc(Qvpf::kEscQVPV, untagged, 0).answer, 1);
  EXPECT_FALSE(m_object->GetDocumentInfo()->jobInfo.IsPresent(Qvpf::JobInfoField::DocumentName));
}

TEST_F(EscapeTest, ContainerStatusItemReachesTheStatusEscape) {
  OpenEscapes();
  m_object->SetDocumentInfo(new Qvpf::DocumentInfoUni);
  const Buf status = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
  EXPECT_EQ(Esc(Qvpf::kEscQPDj, Container(8200, status), 0).answer, 1);
  EXPECT_EQ(m_ctx->escStatus, 1u);
  EXPECT_EQ(m_ctx->escStatusCompanion, 2u);
  EXPECT_EQ(m_ctx->escStatusCompanion16, 3u);
  // A status of the wrong size is refused by the escape, so the container fails.
  EXPECT_EQ(Esc(Qvpf::kEscQPDj, Container(8200, Buf(8, 1)), 0).answer, kRefused);
  // So does a container with a bad header.
  Buf bad = Container(8200, status);
  bad[0] = 0;
  EXPECT_EQ(Esc(Qvpf::kEscQPDj, bad, 0).answer, kRefused);
}

TEST_F(EscapeTest, SettingsDataOfTheDocumentInformation) {
  OpenEscapes();
  Buf sub5 = Dword(5);
  sub5.resize(8);
  EXPECT_EQ(Esc(Qvpf::kEscQPDm, sub5, 64).answer, kRefused);
  m_object->SetDocumentInfo(new Qvpf::DocumentInfoUni);
  EXPECT_EQ(Esc(Qvpf::kEscQPDm, sub5, 64).answer, 0);
  const Buf pairs = {'a', 0, 'b', 0, 'c', 0};
  ASSERT_TRUE(Qvpf::SetDataBuffer(m_object->GetDocumentInfo()->jobInfo, 2,
                                  static_cast<DWORD>(pairs.size()), pairs.data()));
  const EscAnswer small = Esc(Qvpf::kEscQPDm, sub5, 5);
  EXPECT_EQ(small.answer, 6);
  EXPECT_EQ(small.out, Buf(5, 0xEE));
  const EscAnswer whole = Esc(Qvpf::kEscQPDm, sub5, 6);
  EXPECT_EQ(whole.answer, 6);
  EXPECT_EQ(whole.out, pairs);
}

/// A DEVMODE of the public part, the core part (\p coreSize at offset \p sizeAt, \p extra
/// bytes of driver data in all) and a plug-in part whose first DWORD says \p pluginSays.
struct DevmodeCase {
  const char* name;
  DWORD sub;
  WORD extra;
  WORD coreSays;
  DWORD pluginSays;
  DWORD total;  ///< the answer
};

constexpr DWORD kPublic = sizeof(DEVMODEW);
const DevmodeCase kDevmodes[] = {
    {"AllThreeParts", 3, 144 + 40, 144, 40, kPublic + 144 + 40},
    {"PluginSizeCutToWhatRemains", 3, 144 + 40, 144, 1000, kPublic + 144 + 40},
    {"PluginSmallerThanItsRoom", 3, 144 + 40, 144, 24, kPublic + 144 + 24},
    {"CoreSizeBeyondDriverData", 3, 144 + 40, 500, 40, kPublic},
    {"PScriptSizeField", 4, 248 + 40, 248, 40, kPublic + 248 + 40},
    {"PScriptFieldNotInside", 4, 100, 0, 40, kPublic + 40},
};

class QueryDevmodeTest : public EscapeTest, public ::testing::WithParamInterface<DevmodeCase> {};

TEST_P(QueryDevmodeTest, CopiesEachPartWithinItsBuffer) {
  OpenEscapes();
  const DevmodeCase& c = GetParam();
  Buf dm(kPublic + c.extra, 0);
  DEVMODEW pub{};
  pub.dmSize = static_cast<WORD>(kPublic);
  pub.dmDriverExtra = c.extra;
  std::memcpy(dm.data(), &pub, sizeof pub);
  const size_t sizeAt = c.sub == 3 ? 8 : 114;
  if (sizeAt + 2 <= c.extra) std::memcpy(dm.data() + kPublic + sizeAt, &c.coreSays, 2);
  const size_t pluginAt = kPublic + (c.coreSays <= c.extra ? c.coreSays : 0);
  std::memcpy(dm.data() + pluginAt, &c.pluginSays, 4);
  for (size_t i = pluginAt + 4; i < dm.size(); ++i) dm[i] = static_cast<uint8_t>(i);
  m_devobj.pPublicDM = reinterpret_cast<DEVMODEW*>(dm.data());
  m_devobj.pOEMDM = dm.data() + pluginAt;
  Buf sub = Dword(c.sub);
  sub.resize(8);
  // Too small an output: the size needed, nothing written.
  const EscAnswer small = Esc(Qvpf::kEscQPDm, sub, c.total - 1);
  EXPECT_EQ(static_cast<DWORD>(small.answer), c.total);
  EXPECT_EQ(small.out, Buf(c.total - 1, 0xEE));
  const EscAnswer whole = Esc(Qvpf::kEscQPDm, sub, c.total + 3);
  EXPECT_EQ(static_cast<DWORD>(whole.answer), c.total);
  EXPECT_TRUE(std::equal(whole.out.begin(), whole.out.begin() + c.total, dm.begin()));
  m_devobj.pOEMDM = nullptr;
  m_devobj.pPublicDM = Devmode();
}
INSTANTIATE_TEST_SUITE_P(Layouts, QueryDevmodeTest, ::testing::ValuesIn(kDevmodes),
                         [](const auto& i) { return std::string(i.param.name); });

struct NameCase {
  const char* name;
  std::u16string file;
  bool opened;
};

const NameCase kNames[] = {
    {"BareName", u"job1.fif", true},
    {"Backslash", u"..\\job1.fif", false},
    {"Slash", u"sub/job1.fif", false},
    {"Drive", u"C:job1.fif", false},
    {"AbsolutePath", u"C:\\Windows\\job1.fif", false},
    {"DotDot", u"..", false},
    {"Dot", u".", false},
    {"Empty", u"", false},
};

class StreamFileNameTest : public EscapeTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(StreamFileNameTest, OnlyABareNameOpensAFileInTheTemporaryFolder) {
  OpenEscapes();
  m_object->m_applicationJob = 1;
  const NameCase& c = GetParam();
  Buf in((c.file.size() + 1) * 2, 0);
  PutText(in, 0, c.file);
  EXPECT_EQ(Esc(Qvpf::kEscQPDn, in, 0).answer, 1);
  EXPECT_EQ(m_object->m_streamFile != nullptr, c.opened);
  if (!c.opened) return;
  const Buf container = {1, 2, 3, 4, 5};
  EXPECT_EQ(Esc(Qvpf::kEscQPDj, container, 0).answer, 1);
  EXPECT_EQ(m_object->m_streamFile, nullptr);
  const auto path = host::hostPath(u"C:\\Users\\User\\AppData\\Local\\Temp\\" + c.file);
  std::ifstream f(path, std::ios::binary);
  EXPECT_EQ(Buf(std::istreambuf_iterator<char>(f), {}), container);
}
INSTANTIATE_TEST_SUITE_P(Names, StreamFileNameTest, ::testing::ValuesIn(kNames),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(EscapeTest, StreamFileNeedsTheApplicationJobAndATerminatedName) {
  OpenEscapes();
  Buf in(20, 0);
  PutText(in, 0, u"job1.fif");
  EXPECT_EQ(Esc(Qvpf::kEscQPDn, in, 0).answer, 1);
  EXPECT_EQ(m_object->m_streamFile, nullptr);
  m_object->m_applicationJob = 1;
  Buf unterminated(16, 0);
  PutText(unterminated, 0, u"job1.fif");
  EXPECT_EQ(Esc(Qvpf::kEscQPDn, unterminated, 0).answer, 1);
  EXPECT_EQ(m_object->m_streamFile, nullptr);
}

}  // namespace
