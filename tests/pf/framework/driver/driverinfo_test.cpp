// tests/pf/framework/driver/driverinfo_test.cpp - driver, printer and job information

#include "qvpf/driverinfo.h"

#include "host/spooler.h"
#include "sample_printer.h"

#include <gtest/gtest.h>

#include <string>

namespace driverinfo_test {

// Expected file paths are built from the folder the host spooler uses, so the tests compare full
// paths and not bare file names.
const std::u16string kFolder = std::u16string(host::kDriverFolder) + u"\\";

struct ExtensionCase {
  // Becomes the suffix of the generated test name, so gtest needs it unique and made only of
  // letters, digits and underscores.
  const char* name;
  std::u16string path;
  std::u16string extension;
  bool match;
};

// Case is ignored on both sides, and only the text from the last dot of the last path component
// counts. "a.cfg.bak" therefore has the extension ".bak" and fails against ".cfg", while the dot
// in "C:\drv.cfg\readme" belongs to the folder and gives no match.
const ExtensionCase kExtensionCases[] = {
    {"Plain", u"C:\\d\\tq7140.cfg", u".cfg", true},
    {"UpperCaseFile", u"C:\\d\\TQ7140.CFG", u".cfg", true},
    {"UpperCaseExtension", u"C:\\d\\tq7140.cfg", u".CFG", true},
    {"DotOnlyInFolder", u"C:\\drv.cfg\\readme", u".cfg", false},
    {"NoDot", u"C:\\d\\readme", u".cfg", false},
    {"LastDotCounts", u"C:\\d\\a.cfg.bak", u".cfg", false},
    {"LongerExtension", u"C:\\d\\a.cfgx", u".cfg", false},
    {"Help", u"C:\\d\\tq.chm", u".chm", true},
};

class HasExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(HasExtensionTest, Matches) {
  EXPECT_EQ(Qvpf::HasExtension(GetParam().path, GetParam().extension), GetParam().match);
}
INSTANTIATE_TEST_SUITE_P(Cases, HasExtensionTest, ::testing::ValuesIn(kExtensionCases),
                         [](const auto& i) { return std::string(i.param.name); });

using DriverInfoTest = pftest::SamplePrinterTest;

TEST_F(DriverInfoTest, LevelsOfTheSampleDriver) {
  Qvpf::CDriverInfo1 one(m_printer);
  ASSERT_NE(one.GetInfo(), nullptr);
  EXPECT_EQ(std::u16string(one.GetInfo()->pName), host::kSampleDriverName);
  // Level 3 carries the driver's files, and its pDataFile is a full path with the folder included.
  Qvpf::CDriverInfo3 three(m_printer);
  ASSERT_NE(three.GetInfo(), nullptr);
  EXPECT_EQ(std::u16string(three.GetInfo()->pDataFile), kFolder + u"tq7140.gpd");
  EXPECT_EQ(Qvpf::GetDriverName(m_printer), host::kSampleDriverName);
}

// A null printer handle makes the query fail. The object then reports null rather than a partly
// filled structure, and the string helpers report the same failure as an empty string.
TEST_F(DriverInfoTest, FailedQueryHoldsNothing) {
  Qvpf::CDriverInfo3 three(nullptr);
  EXPECT_EQ(three.GetInfo(), nullptr);
  EXPECT_EQ(Qvpf::GetDriverName(nullptr), u"");
  EXPECT_EQ(Qvpf::FindDependentFile(nullptr, u".cfg"), u"");
}

TEST_F(DriverInfoTest, FindDependentFileTakesFirstInListOrder) {
  EXPECT_EQ(Qvpf::FindDependentFile(m_printer, u".cfg"), kFolder + u"tq7140.cfg");
  EXPECT_EQ(Qvpf::FindDependentFile(m_printer, u".CFG"), kFolder + u"tq7140.cfg");
  EXPECT_EQ(Qvpf::FindDependentFile(m_printer, u".dll"), kFolder + u"tq7140res.dll");
  EXPECT_EQ(Qvpf::FindDependentFile(m_printer, u".chm"), kFolder + u"tq7140.chm");
  // Removing the help file between two lookups shows that each call asks the spooler again, since
  // a remembered answer would still return the .chm path.
  host::removeSampleHelpFile();
  EXPECT_EQ(Qvpf::FindDependentFile(m_printer, u".chm"), u"");
  EXPECT_EQ(Qvpf::FindDependentFile(m_printer, u".gpd"), u"") << "the data file is no dependent";
}

TEST_F(DriverInfoTest, PrinterInfoRefreshSeesChanges) {
  Qvpf::CPrinterInfoBuf info(m_printer, 2);
  // Construction alone queries nothing, so Get returns null until a Refresh has succeeded.
  EXPECT_EQ(info.Get<PRINTER_INFO_2W>(), nullptr);
  ASSERT_TRUE(info.Refresh());
  const PRINTER_INFO_2W* pi = info.Get<PRINTER_INFO_2W>();
  EXPECT_EQ(std::u16string(pi->pPrinterName), host::kSamplePrinterName);
  EXPECT_EQ(std::u16string(pi->pDriverName), host::kSampleDriverName);

  // The copy is shallow: its string pointers still lead into the buffer held by info. It has to be
  // handed to SetPrinterW before the next Refresh, which may replace that buffer.
  PRINTER_INFO_2W change = *pi;
  change.pComment = const_cast<LPWSTR>(u"second floor");
  ASSERT_TRUE(SetPrinterW(m_printer, 2, reinterpret_cast<LPBYTE>(&change), 0));
  ASSERT_TRUE(info.Refresh());
  // The structure is fetched again because pi may no longer be valid after the second Refresh.
  EXPECT_EQ(std::u16string(info.Get<PRINTER_INFO_2W>()->pComment), u"second floor");

  // Without an explicit level the buffer asks for level 4.
  Qvpf::CPrinterInfoBuf level4(m_printer);
  EXPECT_EQ(level4.GetLevel(), 4u);
  ASSERT_TRUE(level4.Refresh());
  EXPECT_EQ(std::u16string(level4.Get<PRINTER_INFO_4W>()->pPrinterName), host::kSamplePrinterName);

  // Level 77 is no printer information level, so Refresh fails and Get stays null whatever type is
  // asked for.
  Qvpf::CPrinterInfoBuf bad(m_printer, 77);
  EXPECT_FALSE(bad.Refresh());
  EXPECT_EQ(bad.Get<BYTE>(), nullptr);
}

TEST_F(DriverInfoTest, JobInfoRefreshSeesChanges) {
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"letter"), nullptr, const_cast<LPWSTR>(u"RAW")};
  DWORD id = StartDocPrinterW(m_printer, 1, reinterpret_cast<LPBYTE>(&doc));
  // StartDocPrinterW returns the new job's id, or 0 when it fails.
  ASSERT_NE(id, 0u);
  Qvpf::CJobInfoBuf job(m_printer, id, 1);
  ASSERT_TRUE(job.Refresh());
  EXPECT_EQ(job.Get<JOB_INFO_1W>()->JobId, id);
  EXPECT_EQ(std::u16string(job.Get<JOB_INFO_1W>()->pDocument), u"letter");

  // As with the printer structure, the copied pointers refer to the buffer in job, so SetJobW must
  // come before the next Refresh.
  JOB_INFO_1W change = *job.Get<JOB_INFO_1W>();
  change.pDocument = const_cast<LPWSTR>(u"renamed");
  ASSERT_TRUE(SetJobW(m_printer, id, 1, reinterpret_cast<LPBYTE>(&change), 0));
  ASSERT_TRUE(job.Refresh());
  EXPECT_EQ(std::u16string(job.Get<JOB_INFO_1W>()->pDocument), u"renamed");
  // The document is ended only after the last query on the job, so the job is still open while it
  // is read and renamed.
  EndDocPrinter(m_printer);

  Qvpf::CJobInfoBuf missing(m_printer, id + 100, 1);
  EXPECT_FALSE(missing.Refresh());
  EXPECT_EQ(missing.Get<JOB_INFO_1W>(), nullptr);
}

}  // namespace driverinfo_test
