// tests/platform/compstui_test.cpp - the common property sheet: the caller's reasons in
// order, pages added through pfnComPropSheet, and results reported back to the caller

#include "win/compstui.h"

#include "gdi/gdi_canvas.h"
#include "host/compstui.h"
#include "host/host.h"
#include "host/module.h"
#include "host/propsheet.h"
#include "host/sample_device.h"
#include "win/commctrl.h"
#include "win/error.h"
#include "win/module.h"
#include "win/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace compstui_test {

static_assert(sizeof(void*) != 8 || sizeof(COMPROPSHEETUI) == 128);
static_assert(sizeof(void*) != 8 || sizeof(DLGPAGE) == 40);
static_assert(sizeof(void*) != 8 || sizeof(OPTITEM) == 88);
static_assert(sizeof(void*) != 8 || (sizeof(OPTTYPE) == 48 && sizeof(OPTPARAM) == 48));
static_assert(sizeof(void*) != 8 || (sizeof(EXTCHKBOX) == 64 && sizeof(EXTPUSH) == 64));

constexpr char16_t kLibrary[] = u"C:\\Drivers\\TQ\\tq7140res.dll";

struct Call {
  WORD reason;
  HANDLE setResultHandle;
  LRESULT setResult;
};

struct Caller {
  HMODULE lib = nullptr;
  bool failInit = false;
  std::vector<Call> calls;
  HANDLE page = nullptr;  // the handle pfnComPropSheet gave for the page
  LONG_PTR badSetResult = 0;
  WORD version = 0;
};

INT_PTR CALLBACK PageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

LONG CALLBACK SheetUI(PPROPSHEETUI_INFO info, LPARAM lp) {
  auto* c = reinterpret_cast<Caller*>(info->lParamInit);
  Call call{info->Reason, nullptr, 0};
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      c->version = info->Version;
      if (c->failInit) break;
      PROPSHEETPAGEW p{};
      p.dwSize = sizeof p;
      p.hInstance = c->lib;
      p.pszTemplate = MAKEINTRESOURCEW(1000);
      p.pfnDlgProc = PageProc;
      c->page = reinterpret_cast<HANDLE>(info->pfnComPropSheet(
          info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&p), 0));
      c->calls.push_back(call);
      // A page's own result reaches the caller as SET_RESULT; an unknown handle is refused.
      EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT,
                                      reinterpret_cast<LPARAM>(c->page), 1),
                CPSUI_OK);
      c->badSetResult = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, 0x1234, 1);
      info->Result = 0;
      return c->page != nullptr ? 1 : 0;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lp)->pTitle =
          const_cast<LPWSTR>(u"TQ7140 Document Properties");
      break;
    case PROPSHEETUI_REASON_SET_RESULT: {
      const auto* r = reinterpret_cast<const SETRESULT_INFO*>(lp);
      call.setResultHandle = r->hSetResult;
      call.setResult = r->Result;
      break;
    }
  }
  c->calls.push_back(call);
  return info->Reason == PROPSHEETUI_REASON_INIT ? 0 : 1;
}

class CompstuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    ASSERT_TRUE(host::installSampleFiles(u"C:\\Drivers\\TQ"));
    m_caller.lib = LoadLibraryExW(kLibrary, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m_caller.lib, nullptr);
  }
  void TearDown() override { FreeLibrary(m_caller.lib); }
  Caller m_caller;
};

TEST_F(CompstuiTest, ReasonsInOrderAndTheResultReachesTheCaller) {
  host::scriptSheet([](HWND sheet) { host::clickSheetButton(sheet, IDOK); });
  DWORD result = 77;
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetUI, reinterpret_cast<LPARAM>(&m_caller), &result),
            CPSUI_OK);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_OK));
  EXPECT_EQ(m_caller.version, 0x0100);
  ASSERT_NE(m_caller.page, nullptr);
  EXPECT_EQ(m_caller.badSetResult, -1);
  const auto& c = m_caller.calls;
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0].reason, PROPSHEETUI_REASON_INIT);
  EXPECT_EQ(c[1].reason, PROPSHEETUI_REASON_SET_RESULT);  // the page's, asked during INIT
  EXPECT_EQ(c[1].setResultHandle, m_caller.page);
  EXPECT_EQ(c[1].setResult, 1);
  EXPECT_EQ(c[2].reason, PROPSHEETUI_REASON_GET_INFO_HEADER);
  EXPECT_EQ(c[3].reason, PROPSHEETUI_REASON_SET_RESULT);
  EXPECT_EQ(c[3].setResult, CPSUI_OK);
  EXPECT_EQ(c[4].reason, PROPSHEETUI_REASON_DESTROY);
  ASSERT_EQ(host::sheets().size(), 1u);
  EXPECT_EQ(host::sheets()[0].caption, u"TQ7140 Document Properties");
  EXPECT_EQ(host::sheets()[0].result, 1);
}

