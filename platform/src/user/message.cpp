// platform/src/user/message.cpp - sent and posted messages, queues per thread, timers
// A sent message calls the procedure now; from another thread it waits in the window
// thread's queue of sent messages until that thread pumps. Posted messages queue per
// thread; WM_TIMER and WM_PAINT arise only when the queue is empty.

#include "win/user.h"

#include "host/host.h"
#include "host/window.h"
#include "sysmenu.h"
#include "window_state.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/sync.h"
#include "win/system.h"

#include <chrono>
#include <condition_variable>
#include <future>

namespace message_impl {

using namespace user_impl;

// Sender and queue each hold a shared_ptr to this, so the promise lives until both the receiving
// thread has set the answer and the sender has let go.
struct SentMessage {
  MSG msg;
  std::promise<LRESULT> answer;
};

// One thread's queue, made by operator[] the first time its id is used. Quit is a flag and not a
// posted message, so that WM_QUIT can wait until the posted messages are gone.
struct ThreadQueue {
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  bool quit = false;
  int quitCode = 0;
};

struct Timer {
  HWND window;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  // Absolute time in GetTickCount64 milliseconds, not a remaining time.
  ULONGLONG due;
  DWORD thread;
};

// The lock guards all the other members. It is not recursive, so no window procedure may be called
// while it is held: the procedure may post, send or set timers.
struct Queues {
  std::mutex lock;
  // Shared by all threads, which is why posting wakes everyone with notify_all and each thread
  // then looks in its own queue.
  std::condition_variable changed;
  std::map<DWORD, ThreadQueue> threads;
  std::vector<Timer> timers;
  UINT_PTR nextTimerId = 0x7FF0;
};

Queues& queues() {
  static Queues q;
  return q;
}

// Only the side effect of the initializer matters: it registers the hook that empties queues and
// timers and starts the timer ids again at the same number.
[[maybe_unused]] const bool kQueueResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(queues().lock);
  queues().threads.clear();
  queues().timers.clear();
  queues().nextTimerId = 0x7FF0;
});

// A result of 0 has two meanings: with ok false the window is unknown, with ok true it is a window
// that has no thread here. Callers must test ok first.
DWORD threadOf(HWND w, bool& ok) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  Window* r = find(w);
  ok = r != nullptr;
  return r != nullptr ? r->thread : 0;
}

// Whether \p w is \p filter or one of its descendants.
bool windowMatches(HWND w, HWND filter) {
  if (filter == nullptr) return true;
  if (w == filter) return true;
  return IsChild(filter, w) != FALSE;
}

// Both bounds 0 means no filter. Otherwise the bounds are inclusive, and lo above hi lets nothing
// through.
bool inRange(UINT m, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (m >= lo && m <= hi); }

// Runs the sent messages from other threads waiting on this thread.
void runSent(DWORD thread) {
  for (;;) {
    std::shared_ptr<SentMessage> s;
    {
      std::lock_guard<std::mutex> g(queues().lock);
      auto& q = queues().threads[thread].sent;
      if (q.empty()) return;
      // The message leaves the queue before it runs. The procedure may pump and come back into
      // runSent, which would otherwise run the same message again.
      s = q.front();
      q.pop_front();
    }
    // Called with the lock released, since the procedure may itself post or send. Setting the
    // answer ends the wait in SendMessageW; a window destroyed meanwhile answers 0 through
    // callProc, so the sender is still released.
    s->answer.set_value(callProc(s->msg.hwnd, s->msg.message, s->msg.wParam, s->msg.lParam));
  }
}

// A due timer of the thread becomes WM_TIMER (next due time moved on).
bool dueTimer(DWORD thread, HWND filter, MSG& out, bool remove) {
  const ULONGLONG now = GetTickCount64();
  std::lock_guard<std::mutex> g(queues().lock);
  for (Timer& t : queues().timers) {
    // The first due timer in list order wins, not the one longest overdue. windowMatches runs
    // under the queue lock here, so nothing it calls may take that lock.
    if (t.thread != thread || t.due > now || !windowMatches(t.window, filter)) continue;
    out = MSG{t.window, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), static_cast<DWORD>(now),
              {}};
    // Counted from now and not from the old due time, so missed ticks are dropped: a 100 ms timer
    // due at 1000 but taken at 1350 gives one message and is next due at 1450. A peek without
    // removal leaves it due.
    if (remove) t.due = now + t.elapse;
    return true;
  }
  return false;
}

