// tests/pf/ui/controls/listbox_test.cpp - option list boxes on the choice bench
// The list without the hidden options and the selection on the current one, a choice by
// the user, the owner-drawn rows (icon by option state, grey text and button-face
// background when disabled, the text beside the icon column) and the item height set only
// for a fixed owner-drawn list.
#include "qvui/controls/listbox.h"

#include "control_bench.h"
#include "fixed_option_states.h"
#include "qvui/controls/dspinfo.h"

#include "host/window.h"
#include "win/gdi.h"
#include "win/resource.h"
#include "win/system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace listbox_test {
namespace {

using namespace Qvpf;

// Resource numbers: the sheet MakeSheet opens in SetUp, then the two list boxes on it that the
// tests address through m_screen->Item.
constexpr int kChoiceBench = 1401;
constexpr int kOwnerList = 1441, kPlainList = 1442;

class ListBoxTest : public pftest::ControlBenchTest {
 protected:
  void SetUp() override {
    ControlBenchTest::SetUp();
    // An ASSERT that fails in the base SetUp returns from that function alone, so without this
    // check the sheet would be made on a half-built bench.
    if (HasFatalFailure()) return;
    MakeSheet(kSheetKindDocument, true, kChoiceBench);
  }
  // Reads the rows back from the window itself, so a test compares what the control really filled
  // in. A count of LB_ERR (-1) skips the loop and gives an empty vector.
  std::vector<std::u16string> Rows(int id) {
    std::vector<std::u16string> rows;
    HWND list = m_screen->Item(id);
    const auto n = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      // LB_GETTEXT takes no buffer size, so each row must stay under 64 characters with its
      // terminator.
      WCHAR text[64] = {};
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      rows.emplace_back(text);
    }
    return rows;
  }
  // Gives the visible row, not the option's place in the feature; LB_ERR (-1) stands for no
  // selection.
  LRESULT Selected(int id) { return SendMessageW(m_screen->Item(id), LB_GETCURSEL, 0, 0); }
};

TEST_F(ListBoxTest, ListLeavesOutHiddenOptionsAndSelectsTheCurrentOne) {
  ASSERT_NE(Create("LST_D901_MediaWeight"), nullptr);
  m_screen->InitDone();
  EXPECT_EQ(Rows(kOwnerList),
            (std::vector<std::u16string>{u"Plain", u"Thin", u"Thick", u"Heavy", u"Labels"}));
  EXPECT_EQ(Selected(kOwnerList), 2) << "Thick";
  EXPECT_EQ(m_screen->ItemText(1440), u"Paper Weight:");
  Set("BenchLevel", "Mixed");  // hides Plain
  // The refresh refills the rows and looks the selection up again: Thick moves from row 2 to row 1
  // once Plain is gone. Keeping the old index would have selected Heavy.
  m_screen->Refresh();
  EXPECT_EQ(Rows(kOwnerList),
            (std::vector<std::u16string>{u"Thin", u"Thick", u"Heavy", u"Labels"}));
  EXPECT_EQ(Selected(kOwnerList), 1) << "still Thick, one row up";
}

TEST_F(ListBoxTest, ChoiceByVisibleRowSelectsItsOption) {
  Set("BenchLevel", "Mixed");
  ASSERT_NE(Create("LST_D901_MediaWeight"), nullptr);
  m_screen->InitDone();
  m_screen->Refresh();
  // Counted after the setup's own refresh, so the difference below holds only the pass that the
  // choice causes.
  const int before = m_screen->RefreshPasses();
  ASSERT_TRUE(host::choose(m_screen->Item(kOwnerList), 0));
  EXPECT_EQ(Current("MediaWeight"), "Thin") << "row 0 behind the hidden Plain";
  EXPECT_EQ(m_screen->RefreshPasses() - before, 1);
  EXPECT_EQ(Selected(kOwnerList), 0);
}

