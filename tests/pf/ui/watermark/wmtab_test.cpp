// tests/pf/ui/watermark/wmtab_test.cpp - the watermark/form tab in the sheet
// The sample's "TAB_T014_WatermarkForm" (dialog 1950) runs in the core UI's sheet beside
// the general tab, over the fuller predefined list (two user watermarks fit) and the
// sample printer's user store, and a scripted user acts on it: the list and its choice,
// the current-watermark check on activation, New on a full list, Delete, Defaults, the
// emphasis-print question, the double click, the form registration (its open dialog as
// the stand-in records it; the sending itself is the registration command's, answered by
// the bench) and the anti-copy marking button. The controls and the editor they open work
// on the bench's own watermark list. The pictures are remade with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures/pdui build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*WmTabGolden*'
#include "screen_bench.h"
#include "wm_editor.h"

#include "golden_picture.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/ctrcreator.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_lists.h"
#include "qvui/layout/layoutscreens.h"
#include "qvui/watermark/wmscreens.h"
#include "win/system.h"

#include "host/commdlg.h"
#include "host/messagebox.h"
#include "host/picture.h"
#include "host/propsheet.h"
#include "host/system.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace wmtab_test {
namespace {

using namespace Qvpf;

constexpr char kWmTab[] = "TAB_T014_WatermarkForm";
constexpr char kGeneralTab[] = "TAB_T019_General";
// Items of dialog 1950.
constexpr int kListLabel = 5500, kList = 5501, kNew = 5502, kEdit = 5503, kDelete = 5504,
              kPreview = 5505, kDefaults = 5506, kFormName = 7021, kRegister = 7022,
              kQuillmark = 7023;

// The registration answers as the test says and records the files it was given.
struct Registrations {
  bool answer = true;
  std::vector<std::u16string> paths;
};

class BenchRegisterForm : public CButton_OpenRegisterForm {
 public:
  BenchRegisterForm(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                    std::string templ, Registrations* registrations)
      : CButton_OpenRegisterForm(owner, data, dialog, name, std::move(templ)),
        m_registrations(registrations) {}
  bool RegisterForm(const std::u16string& path) override {
    m_registrations->paths.push_back(path);
    return m_registrations->answer;
  }

 private:
  Registrations* m_registrations;
};

// What an opened editor showed: its name box, then Cancel.
struct EditorVisit {
  std::string target;
  std::string isNew;
  std::u16string name;
};

// New and Edit open the bench's editor over the bench's list in place of the process's.
template <class Base>
class BenchOpener : public Base {
 public:
  BenchOpener(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
              std::string templ, CWaterMarkList* list, std::vector<EditorVisit>* visits)
      : Base(owner, data, dialog, name, std::move(templ)), m_list(list), m_visits(visits) {}
  void OpenActionDialog(const std::string& target) override {
    EditorVisit visit{target, {}, {}};
    this->GetDataMgr()->GetOptionString("IsNewWatermark", visit.isNew);
    pftest::WmEditorDialog editor(this->GetUIInfo(), this->GetDataMgr(), m_list);
    host::scriptDialog([&](HWND d) {
      host::pump();
      WCHAR text[128] = {};
      GetWindowTextW(GetDlgItem(d, kWmNameItem), text, 128);
      visit.name = text;
      host::click(GetDlgItem(d, IDCANCEL));
    });
    editor.Open();
    m_visits->push_back(visit);
  }

