// tests/platform/window_message_test.cpp - the window table, classes, procedure chains,
// sent and posted messages, focus, places and timers

#include "win/user.h"

#include "host/host.h"
#include "host/system.h"
#include "host/window.h"
#include "win/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace window_message_test {

// One arrival at RecordingProc. Parameters are not kept, so tests built on it can check which
// window heard which message and in what order, but not with what values.
struct Seen {
  HWND window;
  UINT msg;
};
// Shared by the tests that use RecordingProc. SetUp empties it, and tests empty it again after
// building their windows, so that a comparison of whole lists sees just the messages of the call
// under test.
std::vector<Seen> g_seen;

// Records before handing on to DefWindowProcW, so a message that default handling sends in turn
// lands after the one that caused it.
LRESULT CALLBACK RecordingProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  g_seen.push_back({w, msg});
  return DefWindowProcW(w, msg, wp, lp);
}

// Serves purely as an identity for the registering module. The duplicate registration test uses a
// second such value to show that class names are kept per module.
const auto kInst = reinterpret_cast<HINSTANCE>(0x7100);

class WindowSystemTest : public ::testing::Test {
 protected:
  // The reset has to come first: each test registers the same class name again, and a registration
  // left from the previous test would make RegisterClassExW fail as a duplicate.
  void SetUp() override {
    host::resetAll();
    g_seen.clear();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RecordingProc;
    // Room for two 8-byte LONG_PTR values. The extra bytes test addresses the last one at offset
    // 8, and the class style test reads this number back.
    wc.cbWndExtra = 16;
    wc.hInstance = kInst;
    wc.lpszClassName = u"QvTestWindow";
    ASSERT_NE(RegisterClassExW(&wc), 0);
  }
  // The id travels in the menu parameter, which CreateWindowExW takes as the control id when the
  // style has WS_CHILD. With the default 0 that parameter is null, meaning no menu.
  static HWND make(DWORD style = WS_OVERLAPPED, HWND parent = nullptr, int id = 0) {
    return CreateWindowExW(0, u"QvTestWindow", u"", style, 0, 0, 100, 50, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), kInst, nullptr);
  }
  // Picks one window's messages out of g_seen in arrival order. It matches by handle value, and
  // handles are reused, so entries of a destroyed window would mix with those of its successor
  // unless g_seen is cleared in between.
  static std::vector<UINT> messagesOf(HWND w) {
    std::vector<UINT> out;
    for (const Seen& s : g_seen)
      if (s.window == w) out.push_back(s.msg);
    return out;
  }
};

// Free handles form a first-in, first-out queue: b is destroyed before a, so the next two windows
// get b and then a.
TEST_F(WindowSystemTest, FreedHandlesAreReusedAfterTheOtherFreeOnes) {
  HWND a = make(), b = make(), c = make();
  ASSERT_TRUE(DestroyWindow(b));
  ASSERT_TRUE(DestroyWindow(a));
  EXPECT_EQ(make(), b);  // freed first, reused first
  EXPECT_EQ(make(), a);
  // Both freed handles are taken by now and c is still live, so this window needs a value
  // different from all three.
  HWND fresh = make();
  EXPECT_NE(fresh, a);
  EXPECT_NE(fresh, b);
  EXPECT_NE(fresh, c);
}

TEST_F(WindowSystemTest, TheHostGivesAChosenHandleToTheNextWindow) {
  HWND a = make();
  make();
  HWND freedEarlier = make();
  // Puts another handle into the free queue ahead of a. By plain queue order the next window would
  // get this one, so receiving a below shows that the host's choice overrides the order.
  DestroyWindow(freedEarlier);
  EXPECT_FALSE(host::reuseWindowHandle(a));  // still live
  ASSERT_TRUE(DestroyWindow(a));
  ASSERT_TRUE(host::reuseWindowHandle(a));
  HWND again = make();
  EXPECT_EQ(again, a);  // same handle, new window
  EXPECT_TRUE(IsWindow(again));
}

TEST_F(WindowSystemTest, UnknownClassAndDuplicateRegistrationFail) {
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, kInst, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
  // Same module, and the same name as the fixture's class apart from its case. The style, sizes
  // and procedure play no part in the clash.
  WNDCLASSEXW wc{sizeof(wc), 0, RecordingProc, 0, 0, kInst, nullptr, nullptr, nullptr, nullptr,
                 u"qvtestwindow", nullptr};
  EXPECT_EQ(RegisterClassExW(&wc), 0);  // names ignore case
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  // Another module's class of the same name is not this module's.
  wc.hInstance = reinterpret_cast<HINSTANCE>(0x7200);
  EXPECT_NE(RegisterClassExW(&wc), 0);
}

