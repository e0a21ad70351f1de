// tests/pf/ui/controls/tooltip_test.cpp - the screen's tool tip, the help launcher,
// window subclassing and the sheet's UI information, over a reset host
#include "qvui/controls/tooltip.h"

#include "qvui/controls/ctrlbase.h"
#include "qvui/controls/helplauncher.h"
#include "qvui/controls/systemuiinfo.h"
#include "sample_printer.h"
#include "win/commctrl.h"
#include "win/devmode.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/sync.h"
#include "win/user.h"

#include "host/htmlhelp.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "host/system.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace tooltip_test {
namespace {

using namespace Qvpf;

// Each test gets a visible top-level owner window with one child, made anew in SetUp, so that a
// text, a window procedure or a property set by one test is not met by the next. The help launcher
// and UI information tests share the fixture for the sample printer and the host underneath it.
class ToolTipTest : public pftest::SamplePrinterTest {
 protected:
  void SetUp() override {
    SamplePrinterTest::SetUp();
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"QvTipOwner";
    RegisterClassW(&wc);
    m_owner = CreateWindowExW(0, u"QvTipOwner", u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              300, 200, nullptr, nullptr, nullptr, nullptr);
    m_child = CreateWindowExW(0, u"STATIC", u"child", WS_CHILD | WS_VISIBLE, 10, 10, 80, 20,
                              m_owner, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // Destroying the owner takes the child with it, so a test may destroy m_child itself. The
    // windows go before the base class tears down what they were made on.
    if (IsWindow(m_owner)) DestroyWindow(m_owner);
    SamplePrinterTest::TearDown();
  }
  HWND m_owner = nullptr;
  HWND m_child = nullptr;
};

// The record grows by one pointer from Windows 5.1 on, 64 to 72 bytes in a 64-bit build. Checking
// the size alone would not show that the control accepts it, so each pass also adds a tool and
// reads its text back.
TEST_F(ToolTipTest, RecordSizeFollowsTheWindowsVersion) {
  struct Case {
    DWORD major, minor;
    uint32_t size;
  };
  for (const Case& c : {Case{5, 0, 64u}, Case{5, 1, 72u}, Case{10, 0, 72u}}) {
    // The version has to be set before the tip is created, as the record size is expected to
    // follow it.
    host::setOsVersion(c.major, c.minor, 2195);
    CToolTip tip;
    ASSERT_TRUE(tip.Create(m_owner, 0));
    EXPECT_EQ(tip.GetToolRecordSize(), c.size) << c.major << "." << c.minor;
    EXPECT_TRUE(tip.AddWindowToolText(m_child, u"sized"));
    EXPECT_EQ(host::showTip(m_child), std::u16string(u"sized"));
    // Ends this pass's tip window, otherwise an earlier tip that still has m_child as a tool could
    // answer in the next pass.
    DestroyWindow(tip.GetWindow());
  }
}

TEST_F(ToolTipTest, ToolsShowTheirTexts) {
  CToolTip tip;
  ASSERT_TRUE(tip.Create(m_owner, 256));
  EXPECT_EQ(SendMessageW(tip.GetWindow(), TTM_GETMAXTIPWIDTH, 0, 0), 256);
  EXPECT_NE(GetWindowLongPtrW(tip.GetWindow(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  ASSERT_TRUE(tip.AddWindowToolText(m_child, u"first"));
  tip.SetToolText(m_child, u"second");
  EXPECT_EQ(host::showTip(m_child), std::u16string(u"second"));
  // A rectangle tool has no window of its own: it is found by its number, 7, within the owner. The
  // point (120, 120) lies inside 100 to 150 on both axes; once the left and right edges move to
  // 200 and 250 it hits nothing, while (220, 120) does.
  ASSERT_TRUE(tip.AddRectTool(7, RECT{100, 100, 150, 150}, u"corner"));
  EXPECT_EQ(host::showTip(m_owner, POINT{120, 120}), std::u16string(u"corner"));
  tip.SetRectToolText(7, u"moved");
  tip.SetRectToolRect(7, RECT{200, 100, 250, 150});
  EXPECT_EQ(host::showTip(m_owner, POINT{120, 120}), std::nullopt);
  EXPECT_EQ(host::showTip(m_owner, POINT{220, 120}), std::u16string(u"moved"));
}

// Create is left out on purpose: both ways of adding a tool must report failure, and Update must
// answer 0.
TEST_F(ToolTipTest, WithoutItsWindowNoToolIsAdded) {
  CToolTip tip;
  EXPECT_FALSE(tip.AddWindowTool(m_child));
  EXPECT_FALSE(tip.AddRectTool(1, RECT{0, 0, 5, 5}, u"x"));
  EXPECT_EQ(tip.Update(), 0);
}

// --- Help launcher ---------------------------------------------------------------------------

std::u16string WriteHelpFile() {
  const std::u16string path = std::u16string(host::kDriverFolder) + u"\\tq7140.chm";
  // An empty file is enough, since only its presence matters here. CREATE_ALWAYS replaces one that
  // is already there, and the path is returned even if the creation fails.
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
  return path;
}

TEST_F(ToolTipTest, HelpLauncherAnswersTheViewerWindow) {
  EXPECT_EQ(kHelpLauncherWaitMs, 10000u);
  const std::u16string target = WriteHelpFile() + u"::paper.htm";
  HWND window = RunHelpLauncher(target);
  EXPECT_NE(window, nullptr);
  EXPECT_EQ(RunHelpLauncher(u"C:\\missing.chm::paper.htm"), nullptr) << "no such file";
  const auto calls = host::htmlHelpCalls();
  // Two recorded calls mean that the missing file was also passed on to the viewer; the null
  // window is the viewer's answer and not an early return of the launcher.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].file, target);
  EXPECT_EQ(calls[0].answer, window);
}

TEST_F(ToolTipTest, SlowViewerOpensAfterTheLauncherGaveUp) {
  const std::u16string target = WriteHelpFile() + u"::slow.htm";
  host::holdHtmlHelp();
  // The wait is cut from the default 10000 ms to 50 ms, as the held viewer would use up all of it.
  EXPECT_EQ(RunHelpLauncher(target, 50), nullptr);
  EXPECT_EQ(host::heldHtmlHelpCalls(), 1u) << "the worker still waits for the viewer";
  EXPECT_TRUE(host::htmlHelpCalls().empty());
  host::releaseHtmlHelp();
  // Polls for at most 500 times 10 ms, about 5 seconds, because the call now finishes on the
  // worker's thread.
  for (int i = 0; i < 500 && host::htmlHelpCalls().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto calls = host::htmlHelpCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].file, target);
  EXPECT_NE(calls[0].answer, nullptr) << "the viewer came up later";
  // The worker frees the request after its call: wait for it to end before the reset.
  for (int i = 0; i < 100 && host::heldHtmlHelpCalls() != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // A held count of 0 does not yet show that the request is freed, so the worker gets a little
  // more time.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// --- Subclassing ---------------------------------------------------------------------------------

/// Counts the messages it sees and what the window's procedure was at WM_DESTROY.
class CountingSubClass : public CSubClassBase {
 public:
  int seen = 0;
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    ++seen;
    // Passing the message on is what keeps the previous procedure answering; without it the text
    // set below would never reach the window.
    return CSubClassBase::WindowProc(window, message, wParam, lParam);
  }
};

TEST_F(ToolTipTest, SubclassedWindowGetsItsProcedureBackAtDestroy) {
  const LONG_PTR original = GetWindowLongPtrW(m_child, GWLP_WNDPROC);
  CountingSubClass sub;
  EXPECT_FALSE(sub.Attach(nullptr));
  ASSERT_TRUE(sub.Attach(m_child));
  EXPECT_EQ(GetPropW(m_child, u"QvpfSubClassInfo"), &sub);
  EXPECT_EQ(GetWindowLongPtrW(m_child, GWLP_WNDPROC),
            reinterpret_cast<LONG_PTR>(&CSubClassBase::SharedWindowProc));
  SetWindowTextW(m_child, u"chained");
  WCHAR text[32] = {};
  GetWindowTextW(m_child, text, 32);
  EXPECT_EQ(std::u16string(text), u"chained") << "the previous procedure still answers";
  EXPECT_GT(sub.seen, 0);
  // Only the message is sent and the window lives on, so its procedure and property can still be
  // read. After DestroyWindow the handle would no longer be valid.
  SendMessageW(m_child, WM_DESTROY, 0, 0);  // as the window's destruction sends it
  EXPECT_EQ(GetWindowLongPtrW(m_child, GWLP_WNDPROC), original);
  EXPECT_EQ(GetPropW(m_child, u"QvpfSubClassInfo"), nullptr);
}

TEST_F(ToolTipTest, SubclassDestroyedFirstLeavesTheWindowAlone) {
  const LONG_PTR original = GetWindowLongPtrW(m_child, GWLP_WNDPROC);
  {
    // The inner scope ends the object while its window still exists, so the destructor has to
    // restore the procedure and remove the property that points to the object.
    CountingSubClass sub;
    ASSERT_TRUE(sub.Attach(m_child));
  }
  EXPECT_EQ(GetWindowLongPtrW(m_child, GWLP_WNDPROC), original);
  EXPECT_EQ(GetPropW(m_child, u"QvpfSubClassInfo"), nullptr);
  SetWindowTextW(m_child, u"still fine");  // reaches no freed object
  DestroyWindow(m_child);
}

// --- The sheet's UI information --------------------------------------------------------------

TEST_F(ToolTipTest, MayChangeFollowsTheNoPermissionBitOfTheSheetKind) {
  struct Case {
    int32_t kind;
    DWORD flags;
    bool may;
  };
  // Each flag is tried with both sheet kinds: the document sheet heeds only DM_NOPERMISSION and
  // the device sheet only DPS_NOPERMISSION, so a bit meant for the other kind must not lock the
  // sheet.
  const Case cases[] = {{kSheetKindDocument, 0, true},
                        {kSheetKindDocument, DM_NOPERMISSION, false},
                        {kSheetKindDocument, DPS_NOPERMISSION, true},
                        {kSheetKindDevice, DPS_NOPERMISSION, false},
                        {kSheetKindDevice, DM_NOPERMISSION, true}};
  for (const Case& c : cases) {
    OEMUIPSPARAM params{};
    params.hPrinter = m_printer;
    params.pPrinterName = const_cast<PWSTR>(host::kSamplePrinterName);
    params.dwFlags = c.flags;
    CSystemUIInfo info(nullptr, &params, nullptr, c.kind);
    EXPECT_EQ(info.MayChangeSettings(), c.may) << c.kind << " " << c.flags;
    EXPECT_EQ(info.GetPrinterName(), host::kSamplePrinterName);
  }
  // Without the parameter block there is nothing to grant permission, so the answer is no.
  // CPrintingUIInfo needs no such block: a printer handle gives a changeable document sheet.
  CSystemUIInfo bare(nullptr, nullptr, nullptr, kSheetKindDocument);
  EXPECT_FALSE(bare.MayChangeSettings());
  CPrintingUIInfo printing(m_printer);
  EXPECT_TRUE(printing.MayChangeSettings());
  EXPECT_EQ(printing.GetSheetKind(), kSheetKindDocument);
  EXPECT_EQ(printing.GetPrinterName(), host::kSamplePrinterName);
}

TEST_F(ToolTipTest, HelpFileIsTheDriversChmDependentFile) {
  CPrintingUIInfo info(m_printer);
  // Starts with a stale text to show that the call overwrites it; on failure the path is emptied,
  // not left as it was.
  std::u16string path = u"old";
  EXPECT_TRUE(info.GetHelpFile(path));
  EXPECT_EQ(path, std::u16string(host::kDriverFolder) + u"\\tq7140.chm") << "the sample's";
  host::removeSampleHelpFile();
  EXPECT_FALSE(info.GetHelpFile(path));
  EXPECT_EQ(path, u"");
  const std::u16string file = WriteHelpFile();
  auto setup = host::printer(host::kSamplePrinterName);
  ASSERT_TRUE(setup);
  // The extension is matched without regard to case, and the path comes back as the list spells
  // it. The same info object answers all three calls, so an earlier result is not reused.
  setup->dependentFiles.push_back(std::u16string(host::kDriverFolder) + u"\\TQ7140.CHM");
  host::addPrinter(*setup);
  EXPECT_TRUE(info.GetHelpFile(path));
  EXPECT_EQ(path, std::u16string(host::kDriverFolder) + u"\\TQ7140.CHM") << "any case";
}

TEST_F(ToolTipTest, SheetOriginIsClassifiedOnce) {
  CPrintingUIInfo info(m_printer);
  int extra = -1;
  const int first = info.GetSheetOrigin(m_owner, &extra);
  int again = -1;
  // The second call gets no window and must still give the same origin and extra value, which
  // shows that the first classification is kept.
  EXPECT_EQ(info.GetSheetOrigin(nullptr, &again), first);
  EXPECT_EQ(again, extra);
}

}  // namespace
}  // namespace tooltip_test
