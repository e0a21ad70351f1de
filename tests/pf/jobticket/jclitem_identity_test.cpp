// tests/pf/jobticket/jclitem_identity_test.cpp - document name, job name, user, host,
// client id, mail address, customer names and the date, time and name comments.
#include "qvjobticket/jclitem_identity.h"

#include "jclitem_testing.h"

#include <functional>
#include <string>

namespace jclitem_identity_test {

using namespace Qvpf;
using namespace jclitem_testing;
namespace F = JobInfoField;

using Setup = std::function<void(ItemTest&)>;
// The setup changes the fixture before the item runs; expected is the item's whole output, so an
// empty string means that no line may be written.
struct ItemCase {
  const char* name;
  Setup setup;
  std::string expected;
};
std::string CaseName(const ::testing::TestParamInfo<ItemCase>& i) { return i.param.name; }

const std::string k100(100, 'd');

// --- ACNA -------------------------------------------------------------------------------

void DocDefaults(ItemTest& t) {
  // The limit and the name are both needed for a line, so each case starts from a working state
  // and changes only what it tests.
  t.MaxLength("PJLInfo", "ACNA", "64");
  t.Text(F::DocumentName, "Quarterly report");
}

// Three outcomes are kept apart here: a name that is too long is cut, a double quote is replaced,
// and a blank name, a line break or a refused character drops the whole line.
const ItemCase kDocumentName[] = {
    {"Plain", DocDefaults, Attr("ACNA", "Quarterly report")},
    {"FormJobNothing",
     [](ItemTest& t) {
       DocDefaults(t);
       t.JobType("Form");
     },
     ""},
    {"TolvarNothing",
     [](ItemTest& t) {
       DocDefaults(t);
       t.m_mgr.options["pfsst_DevicePF"] = "Tolvar";
       // Even an escape value, which otherwise wins over the document name, writes nothing in this
       // family.
       t.Escape(F::AttrValueACNA, "App name");
     },
     ""},
    {"EscapeWinsUnchecked",
     [](ItemTest& t) {
       // DocDefaults is left out on purpose: without a limit the document name would give no line,
       // so the output can only come from the escape value.
       t.Text(F::DocumentName, "Spooled");
       t.Escape(F::AttrValueACNA, "   ");  // no limit, no blank test
     },
     Attr("ACNA", "   ")},
    {"EscapeWithoutFlagIgnored",
     [](ItemTest& t) {
       DocDefaults(t);
       // Text fills the field without marking it as an escape value, so the document name is still
       // used.
       t.Text(F::AttrValueACNA, "App name");
     },
     Attr("ACNA", "Quarterly report")},
    {"NoLimitNothing", [](ItemTest& t) { t.Text(F::DocumentName, "Quarterly report"); }, ""},
    {"EmptyNothing", [](ItemTest& t) { t.MaxLength("PJLInfo", "ACNA", "64"); }, ""},
    {"BlankNothing",
     [](ItemTest& t) {
       DocDefaults(t);
       t.Text(F::DocumentName, "    ");
     },
     ""},
    {"LineFeedNothing",
     [](ItemTest& t) {
       DocDefaults(t);
       // The name is refused as a whole and not cut at the break, so not even "Report" is written.
       t.Text(F::DocumentName, "Report\n@PJL SET HOLD=STORE");
     },
     ""},
    {"CarriageReturnNothing",
     [](ItemTest& t) {
       DocDefaults(t);
       t.Text(F::DocumentName, "Report\rX");
     },
     ""},
    {"CutToLimit",
     [](ItemTest& t) {
       DocDefaults(t);
       t.Text(F::DocumentName, k100.c_str());
     },
     Attr("ACNA", std::string(64, 'd'))},
    // A name past the 260 characters the job keeps is read whole and cut all the same.
    {"LongNameCutToLimit",
     [](ItemTest& t) {
       DocDefaults(t);
       // 300 is past both bounds; the smaller one, 64, decides what is written.
       t.Text(F::DocumentName, std::string(300, 'd').c_str());
     },
     Attr("ACNA", std::string(64, 'd'))},
    {"SharedNameFeatureOfPrinter",
     [](ItemTest& t) {
       DocDefaults(t);
       t.m_mgr.options["pfsst_DeviceType"] = "Printer";
       t.m_mgr.options["pfsst_PJLDocNameSameAsMF_Ponly"] = "True";
       // With both options set, the limit comes from this feature and not from PJLInfo: "Quarterly
       // report" is cut after 9 characters although PJLInfo allows 64.
       t.MaxLength("MFPJLInfo_Ponly", "ACNA", "9");
     },
     Attr("ACNA", "Quarterly")},
    {"QvCharacterRulesRefuse",
     [](ItemTest& t) {
       DocDefaults(t);
       t.m_mgr.options["pfsst_FeatureSet"] = "QV";
       // The range is given in hex, 41 to 5A. The lower-case letters of "Quarterly report" fall
       // outside it, and one such character is enough to refuse the name.
       t.m_mgr.optionKeywords["PJLInfo ACNA *MinMaxSb:"] = {"41,5A"};  // A-Z only
     },
     ""},
    {"QvCharacterRulesPass",
     [](ItemTest& t) {
       DocDefaults(t);
       t.Text(F::DocumentName, "REPORT");
       t.m_mgr.options["pfsst_FeatureSet"] = "QV";
       t.m_mgr.optionKeywords["PJLInfo ACNA *MinMaxSb:"] = {"41,5A"};
     },
     Attr("ACNA", "REPORT")},
    {"DoubleQuoteKeepsTheLineClosed",
     [](ItemTest& t) {
       DocDefaults(t);
       // The value stands between double quotes in the line, so a quote inside it becomes an
       // apostrophe instead of ending the value early.
       t.Text(F::DocumentName, "A\"B");
     },
     Attr("ACNA", "A'B")},
};

class DocumentNameTest : public ItemTest, public ::testing::WithParamInterface<ItemCase> {};
TEST_P(DocumentNameTest, WritesAcna) {
  // The setup must finish before Run, because the item reads the record and the options while it
  // runs.
  GetParam().setup(*this);
  EXPECT_EQ(Run<CJclItem_DocumentName>(), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, DocumentNameTest, ::testing::ValuesIn(kDocumentName), CaseName);

TEST_F(ItemTest, DocumentNameInUtf8ReachesTheHeaderAsUtf8) {
  Utf8(true);
  MaxLength("PJLInfo", "ACNA", "64");
  // The record is switched to UTF-8 before the text is set, so that the text is stored in that
  // encoding. E9 then leaves as C3 A9 in UTF-8 output, and as E9 again once the output is ANSI,
  // with the record untouched between the two runs.
  m_record->SetUtf8(true);
  Text(F::DocumentName, "Caf\xE9");  // ANSI é, stored as UTF-8
  EXPECT_EQ(Run<CJclItem_DocumentName>(), Attr("ACNA", "Caf\xC3\xA9"));
  Utf8(false);
  EXPECT_EQ(Run<CJclItem_DocumentName>(), Attr("ACNA", "Caf\xE9"));
}

// --- SFNA, SSNA, MSCF -------------------------------------------------------------------

void Customer(ItemTest& t) {
  // Both names are longer than their limits, so the cut shows: "Warrant" at 4 gives "Warr" and
  // "Plandome" at 5 gives "Pland".
  t.m_mgr.options["pfsst_KV7731"] = "On";
  t.m_mgr.options["WRNTName"] = "Warrant";
  t.m_mgr.options["PLDMName"] = "Plandome";
  t.FeatureMaxLength("WRNTName", "4");
  t.FeatureMaxLength("PLDMName", "5");
}

// One setup feeds three items, so a case shows which of them a missing setting silences.
struct CustomerCase {
  const char* name;
  Setup setup;
  std::string sfna, ssna, mscf;
};
// The switch, the warrant name, the family and the form job each silence all three items. A
// missing Plandome name stops only SFNA, and missing limits stop SFNA and SSNA but not MSCF, whose
// value is the fixed ON.
const CustomerCase kCustomer[] = {
    {"AnsiCut", Customer, Attr("SFNA", "Pland"), Attr("SSNA", "Warr"), Attr("MSCF", "ON")},
    {"Utf8Cut",
     [](ItemTest& t) {
       Customer(t);
       t.Utf8(true);
     },
     Attr("SFNA", "Pland"), Attr("SSNA", "Warr"), Attr("MSCF", "ON")},
    {"FitsWhole",
     [](ItemTest& t) {
       Customer(t);
       // "Plandome" has exactly 8 characters, so a limit equal to the length must not cut.
       t.FeatureMaxLength("PLDMName", "8");
     },
     Attr("SFNA", "Plandome"), Attr("SSNA", "Warr"), Attr("MSCF", "ON")},
    {"SwitchOff",
     [](ItemTest& t) {
       Customer(t);
       t.m_mgr.options["pfsst_KV7731"] = "Off";
     },
     "", "", ""},
    {"NoWarrantName",
     [](ItemTest& t) {
       Customer(t);
       t.m_mgr.options["WRNTName"] = "";
     },
     "", "", ""},
    {"Tolvar",
     [](ItemTest& t) {
       Customer(t);
       t.m_mgr.options["pfsst_DevicePF"] = "Tolvar";
     },
     "", "", ""},
    {"FormJob",
     [](ItemTest& t) {
       Customer(t);
       t.JobType("Form");
     },
     "", "", ""},
    {"NoPlandomeName",
     [](ItemTest& t) {
       Customer(t);
       // Erasing makes the option unreadable, unlike the empty WRNTName above, which is present
       // without a value.
       t.m_mgr.options.erase("PLDMName");
     },
     "", Attr("SSNA", "Warr"), Attr("MSCF", "ON")},
    {"NoLimits",
     [](ItemTest& t) {
       Customer(t);
       t.m_mgr.featureKeywords.clear();
     },
     "", "", Attr("MSCF", "ON")},
};

class CustomerTest : public ItemTest, public ::testing::WithParamInterface<CustomerCase> {};
TEST_P(CustomerTest, WritesTheCustomerValues) {
  GetParam().setup(*this);
  // The three items run on the same fixture, one after another, so none may change the options
  // that the next one reads.
  EXPECT_EQ(Run<CJclItem_SFNA>(kJclModePjlAttr, kJclPdlPlw), GetParam().sfna);
  EXPECT_EQ(Run<CJclItem_SSNA>(kJclModePjlAttr, kJclPdlPlw), GetParam().ssna);
  EXPECT_EQ(Run<CJclItem_MSCF>(kJclModePjlAttr, kJclPdlPlw), GetParam().mscf);
}
INSTANTIATE_TEST_SUITE_P(Cases, CustomerTest, ::testing::ValuesIn(kCustomer),
                         [](const auto& i) { return std::string(i.param.name); });

// --- JCID, JCRQ -------------------------------------------------------------------------

TEST_F(ItemTest, ClientIdFromTheFeatureElseTheRecord) {
  // The steps build on one another: nothing at first, then the record's value while the option is
  // empty, then the option's value although the record still holds its own.
  EXPECT_EQ(Run<CJclItem_JobClientId>(), "");
  Text(F::Reserved10, "rec-7");
  m_mgr.options["JobID"] = "";
  EXPECT_EQ(Run<CJclItem_JobClientId>(), Attr("JCID", "rec-7"));
  m_mgr.options["JobID"] = "job-42";
  EXPECT_EQ(Run<CJclItem_JobClientId>(), Attr("JCID", "job-42"));
  EXPECT_EQ(Run<CJclItem_JobClientId>(kJclModeAttrList), "@JCID=job-42\n");
  // This mode writes the id as a JOBINFO line without quotes, and PostScript output ends it with
  // CR LF instead of LF.
  EXPECT_EQ(Run<CJclItem_JobClientId>(kJclModePjl, kJclPdlPostScript),
            "@PJL JOBINFO JOBCLIENTID=job-42\r\n");
}

TEST_F(ItemTest, MailAddressWhenPresent) {
  EXPECT_EQ(Run<CJclItem_JCRQ>(), "");
  Text(F::MailAddress, "ann@example.com");
  EXPECT_EQ(Run<CJclItem_JCRQ>(), Attr("JCRQ", "ann@example.com"));
  // A UTF-8 record reaches a UTF-8 header encoded once.
  Utf8(true);
  // Set before the text, so that FC is stored as C3 BC. Encoding it a second time on the way out
  // would give C3 83 C2 BC.
  m_record->SetUtf8(true);
  Text(F::MailAddress, "j\xFCrg@example.com");
  EXPECT_EQ(Run<CJclItem_JCRQ>(), Attr("JCRQ", "j\xC3\xBCrg@example.com"));
}

// --- Comments ---------------------------------------------------------------------------

TEST_F(ItemTest, DateAndTimeOfTheLocalClock) {
  // The literals depend on the fixture's fixed clock and on a bias of zero until this test changes
  // it.
  const std::string lines = "@PJL COMMENT DATE=02/03/2024\n@PJL COMMENT TIME=09:05:07\n";
  EXPECT_EQ(Run<CJclItem_DateTime>(kJclModePjlAttr, kJclPdlPclXl), lines);
  EXPECT_EQ(Run<CJclItem_DateTime>(kJclModePjlAttr, kJclPdlHbpl), lines);
  EXPECT_EQ(Run<CJclItem_DateTime>(kJclModePjlAttr, kJclPdlPlw), "");
  EXPECT_EQ(Run<CJclItem_DateTime>(kJclModePjlAttr, kJclPdlPostScript), "");
  // The family decides for PostScript: the same call wrote nothing one step earlier and now writes
  // both lines, ended by CR LF.
  m_mgr.options["pfsst_DevicePF"] = "Tolvar";
  EXPECT_EQ(Run<CJclItem_DateTime>(kJclModePjlAttr, kJclPdlPostScript),
            "@PJL COMMENT DATE=02/03/2024\r\n@PJL COMMENT TIME=09:05:07\r\n");
  // Local time, not UTC: one hour east of UTC.
  host::setTimeZoneBias(-60);
  EXPECT_EQ(Run<CJclItem_DateTime>(kJclModePjlAttr, kJclPdlPclXl),
            "@PJL COMMENT DATE=02/03/2024\n@PJL COMMENT TIME=10:05:07\n");
}

TEST_F(ItemTest, DocumentNameComment) {
  EXPECT_EQ(Run<CJclItem_DNameComment>(), "");  // empty name: rule 9 refuses
  Text(F::DocumentName, "Minutes");
  EXPECT_EQ(Run<CJclItem_DNameComment>(), "@PJL COMMENT DNAME=Minutes\n");
  EXPECT_EQ(Run<CJclItem_DNameComment>(kJclModePjlAttr, kJclPdlPostScript), "");
  EXPECT_EQ(Run<CJclItem_DNameComment>(kJclModePjlAttr, kJclPdlPlw), "");
  // The name is read whole and cut at 260 characters.
  for (size_t length : {260, 261, 300}) {
    // 260 fits exactly, 261 is the first length to be cut, and 300 is well past the bound; all
    // three must give the same line.
    Text(F::DocumentName, std::string(length, 'm').c_str());
    EXPECT_EQ(Run<CJclItem_DNameComment>(), "@PJL COMMENT DNAME=" + std::string(260, 'm') + "\n")
        << length;
  }
  // A line break drops the comment entirely, as it does for ACNA; the part before it is not kept.
  Text(F::DocumentName, "Minutes\r\n@PJL SET HOLD=STORE");
  EXPECT_EQ(Run<CJclItem_DNameComment>(), "");
}

// --- LUNA -------------------------------------------------------------------------------

const ItemCase kLoginName[] = {
    {"UserName", [](ItemTest& t) { t.Text(F::UserName, "ann"); }, Attr("LUNA", "ann")},
    {"EscapeWins",
     [](ItemTest& t) {
       t.Text(F::UserName, "ann");
       // Both values are present, so the result shows that the escape value has priority over the
       // user name of the record.
       t.Escape(F::AttrValueLUNA, "app-user");
     },
     Attr("LUNA", "app-user")},
    {"BlankIsUnknownUser", [](ItemTest& t) { t.Text(F::UserName, "   "); },
     Attr("LUNA", "UnknownUser")},
    {"EmptyNothing", [](ItemTest& t) { t.Text(F::UserName, ""); }, ""},
    {"LongNameCutAsDocumentNames",
     [](ItemTest& t) { t.Text(F::UserName, std::string(300, 'u').c_str()); },
     Attr("LUNA", std::string(260, 'u'))},
    {"FormNothing",
     [](ItemTest& t) {
       // The user name alone is enough for a line, so the empty result comes from the job type.
       t.Text(F::UserName, "ann");
       t.JobType("Form");
     },
     ""},
    {"Utf8RecordBroughtToAnsi",
     [](ItemTest& t) {
       // The record holds F6 as two UTF-8 bytes, and the ANSI output must bring it back to one
       // byte.
       t.m_record->SetUtf8(true);
       t.Text(F::UserName, "J\xF6rg");
     },
     Attr("LUNA", "J\xF6rg")},
};

class LoginNameTest : public ItemTest, public ::testing::WithParamInterface<ItemCase> {};
TEST_P(LoginNameTest, WritesLuna) {
  GetParam().setup(*this);
  EXPECT_EQ(Run<CJclItem_LoginName>(), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, LoginNameTest, ::testing::ValuesIn(kLoginName), CaseName);

// --- CNAM -------------------------------------------------------------------------------

void HostDefaults(ItemTest& t) {
  // The limit of 8 lies between the two names used below: "ws-17" has 5 characters and
  // "workstation-17" has 14.
  t.MaxLength("PJLInfo", "CNAM", "8");
  t.Text(F::HostName, "ws-17");
}

const ItemCase kHostName[] = {
    {"Fits", HostDefaults, Attr("CNAM", "ws-17")},
    {"NoLimitNothing", [](ItemTest& t) { t.Text(F::HostName, "ws-17"); }, ""},
    {"TooLongIsUnknownHost",
     [](ItemTest& t) {
       HostDefaults(t);
       // A long host name is replaced and not cut. UnknownHost has 11 characters itself, so the
       // limit of 8 is not applied to the substitute.
       t.Text(F::HostName, "workstation-17");
     },
     Attr("CNAM", "UnknownHost")},
    {"TooLongInUtf8Too",
     [](ItemTest& t) {
       HostDefaults(t);
       t.Utf8(true);
       t.Text(F::HostName, "workstation-17");
     },
     Attr("CNAM", "UnknownHost")},
    {"EmptyIsUnknownHost",
     [](ItemTest& t) {
       HostDefaults(t);
       // An empty host name gets the substitute, whereas an empty user name writes no LUNA line at
       // all.
       t.Text(F::HostName, "");
     },
     Attr("CNAM", "UnknownHost")},
    {"RefusedCharactersAreUnknownHost",
     [](ItemTest& t) {
       HostDefaults(t);
       // This case sets no feature set, and the character rule holds all the same. "ws-17" fails
       // it with its lower-case letters, hyphen and digits.
       t.m_mgr.optionKeywords["PJLInfo CNAM *MinMaxSb:"] = {"41,5A"};  // A-Z only
     },
     Attr("CNAM", "UnknownHost")},
    {"FormJobStillWritten",
     [](ItemTest& t) {
       HostDefaults(t);
       // The form job that silences ACNA and LUNA does not silence CNAM.
       t.JobType("Form");
     },
     Attr("CNAM", "ws-17")},
};

class HostNameTest : public ItemTest, public ::testing::WithParamInterface<ItemCase> {};
TEST_P(HostNameTest, WritesCnam) {
  GetParam().setup(*this);
  EXPECT_EQ(Run<CJclItem_HostName>(), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, HostNameTest, ::testing::ValuesIn(kHostName), CaseName);

// --- JOBNAME ----------------------------------------------------------------------------

void JobNameDefaults(ItemTest& t) {
  // A stored kind of job is needed, since normal print and fax write no JOBNAME. The limit of 10
  // cuts "Budget 2024 draft" to "Budget 202", in the middle of the year.
  t.JobType("SecurePrint");
  t.MaxLength("PJLInfo", "JOBNAME", "10");
  t.Text(F::DocumentName, "Budget 2024 draft");
}

const ItemCase kJobName[] = {
    {"CutToLimit", JobNameDefaults, "@PJL SET JOBNAME=\"Budget 202\"\n"},
    {"NormalPrintNothing",
     [](ItemTest& t) {
       JobNameDefaults(t);
       t.JobType("NormalPrint");
     },
     ""},
    {"FaxNothing",
     [](ItemTest& t) {
       JobNameDefaults(t);
       t.JobType("Fax");
     },
     ""},
    {"StoredInMailbox",
     [](ItemTest& t) {
       JobNameDefaults(t);
       t.JobType("PrivateMailBox");
       t.Text(F::DocumentName, "Memo");
     },
     "@PJL SET JOBNAME=\"Memo\"\n"},
    {"NoLimitNothing",
     [](ItemTest& t) {
       JobNameDefaults(t);
       // Takes away the limit that JobNameDefaults has just set; without it the name is not
       // written, rather than written uncut.
       t.m_mgr.optionKeywords.clear();
     },
     ""},
    {"BlankNothing",
     [](ItemTest& t) {
       JobNameDefaults(t);
       t.Text(F::DocumentName, "  ");
     },
     ""},
    {"ManualRetrieval",
     [](ItemTest& t) {
       JobNameDefaults(t);
       t.m_mgr.options["RetrieveDocType"] = "Manual";
       // The typed name has 19 characters and is written whole, so the limit of 10 binds only the
       // document name.
       t.m_mgr.options["RetrieveDocName"] = "Kept as it is named";
     },
     "@PJL SET JOBNAME=\"Kept as it is named\"\n"},
    {"ManualRetrievalEmptyNothing",
     [](ItemTest& t) {
       JobNameDefaults(t);
       t.m_mgr.options["RetrieveDocType"] = "Manual";
       // An empty typed name does not fall back to the document name, which is still set here.
       t.m_mgr.options["RetrieveDocName"] = "";
     },
     ""},
    {"ManualRetrievalRefusedCharacters",
     [](ItemTest& t) {
       JobNameDefaults(t);
       t.m_mgr.options["RetrieveDocType"] = "Manual";
       t.m_mgr.options["RetrieveDocName"] = "kept";
       // The character rule applies to the typed name without the QV feature set; the next case
       // sets QV for the document name.
       t.m_mgr.optionKeywords["PJLInfo JOBNAME *MinMaxSb:"] = {"41,5A"};
     },
     ""},
    {"QvCharacterRules",
     [](ItemTest& t) {
       JobNameDefaults(t);
       t.m_mgr.options["pfsst_FeatureSet"] = "QV";
       t.m_mgr.optionKeywords["PJLInfo JOBNAME *MinMaxSb:"] = {"41,5A"};
     },
     ""},
    {"LineBreakNoExtraLine",
     [](ItemTest& t) {
       JobNameDefaults(t);
       // Raised from 10 so that the whole text, with the line it tries to add, is within the limit
       // and the break alone decides.
       t.MaxLength("PJLInfo", "JOBNAME", "64");
       t.Text(F::DocumentName, "a\r\n@PJL SET HOLD=STORE");
     },
     ""},
};

class JobNameTest : public ItemTest, public ::testing::WithParamInterface<ItemCase> {};
TEST_P(JobNameTest, WritesJobName) {
  GetParam().setup(*this);
  EXPECT_EQ(Run<CJclItem_JobName>(), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, JobNameTest, ::testing::ValuesIn(kJobName), CaseName);

TEST_F(ItemTest, JobNameUnderAcnaInModeOne) {
  // Mode one writes the job name under the code ACNA and without quotes, but with the same cut at
  // 10 characters.
  JobNameDefaults(*this);
  EXPECT_EQ(Run<CJclItem_JobName>(kJclModeAttrList), "@ACNA=Budget 202\n");
}

}  // namespace jclitem_identity_test
