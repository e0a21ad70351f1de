// tests/pf/render/job/rm_strokefill_test.cpp - stroke and fill of paths on a started page
// of the sample job; the page matrix changes show as the markers of their interim form.

#include "job_test_base.h"

#include "qvrender/color_match.h"
#include "qvrender/rm_output.h"
#include "qvrender/rm_strokefill.h"
#include "qvrender/xl_emit.h"

#include "host/printhost.h"
#include "win/gdi.h"
#include "win/memory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rm_strokefill_test {

// The fixture draws with RenderStrokeFillPath and checks the PCL XL stream that results.
// StartDrawing has to come first, because it makes the context and the surface the calls need. A
// test then reads its output through Drawn() as operator names, or flushes and decodes Bytes()
// itself where it needs the operands.
class StrokeFillTest : public jobtest::JobTest {
 protected:
  // Has to stay void, because the ASSERT_ macros return from the function they stand in.
  void StartDrawing() {
    ASSERT_NE(Open({{270, 2}, {454, 0}, {455, 0}}), nullptr);
    ASSERT_TRUE(StartDoc());
    ASSERT_TRUE(Qvpf::PgDrvStartPage(m_ctx));
    // Colour matching with everything off: colours reach the stream as they are.
    m_cm = static_cast<ColorMatch*>(GlobalAlloc(GPTR, sizeof(ColorMatch)));
    ASSERT_NE(m_cm, nullptr);
    m_ctx->colorMatch = m_cm;
    // A render call is handed only the surface, so the chain must be complete before drawing:
    // surface to m_devobj, m_devobj to m_object, m_object to the context.
    m_object->m_renderContext = m_ctx;
    m_devobj.pdevOEM = m_object.get();
    m_surface.dhpdev = reinterpret_cast<DHPDEV>(&m_devobj);
    ASSERT_EQ(Qvpf::PgPrepareForDrawing(m_ctx), 0);
    // What the page start wrote must leave the buffer before Mark(), or it would count as output
    // of the test.
    ASSERT_EQ(OutFlush(m_ctx->output), 0);
    Mark();
  }
  void TearDown() override {
    // The context only borrows the structure. Its pointer is cleared before the memory is freed
    // and before the base class takes the job down. Both pointers can still be null if
    // StartDrawing stopped early.
    if (m_ctx != nullptr && m_ctx->colorMatch == m_cm) m_ctx->colorMatch = nullptr;
    // GPTR memory is fixed, so the pointer from GlobalAlloc is also the handle GlobalFree expects.
    if (m_cm != nullptr) GlobalFree(m_cm);
    JobTest::TearDown();
  }
  /// What was drawn since StartDrawing (the stream flushed).
  jobtest::Trace Drawn() {
    // EXPECT_ rather than ASSERT_, since the function returns a value. The mark is not moved, so a
    // test that draws twice calls Mark() in between.
    EXPECT_EQ(OutFlush(m_ctx->output), 0);
    return ReadTrace();
  }
  ColorMatch* m_cm = nullptr;
  SURFOBJ m_surface{};
  host::DdiArena m_arena;
};

// Checks order, not just presence: NewPath, a matrix change, PaintPath, then another matrix
// change. Painting outside the pair would leave the pen width unscaled or the page matrix changed.
TEST_F(StrokeFillTest, GeometricStrokeUnderScalingWrapsPaintPathInTheNewMatrix) {
  StartDrawing();
  PATHOBJ* tri = m_arena.path({{{{0, 0}, {100, 0}, {100, 100}}, false, true}});
  XFORMOBJ* scale = m_arena.xform(XFORML{2, 0, 0, 2, 0, 0});
  BRUSHOBJ* pen = m_arena.brush(0);
  LINEATTRS la{};
  la.fl = LA_GEOMETRIC;
  // The width of a geometric line is the float member of the union; the integer member belongs to
  // cosmetic lines.
  la.elWidth.e = 3.0f;
  la.eMiterLimit = 10.0f;
  ASSERT_TRUE(RenderStrokeFillPath(&m_surface, tri, nullptr, scale, pen, &la, nullptr, nullptr,
                                   R2_COPYPEN << 8 | R2_COPYPEN, 0, 1));
  const jobtest::Trace t = Drawn();
  // Searches from a given position, so starting at the previous hit proves that one operator
  // follows the other.
  const auto at = [&](const std::string& s, jobtest::Trace::const_iterator from) {
    return std::find(from, t.end(), s);
  };
  const auto path = at("NewPath", t.begin());
  ASSERT_NE(path, t.end()) << ::testing::PrintToString(t);
  const auto matrix =
      std::find_if(path, t.end(), [](const std::string& s) { return s == "SetPageDefaultCTM"; });
  ASSERT_NE(matrix, t.end()) << ::testing::PrintToString(t);
  const auto paint = at("PaintPath", matrix);
  ASSERT_NE(paint, t.end());
  EXPECT_NE(
      std::find_if(paint, t.end(), [](const std::string& s) { return s == "SetPageDefaultCTM"; }),
      t.end());
}

