// tests/platform/controls_look_test.cpp - what the standard controls paint: marks, focus,
// default frames, grey text, the parent's brushes, owner draw, alignment and dpi
// Pixels are read back from the window surface through a window DC; text is looked for by
// its colour, or placed exactly with the box font (every character an 8 by 16 frame at -16).

#include "win/user.h"

#include "host/gdi.h"
#include "host/host.h"
#include "host/printhost.h"
#include "host/sample_device.h"
#include "host/window.h"
#include "win/gdi.h"
#include "win/module.h"
#include "win/resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace controls_look_test {

constexpr char16_t kLibrary[] = u"C:\\Drivers\\TQ\\tq7140res.dll";
constexpr int kControls = 1200;
constexpr int kLabel = 1204, kEdit = 1205, kCheck = 1201, kPortrait = 1202, kList = 1206,
              kCombo = 1208, kListBox = 1207, kScroll = 1209;

constexpr COLORREF kStaticColour = RGB(20, 200, 40);
constexpr COLORREF kEditColour = RGB(250, 230, 90);
constexpr COLORREF kListColour = RGB(60, 210, 230);
constexpr COLORREF kScrollColour = RGB(230, 60, 200);
constexpr COLORREF kButtonColour = RGB(200, 30, 30);

COLORREF sys(int index) { return GetSysColor(index); }
COLORREF inverted(COLORREF c) {
  return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c));
}

// The window's client pixels as they are on its top-level window's surface.
class Pixels {
 public:
  explicit Pixels(HWND w) : w_(w), dc_(GetDC(w)) { GetClientRect(w, &client_); }
  ~Pixels() { ReleaseDC(w_, dc_); }
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;

  COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }
  int width() const { return client_.right; }
  int height() const { return client_.bottom; }
  /// How many pixels of \p r (the whole client by default) have colour \p c.
  int count(COLORREF c, const RECT* r = nullptr) const {
    const RECT a = r != nullptr ? *r : client_;
    int n = 0;
    for (int y = a.top; y < a.bottom; ++y)
      for (int x = a.left; x < a.right; ++x) n += at(x, y) == c ? 1 : 0;
    return n;
  }
  /// The first and last column holding colour \p c; {-1, -1} when none does.
  std::pair<int, int> columns(COLORREF c) const {
    std::pair<int, int> out{-1, -1};
    for (int x = 0; x < client_.right; ++x)
      for (int y = 0; y < client_.bottom; ++y)
        if (at(x, y) == c) {
          if (out.first < 0) out.first = x;
          out.second = x;
          break;
        }
    return out;
  }
  std::vector<COLORREF> all() const {
    std::vector<COLORREF> v;
    for (int y = 0; y < client_.bottom; ++y)
      for (int x = 0; x < client_.right; ++x) v.push_back(at(x, y));
    return v;
  }

 private:
  HWND w_;
  HDC dc_;
  RECT client_{};
};