// Builds WM_PAINT from the needsPaint flag and leaves the flag set, so the same window is found
// again until BeginPaint, ValidateRect or DispatchMessageW clears it.
bool paintMessage(DWORD thread, HWND filter, MSG& out) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  for (const auto& [h, w] : table().windows) {
    if (w->dead || !w->needsPaint || w->thread != thread || !windowMatches(h, filter)) continue;
    out = MSG{h, WM_PAINT, 0, 0, GetTickCount(), {}};
    return true;
  }
  return false;
}

// One message of the caller's queue, if any: posted first, then timers, then paint.
bool take(MSG& out, HWND filter, UINT lo, UINT hi, bool remove) {
  const DWORD me = GetCurrentThreadId();
  // Sent messages run before anything is looked up, even when the caller only peeks or filters.
  // This must come before the lock below, which the procedures may need.
  runSent(me);
  {
    std::lock_guard<std::mutex> g(queues().lock);
    ThreadQueue& q = queues().threads[me];
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
      if (!inRange(it->message, lo, hi)) continue;
      if (filter != nullptr && it->hwnd != nullptr && !windowMatches(it->hwnd, filter)) continue;
      // Thread messages have no window, so a window filter passes them over and leaves them
      // queued.
      if (filter != nullptr && it->hwnd == nullptr) continue;
      out = *it;
      if (remove) q.posted.erase(it);
      return true;
    }
    // The quit message ignores both filters, but waits for an empty posted queue: a posted message
    // that the filter skipped also holds it back.
    if (q.quit && q.posted.empty()) {
      out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, GetTickCount(), {}};
      // Taken only once; a peek without removal reports it again.
      if (remove) q.quit = false;
      return true;
    }
  }
  if (inRange(WM_TIMER, lo, hi) && dueTimer(me, filter, out, remove)) return true;
  if (inRange(WM_PAINT, lo, hi) && paintMessage(me, filter, out)) return true;
  return false;
}

}  // namespace message_impl

namespace user_impl {

LRESULT callProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto keep = record(w);  // the record outlives a destroy inside the call
  WNDPROC proc = nullptr;
  {
    std::lock_guard<std::recursive_mutex> g(table().lock);
    if (!keep || keep->dead) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    // Only the pointer is read under the lock. Holding the table during the call would block other
    // threads for as long as the procedure runs, and could deadlock if it sends to one of them.
    proc = keep->proc;
  }
  return proc != nullptr ? proc(w, msg, wp, lp) : 0;
}

// Without this a due timer would go on producing WM_TIMER for a window that is gone. The caller
// must not hold the queue lock, which is taken here.
void dropWindowTimers(HWND w) {
  using namespace message_impl;
  std::lock_guard<std::mutex> g(queues().lock);
  auto& t = queues().timers;
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.window == w; }),
          t.end());
}

}  // namespace user_impl

using namespace message_impl;

// Calls the procedure directly for a window of this thread or of no thread, ahead of anything
// queued. Otherwise it queues the message and blocks until the owning thread pumps. An unknown
// window gives 0, which cannot be told from a procedure's own 0.
LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  bool ok = false;
  const DWORD thread = threadOf(hWnd, ok);
  if (!ok) return 0;
  if (thread == 0 || thread == GetCurrentThreadId()) return callProc(hWnd, Msg, wParam, lParam);
  auto s = std::make_shared<SentMessage>();
  s->msg = MSG{hWnd, Msg, wParam, lParam, GetTickCount(), {}};
  // The future is taken before the message is queued, as from then on the other thread may answer
  // at any moment.
  auto answer = s->answer.get_future();
  {
    std::lock_guard<std::mutex> g(queues().lock);
    queues().threads[thread].sent.push_back(s);
  }
  // Wakes a receiver idling in GetMessageW. The wait below is cut into short slices so that two
  // threads sending to each other both progress: if A waits on B and B's procedure sends to A, A
  // runs that message between slices.
  queues().changed.notify_all();
  // While waiting, this thread still answers messages sent to it.
  while (answer.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
    runSent(GetCurrentThreadId());
  return answer.get();
}

