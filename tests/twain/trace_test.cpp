// tests/twain/trace_test.cpp - the TRACE switch, "Scan.log" entries, dumps and rotation

#include "support/twain_session.h"

#include "qvtwain/scan_errors.h"
#include "qvtwain/trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace {

using twaintest::kLogFolder;
using twaintest::logLines;
using twaintest::readLog;

// Checks what the trace and log functions of the data source leave in the debugger output and in
// "Scan.log", both read back through the host. The fixture stops the clock at 2024-05-14 09:30:00,
// which is why several tests compare time stamps literally. Two kinds of output are driven:
// TraceError and TraceInfo depend on the trace flags, while LogParameters and
// ConvertAndDeviceErrorMessage write their entries with the flags at zero. A test sets up files or
// flags first, makes the calls, then reads the log as lines or raw bytes. Several tests log
// without attaching a session at all.
constexpr char kStars[] =
    "// ***************************************************************************************";

// Uses regex_match, so the pattern has to cover the whole line, and literal dots, brackets and
// parentheses in it must be escaped. One matching line anywhere is enough; neither position nor
// repetition is checked.
bool hasLine(const std::vector<std::string>& lines, const std::string& pattern) {
  // Compiled once here rather than per line, because a log with two settings dumps has more than
  // two thousand lines.
  std::regex re(pattern);
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return std::regex_match(l, re); });
}

class TraceTest : public twaintest::SessionTest {
 protected:
  void TearDown() override {
    // The flags can be set without a session, so they are cleared here by hand; a value left over
    // would switch on messages in a later test that expects silence.
    SetTraceFlags(0);
    SessionTest::TearDown();
  }
  // Call it before attach(), since the switch test expects the flags to be in force as soon as the
  // attach returns. A trace of 2 gives the text "[DS]", "TRACE=2" with CR LF ends. The assertion
  // leaves this helper alone, not the calling test.
  void writeDebugIni(int trace) {
    ASSERT_TRUE(twaintest::writeHostFile(std::u16string(twaintest::kSourceFolder) + u"debug.ini",
                                         "[DS]\r\nTRACE=" + std::to_string(trace) + "\r\n"));
  }
};

// The trace number is both written to the file and expected back from TraceFlags(). The two
// booleans say whether the message of that kind must appear, and they apply to the debugger and
// the log file alike.
struct SwitchCase {
  const char* name;
  int trace;
  bool errors, information;
};

// The four combinations of two bits: 1 lets errors through and 2 lets information through, so 3
// gives both.
const SwitchCase kSwitches[] = {
    {"Off", 0, false, false},
    {"ErrorsOnly", 1, true, false},
    {"InformationOnly", 2, false, true},
    {"Both", 3, true, true},
};

class TraceSwitchTest : public TraceTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(TraceSwitchTest, DebugIniChoosesTheMessages) {
  const SwitchCase& c = GetParam();
  writeDebugIni(c.trace);
  ASSERT_TRUE(attach());
  EXPECT_EQ(TraceFlags(), static_cast<DWORD>(c.trace));
  // Both markers are sent in each case, so that a suppressed one is shown to be missing and not
  // just unasked for.
  TraceError("error marker %d\n", 7);
  TraceInfo("information marker %s\n", "eight");

  std::string debug = host::toUtf8(host::debugOutput());
  // Comparing the search result with the flag tests presence and absence in one line. The debugger
  // stamp has slashes, colons and milliseconds, unlike the 14 digits in the log.
  EXPECT_EQ(debug.find("2024/05/14 09:30:00.000| error marker 7\n") != std::string::npos, c.errors);
  EXPECT_EQ(debug.find("2024/05/14 09:30:00.000| information marker eight\n") != std::string::npos,
            c.information);
  auto lines = logLines();
  // In the log, trace messages carry the fixed name CDebugTrace::common_output, not the name of
  // the function that called.
  EXPECT_EQ(hasLine(lines,
                    "20240514093000 : Function Name = CDebugTrace::common_output : "
                    "error marker 7"),
            c.errors);
  EXPECT_EQ(hasLine(lines,
                    "20240514093000 : Function Name = CDebugTrace::common_output : "
                    "information marker eight"),
            c.information);
}

