// tests/pf/ui/featurecontrols/entry_layouts_test.cpp - the entry controls on their screens
// A user on the sample's device-configuration dialog (the "On" button asking the device,
// "Off" not, the query button also on a read-only sheet), the image-settings tab's icon
// lists (an option's own icon, else the list's default), the fax tab's phone-book button
// (the fax library's phone book before the button's own action), the form and overlay
// dialogs (a browsed file shown in the boxes, names tested at OK only) and the
// installable options' default button.
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_lists.h"
#include "qvui/featurecontrols/fc_radios.h"
#include "qvui/entry/dfaxproxy.h"
#include "qvui/featurecontrols/fc_rowclasses.h"

#include "screen_bench.h"

#include "qvpf/jobowner.h"

#include "host/adcdevice.h"
#include "host/commdlg.h"
#include "host/dfax.h"
#include "host/jobowner.h"
#include "host/messagebox.h"
#include "host/module.h"
#include "host/picture.h"
#include "host/spooler.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace entry_layouts_test {
namespace {

using namespace Qvpf;

class EntryLayoutTest : public pftest::ScreenBenchTest {
 protected:
  HWND Item(int id) { return m_screen->Item(id); }
  std::u16string TextOf(int id) {
    WCHAR text[128] = {};
    const int n = GetWindowTextW(Item(id), text, 128);
    return std::u16string(text, n > 0 ? static_cast<size_t>(n) : 0);
  }
  std::u16string UiString(UINT id) {
    std::u16string text;
    EXPECT_TRUE(m_data.LoadString(id, text));
    return text;
  }
  std::u16string Wide(const char* feature) {
    std::u16string value;
    return SUCCEEDED(m_data.GetOptionWide(feature, value)) ? value : u"(failed)";
  }
};

// --- Device configuration ----------------------------------------------------------------------

class DeviceDialogTest : public EntryLayoutTest {
 protected:
  /// The network library beside the driver, answering as a device that was found.
  void InstallDevice() {
    ASSERT_FALSE(
        host::installDriverLibrary(host::kSamplePrinterName, QV_ADC_NET_BUILT, u"tq7140adc.dll")
            .empty());
    host::adcNetwork().texts = {{"_QVZADC_NetworkAddress", "198.51.100.20"}};
  }
  /// The dialog over a device whose feature set names "BiDirectionalCommunication" as the
  /// setting a query reports in.
  void Open(bool mayChange) {
    m_sd.answers = {{"pfsst_FeatureSet", "TQ"}};
    ASSERT_TRUE(SUCCEEDED(m_data.SetOptionString("BiDirectionalCommunication", "Off")));
    MakeSheet(kSheetKindDevice, mayChange, 2080);
    HWND dialog = m_screen->Dialog();
    ASSERT_NE(m_screen->Add(std::make_unique<CRadioButtons_BiDirectionalCommunication>(
                  m_info.get(), &m_sd, dialog, "RBN_D038_BiDirectionalCommunication")),
              nullptr);
    ASSERT_NE(m_screen->Add(std::make_unique<CButton_GetprinterInfomation>(
                  m_info.get(), &m_sd, dialog, "BTN_D038_GetPrinterInfomation",
                  "DLG_D038_DeviceConfiguration")),
              nullptr);
    ASSERT_NE(m_screen->Add(std::make_unique<CEdit_ADCResult>(m_info.get(), &m_sd, dialog,
                                                              "EDT_D038_ADCResult")),
              nullptr);
    m_screen->InitDone();
  }
  size_t Queries() const { return host::adcNetwork().calls.size(); }
};

TEST_F(DeviceDialogTest, OnAsksTheDeviceBeforeTheChoiceAndOffDoesNot) {
  struct Case {
    const char* name;
    bool device;  ///< a device answers
    int button;   ///< the button clicked
    bool asked;   ///< the network library was called
    const char* after;
    UINT result;  ///< the result text's string, 0 for none
  };
  const Case cases[] = {
      {"OnWithoutADevice", false, 30096, false, "Off", 30108},
      {"OnWithADevice", true, 30096, true, "On", 30107},
      {"Off", true, 30095, false, "Off", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::adcNetwork().calls.clear();
    if (c.device) InstallDevice();  // from the second case on
    if (HasFatalFailure()) return;
    Open(true);
    if (c.button == 30095) CheckRadioButton(m_screen->Dialog(), 30095, 30096, 30096);
    ASSERT_TRUE(host::click(Item(c.button)));
    host::pump();
    EXPECT_EQ(Queries() > 0, c.asked);
    EXPECT_EQ(Current("BiDirectionalCommunication"), c.after);
    EXPECT_EQ(Wide("ADCResult"), c.result != 0 ? UiString(c.result) : u"");
    EXPECT_EQ(TextOf(7353), c.result != 0 ? UiString(c.result) : u"") << "shown at once";
    // The button of the value the query left is the one set.
    EXPECT_EQ(IsDlgButtonChecked(m_screen->Dialog(), 30096),
              std::string(c.after) == "On" ? BST_CHECKED : BST_UNCHECKED);
  }
}

TEST_F(DeviceDialogTest, QueryButtonAsksTheDeviceAlsoOnAReadOnlySheet) {
  InstallDevice();
  if (HasFatalFailure()) return;
  Open(false);
  EXPECT_FALSE(IsWindowEnabled(Item(30096))) << "the choice itself is read-only";
  ASSERT_TRUE(IsWindowEnabled(Item(7351)));
  ASSERT_TRUE(host::click(Item(7351)));
  host::pump();
  EXPECT_GT(Queries(), 0u);
  EXPECT_EQ(Wide("ADCResult"), UiString(30107));
  EXPECT_EQ(Current("BiDirectionalCommunication"), "On");
  EXPECT_TRUE(IsWindowEnabled(Item(7353)));
}

// --- Icon lists --------------------------------------------------------------------------------

// The sample with options whose "*Icon:" is given one value only.
class IconDataMgr : public pftest::ScreenDataMgr {
 public:
  std::vector<std::string> single;  ///< options answering one value
  HRESULT GetOptionKeywordValue(const std::string& feature, const std::string& option,
                                const std::string& keyword,
                                std::vector<std::string>& values) override {
    for (const std::string& s : single)
      if (s == option && keyword == "*Icon:") {
        values = {"RESDLL.Layout"};
        return S_OK;
      }
    return ScreenDataMgr::GetOptionKeywordValue(feature, option, keyword, values);
  }
};

class IconListTest : public EntryLayoutTest {
 protected:
  void SetUp() override {
    EntryLayoutTest::SetUp();
    if (HasFatalFailure()) return;
    m_icons.SetDeviceModelMgr(&m_mgr);
    m_icons.SetLayoutHandler(&m_layout);
    m_icons.SetCstHandler(m_cst.get());
    m_icons.SetResourceHandler(m_resources.get());
    m_icons.description = m_desc.get();
  }
  template <class T>
  void Open(const char* name) {
    MakeSheet(kSheetKindDocument, true, 2081);
    ASSERT_NE(m_screen->Add(std::make_unique<T>(m_info.get(), &m_icons, m_screen->Dialog(), name)),
              nullptr);
    m_screen->InitDone();
    m_screen->Refresh();
    host::pump();
  }
  /// The colour at the middle of row \p row's icon in list \p id: the icon's left edge and
  /// size, the row's height (pixels at 96 dpi).
  COLORREF IconMiddle(int id, int row, int left, int size, int height) {
    const auto picture = host::renderWindow(Item(id));
    EXPECT_TRUE(picture.has_value());
    if (!picture) return 0;
    RECT window{};
    GetWindowRect(Item(id), &window);
    POINT origin{0, 0};
    ClientToScreen(Item(id), &origin);
    // A quarter across (the hue pictures are coloured on their left half), half down.
    return picture->at(origin.x - window.left + left + size / 4,
                       origin.y - window.top + row * height + size / 2);
  }
  IconDataMgr m_icons;
};

TEST_F(IconListTest, AnImageTypeWithoutAnIconShowsTheDefaultOne) {
  m_icons.single = {"Web"};
  Open<CListBox_ImageType>("LST_T017_ImageType");
  if (HasFatalFailure()) return;
  struct Row {
    int row;
    const char* option;
    COLORREF middle;
  };
  const Row rows[] = {
      {0, "Standard", RGB(200, 200, 200)},  // no "*Icon:": 22142
      {1, "Photo", RGB(120, 180, 240)},     // its own 45700: the sky
      {3, "Web", RGB(200, 200, 200)},       // one value only: the default
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.option);
    EXPECT_EQ(IconMiddle(7381, r.row, 18, 36, 38), r.middle);
  }
  // The user's choice of a row is the setting.
  ASSERT_TRUE(host::choose(Item(7381), 4));
  host::pump();
  EXPECT_EQ(Current("ImageType"), "CAD");
}

TEST_F(IconListTest, AHueWithoutAnIconShowsTheDefaultOne) {
  m_icons.single = {"BlueBlack"};
  Open<CListBox_DualColorHue>("LST_T017_DualColorHue");
  if (HasFatalFailure()) return;
  EXPECT_EQ(IconMiddle(7383, 0, 12, 32, 34) & 0xFFFFFF, RGB(200, 0, 0)) << "its own icon";
  EXPECT_EQ(IconMiddle(7383, 1, 12, 32, 34) & 0xFFFFFF, RGB(128, 128, 128)) << "28242";
}

// --- Fax tool ------------------------------------------------------------------------------------

class FaxButtonTest : public EntryLayoutTest {
 protected:
  /// The fax library (or none) beside the plug-in's module and a help file.
  void Install(bool library) {
    auto setup = host::printer(host::kSamplePrinterName);
    ASSERT_TRUE(setup);
    const std::u16string help = std::u16string(host::kDriverFolder) + u"\\tq7140.chm";
    std::ofstream(host::hostPath(help)) << "help";
    setup->dependentFiles.push_back(help);
    host::addPrinter(*setup);
    if (library) {
      ASSERT_FALSE(
          host::installDriverLibrary(host::kSamplePrinterName, QV_DFAX_BUILT, u"tvdfax.dll")
              .empty());
    }
    ASSERT_NE(host::loadDriverModuleStandIn(), nullptr);
    SetPluginModule(GetModuleHandleW(u"pdui.dll"));
  }
  void TearDown() override {
    SetPluginModule(nullptr);
    EntryLayoutTest::TearDown();
  }
};

// The fax button's own action as a test gives it: a dialog that notes what the fax
// library had been asked when it opened.
class ActionDataMgr : public pftest::ScreenDataMgr {
 public:
  HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                 std::vector<std::string>& values) override {
    if (feature == "FaxExeTool" && keyword == "*Action:") {
      values = {"OpenDialog", "DLG_D027_EMailAddress"};
      return S_OK;
    }
    return ScreenDataMgr::GetFeatureKeywordValue(feature, keyword, values);
  }
};

