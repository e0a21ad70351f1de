// tests/pf/ui/docevent/docevent_test.cpp - the document-event object against a scripted
// rendering plug-in
// The object runs on a printer DC of the sample printer whose escapes a responder
// answers as the rendering plug-in would: QPDm gives the job's DEVMODE, its mode and the
// setting pairs it holds; every escape the object sends is noted.
#include "ddmif/sample_ddmif.h"

#include "host/file.h"
#include "host/gdi.h"
#include "host/security.h"
#include "host/com.h"
#include "host/spooler.h"
#include "host/system.h"
#include "host/wmi.h"
#include "qvpf/printerdata.h"
#include "qvpf/jobinfo_filename.h"
#include "qvui/docevent/jobinfofile.h"
#include "win/memory.h"
#include "win/security.h"
#include "win/wbemcli.h"

#include <sys/stat.h>
#include "qvpf/jobinfo.h"
#include "qvui/docevent/docevent.h"
#include "qvui/docevent/rendersenddata.h"
#include "win/gdi.h"
#include "printer_devmode.h"
#include "docevent/scripted_renderer.h"

#include <chrono>
#include <cstring>
#include <map>
#include <thread>

namespace ddmiftest {
namespace {

using Qvpf::kEscapeQPDj;
using Qvpf::kEscapeQPDl;
using Qvpf::kEscapeQPDm;

class DocEventObjectTest : public DdmIfTest {
 protected:
  void SetUp() override {
    DdmIfTest::SetUp();
    if (HasFatalFailure()) return;
    m_renderer.devmode = pftest::PrinterDevmode(m_printer);
    host::setEscapeResponder([this](const host::EscapeRequest& r) { return m_renderer.Answer(r); });
    m_dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
    ASSERT_NE(m_dc, nullptr);
    m_doc = Qvpf::MakeDocEvent(
        m_printer, IsPS() ? Qvpf::kDocEventPdlPScript : Qvpf::kDocEventPdlUnidrv, m_holder.get());
  }
  void TearDown() override {
    m_doc.reset();
    if (m_dc != nullptr) DeleteDC(m_dc);
    host::setEscapeResponder({});
    DdmIfTest::TearDown();
  }
  int Event(int event, std::vector<uint8_t> input = {}) {
    return m_doc->DocumentEvent(event, m_dc, static_cast<ULONG>(input.size()),
                                input.empty() ? nullptr : input.data(), 0, nullptr, m_helper);
  }
  static std::vector<uint8_t> JobIdInput(DWORD id, size_t size = 4) {
    std::vector<uint8_t> b(size);
    std::memcpy(b.data(), &id, std::min<size_t>(size, 4));
    return b;
  }

