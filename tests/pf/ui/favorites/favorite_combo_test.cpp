// tests/pf/ui/favorites/favorite_combo_test.cpp - the favourite chooser and the save dialog
// The sample's paper/output tab in the core UI's sheet with its favourites row, the
// "_Kestro" chooser's bench tab and the favourite save dialog "DLG_D058_SaveSetting",
// each acted on by a scripted user over the sample printer's favourites store: choosing a
// favourite, the changed mark, the comment tip, the list after a deletion, saving a new
// favourite or over one, the refused names, Cancel; and their pictures. Remade with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures/pdui build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*FavoriteGolden*'
#include "screen_bench.h"

#include "golden_picture.h"
#include "qvpf/codepage.h"
#include "qvpf/textutil.h"
#include "qvui/favorites/favscreens.h"
#include "qvui/favorites/uicmd_favorite.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/screens/maintabs.h"
#include "win/gdi.h"
#include "win/user.h"

#include "host/gdi.h"
#include "host/messagebox.h"
#include "host/picture.h"
#include "host/registry.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace favorite_combo_test {
namespace {

using namespace Qvpf;

constexpr char kPaperTab[] = "TAB_T003_PaperOutput";
constexpr char kKestroBench[] = "TAB_T913_FavoriteBench";
constexpr char kSaveDialog[] = "DLG_D058_SaveSetting";
constexpr int kChooser = 5321, kSaveButton = 5322;  // dialog 1860
constexpr int kKestro = 5311;                       // dialog 1931
constexpr int kNameBox = 5301, kCommentBox = 5303;  // dialog 1930
// The captions of the name messages (the sample's strings 4016, 4018, 4099).
const std::u16string kMessage24 = u"Text Too Long";
const std::u16string kMessage29 = u"Value Not Allowed";
const std::u16string kMessage57 = u"Invalid Entry";

// Answers "(none)" for an index the list doesn't have, since CB_GETLBTEXTLEN then gives CB_ERR,
// which is negative. A comparison therefore fails with a readable text.
std::u16string Items(HWND combo, int index) {
  const auto length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return u"(none)";
  // The extra unit is room for the terminator CB_GETLBTEXT writes; the resize below takes it off
  // again, so the result compares equal to a plain literal.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}
// The edit field inside a combo box, which is where a typed name goes. GetComboBoxInfo fails
// unless cbSize is set; info starts zeroed, so a failure gives a null window.
HWND EditOf(HWND combo) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  GetComboBoxInfo(combo, &info);
  return info.hwndItem;
}

// The fixture of the chooser, save dialog and picture tests. Tabs, dialogs and favourite stores
// all work over the one m_sd, so a test can change a setting or the store behind an open window
// and then look at what the window makes of it.
class FavoriteComboTest : public pftest::ScreenBenchTest {
 protected:
  using Script = std::function<void(HWND sheet, HWND page)>;

  void SetUp() override {
    ScreenBenchTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be asked
    // for here before m_sd is used.
    if (HasFatalFailure()) return;
    m_sd.answers["PDLKind"] = "PCL";
    // The recorded boxes outlive a window, so they are emptied here for Captions() to tell of this
    // test's boxes.
    host::clearMessageBoxes();
  }
  void TearDown() override {
    ScreenBenchTest::TearDown();
    // The DPI is set for the whole host, not per window; a test that ran at 144 would otherwise
    // pass it on to the next one.
    host::setScreenDpi(96);
  }

