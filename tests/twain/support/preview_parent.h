// tests/twain/support/preview_parent.h - a stand-in for the main scan dialog around the
// preview window
// A top-level window holding the session in its user data, with what the preview window
// reaches of the main dialog: the placeholder 1001, the Preview button 5, and the tab
// control 1009 whose first page (Basic Scanning) takes the area messages and whose second
// holds the histogram 1039. The dialog and the first page record the private messages
// (0x8100 and up) they receive. qv-twain --samples uses it too.
#pragma once

#include "qvtwain/data_source.h"
#include "qvtwain/preview_window.h"
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/user.h"

#include <vector>

namespace twaintest {

/// The private messages the stand-in dialog and its first page received, oldest first.
struct PreviewMessages {
  std::vector<MSG> dialog, basicPage;
  void clear() {
    dialog.clear();
    basicPage.clear();
  }
  /// wParam of each message \p msg that \p list holds.
  static std::vector<WPARAM> params(const std::vector<MSG>& list, UINT msg) {
    std::vector<WPARAM> out;
    for (const MSG& m : list)
      if (m.message == msg) out.push_back(m.wParam);
    return out;
  }
};

inline PreviewMessages& previewMessages() {
  static PreviewMessages m;
  return m;
}

inline LRESULT CALLBACK previewParentProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= 0x8100 && msg < 0xC000) {
    previewMessages().dialog.push_back(MSG{w, msg, wp, lp, 0, {}});
    return 0;
  }
  if (msg == WM_GETFONT) return reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT));
  return DefWindowProcW(w, msg, wp, lp);
}

inline LRESULT CALLBACK previewPageProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= 0x8100 && msg < 0xC000) {
    previewMessages().basicPage.push_back(MSG{w, msg, wp, lp, 0, {}});
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

/// The stand-in dialog and its controls.
struct PreviewParent {
  HWND dialog = nullptr;
  HWND previewButton = nullptr;
  HWND tab = nullptr;
  HWND basicPage = nullptr, qualityPage = nullptr, histogram = nullptr;
  HWND preview = nullptr;  ///< made by CreatePreviewWindow
};

/// Where the placeholder sits in the dialog.
inline constexpr int kPlaceholderX = 8, kPlaceholderY = 8;

/// Makes the stand-in dialog for \p ds, shown, with a placeholder whose preview window
/// has a client area of \p clientWidth x \p clientHeight (scroll bars hidden), laid out
/// right to left with \p rtl, and creates the preview window in it.
inline PreviewParent makePreviewParent(CDataSource& ds, int clientWidth, int clientHeight,
                                       bool rtl = false) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = previewParentProc;
  wc.lpszClassName = u"QvPreviewParent";
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  RegisterClassExW(&wc);
  wc.lpfnWndProc = previewPageProc;
  wc.lpszClassName = u"QvPreviewPage";
  RegisterClassExW(&wc);

  previewMessages().clear();
  ds.rightToLeft = rtl;
  PreviewParent p;
  // A child's border is one pixel under a window that is not a dialog.
  const int width = clientWidth + 2, height = clientHeight + 2;
  p.dialog = CreateWindowExW(rtl ? WS_EX_LAYOUTRTL : 0, u"QvPreviewParent", u"Scan",
                             WS_POPUP | WS_VISIBLE, 0, 0, width + 2 * kPlaceholderX,
                             height + 2 * kPlaceholderY + 40, nullptr, nullptr, nullptr, nullptr);
  SetWindowLongPtrW(p.dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&ds));
  CreateWindowExW(0, u"Static", u"Preview", WS_CHILD, kPlaceholderX, kPlaceholderY, width, height,
                  p.dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(preview::kPlaceholder)),
                  nullptr, nullptr);
  p.previewButton = CreateWindowExW(
      0, u"Button", u"&Preview", WS_CHILD | WS_VISIBLE | WS_TABSTOP, kPlaceholderX,
      kPlaceholderY + height + 8, 80, 24, p.dialog,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(preview::kPreviewButton)), nullptr, nullptr);
  p.tab = CreateWindowExW(0, u"SysTabControl32", u"", WS_CHILD, 0, 0, 10, 10, p.dialog,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(preview::kTabControl)),
                          nullptr, nullptr);
  p.basicPage = CreateWindowExW(0, u"QvPreviewPage", u"", WS_CHILD, 0, 0, 10, 10, p.dialog, nullptr,
                                nullptr, nullptr);
  p.qualityPage = CreateWindowExW(0, u"QvPreviewPage", u"", WS_CHILD, 0, 0, 10, 10, p.dialog,
                                  nullptr, nullptr, nullptr);
  p.histogram = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 0, 8, 8, p.qualityPage,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(preview::kHistogram)),
                                nullptr, nullptr);
  HWND pages[2] = {p.basicPage, p.qualityPage};
  for (int i = 0; i < 2; ++i) {
    TCITEMW item{};
    item.mask = TCIF_PARAM;
    item.lParam = reinterpret_cast<LPARAM>(pages[i]);
    SendMessageW(p.tab, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  p.preview = CreatePreviewWindow(p.dialog);
  return p;
}

}  // namespace twaintest
