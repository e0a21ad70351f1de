// tests/pf/ui/paper/profilepage_test.cpp - the colour profile page over the sample
// Profiles written with icc_writer.h into the stand-in's colour folder: the check's codes
// and the captions of their messages at page activation, a stored file that was deleted,
// browsing by a scripted user (a refused printer profile, then a monitor profile), the
// combo's list with the file's title, Defaults, the drop-down width, and the constraint
// views' verdict and default solution for a refused file.
#include "screen_bench.h"

#include "icc_writer.h"
#include "qvpf/cst.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/paper/paperscreens.h"
#include "win/user.h"

#include "host/commdlg.h"
#include "host/host.h"
#include "host/messagebox.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace profilepage_test {
namespace {

using namespace Qvpf;

constexpr char kPage[] = "CTAB_C002_ProFileSettings";
// Items of template 2015.
constexpr int kMonitorCombo = 6604, kBrowseMonitor = 6605, kDefaults = 6609;
// Has no trailing backslash: Put and the tests add one, and the browse dialog's initial folder is
// compared with the text as it stands.
const std::u16string kFolder = u"C:\\Windows\\System32\\Spool\\Drivers\\Color";

class ProfilePageTest : public pftest::ScreenBenchTest {
 protected:
  void SetUp() override {
    ScreenBenchTest::SetUp();
    if (HasFatalFailure()) return;
    host::clearMessageBoxes();
    m_info = MakeInfo(kSheetKindDocument);
  }

 public:
  /// Writes \p bytes as \p name in the colour folder. \returns its Windows path.
  std::u16string Put(const std::string& name, const pftest::IccBytes& bytes) {
    // hostPath maps the Windows path to a real file, whose folders are made first because the
    // stream does not create them. The temporary stream closes at the end of its statement, so the
    // file is complete when the path is returned. A second call with the same name replaces the
    // file.
    const std::u16string path = kFolder + u"\\" + host::fromUtf8(name);
    const auto file = host::hostPath(path);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    return path;
  }
  // Public, like Put and Printer, because the lambdas of the activation table reach them through a
  // ProfilePageTest reference. A test body belongs to a derived class, and C++ refuses it
  // protected members through a reference to the base.
  std::u16string Monitor() { return Put("monitor.icc", pftest::iccDisplayProfile()); }
  // Carries the device class "prtr", which is what gets it refused where a monitor profile passes.
  std::u16string Printer() {
    return Put("printer.icc", pftest::iccProfile("prtr", "RGB ", "Lab ", {}));
  }

 protected:
  // A failed ASSERT in a helper leaves only the helper; the calling test is marked as failed but
  // runs on.
  void Set(const char* feature, const char* option) {
    ASSERT_TRUE(SUCCEEDED(m_sd.SetOptionString(feature, option))) << feature << "=" << option;
  }
  void SetText(const char* feature, const std::u16string& text) {
    ASSERT_TRUE(SUCCEEDED(m_sd.SetOptionWide(feature, text))) << feature;
  }
  std::u16string Text(const char* feature) {
    std::u16string text;
    // The marker keeps a failed read apart from a setting that is empty, which several tests
    // expect.
    return SUCCEEDED(m_sd.GetOptionWide(feature, text)) ? text : u"(failed)";
  }
  // The path is stored here without a check, so a missing or unusable file gets in and is met only
  // when the page is activated.
  void StoreMonitor(const std::u16string& path) {
    Set("ProFileSettings", "ICCFile");
    Set("ProfileMonitor", "FileName");
    SetText("MonitorICCSetting", path);
  }
  void Activate() {
    // The page object gets its activation message by hand and no dialog is opened, so the effects
    // to look at are the message boxes and the settings.
    CDlgProFileSettings page(m_info.get(), &m_sd, kPage, true);
    CMsgInfo active(WM_NOTIFY, 0, 0, nullptr);
    page.OnSetActive(active);
  }
  /// The page's template run as a dialog by \p script.
  void RunPage(const std::function<void(HWND)>& script) {
    CDspDlg dialog(m_info.get(), &m_sd, kPage, true);
    // The script is queued before Open, which runs the dialog and returns once it has closed.
    // Pumping first lets pending messages settle before the script looks at the controls. Cancel
    // then ends the dialog, and EndDialog is the fallback if the click left it open, as Open would
    // otherwise not return.
    host::scriptDialog([&](HWND d) {
      host::pump();
      script(d);
      host::click(GetDlgItem(d, IDCANCEL));
      if (IsWindow(d)) EndDialog(d, IDCANCEL);
    });
    dialog.Open();
  }
  std::vector<std::u16string> Captions() {
    std::vector<std::u16string> out;
    for (const auto& box : host::messageBoxes()) out.push_back(box.caption);
    return out;
  }

