// tests/platform/dialog_test.cpp - dialogs from templates, the modal loop, the dialog
// manager's keyboard, and the standard controls acted on as a user

#include "win/user.h"

#include "host/host.h"
#include "host/messagebox.h"
#include "host/module.h"
#include "host/picture.h"
#include "host/sample_device.h"
#include "host/window.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/module.h"
#include "win/resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace dialog_test {

// Builds dialogs from resource templates, acts on their controls as a user would, and checks the
// notifications, focus and state that follow. DialogTest loads the sample library and clears the
// globals; ControlsProc answers the dialog's messages and appends what it sees to those globals
// for the tests to read. Modal tests must register the user's script before DialogBoxParamW, which
// returns once the dialog has ended, while modeless ones act directly after creation. Later tests
// feed in damaged templates or register parent windows of their own to see how a control copes
// with what its parent does.
constexpr char16_t kLibrary[] = u"C:\\Drivers\\TQ\\tq7140res.dll";
constexpr int kControls = 1200;
constexpr int kEdit = 1205, kCheck = 1201, kPortrait = 1202, kLandscape = 1203, kList = 1206,
              kCombo = 1208, kListBox = 1207, kScroll = 1209;

// One WM_COMMAND as the parent received it. The focus has to be captured during the message,
// because a control's kill-focus notice arrives when the next control already holds the focus.
struct Notice {
  WORD id;
  WORD code;
  HWND focus;  // GetFocus while the parent handled it
};
// Global because a dialog procedure is a plain function with no access to the test object. Entries
// stay in order of arrival, and tests clear the list before the action they want to observe.
std::vector<Notice> g_notices;
struct Scroll {
  WORD code;
  HWND bar;
};
std::vector<Scroll> g_scrolls;
// What WM_INITDIALOG returns. TRUE lets the dialog manager set the focus; FALSE makes ControlsProc
// focus the check box itself. It has to be set before the dialog is created.
BOOL g_initAnswer = TRUE;
// When set, a command from the check box opens a message box whose answer ends the dialog, so an
// answer should be queued first.
bool g_boxOnCheck = false;

