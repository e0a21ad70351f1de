// tests/pf/ui/controls/editbox_test.cpp - text edit boxes and summary boxes on the edit bench
// Typed text reaches the setting only at the loss of focus (one refresh); refusals undo
// silently (plain box) or show their message with the last accepted text back and the
// focus kept (SBCS, MBCS, user id, by the device's text support and type); losses of focus
// that are not tested (cancelling buttons with WM_APP+3, the related control, after a
// commit); the validity pass; the subclassed edit's chain; summary boxes (tab-in opens
// the menu, no context menu, window colours); the shared text helpers.
#include "qvui/controls/editbox.h"

#include "edit_bench.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/hotkeyevent.h"

#include "host/messagebox.h"
#include "host/text.h"
#include "host/window.h"
#include "win/gdi.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace editbox_test {
namespace {

using namespace Qvpf;
using pftest::kEditBrowse;
using pftest::kEditClear;
using pftest::kEditComment;
using pftest::kEditNote;
using pftest::kEditRemark;
using pftest::kEditRestore;
using pftest::kEditSingle;
using pftest::kEditSummary;
using pftest::kEditUser;

class EditBoxTest : public pftest::EditBenchTest {
 protected:
  // Some tests switch the code page to 932. It is put back to 1252 after the bench is taken down,
  // so that the next test does not inherit it.
  void TearDown() override {
    EditBenchTest::TearDown();
    host::setAnsiCodePage(1252);
  }
  // Posted messages of \p message to window \p to, waiting in the queue.
  std::vector<MSG> Queued(HWND to, UINT message) {
    // Looks at the queue without pumping, so a message can be checked before its window handles
    // it.
    std::vector<MSG> out;
    for (const MSG& m : host::queuedMessages())
      if (m.hwnd == to && m.message == message) out.push_back(m);
    return out;
  }
};

TEST_F(EditBoxTest, TypedTextReachesTheSettingOnlyAtTheLossOfFocusWithOneRefresh) {
  // The class comes from the layout here, whereas Add names it; dynamic_cast gives null if the
  // layout produced something else.
  auto* box = dynamic_cast<CEditBox*>(Create("EDT_D907_Note"));
  ASSERT_NE(box, nullptr) << "layout type 12 with \"*InputType:\" \"Text\"";
  EXPECT_EQ(Create("EDT_D907_Summary"), nullptr) << "a \"PickOne\" feature gets no edit box";
  m_screen->InitDone();
  EXPECT_EQ(Text(kEditNote), u"Draft");
  EXPECT_EQ(Text(1531), u"&Note:") << "feature text and UI string 3";
  EXPECT_EQ(SendMessageW(Item(kEditNote), EM_GETLIMITTEXT, 0, 0), 12);
  Retype(kEditNote, u"Memo");
  EXPECT_EQ(Current("EditNote"), "Draft") << "typing only updates the display information";
  EXPECT_EQ(box->GetDspInfo()->GetText(), u"Memo");
  // Taken after the typing, so the difference below covers the loss of focus alone.
  const int before = m_screen->RefreshPasses();
  ASSERT_TRUE(host::focus(Item(kEditSingle)));
  EXPECT_EQ(Current("EditNote"), "Memo");
  EXPECT_EQ(m_screen->RefreshPasses() - before, 1);
  EXPECT_TRUE(host::messageBoxes().empty());
}

TEST_F(EditBoxTest, PlainBoxUndoesARefusedTextSilently) {
  ASSERT_NE(Create("EDT_D907_Note"), nullptr);
  m_screen->InitDone();
  // Zero characters fall below the minimum of 1, so the loss of focus refuses the text.
  Retype(kEditNote, u"");  // "*MinLength:" 1
  const int before = m_screen->RefreshPasses();
  ASSERT_TRUE(host::focus(Item(kEditSingle)));
  EXPECT_EQ(Text(kEditNote), u"Draft") << "the typing undone";
  EXPECT_EQ(Current("EditNote"), "Draft");
  // A refused text changes no setting, so no refresh pass may follow; an accepted one costs
  // exactly one.
  EXPECT_EQ(m_screen->RefreshPasses(), before);
  EXPECT_TRUE(host::messageBoxes().empty());
  // Both start at 9 so that an EM_GETSEL that wrote nothing could not pass. The expected 5 is the
  // end of "Draft", with nothing selected.
  DWORD start = 9, end = 9;
  SendMessageW(Item(kEditNote), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 5u);
  EXPECT_EQ(end, 5u);
  EXPECT_FALSE(SendMessageW(Item(kEditNote), EM_CANUNDO, 0, 0)) << "undo buffer emptied";
}

TEST_F(EditBoxTest, EmptyTextIsAcceptedWithoutAMinimum) {
  ASSERT_NE(Add<CEditBoxSBCS>("EDT_D907_Single"), nullptr);  // "*MinLength:" 0
  m_screen->InitDone();
  // The same empty text that the note refuses passes here, because this feature's minimum is 0.
  Retype(kEditSingle, u"");
  ASSERT_TRUE(host::focus(Item(kEditNote)));
  EXPECT_EQ(Current("EditSingle"), "");
  EXPECT_TRUE(host::messageBoxes().empty());
}

TEST_F(EditBoxTest, DoubleByteCharacterInSingleByteBoxGivesMessage54AndTheOldText) {
  // The code page decides how many bytes a character takes; under 1252 this character would not be
  // a double-byte one.
  host::setAnsiCodePage(932);
  auto* box = Add<CEditBoxSBCS>("EDT_D907_Single");
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  // Four characters, or five bytes, are well within the limit of 10, so the refusal is due to the
  // kind of character and not to the length, even though the caption speaks of length.
  Retype(kEditSingle, u"Tag\u3042");  // HIRAGANA A: two bytes in code page 932
  // The message box opens inside the focus change, so its answer must be queued beforehand.
  host::queueMessageBoxAnswer(IDOK);
  ASSERT_TRUE(host::focus(Item(kEditComment)));
  const auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Invalid Length");
  EXPECT_EQ(boxes[0].text, u"Single-byte Text takes 0 to 10 characters.\n");
  EXPECT_EQ(boxes[0].owner, m_screen->Dialog());
  EXPECT_EQ(Text(kEditSingle), u"Plain") << "the last accepted text";
  // The test moved the focus to the comment, so the box has taken it back.
  EXPECT_EQ(GetFocus(), Item(kEditSingle)) << "the focus kept";
  EXPECT_EQ(Current("EditSingle"), "Plain");
  EXPECT_EQ(box->GetLastAcceptedText(), u"Plain");
}

TEST_F(EditBoxTest, FeatureWithoutSingleByteRangesTakesEveryText) {
  host::setAnsiCodePage(932);
  // Same class, code page and text as in the test before; the different feature alone makes the
  // text acceptable.
  ASSERT_NE(Add<CEditBoxSBCS>("EDT_D907_Remark"), nullptr);
  m_screen->InitDone();
  Retype(kEditRemark, u"Tag\u3042");
  ASSERT_TRUE(host::focus(Item(kEditNote)));
  EXPECT_TRUE(host::messageBoxes().empty());
  std::u16string value;
  // Read as a wide string, so the character is compared without a trip through the ANSI code page.
  ASSERT_EQ(m_data.GetOptionWide("EditRemark", value), S_OK);
  EXPECT_EQ(value, u"Tag\u3042");
}

// Which message a refused text shows: the box kind, the device's UTF-8 support and type.
struct RefusalCase {
  const char* name;
  bool userId;  // CEditBoxMBCS_UserID on the user id, else CEditBoxMBCS
  const char* control;
  int id;
  const char* utf8;        // "pfsst_PJLUTF8"
  const char* deviceType;  // "pfsst_DeviceType"
  const char16_t* refused;
  const char16_t* caption;
  const char16_t* text;
};
// For the plain multibyte box the UTF-8 setting decides first: Off gives message 24, and On gives
// 54 or 119 depending on the feature. For the user id the device type decides first: Printer and
// MFP give 54, while MF gives 24 or 119 by the UTF-8 setting.
const RefusalCase kRefusals[] = {
    {"MbcsWithoutUtf8Gives24", false, "EDT_D907_Comment", kEditComment, "Off", "Printer",
     u"caf\u00E9", u"Text Too Long",
     u"Comment takes 0 to 10 characters (5 when they are double-byte).\n"},
    {"MbcsUtf8WithUnicodeRangesGives54", false, "EDT_D907_Comment", kEditComment, "On", "Printer",
     u"caf\u00E9", u"Invalid Length", u"Comment takes 0 to 10 characters.\n"},
    {"MbcsUtf8WithoutUnicodeRangesGives119", false, "EDT_D907_Remark", kEditRemark, "On", "Printer",
     u"", u"Invalid Length", u"Remark takes 1 to 10 characters in any script.\n"},
    {"UserIdOfPrinterGives54", true, "EDT_D907_User", kEditUser, "Off", "Printer", u"",
     u"Invalid Length", u"User ID takes 1 to 8 characters.\n"},
    {"UserIdOfMfpGives54", true, "EDT_D907_User", kEditUser, "On", "MFP", u"", u"Invalid Length",
     u"User ID takes 1 to 8 characters.\n"},
    {"UserIdOfMfWithoutUtf8Gives24", true, "EDT_D907_User", kEditUser, "Off", "MF", u"",
     u"Text Too Long", u"User ID takes 1 to 8 characters (4 when they are double-byte).\n"},
    {"UserIdOfMfWithUtf8Gives119", true, "EDT_D907_User", kEditUser, "On", "MF", u"",
     u"Invalid Length", u"User ID takes 1 to 8 characters in any script.\n"},
};

class RefusalMessageTest : public EditBoxTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalMessageTest, ShowsItsMessageAndPutsTheLastTextBack) {
  const RefusalCase& c = GetParam();
  Set("pfsst_PJLUTF8", c.utf8);
  Set("pfsst_DeviceType", c.deviceType);
  // The two arms have different pointer types, so both are cast to the common base to make the
  // conditional expression valid.
  CEditBox* box = c.userId ? static_cast<CEditBox*>(Add<CEditBoxMBCS_UserID>(c.control))
                           : static_cast<CEditBox*>(Add<CEditBoxMBCS>(c.control));
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  // Taken from the window, so the table need not hold the starting text of each control.
  const std::u16string before = Text(c.id);
  Retype(c.id, c.refused);
  host::queueMessageBoxAnswer(IDOK);
  ASSERT_TRUE(host::focus(Item(kEditNote)));
  const auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, c.caption);
  EXPECT_EQ(boxes[0].text, c.text);
  EXPECT_EQ(Text(c.id), before);
  // The focus had been sent to the note; ending on the refused control shows that it was brought
  // back.
  EXPECT_EQ(GetFocus(), Item(c.id));
}
INSTANTIATE_TEST_SUITE_P(Messages, RefusalMessageTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& i) { return std::string(i.param.name); });