void repaint(HWND w) {
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The parent's answers to WM_CTLCOLOR*: a brush of its own for each, when asked to.
bool g_answerColours = false;
std::vector<std::pair<UINT, HWND>> g_asked;
HBRUSH g_brushes[5] = {};

INT_PTR answerColour(UINT msg, WPARAM wp, LPARAM lp) {
  g_asked.emplace_back(msg, reinterpret_cast<HWND>(lp));
  if (!g_answerColours) return 0;
  int i = -1;
  switch (msg) {
    case WM_CTLCOLORSTATIC: i = 0; break;
    case WM_CTLCOLOREDIT: i = 1; break;
    case WM_CTLCOLORLISTBOX: i = 2; break;
    case WM_CTLCOLORSCROLLBAR: i = 3; break;
    case WM_CTLCOLORBTN: i = 4; break;
    default: return 0;
  }
  SetTextColor(reinterpret_cast<HDC>(wp), RGB(0, 0, 0));
  return reinterpret_cast<INT_PTR>(g_brushes[i]);
}

INT_PTR CALLBACK ControlsProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      SendDlgItemMessageW(dlg, kList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A4"));
      SendDlgItemMessageW(dlg, kList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Letter"));
      SendDlgItemMessageW(dlg, kListBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Tray 1"));
      SendDlgItemMessageW(dlg, kListBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Tray 2"));
      return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORBTN: return answerColour(msg, wp, lp);
  }
  return FALSE;
}

// Owner draw: each item filled with a brush of the owner's, the selected one with another.
constexpr COLORREF kOwnerItem = RGB(30, 60, 220);
constexpr COLORREF kOwnerSelected = RGB(220, 120, 20);
std::vector<DRAWITEMSTRUCT> g_drawn;

LRESULT CALLBACK ParentProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DRAWITEM) {
    const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
    g_drawn.push_back(*di);
    if (di->hDC != nullptr && di->itemID != static_cast<UINT>(-1)) {
      HBRUSH b =
          CreateSolidBrush((di->itemState & ODS_SELECTED) != 0 ? kOwnerSelected : kOwnerItem);
      FillRect(di->hDC, &di->rcItem, b);
      DeleteObject(b);
    }
    return TRUE;
  }
  if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) {
    const INT_PTR r = answerColour(msg, wp, lp);
    if (r != 0) return r;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

class ControlsLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    g_answerColours = false;
    g_asked.clear();
    g_drawn.clear();
    const COLORREF colours[5] = {kStaticColour, kEditColour, kListColour, kScrollColour,
                                 kButtonColour};
    for (int i = 0; i < 5; ++i) g_brushes[i] = CreateSolidBrush(colours[i]);
    std::vector<host::FontFamily> families = {
        {u"Box Test", std::filesystem::path(QV_FIXTURES_DIR) / "fonts" / "box_test.ttf"}};
    for (auto& f : host::systemFontFamilies()) families.push_back(f);
    host::setFontFamilies(families);
    ASSERT_TRUE(host::installSampleFiles(u"C:\\Drivers\\TQ"));
    lib_ = LoadLibraryExW(kLibrary, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(lib_, nullptr);
    WNDCLASSEXW wc{sizeof(wc), 0,       ParentProc,       0,      0, nullptr, nullptr, nullptr,
                   nullptr,    nullptr, u"QvLooksParent", nullptr};
    RegisterClassExW(&wc);
  }
  void TearDown() override {
    if (dlg_ != nullptr) DestroyWindow(dlg_);
    if (parent_ != nullptr) DestroyWindow(parent_);
    if (font_ != nullptr) DeleteObject(font_);
    for (HBRUSH& b : g_brushes) DeleteObject(std::exchange(b, nullptr));
  }

  // The sample's control dialog, shown and painted.
  HWND dialog() {
    dlg_ = CreateDialogParamW(lib_, MAKEINTRESOURCEW(kControls), nullptr, ControlsProc, 0);
    EXPECT_NE(dlg_, nullptr);
    ShowWindow(dlg_, SW_SHOW);
    // The dialog's own background, where transparent controls (a group box) show it.
    HDC dc = GetDC(dlg_);
    RECT all{};
    GetClientRect(dlg_, &all);
    FillRect(dc, &all, GetSysColorBrush(COLOR_3DFACE));
    ReleaseDC(dlg_, dc);
    repaint(dlg_);
    return dlg_;
  }
  HWND item(int id) const { return GetDlgItem(dlg_, id); }

  // A plain window of ours for controls made by the test.
  HWND parent() {
    if (parent_ == nullptr)
      parent_ = CreateWindowExW(0, u"QvLooksParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240,
                                nullptr, nullptr, nullptr, nullptr);
    return parent_;
  }
  HWND child(const char16_t* cls, const char16_t* text, DWORD style, int x, int y, int cx, int cy,
             int id = 0, HWND in = nullptr) {
    HWND c = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy,
                             in != nullptr ? in : parent(),
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    EXPECT_NE(c, nullptr);
    return c;
  }
  // The box font at -16, for text placed to the pixel.
  HFONT boxFont() {
    if (font_ == nullptr) {
      LOGFONTW lf{};
      lf.lfHeight = -16;
      std::u16string_view name(u"Box Test");
      std::copy(name.begin(), name.end(), lf.lfFaceName);
      font_ = CreateFontIndirectW(&lf);
    }
    return font_;
  }

  HMODULE lib_ = nullptr;
  HWND dlg_ = nullptr;
  HWND parent_ = nullptr;
  HFONT font_ = nullptr;
};

// --- Check boxes and radio buttons --------------------------------------------------------

struct MarkCase {
  const char* name;
  DWORD style;
  UINT check;
  bool enabled;
  bool marked;
  COLORREF mark;    // the colour inside the square's edge that only a mark has
  COLORREF inside;  // the square's inside round the mark
};

const MarkCase kMarks[] = {
    {"Unchecked", BS_AUTOCHECKBOX, BST_UNCHECKED, true, false, 0, sys(COLOR_WINDOW)},
    {"Checked", BS_AUTOCHECKBOX, BST_CHECKED, true, true, sys(COLOR_WINDOWTEXT), sys(COLOR_WINDOW)},
    {"Indeterminate", BS_AUTO3STATE, BST_INDETERMINATE, true, true, sys(COLOR_GRAYTEXT),
     sys(COLOR_3DFACE)},
    {"CheckedDisabled", BS_AUTOCHECKBOX, BST_CHECKED, false, true, sys(COLOR_GRAYTEXT),
     sys(COLOR_3DFACE)},
    {"RadioUnchecked", BS_AUTORADIOBUTTON, BST_UNCHECKED, true, false, 0, sys(COLOR_WINDOW)},
    {"RadioChecked", BS_AUTORADIOBUTTON, BST_CHECKED, true, true, sys(COLOR_WINDOWTEXT),
     sys(COLOR_WINDOW)},
};

class ControlsMarkTest : public ControlsLookTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(ControlsMarkTest, SquareShowsTheState) {
  const MarkCase& k = GetParam();
  HWND b = child(u"Button", u"", k.style, 10, 10, 80, 20);
  SendMessageW(b, BM_SETCHECK, k.check, 0);
  EnableWindow(b, k.enabled ? TRUE : FALSE);
  repaint(b);
  Pixels p(b);
  // The 13-pixel square centred down the left side; inside its two-pixel edge.
  const int top = (20 - 13) / 2;
  const RECT inside{3, top + 3, 10, top + 10};
  const int others = 49 - p.count(k.inside, &inside);
  if (!k.marked) {
    EXPECT_EQ(others, 0);
  } else {
    EXPECT_GT(p.count(k.mark, &inside), 5);
    EXPECT_EQ(p.count(k.mark, &inside), others);
  }
  EXPECT_GT(p.count(k.inside, &inside), 0);
}

INSTANTIATE_TEST_SUITE_P(States, ControlsMarkTest, ::testing::ValuesIn(kMarks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsLookTest, TickingTheSampleBoxDrawsItsMark) {
  dialog();
  Pixels before(item(kCheck));
  const RECT left{0, 0, 13, before.height()};
  EXPECT_EQ(before.count(sys(COLOR_WINDOWTEXT), &left), 0);
  ASSERT_TRUE(host::click(item(kCheck)));
  repaint(item(kCheck));
  Pixels after(item(kCheck));
  EXPECT_GT(after.count(sys(COLOR_WINDOWTEXT), &left), 5);
}

// --- Focus and the default frame -----------------------------------------------------------

TEST_F(ControlsLookTest, TabMovesTheFocusRectangle) {
  dialog();
  // The check box's background inverted, dot by dot, is the focus rectangle.
  const COLORREF dots = inverted(sys(COLOR_3DFACE));
  auto dotsOn = [&](int id) {
    repaint(item(id));
    return Pixels(item(id)).count(dots);
  };
  ASSERT_EQ(GetFocus(), item(kEdit));
  EXPECT_EQ(dotsOn(kCheck), 0);
  ASSERT_TRUE(host::key(item(kEdit), VK_TAB));
  ASSERT_EQ(GetFocus(), item(kCheck));
  EXPECT_GT(dotsOn(kCheck), 10);
  const auto cols = [&] {
    repaint(item(kCheck));
    return Pixels(item(kCheck)).columns(dots);
  }();
  EXPECT_GT(cols.first, 13);  // round the label, right of the square
  ASSERT_TRUE(host::key(item(kCheck), VK_TAB));
  EXPECT_EQ(dotsOn(kCheck), 0);
  EXPECT_GT(dotsOn(kPortrait), 10);
}

TEST_F(ControlsLookTest, DefaultFrameFollowsTheFocusedPushButton) {
  dialog();
  auto framed = [&](int id) {
    repaint(item(id));
    return Pixels(item(id)).at(0, 0) == sys(COLOR_WINDOWFRAME);
  };
  // The edit has the focus: the dialog's default button (OK) has the frame.
  EXPECT_TRUE(framed(IDOK));
  EXPECT_FALSE(framed(IDCANCEL));
  SetFocus(item(IDCANCEL));
  EXPECT_TRUE(GetUpdateRect(item(IDOK), nullptr, FALSE));  // OK is to be drawn again
  host::pump();
  EXPECT_TRUE(framed(IDCANCEL));
  EXPECT_FALSE(framed(IDOK));
  // Its focus rectangle: the face inverted, three pixels in.
  repaint(item(IDCANCEL));
  Pixels p(item(IDCANCEL));
  EXPECT_GT(p.count(inverted(sys(COLOR_3DFACE))), 10);
  EXPECT_EQ(p.at(1, 1) == sys(COLOR_3DHILIGHT) || p.at(1, 1) == sys(COLOR_3DLIGHT), true);
}

TEST_F(ControlsLookTest, PushedButtonShowsItsPressedEdge) {
  HWND b = child(u"Button", u"Go", BS_PUSHBUTTON, 10, 10, 60, 24);
  repaint(b);
  EXPECT_EQ(Pixels(b).at(0, 0), sys(COLOR_3DLIGHT));
  SendMessageW(b, BM_SETSTATE, TRUE, 0);
  repaint(b);
  Pixels p(b);
  EXPECT_EQ(p.at(0, 0), sys(COLOR_WINDOWFRAME));
  EXPECT_EQ(p.at(1, 1), sys(COLOR_3DSHADOW));
}

TEST_F(ControlsLookTest, PushLikeCheckBoxIsHeldDownWhileChecked) {
  HWND b = child(u"Button", u"Go", BS_AUTOCHECKBOX | BS_PUSHLIKE, 10, 10, 60, 24);
  repaint(b);
  EXPECT_EQ(Pixels(b).at(0, 0), sys(COLOR_3DLIGHT));
  ASSERT_TRUE(host::click(b));
  repaint(b);
  EXPECT_EQ(Pixels(b).at(0, 0), sys(COLOR_WINDOWFRAME));
}

// --- Disabled controls -----------------------------------------------------------------------

struct GreyCase {
  const char* name;
  int id;  // a control of the sample dialog; 0: a group box made beside them
};

const GreyCase kGrey[] = {{"PushButton", IDCANCEL}, {"CheckBox", kCheck},  {"Label", kLabel},
                          {"Edit", kEdit},          {"ListBox", kListBox}, {"GroupBox", 0}};

class ControlsGreyTest : public ControlsLookTest, public ::testing::WithParamInterface<GreyCase> {};

TEST_P(ControlsGreyTest, DisabledTextIsGrey) {
  dialog();
  HWND c = GetParam().id != 0 ? item(GetParam().id)
                              : child(u"Button", u"Paper", BS_GROUPBOX, 10, 120, 80, 30, 0, dlg_);
  SendMessageW(c, WM_SETFONT, SendMessageW(dlg_, WM_GETFONT, 0, 0), 0);
  host::focus(item(kScroll));  // no selection or highlight on the control
  SetFocus(nullptr);
  repaint(c);
  {
    Pixels p(c);
    EXPECT_GT(p.count(RGB(0, 0, 0)), 3);
    EXPECT_EQ(p.count(sys(COLOR_GRAYTEXT)), 0);
  }
  EnableWindow(c, FALSE);
  repaint(c);
  Pixels p(c);
  EXPECT_EQ(p.count(RGB(0, 0, 0)), 0);
  EXPECT_GT(p.count(sys(COLOR_GRAYTEXT)), 3);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ControlsGreyTest, ::testing::ValuesIn(kGrey),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The parent's brushes ---------------------------------------------------------------------

struct BrushCase {
  const char* name;
  int id;
  std::function<void(HWND)> prepare;  // may be null
  UINT asked;                         // the WM_CTLCOLOR* the control sends
  COLORREF colour;                    // its background then
  POINT probe;                        // from the client's bottom right when negative
};

const BrushCase kBrushes[] = {
    {"Label", kLabel, nullptr, WM_CTLCOLORSTATIC, kStaticColour, {-1, -1}},
    {"CheckBox", kCheck, nullptr, WM_CTLCOLORSTATIC, kStaticColour, {-1, 0}},
    {"Edit", kEdit, nullptr, WM_CTLCOLOREDIT, kEditColour, {-4, -4}},
    {"ReadOnlyEdit",
     kEdit,
     [](HWND e) { SendMessageW(e, EM_SETREADONLY, TRUE, 0); },
     WM_CTLCOLORSTATIC,
     kStaticColour,
     {-4, -4}},
    {"DisabledEdit",
     kEdit,
     [](HWND e) { EnableWindow(e, FALSE); },
     WM_CTLCOLORSTATIC,
     kStaticColour,
     {-4, -4}},
    {"ListBox", kListBox, nullptr, WM_CTLCOLORLISTBOX, kListColour, {4, -4}},
    {"ScrollBar", kScroll, nullptr, WM_CTLCOLORSCROLLBAR, kScrollColour, {-40, -5}},
    {"DropDownListField", kList, nullptr, WM_CTLCOLOREDIT, kEditColour, {-24, 8}},
};

class ControlsBrushTest : public ControlsLookTest,
                          public ::testing::WithParamInterface<BrushCase> {};

TEST_P(ControlsBrushTest, BackgroundIsTheBrushTheDialogAnswered) {
  const BrushCase& k = GetParam();
  dialog();
  SetFocus(nullptr);
  HWND c = item(k.id);
  if (k.prepare) k.prepare(c);
  g_answerColours = true;
  g_asked.clear();
  repaint(c);
  bool asked = false;
  for (const auto& [msg, from] : g_asked) asked = asked || (msg == k.asked && from == c);
  EXPECT_TRUE(asked);
  Pixels p(c);
  const int x = k.probe.x < 0 ? p.width() + k.probe.x : k.probe.x;
  const int y = k.probe.y < 0 ? p.height() + k.probe.y : k.probe.y;
  EXPECT_EQ(p.at(x, y), k.colour);
  // Unanswered, the defaults of DefWindowProcW.
  g_answerColours = false;
  repaint(c);
  EXPECT_NE(Pixels(c).at(x, y), k.colour);
}

INSTANTIATE_TEST_SUITE_P(Controls, ControlsBrushTest, ::testing::ValuesIn(kBrushes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsLookTest, ComboBoxPassesItsEditsColourQuestionOn) {
  dialog();
  SetFocus(nullptr);
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(item(kCombo), &info));
  g_answerColours = true;
  repaint(item(kCombo));
  Pixels p(info.hwndItem);
  EXPECT_EQ(p.at(p.width() - 2, p.height() / 2), kEditColour);
}

// --- Owner draw ------------------------------------------------------------------------------

TEST_F(ControlsLookTest, OwnerDrawnItemsShowTheOwnersBrush) {
  HWND list = child(u"ListBox", u"", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 10, 10, 80, 100, 7);
  for (const char16_t* t : {u"a", u"b", u"c"})
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  SendMessageW(list, LB_SETCURSEL, 1, 0);
  g_drawn.clear();
  repaint(list);
  ASSERT_EQ(g_drawn.size(), 3u);
  const int h = g_drawn[0].rcItem.bottom - g_drawn[0].rcItem.top;
  ASSERT_GT(h, 0);
  EXPECT_EQ(g_drawn[1].rcItem.top, h);  // one row under the other
  EXPECT_EQ(g_drawn[1].itemState & ODS_SELECTED, static_cast<UINT>(ODS_SELECTED));
  Pixels p(list);
  EXPECT_EQ(p.at(40, h / 2), kOwnerItem);
  EXPECT_EQ(p.at(40, h + h / 2), kOwnerSelected);
  EXPECT_EQ(p.at(40, 3 * h + 2), sys(COLOR_WINDOW));

  HWND button = child(u"Button", u"", BS_OWNERDRAW, 100, 10, 40, 20, 8);
  repaint(button);
  EXPECT_EQ(Pixels(button).at(20, 10), kOwnerItem);

  // An owner-drawn field with nothing chosen is item -1.
  HWND combo = child(u"ComboBox", u"", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 150,
                     10, 100, 120, 9);
  g_drawn.clear();
  repaint(combo);
  ASSERT_FALSE(g_drawn.empty());
  EXPECT_EQ(g_drawn[0].CtlType, static_cast<UINT>(ODT_COMBOBOX));
  EXPECT_EQ(g_drawn[0].itemID, static_cast<UINT>(-1));
  EXPECT_EQ(g_drawn[0].itemState & ODS_COMBOBOXEDIT, static_cast<UINT>(ODS_COMBOBOXEDIT));
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"x"));
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  repaint(combo);
  Pixels c(combo);
  EXPECT_EQ(c.at(10, 8), kOwnerItem);
}

TEST_F(ControlsLookTest, FixedOwnerDrawnListTakesItsRowHeightAndTellsWhenDisabled) {
  HWND list = child(u"ListBox", u"", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 10, 10, 80, 100, 7);
  HWND plain = child(u"ListBox", u"", 0, 100, 10, 80, 100, 8);
  for (HWND w : {list, plain})
    for (const char16_t* t : {u"a", u"b"})
      SendMessageW(w, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  const LRESULT fontHeight = SendMessageW(plain, LB_GETITEMHEIGHT, 0, 0);
  EXPECT_EQ(SendMessageW(plain, LB_SETITEMHEIGHT, 0, 30), 0);
  EXPECT_EQ(SendMessageW(plain, LB_GETITEMHEIGHT, 0, 0), fontHeight) << "not owner-drawn";
  // Index -1 and 0 alike set the one height of every row.
  EXPECT_EQ(SendMessageW(list, LB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 30), 0);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 30);
  EXPECT_EQ(SendMessageW(list, LB_SETITEMHEIGHT, 0, 24), 0);
  EXPECT_EQ(SendMessageW(list, LB_SETITEMHEIGHT, 0, 256), LB_ERR);
  EnableWindow(list, FALSE);
  g_drawn.clear();
  repaint(list);
  ASSERT_EQ(g_drawn.size(), 2u);
  EXPECT_EQ(g_drawn[1].rcItem.top, 24);
  EXPECT_EQ(g_drawn[1].rcItem.bottom, 48);
  EXPECT_EQ(g_drawn[0].itemState & ODS_DISABLED, static_cast<UINT>(ODS_DISABLED));
}

// --- Text: password characters, the chosen item, alignment -------------------------------

TEST_F(ControlsLookTest, PasswordEditShowsItsCharacterInPlaceOfEachLetter) {
  HWND secret = child(u"Edit", u"xyz", ES_PASSWORD, 10, 10, 80, 20);
  HWND stars = child(u"Edit", u"***", 0, 10, 40, 80, 20);
  HWND plain = child(u"Edit", u"xyz", 0, 10, 70, 80, 20);
  // A face whose letters differ (the box font draws every character alike).
  LOGFONTW lf{};
  lf.lfHeight = -13;
  std::u16string_view name(u"DejaVu Sans");
  std::copy(name.begin(), name.end(), lf.lfFaceName);
  HFONT sans = CreateFontIndirectW(&lf);
  for (HWND e : {secret, stars, plain})
    SendMessageW(e, WM_SETFONT, reinterpret_cast<WPARAM>(sans), 0);
  repaint(parent());
  const auto shown = Pixels(secret).all();
  EXPECT_GT(Pixels(plain).count(RGB(0, 0, 0)), 3);
  EXPECT_GT(Pixels(secret).count(RGB(0, 0, 0)), 3);
  EXPECT_EQ(shown, Pixels(stars).all());
  EXPECT_NE(shown, Pixels(plain).all());
  SendMessageW(secret, EM_SETPASSWORDCHAR, u'#', 0);
  SetWindowTextW(stars, u"###");
  repaint(parent());
  EXPECT_EQ(Pixels(secret).all(), Pixels(stars).all());
  DestroyWindow(std::exchange(parent_, nullptr));
  DeleteObject(sans);
}

TEST_F(ControlsLookTest, DropDownListShowsTheChosenItem) {
  dialog();
  HWND combo = item(kList);
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  RECT field{0, 0, 0, 0};
  {
    Pixels p(combo);
    field = RECT{2, 2, p.width() - 20, 16};
    EXPECT_EQ(p.count(RGB(0, 0, 0), &field), 0);
  }
  ASSERT_TRUE(host::choose(combo, 1));
  ASSERT_EQ(GetFocus(), combo);
  repaint(combo);
  std::vector<COLORREF> letter;
  {
    // Focused: the chosen text on the highlight.
    Pixels p(combo);
    EXPECT_GT(p.count(sys(COLOR_HIGHLIGHT), &field), 10);
    EXPECT_GT(p.count(sys(COLOR_HIGHLIGHTTEXT), &field), 3);
  }
  host::focus(item(kEdit));
  repaint(combo);
  {
    Pixels p(combo);
    EXPECT_EQ(p.count(sys(COLOR_HIGHLIGHT), &field), 0);
    EXPECT_GT(p.count(RGB(0, 0, 0), &field), 3);
    letter = p.all();
  }
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  repaint(combo);
  EXPECT_NE(Pixels(combo).all(), letter);
  // Dropped, the list shows under the field with its items.
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  repaint(combo);  // over its neighbours, as the list drops in front of them
  RECT comboRect{}, listRect{};
  GetWindowRect(combo, &comboRect);
  GetWindowRect(info.hwndList, &listRect);
  EXPECT_TRUE(IsWindowVisible(info.hwndList));
  EXPECT_GT(listRect.top, comboRect.top);
  EXPECT_LT(listRect.top, comboRect.top + 40);
  Pixels list(info.hwndList);
  EXPECT_GT(list.count(sys(COLOR_HIGHLIGHT)), 10);  // "A4", the chosen item
}

struct AlignCase {
  const char* name;
  const char16_t* cls;
  DWORD style;
  int first, last;  // the columns of "ab"'s frames (each character's sides at 1 and 6)
};

const AlignCase kAlign[] = {
    {"StaticLeft", u"Static", SS_LEFT, 1, 14},
    {"StaticCenter", u"Static", SS_CENTER, 43, 56},
    {"StaticRight", u"Static", SS_RIGHT, 85, 98},
    {"StaticSimple", u"Static", SS_SIMPLE, 1, 14},
    {"EditLeft", u"Edit", ES_LEFT, 2, 15},
    {"EditCenter", u"Edit", ES_CENTER, 43, 56},
    {"EditRight", u"Edit", ES_RIGHT, 84, 97},
    {"CheckBox", u"Button", BS_AUTOCHECKBOX, 18, 31},
    {"CheckBoxLeftText", u"Button", BS_AUTOCHECKBOX | BS_LEFTTEXT, 1, 14},
    {"CheckBoxLeftTextRight", u"Button", BS_AUTOCHECKBOX | BS_LEFTTEXT | BS_RIGHT, 68, 81},
    {"RadioRight", u"Button", BS_AUTORADIOBUTTON | BS_RIGHT, 85, 98},
    {"PushButton", u"Button", BS_PUSHBUTTON, 43, 56},
    {"PushButtonLeft", u"Button", BS_PUSHBUTTON | BS_LEFT, 4, 17},
};

class ControlsAlignTest : public ControlsLookTest,
                          public ::testing::WithParamInterface<AlignCase> {};

TEST_P(ControlsAlignTest, TextStandsWhereTheStyleSays) {
  const AlignCase& k = GetParam();
  HWND c = child(k.cls, u"ab", k.style, 10, 10, 100, 24);
  SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(boxFont()), TRUE);
  repaint(c);
  const auto cols = Pixels(c).columns(RGB(0, 0, 0));
  EXPECT_EQ(cols.first, k.first);
  EXPECT_EQ(cols.second, k.last);
}

