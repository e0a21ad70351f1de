// tests/pf/ui/featurecontrols/fc_fonts_test.cpp - font set-up, header/footer and
// image-settings controls
// The two font-size boxes (separator, half-point snapping, limits, the range message), the
// header/footer item list (columns, positions, the double-click), the font list, the
// colour squares, the bold and italic boxes, the colour matrix and the preview's colour
// table, with the dialogs' pictures. Remake the pictures with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*Golden*'
#include "qvui/featurecontrols/fc_checkboxes.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_lists.h"
#include "qvui/featurecontrols/fc_pictures.h"

#include "picture_bench.h"

#include "host/messagebox.h"
#include "host/window.h"
#include "win/gdi.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace fc_fonts_test {
namespace {

using namespace Qvpf;

// The first three are dialog templates, passed to Open. The others are control identifiers used to
// find an item on the open dialog or to address a notification to it, so they must agree with the
// control names passed to Add in the same test.
constexpr int kFontSetup = 1830, kHeaderFooter = 1831, kImageSettings = 1832;
constexpr int kFontSizeBox = 4301, kItemList = 4310, kFontBox = 4313, kHFSizeBox = 4315,
              kBoldBox = 4316, kItalicBox = 4317, kColourBox = 4319, kPreview = 4320, kScale = 4321;

// Shared base of the dialog tests. The usual order is to set the options, call Open, Add the
// controls, then call InitDone or Show. Options set before Open are in place when the controls
// fill themselves.
class FontControlsTest : public pftest::PictureBenchTest {
 protected:
  // The screen resolution is set before the sheet is made, so that everything built for the dialog
  // sees it. With mayChange false the sheet is read-only.
  void Open(int dialog, int dpi = 96, bool mayChange = true) {
    host::setScreenDpi(dpi);
    MakeSheet(kSheetKindDocument, mayChange, dialog);
  }
  /// The edit of combo box \p id gets \p text and loses the focus, as a user leaving it.
  void TypeAndLeave(int id, const std::u16string& text) {
    // Setting the text stores nothing by itself. The size is checked and written when the
    // kill-focus notification below arrives.
    SetDlgItemTextW(m_screen->Dialog(), id, text.c_str());
    SetFocus(nullptr);
    // The notification is sent by hand in the form Windows uses: control identifier in the low
    // word, code in the high word, control handle in the last parameter. SendMessageW returns
    // after the handling, so callers can check the result at once.
    SendMessageW(m_screen->Dialog(), WM_COMMAND, MAKELONG(id, CBN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(m_screen->Item(id)));
  }
  // A failed read comes back as the text "(failed)", so that it shows up as a mismatch in the
  // caller's comparison. The ASSERT macros cannot be used here because they need a function
  // returning void.
  std::u16string Wide(const char* feature) {
    std::u16string value;
    return SUCCEEDED(m_data.GetOptionWide(feature, value)) ? value : u"(failed)";
  }
  std::u16string ListText(int id, int index) {
    // CB_GETLBTEXT takes no buffer length, so an entry must stay below 128 characters with its
    // terminator. The zero fill makes a bad index read as an empty string.
    WCHAR text[128] = {};
    SendMessageW(m_screen->Item(id), CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text));
    return text;
  }
};

// --- The colour matrix -------------------------------------------------------------------

struct MatrixCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold only
  // letters, digits or underscores.
  const char* name;
  int lightness, saturation, contrast;
  BYTE in[3], out[3];  // red, green, blue
};
// The results are exact, with no tolerance. Grey need not stay grey in the fixed-point arithmetic:
// 128 at contrast 100 gives 90, 88, 90. Results are held to a byte: black plus the offset of -77
// stays 0, and the saturation case ends at 255 for red and 0 for blue.
const MatrixCase kMatrix[] = {
    // Contrast 100: offset -76.5 taken as -77.
    {"ContrastWhite", 0, 0, 100, {255, 255, 255}, {255, 253, 255}},
    {"ContrastGrey", 0, 0, 100, {128, 128, 128}, {90, 88, 90}},
    {"ContrastBlack", 0, 0, 100, {0, 0, 0}, {0, 0, 0}},
    {"Lightness", 10, 0, 0, {100, 100, 100}, {105, 104, 105}},
    {"Saturation", 0, 100, 0, {200, 100, 50}, {255, 73, 0}},
    // Settings beyond the range count as its ends.
    {"ClampedContrast", 0, 0, 250, {128, 128, 128}, {90, 88, 90}},
};

