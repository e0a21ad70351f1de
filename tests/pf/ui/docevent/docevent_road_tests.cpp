// tests/pf/ui/docevent/docevent_road_tests.cpp - the document events on the application
// road: the built pdui talks to the built pdrender behind the application's DC, and the
// job pdrender writes carries what the escape container brought
#include "installed_description.h"
#include "pclxl_decoder.h"
#include "pclxl_raster.h"

#include "qvpf/textutil.h"

#include "host/dfax.h"
#include "host/file.h"
#include "host/gdi.h"
#include "host/module.h"
#include "host/picture.h"
#include "host/printhost.h"
#include "host/printui.h"
#include "host/shell.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "host/system.h"
#include "host/window.h"
#include "win/gdi.h"
#include "win/spooler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kQPDj = 0x5150446A, kQPDl = 0x5150446C, kQPDm = 0x5150446D;

class DocEventRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    host::setCommandLine(u"C:\\Program Files\\Office\\writer.exe");
    host::setOsVersion(6, 2, 9200);
    host::setUserName(u"mirela");
    host::setComputerName(u"DESK42");
    ASSERT_FALSE(host::installUiPlugin(host::kSamplePrinterName, QV_PDUI_BUILT).empty());
    ASSERT_FALSE(host::installRenderPlugin(host::kSamplePrinterName, QV_PDRENDER_BUILT).empty());
  }

  /// \p pages pages with a rectangle each, printed as \p document; the DC's record.
  host::PrinterDc Print(const char16_t* document, int pages = 1) {
    HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
    EXPECT_NE(dc, nullptr);
    DOCINFOW di{sizeof di, document, nullptr, nullptr, 0};
    EXPECT_GT(StartDocW(dc, &di), 0);
    for (int page = 0; page < pages; ++page) {
      EXPECT_GT(StartPage(dc), 0);
      SelectObject(dc, GetStockObject(BLACK_BRUSH));
      EXPECT_TRUE(Rectangle(dc, 300, 300, 900, 700));
      EXPECT_GT(EndPage(dc), 0);
    }
    EXPECT_GT(EndDoc(dc), 0);
    const host::PrinterDc record = *host::printerDc(dc);
    EXPECT_TRUE(DeleteDC(dc));
    return record;
  }

  /// The private escapes the DC saw, as "QPDl", "QPDm 3", "QPDj".
  static std::vector<std::string> PrivateEscapes(const host::PrinterDc& dc) {
    std::vector<std::string> names;
    for (const host::PrinterDcCall& c : dc.calls) {
      if (c.name != "ExtEscape" || c.args.empty()) continue;
      if (c.args[0] == kQPDl) names.push_back("QPDl");
      if (c.args[0] == kQPDj) names.push_back("QPDj");
      if (c.args[0] == kQPDm && c.data.size() >= 4) {
        DWORD sub = 0;
        std::memcpy(&sub, c.data.data(), 4);
        names.push_back("QPDm " + std::to_string(sub));
      }
    }
    return names;
  }
};

TEST_F(DocEventRoadTest, TheContainerReachesTheRenderer) {
  const host::PrinterDc dc = Print(u"Quarterly report");
  // STARTDOC: stream mode, the job's DEVMODE (size, then bytes); STARTDOCPOST: the mode
  // question and the container; ENDPAGE: the renderer's setting pairs (size, then bytes).
  const std::vector<std::string> expected = {"QPDl", "QPDm 3", "QPDm 3", "QPDm 2",
                                             "QPDj", "QPDm 5", "QPDm 5"};
  EXPECT_EQ(PrivateEscapes(dc), expected);
  for (const host::PrinterDcCall& c : dc.calls) {
    const bool answered =
        c.name == "ExtEscape" && !c.args.empty() && (c.args[0] == kQPDl || c.args[0] == kQPDj);
    if (answered) {
      EXPECT_EQ(c.answer, 1) << "answered by pdrender";
    }
  }

  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  const std::string text(jobs[0].bytes.begin(), jobs[0].bytes.end());
  const size_t xl = text.find(") HP-PCL XL");
  ASSERT_NE(xl, std::string::npos);
  const std::string header = text.substr(0, xl);
  EXPECT_NE(text.find("@PJL COMMENT QVJOBINFO END"), std::string::npos) << "the trailer";
  // The document (the spooler job's name), the user and the computer come from the UI
  // plug-in's job information: the renderer knows no document name of its own.
  EXPECT_NE(header.find("@PJL COMMENT DNAME=Quarterly report\n"), std::string::npos) << header;
  EXPECT_NE(header.find("@PJL SET JOBATTR=\"@LUNA=mirela\""), std::string::npos) << header;
  EXPECT_NE(header.find("@PJL SET JOBATTR=\"@CNAM=DESK42\""), std::string::npos) << header;
  const pclxl::Result r = pclxl::decodeJob(jobs[0].bytes);
  EXPECT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
}