// Writes the style through one window and reads it through the other, which can only agree if the
// value lives in the class and not in the window.
TEST_F(WindowSystemTest, ClassStyleIsSharedByTheClassesWindows) {
  HWND a = make(), b = make();
  EXPECT_EQ(GetClassLongPtrW(a, GCL_STYLE), CS_DBLCLKS);
  SetClassLongPtrW(a, GCL_STYLE, CS_DBLCLKS | CS_HREDRAW);
  EXPECT_EQ(GetClassLongPtrW(b, GCL_STYLE), CS_DBLCLKS | CS_HREDRAW);
  EXPECT_EQ(GetClassLongPtrW(b, GCL_CBWNDEXTRA), 16u);
}

TEST_F(WindowSystemTest, CreationAndDestructionMessagesComeInThePlatformsOrder) {
  HWND parent = make();
  // Drops the parent's own creation messages, so that the WM_PARENTNOTIFY expected below is the
  // parent's whole list.
  g_seen.clear();
  HWND child = make(WS_CHILD | WS_VISIBLE, parent, 5);
  // WM_SHOWWINDOW closes the list because the child has WS_VISIBLE. No WM_PAINT appears, since
  // nothing pumps messages here.
  EXPECT_EQ(messagesOf(child),
            (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
  EXPECT_EQ(messagesOf(parent), (std::vector<UINT>{WM_PARENTNOTIFY}));
  HWND grandchild = make(WS_CHILD, child, 6);
  g_seen.clear();
  ASSERT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<HWND, UINT>> order;
  // Keeps just the two teardown messages, so others that arrive during destruction do not disturb
  // the comparison.
  for (const Seen& s : g_seen)
    if (s.msg == WM_DESTROY || s.msg == WM_NCDESTROY) order.emplace_back(s.window, s.msg);
  // WM_DESTROY runs from the top down and WM_NCDESTROY from the bottom up. A parent therefore
  // still has its children while it handles WM_DESTROY, and has lost them by its own WM_NCDESTROY.
  const std::vector<std::pair<HWND, UINT>> expected{
      {parent, WM_DESTROY},       {child, WM_DESTROY},     {grandchild, WM_DESTROY},
      {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY},   {parent, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(IsWindow(grandchild));
}

// A new child goes behind its siblings, so GW_CHILD keeps answering the first one created and
// GW_HWNDNEXT walks on in creation order until null.
TEST_F(WindowSystemTest, ChildrenKeepCreationOrderAndIds) {
  HWND parent = make();
  HWND first = make(WS_CHILD, parent, 10), second = make(WS_CHILD, parent, 20);
  EXPECT_EQ(GetWindow(parent, GW_CHILD), first);
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetDlgItem(parent, 20), second);
  EXPECT_EQ(GetDlgCtrlID(first), 10);
  EXPECT_EQ(GetDlgItem(parent, 30), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CONTROL_ID_NOT_FOUND);
}

// Three subclasses: each passes messages on to the one before and takes itself out of the
// chain at WM_DESTROY.
std::vector<std::string> g_chain;
// Slot N holds the procedure that SubclassProc<N> replaced. It must be filled before the next
// message reaches the window, because SubclassProc<N> forwards every message through it.
WNDPROC g_prev[3];
// The index is a template argument because a window procedure receives nothing that tells it which
// link of the chain it is. Each N gives a separate function with its own slot in g_prev.
template <int N>
LRESULT CALLBACK SubclassProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  // WM_NCDESTROY is recorded too, so a subclass that failed to leave the chain at WM_DESTROY would
  // show up as an extra entry.
  if (msg == WM_USER || msg == WM_DESTROY || msg == WM_NCDESTROY)
    g_chain.push_back("sub" + std::to_string(N) + ":" + std::to_string(msg));
  const WNDPROC prev = g_prev[N];
  // Unhooking does not cut the current message short, since the call below goes to prev directly.
  // At WM_DESTROY sub2 installs sub1, sub1 then installs sub0, and sub0 installs RecordingProc.
  // The last write wins, so WM_NCDESTROY goes straight to the class procedure.
  if (msg == WM_DESTROY) SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
  return CallWindowProcW(prev, w, msg, wp, lp);
}

TEST_F(WindowSystemTest, SubclassesSeeMessagesInChainOrderAndUnwindAtDestroy) {
  HWND w = make();
  g_chain.clear();
  // SetWindowLongPtrW returns the procedure it replaces, which links the chain: slot 0 gets
  // RecordingProc, slot 1 gets SubclassProc<0> and slot 2 gets SubclassProc<1>. The last one
  // installed hears messages first.
  g_prev[0] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc<0>)));
  g_prev[1] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc<1>)));
  g_prev[2] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc<2>)));
  EXPECT_EQ(g_prev[0], &RecordingProc);
  SendMessageW(w, WM_USER, 0, 0);
  const std::string user = std::to_string(WM_USER);
  EXPECT_EQ(g_chain, (std::vector<std::string>{"sub2:" + user, "sub1:" + user, "sub0:" + user}));
  g_chain.clear();
  g_seen.clear();
  DestroyWindow(w);
  const std::string d = std::to_string(WM_DESTROY);
  // Three entries and no WM_NCDESTROY among them: all subclasses were out of the chain by then.
  EXPECT_EQ(g_chain, (std::vector<std::string>{"sub2:" + d, "sub1:" + d, "sub0:" + d}));
  EXPECT_EQ(messagesOf(w), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));  // the class procedure last
}

