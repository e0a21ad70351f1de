// tests/twain/quality_page_test.cpp - the Image Quality page: the midtone table, marker
// placement, the number readers, and the page in the main dialog as a user types, drags
// markers and switches colour modes

#include "host/picture.h"
#include "host/printhost.h"
#include "host/window.h"
#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/main_dialog.h"
#include "qvtwain/quality_page.h"
#include "qvtwain/session_settings.h"
#include "support/twain_session.h"
#include "win/commctrl.h"
#include "win/gdi.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace twaintest {
namespace {

using namespace qualitypage;

// ---- The midtone table ----

struct MidtoneRowCase {
  // The index is a midtone in hundredths, so 100 is midtone 1.00.
  int index, entry;
};
// Rows 0 to 10 share entry 16, the table's floor. Index 1001 still answers, with 0, while -1 and
// 1002 lie outside and give -1.
constexpr MidtoneRowCase kMidtoneRows[] = {
    {0, 16},    {5, 16},     {10, 16},   {20, 31},   {25, 39},   {50, 71},
    {75, 103},  {100, 127},  {150, 163}, {200, 190}, {300, 222}, {500, 247},
    {700, 253}, {1000, 255}, {1001, 0},  {-1, -1},   {1002, -1},
};

TEST(MidtoneTableTest, KeepsTheRowsAndFollowsTheCurveBetweenThem) {
  for (const MidtoneRowCase& c : kMidtoneRows)
    EXPECT_EQ(MidtoneTableEntry(c.index), c.entry) << c.index;
  // Starts at 11 because the table is flat below that, where the curve drops to -1 at index 0.
  for (int i = 11; i <= 1000; ++i) {
    SCOPED_TRACE(i);
    const double curve = 255 - 256 * std::pow(0.5, i / 100.0);
    // The table only approximates the curve: at index 50 the curve gives 73.98 and the table 71,
    // so a tighter tolerance than about 3 would fail.
    EXPECT_LE(std::abs(MidtoneTableEntry(i) - curve), 3.5);
    EXPECT_GE(MidtoneTableEntry(i), MidtoneTableEntry(i - 1));  // the marker never turns back
  }
}

// ---- Marker placement ----

struct MarkerCase {
  const char* name;
  // Given in the order shadow, midtone in hundredths, highlight, output low, output high.
  DsLevel level;
  bool rightToLeft;
  QualityMarkers expected;
};
// Input track x 4 ... 260 (256 pixels), output track y 2 ... 258.
constexpr QualityBarGeometry kBars{4, 260, 0, 2, 258, 0};
// Each value is scaled by 256, not 255, so 255 stops one pixel short of the track's end: 4 + 255 =
// 259. On the output bar values rise upwards: low 32 gives 258 - 32 = 226. In LowGamma the markers
// stand at 68 and 196, and 128 * 239 / 256 = 119.5 is cut to 119, which puts the midtone at 187.
constexpr MarkerCase kMarkerCases[] = {
    // Midtone 1.00: entry 127, half way (128 / 256 of 255 pixels, truncated).
    {"Reset", {0, 100, 255, 0, 255}, false, {4, 131, 259, 258, 3}},
    // Midtone 10.00: entry 255, on the shadow marker.
    {"HighGamma", {64, 1000, 192, 32, 224}, false, {68, 68, 196, 226, 34}},
    // Midtone 0.10: entry 16, 239 / 256 of the way to the highlight.
    {"LowGamma", {64, 10, 192, 32, 224}, false, {68, 187, 196, 226, 34}},
    // Outside the table the fraction is 0.
    {"MidtoneOutsideTheTable", {64, 1500, 192, 32, 224}, false, {68, 68, 196, 226, 34}},
    // Right to left the values run from the right end; the output bar stays as it is.
    {"RightToLeft", {0, 100, 255, 0, 255}, true, {260, 133, 5, 258, 3}},
    {"RightToLeftLevels", {64, 1000, 192, 32, 224}, true, {196, 196, 68, 226, 34}},
};

class MarkerPositionsTest : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerPositionsTest, PlacesTheMarkersOnTheTracks) {
  const MarkerCase& c = GetParam();
  // The midtone depends on the other two input markers as well as on its table entry, so a change
  // to shadow or highlight placement shows up in midtoneX too.
  const QualityMarkers m = MarkerPositions(kBars, c.level, c.rightToLeft);
  EXPECT_EQ(m.shadowX, c.expected.shadowX);
  EXPECT_EQ(m.midtoneX, c.expected.midtoneX);
  EXPECT_EQ(m.highlightX, c.expected.highlightX);
  EXPECT_EQ(m.lowY, c.expected.lowY);
  EXPECT_EQ(m.highY, c.expected.highY);
}
// The row's name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Levels, MarkerPositionsTest, ::testing::ValuesIn(kMarkerCases),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- Reading the fields ----

