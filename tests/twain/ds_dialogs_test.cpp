// tests/twain/ds_dialogs_test.cpp - the Settings dialog, the device error dialog and the
// progress dialog as a user meets them during a scan

#include "support/twain_session.h"

#include "host/htmlhelp.h"
#include "host/messagebox.h"
#include "host/picture.h"
#include "host/printhost.h"
#include "host/registry.h"
#include "host/text.h"
#include "host/window.h"
#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/ds_dialogs.h"
#include "qvtwain/message_box.h"
#include "qvtwain/scan_exec.h"
#include "qvtwain/trace.h"
#include "win/commctrl.h"
#include "win/file.h"
#include "win/htmlhelp.h"
#include "win/memory.h"
#include "win/profile.h"
#include "win/resource.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using namespace dsdlg;

// Also the caption hiddenMainDialog gives its window, so the Help test can expect this same text
// with " (USB)" added.
constexpr char16_t kTitle[] = u"TV M318t for Ravelline TQ7140";
constexpr char16_t kGuideKey[] = u"SOFTWARE\\Tarvenic\\TQ7140 Scanner\\Guide";

// The dialogs run inside the call under test, so a test registers its dialog scripts and queues
// its message box answers before it calls scan() or settings(). The scripted callback then plays
// the user and has to end the dialog itself, by OK or Cancel.
class DialogsTest : public twaintest::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    host::setFontFamilies(host::systemFontFamilies());
    // Done on both sides of a test, so that a scan dialog set or left over by one test does not
    // reach the next.
    ResetScanDialogs();
  }
  void TearDown() override {
    // The image handle belongs to the fixture; a test only looks at it.
    if (image_ != nullptr) GlobalFree(image_);
    ResetScanDialogs();
    SetTraceFlags(0);
    SessionTest::TearDown();
  }
  /// An open session set for a 1 x 1 inch colour scan at 100 dpi into \p destination.
  void prepare(TW_INT32 destination = 2) {
    // One inch each way at 100 dpi gives 100 x 100 pixels. The progress test counts on these 100
    // lines when it works out its percentages.
    open();
    SetColourMode(ds(), 5);
    ds().XResolution = ds().YResolution = 100;
    ds().XScaling = 1.0;
    ds().Frame = {0, 0, 1, 1};
    ds().sizeCheckFlag = destination;
    ds().progressPeriod = 2;
    ds().ShowUI = 1;  // device messages show with the user interface
  }
  /// The device reserves only with the password "right", which is not stored.
  void wrongPassword() {
    prepare();
    script().checkPassword = true;
    script().expectedPassword = u"right";
  }
  int scan() {
    // Frees the result of an earlier scan and clears the handle, so a null image_ afterwards means
    // that this scan delivered nothing.
    if (image_ != nullptr) GlobalFree(image_);
    image_ = nullptr;
    return ScanImageToHandle(ds(), rc_, image_);
  }
  host::TwainScanScript& script() { return host::twainOutside().device.scan; }
  std::u16string text(int id) {
    std::u16string t;
    ds().language.GetStringTo(id, t);
    return t;
  }
  /// The "Password" value of "ScanConfig.cfg" ("-" when there is none).
  std::u16string storedPassword() {
    // The default "-" keeps two cases apart: "-" means that no value was ever written, while an
    // empty text means that an empty password was stored.
    WCHAR b[300] = {};
    GetPrivateProfileStringW(u"Scanner Configuration", u"Password", u"-", b, 300,
                             ds().preference.SettingsFile().c_str());
    return b;
  }
  /// The password field of the Settings dialog \p d.
  static HWND passwordField(HWND d) {
    // The tab item keeps its page window in lParam. The edit field is a child of that page, and
    // GetDlgItem searches direct children only, so asking the dialog itself would not find it.
    HWND tab = GetDlgItem(d, kSettingsTab);
    TCITEMW item{};
    item.mask = TCIF_PARAM;
    SendMessageW(tab, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return GetDlgItem(reinterpret_cast<HWND>(item.lParam), kPasswordEdit);
  }
  /// Runs the Settings dialog from the session with \p user acting in it.
  INT_PTR settings(std::function<void(HWND)> user) {
    host::scriptDialog(u"#60929", std::move(user));
    return RunSettingsDialog(ds(), ds().hMainDlg);
  }
  /// The session's main dialog as a source without user interface has it: hidden.
  HWND hiddenMainDialog() {
    // Without WS_VISIBLE the window stays hidden. It is stored in hMainDlg because the dialogs
    // take their main window from the session: as the owner of the progress dialog and for the
    // caption that names the connection.
    HWND main = CreateWindowExW(0, u"#32770", kTitle, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                ds().hModule, nullptr);
    ds().hMainDlg = main;
    return main;
  }

  // Starts at a value that no test expects, so a return code of 0 or 1 must have been written by
  // the scan.
  TW_UINT16 rc_ = 99;
  BYTE* image_ = nullptr;
};

