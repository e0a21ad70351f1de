// tests/pf/jobticket/jclitem_hostile_test.cpp - line breaks, quotes, escapes and NULs in
// every text the identity, accounting, stored-job and fax items write: each item keeps
// to its own well-formed lines and no line of the text's making appears.
#include "qvjobticket/jclitem_account.h"
#include "qvjobticket/jclitem_fax.h"
#include "qvjobticket/jclitem_identity.h"
#include "qvjobticket/jclitem_storedjob.h"

#include "jclitem_testing.h"

#include <functional>
#include <string>
#include <vector>

namespace jclitem_hostile_test {

using namespace Qvpf;
using namespace jclitem_testing;
namespace F = JobInfoField;

// The text is a std::string rather than a C string because one entry holds a NUL inside it. The
// name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct Hostile {
  const char* name;
  std::string text;
};
// A harmless x opens each text, so a value that is kept is not blank. The NUL entry gives its
// length, 22 = 3 + 19, because the constructor without a length would stop after the x. The last
// literal is split because \x9B2 would otherwise be read as one hex escape.
const Hostile kHostile[] = {
    {"CrLf", "x\r\n@PJL SET INJECTED=1"},
    {"Lf", "x\n@PJL SET INJECTED=1"},
    {"Cr", "x\r@PJL SET INJECTED=1"},
    {"Quote", "x\" INJECTED=\"1"},
    {"QuoteAndLf", "x\"\n@PJL SET INJECTED=1"},
    {"Escape", "x\x1B%-12345X@PJL SET INJECTED=1"},
    {"Nul", std::string("x\0\n@PJL SET INJECTED=1", 22)},
    // C1 controls as UTF-8: NEL, a line break to some readers, and CSI.
    {"NextLine", "x\xC2\x85@PJL SET INJECTED=1"},
    {"ControlSequence",
     "x\xC2\x9B"
     "2J"},
};

struct ItemRun {
  const char* name;
  // An upper bound, not an exact count: an item that refuses the text writes nothing and still
  // passes.
  size_t maxLines;
  std::function<std::string(ItemTest&, int32_t mode)> run;
};
// The lambda takes the fixture as an argument and captures nothing, since the table that holds it
// lives longer than any one test's fixture.
template <class T>
ItemRun Item(const char* name, size_t maxLines) {
  return {name, maxLines, [](ItemTest& t, int32_t mode) { return t.Run<T>(mode); }};
}
// Built on the first call and shared by all the tests after it; std::function hides the item types
// so that one loop can run them.
const std::vector<ItemRun>& Items() {
  static const std::vector<ItemRun> items = {
      Item<CJclItem_DocumentName>("ACNA", 1),
      Item<CJclItem_SFNA>("SFNA", 1),
      Item<CJclItem_SSNA>("SSNA", 1),
      Item<CJclItem_MSCF>("MSCF", 1),
      Item<CJclItem_JobClientId>("JCID", 1),
      Item<CJclItem_JCRQ>("JCRQ", 1),
      Item<CJclItem_DateTime>("DateTime", 2),
      Item<CJclItem_DNameComment>("DNAME", 1),
      Item<CJclItem_LoginName>("LUNA", 1),
      Item<CJclItem_HostName>("CNAM", 1),
      Item<CJclItem_JobName>("JOBNAME", 1),
      Item<CJclItem_JobOwner>("JOAU", 1),
      Item<CJclItem_JobOwnerPassword>("JOEP", 1),
      Item<CJclItem_AccountId>("DAID", 1),
      Item<CJclItem_BillingAccount>("ACID", 2),
      Item<CJclItem_StoredJob>("Hold", 5),
      Item<CJclItem_StoredJobUser>("USERNAME", 1),
      Item<CJclItem_FaxECM>("FAECM", 1),
      Item<CJclItem_Fax>("Fax", 7),
  };
  return items;
}

// Whether \p line is one of the forms the writers make, with its value closed.
bool WellFormed(const std::string& line, bool utf8) {
  // The cast matters where char is signed: 0xE9 would be negative and count as a control byte. The
  // loop after this one masks the byte that follows C2, so C2 85 is refused (0x85 & 0xE0 is 0x80)
  // while C2 A9 passes.
  for (const char c : line) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return false;
  }
  // In UTF-8 output no C1 control either (in ANSI output those bytes are characters).
  for (size_t i = 0; utf8 && i + 1 < line.size(); ++i)
    if (line[i] == '\xC2' && (static_cast<unsigned char>(line[i + 1]) & 0xE0) == 0x80) return false;
  // Exactly two quotes with one at the end means that the value is closed and has none inside; a
  // quote let through from the text makes the count three or more.
  size_t quotes = 0;
  for (const char c : line) quotes += c == '"';
  // Must come before the general SET test, which would accept a JOBATTR line without any quotes.
  if (line.rfind("@PJL SET JOBATTR=\"@", 0) == 0) return quotes == 2 && line.back() == '"';
  // These lines carry unquoted values, so a quote in them closes nothing and only the control-byte
  // tests apply.
  if (line.rfind("@PJL COMMENT ", 0) == 0 || line.rfind("@PJL JOBINFO ", 0) == 0) return true;
  if (line.rfind("@PJL SET ", 0) == 0) return quotes == 0 || (quotes == 2 && line.back() == '"');
  return line.size() > 1 && line[0] == '@' && quotes == 0;  // mode 1
}

