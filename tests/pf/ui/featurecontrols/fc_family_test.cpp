// tests/pf/ui/featurecontrols/fc_family_test.cpp - feature controls and their decorators
// On the choice bench a radio group with a test decorator over the sample's handler: one
// handler however often Init runs, the display state from the decorator alone, a click's
// constraint action asked of the decorator and run with it; the controls of the catalogue
// that keep decorators (independent per control) and borrowed objects (left alive), and
// leave no procedure of theirs on a window; the shared operations as one table (the bold
// title rule, the state on a read-only sheet) and the paper menu's build order.
#include "qvui/featurecontrols/fc_family.h"

#include "control_bench.h"
#include "qvpf/cst.h"
#include "qvpf/cst_action.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/radiobuttons.h"
#include "qvui/favorites/favorite_cache.h"
#include "qvui/featurecontrols/about_controls.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_checkboxes.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_menus.h"
#include "qvui/featurecontrols/fc_radios.h"
#include "qvui/featurecontrols/fc_statics.h"
#include "qvpf/forms.h"

#include "host/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace fc_family_test {
namespace {

using namespace Qvpf;

// Passed to MakeSheet by the fixture's SetUp, so the tests that use the group open on this bench;
// a test that needs the default one calls MakeSheet again.
constexpr int kChoiceBench = 1401;
constexpr int kLeft = 1421, kRight = 1423;

/// Counts what runs on it; answers a fixed feature state when one is set.
class CountingDecorator : public CCstHandler_Override {
 public:
  // Keeps the data manager it was given, so that a test can compare it with the bench's own.
  CountingDecorator(ICstHandler* handler, IDataMgr* data) : CCstHandler_Override(handler) {
    ++made;
    lastData = data;
  }
  ~CountingDecorator() override { ++deleted; }

  // Any state of 0 or more replaces the wrapped handler's answer for every feature; at -1 the
  // question goes through to that handler.
  int32_t GetFeatureState(const char* feature) override {
    return state >= 0 ? state : CCstHandler_Override::GetFeatureState(feature);
  }
  // Only counts: the arguments go on unchanged and the answer is that of the base class.
  bool CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option, CWhyCstInfo& why,
                   bool refresh) override {
    ++checks;
    return CCstHandler_Override::CheckOption(a, b, feature, option, why, refresh);
  }
  // Notes the choice as feature and option joined by a dot, such as "BindingSide.Right"; a later
  // call overwrites it.
  CConstraintAction* GetConstraintAction(const char* feature, const char* option,
                                         CWhyCstInfo& why) override {
    ++actions;
    lastChoice = std::string(feature) + "." + option;
    return CCstHandler_Override::GetConstraintAction(feature, option, why);
  }

  // Static because the control makes the decorator itself during Init, and because the count of
  // deletions must be readable once the object is gone. They are shared by all instances and
  // outlive a test, so SetUp has to reset them.
  static inline int made = 0, deleted = 0, checks = 0, actions = 0;
  static inline int32_t state = -1;
  static inline IDataMgr* lastData = nullptr;
  static inline std::string lastChoice;
};

class DecoratedGroup : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  // The body runs before m_handler is destroyed and before the base destructor, so the windows are
  // let go while the group and its decorator are still whole.
  ~DecoratedGroup() override { DetachSubclasses(); }
  // The helper fills m_handler through the reference it gets; on a repeated call it must find the
  // handler there and keep it.
  bool Init(CToolTip* tip) override {
    return InitWithDecorator<CRadioButtons>(*this, tip, m_handler);
  }
  // Lends the pointer only; the group stays the owner, and the result is null until an Init has
  // made a handler.
  CountingDecorator* Handler() const { return m_handler.get(); }

 private:
  // Owned here, while the display information holds the same object as its state source; the
  // pointer must therefore not change while the group lives.
  std::unique_ptr<CountingDecorator> m_handler;
};