TEST_F(WindowSystemTest, ExtraBytesPropsAndTextsAreKept) {
  HWND w = make();
  // With an 8-byte LONG_PTR this is offset 8, the last slot that fits into the 16 extra bytes. The
  // returned 0 is the old value, as extra bytes start out zeroed.
  EXPECT_EQ(SetWindowLongPtrW(w, 16 - static_cast<int>(sizeof(LONG_PTR)), 99), 0);
  EXPECT_EQ(GetWindowLongPtrW(w, 16 - static_cast<int>(sizeof(LONG_PTR))), 99);
  // Offset 9 would need bytes 9 to 16, one past the end, so the read is refused. The 0 alone could
  // be a stored value, and the last error tells the two apart.
  EXPECT_EQ(GetWindowLongPtrW(w, 16 - static_cast<int>(sizeof(LONG_PTR)) + 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  auto h = reinterpret_cast<HANDLE>(0x1234);
  EXPECT_TRUE(SetPropW(w, u"QvOwner", h));
  // Property names ignore case, as class names do.
  EXPECT_EQ(GetPropW(w, u"qvowner"), h);
  // A property can also be keyed by an atom, a small integer passed in place of the name pointer.
  // Removing it hands back the stored value, and a later read answers null.
  EXPECT_TRUE(SetPropW(w, MAKEINTATOM(0xC123), h));
  EXPECT_EQ(RemovePropW(w, MAKEINTATOM(0xC123)), h);
  EXPECT_EQ(GetPropW(w, MAKEINTATOM(0xC123)), nullptr);
  EXPECT_TRUE(SetWindowTextW(w, u"Printing Preferences"));
  // Room for eight characters and the terminator, so the 20-character title is cut to "Printing".
  // The returned 8 leaves the terminator out, and the window keeps its full text, as the length
  // below shows.
  WCHAR buf[9];
  EXPECT_EQ(GetWindowTextW(w, buf, 9), 8);
  EXPECT_EQ(std::u16string(buf), u"Printing");
  EXPECT_EQ(GetWindowTextLengthW(w), 20);
}

TEST_F(WindowSystemTest, NoWindowAnswersNothingWithInvalidHandle) {
  // This test creates no window, so the value cannot match a live one.
  auto bad = reinterpret_cast<HWND>(0x44);
  EXPECT_EQ(SendMessageW(bad, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(PostMessageW(bad, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(SetWindowTextW(bad, u"x"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  RECT r{};
  EXPECT_FALSE(GetWindowRect(bad, &r));
  // Zero is the failure answer of SetTimer. With a null window the call would instead create a
  // timer that belongs to the thread, so the handle has to be non-null here.
  EXPECT_EQ(SetTimer(bad, 1, 10, nullptr), 0u);
}

TEST_F(WindowSystemTest, PostedMessagesQueueThenTimersThenPaint) {
  SYSTEMTIME t{2026, 3, 0, 2, 9, 0, 0, 0};
  // Fixes the time, so that the timer comes due through advanceClock and not through however long
  // the test takes to run.
  host::setClock(t);
  HWND w = make(WS_VISIBLE);
  // A visible window starts out needing a paint. Handling that one here leaves the InvalidateRect
  // below as the sole source of the WM_PAINT expected later.
  host::pump();  // first paint
  PostMessageW(w, WM_USER + 1, 1, 0);
  PostMessageW(w, WM_USER + 2, 2, 0);
  // Looking at the queue does not remove anything: both messages are still there for GetMessageW
  // below.
  ASSERT_EQ(host::queuedMessages().size(), 2u);
  EXPECT_EQ(host::queuedMessages()[0].message, WM_USER + 1u);
  EXPECT_EQ(SetTimer(w, 7, 100, nullptr), 7u);
  // An invalid area is not an entry in the queue. WM_PAINT is made up when no posted message is
  // left, which is why both WM_USER messages come out first.
  InvalidateRect(w, nullptr, TRUE);
  MSG m{};
  ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER + 1u);
  ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER + 2u);
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);  // the timer is not due yet
  // RecordingProc passes WM_PAINT to DefWindowProcW, which validates the window. Without that the
  // next PeekMessageW would answer WM_PAINT again.
  DispatchMessageW(&m);
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  host::advanceClock(100);
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));  // next in 100 ms
  EXPECT_TRUE(KillTimer(w, 7));
  // Five periods of the former timer, so one that was still running would be due.
  host::advanceClock(500);
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  PostQuitMessage(3);
  // GetMessageW answers FALSE for WM_QUIT, which is what ends a message loop, and wParam carries
  // the exit code given to PostQuitMessage.
  EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(WindowSystemTest, SendFromAnotherThreadRunsAtTheWindowThreadsPump) {
  HWND w = make();
  LRESULT answer = 0;
  // A send to a window of another thread blocks its caller until the window's own thread handles
  // it, so this needs a second thread: the test's thread must stay free to pump.
  std::thread other([&] { answer = SendMessageW(w, WM_GETTEXTLENGTH, 0, 0); });
  // The length is worked out when this thread pumps, so the answer is 3 whether the other thread
  // sends before or after this line. The text must not be empty, because the loop below takes 0 to
  // mean no answer yet.
  SetWindowTextW(w, u"abc");
  // The window's thread answers when it pumps.
  while (answer == 0) host::pump();
  other.join();
  EXPECT_EQ(answer, 3);
  bool sawOnThisThread = false;
  for (const Seen& s : g_seen) sawOnThisThread |= s.msg == WM_GETTEXTLENGTH;
  EXPECT_TRUE(sawOnThisThread);
}

HWND g_focusDuringKill = nullptr;
// Samples the focus while WM_KILLFOCUS is being handled, as it could not be told afterwards. It
// then calls RecordingProc, so the window's messages still reach g_seen.
LRESULT CALLBACK FocusProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KILLFOCUS) g_focusDuringKill = GetFocus();
  return RecordingProc(w, msg, wp, lp);
}

TEST_F(WindowSystemTest, DuringKillFocusGetFocusAnswersTheNewWindow) {
  HWND parent = make(WS_VISIBLE);
  HWND a = make(WS_CHILD | WS_VISIBLE, parent, 1), b = make(WS_CHILD | WS_VISIBLE, parent, 2);
  // Replaces the procedure of a alone. Window b keeps the class procedure, so the sample can only
  // come from the window that loses the focus.
  SetWindowLongPtrW(a, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FocusProc));
  SetFocus(a);
  g_seen.clear();
  // SetFocus returns the window that had the focus before. The lists below are complete: moving
  // the focus between two children of one parent sends them nothing else.
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(g_focusDuringKill, b);
  EXPECT_EQ(messagesOf(a), (std::vector<UINT>{WM_KILLFOCUS}));
  EXPECT_EQ(messagesOf(b), (std::vector<UINT>{WM_SETFOCUS}));
}

// lParam points at the caller's own WINDOWPOS, and the move goes by what the structure holds after
// the handler returns. Writing cx here therefore overrides whatever width was asked for.
LRESULT CALLBACK ClampingProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(lp)->cx = 300;
  return DefWindowProcW(w, msg, wp, lp);
}