TEST_F(FaxButtonTest, PhoneBookOpensBeforeTheButtonsOwnAction) {
  for (const bool library : {false, true}) {
    SCOPED_TRACE(library ? "library" : "no library");
    host::directFax() = host::DirectFaxScript{};
    Install(library);
    if (HasFatalFailure()) return;
    ActionDataMgr data;
    data.SetDeviceModelMgr(&m_mgr);
    data.SetLayoutHandler(&m_layout);
    data.SetCstHandler(m_cst.get());
    data.SetResourceHandler(m_resources.get());
    data.description = m_desc.get();
    MakeSheet(kSheetKindDocument, true, 1440);
    auto* button = m_screen->Add(std::make_unique<CButton_FaxExeTool>(
        m_info.get(), &data, m_screen->Dialog(), "BTN_T012_FaxExeTool", "TAB_T012_Fax"));
    ASSERT_NE(button, nullptr);
    m_screen->InitDone();
    std::vector<std::string> seen;
    bool opened = false;
    host::scriptDialog([&](HWND) {
      opened = true;
      seen = host::directFax().calls;
    });
    ASSERT_TRUE(host::click(Item(7392)));
    host::pump();
    EXPECT_TRUE(opened) << "the button's own action runs in every case";
    if (library) {
      EXPECT_EQ(seen, (std::vector<std::string>{"SetHelpFax", "uiPhonebook"}));
      EXPECT_EQ(host::directFax().owner, m_screen->Dialog());
    } else {
      EXPECT_FALSE(button->GetProxy()->IsBound());
      EXPECT_TRUE(seen.empty());
    }
    m_screen.reset();
  }
}