  ScriptedRenderer m_renderer;
  HDC m_dc = nullptr;
  std::unique_ptr<Qvpf::CDocEvent> m_doc;
};

// The escapes of a document's start, in order, and what the container carries.
TEST_P(DocEventObjectTest, StartOfDocumentTalksToTheRenderer) {
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOC), 1);
  EXPECT_EQ(m_doc->GetRendererState(), Qvpf::kRendererStarted);
  ASSERT_NE(m_doc->GetPrivateDevmode(), nullptr) << "the renderer's DEVMODE was taken";
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, JobIdInput(17)), 1);
  EXPECT_EQ(m_doc->GetJobId(), 17u);
  EXPECT_EQ(m_doc->GetRendererState(), Qvpf::kRendererDirect);
  EXPECT_TRUE(m_doc->IsDocumentStarted());
  const std::string request = IsPS() ? "QPDm 4" : "QPDm 3";
  // The Unidrv kind also asks the renderer's status block and both marking data.
  const std::vector<std::string> expected =
      IsPS() ? std::vector<std::string>{"QPDl", request, request, "QPDm 2", "QPDj"}
             : std::vector<std::string>{"QPDl",  request, request,  "20520",
                                        "20526", "20532", "QPDm 2", "QPDj"};
  ASSERT_EQ(m_renderer.Names(), expected);
  const size_t mode = IsPS() ? 3 : 6;
  // QPDl: {1, 0}; the sizes asked without output, then with it.
  const std::vector<uint8_t> streamMode = {1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(m_renderer.sent[0].input, streamMode);
  EXPECT_EQ(m_renderer.sent[1].outputSize, 0u);
  EXPECT_EQ(m_renderer.sent[2].outputSize, m_renderer.devmode.size());
  EXPECT_EQ(m_renderer.sent[mode].outputSize, 8u);

  // The container: item 4098, the block of the job with its id, then the setting pairs
  // (and for the Unidrv kind the header/footer and status blocks).
  const std::vector<uint8_t>& c = m_renderer.sent[mode + 1].input;
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, c.data() + at, 4);
    return v;
  };
  ASSERT_GE(c.size(), 28u);
  EXPECT_EQ(u32(0), 0xFFFFFFFEu);
  EXPECT_EQ(u32(12), IsPS() ? 2u : 4u) << "job information and setting pairs";
  EXPECT_EQ(u32(20), Qvpf::kSendItemJobInfo);
  const uint32_t blockSize = u32(24);
  EXPECT_EQ(u32(28), Qvpf::kJobInfoBlockTag);
  // Its entries: field, type, length, data; field 1 holds the job id.
  uint32_t jobId = 0;
  for (size_t at = 28 + 16; at + 12 <= 28 + size_t{blockSize};) {
    const uint32_t field = u32(at), length = u32(at + 8);
    if (field == Qvpf::JobInfoField::JobId && length == 4) jobId = u32(at + 12);
    at += 12 + length;
  }
  EXPECT_EQ(jobId, 17u);
  const size_t pairsAt = 28 + ((blockSize + 3) & ~3u);
  EXPECT_EQ(u32(pairsAt), Qvpf::kSendItemSettingPairs);
}

// "DocEventCreateJobType" 1: stream mode, the DEVMODE and the binding, nothing sent.
TEST_P(DocEventObjectTest, AJobTheApplicationMakesSendsNothing) {
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOC), 1);
  if (m_doc->GetDeviceModelMgr().SetOptionInt("DocEventCreateJobType", 1) != S_OK)
    GTEST_SKIP() << "the sample keeps no DocEventCreateJobType";
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, JobIdInput(5)), 1);
  EXPECT_EQ(m_renderer.Find(kEscapeQPDj), nullptr);
  EXPECT_TRUE(m_doc->IsDocumentStarted());
  EXPECT_EQ(m_doc->GetJobId(), 5u);
}

// An input shorter than a job id keeps the one before.
TEST_P(DocEventObjectTest, ThreeInputBytesKeepTheJobId) {
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOC), 1);
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, JobIdInput(9)), 1);
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOC), 1);
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, JobIdInput(10, 3)), 1);
  EXPECT_EQ(m_doc->GetJobId(), 9u);
}

// The renderer's answers are outside bytes.
struct AnswerCase {
  const char* name;
  int extraShrink;   ///< bytes cut off the DEVMODE's driver data (sizes kept)
  int secondSize;    ///< the second answer's size (0: the announced one)
  bool shortPublic;  ///< dmSize below the public size
  bool taken;
};
const AnswerCase kAnswers[] = {
    {"Whole", 0, 0, false, true},
    {"SecondAnswerOfAnotherSize", 0, 100, false, false},
    {"DriverDataPastTheAnswer", 16, 0, false, false},
    {"ShortPublicPart", 0, 0, true, false},
};

class DocEventAnswerTest : public DocEventObjectTest {};

TEST_P(DocEventAnswerTest, TakesOnlyAWholeDevmode) {
  for (const AnswerCase& a : kAnswers) {
    SCOPED_TRACE(a.name);
    m_doc = Qvpf::MakeDocEvent(m_printer, IsPS() ? 1 : 3, m_holder.get());
    m_renderer.devmode = pftest::PrinterDevmode(m_printer);
    auto* dm = reinterpret_cast<DEVMODEW*>(m_renderer.devmode.data());
    if (a.shortPublic) dm->dmSize = sizeof(DEVMODEW) - 2;
    m_renderer.devmode.resize(m_renderer.devmode.size() - static_cast<size_t>(a.extraShrink));
    m_renderer.secondSize = a.secondSize;
    Event(DOCUMENTEVENT_CREATEDCPOST);  // the DC the escapes go to
    m_doc->RequestDevmodeFromRenderer(false);
    EXPECT_EQ(m_doc->GetDevmode() != nullptr, a.taken);
  }
}

