// tests/pf/ui/docevent/credentialprompt_test.cpp - the accounting tool's credential prompt
// The tool's server is the built stand-in, installed into the sample's driver folder and
// created through the COM class table as the platform would.
#include "qvui/docevent/credentialprompt.h"

#include "qvpf/feature_special.h"
#include "qvpf/jobowner.h"
#include "qvpf/scrambler.h"
#include "qvps/coremain.h"
#include "qvui/docevent/multisz.h"

#include "host/acctool.h"
#include "host/host.h"
#include "host/jobowner.h"
#include "host/sample_device.h"
#include "win/gdi.h"
#include "win/module.h"
#include "win/sync.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace credentialprompt_test {

using Strings = std::vector<std::string>;

// Returns the rules in stored order, so that comparing with a plain list checks their text, order
// and number at once.
Strings RuleStrings(uint32_t flags, uint32_t minimum, uint32_t maximum) {
  Qvps::CMultiSzA rules;
  EXPECT_TRUE(Qvpf::BuildFieldRules(flags, minimum, maximum, rules));
  Strings out;
  for (uint32_t i = 0; i < rules.Count(); ++i) out.emplace_back(rules.GetAt(i));
  // The used size ends just past the last string's own NUL, so the character at that index is the
  // second NUL that closes the whole list.
  EXPECT_EQ(rules.Data()[rules.UsedSize()], '\0') << "closed by an empty string";
  return out;
}

struct RuleCase {
  const char* name;
  uint32_t flags, minimum, maximum;
  Strings rules;
};
// Bit 0x20 alone decides NullValid, whatever the minimum: Password has minimum 4 and allows an
// empty value, NoRange has minimum 0 and forbids it. When several range bits are set one range
// wins: 0x06 holds 0x02 and 0x04 and gives the range of 0x04. With no range bit the CodeRange rule
// is left out, and the list starts with ValidLength.
const RuleCase kRuleCases[] = {
    {"UserID",
     0x31,
     1,
     32,
     {"CodeRange=0x20-0x7e,0xa1-0xdf,0x8140-0xfcfc", "ValidLength=1-32", "NullValid=False"}},
    {"Password", 0x02, 4, 12, {"CodeRange=0x20-0x7e", "ValidLength=4-12", "NullValid=True"}},
    {"AccountID", 0x12, 0, 32, {"CodeRange=0x20-0x7e", "ValidLength=0-32", "NullValid=True"}},
    {"HighBeforeAscii", 0x06, 2, 3, {"CodeRange=0xa0-0xff", "ValidLength=2-3", "NullValid=True"}},
    {"Digits", 0x08, 4, 8, {"CodeRange=0x30-0x39", "ValidLength=4-8", "NullValid=True"}},
    {"NoRange", 0x20, 0, 0, {"ValidLength=0-0", "NullValid=False"}},
};

class FieldRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(FieldRuleTest, RulesInOrder) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(RuleStrings(c.flags, c.minimum, c.maximum), c.rules);
}
INSTANTIATE_TEST_SUITE_P(Fields, FieldRuleTest, ::testing::ValuesIn(kRuleCases),
                         [](const auto& i) { return std::string(i.param.name); });

// Copies up to the NUL, so that comparisons look at the text and not at the pointer.
std::u16string Slot(const WCHAR* s) { return std::u16string(s); }

/// The Base64 text of the scrambled ANSI \p password, made by the scrambler itself.
std::u16string Scrambled(const std::string& password) {
  // 64 mixed bytes would need 4 x 22 = 88 Base64 characters, so the text buffer holds whatever the
  // first step can produce.
  BYTE mixed[64], text[128];
  int32_t mixedLen = 0, textLen = 0;
  EXPECT_EQ(Qvpf::XorScramble(reinterpret_cast<const BYTE*>(password.data()),
                              static_cast<int32_t>(password.size()), mixed, &mixedLen, 64),
            0);
  EXPECT_EQ(Qvpf::Base64Encode(mixed, mixedLen, text, &textLen, 128), 0);
  // Base64 is plain ASCII, so each byte widens to one UTF-16 unit.
  return std::u16string(text, text + textLen);
}

