// tests/pf/ui/screens/maintabs_test.cpp - the main tabs and their own controls
// The basic tab "TAB_T013_Basic" of the sample runs in the core UI's sheet and a scripted
// user acts on it: the sample-print guards of the job type and the copies, the zoom box,
// the booklet choices the rules leave, the job-type button's command and "Previous" on
// apply. The edge-erase page runs in its modal sheet. The dual-colour hue box draws its
// pictures on a memory context at 96 and 144 dpi. The pictures of the basic tab after a
// zoom choice and of the edge-erase page are remade with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures/pdui build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*MainTabGolden*'
#include "screen_bench.h"

#include "golden_picture.h"
#include "qvui/favorites/uicmd_favorite.h"
#include "qvui/featurecontrols/maintab_controls.h"
#include "qvui/screens/maintabs.h"
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/system.h"

#include "host/gdi.h"
#include "host/messagebox.h"
#include "host/picture.h"
#include "host/shell.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace maintabs_test {
namespace {

using namespace Qvpf;

// Names the dialog template for the tabs MakeTab builds and, in the factory test, the tab handed
// to CreateMainTabControl, so both work on the same tab.
constexpr char kBasic[] = "TAB_T013_Basic";
// The basic tab's items (dialog 1780).
constexpr int kZoomCheck = 1781, kZoomEdit = 1782, kCopiesEdit = 1784, kCopiesSpin = 1785,
              kJobTypeCombo = 1787, kJobTypeButton = 1788, kBookletCombo = 1790;
// The sample's texts of the two messages.
constexpr char16_t kMessage106Caption[] = u"Help";  // string 4144 of the sample
// The box for a secure print without a user id carries this caption too, so a count by caption
// does not tell that refusal from the one of the copies box.
constexpr char16_t kNotAllowedCaption[] = u"Settings Conflict";

// Fixture shared by the tests of the basic tab. The settings in m_sd outlive a sheet: a test
// prepares them, RunBasicTab opens a sheet over them, and the expectations after it read what the
// sheet left behind. A test that calls RunBasicTab repeatedly therefore starts each round with the
// settings of the round before.
class MainTabTest : public pftest::ScreenBenchTest {
 public:
  using TabMaker = std::unique_ptr<CDspTab> (*)(CSystemUIInfo*, IDataMgr*);
  // A static function per tab class, so that its address fits TabMaker and can stand in a
  // parameter table. The template name is the same for all classes, which keeps the control ids
  // valid whichever class is made.
  template <class Tab>
  static std::unique_ptr<CDspTab> MakeTab(CSystemUIInfo* info, IDataMgr* data) {
    return std::make_unique<Tab>(info, data, kBasic, true);
  }

 protected:
  using Script = std::function<void(HWND sheet, HWND page)>;

  // The basic tab alone in the core UI's sheet (a tab of \p make's class over its
  // template); \p script acts on it, then the sheet is cancelled unless the script closed it.
  void RunBasicTab(const Script& script, TabMaker make = &MakeTab<CTabBasic>) {
    // The callback adds a single tab, which is why the script's page is found at index 0 below.
    pftest::CoreSheet sheet(kSheetKindDocument, &m_params,
                            [&](CSystemUIInfo* info, std::vector<std::unique_ptr<CDspTab>>& tabs) {
                              tabs.push_back(make(info, &m_sd));
                            });
    // Messages still waiting from the opening are handled before the script looks at the page.
    sheet.Run([&](HWND s) {
      host::pump();
      script(s, host::sheetPage(s, 0));
      // A failed ASSERT inside a script returns from the script alone, so control still comes here
      // and the sheet is closed instead of waiting for a user. The test body then goes on to its
      // own expectations.
      if (IsWindow(s)) host::clickSheetButton(s, IDCANCEL);
    });
  }
  // Sends a property sheet notification straight to the page, as its sheet would. A dialog
  // procedure's return value tells only whether the message was handled, so the answer is read
  // from DWLP_MSGRESULT, and at once, before another message can replace it. For PSN_KILLACTIVE
  // TRUE means the page stays; for PSN_APPLY anything but PSNRET_NOERROR is a refusal.
  static LRESULT Notify(HWND page, UINT code) {
    PSHNOTIFY notify{};
    notify.hdr.hwndFrom = GetParent(page);
    notify.hdr.code = code;
    SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    return GetWindowLongPtrW(page, DWLP_MSGRESULT);
  }
  // Selecting the whole text first makes the typing replace the old value instead of adding to it.
  // The focus is left in the edit, so the value is still uncommitted on return; callers move the
  // focus away or send a notification to have it checked.
  static void Retype(HWND edit, std::u16string_view text) {
    ASSERT_TRUE(host::focus(edit));
    SendMessageW(edit, EM_SETSEL, 0, -1);
    ASSERT_TRUE(host::type(edit, text));
  }
  // Counts over all the boxes recorded so far, so results taken at several points of a script add
  // up: a second refusal reads 2, and an unchanged number means that no new box came.
  size_t BoxesCaptioned(const char16_t* caption) {
    size_t n = 0;
    for (const auto& box : host::messageBoxes()) n += box.caption == caption ? 1 : 0;
    return n;
  }
  // The stored "Copies" of "Previous", or "(none)".
  std::string PreviousCopies() {
    // Reads through a store object of its own over m_sd, so it sees what was saved there and not
    // the state of some open tab.
    CUICmd_Favorite store(&m_sd);
    std::u16string value;
    bool fromDefault = false;
    // A value supplied by the default does not count as stored; without this test a "Previous"
    // that was never written could look like a saved one.
    if (!store.ReadValue(store.GetPreviousName(), "Copies", value, fromDefault) || fromDefault)
      return "(none)";
    // Narrows character by character, which is enough for the digits of a number of copies.
    return std::string(value.begin(), value.end());
  }
};

// --- Sample print needs two copies ---------------------------------------------------------

TEST_F(MainTabTest, SamplePrintWithOneCopyShowsMessage106AndKeepsTheJobType) {
  // The job type is left at its default, which is the NormalPrint the refused choice has to keep.
  ASSERT_EQ(m_sd.SetOptionInt("Copies", 1), S_OK);
  std::string refused, taken;
  size_t boxesAtOne = 0, boxesAtTwo = 0;
  LRESULT shown = -1;
  RunBasicTab([&](HWND, HWND page) {
    HWND combo = GetDlgItem(page, kJobTypeCombo);
    // The sample's job types in option order, none hidden.
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 8);
    // The index counts from zero in option order, so 2 is SamplePrint. The count of 8 is checked
    // first because a hidden entry would shift the positions.
    const int index = 2;  // NormalPrint, SecurePrint, SamplePrint, ...
    // Queued before the choice that raises the box, so that an answer is ready when it opens.
    host::queueMessageBoxAnswer(IDOK);
    ASSERT_TRUE(host::choose(combo, index));
    host::pump();
    refused = Setting("JobType");
    boxesAtOne = BoxesCaptioned(kMessage106Caption);
    shown = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // The number of copies is raised in the settings while the page stays open, and the same entry
    // is chosen again. No answer is queued this time, as no box is expected.
    ASSERT_EQ(m_sd.SetOptionInt("Copies", 2), S_OK);
    ASSERT_TRUE(host::choose(combo, index));
    host::pump();
    taken = Setting("JobType");
    boxesAtTwo = BoxesCaptioned(kMessage106Caption);
  });
  EXPECT_EQ(refused, "NormalPrint");
  EXPECT_EQ(boxesAtOne, 1u);
  EXPECT_EQ(shown, 0) << "the refresh shows the job type kept";
  EXPECT_EQ(taken, "SamplePrint") << "two copies: the normal choice";
  EXPECT_EQ(boxesAtTwo, 1u) << "no second message 106";
}