class ColorMatrixTest : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(ColorMatrixTest, MovesTheEntryAsTheFixedPointRuleDoes) {
  const MatrixCase& c = GetParam();
  ColorAdjustMatrix matrix;
  matrix.Build(c.lightness, c.saturation, c.contrast);
  // RGBQUAD stores blue first, then green and red, so the red-green-blue input is passed in
  // reverse.
  RGBQUAD entry{c.in[2], c.in[1], c.in[0], 0};
  // Apply changes the entries in place; the second argument is their number.
  matrix.Apply(&entry, 1);
  EXPECT_EQ(entry.rgbRed, c.out[0]);
  EXPECT_EQ(entry.rgbGreen, c.out[1]);
  EXPECT_EQ(entry.rgbBlue, c.out[2]);
}
INSTANTIATE_TEST_SUITE_P(Examples, ColorMatrixTest, ::testing::ValuesIn(kMatrix),
                         [](const auto& i) { return std::string(i.param.name); });

// Coefficients and offsets are held as the value times 65536 with the fraction dropped. 1.09 x
// 65536 is 71434.24, kept as 71434; 1.168 x 65536 is 76546.05, kept as 76546; -76.5 x 65536 is
// exactly -5013504.
TEST(ColorMatrixBuildTest, CoefficientsAreTruncatedSixteenSixteen) {
  ColorAdjustMatrix matrix;
  matrix.Build(0, 0, 100);
  EXPECT_EQ(matrix.coefficients[0][0], 71434);  // 1.09
  EXPECT_EQ(matrix.coefficients[1][1], 76546);  // 0.59 x 1.3 + 0.401
  EXPECT_EQ(matrix.offsets[0], -5013504);       // -76.5
  // A matrix filled by hand with the largest coefficients does not wrap.
  ColorAdjustMatrix big;
  // Three products of 255 and INT32_MAX add up to about 1.6 x 10^12, far beyond 32 bits. The sum
  // must therefore be formed in a wider type and cut to 255 only at the end; a wrapped sum could
  // come out dark or negative.
  for (auto& row : big.coefficients)
    for (int32_t& k : row) k = INT32_MAX;
  RGBQUAD white{255, 255, 255, 0};
  big.Apply(&white, 1);
  EXPECT_EQ(white.rgbRed, 255);
}

// --- The preview's colour table ----------------------------------------------------------

class PreviewTest : public FontControlsTest {
 protected:
  // Opens the image-settings dialog and returns its preview control, or null if Add gives none, so
  // callers assert before using it. InitDone is not called, as these tests only work on colour
  // tables.
  CBitmapCtrl_ImageSettingsPreview* Preview() {
    Open(kImageSettings);
    return Add<CBitmapCtrl_ImageSettingsPreview>("BMP_D049_ImageSettingsPreview");
  }
  // Blue, green and red differ in their course over the index, so a changed or misplaced entry can
  // be recognised. Entry 50, for example, is blue 50, green 205, red 25.
  static std::vector<RGBQUAD> Table() {
    std::vector<RGBQUAD> table(256);
    for (int i = 0; i < 256; ++i)
      table[static_cast<size_t>(i)] =
          RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
    return table;
  }
};

