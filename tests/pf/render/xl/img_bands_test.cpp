// tests/pf/render/xl/img_bands_test.cpp - the band list: queueing with the clip of the
// moment, removal from its ends only, the pixel hand-over, and a flush that cannot convert.

#include "qvrender/img_bands.h"

#include "qvrender/xl_clip.h"

#include "host/host.h"
#include "host/printhost.h"
#include "win/memory.h"

#include <gtest/gtest.h>

namespace img_bands_test {

// The tests fill m_list through Queue and then read its links directly. Host state is reset before
// a test, and bands a test leaves behind are released afterwards.
class BandListTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
  // The loop ends because freeing the head moves m_list.first on; the head is an end of the list,
  // so its removal is permitted.
  void TearDown() override {
    while (m_list.first != nullptr) ImgFreeBand(&m_list, m_list.first, 1);
  }
  /// Queues a band of \p w x \p h pixels under \p clip. \returns ImgQueueBand's answer.
  int Queue(WORD w, WORD h, CLIPOBJ* clip, const RECTL& target = {0, 0, 4, 2}) {
    ImageHeader header{};
    header.width = w;
    header.height = h;
    header.formatCode = kImgFormatRgb;
    // Three bytes a pixel with no row padding: 4 x 2 pixels take 24 bytes.
    header.byteCount = DWORD(w) * h * 3;
    HGLOBAL handle = GlobalAlloc(GHND, header.byteCount);
    BYTE* pixels = static_cast<BYTE*>(GlobalLock(handle));
    const int rc = ImgQueueBand(&m_list, clip, &target, &header, &pixels, &handle);
    // Ownership follows the result. After 0 the list holds the block and both variables must be
    // null; otherwise the block is still ours to unlock and free.
    if (rc != 0) {
      GlobalUnlock(handle);
      GlobalFree(handle);
    } else {
      EXPECT_EQ(pixels, nullptr);
      EXPECT_EQ(handle, nullptr);
    }
    return rc;
  }
  BandList m_list{};
  host::DdiArena m_arena;
};

TEST_F(BandListTest, BandsKeepArrivalOrderAndTheirOwnClip) {
  CLIPOBJ* rect = m_arena.clip({{1, 2, 3, 4}}, {1, 2, 3, 4});
  ASSERT_EQ(Queue(4, 2, rect), 0);
  ASSERT_EQ(Queue(5, 2, m_arena.clip({}, {0, 0, 100, 100})), 0);
  ASSERT_EQ(m_list.count, 2);
  EXPECT_EQ(m_list.first->header.width, 4);
  EXPECT_EQ(m_list.last->header.width, 5);
  EXPECT_EQ(m_list.first->next, m_list.last);
  EXPECT_EQ(m_list.last->previous, m_list.first);
  EXPECT_EQ(m_list.first->clip.iDComplexity, DC_RECT);
  EXPECT_EQ(m_list.first->clip.rclBounds.right, 3);
  // Index 2 is the right edge of Queue's default target {0, 0, 4, 2}. The clip's own right edge is
  // 3, so a mix-up of the two rectangles would show.
  EXPECT_EQ(m_list.first->clip.target[2], 4);
  EXPECT_EQ(m_list.first->locked, nullptr);  // waiting pixels are unlocked
  EXPECT_NE(m_list.first->pixels, nullptr);
}

TEST_F(BandListTest, AComplexClipIsSerialisedAtQueueTime) {
  CLIPOBJ* complex = m_arena.clip({{0, 0, 2, 2}, {2, 0, 4, 1}}, {0, 0, 4, 2});
  ASSERT_EQ(Queue(4, 2, complex), 0);
  const BandClip& c = m_list.first->clip;
  EXPECT_EQ(c.iDComplexity, DC_COMPLEX);
  EXPECT_EQ(c.pathRecordCount, 2u);
  ASSERT_NE(c.path, nullptr);
  const auto* records = reinterpret_cast<const PathRecord*>(c.path);
  EXPECT_EQ(records[1].count, 4u);
  // Record 1 comes from the second rectangle {2, 0, 4, 1}; its point 1 lies on the right edge x =
  // 4, stored as 64.
  EXPECT_EQ(records[1].points[1].x, 4 * 16);  // points in 28.4
}

