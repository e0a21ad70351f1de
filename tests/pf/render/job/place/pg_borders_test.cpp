// tests/pf/render/job/place/pg_borders_test.cpp - N-up borders and crop marks read back
// through the PCL XL decoder: pen state, line order, points and the matrix cache

#include "xl/xl_test_base.h"

#include "qvrender/pg_place.h"

#include <vector>

namespace pg_borders_test {

using pclxl::Element;

// Draws N-up borders and crop marks into a captured PCL XL stream, decodes the stream and checks
// the operators in the order they were written. The fixture prepares a 2 x 2 layout at 600 dpi and
// seeds the matrix cache with a recognisable matrix. A test then draws once, fetches the elements,
// and turns each path into a start and end point for comparison. Pen width, dash lengths and
// insets are in device dots, so they change with the resolution.
constexpr uint8_t kNewPath = 0x85, kSetCursor = 0x6B, kLinePath = 0x9B, kPaintPath = 0x86;
constexpr uint8_t kSetPenWidth = 0x7A, kSetLineDash = 0x70;
constexpr uint8_t kUbyteXy = 0xD0, kSint16Xy = 0xD3;

struct Line {
  double x1, y1, x2, y2;
  // Encoding of the start point only; it shows whether the writer chose the short byte form or the
  // 16-bit form.
  uint8_t startTag;
};

Qvpf::PaperGeometry a4() {
  Qvpf::PaperGeometry g{};
  g.code = 9;
  g.width = 2100, g.length = 2970;
  g.printableWidth = 2000, g.printableLength = 2870;
  g.centreX = g.centreY = 50;
  return g;
}

class PgBordersTest : public xltest::XlTest {
 protected:
  void SetUp() override {
    XlTest::SetUp();
    Qvpf::PageLayout& l = m_pdev.layout;
    l = Qvpf::PageLayout{};
    l.logical = l.physical = a4();
    l.zoomPercent = 100;
    l.scaleX = l.scaleY = 10000;
    l.posterColumns = l.posterRows = 1;
    l.nupOrder = 3;
    l.nupCount = 4;
    l.nupColumns = l.nupRows = 2;
    resolution(600);
    m_pdev.matrixCache.valid = 1;
    // Values that no draw should leave behind: 2 in m11 and 5 in dx let expectCacheRestored tell a
    // rewritten cache from an untouched one.
    m_pdev.matrixCache.matrix = Qvpf::XlMatrix{2, 0, 0, 2, 5, 5};
  }
  // Both axes get the same value; call it before drawing, since the expected dot counts depend on
  // it.
  void resolution(int dpi) {
    m_pdev.layout.xResolution = m_pdev.layout.yResolution = static_cast<SHORT>(dpi);
  }
  std::vector<Element> elements() {
    const xltest::Bytes b = take();
    const pclxl::Result r = pclxl::decodeOperators(b);
    // A decoding error fails the test but does not stop it, and the elements read so far are still
    // returned.
    EXPECT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
    return r.stream.elements;
  }
  static std::vector<Line> lines(const std::vector<Element>& e) {
    std::vector<Line> out;
    // Written as i + 3 < size because size() - 3 would wrap around on a stream of fewer than three
    // elements.
    for (size_t i = 0; i + 3 < e.size(); ++i) {
      // Each line is a path of its own: new path, cursor, one line, paint. Several segments in one
      // path would fail the checks that follow.
      if (e[i].op != kNewPath) continue;
      EXPECT_EQ(e[i + 1].op, kSetCursor);
      EXPECT_EQ(e[i + 2].op, kLinePath);
      EXPECT_EQ(e[i + 3].op, kPaintPath);
      const pclxl::Attribute* a = e[i + 1].find(kXlaPoint);
      const pclxl::Attribute* b = e[i + 2].find(kXlaEndPoint);
      if (a == nullptr || b == nullptr) {
        ADD_FAILURE() << "line without points";
        continue;
      }
      out.push_back({a->value.numbers[0], a->value.numbers[1], b->value.numbers[0],
                     b->value.numbers[1], a->value.tag});
    }
    return out;
  }
  // The result points into the vector passed in, so the caller must keep that vector alive; null
  // means the operator does not occur.
  static const Element* first(const std::vector<Element>& e, uint8_t op) {
    for (const Element& x : e)
      if (x.op == op) return &x;
    return nullptr;
  }
  void expectCacheRestored() {
    EXPECT_EQ(m_pdev.matrixCache.valid, 1u);
    EXPECT_EQ(m_pdev.matrixCache.matrix.m11, 0.0f);
    EXPECT_EQ(m_pdev.matrixCache.matrix.dx, 0.0f);
  }
};

TEST_F(PgBordersTest, FourUpDrawsSixteenInsetLinesWithATwoDotPen) {
  ASSERT_EQ(Qvpf::NupDrawPageBorders(&m_pdev, 4), 0);
  const std::vector<Element> e = elements();
  const Element* pen = first(e, kSetPenWidth);
  ASSERT_NE(pen, nullptr);
  EXPECT_EQ(pen->find(kXlaPenWidth)->value.numbers[0], 2);
  const std::vector<Line> l = lines(e);
  // Four cells with four edges each. Every edge is a separate line, running down the left side,
  // along the bottom, up the right and back along the top.
  ASSERT_EQ(l.size(), 16u);
  RECTL c{};
  // The expected cell comes from the placement code itself, so this test pins the inset of 2 and
  // the line order, not the cell's position.
  ASSERT_EQ(Qvpf::XfComputePageRect(&c, Qvpf::kPlaceBorders, &m_pdev.layout, 0, 0), 0);
  const double left = c.left + 2, top = c.top + 2, right = c.right - 2, bottom = c.bottom - 2;
  EXPECT_EQ(l[0].x1, left);
  EXPECT_EQ(l[0].y1, top);
  EXPECT_EQ(l[0].y2, bottom);
  EXPECT_EQ(l[1].x2, right);
  EXPECT_EQ(l[2].y2, top);
  EXPECT_EQ(l[3].x2, left);
  EXPECT_EQ(l[3].y2, top);
  expectCacheRestored();
}

TEST_F(PgBordersTest, CountZeroWritesOnlyThePenStateAndTheIdentity) {
  ASSERT_EQ(Qvpf::NupDrawPageBorders(&m_pdev, 0), 0);
  const std::vector<Element> e = elements();
  EXPECT_TRUE(lines(e).empty());
  EXPECT_NE(first(e, kSetPenWidth), nullptr);
  // lines() does not look at a new path among the last three elements, so the operator is searched
  // for directly.
  EXPECT_EQ(first(e, kNewPath), nullptr);
  expectCacheRestored();
}

TEST_F(PgBordersTest, CropMarksAt600Dpi) {
  ASSERT_EQ(Qvpf::PgDrawCropMarks(&m_pdev), 0);
  const std::vector<Element> e = elements();
  const Element* dash = first(e, kSetLineDash);
  ASSERT_NE(dash, nullptr);
  EXPECT_EQ(dash->find(kXlaLineDashStyle)->value.numbers, (std::vector<double>{40, 10}));
  EXPECT_EQ(dash->find(kXlaDashOffset), nullptr);
  EXPECT_EQ(first(e, kSetPenWidth)->find(kXlaPenWidth)->value.numbers[0], 2);
  const std::vector<Line> l = lines(e);
  // Two lines at each of the four corners, then one at the middle of each edge, starting at index
  // 8.
  ASSERT_EQ(l.size(), 12u);
  // W = 2000 x 600 / 254 = 4724, H = 2870 x 600 / 254 = 6779, marks 236 long, inset 2.
  EXPECT_EQ(l[0].x1, 2);
  EXPECT_EQ(l[0].y1, 6777);
  EXPECT_EQ(l[0].x2, 238);
  EXPECT_EQ(l[0].startTag, kSint16Xy);
  EXPECT_EQ(l[1].y2, 6777 - 236);
  EXPECT_EQ(l[2].x1, 2);
  EXPECT_EQ(l[2].y1, 2);
  // Both coordinates are 2 and fit in a byte; the first line needs 16 bits for its y of 6777.
  EXPECT_EQ(l[2].startTag, kUbyteXy);
  EXPECT_EQ(l[4].x1, 4722);
  // The middle marks are centred: 2362 - 118 = 2244 to 2362 + 118 = 2480, again 236 long.
  EXPECT_EQ(l[8].x1, 4724 / 2 - 118);
  EXPECT_EQ(l[8].x2, 4724 / 2 + 118);
  EXPECT_EQ(l[10].y1, 6779 / 2 + 118);
  EXPECT_EQ(l[11].x1, 4722);
  expectCacheRestored();
}

TEST_F(PgBordersTest, CropMarksAt1200DpiAndOnALandscapePage) {
  resolution(1200);
  m_pdev.layout.logical.turned = 1;
  ASSERT_EQ(Qvpf::PgDrawCropMarks(&m_pdev), 0);
  const std::vector<Element> e = elements();
  // Pen and dashes double with the resolution, but the inset only grows from 2 to 3.
  EXPECT_EQ(first(e, kSetPenWidth)->find(kXlaPenWidth)->value.numbers[0], 4);
  EXPECT_EQ(first(e, kSetLineDash)->find(kXlaLineDashStyle)->value.numbers,
            (std::vector<double>{80, 20}));
  const std::vector<Line> l = lines(e);
  ASSERT_EQ(l.size(), 12u);
  // Landscape: W = 2870 x 1200 / 254 = 13559, H = 2000 x 1200 / 254 = 9448; inset 3.
  EXPECT_EQ(l[0].x1, 3);
  EXPECT_EQ(l[0].y1, 9448 - 3);
  EXPECT_EQ(l[4].x1, 13559 - 3);
}

TEST_F(PgBordersTest, AFailedWriteStillRestoresTheCache) {
  // With the sink closed the draw must report -1 and still leave the cache marked valid.
  closeSink(true);
  EXPECT_EQ(Qvpf::PgDrawCropMarks(&m_pdev), -1);
  EXPECT_EQ(m_pdev.matrixCache.valid, 1u);
  closeSink(false);
}

}  // namespace pg_borders_test
