// tests/platform/gdi/printer_dc_test.cpp - printer DCs: their page, record, jobs and escapes
// A printer of the spooler with a DEVMODE of its own; each case makes its DC from a DEVMODE
// and checks what GetDeviceCaps answers, what the host's record holds, the spooler job, the
// pixels of a rastered page and the escape responder.

#include "host/gdi.h"
#include "host/host.h"
#include "host/printhost.h"
#include "host/spooler.h"
#include "win/error.h"
#include "win/gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace printer_dc_test {

constexpr const char16_t* kPrinter = u"QV Test Printer";

// dmFields flags just the members filled in here, and the rest stay zero. The quality is a
// resolution in dpi when positive and a device-independent code when negative, so 600 and -1 both
// go through the same member.
DEVMODEW devmode(short paperSize, short quality) {
  DEVMODEW dm{};
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmSize = sizeof(DEVMODEW);
  dm.dmFields = DM_PAPERSIZE | DM_PRINTQUALITY | DM_ORIENTATION;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = paperSize;
  dm.dmPrintQuality = quality;
  return dm;
}

// A page of w x h tenths of a millimetre at \p dpi.
DEVMODEW pageOf(short w, short h, short dpi) {
  // The paper size is 0 because the width and length flagged below describe the page. 254 tenths
  // of a millimetre make an inch, so a side has w * dpi / 254 pixels: 1000 at 254 dpi is 1000
  // pixels, and 254 at 8 dpi is 8.
  DEVMODEW dm = devmode(0, dpi);
  dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
  dm.dmPaperWidth = w;
  dm.dmPaperLength = h;
  return dm;
}

class PrinterDcTest : public ::testing::Test {
 protected:
  // The reset comes first, so the printer is added to an empty host. Its default is Letter at 150
  // dpi, while most cases ask for A4 at 600, so a DC that falls back to the default by mistake
  // shows in its numbers.
  void SetUp() override {
    host::resetAll();
    host::PrinterSetup p;
    p.name = kPrinter;
    p.driverName = u"QV Test Driver";
    DEVMODEW dm = devmode(DMPAPER_LETTER, 150);
    const auto* b = reinterpret_cast<const uint8_t*>(&dm);
    // The setup holds the DEVMODE as plain bytes. assign copies them, so the local dm may go out
    // of scope.
    p.devmode.assign(b, b + sizeof dm);
    host::addPrinter(p);
    host::setFontFamilies(
        {{u"Box Test", std::filesystem::path(QV_FIXTURES_DIR) / "fonts" / "box_test.ttf"}});
  }
  void TearDown() override { host::resetAll(); }
};

struct CapsCase {
  const char* name;
  DEVMODEW dm;
  // The expected page as it lies after orientation, in pixels and in whole millimetres.
  // Millimetres go to the nearest too: Letter is 215.9 x 279.4 mm, expected as 216 and 279.
  int dpiX, dpiY, width, height, widthMm, heightMm;
};

// Deriving from the fixture gives each parameter a freshly reset host and printer.
class PrinterDcCapsTest : public PrinterDcTest, public ::testing::WithParamInterface<CapsCase> {};

// Works on its own copy and leaves the paper size alone. DM_ORIENTATION is already flagged by
// devmode(), and the DC has to swap the axes itself: Letter at 300 dpi goes from 2550 x 3300 to
// 3300 x 2550.
DEVMODEW landscape(DEVMODEW dm) {
  dm.dmOrientation = DMORIENT_LANDSCAPE;
  return dm;
}

// With DM_YRESOLUTION flagged, dmPrintQuality counts for the x axis alone. A4 at 600 by 300 keeps
// its width of 4961 pixels, while the height becomes 2970 * 300 / 254 = 3507.9, so 3508.
DEVMODEW yResolution(DEVMODEW dm, short y) {
  dm.dmFields |= DM_YRESOLUTION;
  dm.dmYResolution = y;
  return dm;
}

