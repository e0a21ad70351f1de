// tests/pf/ui/docevent/docevent_spool_tests.cpp - the spooled road ("NT EMF 1.008"): the
// application's printer DC records the document, the spooler plays it into a PDEV of its
// own, and the job is the one the direct road prints; pdui's document events and escapes
// run on the application's side as on the direct road
#include "pclxl_decoder.h"
#include "pclxl_raster.h"
#include "pclxl_resident.h"

#include "host/file.h"
#include "host/gdi.h"
#include "host/module.h"
#include "host/printhost.h"
#include "host/printui.h"
#include "host/security.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "host/spoolfile.h"
#include "host/system.h"
#include "win/error.h"
#include "win/file.h"
#include "win/gdi.h"
#include "win/handle.h"
#include "win/registry.h"
#include "win/spooler.h"
#include "win/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kQPDj = 0x5150446A, kQPDl = 0x5150446C, kQPDm = 0x5150446D, kQPDn = 0x5150446E;

std::optional<host::PrintScript> LoadScript(const std::string& name) {
  std::ifstream in(std::string(QV_FIXTURES_DIR) + "/print/" + name, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  auto script = host::parsePrintScript(text, &error);
  EXPECT_TRUE(script) << name << ": " << error;
  return script;
}

struct Printed {
  bool ok = false;
  std::string error;
  host::PrinterDc dc;
  std::vector<host::Job> jobs;
};

class SpooledRoadTest : public ::testing::Test {
 protected:
  void SetUp() override { Install(); }
  void TearDown() override { host::resetAll(); }

  static void Install() {
    host::resetAll();
    host::installSampleDevice();
    host::setCommandLine(u"C:\\Program Files\\Office\\writer.exe");
    host::setOsVersion(6, 2, 9200);
    host::setUserName(u"mirela");
    host::setComputerName(u"DESK42");
    host::setFontFamilies(host::systemFontFamilies());
    SYSTEMTIME t{};
    t.wYear = 2026, t.wMonth = 12, t.wDay = 18, t.wHour = 4, t.wMinute = 30, t.wSecond = 15;
    t.wMilliseconds = 250;
    host::setClock(t);
    ASSERT_FALSE(host::installUiPlugin(host::kSamplePrinterName, QV_PDUI_BUILT).empty());
    ASSERT_FALSE(host::installRenderPlugin(host::kSamplePrinterName, QV_PDRENDER_BUILT).empty());
  }

  /// The printer's data type, as the printer's properties set it.
  static void SetDatatype(const char16_t* datatype) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &printer, &all));
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed);
    ASSERT_TRUE(GetPrinterW(printer, 2, buf.data(), needed, &needed));
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    std::u16string type = datatype;
    info->pDatatype = type.data();
    EXPECT_TRUE(SetPrinterW(printer, 2, buf.data(), 0));
    ClosePrinter(printer);
  }

  static Printed Print(const host::PrintScript& script, const DEVMODEW* devmode = nullptr) {
    Printed p;
    HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, devmode);
    if (dc == nullptr) {
      p.error = "no DC";
      return p;
    }
    const host::ScriptResult r = host::runPrintScript(dc, script);
    p.ok = r.ok;
    p.error = r.error;
    p.dc = *host::printerDc(dc);
    DeleteDC(dc);
    p.jobs = host::jobs(host::kSamplePrinterName);
    return p;
  }

  /// The private escapes the DC saw, as "QPDl", "QPDm 3", "QPDj".
  static std::vector<std::string> PrivateEscapes(const host::PrinterDc& dc) {
    std::vector<std::string> names;
    for (const host::PrinterDcCall& c : dc.calls) {
      if (c.name != "ExtEscape" || c.args.empty()) continue;
      if (c.args[0] == kQPDl) names.push_back("QPDl");
      if (c.args[0] == kQPDj) names.push_back("QPDj");
      if (c.args[0] == kQPDn) names.push_back("QPDn");
      if (c.args[0] == kQPDm && c.data.size() >= 4) {
        DWORD sub = 0;
        std::memcpy(&sub, c.data.data(), 4);
        names.push_back("QPDm " + std::to_string(sub));
      }
    }
    return names;
  }

  static std::u16string TempFolder() {
    WCHAR buf[MAX_PATH] = {};
    ExpandEnvironmentStringsW(u"%TMP%", buf, MAX_PATH);
    return buf;
  }

  /// The ".fif" files in the user's temporary folder.
  static std::vector<std::u16string> JobInfoFiles() {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW found{};
    const std::u16string pattern = TempFolder() + u"\\*.fif";
    HANDLE h = FindFirstFileW(pattern.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.emplace_back(found.cFileName);
    while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
  }
};

