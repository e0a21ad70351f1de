// tests/pf/ui/favorites/favorite_edit_test.cpp - the favourites edit dialog
// "DLG_D048_EditSetting" run by a scripted user over the sample printer's favourites
// store: the buttons' states, renaming, moving, deleting, Cancel and OK with the store
// written back, reading favourites from files (another printer's, a name that exists, one
// the rules change, a locked value), saving one to a file, and a file carried to a fresh
// store; the proposed file names; and its pictures. Remade with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures/pdui build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*FavoriteEditGolden*'
#include "screen_bench.h"

#include "golden_picture.h"
#include "qvpf/codepage.h"
#include "qvpf/cst.h"
#include "qvpf/printerdata.h"
#include "qvpf/textutil.h"
#include "qvui/controls/filedialog.h"
#include "qvui/favorites/favorite_cache.h"
#include "qvui/favorites/favorite_edit.h"
#include "qvui/favorites/favorite_inifile.h"
#include "qvui/favorites/favscreens.h"
#include "qvui/favorites/uicmd_favorite.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/user.h"

#include "host/commdlg.h"
#include "host/host.h"
#include "host/messagebox.h"
#include "host/picture.h"
#include "host/registry.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace favorite_edit_test {
namespace {

using namespace Qvpf;

// Resource name of the dialog, handed over when it is opened. Its controls are addressed by the
// numeric ids below.
constexpr char kDialog[] = "DLG_D048_EditSetting";
// Items of dialog 1980.
constexpr int kList = 5901, kUp = 5902, kDown = 5903, kDelete = 5904, kName = 5906, kComment = 5908,
              kRead = 5910, kSave = 5911;
// Captions of the sample's messages 10, 24, 36, 57, 61 and 112.
const std::u16string kForeign = u"File Not Usable";
// Despite its wording, this caption is also the one shown when a name made of blanks only is
// refused.
const std::u16string kRefused = u"Text Too Long";
const std::u16string kDeletion = u"Confirm Deletion";
const std::u16string kDuplicate = u"Invalid Entry";
const std::u16string kImported = u"Favourite Imported";
const std::u16string kLocked = u"Favourites";
// In stored order, so these are rows 0 to 2 of the list and the first favourite a test adds is row
// 3.
const FavoriteNames kBuiltIns = {u"Standard", u"Previous Settings", u"Eco Duplex"};
// Where the file dialogs are expected to open. A test that writes a file into it has to create it
// on the host first; the test of the fallback puts a plain file in its way instead.
const std::u16string kFolder = u"C:\\Users\\Public\\Documents\\Ravelline\\Favourites";

// Runs the real dialog over the bench's printer. A test prepares the store and queues the answers
// for message boxes and file dialogs, lets a script act as the user, and then looks at the
// registry, the boxes and the file dialogs that were recorded.
class FavoriteEditTest : public pftest::ScreenBenchTest {
 protected:
  void SetUp() override {
    ScreenBenchTest::SetUp();
    if (HasFatalFailure()) return;
    m_sd.answers["PDLKind"] = "PCL";
    std::u16string id;
    ASSERT_TRUE(GetPrinterUniqueId(m_printer, &id));
    m_key = u"Software\\Ravelline\\TQ7140\\" + id + u"\\Favorite";
    std::filesystem::create_directories(host::hostPath(u"C:\\Users\\Public\\Documents"));
    // The bench's own set-up may have raised boxes, and the tests compare the complete list of
    // captions.
    host::clearMessageBoxes();
  }

