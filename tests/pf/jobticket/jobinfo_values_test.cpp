// tests/pf/jobticket/jobinfo_values_test.cpp - the job keys of the comment trailer, mapped
// from the render module's job values

#include "jobinfo_lines.h"
#include "qvjobticket/jobinfo_comments.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Qvpf;

// The comment texts of a record with one example page and the job values \p in.
std::vector<std::string> LinesOfJob(const JobInfoJobInput& in) {
  JobInfoComments* r = JobInfoNewComments();
  // An ASSERT cannot be used in a function that returns a value, so the null case is reported here
  // and left by the return below.
  EXPECT_NE(r, nullptr);
  if (r == nullptr) return {};
  // The page goes in before the job values, as in a real trailer, so that the page lines and the
  // page count are present too.
  EXPECT_EQ(JobInfoAppendPage(r, pftest::JobInfoExamplePage()), 0);
  JobInfoApplyJobValues(r, in);
  auto lines = pftest::JobInfoLines(r);
  // The lines are strings with their own storage, so the record can be freed before they are
  // returned.
  JobInfoFreeComments(r);
  return lines;
}

// Gives each case the same plain job, so a row needs to set only the values it is about.
JobInfoJobInput BaseJob() {
  JobInfoJobInput in = pftest::JobInfoExampleJob();
  in.protocolVersion = 0x020000;
  return in;
}

// One row of the table: a change to the base job, the lines it must produce and the keys it must
// suppress.
struct JobCase {
  const char* name;
  // Runs on a fresh copy of the base job, so no row sees the changes of another.
  std::function<void(JobInfoJobInput&)> set;
  // Whole lines, value included. For example, three uncollated copies of a secure job give
  // JOBCOPIES=1 and PAGECOPIES=3, while collated ones give 3 and 1.
  std::vector<std::string> present;
  // Keys without a value, so the line must be missing whatever it would say. A fax job drops
  // STAPLE and PUNCH even with both switched on, and a booklet threshold of 0 drops BOOKLETTYPE
  // altogether.
  std::vector<std::string> absentKeys;
};

class JobInfoJobValuesTest : public ::testing::TestWithParam<JobCase> {};

TEST_P(JobInfoJobValuesTest, WritesTheMappedLines) {
  const JobCase& c = GetParam();
  JobInfoJobInput in = BaseJob();
  c.set(in);
  const auto lines = LinesOfJob(in);
  for (const std::string& want : c.present) EXPECT_TRUE(pftest::HasLine(lines, want)) << want;
  for (const std::string& key : c.absentKeys) EXPECT_FALSE(pftest::HasKeyLine(lines, key)) << key;
}

