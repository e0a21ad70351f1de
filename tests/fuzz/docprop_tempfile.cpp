// tests/fuzz/docprop_tempfile.cpp - the "TempFile" list of the settings hand-over files
// The input is a list of values: a byte of name length n, n UTF-16 units of value name,
// a byte of data length m, m data bytes. They are written under the sample printer's
// "...\TempFile" key, then the list is read and cleaned up.

#include "fuzz_sample.h"

#include "qvui/docevent/docpropfile.h"
#include "win/error.h"
#include "win/registry.h"

#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HANDLE printer = qvfuzz::SamplePrinter();
  Qvpf::CDocPropFile list(printer);
  RegDeleteKeyW(HKEY_CURRENT_USER, list.GetSubKey().c_str());
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, list.GetSubKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return 0;
  size_t at = 0;
  while (at < size) {
    const size_t n = data[at++];
    if (at + 2 * n > size) break;
    std::u16string name(n, u'\0');
    for (size_t i = 0; i < n; ++i)
      name[i] = static_cast<char16_t>(data[at + 2 * i] | (data[at + 2 * i + 1] << 8));
    at += 2 * n;
    if (at >= size) break;
    const size_t m = data[at++];
    if (at + m > size) break;
    RegSetValueExW(key, name.c_str(), 0, REG_BINARY, data + at, static_cast<DWORD>(m));
    at += m;
  }
  RegCloseKey(key);
  std::map<std::u16string, Qvpf::CDocPropFile::Entry> entries;
  list.ReadEntries(&entries);
  list.CleanUpStale();
  return 0;
}