const char* const kScripts[] = {"two_pages.qvdoc", "landscape.qvdoc", "text.qvdoc"};

// Each script twice: on the direct road (data type RAW: the DC's PDEV writes the job) and
// on the spooled road. The clock stands still, so even the time stamps agree: the job
// bytes are the same, and so are the pages the printer makes of them.
TEST_F(SpooledRoadTest, AScriptPrintsTheSameJobOnBothRoads) {
  for (const char* name : kScripts) {
    SCOPED_TRACE(name);
    const auto script = LoadScript(name);
    ASSERT_TRUE(script);
    Install();
    const Printed direct = Print(*script);
    ASSERT_TRUE(direct.ok) << direct.error;
    Install();
    SetDatatype(host::kEmfDatatype);
    host::setKeepSpoolFiles(true);
    const Printed spooled = Print(*script);
    ASSERT_TRUE(spooled.ok) << spooled.error;

    ASSERT_EQ(direct.jobs.size(), 1u);
    ASSERT_EQ(spooled.jobs.size(), 1u);
    const host::Job& a = direct.jobs[0];
    const host::Job& b = spooled.jobs[0];
    EXPECT_EQ(a.datatype, u"RAW");
    EXPECT_EQ(b.datatype, host::kEmfDatatype);
    EXPECT_TRUE(b.ended);
    EXPECT_FALSE(b.aborted);
    EXPECT_EQ(a.pages, b.pages);
    EXPECT_EQ(a.document, b.document);
    ASSERT_FALSE(b.bytes.empty());
    EXPECT_TRUE(a.bytes == b.bytes)
        << "the direct job has " << a.bytes.size() << " bytes, the spooled one " << b.bytes.size();
    // The escape container reached the spooler's PDEV: the header names document and user.
    const std::string text(b.bytes.begin(), b.bytes.end());
    EXPECT_NE(text.find("@PJL COMMENT DNAME=" + std::string(b.document.begin(), b.document.end())),
              std::string::npos);
    EXPECT_NE(text.find("@PJL SET JOBATTR=\"@LUNA=mirela\""), std::string::npos);

    // The application's side talks to the DC's PDEV as on the direct road up to the
    // container, but that PDEV never starts the document: it still holds the stream
    // switch, so the document-event object takes it for a live renderer (state 3), and a
    // reset after the start sends the container again.
    const std::vector<std::string> da = PrivateEscapes(direct.dc), sb = PrivateEscapes(spooled.dc);
    const auto containerOf = [](const std::vector<std::string>& e) {
      return std::find(e.begin(), e.end(), "QPDj");
    };
    ASSERT_NE(containerOf(da), da.end());
    ASSERT_NE(containerOf(sb), sb.end());
    EXPECT_EQ(std::vector<std::string>(da.begin(), containerOf(da) + 1),
              std::vector<std::string>(sb.begin(), containerOf(sb) + 1));
    const bool resets = std::string(name) == "landscape.qvdoc";
    EXPECT_EQ(std::count(sb.begin(), sb.end(), "QPDj"), resets ? 2 : 1);
    EXPECT_EQ(std::count(da.begin(), da.end(), "QPDj"), 1);

    pclxl::RasterOptions options;
    options.dpi = options.dpiY = 50;  // cheap
    options.residentFonts = pclxl::sampleResidentFonts();
    const pclxl::RasterResult pa = pclxl::rasterizeJob(a.bytes, options);
    const pclxl::RasterResult pb = pclxl::rasterizeJob(b.bytes, options);
    ASSERT_TRUE(pa.ok) << pa.error;
    ASSERT_TRUE(pb.ok) << pb.error;
    ASSERT_EQ(pa.pages.size(), pb.pages.size());
    for (size_t i = 0; i < pa.pages.size(); ++i) {
      EXPECT_EQ(pa.pages[i].width, pb.pages[i].width);
      EXPECT_EQ(pa.pages[i].height, pb.pages[i].height);
      EXPECT_TRUE(pa.pages[i].pixels == pb.pages[i].pixels) << "page " << i + 1;
      size_t inked = 0;
      for (uint32_t px : pb.pages[i].pixels) inked += (px & 0xFFFFFF) != 0xFFFFFF;
      EXPECT_GT(inked, 0u) << "page " << i + 1 << " is blank";
    }

    // The kept spool file: the document, its pages and the container, not the questions.
    std::ifstream in(host::hostPath(host::spoolFilePath(b.id)), std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    std::string why;
    const auto records = host::readSpoolFile(file, &why);
    ASSERT_TRUE(records) << why;
    size_t pages = 0, containers = 0, switches = 0, answered = 0;
    for (const host::SpoolRecord& r : *records) {
      pages += r.op == host::SpoolRecord::Op::StartPage;
      if (r.op == host::SpoolRecord::Op::Escape) {
        containers += r.code == static_cast<ULONG>(kQPDj);
        switches += r.code == static_cast<ULONG>(kQPDl);
        // A QPDm that asks only for a size has no output either; those with an answer stay.
        if (r.code == static_cast<ULONG>(kQPDm) && r.data.size() >= 4) {
          DWORD sub = 0;
          std::memcpy(&sub, r.data.data(), 4);
          answered += sub == 2;
        }
      }
    }
    EXPECT_EQ(pages, b.pages);
    EXPECT_EQ(containers, resets ? 2u : 1u) << "each QPDj, sent after the document started";
    EXPECT_EQ(switches, 0u) << "QPDl came before the document";
    EXPECT_EQ(answered, 0u) << "QPDm 2 has an 8-byte answer";
    EXPECT_EQ(records->front().text, b.document);
  }
}

// A spool file is deleted once played unless kept; a job whose file is spoiled is aborted.
TEST_F(SpooledRoadTest, TheSpoolerPlaysHeldJobsAndAbortsSpoiledOnes) {
  SetDatatype(host::kEmfDatatype);
  host::setSpoolerHoldsJobs(true);
  const auto script = LoadScript("two_pages.qvdoc");
  ASSERT_TRUE(script);
  const Printed held = Print(*script);
  ASSERT_TRUE(held.ok) << held.error;
  ASSERT_EQ(held.jobs.size(), 1u);
  const DWORD job = held.jobs[0].id;
  EXPECT_TRUE(held.jobs[0].bytes.empty()) << "nothing played yet";
  const std::u16string path = host::spoolFilePath(job);
  EXPECT_EQ(path.substr(path.size() - 9), u"00001.SPL");
  ASSERT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);

  std::string why;
  ASSERT_TRUE(host::despoolJob(host::kSamplePrinterName, job, &why)) << why;
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << "deleted once played";
  const auto played = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(played.size(), 1u);
  EXPECT_FALSE(played[0].bytes.empty());
  EXPECT_EQ(played[0].pages, 2u);
  EXPECT_TRUE(pclxl::decodeJob(played[0].bytes).ok);

  // The next job's file cut short: refused, the job aborted, the file gone.
  const Printed second = Print(*script);
  ASSERT_TRUE(second.ok) << second.error;
  ASSERT_EQ(second.jobs.size(), 2u);
  const DWORD spoiled = second.jobs[1].id;
  const std::u16string spoiledPath = host::spoolFilePath(spoiled);
  std::filesystem::resize_file(host::hostPath(spoiledPath), 40);
  EXPECT_FALSE(host::despoolJob(host::kSamplePrinterName, spoiled, &why));
  EXPECT_NE(why, "");
  const auto after = host::jobs(host::kSamplePrinterName);
  EXPECT_TRUE(after[1].aborted);
  EXPECT_TRUE(after[1].bytes.empty());
  EXPECT_EQ(GetFileAttributesW(spoiledPath.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(host::despoolJob(host::kSamplePrinterName, 99, &why)) << "no such job";
}

// The document's data type wins over the printer's; a raw-only printer never spools; an
// aborted spooled document leaves an aborted job and no spool file.
TEST_F(SpooledRoadTest, TheDocumentsDataTypeChoosesTheRoad) {
  struct Case {
    const char* name;
    const char16_t* printerType;
    const char16_t* documentType;  // null: the printer's
    bool rawOnly;
    bool abort;
    const char16_t* jobType;
  };
  const Case cases[] = {
      {"RawDocumentOnAnEmfPrinter", host::kEmfDatatype, u"RAW", false, false, u"RAW"},
      {"EmfDocumentOnARawPrinter", u"RAW", host::kEmfDatatype, false, false, host::kEmfDatatype},
      {"RawOnlyPrinter", host::kEmfDatatype, nullptr, true, false, u"RAW"},
      {"AbortedSpooledDocument", host::kEmfDatatype, nullptr, false, true, host::kEmfDatatype},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Install();
    SetDatatype(c.printerType);
    if (c.rawOnly) {
      HANDLE printer = nullptr;
      PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
      ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &printer, &all));
      DWORD needed = 0;
      GetPrinterW(printer, 2, nullptr, 0, &needed);
      std::vector<BYTE> buf(needed);
      ASSERT_TRUE(GetPrinterW(printer, 2, buf.data(), needed, &needed));
      reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->Attributes |= PRINTER_ATTRIBUTE_RAW_ONLY;
      ASSERT_TRUE(SetPrinterW(printer, 2, buf.data(), 0));
      ClosePrinter(printer);
    }
    host::setKeepSpoolFiles(true);
    HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFOW di{sizeof di, u"Road", nullptr, c.documentType, 0};
    ASSERT_GT(StartDocW(dc, &di), 0);
    ASSERT_GT(StartPage(dc), 0);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(Rectangle(dc, 300, 300, 900, 700));
    if (c.abort) {
      EXPECT_GT(AbortDoc(dc), 0);
    } else {
      ASSERT_GT(EndPage(dc), 0);
      ASSERT_GT(EndDoc(dc), 0);
    }
    EXPECT_TRUE(DeleteDC(dc));
    const auto jobs = host::jobs(host::kSamplePrinterName);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].datatype, c.jobType);
    EXPECT_EQ(jobs[0].aborted, c.abort);
    EXPECT_EQ(jobs[0].bytes.empty(), c.abort);
    const bool spooled = std::u16string(c.jobType) == host::kEmfDatatype && !c.abort;
    EXPECT_EQ(
        GetFileAttributesW(host::spoolFilePath(jobs[0].id).c_str()) != INVALID_FILE_ATTRIBUTES,
        spooled);
  }
}