TEST_F(WindowSystemTest, PlaceChangesPassThroughWindowPosChangingAndRtlMirrorsX) {
  HWND w = make();
  SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClampingProc));
  ASSERT_TRUE(SetWindowPos(w, nullptr, 100, 20, 200, 80, SWP_NOZORDER));
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 400);  // the handler's width
  // The handler changed the width alone, so the height is the requested one: 20 + 80.
  EXPECT_EQ(r.bottom, 100);
  // Under a mirrored parent x counts from the right edge. The parent spans 100 to 300, so a child
  // at x = 10 with width 50 has its right edge at 290 and its left at 240. The vertical axis is
  // not mirrored.
  HWND rtl = CreateWindowExW(WS_EX_LAYOUTRTL, u"QvTestWindow", u"", WS_OVERLAPPED, 100, 0, 200, 100,
                             nullptr, nullptr, kInst, nullptr);
  HWND child = CreateWindowExW(0, u"QvTestWindow", u"", WS_CHILD, 10, 5, 50, 20, rtl, nullptr, kInst,
                               nullptr);
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 100 + 200 - 10 - 50);
  EXPECT_EQ(r.top, 5);
}

// One keyboard or mouse message as InputProc saw it. The key states are sampled inside the
// procedure, because the host may release the keys before the test gets control back.
struct Input {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  bool shift, ctrl, key;  ///< GetKeyState of Shift, Ctrl and the message's key meanwhile
};
std::vector<Input> g_input;

LRESULT CALLBACK InputProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  // The high bit of GetKeyState means down, while the low bit is the toggle state and is masked
  // off. For mouse messages wp holds button flags and not a key code, so key stays false there.
  if (msg == WM_KEYDOWN || msg == WM_KEYUP || (msg >= WM_MOUSEMOVE && msg <= WM_MOUSEHWHEEL))
    g_input.push_back({msg, wp, lp, (GetKeyState(static_cast<int>(VK_SHIFT)) & 0x8000) != 0,
                       (GetKeyState(static_cast<int>(VK_CONTROL)) & 0x8000) != 0,
                       (msg == WM_KEYDOWN || msg == WM_KEYUP) &&
                           (GetKeyState(static_cast<int>(wp)) & 0x8000) != 0});
  return DefWindowProcW(w, msg, wp, lp);
}

