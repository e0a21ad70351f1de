// platform/outside/adc/adc_network.cpp - stand-in of the network device-configuration library
// Answers the scripted device of host/adcdevice.h and records every call. The device
// handle is the address of a token of this library; texts are narrow.

#include "win/module.h"
#include "win/types.h"

#include "host/adcdevice.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Only its address is used, as the device handle; the value is never read.
int g_token = 0;

// Null is recorded as a visible word, so a recorded call tells it from an empty string.
std::string text(const char* s) { return s == nullptr ? "(null)" : s; }

host::AdcNetworkScript& device() { return host::adcNetwork(); }

// The scripted result of an export by its name. Without an entry it is 0, which the exports here
// use for success.
int32_t resultOf(const char* name, int32_t otherwise = 0) {
  const auto it = device().results.find(name);
  return it == device().results.end() ? otherwise : it->second;
}

void record(const char* name, std::vector<std::string> args) {
  device().calls.push_back({name, std::move(args)});
}

// The most bytes QVZADC_GetValueString writes for a name, and so the least its caller's buffer
// must hold.
size_t textLimit(const std::string& name) {
  return name == "_QVZADC_CommunityName" ? 32 : 256;
}

// The record's bytes: kind at 0, sizes at 8 and 12, names at 424 and 488 (64 bytes each),
// the Ex form's medium size code at 552.
void fillRecord(const host::AdcTray& tray, BYTE* record, bool ex) {
  // Clears the whole record first, so short names end up padded with zeros. The Ex form is 4 bytes
  // longer, for the code at 552, and the caller's buffer must have room for the form asked for.
  std::memset(record, 0, ex ? 556 : 552);
  std::memcpy(record, &tray.kind, 4);
  std::memcpy(record + 8, &tray.scanSize, 4);
  std::memcpy(record + 12, &tray.feedSize, 4);
  // A name of 64 bytes or more fills its field with no NUL; the limit keeps it from running into
  // the next field, as 424 + 64 = 488.
  std::memcpy(record + 424, tray.mediaType.data(), std::min<size_t>(tray.mediaType.size(), 64));
  std::memcpy(record + 488, tray.colour.data(), std::min<size_t>(tray.colour.size(), 64));
  if (ex) std::memcpy(record + 552, &tray.mediumSizeCode, 4);
}

}  // namespace

extern "C" {

QV_DLLEXPORT BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) ++device().attaches;
  if (reason == DLL_PROCESS_DETACH) ++device().detaches;
  return TRUE;
}

QV_DLLEXPORT void* QVZADC_OpenDevice(const char* addReso, const char* deviceDll, int32_t flags) {
  record("QVZADC_OpenDevice", {text(addReso), text(deviceDll), std::to_string(flags)});
  // A non-zero scripted result shows only as a null handle; the code itself is not passed on.
  return resultOf("QVZADC_OpenDevice") == 0 ? &g_token : nullptr;
}

QV_DLLEXPORT int32_t QVZADC_CloseDevice(void* handle) {
  // The handle is compared for the record only; the result comes from the script whichever handle
  // is given.
  record("QVZADC_CloseDevice", {handle == &g_token ? "device" : "other"});
  return resultOf("QVZADC_CloseDevice");
}

QV_DLLEXPORT int32_t QVZADC_SelectDevice(void*, HWND owner, const char* port, const char* driver,
                                         const char* sysObjectId) {
  record("QVZADC_SelectDevice",
         {owner == nullptr ? "(null)" : "window", text(port), text(driver), text(sysObjectId)});
  return resultOf("QVZADC_SelectDevice");
}

QV_DLLEXPORT int32_t QVZADC_SetAttribute(void*, const char* name, const void* value) {
  const std::string key = text(name);
  std::string shown = "(null)";
  if (value != nullptr) {
    // These two attributes point at a 16-bit number, all others at NUL-ended text. Reading a
    // number as text would record its raw bytes, so a WORD of 1033 is turned into "1033" here.
    if (key == "_QVZADC_LangId" || key == "_QVZADC_Mode") {
      WORD number = 0;
      std::memcpy(&number, value, sizeof number);
      shown = std::to_string(number);
    } else {
      shown = static_cast<const char*>(value);
    }
  }
  record("QVZADC_SetAttribute", {key, shown});
  // Stored even when the call is scripted to fail; a later value for the same name replaces it.
  device().attributes[key] = shown;
  const auto it = device().attributeResults.find(key);
  // A result scripted for this attribute wins over the one for the whole export.
  return it != device().attributeResults.end() ? it->second : resultOf("QVZADC_SetAttribute");
}

