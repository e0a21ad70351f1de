// tests/platform/propsheet_test.cpp - property sheets: pages from the sample device's
// templates, page switching and the order of the notifications on OK, Apply and Cancel

#include "win/prsht.h"

#include "host/host.h"
#include "host/propsheet.h"
#include "host/sample_device.h"
#include "host/window.h"
#include "win/actctx.h"
#include "win/error.h"
#include "win/module.h"
#include "win/resource.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <map>
#include <utility>
#include <vector>

namespace propsheet_test {

// Each test scripts a user's clicks on a property sheet and checks what PropertySheetW returns,
// which page windows exist and which notifications the pages got, in order. The fixture fills two
// page records and a header, the test changes them, and run hands the script to the host before
// the blocking call. During the call PageProc serves both pages: it answers from g_answers and
// leaves what it saw in g_init and g_initContext. Once the call is back, host::sheets() holds the
// record that the tests compare. The maps are globals, so SetUp has to clear them before each
// test.
constexpr char16_t kLibrary[] = u"C:\\Drivers\\TQ\\tq7140res.dll";
constexpr int kPaperPage = 1000, kFinishingPage = 1010;

// The first operand makes each check pass on the other pointer width, so the 64-bit sizes bind
// only 64-bit builds and the last assertion only 32-bit ones. Callers fill dwSize or cbSize from
// these sizes, so a changed field layout would break the version checks.
static_assert(sizeof(void*) != 8 || sizeof(PROPSHEETPAGEW) == 104);
static_assert(sizeof(void*) != 8 || sizeof(PROPSHEETHEADERW) == 96);
static_assert(sizeof(void*) != 8 || sizeof(ACTCTXW) == 56);
static_assert(sizeof(void*) != 8 || PROPSHEETPAGEW_V1_SIZE == 72);
static_assert(sizeof(void*) != 8 || PROPSHEETHEADERW_V1_SIZE == 72);
static_assert(sizeof(void*) != 4 ||
              (sizeof(PROPSHEETPAGEW) == 56 && sizeof(PROPSHEETHEADERW) == 52));

// What each page answers, by its lParam and the notification code.
std::map<std::pair<LPARAM, UINT>, LRESULT> g_answers;
// The page record each page's WM_INITDIALOG got, by its lParam.
std::map<LPARAM, const PROPSHEETPAGEW*> g_init;
// The activation context that was current in each page's WM_INITDIALOG, by its lParam; null if
// there was none. PageProc gives its reference back at once, so these handles are for comparing
// only.
std::map<LPARAM, HANDLE> g_initContext;

// Serves both pages. A page is told apart by the lParam of its record, which WM_INITDIALOG stores
// in the window so that later notifications can find their row in g_answers.
INT_PTR CALLBACK PageProc(HWND page, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    const auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(lp);
    g_init[psp->lParam] = psp;
    // WM_NOTIFY brings no page record, so the page's number has to be kept with its window.
    SetWindowLongPtrW(page, DWLP_USER, psp->lParam);
    HANDLE ctx = nullptr;
    GetCurrentActCtx(&ctx);
    g_initContext[psp->lParam] = ctx;
    // GetCurrentActCtx adds a reference to the handle it returns, which has to be released here.
    if (ctx != nullptr) ReleaseActCtx(ctx);
    return TRUE;
  }
  if (msg == WM_NOTIFY) {
    const auto* n = reinterpret_cast<const PSHNOTIFY*>(lp);
    // A lookup with find adds no entry. A page without a set answer gives 0, which accepts: it
    // lets the page go on KILLACTIVE, applies on APPLY and allows the cancel on QUERYCANCEL.
    auto it = g_answers.find({GetWindowLongPtrW(page, DWLP_USER), n->hdr.code});
    // A dialog procedure's own return value says only that the message was handled; the sheet
    // reads the answer from DWLP_MSGRESULT. It is written for every notification, so an earlier
    // answer can't linger.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, it != g_answers.end() ? it->second : 0);
    return TRUE;
  }
  return FALSE;
}