class FeatureControlFamilyTest : public pftest::ControlBenchTest {
 protected:
  void SetUp() override {
    ControlBenchTest::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so without this test the code
    // below would go on with a bench that was not set up.
    if (HasFatalFailure()) return;
    MakeSheet(kSheetKindDocument, true, kChoiceBench);
    CountingDecorator::made = CountingDecorator::deleted = 0;
    CountingDecorator::checks = CountingDecorator::actions = 0;
    CountingDecorator::state = -1;
    CountingDecorator::lastData = nullptr;
    CountingDecorator::lastChoice.clear();
  }
  // Adds the group, then runs InitDone before the first Refresh. Returns null when the screen does
  // not keep the control; otherwise the screen owns it and the pointer ends with Close.
  DecoratedGroup* OpenGroup(const char* name = "RBN_D901_BindingSide") {
    auto* group = Add<DecoratedGroup>(name);
    if (group == nullptr) return nullptr;
    m_screen->InitDone();
    m_screen->Refresh();
    return group;
  }
  bool Enabled(int id) { return IsWindowEnabled(m_screen->Item(id)) != FALSE; }
  // IsWindowVisible is also false when a parent is hidden, so a row that expects a shown button
  // needs the bench itself on display.
  bool Shown(int id) { return IsWindowVisible(m_screen->Item(id)) != FALSE; }
};

TEST_F(FeatureControlFamilyTest, InitTwiceMakesOneHandlerThatIsTheStateSource) {
  auto* group = OpenGroup();
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->Handler(), nullptr);
  // Handler and display information are noted before the second Init, so that an object made anew
  // would show as a different pointer.
  CountingDecorator* first = group->Handler();
  CDspInfo* info = group->GetDspInfo();
  EXPECT_TRUE(group->Init(&m_screen->Tip())) << "the second Init answers true";
  EXPECT_EQ(CountingDecorator::made, 1);
  EXPECT_EQ(group->Handler(), first);
  EXPECT_EQ(group->GetDspInfo(), info) << "the display information stays";
  EXPECT_EQ(info->GetStateSource(), first);
  EXPECT_EQ(first->GetWrappedHandler(), m_cst.get()) << "the data manager's handler";
  EXPECT_EQ(CountingDecorator::lastData, &m_data);
  EXPECT_EQ(group->GetFeatureName(), "BindingSide");
}

TEST_F(FeatureControlFamilyTest, UnavailableControlGetsNoHandler) {
  EXPECT_EQ(OpenGroup("RBN_D901_Missing"), nullptr) << "Init false: not kept";
  // The count of 0 shows that Init gives up before it makes a decorator, not that it makes one and
  // drops it.
  EXPECT_EQ(CountingDecorator::made, 0);
}

struct StateCase {
  const char* name;
  int32_t decoratorState;
  bool shown, enabled;
};
const StateCase kStates[] = {
    {"Dimmed", kCstDimOut, true, false},
    {"Hidden", kCstHide, false, false},
    {"Normal", kCstNormal, true, true},
};

class DecoratorStateTest : public FeatureControlFamilyTest,
                           public ::testing::WithParamInterface<StateCase> {};