// ---- Settings dialog ----

TEST_F(DialogsTest, AWrongPasswordTypedAgainRetriesTheReservation) {
  // No password is stored, so the first reservation fails and question 60206 appears. Yes opens
  // the Settings dialog, and OK there leads to the second reservation with the typed text, hence
  // two reserve calls and one message box.
  wrongPassword();
  host::queueMessageBoxAnswer(IDYES);
  // Proves that the script ran. If the dialog never opened, the expectations inside the callback
  // would be skipped without a failure.
  bool looked = false;
  host::scriptDialog(u"#60929", [&](HWND d) {
    looked = true;
    EXPECT_EQ(host::windowText(d), u"Settings");
    EXPECT_EQ(host::windowText(GetDlgItem(d, IDOK)), u"OK");
    EXPECT_EQ(host::windowText(GetDlgItem(d, kHelpButton)), u"&Help");
    HWND field = passwordField(d);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(IsWindowVisible(field));
    EXPECT_EQ(GetFocus(), field);
    EXPECT_NE(GetWindowLongPtrW(field, GWL_STYLE) & ES_PASSWORD, 0);
    EXPECT_EQ(SendMessageW(field, EM_GETLIMITTEXT, 0, 0), 127);
    EXPECT_TRUE(host::type(field, u"right"));
    EXPECT_TRUE(host::click(GetDlgItem(d, IDOK)));
  });
  ASSERT_EQ(scan(), 1);
  EXPECT_TRUE(looked);
  EXPECT_EQ(rc_, 0);
  EXPECT_NE(image_, nullptr);
  EXPECT_EQ(script().reserveCalls, 2);
  EXPECT_EQ(script().lastPassword, u"right");
  // Five characters are one cipher block: 16 hexadecimal digits.
  EXPECT_EQ(storedPassword(), ds().preference.EncryptedPassword());
  EXPECT_EQ(storedPassword().size(), 16u);
  auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, text(60206));
}

// One way of giving up on the password. The answer decides whether the Settings dialog opens at
// all, and the connection decides which device message closes the scan.
struct RefusalCase {
  const char* name;
  int answer;  // to question 60206
  TW_INT32 usb;
  int message;
};

// The first two rows differ only in the answer and end in the same message. The last two differ
// only in the connection, which changes 60204 to 60209.
const RefusalCase kRefusals[] = {
    {"NoOverUsb", IDNO, 1, 60204},
    {"CancelOverUsb", IDYES, 1, 60204},
    {"CancelOverTheNetwork", IDYES, 0, 60209},
};

