// tests/pf/ui/screens/dspadvanced_test.cpp - the advanced and advanced configuration tabs
// The items the two tabs add to the tree (the document-options heading, the details group,
// unit texts, the font table), their callbacks as the common sheet calls them, the advanced
// tab's own button row and context menu on a page of the core sheet, the job-management
// switch hidden without its library, and the reviewed pictures of both tabs.
#include "qvui/screens/dspadvanced.h"

#include "screen_bench.h"

#include "golden_picture.h"
#include "quenlib_install.h"

#include "qvpf/cst.h"
#include "qvpf/fontsubstitute.h"
#include "qvui/featurecontrols/advanced_controls.h"
#include "qvui/screens/dspcreator.h"
#include "win/commctrl.h"
#include "win/file.h"
#include "win/prsht.h"
#include "win/spooler.h"

#include "host/compstui.h"
#include "host/picture.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dspadvanced_test {
namespace {

using namespace Qvpf;

// Tabs are chosen by name. kAdvanced goes through the tab creator, as in use; the two bench names
// are given to tabs the tests construct themselves, and the item indexes below fit just those two.
constexpr char kAdvanced[] = "TAB_T007_Advanced";
constexpr char kAdvancedBench[] = "TAB_T907_AdvancedBench";
constexpr char kConfigurationBench[] = "TAB_T908_ConfigurationBench";

// The bench tab's items in tree order, up to the details heading.
enum BenchItem {
  // The values are positions in the tab's item list and start at 0, so they must follow the bench
  // tab's layout. kDetails comes out as 7, and the unplaced features begin at kDetails + 1, which
  // is 8.
  kDocumentOptions,
  kOffset,
  kTray,
  kCopies,
  kMargins,
  kJobManagement,
  kHelp,
  kDetails
};
// The configuration bench's items, up to the font table.
enum ConfigItem {
  // Positions again, starting at 0. kFonts is 8, so the item of font i stands at kFonts + 1 + i: 9
  // for the first font, 10 for the second.
  kMemory,
  kJobTimeOut,
  kWaitTimeOut,
  kOutline,
  kBitmap,
  kAdmin,
  kUnits,
  kCustom,
  kFonts
};

// The sample with the trees' help as a push button, copies with a range, and chosen
// display names.
class AdvancedDataMgr : public pftest::ScreenDataMgr {
 public:
  // Looked up before the sample's own names; a feature that is not in the map keeps its usual
  // name. Fill it before the tab is made, so that the texts are there when it asks.
  std::map<std::string, std::u16string> displayNames;
  using ScreenDataMgr::GetFeatureDisplayName;
  int32_t GetInputType(const std::string& feature) override {
    return feature == "Help" ? TVOT_PUSHBUTTON : ScreenDataMgr::GetInputType(feature);
  }
  int32_t GetInputType(const char* feature) override {
    // Sends the char pointer form through the string form, so the Help exception holds for both. A
    // null name becomes the empty string, because a std::string must not be built from null.
    return GetInputType(std::string(feature != nullptr ? feature : ""));
  }
  HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                 std::vector<std::string>& values) override {
    // Gives the copies number its range of 1 to 999. Other keywords, and other features with the
    // same keywords, go to the sample.
    if (feature == "Copies" && (keyword == "*MinValue:" || keyword == "*MaxValue:")) {
      values = {keyword == "*MinValue:" ? "1" : "999"};
      return S_OK;
    }
    return ScreenDataMgr::GetFeatureKeywordValue(feature, keyword, values);
  }
  // Two device fonts to substitute with.
  HRESULT GetDeviceFontNames(std::vector<std::string>& names) override {
    names = {"Courier", "LinePrinter"};
    return S_OK;
  }
  using ScreenDataMgr::GetDeviceFontAttribute;
  HRESULT GetDeviceFontAttribute(const char* font, const char* keyword, DWORD* type,
                                 const BYTE** value, DWORD* size) override {
    // Static because the caller gets a pointer into these arrays, which must outlive the call.
    static const char16_t kCourier[] = u"Courier", kLinePrinter[] = u"Line Printer";
    if (std::string(keyword) != "DisplayName")
      return ScreenDataMgr::GetDeviceFontAttribute(font, keyword, type, value, size);
    // The size is in bytes and includes the terminator: "Courier" gives 8 characters of 2 bytes,
    // 16 in all, and "Line Printer" gives 26. A font name other than "Courier" is answered as the
    // line printer.
    const bool courier = std::string(font) == "Courier";
    *type = 0;
    *value = reinterpret_cast<const BYTE*>(courier ? kCourier : kLinePrinter);
    *size = courier ? sizeof kCourier : sizeof kLinePrinter;
    return S_OK;
  }
  bool GetFeatureDisplayName(const std::string& feature, std::u16string& name) override {
    auto it = displayNames.find(feature);
    if (it == displayNames.end()) return ScreenDataMgr::GetFeatureDisplayName(feature, name);
    name = it->second;
    return true;
  }
};

// Tests reach the tabs in two ways: MakeTab builds a tab without a window, for its items and
// callbacks, and RunSheet shows it on a real sheet page, for buttons, menus and pictures.
class AdvancedTabTest : public pftest::ScreenBenchTest {
 protected:
  using TreeSheet = pftest::BasicCoreSheet<CDspTreeTab>;