// Queues on the window's own thread and returns without waiting for the message to be handled.
// With a null window it goes to the caller's own queue as a thread message.
BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  DWORD thread = GetCurrentThreadId();
  if (hWnd != nullptr) {
    bool ok = false;
    thread = threadOf(hWnd, ok);
    if (!ok) return FALSE;
    if (thread == 0) return TRUE;  // another program's window: gone from here
  }
  {
    std::lock_guard<std::mutex> g(queues().lock);
    queues().threads[thread].posted.push_back(MSG{hWnd, Msg, wParam, lParam, GetTickCount(), {}});
  }
  queues().changed.notify_all();
  return TRUE;
}

BOOL PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard<std::mutex> g(queues().lock);
    // The queue is created if the id has none yet, so a message can be posted before that thread
    // first pumps.
    queues().threads[idThread].posted.push_back(
        MSG{nullptr, Msg, wParam, lParam, GetTickCount(), {}});
  }
  queues().changed.notify_all();
  return TRUE;
}

// Sets the flag for the calling thread only, so nobody needs waking. A second call before WM_QUIT
// is taken replaces the exit code.
void PostQuitMessage(int nExitCode) {
  std::lock_guard<std::mutex> g(queues().lock);
  ThreadQueue& q = queues().threads[GetCurrentThreadId()];
  q.quit = true;
  q.quitCode = nExitCode;
}

// Never waits. Without PM_REMOVE the message stays where it is, but messages sent from other
// threads are still run by take.
BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (lpMsg == nullptr) return FALSE;
  return take(*lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0) ? TRUE
                                                                                         : FALSE;
}

BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (lpMsg == nullptr) return FALSE;
  while (!take(*lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) {
    std::unique_lock<std::mutex> g(queues().lock);
    // The timeout is needed, not just a safeguard: a timer falling due, SetTimer and
    // InvalidateRect do not signal the variable. It also bounds the delay when a post lands
    // between take and this wait.
    queues().changed.wait_for(g, std::chrono::milliseconds(5));
  }
  // FALSE ends the usual message loop; the exit code is in wParam.
  return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

// Makes no character messages from key messages.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* lpMsg) {
  if (lpMsg == nullptr) return 0;
  // dueTimer puts the callback in lParam. Such a timer goes straight to its callback, and the
  // window procedure does not see it.
  if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
    reinterpret_cast<TIMERPROC>(lpMsg->lParam)(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, lpMsg->time);
    return 0;
  }
  // Thread messages have no procedure to go to; a loop must handle them before dispatching.
  if (lpMsg->hwnd == nullptr) return 0;
  const LRESULT r = SendMessageW(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
  if (lpMsg->message == WM_PAINT) {
    // A handler that did not paint keeps no second WM_PAINT from the same pump.
    std::lock_guard<std::recursive_mutex> g(table().lock);
    // Looked up again, because the handler may have destroyed the window.
    if (Window* w = find(lpMsg->hwnd)) w->needsPaint = false;
  }
  return r;
}

// Calls the given procedure as it stands, with no window lookup and no change of thread, so a
// subclass can pass a message on to the procedure it replaced.
LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return lpPrevWndFunc != nullptr ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}