TEST_F(CompstuiTest, UnscriptedSheetIsCancelled) {
  DWORD result = 77;
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetUI, reinterpret_cast<LPARAM>(&m_caller), &result),
            CPSUI_CANCEL);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_CANCEL));
  ASSERT_EQ(host::sheets().size(), 1u);
  EXPECT_TRUE(host::sheets()[0].closedByHost);
  EXPECT_EQ(m_caller.calls.at(3).setResult, CPSUI_CANCEL);
}

TEST_F(CompstuiTest, FailedInitShowsNothing) {
  m_caller.failInit = true;
  DWORD result = 77;
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetUI, reinterpret_cast<LPARAM>(&m_caller), &result),
            ERR_CPSUI_GETLASTERROR);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_CANCEL));
  EXPECT_TRUE(host::sheets().empty());
  ASSERT_EQ(m_caller.calls.size(), 2u);
  EXPECT_EQ(m_caller.calls[1].reason, PROPSHEETUI_REASON_DESTROY);
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, nullptr, 0, &result), ERR_CPSUI_GETLASTERROR);
}

INT_PTR CALLBACK NoDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// "compstui.dll" answers from resources the platform ships: the tree page's template, its
// icons and the separator string; a reset of the host root keeps them.
TEST_F(CompstuiTest, SheetLibraryHasItsOwnResources) {
  HMODULE self = LoadLibraryW(u"compstui.dll");
  ASSERT_NE(self, nullptr) << host::moduleLoadError();
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(self, "CommonPropertySheetUIW")),
            reinterpret_cast<void*>(&CommonPropertySheetUIW));

  HWND owner = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr,
                               nullptr, nullptr);
  HWND page = CreateDialogParamW(self, u"TREEVIEWPAGE", owner, NoDialogProc, 0);
  ASSERT_NE(page, nullptr);
  WCHAR cls[32]{};
  GetClassNameW(GetDlgItem(page, IDD_TREEVIEW_TREE), cls, 32);
  EXPECT_EQ(std::u16string(cls), u"SysTreeView32");
  HWND push = GetDlgItem(page, IDD_TREEVIEW_PUSH);
  GetClassNameW(push, cls, 32);
  EXPECT_EQ(std::u16string(cls), u"Button");
  EXPECT_EQ(GetWindowLongPtrW(push, GWL_STYLE) & WS_VISIBLE, 0);  // until a push item shows it
  DestroyWindow(owner);

  // Each icon: transparent about its shape, opaque in the middle, unlike the others.
  constexpr COLORREF kGround = RGB(90, 100, 110);
  std::vector<std::vector<COLORREF>> pictures;
  for (WORD id : {64002, 64062, 64066, 64072, 64077}) {
    SCOPED_TRACE(id);
    auto icon = static_cast<HICON>(LoadImageW(self, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(icon, nullptr);
    gdi_test::MemoryCanvas c(16, 16, kGround);
    ASSERT_TRUE(DrawIconEx(c.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(c.at(0, 0), kGround);
    EXPECT_NE(c.at(8, 8), kGround);
    std::vector<COLORREF> picture;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) picture.push_back(c.at(x, y));
    for (const auto& other : pictures) EXPECT_NE(picture, other);
    pictures.push_back(std::move(picture));
    DestroyIcon(icon);
  }
  FreeLibrary(self);

  host::resetAll();
  self = LoadLibraryW(u"compstui.dll");
  ASSERT_NE(self, nullptr) << host::moduleLoadError();
  WCHAR separator[8]{};
  EXPECT_EQ(LoadStringW(self, 64710, separator, 8), 2);
  EXPECT_EQ(std::u16string(separator), u": ");
  FreeLibrary(self);
}

// A tree page of five items under a heading: a list, an up-down, a push item, a list with
// an extended check box (its Sel outside the list) and a hidden one.
struct Tree {
  OPTPARAM sizes[3]{};
  OPTPARAM range[2]{};
  OPTPARAM push[1]{};
  OPTTYPE list{}, updown{}, pushType{};
  EXTCHKBOX check{};
  OPTITEM items[6]{};
  DLGPAGE page{};
  COMPROPSHEETUI ui{};
  struct Seen {
    WORD reason;
    int item;  // index of pCurItem, -1 for none
    LONG oldSel;
    bool hDlgIsPage;
  };
  std::vector<Seen> seen;
  int applies = 0;
  DWORD selAlsoFlags = 0;  // further flags the choice gives the copies
  HANDLE sheet = nullptr;
  PFNCOMPROPSHEET fn = nullptr;
  HANDLE treeHandle = nullptr;
  LONG_PTR setResult = 0;
  std::vector<std::pair<HANDLE, LRESULT>> results;
};
Tree* g_tree = nullptr;

LONG CALLBACK TreeCallback(PCPSUICBPARAM p) {
  Tree& t = *g_tree;
  const int item = p->pCurItem != nullptr ? static_cast<int>(p->pCurItem - t.items) : -1;
  t.seen.push_back({p->Reason, item, p->OldSel,
                    p->hDlg != nullptr && GetDlgItem(p->hDlg, IDD_TREEVIEW_TREE) != nullptr});
  if (p->Reason == CPSUICB_REASON_SEL_CHANGED) {
    t.items[2].Sel = 5;  // the choice changes the copies
    t.items[2].Flags |= OPTIF_CHANGED | t.selAlsoFlags;
    return CPSUICB_ACTION_OPTIF_CHANGED;
  }
  if (p->Reason == CPSUICB_REASON_APPLYNOW) {
    if (++t.applies == 1) return CPSUICB_ACTION_NO_APPLY_EXIT;
    t.setResult =
        t.fn(t.sheet, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(t.treeHandle), CPSUI_OK);
    return CPSUICB_ACTION_ITEMS_APPLIED;
  }
  return CPSUICB_ACTION_NONE;
}

void buildTree(Tree& t) {
  static char16_t a4[] = u"A4", letter[] = u"Letter", a3[] = u"A3";
  static char16_t heading[] = u"Document Options", size[] = u"Paper Size", copies[] = u"Copies",
                  more[] = u"Details...", source[] = u"Paper Source", staple[] = u"Staple",
                  hidden[] = u"Hidden", tab[] = u"Advanced";
  LPWSTR names[3] = {a4, letter, a3};
  for (int i = 0; i < 3; ++i) {
    t.sizes[i].cbSize = sizeof(OPTPARAM);
    t.sizes[i].pData = names[i];
    t.sizes[i].IconID = 64072;
  }
  t.sizes[2].IconID = 64002;
  for (OPTPARAM& r : t.range) r.cbSize = sizeof(OPTPARAM);
  t.range[1].IconID = 1;
  t.range[1].lParam = 999;
  t.push[0].cbSize = sizeof(OPTPARAM);
  t.push[0].Style = 1;
  t.list = {sizeof(OPTTYPE), TVOT_LISTBOX, 0, 3, 0, t.sizes, 0, {}, {}};
  t.updown = {sizeof(OPTTYPE), TVOT_UDARROW, 0, 2, 0, t.range, 0, {}, {}};
  t.pushType = {sizeof(OPTTYPE), TVOT_PUSHBUTTON, 0, 1, 0, t.push, 0, {}, {}};
  t.check.cbSize = sizeof(EXTCHKBOX);
  t.check.pTitle = t.check.pCheckedName = staple;
  auto item = [](OPTITEM& it, BYTE level, LPWSTR name, POPTTYPE type, LONG sel) {
    it.cbSize = sizeof(OPTITEM);
    it.Level = level;
    it.Flags = OPTIF_CALLBACK;
    it.pName = name;
    it.pOptType = type;
    it.Sel = sel;
  };
  item(t.items[0], 0, heading, nullptr, 64077);
  item(t.items[1], 1, size, &t.list, 0);
  item(t.items[2], 1, copies, &t.updown, 1);
  item(t.items[3], 1, more, &t.pushType, 0);
  item(t.items[4], 1, source, &t.list, 9);
  t.items[4].pExtChkBox = &t.check;
  item(t.items[5], 1, hidden, &t.list, 0);
  t.items[5].Flags |= OPTIF_HIDE;
  t.page.cbSize = sizeof(DLGPAGE);
  t.page.pTabName = tab;
  t.page.DlgTemplateID = DP_STD_TREEVIEWPAGE;
  t.ui.cbSize = sizeof(COMPROPSHEETUI);
  t.ui.pfnCallBack = TreeCallback;
  t.ui.pOptItem = t.items;
  t.ui.cOptItem = 6;
  t.ui.pDlgPage = &t.page;
  t.ui.cDlgPage = 1;
  t.ui.CallerVersion = t.ui.OptItemVersion = 0x100;
}

LONG CALLBACK TreeSheetUI(PPROPSHEETUI_INFO info, LPARAM lp) {
  Tree& t = *g_tree;
  if (info->Reason == PROPSHEETUI_REASON_INIT) {
    t.sheet = info->hComPropSheet;
    t.fn = info->pfnComPropSheet;
    PROPSHEETPAGEW p{};
    p.dwSize = sizeof p;
    p.hInstance = reinterpret_cast<HINSTANCE>(info->lParamInit);
    p.pszTemplate = MAKEINTRESOURCEW(1000);
    p.pfnDlgProc = PageProc;
    if (t.fn(t.sheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&p), 0) == 0) return 0;
    LONG added = -7;
    t.treeHandle = reinterpret_cast<HANDLE>(t.fn(t.sheet, CPSFUNC_ADD_PCOMPROPSHEETUIW,
                                                 reinterpret_cast<LPARAM>(&t.ui),
                                                 reinterpret_cast<LPARAM>(&added)));
    return t.treeHandle != nullptr && added == CPSUI_OK ? 1 : 0;
  }
  if (info->Reason == PROPSHEETUI_REASON_SET_RESULT) {
    const auto* r = reinterpret_cast<const SETRESULT_INFO*>(lp);
    t.results.emplace_back(r->hSetResult, r->Result);
  }
  return 1;
}

class CompstuiTreeTest : public CompstuiTest {
 protected:
  void SetUp() override {
    CompstuiTest::SetUp();
    buildTree(m_tree);
    g_tree = &m_tree;
  }
  void TearDown() override {
    g_tree = nullptr;
    CompstuiTest::TearDown();
  }
  std::vector<WORD> reasons() const {
    std::vector<WORD> r;
    for (const auto& s : m_tree.seen) r.push_back(s.reason);
    return r;
  }
  Tree m_tree;
};

TEST_F(CompstuiTreeTest, TreePageIsWorkedThroughItsControls) {
  host::scriptSheet([this](HWND sheet) {
    ASSERT_TRUE(host::clickSheetTab(sheet, 1));
    HWND page = host::sheetPage(sheet, 1);
    ASSERT_NE(page, nullptr);
    WCHAR cls[32]{};
    GetClassNameW(GetDlgItem(page, IDD_TREEVIEW_TREE), cls, 32);
    EXPECT_EQ(std::u16string(cls), u"SysTreeView32");
    EXPECT_EQ(host::treePageText(page, 0), u"Document Options");
    EXPECT_EQ(host::treePageText(page, 1), u"Paper Size: A4");
    EXPECT_EQ(host::treePageText(page, 2), u"Copies: 1");
    EXPECT_EQ(host::treePageText(page, 4), u"Paper Source");  // Sel outside the list: no value
    EXPECT_EQ(host::treePageText(page, 5), u"");              // hidden
    EXPECT_EQ(host::treePageIcon(page, 0), 64077u);           // a heading's Sel
    EXPECT_EQ(host::treePageIcon(page, 1), 64072u);           // the selected entry's
    EXPECT_EQ(host::treePageIcon(page, 2), 0u);               // a number's first parameter
    EXPECT_EQ(host::treePageIcon(page, 4), 0u);               // Sel outside the list
    EXPECT_EQ(m_tree.seen.size(), 1u);                        // SETACTIVE

    // A choice: the focus first, then SEL_CHANGED with the old selection; the caller's
    // marked item is read again and its mark cleared.
    EXPECT_TRUE(host::chooseTreeValue(page, 1, 2));
    EXPECT_EQ(m_tree.items[1].Sel, 2);
    EXPECT_EQ(host::treePageText(page, 1), u"Paper Size: A3");
    EXPECT_EQ(host::treePageIcon(page, 1), 64002u);  // the icon follows the choice
    EXPECT_EQ(host::treePageText(page, 2), u"Copies: 5");
    EXPECT_EQ(m_tree.items[2].Flags & OPTIF_CHANGED, 0u);
    EXPECT_FALSE(host::chooseTreeValue(page, 1, 3));  // outside the list
    EXPECT_FALSE(host::chooseTreeValue(page, 5, 1));  // hidden
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, IDC_PSAPPLYNOW)));

    EXPECT_TRUE(host::toggleTreeCheck(page, 4));
    EXPECT_NE(m_tree.items[4].Flags & OPTIF_ECB_CHECKED, 0u);
    EXPECT_EQ(host::treePageText(page, 4), u"Paper Source: Staple");  // in the value's place

    HWND push = GetDlgItem(page, IDD_TREEVIEW_PUSH);
    EXPECT_FALSE(IsWindowVisible(push));
    EXPECT_TRUE(host::pushTreeButton(page, 3));
    EXPECT_TRUE(IsWindowVisible(push));
    WCHAR text[32]{};
    GetWindowTextW(push, text, 32);
    EXPECT_EQ(std::u16string(text), u"Details...");

    // The first apply is refused by the caller: the sheet stays.
    host::clickSheetButton(sheet, IDOK);
    EXPECT_TRUE(IsWindow(sheet));
    EXPECT_EQ(m_tree.applies, 1);
    host::clickSheetButton(sheet, IDOK);
  });
  DWORD result = 0;
  EXPECT_EQ(
      CommonPropertySheetUIW(nullptr, TreeSheetUI, reinterpret_cast<LPARAM>(m_caller.lib), &result),
      CPSUI_OK);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_OK));
  const std::vector<WORD> want{CPSUICB_REASON_SETACTIVE,   CPSUICB_REASON_OPTITEM_SETFOCUS,
                               CPSUICB_REASON_SEL_CHANGED, CPSUICB_REASON_OPTITEM_SETFOCUS,
                               CPSUICB_REASON_ECB_CHANGED, CPSUICB_REASON_OPTITEM_SETFOCUS,
                               CPSUICB_REASON_PUSHBUTTON,  CPSUICB_REASON_APPLYNOW,
                               CPSUICB_REASON_APPLYNOW};
  EXPECT_EQ(reasons(), want);
  ASSERT_EQ(m_tree.seen.size(), want.size());
  EXPECT_EQ(m_tree.seen[2].item, 1);
  EXPECT_EQ(m_tree.seen[2].oldSel, 0);
  EXPECT_TRUE(m_tree.seen[2].hDlgIsPage);
  EXPECT_EQ(m_tree.seen[6].item, 3);
  EXPECT_EQ(m_tree.setResult, CPSUI_OK);
  ASSERT_EQ(m_tree.results.size(), 2u);
  EXPECT_EQ(m_tree.results[0], std::make_pair(m_tree.treeHandle, static_cast<LRESULT>(CPSUI_OK)));
}