// The application sizes its drawing by what the DC answers: on a DC with a driver behind
// it that is the driver's GDIINFO. The sample's default prints at 300 dots per inch across
// and 600 down, so an inch-square drawn by LOGPIXELSX/Y prints square, an inch each way.
TEST_F(DocEventRoadTest, TheDcAnswersTheDriversResolutionAndSheet) {
  HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  EXPECT_EQ(dpiX, 300);
  EXPECT_EQ(dpiY, 600);
  // A4 at 300 x 600: 2480 x 7016 pixels; the printable area inside it, at its offset.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2480);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 7016);
  const int w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES);
  const int ox = GetDeviceCaps(dc, PHYSICALOFFSETX), oy = GetDeviceCaps(dc, PHYSICALOFFSETY);
  EXPECT_GT(w, 2000);
  EXPECT_GT(h, 6000);
  EXPECT_LE(ox + w, 2480);
  EXPECT_LE(oy + h, 7016);
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), (w * 254 / dpiX + 5) / 10) << "millimetres";

  DOCINFOW di{sizeof di, u"Square", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(NULL_PEN));
  // One inch in from the printable area's corner, one inch square.
  EXPECT_TRUE(Rectangle(dc, dpiX, dpiY, 2 * dpiX + 1, 2 * dpiY + 1));
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));

  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  pclxl::RasterOptions options;
  options.dpi = options.dpiY = 100;  // square pixels, cheap
  const pclxl::RasterResult r = pclxl::rasterizeJob(jobs[0].bytes, options);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.pages.size(), 1u);
  const pclxl::RasterPage& page = r.pages[0];
  int left = page.width, right = -1, top = page.height, bottom = -1;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if ((page.at(x, y) & 0xFFFFFF) == 0) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "nothing printed";
  EXPECT_NEAR(right - left + 1, 100, 2) << "an inch across";
  EXPECT_NEAR(bottom - top + 1, 100, 2) << "an inch down";
  // Its corner an inch from the printable area's, which starts at the sheet's offset.
  EXPECT_NEAR(left, 100 + ox * 100 / dpiX, 2);
  EXPECT_NEAR(top, 100 + oy * 100 / dpiY, 2);
}

// The accounting pop-up on the same road: with the standard accounting system and the
// pop-up on, a scripted user gives the job owner and a password in "Enter User Details";
// the job carries the owner, and the password never in the clear.
TEST_F(DocEventRoadTest, PopupOwnerReachesTheJobAndItsPasswordNeverInTheClear) {
  const std::u16string folder(host::kDriverFolder);
  pftest::EditInstalledFile(folder + u"\\tq7140.vnf", "*Feature: AccountingSystem",
                            {{"*DataType: \"char\"", "*DataType: \"CHAR(16)\""},
                             {"*DefaultOption: Department", "*DefaultOption: Standard"}});
  pftest::EditInstalledFile(folder + u"\\tq7140_packages.vnfi", "*Feature: AccountPopup_Admin",
                            {{"*DefaultOption: Off", "*DefaultOption: On"}});
  // The device takes the accounting block's owner; a multifunction device's header carries
  // the job-owner password (a plain printer's leaves it out).
  std::ofstream(host::hostPath(folder + u"\\tq7140.vnf"), std::ios::app)
      << "\n*CapSupport_TQR: True\n";
  pftest::EditInstalledFile(folder + u"\\tq7140_jobheader.vnfi", "*Feature: pfsst_DeviceType",
                            {{"*DefaultOption: Printer", "*DefaultOption: MFP"}});
  bool okUsable = false;
  host::scriptDialog(u"#1921", [&](HWND d) {
    host::pump();
    host::focus(GetDlgItem(d, 5221));
    host::type(GetDlgItem(d, 5221), u"ann");
    host::focus(GetDlgItem(d, 5223));
    host::type(GetDlgItem(d, 5223), u"pass1234");
    host::focus(GetDlgItem(d, 5221));  // the password box left: its text is kept
    okUsable = IsWindowEnabled(GetDlgItem(d, IDOK)) != FALSE;
    host::click(GetDlgItem(d, IDOK));
  });
  const host::PrinterDc dc = Print(u"Accounted");
  const auto shown = host::dialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].result, IDOK);
  EXPECT_TRUE(okUsable);
  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  const std::string text(jobs[0].bytes.begin(), jobs[0].bytes.end());
  const std::string header = text.substr(0, text.find(") HP-PCL XL"));
  EXPECT_NE(header.find("@PJL SET JOBATTR=\"@JOAU=ann\""), std::string::npos) << header;
  EXPECT_EQ(text.find("pass1234"), std::string::npos) << "the password in the clear";
  // The header's job-owner password is the scrambled form: it gives the typed one back.
  const std::string joep = "@PJL SET JOBATTR=\"@JOEP=";
  const size_t at = header.find(joep);
  ASSERT_NE(at, std::string::npos) << header;
  const size_t from = at + joep.size();
  const std::string sent = header.substr(from, header.find('"', from) - from);
  EXPECT_FALSE(sent.empty());
  EXPECT_NE(sent, "pass1234");
  EXPECT_EQ(Qvpf::DecryptString(sent), "pass1234");
  // Nor in what pdui handed pdrender (the job-information block carries it scrambled).
  const std::string wide("p\0a\0s\0s\0\x31\0\x32\0\x33\0\x34\0", 16);
  for (const host::PrinterDcCall& c : dc.calls) {
    const std::string data(c.data.begin(), c.data.end());
    EXPECT_EQ(data.find("pass1234"), std::string::npos) << c.name;
    EXPECT_EQ(data.find(wide), std::string::npos) << c.name;
  }
}