// A DEVMODE whose driver data has no room for the plug-in's part binds nothing.
TEST_P(DocEventObjectTest, ADevmodeWithoutRoomBindsNothing) {
  std::vector<uint8_t> bytes = pftest::PrinterDevmode(m_printer);
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
  const uint32_t core = m_doc->GetCorePrivateSize(dm);
  dm->dmDriverExtra = static_cast<WORD>(core + 8);
  bytes.resize(dm->dmSize + dm->dmDriverExtra);
  DOCEVENT_CREATEDCPRE pre{nullptr, nullptr, dm, FALSE};
  std::vector<uint8_t> in(sizeof pre);
  std::memcpy(in.data(), &pre, sizeof pre);
  EXPECT_EQ(Event(DOCUMENTEVENT_CREATEDCPRE, in), 1);
  EXPECT_NE(m_doc->GetDevmode(), nullptr);
  EXPECT_EQ(m_doc->GetPrivateDevmode(), nullptr);
  EXPECT_EQ(m_doc->BindModel(), 1);
  EXPECT_EQ(m_doc->GetDeviceModelMgr().GetQmbInfo(), nullptr) << "the manager was not initialised";
}

// Escapes other than the settings interface's are not the object's.
TEST_P(DocEventObjectTest, OtherEscapesAreNotHandled) {
  std::vector<uint8_t> data(8);
  DOCEVENT_ESCAPE esc{0x5150446C, 8, data.data()};
  std::vector<uint8_t> in(sizeof esc);
  std::memcpy(in.data(), &esc, sizeof esc);
  EXPECT_EQ(Event(DOCUMENTEVENT_ESCAPE, in), 0);
  EXPECT_EQ(m_doc->GetDdmIfHandler(), nullptr);
}

// A reset of the DC after the document started sends the container again.
TEST_P(DocEventObjectTest, ResetAfterTheStartSendsTheContainerAgain) {
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOC), 1);
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, JobIdInput(3)), 1);
  m_renderer.sent.clear();
  // The renderer in stream mode reports an active job.
  m_renderer.streamed = 2;
  m_doc = Qvpf::MakeDocEvent(m_printer, IsPS() ? 1 : 3, m_holder.get());
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOC), 1);
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, JobIdInput(3)), 1);
  EXPECT_EQ(m_doc->GetRendererState(), Qvpf::kRendererStreamed);
  m_renderer.sent.clear();
  ASSERT_EQ(Event(DOCUMENTEVENT_RESETDCPOST), 1);
  EXPECT_NE(m_renderer.Find(kEscapeQPDj), nullptr);
}

// The setting pairs: features kept in the plug-in's part and device options, each
// feature NUL option NUL, closed by one more NUL.
TEST_P(DocEventObjectTest, SettingPairsLeaveOutDeviceCommunication) {
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOC), 1);
  std::vector<BYTE> pairs;
  ASSERT_TRUE(m_doc->CollectSettingPairs(pairs));
  ASSERT_GE(pairs.size(), 3u);
  EXPECT_EQ(pairs.back(), 0);
  EXPECT_EQ(pairs[pairs.size() - 2], 0);
  std::map<std::string, std::string> read;
  for (size_t at = 0; at < pairs.size() && pairs[at] != 0;) {
    const std::string name(reinterpret_cast<const char*>(&pairs[at]));
    at += name.size() + 1;
    const std::string option(reinterpret_cast<const char*>(&pairs[at]));
    at += option.size() + 1;
    read[name] = option;
  }
  EXPECT_EQ(read.count("SnmpCommunity"), 0u) << "EXTERNAL_PRINTERDATA, DEVICE_COMMUNICATION";
  EXPECT_EQ(read.count("TrayPaperCheck"), 0u) << "EXTERNAL_PRINTERDATA without a property";
  EXPECT_EQ(read.count("Collate"), 0u) << "kept elsewhere than the plug-in's part";
  EXPECT_FALSE(read.empty());
}