TEST_F(PreviewTest, AllZeroKeepsTheTableAndGreyGreysOnlyTheElements) {
  Set("OutputColor", "Color");
  CBitmapCtrl_ImageSettingsPreview* preview = Preview();
  ASSERT_NE(preview, nullptr);
  std::vector<RGBQUAD> table = Table();
  preview->AdjustColorTable(table.data());
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(table[static_cast<size_t>(i)].rgbBlue, i) << "unchanged at " << i;
  // The same control is used again without reopening the dialog: AdjustColorTable reads the
  // options at each call. The table is refilled because the call works in place.
  Set("OutputColor", "Gray");
  table = Table();
  preview->AdjustColorTable(table.data());
  const RGBQUAD e = table[50];  // blue 50, green 205, red 25
  // The weights 85, 86 and 85 add up to 256, so the shift by 8 keeps white at 255. Here (75 x 85 +
  // 205 x 86) >> 8 = 24005 >> 8 = 93.
  EXPECT_EQ(e.rgbRed, ((25 + 50) * 85 + 205 * 86) >> 8);
  EXPECT_EQ(e.rgbGreen, e.rgbRed);
  EXPECT_EQ(e.rgbBlue, e.rgbRed);
  // Indexes on both sides of the element range. Greying would be noticed: entry 0, with green 255
  // and no red or blue, would drop to 85.
  for (int i : {0, 1, 128, 255})
    EXPECT_EQ(table[static_cast<size_t>(i)].rgbGreen, 255 - i) << "outside the elements: " << i;
}

TEST_F(PreviewTest, EachElementFollowsItsOwnSettings) {
  Set("OutputColor", "Color");
  // In this mode image, text and graphics each take their own options, and the ones ending in
  // "All" are ignored.
  Set("ElementSettingsMode", "Element");
  ASSERT_EQ(m_mgr.SetOptionInt("LightnessText", 10), S_OK);
  ASSERT_EQ(m_mgr.SetOptionInt("LightnessAll", 100), S_OK);  // not read per element
  CBitmapCtrl_ImageSettingsPreview* preview = Preview();
  ASSERT_NE(preview, nullptr);
  // With every entry the same, any difference afterwards comes from the index alone.
  std::vector<RGBQUAD> table(256, RGBQUAD{100, 100, 100, 0});
  preview->AdjustColorTable(table.data());
  // The checks sit on the borders of the ranges: 97 is still image, 98 to 113 is text, 114 is
  // already graphics. Lightness 10 turns 100 into 105, 104, 105, as in the matrix examples.
  EXPECT_EQ(table[97].rgbRed, 100) << "image";
  EXPECT_EQ(table[98].rgbRed, 105) << "text";
  EXPECT_EQ(table[98].rgbGreen, 104);
  EXPECT_EQ(table[113].rgbRed, 105);
  EXPECT_EQ(table[114].rgbRed, 100) << "graphics";
  // Monochrome leaves saturation out.
  Set("ColorSwitch", "Mono");
  EXPECT_EQ(preview->ReadElementSettings(CBitmapCtrl_ImageSettingsPreview::kText).saturation, 0);
}

// A resource of the preview's form: the header, \p table entries and \p rows of 4 pixels.
std::vector<BYTE> Dib(int32_t height, uint32_t used, uint16_t bits, size_t rows) {
  // 40 bytes of header, 256 colours of 4 bytes each, then the pixels. Four pixels of 8 bits fill
  // exactly the 4 bytes to which bitmap rows are aligned, so a row needs no padding.
  std::vector<BYTE> data(40 + 1024 + rows * 4, 0);
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = 4;
  // The height goes into the header as given, apart from the number of rows really present, so a
  // test can make the two disagree. A negative height means the top row comes first.
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = bits;
  h.biClrUsed = used;
  std::memcpy(data.data(), &h, 40);
  return data;
}