// Both rounding directions occur: 2100 * 600 / 254 = 4960.6 goes up to 4961, and 2100 * 300 / 254
// = 2480.3 goes down to 2480.
const CapsCase kCapsCases[] = {
    // 2100 x 2970 tenths of a millimetre at 600 dpi, to the nearest pixel.
    {"A4At600", devmode(DMPAPER_A4, 600), 600, 600, 4961, 7016, 210, 297},
    {"LetterLandscapeAt300", landscape(devmode(DMPAPER_LETTER, 300)), 300, 300, 3300, 2550, 279,
     216},
    {"OwnSizeAt254", pageOf(1000, 1500, 254), 254, 254, 1000, 1500, 100, 150},
    {"YResolutionOwnAxis", yResolution(devmode(DMPAPER_A4, 600), 300), 600, 300, 4961, 3508, 210,
     297},
    {"DraftCodeIs300", devmode(DMPAPER_A4, -1), 300, 300, 2480, 3508, 210, 297},
};

TEST_P(PrinterDcCapsTest, AnswersTheDevmodesPageAndResolution) {
  const CapsCase& c = GetParam();
  HDC dc = CreateDCW(u"WINSPOOL", kPrinter, nullptr, &c.dm);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), static_cast<int>(DT_RASPRINTER));
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpiX);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.dpiY);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.width);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.height);
  // The physical page equals the printable one and its offset is 0, so this printer has no
  // unprintable margin and drawing at (0, 0) starts at the paper's corner.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.width);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.height);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.widthMm);
  EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), c.heightMm);
  EXPECT_EQ(GetObjectType(dc), OBJ_DC);
  EXPECT_TRUE(DeleteDC(dc));
}

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(PrinterPages, PrinterDcCapsTest, ::testing::ValuesIn(kCapsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrinterDcTest, WithoutADevmodeThePrintersDefaultCounts) {
  HDC dc = CreateDCW(nullptr, kPrinter, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 150);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1275);  // 8.5 inches
  auto rec = host::printerDc(dc);
  ASSERT_TRUE(rec.has_value());
  // The record holds the DEVMODE in force, even though the caller passed none.
  ASSERT_EQ(rec->devmode.size(), sizeof(DEVMODEW));
  DEVMODEW dm{};
  // Copied out of the byte vector instead of read through a cast pointer, which keeps clear of
  // alignment and aliasing trouble.
  std::memcpy(&dm, rec->devmode.data(), sizeof dm);
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_LETTER);
  DeleteDC(dc);
}