  std::unique_ptr<CSystemUIInfo> m_info;
};

TEST_F(ProfilePageTest, ActivationDropsAStoredFileThatNoLongerPasses) {
  // Each refusal ends alike: one box, the path emptied and "ProfileMonitor" back at "None". The
  // 100-byte file is shorter than the 128-byte header of an ICC profile, the signature row hands
  // "abcd" to the writer, and the long name has 104 characters, which makes a path of 144.
  const struct {
    const char* name;
    std::function<std::u16string(ProfilePageTest&)> make;
    const char16_t* caption;  ///< nullptr: accepted, nothing shown
    const char16_t* shownName;
  } cases[] = {
      {"accepted", [](ProfilePageTest& t) { return t.Monitor(); }, nullptr, nullptr},
      {"missing", [](ProfilePageTest&) { return kFolder + u"\\gone.icc"; }, u"Profile Not Found",
       u"gone.icc"},
      {"100-byte header",
       [](ProfilePageTest& t) { return t.Put("short.icc", pftest::IccBytes(100, 0)); },
       u"File Not Usable", u"short.icc"},
      {"bad signature",
       [](ProfilePageTest& t) {
         return t.Put("sig.icc", pftest::iccProfile("mntr", "RGB ", "XYZ ", {}, "abcd"));
       },
       u"File Not Usable", u"sig.icc"},
      {"printer class", [](ProfilePageTest& t) { return t.Printer(); }, u"File Not Usable",
       u"printer.icc"},
      {"past the length",
       [](ProfilePageTest& t) {
         return t.Put(std::string(100, 'l') + ".icc", pftest::iccDisplayProfile());
       },
       u"Profile Name Too Long", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host::clearMessageBoxes();
    // The file must be in the folder before its path is stored and the page activated. Files of
    // earlier rows stay there, but no setting names them any more.
    const std::u16string path = c.make(*this);
    StoreMonitor(path);
    Activate();
    if (c.caption == nullptr) {
      EXPECT_TRUE(host::messageBoxes().empty());
      EXPECT_EQ(Text("MonitorICCSetting"), path);
      EXPECT_EQ(Setting("ProfileMonitor"), "FileName");
      continue;
    }
    ASSERT_EQ(host::messageBoxes().size(), 1u);
    EXPECT_EQ(host::messageBoxes()[0].caption, c.caption);
    const std::u16string name =
        c.shownName != nullptr ? c.shownName : path.substr(path.rfind(u'\\') + 1);
    EXPECT_NE(host::messageBoxes()[0].text.find(name), std::u16string::npos);
    EXPECT_EQ(host::messageBoxes()[0].text.find(u"Color\\"), std::u16string::npos)
        << "only the name after the last backslash";
    EXPECT_EQ(Text("MonitorICCSetting"), u"");
    EXPECT_EQ(Setting("ProfileMonitor"), "None");
  }
}

TEST_F(ProfilePageTest, ActivationResetsTheInputImageToTheMonitorAndLeavesPrinterColours) {
  Set("ProFileSettings", "ICCFile");
  Set("ProfileInputImage", "FileName");
  SetText("InputImageICCSetting", kFolder + u"\\gone.icc");
  Activate();
  EXPECT_EQ(Captions(), std::vector<std::u16string>{u"Profile Not Found"});
  // The input image falls back to "Monitor", whereas a refused monitor profile falls back to
  // "None".
  EXPECT_EQ(Setting("ProfileInputImage"), "Monitor");
  EXPECT_EQ(Text("InputImageICCSetting"), u"");

  // Without "ICCFile" nothing is checked.
  host::clearMessageBoxes();
  Set("ProFileSettings", "Printer");
  Set("ProfileInputImage", "FileName");
  SetText("InputImageICCSetting", kFolder + u"\\gone.icc");
  Activate();
  EXPECT_TRUE(host::messageBoxes().empty());
  EXPECT_EQ(Setting("ProfileInputImage"), "FileName");
}

TEST_F(ProfilePageTest, APathWithoutABackslashIsNamedWhole) {
  ShowProfileFileError(&m_sd, nullptr, u"nofolder.icc", -2);
  ASSERT_EQ(host::messageBoxes().size(), 1u);
  EXPECT_NE(host::messageBoxes()[0].text.find(u"nofolder.icc"), std::u16string::npos);
  ShowProfileFileError(&m_sd, nullptr, u"", -2);
  EXPECT_EQ(host::messageBoxes().size(), 1u) << "an empty path shows nothing";
}

TEST_F(ProfilePageTest, BrowsingRefusesAPrinterProfileAndReopensTheDialog) {
  const std::u16string printer = Printer(), monitor = Monitor();
  // The two paths answer the file dialog in turn: the refused printer profile makes the page ask
  // again, and the second dialog gets the monitor profile. Their order is what the test depends
  // on.
  host::queueFileDialogPath(printer);
  host::queueFileDialogPath(monitor);
  std::vector<std::u16string> before, after, reset;
  // -2 is neither an index nor CB_ERR, which is -1, so a script that never ran shows up in the
  // comparisons.
  LRESULT selected = -2, afterDefaults = -2;
  RunPage([&](HWND d) {
    HWND box = GetDlgItem(d, kMonitorCombo);
    before = host::comboItems(box);
    host::click(GetDlgItem(d, kBrowseMonitor));
    host::pump();
    after = host::comboItems(box);
    selected = SendMessageW(box, CB_GETCURSEL, 0, 0);
    host::click(GetDlgItem(d, kDefaults));
    host::pump();
    reset = host::comboItems(box);
    afterDefaults = SendMessageW(box, CB_GETCURSEL, 0, 0);
  });
  EXPECT_EQ(Captions(), std::vector<std::u16string>{u"File Not Usable"});
  const auto dialogs = host::fileDialogs();
  ASSERT_EQ(dialogs.size(), 2u) << "the dialog again after the refused file";
  for (const auto& record : dialogs) {
    EXPECT_EQ(record.flags, 0x1804u);
    EXPECT_EQ(record.initialFolder, kFolder);
    EXPECT_EQ(record.title, u"Choose a Colour Profile");
    EXPECT_EQ(record.filters,
              (std::vector<std::u16string>{u"Colour profiles (*.icc)", u"*.icc",
                                           u"Colour profiles, short names (*.icm)", u"*.icm"}));
  }
  const std::vector<std::u16string> options = {u"None", u"sRGB (built in)", u"Profile file"};
  EXPECT_EQ(before, options);
  std::vector<std::u16string> withTitle = options;
  withTitle.push_back(u"monitor.icc");
  EXPECT_EQ(after, withTitle);
  // The three options take the indices 0 to 2, so the title added at the end has index 3.
  EXPECT_EQ(selected, 3) << "the file's title is selected";
  EXPECT_EQ(reset, options) << "Defaults drops the file";
  EXPECT_EQ(afterDefaults, 1) << "the default sRGB";
  EXPECT_EQ(Text("MonitorICCSetting"), u"");
}

TEST_F(ProfilePageTest, BrowsingStoresAnAcceptedFileAndLabelsTheButton) {
  const std::u16string monitor = Monitor();
  host::queueFileDialogPath(monitor);
  std::u16string label;
  RunPage([&](HWND d) {
    label.resize(64);
    // GetWindowTextW returns the length without the terminating null, so the second resize cuts
    // the 64-character buffer down to the text.
    label.resize(
        static_cast<size_t>(GetWindowTextW(GetDlgItem(d, kBrowseMonitor), label.data(), 64)));
    host::click(GetDlgItem(d, kBrowseMonitor));
    host::pump();
  });
  EXPECT_EQ(label, u"&Browse...");
  EXPECT_TRUE(host::messageBoxes().empty());
  // Browsing stores the choice at once: RunPage leaves the dialog by Cancel, and the file is still
  // set.
  EXPECT_EQ(Text("MonitorICCSetting"), monitor);
  EXPECT_EQ(Setting("ProfileMonitor"), "FileName");
}

TEST_F(ProfilePageTest, TheDropDownFitsTheTitleOnlyWithTheExtension) {
  const std::u16string wide =
      Put("a-monitor-profile-with-a-long-name.icc", pftest::iccDisplayProfile());
  for (const char* extension : {"Off", "On"}) {
    SCOPED_TRACE(extension);
    m_sd.answers["pfsst_UseComboBoxExtension"] = extension;
    StoreMonitor(wide);
    int dropped = 0, box = 0;
    RunPage([&](HWND d) {
      HWND combo = GetDlgItem(d, kMonitorCombo);
      // WM_COMMAND carries the notification in the high word and the control's id in the low word,
      // with the control's handle beside them. Sent straight to the dialog, it runs the page's
      // handling of the drop-down without a user opening the list.
      SendMessageW(d, WM_COMMAND, static_cast<WPARAM>((CBN_DROPDOWN << 16) | kMonitorCombo),
                   reinterpret_cast<LPARAM>(combo));
      dropped = static_cast<int>(SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0));
      RECT r{};
      GetWindowRect(combo, &r);
      box = r.right - r.left;
    });
    if (std::string(extension) == "On")
      EXPECT_GT(dropped, box) << "widened to the long title";
    else
      EXPECT_LE(dropped, box);
  }
  m_sd.answers.erase("pfsst_UseComboBoxExtension");
}

TEST_F(ProfilePageTest, ARefusedFileInAConstraintPassIsASilentChangeWithTheDefault) {
  SetText("MonitorICCSetting", kFolder + u"\\gone.icc");
  CCstHandler_ProFile_ComboBox combo(m_sd.GetCstHandler(), &m_sd, nullptr);
  CWhyCstInfo why;
  // The check itself shows the box, empties the path and marks the choice as a silent change;
  // GetFinalSolutions then offers the default in its place. The two calls together show one box,
  // as the captions below prove.
  ASSERT_TRUE(combo.CheckOption(0, 0, "ProfileMonitor", "FileName", why, false));
  EXPECT_EQ(why.GetState(), kCstSilentChange);
  CFinalSolutionsInfo solutions;
  ASSERT_TRUE(combo.GetFinalSolutions(0, 0, "ProfileMonitor", "FileName", solutions));
  EXPECT_TRUE(solutions.Contains("ProfileMonitor", "SRGB"));
  EXPECT_EQ(Text("MonitorICCSetting"), u"");
  EXPECT_EQ(Captions(), std::vector<std::u16string>{u"Profile Not Found"});

  // The switch to "ICCFile" checks the input image's file; another choice checks none.
  host::clearMessageBoxes();
  Set("ProfileInputImage", "FileName");
  SetText("InputImageICCSetting", kFolder + u"\\gone.icc");
  CCstHandler_ProFile_RadioButtons radios(m_sd.GetCstHandler(), &m_sd, nullptr);
  CWhyCstInfo other;
  // The missing file is left alone by this choice, so the single box and the emptied path below
  // belong to the "ICCFile" check that follows.
  ASSERT_TRUE(radios.CheckOption(0, 0, "ProFileSettings", "Printer", other, false));
  EXPECT_NE(other.GetState(), kCstSilentChange);
  CWhyCstInfo icc;
  ASSERT_TRUE(radios.CheckOption(0, 0, "ProFileSettings", "ICCFile", icc, false));
  EXPECT_EQ(icc.GetState(), kCstSilentChange);
  CFinalSolutionsInfo final;
  ASSERT_TRUE(radios.GetFinalSolutions(0, 0, "ProFileSettings", "ICCFile", final));
  // In a constraint pass the solution for the input image is "None", not the "Monitor" that page
  // activation sets.
  EXPECT_TRUE(final.Contains("ProfileInputImage", "None"));
  EXPECT_EQ(Text("InputImageICCSetting"), u"");
  EXPECT_EQ(Captions(), std::vector<std::u16string>{u"Profile Not Found"});
}

}  // namespace
}  // namespace profilepage_test