// The length passed in is what counts as available, so a resource is cut short simply by naming a
// smaller length. Each temporary vector lives only to the end of its statement; afterwards nothing
// but the return value is used.
TEST(PreviewDibTest, TakesOnlyAWholeTwoHundredFiftySixColourPicture) {
  PreviewDib dib;
  EXPECT_TRUE(ReadPreviewDib(Dib(3, 256, 8, 3).data(), 40 + 1024 + 12, dib));
  // A colour count of 0 stands for the full table, which is 256 entries at 8 bits.
  EXPECT_TRUE(ReadPreviewDib(Dib(-3, 0, 8, 3).data(), 40 + 1024 + 12, dib)) << "top-down";
  EXPECT_FALSE(ReadPreviewDib(Dib(3, 256, 8, 3).data(), 40 + 1024 + 11, dib)) << "a row short";
  EXPECT_FALSE(ReadPreviewDib(Dib(3, 256, 8, 3).data(), 40 + 1000, dib)) << "table cut";
  EXPECT_FALSE(ReadPreviewDib(Dib(3, 16, 8, 3).data(), 40 + 1024 + 12, dib)) << "16 colours";
  EXPECT_FALSE(ReadPreviewDib(Dib(3, 0, 24, 3).data(), 40 + 1024 + 12, dib)) << "24 bits";
  // INT32_MIN has no positive counterpart in 32 bits, so its row count cannot be found by plain
  // negation; such a header is refused.
  EXPECT_FALSE(ReadPreviewDib(Dib(INT32_MIN, 256, 8, 3).data(), 40 + 1024 + 12, dib));
}

// --- The font set-up's size box ----------------------------------------------------------

struct SizeCase {
  const char* name;
  const char16_t* separator;
  const char16_t* typed;
  const char16_t* stored;  // null: refused
  // Uses the user's separator, while the stored text has a point whatever the separator: "10,75"
  // is stored as "10.5" and shown as "10,5". Null in the refused cases, like the stored text.
  const char16_t* shown;
};
// Sizes snap down to the half point below: 10.7 becomes 10.5 and 10.3 becomes 10. The limits apply
// to the size as typed, before snapping, because 72.1 is refused although it would snap to the
// permitted 72.
const SizeCase kSizes[] = {
    {"DownToWhole", u".", u"10.3", u"10", u"10"},
    {"DownToHalf", u".", u"10.7", u"10.5", u"10.5"},
    {"CommaSecondDecimalCut", u",", u"10,75", u"10.5", u"10,5"},
    {"CommaSnapsToWhole", u",", u"9,3", u"9", u"9"},
    {"WholeNumber", u",", u"9", u"9", u"9"},
    {"PointRefusedWithComma", u",", u"10.5", nullptr, nullptr},
    {"BelowMinimum", u".", u"5", nullptr, nullptr},
    {"AboveMaximum", u".", u"73", nullptr, nullptr},
    {"Maximum", u".", u"72", u"72", u"72"},
    {"TenthOverMaximum", u".", u"72.1", nullptr, nullptr},
    {"Minus", u".", u"-9", nullptr, nullptr},
    {"LeadingSeparator", u",", u",5", nullptr, nullptr},
    {"TooLong", u".", u"10.000", nullptr, nullptr},
};

