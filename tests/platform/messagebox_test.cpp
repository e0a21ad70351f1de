// tests/platform/messagebox_test.cpp - MessageBoxW and SHMessageBoxCheckW over the script

#include "host/messagebox.h"
#include "host/window.h"
#include "win/shell.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace messagebox_test {

// Message boxes are answered from a script instead of by a user. Queued answers go out first in,
// first out; with none left a box returns the unscripted answer, which is 0 until one is set.
// Boxes that come up are recorded, while a ticked value name makes SHMessageBoxCheckW return its
// default with no box and no record. The last test gives the box a real owner window, whose
// procedure inspects the box while it is up. The script, records and ticks belong to the host, so
// each test begins with resetAll().
class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
  // Just a number in the shape of a handle: no window is created for it here, and the tests only
  // compare it with the recorded owner.
  HWND Owner() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10020)); }
};

TEST_F(MessageBoxTest, QueuedAnswersAreTakenInOrderAndEveryBoxIsRecorded) {
  host::queueMessageBoxAnswer(IDYES);
  host::queueMessageBoxAnswer(IDNO, true);  // a plain box ignores the tick
  EXPECT_EQ(MessageBoxW(Owner(), u"first", u"Caption", MB_YESNO | MB_ICONINFORMATION), IDYES);
  // The box has only an OK button and still returns IDNO, so a queued answer isn't checked against
  // the buttons.
  EXPECT_EQ(MessageBoxW(nullptr, u"second", nullptr, MB_OK), IDNO);
  EXPECT_EQ(host::pendingMessageBoxAnswers(), 0u);
  const auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].kind, host::MessageBoxKind::Plain);
  EXPECT_EQ(boxes[0].owner, Owner());
  EXPECT_EQ(boxes[0].caption, u"Caption");
  EXPECT_EQ(boxes[0].text, u"first");
  // MB_YESNO is 4 and MB_ICONINFORMATION is 64.
  EXPECT_EQ(boxes[0].style, 68u);
  EXPECT_TRUE(boxes[0].scripted);
  EXPECT_EQ(boxes[0].answer, IDYES);
  EXPECT_EQ(boxes[1].caption, u"");
  EXPECT_FALSE(boxes[1].ticked);
}

TEST_F(MessageBoxTest, AnUnscriptedBoxAnswersZeroOrTheAnswerSet) {
  // No button has the id 0, so this result can't be mistaken for a press.
  EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_OK), 0);
  host::setUnscriptedMessageBoxAnswer(IDOK);
  EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_OK), IDOK);
  const auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_FALSE(boxes[0].scripted);
  // The answer set for unscripted boxes doesn't count as scripted; only a queued one does.
  EXPECT_FALSE(boxes[1].scripted);
  host::resetAll();
  EXPECT_TRUE(host::messageBoxes().empty());
  EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_OK), 0);
}

TEST_F(MessageBoxTest, ATickedCheckBoxAnswersItsDefaultFromThenOnWithoutABox) {
  // The first answer carries no tick, so the second call still asks. The second one ticks the box,
  // and that silences the third call.
  host::queueMessageBoxAnswer(IDNO);
  host::queueMessageBoxAnswer(IDYES, true);
  EXPECT_EQ(SHMessageBoxCheckW(Owner(), u"ask", u"Q", MB_YESNO, IDOK, u"printer-1"), IDNO);
  EXPECT_EQ(SHMessageBoxCheckW(Owner(), u"ask", u"Q", MB_YESNO, IDOK, u"printer-1"), IDYES);
  EXPECT_TRUE(host::messageBoxTicked(u"printer-1"));
  // The default passed in comes back, not the IDYES given when the box was ticked.
  EXPECT_EQ(SHMessageBoxCheckW(Owner(), u"ask", u"Q", MB_YESNO, IDOK, u"printer-1"), IDOK);
  // Another value name still asks.
  EXPECT_EQ(SHMessageBoxCheckW(Owner(), u"ask", u"Q", MB_YESNO, IDOK, u"printer-2"), 0);
  const auto boxes = host::messageBoxes();
  // Four calls but three records: the third call showed no box, so the last entry is printer-2.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].kind, host::MessageBoxKind::Check);
  EXPECT_EQ(boxes[1].defaultAnswer, IDOK);
  EXPECT_EQ(boxes[1].valueName, u"printer-1");
  EXPECT_TRUE(boxes[1].ticked);
  EXPECT_FALSE(boxes[2].scripted);
}