// A fax job on the same road: the sample's job type defaults to "Fax" with a fax module, the
// fax library beside pdui answers its dialog, and the job-information block in the container
// ends with the two fax lines.
class DocEventRoadFaxTest : public DocEventRoadTest {
 protected:
  void SetUp() override {
    DocEventRoadTest::SetUp();
    if (HasFatalFailure()) return;
    const std::u16string folder(host::kDriverFolder);
    pftest::EditInstalledFile(folder + u"\\tq7140_jobs.vnfi", "*Feature: JobType",
                              {{"*DefaultOption: NormalPrint", "*DefaultOption: Fax"},
                               {"*Option: Form\n", "*Option: Form\n    *Option: Fax\n"}});
    pftest::EditInstalledFile(folder + u"\\tq7140_jobchecks.vnfi", "*Feature: FaxModule",
                              {{"*DefaultOption: False", "*DefaultOption: True"}});
    auto setup = host::printer(host::kSamplePrinterName);
    ASSERT_TRUE(setup);
    const std::u16string help = folder + u"\\tq7140.chm";
    std::ofstream(host::hostPath(help)) << "help";
    setup->dependentFiles.push_back(help);
    host::addPrinter(*setup);
    ASSERT_FALSE(
        host::installDriverLibrary(host::kSamplePrinterName, QV_DFAX_BUILT, u"tvdfax.dll").empty());
  }

  /// Item \p id of the container the QPDj escape carried; empty when there is none.
  static std::vector<uint8_t> ContainerItem(const host::PrinterDc& dc, uint32_t id) {
    for (const host::PrinterDcCall& c : dc.calls) {
      if (c.name != "ExtEscape" || c.args.empty() || c.args[0] != kQPDj) continue;
      const std::vector<uint8_t>& b = c.data;
      auto word = [&b](size_t at) {
        uint32_t v = 0;
        if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
        return v;
      };
      // Begin mark, header size, version, item count, payload; items padded to 4 bytes.
      const uint32_t count = word(12);
      size_t at = 20;
      for (uint32_t i = 0; i < count && at + 8 <= b.size(); ++i) {
        const uint32_t size = word(at + 4);
        if (at + 8 + size > b.size()) break;
        if (word(at) == id) return {b.begin() + at + 8, b.begin() + at + 8 + size};
        at += 8 + (size + 3) / 4 * 4;
      }
    }
    return {};
  }
};

