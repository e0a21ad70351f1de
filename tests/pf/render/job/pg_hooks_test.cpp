// tests/pf/render/job/pg_hooks_test.cpp - the hook entries of the built plug-in through the
// print host: their checks, the erase of device-format sources, the application's own
// job, job id 0, and the blit fall-backs reaching the engine

#include "render_plugin.h"

#include "container_writer.h"

#include "qvpf/attrquery.h"
#include "qvpf/jobinfo_filename.h"
#include "qvpf/qvfile.h"
#include "qvrender/document_info.h"
#include "qvrender/esc_streamdata.h"
#include "qvrender/oem_pdev.h"

#include "host/host.h"
#include "host/printhost.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "host/system.h"
#include "win/error.h"
#include "win/file.h"
#include "win/spooler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The tests reach the plug-in in two ways: through the host's own calls, as in a normal print job,
// or by fetching a hook from the table and calling it directly with arguments the host would not
// pass. Object gives them the plug-in's state behind either way.
class HookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    // A program of the full hook set: the alpha and transparent hooks are in the table.
    host::setCommandLine(u"C:\\Apps\\QVCAD.EXE");
    ASSERT_FALSE(host::installRenderPlugin(host::kSamplePrinterName, QV_PDRENDER_BUILT).empty());
    m_host = pftest::openSampleHost();
    ASSERT_TRUE(m_host->isOpen());
  }
  // Searches the hook table for the DDI index and gives null when the plug-in does not hook it.
  // The cast is unchecked, so F has to be the function type that belongs to the index.
  template <class F>
  F Hook(ULONG index) {
    for (const DRVFN& f : m_host->hookTable())
      if (f.iFunc == index) return reinterpret_cast<F>(f.pfn);
    return nullptr;
  }
  Qvpf::COemPDEVUni* Object() {
    return static_cast<Qvpf::COemPDEVUni*>(const_cast<DEVOBJ*>(m_host->devobj())->pdevOEM);
  }
  // A device surface without bits, tied to the open device through dhpdev. It serves as the target
  // of directly called hooks and, in the copy test, as a device-format source.
  SURFOBJ Surface() {
    SURFOBJ s{};
    s.dhpdev = reinterpret_cast<DHPDEV>(const_cast<DEVOBJ*>(m_host->devobj()));
    s.iType = STYPE_DEVICE;
    return s;
  }
  // The bytes of the printer's latest job. The result is empty both when there is no job and when
  // the job has written nothing, so a test that expects empty must first know that a job was
  // started.
  static std::vector<uint8_t> JobBytes() {
    const auto jobs = host::jobs(host::kSamplePrinterName);
    return jobs.empty() ? std::vector<uint8_t>{} : jobs.back().bytes;
  }
  static bool Called(const std::string& name, host::CallSide side) {
    const auto names = host::printCallNames(side);
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  std::unique_ptr<host::PrintHost> m_host;
};

