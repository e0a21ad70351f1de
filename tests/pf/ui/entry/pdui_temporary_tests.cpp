// tests/pf/ui/entry/pdui_temporary_tests.cpp - temporary settings through the built pdui
// The printing preferences opened by the core printer UI on the installed driver; a scripted
// user opens the special-pages tab's Add Covers dialog. While it is open its pseudo-setting
// "IsOpenAddCoversDialog" is "True", and the description's rule on it hides the covers on
// different paper. A process of its own: the loaded pdui keeps its process-wide objects.

#ifdef QV_PDUI_SHEET_BUILT

#include "host/host.h"
#include "host/printui.h"
#include "host/propsheet.h"
#include "host/sample_device.h"
#include "host/system.h"
#include "host/window.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pdui_temporary_test {
namespace {

constexpr int kSpecialPagesTab = 7;
constexpr int kAddCovers = 1493;     // the tab's Add Covers button (dialog 1490)
constexpr int kCoverOptions = 6001;  // the Add Covers dialog's cover list (dialog 1985)

class PduiTemporaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    host::setCommandLine(u"C:\\Windows\\explorer.exe");
    ASSERT_FALSE(host::installUiPlugin(host::kSamplePrinterName, QV_PDUI_SHEET_BUILT).empty());
  }
};

TEST_F(PduiTemporaryTest, AddCoversDialogHidesTheCoversOnDifferentPaper) {
  std::vector<std::u16string> covers;
  bool opened = false;
  host::scriptSheet([&](HWND sheet) {
    host::pump();
    host::clickSheetTab(sheet, kSpecialPagesTab);
    host::pump();
    HWND page = host::sheetPage(sheet, kSpecialPagesTab);
    ASSERT_NE(page, nullptr);
    host::scriptDialog([&](HWND dialog) {
      opened = true;
      covers = host::comboItems(GetDlgItem(dialog, kCoverOptions));
      host::click(GetDlgItem(dialog, IDCANCEL));
    });
    host::click(GetDlgItem(page, kAddCovers));
    host::clickSheetButton(sheet, IDCANCEL);
  });
  EXPECT_EQ(
      host::openSettingsSheet(host::kSamplePrinterName, host::SheetOrigin::PrintingPreferences),
      IDCANCEL);
  ASSERT_TRUE(opened);
  EXPECT_EQ(covers, (std::vector<std::u16string>{u"Front Cover Only", u"Back Cover Only",
                                                 u"Front and Back (Same Paper)", u"None"}));
}

}  // namespace
}  // namespace pdui_temporary_test

#endif  // QV_PDUI_SHEET_BUILT