 private:
  CWaterMarkList* m_list;
  std::vector<EditorVisit>* m_visits;
};

class BenchWmTab : public CTabWatermarkForm {
 public:
  BenchWmTab(CSystemUIInfo* info, IDataMgr* data, CWaterMarkList* list,
             std::vector<EditorVisit>* visits, Registrations* registrations)
      : CTabWatermarkForm(info, data, kWmTab, true),
        m_list(list),
        m_visits(visits),
        m_registrations(registrations) {}
  CWaterMarkList* GetWaterMarkList() override { return m_list; }
  void CreateControls() override {
    IDataMgr* data = GetDataMgr();
    CCtrCreator creator(GetUIInfo(), data);
    std::list<std::string> children;
    data->EnumLayout(GetTemplateName(), children, false);
    for (const std::string& child : children) {
      CCtrlBase* control = nullptr;
      if (child == "BTN_T014_NewWatermark")
        control = new BenchOpener<CButton_NewWM>(GetUIInfo(), data, GetWindow(), child,
                                                 GetTemplateName(), m_list, m_visits);
      else if (child == "BTN_T014_EditWatermark")
        control = new BenchOpener<CButton_EditWM>(GetUIInfo(), data, GetWindow(), child,
                                                  GetTemplateName(), m_list, m_visits);
      else if (child == "BTN_T014_RegisterForm")
        control = new BenchRegisterForm(GetUIInfo(), data, GetWindow(), child, GetTemplateName(),
                                        m_registrations);
      else
        control = creator.CreateControl(child, GetWindow(), GetTemplateName(), nullptr);
      if (control == nullptr) continue;
      if (auto* list = dynamic_cast<CListBox_WaterMark*>(control)) list->SetWaterMarkList(m_list);
      if (auto* button = dynamic_cast<CButton_NewWM*>(control)) button->SetWaterMarkList(m_list);
      if (auto* button = dynamic_cast<CButton_DelWM*>(control)) button->SetWaterMarkList(m_list);
      AddControl(control);
    }
  }

 private:
  CWaterMarkList* m_list;
  std::vector<EditorVisit>* m_visits;
  Registrations* m_registrations;
};

class WmTabTest : public pftest::WmEditorTest {
 protected:
  using Script = std::function<void(HWND sheet, HWND page)>;

  void SetUp() override {
    WmEditorTest::SetUp();
    if (HasFatalFailure()) return;
    m_sd.answers["PDLKind"] = "PCL";
    host::clearMessageBoxes();
  }

  /// The watermark tab first, the general tab second; Cancel after \p script.
  void RunTab(const Script& script) {
    pftest::CoreSheet sheet(
        kSheetKindDocument, &m_params,
        [&](CSystemUIInfo* info, std::vector<std::unique_ptr<CDspTab>>& tabs) {
          tabs.push_back(
              std::make_unique<BenchWmTab>(info, &m_sd, m_list.get(), &m_visits, &m_registrations));
          tabs.push_back(std::make_unique<CDspTab>(info, &m_sd, kGeneralTab, true));
        });
    sheet.Run([&](HWND s) {
      host::pump();
      script(s, host::sheetPage(s, 0));
      if (IsWindow(s)) host::clickSheetButton(s, IDCANCEL);
    });
  }
  static std::vector<std::u16string> Rows(HWND page) {
    std::vector<std::u16string> rows;
    HWND list = GetDlgItem(page, kList);
    const auto n = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      std::u16string text(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)), u'\0');
      SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
      rows.push_back(text);
    }
    return rows;
  }
  static int Row(HWND page, const std::u16string& text) {
    const auto rows = Rows(page);
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == text) return static_cast<int>(i);
    return -1;
  }
  static int Current(HWND page) {
    return static_cast<int>(SendMessageW(GetDlgItem(page, kList), LB_GETCURSEL, 0, 0));
  }
  std::vector<std::u16string> Captions() {
    std::vector<std::u16string> out;
    for (const auto& box : host::messageBoxes()) out.push_back(box.caption);
    return out;
  }
  /// The user's watermark \p name stored from the editor's defaults with \p text.
  void StoreUser(const std::u16string& name, const std::u16string& text) {
    m_list->ResetEditDefaults(&m_sd);
    ASSERT_EQ(m_sd.SetOptionWide("wmText", text), S_OK);
    ASSERT_EQ(m_list->StoreUserWatermark(&m_sd, name), S_OK);
  }

  std::vector<EditorVisit> m_visits;
  Registrations m_registrations;
};

// --- The list and its choice -----------------------------------------------------------------