TEST_P(DecoratorStateTest, DisplayStateComesFromTheDecoratorAlone) {
  const StateCase& c = GetParam();
  auto* group = OpenGroup();
  ASSERT_NE(group, nullptr);
  // Precondition for the table: as the rules answer normal, a dimmed or hidden button can only
  // come from the decorator.
  ASSERT_EQ(m_cst->GetFeatureState("BindingSide"), kCstNormal) << "the rules say nothing";
  // Set after the group was opened, so the Refresh below has to ask the decorator again instead of
  // using the state found at opening.
  CountingDecorator::state = c.decoratorState;
  m_screen->Refresh();
  for (int id : {kLeft, kRight}) {
    EXPECT_EQ(Shown(id), c.shown) << id;
    EXPECT_EQ(Enabled(id), c.enabled) << id;
  }
}
INSTANTIATE_TEST_SUITE_P(Table, DecoratorStateTest, ::testing::ValuesIn(kStates),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(FeatureControlFamilyTest, ChoiceTakesTheDecoratorsConstraintAction) {
  ASSERT_NE(OpenGroup(), nullptr);
  // Opening may already have run checks, so the count restarts here and line by line belongs to
  // the click. The count of actions is not reset: the 1 expected below also shows that opening
  // asked for none.
  CountingDecorator::checks = 0;
  ASSERT_TRUE(host::click(m_screen->Item(kRight)));
  EXPECT_EQ(CountingDecorator::actions, 1);
  EXPECT_EQ(CountingDecorator::lastChoice, "BindingSide.Right");
  EXPECT_GE(CountingDecorator::checks, 1) << "its choice check ran on itself";
  EXPECT_EQ(Current("BindingSide"), "Right");
}

TEST_F(FeatureControlFamilyTest, DeletingTheControlDeletesOnlyItsDecorator) {
  ASSERT_NE(OpenGroup(), nullptr);
  // Deletes the group, so its pointer is deliberately not kept in this test; the static count
  // tells what became of the decorator.
  m_screen->Close();
  EXPECT_EQ(CountingDecorator::deleted, 1);
  EXPECT_EQ(m_cst->GetFeatureState("BindingSide"), kCstNormal) << "the wrapped handler lives";
}

// --- Catalogue controls with decorators and borrowed objects -------------------------------

TEST_F(FeatureControlFamilyTest, TwoControlsOfOneScreenHaveIndependentDecorators) {
  // An adjusted position: the decorators answer as the handler they wrap.
  ASSERT_EQ(m_data.SetOptionString("PrintPosition", "Adjust"), S_OK);
  auto* units = Add<CRadioButtons_PrintPositionUnits>("RBN_D901_Units", 0);
  auto* text = Add<CStaticText_PrintPositionUnits>("TXT_D900_Units", kBenchTemplate);
  auto* second = Add<CRadioButtons_PrintPositionUnits>("RBN_D901_Units", 0);
  ASSERT_NE(units, nullptr);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(second, nullptr);
  // Borrowed from the text control; it is used again after the first group is gone, to show that
  // its life depends on the text alone.
  CCstHandler_PrintPositionUnits* kept = text->GetConstraintHandler();
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(units->GetConstraintHandler(), kept);
  EXPECT_NE(units->GetConstraintHandler(), second->GetConstraintHandler());
  EXPECT_EQ(text->GetDspInfo()->GetStateSource(), kept);
  EXPECT_EQ(units->GetDspInfo()->GetStateSource(), units->GetConstraintHandler());

  auto& controls = m_screen->Controls();
  // The controls stand in the order they were added, so the first is units. Erasing it deletes the
  // group with its decorator, and units must not be used from here on.
  controls.erase(controls.begin());  // the first group goes
  EXPECT_EQ(text->GetConstraintHandler(), kept);
  EXPECT_EQ(kept->GetWrappedHandler(), m_cst.get());
  EXPECT_EQ(kept->GetFeatureState("Units"), m_cst->GetFeatureState("Units"))
      << "the other decorator still answers";
  // Goes over the controls that are left, which would bring out any tie to the deleted group.
  m_screen->Refresh();
  EXPECT_EQ(text->GetDspInfo()->GetFeatureName(), "Units");
}

TEST_F(FeatureControlFamilyTest, DeletedControlsLeaveTheObjectsTheyOnlyKeep) {
  // The test owns the cache and hands out the bare pointer, so it has to outlive the block in
  // which the controls live.
  auto favorites = std::make_unique<CFavoriteDataCache>(&m_data);
  CForm* forms = CForm::GetInstance(m_data.GetDeviceModelMgr());
  {
    // Made with Make and not added to the screen: the local pointers own the controls, which are
    // deleted at the closing brace. The names only supply bench windows to sit on.
    auto up =
        Make<CButton_FavoriteUp>("BTN_D900_Help", std::string(kBenchTemplate), favorites.get());
    auto name = Make<CEditBox_SettingName>("CMB_D900_Duplex", favorites.get());
    auto share = Make<CCheckBox_ShareCustomForm>("TXT_D900_Collate");
    ASSERT_TRUE(up->Init(nullptr));
    ASSERT_TRUE(name->Init(nullptr));
    ASSERT_TRUE(share->Init(nullptr));
    EXPECT_EQ(up->GetConstraintHandler()->GetFavoriteInfo(), favorites.get());
    EXPECT_EQ(name->GetConstraintHandler()->GetFavoriteInfo(), favorites.get());
    EXPECT_EQ(share->GetConstraintHandler()->GetForms(), forms);
    up->OnInitDone();  // the button subclasses its window
  }
  // Used after the controls went: freed objects would fail here (and under the sanitizer).
  EXPECT_EQ(CForm::GetInstance(m_data.GetDeviceModelMgr()), forms);
  FavoriteNames names;
  favorites->CollectNames(names);
  EXPECT_GT(favorites->GetCount(), 0u);
  // Deletes the cache inside the test; had a control deleted it too, this would be the second
  // time.
  favorites.reset();
}

TEST_F(FeatureControlFamilyTest, DeletedButtonLeavesNoProcedureOfItsOwnOnTheWindow) {
  // Replaces the choice bench from SetUp by the default one, which has the window 1412 used here.
  MakeSheet(kSheetKindDocument, true);
  HWND window = m_screen->Item(1412);
  // Read before the button exists, as the value that must be back once it is deleted.
  const LONG_PTR original = GetWindowLongPtrW(window, GWLP_WNDPROC);
  {
    auto button = Make<CButton_EmailAddressOk>("BTN_D900_Help", std::string(kBenchTemplate));
    ASSERT_TRUE(button->Init(nullptr));
    button->OnInitDone();
    // Without this the comparison after the block would also hold for a button that never
    // subclassed its window.
    ASSERT_NE(GetWindowLongPtrW(window, GWLP_WNDPROC), original) << "subclassed";
  }
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), original);
  // A value left here could later be taken for a pointer to the deleted control.
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0);
  SendMessageW(window, WM_LBUTTONDOWN, 0, 0);  // a late message reaches no freed control
  SendMessageW(window, WM_LBUTTONUP, 0, 0);
}