  void SetUp() override {
    ScreenBenchTest::SetUp();
    // An ASSERT in the base SetUp returns only from that function, so the failure has to be looked
    // up before the members it should have filled are used.
    if (HasFatalFailure()) return;
    // Clears the scripted library state, so its counters start from zero in each test.
    host::quenlib() = {};
    m_ad.SetDeviceModelMgr(&m_mgr);
    m_ad.SetLayoutHandler(&m_layout);
    m_ad.SetCstHandler(m_cst.get());
    m_ad.SetResourceHandler(m_resources.get());
    m_ad.description = m_desc.get();
  }
  void TearDown() override {
    // The sheet was given a pointer to m_params and its tabs use the fixture's handlers, so it
    // goes before the base class takes its things down.
    m_sheet.reset();
    ScreenBenchTest::TearDown();
  }

  template <class Tab>
  std::unique_ptr<Tab> MakeTab(const char* name, int32_t kind = kSheetKindDocument,
                               bool mayChange = true) {
    // The read-only flag differs between the two kinds of sheet and is set before MakeInfo runs,
    // so the info is made with the flag in place.
    if (!mayChange)
      m_params.dwFlags = kind == kSheetKindDocument ? DM_NOPERMISSION : DPS_NOPERMISSION;
    // The fixture owns the info and the tab gets a raw pointer. A second call replaces the info,
    // so the tests keep one tab at a time; those that loop let the old one go at the end of each
    // round.
    m_tabInfo = MakeInfo(kind);
    return std::make_unique<Tab>(m_tabInfo.get(), &m_ad, name, mayChange);
  }

  /// A common sheet with tab \p name made by the factory, or the bench tab \p T of that
  /// name; \p script runs on its page.
  template <class T = void>
  LONG RunSheet(const char* name,
                const std::function<void(HWND sheet, HWND page, CDspTreeTab& tab)>& script,
                int32_t kind = kSheetKindDocument) {
    // The sheet asks this function for its tabs. A tab is passed true for its right to change
    // settings, so a read-only sheet is made through the flags in m_params, set before RunSheet is
    // called.
    m_sheet = std::make_unique<TreeSheet>(
        kind, &m_params,
        [this, name](CSystemUIInfo* info, std::vector<std::unique_ptr<CDspTreeTab>>& tabs) {
          CDspTreeTab* tab = nullptr;
          // Without a bench type the tab comes from the creator, as in use, and is cast to the
          // tree tab class; the cast gives null for a tab of another kind, which the check below
          // catches.
          if constexpr (std::is_void_v<T>)
            tab = dynamic_cast<CDspTreeTab*>(CDspCreator().CreateTab(info, &m_ad, true, name));
          else
            tab = new T(info, &m_ad, name, true);
          ASSERT_NE(tab, nullptr);
          // The list takes ownership of the raw pointer here.
          tabs.emplace_back(tab);
        });
    return m_sheet->Run([&](HWND s) {
      HWND page = reinterpret_cast<HWND>(SendMessageW(s, PSM_GETCURRENTPAGEHWND, 0, 0));
      ASSERT_NE(page, nullptr);
      // Lets the page work off its waiting messages before the script looks at it.
      host::pump();
      script(s, page, *m_sheet->Tabs()[0]);
      // Cancel ends the sheet, and Run returns. An ASSERT that fails inside the script returns
      // from the script alone, so this click still follows it.
      host::clickSheetButton(s, IDCANCEL);
    });
  }

  // A failed read gives "(failed)", which equals none of the expected values, so the failure shows
  // up in the comparison itself.
  std::string Value(const char* feature) {
    std::string value;
    return SUCCEEDED(m_ad.GetOptionString(feature, value)) ? value : "(failed)";
  }

  // Builds the block the common sheet would send. The caller must first put the new choice into
  // item->Sel, as the sheet does; OldSel carries the one before it. Fields not set here stay zero.
  static CPSUICBPARAM Callback(WORD reason, OPTITEM* item, LONG oldSel = 0) {
    CPSUICBPARAM p{};
    p.cbSize = sizeof p;
    p.Reason = reason;
    p.pCurItem = item;
    p.OldSel = oldSel;
    return p;
  }

  // The own buttons of the advanced tab's page, in the order of their ids.
  static std::vector<CButton_Advanced*> OwnButtons(CDspTreeTab& tab) {
    // The subclass pairs its buttons with their windows, and window handles say nothing about the
    // position in the row. Sorting by control id gives a fixed order, so the tests can say
    // buttons[0], [1] and [2]. A page with another subclass gives an empty list.
    std::vector<CButton_Advanced*> out;
    auto* sub = dynamic_cast<CAdvancedTabSubClass*>(tab.GetPageSubclass());
    if (sub == nullptr) return out;
    for (const auto& [window, button] : sub->GetButtons()) out.push_back(button);
    std::sort(out.begin(), out.end(),
              [](auto* a, auto* b) { return a->GetControlId() < b->GetControlId(); });
    return out;
  }

  // Declared before the tab info and the sheet, so it is destroyed after them: the tabs hold its
  // address.
  AdvancedDataMgr m_ad;
  std::unique_ptr<CSystemUIInfo> m_tabInfo;
  std::unique_ptr<TreeSheet> m_sheet;
};