struct ReadCase {
  const char16_t* text;
  unsigned integer, hundredths;  // with the fallback 7
};
// Text without a digit gives the fallback as it is, 7 and not 700 for hundredths. The integer
// reader skips a leading point, so ".12." is 12 to it, while the other reader takes it as 0.12.
// Decimals after the second are cut, not rounded up, and reading stops at the first character that
// does not fit. Neither reader limits the value: 300 stays 300.
constexpr ReadCase kReads[] = {
    {u"", 7, 7},          {u" \t", 7, 7},       {u".", 7, 7},       {u"..", 7, 7},
    {u"12", 12, 1200},    {u" 12\t", 12, 1200}, {u".12.", 12, 12},  {u"0.05", 0, 5},
    {u"12.5", 12, 1250},  {u"3.", 3, 300},      {u"1.234", 1, 123}, {u"1a", 1, 100},
    {u"300", 300, 30000}, {u"0", 0, 0},
};

TEST(QualityFieldReadTest, ReadsIntegersAndHundredths) {
  for (const ReadCase& c : kReads) {
    SCOPED_TRACE(host::toUtf8(c.text));
    EXPECT_EQ(ReadIntegerText(c.text, 7), c.integer);
    EXPECT_EQ(ReadHundredthsText(c.text, 7), c.hundredths);
  }
}

// ---- The page in the main dialog ----

class QualityPageTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    host::setFontFamilies(host::systemFontFamilies());
  }
  void TearDown() override {
    // The handle is null when show() stopped early, and the window may already be gone, so both
    // are checked. It is destroyed before the base class ends the session.
    if (dialog_ != nullptr && IsWindow(dialog_)) DestroyWindow(dialog_);
    SessionTest::TearDown();
  }
  /// Shows the main dialog in colour mode \p mode with this page chosen.
  void show(int mode = 5) {
    // A fatal assertion leaves only the function it stands in. Wrapping the helpers in this macro,
    // here and in the tests, stops the caller too, which would otherwise go on with null windows.
    ASSERT_NO_FATAL_FAILURE(open());
    // The mode is set before the dialog is created and again through switchMode(), which also
    // checks that the Basic Scanning page has taken it.
    SetColourMode(ds(), mode);
    TW_USERINTERFACE ui{TRUE, FALSE, nullptr};
    ASSERT_EQ(EnableDS(ds(), ui, false), TWRC_SUCCESS);
    dialog_ = ds().hMainDlg;
    ASSERT_NE(dialog_, nullptr);
    page_ = ds().hPages[kQualityPage];
    ASSERT_NE(page_, nullptr);
    ASSERT_NO_FATAL_FAILURE(switchMode(mode));
    ASSERT_TRUE(host::choose(GetDlgItem(dialog_, maindlg::kTab), 1));
    host::pump();
  }
  /// Colour mode \p mode as the Basic Scanning page shows it (every mode offered there).
  void switchMode(int mode) {
    // These two settings have to be in place before the mode is set and the pages are refreshed,
    // since they decide which modes are on offer.
    ds().fBWEnhanced = 1;
    ds().XferMech = TWSX_MEMORY;
    SetColourMode(ds(), mode);
    SendMessageW(ds().hPages[kBasicPage], kWmRefreshPage, 0, 0);
    // Checked between the two refreshes: if the Basic Scanning page has fallen back to another
    // mode, the test ends here and not in a puzzling failure on this page.
    ASSERT_EQ(SelectedColourMode(ds()), mode);
    SendMessageW(page_, kWmRefreshPage, 0, 0);
  }
  HWND item(int id) { return GetDlgItem(page_, id); }
  std::u16string textOf(int id) {
    // Text longer than 63 characters would be cut; the labels and numbers read here are far
    // shorter.
    WCHAR buffer[64] = {};
    GetWindowTextW(item(id), buffer, 64);
    return buffer;
  }
  void enter(int field, const std::u16string& text) {
    // Emptied first so that the typed text replaces the old value and does not join it. With an
    // empty text only the Return key reaches the field, which is how an empty entry is tested.
    SetWindowTextW(item(field), u"");
    ASSERT_TRUE(host::type(item(field), text));
    ASSERT_TRUE(host::key(item(field), VK_RETURN));
    host::pump();
  }
  /// Takes a preview of the sample page, so that changes render it again.
  void takePreview() {
    ASSERT_TRUE(host::click(GetDlgItem(dialog_, maindlg::kPreviewButton)));
    host::pump();
    // Tests that count renders depend on this image; without a preview a changed setting would
    // have nothing to render again.
    ASSERT_NE(ds().previewImage, nullptr);
  }
  // A running total, so tests note it first and compare the difference.
  int renders() { return host::twainOutside().filter.processCalls; }

  // Both stay null until the dialog is up, and TearDown relies on that. Only the dialog is
  // destroyed by the tests.
  HWND dialog_ = nullptr, page_ = nullptr;
};

struct LimitCase {
  const char* name;
  int field;
  const char16_t* typed;
  // The levels in force before typing; they set the limit that the typed value runs into.
  DsLevel before;
  int stored;
  const char16_t* shown;
};
// Shadow and highlight, and likewise low and high, must stay at least one apart: 255 typed as
// shadow under a highlight of 200 becomes 199. The midtone is held between 10 and 1000 hundredths,
// so "0.05" reads as 5 and is raised to 10, shown as 0.10, and "12.5" reads as 1250 and is lowered
// to 1000.
constexpr LimitCase kLimits[] = {
    {"ShadowBelowHighlight", kShadowField, u"255", {0, 100, 200, 0, 255}, 199, u"199"},
    {"HighlightAboveShadow", kHighlightField, u"0", {10, 100, 255, 0, 255}, 11, u"11"},
    {"HighlightAtMost255", kHighlightField, u"999", {10, 100, 255, 0, 200}, 255, u"255"},
    {"MidtoneRaised", kMidtoneField, u"0.05", {0, 100, 255, 0, 255}, 10, u"0.10"},
    {"MidtoneLowered", kMidtoneField, u"12.5", {0, 100, 255, 0, 255}, 1000, u"10.00"},
    {"MidtoneTyped", kMidtoneField, u"1.5", {0, 100, 255, 0, 255}, 150, u"1.50"},
    {"LowBelowHigh", kLowField, u"240", {0, 100, 255, 0, 200}, 199, u"199"},
    {"HighAboveLow", kHighField, u"20", {0, 100, 255, 50, 255}, 51, u"51"},
};

