// tests/pf/ui/controls/menu_test.cpp - menus of the sample's layout on the control bench
// Command ids and records, separator collapsing in a menu and in a context menu, labels
// and their suffixes, hidden items, widening under a button, the menus a user is shown
// (their trees as goldens), and scripted choices: through the constraint engine, the
// option's and the item's "OpenDialog", the help topic of the context menu.
#include "qvui/controls/menu.h"

#include "control_bench.h"
#include "qvui/controls/ctrcreator.h"
#include "qvui/controls/dspinfo.h"
#include "win/htmlhelp.h"
#include "win/user.h"

#include "host/htmlhelp.h"
#include "host/messagebox.h"
#include "host/printhost.h"
#include "host/sample_device.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace menu_test {
namespace {

using namespace Qvpf;

/// Entries that record the dialogs they would open.
template <class Base>
class Recording : public Base {
 public:
  using Base::Base;
  // Names in the order of the calls; the tests read it through the pointer they keep after handing
  // the entry to a menu.
  std::vector<std::string> opened;
  // Takes the place of the real opening, so no modal dialog runs; the 1 reports the command as
  // handled.
  LRESULT OpenDialog(const std::string& name) override {
    opened.push_back(name);
    return 1;
  }
};

class MenuTest : public pftest::ControlBenchTest {
 protected:
  /// The ids of every record of \p entry and of its children, depth first.
  static void CollectIds(const CMenuEntry& entry, std::vector<UINT>& ids) {
    // An entry's own records come before those of its children, which is also the order the ids
    // are given in, so a correct menu yields a rising list.
    for (const auto& r : entry.GetItemRecords()) ids.push_back(r->wID);
    // Only a menu has children; for other entries the cast gives null and the recursion ends.
    if (auto* menu = dynamic_cast<const CMenu*>(&entry))
      for (const auto& child : menu->GetChildren()) CollectIds(*child, ids);
  }
  static std::vector<std::type_index> ChildTypes(const CMenu& menu) {
    std::vector<std::type_index> types;
    for (const auto& child : menu.GetChildren()) {
      const CMenuEntry& entry = *child;
      // Applied to a reference to a polymorphic object, typeid names the derived class, so the
      // tests can tell a help action from a plain one.
      types.emplace_back(typeid(entry));
    }
    return types;
  }
  static std::u16string Text(const MENUITEMINFOW& r) {
    // A separator has no text pointer at all, which is kept apart here from an item whose text is
    // empty.
    return r.dwTypeData != nullptr ? r.dwTypeData : u"(none)";
  }
  /// The last shown menu's tree: each label with " [x]" when checked, " [grey]" when grayed.
  static std::vector<std::u16string> LastTree() {
    const auto shown = host::shownMenus();
    if (shown.empty()) return {u"(no menu)"};
    const host::MenuRecord& r = shown.back();
    std::vector<std::u16string> out;
    for (size_t i = 0; i < r.items.size(); ++i) {
      std::u16string line = r.items[i];
      // A missing state counts as neither checked nor grey.
      const UINT state = i < r.states.size() ? r.states[i] : 0;
      if ((state & MFS_CHECKED) != 0) line += u" [x]";
      // MFS_GRAYED is made of two bits (3), so both must be set; a plain non-zero test would also
      // accept an item with just one of them.
      if ((state & MFS_GRAYED) == MFS_GRAYED) line += u" [grey]";
      out.push_back(line);
    }
    return out;
  }
  // Screen coordinates, read at the time of the call, so a button that was moved before gives its
  // new corner.
  POINT BelowButton() {
    RECT r{};
    GetWindowRect(m_screen->Item(1412), &r);
    return POINT{r.left, r.bottom};
  }
};

// --- Ids and records ------------------------------------------------------------------------

TEST_F(MenuTest, ButtonMenuNumbersItsOwnItemFirstAndNestedItemsInOrder) {
  auto menu = MakeMenu("MN_D900_Button");
  ASSERT_NE(menu, nullptr);
  // Ids run through the whole tree without gaps, and GetNextCommandId is one past the last one
  // used, here 6 after 5. That is where a following entry would start.
  std::vector<UINT> ids;
  CollectIds(*menu, ids);
  EXPECT_EQ(ids, (std::vector<UINT>{1, 2, 3, 4, 5})) << "own 1, A 2, M 3, M's options 4 and 5";
  EXPECT_EQ(menu->GetNextCommandId(), 6);
  ASSERT_EQ(menu->GetChildren().size(), 2u);
  const auto& own = *menu->GetItemRecords().front();
  EXPECT_EQ(own.cbSize, 80u);
  // MIIM_STATE, MIIM_ID, MIIM_SUBMENU and MIIM_TYPE (1 + 2 + 4 + 16). An entry that opens no
  // submenu lacks the 4, hence 0x13 for the action below.
  EXPECT_EQ(own.fMask, 0x17u);
  EXPECT_EQ(own.fType, 0u);
  EXPECT_EQ(Text(own), u"") << "no feature, no \"Name\"";

  const auto& tools = *menu->GetChildren()[0]->GetItemRecords().front();
  EXPECT_EQ(tools.fMask, 0x13u);
  EXPECT_EQ(Text(tools), u"&Tools...") << "an OpenDialog action gets suffix 4";
  auto* nested = dynamic_cast<CMenu*>(menu->GetChildren()[1].get());
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(Text(*nested->GetItemRecords().front()), u"Page Order") << "its \"Name\", no '&'";
  ASSERT_EQ(nested->GetChildren().size(), 1u);
  // An option list is a single child with one record per option, so two options make two records
  // but not two children.
  const auto& options = nested->GetChildren()[0]->GetItemRecords();
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(Text(*options[0]), u"&Forward");
  EXPECT_EQ(options[0]->fState, static_cast<UINT>(MFS_CHECKED)) << "the current option";
  EXPECT_EQ(Text(*options[1]), u"&Reverse");
  EXPECT_EQ(options[1]->fState, 0u);
}

TEST_F(MenuTest, SeparatorsCollapseInAMenuAndOnlyDoublesInAContextMenu) {
  auto menu = MakeMenu("MN_D900_Separators");
  ASSERT_NE(menu, nullptr);
  const std::type_index action(typeid(CMenuAction)), separator(typeid(CMenuSeparator));
  // The menu drops separators at its start and end and keeps one of a doubled pair; the context
  // menu below keeps those at the ends.
  EXPECT_EQ(ChildTypes(*menu), (std::vector<std::type_index>{action, separator, action}));
  std::vector<UINT> ids;
  CollectIds(*menu, ids);
  // Own item 1, then action, separator and action; a separator that stays does use up an id.
  EXPECT_EQ(ids, (std::vector<UINT>{1, 2, 3, 4})) << "the dropped separators took no id";
  EXPECT_EQ(menu->GetNextCommandId(), 5);
  const auto& sep = *menu->GetChildren()[1]->GetItemRecords().front();
  EXPECT_EQ(sep.fMask, 0x13u);
  // MFT_SEPARATOR; the mask still covers id and state, but there is no text to show.
  EXPECT_EQ(sep.fType, 0x800u);
  EXPECT_EQ(sep.dwTypeData, nullptr);

  CContextMenu context(m_info.get(), &m_data, m_screen->Dialog(), "MN_D900_Separators", 1, "x");
  // A context menu made directly has no children until Build; MakeMenu hands out menus that are
  // already built.
  context.Build();
  EXPECT_EQ(ChildTypes(context),
            (std::vector<std::type_index>{separator, action, separator, action, separator}));
  ids.clear();
  CollectIds(context, ids);
  EXPECT_EQ(ids, (std::vector<UINT>{1, 2, 3, 4, 5})) << "no item of its own";
}

TEST_F(MenuTest, ContextMenuChoosesTheClassByTheItemsFeature) {
  CContextMenu menu(m_info.get(), &m_data, m_screen->Dialog(), kContextMenuName, 1, "duplex.htm");
  menu.Build();
  EXPECT_EQ(ChildTypes(menu),
            (std::vector<std::type_index>{typeid(CMenuActionHelp), typeid(CMenuSeparator),
                                          typeid(CMenuAction_OpenVersions)}));
  ASSERT_EQ(menu.GetChildren().size(), 3u);
  EXPECT_EQ(Text(*menu.GetChildren()[0]->GetItemRecords().front()), u"&Help");
  EXPECT_EQ(Text(*menu.GetChildren()[2]->GetItemRecords().front()), u"&Version Information")
      << "OpenVersions never carries the suffix";
  // The same item made by the factory is a plain action and gets it.
  CCtrCreator creator(m_info.get(), &m_data);
  // The factory returns a raw pointer that the caller owns.
  std::unique_ptr<CMenuEntry> plain(
      creator.CreateMenuEntry(m_screen->Dialog(), kLayoutMenuItem, "MI_OpenVersions", 1));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Text(*plain->GetItemRecords().front()), u"&Version Information...");
}

