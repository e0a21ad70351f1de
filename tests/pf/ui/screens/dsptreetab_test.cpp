// tests/pf/ui/screens/dsptreetab_test.cpp - the tree tabs over the sample's advanced layout
// The OPTITEM array built from the tree, the page record handed to the common sheet, the
// callbacks as a scripted user makes them in the common sheet's tree page (choices, check
// box, pushes, help, defaults, apply, activation), the refresh rules under chosen
// constraint states, the tree view's context menu and the push button's subclass.
#include "qvui/screens/dsptreetab.h"

#include "screen_bench.h"

#include "golden_picture.h"

#include "qvpf/cst.h"
#include "qvpf/userreg.h"
#include "qvui/controls/menu.h"
#include "qvui/screens/dspadvanced.h"
#include "qvui/screens/dspcreator.h"
#include "win/gdi.h"
#include "win/htmlhelp.h"
#include "win/resource.h"

#include "host/compstui.h"
#include "host/htmlhelp.h"
#include "host/messagebox.h"
#include "host/picture.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace dsptreetab_test {
namespace {

using namespace Qvpf;

constexpr char kAdvanced[] = "TAB_T007_Advanced";
constexpr char kConfiguration[] = "TAB_T008_AdvancedConfiguration";

// The items of the advanced tab's tree, in tree order (the node of the missing feature and
// its child are left out).
enum Item { kDocument, kSortOrder, kCopies, kSheet, kLock, kLockTools, kTools, kHelp, kDefaults };
// One more than the last enumerator. The enumerators serve as indexes into GetOptItems() and into
// the items of the shown tree page alike, so a node added to the layout shifts both and must be
// added to the enum at the same place.
constexpr size_t kItemCount = 9;

// The sample's "Help" is a list for the dialogs' controls; a tree shows it as the push
// button a layout's help node is.
class TreeDataMgr : public pftest::ScreenDataMgr {
 public:
  using ScreenDataMgr::LoadString;
  int suffixLoads = 0;       ///< loads of UI string 4
  bool suffixFails = false;  ///< string 4 cannot be loaded
  // Counts the requests for string 4 and passes other ids straight on. When suffixFails is set the
  // base is not called, so the caller's text stays as it was; the request is counted all the same.
  bool LoadString(UINT id, std::u16string& text) override {
    if (id != 4) return ScreenDataMgr::LoadString(id, text);
    ++suffixLoads;
    return !suffixFails && ScreenDataMgr::LoadString(id, text);
  }
  int32_t GetInputType(const std::string& feature) override {
    return feature == "Help" ? TVOT_PUSHBUTTON : ScreenDataMgr::GetInputType(feature);
  }
  // Both overloads are overridden so that either way of asking gives "Help" the push button type.
  // A null name becomes the empty string before it reaches the other overload.
  int32_t GetInputType(const char* feature) override {
    return GetInputType(std::string(feature != nullptr ? feature : ""));
  }
};

// The rules' answers, with the states a test gives to chosen features and options.
class StatesCst : public ICstHandler {
 public:
  // Keeps a borrowed pointer to the real rules, which must outlive this object. Calls for which a
  // test has set nothing go through to them.
  explicit StatesCst(ICstHandler* rules) : m_rules(rules) {}
  // The key is the feature's name and the value the state that GetFeatureState gives for it.
  std::map<std::string, int32_t> features;
  // The key is the feature's name; its entries replace the answer of the rules for that feature.
  std::map<std::string, std::vector<CCstOptionsInfo::Entry>> options;

  bool GetConstrainedFeatures(UINT_PTR a, DWORD b, CCstFeaturesInfo& info) override {
    return m_rules->GetConstrainedFeatures(a, b, info);
  }
  bool GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                             CCstOptionsInfo& info) override {
    // An entry for the feature wins as a whole: the rules are not asked and nothing is merged. The
    // feature name becomes a map key here, so it must not be null.
    auto it = options.find(feature);
    if (it == options.end()) return m_rules->GetConstrainedOptions(a, b, feature, info);
    for (const auto& e : it->second) info.GetList().push_back(e);
    return true;
  }
  bool CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option, CWhyCstInfo& why,
                   bool refresh) override {
    return m_rules->CheckOption(a, b, feature, option, why, refresh);
  }
  bool CheckOptionCollecting(UINT_PTR a, DWORD b, const char* feature, const char* option,
                             CWhyCstInfo& why) override {
    return m_rules->CheckOptionCollecting(a, b, feature, option, why);
  }
  bool GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature, const char* option,
                         CFinalSolutionsInfo& solutions) override {
    return m_rules->GetFinalSolutions(a, b, feature, option, solutions);
  }
  void UpdateConstrainedFeatures(UINT_PTR a, DWORD b, DWORD c) override {
    m_rules->UpdateConstrainedFeatures(a, b, c);
  }
  int32_t GetFeatureState(const char* feature) override {
    // A feature without an entry keeps the state the rules give, so a test changes just the
    // features it names.
    auto it = features.find(feature);
    return it != features.end() ? it->second : m_rules->GetFeatureState(feature);
  }
  bool EvaluateMacro(const char* macro, const char* feature,
                     std::vector<std::string>& values) override {
    return m_rules->EvaluateMacro(macro, feature, values);
  }
  CConstraintAction* GetConstraintAction(const char* feature, const char* option,
                                         CWhyCstInfo& why) override {
    return m_rules->GetConstraintAction(feature, option, why);
  }
  CCstDMM* GetCstDMM() override { return m_rules->GetCstDMM(); }

 private:
  ICstHandler* m_rules;
};

// A tree tab that counts the subclasses of its page.
class CountingTab : public CDspAdvanced {
 public:
  using CDspAdvanced::CDspAdvanced;
  int pageSubclasses = 0;
  // Counts and then does the real work, so that the tab behaves as the advanced tab does.
  void SubclassPage(HWND page) override {
    ++pageSubclasses;
    CDspAdvanced::SubclassPage(page);
  }
};

class TreeTabTest : public pftest::ScreenBenchTest {
 protected:
  using TreeSheet = pftest::BasicCoreSheet<CDspTreeTab>;

  // The administrator's lock of "AdvancedLock" holds on a customised driver.
  std::vector<std::u16string> MergedFiles() const override { return {u"tq7140_customized.vnfi"}; }

  void SetUp() override {
    ScreenBenchTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function. Without this check the lines
    // below would go on with a bench that is half made.
    if (HasFatalFailure()) return;
    // The tree tabs work on m_td and not on the bench's own data manager, so it is given the
    // bench's model, layout, rules, resources and description by hand.
    m_td.SetDeviceModelMgr(&m_mgr);
    m_td.SetLayoutHandler(&m_layout);
    m_td.SetCstHandler(m_cst.get());
    m_td.SetResourceHandler(m_resources.get());
    m_td.description = m_desc.get();
  }

  /// The advanced tab on a document sheet of no common sheet, built.
  std::unique_ptr<CountingTab> MakeTab(bool mayChange = true) {
    // The flag is set before the info and the tab are made, so that both find the sheet read-only.
    if (!mayChange) m_params.dwFlags = DM_NOPERMISSION;
    // The fixture holds the info because the tab keeps using it. A second call replaces and
    // destroys that info, so a test should work with one tab at a time.
    m_treeInfo = MakeInfo(kSheetKindDocument);
    return std::make_unique<CountingTab>(m_treeInfo.get(), &m_td, kAdvanced, true);
  }

