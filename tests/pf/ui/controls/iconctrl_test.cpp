// tests/pf/ui/controls/iconctrl_test.cpp - icons and icon buttons on the picture bench
// The tool tip of label and option, the icon of each option, the icon over its
// background at the screen's resolution, and a user's pointer on the icon button: the
// hover, pressed and normal backgrounds, the icon one pixel right and down while pressed,
// one option step per release, a double click as two clicks, and a greyed button that
// takes no press.
#include "qvui/controls/iconctrl.h"

#include "picture_bench.h"
#include "qvui/controls/dspinfo.h"

#include "host/window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace iconctrl_test {
namespace {

using namespace Qvpf;

// The looks the sample's icons give (make_ui_resources.py).
constexpr COLORREF kNormalFace = RGB(236, 236, 236);
constexpr COLORREF kPressedFace = RGB(150, 200, 235);
constexpr COLORREF kHoverFace = RGB(210, 232, 250);
constexpr COLORREF kSquareEdge = RGB(10, 90, 30);
constexpr COLORREF kSquareInside = RGB(40, 170, 70);

class IconCtrlTest : public pftest::PictureBenchTest {
 protected:
  CClickIconCtrl* OpenButton() {
    auto* button = dynamic_cast<CClickIconCtrl*>(Create("ICO_D910_StampButton"));
    if (button != nullptr) Show();
    return button;
  }
  COLORREF ButtonPixel(int x, int y) { return PixelOf(Shot(), kStampButton, x, y); }
  HWND Button() { return m_screen->Item(kStampButton); }
};

TEST_F(IconCtrlTest, TipIsTheLabelWithoutMarksAndTheCurrentOption) {
  CClickIconCtrl* button = OpenButton();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->IsToolTipEnabled());
  EXPECT_EQ(m_screen->ItemText(kStampLabel), u"Stamp &Mark:") << "the label keeps its mark";
  EXPECT_EQ(host::showTip(Button()), std::optional<std::u16string>(u"Stamp Mark:Square"));
  Set("BenchStamp", "Circle");
  m_screen->Refresh();
  EXPECT_EQ(host::showTip(Button()), std::optional<std::u16string>(u"Stamp Mark:Circle"));
  // The same for a plain icon, even where the sheet turns tips off.
  Set("pfsst_UseToolTip", "Off");
  auto* icon = dynamic_cast<CIconCtrl*>(Create("ICO_D910_Stamp"));
  ASSERT_NE(icon, nullptr);
  Show();
  EXPECT_EQ(icon->GetToolTip(), &m_screen->Tip());
  EXPECT_EQ(host::showTip(m_screen->Item(kStamp)),
            std::optional<std::u16string>(u"Stamp Mark:Circle"));
}

struct IconCase {
  const char* option;
  uint32_t icon;
};
const IconCase kIcons[] = {{"Circle", 40810}, {"Square", 40811}, {"Cross", 40812}};

class ButtonIconTest : public IconCtrlTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(ButtonIconTest, IconIsTheCurrentOptionsIcon) {
  Set("BenchStamp", GetParam().option);
  CClickIconCtrl* button = OpenButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetIconId(), GetParam().icon);
  EXPECT_EQ(button->GetBackgroundIconId(), kIconBackgroundNormal);
}
INSTANTIATE_TEST_SUITE_P(Table, ButtonIconTest, ::testing::ValuesIn(kIcons),
                         [](const auto& i) { return std::string(i.param.option); });

TEST_F(IconCtrlTest, PlainIconDrawsTheIdsItIsGivenScaledByTheDc) {
  for (int dpi : {96, 144}) {
    OpenAt(dpi);
    auto* icon = dynamic_cast<CIconCtrl*>(Create("ICO_D910_Stamp"));
    ASSERT_NE(icon, nullptr);
    Show();
    const COLORREF back = Background(Shot());
    EXPECT_EQ(PixelOf(Shot(), kStamp, 10, 10), back) << dpi << ": no ids, nothing drawn";
    icon->SetBackgroundIconId(kIconBackgroundNormal);
    icon->SetIconId(40811);
    const host::Picture shot = Shot();
    // Points of the 96-dpi layout.
    auto at = [&](int x, int y) { return PixelOf(shot, kStamp, x * dpi / 96, y * dpi / 96); };
    EXPECT_EQ(at(2, 2), kNormalFace) << dpi;
    EXPECT_EQ(at(4, 20), kSquareEdge) << dpi << ": the icon at (0, 0)";
    EXPECT_EQ(at(15, 15), kSquareInside) << dpi;
    EXPECT_EQ(at(35, 35), kNormalFace) << dpi << ": 40 x 40 background, 32 x 32 icon";
  }
}

