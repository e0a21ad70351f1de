// tests/pf/render/rm/rm_lock_test.cpp - the indexed process locks

#include "qvrender/rm_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace rm_lock_test {

TEST(RmLockTest, ExcludesOtherThreadsAndReenters) {
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        RmLockScope outer(kRmLockDeviceData);
        RmLockScope inner(kRmLockDeviceData);  // the same thread again
        ++counter;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 8000);
}

TEST(RmLockTest, IndexesOutsideTheTableDoNothing) {
  RmEnterLock(-1);
  RmEnterLock(kRmLockCount);
  RmLeaveLock(kRmLockCount);
  RmLeaveLock(-1);
  // Deleted locks are made again on the next use.
  RmDeleteLocks();
  RmLeaveLock(kRmLockModule);  // an uncreated entry: nothing
  RmEnterLock(kRmLockModule);
  RmLeaveLock(kRmLockModule);
  std::atomic<bool> entered{false};
  std::thread other([&] {
    RmLockScope l(kRmLockModule);
    entered = true;
  });
  other.join();
  EXPECT_TRUE(entered);
}

}  // namespace rm_lock_test
