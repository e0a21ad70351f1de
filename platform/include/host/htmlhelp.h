// platform/include/host/htmlhelp.h - what was asked of HTML Help ("HHCtrl.ocx")
// The stand-in viewer shows nothing: it records each HtmlHelpW call and answers a help
// window for a help file that exists. resetAll() forgets the calls and releases a held
// viewer.
#pragma once

#include "host/host.h"
#include "win/types.h"

#include <string>
#include <vector>

namespace host {

struct HtmlHelpCall {
  HWND caller = nullptr;
  std::u16string file;  ///< as given, "<help file>::/<topic>"
  UINT command = 0;
  DWORD_PTR data = 0;
  HWND answer = nullptr;  ///< the help window, or null
};

/// The calls since the reset, oldest first.
std::vector<HtmlHelpCall> htmlHelpCalls();

/// A slow viewer: from now on every HtmlHelpW call waits, before it does anything, until
/// releaseHtmlHelp() (or resetAll()) lets the waiting and later calls through.
void holdHtmlHelp();
void releaseHtmlHelp();
/// The calls waiting in a held viewer now.
size_t heldHtmlHelpCalls();

}  // namespace host