TEST_F(WmTabTest, ListsNoneThenTheWatermarksAndAChoiceLoadsIt) {
  StoreUser(u"Mine", u"My Text");
  std::vector<std::u16string> names;
  ASSERT_EQ(m_list->GetNames(names), S_OK);
  RunTab([&](HWND sheet, HWND page) {
    std::vector<std::u16string> expected{u"None"};
    expected.insert(expected.end(), names.begin(), names.end());
    EXPECT_EQ(Rows(page), expected);
    EXPECT_EQ(Rows(page).back(), u"Mine");  // the user's after the predefined ones
    EXPECT_EQ(Current(page), 0);
    EXPECT_EQ(Setting("IsOpenWatermarkFormTab"), "True");
    WCHAR label[32] = {};
    GetWindowTextW(GetDlgItem(page, kListLabel), label, 32);
    EXPECT_EQ(std::u16string(label), u"Watermark:");
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, kPreview)));

    host::choose(GetDlgItem(page, kList), Row(page, u"Confidential"));
    host::pump();
    EXPECT_EQ(Wide("wmName"), u"Confidential");
    EXPECT_EQ(Wide("wmText"), u"CONFIDENTIAL");
    EXPECT_EQ(Int("wmAngle"), -30);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, kDelete))) << "a predefined watermark";

    host::choose(GetDlgItem(page, kList), Row(page, u"Mine"));
    host::pump();
    EXPECT_EQ(Wide("wmText"), u"My Text");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, kDelete)));

    host::choose(GetDlgItem(page, kList), 0);
    host::pump();
    EXPECT_EQ(Wide("wmName"), u"");
    EXPECT_EQ(Current(page), 0);
    EXPECT_TRUE(host::messageBoxes().empty());

    // Leaving the page clears the flag, coming back sets it again.
    host::clickSheetTab(sheet, 1);
    host::pump();
    EXPECT_EQ(Setting("IsOpenWatermarkFormTab"), "False");
    host::clickSheetTab(sheet, 0);
    host::pump();
    EXPECT_EQ(Setting("IsOpenWatermarkFormTab"), "True");
  });
}

// --- The current-watermark check on activation -----------------------------------------------

TEST_F(WmTabTest, ActivationChecksTheCurrentWatermark) {
  struct Case {
    const char* what;
    bool unknown;  ///< else a changed user watermark
    bool full;
    int answer;
    std::vector<std::u16string> captions;
    std::u16string name, text;  ///< "wmName" and "wmText" after the check
    bool stored;                ///< "Mine" known to the list with the text shown
  };
  const Case cases[] = {
      {"unknown with room", true, false, 0, {u"Watermark Added"}, u"Mine", u"Foreign", true},
      {"unknown, list full", true, true, 0, {u"Watermark Removed"}, u"", u"Sample", false},
      {"changed, OK stores", false, false, IDOK, {u"Layout"}, u"Mine", u"Changed", true},
      {"changed, Cancel reverts", false, false, IDCANCEL, {u"Layout"}, u"Mine", u"Stored", true},
  };
  for (const Case& c : cases) {
    m_list->DeleteAllUserWatermarks(&m_sd);
    host::clearMessageBoxes();
    if (c.full) {
      StoreUser(u"One", u"1");
      StoreUser(u"Two", u"2");
    }
    if (c.unknown) {
      m_list->ResetEditDefaults(&m_sd);
      m_sd.SetOptionWide("wmText", u"Foreign");
    } else {
      StoreUser(u"Mine", u"Stored");
      m_sd.SetOptionWide("wmText", u"Changed");
    }
    m_sd.SetOptionWide("wmName", u"Mine");
    if (c.answer != 0) host::queueMessageBoxAnswer(c.answer);
    RunTab([&](HWND, HWND page) {
      EXPECT_EQ(Captions(), c.captions) << c.what;
      EXPECT_EQ(Wide("wmName"), c.name) << c.what;
      EXPECT_EQ(Wide("wmText"), c.text) << c.what;
      EXPECT_EQ(m_list->IsUserName(u"Mine"), c.stored) << c.what;
      EXPECT_EQ(Current(page), c.name.empty() ? 0 : Row(page, u"Mine")) << c.what;
    });
    if (c.stored) {
      m_sd.SetOptionWide("wmText", u"?");
      ASSERT_EQ(m_list->LoadWatermark(&m_sd, u"Mine"), S_OK);
      EXPECT_EQ(Wide("wmText"), c.text) << c.what << ": the stored definition";
    }
  }
}

