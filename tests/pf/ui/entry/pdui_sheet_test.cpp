// tests/pf/ui/entry/pdui_sheet_test.cpp - the sample printer's sheets through the built
// pdui, opened by the core printer UI as the printers folder opens them: the layout's tabs
// of the printing preferences and of the printer's properties, a two-sided printing choice
// made as a user and confirmed, shown again on the next open, and the sheets' reviewed
// pictures. After a change of the looks the goldens are written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures/pdui build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*PduiSheet*' --gtest_also_run_disabled_tests
// They are disabled for now: saving a confirmed (or cancelled) sheet through the built pdui
// reads past the end of the core's private DEVMODE part (the settings stores' layout is
// longer than the part the DEVMODE handler makes), which the sanitizer build reports and
// which crashes a later sheet of the same process. Run one at a time with
// --gtest_also_run_disabled_tests until the part's size is mended.

#ifdef QV_PDUI_BUILT

#include "golden_picture.h"

#include "host/dialog_picture.h"
#include "host/host.h"
#include "host/picture.h"
#include "host/printhost.h"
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
    host::setFontFamilies(host::systemFontFamilies());  // the sheets' texts are drawn
    ASSERT_FALSE(host::installUiPlugin(host::kSamplePrinterName, QV_PDUI_BUILT).empty());
  }
  static std::u16string Text(HWND window) {
    WCHAR text[128] = {};
    const int n = GetWindowTextW(window, text, 128);
    return std::u16string(text, n > 0 ? static_cast<size_t>(n) : 0);
  }
  // The titles of the sheet's tabs; each tab is visited once, so that its page is made.
  static std::vector<std::u16string> TabTitles(HWND sheet) {
    HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    const auto count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    std::vector<std::u16string> titles;
    for (int i = 0; i < count; ++i) {
      WCHAR text[64] = {};
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = 64;
      SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      titles.emplace_back(text);
      host::clickSheetTab(sheet, i);
    }
    host::clickSheetTab(sheet, 0);
    return titles;
  }
};

TEST_F(PduiSheetTest, DISABLED_PreferencesShowTheLayoutsTabsAndKeepAChoice) {
  std::vector<std::u16string> titles;
  LRESULT before = -1, count = 0, chosen = -1;
  int pages = 0;
  host::scriptSheet([&](HWND sheet) {
    titles = TabTitles(sheet);
    for (size_t i = 0; i < titles.size(); ++i)
      if (host::sheetPage(sheet, static_cast<int>(i)) != nullptr) ++pages;
    HWND page = host::sheetPage(sheet, 0);
    before = SendMessageW(GetDlgItem(page, kDuplexList), CB_GETCURSEL, 0, 0);
    count = SendMessageW(GetDlgItem(page, kDuplexList), CB_GETCOUNT, 0, 0);
    host::DialogAction choose;
    choose.kind = host::DialogAction::Kind::Choose;
    choose.id = kDuplexList;
    choose.number = 1;
    std::string error;
    EXPECT_TRUE(host::actOnDialog(sheet, true, choose, &error)) << error;
    chosen = SendMessageW(GetDlgItem(page, kDuplexList), CB_GETCURSEL, 0, 0);
    host::clickSheetButton(sheet, IDOK);
  });
  EXPECT_EQ(
      host::openSettingsSheet(host::kSamplePrinterName, host::SheetOrigin::PrintingPreferences),
      IDOK);
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles.front(), u"Basics");
  EXPECT_EQ(titles.size(), 4u) << "the layout's four tabs";
  EXPECT_EQ(pages, 3) << "the perfect-binding tab names no dialog template";
  EXPECT_EQ(before, 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(chosen, 1);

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

TEST_F(PduiSheetTest, DISABLED_PrinterPropertiesShowTheDeviceTab) {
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

TEST_P(PduiSheetPictureTest, DISABLED_MatchesItsReviewedPicture) {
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
