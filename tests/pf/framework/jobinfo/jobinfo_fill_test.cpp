// tests/pf/framework/jobinfo/jobinfo_fill_test.cpp - filling the record for a spooled job
// of the sample printer: spooler, system and settings values, the accounting block and
// the job-owner helper library (the stand-in of host/jobowner.h).
#include "qvpf/jobinfo.h"

#include "qvpf/jobowner.h"
#include "sample_printer.h"
#include "support/settings_mgr.h"

#include "host/jobowner.h"
#include "host/module.h"
#include "host/registry.h"
#include "host/system.h"
#include "host/text.h"
#include "win/registry.h"
#include "win/spooler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace jobinfo_fill_test {

using namespace Qvpf;
namespace F = JobInfoField;

constexpr char16_t kWinlogon[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";

struct Entry {
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

// Reads four little-endian bytes. The top byte is widened to unsigned before the shift, because
// 0x80 or more shifted by 24 would not fit a signed int, and the accounting flags do use bit 31.
uint32_t Rd32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// The block decoded by its layout: header, then index, type, length and data per entry.
std::map<uint32_t, Entry> DecodeBlock(const std::vector<uint8_t>& block) {
  std::map<uint32_t, Entry> out;
  // The checks are EXPECT and not ASSERT because a function that returns a value cannot use
  // ASSERT. After a failure the decoding therefore goes on.
  EXPECT_GE(block.size(), 16u);
  EXPECT_EQ(Rd32(&block[0]), 0x51764A49u);
  EXPECT_EQ(Rd32(&block[4]), 2u);
  EXPECT_EQ(Rd32(&block[12]), block.size() - 16);
  const uint32_t count = Rd32(&block[8]);
  size_t at = 16;
  // Starting from 0 makes the first index at least 1, and the strict comparison also rules out an
  // index that appears twice.
  uint32_t last = 0;
  for (uint32_t i = 0; i < count; ++i) {
    EXPECT_LE(at + 12, block.size());
    const uint32_t index = Rd32(&block[at]);
    EXPECT_GT(index, last) << "ascending order";
    last = index;
    Entry e;
    e.type = Rd32(&block[at + 4]);
    const uint32_t length = Rd32(&block[at + 8]);
    EXPECT_LE(at + 12 + length, block.size());
    e.data.assign(block.begin() + at + 12, block.begin() + at + 12 + length);
    out[index] = e;
    // Entries follow each other without padding: 12 bytes for index, type and length, then the
    // data. Four bytes of data move the position by 16.
    at += 12 + length;
  }
  EXPECT_EQ(at, block.size());
  return out;
}

// The expected bytes include the terminating zero, since text fields are stored with it.
std::vector<uint8_t> Text(const char* s) { return {s, s + std::strlen(s) + 1}; }

// The offset counts bytes while the size counts UTF-16 units, so a slot of 33 units at 4 ends at
// 70, where the next one begins. Reading stops at a zero or at the slot's end, so a full slot
// without a terminator stays in bounds.
std::u16string SlotText(const BYTE* block, uint32_t offset, uint32_t chars) {
  std::u16string s;
  for (uint32_t i = 0; i < chars; ++i) {
    char16_t c = static_cast<char16_t>(block[offset + 2 * i] | block[offset + 2 * i + 1] << 8);
    if (c == 0) break;
    s += c;
  }
  return s;
}

class JobInfoFillTest : public pftest::SamplePrinterTest {
 protected:
  void SetUp() override {
    SamplePrinterTest::SetUp();
    host::setUserName(u"Alice");
    host::setComputerName(u"PC01");
    m_record = std::make_unique<JobInfoRecord>();
    m_record->SetDeviceModelMgr(&m_settings);
  }
  void TearDown() override {
    // The plug-in module is set for the whole process, so it is cleared here; otherwise a later
    // test without a helper would still find this one's folder.
    SetPluginModule(nullptr);
    m_record.reset();
    SamplePrinterTest::TearDown();
  }
  DWORD StartJob(const std::u16string& document) {
    std::u16string name = document;
    DOC_INFO_1W doc{name.data(), nullptr, nullptr};
    return StartDocPrinterW(m_printer, 1, reinterpret_cast<LPBYTE>(&doc));
  }
  // The job id goes into the record before Fill, which uses it to find the job's values in the
  // spooler. The document is ended only afterwards, so the job is still open during the fill.
  void FillJob(const std::u16string& document) {
    const DWORD job = StartJob(document);
    ASSERT_NE(job, 0u);
    ASSERT_TRUE(m_record->SetData(F::JobId, &job, 4));
    EXPECT_TRUE(m_record->Fill(m_printer));
    EndDocPrinter(m_printer);
  }
  // The plug-in's module and the helper library beside it, named by "*DHDLL:".
  void InstallHelper() {
    // The module has to be loaded before GetModuleHandleW can find it by name, and the helper is
    // looked for in that module's folder.
    ASSERT_NE(host::loadDriverModuleStandIn(), nullptr);
    SetPluginModule(GetModuleHandleW(u"pdui.dll"));
    host::installJobOwnerHelper(u"tq7140dh.dll");
    m_settings.keywords["*DHDLL:"] = "tq7140dh.dll";
  }
  // Naming an option creates it, empty at first. A test that needs an unreadable option must erase
  // it or never mention it, because an empty value is a different case.
  std::string& Option(const char* f) { return m_settings.options[f]; }
  std::vector<BYTE> Block() {
    std::vector<BYTE> b(kAccountingBlockSize);
    EXPECT_TRUE(m_record->GetBlock16(b.data()));
    return b;
  }

  pftest::SettingsMgr m_settings;
  std::unique_ptr<JobInfoRecord> m_record;
};

TEST_F(JobInfoFillTest, SpooledJobBlockHoldsExactlyItsFields) {
  Option("MultipleUp") = "2Up";
  Option("Quillmark") = "On";
  Option("AccountMode") = "User";
  Option("JobOwnerName_User") = "owner";
  Option("SecurePrintUserID") = "u1";
  Option("MailNotify") = "Off";
  Option("EMailAddress") = "a@example.com";
  FillJob(u"Quarterly report");

  std::vector<uint8_t> block(m_record->GetBlockSize());
  // The written length must equal the size announced by GetBlockSize, so a caller can allocate
  // exactly that much.
  ASSERT_EQ(m_record->WriteBlock(block.data(), static_cast<uint32_t>(block.size())), block.size());
  const auto fields = DecodeBlock(block);
  std::vector<uint32_t> present;
  for (const auto& [index, e] : fields) present.push_back(index);
  // Fields without a value are left out instead of being written empty. The mail address is set
  // above, yet with "MailNotify" off it is in none of the entries.
  EXPECT_EQ(present, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 12, 16, 17, 18}));

  const DWORD job = m_record->GetNumber(F::JobId);
  EXPECT_NE(job, 0u);
  EXPECT_EQ(fields.at(1).type, 2u);
  EXPECT_EQ(fields.at(1).data, (std::vector<uint8_t>{uint8_t(job), uint8_t(job >> 8), 0, 0}));
  EXPECT_EQ(fields.at(2).data, Text("Quarterly report"));
  EXPECT_EQ(fields.at(3).data, Text("Alice"));
  EXPECT_EQ(fields.at(4).data, Text("Ravelline TQ7140"));
  EXPECT_EQ(fields.at(5).data, Text("PC01"));
  EXPECT_EQ(fields.at(6).data, Text("192.0.2.10"));
  EXPECT_EQ(fields.at(7).data, Text("LPT1:"));
  EXPECT_EQ(fields.at(8).type, 1u);
  EXPECT_EQ(fields.at(8).data, (std::vector<uint8_t>{2, 0}));
  EXPECT_EQ(fields.at(12).data, Text("owner"));
  EXPECT_EQ(fields.at(16).type, 3u);
  EXPECT_EQ(fields.at(16).data.size(), kAccountingBlockSize);
  // No "JobType" option is set in this test, so this is the default.
  EXPECT_EQ(fields.at(17).data, Text("NormalPrint"));
  EXPECT_EQ(fields.at(18).data, Text("u1"));
}

