// tests/pf/render/entry/rm_trace_test.cpp - the call trace switched by the sample's ".cfg"

#include "render_pdev_base.h"

#include "qvrender/render_pdev.h"
#include "qvrender/rm_trace.h"

#include "host/system.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/profile.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using rendertest::driverFile;
using rendertest::RenderTest;

using rendertest::kTracePath;
using rendertest::readTraceLines;

// Follows the call trace from the switch word in the driver's ".cfg" to the lines in the trace
// file. A test writes the settings, loads them, makes trace calls and compares the lines read
// back. Trace state belongs to the process, so both fixtures reset it after the base set-up and
// before the base tear-down. The first fixture covers call lines, timing and the DEVMODE dump; the
// second works over a PDEV object and covers which items are dumped, how each type is printed and
// which values are hidden.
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
  // Writes only the Log key, so other keys already in the section stay. The write has to come
  // before TraceLoadSettings, or the old word would be loaded.
  void switchTo(const char16_t* value) {
    ASSERT_TRUE(
        WritePrivateProfileStringW(u"LOG", u"Log", value, driverFile(u"tq7140.cfg").c_str()));
    TraceLoadSettings(m_printer);
  }
  static std::vector<std::string> traceLines() { return readTraceLines(); }
};

TEST_F(RmTraceTest, EveryCallGetsEntryExitAndTime) {
  SYSTEMTIME t{2026, 12, 2, 15, 10, 0, 0, 0};
  host::setClock(t);  // a stopped clock: no measurable time
  switchTo(u"0x3");
  EXPECT_EQ(TraceFlags(), 0x3u);
  TraceIn("DrvBitBlt");
  TraceOut("DrvBitBlt RetValue = %d", 1);
  TraceTime("DrvBitBlt");
  // With no time elapsed the last line carries a fixed phrase in place of a number. The time line
  // has the same "OUT>>" prefix as the exit line.
  const std::vector<std::string> expected = {
      "IN <<DrvBitBlt", "OUT>>DrvBitBlt RetValue = 1",
      "OUT>>DrvBitBlt -> Calling Time is less than 1 nanosecond."};
  EXPECT_EQ(traceLines(), expected);
}

TEST_F(RmTraceTest, TimeIsInNanoseconds) {
  SYSTEMTIME t{2026, 12, 2, 15, 10, 0, 0, 0};
  host::setClock(t);
  // The word may be decimal as well as hexadecimal; this is the same value as 0x3.
  switchTo(u"3");
  TraceIn("DrvTextOut");
  // The clock advances in milliseconds, so 2 must be reported as 2 * 1000000 nanoseconds.
  host::advanceClock(2);
  TraceOut("DrvTextOut RetValue = %d", 1);
  TraceTime("DrvTextOut");
  const auto lines = traceLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "OUT>>DrvTextOut -> Calling Time is 2000000 nanoseconds.");
}

TEST_F(RmTraceTest, SwitchWordsThatLeaveCallTracingOff) {
  // Call lines need bits 0x1 and 0x2 together, and 0x1 and 2 carry just one each. 0x100000003 does
  // not fit 32 bits; cutting it to its low half would give 3 and wrongly switch tracing on.
  for (const char16_t* value : {u"0x100000003", u"0x1", u"2", u"", u"zz"}) {
    SCOPED_TRACE(host::toUtf8(value));
    // Without the reset, settings from the previous word could decide this round.
    TraceResetProcessState();
    switchTo(value);
    TraceIn("DrvBitBlt");
    TraceOut("DrvBitBlt");
    EXPECT_TRUE(traceLines().empty());
  }
  TraceResetProcessState();
  switchTo(u"0x100000003");
  // An oversized word turns off the whole trace, not just the call lines.
  EXPECT_FALSE(TraceIsOn());
}

TEST_F(RmTraceTest, DebuggerModeNeverCreatesTheFile) {
  // The top bit sends the text to the debugger, with a newline added, while bit 0x1 keeps the
  // trace on. No trace file may appear as a side effect.
  switchTo(u"0x80000001");
  TraceWrite("DrvEnablePDEV RetValue = 0x%08X", 0u);
  EXPECT_EQ(host::debugOutput(), u"DrvEnablePDEV RetValue = 0x00000000\n");
  EXPECT_EQ(GetFileAttributesW(kTracePath), INVALID_FILE_ATTRIBUTES);
}

