// pf/framework/src/jobinfo/jobowner.cpp - binding of the job-owner helper library

#include "qvpf/jobowner.h"

#include "qvpf/codepage.h"
#include "qvpf/devicemodelmgr.h"
#include "win/error.h"
#include "win/file.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Qvpf {

namespace jobowner_detail {

// Finds a helper DLL next to the plug-in module, loads it and asks it for the job owner and the
// host address as text in the caller's buffer. SetPluginModule has to store the module handle
// before the first bind, since the helper's path is derived from it. The binding keeps the DLL
// handle and its entry points between calls. GetJobOwnerBjcl binds on demand, while
// GetHostAddressBjcl uses only a binding that already exists.
std::atomic<HMODULE> g_pluginModule{nullptr};

// The library takes sizes as WORD. Without the clamp a capacity of 70000 would wrap to 4464; with
// it the library is told 65535.
WORD BufferSize(uint32_t capacity) {
  return static_cast<WORD>(std::min<uint32_t>(capacity, 0xFFFF));
}

// The library's answer may fill the buffer without a terminator.
void TerminateInside(char* out, WORD size) {
  if (size > 0) out[size - 1] = '\0';
}

}  // namespace jobowner_detail

namespace jown = jobowner_detail;

void SetPluginModule(HMODULE module) { jown::g_pluginModule = module; }
HMODULE GetPluginModule() { return jown::g_pluginModule; }

// ".." is refused anywhere in the name, so "a..dll" fails as well; an empty name fails too.
bool IsBareFileName(const std::u16string& name) {
  return !name.empty() && name.find_first_of(u"\\/:") == std::u16string::npos &&
         name.find(u"..") == std::u16string::npos;
}

bool MakePluginSiblingPath(const std::u16string& fileName, std::u16string* path) {
  if (path == nullptr || !IsBareFileName(fileName)) return false;
  HMODULE module = GetPluginModule();
  if (module == nullptr) return false;
  WCHAR buffer[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(module, buffer, MAX_PATH);
  // A result of MAX_PATH means the path was truncated, and a sibling path built from it would be
  // wrong.
  if (n == 0 || n >= MAX_PATH) return false;
  std::u16string own(buffer, n);
  size_t slash = own.rfind(u'\\');
  if (slash == std::u16string::npos) return false;
  *path = own.substr(0, slash + 1) + fileName;
  return true;
}

JobOwnerHelperBinding::~JobOwnerHelperBinding() {
  if (module != nullptr) FreeLibrary(module);
}

bool BindJobOwnerHelper(JobOwnerHelperBinding& b) {
  // A failed load leaves the handle null, so the next call tries again.
  if (b.module != nullptr) return true;
  std::string name;
  // A failed read must not leave a usable file name behind, so the name is cleared.
  if (b.manager == nullptr || FAILED(b.manager->GetKeywordString("*DHDLL:", name))) name.clear();
  std::u16string path;
  if (!MakePluginSiblingPath(Utf8ToWide(name), &path)) return false;
  // With a full path, this flag makes Windows look for the helper's own dependencies in the
  // helper's directory instead of the executable's.
  b.module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (b.module == nullptr) return false;
  // A missing export leaves its pointer null and the bind still succeeds, so callers test each
  // pointer before use.
  b.isValidJobOwnerStringCodeAndLength =
      GetProcAddress(b.module, "DHIsValidJobOwnerStringCodeAndLengthW");
  b.jobOwnerFromInput = reinterpret_cast<DHGetBJCLStringOfJobOwnerFromInputWProc>(
      GetProcAddress(b.module, "DHGetBJCLStringOfJobOwnerFromInputW"));
  b.jobOwnerFromUserHost = reinterpret_cast<DHGetBJCLStringOfJobOwnerStringFromUserHostNameProc>(
      GetProcAddress(b.module, "DHGetBJCLStringOfJobOwnerStringFromUserHostName"));
  b.hostAddress = reinterpret_cast<DHGetBJCLStringOfHostAddressProc>(
      GetProcAddress(b.module, "DHGetBJCLStringOfHostAddress"));
  b.nup = GetProcAddress(b.module, "DHGetBJCLStringOfNup");
  return true;
}

bool GetJobOwnerBjcl(JobOwnerHelperBinding& b, char* out, uint32_t capacity) {
  if (out == nullptr || capacity == 0) return false;
  out[0] = '\0';
  if (b.manager == nullptr) return false;
  std::string specify;
  // The user's setting is read only when the administrator's cannot be.
  if (FAILED(b.manager->GetOptionString("SpecifyJobOwnerName_Admin", specify)) &&
      FAILED(b.manager->GetOptionString("SpecifyJobOwnerName_User", specify))) {
    specify.clear();
  }
  WORD size = jown::BufferSize(capacity);
  WORD value = 0;
  BOOL ok = FALSE;
  if (specify == "LoginName") {
    if (BindJobOwnerHelper(b) && b.jobOwnerFromUserHost != nullptr)
      ok = b.jobOwnerFromUserHost(5, 1, 0, out, &size, &value);
  } else if (specify == "EnterName") {
    std::u16string owner;
    // Without an entered name the helper is not even loaded; the buffer already holds an empty
    // string.
    if (FAILED(b.manager->GetOptionWide("JobOwnerName_User", owner))) return false;
    if (BindJobOwnerHelper(b) && b.jobOwnerFromInput != nullptr)
      ok = b.jobOwnerFromInput(5, owner.c_str(), 1, 0, out, &size, &value);
  } else {
    return false;
  }
  // The library receives size by address and may change it, so the end of the buffer is computed
  // again from the capacity.
  jown::TerminateInside(out, jown::BufferSize(capacity));
  // A failed call may have written part of an answer.
  if (!ok) out[0] = '\0';
  return ok != FALSE;
}

bool GetHostAddressBjcl(JobOwnerHelperBinding& b, char* out, uint32_t capacity) {
  if (out == nullptr || capacity == 0) return false;
  std::memset(out, 0, capacity);
  // Does not bind by itself: a BindJobOwnerHelper call must have succeeded on this binding before.
  if (b.module == nullptr || b.hostAddress == nullptr) return false;
  WORD size = jown::BufferSize(capacity);
  WORD value = 0;
  BOOL ok = b.hostAddress(out, &size, &value);
  jown::TerminateInside(out, jown::BufferSize(capacity));
  if (!ok) out[0] = '\0';
  return ok != FALSE;
}

}  // namespace Qvpf