INSTANTIATE_TEST_SUITE_P(Trace, TraceSwitchTest, ::testing::ValuesIn(kSwitches),
                         [](const auto& i) { return std::string(i.param.name); });

// The names of the lines of a dump section, comments as "// title .".
std::vector<std::string> sectionNames(const std::vector<std::string>& lines,
                                      const std::string& start, const std::string& end) {
  // Titles are compared as whole lines, so a title that is only part of a longer line does not
  // open a section.
  auto from = std::find(lines.begin(), lines.end(), "// " + start + " .");
  auto to = std::find(from, lines.end(), "// " + end + " .");
  std::vector<std::string> names;
  // A missing title gives an empty list, which then fails the caller's comparison instead of
  // reading past the end.
  if (from == lines.end() || to == lines.end()) return names;
  // Starts two lines below the start title, past the stars under it, and stops before the stars
  // above the end title. The empty lines of the frames fall out in the loop.
  for (auto it = from + 2; it < to - 1; ++it) {
    if (it->empty()) continue;
    // Cuts at the first " = ", so "wXResolution = 600" becomes "wXResolution"; a comment line such
    // as "// Security ." is kept whole.
    auto eq = it->find(" = ");
    names.push_back(eq == std::string::npos ? *it : it->substr(0, eq));
  }
  return names;
}

TEST_F(TraceTest, DeviceErrorWritesTheEntryAndDumpsWithTraceOff) {
  ASSERT_TRUE(attach());
  // Pins the precondition: whatever reaches the log below does so without the switch.
  ASSERT_EQ(TraceFlags(), 0u);
  auto& p = ds().deviceParameters;
  std::u16string secret = u"Secret42";
  // copy() writes no terminator, so the text ends where it should because the rest of the field is
  // zero.
  secret.copy(p.password, secret.size());
  std::u16string user = u"scanuser";
  user.copy(p.userName, user.size());
  p.cryptKeyLength = 4;
  // Two different keys, one in the device parameters and one in the session, so that a leak from
  // either dump can be told apart.
  std::memcpy(p.cryptKey, "KEYB", 4);
  std::memcpy(ds().cryptKey, "KEYS", 4);
  p.wXResolution = 600;
  // The edges are whole numbers here but are expected in the dump with six decimals, as in
  // "rcScan.left = 1.000000".
  p.rcScan = RECT{1, 2, 3, 4};
  ds().ShowUI = 1;
  TW_UINT16 rc = 0;
  ConvertAndDeviceErrorMessage(ds(), 0x25300, rc, nullptr);  // document jam

  // With the flags at zero the debugger gets nothing, although the same message is written to the
  // file.
  EXPECT_EQ(host::toUtf8(host::debugOutput()).find("DeviceErrorMessage"), std::string::npos);
  std::string log = readLog();
  // Searches the whole log text, so a secret is found in whatever line it might turn up.
  EXPECT_EQ(log.find("Secret42"), std::string::npos);
  EXPECT_EQ(log.find("KEYB"), std::string::npos);
  EXPECT_EQ(log.find("KEYS"), std::string::npos);

  auto lines = logLines();
  ASSERT_FALSE(lines.empty());
  // One pattern per kind of line.
  const char* const kinds[] = {
      ("\\d{14} : Function Name = ConvertAndDeviceErrorMessage : DeviceErrorMessage: "
       "state = 0x00025300\\(152320\\), twRc:1, conditionCode:20 mesId:60202"),
      "\\d{14} : Function Name = ErrorMessageBox : .*",
      "// Start Device LOG current parameters \\.",
      "// End Device LOG current parameters \\.",
      "// Start TWAIN LOG current parameters \\.",
      "// End TWAIN LOG current parameters \\.",
      "// Security \\.",
      "fADF = (TRUE|FALSE)",
      "wXResolution = 600",
      "rcScan\\.left = 1\\.000000",
      "rcScan\\.bottom = 4\\.000000",
      "userName = scanuser",
      "XResolution = \\d+\\.\\d{6}",
      "Frame_Custom_ScanSize\\.right = -?\\d+\\.\\d{6}",
      "appIdentity\\.Version\\.Info = .*",
      "dsIdentity\\.ProductName = .*",
      "histogram\\[  0\\]\\.value = 0",
      "histogram\\[255\\]\\.value = 0",
      "Seting Dlg getConnectPort = USB",
      "Seting Dlg timeout = -?\\d+",
      "Seting Dlg isUseGlobalIdentity = (TRUE|FALSE)",
      "DialogTitle = TV M318t for Ravelline TQ7140",
  };
  for (const char* kind : kinds) EXPECT_TRUE(hasLine(lines, kind)) << kind;
  // There are three dumps, each with a start and an end frame, and each frame has two lines of
  // stars: 3 x 2 x 2 = 12.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), kStars),
            12);  // six frames: device and settings, then settings
  // Two settings dumps of four tables with 256 levels make 2048 lines. rfind with position 0 tests
  // the start of the line only.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("histogram[", 0) == 0; }),
            2 * 4 * 256);  // the settings dumps of both entries
}

