// tests/pf/ui/layout/layouttab_test.cpp - the layout tab in the sheet
// The sample's "TAB_T006_LayoutWatermark" (dialog 2045) runs in the core UI's sheet beside
// the general tab, over the fuller predefined watermark list and the sample printer's user
// store, and a scripted user acts on it: the page layout without "Booklet", the 2-up page
// order texts, the layout picture following the settings, the watermark summary and its
// menu (choose, New on a full list, Delete), the booklet finishing button and the
// activation check. The menu's entries and the tab work on the bench's own watermark list.
// The pictures are remade with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures/pdui build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*LayoutTabGolden*'
#include "pdui_pictures_summary.h"
#include "screen_bench.h"
#include "wm_editor.h"

#include "golden_picture.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/ctrcreator.h"
#include "qvui/featurecontrols/bitmapctrl_nupbooklet.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_menus.h"
#include "qvui/layout/layoutscreens.h"
#include "qvui/layout/layouttab.h"
#include "win/system.h"

#include "host/messagebox.h"
#include "host/picture.h"
#include "host/propsheet.h"
#include "host/system.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace layouttab_test {
namespace {

using namespace Qvpf;

// Opens a property sheet with the layout tab in front and lets scripted clicks, focus changes and
// menu choices act on it, then compares the settings, window texts, message boxes and pictures.
// Data flows from the fixture: a test prepares the settings store and the watermark list first,
// then RunTab builds the tab over both, so the tab sees that state when it opens. The tab builds
// its controls from the layout template but puts in two bench controls, one that opens the
// watermark menu over the same list and one that notes dialog names. The list and the notes belong
// to the fixture and outlive the sheet.
constexpr char kLayoutTab[] = "TAB_T006_LayoutWatermark";
constexpr char kGeneralTab[] = "TAB_T019_General";
// Items of dialog 2045.
constexpr int kNormal = 7001, kPoster = 7002, kPagesPerSheet = 7004, kOrder = 7006, kBooklet = 7007,
              kPicture = 7008, kSummary = 7010, kSummaryButton = 7011, kDefaults = 7012;

// The watermark menu with its entries over the bench's list.
class BenchMenu : public CMenu {
 public:
  // The list is borrowed: the menu keeps the pointer for its entries and never frees it.
  BenchMenu(CSystemUIInfo* info, IDataMgr* data, HWND dialog, CWaterMarkList* list)
      : CMenu(info, data, dialog, "MN_SelectWatermark", 1), m_list(list) {}
  // The entries follow the order of names in the menu's layout template. The three entries that
  // read or change the watermarks receive the list before Build runs, so they work on the
  // fixture's list from the start.
  void BuildChildren() override {
    std::list<std::string> names;
    GetDataMgr()->EnumLayout(GetControlName(), names, true);
    for (const std::string& name : names) {
      CMenuEntry* entry = nullptr;
      if (name == "MI_Watermark") {
        auto* items =
            new CMenuItems_Watermark(GetUIInfo(), GetDataMgr(), GetDialogWindow(), name, m_nextId);
        items->SetWaterMarkList(m_list);
        entry = items;
      } else if (name == "MI_NewWatermark") {
        auto* item =
            new CMenuAction_NewWM(GetUIInfo(), GetDataMgr(), GetDialogWindow(), name, m_nextId);
        item->SetWaterMarkList(m_list);
        entry = item;
      } else if (name == "MI_DeleteWatermark") {
        auto* item =
            new CMenuAction_DelWM(GetUIInfo(), GetDataMgr(), GetDialogWindow(), name, m_nextId);
        item->SetWaterMarkList(m_list);
        entry = item;
      } else if (name == "MI_EditWatermark") {
        entry =
            new CMenuAction_EditWM(GetUIInfo(), GetDataMgr(), GetDialogWindow(), name, m_nextId);
      } else {
        // Any name not matched above becomes a separator, so an entry type newly added to the
        // template would show up as a line until it gets its own branch.
        entry = new CMenuSeparator(GetUIInfo(), GetDataMgr(), GetDialogWindow(), name, m_nextId);
      }
      entry->Build();
      AddChild(entry);
      // The next free id comes from the entry instead of counting up by one, because a single
      // entry can fill several lines: MI_Watermark supplies "None" and one line for each watermark
      // name.
      m_nextId = entry->GetNextCommandId();
    }
  }