TEST_F(StrokeFillTest, FilledEllipseIsOneEllipseAGeometricStrokeOneIsAPath) {
  StartDrawing();
  PATHOBJ* e = m_arena.path({{{{0, 50}, {50, 0}, {100, 50}, {50, 100}}, false, true}});
  // This flag marks the path as an ellipse. The four points alone are a diamond touching the
  // middle of each side of the box 0,0 - 100,100.
  e->fl |= PO_ELLIPSE;
  BRUSHOBJ* brush = m_arena.brush(0x808080);
  ASSERT_TRUE(RenderStrokeFillPath(&m_surface, e, nullptr, nullptr, nullptr, nullptr, brush,
                                   nullptr, R2_COPYPEN << 8 | R2_COPYPEN, FP_ALTERNATEMODE, 2));
  const jobtest::Trace t = Drawn();
  EXPECT_EQ(std::count(t.begin(), t.end(), "Ellipse"), 1) << ::testing::PrintToString(t);
  EXPECT_EQ(std::count(t.begin(), t.end(), "NewPath"), 0);

  // Stroked with a geometric pen it goes out as a path.
  XFORMOBJ* identity = m_arena.xform(XFORML{1, 0, 0, 1, 0, 0});
  // The same path object, with PO_ELLIPSE still set, is now stroked, so the different output comes
  // from the kind of call and not from the shape.
  LINEATTRS la{};
  la.fl = LA_GEOMETRIC;
  la.elWidth.e = 3.0f;
  la.eMiterLimit = 10.0f;
  Mark();
  ASSERT_TRUE(RenderStrokeFillPath(&m_surface, e, nullptr, identity, brush, &la, nullptr, nullptr,
                                   R2_COPYPEN << 8 | R2_COPYPEN, 0, 1));
  const jobtest::Trace s = Drawn();
  EXPECT_EQ(std::count(s.begin(), s.end(), "Ellipse"), 0) << ::testing::PrintToString(s);
  EXPECT_EQ(std::count(s.begin(), s.end(), "NewPath"), 1);
  EXPECT_EQ(std::count(s.begin(), s.end(), "PaintPath"), 1);
}

TEST_F(StrokeFillTest, RectangleShrunkToAPointIsStrokedWithTheRoundJoin) {
  StartDrawing();
  // Four equal corners: a closed rectangle of no width and no height at 20,30.
  PATHOBJ* dot = m_arena.path({{{{20, 30}, {20, 30}, {20, 30}, {20, 30}}, false, true}});
  XFORMOBJ* identity = m_arena.xform(XFORML{1, 0, 0, 1, 0, 0});
  BRUSHOBJ* pen = m_arena.brush(0);
  LINEATTRS la{};
  la.fl = LA_GEOMETRIC;
  // Mitered on purpose, so that a round join in the stream can only be the renderer's own choice.
  la.iJoin = JOIN_MITER;
  la.elWidth.e = 3.0f;
  la.eMiterLimit = 10.0f;
  ASSERT_TRUE(RenderStrokeFillPath(&m_surface, dot, nullptr, identity, pen, &la, nullptr, nullptr,
                                   R2_COPYPEN << 8 | R2_COPYPEN, 0, 1));
  EXPECT_EQ(la.iJoin, ULONG(JOIN_MITER));  // the caller's attributes are left alone
  ASSERT_EQ(OutFlush(m_ctx->output), 0);
  const pclxl::Result r = pclxl::decodeOperators(Bytes());
  ASSERT_TRUE(r.ok) << r.error;
  const std::vector<std::string> l = pclxl::listing(r.stream);
  const auto has = [&](const std::string& s) {
    return std::find(l.begin(), l.end(), s) != l.end();
  };
  // PCL XL numbers the joins differently from GDI: 1 is round and 0 is mitered. The listing also
  // spells out the data type, so coordinates above 255 would no longer read as ubyte_box.
  EXPECT_TRUE(has("SetLineJoin LineJoinStyle=ubyte(1)")) << ::testing::PrintToString(l);
  EXPECT_TRUE(has("Rectangle BoundingBox=ubyte_box(20,30,20,30)"));

  // A rectangle of some size keeps the caller's join.
  PATHOBJ* rect = m_arena.path({{{{0, 0}, {160, 0}, {160, 160}, {0, 160}}, false, true}});
  // Keeps the round join of the first call out of the second listing.
  Mark();
  ASSERT_TRUE(RenderStrokeFillPath(&m_surface, rect, nullptr, identity, pen, &la, nullptr, nullptr,
                                   R2_COPYPEN << 8 | R2_COPYPEN, 0, 1));
  ASSERT_EQ(OutFlush(m_ctx->output), 0);
  const pclxl::Result r2 = pclxl::decodeOperators(Bytes());
  ASSERT_TRUE(r2.ok) << r2.error;
  const std::vector<std::string> l2 = pclxl::listing(r2.stream);
  EXPECT_NE(std::find(l2.begin(), l2.end(), "SetLineJoin LineJoinStyle=ubyte(0)"), l2.end())
      << ::testing::PrintToString(l2);
}