TEST_F(MenuTest, HiddenItemTakesNoEntryAndNoId) {
  Set("Collate", "On");
  // Recomputes which features are hidden after the setting changed. It must come before MakeMenu,
  // because entries read their state when they are made.
  m_data.UpdateConstraintState();
  auto shown = MakeMenu("MN_D900_Choices");
  Set("Collate", "Off");  // Staple is hidden
  m_data.UpdateConstraintState();
  auto hidden = MakeMenu("MN_D900_Choices");
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(hidden, nullptr);
  ASSERT_EQ(shown->GetChildren().size(), 4u);
  ASSERT_EQ(hidden->GetChildren().size(), 3u);
  for (const auto& child : hidden->GetChildren()) EXPECT_NE(child->GetFeatureName(), "Staple");
  // The range runs from the first id up to, but not including, the next one. With the menu's own
  // item at 1 and the sort order at 2 and 3, the staples take 4 to 6, so 7 - 4 = 3.
  const uint16_t staples =
      shown->GetChildren()[1]->GetNextCommandId() - shown->GetChildren()[1]->GetFirstCommandId();
  EXPECT_EQ(staples, 3);
  // Shown, the menu ends at 12: separator 7 and four fold positions 8 to 11. Without the staples
  // all of these move down by three, so it ends at 9.
  EXPECT_EQ(hidden->GetNextCommandId(), shown->GetNextCommandId() - staples);
  EXPECT_EQ(hidden->GetChildren()[1]->GetFirstCommandId(),
            shown->GetChildren()[0]->GetNextCommandId())
      << "the separator follows the paper sizes at once";
}