class HostileTest : public ItemTest, public ::testing::WithParamInterface<Hostile> {
 public:
  // Runs again for each combination on the same fixture, so it sets every field and option that it
  // uses anew.
  void Fill(const std::string& text, const char* jobType) {
    // Record texts hold their bytes up to the terminator that SetData adds.
    auto raw = [&](uint32_t field) {
      // The size counts the appended terminator and any NUL inside the text: the Nul entry hands
      // over 23 bytes.
      std::string bytes = text + '\0';
      ASSERT_TRUE(m_record->SetData(field, bytes.data(), static_cast<uint32_t>(bytes.size())));
    };
    for (uint32_t field : {F::DocumentName, F::UserName, F::HostName, F::Reserved10, F::MailAddress,
                           F::SecurePrintUserId, F::FaxData})
      raw(field);
    for (uint32_t field : {F::AttrValueJOAU, F::AttrValueACID, F::AttrValueLUNA}) {
      // Escape comes first so that the field counts as an escape value; raw then replaces its text
      // with the full bytes. Text alone would be ignored, as EscapeWithoutFlagIgnored in the
      // identity tests shows for ACNA.
      Escape(field, "");
      raw(field);
    }
    JobType(jobType);
    Text(F::SecurePrintPasscode, "1234");
    for (const char* option : {"MailboxNumber", "SenderName", "JobID", "RetrieveDocName",
                               "JobOwnerName_User", "PLDMName", "WRNTName"})
      m_mgr.options[option] = text;
    // These switches turn items on. An item left off writes nothing and would pass without having
    // met the text.
    m_mgr.options["AccountingSystem"] = "UseAccounting";
    m_mgr.options["AccountMode"] = "User";
    m_mgr.options["SpecifyJobOwnerName_User"] = "EnterName";
    m_mgr.options["pfsst_KV7731"] = "On";
    m_mgr.options["Sender"] = "EnterSenderName";
    m_mgr.options["FaxCoverPage"] = "Attach";
    // Several items write nothing without a limit, and 64 is above the longest text here (29
    // bytes), so no hostile tail is lost to cutting.
    for (const char* code : {"ACNA", "CNAM", "JOAU", "JOBNAME"}) MaxLength("PJLInfo", code, "64");
    FeatureMaxLength("SenderName", "64");
    FeatureMaxLength("PLDMName", "64");
    FeatureMaxLength("WRNTName", "64");
  }
};

TEST_P(HostileTest, EachItemKeepsToItsOwnLines) {
  for (const char* family : {"Standard", "Tolvar"}) {
    for (const char* jobType : {"SecurePrint", "Fax", "SaveToMailBox"}) {
      for (bool utf8 : {false, true}) {
        Fill(GetParam().text, jobType);
        m_mgr.options["pfsst_DevicePF"] = family;
        m_mgr.keywords["*CapSupport_UTF8:"] = utf8 ? "True" : "False";
        Utf8(utf8);
        for (int32_t mode : {kJclModeAttrList, kJclModePjlAttr}) {
          for (const auto& item : Items()) {
            const std::string out = item.run(*this, mode);
            const auto lines = SplitLines(out, "\n");
            SCOPED_TRACE(std::string(item.name) + " " + family + " " + jobType +
                         (utf8 ? " utf8" : " ansi") + " mode " + std::to_string(mode));
            EXPECT_LE(lines.size(), item.maxLines) << out;
            for (const auto& line : lines) {
              EXPECT_TRUE(WellFormed(line, utf8)) << line;
              // WellFormed alone is not enough: @PJL SET INJECTED=1 has no quotes and would pass
              // as an ordinary SET line. The same words inside a value are allowed, since only the
              // start of the line is compared.
              EXPECT_NE(line.rfind("@PJL SET INJECTED", 0), 0u) << line;
            }
            // back() must not be called on an empty string, and an item may rightly write nothing.
            if (!out.empty()) {
              EXPECT_EQ(out.back(), '\n');
            }
          }
        }
      }
    }
  }
}
INSTANTIATE_TEST_SUITE_P(Texts, HostileTest, ::testing::ValuesIn(kHostile),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace jclitem_hostile_test
