// tests/pf/framework/util/environment_test.cpp - user, version and property-sheet origin

#include "qvpf/environment.h"

#include "host/system.h"
#include "win/error.h"

#include <gtest/gtest.h>

namespace {

using namespace Qvpf;

class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
};

TEST_F(EnvironmentTest, ReadsTheLogOnName) {
  host::setUserName(u"Akiko Sato");
  std::u16string name = u"before";
  ASSERT_TRUE(GetCurrentUserName(&name));
  EXPECT_EQ(name, u"Akiko Sato");
}

TEST_F(EnvironmentTest, ComparesVersionsMajorFirst) {
  const struct {
    DWORD runMajor, runMinor, major, minor;
    bool atLeast;
  } cases[] = {
      {6, 1, 6, 0, true},  {6, 0, 6, 1, false}, {10, 0, 6, 3, true},
      {5, 2, 6, 0, false}, {6, 0, 6, 0, true},  {6, 3, 10, 0, false},
  };
  for (const auto& c : cases) {
    host::setOsVersion(c.runMajor, c.runMinor, 1000);
    EXPECT_EQ(IsOSVersionAtLeast(c.major, c.minor), c.atLeast)
        << c.runMajor << "." << c.runMinor << " vs " << c.major << "." << c.minor;
  }
}

TEST_F(EnvironmentTest, TellsTheVersionKind) {
  const struct {
    DWORD major, minor;
    int kind;
  } cases[] = {{4, 0, 0}, {5, 0, 1}, {5, 1, 2}, {5, 2, 3},
               {5, 3, 0}, {6, 0, 4}, {6, 3, 4}, {10, 0, 5}};
  for (const auto& c : cases) {
    host::setOsVersion(c.major, c.minor, 1000);
    EXPECT_EQ(GetWindowsVersionKind(), c.kind) << c.major << "." << c.minor;
  }
}

TEST_F(EnvironmentTest, KeepsTheFirstVistaAnswer) {
  const bool first = IsWindowsVistaOrLater();
  host::setOsVersion(first ? 5 : 10, 1, 1000);
  EXPECT_EQ(IsOSVersionAtLeast(6, 0), !first);  // the uncached test sees the change
  EXPECT_EQ(IsWindowsVistaOrLater(), first);
}

TEST(DeviceCapabilityTest, AnswersByCore) {
  // DeviceCapabilities indexes: DC_PAPERS 2 ... DC_NUP 33.
  const WORD both[] = {2, 3, 7, 16, 22, 30};
  const WORD unidrvOnly[] = {4, 5, 6, 12, 13, 15, 17, 32, 33};
  const WORD neither[] = {0, 1, 8, 9, 10, 11, 14, 18, 20, 23, 29, 31, 34, 0xFFFF};
  for (WORD i : both) {
    EXPECT_TRUE(IsPluginDeviceCapability(i, true)) << i;
    EXPECT_TRUE(IsPluginDeviceCapability(i, false)) << i;
  }
  for (WORD i : unidrvOnly) {
    EXPECT_FALSE(IsPluginDeviceCapability(i, true)) << i;
    EXPECT_TRUE(IsPluginDeviceCapability(i, false)) << i;
  }
  for (WORD i : neither) {
    EXPECT_FALSE(IsPluginDeviceCapability(i, true)) << i;
    EXPECT_FALSE(IsPluginDeviceCapability(i, false)) << i;
  }
}

}  // namespace
