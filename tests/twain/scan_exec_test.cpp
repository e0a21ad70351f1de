// tests/twain/scan_exec_test.cpp - one scan through the scripted device library

#include "support/twain_session.h"

#include "host/messagebox.h"
#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/scan_exec.h"
#include "qvtwain/transfer_image.h"
#include "win/file.h"
#include "win/memory.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

// Runs whole scans and previews against a scripted device and checks what comes back. A test calls
// prepare() to open a session and set it up, changes script() or the filter to choose the device's
// answers, then calls scan(). The outcome is read from the return value, rc_, the condition code
// in ds(), image_ and the call counters of the host. The settings lead either to an image in
// memory, which the fixture owns through image_, or to a temporary file that the test itself must
// delete. Tests that loop over both destinations call restart() first, so that no state passes
// from one round to the next.
class ScanTest : public twaintest::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    useHeadlessProgress();
  }
  /// The progress form that records its positions.
  static void useHeadlessProgress() {
    // The reset comes before the setter, as the other order would drop the progress form just
    // installed.
    ResetScanDialogs();
    SetScanProgressDialog(&HeadlessProgressDialog());
  }
  void TearDown() override {
    if (image_ != nullptr) GlobalFree(image_);
    ResetScanDialogs();
    SessionTest::TearDown();
  }
  /// An open session set for a scan of \p frame at \p dpi in colour mode \p mode.
  void prepare(int mode, double dpi, DsFrame frame, TW_INT32 destination = 2) {
    open();
    SetColourMode(ds(), mode);
    // Frames are in inches, so the pixel size is the frame size times dpi: 4.5 x 2 at 100 dpi
    // gives 450 x 200.
    ds().XResolution = ds().YResolution = dpi;
    ds().XScaling = 1.0;
    ds().Frame = frame;
    // 2 leaves the image in image_; 0 writes it to the file named by memXferTmpFileName. A
    // finished file scan changes the flag to 1, so it has to be set again before another one.
    ds().sizeCheckFlag = destination;
    ds().progressPeriod = 2;
    ds().ShowUI = 1;
    CreateProgressDialog(ds());
  }
  // The return value alone does not tell success. A state from reserve or start gives 0, but a
  // failure or cancel while reading or filtering gives 1 with a non-zero rc_, so tests check both.
  int scan() {
    if (image_ != nullptr) GlobalFree(image_);
    // Cleared after the release, so that a null image_ afterwards means this scan delivered
    // nothing.
    image_ = nullptr;
    return ScanImageToHandle(ds(), rc_, image_);
  }
  void feederOn(int documents) {
    // The session learns of the feeder through its capability record, the device through its
    // document count. A count of 0 therefore gives a feeder that is enabled but empty.
    SetCurrentNumber(FindCapability(ds(), CAP_FEEDERENABLED), 1);
    host::twainOutside().device.documentsInFeeder = documents;
  }
  std::u16string text(int id) {
    std::u16string t;
    ds().language.GetStringTo(id, t);
    return t;
  }
  /// The "TV*.tmp" files of the user's temporary folder.
  static std::vector<std::string> tempFiles() {
    WCHAR folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    std::vector<std::string> found;
    std::error_code ec;
    // With an error code, a folder that cannot be opened yields an empty list instead of an
    // exception. The rfind at position 0 is a prefix test.
    for (auto& e : std::filesystem::directory_iterator(host::hostPath(folder), ec))
      if (e.path().filename().string().rfind("TV", 0) == 0) found.push_back(e.path().string());
    return found;
  }
  // Belongs to the host's state, so script changes must come after restart(), which resets the
  // host.
  host::TwainScanScript& script() { return host::twainOutside().device.scan; }
  /// A colour scan whose device expects the password "right", which is not stored.
  void prepareWithWrongPassword() {
    prepare(5, 100, {0, 0, 1, 1});
    script().checkPassword = true;
    script().expectedPassword = u"right";
  }
  /// A fresh host and session for the next round of a test.
  void restart() {
    // The session, the library and the image are released while the host that served them is still
    // intact; host::resetAll() follows, and only then is a new session set up.
    DsProcessDetach();
    if (module_ != nullptr) FreeLibrary(module_);
    module_ = nullptr;
    if (image_ != nullptr) GlobalFree(image_);
    // Without this, TearDown() or the next scan() would free the same block again.
    image_ = nullptr;
    host::resetAll();
    SessionTest::SetUp();
    useHeadlessProgress();
  }

  // 99 is none of the codes the tests expect, so a scan that leaves rc_ unset fails its check.
  TW_UINT16 rc_ = 99;
  BYTE* image_ = nullptr;
};