// One notification as the tests compare it: page index, code and the lParam sent along. For APPLY
// the lParam is TRUE from OK and FALSE from Apply; for RESET it is TRUE from the close box and
// FALSE from Cancel.
struct Notice {
  int page;
  UINT code;
  LPARAM lParam;
  bool operator==(const Notice&) const = default;
};

std::vector<Notice> noticesOf(const host::SheetRecord& r) {
  std::vector<Notice> out;
  for (const host::SheetNotice& n : r.notices) out.push_back({n.page, n.code, n.lParam});
  return out;
}

// Holds a ready two-page sheet. The header points at m_pages, so a test may edit either one up to
// the call of run.
class PropSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    g_answers.clear();
    g_init.clear();
    g_initContext.clear();
    ASSERT_TRUE(host::installSampleFiles(u"C:\\Drivers\\TQ"));
    // Loaded as data only: the dialog templates can be read from it, but none of its code runs.
    m_lib = LoadLibraryExW(kLibrary, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m_lib, nullptr);
    for (int i = 0; i < 2; ++i) {
      PROPSHEETPAGEW& p = m_pages[i];
      p = PROPSHEETPAGEW{};
      p.dwSize = sizeof(PROPSHEETPAGEW);
      p.hInstance = m_lib;
      p.pszTemplate = MAKEINTRESOURCEW(i == 0 ? kPaperPage : kFinishingPage);
      p.pfnDlgProc = PageProc;
      // The lParam equals the page index, so the key {0, PSN_APPLY} in g_answers and page 0 in a
      // Notice mean the same page.
      p.lParam = i;
    }
    m_header = PROPSHEETHEADERW{};
    m_header.dwSize = sizeof(PROPSHEETHEADERW);
    // With this flag the sheet reads ppsp as an array of records. Without it the same union member
    // is read as phpage, an array of page handles.
    m_header.dwFlags = PSH_PROPSHEETPAGE;
    m_header.pszCaption = u"TQ7140";
    m_header.nPages = 2;
    m_header.ppsp = m_pages;
  }
  // The templates come from this library, so it is freed only after the sheet is gone.
  void TearDown() override { FreeLibrary(m_lib); }
  // The script must be set first, because PropertySheetW returns only once the sheet is closed. A
  // script may leave the sheet open; the host then closes it and marks the record closedByHost.
  INT_PTR run(std::function<void(HWND)> script) {
    host::scriptSheet(std::move(script));
    return PropertySheetW(&m_header);
  }
  HMODULE m_lib = nullptr;
  PROPSHEETPAGEW m_pages[2]{};
  PROPSHEETHEADERW m_header{};
};

TEST_F(PropSheetTest, SheetHasTabsButtonsAndTheStartPage) {
  // The index counts from zero, so this starts on the second page, the one made from
  // kFinishingPage.
  m_header.nStartPage = 1;
  const INT_PTR r = run([&](HWND sheet) {
    WCHAR cls[32]{};
    GetClassNameW(sheet, cls, 32);
    EXPECT_EQ(std::u16string(cls), u"#32770");
    HWND tab = GetDlgItem(sheet, IDC_PSTABCONTROL);
    ASSERT_NE(tab, nullptr);
    GetClassNameW(tab, cls, 32);
    EXPECT_EQ(std::u16string(cls), u"SysTabControl32");
    EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 2);
    WCHAR text[32]{};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 32;
    SendMessageW(tab, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::u16string(text), u"Paper");  // the template's caption
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_NE(GetDlgItem(sheet, IDOK), nullptr);
    EXPECT_NE(GetDlgItem(sheet, IDCANCEL), nullptr);
    HWND apply = GetDlgItem(sheet, IDC_PSAPPLYNOW);
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(IsWindowEnabled(apply));
    // Only the start page is made; WM_INITDIALOG had the sheet's copy of its record.
    EXPECT_EQ(host::sheetPage(sheet, 0), nullptr);
    HWND page = host::sheetPage(sheet, 1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GetParent(page), sheet);
    EXPECT_NE(GetDlgItem(page, 1011), nullptr);
    // The count is checked first because operator[] on a missing key would add a null record,
    // which the lines below would then dereference.
    ASSERT_EQ(g_init.count(1), 1u);
    EXPECT_NE(g_init[1], &m_pages[1]);
    EXPECT_EQ(g_init[1]->pfnDlgProc, PageProc);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)), page);
  });
  EXPECT_EQ(r, 0);
  ASSERT_EQ(host::sheets().size(), 1u);
  const auto rec = host::sheets()[0];
  EXPECT_EQ(rec.caption, u"TQ7140");
  EXPECT_TRUE(rec.scripted);
  EXPECT_TRUE(rec.closedByHost);
  // Closed as by the close box: QUERYCANCEL to the current page, RESET (TRUE) to the made one.
  EXPECT_EQ(
      noticesOf(rec),
      (std::vector<Notice>{{1, PSN_SETACTIVE, 0}, {1, PSN_QUERYCANCEL, 0}, {1, PSN_RESET, TRUE}}));
}

