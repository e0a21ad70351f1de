// tests/platform/commctrl_test.cpp - the common controls on the sample's common-control
// dialog: their state, their notifications and a scripted user

#include "win/commctrl.h"

#include "host/host.h"
#include "host/sample_device.h"
#include "host/window.h"
#include "win/module.h"
#include "win/resource.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace commctrl_test {

// Drives the common controls through window messages and the host's scripted user actions, then
// checks their state and the notifications their parent dialog receives. The fixture builds the
// dialog from a resource library for each test, and its dialog procedure turns incoming
// notifications and scroll messages into records in g_seen. Answers travel the other way: a test
// puts a value in g_answers or g_tipText before it acts, and the procedure hands it back to the
// control. These globals are shared by the tests, so set-up empties them before the dialog exists,
// and a test clears g_seen again when it wants to see one action alone.
constexpr char16_t kLibrary[] = u"C:\\Drivers\\TQ\\tq7140res.dll";
constexpr int kDialog = 1300;
constexpr int kBuddy = 1301, kSpin = 1302, kSlider = 1303, kProgress = 1304, kTab = 1305,
              kList = 1306, kTree = 1307, kTime = 1308;

/// One notification the dialog saw.
struct Seen {
  // For a notification this is idFrom, normally the control's number; a tool registered by window
  // puts its window handle here instead. For a scroll message it is looked up from the control's
  // handle.
  UINT_PTR id;
  // Holds the notification code, or WM_HSCROLL or WM_VSCROLL itself for a scroll message, so both
  // kinds keep their order in one list.
  UINT code;
  // Also the virtual key of LVN_KEYDOWN and the hour of DTN_DATETIMECHANGE.
  int a = 0;  // iItem, iPos, the scroll position
  // Also the minute of DTN_DATETIMECHANGE, and for a scroll message the scroll code such as
  // SB_THUMBPOSITION.
  int b = 0;  // uNewState, iDelta
  int c = 0;  // uOldState
  HWND from = nullptr;
};
std::vector<Seen> g_seen;
// A code without an entry is answered with 0, which lets the change go ahead. A non-zero entry
// refuses those notifications that ask first, such as UDN_DELTAPOS or TCN_SELCHANGING.
std::map<UINT, LONG_PTR> g_answers;  // code -> DWLP_MSGRESULT
// The tooltip receives a pointer into this string, so it has to outlive the call to the dialog
// procedure; a local string would be gone before the text is read.
std::u16string g_tipText;            // the callback text

// Casts lp to a larger structure only after the code, and for clicks the sender too, has shown
// which structure the control sent. The record is stored before the answer is given, so a refused
// change still shows up in g_seen.
INT_PTR CALLBACK CommonProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
      Seen s{hdr->idFrom, hdr->code, 0, 0, 0, hdr->hwndFrom};
      if (hdr->code == LVN_ITEMCHANGED || hdr->code == LVN_ITEMCHANGING) {
        const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lp);
        s.a = nm->iItem;
        s.b = static_cast<int>(nm->uNewState);
        s.c = static_cast<int>(nm->uOldState);
      } else if (hdr->code == NM_CLICK && hdr->idFrom == kList) {
        // The sender is checked because NM_CLICK is shared by several controls. The list view
        // sends an NMITEMACTIVATE, while the tree sends a bare NMHDR with no iItem to read.
        s.a = reinterpret_cast<const NMITEMACTIVATE*>(lp)->iItem;
      } else if (hdr->code == UDN_DELTAPOS) {
        s.a = reinterpret_cast<const NMUPDOWN*>(lp)->iPos;
        s.b = reinterpret_cast<const NMUPDOWN*>(lp)->iDelta;
      } else if (hdr->code == LVN_KEYDOWN) {
        s.a = reinterpret_cast<const NMLVKEYDOWN*>(lp)->wVKey;
      } else if (hdr->code == DTN_DATETIMECHANGE) {
        const auto* nm = reinterpret_cast<const NMDATETIMECHANGE*>(lp);
        s.a = nm->st.wHour;
        s.b = nm->st.wMinute;
      } else if (hdr->code == TTN_GETDISPINFOW) {
        reinterpret_cast<NMTTDISPINFOW*>(lp)->lpszText = g_tipText.data();
      }
      g_seen.push_back(s);
      auto it = g_answers.find(hdr->code);
      // A dialog procedure's return value says only that the message was handled; the control gets
      // its answer from DWLP_MSGRESULT. The slot is written for each notification, with 0 when no
      // answer is set, so an earlier answer cannot leak into a later one.
      SetWindowLongPtrW(dlg, DWLP_MSGRESULT, it != g_answers.end() ? it->second : 0);
      return TRUE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      // The low word of wp is the scroll code and the high word the position, so b takes the code
      // and a the position. The position has just 16 bits here.
      g_seen.push_back(Seen{static_cast<UINT_PTR>(GetDlgCtrlID(reinterpret_cast<HWND>(lp))), msg,
                            HIWORD(static_cast<DWORD>(wp)), LOWORD(static_cast<DWORD>(wp)), 0,
                            reinterpret_cast<HWND>(lp)});
      return TRUE;
  }
  return FALSE;
}

