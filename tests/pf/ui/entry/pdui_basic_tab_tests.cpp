// tests/pf/ui/entry/pdui_basic_tab_tests.cpp - the sample's basic tab through the built pdui
// The printing preferences opened by the core printer UI as the printers folder opens them,
// on the installed driver's own settings stores; a scripted user acts on the basic tab: the
// sample-print guards of the job type and the copies, the zoom box and value, the booklet
// choices, and "Previous" written on OK. They run in a CTest entry of their own: the loaded
// pdui keeps its process-wide objects for the process.

#ifdef QV_PDUI_SHEET_BUILT

#include "host/host.h"
#include "host/messagebox.h"
#include "host/printui.h"
#include "host/propsheet.h"
#include "host/sample_device.h"
#include "host/system.h"
#include "host/window.h"
#include "win/commctrl.h"
#include "win/error.h"
#include "win/prsht.h"
#include "win/registry.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pdui_basic_tab_test {
namespace {

// The basic tab is the fifth of the printing preferences; its items (dialog 1780).
constexpr int kBasicTab = 4;
constexpr int kZoomCheck = 1781, kZoomEdit = 1782, kCopiesEdit = 1784, kCopiesSpin = 1785,
              kJobTypeCombo = 1787, kBookletCombo = 1790, kEdgeEraseButton = 7450;
constexpr int kEraseWidth = 1799;  // the edge-erase page's width box (dialog 1797)
constexpr int kSamplePrint = 2;    // NormalPrint, SecurePrint, SamplePrint, ...
// The sample's captions of message 106 and of the not-allowed message.
constexpr char16_t kMessage106Caption[] = u"Help";
constexpr char16_t kNotAllowedCaption[] = u"Settings Conflict";

class PduiBasicTabTest : public ::testing::Test {
 protected:
  using Script = std::function<void(HWND sheet, HWND page)>;

  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    host::setCommandLine(u"C:\\Windows\\explorer.exe");
    ASSERT_FALSE(host::installUiPlugin(host::kSamplePrinterName, QV_PDUI_SHEET_BUILT).empty());
  }
  // The printing preferences with the basic tab shown; \p script acts on it, then the sheet
  // is cancelled unless the script closed it. \returns the sheet's answer.
  static LONG RunBasicTab(const Script& script) {
    host::scriptSheet([&](HWND sheet) {
      host::pump();
      host::clickSheetTab(sheet, kBasicTab);
      host::pump();
      script(sheet, host::sheetPage(sheet, kBasicTab));
      if (IsWindow(sheet)) host::clickSheetButton(sheet, IDCANCEL);
    });
    return host::openSettingsSheet(host::kSamplePrinterName,
                                   host::SheetOrigin::PrintingPreferences);
  }
  static void Retype(HWND edit, std::u16string_view text) {
    ASSERT_TRUE(host::focus(edit));
    SendMessageW(edit, EM_SETSEL, 0, -1);
    ASSERT_TRUE(host::type(edit, text));
  }
  // "<key>=<text>" of every value named \p name under HKEY_CURRENT_USER\\\p path and its keys.
  static void FindValues(const std::u16string& path, const std::u16string& name,
                         std::vector<std::u16string>& found) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    WCHAR text[256] = {};
    DWORD size = sizeof text - sizeof(WCHAR), type = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text), &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ)
      found.push_back(path + u"=" + text);
    std::vector<std::u16string> children;
    for (DWORD i = 0;; ++i) {
      WCHAR child[256] = {};
      DWORD length = 255;
      if (RegEnumKeyExW(key, i, child, &length, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS)
        break;
      children.emplace_back(child);
    }
    RegCloseKey(key);
    for (const std::u16string& child : children)
      FindValues(path.empty() ? child : path + u"\\" + child, name, found);
  }
  static size_t BoxesCaptioned(const char16_t* caption) {
    size_t n = 0;
    for (const auto& box : host::messageBoxes()) n += box.caption == caption ? 1 : 0;
    return n;
  }
};