TEST_F(DocEventRoadFaxTest, JobInformationCarriesTheFaxLines) {
  host::directFax().reply = "Ann Lee\nSales\n@PJL SET JOBATTR=\"@FANO=0301234\"\n";
  const host::PrinterDc dc = Print(u"Fax cover");
  EXPECT_EQ(host::directFax().calls,
            (std::vector<std::string>{"SetupGDPCallbackAio", "SetHelpFax", "StartDocFax"}));

  const std::vector<uint8_t> block = ContainerItem(dc, 4098);
  ASSERT_GE(block.size(), 16u);
  const std::vector<uint8_t> head = {0x49, 0x4A, 0x76, 0x51, 0x02, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 8), head) << "tag, version 2";
  uint32_t payload = 0;
  std::memcpy(&payload, block.data() + 12, 4);
  EXPECT_EQ(payload, block.size() - 16);
  // Field 22 holds the rest of the answer; 23 and 24 its first two lines, each a text entry
  // with its terminator; nothing the UI plug-in fills lies behind them.
  // clang-format off
  const std::vector<uint8_t> faxEntries = {
      0x16, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x22, 0x00, 0x00, 0x00,  // 22, text, 34
      '@',  'P',  'J',  'L',  ' ',  'S',  'E',  'T',  ' ',  'J',  'O',  'B',
      'A',  'T',  'T',  'R',  '=',  '"',  '@',  'F',  'A',  'N',  'O',  '=',
      '0',  '3',  '0',  '1',  '2',  '3',  '4',  '"',  '\n', 0x00,
      0x17, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00,  // 23, text, 8
      'A',  'n',  'n',  ' ',  'L',  'e',  'e',  0x00,
      0x18, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00,  // 24, text, 6
      'S',  'a',  'l',  'e',  's',  0x00,
  };
  // clang-format on
  ASSERT_GE(block.size(), faxEntries.size());
  EXPECT_EQ(std::vector<uint8_t>(block.end() - static_cast<std::ptrdiff_t>(faxEntries.size()),
                                 block.end()),
            faxEntries);

  // pdrender rebuilt its record from the block: the fax job's prepared line is in its header.
  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  const std::string text(jobs[0].bytes.begin(), jobs[0].bytes.end());
  const std::string header = text.substr(0, text.find(") HP-PCL XL"));
  EXPECT_NE(header.find("@PJL JOB MODE=DIRECTFAX\n"), std::string::npos) << header;
  EXPECT_NE(header.find("@PJL SET JOBATTR=\"@FANO=0301234\"\n"), std::string::npos) << header;
}

// The fax's sheet limit on the same road: a fax on the HBPL kind printed four pages a sheet
// takes at most 250 sheets, and at the end of a longer one pdui starts the fax pop-up
// program with the locale. 1000 pages fill 250 sheets; a 1001st begins sheet 251.
class DocEventRoadFaxLimitTest : public DocEventRoadFaxTest {
 protected:
  void SetUp() override {
    DocEventRoadFaxTest::SetUp();
    if (HasFatalFailure()) return;
    pftest::EditInstalledFile(std::u16string(host::kDriverFolder) + u"\\tq7140_trays.vnfi",
                              "*Feature: MultipleUp",
                              {{"*DefaultOption: None", "*DefaultOption: 4Up"}});
    // pdrender takes the pages a sheet from item 295.
    pftest::EditInstalledFile(std::u16string(host::kDriverFolder) + u"\\tq7140_items.vnfi",
                              "*Feature: BindingSheet",
                              {{"*DefaultOption: 1", "*DefaultOption: 4"}});
  }
};

TEST_F(DocEventRoadFaxLimitTest, AFourUpFaxPastTwoHundredFiftySheetsStartsThePopup) {
  host::directFax().reply = "Ann Lee\nSales\n@PJL SET JOBATTR=\"@FANO=0301234\"\n";
  const std::u16string program = std::u16string(host::kDriverFolder) + u"\\tqfaxpop.exe";
  for (const int pages : {1000, 1001}) {
    SCOPED_TRACE(pages);
    host::clearShellRecords();
    Print(u"Long fax", pages);
    const auto starts = host::processStarts();
    if (pages == 1000) {
      EXPECT_TRUE(starts.empty()) << "250 sheets are allowed";
    } else {
      ASSERT_EQ(starts.size(), 1u);
      EXPECT_EQ(starts[0].applicationName, program);
      EXPECT_EQ(starts[0].commandLine, u"\"" + program + u"\" 1033");
      EXPECT_EQ(host::openProcessHandles(), 0) << "not waited for";
    }
    // The job itself goes to the device whole: four pages a sheet.
    const auto jobs = host::jobs(host::kSamplePrinterName);
    ASSERT_FALSE(jobs.empty());
    const pclxl::Result r = pclxl::decodeJob(jobs.back().bytes);
    ASSERT_TRUE(r.ok) << r.error;
    const std::string text(jobs.back().bytes.begin(), jobs.back().bytes.end());
    EXPECT_NE(text.find("@PJL COMMENT QVJOBINFO NUP=4\n"), std::string::npos);
    EXPECT_NE(text.find("@PJL COMMENT QVJOBINFO ESTIMATEDSHEETS=" +
                        std::to_string((pages + 3) / 4) + "\n"),
              std::string::npos);
  }
}

