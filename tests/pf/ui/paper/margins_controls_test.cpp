// tests/pf/ui/paper/margins_controls_test.cpp - the margins dialog as a user meets it
// The sample's dialog (layout "DLG_D071_Margins", dialog 1911; its boxes edit the first
// entry) opened modally and scripted: the boxes turn with the orientation, refuse margins
// that reach the paper, show the device's margins when the user's are off; the paper-size
// choice hides the sizes of other entries and resets the margins of a changed size; the
// list names the other sizes and each entry's paper.

#include "qvui/paper/margins.h"

#include "qvpf/cst.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/featurecontrols/fc_lists.h"
#include "qvui/controls/ctrlbase.h"
#include "qvui/screens/dspdlg.h"
#include "screen_bench.h"

#include "host/messagebox.h"
#include "host/system.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace margins_controls_test {
namespace {

using namespace Qvpf;

// These tests drive the margins dialog through its window and then check what reached the settings
// in m_sd. Each one puts values in m_sd, hands a script to Run, which opens the dialog modally,
// and compares the box texts, the recorded message boxes and the stored values. Stored margins are
// tenths of a millimetre while the boxes show millimetres, so 150 reads as "15.0". Two further
// checks call the paper-size constraint handler and the entry list directly, with no dialog open.
constexpr char kTemplate[] = "DLG_D071_Margins";
constexpr int kPaper = 5123;
// These ids name boxes by their place on screen, not by the stored side: in landscape the kLeft
// box edits MarginsEntry1_Bottom.
constexpr int kLeft = 5125, kRight = 5129, kTop = 5133, kBottom = 5137;
constexpr int kLeftLabel = 5124;

class MarginsDialogTest : public pftest::ScreenBenchTest {
 protected:
  void SetUp() override {
    pftest::ScreenBenchTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // before m_sd is used here.
    if (HasFatalFailure()) return;
    host::setUserLocale(0x0407);  // millimetres
    // The tests count recorded boxes, so the record must start empty.
    host::clearMessageBoxes();
    Set("MarginsEntryList", "MarginsEntry1_PaperSize");
    // Through the store: the entry keeps A4's paper number and reads A4 back.
    Set("MarginsEntry1_PaperSize", "A4");
    Set("Orientation", "Portrait");
    Set("SpecifyMargins", "On");
  }
  // A failed ASSERT here leaves only this helper; the calling test is marked failed but runs on.
  void Set(const char* feature, const std::string& value) {
    ASSERT_EQ(m_sd.SetOptionString(feature, value), S_OK) << feature << " " << value;
  }
  // The result code is ignored; -1, which no test expects, stands for a value that was not
  // written.
  int32_t Int(const char* feature) {
    int32_t value = -1;
    m_sd.GetOptionInt(feature, value);
    return value;
  }
  std::u16string Text(UINT id) {
    std::u16string text;
    m_sd.LoadString(id, text);
    return text;
  }
  /// Types \p text into box \p id and leaves it for the next box.
  static void Enter(HWND dialog, int id, std::u16string_view text) {
    // An edit is checked and stored when the box loses focus, so typing alone is not enough.
    // Selecting 0 to -1 marks the whole text, which the typed text then replaces. Focus moves to
    // kTop, or to kBottom when kTop itself is edited, so it really leaves the box.
    HWND box = GetDlgItem(dialog, id);
    host::focus(box);
    SendMessageW(box, EM_SETSEL, 0, -1);
    host::type(box, text);
    host::focus(GetDlgItem(dialog, id == kTop ? kBottom : kTop));
    host::pump();
  }
  // Open is modal and returns only once the dialog closes, so the script is registered first and
  // runs while Open is waiting. Cancel then ends the dialog unless the script already closed it.
  // Edits accepted on leaving a box are still in m_sd after this Cancel, which the tests rely on
  // when they read values after Run.
  void Run(const std::function<void(HWND)>& script) {
    CDspDlg dialog(m_info.get(), &m_sd, kTemplate, true);
    host::scriptDialog([&](HWND window) {
      host::pump();
      script(window);
      if (IsWindow(window)) host::click(GetDlgItem(window, IDCANCEL));
    });
    dialog.Open();
  }
};

TEST_F(MarginsDialogTest, LandscapeLeftBoxEditsTheBottomMarginUnderTheLeftLabel) {
  Set("Orientation", "Landscape");
  Set("MarginsEntry1_Left", "100");
  Set("MarginsEntry1_Bottom", "150");
  Set("MarginsEntry1_Top", "2000");
  std::u16string shown, label;
  std::vector<host::MessageBoxRecord> tooMuch;
  Run([&](HWND dialog) {
    shown = host::itemText(dialog, kLeft);
    label = host::itemText(dialog, kLeftLabel);
    // 2000 of the top box plus 1000 reach A4's length of 2970.
    Enter(dialog, kLeft, u"100.0");
    // A copy taken between the two edits separates their messages: one after "100.0", and still
    // one in total after "90.0" because 2000 + 900 = 2900 is below 2970.
    tooMuch = host::messageBoxes();
    Enter(dialog, kLeft, u"90.0");
  });
  EXPECT_EQ(shown, u"15.0");
  std::u16string leftName;
  ASSERT_TRUE(m_sd.GetFeatureDisplayName("MarginsEntry1_Left", leftName));
  // The first character of the display name is left out of the comparison; the label only has to
  // contain the rest.
  EXPECT_NE(label.find(leftName.substr(1)), std::u16string::npos) << "the left side's label";
  ASSERT_EQ(tooMuch.size(), 1u);
  EXPECT_EQ(tooMuch[0].caption, Text(4107));
  EXPECT_EQ(host::messageBoxes().size(), 1u) << "2000 + 900 leave room";
  EXPECT_EQ(Int("MarginsEntry1_Bottom"), 900);
  // The left margin keeps its 100, proving that the left box wrote to the bottom side only.
  EXPECT_EQ(Int("MarginsEntry1_Left"), 100);
}

TEST_F(MarginsDialogTest, PairReachingTheA4WidthIsRefusedOneTenthLessIsTaken) {
  Set("MarginsEntry1_Left", "1000");
  Set("MarginsEntry1_Right", "0");
  // One typed right margin, with the message count and the stored tenths expected after it.
  struct Case {
    const char16_t* typed;
    size_t messages;
    int32_t stored;
  };
  // A4 is 2100 wide and the left margin is 1000: 1000 + 1100 = 2100 already counts as reaching the
  // paper, while 1000 + 1099 = 2099 passes.
  const Case cases[] = {{u"110.0", 1, 0}, {u"109.9", 0, 1099}};
  for (const Case& c : cases) {
    // The range copies exactly five characters, so each typed text must be at least that long.
    SCOPED_TRACE(std::string(c.typed, c.typed + 5));
    host::clearMessageBoxes();
    // Restored for each case so that a value stored by one cannot pass for the result of the next.
    Set("MarginsEntry1_Right", "0");
    std::u16string after;
    Run([&](HWND dialog) {
      Enter(dialog, kRight, c.typed);
      after = host::itemText(dialog, kRight);
    });
    ASSERT_EQ(host::messageBoxes().size(), c.messages);
    if (c.messages != 0) {
      EXPECT_EQ(host::messageBoxes()[0].caption, Text(4107));
      EXPECT_EQ(after, u"0.0") << "the edit undone";
    }
    EXPECT_EQ(Int("MarginsEntry1_Right"), c.stored);
  }
}

TEST_F(MarginsDialogTest, OkWithMarginsReachingThePaperStaysOpen) {
  Set("MarginsEntry1_Left", "1000");
  // m_sd accepts this pair although it fills the 2100 width, so the dialog opens with it and the
  // check on OK is what must catch it.
  Set("MarginsEntry1_Right", "1100");
  bool open = false;
  Run([&](HWND dialog) {
    host::click(GetDlgItem(dialog, IDOK));
    // Read inside the script, because Run cancels the dialog straight afterwards.
    open = IsWindow(dialog) && IsWindowVisible(dialog);
  });
  EXPECT_TRUE(open);
  ASSERT_FALSE(host::messageBoxes().empty());
  EXPECT_EQ(host::messageBoxes()[0].caption, Text(4107));
}

TEST_F(MarginsDialogTest, DeviceMarginsShowZeroDimmedWithoutMargins) {
  // A value unlike both expected texts: "12.0" in the left box would mean the user's margin is
  // shown instead of the device's.
  Set("MarginsEntry1_Left", "120");
  Set("SpecifyMargins", "Off");
  for (const char* mode : {"None", "Standard"}) {
    SCOPED_TRACE(mode);
    Set("Margins", mode);
    std::vector<std::u16string> shown;
    std::vector<bool> enabled;
    Run([&](HWND dialog) {
      for (int id : {kLeft, kRight, kTop, kBottom}) {
        shown.push_back(host::itemText(dialog, id));
        enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE);
      }
      Enter(dialog, kLeft, u"99.0");  // leaving a read-only view does nothing
    });
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_FALSE(enabled[i]) << i;
      if (std::string(mode) == "None") {
        EXPECT_EQ(shown[i], u"0.0") << i;
      }
    }
    // A4's printable origin of 100 dots at 600 dpi is 4.2 mm from each edge.
    if (std::string(mode) == "Standard") {
      EXPECT_EQ(shown[0], u"4.2");
    }
    EXPECT_EQ(Int("MarginsEntry1_Left"), 120);
  }
}

