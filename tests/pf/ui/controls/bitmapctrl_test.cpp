// tests/pf/ui/controls/bitmapctrl_test.cpp - picture controls on the picture bench
// The factory's picture and icon rows; which bitmap an option names and where it is
// found; the picture stretched by the resolution with its control grown, its magenta
// areas showing the dialog; nothing drawn for a missing picture; the mixed picture's
// hidden options drawn in order at their offsets; clicks that step through the options
// (wrapping to the first selectable one, the collation cycle, a double click as two
// clicks), open a dialog or show the hand; and the window procedure given back.
#include "qvui/controls/bitmapctrl.h"

#include "picture_bench.h"
#include "qvui/controls/ctrcreator.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/iconctrl.h"

#include "host/window.h"
#include "win/resource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace bitmapctrl_test {
namespace {

using namespace Qvpf;

// Adds nothing to the bench; it is the common base that the suites with parameters below combine
// with their own case types.
class BitmapCtrlTest : public pftest::PictureBenchTest {};

// --- The factory's rows ----------------------------------------------------------------------

struct RowCase {
  const char* name;
  int32_t layoutType;
  // Held by pointer because a type_info object cannot be copied into the table.
  const std::type_info* made;
};
const RowCase kRows[] = {
    {"BMP_D910_Sheet", 20, &typeid(CBitmapCtrl)},
    {"BMP_D910_Details", 21, &typeid(CActionBitmap)},           // "*Action:" OpenDialog <name>
    {"BMP_D910_SheetClick", 21, &typeid(CSelectOptionBitmap)},  // options
    {"BMP_D910_Note", 21, &typeid(CClickBitmap)},               // neither
    {"ICO_D910_Stamp", 22, &typeid(CIconCtrl)},
    {"ICO_D910_StampButton", 23, &typeid(CClickIconCtrl)},
};

class PictureRowTest : public BitmapCtrlTest, public ::testing::WithParamInterface<RowCase> {};

// Layout type 21 covers three classes, so the number alone does not settle which one is made. The
// rows give the factory a feature with an action, one with options and one with neither, all under
// the same type.
TEST_P(PictureRowTest, FactoryMakesTheClassOfTheLayoutType) {
  const RowCase& c = GetParam();
  // Checks the sample data before the factory, so that a changed layout shows up here and not as a
  // wrong class further down.
  ASSERT_EQ(m_data.GetLayoutTypeID(c.name), c.layoutType) << "the sample's layout";
  CCtrCreator creator(m_info.get(), &m_data);
  std::unique_ptr<CCtrlBase> control(
      creator.CreateControl(c.name, m_screen->Dialog(), kBenchTemplate, nullptr));
  ASSERT_NE(control, nullptr);
  // typeid on a reference to a polymorphic object gives the class it was really made as. Comparing
  // type indexes asks for exactly that class; a dynamic_cast would also let a class derived from
  // it through.
  const CCtrlBase& made = *control;
  EXPECT_EQ(std::type_index(typeid(made)), std::type_index(*c.made));
  EXPECT_EQ(control->GetLabelSuffixId(), 3);
  EXPECT_EQ(control->GetControlName(), c.name);
  if (auto* button = dynamic_cast<CClickIconCtrl*>(control.get())) {
    EXPECT_EQ(button->GetIconPosition().x, 8);
    EXPECT_EQ(button->GetIconPosition().y, 8);
  }
}
INSTANTIATE_TEST_SUITE_P(Table, PictureRowTest, ::testing::ValuesIn(kRows),
                         [](const auto& i) { return pftest::TestNameOf(i.param.name); });

// --- Which bitmap, from which library ---------------------------------------------------------

struct SourceCase {
  const char* option;
  uint32_t id;
  bool found;  // a library of the list, or of "Layout", holds it
};
// Id 0 asks for no bitmap: the library search then answers the first library that loads,
// and nothing is loaded from it.
const SourceCase kSources[] = {
    {"Blue", 40800, true},  {"Green", 40801, true},
    {"Spare", 40807, true},  // in the second library of "String"
    {"Lost", 40807, false},  // the list and "Layout" name tq7140res.dll only
    {"Blank", 0, false},     // no "*Bitmap:"
};

class PictureSourceTest : public BitmapCtrlTest,
                          public ::testing::WithParamInterface<SourceCase> {};

// "Spare" and "Lost" name the same bitmap, 40807, and differ only in the libraries searched. The
// control must therefore report the id it was told even when no library holds it, and keep the
// finding of the bitmap as a separate step.
TEST_P(PictureSourceTest, TheOptionNamesTheBitmapAndItsLibrary) {
  const SourceCase& c = GetParam();
  Set("SheetColour", c.option);
  auto* picture = Add<CBitmapCtrl>("BMP_D910_Sheet");
  ASSERT_NE(picture, nullptr);
  picture->Update();
  EXPECT_EQ(picture->GetBitmapId(), c.id);
  if (c.id != 0) {
    HMODULE module = picture->FindBitmapModule(c.id);
    EXPECT_EQ(module != nullptr, c.found);
    if (module != nullptr) {
      // A module that is not null proves only that some library was answered. Looking the resource
      // up in it shows that the search stopped at a library that holds the bitmap.
      EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(c.id), RT_BITMAP), nullptr);
    }
  }
  RECT size{};
  // The size is available just when the bitmap is found, so it fails both for "Blank", which has
  // no id, and for "Lost", which has an id but no library.
  EXPECT_EQ(picture->GetBitmapSize(size), c.found);
}
INSTANTIATE_TEST_SUITE_P(Table, PictureSourceTest, ::testing::ValuesIn(kSources),
                         [](const auto& i) { return std::string(i.param.option); });