TEST_F(IconCtrlTest, PointerHoversPressesAndReleasesTheButton) {
  CClickIconCtrl* button = OpenButton();
  ASSERT_NE(button, nullptr);
  // The square's left edge is column 4 of the icon, which lies at (8, 8).
  EXPECT_EQ(ButtonPixel(2, 2), kNormalFace);
  EXPECT_EQ(ButtonPixel(12, 20), kSquareEdge);

  ASSERT_TRUE(host::mouseMove(Button(), {20, 20}));
  EXPECT_EQ(button->GetMouseState(), kIconHover);
  EXPECT_EQ(button->GetBackgroundIconId(), kIconBackgroundHover);
  EXPECT_EQ(ButtonPixel(2, 2), kHoverFace);
  EXPECT_EQ(ButtonPixel(12, 20), kSquareEdge);

  const int passes = m_screen->RefreshPasses();
  ASSERT_TRUE(host::mousePress(Button(), {20, 20}));
  EXPECT_EQ(button->GetBackgroundIconId(), kIconBackgroundPressed);
  EXPECT_EQ(ButtonPixel(2, 2), kPressedFace);
  EXPECT_EQ(ButtonPixel(12, 20), kPressedFace) << "the icon moved right";
  EXPECT_EQ(ButtonPixel(13, 20), kSquareEdge);
  EXPECT_EQ(ButtonPixel(20, 12), kPressedFace) << "and down";
  EXPECT_EQ(ButtonPixel(20, 13), kSquareEdge);
  EXPECT_EQ(Current("BenchStamp"), "Square") << "a press selects nothing";

  ASSERT_TRUE(host::mouseRelease(Button(), {20, 20}));
  EXPECT_EQ(Current("BenchStamp"), "Cross") << "the next option";
  EXPECT_EQ(m_screen->RefreshPasses(), passes + 1);
  EXPECT_EQ(button->GetIconId(), 40812u);
  ASSERT_TRUE(host::mouseRelease(Button(), {20, 20}));
  EXPECT_EQ(Current("BenchStamp"), "Cross") << "a release without a press does nothing";

  // The pointer goes to the label: the tracked leave puts the normal background back.
  ASSERT_TRUE(host::mouseMove(m_screen->Item(kStampLabel), {2, 2}));
  EXPECT_EQ(button->GetMouseState(), kIconNormal);
  EXPECT_EQ(ButtonPixel(2, 2), kNormalFace);
}

TEST_F(IconCtrlTest, DoubleClickIsTwoClicksAndLeavesTheStaticClassAlone) {
  ASSERT_NE(OpenButton(), nullptr);
  ASSERT_TRUE(host::doubleClick(Button()));
  EXPECT_EQ(Current("BenchStamp"), "Circle") << "Square, Cross, Circle";
  EXPECT_NE(GetClassLongPtrW(m_screen->Item(kStampLabel), GCL_STYLE) & CS_DBLCLKS, 0u);
}

TEST_F(IconCtrlTest, HandCursorAndNoPressWhileGreyedOrHidden) {
  ASSERT_NE(OpenButton(), nullptr);
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  SetCursor(arrow);
  SendMessageW(Button(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Button()), 0);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  for (const char* level : {"DimStamp", "HideStamp"}) {
    Set("PictureLevel", level);
    m_screen->Refresh();
    EXPECT_EQ(IsWindowVisible(Button()) != FALSE, std::string(level) == "DimStamp") << level;
    EXPECT_FALSE(IsWindowEnabled(Button())) << level;
    EXPECT_FALSE(host::mousePress(Button(), {20, 20})) << level;
    SetCursor(arrow);
    SendMessageW(Button(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Button()), 0);
    EXPECT_EQ(GetCursor(), arrow) << level;
  }
  EXPECT_EQ(Current("BenchStamp"), "Square");
}

}  // namespace
}  // namespace iconctrl_test
