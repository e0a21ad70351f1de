// tests/pf/ui/entry/pdui_sheet_tests.cpp - the sample printer's sheets through the built
// pdui, opened by the core printer UI as the printers folder opens them: the layout's tabs
// of the printing preferences and of the printer's properties, a two-sided printing choice
// made as a user and confirmed, shown again on the next open of the preferences but not in
// the printer's defaults, and the sheets' reviewed pictures. After a change of the looks the
// goldens are written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures/pdui build/dev/tests/pf/ui/ui_sheet_tests
// They run in a process of their own and in one test: the loaded pdui keeps its
// process-wide objects (the description, the default part) for the process, which a host
// reset between tests does not reach.

#ifdef QV_PDUI_SHEET_BUILT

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

#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace pdui_sheet_test {
namespace {

constexpr int kDuplexList = 1462;  // the Basics tab's two-sided printing list
constexpr int kWatermarkMenuButton = 7011;  // the layout tab's watermark summary button

class PduiSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    host::setCommandLine(u"C:\\Windows\\explorer.exe");
    host::setFontFamilies(host::systemFontFamilies());  // the sheets' texts are drawn
    ASSERT_FALSE(host::installUiPlugin(host::kSamplePrinterName, QV_PDUI_SHEET_BUILT).empty());
  }
  // The titles of the sheet's tabs; each tab is visited once, so that its page is made,
  // and pictured from the second on when \p shots is given.
  static std::vector<std::u16string> TabTitles(
      HWND sheet, std::vector<std::optional<host::Picture>>* shots = nullptr) {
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
      if (shots != nullptr && i > 0) shots->push_back(host::renderWindow(sheet));
    }
    host::clickSheetTab(sheet, 0);
    return titles;
  }
  // The two-sided printing choice a document sheet of \p origin shows when it opens.
  static LRESULT ShownDuplex(host::SheetOrigin origin) {
    LRESULT shown = -1;
    host::scriptSheet([&](HWND sheet) {
      shown = SendMessageW(GetDlgItem(host::sheetPage(sheet, 0), kDuplexList), CB_GETCURSEL, 0, 0);
      host::clickSheetButton(sheet, IDCANCEL);
    });
    EXPECT_EQ(host::openSettingsSheet(host::kSamplePrinterName, origin), IDCANCEL);
    return shown;
  }
};

// The core sheet's pictures are taken as the sheets first show.
std::string MatchPicture(const std::optional<host::Picture>& shot, const char* name) {
  if (!shot) return std::string("no picture of ") + name;
  return qvtest::matchReviewedPicture(*shot, name, host::fixturesDir() / "pictures" / "pdui",
                                      QV_PICTURE_OUTPUT_DIR);
}

TEST_F(PduiSheetTest, SampleSheetsShowTheLayoutsTabsAndKeepAChoice) {
  // The user's printing preferences: the document sheet's tabs, two-sided printing chosen.
  std::vector<std::u16string> titles;
  LRESULT before = -1, chosen = -1;
  std::vector<std::u16string> items;
  int pages = 0;
  std::u16string summaryButton;
  std::optional<host::Picture> preferences;
  std::vector<std::optional<host::Picture>> otherTabs;
  host::scriptSheet([&](HWND sheet) {
    host::pump();
    preferences = host::renderWindow(sheet);
    titles = TabTitles(sheet, &otherTabs);
    summaryButton = host::windowText(GetDlgItem(host::sheetPage(sheet, 5), kWatermarkMenuButton));
    for (size_t i = 0; i < titles.size(); ++i)
      if (host::sheetPage(sheet, static_cast<int>(i)) != nullptr) ++pages;
    HWND page = host::sheetPage(sheet, 0);
    before = SendMessageW(GetDlgItem(page, kDuplexList), CB_GETCURSEL, 0, 0);
    items = host::comboItems(GetDlgItem(page, kDuplexList));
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
  EXPECT_EQ(titles, (std::vector<std::u16string>{u"Basics", u"Paper", u"Finishing",
                                                 u"Perfect Binding", u"Basic", u"Layout",
                                                 u"Watermark/Form", u"Special Pages"}));
  EXPECT_EQ(pages, 8);
  EXPECT_EQ(before, 0);
  EXPECT_EQ(items, (std::vector<std::u16string>{u"Off", u"Long Edge", u"Short Edge"}));
  EXPECT_EQ(chosen, 1);
  // The watermark summary's menu button: its icon and the open suffix, no name of its own.
  EXPECT_EQ(summaryButton, u"...");
  const std::string why = MatchPicture(preferences, "sheet_printing_preferences");
  EXPECT_TRUE(why.empty()) << why;
  const char* const kOtherTabs[] = {
      "sheet_preferences_paper",           "sheet_preferences_finishing",
      "sheet_preferences_perfect_binding", "sheet_preferences_basic",
      "sheet_preferences_layout",          "sheet_preferences_watermark_form",
      "sheet_preferences_special_pages"};
  ASSERT_EQ(otherTabs.size(), std::size(kOtherTabs));
  for (size_t i = 0; i < otherTabs.size(); ++i) {
    const std::string whyTab = MatchPicture(otherTabs[i], kOtherTabs[i]);
    EXPECT_TRUE(whyTab.empty()) << whyTab;
  }
  // The basic tab's option pictures come from the installed description: the booklet's
  // "Off" has none, the dual-colour hue's "Red and Black" shows its red half.
  ASSERT_TRUE(otherTabs[3].has_value());
  const host::Picture& basic = *otherTabs[3];
  int red = 0;
  for (COLORREF pixel : basic.pixels) red += pixel == RGB(200, 0, 0) ? 1 : 0;
  EXPECT_GT(red, 0) << "the dual-colour hue box shows its option's icon";

  // Stored for the user's preferences: their next open shows the choice, the printer's
  // printing defaults do not have it.
  EXPECT_EQ(ShownDuplex(host::SheetOrigin::PrintingPreferences), 1)
      << "the confirmed choice is shown on the next open";
  EXPECT_EQ(ShownDuplex(host::SheetOrigin::PrintingDefaults), 0);

  // The printer's properties: the device sheet's one tab.
  titles.clear();
  std::optional<host::Picture> properties;
  host::scriptSheet([&](HWND sheet) {
    host::pump();
    properties = host::renderWindow(sheet);
    titles = TabTitles(sheet);
    host::clickSheetButton(sheet, IDOK);
  });
  EXPECT_EQ(host::openSettingsSheet(host::kSamplePrinterName, host::SheetOrigin::PrinterProperties),
            TRUE);
  EXPECT_EQ(titles, std::vector<std::u16string>{u"Trays"});
  const std::string whyDevice = MatchPicture(properties, "sheet_printer_properties");
  EXPECT_TRUE(whyDevice.empty()) << whyDevice;
}

}  // namespace
}  // namespace pdui_sheet_test

#endif  // QV_PDUI_SHEET_BUILT
