// tests/twain/controls_test.cpp - the shared controls of the data source's dialogs: combo
// fillers, bitmap icons, numeric and combo-edit fields, the strip and the slider cursor

#include "support/twain_session.h"

#include "host/imm.h"
#include "host/picture.h"
#include "host/printhost.h"
#include "host/module.h"
#include "host/picture.h"
#include "host/window.h"
#include "qvtwain/controls.h"
#include "qvtwain/ds_records.h"
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/resource.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exercises the shared dialog controls against simulated windows. The fixture attaches the data
// source, empties the command record and creates an owner window; each test then makes its
// controls as children of that owner, under the ids here. What a control reports reaches the
// owner's procedure as WM_COMMAND and lands in one list, which tests compare as a whole, so it has
// to be emptied just before the step under test. Drawing is checked by reading single pixels back
// from a memory DC or a rendered window.
constexpr int kField = 1101, kCombo = 1102, kList = 1103, kStrip = 1048, kSlider = 1043;

/// What the owner window was told: WM_COMMAND's wParam and lParam.
std::vector<std::pair<WPARAM, LPARAM>>& commands() {
  // A function-local static outlives the single test, so SetUp empties it; otherwise commands of
  // an earlier test would turn up in a later comparison.
  static std::vector<std::pair<WPARAM, LPARAM>> c;
  return c;
}

// Records the command and still hands it to DefWindowProcW, so the owner otherwise behaves as a
// plain window.
LRESULT CALLBACK ownerProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND) commands().emplace_back(wp, lp);
  return DefWindowProcW(w, msg, wp, lp);
}

class ControlsTest : public twaintest::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on an
    // attached source and a valid owner_.
    ASSERT_TRUE(attach());
    host::setFontFamilies(host::systemFontFamilies());
    commands().clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = ownerProc;
    wc.lpszClassName = u"QvControlsOwner";
    // The result is not looked at; a class that cannot be used shows up as a null owner_ in the
    // assertion below.
    RegisterClassW(&wc);
    owner_ = CreateWindowExW(0, u"QvControlsOwner", u"Owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  // The rectangle holds edges, not a size: the default {10, 10, 150, 32} makes a control 140 wide
  // and 22 high. For a child window the menu argument carries the control id, which comes back in
  // the low word of WM_COMMAND's wParam.
  HWND child(LPCWSTR cls, int id, DWORD style, RECT r = {10, 10, 150, 32}) {
    return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, owner_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  static std::u16string entry(HWND combo, int i) {
    // CB_GETLBTEXT takes no buffer length, so an entry must fit in 64 characters with its
    // terminator. Zeroing makes an index that copies nothing read as an empty string.
    WCHAR b[64] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(b));
    return b;
  }
  static int count(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0)); }
  static int selected(HWND combo) {
    return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  }

  HWND owner_ = nullptr;
};

// ---- Combo boxes ----

const ValueEntry kColourModes[] = {{5, 40202}, {4, 40203}, {0, 40204}, {-1, -1}};

// A table row pairs a value with the id of its text, and {-1, -1} ends the table, so four rows
// give three entries. 0x10004 cut to 16 bits is 4, the second row, hence the answer 1.
TEST_F(ControlsTest, FillsCombosFromTablesAndCapabilityLists) {
  HWND combo = child(u"COMBOBOX", kList, CBS_DROPDOWNLIST, {10, 10, 150, 100});
  // The current value compares as 16 bits.
  EXPECT_EQ(FillComboFromTable(combo, kColourModes, 0x10004), 1);
  ASSERT_EQ(count(combo), 3);
  EXPECT_EQ(entry(combo, 0), u"24-bit Full Color");
  EXPECT_EQ(entry(combo, 2), u"Black (Line Art)");
  // The item data is the table's value, not the text id, so the third entry carries 0.
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 2, 0), 0);
  // Emptied before each refill, so the indexes and counts that follow belong to one fill alone.
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(FillComboFromTable(combo, kColourModes, 7), -1);

  // A record listing 4, 5, 4: table order, one entry each time the record lists it.
  TW_UINT16 values[] = {4, 5, 4}, current = 4;
  // The record only points at the two local variables, which therefore have to outlive the call
  // that reads it. ValueCount is in elements, not bytes.
  DsCapabilityItem record{};
  record.ItemType = TWTY_UINT16;
  record.ValueCount = 3;
  record.Values = values;
  record.CurrentCount = 1;
  record.Current = &current;
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  // Taking the table values 5, 4, 0 against the listed 4, 5, 4 gives one entry for 5, two for 4
  // and none for 0. The current value 4 is first met at index 1.
  EXPECT_EQ(FillComboFromCapability(combo, kColourModes, &record), 1);
  ASSERT_EQ(count(combo), 3);
  const int data[] = {5, 4, 4};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0), data[i]);
}

