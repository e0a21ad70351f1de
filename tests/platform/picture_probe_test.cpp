// tests/platform/picture_probe_test.cpp - looks that follow from a control's state
// Probes of the sample's dialogs rendered before and after a user's action, without a
// golden: a checked box's mark, the focus rectangle after Tab, a disabled button's grey
// text, an owner-drawn item's brush, the brush a dialog answers for WM_CTLCOLORSTATIC,
// dialog units at 144 dpi, and a sheet showing only its active page.

#include "host/picture.h"

#include "host/gdi.h"
#include "host/host.h"
#include "host/printhost.h"
#include "host/propsheet.h"
#include "host/sample_device.h"
#include "host/window.h"
#include "win/gdi.h"
#include "win/module.h"
#include "win/prsht.h"
#include "win/resource.h"
#include "win/system.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <string>

namespace picture_probe_test {

constexpr char16_t kLibrary[] = u"C:\\Drivers\\TQ\\tq7140res.dll";
constexpr int kControls = 1200, kCopiesLabel = 1204, kCheck = 1201, kEdit = 1205;

// Answers of the control dialog's procedure.
HBRUSH g_staticBrush = nullptr;
bool g_askedStatic = false;

INT_PTR CALLBACK ControlsProc(HWND, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_CTLCOLORSTATIC && g_staticBrush != nullptr) {
    if (GetDlgCtrlID(reinterpret_cast<HWND>(lp)) == kCopiesLabel) {
      g_askedStatic = true;
      return reinterpret_cast<INT_PTR>(g_staticBrush);
    }
  }
  return FALSE;
}

// The place of \p control in a picture of its top-level window.
RECT placeIn(HWND control) {
  RECT root{}, r{};
  GetWindowRect(GetAncestor(control, GA_ROOT), &root);
  GetWindowRect(control, &r);
  return RECT{r.left - root.left, r.top - root.top, r.right - root.left, r.bottom - root.top};
}

int count(const host::Picture& p, const RECT& r, COLORREF c) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += p.at(x, y) == c ? 1 : 0;
  return n;
}

bool uniform(const host::Picture& p, const RECT& r) {
  return count(p, r, p.at(r.left, r.top)) == (r.right - r.left) * (r.bottom - r.top);
}

int differing(const host::Picture& a, const host::Picture& b, const RECT& r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += a.at(x, y) != b.at(x, y) ? 1 : 0;
  return n;
}

class PictureProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::setFontFamilies(host::systemFontFamilies());
    g_staticBrush = nullptr;
    g_askedStatic = false;
    ASSERT_TRUE(host::installSampleFiles(u"C:\\Drivers\\TQ"));
    m_lib = LoadLibraryExW(kLibrary, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m_lib, nullptr);
  }
  void TearDown() override {
    if (g_staticBrush != nullptr) DeleteObject(g_staticBrush);
    FreeLibrary(m_lib);
  }
  HWND controls() {
    HWND dlg = CreateDialogParamW(m_lib, MAKEINTRESOURCEW(kControls), nullptr, ControlsProc, 0);
    if (dlg != nullptr) ShowWindow(dlg, SW_SHOW);
    return dlg;
  }
  static host::Picture render(HWND w) {
    auto p = host::renderWindow(w);
    EXPECT_TRUE(p);
    return p ? *p : host::Picture{};
  }
  HMODULE m_lib = nullptr;
};

TEST_F(PictureProbeTest, CheckedBoxShowsItsMark) {
  HWND dlg = controls();
  ASSERT_NE(dlg, nullptr);
  HWND box = GetDlgItem(dlg, kCheck);
  const host::Picture before = render(dlg);
  ASSERT_TRUE(host::click(box));
  ASSERT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  const host::Picture after = render(dlg);
  RECT place = placeIn(box);
  ASSERT_FALSE(uniform(after, place)) << "the check box paints nothing";
  // The mark lies in the square at the left, in the text colour.
  const int side = MulDiv(13, host::screenDpi(), 96);
  const int top = (place.top + place.bottom - side) / 2;
  const RECT square{place.left, top, place.left + side, top + side};
  EXPECT_GT(differing(before, after, square), 4);
  EXPECT_GT(count(after, square, GetSysColor(COLOR_WINDOWTEXT)),
            count(before, square, GetSysColor(COLOR_WINDOWTEXT)));
  DestroyWindow(dlg);
}