// The default for each message a procedure does not handle. Cases that touch the window record
// hold the table lock for just that; cases that send messages or draw do so without holding it
// here.
LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      std::lock_guard<std::recursive_mutex> g(table().lock);
      // A name may also be an atom in place of a pointer; that must not be read as text, so the
      // title is left alone.
      if (Window* w = find(hWnd); w != nullptr && cs != nullptr && cs->lpszName != nullptr &&
                                  !IS_INTRESOURCE_ATOM(cs->lpszName))
        w->title = cs->lpszName;
      return TRUE;
    }
    case WM_SETTEXT: {
      std::lock_guard<std::recursive_mutex> g(table().lock);
      Window* w = find(hWnd);
      if (w == nullptr) return FALSE;
      auto text = reinterpret_cast<LPCWSTR>(lParam);
      // Null text empties the title.
      w->title = text != nullptr ? text : u"";
      return TRUE;
    }
    case WM_GETTEXT: {
      std::lock_guard<std::recursive_mutex> g(table().lock);
      Window* w = find(hWnd);
      return w != nullptr
                 ? copyText(w->title, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam))
                 : 0;
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::recursive_mutex> g(table().lock);
      Window* w = find(hWnd);
      // Length in UTF-16 units without the terminating zero, so a buffer for WM_GETTEXT needs one
      // more.
      return w != nullptr ? static_cast<LRESULT>(w->title.size()) : 0;
    }
    case WM_SETFONT: {
      std::lock_guard<std::recursive_mutex> g(table().lock);
      if (Window* w = find(hWnd)) w->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    }
    case WM_SETICON:
    case WM_GETICON: {
      // Icons are kept as window properties under two keys; a wParam other than ICON_BIG means the
      // small one.
      const char16_t* key = wParam == ICON_BIG ? u"QvIconBig" : u"QvIconSmall";
      // Read before the new icon is stored, since WM_SETICON also answers with the previous one.
      auto old = reinterpret_cast<LRESULT>(GetPropW(hWnd, key));
      if (Msg == WM_SETICON) SetPropW(hWnd, key, reinterpret_cast<HANDLE>(lParam));
      return old;
    }
    case WM_GETFONT: {
      std::lock_guard<std::recursive_mutex> g(table().lock);
      Window* w = find(hWnd);
      return w != nullptr ? reinterpret_cast<LRESULT>(w->font) : 0;
    }
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_SYSCOMMAND:
      // The low four bits are masked off because the system uses them itself: 0xF063 counts as
      // SC_CLOSE, 0xF060. Closing goes through WM_CLOSE so that the window's procedure can still
      // refuse.
      if ((wParam & 0xFFF0) == SC_CLOSE && user_impl::systemMenuAllowsClose(hWnd))
        SendMessageW(hWnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      // Draws nothing itself, but BeginPaint clears the update area and has the background erased.
      // Without it the window would stay marked for painting.
      BeginPaint(hWnd, &ps);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      // The class's background brush (a COLOR_ index + 1 stands for that colour).
      auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(hWnd, GCLP_HBRBACKGROUND));
      RECT r{};
      // An answer of 0 says that nothing was erased, and BeginPaint then reports fErase as TRUE.
      if (brush == nullptr || wParam == 0 || !GetClientRect(hWnd, &r)) return 0;
      return FillRect(reinterpret_cast<HDC>(wParam), &r, brush) != 0 ? 1 : 0;
    }
    case WM_NCPAINT: paintNonClient(hWnd); return 0;
    case WM_NCCALCSIZE: {
      // Takes the window rectangle and shrinks it in place to the client area.
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (r == nullptr) return 0;
      RECT in{};
      {
        std::lock_guard<std::recursive_mutex> g(table().lock);
        Window* w = find(hWnd);
        if (w == nullptr) return 0;
        in = frameInsets(w->style, w->exStyle, w->className);
        const int edge = childEdgeWidth(*w);
        in.left += edge;
        in.top += edge;
        in.right += edge;
        in.bottom += edge;
      }
      r->left += in.left;
      r->top += in.top;
      // Left and top have already moved, so a window smaller than its frame gets an empty client
      // area and not a negative one: 0 to 6 with insets of 4 gives left 4 and right max(4, 2) = 4.
      r->right = std::max(r->left, r->right - in.right);
      r->bottom = std::max(r->top, r->bottom - in.bottom);
      return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      // Edits and list boxes sit on the window colour, the rest on the face colour.
      auto dc = reinterpret_cast<HDC>(wParam);
      const int back = Msg == WM_CTLCOLOREDIT || Msg == WM_CTLCOLORLISTBOX ? COLOR_WINDOW
                       : Msg == WM_CTLCOLORSCROLLBAR                       ? COLOR_SCROLLBAR
                                                                           : COLOR_3DFACE;
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(back));
      // The brush has the same colour as the text background set above, so text cells do not stand
      // out from the control's fill.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
    }
    case WM_CONTEXTMENU: {
      // Goes up to the parent unless handled.
      HWND parent = GetAncestor(hWnd, GA_PARENT);
      if (parent != nullptr) return SendMessageW(parent, WM_CONTEXTMENU, wParam, lParam);
      return 0;
    }
    case WM_HELP: {
      // Climbs one parent at a time; each parent's procedure gets the chance to handle it first.
      HWND parent = GetAncestor(hWnd, GA_PARENT);
      if (parent != nullptr) return SendMessageW(parent, WM_HELP, wParam, lParam);
      return 0;
    }
    case WM_NOTIFYFORMAT: return 2;  // NFR_UNICODE
  }
  return 0;
}