TEST_F(MenuTest, MenuBoundToAFeatureIsTitledAndHiddenByIt) {
  Set("Collate", "On");
  m_data.UpdateConstraintState();
  auto menu = MakeMenu("MN_D900_Staple");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetItemRecords().size(), 1u);
  EXPECT_EQ(Text(*menu->GetItemRecords().front()), u"Staple") << "the feature's text";
  EXPECT_EQ(menu->GetChildren().size(), 1u);
  EXPECT_EQ(menu->GetNextCommandId(), 5) << "its own item and three staple options";

  Set("Collate", "Off");  // Staple is hidden
  m_data.UpdateConstraintState();
  auto hidden = MakeMenu("MN_D900_Staple");
  ASSERT_NE(hidden, nullptr);
  EXPECT_TRUE(hidden->GetItemRecords().empty());
  EXPECT_TRUE(hidden->GetChildren().empty());
  // The next id stays at the first one, so a hidden menu leaves no gap for the entries after it.
  EXPECT_EQ(hidden->GetNextCommandId(), 1);
  HMENU popup = CreatePopupMenu();
  // A parent may insert its children without asking whether they are hidden; one without records
  // adds nothing to the popup.
  hidden->InsertItems(popup);
  EXPECT_EQ(GetMenuItemCount(popup), 0) << "as a child it inserts nothing";
  DestroyMenu(popup);
}