TEST_F(TraceTest, DeviceDumpKeepsItsOrderAndLeavesOutThePassword) {
  ASSERT_TRUE(attach());
  DsDeviceParameters p{};
  // A null first argument leaves out the settings dump, which the last check of this test
  // confirms.
  LogParameters(nullptr, &p, "StartScan", "failed");
  const std::vector<std::string> expected = {"fADF",
                                             "fADFDuplex",
                                             "wOriginalBinding",
                                             "fPreview",
                                             "fPushScan",
                                             "wThreshold",
                                             "wXResolution",
                                             "wYResolution",
                                             "imageType",
                                             "rcScan.left",
                                             "rcScan.top",
                                             "rcScan.right",
                                             "rcScan.bottom",
                                             "uDevicebpp",
                                             "wXDeviceResolution",
                                             "wYDeviceResolution",
                                             "rcDevice.left",
                                             "rcDevice.top",
                                             "rcDevice.right",
                                             "rcDevice.bottom",
                                             "rcScanReq.left",
                                             "rcScanReq.top",
                                             "rcScanReq.right",
                                             "rcScanReq.bottom",
                                             "pTemp_size",
                                             "remainLines",
                                             "userName",
                                             "// Security .",
                                             "groupName",
                                             "cryptKeyLength",
                                             "// Image Compress .",
                                             "lOriginalImageSize",
                                             "lCompressedImageSize",
                                             "BlockImageType",
                                             "fCompress",
                                             "// Action mode .",
                                             "fRawRaster",
                                             "// Original surface .",
                                             "fFirstScanSide",
                                             "// Access point .",
                                             "fUSB",
                                             "connectAddress",
                                             "globalIdentity"};
  auto lines = logLines();
  // An exact comparison, so an additional line fails as well as a missing or moved one. This is
  // what shows that no password line stands between "// Security ." and "groupName".
  EXPECT_EQ(sectionNames(lines, "Start Device LOG current parameters",
                         "End Device LOG current parameters"),
            expected);
  // The frame: empty line, stars, title, stars, empty line.
  auto title = std::find(lines.begin(), lines.end(), "// Start Device LOG current parameters .");
  // Makes sure that two lines exist above the title before the checks step back to them.
  ASSERT_TRUE(title != lines.end() && title - lines.begin() >= 2);
  EXPECT_EQ(*(title - 1), kStars);
  EXPECT_EQ(*(title - 2), "");
  EXPECT_EQ(*(title + 1), kStars);
  EXPECT_EQ(*(title + 2), "");
  EXPECT_FALSE(hasLine(lines, "// Start TWAIN LOG current parameters \\."));
}