TEST(ScanImageTypeTest, BitsAndLineBytes) {
  // The index is the image type: 0 to 3 have one bit, 4 is grey, 5 is 24-bit colour, 6 has 48
  // bits. Type 7 and negative types have no depth and give 0.
  const int bits[] = {1, 1, 1, 1, 8, 24, 48, 0};
  for (int t = 0; t < 8; ++t) EXPECT_EQ(BitsPerPixelOfImageType(t), bits[t]) << t;
  EXPECT_EQ(BitsPerPixelOfImageType(-1), 0);
  // A byte per binary pixel, rounded up to 8.
  EXPECT_EQ(BytesPerLine(1, 1), 8u);
  EXPECT_EQ(BytesPerLine(17, 1), 24u);
  EXPECT_EQ(BytesPerLine(17, 8), 17u);
  EXPECT_EQ(BytesPerLine(17, 24), 51u);
  EXPECT_EQ(BytesPerLine(17, 48), 102u);
  // A depth without a case of its own gives 0, not an estimate, so callers must expect a zero line
  // length.
  EXPECT_EQ(BytesPerLine(17, 16), 0u);
  EXPECT_EQ(BytesPerLine(0, 24), 0u);
}

TEST_F(ScanTest, TempFileNamesStartWithTV) {
  std::u16string name = MakeScanTempFileName();
  ASSERT_FALSE(name.empty());
  WCHAR folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  EXPECT_EQ(name.rfind(std::u16string(folder) + u"TV", 0), 0u) << host::toUtf8(name);
  // Making the name also creates the file, so whoever asks for a name has a file to remove, even
  // if nothing is written to it.
  EXPECT_TRUE(std::filesystem::exists(host::hostPath(name)));
  EXPECT_NE(MakeScanTempFileName(), name);
}

TEST_F(ScanTest, BuildsDeviceParametersFromTheSettings) {
  prepare(5, 300, {0.5, 1.0, 2.5, 4.0});
  ds().YResolution = 150;  // ignored outside evaluation mode
  ds().Threshold = 140;
  ds().Brightness = 400;  // range step 200
  ds().contrast = -200;
  ds().Sharpness = 3;
  ds().CryptKeyLength = 6;
  ASSERT_TRUE(ds().preference.EncryptPassword(u"s3cret"));
  ds().preference.SavePassword(0);
  ds().preference.connectAddr = u"192.0.2.7";
  ds().fUSB = 0;
  DsDeviceParameters p{};
  BuildDeviceParameters(ds(), p);
  // Building the block also writes to the session: the 150 set above is replaced by the X
  // resolution.
  EXPECT_EQ(ds().YResolution, 300);
  EXPECT_EQ(p.wXResolution, 300);
  EXPECT_EQ(p.wYResolution, 300);
  EXPECT_EQ(p.imageType, 5);
  // Inches times 300 dpi: 0.5, 1.0, 2.5 and 4.0 become 150, 300, 750 and 1200.
  EXPECT_EQ(p.rcScan.left, 150);
  EXPECT_EQ(p.rcScan.top, 300);
  EXPECT_EQ(p.rcScan.right, 750);
  EXPECT_EQ(p.rcScan.bottom, 1200);
  EXPECT_EQ(p.wThreshold, 140);
  EXPECT_EQ(p.brightness, 2);
  // -200 divided by the step of 200 is -1, which the unsigned 16-bit field holds as 0xFFFF.
  EXPECT_EQ(p.contrast, 0xFFFF);
  EXPECT_EQ(p.sharpness, 3);
  // Without the feeder the count is 1, although the transfer count still has its default of -1.
  EXPECT_EQ(p.pageCount, 1);
  EXPECT_EQ(p.fADF, 0);
  EXPECT_EQ(p.fCompress, 1);
  EXPECT_EQ(p.fUSB, 1);
  EXPECT_EQ(p.cryptKeyLength, 6);
  // The password went in through EncryptPassword; the block carries it decrypted.
  EXPECT_EQ(std::u16string(p.password), u"s3cret");
  EXPECT_EQ(std::u16string(p.connectAddress), u"192.0.2.7");
  EXPECT_EQ(std::u16string(p.globalIdentity), u"");
  EXPECT_NE(std::u16string(p.userName), u"");

  // With the feeder the page count is the transfer count, 0 for its default of -1.
  feederOn(3);
  // The three documents in the feeder do not enter the page count; only the transfer count does.
  BuildDeviceParameters(ds(), p);
  EXPECT_EQ(p.fADF, 1);
  EXPECT_EQ(p.pageCount, 0);
  SetCurrentNumber(FindCapability(ds(), CAP_XFERCOUNT), 4);
  BuildDeviceParameters(ds(), p);
  EXPECT_EQ(p.pageCount, 4);
}

