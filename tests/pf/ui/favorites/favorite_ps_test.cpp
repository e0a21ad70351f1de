// tests/pf/ui/favorites/favorite_ps_test.cpp - the PostScript save and load settings dialogs
// "DLG_D018_SaveSetting" and "DLG_D019_LoadSetting" of the sample, run modally and acted on
// by a scripted user over the sample printer's favourites key: saving a new name, the most
// entries, overwriting after confirmation, the Save button's state, the new-name entry,
// names with refused characters, deleting, loading back with a locked setting reset, the
// bench buttons that open them; and their pictures. Remade with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures/pdui build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*PsFavoriteGolden*'
#include "screen_bench.h"

#include "golden_picture.h"
#include "qvpf/codepage.h"
#include "qvpf/textutil.h"
#include "qvpf/userreg.h"
#include "qvui/favorites/favscreens.h"
#include "qvui/screens/dsptab.h"
#include "win/user.h"

#include "host/messagebox.h"
#include "host/picture.h"
#include "host/registry.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace favorite_ps_test {
namespace {

using namespace Qvpf;

constexpr char kSaveDialog[] = "DLG_D018_SaveSetting";
constexpr char kLoadDialog[] = "DLG_D019_LoadSetting";
constexpr char kBench[] = "TAB_T914_PSFavoriteBench";
constexpr int kSaveName = 7151, kSaveDelete = 7152;  // dialog 2060; Save is IDOK
constexpr int kLoadName = 7161, kLoadDelete = 7162;  // dialog 2061
constexpr int kBenchSave = 7170, kBenchLoad = 7171;  // tab 2062
// The captions of the sample's strings 4016, 4018, 4020, 4022 and 4166.
const std::u16string kMessage24 = u"Text Too Long";
const std::u16string kMessage29 = u"Value Not Allowed";
const std::u16string kMessage30 = u"Confirm Name";
const std::u16string kMessage36 = u"Confirm Deletion";
const std::u16string kMessage112 = u"Favourites";
// The entry the dialogs list after the stored names. With nothing stored it sits at index 0, so
// the tests reach it by its position as well as by its text.
const std::u16string kNewEntry = u"<New Setting>";

// Asks for the length first, because CB_GETLBTEXT takes no buffer size and writes the text plus a
// terminator. "Draft" gives length 5, a buffer of 6, and a cut back to 5. A bad index gives a
// negative length and so "(none)".
std::u16string Item(HWND combo, int index) {
  const auto length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return u"(none)";
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}
// The edit control inside the combo box, which is where a name is typed. GetComboBoxInfo fails
// unless cbSize is set beforehand; as the structure starts zeroed, a failed call gives a null
// handle.
HWND EditOf(HWND combo) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  GetComboBoxInfo(combo, &info);
  return info.hwndItem;
}

/// The sample's facade whose store of kind 5 is the favourite sub-key of "SettingName"
/// for "CoverMessage" only (the bench's settings live in memory, not in the stores); it
/// notes each store operation as "save <name>" or "load <name>".
class PsDataMgr : public pftest::ScreenDataMgr {
 public:
  // Filled in call order. The tests compare the whole list, so an extra, missing or repeated store
  // operation fails them too.
  std::vector<std::string> ran;

  // The name is not a parameter: it is read from "SettingName", so that option has to hold the
  // wanted name before kind 5 is saved. Other kinds go to the base unchanged.
  HRESULT SaveSettingsOfKind(HANDLE printer, int32_t kind) override {
    if (kind != 5) return ScreenDataMgr::SaveSettingsOfKind(printer, kind);
    std::u16string name, value;
    GetOptionWide("SettingName", name);
    GetOptionWide("CoverMessage", value);
    ran.push_back("save " + WideToUtf8(name));
    host::setRegString(HKEY_CURRENT_USER, SubKeyOf(printer, name), u"CoverMessage", value);
    return S_OK;
  }
  // For kind 5 both flags are ignored, and each value under the name's sub-key is set as an option
  // of the same name. A test can therefore store "InputBin" and have it loaded, although saving
  // writes "CoverMessage" alone.
  void LoadSettingsOfKind(HANDLE printer, int32_t kind, bool markChanged,
                          bool forceReset) override {
    if (kind != 5) return ScreenDataMgr::LoadSettingsOfKind(printer, kind, markChanged, forceReset);
    std::u16string name;
    GetOptionWide("SettingName", name);
    ran.push_back("load " + WideToUtf8(name));
    const std::u16string key = SubKeyOf(printer, name);
    for (const std::u16string& feature : host::regValueNames(HKEY_CURRENT_USER, key))
      SetOptionWide(WideToUtf8(feature),
                    host::regString(HKEY_CURRENT_USER, key, feature).value_or(u""));
  }
  // Must build the same path as PsFavoriteTest::SubKey, or settings written by Store would not be
  // found here, nor saved ones by StoredValue.
  static std::u16string SubKeyOf(HANDLE printer, const std::u16string& name) {
    return GetFavoritesRegPath(printer) + u"\\" + Utf8ToWide(WStringToHex(name));
  }
};

