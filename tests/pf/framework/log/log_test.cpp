// tests/pf/framework/log/log_test.cpp - the debug log: switch, folders, timing, dumps

#include "qvpf/log.h"

#include "win/error.h"
#include "win/file.h"
#include "win/profile.h"

#include "host/host.h"
#include "host/sample_device.h"
#include "host/system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace log_test {

namespace fs = std::filesystem;

// The initializer runs before main and hooks the log's reset into host::resetAll. Without it the
// switch and the INI path of one test would carry over into the next, because both are fixed once
// per process.
const bool kLogResetRegistered = host::registerReset([] { Qvpf::CLog::ResetProcessState(); });

const std::u16string kCfgPath = std::u16string(host::kDriverFolder) + u"\\tq7140.cfg";
constexpr char16_t kDebugLog[] = u"C:\\DEBUG_LOG\\DEBUG_LOG.txt";
constexpr char16_t kTraceLog[] = u"C:\\DEBUG_LOG\\WIN2000\\DDI_UM_TRACE_LOG.txt";

// Binary mode keeps the CR LF pairs visible to the comparisons. A file that cannot be opened reads
// as an empty text, so tests that expect no file check with fs::exists instead.
std::string ReadHostFile(const char16_t* path) {
  std::ifstream in(host::hostPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
  }
  /// Sets value "Log" of the sample ".cfg" and records the file as the log INI.
  static void SwitchOn(const char16_t* value) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"Log", u"Log", value, kCfgPath.c_str()));
    // Succeeds because SetUp has reset the log's process state; a second path in the same process
    // is refused, as SwitchIsReadOncePerProcess shows.
    ASSERT_TRUE(Qvpf::SetLogIniPath(kCfgPath));
  }
};

struct SwitchCase {
  const char* name;
  const char16_t* value;  // null: no value "Log"
  int32_t word;
};
// The expected words show that the prefix decides the base: "0X7" is read as hexadecimal and "16"
// as decimal sixteen. A missing value counts as 0, the same as a written "0".
constexpr SwitchCase kSwitches[] = {
    {"Hex", u"0x10000000", 0x10000000},
    {"HexUpperPrefix", u"0X7", 7},
    {"Decimal", u"16", 16},
    {"Zero", u"0", 0},
    {"Missing", nullptr, 0},
};

class LogSwitchTest : public LogTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(LogSwitchTest, WordComesFromTheCfgAndAnyNonZeroWordOpensTheFile) {
  // A null value makes the profile call remove the key, which is how the "Missing" case gets a
  // file without "Log".
  ASSERT_TRUE(WritePrivateProfileStringW(u"Log", u"Log", GetParam().value, kCfgPath.c_str()));
  ASSERT_TRUE(Qvpf::SetLogIniPath(kCfgPath));
  {
    Qvpf::CLog log(1);
    // Read after the log object exists, because building the first one is what loads the word from
    // the file.
    EXPECT_EQ(Qvpf::GetLogSwitch(), GetParam().word);
    log << "line\n" << std::flush;
    EXPECT_EQ(log.good(), GetParam().word != 0);
  }
  if (GetParam().word != 0) {
    EXPECT_EQ(ReadHostFile(kDebugLog), "line\r\n");
  } else {
    EXPECT_FALSE(fs::exists(host::hostPath(u"C:\\DEBUG_LOG")));  // no folder, no file
  }
}
INSTANTIATE_TEST_SUITE_P(Values, LogSwitchTest, ::testing::ValuesIn(kSwitches),
                         [](const auto& i) { return std::string(i.param.name); });

// The first log object fixes the word at 1. Writing 0 to the file afterwards has no effect on the
// second object, and a second INI path is refused while the first remains.
TEST_F(LogTest, SwitchIsReadOncePerProcess) {
  SwitchOn(u"1");
  { Qvpf::CLog log(1); }
  ASSERT_TRUE(WritePrivateProfileStringW(u"Log", u"Log", u"0", kCfgPath.c_str()));
  Qvpf::CLog log(1);
  EXPECT_EQ(Qvpf::GetLogSwitch(), 1);
  EXPECT_FALSE(Qvpf::SetLogIniPath(u"C:\\other.cfg"));  // the first path stays
  EXPECT_EQ(Qvpf::GetLogIniPath(), kCfgPath);
}

// With no INI path recorded yet, the first log object settles the switch at 0. SwitchOn still
// records the path afterwards, but the word is not read again, so the later trace log is bad and
// no folder appears.
TEST_F(LogTest, LogBeforeTheIniPathFixesTheSwitchAtZero) {
  { Qvpf::CLog log(1); }
  SwitchOn(u"0x10000000");
  Qvpf::CLog log(Qvpf::kTraceLogName, 0, 1);
  EXPECT_EQ(Qvpf::GetLogSwitch(), 0);
  EXPECT_TRUE(log.bad());
  EXPECT_FALSE(fs::exists(host::hostPath(u"C:\\DEBUG_LOG")));
}