  /// A common sheet with tab \p name (made by the factory, unless \p counting: then the
  /// counting advanced tab); \p script runs on its page.
  LONG RunSheet(const std::function<void(HWND sheet, HWND page, CDspTreeTab& tab)>& script,
                const char* name = kAdvanced, bool counting = false) {
    // Kept in the fixture, so that a script can reach the sheet's info and its tab while the sheet
    // runs.
    m_sheet = std::make_unique<TreeSheet>(
        kSheetKindDocument, &m_params,
        [this, name, counting](CSystemUIInfo* info,
                               std::vector<std::unique_ptr<CDspTreeTab>>& tabs) {
          CDspTreeTab* tab = nullptr;
          if (counting)
            tab = new CountingTab(info, &m_td, name, true);
          else
            tab = dynamic_cast<CDspTreeTab*>(CDspCreator().CreateTab(info, &m_td, true, name));
          ASSERT_NE(tab, nullptr);
          tabs.emplace_back(tab);
        });
    return m_sheet->Run([&](HWND s) {
      HWND page = reinterpret_cast<HWND>(SendMessageW(s, PSM_GETCURRENTPAGEHWND, 0, 0));
      ASSERT_NE(page, nullptr);
      // A failed ASSERT in a test's script leaves only that script, so the cancel below still
      // closes the sheet. For the same reason a script need not close the sheet itself.
      script(s, page, *m_sheet->Tabs()[0]);
      host::clickSheetButton(s, IDCANCEL);
    });
  }

  std::string Setting(const char* feature) {
    std::string value;
    // A failed read becomes a text that no setting has, so it shows up as a plain mismatch in the
    // comparison.
    return SUCCEEDED(m_td.GetOptionString(feature, value)) ? value : "(failed)";
  }

  static CPSUICBPARAM Callback(WORD reason, OPTITEM* item, HWND page = nullptr) {
    // Starts zeroed, so UserData is 0. That is enough for calling a tab's OnCallback directly; a
    // call through TreeTabCallback needs the tab's address put there first.
    CPSUICBPARAM p{};
    p.cbSize = sizeof p;
    p.Reason = reason;
    p.hDlg = page;
    p.pCurItem = item;
    return p;
  }

  TreeDataMgr m_td;
  std::unique_ptr<CSystemUIInfo> m_treeInfo;
  std::unique_ptr<TreeSheet> m_sheet;
};

// Makes a null pointer readable in a failure message and keeps it apart from an empty text.
std::u16string Text(LPCWSTR text) { return text != nullptr ? std::u16string(text) : u"(null)"; }

// --- The items ---------------------------------------------------------------------------

struct ItemRow {
  const char* what;
  std::u16string name;
  BYTE level;
  DWORD flags;
  // What it holds depends on the kind of item: the index of the option for a list, the number
  // itself for an up-down item, and the icon id for a heading, which has no OPTTYPE.
  LONG sel;
  int type;                             // -1: no OPTTYPE
  std::vector<std::u16string> options;  // list entries' texts
  LONG minimum, maximum;                // an up-down item's range
  // Says which of the two structures hangs on the item. They share one pointer in OPTITEM, and the
  // flag OPTIF_EXT_IS_EXTPUSH marks the push.
  int extension;                        // 0 none, 1 check box, 2 push
  std::string feature, second;
  // The option names as the settings hold them, in the same order as the displayed texts in
  // options.
  std::vector<std::string> optionNames;
};

TEST_F(TreeTabTest, ItemsAreTheNodesOfTheLayoutTree) {
  auto tab = MakeTab();
  EXPECT_EQ(tab->GetRootName(), "TR_T007_Advanced");
  EXPECT_EQ(tab->GetTabName(), u"Advanced");
  EXPECT_EQ(tab->GetTreeTitle(), u"TQ7140 Advanced Document Settings");
  // The refresh after building marks every list (its option states were set) and every
  // extension (its state was applied); the number's Sel came from its setting.
  constexpr DWORD kCb = OPTIF_CALLBACK, kCh = OPTIF_CHANGED;
  // Expected three times: as the title of the push on "Sheet Handling", as the name of the child
  // under "Locked Setting" and as the name of the push at the top level.
  const std::u16string tools = u"Sheet Tools";
  // One row for each item, in the order of the enum Item. The pushes carry no OPTIF_CHANGED, since
  // the refresh finds no selection or option state to set on them.
  const ItemRow rows[] = {
      {"heading", u"Document Options", 1, kCb, kTreeHeadingIcon, -1, {}, 0, 0, 0, "", "", {}},
      {"list with check box",
       u"Page Order",
       2,
       kCb | kCh,
       0,
       TVOT_COMBOBOX,
       {u"&Forward", u"&Reverse"},
       0,
       0,
       1,
       "SortOrder",
       "RotateSort",
       {"Forward", "Reverse"}},
      {"up-down", u"Copies", 2, kCb | kCh, 1, TVOT_UDARROW, {}, 1, 999, 0, "NumCopies", "", {}},
      // The push's feature reads "On": an extension of either kind carries the mark.
      {"list with push",
       u"Sheet Handling",
       2,
       kCb | OPTIF_EXT_IS_EXTPUSH | OPTIF_ECB_CHECKED | kCh,
       0,
       TVOT_COMBOBOX,
       {u"Plain", u"Detailed"},
       0,
       0,
       2,
       "AdvancedSheet",
       "AdvancedTools",
       {"Plain", "Detailed"}},
      {"locked list",
       u"Locked Setting",
       2,
       kCb | kCh,
       0,
       TVOT_COMBOBOX,
       {u"Off", u"On"},
       0,
       0,
       0,
       "AdvancedLock",
       "AdvancedTools",
       {"Off", "On"}},
      {"forced push child",
       tools,
       3,
       kCb,
       0,
       TVOT_PUSHBUTTON,
       {},
       0,
       0,
       0,
       "AdvancedTools",
       "",
       {"On"}},
      {"push", tools, 1, kCb, 0, TVOT_PUSHBUTTON, {}, 0, 0, 0, "AdvancedTools", "", {"On"}},
      {"help", u"Help", 1, kCb, 0, TVOT_PUSHBUTTON, {}, 0, 0, 0, "Help", "", {"On"}},
      {"defaults",
       u"Defaults",
       1,
       kCb,
       0,
       TVOT_PUSHBUTTON,
       {},
       0,
       0,
       0,
       "Defaults",
       "",
       {"On"}},
  };
  std::vector<OPTITEM>& items = tab->GetOptItems();
  // Fatal, because the loop indexes the items by the number of rows.
  ASSERT_EQ(items.size(), kItemCount);
  for (size_t i = 0; i < kItemCount; ++i) {
    const ItemRow& r = rows[i];
    const OPTITEM& it = items[i];
    SCOPED_TRACE(r.what);
    // 88 here, and 48 and 64 further down, are the sizes of the structures with 8-byte pointers.
    // They are written as numbers, so they check the layout itself and not just that sizeof was
    // used.
    EXPECT_EQ(it.cbSize, 88);
    EXPECT_EQ(Text(it.pName), r.name);
    EXPECT_EQ(it.Level, r.level);
    EXPECT_EQ(it.Flags, r.flags);
    EXPECT_EQ(it.Sel, r.sel);
    // Leads from the item back to the node it was built from. The record holds the feature and
    // option names, which the OPTITEM itself has no place for.
    const CTreeNodeRecord* record = RecordOf(it);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->feature, r.feature);
    EXPECT_EQ(record->secondFeature, r.second);
    EXPECT_EQ(record->options, r.optionNames);
    if (r.type < 0) {
      EXPECT_EQ(it.pOptType, nullptr);
    } else {
      ASSERT_NE(it.pOptType, nullptr);
      const OPTTYPE& t = *it.pOptType;
      EXPECT_EQ(t.cbSize, 48);
      EXPECT_EQ(t.Type, r.type);
      ASSERT_NE(t.pOptParam, nullptr);
      for (WORD p = 0; p < t.Count; ++p) EXPECT_EQ(t.pOptParam[p].cbSize, 48);
      if (r.type == TVOT_COMBOBOX) {
        // One parameter for each option, in option order, so that Sel can serve as an index into
        // both the parameters and the record's option names.
        ASSERT_EQ(t.Count, r.options.size());
        for (WORD p = 0; p < t.Count; ++p) {
          EXPECT_EQ(Text(t.pOptParam[p].pData), r.options[p]);
          EXPECT_EQ(t.pOptParam[p].IconID, kTreeOptionIcon);
          EXPECT_EQ(t.pOptParam[p].Flags, 0);
        }
      } else if (r.type == TVOT_UDARROW) {
        ASSERT_EQ(t.Count, 2);
        // An up-down item keeps its range in the second parameter: the lower limit in IconID and
        // the upper one in lParam, here 1 and 999 for "Copies". IconID is unsigned, hence the cast
        // before the comparison.
        EXPECT_EQ(static_cast<LONG>(t.pOptParam[1].IconID), r.minimum);
        EXPECT_EQ(t.pOptParam[1].lParam, r.maximum);
        EXPECT_EQ(t.pOptParam[0].IconID, 0u);
      } else {
        ASSERT_EQ(t.Count, 1);
        EXPECT_EQ(t.pOptParam[0].Style, 1) << "PUSHBUTTON_TYPE_CALLBACK";
        // For a push of this style pData holds a function and not a text, so it is compared as an
        // address.
        EXPECT_EQ(reinterpret_cast<void*>(t.pOptParam[0].pData),
                  reinterpret_cast<void*>(&TreeTabCallback));
      }
    }
    if (r.extension == 1) {
      ASSERT_NE(it.pExtChkBox, nullptr);
      EXPECT_EQ(it.pExtChkBox->cbSize, 64);
      // The check box has no text of its own in the rows; its title and its checked name are both
      // the display name of the second feature.
      EXPECT_EQ(Text(it.pExtChkBox->pTitle), record->secondDisplayName);
      EXPECT_EQ(Text(it.pExtChkBox->pCheckedName), record->secondDisplayName);
      // The separator is given as a number in the pointer's place, so it is compared as an integer
      // and must not be read as a string.
      EXPECT_EQ(reinterpret_cast<ULONG_PTR>(it.pExtChkBox->pSeparator), kTreeCheckBoxSeparator);
    } else if (r.extension == 2) {
      ASSERT_NE(it.pExtPush, nullptr);
      EXPECT_EQ(it.pExtPush->cbSize, 64);
      EXPECT_EQ(it.pExtPush->Flags, 0);
      EXPECT_EQ(Text(it.pExtPush->pTitle), tools);
    } else {
      // The check box and the push share one pointer, so this also shows that no push is attached.
      EXPECT_EQ(it.pExtChkBox, nullptr);
    }
  }
}