class PasswordRefusalTest : public DialogsTest,
                            public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PasswordRefusalTest, EndsWithTheDeviceMessage) {
  const RefusalCase& c = GetParam();
  wrongPassword();
  ds().fUSB = c.usb;
  host::queueMessageBoxAnswer(c.answer);
  // Registered in every case, but used only after Yes. With No the dialog count at the end must be
  // 0.
  host::scriptDialog(u"#60929", [](HWND d) {
    host::type(passwordField(d), u"wrong");
    host::click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(scan(), 0);
  EXPECT_EQ(rc_, 1);
  // Cancel in the dialog does not lead to a second reservation, although a text was typed.
  EXPECT_EQ(script().reserveCalls, 1);
  EXPECT_EQ(storedPassword(), u"-");  // Cancel stores nothing
  auto boxes = host::messageBoxes();
  // The first box is the question about the password, the second the device message under test.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, text(c.message));
  EXPECT_EQ(host::dialogs().size(), c.answer == IDYES ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, PasswordRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& i) { return std::string(i.param.name); });

// With isSBMScan set, the typed password still serves the retry and stays in the preferences
// object, but the configuration file gets no value, so storedPassword() gives its default "-".
TEST_F(DialogsTest, ASharedScanKeepsThePasswordToTheProcess) {
  wrongPassword();
  ds().isSBMScan = 1;
  host::queueMessageBoxAnswer(IDYES);
  host::scriptDialog(u"#60929", [](HWND d) {
    host::type(passwordField(d), u"right");
    host::click(GetDlgItem(d, IDOK));
  });
  ASSERT_EQ(scan(), 1);
  EXPECT_EQ(script().lastPassword, u"right");
  EXPECT_EQ(ds().preference.Password(), u"right");
  EXPECT_EQ(storedPassword(), u"-");
}

TEST_F(DialogsTest, OnlyAnEditedFieldIsStored) {
  open();
  // Puts a known password into the file first. Its six characters fit one cipher block, which is
  // 16 hexadecimal digits, and the same digits must still be there after OK on the untouched
  // field.
  ASSERT_TRUE(ds().preference.EncryptPassword(u"stored"));
  ds().preference.SavePassword(0);
  const std::u16string cipher = storedPassword();
  ASSERT_EQ(cipher.size(), 16u);

  // The stored password never shows; OK on the untouched field keeps it.
  EXPECT_EQ(settings([](HWND d) {
              EXPECT_EQ(host::windowText(passwordField(d)), u"");
              host::click(GetDlgItem(d, IDOK));
            }),
            IDOK);
  EXPECT_EQ(ds().preference.Password(), u"stored");
  EXPECT_EQ(storedPassword(), cipher);

  // A field the user cleared stores an empty value.
  EXPECT_EQ(settings([](HWND d) {
              HWND field = passwordField(d);
              // The field is empty when the dialog opens, so a character has to be typed and
              // removed again. Only that marks the field as edited; leaving it alone would repeat
              // the case above and keep the old password.
              host::type(field, u"x");
              SendMessageW(field, EM_SETSEL, 0, -1);
              host::key(field, VK_BACK);
              host::click(GetDlgItem(d, IDOK));
            }),
            IDOK);
  EXPECT_EQ(ds().preference.Password(), u"");
  EXPECT_EQ(storedPassword(), u"");
}

TEST_F(DialogsTest, ATextTheCipherRefusesKeepsTheDialogOpen) {
  host::setAnsiCodePage(932);  // a double-byte code page: 8 characters are 16 bytes
  open();
  // Each of these characters takes two bytes in code page 932, so the text stays far below the
  // field's limit of 127 characters and yet comes to 16 bytes.
  const std::u16string refused(8, u'\u65e5');
  EXPECT_EQ(settings([&](HWND d) {
              HWND field = passwordField(d);
              host::type(field, refused);
              host::click(GetDlgItem(d, IDOK));
              EXPECT_TRUE(IsWindowVisible(d));
              EXPECT_EQ(ds().preference.isSaveError, 1);
              // Both start at values other than the expected 0 and 8, so a message that fills in
              // nothing fails the test. The whole refused text must be selected, ready to be typed
              // over.
              DWORD start = 1, end = 0;
              SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                           reinterpret_cast<LPARAM>(&end));
              EXPECT_EQ(start, 0u);
              EXPECT_EQ(end, 8u);
              EXPECT_EQ(GetFocus(), field);
              // OK was refused and the dialog is still running, so Cancel is what ends it and
              // gives the IDCANCEL result.
              host::click(GetDlgItem(d, IDCANCEL));
            }),
            IDCANCEL);
  EXPECT_EQ(storedPassword(), u"-");
  EXPECT_EQ(ds().preference.Password(), u"");
}

TEST_F(DialogsTest, HelpOpensTheSettingsTopicWhenThereIsAHelpFile) {
  ASSERT_TRUE(twaintest::installHelpFile("ENU"));
  open();
  ds().ShowUI = 1;
  // Has to exist before the dialog runs, because OK writes the connection into this window's
  // caption.
  HWND main = hiddenMainDialog();
  settings([](HWND d) {
    EXPECT_TRUE(host::click(GetDlgItem(d, kHelpButton)));
    host::type(passwordField(d), u"abc");
    host::click(GetDlgItem(d, IDOK));
  });
  auto calls = host::htmlHelpCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().command, HH_DISPLAY_TOPIC);
  const std::u16string topic = u"::/html\\scan_settings_tool.htm";
  // The topic is compared from the end of the name, since the path of the help file stands before
  // it. This check comes first so that the subtraction below cannot wrap around.
  ASSERT_GE(calls.back().file.size(), topic.size());
  EXPECT_EQ(calls.back().file.substr(calls.back().file.size() - topic.size()), topic);
  EXPECT_NE(calls.back().answer, nullptr);
  // With the user interface shown, OK names the connection in the main dialog's caption.
  EXPECT_EQ(host::windowText(main), std::u16string(kTitle) + u" (USB)");
}