TEST_F(JobInfoFillTest, JobTypeWrittenBeforeIsKept) {
  ASSERT_TRUE(m_record->SetText(F::JobType, "SecurePrint"));
  Option("JobType") = "SamplePrint";
  FillJob(u"doc");
  EXPECT_STREQ(m_record->GetText(F::JobType), "SecurePrint");
  // A fresh record with the same settings takes the option's value, which proves that the first
  // record kept its own text by precedence and not because the option was unreadable. No spooler
  // job is needed for this part.
  JobInfoRecord other;
  other.SetDeviceModelMgr(&m_settings);
  other.FillAccountValues();
  EXPECT_STREQ(other.GetText(F::JobType), "SamplePrint");
}

struct UserCase {
  const char* name;
  const char16_t* logon;
  const char16_t* winlogon;  // null: no such value
  const char* expected;
};
// The system account is recognised in either case and replaced by the Winlogon default user, if
// there is one. U+3000 is the wide space, so the last name consists of blanks and counts as none.
const UserCase kUsers[] = {
    {"LogOnName", u"Alice", u"Bob", "Alice"},
    {"SystemTakesWinlogon", u"system", u"Bob", "Bob"},
    {"SystemWithoutWinlogon", u"SYSTEM", nullptr, "UnknownUser"},
    {"BlankName", u"  \u3000", nullptr, "UnknownUser"},
};

