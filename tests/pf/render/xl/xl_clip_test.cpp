// tests/pf/render/xl/xl_clip_test.cpp - the device clip tracker, the clip-path cache and
// path writing with packed point lists, read back through the test decoder

#include "xl_test_base.h"

#include "qvrender/xl_clip.h"

#include "host/printhost.h"
#include "win/error.h"
#include "win/memory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace xl_clip_test {

using xltest::Bytes;
using xltest::Lines;

// Runs the clip tracker, the clip-path cache and the path writers against a device whose stream is
// decoded back into text lines. Each test starts with clipKind 3, under which no earlier clip
// matches, so the first ClipApply has to write. Both lines() and take() empty the stream, so every
// check sees just the output since the last read. The Clip and Path functions and XlWritePath
// return 1 for success and 0 for failure, while the other Xl writers return 0 for success.
class ClipTest : public xltest::XlTest {
 protected:
  // The heap must exist before a test runs, because the clip-path cache allocates from it. A
  // maximum size of 0 makes it growable, and a failed ASSERT here keeps the test body from
  // running.
  void SetUp() override {
    XlTest::SetUp();
    m_pdev.heap = HeapCreate(0, 0, 0);
    ASSERT_NE(m_pdev.heap, nullptr);
    m_pdev.clipKind = 3;
  }
  // The cache is freed while its heap still exists; the other order would release blocks of a
  // destroyed heap. The handle is cleared before the base class tears down the device.
  void TearDown() override {
    ClipPathCacheFree(&m_pdev);
    HeapDestroy(m_pdev.heap);
    m_pdev.heap = nullptr;
    XlTest::TearDown();
  }
  // Compares the whole line, attributes included, unlike count(), which compares the start.
  static bool has(const Lines& l, const std::string& line) {
    return std::find(l.begin(), l.end(), line) != l.end();
  }
  // rfind with position 0 can match only at the start of the string, which makes it a prefix test.
  // Attributes are ignored, but a longer operator name with the same beginning would be counted as
  // well.
  static size_t count(const Lines& l, const std::string& prefix) {
    return size_t(std::count_if(l.begin(), l.end(),
                                [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
  }
  // The paths, clips and transforms it hands out are used as plain pointers and never freed by the
  // tests, so none may be kept beyond the fixture.
  host::DdiArena m_arena;
};

TEST(XlPathTypes, ValueTypeMask) {
  // Each bit stands for one type that can hold the value: 1 unsigned byte, 2 signed byte, 4
  // unsigned 16-bit, 8 signed 16-bit. So 128 gives 8 + 4 + 1 = 13, as it is too large for a signed
  // byte, and -128 gives 8 + 2 = 10. The values lie on both sides of every limit, and 0 as mask
  // means that no type fits.
  const std::pair<int64_t, BYTE> cases[] = {
      {-32769, 0}, {-32768, 8}, {-129, 8},  {-128, 10}, {-1, 10},
      {0, 15},     {127, 15},   {128, 13},  {255, 13},  {256, 12},
      {32767, 12}, {32768, 4},  {65535, 4}, {65536, 0}, {int64_t(1) << 40, 0}};
  for (auto [v, mask] : cases) EXPECT_EQ(XlValueTypeMask(v), mask) << v;
}

TEST_F(ClipTest, RectangleClipIsWrittenOnceAndDroppedWhenItHoldsTheDrawing) {
  CLIPOBJ* clip = m_arena.clip({RECTL{10, 20, 110, 220}}, RECTL{10, 20, 110, 220});
  ASSERT_EQ(clip->iDComplexity, DC_RECT);
  // These drawing bounds reach beyond the clip, so the clip has an effect and must be written.
  const RECTL big{0, 0, 500, 500};
  ASSERT_EQ(ClipApply(pdev(), clip, &big, nullptr), 1);
  const Lines first = lines();
  ASSERT_EQ(first.size(), 2u) << ::testing::PrintToString(first);
  EXPECT_EQ(first[0].rfind("SetClipToPage", 0), 0u);
  EXPECT_EQ(first[1].rfind("SetClipRectangle", 0), 0u);
  EXPECT_EQ(m_pdev.clipKind, 1u);
  // The same rectangle is already on the device as clipKind 1, so nothing is written.
  ASSERT_EQ(ClipApply(pdev(), clip, &big, nullptr), 1);
  EXPECT_TRUE(take().empty());
  // The drawing now lies wholly within (10,20)-(110,220), where clipping changes nothing. The
  // tracker opens the clip to the page instead, and clipKind becomes 0.
  const RECTL inside{20, 30, 40, 50};
  ASSERT_EQ(ClipApply(pdev(), clip, &inside, nullptr), 1);
  EXPECT_EQ(count(lines(), "SetClipToPage"), 1u);
  EXPECT_EQ(m_pdev.clipKind, 0u);
}

TEST_F(ClipTest, SameComplexClipIsWrittenOnceUntilThePageStarts) {
  const std::vector<RECTL> rects = {{0, 0, 50, 50}, {100, 100, 150, 170}};
  // Two separate objects with equal rectangles: the cache has to compare contents, since comparing
  // addresses would write the clip twice.
  CLIPOBJ* a = m_arena.clip(rects, RECTL{0, 0, 150, 170});
  CLIPOBJ* b = m_arena.clip(rects, RECTL{0, 0, 150, 170});
  ASSERT_EQ(a->iDComplexity, DC_COMPLEX);
  ASSERT_EQ(ClipApply(pdev(), a, nullptr, nullptr), 1);
  const Lines l = lines();
  EXPECT_EQ(count(l, "NewPath"), 1u) << ::testing::PrintToString(l);
  EXPECT_EQ(count(l, "SetClipReplace"), 1u);
  EXPECT_TRUE(has(l, "SetClipMode ClipMode=ubyte(1)"));
  EXPECT_EQ(m_pdev.clipKind, 2u);
  ASSERT_EQ(ClipApply(pdev(), b, nullptr, nullptr), 1);
  EXPECT_TRUE(take().empty());
  // The region is still cached at this point, but the device has lost its clip; the kind alone
  // must force the write.
  m_pdev.clipKind = 3;  // a page starts
  ASSERT_EQ(ClipApply(pdev(), b, nullptr, nullptr), 1);
  EXPECT_EQ(count(lines(), "SetClipReplace"), 1u);
  // Another region replaces the cached one.
  CLIPOBJ* c = m_arena.clip({{0, 0, 50, 50}, {100, 100, 150, 171}}, RECTL{0, 0, 150, 171});
  // Just the bottom edge of the second rectangle differs, 171 instead of 170, so a comparison by
  // count or by the first rectangle would miss it.
  ASSERT_EQ(ClipApply(pdev(), c, nullptr, nullptr), 1);
  EXPECT_EQ(count(lines(), "SetClipReplace"), 1u);
}

TEST_F(ClipTest, ComplexClipWithoutCacheMemoryIsWrittenFromThePath) {
  HeapDestroy(m_pdev.heap);
  m_pdev.heap = nullptr;  // every cache allocation fails
  CLIPOBJ* a = m_arena.clip({{0, 0, 50, 50}, {60, 0, 90, 50}}, RECTL{0, 0, 90, 50});
  // The cache merely saves output. When its memory cannot be had, the call still succeeds and the
  // clip is written straight from the path.
  ASSERT_EQ(ClipApply(pdev(), a, nullptr, nullptr), 1);
  EXPECT_EQ(count(lines(), "SetClipReplace"), 1u);
  EXPECT_EQ(m_pdev.clipPathRecords, nullptr);
}

TEST_F(ClipTest, RecordsRoundTripAndCopiesPointIntoTheirOwnBlock) {
  // The first flag of a subpath marks its points as curve points, the second closes it. This path
  // therefore has a closed triangle of lines and an open curve.
  PATHOBJ* path = m_arena.path({{{{0, 0}, {10, 0}, {10, 10}}, false, true},
                                {{{5, 5}, {6, 9}, {7, 7}, {8, 8}}, true, false}});
  DWORD n = 0;
  // Measuring comes first: it gives the block size in bytes for records and points together, and
  // the record count that the other three functions need.
  const DWORD size = ClipPathMeasure(path, &n);
  ASSERT_GT(n, 0u);
  std::vector<BYTE> a(size), b(size);
  ASSERT_EQ(ClipPathSerialize(a.data(), path, size, n), 1);
  // The records hold pointers to their points, so a plain byte copy would leave those of b
  // pointing into a. As a is still alive, such pointers would read correct values; the range check
  // in the loop is what finds them.
  ClipPathCopy(b.data(), a.data(), n, size);
  // The blocks count as equal although their point pointers differ, so the comparison must look at
  // the points and not at the raw record bytes.
  EXPECT_EQ(ClipPathCompare(a.data(), b.data(), n, size), 0);
  const auto* rb = reinterpret_cast<const PathRecord*>(b.data());
  for (DWORD i = 0; i < n; ++i) {
    EXPECT_GE(reinterpret_cast<const BYTE*>(rb[i].points), b.data());
    EXPECT_LT(reinterpret_cast<const BYTE*>(rb[i].points), b.data() + size);
  }
  // The points close the block, so the element before its end is the last point. One unit is a
  // sixteenth of a pixel in this fixed-point type, the smallest possible change.
  reinterpret_cast<POINTFIX*>(b.data() + size)[-1].x += 1;
  EXPECT_NE(ClipPathCompare(a.data(), b.data(), n, size), 0);
  // A block size too small for the records is refused with 0.
  EXPECT_EQ(ClipPathSerialize(a.data(), path, 0, n), 0);
}

TEST_F(ClipTest, AxisRectAndCut) {
  PATHOBJ* rect = m_arena.path({{{{10, 10}, {50, 10}, {50, 40}, {10, 40}}, false, true}});
  PATHOBJ* tilted = m_arena.path({{{{10, 10}, {50, 12}, {50, 40}, {10, 40}}, false, true}});
  CLIPOBJ* clip = m_arena.clip({RECTL{20, 0, 100, 100}}, RECTL{20, 0, 100, 100});
  // The bounds end one past the corner (50,40). The clip begins at x = 20 and cuts off the part
  // from 10 to 20, hence 1.
  EXPECT_EQ(ClipCutsRect(rect, clip, RECTL{10, 10, 51, 41}), 1);
  EXPECT_EQ(ClipCutsRect(rect, clip, RECTL{30, 10, 51, 41}), 0);  // held by the clip
  // The corner (50,12) is not level with (10,10), so the path is no axis-parallel rectangle and
  // the answer is 0, even though the clip cuts the bounds.
  EXPECT_EQ(ClipCutsRect(tilted, clip, RECTL{10, 10, 51, 41}), 0);
  // Without a path the bounds alone decide.
  EXPECT_EQ(ClipCutsRect(nullptr, clip, RECTL{10, 10, 51, 41}), 1);
  // A clip without rectangles has nothing to cut with, so the answer is 0.
  CLIPOBJ* none = m_arena.clip({}, RECTL{0, 0, 100, 100});
  EXPECT_EQ(ClipCutsRect(rect, none, RECTL{10, 10, 51, 41}), 0);
}

TEST_F(ClipTest, HundredClosePointsAreOneSignedByteRelativeList) {
  std::vector<POINTL> pts;
  POINTL p{1000, 1000};
  // The steps are 120 or -100 in x and 7 or -127 in y. All fit a signed byte, but the negative
  // ones no unsigned byte, so a single list of 100 * 2 = 200 bytes has to suffice.
  for (int i = 0; i < 100; ++i) {
    p.x += (i % 2 ? -100 : 120);
    p.y += (i % 3 ? 7 : -127);
    pts.push_back(p);
  }
  POINTL current{1000, 1000};
  ASSERT_EQ(XlWriteLinePath(pdev(), DWORD(pts.size()), pts.data(), &current), 0);
  EXPECT_EQ(lines(), Lines{"LineRelPath NumberOfPoints=uint16(100) PointType=ubyte(1) data[200]"});
  // The current point must move on to the last one written, because the next relative list is
  // measured from it.
  EXPECT_EQ(current.x, pts.back().x);
  EXPECT_EQ(current.y, pts.back().y);
}

TEST_F(ClipTest, DistantPointEndsTheChunkAndMovesTheOrigin) {
  // The first point is a short step from (0,0) and forms a chunk of its own. The second is beyond
  // 16 bits, so the origin moves there, and the third becomes 100020 - 100010 = 10.
  const POINTL pts[] = {{10, 10}, {100010, 10}, {100020, 10}};
  POINTL current{0, 0};
  ASSERT_EQ(XlWriteLinePath(pdev(), 3, pts, &current), 0);
  const Bytes b = take();
  const Lines l = xltest::decodeLines(b);
  // The move takes several origin steps, so the test asks for their place between the two chunks
  // and not for their number.
  ASSERT_GE(l.size(), 3u) << ::testing::PrintToString(l);
  EXPECT_EQ(l[0], "LineRelPath NumberOfPoints=uint16(1) PointType=ubyte(1) data[2]");
  const auto origin = std::find_if(
      l.begin(), l.end(), [](const std::string& s) { return s.rfind("SetPageOrigin", 0) == 0; });
  const auto second =
      std::find(l.begin(), l.end(), "LinePath NumberOfPoints=uint16(2) PointType=ubyte(1) data[4]");
  ASSERT_NE(origin, l.end());
  ASSERT_NE(second, l.end()) << ::testing::PrintToString(l);
  EXPECT_LT(origin, second);
  // The distant point is (0, 0) in the moved origin, the next one (10, 0).
  const Bytes data = {0, 0, 10, 0};
  // The listing gives only the length of embedded data, so the coordinates are looked for in the
  // raw bytes.
  EXPECT_NE(std::search(b.begin(), b.end(), data.begin(), data.end()), b.end());
}

TEST_F(ClipTest, BezierPieceOfFourPointsIsRefused) {
  // The block is built by hand, one record followed by its points, because the path is given here
  // in its serialized form.
  std::vector<BYTE> block(sizeof(PathRecord) + 4 * sizeof(POINTFIX));
  auto* rec = reinterpret_cast<PathRecord*>(block.data());
  auto* pts = reinterpret_cast<POINTFIX*>(block.data() + sizeof(PathRecord));
  *rec = {PD_BEZIERS | PD_ENDSUBPATH, 4, pts};
  // Cleared first, so that the code read below can come only from this call.
  SetLastError(0);
  // A curve piece that does not begin a subpath needs three points per curve. Four are no multiple
  // of three, so the call fails before drawing a wrong curve.
  EXPECT_EQ(XlWritePath(pdev(), nullptr, block.data(), 1), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(ClipTest, PathOfLinesAndCurvesReadsBack) {
  PATHOBJ* path = m_arena.path({{{{0, 0}, {10, 0}, {10, 10}}, false, true},
                                {{{5, 5}, {6, 9}, {7, 7}, {8, 8}}, true, false}});
  ASSERT_EQ(XlWritePath(pdev(), path, nullptr, 0), 1);
  const Lines l = lines();
  EXPECT_EQ(l.front(), "NewPath");
  // One cursor for each subpath, but one close, as the second subpath is open. Its first point
  // (5,5) goes into the cursor, which leaves three curve points of two bytes each.
  EXPECT_EQ(count(l, "SetCursor"), 2u) << ::testing::PrintToString(l);
  EXPECT_EQ(count(l, "CloseSubPath"), 1u);
  EXPECT_TRUE(has(l, "BezierRelPath NumberOfPoints=uint16(3) PointType=ubyte(1) data[6]"));
}

// --- Shapes ------------------------------------------------------------------------------

TEST_F(ClipTest, FillCutByARectangleClipIsIntersectedOnThePage) {
  PATHOBJ* rect = m_arena.path({{{{10, 10}, {50, 10}, {50, 40}, {10, 40}}, false, true}});
  CLIPOBJ* cuts = m_arena.clip({RECTL{20, 0, 100, 30}}, RECTL{20, 0, 100, 30});
  // The device is given an unrelated rectangle clip, so that opening the clip to the page has to
  // be written.
  m_pdev.clipKind = 1;
  m_pdev.clipKindRect = RECTL{0, 0, 5, 5};
  ASSERT_EQ(PathApplyClip(pdev(), rect, cuts, 2), 1);
  // The rectangle itself is cut instead of the device clip: (10,10)-(50,40) and (20,0)-(100,30)
  // share (20,10)-(50,30). Mode 2 fills without a stroke, hence the null pen.
  ASSERT_EQ(PathDrawRectangle(pdev(), rect, cuts, 2), 1);
  const Lines l = lines();
  ASSERT_EQ(l.size(), 3u) << ::testing::PrintToString(l);
  EXPECT_EQ(l[0].rfind("SetClipToPage", 0), 0u);
  EXPECT_EQ(l[1], "SetPenSource NullPen=ubyte(0)");
  EXPECT_EQ(l[2], "Rectangle BoundingBox=ubyte_box(20,10,50,30)");

  CLIPOBJ* holds = m_arena.clip({RECTL{0, 0, 100, 100}}, RECTL{0, 0, 100, 100});
  // This clip holds the whole path, so the box stays uncut. The open clip and the null pen are
  // still in force from the first drawing and are not repeated.
  ASSERT_EQ(PathApplyClip(pdev(), rect, holds, 2), 1);
  ASSERT_EQ(PathDrawRectangle(pdev(), rect, holds, 2), 1);
  EXPECT_EQ(lines(), Lines{"Rectangle BoundingBox=ubyte_box(10,10,50,40)"});
}

// Stamps and headers drawn without clipping leave the device clip alone; a header drawn
// with clipping takes the clip without the drawing's bounds, so a clip that holds the path
// is still written; stamp mode without a stamp target is ordinary drawing.
TEST_F(ClipTest, StampAndHeaderModesChooseTheClipOfAPath) {
  // The expected clipKind is the one after the call: 0 is the page clip and 1 a rectangle. An
  // empty operator list with kind 1 means that the preset clip was left alone.
  struct Case {
    const char* name;
    DWORD stampMode, stampTarget, headerMode, headerClip;
    Lines expected;  // operator names
    DWORD clipKind;
  };
  // Header mode is decided before stamp mode: an unclipped header writes nothing even where the
  // stamp lacks a target, and a clipped header writes its rectangle even where the stamp has one.
  const Case cases[] = {
      {"ordinary", 0, 0, 0, 0, {"SetClipToPage"}, 0},
      {"stampWithTarget", 1, 1, 0, 0, {}, 1},
      {"stampWithoutTarget", 1, 0, 0, 0, {"SetClipToPage"}, 0},
      {"headerUnclipped", 0, 0, 1, 0, {}, 1},
      {"headerUnclippedStampWithoutTarget", 1, 0, 1, 0, {}, 1},
      {"headerClipped", 0, 0, 1, 1, {"SetClipToPage", "SetClipRectangle"}, 1},
      {"headerClippedStampWithTarget", 1, 1, 1, 1, {"SetClipToPage", "SetClipRectangle"}, 1},
  };
  PATHOBJ* rect = m_arena.path({{{{10, 10}, {50, 10}, {50, 40}, {10, 40}}, false, true}});
  CLIPOBJ* holds = m_arena.clip({RECTL{0, 0, 100, 100}}, RECTL{0, 0, 100, 100});
  for (const Case& c : cases) {
    // Without this, an open page clip remembered from an earlier row would suppress SetClipToPage
    // in a later one, and the rows would depend on their order.
    ASSERT_EQ(XlResetGraphicsState(pdev()), 0);  // the device's clip unknown again
    m_pdev.clipKind = 1;
    m_pdev.clipKindRect = RECTL{0, 0, 5, 5};
    m_pdev.jobState.stampMode = c.stampMode;
    m_pdev.jobSettings.stampTargetA = LONG(c.stampTarget);
    m_pdev.jobState.headerMode = c.headerMode;
    m_pdev.jobState.headerClip = c.headerClip;
    ASSERT_EQ(PathApplyClip(pdev(), rect, holds, 2), 1) << c.name;
    Lines ops;
    // Cuts off the attributes. For an operator without any, find gives npos and substr keeps the
    // whole line.
    for (const std::string& l : lines()) ops.push_back(l.substr(0, l.find(' ')));
    EXPECT_EQ(ops, c.expected) << c.name;
    EXPECT_EQ(m_pdev.clipKind, c.clipKind) << c.name;
    // Two operators mean that a rectangle was written. Its kind equals the preset one, so only the
    // stored edges show that the 5 by 5 rectangle was replaced.
    if (c.expected.size() == 2) {
      EXPECT_EQ(m_pdev.clipKindRect.right, 100) << c.name;
      EXPECT_EQ(m_pdev.clipKindRect.bottom, 100) << c.name;
    }
  }
}

TEST_F(ClipTest, ShrunkStrokedRectangleGrowsBySixteenthOfAPixel) {
  // All four corners coincide. The path must still count as a rectangle and be drawn as one,
  // although it has no area.
  PATHOBJ* dot = m_arena.path({{{{20, 30}, {20, 30}, {20, 30}, {20, 30}}, false, true}});
  EXPECT_TRUE(PathRectIsPoint(dot));
  LINEATTRS la{};
  EXPECT_EQ(PathClassify(dot, &la, nullptr, 1), 2);
  // Mode 1 strokes without filling, hence the null brush. The box is written in whole pixels, so
  // nothing finer shows in the expected line.
  ASSERT_EQ(PathDrawRectangle(pdev(), dot, nullptr, 1), 1);
  EXPECT_EQ(lines(), (Lines{"SetBrushSource NullBrush=ubyte(0)",
                            "Rectangle BoundingBox=ubyte_box(20,30,20,30)"}));
}

TEST_F(ClipTest, ClassifyEllipsesRectanglesAndTheRest) {
  PATHOBJ* ellipse = m_arena.path({{{{0, 5}, {5, 0}, {10, 5}, {5, 10}}, false, true}});
  // The four points alone would make a diamond of straight lines; it is this flag that marks the
  // path as an ellipse.
  ellipse->fl |= PO_ELLIPSE;
  PATHOBJ* rect = m_arena.path({{{{10, 10}, {50, 10}, {50, 40}, {10, 40}}, false, true}});
  PATHOBJ* tri = m_arena.path({{{{0, 0}, {10, 0}, {10, 10}}, false, true}});
  XFORMOBJ* identity = m_arena.xform(XFORML{1, 0, 0, 1, 0, 0});
  XFORMOBJ* scale = m_arena.xform(XFORML{2, 0, 0, 2, 0, 0});
  LINEATTRS cosmetic{};
  LINEATTRS geometric{};
  geometric.fl = LA_GEOMETRIC;
  // The result is 1 for an ellipse, 2 for a rectangle and 3 for a path to be written point by
  // point. A geometric pen turns a stroked ellipse into 3, whereas a rectangle keeps 2 under the
  // identity transform and becomes 3 under a scaling one.
  EXPECT_EQ(PathClassify(ellipse, nullptr, nullptr, 2), 1);
  EXPECT_EQ(PathClassify(ellipse, &cosmetic, identity, 1), 1);
  EXPECT_EQ(PathClassify(ellipse, &geometric, identity, 1), 3);
  EXPECT_EQ(PathClassify(rect, nullptr, nullptr, 2), 2);
  EXPECT_EQ(PathClassify(rect, &geometric, identity, 3), 2);
  EXPECT_EQ(PathClassify(rect, &geometric, scale, 1), 3);
  EXPECT_EQ(PathClassify(tri, nullptr, nullptr, 2), 3);
  ASSERT_EQ(PathDrawEllipse(pdev(), ellipse, 2), 1);
  EXPECT_EQ(lines(),
            (Lines{"SetPenSource NullPen=ubyte(0)", "Ellipse BoundingBox=ubyte_box(0,0,10,10)"}));
}

}  // namespace xl_clip_test