TEST_F(MarginsDialogTest, PaperOfAnotherEntryIsHiddenAndAChangedPaperResetsItsMargins) {
  Set("MarginsEntry3_PaperSize", "LETTER");
  CCstHandler_PrintMarginsPaperSize handler(m_sd.GetCstHandler(), &m_sd);
  CCstOptionsInfo states;
  ASSERT_TRUE(handler.GetConstrainedOptions(0, 0, "MarginsEntry1_PaperSize", states));
  bool letterHidden = false, a4Hidden = false;
  for (const auto& e : states.GetList()) {
    letterHidden = letterHidden || (e.option == "LETTER" && e.state == kCstHide);
    a4Hidden = a4Hidden || (e.option == "A4" && e.state == kCstHide);
  }
  EXPECT_TRUE(letterHidden) << "entry 3's size";
  EXPECT_FALSE(a4Hidden) << "the entry's own size";

  // Nonzero values on all four sides, so that the zeros checked after the dialog can only come
  // from the reset.
  for (const char* side :
       {"MarginsEntry1_Left", "MarginsEntry1_Right", "MarginsEntry1_Top", "MarginsEntry1_Bottom"})
    Set(side, "70");
  std::vector<std::u16string> items;
  Run([&](HWND dialog) {
    HWND combo = GetDlgItem(dialog, kPaper);
    const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      WCHAR text[128] = {};
      SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    CDspInfo* info = nullptr;
    for (CCtrlBase* control : CDspBasic::FromWindow(dialog)->GetControls())
      if (control->GetControlWindow() == combo) info = control->GetDspInfo();
    // Inside the lambda a failed ASSERT ends only the script; Run still cancels the dialog and the
    // test goes on.
    ASSERT_NE(info, nullptr);
    int a5 = -1;
    // The combo has no rows for hidden sizes, so an option's index can differ from its row;
    // CountVisibleOptions turns one into the other.
    for (uint32_t i = 0; i < info->GetOptionCount(); ++i)
      if (info->GetOptionName(i) == "A5") a5 = static_cast<int>(info->CountVisibleOptions(i));
    ASSERT_GE(a5, 0) << count << " rows";
    host::choose(combo, a5);
  });
  std::u16string letter;
  ASSERT_TRUE(m_sd.GetOptionDisplayName("PaperSize", "LETTER", letter));
  for (const auto& item : items) EXPECT_NE(item, letter);
  EXPECT_TRUE(host::messageBoxes().empty()) << "the reset is silent";
  for (const char* side :
       {"MarginsEntry1_Left", "MarginsEntry1_Right", "MarginsEntry1_Top", "MarginsEntry1_Bottom"})
    EXPECT_EQ(Int(side), 0) << side << ": its \"*DefaultOption:\"";
  std::string paper;
  ASSERT_EQ(m_sd.GetOptionString("MarginsEntry1_PaperSize", paper), S_OK);
  EXPECT_EQ(paper, "A5") << "the chosen size stored";
}

TEST_F(MarginsDialogTest, ListNamesTheOtherSizesAndEachEntrysPaper) {
  Set("MarginsEntry2_PaperSize", "NotDefined");
  // The list is built without a parent window, as only its texts are asked for.
  CListBox_MarginsEntry list(m_info.get(), &m_sd, nullptr, "LST_D071_MarginsEntryList");
  std::u16string a4, notSet;
  ASSERT_TRUE(m_sd.GetOptionDisplayName("PaperSize", "A4", a4));
  ASSERT_TRUE(m_sd.GetOptionDisplayName("MarginsEntry_OtherSize", "NotDefined", notSet));
  EXPECT_EQ(list.GetEntryText("MarginsEntry_OtherSize"), Text(35407));
  // An entry without a paper takes its text from the "NotDefined" option of
  // MarginsEntry_OtherSize, whereas entry 1, set to A4 in SetUp, takes its name from PaperSize.
  EXPECT_EQ(list.GetEntryText("MarginsEntry2_PaperSize"), notSet);
  EXPECT_EQ(list.GetEntryText("MarginsEntry1_PaperSize"), a4);
}

}  // namespace
}  // namespace margins_controls_test