// Losses of focus that are not tested: a cancelling button with the flag set gets one
// WM_APP+3 with the edit's id; without the flag the text is tested.
struct CancelCase {
  const char* name;
  int focusTo;
  const char* flag;  // "IsDefultCancelBtnDown"
  bool tested;
};
// Both conditions are needed: Cancel is tested when the flag is off, and OK is tested even when it
// is on.
const CancelCase kCancels[] = {
    {"CancelWithFlag", IDCANCEL, "True", false},  {"RestoreWithFlag", kEditRestore, "True", false},
    {"ClearWithFlag", kEditClear, "True", false}, {"CancelWithoutFlag", IDCANCEL, "False", true},
    {"OkWithFlag", IDOK, "True", true},
};

class CancelFocusTest : public EditBoxTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelFocusTest, SkipsTheCheckOnlyForACancellingButtonWithTheFlag) {
  const CancelCase& c = GetParam();
  ASSERT_NE(Add<CEditBoxSBCS>("EDT_D907_Single"), nullptr);
  m_screen->InitDone();
  // This box refuses the text, so a message box appears exactly when the text is tested. That
  // makes the count of boxes a measure of whether the check ran.
  Retype(kEditSingle, u"caf\u00E9");
  Set("IsDefultCancelBtnDown", c.flag);
  host::queueMessageBoxAnswer(IDOK);
  SetFocus(Item(c.focusTo));  // as the mouse-down on the button does; nothing pumped yet
  // The deferred message is addressed to the button that received the focus, not to the edit or
  // the dialog.
  const auto posted = Queued(Item(c.focusTo), kDeferredCheckMessage);
  EXPECT_EQ(host::messageBoxes().size(), c.tested ? 1u : 0u);
  if (c.tested) {
    EXPECT_TRUE(posted.empty());
  } else {
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, 0u);
    // The edit's id travels in lParam, which tells the receiver which box still has an unchecked
    // text.
    EXPECT_EQ(posted[0].lParam, kEditSingle);
  }
  // Delivers what is still queued, after the checks that needed it in the queue.
  host::pump();
}
INSTANTIATE_TEST_SUITE_P(Buttons, CancelFocusTest, ::testing::ValuesIn(kCancels),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(EditBoxTest, LeavingForTheRelatedControlTestsNothingButRefreshes) {
  ASSERT_NE(Add<CEditBoxSBCS>("EDT_D907_Note"), nullptr);  // related: BTN_D907_Browse
  m_screen->InitDone();
  // This text would be refused for its length if it were tested, so the absence of a message shows
  // that the check was skipped.
  Retype(kEditNote, u"");
  const int before = m_screen->RefreshPasses();
  ASSERT_TRUE(host::focus(Item(kEditBrowse)));
  EXPECT_TRUE(host::messageBoxes().empty());
  EXPECT_EQ(Current("EditNote"), "Draft");
  // Unlike a refused text, which causes no refresh, leaving for the related control still runs one
  // pass although the setting is unchanged.
  EXPECT_EQ(m_screen->RefreshPasses() - before, 1);
}

TEST_F(EditBoxTest, CommittedBoxTestsNoLossOfFocusUntilTheNextInit) {
  auto* box = Add<CEditBoxSBCS>("EDT_D907_Single");
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  // The text is still the accepted "Plain", so the commit succeeds; from then on the box lets a
  // loss of focus pass without a check.
  EXPECT_TRUE(box->Commit());
  Retype(kEditSingle, u"caf\u00E9");
  ASSERT_TRUE(host::focus(Item(kEditNote)));
  EXPECT_TRUE(host::messageBoxes().empty());
  // Skipping the check also skips the write: the unchecked text stays in the window and does not
  // reach the setting.
  EXPECT_EQ(Current("EditSingle"), "Plain");
  // InitDone arms the check again, and the same text that just went through now brings up a
  // message.
  m_screen->InitDone();
  Retype(kEditSingle, u"caf\u00E9");
  host::queueMessageBoxAnswer(IDOK);
  ASSERT_TRUE(host::focus(Item(kEditNote)));
  EXPECT_EQ(host::messageBoxes().size(), 1u);
}

TEST_F(EditBoxTest, ValidityPassRefusesShownBoxWithBadTextOnly) {
  auto* box = Add<CEditBoxSBCS>("EDT_D907_Single");
  auto* remark = Add<CEditBoxSBCS>("EDT_D907_Remark");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(remark, nullptr);
  m_screen->InitDone();
  EXPECT_TRUE(m_screen->AreControlsValid());
  // Sets the text without moving the focus, so no loss of focus has checked it and IsValid is the
  // first to judge it.
  SetWindowTextW(Item(kEditSingle), u"caf\u00E9");
  host::queueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(box->IsValid());
  ASSERT_EQ(host::messageBoxes().size(), 1u);
  EXPECT_EQ(Text(kEditSingle), u"Plain");
  EXPECT_EQ(GetFocus(), Item(kEditSingle));
  // The busy state must end with the message; it may not stay set after the refusal.
  EXPECT_FALSE(box->IsBusy());
  // A greyed box is valid whatever it holds.
  Set("EditBenchLevel", "Mixed");
  m_screen->Refresh();
  SetWindowTextW(Item(kEditRemark), u"");
  EXPECT_TRUE(remark->IsValid());
  // Still the one box from the refusal above, so the greyed control added none.
  EXPECT_EQ(host::messageBoxes().size(), 1u);
}

TEST_F(EditBoxTest, MultibyteTextIsFittedToTheMaximumLength) {
  auto* box = Add<CEditBoxMBCS>("EDT_D907_Comment");  // "*MaxLength:" 10
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  // The code page and the UTF-8 setting change after the box is set up, so the measure must be
  // chosen at each call. Under 932 the six characters take 12 bytes; dropping the last leaves 10,
  // which is just the maximum.
  host::setAnsiCodePage(932);
  std::u16string text = u"\u3042\u3044\u3046\u3048\u304A\u304B";  // 12 bytes in 932
  EXPECT_TRUE(box->FitToMaxLength(text));
  EXPECT_EQ(text, u"\u3042\u3044\u3046\u3048\u304A");
  Set("pfsst_PJLUTF8", "On");
  // With UTF-8 support the limit counts UTF-16 units: nine letters and one pair make 11. Cutting
  // at 10 would leave half a pair, so the whole pair goes and nine units remain.
  text = u"abcdefghi\U0001F600";  // the pair would be split at 10 units
  EXPECT_TRUE(box->FitToMaxLength(text));
  EXPECT_EQ(text, u"abcdefghi");
  text = u"short";
  EXPECT_FALSE(box->FitToMaxLength(text));
}

TEST_F(EditBoxTest, SubclassedEditRunsTheHookAndIsRestoredWhenTheBoxGoes) {
  HWND edit = Item(kEditSingle);
  // Read before the box exists, so this is the edit's own procedure, to compare with later.
  const LONG_PTR own = GetWindowLongPtrW(edit, GWLP_WNDPROC);
  auto* box = Add<CEditBoxSBCS>("EDT_D907_Single");
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  EXPECT_NE(GetWindowLongPtrW(edit, GWLP_WNDPROC), own);
  // A refresh must not subclass a second time. The box would then store its own procedure as the
  // previous one, and passing a message on would call itself without end.
  m_screen->Refresh();
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(box->GetPreviousEditProc()), own) << "subclassed once";
  // The hook sees the key before the edit does: Alt+D raises the flag when pressed and lowers it
  // when released.
  ASSERT_TRUE(host::altKeyDown(edit, 'D'));
  EXPECT_EQ(Current("IsDefultCancelBtnDown"), "True");
  ASSERT_TRUE(host::altKeyUp(edit, 'D'));
  EXPECT_EQ(Current("IsDefultCancelBtnDown"), "False");
  // Puts the caret behind the five characters of "Plain", so the typed character is appended.
  SendMessageW(edit, EM_SETSEL, 5, 5);
  ASSERT_TRUE(host::type(edit, u"!"));
  EXPECT_EQ(Text(kEditSingle), u"Plain!") << "other keys reach the edit";
  // Clearing the collection destroys the box while the edit window lives on, so the window must
  // get its procedure back and lose its pointer to the box.
  m_screen->Controls().clear();
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), own);
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_USERDATA), 0);
}