TEST_F(MessageBoxTest, TheHostSeedsAndClearsATick) {
  host::setMessageBoxTicked(u"seeded", true);
  EXPECT_EQ(SHMessageBoxCheckW(nullptr, u"t", u"c", MB_OKCANCEL, IDCANCEL, u"seeded"), IDCANCEL);
  EXPECT_TRUE(host::messageBoxes().empty());
  host::setMessageBoxTicked(u"seeded", false);
  // The queued IDOK differs from the default IDCANCEL, so the result tells a box that asked from a
  // silent default.
  host::queueMessageBoxAnswer(IDOK);
  EXPECT_EQ(SHMessageBoxCheckW(nullptr, u"t", u"c", MB_OKCANCEL, IDCANCEL, u"seeded"), IDOK);
  EXPECT_EQ(host::messageBoxes().size(), 1u);
}

// What the owner of a box saw while the box was up.
struct BoxSeen {
  // The wParam of each WM_ENABLE in order of arrival: FALSE when the box takes over, TRUE when it
  // gives the owner back.
  std::vector<BOOL> enables;
  std::u16string text;
  std::vector<int> buttons;
  LRESULT defId = 0;
};
// BoxOwnerProc only appends to the lists, so this must be emptied before each box that is checked.
BoxSeen g_box;

// MessageBoxW doesn't return while the box is up, so the box is examined from inside the WM_ENABLE
// that disables its owner. This relies on the box and its controls existing before the owner is
// disabled.
LRESULT CALLBACK BoxOwnerProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ENABLE) {
    g_box.enables.push_back(static_cast<BOOL>(wp));
    if (HWND box = FindWindowW(u"#32770", u"Favourites"); box != nullptr && wp == FALSE) {
      EXPECT_EQ(GetParent(box), w);  // owned by the box's owner
      WCHAR text[32] = {};
      // The message text sits in the control with id 0xFFFF, so the loop below skips that id to
      // collect the buttons alone.
      GetDlgItemTextW(box, 0xFFFF, text, 32);
      g_box.text = text;
      for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgCtrlID(c) != 0xFFFF) g_box.buttons.push_back(GetDlgCtrlID(c));
      // DM_GETDEFID returns the id in the low word and a flag in the high word.
      g_box.defId = LOWORD(static_cast<DWORD>(SendMessageW(box, DM_GETDEFID, 0, 0)));
    }
  }
  return DefWindowProcW(w, msg, wp, lp);
}

TEST_F(MessageBoxTest, TheBoxIsAModalDialogOverItsOwner) {
  g_box = BoxSeen{};
  WNDCLASSW wc{};
  wc.lpfnWndProc = BoxOwnerProc;
  wc.lpszClassName = u"BoxOwner";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND owner = CreateWindowExW(0, u"BoxOwner", u"Screen", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                               nullptr, nullptr, nullptr, nullptr);
  // Has to be queued before the call, which runs the box to its end. IDNO is also the second
  // button, the one MB_DEFBUTTON2 makes the default.
  host::queueMessageBoxAnswer(IDNO);
  EXPECT_EQ(MessageBoxW(owner, u"Delete it?", u"Favourites", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(g_box.enables, (std::vector<BOOL>{FALSE, TRUE}));
  EXPECT_EQ(g_box.text, u"Delete it?");
  EXPECT_EQ(g_box.buttons, (std::vector<int>{IDYES, IDNO}));
  EXPECT_EQ(g_box.defId, IDNO);
  EXPECT_EQ(FindWindowW(u"#32770", u"Favourites"), nullptr);  // gone after the answer
  EXPECT_TRUE(host::dialogs().empty());  // the host's dialogs are the program's
  ASSERT_EQ(host::messageBoxes().size(), 1u);
  EXPECT_EQ(host::messageBoxes()[0].owner, owner);
  EXPECT_TRUE(IsWindowEnabled(owner));

  // Unscripted: no button is pressed and the box answers 0, its owner enabled again.
  g_box = BoxSeen{};
  EXPECT_EQ(MessageBoxW(owner, u"Saved.", u"Favourites", MB_OK), 0);
  EXPECT_EQ(g_box.buttons, (std::vector<int>{IDOK}));
  EXPECT_TRUE(IsWindowEnabled(owner));
}

}  // namespace messagebox_test
