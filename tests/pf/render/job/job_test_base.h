// tests/pf/render/job/job_test_base.h - a render context of the sample printer whose job
// settings come from numbered items the test names
// The description has tq7140_renderpaper.vnfi and tq7140_jobsettings.vnfi merged on top,
// with the capability keys a test adds; the device-data pair is the sample's with a
// duplex tray 3 (media source 3), a bypass tray 4 (media source 4) and
// the custom paper as media size 'Q' with the range rule. The clock is
// stopped, so job-log comments read "[0ms]".
#pragma once

#include "context/render_context_base.h"

#include "pclxl_decoder.h"
#include "qvrender/document_info.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/pg_job.h"
#include "qvrender/rm_output.h"
#include "sample_devdata.h"

#include "host/system.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace jobtest {

using Trace = std::vector<std::string>;

/// The items every job of these tests starts from: simplex, 1-up, monochrome, portrait,
/// tray 3, no layout extras.
inline const std::map<uint16_t, int32_t> kBaseItems = {
    {7, 1},    {12, 1},   {13, 3},   {16, 1},   {18, 0},   {20, 600}, {262, 0}, {263, 100},
    {264, 0},  {265, 0},  {266, 0},  {267, 0},  {270, 1},  {294, 0},  {295, 1}, {321, 0},
    {332, 0},  {336, 0},  {382, 0},  {404, 0},  {437, 0},  {457, 0},  {459, 0}, {485, 0},
    {1281, 0}, {1294, 0}, {1312, 0}, {1334, 0}, {1337, 0}, {4111, 0},
};

/// Whether \p bytes are a whole job: they begin with the universal exit or the stream header.
inline bool IsWholeJob(const std::vector<uint8_t>& bytes) {
  return !bytes.empty() && (bytes[0] == 0x1B || bytes[0] == ')');
}

/// \p bytes decoded: a whole job as a job, anything else as the rest of a job from one of
/// its operators on, which may end in the trailer text.
inline pclxl::Result DecodeJobBytes(const std::vector<uint8_t>& bytes) {
  return IsWholeJob(bytes) ? pclxl::decodeJob(bytes) : pclxl::decodeJobTail(bytes);
}

/// \p bytes read back as operators: comment texts as they stand, every other operator by
/// its name. A whole job is read as a job: what the job header writes up to its job-log
/// comments reads "JobHeader", the "EndJob" comment with CloseDataSource and EndSession
/// "JobTrailer". The rest of a job (bytes since a mark) reads as it stands.
/// Fails the test when the decoder refuses them.
inline Trace TraceOf(const std::vector<uint8_t>& bytes) {
  const bool whole = IsWholeJob(bytes);
  const pclxl::Result r = DecodeJobBytes(bytes);
  EXPECT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
  Trace t;
  for (const pclxl::Element& e : r.stream.elements) {
    const pclxl::Attribute* text = e.op == 0x47 ? e.find(0x81) : nullptr;
    if (text != nullptr)
      t.push_back(text->value.text());
    else
      t.push_back(pclxl::operatorName(e.op) != nullptr ? pclxl::operatorName(e.op) : "?");
  }
  if (!whole) return t;
  auto end = std::find(t.begin(), t.end(), "OpenDataSource");
  if (end != t.end()) {
    // The job-log header: comments of bracketed parts ("[stamp][document][port]", ...).
    for (++end; end != t.end() && end->size() > 2 && end->front() == '"' &&
                end->find("][") != std::string::npos;)
      ++end;
    t.erase(t.begin(), end);
    t.insert(t.begin(), "JobHeader");
  }
  const size_t n = t.size();
  if (n >= 3 && t[n - 3] == "\"[0ms]EndJob\"" && t[n - 2] == "CloseDataSource" &&
      t[n - 1] == "EndSession") {
    t.resize(n - 3);
    t.push_back("JobTrailer");
  }
  return t;
}

class JobTest : public rendertest::RenderContextTest {
 protected:
  void SetUp() override {
    RenderContextTest::SetUp();
    SYSTEMTIME clock{2026, 3, 1, 12, 9, 30, 15, 0};
    host::setClock(clock);
    pftest::DevDataWriter w = pftest::sampleDevDataWriter();
    const uint32_t v = pftest::kSampleDevDataVersion;
    w.addRecord(5, 3, pftest::ddMapping("Tray3", 0, {9}, {1}, v, 3, 1));
    w.addRecord(5, 4, pftest::ddMapping("Bypass", 0, {9}, {1}, v, 4, 1));
    // The custom paper with its media-size letter and the range rule.
    w.replaceRecord(10, 262, pftest::ddPaper("Custom", 103, 110, 120, 102, v, 'Q', 2));
    installPair(w);
    m_paperOverlay = m_overlay;
    m_jobOverlay = readHostText(rendertest::driverFile(u"tq7140_jobsettings.vnfi"));
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Job"), nullptr, const_cast<LPWSTR>(u"RAW")};
    ASSERT_NE(StartDocPrinterW(m_printer, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
  }
  void TearDown() override {
    if (m_ctx != nullptr) Qvpf::PgReleaseJob(m_ctx);
    Disable();
    if (m_printer != nullptr) EndDocPrinter(m_printer);
    RenderContextTest::TearDown();
  }

  /// The PDEV object again with \p keys (description lines) and \p items over the base
  /// items, and the settings \p features; then the context. \returns it.
  Qvpf::RenderPDev* Open(const std::map<uint16_t, int32_t>& items = {},
                         const std::string& keys = {},
                         const std::map<std::string, std::string>& features = {}) {
    m_overlay = m_paperOverlay + "\n" + m_jobOverlay + "\n" + keys + "\n";
    Begin(true);
    Mgr().items = kBaseItems;
    for (const auto& [id, value] : items) Mgr().items[id] = value;
    for (const auto& [f, o] : features) Set(f.c_str(), o);
    Qvpf::RenderPDev* ctx = Enable();
    EXPECT_NE(ctx, nullptr);
    return ctx;
  }

  /// The render part of DrvStartDoc, with the empty document information the hook makes.
  BOOL StartDoc() {
    if (m_ctx->pdevObject != nullptr && m_ctx->pdevObject->GetDocumentInfo() == nullptr)
      m_ctx->pdevObject->SetDocumentInfo(new Qvpf::DocumentInfoUni);
    return Qvpf::PgDrvStartDoc(m_ctx, m_printer, u"Report.txt", 7);
  }
  /// One page: start, optionally drawn, sent.
  BOOL Page(bool drawn) {
    if (!Qvpf::PgDrvStartPage(m_ctx)) return FALSE;
    if (drawn && Qvpf::PgPrepareForDrawing(m_ctx) != 0) return FALSE;
    return Qvpf::PgDrvSendPage(m_ctx);
  }

  /// The job's bytes since the last Mark.
  std::vector<uint8_t> Bytes() const {
    const std::vector<uint8_t> all = AllBytes();
    return std::vector<uint8_t>(all.begin() + static_cast<std::ptrdiff_t>(m_from), all.end());
  }
  /// Later Bytes and ReadTrace start here.
  void Mark() { m_from = AllBytes().size(); }
  static std::vector<uint8_t> AllBytes() {
    auto all = host::jobs(host::kSamplePrinterName);
    return all.empty() ? std::vector<uint8_t>{} : all.back().bytes;
  }
  /// The job since the last Mark read back (TraceOf).
  Trace ReadTrace() { return TraceOf(Bytes()); }

  size_t m_from = 0;
  std::string m_paperOverlay;
  std::string m_jobOverlay;
};

}  // namespace jobtest