// The page record the common sheet is given.
struct AddedPage {
  // The structures are copied as they stand, with pointers that may not hold after the call. The
  // texts and the items are therefore copied on their own while the callback runs.
  UINT function = 0;
  COMPROPSHEETUI ui{};
  DLGPAGE page{};
  std::u16string tab, title, caller;
  std::vector<OPTITEM> items;
  // Starts at a value that differs from the 0 expected, so that the check shows the cell was
  // really read.
  LONG resultCell = -1;
};
// A global, because the sheet's callback is a plain function and has no other way to hand its
// record to the test.
AddedPage g_added;

LONG_PTR CALLBACK RecordAddedPage(HANDLE, UINT function, LPARAM first, LPARAM second) {
  // Reset first, so that the record describes the latest call alone.
  g_added = AddedPage{};
  g_added.function = function;
  // The first argument is a page record only for this function code, so the other calls return
  // before it is read.
  if (function != CPSFUNC_ADD_PCOMPROPSHEETUIW) return CPSUI_OK;
  const auto* ui = reinterpret_cast<const COMPROPSHEETUI*>(first);
  g_added.ui = *ui;
  g_added.page = *ui->pDlgPage;
  g_added.tab = Text(ui->pDlgPage->pTabName);
  g_added.title = Text(ui->pOptItemName);
  g_added.caller = Text(ui->pCallerName);
  g_added.items.assign(ui->pOptItem, ui->pOptItem + ui->cOptItem);
  g_added.resultCell = *reinterpret_cast<LONG*>(second);
  // A handle value that the test can recognise when Create passes it on.
  return 0x7A0;
}

TEST_F(TreeTabTest, CreateAddsTheStandardTreePage) {
  int sheet = 0;
  // The local variable only lends its address to the info; its value is not used.
  m_treeInfo = MakeInfo(kSheetKindDocument, &sheet, reinterpret_cast<void*>(&RecordAddedPage));
  CountingTab tab(m_treeInfo.get(), &m_td, kAdvanced, true);
  EXPECT_EQ(tab.Create(), 0x7A0);
  EXPECT_EQ(tab.GetPageHandle(), 0x7A0);
  EXPECT_EQ(g_added.function, CPSFUNC_ADD_PCOMPROPSHEETUIW);
  EXPECT_EQ(g_added.resultCell, 0);
  const COMPROPSHEETUI& ui = g_added.ui;
  EXPECT_EQ(ui.cbSize, 128);
  EXPECT_EQ(ui.Flags, 5);
  EXPECT_NE(ui.hInstCaller, nullptr) << "the plug-in's module";
  // This is how TreeTabCallback finds its tab: the sheet hands UserData back with each callback.
  EXPECT_EQ(ui.UserData, reinterpret_cast<ULONG_PTR>(&tab));
  EXPECT_EQ(ui.pHelpFile, nullptr);
  EXPECT_EQ(ui.pfnCallBack, &TreeTabCallback);
  // The sheet is given the tab's own array and not a copy, so a choice made in the sheet shows in
  // GetOptItems() directly. The vector must therefore not be resized while the page is up.
  EXPECT_EQ(ui.pOptItem, tab.GetOptItems().data());
  EXPECT_EQ(ui.cOptItem, kItemCount);
  EXPECT_EQ(ui.cDlgPage, 1);
  EXPECT_EQ(ui.IconID, 64062u);
  EXPECT_EQ(ui.CallerVersion, 0x100);
  EXPECT_EQ(ui.OptItemVersion, 0x100);
  EXPECT_EQ(g_added.caller, u"");
  EXPECT_EQ(g_added.title, u"TQ7140 Advanced Document Settings");
  EXPECT_EQ(g_added.page.cbSize, 40);
  EXPECT_EQ(g_added.page.Flags, 0);
  // The value that asks the common sheet for its standard tree page, which is why there is no
  // dialog procedure of the tab's own.
  EXPECT_EQ(g_added.page.DlgTemplateID, 0xFFFF);
  EXPECT_EQ(g_added.page.DlgProc, nullptr);
  EXPECT_EQ(g_added.page.IconID, 0u);
  EXPECT_EQ(g_added.tab, u"Advanced");

  // Without the sheet's callback no page is added.
  m_treeInfo = MakeInfo(kSheetKindDocument);
  CountingTab alone(m_treeInfo.get(), &m_td, kAdvanced, true);
  EXPECT_EQ(alone.Create(), 0);
}

TEST_F(TreeTabTest, FactoryBuildsBothAdvancedTabsWithTheirTrees) {
  m_treeInfo = MakeInfo(kSheetKindDocument);
  // The factory returns a raw pointer that the caller owns, so it goes straight into a unique_ptr.
  std::unique_ptr<CDspBase> advanced(
      CDspCreator().CreateTab(m_treeInfo.get(), &m_td, true, kAdvanced));
  ASSERT_NE(dynamic_cast<CDspAdvanced*>(advanced.get()), nullptr);
  EXPECT_EQ(static_cast<CDspTreeTab*>(advanced.get())->GetOptItems().size(), kItemCount);
  std::unique_ptr<CDspBase> config(
      CDspCreator().CreateTab(m_treeInfo.get(), &m_td, true, kConfiguration));
  auto* tree = dynamic_cast<CDspAdvancedConfiguration*>(config.get());
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->GetRootName(), "TR_T008_Configuration");
  EXPECT_EQ(tree->GetTabName(), u"Configuration");
  ASSERT_EQ(tree->GetOptItems().size(), 2u);
  EXPECT_EQ(RecordOf(tree->GetOptItems()[0])->feature, "FoldPosition");
  // The names are compared exactly.
  EXPECT_EQ(CDspCreator().CreateTab(m_treeInfo.get(), &m_td, true, "TAB_T007_advanced"), nullptr);
}