TEST_F(LogTest, DumpLogAndTraceLogLiveInTheirFolders) {
  SwitchOn(u"0x10000001");
  EXPECT_EQ(Qvpf::CLog::GetLogFolder(u"DEBUG_LOG.txt"), u"C:\\DEBUG_LOG\\");
  // The name is compared with its case: the lower-case spelling is not taken for the dump log and
  // gets the trace folder.
  EXPECT_EQ(Qvpf::CLog::GetLogFolder(u"debug_log.txt"), u"C:\\DEBUG_LOG\\WIN2000\\");
  EXPECT_EQ(Qvpf::GetSystemDriveRoot(), u"C:\\");
  {
    // The second argument picks the prefix: 0 gives "IN <<" and 1 gives "OUT>>". The text that
    // follows is the caller's own.
    Qvpf::CLog log(Qvpf::kTraceLogName, 0, 1);
    log << "IOemUI::DevMode\n" << std::flush;
  }
  {
    Qvpf::CLog log(Qvpf::kTraceLogName, 1, 1);
    // Floating-point values come out with six decimals, so 0.5 is expected as "0.500000" below.
    log << "IOemUI::DevMode " << 0.5 << "\n" << std::flush;
  }
  { Qvpf::CLog(1) << "dump\n" << std::flush; }
  EXPECT_EQ(ReadHostFile(kTraceLog), "IN <<IOemUI::DevMode\r\nOUT>>IOemUI::DevMode 0.500000\r\n");
  EXPECT_EQ(ReadHostFile(kDebugLog), "dump\r\n");
}

// The second entry must not restart the measurement: 250 ms plus 500 ms after the first entry make
// 0.75 s at the exit. That exit clears the counts, so the next pair measures its own 100 ms and
// gives 0.1 s.
TEST_F(LogTest, NestedEntriesAreTimedFromTheOutermost) {
  SwitchOn(u"0x10000000");
  host::setClock(SYSTEMTIME{2026, 12, 2, 15, 9, 0, 0, 0});
  EXPECT_EQ(Qvpf::GetTraceElapsedSeconds(), 0.0f);  // no frequency read yet
  { Qvpf::CLog log(Qvpf::kTraceLogName, 0, 1); }
  host::advanceClock(250);
  { Qvpf::CLog log(Qvpf::kTraceLogName, 0, 1); }
  host::advanceClock(500);
  { Qvpf::CLog log(Qvpf::kTraceLogName, 1, 1); }
  EXPECT_NEAR(Qvpf::GetTraceElapsedSeconds(), 0.75f, 1e-4f);
  // The counts were cleared: the next entry starts a new measurement.
  { Qvpf::CLog log(Qvpf::kTraceLogName, 0, 1); }
  host::advanceClock(100);
  { Qvpf::CLog log(Qvpf::kTraceLogName, 1, 1); }
  EXPECT_NEAR(Qvpf::GetTraceElapsedSeconds(), 0.1f, 1e-4f);
}

// Both objects write to one open file. Destroying the first must not close it under the second,
// whose line then follows "a" in the same file.
TEST_F(LogTest, FileStaysOpenUntilTheLastLogObjectGoes) {
  SwitchOn(u"1");
  auto first = std::make_unique<Qvpf::CLog>(1);
  Qvpf::CLog second(1);
  *first << "a\n" << std::flush;
  first.reset();
  second << "b\n" << std::flush;
  EXPECT_TRUE(second.good());
  EXPECT_EQ(ReadHostFile(kDebugLog), "a\r\nb\r\n");
}

TEST_F(LogTest, NothingIsWrittenWhenTheFolderCannotBeMade) {
  SwitchOn(u"1");
  { std::ofstream(host::hostPath(u"C:\\DEBUG_LOG")) << "a file in the folder's place"; }
  // On failure the folder comes back without its closing backslash. Joined with the file name it
  // would give "C:\DEBUG_LOGDEBUG_LOG.txt", and the last check makes sure that no such file is
  // created.
  EXPECT_EQ(Qvpf::CLog::GetLogFolder(Qvpf::kDebugLogName), u"C:\\DEBUG_LOG");
  Qvpf::CLog log(1);
  log << "lost\n" << std::flush;
  EXPECT_TRUE(log.bad());
  EXPECT_FALSE(fs::exists(host::hostPath(u"C:\\DEBUG_LOGDEBUG_LOG.txt")));
}