class PsFavoriteTest : public pftest::ScreenBenchTest {
 protected:
  // The base goes first because the pointers handed to m_ps below come from what it sets up.
  void SetUp() override {
    ScreenBenchTest::SetUp();
    // A fatal failure in the base only returns from the base's SetUp, so it is checked for here
    // before its objects are used.
    if (HasFatalFailure()) return;
    m_ps.SetDeviceModelMgr(&m_mgr);
    m_ps.SetLayoutHandler(&m_layout);
    m_ps.SetCstHandler(m_cst.get());
    m_ps.SetResourceHandler(m_resources.get());
    m_ps.description = m_desc.get();
    m_ps.answers["PDLKind"] = "PS";
    m_key = GetFavoritesRegPath(m_printer);
    // Captions compares the full list of recorded boxes, so a box left from earlier would count
    // against this test.
    host::clearMessageBoxes();
  }
  // Returns "(failed)" for an option that can't be read, so that a failure differs from an option
  // that is empty.
  std::string Setting(const char* feature) {
    std::string value;
    return SUCCEEDED(m_ps.GetOptionString(feature, value)) ? value : "(failed)";
  }

  /// The dialog, which notes whether its OK ended it.
  template <class Dialog>
  struct Noting : Dialog {
    using Dialog::Dialog;
    // A non-zero result from the dialog's OK is taken as having ended it. Once set, the flag stays
    // set, even if a later OK returns zero.
    LRESULT OnOK(CMsgInfo& message) override {
      const LRESULT result = Dialog::OnOK(message);
      ended = ended || result != 0;
      return result;
    }
    bool ended = false;
  };
  /// Runs \p script in dialog \p name, then Cancel unless OK ended it.
  template <class Dialog>
  INT_PTR Run(const char* name, const std::function<void(HWND)>& script) {
    // The dialog keeps to a raw pointer from this, so it is declared first and destroyed last.
    auto info = MakeInfo(kSheetKindDocument);
    Noting<Dialog> dialog(info.get(), &m_ps, name, true);
    host::scriptDialog([&](HWND d) {
      host::pump();
      script(d);
      // Read after the test's script. When OK has already ended the dialog, a Cancel must not
      // follow it.
      if (!dialog.ended) host::click(GetDlgItem(d, IDCANCEL));
    });
    return dialog.Open();
  }
  INT_PTR RunSave(const std::function<void(HWND)>& script) {
    return Run<CDlgSaveSetting>(kSaveDialog, script);
  }
  INT_PTR RunLoad(const std::function<void(HWND)>& script) {
    return Run<CDlgLoadSetting>(kLoadDialog, script);
  }
  /// A stored setting \p name with \p values, as the store of kind 5 writes one.
  void Store(const std::u16string& name,
             const std::vector<std::pair<std::u16string, std::u16string>>& values = {
                 {u"CoverMessage", u"Stored"}}) {
    // Writes straight to the registry without a dialog, so the limit on the number of names does
    // not apply and nothing is added to the facade's list of operations. An empty list of values
    // writes nothing.
    for (const auto& [feature, value] : values)
      host::setRegString(HKEY_CURRENT_USER, SubKey(name), feature, value);
  }
  std::u16string SubKey(const std::u16string& name) const {
    return m_key + u"\\" + Utf8ToWide(WStringToHex(name));
  }
  // Names come in the order the listing gives, not the order of the Store calls. Tests that depend
  // on positions take their expected order from here.
  std::vector<std::u16string> StoredNames() {
    std::vector<std::u16string> names;
    ListFavoriteNames(m_key, names);
    return names;
  }
  // Keeps a missing value (no string) apart from one stored as empty text.
  std::optional<std::u16string> StoredValue(const std::u16string& name, const char16_t* feature) {
    return host::regString(HKEY_CURRENT_USER, SubKey(name), feature);
  }
  // Includes each recorded box, so comparing the result with a single caption also proves that no
  // second box came up.
  std::vector<std::u16string> Captions() {
    std::vector<std::u16string> out;
    for (const auto& box : host::messageBoxes()) out.push_back(box.caption);
    return out;
  }
  std::u16string Wide(const char* feature) {
    std::u16string text;
    return SUCCEEDED(m_ps.GetOptionWide(feature, text)) ? text : u"(failed)";
  }