TEST_F(TreeTabTest, UnplacedFeaturesAreThoseNoPageOfTheSheetShows) {
  auto tab = MakeTab();
  // Starts with a foreign entry to show that the collecting clears the list before it fills it.
  std::list<std::string> unplaced{"stale"};
  tab->CollectUnplacedFeatures(unplaced);
  auto has = [&unplaced](const char* f) {
    return std::find(unplaced.begin(), unplaced.end(), f) != unplaced.end();
  };
  EXPECT_FALSE(has("stale")) << "the list is filled anew";
  EXPECT_TRUE(has("AdvancedSheet")) << "the tree tab is no page of the document sheet";
  EXPECT_FALSE(has("PaperSize")) << "on the paper tab";
  EXPECT_FALSE(has("Staple")) << "on the finishing tab's dialog";
  EXPECT_FALSE(has("SleepMode")) << "a printer property";
  // Every feature of a node below a page, at any depth.
  std::list<std::string> placed;
  tab->CollectLayoutFeatures(kAdvanced, placed);
  // The list follows the layout and keeps repeats: "AdvancedTools" stands three times, "Help" and
  // "Defaults" twice. It also holds names that have no item in the tree, such as "NoSuchFeature"
  // and "Duplex", because it comes from the layout's nodes and not from the items built.
  EXPECT_EQ(placed, (std::list<std::string>{
                        "SortOrder", "RotateSort", "NumCopies", "AdvancedSheet", "AdvancedTools",
                        "NoSuchFeature", "Duplex", "AdvancedLock", "AdvancedTools", "AdvancedTools",
                        "Help", "Defaults", "OpenVersions", "InvokeEWS", "Defaults", "Help"}));
}

TEST_F(TreeTabTest, RangeNeedsBothLimitsAndListNeedsOptions) {
  auto tab = MakeTab();
  // SortOrder has neither "*MinValue:" nor "*MaxValue:": no range is made, none is read.
  EXPECT_EQ(tab->CreateRangeOptType("SortOrder"), nullptr);
  // "CurrentDisplay" is a text without options.
  EXPECT_EQ(tab->CreateListOptType("CurrentDisplay"), nullptr);
  EXPECT_EQ(tab->CreateOptType("CurrentDisplay"), nullptr) << "a text has no tree value";
}

// --- The callbacks in the common sheet -----------------------------------------------------

TEST_F(TreeTabTest, ChoiceIsMadeAndItsDialogOpensEvenWhenCancelled) {
  std::string chosen;
  OPTITEM item{};
  RunSheet([&](HWND, HWND page, CDspTreeTab&) {
    // Set up before the choice, because the choice opens the dialog at once and waits until it is
    // closed.
    host::scriptDialog([](HWND d) { host::click(GetDlgItem(d, IDCANCEL)); });
    // The value is the index of the option: 1 is "Detailed", the option whose dialog is to open.
    ASSERT_TRUE(host::chooseTreeValue(page, kSheet, 1));
    chosen = Setting("AdvancedSheet");
    // A copy of the item, taken while the page is up and checked after the sheet has closed.
    item = *host::treePageItem(page, kSheet);
  });
  EXPECT_EQ(chosen, "Detailed") << "the cancelled dialog restores only its own changes";
  EXPECT_EQ(item.Sel, 1);
  const auto dialogs = host::dialogs();
  ASSERT_EQ(dialogs.size(), 1u) << "the option's OpenDialog";
  EXPECT_EQ(dialogs[0].result, IDCANCEL);
}

TEST_F(TreeTabTest, RefusedChoiceShowsItsMessageAndTheTreeTakesTheSettingBack) {
  // Set before the sheet opens, so that the rule is already in force when the script makes its
  // choice.
  m_td.SetOptionString("FoldPosition", "Left");  // refuses the reverse order
  std::string order;
  LONG sel = -1;
  RunSheet([&](HWND, HWND page, CDspTreeTab&) {
    // The message box is modal, so its answer has to be waiting before the choice that brings it
    // up.
    host::queueMessageBoxAnswer(IDOK);
    ASSERT_TRUE(host::chooseTreeValue(page, kSortOrder, 1));
    order = Setting("SortOrder");
    sel = host::treePageItem(page, kSortOrder)->Sel;
  });
  EXPECT_EQ(host::messageBoxes().size(), 1u) << "the refusal over the page";
  EXPECT_EQ(order, "Forward");
  EXPECT_EQ(sel, 0) << "the item shows the setting again";
  EXPECT_TRUE(host::dialogs().empty());
}

TEST_F(TreeTabTest, UpDownChoiceSetsTheNumber) {
  std::string copies;
  RunSheet([&](HWND, HWND page, CDspTreeTab&) {
    // For an up-down item the value is the number itself and not an index, so 12 must arrive as
    // "12".
    ASSERT_TRUE(host::chooseTreeValue(page, kCopies, 12));
    copies = Setting("NumCopies");
  });
  EXPECT_EQ(copies, "12");
  EXPECT_TRUE(host::dialogs().empty());
}

TEST_F(TreeTabTest, CheckBoxChoosesOnAndOff) {
  std::vector<std::string> values;
  std::vector<bool> checked;
  RunSheet([&](HWND, HWND page, CDspTreeTab&) {
    // Two toggles from the starting value "Off": the first gives "On" with the check set, the
    // second gives "Off" with it cleared. The setting and the flag are read after each toggle to
    // show that they move together.
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(host::toggleTreeCheck(page, kSortOrder));
      values.push_back(Setting("RotateSort"));
      checked.push_back((host::treePageItem(page, kSortOrder)->Flags & OPTIF_ECB_CHECKED) != 0);
    }
  });
  EXPECT_EQ(values, (std::vector<std::string>{"On", "Off"}));
  EXPECT_EQ(checked, (std::vector<bool>{true, false}));
}