  /// The dialog run by \p script, which ends it. \returns its answer.
  INT_PTR RunDialog(const std::function<void(HWND)>& script) {
    auto info = MakeInfo(kSheetKindDocument);
    CDlgEditSetting dialog(info.get(), &m_sd, kDialog, true);
    host::scriptDialog([&](HWND d) {
      // Lets the messages of the opening run first, so the script meets the dialog with its list
      // filled and its buttons set.
      host::pump();
      script(d);
    });
    return dialog.Open();
  }
  void AddUser(const std::u16string& name, const std::u16string& comment,
               const std::vector<std::pair<std::string, std::u16string>>& values = {}) {
    // A store object of its own for each favourite, gone before the dialog opens. The comment is
    // set even when empty, so the listing then has a "Comment=" line.
    CUICmd_Favorite store(&m_sd);
    ASSERT_TRUE(store.Add(name));
    ASSERT_TRUE(store.SetComment(name, comment));
    for (const auto& [feature, value] : values) ASSERT_TRUE(store.StoreValue(name, feature, value));
  }
  // Reads through a new store object, so it shows what is in the registry and not what an open
  // dialog holds. Making the object also builds the tree if the key is not there.
  FavoriteNames StoredNames() { return CUICmd_Favorite(&m_sd).LoadNameList(); }
  FavoriteNames Rows(HWND d) {
    HWND list = GetDlgItem(d, kList);
    FavoriteNames rows;
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      // The length message does not count the terminator, but the text message writes one. It
      // lands on the string's own closing zero, so the buffer needs no extra room.
      std::u16string row(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)), u'\0');
      SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(row.data()));
      rows.push_back(row);
    }
    return rows;
  }
  // The boxes since the last clearing, oldest first. Tests clear the record in the middle of a
  // script to look at one step alone.
  std::vector<std::u16string> Captions() {
    std::vector<std::u16string> out;
    for (const auto& box : host::messageBoxes()) out.push_back(box.caption);
    return out;
  }
  /// The favourites tree: "<name>|<value>=<text>" a value, favourites in "Order" order,
  /// each one's values in registry order.
  std::vector<std::string> Listing() {
    std::vector<std::string> lines;
    // Goes by the store's name list rather than by the sorted keys, so moving a favourite changes
    // the order of the lines as well as the "Order" values. The version value of the parent key is
    // not included.
    for (const std::u16string& name : StoredNames()) {
      const std::u16string path = m_key + u"\\" + Utf8ToWide(WStringToHex(name));
      for (const std::u16string& value : host::regValueNames(HKEY_CURRENT_USER, path))
        lines.push_back(WideToUtf8(name) + "|" + WideToUtf8(value) + "=" +
                        WideToUtf8(host::regString(HKEY_CURRENT_USER, path, value).value_or(u"?")));
    }
    return lines;
  }
  std::optional<std::u16string> Stored(const std::u16string& name, const std::string& feature) {
    CUICmd_Favorite store(&m_sd);
    std::u16string value;
    bool fromDefault = false;
    // ReadValue also succeeds with a default for a feature that is not stored. Such an answer is
    // turned into an empty optional, so a test can tell a stored value from a missing one.
    if (!store.ReadValue(name, feature, value, fromDefault) || fromDefault) return std::nullopt;
    return value;
  }
  /// An export file at \p path of \p name with \p values, written for \p model.
  void WriteFile(const std::u16string& path, const std::u16string& name,
                 const std::map<std::string, std::u16string>& values,
                 const std::u16string& model = host::kSampleDriverName) {
    FavoriteEntry entry;
    entry.name = entry.loadName = name;
    entry.comment = u"from a file";
    entry.values = values;
    // The writer always puts in this driver's name. A file of another printer is made by
    // overwriting that one header line afterwards, so the rest of it is well formed.
    ASSERT_TRUE(CFavoriteINIFileInfo(path, &m_sd).Write(entry));
    if (model != host::kSampleDriverName)
      WritePrivateProfileStringW(u"Header", u"Model Name", model.c_str(), path.c_str());
  }
  /// The favourites key with only \p keep of the built-ins left.
  void KeepOnlyBuiltIn(const std::u16string& keep) {
    // The sub-keys have to exist before they can be deleted, and making a store object is what
    // creates them.
    StoredNames();  // the store made
    for (const std::u16string& name : kBuiltIns) {
      if (name == keep) continue;
      ASSERT_EQ(
          SHDeleteKeyW(HKEY_CURRENT_USER, (m_key + u"\\" + Utf8ToWide(WStringToHex(name))).c_str()),
          ERROR_SUCCESS);
    }
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_CURRENT_USER, (m_key + u"\\" + Utf8ToWide(WStringToHex(keep))).c_str(),
                      0, KEY_SET_VALUE, &key),
        ERROR_SUCCESS);
    // The favourite that is left gets position 0, so the numbering still starts there whichever of
    // the built-ins was kept.
    const DWORD zero = 0;
    RegSetValueExW(key, u"Order", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), 4);
    RegCloseKey(key);
  }
  // Chooses a row as a user would, then lets the dialog react, so that the name, the comment and
  // the buttons already belong to the new row when the script goes on.
  void Select(HWND d, int row) {
    ASSERT_TRUE(host::choose(GetDlgItem(d, kList), row));
    host::pump();
  }
  /// Types \p text over the name box's and moves the focus on.
  void Rename(HWND d, const std::u16string& text) {
    HWND name = GetDlgItem(d, kName);
    // The focus goes to the box before the typing and to the list after it. Leaving the box is
    // what makes the dialog check the name and take it over or refuse it.
    host::focus(name);
    SetWindowTextW(name, u"");
    ASSERT_TRUE(host::type(name, text));
    host::focus(GetDlgItem(d, kList));
    host::pump();
  }

  std::u16string m_key;
};

// --- States ----------------------------------------------------------------------------------

TEST_F(FavoriteEditTest, TheButtonsFollowTheCurrentFavourite) {
  // One user favourite makes rows 0 to 3, so row 3 is the last and "down" is off. "edit" needs a
  // favourite of the user's own. "read" goes off at 20 of them, which still leaves it on at 19.
  struct Case {
    const char* label;
    int users;     ///< "U1" ... stored
    bool onlyOne;  ///< only "Standard" of the built-ins left
    int row;       ///< selected
    bool up, down, edit, read;
  } cases[] = {
      {"one favourite", 0, true, 0, false, false, false, true},
      {"first of several", 1, false, 0, false, true, false, true},
      {"a user favourite last", 1, false, 3, true, false, true, true},
      {"a built-in in the middle", 1, false, 1, true, true, false, true},
      {"19 user favourites", 19, false, 3, true, true, true, true},
      {"20 user favourites: no import", 20, false, 3, true, true, true, false},
  };
  for (const Case& c : cases) {
    SHDeleteKeyW(HKEY_CURRENT_USER, m_key.c_str());
    // Has to follow the deletion of the key and come before the user favourites are added, as it
    // rebuilds the tree and then takes two of the built-ins out.
    if (c.onlyOne) KeepOnlyBuiltIn(u"Standard");
    for (int i = 1; i <= c.users; ++i) AddUser(u"U" + Utf8ToWide(std::to_string(i)), u"");
    RunDialog([&](HWND d) {
      // Row 0 is current when the dialog opens, so that case checks the state set by the opening
      // itself, without a selection in between.
      if (c.row != 0) Select(d, c.row);
      EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, kUp)) != FALSE, c.up) << c.label;
      EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, kDown)) != FALSE, c.down) << c.label;
      // The name, the comment, the deletion and the saving share one condition, so they must be
      // switched together.
      for (int item : {kName, kComment, kDelete, kSave})
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, item)) != FALSE, c.edit) << c.label << " " << item;
      EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, kRead)) != FALSE, c.read) << c.label;
      host::click(GetDlgItem(d, IDCANCEL));
    });
  }
}

