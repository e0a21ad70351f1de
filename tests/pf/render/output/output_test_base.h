// tests/pf/render/output/output_test_base.h - a job on the sample printer with an open
// output stream
// The stream is zero-filled and initialised as the job preparation makes it, with the
// sample's resource-string library; the job's printer handle is the fixture's.
#pragma once

#include "render_test_base.h"

#include "qvrender/render_pdev.h"
#include "qvrender/rm_output.h"
#include "qvrender/rm_spool.h"
#include "qvrender/rm_memory.h"

#include "host/file.h"
#include "host/messagebox.h"
#include "host/registry.h"
#include "win/memory.h"

#include <string>
#include <vector>

namespace outputtest {

inline std::vector<uint8_t> bytesOf(std::string_view text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

/// \p n bytes counting up from \p first.
inline std::vector<uint8_t> ramp(size_t n, uint8_t first = 0) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
  return v;
}

/// A started document on \p printer with a zero-filled output stream, initialised as the
/// job preparation makes it (with the sample's resource-string library), open on \p pdev.
struct JobStream {
  HMODULE resources = nullptr;
  std::u16string driverKey;
  Qvpf::OutputStream* stream = nullptr;

  void open(HANDLE printer, Qvpf::RenderPDev* pdev) {
    resources = LoadLibraryExW(rendertest::driverFile(u"tq7140res.dll").c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(resources, nullptr);
    LPWSTR key = RmGetDriverRegistryKeyPath(printer);
    ASSERT_NE(key, nullptr);
    driverKey = key;
    RmSetTempFileRegistryKey(key);
    RmFree(key);
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Output"), nullptr, const_cast<LPWSTR>(u"RAW")};
    ASSERT_NE(StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
    stream = static_cast<Qvpf::OutputStream*>(GlobalAlloc(GPTR, sizeof(Qvpf::OutputStream)));
    ASSERT_NE(stream, nullptr);
    stream->resourceModule = resources;
    ASSERT_EQ(OutInit(stream), 0);
    pdev->output = stream;
    ASSERT_EQ(OutOpenJob(pdev, printer), 0);
  }
  void close(HANDLE printer) {
    if (stream != nullptr) {
      if (stream->outputFile != INVALID_HANDLE_VALUE) OutCloseFileSink(stream);
      SpoolFileDelete(&stream->spool);
      OutInit(stream);
      GlobalFree(stream);
      stream = nullptr;
    }
    if (printer != nullptr) EndDocPrinter(printer);
    if (resources != nullptr) FreeLibrary(resources);
    resources = nullptr;
    RmSetTempFileRegistryKey(nullptr);
  }
};

class OutputTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    rendertest::RenderTest::SetUp();
    m_job.open(m_printer, &m_pdev);
    m_resources = m_job.resources;
    m_driverKey = m_job.driverKey;
    m_stream = m_job.stream;
  }
  void TearDown() override {
    m_job.close(m_printer);
    rendertest::RenderTest::TearDown();
  }

  int write(const std::vector<uint8_t>& bytes) {
    return OutWrite(m_stream, static_cast<DWORD>(bytes.size()), bytes.data());
  }
  /// The job as the spooler has it.
  host::Job job() const {
    auto all = host::jobs(host::kSamplePrinterName);
    return all.empty() ? host::Job{} : all.back();
  }
  /// The registry key of temporary file \p path.
  std::u16string tempKey(std::u16string_view path) const {
    std::u16string k = m_driverKey + u"TempFile\\";
    for (char16_t c : path) k += c == u'\\' ? u'/' : c;
    return k;
  }

  HMODULE m_resources = nullptr;
  std::u16string m_driverKey;
  Qvpf::OutputStream* m_stream = nullptr;
  Qvpf::RenderPDev m_pdev;
  JobStream m_job;
};

}  // namespace outputtest