TEST_F(TreeTabTest, PushesOpenTheirDialogAndOkMarksThePageChanged) {
  struct Case {
    const char* what;
    Item item;
    int button;
  };
  const Case cases[] = {{"push, OK", kTools, IDOK},
                        {"push, Cancel", kTools, IDCANCEL},
                        {"extended push, OK", kSheet, IDOK},
                        {"extended push, Cancel", kSheet, IDCANCEL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The data manager is shared by the four cases, so the list is put back to its first option
    // each time.
    m_td.SetOptionString("AdvancedSheet", "Plain");
    // The host's record of dialogs grows over the whole test, so each case compares with the
    // number before its own sheet.
    const size_t shownBefore = host::dialogs().size();
    bool changed = false;
    RunSheet([&](HWND sheet, HWND page, CDspTreeTab&) {
      const int button = c.button;
      host::scriptDialog([button](HWND d) { host::click(GetDlgItem(d, button)); });
      ASSERT_TRUE(host::pushTreeButton(page, c.item));
      // The sheet's Apply button is enabled by PSM_CHANGED.
      changed = IsWindowEnabled(GetDlgItem(sheet, IDC_PSAPPLYNOW)) != FALSE;
    });
    const auto dialogs = host::dialogs();
    ASSERT_EQ(dialogs.size(), shownBefore + 1);
    EXPECT_EQ(dialogs.back().result, c.button);
    EXPECT_EQ(changed, c.button == IDOK);
  }
}

TEST_F(TreeTabTest, HelpOpensTheTabsTopicInTheHelpFile) {
  const std::u16string file = SampleHelpFile();
  RunSheet([&](HWND, HWND page, CDspTreeTab&) { ASSERT_TRUE(host::pushTreeButton(page, kHelp)); });
  auto calls = host::htmlHelpCalls();
  ASSERT_EQ(calls.size(), 1u);
  // The file and the topic of the tab are joined with "::", the form that HTML Help takes for a
  // page inside a compiled help file.
  EXPECT_EQ(calls[0].file, file + u"::advanced.htm");
  EXPECT_EQ(calls[0].command, HH_DISPLAY_TOPIC);
  EXPECT_TRUE(host::dialogs().empty());
  // The configuration tab's template has no topic: nothing opens.
  RunSheet([&](HWND, HWND page, CDspTreeTab&) { ASSERT_TRUE(host::pushTreeButton(page, 1)); },
           kConfiguration);
  // The calls are not cleared between the two sheets, so the single one left is that of the
  // advanced tab.
  EXPECT_EQ(host::htmlHelpCalls().size(), 1u);
}

TEST_F(TreeTabTest, HelpWithoutAHelpFileOpensNothing) {
  host::removeSampleHelpFile();
  RunSheet([&](HWND, HWND page, CDspTreeTab&) { ASSERT_TRUE(host::pushTreeButton(page, kHelp)); });
  EXPECT_TRUE(host::htmlHelpCalls().empty());
}

TEST_F(TreeTabTest, DefaultsResetTheItemsAndTheirSecondFeatures) {
  std::vector<std::string> before, after;
  std::vector<LONG> sels;
  RunSheet([&](HWND, HWND page, CDspTreeTab& tab) {
    // These go to the data manager behind the tree's back, so the items show them only after the
    // RefreshTree call below.
    m_td.SetOptionString("AdvancedSheet", "Detailed");
    m_td.SetOptionString("RotateSort", "On");
    m_td.SetOptionString("NumCopies", "7");
    tab.RefreshTree();
    before = {Setting("AdvancedSheet"), Setting("RotateSort"), Setting("NumCopies")};
    ASSERT_TRUE(host::pushTreeButton(page, kDefaults));
    after = {Setting("AdvancedSheet"), Setting("RotateSort"), Setting("NumCopies")};
    sels = {host::treePageItem(page, kSheet)->Sel, host::treePageItem(page, kCopies)->Sel};
    // The check box belongs to "RotateSort", the second feature of the sort order item, so a
    // cleared flag shows that second features are reset as well.
    EXPECT_EQ(host::treePageItem(page, kSortOrder)->Flags & OPTIF_ECB_CHECKED, 0u);
  });
  EXPECT_EQ(before, (std::vector<std::string>{"Detailed", "On", "7"}));
  EXPECT_EQ(after, (std::vector<std::string>{"Plain", "Off", "1"}));
  // The first is an index, where 0 is "Plain"; the second is the number of copies, whose default
  // is 1.
  EXPECT_EQ(sels, (std::vector<LONG>{0, 1}));
}

TEST_F(TreeTabTest, ActivationSubclassesThePageOnceAndStretchesTheTree) {
  int subclasses = 0;
  bool treeSubclassed = false, pageSubclassed = false;
  RECT tree{}, expected{};
  RunSheet(
      [&](HWND, HWND page, CDspTreeTab& tab) {
        HWND view = FindWindowExW(page, nullptr, u"SysTreeView32", nullptr);
        ASSERT_NE(view, nullptr);
        // The window rectangles of the tree and the page and the page's client area before
        // a second activation give the tree's new size.
        RECT own{}, outer{}, client{};
        GetWindowRect(view, &own);
        GetWindowRect(page, &outer);
        GetClientRect(page, &client);
        // The distance of the tree from the page's top left corner, which serves as the margin on
        // all four sides.
        const int x = own.left - outer.left, y = own.top - outer.top;
        // The advanced tab keeps a row of 21 dialog units under the tree for its buttons.
        RECT row{0, 0, 0, 21};
        // Turns dialog units into pixels for the page's font; after it row.bottom is the height of
        // the button row.
        MapDialogRect(page, &row);
        // The margin is taken off twice, once for each side. With a client width of 400 and x of
        // 10 the tree becomes 380 wide; the height loses the button row as well.
        expected = RECT{0, 0, client.right - 2 * x, client.bottom - 2 * y - row.bottom};
        CPSUICBPARAM again = Callback(CPSUICB_REASON_SETACTIVE, nullptr, page);
        // The sheet activated the page once when it opened, so this is the second activation. It
        // may stretch the tree again but must not subclass the page again.
        tab.OnCallback(again);
        // This cast holds only because RunSheet is called with counting set, which makes the tab a
        // CountingTab.
        subclasses = static_cast<CountingTab&>(tab).pageSubclasses;
        EXPECT_EQ(m_sheet->Info()->GetSheetWindow(), view) << "the settings prepared over the tree";
        pageSubclassed =
            tab.GetPageSubclass() != nullptr && tab.GetPageSubclass()->GetWindow() == page;
        // Checks the window procedure too: the subclass could know the tree's window and yet not
        // stand in front of it.
        treeSubclassed = tab.GetTreeViewSubclass().GetWindow() == view &&
                         GetWindowLongPtrW(view, GWLP_WNDPROC) ==
                             reinterpret_cast<LONG_PTR>(&CSubClassBase::SharedWindowProc);
        GetWindowRect(view, &own);
        tree = RECT{0, 0, own.right - own.left, own.bottom - own.top};
      },
      kAdvanced, true);
  EXPECT_EQ(subclasses, 1);
  EXPECT_TRUE(pageSubclassed);
  EXPECT_TRUE(treeSubclassed);
  EXPECT_EQ(tree.right, expected.right) << "width: the page less the margins on both sides";
  EXPECT_EQ(tree.bottom, expected.bottom);
}

TEST_F(TreeTabTest, RightClickShowsTheTreeMenuAtThePoint) {
  const std::u16string file = SampleHelpFile();
  std::vector<host::MenuRecord> shown;
  std::u16string path;
  RunSheet([&](HWND, HWND page, CDspTreeTab& tab) {
    HWND view = FindWindowExW(page, nullptr, u"SysTreeView32", nullptr);
    RECT r{};
    GetWindowRect(view, &r);
    // Queued before the click, since the menu is modal and waits for a choice.
    host::scriptMenuChoice({u"Help"});
    // The point is given on the screen and lies inside the tree; the small offsets differ, so that
    // swapped coordinates would be noticed.
    ASSERT_TRUE(host::rightClick(view, POINT{r.left + 9, r.top + 6}));
    shown = host::shownMenus();
    path = tab.GetTreeViewSubclass().GetHelpPath();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].point.x, r.left + 9);
    EXPECT_EQ(shown[0].point.y, r.top + 6);
    EXPECT_EQ(shown[0].owner, view);
  });
  // Checked again here, because a failed ASSERT in the script leaves only the script and the next
  // line indexes the list.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].items, (std::vector<std::u16string>{u"Help", u"-", u"Version Information"}));
  EXPECT_EQ(path, file + u"::advanced.htm");
  const auto calls = host::htmlHelpCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].file, file + u"::advanced.htm");
}

// --- Answers to the callback -----------------------------------------------------------------

