// tests/pf/jobticket/jclitem_account_test.cpp - job owner, job-owner password, account id
// and billing id: the escape, accounting-block and settings roads and their gates.
#include "qvjobticket/jclitem_account.h"

#include "jclitem_testing.h"
#include "qvpf/textutil.h"

#include <cstring>
#include <functional>
#include <string>

namespace jclitem_account_test {

using namespace Qvpf;
using namespace jclitem_testing;
namespace F = JobInfoField;
namespace S = AccountingSlot;

// Keeps its own image of the accounting block and stores all of it in the record again on each
// Slot() or Block() call. Flags and slots therefore add up within a test, and the two helpers can
// be called in either order.
class AccountTest : public ItemTest {
 public:
  // The base set-up has to run first, since it prepares the manager and record used here. Zeroing
  // the block makes unset slots read as empty, but nothing is stored yet: a test that calls
  // neither Slot() nor Block() runs with no accounting block in the record.
  void SetUp() override {
    ItemTest::SetUp();
    m_mgr.options["AccountingSystem"] = "UseAccounting";
    std::memset(m_block, 0, sizeof(m_block));
  }
  // Opens the road that takes the owner from the user name or the accounting block; without this
  // capability the owner comes from the printer settings. The length limit belongs to it, because
  // with no limit the block road writes no JOAU at all.
  void Tqr() {
    m_mgr.keywords["*CapSupport_TQR:"] = "True";
    MaxLength("PJLInfo", "JOAU", "32");
  }
  // Adds to Tqr() what billing needs: the charging capability and a selection that lets both
  // account id and billing id through.
  void Charging() {
    Tqr();
    m_mgr.keywords["*CapSupport_TQR_CHARGE:"] = "True";
    m_mgr.options["AccountIDSelection"] = "UseAll";
  }
  /// Sets the block's flag word and one slot, and stores the block in the record.
  void Block(uint32_t flags) {
    // The flag word fills the first four bytes, lowest byte first, whatever the byte order of the
    // host: a flag of 0x100 would set only m_block[1] to 1.
    for (int i = 0; i < 4; ++i) m_block[i] = static_cast<BYTE>(flags >> (8 * i));
    ASSERT_TRUE(m_record->SetData(F::AccountingBlock, m_block, sizeof(m_block)));
  }
  void Slot(S::Slot slot, const std::u16string& text) {
    // Stores UTF-16 code units low byte first, so U+0085 becomes the bytes 85 00. No terminator is
    // written; the end of the text is the zero left by SetUp(). Writing "ab" over "Owner" in the
    // same slot would thus leave "abner". The text must fit its slot.
    for (size_t i = 0; i < text.size(); ++i) {
      m_block[slot.offset + 2 * i] = static_cast<BYTE>(text[i]);
      m_block[slot.offset + 2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
    }
    ASSERT_TRUE(m_record->SetData(F::AccountingBlock, m_block, sizeof(m_block)));
  }
  // Runs the four items in a fixed order, so expected strings must list JOAU, JOEP, DAID, ACID and
  // ACEP in that order.
  std::string All() {
    return Run<CJclItem_JobOwner>() + Run<CJclItem_JobOwnerPassword>() + Run<CJclItem_AccountId>() +
           Run<CJclItem_BillingAccount>();
  }

  BYTE m_block[kAccountingBlockSize];
};

// Capabilities, selection and all four escape values are in place, so only the accounting system
// option can hold the lines back. "None" and a missing option must both do so.
TEST_F(AccountTest, AccountingOffWritesNothingEvenForEscapes) {
  Charging();
  Escape(F::AttrValueJOAU, "app-owner");
  Escape(F::AttrValueJOEP, "c2NyYW1ibGVk");
  Escape(F::AttrValueACID, "bill");
  Escape(F::AttrValueDAID, "acct");
  m_mgr.options["AccountingSystem"] = "None";
  EXPECT_EQ(All(), "");
  m_mgr.options.erase("AccountingSystem");
  EXPECT_EQ(All(), "");
}

TEST_F(AccountTest, EscapeValuesWinUnchecked) {
  Charging();
  Text(F::UserName, "ann");
  Escape(F::AttrValueJOAU, "  app owner beyond any limit of the device  ");
  Escape(F::AttrValueJOEP, "c2NyYW1ibGVk");
  Escape(F::AttrValueACID, "bill-9");
  Escape(F::AttrValueACEP, "YmlsbHB3");
  Escape(F::AttrValueDAID, "acct-3");
  // Replaces the limit of 32 from Charging(). The escape owner has 44 characters, so it breaks
  // either limit, yet goes out whole and with its outer blanks.
  MaxLength("PJLInfo", "JOAU", "4");
  EXPECT_EQ(All(), Attr("JOAU", "  app owner beyond any limit of the device  ") +
                       Attr("JOEP", "c2NyYW1ibGVk") + Attr("DAID", "acct-3") +
                       Attr("ACID", "bill-9") + Attr("ACEP", "YmlsbHB3"));
}

// The stored size counts the terminator, and 130 bytes is the most that is accepted. With 130
// letters the value takes 131 bytes and the item falls back to the user name instead of cutting
// it; 129 letters just fit.
TEST_F(AccountTest, EscapeValuesPassedOverWhenTooLongOrFromThePrompt) {
  Tqr();
  Text(F::UserName, "ann");
  Escape(F::AttrValueJOAU, std::string(130, 'o').c_str());  // 131 stored bytes
  EXPECT_EQ(Run<CJclItem_JobOwner>(), Attr("JOAU", "ann"));
  Escape(F::AttrValueJOAU, std::string(129, 'o').c_str());  // 130 stored bytes
  EXPECT_EQ(Run<CJclItem_JobOwner>(), Attr("JOAU", std::string(129, 'o')));
  // Values from the accounting tool's prompt set the escape values aside.
  Slot(S::JobOwnerName, u"prompted");
  // The 129-letter escape value is still in the record here, so getting "prompted" shows that the
  // flag outranks it.
  Block(kAccountFromPrompt);
  EXPECT_EQ(Run<CJclItem_JobOwner>(), Attr("JOAU", "prompted"));
}

// One row of an owner table: setup changes the prepared fixture, and expected is the whole output,
// where an empty string means no line. Both owner tables share this type.
struct OwnerCase {
  const char* name;
  std::function<void(AccountTest&)> setup;
  std::string expected;
};
// Two outcomes must be kept apart. A blank user name, or one that is itself "UnknownUser", writes
// nothing, while a block name that is refused, or a BillingID selection, writes a line with the
// value UnknownUser.
const OwnerCase kBlockOwner[] = {
    {"UserName", [](AccountTest& t) { t.Text(F::UserName, "ann"); }, Attr("JOAU", "ann")},
    {"UserNameUnknownUserNothing", [](AccountTest& t) { t.Text(F::UserName, "UnknownUser"); }, ""},
    {"UserNameBillingIdIsUnknownUser",
     [](AccountTest& t) {
       t.Text(F::UserName, "ann");
       t.m_mgr.options["AccountIDSelection"] = "BillingID";
     },
     Attr("JOAU", "UnknownUser")},
    {"UserNameBlankNothing", [](AccountTest& t) { t.Text(F::UserName, "  "); }, ""},
    {"NoLimitNothing",
     [](AccountTest& t) {
       t.Text(F::UserName, "ann");
       // Drops the JOAU limit set by Tqr(), which runs before the row's setup.
       t.m_mgr.optionKeywords.clear();
     },
     ""},
    {"EnteredName",
     [](AccountTest& t) {
       t.Slot(S::JobOwnerName, u"Owner");
       t.Block(kAccountEnterName);
     },
     Attr("JOAU", "Owner")},
    {"PopupName",
     [](AccountTest& t) {
       // Both name slots are filled with different texts, so the result shows which one the popup
       // flag selects.
       t.Slot(S::JobOwnerName, u"Owner");
       t.Slot(S::PopupJobOwnerName, u"Popped");
       t.Block(kAccountPopup);
     },
     Attr("JOAU", "Popped")},
    {"BlockNameBillingIdIsUnknownUser",
     [](AccountTest& t) {
       t.Slot(S::JobOwnerName, u"Owner");
       t.Block(kAccountEnterName);
       t.m_mgr.options["AccountIDSelection"] = "BillingID";
     },
     Attr("JOAU", "UnknownUser")},
    {"BlockNameOverLimitAnsiIsUnknownUser",
     [](AccountTest& t) {
       // "Owner" has five characters against a limit of four. In ANSI output it is replaced rather
       // than cut to "Owne"; the UTF-8 row below lets the same name pass whole.
       t.MaxLength("PJLInfo", "JOAU", "4");
       t.Slot(S::JobOwnerName, u"Owner");
       t.Block(kAccountEnterName);
     },
     Attr("JOAU", "UnknownUser")},
    {"BlockNameOverLimitUtf8Whole",
     [](AccountTest& t) {
       t.Utf8(true);
       t.MaxLength("PJLInfo", "JOAU", "4");
       t.Slot(S::JobOwnerName, u"Owner");
       t.Block(kAccountEnterName);
     },
     Attr("JOAU", "Owner")},
    {"BlockNameRefusedCharactersIsUnknownUser",
     [](AccountTest& t) {
       // The limit of 32 still stands, so the length passes and only this character range can turn
       // "Owner" down.
       t.m_mgr.optionKeywords["PJLInfo JOAU *MinMaxSb:"] = {"41,5A"};
       t.Slot(S::JobOwnerName, u"Owner");
       t.Block(kAccountEnterName);
     },
     Attr("JOAU", "UnknownUser")},
    // A line break or another control character is UnknownUser in ANSI output too.
    {"HostileBlockNameAnsiIsUnknownUser",
     [](AccountTest& t) {
       // Written as it is, the line break would end the PJL line and the rest of the name would be
       // read as a command of its own.
       t.Slot(S::JobOwnerName, u"a\r\n@PJL SET HOLD=STORE");
       t.Block(kAccountEnterName);
     },
     Attr("JOAU", "UnknownUser")},
    {"C1BlockNameAnsiIsUnknownUser",
     [](AccountTest& t) {
       t.Slot(S::JobOwnerName, u"a\u0085b");
       t.Block(kAccountEnterName);
     },
     Attr("JOAU", "UnknownUser")},
    {"HostileBlockNameUtf8IsUnknownUser",
     [](AccountTest& t) {
       t.Utf8(true);
       t.Slot(S::JobOwnerName, u"a\r\n@PJL SET HOLD=STORE");
       t.Block(kAccountEnterName);
     },
     Attr("JOAU", "UnknownUser")},
};

class BlockOwnerTest : public AccountTest, public ::testing::WithParamInterface<OwnerCase> {};
TEST_P(BlockOwnerTest, WritesJoau) {
  // The capability comes before the row's setup so that a row can override or remove what Tqr()
  // put in place.
  Tqr();
  GetParam().setup(*this);
  EXPECT_EQ(Run<CJclItem_JobOwner>(), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, BlockOwnerTest, ::testing::ValuesIn(kBlockOwner),
                         [](const auto& i) { return std::string(i.param.name); });

// Settings names go out with a leading "@", and a login name is joined to the host as user\host. A
// missing mode or name choice still writes an empty JOAU. A name with a line break writes no line
// here, unlike the block road, which puts UnknownUser in its place.
const OwnerCase kSettingsOwner[] = {
    {"UserLoginName",
     [](AccountTest& t) {
       t.m_mgr.options["AccountMode"] = "User";
       t.m_mgr.options["SpecifyJobOwnerName_User"] = "LoginName";
     },
     Attr("JOAU", "@ann\\ws-17")},
    {"AdminEnteredName",
     [](AccountTest& t) {
       t.m_mgr.options["AccountMode"] = "Admin";
       t.m_mgr.options["SpecifyJobOwnerName_Admin"] = "EnterName";
       // Names for both modes are set, so "@Boss" shows that the account mode picks the option
       // suffix.
       t.m_mgr.options["JobOwnerName_Admin"] = "Boss";
       t.m_mgr.options["JobOwnerName_User"] = "Other";
     },
     Attr("JOAU", "@Boss")},
    {"UserNoSpecifyEmpty", [](AccountTest& t) { t.m_mgr.options["AccountMode"] = "User"; },
     Attr("JOAU", "")},
    {"ModeUnreadableEmpty", [](AccountTest&) {}, Attr("JOAU", "")},
    {"HostileEnteredNameNoLine",
     [](AccountTest& t) {
       t.m_mgr.options["AccountMode"] = "User";
       t.m_mgr.options["SpecifyJobOwnerName_User"] = "EnterName";
       t.m_mgr.options["JobOwnerName_User"] = "x\n@PJL SET HOLD=STORE";
     },
     ""},
    {"QuoteInHostNameStaysInside",
     [](AccountTest& t) {
       t.m_mgr.options["AccountMode"] = "User";
       t.m_mgr.options["SpecifyJobOwnerName_User"] = "LoginName";
       // The attribute stands between double quotes in the PJL line, so a quote inside the value
       // would end it early; it becomes an apostrophe.
       t.Text(F::HostName, "ws\"17");
     },
     Attr("JOAU", "@ann\\ws'17")},
};

class SettingsOwnerTest : public AccountTest, public ::testing::WithParamInterface<OwnerCase> {};
// Tqr() is not called, which is what sends the item to the settings. User and host are stored
// before setup so that a row can replace them.
TEST_P(SettingsOwnerTest, WritesJoau) {
  Text(F::UserName, "ann");
  Text(F::HostName, "ws-17");
  GetParam().setup(*this);
  EXPECT_EQ(Run<CJclItem_JobOwner>(), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, SettingsOwnerTest, ::testing::ValuesIn(kSettingsOwner),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(AccountTest, SettingsPasswordGoesOutScrambled) {
  m_mgr.options["AccountMode"] = "User";
  EXPECT_EQ(Run<CJclItem_JobOwnerPassword>(), "");  // no password: nothing
  m_mgr.options["JobOwnerNamePassword_User"] = "";
  EXPECT_EQ(Run<CJclItem_JobOwnerPassword>(), "");
  m_mgr.options["JobOwnerNamePassword_User"] = "1234";
  // The scramble of "1234"; JOAP without the capability (the other spelling counts not).
  m_mgr.keywords["*CapSupport_ENCRYPTPIN:"] = "True";
  // The value is the same under both names: the capability changes only the attribute, JOAP or
  // JOEP, not the scrambling.
  EXPECT_EQ(Run<CJclItem_JobOwnerPassword>(), Attr("JOAP", "km4tow=="));
  m_mgr.keywords["*CapSupport_ENCRIPTPIN:"] = "True";
  EXPECT_EQ(Run<CJclItem_JobOwnerPassword>(), Attr("JOEP", "km4tow=="));
  m_mgr.options["JobOwnerNamePassword_User"] = "s3cret-Pass";
  const std::string line = Run<CJclItem_JobOwnerPassword>();
  // The prefix is 24 characters long, and the cut below relies on it, so a mismatch has to end the
  // test here.
  ASSERT_EQ(line.rfind("@PJL SET JOBATTR=\"@JOEP=", 0), 0u);
  EXPECT_EQ(line.find("s3cret"), std::string::npos);
  // Leaves out the 24-character prefix and the closing quote and line feed at the end.
  const std::string value = line.substr(24, line.size() - 24 - 2);
  // Base64 turns each started group of three bytes into four characters: 11 bytes give (11 + 2) /
  // 3 = 4 groups, so 16 characters.
  EXPECT_EQ(value.size(), 4u * ((11 + 2) / 3));
  EXPECT_EQ(DecryptString(value), "s3cret-Pass");
  // The plain password must not reach the debug output either.
  EXPECT_EQ(host::debugOutput().find(u"s3cret"), std::u16string::npos);
}

TEST_F(AccountTest, BlockPasswordAndAccountId) {
  Tqr();
  Slot(S::JobOwnerPassword, u"cGxhaW4=");
  Slot(S::PopupJobOwnerPassword, u"cG9wdXA=");
  Slot(S::AccountId, u"acct-1");
  Slot(S::PopupAccountId, u"acct-2");
  // Clears the flags but keeps the four slots, so the popup flag set later is the only difference
  // between the two rounds.
  Block(0);
  EXPECT_EQ(Run<CJclItem_JobOwnerPassword>(), Attr("JOEP", "cGxhaW4="));
  EXPECT_EQ(Run<CJclItem_AccountId>(), Attr("DAID", "acct-1"));
  Block(kAccountPopup);
  EXPECT_EQ(Run<CJclItem_JobOwnerPassword>(), Attr("JOEP", "cG9wdXA="));
  EXPECT_EQ(Run<CJclItem_AccountId>(), Attr("DAID", "acct-2"));
  // With a BillingID selection both lines are still written, with empty values, although the slots
  // hold text.
  m_mgr.options["AccountIDSelection"] = "BillingID";
  EXPECT_EQ(Run<CJclItem_JobOwnerPassword>(), Attr("JOEP", ""));
  EXPECT_EQ(Run<CJclItem_AccountId>(), Attr("DAID", ""));
  JobType("Form");
  EXPECT_EQ(Run<CJclItem_AccountId>(), "");
  EXPECT_EQ(Run<CJclItem_JobOwnerPassword>(), Attr("JOEP", ""));  // no job-type gate
}

// No Slot() or Block() call is made, so the record has no accounting block at all. That counts as
// empty values, not as a reason to leave the lines out.
TEST_F(AccountTest, MissingBlockGivesEmptyValues) {
  Tqr();
  EXPECT_EQ(Run<CJclItem_JobOwnerPassword>(), Attr("JOEP", ""));
  EXPECT_EQ(Run<CJclItem_AccountId>(), Attr("DAID", ""));
  m_mgr.keywords.erase("*CapSupport_TQR:");
  EXPECT_EQ(Run<CJclItem_AccountId>(), "");
}

struct BillingCase {
  const char* name;
  std::function<void(AccountTest&)> setup;
  std::string expected;
};
// The id leads: a block password without an id writes nothing, while a block id without a password
// still writes an empty ACEP. An escape id takes its password from the block, and with no block
// stored it goes out alone.
const BillingCase kBilling[] = {
    {"BlockIdAndPassword",
     [](AccountTest& t) {
       t.Slot(S::BillingId, u"bill-1");
       t.Slot(S::BillingPassword, u"YmlsbA==");
     },
     Attr("ACID", "bill-1") + Attr("ACEP", "YmlsbA==")},
    {"BlockIdWithoutPassword", [](AccountTest& t) { t.Slot(S::BillingId, u"bill-1"); },
     Attr("ACID", "bill-1") + Attr("ACEP", "")},
    {"PasswordWithoutIdNothing", [](AccountTest& t) { t.Slot(S::BillingPassword, u"YmlsbA=="); },
     ""},
    {"PopupValues",
     [](AccountTest& t) {
       t.Slot(S::BillingId, u"bill-1");
       t.Slot(S::PopupBillingId, u"bill-2");
       t.Slot(S::PopupBillingPassword, u"cG9w");
       t.Block(kAccountPopup);
     },
     Attr("ACID", "bill-2") + Attr("ACEP", "cG9w")},
    {"EscapeIdThenBlockPassword",
     [](AccountTest& t) {
       t.Slot(S::BillingId, u"bill-1");
       t.Slot(S::BillingPassword, u"YmlsbA==");
       t.Escape(F::AttrValueACID, "esc-id");
     },
     Attr("ACID", "esc-id") + Attr("ACEP", "YmlsbA==")},
    {"EscapeIdAloneNoPassword", [](AccountTest& t) { t.Escape(F::AttrValueACID, "esc-id"); },
     Attr("ACID", "esc-id")},
    {"BillingIdSelection",
     [](AccountTest& t) {
       t.Slot(S::BillingId, u"bill-1");
       t.m_mgr.options["AccountIDSelection"] = "BillingID";
     },
     Attr("ACID", "bill-1") + Attr("ACEP", "")},
    {"AccountIdSelectionNothing",
     [](AccountTest& t) {
       t.Slot(S::BillingId, u"bill-1");
       t.m_mgr.options["AccountIDSelection"] = "AccountID";
     },
     ""},
    {"AccountingToolNothing",
     [](AccountTest& t) {
       t.Slot(S::BillingId, u"bill-1");
       t.m_mgr.options["AccountingSystem"] = "UseTool";
     },
     ""},
    {"NoChargingNothing",
     [](AccountTest& t) {
       t.Slot(S::BillingId, u"bill-1");
       t.m_mgr.keywords.erase("*CapSupport_TQR_CHARGE:");
     },
     ""},
    {"FaxNothing",
     [](AccountTest& t) {
       t.Slot(S::BillingId, u"bill-1");
       t.JobType("Fax");
     },
     ""},
    {"FormNothing",
     [](AccountTest& t) {
       t.Slot(S::BillingId, u"bill-1");
       t.JobType("Form");
     },
     ""},
    {"HostileEscapeIdNoLine",
     [](AccountTest& t) {
       // The id holds an escape character and is dropped, but this does not hold back the escape
       // password, which goes out alone with its quote turned into an apostrophe.
       t.Escape(F::AttrValueACID, "b\x1B%-12345X@PJL");
       t.Escape(F::AttrValueACEP, "p\"w");
     },
     Attr("ACEP", "p'w")},
};

class BillingTest : public AccountTest, public ::testing::WithParamInterface<BillingCase> {};
TEST_P(BillingTest, WritesAcidAndAcep) {
  // Every gate is opened first, so each row that expects nothing closes just the gate it is named
  // for.
  Charging();
  GetParam().setup(*this);
  EXPECT_EQ(Run<CJclItem_BillingAccount>(), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, BillingTest, ::testing::ValuesIn(kBilling),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(AccountTest, HostileEscapeOwnerWritesNoLine) {
  // The third text is split into two literals because "E" is a hexadecimal digit and would
  // otherwise become part of the \x1B escape.
  for (const char* text : {"a\rb", "a\nb",
                           "a\x1B"
                           "E",
                           "a\x01"}) {
    Escape(F::AttrValueJOAU, text);
    EXPECT_EQ(Run<CJclItem_JobOwner>(), "") << text;
  }
  Escape(F::AttrValueJOAU, "say \"hi\"");
  EXPECT_EQ(Run<CJclItem_JobOwner>(), Attr("JOAU", "say 'hi'"));
}

}  // namespace jclitem_account_test