// A spy procedure put over the box's own.
WNDPROC g_underSpy = nullptr;
// Passes everything to the procedure it replaced, so the box's procedure stays in the chain below
// it.
LRESULT CALLBACK SpyOverEdit(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(g_underSpy, w, message, wParam, lParam);
}

TEST_F(EditBoxTest, GoingBoxLeavesAProcedurePutOverItsOwn) {
  HWND edit = Item(kEditSingle);
  auto* box = Add<CEditBoxSBCS>("EDT_D907_Single");
  ASSERT_NE(box, nullptr);
  // Not subclassed yet: the box still answers as a window, never E_FAIL.
  CMsgInfo early(WM_USER + 77, 0, 0, m_screen->Dialog());
  EXPECT_EQ(box->EditWindowProc(early), 0);
  m_screen->InitDone();
  g_underSpy = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SpyOverEdit)));
  // The box finds a foreign procedure on top. Restoring the edit's own at this point would cut the
  // spy out of the chain, so the box leaves the procedure alone and clears just the user data.
  m_screen->Controls().clear();
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&SpyOverEdit));
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_USERDATA), 0) << "the window names the box no more";
  // The chain under the spy still reaches the edit's own procedure.
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 10);
  // Messages still run from the spy through the box's procedure to the edit, so that procedure has
  // to work after its box is gone, when the user data is 0.
  SetWindowTextW(edit, u"after");
  EXPECT_EQ(Text(kEditSingle), u"after");
}

