// tests/pf/ui/controls/combobox_test.cpp - option combo boxes on the combo-box bench
// The list without the hidden options and the selection by visible position, the item
// heights and fewest visible items, choices at CBN_SELENDOK (a refused one put right by the
// refresh, the current one picked again running its action), the tool-tip switches with
// the dropped width and the tip's text, the owner-drawn items (status icons by option
// state, colours, the geometry of plain and iconic items at 96, 120 and 144 dpi) and the
// status icons the control owns.
#include "qvui/controls/combobox.h"

#include "control_bench.h"
#include "fixed_option_states.h"
#include "qvui/controls/dspinfo.h"
#include "qvpf/userreg.h"

#include "host/gdi.h"
#include "host/messagebox.h"
#include "host/module.h"
#include "host/window.h"
#include "win/gdi.h"
#include "win/resource.h"
#include "win/system.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace combobox_test {
namespace {

using namespace Qvpf;

constexpr int kComboBench = 1470;
// The plain, cover and narrow boxes all show the CoverStock feature, so one Set of it changes what
// each of them displays; the tests pick the box by its look, not by its setting.
constexpr int kPlainStock = 1472, kCoverStock = 1474, kStampStyle = 1476, kTabColour = 1478,
              kNarrowStock = 1480;

// The messages a combo box window was sent, by a spy procedure in front of its own.
struct Sent {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // Memberwise comparison lets whole vectors of messages be checked in one EXPECT_EQ, order
  // included.
  bool operator==(const Sent&) const = default;
};
// Kept outside the fixture because a window procedure gets no pointer to it; SetUp empties both,
// so nothing recorded by one test reaches the next.
std::vector<std::pair<HWND, Sent>> g_sent;
std::vector<std::pair<HWND, WNDPROC>> g_spied;

// Records only the four messages the tests ask about, then passes every message on to the
// procedure the window had before, so the box behaves as usual. A window without an entry in
// g_spied falls back to DefWindowProcW and would no longer act as a combo box.
LRESULT CALLBACK Spy(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CB_SETCURSEL || message == CB_SETITEMHEIGHT || message == CB_SETMINVISIBLE ||
      message == CB_SETDROPPEDWIDTH)
    g_sent.push_back({w, Sent{message, wParam, lParam}});
  for (const auto& [window, previous] : g_spied)
    if (window == w) return CallWindowProcW(previous, w, message, wParam, lParam);
  return DefWindowProcW(w, message, wParam, lParam);
}

class ComboBoxTest : public pftest::ControlBenchTest {
 protected:
  void SetUp() override {
    ControlBenchTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this check the
    // sheet would be made on a half-built bench.
    if (HasFatalFailure()) return;
    g_sent.clear();
    g_spied.clear();
    MakeSheet(kSheetKindDocument, true, kComboBench);
  }
  void TearDown() override {
    // The base goes first: a spied window that still gets messages during the teardown must find
    // its own procedure in g_spied.
    ControlBenchTest::TearDown();
    g_spied.clear();
    // The screen dpi outlives the fixture, and the geometry tests change it; the next test expects
    // 96 again.
    host::setScreenDpi(96);
  }
  // The window must exist already, so this comes after Create, and before InitDone when the
  // messages sent from there are to be seen. SetWindowLongPtrW returns the replaced procedure,
  // which Spy needs for forwarding.
  void SpyOn(int id) {
    HWND w = m_screen->Item(id);
    g_spied.emplace_back(w, reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                                w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Spy))));
  }
  // Keeps the order of sending, so a test can check a sequence such as the two item heights; an
  // empty result means the message was never sent to that item while it was spied on.
  std::vector<Sent> SentTo(int id, UINT message) {
    std::vector<Sent> out;
    for (const auto& [w, sent] : g_sent)
      if (w == m_screen->Item(id) && sent.message == message) out.push_back(sent);
    return out;
  }
  // Reads the texts back from the window itself rather than from the control. CB_GETLBTEXT does
  // not check the buffer's size, so a bench item must stay below 64 characters. An empty list
  // gives an empty vector.
  std::vector<std::u16string> Items(int id) {
    std::vector<std::u16string> items;
    HWND box = m_screen->Item(id);
    const auto n = SendMessageW(box, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      WCHAR text[64] = {};
      SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.emplace_back(text);
    }
    return items;
  }
  // The position in the visible list, not the option's index in the feature; CB_ERR when nothing
  // is selected.
  LRESULT Selected(int id) { return SendMessageW(m_screen->Item(id), CB_GETCURSEL, 0, 0); }
  // Warnings shown or not is kept in the user's key of the printer.
  void ShowWarnings(bool show) {
    std::u16string key;
    ASSERT_TRUE(GetUserPrinterRegPath(m_printer, key));
    ASSERT_TRUE(CreateUserPrinterRegKey(m_printer, key));
    Set("WarningDisplaying", show ? "Show" : "NotShow");
    ASSERT_EQ(Current("WarningDisplaying"), show ? "Show" : "NotShow");
  }
};

