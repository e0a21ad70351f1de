// tests/fuzz/icc_profile.cpp - ICC profiles read by the colour transform
// Outside bytes as a profile file on the stand-in drive, whole and cut short: it loads or
// is refused with one of the reader's answers, a loaded transform converts colours, and
// the transform is freed.

#include "qvrender/icc_profile.h"

#include "host/host.h"

#include <cstring>
#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto path = [] {
    host::resetAll();
    auto p = host::hostPath(u"C:\\Profiles\\fuzz.icc");
    std::filesystem::create_directories(p.parent_path());
    return p;
  }();
  for (size_t n : {size, size / 2, size > 0 ? size - 1 : 0}) {
    {
      std::ofstream f(path, std::ios::binary | std::ios::trunc);
      f.write(reinterpret_cast<const char*>(data), std::streamsize(n));
    }
    IccTransform t;
    std::memset(&t, 0, sizeof t);
    const int rc = IccLoadProfile(&t, "C:\\Profiles\\fuzz.icc");
    if (rc > 0 || rc < kIccNoMemory) __builtin_trap();
    if (rc != 0 && (t.mode != kIccUnusable || t.table != nullptr)) __builtin_trap();
    BYTE colours[12] = {0, 0, 0, 255, 255, 255, 12, 200, 99, 250, 251, 252};
    IccApplyTransform(&t, colours, colours, 4);
    IccFreeProfile(&t);
  }
  return 0;
}