TEST_F(RmTraceTest, DumpsOnlyAtTheOccasionsSwitchedOn) {
  Qvpf::RenderPDev context;
  DEVMODEW dm{};
  // Three bits, 0, 11 and 29, are set so that ON lines appear at the start, in the middle and at
  // the end of the list.
  dm.dmFields = 0x1 | 0x800 | 0x20000000;
  // With this word the field list is written at the enable occasion, while the reset occasion
  // stays silent.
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
  // The list key goes in before switchTo, because the item list is read together with the switch
  // word.
  ASSERT_TRUE(WritePrivateProfileStringW(u"LOG", u"LOGOUT.DDMID", u"0x101", cfg.c_str()));
  switchTo(u"0x1");
  EXPECT_EQ(TraceItemList(), std::vector<WORD>{0x101});
}

// --- Item dumps over a PDEV object of the sample ------------------------------------------

class RmTraceDumpTest : public rendertest::RenderPDevTest {
 protected:
  // The PDEV object comes from the base set-up. Tracing starts without settings here, so a test
  // calls logSection before it expects output.
  void SetUp() override {
    RenderPDevTest::SetUp();
    TraceResetProcessState();
  }
  void TearDown() override {
    TraceResetProcessState();
    RenderPDevTest::TearDown();
  }
  /// Replaces the ".cfg" section "LOG" with \p lines.
  void logSection(const std::vector<std::u16string>& lines) {
    // The section call takes strings that each end in a null, with one more null after the last.
    // Writing a whole section allows LOGOUT.DDMID to repeat, which writing key by key would not,
    // since each write replaces the last.
    std::u16string section;
    for (auto l : lines) section.append(l).push_back(u'\0');
    section.push_back(u'\0');
    ASSERT_TRUE(WritePrivateProfileSectionW(u"LOG", section.c_str(),
                                            rendertest::driverFile(u"tq7140.cfg").c_str()));
    TraceLoadSettings(m_printer);
  }
  /// \p format with the manager's own value of \p item.
  std::string managerLine(const char* format, uint16_t item) {
    // Asking the manager directly keeps the expected line independent of the dump code. The format
    // must take exactly one int.
    int32_t v = 0;
    EXPECT_EQ(Mgr().GetItemValue(Devmode(), DevmodeSize(), item, &v), S_OK) << item;
    char line[64];
    std::snprintf(line, sizeof line, format, v);
    return line;
  }
};

TEST_F(RmTraceDumpTest, DumpsBothRangesAndTheListAtEnableOnly) {
  Set("OutputColor", "Auto");
  // The seven list entries mix decimal and hexadecimal. 20 and 0x14 are the same item, so six
  // remain, in the order of first appearance.
  logSection({u"Log=0x10005", u"LOGOUT.DDMID=0x742", u"LOGOUT.DDMID=29185", u"LOGOUT.DDMID=0x2050",
              u"LOGOUT.DDMID=20", u"LOGOUT.DDMID=0x14", u"LOGOUT.DDMID=5121",
              u"LOGOUT.DDMID=5159"});
  EXPECT_EQ(TraceItemList(), (std::vector<WORD>{1858, 29185, 0x2050, 20, 5121, 5159}));
  TraceDump(kTraceOccasionReset, "<OLD DEVMODE>", &m_pdev, nullptr);
  EXPECT_TRUE(readTraceLines().empty());
  TraceDump(kTraceOccasionEnable, "<OUTPUT DEVMODE>", &m_pdev, nullptr);
  const auto lines = readTraceLines();
  const std::string hyphens(69, '-');
  ASSERT_EQ(lines.size(), 2u + 25u + 229u + 6u + 1u);
  EXPECT_EQ(lines[0], "<OUTPUT DEVMODE>");
  EXPECT_EQ(lines[1], hyphens);
  EXPECT_EQ(lines[2], "[0x0001] = [Ravelline TQ7140]");  // text, from the job's DEVMODE
  char fields[64];
  std::snprintf(fields, sizeof fields, "[0x0006] = [0x%04x]", m_devobj.pPublicDM->dmFields);
  EXPECT_EQ(lines[7], fields);                  // type 5
  EXPECT_EQ(lines[21], "[0x0014] = [300]");     // type 2, the colour model's default
  EXPECT_EQ(lines[26], "[0x0019] = [0x0000]");  // type 5
  EXPECT_EQ(lines[27], managerLine("[0x0101] = [0x%02x]", 257));  // type 3
  EXPECT_EQ(lines[27 + 289 - 257], "[0x0121] = [0x00]");          // unknown: 16-bit zero
  EXPECT_EQ(lines[27 + 346 - 257], "[0x015a] = [0x0]");           // type 8, zero at 300 dpi
  EXPECT_EQ(lines[27 + 350 - 257], "[0x015e] = [0xc8]");          // type 3, the colour model's 200
  EXPECT_EQ(lines[27 + 359 - 257], managerLine("[0x0167] = [%d]", 359));  // type 10
  EXPECT_EQ(lines[27 + 485 - 257], "[0x01e5] = [0x00]");
  // The list: passwords and the "Encrypt" setting's item are never shown.
  EXPECT_EQ(lines[256], "[0x0742] = [***]");
  EXPECT_EQ(lines[257], "[0x7201] = [***]");
  EXPECT_EQ(lines[258], "[0x2050] = [***]");
  EXPECT_EQ(lines[259], "[0x0014] = [300]");
  // An empty text prints as empty brackets, which keeps it distinct from a hidden value.
  EXPECT_EQ(lines[260], "[0x1401] = []");
  EXPECT_EQ(lines[261], "[0x1427] = [***]");
  EXPECT_EQ(lines[262], hyphens);
}