TEST_F(MainTabTest, CopiesBoxRefusesOneCopyOfASamplePrint) {
  // Sample print is set before the sheet opens, so the guard under test is the one of the copies
  // box and not the one of the job type list.
  ASSERT_EQ(m_sd.SetOptionString("JobType", "SamplePrint"), S_OK);
  ASSERT_EQ(m_sd.SetOptionWide("SecurePrintUserID", u"ann"), S_OK);  // no job check message
  ASSERT_EQ(m_sd.SetOptionInt("Copies", 2), S_OK);
  std::string afterSpin, afterOne, afterTen;
  std::u16string spinText;
  size_t spinBoxes = 0, typedBoxes = 0, tenBoxes = 0;
  bool focusKept = false;
  RunBasicTab([&](HWND, HWND page) {
    HWND edit = GetDlgItem(page, kCopiesEdit);
    HWND elsewhere = GetDlgItem(page, kJobTypeCombo);
    ASSERT_TRUE(host::focus(edit));
    // First way to one copy: the spin button steps 2 down to 1. The refusal shows in three places:
    // the setting stays 2, the edit shows 2 again, and one box is recorded.
    host::queueMessageBoxAnswer(IDOK);
    ASSERT_TRUE(host::spin(GetDlgItem(page, kCopiesSpin), -1));
    host::pump();
    afterSpin = Setting("Copies");
    spinText = host::windowText(edit);
    spinBoxes = BoxesCaptioned(kNotAllowedCaption);
    // Second way: a typed 1 is judged when the focus leaves the edit, so the answer is queued
    // between the typing and the move of the focus.
    Retype(edit, u"1");
    host::queueMessageBoxAnswer(IDOK);
    ASSERT_TRUE(host::focus(elsewhere));
    host::pump();
    afterOne = Setting("Copies");
    typedBoxes = BoxesCaptioned(kNotAllowedCaption);
    // The refusal brings the focus back to the edit although the script had moved it to the job
    // type list.
    focusKept = GetFocus() == edit;
    // Ten begins with the digit 1, so the edit holds the forbidden value for a moment while it is
    // typed. The count of boxes must stay at 2, which shows that the finished value is judged and
    // not each keystroke.
    Retype(edit, u"10");
    ASSERT_TRUE(host::focus(elsewhere));
    host::pump();
    afterTen = Setting("Copies");
    tenBoxes = BoxesCaptioned(kNotAllowedCaption);
  });
  EXPECT_EQ(afterSpin, "2");
  EXPECT_EQ(spinText, u"2");
  EXPECT_EQ(spinBoxes, 1u);
  EXPECT_EQ(afterOne, "2") << "a typed 1 is refused on leaving the box";
  EXPECT_EQ(typedBoxes, 2u);
  EXPECT_TRUE(focusKept);
  EXPECT_EQ(afterTen, "10");
  EXPECT_EQ(tenBoxes, 2u);
  const auto boxes = host::messageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes.front().text.find(u"Copies"), std::u16string::npos);
}

// The counterpart of the test above: the same step from 2 to 1, but with the job type left at its
// default, is taken without a message.
TEST_F(MainTabTest, WithoutSamplePrintTheCopiesBoxStepsToOne) {
  ASSERT_EQ(m_sd.SetOptionInt("Copies", 2), S_OK);
  RunBasicTab([&](HWND, HWND page) {
    ASSERT_TRUE(host::focus(GetDlgItem(page, kCopiesEdit)));
    ASSERT_TRUE(host::spin(GetDlgItem(page, kCopiesSpin), -1));
    host::pump();
  });
  EXPECT_EQ(Setting("Copies"), "1");
  EXPECT_TRUE(host::messageBoxes().empty());
}

// --- Zoom ----------------------------------------------------------------------------------