// A window's timer belongs to the thread owning the window, whichever thread calls this. The
// thread is looked up before the queue lock is taken, so the two locks are not nested here.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  DWORD thread = GetCurrentThreadId();
  if (hWnd != nullptr) {
    bool ok = false;
    thread = threadOf(hWnd, ok);
    if (!ok) return 0;
  }
  std::lock_guard<std::mutex> g(queues().lock);
  auto& timers = queues().timers;
  // Without a window the caller's id is ignored and a fresh one is given: 0x7FF0, then 0x7FF1. The
  // caller needs the returned id for KillTimer.
  if (hWnd == nullptr) nIDEvent = queues().nextTimerId++;
  const ULONGLONG due = GetTickCount64() + uElapse;
  for (Timer& t : timers)
    if (t.window == hWnd && t.id == nIDEvent) {
      // Same window and id: the timer is replaced in place, with its period starting over, and no
      // second one is added.
      t = Timer{hWnd, nIDEvent, uElapse, lpTimerFunc, due, thread};
      return hWnd == nullptr ? nIDEvent : (nIDEvent != 0 ? nIDEvent : 1);
    }
  timers.push_back(Timer{hWnd, nIDEvent, uElapse, lpTimerFunc, due, thread});
  // 0 would mean failure, so a window timer with id 0 returns 1. It is stored under 0 all the
  // same, and KillTimer finds it by 0.
  return hWnd == nullptr ? nIDEvent : (nIDEvent != 0 ? nIDEvent : 1);
}

// WM_TIMER is built on demand by dueTimer, so a killed timer leaves no message of its own behind
// in the posted queue.
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  std::lock_guard<std::mutex> g(queues().lock);
  auto& t = queues().timers;
  auto it = std::find_if(t.begin(), t.end(),
                         [&](const Timer& x) { return x.window == hWnd && x.id == uIDEvent; });
  if (it == t.end()) return FALSE;
  t.erase(it);
  return TRUE;
}

// Draws and sends nothing; it marks the window, and paintMessage or UpdateWindow acts on the mark
// later.
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  Window* w = find(hWnd);
  if (w == nullptr) return FALSE;
  const RECT in = nonClientInsets(*w);
  // The client area in client coordinates: a window 200 wide with insets of 4 on each side gives 0
  // to 192.
  const RECT all{0, 0, w->rect.right - w->rect.left - in.left - in.right,
                 w->rect.bottom - w->rect.top - in.top - in.bottom};
  const RECT r = lpRect != nullptr ? *lpRect : all;
  if (!w->needsPaint) {
    // With no paint pending the old update rectangle has no meaning and is overwritten, not
    // joined.
    w->update = r;
  } else {
    // The union is one bounding rectangle, which may cover more than was asked: (0,0,10,10) and
    // (20,20,30,30) give (0,0,30,30).
    w->update.left = std::min(w->update.left, r.left);
    w->update.top = std::min(w->update.top, r.top);
    w->update.right = std::max(w->update.right, r.right);
    w->update.bottom = std::max(w->update.bottom, r.bottom);
  }
  w->needsPaint = true;
  // An erase request sticks: a later call without bErase does not take it back.
  w->needsErase = w->needsErase || bErase != FALSE;
  return TRUE;
}