// The square and brush stay the same throughout; only the job flags, and at the end the fill mode,
// decide the result.
TEST_F(StrokeFillTest, DisabledFailsAndSuppressedSucceedsWithoutOutput) {
  StartDrawing();
  PATHOBJ* e = m_arena.path({{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false, true}});
  BRUSHOBJ* brush = m_arena.brush(0);
  m_ctx->jobFlags |= Qvpf::kJobDrawingSuppressed;
  EXPECT_TRUE(RenderStrokeFillPath(&m_surface, e, nullptr, nullptr, nullptr, nullptr, brush,
                                   nullptr, 0x0D0D, FP_ALTERNATEMODE, 2));
  EXPECT_TRUE(Drawn().empty());
  // The suppressed flag is still set here, so this also shows that failure wins over suppression.
  m_ctx->jobFlags |= Qvpf::kJobFailed;
  EXPECT_FALSE(RenderStrokeFillPath(&m_surface, e, nullptr, nullptr, nullptr, nullptr, brush,
                                    nullptr, 0x0D0D, FP_ALTERNATEMODE, 2));
  // With both flags cleared, the fill mode of 0 is what makes the last call fail.
  m_ctx->jobFlags &= ~(Qvpf::kJobFailed | Qvpf::kJobDrawingSuppressed);
  EXPECT_FALSE(RenderStrokeFillPath(&m_surface, e, nullptr, nullptr, nullptr, nullptr, brush,
                                    nullptr, 0x0D0D, 0, 2));
}

// In stamp mode with a stamp target and a second-pass value the path is drawn twice: after
// the mix's ROP (F0), the mesh pattern under ROP A0, then the stamp's colour under ROP FA.
// Without the target or the value, or in header mode, it is drawn once.
TEST_F(StrokeFillTest, StampSecondPassDrawsThePathAgain) {
  struct Case {
    const char* name;
    DWORD stampMode, headerMode;
    LONG target, passValue;
    std::vector<std::string> expected;  // SetROP and Rectangle lines
  };
  // The listing prints decimal values: 160 is A0, 250 is FA and 240 is F0.
  const std::string a0 = "SetROP ROP3=ubyte(160)", fa = "SetROP ROP3=ubyte(250)";
  const std::string copy = "SetROP ROP3=ubyte(240)";
  const std::string rect = "Rectangle BoundingBox=ubyte_box(0,0,10,10)";
  // The first row has what the second pass needs; the next two drop the pass value and the target
  // in turn, and the last swaps stamp mode for header mode.
  const Case cases[] = {
      {"stampTwoPasses", 1, 0, 1, 1, {copy, a0, rect, copy, fa, rect}},
      {"stampNoPassValue", 1, 0, 1, 0, {copy, rect}},
      {"stampNoTarget", 1, 0, 0, 1, {copy, rect}},
      {"headerMode", 0, 1, 1, 1, {copy, rect}},
  };
  StartDrawing();
  PATHOBJ* square = m_arena.path({{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false, true}});
  BRUSHOBJ* brush = m_arena.brush(0x0000FF);
  for (const Case& c : cases) {
    ASSERT_EQ(XlResetGraphicsState(m_ctx), 0);  // every case writes its ROP
    // The four values are written for each case, so nothing carries over from the row before.
    m_ctx->jobState.stampMode = c.stampMode;
    m_ctx->jobState.headerMode = c.headerMode;
    m_ctx->jobSettings.stampTargetA = c.target;
    m_ctx->jobSettings.stampPassValue = c.passValue;
    Mark();
    ASSERT_TRUE(RenderStrokeFillPath(&m_surface, square, nullptr, nullptr, nullptr, nullptr, brush,
                                     nullptr, R2_COPYPEN << 8 | R2_COPYPEN, FP_ALTERNATEMODE, 2))
        << c.name;
    ASSERT_EQ(OutFlush(m_ctx->output), 0);
    const pclxl::Result r = pclxl::decodeOperators(Bytes());
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<std::string> got;
    // rfind at position 0 is a prefix test. Brush and pattern operators are dropped, so the
    // comparison covers only the ROPs and the rectangles between them.
    for (const std::string& l : pclxl::listing(r.stream))
      if (l.rfind("SetROP", 0) == 0 || l.rfind("Rectangle", 0) == 0) got.push_back(l);
    EXPECT_EQ(got, c.expected) << c.name << ::testing::PrintToString(pclxl::listing(r.stream));
  }
  // The modes sit in the job's own state, so they are cleared before TearDown works on that job.
  m_ctx->jobState.stampMode = m_ctx->jobState.headerMode = 0;
}

}  // namespace rm_strokefill_test