TEST_F(EditBoxTest, SummaryBoxOpensItsMenuWhenEnteredAndShowsNoContextMenu) {
  auto* summary = Add<pftest::BenchSummaryBox>("EDT_D907_Summary");
  ASSERT_NE(summary, nullptr);
  ASSERT_NE(Create("CMB_D907_FavoriteName"), nullptr);
  m_screen->InitDone();
  EXPECT_EQ(Text(kEditSummary), u"Fold: Above the Middle");
  // The menu opens during the focus change itself, so the choice is scripted first.
  host::scriptMenuChoice({u"Below the Middle"});
  const int before = m_screen->RefreshPasses();
  ASSERT_TRUE(host::focus(Item(kEditSummary)));
  const auto menus = host::shownMenus();
  ASSERT_EQ(menus.size(), 1u);
  ASSERT_FALSE(menus[0].items.empty());
  // A match at position 0 tests for a prefix: the item may carry more text after the name because
  // it is widened.
  EXPECT_EQ(menus[0].items.front().rfind(u"Above the Middle", 0), 0u) << "widened to the box";
  EXPECT_NE(GetFocus(), Item(kEditSummary)) << "the focus moved on";
  EXPECT_EQ(Current("FoldPosition"), "Below");
  EXPECT_GE(m_screen->RefreshPasses() - before, 1);
  EXPECT_EQ(Text(kEditSummary), u"Fold: Below the Middle");
  RECT r{};
  GetWindowRect(Item(kEditSummary), &r);
  // GetWindowRect answers in screen coordinates; three pixels in from the corner lies inside the
  // box.
  ASSERT_TRUE(host::rightClick(Item(kEditSummary), POINT{r.left + 3, r.top + 3}));
  // The count includes the menu opened by the focus, so 1 means that the right click added none.
  EXPECT_EQ(host::shownMenus().size(), 1u) << "no context menu despite the help topic";
}

