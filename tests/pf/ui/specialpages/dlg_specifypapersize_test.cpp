// tests/pf/ui/specialpages/dlg_specifypapersize_test.cpp - OK of the custom size dialogs
// A scripted user presses OK in the modal dialog. The dialogs run on the plain dialog of
// the sample's layout, where their OK reads and writes only the size features, and on
// their own templates, where the size is typed into the spin boxes.

#include "qvui/specialpages/dlg_specifypapersize.h"

#include "screen_bench.h"
#include "sp_sizedialogs.h"

#include "host/messagebox.h"
#include "host/system.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace dlg_specifypapersize_test {

using namespace Qvpf;

// Checks that OK swaps a stored size whose length is below its width, tells the user once in a
// message owned by the parent window, and leaves a size already in order alone. A case stores its
// starting sizes in m_sd, queues a script for the modal dialog, opens it, and then compares the
// message boxes and the stored values. The order matters: the script has to be in place before
// Open, which returns only when the dialog has been closed. The cases also cover when a cover's
// size is carried over to the other cover and when "PaperSize" is written.
constexpr char kPlainDialog[] = "DLG_D901_Screen";

class SpecifyPaperSizeTest : public pftest::ScreenBenchTest {
 protected:
  void SetUp() override {
    pftest::ScreenBenchTest::SetUp();
    // The class is registered once per test and never unregistered here. The result is not
    // checked, because an earlier registration under the same name would serve CreateWindowExW
    // equally well.
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"QvSizeParent";
    RegisterClassW(&wc);
    m_parent = CreateWindowExW(0, u"QvSizeParent", u"Add Covers", WS_OVERLAPPEDWINDOW, 0, 0, 300,
                               200, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    if (IsWindow(m_parent)) DestroyWindow(m_parent);
    pftest::ScreenBenchTest::TearDown();
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed read is
  // reported under the feature's name, and the test goes on with whatever value holds.
  int32_t Int(const char* feature) {
    int32_t value = 0;
    EXPECT_EQ(m_sd.GetOptionInt(feature, value), S_OK) << feature;
    return value;
  }
  /// Opens \p dialog with the parent window and presses OK. \returns Open's answer.
  INT_PTR PressOk(CDspDlg& dialog) {
    dialog.SetParentWindow(m_parent);
    // Queued before Open, because Open blocks in the modal loop and nothing after it could press
    // the button.
    host::scriptDialog([](HWND window) { host::click(GetDlgItem(window, IDOK)); });
    return dialog.Open();
  }

  HWND m_parent = nullptr;
};

// Gives the three dialog classes one common signature, so that a single table can hold them: the
// unique_ptr to Dialog converts to one to CDspDlg. Every dialog made this way opens on
// kPlainDialog.
template <class Dialog>
std::function<std::unique_ptr<CDspDlg>(CSystemUIInfo*, IDataMgr*)> Maker() {
  return [](CSystemUIInfo* info, IDataMgr* data) {
    return std::make_unique<Dialog>(info, data, kPlainDialog, true);
  };
}

TEST_F(SpecifyPaperSizeTest, LengthBelowWidthIsToldAndSwapped) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CDspDlg>(CSystemUIInfo*, IDataMgr*)> make;
    const char* width;
    const char* length;
    const char* coverOptions;
    const char* copiedWidth;  // null: the other paper keeps its size
    const char* copiedLength;
    bool selectsSpecifySize;  // "PaperSize" set to "SpecifySize"
  };
  // "Both" is the setting under which one cover's size is carried over to the other, in either
  // direction: FirstBoth fills the 2nd features and SecondBoth the first ones. "BothDifferent" and
  // "FrontOnly" leave the other cover alone, and the job size has no counterpart at all.
  const Case cases[] = {
      {"Job", Maker<CDlgSpecifyPaperSize>(), "CustomPageWidth", "CustomPageLength", "Both", nullptr,
       nullptr, true},
      {"FirstBoth", Maker<CDlgSPSpecifyPaperSize>(), "SPCustomPageWidth", "SPCustomPageLength",
       "Both", "SPCustomPageWidth2nd", "SPCustomPageLength2nd", false},
      {"FirstDifferent", Maker<CDlgSPSpecifyPaperSize>(), "SPCustomPageWidth", "SPCustomPageLength",
       "BothDifferent", nullptr, nullptr, false},
      {"SecondBoth", Maker<CDlgSPSpecifyPaperSize2nd>(), "SPCustomPageWidth2nd",
       "SPCustomPageLength2nd", "Both", "SPCustomPageWidth", "SPCustomPageLength", false},
      {"SecondFrontOnly", Maker<CDlgSPSpecifyPaperSize2nd>(), "SPCustomPageWidth2nd",
       "SPCustomPageLength2nd", "FrontOnly", nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(m_sd.SetOptionString("CoverOptions", c.coverOptions), S_OK);
    // Both covers start at 1000 x 1500 before the case overwrites its own pair. The other cover
    // therefore shows afterwards what happened: 2100 x 2970 means it was copied after the swap,
    // 1000 x 1500 that it was left untouched.
    for (const char* f : {"SPCustomPageWidth", "SPCustomPageWidth2nd"})
      ASSERT_EQ(m_sd.SetOptionInt(f, 1000), S_OK);
    for (const char* f : {"SPCustomPageLength", "SPCustomPageLength2nd"})
      ASSERT_EQ(m_sd.SetOptionInt(f, 1500), S_OK);
    // 297 x 210 as the spin edits show it: width 2970, length 2100.
    ASSERT_EQ(m_sd.SetOptionInt(c.width, 2970), S_OK);
    ASSERT_EQ(m_sd.SetOptionInt(c.length, 2100), S_OK);
    host::clearMessageBoxes();
    // The counter keeps running over all cases, so each case compares against its own starting
    // value.
    const int paperWrites = m_sd.directWrites["PaperSize"];
    auto dialog = c.make(m_info.get(), &m_sd);
    EXPECT_EQ(PressOk(*dialog), IDOK);
    const auto boxes = host::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Custom Size");
    EXPECT_EQ(boxes[0].text, u"The length was shorter than the width: the two were swapped.\n");
    EXPECT_EQ(boxes[0].owner, m_parent);
    EXPECT_EQ(Int(c.width), 2100);
    EXPECT_EQ(Int(c.length), 2970);
    if (c.copiedWidth != nullptr) {
      EXPECT_EQ(Int(c.copiedWidth), 2100);
      EXPECT_EQ(Int(c.copiedLength), 2970);
    } else if (std::string(c.name) != "Job") {
      // Picks the cover the dialog did not edit, which must still hold the 1000 x 1500 stored at
      // the start of the case.
      const bool first = std::string(c.width) == "SPCustomPageWidth";
      EXPECT_EQ(Int(first ? "SPCustomPageWidth2nd" : "SPCustomPageWidth"), 1000);
      EXPECT_EQ(Int(first ? "SPCustomPageLength2nd" : "SPCustomPageLength"), 1500);
    }
    EXPECT_EQ(m_sd.directWrites["PaperSize"] - paperWrites, c.selectsSpecifySize ? 1 : 0);
  }
}

// The swap needs a length strictly below the width, so 2100 x 2100 passes silently. The copy to
// the other cover does not depend on a swap: the first cover is expected to match although only
// the second is set here.
TEST_F(SpecifyPaperSizeTest, SizeInOrderIsKeptWithoutAMessage) {
  ASSERT_EQ(m_sd.SetOptionString("CoverOptions", "Both"), S_OK);
  ASSERT_EQ(m_sd.SetOptionInt("SPCustomPageWidth2nd", 2100), S_OK);
  ASSERT_EQ(m_sd.SetOptionInt("SPCustomPageLength2nd", 2100), S_OK);  // equal is in order
  CDlgSPSpecifyPaperSize2nd dialog(m_info.get(), &m_sd, kPlainDialog, true);
  host::clearMessageBoxes();
  EXPECT_EQ(PressOk(dialog), IDOK);
  EXPECT_TRUE(host::messageBoxes().empty());
  EXPECT_EQ(Int("SPCustomPageWidth2nd"), 2100);
  EXPECT_EQ(Int("SPCustomPageLength2nd"), 2100);
  EXPECT_EQ(Int("SPCustomPageWidth"), 2100);
  EXPECT_EQ(Int("SPCustomPageLength"), 2100);
}

// Typed into the dialog's own spin boxes, 297 x 210 is told, swapped and stays swapped:
// the boxes show the stored size again before the dialog's check writes what they show.
TEST_F(SpecifyPaperSizeTest, TypedSizeIsSwappedAndStaysSwappedInItsTemplate) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CDspDlg>(CSystemUIInfo*, IDataMgr*)> make;
    int widthEdit;
    const char* width;
    const char* length;
    const char* copiedWidth;  // null: no other paper
    const char* copiedLength;
  };
  const Case cases[] = {
      {"Job",
       [](CSystemUIInfo* i, IDataMgr* d) {
         return std::make_unique<pftest::SizeDialog<CDlgSpecifyPaperSize>>(
             i, d, pftest::kJobSizeTemplate, true);
       },
       pftest::kJobWidthEdit, "CustomPageWidth", "CustomPageLength", nullptr, nullptr},
      {"First",
       [](CSystemUIInfo* i, IDataMgr* d) {
         return std::make_unique<pftest::SizeDialog<CDlgSPSpecifyPaperSize>>(
             i, d, pftest::kFirstSizeTemplate, true);
       },
       pftest::kFirstWidthEdit, "SPCustomPageWidth", "SPCustomPageLength", "SPCustomPageWidth2nd",
       "SPCustomPageLength2nd"},
      {"Second",
       [](CSystemUIInfo* i, IDataMgr* d) {
         return std::make_unique<pftest::SizeDialog<CDlgSPSpecifyPaperSize2nd>>(
             i, d, pftest::kSecondSizeTemplate, true);
       },
       pftest::kSecondWidthEdit, "SPCustomPageWidth2nd", "SPCustomPageLength2nd",
       "SPCustomPageWidth", "SPCustomPageLength"},
  };
  host::setUserLocale(0x0407);  // metric units
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(m_sd.SetOptionString("CoverOptions", "Both"), S_OK);
    for (const char* f : {"SPCustomPageWidth", "SPCustomPageWidth2nd", "CustomPageWidth"})
      ASSERT_EQ(m_sd.SetOptionInt(f, 1000), S_OK);
    for (const char* f : {"SPCustomPageLength", "SPCustomPageLength2nd", "CustomPageLength"})
      ASSERT_EQ(m_sd.SetOptionInt(f, 1500), S_OK);
    host::clearMessageBoxes();
    const int paperWrites = m_sd.directWrites["PaperSize"];
    auto dialog = c.make(m_info.get(), &m_sd);
    dialog->SetParentWindow(m_parent);
    std::u16string shownWidth, shownLength;
    // Runs inside Open, while the local variables it captures by reference still exist. The shown
    // texts are read first, since the typing below replaces them.
    host::scriptDialog([&](HWND window) {
      HWND width = GetDlgItem(window, c.widthEdit);
      HWND length = GetDlgItem(window, c.widthEdit + pftest::kLengthEditOffset);
      WCHAR text[32] = {};
      GetWindowTextW(width, text, 32);
      shownWidth = text;
      GetWindowTextW(length, text, 32);
      shownLength = text;
      // Width is typed before length, each after selecting the whole text, so that 297 replaces
      // "100.0" instead of being inserted into it.
      for (auto [edit, typed] : {std::pair{width, u"297"}, std::pair{length, u"210"}}) {
        host::focus(edit);
        SendMessageW(edit, EM_SETSEL, 0, -1);
        host::type(edit, typed);
      }
      // Takes the focus off the length edit before the click, as a user's mouse would, so the edit
      // sees its loss of focus first.
      host::focus(GetDlgItem(window, IDOK));
      host::click(GetDlgItem(window, IDOK));
    });
    EXPECT_EQ(dialog->Open(), IDOK);
    EXPECT_EQ(shownWidth, u"100.0") << "tenths of a millimetre shown in millimetres";
    EXPECT_EQ(shownLength, u"150.0");
    const auto boxes = host::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Custom Size");
    EXPECT_EQ(boxes[0].owner, m_parent);
    // The typed 297 is 2970 in tenths of a millimetre and ends up as the length, while 210 becomes
    // the width of 2100.
    EXPECT_EQ(Int(c.width), 2100);
    EXPECT_EQ(Int(c.length), 2970);
    if (c.copiedWidth != nullptr) {
      EXPECT_EQ(Int(c.copiedWidth), 2100);
      EXPECT_EQ(Int(c.copiedLength), 2970);
    }
    // A null copiedWidth marks the job dialog here, the one case expected to write "PaperSize".
    EXPECT_EQ(m_sd.directWrites["PaperSize"] - paperWrites, c.copiedWidth == nullptr ? 1 : 0);
  }
}

}  // namespace dlg_specifypapersize_test