class FontSizeTest : public FontControlsTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(FontSizeTest, TypedSizeIsSnappedOrRefused) {
  const SizeCase& c = GetParam();
  // The separator must be set before the dialog opens, as the box writes its list and edit text
  // with it.
  ASSERT_EQ(m_data.SetOptionWide("DecimalComma", c.separator), S_OK);
  Open(kFontSetup);
  auto* box = Add<CEditComboBox_FontSize>("CMB_D054_FontSetupNotAppFontSize");
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  // Drops any message shown during set-up, so the counts below belong to the typed text alone.
  host::clearMessageBoxes();
  TypeAndLeave(kFontSizeBox, c.typed);
  // A copy of the messages so far, so its size stays at 1 even after IsValid adds a second one
  // further down.
  const auto boxes = host::messageBoxes();
  if (c.stored == nullptr) {
    EXPECT_EQ(Wide("FontSetupNotAppFontSize"), u"10.5") << "unchanged";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Value Out of Range");
    EXPECT_NE(boxes[0].text.find(u"from 6 to 72"), std::u16string::npos);
    // After a refusal the edit returns to the stored 10.5, written with the separator in use.
    const std::u16string back = c.separator == std::u16string(u",") ? u"10,5" : u"10.5";
    EXPECT_EQ(m_screen->ItemText(kFontSizeBox), back);
    // Closing the dialog with the text still typed refuses it the same way.
    SetDlgItemTextW(m_screen->Dialog(), kFontSizeBox, c.typed);
    // IsValid does more than answer: for a bad text it shows the range message again and puts the
    // stored size back, which the two checks after it confirm.
    EXPECT_FALSE(box->IsValid());
    EXPECT_EQ(host::messageBoxes().size(), 2u);
    EXPECT_EQ(m_screen->ItemText(kFontSizeBox), back);
    return;
  }
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Wide("FontSetupNotAppFontSize"), c.stored);
  EXPECT_EQ(m_screen->ItemText(kFontSizeBox), c.shown);
  EXPECT_TRUE(box->IsValid());
}
INSTANTIATE_TEST_SUITE_P(Sizes, FontSizeTest, ::testing::ValuesIn(kSizes),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(FontControlsTest, FontSizeListAndEditShowTheUsersSeparator) {
  ASSERT_EQ(m_data.SetOptionWide("DecimalComma", u","), S_OK);
  Open(kFontSetup);
  auto* box = Add<CEditComboBox_FontSize>("CMB_D054_FontSetupNotAppFontSize");
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  // The third list entry is 10.5, the first check that a list text, and not only the edit, follows
  // the separator.
  EXPECT_EQ(ListText(kFontSizeBox, 2), u"10,5");
  EXPECT_EQ(m_screen->ItemText(kFontSizeBox), u"10,5");
  EXPECT_EQ(box->GetFirstValue(), 6);
  EXPECT_EQ(box->GetSecondValue(), 72);
}

TEST_F(FontControlsTest, HeaderFooterSizeIsWholePoints) {
  Open(kHeaderFooter);
  auto* box = Add<CEditComboBox_HFFontSize>("CMB_D056_HFFontSize");
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  // The leading zero shows that the edit is rewritten from the number stored: "07" becomes 7 in
  // both the option and the box.
  TypeAndLeave(kHFSizeBox, u"07");
  int32_t size = 0;
  ASSERT_EQ(m_data.GetOptionInt("HFFontSize", size), S_OK);
  EXPECT_EQ(size, 7);
  EXPECT_EQ(m_screen->ItemText(kHFSizeBox), u"7");
  // One below the minimum, one above the maximum, a fraction and a sign. Each must give exactly
  // one message and bring back the 7 stored before.
  for (const char16_t* refused : {u"5", u"73", u"9.5", u"-8"}) {
    host::clearMessageBoxes();
    TypeAndLeave(kHFSizeBox, refused);
    // A narrow stream has no output for UTF-16 text, so a failure names only the length of the
    // refused text.
    EXPECT_EQ(host::messageBoxes().size(), 1u) << std::u16string(refused).size();
    EXPECT_EQ(m_screen->ItemText(kHFSizeBox), u"7");
  }
  TypeAndLeave(kHFSizeBox, u"72");
  ASSERT_EQ(m_data.GetOptionInt("HFFontSize", size), S_OK);
  EXPECT_EQ(size, 72);
}

// --- The header/footer dialog ------------------------------------------------------------

class HFDialogTest : public FontControlsTest {
 protected:
  // Each call makes a new sheet, so a test that calls it again must go on with the pointer
  // returned last. Without a list InitDone is skipped and null is returned.
  CListBox_HFPrintedItems* OpenList(bool mayChange = true) {
    Open(kHeaderFooter, 96, mayChange);
    auto* list = Add<CListBox_HFPrintedItems>("LST_D056_HFPrintedItems");
    if (list != nullptr) m_screen->InitDone();
    return list;
  }
};

// The columns hold display text, not option values: "RightBottom" is shown as "Bottom Right" and
// "Top" as "Top Centre". The second item has a position set but is switched off, which leaves its
// column empty.
TEST_F(HFDialogTest, ColumnsShowNameSwitchAndPosition) {
  Set("HFUserIDToPrint", "On");
  Set("HFUserIDPosition", "RightBottom");
  Set("HFDocNameToPrint", "Off");
  Set("HFDocNamePosition", "Top");
  CListBox_HFPrintedItems* list = OpenList();
  ASSERT_NE(list, nullptr);
  const auto first = list->GetItemColumns(0);
  EXPECT_EQ(first.name, u"User ID");
  EXPECT_EQ(first.print, u"On");
  EXPECT_EQ(first.position, u"Bottom Right");
  const auto second = list->GetItemColumns(1);
  EXPECT_EQ(second.name, u"Document Name");
  EXPECT_EQ(second.position, u"") << "not printed: no place";
  EXPECT_EQ(list->GetPositionText("Top"), u"Top Centre");
  EXPECT_EQ(list->GetPositionText("Middle"), u"") << "outside the table";
}

TEST_F(HFDialogTest, DoubleClickMovesTheSwitchUnlessItIsDimmedOrReadOnly) {
  CListBox_HFPrintedItems* list = OpenList();
  ASSERT_NE(list, nullptr);
  // Index 3 is the date entry. Choosing it only moves the selection option; the print switch waits
  // for the double-click.
  ASSERT_TRUE(host::choose(m_screen->Item(kItemList), 3));
  EXPECT_EQ(Current("HFPrintedItems"), "Date");
  ASSERT_TRUE(host::doubleClick(m_screen->Item(kItemList)));
  EXPECT_EQ(Current("HFDateToPrint"), "On");
  EXPECT_EQ(Current("HFUserIDToPrint"), "Off") << "only the chosen item";
  ASSERT_TRUE(host::doubleClick(m_screen->Item(kItemList)));
  EXPECT_EQ(Current("HFDateToPrint"), "Off") << "cyclic";
  Set("HFPrintedItems", "Date");
  Set("HFBenchLevel", "LockDate");
  // The lock takes effect only when the constraints are worked out again, so this call has to
  // follow the change of the option and come before the click.
  m_data.UpdateConstraintState();
  // The notification is built by hand and given straight to the handler, so that its return value
  // can be seen: 0 for the dimmed item, 1 on the read-only sheet. The switch stays off in both
  // cases.
  CMsgInfo click(WM_COMMAND, MAKELONG(kItemList, LBN_DBLCLK), 0, m_screen->Dialog());
  EXPECT_EQ(list->OnDoubleClick(click), 0);
  EXPECT_EQ(Current("HFDateToPrint"), "Off") << "dimmed: no change";
  // The lock is lifted before the read-only sheet is opened, which leaves the sheet as the sole
  // reason for the refusal.
  Set("HFBenchLevel", "Normal");
  m_data.UpdateConstraintState();
  list = OpenList(false);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->OnDoubleClick(click), 1);
  EXPECT_EQ(Current("HFDateToPrint"), "Off") << "read-only sheet";
}