TEST_F(PrinterDcTest, AnUnknownPrinterGivesNoDc) {
  DEVMODEW dm = devmode(DMPAPER_A4, 600);
  // Cleared so that the code read below can only come from the refused call.
  SetLastError(0);
  EXPECT_EQ(CreateDCW(u"WINSPOOL", u"No Such Printer", nullptr, &dm), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  EXPECT_EQ(CreateDCW(u"WINSPOOL", nullptr, nullptr, &dm), nullptr);
  // A refused creation leaves no record behind, neither for the unknown name nor for the null one.
  EXPECT_TRUE(host::printerDcs().empty());
}

TEST_F(PrinterDcTest, RecordsTheCallsOfADocumentAndMakesItsJob) {
  DEVMODEW dm = devmode(DMPAPER_A4, 600);
  HDC dc = CreateDCW(u"WINSPOOL", kPrinter, nullptr, &dm);
  ASSERT_NE(dc, nullptr);
  DOCINFOW doc{sizeof(DOCINFOW), u"Report", nullptr, u"emf", 0};
  // The answer is the spooler's job id. It is compared below with the DC's record, with the
  // journal entry and with the job itself.
  int job = StartDocW(dc, &doc);
  ASSERT_GT(job, 0);
  EXPECT_EQ(StartPage(dc), 1);
  HFONT font = CreateFontW(-100, 0, 450, 450, 700, 0, 0, 0, 1, 0, 0, 0, 0, u"Box Test");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextColor(dc, RGB(255, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  EXPECT_TRUE(TextOutW(dc, 100, 200, u"Draft", 5));
  const POINT square[4] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
  EXPECT_TRUE(Polygon(dc, square, 4));
  EXPECT_TRUE(Ellipse(dc, 1, 2, 3, 4));
  // The font must leave the DC before it is deleted. This call is journalled as well, hence the
  // second SelectObject in the expected names; CreateFontW and DeleteObject take no DC and do not
  // appear.
  SelectObject(dc, oldFont);
  DeleteObject(font);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));

  // The record outlives its DC and is still found under the old handle value.
  auto rec = host::printerDc(dc);
  ASSERT_TRUE(rec.has_value());
  EXPECT_TRUE(rec->deleted);
  EXPECT_EQ(rec->jobId, static_cast<DWORD>(job));
  const std::vector<std::string> want = {
      "StartDocW", "StartPage", "SelectObject", "SetTextColor", "SetBkMode", "TextOutW",
      "Polygon",   "Ellipse",   "SelectObject", "EndPage",      "EndDoc",    "DeleteDC"};
  EXPECT_EQ(rec->callNames(), want);
  const auto& calls = rec->calls;
  EXPECT_EQ(calls[0].text, u"Report");
  EXPECT_EQ(calls[0].answer, job);
  // The font: its type, height, width, escapement, orientation, weight, ...; its face.
  EXPECT_EQ(calls[2].args, (std::vector<int64_t>{OBJ_FONT, -100, 0, 450, 450, 700, 0, 0, 0, 1}));
  EXPECT_EQ(calls[2].text, u"Box Test");
  // A COLORREF keeps red in its lowest byte, so RGB(255, 0, 0) is recorded as 0x0000FF.
  EXPECT_EQ(calls[3].args, (std::vector<int64_t>{0x0000FF}));
  EXPECT_EQ(calls[5].args, (std::vector<int64_t>{100, 200}));
  EXPECT_EQ(calls[5].text, u"Draft");
  // The points are flattened to x, y pairs in the order given, eight numbers for four points.
  EXPECT_EQ(calls[6].args, (std::vector<int64_t>{10, 10, 50, 10, 50, 50, 10, 50}));
  EXPECT_EQ(calls[7].args, (std::vector<int64_t>{1, 2, 3, 4}));
  EXPECT_TRUE(rec->pages.empty());  // no rastering asked

  auto jobs = host::jobs(kPrinter);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].id, static_cast<DWORD>(job));
  EXPECT_EQ(jobs[0].document, u"Report");
  EXPECT_EQ(jobs[0].datatype, u"emf");
  EXPECT_TRUE(jobs[0].ended);
  EXPECT_FALSE(jobs[0].aborted);
}

