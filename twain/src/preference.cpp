// twain/src/preference.cpp - scanner preferences read from the registry

#include "qvtwain/preference.h"

#include "qvtwain/data_source.h"
#include "qvtwain/trace.h"
#include "win/error.h"
#include "win/module.h"
#include "win/registry.h"
#include "win/system.h"

bool IsWow64() {
  using IsWow64ProcessProc = BOOL (*)(HANDLE, PBOOL);
  HMODULE kernel = GetModuleHandleW(u"kernel32");
  if (kernel == nullptr) return false;
  auto proc = reinterpret_cast<IsWow64ProcessProc>(GetProcAddress(kernel, "IsWow64Process"));
  BOOL wow64 = FALSE;
  return proc != nullptr && proc(GetCurrentProcess(), &wow64) && wow64;
}

void ReadCompatibleScan(CDataSource& source) {
  HKEY key = nullptr;
  REGSAM access = KEY_READ | (IsWow64() ? KEY_WOW64_64KEY : 0);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, source.registoryPath.c_str(), 0, access, &key) !=
      ERROR_SUCCESS)
    return;
  DWORD value = 0, size = sizeof value, type = 0;
  if (RegQueryValueExW(key, u"CompatibleScan", nullptr, &type, reinterpret_cast<LPBYTE>(&value),
                       &size) == ERROR_SUCCESS &&
      type == REG_DWORD)
    source.fCompatibleScan = static_cast<TW_INT32>(value);
  else
    source.fCompatibleScan = 0;
  RegCloseKey(key);
  TraceInfo("Compatible Scan mode: %d\n", source.fCompatibleScan);
}