class QualityLimitTest : public QualityPageTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(QualityLimitTest, KeepsTheLevelsInOrder) {
  const LimitCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(show());
  ds().SelectLevel = 2;
  ds().Level[2] = c.before;
  // The levels were written straight into the settings, so the page has to load them before
  // anything is typed.
  SendMessageW(page_, kWmRefreshPage, 0, 0);
  ASSERT_NO_FATAL_FAILURE(enter(c.field, c.typed));
  const DsLevel& l = ds().Level[2];
  const int values[] = {l.InputShadow, l.InputMidtone, l.InputHighlight, l.OutputLow, l.OutputHigh};
  // Runs parallel to the values above; both lists must keep the same order, as the loop pairs them
  // by position.
  const int fields[] = {kShadowField, kMidtoneField, kHighlightField, kLowField, kHighField};
  for (int i = 0; i < 5; ++i)
    if (fields[i] == c.field) {
      EXPECT_EQ(values[i], c.stored);
    }
  EXPECT_EQ(textOf(c.field), c.shown);
  EXPECT_EQ(ds().Level[0].InputShadow, 0);  // only the chosen channel
}
INSTANTIATE_TEST_SUITE_P(Fields, QualityLimitTest, ::testing::ValuesIn(kLimits),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(QualityPageTest, ThresholdFieldKeepsTheShownValueInRange) {
  ASSERT_NO_FATAL_FAILURE(show(0));
  struct Case {
    const char16_t* typed;
    int shown;
  };
  // The field shows 256 minus the stored threshold, and 128 is the one value that is the same both
  // ways.
  ds().Threshold = 128;
  SendMessageW(page_, kWmRefreshPage, 0, 0);
  // The order counts, because each entry starts from the one before. The empty one keeps 128 and
  // so renders nothing; the others each change the threshold, with 0 raised to 1 and 300 lowered
  // to 255.
  const Case cases[] = {{u"", 128}, {u"0", 1}, {u"200", 200}, {u"1", 1}, {u"300", 255}, {u"2", 2}};
  ASSERT_NO_FATAL_FAILURE(takePreview());
  for (const Case& c : cases) {
    SCOPED_TRACE(host::toUtf8(c.typed));
    const int before = renders();
    const double threshold = ds().Threshold;
    ASSERT_NO_FATAL_FAILURE(enter(kThresholdField, c.typed));
    // The preview is rendered again once for a new threshold, not for the same one.
    EXPECT_EQ(renders(), before + (ds().Threshold != threshold ? 1 : 0));
    EXPECT_EQ(textOf(kThresholdField), host::fromUtf8(std::to_string(c.shown)));
    EXPECT_EQ(ds().Threshold, 256 - c.shown);
    EXPECT_EQ(SendMessageW(item(kSlider), TBM_GETPOS, 0, 0), c.shown);
  }
}

TEST_F(QualityPageTest, ThresholdLayoutForTheLineArtModes) {
  ASSERT_NO_FATAL_FAILURE(show(0));
  const DsCapabilityItem* record = FindCapability(ds(), ICAP_THRESHOLD);
  ASSERT_NE(record, nullptr);
  // The capability's values are read as doubles, the minimum first and the maximum second. The
  // slider must offer the same range as the capability.
  const auto* range = static_cast<const double*>(record->Values);
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    ds().Threshold = 100;
    // Switched on deliberately: in these modes the box must appear disabled and unticked even
    // though the setting is on.
    ds().ImageAutoCorrection = 1;
    ASSERT_NO_FATAL_FAILURE(switchMode(mode));
    EXPECT_EQ(textOf(kChannelLabel), u"&Threshold:");
    EXPECT_EQ(SendMessageW(item(kSlider), TBM_GETRANGEMIN, 0, 0), static_cast<LRESULT>(range[0]));
    EXPECT_EQ(SendMessageW(item(kSlider), TBM_GETRANGEMAX, 0, 0), static_cast<LRESULT>(range[1]));
    // 256 - 100 = 156, the same reversal as in the field.
    EXPECT_EQ(SendMessageW(item(kSlider), TBM_GETPOS, 0, 0), 156);
    EXPECT_EQ(textOf(kThresholdField), u"156");
    for (int id : {kSlider, kStrip, kThresholdField}) EXPECT_TRUE(IsWindowVisible(item(id))) << id;
    for (int id : {kHistogramBox, kChannel, kInputBar, kOutputBar, kShadowField, kLowField})
      EXPECT_FALSE(IsWindowVisible(item(id))) << id;
    EXPECT_FALSE(IsWindowEnabled(item(kAutoCorrection)));
    EXPECT_EQ(IsDlgButtonChecked(page_, kAutoCorrection), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(page_, kUserSettings), BST_CHECKED);
  }
  // Moving the slider writes the field and, once let go, the threshold.
  ASSERT_TRUE(host::slide(item(kSlider), 200));
  host::pump();
  EXPECT_EQ(textOf(kThresholdField), u"200");
  // 256 - 200 = 56.
  EXPECT_EQ(ds().Threshold, 56);
}