TEST_F(MainTabTest, TickingZoomSetsOneHundredAndPutsTheCaretInTheValueBox) {
  // A stored value other than 100 is needed here; otherwise the 100 expected after the tick could
  // just as well be the old value shown again.
  ASSERT_EQ(m_sd.SetOptionInt("SpecifyZoomValue", 150), S_OK);
  ASSERT_EQ(m_sd.SetOptionString("ApplicationZoom", "Off"), S_OK);
  bool focused = false;
  std::u16string shown;
  RunBasicTab([&](HWND, HWND page) {
    ASSERT_TRUE(host::click(GetDlgItem(page, kZoomCheck)));
    host::pump();
    focused = GetFocus() == GetDlgItem(page, kZoomEdit);
    shown = host::windowText(GetDlgItem(page, kZoomEdit));
  });
  EXPECT_EQ(Setting("ApplicationZoom"), "On");
  EXPECT_EQ(Setting("SpecifyZoomValue"), "100");
  EXPECT_TRUE(focused);
  EXPECT_EQ(shown, u"100");
}

// One row of settings and whether the zoom value box is to be read-only under them.
struct ReadOnlyCase {
  const char* name;
  const char* zoom;
  const char* multipleUp;
  const char* pageLayout;
  bool readOnly;
};

// With zoom on, the box can be edited under each layout listed. With zoom off, a poster makes it
// read-only even together with 2Up; without a poster, 2Up or a booklet keeps it editable, and with
// neither of them it is read-only.
const ReadOnlyCase kReadOnly[] = {
    {"OffWithoutLayout", "Off", "None", "None", true},
    {"OffPoster", "Off", "None", "Poster", true},
    {"OffPosterWithNup", "Off", "2Up", "Poster", true},
    {"OffWithNup", "Off", "2Up", "None", false},
    {"OffBooklet", "Off", "None", "Booklet", false},
    {"OnWithoutLayout", "On", "None", "None", false},
    {"OnPoster", "On", "None", "Poster", false},
};

class ZoomReadOnlyTest : public MainTabTest, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ZoomReadOnlyTest, FollowsZoomNupAndLayout) {
  const ReadOnlyCase& c = GetParam();
  ASSERT_EQ(m_sd.SetOptionString("ApplicationZoom", c.zoom), S_OK);
  ASSERT_EQ(m_sd.SetOptionString("MultipleUp", c.multipleUp), S_OK);
  ASSERT_EQ(m_sd.SetOptionString("PageLayout", c.pageLayout), S_OK);
  // Starts as the opposite of the expected value, so the test fails if the script never gets to
  // read the style.
  bool readOnly = !c.readOnly;
  RunBasicTab([&](HWND, HWND page) {
    readOnly = (GetWindowLongPtrW(GetDlgItem(page, kZoomEdit), GWL_STYLE) & ES_READONLY) != 0;
  });
  EXPECT_EQ(readOnly, c.readOnly);
}
INSTANTIATE_TEST_SUITE_P(Table, ZoomReadOnlyTest, ::testing::ValuesIn(kReadOnly),
                         [](const auto& i) { return std::string(i.param.name); });

// Types the same out-of-range value twice, first with zoom on and then with zoom off, and compares
// the stored value and the number of boxes after each.
TEST_F(MainTabTest, ZoomValueIsCheckedOnlyWhileZoomIsOn) {
  ASSERT_EQ(m_sd.SetOptionString("ApplicationZoom", "On"), S_OK);
  // With 2Up the edit stays writable while zoom is off, as in the row OffWithNup above, so the
  // second half of the test can still type into it.
  ASSERT_EQ(m_sd.SetOptionString("MultipleUp", "2Up"), S_OK);
  std::string onRefused, offKept;
  size_t onBoxes = 0, offBoxes = 0;
  RunBasicTab([&](HWND, HWND page) {
    HWND edit = GetDlgItem(page, kZoomEdit);
    Retype(edit, u"900");
    // Only the first 900 gets an answer queued; the second one, typed with zoom off, is expected
    // to raise no box.
    host::queueMessageBoxAnswer(IDOK);
    ASSERT_TRUE(host::focus(GetDlgItem(page, kJobTypeCombo)));
    host::pump();
    onRefused = Setting("SpecifyZoomValue");
    onBoxes = host::messageBoxes().size();
    ASSERT_EQ(m_sd.SetOptionString("ApplicationZoom", "Off"), S_OK);
    Retype(edit, u"900");
    ASSERT_TRUE(host::focus(GetDlgItem(page, kJobTypeCombo)));
    host::pump();
    offBoxes = host::messageBoxes().size();
    // While zoom is off the value reads as the fit of the page; the stored one shows again.
    ASSERT_EQ(m_sd.SetOptionString("ApplicationZoom", "On"), S_OK);
    offKept = Setting("SpecifyZoomValue");
  });
  EXPECT_EQ(onRefused, "100");
  EXPECT_EQ(onBoxes, 1u) << "the range message";
  EXPECT_EQ(offKept, "100") << "nothing written while zoom is off";
  EXPECT_EQ(offBoxes, 1u) << "and nothing refused";
}

// A typed zoom value on a poster layout goes to the poster check once it is taken: one box,
// the checker's, and none of the zoom box's own (the value stands; the user may go on).
class PosterZoomTest : public MainTabTest {
 protected:
  // The one difference from MainTabTest is the file merged into the sample for this fixture.
  std::vector<std::u16string> MergedFiles() const override { return {u"tq7140_zoomtitle.vnfi"}; }
};