// A long journal keeps every call in order, past the blocks it grows in; with the drawing
// calls off the record keeps its document's calls, and StartDocW still has its answer.
TEST_F(PrinterDcTest, ALongJournalKeepsItsOrderAndCanLeaveOutTheDrawing) {
  constexpr int kColours = 20000;
  for (bool drawing : {true, false}) {
    SCOPED_TRACE(drawing ? "drawing calls kept" : "document calls only");
    host::setPrinterDcJournal(drawing);
    DEVMODEW dm = devmode(DMPAPER_A4, 600);
    HDC dc = CreateDCW(u"WINSPOOL", kPrinter, nullptr, &dm);
    ASSERT_NE(dc, nullptr);
    DOCINFOW doc{sizeof(DOCINFOW), u"Long", nullptr, nullptr, 0};
    const int job = StartDocW(dc, &doc);
    ASSERT_GT(job, 0);
    EXPECT_EQ(StartPage(dc), 1);
    // Each call has a colour of its own, its index, so a lost, doubled or swapped entry can be
    // told from its neighbours.
    for (int i = 0; i < kColours; ++i) SetTextColor(dc, static_cast<COLORREF>(i));
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_EQ(StartPage(dc), 1);
    // The second page is left open on purpose. EndDoc closes it without an EndPage entry of its
    // own, which the counts below rely on.
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
    auto rec = host::printerDc(dc);
    ASSERT_TRUE(rec.has_value());
    EXPECT_EQ(host::printerDcCallCount(dc, "StartPage"), 2u);
    EXPECT_EQ(host::printerDcCallCount(dc, "SetTextColor"), drawing ? size_t{kColours} : 0u);
    // The six are StartDocW, StartPage, EndPage, StartPage, EndDoc and DeleteDC, so the journal
    // holds 20006 entries with drawing and 6 without.
    ASSERT_EQ(rec->calls.size(), (drawing ? size_t{kColours} : 0u) + 6);
    EXPECT_EQ(rec->calls[0].name, "StartDocW");
    EXPECT_EQ(rec->calls[0].answer, job);
    EXPECT_EQ(rec->calls[1].name, "StartPage");
    if (drawing) {
      // The colours start at index 2, behind StartDocW and StartPage. ASSERT stops at the first
      // mismatch, where EXPECT could report thousands.
      for (int i = 0; i < kColours; ++i)
        ASSERT_EQ(rec->calls[2 + size_t(i)].args, (std::vector<int64_t>{i})) << i;
    }
    // Counted from the end, the same offsets fit both rounds: EndPage is entry 20002 with drawing
    // and entry 2 without.
    const size_t end = rec->calls.size();
    EXPECT_EQ(rec->calls[end - 4].name, "EndPage");
    EXPECT_EQ(rec->calls[end - 3].name, "StartPage");
    EXPECT_EQ(rec->calls[end - 2].name, "EndDoc");
    EXPECT_EQ(rec->calls[end - 1].name, "DeleteDC");
  }
  // The last round left the journal switch off. SetUp also adds the printer again, which the DC
  // below needs after a reset.
  SetUp();  // a reset: drawing calls are kept again
  HDC dc = CreateDCW(u"WINSPOOL", kPrinter, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  SetTextColor(dc, RGB(1, 2, 3));
  EXPECT_EQ(host::printerDcCallCount(dc, "SetTextColor"), 1u);
  DeleteDC(dc);
}

TEST_F(PrinterDcTest, DocumentAndPageCallsKeepTheirOrder) {
  DEVMODEW dm = devmode(DMPAPER_A4, 600);
  HDC dc = CreateDCW(u"WINSPOOL", kPrinter, nullptr, &dm);
  DOCINFOW doc{sizeof(DOCINFOW), u"Order", nullptr, nullptr, 0};
  EXPECT_EQ(StartPage(dc), SP_ERROR);  // no document yet
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_EQ(AbortDoc(dc), SP_ERROR);
  ASSERT_GT(StartDocW(dc, &doc), 0);
  EXPECT_EQ(StartDocW(dc, &doc), SP_ERROR);  // one at a time
  EXPECT_EQ(EndPage(dc), SP_ERROR);          // no page yet
  EXPECT_EQ(StartPage(dc), 1);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_GT(EndDoc(dc), 0);  // ends the page too
  // The document has already ended, so this refusal is due to the null DOCINFOW and not to a
  // document still open.
  EXPECT_EQ(StartDocW(dc, nullptr), SP_ERROR);
  DeleteDC(dc);
  auto jobs = host::jobs(kPrinter);
  // One job for three StartDocW calls: the refused ones leave nothing in the spooler.
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0].ended);
}

TEST_F(PrinterDcTest, DeletingTheDcInADocumentAbortsItsJob) {
  DEVMODEW dm = devmode(DMPAPER_A4, 600);
  HDC dc = CreateDCW(u"WINSPOOL", kPrinter, nullptr, &dm);
  DOCINFOW doc{sizeof(DOCINFOW), u"Left open", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  ASSERT_EQ(StartPage(dc), 1);
  // Deleting succeeds with both page and document open. The job then counts as aborted, and the
  // handle no longer names an object.
  EXPECT_TRUE(DeleteDC(dc));
  auto jobs = host::jobs(kPrinter);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0].aborted);
  EXPECT_EQ(GetObjectType(dc), 0u);
}