TEST_F(BitmapCtrlTest, FeatureWithoutOptionsShowsItsOwnPicture) {
  auto* note = Add<CClickBitmap>("BMP_D910_Note");
  ASSERT_NE(note, nullptr);
  note->Update();
  // With no option to ask, the bitmap id has to come from the feature itself.
  EXPECT_EQ(note->GetDspInfo()->GetOptionCount(), 0u);
  EXPECT_EQ(note->GetBitmapId(), 40801u);
  EXPECT_FALSE(note->IsImageMixed());
}

// --- Drawing ---------------------------------------------------------------------------------

struct ScaleCase {
  int dpi;
  int width, height;  // the 100 x 50 picture on the screen
};
// The factor is the DPI divided by 96: at 144 it is 1.5, which turns 100 x 50 into 150 x 75.
const ScaleCase kScales[] = {{96, 100, 50}, {144, 150, 75}};

class PictureScaleTest : public BitmapCtrlTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(PictureScaleTest, PictureIsStretchedAndItsMagentaShowsTheDialog) {
  const ScaleCase& c = GetParam();
  OpenAt(c.dpi);
  auto* picture = Add<CBitmapCtrl>("BMP_D910_Sheet");
  ASSERT_NE(picture, nullptr);
  const SIZE before = ItemSize(kSheet);
  // Precondition of the growth check: an item already as wide as the picture could not show that
  // the control grew.
  ASSERT_LT(before.cx, c.width) << "the template's item is smaller than the picture";
  Show();
  EXPECT_EQ(picture->GetPictureWidth(), c.width);
  EXPECT_EQ(picture->GetPictureHeight(), c.height);
  const SIZE grown = ItemSize(kSheet);
  EXPECT_EQ(grown.cx, c.width) << "the control grows to the scaled picture";
  EXPECT_EQ(grown.cy, c.height);
  const host::Picture shot = Shot();
  const COLORREF back = Background(shot);
  const double s = c.dpi / 96.0;
  // Takes a point of the unscaled 100 x 50 picture and finds it on the screen, cutting off
  // fractions. At 144 DPI the point (97, 48) becomes (145, 72), still inside the 150 x 75 picture.
  auto at = [&](int x, int y) {
    return PixelOf(shot, kSheet, static_cast<int>(x * s), static_cast<int>(y * s));
  };
  EXPECT_EQ(at(20, 10), RGB(40, 90, 200)) << "the sheet";
  EXPECT_EQ(at(8, 25), RGB(10, 40, 120)) << "its edge";
  EXPECT_EQ(at(50, 25), back) << "the magenta window";
  EXPECT_EQ(at(2, 2), back) << "the magenta margin";
  EXPECT_EQ(at(97, 48), back);
  // The last column and row of the stretched picture are still the picture's.
  EXPECT_EQ(PixelOf(shot, kSheet, c.width - 1, c.height / 2), back);
  // The sheet's right edge, in the same colour as its left one. At 144 DPI column 91 lands on 136,
  // which a picture drawn without stretching, ending at column 99, would never reach.
  EXPECT_EQ(PixelOf(shot, kSheet, static_cast<int>(91 * s), c.height / 2), RGB(10, 40, 120));
}
INSTANTIATE_TEST_SUITE_P(Dpi, PictureScaleTest, ::testing::ValuesIn(kScales),
                         [](const auto& i) { return "At" + std::to_string(i.param.dpi); });

