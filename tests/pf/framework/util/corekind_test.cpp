// tests/pf/framework/util/corekind_test.cpp - the process-wide core-kind flag

#include "qvpf/corekind.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace corekind_test {

// Read during static initialisation, before any test can have set it.
const int32_t kAtLoad = Qvpf::GetCoreKind();

TEST(CoreKindTest, IsNoneAtLoad) {
  EXPECT_EQ(kAtLoad, 2);
  EXPECT_EQ(Qvpf::kCoreKindNone, 2);
  EXPECT_EQ(Qvpf::kCoreKindUnidrv, 0);
  EXPECT_EQ(Qvpf::kCoreKindPostScript, 1);
}

TEST(CoreKindTest, IsSharedByAllThreads) {
  const int32_t before = Qvpf::GetCoreKind();
  std::thread([] { Qvpf::SetCoreKind(Qvpf::kCoreKindPostScript); }).join();
  EXPECT_EQ(Qvpf::GetCoreKind(), Qvpf::kCoreKindPostScript);
  std::vector<std::thread> writers;
  for (int i = 0; i < 4; ++i)
    writers.emplace_back([] { Qvpf::SetCoreKind(Qvpf::kCoreKindUnidrv); });
  for (auto& t : writers) t.join();
  EXPECT_EQ(Qvpf::GetCoreKind(), Qvpf::kCoreKindUnidrv);
  Qvpf::SetCoreKind(before);
}

}  // namespace corekind_test
