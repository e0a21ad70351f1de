// tests/pf/framework/cst/cst_messages_test.cpp - the numbered messages against the scripted box

#include "qvpf/cst_messages.h"

#include "cst/cst_message_sample.h"
#include "qvpf/printerdata.h"
#include "win/module.h"
#include "win/resource.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace cst_messages_test {

using namespace Qvpf;
using Settings = CCstMessage::Settings;

// Base fixture of every test below. It adds the settings from which the messages fill their
// inserts, so a changed value here also changes the expected strings further down.
class MessagesTest : public msgtest::MessageSampleTest {
 protected:
  // Each value reappears in an expected text: "Weekly" in M36, the limits 25 and 10 in M99 and
  // M100, and the form name lengths in M48. The base set-up runs first, and the values are then
  // added to the settings it provides.
  void SetUp() override {
    MessageSampleTest::SetUp();
    m_settings.options["JobName"] = "Weekly";
    m_settings.keywords["*MaxCommonForm:"] = "25";
    m_settings.keywords["*MaxLocalForm:"] = "10";
    // M48 turns these three limits into "1 to 40 characters (20 double-byte); a form name up to
    // 31", where 20 is 40 / 2.
    m_settings.featureKeywords["FormFolder *MinLength:"] = {"1"};
    m_settings.featureKeywords["FormFolder *MaxLength:"] = {"40"};
    m_settings.featureKeywords["FormName *MaxLength:"] = {"31"};
  }
  /// String \p id as the sample library holds it, read straight from the library.
  static std::u16string SampleString(UINT id) {
    // Opened as a data file, the library is mapped for its resources only and its entry point does
    // not run. The string therefore reaches the test by a path that does not go through the
    // message classes.
    HMODULE library = LoadLibraryExW((vnftest::kSampleFolder + msgtest::kLibraries).c_str(),
                                     nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // LoadStringW cuts a longer string to 511 characters plus the terminator, so a longer sample
    // string would no longer equal the text of its box.
    WCHAR text[512] = {};
    const int n = LoadStringW(library, id, text, 512);
    FreeLibrary(library);
    // LoadStringW returns 0 for an id it cannot find, which gives an empty string here rather than
    // a failure. Callers must check for empty text themselves.
    return std::u16string(text, n > 0 ? n : 0);
  }
};

// --- The messages of a fixed caption and text ------------------------------------------

struct FixedCase {
  // Becomes the last part of the test's name, so it must be unique within the table and hold only
  // letters, digits and underscores.
  const char* name;
  // Returns a new message that the caller owns. The std::function hides the concrete class, so
  // rows for different classes fit into one table.
  std::function<CCstMessage*(IDataMgr*, HWND)> make;
  // String ids in the sample library, not texts: the test looks both strings up, so rewording the
  // library does not break a row.
  UINT caption;
  UINT text;
  // Compared as a plain number with the style the box was opened with.
  UINT style;
};

// Builds the factory for one message class. It fits only classes whose constructor takes just the
// data manager, the libraries and the owner window; classes with further arguments go through New
// and the insert table.
template <class T>
std::function<CCstMessage*(IDataMgr*, HWND)> Maker() {
  // The lambda captures nothing, because T is fixed when the template is instantiated. The data
  // manager and the window arrive at call time, since they belong to the fixture and do not exist
  // when the table is built.
  return [](IDataMgr* d, HWND w) { return new T(d, msgtest::kLibraries, w); };
}

// One row for each class whose box has no inserts. In each row the text id is the caption id plus
// one, as in 4061 and 4062 for M31, so a row that breaks this pattern deserves a second look.
const FixedCase kFixed[] = {
    {"M31", Maker<CCstMessage_31>(), 4061, 4062, 65},
    {"M44", Maker<CCstMessage_44>(), 4113, 4114, 65},
    {"M50", Maker<CCstMessage_50>(), 4107, 4108, 48},
    {"M51", Maker<CCstMessage_51>(), 4109, 4110, 48},
    {"M68", Maker<CCstMessage_68>(), 4043, 4044, 48},
    {"M70", Maker<CCstMessage_70>(), 4045, 4046, 48},
    {"M75", Maker<CCstMessage_75>(), 4036, 4037, 48},
    {"M76", Maker<CCstMessage_76>(), 4028, 4029, 48},
    {"M78", Maker<CCstMessage_78>(), 4032, 4033, 65},
    {"M79", Maker<CCstMessage_79>(), 4034, 4035, 48},
    {"M80", Maker<CCstMessage_80>(), 4073, 4074, 48},
    {"M81", Maker<CCstMessage_81>(), 4071, 4072, 48},
    {"M87", Maker<CCstMessage_87>(), 4047, 4048, 48},
    {"M104", Maker<CCstMessage_104>(), 4119, 4120, 48},
    {"M106", Maker<CCstMessage_106>(), 4144, 4145, 48},
    {"M107", Maker<CCstMessage_107>(), 4150, 4151, 48},
    {"M108", Maker<CCstMessage_108>(), 4152, 4153, 48},
    {"M109", Maker<CCstMessage_109>(), 4154, 4155, 48},
    {"M110", Maker<CCstMessage_110>(), 4156, 4157, 48},
    {"M111", Maker<CCstMessage_111>(), 4148, 4149, 48},
    {"M112", Maker<CCstMessage_112>(), 4166, 4167, 48},
    {"M113", Maker<CCstMessage_113>(), 4158, 4159, 48},
    {"M114", Maker<CCstMessage_114>(), 4164, 4165, 48},
    {"M115", Maker<CCstMessage_115>(), 4160, 4161, 48},
    {"M116", Maker<CCstMessage_116>(), 4162, 4163, 48},
    {"M117", Maker<CCstMessage_117>(), 4168, 4169, 48},
    {"K001", Maker<CCstMessage_K001>(), 4170, 4171, 48},
};

// Uses WithParamInterface instead of TestWithParam, because MessagesTest already derives from the
// googletest base class and a second copy of it would make the fixture ambiguous.
class FixedMessageTest : public MessagesTest, public ::testing::WithParamInterface<FixedCase> {};

// Checks one row: the box must carry the strings of the row's ids, its style and the fixture's
// owner window, and Show must hand back the button unchanged.
TEST_P(FixedMessageTest, ShowsItsCaptionAndTextAndAnswersTheButton) {
  std::unique_ptr<CCstMessage> message(GetParam().make(&m_data, m_owner));
  // The answer has to be queued before Show, which returns only once the box is answered. IDCANCEL
  // differs both from IDOK and from the 0 of an unscripted box, so a fixed or missing answer
  // cannot pass.
  host::queueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(message->Show(), IDCANCEL);
  const auto box = OnlyBox();
  EXPECT_EQ(box.caption, SampleString(GetParam().caption));
  EXPECT_EQ(box.text, SampleString(GetParam().text));
  // Without this check a missing string could pass, since the lookup and the box might both yield
  // empty text and compare equal.
  EXPECT_FALSE(box.text.empty());
  EXPECT_EQ(box.style, GetParam().style);
  EXPECT_EQ(box.owner, m_owner);
}

// Runs the test once for each row and names it after the row, for example
// Classes/FixedMessageTest.ShowsItsCaptionAndTextAndAnswersTheButton/M31.
INSTANTIATE_TEST_SUITE_P(Classes, FixedMessageTest, ::testing::ValuesIn(kFixed),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Messages with inserts -------------------------------------------------------------

struct InsertCase {
  const char* name;
  // Creates the message, shows it and returns the result as a number. Methods that answer with a
  // bool fit as well, since true becomes 1 and false 0.
  std::function<int32_t(MessagesTest&, IDataMgr*, HWND)> show;
  int queued;  // the button the user presses
  // What the call returns, which need not be the button. M59Cancelled queues IDCANCEL and expects
  // 0, while M60 and M61 queue 0 and still expect 1, because they report changes instead of
  // asking.
  int32_t answer;
  // Written out in full, unlike the ids of the fixed cases, because the finished text with its
  // inserts is what these rows check.
  const char16_t* caption;
  const char16_t* text;
  UINT style;
};

// Counterpart of Maker for classes with further constructor arguments, which follow the three
// common ones. The arguments are taken by value, and the caller owns the result.
template <class T, class... Args>
T* New(IDataMgr* d, HWND w, Args... args) {
  return new T(d, msgtest::kLibraries, w, args...);
}

// Turns an expression into a lambda without captures. The expression may use the names d and w,
// which exist only inside this lambda.
#define QV_SHOW(expr) [](MessagesTest&, IDataMgr* d, HWND w) -> int32_t { return expr; }
// Works only inside QV_SHOW, as it uses d and w. The temporary unique_ptr lives to the end of the
// full expression, so the message is still alive while its method runs and is freed before the
// lambda returns. The ## drops the comma when there are no further arguments, as for
// CCstMessage_55, and the variadic part puts back together arguments whose braces hold commas, as
// in the M16 row.
#define QV_HOLD(type, ...) std::unique_ptr<type>(New<type>(d, w, ##__VA_ARGS__))

// A change to Duplex "None", shown as "2-Sided Printing: Off" because the messages print display
// names. At namespace scope the lambdas can use it without a capture.
const Settings kDuplexOff = {{"Duplex", "None", 0}};

// Limits follow from the character width: with a maximum of 63, M24 shows 63 / 2 = 31 and X24
// shows 63 / 3 = 21. A feature without limits shows a minimum of 0 and a blank maximum. In M01 the
// title loses its line break, the bracketed range and everything after that. In M98 the percent
// sign of "100%" comes through as ordinary text. The M100 rows take the limit from the choice:
// "Off" gives 10 and "On" gives 25.
const InsertCase kInserts[] = {
    {"M24", QV_SHOW(QV_HOLD(CCstMessage_24, std::string("JobName"))->Show()), IDOK, IDOK,
     u"Text Too Long", u"Job Name takes 1 to 63 characters (31 when they are double-byte).\n", 48},
    {"X24", QV_SHOW(QV_HOLD(CCstMessage_X24, std::string("JobName"))->Show()), IDOK, IDOK,
     u"Text Too Long", u"Job Name takes 1 to 63 characters (21 when they take three bytes).\n", 48},
    {"M24WithoutLimits", QV_SHOW(QV_HOLD(CCstMessage_24, std::string("PaperSize"))->Show()), IDOK,
     IDOK, u"Text Too Long", u"Paper Size takes 0 to  characters (0 when they are double-byte).\n",
     48},
    {"M24ForRetrieveDocName",
     QV_SHOW(QV_HOLD(CCstMessage_24_forRetrieveDocName, std::string("RetrieveDocName"),
                     std::string("EDT_D005_RetrieveDocName"))
                 ->Show()),
     IDOK, IDOK, u"Text Too Long",
     u"Document Name takes 0 to  characters (0 when they are double-byte).\n", 48},
    {"M41", QV_SHOW(QV_HOLD(CCstMessage_41, std::string("JobName"))->Show()), IDOK, IDOK,
     u"Invalid Length", u"Job Name takes 1 to 63 characters.\n", 48},
    {"M54", QV_SHOW(QV_HOLD(CCstMessage_54, std::string("JobName"))->Show()), IDOK, IDOK,
     u"Invalid Length", u"Job Name takes 1 to 63 characters.\n", 48},
    {"M119", QV_SHOW(QV_HOLD(CCstMessage_119, std::string("JobName"))->Show()), IDOK, IDOK,
     u"Invalid Length", u"Job Name takes 1 to 63 characters in any script.\n", 48},
    {"M119ForRetrieveDocName",
     QV_SHOW(QV_HOLD(CCstMessage_119_forRetrieveDocName, std::string("RetrieveDocName"),
                     std::string("EDT_D005_RetrieveDocName"))
                 ->Show()),
     IDOK, IDOK, u"Invalid Length", u"Document Name takes 0 to  characters in any script.\n", 48},
    {"M29", QV_SHOW(QV_HOLD(CCstMessage_29, std::string("Collate"), -5)->Show()), IDOK, IDOK,
     u"Value Not Allowed", u"Collate cannot be set to -5.\n", 48},
    {"M30",
     QV_SHOW(QV_HOLD(CCstMessage_30, std::string("JobName"), std::u16string(u"Report"))->Show()),
     IDCANCEL, IDCANCEL, u"Confirm Name", u"Job Name \"Report\" will be used. Continue?\n", 65},
    {"M36", QV_SHOW(QV_HOLD(CCstMessage_36, std::string("JobName"))->Show()), IDOK, IDOK,
     u"Confirm Deletion", u"\"Weekly\" will be deleted. Continue?\n", 65},
    {"M57",
     QV_SHOW(QV_HOLD(CCstMessage_57, std::string("JobName"), std::u16string(u"a/b"))->Show()), IDOK,
     IDOK, u"Invalid Entry", u"Job Name \"a/b\" cannot be used.\n", 48},
    {"M55", QV_SHOW(QV_HOLD(CCstMessage_55)->ShowMessage("JobName", 99)), IDOK, IDOK,
     u"Value Too Large", u"Job Name cannot be 99; the largest value is 63.\n", 48},
    {"M96", QV_SHOW(QV_HOLD(CCstMessage_96)->ShowMessage("JobName")), IDOK, IDOK, u"Text Too Long",
     u"Job Name takes up to 63 characters.\n", 48},
    {"M48", QV_SHOW(QV_HOLD(CCstMessage_48)->Show()), IDOK, IDOK, u"Form Names",
     u"A folder name takes 1 to 40 characters (20 double-byte); a form name up to 31.\n", 48},
    {"M10", QV_SHOW(QV_HOLD(CCstMessage_10, std::u16string(u"abc"), 65u)->ShowMessage(4077, 4078)),
     IDCANCEL, IDCANCEL, u"Invalid Entry", u"\"abc\" cannot be used.\n", 65},
    {"M32", QV_SHOW(QV_HOLD(CCstMessage_32)->ShowMessage(4043, 4044)), IDOK, IDOK,
     u"Separator Pages",
     u"Enter the pages before which separators go, from 2 to 9999, separated by commas.\n", 48},
    {"M94", QV_SHOW(QV_HOLD(CCstMessage_94)->ShowMessage(4043, 4044)), IDNO, IDNO,
     u"Separator Pages",
     u"Enter the pages before which separators go, from 2 to 9999, separated by commas.\n", 68},
    {"M102", QV_SHOW(QV_HOLD(CCstMessage_102)->ShowMessage(4043, 4044)), IDOK, IDOK,
     u"Separator Pages",
     u"Enter the pages before which separators go, from 2 to 9999, separated by commas.\n", 65},
    {"M90", QV_SHOW(QV_HOLD(CCstMessage_90, std::string("Collate"))->ShowMessage(4097, 4098)), IDOK,
     IDOK, u"Settings Conflict", u"Collate cannot be used with this setting:\n", 48},
    {"M97", QV_SHOW(QV_HOLD(CCstMessage_97)->ShowMessage(4077, 4078, u"x")), IDYES, IDYES,
     u"Invalid Entry", u"\"x\" cannot be used.\n", 68},
    {"M98", QV_SHOW(QV_HOLD(CCstMessage_98)->ShowMessage(u"100%")), IDOK, IDOK, u"Invalid Entry",
     u"\"100%\" cannot be used.\n", 48},
    {"Completed", QV_SHOW(QV_HOLD(CCstMessage_Completed)->ShowMessage(u"forms.csv")), IDOK, IDOK,
     u"Completed", u"forms.csv was written.\n", 65},
    {"M86", QV_SHOW(QV_HOLD(CCstMessage_86)->ShowMessage("Collate", u"Copies", u"2")), IDOK, IDOK,
     u"Settings Conflict", u"Collate cannot be used with this setting:\n    Copies: 2\n", 48},
    {"M01",
     QV_SHOW(QV_HOLD(CCstMessage_01)
                 ->ShowMessage(u"Number of\nCopies [1\uFF5E999] (x)\nmore", u"1", u"999")),
     IDOK, IDOK, u"Value Out of Range", u"Enter a value for Number of Copies  from 1 to 999.\n",
     48},
    {"M07ForNullUserID",
     QV_SHOW(QV_HOLD(CCstMessage_07_forNullUserID)->ShowMessage("InputBin", "Manual")), IDOK, 1,
     u"Settings Conflict",
     u"Paper Source: Manual Feed cannot be used with the following settings.\n"
     u"    User ID: Enter a user ID.\n",
     48},
    {"M42ForNullMailboxNumber",
     QV_SHOW(QV_HOLD(CCstMessage_42_forNullMailboxNumber)->ShowMessage("InputBin", "Manual")), 0, 0,
     u"Entry Required", u"Paper Source needs Manual Feed.\n    Mailbox: Enter a mailbox number.\n",
     48},
    {"M42ForNullDocName",
     QV_SHOW(QV_HOLD(CCstMessage_42_forNullDocName)->ShowMessage(4040, "RetrieveDocType")), IDOK, 1,
     u"Entry Required",
     u"Enter a user ID. needs Document Type.\n    Document Name: Enter a document name.\n", 48},
    {"M25", QV_SHOW(QV_HOLD(CCstMessage_25)->ShowFinishedBox("PaperSize", "A5", kDuplexOff)), IDOK,
     IDOK, u"Settings Changed",
     u"Paper Size: A5 changed these settings:\n    2-Sided Printing: Off\n", 48},
    {"M26", QV_SHOW(QV_HOLD(CCstMessage_26)->ShowMessage("PaperSize", "A5", kDuplexOff)), IDOK,
     IDOK, u"Poster Sheets Left Blank",
     u"With Paper Size: A5 the zoomed page leaves whole poster sheets blank. Check these "
     u"settings:\n    2-Sided Printing: Off\n",
     48},
    {"M34", QV_SHOW(QV_HOLD(CCstMessage_34)->ShowMessage(kDuplexOff)), IDOK, IDOK,
     u"Page Larger Than the Poster",
     u"The zoomed page is larger than the poster: part of it is cut off. Check these "
     u"settings:\n    2-Sided Printing: Off\n",
     48},
    {"M35", QV_SHOW(QV_HOLD(CCstMessage_35)->ShowMessage(kDuplexOff)), IDOK, IDOK,
     u"Poster Sheets Left Blank",
     u"The zoomed page leaves whole poster sheets blank. Check these settings:\n    2-Sided "
     u"Printing: Off\n",
     48},
    {"M16", QV_SHOW(QV_HOLD(CCstMessage_16, Settings{{"Collate", "On", 0}})->Show()), IDOK, IDOK,
     u"Settings Changed", u"The following settings were changed:\n    Collate: On\n", 48},
    {"M59Accepted",
     QV_SHOW(QV_HOLD(CCstMessage_59, std::string("JobName"), std::u16string(u"Office"))
                 ->ConfirmChanges(kDuplexOff)),
     IDOK, 1, u"Confirm Favourite",
     u"Job Name \"Office\" changes these settings:\n    2-Sided Printing: Off\nApply \"Office\"?\n",
     65},
    {"M59Cancelled",
     QV_SHOW(QV_HOLD(CCstMessage_59, std::string("JobName"), std::u16string(u"Office"))
                 ->ConfirmChanges(kDuplexOff)),
     IDCANCEL, 0, u"Confirm Favourite",
     u"Job Name \"Office\" changes these settings:\n    2-Sided Printing: Off\nApply \"Office\"?\n",
     65},
    {"M60",
     QV_SHOW(QV_HOLD(CCstMessage_60, std::string("JobName"), std::u16string(u"Office"))
                 ->ConfirmChanges(kDuplexOff)),
     0, 1, u"Favourite Applied",
     u"Job Name \"Office\" changed these settings:\n    2-Sided Printing: Off\n", 48},
    {"M61",
     QV_SHOW(QV_HOLD(CCstMessage_61, std::string("JobName"), std::u16string(u"Office"))
                 ->ConfirmChanges(kDuplexOff)),
     0, 1, u"Favourite Imported",
     u"Job Name \"Office\" was imported with these changes:\n    2-Sided Printing: Off\n", 48},
    {"M99Accepted", QV_SHOW(QV_HOLD(CCstMessage_99)->ConfirmConstraint("", "", {})), IDOK, 1,
     u"Common Forms", u"Up to 25 common forms can be registered. Register the form as your own?\n",
     65},
    {"M99Refused", QV_SHOW(QV_HOLD(CCstMessage_99)->ConfirmConstraint("", "", {})), 0, 0,
     u"Common Forms", u"Up to 25 common forms can be registered. Register the form as your own?\n",
     65},
    {"M100LocalForChoiceOff",
     QV_SHOW(QV_HOLD(CCstMessage_100)->ConfirmConstraint("ShareCustomForm", "Off", {})), 0, 1,
     u"Forms Full", u"No more forms can be registered; the limit is 10.\n", 48},
    {"M100CommonForChoiceOn",
     QV_SHOW(QV_HOLD(CCstMessage_100)->ConfirmConstraint("ShareCustomForm", "On", {})), 0, 1,
     u"Forms Full", u"No more forms can be registered; the limit is 25.\n", 48},
};

#undef QV_HOLD
#undef QV_SHOW

// A separate fixture class from FixedMessageTest, because a parameterised suite has a single
// parameter type and these rows are InsertCase.
class InsertMessageTest : public MessagesTest, public ::testing::WithParamInterface<InsertCase> {};

// Runs the row's call against the fixture's data manager and window, then compares the answer and
// the box. The owner window is not compared here.
TEST_P(InsertMessageTest, ShowsItsInsertsAndAnswers) {
  const InsertCase& c = GetParam();
  // Rows with 0 queue it explicitly; it stands for a box that gives no button at all.
  host::queueMessageBoxAnswer(c.queued);
  EXPECT_EQ(c.show(*this, &m_data, m_owner), c.answer);
  const auto box = OnlyBox();
  EXPECT_EQ(box.caption, c.caption);
  EXPECT_EQ(box.text, c.text);
  EXPECT_EQ(box.style, c.style);
}

// The prefix "Classes" may be used again because it belongs to a different suite.
INSTANTIATE_TEST_SUITE_P(Classes, InsertMessageTest, ::testing::ValuesIn(kInserts),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Refusals and questions ------------------------------------------------------------

TEST_F(MessagesTest, ARefusalListsEachConstrainingFeatureOnceAndZeroRefuses) {
  // The message is built once and asked twice, which also shows that a first answer does not
  // influence the next one.
  auto message = Make<CCstMessage_07>();
  // Four entries give two lines: Staple is left out, and the second Duplex entry is dropped
  // because the first has already named the feature. That is why the text says "Long Edge" and not
  // "Off".
  const Settings constraining = {{"Duplex", "DuplexLongEdge", 6},
                                 {"Staple", "On", 6},  // no display name: no line
                                 {"Collate", "Off", 6},
                                 {"Duplex", "None", 6}};
  // Only one answer is queued, so the second call meets an unscripted box, which answers 0 and
  // counts as a refusal.
  host::queueMessageBoxAnswer(IDOK);
  EXPECT_TRUE(message.ConfirmConstraint("PaperSize", "A5", constraining));
  EXPECT_FALSE(message.ConfirmConstraint("PaperSize", "A5", constraining)) << "unscripted: 0";
  const auto boxes = Boxes();
  // A fatal check, because the lines below index into the list.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, u"Settings Conflict");
  EXPECT_EQ(boxes[0].text,
            u"Paper Size: A5 cannot be used with the following settings.\n"
            u"    2-Sided Printing: Long Edge\n"
            u"    Collate: Off\n");
  EXPECT_EQ(boxes[0].style, 48u);
}

// Staple has no display name in the sample, so there is no title to show. Each of these messages
// then gives up before opening a box and returns false or 0.
TEST_F(MessagesTest, ARefusalOfAChoiceWithoutTitleShowsNothing) {
  auto message = Make<CCstMessage_07>();
  // This answer is bait: a box opened by one of the calls would use it up, and the count at the
  // end would no longer be 1.
  host::queueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(message.ConfirmConstraint("Staple", "On", {{"Duplex", "None", 6}}));
  EXPECT_FALSE(Make<CCstMessage_07_forNullUserID>().ShowMessage("Staple", "On"));
  EXPECT_FALSE(Make<CCstMessage_42_forNullMailboxNumber>().ShowMessage("Staple", "On"));
  // The list of changes is empty too, but it is the untitled choice that is under test; the result
  // here is a number, not a bool.
  EXPECT_EQ(Make<CCstMessage_25>().ShowMessage(4129, 4132, "Staple", "On", {}), 0);
  EXPECT_FALSE(Make<CCstMessage_08>().ShowMessage("Staple", "On", {}, {}));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(host::pendingMessageBoxAnswers(), 1u);
}

// The chosen feature is left out of both lists, whatever its option. PaperSize "A4" among the
// constraints and PaperSize "A5" among the changes both disappear, which leaves one line in each
// list.
TEST_F(MessagesTest, TheQuestionNeverListsTheChosenFeature) {
  auto message = Make<CCstMessage_08>();
  // Two answers serve three calls: Yes accepts, No refuses, and the third box is unscripted and
  // refuses with 0.
  host::queueMessageBoxAnswer(IDYES);
  host::queueMessageBoxAnswer(IDNO);
  const Settings constraining = {{"PaperSize", "A4", 3}, {"Duplex", "DuplexLongEdge", 3}};
  const Settings changes = {{"Collate", "On", 0}, {"PaperSize", "A5", 0}};
  EXPECT_TRUE(message.ShowMessage("PaperSize", "A5", constraining, changes));
  EXPECT_FALSE(message.ShowMessage("PaperSize", "A5", constraining, changes));
  EXPECT_FALSE(message.ShowMessage("PaperSize", "A5", constraining, changes)) << "0 refuses";
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].caption, u"Confirm Setting Change");
  EXPECT_EQ(boxes[0].text,
            u"Selecting Paper Size: A5 is limited by these settings:\n"
            u"    2-Sided Printing: Long Edge\n"
            u"The following settings will be changed. Continue?\n"
            u"    Collate: On\n");
  EXPECT_EQ(boxes[0].style, 68u);
  // This class opens the plain box; the variant with a tick box is tested by
  // QuestionWithCheckTest.
  EXPECT_EQ(boxes[0].kind, host::MessageBoxKind::Plain);
}

// The message made for a SELECTION action accepts at once, even when there are changes to report.
TEST_F(MessagesTest, TheBaseCreatorsSelectionMessageNeverAsks) {
  CCstMessageCreator creator(&m_data, msgtest::kLibraries, m_owner);
  // The creator hands over ownership, so the result goes straight into a unique_ptr.
  std::unique_ptr<CCstMessage> message(creator.CreateMessage(kCstSelection, "CM_Any"));
  EXPECT_TRUE(message->ConfirmConstraint("PaperSize", "A5", {{"Collate", "On", 0}}));
  // Through the facade: a SELECTION rule applies the choice without a box.
  m_cst.actionKind = kCstSelection;
  // The same result through the data manager: the stub's action is set to SELECTION first, the
  // creator supplies the message, and the choice is stored without asking.
  EXPECT_TRUE(m_data.ApplyConstraintAction("PaperSize", "A5", &m_cst, &creator));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(m_settings.options["PaperSize"], "A5");
}

// The rule differs from that of the question: only an entry equal to the choice in both feature
// and option is dropped. PaperSize "A5" goes, while PaperSize "A4" stays as a line of its own.
TEST_F(MessagesTest, TheChangeNoticeListsOnlyChangesThatDifferFromTheChoice) {
  auto message = Make<CCstMessage_16>();
  const Settings changes = {{"PaperSize", "A5", 0},  // the choice itself
                            {"PaperSize", "A4", 0},  // the chosen feature, another option
                            {"wmName", "", 0},
                            {"Duplex", "None", 0}};
  // Nothing is queued, so the box answers 0, and the call still returns true: this is a notice,
  // and no button can refuse it.
  EXPECT_TRUE(message.ConfirmConstraint("PaperSize", "A5", changes)) << "unscripted";
  EXPECT_EQ(OnlyBox().text,
            u"The following settings were changed:\n"
            u"    Paper Size: A4\n"
            u"    Watermark: No Watermark\n"
            u"    2-Sided Printing: Off\n");
}

// --- The question the user may suppress -------------------------------------------------

class QuestionWithCheckTest : public MessagesTest {
 protected:
  // Builds a new message for each question, so a tick that is remembered between calls cannot be
  // held by the message object.
  bool Ask() {
    auto message = Make<CCstMessage_08_WithCheck>();
    // With no constraining settings, the first heading is followed directly by the second one in
    // the expected text.
    return message.ShowMessage("PaperSize", "A5", {}, {{"wmName", "", 0}});
  }
  // The id under which the tick is remembered, so the choice applies to one printer.
  std::u16string PrinterId() {
    std::u16string id;
    // A non-fatal check, since the ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(GetPrinterUniqueId(m_printer, &id));
    return id;
  }
  // Fixes the warnings to being shown. The question must then appear whatever was ticked earlier.
  void LockWarnings() {
    m_settings.featureKeywords["WarningDisplaying *CustomizeFlag:"] = {"NotChange"};
    m_settings.featureKeywords["WarningDisplaying DefaultOption"] = {"Show"};
  }
};

TEST_F(QuestionWithCheckTest, OnceTickedForThePrinterItAcceptsWithoutABox) {
  // The second argument ticks the box together with the Yes.
  host::queueMessageBoxAnswer(IDYES, true);
  EXPECT_TRUE(Ask());
  const auto box = OnlyBox();
  EXPECT_EQ(box.kind, host::MessageBoxKind::Check);
  EXPECT_EQ(box.valueName, PrinterId());
  // The default given to the box is IDOK although the scripted answer is IDYES. The later
  // questions are accepted without a box, so the caller has to treat a suppressed question as a
  // yes.
  EXPECT_EQ(box.defaultAnswer, IDOK);
  EXPECT_EQ(box.style, 68u);
  EXPECT_EQ(box.text,
            u"Selecting Paper Size: A5 is limited by these settings:\n"
            u"The following settings will be changed. Continue?\n"
            u"    Watermark: No Watermark\n\n");
  // No answer is queued any more, so these acceptances can only come from the remembered tick. An
  // unscripted box would have answered 0 and refused.
  EXPECT_TRUE(Ask());
  EXPECT_TRUE(Ask());
  EXPECT_EQ(Boxes().size(), 1u);
}

// The answer is queued without a tick, so the second question opens a box again; with nothing
// scripted it gets 0 and refuses as well.
TEST_F(QuestionWithCheckTest, ANoIsARefusalAndIsNotRemembered) {
  host::queueMessageBoxAnswer(IDNO);
  EXPECT_FALSE(Ask());
  EXPECT_FALSE(Ask()) << "unscripted: 0";
  EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(QuestionWithCheckTest, WarningsLockedToShowAlwaysAsk) {
  // The tick is set beforehand, so without the lock this question would be accepted with no box at
  // all.
  host::setMessageBoxTicked(PrinterId(), true);
  LockWarnings();
  host::queueMessageBoxAnswer(IDYES);
  EXPECT_TRUE(Ask());
  // The plain box has no tick box, so a locked warning cannot be suppressed from here either.
  EXPECT_EQ(OnlyBox().kind, host::MessageBoxKind::Plain);
}

TEST_F(QuestionWithCheckTest, WithoutAPrinterIdTheBoxIsPlain) {
  // Without a printer there is no id to store a tick under, so the message falls back to the plain
  // box. The tick in the scripted answer makes no difference to that.
  m_settings.printer = nullptr;
  host::queueMessageBoxAnswer(IDYES, true);
  EXPECT_TRUE(Ask());
  EXPECT_EQ(OnlyBox().kind, host::MessageBoxKind::Plain);
}

// --- The sharing state of custom forms ---------------------------------------------------

TEST_F(MessagesTest, TheSharingStateOfAnotherFeatureIsTheCurrentOne) {
  auto message = Make<CCstMessage_100>();
  // ShareCustomForm has no value yet, so the message cannot tell which limit applies. It returns
  // false and shows no box.
  EXPECT_FALSE(message.ConfirmConstraint("PaperSize", "A5", {})) << "state cannot be read";
  EXPECT_TRUE(Boxes().empty());
  // PaperSize says nothing about sharing, so the stored state decides: "Off" leads to the limit of
  // 10, and "On" below leads to 25.
  m_settings.options["ShareCustomForm"] = "Off";
  EXPECT_TRUE(message.ConfirmConstraint("PaperSize", "A5", {}));
  m_settings.options["ShareCustomForm"] = "On";
  EXPECT_TRUE(message.ConfirmConstraint("PaperSize", "A5", {}));
  // The choice "Off" of the feature itself wins over its current value.
  EXPECT_TRUE(message.ConfirmConstraint("ShareCustomForm", "Off", {}));
  const auto boxes = Boxes();
  // Three boxes for four calls, as the first one stopped before showing anything.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, u"No more forms can be registered; the limit is 10.\n");
  EXPECT_EQ(boxes[1].text, u"No more forms can be registered; the limit is 25.\n");
  EXPECT_EQ(boxes[2].text, u"No more forms can be registered; the limit is 10.\n");
}

}  // namespace cst_messages_test