// A screen point as WM_CONTEXTMENU packs it: signed words.
LPARAM Point(int x, int y) {
  // The casts cut the coordinates to 16 bits. For (-5, 30) the low word is 0xFFFB and the high
  // word 0x001E, and the receiver has to extend the sign to get -5 back.
  return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}

// A std::u16string must not be built from null, and "(null)" reads well in a failure message.
std::u16string Text(LPCWSTR text) { return text != nullptr ? std::u16string(text) : u"(null)"; }

// --- The advanced tab's items ----------------------------------------------------------------

TEST_F(AdvancedTabTest, DocumentOptionsHeadingAndDetailsTakeTheUnplacedFeatures) {
  auto tab = MakeTab<CDspAdvanced>(kAdvancedBench);
  auto& items = tab->GetOptItems();
  // Makes sure the fixed indexes used below, up to the first item under the details heading,
  // exist.
  ASSERT_GT(items.size(), static_cast<size_t>(kDetails) + 1);
  EXPECT_EQ(tab->GetTreeTitle(), u"TQ7140 Advanced Document Options");
  const OPTITEM& heading = items[kDocumentOptions];
  EXPECT_EQ(Text(heading.pName), u"Document Options");
  EXPECT_EQ(heading.Sel, 64066) << "the options icon";
  // A heading has no choices and so no option type, which is why its Sel can hold an icon instead
  // of an index.
  EXPECT_EQ(heading.pOptType, nullptr);
  EXPECT_EQ(heading.Flags & OPTIF_CALLBACK, OPTIF_CALLBACK);
  // The item's level is the layout level less 2, as the levels above the tree's own root are not
  // shown in it.
  EXPECT_EQ(heading.Level, m_ad.GetLayoutLevel("ND_T007_DocumentOption") - 2);
  EXPECT_EQ(items[kOffset].Level, heading.Level + 1) << "its children below it";
  EXPECT_EQ(RecordOf(items[kOffset])->feature, "OffsetStacking");
  EXPECT_EQ(RecordOf(items[kHelp])->feature, "Help");

  // The copies number shows the unit text in full.
  const OPTITEM& copies = items[kCopies];
  ASSERT_NE(copies.pOptType, nullptr);
  EXPECT_EQ(copies.pOptType->Type, TVOT_UDARROW);
  // For an up-down item, the first parameter's text is the unit shown beside the number.
  EXPECT_EQ(Text(copies.pOptType->pOptParam[0].pData), u"copies");

  // Below the details heading: one item per feature of the sheet that no page places.
  const OPTITEM& details = items[kDetails];
  EXPECT_EQ(Text(details.pName), u"Details");
  std::list<std::string> unplaced;
  tab->CollectUnplacedFeatures(unplaced);
  // An exact count: 8 items up to and including the details heading, then one for each unplaced
  // feature and nothing after them.
  ASSERT_EQ(items.size(), kDetails + 1 + unplaced.size());
  std::vector<std::string> shown;
  for (size_t i = kDetails + 1; i < items.size(); ++i) {
    EXPECT_EQ(items[i].Level, details.Level + 1);
    shown.push_back(RecordOf(items[i])->feature);
  }
  // Compares the order as well as the names. The two checks below guard against both lists being
  // wrong in the same way: one feature that must be listed and one that a page already places.
  EXPECT_EQ(shown, std::vector<std::string>(unplaced.begin(), unplaced.end()));
  EXPECT_NE(std::find(shown.begin(), shown.end(), "AdvancedSheet"), shown.end());
  EXPECT_EQ(std::find(shown.begin(), shown.end(), "PaperSize"), shown.end()) << "on a page";
}

TEST_F(AdvancedTabTest, JobManagementIsHiddenWhileItsLibraryDoesNotOpen) {
  // Three states: the library is not installed, it loads but its initialisation fails, or it
  // opens. The first two must look the same to the user and differ in the attach count.
  enum class Library { Missing, Refuses, Opens };
  for (Library library : {Library::Missing, Library::Refuses, Library::Opens}) {
    SCOPED_TRACE(static_cast<int>(library));
    // Each round starts from a cleared script, so the attach and detach counts belong to this
    // round's tab alone.
    host::quenlib() = {};
    if (library != Library::Missing) {
      ASSERT_TRUE(pftest::InstallQuenlib(QV_QUENLIB_BUILT));
    }
    // Set before the tab is made, because the tab tries the library on its own.
    host::quenlib().initSucceeds = library == Library::Opens;
    const bool opens = library == Library::Opens;
    auto tab = MakeTab<CDspAdvanced>(kAdvancedBench);
    ASSERT_NE(tab->GetTobrinHandler(), nullptr);
    EXPECT_EQ(tab->GetCstHandler(), tab->GetTobrinHandler()) << "the items' state source";
    EXPECT_EQ(tab->GetTobrinHandler()->GetFeatureState("UseTobrin"), opens ? 0 : kCstHide);
    // The rule's answer has to arrive in the tree as the hide flag; the next line shows that a
    // neighbouring item is not hidden along with it.
    EXPECT_EQ(tab->GetOptItems()[kJobManagement].Flags & OPTIF_HIDE, opens ? 0u : OPTIF_HIDE);
    EXPECT_EQ(tab->GetOptItems()[kOffset].Flags & OPTIF_HIDE, 0u) << "others as the rules say";
    // Opened only to look: the connection is closed and the library let go at once.
    const host::QuenlibScript& seen = host::quenlib();
    EXPECT_EQ(seen.openConnections, 0);
    EXPECT_EQ(seen.attaches, seen.detaches);
    // A library that refuses was still loaded once, so its count is 1 as well; it is 0 only when
    // there was nothing to load.
    EXPECT_EQ(seen.attaches, library == Library::Missing ? 0 : 1);
  }
}