 private:
  CWaterMarkList* m_list;
};

// Puts BenchMenu in the place of the menu the summary box would open, so that a choice acts on the
// fixture's list.
class BenchSummary : public CEditBox_WatermarkSummary {
 public:
  BenchSummary(CSystemUIInfo* info, IDataMgr* data, HWND dialog, const std::string& name,
               CWaterMarkList* list)
      : CEditBox_WatermarkSummary(info, data, dialog, name), m_list(list) {}
  // An empty name is refused with false. Any other name opens the same watermark menu, as the name
  // is not looked at further. The menu is a local object and is gone on return, so nothing may
  // keep a pointer to it or its entries.
  bool OpenMenu(const std::string& name) override {
    if (name.empty()) return false;
    BenchMenu menu(GetUIInfo(), GetDataMgr(), GetDialogWindow(), m_list);
    menu.BuildChildren();
    menu.TrackUnder(GetControlWindow());
    return true;
  }

 private:
  CWaterMarkList* m_list;
};

// The booklet finishing button records the dialog it would open.
class BenchBookletButton : public CButton_OpenBookletFinishing {
 public:
  BenchBookletButton(CSystemUIInfo* info, IDataMgr* data, HWND dialog, const std::string& name,
                     std::string templ, std::vector<std::string>* opened)
      : CButton_OpenBookletFinishing(info, data, dialog, name, std::move(templ)),
        m_opened(opened) {}
  // The target arrives from the base class, so the recorded name shows what the real button asked
  // for, while no dialog opens to block the script.
  void OpenActionDialog(const std::string& target) override { m_opened->push_back(target); }

 private:
  std::vector<std::string>* m_opened;
};

// The tab under test with its real template, except that its list comes from the fixture and two
// controls are exchanged in CreateControls.
class BenchLayoutTab : public CTabLayoutWatermark {
 public:
  BenchLayoutTab(CSystemUIInfo* info, IDataMgr* data, CWaterMarkList* list,
                 std::vector<std::string>* opened)
      : CTabLayoutWatermark(info, data, kLayoutTab, true), m_list(list), m_opened(opened) {}
  CWaterMarkList* GetWaterMarkList() override { return m_list; }
  // Walks the template's children and makes each control in that order. Two names get bench
  // classes; the rest go through the ordinary creator, so their behaviour is the real one. A
  // renamed template child would silently fall through to the creator and lose its bench class.
  void CreateControls() override {
    IDataMgr* data = GetDataMgr();
    CCtrCreator creator(GetUIInfo(), data);
    std::list<std::string> children;
    data->EnumLayout(GetTemplateName(), children, false);
    for (const std::string& child : children) {
      CCtrlBase* control = nullptr;
      if (child == "EDT_T006_Watermark")
        control = new BenchSummary(GetUIInfo(), data, GetWindow(), child, m_list);
      else if (child == "BTN_T006_OpenBookletFinishing")
        control = new BenchBookletButton(GetUIInfo(), data, GetWindow(), child, GetTemplateName(),
                                         m_opened);
      else
        control = creator.CreateControl(child, GetWindow(), GetTemplateName(), nullptr);
      // The creator may give no control for a child; such a child is skipped.
      if (control != nullptr) AddControl(control);
    }
  }
  // Finds the picture by its type, not its name, and gives the first match or null. Tests assert
  // on it before they read a bitmap id.
  CBitmapCtrl_NupBooklet* Picture() {
    for (CCtrlBase* control : GetControls())
      if (auto* picture = dynamic_cast<CBitmapCtrl_NupBooklet*>(control)) return picture;
    return nullptr;
  }

 private:
  CWaterMarkList* m_list;
  std::vector<std::string>* m_opened;
};

// Keeps the state that has to live longer than a sheet: m_opened is here and the list and settings
// come from the base fixture, so a test can run several sheets in a row over the same data.
class LayoutTabTest : public pftest::WmEditorTest {
 protected:
  using Script = std::function<void(HWND sheet, HWND page, BenchLayoutTab& tab)>;

  void SetUp() override {
    WmEditorTest::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so this one has to stop by
    // itself before it touches members that may not be set up.
    if (HasFatalFailure()) return;
    m_sd.answers["PDLKind"] = "PCL";
    // Tests compare the whole list of message boxes, so boxes left from an earlier test must not
    // be counted.
    host::clearMessageBoxes();
  }