TEST_F(PropSheetTest, TabSwitchAndOkNotifyInOrder) {
  const INT_PTR r = run([](HWND sheet) {
    EXPECT_TRUE(host::clickSheetTab(sheet, 1));
    EXPECT_TRUE(IsWindowVisible(host::sheetPage(sheet, 1)));
    EXPECT_FALSE(IsWindowVisible(host::sheetPage(sheet, 0)));
    EXPECT_TRUE(host::clickSheetButton(sheet, IDOK));
  });
  EXPECT_EQ(r, 1);
  const auto rec = host::sheets().at(0);
  EXPECT_FALSE(rec.closedByHost);
  EXPECT_EQ(rec.result, 1);
  // OK asks only the current page, here page 1, whether it may be left. APPLY then goes to both
  // made pages in page order, not in the order they were visited.
  EXPECT_EQ(noticesOf(rec), (std::vector<Notice>{{0, PSN_SETACTIVE, 0},
                                                 {0, PSN_KILLACTIVE, 0},
                                                 {1, PSN_SETACTIVE, 0},
                                                 {1, PSN_KILLACTIVE, 0},
                                                 {0, PSN_APPLY, TRUE},
                                                 {1, PSN_APPLY, TRUE}}));
}

TEST_F(PropSheetTest, KillActiveTrueKeepsThePage) {
  // TRUE means that the page refuses to be left. The same answer blocks both the tab switch and
  // OK.
  g_answers[{0, PSN_KILLACTIVE}] = TRUE;
  run([](HWND sheet) {
    host::clickSheetTab(sheet, 1);
    HWND tab = GetDlgItem(sheet, IDC_PSTABCONTROL);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(host::sheetPage(sheet, 1), nullptr);
    host::clickSheetButton(sheet, IDOK);  // refused too: no APPLY
    EXPECT_TRUE(IsWindow(sheet));
    // PageProc looks the answer up at each notification, so clearing the map in mid-script lets
    // the next OK through.
    g_answers.clear();
    host::clickSheetButton(sheet, IDOK);
  });
  const auto n = noticesOf(host::sheets().at(0));
  // The three KILLACTIVEs are the tab click, the refused OK and the accepted OK. Page 1 was never
  // made, so it gets no APPLY.
  EXPECT_EQ(n, (std::vector<Notice>{{0, PSN_SETACTIVE, 0},
                                    {0, PSN_KILLACTIVE, 0},
                                    {0, PSN_KILLACTIVE, 0},
                                    {0, PSN_KILLACTIVE, 0},
                                    {0, PSN_APPLY, TRUE}}));
  EXPECT_EQ(host::sheets().at(0).result, 1);
}