TEST_F(WindowSystemTest, TheHostsMouseAndKeysCarryTheButtonsAndKeysHeld) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = InputProc;
  wc.hInstance = kInst;
  wc.lpszClassName = u"QvInputWindow";
  ASSERT_NE(RegisterClassExW(&wc), 0);
  HWND w = CreateWindowExW(0, u"QvInputWindow", u"", WS_POPUP | WS_VISIBLE, 50, 40, 200, 100,
                           nullptr, nullptr, kInst, nullptr);
  g_input.clear();
  // The third argument is the button pressed and the fourth the keys held with it. Points are in
  // client coordinates and come back in lParam, x in the low word and y in the high word.
  ASSERT_TRUE(host::mousePress(w, POINT{10, 20}, MK_LBUTTON, MK_CONTROL));
  ASSERT_TRUE(host::mouseMove(w, POINT{-5, 30}, MK_LBUTTON | MK_SHIFT));
  // After the release wParam no longer has MK_LBUTTON, so the expected value is 0, whereas the
  // press above already includes its own button.
  ASSERT_TRUE(host::mouseRelease(w, POINT{-5, 30}));
  ASSERT_TRUE(host::mouseMove(w, POINT{7, 8}));
  ASSERT_TRUE(host::wheel(w, POINT{1, 2}, -WHEEL_DELTA));
  ASSERT_TRUE(host::wheel(w, POINT{1, 2}, 2 * WHEEL_DELTA, true));
  ASSERT_EQ(g_input.size(), 6u);
  EXPECT_EQ(g_input[0].msg, WM_LBUTTONDOWN);
  EXPECT_EQ(g_input[0].wp, MK_LBUTTON | MK_CONTROL);
  EXPECT_EQ(g_input[0].lp, static_cast<LPARAM>(MAKELONG(10, 20)));
  EXPECT_TRUE(g_input[0].ctrl);
  EXPECT_FALSE(g_input[0].shift);
  EXPECT_EQ(g_input[1].msg, WM_MOUSEMOVE);
  EXPECT_EQ(g_input[1].wp, MK_LBUTTON | MK_SHIFT);
  // LOWORD alone gives 65531 for -5. The cast to short brings the sign back, which any reader of
  // mouse positions outside the window needs.
  EXPECT_EQ(static_cast<short>(LOWORD(static_cast<DWORD>(g_input[1].lp))), -5);  // outside
  EXPECT_TRUE(g_input[1].shift);
  EXPECT_EQ(g_input[2].msg, WM_LBUTTONUP);
  EXPECT_EQ(g_input[2].wp, 0u);
  EXPECT_EQ(g_input[3].wp, 0u);  // a move without buttons
  EXPECT_EQ(g_input[4].msg, WM_MOUSEWHEEL);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(g_input[4].wp), -WHEEL_DELTA);
  // Wheel messages carry screen coordinates, unlike the other mouse messages: the window at 50, 40
  // plus the client point 1, 2 gives 51, 42.
  EXPECT_EQ(g_input[4].lp, static_cast<LPARAM>(MAKELONG(51, 42)));  // the pointer on the screen
  EXPECT_EQ(g_input[5].msg, WM_MOUSEHWHEEL);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(g_input[5].wp), 2 * WHEEL_DELTA);
  // Ctrl was held just for the press, so it must not stay down in the key state afterwards.
  EXPECT_FALSE((GetKeyState(static_cast<int>(VK_CONTROL)) & 0x8000) != 0);

  // Ctrl and Shift go down before the key and up after it, each held in between.
  g_input.clear();
  ASSERT_TRUE(host::key(w, VK_RIGHT, true, true));
  std::vector<UINT> order;
  // Folds direction and key into one number so a single list shows the order. Key codes stay below
  // 0x100, so that bit is free to mark a release: VK_RIGHT is 0x27 when pressed and 0x127 when
  // released.
  for (const Input& i : g_input)
    order.push_back(static_cast<UINT>(i.msg == WM_KEYDOWN ? i.wp : 0x100 | i.wp));
  EXPECT_EQ(order, (std::vector<UINT>{VK_CONTROL, VK_SHIFT, VK_RIGHT, 0x100 | VK_RIGHT,
                                      0x100 | VK_SHIFT, 0x100 | VK_CONTROL}));
  ASSERT_EQ(g_input.size(), 6u);
  EXPECT_TRUE(g_input[2].ctrl && g_input[2].shift && g_input[2].key);  // Right down
  EXPECT_TRUE(g_input[3].shift && !g_input[3].key);                    // Right up
  EXPECT_TRUE(g_input[4].ctrl && !g_input[4].shift);                   // Shift up
  EXPECT_FALSE(g_input[5].ctrl);
  // Nothing reaches a hidden window.
  ShowWindow(w, SW_HIDE);
  EXPECT_FALSE(host::mousePress(w, POINT{1, 1}));
  EXPECT_FALSE(host::wheel(w, POINT{1, 1}, WHEEL_DELTA));
}

// A drag: the cursor follows, the left button reads as held until the release, and the
// window with the capture gets the moves and the release in its own client points.
struct DragSeen {
  UINT msg;
  // The point from lParam, relative to the window that received the message. It can be negative or
  // beyond the window's size while the capture is held.
  POINT client;
  POINT cursor;
  bool held;
};
std::vector<DragSeen> g_drag;

