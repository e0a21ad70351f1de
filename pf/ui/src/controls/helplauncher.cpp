// pf/ui/src/controls/helplauncher.cpp - HTML Help from a worker thread
// The request is counted: the caller and the worker each drop their hold when done, and
// the last one frees it, so a viewer that comes up after the caller gave up still finds
// its request.
#include "qvui/controls/helplauncher.h"

#include "win/com.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/handle.h"
#include "win/htmlhelp.h"
#include "win/module.h"
#include "win/sync.h"

namespace Qvpf {
namespace {

struct HelpRequest {
  std::u16string target;
  UINT command = HH_DISPLAY_TOPIC;
  DWORD_PTR data = 0;
  HWND result = nullptr;
  LONG volatile holders = 2;  // the caller and the worker
};

void Release(HelpRequest* request) {
  if (InterlockedDecrement(&request->holders) == 0) delete request;
}

DWORD ShowHelp(LPVOID parameter) {
  auto* request = static_cast<HelpRequest*>(parameter);
  const HRESULT com = CoInitialize(nullptr);
  HMODULE library = LoadLibraryW(u"HHCtrl.ocx");
  auto htmlHelp = library != nullptr
                      ? reinterpret_cast<HTMLHELPWPROC>(GetProcAddress(library, "HtmlHelpW"))
                      : nullptr;
  HWND window = nullptr;
  if (htmlHelp != nullptr)
    window = htmlHelp(GetDesktopWindow(), request->target.c_str(), request->command, request->data);
  InterlockedExchangePointer(reinterpret_cast<PVOID volatile*>(&request->result), window);
  if (library != nullptr) FreeLibrary(library);
  if (SUCCEEDED(com)) CoUninitialize();
  Release(request);
  return 0;
}

}  // namespace

HWND RunHelpLauncher(const std::u16string& target, DWORD waitMs) {
  auto* request = new HelpRequest;
  request->target = target;
  HANDLE thread = CreateThread(nullptr, 0, ShowHelp, request, 0, nullptr);
  if (thread == nullptr) {
    delete request;  // no worker ever saw it
    return nullptr;
  }
  HWND result = nullptr;
  if (WaitForSingleObject(thread, waitMs) == WAIT_OBJECT_0)
    result = static_cast<HWND>(InterlockedCompareExchangePointer(
        reinterpret_cast<PVOID volatile*>(&request->result), nullptr, nullptr));
  CloseHandle(thread);
  Release(request);
  return result;
}

}  // namespace Qvpf