TEST_F(QualityPageTest, GreyShowsTheLevelsWhateverTheCorrection) {
  ASSERT_NO_FATAL_FAILURE(show(5));
  // Stays on across both modes below, so the difference between them comes from the mode alone:
  // mode 5 hides the levels and mode 4 shows them.
  ds().ImageAutoCorrection = 1;
  ASSERT_NO_FATAL_FAILURE(switchMode(5));
  EXPECT_TRUE(IsWindowEnabled(item(kAutoCorrection)));
  EXPECT_EQ(IsDlgButtonChecked(page_, kAutoCorrection), BST_CHECKED);
  EXPECT_FALSE(IsWindowVisible(item(kInputBar)));  // colour with correction: no levels
  EXPECT_TRUE(IsWindowEnabled(item(kChannel)));

  ASSERT_NO_FATAL_FAILURE(switchMode(4));
  for (int id : {kInputBar, kOutputBar, kShadowField, kMidtoneField, kHighField, kHistogramBox})
    EXPECT_TRUE(IsWindowVisible(item(id))) << id;
  EXPECT_FALSE(IsWindowEnabled(item(kChannel)));
  EXPECT_FALSE(IsWindowEnabled(item(kChannelLabel)));
  EXPECT_FALSE(IsWindowEnabled(item(kAutoCorrection)));
  EXPECT_EQ(IsDlgButtonChecked(page_, kAutoCorrection), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(page_, kUserSettings), BST_CHECKED);
  EXPECT_EQ(textOf(kChannelLabel), u"Color Channe&l:");
  // A disabled box refuses the click, so the stored correction cannot be changed from here.
  EXPECT_FALSE(host::click(item(kAutoCorrection)));
}

TEST_F(QualityPageTest, SrgbBoxByMode) {
  ASSERT_NO_FATAL_FAILURE(show());
  struct Case {
    int mode;
    // Modes 5 and 6 follow the stored setting. The others are locked: 2 and 3 show a tick and 0, 1
    // and 4 show none, whatever is stored.
    bool enabled, checkedWhenOn, checkedWhenOff;
  };
  const Case cases[] = {{0, false, false, false}, {1, false, false, false}, {2, false, true, true},
                        {3, false, true, true},   {4, false, false, false}, {5, true, true, false},
                        {6, true, true, false}};
  for (const Case& c : cases) {
    for (TW_UINT16 on : {1, 0}) {
      SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(on));
      ds().sRGBConversion = on;
      ASSERT_NO_FATAL_FAILURE(switchMode(c.mode));
      EXPECT_EQ(IsWindowEnabled(item(kSrgb)) != FALSE, c.enabled);
      EXPECT_EQ(IsDlgButtonChecked(page_, kSrgb) == BST_CHECKED,
                on ? c.checkedWhenOn : c.checkedWhenOff);
    }
  }
  ASSERT_NO_FATAL_FAILURE(switchMode(5));
  // The box toggles, so it must be off and shown as off for one click to store 1.
  ds().sRGBConversion = 0;
  SendMessageW(page_, kWmRefreshPage, 0, 0);
  ASSERT_TRUE(host::click(item(kSrgb)));
  EXPECT_EQ(ds().sRGBConversion, 1);
}

