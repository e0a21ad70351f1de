// tests/pf/jobticket/jclitem_jobinfo_test.cpp - the job-information comment block of
// PostScript jobs outside the Tolvar family.
#include "qvjobticket/jclitem_jobinfo.h"

#include "jclitem_testing.h"

#include <map>
#include <string>

namespace jclitem_jobinfo_test {

using namespace Qvpf;
using namespace jclitem_testing;

// Each expected block opens with these two lines and closes with kEnd, even when nothing stands
// between them. The CR LF endings are those of PostScript output.
const std::string kHead =
    "@PJL COMMENT QVJOBINFO VERSION=1.3.0\r\n"
    "@PJL COMMENT QVJOBINFO BEGIN\r\n";
const std::string kEnd = "@PJL COMMENT QVJOBINFO END\r\n";

std::string Key(const std::string& key, const std::string& value) {
  return "@PJL COMMENT QVJOBINFO " + key + "=" + value + "\r\n";
}

// The body lists only the lines between the frame, in the order in which the item must write them.
struct BlockCase {
  const char* name;
  std::map<std::string, std::string> options;
  std::string body;  // between BEGIN and END
};

// The base of the print, fax and form cases. It must be defined above kBlocks, which copies it
// during static initialisation, and that runs from top to bottom within a file.
const std::map<std::string, std::string> kPrint = {
    {"OutputPSLevel", "3"},  {"JobType", "Print"},        {"Copies", "3"},
    {"Collate", "Off"},      {"DeviceCollate", "True"},   {"Duplex", "DuplexLongEdge"},
    {"OutputColor", "Auto"}, {"MultipleUp", "4Up"},       {"PageLayout", "Normal"},
    {"StapleInMenu", "Off"}, {"PunchHoleInMenu", "None"},
};

// Takes the base by value, so the shared map stays as it is. It can replace or add an option but
// not remove one; cases that need an option missing list their own.
std::map<std::string, std::string> With(std::map<std::string, std::string> base,
                                        const std::map<std::string, std::string>& changes) {
  // Indexing overwrites a key that is already there, which insert would leave alone.
  for (const auto& [k, v] : changes) base[k] = v;
  return base;
}

// An option that is missing or unreadable drops its own line and leaves the others. For 3 copies,
// collation off gives 1 job copy and 3 page copies, device collation gives 3 and 1, and driver
// collation gives 1 and 1; without all three options neither line appears. Fax and form jobs keep
// only the type, colour and pages-per-sheet lines. The automatic booklet threshold is the text
// after the last underscore, so Sheets_5_20 gives 20 and a plain 20 gives none.
const BlockCase kBlocks[] = {
    {"CollateOffThreeCopies", kPrint,
     Key("PDLTYPE", "PDL[POSTSCRIPT]:VERSION[3]") + Key("JOBTYPE", "PRINT") +
         Key("JOBCOPIES", "1") + Key("PAGECOPIES", "3") + Key("DUPLEXTYPE", "DUPLEX") +
         Key("COLORMODE", "COLOR") + Key("NUP", "4") + Key("BOOKLETTYPE", "TYPE[NOBOOKLET]") +
         Key("STAPLE", "OFF") + Key("PUNCH", "OFF")},
    {"FaxIsShort", With(kPrint, {{"JobType", "Fax"}}),
     Key("PDLTYPE", "PDL[POSTSCRIPT]:VERSION[3]") + Key("JOBTYPE", "DIRECTFAX") +
         Key("COLORMODE", "COLOR") + Key("NUP", "4")},
    {"FormIsShort", With(kPrint, {{"JobType", "Form"}, {"OutputColor", "Mono"}}),
     Key("PDLTYPE", "PDL[POSTSCRIPT]:VERSION[3]") + Key("JOBTYPE", "FORMREGISTRATION") +
         Key("COLORMODE", "UNICOLOR") + Key("NUP", "4")},
    {"NothingReadable", {}, ""},
    {"JobTypeUnreadableNotShort",
     {{"Duplex", "None"}, {"StapleInMenu", "1Staple"}},
     Key("DUPLEXTYPE", "SIMPLEX") + Key("STAPLE", "ON")},
    {"DeviceCollate",
     {{"Copies", "3"}, {"Collate", "On"}, {"DeviceCollate", "True"}},
     Key("JOBCOPIES", "3") + Key("PAGECOPIES", "1")},
    {"DriverCollate",
     {{"Copies", "3"}, {"Collate", "On"}, {"DeviceCollate", "False"}},
     Key("JOBCOPIES", "1") + Key("PAGECOPIES", "1")},
    {"CopiesNeedAllThree", {{"Copies", "3"}, {"Collate", "Off"}}, ""},
    {"BookletLayoutTumbles",
     {{"BookletLayout", "On"}, {"Duplex", "None"}},
     Key("DUPLEXTYPE", "TUMBLE")},
    {"ShortEdge", {{"Duplex", "DuplexShortEdge"}}, Key("DUPLEXTYPE", "TUMBLE")},
    {"GrayAndDualColor",
     {{"OutputColor", "Gray"}, {"MultipleUp", "8Up"}},
     Key("COLORMODE", "GRAYSCALE") + Key("NUP", "1")},
    {"DualColor",
     {{"OutputColor", "DualColorMagenta"}, {"MultipleUp", "16Up"}},
     Key("COLORMODE", "BICOLOR") + Key("NUP", "16")},
    {"BookletAutoThreshold",
     {{"PageLayout", "Booklet"}, {"Divide", "AutoSubsets"}, {"MaxBookletNumber", "Sheets_5_20"}},
     Key("BOOKLETTYPE", "TYPE[AUTODIVIDE]:THRESHOLD[20]")},
    {"BookletAutoWithoutUnderscore",
     {{"PageLayout", "Booklet"}, {"Divide", "AutoSubsets"}, {"MaxBookletNumber", "20"}},
     Key("BOOKLETTYPE", "TYPE[AUTODIVIDE]")},
    {"BookletManualThreshold",
     {{"PageLayout", "Booklet"}, {"Divide", "CustomSubsets"}, {"SheetsPerSubsets", "7"}},
     Key("BOOKLETTYPE", "TYPE[MANUALDIVIDE]:THRESHOLD[7]")},
    {"BookletManualNoThreshold",
     {{"PageLayout", "Booklet"}, {"Divide", "CustomSubsets"}},
     Key("BOOKLETTYPE", "TYPE[MANUALDIVIDE]")},
    {"BookletNoDivide",
     {{"PageLayout", "Booklet"}, {"Divide", "Off"}},
     Key("BOOKLETTYPE", "TYPE[NONEDIVIDE]")},
    {"BookletDivideUnreadable",
     {{"PageLayout", "Booklet"}, {"StapleInMenu", "Off"}, {"PunchHoleInMenu", "2Holes"}},
     Key("STAPLE", "OFF") + Key("PUNCH", "ON")},
    {"HostileOptionNoLine",
     {{"OutputPSLevel", "3\r\n@PJL SET HOLD=STORE"}, {"MultipleUp", "2Up"}},
     Key("NUP", "2")},
};

class JobInfoTest : public ItemTest, public ::testing::WithParamInterface<BlockCase> {};
TEST_P(JobInfoTest, WritesTheBlock) {
  // Replaces the whole map instead of adding to it, so nothing the fixture may have put there
  // reaches the block. The family is then unset, and the block is still expected.
  m_mgr.options = GetParam().options;
  EXPECT_EQ(Run<CJclItem_JobInfoComments>(kJclModePjlAttr, kJclPdlPostScript),
            kHead + GetParam().body + kEnd);
}
INSTANTIATE_TEST_SUITE_P(Cases, JobInfoTest, ::testing::ValuesIn(kBlocks),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ItemTest, JobInfoBlockOnlyForPostScriptOutsideTolvar) {
  // One readable option is enough to tell a block that was refused from a block with an empty
  // body.
  m_mgr.options = {{"MultipleUp", "2Up"}};
  EXPECT_EQ(Run<CJclItem_JobInfoComments>(kJclModePjlAttr, kJclPdlPclXl), "");
  EXPECT_EQ(Run<CJclItem_JobInfoComments>(kJclModePjlAttr, kJclPdlPlw), "");
  // HBPL is not left out by the item; the script runs it for PostScript only.
  EXPECT_EQ(Run<CJclItem_JobInfoComments>(kJclModePjlAttr, kJclPdlHbpl),
            "@PJL COMMENT QVJOBINFO VERSION=1.3.0\n@PJL COMMENT QVJOBINFO BEGIN\n"
            "@PJL COMMENT QVJOBINFO NUP=2\n@PJL COMMENT QVJOBINFO END\n");
  // PostScript is the language that does get the block in the cases above, so the empty result
  // comes from the family alone.
  m_mgr.options["pfsst_DevicePF"] = "Tolvar";
  EXPECT_EQ(Run<CJclItem_JobInfoComments>(kJclModePjlAttr, kJclPdlPostScript), "");
}

TEST_F(ItemTest, JobInfoBlockStaysAnsiInUtf8Output) {
  Utf8(true);
  // The option's two bytes C3 A9 must leave as the single byte E9 although the output is set to
  // UTF-8, so the item converts its values itself instead of following the output encoding.
  m_mgr.options["OutputPSLevel"] = "Lev\xC3\xA9l";  // a UTF-8 option
  EXPECT_EQ(Run<CJclItem_JobInfoComments>(kJclModePjlAttr, kJclPdlPostScript),
            kHead + Key("PDLTYPE", "PDL[POSTSCRIPT]:VERSION[Lev\xE9l]") + kEnd);
}

}  // namespace jclitem_jobinfo_test