TEST_F(PropSheetTest, InvalidApplyMakesThatPageCurrentAndKeepsTheSheet) {
  // Page 0 refuses while page 1 is current, so the test can see the sheet move back to the
  // refusing page.
  g_answers[{0, PSN_APPLY}] = PSNRET_INVALID;
  const INT_PTR r = run([](HWND sheet) {
    host::clickSheetTab(sheet, 1);
    host::clickSheetButton(sheet, IDOK);
    EXPECT_TRUE(IsWindow(sheet));
    HWND tab = GetDlgItem(sheet, IDC_PSTABCONTROL);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(IsWindowVisible(host::sheetPage(sheet, 0)));
    host::clickSheetButton(sheet, IDCANCEL);
  });
  EXPECT_EQ(r, 0);
  const auto n = noticesOf(host::sheets().at(0));
  // Only the end of the log is compared; the switch to page 1 before it is covered by
  // TabSwitchAndOkNotifyInOrder. Page 1 gets no APPLY after page 0's refusal, but RESET reaches
  // both made pages.
  const std::vector<Notice> tail{{1, PSN_KILLACTIVE, 0}, {0, PSN_APPLY, TRUE},
                                 {0, PSN_SETACTIVE, 0},  {0, PSN_QUERYCANCEL, 0},
                                 {0, PSN_RESET, FALSE},  {1, PSN_RESET, FALSE}};
  // Must stop the test on a short log, or the subtraction below would reach before its beginning.
  ASSERT_GE(n.size(), tail.size());
  EXPECT_EQ(std::vector<Notice>(n.end() - static_cast<std::ptrdiff_t>(tail.size()), n.end()), tail);
}

TEST_F(PropSheetTest, InvalidNoChangePageKeepsTheCurrentPage) {
  // Unlike PSNRET_INVALID, this keeps the sheet open without moving to the refusing page, so the
  // tab stays at 1.
  g_answers[{0, PSN_APPLY}] = PSNRET_INVALID_NOCHANGEPAGE;
  run([](HWND sheet) {
    host::clickSheetTab(sheet, 1);
    host::clickSheetButton(sheet, IDOK);
    EXPECT_TRUE(IsWindow(sheet));
    EXPECT_EQ(SendMessageW(GetDlgItem(sheet, IDC_PSTABCONTROL), TCM_GETCURSEL, 0, 0), 1);
  });
  const auto n = noticesOf(host::sheets().at(0));
  // Page 1 never got APPLY: page 0 refused first.
  for (const Notice& x : n) EXPECT_FALSE(x.page == 1 && x.code == PSN_APPLY);
}

TEST_F(PropSheetTest, QueryCancelTrueRefusesTheCancel) {
  g_answers[{0, PSN_QUERYCANCEL}] = TRUE;
  run([](HWND sheet) {
    host::clickSheetButton(sheet, IDCANCEL);
    EXPECT_TRUE(IsWindow(sheet));
    g_answers.clear();
    // A close made by the script counts as the user's, so closedByHost stays false. RESET still
    // carries TRUE, as for the close box.
    EXPECT_TRUE(host::close(sheet));
  });
  const auto rec = host::sheets().at(0);
  EXPECT_FALSE(rec.closedByHost);
  EXPECT_EQ(noticesOf(rec), (std::vector<Notice>{{0, PSN_SETACTIVE, 0},
                                                 {0, PSN_QUERYCANCEL, 0},
                                                 {0, PSN_QUERYCANCEL, 0},
                                                 {0, PSN_RESET, TRUE}}));
}

TEST_F(PropSheetTest, ChangedEnablesApplyWhichAppliesWithoutClosing) {
  const INT_PTR r = run([](HWND sheet) {
    HWND page = host::sheetPage(sheet, 0);
    HWND apply = GetDlgItem(sheet, IDC_PSAPPLYNOW);
    // This click must fail and leave no trace: the log below holds one KILLACTIVE and one APPLY,
    // both from the second click.
    EXPECT_FALSE(host::clickSheetButton(sheet, IDC_PSAPPLYNOW));  // disabled
    // The page reports its own change to the sheet, which is what enables Apply. A successful
    // apply disables it again.
    SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    EXPECT_TRUE(IsWindowEnabled(apply));
    EXPECT_TRUE(host::clickSheetButton(sheet, IDC_PSAPPLYNOW));
    EXPECT_TRUE(IsWindow(sheet));
    EXPECT_FALSE(IsWindowEnabled(apply));
    host::clickSheetButton(sheet, IDCANCEL);
  });
  EXPECT_EQ(r, 1);  // applied before the cancel
  EXPECT_EQ(noticesOf(host::sheets().at(0)), (std::vector<Notice>{{0, PSN_SETACTIVE, 0},
                                                                  {0, PSN_KILLACTIVE, 0},
                                                                  {0, PSN_APPLY, FALSE},
                                                                  {0, PSN_QUERYCANCEL, 0},
                                                                  {0, PSN_RESET, FALSE}}));
}