TEST_F(FavoriteEditTest, TheScrollBarShowsOnlyWhenTheRowsDoNotFit) {
  // Two favourites give 5 rows, which fit, and twenty give 23, which do not.
  for (int users : {2, 20}) {
    SHDeleteKeyW(HKEY_CURRENT_USER, m_key.c_str());
    for (int i = 1; i <= users; ++i) AddUser(u"U" + Utf8ToWide(std::to_string(i)), u"");
    RunDialog([&](HWND d) {
      HWND list = GetDlgItem(d, kList);
      RECT client{};
      GetClientRect(list, &client);
      const auto rows = SendMessageW(list, LB_GETCOUNT, 0, 0);
      const auto height = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
      ASSERT_GT(height, 0);
      EXPECT_EQ(rows, users + 3);
      // The number of whole rows that fit is the client height divided by the row height. The
      // check after it ties the outcome to the case, so the test cannot pass with the bar shown or
      // hidden in both.
      EXPECT_EQ((GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL) != 0,
                client.bottom / height < rows)
          << users;
      EXPECT_EQ((GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL) != 0, users == 20) << users;
      host::click(GetDlgItem(d, IDCANCEL));
    });
  }
}

TEST_F(FavoriteEditTest, ADisabledMoveButtonHandsTheFocusOn) {
  AddUser(u"Weekly", u"");
  // Row 2 moves to row 3, the last, where the button that was just clicked is switched off. A
  // disabled window that kept the focus would leave the keyboard without a target, so the focus
  // has to be passed on.
  RunDialog([&](HWND d) {
    Select(d, 2);
    host::focus(GetDlgItem(d, kDown));
    ASSERT_TRUE(host::click(GetDlgItem(d, kDown)));
    host::pump();
    EXPECT_EQ(Rows(d),
              (FavoriteNames{u"Standard", u"Previous Settings", u"Weekly", u"Eco Duplex"}));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kDown)));
    EXPECT_NE(GetFocus(), GetDlgItem(d, kDown)) << "the focus moved on before the button dimmed";
    host::click(GetDlgItem(d, IDCANCEL));
  });
}

TEST_F(FavoriteEditTest, TheEditDecoratorWrapsTheManagersHandler) {
  CFavoriteDataCache favorites(&m_sd);
  // The decorator answers for the dialog's own features from the cache's current entry and leaves
  // the others, such as "Duplex", to the handler it wraps. With no cache there is no current entry
  // to judge by, so "FavoriteUp" is not dimmed.
  CCstHandler_EditSetting handler(m_cst.get(), &m_sd, &favorites);
  EXPECT_EQ(handler.GetWrappedHandler(), m_cst.get());
  EXPECT_EQ(handler.GetCstDMM(), m_cst->GetCstDMM());
  EXPECT_EQ(handler.GetFeatureState("FavoriteUp"), kCstDimOut) << "the first is current";
  EXPECT_EQ(handler.GetFeatureState("FavoriteDown"), kCstNormal);
  EXPECT_EQ(handler.GetFeatureState("FavoriteNameEdit"), kCstDimOut) << "a built-in";
  EXPECT_EQ(handler.GetFeatureState("Duplex"), kCstNormal);
  EXPECT_EQ(CCstHandler_EditSetting(m_cst.get(), &m_sd, nullptr).GetFeatureState("FavoriteUp"),
            kCstNormal);
}

// --- The name ------------------------------------------------------------------------------

TEST_F(FavoriteEditTest, ARenameIsCheckedAgainstTheEarlierFavourites) {
  // The favourite renamed is "Weekly" in row 3, with "Draft" in row 4. Names on either side are
  // refused, but not its own. A refused duplicate stays in the box to be corrected, while blanks
  // are replaced by the old name. In both cases the list's row is untouched.
  struct Case {
    const char* label;
    std::u16string typed;
    std::vector<std::u16string> captions;
    std::u16string nameAfter;  ///< the list's row of the favourite
    std::u16string boxAfter;
  } cases[] = {
      {"an earlier name", u"Standard", {kDuplicate}, u"Weekly", u"Standard"},
      {"its own name", u"Weekly", {}, u"Weekly", u"Weekly"},
      {"a later name", u"Draft", {kDuplicate}, u"Weekly", u"Draft"},
      {"blanks only", u"   ", {kRefused}, u"Weekly", u"Weekly"},
      {"empty (no *MinLength:)", u"", {}, u"", u""},
      {"cut at 8 bytes", u"Monthly report", {}, u"Monthly ", u"Monthly "},
  };
  for (const Case& c : cases) {
    SHDeleteKeyW(HKEY_CURRENT_USER, m_key.c_str());
    AddUser(u"Weekly", u"");
    AddUser(u"Draft", u"");
    // Cleared for each case, as the captions are compared as a whole.
    host::clearMessageBoxes();
    RunDialog([&](HWND d) {
      Select(d, 3);
      // For the last case "Monthly report" is cut after eight characters to "Monthly ", with the
      // blank at the end kept.
      Rename(d, c.typed);
      EXPECT_EQ(Captions(), c.captions) << c.label;
      EXPECT_EQ(Rows(d)[3], c.nameAfter) << c.label;
      EXPECT_EQ(host::windowText(GetDlgItem(d, kName)), c.boxAfter) << c.label;
      host::click(GetDlgItem(d, IDCANCEL));
    });
  }
}

