// tests/pf/render/job/esc_host_test.cpp - escapes sent to the built plug-in through the
// print host, as an application's ExtEscape reaches DrvEscape

#include "esc_cases.h"
#include "render_plugin.h"

#include "host/host.h"
#include "host/printhost.h"
#include "host/sample_device.h"
#include "host/system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using esctest::Buf;
using esctest::Dword;
using esctest::DwordAt;
using esctest::kRefused;
using esctest::Word;

// Each test runs against a freshly reset host with the built plug-in installed on the sample
// printer, so no state carries over from an earlier test. A failed ASSERT in SetUp keeps the test
// body from running without an open host.
class EscapeHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    host::setCommandLine(u"C:\\Windows\\system32\\spoolsv.exe");
    ASSERT_FALSE(host::installRenderPlugin(host::kSamplePrinterName, QV_PDRENDER_BUILT).empty());
    m_host = pftest::openSampleHost();
    ASSERT_TRUE(m_host->isOpen());
  }
  void TearDown() override { m_host.reset(); }

  LONG Esc(ULONG code, const Buf& in, ULONG outSize, Buf* out = nullptr) {
    return static_cast<LONG>(m_host->escape(code, in, outSize, out));
  }
  // Escape 8 is QUERYESCSUPPORT, whose input names the escape asked about. The code is laid out as
  // four bytes and then cut to inSize, so Query(20, 2) sends just the first two.
  LONG Query(DWORD code, size_t inSize) {
    Buf in = Dword(code);
    in.resize(inSize);
    return Esc(8, in, 0);
  }

  std::unique_ptr<host::PrintHost> m_host;
};

TEST_F(EscapeHostTest, QueriesOfBothLayers) {
  // QPDo: 0 from the private handler and 0 from the table.
  EXPECT_EQ(Query(0x5150446F, 4), 0);
  EXPECT_EQ(Query(0x5150446D, 4), 1);
  // GETTECHNOLOGY reports PESC_PRIVATEGATE's code as "supported".
  EXPECT_EQ(Query(20, 2), 4209);
  EXPECT_EQ(Query(17, 2), 999);
}

TEST_F(EscapeHostTest, GetTechnology) {
  Buf out;
  // Five bytes hold the four letters and the terminating zero. With room for four the answer is 0
  // and the output stays zero, rather than holding a cut-off string.
  EXPECT_EQ(Esc(20, Buf{0}, 5, &out), 1);
  EXPECT_EQ(out, (Buf{'P', 'C', 'L', '6', 0}));
  EXPECT_EQ(Esc(20, Buf{0}, 4, &out), 0);
  EXPECT_EQ(out, Buf(4, 0));
}

TEST_F(EscapeHostTest, JobOwnerRecordSize) {
  Buf out;
  EXPECT_EQ(Esc(0x5034, Word(0), 4, &out), 1);
  EXPECT_EQ(DwordAt(out, 0), 850u);
}

TEST_F(EscapeHostTest, WholeDevmodeWithTooSmallAnOutput) {
  // The public part, the core driver's part and the plug-in's part.
  const DWORD needed =
      sizeof(DEVMODEW) + host::kUnidrvCorePrivateSize + m_host->pluginDevmodeSize();
  Buf sub = Dword(3);
  sub.resize(8);
  Buf out;
  // The answer is the needed size both one byte short and at the exact size, so it does not tell
  // whether data was written; the all-zero buffer does.
  EXPECT_EQ(static_cast<DWORD>(Esc(0x5150446D, sub, needed - 1, &out)), needed);
  EXPECT_EQ(out, Buf(needed - 1, 0));
  EXPECT_EQ(static_cast<DWORD>(Esc(0x5150446D, sub, needed, &out)), needed);
  EXPECT_EQ(Buf(out.begin(), out.begin() + sizeof(DEVMODEW)),
            Buf(m_host->devmode().begin(), m_host->devmode().begin() + sizeof(DEVMODEW)));
}

TEST_F(EscapeHostTest, StreamDataWithoutDocumentInformation) {
  // No document is started first, and the answer is still 1.
  EXPECT_EQ(Esc(0x5150446A, Buf(32, 7), 0), 1);
}

class EscapeHostSizeTest : public EscapeHostTest,
                           public ::testing::WithParamInterface<esctest::SizeCase> {};

TEST_P(EscapeHostSizeTest, AnswersAtEachSize) {
  const esctest::SizeCase& c = GetParam();
  Buf out;
  EXPECT_EQ(Esc(c.code, c.in, c.outSize, &out), c.answer);
  // An answer other than 1 must leave the output all zero; for 1 the contents are not compared
  // here.
  if (c.answer != 1) {
    EXPECT_EQ(out, Buf(c.outSize, 0));
  }
}
INSTANTIATE_TEST_SUITE_P(Records, EscapeHostSizeTest, ::testing::ValuesIn(esctest::kSizes),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