TEST_F(FeatureControlFamilyTest, MoveButtonPutsBackOnlyAProcedureThatIsStillItsOwn) {
  MakeSheet(kSheetKindDocument, true);
  HWND window = m_screen->Item(1412);
  const LONG_PTR original = GetWindowLongPtrW(window, GWLP_WNDPROC);
  {
    auto button = Make<CButton_SP_Move>("BTN_D900_Help", std::string(kBenchTemplate));
    ASSERT_TRUE(button->Init(nullptr));
    button->OnInitDone();
    // Goes on top of the subclass from OnInitDone, so a message passes MoveButtonProc first, then
    // the button's procedure, then the original. Both have to come off again for the original to
    // be back.
    button->SubclassMoveButton();
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC),
              reinterpret_cast<LONG_PTR>(&CButton_SP_Move::MoveButtonProc));
    SendMessageW(window, BM_SETSTATE, TRUE, 0);  // on through both procedures
    // The window's original button procedure keeps the pushed bit, so finding it set proves that
    // the message got through the whole chain.
    EXPECT_NE(SendMessageW(window, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    SendMessageW(window, BM_SETSTATE, FALSE, 0);
  }
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), original) << "both subclasses undone";

  // A procedure put over the move button's stays; the window still reaches its own.
  auto button = Make<CButton_SP_Move>("BTN_D900_Help", std::string(kBenchTemplate));
  ASSERT_TRUE(button->Init(nullptr));
  // OnInitDone is left out this time, so that the move procedure is the one to be covered by the
  // next step.
  button->SubclassMoveButton();
  const LONG_PTR moveProc = GetWindowLongPtrW(window, GWLP_WNDPROC);
  // Static because only a lambda without captures converts to a window procedure, and such a
  // lambda can still use a static variable.
  static WNDPROC below = nullptr;
  below = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      window, GWLP_WNDPROC,
      reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        return CallWindowProcW(below, w, m, wp, lp);
      })));
  // Confirms the chain before the button goes: the outer procedure calls the move procedure, which
  // is what SetWindowLongPtrW returned as the previous one.
  ASSERT_EQ(reinterpret_cast<LONG_PTR>(below), moveProc);
  const LONG_PTR outer = GetWindowLongPtrW(window, GWLP_WNDPROC);
  // The button goes while its procedure is still called by the outer one. Putting the original
  // back here would cut the outer procedure off the window.
  button.reset();
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), outer) << "not ours: left in place";
  // Sent with the button already deleted: the path is outer procedure, move procedure, then the
  // window's own.
  SendMessageW(window, BM_SETSTATE, TRUE, 0);
  EXPECT_NE(SendMessageW(window, BM_GETSTATE, 0, 0) & BST_PUSHED, 0)
      << "messages still reach the button's own procedure";
  // Takes off all that is still on the window in one step, so the bench closes with the procedure
  // it began with.
  SetWindowLongPtrW(window, GWLP_WNDPROC, original);
}