TEST_F(PosterZoomTest, TakenValueIsCheckedAgainstThePosterAlone) {
  const std::pair<const char*, const char*> poster[] = {
      {"PDLKind", "PLW"},          {"PageLayout", "Poster"},
      {"PosterMode", "2x2"},       {"ApplicationZoom", "On"},
      {"SpecifyZoomValue", "150"}, {"OutputPaperSize", "SameAsPaperSize"}};
  for (const auto& [feature, option] : poster)
    ASSERT_EQ(m_sd.SetOptionString(feature, option), S_OK) << feature;
  std::u16string libraries;
  // The expected captions are read by id from the same string libraries the settings object names,
  // so the test does not hold a copy of their wording.
  ASSERT_TRUE(m_sd.GetResourceDllNames(u"String", libraries));
  const auto text = [&](int id) {
    std::u16string t;
    m_sd.LoadString(libraries, id, t);
    return t;
  };
  struct Case {
    const char16_t* typed;
    int captionId;  // 0: no box
  };
  // Two sheets across and down of the page's own paper: 300 % is more than they hold,
  // 100 % leaves a row and a column of them blank, 150 % fits (and opens without a box).
  const Case cases[] = {{u"300", 4129}, {u"100", 4133}, {u"150", 0}};
  // Each round opens a new sheet over the same settings, so a value taken in one round is the one
  // the next sheet opens with: 300 when 100 is typed, and 100 when 150 is typed.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
    std::vector<host::MessageBoxRecord> boxes;
    std::string stored;
    bool leftTheBox = false;
    // Drops the boxes of the round before, so that the size checked below belongs to this case
    // alone.
    host::clearMessageBoxes();
    RunBasicTab([&](HWND, HWND page) {
      Retype(GetDlgItem(page, kZoomEdit), c.typed);
      host::queueMessageBoxAnswer(IDOK);
      ASSERT_TRUE(host::focus(GetDlgItem(page, kJobTypeCombo)));
      host::pump();
      // Copied inside the script, before RunBasicTab cancels the sheet, so the list covers the
      // opening and the typed value but nothing raised by the closing.
      boxes = host::messageBoxes();
      stored = Setting("SpecifyZoomValue");
      leftTheBox = GetFocus() != GetDlgItem(page, kZoomEdit);
    });
    const std::u16string typed = c.typed;
    // Checked for the cases with a box as well: the poster check warns about 300 and 100 but
    // leaves the typed value stored.
    EXPECT_EQ(stored, std::string(typed.begin(), typed.end()));
    EXPECT_TRUE(leftTheBox);
    if (c.captionId == 0) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, text(c.captionId));
  }
}

// --- Booklet -------------------------------------------------------------------------------

struct BookletCase {
  const char* name;
  const char* rules;  // the option of "MainTabRules"
  std::vector<std::u16string> items;
};

const std::u16string kOff = u"Off", kOn = u"Booklet", kFold = u"Booklet, Folded",
                     kStaple = u"Booklet, Folded and Stapled";

// Off stays in each row. Losing folding removes both folded entries, the stapled one included, and
// losing the booklet layout removes the plain booklet along with them. A dimmed choice counts like
// a hidden one: FinishingDimmed leaves the same list as FoldHidden, and LayoutDimmed the same as
// NoBookletLayout.
const BookletCase kBooklet[] = {
    {"NoRules", "None", {kOff, kOn, kFold, kStaple}},
    {"FoldingRefusedOrHidden", "FoldHidden", {kOff, kOn}},
    {"BookletLayoutHidden", "NoBookletLayout", {kOff}},
    {"FinishingDimmed", "FinishingDimmed", {kOff, kOn}},
    {"PageLayoutDimmed", "LayoutDimmed", {kOff}},
    {"PosterBookletButtonDimmed", "PosterBookletDimmed", {kOff}},
};

class BookletHideTest : public MainTabTest, public ::testing::WithParamInterface<BookletCase> {};

TEST_P(BookletHideTest, OffersWhatTheLayoutAndFinishingRulesLeave) {
  const BookletCase& c = GetParam();
  ASSERT_EQ(m_sd.SetOptionString("MainTabRules", c.rules), S_OK);
  std::vector<std::u16string> items;
  // The list is read as it stands after opening, with nothing chosen. The comparison covers the
  // order of the entries as well as their number.
  RunBasicTab([&](HWND, HWND page) { items = host::comboItems(GetDlgItem(page, kBookletCombo)); });
  EXPECT_EQ(items, c.items);
}
INSTANTIATE_TEST_SUITE_P(Table, BookletHideTest, ::testing::ValuesIn(kBooklet),
                         [](const auto& i) { return std::string(i.param.name); });

// --- The job-type button -------------------------------------------------------------------

struct JobButtonCase {
  const char* name;
  const char* jobType;
  const char* preConfig;  // lines of the pre-configuration, or null
  const char* afterCancel;
};

// The secure-print dialog cancelled with no user id: the job-type command puts the job
// type back to normal print, the plain dialog command leaves it.
const JobButtonCase kJobButton[] = {
    {"PreConfiguredSecurePrint", "SecurePrint", "JobType.default=1\r\n", "NormalPrint"},
    {"PlainSecurePrint", "SecurePrint", nullptr, "SecurePrint"},
    {"PreConfiguredOtherJobType", "SecurePrint", "JobType.default=2\r\n", "SecurePrint"},
};

class JobTypeButtonTest : public MainTabTest,
                          public ::testing::WithParamInterface<JobButtonCase> {};

// Which command the button ran is not visible directly, so the test tells it from the job type
// left after the dialog is closed.
TEST_P(JobTypeButtonTest, AdministeredJobTypeRunsTheJobTypeCommand) {
  const JobButtonCase& c = GetParam();
  // The number is a position in the job type's option order: 1 is SecurePrint, 2 is SamplePrint.
  // With the job type at SecurePrint, a default of 1 therefore matches it and a default of 2 names
  // another one, which leaves the button with the plain dialog command.
  if (c.preConfig != nullptr) pftest::AddPreConfiguration(c.preConfig);
  ASSERT_EQ(m_sd.SetOptionString("JobType", c.jobType), S_OK);
  // An empty user id is what lets the closed dialog put the job type back to normal print.
  ASSERT_EQ(m_sd.SetOptionString("SecurePrintUserID", ""), S_OK);
  bool opened = false;
  RunBasicTab([&](HWND, HWND page) {
    // The script is registered before the click, so that it is in place when the click opens the
    // dialog.
    host::scriptDialog([&](HWND dialog) {
      opened = true;
      host::close(dialog);
    });
    ASSERT_TRUE(host::click(GetDlgItem(page, kJobTypeButton)));
    host::pump();
  });
  EXPECT_TRUE(opened);
  EXPECT_EQ(Setting("JobType"), c.afterCancel);
}
INSTANTIATE_TEST_SUITE_P(Table, JobTypeButtonTest, ::testing::ValuesIn(kJobButton),
                         [](const auto& i) { return std::string(i.param.name); });