TEST_F(TreeTabTest, ApplyAnswersByPermissionAndTheSheetsCallback) {
  struct Case {
    const char* what;
    bool mayChange;
    bool callback;
    LONG answer;
  };
  // Permission is looked at before the callback: the read-only sheet answers CPSUICB_ACTION_NONE
  // although it has a callback to tell.
  const Case cases[] = {{"read-only sheet", false, true, CPSUICB_ACTION_NONE},
                        {"no callback", true, false, CPSUICB_ACTION_NO_APPLY_EXIT},
                        {"told", true, true, CPSUICB_ACTION_ITEMS_APPLIED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set afresh for each case and before the info is made, because the fixture's parameters keep
    // the flag of the case before.
    m_params.dwFlags = c.mayChange ? 0 : DM_NOPERMISSION;
    int sheet = 0;
    m_treeInfo = MakeInfo(kSheetKindDocument, &sheet,
                          c.callback ? reinterpret_cast<void*>(&RecordAddedPage) : nullptr);
    CountingTab tab(m_treeInfo.get(), &m_td, kAdvanced, true);
    g_added = AddedPage{};
    CPSUICBPARAM p = Callback(CPSUICB_REASON_APPLYNOW, nullptr);
    // TreeTabCallback gets nothing but this record, so the tab has to be found through UserData,
    // as in the sheet.
    p.UserData = reinterpret_cast<ULONG_PTR>(&tab);
    EXPECT_EQ(TreeTabCallback(&p), c.answer);
  }
  CPSUICBPARAM none = Callback(CPSUICB_REASON_APPLYNOW, nullptr);
  EXPECT_EQ(TreeTabCallback(&none), 0) << "no tab in UserData";
}

TEST_F(TreeTabTest, SelectionOutsideTheOptionsMakesNoChoice) {
  auto tab = MakeTab();
  OPTITEM& item = tab->GetOptItems()[kSheet];
  // The list has two options, so the valid indexes are 0 and 1; 5 lies beyond them and -1, tried
  // below, before them.
  item.Sel = 5;
  CPSUICBPARAM p = Callback(CPSUICB_REASON_SEL_CHANGED, &item);
  // The qualified name calls the base version and goes past the advanced tab's override, whose
  // answer is checked on the next line.
  EXPECT_EQ(tab->CDspTreeTab::OnSelChanged(p), CPSUICB_ACTION_NONE);
  EXPECT_EQ(tab->OnCallback(p), CPSUICB_ACTION_REINIT_ITEMS) << "the advanced tab's answer";
  EXPECT_EQ(Setting("AdvancedSheet"), "Plain");
  item.Sel = -1;
  EXPECT_EQ(tab->CDspTreeTab::OnSelChanged(p), CPSUICB_ACTION_NONE);
  // A reason that the tab does not handle; the item passed with it must make no difference.
  CPSUICBPARAM unknown = Callback(3, &item);
  EXPECT_EQ(tab->OnCallback(unknown), CPSUICB_ACTION_NONE);
}

TEST_F(TreeTabTest, PushFocusAddsTheSuffixOnce) {
  auto tab = MakeTab();
  std::vector<OPTITEM>& items = tab->GetOptItems();
  tab->GetButtonSubclass().SetText(u"Tools");
  // The base behaviour: the advanced tab first relabels the button (its own tests).
  for (Item i : {kTools, kSortOrder, kTools, kDefaults, kHelp}) {
    CPSUICBPARAM p = Callback(CPSUICB_REASON_OPTITEM_SETFOCUS, &items[i]);
    EXPECT_EQ(tab->CDspTreeTab::OnItemSetFocus(p), CPSUICB_ACTION_NONE);
  }
  EXPECT_EQ(tab->GetButtonSubclass().GetText(), u"Tools...") << "string 4, once";

  // A string that cannot be loaded is tried twice; the text stays.
  m_td.suffixFails = true;
  // The loads made by the loop above are dropped, so that only those of the failing case are
  // counted.
  m_td.suffixLoads = 0;
  tab->GetButtonSubclass().SetText(u"Tools");
  CPSUICBPARAM p = Callback(CPSUICB_REASON_OPTITEM_SETFOCUS, &items[kTools]);
  EXPECT_EQ(tab->CDspTreeTab::OnItemSetFocus(p), CPSUICB_ACTION_NONE);
  EXPECT_EQ(m_td.suffixLoads, 2);
  EXPECT_EQ(tab->GetButtonSubclass().GetText(), u"Tools");
}

TEST_F(TreeTabTest, OpenDialogOfANameThatIsNoDialogAnswersZero) {
  auto tab = MakeTab();
  EXPECT_EQ(tab->OpenDialog("DLG_D999_Missing", nullptr), 0);
  EXPECT_EQ(tab->OpenDialog(kAdvanced, nullptr), 0) << "a tab is no dialog";
  // Scripted only now, since neither of the two calls above opens a dialog that could use the
  // script up.
  host::scriptDialog([](HWND d) { host::click(GetDlgItem(d, IDOK)); });
  EXPECT_EQ(tab->OpenDialog("DLG_D901_Screen", nullptr), IDOK);
}

// --- Refresh rules ---------------------------------------------------------------------------

TEST_F(TreeTabTest, ConstraintStatesSetTheItemFlags) {
  struct Case {
    int32_t state;
    DWORD before, after;
    bool changed;
  };
  constexpr DWORD kCb = OPTIF_CALLBACK;
  // OPTIF_CHANGED is added only when the flags really change, and the return value says the same.
  // A normal state clears both the disabled and the hidden flag, while kCstMarked leaves a
  // disabled item as it is.
  const Case cases[] = {
      {kCstDimOut, kCb, kCb | OPTIF_DISABLED | OPTIF_CHANGED, true},
      {kCstDimOut, kCb | OPTIF_DISABLED, kCb | OPTIF_DISABLED, false},
      {kCstHide, kCb, kCb | OPTIF_HIDE | OPTIF_CHANGED, true},
      {kCstHide, kCb | OPTIF_HIDE, kCb | OPTIF_HIDE, false},
      {kCstNormal, kCb | OPTIF_DISABLED, kCb | OPTIF_CHANGED, true},
      {kCstNormal, kCb | OPTIF_HIDE, kCb | OPTIF_CHANGED, true},
      {kCstNormal, kCb, kCb, false},
      {kCstMarked, kCb | OPTIF_DISABLED, kCb | OPTIF_DISABLED, false},
  };
  auto tab = MakeTab();
  StatesCst states(m_cst.get());
  // Replaces the handler of the tab alone; the data manager keeps the real rules.
  tab->SetCstHandler(&states);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " flags " << c.before);
    states.features["NumCopies"] = c.state;
    OPTITEM& item = tab->GetOptItems()[kCopies];  // no list: no option states
    // Each case starts from its own flags, because the item is the same one throughout and still
    // carries the result of the case before.
    item.Flags = c.before;
    EXPECT_EQ(tab->ApplyConstraintState(item), c.changed);
    EXPECT_EQ(item.Flags, c.after);
  }
}

TEST_F(TreeTabTest, SecondFeatureStatesSetTheExtensionFlags) {
  struct Case {
    int32_t state;
    DWORD before, after;
    bool changed;
  };
  constexpr DWORD kCb = OPTIF_CALLBACK, kCh = OPTIF_CHANGED;
  // The same rules as for the item itself, but with the extension's own flags, so that the list
  // stays usable while its check box is disabled or hidden. The third case shows that a normal
  // state clears both flags at once.
  const Case cases[] = {
      {kCstDimOut, kCb, kCb | OPTIF_EXT_DISABLED | kCh, true},
      {kCstHide, kCb, kCb | OPTIF_EXT_HIDE | kCh, true},
      {kCstNormal, kCb | OPTIF_EXT_HIDE | OPTIF_EXT_DISABLED, kCb | kCh, true},
      {kCstNotAllow, kCb | OPTIF_EXT_HIDE, kCb | OPTIF_EXT_HIDE, false},
  };
  auto tab = MakeTab();
  StatesCst states(m_cst.get());
  tab->SetCstHandler(&states);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state);
    // The state is set for the second feature, although the item is that of "SortOrder".
    states.features["RotateSort"] = c.state;
    OPTITEM& item = tab->GetOptItems()[kSortOrder];
    item.Flags = c.before;
    EXPECT_EQ(tab->ApplyExtConstraintState(item), c.changed);
    EXPECT_EQ(item.Flags, c.after);
  }
  EXPECT_FALSE(tab->ApplyExtConstraintState(tab->GetOptItems()[kCopies])) << "no second feature";
}

TEST_F(TreeTabTest, RefreshFollowsTheCheckBoxsSecondFeature) {
  struct Case {
    const char* value;
    bool checkedBefore, checkedAfter;
  };
  // "True" and "On" both count as checked, "False" and "Off" both as unchecked. The last two cases
  // start in the right state and show that the refresh does not simply toggle the flag.
  const Case cases[] = {{"True", false, true},  {"On", false, true}, {"Off", true, false},
                        {"False", true, false}, {"On", true, true},  {"Off", false, false}};
  auto tab = MakeTab();
  OPTITEM& item = tab->GetOptItems()[kSortOrder];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Fixes what the data manager answers for the feature, whatever the setting is, so that both
    // spellings can be tried.
    m_td.answers["RotateSort"] = c.value;
    item.Flags = c.checkedBefore ? (OPTIF_CALLBACK | OPTIF_ECB_CHECKED) : OPTIF_CALLBACK;
    tab->RefreshTree();
    EXPECT_EQ((item.Flags & OPTIF_ECB_CHECKED) != 0, c.checkedAfter);
  }
}