// The fax cover page on the same road: the fax library gives a cover-sheet record, pdui
// draws the page in PCL XL as item 8195 and pdrender prints it in front of the document.
class DocEventRoadCoverTest : public DocEventRoadFaxTest {
 protected:
  void SetUp() override {
    DocEventRoadFaxTest::SetUp();
    if (HasFatalFailure()) return;
    const std::u16string folder(host::kDriverFolder);
    pftest::EditInstalledFile(folder + u"\\tq7140_items.vnfi", "*Feature: PDLKind",
                              {{"*DefaultOption: HBPL", "*DefaultOption: PCL"}});
    std::ofstream(host::hostPath(folder + u"\\tq7140.vnf"), std::ios::app)
        << "\n*CapSupport_ENABLE_FAX_COVER_SHEET: True\n";
    host::setFontFamilies(host::systemFontFamilies());
  }
};

TEST_F(DocEventRoadCoverTest, TheCoverPageIsPrintedBeforeTheDocument) {
  host::directFax().reply = "Ann Lee\nSales\n@PJL SET JOBATTR=\"@FANO=0301234\"\n";
  host::directFax().recordValue = 1;
  host::directFax().recordBytes[0] = 0;  // A4
  host::directFax().recordBytes[1] = 1;  // the list
  host::directFax().recordBytes[2] = 1;  // sender lines
  host::directFax().recordList = std::vector<std::u16string>{u"Bo", u"Cy", u"Di"};
  host::directFax().recordTexts[1] = u"Please call back.";
  host::directFax().recordTexts[2] = u"Ann Lee";
  const host::PrinterDc dc = Print(u"Covered");
  EXPECT_NE(
      std::find(host::directFax().calls.begin(), host::directFax().calls.end(), "StartDocFaxEx"),
      host::directFax().calls.end());
  const std::vector<uint8_t> item = ContainerItem(dc, 8195);
  ASSERT_GE(item.size(), 1036u);
  uint32_t head[2];
  std::memcpy(head, item.data(), 8);
  EXPECT_EQ(item.size(), head[1] + 12u) << "the block as it lies in memory";
  ASSERT_GT(head[0], 100u) << "a drawn page";

  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(pclxl::decodeJob(jobs[0].bytes).ok);
  pclxl::RasterOptions options;
  options.dpi = options.dpiY = 100;
  const pclxl::RasterResult r = pclxl::rasterizeJob(jobs[0].bytes, options);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.pages.size(), 2u) << "the cover page and the document's page";
  // The cover's texts in its text area, from an inch and a half down, half an inch in.
  const pclxl::RasterPage& cover = r.pages[0];
  int left = cover.width, top = cover.height, inked = 0;
  for (int y = 0; y < cover.height; ++y)
    for (int x = 0; x < cover.width; ++x)
      if ((cover.at(x, y) & 0xFFFFFF) != 0xFFFFFF) {
        left = std::min(left, x), top = std::min(top, y);
        ++inked;
      }
  EXPECT_GT(inked, 300);
  EXPECT_GE(left, 48);
  EXPECT_GE(top, 148);
}

// The header/footer on the same road: with the document name on, pdrender's page
// information at each page end makes pdui draw it on the application's DC, from the block
// it handed over as item 8196 beside the renderer's status block (8200).
class DocEventRoadHeaderTest : public DocEventRoadFaxTest {
 protected:
  void SetUp() override {
    DocEventRoadTest::SetUp();
    if (HasFatalFailure()) return;
    pftest::EditInstalledFile(std::u16string(host::kDriverFolder) + u"\\tq7140_headerfooter.vnfi",
                              "*Feature: HFDocNameToPrint",
                              {{"*DefaultOption: Off", "*DefaultOption: On"}});
    host::setFontFamilies(host::systemFontFamilies());
  }
};

TEST_F(DocEventRoadHeaderTest, TheHeaderIsDrawnAtEachPageEnd) {
  const host::PrinterDc dc = Print(u"Quarterly report");
  const std::vector<uint8_t> block = ContainerItem(dc, 8196);
  ASSERT_EQ(block.size(), 768u);
  EXPECT_EQ(ContainerItem(dc, 8200).size(), 12u);
  std::vector<std::u16string> texts;
  bool pageInfo = false;
  for (const host::PrinterDcCall& c : dc.calls) {
    if (c.name == "TextOutW") texts.push_back(c.text);
    if (c.name == "ExtEscape" && !c.args.empty() && c.args[0] == 0x5001) pageInfo = true;
  }
  EXPECT_TRUE(pageInfo);
  EXPECT_NE(std::find(texts.begin(), texts.end(), u"Quarterly report"), texts.end());
  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  pclxl::RasterOptions options;
  options.dpi = options.dpiY = 100;
  const pclxl::RasterResult r = pclxl::rasterizeJob(jobs[0].bytes, options);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.pages.size(), 1u) << "no extra page at the document's end";
}