// Both combo boxes hold the values 5, 4, 0 at the indexes 0, 1, 2. While a box is enabled the
// value is looked up in the item data; while it is disabled the index passed last decides.
TEST_F(ControlsTest, SelectsByDataWritesNumbersAndCycles) {
  HWND list = child(u"COMBOBOX", kList, CBS_DROPDOWNLIST, {10, 10, 150, 100});
  HWND edit = child(u"COMBOBOX", kCombo, CBS_DROPDOWN, {10, 40, 150, 130});
  for (HWND c : {list, edit}) FillComboFromTable(c, kColourModes, 5);
  // Value 0 belongs to index 2 while the given index is 0, so the result shows which of the two
  // was used.
  SelectComboByData(list, 0, 0);
  EXPECT_EQ(selected(list), 2);
  SelectComboByData(list, 9, 0);  // none: unchanged
  EXPECT_EQ(selected(list), 2);
  EnableWindow(list, FALSE);
  SelectComboByData(list, 4, 0);  // disabled: the given index
  // Value 4 sits at index 1, so reading 0 proves that the item data did not decide.
  EXPECT_EQ(selected(list), 0);

  EXPECT_TRUE(SelectComboOrWriteNumber(edit, 4, -1));
  EXPECT_EQ(selected(edit), 1);
  // No item carries 137, so the number is written into the edit part as text and the answer is
  // false.
  EXPECT_FALSE(SelectComboOrWriteNumber(edit, 137, -1));
  EXPECT_EQ(host::windowText(edit), u"137");
  EnableWindow(edit, FALSE);
  // The same 137 now answers true, because a disabled box takes index 2 whatever the value is.
  EXPECT_TRUE(SelectComboOrWriteNumber(edit, 137, 2));
  EXPECT_EQ(selected(edit), 2);

  EnableWindow(list, TRUE);
  // Index 2 is the last of three entries, so the next step has to wrap round.
  SendMessageW(list, CB_SETCURSEL, 2, 0);
  CycleComboSelection(owner_, kList);  // wraps to the first and tells the owner
  EXPECT_EQ(selected(list), 0);
  // Emptied after the cycling but before the pump: the notification is posted and arrives only
  // when the queue runs. One sent directly during the call would be wiped here and missed below.
  commands().clear();
  host::pump();
  EXPECT_EQ(commands(), (std::vector<std::pair<WPARAM, LPARAM>>{
                            {MAKELONG(kList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list)}}));
}

TEST_F(ControlsTest, DropWidthFitsTheWidestEntry) {
  // The edges 10 and 70 make a box 60 wide, so the smallest dropped width expected is 61.
  HWND combo = child(u"COMBOBOX", kList, CBS_DROPDOWNLIST, {10, 10, 70, 100});
  SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FONT)), FALSE);
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A3"));
  AdjustComboDropWidth(combo);
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0), 61);  // the combo box + 1
  const char16_t* wide = u"High Quality Binary (Error Diffusion)";
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide));
  AdjustComboDropWidth(combo);
  HDC dc = GetDC(combo);
  // A DC from GetDC does not take over the control's font, so the font is selected before the text
  // is measured.
  SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(combo, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, wide, static_cast<int>(std::char_traits<char16_t>::length(wide)),
                        &size);
  ReleaseDC(combo, dc);
  // Makes sure the long text really exceeds the minimum; otherwise the box and not the entry would
  // set the width compared next.
  EXPECT_GT(size.cx, 61);
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0), size.cx);
}

// ---- Numeric fields and combo edits ----

struct KeyCase {
  // Becomes the suffix of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  const char16_t* before;
  // Positions as EM_SETSEL takes them, with the end excluded: 1 and 4 on "12.5" select "2.5", and
  // two equal values just place the caret.
  int selStart, selEnd;  // the selection when typing starts
  const char16_t* typed;
  const char16_t* after;
};