// For ordinary messages TRUE means handled and FALSE leaves the message to the dialog manager.
// WM_INITDIALOG is different: its answer decides about the focus.
INT_PTR CALLBACK ControlsProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      // Each list gets two items, so index 1 means "Letter" in the combo box and "Tray 2" in the
      // list box.
      SendDlgItemMessageW(dlg, kList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A4"));
      SendDlgItemMessageW(dlg, kList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Letter"));
      SendDlgItemMessageW(dlg, kListBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Tray 1"));
      SendDlgItemMessageW(dlg, kListBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Tray 2"));
      if (!g_initAnswer) SetFocus(GetDlgItem(dlg, kCheck));
      return g_initAnswer;
    case WM_COMMAND: {
      const WORD id = LOWORD(static_cast<DWORD>(wp)), code = HIWORD(static_cast<DWORD>(wp));
      // Recorded before the id is looked at, so the command that ends the dialog is in the list
      // too.
      g_notices.push_back({id, code, GetFocus()});
      if (id == IDOK || id == IDCANCEL) {
        // For a modal dialog the id becomes the result of DialogBoxParamW. A modeless one is
        // merely hidden and still has to be destroyed.
        EndDialog(dlg, id);
        return TRUE;
      }
      if (id == kCheck && g_boxOnCheck) {
        // A nested box; its answer ends the dialog.
        EndDialog(dlg, MessageBoxW(dlg, u"Really?", u"Controls", MB_YESNO));
        return TRUE;
      }
      return FALSE;
    }
    // The return value says only that the message was handled. The answer the sender gets, 77, has
    // to go through DWLP_MSGRESULT.
    case WM_NOTIFY: SetWindowLongPtrW(dlg, DWLP_MSGRESULT, 77); return TRUE;
    case WM_HSCROLL: {
      // As a real parent: the bar tells, the parent moves the thumb.
      const WORD code = LOWORD(static_cast<DWORD>(wp));
      HWND bar = reinterpret_cast<HWND>(lp);
      g_scrolls.push_back({code, bar});
      const int pos = GetScrollPos(bar, SB_CTL);
      // Lines either way and a page down move the thumb. Other codes, such as SB_BOTTOM and
      // SB_ENDSCROLL, are recorded but leave it where it is.
      if (code == SB_LINEDOWN) SetScrollPos(bar, SB_CTL, pos + 1, TRUE);
      if (code == SB_LINEUP) SetScrollPos(bar, SB_CTL, pos - 1, TRUE);
      if (code == SB_PAGEDOWN) SetScrollPos(bar, SB_CTL, pos + 10, TRUE);
      return TRUE;
    }
  }
  return FALSE;
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    g_notices.clear();
    g_scrolls.clear();
    // Put back for each test, since a value left by an earlier one would change how the next
    // dialog starts or ends.
    g_initAnswer = TRUE;
    g_boxOnCheck = false;
    ASSERT_TRUE(host::installSampleFiles(u"C:\\Drivers\\TQ"));
    // The files must be installed first, as this opens one of them. Loaded as a data file, the
    // library serves its resources and none of its code runs.
    m_lib = LoadLibraryExW(kLibrary, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m_lib, nullptr);
  }
  // WM_INITDIALOG is handled inside the creation call, so the lists are already filled when the
  // handle comes back. The handle is null if the creation fails.
  HWND modeless() {
    return CreateDialogParamW(m_lib, MAKEINTRESOURCEW(kControls), nullptr, ControlsProc, 0);
  }
  // Filters the notices by control and keeps their order, so a test can compare a whole sequence.
  // Order between two controls is lost here; g_notices itself still has it.
  std::vector<WORD> codesOf(WORD id) const {
    std::vector<WORD> out;
    for (const Notice& n : g_notices)
      if (n.id == id) out.push_back(n.code);
    return out;
  }
  HMODULE m_lib = nullptr;
};

// One way for a modal dialog to end: what the user does, what DialogBoxParamW returns, and whether
// the host had to close the dialog.
struct ModalCase {
  const char* name;
  std::function<void(HWND)> script;  // null: no script
  INT_PTR result;
  bool closedByHost;
};

class DialogAnswerTest : public DialogTest, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(DialogAnswerTest, DialogBoxParamWAnswers) {
  // Set for all cases, although the box opens just in the one that clicks the check box. There the
  // queued IDYES travels through EndDialog and becomes the dialog's result.
  g_boxOnCheck = true;
  host::queueMessageBoxAnswer(IDYES);
  // Has to be registered before the modal call. "#1200" is the text form of the template's number.
  if (GetParam().script) host::scriptDialog(u"#1200", GetParam().script);
  // A real owner is needed because a modal dialog disables its owner while it runs, and the test
  // checks that this is undone.
  HWND owner = CreateWindowExW(0, u"#32770", u"App", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
  host::scriptDialog(u"#9999", [](HWND) {});  // for another template: not taken
  const INT_PTR r = DialogBoxParamW(m_lib, MAKEINTRESOURCEW(kControls), owner, ControlsProc, 0);
  EXPECT_EQ(r, GetParam().result);
  // One record, although two scripts may be registered: the one for "#9999" opens nothing.
  ASSERT_EQ(host::dialogs().size(), 1u);
  EXPECT_EQ(host::dialogs()[0].templateName, u"#1200");
  EXPECT_EQ(host::dialogs()[0].closedByHost, GetParam().closedByHost);
  EXPECT_EQ(host::dialogs()[0].result, GetParam().result);
  EXPECT_TRUE(IsWindowEnabled(owner));  // enabled again after the loop
  EXPECT_FALSE(IsWindow(host::dialogs()[0].window));
}

// The last two cases end with nobody having closed the dialog. The host then closes it with
// IDCANCEL and marks the record, so the modal loop does not wait forever.
const ModalCase kModal[] = {
    {"Ok", [](HWND d) { EXPECT_TRUE(host::click(GetDlgItem(d, IDOK))); }, IDOK, false},
    {"EnterPressesTheDefaultButton", [](HWND d) { host::key(GetDlgItem(d, kEdit), VK_RETURN); },
     IDOK, false},
    {"Escape", [](HWND d) { host::key(GetDlgItem(d, kEdit), VK_ESCAPE); }, IDCANCEL, false},
    {"CloseBox", [](HWND d) { EXPECT_TRUE(host::close(d)); }, IDCANCEL, false},
    {"NestedMessageBox", [](HWND d) { host::click(GetDlgItem(d, kCheck)); }, IDYES, false},
    {"ScriptLeavesItOpen", [](HWND) {}, IDCANCEL, true},
    {"NoScript", nullptr, IDCANCEL, true},
};
INSTANTIATE_TEST_SUITE_P(Modal, DialogAnswerTest, ::testing::ValuesIn(kModal),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DialogTest, MissingTemplateAndNonDialogFail) {
  // The modal call reports failure as -1, which differs from ids such as IDOK that EndDialog
  // passes on; the modeless call reports it as null.
  EXPECT_EQ(DialogBoxParamW(m_lib, MAKEINTRESOURCEW(4242), nullptr, ControlsProc, 0), -1);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(CreateDialogParamW(m_lib, MAKEINTRESOURCEW(4242), nullptr, ControlsProc, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  HWND dlg = modeless();
  ASSERT_NE(dlg, nullptr);
  // An edit is a window but not a dialog, so it has no modal loop to end.
  EXPECT_FALSE(EndDialog(GetDlgItem(dlg, kEdit), IDOK));
  EXPECT_EQ(GetLastError(), ERROR_WINDOW_NOT_DIALOG);
}

TEST_F(DialogTest, BuildsTheControlsOfTheTemplateInDialogUnits) {
  HWND dlg = modeless();
  ASSERT_NE(dlg, nullptr);
  WCHAR buf[32];
  GetWindowTextW(dlg, buf, 32);
  EXPECT_EQ(std::u16string(buf), u"Controls");
  const std::pair<int, const char16_t*> kClasses[] = {
      {1204, u"Static"},      {kEdit, u"Edit"},        {kCheck, u"Button"}, {kList, u"ComboBox"},
      {kListBox, u"ListBox"}, {kScroll, u"ScrollBar"}, {IDOK, u"Button"}};
  // Asserts the control first, so a missing one is reported by its id and not as a wrong class
  // name.
  for (const auto& [id, cls] : kClasses) {
    ASSERT_NE(GetDlgItem(dlg, id), nullptr) << id;
    GetClassNameW(GetDlgItem(dlg, id), buf, 32);
    EXPECT_EQ(std::u16string(buf), cls) << id;
  }
  GetDlgItemTextW(dlg, kEdit, buf, 32);
  EXPECT_EQ(std::u16string(buf), u"1");
  // Horizontal units are quarters of the base width and vertical ones eighths of the base height,
  // so 50 becomes 50 * 6 / 4 = 75.
  RECT r{50, 7, 90, 19};  // the edit's place in dialog units, base units 6 x 13
  ASSERT_TRUE(MapDialogRect(dlg, &r));
  RECT edit{};
  GetWindowRect(GetDlgItem(dlg, kEdit), &edit);
  POINT client{0, 0};  // the template places controls in the client area, inside the frame
  ClientToScreen(dlg, &client);
  EXPECT_EQ(edit.left - client.x, r.left);
  EXPECT_EQ(r.left, 75);
  EXPECT_EQ(r.bottom, 31);  // 19 * 13 / 8 rounded
  // The extra window data holds the message result, then the dialog procedure, then the user's
  // value. With 8-byte pointers that gives offsets 0, 8 and 16.
  EXPECT_EQ(DWLP_DLGPROC, static_cast<int>(sizeof(LRESULT)));
  EXPECT_EQ(DWLP_USER, static_cast<int>(2 * sizeof(void*)));
  SetWindowLongPtrW(dlg, DWLP_USER, 5);
  EXPECT_EQ(GetWindowLongPtrW(dlg, DWLP_USER), 5);
  EXPECT_EQ(SendMessageW(dlg, WM_NOTIFY, 0, 0), 77);  // through DWLP_MSGRESULT
}

TEST_F(DialogTest, InitDialogsAnswerDecidesTheFocus) {
  HWND dlg = modeless();
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kEdit));  // the first tab stop
  // Destroyed before the second dialog is made, so that the focus checked next can come only from
  // the new one.
  DestroyWindow(dlg);
  g_initAnswer = FALSE;
  dlg = modeless();
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kCheck));  // the procedure's choice stays
}