TEST_F(ComboBoxTest, ListLeavesOutHiddenOptionsAndSelectsByVisiblePosition) {
  ASSERT_NE(Create("CMB_D906_CoverStock"), nullptr);
  m_screen->InitDone();
  EXPECT_EQ(Items(kCoverStock),
            (std::vector<std::u16string>{u"Plain", u"Linen", u"Gloss", u"Matte", u"Kraft",
                                         u"Vellum", u"Board", u"Archive Quality Board"}));
  EXPECT_EQ(Selected(kCoverStock), 0);
  EXPECT_EQ(m_screen->ItemText(1473), u"Cover Stock:");
  // Board is option 6 and Archive option 7. With Board left out the list has seven items, and
  // Archive moves up from position 7 to 6.
  Set("ComboBenchLevel", "Mixed");  // hides Board
  Set("CoverStock", "Archive");
  m_screen->Refresh();
  EXPECT_EQ(Items(kCoverStock).size(), 7u);
  EXPECT_EQ(Items(kCoverStock).back(), u"Archive Quality Board");
  EXPECT_EQ(Selected(kCoverStock), 6) << "the eighth option behind the hidden seventh";
}

// Covers the case where no option is left to select or to measure. The extension is switched on so
// that the width calculation runs with nothing in the list.
TEST_F(ComboBoxTest, AllOptionsHiddenGiveAnEmptyListAndSelectionZero) {
  Set("ComboBenchLevel", "HideAll");
  Set("pfsst_UseComboBoxExtension", "On");
  auto* box = static_cast<CComboBox*>(Create("CMB_D906_TabColour"));
  ASSERT_NE(box, nullptr);
  SpyOn(kTabColour);
  m_screen->InitDone();
  EXPECT_EQ(SendMessageW(m_screen->Item(kTabColour), CB_GETCOUNT, 0, 0), 0);
  // The control still asks for position 0, but an empty box has no such item and stays at CB_ERR;
  // that is why the message and the resulting selection are checked apart.
  ASSERT_FALSE(SentTo(kTabColour, CB_SETCURSEL).empty());
  EXPECT_EQ(SentTo(kTabColour, CB_SETCURSEL).back().wParam, 0u);
  EXPECT_EQ(Selected(kTabColour), CB_ERR);
  COMBOBOXINFO info{};
  // GetComboBoxInfo fails unless cbSize is filled in first.
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(m_screen->Item(kTabColour), &info));
  EXPECT_FALSE(box->IsListWiderThanBox()) << "widest text 0";
  // With no text to make room for, the dropped width is just the width of the item area.
  EXPECT_EQ(box->GetDroppedWidth(), info.rcItem.right - info.rcItem.left);
}

TEST_F(ComboBoxTest, OnlyFixedOwnerDrawnBoxesGetItemHeights) {
  for (const char* name : {"CMB_D906_PlainStock", "CMB_D906_CoverStock", "CMB_D906_StampStyle"})
    ASSERT_NE(Create(name), nullptr) << name;
  for (int id : {kPlainStock, kCoverStock, kStampStyle}) SpyOn(id);
  m_screen->InitDone();
  EXPECT_TRUE(SentTo(kPlainStock, CB_SETITEMHEIGHT).empty());
  HWND owner = m_screen->Item(kCoverStock);
  // No font is selected into this DC, so the expected height comes from the font the DC has by
  // itself, not from the dialog's.
  HDC dc = GetDC(owner);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // Two pixels less than the font's height, scaled from 96 dpi: a font 16 high gives 14 at 96 dpi
  // and would give 21 at 144.
  const auto text =
      static_cast<LPARAM>(MulDiv(metrics.tmHeight - 2, GetDeviceCaps(dc, LOGPIXELSY), 96));
  ReleaseDC(owner, dc);
  // Two messages are expected, in this order: index -1 sets the selection field, and index 0 sets
  // the list, where all items of a fixed owner-drawn box share one height.
  EXPECT_EQ(SentTo(kCoverStock, CB_SETITEMHEIGHT),
            (std::vector<Sent>{{CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), text},
                               {CB_SETITEMHEIGHT, 0, text}}));
  // The iconic box takes its height from its picture layout instead of the font; 26 is also the 96
  // dpi height in kGeometry.
  EXPECT_EQ(SentTo(kStampStyle, CB_SETITEMHEIGHT),
            (std::vector<Sent>{{CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 26},
                               {CB_SETITEMHEIGHT, 0, 26}}));
  EXPECT_EQ(SendMessageW(m_screen->Item(kStampStyle), CB_GETITEMHEIGHT, 0, 0), 26);
  for (int id : {kPlainStock, kCoverStock, kStampStyle}) {
    // The fewest visible items are set on all three boxes, the plain one included, unlike the item
    // heights.
    EXPECT_EQ(SentTo(id, CB_SETMINVISIBLE), (std::vector<Sent>{{CB_SETMINVISIBLE, 10, 0}})) << id;
    EXPECT_EQ(SendMessageW(m_screen->Item(id), CB_GETMINVISIBLE, 0, 0), 10);
  }
}

