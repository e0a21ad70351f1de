// tests/twain/data_source_test.cpp - the data source through the source manager: the
// listing, open with its busy retries, the application check, status, states and the
// enable without user interface

#include "support/twain_session.h"

#include "win/power.h"
#include "win/system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using twaintest::Application;
using twaintest::Installed;
using twaintest::installSource;

// Runs the data source as an application sees it and checks return codes, condition codes and the
// calls that reach the simulated scanner. The usual path installs the library, opens the manager,
// opens the source and then sends triplets; enabling and disabling move it on from state 4 and
// back. Some tests load the library themselves and call DS_Entry, which lets them choose the
// application's identity. A failure is read in two steps, first the return code and then the
// condition code. Messages to a registered callback collect in the vector here, which SetUp
// empties.
std::vector<TW_UINT16> g_received;

// The callback is a plain function pointer with no object behind it, so it records into the global
// vector.
TW_UINT16 recordCallback(pTW_IDENTITY, pTW_IDENTITY, TW_UINT32, TW_UINT16, TW_UINT16 msg,
                         TW_MEMREF) {
  g_received.push_back(msg);
  return TWRC_SUCCESS;
}

class DataSourceTest : public twaintest::TwainTest {
 protected:
  void SetUp() override {
    TwainTest::SetUp();
    g_received.clear();
  }
};

TEST_F(DataSourceTest, ListsTheSourceWithItsIdentity) {
  installSource();
  Application app;
  ASSERT_EQ(app.openManager(), TWRC_SUCCESS);
  auto sources = app.sources();
  ASSERT_EQ(sources.size(), 1u);
  const TW_IDENTITY& id = sources[0];
  EXPECT_NE(id.Id, 0u);  // given by the manager
  EXPECT_STREQ(id.ProductName, "TV M318t for Ravelline TQ7140");
  EXPECT_STREQ(id.Manufacturer, "Tarvenic");
  EXPECT_STREQ(id.ProductFamily, "Ravelline");
  EXPECT_EQ(id.Version.MajorNum, 3);
  EXPECT_EQ(id.Version.MinorNum, 2);
  EXPECT_STREQ(id.Version.Info, "3.2.1.0");
  EXPECT_EQ(id.Version.Language, TWLG_USERLOCALE);
  EXPECT_EQ(id.Version.Country, TWCY_USA);
  EXPECT_EQ(id.ProtocolMajor, 2);
  EXPECT_EQ(id.ProtocolMinor, 0);
  // EXPECT_EQ binds its arguments by reference, which a packed member does not allow.
  const TW_UINT32 groups = id.SupportedGroups;  // a packed member: read by value
  EXPECT_EQ(groups, DG_CONTROL | DG_IMAGE);
}

TEST_F(DataSourceTest, IdentityBeforeOpenHasIdZero) {
  std::u16string path = installSource();
  HMODULE ds = LoadLibraryW(path.c_str());
  ASSERT_NE(ds, nullptr);
  auto entry = reinterpret_cast<DSENTRYPROC>(GetProcAddress(ds, "DS_Entry"));
  ASSERT_NE(entry, nullptr);
  TW_IDENTITY app{};
  app.Id = 7;
  TW_IDENTITY id{};
  // The 99 shows that the source writes the id itself; a field left alone would still hold it.
  id.Id = 99;
  EXPECT_EQ(entry(&app, DG_CONTROL, DAT_IDENTITY, MSG_GET, &id), TWRC_SUCCESS);
  EXPECT_EQ(id.Id, 0u);
  FreeLibrary(ds);
}

// A missing OEM library shows up as an empty list, not as a listed source that later fails to
// open.
TEST_F(DataSourceTest, WithoutOemLibraryNoSourceIsListed) {
  installSource(Installed{.oem = false});
  Application app;
  app.openManager();
  EXPECT_TRUE(app.sources().empty());
}