TEST_F(QualityPageTest, CorrectionAndChannelChoicesAreStored) {
  ASSERT_NO_FATAL_FAILURE(show(5));
  ASSERT_NO_FATAL_FAILURE(takePreview());
  const int before = renders();
  ASSERT_TRUE(host::click(item(kAutoCorrection)));
  host::pump();
  EXPECT_EQ(ds().ImageAutoCorrection, 1);
  EXPECT_FALSE(IsWindowVisible(item(kShadowField)));
  // Hiding the levels and storing the choice together cost a single render.
  EXPECT_EQ(renders(), before + 1);
  ASSERT_TRUE(host::click(item(kUserSettings)));
  host::pump();
  EXPECT_EQ(ds().ImageAutoCorrection, 0);
  EXPECT_TRUE(IsWindowVisible(item(kShadowField)));

  // Written without a refresh message, so the 42 can reach the field only if choosing the channel
  // loads that channel's levels.
  ds().Level[3].InputShadow = 42;
  ASSERT_TRUE(host::choose(item(kChannel), 3));
  host::pump();
  EXPECT_EQ(ds().SelectLevel, 3);
  EXPECT_EQ(textOf(kShadowField), u"42");
}

TEST_F(QualityPageTest, DraggedMarkerWritesItsFieldAndSendsThePreviewOnce) {
  ASSERT_NO_FATAL_FAILURE(show(5));
  ASSERT_NO_FATAL_FAILURE(takePreview());
  HWND bar = item(kInputBar);
  const QualityBarGeometry g = [&] {
    // The track as the page measures it: under the histogram.
    RECT h{}, b{};
    GetWindowRect(item(kHistogramBox), &h);
    GetWindowRect(bar, &b);
    QualityBarGeometry r;
    // Window rectangles are in screen coordinates; taking off the bar's left edge gives positions
    // within the bar, as the mouse calls expect.
    r.inputLeft = h.left + GetSystemMetrics(SM_CYEDGE) - b.left;
    r.inputRight = h.right - 2 * GetSystemMetrics(SM_CXEDGE) - b.left;
    return r;
  }();
  const int width = g.inputRight - g.inputLeft;
  const int start = renders();
  // The shadow marker at the left end: grabbed, moved twice, let go.
  ASSERT_TRUE(host::mousePress(bar, POINT{g.inputLeft + 1, 5}));
  host::pump();
  for (int value : {40, 80}) {
    // Rounded up to the first pixel at or past the value. On a track of 200 pixels, 40 lies at
    // 31.25 and x becomes 32, which stands for 40.96; pixel 31 would stand for 39.68 and fall
    // short of 40.
    const int x = g.inputLeft + (value * width + 255) / 256;
    ASSERT_TRUE(host::mouseMove(bar, POINT{x, 5}, MK_LBUTTON));
    host::pump();
    EXPECT_EQ(textOf(kShadowField), host::fromUtf8(std::to_string(value)));
    EXPECT_EQ(ds().Level[0].InputShadow, value);
    EXPECT_EQ(renders(), start);  // not yet
  }
  ASSERT_TRUE(host::mouseRelease(bar, POINT{g.inputLeft + (80 * width + 255) / 256, 5}));
  host::pump();
  // The whole drag, two moves included, costs one render, and it comes with the release.
  EXPECT_EQ(renders(), start + 1);
  EXPECT_EQ(ds().Level[0].InputShadow, 80);
  // The same value again sends nothing.
  ASSERT_NO_FATAL_FAILURE(enter(kShadowField, u"80"));
  EXPECT_EQ(renders(), start + 1);

  // The output bar's high marker, dragged down to half way.
  HWND out = item(kOutputBar);
  RECT h{}, o{};
  GetWindowRect(item(kHistogramBox), &h);
  GetWindowRect(out, &o);
  const int top = h.top + GetSystemMetrics(SM_CXEDGE) - o.top;
  const int bottom = h.bottom - 2 * GetSystemMetrics(SM_CYEDGE) - o.top;
  // Where the marker for 255 stands, by the same scaling as in MarkerPositions. The press has to
  // land on the marker to grab it.
  const int highY = bottom - (bottom - top) * 255 / 256;
  ASSERT_TRUE(host::mousePress(out, POINT{3, highY}));
  ASSERT_TRUE(host::mouseMove(out, POINT{3, bottom - (bottom - top) / 2}, MK_LBUTTON));
  ASSERT_TRUE(host::mouseRelease(out, POINT{3, bottom - (bottom - top) / 2}));
  host::pump();
  // Half of the track is about 128 of 256; the tolerance of 1 takes up the rounding to whole
  // pixels.
  EXPECT_NEAR(ds().Level[0].OutputHigh, 128, 1);
  EXPECT_EQ(renders(), start + 2);
}

