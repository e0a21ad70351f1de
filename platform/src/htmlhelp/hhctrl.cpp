// platform/src/htmlhelp/hhctrl.cpp - "HHCtrl.ocx" in the module table: HtmlHelpW
// A topic opens when the help file before "::" exists; what the file holds is the
// viewer's business (a missing page is reported inside the viewer window).

#include "win/htmlhelp.h"

#include "host/htmlhelp.h"
#include "module/builtin_modules.h"
#include "win/file.h"
#include "win/user.h"

#include <condition_variable>
#include <mutex>

namespace hhctrl_detail {

struct HelpHost {
  std::mutex lock;
  std::vector<host::HtmlHelpCall> calls;
  std::vector<HWND> windows;
  DWORD_PTR nextCookie = 1;
  bool held = false;
  size_t waiting = 0;
  std::condition_variable released;
};

HelpHost& helpHost() {
  static HelpHost* h = new HelpHost;  // lives to the end of the process
  return *h;
}

const bool kHelpResetRegistered = host::registerReset([] {
  auto& h = helpHost();
  std::lock_guard<std::mutex> g(h.lock);
  h.calls.clear();
  h.windows.clear();
  h.nextCookie = 1;
  h.held = false;
  h.released.notify_all();
});

// A held viewer keeps its caller here until it is released.
void waitWhileHeld() {
  auto& h = helpHost();
  std::unique_lock<std::mutex> g(h.lock);
  ++h.waiting;
  h.released.wait(g, [&] { return !h.held; });
  --h.waiting;
}

bool helpFileExists(const std::u16string& address) {
  std::u16string file = address.substr(0, address.find(u"::"));
  DWORD attributes = GetFileAttributesW(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The viewer's frame class; registering it again (after a host reset or a second topic)
// is refused and harmless.
void registerViewerClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"HH Parent";
  RegisterClassW(&wc);
}

}  // namespace hhctrl_detail

HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data) {
  hhctrl_detail::waitWhileHeld();
  auto& h = hhctrl_detail::helpHost();
  host::HtmlHelpCall call{caller, file != nullptr ? std::u16string(file) : std::u16string(),
                          command, data, nullptr};
  switch (command) {
    case HH_DISPLAY_TOPIC:
    case HH_HELP_CONTEXT:
      if (hhctrl_detail::helpFileExists(call.file)) {
        hhctrl_detail::registerViewerClass();
        call.answer = CreateWindowExW(0, u"HH Parent", u"HTML Help", WS_OVERLAPPEDWINDOW, 0, 0, 640,
                                      480, nullptr, nullptr, nullptr, nullptr);
      }
      break;
    case HH_INITIALIZE:
      if (data != 0) {
        std::lock_guard<std::mutex> g(h.lock);
        *reinterpret_cast<DWORD_PTR*>(data) = h.nextCookie++;
      }
      break;
    case HH_CLOSE_ALL: {
      std::vector<HWND> windows;
      {
        std::lock_guard<std::mutex> g(h.lock);
        windows.swap(h.windows);
      }
      for (HWND w : windows) DestroyWindow(w);
      break;
    }
  }
  std::lock_guard<std::mutex> g(h.lock);
  if (call.answer != nullptr) h.windows.push_back(call.answer);
  h.calls.push_back(call);
  return call.answer;
}

namespace host {

std::vector<HtmlHelpCall> htmlHelpCalls() {
  auto& h = hhctrl_detail::helpHost();
  std::lock_guard<std::mutex> g(h.lock);
  return h.calls;
}

void holdHtmlHelp() {
  auto& h = hhctrl_detail::helpHost();
  std::lock_guard<std::mutex> g(h.lock);
  h.held = true;
}

void releaseHtmlHelp() {
  auto& h = hhctrl_detail::helpHost();
  {
    std::lock_guard<std::mutex> g(h.lock);
    h.held = false;
  }
  h.released.notify_all();
}

size_t heldHtmlHelpCalls() {
  auto& h = hhctrl_detail::helpHost();
  std::lock_guard<std::mutex> g(h.lock);
  return h.waiting;
}

}  // namespace host

namespace qv {

host::ModuleSpec htmlHelpModule() {
  return {u"HHCtrl.ocx", u"", {host::entry("HtmlHelpW", &HtmlHelpW)}, u""};
}

}  // namespace qv
