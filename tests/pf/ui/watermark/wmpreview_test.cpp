// tests/pf/ui/watermark/wmpreview_test.cpp - the watermark preview probed in the editor
// A scripted user drags the watermark on the editor's preview; the offsets it stores,
// the values the offsets' boxes show, and pixels of the preview are read back.
#include "wm_editor.h"

#include "host/picture.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace wmpreview_test {
namespace {

using namespace Qvpf;
using pftest::WmEditorDialog;

constexpr int kShownHorizontal = 41038, kShownVertical = 41040;

class WmPreviewTest : public pftest::WmEditorTest {
 protected:
  void SetUp() override {
    pftest::WmEditorTest::SetUp();
    if (HasFatalFailure()) return;
    m_sd.SetOptionWide("wmName", u"Mine");
  }
  /// The screen point of sheet point (\p x, \p y) of \p preview.
  static POINT SheetPoint(CBitmapCtrl_WatermarkPreview& preview, int x, int y) {
    RECT frame{};
    GetWindowRect(preview.GetControlWindow(), &frame);
    return {frame.left + preview.GetSheet().left + x, frame.top + preview.GetSheet().top + y};
  }
  static POINT SheetMiddle(CBitmapCtrl_WatermarkPreview& preview) {
    return SheetPoint(preview, preview.GetSheet().right / 2, preview.GetSheet().bottom / 2);
  }
  std::u16string Shown(HWND d, int item) {
    WCHAR text[32] = {};
    GetDlgItemTextW(d, item, text, 32);
    return text;
  }
};

// A drag to the middle of the printable area with "Center" and equal margins is 0, 0.
TEST_F(WmPreviewTest, DragToTheMiddleStoresNoOffset) {
  Run(false, [&](HWND d, WmEditorDialog& dialog) {
    m_sd.SetOptionString("wmPosition", "Center");
    m_sd.SetOptionInt("wmHorizontal", 300);
    m_sd.SetOptionInt("wmVertical", 300);
    CBitmapCtrl_WatermarkPreview* preview = pftest::EditorPreview(dialog);
    ASSERT_NE(preview, nullptr);
    host::pump();
    const POINT middle = SheetMiddle(*preview);
    host::mouseDrag(preview->GetControlWindow(), middle, {middle}, middle);
    EXPECT_EQ(Int("wmHorizontal"), 0);
    EXPECT_EQ(Int("wmVertical"), 0);
    EXPECT_FALSE(preview->IsDragging());
    host::click(GetDlgItem(d, IDCANCEL));
  });
}

// Dragged offsets are whole millimetres; the boxes show the fraction ("%.1f" in inches).
TEST_F(WmPreviewTest, DraggedOffsetsAreWholeMillimetres) {
  for (const char* units : {"Millimeter", "Inches"}) {
    SCOPED_TRACE(units);
    m_sd.answers["Units"] = units;
    Run(false, [&](HWND d, WmEditorDialog& dialog) {
      m_sd.SetOptionString("wmPosition", "Center");
      CBitmapCtrl_WatermarkPreview* preview = pftest::EditorPreview(dialog);
      ASSERT_NE(preview, nullptr);
      host::pump();
      const POINT middle = SheetMiddle(*preview);
      const POINT right{middle.x + 13, middle.y - 7};
      host::mouseDrag(preview->GetControlWindow(), middle, {right}, right);
      const int32_t h = Int("wmHorizontal"), v = Int("wmVertical");
      EXPECT_GT(h, 0);
      EXPECT_GT(v, 0);  // upward is positive
      EXPECT_EQ(h % 10, 0);
      EXPECT_EQ(v % 10, 0);
      const std::u16string shown = Shown(d, kShownHorizontal);
      if (std::string(units) == "Millimeter") {
        EXPECT_EQ(shown.find(u'.'), std::u16string::npos)
            << std::string(shown.begin(), shown.end());
      } else {
        ASSERT_NE(shown.find(u'.'), std::u16string::npos);
        // The shown inches are the stored millimetres before rounding: within half a mm.
        const double inches = std::stod(std::string(shown.begin(), shown.end()));
        EXPECT_NEAR(inches / 0.03937008, h / 10.0, 0.5 + 0.05 / 0.03937008);
      }
      EXPECT_FALSE(Shown(d, kShownVertical).empty());
      host::click(GetDlgItem(d, IDCANCEL));
    });
  }
}

// The first mouse event after the bitmap file dialog closed is eaten; with the watermark
// repeated on the whole page nothing drags at all.
TEST_F(WmPreviewTest, GuardAndRepeatStopTheDrag) {
  Run(false, [&](HWND d, WmEditorDialog& dialog) {
    m_sd.SetOptionString("wmPosition", "Center");
    CBitmapCtrl_WatermarkPreview* preview = pftest::EditorPreview(dialog);
    ASSERT_NE(preview, nullptr);
    host::pump();
    const POINT middle = SheetMiddle(*preview);
    const POINT off{middle.x + 20, middle.y + 20};
    m_sd.SetOptionInt("wmHorizontal", 50);
    WatermarkMouseGuard() = true;
    host::mouseDrag(preview->GetControlWindow(), off, {}, off);
    EXPECT_FALSE(WatermarkMouseGuard());
    EXPECT_EQ(Int("wmHorizontal"), 50);

    m_sd.SetOptionString("wmRepeatOnWholePage", "On");
    m_sd.SetOptionString("SpecifyMargins", "On");
    m_sd.SetOptionInt("Margins_Left", 200);
    host::mouseDrag(preview->GetControlWindow(), off, {middle}, middle);
    EXPECT_EQ(Int("wmHorizontal"), 50);
    SendMessageW(d, kSettingsChangedMessage, 0, 0);
    host::pump();
    EXPECT_EQ(preview->GetMargins().left, 0);
    host::click(GetDlgItem(d, IDCANCEL));
  });
}

// Margins come from "Margins_..." when "SpecifyMargins" is "On": 20 mm less the printable
// origin (100/1200 inch) at 96 dpi.
TEST_F(WmPreviewTest, MarginsAreMeasuredFromThePrintableOrigin) {
  Run(false, [&](HWND d, WmEditorDialog& dialog) {
    m_sd.SetOptionString("SpecifyMargins", "On");
    m_sd.SetOptionInt("Margins_Left", 200);
    m_sd.SetOptionInt("Margins_Top", 100);
    CBitmapCtrl_WatermarkPreview* preview = pftest::EditorPreview(dialog);
    ASSERT_NE(preview, nullptr);
    SendMessageW(d, kSettingsChangedMessage, 0, 0);
    host::pump();
    const int origin = 100 * 254 / 12;  // micrometres
    EXPECT_EQ(preview->GetMargins().left,
              static_cast<int>((20000 - origin) * 0.0393700786 * 96 / 1000 + 0.5));
    EXPECT_EQ(preview->GetMargins().top,
              static_cast<int>((10000 - origin) * 0.0393700786 * 96 / 1000 + 0.5));
    host::click(GetDlgItem(d, IDCANCEL));
  });
}

// Landscape puts the long side across whatever the order of the paper's dimensions; an
// unnamed watermark leaves the sheet bare.
TEST_F(WmPreviewTest, SheetFollowsTheOrientationAndAnEmptyNameShowsNoWatermark) {
  Run(false, [&](HWND d, WmEditorDialog& dialog) {
    CBitmapCtrl_WatermarkPreview* preview = pftest::EditorPreview(dialog);
    ASSERT_NE(preview, nullptr);
    m_sd.SetOptionWide("wmName", u"Named");
    m_sd.SetOptionInt("wmColor", static_cast<int32_t>(RGB(200, 0, 0)));
    for (const char* orientation : {"Portrait", "Landscape"}) {
      m_sd.SetOptionString("wmPreviewOrientation", orientation);
      SendMessageW(d, kSettingsChangedMessage, 0, 0);
      host::pump();
      const RECT sheet = preview->GetSheet();
      const bool landscape = std::string(orientation) == "Landscape";
      EXPECT_EQ(sheet.right > sheet.bottom, landscape) << orientation;
      EXPECT_EQ(preview->GetPage().right > preview->GetPage().bottom, landscape) << orientation;
    }
    auto inked = [&] {
      auto picture = host::renderWindow(preview->GetControlWindow());
      const RECT s = preview->GetSheet();
      int count = 0;
      for (int y = s.top + 2; y < s.top + s.bottom - 2; ++y)
        for (int x = s.left + 2; x < s.left + s.right - 2; ++x)
          if (picture->at(x, y) != RGB(255, 255, 255)) ++count;
      return count;
    };
    EXPECT_GT(inked(), 0);
    m_sd.SetOptionWide("wmName", u"");
    SendMessageW(d, kSettingsChangedMessage, 0, 0);
    host::pump();
    EXPECT_EQ(inked(), 0);
    host::click(GetDlgItem(d, IDCANCEL));
  });
}

}  // namespace
}  // namespace wmpreview_test