// --- Form and overlay dialogs -------------------------------------------------------------------

TEST_F(EntryLayoutTest, BrowsedFileShowsInTheFormDialogsBoxes) {
  struct Case {
    int dialog;
    const char *folder, *name, *browse, *templ, *nameFeature;
    int folderItem, nameItem, browseItem;
  };
  const Case cases[] = {
      {1993, "EDT_D047_Folder", "EDT_D047_FormName", "BTN_D047_Browse",
       "DLG_D047_CreateBackgroundForm", "FormName", 7396, 6131, 7397},
      {2082, "EDT_D053_Folder", "EDT_D053_FormOverlayName", "BTN_D053_Browse",
       "DLG_D053_FormOverlay", "FormOverlayName", 7361, 7363, 7364},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.browse);
    ASSERT_TRUE(SUCCEEDED(m_data.SetOptionWide("FormFolder", u"")));
    ASSERT_TRUE(SUCCEEDED(m_data.SetOptionWide(c.nameFeature, u"")));
    MakeSheet(kSheetKindDocument, true, c.dialog);
    ASSERT_NE(Add<CEditBox_FormFolder>(c.folder), nullptr);
    if (c.dialog == 1993)
      ASSERT_NE(Add<CEditBox_FormName>(c.name), nullptr);
    else
      ASSERT_NE(Add<CEditBox_FormOverlayName>(c.name), nullptr);
    ASSERT_NE(Add<CButton_BrowseForm>(c.browse, std::string(c.templ)), nullptr);
    m_screen->InitDone();
    EXPECT_EQ(TextOf(c.browseItem), UiString(45223) + u"...") << "the shared open-button text";
    host::queueFileDialogPath(u"C:\\Forms\\letter.head.prn");
    ASSERT_TRUE(host::click(Item(c.browseItem)));
    host::pump();
    EXPECT_EQ(Wide("FormFolder"), u"C:\\Forms\\");
    EXPECT_EQ(Wide(c.nameFeature), u"letter.head");
    EXPECT_EQ(TextOf(c.folderItem), u"C:\\Forms\\");
    EXPECT_EQ(TextOf(c.nameItem), u"letter.head");
    EXPECT_EQ(GetFocus(), Item(c.browseItem)) << "the focus back on the button";
  }
}