TEST_F(TraceTest, SettingsDumpNamesTheSectionsInOrder) {
  ASSERT_TRUE(attach());
  LogParameters(&ds(), nullptr, "EnableDS", "Low Memory");
  auto names = sectionNames(logLines(), "Start TWAIN LOG current parameters",
                            "End TWAIN LOG current parameters");
  // Gives the position of the first occurrence, or the size of the list when the name is missing.
  // A missing name therefore sorts last and fails the comparison with its successor.
  auto at = [&](const std::string& n) {
    return std::find(names.begin(), names.end(), n) - names.begin();
  };
  const char* const order[] = {"// BASIC .",
                               "UnitsUI",
                               "Resolution_Custom",
                               "// QUALITY .",
                               "// sRGB .",
                               "Level.InputShadow",
                               "// Blue .",
                               "sRGBConversion",
                               "// OPTIONS .",
                               "// Local info .",
                               "// Both side .",
                               "// Paper size .",
                               "appIdentity.Id",
                               "dsIdentity.ProductName",
                               "DSStatus.ConditionCode",
                               "histogram[  0].value",
                               "PreviewZoomMode",
                               "// Progressbar .",
                               "// Operation .",
                               "registoryPath",
                               "fADF",
                               "globalIdentity",
                               "memXferTmpFileName",
                               "fBackSide",
                               "// Settings dlg param .",
                               "Seting Dlg getConnectAddr",
                               "Seting Dlg isUseGlobalIdentity"};
  // Compares neighbours only, which is enough for the whole order. A missing last name would slip
  // through here; the check of names.back() catches it.
  for (size_t i = 0; i + 1 < std::size(order); ++i)
    EXPECT_LT(at(order[i]), at(order[i + 1])) << order[i] << " before " << order[i + 1];
  EXPECT_EQ(std::count(names.begin(), names.end(), "Resolution_Custom"), 3);
  EXPECT_EQ(names.back(), "Seting Dlg isUseGlobalIdentity");
}

TEST_F(TraceTest, OutsideTextsAreNeverTheFormat) {
  // If this text were used as a format, %s and %n would take arguments that were not passed, and
  // %n would even write through one.
  LogParameters(nullptr, nullptr, "OpenDS", "100% %s %n %d");
  SetTraceFlags(3);
  // Here the outside text is an argument. It must come out as "%s%n", so the finished message may
  // not be formatted a second time.
  TraceError("%s\n", "%s%n");
  auto lines = logLines();
  EXPECT_TRUE(hasLine(lines, "\\d{14} : Function Name = OpenDS : 100% %s %n %d"));
  EXPECT_TRUE(hasLine(lines, "\\d{14} : Function Name = CDebugTrace::common_output : %s%n"));
}

TEST_F(TraceTest, NewFileStartsWithOneByteOrderMarkAndAppends) {
  LogParameters(nullptr, nullptr, "First", "one");
  LogParameters(nullptr, nullptr, "Second", "two");
  std::string bytes = twaintest::readHostFile(std::u16string(kLogFolder) + u"Scan.log");
  // Keeps size() - 4 at the end of the test from wrapping round on a short file.
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 2), "\xff\xfe");
  EXPECT_NE(bytes.substr(2, 2), "\xff\xfe");
  // readLog() removes a mark only at the very start, so a second mark written with the appended
  // entry would show up in the second line.
  EXPECT_EQ(logLines(),
            (std::vector<std::string>{"20240514093000 : Function Name = First : one",
                                      "20240514093000 : Function Name = Second : two"}));
  // UTF-16LE with CR LF line ends.
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\r\0\n\0", 4));
}

