// tests/twain/message_box_test.cpp - the four message functions, their nesting,
// and the record, text and Show Me How action of the device error dialog

#include "support/twain_session.h"

#include "host/htmlhelp.h"
#include "host/messagebox.h"
#include "host/registry.h"
#include "host/window.h"
#include "qvtwain/message_box.h"
#include "qvtwain/trace.h"
#include "win/htmlhelp.h"
#include "win/system.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

constexpr char16_t kGuideKey[] = u"SOFTWARE\\Tarvenic\\TQ7140 Scanner\\Guide";
constexpr char16_t kTitle[] = u"TV M318t for Ravelline TQ7140";
// An invented handle with no window behind it. It is only compared with the owner that the host
// records for each box.
const HWND kOwner = reinterpret_cast<HWND>(0x4711);

class MessageBoxTest : public twaintest::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // A box without a queued answer is taken as answered with OK.
    host::setUnscriptedMessageBoxAnswer(IDOK);
  }
  void TearDown() override {
    // SetTraceFlags is not tied to a data source, so flags left on would reach into the next test.
    SetTraceFlags(0);
    SessionTest::TearDown();
  }
  void setGuidePath(const std::u16string& path) {
    host::setRegString(HKEY_LOCAL_MACHINE, kGuideKey, u"GUIDEPATH", path);
  }
  // The pattern has to cover a whole line of the log, not just a part of it, because regex_match
  // is used.
  bool logHas(const std::string& pattern) {
    std::regex re(pattern);
    for (const auto& l : twaintest::logLines())
      if (std::regex_match(l, re)) return true;
    return false;
  }
};

// Information appears twice because its text can be passed directly or fetched by a string id.
enum class Kind { Question, Information, InformationById, Warning, Error };

struct BoxCase {
  const char* name;
  Kind kind;
  int id;                // string id, or 0 with text
  const char16_t* text;  // the text given, or the text of the id
  UINT buttons;          // of a question
  // The style is the sum of its parts: 0x1000 + 0x20 + 4 for Yes and No gives 0x1024, and 0x100
  // more makes No the default, 0x1124. A warning is 0x1034, so it offers Yes and No although the
  // caller passes no buttons.
  UINT style;
  int answer;  // the user's button
  const char* logName;
};

// MB_SYSTEMMODAL 0x1000, MB_DEFBUTTON2 0x100; icons: hand 0x10, question 0x20,
// exclamation 0x30, asterisk 0x40.
const BoxCase kBoxes[] = {
    {"Question", Kind::Question, 60111,
     u"The document hasn't been scanned. Are you sure you want to quit?", MB_YESNO, 0x1024, IDYES,
     "QuestionMessageBox"},
    {"DeleteFavoriteDefaultsToNo", Kind::Question, 60401, u"Do you want to delete the Favorite?",
     MB_YESNO, 0x1124, IDNO, "QuestionMessageBox"},
    {"OverwriteFavoriteDefaultsToNo", Kind::Question, 60402,
     u"The specified name already exists.\nDo you want to overwrite?", MB_YESNO, 0x1124, IDYES,
     "QuestionMessageBox"},
    {"Information", Kind::Information, 0, u"Scanning is complete.", 0, 0x1040, IDOK,
     "InformationMessageBox"},
    {"InformationById", Kind::InformationById, 60105, u"No document in the Document Feeder.", 0,
     0x1040, IDOK, "InformationMessageBox"},
    {"Warning", Kind::Warning, 0, u"The settings will be lost.", 0, 0x1034, IDNO,
     "WarningMessageBox"},
    {"Error", Kind::Error, 60212,
     u"Cannot perform because of insufficient memory or hard disk.Try it again "
     u"after making free "
     u"areas.",
     0, 0x1010, IDOK, "ErrorMessageBox"},
};

// Picks the message function for the kind and passes on what that one takes: an id or a text, and
// the buttons for a question only. The -1 after the switch is no button, so a kind without a
// branch would fail the test.
int request(const BoxCase& c, CDataSource& ds) {
  switch (c.kind) {
    case Kind::Question: return QuestionMessageBox(kOwner, c.id, &ds, c.buttons);
    case Kind::Information: return InformationMessageBox(kOwner, c.text, &ds);
    case Kind::InformationById: return InformationMessageBoxById(kOwner, c.id, &ds);
    case Kind::Warning: return WarningMessageBox(kOwner, c.text, &ds);
    case Kind::Error: return ErrorMessageBox(kOwner, c.id, &ds);
  }
  return -1;
}