// A point is accepted when the text that stays outside the selection holds none. Replacing "2.5"
// in "12.5" leaves "1", so the point goes in; with 3 to 4 selected the old point at index 2 stays
// and the key is dropped, the selected 5 included. With only the point selected, the text comes
// out the same whether the key replaces it or is refused.
const KeyCase kKeys[] = {
    {"Millimetres", u"", 0, 0, u"12.5", u"12.5"},
    {"SecondPointDropped", u"12.5", 4, 4, u".", u"12.5"},
    {"SelectedPointReplaced", u"12.5", 1, 4, u".", u"1."},
    {"OnlyThePointSelected", u"12.5", 2, 3, u".", u"12.5"},
    // The point just past the selection stays, so a second one would make "..5".
    {"PointJustAfterTheSelection", u"12.5", 0, 2, u".", u"12.5"},
    {"PointOutsideTheSelection", u"12.5", 3, 4, u".", u"12.5"},
    {"LetterRefused", u"12", 2, 2, u"a", u"12"},
    {"BackspacePasses", u"12", 2, 2, u"\b", u"1"},
};

class NumericFieldTest : public ControlsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(NumericFieldTest, TakesDigitsAndOnePoint) {
  const KeyCase& c = GetParam();
  HWND field = child(u"EDIT", kField, WS_BORDER);
  SubclassRecord record;
  ASSERT_TRUE(SubclassNumericField(owner_, kField, &record));
  SetWindowTextW(field, c.before);
  SendMessageW(field, EM_SETSEL, static_cast<WPARAM>(c.selStart), c.selEnd);
  // Only these characters go through the key filter; the starting text was set as a whole.
  ASSERT_TRUE(host::type(field, c.typed));
  EXPECT_EQ(host::windowText(field), c.after);
  // The digits-only style was lent for the refusal only.
  EXPECT_EQ(GetWindowLongPtrW(field, GWL_STYLE) & ES_NUMBER, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, NumericFieldTest, ::testing::ValuesIn(kKeys),
                         [](const auto& i) { return std::string(i.param.name); });

// Enter is turned into the notification that the owner already handles: EN_KILLFOCUS for a numeric
// field, CBN_SELCHANGE for a combo box. In a combo box the keys go to its inner edit, so that
// window is subclassed, while the notification still names the combo box.
TEST_F(ControlsTest, EnterConfirmsAFieldAsLeavingItDoes) {
  HWND field = child(u"EDIT", kField, WS_BORDER);
  HWND combo = child(u"COMBOBOX", kCombo, CBS_DROPDOWN, {10, 40, 150, 130});
  child(u"COMBOBOX", kList, CBS_DROPDOWNLIST, {10, 70, 150, 160});
  SubclassRecord fieldRecord, comboRecord, listRecord;
  ASSERT_TRUE(SubclassNumericField(owner_, kField, &fieldRecord));
  ASSERT_TRUE(SubclassComboEdit(owner_, kCombo, &comboRecord));
  EXPECT_FALSE(SubclassComboEdit(owner_, kList, &listRecord));  // no edit to subclass
  // A refused call must leave the record without an original procedure, so it cannot be mistaken
  // for an active subclass.
  EXPECT_EQ(listRecord.original, nullptr);
  COMBOBOXINFO info{};
  // GetComboBoxInfo fails unless cbSize is set. Its hwndItem is the inner edit that takes the
  // keys.
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));

  // Key down and key up each confirm; the key itself goes no further.
  SetWindowTextW(field, u"210");
  ASSERT_TRUE(host::focus(field));
  // Emptied after the focus is set, because gaining the focus sends notifications of its own.
  commands().clear();
  ASSERT_TRUE(host::key(field, VK_RETURN));
  const std::pair<WPARAM, LPARAM> confirmField{MAKELONG(kField, EN_KILLFOCUS),
                                               reinterpret_cast<LPARAM>(field)};
  EXPECT_EQ(commands(), (std::vector<std::pair<WPARAM, LPARAM>>{confirmField, confirmField}));
  ASSERT_TRUE(host::focus(info.hwndItem));
  // Moving the focus away makes the field send a genuine EN_KILLFOCUS, which looks just like the
  // confirmation, so it is dropped here.
  commands().clear();
  ASSERT_TRUE(host::key(info.hwndItem, VK_RETURN));
  const std::pair<WPARAM, LPARAM> confirmCombo{MAKELONG(kCombo, CBN_SELCHANGE),
                                               reinterpret_cast<LPARAM>(combo)};
  EXPECT_EQ(commands(), (std::vector<std::pair<WPARAM, LPARAM>>{confirmCombo, confirmCombo}));
  // Neither the key nor the loss of focus changed the text.
  EXPECT_EQ(host::windowText(field), u"210");

  // Both edits lost their input method.
  std::vector<HWND> off;
  // A null context is what detaches the input method from a window. The order is that of the
  // subclassing, and the refused drop-down list adds no window.
  for (const auto& call : host::immAssociateCalls())
    if (call.context == nullptr) off.push_back(call.window);
  EXPECT_EQ(off, (std::vector<HWND>{field, info.hwndItem}));

  // WM_DESTROY puts the original procedure back.
  SendMessageW(field, WM_DESTROY, 0, 0);
  EXPECT_EQ(GetWindowLongPtrW(field, GWLP_WNDPROC),
            reinterpret_cast<LONG_PTR>(fieldRecord.original));
  // No pointer to the record may stay behind in the window once the subclass is gone.
  EXPECT_EQ(GetWindowLongPtrW(field, GWLP_USERDATA), 0);
}