TEST_F(LogTest, LinkInTheLogFilesPlaceIsNotFollowed) {
  SwitchOn(u"1");
  // The folder has to exist first, so that the link can be placed under the log file's name before
  // the log opens it.
  ASSERT_EQ(SHCreateDirectoryExW(nullptr, u"C:\\DEBUG_LOG", nullptr), ERROR_SUCCESS);
  { std::ofstream(host::hostPath(u"C:\\Windows\\win.ini")) << "[keep]\n"; }
  fs::create_symlink(host::hostPath(u"C:\\Windows\\win.ini"), host::hostPath(kDebugLog));
  Qvpf::CLog log(1);
  log << "injected\n" << std::flush;
  EXPECT_TRUE(log.bad());
  // The target keeps its exact content, which rules out both truncating and appending through the
  // link.
  EXPECT_EQ(ReadHostFile(u"C:\\Windows\\win.ini"), "[keep]\n");
}

TEST_F(LogTest, ConcurrentWritersKeepTheirLinesWhole) {
  SwitchOn(u"1");
  constexpr int kThreads = 6, kLines = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) {
        // A new log object for each line makes opening, writing and closing overlap between the
        // threads, not just the writing.
        Qvpf::CLog log(1);
        log << "thread " << t << " line " << i << " end\n" << std::flush;
      }
    });
  for (auto& th : threads) th.join();
  const std::string text = ReadHostFile(kDebugLog);
  // Holds the next line number expected from each thread. It starts at 0 and rises with each line
  // found, so a lost, repeated or swapped line shows up as a mismatch.
  std::vector<int> seen(kThreads, 0);
  size_t at = 0, lines = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(text.substr(at, end - at).c_str(), "thread %d line %d end", &t, &i), 2)
        << text.substr(at, end - at);
    ASSERT_TRUE(t >= 0 && t < kThreads);
    EXPECT_EQ(i, seen[t]++);  // each thread's lines in its own order
    ++lines;
    at = end + 2;
  }
  // Six threads with 50 lines each must leave 300 lines. The check also catches lines missing from
  // a thread's end, which the order check cannot see.
  EXPECT_EQ(lines, size_t(kThreads * kLines));
}

// ---- dumps ------------------------------------------------------------------------------

/// "name" padded to 25 columns, "=  ", value, CR LF.
std::string Line(const std::string& name, const std::string& value) {
  return name + std::string(25 - name.size(), ' ') + "=  " + value + "\r\n";
}

TEST_F(LogTest, PublicDevmodeDumpListsEveryFieldInOrder) {
  SwitchOn(u"1");
  DEVMODEW dm{};
  std::u16string device = u"Ravelline TQ7140";
  std::copy(device.begin(), device.end(), dm.dmDeviceName);
  // With all 32 characters in use there is no closing zero, so the dump has to stop at the field's
  // length. The expected text has exactly 32 letters.
  std::u16string form(CCHFORMNAME, u'F');  // fills the field: no terminator
  std::copy(form.begin(), form.end(), dm.dmFormName);
  dm.dmSpecVersion = 0x0401;
  dm.dmDriverVersion = 0x0100;
  dm.dmSize = 220;
  dm.dmDriverExtra = 1024;
  // The top bit is set so that the value tells unsigned from signed printing: the dump must show
  // 2147483651. dmPrintQuality below does the reverse with -4, and dmICMMethod again needs the
  // unsigned form.
  dm.dmFields = 0x80000003;
  dm.dmOrientation = 1;
  dm.dmPaperSize = 9;
  dm.dmPaperLength = 2970;
  dm.dmPaperWidth = 2100;
  dm.dmScale = 100;
  dm.dmCopies = 2;
  dm.dmDefaultSource = 15;
  dm.dmPrintQuality = -4;
  dm.dmColor = 2;
  dm.dmDuplex = 1;
  dm.dmYResolution = 600;
  dm.dmTTOption = 3;
  dm.dmCollate = 1;
  dm.dmLogPixels = 96;
  dm.dmBitsPerPel = 24;
  dm.dmPelsWidth = 1;
  dm.dmPelsHeight = 2;
  // dmNup shares its storage with dmDisplayFlags, so this 1 is what the "dmDisplayFlags" line
  // shows.
  dm.dmNup = 1;
  dm.dmDisplayFrequency = 3;
  dm.dmICMMethod = 4000000000u;
  dm.dmICMIntent = 2;
  dm.dmMediaType = 257;
  dm.dmDitherType = 5;
  dm.dmReserved1 = 6;
  dm.dmReserved2 = 7;
  dm.dmPanningWidth = 8;
  dm.dmPanningHeight = 9;
  {
    Qvpf::CLog log(1);
    Qvpf::DumpPublicDevmode(log, dm);
  }
  const std::string expected =
      "<PublicDevmode>\r\n" + Line("dmDeviceName", "Ravelline TQ7140") +
      Line("dmSpecVersion", "1025") + Line("dmDriverVersion", "256") + Line("dmSize", "220") +
      Line("dmDriverExtra", "1024") + Line("dmFields", "2147483651") + Line("dmOrientation", "1") +
      Line("dmPaperSize", "9") + Line("dmPaperLength", "2970") + Line("dmPaperWidth", "2100") +
      Line("dmScale", "100") + Line("dmCopies", "2") + Line("dmDefaultSource", "15") +
      Line("dmPrintQuality", "-4") + Line("dmColor", "2") + Line("dmDuplex", "1") +
      Line("dmYResolution", "600") + Line("dmTTOption", "3") + Line("dmCollate", "1") +
      Line("dmFormName", std::string(32, 'F')) + Line("dmLogPixels", "96") +
      Line("dmBitsPerPel", "24") + Line("dmPelsWidth", "1") + Line("dmPelsHeight", "2") +
      Line("dmDisplayFlags", "1") + Line("dmDisplayFrequency", "3") +
      Line("dmICMMethod", "4000000000") + Line("dmICMIntent", "2") + Line("dmMediaType", "257") +
      Line("dmDitherType", "5") + Line("dmReserved1", "6") + Line("dmReserved2", "7") +
      Line("dmPanningWidth", "8") + Line("dmPanningHeight", "9");
  EXPECT_EQ(ReadHostFile(kDebugLog), expected);
  // The orientation line, spelled out.
  EXPECT_NE(expected.find("dmOrientation            =  1\r\n"), std::string::npos);
}

