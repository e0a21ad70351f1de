// platform/outside/adc/adc_local.cpp - stand-in of the local device-configuration library
// Seven wide-text exports over the scripted targets and status values of host/adcdevice.h.
// Built twice: adclocal_nodata leaves PiIGetDataString out.

#include "win/module.h"
#include "win/types.h"

#include "host/adcdevice.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

host::AdcLocalScript& device() { return host::adcLocal(); }

// One cursor for the whole library: PiIEnumTargetFirst resets it, so starting a second enumeration
// restarts the first.
size_t g_next = 0;  // the next target of the enumeration

std::u16string text(LPCWSTR s) { return s == nullptr ? std::u16string() : std::u16string(s); }

// Returns 1 with a name written, 0 at the end of the list. The buffer is checked before the cursor
// moves, so a call with a null or zero-sized buffer does not skip a target.
int32_t writeTarget(LPWSTR buffer, DWORD size) {
  if (g_next >= device().targets.size() || buffer == nullptr || size == 0) return 0;
  const std::u16string& name = device().targets[g_next++].name;
  // The size counts characters, with one kept for the NUL: "Alpha" into size 4 becomes "Alp". A
  // size of 0 must be refused earlier, or size - 1 would wrap round.
  const size_t n = std::min<size_t>(name.size(), size - 1);
  std::memcpy(buffer, name.data(), n * sizeof(WCHAR));
  buffer[n] = 0;
  return 1;
}

// Looks the selected name up afresh on each call, by exact match; null when no target has that
// name. The pointer goes into the script's list, so it holds only while that list is unchanged.
const host::AdcLocalTarget* current() {
  for (const auto& t : device().targets)
    if (t.name == device().target) return &t;
  return nullptr;
}

}  // namespace

extern "C" {

QV_DLLEXPORT BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) ++device().attaches;
  if (reason == DLL_PROCESS_DETACH) ++device().detaches;
  return TRUE;
}

QV_DLLEXPORT int32_t PiISetXMLDir(LPCWSTR folder) {
  device().calls.push_back("PiISetXMLDir");
  device().xmlDir = text(folder);
  return 1;
}

QV_DLLEXPORT int32_t PiIEnumTargetFirst(LPWSTR buffer, DWORD size) {
  device().calls.push_back("PiIEnumTargetFirst");
  g_next = 0;
  return writeTarget(buffer, size);
}

QV_DLLEXPORT int32_t PiIEnumTargetNext(LPWSTR buffer, DWORD size) {
  device().calls.push_back("PiIEnumTargetNext");
  return writeTarget(buffer, size);
}

QV_DLLEXPORT int32_t PiISetTarget(LPCWSTR target) {
  device().calls.push_back("PiISetTarget");
  // The name is stored before it is checked. An unknown one returns 0 and also drops the earlier
  // selection, so port and model queries fail until a known target is set.
  device().target = text(target);
  return current() != nullptr ? 1 : 0;
}

QV_DLLEXPORT int32_t PiIGetPortNumber(uint32_t* number) {
  device().calls.push_back("PiIGetPortNumber");
  const host::AdcLocalTarget* t = current();
  if (t == nullptr || number == nullptr) return 0;
  *number = t->port;
  return 1;
}

QV_DLLEXPORT int32_t PiIGetSTSData(LPCWSTR section, LPCWSTR key, uint32_t* value) {
  device().calls.push_back("PiIGetSTSData");
  // Needs no selected target; a null section or key is looked up as empty text.
  const auto it = device().sts.find({text(section), text(key)});
  if (it == device().sts.end() || value == nullptr) return 0;
  *value = it->second;
  return 1;
}

#ifndef QV_ADC_LOCAL_NO_DATA
QV_DLLEXPORT int32_t PiIGetDataString(LPCWSTR key, LPWSTR buffer, DWORD size) {
  device().calls.push_back("PiIGetDataString");
  const host::AdcLocalTarget* t = current();
  // Only the model is answered, under this exact key and for the selected target.
  if (t == nullptr || text(key) != u"MDL" || buffer == nullptr || size == 0) return 0;
  const size_t n = std::min<size_t>(t->model.size(), size - 1);
  std::memcpy(buffer, t->model.data(), n * sizeof(WCHAR));
  buffer[n] = 0;
  return 1;
}
#endif

}  // extern "C"