TEST_F(EditBoxTest, SummaryBoxWithoutMenuNameOpensNothing) {
  auto* summary = Add<pftest::BenchSummaryBox>("EDT_D907_Summary");
  ASSERT_NE(summary, nullptr);
  // Emptied before InitDone, so the box never has a menu name while it is active.
  summary->menu.clear();
  m_screen->InitDone();
  EXPECT_FALSE(summary->OpenMenu(""));
  const int before = m_screen->RefreshPasses();
  // Without a menu nothing can be chosen, so entering the box must not cost a refresh either.
  ASSERT_TRUE(host::focus(Item(kEditSummary)));
  EXPECT_TRUE(host::shownMenus().empty());
  EXPECT_EQ(m_screen->RefreshPasses(), before);
}

TEST_F(EditBoxTest, SummaryBoxAnswersWindowColours) {
  auto* summary = Add<pftest::BenchSummaryBox>("EDT_D907_Summary");
  ASSERT_NE(summary, nullptr);
  m_screen->InitDone();
  HDC dc = GetDC(Item(kEditSummary));
  // Built by hand in the layout of WM_CTLCOLORSTATIC, the message Windows sends for read-only
  // edits: the device context in wParam and the control's window in lParam.
  CMsgInfo message(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                   reinterpret_cast<LPARAM>(Item(kEditSummary)), m_screen->Dialog());
  // The returned brush paints the background, while the text colours are set on the device
  // context. A system colour brush belongs to the system, so nobody here deletes it.
  EXPECT_EQ(summary->OnCtlColorStatic(message),
            reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW)));
  EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_WINDOW));
  ReleaseDC(Item(kEditSummary), dc);
}