// Takes its sample first and changes the capture afterwards. The capture set at the press is what
// brings later moves from outside the window here, and releasing it at the button's release leaves
// none behind for the test's last check.
LRESULT CALLBACK DragProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN || msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP) {
    POINT cursor{};
    GetCursorPos(&cursor);
    // The words go through short to keep the sign, without which a y of -20 would read as 65516.
    g_drag.push_back({msg,
                      {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))},
                      cursor,
                      GetKeyState(static_cast<int>(VK_LBUTTON)) < 0});
    if (msg == WM_LBUTTONDOWN) SetCapture(w);
    if (msg == WM_LBUTTONUP) ReleaseCapture();
  }
  return DefWindowProcW(w, msg, wp, lp);
}

TEST_F(WindowSystemTest, AHostDragFollowsTheCursorAndTheCapture) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DragProc;
  wc.hInstance = kInst;
  wc.lpszClassName = u"QvDragWindow";
  ASSERT_NE(RegisterClassExW(&wc), 0);
  HWND w = CreateWindowExW(0, u"QvDragWindow", u"", WS_POPUP | WS_VISIBLE, 50, 40, 200, 100,
                           nullptr, nullptr, kInst, nullptr);
  g_drag.clear();
  // These are screen points, and the window's corner is at 50, 40. The press at 60, 50 becomes
  // client 10, 10, the move to x = 300 becomes 250, past the 200-wide window, and the release at y
  // = 20 becomes -20.
  ASSERT_TRUE(host::mouseDrag(w, POINT{60, 50}, {POINT{300, 45}}, POINT{310, 20}));
  ASSERT_EQ(g_drag.size(), 3u);
  EXPECT_EQ(g_drag[0].msg, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(g_drag[0].client.x, 10);
  EXPECT_EQ(g_drag[0].client.y, 10);
  EXPECT_TRUE(g_drag[0].held);
  EXPECT_EQ(g_drag[1].msg, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(g_drag[1].client.x, 250) << "outside the window: it has the capture";
  EXPECT_EQ(g_drag[1].cursor.x, 300);
  EXPECT_TRUE(g_drag[1].held);
  EXPECT_EQ(g_drag[2].msg, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(g_drag[2].client.y, -20);
  EXPECT_FALSE(g_drag[2].held);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowSystemTest, AWindowsOwnScrollBarsKeepTheirValuesOnceSet) {
  HWND w = make(WS_OVERLAPPED | WS_VSCROLL);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  // The WS_VSCROLL style by itself gives the bar no values: reading fails until SetScrollInfo has
  // been called for it.
  EXPECT_FALSE(GetScrollInfo(w, SB_VERT, &si));
  SCROLLINFO set{sizeof set, SIF_ALL, 0, 100, 20, 95, 0};
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &set, TRUE), 81);  // at most 100 - (20 - 1)
  ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &si));
  EXPECT_EQ(si.nMax, 100);
  EXPECT_EQ(si.nPage, 20u);
  EXPECT_EQ(si.nPos, 81);
  // With SIF_POS alone the other fields of the structure are ignored and the stored range still
  // applies, so -4 is raised to the minimum 0. The return value is the position after that limit.
  set.fMask = SIF_POS;
  set.nPos = -4;
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &set, FALSE), 0);
  EXPECT_FALSE(GetScrollInfo(w, SB_HORZ, &si));  // the other bar is its own
}

TEST_F(WindowSystemTest, ForeignWindowsHaveAnyClassAndNoProcedure) {
  // Neither class name was registered in this test, and creation still succeeds. CreateWindowExW
  // would refuse both with ERROR_CANNOT_FIND_WND_CLASS.
  HWND top = host::makeForeignWindow(u"CabinetWClass", u"Devices and Printers", WS_OVERLAPPEDWINDOW);
  HWND child = host::makeForeignWindow(u"SysListView32", u"", WS_CHILD, top);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetParent(child), top);
  WCHAR buf[32];
  EXPECT_EQ(GetClassNameW(top, buf, 32), 13);
  EXPECT_EQ(GetWindowTextW(top, buf, 32), 20);
  // With no procedure to run, a sent message answers 0.
  EXPECT_EQ(SendMessageW(top, WM_USER, 0, 0), 0);
}

// --- Menus and system values ------------------------------------------------------------

