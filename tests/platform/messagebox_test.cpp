// tests/platform/messagebox_test.cpp - MessageBoxW and SHMessageBoxCheckW over the script

#include "host/messagebox.h"
#include "win/shell.h"
#include "win/user.h"

#include <gtest/gtest.h>

namespace messagebox_test {

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
  HWND Owner() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10020)); }
};

TEST_F(MessageBoxTest, QueuedAnswersAreTakenInOrderAndEveryBoxIsRecorded) {
  host::queueMessageBoxAnswer(IDYES);
  host::queueMessageBoxAnswer(IDNO, true);  // a plain box ignores the tick
  EXPECT_EQ(MessageBoxW(Owner(), u"first", u"Caption", MB_YESNO | MB_ICONINFORMATION), IDYES);
  EXPECT_EQ(MessageBoxW(nullptr, u"second", nullptr, MB_OK), IDNO);
  EXPECT_EQ(host::pendingMessageBoxAnswers(), 0u);
  const auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].kind, host::MessageBoxKind::Plain);
  EXPECT_EQ(boxes[0].owner, Owner());
  EXPECT_EQ(boxes[0].caption, u"Caption");
  EXPECT_EQ(boxes[0].text, u"first");
  EXPECT_EQ(boxes[0].style, 68u);
  EXPECT_TRUE(boxes[0].scripted);
  EXPECT_EQ(boxes[0].answer, IDYES);
  EXPECT_EQ(boxes[1].caption, u"");
  EXPECT_FALSE(boxes[1].ticked);
}

TEST_F(MessageBoxTest, AnUnscriptedBoxAnswersZeroOrTheAnswerSet) {
  EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_OK), 0);
  host::setUnscriptedMessageBoxAnswer(IDOK);
  EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_OK), IDOK);
  const auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_FALSE(boxes[0].scripted);
  EXPECT_FALSE(boxes[1].scripted);
  host::resetAll();
  EXPECT_TRUE(host::messageBoxes().empty());
  EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_OK), 0);
}

TEST_F(MessageBoxTest, ATickedCheckBoxAnswersItsDefaultFromThenOnWithoutABox) {
  host::queueMessageBoxAnswer(IDNO);
  host::queueMessageBoxAnswer(IDYES, true);
  EXPECT_EQ(SHMessageBoxCheckW(Owner(), u"ask", u"Q", MB_YESNO, IDOK, u"printer-1"), IDNO);
  EXPECT_EQ(SHMessageBoxCheckW(Owner(), u"ask", u"Q", MB_YESNO, IDOK, u"printer-1"), IDYES);
  EXPECT_TRUE(host::messageBoxTicked(u"printer-1"));
  EXPECT_EQ(SHMessageBoxCheckW(Owner(), u"ask", u"Q", MB_YESNO, IDOK, u"printer-1"), IDOK);
  // Another value name still asks.
  EXPECT_EQ(SHMessageBoxCheckW(Owner(), u"ask", u"Q", MB_YESNO, IDOK, u"printer-2"), 0);
  const auto boxes = host::messageBoxes();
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
  host::queueMessageBoxAnswer(IDOK);
  EXPECT_EQ(SHMessageBoxCheckW(nullptr, u"t", u"c", MB_OKCANCEL, IDCANCEL, u"seeded"), IDOK);
  EXPECT_EQ(host::messageBoxes().size(), 1u);
}

}  // namespace messagebox_test