// The dropped list is a window of its own and not a child of the box, so the control has to
// recognise its handle as well. A null handle must match nothing.
TEST_F(ComboBoxTest, ListWindowBelongsToTheControl) {
  CCtrlBase* box = Create("CMB_D906_CoverStock");
  ASSERT_NE(box, nullptr);
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(m_screen->Item(kCoverStock), &info));
  EXPECT_TRUE(box->IsControlWindow(m_screen->Item(kCoverStock)));
  EXPECT_TRUE(box->IsControlWindow(info.hwndList));
  EXPECT_FALSE(box->IsControlWindow(m_screen->Item(kStampStyle)));
  EXPECT_FALSE(box->IsControlWindow(nullptr));
}

// --- Choices ---------------------------------------------------------------------------------

// A combo box that records the dialogs its options' actions open.
class RecordingComboBox : public CComboBox {
 public:
  using CComboBox::CComboBox;
  // Notes the name and returns at once, so the tests can count the actions without scripting a
  // modal dialog.
  LRESULT OpenDialog(const std::string& name) override {
    opened.push_back(name);
    return 1;
  }
  std::vector<std::string> opened;
};

TEST_F(ComboBoxTest, ChoiceAtSelEndOkGoesThroughTheEngineWithOneRefresh) {
  ASSERT_NE(Create("CMB_D906_CoverStock"), nullptr);
  m_screen->InitDone();
  // A selection change alone chooses nothing.
  SendMessageW(m_screen->Item(kCoverStock), CB_SETCURSEL, 2, 0);
  // CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent by hand, with the code in the
  // high word of wParam and the item in the low word. The setting must stay Plain, since only
  // CBN_SELENDOK chooses.
  SendMessageW(m_screen->Dialog(), WM_COMMAND,
               static_cast<WPARAM>(CBN_SELCHANGE) << 16 | kCoverStock,
               reinterpret_cast<LPARAM>(m_screen->Item(kCoverStock)));
  host::pump();
  EXPECT_EQ(Current("CoverStock"), "Plain");
  EXPECT_EQ(m_screen->LastResult(), 0);
  // Taken after the pump, so that only the passes caused by the choice are counted.
  const int before = m_screen->RefreshPasses();
  ASSERT_TRUE(host::choose(m_screen->Item(kCoverStock), 1));
  EXPECT_EQ(Current("CoverStock"), "Linen");
  EXPECT_EQ(m_screen->RefreshPasses() - before, 1);
  EXPECT_EQ(Selected(kCoverStock), 1);
}

TEST_F(ComboBoxTest, RefusedChoiceShowsTheRulesMessageAndTheRefreshPutsTheCurrentBack) {
  Set("ComboBenchLevel", "Mixed");  // refuses Kraft
  ASSERT_NE(Create("CMB_D906_CoverStock"), nullptr);
  m_screen->InitDone();
  m_screen->Refresh();
  // The message box runs inside the choice, so its answer has to be waiting before choose is
  // called.
  host::queueMessageBoxAnswer(IDOK);
  // Kraft is at position 4 whether or not Board is hidden, because Board comes after it.
  ASSERT_TRUE(host::choose(m_screen->Item(kCoverStock), 4));
  EXPECT_EQ(Current("CoverStock"), "Plain");
  const auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, m_screen->Dialog());
  EXPECT_EQ(Selected(kCoverStock), 0) << "Plain again";
}

TEST_F(ComboBoxTest, PickingTheCurrentOptionAgainRunsItsAction) {
  Set("CoverStock", "Archive");
  // Built with Make and Add, because Create would not give the recording subclass.
  auto* box = m_screen->Add(Make<RecordingComboBox>("CMB_D906_CoverStock"));
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  ASSERT_EQ(Selected(kCoverStock), 7);
  // Archive is current already, so no setting changes here; the action has to be started by the
  // pick itself.
  ASSERT_TRUE(host::choose(m_screen->Item(kCoverStock), 7));
  EXPECT_EQ(box->opened, std::vector<std::string>{"DLG_D906_ArchiveDetails"}) << "picked again";
  EXPECT_EQ(Current("CoverStock"), "Archive");
  ASSERT_TRUE(host::choose(m_screen->Item(kCoverStock), 0));
  EXPECT_EQ(box->opened.size(), 1u) << "Plain has no action";
  ASSERT_TRUE(host::choose(m_screen->Item(kCoverStock), 7));
  EXPECT_EQ(box->opened.size(), 2u) << "a changed setting runs it too";
  EXPECT_EQ(Current("CoverStock"), "Archive");
}