// The rectangle is not looked at: the whole window becomes valid and a pending erase is dropped.
BOOL ValidateRect(HWND hWnd, const RECT*) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  Window* w = find(hWnd);
  if (w == nullptr) return FALSE;
  w->needsPaint = false;
  w->needsErase = false;
  w->update = RECT{};
  return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  Window* w = find(hWnd);
  if (w == nullptr) return FALSE;
  // With nothing pending the caller gets an empty rectangle, not the last one used.
  if (lpRect != nullptr) *lpRect = w->needsPaint ? w->update : RECT{};
  return w->needsPaint ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hWnd) {
  bool paint = false;
  {
    std::lock_guard<std::recursive_mutex> g(table().lock);
    Window* w = find(hWnd);
    if (w == nullptr) return FALSE;
    paint = w->needsPaint;
  }
  // Sent directly, ahead of everything queued, and outside the lock: the window may belong to
  // another thread, which needs the table to paint while this one waits.
  if (paint) SendMessageW(hWnd, WM_PAINT, 0, 0);
  return TRUE;
}

HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint) {
  bool erase = false;
  {
    std::lock_guard<std::recursive_mutex> g(table().lock);
    Window* w = find(hWnd);
    if (w == nullptr || lpPaint == nullptr) return nullptr;
    *lpPaint = PAINTSTRUCT{};
    // Copied out before the fields are cleared below. Clearing them is what stops paintMessage
    // from offering this window again.
    lpPaint->rcPaint = w->needsPaint ? w->update : RECT{};
    // Both flags count, as needsErase can stay set after DispatchMessageW has cleared needsPaint
    // alone.
    erase = w->needsPaint && w->needsErase;
    w->needsPaint = false;
    w->needsErase = false;
    w->update = RECT{};
  }
  // Outside the window table's lock: the drawing layer takes its own, then asks for windows.
  lpPaint->hdc = GetDC(hWnd);
  // Drawing is held to the update area; a paint asked for without one draws everywhere.
  const RECT& r = lpPaint->rcPaint;
  // The clip is set before the erase below, so the background too is filled only inside the update
  // area.
  if (lpPaint->hdc != nullptr && r.left < r.right && r.top < r.bottom)
    IntersectClipRect(lpPaint->hdc, r.left, r.top, r.right, r.bottom);
  // The background first; fErase tells the caller it is still to be erased.
  if (erase && lpPaint->hdc != nullptr) {
    const auto dc = reinterpret_cast<WPARAM>(lpPaint->hdc);
    lpPaint->fErase = SendMessageW(hWnd, WM_ERASEBKGND, dc, 0) == 0 ? TRUE : FALSE;
  }
  return lpPaint->hdc;
}

// Only gives the device context back; the window was already marked valid in BeginPaint.
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  if (lpPaint != nullptr && lpPaint->hdc != nullptr) ReleaseDC(hWnd, lpPaint->hdc);
  return TRUE;
}

namespace host {

// Dispatches until nothing is left, including what the handlers post meanwhile, and returns the
// number dispatched. WM_QUIT is not counted.
size_t pump() {
  size_t n = 0;
  MSG m{};
  // Paint messages once per pump: a handler that does not paint would come back.
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      // Taking WM_QUIT cleared the flag. It is set again so that the caller's own message loop, or
      // the next pump, still sees the quit.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    DispatchMessageW(&m);
    ++n;
  }
  return n;
}

// A copy of the posted messages alone, with nothing removed; sent messages, timers, paints and a
// pending quit are not in it.
std::vector<MSG> queuedMessages() {
  std::lock_guard<std::mutex> g(queues().lock);
  const auto& q = queues().threads[GetCurrentThreadId()].posted;
  return std::vector<MSG>(q.begin(), q.end());
}

}  // namespace host