class MessageBoxKindTest : public MessageBoxTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxKindTest, ShowsTracesAndLogsTheMessage) {
  const BoxCase& c = GetParam();
  ASSERT_TRUE(attach());
  SetTraceFlags(1);
  host::queueMessageBoxAnswer(c.answer);
  EXPECT_EQ(request(c, ds()), c.answer);
  // The mark that a message is showing must be gone once the answer is back, or every later
  // question would be answered as a nested one.
  EXPECT_FALSE(MessageShowing());

  auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, kOwner);
  EXPECT_EQ(boxes[0].caption, kTitle);
  EXPECT_EQ(boxes[0].text, c.text);
  EXPECT_EQ(boxes[0].style, c.style);
  // The trace carries the function's name, the text as shown with its line break, and the number
  // of the button in brackets.
  std::string trace =
      std::string(c.logName) + ": " + host::toUtf8(c.text) + " [" + std::to_string(c.answer) + "]";
  EXPECT_NE(host::toUtf8(host::debugOutput()).find(trace), std::string::npos) << trace;
  // A log entry is one line, so only the text before the first line break is looked for. Of the
  // overwrite question that leaves "The specified name already exists."
  std::string first = host::toUtf8(c.text).substr(0, host::toUtf8(c.text).find('\n'));
  EXPECT_TRUE(logHas("\\d{14} : Function Name = " + std::string(c.logName) + " : " +
                     std::regex_replace(first, std::regex("[.?()]"), "\\$&")));
  EXPECT_TRUE(logHas("// Start TWAIN LOG current parameters \\."));
}

struct NestedCase {
  const char* name;
  Kind kind;
  int answer;
};

// A question or warning asked while a message shows answers No, the others 1.
const NestedCase kNested[] = {
    {"Question", Kind::Question, IDNO},
    {"Warning", Kind::Warning, IDNO},
    {"Information", Kind::Information, 1},
    {"InformationById", Kind::InformationById, 1},
    {"Error", Kind::Error, 1},
};

class NestedMessageTest : public MessageBoxTest,
                          public ::testing::WithParamInterface<NestedCase> {};