TEST_F(EntryLayoutTest, FormAndOverlayNamesAreTestedAtOkOnly) {
  struct Case {
    const char* name;
    int dialog;
    bool overlay;
    const char16_t* text;
    bool valid;
  };
  const std::u16string tooLong(64, u'x');  // "FormOverlayName" holds 63, "FormName" 32
  const Case cases[] = {
      {"EmptyFormName", 1993, false, u"", true},
      {"LongFormName", 1993, false, tooLong.c_str(), false},
      {"EmptyOverlayName", 2082, true, u"", true},
      {"LongOverlayName", 2082, true, tooLong.c_str(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::clearMessageBoxes();
    MakeSheet(kSheetKindDocument, true, c.dialog);
    CEditBox* edit = nullptr;
    if (c.overlay)
      edit = Add<CEditBox_FormOverlayName>("EDT_D053_FormOverlayName");
    else
      edit = Add<CEditBox_FormName>("EDT_D047_FormName");
    ASSERT_NE(edit, nullptr);
    const int item = c.overlay ? 7363 : 6131;
    m_screen->InitDone();
    ASSERT_TRUE(host::focus(Item(item)));
    SetWindowTextW(Item(item), c.text);
    ASSERT_TRUE(host::focus(Item(1)));  // leaving the box tests nothing yet
    host::pump();
    if (c.overlay) {
      EXPECT_TRUE(host::messageBoxes().empty());
    }
    host::clearMessageBoxes();
    SetWindowTextW(Item(item), c.text);
    EXPECT_EQ(edit->IsValid(), c.valid);
    EXPECT_EQ(host::messageBoxes().size(), c.valid ? 0u : 1u) << "message 41 at OK";
    if (!c.valid && !host::messageBoxes().empty()) {
      EXPECT_EQ(host::messageBoxes().front().caption, UiString(4067));
    }
  }
}

// --- Installable options' defaults ---------------------------------------------------------------

TEST_F(EntryLayoutTest, DefaultButtonResetsTheOptionsAndTheCreepSizes) {
  MakeSheet(kSheetKindDevice, true, 1872);
  ASSERT_NE(Add<CComboBox_SettingsToChange>("CMB_D032_SettingsToChange"), nullptr);
  ASSERT_NE(Add<CButton_DefaultOptions>("BTN_D032_OptionsDefault",
                                        std::string("DLG_D032_InstallableOptions")),
            nullptr);
  m_screen->InitDone();
  EXPECT_EQ(TextOf(7355), UiString(42604));
  ASSERT_TRUE(SUCCEEDED(m_data.SetOptionInt("NormalPaperCreepSize", 40)));
  ASSERT_TRUE(SUCCEEDED(m_data.SetOptionInt("ThickPaperCreepSize", 50)));
  ASSERT_TRUE(SUCCEEDED(m_data.SetOptionString("NetworkAddress", "192.168.0.10")));
  ASSERT_TRUE(host::click(Item(7355)));
  host::pump();
  EXPECT_EQ(Current("NetworkAddress"), "");
  EXPECT_EQ(Current("NormalPaperCreepSize"), "2");
  EXPECT_EQ(Current("ThickPaperCreepSize"), "3");
}

}  // namespace
}  // namespace entry_layouts_test