TEST_F(DialogsTest, NoHelpFileDisablesHelp) {
  open();
  settings([](HWND d) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kHelpButton)));
    EXPECT_FALSE(host::click(GetDlgItem(d, kHelpButton)));
    host::click(GetDlgItem(d, IDCANCEL));
  });
  // Other help commands may have been recorded; only the display of a topic is ruled out.
  for (const auto& call : host::htmlHelpCalls()) EXPECT_NE(call.command, HH_DISPLAY_TOPIC);
}

// ---- Device error dialog ----

TEST_F(DialogsTest, AJamWithAGuidePathShowsTheDeviceErrorDialog) {
  ASSERT_TRUE(twaintest::installHelpFile("ENU"));
  ASSERT_TRUE(twaintest::installUserGuide());
  // With a guide path in the registry the jam is shown in dialog #120 in place of a plain message
  // box, which is why messageBoxes() has to be empty at the end.
  host::setRegString(HKEY_LOCAL_MACHINE, kGuideKey, u"GUIDEPATH", twaintest::kGuideFile);
  prepare();
  // The device script returns this value when the scan starts, and the source turns it into the
  // paper jam condition checked below.
  script().startResults = {0x25300};
  int nested = 0;
  host::scriptDialog(u"#120", [&](HWND d) {
    EXPECT_TRUE(MessageShowing());
    EXPECT_EQ(host::windowText(d), kTitle);
    EXPECT_EQ(host::windowText(GetDlgItem(d, kErrorText)), text(60202) + u"\n[1000:6008]");
    EXPECT_EQ(host::windowText(GetDlgItem(d, IDOK)), u"&OK");
    EXPECT_EQ(host::windowText(GetDlgItem(d, kShowMeHowButton)), u"Show Me How");
    EXPECT_NE(SendDlgItemMessageW(d, kErrorIcon, STM_GETICON, 0, 0), 0);  // IDI_HAND
    // No Close in the window menu: the close box leaves it open.
    EXPECT_EQ(GetMenuState(GetSystemMenu(d, FALSE), static_cast<UINT>(SC_CLOSE), MF_BYCOMMAND),
              static_cast<UINT>(-1));
    host::close(d);
    EXPECT_TRUE(IsWindowVisible(d));
    // A question meanwhile is answered No, unshown.
    nested = QuestionMessageBox(d, 60206, &ds(), MB_YESNO);
    // Show Me How opens the guide page and leaves the dialog running; the click on OK after it
    // gives the dialog its result.
    EXPECT_TRUE(host::click(GetDlgItem(d, kShowMeHowButton)));
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(scan(), 0);
  EXPECT_EQ(rc_, 1);
  EXPECT_EQ(ds().DSStatus.ConditionCode, TWCC_PAPERJAM);
  EXPECT_EQ(nested, IDNO);
  EXPECT_FALSE(MessageShowing());
  EXPECT_TRUE(host::messageBoxes().empty());
  auto shown = host::dialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].templateName, u"#120");
  EXPECT_EQ(shown[0].result, IDOK);
  auto calls = host::htmlHelpCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().file, std::u16string(twaintest::kGuideFile) + u"::/ug_jam_adf.htm");
  EXPECT_NE(calls.back().answer, nullptr);
}

// ---- Progress dialog ----