TEST_F(DialogTest, ModelessDialogUnderAnIsDialogMessageLoop) {
  HWND dlg = modeless();
  ShowWindow(dlg, SW_SHOW);
  HWND edit = GetDlgItem(dlg, kEdit);
  ASSERT_EQ(GetFocus(), edit);
  // A posted key does not follow the focus, so each one is addressed to the control that should
  // hold it by then: edit, check box, first radio button, second radio button.
  PostMessageW(edit, WM_KEYDOWN, VK_TAB, 0);
  PostMessageW(GetDlgItem(dlg, kCheck), WM_KEYDOWN, VK_TAB, 0);
  PostMessageW(GetDlgItem(dlg, kPortrait), WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(GetDlgItem(dlg, kLandscape), WM_KEYDOWN, VK_ESCAPE, 0);
  MSG m{};
  std::vector<HWND> focus;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    // A message that IsDialogMessageW took has been dealt with already; dispatching it as well
    // would let the key act twice.
    if (!IsDialogMessageW(dlg, &m)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    focus.push_back(GetFocus());
  }
  // A lower bound, because the loop may also fetch messages other than the four keys, such as
  // paints, which come after posted ones.
  ASSERT_GE(focus.size(), 4u);
  EXPECT_EQ(focus[0], GetDlgItem(dlg, kCheck));
  EXPECT_EQ(focus[1], GetDlgItem(dlg, kPortrait));
  EXPECT_EQ(focus[2], GetDlgItem(dlg, kLandscape));             // an arrow moves in the group...
  EXPECT_EQ(IsDlgButtonChecked(dlg, kLandscape), BST_CHECKED);  // ...and picks the radio button
  // Escape reaches the procedure as a command with the Cancel id and code 0, which is BN_CLICKED,
  // just as if the button had been pressed.
  EXPECT_EQ(codesOf(IDCANCEL), (std::vector<WORD>{BN_CLICKED}));
  EXPECT_FALSE(IsWindowVisible(dlg));  // a modeless dialog ended is hidden
}

TEST_F(DialogTest, ShiftTabGoesBackAndWraps) {
  HWND dlg = modeless();
  ShowWindow(dlg, SW_SHOW);
  // The last argument holds Shift down. The edit is the first tab stop, so going back wraps round
  // to the last one, Cancel.
  host::key(GetDlgItem(dlg, kEdit), VK_TAB, true);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDCANCEL));
  host::key(GetDlgItem(dlg, IDCANCEL), VK_TAB);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kEdit));
}

TEST_F(DialogTest, ScriptedUserGetsTheControlsCodes) {
  HWND dlg = modeless();
  ShowWindow(dlg, SW_SHOW);
  HWND edit = GetDlgItem(dlg, kEdit);
  // Drops what creating and showing the dialog may have reported, so the list holds just the
  // typing.
  g_notices.clear();
  // The dialog gave the edit the focus with its text selected; a number edit takes digits only.
  ASSERT_TRUE(host::type(edit, u"2x"));
  BOOL ok = FALSE;
  // The digit replaces the selected "1" and the letter is refused, so the text is "2". One
  // accepted character gives one EN_UPDATE and EN_CHANGE pair.
  EXPECT_EQ(GetDlgItemInt(dlg, kEdit, &ok, FALSE), 2u);
  EXPECT_TRUE(ok);
  EXPECT_EQ(codesOf(kEdit), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  g_notices.clear();
  // Choosing acts out the full gesture: focus, open the list, change the selection, confirm it,
  // close the list. The codes below are expected in that order.
  ASSERT_TRUE(host::choose(GetDlgItem(dlg, kList), 1));
  // Leaving the edit: EN_KILLFOCUS 0x200 while GetFocus answers the combo box.
  ASSERT_EQ(codesOf(kEdit), (std::vector<WORD>{EN_KILLFOCUS}));
  EXPECT_EQ(EN_KILLFOCUS, 0x200);
  EXPECT_EQ(g_notices[0].focus, GetDlgItem(dlg, kList));
  EXPECT_EQ(codesOf(kList), (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE,
                                               CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(CBN_SELENDOK, 9);
  WCHAR buf[16];
  GetDlgItemTextW(dlg, kList, buf, 16);
  EXPECT_EQ(std::u16string(buf), u"Letter");
  g_notices.clear();
  // The click takes the focus away from the combo box, which reports losing it; the check box
  // itself reports just the click.
  ASSERT_TRUE(host::click(GetDlgItem(dlg, kCheck)));
  EXPECT_EQ(IsDlgButtonChecked(dlg, kCheck), BST_CHECKED);
  EXPECT_EQ(codesOf(kList), (std::vector<WORD>{CBN_KILLFOCUS}));
  EXPECT_EQ(codesOf(kCheck), (std::vector<WORD>{BN_CLICKED}));
  ASSERT_TRUE(host::choose(GetDlgItem(dlg, kListBox), 1));
  EXPECT_EQ(codesOf(kListBox), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE}));
  EXPECT_EQ(SendDlgItemMessageW(dlg, kListBox, LB_GETCURSEL, 0, 0), 1);
  // Nothing reaches a disabled control.
  EnableWindow(GetDlgItem(dlg, kCheck), FALSE);
  g_notices.clear();
  EXPECT_FALSE(host::click(GetDlgItem(dlg, kCheck)));
  // An empty list shows that not even a focus change came out of the refused click.
  EXPECT_TRUE(g_notices.empty());
  EXPECT_EQ(IsDlgButtonChecked(dlg, kCheck), BST_CHECKED);
}

TEST_F(DialogTest, PushButtonReleasedOutsideIsNoClick) {
  HWND dlg = modeless();
  ShowWindow(dlg, SW_SHOW);
  HWND button = GetDlgItem(dlg, IDCANCEL);
  g_notices.clear();
  ASSERT_TRUE(host::mousePress(button, POINT{3, 3}));
  // The release goes to the same button although the point is 10 pixels left of it. A click counts
  // when both press and release are inside, as in the second pair at (3, 3) and (4, 4).
  ASSERT_TRUE(host::mouseRelease(button, POINT{-10, 3}));
  EXPECT_TRUE(codesOf(IDCANCEL).empty()) << "dragged off: abandoned";
  EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "no longer pushed";
  ASSERT_TRUE(host::mousePress(button, POINT{3, 3}));
  ASSERT_TRUE(host::mouseRelease(button, POINT{4, 4}));
  EXPECT_EQ(codesOf(IDCANCEL), (std::vector<WORD>{BN_CLICKED}));
}

TEST_F(DialogTest, PushButtonKeepsAndDrawsItsIcon) {
  HWND dlg = modeless();
  ShowWindow(dlg, SW_SHOW);
  HWND button = GetDlgItem(dlg, IDCANCEL);
  // A picture of the bare button, taken before any image is set. It serves twice: the icon must
  // change it, and removing the icon must bring it back pixel for pixel.
  const auto plain = host::renderWindow(button);
  ASSERT_TRUE(plain);
  auto icon = reinterpret_cast<LPARAM>(LoadIconW(nullptr, IDI_APPLICATION));
  ASSERT_NE(icon, 0);
  EXPECT_EQ(SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, icon), 0) << "none before";
  EXPECT_EQ(SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0), icon);
  EXPECT_EQ(SendMessageW(button, BM_GETIMAGE, IMAGE_BITMAP, 0), 0) << "kept apart";
  const auto shown = host::renderWindow(button);
  ASSERT_TRUE(shown);
  EXPECT_NE(shown->pixels, plain->pixels) << "the icon is drawn on the face";
  EXPECT_EQ(SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, 0), icon) << "the one replaced";
  const auto cleared = host::renderWindow(button);
  ASSERT_TRUE(cleared);
  EXPECT_EQ(cleared->pixels, plain->pixels);
}