TEST_F(ListBoxTest, OnlyTheFixedOwnerDrawnListGetsItsItemHeight) {
  HWND plain = m_screen->Item(kPlainList);
  // Must be read before the controls are created, as it is the untouched value that the plain list
  // is compared with afterwards.
  const LRESULT plainHeight = SendMessageW(plain, LB_GETITEMHEIGHT, 0, 0);
  ASSERT_NE(Create("LST_D901_MediaWeight"), nullptr);
  ASSERT_NE(Create("LST_D901_PlainWeight"), nullptr);
  m_screen->InitDone();
  EXPECT_EQ(Rows(kPlainList).size(), 5u) << "refilled with plain strings";
  EXPECT_EQ(SendMessageW(plain, LB_GETITEMHEIGHT, 0, 0), plainHeight);
  HWND owner = m_screen->Item(kOwnerList);
  HDC dc = GetDC(owner);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // MulDiv rounds to the nearest whole: a font 16 high gives 13 at 96 dpi, and at 144 dpi 13 * 144
  // / 96 = 19.5, so 20.
  const int expected = MulDiv(metrics.tmHeight - 3, GetDeviceCaps(dc, LOGPIXELSY), 96);
  ReleaseDC(owner, dc);
  EXPECT_EQ(SendMessageW(owner, LB_GETITEMHEIGHT, 0, 0), expected);
}

// --- Owner-drawn rows --------------------------------------------------------------------------

class OwnerDrawTest : public ListBoxTest {
 protected:
  static constexpr int kWidth = 120, kHeight = 16;
  void SetUp() override {
    ListBoxTest::SetUp();
    if (HasFatalFailure()) return;
    m_dc = CreateCompatibleDC(nullptr);
    // The bitmap is made to match the screen's DC, because a fresh memory DC holds a monochrome
    // bitmap and one matched to it would lose the colours.
    m_bitmap = CreateCompatibleBitmap(GetDC(nullptr), kWidth, kHeight);
    m_old = SelectObject(m_dc, m_bitmap);
  }
  void TearDown() override {
    // The bitmap has to leave the DC before it is deleted; GDI does not delete an object that is
    // still selected.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
    ListBoxTest::TearDown();
  }
  // Puts fixed display states, one per option in the feature's order, in place of the computed
  // ones. InitDone then fills the rows, so the states must be set before it. The returned pointer
  // is for looking only, since the screen has taken the control over.
  CListBox* OpenList(std::vector<int32_t> states) {
    auto list = Make<CListBox>("LST_D901_MediaWeight", 3);
    list->SetDspInfo(new pftest::FixedStates(&m_data, std::move(states)));
    CListBox* raw = m_screen->Add(std::move(list));
    if (raw != nullptr) m_screen->InitDone();
    return raw;
  }
  // Builds what Windows would send with WM_DRAWITEM, but with the memory DC, so that the drawn
  // pixels can be read back. All rows share the same rectangle at the origin.
  DRAWITEMSTRUCT Item(UINT row, UINT state, UINT action = ODA_DRAWENTIRE) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.CtlID = kOwnerList;
    item.itemID = row;
    item.itemAction = action;
    item.itemState = state;
    item.hwndItem = m_screen->Item(kOwnerList);
    item.hDC = m_dc;
    item.rcItem = RECT{0, 0, kWidth, kHeight};
    return item;
  }
  // Besides the white ground it sets known text and background colours, which lets a test see
  // whether drawing put them back.
  void Clear(HDC dc) {
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
  }
  // The icon column of the row as drawn, against \p icon drawn alone at (1, 0).
  bool IconColumnShows(LPCWSTR icon) {
    // Both pictures start from the same white ground, so this works only for a row drawn
    // unselected; a highlighted one would differ in every background pixel.
    HDC expected = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(GetDC(nullptr), kWidth, kHeight);
    HGDIOBJ old = SelectObject(expected, bitmap);
    Clear(expected);
    const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
    // Without an icon the expected picture stays white, so the column must be blank. LR_SHARED
    // icons belong to the system and are not destroyed here.
    if (icon != nullptr)
      DrawIconEx(expected, 1, 0,
                 static_cast<HICON>(LoadImageW(nullptr, icon, IMAGE_ICON, cx, cy, LR_SHARED)), cx,
                 cy, 0, nullptr, DI_NORMAL);
    bool same = true;
    // Column 0 is compared too, as the icon starts at 1: with a 16-pixel icon the columns are 0 to
    // 16. Rows stop at the bitmap's height.
    for (int y = 0; y < cy && y < kHeight; ++y)
      for (int x = 0; x <= cx; ++x)
        if (GetPixel(m_dc, x, y) != GetPixel(expected, x, y)) same = false;
    SelectObject(expected, old);
    DeleteObject(bitmap);
    DeleteDC(expected);
    return same;
  }
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
};

