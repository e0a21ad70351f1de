// tests/fuzz/truetype_font.cpp - TrueType fonts and collections read for soft-font download
// Outside bytes as a font file, once as a single font and once as a collection searched by
// face name: indexing succeeds or fails, and every table, glyph and metric it then hands
// out lies inside the file.

#include "qvrender/font_download.h"

#include <cstring>
#include <memory>

namespace {

void CheckInside(const BYTE* p, DWORD n, const BYTE* file, size_t size) {
  if (n == 0) return;
  if (p < file || p + n > file + size) __builtin_trap();
}

void Walk(const BYTE* file, size_t size, LPCWSTR face) {
  Qvpf::TtFontTables tables;
  std::memset(&tables, 0, sizeof tables);
  if (Qvpf::TtIndexFontFile(nullptr, file, static_cast<DWORD>(size), face, &tables) != 0) return;
  static constexpr const char* kTags[] = {"head", "hhea", "hmtx", "maxp", "loca",
                                          "glyf", "cvt ", "fpgm", "prep", "name"};
  for (const char* t : kTags) {
    const DWORD tag = (DWORD{BYTE(t[0])} << 24) | (DWORD{BYTE(t[1])} << 16) |
                      (DWORD{BYTE(t[2])} << 8) | DWORD{BYTE(t[3])};
    DWORD length = 0;
    const BYTE* data = nullptr;
    if (Qvpf::TtFindTable(nullptr, &tables, tag, &length, &data) == 0)
      CheckInside(data, length, file, size);
  }
  DWORD hmtxLength = 0;
  const BYTE* hmtx = nullptr;
  const bool haveHmtx =
      Qvpf::TtFindTable(nullptr, &tables, Qvpf::TtTag("hmtx"), &hmtxLength, &hmtx) == 0;
  const WORD last = tables.numGlyphs < 64 ? tables.numGlyphs : WORD{64};
  for (WORD g = 0; g <= last; ++g) {
    DWORD length = 0;
    const BYTE* data = nullptr;
    int composite = 0;
    if (Qvpf::TtLocateGlyph(nullptr, g, &length, &data, &composite, &tables) == 0)
      CheckInside(data, length, file, size);
    WORD advance = 0;
    SHORT bearing = 0;
    if (haveHmtx) Qvpf::TtReadHMetrics(g, &advance, &bearing, &tables, hmtx, hmtxLength);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFu) return 0;
  // An exactly sized copy, so that the sanitizer sees any read past the file.
  const std::unique_ptr<BYTE[]> file(new BYTE[size == 0 ? 1 : size]);
  if (size != 0) std::memcpy(file.get(), data, size);
  Walk(file.get(), size, u"");
  Walk(file.get(), size, u"Soft Pair B");
  return 0;
}
