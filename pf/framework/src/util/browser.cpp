// pf/framework/src/util/browser.cpp - whether the browser runs this process protected

#include "qvpf/environment.h"

#include "win/module.h"

namespace Qvpf {

bool IsIEProtectedModeProcess() {
  HMODULE lib = LoadLibraryExW(u"ieframe.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (lib == nullptr) return false;
  using IsProtectedFn = HRESULT (*)(BOOL*);
  BOOL isProtected = FALSE;
  if (auto fn = reinterpret_cast<IsProtectedFn>(GetProcAddress(lib, "IEIsProtectedModeProcess")))
    fn(&isProtected);  // the result code is not needed, only the flag
  FreeLibrary(lib);
  return isProtected != FALSE;
}

}  // namespace Qvpf