  // Holds raw pointers to objects of the base fixture. As a member of the derived class it is
  // destroyed before them.
  PsDataMgr m_ps;
  // Set in SetUp from the same printer the dialogs use, so this root and the one in
  // PsDataMgr::SubKeyOf agree.
  std::u16string m_key;
};

// --- Saving ----------------------------------------------------------------------------------

struct SaveCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* label;
  int storedBefore;  ///< "Name1" ... stored before
  const char16_t* typed;
  int answer30;             ///< the answer to the overwrite question; 0: none expected
  const char16_t* caption;  ///< the box shown; null: none
  bool saved;
};
// The limit is five names. With four stored, "Weekly" becomes the fifth and is saved; with five or
// six stored it is refused. "Name3" with five stored adds no entry, so it gets the overwrite
// question instead of the refusal, and the answer decides.
const SaveCase kSaveCases[] = {
    {"NewName", 0, u"Weekly", 0, nullptr, true},
    {"FifthNewName", 4, u"Weekly", 0, nullptr, true},
    {"SixthNewName", 5, u"Weekly", 0, u"Value Not Allowed", false},
    {"BeyondTheMost", 6, u"Weekly", 0, u"Value Not Allowed", false},
    {"OverwriteAtTheMost", 5, u"Name3", IDOK, u"Confirm Name", true},
    {"OverwriteDeclined", 5, u"Name3", IDCANCEL, u"Confirm Name", false},
};

class PsFavoriteSaveTest : public PsFavoriteTest, public ::testing::WithParamInterface<SaveCase> {};

// Each case runs the dialog once and then checks four places that must agree: the boxes shown, the
// store operations run, the dialog's result and the registry.
TEST_P(PsFavoriteSaveTest, SaveStoresOrRefusesTheName) {
  const SaveCase& c = GetParam();
  for (int i = 1; i <= c.storedBefore; ++i)
    Store(u"Name" + Utf8ToWide(std::to_string(i)), {{u"CoverMessage", u"Old"}});
  // Differs from the "Old" of the stored names, so the value found afterwards tells whether the
  // save really wrote.
  ASSERT_EQ(m_ps.SetOptionString("CoverMessage", "Fresh"), S_OK);
  const std::vector<std::u16string> before = StoredNames();
  // Queued before the dialog runs, because the question comes up inside the click on Save.
  if (c.answer30 != 0) host::queueMessageBoxAnswer(c.answer30);
  const INT_PTR answer = RunSave([&](HWND d) {
    ASSERT_TRUE(host::type(EditOf(GetDlgItem(d, kSaveName)), c.typed));
    ASSERT_TRUE(host::click(GetDlgItem(d, IDOK)));
    host::pump();
  });
  EXPECT_EQ(Captions(), c.caption != nullptr ? std::vector<std::u16string>{c.caption}
                                             : std::vector<std::u16string>{});
  // A leftover answer would mean that the overwrite question was never asked.
  EXPECT_EQ(host::pendingMessageBoxAnswers(), 0u);
  EXPECT_EQ(m_ps.ran, c.saved ? std::vector<std::string>{"save " + WideToUtf8(c.typed)}
                              : std::vector<std::string>{});
  if (!c.saved) {
    EXPECT_EQ(answer, IDCANCEL) << "the dialog stayed open";
    EXPECT_EQ(StoredNames(), before);
    // "Name3" exists only from three stored names up. In the declined case it is the very name
    // typed, and it must still hold its old value.
    if (c.storedBefore >= 3) {
      EXPECT_EQ(StoredValue(u"Name3", u"CoverMessage"), std::optional<std::u16string>(u"Old"));
    }
    return;
  }
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(StoredValue(c.typed, u"CoverMessage"), std::optional<std::u16string>(u"Fresh"));
  // A new name adds one entry, for instance 4 to 5. An overwrite adds none, so 5 stays 5.
  EXPECT_EQ(StoredNames().size(), before.size() + (c.answer30 != 0 ? 0 : 1));
  EXPECT_EQ(Wide("SettingName"), c.typed);
}
INSTANTIATE_TEST_SUITE_P(Names, PsFavoriteSaveTest, ::testing::ValuesIn(kSaveCases),
                         [](const auto& i) { return std::string(i.param.label); });