TEST_F(ScanTest, PreviewIsFiftyDpiColourOverThePhysicalArea) {
  // Mode, resolution and frame all differ from the preview's own values, so a preview that read
  // one of them would fail below.
  prepare(0, 600, {1, 1, 2, 2});
  DsDeviceParameters p{};
  BuildPreviewParameters(ds(), p);
  EXPECT_EQ(p.wXResolution, 50);
  EXPECT_EQ(p.wYResolution, 50);
  EXPECT_EQ(p.imageType, 5);
  EXPECT_EQ(p.fPreview, 1);
  EXPECT_EQ(p.rcScan.left, 0);
  EXPECT_EQ(p.rcScan.top, 0);
  EXPECT_EQ(p.rcScan.right, 425);   // 8.5 in
  // 11.69 x 50 is 584.5, and the half line is dropped.
  EXPECT_EQ(p.rcScan.bottom, 584);  // 11.69 in
}

TEST_F(ScanTest, ScansTheTestPageIntoMemory) {
  prepare(5, 100, {0, 0, 4.5, 2});
  ASSERT_EQ(scan(), 1);
  EXPECT_EQ(rc_, 0);
  ASSERT_NE(image_, nullptr);
  // Blue, green, red as the device delivers them.
  const BYTE* grey = image_ + (150 * 450 + 150) * 3;
  EXPECT_EQ(grey[0], 128);
  EXPECT_EQ(grey[2], 128);
  const BYTE* colour = image_ + (150 * 450 + 350) * 3;
  EXPECT_EQ(colour[0], 60);
  EXPECT_EQ(colour[1], 40);
  EXPECT_EQ(colour[2], 200);
  EXPECT_EQ(image_[(10 * 450 + 25) * 3], 0);  // the stripe at 0.2-0.3 in
  EXPECT_EQ(image_[(10 * 450 + 60) * 3], 255);
  const ScanGeometry& g = ds().scanGeometry;
  EXPECT_EQ(g.width, 450);
  EXPECT_EQ(g.height, 200);
  EXPECT_EQ(g.bitsPerPixel, 24);
  EXPECT_EQ(ds().CurrentXferCount, 1);
  EXPECT_EQ(script().reserveCalls, 1);
  // The delivered size equals the wanted one, so no scaling is needed; the processing step still
  // runs once.
  EXPECT_EQ(host::twainOutside().filter.reduceCalls, 0);
  EXPECT_EQ(host::twainOutside().filter.processCalls, 1);
  EXPECT_TRUE(script().endScanFlags.empty());  // the caller ends it
  // The block reading fills the first half of the bar.
  ASSERT_FALSE(HeadlessProgressDialog().positions.empty());
  EXPECT_EQ(HeadlessProgressDialog().positions.back(), 50);
}

TEST_F(ScanTest, CompatibleScanEndsTheScanItself) {
  prepare(4, 100, {0, 0, 1, 1});
  ds().fCompatibleScan = 1;
  ASSERT_EQ(scan(), 1);
  // One end call with flag 0, where the ordinary scan above makes none.
  EXPECT_EQ(script().endScanFlags, std::vector<int>{0});
}

// One device state and what it must lead to: the return code rc, the condition code cc and the id
// of the message text.
struct StateCase {
  const char* name;
  TW_INT32 state;
  TW_UINT16 rc, cc;
  int message;  // 0: none
};

