// tests/fuzz/devmode_file.cpp - a DEVMODE file as the print tool reads it
// Outside bytes as a whole DEVMODE (public part, then driver data): either refused, or
// made a public part of DEVMODEW's size with exactly the driver data the file announced,
// read from within the file.

#include "host/printhost.h"
#include "win/devmode.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  std::string why;
  auto dm = host::devmodeFromBytes(bytes, &why);
  if (!dm) {
    if (why.empty()) __builtin_trap();
    return 0;
  }
  DEVMODEW pub;
  if (dm->size() < sizeof pub) __builtin_trap();
  std::memcpy(&pub, dm->data(), sizeof pub);
  const size_t extra =
      data[offsetof(DEVMODEW, dmDriverExtra)] | (data[offsetof(DEVMODEW, dmDriverExtra) + 1] << 8);
  if (pub.dmSize != sizeof(DEVMODEW) || pub.dmDriverExtra != extra ||
      dm->size() != sizeof(DEVMODEW) + extra)
    __builtin_trap();
  return 0;
}