TEST_F(PropSheetTest, NoApplyNowHasNoApplyButton) {
  // The flag is added with OR because PSH_PROPSHEETPAGE has to stay set for the header's record
  // array.
  m_header.dwFlags |= PSH_NOAPPLYNOW;
  run([](HWND sheet) { EXPECT_EQ(GetDlgItem(sheet, IDC_PSAPPLYNOW), nullptr); });
}

TEST_F(PropSheetTest, PagesByHandleAndTheExtensionCollector) {
  std::vector<HPROPSHEETPAGE> collected;
  // A lambda without captures converts to the plain callback pointer, so the vector has to travel
  // through the LPARAM.
  LPFNADDPROPSHEETPAGE add = [](HPROPSHEETPAGE p, LPARAM lp) -> BOOL {
    reinterpret_cast<std::vector<HPROPSHEETPAGE>*>(lp)->push_back(p);
    return TRUE;
  };
  for (PROPSHEETPAGEW& p : m_pages)
    ASSERT_TRUE(add(CreatePropertySheetPageW(&p), reinterpret_cast<LPARAM>(&collected)));
  // Clearing PSH_PROPSHEETPAGE switches the header to handles. nPages is still 2 from SetUp and
  // matches the two collected pages.
  m_header.dwFlags = 0;
  m_header.phpage = collected.data();
  const INT_PTR r = run([](HWND sheet) {
    host::clickSheetTab(sheet, 1);
    host::clickSheetButton(sheet, IDOK);
  });
  EXPECT_EQ(r, 1);
  // The sheet freed the pages handed to it.
  EXPECT_FALSE(DestroyPropertySheetPage(collected[0]));
}

// One row of the table: change edits the header and pages before the call, script plays the user
// and may be null, and error is compared only when result is -1.
struct AnswerCase {
  const char* name;
  std::function<void(PROPSHEETHEADERW&, PROPSHEETPAGEW*)> change;
  std::function<void(HWND)> script;
  INT_PTR result;
  DWORD error;  // for -1
};

class PropSheetAnswerTest : public PropSheetTest,
                            public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(PropSheetAnswerTest, PropertySheetWAnswers) {
  GetParam().change(m_header, m_pages);
  // Cleared just before the call, so the code checked below can't be one left over from SetUp.
  SetLastError(0);
  const INT_PTR r = run(GetParam().script);
  EXPECT_EQ(r, GetParam().result);
  if (r == -1) {
    EXPECT_EQ(GetLastError(), GetParam().error);
  }
}