  // Opens a sheet whose single tab is a Tab made from the template name, lets pending messages
  // run, then hands the sheet and its first page to the script. The sheet is cancelled afterwards,
  // so scripts needn't close it, and a failed ASSERT inside a script, which leaves just the
  // script, still ends the sheet.
  template <class Tab = CTabPaperOutput>
  void RunTab(const char* name, const Script& script) {
    pftest::CoreSheet sheet(kSheetKindDocument, &m_params,
                            [&](CSystemUIInfo* info, std::vector<std::unique_ptr<CDspTab>>& tabs) {
                              tabs.push_back(std::make_unique<Tab>(info, &m_sd, name, true));
                            });
    sheet.Run([&](HWND s) {
      host::pump();
      script(s, host::sheetPage(s, 0));
      // A script may have closed the sheet itself, and then there is no button left to click.
      if (IsWindow(s)) host::clickSheetButton(s, IDCANCEL);
    });
  }
  /// The save dialog run by \p script, which ends it; \returns its answer.
  INT_PTR RunSaveDialog(const std::function<void(HWND)>& script) {
    // Made before the dialog and so destroyed after it; the dialog is given a bare pointer to it.
    auto info = MakeInfo(kSheetKindDocument);
    CDlgFavoriteSaveSetting dialog(info.get(), &m_sd, kSaveDialog, true);
    // The script has to be in place before Open, which comes back with the answer once the dialog
    // has ended.
    host::scriptDialog([&](HWND d) {
      host::pump();
      script(d);
    });
    return dialog.Open();
  }
  /// A user favourite with \p values.
  void AddUser(const std::u16string& name, const std::u16string& comment,
               const std::vector<std::pair<std::string, std::u16string>>& values = {}) {
    // A store object made for this call alone; what it adds is seen by the stores other helpers
    // make over the same m_sd. A failed ASSERT here ends this helper, not the calling test.
    CUICmd_Favorite store(&m_sd);
    ASSERT_TRUE(store.Add(name));
    ASSERT_TRUE(store.SetComment(name, comment));
    for (const auto& [feature, value] : values) ASSERT_TRUE(store.StoreValue(name, feature, value));
  }
  std::u16string Wide(const char* feature) {
    std::u16string text;
    // A failed read becomes a text no test expects, so it shows up in the comparison's message.
    return SUCCEEDED(m_sd.GetOptionWide(feature, text)) ? text : u"(failed)";
  }
  std::vector<std::u16string> Captions() {
    std::vector<std::u16string> out;
    for (const auto& box : host::messageBoxes()) out.push_back(box.caption);
    return out;
  }
  FavoriteNames UserNames() { return CUICmd_Favorite(&m_sd).CollectNames(); }
  // Tells a value kept in the favourite from one the store fills in: a failed read and a value
  // flagged as coming from the default both give nullopt.
  std::optional<std::u16string> StoredValue(const std::u16string& name,
                                            const std::string& feature) {
    CUICmd_Favorite store(&m_sd);
    std::u16string value;
    bool fromDefault = false;
    if (!store.ReadValue(name, feature, value, fromDefault) || fromDefault) return std::nullopt;
    return value;
  }
};

// --- The chooser -----------------------------------------------------------------------------

TEST_F(FavoriteComboTest, TheFirstDisplaySelectsTheDefaultBuiltIn) {
  AddUser(u"Weekly", u"Every Monday");
  RunTab(kPaperTab, [&](HWND, HWND page) {
    HWND chooser = GetDlgItem(page, kChooser);
    // The three built-ins come first and the user's favourites follow, so the first user favourite
    // is at index 3. The other tests count on this.
    EXPECT_EQ(
        host::comboItems(chooser),
        (std::vector<std::u16string>{u"Standard", u"Previous Settings", u"Eco Duplex", u"Weekly"}));
    EXPECT_EQ(SendMessageW(chooser, CB_GETCURSEL, 0, 0), 0);
  });
  // The test selected no name beforehand; showing the tab wrote this one, and it stays after the
  // sheet is cancelled.
  EXPECT_EQ(Wide("FavoriteCurrentSelName"), u"Standard");
}

TEST_F(FavoriteComboTest, ChoosingAFavouriteAppliesItAndAChangeMarksIt) {
  AddUser(u"Weekly", u"Every Monday", {{"Duplex", u"DuplexLongEdge"}});
  // Starts from a value other than the favourite's, so that DuplexLongEdge below can come from the
  // choice alone.
  ASSERT_EQ(m_sd.SetOptionString("Duplex", "None"), S_OK);
  RunTab(kPaperTab, [&](HWND, HWND page) {
    HWND chooser = GetDlgItem(page, kChooser);
    ASSERT_TRUE(host::choose(chooser, 3));
    host::pump();
    EXPECT_EQ(Setting("Duplex"), "DuplexLongEdge");
    EXPECT_EQ(Wide("FavoriteCurrentSelName"), u"Weekly");
    EXPECT_EQ(SendMessageW(chooser, CB_GETCURSEL, 0, 0), 3);
    // Saved over with the settings as they stand: unchanged; then a stored setting changed
    // elsewhere brings the mark at the next refresh, the list keeping the plain names.
    host::scriptDialog([&](HWND d) { host::click(GetDlgItem(d, IDOK)); });
    ASSERT_TRUE(host::click(GetDlgItem(page, kSaveButton)));
    host::pump();
    EXPECT_EQ(Setting("IsFavoriteChanged"), "False");
    // Weekly holds DuplexLongEdge, so None now differs from it. The page isn't told of this write
    // and learns of it through the refresh request.
    ASSERT_EQ(m_sd.SetOptionString("Duplex", "None"), S_OK);
    PostMessageW(page, kRefreshRequestMessage, 0, 0);
    // The request is posted, not sent, so nothing has happened until the queue is pumped.
    host::pump();
    EXPECT_EQ(Setting("IsFavoriteChanged"), "True");
    EXPECT_EQ(Items(chooser, 3), u"Weekly");
  });
}

TEST_F(FavoriteComboTest, TheCommentIsTheTipEvenWithTipsOff) {
  m_sd.answers["pfsst_UseToolTip"] = "Off";
  AddUser(u"Weekly", u"Every Monday");
  // Selected before the tab opens, so the first tip asked for is already that of a user favourite.
  ASSERT_EQ(m_sd.SetOptionWide("FavoriteCurrentSelName", u"Weekly"), S_OK);
  RunTab(kPaperTab, [&](HWND, HWND page) {
    HWND chooser = GetDlgItem(page, kChooser);
    EXPECT_EQ(host::showTip(chooser), std::optional<std::u16string>(u"Every Monday"));
    // Row 0 is Standard, which brings a built-in's own comment and shows that the tip follows the
    // selection.
    ASSERT_TRUE(host::choose(chooser, 0));
    host::pump();
    EXPECT_EQ(host::showTip(chooser),
              std::optional<std::u16string>(u"The settings the printer came with"));
  });
}

TEST_F(FavoriteComboTest, ADeletedFavouriteIsGoneAtTheNextRefresh) {
  AddUser(u"Weekly", u"");
  AddUser(u"Draft", u"");
  ASSERT_EQ(m_sd.SetOptionWide("FavoriteCurrentSelName", u"Draft"), S_OK);
  RunTab(kPaperTab, [&](HWND, HWND page) {
    HWND chooser = GetDlgItem(page, kChooser);
    // Three built-ins, then Weekly at 3 and Draft at 4.
    ASSERT_EQ(SendMessageW(chooser, CB_GETCOUNT, 0, 0), 5);
    // Deleted through a separate store, behind the open page's back; the list catches up at the
    // refresh below.
    ASSERT_TRUE(CUICmd_Favorite(&m_sd).Delete(u"Weekly"));
    PostMessageW(page, kRefreshRequestMessage, 0, 0);
    host::pump();
    EXPECT_EQ(
        host::comboItems(chooser),
        (std::vector<std::u16string>{u"Standard", u"Previous Settings", u"Eco Duplex", u"Draft"}));
    // Draft moved up from 4 to 3 when Weekly went. The selection has to follow the name, as
    // keeping the old index would point past the end of the four rows.
    EXPECT_EQ(SendMessageW(chooser, CB_GETCURSEL, 0, 0), 3) << "still the selected one";
  });
}

TEST_F(FavoriteComboTest, AChangedNameIsCutAtACharacterBoundaryAfterTheMark) {
  // "*MaxLength:" of "FavoriteCurrentSelName" is 24; the mark "(Changed) " takes 10.
  struct Case {
    const char* label;
    bool utf8;
    std::u16string text;
    std::u16string kept;
  };
  const std::u16string mark = u"(Changed) ";
  const std::u16string pair = u"\U0001F600";  // two UTF-16 units
  // With 10 of the 24 taken by the mark, 14 are left for the name. "Weekly" fits at 16 in all;
  // sixteen letters make 26 and lose two. Thirteen letters reach 23, and the pair would need
  // places 24 and 25, so it goes whole and 23 are kept. The byte case uses plain letters of one
  // byte each and so ends at the same 14.
  const Case cases[] = {
      {"FitsWhole", true, mark + u"Weekly", mark + u"Weekly"},
      {"CutInUnits", true, mark + std::u16string(16, u'a'), mark + std::u16string(14, u'a')},
      {"PairNotSplit", true, mark + std::u16string(13, u'a') + pair + u"b",
       mark + std::u16string(13, u'a')},
      {"CutInBytes", false, mark + std::u16string(16, u'a'), mark + std::u16string(14, u'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    m_sd.answers["pfsst_PJLUTF8"] = c.utf8 ? "On" : "Off";
    auto info = MakeInfo(kSheetKindDocument);
    // No tab or window is needed, as FitNameToLength works in place on the string it is given.
    CComboBox_SelectFavoriteName chooser(info.get(), &m_sd, nullptr, "CMB_T003_SelectFavoriteName");
    std::u16string text = c.text;
    chooser.FitNameToLength(text);
    EXPECT_EQ(text, c.kept);
  }
}

TEST_F(FavoriteComboTest, TheKestroRowsAre26PixelsAt96Dpi) {
  for (int dpi : {96, 144}) {
    // Set before the sheet is made, so each round builds its page at its own DPI.
    host::setScreenDpi(dpi);
    RunTab<CDspTab>(kKestroBench, [&](HWND, HWND page) {
      HWND chooser = GetDlgItem(page, kKestro);
      // 26 at 96 DPI and 26 * 144 / 96 = 39 at 144.
      EXPECT_EQ(SendMessageW(chooser, CB_GETITEMHEIGHT, 0, 0), 26 * dpi / 96) << dpi;
      // No user favourite is stored here, so the rows are the built-ins.
      EXPECT_EQ(SendMessageW(chooser, CB_GETCOUNT, 0, 0), 3);
    });
  }
}

// --- The save dialog -------------------------------------------------------------------------

struct SaveCase {
  const char* label;
  const char16_t* typed;
  // Answers "Tolvar" for pfsst_DevicePF, where a name already stored is refused; without it the
  // same name is saved over.
  bool tolvar;
  int usersBefore;          ///< "User1" ... stored before
  const char16_t* caption;  ///< the refusal's caption; null: saved
};
// The limit of 20 concerns new names: "Fresh" is refused with 20 stored and also with 21, so the
// check can't be for exactly 20, while "User1" may still be saved over at 20. An empty name and
// one of blanks are refused under the same caption.
const SaveCase kSaveCases[] = {
    {"BuiltInName", u"Eco Duplex", false, 0, u"Invalid Entry"},
    {"StoredNameOnTolvar", u"User1", true, 1, u"Invalid Entry"},
    {"NewNameAt20Of20", u"Fresh", false, 20, u"Value Not Allowed"},
    {"NewNameWith21Stored", u"Fresh", false, 21, u"Value Not Allowed"},
    {"StoredNameAt20Of20", u"User1", false, 20, nullptr},
    {"EmptyName", u"", false, 0, u"Text Too Long"},
    {"BlankName", u"   ", false, 0, u"Text Too Long"},
    {"NewName", u"Fresh", false, 0, nullptr},
};

// FavoriteComboTest already derives from the test base, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second one.
class FavoriteSaveTest : public FavoriteComboTest,
                         public ::testing::WithParamInterface<SaveCase> {};

TEST_P(FavoriteSaveTest, OKStoresOrRefusesTheName) {
  const SaveCase& c = GetParam();
  if (c.tolvar) m_sd.answers["pfsst_DevicePF"] = "Tolvar";
  // Goes straight to the store, which takes a 21st name; the limit is met in the dialog.
  for (int i = 1; i <= c.usersBefore; ++i) AddUser(u"User" + Utf8ToWide(std::to_string(i)), u"");
  // The users above are stored without values, so finding this one in the favourite later proves
  // that the save wrote it.
  ASSERT_EQ(m_sd.SetOptionString("Duplex", "DuplexShortEdge"), S_OK);
  const FavoriteNames before = UserNames();
  host::clearMessageBoxes();
  const INT_PTR answer = RunSaveDialog([&](HWND d) {
    HWND edit = EditOf(GetDlgItem(d, kNameBox));
    // Emptied first, so the box holds what the case types and nothing the dialog put there; the
    // EmptyName case depends on it.
    SetWindowTextW(edit, u"");
    ASSERT_TRUE(host::type(edit, c.typed));
    ASSERT_TRUE(host::type(GetDlgItem(d, kCommentBox), u"note"));
    host::focus(GetDlgItem(d, kCommentBox));
    host::click(GetDlgItem(d, IDOK));
    host::pump();
    // A refusal leaves the dialog open, and without Cancel Open would not return. This is also why
    // a refused case answers IDCANCEL.
    if (!host::messageBoxes().empty()) host::click(GetDlgItem(d, IDCANCEL));
  });
  if (c.caption != nullptr) {
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(Captions(), std::vector<std::u16string>{c.caption});
    EXPECT_EQ(UserNames(), before) << "nothing stored";
    return;
  }
  EXPECT_EQ(answer, IDOK);
  EXPECT_TRUE(Captions().empty());
  EXPECT_EQ(Wide("FavoriteCurrentSelName"), c.typed);
  EXPECT_EQ(StoredValue(c.typed, "Duplex"), std::optional<std::u16string>(u"DuplexShortEdge"));
  const FavoriteNames after = UserNames();
  // Of the saved cases, StoredNameAt20Of20 alone has users before it, so the other branch is the
  // one that saves over an existing name.
  if (c.usersBefore == 0) {
    EXPECT_EQ(after, FavoriteNames{c.typed});
  } else {
    EXPECT_EQ(after, before) << "overwritten in its place";
  }
}
INSTANTIATE_TEST_SUITE_P(Names, FavoriteSaveTest, ::testing::ValuesIn(kSaveCases),
                         [](const auto& i) { return std::string(i.param.label); });

TEST_F(FavoriteComboTest, OverwritingKeepsThePlaceAndDropsNowDefaultValues) {
  // Weekly comes before Draft, so a save that removed the name and added it at the end would show
  // in the order.
  AddUser(u"Weekly", u"old", {{"Duplex", u"DuplexLongEdge"}, {"Collate", u"Off"}});
  AddUser(u"Draft", u"");
  ASSERT_EQ(m_sd.SetOptionWide("FavoriteCurrentSelName", u"Weekly"), S_OK);
  ASSERT_EQ(m_sd.SetOptionString("Duplex", "DuplexShortEdge"), S_OK);
  std::string collateDefault;
  // Collate now equals its default while Duplex doesn't, so saving must drop the first value and
  // keep the second.
  ASSERT_EQ(m_sd.SetOptionWide("Collate", CUICmd_Favorite(&m_sd).GetDefaultValue("Collate")), S_OK);
  const INT_PTR answer = RunSaveDialog([&](HWND d) {
    std::u16string start(64, u'\0');
    GetWindowTextW(EditOf(GetDlgItem(d, kNameBox)), start.data(), 64);
    // The buffer stays 64 units long whatever was read; going through c_str() ends the text at its
    // terminator.
    EXPECT_EQ(std::u16string(start.c_str()), u"Weekly") << "the selected user favourite";
    std::u16string comment(64, u'\0');
    GetWindowTextW(GetDlgItem(d, kCommentBox), comment.data(), 64);
    EXPECT_EQ(std::u16string(comment.c_str()), u"old");
    host::click(GetDlgItem(d, IDOK));
    host::pump();
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(UserNames(), (FavoriteNames{u"Weekly", u"Draft"}));
  EXPECT_EQ(StoredValue(u"Weekly", "Duplex"), std::optional<std::u16string>(u"DuplexShortEdge"));
  EXPECT_EQ(StoredValue(u"Weekly", "Collate"), std::nullopt) << "now at its default";
}

TEST_F(FavoriteComboTest, ABuiltInSelectedStartsEmptyWithItsComment) {
  // A built-in's name can't be saved under, as the BuiltInName case shows, so the dialog offers
  // its comment but not its name.
  ASSERT_EQ(m_sd.SetOptionWide("FavoriteCurrentSelName", u"Eco Duplex"), S_OK);
  RunSaveDialog([&](HWND d) {
    std::u16string text(64, u'\0');
    GetWindowTextW(EditOf(GetDlgItem(d, kNameBox)), text.data(), 64);
    EXPECT_EQ(std::u16string(text.c_str()), u"");
    GetWindowTextW(GetDlgItem(d, kCommentBox), text.data(), 64);
    EXPECT_EQ(std::u16string(text.c_str()), u"Both sides of the sheet");
    host::click(GetDlgItem(d, IDCANCEL));
  });
}

TEST_F(FavoriteComboTest, ATooLongNameIsCutAndCancelStoresNothing) {
  RunSaveDialog([&](HWND d) {
    HWND edit = EditOf(GetDlgItem(d, kNameBox));
    // Twenty-six letters are typed and the box keeps the first twenty, up to "t".
    ASSERT_TRUE(host::type(edit, u"abcdefghijklmnopqrstuvwxyz"));
    std::u16string text(64, u'\0');
    GetWindowTextW(edit, text.data(), 64);
    EXPECT_EQ(std::u16string(text.c_str()), u"abcdefghijklmnopqrst") << "20 at most";
    host::click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_TRUE(UserNames().empty());
  // Cutting the name happens silently, with no message box.
  EXPECT_TRUE(Captions().empty());
}

TEST_F(FavoriteComboTest, ASavedFavouriteIsTheChoosersUnchangedSelection) {
  ASSERT_EQ(m_sd.SetOptionString("Duplex", "DuplexLongEdge"), S_OK);
  RunTab(kPaperTab, [&](HWND, HWND page) {
    host::scriptDialog([&](HWND d) {
      host::pump();
      // Nothing was selected before, so the tab starts on a built-in and the name box starts
      // empty; the typed text is the whole name.
      ASSERT_TRUE(host::type(EditOf(GetDlgItem(d, kNameBox)), u"Both"));
      host::click(GetDlgItem(d, IDOK));
    });
    ASSERT_TRUE(host::click(GetDlgItem(page, kSaveButton)));
    host::pump();
    HWND chooser = GetDlgItem(page, kChooser);
    // The first place after the built-ins. The open list took in the new name without a refresh
    // request from the test.
    EXPECT_EQ(Items(chooser, 3), u"Both");
    EXPECT_EQ(SendMessageW(chooser, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(Setting("IsFavoriteChanged"), "False");
  });
  EXPECT_EQ(StoredValue(u"Both", "Duplex"), std::optional<std::u16string>(u"DuplexLongEdge"));
}

// --- Pictures --------------------------------------------------------------------------------

struct PictureCase {
  // Names the reviewed picture to compare with and, without its underscores, the test case.
  const char* name;
  int dpi;
  bool kestro;
  bool dropped;
};
const PictureCase kPictures[] = {
    {"favorites_papertab_changed", 96, false, false},
    {"favorites_papertab_dropped", 96, false, true},
    {"favorites_kestro_96dpi", 96, true, true},
    {"favorites_kestro_144dpi", 144, true, true},
};

class FavoriteGoldenTest : public FavoriteComboTest,
                           public ::testing::WithParamInterface<PictureCase> {};

TEST_P(FavoriteGoldenTest, MatchesItsReviewedPicture) {
  const PictureCase& c = GetParam();
  host::setScreenDpi(c.dpi);
  AddUser(u"Weekly Report", u"Every Monday", {{"Duplex", u"DuplexLongEdge"}});
  // Written straight to the setting instead of being chosen in the list, so the test itself never
  // sets Duplex to the favourite's value.
  ASSERT_EQ(m_sd.SetOptionWide("FavoriteCurrentSelName", u"Weekly Report"), S_OK);
  std::optional<host::Picture> shot;
  auto script = [&](HWND s, HWND page) {
    HWND chooser = GetDlgItem(page, c.kestro ? kKestro : kChooser);
    if (c.dropped) SendMessageW(chooser, CB_SHOWDROPDOWN, TRUE, 0);
    host::pump();
    // Taken of the whole sheet, not just the page, and after the pump, so a list dropped above has
    // had its messages handled.
    shot = host::renderWindow(s);
  };
  // The same script serves both: the bench tab runs as a plain CDspTab, the paper tab as RunTab's
  // default class.
  if (c.kestro)
    RunTab<CDspTab>(kKestroBench, script);
  else
    RunTab(kPaperTab, script);
  // Stays empty if the script never got to run.
  ASSERT_TRUE(shot);
  const std::string why = qvtest::matchReviewedPicture(
      *shot, c.name, host::fixturesDir() / "pictures" / "pdui", QV_PICTURE_OUTPUT_DIR);
  // An empty answer means the pictures match; otherwise it says why they don't.
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, FavoriteGoldenTest, ::testing::ValuesIn(kPictures),
                         [](const auto& i) {
                           std::string n;
                           // GoogleTest advises against underscores in test names, so
                           // "favorites_kestro_96dpi" becomes "favoriteskestro96dpi".
                           for (char ch : std::string(i.param.name))
                             if (ch != '_') n += ch;
                           return n;
                         });

TEST_F(FavoriteComboTest, TheSaveDialogsPicture) {
  AddUser(u"Weekly Report", u"Every Monday");
  ASSERT_EQ(m_sd.SetOptionWide("FavoriteCurrentSelName", u"Weekly Report"), S_OK);
  std::optional<host::Picture> shot;
  RunSaveDialog([&](HWND d) {
    // Rendered before Cancel, while the window still exists.
    shot = host::renderWindow(d);
    host::click(GetDlgItem(d, IDCANCEL));
  });
  ASSERT_TRUE(shot);
  const std::string why = qvtest::matchReviewedPicture(*shot, "favorites_save_dialog",
                                                       host::fixturesDir() / "pictures" / "pdui",
                                                       QV_PICTURE_OUTPUT_DIR);
  EXPECT_TRUE(why.empty()) << why;
}

}  // namespace
}  // namespace favorite_combo_test
