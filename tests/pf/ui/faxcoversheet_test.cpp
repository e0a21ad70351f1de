// tests/pf/ui/faxcoversheet_test.cpp - the fax cover page's opening and closing
#include "qvui/faxcover/faxcoversheet.h"

#include "pclxl_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Qvpf::ByteBlock;

std::string Text(const ByteBlock& b) { return {b.bytes().begin(), b.bytes().end()}; }
std::vector<uint8_t> Bytes(const ByteBlock& b) { return {b.bytes().begin(), b.bytes().end()}; }

// Sizes are in micrometres, so A4's 210000 stands for 210 mm.
constexpr Qvpf::FaxPaperSize kA4{210000, 297000};
constexpr Qvpf::FaxPaperSize kLetter{215900, 279400};

// The page size in points comes from the micrometres: 210000 * 72 / 25400 is 595.3 and 297000
// gives 841.9, rounded to 595 and 842. Moving by the height and negating y puts the origin at the
// top left with y running down, and 72 / 600 = 0.12 turns dots into points.
TEST(FaxCoverPsTest, A4At600DotsPerInch) {
  Qvpf::CDFaxCoverSheetInjection_PS ps;
  ByteBlock b;
  ASSERT_TRUE(ps.BeginCoverPage("A4", kA4, {600, 600}, b));
  ASSERT_TRUE(ps.EndCoverPage(b));
  EXPECT_EQ(Text(b),
            "%%DFax Cover Sheet\r\n"
            "save\r\n"
            "<</PageSize [595 842]>>setpagedevice\r\n"
            "0 842 translate\r\n"
            "1.00 -1.00 scale\r\n"
            "0.12 0.12 scale\r\n"
            "showpage\r\nrestore\r\n");
}

// The paper name given here names no paper, so the page size can only have come from kLetter.
TEST(FaxCoverPsTest, PointsAreRoundedAndResolutionsKeptApart) {
  Qvpf::CDFaxCoverSheetInjection_PS ps;
  ByteBlock b;
  // Letter: 612 x 792 points; 72 / 300 and 72 / 200.
  ASSERT_TRUE(ps.BeginCoverPage("Whatever", kLetter, {300, 200}, b));
  const std::string text = Text(b);
  EXPECT_NE(text.find("<</PageSize [612 792]>>setpagedevice\r\n0 792 translate\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("0.24 0.36 scale\r\n"), std::string::npos);
}

TEST(FaxCoverPsTest, NoResolutionOpensNoPage) {
  Qvpf::CDFaxCoverSheetInjection_PS ps;
  ByteBlock b;
  // The resolution is the divisor in 72 / dpi, so a zero on either axis must be refused before a
  // byte is written; here x is the zero one.
  EXPECT_FALSE(ps.BeginCoverPage("A4", kA4, {0, 600}, b));
  EXPECT_EQ(b.used(), 0u);
}

TEST(FaxCoverPclTest, LetterAndA4Frames) {
  Qvpf::CDFaxCoverSheetInjection_PCL pcl;
  struct Case {
    const char* paper;
    uint8_t media;
  };
  // kA4 is passed for both papers, so the MediaSize byte can only follow the name.
  for (const Case c : {Case{"Letter", 0}, Case{"A4", 2}}) {
    ByteBlock b;
    ASSERT_TRUE(pcl.BeginCoverPage(c.paper, kA4, {600, 600}, b));
    ASSERT_TRUE(pcl.EndCoverPage(b));
    const std::vector<uint8_t> expected = {
        0xC0, 0x00,    0xF8, 0x28,  // Orientation portrait
        0xC0, c.media, 0xF8, 0x25,  // MediaSize
        0xC0, 0x01,    0xF8, 0x26,  // MediaSource 1
        0x43, 0x61,                 // BeginPage PushGS
        0x60, 0x44,                 // PopGS EndPage
    };
    EXPECT_EQ(Bytes(b), expected) << c.paper;
    const auto decoded = pclxl::decodeOperators(Bytes(b));
    ASSERT_TRUE(decoded.ok) << decoded.error;
    // Attributes are counted with the operator that follows them, which leaves BeginPage, PushGS,
    // PopGS and EndPage.
    ASSERT_EQ(decoded.stream.elements.size(), 4u);
    EXPECT_STREQ(pclxl::operatorName(decoded.stream.elements[0].op), "BeginPage");
  }
}

TEST(FaxCoverPclTest, OtherPaperAppendsNothing) {
  Qvpf::CDFaxCoverSheetInjection_PCL pcl;
  ByteBlock b;
  // The byte put in first shows that a refused paper leaves earlier content untouched.
  b.Append("x");
  EXPECT_FALSE(pcl.BeginCoverPage("Legal", kA4, {600, 600}, b));
  // Paper names are matched with their case.
  EXPECT_FALSE(pcl.BeginCoverPage("a4", kA4, {600, 600}, b));
  EXPECT_EQ(Text(b), "x");
}

}  // namespace