TEST_F(HookTest, CopyBitsFromADeviceSourceErasesToWhite) {
  host::DdiArena arena;
  SURFOBJ* target = arena.bitmap({4, 2, 32, std::vector<ULONG>(8, 0x123456)});
  target->dhpdev = reinterpret_cast<DHPDEV>(const_cast<DEVOBJ*>(m_host->devobj()));
  SURFOBJ source = Surface();
  // The rectangle covers the first two pixels of a row of four, so px[0] and px[1] turn white and
  // px[2], the first one outside, must keep 0x123456. The mask leaves the top byte of each pixel
  // out of the comparison.
  RECTL rect{0, 0, 2, 1};
  auto copyBits = Hook<PFN_DrvCopyBits>(INDEX_DrvCopyBits);
  ASSERT_NE(copyBits, nullptr);
  EXPECT_TRUE(copyBits(target, &source, nullptr, nullptr, &rect, nullptr));
  const auto* px = static_cast<const uint32_t*>(target->pvScan0);
  EXPECT_EQ(px[0] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(px[1] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(px[2] & 0xFFFFFF, 0x123456u);
}

TEST_F(HookTest, MissingArgumentsAreRefused) {
  SURFOBJ s = Surface();
  RECTL rect{0, 0, 1, 1};
  // The last error is cleared before each call, so a code left by the previous refusal cannot
  // satisfy the next check.
  SetLastError(0);
  EXPECT_FALSE(
      Hook<PFN_DrvCopyBits>(INDEX_DrvCopyBits)(&s, nullptr, nullptr, nullptr, &rect, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(0);
  EXPECT_FALSE(Hook<PFN_DrvBitBlt>(INDEX_DrvBitBlt)(&s, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr, nullptr, 0xCCCC));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(0);
  EXPECT_FALSE(Hook<PFN_DrvStrokePath>(INDEX_DrvStrokePath)(&s, nullptr, nullptr, nullptr, nullptr,
                                                            nullptr, nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(0);
  EXPECT_FALSE(Hook<PFN_DrvStartPage>(INDEX_DrvStartPage)(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(HookTest, ApplicationJobWritesNothingAndEndsAborted) {
  ASSERT_TRUE(m_host->startDoc(u"Own job"));
  // The flag is set after the host's startDoc and before the first page. From there the page and
  // document calls must still answer TRUE although the job stays without bytes.
  Object()->m_applicationJob = 1;
  EXPECT_TRUE(m_host->startPage());
  EXPECT_TRUE(m_host->sendPage());
  EXPECT_TRUE(m_host->endDoc());
  EXPECT_TRUE(JobBytes().empty());
  EXPECT_EQ(Object()->GetDocumentInfo(), nullptr);
}

// The hooks are called directly because the test needs job id 0. It compares the pointer to show
// that DrvStartDoc did not replace the object already set, and it does not delete that object
// itself: after DrvEndDoc the plug-in must no longer hold it.
TEST_F(HookTest, JobIdZeroKeepsTheDocumentInformation) {
  auto* kept = new Qvpf::DocumentInfoUni;
  Object()->SetDocumentInfo(kept);
  SURFOBJ s = Surface();
  auto startDoc = Hook<PFN_DrvStartDoc>(INDEX_DrvStartDoc);
  EXPECT_TRUE(startDoc(&s, const_cast<LPWSTR>(u"Doc"), 0));
  EXPECT_EQ(Object()->GetDocumentInfo(), kept);
  EXPECT_TRUE(Hook<PFN_DrvEndDoc>(INDEX_DrvEndDoc)(&s, 0));
  EXPECT_EQ(Object()->GetDocumentInfo(), nullptr);
}

TEST_F(HookTest, BlitsThePluginDoesNotDrawReachTheEngine) {
  // The sample has no "TransparentProcessMethod": as "Type4", neither bit is set.
  ASSERT_TRUE(m_host->startDoc(u"Blits"));
  ASSERT_TRUE(m_host->startPage());
  // Cleared after the page start, so the names found below come from the blits alone.
  host::clearPrintCalls();
  EXPECT_TRUE(m_host->transparentBlt({8, 8, 24, {}}, {10, 10, 18, 18}, 0xFFFFFF));
  EXPECT_TRUE(Called("DrvTransparentBlt", host::CallSide::Hook));
  EXPECT_TRUE(Called("EngTransparentBlt", host::CallSide::Engine));
  EXPECT_TRUE(m_host->alphaBlend({8, 8, 24, {}}, {10, 10, 18, 18}, 255, true));
  EXPECT_TRUE(Called("DrvAlphaBlend", host::CallSide::Hook));
  EXPECT_TRUE(Called("EngAlphaBlend", host::CallSide::Engine));
  // The hooks answer TRUE whatever the engine answered.
  host::setEngineAnswer("EngAlphaBlend", false);
  EXPECT_TRUE(m_host->alphaBlend({8, 8, 32, {}}, {10, 10, 18, 18}, 128, false));
  ASSERT_TRUE(m_host->sendPage());
  EXPECT_TRUE(m_host->endDoc());
}

TEST_F(HookTest, StartDocReadsAndDeletesTheJobInformationFile) {
  // A job of the printer, and the container its UI plug-in left under the job's name.
  HANDLE printer = nullptr;
  // The job is opened on a separate printer handle to get a real job id, because both the file
  // name and the DrvStartDoc call depend on it. That handle is ended and closed by the test at the
  // end.
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &printer, nullptr));
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Other process"), nullptr, const_cast<LPWSTR>(u"RAW")};
  const DWORD jobId = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(jobId, 0u);
  std::u16string path;
  Qvpf::CEscapeStreamData reader;
  ASSERT_TRUE(reader.GetJobInfoFileName(printer, jobId, &path));
  std::u16string folder;
  ASSERT_TRUE(Qvpf::GetUserTempFolder(&folder));
  // The name is 166 characters after the folder, plus the four of the extension.
  EXPECT_EQ(path.size(), folder.size() + 166 + 4);
  EXPECT_EQ(path.substr(path.size() - 4), u".fif");
  const pftest::Bytes container = pftest::containerOf(
      {{4098, pftest::jobInfoBlockOf({pftest::textEntry(3, "alice")})}});
  {
    // The inner block ends the file object's life before the hook is called, since the hook has to
    // read and delete the same file.
    Qvpf::CQvFile file;
    ASSERT_TRUE(file.Open(path.c_str(), Qvpf::CQvFile::kModeWrite));
    ASSERT_EQ(file.Write(container.data(), static_cast<int>(container.size())),
              static_cast<int>(container.size()));
  }
  SURFOBJ s = Surface();
  ASSERT_TRUE(Hook<PFN_DrvStartDoc>(INDEX_DrvStartDoc)(&s, const_cast<LPWSTR>(u"Doc"), jobId));
  Qvpf::DocumentInfoUni* info = Object()->GetDocumentInfo();
  ASSERT_NE(info, nullptr);
  // Text entry 3 is what the test put into the container, so finding it proves the file was read.
  // Number 1 was not put there by the test and must equal the job id passed to the hook.
  EXPECT_STREQ(info->jobInfo.GetText(3), "alice");
  EXPECT_EQ(info->jobInfo.GetNumber(1), jobId);
  EXPECT_EQ(Object()->m_streamState, 3u);
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);  // deleted
  EXPECT_TRUE(Hook<PFN_DrvEndDoc>(INDEX_DrvEndDoc)(&s, 0));
  EndDocPrinter(printer);
  ClosePrinter(printer);
}

}  // namespace