TEST_F(CompstuiTreeTest, HideAndDisableFlagsTakeEffect) {
  m_tree.selAlsoFlags = OPTIF_HIDE;  // the choice hides the copies
  m_tree.sizes[1].Flags = OPTPF_DISABLED;
  host::scriptSheet([this](HWND sheet) {
    ASSERT_TRUE(host::clickSheetTab(sheet, 1));
    HWND page = host::sheetPage(sheet, 1);
    EXPECT_FALSE(host::chooseTreeValue(page, 1, 1));  // a disabled entry
    m_tree.sizes[1].Flags = OPTPF_HIDE;
    EXPECT_FALSE(host::chooseTreeValue(page, 1, 1));  // a hidden one
    EXPECT_EQ(m_tree.items[1].Sel, 0);
    EXPECT_TRUE(host::chooseTreeValue(page, 1, 2));
    EXPECT_EQ(host::treePageText(page, 2), u"");  // marked and hidden: gone from the tree
    EXPECT_EQ(m_tree.items[2].Flags & OPTIF_CHANGED, 0u);
    EXPECT_FALSE(host::chooseTreeValue(page, 2, 3));
    EXPECT_EQ(host::treePageText(page, 1), u"Paper Size: A3");
    EXPECT_EQ(host::treePageText(page, 3), u"Details...");
    EXPECT_TRUE(host::pushTreeButton(page, 3));  // the rest still works
    host::clickSheetButton(sheet, IDCANCEL);
  });
  DWORD result = 0;
  EXPECT_EQ(
      CommonPropertySheetUIW(nullptr, TreeSheetUI, reinterpret_cast<LPARAM>(m_caller.lib), &result),
      CPSUI_CANCEL);
  EXPECT_EQ(reasons().back(), CPSUICB_REASON_PUSHBUTTON);
}

