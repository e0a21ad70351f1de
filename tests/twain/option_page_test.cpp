// tests/twain/option_page_test.cpp - the Image Option page in the main dialog: edge
// erase against the scan area, sharpness by colour mode, rotation from the device's
// orientations and as the application reads it, mirror, negative, Default and the icons

#include "host/messagebox.h"
#include "host/picture.h"
#include "host/printhost.h"
#include "host/window.h"
#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/main_dialog.h"
#include "qvtwain/option_page.h"
#include "support/twain_caps.h"
#include "win/gdi.h"

#include <algorithm>
#include <string>

namespace twaintest {
namespace {

using namespace optionpage;

// Fixture that opens the source with its main dialog and turns to the option page, so that a test
// acts on real controls and then compares ds(), the control states and the recorded message boxes.
// Controls are driven by host::choose and host::click, usually followed by host::pump() so that
// queued messages are handled before the checks. Settings changed directly in ds() do not reach
// the controls until refresh() is called.
class OptionPageTest : public CapabilityTest {
 protected:
  void SetUp() override {
    CapabilityTest::SetUp();
    host::setFontFamilies(host::systemFontFamilies());
  }
  void TearDown() override {
    // A test that never called show() has no dialog, and one may have closed it already, hence
    // both tests. The window goes before the base fixture is taken down.
    if (dialog_ != nullptr && IsWindow(dialog_)) DestroyWindow(dialog_);
    CapabilityTest::TearDown();
  }
  void show(int mode = 5) {
    // A fatal assertion inside a helper leaves only that helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well. The same holds for show() and switchMode().
    ASSERT_NO_FATAL_FAILURE(openAs());
    // The mode is set before EnableDS so that the dialog is built with it. The default, 5, is one
    // of the modes in which sharpness can be chosen.
    SetColourMode(ds(), mode);
    TW_USERINTERFACE ui{TRUE, FALSE, nullptr};
    ASSERT_EQ(EnableDS(ds(), ui, false), TWRC_SUCCESS);
    dialog_ = ds().hMainDlg;
    ASSERT_NE(dialog_, nullptr);
    page_ = ds().hPages[kOptionPage];
    ASSERT_NE(page_, nullptr);
    ASSERT_TRUE(host::choose(GetDlgItem(dialog_, maindlg::kTab), 2));
    host::pump();
  }
  // SendMessageW returns only after the page has handled the message, so no pump is needed before
  // looking at the controls.
  void refresh() { SendMessageW(page_, kWmRefreshPage, 0, 0); }
  /// Colour mode \p mode as the Basic Scanning page shows it (every mode offered there).
  void switchMode(int mode) {
    // These two settings come before the mode and the Basic Scanning refresh, because they decide
    // which modes that page offers.
    ds().fBWEnhanced = 1;
    ds().XferMech = TWSX_MEMORY;
    SetColourMode(ds(), mode);
    SendMessageW(ds().hPages[kBasicPage], kWmRefreshPage, 0, 0);
    // Shows that the mode outlived the Basic Scanning refresh. Otherwise the option page would be
    // checked under a different mode from the one the test names.
    ASSERT_EQ(SelectedColourMode(ds()), mode);
    refresh();
  }
  HWND item(int id) { return GetDlgItem(page_, id); }
  std::u16string selectedText(int id) {
    const auto index = SendMessageW(item(id), CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers -1 without a selection, and CB_GETLBTEXT must not be asked for that
    // index.
    if (index < 0) return u"";
    // CB_GETLBTEXT takes no buffer length, so an entry with its terminator has to fit in these 128
    // characters.
    WCHAR t[128] = {};
    SendMessageW(item(id), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(t));
    return t;
  }
  int selectedIndex(int id) { return static_cast<int>(SendMessageW(item(id), CB_GETCURSEL, 0, 0)); }

  HWND dialog_ = nullptr, page_ = nullptr;
};

TEST_F(OptionPageTest, OpensFromTheResetSettings) {
  ASSERT_NO_FATAL_FAILURE(show());
  EXPECT_EQ(selectedText(kSharpness), u"Normal");
  EXPECT_EQ(selectedText(kRotation), u"No Rotation");
  EXPECT_EQ(SendMessageW(item(kRotation), CB_GETCOUNT, 0, 0), 4);
  // With 21 entries from 0 mm upwards the index is the width in millimetres, which is why the
  // tests pass millimetres to host::choose. Entry 13 reads 13 / 25.4 = 0.51 inch, entry 2 reads
  // 0.08.
  EXPECT_EQ(SendMessageW(item(kTopList), CB_GETCOUNT, 0, 0), 21);
  WCHAR entry[64] = {};
  SendMessageW(item(kTopList), CB_GETLBTEXT, 13, reinterpret_cast<LPARAM>(entry));
  EXPECT_EQ(std::u16string(entry), u"13mm   (0.51\")");
  SendMessageW(item(kTopList), CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(entry));
  EXPECT_EQ(std::u16string(entry), u" 2mm   (0.08\")");
  // Top and left on at 2 mm, binding off.
  EXPECT_EQ(selectedIndex(kTopList), 2);
  EXPECT_EQ(selectedIndex(kLeftList), 2);
  EXPECT_EQ(IsDlgButtonChecked(page_, kTopEdges), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(page_, kBindingEdge), BST_UNCHECKED);
  // A width list is enabled only while its check box is on, and the binding edge starts switched
  // off.
  EXPECT_FALSE(IsWindowEnabled(item(kBindingList)));
}

TEST_F(OptionPageTest, EdgeEraseMustFitTheArea) {
  ASSERT_NO_FATAL_FAILURE(show());
  ds().Frame = DsFrame{0, 0, 1, 1};  // one inch by one
  // 2 x 13 mm = 1.02 in is refused and the list returns to 2 mm; 12 mm passes.
  ASSERT_TRUE(host::choose(item(kLeftList), 13));
  host::pump();
  ASSERT_EQ(host::messageBoxes().size(), 1u);
  EXPECT_EQ(host::messageBoxes()[0].text.substr(0, 38), u"The value of Left & Right Edges or Bin");
  // A refused width must reach neither the setting nor the list, so both are compared with the old
  // 2 mm.
  EXPECT_EQ(ds().EdgesLeft_mm, 2);
  EXPECT_EQ(selectedIndex(kLeftList), 2);
  // 2 x 12 mm is 0.94 inch. The count of message boxes runs through the whole test, so an
  // unchanged 1 means that no new one appeared.
  ASSERT_TRUE(host::choose(item(kLeftList), 12));
  host::pump();
  EXPECT_EQ(host::messageBoxes().size(), 1u);
  EXPECT_EQ(ds().EdgesLeft_mm, 12);

  // The binding edge counts against the height with the top and bottom: 2 x 10 + 6 mm is
  // 1.02 in, 2 x 10 + 5 mm passes.
  ASSERT_TRUE(host::choose(item(kTopList), 10));
  ASSERT_TRUE(host::click(item(kBindingEdge)));
  host::pump();
  EXPECT_EQ(ds().EdgesBinding, 1);
  EXPECT_TRUE(IsWindowEnabled(item(kBindingList)));
  ASSERT_TRUE(host::choose(item(kBindingList), 6));
  host::pump();
  EXPECT_EQ(host::messageBoxes().size(), 2u);
  // The binding width was still 0 when 6 mm was refused, so 0 is what the list returns to.
  EXPECT_EQ(ds().EdgesBinding_mm, 0);
  EXPECT_EQ(selectedIndex(kBindingList), 0);
  ASSERT_TRUE(host::choose(item(kBindingList), 5));
  EXPECT_EQ(ds().EdgesBinding_mm, 5);
  // The width does not count for the binding edge.
  ds().Frame = DsFrame{0, 0, 0.5, 1};
  ASSERT_TRUE(host::click(item(kLeftEdges)));  // off: nothing is erased across
  EXPECT_EQ(ds().EdgesLeft, 0);
  ASSERT_TRUE(host::click(item(kLeftEdges)));  // on again: 2 x 12 mm is wider than 0.5 in
  host::pump();
  EXPECT_EQ(host::messageBoxes().size(), 3u);
  // Here the check box itself is refused: the setting stays 0, the box is cleared again and the
  // list stays disabled. The third message box belongs to this click, as switching the edges off
  // raised none.
  EXPECT_EQ(ds().EdgesLeft, 0);
  EXPECT_EQ(IsDlgButtonChecked(page_, kLeftEdges), BST_UNCHECKED);
  EXPECT_FALSE(IsWindowEnabled(item(kLeftList)));
}

TEST_F(OptionPageTest, CheckEdgeEraseCountsOnlyTheEdgesSwitchedOn) {
  // No dialog is opened here; CheckEdgeErase is called directly with values that need not match
  // the settings.
  ASSERT_NO_FATAL_FAILURE(openAs());
  // The area starts at 1, 1, so it measures one inch each way although its right and bottom are 2.
  // A check on the far corner alone would let 26 mm pass.
  ds().Frame = DsFrame{1, 1, 2, 2};
  struct Case {
    bool top;
    int topMm;
    bool left;
    int leftMm;
    bool binding;
    int bindingMm;
    bool fits;
  };
  // Widths of edges switched off are set large on purpose. In the first row 24 mm fits although
  // the unused binding would bring it to 44 mm; in the last two 2 x 4 + 17 = 25 mm fits and 2 x 4
  // + 18 = 26 mm (1.02 inch) does not.
  const Case cases[] = {
      {true, 12, true, 12, false, 20, true},  {true, 13, false, 20, false, 0, false},
      {false, 20, true, 13, false, 0, false}, {false, 20, false, 20, true, 20, true},
      {true, 4, false, 0, true, 17, true},    {true, 4, false, 0, true, 18, false},
  };
  size_t boxes = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(CheckEdgeErase(ds(), c.top, c.topMm, c.left, c.leftMm, c.binding, c.bindingMm),
              c.fits);
    // Each refusal adds exactly one message box and a fitting case adds none, so the running count
    // is compared after every case.
    if (!c.fits) ++boxes;
    EXPECT_EQ(host::messageBoxes().size(), boxes);
  }
}

TEST_F(OptionPageTest, SharpnessIsOffInLineArtAndDeepColour) {
  ASSERT_NO_FATAL_FAILURE(show());
  // A value other than Normal is needed to tell a list that merely shows Normal in the modes
  // without sharpness from a setting that was really reset.
  ds().Sharpness = 1;
  for (int mode : {0, 1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(mode);
    ASSERT_NO_FATAL_FAILURE(switchMode(mode));
    const bool off = mode == 0 || mode == 2 || mode == 6;
    EXPECT_EQ(IsWindowEnabled(item(kSharpness)) == FALSE, off);
    EXPECT_EQ(IsWindowEnabled(item(kSharpnessLabel)) == FALSE, off);
    EXPECT_EQ(IsWindowEnabled(item(kSharpnessIcon)) == FALSE, off);
    EXPECT_EQ(selectedText(kSharpness), off ? u"Normal" : u"Sharper");
  }
  // The stored choice has outlived the three modes that showed Normal in its place.
  EXPECT_EQ(ds().Sharpness, 1);
  // The icon steps through the list.
  ASSERT_NO_FATAL_FAILURE(switchMode(5));
  ASSERT_TRUE(host::click(item(kSharpnessIcon)));
  host::pump();
  EXPECT_EQ(ds().Sharpness, 2);
  EXPECT_EQ(selectedText(kSharpness), u"Soft");
  ASSERT_TRUE(host::click(item(kSharpnessIcon)));
  host::pump();
  // The list holds Normal, Sharper and Soft as 0, 1 and 2, and a step from the last goes back to
  // the first.
  EXPECT_EQ(ds().Sharpness, 0);
}

TEST_F(OptionPageTest, RotationIsWhatTheApplicationReads) {
  ASSERT_NO_FATAL_FAILURE(show());
  const int before = host::twainOutside().filter.processCalls;
  ASSERT_TRUE(host::choose(item(kRotation), 1));
  host::pump();
  EXPECT_EQ(selectedText(kRotation), u"90 degrees Clockwise");
  EXPECT_EQ(ds().Orientation, TWOR_ROT90);
  Bytes answer;
  // The one value's type and item (the container may be longer).
  auto head = [&](size_t bytes) {
    return Bytes(answer.begin(),
                 answer.begin() + static_cast<long>(std::min(bytes, answer.size())));
  };
  ASSERT_EQ(ask(MSG_GETCURRENT, ICAP_ROTATION, &answer), TWRC_SUCCESS);
  // Six bytes are the 16-bit item type and the 32-bit item. Rotation is answered in degrees as a
  // fixed-point number, orientation as a TWOR_ code, and both follow the one setting.
  EXPECT_EQ(head(6), one(TWTY_FIX32, 90u));
  ASSERT_EQ(ask(MSG_GETCURRENT, ICAP_ORIENTATION, &answer), TWRC_SUCCESS);
  EXPECT_EQ(head(6), one(TWTY_UINT16, TWOR_ROT90));
  ASSERT_TRUE(host::click(item(kRotationIcon)));  // the next one
  host::pump();
  ASSERT_EQ(ask(MSG_GETCURRENT, ICAP_ROTATION, &answer), TWRC_SUCCESS);
  EXPECT_EQ(head(6), one(TWTY_FIX32, 180u));
  EXPECT_EQ(host::twainOutside().filter.processCalls, before);  // the preview is not rendered
}

TEST_F(OptionPageTest, OneOrientationLeavesTheRotationOff) {
  ASSERT_NO_FATAL_FAILURE(show());
  DsCapabilityItem* record = FindCapability(ds(), ICAP_ORIENTATION);
  ASSERT_NE(record, nullptr);
  const TW_UINT32 count = record->ValueCount;
  // Shortening the value count leaves the stored values alone, so putting the count back restores
  // the full list. The page picks up either change only on refresh().
  record->ValueCount = 1;
  refresh();
  EXPECT_FALSE(IsWindowEnabled(item(kRotation)));
  EXPECT_EQ(SendMessageW(item(kRotation), CB_GETCOUNT, 0, 0), 1);
  record->ValueCount = count;
  refresh();
  EXPECT_TRUE(IsWindowEnabled(item(kRotation)));
}

TEST_F(OptionPageTest, MirrorNegativeAndDefaults) {
  ASSERT_NO_FATAL_FAILURE(show());
  ASSERT_TRUE(host::click(GetDlgItem(dialog_, maindlg::kPreviewButton)));
  host::pump();
  ASSERT_TRUE(host::choose(GetDlgItem(dialog_, maindlg::kTab), 2));
  // Taken after the preview, so that its own rendering does not count.
  const int start = host::twainOutside().filter.processCalls;
  ASSERT_TRUE(host::click(item(kFlipHorizontal)));
  ASSERT_TRUE(host::click(item(kFlipVertical)));
  EXPECT_EQ(ds().Horizontal, 1);
  EXPECT_EQ(ds().Vertical, 1);
  EXPECT_EQ(host::twainOutside().filter.processCalls, start);  // mirroring is not previewed
  ASSERT_TRUE(host::click(item(kNegative)));
  host::pump();
  EXPECT_EQ(ds().Invert, 1);
  EXPECT_EQ(host::twainOutside().filter.processCalls, start + 1);

  ASSERT_TRUE(host::click(item(kDefaults)));
  host::pump();
  EXPECT_EQ(ds().Invert, 0);
  EXPECT_EQ(ds().EdgesTop_mm, 2);
  EXPECT_EQ(IsDlgButtonChecked(page_, kNegative), BST_UNCHECKED);
  // Default puts back several settings but renders the preview only once.
  EXPECT_EQ(host::twainOutside().filter.processCalls, start + 2);
  ASSERT_TRUE(host::click(item(kDefaults)));  // nothing changed: no rendering
  host::pump();
  EXPECT_EQ(host::twainOutside().filter.processCalls, start + 2);
}

// The icons follow the settings; a disabled sharpness icon is grey.
TEST_F(OptionPageTest, IconsShowTheSettings) {
  ASSERT_NO_FATAL_FAILURE(show());
  // A window that cannot be rendered fails the test and yields an empty list, so the comparisons
  // below can still run.
  auto picture = [&](int id) {
    auto p = host::renderWindow(item(id));
    EXPECT_TRUE(p);
    return p ? p->pixels : std::vector<COLORREF>{};
  };
  const auto normal = picture(kSharpnessIcon);
  ASSERT_TRUE(host::choose(item(kSharpness), 1));
  host::pump();
  EXPECT_NE(picture(kSharpnessIcon), normal);
  const auto none = picture(kMirrorIcon);
  ASSERT_TRUE(host::click(item(kFlipVertical)));
  const auto vertical = picture(kMirrorIcon);
  EXPECT_NE(vertical, none);
  ASSERT_TRUE(host::click(item(kFlipHorizontal)));
  // Compared with the picture just before it, not with the first one: both mirrors together must
  // look different from the vertical one alone.
  EXPECT_NE(picture(kMirrorIcon), vertical);
  const auto upright = picture(kRotationIcon);
  ASSERT_TRUE(host::choose(item(kRotation), 2));
  EXPECT_NE(picture(kRotationIcon), upright);
  // In 48-bit colour the sharpness icon is the normal one in grey: no coloured pixel.
  ASSERT_NO_FATAL_FAILURE(switchMode(6));
  for (COLORREF c : picture(kSharpnessIcon)) {
    // A COLORREF keeps red in its lowest byte, then green, then blue; equal parts make a grey.
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    EXPECT_TRUE(r == g && g == b) << std::hex << c;
    // Stops at the first coloured pixel, so that one wrong icon gives one failure instead of one
    // for each pixel.
    if (!(r == g && g == b)) break;
  }
}

}  // namespace
}  // namespace twaintest