TEST_F(DialogsTest, TheProgressBarPaintsItsPositionAndCancelStopsTheScan) {
  prepare(1);  // to a file, block by block
  ds().ShowUI = 0;
  ds().Indicators = 1;
  SetTraceFlags(2);
  HWND main = hiddenMainDialog();
  script().blockLines = 37;  // 37 of 100 lines a block: 18 %, then 37 %
  WCHAR folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  // Counts the files in the temporary folder whose names start with "TV". The counts before and
  // after the scan must agree, so a cancelled scan leaves no file of its own behind. A folder that
  // cannot be read counts as 0.
  auto tempFiles = [&] {
    size_t n = 0;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(host::hostPath(folder), ec))
      n += e.path().filename().string().rfind("TV", 0) == 0 ? 1 : 0;
    return n;
  };
  const size_t before = tempFiles();
  // Created before the scan so that its first state can be checked: the owner is disabled and
  // Cancel cannot be pressed yet.
  ASSERT_EQ(CreateProgressDialog(ds()), 1);
  HWND dialog = ds().hProgressDlg;
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), main);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_FALSE(IsWindowEnabled(main));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_APPSTARTING));
  EXPECT_EQ(host::windowText(dialog), kTitle);
  EXPECT_EQ(host::windowText(GetDlgItem(dialog, IDCANCEL)), u"&Cancel");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)));

  std::optional<host::Picture> at37;
  script().beforeBlock = [&](int block) {
    // Blocks count from 0, so this is the moment before the third one. By then 74 of 100 lines
    // have arrived, and with the scan's lines counting half that is 37 %. The click succeeds, so
    // Cancel has been enabled by now.
    if (block != 2) return;
    at37 = host::renderWindow(dialog);
    EXPECT_TRUE(host::click(GetDlgItem(dialog, IDCANCEL)));
  };
  // A cancelled scan still returns 1. The cancellation shows in rc_ and in the missing image, not
  // in the return value.
  EXPECT_EQ(scan(), 1);
  EXPECT_EQ(rc_, TWRC_CANCEL);
  EXPECT_EQ(ds().DSStatus.ConditionCode, TWCC_OPERATIONERROR);
  EXPECT_EQ(image_, nullptr);
  EXPECT_EQ(tempFiles(), before);
  EXPECT_EQ(ds().fCancelByUser, 1);
  EXPECT_NE(twaintest::readLog().find("  Cancel by User."), std::string::npos);

  // 37 %: the gradient up to the bar's edge, the window colour after it.
  ASSERT_TRUE(at37);
  HWND bar = GetDlgItem(dialog, kProgressBar);
  RECT d{}, b{};
  GetWindowRect(dialog, &d);
  GetWindowRect(bar, &b);
  const int width = b.right - b.left;
  // The picture's origin is the dialog window's corner, so the dialog's position is taken off the
  // bar's screen position. A bar 200 pixels wide would have its edge 74 pixels from its left side;
  // split - 1 is the last filled column and split the first empty one.
  const int split = b.left - d.left + width * 37 / 100;
  const int bottom = b.bottom - d.top - 1;
  const COLORREF done = at37->at(split - 1, bottom), rest = at37->at(split, bottom);
  EXPECT_GT(GetBValue(done), GetRValue(done)) << std::hex << done;
  EXPECT_LT(GetRValue(done), 16);
  EXPECT_EQ(rest, GetSysColor(COLOR_WINDOW));
  // The gradient runs from this light blue in the top row to a dark blue in the bottom row, where
  // red has dropped below 16.
  const COLORREF top = at37->at(b.left - d.left + 1, b.top - d.top);
  EXPECT_EQ(top, RGB(128, 128, 255));
  // The text "37%" lies right of the edge, in the window text colour.
  int dark = 0;
  for (int y = b.top - d.top; y < b.bottom - d.top; ++y)
    for (int x = split; x < b.right - d.left; ++x)
      dark += at37->at(x, y) == GetSysColor(COLOR_WINDOWTEXT) ? 1 : 0;
  EXPECT_GT(dark, 10);

  // Destroying the dialog also clears the session's handle and enables the main dialog again.
  ScanProgressDialog().Destroy();
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(ds().hProgressDlg, nullptr);
  EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(DialogsTest, PositionZeroAlwaysRepaints) {
  prepare();
  ds().Indicators = 1;
  ASSERT_EQ(CreateProgressDialog(ds()), 1);
  HWND bar = GetDlgItem(ds().hProgressDlg, kProgressBar);
  auto dirtyAfter = [&](WPARAM position) {
    // Paints whatever is still outstanding first, so the update region read afterwards comes from
    // the position message alone. Sending 50 twice therefore gives true, then false, while 0 gives
    // true both times.
    UpdateWindow(bar);
    SendMessageW(bar, kProgressPosition, position, 0);
    RECT r{};
    return GetUpdateRect(bar, &r, FALSE) != FALSE;
  };
  EXPECT_TRUE(dirtyAfter(0));
  EXPECT_TRUE(dirtyAfter(0));
  EXPECT_TRUE(dirtyAfter(50));
  EXPECT_FALSE(dirtyAfter(50));
  // The range messages are swallowed: the bar keeps per cent.
  EXPECT_EQ(SendMessageW(bar, PBM_SETRANGE32, 0, 1000), 1);
  EXPECT_TRUE(dirtyAfter(0));
}

}  // namespace
