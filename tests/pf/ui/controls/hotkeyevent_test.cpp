// tests/pf/ui/controls/hotkeyevent_test.cpp - the keyboard hook of subclassed edits
// The character table; the OnKey rows (F1, Alt+D down and up, Alt+H, other keys passed
// on) with valid and refused input in a single-byte box; the Alt mnemonics walked against
// the screen's rebuilt hot-key table; the Delete-button form of Alt+D.
#include "qvui/controls/hotkeyevent.h"

#include "edit_bench.h"
#include "qvui/controls/editbox.h"

#include "host/messagebox.h"
#include "host/window.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <string>

namespace hotkeyevent_test {
namespace {

using namespace Qvpf;
using pftest::kEditSingle;

// A zero key means that the character can be no mnemonic.
struct CharCase {
  char c;
  UINT key;
};
// D and H give 0 in both cases because the hook has rows of its own for Alt+D and Alt+H. Letters
// map to the upper-case virtual key whichever case they come in.
TEST(HotKeyCharTableTest, DigitsAndLettersOtherThanDAndH) {
  const CharCase cases[] = {{'0', 0x30}, {'5', 0x35}, {'9', 0x39}, {'a', 0x41}, {'A', 0x41},
                            {'c', 0x43}, {'E', 0x45}, {'k', 0x4B}, {'X', 0x58}, {'z', 0x5A},
                            {'Z', 0x5A}, {'d', 0},    {'D', 0},    {'h', 0},    {'H', 0},
                            {'&', 0},    {' ', 0},    {'\0', 0},   {'~', 0}};
  for (const auto& c : cases) EXPECT_EQ(HotKeyCharToKey(c.c), c.key) << "'" << c.c << "'";
  int mapped = 0;
  // The loop runs through the upper half as well, where a signed char turns negative, so the
  // lookup must cope with such values. The total is 10 + 24 * 2 = 58.
  for (int c = 1; c < 256; ++c)
    if (HotKeyCharToKey(static_cast<char>(c)) != 0) ++mapped;
  EXPECT_EQ(mapped, 58) << "ten digits and 24 letters in two cases";
}

class HotKeyTest : public pftest::EditBenchTest {
 protected:
  void SetUp() override {
    EditBenchTest::SetUp();
    // A fatal assertion in the base's SetUp only returns from that function, so without this test
    // the code would go on with a screen that may not exist.
    if (HasFatalFailure()) return;
    m_box = Add<CEditBoxSBCS>("EDT_D907_Single");  // "*MaxLength:" 10
    m_keys = Add<pftest::MnemonicHolder>("TXT_D907_Keys");
    ASSERT_NE(m_box, nullptr);
    ASSERT_NE(m_keys, nullptr);
    m_screen->InitDone();
    ASSERT_TRUE(host::focus(Edit()));
  }
  HWND Edit() { return Item(kEditSingle); }
  // The accented letter is set directly, past any filtering of typed keys. The standing IDOK
  // answers the message of the validity test, which also puts the old text back, so one call
  // serves for one refusal.
  void Refuse() {
    SetWindowTextW(Edit(), u"caf\u00E9");
    host::setUnscriptedMessageBoxAnswer(IDOK);
  }
  CEditBoxSBCS* m_box = nullptr;
  pftest::MnemonicHolder* m_keys = nullptr;
};

TEST_F(HotKeyTest, F1WithValidInputEndsFalseWithTheFocusKept) {
  ASSERT_TRUE(host::key(Edit(), VK_F1));
  EXPECT_EQ(Current("IsHelpHotKeyDown"), "False") << "the control's help reset it";
  EXPECT_EQ(GetFocus(), Edit());
  EXPECT_TRUE(host::messageBoxes().empty());
}

TEST_F(HotKeyTest, F1WithRefusedInputStaysTrueSoTheNextHelpOpensNothing) {
  Refuse();
  ASSERT_TRUE(host::key(Edit(), VK_F1));
  EXPECT_EQ(Current("IsHelpHotKeyDown"), "True");
  EXPECT_EQ(host::messageBoxes().size(), 1u) << "the validity test's message";
  // The flag left by the refused F1 is used up by the next help request, which only resets it.
  HELPINFO help{};
  help.cbSize = sizeof(help);
  help.hItemHandle = Edit();
  CMsgInfo message(WM_HELP, 0, reinterpret_cast<LPARAM>(&help), m_screen->Dialog());
  m_box->OnHelp(message);
  EXPECT_EQ(Current("IsHelpHotKeyDown"), "False");
}

TEST_F(HotKeyTest, AltHSetsTheHelpFlagOnlyForRefusedInput) {
  // Valid input comes first, because the refused case leaves the flag "True" and would hide a
  // wrong result here.
  ASSERT_TRUE(host::altKey(Edit(), 'H'));
  EXPECT_EQ(Current("IsHelpHotKeyDown"), "False");
  Refuse();
  ASSERT_TRUE(host::altKey(Edit(), 'H'));
  EXPECT_EQ(Current("IsHelpHotKeyDown"), "True");
}

TEST_F(HotKeyTest, AltDHoldsTheCancelFlagWhileTheKeyIsDown) {
  ASSERT_TRUE(host::altKeyDown(Edit(), 'D'));
  EXPECT_EQ(Current("IsDefultCancelBtnDown"), "True");
  ASSERT_TRUE(host::altKeyUp(Edit(), 'D'));
  EXPECT_EQ(Current("IsDefultCancelBtnDown"), "False");
}

// 1 means that the key is swallowed, 0 that it goes on to the edit. F1 counts only as a plain
// key-down, and on release only D is handled. Alt+Q is swallowed although no mnemonic was set up
// for it.
TEST_F(HotKeyTest, RowsOfOnKey) {
  struct Row {
    UINT message;
    WPARAM key;
    LRESULT handled;
  };
  const Row rows[] = {
      {WM_KEYDOWN, VK_F1, 1},    {WM_KEYDOWN, 'A', 0},        {WM_KEYDOWN, VK_RETURN, 0},
      {WM_SYSKEYDOWN, VK_F1, 0}, {WM_SYSKEYDOWN, VK_MENU, 0}, {WM_SYSKEYDOWN, 'D', 1},
      {WM_SYSKEYDOWN, 'H', 1},   {WM_SYSKEYDOWN, '7', 1},     {WM_SYSKEYDOWN, 'Q', 1},
      {WM_SYSKEYUP, 'D', 1},     {WM_SYSKEYUP, 'Q', 0},       {WM_CHAR, 'D', 0},
      {WM_KEYUP, VK_F1, 0},
  };
  // Each row gets a hook of its own over a hand-made message, so neither the subclassed window nor
  // an earlier row has a part in the result.
  for (const Row& r : rows) {
    CMsgInfo message(r.message, r.key, 0, m_screen->Dialog());
    CHotKeyEvent hook(message, &m_data, m_box, Edit(), m_screen->Dialog());
    EXPECT_EQ(hook.OnKey(), r.handled) << std::hex << r.message << " " << r.key;
  }
}

// Alt with a digit or letter against the rebuilt table: a matching mnemonic asks the
// bound control (a refused text shows its message and keeps the focus); none only rebuilds.
struct MnemonicCase {
  const char* name;
  UINT key;
  const char* mnemonics;
  // True when a mnemonic matches and the input is therefore tested, which shows as one message
  // box.
  bool asked;
};
// "ax" matches at its second character, so the search goes past the first. In "zZ" both characters
// fit the key, yet only one message may appear.
const MnemonicCase kMnemonics[] = {
    {"Digit1", '1', "1", true},
    {"LowerK", 'K', "k", true},
    {"UpperK", 'K', "K", true},
    {"LowerX", 'X', "ax", true},
    {"UpperZ", 'Z', "Z", true},
    {"FWithoutMnemonic", 'F', "k1", false},
    {"OnlyTheFirstMatch", 'Z', "zZ", true},
};

class MnemonicTest : public HotKeyTest, public ::testing::WithParamInterface<MnemonicCase> {};

TEST_P(MnemonicTest, RefusedInputKeepsTheFocusAgainstAMnemonic) {
  const MnemonicCase& c = GetParam();
  // The mnemonics change after InitDone, so the expected table can only come from a rebuild during
  // the key press.
  m_keys->keys = c.mnemonics;
  Refuse();
  ASSERT_TRUE(host::altKey(Edit(), c.key));
  EXPECT_EQ(Current("HotKeyTable"), c.mnemonics) << "the screen rebuilt the table";
  EXPECT_EQ(host::messageBoxes().size(), c.asked ? 1u : 0u);
  EXPECT_EQ(GetFocus(), Edit());
  // "Plain" is the last accepted text, put back by the validity test. Without a match no test runs
  // and the refused text stays.
  EXPECT_EQ(Text(kEditSingle), c.asked ? u"Plain" : u"caf\u00E9") << "key swallowed";
}
INSTANTIATE_TEST_SUITE_P(Keys, MnemonicTest, ::testing::ValuesIn(kMnemonics),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(HotKeyTest, DeleteActionKeepsTheFocusWithoutTheCancelFlag) {
  Refuse();
  // In the key data, bit 29 (0x20000000) says that Alt is held and the low word is a repeat count
  // of 1.
  CMsgInfo down(WM_SYSKEYDOWN, 'D', 0x20000001, m_screen->Dialog());
  CHotKeyEvent_DeleteAction hook(down, &m_data, m_box, Edit(), m_screen->Dialog());
  EXPECT_EQ(hook.OnKey(), 1);
  EXPECT_EQ(Current("IsDefultCancelBtnDown"), "False");
  EXPECT_EQ(GetFocus(), Edit());
  EXPECT_EQ(host::messageBoxes().size(), 1u);
  // With valid input (the refused text was put back) Alt+D is the base's.
  CHotKeyEvent_DeleteAction valid(down, &m_data, m_box, Edit(), m_screen->Dialog());
  // The same message now takes the other path, because the first hook's test restored the text.
  // The flag turning "True" shows that the base handled it.
  EXPECT_EQ(valid.OnKey(), 1);
  EXPECT_EQ(Current("IsDefultCancelBtnDown"), "True");
}

}  // namespace
}  // namespace hotkeyevent_test
