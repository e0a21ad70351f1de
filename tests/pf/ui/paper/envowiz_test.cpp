// tests/pf/ui/paper/envowiz_test.cpp - helpers of the envelope and postcard guide
// The vertical centring of a two-line text in the sample's dialog font, on a label of the
// colour profile page's template stretched to a tall box.
#include "screen_bench.h"

#include "qvui/paper/envowiz.h"
#include "qvui/screens/dspdlg.h"
#include "win/gdi.h"
#include "win/user.h"

#include "host/window.h"

#include <gtest/gtest.h>

namespace envowiz_test {
namespace {

using namespace Qvpf;

class EnvowizTest : public pftest::ScreenBenchTest {};

RECT PlaceOf(HWND dialog, HWND item) {
  RECT r{};
  GetWindowRect(item, &r);
  POINT p{r.left, r.top};
  ScreenToClient(dialog, &p);
  return RECT{p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)};
}

TEST_F(EnvowizTest, CentringMovesATwoLineTextByHalfTheSpareHeightOnce) {
  auto info = MakeInfo(kSheetKindDocument);
  CDspDlg dialog(info.get(), &m_sd, "CTAB_C002_ProFileSettings", true);
  RECT before{}, first{}, second{};
  int lineHeight = 0;
  host::scriptDialog([&](HWND d) {
    host::pump();
    HWND label = GetDlgItem(d, 6603);
    SetWindowTextW(label, u"Step one\nStep two");
    const RECT r = PlaceOf(d, label);
    MoveWindow(label, r.left, r.top, 100, 60, FALSE);
    before = PlaceOf(d, label);
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    lineHeight = metrics.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    CentreTextVertically(d, 6603);
    first = PlaceOf(d, label);
    CentreTextVertically(d, 6603);
    second = PlaceOf(d, label);
    CentreTextVertically(d, 9999);  // no such item: nothing
    EndDialog(d, IDCANCEL);
  });
  dialog.Open();
  ASSERT_GT(lineHeight, 0);
  const int spare = 60 - 2 * lineHeight;
  ASSERT_GE(spare, 2);
  EXPECT_EQ(first.top, before.top + spare / 2);
  EXPECT_EQ(first.bottom - first.top, 60 - spare);
  EXPECT_EQ(first.left, before.left);
  EXPECT_EQ(first.right - first.left, 100);
  EXPECT_EQ(second.top, first.top) << "a second call finds no spare height";
  EXPECT_EQ(second.bottom, first.bottom);
}

}  // namespace
}  // namespace envowiz_test