class MenuTest : public WindowSystemTest {
 protected:
  // Builds Open (10, checked), a separator and Sort (20), whose submenu holds By name (21) and By
  // size (22, grayed). The base SetUp must run first, since its reset comes before anything is
  // created and its class is needed for the owner window.
  void SetUp() override {
    WindowSystemTest::SetUp();
    m_menu = CreatePopupMenu();
    HMENU sort = CreatePopupMenu();
    AppendMenuW(sort, MF_STRING, 21, u"By &name");
    AppendMenuW(sort, MF_STRING | MF_GRAYED, 22, u"By &size");
    MENUITEMINFOW mi{};
    mi.cbSize = sizeof(mi);
    mi.fMask = 0x13;  // MIIM_STATE | MIIM_ID | MIIM_TYPE
    mi.fType = MFT_STRING;
    mi.fState = MFS_CHECKED;
    mi.wID = 10;
    // The field is not const because GetMenuItemInfoW writes through the same member. The part
    // after the tab is the shortcut text, which the recorded labels leave out.
    mi.dwTypeData = const_cast<LPWSTR>(u"&Open\tCtrl+O");
    ASSERT_TRUE(InsertMenuItemW(m_menu, 0, TRUE, &mi));
    AppendMenuW(m_menu, MF_SEPARATOR, 0, nullptr);
    mi.fMask = 0x17;  // ... | MIIM_SUBMENU
    // The structure is reused from the first item, so its checked state has to be cleared or Sort
    // would be checked too.
    mi.fState = 0;
    mi.wID = 20;
    mi.hSubMenu = sort;
    mi.dwTypeData = const_cast<LPWSTR>(u"&Sort");
    ASSERT_TRUE(InsertMenuItemW(m_menu, 2, TRUE, &mi));
    m_owner = make(WS_VISIBLE);
  }
  HMENU m_menu = nullptr;
  HWND m_owner = nullptr;
};

