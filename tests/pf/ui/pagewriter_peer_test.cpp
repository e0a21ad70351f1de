// tests/pf/ui/pagewriter_peer_test.cpp - the PostScript writer checked by outside peers
// Python's ASCII85 encoder for the image rows, Ghostscript for a whole page: it must run
// without error and, rendered, show ink where the writer drew. Skipped where the peer is
// missing.
#include "qvui/faxcover/faxcoversheet.h"
#include "qvui/pagewriter/xdriver.h"

#include "host/picture.h"
#include "win/gdi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Qvpf::XColor;
using Qvpf::XPathPoint;

// Checks the PostScript from CXDriverPS with programs from outside. Each test asks the shell
// through HasProgram whether its peer can be found, where exit status zero means yes, and skips if
// not. It then draws through the driver, whose text collects in the fixture's spooler, and runs
// the peer on files in the test's own directory. Python's encoding is compared with the image text
// character by character, while Ghostscript's rendered page is probed pixel by pixel.
bool HasProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The spooler is declared before the driver that writes to it, so it is destroyed after it.
class PsPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name in the path keeps the two tests apart if they run at the same time.
    dir = fs::temp_directory_path() /
          ("qv_pagewriter_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    ps.AttachOutput(&spooler);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Text() const {
    return {spooler.Block().bytes().begin(), spooler.Block().bytes().end()};
  }
  // Binary mode keeps line ends as they are. A file that cannot be opened reads as an empty
  // string.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir;
  Qvpf::CXSpooler spooler;
  Qvpf::CXDriverPS ps;
  Qvpf::XDrawState state;
};

TEST_F(PsPeerTest, ImageRowsMatchPythonsAscii85) {
  if (!HasProgram("python3")) GTEST_SKIP() << "python3 missing";
  // A fixed seed gives the same bits on every run, so a failure can be repeated.
  std::mt19937 random(7140);
  for (const auto& [w, h] : {std::pair{5, 3}, std::pair{1, 1}, std::pair{17, 9}}) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    // Rows are padded to a multiple of 4: for w = 5, 15 bytes become 16; for w = 17, 51 become 52.
    // The padding is filled from the generator too, so it would show if it got into the output.
    const size_t rowBytes = 3 * static_cast<size_t>(w), stride = (rowBytes + 3) / 4 * 4;
    std::vector<uint8_t> bits(stride * static_cast<size_t>(h));
    // Zero runs too, so that "z" groups are met.
    for (auto& b : bits) b = random() % 3 == 0 ? 0 : static_cast<uint8_t>(random());
    // Reversing the bytes turns B G R into R G B but also puts the pixels right to left. For w = 5
    // the first byte pushed is number 14 of the row, the red of the rightmost pixel.
    std::vector<uint8_t> rows;  // from the top row, each reversed
    for (int r = h - 1; r >= 0; --r)
      for (size_t i = 0; i < rowBytes; ++i)
        rows.push_back(bits[static_cast<size_t>(r) * stride + rowBytes - 1 - i]);
    {
      // The enclosing braces close the stream, and so flush it, before Python reads the file.
      std::ofstream out(dir / "rows.bin", std::ios::binary);
      out.write(reinterpret_cast<const char*>(rows.data()), static_cast<long>(rows.size()));
    }
    const std::string command = "python3 " + std::string(QV_UI_TEST_DIR) + "/a85_reference.py " +
                                (dir / "rows.bin").string() + " " + std::to_string(rowBytes) +
                                " > " + (dir / "rows.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::string expected = Read(dir / "rows.txt");
    // With the line ends gone, the writer's data has to match as one unbroken run.
    std::erase(expected, '\n');

    // Attached again for each size. The searches below take the first match, so text left from the
    // previous image would be compared in place of this one.
    ps.AttachOutput(&spooler);
    ASSERT_TRUE(ps.DrawImage(nullptr, &state, {0, 0, w, h}, &info, bits.data(), 0, SRCCOPY));
    const std::string text = Text();
    // Searching from "bind def" passes over any earlier mention of loadimage. The 11 is the length
    // of "loadimage" plus CR LF, so from lands on the first data character.
    const size_t from = text.find("loadimage\r\n", text.find("bind def")) + 11;
    const size_t to = text.find("\r\n/line 0 def");
    ASSERT_NE(to, std::string::npos);
    EXPECT_EQ(text.substr(from, to - from), expected) << w << " x " << h;
  }
}

