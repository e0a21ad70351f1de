// tests/pf/ui/screens/dspdlg_test.cpp - modal dialog screens run by a scripted user: the
// preparation, OK refused while a control is invalid, the close box committing first,
// the ids 1 and 2 never reaching a control, and a template without a dialog
#include "qvui/screens/dspdlg.h"

#include "screen_bench.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dspdlg_test {
namespace {

using namespace Qvpf;

constexpr char kDialog[] = "DLG_D901_Screen";

class DspDlgTest : public pftest::ScreenBenchTest {
 protected:
  // A recording control on the running dialog, added as its screen adds controls.
  pftest::RecordingControl* AddRecording(HWND dialog, const std::string& name,
                                         const std::string& tag) {
    auto* c = new pftest::RecordingControl(m_info.get(), &m_sd, dialog, name, tag, &m_log);
    CDspBasic::FromWindow(dialog)->AddControl(c);
    return c;
  }
};

TEST_F(DspDlgTest, OpensPreparedAndEndsWithOk) {
  std::vector<std::string> defaults;
  ASSERT_EQ(m_sd.GetFeatureKeywordValue("Units", "DefaultOption", defaults), S_OK);
  ASSERT_FALSE(defaults.empty());
  ASSERT_EQ(m_sd.SetOptionString("Units", defaults[0] == "Inches" ? "Millimeter" : "Inches"), S_OK);
  CDspDlg dialog(m_info.get(), &m_sd, kDialog, true);
  std::u16string title, first;
  std::string units, display;
  size_t controls = 0;
  host::scriptDialog([&](HWND window) {
    WCHAR text[64] = {};
    GetWindowTextW(window, text, 64);
    title = text;
    GetDlgItemTextW(window, 1421, text, 64);
    first = text;
    units = Setting("Units");
    display = Setting("CurrentDisplay");
    controls = dialog.GetControls().size();
    host::click(GetDlgItem(window, IDOK));
  });
  const int refreshes = m_sd.constraintRefreshes;
  EXPECT_EQ(dialog.Open(), IDOK);
  EXPECT_EQ(title, u"Screen Settings");
  EXPECT_EQ(first, u"2-Sided Printing");
  EXPECT_EQ(units, defaults[0]) << "the description's default unit before the controls";
  EXPECT_EQ(display, kDialog);
  EXPECT_EQ(controls, 2u);
  EXPECT_GT(m_sd.constraintRefreshes, refreshes);
  ASSERT_EQ(host::dialogs().size(), 1u);
  EXPECT_EQ(host::dialogs()[0].templateName, u"#1420");
}

TEST_F(DspDlgTest, InvalidOkStaysAndTheCloseBoxCommitsThenCancels) {
  CDspDlg dialog(m_info.get(), &m_sd, kDialog, true);
  bool openAfterOk = false;
  host::scriptDialog([&](HWND window) {
    AddRecording(window, "TXT_D901_Duplex", "duplex")->valid = false;
    host::click(GetDlgItem(window, IDOK));
    host::pump();
    openAfterOk = IsWindow(window) && IsWindowVisible(window);
    m_log.clear();
    host::close(window);
  });
  EXPECT_EQ(dialog.Open(), IDCANCEL);
  EXPECT_TRUE(openAfterOk);
  EXPECT_EQ(m_log, std::vector<std::string>{"commit duplex"});
}

TEST_F(DspDlgTest, IdsOneAndTwoNeverReachAControl) {
  struct Case {
    WORD id;
    INT_PTR result;
  };
  for (const Case& c : {Case{IDOK, IDOK}, Case{IDCANCEL, IDCANCEL}}) {
    CDspDlg dialog(m_info.get(), &m_sd, kDialog, true);
    host::scriptDialog([&](HWND window) {
      auto* control = AddRecording(window, "TXT_D901_Duplex", "duplex");
      // From the control's own window, as a control of that id would send it.
      SendMessageW(window, WM_COMMAND, c.id, reinterpret_cast<LPARAM>(control->GetControlWindow()));
    });
    m_log.clear();
    EXPECT_EQ(dialog.Open(), c.result);
    for (const std::string& line : m_log) EXPECT_NE(line, "command duplex") << c.id;
  }
}

TEST_F(DspDlgTest, TemplateWithoutDialogIsNotShown) {
  CDspDlg bare(m_info.get(), &m_sd, "DLG_D903_NoResource", true);
  EXPECT_EQ(bare.Open(), -1);
  EXPECT_EQ(bare.Create(), 0) << "a dialog is never a page";
  EXPECT_TRUE(host::dialogs().empty());
}

}  // namespace
}  // namespace dspdlg_test