// --- New, Edit, Delete, Defaults --------------------------------------------------------------

TEST_F(WmTabTest, NewAndEditOpenTheEditorAndAFullListRefusesNew) {
  m_sd.SetOptionWide("wmName", u"Confidential");
  m_list->LoadWatermark(&m_sd, u"Confidential");
  RunTab([&](HWND, HWND page) {
    host::click(GetDlgItem(page, kNew));
    host::pump();
    // The cancelled new watermark leaves no watermark chosen: choose one to edit.
    EXPECT_EQ(Current(page), 0);
    host::choose(GetDlgItem(page, kList), Row(page, u"Confidential"));
    host::pump();
    host::click(GetDlgItem(page, kEdit));
    host::pump();
    ASSERT_EQ(m_visits.size(), 2u);
    EXPECT_EQ(m_visits[0].target, pftest::kWmEditor);
    EXPECT_EQ(m_visits[0].isNew, "True");
    EXPECT_EQ(m_visits[0].name, u"New Watermark");
    EXPECT_EQ(m_visits[1].isNew, "False");
    EXPECT_EQ(m_visits[1].name, u"Confidential");
  });
  StoreUser(u"One", u"1");
  StoreUser(u"Two", u"2");
  m_visits.clear();
  host::clearMessageBoxes();
  RunTab([&](HWND, HWND page) {
    host::click(GetDlgItem(page, kNew));
    host::pump();
    EXPECT_TRUE(m_visits.empty());
    ASSERT_EQ(Captions(), std::vector<std::u16string>{u"Value Not Allowed"});
    EXPECT_NE(host::messageBoxes()[0].text.find(u"2"), std::u16string::npos) << "the user limit";
  });
}

TEST_F(WmTabTest, DeleteAsksAndLeavesTheEditorsDefaults) {
  for (int answer : {IDCANCEL, IDOK}) {
    m_list->DeleteAllUserWatermarks(&m_sd);
    StoreUser(u"Mine", u"My Text");
    m_sd.SetOptionWide("wmName", u"Mine");
    host::clearMessageBoxes();
    host::queueMessageBoxAnswer(answer);
    RunTab([&](HWND, HWND page) {
      host::click(GetDlgItem(page, kDelete));
      host::pump();
      ASSERT_EQ(Captions(), std::vector<std::u16string>{u"Confirm Deletion"});
      EXPECT_NE(host::messageBoxes()[0].text.find(u"\"Mine\""), std::u16string::npos);
      if (answer == IDCANCEL) {
        EXPECT_TRUE(m_list->IsUserName(u"Mine"));
        EXPECT_EQ(Wide("wmText"), u"My Text");
        EXPECT_EQ(Row(page, u"Mine"), Current(page));
      } else {
        EXPECT_FALSE(m_list->IsUserName(u"Mine"));
        EXPECT_EQ(Wide("wmName"), u"");
        EXPECT_EQ(Wide("wmText"), u"Sample");
        EXPECT_EQ(Row(page, u"Mine"), -1);
        EXPECT_EQ(Current(page), 0);
        EXPECT_EQ(GetFocus(), GetDlgItem(page, kList));
      }
    });
  }
}