const StateCase kStates[] = {
    {"NotConnected", -1, 2, 23, 60201}, {"LowMemory", -3, 1, 2, 60212},
    {"Busy", -4, 1, 5, 60205},          {"Jam", 0x18001, 1, 20, 60203},
    {"NoPaper", 0x23A00, 1, 20, 60105}, {"Cancelled", 0x60000, 3, 5, 0},
    {"Other", -6, 1, 5, 60204},
};

// The device call that answers with the state. The values index kAt in stateCaseName, so both must
// keep the same order.
enum class At { Reserve, Start, Image };

class ScanStateTest : public ScanTest,
                      public ::testing::WithParamInterface<std::tuple<StateCase, At>> {};

// Codes and message depend on the state alone. The place where it arises changes just the return
// value, the number of start calls and the cancel flag.
TEST_P(ScanStateTest, GivesTheTableCodesAndMessage) {
  const auto& [c, at] = GetParam();
  prepare(5, 100, {0, 0, 1, 1});
  if (at == At::Reserve) script().reserveResults = {c.state};
  if (at == At::Start) script().startResults = {c.state};
  if (at == At::Image) script().getImageResults = {c.state};
  int result = scan();
  EXPECT_EQ(result, at == At::Image ? 1 : 0);
  EXPECT_EQ(rc_, c.rc);
  EXPECT_EQ(ds().DSStatus.ConditionCode, c.cc);
  EXPECT_EQ(image_, nullptr);
  // Bit 0 must be clear after a failure at any of the three places, including those after a
  // successful reserve.
  EXPECT_EQ(ds().deviceFlag & 1u, 0u);
  auto boxes = host::messageBoxes();
  if (c.message == 0) {
    EXPECT_TRUE(boxes.empty());
  } else {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, text(c.message));
  }
  EXPECT_EQ(script().startCalls, at == At::Reserve ? 0 : 1);
  EXPECT_EQ(host::twainOutside().filter.processCalls, 0);
  if (at == At::Image) {
    EXPECT_EQ(ds().fCancelTransfer, 1);
  }
}

// GoogleTest wants unique names made of letters and digits, hence the joined form, such as
// "BusyAtStart".
std::string stateCaseName(const ::testing::TestParamInfo<std::tuple<StateCase, At>>& i) {
  static const char* kAt[] = {"AtReserve", "AtStart", "AtGetImage"};
  return std::string(std::get<0>(i.param).name) + kAt[static_cast<int>(std::get<1>(i.param))];
}

// Seven states at three places give 21 tests.
INSTANTIATE_TEST_SUITE_P(
    States, ScanStateTest,
    ::testing::Combine(::testing::ValuesIn(kStates),
                       ::testing::Values(At::Reserve, At::Start, At::Image)),
    stateCaseName);

// Plays a user who enters the right password and confirms. The new password travels through the
// session's preference; IDOK merely tells the scan to try again.
INT_PTR enterNewPassword(CDataSource& ds, HWND) {
  ds.preference.EncryptPassword(u"right");
  ds.preference.SavePassword(0);
  return IDOK;
}

TEST_F(ScanTest, WrongPasswordAsksAndRetriesWithTheNewOne) {
  prepareWithWrongPassword();
  SetSettingsDialogFunction(enterNewPassword);
  // Answers are queued before the scan, since the box opens and closes within the call.
  host::queueMessageBoxAnswer(IDYES);
  ASSERT_EQ(scan(), 1);
  EXPECT_EQ(rc_, 0);
  EXPECT_NE(image_, nullptr);
  // The first reserve is refused; the second carries the new password.
  EXPECT_EQ(script().reserveCalls, 2);
  EXPECT_EQ(script().lastPassword, u"right");
  auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, text(60206));
}

TEST_F(ScanTest, WrongPasswordRefusedEndsWithTheDeviceMessage) {
  prepareWithWrongPassword();
  host::queueMessageBoxAnswer(IDNO);
  EXPECT_EQ(scan(), 0);
  EXPECT_EQ(rc_, 1);
  EXPECT_EQ(ds().DSStatus.ConditionCode, 5);
  EXPECT_EQ(script().reserveCalls, 1);
  auto boxes = host::messageBoxes();
  // The first box asks about the password; the second reports the failure after the refusal.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, text(60204));
}

