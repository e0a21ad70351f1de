// tests/platform/process_start_test.cpp - ShellExecuteW and CreateProcessW, recorded
#include "host/host.h"
#include "host/shell.h"
#include "win/error.h"
#include "win/handle.h"
#include "win/shell.h"
#include "win/user.h"

#include <gtest/gtest.h>

namespace {

// Passes known arguments to ShellExecuteW and CreateProcessW, then reads back through host what
// was recorded and compares it field by field. The answers come from host too, which holds a
// default or a result set by the test. That state is shared by the whole process, so SetUp resets
// it before each test and a script set in one cannot leak into the next.
class ProcessStartTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
};

TEST_F(ProcessStartTest, ShellExecuteRecordsAndAnswersItsScript) {
  HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
  // ShellExecuteW returns a status dressed as an HINSTANCE, hence the cast to an integer. Values
  // above 32 mean success, so the unscripted 42 is a success and the 2 scripted below is a
  // failure.
  EXPECT_EQ(reinterpret_cast<INT_PTR>(
                ShellExecuteW(owner, u"open", u"C:\\p.exe", u"-x", u"C:\\", SW_SHOW)),
            42);
  host::setShellExecuteResult(2);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(
                ShellExecuteW(nullptr, nullptr, u"C:\\q.exe", nullptr, nullptr, SW_HIDE)),
            2);
  const auto runs = host::shellExecutions();
  // The run answered with 2 is recorded as well.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].owner, owner);
  EXPECT_EQ(runs[0].verb, u"open");
  EXPECT_EQ(runs[0].file, u"C:\\p.exe");
  EXPECT_EQ(runs[0].parameters, u"-x");
  EXPECT_EQ(runs[0].directory, u"C:\\");
  EXPECT_EQ(runs[0].show, SW_SHOW);
  // A null argument is kept as no value, distinct from an empty string.
  EXPECT_FALSE(runs[1].verb.has_value());
  EXPECT_FALSE(runs[1].parameters.has_value());
  host::resetAll();
  EXPECT_TRUE(host::shellExecutions().empty());
}

TEST_F(ProcessStartTest, CreateProcessGivesHandlesThatClose) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // wShowWindow counts only when this flag is set.
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION process{};
  // CreateProcessW takes a writable command line, so a local string is passed and not a literal.
  std::u16string line = u"\"C:\\m.exe\" /L:x";
  ASSERT_TRUE(CreateProcessW(u"C:\\m.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &process));
  EXPECT_NE(process.hProcess, nullptr);
  EXPECT_NE(process.hThread, nullptr);
  EXPECT_NE(process.dwProcessId, process.dwThreadId);
  // One process handle and one thread handle, each of which the caller must close separately.
  EXPECT_EQ(host::openProcessHandles(), 2);
  EXPECT_TRUE(CloseHandle(process.hProcess));
  EXPECT_TRUE(CloseHandle(process.hThread));
  EXPECT_EQ(host::openProcessHandles(), 0);
  const auto starts = host::processStarts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].applicationName, u"C:\\m.exe");
  EXPECT_EQ(starts[0].commandLine, line);
  EXPECT_EQ(starts[0].startupFlags, STARTF_USESHOWWINDOW);
  EXPECT_EQ(starts[0].showWindow, SW_SHOW);
  EXPECT_FALSE(starts[0].environment);
}

TEST_F(ProcessStartTest, RefusalsAndBadArguments) {
  STARTUPINFOW startup{};
  PROCESS_INFORMATION process{};
  host::setCreateProcessResult(false, ERROR_ACCESS_DENIED);
  EXPECT_FALSE(CreateProcessW(u"C:\\m.exe", nullptr, nullptr, nullptr, TRUE, 0x10, nullptr,
                              u"C:\\", &startup, &process));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // With neither a program nor a command line, the argument error is reported, not the scripted
  // refusal.
  EXPECT_FALSE(CreateProcessW(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(CreateProcessW(u"C:\\m.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, nullptr, &process));
  const auto starts = host::processStarts();
  // Of three failed calls only the scripted refusal leaves a record; the two with bad arguments
  // leave none.
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_TRUE(starts[0].inheritHandles);
  EXPECT_EQ(starts[0].creationFlags, 0x10u);
  EXPECT_EQ(starts[0].currentDirectory, u"C:\\");
  EXPECT_FALSE(starts[0].commandLine.has_value());
  EXPECT_EQ(host::openProcessHandles(), 0);
}

}  // namespace
