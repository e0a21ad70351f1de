// tests/vek/framework/utility/vek_rect_test.cpp - the inclusive pixel rectangle
#include "vek/vek_rect.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vek {
namespace vek_rect_test {

// Checks the rectangle type whose right and bottom edges are part of the area, so width is right -
// left + 1. The helpers build a valid and a crossed rectangle, and the tests pass them through
// set, inflate, contains and comparison. A crossed rectangle is a normal result of clipping, and
// the tests pin down how it behaves.
VEK_Rect rect(uint64_t left, uint64_t right, uint64_t top, uint64_t bottom) {
  VEK_Rect r;
  // set takes top and bottom first, while this helper takes left and right first.
  EXPECT_TRUE(r.set(top, bottom, left, right));
  return r;
}

VEK_Rect invalid() {
  VEK_Rect r = rect(5, 5, 5, 5);
  // bottom is clipped from 5 to 4 as well, so both width and height become 0.
  r.inflate(0, 5, 5);  // right clipped to 4, left of it
  EXPECT_FALSE(r.is_valid());
  return r;
}

TEST(RectTest, DefaultIsOnePixelAtTheOrigin) {
  VEK_Rect r;
  EXPECT_TRUE(r.is_valid());
  EXPECT_EQ(r.width(), 1u);
  EXPECT_EQ(r.height(), 1u);
  EXPECT_EQ(r.left(), 0u);
  EXPECT_EQ(r.count(), 0u);
}

TEST(RectTest, SetRefusesCrossedSides) {
  VEK_Rect r = rect(1, 4, 2, 8);
  r.set_count(17);
  EXPECT_FALSE(r.set(5, 2, 0, 0));  // bottom above top
  EXPECT_FALSE(r.set(0, 0, 3, 2));  // right left of left
  EXPECT_EQ(r.left(), 1u);          // unchanged
  EXPECT_EQ(r.right(), 4u);
  EXPECT_EQ(r.top(), 2u);
  EXPECT_EQ(r.bottom(), 8u);
  EXPECT_EQ(r.width(), 4u);
  EXPECT_EQ(r.height(), 7u);
  EXPECT_EQ(r.count(), 17u);
  VEK_Rect bad = invalid();
  EXPECT_EQ(bad.width(), 0u);
  EXPECT_EQ(bad.height(), 0u);
  EXPECT_TRUE(bad.set(0, 0, 0, 0));  // valid again
}

TEST(RectTest, InflateStopsAtTheImage) {
  struct Case {
    VEK_Rect in;
    uint64_t margin, width, height;
    uint64_t left, right, top, bottom;
  };
  // In the first row left is 1 - 3, which stops at 0 without wrapping, right is 2 + 3 = 5, and
  // bottom 9 + 3 is cut to 9.
  const Case cases[] = {
      {rect(1, 2, 1, 9), 3, 10, 10, 0, 5, 0, 9},
      {rect(4, 5, 6, 7), 1, 100, 100, 3, 6, 5, 8},
      {rect(0, 9, 0, 9), 5, 10, 10, 0, 9, 0, 9},
  };
  for (const Case& c : cases) {
    VEK_Rect r = c.in;
    r.inflate(c.margin, c.width, c.height);
    EXPECT_TRUE(r.is_valid());
    EXPECT_EQ(r.left(), c.left);
    EXPECT_EQ(r.right(), c.right);
    EXPECT_EQ(r.top(), c.top);
    EXPECT_EQ(r.bottom(), c.bottom);
  }
  VEK_Rect outside = rect(20, 30, 0, 1);
  outside.inflate(0, 10, 10);  // right becomes 9, left of 20
  EXPECT_FALSE(outside.is_valid());
}

TEST(RectTest, ContainsLooksAtTheArgumentFirst) {
  const VEK_Rect big = rect(0, 10, 0, 10), small = rect(2, 3, 4, 5);
  EXPECT_TRUE(big.contains(small));
  EXPECT_FALSE(small.contains(big));
  EXPECT_TRUE(big.contains(big));
  // An invalid argument counts as contained, even in an invalid rectangle; an invalid container
  // holds no valid one.
  EXPECT_TRUE(invalid().contains(invalid()));
  EXPECT_TRUE(big.contains(invalid()));
  EXPECT_FALSE(invalid().contains(small));
  EXPECT_FALSE(big.contains(rect(5, 11, 0, 1)));
  EXPECT_FALSE(rect(1, 10, 0, 10).contains(rect(0, 3, 0, 3)));
}

TEST(RectTest, EqualityComparesAllFields) {
  VEK_Rect a = rect(1, 2, 3, 4), b = a;
  EXPECT_EQ(a, b);
  b.set_count(1);
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(rect(1, 2, 3, 4) == rect(1, 2, 3, 5));
}

}  // namespace vek_rect_test
}  // namespace vek
