// tests/pf/render/xl/xl_test_base.h - a job on the sample printer whose PCL XL bytes the
// tests take back and read through the test decoder
#pragma once

#include "output/output_test_base.h"

#include "pclxl_decoder.h"
#include "qvrender/xl_emit.h"
#include "qvrender/xl_matrix.h"
#include "qvrender/xl_writer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace xltest {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

/// The sample printer's last job's bytes after \p taken (the stream is flushed first);
/// \p taken moves on.
inline Bytes takeBytes(Qvpf::OutputStream* stream, size_t* taken) {
  EXPECT_EQ(OutFlush(stream), 0);
  const auto jobs = host::jobs(host::kSamplePrinterName);
  const Bytes all = jobs.empty() ? Bytes{} : jobs.back().bytes;
  Bytes out(all.begin() + static_cast<std::ptrdiff_t>(std::min(*taken, all.size())), all.end());
  *taken = all.size();
  return out;
}
/// \p bytes read back as operators; fails the test when the decoder refuses them.
inline Lines decodeLines(const Bytes& bytes) {
  const pclxl::Result r = pclxl::decodeOperators(bytes);
  EXPECT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
  return pclxl::listing(r.stream);
}

class XlTest : public outputtest::OutputTest {
 protected:
  void SetUp() override {
    outputtest::OutputTest::SetUp();
    ASSERT_EQ(XlResetGraphicsState(&m_pdev), 0);
  }

  Qvpf::RenderPDev* pdev() { return &m_pdev; }

  /// The bytes written since the last take (the buffer is flushed).
  Bytes take() { return takeBytes(m_stream, &m_taken); }
  /// The bytes since the last take, read back as operators; fails the test when the
  /// decoder refuses them.
  Lines lines() { return decodeLines(take()); }
  /// Makes every write fail (no sink) or work again.
  void closeSink(bool closed) {
    m_stream->sinkMode = closed ? Qvpf::kOutSinkNone : Qvpf::kOutSinkPrinter;
  }

  size_t m_taken = 0;
};

}  // namespace xltest
