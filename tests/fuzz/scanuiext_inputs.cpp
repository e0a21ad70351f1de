// tests/fuzz/scanuiext_inputs.cpp - what scanuiext reads from outside
// Byte 0 picks the reader, the rest is its input: 0 the "WIAItemNames" list of the shell's
// data object (UTF-16, read within its block), 1 a registration script (UTF-16; when it
// parses it is applied and undone), 2 the device values the pages read ("IP Address",
// "Password", "sRGB Conversion": the payload split in three at its first two bytes).

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/shell.h"
#include "host/sti.h"
#include "scanuiext/property_pages.h"
#include "scanuiext/registrar.h"
#include "scanuiext/shellext.h"

namespace {

constexpr char16_t kDevice[] = u"{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0000";

std::u16string wide(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), data, text.size() * 2);
  return text;
}

void deviceValues(const uint8_t* data, size_t size) {
  host::StiDevice d;
  d.internalName = kDevice;
  host::addStiDevice(d);
  const size_t a = size > 0 ? data[0] : 0, b = size > 1 ? data[1] : 0;
  const uint8_t* rest = data + std::min<size_t>(size, 2);
  const size_t left = size - std::min<size_t>(size, 2);
  const size_t first = std::min(a, left), second = std::min(b, left - first);
  host::setStiDeviceValue(kDevice, u"IP Address", REG_SZ, {rest, rest + first});
  host::setStiDeviceValue(kDevice, u"Password", REG_BINARY, {rest + first, rest + first + second});
  host::setStiDeviceValue(kDevice, u"sRGB Conversion", REG_DWORD,
                          {rest + first + second, rest + left});
  IStillImage* sti = nullptr;
  if (FAILED(StiCreateInstanceW(nullptr, STI_VERSION, &sti, nullptr))) return;
  std::u16string device = kDevice;
  scanuiext::ReadAddressValue(sti, device.data());
  std::u16string password;
  scanuiext::AccessPasswordValue(sti, device.data(), false, password);
  DWORD value = 0;
  scanuiext::ReadDwordValue(sti, device.data(), u"sRGB Conversion", value);
  sti->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  host::resetAll();
  const uint8_t* body = data + 1;
  const size_t n = size - 1;
  switch (data[0] % 3) {
    case 0: {
      IDataObject* object = host::makeDataObject(u"WIAItemNames", {body, body + n});
      std::vector<std::u16string> names;
      scanuiext::GetSelectedItemNames(object, names);
      for (const auto& name : names) scanuiext::SplitItemName(name);
      object->Release();
      break;
    }
    case 1:
      if (auto script = scanuiext::ParseRegScript(wide(body, n), {{u"MODULE", u"C:\\x.dll"}})) {
        scanuiext::ApplyRegScript(*script);
        scanuiext::UndoRegScript(*script);
      }
      break;
    case 2: deviceValues(body, n); break;
  }
  return 0;
}