TEST_F(ComboBoxTest, ChosenOptionOpensTheDialogItsActionNames) {
  ASSERT_NE(Create("CMB_D906_CoverStock"), nullptr);
  m_screen->InitDone();
  // The dialog is modal and runs within choose, so the script that ends it must be set up first.
  // Cancel closes the dialog but does not take back the chosen option.
  host::scriptDialog([](HWND dialog) { host::click(GetDlgItem(dialog, IDCANCEL)); });
  ASSERT_TRUE(host::choose(m_screen->Item(kCoverStock), 7));
  const auto dialogs = host::dialogs();
  ASSERT_EQ(dialogs.size(), 1u) << "DLG_D906_ArchiveDetails";
  // A number sign and digits are the text form of an integer resource id, here 1420.
  EXPECT_EQ(dialogs[0].templateName, u"#1420");
  EXPECT_EQ(dialogs[0].result, IDCANCEL);
  EXPECT_EQ(Current("CoverStock"), "Archive") << "chosen before the dialog ran";
}

// --- Tool tip and dropped width --------------------------------------------------------------

struct SwitchCase {
  const char* extension;
  const char* tip;
  bool enabled;
};
const SwitchCase kSwitches[] = {
    {"Off", "Off", false}, {"On", "Off", true}, {"Off", "On", true}, {"On", "On", true}};

// One box is asked under all four settings without being made again or added to the sheet, so the
// answer must follow the settings as they are at each call and must not need a window.
TEST_F(ComboBoxTest, ToolTipNeedsOneOfTheTwoSwitchesOn) {
  auto box = Make<CComboBox>("CMB_D906_CoverStock");
  for (const SwitchCase& c : kSwitches) {
    Set("pfsst_UseComboBoxExtension", c.extension);
    Set("pfsst_UseToolTip", c.tip);
    EXPECT_EQ(box->IsToolTipEnabled(), c.enabled) << c.extension << " " << c.tip;
  }
}

struct WidthCase {
  const char* name;
  const char* control;
  int id;
  const char* extension;
  const char* tip;
  // Whether the widest item needs more room than the item area; this picks the dropped width, and
  // whether the tip shows the current item or the label.
  bool wider;
  const char16_t* tipText;  // null: no tip
};
const WidthCase kWidths[] = {
    // The wide plain box holds every item: the list is the item area, the tip the label.
    {"WideBoxShowsLabel", "CMB_D906_PlainStock", kPlainStock, "On", "On", false, u"Cover Stock:"},
    {"WideBoxWithoutTipSwitch", "CMB_D906_PlainStock", kPlainStock, "On", "Off", false, nullptr},
    // The narrow owner-drawn box is too narrow: the tip shows the whole current item.
    {"NarrowBoxShowsItem", "CMB_D906_NarrowStock", kNarrowStock, "On", "Off", true,
     u"Archive Quality Board"},
    {"NarrowBoxWithTipSwitch", "CMB_D906_NarrowStock", kNarrowStock, "On", "On", true,
     u"Archive Quality Board"},
    // Without the extension nothing is measured.
    {"NoExtension", "CMB_D906_NarrowStock", kNarrowStock, "Off", "On", false, u"Cover Stock:"},
};

class ComboDroppedWidthTest : public ComboBoxTest,
                              public ::testing::WithParamInterface<WidthCase> {};

