// tests/vek/framework/vek_status_test.cpp - status records and the first-error rule
#include "vek/vek_status.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/vek_test_support.h"

namespace vek {
namespace vek_status_test {

using test::TestManager;

// Checks how a status record stores its code, function, file name and line, and which of two
// reports a first-error handler keeps. One table pairs a source path with the base name expected
// from it, the other pairs two reported codes with the code that must remain. Codes are written in
// unsigned hex and cast to int32_t for the calls, so an error, whose top bit is set, is negative
// there. The last tests cover reset and reports from several threads.
struct PathCase {
  const char* name;
  const char* path;
  const char* file;
};

// Both separators count and the last one decides, so a path may mix them. A trailing separator or
// a null path leaves an empty name, not a null one.
const PathCase kPaths[] = {
    {"BackslashAfterSlash", "src/core\\vek_crop.cpp", "vek_crop.cpp"},
    {"SlashAfterBackslash", "C:\\build\\vek/vek_crop.cpp", "vek_crop.cpp"},
    {"NoSeparator", "vek_crop.cpp", "vek_crop.cpp"},
    {"TrailingSeparator", "dir/", ""},
    {"Null", nullptr, ""},
};

class StatusPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(StatusPathTest, KeepsTheBaseName) {
  TestManager manager;
  VEK_Status s(&manager, 1, "f", GetParam().path, 9);
  EXPECT_STREQ(s.file(), GetParam().file);
}
INSTANTIATE_TEST_SUITE_P(Paths, StatusPathTest, ::testing::ValuesIn(kPaths),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(StatusTest, CutsTextsAt255AndCopies) {
  TestManager manager;
  std::string longText(300, 'x');
  // Index 254 is the last character that fits, so the 'y' shows that exactly 255 characters
  // survive and that the end is cut, not the start.
  longText[254] = 'y';
  VEK_Status s(&manager, kStatusArgument, longText.c_str(), longText.c_str(), 42);
  EXPECT_EQ(std::string(s.function()), longText.substr(0, 255));
  EXPECT_EQ(std::string(s.file()).size(), 255u);
  EXPECT_EQ(s.line(), 42);
  EXPECT_EQ(static_cast<uint32_t>(s.code_class()), 0x80800000u);

  VEK_Status copy(&manager);
  EXPECT_EQ(copy.code(), 0);
  EXPECT_STREQ(copy.function(), "");
  copy.assign(s);
  EXPECT_EQ(copy.code(), s.code());
  EXPECT_STREQ(copy.function(), s.function());
  EXPECT_EQ(copy.line(), 42);
  // Assigning a record to itself must leave it intact.
  copy.assign(copy);
  EXPECT_EQ(copy.line(), 42);
  // The class drops the low digits: 0x80801234 belongs to 0x80800000.
  EXPECT_EQ(
      static_cast<uint32_t>(VEK_Status(&manager, int32_t(0x80801234u), "", "", 0).code_class()),
      0x80800000u);
}

struct RuleCase {
  const char* name;
  uint32_t first, second, kept;
};

// An error replaces zero or a warning, but nothing replaces an error. Between two warnings the
// first stays.
const RuleCase kRules[] = {
    {"ErrorThenError", 0x80800000u, 0x81000000u, 0x80800000u},
    {"WarningThenError", 0x40000000u, 0x80010000u, 0x80010000u},
    {"WarningThenWarning", 0x40000000u, 0x40010000u, 0x40000000u},
    {"ErrorThenWarning", 0x80080000u, 0x40000000u, 0x80080000u},
    {"ZeroThenError", 0u, 0x80400000u, 0x80400000u},
    {"ErrorThenZero", 0x80400000u, 0u, 0x80400000u},
    {"ZeroThenZero", 0u, 0u, 0u},
};

class FirstErrorTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(FirstErrorTest, KeepsTheFirstError) {
  TestManager manager;
  VEK_FirstErrorHandler handler(&manager);
  handler.report(static_cast<int32_t>(GetParam().first), "first", "a/first.cpp", 1);
  handler.report(static_cast<int32_t>(GetParam().second), "second", "b\\second.cpp", 2);
  EXPECT_EQ(static_cast<uint32_t>(handler.status().code()), GetParam().kept);
  if (GetParam().kept == 0) {
    EXPECT_STREQ(handler.status().function(), "");
  } else {
    // In each row with a nonzero result the two codes differ, so comparing with the first code
    // tells whose texts to expect.
    bool first = GetParam().kept == GetParam().first;
    EXPECT_STREQ(handler.status().function(), first ? "first" : "second");
    EXPECT_STREQ(handler.status().file(), first ? "first.cpp" : "second.cpp");
    EXPECT_EQ(handler.status().line(), first ? 1 : 2);
  }
}
INSTANTIATE_TEST_SUITE_P(Rules, FirstErrorTest, ::testing::ValuesIn(kRules),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(FirstErrorHandlerTest, ResetEmptiesAndShortReportHasNoSource) {
  TestManager manager;
  VEK_FirstErrorHandler handler(&manager);
  handler.report(kStatusMemory, "text");
  EXPECT_STREQ(handler.status().file(), "");
  EXPECT_EQ(handler.status().line(), 0);
  EXPECT_TRUE(handler.reset());
  EXPECT_EQ(handler.status().code(), 0);
  EXPECT_STREQ(handler.status().function(), "");
  EXPECT_STREQ(handler.status().file(), "");
}

TEST(FirstErrorHandlerTest, ConcurrentReportsKeepOneWholeError) {
  TestManager manager;
  VEK_FirstErrorHandler handler(&manager);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&handler, t] {
      for (int i = 0; i < 200; ++i) {
        // Threads 0 and 2 report errors, 1 and 3 warnings. In whatever order they arrive, an error
        // must win, and its text must belong to it: a half-written record could pair the error
        // code with "warning".
        handler.report(t % 2 ? kStatusWarning : kStatusArgument, t % 2 ? "warning" : "error", "f",
                       t);
      }
    });
  }
  // The status is read after the joins, when no thread can still be writing it.
  for (auto& th : threads) th.join();
  EXPECT_EQ(handler.status().code(), kStatusArgument);
  EXPECT_STREQ(handler.status().function(), "error");
}

}  // namespace vek_status_test
}  // namespace vek