TEST_F(WmTabTest, DefaultsResetTheEditorsSettingsToo) {
  m_sd.SetOptionWide("wmName", u"Confidential");
  m_list->LoadWatermark(&m_sd, u"Confidential");
  RunTab([&](HWND, HWND page) {
    EXPECT_EQ(Int("wmAngle"), -30);
    host::click(GetDlgItem(page, kDefaults));
    host::pump();
    EXPECT_EQ(Wide("wmText"), u"Sample");
    EXPECT_EQ(Int("wmAngle"), 45);
    EXPECT_EQ(Int("wmDensity"), 50);
    EXPECT_EQ(Current(page), 0);
  });
}

// --- The emphasis-print question and the double click -----------------------------------------

TEST_F(WmTabTest, ChoosingAWatermarkWhileEmphasisPrintingAsksOnce) {
  for (int answer : {IDNO, IDYES}) {
    m_sd.SetOptionString("UniversalEmphasisPrint", "Bold");
    m_sd.SetOptionWide("wmName", u"");
    host::clearMessageBoxes();
    RunTab([&](HWND, HWND page) {
      host::choose(GetDlgItem(page, kList), 0);
      host::pump();
      EXPECT_TRUE(host::messageBoxes().empty()) << "the None entry never asks";
      host::queueMessageBoxAnswer(answer);
      host::choose(GetDlgItem(page, kList), Row(page, u"Confidential"));
      host::pump();
      EXPECT_EQ(host::messageBoxes().size(), 1u);
      if (answer == IDNO) {
        EXPECT_EQ(Wide("wmName"), u"");
        EXPECT_EQ(Setting("UniversalEmphasisPrint"), "Bold");
        EXPECT_EQ(Current(page), 0);
      } else {
        EXPECT_EQ(Wide("wmName"), u"Confidential");
        EXPECT_EQ(Setting("UniversalEmphasisPrint"), "None");
        EXPECT_EQ(Current(page), Row(page, u"Confidential"));
      }
    });
  }
}

TEST_F(WmTabTest, ADoubleClickIsAClickOnEditWhileEditIsEnabled) {
  m_sd.SetOptionWide("wmName", u"Confidential");
  m_list->LoadWatermark(&m_sd, u"Confidential");
  RunTab([&](HWND, HWND page) {
    HWND list = GetDlgItem(page, kList);
    EnableWindow(GetDlgItem(page, kEdit), FALSE);
    host::doubleClick(list);
    host::pump();
    EXPECT_TRUE(m_visits.empty());
    EnableWindow(GetDlgItem(page, kEdit), TRUE);
    host::doubleClick(list);
    host::pump();
    ASSERT_EQ(m_visits.size(), 1u);
    EXPECT_EQ(m_visits[0].isNew, "False");
  });
}

// --- The form and the anti-copy marking ------------------------------------------------------