TEST_F(TreeTabTest, RefreshTakesTheSelectionFromTheSettings) {
  auto tab = MakeTab();
  m_td.SetOptionString("AdvancedSheet", "Detailed");
  m_td.SetOptionString("NumCopies", "42");
  // Building the tree leaves the mark on most items, so it is cleared first; a mark found
  // afterwards comes from the refresh below.
  for (OPTITEM& item : tab->GetOptItems()) item.Flags &= ~OPTIF_CHANGED;
  EXPECT_TRUE(tab->RefreshTree());
  std::vector<OPTITEM>& items = tab->GetOptItems();
  EXPECT_EQ(items[kSheet].Sel, 1);
  // The item takes the number itself, 42, while the list above takes the index of "Detailed".
  EXPECT_EQ(items[kCopies].Sel, 42);
  EXPECT_NE(items[kCopies].Flags & OPTIF_CHANGED, 0u);
  EXPECT_EQ(items[kTools].Flags & OPTIF_CHANGED, 0u) << "a push has nothing to follow";
  // A number that cannot be read keeps Sel.
  m_td.answers["NumCopies"] = "";
  items[kCopies].Flags &= ~OPTIF_CHANGED;
  // An empty text gives no number, so nothing is taken over and the call reports no change; the
  // last good value of 42 stays.
  EXPECT_FALSE(tab->SyncSelection(items[kCopies]));
  EXPECT_EQ(items[kCopies].Sel, 42);
}

TEST_F(TreeTabTest, ReadOnlySheetDisablesAllButHelpAndDialogPushes) {
  struct Case {
    const char* feature;
    int32_t state;
    BYTE type;
    DWORD flags;
  };
  // A dimmed or hidden feature gets no extra flag here, as its constraint state already sets the
  // item's flags. Of the pushes, "Help" and the one that opens a dialog stay usable, while
  // "Defaults" and a push without a feature are disabled.
  const Case cases[] = {{"SortOrder", kCstNormal, TVOT_COMBOBOX, OPTIF_DISABLED},
                        {"NumCopies", kCstMarked, TVOT_UDARROW, OPTIF_DISABLED},
                        {"", kCstNormal, TVOT_PUSHBUTTON, OPTIF_DISABLED},
                        {"Help", kCstNormal, TVOT_PUSHBUTTON, 0},
                        {"AdvancedTools", kCstNormal, TVOT_PUSHBUTTON, 0},
                        {"Defaults", kCstNormal, TVOT_PUSHBUTTON, OPTIF_DISABLED},
                        {"SortOrder", kCstDimOut, TVOT_COMBOBOX, 0},
                        {"SortOrder", kCstHide, TVOT_COMBOBOX, 0}};
  // The argument false gives the sheet DM_NOPERMISSION, which is what makes it read-only.
  auto tab = MakeTab(false);
  for (const Case& c : cases)
    EXPECT_EQ(tab->GetReadOnlyFlags(c.feature, c.state, c.type), c.flags)
        << c.feature << " " << c.state;
  // The whole tree: every item with a value type is disabled but the help and the pushes
  // that open a dialog; the heading has no type.
  std::vector<bool> disabled;
  for (const OPTITEM& item : tab->GetOptItems())
    disabled.push_back((item.Flags & OPTIF_DISABLED) != 0);
  // In the order of the enum Item: false for the heading, true for the four value items, false for
  // the two tools pushes and the help, and true for "Defaults".
  EXPECT_EQ(disabled,
            (std::vector<bool>{false, true, true, true, true, false, false, false, true}));
}

TEST_F(TreeTabTest, OptionStatesGiveTheOptionsIconsAndFlags) {
  struct Case {
    const char* what;
    int32_t state;
    bool warnings;
    BYTE flags;
    int icon;  // 1: the warning icon's handle, else the icon id
  };
  // A marker and not an icon id: the real value is a handle that is known only once the icon has
  // been loaded.
  constexpr int kWarning = 1;
  // The warning switch matters for the change states and for kCstMarked. A plain kCstSelection
  // shows the warning icon even with warnings hidden, and kCstMarked falls back to the not-allowed
  // icon rather than to the normal one.
  const Case cases[] = {
      {"hidden", kCstHide, false, OPTPF_HIDE, static_cast<int>(kTreeOptionIcon)},
      {"disabled", kCstDimOut, false, OPTPF_DISABLED, static_cast<int>(kTreeOptionIcon)},
      {"not allowed", kCstNotAllow, false, 0, static_cast<int>(kTreeNotAllowedIcon)},
      {"selection", kCstSelection, false, OPTPF_ICONID_AS_HICON, kWarning},
      {"change, warnings hidden", kCstChange, false, 0, static_cast<int>(kTreeOptionIcon)},
      {"change, warnings shown", kCstChange, true, OPTPF_ICONID_AS_HICON, kWarning},
      {"selection change, shown", kCstSelectionChange, true, OPTPF_ICONID_AS_HICON, kWarning},
      {"marked, warnings hidden", kCstMarked, false, 0, static_cast<int>(kTreeNotAllowedIcon)},
      {"marked, warnings shown", kCstMarked, true, OPTPF_ICONID_AS_HICON, kWarning},
      {"other state", kCstShow, false, 0, static_cast<int>(kTreeOptionIcon)},
  };
  auto tab = MakeTab();
  StatesCst states(m_cst.get());
  tab->SetCstHandler(&states);
  std::u16string libraries;
  ASSERT_TRUE(m_td.GetResourceDllNames(u"Layout", libraries));
  HMODULE layout = m_td.FindResourceModule(libraries, kTreeWarningIcon, RT_GROUP_ICON);
  ASSERT_NE(layout, nullptr);
  const auto warning = reinterpret_cast<ULONG_PTR>(
      LoadImageW(layout, MAKEINTRESOURCEW(kTreeWarningIcon), IMAGE_ICON, 0, 0, LR_SHARED));
  ASSERT_NE(warning, 0u);
  // The warning switch is kept in the user's key of the printer.
  std::u16string key;
  ASSERT_TRUE(GetUserPrinterRegPath(m_printer, key));
  // The key is made before the loop, because the switch is stored below it and the first
  // SetOptionString in the loop has to succeed.
  ASSERT_TRUE(CreateUserPrinterRegKey(m_printer, key));
  OPTITEM& item = tab->GetOptItems()[kSortOrder];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(m_td.SetOptionString("WarningDisplaying", c.warnings ? "Show" : "NotShow"), S_OK);
    // Only "Reverse" gets a state. "Forward" stays free of constraints and serves as the control
    // in every case.
    states.options["SortOrder"] = {{"Reverse", c.state, ""}};
    // Both options start with stale low bits and a foreign high bit; a constrained option's
    // flags start from 0.
    for (WORD p = 0; p < 2; ++p) item.pOptType->pOptParam[p].Flags = 0x13;
    EXPECT_TRUE(tab->ApplyOptionStates(item));
    const OPTPARAM& forward = item.pOptType->pOptParam[0];
    const OPTPARAM& reverse = item.pOptType->pOptParam[1];
    EXPECT_EQ(forward.Flags, 0x10) << "unconstrained: the low bits go";
    EXPECT_EQ(forward.IconID, kTreeOptionIcon);
    EXPECT_EQ(reverse.Flags, c.flags);
    // When the flags hold OPTPF_ICONID_AS_HICON the field IconID carries a handle, otherwise a
    // resource id; the marker chooses which of the two is expected.
    EXPECT_EQ(reverse.IconID, c.icon == kWarning ? warning : static_cast<ULONG_PTR>(c.icon));
  }
  EXPECT_FALSE(tab->ApplyOptionStates(tab->GetOptItems()[kDocument])) << "a heading has none";
}