// --- The advanced tab's callbacks -----------------------------------------------------------

TEST_F(AdvancedTabTest, OffsetStackingOpensItsDialogAndACancelTakesTheChoiceBack) {
  struct Case {
    const char* option;
    LONG sel;
    const char* dialog;  // the caption shown, null for none
    bool confirm;
    const char* after;
  };
  // "OffsetPerPage" appears twice, once cancelled and once confirmed, so the dialog's answer is
  // the one difference between these rows. "OffsetPerJob" needs no dialog and is taken at once.
  const Case cases[] = {
      {"OffsetPerPage", 3, "Offset Each Page", false, "OffsetPerSet"},
      {"OffsetPerPage", 3, "Offset Each Page", true, "OffsetPerPage"},
      {"OffsetPerCollate", 4, "Offset Each Set", false, "OffsetPerSet"},
      {"OffsetPerJob", 2, nullptr, false, "OffsetPerJob"},
  };
  auto tab = MakeTab<CDspAdvanced>(kAdvancedBench);
  OPTITEM& item = tab->GetOptItems()[kOffset];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option + std::string(c.confirm ? " confirmed" : " cancelled"));
    // Each round starts from "OffsetPerSet", the choice a cancel has to bring back, and the
    // refresh brings the items into line with it.
    ASSERT_EQ(m_ad.SetOptionString("OffsetStacking", "OffsetPerSet"), S_OK);
    tab->RefreshTree();
    std::u16string caption;
    // Must be registered before the callback: OnCallback shows the dialog and returns after it is
    // closed, so nothing after that call could press a button.
    host::scriptDialog([&](HWND d) {
      WCHAR text[64] = {};
      GetWindowTextW(d, text, 64);
      caption = text;
      host::click(GetDlgItem(d, c.confirm ? IDOK : IDCANCEL));
    });
    item.Sel = c.sel;
    CPSUICBPARAM p = Callback(CPSUICB_REASON_SEL_CHANGED, &item, 1);
    // The sheet has to read the items again, since the stored choice may differ from the one the
    // user picked.
    EXPECT_EQ(tab->OnCallback(p), CPSUICB_ACTION_REINIT_ITEMS);
    // The caption stays empty when no dialog ran, which is what the last row expects.
    EXPECT_EQ(caption, c.dialog != nullptr ? Utf8ToWide(c.dialog) : u"");
    EXPECT_EQ(Value("OffsetStacking"), c.after);
    // In the first row Sel goes in as 3, the dialog is cancelled, and Sel must come out as the
    // index of "OffsetPerSet" again.
    EXPECT_EQ(item.Sel, m_ad.HasOption("OffsetStacking", c.after)) << "the tree shows it";
  }
}

