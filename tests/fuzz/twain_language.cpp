// tests/fuzz/twain_language.cpp - the TWAIN data source's language files
// Outside bytes as the German language file beside the installed source. An even first
// byte hands the rest over as it stands (a zlib stream to inflate); an odd one deflates
// the rest first, so that the inflated text is outside bytes too. Every text read stays
// inside its buffer and the temporary file goes with the unload.

#include "fuzz_twain.h"

#include "host/system.h"
#include "qvtwain/language.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

namespace {

HMODULE g_module = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_module = qvfuzz::InstallTwainSource();
  if (g_module == nullptr) __builtin_trap();
  host::setUserLocale(0x0407);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  std::vector<uint8_t> bytes(data + 1, data + size);
  if ((data[0] & 1) != 0) {
    uLongf packed = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> out(packed);
    if (compress(out.data(), &packed, bytes.data(), static_cast<uLong>(bytes.size())) != Z_OK)
      __builtin_trap();
    out.resize(packed);
    bytes.swap(out);
  }
  const auto real = host::hostPath(std::u16string(qvfuzz::kTwainFolder) +
                                   u"locale\\TV M318t for Ravelline TQ7140.DEU");
  std::filesystem::create_directories(real.parent_path());
  {
    std::ofstream out(real, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  std::u16string temp;
  {
    LanguageFile language;
    if (language.Load(g_module) != 1) __builtin_trap();
    if (language.Code().size() > 16) __builtin_trap();
    temp = language.TempPath();
    for (int id : {0, 1, 9000, 9001, 60402, 63001, 12345, -1}) {
      WCHAR buffer[kStringChars + 8];
      std::fill(std::begin(buffer), std::end(buffer), WCHAR{0x5a5a});
      const int n = language.GetString(id, buffer);
      if (n < 0 || n >= kStringChars || buffer[n] != 0 || buffer[kStringChars] != 0x5a5a)
        __builtin_trap();
    }
  }
  if (!temp.empty() && std::filesystem::exists(host::hostPath(temp))) __builtin_trap();
  return 0;
}