// Works out the expected width independently of the control, from the same font and system
// metrics, then checks the control's answer, the real list window and the tip against it.
TEST_P(ComboDroppedWidthTest, ExtensionSizesTheListAndChoosesTheTip) {
  const WidthCase& c = GetParam();
  Set("pfsst_UseComboBoxExtension", c.extension);
  Set("pfsst_UseToolTip", c.tip);
  // Makes the longest item the current one, so the tip of the narrow box has a cut-off text to
  // show.
  Set("CoverStock", "Archive");
  auto* box = static_cast<CComboBox*>(Create(c.control));
  ASSERT_NE(box, nullptr);
  SpyOn(c.id);
  m_screen->InitDone();
  HWND window = m_screen->Item(c.id);
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(window, &info));
  const int area = info.rcItem.right - info.rcItem.left;
  // The widest item measured in the dialog's font.
  HDC dc = GetDC(window);
  // The control's texts are in the dialog's font, while a new DC starts with another one;
  // measuring without this selection would give a different width.
  HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(m_screen->Dialog(), WM_GETFONT, 0, 0)));
  SIZE widest{};
  const std::u16string longest = u"Archive Quality Board";
  GetTextExtentPoint32W(dc, longest.c_str(), static_cast<int>(longest.size()), &widest);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  // Only owner-drawn items have the status icon column, so only their lists need its width added.
  const bool owner = (GetWindowLongPtrW(window, GWL_STYLE) & CBS_OWNERDRAWFIXED) != 0;
  const int icon = owner ? GetSystemMetrics(SM_CXSMICON) + 4 : 0;
  EXPECT_EQ(box->IsListWiderThanBox(), c.wider);
  int dropped = 0;
  // Text, scroll bar, icon column and 4 pixels of margin: with a scroll bar of 17 and small icons
  // of 16, a text of 120 gives 120 + 17 + 20 + 4 = 161. A list that fits keeps the item area's
  // width, and without the extension the value stays 0.
  if (std::string(c.extension) == "On")
    dropped = c.wider ? widest.cx + GetSystemMetrics(SM_CXVSCROLL) + icon + 4 : area;
  EXPECT_EQ(box->GetDroppedWidth(), dropped);
  // The list opens at that width (0 leaves it at the box's width).
  SendMessageW(window, CB_SHOWDROPDOWN, TRUE, 0);
  // One message is expected in every row of the table, also where the extension is off and the
  // width is 0.
  EXPECT_EQ(SentTo(c.id, CB_SETDROPPEDWIDTH).size(), 1u);
  RECT list{}, whole{};
  GetWindowRect(info.hwndList, &list);
  GetClientRect(window, &whole);
  // The list is never narrower than the box, so the larger of the two widths counts; a client
  // rectangle starts at 0, which makes its right edge the width.
  EXPECT_EQ(list.right - list.left, std::max<int>(dropped, whole.right));
  SendMessageW(window, CB_SHOWDROPDOWN, FALSE, 0);
  const std::optional<std::u16string> tip = host::showTip(window);
  if (c.tipText == nullptr)
    EXPECT_EQ(tip, std::nullopt);
  else
    EXPECT_EQ(tip, std::u16string(c.tipText));
}
INSTANTIATE_TEST_SUITE_P(Table, ComboDroppedWidthTest, ::testing::ValuesIn(kWidths),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Owner-drawn items -----------------------------------------------------------------------

class ComboOwnerDrawTest : public ComboBoxTest {
 protected:
  // High enough for the tallest item drawn, the iconic one of 39 pixels at 144 dpi; the pixel
  // searches cover the whole area.
  static constexpr int kWidth = 160, kHeight = 40;
  void SetUp() override {
    ComboBoxTest::SetUp();
    if (HasFatalFailure()) return;
    m_dc = MakeDc(m_bitmap, m_old);
  }
  void TearDown() override {
    FreeDc(m_dc, m_bitmap, m_old);
    ComboBoxTest::TearDown();
  }
  // The bitmap is made from the screen's DC, because a new memory DC holds a monochrome bitmap and
  // one compatible with it would lose the colours the tests look for. The caller keeps the old
  // bitmap for FreeDc.
  static HDC MakeDc(HBITMAP& bitmap, HGDIOBJ& old) {
    HDC dc = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bitmap);
    Clear(dc);
    return dc;
  }
  static void FreeDc(HDC dc, HBITMAP bitmap, HGDIOBJ old) {
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // Besides whitening the pixels it sets known text and background colours, which a test can later
  // compare to see whether drawing restored them. Call it between two draws, or pixels of the
  // first count for the second.
  static void Clear(HDC dc) {
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
  }
  // A control of class T over the bench item \p name whose options have \p states.
  template <class T>
  T* Open(const std::string& name, std::vector<int32_t> states) {
    auto box = Make<T>(name);
    // The fixed states stand in for those the rules would give and are set before the control
    // joins the sheet, so a test can try any state number without finding a rule for it.
    box->SetDspInfo(new pftest::FixedStates(&m_data, std::move(states)));
    T* raw = m_screen->Add(std::move(box));
    if (raw != nullptr) raw->Update();
    return raw;
  }
  // Fills in what Windows would send with WM_DRAWITEM, so OnDrawItem can be called directly and
  // draws into the test's bitmap. The row is the visible position, with hidden options not
  // counted.
  DRAWITEMSTRUCT Item(int id, UINT row, UINT state, int height, UINT action = ODA_DRAWENTIRE) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = static_cast<UINT>(id);
    item.itemID = row;
    item.itemAction = action;
    item.itemState = state;
    item.hwndItem = m_screen->Item(id);
    item.hDC = m_dc;
    item.rcItem = RECT{0, 0, kWidth, height};
    return item;
  }
  // The top-left pixel of colour \p colour, or {-1, -1}.
  POINT FirstOf(COLORREF colour) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (GetPixel(m_dc, x, y) == colour) return POINT{x, y};
    return POINT{-1, -1};
  }
  // Finds the smallest x and the smallest y separately, so the corner itself need not have the
  // colour. For a disc with pixels at (3, 0) and (0, 4) this gives (0, 0), where FirstOf gives (3,
  // 0).
  POINT BoxCorner(COLORREF colour) {
    POINT corner{-1, -1};
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (GetPixel(m_dc, x, y) == colour) {
          if (corner.x < 0 || x < corner.x) corner.x = x;
          if (corner.y < 0 || y < corner.y) corner.y = y;
        }
    return corner;
  }
  // Whether the pixels right of \p from show \p text as drawn alone into \p rect.
  bool TextDrawnAt(const std::u16string& text, RECT rect, int from) {
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    HDC expected = MakeDc(bitmap, old);
    SetBkMode(expected, TRANSPARENT);
    DrawTextW(expected, text.c_str(), -1, &rect, DT_SINGLELINE | DT_VCENTER);
    bool same = true;
    for (int y = 0; y < kHeight; ++y)
      for (int x = from; x < kWidth; ++x)
        if (GetPixel(m_dc, x, y) != GetPixel(expected, x, y)) same = false;
    FreeDc(expected, bitmap, old);
    return same;
  }
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
};