// --- The shared operations ---------------------------------------------------------------

LONG WeightOf(HWND window) {
  auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  LOGFONTW logfont{};
  if (font == nullptr || GetObjectW(font, sizeof logfont, &logfont) == 0) return -1;
  return logfont.lfWeight;
}

using ControlMaker = std::unique_ptr<CCtrlBase> (*)(pftest::ControlBenchTest&, const char*);

struct SharedCase {
  const char* name;
  ControlMaker make;
  const char* control;  // a name of the control bench
  bool bold;            // the title rule: bold unless "*SetTitleFont_NonBold:" is "True"
  int32_t readOnly;     // the state on a sheet that may not change settings (-1: not asked)
};

// Derives from the bench directly, without the decorator counters; the test makes a new sheet for
// each pass.
class SharedOperationsTest : public pftest::ControlBenchTest,
                             public ::testing::WithParamInterface<SharedCase> {
 public:
  // Gives the free makers below a public way to Make, and returns the base type so that one table
  // can hold different control classes.
  template <class T, class... Args>
  std::unique_ptr<CCtrlBase> MakeOne(const char* name, Args&&... args) {
    return Make<T>(name, std::forward<Args>(args)...);
  }
};

// For classes whose constructor also takes a dialog template name; Box serves those that do
// without. The cast holds because the test passes itself as the bench.
template <class T>
std::unique_ptr<CCtrlBase> Text(pftest::ControlBenchTest& t, const char* name) {
  return static_cast<SharedOperationsTest&>(t).MakeOne<T>(name,
                                                          std::string("DLG_D900_ControlBench"));
}
template <class T>
std::unique_ptr<CCtrlBase> Box(pftest::ControlBenchTest& t, const char* name) {
  return static_cast<SharedOperationsTest&>(t).MakeOne<T>(name);
}