  /// The layout tab first, the general tab second; Cancel after \p script.
  void RunTab(const Script& script) {
    // Filled in when the sheet asks for its tabs. Ownership moves to the sheet's vector, so the
    // pointer is good only while the sheet lives; the script receives it as a reference.
    BenchLayoutTab* layout = nullptr;
    pftest::CoreSheet sheet(
        kSheetKindDocument, &m_params,
        [&](CSystemUIInfo* info, std::vector<std::unique_ptr<CDspTab>>& tabs) {
          auto tab = std::make_unique<BenchLayoutTab>(info, &m_sd, m_list.get(), &m_opened);
          layout = tab.get();
          tabs.push_back(std::move(tab));
          tabs.push_back(std::make_unique<CDspTab>(info, &m_sd, kGeneralTab, true));
        });
    sheet.Run([&](HWND s) {
      // Messages posted while the sheet opens are handled here, so the script meets a settled
      // page.
      host::pump();
      script(s, host::sheetPage(s, 0), *layout);
      // A script may close the sheet itself; Cancel is pressed only if the window still exists.
      if (IsWindow(s)) host::clickSheetButton(s, IDCANCEL);
    });
  }
  std::vector<std::u16string> Captions() {
    std::vector<std::u16string> out;
    for (const auto& box : host::messageBoxes()) out.push_back(box.caption);
    return out;
  }
  // The reset must come first, since it puts the default text back and would wipe the one being
  // stored. The settings keep the given text afterwards. A failed assertion leaves only this
  // helper, not the calling test.
  void StoreUser(const std::u16string& name, const std::u16string& text) {
    m_list->ResetEditDefaults(&m_sd);
    ASSERT_EQ(m_sd.SetOptionWide("wmText", text), S_OK);
    ASSERT_EQ(m_list->StoreUserWatermark(&m_sd, name), S_OK);
  }
  /// Enters the summary, which opens the watermark menu; \p choice is the scripted item
  /// (0: none). \returns the menu as shown.
  static host::MenuRecord OpenWatermarkMenu(HWND page, std::vector<std::u16string> choice) {
    // The count taken before tells a new menu from an older one: if the focus opens nothing, an
    // empty record is returned and not the previous menu.
    const size_t before = host::shownMenus().size();
    // The choice must be queued before the focus moves, because the focus change is what opens the
    // menu.
    if (!choice.empty()) host::scriptMenuChoice(std::move(choice));
    host::focus(GetDlgItem(page, kSummary));
    host::pump();
    const auto menus = host::shownMenus();
    if (menus.size() <= before) return {};
    host::MenuRecord menu = menus.back();
    // The first item is padded to the summary's width.
    if (!menu.items.empty()) menu.items[0].erase(menu.items[0].find_last_not_of(u' ') + 1);
    return menu;
  }

  std::vector<std::string> m_opened;
};

// --- Page layout, page order and the picture ----------------------------------------------------

TEST_F(LayoutTabTest, PageLayoutLeavesBookletOutAndTheOrderNamesTwoUpPages) {
  RunTab([&](HWND, HWND page, BenchLayoutTab& tab) {
    EXPECT_EQ(host::windowText(GetDlgItem(page, kNormal)), u"&Normal");
    EXPECT_EQ(host::windowText(GetDlgItem(page, kPoster)), u"&Poster");
    EXPECT_EQ(IsDlgButtonChecked(page, kNormal), BST_CHECKED);
    const std::vector<std::u16string> ownNames{u"Right, then Down", u"Down, then Right",
                                               u"Left, then Down", u"Down, then Left"};
    EXPECT_EQ(host::comboItems(GetDlgItem(page, kOrder)), ownNames);
    ASSERT_NE(tab.Picture(), nullptr);
    EXPECT_EQ(tab.Picture()->GetBitmapId(), 40512u) << "M1PNNN";

    host::choose(GetDlgItem(page, kPagesPerSheet), 1);  // 2 pages
    host::pump();
    EXPECT_EQ(Setting("MultipleUp"), "2Up");
    // Only the first and third texts change for two pages; "Down, then Right" and "Down, then
    // Left" keep the options' own names.
    EXPECT_EQ(host::comboItems(GetDlgItem(page, kOrder)),
              (std::vector<std::u16string>{u"Left to Right", u"Down, then Right", u"Right to Left",
                                           u"Down, then Left"}));
    // Index 2 is "Right to Left", which is stored as Converse_Horz.
    host::choose(GetDlgItem(page, kOrder), 2);
    host::pump();
    EXPECT_EQ(Setting("ImageOrder"), "Converse_Horz");
    // The id moves from 40512 to 40520: both the page count and the reversed order have changed
    // since the first check.
    EXPECT_EQ(tab.Picture()->GetBitmapId(), 40512u + 4 + 4) << "M2PRNN";

    host::choose(GetDlgItem(page, kPagesPerSheet), 2);  // 4 pages: the options' own names
    host::pump();
    EXPECT_EQ(host::comboItems(GetDlgItem(page, kOrder)), ownNames);

    host::click(GetDlgItem(page, kPoster));
    host::pump();
    EXPECT_EQ(Setting("PageLayout"), "Poster");
    EXPECT_EQ(tab.Picture()->GetBitmapId(), 21040u) << "MBP2NN";
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, kPicture)));
    EXPECT_TRUE(host::messageBoxes().empty());
  });
}