// Gives each test a fresh host and a visible dialog. The helpers address controls by their number
// in that dialog, so they also reach children that a test creates on it with a number of its own.
class CommonControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host is reset before the files are installed, since the library loaded below is one of
    // them.
    host::resetAll();
    g_seen.clear();
    g_answers.clear();
    g_tipText.clear();
    ASSERT_TRUE(host::installSampleFiles(u"C:\\Drivers\\TQ"));
    // Loaded as data: the dialog template is read from the library's resources and none of its
    // code is run.
    m_lib = LoadLibraryExW(kLibrary, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m_lib, nullptr);
    m_dlg = CreateDialogParamW(m_lib, MAKEINTRESOURCEW(kDialog), nullptr, CommonProc, 0);
    ASSERT_NE(m_dlg, nullptr);
    ShowWindow(m_dlg, SW_SHOW);
  }
  void TearDown() override {
    // A test may have destroyed the dialog, or set-up may have stopped before creating it. The
    // window goes before the library that supplied its template.
    if (IsWindow(m_dlg)) DestroyWindow(m_dlg);
    FreeLibrary(m_lib);
  }
  HWND item(int id) const { return GetDlgItem(m_dlg, id); }
  LRESULT send(int id, UINT msg, WPARAM wp = 0, LPARAM lp = 0) const {
    return SendDlgItemMessageW(m_dlg, id, msg, wp, lp);
  }
  // Keeps the order of arrival, so tests can index the result to check a sequence even when other
  // controls notified in between.
  std::vector<Seen> seenFrom(UINT_PTR id) const {
    std::vector<Seen> out;
    for (const Seen& s : g_seen)
      if (s.id == id) out.push_back(s);
    return out;
  }
  std::vector<UINT> codesFrom(UINT_PTR id) const {
    std::vector<UINT> out;
    for (const Seen& s : seenFrom(id)) out.push_back(s.code);
    return out;
  }
  // The buffer holds 63 characters and the terminator; longer text comes back cut.
  std::u16string text(int id) const {
    WCHAR buf[64];
    GetDlgItemTextW(m_dlg, id, buf, 64);
    return buf;
  }
  // Returns void because ASSERT_EQ leaves the function with a plain return. Such a failure ends
  // this helper but not the calling test.
  void addRows(std::initializer_list<const char16_t*> rows) const {
    int i = 0;
    for (const char16_t* r : rows) {
      LVITEMW it{};
      it.mask = LVIF_TEXT | LVIF_PARAM;
      it.iItem = i;
      // Gives each row a value distinct from its index: row 2 carries 102.
      it.lParam = 100 + i;
      it.pszText = const_cast<LPWSTR>(r);
      // The message answers with the index the row was given, so this also confirms that rows stay
      // in the order they were passed.
      ASSERT_EQ(send(kList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)), i);
      ++i;
    }
  }
  // The new item goes last among its parent's children unless a place is given. The handle
  // returned is what later tree messages need, and it is null if the insertion failed.
  HTREEITEM insertTreeItem(HTREEITEM parent, const char16_t* label,
                           HTREEITEM after = TVI_LAST) const {
    TVINSERTSTRUCTW in{};
    in.hParent = parent;
    in.hInsertAfter = after;
    in.item.mask = TVIF_TEXT;
    in.item.pszText = const_cast<LPWSTR>(label);
    return reinterpret_cast<HTREEITEM>(
        send(kTree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
  }
  std::u16string treeText(HTREEITEM h) const {
    // Zero-filled, so an item that cannot be read gives an empty string instead of leftover stack
    // contents.
    WCHAR buf[32] = {};
    TVITEMW it{};
    it.mask = TVIF_TEXT;
    it.hItem = h;
    it.pszText = buf;
    it.cchTextMax = 32;
    send(kTree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    return buf;
  }
  HMODULE m_lib = nullptr;
  HWND m_dlg = nullptr;
};

// The notification codes as the platform numbers them.
struct CodeCase {
  const char* name;
  // Notification codes count down from zero but are stored unsigned, so the test casts back to
  // int: LVN_ITEMCHANGED is 0xFFFFFF9B, which reads as -101.
  UINT code;
  int value;
};
constexpr CodeCase kCodes[] = {
    {"NM_CLICK", NM_CLICK, -2},
    {"NM_DBLCLK", NM_DBLCLK, -3},
    {"LVN_ITEMCHANGED", LVN_ITEMCHANGED, -101},
    {"LVN_KEYDOWN", LVN_KEYDOWN, -155},
    {"TTN_GETDISPINFOW", TTN_GETDISPINFOW, -530},
    {"TCN_SELCHANGE", TCN_SELCHANGE, -551},
    {"TCN_SELCHANGING", TCN_SELCHANGING, -552},
    {"UDN_DELTAPOS", UDN_DELTAPOS, -722},
    {"DTN_DATETIMECHANGE", DTN_DATETIMECHANGE, -759},
    {"TVN_SELCHANGEDW", TVN_SELCHANGEDW, -451},
};
class NotificationCodeTest : public ::testing::TestWithParam<CodeCase> {};
TEST_P(NotificationCodeTest, HasThePlatformsValue) {
  EXPECT_EQ(static_cast<int>(GetParam().code), GetParam().value);
}
INSTANTIATE_TEST_SUITE_P(Codes, NotificationCodeTest, ::testing::ValuesIn(kCodes),
                         [](const auto& i) {
                           std::string n = i.param.name;
                           // Test names may not hold underscores, so LVN_KEYDOWN becomes
                           // LVNKEYDOWN. The names must stay distinct after this step.
                           n.erase(std::remove(n.begin(), n.end(), '_'), n.end());
                           return n;
                         });

// On 64-bit the fields up to lpszText take 56 bytes: two 4-byte numbers, two 8-byte handles or
// ids, a 16-byte rectangle and two more pointers. lParam makes 64 and lpReserved 72. With 4-byte
// pointers the same sum is 40, 44 and 48.
TEST(CommonControlLayoutTest, ToolInfoSizesAreTheDocumentedOnes) {
  // 64 and 72 bytes on 64-bit Windows (with lParam, then lpReserved), 44 and 48 on 32-bit.
  EXPECT_EQ(TTTOOLINFOW_V2_SIZE, sizeof(void*) == 8 ? 64u : 44u);
  EXPECT_EQ(TTTOOLINFOW_V3_SIZE, sizeof(void*) == 8 ? 72u : 48u);
  EXPECT_EQ(sizeof(NMLVKEYDOWN), sizeof(NMHDR) + 6);  // packed: the key, then the flags
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
  EXPECT_TRUE(InitCommonControlsEx(&icc));
  // A size that does not match the structure must be refused.
  icc.dwSize = 4;
  EXPECT_FALSE(InitCommonControlsEx(&icc));
}

TEST_F(CommonControlTest, TheTemplateMakesEveryCommonClass) {
  const std::pair<int, const char16_t*> kClasses[] = {
      {kSpin, u"msctls_updown32"},       {kSlider, u"msctls_trackbar32"},
      {kProgress, u"msctls_progress32"}, {kTab, u"SysTabControl32"},
      {kList, u"SysListView32"},         {kTree, u"SysTreeView32"},
      {kTime, u"SysDateTimePick32"}};
  for (const auto& [id, cls] : kClasses) {
    WCHAR name[32] = {};
    // Stops the test here if the control is missing, before its handle is used to ask for a class
    // name.
    ASSERT_NE(item(id), nullptr) << id;
    GetClassNameW(item(id), name, 32);
    EXPECT_EQ(std::u16string(name), cls);
  }
  // The up-down took the edit before it as its buddy.
  EXPECT_EQ(reinterpret_cast<HWND>(send(kSpin, UDM_GETBUDDY)), item(kBuddy));
}

TEST_F(CommonControlTest, SpinAsksTheParentThenMovesAndWritesTheBuddy) {
  // Setting the lower limit below the upper one makes a press of the up arrow raise the value; the
  // default range runs the other way.
  send(kSpin, UDM_SETRANGE32, 0, 10);
  ASSERT_TRUE(host::spin(item(kSpin), 2));
  EXPECT_EQ(text(kBuddy), u"7");  // from the buddy's "5"
  const auto seen = seenFrom(kSpin);
  ASSERT_EQ(seen.size(), 6u);  // per press: UDN_DELTAPOS, SB_THUMBPOSITION, SB_ENDSCROLL
  EXPECT_EQ(seen[0].code, UDN_DELTAPOS);
  // UDN_DELTAPOS carries the position before the move, 5, with the proposed step of 1. The scroll
  // message that follows carries the position after it, 6, and the second press then starts from
  // 6.
  EXPECT_EQ(seen[0].a, 5);
  EXPECT_EQ(seen[0].b, 1);
  EXPECT_EQ(seen[1].code, WM_VSCROLL);
  EXPECT_EQ(seen[1].b, SB_THUMBPOSITION);
  EXPECT_EQ(seen[1].a, 6);
  EXPECT_EQ(seen[2].b, SB_ENDSCROLL);
  EXPECT_EQ(seen[3].a, 6);

  // A non-zero answer stops the move.
  g_answers[UDN_DELTAPOS] = 1;
  host::spin(item(kSpin), -1);
  EXPECT_EQ(text(kBuddy), u"7");
  EXPECT_EQ(send(kSpin, UDM_GETPOS32), 7);
}

TEST_F(CommonControlTest, UpDownKeepsItsRange) {
  // The platform's default range runs from 100 down to 0: the up arrow lowers the value.
  EXPECT_EQ(send(kSpin, UDM_GETRANGE), static_cast<LRESULT>(MAKELONG(0, 100)));
  host::spin(item(kSpin), 1);
  EXPECT_EQ(text(kBuddy), u"4");
  // An upward press gives a step of -1 in the reversed range. The first record is the one wanted
  // because the messages sent so far notify nobody.
  EXPECT_EQ(g_seen.front().b, -1);

  // The position was 4 after the press, so the new upper limit pulls it to 3. That is why the next
  // message reports 3 as the previous position.
  send(kSpin, UDM_SETRANGE32, 0, 3);               // the position moves into the new range
  EXPECT_EQ(send(kSpin, UDM_SETPOS32, 0, 50), 3);  // the previous position
  EXPECT_EQ(text(kBuddy), u"3");                   // kept inside the range
  // Five presses at the limit change nothing, since this control does not wrap.
  host::spin(item(kSpin), 5);
  EXPECT_EQ(text(kBuddy), u"3");

  // Text that is no number cannot be turned into a position. The control then answers with the
  // last good one, 3, and reports the error separately: through the pointer for UDM_GETPOS32, in
  // the high word for UDM_GETPOS.
  SetDlgItemTextW(m_dlg, kBuddy, u"x");
  BOOL error = FALSE;
  EXPECT_EQ(send(kSpin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 3);
  EXPECT_TRUE(error);
  EXPECT_NE(HIWORD(static_cast<DWORD>(send(kSpin, UDM_GETPOS))), 0);
}

TEST_F(CommonControlTest, SpinWrapsWithUdsWrap) {
  // Has no buddy, so the position lives in the control alone. It is a child of the dialog and is
  // destroyed with it.
  HWND wrap = CreateWindowExW(0, u"msctls_updown32", u"", WS_CHILD | WS_VISIBLE | UDS_WRAP, 0, 0,
                              10, 20, m_dlg, reinterpret_cast<HMENU>(1399), nullptr, nullptr);
  SendMessageW(wrap, UDM_SETRANGE32, 1, 3);
  SendMessageW(wrap, UDM_SETPOS32, 0, 3);
  // One step past the upper limit, 3, lands on the lower one, 1; the step back from 1 lands on 3.
  host::spin(wrap, 1);
  EXPECT_EQ(SendMessageW(wrap, UDM_GETPOS32, 0, 0), 1);
  host::spin(wrap, -1);
  EXPECT_EQ(SendMessageW(wrap, UDM_GETPOS32, 0, 0), 3);
}

TEST_F(CommonControlTest, SlideTracksThenEnds) {
  ASSERT_TRUE(host::slide(item(kSlider), 64));
  EXPECT_EQ(send(kSlider, TBM_GETPOS), 64);
  const auto seen = seenFrom(kSlider);
  // The number of tracking messages in a drag is left open, so the checks below count from the
  // end: the last record ends the drag and the one before it gives the final position.
  ASSERT_GE(seen.size(), 3u);
  for (const Seen& s : seen) EXPECT_EQ(s.code, WM_HSCROLL);
  EXPECT_EQ(seen[0].b, TB_THUMBTRACK);
  EXPECT_EQ(seen[seen.size() - 2].b, TB_THUMBPOSITION);
  EXPECT_EQ(seen[seen.size() - 2].a, 64);
  EXPECT_EQ(seen.back().b, TB_ENDTRACK);

  // The thumb rectangle moved with it.
  RECT thumb{};
  send(kSlider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  RECT client{};
  GetClientRect(item(kSlider), &client);
  // Position 64 lies past the middle of the default range of 0 to 100, so the centre of the thumb
  // must be in the right half.
  EXPECT_GT((thumb.left + thumb.right) / 2, client.right / 2);
}

TEST_F(CommonControlTest, TrackbarKeysAndRange) {
  // The low word is the minimum and the high word the maximum, which limits this message to 16-bit
  // values.
  send(kSlider, TBM_SETRANGE, TRUE, MAKELONG(1, 255));
  EXPECT_EQ(send(kSlider, TBM_GETRANGEMIN), 1);
  EXPECT_EQ(send(kSlider, TBM_GETRANGEMAX), 255);
  EXPECT_EQ(send(kSlider, TBM_GETPOS), 1);  // moved into the range
  send(kSlider, TBM_SETPOS, TRUE, 100);
  EXPECT_TRUE(g_seen.empty());  // messages do not notify
  send(kSlider, TBM_SETPAGESIZE, 0, 16);
  // Page down adds the page size and the left arrow takes off one line: 100 + 16 - 1 = 115. Each
  // key sends its own scroll code and then TB_ENDTRACK, which makes four records.
  host::key(item(kSlider), VK_NEXT);
  host::key(item(kSlider), VK_LEFT);
  EXPECT_EQ(send(kSlider, TBM_GETPOS), 115);
  const auto seen = seenFrom(kSlider);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].b, TB_PAGEDOWN);
  EXPECT_EQ(seen[1].b, TB_ENDTRACK);
  EXPECT_EQ(seen[2].b, TB_LINEUP);
  host::key(item(kSlider), VK_END);
  EXPECT_EQ(send(kSlider, TBM_GETPOS), 255);
  send(kSlider, TBM_SETTICFREQ, 64);
  // Ticks are counted from the minimum, 1, in steps of 64; the next after 193 would be 257, past
  // the maximum of 255.
  EXPECT_EQ(send(kSlider, TBM_GETNUMTICS), 5);  // both ends and 65, 129, 193
}

TEST_F(CommonControlTest, ProgressAnswersPreviousValues) {
  // The setters answer with the value they replace, so each expected result here is the state left
  // by the line before. The first one shows the default range, 0 to 100.
  EXPECT_EQ(send(kProgress, PBM_SETRANGE32, 0, 50), static_cast<LRESULT>(MAKELONG(0, 100)));
  EXPECT_EQ(send(kProgress, PBM_SETPOS, 70), 0);
  EXPECT_EQ(send(kProgress, PBM_GETPOS), 50);  // kept inside the range
  EXPECT_EQ(send(kProgress, PBM_SETSTEP, 20), 10);
  // The answer is the position before the step, 50. Stepping by 20 would reach 70, past the upper
  // limit of 50.
  EXPECT_EQ(send(kProgress, PBM_STEPIT), 50);
  EXPECT_EQ(send(kProgress, PBM_GETPOS), 20);  // past the end it starts over
  EXPECT_EQ(send(kProgress, PBM_DELTAPOS, 5), 20);
  PBRANGE r{};
  // With TRUE the message returns the lower limit, and it fills the structure with both.
  EXPECT_EQ(send(kProgress, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r)), 0);
  EXPECT_EQ(r.iHigh, 50);
  EXPECT_EQ(send(kProgress, PBM_SETSTATE, PBST_PAUSED), static_cast<LRESULT>(PBST_NORMAL));
  // The changes above have left the bar waiting to be painted. The FALSE asks about the update
  // region without erasing the background.
  EXPECT_TRUE(GetUpdateRect(item(kProgress), nullptr, FALSE));
}

TEST_F(CommonControlTest, TabPickAsksTheParentFirst) {
  for (const char16_t* t : {u"General", u"Paper", u"Finishing"}) {
    TCITEMW it{TCIF_TEXT, 0, 0, const_cast<LPWSTR>(t), 0, -1, 0};
    // An index past the end appends, so 99 keeps the tabs in the order of the loop. The first tab
    // inserted becomes the selected one.
    send(kTab, TCM_INSERTITEMW, 99, reinterpret_cast<LPARAM>(&it));
  }
  EXPECT_EQ(send(kTab, TCM_GETITEMCOUNT), 3);
  EXPECT_EQ(send(kTab, TCM_GETCURSEL), 0);
  // Answers with the previous selection, 0. Selecting by message does not notify the parent,
  // unlike the user's pick below.
  EXPECT_EQ(send(kTab, TCM_SETCURSEL, 2), 0);
  EXPECT_TRUE(g_seen.empty());

  ASSERT_TRUE(host::choose(item(kTab), 1));
  EXPECT_EQ(codesFrom(kTab), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  EXPECT_EQ(send(kTab, TCM_GETCURSEL), 1);
  EXPECT_EQ(GetFocus(), item(kTab));

  g_seen.clear();
  // A non-zero answer to TCN_SELCHANGING keeps tab 1 selected, and TCN_SELCHANGE is then not sent.
  g_answers[TCN_SELCHANGING] = TRUE;  // the page refuses to be left
  host::choose(item(kTab), 0);
  EXPECT_EQ(codesFrom(kTab), (std::vector<UINT>{TCN_SELCHANGING}));
  EXPECT_EQ(send(kTab, TCM_GETCURSEL), 1);

  // Room for three characters and the terminator, to force "Paper" to be shortened.
  WCHAR buf[4];
  TCITEMW got{TCIF_TEXT, 0, 0, buf, 4, 0, 0};
  ASSERT_TRUE(send(kTab, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(std::u16string(buf), u"Pap");  // cut to the buffer

  RECT r{0, 0, 300, 200};
  // FALSE turns the control's rectangle into the area left for the pages, and TRUE does the
  // reverse, so the two calls together must return the starting rectangle.
  send(kTab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  EXPECT_GT(r.top, 0);
  send(kTab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 300);
}

// Restyles a tab control that already holds its tabs and compares positions before and after.
// Seven tabs of at least 20 pixels need 140 or more, so they cannot share one row of 100.
TEST_F(CommonControlTest, MultilineTabsWrapWithTheSelectedRowNextToThePages) {
  HWND tab = item(kTab);
  // Narrower than the tabs' row (the bench's tabs are at least 20 pixels wide each).
  SetWindowPos(tab, nullptr, 0, 0, 100, 150, SWP_NOMOVE | SWP_NOZORDER);
  for (const char16_t* t : {u"Basics", u"Paper", u"Finishing", u"Perfect Binding", u"Layout",
                            u"Watermark/Form", u"Special Pages"}) {
    TCITEMW it{TCIF_TEXT, 0, 0, const_cast<LPWSTR>(t), 0, -1, 0};
    send(kTab, TCM_INSERTITEMW, 99, reinterpret_cast<LPARAM>(&it));
  }
  auto rectOf = [&](int i) {
    RECT r{};
    send(kTab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  };
  auto pagesTop = [&] {
    RECT r{0, 0, 100, 150};
    send(kTab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return r.top;
  };
  // One row without the style, however narrow.
  EXPECT_EQ(send(kTab, TCM_GETROWCOUNT), 1);
  // Taken before the style changes: it is the base from which the height of the added rows is
  // measured.
  const LONG oneRowTop = pagesTop();
  SetWindowLongW(tab, GWL_STYLE, GetWindowLongW(tab, GWL_STYLE) | TCS_MULTILINE);
  const auto rows = send(kTab, TCM_GETROWCOUNT);
  ASSERT_GT(rows, 1);
  const RECT first = rectOf(0);
  // Each extra row pushes the pages down by the height of one tab.
  EXPECT_EQ(pagesTop() - oneRowTop, (rows - 1) * (first.bottom - first.top));
  // Every tab inside the control's width; the selected one's row touches the pages.
  for (int i = 0; i < 7; ++i) EXPECT_LE(rectOf(i).right, 100) << i;
  // Tab 0 is still selected, so its row is the lowest and its top marks the place beside the
  // pages. Both later comparisons use this value.
  const LONG lastRowTop = rectOf(0).top;
  const RECT lastTab = rectOf(6);
  EXPECT_LT(lastTab.top, lastRowTop);
  // A tab of an upper row, picked, brings its row down beside the pages.
  ASSERT_TRUE(host::choose(tab, 6));
  EXPECT_EQ(send(kTab, TCM_GETCURSEL), 6);
  EXPECT_EQ(rectOf(6).top, lastRowTop);
  EXPECT_LT(rectOf(0).top, lastRowTop);
  // Rectangles are asked for again because picking tab 6 rearranged the rows. The point 2 pixels
  // inside tab 0 must be found at its new place.
  TCHITTESTINFO hit{{rectOf(0).left + 2, rectOf(0).top + 2}, 0};
  EXPECT_EQ(send(kTab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);
}

TEST_F(CommonControlTest, ListStateChangesNotifyOldAndNew) {
  addRows({u"Front cover", u"Insert", u"Back cover"});
  LVITEMW st{};
  st.state = LVIS_SELECTED;
  // The mask says which state bits the message may change, and state gives their new values. With
  // the same mask, a state of 0 later asks to clear the selection.
  st.stateMask = LVIS_SELECTED;
  ASSERT_TRUE(send(kList, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&st)));
  ASSERT_EQ(codesFrom(kList), (std::vector<UINT>{LVN_INSERTITEM, LVN_INSERTITEM, LVN_INSERTITEM,
                                                 LVN_ITEMCHANGING, LVN_ITEMCHANGED}));
  EXPECT_EQ(g_seen.back().a, 1);
  EXPECT_EQ(g_seen.back().b, static_cast<int>(LVIS_SELECTED));
  EXPECT_EQ(g_seen.back().c, 0);
  // Starting at -1 searches from the first row on, so row 0 is looked at as well.
  EXPECT_EQ(send(kList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);

  // A single-selection list drops the old selection first.
  g_seen.clear();
  // Two changes are expected in this order: row 1 loses its selection with new state 0, then row 2
  // gains it.
  send(kList, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&st));
  std::vector<std::pair<int, int>> changed;
  for (const Seen& s : g_seen)
    if (s.code == LVN_ITEMCHANGED) changed.emplace_back(s.a, s.b);
  EXPECT_EQ(changed,
            (std::vector<std::pair<int, int>>{{1, 0}, {2, static_cast<int>(LVIS_SELECTED)}}));
  EXPECT_EQ(send(kList, LVM_GETSELECTEDCOUNT), 1);

  // A refused change keeps the old state.
  g_answers[LVN_ITEMCHANGING] = TRUE;
  st.state = 0;
  send(kList, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&st));
  EXPECT_EQ(send(kList, LVM_GETITEMSTATE, 2, LVIS_SELECTED), static_cast<LRESULT>(LVIS_SELECTED));
}

TEST_F(CommonControlTest, ListClickSelectsTheRowThenNotifiesTheClick) {
  // Columns are shown only in report view, so the style is switched on before the column and rows
  // go in.
  SetWindowLongPtrW(item(kList), GWL_STYLE, GetWindowLongPtrW(item(kList), GWL_STYLE) | LVS_REPORT);
  // The first value selects which extended style bits may change and the second gives them, so
  // other bits keep their setting.
  send(kList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0x21, 0x21);
  LVCOLUMNW col{LVCF_TEXT | LVCF_WIDTH | LVCF_FMT,
                LVCFMT_LEFT,
                80,
                const_cast<LPWSTR>(u"Page"),
                0,
                0,
                0,
                0,
                0,
                0,
                0};
  ASSERT_EQ(send(kList, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col)), 0);
  addRows({u"Front cover", u"Insert", u"Back cover"});
  LVITEMW sub{};
  sub.iSubItem = 1;
  sub.pszText = const_cast<LPWSTR>(u"3");
  send(kList, LVM_SETITEMTEXTW, 2, reinterpret_cast<LPARAM>(&sub));
  // Adding the rows has already notified the dialog; clearing here leaves just the records of the
  // click.
  g_seen.clear();

  ASSERT_TRUE(host::choose(item(kList), 2));
  const auto codes = codesFrom(kList);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), NM_CLICK);
  EXPECT_EQ(seenFrom(kList).back().a, 2);
  // The click was the last record, so finding the state change anywhere in the list proves that it
  // came earlier.
  EXPECT_NE(std::find(codes.begin(), codes.end(), LVN_ITEMCHANGED), codes.end());
  EXPECT_EQ(send(kList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED | LVNI_FOCUSED), 2);

  // The row under a point, as a tip finds it.
  RECT r{};
  // On the way in, the left field tells the message which part of the row is wanted; on the way
  // out it holds the rectangle's left edge.
  r.left = LVIR_BOUNDS;
  send(kList, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  LVHITTESTINFO hit{{r.left + 2, r.top + 2}, 0, 0, 0, 0};
  EXPECT_EQ(send(kList, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
  // LVHT_ONITEM combines several parts of a row, so the mask alone would not tell which was hit.
  // Comparing the masked value shows that it was the label.
  EXPECT_EQ(hit.flags & LVHT_ONITEM, LVHT_ONITEMLABEL);
  // Far below the last row, where no row can be found.
  hit.pt.y = 5000;
  EXPECT_EQ(send(kList, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);

  WCHAR buf[8];
  LVITEMW get{};
  get.iSubItem = 1;
  get.pszText = buf;
  get.cchTextMax = 8;
  // Answers with the number of characters copied, 1 for "3".
  EXPECT_EQ(send(kList, LVM_GETITEMTEXTW, 2, reinterpret_cast<LPARAM>(&get)), 1);
  EXPECT_EQ(std::u16string(buf), u"3");

  g_seen.clear();
  ASSERT_TRUE(host::doubleClick(item(kList), 0));
  EXPECT_EQ(codesFrom(kList).back(), NM_DBLCLK);
}

TEST_F(CommonControlTest, ListKeysNotifyBeforeTheFocusMoves) {
  addRows({u"A", u"B", u"C"});
  // Puts the focus and the selection on row 0, so that one press of the down arrow must move both
  // to row 1.
  host::choose(item(kList), 0);
  g_seen.clear();
  ASSERT_TRUE(host::key(item(kList), VK_DOWN));
  const auto seen = seenFrom(kList);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].code, LVN_KEYDOWN);
  EXPECT_EQ(seen[0].a, static_cast<int>(VK_DOWN));
  EXPECT_EQ(send(kList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1);
  EXPECT_EQ(send(kList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  EXPECT_EQ(GetFocus(), item(kList));  // arrows stay in the list, the dialog does not take them
}

TEST_F(CommonControlTest, TreeKeepsInsertionOrderAndAsksBeforeSelecting) {
  HTREEITEM paper = insertTreeItem(TVI_ROOT, u"Paper");
  HTREEITEM size = insertTreeItem(paper, u"Size");
  HTREEITEM source = insertTreeItem(paper, u"Source");
  HTREEITEM finish = insertTreeItem(TVI_ROOT, u"Finishing");
  // Inserted last but placed first, so Paper's children read Type, Size, Source.
  insertTreeItem(paper, u"Type", TVI_FIRST);
  EXPECT_EQ(send(kTree, TVM_GETCOUNT), 5);
  auto next = [&](UINT flag, HTREEITEM h) {
    return reinterpret_cast<HTREEITEM>(
        send(kTree, TVM_GETNEXTITEM, flag, reinterpret_cast<LPARAM>(h)));
  };
  EXPECT_EQ(next(TVGN_ROOT, nullptr), paper);
  EXPECT_EQ(next(TVGN_NEXT, paper), finish);
  EXPECT_EQ(treeText(next(TVGN_CHILD, paper)), u"Type");
  EXPECT_EQ(next(TVGN_NEXT, size), source);
  EXPECT_EQ(next(TVGN_PARENT, source), paper);
  // Inserting items selects none of them.
  EXPECT_EQ(next(TVGN_CARET, nullptr), nullptr);

  ASSERT_TRUE(host::pickTreeItem(item(kTree), source));  // its parent is opened to reach it
  EXPECT_EQ(next(TVGN_CARET, nullptr), source);
  // The item goes in the first parameter and the state mask in the second.
  EXPECT_NE(send(kTree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(paper), TVIS_EXPANDED), 0);
  const auto codes = codesFrom(kTree);
  EXPECT_NE(std::find(codes.begin(), codes.end(), TVN_SELCHANGINGW), codes.end());
  EXPECT_NE(std::find(codes.begin(), codes.end(), TVN_SELCHANGEDW), codes.end());
  EXPECT_EQ(codes.back(), NM_CLICK);

  g_answers[TVN_SELCHANGINGW] = TRUE;
  // The refusal applies to selection by message too: the call reports failure and the caret stays
  // on Source.
  EXPECT_FALSE(send(kTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(finish)));
  EXPECT_EQ(next(TVGN_CARET, nullptr), source);

  // Deselected now, selected again by a posted message after the pump.
  g_answers.clear();
  send(kTree, TVM_SELECTITEM, TVGN_CARET, 0);
  EXPECT_EQ(next(TVGN_CARET, nullptr), nullptr);
  PostMessageW(item(kTree), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(source));
  // A posted message waits in the queue, so the caret stays empty until the pump delivers it.
  host::pump();
  EXPECT_EQ(next(TVGN_CARET, nullptr), source);
}

TEST_F(CommonControlTest, TreeDeletesChildrenFirstAndExpandsOnlyParents) {
  HTREEITEM fav = insertTreeItem(TVI_ROOT, u"Favourites");
  HTREEITEM draft = insertTreeItem(fav, u"Draft");
  // An item without children has nothing to open, so the message fails.
  EXPECT_FALSE(send(kTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(draft)));
  g_seen.clear();
  EXPECT_TRUE(send(kTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(fav)));
  EXPECT_EQ(codesFrom(kTree), (std::vector<UINT>{TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}));
  g_seen.clear();
  // Passing the root removes the whole tree. The parent and its child are each announced, which
  // makes two records.
  EXPECT_TRUE(send(kTree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
  EXPECT_EQ(codesFrom(kTree), (std::vector<UINT>{TVN_DELETEITEMW, TVN_DELETEITEMW}));
  EXPECT_EQ(send(kTree, TVM_GETCOUNT), 0);
  EXPECT_EQ(send(kTree, TVM_GETNEXTITEM, TVGN_ROOT, 0), 0);
}

TEST_F(CommonControlTest, TimePickerShowsItsFormatAndStepsWithItsUpDown) {
  // The fields run year, month, weekday, day, hour, minute: 16 December 2026, 13:05. The weekday
  // is given as 0 and is worked out from the date.
  SYSTEMTIME t{2026, 12, 0, 16, 13, 5, 0, 0};
  ASSERT_TRUE(send(kTime, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t)));
  // Text in single quotes is copied as it stands, and HH is a two-digit hour on the 24-hour clock.
  ASSERT_TRUE(send(kTime, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(u"' 'HH' : 'mm")));
  EXPECT_EQ(text(kTime), u" 13 : 05");
  EXPECT_TRUE(g_seen.empty());  // a message sends no change

  // The up-down is the picker's last child.
  HWND last = nullptr;
  EnumChildWindows(
      item(kTime),
      [](HWND h, LPARAM p) {
        *reinterpret_cast<HWND*>(p) = h;
        // Returning TRUE continues the walk, and each child overwrites the one before, so the last
        // child remains when it ends.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&last));
  ASSERT_NE(last, nullptr);
  // The hour is the active part at first, so two steps take 13 to 15, with one notification for
  // each.
  ASSERT_TRUE(host::spin(last, 2));
  EXPECT_EQ(text(kTime), u" 15 : 05");
  const auto seen = seenFrom(kTime);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].code, DTN_DATETIMECHANGE);
  EXPECT_EQ(seen[1].a, 15);
  EXPECT_EQ(seen[1].b, 5);

  host::key(item(kTime), VK_RIGHT);  // on to the minutes
  // Acts on the minutes alone, 5 to 4.
  host::key(item(kTime), VK_DOWN);
  SYSTEMTIME got{};
  EXPECT_EQ(send(kTime, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got)),
            static_cast<LRESULT>(GDT_VALID));
  EXPECT_EQ(got.wMinute, 4);
  EXPECT_EQ(got.wDayOfWeek, 3);  // a Wednesday

  SYSTEMTIME bad = t;
  // Hours run from 0 to 23, so the whole time is refused.
  bad.wHour = 24;
  EXPECT_FALSE(send(kTime, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
  EXPECT_FALSE(send(kTime, DTM_SETSYSTEMTIME, GDT_NONE, 0));  // no DTS_SHOWNONE
  SYSTEMTIME picked{2027, 1, 0, 2, 8, 30, 0, 0};
  g_seen.clear();
  // A pick by the user notifies once, although it changes the date and the time together.
  ASSERT_TRUE(host::pickDateTime(item(kTime), picked));
  EXPECT_EQ(codesFrom(kTime), (std::vector<UINT>{DTN_DATETIMECHANGE}));
  EXPECT_EQ(text(kTime), u" 08 : 30");
}

TEST_F(CommonControlTest, DatePickerDefaultFormats) {
  SYSTEMTIME t{2026, 3, 0, 9, 0, 0, 0, 0};
  HWND shortDate = CreateWindowExW(0, u"SysDateTimePick32", u"", WS_CHILD | WS_VISIBLE, 0, 0, 80,
                                   14, m_dlg, reinterpret_cast<HMENU>(1390), nullptr, nullptr);
  HWND longDate =
      CreateWindowExW(0, u"SysDateTimePick32", u"", WS_CHILD | WS_VISIBLE | DTS_LONGDATEFORMAT, 0,
                      0, 80, 14, m_dlg, reinterpret_cast<HMENU>(1391), nullptr, nullptr);
  SendMessageW(shortDate, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
  SendMessageW(longDate, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
  // The short form has the month first and no leading zeros. Both dates were set with weekday 0,
  // yet the long form shows Monday, the real weekday of 9 March 2026.
  EXPECT_EQ(text(1390), u"3/9/2026");
  EXPECT_EQ(text(1391), u"Monday, March 9, 2026");
  EXPECT_EQ(GetWindow(shortDate, GW_CHILD), nullptr);  // no up-down without DTS_UPDOWN
}

// Adds a tooltip control owned by the dialog. Windows destroys owned windows with their owner, so
// the inherited TearDown covers it too.
class TooltipTest : public CommonControlTest {
 protected:
  void SetUp() override {
    // Runs first because the dialog it creates is the tooltip's owner.
    CommonControlTest::SetUp();
    m_tip = CreateWindowExW(WS_EX_TOPMOST, u"tooltips_class32", nullptr,
                            WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, m_dlg, nullptr, nullptr, nullptr);
    ASSERT_NE(m_tip, nullptr);
  }
  // A zero-filled record of \p size bytes whose owner is the dialog, as the screens fill it.
  std::vector<BYTE> record(UINT size, UINT flags, UINT_PTR id, LPCWSTR text) const {
    std::vector<BYTE> bytes(sizeof(TOOLINFOW), 0);
    auto* ti = reinterpret_cast<TOOLINFOW*>(bytes.data());
    ti->cbSize = size;
    ti->uFlags = flags;
    ti->hwnd = m_dlg;
    ti->uId = id;
    ti->lpszText = const_cast<LPWSTR>(text);
    return bytes;
  }
  // Takes the record by non-const reference because the tooltip is handed a writable pointer to
  // it.
  LRESULT tipSend(UINT msg, std::vector<BYTE>& rec, WPARAM wp = 0) const {
    return SendMessageW(m_tip, msg, wp, reinterpret_cast<LPARAM>(rec.data()));
  }
  HWND m_tip = nullptr;
};

TEST_F(TooltipTest, TakesTheDocumentedRecordSizes) {
  const auto id = reinterpret_cast<UINT_PTR>(item(kList));
  for (UINT size : {TTTOOLINFOW_V1_SIZE, TTTOOLINFOW_V2_SIZE, TTTOOLINFOW_V3_SIZE}) {
    // The same window is registered three times, and the count below shows that each registration
    // is kept as a separate tool.
    auto rec = record(size, TTF_IDISHWND | TTF_SUBCLASS, id, u"Rows");
    EXPECT_TRUE(tipSend(TTM_ADDTOOLW, rec)) << size;
  }
  // Shorter than the smallest known version, so it is refused and the count stays at 3.
  auto small = record(TTTOOLINFOW_V1_SIZE - 4, TTF_IDISHWND, id, u"Rows");
  EXPECT_FALSE(tipSend(TTM_ADDTOOLW, small));
  EXPECT_EQ(SendMessageW(m_tip, TTM_GETTOOLCOUNT, 0, 0), 3);
  // The answer is the previous width; -1 means that no limit was set.
  EXPECT_EQ(SendMessageW(m_tip, TTM_SETMAXTIPWIDTH, 0, 256), -1);
  EXPECT_EQ(SendMessageW(m_tip, TTM_GETMAXTIPWIDTH, 0, 0), 256);
}

TEST_F(TooltipTest, CallbackTextIsAskedOfTheOwnerForTheToolWindow) {
  HWND list = item(kList);
  // The special text value makes the tooltip ask the window in the record's hwnd field, here the
  // dialog, each time it needs the text.
  auto rec = record(TTTOOLINFOW_V3_SIZE, TTF_IDISHWND | TTF_SUBCLASS,
                    reinterpret_cast<UINT_PTR>(list), LPSTR_TEXTCALLBACKW);
  ASSERT_TRUE(tipSend(TTM_ADDTOOLW, rec));
  g_tipText = u"Front & back";
  EXPECT_EQ(host::showTip(list),
            std::optional<std::u16string>(u"Front & back"));  // TTS_NOPREFIX keeps '&'
  // Read from g_seen directly: the id is a window handle here, so seenFrom with the control's
  // number would not find these records.
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].code, TTN_GETDISPINFOW);
  EXPECT_EQ(reinterpret_cast<HWND>(g_seen[0].id), list);  // idFrom is the tool window
  EXPECT_EQ(g_seen[0].from, m_tip);
  EXPECT_EQ(g_seen[1].code, TTN_SHOW);

  // Nothing for a disabled tool, a window without a tool, or an empty answer.
  EnableWindow(list, FALSE);
  EXPECT_FALSE(host::showTip(list).has_value());
  // Enabled again so that the empty text below is the sole reason for no tip to appear.
  EnableWindow(list, TRUE);
  EXPECT_FALSE(host::showTip(item(kTree)).has_value());
  g_tipText.clear();
  EXPECT_FALSE(host::showTip(list).has_value());
}

TEST_F(TooltipTest, FixedAndRectangleTools) {
  HWND tree = item(kTree);
  auto fixed = record(TTTOOLINFOW_V2_SIZE, TTF_IDISHWND | TTF_SUBCLASS,
                      reinterpret_cast<UINT_PTR>(tree), u"Favourites");
  ASSERT_TRUE(tipSend(TTM_ADDTOOLW, fixed));
  EXPECT_EQ(host::showTip(tree), std::optional<std::u16string>(u"Favourites"));
  auto update = record(TTTOOLINFOW_V2_SIZE, TTF_IDISHWND | TTF_SUBCLASS,
                       reinterpret_cast<UINT_PTR>(tree), u"Saved");
  // The tool to change is found by its owner and id, so the record repeats those of the first one.
  tipSend(TTM_UPDATETIPTEXTW, update);
  EXPECT_EQ(host::showTip(tree), std::optional<std::u16string>(u"Saved"));

  // Without TTF_IDISHWND the id is just a number, and the tool is an area of the dialog itself,
  // given in its client coordinates.
  auto rect = record(TTTOOLINFOW_V3_SIZE, TTF_SUBCLASS, 7, u"Zoom");
  reinterpret_cast<TOOLINFOW*>(rect.data())->rect = RECT{0, 0, 20, 20};
  ASSERT_TRUE(tipSend(TTM_ADDTOOLW, rect));
  EXPECT_EQ(host::showTip(m_dlg, POINT{5, 5}), std::optional<std::u16string>(u"Zoom"));
  EXPECT_FALSE(host::showTip(m_dlg, POINT{40, 5}).has_value());
  // The tool moves from 0-20 to 30-50 across, so the point at 40 that missed before now hits.
  reinterpret_cast<TOOLINFOW*>(rect.data())->rect = RECT{30, 0, 50, 20};
  tipSend(TTM_NEWTOOLRECTW, rect);
  EXPECT_EQ(host::showTip(m_dlg, POINT{40, 5}), std::optional<std::u16string>(u"Zoom"));

  WCHAR buf[8] = {};
  // Here the text pointer is the destination. Owner and id 7 pick the tool, and the 8 sent along
  // is the buffer's size in characters.
  auto get = record(TTTOOLINFOW_V3_SIZE, 0, 7, buf);
  tipSend(TTM_GETTEXTW, get, 8);
  EXPECT_EQ(std::u16string(buf), u"Zoom");
  // Switches off the whole tooltip control, so even the tree's tool, which worked above, shows
  // nothing.
  SendMessageW(m_tip, TTM_ACTIVATE, FALSE, 0);
  EXPECT_FALSE(host::showTip(tree).has_value());
}

}  // namespace commctrl_test