// The system icons' shapes: the information icon a blue disc, the warning icon a yellow
// triangle.
constexpr COLORREF kInformation = RGB(0, 0, 255), kWarning = RGB(255, 255, 0);

struct IconCase {
  int32_t state;
  std::optional<COLORREF> icon;
};
// Of the tried states, 2, 3 and 5 give the information icon, 4 and 6 the warning icon, and 0, 1
// and 8 none.
const IconCase kIcons[] = {
    {0, std::nullopt}, {1, std::nullopt}, {2, kInformation}, {3, kInformation},
    {4, kWarning},     {5, kInformation}, {6, kWarning},     {8, std::nullopt},
};

class ComboStatusIconTest : public ComboOwnerDrawTest,
                            public ::testing::WithParamInterface<IconCase> {};

TEST_P(ComboStatusIconTest, ItemShowsTheIconOfItsOptionsState) {
  const IconCase& c = GetParam();
  // Item 1 stands for "Gloss", the third option, behind the hidden first one.
  CComboBox* box = Open<CComboBox>("CMB_D906_CoverStock", {9, 0, c.state, 0, 0, 0, 0, 0});
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->OnDrawItem(Item(kCoverStock, 1, 0, 16)), 1);
  // Both colours are looked for in each case, so a wrong icon fails as well as a missing one. An
  // empty optional equals no colour, which makes a state without an icon expect neither.
  for (COLORREF colour : {kInformation, kWarning}) {
    const POINT at = FirstOf(colour);
    if (c.icon == colour) {
      // The icon's columns start at 1, so a small icon of 16 pixels takes columns 1 to 16.
      EXPECT_GE(at.x, 1) << "from left + 1";
      EXPECT_LT(at.x, GetSystemMetrics(SM_CXSMICON) + 1);
    } else {
      EXPECT_EQ(at.x, -1) << "state " << c.state;
    }
  }
  Clear(m_dc);
  EXPECT_EQ(box->OnDrawItem(Item(kCoverStock, 0, 0, 16)), 1);
  // FirstOf gives -1 for a colour that is absent, so -2 means neither icon; one found pixel would
  // raise the sum to at least -1.
  EXPECT_EQ(FirstOf(kInformation).x + FirstOf(kWarning).x, -2) << "item 0 is Linen, state 0";
}
INSTANTIATE_TEST_SUITE_P(Table, ComboStatusIconTest, ::testing::ValuesIn(kIcons),
                         [](const auto& i) { return "State" + std::to_string(i.param.state); });

TEST_F(ComboOwnerDrawTest, DrawsOnlyWholeAndSelectActionsOfRealItems) {
  CComboBox* box = Open<CComboBox>("CMB_D906_CoverStock", {});
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->OnDrawItem(Item(kCoverStock, 0, ODS_SELECTED, 16, ODA_FOCUS)), 0);
  // Windows passes the item -1 when a combo box has nothing to show in its field.
  EXPECT_EQ(box->OnDrawItem(Item(kCoverStock, static_cast<UINT>(-1), ODS_SELECTED, 16)), 0);
  // The last pixel of the top row lies clear of icon and text, so it shows the item's background.
  EXPECT_EQ(GetPixel(m_dc, kWidth - 1, 0), RGB(255, 255, 255)) << "nothing drawn";
  EXPECT_EQ(box->OnDrawItem(Item(kCoverStock, 0, ODS_SELECTED, 16, ODA_SELECT)), 1);
  EXPECT_EQ(GetPixel(m_dc, kWidth - 1, 0), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_NE(FirstOf(GetSysColor(COLOR_HIGHLIGHTTEXT)).x, -1) << "the text in the highlight's";
}