TEST_F(BandListTest, WithoutAClipObjectNothingIsQueued) {
  EXPECT_EQ(Queue(4, 2, nullptr), -1);
  EXPECT_EQ(m_list.count, 0);
  EXPECT_EQ(m_list.first, nullptr);
  BandClip record;
  const RECTL target{0, 0, 1, 1};
  // The capture step refuses a null clip by itself. The record is uninitialised here, so nothing
  // may be read from it afterwards.
  EXPECT_EQ(ImgCaptureClip(&target, nullptr, &record), -1);
}

TEST_F(BandListTest, OnlyTheFirstOrTheLastBandIsRemoved) {
  CLIPOBJ* clip = m_arena.clip({}, {0, 0, 100, 100});
  for (WORD w : {1, 2, 3}) ASSERT_EQ(Queue(w, 1, clip), 0);
  ImageBand* middle = m_list.first->next;
  // With three bands queued the middle one is at neither end, so the call must fail and leave the
  // links as they were.
  EXPECT_EQ(ImgFreeBand(&m_list, middle, 1), -1);
  EXPECT_EQ(ImgFreeBand(&m_list, nullptr, 1), -1);
  EXPECT_EQ(ImgFreeBand(&m_list, m_list.last, 1), 0);
  EXPECT_EQ(m_list.last, middle);
  EXPECT_EQ(middle->next, nullptr);
  EXPECT_EQ(ImgFreeBand(&m_list, m_list.first, 1), 0);
  EXPECT_EQ(m_list.first, middle);
  EXPECT_EQ(middle->previous, nullptr);
  // By now the middle band is both first and last, so its removal has to clear both pointers.
  EXPECT_EQ(ImgFreeBand(&m_list, middle, 1), 0);
  EXPECT_EQ(m_list.first, nullptr);
  EXPECT_EQ(m_list.last, nullptr);
  EXPECT_EQ(m_list.count, 0);
}

TEST_F(BandListTest, LockAndUnlockHandTheBlockBackAndForth) {
  ASSERT_EQ(Queue(2, 2, m_arena.clip({}, {0, 0, 10, 10})), 0);
  ImageBand* band = m_list.first;
  BYTE* pixels = nullptr;
  HGLOBAL handle = nullptr;
  ASSERT_EQ(ImgLockBand(band, &pixels, &handle), 0);
  EXPECT_NE(pixels, nullptr);
  EXPECT_EQ(band->locked, pixels);
  HGLOBAL other = GlobalAlloc(GHND, 4);
  // A refused unlock must leave the lock in place, since the next call still has to succeed with
  // the right handle.
  EXPECT_EQ(ImgUnlockBand(band, nullptr, other), -1);  // the band holds another block
  EXPECT_EQ(ImgUnlockBand(band, pixels, handle), 0);
  EXPECT_EQ(band->locked, nullptr);
  GlobalFree(other);
  ImageBand empty{};
  // pixels still holds the address from the first lock, so the null below proves that a failing
  // lock clears its outputs.
  EXPECT_EQ(ImgLockBand(&empty, &pixels, &handle), -1);
  EXPECT_EQ(pixels, nullptr);
  EXPECT_EQ(handle, nullptr);
}

TEST_F(BandListTest, AFlushWithoutColourMatchingLosesTheBands) {
  ASSERT_EQ(Queue(2, 2, m_arena.clip({}, {0, 0, 10, 10})), 0);
  ASSERT_EQ(Queue(2, 2, m_arena.clip({}, {0, 0, 10, 10})), 0);
  Qvpf::RenderPDev pdev;
  pdev.bandList = &m_list;
  // The flush reports failure and still empties the list, so a caller cannot retry with the same
  // bands.
  EXPECT_EQ(ImgFlushPendingBands(&pdev, 1), -1);
  EXPECT_EQ(m_list.count, 0);
  EXPECT_EQ(m_list.first, nullptr);
  EXPECT_EQ(ImgFlushPendingBands(nullptr, 1), -1);
}

}  // namespace img_bands_test