// A reset between two pages hands pdrender the header/footer block again (0x5007), and the
// second page carries the header as the first does.
TEST_F(DocEventRoadHeaderTest, AResetBetweenPagesSendsTheBlockAgain) {
  HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOW di{sizeof di, u"Reset report", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(Rectangle(dc, 300, 300, 900, 700));
  ASSERT_GT(EndPage(dc), 0);
  std::vector<uint8_t> devmode = host::printerDc(dc)->devmode;
  ASSERT_FALSE(devmode.empty());
  EXPECT_EQ(ResetDCW(dc, reinterpret_cast<const DEVMODEW*>(devmode.data())), dc);
  ASSERT_GT(StartPage(dc), 0);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(Rectangle(dc, 300, 300, 900, 700));
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  const host::PrinterDc record = *host::printerDc(dc);
  EXPECT_TRUE(DeleteDC(dc));
  const std::vector<uint8_t> block = ContainerItem(record, 8196);
  ASSERT_EQ(block.size(), 768u);
  int resets = 0, headers = 0;
  for (const host::PrinterDcCall& c : record.calls) {
    if (c.name == "ExtEscape" && !c.args.empty() && c.args[0] == 0x5007) {
      ++resets;
      EXPECT_EQ(c.data, block) << "the block of the container";
      EXPECT_GT(c.answer, 0) << "answered by pdrender";
    }
    if (c.name == "TextOutW" && c.text == u"Reset report") ++headers;
  }
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(headers, 2) << "the header on both pages";
}

// Both extras at the document's end: with two pages a sheet ("BindingSheet", item 295) and
// one page printed, the sheet is still open when the document ends; a watermark for the
// whole sheet (the stamp's texts, items 297 and 299, on the sheet: item 1288) and the
// header/footer make pdrender set both flags, and pdui draws both on one extra page.
class DocEventRoadExtraPageTest : public DocEventRoadHeaderTest {
 protected:
  void SetUp() override {
    DocEventRoadHeaderTest::SetUp();
    if (HasFatalFailure()) return;
    const std::u16string folder(host::kDriverFolder);
    pftest::EditInstalledFile(folder + u"\\tq7140_items.vnfi", "*Feature: BindingSheet",
                              {{"*DefaultOption: 1", "*DefaultOption: 2"}});
    pftest::EditInstalledFile(folder + u"\\tq7140_watermark.vnfi", "*Feature: wmName",
                              {{"*DefaultOption: \"\"", "*DefaultOption: \"Draft\""}});
    std::ofstream(host::hostPath(folder + u"\\tq7140.vnf"), std::ios::app)
        << "\n*Feature: RoadStampText\n{\n    *DataType: \"STR(32)\"\n"
           "    *OEMDataType: \"TEMPORARY\"\n    *InputType: \"Text\"\n    *DdmMap: 299\n"
           "    *DefaultOption: \"Draft\"\n}\n"
           "\n*Feature: RoadStampOnSheet\n{\n    *DataType: \"DWORD\"\n"
           "    *OEMDataType: \"TEMPORARY\"\n    *InputType: \"Integer\"\n    *DdmMap: 1288\n"
           "    *DefaultOption: 1\n}\n";
  }
};

TEST_F(DocEventRoadExtraPageTest, BothExtrasAtTheEndGoOnOneExtraPage) {
  const host::PrinterDc dc = Print(u"Quarterly report");
  // The extras' escapes and texts after the document's end asked for the page information.
  std::vector<std::string> end;
  int startPages = 0;
  for (const host::PrinterDcCall& c : dc.calls) {
    if (c.name == "StartPage") ++startPages;
    if (c.name == "TextOutW" && !end.empty()) {
      std::string text;
      for (char16_t u : c.text) text += static_cast<char>(u);  // the texts are ASCII
      end.push_back("text " + text);
    }
    if (c.name != "ExtEscape" || c.args.empty()) continue;
    uint32_t arg = 0;
    if (c.data.size() >= 4) std::memcpy(&arg, c.data.data(), 4);
    if (c.args[0] == 0x5001 && arg == 1) end.push_back("info 1");
    if (end.empty()) continue;
    if (c.args[0] == 0x5001 && arg != 1) end.push_back("info " + std::to_string(arg));
    if (c.args[0] == 0x5003) end.push_back("stamp " + std::to_string(arg));
    if (c.args[0] == 0x5044) end.push_back("page " + std::to_string(arg));
    if (c.args[0] == 0x5008) end.push_back("header");
  }
  // Both drawn once on the one extra page: its own EndPage draws nothing again.
  const std::vector<std::string> expected = {
      "info 1", "page 1", "stamp 1", "text Sample", "stamp 0", "header", "text Quarterly report",
      "header", "page 0"};
  EXPECT_EQ(end, expected);
  EXPECT_EQ(startPages, 2) << "the document's page and the extra page";
  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  pclxl::RasterOptions options;
  options.dpi = options.dpiY = 50;
  const pclxl::RasterResult r = pclxl::rasterizeJob(jobs[0].bytes, options);
  ASSERT_TRUE(r.ok) << r.error;
  // The extra page is one GDI page more; pdrender counts no logical page while it is open
  // and draws it on the sheet still open, so the job keeps its one sheet, the header's
  // text along its top.
  ASSERT_EQ(r.pages.size(), 1u);
  const pclxl::RasterPage& sheet = r.pages[0];
  host::Picture picture;
  picture.width = sheet.width, picture.height = sheet.height;
  picture.pixels.assign(sheet.pixels.begin(), sheet.pixels.end());
  host::writePng(picture, std::filesystem::path(QV_PICTURE_OUTPUT_DIR) / "docevent_extra_page.png");
  int inkedAtTop = 0;
  for (int y = 0; y < sheet.height / 20; ++y)
    for (int x = 0; x < sheet.width; ++x) inkedAtTop += (sheet.at(x, y) & 0xFFFFFF) == 0;
  EXPECT_GT(inkedAtTop, 20) << "the header";
  // The stamp (grey, lightened by its density) lies on the sheet as on a sheet of one page:
  // across the sheet, its line rising to the right, not turned and shrunk into the cell of
  // the sheet's last page.
  int64_t n = 0, sx = 0, sy = 0, sxy = 0;
  int left = sheet.width, right = -1;
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x) {
      const uint32_t c = sheet.at(x, y) & 0xFFFFFF;
      if (c == 0xFFFFFF || c == 0) continue;
      ++n, sx += x, sy += y, sxy += int64_t{x} * y;
      left = std::min(left, x), right = std::max(right, x);
    }
  ASSERT_GT(n, 100) << "the stamp";
  EXPECT_GT(right - left, sheet.width / 2) << "across the sheet";
  const double covariance = static_cast<double>(sxy) / n - (static_cast<double>(sx) / n) *
                                                                (static_cast<double>(sy) / n);
  EXPECT_LT(covariance, 0) << "rising to the right, as the text reads";
}

