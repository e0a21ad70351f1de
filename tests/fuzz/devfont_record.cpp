// tests/fuzz/devfont_record.cpp - device-font records of the device data
// Outside bytes as a font record: its description block is built or refused, a built
// block is freed again, and the width map answers every character without leaving the
// record.

#include "qvrender/render_pdev.h"
#include "qvrender/rm_devfont.h"
#include "win/memory.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x100000u) return 0;
  static Qvpf::RenderPDev pdev = [] {
    Qvpf::RenderPDev p{};
    p.heap = HeapCreate(0, 8192, 0);
    return p;
  }();
  // An exactly sized copy, so that the sanitizer sees any read past the record.
  const std::unique_ptr<BYTE[]> record(new BYTE[size == 0 ? 1 : size]);
  if (size != 0) std::memcpy(record.get(), data, size);
  const auto n = static_cast<DWORD>(size);
  if (BYTE* block = Qvpf::DevFontCreateInfo(&pdev, record.get(), n)) {
    if (Qvpf::DevFontInfoMetrics(block) == nullptr) __builtin_trap();
    HeapFree(pdev.heap, 0, block);
  }
  Qvpf::DevFontReadId(record.get(), n, size > 4 ? record[0] : 0);
  Qvpf::DevFontGlyphMap map{};
  if (Qvpf::DevFontInitGlyphMap(record.get(), &map, n) == 0) {
    for (DWORD code = 0; code < 0x100; ++code) Qvpf::DevFontMapChar(&map, code);
    for (DWORD code : {0x8140u, 0x889Fu, 0xFFFFu, 0x10000u}) Qvpf::DevFontMapChar(&map, code);
  }
  return 0;
}
