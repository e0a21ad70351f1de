// platform/src/user/mousetrack.cpp - TrackMouseEvent: WM_MOUSELEAVE when the host's
// pointer goes from the tracked window to another one

#include "win/error.h"
#include "win/user.h"

#include "host/host.h"
#include "window_state.h"

#include <mutex>

namespace mousetrack_impl {

// Keeps one tracking request for the whole process and posts WM_MOUSELEAVE when the pointer moves
// to another window. TrackMouseEvent sets, cancels or queries the request; pointerMovesTo ends it
// and, if it asked for TME_LEAVE, tells the window left behind. Both work on the same record under
// its lock, and a window must ask again after each leave.
struct MouseTracking {
  std::mutex lock;
  HWND window = nullptr;
  DWORD flags = 0;
};

MouseTracking& tracking() {
  static MouseTracking t;
  return t;
}

[[maybe_unused]] const bool kMouseTrackingResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(tracking().lock);
  tracking().window = nullptr;
  tracking().flags = 0;
});

}  // namespace mousetrack_impl

namespace user_impl {

void pointerMovesTo(HWND w) {
  using mousetrack_impl::tracking;
  HWND left = nullptr;
  {
    std::lock_guard<std::mutex> g(tracking().lock);
    if (tracking().window == nullptr || tracking().window == w) return;
    if ((tracking().flags & TME_LEAVE) != 0) left = tracking().window;
    tracking().window = nullptr;  // a leave ends the tracking
    tracking().flags = 0;
  }
  // Posted after the lock is released, and only if the window still exists.
  if (left != nullptr && IsWindow(left)) PostMessageW(left, WM_MOUSELEAVE, 0, 0);
}

}  // namespace user_impl

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) {
  using mousetrack_impl::tracking;
  if (lpEventTrack == nullptr || lpEventTrack->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(tracking().lock);
  if ((lpEventTrack->dwFlags & TME_QUERY) != 0) {
    lpEventTrack->dwFlags = tracking().flags;
    lpEventTrack->hwndTrack = tracking().window;
    return TRUE;
  }
  if (!IsWindow(lpEventTrack->hwndTrack)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const DWORD kinds = lpEventTrack->dwFlags & (TME_HOVER | TME_LEAVE);
  if ((lpEventTrack->dwFlags & TME_CANCEL) != 0) {
    if (tracking().window == lpEventTrack->hwndTrack) {
      // Removes only the kinds named: with hover and leave set, cancelling hover keeps leave and
      // the window stays tracked.
      tracking().flags &= ~kinds;
      if (tracking().flags == 0) tracking().window = nullptr;
    }
    return TRUE;
  }
  // Another window starts with no flags; the same window adds to those it has.
  if (tracking().window != lpEventTrack->hwndTrack) tracking().flags = 0;
  tracking().window = lpEventTrack->hwndTrack;
  tracking().flags |= kinds;
  return TRUE;
}