TEST_F(MenuTest, ItemInfoRoundTripsWithTheMasksUsed) {
  MENUITEMINFOW mi{};
  mi.cbSize = sizeof(mi);
  mi.fMask = 0x17;
  WCHAR text[8];
  mi.dwTypeData = text;
  // On input cch is the buffer's size, on return the length of the text: 8 goes in and 5 comes
  // back for "&Sort".
  mi.cch = 8;
  ASSERT_TRUE(GetMenuItemInfoW(m_menu, 20, FALSE, &mi));
  EXPECT_EQ(std::u16string(text), u"&Sort");
  EXPECT_EQ(mi.cch, 5u);
  EXPECT_NE(mi.hSubMenu, nullptr);
  EXPECT_EQ(GetMenuState(m_menu, 10, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(GetMenuItemCount(m_menu), 3);
  // CheckMenuItem returns the state from before the change, hence MF_CHECKED from a call that
  // unchecks.
  EXPECT_EQ(CheckMenuItem(m_menu, 10, MF_UNCHECKED), MF_CHECKED);
  EXPECT_FALSE(DestroyMenu(reinterpret_cast<HMENU>(0x99)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
}

struct MenuCase {
  const char* name;
  std::vector<std::u16string> path;  // empty: by id 21; {"none"}: no script
  UINT flags;
  // What TrackPopupMenu returns: the chosen id or 0 with TPM_RETURNCMD, otherwise plain success.
  BOOL answer;
  UINT posted;  // WM_COMMAND id posted, 0 for none
};
class ScriptedMenuTest : public MenuTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(ScriptedMenuTest, ChoiceIsTheAnswerOrACommand) {
  const MenuCase& c = GetParam();
  // The choice must be scripted before the menu is shown, as TrackPopupMenu takes it during the
  // call.
  if (c.path.empty())
    host::scriptMenuChoice(21u);
  else if (c.path[0] != u"none")
    host::scriptMenuChoice(c.path);
  g_seen.clear();
  EXPECT_EQ(TrackPopupMenu(m_menu, c.flags, 40, 50, 0, m_owner, nullptr), c.answer);
  // WM_INITMENUPOPUP has to be the very first message the owner hears, which works because g_seen
  // was cleared just before the call.
  const bool notified = !messagesOf(m_owner).empty() && messagesOf(m_owner)[0] == WM_INITMENUPOPUP;
  EXPECT_EQ(notified, (c.flags & TPM_NONOTIFY) == 0);
  // The owner is visible and still unpainted, but a pending paint is no queue entry, so WM_COMMAND
  // is the one message that can be expected here.
  const auto queued = host::queuedMessages();
  if (c.posted != 0) {
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].message, WM_COMMAND);
    EXPECT_EQ(queued[0].wParam, c.posted);
  } else {
    EXPECT_TRUE(queued.empty());
  }
  ASSERT_EQ(host::shownMenus().size(), 1u);
  const host::MenuRecord r = host::shownMenus()[0];
  EXPECT_EQ(r.point.x, 40);
  EXPECT_EQ(r.point.y, 50);
  // Labels are recorded without the ampersand and the shortcut text, a separator reads as "-", and
  // a submenu's items follow their parent with its label in front.
  EXPECT_EQ(r.items, (std::vector<std::u16string>{u"Open", u"-", u"Sort", u"Sort/By name", u"Sort/By size"}));
  EXPECT_EQ(r.states, (std::vector<UINT>{MFS_CHECKED, 0, 0, 0, MF_GRAYED})) << "in step with items";
}

// With TPM_RETURNCMD the choice comes back as the answer and nothing is posted. AsCommand lacks
// the flag, so the id goes out as WM_COMMAND. A grayed item or one that opens a submenu cannot be
// chosen and answers 0.
const MenuCase kMenuCases[] = {
    {"ById", {}, TPM_RETURNCMD, 21, 0},
    {"ByLabelPath", {u"Sort", u"By name"}, TPM_RETURNCMD, 21, 0},
    {"GrayedItem", {u"Sort", u"By size"}, TPM_RETURNCMD, 0, 0},
    {"ASubmenuIsNoChoice", {u"Sort"}, TPM_RETURNCMD, 0, 0},
    {"Unscripted", {u"none"}, TPM_RETURNCMD, 0, 0},
    {"AsCommand", {u"Open"}, TPM_LEFTALIGN, TRUE, 10},
    {"NoNotify", {u"Open"}, TPM_RETURNCMD | TPM_NONOTIFY, 10, 0},
};
// Uses the case name as the test's suffix, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Menus, ScriptedMenuTest, ::testing::ValuesIn(kMenuCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(WindowSystemTest, MetricsAndColoursAreHostSettable) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CXMENUCHECK), 15);
  host::setSystemMetric(SM_CXMENUCHECK, 13);
  EXPECT_EQ(GetSystemMetrics(SM_CXMENUCHECK), 13);
  host::setSystemMetric(SM_CXSCREEN, 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  host::setSysColor(COLOR_BTNFACE, RGB(1, 2, 3));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(1, 2, 3));
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  EXPECT_NE(arrow, nullptr);
  // SetCursor returns the previous cursor, which is null as none has been set since the reset.
  EXPECT_EQ(SetCursor(arrow), nullptr);
  EXPECT_EQ(GetCursor(), arrow);
  host::resetAll();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
}

TEST_F(WindowSystemTest, NonClientMetricsGiveTheSystemFontsInEitherRecordSize) {
  // Callers rely on this exact layout. The older record ends where iPaddedBorderWidth begins, so
  // its size is 500, and the 4-byte field makes the newer one 504.
  static_assert(offsetof(NONCLIENTMETRICSW, lfMenuFont) == 224);
  static_assert(offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth) == 500);
  host::setSystemMetric(SM_CXVSCROLL, 21);
  NONCLIENTMETRICSW m{};
  m.cbSize = sizeof m;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0));
  EXPECT_EQ(m.cbSize, 504u);
  EXPECT_EQ(std::u16string(m.lfMenuFont.lfFaceName), u"Segoe UI");
  EXPECT_EQ(m.lfMenuFont.lfHeight, -12);
  EXPECT_EQ(m.iScrollWidth, 21);
  NONCLIENTMETRICSW old{};
  old.cbSize = 500;
  // A marker value: had the call written the full 504-byte record, it would be gone.
  old.iPaddedBorderWidth = 77;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 500, &old, 0));
  EXPECT_EQ(std::u16string(old.lfMessageFont.lfFaceName), u"Segoe UI");
  EXPECT_EQ(old.iPaddedBorderWidth, 77);  // past the older record: untouched
  // Matches neither record size, so the call is refused instead of filling part of the structure.
  m.cbSize = 400;
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 400, &m, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(WindowSystemTest, TrackedWindowHearsTheLeaveOnceThePointerGoesElsewhere) {
  HWND a = make(WS_VISIBLE), b = make(WS_VISIBLE);
  const auto leaves = [&](HWND w) {
    const auto m = messagesOf(w);
    return std::count(m.begin(), m.end(), WM_MOUSELEAVE);
  };
  TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, a, 0};
  ASSERT_TRUE(TrackMouseEvent(&t));
  ASSERT_TRUE(host::click(a));  // still on the tracked window
  EXPECT_EQ(leaves(a), 0);
  ASSERT_TRUE(host::click(b));
  EXPECT_EQ(leaves(a), 1);
  TRACKMOUSEEVENT q{sizeof q, TME_QUERY, nullptr, 0};
  ASSERT_TRUE(TrackMouseEvent(&q));
  EXPECT_EQ(q.dwFlags, 0u);  // the leave ended the tracking
  EXPECT_EQ(q.hwndTrack, nullptr);
  // Puts the pointer back on a, where it must be before tracking is asked for again. Moving there
  // without tracking adds no further leave message.
  ASSERT_TRUE(host::click(a));
  EXPECT_EQ(leaves(a), 1);
  // Cancelled before the pointer leaves: nothing comes.
  ASSERT_TRUE(TrackMouseEvent(&t));
  TRACKMOUSEEVENT c{sizeof c, TME_LEAVE | TME_CANCEL, a, 0};
  ASSERT_TRUE(TrackMouseEvent(&c));
  ASSERT_TRUE(host::click(b));
  EXPECT_EQ(leaves(a), 1);
  // The size field is checked first-hand: the same request that worked above fails once cbSize is
  // wrong.
  t.cbSize = 8;
  EXPECT_FALSE(TrackMouseEvent(&t));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace window_message_test