// Right to left the values run from the right: the shadow marker starts at the track's
// right end and moving it left raises the shadow; the histogram is drawn the same way.
TEST_F(QualityPageTest, RightToLeftRunsTheBarAndHistogramFromTheRight) {
  ASSERT_NO_FATAL_FAILURE(open());
  // Must be set before the dialog is created, so this test opens it by itself and does not call
  // show().
  ds().rightToLeft = true;
  SetColourMode(ds(), 5);
  TW_USERINTERFACE ui{TRUE, FALSE, nullptr};
  ASSERT_EQ(EnableDS(ds(), ui, false), TWRC_SUCCESS);
  dialog_ = ds().hMainDlg;
  page_ = ds().hPages[kQualityPage];
  ASSERT_TRUE(host::choose(GetDlgItem(dialog_, maindlg::kTab), 1));
  host::pump();
  HWND bar = item(kInputBar);
  RECT h{}, b{};
  GetWindowRect(item(kHistogramBox), &h);
  GetWindowRect(bar, &b);
  const int left = h.left + GetSystemMetrics(SM_CYEDGE) - b.left;
  const int right = h.right - 2 * GetSystemMetrics(SM_CXEDGE) - b.left;
  const int width = right - left;
  ASSERT_TRUE(host::mousePress(bar, POINT{right - 1, 5}));
  // The mirror of the left-to-right case: the distance from the right end is rounded up to reach
  // the value 40.
  const int x = right - (40 * width + 255) / 256;
  ASSERT_TRUE(host::mouseMove(bar, POINT{x, 5}, MK_LBUTTON));
  ASSERT_TRUE(host::mouseRelease(bar, POINT{x, 5}));
  host::pump();
  EXPECT_EQ(ds().Level[0].InputShadow, 40);
  // The unchanged highlight shows that the press at the right end took the shadow marker and not
  // the other one.
  EXPECT_EQ(ds().Level[0].InputHighlight, 255);

  // One bar at value 0 only: it stands at the histogram's right edge.
  std::fill(&ds().histogram[0][0], &ds().histogram[0][0] + 256, 0);
  // The only count is also the largest, so its bar runs the full height and can be seen at half
  // height, where the pixels are read.
  ds().histogram[0][0] = 10;
  const auto picture = host::renderWindow(item(kHistogramBox));
  ASSERT_TRUE(picture);
  RECT client{};
  GetClientRect(item(kHistogramBox), &client);
  const int cx = GetSystemMetrics(SM_CXEDGE), y = client.bottom / 2;
  EXPECT_EQ(picture->at(client.right - cx - 1, y), 0x000000u);
  EXPECT_EQ(picture->at(cx + 1, y), GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(QualityPageTest, DefaultsResetAndRenderOnlyAfterAChange) {
  ASSERT_NO_FATAL_FAILURE(show(5));
  ASSERT_NO_FATAL_FAILURE(takePreview());
  const int start = renders();
  ASSERT_TRUE(host::click(item(kDefaults)));
  host::pump();
  EXPECT_EQ(renders(), start);  // nothing to reset
  // Changed directly in the settings, without a refresh, so the button has to find the difference
  // in what is stored.
  ds().Level[1] = DsLevel{5, 200, 250, 10, 240};
  ds().sRGBConversion = 1;
  ASSERT_TRUE(host::click(item(kDefaults)));
  host::pump();
  // Levels and sRGB are both reset, yet the preview is rendered once.
  EXPECT_EQ(renders(), start + 1);
  EXPECT_EQ(ds().Level[1].InputMidtone, 100);
  EXPECT_EQ(ds().sRGBConversion, 0);
  EXPECT_EQ(textOf(kMidtoneField), u"1.00");
}

// The histogram of the sample page's preview: each channel's bars in its colour, the
// largest to the top, and the tone curve of the levels in dark grey.
TEST_F(QualityPageTest, HistogramDrawsTheBarsAndTheCurve) {
  ASSERT_NO_FATAL_FAILURE(show(5));
  ASSERT_NO_FATAL_FAILURE(takePreview());
  struct Channel {
    int level;
    // A COLORREF holds red in its lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
    COLORREF colour;
  };
  for (const Channel& c : {Channel{0, 0x000000}, Channel{1, 0x0000FF}, Channel{3, 0xFF0000}}) {
    SCOPED_TRACE(c.level);
    ds().SelectLevel = static_cast<TW_UINT16>(c.level);
    // A straight curve between 64 and 192, which puts its middle at 128.
    ds().Level[c.level] = DsLevel{64, 100, 192, 0, 255};
    SendMessageW(page_, kWmRefreshPage, 0, 0);
    HWND histogram = item(kHistogramBox);
    const auto picture = host::renderWindow(histogram);
    ASSERT_TRUE(picture);
    RECT client{};
    GetClientRect(histogram, &client);
    const int cx = GetSystemMetrics(SM_CXEDGE), cy = GetSystemMetrics(SM_CYEDGE);
    const int w = client.right - 2 * cx, h = client.bottom - cy;
    const TW_INT32* counts = ds().histogram[c.level];
    int most = 0;
    // On a tie the lowest value wins.
    for (int i = 1; i < 256; ++i)
      if (counts[i] > counts[most]) most = i;
    ASSERT_GT(counts[most], 0);
    // With w = 256, value 10 lands at 21 * 256 / 512 = 10 pixels past the edge.
    auto column = [&](int i) { return cx + (2 * i + 1) * w / 512; };  // a bar's middle
    // The largest bar reaches the top; a value the page does not hold leaves the foot empty.
    EXPECT_EQ(picture->at(column(most), cy + 1), c.colour);
    for (int i = 0; i < 256; ++i) {
      // Takes the first value without a count from 128 to 192. There the curve is in its upper
      // half, so the foot shows plain background; below the shadow the curve itself would lie on
      // it.
      if (counts[i] != 0 || i < 128 || i > 192) continue;
      EXPECT_EQ(picture->at(column(i), h - 1), GetSysColor(COLOR_BTNHIGHLIGHT)) << i;
      break;
    }
    // The curve: flat at the foot below the shadow, through the middle half way between
    // shadow and highlight, flat at the top above the highlight.
    auto curveAt = [&](int i, int value) {
      // Value 255 gives the top row, 0, and value 0 gives a row just above the foot.
      const int y = h - (value + 1) * h / 256;
      bool found = false;
      // Two pixels either way allow for rounding; the clamp keeps the reads inside the picture.
      for (int d = -2; d <= 2 && !found; ++d)
        found = picture->at(column(i), std::clamp(y + d, 0, picture->height - 1)) == 0x404040;
      return found;
    };
    EXPECT_TRUE(curveAt(128, 128));
    EXPECT_TRUE(curveAt(240, 255));
    // Checked only when value 20 has no count, so that no bar stands where the curve runs along
    // the foot.
    if (counts[20] == 0) {
      EXPECT_TRUE(curveAt(20, 0));
    }
  }
}

}  // namespace
}  // namespace twaintest