TEST_P(NestedMessageTest, AnswersAtOnceWithoutShowingOrTracing) {
  ASSERT_TRUE(attach());
  // Tracing is switched on fully, so that the missing log lines and output below come from the
  // nesting and not from silence.
  SetTraceFlags(3);
  BoxCase c{"", GetParam().kind, 60401, u"text", MB_YESNO, 0, IDYES, ""};
  {
    // Stands for a message already on the screen; the mark lasts until the end of this block.
    CMessageShowing open;
    // This answer is bait: a box that did open would use it up. It is still pending afterwards,
    // which proves that none was shown.
    host::queueMessageBoxAnswer(IDYES);
    EXPECT_EQ(request(c, ds()), GetParam().answer);
    // The nested request must leave the mark of the outer message in place.
    EXPECT_TRUE(MessageShowing());
  }
  EXPECT_FALSE(MessageShowing());
  EXPECT_TRUE(host::messageBoxes().empty());
  EXPECT_EQ(host::pendingMessageBoxAnswers(), 1u);
  EXPECT_TRUE(twaintest::logLines().empty());
  EXPECT_EQ(host::toUtf8(host::debugOutput()).find("MessageBox"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Messages, MessageBoxKindTest, ::testing::ValuesIn(kBoxes),
                         [](const auto& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(Messages, NestedMessageTest, ::testing::ValuesIn(kNested),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(MessageBoxTest, AnUnscriptedBoxAnswersTheHostsDefault) {
  ASSERT_TRUE(attach());
  // No answer is queued, so the OK comes from the default set in SetUp.
  EXPECT_EQ(ErrorMessageBox(nullptr, 60201, &ds()), IDOK);
  ASSERT_EQ(host::messageBoxes().size(), 1u);
  EXPECT_EQ(host::messageBoxes()[0].text, u"The power is off, or the printer is not connected.");
}

// Links a message to the help code that the error text shows and to the page of the guide that
// Show Me How opens for it.
struct GuideCase {
  const char* name;
  int messageId;
  WORD helpCode;
  const char16_t* page;
};

const GuideCase kGuides[] = {
    {"NotConnected", 60201, 6003, u"ug_trble_scndrvu.htm"},
    {"DocumentJam", 60202, 6008, u"ug_jam_adf.htm"},
    {"FeederCoverOpen", 60203, 6011, u"ug_ab_adf.htm"},
};

class DeviceErrorDialogTest : public MessageBoxTest,
                              public ::testing::WithParamInterface<GuideCase> {};

TEST_P(DeviceErrorDialogTest, RecordTextAndShowMeHow) {
  const GuideCase& c = GetParam();
  ASSERT_TRUE(twaintest::installHelpFile("ENU"));
  ASSERT_TRUE(twaintest::installUserGuide());
  setGuidePath(twaintest::kGuideFile);
  ASSERT_TRUE(attach());
  SetTraceFlags(2);
  EXPECT_TRUE(DeviceErrorDialogDue(ds(), c.messageId));
  // An invented handle: the test only checks that the record takes its owner from hMainDlg.
  HWND mainDialog = reinterpret_cast<HWND>(0x120);
  ds().hMainDlg = mainDialog;

  DeviceErrorRecord r = MakeDeviceErrorRecord(ds(), u"Jammed.", c.messageId);
  EXPECT_EQ(r.cbSize, 40u);
  EXPECT_EQ(r.hwndOwner, mainDialog);
  EXPECT_EQ(r.hInstance, ds().hModule);
  EXPECT_EQ(std::u16string(r.lpszCaption), kTitle);
  EXPECT_EQ(r.dwStyle, 0x1010u);  // MB_SYSTEMMODAL | MB_ICONERROR
  EXPECT_EQ(r.lpszIcon, nullptr);
  // The id packs two numbers into one: 1000 in the upper 16 bits and the help code in the lower.
  // For 6008 the text under the message becomes [1000:6008].
  EXPECT_EQ(r.dwContextHelpId, (1000u << 16) | c.helpCode);
  EXPECT_EQ(r.lpfnMsgBoxCallback, nullptr);
  EXPECT_EQ(r.dwLanguageId, 0u);
  char code[8];
  // The code is padded to four digits, the way DeviceErrorText writes it.
  std::snprintf(code, sizeof code, "%04d", c.helpCode);
  EXPECT_EQ(DeviceErrorText(r), u"Jammed.\n[1000:" + host::fromUtf8(code) + u"]");

  HWND dialog = reinterpret_cast<HWND>(0x1100);
  EXPECT_TRUE(ShowMeHow(dialog, ds(), r.dwContextHelpId));
  // A page inside a compiled help file is addressed by the file's path, then "::/" and the page
  // name.
  std::u16string address = std::u16string(twaintest::kGuideFile) + u"::/" + c.page;
  auto calls = host::htmlHelpCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().command, HH_DISPLAY_TOPIC);
  EXPECT_EQ(calls.back().caller, dialog);
  EXPECT_EQ(calls.back().file, address);
  EXPECT_EQ(calls.back().data, 0u);
  EXPECT_NE(
      host::toUtf8(host::debugOutput()).find(" Show Me How 'HELP' is " + host::toUtf8(address)),
      std::string::npos);
  EXPECT_TRUE(host::messageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Messages, DeviceErrorDialogTest, ::testing::ValuesIn(kGuides),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(MessageBoxTest, ShowMeHowWithoutTheGuidePathShowsTheGuideError) {
  ASSERT_TRUE(twaintest::installLanguageFile("ENU"));
  ASSERT_TRUE(twaintest::installHelpFile("ENU"));
  ASSERT_TRUE(attach());
  // This message has a guide page, but no GUIDEPATH is in the registry, and without a path the
  // device error dialog is not due.
  EXPECT_FALSE(DeviceErrorDialogDue(ds(), 60202));
  HWND dialog = reinterpret_cast<HWND>(0x1100);
  EXPECT_FALSE(ShowMeHow(dialog, ds(), (1000u << 16) | 6008));
  // Without a path no page can be asked for, so the failure has to be found before the help viewer
  // is called.
  for (const auto& call : host::htmlHelpCalls()) EXPECT_NE(call.command, HH_DISPLAY_TOPIC);
  auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, dialog);
  EXPECT_EQ(boxes[0].text, u"The user's guide cannot be opened.");
  EXPECT_EQ(boxes[0].caption, kTitle);
  // The plain error icon alone, without the 0x1000 that the boxes of the message functions carry.
  EXPECT_EQ(boxes[0].style, MB_ICONERROR);
}

TEST_F(MessageBoxTest, ShowMeHowWithAMissingGuideFileShowsTheGuideError) {
  ASSERT_TRUE(twaintest::installHelpFile("ENU"));
  // Here the path reads correctly, so the topic call is made and answers null. That null leads to
  // the same guide error as a missing path.
  setGuidePath(twaintest::kGuideFile);  // not installed
  ASSERT_TRUE(attach());
  EXPECT_FALSE(ShowMeHow(nullptr, ds(), (1000u << 16) | 6008));
  auto calls = host::htmlHelpCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().command, HH_DISPLAY_TOPIC);
  EXPECT_EQ(calls.back().answer, nullptr);
  EXPECT_EQ(host::messageBoxes().size(), 1u);
}

struct GuideValueCase {
  const char* name;
  int messageId;
  DWORD type;
  std::u16string value;
  // Whether the stored data ends with a zero character. Text without one is refused, so its path
  // is not used.
  bool terminated;
  // True needs both a message that has a guide page and a readable path. 60205 has a good path and
  // is still not due.
  bool due;
};

const GuideValueCase kGuideValues[] = {
    {"Text", 60202, REG_SZ, u"C:\\Guide\\ug.chm", true, true},
    {"ExpandableText", 60203, REG_EXPAND_SZ, u"%ProgramFiles%\\ug.chm", true, true},
    {"OtherMessage", 60205, REG_SZ, u"C:\\Guide\\ug.chm", true, false},
    {"Empty", 60202, REG_SZ, u"", true, false},
    {"NotText", 60202, REG_BINARY, u"C:\\Guide\\ug.chm", true, false},
    {"Unterminated", 60202, REG_SZ, u"C:\\Guide\\ug.chm", false, false},
    {"LongestThatFits", 60201, REG_SZ, std::u16string(259, u'g'), true, true},
    {"TooLong", 60201, REG_SZ, std::u16string(260, u'g'), true, false},
};

class GuidePathTest : public MessageBoxTest,
                      public ::testing::WithParamInterface<GuideValueCase> {};

TEST_P(GuidePathTest, TheDialogIsDueForAReadableGuidePath) {
  const GuideValueCase& c = GetParam();
  // The registry holds bytes, two for each character and two more for the terminator. The longest
  // accepted value is 259 characters, 260 with its terminator; one more is refused.
  std::vector<uint8_t> data(c.value.size() * 2 + (c.terminated ? 2 : 0), 0);
  std::memcpy(data.data(), c.value.data(), c.value.size() * 2);
  host::setRegValue(HKEY_LOCAL_MACHINE, kGuideKey, u"GUIDEPATH", c.type, data);
  ASSERT_TRUE(attach());
  EXPECT_EQ(DeviceErrorDialogDue(ds(), c.messageId), c.due);
  std::u16string path;
  // Reading the path does not depend on the message, so for 60205 it succeeds although no dialog
  // is due. An empty value counts as no path.
  EXPECT_EQ(ReadGuidePath(ds(), path) && !path.empty(), c.due || c.messageId == 60205);
  if (c.due) {
    // The value comes back as stored: for the expandable text the path still contains
    // %ProgramFiles%.
    EXPECT_EQ(path, c.value);
  }
  // A due error is dialog 120 (OK pressed), any other the plain box.
  host::scriptDialog(u"#120", [](HWND d) { host::click(GetDlgItem(d, IDOK)); });
  EXPECT_EQ(ErrorMessageBox(kOwner, c.messageId, &ds()), IDOK);
  // Exactly one of the two appears: the dialog and no box when the error is due, or one box and no
  // dialog otherwise.
  EXPECT_EQ(host::messageBoxes().size(), c.due ? 0u : 1u);
  if (!c.due) {
    EXPECT_EQ(host::messageBoxes()[0].style, 0x1010u);
  }
  auto shown = host::dialogs();
  EXPECT_EQ(shown.size(), c.due ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Messages, GuidePathTest, ::testing::ValuesIn(kGuideValues),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(MessageBoxTest, Wow64OnlyInThe32BitBuildOnA64BitMachine) {
  // The answer depends on the build itself: a 32-bit program, with pointers of four bytes, runs
  // under WOW64 here and a 64-bit one does not.
  EXPECT_EQ(IsWow64(), sizeof(void*) == 4);
  // With a 32-bit native processor there is nothing to run under, so the answer is false for
  // either build.
  host::setNativeProcessorArchitecture(PROCESSOR_ARCHITECTURE_INTEL);
  EXPECT_FALSE(IsWow64());
}

}  // namespace

namespace {

TEST_F(MessageBoxTest, Wow64IsFalseWithoutIsWow64Process) {
  // A bare Kernel32.dll is registered, so the lookup of IsWow64Process finds nothing. The answer
  // must then be false rather than a call through a null pointer.
  host::registerModule({u"Kernel32.dll", u"", {}, u""});
  EXPECT_FALSE(IsWow64());
  // The check must not leave a load of the module behind.
  EXPECT_EQ(host::moduleLoadCount(u"Kernel32.dll"), 0);
}

}  // namespace