auto noChange = [](PROPSHEETHEADERW&, PROPSHEETPAGEW*) {};
// The first four rows open a sheet, the rest fail before any script could run. RestartAsked shows
// that PSM_RESTARTWINDOWS replaces the usual 1 of OK. StartTemplateMissing breaks page 0 because
// that is the start page, the one made at once. In TooManyPages m_pages still holds two records,
// so the count has to be refused before the array is walked.
const AnswerCase kAnswers[] = {
    {"Ok", noChange, [](HWND s) { host::clickSheetButton(s, IDOK); }, 1, 0},
    {"Cancel", noChange, [](HWND s) { host::clickSheetButton(s, IDCANCEL); }, 0, 0},
    {"Unscripted", noChange, nullptr, 0, 0},
    {"RestartAsked", noChange,
     [](HWND s) {
       SendMessageW(s, PSM_RESTARTWINDOWS, 0, 0);
       host::clickSheetButton(s, IDOK);
     },
     ID_PSRESTARTWINDOWS, 0},
    {"NoPages", [](PROPSHEETHEADERW& h, PROPSHEETPAGEW*) { h.nPages = 0; }, nullptr, -1,
     ERROR_INVALID_PARAMETER},
    {"StartTemplateMissing",
     [](PROPSHEETHEADERW&, PROPSHEETPAGEW* p) { p[0].pszTemplate = MAKEINTRESOURCEW(4321); },
     nullptr, -1, ERROR_RESOURCE_NAME_NOT_FOUND},
    {"HeaderTooSmall",
     [](PROPSHEETHEADERW& h, PROPSHEETPAGEW*) { h.dwSize = PROPSHEETHEADERW_V1_SIZE - 4; }, nullptr,
     -1, ERROR_INVALID_PARAMETER},
    {"PageRecordTooSmall", [](PROPSHEETHEADERW&, PROPSHEETPAGEW* p) { p[0].dwSize = 8; }, nullptr,
     -1, ERROR_INVALID_PARAMETER},
    {"TooManyPages", [](PROPSHEETHEADERW& h, PROPSHEETPAGEW*) { h.nPages = 5000; }, nullptr, -1,
     ERROR_INVALID_PARAMETER},
};
// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(PropSheet, PropSheetAnswerTest, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropSheetTest, OldestPageRecordIsReadNoFurther) {
  // A record of the oldest size followed by the caller's own bytes: they come along in the
  // sheet's copy, and the newer fields read as absent.
  struct Extended {
    BYTE record[PROPSHEETPAGEW_V1_SIZE];
    DWORD own;
  } ext{};
  PROPSHEETPAGEW base = m_pages[0];
  // On 64-bit this is 72 + 4 = 76 bytes: more than the oldest record, less than the full 104. The
  // sheet has to copy all 76 but take only the first 72 as fields.
  base.dwSize = sizeof(Extended);
  base.dwFlags |= PSP_USEFUSIONCONTEXT;
  base.hActCtx = reinterpret_cast<HANDLE>(0x1);  // past the record: never read
  std::memcpy(ext.record, &base, PROPSHEETPAGEW_V1_SIZE);
  ext.own = 0xC0FFEE;
  HPROPSHEETPAGE p = CreatePropertySheetPageW(reinterpret_cast<const PROPSHEETPAGEW*>(&ext));
  ASSERT_NE(p, nullptr);
  m_header.dwFlags = 0;
  m_header.nPages = 1;
  m_header.phpage = &p;
  run([](HWND) {
    // The record is looked at inside the script, while the sheet still holds its copy.
    ASSERT_EQ(g_init.count(0), 1u);
    DWORD own = 0;
    std::memcpy(&own, reinterpret_cast<const BYTE*>(g_init[0]) + PROPSHEETPAGEW_V1_SIZE,
                sizeof own);
    EXPECT_EQ(own, 0xC0FFEEu);
  });
  EXPECT_EQ(host::sheets().at(0).result, 0);
  // The flag asked for a context, but the field for it lies past the oldest record, so none was
  // activated.
  EXPECT_EQ(g_initContext[0], nullptr);
}

TEST_F(PropSheetTest, FusionPageIsMadeInsideItsContext) {
  ACTCTXW ctx{};
  ctx.cbSize = sizeof ctx;
  // Says that lpResourceName is filled in, so the manifest is taken from that resource of the
  // library.
  ctx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  ctx.lpSource = kLibrary;
  ctx.lpResourceName = MAKEINTRESOURCEW(ISOLATIONAWARE_MANIFEST_RESOURCE_ID);
  HANDLE h = CreateActCtxW(&ctx);
  // CreateActCtxW reports failure with INVALID_HANDLE_VALUE, not with null.
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  m_pages[0].dwFlags |= PSP_USEFUSIONCONTEXT;
  m_pages[0].hActCtx = h;
  // The click makes page 1 too. Without it g_initContext[1] would be null merely for want of an
  // entry and would prove nothing.
  run([](HWND s) { host::clickSheetTab(s, 1); });
  EXPECT_EQ(g_initContext[0], h);
  EXPECT_EQ(g_initContext[1], nullptr);
  // Starts as non-null, so the null checked below must have been written by the call.
  HANDLE now = reinterpret_cast<HANDLE>(0x1);
  GetCurrentActCtx(&now);
  EXPECT_EQ(now, nullptr);  // deactivated after the page was made
  ReleaseActCtx(h);
}

}  // namespace propsheet_test