TEST_F(DataSourceTest, EmptyStiDeviceNameFailsTheLoad) {
  std::u16string path = installSource();
  // Cleared between installing and loading, because the name matters while the library loads. The
  // refused load must also leave nothing mapped.
  host::twainOutside().oem.stiDevice.clear();
  EXPECT_EQ(LoadLibraryW(path.c_str()), nullptr);
  EXPECT_FALSE(host::libraryMapped(path));
}

TEST_F(DataSourceTest, OpensAndClosesTheScanner) {
  installSource();
  Application app;
  app.openManager();
  ASSERT_EQ(app.openSource(), TWRC_SUCCESS);
  // A reference into the simulated device, so the counters are read as they stand now.
  const auto& device = host::twainOutside().device;
  EXPECT_EQ(device.openCalls, 1);
  EXPECT_EQ(device.stiDevice, u"TQ7140 Scanner");
  // Closed before the open and again after the registration.
  EXPECT_EQ(device.closeCalls, 2);
  // An ordinary open sets no locale; the evaluation test at the end shows the case that does.
  EXPECT_TRUE(device.locales.empty());
  EXPECT_EQ(app.closeSource(), TWRC_SUCCESS);
  // Closed again: a second open works.
  EXPECT_EQ(app.openSource(), TWRC_SUCCESS);
}

TEST_F(DataSourceTest, BusyScannerIsRetriedEverySecond) {
  installSource();
  // These answers are used up one per call. The fourth call gets the device's standing result and
  // succeeds, so there are three waits of one second between four calls.
  host::twainOutside().device.openResults = {-4, -4, -4};
  Application app;
  app.openManager();
  DWORD before = GetTickCount();
  EXPECT_EQ(app.openSource(), TWRC_SUCCESS);
  // Compared exactly, so nothing but the waits may move the clock between the two readings.
  EXPECT_EQ(GetTickCount() - before, 3000u);
  EXPECT_EQ(host::twainOutside().device.openCalls, 4);
}

TEST_F(DataSourceTest, ThirtyOneBusyAnswersFailThroughTheErrorTable) {
  installSource();
  // The standing answer, unlike the list openResults, does not run out, so the scanner stays busy
  // until the source gives up.
  host::twainOutside().device.openResult = -4;
  Application app;
  app.openManager();
  DWORD before = GetTickCount();
  EXPECT_EQ(app.openSource(), TWRC_FAILURE);
  // 31 attempts have 30 waits between them and none after the last, hence 30000 and not 31000.
  EXPECT_EQ(GetTickCount() - before, 30000u);
  EXPECT_EQ(host::twainOutside().device.openCalls, 31);
  EXPECT_EQ(app.managerStatus(), TWCC_OPERATIONERROR);  // state -4 of the error table
}

TEST_F(DataSourceTest, FailedOpenLeavesTheSourceToTheNextApplication) {
  installSource();
  // A single failure is enough: -1 is not retried as -4 is, or the first open would have succeeded
  // on its second try.
  host::twainOutside().device.openResults = {-1};
  Application first("First");
  first.openManager();
  EXPECT_EQ(first.openSource(), TWRC_CHECKSTATUS);
  // The source did not open, so the condition code is asked of the manager.
  EXPECT_EQ(first.managerStatus(), TWCC_CHECKDEVICEONLINE);
  Application second("Second");
  second.openManager();
  // The first application still has its manager open. Had its failed open left it registered with
  // the source, this call would be refused with TWRC_DATANOTAVAILABLE.
  EXPECT_EQ(second.openSource(), TWRC_SUCCESS);
}