// An unknown name returns 1 and leaves the value untouched, as in the other getters. The index is
// recorded but does not choose among values.
QV_DLLEXPORT int32_t QVZADC_GetValueBoolean(void*, const char* name, WORD index, WORD* value) {
  record("QVZADC_GetValueBoolean", {text(name), std::to_string(index)});
  const auto it = device().booleans.find(text(name));
  if (it == device().booleans.end()) return 1;
  *value = it->second ? 1 : 0;
  // The value is already written here, so a scripted failure still comes with data in the caller's
  // variable.
  return resultOf("QVZADC_GetValueBoolean");
}

QV_DLLEXPORT int32_t QVZADC_GetValueInteger(void*, const char* name, WORD index, int32_t* value) {
  record("QVZADC_GetValueInteger", {text(name), std::to_string(index)});
  const auto it = device().integers.find(text(name));
  if (it == device().integers.end()) return 1;
  *value = it->second;
  return resultOf("QVZADC_GetValueInteger");
}

QV_DLLEXPORT int32_t QVZADC_GetValueUInteger(void*, const char* name, WORD index,
                                             uint32_t* value) {
  record("QVZADC_GetValueUInteger", {text(name), std::to_string(index)});
  // Shares the signed getter's table, so a scripted -1 reads as 4294967295 here.
  const auto it = device().integers.find(text(name));
  if (it == device().integers.end()) return 1;
  *value = static_cast<uint32_t>(it->second);
  return resultOf("QVZADC_GetValueUInteger");
}

QV_DLLEXPORT int32_t QVZADC_GetValueString(void*, const char* name, WORD index, char* buffer) {
  record("QVZADC_GetValueString", {text(name), std::to_string(index)});
  const auto it = device().texts.find(text(name));
  if (it == device().texts.end()) return 1;
  const size_t limit = textLimit(it->first);
  const size_t n = std::min(it->second.size(), limit);
  std::memcpy(buffer, it->second.data(), n);
  // The NUL is added only if there is room under the limit: a 40-byte community name gives 32
  // bytes and no terminator, so callers must bound their reading.
  if (n < limit) buffer[n] = '\0';
  return resultOf("QVZADC_GetValueString");
}

// The scripted count, when set, wins over the real number of trays, so the two can differ. With a
// count of 3 over 2 trays, asking for index 2 returns 1.
QV_DLLEXPORT int32_t QVZADC_GetNumberOfInputTrayInfo(void*, uint32_t* count) {
  record("QVZADC_GetNumberOfInputTrayInfo", {});
  *count = device().trayCount.value_or(static_cast<uint32_t>(device().trays.size()));
  return resultOf("QVZADC_GetNumberOfInputTrayInfo");
}

QV_DLLEXPORT int32_t QVZADC_GetNumberOfInputTrayInfoEx(void*, uint32_t* count) {
  record("QVZADC_GetNumberOfInputTrayInfoEx", {});
  // With the Ex form switched off, this and QVZADC_GetInputTrayInfoEx both return 1 and write
  // nothing.
  if (!device().exAnswered) return 1;
  *count = static_cast<uint32_t>(device().traysEx.size());
  return resultOf("QVZADC_GetNumberOfInputTrayInfoEx");
}

QV_DLLEXPORT int32_t QVZADC_GetInputTrayInfo(void*, WORD index, BYTE* out) {
  record("QVZADC_GetInputTrayInfo", {std::to_string(index)});
  // Indexes start at 0; one past the list returns 1 and leaves the caller's record as it was.
  if (index >= device().trays.size()) return 1;
  fillRecord(device().trays[index], out, false);
  return resultOf("QVZADC_GetInputTrayInfo");
}

QV_DLLEXPORT int32_t QVZADC_GetInputTrayInfoEx(void*, WORD index, BYTE* out) {
  record("QVZADC_GetInputTrayInfoEx", {std::to_string(index)});
  // The Ex trays are a list of their own, which may differ in length and content from the plain
  // one.
  if (!device().exAnswered || index >= device().traysEx.size()) return 1;
  fillRecord(device().traysEx[index], out, true);
  return resultOf("QVZADC_GetInputTrayInfoEx");
}

}  // extern "C"