TEST_F(TreeTabTest, TreePageShowsTheStatesOfTheItems) {
  std::vector<ULONG_PTR> icons;
  std::vector<UINT> greyed;
  ULONG_PTR warning = 0;
  // Declared outside the script, because the tab goes on using the handler until the sheet has
  // closed.
  StatesCst states(m_cst.get());
  RunSheet([&](HWND, HWND page, CDspTreeTab& tab) {
    states.features["NumCopies"] = kCstDimOut;
    states.options["AdvancedSheet"] = {{"Plain", kCstSelection, ""}};
    states.options["SortOrder"] = {{"Forward", kCstNotAllow, ""}};
    tab.SetCstHandler(&states);
    ASSERT_TRUE(host::chooseTreeValue(page, kCopies, 3));  // the choice refreshes the tree
    // The handle is read from the option itself, so that the icon drawn for the item can be
    // compared with it below.
    warning = host::treePageItem(page, kSheet)->pOptType->pOptParam[0].IconID;
    for (Item i : {kDocument, kSortOrder, kCopies, kSheet}) {
      icons.push_back(host::treePageIcon(page, i));
      // The other state bits of the tree item, such as selected or expanded, are masked out; only
      // the greyed look is of interest.
      greyed.push_back(host::treePageState(page, i) & TVIS_CUT);
    }
  });
  EXPECT_NE(warning, 0u);
  // The two lists show the icon of their current option, the heading shows its own, and the number
  // has none.
  EXPECT_EQ(icons, (std::vector<ULONG_PTR>{64077, 64002, 0, warning}))
      << "heading, a refused entry, a number, a warning given as a handle";
  EXPECT_EQ(greyed, (std::vector<UINT>{0, 0, TVIS_CUT, 0}));
}

// The reviewed picture of the tree page after a choice, with a dimmed number and a list
// whose current entry carries the warning icon. After a change of the looks the golden is
// written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures/pdui build/default/tests/pf/ui/ui_tests
//   --gtest_filter='*TreePageMatches*'
TEST_F(TreeTabTest, TreePageMatchesItsReviewedPicture) {
  // Stays empty if the script stops before it renders, which the assertion below turns into a
  // clear failure.
  std::optional<host::Picture> shot;
  StatesCst states(m_cst.get());
  RunSheet([&](HWND sheet, HWND page, CDspTreeTab& tab) {
    states.features["NumCopies"] = kCstDimOut;
    states.options["AdvancedSheet"] = {{"Plain", kCstSelection, ""}};
    tab.SetCstHandler(&states);
    ASSERT_TRUE(host::chooseTreeValue(page, kSortOrder, 1));
    // Lets the messages that the choice left in the queue run first, so that the picture shows the
    // refreshed tree.
    host::pump();
    shot = host::renderWindow(sheet);
  });
  ASSERT_TRUE(shot);
  // The result is empty when the pictures match and otherwise says why they do not.
  const std::string why = qvtest::matchReviewedPicture(
      *shot, "screen_tab_tree", host::fixturesDir() / "pictures" / "pdui", QV_PICTURE_OUTPUT_DIR);
  EXPECT_TRUE(why.empty()) << why;
}

// --- The subclasses --------------------------------------------------------------------------

TEST_F(TreeTabTest, ButtonSubclassReplacesTheTextAndGrowsTheButton) {
  HWND parent = host::makeForeignWindow(u"Owner", u"Owner", WS_OVERLAPPED);
  // Made far too small for its text, at 12 by 8, so that the later growth cannot be missed.
  HWND button = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE, 10, 10, 12, 8, parent,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(button, nullptr);
  CButtonSubClass sub;
  ASSERT_TRUE(sub.Attach(button));
  WCHAR text[64]{};
  // Until SetText has been called the subclass lets the window's own text through.
  SetWindowTextW(button, u"Original");
  GetWindowTextW(button, text, 64);
  EXPECT_EQ(std::u16string(text), u"Original") << "without a text of its own";
  sub.SetText(u"Sheet Tools...");
  // The text sent to the window is replaced on its way in: "Sheet Tools" is set, but the button
  // ends up with "Sheet Tools...".
  SetWindowTextW(button, u"Sheet Tools");
  GetWindowTextW(button, text, 64);
  EXPECT_EQ(std::u16string(text), u"Sheet Tools...");

  RECT before{};
  GetWindowRect(button, &before);
  // The size changes only when the button is being shown; a plain SetWindowPos must leave it
  // alone.
  SetWindowPos(button, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  RECT same{};
  GetWindowRect(button, &same);
  EXPECT_EQ(same.right - same.left, 12) << "not shown: the size stays";
  // SWP_NOSIZE is set here as well, so the new size comes from the subclass and not from the
  // arguments.
  SetWindowPos(button, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  RECT after{};
  GetWindowRect(button, &after);
  HDC dc = GetDC(button);
  // The text is measured in the button's own font, since any other font in the device context
  // would give another width. The old font is selected again before the context is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0)));
  RECT measured{};
  // DT_CALCRECT only measures and draws nothing; 14 is the number of characters in the text with
  // its suffix.
  DrawTextW(dc, u"Sheet Tools...", 14, &measured, DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(button, dc);
  EXPECT_GT(after.right - after.left, measured.right - measured.left) << "the text and a pad";
  // The height is that of the text plus 5 pixels. The left edge, checked next, stays where it was,
  // so the button grows to the right.
  EXPECT_EQ(after.bottom - after.top, measured.bottom - measured.top + 5);
  EXPECT_EQ(after.left, before.left);

  DestroyWindow(button);
  // The text is dropped together with the window, so a subclass attached anew would not bring an
  // old text along.
  EXPECT_TRUE(sub.GetText().empty());
  DestroyWindow(parent);
}

TEST_F(TreeTabTest, TreeViewSubclassKeepsHelpAndRightPressesAndFreesItsMenu) {
  HWND parent = host::makeForeignWindow(u"Owner", u"Owner", WS_OVERLAPPED);
  HWND view = CreateWindowExW(0, u"SysTreeView32", u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100,
                              parent, nullptr, nullptr, nullptr);
  ASSERT_NE(view, nullptr);
  CTreeViewSubClass sub;
  ASSERT_TRUE(sub.Attach(view));
  // The message is answered with 0 even without a menu, so it does not travel on to the parent.
  EXPECT_EQ(SendMessageW(view, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view), 0), 0);
  EXPECT_TRUE(host::shownMenus().empty()) << "no menu yet";
  m_treeInfo = MakeInfo(kSheetKindDocument);
  // The subclass takes the menu over and deletes it when the window goes, so the test must not
  // delete it.
  sub.SetMenu(new CContextMenu(m_treeInfo.get(), &m_td, view, kTreeContextMenuName, 1, ""));
  sub.GetMenu()->Build();
  // The two coordinates are packed into 16-bit words. On a screen left of the main one x is
  // negative: -4 becomes 0xFFFC, which would come out as 65532 if it were read without its sign.
  const LPARAM at = static_cast<LPARAM>(MAKELONG(static_cast<WORD>(-4), static_cast<WORD>(30)));
  EXPECT_EQ(SendMessageW(view, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view), at), 0);
  const auto shown = host::shownMenus();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].point.x, -4) << "signed words";
  EXPECT_EQ(shown[0].point.y, 30);
  HELPINFO help{};
  help.cbSize = sizeof help;
  // The default handling would pass WM_HELP to the parent window. The answer 0 and the empty list
  // of help calls show that the tree keeps it to itself.
  EXPECT_EQ(SendMessageW(view, WM_HELP, 0, reinterpret_cast<LPARAM>(&help)), 0);
  EXPECT_TRUE(host::htmlHelpCalls().empty());
  // The press is kept from the tree view as well; its own handling would start tracking the mouse.
  EXPECT_EQ(SendMessageW(view, WM_RBUTTONDOWN, 0, 0), 0);
  // The window is destroyed while the subclass object still lives, so the lines below can check
  // that it has let go of both the menu and the window.
  DestroyWindow(view);
  EXPECT_EQ(sub.GetMenu(), nullptr) << "deleted with the window";
  EXPECT_EQ(sub.GetWindow(), nullptr);
  DestroyWindow(parent);
}

}  // namespace
}  // namespace dsptreetab_test