TEST_F(ScanTest, SettingsCancelledEndsLikeNo) {
  prepareWithWrongPassword();
  host::queueMessageBoxAnswer(IDYES);  // the built-in Settings function answers Cancel
  EXPECT_EQ(scan(), 0);
  EXPECT_EQ(rc_, 1);
  // Yes alone brings no retry: the settings must be confirmed as well.
  EXPECT_EQ(script().reserveCalls, 1);
}

TEST_F(ScanTest, NoPaperInTheFeederStopsBeforeTheStart) {
  prepare(5, 100, {0, 0, 1, 1});
  feederOn(0);
  EXPECT_EQ(scan(), 0);
  // An empty feeder found by this check counts as a cancel, 3 with 5. The device's own no-paper
  // state in kStates gives 1 with 20, though both show text 60105.
  EXPECT_EQ(rc_, 3);
  EXPECT_EQ(ds().DSStatus.ConditionCode, 5);
  EXPECT_EQ(script().startCalls, 0);
  auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, text(60105));
  EXPECT_EQ(CheckFeederPaper(ds(), nullptr), 0);
  host::twainOutside().device.documentsInFeeder = 1;
  EXPECT_EQ(CheckFeederPaper(ds(), nullptr), 1);
}

TEST_F(ScanTest, CancelInTheLoopLeavesNoImageAndNoFile) {
  for (TW_INT32 destination : {2, 0}) {
    SCOPED_TRACE(destination);
    restart();
    auto before = tempFiles();
    prepare(5, 100, {0, 0, 2, 2}, destination);
    script().blockLines = 20;
    // 200 lines in blocks of 20 make ten blocks, and reading fills 50 positions, so each block is
    // worth 5 and position 20 falls at the fourth.
    HeadlessProgressDialog().cancelAtPosition = 20;
    EXPECT_EQ(scan(), 1);
    EXPECT_EQ(rc_, 3);
    EXPECT_EQ(ds().DSStatus.ConditionCode, 5);
    EXPECT_EQ(image_, nullptr);
    // A depth of 0 marks the geometry as having no image.
    EXPECT_EQ(ds().scanGeometry.bitsPerPixel, 0);
    EXPECT_EQ(host::twainOutside().filter.processCalls, 0);
    EXPECT_EQ(tempFiles(), before);
    // A complete scan would take ten calls, so fewer show that the loop stopped early.
    EXPECT_LT(script().getImageCalls, 10);
  }
}

struct EnlargeCase {
  const char* name;
  int deliveredHeight, deviceResolution;
  std::vector<std::pair<int, int>> heights;  // source, target lines of each block
};

// Each target is the block's lines times 1200 / deliveredHeight: 300 x 1200 / 900 = 400, 300 x
// 1200 / 1000 = 360, and 300 x 1200 / 1800 = 200. In the second case the last 100 lines become
// 120.
const EnlargeCase kEnlarge[] = {
    {"ExactFourThirds", 900, 225, {{300, 400}, {300, 400}, {300, 400}}},
    {"CarriedRemainder", 1000, 250, {{300, 360}, {300, 360}, {300, 360}, {100, 120}}},
    {"Reduce", 1800, 450, {{300, 200}, {300, 200}, {300, 200}, {300, 200}, {300, 200}, {300, 200}}},
};

class ScanEnlargeTest : public ScanTest, public ::testing::WithParamInterface<EnlargeCase> {};

