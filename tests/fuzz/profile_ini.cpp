// tests/fuzz/profile_ini.cpp - the platform's INI reader
// Outside bytes as an INI file of the Windows folder: every section, key and value is
// listed and read through the wide and narrow calls, with short buffers too; then a key
// written into the file must read back as written.

#include "host/host.h"
#include "win/file.h"
#include "win/profile.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The items of a double-NUL list of \p n characters.
std::vector<std::u16string> Items(const char16_t* list, DWORD n) {
  std::vector<std::u16string> out;
  // The count covers each item's own NUL but not the one closing the list: "ab", NUL, "c", NUL
  // gives n = 5, and i goes 0, 3, 5. An n of 0 gives no items.
  for (DWORD i = 0; i < n;) {
    std::u16string item(list + i);
    i += static_cast<DWORD>(item.size()) + 1;
    out.push_back(std::move(item));
  }
  return out;
}

// Characters from 0x80 up become '?', so a narrow lookup may miss the section or key it came from;
// the callers don't compare its result with the wide one.
std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  static const std::u16string file = [] {
    WCHAR dir[260];
    if (GetWindowsDirectoryW(dir, 260) == 0) std::abort();
    return std::u16string(dir) + u"\\fuzz.ini";
  }();
  {
    const auto real = host::hostPath(file);
    std::filesystem::create_directories(real.parent_path());
    // Truncating drops the previous run's bytes and the key written at its end. The stream closes
    // with this block, so the bytes are flushed before the first read.
    std::ofstream out(real, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const LPCWSTR name = u"fuzz.ini";
  static std::vector<char16_t> big(1 << 16), keys(1 << 16), lines(1 << 16), value(1 << 16);
  char16_t tiny[3];
  char narrow[4];
  const DWORD n = GetPrivateProfileSectionNamesW(big.data(), DWORD(big.size()), name);
  // A cut list is reported as less than the buffer size, so a count that reaches the size is an
  // error even for a full buffer.
  if (n >= big.size()) __builtin_trap();
  GetPrivateProfileSectionNamesW(tiny, 3, name);
  GetPrivateProfileStringA(nullptr, nullptr, "", narrow, 4, "fuzz.ini");
  for (const auto& section : Items(big.data(), n)) {
    // A null key asks for the section's key names instead of a value.
    const DWORD k = GetPrivateProfileStringW(section.c_str(), nullptr, u"", keys.data(),
                                             DWORD(keys.size()), name);
    GetPrivateProfileSectionW(section.c_str(), lines.data(), DWORD(lines.size()), name);
    GetPrivateProfileSectionW(section.c_str(), tiny, 3, name);
    const std::string narrowSection = Narrow(section);
    GetPrivateProfileSectionA(narrowSection.c_str(), narrow, 4, "fuzz.ini");
    for (const auto& key : Items(keys.data(), k)) {
      const DWORD v = GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", value.data(),
                                               DWORD(value.size()), name);
      // The count leaves out the terminator, which must stand right at value[v]; the size test
      // comes first to keep that index inside the buffer.
      if (v >= value.size() || value[v] != 0) __builtin_trap();
      GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", tiny, 3, name);
      GetPrivateProfileIntW(section.c_str(), key.c_str(), 7, name);
      const std::string narrowKey = Narrow(key);
      GetPrivateProfileStringA(narrowSection.c_str(), narrowKey.c_str(), "", narrow, 4, "fuzz.ini");
      BYTE st[4];
      GetPrivateProfileStructW(section.c_str(), key.c_str(), st, sizeof st, name);
    }
  }

  // Written last, over whatever the input left in the file, which may already hold this section or
  // key.
  if (!WritePrivateProfileStringW(u"Fuzz Section", u"FuzzKey", u"written value", name))
    __builtin_trap();
  char16_t back[32];
  const DWORD b = GetPrivateProfileStringW(u"Fuzz Section", u"FuzzKey", u"", back, 32, name);
  // Building the string from b checks the returned count, 13 here, along with the text.
  if (std::u16string(back, b) != u"written value") __builtin_trap();
  return 0;
}