INSTANTIATE_TEST_SUITE_P(Styles, ControlsAlignTest, ::testing::ValuesIn(kAlign),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsLookTest, LabelUnderlinesItsPrefixedCharacter) {
  HWND marked = child(u"Static", u"&ab", SS_LEFT, 10, 10, 100, 24);
  HWND plain = child(u"Static", u"&ab", SS_LEFT | SS_NOPREFIX, 10, 40, 100, 24);
  for (HWND c : {marked, plain})
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(boxFont()), TRUE);
  repaint(parent());
  // Row 14 of the box font is its underline; SS_NOPREFIX draws "&" as a third character.
  const RECT underline{0, 14, 100, 15};
  EXPECT_EQ(Pixels(marked).count(RGB(0, 0, 0), &underline), 8);
  EXPECT_EQ(Pixels(marked).columns(RGB(0, 0, 0)).second, 14);
  EXPECT_EQ(Pixels(plain).count(RGB(0, 0, 0), &underline), 0);
  EXPECT_EQ(Pixels(plain).columns(RGB(0, 0, 0)).second, 22);
}

TEST_F(ControlsLookTest, EditHighlightsItsSelectionWhileFocused) {
  HWND e = child(u"Edit", u"abcd", 0, 10, 10, 100, 24);
  SendMessageW(e, WM_SETFONT, reinterpret_cast<WPARAM>(boxFont()), TRUE);
  SendMessageW(e, EM_SETSEL, 1, 3);
  repaint(e);
  EXPECT_EQ(Pixels(e).count(sys(COLOR_HIGHLIGHT)), 0);  // not focused: no selection shown
  SetFocus(e);
  repaint(e);
  Pixels p(e);
  // "bc" from x 9 (the margin and one character) to 25, the line's height.
  EXPECT_EQ(p.at(9, 2), sys(COLOR_HIGHLIGHT));
  EXPECT_EQ(p.at(24, 2), sys(COLOR_HIGHLIGHT));
  EXPECT_NE(p.at(8, 2), sys(COLOR_HIGHLIGHT));
  EXPECT_NE(p.at(25, 2), sys(COLOR_HIGHLIGHT));
  EXPECT_EQ(p.at(10, 7), sys(COLOR_HIGHLIGHTTEXT));  // "b"'s left side
}

