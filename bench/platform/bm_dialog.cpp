// bench/platform/bm_dialog.cpp - a 60-control dialog built from its template and destroyed

#include "win/user.h"

#include "host/host.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Low byte first, as the template's words are stored: 0x1234 is appended as 34 12.
void put16(std::vector<BYTE>& d, WORD v) {
  d.push_back(static_cast<BYTE>(v));
  d.push_back(static_cast<BYTE>(v >> 8));
}
void put32(std::vector<BYTE>& d, DWORD v) {
  put16(d, static_cast<WORD>(v));
  put16(d, static_cast<WORD>(v >> 16));
}
void putSz(std::vector<BYTE>& d, std::u16string_view s) {
  for (char16_t c : s) put16(d, c);
  put16(d, 0);
}

// Labels, edits, check boxes, combo boxes and list boxes in turn, 60 in all.
std::vector<BYTE> sixtyControls() {
  std::vector<BYTE> d;
  put32(d, WS_POPUP | WS_CAPTION | DS_SETFONT);
  put32(d, 0);
  // The item count must match the loop below, since the dialog reads this many items from the
  // buffer.
  put16(d, 60);
  for (int i = 0; i < 4; ++i) put16(d, static_cast<WORD>(i == 2 ? 400 : i == 3 ? 300 : 0));
  put16(d, 0);
  put16(d, 0);
  putSz(d, u"Sixty");
  // The point size and typeface are present only because DS_SETFONT is in the style.
  put16(d, 8);
  putSz(d, u"MS Shell Dlg");
  const WORD atoms[] = {0x82, 0x81, 0x80, 0x85, 0x83};
  const DWORD styles[] = {0, WS_TABSTOP, WS_TABSTOP | BS_AUTOCHECKBOX, WS_TABSTOP | CBS_DROPDOWNLIST,
                          WS_TABSTOP | LBS_NOTIFY};
  // Each item must start on a 4-byte boundary, so the variable-length strings before it are padded
  // with zeros.
  for (int i = 0; i < 60; ++i) {
    while (d.size() % 4 != 0) d.push_back(0);
    put32(d, WS_CHILD | WS_VISIBLE | styles[i % 5]);
    put32(d, 0);
    // Five columns, 70 units apart, in rows of 20: control 7 falls in column 2, row 1, at (150,
    // 30).
    put16(d, static_cast<WORD>(10 + (i % 5) * 70));
    put16(d, static_cast<WORD>(10 + (i / 5) * 20));
    put16(d, 60);
    put16(d, 14);
    put16(d, static_cast<WORD>(1000 + i));
    // 0xFFFF announces that a predefined class atom follows instead of a class name.
    put16(d, 0xFFFF);
    put16(d, atoms[i % 5]);
    putSz(d, u"Item");
    put16(d, 0);
  }
  return d;
}

void BM_SixtyControlDialog(benchmark::State& state) {
  host::resetAll();
  const std::vector<BYTE> t = sixtyControls();
  const auto* tmpl = reinterpret_cast<LPCDLGTEMPLATEW>(t.data());
  for (auto _ : state) {
    HWND dlg = CreateDialogIndirectParamW(nullptr, tmpl, nullptr, nullptr, 0);
    benchmark::DoNotOptimize(dlg);
    DestroyWindow(dlg);
  }
  state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_SixtyControlDialog)->Unit(benchmark::kMicrosecond);

}  // namespace