// The sample's jobs are 300 x 600 dots an inch; the same page printed at 300 x 300 shows
// where each mark belongs. Both jobs rasterized at 100 dpi put their ink at the same places.
class DocEventRoadResolutionTest : public DocEventRoadTest {
 protected:
  struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int64_t count = 0, sumX = 0, sumY = 0;
    double CentreX() const { return count != 0 ? double(sumX) / double(count) : -1; }
    double CentreY() const { return count != 0 ? double(sumY) / double(count) : -1; }
  };
  /// A page with a 2 x 0.67 inch rectangle an inch from its printable area's corner,
  /// printed at 300 x \p yDpi and rasterized at 100 dpi.
  pclxl::RasterPage PrintAt(int yDpi) {
    HDC probe = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
    EXPECT_NE(probe, nullptr);
    std::vector<uint8_t> devmode = host::printerDc(probe)->devmode;
    EXPECT_TRUE(DeleteDC(probe));
    auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
    dm->dmPrintQuality = 300;
    dm->dmYResolution = static_cast<short>(yDpi);
    dm->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    const size_t before = host::jobs(host::kSamplePrinterName).size();
    HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, dm);
    EXPECT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), yDpi) << "the DC answers the job's resolution";
    DOCINFOW di{sizeof di, u"Quarterly report", nullptr, nullptr, 0};
    EXPECT_GT(StartDocW(dc, &di), 0);
    EXPECT_GT(StartPage(dc), 0);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(Rectangle(dc, 300, yDpi, 900, yDpi * 5 / 3));
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
    const auto jobs = host::jobs(host::kSamplePrinterName);
    EXPECT_EQ(jobs.size(), before + 1);
    if (jobs.size() != before + 1) return {};
    pclxl::RasterOptions options;
    options.dpi = options.dpiY = 100;
    const pclxl::RasterResult r = pclxl::rasterizeJob(jobs.back().bytes, options);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.pages.size(), 1u);
    if (r.pages.empty()) return {};
    host::Picture picture;
    picture.width = r.pages[0].width, picture.height = r.pages[0].height;
    picture.pixels.assign(r.pages[0].pixels.begin(), r.pages[0].pixels.end());
    std::filesystem::create_directories(QV_PICTURE_OUTPUT_DIR);
    host::writePng(
        picture, std::filesystem::path(QV_PICTURE_OUTPUT_DIR) /
                     ("docevent_" + std::string(Name()) + "_300x" + std::to_string(yDpi) + ".png"));
    return r.pages[0];
  }
  /// The black pixels (\p black) or the other inked ones.
  static Ink InkOf(const pclxl::RasterPage& page, bool black) {
    Ink ink;
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x) {
        const uint32_t c = page.at(x, y) & 0xFFFFFF;
        if (c == 0xFFFFFF || (c == 0) != black) continue;
        ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
        ++ink.count, ink.sumX += x, ink.sumY += y;
      }
    return ink;
  }
  virtual const char* Name() const = 0;
};