TEST_F(ControlsLookTest, EditLaysItsTextOutInTheFormattingRectangle) {
  HWND e = child(u"Edit", u"ab", 0, 10, 10, 100, 24);
  SendMessageW(e, WM_SETFONT, reinterpret_cast<WPARAM>(boxFont()), TRUE);
  auto rectOf = [&] {
    RECT r{-1, -1, -1, -1};
    SendMessageW(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  };
  auto firstBlackRow = [&] {
    repaint(e);
    Pixels p(e);
    for (int y = 0; y < p.height(); ++y) {
      const RECT row{0, y, p.width(), y + 1};
      if (p.count(RGB(0, 0, 0), &row) > 0) return y;
    }
    return -1;
  };
  // By default the client less a pixel at each side; the frames' tops are row 2 of a line.
  RECT r = rectOf();
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 99);
  EXPECT_EQ(r.bottom, 24);
  EXPECT_EQ(firstBlackRow(), 2);
  const RECT inset{4, 6, 90, 18};
  SendMessageW(e, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&inset));
  r = rectOf();
  EXPECT_EQ(r.left, 4);
  EXPECT_EQ(r.top, 6);
  EXPECT_EQ(r.right, 90);
  EXPECT_EQ(r.bottom, 18);
  EXPECT_EQ(firstBlackRow(), 8);
  EXPECT_EQ(Pixels(e).columns(RGB(0, 0, 0)).first, 5);
  SendMessageW(e, EM_SETRECT, 0, 0);  // the default again
  EXPECT_EQ(rectOf().top, 0);
  EXPECT_EQ(firstBlackRow(), 2);
}