// clang-format off
const SharedCase kShared[] = {
    {"StaticTextTitle", Text<CStaticTextTitle>, "TXT_D900_StapleTitle", true, -1},
    {"StaticTextTitle_FoldingType", Text<CStaticTextTitle_FoldingType>, "TXT_D900_StapleTitle", true, -1},
    {"StaticTextWithGroup", Text<CStaticTextWithGroup>, "TXT_D900_StapleTitle", true, -1},
    {"StaticText_Favorites", Text<CStaticText_Favorites>, "TXT_D900_StapleTitle", true, -1},
    {"StaticText_MixPageSize", Text<CStaticText_MixPageSize>, "TXT_D900_StapleTitle", true, -1},
    {"PlainStaticText", Text<CStaticText>, "TXT_D900_StapleTitle", false, kDspDisabled},
    {"Button_GetprinterInfomation", Text<CButton_GetprinterInfomation>, "TXT_D900_Collate", false, kDspNormal},
    {"Edit_ADCResult", Box<CEdit_ADCResult>, "TXT_D900_Collate", false, kDspNormal},
    {"StaticText_Info", Text<CStaticText_Info>, "TXT_D900_Collate", false, kDspNormal},
    {"Button_ExecuteWebSite", Text<CButton_ExecuteWebSite>, "TXT_D900_Collate", false, kDspNormal},
    {"PlainButton", Text<CButton>, "TXT_D900_Collate", false, kDspDisabled},
    {"ButtonThatOpensADialog", Text<CButton>, "ND_T007_Tools", false, kDspNormal},
    {"Button_NewWM", Text<CButton_NewWM>, "ND_T007_Tools", false, kDspDisabled},
};
// clang-format on

TEST_P(SharedOperationsTest, TitleFontAndReadOnlyState) {
  const SharedCase& c = GetParam();
  for (const bool nonBold : {false, true}) {
    // Set before the sheet and the control are made, so that both are built under this value of
    // the keyword.
    m_data.keywords["*SetTitleFont_NonBold:"] = nonBold ? "True" : "False";
    // A row with -1 gets a sheet that may be changed and is asked for its font; a row with a state
    // gets a read-only sheet and is asked for that state.
    MakeSheet(kSheetKindDocument, c.readOnly < 0);
    // The screen takes over the new control and returns a plain pointer, null if it did not keep
    // it.
    CCtrlBase* control = m_screen->Add(c.make(*this, c.control));
    ASSERT_NE(control, nullptr);
    m_screen->InitDone();
    m_screen->Refresh();
    if (c.readOnly >= 0) {
      // The control's name counts as well as its class: CButton is disabled on "TXT_D900_Collate"
      // but normal on "ND_T007_Tools".
      EXPECT_EQ(control->GetShowState(nullptr), c.readOnly) << "read-only sheet";
      continue;
    }
    // Compares two truth values, so a missing bold and an unwanted one both fail: a title row
    // expects bold in the pass with "False" and not bold in the pass with "True".
    EXPECT_EQ(WeightOf(m_screen->Item(1404)) == FW_BOLD, c.bold && !nonBold)
        << "NonBold " << nonBold;
  }
}
INSTANTIATE_TEST_SUITE_P(Table, SharedOperationsTest, ::testing::ValuesIn(kShared),
                         [](const auto& i) { return std::string(i.param.name); });

/// Records the order in which the paper menu builds.
class RecordingSPPaper : public CMenuItems_SPPaper {
 public:
  using CMenuItems_SPPaper::CMenuItems_SPPaper;
  // Only records the step and does not call the base, unlike BuildItems, which goes on to build
  // the real items.
  void PrepareItems() override { steps += "prepare "; }
  void BuildItems() override {
    steps += "items";
    CMenuItems_SPPaper::BuildItems();
  }
  std::string steps;
};

TEST_F(FeatureControlFamilyTest, SpecialPagesPaperMenuPreparesBeforeItsItems) {
  auto menu = Make<RecordingSPPaper>("MI_D900_StapleChoice", uint16_t{1});
  menu->Build();
  // The exact text proves the order and also that each step ran just once.
  EXPECT_EQ(menu->steps, "prepare items");
  EXPECT_FALSE(menu->GetItemRecords().empty()) << "the options of Staple";
}

}  // namespace
}  // namespace fc_family_test