TEST_F(ComboOwnerDrawTest, DisabledOptionIsGreyAndSelectedOnTheButtonFace) {
  // Item 2 is "Gloss" in state 8: drawn disabled though the item state does not say so.
  CComboBox* box = Open<CComboBox>("CMB_D906_CoverStock", {0, 0, 8, 0, 0, 0, 0, 0});
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->OnDrawItem(Item(kCoverStock, 2, 0, 16)), 1);
  EXPECT_EQ(GetPixel(m_dc, kWidth - 1, 0), RGB(255, 255, 255));
  EXPECT_NE(FirstOf(GetSysColor(COLOR_GRAYTEXT)).x, -1);
  Clear(m_dc);
  EXPECT_EQ(box->OnDrawItem(Item(kCoverStock, 2, ODS_SELECTED, 16)), 1);
  EXPECT_EQ(GetPixel(m_dc, kWidth - 1, 0), GetSysColor(COLOR_BTNFACE));
  EXPECT_NE(FirstOf(GetSysColor(COLOR_GRAYTEXT)).x, -1);
  // The DC belongs to the caller, so the colours Clear gave it must be there again after the
  // drawing.
  EXPECT_EQ(GetTextColor(m_dc), RGB(0, 0, 0)) << "colours set back";
  EXPECT_EQ(GetBkColor(m_dc), RGB(255, 255, 255));
}

// The geometry of an item by dpi: plain items keep the small-icon column, iconic ones
// scale from 96 dpi.
struct GeometryCase {
  int dpi;
  int height;      // iconic item height
  POINT status;    // iconic status icon's corner
  POINT picture;   // iconic picture's corner
  int iconicText;  // iconic text's left edge
};
// The rows follow from the 96 dpi one by scaling and dropping the fraction: at 120 dpi the height
// 26 becomes 32.5, so 32, and the text edge 47 becomes 58.75, so 58. The offsets of 1 stay 1 even
// at 144 dpi.
const GeometryCase kGeometry[] = {
    {96, 26, {1, 6}, {16, 1}, 47},
    {120, 32, {1, 7}, {20, 1}, 58},
    {144, 39, {1, 9}, {24, 1}, 70},
};

class ComboGeometryTest : public ComboOwnerDrawTest,
                          public ::testing::WithParamInterface<GeometryCase> {
 protected:
  void SetUp() override {
    ComboOwnerDrawTest::SetUp();
    if (HasFatalFailure()) return;
    // The base has already made a sheet at 96 dpi; the new dpi is set first and the sheet then
    // made again, so that its windows belong to that dpi.
    host::setScreenDpi(GetParam().dpi);
    MakeSheet(kSheetKindDocument, true, kComboBench);
    // The first DC and bitmap have to be freed before the members are overwritten, or their
    // handles would be lost.
    FreeDc(m_dc, m_bitmap, m_old);
    m_dc = MakeDc(m_bitmap, m_old);
  }
};