TEST_P(ScanEnlargeTest, BlocksGiveTheExactTargetHeight) {
  const EnlargeCase& c = GetParam();
  for (TW_INT32 destination : {2, 0}) {
    SCOPED_TRACE(destination);
    restart();
    prepare(4, 300, {0, 0, 0.1, 4}, destination);  // 30 x 1200
    script().deliveredHeight = c.deliveredHeight;
    script().deviceYResolution = static_cast<uint16_t>(c.deviceResolution);
    script().blockLines = 300;
    ASSERT_EQ(scan(), 1);
    EXPECT_EQ(rc_, 0);
    // Compares the blocks one by one and in order, so a right total made of wrong steps still
    // fails.
    EXPECT_EQ(host::twainOutside().filter.reduceHeights, c.heights);
    int total = 0;
    for (auto& h : c.heights) total += h.second;
    EXPECT_EQ(total, 1200);
    EXPECT_EQ(ds().scanGeometry.height, 1200);
    if (destination == 2) {
      ASSERT_NE(image_, nullptr);
      // The test page's stripe at 0.9-1.0 in lands on output rows 270-299.
      EXPECT_EQ(image_[285 * 30 + 0], 0);
      EXPECT_EQ(image_[250 * 30 + 0], 255);
    } else {
      auto bytes = twaintest::readHostFile(ds().memXferTmpFileName);
      // Grey takes one byte per pixel, and the 30-byte rows are written without padding.
      EXPECT_EQ(bytes.size(), 30u * 1200u);
      DeleteFileW(ds().memXferTmpFileName.c_str());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, ScanEnlargeTest, ::testing::ValuesIn(kEnlarge),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ScanTest, LastBlockResultEndsTheLoop) {
  prepare(4, 100, {0, 0, 1, 1}, 0);
  script().blockLines = 10;
  // 0 says that more follows; 1 ends the loop after the second of ten possible blocks.
  script().getImageResults = {0, 1};
  auto before = tempFiles().size();
  ASSERT_EQ(scan(), 1);
  EXPECT_EQ(rc_, 0);
  EXPECT_EQ(script().getImageCalls, 2);
  auto bytes = twaintest::readHostFile(ds().memXferTmpFileName);
  // The file holds just the lines received: 2 x 10 x 100 = 2000 bytes, not the 10000 of the full
  // frame.
  EXPECT_EQ(bytes.size(), 2u * 10u * 100u);
  // Only the processed file stays; the raw file is gone.
  EXPECT_EQ(tempFiles().size(), before + 1);
  DeleteFileW(ds().memXferTmpFileName.c_str());
}

TEST_F(ScanTest, BinaryFileScanIsPackedByTheFilter) {
  prepare(0, 100, {0, 0, 1, 0.5}, 0);  // 100 x 50
  // 50 is no multiple of 16, so the blocks cannot all be full.
  script().blockLines = 16;
  ASSERT_EQ(scan(), 1);
  EXPECT_EQ(rc_, 0);
  EXPECT_EQ(ds().sizeCheckFlag, 1);
  auto bytes = twaintest::readHostFile(ds().memXferTmpFileName);
  // 100 pixels at one bit need 12.5 bytes, rounded up to 13 per row. While reading, the same row
  // takes a byte per pixel.
  ASSERT_EQ(bytes.size(), 13u * 50u);
  // Row 10: the stripe at 0.2-0.3 in is black (0 bits) at pixels 20-29.
  auto bit = [&](int x, int y) { return (static_cast<uint8_t>(bytes[y * 13 + x / 8]) >> (7 - x % 8)) & 1; };
  EXPECT_EQ(bit(25, 10), 0);
  EXPECT_EQ(bit(50, 10), 1);
  EXPECT_EQ(ds().scanGeometry.imageBytes, 13u * 50u);
  DeleteFileW(ds().memXferTmpFileName.c_str());
}

TEST_F(ScanTest, FilterFailuresGiveTheirCodes) {
  prepare(4, 100, {0, 0, 1, 1});
  host::twainOutside().filter.processResult = 0;
  EXPECT_EQ(scan(), 1);
  EXPECT_EQ(rc_, 1);
  EXPECT_EQ(ds().DSStatus.ConditionCode, 1);
  EXPECT_EQ(image_, nullptr);
  EXPECT_EQ(ds().fCancelTransfer, 1);

  // Processing works again, so the second failure can come from the scaling alone.
  host::twainOutside().filter.processResult = 1;
  host::twainOutside().filter.reduceResult = 0;
  // 50 lines for a frame of 100 force a scaling call; with equal heights the filter's reduce step
  // would not run.
  script().deliveredHeight = 50;
  auto before = tempFiles();
  ds().sizeCheckFlag = 0;
  EXPECT_EQ(scan(), 1);
  EXPECT_EQ(rc_, 1);
  EXPECT_EQ(ds().DSStatus.ConditionCode, 1);
  EXPECT_EQ(tempFiles(), before);
}

TEST_F(ScanTest, CancelDuringProcessingGivesCancel) {
  prepare(4, 100, {0, 0, 1, 1});
  // The image has 100 x 100 = 10000 pixels, so the filter reports the whole of it at once and the
  // bar jumps from 50 to 100, past the cancel position of 60.
  host::twainOutside().filter.progressPixels = 10000;
  HeadlessProgressDialog().cancelAtPosition = 60;
  EXPECT_EQ(scan(), 1);
  EXPECT_EQ(rc_, 3);
  EXPECT_EQ(ds().DSStatus.ConditionCode, 5);
  EXPECT_EQ(image_, nullptr);
  // 100 % of the processing share on top of the reading share.
  EXPECT_EQ(HeadlessProgressDialog().positions.back(), 100);
}

TEST_F(ScanTest, BadDeviceSizesEndByTheDefaultRow) {
  // One wrong device answer per row; empty lists and a zero width leave the rest as usual.
  struct Bad {
    std::deque<int64_t> blockSizes, delivered;
    int32_t width;
  };
  const Bad cases[] = {
      {{0}, {}, 0},              // no block
      {{-5}, {}, 0},             // negative block
      {{}, {1 << 30}, 0},        // more delivered than asked
      {{}, {-1}, 0},             // negative count
      {{}, {}, -100},            // a zero-wide image
      {{0x7FFFFFFF}, {}, 0},     // a block beyond any image
  };
  prepare(4, 100, {0, 0, 1, 1}, 0);
  auto before = tempFiles();
  for (const Bad& b : cases) {
    script().blockSizes = b.blockSizes;
    script().deliveredBytes = b.delivered;
    script().deliveredWidth = b.width;
    script().blockLines = 10;
    // The return value is not checked here; what the rows have in common is the codes and that no
    // file stays behind.
    scan();
    EXPECT_EQ(rc_, 1);
    EXPECT_EQ(ds().DSStatus.ConditionCode, 5);
    EXPECT_EQ(tempFiles(), before);
  }
}

// The device answering random sizes and counts: every scan ends cleanly, within its
// buffers (the sanitizer build checks the copies).
TEST_F(ScanTest, FuzzedDeviceAnswers) {
  prepare(5, 100, {0, 0, 0.5, 0.5});
  // A fixed seed gives the same sequence on each run, so a failing round can be repeated.
  std::mt19937 rng(78);
  auto before = tempFiles();
  for (int i = 0; i < 150; ++i) {
    auto& s = script();
    // The cast comes before the subtraction because rng() is unsigned. The range is -5 to 74
    // around a wanted width of 50.
    s.deliveredWidth = static_cast<int32_t>(rng() % 80) - 5;
    s.deliveredHeight = static_cast<int32_t>(rng() % 80) - 5;
    s.deviceYResolution = static_cast<uint16_t>(rng() % 3 == 0 ? 0 : rng() % 300);
    s.blockLines = static_cast<int32_t>(rng() % 20);
    // A scan that ends early may leave entries unused, and they would shift into the next round.
    s.blockSizes.clear();
    s.deliveredBytes.clear();
    for (int k = 0; k < 4; ++k) {
      if (rng() % 2) s.blockSizes.push_back(static_cast<int64_t>(rng() % 20000) - 100);
      if (rng() % 2) s.deliveredBytes.push_back(static_cast<int64_t>(rng() % 20000) - 100);
    }
    // Set anew in each round, as a finished file scan leaves 1 here.
    ds().sizeCheckFlag = rng() % 2 ? 2 : 0;
    SetColourMode(ds(), static_cast<int>(rng() % 7));
    int result = scan();
    EXPECT_TRUE(result == 0 || result == 1);
    if (image_ != nullptr) {
      EXPECT_EQ(rc_, 0);
      EXPECT_GT(ds().scanGeometry.imageBytes, 0u);
    }
    // rc_ 0 with flag 1 means a finished file, which has to go before the final comparison of the
    // folder.
    if (rc_ == 0 && ds().sizeCheckFlag == 1) DeleteFileW(ds().memXferTmpFileName.c_str());
  }
  EXPECT_EQ(tempFiles(), before);
}

TEST_F(ScanTest, ProgressCallbacksPostAndCancel) {
  prepare(5, 100, {0, 0, 1, 1});
  ASSERT_EQ(scan(), 1);  // makes the scan the callbacks' context
  ds().progressCount = 0;
  ds().progressPeriod = 2;
  // Reading counts bytes: 15000 of 100 x 300 is half, and half of the reading share of 50 is 25.
  EXPECT_EQ(ScanProgressCallback(100 * 300 / 2), 1);  // half the image
  EXPECT_EQ(ds().inProgress, 25);
  ds().progressCount = 0;
  // Processing counts pixels, not bytes: 5000 of 10000 is half, so 50 + 25 = 75.
  EXPECT_EQ(ProcessingProgressCallback(100 * 100 / 2), 1);
  EXPECT_EQ(ds().inProgress, 75);
  ds().fCancelByUser = 1;
  // 0 tells the caller to stop.
  EXPECT_EQ(ScanProgressCallback(0), 0);
  ds().progressPeriod = 0;
  size_t posts = HeadlessProgressDialog().positions.size();
  // A period of 0 switches off the cancel check too: fCancelByUser is still 1, yet the callback
  // says go on.
  EXPECT_EQ(ScanProgressCallback(10), 1);
  EXPECT_EQ(HeadlessProgressDialog().positions.size(), posts);
}

}  // namespace

namespace {

TEST_F(ScanTest, PreviewScansTheWholePageAtFiftyDpi) {
  prepare(0, 600, {1, 1, 2, 2});  // other settings do not matter
  // prepare() has opened the device already, so the preview's own open is counted from here.
  int opens = host::twainOutside().device.openCalls;
  ASSERT_TRUE(ScanImageToHandlePreview(ds()));
  EXPECT_EQ(ds().previewWidth, 425);
  EXPECT_EQ(ds().previewHeight, 584);
  EXPECT_EQ(script().lastImageType, 5);
  EXPECT_TRUE(script().lastPreview);
  ASSERT_NE(ds().previewImage, nullptr);
  // The colour patch at 3.5 in, 1.5 in: blue, green, red.
  const BYTE* p = ds().previewImage + (75 * 425 + 175) * 3;
  EXPECT_EQ(p[0], 60);
  EXPECT_EQ(p[2], 200);
  EXPECT_EQ(host::twainOutside().device.openCalls, opens + 1);
  EXPECT_EQ(ds().deviceFlag & 1u, 0u);
  EXPECT_EQ(script().endScanFlags, std::vector<int>{0});
  // A preview has the reading share only, so the bar ends at 50.
  EXPECT_EQ(HeadlessProgressDialog().positions.back(), 50);
}

TEST_F(ScanTest, PreviewOfAPageImageScaledByTheFilter) {
  prepare(5, 100, {0, 0, 1, 1});
  host::TwainPageImage page;
  // A 2 x 2 page image at 1 dpi: red, green / blue, black.
  ASSERT_TRUE(host::readPnmPage(std::string("P6\n# page\n2 2\n255\n") +
                                    std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00", 12),
                                1.0, page));
  script().pages.push_back(page);
  script().deliveredWidth = 212;  // half the asked width
  ASSERT_TRUE(ScanImageToHandlePreview(ds()));
  // A differing width is enough to call for scaling, and the page arrives as one block.
  EXPECT_EQ(host::twainOutside().filter.reduceHeights.size(), 1u);
  const BYTE* p = ds().previewImage;
  EXPECT_EQ(p[0], 0);  // red at the top left, in blue, green, red order
  EXPECT_EQ(p[2], 255);
  // At 1 dpi each page pixel covers an inch, so row 60 at 50 dpi lies in the second page row.
  const BYTE* lower = ds().previewImage + (60 * 425 + 10) * 3;  // 1.2 in down: blue
  EXPECT_EQ(lower[0], 255);
  EXPECT_EQ(lower[2], 0);
}

TEST_F(ScanTest, PreviewFailureGivesNoImage) {
  prepare(5, 100, {0, 0, 1, 1});
  script().startResults = {-4};
  EXPECT_FALSE(ScanImageToHandlePreview(ds()));
  EXPECT_EQ(ds().previewImage, nullptr);
  EXPECT_EQ(ds().DSStatus.ConditionCode, 5);
  EXPECT_EQ(ds().deviceFlag & 1u, 0u);
}

}  // namespace