TEST_F(FavoriteEditTest, ANameLongerThanTheBoxsLimitIsShownWholeAndKept) {
  AddUser(u"Weekly Report", u"");  // saved under the save dialog's longer limit
  RunDialog([&](HWND d) {
    Select(d, 3);
    // The focus passes through the box without any typing. The 13 characters are more than the box
    // lets a user type, so this shows that a name which was not edited is neither cut nor refused.
    host::focus(GetDlgItem(d, kName));
    host::focus(GetDlgItem(d, kList));
    host::pump();
    EXPECT_EQ(host::windowText(GetDlgItem(d, kName)), u"Weekly Report");
    EXPECT_EQ(Rows(d)[3], u"Weekly Report");
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(StoredNames().back(), u"Weekly Report");
}

TEST_F(FavoriteEditTest, AltDWithARefusedNameDeletesNothing) {
  AddUser(u"Weekly", u"");
  // If the key did reach the deletion, this answer would confirm it and a row would go, so the
  // mistake could not stay hidden.
  host::queueMessageBoxAnswer(IDOK);  // would confirm a deletion
  RunDialog([&](HWND d) {
    Select(d, 3);
    HWND name = GetDlgItem(d, kName);
    host::focus(name);
    SetWindowTextW(name, u"");
    ASSERT_TRUE(host::type(name, u"  "));
    // The shortcut is pressed while the focus is still in the box. The refused name has to stop it
    // there: one box, the focus unmoved and four rows.
    host::altKey(name, 'D');
    host::pump();
    EXPECT_EQ(Captions(), std::vector<std::u16string>{kRefused}) << "the box asked, no deletion";
    EXPECT_EQ(GetFocus(), name);
    EXPECT_EQ(Rows(d).size(), 4u);
    host::click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(StoredNames().back(), u"Weekly");
}

// --- Cancel and OK -------------------------------------------------------------------------

TEST_F(FavoriteEditTest, CancelKeepsTheStoreButAConfirmedDeletion) {
  AddUser(u"Weekly", u"old", {{"Duplex", u"DuplexLongEdge"}});
  AddUser(u"Draft", u"");
  AddUser(u"Gone", u"");
  // What Cancel has to restore, apart from the favourite whose deletion is confirmed on the way.
  const std::vector<std::string> before = Listing();
  host::queueMessageBoxAnswer(IDCANCEL);  // the first deletion is declined
  host::queueMessageBoxAnswer(IDOK);
  const INT_PTR answer = RunDialog([&](HWND d) {
    // Rows 3, 4 and 5 are "Weekly", "Draft" and "Gone". The first is renamed, given a longer
    // comment and moved up one, all of it only in the dialog. The deletion of the last is written
    // at once and so outlives Cancel.
    Select(d, 3);
    Rename(d, u"Monday");
    ASSERT_TRUE(host::type(GetDlgItem(d, kComment), u" and new"));
    host::focus(GetDlgItem(d, kList));
    host::click(GetDlgItem(d, kUp));
    host::pump();
    Select(d, 5);
    host::click(GetDlgItem(d, kDelete));
    host::pump();
    EXPECT_EQ(Rows(d).size(), 6u) << "declined";
    host::click(GetDlgItem(d, kDelete));
    host::pump();
    EXPECT_EQ(Rows(d), (FavoriteNames{u"Standard", u"Previous Settings", u"Monday", u"Eco Duplex",
                                      u"Draft"}));
    EXPECT_EQ(SendMessageW(GetDlgItem(d, kList), LB_GETCURSEL, 0, 0), 0) << "the default";
    host::click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{kDeletion, kDeletion}));
  std::vector<std::string> expected = before;
  // Only the lines of "Gone" are taken out. It was the last favourite, so the "Order" values of
  // the others need no adjusting.
  expected.erase(
      std::remove_if(expected.begin(), expected.end(),
                     [](const std::string& line) { return line.rfind("Gone|", 0) == 0; }),
      expected.end());
  EXPECT_EQ(Listing(), expected);
}

TEST_F(FavoriteEditTest, OKWritesRenamesCommentsTheOrderAndImports) {
  AddUser(u"Weekly", u"old", {{"Duplex", u"DuplexLongEdge"}});
  AddUser(u"Draft", u"");
  const std::u16string file = kFolder + u"\\new.mvt";
  std::filesystem::create_directories(host::hostPath(kFolder));
  // Needs both the folder and the queued path in place before the script clicks the read button,
  // as the file dialog takes its answer from the queue.
  WriteFile(file, u"Fresh", {{"Collate", u"Off"}});
  host::queueFileDialogPath(file);
  const INT_PTR answer = RunDialog([&](HWND d) {
    Select(d, 3);
    Rename(d, u"Monday");
    host::focus(GetDlgItem(d, kComment));
    SetWindowTextW(GetDlgItem(d, kComment), u"");
    ASSERT_TRUE(host::type(GetDlgItem(d, kComment), u"new"));
    host::focus(GetDlgItem(d, kList));
    host::pump();
    // Two steps take the favourite from row 3 to row 1. The import comes afterwards and is added
    // at the end, which gives the six rows expected below.
    host::click(GetDlgItem(d, kUp));
    host::click(GetDlgItem(d, kUp));
    host::pump();
    host::click(GetDlgItem(d, kRead));
    host::pump();
    EXPECT_EQ(Rows(d), (FavoriteNames{u"Standard", u"Monday", u"Previous Settings", u"Eco Duplex",
                                      u"Draft", u"Fresh"}));
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(answer, IDOK);
  // The sample's opening rules set "SleepMode" (and with it "Units"): the import says so
  // and the new favourite takes them.
  EXPECT_EQ(Captions(), std::vector<std::u16string>{kImported});
  // "Order" is written anew from the rows, 0 to 5. "Monday" keeps the "Duplex" that was stored
  // under "Weekly", so the rename carries the values along. "Fresh" has its own value from the
  // file and the one the rules added.
  EXPECT_EQ(Listing(), (std::vector<std::string>{
                           "Standard|Order=0",
                           "Monday|Order=1",
                           "Monday|Comment=new",
                           "Monday|Duplex=DuplexLongEdge",
                           "Previous Settings|Order=2",
                           "Eco Duplex|Order=3",
                           "Draft|Order=4",
                           "Draft|Comment=",
                           "Fresh|Order=5",
                           "Fresh|Collate=Off",
                           "Fresh|SleepMode=Eco",
                           "Fresh|Comment=from a file",
                       }));
}

// --- Import --------------------------------------------------------------------------------

TEST_F(FavoriteEditTest, AnotherPrintersFileIsToldOfAndTheDialogComesBack) {
  std::filesystem::create_directories(host::hostPath(kFolder));
  const std::u16string other = kFolder + u"\\other.mvt";
  WriteFile(other, u"Alien", {{"Duplex", u"DuplexLongEdge"}}, u"Ravelline TQ7150 PCL");
  // The dialog comes back after the message, so a second answer is needed. Without the
  // cancellation the user would have no way out of the loop of file dialog and message.
  host::queueFileDialogPath(other);
  host::queueFileDialogCancel();
  const std::vector<std::string> before = Listing();
  RunDialog([&](HWND d) {
    host::click(GetDlgItem(d, kRead));
    host::pump();
    EXPECT_EQ(Rows(d), kBuiltIns);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kRead));
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(Captions(), std::vector<std::u16string>{kForeign});
  ASSERT_EQ(host::messageBoxes().size(), 1u);
  EXPECT_NE(host::messageBoxes()[0].text.find(u"\"other.mvt\""), std::u16string::npos);
  EXPECT_EQ(host::messageBoxes()[0].style & 0xF0u, 0x30u);
  const auto dialogs = host::fileDialogs();
  ASSERT_EQ(dialogs.size(), 2u) << "shown again after the message";
  // Both showings must have the same title, filter and folder, so the refusal does not alter how
  // the dialog is offered again.
  for (const auto& r : dialogs) {
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.flags, 0x1804u);
    EXPECT_EQ(r.title, u"Read a Favourite");
    EXPECT_EQ(r.filters, (std::vector<std::u16string>{u"Favourite files (*.mvt)", u"*.mvt"}));
    EXPECT_EQ(r.initialFolder, kFolder);
  }
  // The dialog was closed with OK, so the store was written, and it must still be the same as
  // before the refused file.
  EXPECT_EQ(Listing(), before);
}

// The import is taken into the list next to its namesake, but the dialog cannot be left with OK
// until the two differ. The test tries it with the import selected, then with another row
// selected, and at last after a rename.
TEST_F(FavoriteEditTest, ADuplicateNameStaysRefusedUntilRenamed) {
  AddUser(u"Weekly", u"mine", {{"Duplex", u"DuplexLongEdge"}});
  std::filesystem::create_directories(host::hostPath(kFolder));
  const std::u16string file = kFolder + u"\\weekly.mvt";
  WriteFile(file, u"Weekly", {{"Collate", u"Off"}});
  host::queueFileDialogPath(file);
  const INT_PTR answer = RunDialog([&](HWND d) {
    host::click(GetDlgItem(d, kRead));
    host::pump();
    EXPECT_EQ(Captions(), std::vector<std::u16string>{kDuplicate});
    EXPECT_EQ(Rows(d), (FavoriteNames{u"Standard", u"Previous Settings", u"Eco Duplex", u"Weekly",
                                      u"Weekly"}));
    // The later of the two rows is selected and the focus is put in the name box, so the user can
    // type a new name straight away.
    EXPECT_EQ(SendMessageW(GetDlgItem(d, kList), LB_GETCURSEL, 0, 0), 4);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kName));
    host::clearMessageBoxes();
    host::click(GetDlgItem(d, kUp));  // refused: the button only takes the focus
    host::pump();
    EXPECT_EQ(SendMessageW(GetDlgItem(d, kList), LB_GETCURSEL, 0, 0), 4);
    host::click(GetDlgItem(d, IDOK));
    host::pump();
    // The box's loss of focus and OK's check both refuse it (a real click would end at the
    // first box).
    EXPECT_FALSE(Captions().empty());
    for (const std::u16string& caption : Captions()) EXPECT_EQ(caption, kDuplicate);
    EXPECT_TRUE(IsWindow(d)) << "refused in the box";
    // With another row current the name box has nothing to refuse, so only the check done by OK
    // over the whole list can find the pair. It asks once and goes back to row 4.
    Select(d, 0);
    host::clearMessageBoxes();
    host::click(GetDlgItem(d, IDOK));
    host::pump();
    EXPECT_EQ(Captions(), std::vector<std::u16string>{kDuplicate})
        << "refused with another selected";
    EXPECT_EQ(SendMessageW(GetDlgItem(d, kList), LB_GETCURSEL, 0, 0), 4) << "the later one";
    Rename(d, u"Imported");
    host::clearMessageBoxes();
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_TRUE(Captions().empty());
  EXPECT_EQ(StoredNames(), (FavoriteNames{u"Standard", u"Previous Settings", u"Eco Duplex",
                                          u"Weekly", u"Imported"}));
  // The stored favourite keeps its own value and gains none from the file. The file's value goes
  // to the renamed import alone.
  EXPECT_EQ(Stored(u"Weekly", "Duplex"), std::optional<std::u16string>(u"DuplexLongEdge"));
  EXPECT_EQ(Stored(u"Weekly", "Collate"), std::nullopt);
  EXPECT_EQ(Stored(u"Imported", "Collate"), std::optional<std::u16string>(u"Off"));
}

TEST_F(FavoriteEditTest, AnImportMovedAboveItsNamesakeLeavesItsValues) {
  AddUser(u"Weekly", u"mine", {{"Duplex", u"DuplexLongEdge"}});
  std::filesystem::create_directories(host::hostPath(kFolder));
  const std::u16string file = kFolder + u"\\weekly.mvt";
  WriteFile(file, u"Weekly", {{"Collate", u"Off"}});
  host::queueFileDialogPath(file);
  RunDialog([&](HWND d) {
    host::click(GetDlgItem(d, kRead));
    host::pump();
    // Renamed first, since a move is refused while the name is a duplicate. The import then goes
    // from row 4 to row 3, ahead of the favourite whose name it came with.
    Rename(d, u"Copy");
    host::click(GetDlgItem(d, kUp));
    host::pump();
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(StoredNames(),
            (FavoriteNames{u"Standard", u"Previous Settings", u"Eco Duplex", u"Copy", u"Weekly"}));
  // Saving goes through the rows in order and so reaches the import first. Neither favourite may
  // end up with the values of the other, although both began as "Weekly".
  EXPECT_EQ(Stored(u"Weekly", "Duplex"), std::optional<std::u16string>(u"DuplexLongEdge"));
  EXPECT_EQ(Stored(u"Copy", "Duplex"), std::nullopt);
  EXPECT_EQ(Stored(u"Copy", "Collate"), std::optional<std::u16string>(u"Off"));
}

TEST_F(FavoriteEditTest, AFavouriteTheRulesChangeAsksAndTakesTheChanges) {
  std::filesystem::create_directories(host::hostPath(kFolder));
  const std::u16string file = kFolder + u"\\normal.mvt";
  // The sample's opening rule sets "SleepMode" to "Eco", which sets "Units" to "Inches", the
  // host's default unit (so it is not stored).
  WriteFile(file, u"Normal", {{"SleepMode", u"Normal"}, {"Duplex", u"DuplexLongEdge"}});
  host::queueFileDialogPath(file);
  // Differs from the file's "DuplexLongEdge", so a live setting that was not put back after the
  // rules had run would show.
  ASSERT_EQ(m_sd.SetOptionString("Duplex", "DuplexShortEdge"), S_OK);
  RunDialog([&](HWND d) {
    // The live settings as the dialog stands (its opening sets the display unit).
    const std::string sleep = Setting("SleepMode"), units = Setting("Units");
    host::click(GetDlgItem(d, kRead));
    host::pump();
    EXPECT_EQ(Setting("Duplex"), "DuplexShortEdge") << "the live settings as before";
    EXPECT_EQ(Setting("SleepMode"), sleep);
    EXPECT_EQ(Setting("Units"), units);
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(Captions(), std::vector<std::u16string>{kImported});
  EXPECT_EQ(Stored(u"Normal", "SleepMode"), std::optional<std::u16string>(u"Eco"));
  EXPECT_EQ(Stored(u"Normal", "Units"), std::nullopt);
  // The file's value, not the live "DuplexShortEdge": only what the rules changed is replaced in
  // the new favourite.
  EXPECT_EQ(Stored(u"Normal", "Duplex"), std::optional<std::u16string>(u"DuplexLongEdge"));
}

// Runs the dialog with the customised model, in which "SleepMode" has another default and
// "InputBin" is locked.
class CustomizedFavoriteEditTest : public FavoriteEditTest {
 protected:
  std::vector<std::u16string> MergedFiles() const override { return {u"tq7140_customized.vnfi"}; }
};

TEST_F(CustomizedFavoriteEditTest, AChangeToTheDefaultLeavesTheFeatureOut) {
  // "Eco" is the customised default of "SleepMode".
  std::filesystem::create_directories(host::hostPath(kFolder));
  const std::u16string file = kFolder + u"\\normal.mvt";
  WriteFile(file, u"Normal", {{"SleepMode", u"Normal"}, {"Duplex", u"DuplexLongEdge"}});
  host::queueFileDialogPath(file);
  RunDialog([&](HWND d) {
    host::click(GetDlgItem(d, kRead));
    host::pump();
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(Captions(), std::vector<std::u16string>{kImported});
  // The rules turn "Normal" into "Eco". That is the default here, so the feature is left out of
  // the favourite, where the plain driver stores it.
  EXPECT_EQ(Stored(u"Normal", "SleepMode"), std::nullopt);
  EXPECT_EQ(Stored(u"Normal", "Duplex"), std::optional<std::u16string>(u"DuplexLongEdge"));
}

TEST_F(CustomizedFavoriteEditTest, ALockedValueIsToldOfAndTheFavouriteKept) {
  std::filesystem::create_directories(host::hostPath(kFolder));
  const std::u16string file = kFolder + u"\\locked.mvt";
  WriteFile(file, u"Locked", {{"InputBin", u"Tray2"}, {"Duplex", u"DuplexLongEdge"}});
  host::queueFileDialogPath(file);
  // The import has to leave this setting alone even though the file holds another one and the lock
  // message interrupts it.
  ASSERT_EQ(m_sd.SetOptionString("Duplex", "None"), S_OK);
  RunDialog([&](HWND d) {
    host::click(GetDlgItem(d, kRead));
    host::pump();
    EXPECT_EQ(Setting("Duplex"), "None");
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(Captions(), std::vector<std::u16string>{kLocked});
  // The favourite keeps the value from the file although the lock prevents it from being set now.
  // Only the lock message appears, without the one about an import that was changed.
  EXPECT_EQ(Stored(u"Locked", "InputBin"), std::optional<std::u16string>(u"Tray2"));
  EXPECT_EQ(Stored(u"Locked", "Duplex"), std::optional<std::u16string>(u"DuplexLongEdge"));
}

// --- Export --------------------------------------------------------------------------------

TEST(MakeFavoriteFileName, TrimsSpacesAndDropsForbiddenCharacters) {
  // " a/b:c " loses its outer blanks and the two forbidden characters, giving "abc". Blanks inside
  // a name stay, even double ones. A name made only of blanks comes back as it is, while one made
  // only of forbidden characters becomes empty.
  struct Case {
    std::u16string name, file;
  } cases[] = {
      {u" a/b:c ", u"abc"},    {u"   ", u"   "},
      {u"\\/:,;*?\"<>|", u""}, {u"  two  words ", u"two  words"},
      {u"Grüße*", u"Grüße"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MakeFavoriteFileName(c.name, kFavoriteFileForbidden), c.file) << WideToUtf8(c.name);
}

TEST_F(FavoriteEditTest, ExportProposesTheNameInTheSharedFolder) {
  AddUser(u" a/b:c ", u"note", {{"Duplex", u"DuplexLongEdge"}});
  std::filesystem::create_directories(host::hostPath(kFolder));
  const std::u16string file = kFolder + u"\\abc.mvt";
  host::queueFileDialogPath(file);
  RunDialog([&](HWND d) {
    Select(d, 3);
    host::click(GetDlgItem(d, kSave));
    host::pump();
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kSave));
    host::click(GetDlgItem(d, IDCANCEL));
  });
  const auto dialogs = host::fileDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  const auto& r = dialogs.front();
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.flags, 0x802u);
  // The proposal is the cleaned name without an extension, which is passed separately. The file
  // itself must carry the name as the user wrote it, blanks and slash included, as the read-back
  // below checks.
  EXPECT_EQ(r.initialFile, u"abc");
  EXPECT_EQ(r.defaultExtension, u"mvt");
  EXPECT_EQ(r.title, u"Save the Favourite");
  EXPECT_EQ(r.filters, (std::vector<std::u16string>{u"Favourite files (*.mvt)", u"*.mvt"}));
  EXPECT_EQ(r.initialFolder, kFolder);
  FavoriteEntry read;
  CFavoriteINIFileInfo info(file, &m_sd);
  ASSERT_TRUE(info.Read(read));
  EXPECT_EQ(read.name, u" a/b:c ");
  EXPECT_EQ(read.comment, u"note");
  EXPECT_EQ(read.values, (std::map<std::string, std::u16string>{{"Duplex", u"DuplexLongEdge"}}));
}

TEST_F(FavoriteEditTest, ARenamedFavouriteIsExportedWithItsStoredValues) {
  AddUser(u"Weekly", u"note", {{"Duplex", u"DuplexLongEdge"}});
  std::filesystem::create_directories(host::hostPath(kFolder));
  const std::u16string file = kFolder + u"\\Monday.mvt";
  host::queueFileDialogPath(file);
  RunDialog([&](HWND d) {
    Select(d, 3);
    Rename(d, u"Monday");
    // At this point the store still knows the favourite as "Weekly", because OK was not clicked.
    // The export has to look its values up under the old name and write them under the new one.
    host::click(GetDlgItem(d, kSave));
    host::pump();
    host::click(GetDlgItem(d, IDCANCEL));
  });
  ASSERT_EQ(host::fileDialogs().size(), 1u);
  EXPECT_EQ(host::fileDialogs()[0].initialFile, u"Monday");
  FavoriteEntry read;
  CFavoriteINIFileInfo info(file, &m_sd);
  ASSERT_TRUE(info.Read(read));
  EXPECT_EQ(read.name, u"Monday");
  EXPECT_EQ(read.values, (std::map<std::string, std::u16string>{{"Duplex", u"DuplexLongEdge"}}));
}

TEST_F(FavoriteEditTest, AFolderThatCannotBeMadeOpensDocuments) {
  // A file where the printer's folder would be.
  std::filesystem::create_directories(host::hostPath(u"C:\\Users\\Public\\Documents"));
  // With a plain file of that name the folder below it cannot be created. The export must still
  // open its dialog, in the documents folder and not with an empty path.
  std::ofstream(host::hostPath(u"C:\\Users\\Public\\Documents\\Ravelline")) << "a file";
  AddUser(u"Weekly", u"");
  host::queueFileDialogCancel();
  RunDialog([&](HWND d) {
    Select(d, 3);
    host::click(GetDlgItem(d, kSave));
    host::pump();
    host::click(GetDlgItem(d, IDCANCEL));
  });
  ASSERT_EQ(host::fileDialogs().size(), 1u);
  EXPECT_EQ(host::fileDialogs()[0].initialFolder, GetDocumentsFolder(&m_sd));
  EXPECT_NE(host::fileDialogs()[0].initialFolder, u"");
}

TEST_F(FavoriteEditTest, AFavouriteCarriedToAFreshStoreIsTheSame) {
  AddUser(u"Weekly", u"two\r\nlines", {{"Duplex", u"DuplexLongEdge"}, {"Collate", u"Off"}});
  std::filesystem::create_directories(host::hostPath(kFolder));
  const std::u16string file = kFolder + u"\\Weekly.mvt";
  host::queueFileDialogPath(file);
  RunDialog([&](HWND d) {
    Select(d, 3);
    host::click(GetDlgItem(d, kSave));
    host::pump();
    host::click(GetDlgItem(d, IDCANCEL));
  });
  // Taken before the key is deleted, as it is the only record of the first store that is left for
  // the comparison.
  std::vector<std::string> exported = Listing();
  ASSERT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, m_key.c_str()), ERROR_SUCCESS);
  host::queueFileDialogPath(file);
  // The built-ins are made anew for the empty store, so the import is row 3 again and even its
  // "Order" matches. The comment of two lines has to survive the trip through the file.
  RunDialog([&](HWND d) {
    host::click(GetDlgItem(d, kRead));
    host::pump();
    host::click(GetDlgItem(d, IDOK));
  });
  // The same favourite, with what the sample's opening rule adds to every import.
  EXPECT_EQ(Captions(), std::vector<std::u16string>{kImported});
  exported.push_back("Weekly|SleepMode=Eco");
  std::vector<std::string> imported = Listing();
  // An import writes its values in another sequence than a saved favourite, so both listings are
  // sorted and only their content is compared.
  std::sort(exported.begin(), exported.end());
  std::sort(imported.begin(), imported.end());
  EXPECT_EQ(imported, exported);
}

// --- Pictures --------------------------------------------------------------------------------

struct PictureCase {
  // Used twice: as the name under which the reviewed picture is found and, without its
  // underscores, as the suffix of the test's name.
  const char* name;
  // Row 3 is the added "Weekly", with its fields open for editing; row 2 is the built-in "Eco
  // Duplex", with them dimmed.
  int row;
};
const PictureCase kPictures[] = {
    {"favorites_edit_user", 3},
    {"favorites_edit_builtin", 2},
};

class FavoriteEditGoldenTest : public FavoriteEditTest,
                               public ::testing::WithParamInterface<PictureCase> {};

TEST_P(FavoriteEditGoldenTest, MatchesItsReviewedPicture) {
  const PictureCase& c = GetParam();
  AddUser(u"Weekly", u"Every Monday", {{"Duplex", u"DuplexLongEdge"}});
  AddUser(u"Draft", u"");
  // Filled by the script while the dialog is open, since its window is gone once Open returns. If
  // the script does not get that far it stays empty and the ASSERT below reports it.
  std::optional<host::Picture> shot;
  RunDialog([&](HWND d) {
    Select(d, c.row);
    shot = host::renderWindow(d);
    host::click(GetDlgItem(d, IDCANCEL));
  });
  ASSERT_TRUE(shot);
  const std::string why = qvtest::matchReviewedPicture(
      *shot, c.name, host::fixturesDir() / "pictures" / "pdui", QV_PICTURE_OUTPUT_DIR);
  // An empty text means that the picture matched; otherwise it holds the reason, which is added to
  // the failure.
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, FavoriteEditGoldenTest, ::testing::ValuesIn(kPictures),
                         [](const auto& i) {
                           // GoogleTest does not want underscores in the names of parameterised
                           // tests, so "favorites_edit_user" becomes "favoritesedituser".
                           std::string n;
                           for (char ch : std::string(i.param.name))
                             if (ch != '_') n += ch;
                           return n;
                         });

}  // namespace
}  // namespace favorite_edit_test