// Six names can exist because Store bypasses the dialog's limit. The list then has six items: the
// first five names and the new-name entry; the sixth name is left out.
TEST_F(PsFavoriteTest, SixOptionsGiveFiveEntriesAndTheNewNameEntry) {
  for (int i = 1; i <= 6; ++i) Store(u"Name" + Utf8ToWide(std::to_string(i)));
  // Filled while the dialog is open and compared after it has closed, when its controls are gone.
  std::vector<std::u16string> listed;
  RunSave([&](HWND d) { listed = host::comboItems(GetDlgItem(d, kSaveName)); });
  const std::vector<std::u16string> names = StoredNames();
  ASSERT_EQ(names.size(), 6u);
  std::vector<std::u16string> expected(names.begin(), names.begin() + 5);
  expected.push_back(kNewEntry);
  EXPECT_EQ(listed, expected) << "registry order, at most five";
}

TEST_F(PsFavoriteTest, SaveStaysDimmedUntilANameOtherThanTheNewEntryIsTyped) {
  Store(u"Weekly");
  RunSave([&](HWND d) {
    HWND save = GetDlgItem(d, IDOK);
    HWND edit = EditOf(GetDlgItem(d, kSaveName));
    EXPECT_EQ(host::windowText(edit), u"") << "it starts with no name";
    EXPECT_FALSE(IsWindowEnabled(save));
    ASSERT_TRUE(host::type(edit, kNewEntry));
    EXPECT_FALSE(IsWindowEnabled(save)) << "the new-name entry's text is no name";
    // Emptied before typing again, so that the box holds just the new characters. The same is done
    // before the long name below.
    SetWindowTextW(edit, u"");
    ASSERT_TRUE(host::type(edit, u"M"));
    EXPECT_TRUE(IsWindowEnabled(save));
    SetWindowTextW(edit, u"");
    // 26 letters are typed and the box keeps the first 20, which end at "t".
    ASSERT_TRUE(host::type(edit, u"abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(host::windowText(edit), u"abcdefghijklmnopqrst") << "20 at most";
    // Choosing the stored name from the list is a name too.
    ASSERT_TRUE(host::choose(GetDlgItem(d, kSaveName), 0));
    host::pump();
    EXPECT_EQ(Wide("SettingName"), u"Weekly");
    EXPECT_TRUE(IsWindowEnabled(save));
  });
  EXPECT_TRUE(Captions().empty());
}

TEST_F(PsFavoriteTest, TheNewEntrysTextCountsAsNoNameAtTheDialogsOK) {
  // Typed and then chosen away from: the box takes no name, so OK refuses with 24.
  RunSave([&](HWND d) {
    HWND box = GetDlgItem(d, kSaveName);
    ASSERT_TRUE(host::choose(box, 0));  // the new-name entry, the only one
    host::pump();
    EXPECT_EQ(host::windowText(EditOf(box)), kNewEntry);
    // The box shows the entry's text, but the setting behind it stays empty; OK goes by the
    // setting.
    EXPECT_EQ(Wide("SettingName"), u"");
    // Save is dimmed while this text is in the box, so the command is sent to the dialog directly
    // to reach its own check.
    SendMessageW(d, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(d, IDOK)));
    host::pump();
  });
  EXPECT_EQ(Captions(), std::vector<std::u16string>{kMessage24});
  EXPECT_TRUE(StoredNames().empty());
}

// A name with a character the sample's "SettingName" refuses (" * / : < > ? \ |) is refused
// with message 24 (the sample takes no UTF-8), and the box shows the last name taken again;
// the other printable characters pass.
struct CharacterCase {
  const char* label;
  const char16_t* typed;
  bool refused;
};
class PsFavoriteCharacterTest : public PsFavoriteTest,
                                public ::testing::WithParamInterface<CharacterCase> {};

// A stored name is chosen first, so there is a last name to go back to. Without it, a restored box
// could not be told from an emptied one.
TEST_P(PsFavoriteCharacterTest, ARefusedCharacterKeepsTheLastName) {
  const CharacterCase& c = GetParam();
  Store(u"Weekly");
  std::u16string shown;
  const INT_PTR answer = RunSave([&](HWND d) {
    HWND box = GetDlgItem(d, kSaveName);
    ASSERT_TRUE(host::choose(box, 0));
    host::pump();
    ASSERT_EQ(Wide("SettingName"), u"Weekly");
    SetWindowTextW(EditOf(box), u"");
    ASSERT_TRUE(host::type(EditOf(box), c.typed));
    ASSERT_TRUE(host::click(GetDlgItem(d, IDOK)));
    host::pump();
    // Read inside the script, because Run cancels a dialog that is still open as soon as the
    // script returns.
    shown = host::windowText(EditOf(box));
  });
  if (c.refused) {
    EXPECT_EQ(Captions(), std::vector<std::u16string>{kMessage24});
    EXPECT_EQ(answer, IDCANCEL) << "the dialog stayed open";
    EXPECT_EQ(shown, u"Weekly");
    EXPECT_EQ(Wide("SettingName"), u"Weekly");
    EXPECT_TRUE(m_ps.ran.empty());
    EXPECT_EQ(StoredNames(), std::vector<std::u16string>{u"Weekly"});
  } else {
    EXPECT_TRUE(Captions().empty());
    EXPECT_EQ(answer, IDOK);
    // A name that passes is new beside "Weekly", so it is saved at once without an overwrite
    // question.
    EXPECT_EQ(m_ps.ran, std::vector<std::string>{"save " + WideToUtf8(c.typed)});
  }
}
INSTANTIATE_TEST_SUITE_P(Characters, PsFavoriteCharacterTest,
                         ::testing::Values(CharacterCase{"Slash", u"Q3/Q4", true},
                                           CharacterCase{"Colon", u"Draft: A4", true},
                                           CharacterCase{"Question", u"Why?", true},
                                           CharacterCase{"Backslash", u"a\\b", true},
                                           CharacterCase{"Quotes", u"\"Best\"", true},
                                           CharacterCase{"Bar", u"A|B", true},
                                           CharacterCase{"Accent", u"Caf\u00e9", true},
                                           CharacterCase{"OtherPunctuation",
                                                         u"Q3-Q4 (v2), #1 & co.", false}),
                         [](const auto& i) { return std::string(i.param.label); });

// OK is not clicked here: moving the focus is enough to have the name checked. With no earlier
// name taken, the box goes back to empty, and the message comes once.
TEST_F(PsFavoriteTest, ARefusedCharacterIsRefusedWhenTheFocusLeavesTheName) {
  RunSave([&](HWND d) {
    HWND box = GetDlgItem(d, kSaveName);
    ASSERT_TRUE(host::type(EditOf(box), u"Mon*"));
    host::focus(GetDlgItem(d, IDOK));
    host::pump();
    EXPECT_EQ(host::windowText(EditOf(box)), u"") << "the last name taken: none";
  });
  EXPECT_EQ(Captions(), std::vector<std::u16string>{kMessage24});
  EXPECT_EQ(Wide("SettingName"), u"");
}

// --- Deleting --------------------------------------------------------------------------------

TEST_F(PsFavoriteTest, DeleteIsDimmedForUnstoredNamesAndRefillsAndFocusesTheList) {
  Store(u"Weekly");
  Store(u"Draft");
  // Index 0 is deleted below, so before[1] is the name that must remain, whichever of the two the
  // registry lists first.
  const std::vector<std::u16string> before = StoredNames();
  // Answers the deletion question, which comes up inside the click on the delete button.
  host::queueMessageBoxAnswer(IDOK);
  RunSave([&](HWND d) {
    HWND box = GetDlgItem(d, kSaveName);
    HWND remove = GetDlgItem(d, kSaveDelete);
    EXPECT_FALSE(IsWindowEnabled(remove)) << "no name yet";
    ASSERT_TRUE(host::type(EditOf(box), u"Fresh"));
    // Leaving the box makes the typed name the current one, so the button is checked against a
    // real but unstored name and not just against an empty one.
    host::focus(GetDlgItem(d, IDOK));
    host::pump();
    EXPECT_FALSE(IsWindowEnabled(remove)) << "not a stored name";
    ASSERT_TRUE(host::choose(box, 0));
    host::pump();
    ASSERT_TRUE(IsWindowEnabled(remove));
    ASSERT_TRUE(host::click(remove));
    host::pump();
    EXPECT_EQ(host::comboItems(box), (std::vector<std::u16string>{before[1], kNewEntry}));
    // The focus may be on the combo box itself or on the edit control within it; both count.
    EXPECT_EQ(GetFocus() == box || GetParent(GetFocus()) == box, true) << "the list has the focus";
  });
  EXPECT_EQ(Captions(), std::vector<std::u16string>{kMessage36});
  EXPECT_EQ(StoredNames(), std::vector<std::u16string>{before[1]});
}

// --- Loading ---------------------------------------------------------------------------------

TEST_F(PsFavoriteTest, SavedSettingsComeBackThroughTheLoadDialog) {
  ASSERT_EQ(m_ps.SetOptionString("CoverMessage", "Both sides"), S_OK);
  ASSERT_EQ(RunSave([&](HWND d) {
              ASSERT_TRUE(host::type(EditOf(GetDlgItem(d, kSaveName)), u"Both"));
              host::click(GetDlgItem(d, IDOK));
            }),
            IDOK);
  // The value and the name are both changed after saving, so finding "Both sides" and "Both" at
  // the end proves that the load brought them back. The empty name also leaves the delete button
  // dimmed when the dialog opens.
  ASSERT_EQ(m_ps.SetOptionString("CoverMessage", "Changed"), S_OK);
  ASSERT_EQ(m_ps.SetOptionWide("SettingName", u""), S_OK);
  Store(u"Other", {{u"CoverMessage", u"Other"}});
  const INT_PTR answer = RunLoad([&](HWND d) {
    HWND box = GetDlgItem(d, kLoadName);
    const std::vector<std::u16string> listed = host::comboItems(box);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed.back(), kNewEntry);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kLoadDelete))) << "nothing chosen";
    // The listing order is not assumed: "Both" is looked for at index 0 and otherwise taken to be
    // at index 1, ahead of the new-name entry.
    const int both = listed[0] == u"Both" ? 0 : 1;
    ASSERT_TRUE(host::choose(box, both));
    host::pump();
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kLoadDelete)));
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(Setting("CoverMessage"), "Both sides");
  EXPECT_EQ(Wide("SettingName"), u"Both");
  // Two loads are expected between choosing the name and the end of the dialog, not one. A change
  // in how often the dialog loads shows up here.
  EXPECT_EQ(m_ps.ran, (std::vector<std::string>{"save Both", "load Both", "load Both"}));
  EXPECT_TRUE(Captions().empty());
}