TEST_F(DialogTest, ComboBoxKindsAndTheirParts) {
  HWND dlg = modeless();
  COMBOBOXINFO info{};
  // Win32 expects the caller to fill in the structure's size before the call.
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(GetDlgItem(dlg, kList), &info));
  EXPECT_EQ(info.hwndItem, GetDlgItem(dlg, kList));  // a drop-down list has no edit
  ASSERT_TRUE(GetComboBoxInfo(GetDlgItem(dlg, kCombo), &info));
  WCHAR cls[16];
  GetClassNameW(info.hwndItem, cls, 16);
  EXPECT_EQ(std::u16string(cls), u"Edit");
  GetClassNameW(info.hwndList, cls, 16);
  EXPECT_EQ(std::u16string(cls), u"ComboLBox");
  ShowWindow(dlg, SW_SHOW);
  g_notices.clear();
  // Typing goes to the edit inside the combo box. The combo box passes the changes on under its
  // own codes, so the dialog sees CBN_EDITUPDATE and CBN_EDITCHANGE.
  host::type(GetDlgItem(dlg, kCombo), u"A");
  EXPECT_EQ(codesOf(kCombo), (std::vector<WORD>{CBN_SETFOCUS, CBN_EDITUPDATE, CBN_EDITCHANGE}));
  // A drop-down list takes only a text it holds.
  EXPECT_EQ(SendDlgItemMessageW(dlg, kList, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Nope")),
            CB_ERR);
  // The match ignores case, so "a4" selects "A4" at index 0.
  EXPECT_EQ(SendDlgItemMessageW(dlg, kList, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"a4")), TRUE);
  EXPECT_EQ(SendDlgItemMessageW(dlg, kList, CB_GETCURSEL, 0, 0), 0);
}

// What is asked of a scroll bar and what it keeps. The highest position is the maximum when there
// is no page, and max - page + 1 with one.
struct ScrollCase {
  const char* name;
  SCROLLINFO set;  // fMask, range, page and position asked for
  int min, max;
  UINT page;
  int pos;  // what the bar keeps
};

class ScrollBarRangeTest : public DialogTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollBarRangeTest, KeepsThePositionWithinTheRangeLessThePage) {
  HWND bar = GetDlgItem(modeless(), kScroll);
  ASSERT_NE(bar, nullptr);
  SCROLLINFO si = GetParam().set;
  // The cases leave the size at 0, so it is filled in here.
  si.cbSize = sizeof si;
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), GetParam().pos);
  // Filled with values that no case expects, so a field the call leaves untouched fails its
  // comparison.
  SCROLLINFO got{sizeof got, SIF_ALL, -1, -1, 99, -1, -1};
  ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &got));
  EXPECT_EQ(got.nMin, GetParam().min);
  EXPECT_EQ(got.nMax, GetParam().max);
  EXPECT_EQ(got.nPage, GetParam().page);
  EXPECT_EQ(got.nPos, GetParam().pos);
  EXPECT_EQ(got.nTrackPos, GetParam().pos);
}