TEST_F(PictureProbeTest, FocusRectangleFollowsTab) {
  HWND dlg = controls();
  ASSERT_NE(dlg, nullptr);
  ASSERT_EQ(GetFocus(), GetDlgItem(dlg, kEdit));  // the first tab stop
  const host::Picture before = render(dlg);
  ASSERT_TRUE(host::key(GetFocus(), VK_TAB));
  HWND box = GetDlgItem(dlg, kCheck);
  ASSERT_EQ(GetFocus(), box);
  const host::Picture after = render(dlg);
  const RECT place = placeIn(box);
  ASSERT_FALSE(uniform(after, place)) << "the check box paints nothing";
  // The dotted rectangle: pixels change around the text, none outside the control.
  EXPECT_GT(differing(before, after, place), 10);
  DestroyWindow(dlg);
}

TEST_F(PictureProbeTest, DisabledButtonTextIsGrey) {
  host::setSysColor(COLOR_GRAYTEXT, RGB(160, 60, 160));  // no other part has it
  HWND dlg = controls();
  ASSERT_NE(dlg, nullptr);
  HWND ok = GetDlgItem(dlg, IDOK);
  const RECT place = placeIn(ok);
  const host::Picture enabled = render(dlg);
  EnableWindow(ok, FALSE);
  const host::Picture disabled = render(dlg);
  ASSERT_FALSE(uniform(enabled, place)) << "the button paints nothing";
  EXPECT_EQ(count(enabled, place, RGB(160, 60, 160)), 0);
  EXPECT_GT(count(disabled, place, RGB(160, 60, 160)), 3);  // "OK" in the grey text colour
  DestroyWindow(dlg);
}

TEST_F(PictureProbeTest, DialogsStaticBrushFillsTheStatic) {
  g_staticBrush = CreateSolidBrush(RGB(250, 200, 10));
  HWND dlg = controls();
  ASSERT_NE(dlg, nullptr);
  const host::Picture p = render(dlg);
  ASSERT_TRUE(g_askedStatic) << "the static never asked for WM_CTLCOLORSTATIC";
  const RECT place = placeIn(GetDlgItem(dlg, kCopiesLabel));
  const int all = (place.right - place.left) * (place.bottom - place.top);
  EXPECT_GT(count(p, place, RGB(250, 200, 10)), all / 2);  // the background; the text over it
  DestroyWindow(dlg);
}

// An owner-drawn push button on a window of the test's own: its parent fills the item.
bool g_drawItemHadDc = false;
LRESULT CALLBACK OwnerProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DRAWITEM) {
    const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
    g_drawItemHadDc = di->hDC != nullptr;
    HBRUSH b = CreateSolidBrush(RGB(12, 34, 56));
    if (di->hDC != nullptr) FillRect(di->hDC, &di->rcItem, b);
    DeleteObject(b);
    return TRUE;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

TEST_F(PictureProbeTest, OwnerDrawnItemShowsItsOwnersBrush) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = OwnerProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_3DFACE + 1));
  wc.lpszClassName = u"QvOwnerProbe";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND w = CreateWindowExW(0, u"QvOwnerProbe", u"Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0,
                           200, 100, nullptr, nullptr, nullptr, nullptr);
  HWND button = CreateWindowExW(0, u"Button", u"Drawn", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 20,
                                20, 80, 30, w, reinterpret_cast<HMENU>(7), nullptr, nullptr);
  ASSERT_NE(button, nullptr);
  g_drawItemHadDc = false;
  const host::Picture p = render(w);
  ASSERT_TRUE(g_drawItemHadDc) << "WM_DRAWITEM came without a DC";
  const RECT place = placeIn(button);
  EXPECT_EQ(count(p, place, RGB(12, 34, 56)),
            (place.right - place.left) * (place.bottom - place.top));
  EXPECT_EQ(p.at(place.left - 2, place.top), GetSysColor(COLOR_3DFACE));  // the parent's brush
  DestroyWindow(w);
}