TEST_F(PrinterDcTest, RastersItsPagesOnlyWhenTheHostAsks) {
  host::setPrinterDcRaster(true);
  // One inch square at 8 dpi: an 8 x 8 page.
  DEVMODEW dm = pageOf(254, 254, 8);
  HDC dc = CreateDCW(u"WINSPOOL", kPrinter, nullptr, &dm);
  ASSERT_NE(dc, nullptr);
  DOCINFOW doc{sizeof(DOCINFOW), u"Pixels", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  ASSERT_EQ(StartPage(dc), 1);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(NULL_PEN));
  // The edges at 6 are exclusive, which leaves 2 .. 5, and with the null pen column and row 5 drop
  // out as well. What remains is a 3 x 3 block.
  EXPECT_TRUE(Rectangle(dc, 2, 2, 6, 6));  // the null pen: 2..4 filled, right and bottom out
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 0));
  EXPECT_GT(EndPage(dc), 0);
  ASSERT_EQ(StartPage(dc), 1);  // a new page starts white
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 255, 255));
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);

  auto rec = host::printerDc(dc);
  ASSERT_TRUE(rec.has_value());
  // Both pages stay readable after DeleteDC, each with its own pixels, so the white second page
  // has not overwritten the first.
  ASSERT_EQ(rec->pages.size(), 2u);
  const host::PrinterPage& page = rec->pages[0];
  ASSERT_EQ(page.width, 8);
  ASSERT_EQ(page.height, 8);
  // A slash closes each row, so a block in the wrong place shows as a readable difference in one
  // string.
  std::string rows;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) rows.push_back(page.at(x, y) == RGB(0, 0, 0) ? '#' : '.');
    rows.push_back('/');
  }
  EXPECT_EQ(rows, "......../......../..###.../..###.../..###.../......../......../......../");
  EXPECT_EQ(rec->pages[1].at(2, 2), RGB(255, 255, 255));

  // Off again: no pixels, drawing succeeds and draws nothing.
  host::setPrinterDcRaster(false);
  HDC quiet = CreateDCW(u"WINSPOOL", kPrinter, nullptr, &dm);
  EXPECT_TRUE(Rectangle(quiet, 0, 0, 4, 4));
  EXPECT_EQ(GetPixel(quiet, 1, 1), CLR_INVALID);
  DeleteDC(quiet);
}