// The administrator's customised default counts as pre-configuration does.
class CustomizedJobTypeTest : public MainTabTest {
 protected:
  // The customised default comes from this merged file, so the cases below leave the
  // pre-configuration null.
  std::vector<std::u16string> MergedFiles() const override {
    return {u"tq7140_jobtypedefault.vnfi"};
  }
};

TEST_F(CustomizedJobTypeTest, CustomizedDefaultRunsTheJobTypeCommand) {
  const JobButtonCase cases[] = {
      {"CustomizedSecurePrint", "SecurePrint", nullptr, "NormalPrint"},
      {"OtherThanTheCustomizedDefault", "SamplePrint", nullptr, "SamplePrint"},
  };
  // Sample print goes with at least two copies, as the guards tested further up demand; the second
  // case needs this.
  ASSERT_EQ(m_sd.SetOptionInt("Copies", 2), S_OK);
  for (const JobButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew in each round, because the first case ends with the job type changed to
    // NormalPrint.
    ASSERT_EQ(m_sd.SetOptionString("JobType", c.jobType), S_OK);
    ASSERT_EQ(m_sd.SetOptionString("SecurePrintUserID", ""), S_OK);
    bool opened = false;
    RunBasicTab([&](HWND, HWND page) {
      host::scriptDialog([&](HWND dialog) {
        opened = true;
        host::close(dialog);
      });
      ASSERT_TRUE(host::click(GetDlgItem(page, kJobTypeButton)));
      host::pump();
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(Setting("JobType"), c.afterCancel);
  }
}

// --- Apply ---------------------------------------------------------------------------------

TEST_F(MainTabTest, ApplyRewritesPreviousBeforeTheSettingsAreCommitted) {
  // The two numbers tell the order of the steps: 3 is stored before the apply and 5 is only typed.
  // A "Previous" holding 3 was written before the typed value was committed; one holding 5 would
  // have been written after it.
  ASSERT_EQ(m_sd.SetOptionInt("Copies", 3), S_OK);
  RunBasicTab([&](HWND, HWND page) {
    // A typed value the apply's validation commits, after "Previous" was written.
    Retype(GetDlgItem(page, kCopiesEdit), u"5");
    // Goes to the page alone, so the sheet stays open and RunBasicTab cancels it afterwards. The 5
    // expected below is read after that cancel.
    Notify(page, PSN_APPLY);
  });
  EXPECT_EQ(Setting("Copies"), "5");
  EXPECT_EQ(PreviousCopies(), "3");
}

// The three main tabs share their opening and apply; the general and basic tabs want tool
// tips whatever the switch says.
struct TabClassCase {
  const char* name;
  MainTabTest::TabMaker make;
  bool tipsWhenSwitchedOff;
};

class MainTabClassTest : public MainTabTest, public ::testing::WithParamInterface<TabClassCase> {};

// Runs the same apply as the test above for each of the three classes, all over the basic tab's
// template, so the copies edit is there whichever class owns the page.
TEST_P(MainTabClassTest, ApplySavesPreviousFirstAndToolTipsFollowTheClass) {
  const TabClassCase& c = GetParam();
  ASSERT_EQ(m_sd.SetOptionInt("Copies", 3), S_OK);
  // Given as a fixed answer of the settings object, not as an option of the sample; with the
  // switch off, a class that still reports tool tips does so by its own rule.
  m_sd.answers["pfsst_UseToolTip"] = "Off";
  bool tips = !c.tipsWhenSwitchedOff;
  RunBasicTab(
      [&](HWND, HWND page) {
        // Finds the tab object behind the page window, through which its tool tip rule can be
        // asked directly.
        CDspBasic* screen = CDspBasic::FromWindow(page);
        ASSERT_NE(screen, nullptr);
        tips = screen->IsToolTipEnabled();
        Retype(GetDlgItem(page, kCopiesEdit), u"5");
        Notify(page, PSN_APPLY);
      },
      c.make);
  EXPECT_TRUE(host::messageBoxes().empty());
  EXPECT_EQ(Setting("Copies"), "5");
  EXPECT_EQ(PreviousCopies(), "3");
  EXPECT_EQ(tips, c.tipsWhenSwitchedOff);
}
const TabClassCase kTabClasses[] = {
    {"PaperOutput", &MainTabTest::MakeTab<CTabPaperOutput>, false},
    {"Basic", &MainTabTest::MakeTab<CTabBasic>, true},
    {"General", &MainTabTest::MakeTab<CTabGeneral>, true},
};
INSTANTIATE_TEST_SUITE_P(Table, MainTabClassTest, ::testing::ValuesIn(kTabClasses),
                         [](const auto& i) { return std::string(i.param.name); });

// Follows a missing user id through both ways off the page, leaving it and applying. Each is
// refused, and each opens the dialog that asks for the id.
TEST_F(MainTabTest, SecurePrintWithoutIdKeepsThePageAndAsksForTheId) {
  ASSERT_EQ(m_sd.SetOptionString("JobType", "SecurePrint"), S_OK);
  ASSERT_EQ(m_sd.SetOptionWide("SecurePrintUserID", u""), S_OK);
  ASSERT_EQ(m_sd.SetOptionInt("Copies", 3), S_OK);
  std::vector<int> focused;
  host::scriptDialog([&](HWND d) {
    // Lets the dialog finish its opening first, since the focus is what gets recorded next.
    host::pump();
    focused.push_back(GetDlgCtrlID(GetFocus()));
    host::click(GetDlgItem(d, IDCANCEL));
  });
  LRESULT left = 0, applied = 0;
  RunBasicTab([&](HWND, HWND page) {
    left = Notify(page, PSN_KILLACTIVE);
    // The first script has been used up by the first dialog, so the apply needs one of its own. It
    // does not record the focus, which is why the list compared below has a single entry.
    host::scriptDialog([&](HWND d) { host::click(GetDlgItem(d, IDCANCEL)); });
    applied = Notify(page, PSN_APPLY);
  });
  EXPECT_EQ(left, TRUE) << "the page stays";
  EXPECT_NE(applied, PSNRET_NOERROR) << "the apply is refused";
  ASSERT_GE(host::dialogs().size(), 2u);
  EXPECT_EQ(host::dialogs()[0].templateName, u"#1990");
  EXPECT_EQ(focused, std::vector<int>{6101}) << "on the user id";
  ASSERT_GE(host::messageBoxes().size(), 2u);
  EXPECT_EQ(host::messageBoxes()[0].caption, kNotAllowedCaption) << "message 07";
  EXPECT_NE(host::messageBoxes()[0].text.find(u"Enter a user ID."), std::u16string::npos);
  EXPECT_EQ(PreviousCopies(), "3") << "\"Previous\" is written before the refused apply";
}

// A feature and the value the settings object is made to answer for it.
struct PreviousCase {
  const char* name;
  const char* feature;
  const char* value;
};

// Two conditions under which an apply does not write "Previous": PS as the kind of page
// description language, and a host process running protected.
const PreviousCase kNoPrevious[] = {
    {"PostScript", "PDLKind", "PS"},
    {"ProtectedMode", "IsIEProtectedProcess", "True"},
};

class NoPreviousTest : public MainTabTest, public ::testing::WithParamInterface<PreviousCase> {};

TEST_P(NoPreviousTest, ApplyLeavesPreviousAlone) {
  m_sd.answers[GetParam().feature] = GetParam().value;
  // Three copies would show up as "3" if "Previous" were written after all, so "(none)" proves
  // that the saving was skipped.
  ASSERT_EQ(m_sd.SetOptionInt("Copies", 3), S_OK);
  RunBasicTab([&](HWND, HWND page) { Notify(page, PSN_APPLY); });
  EXPECT_EQ(PreviousCopies(), "(none)");
}
INSTANTIATE_TEST_SUITE_P(Table, NoPreviousTest, ::testing::ValuesIn(kNoPrevious),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Opening: the status program -----------------------------------------------------------

TEST_F(MainTabTest, StatusProgramStartsWithoutTheUpdateFlag) {
  // Calls the starter directly and without a sheet, so the one recorded run can come from nowhere
  // else.
  CBidiADCInitializer starter(&m_sd);
  starter.StartBidiProgram();
  const auto runs = host::shellExecutions();
  ASSERT_EQ(runs.size(), 1u);
  // The whole parameter string is compared, so a flag before or after the quoted printer name
  // would fail here.
  EXPECT_EQ(runs[0].parameters, u"\"Ravelline TQ7140\"");
}

TEST_F(MainTabTest, OpeningStartsNothingOutsideFeatureSetMN) {
  // "QV" may be queried (its device information is on) but is not "MN"; "MN" has no
  // device-information feature, so it may not be queried either.
  m_sd.answers["GetTrayInfomation"] = "On";
  for (const char* set : {"QV", "MN"}) {
    m_sd.answers["pfsst_FeatureSet"] = set;
    // The script is empty because opening the tab is the step under test. The record is not
    // cleared between the rounds, so it has to be empty after both.
    RunBasicTab([](HWND, HWND) {});
    EXPECT_TRUE(host::shellExecutions().empty()) << set;
  }
}

// --- The edge-erase page -------------------------------------------------------------------

TEST_F(MainTabTest, EdgeErasePageKeepsItsFlagWhileAControlIsInvalid) {
  // Built without RunBasicTab, because this page belongs to a property sheet of its own. The pages
  // are created before Open so that their number and class can be checked first.
  CDspPropSheet sheet(m_info.get(), &m_sd, "PS_C004_EdgeErase", true);
  sheet.CreatePages();
  ASSERT_EQ(sheet.GetPages().size(), 1u);
  ASSERT_NE(dynamic_cast<CPropPageEdgeErase*>(sheet.GetPages()[0]), nullptr);
  std::string opened, keptInvalid, leftValid;
  // Open returns once the sheet is closed, so everything done to the page has to be registered
  // here beforehand.
  host::scriptSheet([&](HWND s) {
    host::pump();
    opened = Setting("IsOpenEdgeErasePropPage");
    HWND page = host::sheetPage(s, 0);
    HWND edit = GetDlgItem(page, 1799);
    Retype(edit, u"80");  // beyond the 50 mm the width allows
    host::queueMessageBoxAnswer(IDOK);
    // Asks the page to let go while the sheet stays open. The 80 fails its range check, so the
    // page is not left and the flag has to stay "True".
    Notify(page, PSN_KILLACTIVE);
    keptInvalid = Setting("IsOpenEdgeErasePropPage");
    // The same step with 12, which is within the 50 mm, is accepted and turns the flag to "False".
    // The page is still there for this second try because the first one was refused.
    Retype(edit, u"12");
    Notify(page, PSN_KILLACTIVE);
    leftValid = Setting("IsOpenEdgeErasePropPage");
    host::clickSheetButton(s, IDCANCEL);
  });
  sheet.Open();
  EXPECT_EQ(opened, "True");
  EXPECT_EQ(keptInvalid, "True");
  EXPECT_EQ(leftValid, "False");
}

// --- The factory ---------------------------------------------------------------------------

TEST_F(MainTabTest, TabMakesItsControlsOfTheirOwnClasses) {
  struct Row {
    const char* name;
    bool (*is)(CCtrlBase*);
  };
  // Each row pairs a control name with a test for its class. The lambdas capture nothing, so they
  // convert to the plain function pointer in Row.
  const Row rows[] = {
      {"CHK_T013_ApplicationZoom",
       [](CCtrlBase* c) { return dynamic_cast<CCheckBox_ApplicationZoom*>(c) != nullptr; }},
      {"EDT_T013_SpecifyZoomValue",
       [](CCtrlBase* c) { return dynamic_cast<CEditBox_ApplicationZoom*>(c) != nullptr; }},
      {"BTN_T013_JobTypeSetup",
       [](CCtrlBase* c) { return dynamic_cast<CButton_JobType*>(c) != nullptr; }},
      {"CMB_T013_JobType",
       [](CCtrlBase* c) { return dynamic_cast<CComboBox_JobType*>(c) != nullptr; }},
      {"SPN_T013_Copies",
       [](CCtrlBase* c) {
         // The second cast keeps a box of the Kestro class from passing as the ordinary copies
         // box, which the first cast alone might let through.
         return dynamic_cast<CSpinEditBox_Copies*>(c) != nullptr &&
                dynamic_cast<CSpinEditBox_Copies_Kestro*>(c) == nullptr;
       }},
      {"CMB_T013_Booklet",
       [](CCtrlBase* c) { return dynamic_cast<CComboBox_Booklet*>(c) != nullptr; }},
      {"CLI_T013_BOOKLET",
       [](CCtrlBase* c) { return dynamic_cast<CClickIconCtrl_Booklet*>(c) != nullptr; }},
      {"CMB_T013_DualColorHue",
       [](CCtrlBase* c) { return dynamic_cast<CIconicComboBox_DualColorHue*>(c) != nullptr; }},
  };
  std::vector<std::string> found;
  bool other = true;
  RunBasicTab([&](HWND, HWND page) {
    CDspBasic* screen = CDspBasic::FromWindow(page);
    ASSERT_NE(screen, nullptr);
    // Looks for each row among all controls of the open tab. A control counts when name and class
    // both fit, so one with the right name but a general class is missing from the total.
    for (const Row& row : rows)
      for (CCtrlBase* control : screen->GetControls())
        if (control->GetControlName() == row.name && row.is(control)) found.push_back(row.name);
    // For a name it has no class for, the factory returns null. The flag starts as true, so a
    // script that stops early fails the test too.
    other = CreateMainTabControl(m_info.get(), &m_sd, page, "CMB_T013_Other", kBasic) != nullptr;
  });
  EXPECT_EQ(found.size(), std::size(rows));
  EXPECT_FALSE(other);
}

// --- Drawing -------------------------------------------------------------------------------

class MainTabDpiTest : public MainTabTest, public ::testing::WithParamInterface<int> {
 protected:
  // The resolution is changed after the base fixture is set up and before a test opens its sheet,
  // so the controls are created under the new value.
  void SetUp() override {
    MainTabTest::SetUp();
    host::setScreenDpi(GetParam());
  }
  // The screen resolution outlasts the fixture, so it is put back to 96 for the tests that run
  // after this one.
  void TearDown() override {
    host::setScreenDpi(96);
    MainTabTest::TearDown();
  }
};

// Item 0 of \p box drawn into a white 200 x 60 memory bitmap, its rectangle from row 10;
// \p first gets the first column holding the red of the first hue picture.
std::vector<COLORREF> DrawFirstItem(CComboBox& box, int dpi, int& first) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made compatible with the screen and not with dc: a new memory context holds a one-pixel
  // monochrome bitmap, and a bitmap made to match that would have no colours to look for.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 60);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all{0, 0, 200, 60};
  // On a white ground, each pixel of another colour is something the item drew.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_COMBOBOX;
  item.itemID = 0;
  item.itemAction = ODA_DRAWENTIRE;
  item.hwndItem = box.GetControlWindow();
  item.hDC = dc;
  // Ten rows are left free above the item because the hue picture reaches above its rectangle, by
  // 3 pixels at 96 dpi and 4 at 144. The height grows from 26 to 39, so the item ends at row 49
  // and stays within the 60 rows.
  item.rcItem = RECT{0, 10, 200, 10 + MulDiv(26, dpi, 96)};
  box.OnDrawItem(item);
  std::vector<COLORREF> pixels;
  // Stored row by row, so the pixel at x, y is found at y * 200 + x, the formula used for each
  // lookup below.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) pixels.push_back(GetPixel(dc, x, y));
  // Searches column by column from the left, so the first hit is the left edge of the red area.
  // The value stays -1 when that red is nowhere in the bitmap.
  first = -1;
  for (int x = 0; x < 200 && first < 0; ++x)
    for (int y = 0; y < 60; ++y)
      if (pixels[static_cast<size_t>(y * 200 + x)] == RGB(200, 0, 0)) {
        first = x;
        break;
      }
  // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

TEST_P(MainTabDpiTest, DualColourHuePictureMovesButItsTextStays) {
  const int dpi = GetParam();
  std::vector<COLORREF> hue, plain;
  int hueLeft = -1, plainLeft = -1;
  RunBasicTab([&](HWND, HWND page) {
    CDspBasic* screen = CDspBasic::FromWindow(page);
    ASSERT_NE(screen, nullptr);
    CIconicComboBox_DualColorHue* own = nullptr;
    for (CCtrlBase* control : screen->GetControls())
      if (auto* c = dynamic_cast<CIconicComboBox_DualColorHue*>(control)) own = c;
    ASSERT_NE(own, nullptr);
    // Taken before the plain box below is set up over the same control of the page.
    hue = DrawFirstItem(*own, dpi, hueLeft);
    // A plain iconic box over the same entry draws the same item for comparison.
    CIconicComboBox other(m_info.get(), &m_sd, page, "CMB_T013_DualColorHue");
    ASSERT_TRUE(other.Init(nullptr));
    other.Update();
    plain = DrawFirstItem(other, dpi, plainLeft);
  });
  ASSERT_FALSE(hue.empty());
  ASSERT_FALSE(plain.empty());
  // Offsets are scaled and then cut to whole pixels, as the casts below do. At 144 dpi the factor
  // is 1.5, so 13 becomes 19.5 and then 19, while 16 becomes exactly 24.
  const double scale = dpi / 96.0;
  // The red half of the picture: 13 right of the corner instead of 16, 3 up instead of 1 down.
  EXPECT_EQ(hueLeft, static_cast<int>(13 * scale));
  EXPECT_EQ(plainLeft, static_cast<int>(16 * scale));
  auto at = [](const std::vector<COLORREF>& p, int x, int y) {
    return p[static_cast<size_t>(y * 200 + x)];
  };
  // At 144 dpi, 3 * 1.5 = 4.5 is cut to 4, which puts the top at row 6; at 96 dpi it is row 7. The
  // pixel one row higher must not be red, which fixes the edge exactly.
  const int hueTop = 10 - static_cast<int>(3 * scale);
  EXPECT_EQ(at(hue, hueLeft, hueTop), RGB(200, 0, 0));
  EXPECT_NE(at(hue, hueLeft, hueTop - 1), RGB(200, 0, 0));
  const int plainTop = 10 + static_cast<int>(1 * scale);
  EXPECT_EQ(at(plain, plainLeft, plainTop), RGB(200, 0, 0));
  EXPECT_NE(at(plain, plainLeft, plainTop - 1), RGB(200, 0, 0));
  // The text from its left edge on stands as in the plain iconic box.
  const int textLeft = static_cast<int>(20 * scale) + static_cast<int>(27 * scale);
  // The comparison starts right of the pictures, since these differ on purpose. The two parts of
  // the text's left edge are cut separately: 20 + 27 = 47 at 96 dpi, and 30 + 40 = 70 at 144.
  // Counting the pixels that are not white guards against two empty areas passing as equal.
  int differing = 0, dark = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = textLeft; x < 200; ++x) {
      differing += at(hue, x, y) != at(plain, x, y) ? 1 : 0;
      dark += at(hue, x, y) != RGB(255, 255, 255) ? 1 : 0;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(dark, 0) << "the item text is drawn";
}

TEST_P(MainTabDpiTest, SecondCopiesBoxCentresItsTextVertically) {
  const int dpi = GetParam();
  RECT client{}, before{}, after{};
  int height = 0;
  RunBasicTab([&](HWND, HWND page) {
    HWND edit = GetDlgItem(page, kCopiesEdit);
    GetClientRect(edit, &client);
    // The formatting rectangle as the open tab left it; the expectations at the end are measured
    // from it.
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&before));
    HDC dc = GetDC(edit);
    // A context from GetDC starts with the system font, so the edit's own font is selected before
    // it is measured, and the old one is put back before the release.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    height = metrics.tmHeight;
    // The second basic tab's box over the same edit.
    CSpinEditBox_Copies_Kestro box(m_info.get(), &m_sd, page, "SPN_T013_Copies");
    // Init is the step that moves the formatting rectangle, so the second reading follows it
    // directly.
    box.Init(nullptr);
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&after));
  });
  // (h - t) / 2 rounded, t the font height at the context's resolution.
  const double t = height * dpi / 96.0;
  // A client rectangle starts at 0, so its bottom is its height. Adding 0.5 before the cut rounds
  // to the nearest pixel. For example, a box 20 high with a font 13 high gives 3.5 + 0.5 = 4 at 96
  // dpi; at 144 dpi the font counts as 19.5 and the inset becomes 0.
  const int inset = static_cast<int>((client.bottom - t) * 0.5 + 0.5);
  // Top and bottom move inwards by the same amount, which is what centres the text; the sides must
  // not move.
  EXPECT_EQ(after.top, before.top + inset);
  EXPECT_EQ(after.bottom, before.bottom - inset);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right, before.right);
}

