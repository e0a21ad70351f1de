// tests/vek/framework/vek_container_test.cpp - growth, failure texts and fallbacks of the
// containers
#include "vek/vek_container.h"

#include <gtest/gtest.h>

#include "support/vek_test_support.h"

namespace vek {
namespace vek_container_test {

using test::expectNoError;
using test::expectStatus;
using test::TestManager;

// Checks the vector, list and map that take their memory from a manager and report failures
// through it instead of throwing. Normal use is tested with a plain manager that must end without
// an error. For failures a recording manager is told to refuse memory, and the tests compare the
// order of the reports, the status that remains and the contents left behind. Accesses that cannot
// succeed still return a reference, to a scratch element outside the container.
class ContainerTest : public ::testing::Test {
 protected:
  TestManager manager;
};

TEST_F(ContainerTest, VectorGrowsByHalf) {
  VEK_Vector<uint64_t> v(&manager);
  ASSERT_TRUE(v.push_back(1));
  EXPECT_EQ(v.capacity(), 1u);
  ASSERT_TRUE(v.push_back(2));
  EXPECT_EQ(v.capacity(), 2u);  // 1 + 0 is less than the 2 needed
  // Reserving gives exactly 4, a known start from which the next growth by half can be seen.
  ASSERT_TRUE(v.reserve(4));
  ASSERT_TRUE(v.push_back(3));
  ASSERT_TRUE(v.push_back(4));
  EXPECT_EQ(v.capacity(), 4u);
  ASSERT_TRUE(v.push_back(5));
  EXPECT_EQ(v.capacity(), 6u);  // 4 + 4/2
  ASSERT_TRUE(v.resize(7, 9));
  // Only 7 elements are needed, but half of 6 on top gives 9, and the larger of the two wins.
  EXPECT_EQ(v.capacity(), 9u);  // 6 + 3
  EXPECT_EQ(v[6], 9u);
  ASSERT_TRUE(v.resize(20, 0));
  EXPECT_EQ(v.capacity(), 20u);  // 9 + 4 is less than 20
  expectNoError(manager);
}

TEST_F(ContainerTest, VectorEditsAndAccess) {
  VEK_Vector<int> v(&manager);
  v.pop_back();  // nothing on an empty vector
  EXPECT_TRUE(v.empty());
  int values[] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(v.assign(values, values + 5));
  ASSERT_TRUE(v.erase(1));
  // After erase(1) the vector holds 1, 3, 4, 5; this removes the 1 and the 3.
  ASSERT_TRUE(v.erase(0, 2));
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v.at(0), 4);
  EXPECT_EQ(v.at(1), 5);
  ASSERT_TRUE(v.assign(3, 7));
  EXPECT_EQ(v.size(), 3u);
  EXPECT_EQ(v.at(2), 7);
  expectNoError(manager);
}

TEST_F(ContainerTest, OutOfRangeAccessGivesAScratchElement) {
  struct Case {
    bool checked;
    const char* text;
  };
  const Case cases[] = {{true, "VEK_Vector<T>::at() --- out of range"},
                        {false, "VEK_Vector<T>::operator[]()"}};
  for (const Case& c : cases) {
    VEK_Vector<int> v(&manager);
    ASSERT_TRUE(v.assign(2, 5));
    // Index 2 is one past the last of two elements. The checked and the plain access both catch it
    // and differ only in the text they report.
    int& e = c.checked ? v.at(2) : v[2];
    expectStatus(manager, {0x80000000u, c.text});
    EXPECT_EQ(e, 0);
    e = 99;  // writing the scratch element touches no element
    EXPECT_EQ(v.at(0), 5);
    EXPECT_EQ(v.at(1), 5);
    manager.reset();
  }
}

TEST_F(ContainerTest, ReserveAboveTheMaximumIsABadArgument) {
  VEK_Vector<uint64_t> v(&manager);
  ASSERT_TRUE(v.push_back(1));
  // An oversized reserve is the caller's wrong argument and has its own code; resize past the same
  // limit reports the general container failure instead.
  EXPECT_FALSE(v.reserve(v.max_size() + 1));
  expectStatus(manager, {0x80800000u, "VEK_Vector<T>::reserve()"});
  EXPECT_EQ(v.size(), 1u);
}

struct VectorFailureCase {
  const char* name;
  const char* text;
  bool (*op)(VEK_Vector<uint64_t>&);
  uint64_t size_after;  // a failed append adds nothing; a failed reserve keeps the contents
  const char* bytes;    // the storage asked for: 6 (4 + 4/2) or 10 elements of 8 bytes
};

// push_back needs 5 elements but asks for 6, hence 48 bytes, while 10 elements exceed growth by
// half and are asked for exactly. Only assign ends empty: the old elements are given up before the
// new storage is obtained.
const VectorFailureCase kVectorFailures[] = {
    {"PushBack", "VEK_Vector<T>::push_back()",
     [](VEK_Vector<uint64_t>& v) { return v.push_back(1); }, 4, "48"},
    {"Resize", "VEK_Vector<T>::resize()", [](VEK_Vector<uint64_t>& v) { return v.resize(10, 0); },
     4, "80"},
    {"Reserve", "VEK_Vector<T>::reserve()", [](VEK_Vector<uint64_t>& v) { return v.reserve(10); },
     4, "80"},
    {"AssignCount", "VEK_Vector<T>::assign()",
     [](VEK_Vector<uint64_t>& v) { return v.assign(10, 0); }, 0, "80"},
};

class VectorFailureTest : public ::testing::TestWithParam<VectorFailureCase> {};

TEST_P(VectorFailureTest, RefusedMemoryIsReportedTwiceManagerFirst) {
  test::RecordingManager m;
  VEK_Vector<uint64_t> v(&m);
  ASSERT_TRUE(v.assign(4, 3));
  // Set after the four elements are in place, so that the first allocation to fail is the one made
  // by the operation under test.
  m.memory_manager().fail_after(0);
  EXPECT_FALSE(GetParam().op(v));
  ASSERT_EQ(m.error_handler()->reports.size(), 2u);
  EXPECT_EQ(m.error_handler()->reports[0], std::string("80010000 VEK_ManagerImpl::allocate() - ") +
                                               GetParam().bytes + " [bytes] required.");
  EXPECT_EQ(m.error_handler()->reports[1], std::string("80000000 ") + GetParam().text);
  // The status keeps the first error, the manager's, although the container reports after it.
  EXPECT_EQ(static_cast<uint32_t>(m.status().code()), 0x80010000u);
  EXPECT_EQ(v.size(), GetParam().size_after);
}
INSTANTIATE_TEST_SUITE_P(Operations, VectorFailureTest, ::testing::ValuesIn(kVectorFailures),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ContainerTest, PastTheMaximumSizeOnlyTheContainerReports) {
  VEK_Vector<uint64_t> w(&manager);
  // Had the manager been asked for memory, its own code would have come first and stayed in the
  // status.
  EXPECT_FALSE(w.resize(w.max_size() + 1, 0));
  expectStatus(manager, {0x80000000u, "VEK_Vector<T>::resize()"});
}

TEST_F(ContainerTest, ListAppendsAndUnlinks) {
  VEK_List<int> list(&manager);
  ASSERT_TRUE(list.push_back(1));
  ASSERT_TRUE(list.push_back(2));
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(list.back(), 2);
  list.erase(list.begin());
  EXPECT_EQ(list.front(), 2);
  expectNoError(manager);
}

TEST(ContainerFailureTest, ListAndMapReportTheirTexts) {
  test::RecordingManager m;
  VEK_List<int> list(&m);
  VEK_Map<int, uint32_t> map(&m);
  // This entry is made while memory is still available, so the later size check can show that the
  // failures left it alone.
  ASSERT_TRUE(map.insert(1, 10).second);
  m.memory_manager().fail_after(0);
  EXPECT_FALSE(list.push_back(3));
  EXPECT_TRUE(list.empty());
  auto inserted = map.insert(2, 20);
  EXPECT_FALSE(inserted.second);
  EXPECT_TRUE(inserted.first == map.end());
  uint32_t& scratch = map[3];
  EXPECT_EQ(scratch, 0u);
  scratch = 5;  // belongs to no key
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(map.find(3), map.end());
  const auto& r = m.error_handler()->reports;
  // Three operations fail and each gives two reports, the manager's before the container's, so the
  // container texts stand at 1, 3 and 5.
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[1], "80000000 VEK_List<T>::push_back()");
  EXPECT_EQ(r[3], "80000000 VEK_Map<Key, T, Compare>::insert()");
  EXPECT_EQ(r[5], "80000000 VEK_Map<Key, T, Compare>::operator[]()");
}

TEST_F(ContainerTest, MapInsertIndexAndErase) {
  VEK_Map<int, uint32_t> map(&manager);
  EXPECT_TRUE(map.insert(5, 50).second);
  auto again = map.insert(5, 51);
  EXPECT_FALSE(again.second);
  EXPECT_EQ(again.first->second, 50u);  // the stored value is unchanged
  EXPECT_EQ(map[7], 0u);                // absent: inserted with 0
  EXPECT_EQ(map.size(), 2u);
  EXPECT_TRUE(map.erase(5));
  EXPECT_FALSE(map.erase(5));
  // end() refers to no element, so erasing it returns false just as an absent key does.
  EXPECT_FALSE(map.erase(map.end()));
  expectStatus(manager, {0x80000000u, "VEK_Map<Key, T, Compare>::erase()"});
}

}  // namespace vek_container_test
}  // namespace vek