TEST_F(BitmapCtrlTest, MissingPicturesDrawNothing) {
  // Two ways to end up without a picture: "Blank" names no bitmap at all, "Lost" names one that no
  // library of its list holds. The bench is opened again for each, so the second does not look at
  // what the first left behind.
  for (const char* option : {"Blank", "Lost"}) {
    OpenAt(96);
    Set("SheetColour", option);
    auto* picture = Add<CBitmapCtrl>("BMP_D910_Sheet");
    ASSERT_NE(picture, nullptr);
    const SIZE before = ItemSize(kSheet);
    Show();
    const host::Picture shot = Shot();
    const COLORREF back = Background(shot);
    // Looks at every pixel the item had before the screen was shown. The fatal check ends the test
    // at the first wrong pixel instead of reporting thousands of them.
    for (int y = 0; y < before.cy; ++y)
      for (int x = 0; x < before.cx; ++x)
        ASSERT_EQ(PixelOf(shot, kSheet, x, y), back) << option << " at " << x << "," << y;
    EXPECT_EQ(ItemSize(kSheet).cx, before.cx) << option << ": nothing to grow to";
    EXPECT_EQ(picture->GetPictureWidth(), 0) << option;
  }
}

TEST_F(BitmapCtrlTest, MixedPictureDrawsTheHiddenOptionsInOrderAtTheirOffsets) {
  auto* mixed = Add<CBitmapCtrl>("BMP_D910_Finishing");
  ASSERT_NE(mixed, nullptr);
  const SIZE size = ItemSize(kFinishing);
  Show();
  ASSERT_TRUE(mixed->IsImageMixed());
  // Sheet, Staple and Fold are hidden by the rules, Punch is not.
  const std::vector<BitmapLayer>& layers = mixed->GetLayers();
  // Fatal, because the loop below reads three layers by index.
  ASSERT_EQ(layers.size(), 3u);
  // Bitmap id, left and top offset, and flag, in drawing order. A hidden option is what puts a
  // layer on this picture, so Punch, which is not hidden, has no entry.
  const BitmapLayer expected[] = {{40803, 4, 2, 1}, {40804, 10, 6, 1}, {40806, 44, 0, 1}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(layers[i].id, expected[i].id) << i;
    EXPECT_EQ(layers[i].x, expected[i].x) << i;
    EXPECT_EQ(layers[i].y, expected[i].y) << i;
    EXPECT_EQ(layers[i].flag, 1) << i;
  }
  const host::Picture shot = Shot();
  const COLORREF back = Background(shot);
  EXPECT_EQ(PixelOf(shot, kFinishing, 20, 20), RGB(255, 255, 255)) << "the sheet at (4, 2)";
  EXPECT_EQ(PixelOf(shot, kFinishing, 4, 20), RGB(128, 128, 128)) << "its edge";
  // Point (15, 9) lies in both the sheet at (4, 2) and the staple at (10, 6), where it is the
  // staple's own point (5, 3). The dark colour shows that the later layer is drawn on top, and the
  // white three rows higher shows that magenta in an upper layer leaves the lower one visible.
  EXPECT_EQ(PixelOf(shot, kFinishing, 15, 9), RGB(48, 48, 48)) << "the staple over the sheet";
  EXPECT_EQ(PixelOf(shot, kFinishing, 15, 6), RGB(255, 255, 255)) << "the staple's magenta";
  // The fold starts at row 0 and the sheet only at row 2, so row 1 has no sheet beneath it: a
  // layer is not cut to the one drawn before it.
  EXPECT_EQ(PixelOf(shot, kFinishing, 45, 1), RGB(0, 90, 220)) << "the fold above the sheet";
  EXPECT_EQ(PixelOf(shot, kFinishing, 45, 20), RGB(0, 90, 220)) << "and over it";
  EXPECT_EQ(PixelOf(shot, kFinishing, 44, 20), RGB(255, 255, 255)) << "the fold's magenta";
  EXPECT_EQ(PixelOf(shot, kFinishing, 11, 33), RGB(255, 255, 255)) << "the punch not drawn";
  EXPECT_EQ(PixelOf(shot, kFinishing, 1, 1), back) << "outside the sheet";
  EXPECT_EQ(PixelOf(shot, kFinishing, size.cx - 1, size.cy - 1), back);
  EXPECT_EQ(ItemSize(kFinishing).cx, size.cx) << "a mixed picture keeps its size";

  // Without the rules no option is hidden: nothing is drawn.
  Set("PictureLayers", "None");
  // The same control is refreshed and the messages are pumped before the second picture is taken.
  // Points (20, 20) and (15, 9) were white and dark a moment ago, so finding the background there
  // shows that the old layers are gone and not just that no new ones were added.
  m_screen->Refresh();
  host::pump();
  const host::Picture plain = Shot();
  EXPECT_TRUE(mixed->GetLayers().empty());
  EXPECT_EQ(PixelOf(plain, kFinishing, 20, 20), back);
  EXPECT_EQ(PixelOf(plain, kFinishing, 15, 9), back);
}