TEST_F(MenuTest, IdsNeverWrapPastTheSixteenBitRange) {
  // Own item 65533, the action 65534; the nested menu would need 65535 to 65538.
  auto menu = MakeMenu("MN_D900_Button", 65533);
  ASSERT_NE(menu, nullptr);
  std::vector<UINT> ids;
  CollectIds(*menu, ids);
  EXPECT_EQ(ids, (std::vector<UINT>{65533, 65534})) << "the nested menu is left out";
  // The highest id in use is 65534, because the next one must fit in 16 bits as well: after 65535
  // it would wrap to 0. The nested menu is dropped whole, not cut short.
  EXPECT_EQ(menu->GetNextCommandId(), 65535);
  CCtrCreator creator(m_info.get(), &m_data);
  // The two options would need 65534 and 65535 and so push the next id past the range; the factory
  // then gives null instead of an entry with only one option.
  EXPECT_EQ(creator.CreateMenuEntry(m_screen->Dialog(), kLayoutMenuItem, "MI_D900_Order", 65534),
            nullptr)
      << "two options, one id left";
  std::unique_ptr<CMenuEntry> last(
      creator.CreateMenuEntry(m_screen->Dialog(), kLayoutMenuItem, "MI_D900_Tools", 65534));
  ASSERT_NE(last, nullptr) << "one item fits";
  EXPECT_EQ(last->GetItemRecords().front()->wID, 65534u);
}

TEST_F(MenuTest, EntriesAreNotRefreshedOnceBuilt) {
  auto menu = MakeMenu("MN_D900_Button");
  ASSERT_NE(menu, nullptr);
  auto* order = menu->GetChildren()[1].get();
  // This setting dims the page order, as the golden for the dimmed feature shows, yet the entry
  // built before keeps its normal state. A changed setting therefore shows only in a new menu.
  Set("ColorMode", "Mono");
  m_data.UpdateConstraintState();
  EXPECT_FALSE(order->Update());
  EXPECT_EQ(order->GetDisplayState(), kDspNormal) << "the state read at construction";
}

// --- Widening under a button --------------------------------------------------------------

struct WidenCase {
  const char* name;
  const char* menu;  // its first item: "Tools..." 80 pixels, "Properties..." 130
  int buttonWidth;
  int check;  // SM_CXMENUCHECK
  // Blanks expected after the text: (button width - 5 * check mark - text width) / 4, rounded down
  // and never below 0. With a mark of 13 that is (200 - 65 - 80) / 4 = 13.75, so 13; the longer
  // text gives 200 - 75 - 130 = -5, so none.
  size_t blanks;
};
const WidenCase kWiden[] = {
    {"EightyPixelText", "MN_D900_Button", 200, 15, 11},    // (200 - 75 - 80) / 4
    {"NarrowerCheckMark", "MN_D900_Button", 200, 13, 13},  // (200 - 65 - 80) / 4
    {"JustWideEnough", "MN_D900_Button", 159, 15, 1},      // (159 - 75 - 80) / 4
    {"JustTooNarrow", "MN_D900_Button", 154, 15, 0},       // 154 - 75 < 80
    {"HundredThirtyPixelText", "MN_D900_Separators", 200, 15, 0},
};

class WidenTest : public MenuTest, public ::testing::WithParamInterface<WidenCase> {};

TEST_P(WidenTest, FirstItemIsPaddedToTheButtonsWidth) {
  const WidenCase& c = GetParam();
  // The menu font's family (12 pixels): 4-pixel blanks, 10-pixel characters.
  auto families = host::systemFontFamilies();
  // At ten pixels a character, "Tools..." with its 8 characters is 80 wide and "Properties..."
  // with 13 is 130. Font and check mark must be set before the menu is tracked, as they decide the
  // padding.
  families.push_back({u"Segoe UI", host::fixturesDir() / "fonts" / "menu_test.ttf"});
  host::setFontFamilies(families);
  host::setSystemMetric(SM_CXMENUCHECK, c.check);
  HWND button = m_screen->Item(1412);
  RECT r{};
  GetWindowRect(button, &r);
  POINT at{r.left, r.top};
  // GetWindowRect gives screen coordinates, but MoveWindow places a child window in its parent's
  // client area; without the conversion the button would also shift.
  ScreenToClient(m_screen->Dialog(), &at);
  MoveWindow(button, at.x, at.y, c.buttonWidth, r.bottom - r.top, TRUE);
  auto menu = MakeMenu(c.menu);
  ASSERT_NE(menu, nullptr);
  // No choice is scripted, so the menu is recorded as shown and then closed without a command.
  EXPECT_FALSE(menu->TrackUnder(button));
  const auto shown = host::shownMenus();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].point.x, BelowButton().x) << "the lower-left corner";
  EXPECT_EQ(shown[0].point.y, BelowButton().y);
  // TPM_RETURNCMD makes the tracking call return the chosen id, so no WM_COMMAND reaches the
  // dialog; TPM_NONOTIFY keeps the menu from sending it notifications.
  EXPECT_EQ(shown[0].flags, static_cast<UINT>(TPM_RETURNCMD | TPM_NONOTIFY));
  EXPECT_EQ(shown[0].owner, m_screen->Dialog());
  const std::u16string first = shown[0].items.front();
  const std::u16string text =
      std::string(c.menu) == "MN_D900_Button" ? u"Tools..." : u"Properties...";
  EXPECT_EQ(first, text + std::u16string(c.blanks, u' '));
}
INSTANTIATE_TEST_SUITE_P(Cases, WidenTest, ::testing::ValuesIn(kWiden),
                         [](const auto& i) { return std::string(i.param.name); });