// The dmFields dump of 0x30100203 (orientation, paper size, default source, pels height,
// panning height, display fixed output): the 29 flags in their order and spellings.
constexpr char kFieldsOfMixed[] = R"(<dmFields>
dmOrientation            =  ON
dmPaperSize              =  ON
dmPaperLength            =  OFF
dmPaperWidth             =  OFF
dmScale                  =  OFF
dmPosition               =  OFF
dmNup                    =  OFF
dmDisplayOrientation     =  OFF
dmCopies                 =  OFF
dmDefaultSource          =  ON
dmPrintQuality           =  OFF
dmColor                  =  OFF
dmDuplex                 =  OFF
dmYResolution            =  OFF
dmTTOption               =  OFF
dmCollate                =  OFF
dmFormName               =  OFF
dmLogPixels              =  OFF
dmBitsPerPel             =  OFF
dmPelsWidth              =  OFF
dmPelsheight             =  ON
dmDisplayFlags           =  OFF
dmDisplayFrequen         =  OFF
dmICMMetHod              =  OFF
dmICMintent              =  OFF
dmMediaType              =  OFF
dmDitherType             =  OFF
dmPanningHeight          =  ON
dmDisplayFixedOutPut     =  ON
)";

/// \p text with "\r\n" line ends, as the log writes them.
std::string WithCrLf(std::string text) {
  // The search resumes two characters on, past the pair just written. In "a\nb" the line feed
  // moves from index 1 to 2, and starting again at 2 would find it once more without end.
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
    text.replace(at, 1, "\r\n");
  return text;
}

/// \p text with every flag OFF.
std::string AllOff(std::string text) {
  // Resuming at the same place is enough, because the replaced text "=  OFF" no longer matches "=
  // ON".
  for (size_t at = text.find("=  ON"); at != std::string::npos; at = text.find("=  ON", at))
    text.replace(at, 5, "=  OFF");
  return text;
}

TEST_F(LogTest, DmFieldsDumpNamesTheListedFlags) {
  SwitchOn(u"2");
  DEVMODEW dm{};
  dm.dmFields = 0x08000000;  // DM_PANNINGWIDTH is not listed: everything OFF
  {
    Qvpf::CLog log(1);
    Qvpf::DumpDmFields(log, dm);
  }
  dm.dmFields = 0x30100203 | 0x40000000;  // the bit above the list changes nothing
  {
    Qvpf::CLog log(1);
    Qvpf::DumpDmFields(log, dm);
  }
  const std::string mixed = WithCrLf(kFieldsOfMixed);
  // Each block's log object adds to the same file, so the dump with everything OFF comes first and
  // the mixed one follows it.
  EXPECT_EQ(ReadHostFile(kDebugLog), AllOff(mixed) + mixed);
}

}  // namespace log_test