// Two pages a sheet ("BindingSheet", item 295): each page turned into its half of the
// sheet keeps its shape; the rectangle prints as at 300 x 300, turned a quarter.
class DocEventRoadNupShapeTest : public DocEventRoadResolutionTest {
 protected:
  void SetUp() override {
    DocEventRoadTest::SetUp();
    if (HasFatalFailure()) return;
    pftest::EditInstalledFile(std::u16string(host::kDriverFolder) + u"\\tq7140_items.vnfi",
                              "*Feature: BindingSheet",
                              {{"*DefaultOption: 1", "*DefaultOption: 2"}});
  }
  const char* Name() const override { return "nup"; }
};

TEST_F(DocEventRoadNupShapeTest, APageTurnedIntoItsCellKeepsItsShape) {
  const pclxl::RasterPage square = PrintAt(300);
  const pclxl::RasterPage tall = PrintAt(600);
  ASSERT_FALSE(square.pixels.empty() || tall.pixels.empty());
  const Ink want = InkOf(square, true), got = InkOf(tall, true);
  ASSERT_GT(want.count, 100) << "the rectangle";
  ASSERT_GT(got.count, 100) << "the rectangle";
  // Turned a quarter: three times as tall as it is wide.
  const int wantWidth = want.right - want.left + 1, wantHeight = want.bottom - want.top + 1;
  EXPECT_NEAR(double(wantHeight) / wantWidth, 3.0, 0.25);
  EXPECT_NEAR(got.right - got.left + 1, wantWidth, 2);
  EXPECT_NEAR(got.bottom - got.top + 1, wantHeight, 2);
  EXPECT_NEAR(got.left, want.left, 2);
  EXPECT_NEAR(got.top, want.top, 2);
}

// A watermark for the sheet (the stamp's texts, items 297 and 299, on the sheet: item
// 1288) is placed in the page information's rectangles: at 300 x 600 as at 300 x 300.
class DocEventRoadWatermarkPlaceTest : public DocEventRoadResolutionTest {
 protected:
  void SetUp() override {
    DocEventRoadTest::SetUp();
    if (HasFatalFailure()) return;
    host::setFontFamilies(host::systemFontFamilies());
    const std::u16string folder(host::kDriverFolder);
    pftest::EditInstalledFile(folder + u"\\tq7140_watermark.vnfi", "*Feature: wmName",
                              {{"*DefaultOption: \"\"", "*DefaultOption: \"Draft\""}});
    std::ofstream(host::hostPath(folder + u"\\tq7140.vnf"), std::ios::app)
        << "\n*Feature: RoadStampText\n{\n    *DataType: \"STR(32)\"\n"
           "    *OEMDataType: \"TEMPORARY\"\n    *InputType: \"Text\"\n    *DdmMap: 299\n"
           "    *DefaultOption: \"Draft\"\n}\n"
           "\n*Feature: RoadStampOnSheet\n{\n    *DataType: \"DWORD\"\n"
           "    *OEMDataType: \"TEMPORARY\"\n    *InputType: \"Integer\"\n    *DdmMap: 1288\n"
           "    *DefaultOption: 1\n}\n";
  }
  const char* Name() const override { return "watermark"; }
};

TEST_F(DocEventRoadWatermarkPlaceTest, TheWatermarkLiesWhereItLiesAtSquareResolution) {
  const pclxl::RasterPage square = PrintAt(300);
  const pclxl::RasterPage tall = PrintAt(600);
  ASSERT_FALSE(square.pixels.empty() || tall.pixels.empty());
  const Ink want = InkOf(square, false), got = InkOf(tall, false);
  ASSERT_GT(want.count, 100) << "the watermark";
  ASSERT_GT(got.count, 100) << "the watermark";
  // Centred on the sheet, half way down.
  EXPECT_NEAR(want.CentreY(), square.height / 2.0, square.height / 10.0);
  EXPECT_NEAR(got.CentreX(), want.CentreX(), 3);
  EXPECT_NEAR(got.CentreY(), want.CentreY(), 3);
  EXPECT_NEAR(got.top, want.top, 3);
  EXPECT_NEAR(got.bottom, want.bottom, 3);
}

}  // namespace