TEST_F(ControlsLookTest, MultilineEditDrawsEachLine) {
  HWND e = child(u"Edit", u"ab\r\ncd", ES_MULTILINE, 10, 10, 100, 60);
  SendMessageW(e, WM_SETFONT, reinterpret_cast<WPARAM>(boxFont()), TRUE);
  repaint(e);
  Pixels p(e);
  // Rows 7 and 23 of the two lines (one margin pixel down) show both characters' sides.
  const RECT first{0, 8, 100, 9}, second{0, 24, 100, 25}, third{0, 40, 100, 41};
  EXPECT_EQ(p.count(RGB(0, 0, 0), &first), 4);
  EXPECT_EQ(p.count(RGB(0, 0, 0), &second), 4);
  EXPECT_EQ(p.count(RGB(0, 0, 0), &third), 0);
  // Without a horizontal scroll the words break at the right edge (40 pixels: "ab cd" is 40
  // with its margins too wide); with ES_AUTOHSCROLL the line runs on, cut at the edge.
  struct Case {
    DWORD style;
    int secondLine;  // black pixels on the second line's row 7
  };
  for (const Case& k : {Case{ES_MULTILINE, 4}, Case{ES_MULTILINE | ES_AUTOHSCROLL, 0}}) {
    HWND narrow = child(u"Edit", u"ab cd", k.style, 120, 10, 40, 60);
    SendMessageW(narrow, WM_SETFONT, reinterpret_cast<WPARAM>(boxFont()), TRUE);
    repaint(narrow);
    Pixels q(narrow);
    const RECT one{0, 8, 40, 9}, two{0, 24, 40, 25};
    EXPECT_EQ(q.count(RGB(0, 0, 0), &two), k.secondLine);
    EXPECT_GE(q.count(RGB(0, 0, 0), &one), 4);
    DestroyWindow(narrow);
  }
}