TEST_F(PduiBasicTabTest, OpensWithTheSampleDefaults) {
  std::u16string zoom, copies;
  bool ticked = false, readOnly = true;
  std::vector<std::u16string> booklet;
  LRESULT jobType = -1;
  RunBasicTab([&](HWND, HWND page) {
    ASSERT_NE(page, nullptr);
    ticked = IsDlgButtonChecked(page, kZoomCheck) == BST_CHECKED;
    zoom = host::windowText(GetDlgItem(page, kZoomEdit));
    readOnly = (GetWindowLongPtrW(GetDlgItem(page, kZoomEdit), GWL_STYLE) & ES_READONLY) != 0;
    copies = host::windowText(GetDlgItem(page, kCopiesEdit));
    jobType = SendMessageW(GetDlgItem(page, kJobTypeCombo), CB_GETCURSEL, 0, 0);
    booklet = host::comboItems(GetDlgItem(page, kBookletCombo));
  });
  EXPECT_TRUE(ticked);
  EXPECT_EQ(zoom, u"100");
  EXPECT_FALSE(readOnly);
  EXPECT_EQ(copies, u"1");
  EXPECT_EQ(jobType, 0);
  EXPECT_EQ(booklet, (std::vector<std::u16string>{u"Off", u"Booklet", u"Booklet, Folded",
                                                  u"Booklet, Folded and Stapled"}));
  EXPECT_TRUE(host::messageBoxes().empty());
}

TEST_F(PduiBasicTabTest, SamplePrintNeedsTwoCopies) {
  LRESULT refused = -1, taken = -1;
  size_t at106 = 0, after106 = 0, afterSpin = 0, afterOne = 0, afterTen = 0;
  std::u16string spun, leftOne, leftTen;
  bool focusKept = false;
  RunBasicTab([&](HWND, HWND page) {
    ASSERT_NE(page, nullptr);
    HWND combo = GetDlgItem(page, kJobTypeCombo);
    HWND edit = GetDlgItem(page, kCopiesEdit);
    // One copy: message 106 and the job type kept.
    host::queueMessageBoxAnswer(IDOK);
    ASSERT_TRUE(host::choose(combo, kSamplePrint));
    host::pump();
    at106 = BoxesCaptioned(kMessage106Caption);
    refused = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // Two copies: the choice is taken.
    Retype(edit, u"2");
    ASSERT_TRUE(host::focus(combo));
    ASSERT_TRUE(host::choose(combo, kSamplePrint));
    host::pump();
    taken = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    after106 = BoxesCaptioned(kMessage106Caption);
    // A step down from 2 is refused, 2 stays.
    ASSERT_TRUE(host::focus(edit));
    host::queueMessageBoxAnswer(IDOK);
    ASSERT_TRUE(host::spin(GetDlgItem(page, kCopiesSpin), -1));
    host::pump();
    spun = host::windowText(edit);
    afterSpin = BoxesCaptioned(kNotAllowedCaption);
    // A typed 1 is refused on leaving the box, a typed 10 taken.
    Retype(edit, u"1");
    host::queueMessageBoxAnswer(IDOK);
    ASSERT_TRUE(host::focus(combo));
    host::pump();
    afterOne = BoxesCaptioned(kNotAllowedCaption);
    focusKept = GetFocus() == edit;
    leftOne = host::windowText(edit);
    Retype(edit, u"10");
    ASSERT_TRUE(host::focus(combo));
    host::pump();
    afterTen = BoxesCaptioned(kNotAllowedCaption);
    leftTen = host::windowText(edit);
  });
  EXPECT_EQ(at106, 1u);
  EXPECT_EQ(refused, 0) << "the job type stays Normal Print";
  EXPECT_EQ(taken, kSamplePrint);
  EXPECT_EQ(after106, 1u) << "no second message 106";
  EXPECT_EQ(spun, u"2");
  EXPECT_EQ(afterSpin, 1u);
  EXPECT_EQ(afterOne, 2u);
  EXPECT_TRUE(focusKept);
  EXPECT_EQ(afterTen, 2u);
  EXPECT_EQ(leftTen, u"10");
}

TEST_F(PduiBasicTabTest, TickingZoomSetsOneHundredAndPutsTheCaretInTheValueBox) {
  std::u16string offShown, onShown;
  bool offReadOnly = false, onReadOnly = true, focused = false;
  RunBasicTab([&](HWND, HWND page) {
    ASSERT_NE(page, nullptr);
    HWND edit = GetDlgItem(page, kZoomEdit);
    Retype(edit, u"150");
    ASSERT_TRUE(host::click(GetDlgItem(page, kZoomCheck)));  // off
    host::pump();
    offShown = host::windowText(edit);
    offReadOnly = (GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY) != 0;
    ASSERT_TRUE(host::click(GetDlgItem(page, kZoomCheck)));  // on again
    host::pump();
    onShown = host::windowText(edit);
    onReadOnly = (GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY) != 0;
    focused = GetFocus() == edit;
  });
  EXPECT_EQ(offShown, u"150");
  EXPECT_TRUE(offReadOnly) << "zoom off, no N-up, no page layout";
  EXPECT_EQ(onShown, u"100");
  EXPECT_FALSE(onReadOnly);
  EXPECT_TRUE(focused);
  EXPECT_TRUE(host::messageBoxes().empty());
}