TEST_P(ComboGeometryTest, PlainItemKeepsTheSmallIconColumn) {
  CComboBox* box = Open<CComboBox>("CMB_D906_CoverStock", {2, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->OnDrawItem(Item(kCoverStock, 0, 0, 16)), 1);
  EXPECT_EQ(BoxCorner(kInformation).x, 1);
  EXPECT_EQ(BoxCorner(kInformation).y, 0);
  const int text = GetSystemMetrics(SM_CXSMICON) + 4;
  // The text starts 4 pixels after the icon's width, but the comparison starts right behind the
  // icon's columns: with small icons of 16, text at 20 and comparison from 17.
  EXPECT_TRUE(TextDrawnAt(u"Plain", RECT{text, 0, kWidth, 16}, GetSystemMetrics(SM_CXSMICON) + 1));
}

TEST_P(ComboGeometryTest, IconicItemPlacesIconPictureAndText) {
  const GeometryCase& c = GetParam();
  // Square: its picture fills columns 5 to 26 and rows 1 to 22 of a 32 x 32 icon.
  constexpr COLORREF kSquare = RGB(160, 0, 0);
  CIconicComboBox* box = Open<CIconicComboBox>("CMB_D906_StampStyle", {0, 0, 2, 0, 0});
  ASSERT_NE(box, nullptr);
  HWND window = m_screen->Item(kStampStyle);
  HDC dc = GetDC(window);
  EXPECT_EQ(box->GetItemHeight(dc), c.height);
  ReleaseDC(window, dc);
  EXPECT_EQ(box->OnDrawItem(Item(kStampStyle, 2, 0, c.height)), 1);
  EXPECT_EQ(BoxCorner(kInformation).x, c.status.x);
  EXPECT_EQ(BoxCorner(kInformation).y, c.status.y);
  // At 96 dpi the picture's corner is (16, 1), so the square's first coloured pixels are at column
  // 21 and row 2.
  EXPECT_EQ(BoxCorner(kSquare).x, c.picture.x + 5);
  EXPECT_EQ(BoxCorner(kSquare).y, c.picture.y + 1);
  // The picture's offset moved the record: the text's top edge is one row lower.
  EXPECT_TRUE(
      TextDrawnAt(u"Square", RECT{c.iconicText, c.picture.y, kWidth, c.height}, c.picture.x + 27));
  // An option without a picture, and one whose icon the library lacks, draw the text only.
  for (UINT row : {0u, 4u}) {
    // The comparison starts at column 0 here, so any trace of a picture or status icon fails. With
    // no picture drawn, the text's rectangle keeps its top at 0.
    Clear(m_dc);
    EXPECT_EQ(box->OnDrawItem(Item(kStampStyle, row, 0, c.height)), 1);
    EXPECT_TRUE(TextDrawnAt(row == 0 ? u"None" : u"Missing Picture",
                            RECT{c.iconicText, 0, kWidth, c.height}, 0));
  }
}
INSTANTIATE_TEST_SUITE_P(Table, ComboGeometryTest, ::testing::ValuesIn(kGeometry),
                         [](const auto& i) { return std::to_string(i.param.dpi) + "dpi"; });

TEST_F(ComboOwnerDrawTest, StatusIconsAreLoadedOnceAndDestroyedWithTheControl) {
  // Another control keeps the shared title font alive.
  ASSERT_NE(Create("CMB_D906_PlainStock"), nullptr);
  // Rows 0 and 2 need the information icon and rows 1 and 3 the warning icon, so the first pass
  // already uses each of them twice.
  CComboBox* box = Open<CComboBox>("CMB_D906_CoverStock", {2, 6, 5, 4, 0, 0, 0, 0});
  ASSERT_NE(box, nullptr);
  for (UINT row = 0; row < 4; ++row) EXPECT_EQ(box->OnDrawItem(Item(kCoverStock, row, 0, 16)), 1);
  // Counted after the first pass, when both icons are loaded; the second pass must add no object.
  const size_t drawn = host::gdiObjectCount();
  for (UINT row = 0; row < 4; ++row) EXPECT_EQ(box->OnDrawItem(Item(kCoverStock, row, 0, 16)), 1);
  EXPECT_EQ(host::gdiObjectCount(), drawn) << "each icon loaded once";
  EXPECT_EQ(host::moduleLoadCount(u"comctl32.dll"), 0) << "bound only for the load";
  auto& controls = m_screen->Controls();
  // Removing the entry from the sheet's list destroys the control, so the drop of two objects can
  // be put down to its icons.
  std::erase_if(controls, [box](const auto& c) { return c.get() == box; });
  EXPECT_EQ(host::gdiObjectCount(), drawn - 2) << "its information and warning icons destroyed";
  EXPECT_EQ(host::sharedIconDestroyCalls(), 0u);
}

// Before Windows Vista the icons come shared from LoadImageW.
class SharedIconComboBox : public CComboBox {
 public:
  using CComboBox::CComboBox;
  HICON LoadItemIcon(LPCWSTR id, int width, int height, bool& owned) override {
    // Tells the control that the handle is not its own, so it must not destroy it.
    owned = false;
    loaded.push_back(
        static_cast<HICON>(LoadImageW(nullptr, id, IMAGE_ICON, width, height, LR_SHARED)));
    return loaded.back();
  }
  std::vector<HICON> loaded;
};

TEST_F(ComboOwnerDrawTest, SharedStatusIconsAreNeverDestroyed) {
  auto* box = Open<SharedIconComboBox>("CMB_D906_CoverStock", {2, 6, 0, 0, 0, 0, 0, 0});
  ASSERT_NE(box, nullptr);
  for (UINT row = 0; row < 2; ++row) EXPECT_EQ(box->OnDrawItem(Item(kCoverStock, row, 0, 16)), 1);
  // Copied because the box must not be used once the sheet is closed.
  const std::vector<HICON> loaded = box->loaded;
  ASSERT_EQ(loaded.size(), 2u);
  m_screen->Close();
  EXPECT_EQ(host::sharedIconDestroyCalls(), 0u);
  // Drawing succeeds only with a valid handle, so this shows that the icons outlived the control.
  for (HICON icon : loaded)
    EXPECT_TRUE(DrawIconEx(m_dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL));
}

}  // namespace
}  // namespace combobox_test