TEST_F(DataSourceTest, NoColourFilterFailsTheOpenWithBummer) {
  // The library still loads without the colour filter; the lack shows only when the source is
  // opened.
  std::u16string path = installSource(Installed{.filter = false});
  HMODULE ds = LoadLibraryW(path.c_str());
  auto entry = reinterpret_cast<DSENTRYPROC>(GetProcAddress(ds, "DS_Entry"));
  TW_IDENTITY app{};
  app.Id = 1;
  TW_IDENTITY id{};
  id.Id = 5;
  EXPECT_EQ(entry(&app, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &id), TWRC_FAILURE);
  TW_STATUS status{};
  // The condition code can be read although the open failed, by the same application id that made
  // the attempt.
  EXPECT_EQ(entry(&app, DG_CONTROL, DAT_STATUS, MSG_GET, &status), TWRC_SUCCESS);
  EXPECT_EQ(status.ConditionCode, TWCC_BUMMER);
  // The state stayed 3: a close is out of sequence.
  EXPECT_EQ(entry(&app, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &id), TWRC_FAILURE);
  EXPECT_EQ(entry(&app, DG_CONTROL, DAT_STATUS, MSG_GET, &status), TWRC_SUCCESS);
  EXPECT_EQ(status.ConditionCode, TWCC_SEQERROR);
  FreeLibrary(ds);
}

// The source tells applications apart by their Id and answers a foreign one with
// TWRC_DATANOTAVAILABLE, whose value is 9, before it touches its state or its condition code.
TEST_F(DataSourceTest, SecondApplicationGetsNineAndChangesNothing) {
  std::u16string path = installSource();
  Application first("First");
  first.openManager();
  ASSERT_EQ(first.openSource(), TWRC_SUCCESS);
  // A failure of the first application leaves a condition code to read.
  TW_UINT32 group = 0;
  EXPECT_EQ(first.toSource(DG_CONTROL, DAT_XFERGROUP, MSG_QUERYSUPPORT, &group), TWRC_FAILURE);

  // The library is already mapped, so this gives the same instance and the calls below meet the
  // state the first application left. The FreeLibrary further down only drops this extra
  // reference.
  HMODULE ds = LoadLibraryW(path.c_str());
  auto entry = reinterpret_cast<DSENTRYPROC>(GetProcAddress(ds, "DS_Entry"));
  TW_IDENTITY other{};
  other.Id = first.identity().Id + 50;
  TW_STATUS status{};
  TW_IDENTITY id{};
  for (TW_UINT16 msg : {MSG_OPENDS, MSG_CLOSEDS, MSG_GET})
    EXPECT_EQ(entry(&other, DG_CONTROL, DAT_IDENTITY, msg, &id), TWRC_DATANOTAVAILABLE);
  // Reading the status normally uses up the code, so the refusal also protects the one that waits
  // for the first application.
  EXPECT_EQ(entry(&other, DG_CONTROL, DAT_STATUS, MSG_GET, &status), TWRC_DATANOTAVAILABLE);
  TW_EVENT event{};
  EXPECT_EQ(entry(&other, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event), TWRC_DATANOTAVAILABLE);
  FreeLibrary(ds);
  // The first keeps the source and its condition code.
  EXPECT_EQ(first.status(), TWCC_BADPROTOCOL);
  EXPECT_EQ(first.closeSource(), TWRC_SUCCESS);
}

// Reading the condition code resets it: the second call finds TWCC_SUCCESS although no other
// operation came between.
TEST_F(DataSourceTest, StatusGivesAFailuresCodeOnce) {
  installSource();
  Application app;
  app.openManager();
  ASSERT_EQ(app.openSource(), TWRC_SUCCESS);
  TW_UINT32 any = 0;
  EXPECT_EQ(app.toSource(DG_IMAGE, DAT_CIECOLOR, MSG_GET, &any), TWRC_FAILURE);
  EXPECT_EQ(app.status(), TWCC_BADPROTOCOL);
  EXPECT_EQ(app.status(), TWCC_SUCCESS);
}

struct UnknownTriplet {
  const char* name;
  TW_UINT32 dg;
  TW_UINT16 dat;
  TW_UINT16 msg;
};