// The sheet estimates can be worked out by hand. FaxWithCover: 2 sheets plus the cover make 3, and
// the 4 copies do not count. Booklet: 10 pages at 4 to a sheet need 3 sheets, times 2 copies make
// 6. Poster: 3 sheets times 2 by 2 make 12. EstimateCapped: the product does not fit into 32 bits
// and stays at 4294967295 instead of wrapping round.
const JobCase kJobCases[] = {
    {"SecureUncollated", [](JobInfoJobInput& j) { j.jobType = 1, j.copies = 3; },
     {"STOREDJOBTYPE=SECURITY", "JOBCOPIES=1", "PAGECOPIES=3", "ESTIMATEDSHEETS=3"},
     {}},
    {"SecureCollated", [](JobInfoJobInput& j) { j.jobType = 1, j.copies = 3, j.collate = 1; },
     {"STOREDJOBTYPE=SECURITY", "JOBCOPIES=3", "PAGECOPIES=1"},
     {}},
    {"DriverRepeats",
     [](JobInfoJobInput& j) { j.copies = 3, j.collate = 1, j.driverRepeatsCopies = 1; },
     {"JOBCOPIES=1", "PAGECOPIES=1"},
     {}},
    {"ProofOfTwo", [](JobInfoJobInput& j) { j.jobType = 2, j.copies = 2; },
     {"STOREDJOBTYPE=PROOF", "JOBCOPIES=2", "PAGECOPIES=1"},
     {}},
    {"Fax", [](JobInfoJobInput& j) { j.jobType = 6, j.stapleOn = 1, j.punchOn = 1; },
     {"JOBTYPE=DIRECTFAX", "STOREDJOBTYPE=IMMEDIATE"},
     {"STAPLE", "PUNCH"}},
    {"FaxOutputDeferred",
     [](JobInfoJobInput& j) { j.faxOn = 1, j.faxSendMode = 0, j.faxDeferred = 1; },
     {"JOBTYPE=DIRECTFAX", "STOREDJOBTYPE=DELAY"},
     {"STAPLE"}},
    {"FaxSendModeOneIsPrint", [](JobInfoJobInput& j) { j.faxOn = 1, j.faxSendMode = 1; },
     {"JOBTYPE=PRINT", "STAPLE=OFF"},
     {}},
    {"FaxWithCover",
     [](JobInfoJobInput& j) { j.faxOn = 1, j.faxCoverPage = 1, j.copies = 4, j.sheets = 2; },
     {"ESTIMATEDSHEETS=3"},
     {}},
    {"StoredTypes", [](JobInfoJobInput& j) { j.jobType = 4; },
     {"STOREDJOBTYPE=PRIVATEMAILBOX"},
     {}},
    {"Booklet",
     [](JobInfoJobInput& j) { j.booklet = 1, j.bookletPages = 10, j.copies = 2, j.duplexCode = 2; },
     {"DUPLEXTYPE=TUMBLE", "ESTIMATEDSHEETS=6", "BOOKLETTYPE=TYPE[NONEDIVIDE]"},
     {}},
    {"BookletAutoDivide",
     [](JobInfoJobInput& j) { j.booklet = 1, j.bookletDivision = 1, j.bookletThreshold = 5; },
     {"BOOKLETTYPE=TYPE[AUTODIVIDE]:THRESHOLD[5]"},
     {}},
    {"BookletThresholdZero",
     [](JobInfoJobInput& j) { j.booklet = 1, j.bookletDivision = 1, j.bookletThreshold = 0; },
     {},
     {"BOOKLETTYPE"}},
    {"Poster",
     [](JobInfoJobInput& j) { j.poster = 1, j.posterAcross = 2, j.posterDown = 2, j.sheets = 3; },
     {"POSTER=4", "ESTIMATEDSHEETS=12"},
     {}},
    {"EstimateCapped", [](JobInfoJobInput& j) { j.copies = 32767, j.sheets = 0xFFFFFFFFu; },
     {"ESTIMATEDSHEETS=4294967295"},
     {}},
    {"Duplex", [](JobInfoJobInput& j) { j.duplexCode = 2; }, {"DUPLEXTYPE=DUPLEX"}, {}},
    {"ShortEdge", [](JobInfoJobInput& j) { j.duplexCode = 1; }, {"DUPLEXTYPE=TUMBLE"}, {}},
    {"Colour", [](JobInfoJobInput& j) { j.colorMode = 2; }, {"COLORMODE=COLOR"}, {}},
    {"AutoDualColour", [](JobInfoJobInput& j) { j.colorMode = 0, j.dualColor = 3; },
     {"COLORMODE=BICOLOR"},
     {}},
    {"AutoColour", [](JobInfoJobInput& j) { j.colorMode = 0; }, {"COLORMODE=COLOR"}, {}},
    {"OtherColour", [](JobInfoJobInput& j) { j.colorMode = 4; }, {"COLORMODE=UNICOLOR"}, {}},
    {"Finishing",
     [](JobInfoJobInput& j) {
       // Slip sheet code 2 gives COPY. The other four are plain switches away from the values the
       // base job writes.
       j.stapleOn = 1, j.punchOn = 1, j.reverseOrder = 1, j.tonerSave = 1, j.slipSheet = 2;
     },
     {"STAPLE=ON", "PUNCH=ON", "PAGEORDER=NTO1", "TONERSAVE=ON", "SLIPSHEET=COPY"},
     {}},
    {"PassThroughAndInvalidCount", [](JobInfoJobInput& j) { j.passThrough = 1, j.logicalValid = 0; },
     {"PASSTHROUGH=ON"},
     {"LOGICALPAGES"}},
    {"ExtendedOff",
     [](JobInfoJobInput& j) {
       // The extended switch is not set here, so none of these values may reach the trailer,
       // although several of them would give a line with the switch on.
       j.staplePosition = 0x101, j.punchOn = 1, j.saddleStitch = 1, j.mixedSize = 1,
       j.bindingEdge = 1, j.emphasis = 1, j.pagesPerSheet = 2, j.nupOrder = 1;
     },
     {},
     {"ORIENTATION", "NUPEX", "SADDLESTAPLE", "STAPLEEX", "PUNCHEX", "MIXEDSIZETYPE",
      "BINDMARGIN", "CUD"}},
    {"ExtendedOn",
     [](JobInfoJobInput& j) {
       // The switch lets all of these lines through. Landscape with rotation code 1 gives
       // ROTATEDLANDSCAPE, and hole code 1 means four holes, not one.
       j.extended = 1, j.landscape = 1, j.rotationCode = 1, j.pagesPerSheet = 4, j.nupOrder = 5,
       j.saddleStitch = 1, j.staplePosition = 0xA0A, j.punchOn = 1, j.punchHoles = 1,
       j.punchLocation = 0x404, j.mixedSize = 3, j.bindingEdge = 3, j.emphasis = 2;
     },
     {"ORIENTATION=ROTATEDLANDSCAPE", "NUPEX=LEFTTHENDOWN", "SADDLESTAPLE=ON",
      "STAPLEEX=BOTTOMQUAD", "PUNCHEX=HOLES[FOUR]:LOCATION[RIGHT]", "MIXEDSIZETYPE=TYPE2",
      "BINDMARGIN=TOP", "CUD=ON"},
     {}},
    {"ExtendedShortForms",
     [](JobInfoJobInput& j) {
       // Codes without a text drop their line: order 3 with three pages per sheet, staple position
       // 0x105, mixed size 0 and binding edge 9. Hole code 3 gives COIL and leaves out the
       // LOCATION part despite the position set. SADDLESTAPLE and CUD are written as OFF instead
       // of being dropped.
       j.extended = 1, j.rotationCode = 2, j.pagesPerSheet = 3, j.nupOrder = 3,
       j.staplePosition = 0x105, j.punchOn = 1, j.punchHoles = 3, j.punchLocation = 0x505,
       j.mixedSize = 0, j.bindingEdge = 9;
     },
     {"ORIENTATION=ROTATEDPORTRAIT", "SADDLESTAPLE=OFF", "PUNCHEX=HOLES[COIL]", "CUD=OFF"},
     {"NUPEX", "STAPLEEX", "MIXEDSIZETYPE", "BINDMARGIN"}},
    {"ExtendedPunchOff",
     [](JobInfoJobInput& j) { j.extended = 1, j.punchHoles = 0, j.punchLocation = 0x101; },
     {"ORIENTATION=PORTRAIT"},
     {"PUNCHEX"}},
};

// The row names become test names, so two rows must not share one.
INSTANTIATE_TEST_SUITE_P(Cases, JobInfoJobValuesTest, ::testing::ValuesIn(kJobCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JobInfoJobValues, VersionTextFromTheProtocolVersion) {
  JobInfoJobInput in = BaseJob();
  // Each byte is one part of the version: 0x02, 0x01 and 0x00 read as 2.1.0.
  in.protocolVersion = 0x020100;
  const auto lines = LinesOfJob(in);
  // Guards the index below. The language line comes third, after VERSION and BEGIN.
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(lines[2], "PDLTYPE=PDL[PCLXL]:VERSION[2.1.0]");
}

}  // namespace