TEST_F(HFDialogTest, FontListWritesTheNameWithoutAConstraintPass) {
  // Starts with no font chosen, which makes the control write its default face while it is being
  // set up.
  ASSERT_EQ(m_data.SetOptionWide("HFFont", u""), S_OK);
  Open(kHeaderFooter);
  auto* box = Add<CComboBox_HFFont>("CMB_D056_HFFont");
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  EXPECT_EQ(Wide("HFFont"), u"DejaVu Sans") << "the default face is written";
  CDspInfo* info = box->GetDspInfo();
  ASSERT_NE(info, nullptr);
  ASSERT_GT(info->GetOptionCount(), 1u);
  for (uint32_t i = 0; i < info->GetOptionCount(); ++i) {
    // The entries carry no option name; a font is known by its text, and that text is what gets
    // stored.
    EXPECT_EQ(info->GetOptionName(i), "");
    EXPECT_NE(info->GetOptionText(i), u"") << i;
  }
  // Picks an entry other than the current one, so that choosing it is a real change. This is why
  // the list must hold at least two fonts.
  const uint32_t other = info->GetCurrentIndex() == 0 ? 1 : 0;
  const std::u16string chosen = info->GetOptionText(other);
  ASSERT_TRUE(host::choose(m_screen->Item(kFontBox), static_cast<int>(other)));
  host::pump();
  EXPECT_EQ(Wide("HFFont"), chosen);
  std::u16string tip;
  box->GetToolTipItemText(tip);
  EXPECT_EQ(tip, chosen);
}