// A fresh bar has the range 0 to 0, which pulls the asked 5 back to 0. A page of 10 in 0 to 100
// gives 100 - 10 + 1 = 91 as the last position. The range 10 to 19 holds 10 positions, so a page
// of 50 is cut to 10 and the position to 10.
const ScrollCase kScrollCases[] = {
    {"EmptyRangeKeepsZero", {0, SIF_POS, 0, 0, 0, 5, 0}, 0, 0, 0, 0},
    {"PositionInRange", {0, SIF_RANGE | SIF_POS, 0, 100, 0, 40, 0}, 0, 100, 0, 40},
    {"PositionPastTheEnd", {0, SIF_RANGE | SIF_POS, 0, 100, 0, 500, 0}, 0, 100, 0, 100},
    {"PageTakesTheEnd", {0, SIF_ALL, 0, 100, 10, 100, 0}, 0, 100, 10, 91},
    {"PageCutToTheRange", {0, SIF_ALL, 10, 19, 50, 15, 0}, 10, 19, 10, 10},
    {"BelowTheStart", {0, SIF_ALL, -20, 20, 0, -50, 0}, -20, 20, 0, -20},
};
INSTANTIATE_TEST_SUITE_P(ScrollBar, ScrollBarRangeTest, ::testing::ValuesIn(kScrollCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DialogTest, ScrollBarTellsItsParentWhichMovesTheThumb) {
  HWND dlg = modeless();
  ShowWindow(dlg, SW_SHOW);
  HWND bar = GetDlgItem(dlg, kScroll);
  ASSERT_TRUE(SetScrollRange(bar, SB_CTL, 0, 50, FALSE));
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 5, TRUE), 0);  // the previous position
  // Each key gives its own code and then SB_ENDSCROLL. ControlsProc moves the thumb from 5 to 6,
  // back to 5 and to 6 again; End sends SB_BOTTOM, which it does not act on, so 6 remains.
  ASSERT_TRUE(host::key(bar, VK_RIGHT));
  ASSERT_TRUE(host::key(bar, VK_LEFT));
  ASSERT_TRUE(host::key(bar, VK_RIGHT));
  ASSERT_TRUE(host::key(bar, VK_END));
  std::vector<WORD> codes;
  for (const Scroll& s : g_scrolls) {
    EXPECT_EQ(s.bar, bar);
    codes.push_back(s.code);
  }
  EXPECT_EQ(codes, (std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL, SB_LINEUP, SB_ENDSCROLL,
                                      SB_LINEDOWN, SB_ENDSCROLL, SB_BOTTOM, SB_ENDSCROLL}));
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 6);  // the parent moved it for the lines only
  // A click in the channel after the thumb is a page; the bar itself does not move.
  g_scrolls.clear();
  RECT r{};
  GetClientRect(bar, &r);
  // 20 pixels from the right end lies between the thumb and the arrow. The parent answers the page
  // by adding 10, which takes the position from 6 to 16.
  SendMessageW(bar, WM_LBUTTONDOWN, 0, MAKELONG(static_cast<WORD>(r.right - 20), 2));
  SendMessageW(bar, WM_LBUTTONUP, 0, MAKELONG(static_cast<WORD>(r.right - 20), 2));
  ASSERT_EQ(g_scrolls.size(), 2u);
  EXPECT_EQ(g_scrolls[0].code, SB_PAGEDOWN);
  EXPECT_EQ(g_scrolls[1].code, SB_ENDSCROLL);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 16);
  int lo = -1, hi = -1;
  ASSERT_TRUE(GetScrollRange(bar, SB_CTL, &lo, &hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 50);
}

