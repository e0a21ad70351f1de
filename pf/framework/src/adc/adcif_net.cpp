// pf/framework/src/adc/adcif_net.cpp - the network channel
// Every operation loads the library, finds its export by name, calls it and frees the
// library again, so nothing of the library stays in the process between calls. The
// loader functions are found once in "KERNEL32"; the library path is kept process-wide.

#include "qvpf/adcif.h"

#include "win/module.h"

#include <cstring>
#include <mutex>
#include <optional>

namespace Qvpf {
namespace {

using LoadLibraryExAFn = HMODULE (*)(LPCSTR, HANDLE, DWORD);
using FreeLibraryFn = BOOL (*)(HMODULE);
using GetProcAddressFn = FARPROC (*)(HMODULE, LPCSTR);

struct AdcLibraryState {
  std::mutex lock;
  char path[260] = {};
  LoadLibraryExAFn load = nullptr;
  FreeLibraryFn free = nullptr;
  GetProcAddressFn find = nullptr;
};

AdcLibraryState& State() {
  static AdcLibraryState state;
  return state;
}

/// The three loader functions of "KERNEL32"; all forgotten when one is missing.
bool BindLoaderFunctions(AdcLibraryState& s) {
  if (s.load != nullptr && s.free != nullptr && s.find != nullptr) return true;
  HMODULE kernel = GetModuleHandleA("KERNEL32");
  if (kernel != nullptr) {
    s.load = reinterpret_cast<LoadLibraryExAFn>(GetProcAddress(kernel, "LoadLibraryExA"));
    s.free = reinterpret_cast<FreeLibraryFn>(GetProcAddress(kernel, "FreeLibrary"));
    s.find = reinterpret_cast<GetProcAddressFn>(GetProcAddress(kernel, "GetProcAddress"));
  }
  if (s.load != nullptr && s.free != nullptr && s.find != nullptr) return true;
  s.load = nullptr;
  s.free = nullptr;
  s.find = nullptr;
  return false;
}

/// Calls export \p name of the library with \p args. \returns nothing when the loader, the
/// library or the export is missing.
template <class R, class... Args>
std::optional<R> AdcExportThunk(const char* name, Args... args) {
  AdcLibraryState& s = State();
  LoadLibraryExAFn load = nullptr;
  FreeLibraryFn free = nullptr;
  GetProcAddressFn find = nullptr;
  char path[sizeof s.path];
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (!BindLoaderFunctions(s) || s.path[0] == '\0') return std::nullopt;
    load = s.load;
    free = s.free;
    find = s.find;
    std::memcpy(path, s.path, sizeof path);
  }
  HMODULE library = load(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (library == nullptr) return std::nullopt;
  auto* entry = reinterpret_cast<R (*)(Args...)>(find(library, name));
  if (entry == nullptr) {
    free(library);
    return std::nullopt;
  }
  const R result = entry(args...);
  free(library);
  return result;
}

/// A channel result: the export's, or 1 when it cannot be reached.
int32_t Result(std::optional<int32_t> answer) { return answer.value_or(kAdcFailed); }

}  // namespace

bool CADCIFNet::SetLibrary(const char* path) {
  if (path == nullptr) return false;
  AdcLibraryState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.path[0] != '\0') return std::strcmp(s.path, path) == 0;
  const size_t n = std::strlen(path);
  if (n == 0) return false;
  if (n >= sizeof s.path) return false;
  std::memcpy(s.path, path, n + 1);
  return true;
}

void* CADCIFNet::OpenDevice(const char* addReso, const char* deviceDll, int32_t flags) {
  return AdcExportThunk<void*>("QVZADC_OpenDevice", addReso, deviceDll, flags).value_or(nullptr);
}

int32_t CADCIFNet::CloseDevice(void* handle) {
  return Result(AdcExportThunk<int32_t>("QVZADC_CloseDevice", handle));
}

int32_t CADCIFNet::SelectDevice(void* handle, HWND owner, const char* port, const char* driver,
                                const char* sysObjectId) {
  return Result(
      AdcExportThunk<int32_t>("QVZADC_SelectDevice", handle, owner, port, driver, sysObjectId));
}

int32_t CADCIFNet::SetAttribute(void* handle, const char* name, const void* value) {
  return Result(AdcExportThunk<int32_t>("QVZADC_SetAttribute", handle, name, value));
}

int32_t CADCIFNet::GetValueBoolean(void* handle, const char* name, WORD index, WORD* value) {
  return Result(AdcExportThunk<int32_t>("QVZADC_GetValueBoolean", handle, name, index, value));
}

int32_t CADCIFNet::GetValueInteger(void* handle, const char* name, WORD index, int32_t* value) {
  return Result(AdcExportThunk<int32_t>("QVZADC_GetValueInteger", handle, name, index, value));
}

int32_t CADCIFNet::GetValueUInteger(void* handle, const char* name, WORD index,
                                    uint32_t* value) {
  return Result(AdcExportThunk<int32_t>("QVZADC_GetValueUInteger", handle, name, index, value));
}

int32_t CADCIFNet::GetValueString(void* handle, const char* name, WORD index, char* buffer,
                                  uint32_t size) {
  if (buffer == nullptr || size == 0) return kAdcFailed;
  // The library is not told the size; the answer is cut at the buffer's last byte.
  const int32_t result =
      Result(AdcExportThunk<int32_t>("QVZADC_GetValueString", handle, name, index, buffer));
  buffer[size - 1] = '\0';
  return result;
}

int32_t CADCIFNet::GetNumberOfInputTrayInfo(void* handle, uint32_t* count) {
  return Result(AdcExportThunk<int32_t>("QVZADC_GetNumberOfInputTrayInfo", handle, count));
}

int32_t CADCIFNet::GetNumberOfInputTrayInfoEx(void* handle, uint32_t* count) {
  return Result(AdcExportThunk<int32_t>("QVZADC_GetNumberOfInputTrayInfoEx", handle, count));
}

int32_t CADCIFNet::GetInputTrayInfo(void* handle, WORD index, TrayInfoRecord* record) {
  return Result(AdcExportThunk<int32_t>("QVZADC_GetInputTrayInfo", handle, index, record));
}

int32_t CADCIFNet::GetInputTrayInfoEx(void* handle, WORD index, TrayInfoRecordEx* record) {
  return Result(AdcExportThunk<int32_t>("QVZADC_GetInputTrayInfoEx", handle, index, record));
}

}  // namespace Qvpf
