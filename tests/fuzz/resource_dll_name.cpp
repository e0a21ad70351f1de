// tests/fuzz/resource_dll_name.cpp - the stored name of the resource library read back
// Outside bytes as the sample printer's data "ResourseStringdll" (a text when the first
// byte is even, binary otherwise), read by the rendering plug-in: a name it gives is a
// bare file name that ends inside the caller's MAX_PATH buffer.

#include "fuzz_sample.h"

#include "qvpf/devicemodelmgrddm.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/rm_access.h"
#include "win/registry.h"

#include <algorithm>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 12) return 0;
  static HANDLE printer = qvfuzz::SamplePrinter();
  SetPrinterDataExW(printer, u"PrinterDriverData", u"ResourseStringdll",
                    (data[0] & 1) == 0 ? REG_SZ : REG_BINARY, data + 1,
                    static_cast<DWORD>(size - 1));
  Qvpf::COemPDEVUni pdev;
  pdev.m_printer = printer;
  WCHAR out[MAX_PATH + 4];
  std::fill(std::begin(out), std::end(out), WCHAR{0x5a5a});
  if (PdevGetResourceDllName(&pdev, out) == 1) {
    const std::u16string name(out);
    if (name.size() >= MAX_PATH || name.empty() ||
        name.find_first_of(u"\\/:") != std::u16string::npos)
      __builtin_trap();
  }
  if (out[MAX_PATH] != 0x5a5a) __builtin_trap();
  return 0;
}