// Exercises the page layout's option data directly, without a sheet. With BookletLayout "On",
// WriteValue stores "Booklet" whatever index is selected and reports true even if nothing changed.
// With "Off" it stores the selected option and reports true only for a change: index 1 over "None"
// gives "Poster" and true, over "Poster" it gives false.
TEST_F(LayoutTabTest, BookletLayoutForcesTheBookletPageLayout) {
  CDspInfo_PageLayout info(&m_sd, nullptr);
  info.SetFeature("PageLayout");
  // "Booklet" is missing from the list, which is why it can't be reached by an index and has to be
  // forced by the other setting.
  ASSERT_EQ(info.GetOptionCount(), 2u);
  EXPECT_EQ(info.GetOptionName(0), "None");
  EXPECT_EQ(info.GetOptionName(1), "Poster");
  struct Case {
    const char* bookletLayout;
    const char* before;
    uint32_t selected;
    bool written;
    const char* after;
  };
  const Case cases[] = {
      {"On", "None", 1, true, "Booklet"},     // whatever button is selected
      {"On", "Booklet", 0, true, "Booklet"},  // already so: still reported
      {"Off", "None", 1, true, "Poster"},
      {"Off", "Poster", 1, false, "Poster"},
  };
  for (const Case& c : cases) {
    m_sd.SetOptionString("BookletLayout", c.bookletLayout);
    m_sd.SetOptionString("PageLayout", c.before);
    info.SetCurrentIndex(c.selected);
    EXPECT_EQ(info.WriteValue(), c.written) << c.bookletLayout << " " << c.before;
    EXPECT_EQ(Setting("PageLayout"), c.after) << c.bookletLayout << " " << c.before;
  }
  m_sd.SetOptionString("PageLayout", "Booklet");
  info.ReadValue();
  EXPECT_EQ(info.GetCurrentIndex(), 0u) << "an unlisted option reads as the first";
}

TEST_F(LayoutTabTest, TheBookletFinishingButtonOpensItsDialog) {
  RunTab([&](HWND, HWND page, BenchLayoutTab&) {
    host::click(GetDlgItem(page, kBooklet));
    host::pump();
    // Comparing the whole vector also proves that one click asks for one dialog.
    EXPECT_EQ(m_opened, std::vector<std::string>{"DLG_D025_BookletFinishing"});
    EXPECT_EQ(host::windowText(GetDlgItem(page, kBooklet)), u"&Booklet Finishing...");
  });
}

TEST_F(LayoutTabTest, DefaultsResetTheLayout) {
  // "PCL" takes the FuncID1646 reset, another kind the plain one: both reset the tab.
  for (const char* kind : {"PCL", "PLW"}) {
    // The kind is set before the sheet is opened, and both settings are moved off their defaults
    // so that the reset has something to undo in each round.
    m_sd.answers["PDLKind"] = kind;
    m_sd.SetOptionString("MultipleUp", "4Up");
    m_sd.SetOptionString("PageLayout", "Poster");
    RunTab([&](HWND, HWND page, BenchLayoutTab&) {
      host::click(GetDlgItem(page, kDefaults));
      host::pump();
      EXPECT_EQ(Setting("MultipleUp"), "None") << kind;
      EXPECT_EQ(Setting("PageLayout"), "None") << kind;
      EXPECT_EQ(IsDlgButtonChecked(page, kNormal), BST_CHECKED) << kind;
    });
  }
}