// The job-information file: named after the job, holding the container alone, for its
// owner only; a write that fails leaves no file.
TEST_P(DocEventObjectTest, TheJobInformationFileIsTheOwnersAlone) {
  DOCINFOW di{sizeof di, u"Owner only", nullptr, nullptr, 0};
  const int job = StartDocW(m_dc, &di);
  ASSERT_GT(job, 0);
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, JobIdInput(static_cast<DWORD>(job))), 1);
  std::u16string path;
  ASSERT_TRUE(Qvpf::GetJobInfoFilePath(m_printer, static_cast<DWORD>(job), &path));
  // A file left under the name with rights for others is not reused.
  host::setFileSecurity(path, {u"Everyone", true});
  HANDLE left = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(left, INVALID_HANDLE_VALUE);
  CloseHandle(left);
  const BYTE container[] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(m_doc->WriteJobInfoFile(sizeof container, container));
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  BYTE back[16] = {};
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(f, back, sizeof back, &read, nullptr));
  CloseHandle(f);
  EXPECT_EQ(std::vector<BYTE>(back, back + read), std::vector<BYTE>(container, container + 5));
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  ASSERT_EQ(GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                                  OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                                  nullptr, &dacl, nullptr, &sd),
            ERROR_SUCCESS);
  ASSERT_NE(dacl, nullptr);
  EXPECT_EQ(dacl->AceCount, 1u) << "the owner's ACE alone";
  LPVOID ace = nullptr;
  ASSERT_TRUE(GetAce(dacl, 0, &ace));
  EXPECT_TRUE(EqualSid(owner, &static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart));
  LocalFree(sd);
  struct stat st {};
  ASSERT_EQ(::stat(host::hostPath(path).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A write that fails takes its file with it.
  host::setDiskFullAfter(2);
  EXPECT_FALSE(m_doc->WriteJobInfoFile(sizeof container, container));
  host::setDiskFullAfter(std::nullopt);
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EndDoc(m_dc);
}

// In the print host of 32-bit applications, with the renderer of the DC in stream mode,
// the container goes into the job's file on a local printer, not to the DC.
TEST_P(DocEventObjectTest, ThePrintHostOfOlderApplicationsWritesTheFile) {
  host::setCommandLine(u"C:\\Windows\\splwow64.exe");
  m_renderer.streamed = 2;
  DOCINFOW di{sizeof di, u"Old application", nullptr, nullptr, 0};
  const int job = StartDocW(m_dc, &di);
  ASSERT_GT(job, 0);
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOC), 1);
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, JobIdInput(static_cast<DWORD>(job))), 1);
  EXPECT_EQ(m_doc->GetRendererState(), Qvpf::kRendererStreamed);
  EXPECT_EQ(m_renderer.Find(kEscapeQPDj), nullptr) << "nothing to the DC";
  std::u16string path;
  ASSERT_TRUE(Qvpf::GetJobInfoFilePath(m_printer, static_cast<DWORD>(job), &path));
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  BYTE head[24] = {};
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(f, head, sizeof head, &read, nullptr));
  CloseHandle(f);
  ASSERT_EQ(read, sizeof head);
  const BYTE items = IsPS() ? 2 : 4;  // the Unidrv kind's header/footer and status blocks
  const BYTE expected[] = {0xFE,  0xFF, 0xFF, 0xFF, 12, 0, 0, 0, 0,    0,    1, 0,
                           items, 0,    0,    0,    0,  0, 0, 0, 0x02, 0x10, 0, 0};
  for (size_t i = 0; i < sizeof head; ++i) {
    if (i >= 16 && i < 20) continue;  // the payload size depends on the record
    EXPECT_EQ(head[i], expected[i]) << i;
  }
  const auto security = host::fileSecurity(path);
  ASSERT_TRUE(security.has_value());
  EXPECT_TRUE(security->ownerOnly);
  EndDoc(m_dc);
}