TEST_F(PsPeerTest, GhostscriptRunsAndInksAPage) {
  if (!HasProgram("gs")) GTEST_SKIP() << "Ghostscript missing";
  // A4 at 72 dpi: one unit per point, origin top left, y down.
  Qvpf::ByteBlock page;
  Qvpf::CDFaxCoverSheetInjection_PS frame;
  ASSERT_TRUE(frame.BeginCoverPage("A4", {210000, 297000}, {72, 72}, page));

  const XColor red{XColor::kSolid, RGB(255, 0, 0), 0};
  const Qvpf::XPen pen{PS_SOLID, 8};
  // The 8-unit pen covers y = 96 to 104, which puts (170, 100) on the stroke and (170, 90) clear
  // of it.
  const XPathPoint line[] = {{50, 100, PT_MOVETO}, {300, 100, PT_LINETO}};
  ASSERT_TRUE(ps.StrokeFigure(nullptr, &state, line, &red, &pen));
  const XColor checker{XColor::kPattern, RGB(0, 0, 255), 1};
  const XPathPoint square[] = {{50, 200, PT_MOVETO},
                               {150, 200, PT_LINETO},
                               {150, 300, PT_LINETO},
                               {50, 300, PT_LINETO | PT_CLOSEFIGURE}};
  ASSERT_TRUE(ps.FillFigure(nullptr, &state, square, &checker));
  // 2 x 2: top row red, green; bottom row blue, black (memory rows bottom first, B G R).
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 2;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  const uint8_t bits[16] = {0xFF, 0, 0,    0, 0,    0, 0, 0,  //
                            0,    0, 0xFF, 0, 0xFF, 0, 0, 0};
  ASSERT_TRUE(ps.DrawImage(nullptr, &state, {350, 200, 450, 300}, &info, bits, 0, SRCCOPY));
  // The frame writes straight into page, the driver into the spooler. The drawing therefore has to
  // be appended after BeginCoverPage and before EndCoverPage.
  ASSERT_TRUE(page.Append(spooler.Block().data(), spooler.Block().used()));
  ASSERT_TRUE(frame.EndCoverPage(page));
  {
    std::ofstream out(dir / "page.ps", std::ios::binary);
    out.write(reinterpret_cast<const char*>(page.data()), page.used());
  }

  // This first run only interprets the page and keeps the messages, so an error can be shown with
  // its text. The rendering run below discards its output.
  const std::string check = "gs -q -dSAFER -dNODISPLAY -dBATCH -dNOPAUSE " +
                            (dir / "page.ps").string() + " > " + (dir / "check.txt").string() +
                            " 2>&1";
  ASSERT_EQ(std::system(check.c_str()), 0) << Read(dir / "check.txt");
  EXPECT_EQ(Read(dir / "check.txt").find("Error"), std::string::npos) << Read(dir / "check.txt");

  // At 72 dpi one pixel is one point, so the coordinates drawn above serve directly as pixel
  // positions.
  const std::string render = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r72 -sOutputFile=" +
                             (dir / "page.png").string() + " " + (dir / "page.ps").string() +
                             " > /dev/null 2>&1";
  ASSERT_EQ(std::system(render.c_str()), 0);
  const auto png = host::readPng(dir / "page.png");
  ASSERT_TRUE(png.has_value());
  // 210 mm / 25.4 x 72 is 595.3 and 297 mm gives 841.9, hence 595 x 842.
  ASSERT_EQ(png->width, 595);
  ASSERT_EQ(png->height, 842);

  const COLORREF white = RGB(255, 255, 255);
  EXPECT_EQ(png->at(170, 100), RGB(255, 0, 0)) << "on the stroke";
  EXPECT_EQ(png->at(170, 90), white) << "above the 8-unit stroke";
  EXPECT_EQ(png->at(170, 150), white);
  // The window stays 10 pixels inside the square, so its edges do not count. Of its 6400 pixels
  // between 1920 and 4480 must be blue, and the rest pure white.
  int ink = 0, other = 0;
  for (int y = 210; y < 290; ++y)
    for (int x = 60; x < 140; ++x) {
      const COLORREF c = png->at(x, y);
      if (c == RGB(0, 0, 255))
        ++ink;
      else if (c != white)
        ++other;
    }
  EXPECT_EQ(other, 0);
  EXPECT_GT(ink, 80 * 80 * 3 / 10) << "the checker pattern inks about half";
  EXPECT_LT(ink, 80 * 80 * 7 / 10);
  // The image fills x 350 to 450 and y 200 to 300, so each source pixel becomes a 50 x 50 block
  // and the probes hit the block centres.
  EXPECT_EQ(png->at(375, 225), RGB(255, 0, 0)) << "image top left";
  EXPECT_EQ(png->at(425, 225), RGB(0, 255, 0)) << "image top right";
  EXPECT_EQ(png->at(375, 275), RGB(0, 0, 255)) << "image bottom left";
  EXPECT_EQ(png->at(425, 275), RGB(0, 0, 0)) << "image bottom right";
  EXPECT_EQ(png->at(470, 250), white);
}

}  // namespace