// --- What the user is shown ------------------------------------------------------------------

struct ShownCase {
  const char* name;
  const char* menu;
  // Takes the base fixture, as the derived one is declared only after this struct. The casts back
  // in the table hold because TreeMatchesItsGolden passes its own ShownMenuTest.
  std::function<void(MenuTest&)> setUp;
  std::vector<std::u16string> tree;
};

// Public doors to the fixture's helpers, for the table's lambdas, which are not members and cannot
// reach protected ones.
class ShownMenuTest : public MenuTest, public ::testing::WithParamInterface<ShownCase> {
 public:
  void Sheet(int32_t kind, bool mayChange) { MakeSheet(kind, mayChange); }
  // Setting and recomputing belong together here, so that hidden and dimmed states are up to date
  // when the menu is made.
  void Setting(const char* feature, const char* option) {
    Set(feature, option);
    m_data.UpdateConstraintState();
  }
};

// Nested labels carry their parent's label and a slash. A read-only sheet leaves the current
// option ungreyed, while a dimmed feature greys that one too; the Tools action stays usable in
// both.
const ShownCase kShown[] = {
    {"ButtonMenu",
     "MN_D900_Button",
     [](MenuTest&) {},
     {u"Tools...", u"Page Order", u"Page Order/Forward [x]", u"Page Order/Reverse"}},
    {"ReadOnlySheetGreysAllButTheCurrent",
     "MN_D900_Button",
     [](MenuTest& t) { static_cast<ShownMenuTest&>(t).Sheet(kSheetKindDocument, false); },
     {u"Tools...", u"Page Order", u"Page Order/Forward [x]", u"Page Order/Reverse [grey]"}},
    {"DimmedFeatureGreysEveryOption",
     "MN_D900_Button",
     [](MenuTest& t) { static_cast<ShownMenuTest&>(t).Setting("ColorMode", "Mono"); },
     {u"Tools...", u"Page Order", u"Page Order/Forward [x] [grey]", u"Page Order/Reverse [grey]"}},
    {"CurrentOptionMoves",
     "MN_D900_Button",
     [](MenuTest& t) { static_cast<ShownMenuTest&>(t).Setting("SortOrder", "Reverse"); },
     {u"Tools...", u"Page Order", u"Page Order/Forward", u"Page Order/Reverse [x]"}},
    {"Separators", "MN_D900_Separators", [](MenuTest&) {}, {u"Properties...", u"-", u"Tools..."}},
    {"Choices",
     "MN_D900_Choices",
     [](MenuTest& t) { static_cast<ShownMenuTest&>(t).Setting("Collate", "On"); },
     {u"Forward [x]", u"Reverse", u"No Staple [x]", u"Top Left", u"Dual Left", u"-",
      u"Above the Middle [x]", u"Below the Middle", u"Centre", u"Left Edge"}},
    {"ChoicesWithoutTheHiddenStaples",
     "MN_D900_Choices",
     [](MenuTest& t) { static_cast<ShownMenuTest&>(t).Setting("Collate", "Off"); },
     {u"Forward [x]", u"Reverse", u"-", u"Above the Middle [x]", u"Below the Middle", u"Centre",
      u"Left Edge"}},
};