TEST_F(AdvancedTabTest, FormSourceTrayRuleHoldsOnApplicationSheetsOffPostScript) {
  struct Case {
    const char* what;
    const char* pdl;
    const char* source;
    const char* bin;
  };
  // Only the first row meets both conditions, a printer language other than PostScript and the
  // source "FormSource"; each of the others breaks one of them.
  const Case cases[] = {
      {"PCL application sheet", "PCL", "FormSource", "Auto"},
      {"PostScript", "PS", "FormSource", "Tray1"},
      {"other source", "PCL", "Auto", "Tray1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_ad.answers["PDLKind"] = c.pdl;
    auto tab = MakeTab<CDspAdvanced>(kAdvancedBench);
    m_ad.answers["DefaultSource"] = c.source;
    ASSERT_EQ(m_ad.SetOptionString("PaperTraySelectionMethod", "Driver"), S_OK);
    // A fixed tray beforehand, so that a change to "Auto" can be seen and the rows without the
    // rule can show that the tray was kept.
    ASSERT_EQ(m_ad.SetOptionString("InputBin", "Tray1"), S_OK);
    OPTITEM& item = tab->GetOptItems()[kTray];
    item.Sel = 1;  // "Application"
    CPSUICBPARAM p = Callback(CPSUICB_REASON_SEL_CHANGED, &item, 0);
    EXPECT_EQ(tab->OnCallback(p), CPSUICB_ACTION_REINIT_ITEMS);
    EXPECT_EQ(Value("PaperTraySelectionMethod"), "Application");
    EXPECT_EQ(Value("InputBin"), c.bin);
  }
}

TEST_F(AdvancedTabTest, PushItemsLabelTheSheetsButton) {
  struct Case {
    BenchItem item;
    const char16_t* text;
  };
  // Help comes last on purpose: the check after the loop expects its text to be still there.
  const Case cases[] = {{kMargins, u"Setup..."}, {kHelp, u"Help"}};
  auto tab = MakeTab<CDspAdvanced>(kAdvancedBench);
  for (const Case& c : cases) {
    CPSUICBPARAM p = Callback(CPSUICB_REASON_OPTITEM_SETFOCUS, &tab->GetOptItems()[c.item]);
    EXPECT_EQ(tab->OnCallback(p), CPSUICB_ACTION_NONE);
    EXPECT_EQ(tab->GetButtonSubclass().GetText(), c.text);
  }
  // A heading has no push button: the text stays.
  CPSUICBPARAM p = Callback(CPSUICB_REASON_OPTITEM_SETFOCUS, &tab->GetOptItems()[kDocumentOptions]);
  tab->OnCallback(p);
  EXPECT_EQ(tab->GetButtonSubclass().GetText(), u"Help");
}

// --- The advanced tab's page -----------------------------------------------------------------

TEST_F(AdvancedTabTest, ButtonRowHasTheWebPageOnlyOnTolvarWithSelvo) {
  struct Case {
    const char* family;
    const char* oem;
    std::vector<std::string> names;
  };
  // The row shared by the two cases that meet one condition alone; the web page button needs the
  // family and the maker together.
  const std::vector<std::string> three{"BTN_T007_Versions", "BTN_T007_Defaults", "BTN_T007_Help"};
  const Case cases[] = {
      {"Standard", "Selvo", three},
      {"Tolvar", "Ravelline", three},
      {"Tolvar",
       "Selvo",
       {"BTN_T007_Versions", "BTN_T007_InvokeEWS", "BTN_T007_Defaults", "BTN_T007_Help"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + c.oem);
    m_ad.answers["pfsst_DevicePF"] = c.family;
    m_ad.answers["pfsst_OEM"] = c.oem;
    std::vector<std::string> names;
    std::vector<int32_t> ids;
    // The highest control id among the page's other children. The tab's own buttons are left out
    // of the search, as they would otherwise raise the number they are compared with.
    int highest = 0;
    RunSheet(kAdvanced, [&](HWND, HWND page, CDspTreeTab& tab) {
      for (HWND child = GetWindow(page, GW_CHILD); child != nullptr;
           child = GetWindow(child, GW_HWNDNEXT))
        if (!dynamic_cast<CTreeTabSubClass*>(tab.GetPageSubclass())->IsOwnButton(child))
          highest = std::max(highest, GetDlgCtrlID(child));
      for (CButton_Advanced* b : OwnButtons(tab)) {
        names.push_back(b->GetControlName());
        ids.push_back(b->GetControlId());
        EXPECT_EQ(GetDlgCtrlID(b->GetControlWindow()), b->GetControlId());
        EXPECT_TRUE(IsWindowVisible(b->GetControlWindow()));
      }
    });
    // Compared after the sheet has closed, and the check for an empty list below also catches a
    // script that did not run.
    EXPECT_EQ(names, c.names);
    ASSERT_FALSE(ids.empty());
    // The ids follow without a gap: if the page's highest is 12, the buttons get 13, 14 and 15.
    for (size_t i = 0; i < ids.size(); ++i)
      EXPECT_EQ(ids[i], highest + 1 + static_cast<int>(i)) << "after the page's own items";
  }
}

TEST_F(AdvancedTabTest, ButtonsSitUnderTheTreeAndALongVersionsTextWidensItsButton) {
  // Must be set before the sheet runs, because the button takes its text and width while the page
  // is built.
  m_ad.displayNames["OpenVersions"] = u"Show the Version Information of Every Installed Component";
  RunSheet(kAdvanced, [&](HWND, HWND page, CDspTreeTab& tab) {
    // 68 by 14 dialog units is the usual button size. MapDialogRect turns them into pixels with
    // the page's own font, so the checks hold for other fonts too.
    RECT unit{0, 0, 68, 14};
    MapDialogRect(page, &unit);
    auto buttons = OwnButtons(tab);
    ASSERT_EQ(buttons.size(), 3u);
    RECT client{};
    GetClientRect(page, &client);
    // Window rectangles come in screen coordinates. A null source window means the screen, and the
    // RECT is converted as its two corner points, so the results can be compared with the page's
    // client area.
    auto rectOf = [page](HWND w) {
      RECT r{};
      GetWindowRect(w, &r);
      MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
      return r;
    };
    const RECT versions = rectOf(buttons[0]->GetControlWindow());
    const RECT defaults = rectOf(buttons[1]->GetControlWindow());
    const RECT help = rectOf(buttons[2]->GetControlWindow());
    EXPECT_GT(versions.right - versions.left, unit.right) << "wider than 68 units";
    // The wide text changes its own button alone; the others keep the unit width and must still
    // fit to its right without leaving the page.
    EXPECT_EQ(defaults.right - defaults.left, unit.right);
    EXPECT_EQ(help.right - help.left, unit.right);
    EXPECT_EQ(help.bottom - help.top, unit.bottom);
    EXPECT_LT(defaults.right, help.left);
    EXPECT_LE(help.right, client.right);
    EXPECT_EQ(versions.top, help.top) << "one row";
    // The tree ends above the row.
    HWND tree = FindWindowExW(page, nullptr, u"SysTreeView32", nullptr);
    EXPECT_LE(rectOf(tree).bottom, help.top);
    WCHAR text[80] = {};
    GetWindowTextW(buttons[2]->GetControlWindow(), text, 80);
    EXPECT_EQ(std::u16string(text), u"&Help") << "labelled by their features";
  });
}

TEST_F(AdvancedTabTest, ReadOnlySheetDisablesOnlyDefaults) {
  // Set before RunSheet, as the sheet takes m_params when it is created.
  m_params.dwFlags = DM_NOPERMISSION;
  RunSheet(kAdvanced, [&](HWND, HWND, CDspTreeTab& tab) {
    auto buttons = OwnButtons(tab);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_TRUE(IsWindowEnabled(buttons[0]->GetControlWindow())) << "versions open a dialog";
    EXPECT_FALSE(IsWindowEnabled(buttons[1]->GetControlWindow()));
    EXPECT_TRUE(IsWindowEnabled(buttons[2]->GetControlWindow()));
  });
}

TEST_F(AdvancedTabTest, ContextMenuShowsExceptOnTheTabsOwnButtons) {
  RunSheet(kAdvanced, [&](HWND, HWND page, CDspTreeTab& tab) {
    auto buttons = OwnButtons(tab);
    ASSERT_FALSE(buttons.empty());
    // The host collects the menus shown so far, so the test compares with this count and not with
    // a fixed number.
    const size_t before = host::shownMenus().size();
    // The message is answered with 1 on the button too: the tab handles it and shows nothing.
    EXPECT_EQ(SendMessageW(page, WM_CONTEXTMENU,
                           reinterpret_cast<WPARAM>(buttons[0]->GetControlWindow()), Point(20, 30)),
              1);
    EXPECT_EQ(host::shownMenus().size(), before) << "no menu on its own button";
    HWND tree = FindWindowExW(page, nullptr, u"SysTreeView32", nullptr);
    EXPECT_EQ(SendMessageW(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree), Point(-5, 30)), 1);
    const auto menus = host::shownMenus();
    ASSERT_EQ(menus.size(), before + 1);
    EXPECT_EQ(menus.back().point.x, -5) << "signed words";
    EXPECT_EQ(menus.back().point.y, 30);
    // The order is part of the check, and "-" stands for the separator.
    EXPECT_EQ(menus.back().items,
              (std::vector<std::u16string>{u"Help", u"-", u"Version Information"}));
  });
}

TEST_F(AdvancedTabTest, DefaultsButtonResetsTheTabAndTheTreeShowsIt) {
  RunSheet(kAdvanced, [&](HWND, HWND page, CDspTreeTab& tab) {
    ASSERT_TRUE(host::chooseTreeValue(page, 1, 1));  // SortOrder: Reverse
    // Makes sure the choice in the tree reached the stored option; otherwise "Forward" after the
    // reset would prove nothing.
    ASSERT_EQ(Value("SortOrder"), "Reverse");
    auto buttons = OwnButtons(tab);
    ASSERT_EQ(buttons.size(), 3u);
    ASSERT_TRUE(host::click(buttons[1]->GetControlWindow()));
    // The refresh of the page may come through waiting messages, so they are worked off before the
    // tree is read.
    host::pump();
    EXPECT_EQ(Value("SortOrder"), "Forward");
    // The option and the tree item are checked separately, as a reset could store the default and
    // leave the old choice on the screen.
    EXPECT_EQ(host::treePageItem(page, 1)->Sel, 0) << "re-read through PSN_SETACTIVE";
    EXPECT_EQ(host::treePageText(page, 1).find(u"Reverse"), std::u16string::npos);
  });
}

// --- The configuration tab -------------------------------------------------------------------

TEST_F(AdvancedTabTest, EmulationSwitchFollowsTheDmeSectionOfTheCfg) {
  struct Case {
    const char* what;
    const char* contents;  // null: no file
    const char* expected;
  };
  // The sample's row must stay first, because the later rows overwrite and then delete the file it
  // reads. The second row has a section "[DME,2]", which must not be taken for the one looked for.
  const Case cases[] = {
      {"sample", "", "True"},  // the sample's own file
      {"other sections", "[Preconfiguration]\n[DME,2]\nbin.TRAY1=1\n", "False"},
      {"no file", nullptr, "False"},
  };
  const std::u16string path = std::u16string(host::kDriverFolder) + u"\\tq7140.cfg";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Null deletes the file, text replaces it, and the empty string leaves it as it is.
    if (c.contents == nullptr) {
      DeleteFileW(path.c_str());
    } else if (*c.contents != '\0') {
      HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      ASSERT_NE(f, INVALID_HANDLE_VALUE);
      DWORD written = 0;
      WriteFile(f, c.contents, static_cast<DWORD>(std::strlen(c.contents)), &written, nullptr);
      CloseHandle(f);
    }
    // The other value beforehand: the tab must write it.
    ASSERT_EQ(m_ad.SetOptionString("DevmodeEmulationDisplaySwitch",
                                   std::string(c.expected) == "True" ? "False" : "True"),
              S_OK);
    auto tab = MakeTab<CDspAdvancedConfiguration>(kConfigurationBench, kSheetKindDevice);
    EXPECT_EQ(Value("DevmodeEmulationDisplaySwitch"), c.expected);
  }
}