// The text of an item with an extended check box: the checked name follows the value
// behind the box's separator (the sheet's string 64710 by default in the sample).
TEST_F(CompstuiTreeTest, CheckedExtendedCheckBoxNamesItsCheckedText) {
  static char16_t slash[] = u" / ";
  const LPWSTR ownSeparator = MAKEINTRESOURCEW(64710);
  const LPWSTR callerName = MAKEINTRESOURCEW(7);  // "Toner saving" of the sample library
  struct Case {
    const char* name;
    LONG sel;
    DWORD flags;
    LPWSTR separator;
    bool callerChecked;
    const char16_t* want;
  };
  const Case cases[] = {
      {"Checked", 0, OPTIF_ECB_CHECKED, ownSeparator, false, u"Paper Source: A4: Staple"},
      {"Unchecked", 0, 0, ownSeparator, false, u"Paper Source: A4"},
      {"NoValue", 9, OPTIF_ECB_CHECKED, ownSeparator, false, u"Paper Source: Staple"},
      {"HiddenBox", 0, OPTIF_ECB_CHECKED | OPTIF_EXT_HIDE, ownSeparator, false,
       u"Paper Source: A4"},
      {"AnExtendedPush", 0, OPTIF_ECB_CHECKED | OPTIF_EXT_IS_EXTPUSH, ownSeparator, false,
       u"Paper Source: A4"},
      {"CallersSeparator", 1, OPTIF_ECB_CHECKED, slash, false, u"Paper Source: Letter / Staple"},
      {"CallersString", 1, OPTIF_ECB_CHECKED, ownSeparator, true,
       u"Paper Source: Letter: Toner saving"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buildTree(m_tree);
    m_tree.ui.hInstCaller = m_caller.lib;
    m_tree.items[4].Sel = c.sel;
    m_tree.items[4].Flags |= c.flags;
    m_tree.check.pSeparator = c.separator;
    if (c.callerChecked) m_tree.check.pCheckedName = callerName;
    std::u16string shown = u"-";
    host::scriptSheet([&shown](HWND sheet) {
      ASSERT_TRUE(host::clickSheetTab(sheet, 1));
      shown = host::treePageText(host::sheetPage(sheet, 1), 4);
      host::clickSheetButton(sheet, IDCANCEL);
    });
    DWORD result = 0;
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, TreeSheetUI, reinterpret_cast<LPARAM>(m_caller.lib),
                                     &result),
              CPSUI_CANCEL);
    EXPECT_EQ(shown, c.want);
  }
}