TEST_P(ShownMenuTest, TreeMatchesItsGolden) {
  const ShownCase& c = GetParam();
  // Has to run before MakeMenu, since entries fix their state when they are built.
  c.setUp(*this);
  auto menu = MakeMenu(c.menu);
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->TrackAt(POINT{300, 200})) << "nothing chosen";
  EXPECT_EQ(LastTree(), c.tree);
}
INSTANTIATE_TEST_SUITE_P(Goldens, ShownMenuTest, ::testing::ValuesIn(kShown),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Choices ----------------------------------------------------------------------------------

TEST_F(MenuTest, OptionChoiceGoesThroughTheEngine) {
  Set("FoldPosition", "Left");  // a fold at the left edge refuses the reverse order
  m_data.UpdateConstraintState();
  auto menu = MakeMenu("MN_D900_Choices");
  ASSERT_NE(menu, nullptr);
  // Answer and choice are queued first because TrackAt does not return until the menu and any
  // message box are done.
  host::queueMessageBoxAnswer(IDOK);
  // Choices go by the label as shown, without its '&'.
  host::scriptMenuChoice({u"Reverse"});
  // The result says that a command was handled, not that the setting changed; the refusal shows in
  // the unchanged option and the message box.
  EXPECT_TRUE(menu->TrackAt(POINT{10, 10})) << "handled, though refused";
  EXPECT_EQ(Current("SortOrder"), "Forward");
  const auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, m_screen->Dialog());
  EXPECT_EQ(boxes[0].caption, u"Settings Conflict");

  // A menu lives for one showing: each choice below gets a new one.
  host::scriptMenuChoice({u"Below the Middle"});
  EXPECT_TRUE(MakeMenu("MN_D900_Choices")->TrackAt(POINT{10, 10}));
  EXPECT_EQ(Current("FoldPosition"), "Below");
  // Moving the fold below the middle removes the conflict; the constraints are recomputed before
  // the next menu so that the same choice, refused above, is now taken.
  m_data.UpdateConstraintState();
  host::scriptMenuChoice({u"Reverse"});
  EXPECT_TRUE(MakeMenu("MN_D900_Choices")->TrackAt(POINT{10, 10}));
  EXPECT_EQ(Current("SortOrder"), "Reverse");
  // The host's list keeps growing during a test, so 1 means the two later choices added nothing.
  EXPECT_EQ(host::messageBoxes().size(), 1u) << "no further message";
}

TEST_F(MenuTest, ChosenOptionRunsItsOptionsAction) {
  // A menu of one recording option list: "Left" opens its dialog, "Below" opens none.
  CMenu menu(m_info.get(), &m_data, m_screen->Dialog(), "MN_D900_Choices", 1);
  // The menu takes the entry over through AddChild; the pointer stays here only to read what it
  // recorded. The menu itself is not built, so the layout's own entries do not join it.
  auto* fold = new Recording<CMenuItems>(m_info.get(), &m_data, m_screen->Dialog(),
                                         "MI_D900_FoldPosition", 1);
  fold->Build();
  menu.AddChild(fold);
  host::scriptMenuChoice({u"Below the Middle"});
  EXPECT_TRUE(menu.TrackAt(POINT{10, 10}));
  EXPECT_EQ(Current("FoldPosition"), "Below");
  // Checked between the two choices, so an action wrongly run for the first option cannot hide
  // behind the second one's.
  EXPECT_TRUE(fold->opened.empty());
  host::scriptMenuChoice({u"Left Edge"});
  EXPECT_TRUE(menu.TrackAt(POINT{10, 10}));
  EXPECT_EQ(Current("FoldPosition"), "Left");
  // The setting changed as well, so the option's action comes in addition to the selection and
  // does not replace it.
  EXPECT_EQ(fold->opened, (std::vector<std::string>{"DLG_D900_FoldDetails"}));
}

TEST_F(MenuTest, ActionItemOpensItsDialog) {
  CMenu menu(m_info.get(), &m_data, m_screen->Dialog(), "MN_D900_Button", 1);
  auto* tools =
      new Recording<CMenuAction>(m_info.get(), &m_data, m_screen->Dialog(), "MI_D900_Tools", 1);
  tools->Build();
  menu.AddChild(tools);
  host::scriptMenuChoice({u"Tools..."});
  EXPECT_TRUE(menu.TrackAt(POINT{10, 10}));
  EXPECT_EQ(tools->opened, (std::vector<std::string>{"DLG_D900_Tools"}));
  // The entry starts at 1 with a single item, so its range is 1 alone. Returning false lets a menu
  // go on to ask other entries, and nothing may be opened on the way.
  EXPECT_FALSE(tools->HandleCommand(2)) << "outside its range";
  EXPECT_EQ(tools->opened.size(), 1u);
}