// --- Clicks ------------------------------------------------------------------------------------

struct WrapCase {
  const char* name;
  const char* level;
  const char* from;
  const char* to;
};
// A click moves on in the order of the options. "Blank" is the last, so the step goes round to
// "Blue"; when the level dims "Blue", it goes on to "Green". "Lost" and "Blank" have no picture to
// show and still take part, because the state of the option decides and not its bitmap.
const WrapCase kWraps[] = {
    {"Next", "Normal", "Blue", "Green"},
    {"WrapsToTheFirst", "Normal", "Blank", "Blue"},
    {"WrapsPastADimmedOne", "DimBlue", "Blank", "Green"},
    {"ToTheLast", "Normal", "Lost", "Blank"},
};

class SelectOptionClickTest : public BitmapCtrlTest,
                              public ::testing::WithParamInterface<WrapCase> {};

TEST_P(SelectOptionClickTest, ClickSelectsTheNextSelectableOption) {
  const WrapCase& c = GetParam();
  Set("PictureLevel", c.level);
  Set("SheetColour", c.from);
  auto* picture = dynamic_cast<CSelectOptionBitmap*>(Create("BMP_D910_SheetClick"));
  ASSERT_NE(picture, nullptr);
  Show();
  // Counted after Show, so that the passes of the setup stay out of the difference.
  const int passes = m_screen->RefreshPasses();
  ASSERT_TRUE(host::click(m_screen->Item(kSheetClick)));
  EXPECT_EQ(Current("SheetColour"), c.to);
  EXPECT_EQ(m_screen->RefreshPasses(), passes + 1) << "one refresh";
  EXPECT_FALSE(picture->IsClicked()) << "cleared by the redraw";
}
INSTANTIATE_TEST_SUITE_P(Table, SelectOptionClickTest, ::testing::ValuesIn(kWraps),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(BitmapCtrlTest, DoubleClickArrivesAsTwoClicksAndStaticsKeepTheirStyle) {
  ASSERT_NE(Create("BMP_D910_SheetClick"), nullptr);
  Show();
  // Windows sends the second press of a double click as a message of its own when the window class
  // has CS_DBLCLKS. The control has to treat that message as a click too, or the option would stop
  // at "Green".
  ASSERT_TRUE(host::doubleClick(m_screen->Item(kSheetClick)));
  EXPECT_EQ(Current("SheetColour"), "Red") << "Blue, Green, Red";
  // The style belongs to the window class and is shared by its windows. Removing it for the
  // picture's sake would take double clicks from the others as well, which is why a label the
  // picture has nothing to do with is checked too.
  for (int id : {kSheetClick, kStampLabel})
    EXPECT_NE(GetClassLongPtrW(m_screen->Item(id), GCL_STYLE) & CS_DBLCLKS, 0u) << id;
}

TEST_F(BitmapCtrlTest, CollationPictureTurnsRotateSortOnBeforeCollateGoesOff) {
  Set("Collate", "On");
  Set("RotateSort", "Off");
  ASSERT_NE(dynamic_cast<CSelectOptionBitmap*>(Create("BMP_D910_Collate")), nullptr);
  Show();
  // A plain step to the next option would switch Collate off. From Collate on and RotateSort off,
  // the picture changes the other feature first and leaves its own as it is.
  ASSERT_TRUE(host::click(m_screen->Item(kCollate)));
  EXPECT_EQ(Current("Collate"), "On");
  EXPECT_EQ(Current("RotateSort"), "On");
}

// Replaces the opening of the dialog by a note of its name. The click still takes the control's
// real path up to OpenDialog, but no modal dialog runs and the test needs no script for one.
class RecordingActionBitmap : public CActionBitmap {
 public:
  using CActionBitmap::CActionBitmap;
  LRESULT OpenDialog(const std::string& name) override {
    opened.push_back(name);
    // The answer a dialog closed with OK would give.
    return IDOK;
  }
  std::vector<std::string> opened;
};

TEST_F(BitmapCtrlTest, ActionPictureOpensItsDialogAndAsksOneRefresh) {
  auto* picture = Add<RecordingActionBitmap>("BMP_D910_Details");
  ASSERT_NE(picture, nullptr);
  Show();
  EXPECT_EQ(picture->GetBitmapId(), 40802u);
  const int passes = m_screen->RefreshPasses();
  ASSERT_TRUE(host::click(m_screen->Item(kDetails)));
  // The whole list is compared, so a second opening or an additional name would fail as well.
  EXPECT_EQ(picture->opened, std::vector<std::string>{"DLG_D910_SheetDetails"});
  EXPECT_EQ(m_screen->RefreshPasses(), passes + 1);
}

TEST_F(BitmapCtrlTest, HandCursorOnlyOverAnEnabledPicture) {
  ASSERT_NE(Create("BMP_D910_SheetClick"), nullptr);
  Show();
  HWND window = m_screen->Item(kSheetClick);
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  // The arrow is set before each message, so that a hand found afterwards can only come from the
  // control.
  SetCursor(arrow);
  EXPECT_EQ(SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), 0), 1);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  SetCursor(arrow);
  EnableWindow(window, FALSE);
  // The greyed picture also answers 1, which tells Windows that the cursor has been dealt with. It
  // leaves the cursor alone, so the arrow set above stays.
  EXPECT_EQ(SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), 0), 1);
  EXPECT_EQ(GetCursor(), arrow);
}