// A static's icon or bitmap named by its text, drawn at its top left as DrawIconEx and
// BitBlt draw them on the face colour.
TEST_F(ControlsLookTest, ImageStaticsShowTheImageTheirTextNames) {
  struct Case {
    DWORD style;
    const char16_t* name;
  };
  for (const Case& k : {Case{SS_ICON, u"#64062"}, Case{SS_BITMAP, u"#31120"}}) {
    HWND c = CreateWindowExW(0, u"Static", k.name, WS_CHILD | WS_VISIBLE | k.style, 10, 10, 40, 40,
                             parent(), nullptr, lib_, nullptr);
    ASSERT_NE(c, nullptr);
    HANDLE image = reinterpret_cast<HANDLE>(
        SendMessageW(c, k.style == SS_ICON ? STM_GETICON : STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(image, nullptr);
    repaint(c);
    HDC screen = GetDC(c);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bm = CreateCompatibleBitmap(screen, 40, 40);
    HGDIOBJ old = SelectObject(mem, bm);
    RECT all{0, 0, 40, 40};
    FillRect(mem, &all, GetSysColorBrush(COLOR_3DFACE));
    if (k.style == SS_ICON) {
      DrawIconEx(mem, 0, 0, static_cast<HICON>(image), 0, 0, 0, nullptr, DI_NORMAL);
    } else {
      HDC src = CreateCompatibleDC(screen);
      HGDIOBJ was = SelectObject(src, image);
      BitBlt(mem, 0, 0, 40, 40, src, 0, 0, SRCCOPY);
      SelectObject(src, was);
      DeleteDC(src);
    }
    int differ = 0, drawn = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        differ += GetPixel(mem, x, y) != GetPixel(screen, x, y) ? 1 : 0;
        drawn += GetPixel(screen, x, y) != sys(COLOR_3DFACE) ? 1 : 0;
      }
    EXPECT_EQ(differ, 0) << (k.style == SS_ICON ? "icon" : "bitmap");
    EXPECT_GT(drawn, 0);
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
    ReleaseDC(c, screen);
    DestroyWindow(c);
  }
}

// --- Static rectangles, frames and lines -----------------------------------------------------

struct ShapeCase {
  const char* name;
  DWORD style;
  COLORREF edge;    // at (0, 0)
  COLORREF centre;  // at the middle; the parent's white where the shape leaves it
};

const ShapeCase kShapes[] = {
    {"BlackRect", SS_BLACKRECT, sys(COLOR_3DDKSHADOW), sys(COLOR_3DDKSHADOW)},
    {"GrayFrame", SS_GRAYFRAME, sys(COLOR_3DSHADOW), RGB(255, 255, 255)},
    {"WhiteRect", SS_WHITERECT, sys(COLOR_3DHILIGHT), sys(COLOR_3DHILIGHT)},
    {"EtchedFrame", SS_ETCHEDFRAME, sys(COLOR_3DSHADOW), RGB(255, 255, 255)},
    {"SunkenLabel", SS_LEFT | SS_SUNKEN, sys(COLOR_3DSHADOW), sys(COLOR_3DFACE)},
};

class ControlsShapeTest : public ControlsLookTest,
                          public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ControlsShapeTest, StaticDrawsItsShape) {
  HWND c = child(u"Static", u"", GetParam().style, 10, 10, 30, 20);
  HDC dc = GetDC(parent());
  RECT all{0, 0, 320, 240};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(parent(), dc);
  repaint(c);
  Pixels p(c);
  EXPECT_EQ(p.at(0, 0), GetParam().edge);
  EXPECT_EQ(p.at(15, 10), GetParam().centre);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ControlsShapeTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsLookTest, EtchedLineAndHiddenStatics) {
  HWND line = child(u"Static", u"", SS_ETCHEDHORZ, 10, 10, 30, 2);
  HWND hidden = child(u"Static", u"", SS_BLACKRECT, 10, 40, 30, 20);
  ShowWindow(hidden, SW_HIDE);
  HDC dc = GetDC(parent());
  RECT all{0, 0, 320, 240};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(parent(), dc);
  repaint(parent());
  Pixels p(line);
  EXPECT_EQ(p.at(5, 0), sys(COLOR_3DSHADOW));
  EXPECT_EQ(p.at(5, 1), sys(COLOR_3DHILIGHT));
  // A hidden control paints nothing, even when its parent's whole tree is redrawn.
  EXPECT_EQ(Pixels(parent()).at(20, 50), RGB(255, 255, 255));
}