struct IconCase {
  int32_t state;
  LPCWSTR icon;  // null: none
};
// State 9 is not in the table: the test uses it to hide an option, which leaves no row to draw.
const IconCase kIcons[] = {
    {0, nullptr},     {1, nullptr},         {2, nullptr},     {3, nullptr},
    {4, IDI_WARNING}, {5, IDI_INFORMATION}, {6, IDI_WARNING}, {8, nullptr},
};

class ListIconTest : public OwnerDrawTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(ListIconTest, RowShowsTheIconOfItsOptionsState) {
  const IconCase& c = GetParam();
  // Row 1 stands for "Thick", the third option, behind the hidden first one.
  CListBox* list = OpenList({9, 0, c.state, 0, 0});
  ASSERT_NE(list, nullptr);
  Clear(m_dc);
  DRAWITEMSTRUCT item = Item(1, 0);
  EXPECT_EQ(list->OnDrawItem(item), 1);
  EXPECT_TRUE(IconColumnShows(c.icon));
  // Row 0 is drawn into the same rectangle, so the icon of row 1 has to be wiped first.
  Clear(m_dc);
  item = Item(0, 0);
  EXPECT_EQ(list->OnDrawItem(item), 1);
  EXPECT_TRUE(IconColumnShows(nullptr)) << "row 0 is Thin, state 0";
}
INSTANTIATE_TEST_SUITE_P(Table, ListIconTest, ::testing::ValuesIn(kIcons),
                         [](const auto& i) { return "State" + std::to_string(i.param.state); });

TEST_F(OwnerDrawTest, DrawsOnlyWholeAndSelectActionsOfRealRows) {
  CListBox* list = OpenList({0, 0, 0, 0, 0});
  ASSERT_NE(list, nullptr);
  Clear(m_dc);
  EXPECT_EQ(list->OnDrawItem(Item(0, 0, ODA_FOCUS)), 0);
  // Windows sends item -1 for an empty list box that has the focus; there is no option to look up
  // for it.
  EXPECT_EQ(list->OnDrawItem(Item(static_cast<UINT>(-1), 0)), 0);
  // The right-most column lies beyond icon and text, so its pixel shows the row's background
  // alone.
  EXPECT_EQ(GetPixel(m_dc, kWidth - 1, 0), RGB(255, 255, 255)) << "nothing drawn";
  EXPECT_EQ(list->OnDrawItem(Item(0, ODS_SELECTED, ODA_SELECT)), 1);
  EXPECT_EQ(GetPixel(m_dc, kWidth - 1, 0), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(OwnerDrawTest, SelectedDisabledRowIsButtonFaceWithGreyText) {
  CListBox* list = OpenList({0, 0, 0, 0, 0});
  ASSERT_NE(list, nullptr);
  Clear(m_dc);
  // Both flags at once show which wins: disabled gives the button face, not the highlight.
  EXPECT_EQ(list->OnDrawItem(Item(2, ODS_SELECTED | ODS_DISABLED)), 1);
  EXPECT_EQ(GetPixel(m_dc, kWidth - 1, 0), GetSysColor(COLOR_BTNFACE));
  bool grey = false, left = false;
  // The icon covers columns 1 to 16 when it is 16 wide, so the first column free for text is 17.
  const int column = GetSystemMetrics(SM_CXSMICON) + 1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const COLORREF p = GetPixel(m_dc, x, y);
      if (p == GetSysColor(COLOR_BTNFACE)) continue;
      // One exact match is enough, since smoothed edges of the letters may have mixed colours.
      if (p == GetSysColor(COLOR_GRAYTEXT)) grey = true;
      if (x < column) left = true;
    }
  EXPECT_TRUE(grey) << "the text in COLOR_GRAYTEXT";
  EXPECT_FALSE(left) << "the text starts after the icon column";
  EXPECT_EQ(GetTextColor(m_dc), RGB(0, 0, 0)) << "colours set back";
  EXPECT_EQ(GetBkColor(m_dc), RGB(255, 255, 255));
}

}  // namespace
}  // namespace listbox_test