// The rows go wrong first in the group, then in the data type, then in the message. DAT_IMAGEINFO
// sent to the control group is refused as well, so a data type counts only within its own group.
const UnknownTriplet kUnknown[] = {
    {"AudioGroup", DG_AUDIO, DAT_IDENTITY, MSG_GET},
    {"UnknownGroup", 0x40, DAT_STATUS, MSG_GET},
    {"UnknownControlDat", DG_CONTROL, 0x0777, MSG_GET},
    {"ImageDatInControl", DG_CONTROL, DAT_IMAGEINFO, MSG_GET},
    {"UnknownImageDat", DG_IMAGE, DAT_CIECOLOR, MSG_GET},
    {"IdentityMessage", DG_CONTROL, DAT_IDENTITY, MSG_SET},
    {"StatusMessage", DG_CONTROL, DAT_STATUS, MSG_SET},
    {"UserInterfaceMessage", DG_CONTROL, DAT_USERINTERFACE, MSG_GET},
    {"XferGroupMessage", DG_CONTROL, DAT_XFERGROUP, MSG_QUERYSUPPORT},
};

class UnknownTripletTest : public DataSourceTest,
                           public ::testing::WithParamInterface<UnknownTriplet> {};

TEST_P(UnknownTripletTest, AnswersBadProtocol) {
  installSource();
  Application app;
  app.openManager();
  ASSERT_EQ(app.openSource(), TWRC_SUCCESS);
  // One zeroed block of 256 bytes serves every row, whichever structure its data type names.
  TW_UINT32 data[64] = {};
  const auto& t = GetParam();
  EXPECT_EQ(app.toSource(t.dg, t.dat, t.msg, data), TWRC_FAILURE);
  EXPECT_EQ(app.status(), TWCC_BADPROTOCOL);
}

INSTANTIATE_TEST_SUITE_P(Triplets, UnknownTripletTest, ::testing::ValuesIn(kUnknown),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DataSourceTest, EnableWithoutUserInterfaceSendsXferReadyBeforeReturning) {
  installSource();
  Application app;
  app.openManager();
  ASSERT_EQ(app.openSource(), TWRC_SUCCESS);
  // Registered before the enable, because the message is delivered while that call is still
  // running. Without a callback it waits, as the next test shows.
  ASSERT_EQ(app.registerCallback(&recordCallback), TWRC_SUCCESS);
  EXPECT_EQ(app.enable(FALSE), TWRC_SUCCESS);
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received[0], MSG_XFERREADY);
  EXPECT_EQ(host::threadExecutionState(), ES_SYSTEM_REQUIRED);
  // State 6: enable again is out of sequence; disable returns to state 4.
  EXPECT_EQ(app.enable(FALSE), TWRC_FAILURE);
  EXPECT_EQ(app.status(), TWCC_SEQERROR);
  EXPECT_EQ(app.disable(), TWRC_SUCCESS);
  // The source is back in state 4, where there is nothing left to disable.
  EXPECT_EQ(app.disable(), TWRC_FAILURE);
  EXPECT_EQ(app.status(), TWCC_SEQERROR);
}

// The waiting message is handed over once: the first event call takes it and answers TWRC_DSEVENT,
// the second finds nothing. The event carries no window message, which does not hold the pending
// one back.
TEST_F(DataSourceTest, XferReadyWaitsForTheNextProcessEventWithoutCallback) {
  installSource();
  Application app;
  app.openManager();
  ASSERT_EQ(app.openSource(), TWRC_SUCCESS);
  ASSERT_EQ(app.enable(FALSE), TWRC_SUCCESS);
  TW_EVENT event{nullptr, MSG_NULL};
  EXPECT_EQ(app.toSource(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event), TWRC_DSEVENT);
  EXPECT_EQ(event.TWMessage, MSG_XFERREADY);
  EXPECT_EQ(app.toSource(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event), TWRC_NOTDSEVENT);
}