// --- List boxes and scroll bars --------------------------------------------------------------

TEST_F(ControlsLookTest, ListBoxHighlightsTheChoiceAndScrollsWhenFull) {
  dialog();
  HWND list = item(kListBox);
  ASSERT_TRUE(host::choose(list, 1));
  repaint(list);
  TEXTMETRICW tm{};
  {
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
  }
  const int row = tm.tmHeight;
  Pixels p(list);
  // The border is non-client: the rows start at the client's top left.
  const RECT first{0, 0, p.width(), row}, second{0, row, p.width(), 2 * row};
  EXPECT_EQ(p.count(sys(COLOR_HIGHLIGHT), &first), 0);
  EXPECT_GT(p.count(sys(COLOR_HIGHLIGHT), &second), 10);
  // No bar while everything fits; the up arrow's face once it does not.
  const POINT arrow{p.width() - 4, 4};  // inside the up arrow's edge, off its arrow
  EXPECT_EQ(p.at(arrow.x, arrow.y), sys(COLOR_WINDOW));
  for (int i = 0; i < 20; ++i)
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"More"));
  repaint(list);
  // The bar is the client area's unless the window keeps a non-client place for it.
  RECT place{};
  GetWindowRect(list, &place);
  if (place.right - place.left == p.width()) {
    EXPECT_EQ(Pixels(list).at(arrow.x, arrow.y), sys(COLOR_3DFACE));
  }
  // The last item chosen is scrolled into sight: on the last whole row, highlighted.
  ASSERT_TRUE(host::choose(list, 21));
  repaint(list);
  Pixels last(list);
  const int rows = last.height() / row;
  // (A column left of the text, inside the focus rectangle.)
  const RECT bottom{1, 1 + (rows - 1) * row, 2, rows * row - 1};
  const RECT top{1, 1, 2, row - 1};
  EXPECT_EQ(last.count(sys(COLOR_HIGHLIGHT), &bottom), row - 2);
  EXPECT_EQ(last.count(sys(COLOR_HIGHLIGHT), &top), 0);
}

