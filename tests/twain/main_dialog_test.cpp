// tests/twain/main_dialog_test.cpp - the main scan dialog: unit conversions, image sizes,
// the dialog's fields and buttons in process, and the TWAIN road with the dialog shown
// through the source manager

#include "host/printhost.h"
#include "host/htmlhelp.h"
#include "host/messagebox.h"
#include "host/picture.h"
#include "host/window.h"
#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/main_dialog.h"
#include "qvtwain/session_settings.h"
#include "qvtwain/settings_record.h"
#include "support/twain_session.h"
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/htmlhelp.h"
#include "win/resource.h"
#include "win/memory.h"
#include "win/power.h"

#include <string>

namespace twaintest {
namespace {

using namespace maindlg;

// ---- Conversions ----

struct UnitCase {
  // Each row gives a length in inches and the number the dialog should show for it. The test also
  // turns the shown number back into inches, so one row covers both directions.
  const char* name;
  TW_UINT16 unit;
  bool evaluation, horizontal;
  double inches, ui;
  // For inches, centimetres and millimetres this is hundredths of the shown value, so 1.234 gives
  // 123 and 25.4 gives 2540. For pixels it is the whole pixel count itself, so 450 stays 450.
  long long rounded;
};
constexpr TW_UINT16 kPicas = 2;  // a unit the dialog does not show
// XResolution 300, YResolution 200.
constexpr UnitCase kUnitCases[] = {
    {"Inches", TWUN_INCHES, false, true, 2.5, 2.5, 250},
    {"InchesVertical", TWUN_INCHES, true, false, 1.234, 1.234, 123},
    {"Centimetres", TWUN_CENTIMETERS, false, true, 1.0, 25.4, 2540},
    {"Millimetres", TWUN_MILLIMETERS, false, false, 0.5, 12.7, 1270},
    {"PixelsAcross", TWUN_PIXELS, false, true, 1.5, 450, 450},
    {"PixelsDown", TWUN_PIXELS, false, false, 1.5, 450, 450},
    {"PixelsDownEvaluation", TWUN_PIXELS, true, false, 1.5, 300, 300},
    {"PixelsAcrossEvaluation", TWUN_PIXELS, true, true, 1.5, 450, 450},
    {"PixelsTruncated", TWUN_PIXELS, false, true, 0.9999, 299, 299},
    {"Picas", kPicas, false, true, 1.0, 0, 0},
};

class UnitConversionTest : public ::testing::TestWithParam<UnitCase> {};

// The two resolutions differ so that a mix-up of axes shows. 1.5 inches down is 450 pixels by
// XResolution in the normal mode, but 300 by YResolution in evaluation mode. Centimetres and
// millimetres share one scale: 1 inch is shown as 25.4 for either.
TEST_P(UnitConversionTest, ConvertsBothWays) {
  const UnitCase& c = GetParam();
  CDataSource ds;
  ds.UnitsUI = c.unit;
  ds.fEvaluationMode = c.evaluation ? 1 : 0;
  ds.XResolution = 300;
  ds.YResolution = 200;
  EXPECT_NEAR(ToUiUnits(ds, c.horizontal, c.inches), c.ui, 1e-9);
  EXPECT_EQ(ToUiUnitsRounded(ds, c.horizontal, c.inches), c.rounded);
  // The way back does not always return the starting value. Pixels lose their fraction: 0.9999
  // inch is 299.97 pixels, shown as 299, and 299 / 300 gives about 0.9967 inch. The unit that is
  // not shown gives 0 in both directions.
  double back = c.inches;
  if (c.unit == kPicas) back = 0;
  if (c.unit == TWUN_PIXELS) back = c.ui / (c.evaluation && !c.horizontal ? 200 : 300);
  EXPECT_NEAR(FromUiUnits(ds, c.horizontal, c.ui), back, 1e-9);
}
INSTANTIATE_TEST_SUITE_P(Units, UnitConversionTest, ::testing::ValuesIn(kUnitCases),
                         [](const auto& i) { return std::string(i.param.name); });

// The expected size is one row rounded up to a multiple of four bytes, times the height, plus a
// fixed amount that depends on the mode. Grey at 101 pixels takes 104 bytes a row, colour 303
// rounded up to 304, and deep colour 606 rounded up to 608 with nothing added.
struct ByteSizeCase {
  const char* name;
  int mode;
  long long width, height;
  unsigned long long bytes;
};
// The large deep colour row comes to 5,399,700,004 bytes, more than 32 bits can hold, hence the
// ull suffixes: a product worked out in int would overflow before it reached the field. Modes
// outside 0 to 6 count as 0 bytes.
constexpr ByteSizeCase kByteSizes[] = {
    {"LineArt", 0, 100, 10, 16 * 10 + 48},           // 128 bits a row
    {"HighQualityDiffusion", 3, 32, 2, 4 * 2 + 48},  // exactly 32 bits
    {"Grey", 4, 101, 10, 104 * 10 + 1064},
    {"Colour", 5, 101, 10, 304 * 10 + 40},
    {"DeepColour", 6, 101, 10, 608 * 10},
    {"DeepColourPast32Bits", 6, 29999, 29999, 179996ull * 29999ull},
    {"NoMode", 7, 100, 10, 0},
    {"NegativeMode", -1, 100, 10, 0},
};

class ImageByteSizeTest : public ::testing::TestWithParam<ByteSizeCase> {};

TEST_P(ImageByteSizeTest, CountsTheTransferredBytes) {
  const ByteSizeCase& c = GetParam();
  EXPECT_EQ(ImageByteSize(c.mode, c.width, c.height), c.bytes);
}
INSTANTIATE_TEST_SUITE_P(Modes, ImageByteSizeTest, ::testing::ValuesIn(kByteSizes),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- The dialog in process ----

class MainDialogTest : public SessionTest {
 protected:
  // The fonts are set here because a test creates its dialog later, in its own body, through
  // show() or EnableDS.
  void SetUp() override {
    SessionTest::SetUp();
    host::setFontFamilies(host::systemFontFamilies());
  }
  // The dialog goes before the session that it belongs to. dialog_ is null when a test failed
  // before showing it, and IsWindow covers a handle whose window the test has already destroyed.
  void TearDown() override {
    if (dialog_ != nullptr && IsWindow(dialog_)) DestroyWindow(dialog_);
    SessionTest::TearDown();
  }
  /// Opens the session and shows dialog 101 as MSG_ENABLEDS with ShowUI does.
  void show(bool uiOnly = false) {
    // A failed ASSERT leaves only the function it stands in. Callers therefore wrap show(),
    // enter() and chooseUnit() in ASSERT_NO_FATAL_FAILURE, or they would go on with a null dialog_
    // or a half-made entry.
    ASSERT_NO_FATAL_FAILURE(open());
    TW_USERINTERFACE ui{TRUE, FALSE, nullptr};
    ASSERT_EQ(EnableDS(ds(), ui, uiOnly), TWRC_SUCCESS);
    dialog_ = ds().hMainDlg;
    ASSERT_NE(dialog_, nullptr);
    host::pump();
  }
  // The control is looked up in dialog_ at each call, so the helpers keep working after a test has
  // put a newly created dialog into dialog_.
  HWND item(int id) { return GetDlgItem(dialog_, id); }
  std::u16string textOf(int id) {
    WCHAR buffer[260] = {};
    GetWindowTextW(item(id), buffer, 260);
    return buffer;
  }
  /// Types \p text into a field and leaves it as a user would (Enter).
  void enter(int field, const std::u16string& text) {
    // The old text is cleared first, so that the field holds just the typed characters when Enter
    // hands them over.
    SetWindowTextW(item(field), u"");
    ASSERT_TRUE(host::type(item(field), text));
    ASSERT_TRUE(host::key(item(field), VK_RETURN));
    host::pump();
  }
  void chooseUnit(const std::u16string& name) {
    // A start index of -1 searches the whole list from its top. CB_FINDSTRINGEXACT answers CB_ERR,
    // which is -1, for an unknown name, and the check for 0 or more catches that.
    const auto index = SendMessageW(item(kUnits), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(name.c_str()));
    ASSERT_GE(index, 0);
    // The choice goes through the host like a user's. CB_SETCURSEL alone would change the
    // selection without a CBN_SELCHANGE, and the dialog would not learn of the new unit.
    ASSERT_TRUE(host::choose(item(kUnits), static_cast<int>(index)));
    host::pump();
  }
  // Gives a window's rectangle in the client coordinates of dialog_. Only the top left corner is
  // converted; the width and height are carried over from the screen rectangle, so right and
  // bottom stay one past the last pixel.
  RECT placeOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    POINT a{r.left, r.top};
    ScreenToClient(dialog_, &a);
    return RECT{a.x, a.y, a.x + r.right - r.left, a.y + r.bottom - r.top};
  }

  HWND dialog_ = nullptr;
};

TEST_F(MainDialogTest, OpensInPixelsWithTheTabsTextsAndArea) {
  ASSERT_NO_FATAL_FAILURE(show());
  EXPECT_TRUE(IsWindowVisible(dialog_));
  // DSState reads 500 while the source is enabled and waiting, and 600 once Scan has asked for a
  // transfer. The later tests tell the two apart by these numbers.
  EXPECT_EQ(ds().DSState, 500);
  EXPECT_EQ(ds().UnitsUI, TWUN_PIXELS);
  EXPECT_EQ(textOf(kScanButton), u"&Scan");
  EXPECT_EQ(textOf(kPreviewButton), u"&Preview");
  EXPECT_EQ(textOf(kSettingsButton), u"Settings...");
  WCHAR title[260] = {};
  GetWindowTextW(dialog_, title, 260);
  EXPECT_EQ(std::u16string(title), u"TV M318t for Ravelline TQ7140");
  EXPECT_EQ(SendMessageW(item(kTab), TCM_GETITEMCOUNT, 0, 0), 3);
  // The units of the record, millimetres once.
  std::vector<std::u16string> units;
  for (int i = 0; i < SendMessageW(item(kUnits), CB_GETCOUNT, 0, 0); ++i) {
    WCHAR t[64] = {};
    SendMessageW(item(kUnits), CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t));
    units.push_back(t);
  }
  EXPECT_EQ(units, (std::vector<std::u16string>{u"Inches", u"Millimeters", u"Pixels"}));
  // The area in pixels at the resolution, digits only, five at most.
  const DsFrame& f = ds().Frame;
  // The expected number is truncated, not rounded. The added 1e-10 keeps a width that floating
  // point left just under a whole pixel, such as 599.99999999, from being cut to 599 instead of
  // 600.
  EXPECT_EQ(textOf(kWidthField), host::fromUtf8(std::to_string(static_cast<long long>(
                                     (f.right - f.left + 1e-10) * ds().XResolution))));
  EXPECT_EQ(textOf(kWidthUnit), u"px");
  EXPECT_NE(GetWindowLongPtrW(item(kWidthField), GWL_STYLE) & ES_NUMBER, 0);
  EXPECT_EQ(SendMessageW(item(kWidthField), EM_GETLIMITTEXT, 0, 0), 5);
  // The size text is compared with what FormatImageSize gives for the same data source, so the
  // check does not depend on the default area or resolution.
  EXPECT_EQ(textOf(kSizeText), FormatImageSize(ds()));
  EXPECT_FALSE(IsWindowVisible(item(kBanner)));
  // Help is off without a help file; the preview window sits over the placeholder.
  EXPECT_FALSE(IsWindowEnabled(item(kHelpButton)));
  EXPECT_NE(ds().hPreviewWnd, nullptr);
}

struct FieldCase {
  const char* name;
  const char16_t* unit;
  const char16_t* shown;  // of a 2 x 3 inch area at 300 dpi
  // The limit counts characters, the decimal point among them, so five leave room for 12.34 in
  // inches and six for 123.45 in millimetres.
  int limit;
  bool digitsOnly;
};
// The same 2 inch width gives all three texts: 2.00 inches, 2 x 25.4 = 50.8 millimetres and 2 x
// 300 = 600 pixels. Only the pixel field refuses everything but digits.
constexpr FieldCase kFields[] = {
    {"Inches", u"Inches", u"2.00", 5, false},
    {"Millimetres", u"Millimeters", u"50.8", 6, false},
    {"Pixels", u"Pixels", u"600", 5, true},
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// next to the one the fixture already derives from.
class MainDialogFieldTest : public MainDialogTest,
                            public ::testing::WithParamInterface<FieldCase> {};

TEST_P(MainDialogFieldTest, ShowsTheAreaInTheUnitChosen) {
  ASSERT_NO_FATAL_FAILURE(show());
  // The values are written straight into the data source, which by itself does not change the
  // fields. Choosing the unit afterwards makes the dialog fill them again, so this order matters.
  ds().XResolution = 300;
  // The area starts at 1 and not at 0, so a field that showed the right edge instead of right less
  // left would read 3.00 and fail.
  ds().Frame = DsFrame{1, 1, 3, 4};
  ASSERT_NO_FATAL_FAILURE(chooseUnit(GetParam().unit));
  EXPECT_EQ(textOf(kWidthField), GetParam().shown);
  EXPECT_EQ(SendMessageW(item(kWidthField), EM_GETLIMITTEXT, 0, 0), GetParam().limit);
  EXPECT_EQ((GetWindowLongPtrW(item(kWidthField), GWL_STYLE) & ES_NUMBER) != 0,
            GetParam().digitsOnly);
}
INSTANTIATE_TEST_SUITE_P(Units, MainDialogFieldTest, ::testing::ValuesIn(kFields),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(MainDialogTest, EditingTheWidthKeepsItWithinTheGlass) {
  ASSERT_NO_FATAL_FAILURE(show());
  ds().XResolution = 300;
  // With a scaling of 1 the number in the field equals the stored width, so the edges below can be
  // compared directly.
  ds().XScaling = 1;
  ds().Frame = DsFrame{1, 1, 3, 4};
  ASSERT_NO_FATAL_FAILURE(chooseUnit(u"Inches"));
  DsCapabilityItem* sizes = FindCapability(ds(), ICAP_SUPPORTEDSIZES);
  ASSERT_NE(sizes, nullptr);
  // A paper size is made current so that the test can see when an edit drops it. Entering the
  // shown number has to keep it; a real change of width has to set it to TWSS_NONE.
  SetCurrentNumber(sizes, TWSS_USLETTER);

  // The number already shown: nothing changes, the paper size stays.
  ASSERT_NO_FATAL_FAILURE(enter(kWidthField, u"2.00"));
  EXPECT_DOUBLE_EQ(ds().Frame.right, 3);
  EXPECT_EQ(CurrentNumber(sizes), TWSS_USLETTER);

  // Wider than the glass less Left: the largest width, shown back.
  double maxW = 0, maxH = 0;
  PhysicalSizeInInches(ds(), maxW, maxH, ds().Units);
  // Left stays at 1, so the right edge stops at the glass width and the field shows the glass
  // width less 1. The entry is cut down and no error is raised.
  ASSERT_NO_FATAL_FAILURE(enter(kWidthField, u"50"));
  EXPECT_NEAR(ds().Frame.right, maxW, 1e-9);
  EXPECT_EQ(textOf(kWidthField), host::fromUtf8([&] {
              char b[32];
              std::snprintf(b, sizeof b, "%.2f", maxW - 1);
              return std::string(b);
            }()));
  EXPECT_EQ(CurrentNumber(sizes), TWSS_NONE);

  // Empty: the smallest width of the glass.
  ASSERT_NO_FATAL_FAILURE(enter(kHeightField, u"."));
  EXPECT_NEAR(ds().Frame.bottom - ds().Frame.top, 0.4, 1e-9);
  EXPECT_EQ(textOf(kHeightField), u"0.40");
}

// Whether the user changed anything is judged by the two decimals on show, not by the stored
// value. 2.004 is shown as 2.00, so entering 2.00 keeps the paper size although the stored width
// changes slightly; 2.5 is a real change and drops it.
TEST_F(MainDialogTest, EnteringTheShownNumberKeepsTheScanSize) {
  ASSERT_NO_FATAL_FAILURE(show());
  ds().XResolution = 300;
  ds().Frame = DsFrame{0, 0, 2.004, 3};  // shown as 2.00, a hair wider
  ASSERT_NO_FATAL_FAILURE(chooseUnit(u"Inches"));
  DsCapabilityItem* sizes = FindCapability(ds(), ICAP_SUPPORTEDSIZES);
  SetCurrentNumber(sizes, TWSS_USLETTER);
  ASSERT_NO_FATAL_FAILURE(enter(kWidthField, u"2.00"));
  EXPECT_DOUBLE_EQ(ds().Frame.right, 2.0);  // stored as entered
  EXPECT_EQ(CurrentNumber(sizes), TWSS_USLETTER);
  ASSERT_NO_FATAL_FAILURE(enter(kWidthField, u"2.5"));
  EXPECT_EQ(CurrentNumber(sizes), TWSS_NONE);
}

TEST_F(MainDialogTest, ScalingIsIgnoredBelowOneHundredDpi) {
  ASSERT_NO_FATAL_FAILURE(show());
  ds().Frame = DsFrame{0, 0, 2, 1};
  ds().XScaling = 2;
  ASSERT_NO_FATAL_FAILURE(chooseUnit(u"Inches"));
  // The two values lie on either side of the limit. At 99 dpi the scaling of 2 is left out and 2
  // inches are shown as 2.00; at 100 dpi it counts and they are shown as 4.00.
  for (double dpi : {99.0, 100.0}) {
    SCOPED_TRACE(dpi);
    ds().XResolution = ds().YResolution = dpi;
    // Resolution and area were changed behind the dialog's back. This message makes it fill the
    // fields again, without a new preview.
    SendMessageW(dialog_, kWmRefreshArea, kRefreshWithoutPreview, 0);
    EXPECT_EQ(textOf(kWidthField), dpi < 100 ? u"2.00" : u"4.00");
    // Entered at the shown scale, stored without it.
    ASSERT_NO_FATAL_FAILURE(enter(kWidthField, u"3.00"));
    // The entry takes the opposite way through the scaling: 3.00 is stored as 3 inches at 99 dpi
    // and as 3 / 2 = 1.5 inches at 100 dpi.
    EXPECT_DOUBLE_EQ(ds().Frame.right, dpi < 100 ? 3.0 : 1.5);
    // The entry has changed the width, so the area is put back for the second resolution.
    ds().Frame = DsFrame{0, 0, 2, 1};
  }
}

struct SizeCheckCase {
  const char* name;
  double dpi, scaling, width, height;  // inches
  bool passes;
};
// Each side must stay below 30000 pixels and the whole image below 218 million. 200 x 109 inches
// at 100 dpi is 20000 x 10900 = 218,000,000 and is refused, while 108.99 inches gives 217,980,000
// and passes. A scaling of 2 turns 150 inches into 30000 pixels; at 99 dpi it is ignored, and
// 303.03 inches stay just under 30000.
constexpr SizeCheckCase kSizeChecks[] = {
    {"Width29999", 100, 1, 299.99, 1, true},
    {"Width30000", 100, 1, 300, 1, false},
    {"Height30000", 100, 1, 1, 300, false},
    {"Pixels218Million", 100, 1, 200, 109, false},
    {"JustBelow218Million", 100, 1, 200, 108.99, true},
    {"ScaledPast30000", 100, 2, 150, 1, false},
    {"ScalingIgnoredBelow100", 99, 2, 303.03, 1, true},
};

class CheckImageSizeTest : public MainDialogTest,
                           public ::testing::WithParamInterface<SizeCheckCase> {};

TEST_P(CheckImageSizeTest, RefusesTooLargeImages) {
  const SizeCheckCase& c = GetParam();
  // Opening the session is enough here. CheckImageSize works from the data source alone and
  // accepts a null owner for its message, so no dialog is shown.
  ASSERT_NO_FATAL_FAILURE(open());
  ds().XResolution = ds().YResolution = c.dpi;
  ds().XScaling = c.scaling;
  ds().Frame = DsFrame{0, 0, c.width, c.height};
  EXPECT_EQ(CheckImageSize(ds(), nullptr), c.passes);
  const auto boxes = host::messageBoxes();
  // A refusal has to tell the user exactly once, and an image that passes must not raise a
  // message.
  ASSERT_EQ(boxes.size(), c.passes ? 0u : 1u);
  if (!c.passes) {
    // Only the first sentence, 23 characters, is compared; whatever follows it in the message is
    // left open.
    EXPECT_EQ(boxes[0].text.substr(0, 23), u"The image is too large.");
  }
}
INSTANTIATE_TEST_SUITE_P(Limits, CheckImageSizeTest, ::testing::ValuesIn(kSizeChecks),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(MainDialogTest, WarnsInRedAtTheLimits) {
  ASSERT_NO_FATAL_FAILURE(show());
  ds().XResolution = ds().YResolution = 100;
  ds().XScaling = 1;
  HDC dc = GetDC(dialog_);
  // Sends the dialog the colour request that a control sends before it paints, then reads the text
  // colour left in the device context. The odd starting colour makes sure that a warning colour
  // found afterwards was set by this very request.
  auto colourOf = [&](UINT msg, int id) {
    SetTextColor(dc, 0x123456);
    SendMessageW(dialog_, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(item(id)));
    return GetTextColor(dc);
  };
  // At 100 dpi the width is 29999 pixels, just allowed, and the height 30000, just too many. Only
  // the height field warns, but the size text does too, as the image is far beyond 218 million
  // pixels.
  ds().Frame = DsFrame{0, 0, 299.99, 300};
  EXPECT_NE(colourOf(WM_CTLCOLOREDIT, kWidthField), kWarningColour);
  EXPECT_EQ(colourOf(WM_CTLCOLOREDIT, kHeightField), kWarningColour);
  EXPECT_EQ(colourOf(WM_CTLCOLORSTATIC, kSizeText), kWarningColour);
  ds().Frame = DsFrame{0, 0, 10, 10};
  EXPECT_NE(colourOf(WM_CTLCOLORSTATIC, kSizeText), kWarningColour);
  ReleaseDC(dialog_, dc);
}

TEST_F(MainDialogTest, EvaluationModeHasOneTabAndItsTitle) {
  ASSERT_NO_FATAL_FAILURE(open());
  // The mode has to be set between open() and EnableDS, because the title and the tabs are made
  // when the dialog is created. show() does both steps in one go and leaves no room for it.
  ds().fEvaluationMode = 1;
  TW_USERINTERFACE ui{TRUE, FALSE, nullptr};
  ASSERT_EQ(EnableDS(ds(), ui, false), TWRC_SUCCESS);
  dialog_ = ds().hMainDlg;
  WCHAR title[260] = {};
  GetWindowTextW(dialog_, title, 260);
  EXPECT_EQ(std::u16string(title), u"TV M318t for Ravelline TQ7140 [Raw Raster Evaluation Mode]");
  EXPECT_EQ(SendMessageW(item(kTab), TCM_GETITEMCOUNT, 0, 0), 1);
  // The vertical pixels by YResolution.
  ds().XResolution = 300;
  ds().YResolution = 200;
  ds().Frame = DsFrame{0, 0, 1, 1};
  SendMessageW(dialog_, kWmRefreshArea, kRefreshWithoutPreview, 0);
  // One inch each way gives 300 pixels across by XResolution and 200 down by YResolution.
  EXPECT_EQ(textOf(kWidthField), u"300");
  EXPECT_EQ(textOf(kHeightField), u"200");
}

// With uiOnly the user only edits settings. The button reads OK, the state stays at 500 so no
// transfer is asked for, and PrevSetting.cfg has no content after the click.
TEST_F(MainDialogTest, UiOnlyScanReadsOkAndScansNothing) {
  ASSERT_NO_FATAL_FAILURE(show(true));
  EXPECT_EQ(textOf(kScanButton), u"&OK");
  ASSERT_TRUE(host::click(item(kScanButton)));
  EXPECT_EQ(ds().DSState, 500);
  EXPECT_TRUE(readHostFile(GetSettingsFolder(ds()) + u"\\PrevSetting.cfg").empty());
}

TEST_F(MainDialogTest, ScanWritesTheSettingsThenAsksForTheTransfer) {
  ASSERT_NO_FATAL_FAILURE(show());
  // Cleared beforehand so that the 1 found after the click must have come from the click.
  ds().fPreviewAfterScan = 0;
  ASSERT_TRUE(host::click(item(kScanButton)));
  EXPECT_EQ(ds().DSState, 600);
  EXPECT_EQ(ds().fPreviewAfterScan, 1);
  // The whole record has to be on disk by the time the state has moved to 600; a shorter file
  // would mean that settings were cut off.
  EXPECT_EQ(readHostFile(GetSettingsFolder(ds()) + u"\\PrevSetting.cfg").size(),
            kSettingsRecordSize);
}

TEST_F(MainDialogTest, TooLargeAnAreaIsNotScanned) {
  ASSERT_NO_FATAL_FAILURE(show());
  ds().XResolution = 1200;
  ds().XScaling = 1;
  // 25 inches at 1200 dpi with a scaling of 1 are exactly 30000 pixels, the first width refused.
  // The click itself succeeds, but the dialog shows one message and stays at 500.
  ds().Frame = DsFrame{0, 0, 25, 1};  // 30000 pixels across
  ASSERT_TRUE(host::click(item(kScanButton)));
  EXPECT_EQ(ds().DSState, 500);
  EXPECT_EQ(host::messageBoxes().size(), 1u);
}

TEST_F(MainDialogTest, BannerHeightMovesEveryControlDown) {
  // The height is set before the dialog exists, because the layout is worked out at its creation.
  host::twainOutside().oem.bannerHeight = 40;
  ASSERT_NO_FATAL_FAILURE(show());
  HWND banner = item(kBanner);
  EXPECT_TRUE(IsWindowVisible(banner));
  RECT client{};
  GetClientRect(dialog_, &client);
  const RECT b = placeOf(banner);
  EXPECT_EQ(b.top, 0);
  EXPECT_EQ(b.bottom, 40);
  EXPECT_EQ(b.right - b.left, client.right);
  // Against a dialog without banner.
  const RECT tab = placeOf(item(kTab)), scan = placeOf(item(kScanButton));
  const RECT window = [&] {
    RECT r{};
    GetWindowRect(dialog_, &r);
    return r;
  }();
  DestroyWindow(dialog_);
  host::twainOutside().oem.bannerHeight = 0;
  // The second dialog is created directly, without enabling the source again. Storing it in
  // dialog_ points item() and placeOf() at it and lets TearDown destroy it.
  dialog_ = CreateMainDialog(ds(), nullptr);
  ASSERT_NE(dialog_, nullptr);
  EXPECT_EQ(placeOf(item(kTab)).top + 40, tab.top);
  EXPECT_EQ(placeOf(item(kScanButton)).top + 40, scan.top);
  RECT plain{};
  GetWindowRect(dialog_, &plain);
  // The window has to grow by the same 40 pixels as the controls move, or the lowest ones would be
  // pushed out of it.
  EXPECT_EQ(plain.bottom - plain.top + 40, window.bottom - window.top);
  EXPECT_FALSE(IsWindowVisible(item(kBanner)));
}

TEST_F(MainDialogTest, RightToLeftMirrorsTheLayout) {
  ASSERT_NO_FATAL_FAILURE(open());
  // Both the reading direction and the banner height are needed when EnableDS creates the dialog,
  // so they are set first, and show() cannot be used.
  ds().rightToLeft = true;
  host::twainOutside().oem.bannerHeight = 30;
  TW_USERINTERFACE ui{TRUE, FALSE, nullptr};
  ASSERT_EQ(EnableDS(ds(), ui, false), TWRC_SUCCESS);
  dialog_ = ds().hMainDlg;
  EXPECT_NE(GetWindowLongPtrW(dialog_, GWL_EXSTYLE) & WS_EX_LAYOUTRTL, 0);
  RECT client{};
  GetClientRect(dialog_, &client);
  // The tab control, on the right in the template, is on the left of the screen, moved
  // down by the banner; the preview window on the right.
  const RECT tab = placeOf(item(kTab));
  EXPECT_LT(tab.left, client.right / 2);
  EXPECT_GT(tab.top, 30);
  const RECT preview = placeOf(ds().hPreviewWnd);
  EXPECT_GT(preview.left, tab.right);
  EXPECT_GT(preview.right, client.right - 20);
}

TEST_F(MainDialogTest, ButtonsReachTheirDialogs) {
  // The help file has to be there before the dialog opens, since the Help button is already off at
  // opening when there is none.
  ASSERT_TRUE(installHelpFile("ENU"));
  ASSERT_NO_FATAL_FAILURE(show());
  ASSERT_TRUE(IsWindowEnabled(item(kHelpButton)));
  EXPECT_TRUE(IsWindowVisible(ds().hPages[kBasicPage]));
  // Index 2 is the third tab, the option page. Changing tabs hides one page window and shows
  // another, and the help context of 3000 below is asked for while this page is in front.
  ASSERT_TRUE(host::choose(item(kTab), 2));
  EXPECT_FALSE(IsWindowVisible(ds().hPages[kBasicPage]));
  EXPECT_TRUE(IsWindowVisible(ds().hPages[kOptionPage]));
  ASSERT_TRUE(host::click(item(kHelpButton)));
  const auto help = host::htmlHelpCalls();
  ASSERT_FALSE(help.empty());
  EXPECT_EQ(help.back().command, HH_HELP_CONTEXT);
  EXPECT_EQ(help.back().data, 3000u);
  EXPECT_EQ(help.back().caller, dialog_);

  ASSERT_TRUE(host::click(item(kAboutButton)));
  const auto& about = host::twainOutside().oem.versionDialogs;
  ASSERT_EQ(about.size(), 1u);
  EXPECT_EQ(about[0].owner, dialog_);
  EXPECT_EQ(std::vector<WORD>(about[0].version, about[0].version + 4),
            (std::vector<WORD>{3, 2, 1, 0}));
  EXPECT_EQ(about[0].rightToLeft, FALSE);

  int settingsRuns = 0;
  // The script is registered before the click because it has to act while the click is still being
  // handled. It closes the settings with Cancel and counts its runs, so a dialog that never came
  // up is noticed.
  host::scriptDialog(u"#60929", [&](HWND d) {
    ++settingsRuns;
    host::click(GetDlgItem(d, IDCANCEL));
  });
  ASSERT_TRUE(host::click(item(kSettingsButton)));
  EXPECT_EQ(settingsRuns, 1);
}

TEST_F(MainDialogTest, ZoomButtonsFollowTheModeAndZoom) {
  ASSERT_NO_FATAL_FAILURE(show());
  // 100 is the lower end of the zoom, where only "+" is useful, and 400 the upper end, where only
  // "-" is. The buttons follow when the message after it tells the dialog to look at the value
  // again.
  ds().PreviewZoomed = 100;
  SendMessageW(dialog_, kWmPreviewZoomed, 0, 0);
  EXPECT_TRUE(IsWindowEnabled(item(kZoomIn)));
  EXPECT_FALSE(IsWindowEnabled(item(kZoomOut)));
  ASSERT_TRUE(host::click(item(kZoomIn)));
  // Each button stores its own mode: 1 for the frame, 2 for "+" and 3 for "-".
  EXPECT_EQ(ds().PreviewZoomMode, 2);
  ds().PreviewZoomed = 400;
  SendMessageW(dialog_, kWmPreviewZoomed, 0, 0);
  EXPECT_FALSE(IsWindowEnabled(item(kZoomIn)));
  EXPECT_TRUE(IsWindowEnabled(item(kZoomOut)));
  ASSERT_TRUE(host::click(item(kZoomOut)));
  EXPECT_EQ(ds().PreviewZoomMode, 3);
  ASSERT_TRUE(host::click(item(kZoomFrame)));
  EXPECT_EQ(ds().PreviewZoomMode, 1);
  // No preview for the scan source: Preview, the fields and "-" off.
  SendMessageW(dialog_, kWmPreviewPossible, 0, 0);
  for (int id : {kPreviewButton, kWidthField, kHeightField, kZoomFrame, kZoomIn, kZoomOut})
    EXPECT_FALSE(IsWindowEnabled(item(id))) << id;
  SendMessageW(dialog_, kWmPreviewPossible, 0, 1);
  EXPECT_TRUE(IsWindowEnabled(item(kPreviewButton)));
  // A preview is possible again and the zoom value is still 400, yet "-" stays off: the click on
  // the frame button has left the mode at 1.
  EXPECT_FALSE(IsWindowEnabled(item(kZoomOut)));
}

TEST_F(MainDialogTest, PowerEventsDuringATransfer) {
  ASSERT_NO_FATAL_FAILURE(show());
  // A dialog procedure puts its answer to a message into DWLP_MSGRESULT, so the answer is read
  // from there straight after sending.
  auto answer = [&](WPARAM event) {
    SendMessageW(dialog_, WM_POWERBROADCAST, event, 0);
    return GetWindowLongPtrW(dialog_, DWLP_MSGRESULT);
  };
  EXPECT_EQ(answer(PBT_APMQUERYSUSPEND), TRUE);
  // A transfer runs while its progress dialog exists.
  HWND progress = CreateDialogParamW(
      ds().hModule, MAKEINTRESOURCEW(116), dialog_,
      [](HWND, UINT m, WPARAM w, LPARAM) -> INT_PTR {
        // The procedure captures nothing, as it must to convert to a plain function pointer, and
        // so it reaches the data source through TheDataSource(). It sets the flag when it receives
        // Cancel.
        if (m == WM_COMMAND && LOWORD(w) == IDCANCEL) TheDataSource()->fCancelByUser = 1;
        return m == WM_INITDIALOG;
      },
      0);
  ds().hProgressDlg = progress;
  EXPECT_EQ(answer(PBT_APMQUERYSUSPEND), BROADCAST_QUERY_DENY);
  // The query is only refused; the transfer goes on. It is the suspend itself, which cannot be
  // refused, that cancels it.
  EXPECT_EQ(ds().fCancelByUser, 0);
  EXPECT_EQ(answer(PBT_APMSUSPEND), TRUE);
  EXPECT_EQ(ds().fCancelByUser, 1);
  // The handle is cleared before the window goes, so that the data source does not take a
  // destroyed dialog for a running transfer.
  ds().hProgressDlg = nullptr;
  DestroyWindow(progress);
}

TEST_F(MainDialogTest, DestroyingTheDialogFreesItsWindows) {
  ASSERT_NO_FATAL_FAILURE(show());
  // The handles are copied first, because DisableDS clears hPreviewWnd, and without copies there
  // would be nothing left to test with IsWindow.
  HWND preview = ds().hPreviewWnd;
  HWND pages[3] = {ds().hPages[0], ds().hPages[1], ds().hPages[2]};
  ASSERT_EQ(DisableDS(ds()), TWRC_SUCCESS);
  // DisableDS has already destroyed the dialog, so TearDown is given nothing to destroy.
  dialog_ = nullptr;
  EXPECT_FALSE(IsWindow(preview));
  for (HWND p : pages) EXPECT_FALSE(IsWindow(p));
  EXPECT_EQ(ds().hPreviewWnd, nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // The lookup must fail: the window class has to be unregistered along with the windows, so that
  // nothing of it stays behind in the module.
  EXPECT_FALSE(GetClassInfoExW(ds().hModule, ds().className.c_str(), &wc));
}

// ---- Through the source manager ----

class ShownSourceTest : public TwainTest {
 protected:
  void SetUp() override {
    TwainTest::SetUp();
    host::setFontFamilies(host::systemFontFamilies());
    installSource();
    ASSERT_EQ(app_.openManager(), TWRC_SUCCESS);
    ASSERT_EQ(app_.openSource(), TWRC_SUCCESS);
  }
  void TearDown() override {
    app_.closeSource();
    TwainTest::TearDown();
  }
  // Walks the top-level windows of class #32770, the system's dialog class, and takes the first
  // that contains the tab control. Message boxes and other dialogs are passed over for lack of it.
  // Hidden windows are found as well, so callers check visibility themselves.
  static HWND shownDialog() {
    for (HWND w = FindWindowExW(nullptr, nullptr, u"#32770", nullptr); w != nullptr;
         w = FindWindowExW(nullptr, w, u"#32770", nullptr))
      if (GetDlgItem(w, kTab) != nullptr) return w;
    return nullptr;
  }
  /// The source's message the next MSG_PROCESSEVENT gives (MSG_NULL for none).
  TW_UINT16 nextMessage() {
    // The event carries an empty message that belongs to no window, so the call serves only to
    // collect what the source has waiting. The return code is ignored, as only TWMessage matters
    // here.
    MSG m{};
    TW_EVENT e{&m, MSG_NULL};
    app_.toSource(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &e);
    return e.TWMessage;
  }
  TW_UINT16 enableShown(TW_BOOL modal = FALSE, HWND parent = nullptr) {
    TW_USERINTERFACE ui{TRUE, modal, parent};
    return app_.toSource(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
  }
  /// Enables the source with its dialog shown. \returns the dialog; null when it failed.
  HWND showDialog() { return enableShown() == TWRC_SUCCESS ? shownDialog() : nullptr; }
  TW_UINT16 nativeTransfer() {
    HGLOBAL dib = nullptr;
    const TW_UINT16 rc = app_.toSource(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib);
    // In a native transfer the source hands the memory block over to the application, which has to
    // free it.
    if (dib != nullptr) GlobalFree(dib);
    return rc;
  }
  TW_INT16 endTransfer() {
    TW_PENDINGXFERS p{};
    app_.toSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &p);
    // A count of 0 means that no image is left, which takes the source from the transfer back to
    // state 5.
    return p.Count;
  }

  Application app_;
};

TEST_F(ShownSourceTest, ScanTransfersAndTheDialogStays) {
  HWND dialog = showDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(nextMessage(), MSG_NULL);  // nothing sent at enabling
  TW_IMAGEINFO info{};
  // Image information is given only once a transfer is ready. The failure therefore serves as a
  // check of the state, here before the first scan and below after each one.
  EXPECT_EQ(app_.toSource(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_FAILURE);  // state 5
  // The second round shows that the source really returned to waiting: the same dialog has to
  // start another complete transfer.
  for (int scan = 0; scan < 2; ++scan) {
    SCOPED_TRACE(scan);
    ASSERT_TRUE(host::click(GetDlgItem(dialog, kScanButton)));
    EXPECT_EQ(nextMessage(), MSG_XFERREADY);
    EXPECT_EQ(nativeTransfer(), TWRC_XFERDONE);
    EXPECT_EQ(endTransfer(), 0);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(app_.toSource(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_FAILURE);  // back in 5
  }
  EXPECT_EQ(app_.disable(), TWRC_SUCCESS);
  EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(ShownSourceTest, FileAndMemoryTransfersFromTheDialog) {
  HWND dialog = showDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(host::click(GetDlgItem(dialog, kScanButton)));
  ASSERT_EQ(nextMessage(), MSG_XFERREADY);
  TW_SETUPFILEXFER setup{};
  std::strcpy(setup.FileName, "C:\\Users\\User\\Pictures\\shown.bmp");
  setup.Format = TWFF_BMP;
  ASSERT_EQ(app_.toSource(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup), TWRC_SUCCESS);
  EXPECT_EQ(app_.toSource(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr), TWRC_XFERDONE);
  // A BMP file begins with the letters BM, so this tells that a file of the requested format was
  // written.
  EXPECT_EQ(readHostFile(u"C:\\Users\\User\\Pictures\\shown.bmp").substr(0, 2), "BM");
  EXPECT_EQ(endTransfer(), 0);

  ASSERT_TRUE(host::click(GetDlgItem(dialog, kScanButton)));
  ASSERT_EQ(nextMessage(), MSG_XFERREADY);
  TW_SETUPMEMXFER mem{};
  ASSERT_EQ(app_.toSource(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &mem), TWRC_SUCCESS);
  std::vector<BYTE> block(mem.Preferred);
  TW_UINT16 rc = TWRC_SUCCESS;
  // The source answers TWRC_SUCCESS for each block with more to follow and TWRC_XFERDONE for the
  // last one. The limit of 10000 keeps a transfer that never finishes from hanging the test.
  for (int blocks = 0; rc == TWRC_SUCCESS && blocks < 10000; ++blocks) {
    TW_IMAGEMEMXFER x{};
    // The flags say that the memory belongs to the application and is passed as a plain pointer.
    // The same buffer is filled again for every block.
    x.Memory = {TWMF_APPOWNS | TWMF_POINTER, mem.Preferred, block.data()};
    rc = app_.toSource(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &x);
  }
  EXPECT_EQ(rc, TWRC_XFERDONE);
  EXPECT_EQ(endTransfer(), 0);
  EXPECT_TRUE(IsWindowVisible(dialog));
}

TEST_F(ShownSourceTest, CloseAfterAnUnscannedPreviewAsks) {
  HWND dialog = showDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(host::click(GetDlgItem(dialog, kPreviewButton)));
  host::pump();
  // The answer has to be waiting before the click, as the question comes up while the click is
  // handled. No leaves the dialog open and sends the application nothing; Yes sends
  // MSG_CLOSEDSREQ.
  host::queueMessageBoxAnswer(IDNO);
  ASSERT_TRUE(host::click(GetDlgItem(dialog, kCloseButton)));
  ASSERT_EQ(host::messageBoxes().size(), 1u);
  EXPECT_EQ(host::messageBoxes()[0].text,
            u"The document hasn't been scanned. Are you sure you want to quit?");
  EXPECT_EQ(nextMessage(), MSG_NULL);
  host::queueMessageBoxAnswer(IDYES);
  ASSERT_TRUE(host::key(GetDlgItem(dialog, kTab), VK_ESCAPE));  // Escape takes the same road
  EXPECT_EQ(nextMessage(), MSG_CLOSEDSREQ);
  // Closing only asks the application to disable the source. The dialog is destroyed when the
  // application does so.
  EXPECT_EQ(app_.disable(), TWRC_SUCCESS);
  EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(ShownSourceTest, ClosingWithoutPreviewAsksNothing) {
  ASSERT_EQ(enableShown(), TWRC_SUCCESS);
  ASSERT_TRUE(host::close(shownDialog()));
  EXPECT_TRUE(host::messageBoxes().empty());
  EXPECT_EQ(nextMessage(), MSG_CLOSEDSREQ);
}

TEST_F(ShownSourceTest, ModalUiDisablesOnlyAParentItWasGiven) {
  struct Case {
    bool modal, disabledBefore, disabledWhileShown, disabledAfter;
  };
  const Case cases[] = {
      {true, false, true, false},    // disabled, then enabled again
      {false, false, false, false},  // left alone
      {true, true, true, true},      // the application's own disabling stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.modal) + std::to_string(c.disabledBefore));
    HWND parent = CreateWindowExW(0, u"Static", u"app", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                  200, nullptr, nullptr, nullptr, nullptr);
    // The parent's state before enabling is part of the case: a window that the application had
    // disabled itself must not be enabled when the source is disabled.
    EnableWindow(parent, c.disabledBefore ? FALSE : TRUE);
    ASSERT_EQ(enableShown(c.modal ? TRUE : FALSE, parent), TWRC_SUCCESS);
    EXPECT_EQ(!IsWindowEnabled(parent), c.disabledWhileShown);
    HWND dialog = shownDialog();
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), parent);
    ASSERT_EQ(app_.disable(), TWRC_SUCCESS);
    EXPECT_EQ(!IsWindowEnabled(parent), c.disabledAfter);
    DestroyWindow(parent);
  }
}

TEST_F(ShownSourceTest, HiddenDialogWithoutUserInterface) {
  // Without the user interface nobody can press Scan, so enabling alone makes the transfer ready.
  // The dialog is created all the same, but stays hidden.
  ASSERT_EQ(app_.enable(FALSE), TWRC_SUCCESS);
  EXPECT_EQ(nextMessage(), MSG_XFERREADY);
  HWND dialog = shownDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(IsWindowVisible(dialog));
  EXPECT_EQ(nativeTransfer(), TWRC_XFERDONE);
}

TEST_F(ShownSourceTest, ProcessEventTakesOnlyTheDialogsMessages) {
  ASSERT_EQ(enableShown(), TWRC_SUCCESS);
  HWND dialog = shownDialog();
  HWND other = CreateWindowExW(0, u"Static", u"app", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                               200, nullptr, nullptr, nullptr, nullptr);
  auto process = [&](HWND w, UINT msg, WPARAM wp) {
    MSG m{w, msg, wp, 0, 0, {}};
    TW_EVENT e{&m, MSG_NULL};
    return app_.toSource(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &e);
  };
  // A key meant for a control inside the dialog counts as the dialog's own. Messages for another
  // window, or for none, must come back as TWRC_NOTDSEVENT so that the application handles them
  // itself.
  EXPECT_EQ(process(GetDlgItem(dialog, kWidthField), WM_KEYDOWN, VK_TAB), TWRC_DSEVENT);
  EXPECT_EQ(process(dialog, WM_NULL, 0), TWRC_DSEVENT);
  EXPECT_EQ(process(other, WM_KEYDOWN, VK_TAB), TWRC_NOTDSEVENT);
  EXPECT_EQ(process(nullptr, WM_NULL, 0), TWRC_NOTDSEVENT);
  DestroyWindow(other);
}

TEST_F(ShownSourceTest, SuspendDuringATransferCancelsIt) {
  HWND dialog = showDialog();
  ASSERT_NE(dialog, nullptr);
  auto& scan = host::twainOutside().device.scan;
  // 300 lines delivered 100 at a time make three blocks, so the hook below can step in while the
  // transfer is under way.
  scan.deliveredHeight = 300;
  scan.deviceYResolution = 300;
  scan.blockLines = 100;
  LONG_PTR queryAnswer = 0;
  scan.beforeBlock = [&](int block) {
    if (block != 1) return;
    SendMessageW(dialog, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0);
    // The answer is kept at once, because the suspend message sent next may replace what
    // DWLP_MSGRESULT holds.
    queryAnswer = GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
    SendMessageW(dialog, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
  };
  ASSERT_TRUE(host::click(GetDlgItem(dialog, kScanButton)));
  ASSERT_EQ(nextMessage(), MSG_XFERREADY);
  EXPECT_EQ(nativeTransfer(), TWRC_CANCEL);
  EXPECT_EQ(queryAnswer, BROADCAST_QUERY_DENY);
}

}  // namespace
}  // namespace twaintest