// The 64-bit host for 32-bit applications: the DC's renderer is live (state 3), so the
// container goes in the job-information file, which the spooler's PDEV reads and deletes
// at the start of the document; its values reach the job. No QPDj is sent.
TEST_F(SpooledRoadTest, InTheSplwow64HostTheContainerTravelsInTheJobInformationFile) {
  host::setCommandLine(u"C:\\Windows\\splwow64.exe 8192");
  SetDatatype(host::kEmfDatatype);
  host::setSpoolerHoldsJobs(true);
  const auto script = LoadScript("two_pages.qvdoc");
  ASSERT_TRUE(script);
  const Printed held = Print(*script);
  ASSERT_TRUE(held.ok) << held.error;
  const std::vector<std::string> escapes = PrivateEscapes(held.dc);
  EXPECT_EQ(std::count(escapes.begin(), escapes.end(), "QPDj"), 0);
  EXPECT_NE(std::find(escapes.begin(), escapes.end(), "QPDm 2"), escapes.end());

  // The name from the job's key: submitted 2026-12-18 04:30:15.250 by "mirela" on
  // "\\DESK42" (who printed, on which machine), two characters a byte from
  // "01234567890ABCDEF".
  std::vector<uint8_t> key(83, 0);
  const uint8_t head[] = {0xEA, 0x07, 12, 18, 4, 30, 15, 0xFA, 0x00};
  std::memcpy(key.data(), head, sizeof head);
  const std::u16string user = u"mirela", machine = u"\\\\DESK42";
  for (size_t i = 0; i < user.size(); ++i) key[9 + 2 * i] = static_cast<uint8_t>(user[i]);
  for (size_t i = 0; i < machine.size(); ++i) key[51 + 2 * i] = static_cast<uint8_t>(machine[i]);
  const char digits[] = "01234567890ABCDEF";
  std::u16string expected;
  for (uint8_t b : key) {
    expected += static_cast<char16_t>(digits[b >> 4]);
    expected += static_cast<char16_t>(digits[b & 0xF]);
  }
  expected += u".fif";
  EXPECT_EQ(JobInfoFiles(), std::vector<std::u16string>{expected});
  const std::u16string file = TempFolder() + u"\\" + expected;
  const auto security = host::fileSecurity(file);
  EXPECT_TRUE(security && security->ownerOnly) << "owner-only";
  EXPECT_EQ(
      std::filesystem::status(host::hostPath(file)).permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // The spooler plays the job in its own process, not in splwow64.
  std::string why;
  ASSERT_TRUE(host::despoolJob(host::kSamplePrinterName, held.jobs[0].id, &why)) << why;
  EXPECT_TRUE(JobInfoFiles().empty()) << "read and deleted by the spooler's PDEV";
  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  const std::string text(jobs[0].bytes.begin(), jobs[0].bytes.end());
  EXPECT_NE(text.find("@PJL COMMENT DNAME=Two pages\n"), std::string::npos);
  EXPECT_NE(text.find("@PJL SET JOBATTR=\"@LUNA=mirela\""), std::string::npos);
  EXPECT_NE(text.find("@PJL SET JOBATTR=\"@CNAM=DESK42\""), std::string::npos);
  EXPECT_NE(text.find("@PJL COMMENT QVJOBINFO END"), std::string::npos);
  EXPECT_EQ(std::u16string(GetCommandLineW()), u"C:\\Windows\\splwow64.exe 8192")
      << "the process image is back";
}

// "DocEventCreateJobType" of a whole DEVMODE under Unidrv: the private part follows the core
// part (its size at offset 8 of the driver data); the DWORD is the last feature of its data,
// 597 bytes past the part's 32-byte header. -1 when the DEVMODE holds no such part.
int64_t CreateJobTypeOf(const std::vector<uint8_t>& devmode) {
  if (devmode.size() < sizeof(DEVMODEW)) return -1;
  const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode.data());
  WORD core = 0;
  std::memcpy(&core, devmode.data() + dm->dmSize + 8, 2);
  const size_t at = size_t{dm->dmSize} + core + 32 + 597;
  DWORD signature = 0, value = 0;
  std::memcpy(&signature, devmode.data() + dm->dmSize + core + 4, 4);
  if (signature != 0x51565046 || at + 4 > size_t{dm->dmSize} + dm->dmDriverExtra) return -1;
  std::memcpy(&value, devmode.data() + at, 4);
  return value;
}