TEST_F(BitmapCtrlTest, ReadOnlySheetGreysThePictureButStillDrawsIt) {
  // The sheet that may not be changed has to exist before the control is made, because the control
  // takes its enabled state from it.
  MakeSheet(kSheetKindDocument, false, kPictureBench);
  auto* picture = Create("BMP_D910_SheetClick");
  ASSERT_NE(picture, nullptr);
  Show();
  HWND window = m_screen->Item(kSheetClick);
  EXPECT_FALSE(IsWindowEnabled(window));
  // The click is expected to fail, so the unchanged option below shows that a greyed picture does
  // not step. The pixel after it has the same blue as on an enabled sheet: greying affects the
  // input and not the drawing.
  EXPECT_FALSE(host::click(window)) << "a greyed picture takes no click";
  EXPECT_EQ(Current("SheetColour"), "Blue");
  EXPECT_EQ(PixelOf(Shot(), kSheetClick, 20, 10), RGB(40, 90, 200));
}

// --- The window procedure ----------------------------------------------------------------------

TEST_F(BitmapCtrlTest, WindowGetsItsProcedureBackWhileItIsStillTheControls) {
  HWND window = m_screen->Item(kSheet);
  const LONG_PTR original = GetWindowLongPtrW(window, GWLP_WNDPROC);
  {
    // Made on the stack and not handed to the screen, so that the end of the block destroys it at
    // a known point while the window lives on.
    CBitmapCtrl picture(m_info.get(), &m_data, m_screen->Dialog(), "BMP_D910_Sheet");
    ASSERT_TRUE(picture.Init(nullptr));
    // Not subclassed yet: what is not a paint is answered as a plain window would.
    CMsgInfo message(WM_USER + 7, 0, 0, m_screen->Dialog());
    EXPECT_EQ(picture.OnWindowMessage(message), 0);
    // The window is taken over here and not in Init. Before this call the control has no earlier
    // procedure to pass messages to.
    picture.OnInitDone();
    EXPECT_NE(GetWindowLongPtrW(window, GWLP_WNDPROC), original);
  }
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), original);
  // The control's entry in the window's user data must be cleared with it, or a later message
  // could be led to an object that no longer exists.
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0);

  // A procedure put over the control's stays; the window no longer reaches the control.
  static const WNDPROC kOver = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // Does not pass anything on to the procedure it replaced. That is why the last check has to
    // call the control's procedure by hand.
    return DefWindowProcW(w, m, wp, lp);
  };
  LONG_PTR ours = 0;
  {
    CBitmapCtrl picture(m_info.get(), &m_data, m_screen->Dialog(), "BMP_D910_Sheet");
    ASSERT_TRUE(picture.Init(nullptr));
    picture.OnInitDone();
    // SetWindowLongPtrW returns the procedure it replaces, which at this point is the control's
    // own. It is kept for the call made after the control is gone.
    ours = SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(kOver));
  }
  // Putting the original back here would silently throw out a procedure that someone else
  // installed later, so the control may only restore it while its own is still the current one.
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(kOver));
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0);
  // The control's procedure, still reached through the chain, answers for the gone control.
  EXPECT_EQ(CallWindowProcW(reinterpret_cast<WNDPROC>(ours), window, WM_PAINT, 0, 0),
            DefWindowProcW(window, WM_PAINT, 0, 0));
}

}  // namespace
}  // namespace bitmapctrl_test
