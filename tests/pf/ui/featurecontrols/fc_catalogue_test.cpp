// tests/pf/ui/featurecontrols/fc_catalogue_test.cpp - the catalogue of feature controls
// One row per class: made as the factory makes it, its generic base (dynamic_cast), the
// initial values of the members its constructor sets (where the class shows them) and
// its label suffix; one row per decorator: a CCstHandler_Override over the data
// manager's handler that answers as the handler does.
#include "control_bench.h"
#include "qvpf/cst.h"
#include "qvpf/forms.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/favorites/favorite_cache.h"
#include "qvui/featurecontrols/about_controls.h"
#include "qvui/featurecontrols/bitmapctrl_imagetypepreview.h"
#include "qvui/featurecontrols/bitmapctrl_nupbooklet.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_checkboxes.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_lists.h"
#include "qvui/featurecontrols/fc_menus.h"
#include "qvui/featurecontrols/fc_pictures.h"
#include "qvui/featurecontrols/fc_radios.h"
#include "qvui/featurecontrols/fc_sliders.h"
#include "qvui/featurecontrols/fc_statics.h"
#include "qvui/featurecontrols/maintab_controls.h"
#include "qvui/paper/printerstatus.h"
#include "qvui/specialpages/cst_insertoptions.h"
#include "qvui/specialpages/editbox_pages.h"
#include "qvui/watermark/watermarklist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace fc_catalogue_test {
namespace {

using namespace Qvpf;

// Declared ahead because the Maker type below takes the fixture by reference, while the fixture
// itself is defined only after the member checks.
class CatalogueTest;

/// What a row's checks compare with.
struct Context {
  // Also the key by which the checks look up shared objects: the watermark list is found by this
  // pointer, the forms store by the device model manager it returns.
  IDataMgr* data;
  // Borrowed from the fixture, which keeps the cache until TearDown, so it outlives the controls
  // made from it.
  CFavoriteDataCache* favorites;
  // This and the next pointer are addresses of plain integers in the fixture, good for comparing
  // only. Reading through them would be undefined behaviour, so a class given them in this table
  // must do no more than store them.
  CFavoriteRegInfo* regInfo;
  CFavoriteUIInfo* uiInfo;
};

using Maker = std::unique_ptr<CCtrlBase> (*)(CatalogueTest&, const Context&);
using BaseCheck = bool (*)(CCtrlBase*);
/// "" when the initial values hold, else what is wrong.
using MemberCheck = std::string (*)(CCtrlBase&, const Context&);

// One class of the catalogue. The function members are plain pointers, so a row can hold template
// instances and lambdas without captures, and the table needs no set-up code of its own.
struct Row {
  const char* name;
  // Hands over ownership of a new control; the test loop deletes it before it goes on to the next
  // row.
  Maker make;
  // True when the control is of the row's base class or of a class derived from it.
  BaseCheck isBase;
  // Compared with GetLabelSuffixId: 0 where the control is its own label, 3 where a separate label
  // belongs to it.
  int32_t suffix;
  // Runs on the control just after construction, before any InitDone or Refresh, so it sees what
  // the constructor left and nothing later.
  MemberCheck members;
};

// Tells that Base is somewhere among the ancestors, not that it is the direct parent. A row naming
// CButton for a class derived from CButton_DOT would pass too, so the table should name the
// nearest generic base. A null control gives false.
template <class Base>
bool IsA(CCtrlBase* control) {
  // The cast asks the object's real class at run time; a static_cast would accept a wrong base
  // without a word.
  return dynamic_cast<Base*>(control) != nullptr;
}

// --- Member checks ---------------------------------------------------------------------

std::string Expect(bool holds, const char* what) { return holds ? std::string() : what; }

// For rows where only the base class and the suffix are checked.
std::string None(CCtrlBase&, const Context&) { return {}; }
// Expects no constraint handler right after construction. A getter that made the handler on demand
// would fail here as well. As in the other templates below, T is written by hand in the row and
// the static_cast is not checked: T has to be the row's class or one of its bases. A row copied
// from another class with the old T left in still compiles, but its check would then read the
// object as the wrong type.
template <class T>
std::string Handler(CCtrlBase& c, const Context&) {
  return Expect(static_cast<T&>(c).GetConstraintHandler() == nullptr, "handler made early; ");
}
// The control has to hold the very list that the data manager's key leads to, not a list of its
// own. The second test is needed because two null pointers would compare equal and let the check
// pass.
template <class T>
std::string WmList(CCtrlBase& c, const Context& x) {
  return Expect(static_cast<T&>(c).GetWaterMarkList() == CWaterMarkList::GetInstance(x.data) &&
                    static_cast<T&>(c).GetWaterMarkList() != nullptr,
                "not the watermark list; ");
}
// Same pattern as the watermark check, but the store is looked up by the device model manager
// instead of the data manager. Here too null is ruled out separately.
template <class T>
std::string Forms(CCtrlBase& c, const Context& x) {
  return Expect(static_cast<T&>(c).GetForms() == CForm::GetInstance(x.data->GetDeviceModelMgr()) &&
                    static_cast<T&>(c).GetForms() != nullptr,
                "not the forms store; ");
}
// Compares addresses: the control must keep the cache handed to its constructor, not a copy. It
// therefore fits only rows made by WithFavorite or ButtonWithFavorite, since the other makers do
// not pass the cache.
template <class T>
std::string Favorite(CCtrlBase& c, const Context& x) {
  return Expect(static_cast<T&>(c).GetFavoriteInfo() == x.favorites, "not the favourites; ");
}
// Checks both parts in one go and by address only, as the pointers lead to no real objects.
// Swapping the last two constructor arguments in the maker would not compile, as their types
// differ.
template <class T>
std::string FavoriteParts(CCtrlBase& c, const Context& x) {
  auto& t = static_cast<T&>(c);
  return Expect(t.GetFavoriteRegInfo() == x.regInfo && t.GetFavoriteUIInfo() == x.uiInfo,
                "not the favourite parts; ");
}
// For a class with one text member read through GetText; classes with two texts use TwoEmptyTexts.
template <class T>
std::string EmptyText(CCtrlBase& c, const Context&) {
  return Expect(static_cast<T&>(c).GetText().empty(), "text not empty; ");
}
// Meant for number members whose constructor has to set 0 itself, since a plain member left alone
// would hold whatever was in memory.
template <class T>
std::string ZeroValue(CCtrlBase& c, const Context&) {
  return Expect(static_cast<T&>(c).GetValue() == 0, "value not 0; ");
}
// Both values share one message, so a failure says that at least one of them is not 0 but not
// which.
template <class T>
std::string TwoZeros(CCtrlBase& c, const Context&) {
  auto& t = static_cast<T&>(c);
  return Expect(t.GetFirstValue() == 0 && t.GetSecondValue() == 0, "values not 0; ");
}
// The counterpart of TwoZeros for a class that shows two texts.
template <class T>
std::string TwoEmptyTexts(CCtrlBase& c, const Context&) {
  auto& t = static_cast<T&>(c);
  return Expect(t.GetFirstText().empty() && t.GetSecondText().empty(), "texts not empty; ");
}
// One check serves the four margin boxes: top and bottom start with "Landscape", left and right
// with "Portrait".
template <class T>
std::string Orientation(CCtrlBase& c, const Context&) {
  const std::string& o = static_cast<T&>(c).GetOrientation();
  // Chosen by the object's real class rather than by T, so the expected text stays right even
  // where a row names a common base as T.
  const bool landscape = IsA<CSpinEditBox_MarginTop>(&c) || IsA<CSpinEditBox_MarginBottom>(&c);
  return Expect(o == (landscape ? "Landscape" : "Portrait"), "orientation text; ");
}
// Both favourite-name combos go through this check with T set to the common base, so the expected
// keyword cannot come from T. The text has to be empty in either case.
template <class T>
std::string Keyword(CCtrlBase& c, const Context&) {
  auto& t = static_cast<T&>(c);
  // The derived class is asked for first: it is a CComboBox_SelectFavoriteName as well, so testing
  // for the base would give "*Bitmap:" for both.
  const char* want = IsA<CComboBox_SelectFavoriteName_Kestro>(&c) ? "*Bitmap2:" : "*Bitmap:";
  return Expect(t.GetKeyword() == want && t.GetText().empty(), "keyword or text; ");
}
// Checks the five drawing measures that the two icon lists set in their constructors. In both
// lists a row is 2 higher than its icon: 32 gives 34 and 36 gives 38. The text starts to the right
// of the icon: 12 + 32 = 44 against 53 for the hues, 18 + 36 = 54 against 57 for the image types.
// A change of the icon size or its left edge therefore has to keep the text clear of it.
template <class T>
std::string IconList(CCtrlBase& c, const Context&) {
  auto& t = static_cast<T&>(c);
  const bool hue = IsA<CListBox_DualColorHue>(&c);
  const bool holds =
      hue ? t.GetDefaultIcon() == 28242 && t.GetIconSize() == 32 && t.GetItemHeight() == 34 &&
                t.GetTextLeft() == 53 && t.GetIconLeft() == 12
          : t.GetDefaultIcon() == 22142 && t.GetIconSize() == 36 && t.GetItemHeight() == 38 &&
                t.GetTextLeft() == 57 && t.GetIconLeft() == 18;
  return Expect(holds, "icon parameters; ");
}
// Joins several checks into one function that fits the members field. In a ROW it has to stand in
// parentheses, because the macro would otherwise take the comma between the checks as the end of
// its argument.
template <MemberCheck... Checks>
std::string All(CCtrlBase& c, const Context& x) {
  // The checks run from left to right and none is skipped after a failure, so the texts add up.
  // With Forms and Handler both failing, the result reads "not the forms store; handler made
  // early; ", which is why each message ends in a semicolon and a space.
  std::string out;
  ((out += Checks(c, x)), ...);
  return out;
}

// Pins the state before the button has done any work: direction 0 and both pointers null. The
// pointers have to be set by the constructor, as code that later frees or restores them can only
// tell by null that there is nothing to do.
std::string MoveUp(CCtrlBase& c, const Context&) {
  auto& t = static_cast<CButton_SP_Move&>(c);
  return Expect(
      t.GetDirection() == 0 && t.GetGdiObject() == nullptr && t.GetPreviousProc() == nullptr,
      "direction 0, no GDI object, no procedure; ");
}
// The opposite of the Handler check: this button has to own or hold its handler as soon as it is
// constructed.
std::string Quillmark(CCtrlBase& c, const Context&) {
  return Expect(static_cast<CButton_OpenQuillmarkSettings&>(c).GetQmbHandler() != nullptr,
                "no marking handler; ");
}
// The order of the conditions matters: the paper information is tested for null before its state
// source is read through it.
std::string PaperSummary(CCtrlBase& c, const Context&) {
  auto& t = static_cast<CEditBox_PaperSummary&>(c);
  return Expect(t.GetPaperInfo() != nullptr && t.GetPaperInfo()->GetStateSource() != nullptr &&
                    t.GetSummaryText().empty(),
                "paper information or text; ");
}
// Covers the text and five numbers with one result, so a failure does not tell which of them was
// set.
std::string FormInfo(CCtrlBase& c, const Context&) {
  auto& t = static_cast<CStaticText_FormInfo&>(c);
  bool zero = t.GetText().empty();
  // The indexes run from 0 to 4. Once zero is false the remaining values are no longer read, but
  // the result is the same.
  for (size_t i = 0; i < 5; ++i) zero = zero && t.GetValue(i) == 0;
  return Expect(zero, "text or values; ");
}

// --- Makers ----------------------------------------------------------------------------

class CatalogueTest : public pftest::ControlBenchTest {
 public:
  // The makers are free functions, so they reach the bench's Make through this public member. The
  // arguments are forwarded with their exact types, and the result is turned into a pointer to the
  // common base so that a single Maker type fits every class.
  template <class T, class... Args>
  std::unique_ptr<CCtrlBase> MakeControl(const std::string& name, Args&&... args) {
    return Make<T>(name, std::forward<Args>(args)...);
  }