TEST_F(RmTraceDumpTest, ItemListTakesAtMost256Lines) {
  std::vector<std::u16string> lines = {u"Log=0x1"};
  for (int id = 1; id <= 300; ++id)
    lines.push_back(u"LOGOUT.DDMID=" + host::fromUtf8(std::to_string(id)));
  logSection(lines);
  const std::vector<WORD> ids = TraceItemList();
  // The cap counts list entries, not section lines, so the Log line takes no place. Items 257 to
  // 300 are dropped and the first 256 keep their order.
  ASSERT_EQ(ids.size(), 256u);
  EXPECT_EQ(ids.front(), 1);
  EXPECT_EQ(ids.back(), 256);
}

TEST_F(RmTraceDumpTest, EachTypeHasItsFormat) {
  logSection({u"Log=0x1"});
  for (WORD id : {WORD{8205}, WORD{4361}, WORD{5199}, WORD{4355}, WORD{1829}, WORD{1856}})
    TraceDumpItem(id, nullptr);  // the colour model's defaults
  // Types 1 and 4 print in decimal, types 3, 5 and 8 in hexadecimal, and type 6 as text.
  const std::vector<std::string> expected = {
      "[0x200d] = [0x1020008]",          // type 5
      "[0x1109] = [0]",                  // type 4
      "[0x144f] = [0]",                  // type 1
      "[0x1103] = [0x0]",                // type 8
      "[0x0725] = [C:\\Obrenta\\form]",  // type 6
      "[0x0740] = [0x3e8]",              // type 3, 1000
  };
  EXPECT_EQ(readTraceLines(), expected);
}

TEST_F(RmTraceDumpTest, PasswordTextsAreRedactedWhateverTheirValue) {
  // A real PIN is set so that a leak would show up as 4711.
  Set("RenderReleasePin", "4711");
  logSection({u"Log=0x1", u"LOGOUT.DDMID=0x2050"});
  TraceDumpItem(0x2050, &m_pdev);
  TraceDumpItem(1858, &m_pdev);
  // Hiding depends on the item's number, so it works without a context too. Item 0 writes no line,
  // which is why four calls give three lines.
  TraceDumpItem(29192, nullptr);
  TraceDumpItem(0, &m_pdev);  // nothing
  const std::vector<std::string> expected = {"[0x2050] = [***]", "[0x0742] = [***]",
                                             "[0x7208] = [***]"};
  EXPECT_EQ(readTraceLines(), expected);
}

TEST_F(RmTraceDumpTest, RangesBySwitchWord) {
  struct Case {
    const char16_t* word;
    size_t items;
    std::string first;
  };
  // Bit 0x10 selects items 1 to 25 at this occasion and 0x20 items 257 to 485, so 0x31 gives 25 +
  // 229 = 254. Without bit 0x1 nothing is written, which the empty first line stands for.
  for (const Case& c : {Case{u"0x21", 229, managerLine("[0x0101] = [0x%02x]", 257)},
                        Case{u"0x11", 25, "[0x0001] = [Ravelline TQ7140]"},
                        Case{u"0x31", 254, "[0x0001] = [Ravelline TQ7140]"},
                        Case{u"0x20", 0, ""}}) {  // the trace itself is off
    SCOPED_TRACE(host::toUtf8(c.word));
    // Lines left by the previous word would otherwise be counted in this round.
    DeleteFileW(kTracePath);
    TraceResetProcessState();
    logSection({std::u16string(u"Log=") + c.word});
    TraceDump(kTraceOccasionStartPage, "<INPUT  DEVMODE>", &m_pdev, nullptr);
    const auto lines = readTraceLines();
    if (c.first.empty()) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    // The three extra lines are the title, the rule below it and the closing rule, so the first
    // item is at index 2.
    ASSERT_EQ(lines.size(), 3 + c.items);
    EXPECT_EQ(lines[2], c.first);
  }
}

}  // namespace
