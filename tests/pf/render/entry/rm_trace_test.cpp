// tests/pf/render/entry/rm_trace_test.cpp - the call trace switched by the sample's ".cfg"

#include "render_test_base.h"

#include "qvrender/render_pdev.h"
#include "qvrender/rm_trace.h"

#include "host/system.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/profile.h"

#include <string>
#include <vector>

namespace {

using rendertest::driverFile;
using rendertest::RenderTest;

constexpr char16_t kTracePath[] = u"C:\\DEBUG_LOG\\WIN2000\\DDI_UM_TRACE_LOG.txt";

class RmTraceTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    TraceResetProcessState();
  }
  void TearDown() override {
    TraceResetProcessState();
    RenderTest::TearDown();
  }
  void switchTo(const char16_t* value) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"LOG", u"Log", value, driverFile(u"tq7140.cfg").c_str()));
    TraceLoadSettings(m_printer);
  }
  static std::vector<std::string> traceLines() {
    std::vector<std::string> lines;
    HANDLE f = CreateFileW(kTracePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return lines;
    std::string text(65536, '\0');
    DWORD read = 0;
    ReadFile(f, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
    CloseHandle(f);
    text.resize(read);
    size_t at = 0;
    for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
      lines.push_back(text.substr(at, nl - at));
    return lines;
  }
};

TEST_F(RmTraceTest, EveryCallGetsEntryExitAndTime) {
  SYSTEMTIME t{2026, 12, 2, 15, 10, 0, 0, 0};
  host::setClock(t);  // a stopped clock: no measurable time
  switchTo(u"0x3");
  EXPECT_EQ(TraceFlags(), 0x3u);
  TraceIn("DrvBitBlt");
  TraceOut("DrvBitBlt RetValue = %d", 1);
  TraceTime("DrvBitBlt");
  const std::vector<std::string> expected = {
      "IN <<DrvBitBlt", "OUT>>DrvBitBlt RetValue = 1",
      "OUT>>DrvBitBlt -> Calling Time is less than 1 nanosecond."};
  EXPECT_EQ(traceLines(), expected);
}

TEST_F(RmTraceTest, TimeIsInNanoseconds) {
  SYSTEMTIME t{2026, 12, 2, 15, 10, 0, 0, 0};
  host::setClock(t);
  switchTo(u"3");
  TraceIn("DrvTextOut");
  host::advanceClock(2);
  TraceOut("DrvTextOut RetValue = %d", 1);
  TraceTime("DrvTextOut");
  const auto lines = traceLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "OUT>>DrvTextOut -> Calling Time is 2000000 nanoseconds.");
}

TEST_F(RmTraceTest, SwitchWordsThatLeaveCallTracingOff) {
  for (const char16_t* value : {u"0x100000003", u"0x1", u"2", u"", u"zz"}) {
    SCOPED_TRACE(host::toUtf8(value));
    TraceResetProcessState();
    switchTo(value);
    TraceIn("DrvBitBlt");
    TraceOut("DrvBitBlt");
    EXPECT_TRUE(traceLines().empty());
  }
  TraceResetProcessState();
  switchTo(u"0x100000003");
  EXPECT_FALSE(TraceIsOn());
}

TEST_F(RmTraceTest, DebuggerModeNeverCreatesTheFile) {
  switchTo(u"0x80000001");
  TraceWrite("DrvEnablePDEV RetValue = 0x%08X", 0u);
  EXPECT_EQ(host::debugOutput(), u"DrvEnablePDEV RetValue = 0x00000000\n");
  EXPECT_EQ(GetFileAttributesW(kTracePath), INVALID_FILE_ATTRIBUTES);
}

TEST_F(RmTraceTest, DumpsOnlyAtTheOccasionsSwitchedOn) {
  Qvpf::RenderPDev context;
  DEVMODEW dm{};
  dm.dmFields = 0x1 | 0x800 | 0x20000000;
  switchTo(u"0x10009");
  TraceDump(kTraceOccasionReset, "<OLD DEVMODE>", &context, &dm);
  EXPECT_TRUE(traceLines().empty());
  TraceDump(kTraceOccasionEnable, "<OUTPUT DEVMODE>", nullptr, &dm);  // no context
  EXPECT_TRUE(traceLines().empty());
  TraceDump(kTraceOccasionEnable, "<OUTPUT DEVMODE>", &context, &dm);
  const auto lines = traceLines();
  ASSERT_EQ(lines.size(), 2u + 2u + 29u + 1u);
  EXPECT_EQ(lines[0], "<OUTPUT DEVMODE>");
  EXPECT_EQ(lines[1], std::string(69, '-'));
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "DEVMODE(dmFields)");
  EXPECT_EQ(lines[4], "dmOrientation = ON");
  EXPECT_EQ(lines[5], "dmPaperSize = OFF");
  EXPECT_EQ(lines[15], "dmColor = ON");
  EXPECT_EQ(lines[24], "dmPelsheight = OFF");
  EXPECT_EQ(lines[26], "dmDisplayFrequen = OFF");
  EXPECT_EQ(lines[27], "dmICMMetHod = OFF");
  EXPECT_EQ(lines[31], "dmPanningHeight = OFF");
  EXPECT_EQ(lines[32], "dmDisplayFixedOutPut = ON");
  EXPECT_EQ(lines[33], std::string(69, '-'));
}

TEST_F(RmTraceTest, ItemListFromTheLogSection) {
  const std::u16string cfg = driverFile(u"tq7140.cfg");
  ASSERT_TRUE(WritePrivateProfileStringW(u"LOG", u"LOGOUT.DDMID", u"0x101", cfg.c_str()));
  switchTo(u"0x1");
  EXPECT_EQ(TraceItemList(), std::vector<WORD>{0x101});
}

}  // namespace