// A disabled item, and one showing a disabled entry, carry TVIS_CUT for the painter; a
// marked item read again takes the state it has now.
TEST_F(CompstuiTreeTest, DisabledItemsAreMarkedForThePainter) {
  m_tree.items[3].Flags |= OPTIF_DISABLED;  // the push item
  m_tree.items[4].Sel = 2;
  m_tree.sizes[2].Flags = OPTPF_DISABLED;  // the entry the source item shows
  m_tree.selAlsoFlags = OPTIF_DISABLED;    // the choice disables the copies
  host::scriptSheet([](HWND sheet) {
    ASSERT_TRUE(host::clickSheetTab(sheet, 1));
    HWND page = host::sheetPage(sheet, 1);
    auto cut = [page](int i) { return (host::treePageState(page, i) & TVIS_CUT) != 0; };
    EXPECT_FALSE(cut(0));
    EXPECT_FALSE(cut(1));
    EXPECT_FALSE(cut(2));
    EXPECT_TRUE(cut(3));
    EXPECT_TRUE(cut(4));
    EXPECT_FALSE(host::pushTreeButton(page, 3));  // out of the user's reach
    EXPECT_TRUE(host::chooseTreeValue(page, 1, 1));
    EXPECT_TRUE(cut(2));
    EXPECT_EQ(host::treePageText(page, 2), u"Copies: 5");
    EXPECT_FALSE(host::chooseTreeValue(page, 2, 3));
    host::clickSheetButton(sheet, IDCANCEL);
  });
  DWORD result = 0;
  EXPECT_EQ(
      CommonPropertySheetUIW(nullptr, TreeSheetUI, reinterpret_cast<LPARAM>(m_caller.lib), &result),
      CPSUI_CANCEL);
}