TEST_F(PrinterDcTest, AnInformationContextMeasuresButDoesNotDraw) {
  DEVMODEW dm = devmode(DMPAPER_A4, 600);
  HDC ic = CreateICW(nullptr, kPrinter, nullptr, &dm);
  ASSERT_NE(ic, nullptr);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSY), 600);
  HFONT font = CreateFontW(-16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, u"Box Test");
  SelectObject(ic, font);
  TEXTMETRICW tm{};
  EXPECT_TRUE(GetTextMetricsW(ic, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  RECT r{0, 0, 0, 0};
  // DT_CALCRECT only measures: the answer is the height of the one line, and the rectangle grows
  // to the text's width, five characters of 8 pixels each. The -1 lets the call find the end of
  // the string.
  EXPECT_EQ(DrawTextW(ic, u"Hello", -1, &r, DT_CALCRECT), 16);
  EXPECT_EQ(r.right, 40);
  SetLastError(0);
  EXPECT_FALSE(Rectangle(ic, 0, 0, 10, 10));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  DOCINFOW doc{sizeof(DOCINFOW), u"No", nullptr, nullptr, 0};
  EXPECT_EQ(StartDocW(ic, &doc), SP_ERROR);
  SelectObject(ic, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
  EXPECT_TRUE(DeleteDC(ic));
  // An information context is recorded like a printer DC, told apart by its flag, and stays listed
  // after DeleteDC.
  auto all = host::printerDcs();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(all[0].informationContext);
  EXPECT_TRUE(host::jobs(kPrinter).empty());
}

TEST_F(PrinterDcTest, AMemoryDcMadeFromItAnswersForThePrinter) {
  DEVMODEW dm = devmode(DMPAPER_A4, 600);
  HDC dc = CreateDCW(u"WINSPOOL", kPrinter, nullptr, &dm);
  HDC mem = CreateCompatibleDC(dc);
  ASSERT_NE(mem, nullptr);
  // The printer DC goes first, so the answers below cannot come from a live source DC.
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(GetDeviceCaps(mem, LOGPIXELSX), 600);
  EXPECT_EQ(GetDeviceCaps(mem, TECHNOLOGY), static_cast<int>(DT_RASPRINTER));
  EXPECT_EQ(GetObjectType(mem), OBJ_MEMDC);
  // It draws on its bitmap as any memory DC, and records nothing.
  EXPECT_TRUE(BeginPath(mem));
  EXPECT_TRUE(Rectangle(mem, 0, 0, 10, 10));
  EXPECT_TRUE(EndPath(mem));
  // With a size of 0 GetPath only counts: the rectangle's four corners.
  EXPECT_EQ(GetPath(mem, nullptr, nullptr, 0), 4);
  EXPECT_TRUE(DeleteDC(mem));
  // DeleteDC is still the last entry, so the path calls on the memory DC were not added to the
  // printer's record.
  EXPECT_EQ(host::printerDc(dc)->calls.back().name, "DeleteDC");
}

TEST_F(PrinterDcTest, EscapesGoToTheHostsResponder) {
  DEVMODEW dm = devmode(DMPAPER_A4, 600);
  HDC dc = CreateDCW(u"WINSPOOL", kPrinter, nullptr, &dm);
  const char in[4] = {1, 2, 3, 4};
  char out[8] = {};
  EXPECT_EQ(ExtEscape(dc, 0x5001, 4, in, 8, out), 0);  // no responder: not served

  std::vector<host::EscapeRequest> seen;
  std::vector<std::vector<uint8_t>> inputs;
  // The lambda holds seen and inputs by reference, so both must live as long as escapes can reach
  // it. The input bytes are copied out, while writes to output land in the caller's buffer.
  host::setEscapeResponder([&](const host::EscapeRequest& r) {
    seen.push_back(r);
    inputs.emplace_back(r.input.begin(), r.input.end());
    if (r.escape == static_cast<int>(QUERYESCSUPPORT)) return 1;
    // Byte i becomes 0xA0 + i, so the eighth and last one is 0xA7. That value proves the whole
    // buffer was filled.
    for (size_t i = 0; i < r.output.size(); ++i) r.output[i] = static_cast<uint8_t>(0xA0 + i);
    return 44;
  });
  EXPECT_EQ(ExtEscape(dc, 0x5001, 4, in, 8, out), 44);
  // The cast matters where char is signed: 0xA7 would otherwise compare as a negative number.
  EXPECT_EQ(static_cast<uint8_t>(out[7]), 0xA7);
  // QUERYESCSUPPORT takes the escape being asked about as its input, here the four bytes of an
  // int.
  int code = 0x5001;
  EXPECT_EQ(ExtEscape(dc, QUERYESCSUPPORT, 4, reinterpret_cast<LPCSTR>(&code), 0, nullptr), 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].dc, dc);
  EXPECT_EQ(seen[0].printer, kPrinter);
  EXPECT_EQ(inputs[0], (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(seen[0].output.size(), 8u);
  EXPECT_TRUE(seen[1].output.empty());

  // A bad size never reaches the responder; a memory DC has no driver to answer.
  EXPECT_EQ(ExtEscape(dc, 0x5001, -1, in, 0, nullptr), -1);
  EXPECT_EQ(ExtEscape(dc, 0x5001, 4, nullptr, 0, nullptr), -1);
  HDC mem = CreateCompatibleDC(nullptr);
  EXPECT_EQ(ExtEscape(mem, 0x5001, 4, in, 0, nullptr), 0);
  DeleteDC(mem);
  EXPECT_EQ(seen.size(), 2u);

  auto rec = host::printerDc(dc);
  // The three are the unserved escape at index 0, the served one and the support query. The two
  // calls with bad input are not recorded.
  ASSERT_EQ(rec->calls.size(), 3u);
  // The arguments are the escape and the two buffer sizes; the input bytes are kept apart in data.
  EXPECT_EQ(rec->calls[1].args, (std::vector<int64_t>{0x5001, 4, 8}));
  EXPECT_EQ(rec->calls[1].data, (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(rec->calls[1].answer, 44);
  EXPECT_EQ(rec->calls[2].answer, 1);
  DeleteDC(dc);
}

TEST_F(PrinterDcTest, RefusesBitmapsAndKeepsItsObjectsCounted) {
  DEVMODEW dm = devmode(DMPAPER_A4, 600);
  // Counted before the DC exists, so the DC, the bitmap and the pen must all be gone again for the
  // numbers to match at the end.
  size_t before = host::gdiObjectCount();
  HDC dc = CreateDCW(u"WINSPOOL", kPrinter, nullptr, &dm);
  HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
  EXPECT_EQ(SelectObject(dc, bm), nullptr);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), nullptr);
  HPEN pen = CreatePen(PS_SOLID, 5, RGB(1, 2, 3));
  HGDIOBJ old = SelectObject(dc, pen);
  EXPECT_FALSE(DeleteObject(pen));  // selected
  // Putting the old pen back frees the new one for deletion; without this step it would stay
  // counted.
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(pen));
  DeleteObject(bm);
  DeleteDC(dc);
  EXPECT_EQ(host::gdiObjectCount(), before);
  auto rec = host::printerDc(dc);
  ASSERT_GE(rec->calls.size(), 2u);
  // The pen's type, style, width and colour. RGB(1, 2, 3) has red lowest, so it reads 0x030201.
  EXPECT_EQ(rec->calls[1].args, (std::vector<int64_t>{OBJ_PEN, PS_SOLID, 5, 0x030201}));
}

TEST_F(PrinterDcTest, ItsInformationContextListsTheDeviceFontsAfterTheTrueTypeOnes) {
  host::setPrinterDeviceFonts(kPrinter, {{u"Courier", u"Courier PCL", 0, 0x31, 0, false},
                                         {u"Symbol OT", u"", 2, 0x12, 0x20000, true}});
  struct Seen {
    std::u16string face, full;
    DWORD type;
    DWORD flags;
  };
  std::vector<Seen> seen;
  // The lambda captures nothing, as it has to convert to a plain callback pointer, and the vector
  // comes in through the LPARAM instead. Returning 1 keeps the enumeration going; 0 would end it.
  auto collect = [](const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM lp) -> int {
    // Both casts rely on the layout of the larger structures: ENUMLOGFONTW starts with its
    // LOGFONTW, and NEWTEXTMETRICW starts with the same fields as TEXTMETRICW.
    const auto* elf = reinterpret_cast<const ENUMLOGFONTW*>(lf);
    const auto* ntm = reinterpret_cast<const NEWTEXTMETRICW*>(tm);
    reinterpret_cast<std::vector<Seen>*>(lp)->push_back(
        {lf->lfFaceName, elf->elfFullName, type, ntm->ntmFlags});
    return 1;
  };
  DEVMODEW dm = devmode(DMPAPER_A4, 600);
  HDC ic = CreateICW(nullptr, kPrinter, nullptr, &dm);
  EXPECT_EQ(EnumFontFamiliesW(ic, nullptr, collect, reinterpret_cast<LPARAM>(&seen)), 1);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].face, u"Box Test");
  EXPECT_EQ(seen[0].type, TRUETYPE_FONTTYPE);
  EXPECT_EQ(seen[1].face, u"Courier");
  EXPECT_EQ(seen[1].full, u"Courier PCL");
  EXPECT_EQ(seen[1].type, DEVICE_FONTTYPE);
  EXPECT_EQ(seen[2].full, u"Symbol OT");
  // The type is a set of flags, and a device font can carry the TrueType one as well.
  EXPECT_EQ(seen[2].type, DEVICE_FONTTYPE | TRUETYPE_FONTTYPE);
  EXPECT_EQ(seen[2].flags, 0x20000u);
  // A memory DC has the TrueType families alone.
  seen.clear();
  HDC mem = CreateCompatibleDC(nullptr);
  EnumFontFamiliesW(mem, nullptr, collect, reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen.size(), 1u);
  DeleteDC(mem);
  DeleteDC(ic);
}

}  // namespace printer_dc_test