TEST_F(TraceTest, LongLinesAreCutAt1023Characters) {
  LogParameters(nullptr, nullptr, "Long", std::string(3000, 'x').c_str());
  auto lines = logLines();
  ASSERT_EQ(lines.size(), 1u);
  // The limit includes the prefix: "20240514093000 : Function Name = Long : " takes 40 characters,
  // which leaves 983 of the 3000 x.
  EXPECT_EQ(lines[0].size(), 1023u);
  EXPECT_EQ(lines[0].rfind("20240514093000 : Function Name = Long : xxx", 0), 0u);
}

// The log is moved when its size plus the 80 bytes of the new entry would be more than 1048576. So
// 1048496 + 80 just fits, and one byte more rotates.
struct RotationCase {
  const char* name;
  size_t logBytes;  // size of "Scan.log" before the entry
  bool rotates;
};

// The entry "20240514093000 : Function Name = F : t" and CR LF: 40 characters, 80 bytes.
const RotationCase kRotations[] = {
    {"FullButFits", 1048576 - 80, false},
    {"OneByteOver", 1048576 - 79, true},
    {"NearlyFull", 1048570, true},
};

class TraceRotationTest : public TraceTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(TraceRotationTest, MovesTheLogToScanBakBeforeItWouldPassOneMebibyte) {
  const RotationCase& c = GetParam();
  // The two bytes of the mark count towards the size, hence the minus 2.
  std::string old = "\xff\xfe" + std::string(c.logBytes - 2, 'a');
  ASSERT_TRUE(twaintest::writeHostFile(std::u16string(kLogFolder) + u"Scan.log", old));
  // An older backup is in place so that the test can tell replacing it from appending to it or
  // failing on it.
  ASSERT_TRUE(twaintest::writeHostFile(std::u16string(kLogFolder) + u"Scan.bak", "older backup"));
  LogParameters(nullptr, nullptr, "F", "t");

  std::string log = twaintest::readHostFile(std::u16string(kLogFolder) + u"Scan.log");
  std::string bak = twaintest::readHostFile(std::u16string(kLogFolder) + u"Scan.bak");
  // The length is given as 80 because the UTF-16 text contains zero bytes, at which a plain C
  // string would end.
  const std::string entry =
      "\xff\xfe" +
      std::string(reinterpret_cast<const char*>(u"20240514093000 : Function Name = F : t\r\n"), 80);
  if (c.rotates) {
    // The old log moves over unchanged, and the new one starts again with its own mark.
    EXPECT_EQ(bak, old);
    EXPECT_EQ(log, entry);
  } else {
    EXPECT_EQ(bak, "older backup");
    // Reaching the limit exactly is allowed: 1048496 + 80 = 1048576.
    EXPECT_EQ(log.size(), 1048576u);
    // An appended entry has no mark, so the expected bytes are taken without the first two.
    EXPECT_EQ(log.substr(c.logBytes), entry.substr(2));
  }
}

INSTANTIATE_TEST_SUITE_P(Trace, TraceRotationTest, ::testing::ValuesIn(kRotations),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(TraceTest, AnUnwritableFolderMakesEveryWriteANoOp) {
  // A file where the log folder's parent should be.
  ASSERT_TRUE(twaintest::writeHostFile(u"C:\\Users\\User\\AppData\\Roaming\\Tarvenic", "file"));
  // Both flags are on so that TraceError has something to send; the LogParameters call does not
  // need them.
  SetTraceFlags(3);
  TraceError("still goes to the debugger %d\n", 1);
  LogParameters(nullptr, nullptr, "F", "t");
  // A log that does not exist reads as an empty string and so as no lines.
  EXPECT_TRUE(logLines().empty());
  // The debugger output must not depend on whether the file could be written.
  EXPECT_NE(host::toUtf8(host::debugOutput()).find("still goes to the debugger 1"),
            std::string::npos);
}

}  // namespace
