// tests/pf/jobticket/jclitem_fax_test.cpp - the fax items: error correction, resolution,
// report, send marker, cover sheet and sender, and the prepared lines of the record.
#include "qvjobticket/jclitem_fax.h"

#include "jclitem_testing.h"

#include <random>
#include <string>

namespace jclitem_fax_test {

using namespace Qvpf;
using namespace jclitem_testing;
namespace F = JobInfoField;

// Runs the fax items against the fixture's manager and job record and compares the whole text that
// Run returns, so a missing, extra or reordered line fails a test. User choices go into
// m_mgr.options, and the prepared lines go into the record through Text. The table tests take one
// setting, or one pair of cover sheet and sender, at a time, while the others cover order, line
// ends, name cutting and the filtering of prepared lines. Options stay set within a test, so later
// expectations build on earlier ones.
class FaxTest : public ItemTest {
 public:
  void SetUp() override {
    ItemTest::SetUp();
    JobType("Fax");
  }
};

TEST_F(FaxTest, ErrorCorrectionOnlyForFaxJobs) {
  EXPECT_EQ(Run<CJclItem_FaxECM>(), "");
  m_mgr.options["ECMG3FAX"] = "On";
  EXPECT_EQ(Run<CJclItem_FaxECM>(), Attr("FAECM", "ON"));
  m_mgr.options["ECMG3FAX"] = "Off";
  EXPECT_EQ(Run<CJclItem_FaxECM>(), Attr("FAECM", "OFF"));
  // A value that is set but is not "On" counts as off, while the unset option above writes
  // nothing. The attribute list mode writes the bare attribute without the PJL command around it.
  m_mgr.options["ECMG3FAX"] = "Other";
  EXPECT_EQ(Run<CJclItem_FaxECM>(kJclModeAttrList), "@FAECM=OFF\n");
  JobType("NormalPrint");
  // Gives CJclItem_Fax a setting it would write for a fax job, so the empty result below comes
  // from the job type.
  m_mgr.options["FaxResolution"] = "Fine";
  EXPECT_EQ(Run<CJclItem_FaxECM>(), "");
  EXPECT_EQ(Run<CJclItem_Fax>(), "");
}

struct SettingCase {
  const char* feature;
  const char* option;
  std::string expected;
};
// A resolution gives two lines, the PJL resolution first and then its attribute: "Superfine600dpi"
// gives 600 and ULTRAFINE. An option outside the known ones writes nothing and does not fall back
// to a default.
const SettingCase kSettings[] = {
    {"FaxResolution", "Standard", "@PJL SET RESOLUTION=200\n" + Attr("FARE", "NORMAL")},
    {"FaxResolution", "Fine", "@PJL SET RESOLUTION=200\n" + Attr("FARE", "FINE")},
    {"FaxResolution", "Superfine400dpi", "@PJL SET RESOLUTION=400\n" + Attr("FARE", "SUPERFINE")},
    {"FaxResolution", "Superfine600dpi", "@PJL SET RESOLUTION=600\n" + Attr("FARE", "ULTRAFINE")},
    {"FaxResolution", "Draft", ""},
    {"FaxPrintReport", "Always", Attr("TRRE", "ON")},
    {"FaxPrintReport", "OnError", Attr("TRRE", "ONERROR")},
    {"FaxPrintReport", "NoReport", Attr("TRRE", "OFF")},
    {"FaxPrintReport", "Sometimes", ""},
    {"FaxSendMarker", "On", Attr("TXHE", "ON")},
    {"FaxSendMarker", "Off", Attr("TXHE", "OFF")},
    {"FaxSendMarker", "Both", ""},
    {"FaxCoverPage", "Attach", ""},  // outside the Tolvar family
};

class FaxSettingTest : public FaxTest, public ::testing::WithParamInterface<SettingCase> {};
TEST_P(FaxSettingTest, WritesItsLines) {
  m_mgr.options[GetParam().feature] = GetParam().option;
  EXPECT_EQ(Run<CJclItem_Fax>(), GetParam().expected);
}
// Test names must be unique and hold no punctuation, so feature and option are joined, as in
// "FaxSendMarkerOn". The feature alone would repeat.
INSTANTIATE_TEST_SUITE_P(Cases, FaxSettingTest, ::testing::ValuesIn(kSettings), [](const auto& i) {
  return std::string(i.param.feature) + i.param.option;
});

TEST_F(FaxTest, SettingsInOrder) {
  m_mgr.options = {
      {"FaxResolution", "Superfine600dpi"}, {"FaxPrintReport", "OnError"}, {"FaxSendMarker", "On"}};
  // The order is resolution, report, send marker. PostScript output ends each line with CR LF,
  // where the default run ends it with LF only.
  EXPECT_EQ(Run<CJclItem_Fax>(kJclModePjlAttr, kJclPdlPostScript),
            "@PJL SET RESOLUTION=600\r\n"
            "@PJL SET JOBATTR=\"@FARE=ULTRAFINE\"\r\n"
            "@PJL SET JOBATTR=\"@TRRE=ONERROR\"\r\n"
            "@PJL SET JOBATTR=\"@TXHE=ON\"\r\n");
}

struct CoverCase {
  const char* name;
  const char* cover;   // null: unreadable
  const char* sender;  // null: unreadable
  const char* senderName;
  const char* limit;  // null: no "*MaxLength:"
  std::string expected;
};
// Must stay above kCover, whose rows copy it while they are initialized in order of definition.
// These lines come last in the output, so a row without them shows that the item stopped early.
const std::string kPrepared = "@PJL SET JOBATTR=\"@FADN=0123\"\n";
// The length limit counts UTF-8 bytes even when the output is ANSI. With limit 4, "Caf" takes 3
// bytes and the two-byte accented letter would end at 5, so it is dropped whole; with limit 5 it
// fits and is written as the single byte E9. A name with control characters loses only its own
// line.
const CoverCase kCover[] = {
    {"NoneNoSender", "None", "EnterSenderName", "Ann", "20", Attr("FCSS", "OFF") + kPrepared},
    {"AttachEntered", "Attach", "EnterSenderName", "Ann", "20",
     Attr("FCSS", "ON") + Attr("FCSH", "DRIVER") + Attr("FCHN", "Ann") + kPrepared},
    {"DeviceSender", "UsePrinterSettings", "UsePrinterSettings", "Ann", "20",
     Attr("FCSS", "DEVICE") + Attr("FCSH", "DEVICE") + kPrepared},
    {"CoverUnreadableSenderStill", nullptr, "UsePrinterSettings", "Ann", "20",
     Attr("FCSH", "DEVICE") + kPrepared},
    {"SenderUnreadable", "Attach", nullptr, "Ann", "20", Attr("FCSS", "ON") + kPrepared},
    {"NoLimitStopsTheItem", "Attach", "EnterSenderName", "Ann", nullptr,
     Attr("FCSS", "ON") + Attr("FCSH", "DRIVER")},
    {"NameCutToUtf8Bytes", "Attach", "EnterSenderName", "Caf\xC3\xA9 Noir", "4",
     Attr("FCSS", "ON") + Attr("FCSH", "DRIVER") + Attr("FCHN", "Caf") + kPrepared},
    {"CutNameInAnsi", "Attach", "EnterSenderName", "Caf\xC3\xA9 Noir", "5",
     Attr("FCSS", "ON") + Attr("FCSH", "DRIVER") + Attr("FCHN", "Caf\xE9") + kPrepared},
    {"HostileNameNoLine", "Attach", "EnterSenderName", "A\r\n@PJL SET HOLD=STORE", "64",
     Attr("FCSS", "ON") + Attr("FCSH", "DRIVER") + kPrepared},
};

class FaxCoverTest : public FaxTest, public ::testing::WithParamInterface<CoverCase> {};
TEST_P(FaxCoverTest, WritesCoverAndSender) {
  const auto& c = GetParam();
  // The cover sheet and sender lines belong to this family; the last row of kSettings shows that
  // "Attach" writes nothing without it.
  m_mgr.options["pfsst_DevicePF"] = "Tolvar";
  if (c.cover != nullptr) m_mgr.options["FaxCoverPage"] = c.cover;
  if (c.sender != nullptr) m_mgr.options["Sender"] = c.sender;
  m_mgr.options["SenderName"] = c.senderName;
  if (c.limit != nullptr) FeatureMaxLength("SenderName", c.limit);
  Text(F::FaxData, "@PJL SET JOBATTR=\"@FADN=0123\"\n");
  EXPECT_EQ(Run<CJclItem_Fax>(), c.expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, FaxCoverTest, ::testing::ValuesIn(kCover),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(FaxTest, SenderNameCutAtACharacterInUtf8Output) {
  m_mgr.keywords["*CapSupport_UTF8:"] = "True";  // the Tolvar family's UTF-8 switch
  m_mgr.options["pfsst_DevicePF"] = "Tolvar";
  m_mgr.options["FaxCoverPage"] = "Attach";
  m_mgr.options["Sender"] = "EnterSenderName";
  m_mgr.options["SenderName"] = "Caf\xC3\xA9";  // 5 bytes in UTF-8
  FeatureMaxLength("SenderName", "5");
  EXPECT_EQ(Run<CJclItem_Fax>(),
            Attr("FCSS", "ON") + Attr("FCSH", "DRIVER") + Attr("FCHN", "Caf\xC3\xA9"));
  // One byte less would split the last character, so the whole character goes and "Caf" remains.
  FeatureMaxLength("SenderName", "4");
  EXPECT_EQ(Run<CJclItem_Fax>(), Attr("FCSS", "ON") + Attr("FCSH", "DRIVER") + Attr("FCHN", "Caf"));
}

TEST_F(FaxTest, PreparedLinesEndedByLineFeeds) {
  Text(F::FaxData, "@PJL SET JOBATTR=\"@FADN=0123\"\n@PJL SET JOBATTR=\"@FANM=Ann\"\n@PJL SET X");
  // The last piece, "@PJL SET X", has no line feed after it and is left out as incomplete.
  EXPECT_EQ(Run<CJclItem_Fax>(),
            "@PJL SET JOBATTR=\"@FADN=0123\"\n@PJL SET JOBATTR=\"@FANM=Ann\"\n");
  EXPECT_EQ(Run<CJclItem_Fax>(kJclModePjlAttr, kJclPdlPostScript),
            "@PJL SET JOBATTR=\"@FADN=0123\"\r\n@PJL SET JOBATTR=\"@FANM=Ann\"\r\n");
  // Pieces that are no PJL line, or hold control characters, are dropped.
  Text(F::FaxData, "junk\n@PJL SET A=1\r\n\x1B%-12345X@PJL\n@PJL SET B=\x01\n\n@PJL SET C=3\n");
  // Pieces are split at LF alone, so "@PJL SET A=1" keeps its CR and is dropped for that control
  // character, although the rest of it is a valid line.
  EXPECT_EQ(Run<CJclItem_Fax>(), "@PJL SET C=3\n");
}

TEST_F(FaxTest, FuzzedPreparedLinesGiveOnlyPjlLines) {
  // The fixed seed gives the same 200 inputs on every run, so a failure can be repeated.
  std::mt19937 random(20240203);
  const std::string alphabet = "@PJL SETA=\"\r\n\x1B\x01\x7F\xE9";
  for (int round = 0; round < 200; ++round) {
    std::string data;
    const int length = 1 + static_cast<int>(random() % 200);
    for (int i = 0; i < length; ++i) {
      // About one piece in four is the whole prefix; single characters alone would rarely form a
      // line that passes the filter.
      data += random() % 4 == 0 ? std::string("@PJL ")
                                : std::string(1, alphabet[random() % alphabet.size()]);
    }
    Text(F::FaxData, data.c_str());
    const std::string out = Run<CJclItem_Fax>();
    for (const std::string& line : SplitLines(out, "\n")) {
      ASSERT_EQ(line.rfind("@PJL ", 0), 0u) << line;
      for (const char c : line) {
        // Plain char may be signed, and then the byte E9 would be negative and fail the test
        // against 0x20, although bytes above 0x7F are allowed.
        const auto b = static_cast<unsigned char>(c);
        ASSERT_TRUE(b >= 0x20 && b != 0x7F) << line;
      }
    }
    // The output is empty when no piece passes the filter, and back() on an empty string is
    // undefined.
    if (!out.empty()) {
      ASSERT_EQ(out.back(), '\n');
    }
  }
}

}  // namespace jclitem_fax_test