TEST_F(PsFavoriteTest, TheLoadListStartsAtTheCurrentName) {
  Store(u"Weekly");
  Store(u"Draft");
  ASSERT_EQ(m_ps.SetOptionWide("SettingName", u"Draft"), S_OK);
  RunLoad([&](HWND d) {
    HWND box = GetDlgItem(d, kLoadName);
    const LRESULT at = SendMessageW(box, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected, which must not be passed on as an index.
    ASSERT_GE(at, 0);
    EXPECT_EQ(Item(box, static_cast<int>(at)), u"Draft");
  });
}

// "Weekly" is stored but never chosen. OK still ends the dialog with IDOK, so the result alone
// does not tell a caller that something was loaded.
TEST_F(PsFavoriteTest, OKOnTheNewNameEntryLoadsNothing) {
  Store(u"Weekly");
  ASSERT_EQ(m_ps.SetOptionString("CoverMessage", "Mine"), S_OK);
  const INT_PTR answer = RunLoad([&](HWND d) { host::click(GetDlgItem(d, IDOK)); });
  EXPECT_EQ(answer, IDOK);
  EXPECT_TRUE(m_ps.ran.empty()) << "no stored name was chosen";
  EXPECT_EQ(Setting("CoverMessage"), "Mine");
}

class CustomizedPsFavoriteTest : public PsFavoriteTest {
 protected:
  // The one difference from PsFavoriteTest. The merged file is what locks "InputBin"; with the
  // plain fixture the test below would have no locked setting.
  std::vector<std::u16string> MergedFiles() const override { return {u"tq7140_customized.vnfi"}; }
};

TEST_F(CustomizedPsFavoriteTest, ALockedSettingIsResetAfterLoadingWithOneMessage) {
  // "InputBin" is locked to Tray1; the stored setting holds Tray2.
  Store(u"Trays", {{u"InputBin", u"Tray2"}, {u"CoverMessage", u"Trays"}});
  const INT_PTR answer = RunLoad([&](HWND d) {
    ASSERT_TRUE(host::choose(GetDlgItem(d, kLoadName), 0));
    host::pump();
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(Setting("InputBin"), "Tray1");
  EXPECT_EQ(Setting("CoverMessage"), "Trays");
  EXPECT_EQ(Captions(), std::vector<std::u16string>{kMessage112});
}

// --- The bench and the pictures --------------------------------------------------------------

TEST_F(PsFavoriteTest, TheBenchButtonsOpenBothDialogs) {
  Store(u"Weekly");
  std::vector<std::u16string> titles;
  // The tab is built on the same facade as the dialogs, with raw pointers to it, and the sheet
  // owns the tab through the list filled here.
  pftest::CoreSheet sheet(kSheetKindDocument, &m_params,
                          [&](CSystemUIInfo* info, std::vector<std::unique_ptr<CDspTab>>& tabs) {
                            tabs.push_back(std::make_unique<CDspTab>(info, &m_ps, kBench, true));
                          });
  sheet.Run([&](HWND s) {
    host::pump();
    HWND page = host::sheetPage(s, 0);
    for (int button : {kBenchSave, kBenchLoad}) {
      // Registered before the click, because the button opens a modal dialog and the click does
      // not return until that dialog has closed.
      host::scriptDialog([&](HWND d) {
        titles.push_back(host::windowText(d));
        host::click(GetDlgItem(d, IDCANCEL));
      });
      EXPECT_EQ(host::windowText(GetDlgItem(page, button)).substr(0, 4),
                button == kBenchSave ? u"Save" : u"Load");
      ASSERT_TRUE(host::click(GetDlgItem(page, button)));
      host::pump();
    }
    // Ends the sheet, so that Run can return once both buttons have been tried.
    host::clickSheetButton(s, IDCANCEL);
  });
  // The order matches the buttons: the save dialog first, then the load dialog.
  EXPECT_EQ(titles, (std::vector<std::u16string>{u"Save Settings", u"Load Settings"}));
}

struct PictureCase {
  // The name under which the picture is looked up among the fixtures, so renaming it here means
  // renaming the stored picture.
  const char* name;
  bool load;
};
class PsFavoriteGoldenTest : public PsFavoriteTest,
                             public ::testing::WithParamInterface<PictureCase> {};

// The load dialog is drawn with index 0 chosen and the save dialog with a new name typed. The two
// stored names are part of both lists, so changing them can change the pictures.
TEST_P(PsFavoriteGoldenTest, MatchesItsReviewedPicture) {
  const PictureCase& c = GetParam();
  Store(u"Weekly Report");
  Store(u"Draft");
  // Stays empty if the script never ran, which the check after the dialog reports before the
  // picture is used.
  std::optional<host::Picture> shot;
  auto script = [&](HWND d) {
    if (c.load) {
      host::choose(GetDlgItem(d, kLoadName), 0);
    } else {
      host::type(EditOf(GetDlgItem(d, kSaveName)), u"Monthly");
    }
    // Handles the messages still waiting, so the picture shows the controls after the choice or
    // typing has taken effect. It has to be drawn in the script, while the window exists.
    host::pump();
    shot = host::renderWindow(d);
  };
  if (c.load)
    RunLoad(script);
  else
    RunSave(script);
  ASSERT_TRUE(shot);
  // An empty text means the picture matches; otherwise it holds the reason, which becomes the
  // failure message.
  const std::string why = qvtest::matchReviewedPicture(
      *shot, c.name, host::fixturesDir() / "pictures" / "pdui", QV_PICTURE_OUTPUT_DIR);
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, PsFavoriteGoldenTest,
                         ::testing::Values(PictureCase{"psfavorites_save_dialog", false},
                                           PictureCase{"psfavorites_load_dialog", true}),
                         [](const auto& i) { return std::string(i.param.load ? "Load" : "Save"); });

}  // namespace
}  // namespace favorite_ps_test