TEST_F(ControlsLookTest, ScrollBarThumbFollowsThePosition) {
  dialog();
  HWND bar = item(kScroll);
  const int arrow = GetSystemMetrics(SM_CXVSCROLL);
  SetScrollRange(bar, SB_CTL, 0, 10, TRUE);
  SetScrollPos(bar, SB_CTL, 0, TRUE);
  repaint(bar);
  Pixels p(bar);
  const int y = p.height() / 2, nearStart = arrow + 4, nearEnd = p.width() - arrow - 5;
  const COLORREF track = sys(COLOR_SCROLLBAR);
  EXPECT_EQ(p.at(nearStart, y), sys(COLOR_3DFACE));
  EXPECT_EQ(p.at(nearEnd, y), track);
  SetScrollPos(bar, SB_CTL, 10, TRUE);
  repaint(bar);
  EXPECT_EQ(p.at(nearStart, y), track);
  EXPECT_EQ(p.at(nearEnd, y), sys(COLOR_3DFACE));
  // Disabled: grey arrows, no thumb.
  const RECT leftArrow{0, 0, arrow, p.height()};
  EXPECT_GT(p.count(sys(COLOR_BTNTEXT), &leftArrow), 0);
  EnableWindow(bar, FALSE);
  repaint(bar);
  EXPECT_EQ(p.count(sys(COLOR_BTNTEXT), &leftArrow), 0);
  EXPECT_GT(p.count(sys(COLOR_GRAYTEXT), &leftArrow), 0);
  EXPECT_EQ(p.at(nearEnd, y), track);
}

// --- Resolution ------------------------------------------------------------------------------

TEST_F(ControlsLookTest, CheckBoxSquareGrowsWithTheScreenDpi) {
  // The square's top edge: a row of the shadow colour one pixel short of its side.
  auto topEdgeAt = [&](int dpi) {
    host::setScreenDpi(dpi);
    HWND box = child(u"Button", u"", BS_AUTOCHECKBOX, 10, 10, 60, 30);
    repaint(box);
    Pixels p(box);
    int best = 0;
    for (int y = 0; y < p.height(); ++y) {
      const RECT row{0, y, 40, y + 1};
      best = std::max(best, p.count(sys(COLOR_3DSHADOW), &row));
    }
    DestroyWindow(box);
    return best;
  };
  EXPECT_EQ(topEdgeAt(96), 13 - 1);
  EXPECT_EQ(topEdgeAt(144), 20 - 1);
  host::setScreenDpi(96);
}

}  // namespace controls_look_test
