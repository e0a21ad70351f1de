// tests/pf/ui/docevent/docevent_road_test.cpp - the document events on the application
// road: the built pdui talks to the built pdrender behind the application's DC, and the
// job pdrender writes carries what the escape container brought
#include "pclxl_decoder.h"

#include "host/gdi.h"
#include "host/module.h"
#include "host/printhost.h"
#include "host/printui.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "host/system.h"
#include "win/gdi.h"
#include "win/spooler.h"

#include <gtest/gtest.h>

#include <cstring>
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

  /// One page with a rectangle, printed as \p document; the DC's record.
  host::PrinterDc Print(const char16_t* document) {
    HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
    EXPECT_NE(dc, nullptr);
    DOCINFOW di{sizeof di, document, nullptr, nullptr, 0};
    EXPECT_GT(StartDocW(dc, &di), 0);
    EXPECT_GT(StartPage(dc), 0);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(Rectangle(dc, 300, 300, 900, 700));
    EXPECT_GT(EndPage(dc), 0);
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
  // question and the container.
  const std::vector<std::string> expected = {"QPDl", "QPDm 3", "QPDm 3", "QPDm 2", "QPDj"};
  EXPECT_EQ(PrivateEscapes(dc), expected);
  for (const host::PrinterDcCall& c : dc.calls) {
    const bool answered = c.name == "ExtEscape" && !c.args.empty() &&
                          (c.args[0] == kQPDl || c.args[0] == kQPDj);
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

}  // namespace