// The 64-bit host for 32-bit applications on a shared network printer whose EMF despooling
// is set: the container can go neither to the DC (its renderer is live) nor into the job's
// file, so a side job carries it. That job is the application's second, at priority 99; its
// DEVMODE, a copy of the application's, says "DocEventCreateJobType" 1, so that its own
// document events skip the job preparation and its renderer prints nothing of it; its DC
// names the file with QPDn, then hands the container with QPDj, and its PDEV (the side job
// is printed at once) writes the file. The application's job, played by the spooler later,
// reads and deletes the file, and its values reach the job.
TEST_F(SpooledRoadTest, ASideJobCarriesTheContainerFromASharedNetworkPrinter) {
  host::setCommandLine(u"C:\\Windows\\splwow64.exe 8192");
  SetDatatype(host::kEmfDatatype);
  auto setup = host::printer(host::kSamplePrinterName);
  ASSERT_TRUE(setup);
  setup->attributes |= PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_NETWORK;
  host::addPrinter(*setup);
  {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &printer, &all));
    const DWORD one = 1;
    EXPECT_EQ(SetPrinterDataExW(printer, u"PrinterDriverData", u"EMFDespoolingSetting", REG_DWORD,
                                reinterpret_cast<const BYTE*>(&one), sizeof one),
              ERROR_SUCCESS);
    ClosePrinter(printer);
  }
  host::setSpoolerHoldsJobs(true);
  const auto script = LoadScript("two_pages.qvdoc");
  ASSERT_TRUE(script);
  // The application's DEVMODE: the document properties' default, the driver's part in it.
  LPWSTR name = const_cast<LPWSTR>(host::kSamplePrinterName);
  const LONG size = DocumentPropertiesW(nullptr, nullptr, name, nullptr, nullptr, 0);
  ASSERT_GT(size, static_cast<LONG>(sizeof(DEVMODEW)));
  std::vector<uint8_t> application(static_cast<size_t>(size));
  ASSERT_EQ(
      DocumentPropertiesW(nullptr, nullptr, name, reinterpret_cast<PDEVMODEW>(application.data()),
                          nullptr, DM_OUT_BUFFER),
      IDOK);
  ASSERT_EQ(CreateJobTypeOf(application), 0);
  const std::vector<uint8_t> given = application;
  const Printed held = Print(*script, reinterpret_cast<const DEVMODEW*>(application.data()));
  ASSERT_TRUE(held.ok) << held.error;
  EXPECT_EQ(application, given) << "the application's DEVMODE unchanged";
  const std::vector<std::string> own = PrivateEscapes(held.dc);
  EXPECT_EQ(std::count(own.begin(), own.end(), "QPDj"), 0) << "nothing to the application's DC";
  // The side DC's renderer answers at once: it wrote the file the application's job reads.
  EXPECT_EQ(JobInfoFiles().size(), 1u);

  // The side job's DC: made after the application's, with the marked copy.
  const std::vector<host::PrinterDc> dcs = host::printerDcs();
  const host::PrinterDc* side = nullptr;
  for (const host::PrinterDc& dc : dcs)
    if (!dc.informationContext && dc.dc != held.dc.dc && dc.jobId != 0) side = &dc;
  ASSERT_NE(side, nullptr) << "a second printer DC";
  EXPECT_EQ(CreateJobTypeOf(held.dc.devmode), 0);
  EXPECT_EQ(CreateJobTypeOf(side->devmode), 1);
  const std::vector<std::string> escapes = PrivateEscapes(*side);
  const auto n = std::find(escapes.begin(), escapes.end(), "QPDn");
  ASSERT_NE(n, escapes.end());
  EXPECT_NE(std::find(n, escapes.end(), "QPDj"), escapes.end()) << "QPDn, then QPDj";

  // The side job starts inside the application's, after it.
  const auto& jobs = held.jobs;
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[1].id, side->jobId);
  EXPECT_EQ(jobs[1].priority, 99u);
  EXPECT_EQ(jobs[0].priority, 1u);

  // The side job's own data type ("emf") is not the spooled one: its DC's PDEV printed it
  // at once, its renderer taking the document as aborted: its one page is not printed.
  EXPECT_EQ(jobs[1].datatype, u"RAW");
  EXPECT_TRUE(jobs[1].ended);
  EXPECT_TRUE(jobs[1].bytes.empty()) << "neither a header nor a page";

  std::string why;
  ASSERT_TRUE(host::despoolJob(host::kSamplePrinterName, jobs[0].id, &why)) << why;
  EXPECT_TRUE(JobInfoFiles().empty()) << "read and deleted by the application job's PDEV";
  const auto played = host::jobs(host::kSamplePrinterName);
  const std::string text(played[0].bytes.begin(), played[0].bytes.end());
  EXPECT_EQ(played[0].pages, 2u);
  EXPECT_NE(text.find("@PJL COMMENT DNAME=Two pages\n"), std::string::npos);
  EXPECT_NE(text.find("@PJL SET JOBATTR=\"@LUNA=mirela\""), std::string::npos);
  EXPECT_NE(text.find("@PJL COMMENT QVJOBINFO END"), std::string::npos);
}

}  // namespace
