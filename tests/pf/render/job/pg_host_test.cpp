// tests/pf/render/job/pg_host_test.cpp - documents of the sample printer through the print
// host and the built plug-in's document and page entries, read back as a trace
// The sample's default tray (0) has no tray record in its device data, so the first page
// begin fails there and the job is aborted after its header, as a failed page start must.

#include "job_test_base.h"
#include "render_plugin.h"

#include "host/host.h"
#include "host/printhost.h"
#include "host/sample_device.h"
#include "host/spooler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PrintHostJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    host::setCommandLine(u"C:\\Windows\\system32\\spoolsv.exe");
    ASSERT_FALSE(host::installRenderPlugin(host::kSamplePrinterName, QV_PDRENDER_BUILT).empty());
  }
  static jobtest::Trace Trace() {
    const auto jobs = host::jobs(host::kSamplePrinterName);
    return jobs.empty() ? jobtest::Trace{} : jobtest::TraceOf(jobs.back().bytes);
  }
};

TEST_F(PrintHostJobTest, EmptyDocumentWritesNothing) {
  auto h = pftest::openSampleHost();
  ASSERT_TRUE(h->isOpen());
  ASSERT_TRUE(h->startDoc(u"Empty"));
  EXPECT_TRUE(h->endDoc());
  EXPECT_TRUE(Trace().empty());
}

TEST_F(PrintHostJobTest, FailedPageBeginAbortsAfterTheHeader) {
  auto h = pftest::openSampleHost();
  ASSERT_TRUE(h->isOpen());
  ASSERT_TRUE(h->startDoc(u"Sample"));
  ASSERT_TRUE(h->startPage());
  EXPECT_FALSE(h->sendPage());
  EXPECT_FALSE(h->startPage() && h->sendPage());
  EXPECT_TRUE(h->endDoc());
  // The buffered bytes are flushed; no page end, no trailer.
  EXPECT_EQ(Trace(), (jobtest::Trace{"JobHeader", "QVPC=01", "QVDD=01", "BeginPage"}));
}

}  // namespace