TEST_F(DialogTest, ScrollCallsNeedAScrollBarControl) {
  HWND dlg = modeless();
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_FALSE(GetScrollInfo(GetDlgItem(dlg, kEdit), SB_CTL, &si));
  EXPECT_EQ(GetLastError(), ERROR_NO_SCROLLBARS);
  EXPECT_FALSE(GetScrollInfo(dlg, SB_VERT, &si));
  EXPECT_EQ(GetLastError(), ERROR_NO_SCROLLBARS);
  // 0 is also a valid position, so the last error is what tells this failure apart. The number is
  // simply a handle that belongs to no window.
  EXPECT_EQ(GetScrollPos(reinterpret_cast<HWND>(0x7777), SB_CTL), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  si.fMask = 0;
  EXPECT_FALSE(GetScrollInfo(GetDlgItem(dlg, kScroll), SB_CTL, &si));  // nothing asked
}

TEST_F(DialogTest, ListBoxShowsItsScrollBarAndCountsItsColumn) {
  HWND list = GetDlgItem(modeless(), kListBox);
  EXPECT_EQ(GetListBoxInfo(list), 2u);  // one column holds every item
  // Reads the style anew on each call, because ShowScrollBar works by changing the style bits.
  const auto style = [list] { return static_cast<DWORD>(GetWindowLongPtrW(list, GWL_STYLE)); };
  ASSERT_NE(style() & WS_VSCROLL, 0u);
  EXPECT_TRUE(ShowScrollBar(list, SB_VERT, FALSE));
  EXPECT_EQ(style() & (WS_VSCROLL | WS_HSCROLL), 0u);
  EXPECT_TRUE(ShowScrollBar(list, SB_BOTH, TRUE));
  EXPECT_EQ(style() & (WS_VSCROLL | WS_HSCROLL), WS_VSCROLL | WS_HSCROLL);
  EXPECT_FALSE(ShowScrollBar(reinterpret_cast<HWND>(0x7777), SB_VERT, TRUE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(DialogTest, FindsChildrenByClassAndTitleInCreationOrder) {
  HWND dlg = modeless();
  // "#32770" is the class of dialogs, and a null parent searches the top-level windows.
  EXPECT_EQ(FindWindowExW(nullptr, nullptr, u"#32770", u"Controls"), dlg);
  // Class names match without regard to case. Check boxes and radio buttons are of class Button
  // too, so the next search, which starts after this child, finds the first radio button.
  HWND first = FindWindowExW(dlg, nullptr, u"button", nullptr);
  EXPECT_EQ(first, GetDlgItem(dlg, kCheck));
  EXPECT_EQ(FindWindowExW(dlg, first, u"Button", nullptr), GetDlgItem(dlg, kPortrait));
  EXPECT_EQ(FindWindowExW(dlg, nullptr, nullptr, u"Cancel"), GetDlgItem(dlg, IDCANCEL));
  EXPECT_EQ(FindWindowExW(dlg, GetDlgItem(dlg, IDCANCEL), u"Button", nullptr), nullptr);
  EXPECT_EQ(FindWindowExW(dlg, nullptr, u"SysTreeView32", nullptr), nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // The call returns the class atom as its truth value, and the atom can then stand in for the
  // class name.
  const ATOM scrollAtom = static_cast<ATOM>(GetClassInfoExW(nullptr, u"ScrollBar", &wc));
  ASSERT_NE(scrollAtom, 0);  // the class's atom
  EXPECT_EQ(FindWindowExW(dlg, nullptr, MAKEINTATOM(scrollAtom), nullptr),
            GetDlgItem(dlg, kScroll));
}

TEST_F(DialogTest, ChildUnderAPointSkipsAsAsked) {
  HWND dlg = modeless();
  HWND edit = GetDlgItem(dlg, kEdit);
  RECT r{};
  GetWindowRect(edit, &r);
  // Two pixels inside the edit, then turned into the dialog's client coordinates, which the search
  // expects.
  POINT pt{r.left + 2, r.top + 2};
  ScreenToClient(dlg, &pt);
  EXPECT_EQ(ChildWindowFromPointEx(dlg, pt, CWP_SKIPINVISIBLE), edit);
  ShowWindow(edit, SW_HIDE);
  EXPECT_EQ(ChildWindowFromPointEx(dlg, pt, CWP_SKIPINVISIBLE), dlg);  // none there: itself
  // The edit is still hidden here, and CWP_ALL does not care.
  EXPECT_EQ(ChildWindowFromPointEx(dlg, pt, CWP_ALL), edit);
  EnableWindow(edit, FALSE);
  // The edit is now hidden and disabled, but this flag looks at the disabled state alone.
  EXPECT_EQ(ChildWindowFromPointEx(dlg, pt, CWP_SKIPDISABLED), dlg);
  EXPECT_EQ(ChildWindowFromPointEx(dlg, POINT{-1, 5}, CWP_ALL), nullptr);  // outside the client
}

TEST_F(DialogTest, RedrawWindowReachesChildrenOnlyWhenAsked) {
  HWND dlg = modeless();
  HWND edit = GetDlgItem(dlg, kEdit);
  RECT r{};
  GetWindowRect(edit, &r);
  POINT pt{r.left, r.top};
  ScreenToClient(dlg, &pt);
  // Starts 5 pixels above and left of the edit and is 15 wide and high, so it covers the edit's
  // first 10 by 10 pixels.
  const RECT over{pt.x - 5, pt.y - 5, pt.x + 10, pt.y + 10};
  // Handles the paints still pending from creation, so an update region seen later comes from the
  // calls below.
  host::pump();
  ASSERT_FALSE(GetUpdateRect(edit, nullptr, FALSE));
  ASSERT_TRUE(RedrawWindow(dlg, &over, nullptr, RDW_INVALIDATE | RDW_ERASE));
  EXPECT_TRUE(GetUpdateRect(dlg, nullptr, FALSE));
  EXPECT_FALSE(GetUpdateRect(edit, nullptr, FALSE));
  ASSERT_TRUE(RedrawWindow(dlg, &over, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN));
  RECT part{};
  ASSERT_TRUE(GetUpdateRect(edit, &part, FALSE));
  EXPECT_EQ(part.left, 0);  // the edit's share, in its own coordinates
  EXPECT_EQ(part.right, 10);
  EXPECT_EQ(part.bottom, 10);
  // RDW_UPDATENOW paints before the call returns, so both regions are empty without pumping any
  // messages.
  ASSERT_TRUE(
      RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW));
  EXPECT_FALSE(GetUpdateRect(dlg, nullptr, FALSE));  // painted at once
  EXPECT_FALSE(GetUpdateRect(edit, nullptr, FALSE));
  EXPECT_FALSE(RedrawWindow(reinterpret_cast<HWND>(0x7777), nullptr, nullptr, RDW_INVALIDATE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

// --- Templates cut short or mutated ----------------------------------------------------

std::vector<BYTE> controlsTemplate(HMODULE lib) {
  // Expects a library that holds the dialog, since the result of the search is used unchecked.
  HRSRC r = FindResourceW(lib, MAKEINTRESOURCEW(kControls), RT_DIALOG);
  const auto* p = static_cast<const BYTE*>(LockResource(LoadResource(lib, r)));
  // A copy, because resource memory is not meant to be written to and the test changes single
  // bytes.
  return std::vector<BYTE>(p, p + SizeofResource(lib, r));
}

// Writes each byte as two digits, high half first, and a space: 0xA5 becomes "A5 ". The resource
// lines of the test library are made of this.
std::string hexLine(const std::vector<BYTE>& bytes) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (BYTE b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
    out += ' ';
  }
  return out;
}

TEST_F(DialogTest, TemplatesCutShortOrMutatedAreRefusedOrBuiltSafely) {
  const std::vector<BYTE> full = controlsTemplate(m_lib);
  ASSERT_GT(full.size(), 100u);
  std::string lib = "QVRES 1\n";
  std::vector<std::vector<BYTE>> mutated;
  // A fixed seed gives the same 200 mutants on each run, so a failure can be repeated by its
  // number.
  std::mt19937 rng(1234);
  for (int i = 0; i < 200; ++i) {
    std::vector<BYTE> m = full;
    // Overwrites three randomly picked bytes. The same place may be picked twice and a byte may
    // get its old value, so a mutant can differ in fewer than three.
    for (int k = 0; k < 3; ++k) m[rng() % m.size()] = static_cast<BYTE>(rng());
    mutated.push_back(std::move(m));
  }
  // The resource id is the number of bytes kept, so a failing id tells the length. Mutants start
  // at 5000, which keeps the two groups apart while the template is no longer than that. Type 5 is
  // RT_DIALOG.
  for (size_t n = 1; n < full.size(); ++n)
    lib += "RESOURCE 5 " + std::to_string(n) + " { " +
           hexLine({full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)}) + "}\n";
  for (size_t i = 0; i < mutated.size(); ++i)
    lib += "RESOURCE 5 " + std::to_string(5000 + i) + " { " + hexLine(mutated[i]) + "}\n";
  // The stream is a temporary that closes at the end of this statement, so the whole file is on
  // disk before the library is loaded.
  std::ofstream(host::hostPath(u"C:\\Drivers\\TQ\\fuzz.dll"), std::ios::binary) << lib;
  HMODULE fuzz = LoadLibraryExW(u"C:\\Drivers\\TQ\\fuzz.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(fuzz, nullptr) << host::moduleLoadError();
  for (size_t n = 1; n < full.size(); ++n) {
    // Cleared so that an error left by the previous length cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(CreateDialogParamW(fuzz, MAKEINTRESOURCEW(n), nullptr, nullptr, 0), nullptr) << n;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA) << n;
  }
  for (size_t i = 0; i < mutated.size(); ++i) {
    // A mutant may still be a usable template, so neither outcome is asserted; the point is that
    // the call comes back. What was built is destroyed before the next one.
    HWND d = CreateDialogParamW(fuzz, MAKEINTRESOURCEW(5000 + i), nullptr, nullptr, 0);
    if (d != nullptr) DestroyWindow(d);
  }
}

// --- Edits -----------------------------------------------------------------------------

TEST_F(DialogTest, EditKeepsOneLevelOfUndoAndNotifiesEveryChange) {
  HWND dlg = modeless();
  ShowWindow(dlg, SW_SHOW);
  HWND edit = GetDlgItem(dlg, kEdit);
  g_notices.clear();
  SetWindowTextW(edit, u"10");  // a single-line edit notifies WM_SETTEXT too
  EXPECT_EQ(codesOf(kEdit), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  // Puts the caret behind the text, so the typed 5 is appended and gives "105".
  SendMessageW(edit, EM_SETSEL, 2, 2);
  SendMessageW(edit, WM_CHAR, u'5', 1);
  WCHAR buf[8];
  GetWindowTextW(edit, buf, 8);
  EXPECT_EQ(std::u16string(buf), u"105");
  EXPECT_TRUE(SendMessageW(edit, EM_CANUNDO, 0, 0));
  SendMessageW(edit, EM_UNDO, 0, 0);
  GetWindowTextW(edit, buf, 8);
  EXPECT_EQ(std::u16string(buf), u"10");
  // Undo swaps the current text with the saved one, so a second undo brings the typed text back.
  SendMessageW(edit, EM_UNDO, 0, 0);  // undoing the undo
  GetWindowTextW(edit, buf, 8);
  EXPECT_EQ(std::u16string(buf), u"105");
  SendMessageW(edit, EM_LIMITTEXT, 3, 0);
  g_notices.clear();
  // The text already has its 3 characters, so the 7 is refused. The edit reports EN_MAXTEXT alone,
  // as nothing changed.
  SendMessageW(edit, WM_CHAR, u'7', 1);
  EXPECT_EQ(codesOf(kEdit), (std::vector<WORD>{EN_MAXTEXT}));
  WCHAR small[3];
  EXPECT_EQ(GetWindowTextW(edit, small, 3), 2);  // cut to the buffer, terminated
  EXPECT_EQ(std::u16string(small), u"10");
  // A text the program sets is kept whole past the limit.
  SetWindowTextW(edit, u"12345");
  GetWindowTextW(edit, buf, 8);
  EXPECT_EQ(std::u16string(buf), u"12345");
}

// The last parameter of a control's WM_COMMAND is its window handle. EN_UPDATE is sent while the
// edit is still handling the typed character, so this destroys the edit in the middle of its own
// work.
LRESULT CALLBACK DestroyingParentProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && HIWORD(static_cast<DWORD>(wp)) == EN_UPDATE)
    DestroyWindow(reinterpret_cast<HWND>(lp));
  return DefWindowProcW(w, msg, wp, lp);
}

TEST_F(DialogTest, AControlDestroyedInsideItsOwnHandlerIsNotReadAfterFree) {
  WNDCLASSEXW wc{sizeof(wc), 0,       DestroyingParentProc,  0,      0, nullptr, nullptr, nullptr,
                 nullptr,    nullptr, u"QvDestroyingParent", nullptr};
  ASSERT_NE(RegisterClassExW(&wc), 0);
  HWND parent = CreateWindowExW(0, u"QvDestroyingParent", u"", WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
  HWND edit = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent, nullptr,
                              nullptr, nullptr);
  // When the notification returns, the edit's window is gone, so its handler must not go on using
  // the window's data.
  SendMessageW(edit, WM_CHAR, u'a', 1);  // the parent destroys it on EN_UPDATE
  EXPECT_FALSE(IsWindow(edit));
}

// On each EN_UPDATE: an emptied text is undone, then the undo buffer is emptied, as a
// number box that never becomes empty does.
LRESULT CALLBACK NeverEmptyParentProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && HIWORD(static_cast<DWORD>(wp)) == EN_UPDATE) {
    auto edit = reinterpret_cast<HWND>(lp);
    // The undo has to come before the buffer is emptied; the other way round there would be
    // nothing left to bring back.
    if (GetWindowTextLengthW(edit) == 0) SendMessageW(edit, EM_UNDO, 0, 0);
    SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  }
  return DefWindowProcW(w, msg, wp, lp);
}

TEST_F(DialogTest, EmptyingTheUndoBufferWhileTypingStartsANewUndoStep) {
  WNDCLASSEXW wc{sizeof(wc), 0,       NeverEmptyParentProc,  0,      0, nullptr, nullptr, nullptr,
                 nullptr,    nullptr, u"QvNeverEmptyParent", nullptr};
  ASSERT_NE(RegisterClassExW(&wc), 0);
  HWND parent = CreateWindowExW(0, u"QvNeverEmptyParent", u"", WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
  HWND edit = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent, nullptr,
                              nullptr, nullptr);
  // The text goes "3", "35", "3" and then empty, and the parent undoes that last step. As the
  // buffer was emptied after each change, the undo brings back just the last deletion and not an
  // older text.
  for (WCHAR c : {u'3', u'5', u'\b', u'\b'}) SendMessageW(edit, WM_CHAR, c, 1);
  WCHAR buf[8];
  GetWindowTextW(edit, buf, 8);
  EXPECT_EQ(std::u16string(buf), u"3") << "the last deletion undone";
  DestroyWindow(parent);
}

// Copies of what the last WM_DRAWITEM carried. The structure belongs to the sender and is good
// only during the message, so the procedure keeps the values and not the pointer.
UINT g_drawnType = 0, g_drawnId = 0, g_drawnState = 0;
LRESULT CALLBACK DrawingParentProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DRAWITEM) {
    const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
    g_drawnType = di->CtlType;
    g_drawnId = di->CtlID;
    g_drawnState = di->itemState;
    return TRUE;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

TEST_F(DialogTest, OwnerDrawnButtonIsDrawnByItsParentOnPaint) {
  WNDCLASSEXW wc{sizeof(wc), 0,       DrawingParentProc,  0,      0, nullptr, nullptr, nullptr,
                 nullptr,    nullptr, u"QvDrawingParent", nullptr};
  ASSERT_NE(RegisterClassExW(&wc), 0);
  HWND parent = CreateWindowExW(0, u"QvDrawingParent", u"", WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
  // For a child window the menu argument carries the control id, here 42. The button starts
  // disabled so that the item state has a bit to check.
  HWND button = CreateWindowExW(
      0, u"Button", u"", WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_OWNERDRAW, 0, 0, 50, 20, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(42)), nullptr, nullptr);
  // Cleared after the creation, so the type checked below must come from the paint asked for next.
  g_drawnType = 0;
  InvalidateRect(button, nullptr, FALSE);
  // The paint goes to the button, which sends WM_DRAWITEM to its parent instead of drawing itself.
  host::pump();
  EXPECT_EQ(g_drawnType, ODT_BUTTON);
  EXPECT_EQ(g_drawnId, 42u);
  EXPECT_EQ(g_drawnState & ODS_DISABLED, ODS_DISABLED);
}

namespace dialog_font_test {

// Low byte first, as templates store numbers: 0x1234 is appended as 34 12.
void put16(std::vector<BYTE>& b, unsigned v) {
  b.push_back(static_cast<BYTE>(v));
  b.push_back(static_cast<BYTE>(v >> 8));
}
// Low word first, which together with put16 gives the four bytes in little-endian order.
void put32(std::vector<BYTE>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void putText(std::vector<BYTE>& b, std::u16string_view t) {
  for (char16_t c : t) put16(b, c);
  // A string view does not include a closing zero, and the template needs one to end the text.
  put16(b, 0);
}

// A DLGTEMPLATEEX with a 9-point bold italic font and one button.
std::vector<BYTE> extendedWithFont() {
  std::vector<BYTE> b;
  put16(b, 1);       // dlgVer
  put16(b, 0xFFFF);  // signature
  put32(b, 0);       // helpID
  put32(b, 0);       // exStyle
  // DS_SETFONT announces the font fields written after the title; the flag and those fields have
  // to stay together.
  put32(b, WS_POPUP | WS_CAPTION | DS_SETFONT);
  // Has to match the number of items written below, which is one.
  put16(b, 1);  // items
  // The dialog's position and size in dialog units.
  for (unsigned v : {0u, 0u, 100u, 50u}) put16(b, v);
  put16(b, 0);  // menu
  put16(b, 0);  // class
  putText(b, u"Fonts");
  put16(b, 9);     // points
  put16(b, 700);   // weight
  b.push_back(1);  // italic
  b.push_back(0);  // ANSI_CHARSET
  putText(b, u"Segoe UI");
  while (b.size() % 4 != 0) b.push_back(0);
  // Items begin on a 4-byte boundary, hence the zero bytes added just before.
  put32(b, 0);  // helpID
  put32(b, 0);  // exStyle
  put32(b, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON);
  for (unsigned v : {4u, 4u, 40u, 14u}) put16(b, v);
  put32(b, IDOK);
  // 0xFFFF says that a number follows instead of a class name; 0x0080 is the number for Button.
  put16(b, 0xFFFF);
  put16(b, 0x0080);
  putText(b, u"OK");
  put16(b, 0);  // no creation data
  return b;
}

// Asks the window for its font and reads the font's description back. GetObjectW returns the
// number of bytes it copied, so the check fails for a handle that is not a font.
LOGFONTW fontOf(HWND w) {
  LOGFONTW lf{};
  auto f = reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0));
  EXPECT_EQ(GetObjectW(f, sizeof lf, &lf), static_cast<int>(sizeof lf));
  return lf;
}

}  // namespace dialog_font_test

TEST_F(DialogTest, ControlsGetTheTemplatesFontAndItsBaseUnits) {
  using namespace dialog_font_test;
  HWND dlg = modeless();
  ASSERT_NE(dlg, nullptr);
  const auto font = SendMessageW(dlg, WM_GETFONT, 0, 0);
  ASSERT_NE(font, 0);
  // The controls share the dialog's own font handle and have no copies of it, so one release at
  // the end is enough.
  EXPECT_EQ(SendMessageW(GetDlgItem(dlg, kEdit), WM_GETFONT, 0, 0), font);
  EXPECT_EQ(SendMessageW(GetDlgItem(dlg, IDOK), WM_GETFONT, 0, 0), font);
  const LOGFONTW lf = fontOf(dlg);
  // 8 * 96 / 72 is 10.67, rounded to 11; negative because the height is that of the characters
  // without the internal leading.
  EXPECT_EQ(lf.lfHeight, -11);  // 8 points at 96 pixels an inch
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"MS Shell Dlg");
  // 4 by 8 units are exactly one base width and one base height, so mapping them reveals both.
  RECT r{0, 0, 4, 8};
  ASSERT_TRUE(MapDialogRect(dlg, &r));
  EXPECT_EQ(r.right, 6);
  EXPECT_EQ(r.bottom, 13);
  DestroyWindow(dlg);
  EXPECT_EQ(GetObjectW(reinterpret_cast<HFONT>(font), 0, nullptr), 0);  // freed with its dialog

  const auto ex = extendedWithFont();
  // The template comes from memory, so no library is needed; the bytes have to stay alive during
  // the call.
  HWND big = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(ex.data()),
                                        nullptr, nullptr, 0);
  ASSERT_NE(big, nullptr);
  const LOGFONTW bf = fontOf(GetDlgItem(big, IDOK));
  // 9 * 96 / 72 = 12 exactly. This larger bold font also has larger base units, 7 by 14, as the
  // mapping below shows.
  EXPECT_EQ(bf.lfHeight, -12);
  EXPECT_EQ(bf.lfWeight, FW_BOLD);
  EXPECT_EQ(bf.lfItalic, 1);
  EXPECT_EQ(std::u16string(bf.lfFaceName), u"Segoe UI");
  r = RECT{0, 0, 4, 8};
  MapDialogRect(big, &r);
  EXPECT_EQ(r.right, 7);
  EXPECT_EQ(r.bottom, 14);
  RECT button{};
  GetWindowRect(GetDlgItem(big, IDOK), &button);
  EXPECT_EQ(button.right - button.left, 70);  // 40 units of 7 pixels per 4
  DestroyWindow(big);
}

}  // namespace dialog_test