TEST_F(AdvancedTabTest, ConfigurationItemsHaveUnitsTitleAndACollapsedFontTable) {
  auto tab = MakeTab<CDspAdvancedConfiguration>(kConfigurationBench, kSheetKindDevice);
  EXPECT_EQ(tab->GetTreeTitle(), u"Ravelline TQ7140 Installed Options");
  auto& items = tab->GetOptItems();
  ASSERT_GT(items.size(), static_cast<size_t>(kFonts));
  // Gives "(none)" for an item without an option type, so a wrong index leads to a readable
  // failure instead of a null access.
  auto unit = [&](ConfigItem i) {
    return items[i].pOptType != nullptr ? Text(items[i].pOptType->pOptParam[0].pData) : u"(none)";
  };
  EXPECT_EQ(unit(kMemory), u"MB");
  EXPECT_EQ(unit(kJobTimeOut), u"seconds");
  EXPECT_EQ(unit(kWaitTimeOut), u"seconds") << "the same string as the job timeout";
  EXPECT_EQ(unit(kOutline), u"points");
  EXPECT_EQ(unit(kBitmap), u"points");
  EXPECT_EQ(items[kFonts].Flags & OPTIF_COLLAPSE, OPTIF_COLLAPSE);

  // One list item per TrueType font, its choices the table's, its selection the stored one.
  FontNameList fonts, choices;
  ASSERT_NE(tab->GetFontTable(), nullptr);
  tab->GetFontTable()->GetTrueTypeFonts(fonts);
  tab->GetFontTable()->GetSubstituteChoices(choices);
  ASSERT_FALSE(fonts.empty());
  ASSERT_FALSE(choices.empty());
  // An exact count: 9 items up to and including the font heading, then one for each TrueType font.
  ASSERT_EQ(items.size(), kFonts + 1 + fonts.size());
  for (size_t i = 0; i < fonts.size(); ++i) {
    const OPTITEM& f = items[kFonts + 1 + i];
    EXPECT_TRUE(IsFontItem(f));
    EXPECT_EQ(f.Level, items[kFonts].Level + 1);
    EXPECT_EQ(Text(f.pName), fonts[i]);
    ASSERT_NE(f.pOptType, nullptr);
    EXPECT_EQ(f.pOptType->Type, TVOT_COMBOBOX);
    // The count is asserted before the first choice is read, so a shorter list stops the test
    // there.
    ASSERT_EQ(f.pOptType->Count, choices.size());
    EXPECT_EQ(Text(f.pOptType->pOptParam[0].pData), choices[0]);
    // Sel is an index into the choices and has to agree with the substitute the table holds for
    // this font.
    EXPECT_EQ(f.Sel, tab->FindSubstituteIndex(fonts[i]));
  }
}