// --- The watermark summary and its menu ------------------------------------------------------

TEST_F(LayoutTabTest, TheSummaryNamesTheWatermarkAndTurnsEmphasisPrintingOff) {
  RunTab([&](HWND, HWND page, BenchLayoutTab&) {
    EXPECT_EQ(host::windowText(GetDlgItem(page, kSummary)), u"None");
  });
  m_sd.SetOptionString("UniversalEmphasisPrint", "Bold");
  m_sd.SetOptionWide("wmName", u"Confidential");
  m_list->LoadWatermark(&m_sd, u"Confidential");
  RunTab([&](HWND, HWND page, BenchLayoutTab&) {
    EXPECT_EQ(host::windowText(GetDlgItem(page, kSummary)), u"Confidential");
    // The script has done nothing yet: opening the tab with a watermark selected is enough to turn
    // the emphasis off.
    EXPECT_EQ(Setting("UniversalEmphasisPrint"), "None");
    // No menu while the summary's button is disabled.
    EnableWindow(GetDlgItem(page, kSummaryButton), FALSE);
    EXPECT_TRUE(OpenWatermarkMenu(page, {}).items.empty());
  });
}

TEST_F(LayoutTabTest, TheMenuListsTheWatermarksAndAChoiceLoadsOne) {
  StoreUser(u"Mine", u"My Text");
  std::vector<std::u16string> names;
  ASSERT_EQ(m_list->GetNames(names), S_OK);
  // With an empty name the sheet opens on "None", which is the line expected to carry the first
  // check mark.
  m_sd.SetOptionWide("wmName", u"");
  RunTab([&](HWND, HWND page, BenchLayoutTab&) {
    const host::MenuRecord menu = OpenWatermarkMenu(page, {u"Confidential"});
    std::vector<std::u16string> expected{u"None"};
    expected.insert(expected.end(), names.begin(), names.end());
    expected.insert(expected.end(), {u"-", u"New...", u"Edit...", u"Delete"});
    EXPECT_EQ(menu.items, expected);
    ASSERT_EQ(menu.states.size(), expected.size());
    EXPECT_EQ(menu.states[0] & MFS_CHECKED, static_cast<UINT>(MFS_CHECKED)) << "no watermark";
    EXPECT_EQ(Wide("wmName"), u"Confidential");
    // The text differs from the name in its capitals, so it must have been loaded from the list
    // and not copied from the menu line.
    EXPECT_EQ(Wide("wmText"), u"CONFIDENTIAL");
    EXPECT_EQ(host::windowText(GetDlgItem(page, kSummary)), u"Confidential");

    // A predefined watermark cannot be deleted; the user's can.
    const host::MenuRecord again = OpenWatermarkMenu(page, {});
    ASSERT_EQ(again.states.size(), expected.size());
    EXPECT_EQ(again.states.back() & MFS_GRAYED, static_cast<UINT>(MFS_GRAYED));
    OpenWatermarkMenu(page, {u"Mine"});
    EXPECT_EQ(Wide("wmText"), u"My Text");
    const host::MenuRecord mine = OpenWatermarkMenu(page, {});
    ASSERT_EQ(mine.states.size(), expected.size());
    EXPECT_EQ(mine.states.back() & MFS_GRAYED, 0u);
    // Four lines follow the names ("-", New, Edit, Delete), so size minus 5 is the last name. With
    // three names the menu has 1 + 3 + 4 = 8 lines and index 3 is the third name, the user's
    // "Mine".
    EXPECT_EQ(mine.states[expected.size() - 5] & MFS_CHECKED, static_cast<UINT>(MFS_CHECKED));
    EXPECT_TRUE(host::messageBoxes().empty());
  });
}