// The printer library and the core settings outlive a single test, so both are cleared before and
// after each one. A test that needs the library calls PrinterLibrary itself; the others run
// without it.
class CredentialPromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Qvps::FreePrinterLibrary();
    Qvps::GetCoreMainSettings() = Qvps::CoreMainSettings{};
    host::resetAll();
    host::installSampleDevice();
    ASSERT_TRUE(host::installAccountingTool(host::kSamplePrinterName, QV_ACCTOOL_BUILT));
    // A known text in each slot tells a slot that was left alone from one that was set to an empty
    // value.
    std::u16string prior = u"prior";
    for (WCHAR* slot : {m_slots.userId, m_slots.password, m_slots.accountId})
      std::memcpy(slot, prior.c_str(), (prior.size() + 1) * sizeof(WCHAR));
    // The request only points at the slots; as members of the same fixture they live as long as it
    // does.
    m_request.result = &m_slots;
  }
  void TearDown() override {
    Qvps::FreePrinterLibrary();
    // The settings hold the string module's handle, so they are cleared before that module is
    // freed below.
    Qvps::GetCoreMainSettings() = Qvps::CoreMainSettings{};
    Qvpf::SetPluginModule(nullptr);
    if (m_strings != nullptr) FreeLibrary(m_strings);
  }
  // The plug-in's module and string module, so that the printer library can be loaded.
  void PrinterLibrary() {
    ASSERT_NE(host::loadDriverModuleStandIn(), nullptr);
    // GetModuleHandleW takes no reference, which is why TearDown resets this pointer without a
    // FreeLibrary.
    Qvpf::SetPluginModule(GetModuleHandleW(u"pdui.dll"));
    const std::u16string ui = std::u16string(host::kDriverFolder) + u"\\tq7140ui.dll";
    // Mapped as data: its resources can be read, but none of its code runs.
    m_strings = LoadLibraryExW(ui.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m_strings, nullptr);
    Qvps::GetCoreMainSettings().stringModule = m_strings;
  }
  bool Run() { return Qvpf::RunCredentialPrompt(m_request, nullptr, m_cancelled); }

  Qvpf::DocEventCredentials m_slots{};
  Qvpf::CredentialRequest m_request;
  bool m_cancelled = false;
  HMODULE m_strings = nullptr;
};

// Prompt value, the three rules, then the prompt with the desktop window and 1024 bytes,
// on a thread of its own; the values into their slots.
TEST_F(CredentialPromptTest, PromptsOnItsOwnThreadAndTakesTheAnswer) {
  PrinterLibrary();
  auto& tool = host::accountingTool();
  // The answer lists the account before the password, while the rules are set the other way round;
  // values find their slots by field name, not by position.
  tool.answer = host::accountingAnswer({"UserID=ann", "AccountID=77", "Password=pw12"});
  ASSERT_TRUE(Run());
  EXPECT_FALSE(m_cancelled);
  EXPECT_EQ(tool.calls,
            (Strings{"SetPromptValue", "SetFieldRule", "SetFieldRule", "SetFieldRule", "Prompt"}));
  EXPECT_EQ(tool.promptValue, 30) << "string 8308 of the printer library";
  ASSERT_EQ(tool.rules.size(), 3u);
  EXPECT_EQ(tool.rules[0].first, "UserID");
  // The prompt must use the same flags and lengths for the user as the first rule case: 0x31 and 1
  // to 32.
  EXPECT_EQ(tool.rules[0].second, kRuleCases[0].rules);
  EXPECT_EQ(tool.rules[1].first, "Password");
  EXPECT_EQ(tool.rules[2].first, "AccountID");
  EXPECT_EQ(tool.owner, GetDesktopWindow());
  EXPECT_EQ(tool.firstField, "UserID");
  EXPECT_EQ(tool.answerSize, 1024u);
  // The prompt ran on another thread, yet its answer is already in the slots here, so Run waits
  // for that thread to finish.
  EXPECT_NE(tool.promptThread, GetCurrentThreadId());
  EXPECT_EQ(tool.liveObjects, 0) << "the interface is released";
  EXPECT_EQ(Slot(m_slots.userId), u"ann");
  EXPECT_EQ(Slot(m_slots.accountId), u"77");
  EXPECT_EQ(Slot(m_slots.password), u"pw12");
}

// A missing printer library is no failure: the prompt still runs and its answer is taken, with 0
// as the prompt value.
TEST_F(CredentialPromptTest, WithoutThePrinterLibraryThePromptValueIsZero) {
  host::accountingTool().answer = host::accountingAnswer({"UserID=ann"});
  ASSERT_TRUE(Run());
  EXPECT_EQ(host::accountingTool().promptValue, 0);
}

// Cancel, failure and refused rules leave every slot as it was.
struct OutcomeCase {
  const char* name;
  // 1 and 2 are both success codes to the SUCCEEDED macro, so the outcome has to be told by value:
  // 1 is a cancel, 2 a failure.
  HRESULT promptResult;
  // Field whose rule the tool refuses; empty when it accepts them all.
  const char* failingRule;
  bool cancelled;
  Strings calls;
};
// The password rule is the second of three, so refusing it ends the calls there: no account rule
// and no prompt follow.
const OutcomeCase kOutcomes[] = {
    {"Cancelled",
     1,
     "",
     true,
     {"SetPromptValue", "SetFieldRule", "SetFieldRule", "SetFieldRule", "Prompt"}},
    {"Failed",
     2,
     "",
     false,
     {"SetPromptValue", "SetFieldRule", "SetFieldRule", "SetFieldRule", "Prompt"}},
    {"PasswordRuleRefused",
     0,
     "Password",
     false,
     {"SetPromptValue", "SetFieldRule", "SetFieldRule"}},
};

