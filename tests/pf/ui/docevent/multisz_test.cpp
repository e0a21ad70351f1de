// tests/pf/ui/docevent/multisz_test.cpp - CMultiSzA and CMultiSzPairA
#include "qvui/docevent/multisz.h"

#include <gtest/gtest.h>

#include <string>

namespace multisz_test {

using Qvps::CMultiSzA;
using Qvps::CMultiSzPairA;
using Qvps::kMultiSzCapacity;

// Checks the byte layout, the lookups and the 3072-byte limit of the two string-list classes.
// Bytes() compares raw memory: UsedSize() leaves out the closing NUL, so one byte is added to take
// it in. Expected lists are built with an explicit length, since a std::string made from a plain
// literal would stop at the first NUL. The pair cases read such a list as names and values, split
// by a separator or taken by turns.
std::string Bytes(const CMultiSzA& list) { return std::string(list.Data(), list.UsedSize() + 1); }

TEST(MultiSzTest, AddKeepsStringsBackToBackWithAClosingEmptyOne) {
  CMultiSzA list;
  EXPECT_FALSE(list.Add(""));
  EXPECT_FALSE(list.Add(nullptr));
  EXPECT_EQ(list.Count(), 0u);
  ASSERT_TRUE(list.Add("ab"));
  ASSERT_TRUE(list.Add("c"));
  EXPECT_EQ(Bytes(list), std::string("ab\0c\0\0", 6));
  EXPECT_EQ(list.Count(), 2u);
  EXPECT_STREQ(list.GetAt(1), "c");
  EXPECT_EQ(list.GetAt(2), nullptr);
  EXPECT_STREQ(list.Contains("c"), "c");
  // Contains matches a whole string: "a" is only the start of "ab" and is not found.
  EXPECT_EQ(list.Contains("a"), nullptr);
  EXPECT_STREQ(list.Current(), "ab");
  EXPECT_STREQ(list.Next(), "c");
  // Next past the last string gives null and leaves the position there, so Current still answers
  // "c".
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_STREQ(list.Current(), "c");
}

// The string, its terminator and the closing empty string must fit in 3072 bytes.
TEST(MultiSzTest, AddStopsAtTheCapacity) {
  CMultiSzA list;
  const std::string first(kMultiSzCapacity - 10, 'x');  // 3063 bytes with its NUL
  ASSERT_TRUE(list.Add(first.c_str()));
  EXPECT_FALSE(list.Add(std::string(8, 'y').c_str())) << "3063 + 9 + 1 passes 3072";
  EXPECT_TRUE(list.Add(std::string(7, 'y').c_str())) << "3063 + 8 + 1 is 3072";
  EXPECT_EQ(list.UsedSize(), kMultiSzCapacity - 1);
  EXPECT_FALSE(list.Add("z"));
  EXPECT_EQ(list.Count(), 2u);
}

TEST(MultiSzTest, AddListTakesAWholeListOrNothing) {
  CMultiSzA list;
  ASSERT_TRUE(list.Add("a"));
  EXPECT_TRUE(list.AddList(std::string("b\0cd\0\0", 6).c_str()));
  EXPECT_EQ(Bytes(list), std::string("a\0b\0cd\0\0", 8));
  EXPECT_EQ(list.Count(), 3u);
  // The list holds 2 + 2 + 3 = 7 bytes; big adds 3064 + 1, and the closing NUL makes it 3073, one
  // too many.
  const std::string big = std::string(kMultiSzCapacity - 8, 'q') + std::string("\0\0", 2);
  EXPECT_FALSE(list.AddList(big.c_str()));
  EXPECT_EQ(list.Count(), 3u);
}

TEST(MultiSzPairTest, PairsWithASeparator) {
  CMultiSzPairA pairs('=');
  ASSERT_TRUE(pairs.Assign(std::string("UserID=ann\0AccountID=\0Passwordx=1\0\0", 35).c_str()));
  EXPECT_EQ(pairs.Count(), 6u) << "two entries a string";
  EXPECT_STREQ(pairs.GetValue("UserID"), "ann");
  EXPECT_STREQ(pairs.GetValue("AccountID"), "");
  EXPECT_EQ(pairs.GetValue("Password"), nullptr) << "the name must be followed by '='";
  EXPECT_EQ(pairs.GetValue("User"), nullptr);
  // GetAt counts pairs, not entries: Count is 6 here, yet index 3 is already past the end.
  EXPECT_STREQ(pairs.GetAt(2), "Passwordx=1");
  EXPECT_EQ(pairs.GetAt(3), nullptr);
  EXPECT_STREQ(pairs.Next(), "AccountID=");
}

TEST(MultiSzPairTest, PairsWithoutASeparatorTakeTurns) {
  CMultiSzPairA pairs;
  ASSERT_TRUE(pairs.Assign(std::string("a\0b\0b\0c\0\0", 9).c_str()));
  EXPECT_EQ(pairs.Count(), 4u);
  EXPECT_STREQ(pairs.GetValue("a"), "b");
  // Entry 1 is also "b", but as the value of "a"; a match there would answer "b", the entry after
  // it.
  EXPECT_STREQ(pairs.GetValue("b"), "c") << "the name at the even position";
  EXPECT_EQ(pairs.GetValue("c"), nullptr);
  EXPECT_STREQ(pairs.GetAt(1), "b");
  EXPECT_EQ(pairs.GetAt(2), nullptr);
  EXPECT_STREQ(pairs.Next(), "b");
  EXPECT_EQ(pairs.Next(), nullptr);
}

// A list whose size plus one passes the capacity leaves the list empty.
TEST(MultiSzPairTest, AssignOfATooLongListLeavesItEmpty) {
  CMultiSzPairA pairs('=');
  ASSERT_TRUE(pairs.Assign(std::string("a=1\0\0", 5).c_str()));
  // 3070 characters and 2 NULs are exactly 3072 bytes; over is one longer.
  const std::string fits = std::string(kMultiSzCapacity - 2, 'x') + std::string("\0\0", 2);
  EXPECT_TRUE(pairs.Assign(fits.c_str()));
  const std::string over = std::string(kMultiSzCapacity - 1, 'x') + std::string("\0\0", 2);
  EXPECT_FALSE(pairs.Assign(over.c_str()));
  EXPECT_EQ(pairs.Count(), 0u);
  EXPECT_EQ(pairs.GetValue("a"), nullptr);
}

}  // namespace multisz_test
