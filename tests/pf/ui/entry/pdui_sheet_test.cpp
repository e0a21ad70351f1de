// tests/pf/ui/entry/pdui_sheet_test.cpp - the sample printer's sheets through the built
// pdui, opened by the core printer UI as the printers folder opens them: the layout's tabs
// of the printing preferences and of the printer's properties, a two-sided printing choice
// made as a user and confirmed, shown again on the next open, and the sheets' reviewed
// pictures. After a change of the looks the goldens are written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures/pdui build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*PduiSheet*'

#ifdef QV_PDUI_BUILT

#include "golden_picture.h"

#include "host/dialog_picture.h"
#include "host/host.h"
#include "host/picture.h"
#include "host/printui.h"
#include "host/propsheet.h"
#include "host/sample_device.h"
#include "host/system.h"
#include "host/window.h"
#include "win/commctrl.h"
#include "win/prsht.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pdui_sheet_test {
namespace {

constexpr int kDuplexList = 1462;  // the Basics tab's two-sided printing list

class PduiSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    host::setCommandLine(u"C:\\Windows\\explorer.exe");
    ASSERT_FALSE(host::installUiPlugin(host::kSamplePrinterName, QV_PDUI_BUILT).empty());
  }
  static std::u16string Text(HWND window) {
    WCHAR text[128] = {};
    const int n = GetWindowTextW(window, text, 128);
    return std::u16string(text, n > 0 ? static_cast<size_t>(n) : 0);
  }
  // The titles of the sheet's tabs, each tab visited once.
  static std::vector<std::u16string> TabTitles(HWND sheet) {
    std::vector<std::u16string> titles;
    for (int i = 0; host::clickSheetTab(sheet, i); ++i) {
      HWND page = host::sheetPage(sheet, i);
      if (page == nullptr) break;
      titles.push_back(Text(page));
    }
    host::clickSheetTab(sheet, 0);
    return titles;
  }
};

TEST_F(PduiSheetTest, PreferencesShowTheLayoutsTabsAndKeepAChoice) {
  std::vector<std::u16string> titles;
  LRESULT before = -1;
  host::scriptSheet([&](HWND sheet) {
    titles = TabTitles(sheet);
    HWND page = host::sheetPage(sheet, 0);
    before = SendMessageW(GetDlgItem(page, kDuplexList), CB_GETCURSEL, 0, 0);
    host::DialogAction choose;
    choose.kind = host::DialogAction::Kind::Choose;
    choose.id = kDuplexList;
    choose.number = 1;
    std::string error;
    EXPECT_TRUE(host::actOnDialog(sheet, true, choose, &error)) << error;
    host::clickSheetButton(sheet, IDOK);
  });
  EXPECT_EQ(
      host::openSettingsSheet(host::kSamplePrinterName, host::SheetOrigin::PrintingPreferences),
      IDOK);
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles.front(), u"Basics");
  EXPECT_EQ(before, 0);

  LRESULT after = -1;
  host::scriptSheet([&](HWND sheet) {
    after = SendMessageW(GetDlgItem(host::sheetPage(sheet, 0), kDuplexList), CB_GETCURSEL, 0, 0);
    host::clickSheetButton(sheet, IDCANCEL);
  });
  EXPECT_EQ(
      host::openSettingsSheet(host::kSamplePrinterName, host::SheetOrigin::PrintingPreferences),
      IDCANCEL);
  EXPECT_EQ(after, 1) << "the confirmed choice is shown on the next open";
}

TEST_F(PduiSheetTest, PrinterPropertiesShowTheDeviceTab) {
  std::vector<std::u16string> titles;
  host::scriptSheet([&](HWND sheet) {
    titles = TabTitles(sheet);
    host::clickSheetButton(sheet, IDOK);
  });
  EXPECT_EQ(host::openSettingsSheet(host::kSamplePrinterName, host::SheetOrigin::PrinterProperties),
            TRUE);
  EXPECT_EQ(titles, std::vector<std::u16string>{u"Trays"});
}

class PduiSheetPictureTest : public PduiSheetTest,
                             public ::testing::WithParamInterface<const char*> {};

TEST_P(PduiSheetPictureTest, MatchesItsReviewedPicture) {
  const std::string name = GetParam();
  const bool device = name == "sheet_printer_properties";
  std::optional<host::Picture> shot;
  host::scriptSheet([&](HWND sheet) {
    host::pump();
    shot = host::renderWindow(sheet);
    host::clickSheetButton(sheet, IDCANCEL);
  });
  host::openSettingsSheet(host::kSamplePrinterName, device
                                                        ? host::SheetOrigin::PrinterProperties
                                                        : host::SheetOrigin::PrintingPreferences);
  ASSERT_TRUE(shot) << name;
  const std::string why = qvtest::matchReviewedPicture(
      *shot, name, host::fixturesDir() / "pictures" / "pdui", QV_PICTURE_OUTPUT_DIR);
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, PduiSheetPictureTest,
                         ::testing::Values("sheet_printing_preferences",
                                           "sheet_printer_properties"),
                         [](const auto& i) {
                           std::string n;
                           for (char ch : std::string(i.param))
                             if (ch != '_') n += ch;
                           return n;
                         });

}  // namespace
}  // namespace pdui_sheet_test

#endif  // QV_PDUI_BUILT