TEST_F(LayoutTabTest, NewOnAFullListAndDeleteAsk) {
  StoreUser(u"One", u"1");
  StoreUser(u"Two", u"2");
  m_sd.SetOptionWide("wmName", u"Two");
  // Loads the watermark that the Delete entry will act on.
  m_list->LoadWatermark(&m_sd, u"Two");
  RunTab([&](HWND, HWND page, BenchLayoutTab&) {
    OpenWatermarkMenu(page, {u"New..."});
    ASSERT_EQ(Captions(), std::vector<std::u16string>{u"Value Not Allowed"});
    EXPECT_NE(host::messageBoxes()[0].text.find(u"2"), std::u16string::npos) << "the user limit";
    EXPECT_TRUE(m_opened.empty());

    // The answer is queued before the menu opens, as the question is asked while the choice is
    // being carried out.
    host::queueMessageBoxAnswer(IDCANCEL);
    OpenWatermarkMenu(page, {u"Delete"});
    EXPECT_TRUE(m_list->IsUserName(u"Two"));
    host::queueMessageBoxAnswer(IDOK);
    OpenWatermarkMenu(page, {u"Delete"});
    // One refusal of "New..." and two deletion questions make three; index 1 is the question that
    // was cancelled.
    ASSERT_EQ(host::messageBoxes().size(), 3u);
    EXPECT_EQ(host::messageBoxes()[1].caption, u"Confirm Deletion");
    EXPECT_NE(host::messageBoxes()[1].text.find(u"\"Two\""), std::u16string::npos);
    EXPECT_FALSE(m_list->IsUserName(u"Two"));
    EXPECT_EQ(Wide("wmName"), u"");
    EXPECT_EQ(Wide("wmText"), u"Sample") << "the editor's defaults";
    EXPECT_EQ(host::windowText(GetDlgItem(page, kSummary)), u"None");
  });
}

// --- Activation -----------------------------------------------------------------------------

TEST_F(LayoutTabTest, ActivationStoresAnUnknownWatermark) {
  // The text and the name are written to the settings only, never stored in the list, so "Theirs"
  // is unknown to it when the tab is activated.
  m_list->ResetEditDefaults(&m_sd);
  m_sd.SetOptionWide("wmText", u"Foreign");
  m_sd.SetOptionWide("wmName", u"Theirs");
  RunTab([&](HWND, HWND page, BenchLayoutTab&) {
    // The box is already there when the script starts, so it comes from the activation and not
    // from a user's step.
    EXPECT_EQ(Captions(), std::vector<std::u16string>{u"Watermark Added"});
    EXPECT_TRUE(m_list->IsUserName(u"Theirs"));
    EXPECT_EQ(host::windowText(GetDlgItem(page, kSummary)), u"Theirs");
  });
}

// --- Pictures ---------------------------------------------------------------------------------

class LayoutTabGoldenTest : public LayoutTabTest {};

TEST_F(LayoutTabGoldenTest, MatchesItsReviewedPictures) {
  // A user's watermark: the menu's Delete is enabled.
  StoreUser(u"Mine", u"MINE");
  m_sd.SetOptionWide("wmName", u"Mine");
  m_sd.SetOptionString("MultipleUp", "4Up");
  // Both pictures are taken inside the script but compared after the sheet has closed, so they are
  // kept out here; an empty one fails the check in the loop below.
  std::optional<host::Picture> tab, menu;
  RunTab([&](HWND s, HWND page, BenchLayoutTab&) {
    host::pump();
    // Taken before the menu opens, since opening it moves the focus to the summary.
    tab = host::renderWindow(s);
    const host::MenuRecord shown = OpenWatermarkMenu(page, {});
    menu = host::renderWindow(s);
    ASSERT_TRUE(menu);
    RECT sheetRect{};
    GetWindowRect(s, &sheetRect);
    // The menu is painted into the sheet's picture from its record. The record's point is in
    // screen coordinates, so the sheet's corner is taken off: a menu at 300, 400 over a sheet at
    // 100, 50 is drawn at 200, 350.
    pftest::DrawShownMenu(*menu, shown,
                          POINT{shown.point.x - sheetRect.left, shown.point.y - sheetRect.top});
  });
  const std::pair<const std::optional<host::Picture>*, const char*> pictures[] = {
      {&tab, "layouttab_layout_96"}, {&menu, "layouttab_watermark_menu_96"}};
  for (const auto& [shot, name] : pictures) {
    ASSERT_TRUE(*shot) << name;
    // The result is empty for a match and otherwise says what differs, which becomes the failure
    // message.
    const std::string why = qvtest::matchReviewedPicture(
        **shot, name, host::fixturesDir() / "pictures" / "pdui", QV_PICTURE_OUTPUT_DIR);
    EXPECT_TRUE(why.empty()) << why;
  }
}

}  // namespace
}  // namespace layouttab_test