// Icons from 64000 up are the sheet's own; lower ones the caller's (through hInstCaller);
// one that neither has is not shown.
TEST_F(CompstuiTreeTest, IconsComeFromTheSheetOrTheCaller) {
  for (HMODULE caller : {m_caller.lib, static_cast<HMODULE>(nullptr)}) {
    SCOPED_TRACE(caller != nullptr ? "with the caller's module" : "without");
    buildTree(m_tree);
    m_tree.ui.hInstCaller = caller;
    m_tree.sizes[0].IconID = 4100;   // the caller's own
    m_tree.sizes[1].IconID = 64003;  // neither has it
    m_tree.items[4].Sel = 1;
    ULONG_PTR shown[3]{};
    host::scriptSheet([&shown](HWND sheet) {
      ASSERT_TRUE(host::clickSheetTab(sheet, 1));
      HWND page = host::sheetPage(sheet, 1);
      shown[0] = host::treePageIcon(page, 0);
      shown[1] = host::treePageIcon(page, 1);
      shown[2] = host::treePageIcon(page, 4);
      host::clickSheetButton(sheet, IDCANCEL);
    });
    DWORD result = 0;
    CommonPropertySheetUIW(nullptr, TreeSheetUI, reinterpret_cast<LPARAM>(m_caller.lib), &result);
    EXPECT_EQ(shown[0], 64077u);
    EXPECT_EQ(shown[1], caller != nullptr ? 4100u : 0u);
    EXPECT_EQ(shown[2], 0u);
  }
}