// A shared network printer in the print host of 32-bit applications, its renderer in stream
// mode: whether the container goes into the job's file depends on WMI's answer.
class ServerFeatureTest : public DocEventObjectTest {
 protected:
  void SetUp() override {
    DocEventObjectTest::SetUp();
    if (HasFatalFailure()) return;
#ifndef QV_WMI_BUILT
    GTEST_SKIP() << "WMI's stand-in is not built";
#else
    auto setup = host::printer(host::kSamplePrinterName);
    ASSERT_TRUE(setup);
    setup->attributes = PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_NETWORK;
    host::addPrinter(*setup);
    ASSERT_TRUE(host::installWmi(QV_WMI_BUILT));
    host::setCommandLine(u"C:\\Windows\\splwow64.exe");
    m_renderer.streamed = 2;
#endif
  }
  /// Starts a document and runs its STARTDOCPOST. \returns whether the job's file came;
  /// otherwise the container went through a side job (a DC of its own).
  bool StartDocument() {
    DOCINFOW di{sizeof di, u"Shared", nullptr, nullptr, 0};
    m_job = StartDocW(m_dc, &di);
    EXPECT_GT(m_job, 0);
    EXPECT_EQ(Event(DOCUMENTEVENT_STARTDOC), 1);
    EXPECT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, JobIdInput(static_cast<DWORD>(m_job))), 1);
    EXPECT_EQ(m_renderer.Find(kEscapeQPDj, m_dc), nullptr) << "nothing to the DC";
    std::u16string path;
    EXPECT_TRUE(Qvpf::GetJobInfoFilePath(m_printer, static_cast<DWORD>(m_job), &path));
    const bool file = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    EXPECT_EQ(m_renderer.Find(kEscapeQPDj, nullptr, m_dc) != nullptr, !file)
        << "the side job's DC takes the container when the file does not";
    return file;
  }
  static bool FailureLogged() {
    return host::debugOutput().find(u"WMI interface called failed.") != std::u16string::npos;
  }
  int m_job = 0;
};

// What WMI answers decides: a server feature found or a failed query take the side job
// (a DC of its own that takes the container), none found the file. The query is the one the system
// asks, on a thread of its own, with the proxy blanket set and the process's call security left to
// the host.
TEST_P(ServerFeatureTest, TheAnswerDecidesTheRoad) {
  struct Case {
    const char* name;
    bool found;
    const char* failingStep;
    bool file;
    bool logged;
  };
  const Case cases[] = {
      {"found", true, "", false, false},
      {"not found", false, "", true, false},
      {"connection fails", false, "ConnectServer", false, true},
      {"query fails", false, "ExecQuery", false, true},
      {"enumeration fails", true, "Next", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_renderer.sent.clear();
    host::wmi().calls.clear();
    host::wmi().found = c.found;
    host::wmi().failingStep = c.failingStep;
    const std::u16string logBefore = host::debugOutput();
    EXPECT_EQ(StartDocument(), c.file);
    EXPECT_EQ(host::debugOutput().find(u"WMI interface called failed.", logBefore.size()) !=
                  std::u16string::npos,
              c.logged);
    EXPECT_EQ(host::wmi().liveObjects.load(), 0) << "everything released";
    EndDoc(m_dc);
  }
  auto& w = host::wmi();
  EXPECT_EQ(w.resource, u"ROOT\\CIMV2");
  EXPECT_FALSE(w.credentialsGiven);
  EXPECT_EQ(w.language, u"WQL");
  EXPECT_EQ(w.query, u"SELECT * FROM Win32_ServerFeature WHERE ID=130");
  EXPECT_EQ(w.queryFlags, 0x30);
  EXPECT_EQ(w.nextTimeout, -1);
  EXPECT_EQ(w.nextCount, 1u);
  EXPECT_NE(w.queryThread, GetCurrentThreadId());
  EXPECT_TRUE(w.blanketSet);
  const auto blankets = host::proxyBlankets();
  ASSERT_FALSE(blankets.empty());
  EXPECT_EQ(blankets.back().authnService, RPC_C_AUTHN_WINNT);
  EXPECT_EQ(blankets.back().authzService, RPC_C_AUTHZ_NONE);
  EXPECT_EQ(blankets.back().authnLevel, RPC_C_AUTHN_LEVEL_CALL);
  EXPECT_EQ(blankets.back().impLevel, RPC_C_IMP_LEVEL_IMPERSONATE);
  EXPECT_EQ(blankets.back().capabilities, EOAC_NONE);
  EXPECT_EQ(host::comSecurityCalls(), 0) << "the host's business";
}

// Without WMI the query fails; with "EMFDespoolingSetting" set none is made.
TEST_P(ServerFeatureTest, NoQueryWithoutWmiOrWithDespooling) {
  host::unregisterClass(CLSID_WbemLocator);
  EXPECT_FALSE(StartDocument());
  EXPECT_TRUE(FailureLogged());
  EndDoc(m_dc);
  ASSERT_TRUE(host::installWmi(QV_WMI_BUILT));
  host::wmi().calls.clear();
  ASSERT_TRUE(
      Qvpf::SetPrinterDataDword(m_printer, u"PrinterDriverData", u"EMFDespoolingSetting", 1));
  EXPECT_FALSE(StartDocument());
  EXPECT_TRUE(host::wmi().calls.empty());
  EndDoc(m_dc);
}

// A host that set the process's call security already (later calls are too late) does
// not stop the query.
TEST_P(ServerFeatureTest, CallSecuritySetByTheHost) {
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  ASSERT_EQ(CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                 RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr),
            S_OK);
  EXPECT_EQ(CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                 RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr),
            RPC_E_TOO_LATE);
  EXPECT_TRUE(StartDocument()) << "none found: the file";
  EXPECT_FALSE(FailureLogged());
  EXPECT_EQ(host::comSecurityCalls(), 2);
  EndDoc(m_dc);
  CoUninitialize();
}