// The basic tab's button opens the edge-erase sheet; its page is not left with a width out
// of range, and a width it took shows when the sheet opens again.
TEST_F(PduiBasicTabTest, EdgeErasePageInItsSheetKeepsAnInvalidWidth) {
  std::vector<std::u16string> pages;
  std::u16string caption, first, again;
  bool stayed = false;
  size_t refusals = 0;
  RunBasicTab([&](HWND, HWND page) {
    ASSERT_NE(page, nullptr);
    host::scriptSheet([&](HWND sheet) {
      host::pump();
      caption = host::windowText(sheet);
      HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
      const auto count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        WCHAR text[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        pages.emplace_back(text);
      }
      HWND width = GetDlgItem(host::sheetPage(sheet, 0), kEraseWidth);
      first = host::windowText(width);
      Retype(width, u"80");  // beyond the 50 mm the width allows
      host::queueMessageBoxAnswer(IDOK);
      host::clickSheetButton(sheet, IDOK);
      host::pump();
      stayed = IsWindow(sheet) != FALSE;
      refusals = host::messageBoxes().size();
      Retype(width, u"12");
      host::clickSheetButton(sheet, IDOK);
    });
    ASSERT_TRUE(host::click(GetDlgItem(page, kEdgeEraseButton)));
    host::pump();
    host::scriptSheet([&](HWND sheet) {
      host::pump();
      again = host::windowText(GetDlgItem(host::sheetPage(sheet, 0), kEraseWidth));
      host::clickSheetButton(sheet, IDCANCEL);
    });
    ASSERT_TRUE(host::click(GetDlgItem(page, kEdgeEraseButton)));
    host::pump();
  });
  EXPECT_EQ(caption, u"Edge Erase Settings");
  EXPECT_EQ(pages, std::vector<std::u16string>{u"Edge Erase"});
  EXPECT_EQ(first, u"4");
  EXPECT_TRUE(stayed) << "the page is not left with 80";
  EXPECT_EQ(refusals, 1u) << "the range message";
  EXPECT_EQ(again, u"12");
  const auto sheets = host::sheets();
  ASSERT_EQ(sheets.size(), 3u);  // the preferences, then the edge-erase sheet twice
  EXPECT_FALSE(sheets[1].closedByHost) << "OK closed it";
}

// The favourite "Previous" keeps the settings the user confirmed (a default is not kept).
TEST_F(PduiBasicTabTest, OkKeepsTheSettingsAsPreviousAndCancelNothing) {
  std::vector<std::u16string> kept;
  const LONG cancelled = RunBasicTab([&](HWND sheet, HWND page) {
    ASSERT_NE(page, nullptr);
    Retype(GetDlgItem(page, kCopiesEdit), u"4");
    host::clickSheetButton(sheet, IDCANCEL);
  });
  EXPECT_EQ(cancelled, IDCANCEL);
  FindValues(u"", u"Copies", kept);
  EXPECT_TRUE(kept.empty());
  const LONG confirmed = RunBasicTab([&](HWND sheet, HWND page) {
    ASSERT_NE(page, nullptr);
    Retype(GetDlgItem(page, kCopiesEdit), u"3");
    host::clickSheetButton(sheet, IDOK);
  });
  EXPECT_EQ(confirmed, IDOK);
  FindValues(u"", u"Copies", kept);
  // The favourite's key is named by the hexadecimal UTF-16 of its name.
  std::u16string previous = u"\\Favorite\\";
  for (char16_t c : std::u16string_view(u"Previous Settings"))
    for (int shift = 12; shift >= 0; shift -= 4) previous += u"0123456789abcdef"[(c >> shift) & 15];
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(kept[0].find(previous + u"=3"), std::u16string::npos);
  EXPECT_TRUE(host::messageBoxes().empty());
}

}  // namespace
}  // namespace pdui_basic_tab_test

#endif  // QV_PDUI_SHEET_BUILT