TEST_F(HFDialogTest, ColourTableAndBoxFonts) {
  EXPECT_EQ(CComboBox_HFFontColor::ColorOf("Purple"), RGB(141, 81, 147));
  EXPECT_EQ(CComboBox_HFFontColor::ColorOf("Red"), RGB(255, 51, 0));
  EXPECT_EQ(CComboBox_HFFontColor::ColorOf("Grey"), RGB(0, 0, 0)) << "outside the table";
  Open(kHeaderFooter, 144);
  auto* bold = Add<CCheckBox_HFFontBoldItalic>("CHK_D056_HFFontBold");
  auto* italic = Add<CCheckBox_HFFontBoldItalic>("CHK_D056_HFFontItalic");
  ASSERT_NE(bold, nullptr);
  ASSERT_NE(italic, nullptr);
  m_screen->InitDone();
  // Kept for comparison with the handle after a second OnInitDone, which must not replace the
  // font.
  const HFONT made = bold->GetFont();
  for (auto [box, italicWanted] : {std::pair{bold, false}, std::pair{italic, true}}) {
    LOGFONTW font{};
    ASSERT_NE(GetObjectW(box->GetFont(), sizeof(font), &font), 0);
    // Points are 1/72 inch, so 10 x 144 / 72 = 20 pixels. The minus sign asks for the character
    // height without the internal leading.
    EXPECT_EQ(font.lfHeight, -20) << "10 points at 144 dpi";
    // Both boxes are bold, the italic one too; they differ only in the italic flag.
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(font.lfItalic != 0, italicWanted);
    EXPECT_EQ(std::u16string(font.lfFaceName), u"DejaVu Sans");
  }
  bold->OnInitDone();
  EXPECT_EQ(bold->GetFont(), made) << "made once";
}

// --- Pictures ----------------------------------------------------------------------------

struct DialogGolden {
  // Names the reviewed picture and, through TestNameOf, the test as well.
  const char* name;
  int dpi;
};
const DialogGolden kHeaderFooterGoldens[] = {{"fc_headerfooter_96dpi", 96},
                                             {"fc_headerfooter_144dpi", 144}};

class HFDialogGoldenTest : public FontControlsTest,
                           public ::testing::WithParamInterface<DialogGolden> {};