TEST_F(MenuTest, ActionItemRunsTheFactorysDialog) {
  auto menu = MakeMenu("MN_D900_Button");
  ASSERT_NE(menu, nullptr);
  // The dialog is modal and runs inside TrackAt, so the click that ends it must be scripted
  // beforehand. Here the entry is the real one, not a recording one.
  host::scriptDialog([](HWND dialog) { host::click(GetDlgItem(dialog, IDOK)); });
  host::scriptMenuChoice({u"Tools..."});
  EXPECT_TRUE(menu->TrackAt(POINT{10, 10}));
  const auto dialogs = host::dialogs();
  ASSERT_EQ(dialogs.size(), 1u) << "DLG_D900_Tools";
  // The '#' form is a resource given by number.
  EXPECT_EQ(dialogs[0].templateName, u"#1420");
  EXPECT_EQ(dialogs[0].result, IDOK);
}

TEST_F(MenuTest, RightClickShowsTheContextMenuAndItsHelpOpensTheTopic) {
  Add<CCtrlBase>("CMB_D900_Duplex", 3);
  const std::u16string file = SampleHelpFile();
  RECT r{};
  GetWindowRect(m_screen->Item(1411), &r);
  // A few pixels inside the control, in screen coordinates, so that a menu opened at the control's
  // corner instead of at the pointer would be noticed.
  const POINT click{r.left + 3, r.top + 4};
  host::scriptMenuChoice({u"Help"});
  ASSERT_TRUE(host::rightClick(m_screen->Item(1411), click));
  EXPECT_EQ(m_screen->LastResult(), 1) << "a command ran";
  const auto shown = host::shownMenus();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].point.x, click.x);
  EXPECT_EQ(shown[0].point.y, click.y);
  EXPECT_EQ(shown[0].owner, m_screen->Dialog());
  EXPECT_EQ(LastTree(), (std::vector<std::u16string>{u"Help", u"-", u"Version Information"}));
  const auto calls = host::htmlHelpCalls();
  ASSERT_EQ(calls.size(), 1u);
  // The topic comes from the control that was clicked and is joined to the help file with "::",
  // the form HTML Help uses for a page inside a compiled file.
  EXPECT_EQ(calls[0].file, file + u"::duplex.htm");
  EXPECT_EQ(calls[0].command, HH_DISPLAY_TOPIC);

  // The scripted choice was used up by the first click, so this menu is shown and dismissed: the
  // count of menus rises to 2, that of help calls stays at 1.
  ASSERT_TRUE(host::rightClick(m_screen->Item(1411), click));  // nothing chosen
  EXPECT_EQ(m_screen->LastResult(), 0);
  EXPECT_EQ(host::shownMenus().size(), 2u);
  EXPECT_EQ(host::htmlHelpCalls().size(), 1u);
}

TEST_F(MenuTest, RightClickWithoutAHelpTopicShowsNoMenu) {
  Add<CCtrlBase>("CMB_D900_FoldPosition", 3);
  RECT r{};
  GetWindowRect(m_screen->Item(1414), &r);
  ASSERT_TRUE(host::rightClick(m_screen->Item(1414), POINT{r.left + 3, r.top + 4}));
  EXPECT_EQ(m_screen->LastResult(), 0);
  // The result 0 alone would not prove this, as a menu dismissed without a choice gives 0 as well.
  EXPECT_TRUE(host::shownMenus().empty());
}

TEST_F(MenuTest, HelpItemWithoutATopicOpensNothing) {
  // Built directly, past the check that keeps a control without a topic from showing a menu, so
  // the help item itself has to cope with the empty topic.
  CContextMenu menu(m_info.get(), &m_data, m_screen->Dialog(), kContextMenuName, 1, "");
  menu.Build();
  host::scriptMenuChoice({u"Help"});
  EXPECT_TRUE(menu.TrackAt(POINT{10, 10})) << "handled";
  EXPECT_TRUE(host::htmlHelpCalls().empty());
}

}  // namespace
}  // namespace menu_test