TEST_F(DataSourceTest, UserInterfaceAndSettingsOnlyShowTheDialog) {
  installSource();
  Application app;
  app.openManager();
  ASSERT_EQ(app.openSource(), TWRC_SUCCESS);
  // Goes through the top-level windows of the standard dialog class and knows the source's dialog
  // by its control 1009. Each search resumes after the last window found, so another dialog does
  // not end it.
  auto shown = [] {
    for (HWND w = FindWindowExW(nullptr, nullptr, u"#32770", nullptr); w != nullptr;
         w = FindWindowExW(nullptr, w, u"#32770", nullptr))
      if (IsWindowVisible(w) && GetDlgItem(w, 1009) != nullptr) return w;
    // The cast keeps both returns at type HWND, which the deduced return type of the lambda
    // requires.
    return static_cast<HWND>(nullptr);
  };
  EXPECT_EQ(app.enable(TRUE), TWRC_SUCCESS);
  EXPECT_NE(shown(), nullptr);
  EXPECT_EQ(app.disable(), TWRC_SUCCESS);
  // Met whether the dialog is hidden or destroyed, since the search accepts only visible windows.
  EXPECT_EQ(shown(), nullptr);
  // Settings only shows the dialog whatever ShowUI says.
  EXPECT_EQ(app.enable(FALSE, MSG_ENABLEDSUIONLY), TWRC_SUCCESS);
  ASSERT_NE(shown(), nullptr);
  WCHAR text[32] = {};
  // Control 1002 carries the caption that a settings-only dialog shows, with no scan to start.
  GetWindowTextW(GetDlgItem(shown(), 1002), text, 32);
  EXPECT_EQ(std::u16string(text), u"&OK");
  EXPECT_EQ(app.disable(), TWRC_SUCCESS);
}

TEST_F(DataSourceTest, OpenTwiceIsOutOfSequence) {
  std::u16string path = installSource();
  Application app;
  app.openManager();
  ASSERT_EQ(app.openSource(), TWRC_SUCCESS);
  HMODULE ds = LoadLibraryW(path.c_str());
  auto entry = reinterpret_cast<DSENTRYPROC>(GetProcAddress(ds, "DS_Entry"));
  // A copy, so whatever the source writes does not reach the application's own record.
  TW_IDENTITY id = app.source();
  // Sent straight to the library with the identity that already holds the source, so the refusal
  // comes from the state and not from the application check.
  EXPECT_EQ(entry(&app.identity(), DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &id), TWRC_FAILURE);
  EXPECT_EQ(app.status(), TWCC_SEQERROR);
  FreeLibrary(ds);
}

TEST_F(DataSourceTest, XferGroupIsTheImageGroupInStatesFourToSix) {
  installSource();
  Application app;
  app.openManager();
  ASSERT_EQ(app.openSource(), TWRC_SUCCESS);
  for (TW_UINT16 msg : {MSG_GET, MSG_GETCURRENT, MSG_GETDEFAULT, MSG_RESET}) {
    // The upper half is filled to show that it survives: the result is 0xABCD0002, where a plain
    // overwrite would leave 2.
    TW_UINT32 group = 0xABCD0000;
    EXPECT_EQ(app.toSource(DG_CONTROL, DAT_XFERGROUP, msg, &group), TWRC_SUCCESS);
    EXPECT_EQ(group, 0xABCD0000u | DG_IMAGE);
  }
  TW_UINT32 group = 0;
  // Setting succeeds even for 0, which is not the image group.
  EXPECT_EQ(app.toSource(DG_CONTROL, DAT_XFERGROUP, MSG_SET, &group), TWRC_SUCCESS);
}

// The name given to the application is all that differs from a plain open.
TEST_F(DataSourceTest, PushScanHelperOpensOnUsb) {
  installSource();
  Application app("Vadu Zazar Izazudo");
  app.openManager();
  EXPECT_EQ(app.openSource(), TWRC_SUCCESS);
}

TEST_F(DataSourceTest, EvaluationModeSetsTheDeviceLocaleAtOpen) {
  installSource();
  // Has to be in the source's folder before the open, which is when the locale is set.
  ASSERT_TRUE(twaintest::writeHostFile(
      std::u16string(twaintest::kSourceFolder) + u"TV M318t for Ravelline TQ7140.def",
      "[PREFERENCE]\r\nEVALUATION=1\r\n"));
  Application app;
  app.openManager();
  ASSERT_EQ(app.openSource(), TWRC_SUCCESS);
  // Exactly one locale call, so the setting is applied once per open.
  ASSERT_EQ(host::twainOutside().device.locales.size(), 1u);
  EXPECT_EQ(host::twainOutside().device.locales[0], u"XXX");
}

}  // namespace