TEST_F(AdvancedTabTest, FontChoiceWaitsForApplyWhichWritesOnlyChangedFonts) {
  auto tab = MakeTab<CDspAdvancedConfiguration>(kConfigurationBench, kSheetKindDevice);
  auto& items = tab->GetOptItems();
  FontNameList choices;
  tab->GetFontTable()->GetSubstituteChoices(choices);
  ASSERT_GE(choices.size(), 2u);
  // kFonts + 3 is 11, so two font items, at 9 and 10, are sure to exist.
  ASSERT_GE(items.size(), kFonts + 3u);
  OPTITEM& first = items[kFonts + 1];
  OPTITEM& second = items[kFonts + 2];
  // The names are copied, so they do not depend on the items' own texts during the later calls.
  const std::u16string firstFont = first.pName, secondFont = second.pName;
  std::u16string before;
  tab->GetFontTable()->GetSubstitute(secondFont, before);

  // The user picks a substitute for the first font: nothing changes until Apply.
  first.Sel = 1;
  // The flag the common sheet sets on an item the user has changed. Apply goes by this flag and
  // not by Sel, which is why the second item gets a new Sel without it.
  first.Flags |= OPTIF_CHANGEONCE;
  second.Sel = 1;  // shown, never changed by the user
  CPSUICBPARAM p = Callback(CPSUICB_REASON_SEL_CHANGED, &first);
  EXPECT_EQ(tab->OnCallback(p), CPSUICB_ACTION_NONE);
  std::u16string now;
  tab->GetFontTable()->GetSubstitute(firstFont, now);
  EXPECT_NE(now, choices[1]);

  // Nothing is stored before Apply; Apply writes the changed font into the table and
  // stores it.
  auto stored = [&] {
    // Asks with no buffer. A stored value answers that more room is needed and a missing one that
    // it was not found, so every other result counts as stored.
    DWORD type = 0, needed = 0;
    return GetPrinterDataExW(m_tabInfo->GetPrinterHandle(), u"PrinterDriverData", u"FontSubTable",
                             &type, nullptr, 0, &needed) != ERROR_FILE_NOT_FOUND;
  };
  EXPECT_FALSE(stored());
  // Apply concerns the sheet as a whole, so no current item is passed.
  CPSUICBPARAM apply = Callback(CPSUICB_REASON_APPLYNOW, nullptr);
  tab->OnCallback(apply);
  EXPECT_TRUE(stored());
  tab->GetFontTable()->GetSubstitute(firstFont, now);
  EXPECT_EQ(now, choices[1]);
  tab->GetFontTable()->GetSubstitute(secondFont, now);
  EXPECT_EQ(now, before) << "a font the user did not change is not written";
}

