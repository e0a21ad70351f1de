// tests/fuzz/dialog_template.cpp - dialog templates (DLGTEMPLATE and DLGTEMPLATEEX)
// Outside bytes as a template, whole and cut short: the bounded reader takes or refuses
// them without reading past their end, answers the same whatever follows them, and a
// template it takes becomes a dialog whose controls answer the dialog manager and go away.

#include "user/dialog_template.h"

#include "win/user.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

INT_PTR CALLBACK fuzzDialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// An in-memory template is read up to 64 KiB: the bytes are laid in a zeroed block of that size.
constexpr size_t kInMemoryLimit = 0x10000;

void buildDialog(const std::vector<BYTE>& bytes) {
  std::vector<BYTE> block(kInMemoryLimit + 4, 0);
  std::memcpy(block.data(), bytes.data(), bytes.size());
  HWND dlg = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(block.data()),
                                        nullptr, fuzzDialogProc, 0);
  if (dlg == nullptr) return;
  MSG tab{dlg, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  if (HWND focus = GetFocus()) tab.hwnd = focus;
  IsDialogMessageW(dlg, &tab);
  for (HWND child = GetWindow(dlg, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    WCHAR text[64];
    GetWindowTextW(child, text, 64);
    SendMessageW(child, WM_GETDLGCODE, 0, 0);
  }
  DestroyWindow(dlg);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kInMemoryLimit) return 0;
  for (size_t n : {size, size / 2, size > 0 ? size - 1 : 0}) {
    std::vector<BYTE> bytes(data, data + n);  // exact size: no slack to read into
    const auto exact = user_impl::parseDialogTemplate(bytes.empty() ? nullptr : bytes.data(), n);
    if (!exact) continue;
    // What follows a template taken cannot change what was read of it.
    std::vector<BYTE> padded = bytes;
    padded.resize(n + 256, 0xFF);
    const auto again = user_impl::parseDialogTemplate(padded.data(), padded.size());
    if (!again || again->items.size() != exact->items.size() || again->title != exact->title)
      std::abort();
    buildDialog(bytes);
  }
  return 0;
}