// At 96 dpi the scale is 1 and a forgotten scaling would go unnoticed. 144 dpi shows it, and its
// half pixels also show whether a value is cut or rounded.
INSTANTIATE_TEST_SUITE_P(Dpi, MainTabDpiTest, ::testing::Values(96, 144),
                         [](const auto& i) { return "Dpi" + std::to_string(i.param); });

// --- Pictures ------------------------------------------------------------------------------

class MainTabGoldenTest : public MainTabTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Opens the window that belongs to the picture's name and renders it from inside the script,
  // while the window still exists. The result stays empty if the script does not get that far. A
  // name other than the basic tab's leads to the edge-erase sheet.
  std::optional<host::Picture> Make(const std::string& which) {
    std::optional<host::Picture> shot;
    if (which == "maintab_basic_zoom") {
      // 2Up with zoom off is the starting point, so the tick made in the script is what turns zoom
      // on.
      m_sd.SetOptionString("MultipleUp", "2Up");
      m_sd.SetOptionString("ApplicationZoom", "Off");
      RunBasicTab([&](HWND s, HWND page) {
        host::click(GetDlgItem(page, kZoomCheck));
        host::pump();
        shot = host::renderWindow(s);
      });
      return shot;
    }
    CDspPropSheet sheet(m_info.get(), &m_sd, "PS_C004_EdgeErase", true);
    sheet.CreatePages();
    // Registered before Open for the same reason as in the edge-erase test above; the cancel at
    // its end is what lets Open return.
    host::scriptSheet([&](HWND s) {
      host::pump();
      shot = host::renderWindow(s);
      host::clickSheetButton(s, IDCANCEL);
    });
    sheet.Open();
    return shot;
  }
};

TEST_P(MainTabGoldenTest, MatchesItsReviewedPicture) {
  const std::string name = GetParam();
  auto fresh = Make(name);
  // Stops before the empty result would be dereferenced in the comparison.
  ASSERT_TRUE(fresh) << name;
  // The comparison returns an empty string for a match and otherwise the reason, which becomes the
  // failure message.
  const std::string why = qvtest::matchReviewedPicture(
      *fresh, name, host::fixturesDir() / "pictures" / "pdui", QV_PICTURE_OUTPUT_DIR);
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, MainTabGoldenTest,
                         ::testing::Values("maintab_basic_zoom", "maintab_edge_erase_sheet"),
                         [](const auto& i) {
                           // Leaves the underscores out, since GoogleTest reserves them in test
                           // names: "maintab_basic_zoom" runs as "maintabbasiczoom". The picture
                           // itself is still looked up under the full name.
                           std::string n;
                           for (char ch : std::string(i.param))
                             if (ch != '_') n += ch;
                           return n;
                         });

}  // namespace
}  // namespace maintabs_test