TEST_F(AdvancedTabTest, ConfigurationDefaultsLeaveTheAdministratorSettings) {
  auto tab = MakeTab<CDspAdvancedConfiguration>(kConfigurationBench, kSheetKindDevice);
  // The three options get values other than the ones expected after the reset, so a reset that did
  // nothing would show up.
  ASSERT_EQ(m_ad.SetOptionString("CACMode", "True"), S_OK);
  ASSERT_EQ(m_ad.SetOptionString("JobTimeOut", "60"), S_OK);
  ASSERT_EQ(m_ad.SetOptionString("WaitTimeOut", "10"), S_OK);
  tab->ResetToDefaults();
  EXPECT_EQ(Value("CACMode"), "True");
  EXPECT_EQ(Value("JobTimeOut"), "0");
  EXPECT_EQ(Value("WaitTimeOut"), "300");
  // The stored value was checked above; this shows that the item was brought up to date with it.
  EXPECT_EQ(tab->GetOptItems()[kJobTimeOut].Sel, 0) << "the tree shows it";
}

TEST_F(AdvancedTabTest, PostScriptMemoryIsWrittenAtOnce) {
  auto tab = MakeTab<CDspAdvancedConfiguration>(kConfigurationBench, kSheetKindDevice);
  OPTITEM& memory = tab->GetOptItems()[kMemory];
  // For a number item Sel is the number itself and not an index, so 64 is stored as "64".
  memory.Sel = 64;
  CPSUICBPARAM p = Callback(CPSUICB_REASON_SEL_CHANGED, &memory);
  tab->OnCallback(p);
  // No Apply was sent: unlike the font choices, this setting is stored as soon as the selection
  // changes.
  EXPECT_EQ(Value("UsedPSMemory"), "64");
}

TEST_F(AdvancedTabTest, ReadOnlySheetKeepsExternalSettingsEnabled) {
  // The last argument makes MakeTab set the read-only flag for a device sheet as well as tell the
  // tab.
  auto tab = MakeTab<CDspAdvancedConfiguration>(kConfigurationBench, kSheetKindDevice, false);
  auto& items = tab->GetOptItems();
  EXPECT_EQ(items[kUnits].Flags & OPTIF_DISABLED, 0u) << "\"Units\" is EXTERNAL";
  EXPECT_EQ(items[kAdmin].Flags & OPTIF_DISABLED, OPTIF_DISABLED);
  EXPECT_EQ(items[kJobTimeOut].Flags & OPTIF_DISABLED, OPTIF_DISABLED);
  ASSERT_GT(items.size(), kFonts + 1u);
  EXPECT_EQ(items[kFonts + 1].Flags & OPTIF_DISABLED, OPTIF_DISABLED) << "a font item";
  // Even with a state that would dim the item, a setting marked as external gets no disabling flag
  // on a read-only sheet.
  EXPECT_EQ(tab->GetReadOnlyFlags("Units", kCstDimOut, TVOT_COMBOBOX), 0u) << "state 9 as the base";
}

TEST_F(AdvancedTabTest, ConfigurationContextMenuShowsAnywhere) {
  RunSheet(
      "TAB_T008_AdvancedConfiguration",
      [&](HWND, HWND page, CDspTreeTab&) {
        const size_t before = host::shownMenus().size();
        // The page itself is the window clicked, where the advanced tab would have to tell its own
        // buttons apart first.
        EXPECT_EQ(SendMessageW(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(page), Point(40, 50)),
                  1);
        ASSERT_EQ(host::shownMenus().size(), before + 1);
      },
      kSheetKindDevice);
}

// --- Pictures --------------------------------------------------------------------------------

// The reviewed pictures of both tabs' pages in the core sheet. After a change of the looks
// the goldens are written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures/pdui build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*Golden*'
TEST_F(AdvancedTabTest, GoldenPicturesOfBothTabs) {
  // Optional, so that a sheet whose script did not run leaves them empty and the check below stops
  // before they are used.
  std::optional<host::Picture> advanced, configuration;
  RunSheet<CDspAdvanced>(kAdvancedBench, [&](HWND sheet, HWND, CDspTreeTab&) {
    // Lets the outstanding painting finish before the window is drawn into the picture.
    host::pump();
    advanced = host::renderWindow(sheet);
  });
  RunSheet<CDspAdvancedConfiguration>(
      kConfigurationBench,
      [&](HWND sheet, HWND, CDspTreeTab&) {
        host::pump();
        configuration = host::renderWindow(sheet);
      },
      kSheetKindDevice);
  ASSERT_TRUE(advanced && configuration);
  const auto folder = host::fixturesDir() / "pictures" / "pdui";
  // An empty string means the picture matches the reviewed one; otherwise the text says what
  // differs.
  std::string why =
      qvtest::matchReviewedPicture(*advanced, "advanced_tab", folder, QV_PICTURE_OUTPUT_DIR);
  EXPECT_TRUE(why.empty()) << why;
  why = qvtest::matchReviewedPicture(*configuration, "advanced_configuration_tab", folder,
                                     QV_PICTURE_OUTPUT_DIR);
  EXPECT_TRUE(why.empty()) << why;
}

}  // namespace
}  // namespace dspadvanced_test