class CredentialOutcomeTest : public CredentialPromptTest,
                              public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(CredentialOutcomeTest, LeavesTheSlots) {
  const OutcomeCase& c = GetParam();
  auto& tool = host::accountingTool();
  tool.promptResult = c.promptResult;
  tool.failingRuleField = c.failingRule;
  // A complete answer is on offer in each case, so unchanged slots show that it is ignored unless
  // the prompt succeeds.
  tool.answer = host::accountingAnswer({"UserID=ann", "AccountID=77", "Password=pw12"});
  EXPECT_FALSE(Run());
  EXPECT_EQ(m_cancelled, c.cancelled);
  EXPECT_EQ(tool.calls, c.calls);
  for (const WCHAR* slot : {m_slots.userId, m_slots.password, m_slots.accountId})
    EXPECT_EQ(Slot(slot), u"prior");
}
INSTANTIATE_TEST_SUITE_P(Outcomes, CredentialOutcomeTest, ::testing::ValuesIn(kOutcomes),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(CredentialPromptTest, WithoutTheToolNothingIsTaken) {
  // The fixture has already installed the tool; resetting the host and installing the device alone
  // takes it away again.
  host::resetAll();
  host::installSampleDevice();
  EXPECT_FALSE(Run());
  EXPECT_FALSE(m_cancelled);
  EXPECT_EQ(Slot(m_slots.userId), u"prior");
}

// What the answer gives each slot: values that do not fit, or are missing, leave it.
struct AnswerCase {
  const char* name;
  Strings answer;
  bool scramble;
  std::u16string userId, password, accountId;
};
// Defined ahead of the table because globals in one source file are initialised in order, and the
// table's entries are built from it.
const std::string k32(32, 'u');
// User and account take up to 32 characters, the password 16, each judged on its own. Scrambling
// counts the Base64 length: 12 characters become 16 and fit, 13 become 20 and do not. An empty
// value that is present is written, unlike a missing one.
const AnswerCase kAnswers[] = {
    {"NoAccountId", {"UserID=ann", "Password=abcd"}, false, u"ann", u"abcd", u"prior"},
    {"LongestFit",
     {"UserID=" + k32, "AccountID=" + k32, "Password=" + std::string(16, 'p')},
     false,
     std::u16string(32, u'u'),
     std::u16string(16, u'p'),
     std::u16string(32, u'u')},
    {"TooLong",
     {"UserID=" + k32 + "u", "AccountID=" + k32 + "a", "Password=" + std::string(17, 'p')},
     false,
     u"prior",
     u"prior",
     u"prior"},
    {"ScrambledTwelve",
     {"Password=abcdefghijkl"},
     true,
     u"prior",
     Scrambled("abcdefghijkl"),
     u"prior"},
    {"ScrambledEmpty", {"Password="}, true, u"prior", u"", u"prior"},
    {"ScrambledTooLongForItsSlot", {"Password=abcdefghijklm"}, true, u"prior", u"prior", u"prior"},
};

class CredentialAnswerTest : public CredentialPromptTest,
                             public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(CredentialAnswerTest, FillsTheSlotsThatFit) {
  const AnswerCase& c = GetParam();
  m_request.scramble = c.scramble ? 1 : 0;
  host::accountingTool().answer = host::accountingAnswer(c.answer);
  // Succeeds even when no value fits: a value that is too long costs its own slot, not the whole
  // prompt.
  ASSERT_TRUE(Run());
  EXPECT_EQ(Slot(m_slots.userId), c.userId);
  EXPECT_EQ(Slot(m_slots.password), c.password);
  EXPECT_EQ(Slot(m_slots.accountId), c.accountId);
}
INSTANTIATE_TEST_SUITE_P(Answers, CredentialAnswerTest, ::testing::ValuesIn(kAnswers),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(CredentialPromptTest, TwelveCharacterPasswordFillsItsSlotScrambled) {
  m_request.scramble = 1;
  host::accountingTool().answer = host::accountingAnswer({"Password=abcdefghijkl"});
  ASSERT_TRUE(Run());
  // Checks the length and the changed text without the Scrambled helper, so it does not lean on
  // the expected value the table computes.
  EXPECT_EQ(Slot(m_slots.password).size(), 16u) << "4 x ceil(12 / 3)";
  EXPECT_NE(Slot(m_slots.password), u"abcdefghijkl");
}

// An answer that fills all 1024 bytes without a closing NUL is cut inside them.
TEST_F(CredentialPromptTest, UnterminatedAnswerIsClosedInsideItsBuffer) {
  // 10 characters, one NUL and 1013 fillers make exactly 1024 bytes. The user ends at its own NUL;
  // the filler run names no field, so the password keeps its text.
  host::accountingTool().answer = "UserID=ann" + std::string(1, '\0') + std::string(1013, 'x');
  ASSERT_EQ(host::accountingTool().answer.size(), 1024u);
  ASSERT_TRUE(Run());
  EXPECT_EQ(Slot(m_slots.userId), u"ann");
  EXPECT_EQ(Slot(m_slots.password), u"prior");
}

}  // namespace credentialprompt_test