class UserNameTest : public JobInfoFillTest, public ::testing::WithParamInterface<UserCase> {};

TEST_P(UserNameTest, ChoosesTheSubmittingUser) {
  const UserCase& c = GetParam();
  // Replaces the name from SetUp and must come before the fill, which is when the user is read.
  host::setUserName(c.logon);
  if (c.winlogon != nullptr)
    host::setRegString(HKEY_LOCAL_MACHINE, kWinlogon, u"DefaultUserName", c.winlogon);
  FillJob(u"doc");
  EXPECT_STREQ(m_record->GetText(F::UserName), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, UserNameTest, ::testing::ValuesIn(kUsers),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(JobInfoFillTest, PagesPerSheetFromMultipleUp) {
  const std::pair<const char*, uint32_t> table[] = {
      {"None", 1}, {"2Up", 2},   {"4Up", 4},   {"6Up", 6}, {"8Up", 8},
      {"9Up", 9},  {"16Up", 16}, {"32Up", 32}, {"3Up", 1}, {"", 1}};
  for (const auto& [option, count] : table) {
    // The same record is filled again and again, so the page count has to be overwritten by each
    // fill. Unknown and empty values must reset it to 1 and not leave the previous row's number.
    Option("MultipleUp") = option;
    FillJob(u"doc");
    EXPECT_EQ(m_record->GetNumber(F::NupCount), count) << option;
  }
  m_settings.options.erase("MultipleUp");
  FillJob(u"doc");
  EXPECT_EQ(m_record->GetNumber(F::NupCount), 1u) << "unreadable";
}

TEST_F(JobInfoFillTest, LongDoubleByteDocumentNameIsCutOnACharacter) {
  host::setAnsiCodePage(932);
  // "a" and 150 x U+3042 (82 A0 in code page 932): 301 bytes.
  FillJob(u"a" + std::u16string(150, u'\u3042'));
  const std::string name = m_record->GetText(F::DocumentName);
  EXPECT_LE(name.size(), 260u);
  // The limit is 260 bytes: 1 + 2 x 129 = 259 fits, and a 130th character would need 261. Cutting
  // at exactly 260 would leave a lone lead byte at the end.
  EXPECT_EQ(name.size(), 259u) << "a and 129 whole characters";
  EXPECT_EQ(name[0], 'a');
  for (size_t i = 1; i < name.size(); i += 2) {
    EXPECT_EQ(uint8_t(name[i]), 0x82) << i;
    EXPECT_EQ(uint8_t(name[i + 1]), 0xA0) << i;
  }
}

TEST_F(JobInfoFillTest, Utf8DocumentNameIsCutTo261Units) {
  m_record->SetUtf8(true);
  FillJob(std::u16string(300, u'\u00e9'));
  WCHAR back[400] = {};
  ASSERT_TRUE(m_record->GetWideText(F::DocumentName, back, sizeof back));
  EXPECT_EQ(std::u16string(back), std::u16string(261, u'\u00e9'));
  // In UTF-8 the cut counts UTF-16 units and not bytes: 261 units of two bytes each, plus the
  // terminator, make 523 bytes.
  EXPECT_EQ(m_record->GetFieldSize(F::DocumentName), 261u * 2 + 1);
}

TEST_F(JobInfoFillTest, AccountingBlockOfTheUserMode) {
  Option("AccountMode") = "User";
  Option("JobOwnerName_User") = "alice";
  Option("AccountID_User") = "42";
  Option("JobOwnerNamePassword_User") = "1234";
  // A value that does not fit is dropped whole, never shortened: the slot has 33 units including
  // the terminator, so 32 characters are the most it takes.
  Option("BillingID_User") = std::string(33, 'b');  // one more than its slot holds
  Option("SpecifyJobOwnerName_User") = "EnterName";
  Option("AccountPopup_User") = "On";
  // Must not appear anywhere in the block; it shows that the account mode chooses between the
  // _User and _Admin options.
  Option("JobOwnerName_Admin") = "admin";
  BYTE prompt[kAccountingBlockSize] = {};
  prompt[3] = 0x80;  // the accounting tool's prompt supplied the values
  // Stored before the fill, as the starting block. Byte 3 is the top byte of the little-endian
  // flags, so 0x80 there is 0x80000000, and the fill adds the low bits 0x3 to it.
  ASSERT_TRUE(m_record->SetData(F::AccountingBlock, prompt, sizeof prompt));
  FillJob(u"doc");

  const auto b = Block();
  EXPECT_EQ(Rd32(b.data()), 0x80000003u) << "flags are only set";
  EXPECT_EQ(SlotText(b.data(), 4, 33), u"alice");
  EXPECT_EQ(SlotText(b.data(), 70, 33), u"42");
#if QV_SCRAMBLE_KEY == 0xA35C1E97u
  // The exact text depends on the key the build uses, so it is compared for this one key value;
  // the check below is compiled for the others too.
  EXPECT_EQ(SlotText(b.data(), 136, 173), u"km4tow==");
#endif
  EXPECT_NE(SlotText(b.data(), 136, 173), u"1234") << "never in the clear";
  EXPECT_EQ(SlotText(b.data(), 482, 33), u"") << "a cut id would name another account";
  EXPECT_STREQ(m_record->GetText(F::JobOwnerName), "alice");
  EXPECT_STREQ(m_record->GetText(F::JobOwnerPassword), "1234");
}

TEST_F(JobInfoFillTest, AdminModeAndThePopupKind) {
  Option("AccountMode") = "Administrator";
  Option("JobOwnerName_Admin") = "admin";
  Option("JobOwnerName_User") = "user";
  Option("JobOwnerName_Popup") = "popper";
  Option("AccountID_Popup") = "7";
  Option("BillingID_Popup") = "bill";
  FillJob(u"doc");
  auto b = Block();
  EXPECT_EQ(Rd32(b.data()), 0u);
  EXPECT_EQ(SlotText(b.data(), 4, 33), u"admin");
  // "AccountSpecify" unreadable: the job-owner pop-up, since its name can be read.
  EXPECT_EQ(SlotText(b.data(), 582, 33), u"popper");
  EXPECT_EQ(SlotText(b.data(), 648, 33), u"7");
  // "BillingID_Popup" is set, but its slot stays empty because the job-owner pop-up was chosen and
  // only the values of the chosen kind are copied.
  EXPECT_EQ(SlotText(b.data(), 1060, 33), u"");

  Option("AccountSpecify") = "BillingID";
  Option("BillingIDPassword_Popup") = std::string(13, 'p');  // scrambles to 20 > 16 characters
  // Runs the account part again on the same record, without a job. The block is added to and not
  // rebuilt, so the job-owner slots from the first pass are still there next to the new billing
  // id.
  m_record->FillAccountValues();
  b = Block();
  EXPECT_EQ(SlotText(b.data(), 1060, 33), u"bill");
  EXPECT_EQ(SlotText(b.data(), 1126, 17), u"") << "a cut password would be a wrong one";
  EXPECT_EQ(SlotText(b.data(), 582, 33), u"popper") << "written earlier, kept";
}

TEST_F(JobInfoFillTest, JobOwnerFromLogOnNameThroughTheHelper) {
  InstallHelper();
  // With the _Admin option unreadable, the _User option decides where the owner's name comes from.
  m_settings.options.erase("SpecifyJobOwnerName_Admin");
  Option("SpecifyJobOwnerName_User") = "LoginName";
  FillJob(u"doc");
  EXPECT_STREQ(m_record->GetText(F::JobOwnerBjcl), "JO:Alice@PC01");
  EXPECT_STREQ(m_record->GetText(F::HostAddressBjcl), "HA:192.0.2.10");
  const auto& s = host::jobOwnerHelper();
  EXPECT_EQ(s.calls, (std::vector<std::string>{"DHGetBJCLStringOfJobOwnerStringFromUserHostName",
                                               "DHGetBJCLStringOfHostAddress"}));
  // The buffer sizes handed to the helper, in call order: 257 bytes for the owner string and 325
  // for the host address.
  EXPECT_EQ(s.sizes, (std::vector<WORD>{257, 325}));
  EXPECT_EQ(host::moduleLoadCount(host::installJobOwnerHelper(u"tq7140dh.dll")), 0)
      << "freed after the fill";
}

TEST_F(JobInfoFillTest, JobOwnerFromEnteredName) {
  InstallHelper();
  Option("SpecifyJobOwnerName_Admin") = "EnterName";
  Option("JobOwnerName_User") = "carol";
  FillJob(u"doc");
  EXPECT_STREQ(m_record->GetText(F::JobOwnerBjcl), "JO:carol");
  // The entered name reaches the helper in place of the log-on name "Alice" from SetUp.
  EXPECT_EQ(host::jobOwnerHelper().lastOwner, u"carol");
}

TEST_F(JobInfoFillTest, EnteredNameUnreadableLoadsNothing) {
  InstallHelper();
  Option("SpecifyJobOwnerName_Admin") = "EnterName";
  // No "JobOwnerName" option exists here, so there is no name to pass on. The fill gives up before
  // it calls the helper, and the host address, which does not depend on the name, stays absent
  // too.
  FillJob(u"doc");
  EXPECT_FALSE(m_record->IsPresent(F::JobOwnerBjcl));
  EXPECT_FALSE(m_record->IsPresent(F::HostAddressBjcl));
  EXPECT_TRUE(host::jobOwnerHelper().calls.empty());
}

TEST_F(JobInfoFillTest, UnterminatedAnswerIsCutAtItsBuffer) {
  InstallHelper();
  Option("SpecifyJobOwnerName_Admin") = "LoginName";
  host::jobOwnerHelper().unterminated = true;
  FillJob(u"doc");
  // The stored size is that of the whole buffer: 256 characters of the answer and a terminator in
  // the last byte. Without that bound, reading the text would run past the buffer.
  EXPECT_EQ(m_record->GetFieldSize(F::JobOwnerBjcl), 257u);
  EXPECT_EQ(std::string(m_record->GetText(F::JobOwnerBjcl)).substr(0, 6), "JO:Ali");
  EXPECT_EQ(m_record->GetFieldSize(F::HostAddressBjcl), 325u);
}

TEST_F(JobInfoFillTest, MissingOrFailingHelperLeavesItsFields) {
  Option("SpecifyJobOwnerName_Admin") = "LoginName";
  ASSERT_NE(host::loadDriverModuleStandIn(), nullptr);
  SetPluginModule(GetModuleHandleW(u"pdui.dll"));
  FillJob(u"doc");  // no "*DHDLL:": the path names the plug-in's folder
  EXPECT_FALSE(m_record->IsPresent(F::JobOwnerBjcl));
  EXPECT_FALSE(m_record->IsPresent(F::HostAddressBjcl));

  // The two exports are independent: with the host-address function missing, the owner string is
  // still fetched.
  host::jobOwnerHelper().missingExports = {"DHGetBJCLStringOfHostAddress"};
  InstallHelper();
  FillJob(u"doc");
  EXPECT_STREQ(m_record->GetText(F::JobOwnerBjcl), "JO:Alice@PC01");
  EXPECT_FALSE(m_record->IsPresent(F::HostAddressBjcl));

  // A new record is needed because the first one already holds an owner string from the fill
  // above, which would hide the failing call.
  JobInfoRecord other;
  other.SetDeviceModelMgr(&m_settings);
  host::jobOwnerHelper().failingCalls = {"DHGetBJCLStringOfJobOwnerStringFromUserHostName"};
  other.FillJobOwnerStrings();
  EXPECT_FALSE(other.IsPresent(F::JobOwnerBjcl));
}

TEST_F(JobInfoFillTest, HelperNameMustBeABareFileName) {
  InstallHelper();
  Option("SpecifyJobOwnerName_Admin") = "LoginName";
  const std::u16string outside = std::u16string(host::kDriverFolder) + u"\\..\\evil.dll";
  // The module is registered at the path that the first name leads to, so a refusal there comes
  // from the check of the name and not from a file that cannot be found.
  host::registerModule({u"evil.dll", outside, {}, u""});
  for (const char* name : {"..\\evil.dll", "C:\\Windows\\evil.dll", "sub/evil.dll", ""}) {
    m_settings.keywords["*DHDLL:"] = name;
    // A new binding for each name, so that no earlier attempt can influence the next one. The
    // empty name is refused as well, since it would name the folder itself.
    JobOwnerHelperBinding binding(&m_settings);
    EXPECT_FALSE(BindJobOwnerHelper(binding)) << name;
  }
  EXPECT_TRUE(host::jobOwnerHelper().calls.empty());
}

}  // namespace jobinfo_fill_test