TEST_F(EditBoxTest, SummaryBoxGoingLeavesTheEditWorking) {
  HWND edit = Item(kEditSummary);
  const LONG_PTR own = GetWindowLongPtrW(edit, GWLP_WNDPROC);
  ASSERT_NE(Add<pftest::BenchSummaryBox>("EDT_D907_Summary"), nullptr);
  m_screen->InitDone();
  m_screen->Controls().clear();
  // No other procedure lies on top in this case, so the edit's own one is put back.
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), own);
  SetWindowTextW(edit, u"still an edit");
  EXPECT_EQ(Text(kEditSummary), u"still an edit");
}

struct WhiteSpaceCase {
  const char16_t* text;
  bool blank;
};
TEST(EditTextHelpersTest, WhiteSpaceOnlyAndLineBreaks) {
  // An empty text does not count as white space only, so a caller has to test for it separately.
  // Line breaks count as white space, and a single other character is enough to make the answer
  // false.
  const WhiteSpaceCase cases[] = {
      {u"", false}, {u" \t", true}, {u" a", false}, {u"\r\n", true}, {u"x", false}};
  for (const auto& c : cases) EXPECT_EQ(IsWhiteSpaceOnly(c.text), c.blank) << "'" << c.blank;
  EXPECT_EQ(ExpandLineBreaks(u"first\nsecond"), u"first\r\nsecond");
  EXPECT_EQ(ExpandLineBreaks(u"one line"), u"one line");
  // Every line feed is expanded on its own, so two in a row become two full pairs, four characters
  // in all.
  EXPECT_EQ(ExpandLineBreaks(u"\n\n"), u"\r\n\r\n");
}

}  // namespace
}  // namespace editbox_test