// An answer later than a minute counts as failed; the worker finishes on its own after.
TEST_P(ServerFeatureTest, ALateAnswerCountsAsFailed) {
  DOCINFOW di{sizeof di, u"Late", nullptr, nullptr, 0};
  m_job = StartDocW(m_dc, &di);
  ASSERT_GT(m_job, 0);
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOC), 1);
  SYSTEMTIME clock{2026, 12, 4, 17, 9, 30, 0, 0};
  host::setClock(clock);
  host::setSleepFollowsClock(true);
  host::setWaitsFollowClock(true);
  host::wmi().nextDelayMs = 61000;
  // The worker sleeps in Next and the event thread waits: a minute passes for both.
  std::thread minute([] {
    for (int i = 0; i < 1000 && host::clockSleepers() != 2; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    host::advanceClock(60000);
  });
  EXPECT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, JobIdInput(static_cast<DWORD>(m_job))), 1);
  minute.join();
  host::setWaitsFollowClock(false);
  EXPECT_TRUE(FailureLogged());
  std::u16string path;
  ASSERT_TRUE(Qvpf::GetJobInfoFilePath(m_printer, static_cast<DWORD>(m_job), &path));
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(host::wmi().nextDone.load(), 0) << "the answer is still to come";
  host::advanceClock(1000);
  for (int i = 0; i < 500 && host::wmi().liveObjects.load() != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(host::wmi().nextDone.load(), 1);
  EXPECT_EQ(host::wmi().liveObjects.load(), 0);
  host::setSleepFollowsClock(false);
  EndDoc(m_dc);
}

INSTANTIATE_TEST_SUITE_P(Cores, DocEventObjectTest,
                         ::testing::Values(host::CoreDriver::Unidrv, host::CoreDriver::PScript5),
                         CoreName);
INSTANTIATE_TEST_SUITE_P(Cores, ServerFeatureTest,
                         ::testing::Values(host::CoreDriver::Unidrv, host::CoreDriver::PScript5),
                         CoreName);
INSTANTIATE_TEST_SUITE_P(Cores, DocEventAnswerTest,
                         ::testing::Values(host::CoreDriver::Unidrv, host::CoreDriver::PScript5),
                         CoreName);

}  // namespace
}  // namespace ddmiftest
