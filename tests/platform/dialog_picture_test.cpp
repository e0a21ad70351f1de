// tests/platform/dialog_picture_test.cpp - dialog scripts, shots of dialogs and sheets, and
// the message box watcher

#include "host/dialog_picture.h"

#include "host/host.h"
#include "host/messagebox.h"
#include "host/printhost.h"
#include "host/propsheet.h"
#include "host/window.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <string>

namespace dialog_picture_test {

using Kind = host::DialogAction::Kind;

// Follows a dialog script from text to picture. parseDialogScript turns lines into actions, and
// shootDialog opens the dialog or sheet, carries the actions out and returns a picture with its
// title and size. Both report a failure through an empty result and an error text. The last test
// checks that a watcher is told of a message box while the box is still open.
TEST(DialogScriptTest, ReadsEachActionOfALine) {
  std::string error;
  // The comment line and the blank line give no action, and the indent and the carriage return are
  // dropped, which leaves four actions.
  auto a = host::parseDialogScript(
      "# a comment\nclick 1201\n\n  choose 1206 2\r\ntype 1205 two words \ntab 1\n", &error);
  ASSERT_TRUE(a) << error;
  ASSERT_EQ(a->size(), 4u);
  EXPECT_EQ((*a)[0].kind, Kind::Click);
  EXPECT_EQ((*a)[0].id, 1201);
  EXPECT_EQ((*a)[1].kind, Kind::Choose);
  EXPECT_EQ((*a)[1].id, 1206);
  EXPECT_EQ((*a)[1].number, 2);
  EXPECT_EQ((*a)[2].kind, Kind::Type);
  EXPECT_EQ((*a)[2].text, u"two words ");  // the rest of the line, as typed
  EXPECT_EQ((*a)[3].kind, Kind::Tab);
  EXPECT_EQ((*a)[3].number, 1);
}

// The error is the expected start of the message, so a message may go on with more detail.
struct BadScript {
  const char* name;
  std::string text;
  const char* error;
};
const BadScript kBadScripts[] = {
    {"UnknownAction", "click 1\nwiggle 3\n", "line 2: unknown action \"wiggle\""},
    {"MissingId", "click\n", "line 1: click needs a control id"},
    {"BadId", "click 12x\n", "line 1: click needs a control id"},
    {"MissingIndex", "choose 1206\n", "line 1: choose ID INDEX"},
    {"NegativeIndex", "choose 1206 -1\n", "line 1: choose ID INDEX"},
    {"TabWithoutNumber", "tab\n", "line 1: tab N"},
    {"ExtraWords", "click 1 2\n", "line 1: more than the action takes"},
    {"LongLine", "type 1 " + std::string(1000, 'x'), "line 1: longer than 1000 characters"},
};

class DialogScriptErrorTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(DialogScriptErrorTest, RefusesWithTheLine) {
  std::string error;
  EXPECT_FALSE(host::parseDialogScript(GetParam().text, &error));
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(Scripts, DialogScriptErrorTest, ::testing::ValuesIn(kBadScripts),
                         [](const auto& i) { return std::string(i.param.name); });

class DialogShotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::setFontFamilies(host::systemFontFamilies());
  }
};

TEST_F(DialogShotTest, ShowsTheSamplesDialogAndSheetAfterTheActions) {
  host::DialogShot shot;
  shot.dialogs = {1200};
  // Dereferenced without a check, so the script given here has to be a valid one.
  shot.actions = *host::parseDialogScript("click 1201\ntype 1205 7\n");
  std::string error;
  auto p = host::shootDialog(shot, &error);
  ASSERT_TRUE(p) << error;
  EXPECT_EQ(p->title, u"Controls");
  EXPECT_EQ(p->width, 330 + 6);  // 220 units of 6 pixels per 4, and the dialog frame
  EXPECT_EQ(host::screenDpi(), 96);
  shot.dpi = 144;
  p = host::shootDialog(shot, &error);
  ASSERT_TRUE(p) << error;
  // At 144 dots per inch 4 units take 9 pixels: 220 * 9 / 4 = 495. The frame stays at 6.
  EXPECT_EQ(p->width, 495 + 6);
  EXPECT_EQ(host::screenDpi(), 96);  // back after the shot

  host::DialogShot sheet;
  // Two ids make a property sheet with one page for each, titled by the sheet caption.
  sheet.dialogs = {1000, 1010};
  sheet.sheetCaption = u"Two pages";
  // Tabs count from 0, so tab 1 brings up the second page. Without that step the click finds no
  // control, as the last case of the next test shows.
  sheet.actions = *host::parseDialogScript("tab 1\nclick 1011\n");  // a control of page 2
  p = host::shootDialog(sheet, &error);
  ASSERT_TRUE(p) << error;
  EXPECT_EQ(p->title, u"Two pages");
  ASSERT_EQ(host::sheets().size(), 1u);
  // No action closes the sheet, so the host does it once the picture is taken.
  EXPECT_TRUE(host::sheets()[0].closedByHost);
}

TEST_F(DialogShotTest, SaysWhatCannotBeShown) {
  struct Case {
    std::vector<int> dialogs;
    std::string script;
    std::u16string library;
    std::string error;
  };
  const Case cases[] = {
      {{}, "", u"", "no dialog id"},
      {{4242}, "", u"", "no dialog 4242"},
      {{1200}, "click 999\n", u"", "action 1: no control 999"},
      {{1200}, "click 2\n", u"", "action 1 closed the dialog"},  // Cancel ends it
      {{1200}, "", u"C:\\Nowhere\\none.dll", "cannot load C:\\Nowhere\\none.dll"},
      {{1000, 1010}, "click 1011\n", u"", "action 1: no control 1011"},  // page 2 not shown
  };
  for (const Case& c : cases) {
    host::DialogShot shot;
    shot.dialogs = c.dialogs;
    // An empty name keeps the shot's default library, the one that holds dialogs 1200, 1000 and
    // 1010.
    shot.library = c.library;
    // An empty script has to parse to an empty list and not to a failure, because the result is
    // dereferenced.
    shot.actions = *host::parseDialogScript(c.script);
    std::string error;
    EXPECT_FALSE(host::shootDialog(shot, &error)) << c.error;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST_F(DialogShotTest, MessageBoxWatcherSeesTheBoxBeforeItsAnswer) {
  HWND seen = nullptr;
  std::u16string caption;
  // The watcher holds references to this test's locals, so it has to be taken off before they go
  // out of scope.
  host::watchMessageBoxes([&](HWND box) {
    seen = box;
    WCHAR text[64]{};
    GetWindowTextW(box, text, 64);
    caption = text;
    EXPECT_TRUE(IsWindowVisible(box));
  });
  // Queued ahead of the call, because MessageBoxW does not return before the box is answered.
  host::queueMessageBoxAnswer(IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, u"Replace?", u"Forms", MB_YESNO), IDNO);
  EXPECT_NE(seen, nullptr);
  // The handle was live inside the watcher and is dead once the call has returned.
  EXPECT_FALSE(IsWindow(seen));
  EXPECT_EQ(caption, u"Forms");
  // Null takes the watcher off; the second box then leaves the handle null.
  host::watchMessageBoxes(nullptr);
  seen = nullptr;
  host::queueMessageBoxAnswer(IDOK);
  MessageBoxW(nullptr, u"Done", u"Forms", MB_OK);
  EXPECT_EQ(seen, nullptr);
}

}  // namespace dialog_picture_test