// The call answers the context that was associated before it, and it holds imm32.dll only while it
// runs, so the second call has to find the function anew.
TEST_F(ControlsTest, DisablingTheImeAnswersThePreviousContext) {
  HWND field = child(u"EDIT", kField, WS_BORDER);
  EXPECT_EQ(DisableImeForWindow(field), reinterpret_cast<HANDLE>(host::kDefaultInputContext));
  EXPECT_EQ(host::inputContextOf(field), nullptr);
  EXPECT_EQ(host::moduleLoadCount(u"imm32.dll"), 0);   // freed again
  host::registerModule({u"imm32.dll", u"", {}, u""});  // without ImmAssociateContext
  EXPECT_EQ(DisableImeForWindow(field), nullptr);
}

// ---- Icons ----

/// A 48 x 40 memory DC filled with \p background.
struct Canvas {
  // The bitmap is made from the screen DC, not from dc: a new memory DC holds a one-bit bitmap,
  // and one compatible with it would be monochrome.
  explicit Canvas(COLORREF background) {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, 48, 40);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, 48, 40};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    // The order matters: a bitmap that is still selected into a DC cannot be deleted, so the old
    // one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
};

// Differs from the four sampled picture colours, so a pixel that still has it was not drawn on.
constexpr COLORREF kBackground = RGB(10, 200, 30);
// Bitmap 113 (32 x 24) centred in 48 x 40 starts at (8, 8). Its pixels (make_pictures.py):
// magenta at (0, 0), the sheet's black edge at (10, 6), white inside at (15, 12), the
// blue plate RGB(40, 90, 200) at (10, 21).
constexpr POINT kKey{8, 8}, kEdge{18, 14}, kSheet{23, 20}, kPlate{18, 29};

// The offsets are (48 - 32) / 2 and (40 - 24) / 2, 8 each way, so the edge at (10, 6) in the
// bitmap is read at (18, 14).
TEST_F(ControlsTest, IconsAreCentredWithMagentaTransparent) {
  const RECT rect{0, 0, 48, 40};
  Canvas colour(kBackground);
  DrawIcon(colour.dc, 113, rect);
  EXPECT_EQ(colour.at(kKey.x, kKey.y), kBackground);
  EXPECT_EQ(colour.at(kEdge.x, kEdge.y), RGB(0, 0, 0));
  EXPECT_EQ(colour.at(kSheet.x, kSheet.y), RGB(255, 255, 255));
  EXPECT_EQ(colour.at(kPlate.x, kPlate.y), RGB(40, 90, 200));
  EXPECT_EQ(colour.at(kPlate.x - 1, kPlate.y), RGB(40, 90, 200));

  // g = min(255, 0.299 R + 0.587 G + 0.114 B) truncated: the plate 87, white 255.
  Canvas grey(kBackground);
  DrawIconGrey(grey.dc, 113, rect);
  // Magenta turned to grey would be 105, so finding the background here shows that transparency
  // survives the conversion.
  EXPECT_EQ(grey.at(kKey.x, kKey.y), kBackground);
  EXPECT_EQ(grey.at(kEdge.x, kEdge.y), RGB(0, 0, 0));
  EXPECT_EQ(grey.at(kSheet.x, kSheet.y), RGB(255, 255, 255));
  // 11.96 + 52.83 + 22.8 makes 87.59, which is cut to 87; rounding would give 88.
  EXPECT_EQ(grey.at(kPlate.x, kPlate.y), RGB(87, 87, 87));

  // An id without a bitmap leaves the canvas as it was, in colour and in grey.
  Canvas missing(kBackground);
  DrawIcon(missing.dc, 9999, rect);
  DrawIconGrey(missing.dc, 9999, rect);
  for (POINT p : {kKey, kEdge, kSheet, kPlate}) EXPECT_EQ(missing.at(p.x, p.y), kBackground);
}

