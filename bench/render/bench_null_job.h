// bench/render/bench_null_job.h - a job on a printer that only counts its bytes
// The render benchmarks write their streams through a real OutputStream into it.
#pragma once

#include "qvrender/render_pdev.h"
#include "qvrender/rm_output.h"

#include "host/host.h"
#include "host/spooler.h"
#include "win/file.h"
#include "win/memory.h"
#include "win/spooler.h"

namespace benchrender {

/// A job on a printer whose bytes are thrown away, with an open output stream.
class NullPrinterJob {
 public:
  NullPrinterJob() {
    host::resetAll();
    host::PrinterSetup p;
    p.name = u"Null Printer";
    p.driverName = u"Null";
    host::addPrinter(p);
    host::setWritePrinterDiscards(true);
    OpenPrinterW(const_cast<LPWSTR>(u"Null Printer"), &m_printer, nullptr);
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Bench"), nullptr, const_cast<LPWSTR>(u"RAW")};
    StartDocPrinterW(m_printer, 1, reinterpret_cast<LPBYTE>(&doc));
    WCHAR temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    SHCreateDirectoryExW(nullptr, temp, nullptr);
    RmSetTempFileRegistryKey(u"Software\\Bench\\");
    m_stream = static_cast<Qvpf::OutputStream*>(GlobalAlloc(GPTR, sizeof(Qvpf::OutputStream)));
    OutInit(m_stream);
    m_pdev.output = m_stream;
    OutOpenJob(&m_pdev, m_printer);
  }
  ~NullPrinterJob() {
    OutClose(m_stream);
    SpoolFileDelete(&m_stream->spool);
    OutInit(m_stream);
    GlobalFree(m_stream);
    EndDocPrinter(m_printer);
    ClosePrinter(m_printer);
    host::resetAll();
  }

  Qvpf::RenderPDev* pdev() { return &m_pdev; }
  Qvpf::OutputStream* stream() { return m_stream; }
  /// The bytes the printer was given.
  uint64_t bytes() const {
    auto jobs = host::jobs(u"Null Printer");
    return jobs.empty() ? 0 : jobs.back().discardedBytes;
  }
  size_t printerCalls() const {
    auto jobs = host::jobs(u"Null Printer");
    return jobs.empty() ? 0 : jobs.back().writes.size();
  }

 private:
  HANDLE m_printer = nullptr;
  Qvpf::OutputStream* m_stream = nullptr;
  Qvpf::RenderPDev m_pdev;
};

}  // namespace benchrender