TEST_F(WmTabTest, ARegisteredFormIsNamedAfterItsFile) {
  struct Case {
    const char* what;
    const char16_t* chosen;  ///< null: the dialog is cancelled
    bool registered;
    int completion;  ///< the completion message's answer; 0: none shown
    std::u16string name;
  };
  const Case cases[] = {
      {"two dots", u"C:\\Forms\\a.b.prn", true, IDOK, u"a.b"},
      {"no dot", u"C:\\Forms\\form", true, IDOK, u"form"},
      {"completion cancelled", u"C:\\Forms\\c.prn", true, IDCANCEL, u"old"},
      {"registration failed", u"C:\\Forms\\d.prn", false, 0, u"old"},
      {"dialog cancelled", nullptr, false, 0, u"old"},
  };
  for (const Case& c : cases) {
    m_sd.SetOptionWide("FormOverlayName", u"old");
    m_sd.SetOptionWide("FormFolder", u"C:\\Forms");
    m_registrations = Registrations{c.registered, {}};
    host::clearMessageBoxes();
    const size_t before = host::fileDialogs().size();
    if (c.chosen != nullptr)
      host::queueFileDialogPath(c.chosen);
    else
      host::queueFileDialogCancel();
    if (c.completion != 0) host::queueMessageBoxAnswer(c.completion);
    RunTab([&](HWND, HWND page) {
      host::click(GetDlgItem(page, kRegister));
      host::pump();
      EXPECT_EQ(GetFocus(), GetDlgItem(page, kRegister)) << c.what;
      WCHAR shown[64] = {};
      GetWindowTextW(GetDlgItem(page, kFormName), shown, 64);
      EXPECT_EQ(std::u16string(shown), c.name) << c.what << ": the box follows";
    });
    EXPECT_EQ(Wide("FormOverlayName"), c.name) << c.what;
    EXPECT_EQ(m_registrations.paths, c.chosen != nullptr ? std::vector<std::u16string>{c.chosen}
                                                         : std::vector<std::u16string>{})
        << c.what;
    if (c.completion != 0) {
      ASSERT_EQ(Captions(), std::vector<std::u16string>{u"Completed"}) << c.what;
      const std::u16string file = std::u16string(c.chosen).substr(9);
      EXPECT_EQ(host::messageBoxes()[0].text, file + u" was written.\n") << c.what;
    } else {
      EXPECT_TRUE(host::messageBoxes().empty()) << c.what;
    }
    const auto dialogs = host::fileDialogs();
    ASSERT_EQ(dialogs.size(), before + 1) << c.what;
    const host::FileDialogRecord& d = dialogs.back();
    EXPECT_EQ(d.flags, 0x1804u | 0x80024u) << c.what;
    EXPECT_EQ(d.filters, (std::vector<std::u16string>{u"*.prn Files", u"*.prn"})) << c.what;
    EXPECT_EQ(d.title, u"Register a Form") << c.what;
    EXPECT_EQ(d.initialFolder, u"C:\\Forms") << c.what;
    EXPECT_TRUE(d.hooked) << c.what;
    EXPECT_EQ(d.openText, u"&Register") << c.what << ": the hook names the Open button";
  }
}

TEST_F(WmTabTest, TheFormDialogsFilterTakesThePercentSAsText) {
  // A "%n" in the filter's name stays as written: no printf format is made of it.
  m_sd.featureNames.insert({{"FormBrowseFilter", u"%n%s.prn"}});
  m_sd.SetOptionWide("FormFolder", u"C:\\Forms");
  host::queueFileDialogCancel();
  RunTab([&](HWND, HWND page) {
    host::click(GetDlgItem(page, kRegister));
    host::pump();
  });
  ASSERT_FALSE(host::fileDialogs().empty());
  EXPECT_EQ(host::fileDialogs().back().filters,
            (std::vector<std::u16string>{u"%n%s.prn Files", u"%n%s.prn"}));
}

TEST_F(WmTabTest, TheAntiCopyMarkingButtonNeverShows) {
  RunTab([&](HWND sheet, HWND page) {
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, kQuillmark)));
    SendMessageW(page, kSettingsChangedMessage, 0, 0);
    host::pump();
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, kQuillmark))) << "after a refresh";
    (void)sheet;
  });
  CQmbHandler handler(nullptr, nullptr);
  EXPECT_EQ(handler.OpenSettings(nullptr), 2);
}

// --- Pictures ---------------------------------------------------------------------------------

class WmTabGoldenTest : public WmTabTest, public ::testing::WithParamInterface<int> {};

TEST_P(WmTabGoldenTest, MatchesItsReviewedPicture) {
  host::setScreenDpi(GetParam());
  m_sd.SetOptionWide("wmName", u"Confidential");
  m_list->LoadWatermark(&m_sd, u"Confidential");
  std::optional<host::Picture> shot;
  RunTab([&](HWND s, HWND) {
    host::pump();
    shot = host::renderWindow(s);
  });
  ASSERT_TRUE(shot);
  const std::string name = "wmtab_watermark_form_" + std::to_string(GetParam());
  const std::string why = qvtest::matchReviewedPicture(
      *shot, name, host::fixturesDir() / "pictures" / "pdui", QV_PICTURE_OUTPUT_DIR);
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, WmTabGoldenTest, ::testing::Values(96, 144),
                         [](const auto& i) { return "Dpi" + std::to_string(i.param); });

}  // namespace
}  // namespace wmtab_test