// The value picks a bitmap id from the table, and a value without a row, such as 7, draws nothing.
// Grey follows from the button window's own enabled state: itemState stays zero in every case
// here.
TEST_F(ControlsTest, OwnerIconsAreGreyWhileTheButtonIsDisabled) {
  const ValueEntry kSources[] = {{0, 113}, {1, 112}, {2, 3003}, {-1, -1}};
  HWND button = child(u"BUTTON", 1013, BS_OWNERDRAW, {10, 10, 58, 50});
  struct Case {
    int value;
    bool enabled;
    COLORREF plate;
  } cases[] = {{0, true, RGB(40, 90, 200)}, {0, false, RGB(87, 87, 87)}, {7, true, kBackground}};
  for (const Case& c : cases) {
    EnableWindow(button, c.enabled ? TRUE : FALSE);
    // A new canvas for each case; on a shared one the plate drawn earlier would still be there
    // when value 7 draws nothing.
    Canvas canvas(kBackground);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.hwndItem = button;
    item.hDC = canvas.dc;
    item.rcItem = RECT{0, 0, 48, 40};
    DrawOwnerIcon(c.value, kSources, item);
    EXPECT_EQ(canvas.at(kPlate.x, kPlate.y), c.plate) << c.value << c.enabled;
  }
}

TEST_F(ControlsTest, ResourceCursorsLoadFromTheResourceLibrary) {
  for (int id : {147, 148, 149, 150})
    EXPECT_NE(ds().resource.LoadResourceCursor(id), nullptr) << id;
  // Shared, as LoadCursorW's: the same handle each time.
  EXPECT_EQ(ds().resource.LoadResourceCursor(148), ds().resource.LoadResourceCursor(148));
  EXPECT_EQ(ds().resource.LoadResourceCursor(151), nullptr);
  HBITMAP bitmap = ds().resource.LoadResourceBitmap(MAKEINTRESOURCEW(3003));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 32);
  EXPECT_EQ(info.bmHeight, 24);
  // Unlike the shared cursors above, the bitmap belongs to the caller and has to be deleted.
  DeleteObject(bitmap);
}

// ---- Strip and slider ----

TEST_F(ControlsTest, GradientStripRunsWhiteToBlack) {
  HWND strip = child(u"STATIC", kStrip, 0, {10, 10, 138, 26});
  SubclassRecord record;
  ASSERT_TRUE(SubclassGradientStrip(strip, &record));
  auto picture = host::renderWindow(strip);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width, 128);
  // The middle row keeps clear of the outline along the top.
  const int y = picture->height / 2;
  // The outline: left column and top row in COLOR_3DLIGHT.
  EXPECT_EQ(picture->at(0, y), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(picture->at(64, 0), GetSysColor(COLOR_3DLIGHT));
  // Both ends fit 255 - 2x: 253 in column 1 and 1 in column 127, a fall of 252 over 126 columns.
  EXPECT_EQ(picture->at(1, y), RGB(253, 253, 253));
  EXPECT_EQ(picture->at(127, y), RGB(1, 1, 1));
  // Starts at 2 so that the outline in column 0 is not taken as a neighbour. Every column has to
  // be darker than the one to its left.
  for (int x = 2; x < 128; ++x) {
    COLORREF left = picture->at(x - 1, y), here = picture->at(x, y);
    EXPECT_LT(GetRValue(here), GetRValue(left)) << x;
    EXPECT_EQ(GetRValue(here), GetBValue(here)) << x;
  }
}

TEST_F(ControlsTest, SliderShowsTheResizeCursorOverItsThumb) {
  HWND slider = child(u"msctls_trackbar32", kSlider, 0, {10, 10, 210, 40});
  SubclassRecord record;
  ASSERT_TRUE(SubclassSliderCursor(slider, &record));
  RECT thumb{};
  SendMessageW(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  // The thumb rectangle is in client coordinates while the cursor position is in screen
  // coordinates, hence the conversion.
  POINT inside{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
  ClientToScreen(slider, &inside);
  host::setCursorPos(inside);
  // Starting from the arrow makes sure that the size cursor found afterwards was set by the
  // message.
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  // The low word of lParam is the hit-test code. TRUE says the message was handled, so no further
  // processing replaces the cursor.
  EXPECT_EQ(SendMessageW(slider, WM_SETCURSOR, reinterpret_cast<WPARAM>(slider), 1 /* HTCLIENT */),
            TRUE);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZEWE));

  // Well clear of the thumb but still over the slider, which is 200 wide, so only the position
  // relative to the thumb has changed.
  POINT outside{thumb.right + 40, (thumb.top + thumb.bottom) / 2};
  ClientToScreen(slider, &outside);
  host::setCursorPos(outside);
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  SendMessageW(slider, WM_SETCURSOR, reinterpret_cast<WPARAM>(slider), 1 /* HTCLIENT */);
  EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_SIZEWE));
}

}  // namespace