TEST_P(HFDialogGoldenTest, DialogMatchesItsReviewedPicture) {
  Set("HFUserIDToPrint", "On");
  Set("HFUserIDPosition", "LeftTop");
  Set("HFPageNumberToPrint", "On");
  Set("HFPageNumberPosition", "Bottom");
  Set("HFFontColor", "Purple");
  Set("HFFontBold", "On");
  ASSERT_EQ(m_data.SetOptionWide("HFFont", u"DejaVu Sans"), S_OK);
  Open(kHeaderFooter, GetParam().dpi);
  ASSERT_NE(Add<CListBox_HFPrintedItems>("LST_D056_HFPrintedItems"), nullptr);
  ASSERT_NE(Add<CComboBox_HFFont>("CMB_D056_HFFont"), nullptr);
  ASSERT_NE(Add<CEditComboBox_HFFontSize>("CMB_D056_HFFontSize"), nullptr);
  ASSERT_NE(Add<CCheckBox_HFFontBoldItalic>("CHK_D056_HFFontBold"), nullptr);
  ASSERT_NE(Add<CCheckBox_HFFontBoldItalic>("CHK_D056_HFFontItalic"), nullptr);
  ASSERT_NE(Add<CComboBox_HFFontColor>("CMB_D056_HFFontColor"), nullptr);
  Show();
  const host::Picture shot = Shot();
  // The colour square: purple inside a black edge, at the text's left of the closed box.
  const SIZE box = ItemSize(kColourBox);
  // 14 rows at 96 dpi, 21 at 144, so the search stays at the top of the box at either scale. Only
  // its left third is searched, and one purple pixel is enough.
  const int rows = 14 * GetParam().dpi / 96;
  bool purple = false;
  for (int x = 0; x < box.cx / 3 && !purple; ++x)
    for (int y = 0; y < rows && !purple; ++y)
      purple = PixelOf(shot, kColourBox, x, y) == RGB(141, 81, 147);
  EXPECT_TRUE(purple);
  // An empty answer means the picture matches; otherwise it holds the reason, which is printed on
  // failure.
  const std::string why = MatchReviewed(GetParam().name);
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, HFDialogGoldenTest, ::testing::ValuesIn(kHeaderFooterGoldens),
                         [](const auto& i) { return pftest::TestNameOf(i.param.name); });

struct PreviewGolden {
  const char* name;
  const char* color;
  int contrast;
};
const PreviewGolden kPreviewGoldens[] = {{"fc_imagesettings_plain", "Color", 0},
                                         {"fc_imagesettings_contrast_gray", "Gray", 100}};

class PreviewGoldenTest : public FontControlsTest,
                          public ::testing::WithParamInterface<PreviewGolden> {};

TEST_P(PreviewGoldenTest, PreviewMatchesItsReviewedPicture) {
  Set("OutputColor", GetParam().color);
  // Set before the dialog opens, so the first drawing already has the contrast.
  ASSERT_EQ(m_mgr.SetOptionInt("ContrastAll", GetParam().contrast), S_OK);
  Open(kImageSettings);
  ASSERT_NE(Add<CBitmapCtrl_ImageSettingsPreview>("BMP_D049_ImageSettingsPreview"), nullptr);
  ASSERT_NE(Add<CBitmapCtrl_Lightness>("BMP_D049_Lightness"), nullptr);
  Show();
  const host::Picture shot = Shot();
  EXPECT_EQ(ItemSize(kPreview).cx, 120) << "grown to the picture";
  // A graphics bar (index 114, red) and the frame (index 200, never adjusted).
  const COLORREF bar = PixelOf(shot, kPreview, 68, 70);
  if (GetParam().contrast == 0)
    EXPECT_EQ(bar, RGB(220, 40, 40));
  else
    EXPECT_EQ(GetRValue(bar), GetGValue(bar)) << "grey";
  // The frame lies outside the element ranges, so it keeps 144, 144, 144 in both cases, with
  // contrast and grey output too.
  EXPECT_EQ(PixelOf(shot, kPreview, 0, 40), RGB(144, 144, 144));
  // The scale is stretched to the control's width: its right end is white.
  const SIZE scale = ItemSize(kScale);
  EXPECT_EQ(PixelOf(shot, kScale, scale.cx - 1, 2), RGB(255, 255, 255));
  const std::string why = MatchReviewed(GetParam().name);
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, PreviewGoldenTest, ::testing::ValuesIn(kPreviewGoldens),
                         [](const auto& i) { return pftest::TestNameOf(i.param.name); });

}  // namespace
}  // namespace fc_fonts_test
