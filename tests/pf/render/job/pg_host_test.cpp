// tests/pf/render/job/pg_host_test.cpp - the sample document through the print host and
// the built plug-in, read back as a whole job: PJL header, stream header line, session,
// pages, the trailer's universal exit, job-information lines and "@PJL EOJ"

#include "job_test_base.h"
#include "render_plugin.h"

#include "host/host.h"
#include "host/printhost.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "host/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Prints through a real plug-in installation and inspects the bytes that the spooler keeps for the
// sample printer's latest job. SetUp clears all host state, then adds the device and fixes the
// command line and Windows version before installing the plug-in. The tests open a host, run the
// document from startDoc to endDoc, and only then fetch the job with JobBytes. The complete
// document is decoded into elements and counted by operator with Count, while the aborted one is
// searched as raw text.
class PrintHostJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    host::setCommandLine(u"C:\\Windows\\system32\\spoolsv.exe");
    host::setOsVersion(6, 2, 9200);
    ASSERT_FALSE(host::installRenderPlugin(host::kSamplePrinterName, QV_PDRENDER_BUILT).empty());
  }
  // Takes the newest job on the printer. No job at all and a job without bytes both come back as
  // an empty vector.
  static std::vector<uint8_t> JobBytes() {
    const auto jobs = host::jobs(host::kSamplePrinterName);
    return jobs.empty() ? std::vector<uint8_t>{} : jobs.back().bytes;
  }
  static size_t Count(const pclxl::Stream& s, uint8_t op) {
    return static_cast<size_t>(std::count_if(s.elements.begin(), s.elements.end(),
                                             [op](const pclxl::Element& e) { return e.op == op; }));
  }
};

TEST_F(PrintHostJobTest, EmptyDocumentWritesNothing) {
  auto h = pftest::openSampleHost();
  ASSERT_TRUE(h->isOpen());
  ASSERT_TRUE(h->startDoc(u"Empty"));
  EXPECT_TRUE(h->endDoc());
  EXPECT_TRUE(JobBytes().empty());
}

TEST_F(PrintHostJobTest, TwoPageDocumentIsAWholeJob) {
  auto h = pftest::openSampleHost();
  ASSERT_TRUE(h->isOpen());
  h->setBrush("ink", host::BrushSpec{});
  ASSERT_TRUE(h->startDoc(u"Sample"));
  for (int page = 0; page < 2; ++page) {
    ASSERT_TRUE(h->startPage());
    ASSERT_TRUE(h->fillPath({{{{100, 100}, {500, 100}, {500, 300}}, false, true}}, "ink"));
    ASSERT_TRUE(h->sendPage());
  }
  EXPECT_TRUE(h->endDoc());
  const pclxl::Result r = pclxl::decodeJob(JobBytes());
  ASSERT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
  // The header builder's PJL, then the stream header of class 2.0 on Windows 6.2.
  EXPECT_EQ(r.stream.pjl.rfind("\x1b%-12345X", 0), 0u);
  EXPECT_NE(r.stream.pjl.find("@PJL"), std::string::npos);
  EXPECT_EQ(r.stream.header, ") HP-PCL XL;2;1;QVXPL2-0.0.0,WINNT-6.2,XPL2DRV-6.7.5.1");
  const auto& e = r.stream.elements;
  // The fixed indexes 0 to 4 below, and size() - 2 near the end, rely on this minimum of five
  // elements.
  ASSERT_GE(e.size(), 5u);
  EXPECT_EQ(e[0].op, 0x41);  // BeginSession
  EXPECT_EQ(e[1].op, 0x48);  // OpenDataSource
  // The job-log header: stamp, document and the printer's port, device data and system,
  // driver version.
  ASSERT_EQ(e[2].op, 0x47);
  ASSERT_EQ(e[4].op, 0x47);
  const std::string stamp = e[2].find(0x81)->value.text();
  // Starts at the bracket that closes the time stamp. The time itself is not compared, because
  // this fixture does not set the clock.
  const std::string names = "][Sample][LPT1:]\"";
  // Without this check the unsigned subtraction in the next line would wrap on a short stamp.
  ASSERT_GE(stamp.size(), names.size());
  EXPECT_EQ(stamp.substr(stamp.size() - names.size()), names);
  EXPECT_NE(e[3].find(0x81)->value.text().find("[tq7140.ddd:"), std::string::npos);
  EXPECT_NE(e[4].find(0x81)->value.text().find("[PF06070501][DRV-x64]"), std::string::npos);
  EXPECT_EQ(Count(r.stream, 0x43), 2u);  // BeginPage
  EXPECT_EQ(Count(r.stream, 0x44), 2u);  // EndPage
  EXPECT_EQ(e[e.size() - 2].op, 0x49);   // CloseDataSource
  EXPECT_EQ(e.back().op, 0x42);          // EndSession
  const std::string& t = r.stream.trailer;
  EXPECT_EQ(t.rfind("\x1b%-12345X@PJL COMMENT QVJOBINFO VERSION=1.3.0\n", 0), 0u);
  EXPECT_NE(t.find("@PJL COMMENT QVJOBINFO LOGICALPAGES=2\n"), std::string::npos);
  // The two closing lines take 27 and 9 characters with their line feeds, 36 in total, so the
  // comparison covers the very end of the job.
  ASSERT_GE(t.size(), 36u);
  EXPECT_EQ(t.substr(t.size() - 36), "@PJL COMMENT QVJOBINFO END\n@PJL EOJ\n");
}

TEST_F(PrintHostJobTest, AbortedJobHasNoEndOfJob) {
  auto h = pftest::openSampleHost();
  ASSERT_TRUE(h->isOpen());
  ASSERT_TRUE(h->startDoc(u"Sample"));
  ASSERT_TRUE(h->startPage());
  ASSERT_TRUE(h->sendPage());
  // The true argument aborts. The page sent before it has already put the stream header into the
  // job, so the header must be found while the closing PJL line must not.
  EXPECT_TRUE(h->endDoc(true));
  const std::vector<uint8_t> bytes = JobBytes();
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("HP-PCL XL"), std::string::npos);
  EXPECT_EQ(text.find("@PJL EOJ"), std::string::npos);
}

}  // namespace