// An entry with OPTPF_ICONID_AS_HICON gives the icon as a handle of the caller's; the
// tree shows it as given.
TEST_F(CompstuiTreeTest, IconHandlesAreShownAsGiven) {
  auto icon = static_cast<HICON>(
      LoadImageW(m_caller.lib, MAKEINTRESOURCEW(4100), IMAGE_ICON, 0, 0, LR_SHARED));
  ASSERT_NE(icon, nullptr);
  for (int i = 0; i < 3; ++i) {
    m_tree.sizes[i].IconID = reinterpret_cast<ULONG_PTR>(icon);
    m_tree.sizes[i].Flags = OPTPF_ICONID_AS_HICON;
  }
  ULONG_PTR shown = 0;
  host::scriptSheet([&shown](HWND sheet) {
    ASSERT_TRUE(host::clickSheetTab(sheet, 1));
    shown = host::treePageIcon(host::sheetPage(sheet, 1), 1);
    host::clickSheetButton(sheet, IDCANCEL);
  });
  DWORD result = 0;
  CommonPropertySheetUIW(nullptr, TreeSheetUI, reinterpret_cast<LPARAM>(m_caller.lib), &result);
  EXPECT_EQ(shown, reinterpret_cast<ULONG_PTR>(icon));
}

TEST_F(CompstuiTreeTest, RecordsAreCheckedFirst) {
  struct Case {
    const char* name;
    void (*spoil)(Tree&);
  };
  const Case cases[] = {
      {"UiSize", [](Tree& t) { t.ui.cbSize = sizeof(COMPROPSHEETUI) - 4; }},
      {"PageSize", [](Tree& t) { t.page.cbSize = sizeof(DLGPAGE) - 4; }},
      {"ItemSize", [](Tree& t) { t.items[3].cbSize = sizeof(OPTITEM) - 4; }},
      {"TypeSize", [](Tree& t) { t.list.cbSize = sizeof(OPTTYPE) - 4; }},
      {"TooManyItems", [](Tree& t) { t.ui.cOptItem = 60000; }},
      {"NotTheTreePage", [](Tree& t) { t.page.DlgTemplateID = 1000; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buildTree(m_tree);
    c.spoil(m_tree);
    DWORD result = 0;
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, TreeSheetUI, reinterpret_cast<LPARAM>(m_caller.lib),
                                     &result),
              ERR_CPSUI_GETLASTERROR);
  }
  EXPECT_TRUE(host::sheets().empty());
}

}  // namespace compstui_test