 protected:
  void SetUp() override {
    ControlBenchTest::SetUp();
    // An ASSERT that fails in the base SetUp leaves only that function. Without this line the
    // cache would be built on a bench that is not ready.
    if (HasFatalFailure()) return;
    // Made after the base SetUp because it is given the address of the bench's data manager.
    m_favorites = std::make_unique<CFavoriteDataCache>(&m_data);
  }
  void TearDown() override {
    // Released before the base TearDown, while the data manager it was built with is still in its
    // working state.
    m_favorites.reset();
    ControlBenchTest::TearDown();
  }
  // Call it after SetUp only: before that the favourites pointer is still null, and the rows that
  // compare it would pass or fail for the wrong reason.
  Context Ctx() {
    // The casts make two distinct addresses of the right pointer types, enough to show that a
    // control keeps what it was given without building a real save dialog.
    return {&m_data, m_favorites.get(), reinterpret_cast<CFavoriteRegInfo*>(&m_regMark),
            reinterpret_cast<CFavoriteUIInfo*>(&m_uiMark)};
  }

  // The controls only borrow this cache, so they have to be gone before TearDown resets it; the
  // loop below sees to that by deleting each one in its own pass.
  std::unique_ptr<CFavoriteDataCache> m_favorites;
  // Stand for the parts of a save dialog's favourite information, which are only kept.
  int m_regMark = 0, m_uiMark = 0;
};

// Given to the classes whose constructor takes a dialog template name, mainly the buttons and
// static texts.
constexpr char kTemplate[] = "DLG_D900_ControlBench";

// For classes that need no more than the control's name. All makers use this same name, so a
// difference in suffix between two rows cannot come from it.
template <class T>
std::unique_ptr<CCtrlBase> Plain(CatalogueTest& t, const Context&) {
  return t.MakeControl<T>("TXT_D900_Collate");
}
// The template name is turned into a std::string here, so that the forwarded argument is a string
// and not an array of char.
template <class T>
std::unique_ptr<CCtrlBase> WithTemplate(CatalogueTest& t, const Context&) {
  return t.MakeControl<T>("TXT_D900_Collate", std::string(kTemplate));
}
// For lists and edit boxes that take the favourites directly after the name, without a template
// name.
template <class T>
std::unique_ptr<CCtrlBase> WithFavorite(CatalogueTest& t, const Context& x) {
  return t.MakeControl<T>("TXT_D900_Collate", x.favorites);
}
// Buttons take the template name first and the favourites last; WithFavorite would not fit their
// constructors.
template <class T>
std::unique_ptr<CCtrlBase> ButtonWithFavorite(CatalogueTest& t, const Context& x) {
  return t.MakeControl<T>("TXT_D900_Collate", std::string(kTemplate), x.favorites);
}
// Not a template, because a single class takes these two favourite parts. Its row therefore uses
// ROW1.
std::unique_ptr<CCtrlBase> DeleteSetting(CatalogueTest& t, const Context& x) {
  return t.MakeControl<CButton_DeleteSetting>("TXT_D900_Collate", std::string(kTemplate), x.regInfo,
                                              x.uiInfo);
}
// The first number is written as int16_t because forwarding would otherwise pass it on as an int.
// All spin boxes of the table get the same three values, so their rows differ by class alone.
template <class T>
std::unique_ptr<CCtrlBase> Decimal(CatalogueTest& t, const Context&) {
  return t.MakeControl<T>("TXT_D900_Collate", int16_t{1}, 10, true);
}
// Used by the one click-icon row, whose class takes two numbers after the name.
template <class T>
std::unique_ptr<CCtrlBase> ClickIcon(CatalogueTest& t, const Context&) {
  return t.MakeControl<T>("TXT_D900_Collate", 8, 8);
}
// Menu classes take a 16-bit number after the name. Their rows expect suffix 0.
template <class T>
std::unique_ptr<CCtrlBase> MenuEntry(CatalogueTest& t, const Context&) {
  return t.MakeControl<T>("TXT_D900_Collate", uint16_t{1});
}

// Builds a row from the class name: the text shown on failure, the maker and the base check all
// come from the macro's arguments, so name and class cannot drift apart. For example,
// ROW(CButton_NewWM, CButton, WithTemplate, ...) gives WithTemplate<CButton_NewWM> and
// IsA<CButton>. The maker must be a function template. Only the members argument repeats the class
// by hand. A comma outside round brackets splits an argument, even inside angle brackets or the
// braces of a lambda.
#define ROW(T, Base, make, suffix, members) \
  { #T, make < T>, IsA < Base>, suffix, members }
// For a maker that is already a complete function. The class is then used for the name only, so
// maker and name have to be matched by hand.
#define ROW1(T, Base, make, suffix, members) \
  { #T, make, IsA < Base>, suffix, members }

// clang-format off
const Row kCatalogue[] = {
    // Push buttons: the button is its own label (suffix 0).
    ROW(CButton_AddSPPages, CButton, WithTemplate, 0, None),
    ROW(CButton_BrowseForm, CButton, WithTemplate, 0, None),
    ROW(CButton_BrowseProFile, CButton, WithTemplate, 0, None),
    ROW(CButton_CustomFormCancel, CButton, WithTemplate, 0, EmptyText<CButton_CustomFormCancel>),
    ROW(CButton_CustomFormOK, CButton, WithTemplate, 0, None),
    ROW(CButton_DefaultAccounting, CButton, WithTemplate, 0, None),
    ROW(CButton_DefaultColor, CButton, WithTemplate, 0, None),
    ROW(CButton_DefaultGraphics, CButton, WithTemplate, 0, None),
    ROW(CButton_DefaultLayoutWatermark, CButton, WithTemplate, 0, None),
    ROW(CButton_DefaultOptions, CButton, WithTemplate, 0, None),
    ROW(CButton_DefaultPaperOutput, CButton, WithTemplate, 0, None),
    ROW(CButton_DefaultProFile, CButton, WithTemplate, 0, None),
    ROW(CButton_DefaultSPPaper, CButton, WithTemplate, 0, None),
    ROW(CButton_DefaultT014, CButton, WithTemplate, 0, None),
    ROW(CButton_DefaultWatermark, CButton, WithTemplate, 0, WmList<CButton_DefaultWatermark>),
    ROW(CButton_DeleteCustomForm, CButton, WithTemplate, 0, (All<Forms<CButton_DeleteCustomForm>, Handler<CButton_DeleteCustomForm>>)),
    ROW1(CButton_DeleteSetting, CButton, DeleteSetting, 0, (All<Handler<CButton_DeleteSetting>, FavoriteParts<CButton_DeleteSetting>>)),
    ROW(CButton_DelWM, CButton, WithTemplate, 0, WmList<CButton_DelWM>),
    ROW(CButton_EditWM, CButton, WithTemplate, 0, None),
    ROW(CButton_EmailAddressOk, CButton, WithTemplate, 0, Handler<CButton_EmailAddressOk>),
    ROW(CButton_EnterUserDetailsOk, CButton, WithTemplate, 0, Handler<CButton_EnterUserDetailsOk>),
    ROW(CButton_EnvowizBack, CButton, WithTemplate, 0, None),
    ROW(CButton_EnvowizNext, CButton, WithTemplate, 0, None),
    ROW(CButton_EnvowizOk, CButton, WithTemplate, 0, EmptyText<CButton_EnvowizOk>),
    ROW(CButton_ExecuteWebSite, CButton, WithTemplate, 0, None),
    ROW(CButton_FavoriteDelete, CButton, ButtonWithFavorite, 0, (All<Favorite<CButton_FavoriteDelete>, Handler<CButton_FavoriteDelete>>)),
    ROW(CButton_FavoriteDown, CButton, ButtonWithFavorite, 0, (All<Favorite<CButton_FavoriteDown>, Handler<CButton_FavoriteDown>>)),
    ROW(CButton_FavoriteFileRead, CButton, ButtonWithFavorite, 0, (All<Favorite<CButton_FavoriteFileRead>, Handler<CButton_FavoriteFileRead>>)),
    ROW(CButton_FavoriteOk_PS, CButton, WithTemplate, 0, None),
    ROW(CButton_FavoriteUp, CButton, ButtonWithFavorite, 0, (All<Favorite<CButton_FavoriteUp>, Handler<CButton_FavoriteUp>>)),
    ROW(CButton_GetprinterInfomation, CButton, WithTemplate, 0, None),
    ROW(CButton_NewWM, CButton, WithTemplate, 0, WmList<CButton_NewWM>),
    ROW(CButton_OpenBookletFinishing, CButton, WithTemplate, 0, None),
    ROW(CButton_OpenEditSetting, CButton, WithTemplate, 0, None),
    ROW(CButton_OpenFavoriteFileSave, CButton, ButtonWithFavorite, 0, (All<Favorite<CButton_OpenFavoriteFileSave>, Handler<CButton_OpenFavoriteFileSave>>)),
    ROW(CButton_OpenLoadSetting, CButton, WithTemplate, 0, Handler<CButton_OpenLoadSetting>),
    ROW(CButton_OpenQuillmarkSettings, CButton, WithTemplate, 0, Quillmark),
    ROW(CButton_OpenRegisterForm, CButton, WithTemplate, 0, None),
    ROW(CButton_OpenSaveSetting, CButton, WithTemplate, 0, None),
    ROW(CButton_OpenSelectBitmap, CButton, WithTemplate, 0, None),
    ROW(CButton_OpenStampColor, CButton, WithTemplate, 0, None),
    ROW(CButton_PrintPosition_Default, CButton, WithTemplate, 0, None),
    ROW(CButton_SaveCustomForm, CButton, WithTemplate, 0, Forms<CButton_SaveCustomForm>),
    ROW(CButton_SP_AddCovers, CButton, WithTemplate, 0, None),
    ROW(CButton_SP_AddExceptions, CButton, WithTemplate, 0, None),
    ROW(CButton_SP_AddInserts, CButton, WithTemplate, 0, None),
    ROW(CButton_SP_Delete, CButton, WithTemplate, 0, None),
    ROW(CButton_SP_DeleteAll, CButton, WithTemplate, 0, None),
    ROW(CButton_SP_Help, CButton, WithTemplate, 0, +[](CCtrlBase& c, const Context&) { return Expect(!static_cast<CButton_SP_Help&>(c).GetFlag(), "flag set; "); }),
    ROW(CButton_SP_Move, CButton, WithTemplate, 0, MoveUp),
    ROW(CButton_SP_Undo, CButton, WithTemplate, 0, None),
    ROW(CButton_URLOk, CButton, WithTemplate, 0, Handler<CButton_URLOk>),
    ROW(CButton_SP_Edit, CButton_DOT, WithTemplate, 0, None),
    ROW(CButton_JobType, CButton_DOT, WithTemplate, 0, None),
    // Check boxes.
    ROW(CCheckBox_ApplicationZoom, CCheckBox, Plain, 0, None),
    ROW(CCheckBox_AddCustomForm, CCheckBox, Plain, 0, (All<Forms<CCheckBox_AddCustomForm>, Handler<CCheckBox_AddCustomForm>>)),
    ROW(CCheckBox_AppZoom, CCheckBox, Plain, 0, None),
    ROW(CCheckBox_HFFontBoldItalic, CCheckBox, Plain, 0, +[](CCtrlBase& c, const Context&) { return Expect(static_cast<CCheckBox_HFFontBoldItalic&>(c).GetFont() == nullptr, "font made; "); }),
    ROW(CCheckBox_ShareCustomForm, CCheckBox, Plain, 0, (All<Forms<CCheckBox_ShareCustomForm>, Handler<CCheckBox_ShareCustomForm>>)),
    ROW(CCheckBox_TonerSave, CCheckBox, Plain, 0, None),
    ROW(CCheckBox_TrimWidth, CCheckBox, Plain, 0, None),
    // Combo boxes: the label takes suffix 3.
    ROW(CComboBox_Booklet, CIconicComboBox, Plain, 3, Handler<CComboBox_Booklet>),
    ROW(CComboBox_JobType, CComboBox, Plain, 3, None),
    ROW(CClickIconCtrl_Booklet, CClickIconCtrl, ClickIcon, 3, Handler<CClickIconCtrl_Booklet>),
    ROW(CComboBox_AccountingSystem, CComboBox, Plain, 3, Handler<CComboBox_AccountingSystem>),
    ROW(CComboBox_CoverOptions, CComboBox, Plain, 3, Handler<CComboBox_CoverOptions>),
    ROW(CComboBox_CreepPaperType, CComboBox, Plain, 3, +[](CCtrlBase& c, const Context&) { auto& t = static_cast<CComboBox_CreepPaperType&>(c); return Expect(!t.GetFirstFlag() && !t.GetSecondFlag(), "flags set; "); }),
    ROW(CComboBox_CutMethod, CComboBox, Plain, 3, Handler<CComboBox_CutMethod>),
    ROW(CComboBox_HFFont, CComboBox, Plain, 3, None),
    ROW(CComboBox_HFFontColor, CComboBox, Plain, 3, None),
    ROW(CComboBox_ImageOrder, CComboBox, Plain, 3, None),
    ROW(CComboBox_InsertOptions, CComboBox, Plain, 3, Handler<CComboBox_InsertOptions>),
    ROW(CComboBox_MarginsPaperSize, CComboBox, Plain, 3, Handler<CComboBox_MarginsPaperSize>),
    ROW(CComboBox_NoChange, CComboBox, Plain, 3, None),
    ROW(CComboBox_OutputColor, CComboBox, Plain, 3, None),
    ROW(CComboBox_OutputMethod, CComboBox, Plain, 3, None),
    ROW(CComboBox_PaperSize, CComboBox, Plain, 3, None),
    ROW(CComboBox_PaperSizePLW, CComboBox, Plain, 3, Handler<CComboBox_PaperSizePLW>),
    ROW(CComboBox_PerfectBindingPaperSize, CComboBox, Plain, 3, Handler<CComboBox_PerfectBindingPaperSize>),
    ROW(CComboBox_ProFile, CComboBox, Plain, 3, Handler<CComboBox_ProFile>),
    ROW(CComboBox_RGBColorCorrection, CComboBox, Plain, 3, None),
    ROW(CComboBox_SelectFavoriteName, CComboBox, Plain, 3, Keyword<CComboBox_SelectFavoriteName>),
    ROW(CComboBox_SettingsToChange, CComboBox, Plain, 3, None),
    ROW(CComboBox_SpecifyJobOwnerName, CComboBox, Plain, 3, Handler<CComboBox_SpecifyJobOwnerName>),
    ROW(CComboBox_TabMarginShift, CComboBox, Plain, 3, None),
    ROW(CComboBox_TonerSave, CComboBox, Plain, 3, None),
    ROW(CComboBox_SelectFavoriteName_Kestro, CComboBox_SelectFavoriteName, Plain, 3, Keyword<CComboBox_SelectFavoriteName>),
    ROW(CIconicComboBox_DualColorHue, CIconicComboBox, Plain, 3, None),
    ROW(CIconicComboBox_ImageOrder, CIconicComboBox, Plain, 3, None),
    ROW(CIconicComboBox_PosterMode, CIconicComboBox, Plain, 3, Handler<CIconicComboBox_PosterMode>),
    ROW(CEditComboBox_HFFontSize, CEditComboBox, Plain, 3, TwoZeros<CEditComboBox_HFFontSize>),
    ROW(CEditComboBox_Favoriate_PCLPLW, CEditComboBox_Favorite, Plain, 3, TwoEmptyTexts<CEditComboBox_Favoriate_PCLPLW>),
    ROW(CEditComboBox_Favorite_PS, CEditComboBox_Favorite, Plain, 3, ZeroValue<CEditComboBox_Favorite_PS>),
    ROW(CComboBox_Favorite_PS, CEditComboBox_Favorite_PS, Plain, 3, ZeroValue<CComboBox_Favorite_PS>),
    // Edit and spin boxes.
    ROW(CEditBox_Pages, CEditBox, Plain, 3, +[](CCtrlBase& c, const Context&) { return Expect(static_cast<CEditBox_Pages&>(c).GetInsertOptionsHandler() == nullptr, "handler made early; "); }),
    ROW(CEditBox_CommentEdit, CEditBoxMBCS, WithFavorite, 3, (All<Favorite<CEditBox_CommentEdit>, Handler<CEditBox_CommentEdit>>)),
    ROW(CEditBox_CommentSave, CEditBoxMBCS, Plain, 3, None),
    ROW(CEditBox_CustomFormName, CEditBoxMBCS, Plain, 3, None),
    ROW(CEditBox_FormFolder, CEditBoxMBCS, Plain, 3, None),
    ROW(CEditBox_JobOwnerName, CEditBoxMBCS, Plain, 3, None),
    ROW(CEditBox_JobOwnerNamePassword, CEditBoxMBCS, Plain, 3, None),
    ROW(CEditBox_SenderName, CEditBoxMBCS, Plain, 3, None),
    ROW(CEditBox_SettingName, CEditBoxMBCS, WithFavorite, 3, (All<Favorite<CEditBox_SettingName>, Handler<CEditBox_SettingName>>)),
    ROW(CEditBox_WmName, CEditBoxMBCS, Plain, 3, None),
    ROW(CEditBoxMBCS_DocName, CEditBoxMBCS, Plain, 3, None),
    ROW(CEditBox_BillingID, CEditBoxMBCS_UserID, Plain, 3, None),
    ROW(CEditBox_PrivateMailboxUserID, CEditBoxMBCS_UserID, Plain, 3, None),
    ROW(CEditBox_SecurePrintUserID, CEditBoxMBCS_UserID, Plain, 3, None),
    ROW(CEditBox_BillingID_Popup, CEditBox_BillingID, Plain, 3, None),
    ROW(CEditBox_JobOwnerName_Init, CEditBox_JobOwnerName, Plain, 3, EmptyText<CEditBox_JobOwnerName_Init>),
    ROW(CEditBox_JobOwnerName_Popup, CEditBox_JobOwnerName, Plain, 3, None),
    ROW(CEditBox_AccountID_Popup, CEditBoxSBCS, Plain, 3, None),
    ROW(CEditBox_BillingIDPassword, CEditBoxSBCS, Plain, 3, None),
    ROW(CEditBox_EmailAddress, CEditBoxSBCS, Plain, 3, None),
    ROW(CEditBox_FormName, CEditBoxSBCS, Plain, 3, None),
    ROW(CEditBox_FormOverlayName, CEditBoxSBCS, Plain, 3, None),
    ROW(CEditBox_SecurePrintPasscode, CEditBoxSBCS, Plain, 3, None),
    ROW(CEditBox_URL, CEditBoxSBCS, Plain, 3, None),
    ROW(CEdit_ADCResult, CEditBox, Plain, 3, None),
    ROW(CEditBox_FinishingSummary, CEditBox_Summary, Plain, 3, None),
    ROW(CEditBox_ImageShiftSummary, CEditBox_Summary, Plain, 3, +[](CCtrlBase& c, const Context&) { return Expect(static_cast<CEditBox_ImageShiftSummary&>(c).GetValue() == 1, "value not 1; "); }),
    ROW(CEditBox_PaperSummary, CEditBox_Summary, Plain, 3, PaperSummary),
    ROW(CEditBox_SPPaperSummary, CEditBox_Summary, Plain, 3, None),
    ROW(CEditBox_WatermarkSummary, CEditBox_Summary, Plain, 3, None),
    ROW(CEditBox_AppZoom, CEditBox_Value, Plain, 3, EmptyText<CEditBox_AppZoom>),
    ROW(CSpinEditBox_CenterMarginWidth, CSpinEditBox_Decimal, Decimal, 3, None),
    ROW(CSpinEditBox_CreepMarginSize, CSpinEditBox_Decimal, Decimal, 3, None),
    ROW(CSpinEditBox_Decimal_CustomForm, CSpinEditBox_Decimal, Decimal, 3, (All<Forms<CSpinEditBox_Decimal_CustomForm>, Handler<CSpinEditBox_Decimal_CustomForm>, EmptyText<CSpinEditBox_Decimal_CustomForm>, TwoZeros<CSpinEditBox_Decimal_CustomForm>>)),
    ROW(CSpinEditBox_PerfectBinding, CSpinEditBox_Decimal, Decimal, 3, None),
    ROW(CSpinEditBox_TabMarginShiftValue, CSpinEditBox_Decimal, Decimal, 3, Handler<CSpinEditBox_TabMarginShiftValue>),
    ROW(CSpinEditBox_TrimWidth, CSpinEditBox_Decimal, Decimal, 3, None),
    ROW(CSpinEditBox_FinishingSizeLength, CSpinEditBox_FinishingSize, Decimal, 3, None),
    ROW(CSpinEditBox_FinishingSizeWidth, CSpinEditBox_FinishingSize, Decimal, 3, None),
    ROW(CSpinEditBox_MarginBottom, CSpinEditBox_PrintMargins, Decimal, 3, Orientation<CSpinEditBox_MarginBottom>),
    ROW(CSpinEditBox_MarginLeft, CSpinEditBox_PrintMargins, Decimal, 3, Orientation<CSpinEditBox_MarginLeft>),
    ROW(CSpinEditBox_MarginRight, CSpinEditBox_PrintMargins, Decimal, 3, Orientation<CSpinEditBox_MarginRight>),
    ROW(CSpinEditBox_MarginTop, CSpinEditBox_PrintMargins, Decimal, 3, Orientation<CSpinEditBox_MarginTop>),
    // List boxes and tree views.
    ROW(CListBox_FavoriteList, CListBox, WithFavorite, 3, (All<Favorite<CListBox_FavoriteList>, ZeroValue<CListBox_FavoriteList>>)),
    ROW(CListBox_GraphicsMode, CListBox, Plain, 3, Handler<CListBox_GraphicsMode>),
    ROW(CListBox_HFPrintedItems, CListBox, Plain, 3, None),
    ROW(CListBox_MarginsEntry, CListBox, Plain, 3, None),
    ROW(CListBox_OptionList, CListBox, Plain, 3, ZeroValue<CListBox_OptionList>),
    ROW(CListBox_PB_Summary, CListBox, Plain, 3, +[](CCtrlBase& c, const Context&) { auto& t = static_cast<CListBox_PB_Summary&>(c); return Expect(t.GetFirstValue() == 0 && t.GetSecondValue() == 0 && t.GetThirdValue() == 0, "values not 0; "); }),
    ROW(CListBox_WaterMark, CListBox, Plain, 3, None),
    ROW(CListBox_DualColorHue, CIconicListBox, Plain, 3, IconList<CListBox_DualColorHue>),
    ROW(CListBox_ImageType, CIconicListBox, Plain, 3, IconList<CListBox_ImageType>),
    ROW(CTreeView_Favorite, CTreeView, WithFavorite, 3, (All<Favorite<CTreeView_Favorite>, EmptyText<CTreeView_Favorite>>)),
    // Radio buttons: the group's label takes suffix 3.
    ROW(CRadioButtons_BookletFinishing, CRadioButtons, Plain, 3, Handler<CRadioButtons_BookletFinishing>),
    ROW(CRadioButtons_Divide, CRadioButtons, Plain, 3, Handler<CRadioButtons_Divide>),
    ROW(CRadioButtons_FoldingType, CRadioButtons, Plain, 3, Handler<CRadioButtons_FoldingType>),
    ROW(CRadioButtons_ObjectType, CRadioButtons, Plain, 3, None),
    ROW(CRadioButtons_OutputColor, CRadioButtons, Plain, 3, None),
    ROW(CRadioButtons_PageLayout, CRadioButtons, Plain, 3, None),
    ROW(CRadioButtons_PageLayoutPLW, CRadioButtons, Plain, 3, Handler<CRadioButtons_PageLayoutPLW>),
    ROW(CRadioButtons_ProFileSettings, CRadioButtons, Plain, 3, Handler<CRadioButtons_ProFileSettings>),
    ROW(CRadioButtons_WmPosition, CRadioButtons, Plain, 3, None),
    ROW(CRadioButtons_BiDirectionalCommunication, CRadioButtons_Option, Plain, 3, None),
    ROW(CRadioButtons_BookletCreationUnits, CRadioButtons_Units, Plain, 3, Handler<CRadioButtons_BookletCreationUnits>),
    ROW(CRadioButtons_BookletFinishingUnits, CRadioButtons_Units, Plain, 3, Handler<CRadioButtons_BookletFinishingUnits>),
    ROW(CRadioButtons_CreepSettingUnits, CRadioButtons_Units, Plain, 3, Handler<CRadioButtons_CreepSettingUnits>),
    ROW(CRadioButtons_PrintPositionUnits, CRadioButtons_Units, Plain, 3, Handler<CRadioButtons_PrintPositionUnits>),
    ROW(CRadioButtons_TabMarginShiftUnits, CRadioButtons_Units, Plain, 3, Handler<CRadioButtons_TabMarginShiftUnits>),
    // Static texts: the text is the label (suffix 0 unless the class fixes one).
    ROW(CStaticText_DisplayTrimWidth, CStaticText, WithTemplate, 0, EmptyText<CStaticText_DisplayTrimWidth>),
    ROW(CStaticText_FormInfo, CStaticText, WithTemplate, 0, FormInfo),
    ROW(CStaticText_TrimmingSize, CStaticText, WithTemplate, 0, EmptyText<CStaticText_TrimmingSize>),
    ROW(CStaticText_OutputBin, CStaticTextDescription, WithTemplate, 0, +[](CCtrlBase& c, const Context&) { return Expect(static_cast<CStaticText_OutputBin&>(c).GetOutputBinHandler() == nullptr, "handler made early; "); }),
    ROW(CStaticText_BookletCreationUnits, CStaticText_Units, WithTemplate, 0, Handler<CStaticText_BookletCreationUnits>),
    ROW(CStaticText_BookletFinishingUnits, CStaticText_Units, WithTemplate, 0, Handler<CStaticText_BookletFinishingUnits>),
    ROW(CStaticText_PrintPositionUnits, CStaticText_Units, WithTemplate, 0, Handler<CStaticText_PrintPositionUnits>),
    ROW(CStaticText_TabMarginShiftUnitsText, CStaticText_Units, WithTemplate, 0, Handler<CStaticText_TabMarginShiftUnitsText>),
    ROW(CStaticTextTitle_FoldingType, CStaticTextTitle, WithTemplate, 3, Handler<CStaticTextTitle_FoldingType>),
    ROW(CStaticText_Favorites, CStaticTextTitle, WithTemplate, 3, None),
    ROW(CStaticText_MixPageSize, CStaticText, WithTemplate, 0, None),
    ROW(CStaticText_Info, CStaticText, WithTemplate, 0, None),
    // Slider.
    ROW(CSliderCtrl_AppZoomValue, CSliderCtrl, Plain, 3, None),
    // Pictures: the label takes suffix 3.
    ROW(CBitmapCtrl_CustomFormPreview, CBitmapCtrl, Plain, 3, None),
    ROW(CBitmapCtrl_Favorites, CBitmapCtrl, Plain, 3, None),
    ROW(CBitmapCtrl_GuidanceBitmap, CBitmapCtrl, Plain, 3, None),
    ROW(CBitmapCtrl_ImageSettingsPreview, CBitmapCtrl, Plain, 3, None),
    ROW(CBitmapCtrl_ImageTypePreview, CBitmapCtrl, Plain, 3, +[](CCtrlBase& c, const Context&) { auto& t = static_cast<CBitmapCtrl_ImageTypePreview&>(c); return Expect(!t.GetPictureTable().empty() && !t.GetOptionValueTable().empty(), "tables empty; "); }),
    ROW(CBitmapCtrl_Indicator, CBitmapCtrl, Plain, 3, +[](CCtrlBase& c, const Context&) { return Expect(!static_cast<CBitmapCtrl_Indicator&>(c).IsPrepared(), "prepared; "); }),
    ROW(CBitmapCtrl_Lightness, CBitmapCtrl, Plain, 3, None),
    ROW(CBitmapCtrl_MixBitmap_Second, CBitmapCtrl, Plain, 3, None),
    ROW(CBitmapCtrl_NupBooklet, CBitmapCtrl, Plain, 3, +[](CCtrlBase& c, const Context&) { auto& t = static_cast<CBitmapCtrl_NupBooklet&>(c); return Expect(t.GetLayoutPictureTable().size() == 680 && t.GetPosterPictureTable().size() == 80, "tables; "); }),
    ROW(CBitmapCtrl_ObjectType, CBitmapCtrl, Plain, 3, None),
    ROW(CActionBitmap_BidiLink, CActionBitmap, Plain, 3, ZeroValue<CActionBitmap_BidiLink>),
    ROW(CActionBitmap_Corporation, CActionBitmap, Plain, 3, None),
    ROW(CActionBitmap_Covers, CActionBitmap, Plain, 3, None),
    ROW(CActionBitmap_Exceptions, CActionBitmap, Plain, 3, None),
    ROW(CActionBitmap_Inserts, CActionBitmap, Plain, 3, None),
    ROW(CBitmapCtrl_OutputColor, CSelectOptionBitmap, Plain, 3, None),
    ROW(CSelectOptionBitmap_NoChange, CSelectOptionBitmap, Plain, 3, None),
    // Menus.
    ROW(CMenu_SPSelectPaper, CMenu, MenuEntry, 0, None),
    ROW(CMenuAction_DelWM, CMenuAction, MenuEntry, 0, WmList<CMenuAction_DelWM>),
    ROW(CMenuAction_EditWM, CMenuAction, MenuEntry, 0, None),
    ROW(CMenuAction_MixedSizeSettings, CMenuAction, MenuEntry, 0, None),
    ROW(CMenuAction_NewWM, CMenuAction, MenuEntry, 0, WmList<CMenuAction_NewWM>),
    ROW(CMenuAction_SeparatorsCovers, CMenuAction, MenuEntry, 0, None),
    ROW(CMenuAction_SPNoChange, CMenuAction, MenuEntry, 0, None),
    ROW(CMenuAction_SPTray8Inserter, CMenuAction, MenuEntry, 0, None),
    ROW(CMenuAction_TransparencySeparators, CMenuAction, MenuEntry, 0, None),
    ROW(CMenuItems_PaperSize, CMenuItems, MenuEntry, 0, ZeroValue<CMenuItems_PaperSize>),
    ROW(CMenuItems_SPPaper, CMenuItems, MenuEntry, 0, None),
    ROW(CMenuItems_Watermark, CMenuItems, MenuEntry, 0, None),
};
// clang-format on

// One bench for the whole table: a row makes its control, checks it and deletes it.
TEST_F(CatalogueTest, EveryClassHasItsBaseMembersAndSuffix) {
  // Made once for all rows, so every control is compared with the same shared objects.
  const Context context = Ctx();
  for (const Row& row : kCatalogue) {
    // Adds the class name to each failure in this pass; without it a failed row could not be told
    // from its neighbours, as all share the same lines.
    SCOPED_TRACE(row.name);
    // Lives for one pass of the loop, so no two rows' controls exist at the same time.
    std::unique_ptr<CCtrlBase> control = row.make(*this, context);
    // The only check that ends the whole table, since the lines after it use the control. The
    // others are EXPECTs, so one wrong class does not hide the rows that follow.
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(row.isBase(control.get())) << "not of its base";
    EXPECT_EQ(control->GetLabelSuffixId(), row.suffix);
    // Compared with "" instead of tested for being empty, so that the failure prints the joined
    // messages.
    EXPECT_EQ(row.members(*control, context), "");
  }
  // Every row's control has been deleted by now, so a count above 0 means that a control was not
  // counted out again, or that one of them made a further control and left it behind.
  EXPECT_EQ(CCtrlBase::LiveControlCount(), 0);
  EXPECT_NE(CWaterMarkList::GetInstance(&m_data), nullptr) << "borrowed objects outlive them";
}

// --- Decorators ----------------------------------------------------------------------------

struct DecoratorRow {
  // Serves as the name of the test too, so it may hold only letters, digits and underscores and
  // has to be unique in the table.
  const char* name;
  // Returns a bare pointer that the caller has to delete; the test puts it into a unique_ptr at
  // once. All makers share these three parameters, whether they use them or not, so that one
  // pointer type fits the table.
  ICstHandler* (*make)(ICstHandler* handler, IDataMgr* data, CForm* forms);
  // Checked in both directions: a class with the shared rule and false here fails just like one
  // without it and true.
  bool formRule;  // a CCstHandler_constID826 (the custom-form boxes' shared rule)
};

// For decorators built from the wrapped handler and the data manager alone; the forms argument is
// left unnamed because it is not used.
template <class T>
ICstHandler* MakeDecorator(ICstHandler* handler, IDataMgr* data, CForm*) {
  return new T(handler, data);
}
// Passes on the forms store. The test below hands in null, so these decorators have to be able to
// be built and answer for "PrintAsGray" without one.
template <class T>
ICstHandler* MakeFormDecorator(ICstHandler* handler, IDataMgr* data, CForm* forms) {
  return new T(handler, data, forms);
}
// The third constructor argument is null here, so the decorator is built without a window and the
// test covers only the answers that need none.
template <class T>
ICstHandler* MakeWindowDecorator(ICstHandler* handler, IDataMgr* data, CForm*) {
  return new T(handler, data, nullptr);
}
// CCstHandler_EditSetting answers its own states (favorite_edit_test.cpp).

#define DECO(T) \
  { #T, MakeDecorator < T>, false }

// DECO fits the two-argument constructors and sets formRule to false; the rows that need another
// maker are written out. Taking the forms store does not imply the shared rule: the add and share
// decorators have it, the delete decorator does not.
const DecoratorRow kDecorators[] = {
    DECO(CCstHandler_AccountingSystem),
    {"CCstHandler_AddCustomForm", MakeFormDecorator<CCstHandler_AddCustomForm>, true},
    DECO(CCstHandler_BookletCreationUnits),
    DECO(CCstHandler_BookletCreationUnitsText),
    DECO(CCstHandler_BookletFinishing),
    DECO(CCstHandler_BookletFinishingUnits),
    DECO(CCstHandler_BookletFinishingUnitsText),
    DECO(CCstHandler_CoverOptions),
    DECO(CCstHandler_CreepSettingUnits),
    DECO(CCstHandler_CutMethod),
    DECO(CCstHandler_Decimal_CustomForm),
    {"CCstHandler_DeleteCustomForm", MakeFormDecorator<CCstHandler_DeleteCustomForm>, false},
    DECO(CCstHandler_DeleteSetting),
    DECO(CCstHandler_Divide),
    DECO(CCstHandler_EmailAddressOk),
    DECO(CCstHandler_EnterUserDetailsOk),
    DECO(CCstHandler_FoldingType),
    DECO(CCstHandler_GraphicsMode),
    DECO(CCstHandler_InsertOptions),
    DECO(CCstHandler_OpenLoadSetting),
    DECO(CCstHandler_Poster),
    DECO(CCstHandler_PrintMarginsPaperSize),
    DECO(CCstHandler_PrintPositionUnits),
    {"CCstHandler_ProFile_ComboBox", MakeWindowDecorator<CCstHandler_ProFile_ComboBox>, false},
    {"CCstHandler_ProFile_RadioButtons", MakeWindowDecorator<CCstHandler_ProFile_RadioButtons>,
     false},
    {"CCstHandler_ShareCustomForm", MakeFormDecorator<CCstHandler_ShareCustomForm>, true},
    DECO(CCstHandler_SpecifyJobOwnerName_ComboBox),
    DECO(CCstHandler_TabMarginShift),
    DECO(CCstHandler_URLOk),
};

// Takes the bench and the favourites from CatalogueTest. Unlike the table test above, each row
// here gets a fresh bench, so the settings made for one decorator cannot reach the next.
class DecoratorRowTest : public CatalogueTest,
                         public ::testing::WithParamInterface<DecoratorRow> {};

// Shows that a decorator is a thin layer: for a feature it has no rule for, it gives the wrapped
// handler's answer, and deleting it leaves that handler in place.
TEST_P(DecoratorRowTest, WrapsTheDataManagersHandlerAndAnswersAsIt) {
  const DecoratorRow& row = GetParam();
  Set("ColorMode", "Mono");  // a rule dims "PrintAsGray"
  // The values under which the decorators with a rule of their own answer as they wrap.
  for (const auto& [feature, option] :
       {std::pair{"GraphicsMode", "Expert"}, std::pair{"PrintPosition", "Adjust"},
        std::pair{"PageLayout", "Booklet"}, std::pair{"CenterMargin", "On"},
        std::pair{"TabMarginShift", "Custom"}})
    Set(feature, option);
  // Works out the states from the six settings above. It has to come after the last of them, or
  // "PrintAsGray" would be read as it stood before "ColorMode" changed.
  m_cst->UpdateConstrainedFeatures();
  std::unique_ptr<ICstHandler> decorator(row.make(m_cst.get(), &m_data, nullptr));
  // The word override is special only after a member function's declarator, so it can be used as a
  // variable name here.
  auto* override = dynamic_cast<CCstHandler_Override*>(decorator.get());
  // Has to be an ASSERT, as the pointer is used three lines further on.
  ASSERT_NE(override, nullptr) << row.name;
  EXPECT_EQ(dynamic_cast<CCstHandler_constID826*>(decorator.get()) != nullptr, row.formRule);
  // Compares addresses: the decorator must refer to the bench's own handler, so that later changes
  // of its states show through.
  EXPECT_EQ(override->GetWrappedHandler(), m_cst.get());
  EXPECT_EQ(decorator->GetFeatureState("PrintAsGray"), m_cst->GetFeatureState("PrintAsGray"));
  // The line before would also hold if both answered with some other state. Naming the dimmed
  // state proves that the rule was at work and that the decorator passed on a real answer.
  EXPECT_EQ(decorator->GetFeatureState("PrintAsGray"), kCstDimOut);
  // A second member is checked because passing on the feature state alone would not show that the
  // handler's other answers are forwarded.
  EXPECT_EQ(decorator->GetCstDMM(), m_cst->GetCstDMM());
  // Deleted by hand ahead of the end of the test so that the next line can still ask the wrapped
  // handler. A decorator that deleted what it wraps would break that line and free the bench's
  // handler twice.
  decorator.reset();
  EXPECT_EQ(m_cst->GetFeatureState("PrintAsGray"), kCstDimOut) << "the wrapped handler lives";
}
// The function turns each row's class name into the test's name, so a single decorator can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Decorators, DecoratorRowTest, ::testing::ValuesIn(kDecorators),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace fc_catalogue_test
