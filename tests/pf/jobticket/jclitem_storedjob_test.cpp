// tests/pf/jobticket/jclitem_storedjob_test.cpp - hold lines of secure, sample, delayed and
// mailbox jobs, the release time and the stored-job user id.
#include "qvjobticket/jclitem_storedjob.h"

#include "jclitem_testing.h"

#include <string>

namespace jclitem_storedjob_test {

using namespace Qvpf;
using namespace jclitem_testing;
namespace F = JobInfoField;

// The line ends in a bare "\n", so it only matches output that doesn't use the PostScript "\r\n"
// ending. Pjl("HOLD", "STORE") gives "@PJL SET HOLD=STORE\n".
std::string Pjl(const std::string& name, const std::string& value) {
  return "@PJL SET " + name + "=" + value + "\n";
}
// Adds the quotes but changes nothing in the value. A test that expects a cleaned value passes the
// cleaned form itself, as StoredJobUserId does with "an'n".
std::string Quoted(const std::string& name, const std::string& value) {
  return "@PJL SET " + name + "=\"" + value + "\"\n";
}

// "1234" scrambled.
const std::string kScrambled1234 = "km4tow==";

// The expected text is compared as a whole, so the order of the hold lines counts as well as their
// content.
struct SecureCase {
  const char* name;
  const char* oem;  // null: unreadable
  bool encryptedPin;
  const char* passcode;
  std::string expected;
};
// The OEM text picks the HOLDTYPE line: "Selvo" gives SECURE, the other readable text PRIVATE, and
// an unreadable one drops that line but keeps the key. An empty passcode leaves only HOLD,
// whatever the other settings. The table is filled at start-up from kScrambled1234, so it has to
// stay below that string in this file.
const SecureCase kSecure[] = {
    {"DefaultKey", "pfsst_OEM", false, "1234",
     Pjl("HOLD", "STORE") + Pjl("HOLDTYPE", "PRIVATE") + Quoted("HOLDKEY", kScrambled1234)},
    {"EncryptedKey", "pfsst_OEM", true, "1234",
     Pjl("HOLD", "STORE") + Pjl("HOLDTYPE", "PRIVATE") + Quoted("HOLDENCRYPTKEY", kScrambled1234)},
    {"SelvoIsSecure", "Selvo", false, "1234",
     Pjl("HOLD", "STORE") + Pjl("HOLDTYPE", "SECURE") + Quoted("HOLDKEY", kScrambled1234)},
    {"OemUnreadableNoType", nullptr, false, "1234",
     Pjl("HOLD", "STORE") + Quoted("HOLDKEY", kScrambled1234)},
    {"EmptyPasscodeOnlyHold", "Selvo", true, "", Pjl("HOLD", "STORE")},
};

class SecureTest : public ItemTest, public ::testing::WithParamInterface<SecureCase> {};
TEST_P(SecureTest, WritesTheHoldLines) {
  const auto& c = GetParam();
  JobType("SecurePrint");
  // Leaving the option out of the map is what makes the OEM unreadable; an empty text would be a
  // different case.
  if (c.oem != nullptr) m_mgr.options["pfsst_OEM"] = c.oem;
  if (c.encryptedPin) m_mgr.keywords["*CapSupport_ENCRYPTPIN:"] = "True";
  // Set in every case, so an item that read this spelling would write HOLDENCRYPTKEY for
  // DefaultKey and fail there.
  m_mgr.keywords["*CapSupport_ENCRIPTPIN:"] = "True";  // the accounting items' key
  Text(F::SecurePrintPasscode, c.passcode);
  EXPECT_EQ(Run<CJclItem_StoredJob>(), c.expected);
  EXPECT_EQ(Run<CJclItem_StoredJob>(kJclModePjl), c.expected);
  // Checked after both runs, so neither of them may trace anything, the passcode included.
  EXPECT_EQ(host::debugOutput(), u"");
}
INSTANTIATE_TEST_SUITE_P(Cases, SecureTest, ::testing::ValuesIn(kSecure),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ItemTest, SecurePrintInModeOneCarriesThePasscodeAsStored) {
  JobType("SecurePrint");
  // Without a passcode the type line stands alone; no empty @ACPW= line follows it.
  EXPECT_EQ(Run<CJclItem_StoredJob>(kJclModeAttrList), "@ACPR=CONFIDENTIAL\n");
  Text(F::SecurePrintPasscode, "1234");
  EXPECT_EQ(Run<CJclItem_StoredJob>(kJclModeAttrList), "@ACPR=CONFIDENTIAL\n@ACPW=1234\n");
  // In this mode the capability changes only the name, from ACPW to EPWD. The value stays "1234"
  // and isn't scrambled as in the HOLDKEY lines.
  m_mgr.keywords["*CapSupport_ENCRYPTPIN:"] = "True";
  EXPECT_EQ(Run<CJclItem_StoredJob>(kJclModeAttrList), "@ACPR=CONFIDENTIAL\n@EPWD=1234\n");
}

TEST_F(ItemTest, SampleAndMailboxJobs) {
  JobType("SamplePrint");
  EXPECT_EQ(Run<CJclItem_StoredJob>(), Pjl("HOLD", "PROOF"));
  EXPECT_EQ(Run<CJclItem_StoredJob>(kJclModeAttrList), "@ACPR=PROOF\n");
  JobType("PublicMailBox");
  EXPECT_EQ(Run<CJclItem_StoredJob>(), Pjl("HOLD", "STORE") + Pjl("HOLDTYPE", "PUBLIC"));
  EXPECT_EQ(Run<CJclItem_StoredJob>(kJclModeAttrList), "");
  JobType("PrivateMailBox");
  EXPECT_EQ(Run<CJclItem_StoredJob>(), Pjl("HOLD", "STORE") + Pjl("HOLDTYPE", "PRIVATE"));
  // The passcode stays in the record for the rest of the test. The ordinary job types in the loop
  // below still write nothing, which shows that the job type decides and not a leftover passcode.
  Text(F::SecurePrintPasscode, "1234");
  EXPECT_EQ(Run<CJclItem_StoredJob>(),
            Pjl("HOLD", "STORE") + Pjl("HOLDTYPE", "PRIVATE") + Quoted("HOLDKEY", kScrambled1234));
  EXPECT_EQ(Run<CJclItem_StoredJob>(kJclModeAttrList), "");
  for (const char* type : {"NormalPrint", "Fax", "Form"}) {
    JobType(type);
    EXPECT_EQ(Run<CJclItem_StoredJob>(), "") << type;
    EXPECT_EQ(Run<CJclItem_StoredJobUser>(), "") << type;
  }
}

TEST_F(ItemTest, SaveToMailboxSendsThePasswordOnlyEncrypted) {
  JobType("SaveToMailBox");
  EXPECT_EQ(Run<CJclItem_StoredJob>(), Pjl("HOLD", "BOXSTORE"));
  // A password without the encryption capability is left out silently: neither HOLDTYPE nor a key
  // line appears, while the box number is still written.
  m_mgr.options["MailboxPassword"] = "1234";
  m_mgr.options["MailboxNumber"] = "12";
  EXPECT_EQ(Run<CJclItem_StoredJob>(), Pjl("HOLD", "BOXSTORE") + Pjl("BOXNUMBER", "12"));
  m_mgr.keywords["*CapSupport_ENCRYPTPIN:"] = "True";
  EXPECT_EQ(Run<CJclItem_StoredJob>(), Pjl("HOLD", "BOXSTORE") + Pjl("HOLDTYPE", "PRIVATE") +
                                           Quoted("BOXENCRYPTKEY", kScrambled1234) +
                                           Pjl("BOXNUMBER", "12"));
  EXPECT_EQ(Run<CJclItem_StoredJob>(kJclModeAttrList), "");
  // A hostile mailbox number adds no line of its own.
  m_mgr.options["MailboxNumber"] = "12\r\n@PJL SET HOLD=PROOF";
  // Only the BOXNUMBER line is dropped, and as a whole; the "12" before the line break isn't kept.
  // The other lines are unaffected.
  EXPECT_EQ(Run<CJclItem_StoredJob>(), Pjl("HOLD", "BOXSTORE") + Pjl("HOLDTYPE", "PRIVATE") +
                                           Quoted("BOXENCRYPTKEY", kScrambled1234));
  EXPECT_EQ(host::debugOutput(), u"");
}

struct ReleaseCase {
  const char* name;
  WORD year, month, day, hour, minute;
  const char* prtm;
};
// The release time is 08:30 throughout and only the clock varies. The date moves on only when the
// clock is past that time: 09:00 on 31 December gives 1 January 2025, while exactly 08:30 stays on
// the same day. 23:00 on 28 February 2024 gives the 29th, as 2024 is a leap year.
const ReleaseCase kRelease[] = {
    {"PassedMovesToNextYear", 2024, 12, 31, 9, 0, "2025:01:01:08:30"},
    {"EqualStaysSameDay", 2024, 12, 31, 8, 30, "2024:12:31:08:30"},
    {"EarlierSameDay", 2024, 2, 28, 7, 59, "2024:02:28:08:30"},
    {"LeapDay", 2024, 2, 28, 23, 0, "2024:02:29:08:30"},
};

class ReleaseTimeTest : public ItemTest, public ::testing::WithParamInterface<ReleaseCase> {};
TEST_P(ReleaseTimeTest, WritesPrtm) {
  const auto& c = GetParam();
  JobType("DelayedPrint");
  // The setting packs the time into one number, hour * 256 + minute, so 08:30 is stored as the
  // text "2078".
  m_mgr.options["DelayedPrintTime"] = std::to_string(8 * 256 + 30);
  SetClock(c.year, c.month, c.day, c.hour, c.minute, 0);
  EXPECT_EQ(Run<CJclItem_StoredJob>(), Attr("PRTM", c.prtm));
  EXPECT_EQ(Run<CJclItem_StoredJob>(kJclModeAttrList), std::string("@PRTM=") + c.prtm + "\n");
  // The release time has no line in this mode, so the result is empty although setting and clock
  // are valid.
  EXPECT_EQ(Run<CJclItem_StoredJob>(kJclModePjl), "");
}
INSTANTIATE_TEST_SUITE_P(Cases, ReleaseTimeTest, ::testing::ValuesIn(kRelease),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ItemTest, ReleaseTimeNeedsTheSetting) {
  JobType("DelayedPrint");
  // With no DelayedPrintTime the item writes nothing, rather than a line for midnight.
  EXPECT_EQ(Run<CJclItem_StoredJob>(), "");
}

TEST_F(ItemTest, StoredJobUserId) {
  JobType("SecurePrint");
  EXPECT_EQ(Run<CJclItem_StoredJobUser>(), "");
  Text(F::SecurePrintUserId, "ann");
  EXPECT_EQ(Run<CJclItem_StoredJobUser>(), Quoted("USERNAME", "ann"));
  EXPECT_EQ(Run<CJclItem_StoredJobUser>(kJclModeAttrList), "@ACID=ann\n");
  // The user id set above stays in the record, so only the job type changes from here on. These
  // types write it, the two in the next loop don't.
  for (const char* type : {"SamplePrint", "PrivateMailBox", "PublicMailBox"}) {
    JobType(type);
    EXPECT_EQ(Run<CJclItem_StoredJobUser>(), Quoted("USERNAME", "ann")) << type;
  }
  for (const char* type : {"DelayedPrint", "SaveToMailBox"}) {
    JobType(type);
    EXPECT_EQ(Run<CJclItem_StoredJobUser>(), "") << type;
  }
  JobType("SecurePrint");
  Text(F::SecurePrintUserId, "an\"n");
  EXPECT_EQ(Run<CJclItem_StoredJobUser>(), Quoted("USERNAME", "an'n"));
  // A control character costs the whole line, even when it is the last character as in "a\n". A
  // quote, as above, is only replaced.
  for (const char* hostile : {"a\r\n@PJL SET HOLD=PROOF", "a\x1B%-12345X", "a\n"}) {
    Text(F::SecurePrintUserId, hostile);
    EXPECT_EQ(Run<CJclItem_StoredJobUser>(), "") << hostile;
  }
}

}  // namespace jclitem_storedjob_test