TEST_F(PictureProbeTest, ControlsScaleWithDialogUnitsAt144Dpi) {
  struct Seen {
    RECT client, ok;
    int width;
  };
  auto at = [&](int dpi) {
    host::setScreenDpi(dpi);
    HWND dlg = controls();
    Seen s{};
    GetClientRect(dlg, &s.client);
    s.ok = placeIn(GetDlgItem(dlg, IDOK));
    s.width = render(dlg).width;
    DestroyWindow(dlg);
    return s;
  };
  const Seen small = at(96), large = at(144);
  // Base units 6 x 13 at 96 dpi, 9 x 19 at 144: the template's 220 x 160 units.
  EXPECT_EQ(small.client.right, 330);
  EXPECT_EQ(small.client.bottom, 260);
  EXPECT_EQ(large.client.right, 495);
  EXPECT_EQ(large.client.bottom, 380);
  EXPECT_EQ(large.ok.right - large.ok.left, 113);  // 50 units of 9 pixels per 4
  EXPECT_EQ(small.ok.right - small.ok.left, 75);
  EXPECT_EQ(large.width, 495 + 6);  // the frame does not scale
}

// Two pages of the sample whose dialogs answer distinct background brushes.
HBRUSH g_pageBrush[2] = {};
INT_PTR CALLBACK FirstPageProc(HWND, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_CTLCOLORDLG) return reinterpret_cast<INT_PTR>(g_pageBrush[0]);
  return msg == WM_INITDIALOG ? TRUE : FALSE;
}
INT_PTR CALLBACK SecondPageProc(HWND, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_CTLCOLORDLG) return reinterpret_cast<INT_PTR>(g_pageBrush[1]);
  return msg == WM_INITDIALOG ? TRUE : FALSE;
}

TEST_F(PictureProbeTest, SheetShowsOnlyItsActivePageAndATabChangesThePicture) {
  constexpr COLORREF kFirst = RGB(200, 30, 30), kSecond = RGB(30, 30, 200);
  g_pageBrush[0] = CreateSolidBrush(kFirst);
  g_pageBrush[1] = CreateSolidBrush(kSecond);
  PROPSHEETPAGEW pages[2]{};
  const int ids[2] = {1000, 1010};
  const DLGPROC procs[2] = {FirstPageProc, SecondPageProc};
  for (int i = 0; i < 2; ++i) {
    pages[i].dwSize = sizeof(PROPSHEETPAGEW);
    pages[i].hInstance = m_lib;
    pages[i].pszTemplate = MAKEINTRESOURCEW(ids[i]);
    pages[i].pfnDlgProc = procs[i];
  }
  PROPSHEETHEADERW h{};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_PROPSHEETPAGE;
  h.pszCaption = u"Probe";
  h.nPages = 2;
  h.ppsp = pages;
  host::Picture first, second;
  RECT area{};
  host::scriptSheet([&](HWND sheet) {
    first = render(sheet);
    area = placeIn(host::sheetPage(sheet, 0));
    ASSERT_TRUE(host::clickSheetTab(sheet, 1));
    second = render(sheet);
    EXPECT_FALSE(IsWindowVisible(host::sheetPage(sheet, 0)));
    EXPECT_EQ(placeIn(host::sheetPage(sheet, 1)).left, area.left);
  });
  PropertySheetW(&h);
  ASSERT_GT(first.width, 0);
  const RECT whole{0, 0, first.width, first.height};
  const int pageArea = (area.right - area.left) * (area.bottom - area.top);
  // The page's own background over most of its area (its controls over the rest), and
  // nothing of the other page anywhere.
  EXPECT_GT(count(first, area, kFirst), pageArea / 2);
  EXPECT_EQ(count(first, whole, kSecond), 0);
  EXPECT_GT(count(second, area, kSecond), pageArea / 2);
  EXPECT_EQ(count(second, whole, kFirst), 0);
  EXPECT_GT(differing(first, second, area), pageArea / 2);
  DeleteObject(g_pageBrush[0]);
  DeleteObject(g_pageBrush[1]);
}

}  // namespace picture_probe_test
