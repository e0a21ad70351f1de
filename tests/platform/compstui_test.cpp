// tests/platform/compstui_test.cpp - the common property sheet: the caller's reasons in
// order, pages added through pfnComPropSheet, and results reported back to the caller

#include "win/compstui.h"

#include "host/host.h"
#include "host/propsheet.h"
#include "host/sample_device.h"
#include "win/error.h"
#include "win/module.h"
#include "win/resource.h"

#include <gtest/gtest.h>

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
  HANDLE page = nullptr;   // the handle pfnComPropSheet gave for the page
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
      c->page = reinterpret_cast<HANDLE>(
          info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&p), 0));
      c->calls.push_back(call);
      // A page's own result reaches the caller as SET_RESULT; an unknown handle is refused.
      EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(c->page), 1),
                CPSUI_OK);
      c->badSetResult = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, 0x1234, 1);
      info->Result = 0;
      return c->page != nullptr ? 1 : 0;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lp)->pTitle = const_cast<LPWSTR>(u"TQ7140 Document Properties");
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
    ASSERT_TRUE(host::copyIntoRoot(host::fixturesDir() / "ravelline_tq7140", u"C:\\Drivers\\TQ"));
    m_caller.lib = LoadLibraryExW(kLibrary, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m_caller.lib, nullptr);
  }
  void TearDown() override { FreeLibrary(m_caller.lib); }
  Caller m_caller;
};

TEST_F(CompstuiTest, ReasonsInOrderAndTheResultReachesTheCaller) {
  host::scriptSheet([](HWND sheet) { host::clickSheetButton(sheet, IDOK); });
  DWORD result = 77;
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetUI, reinterpret_cast<LPARAM>(&m_caller), &result), CPSUI_OK);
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
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetUI, reinterpret_cast<LPARAM>(&m_caller), &result), CPSUI_CANCEL);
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

}  // namespace compstui_test
