// pf/ui/src/faxcover/faxcoversheet.cpp - the fax cover page's PostScript and PCL XL frame
#include "qvui/faxcover/faxcoversheet.h"

#include <cstdio>
#include <string>

namespace Qvpf {
namespace {

// Writes the bytes that open and close a fax cover page, either as PostScript text or as PCL XL
// operators, into the caller's ByteBlock. Each Begin needs its matching End, because End restores
// the graphics state that Begin saved. Begin returns false before writing anything when the
// resolution or the paper name cannot be used. Points rounds to the nearest 1/72 inch: 297000
// micrometres come to 841.89 and give 842.
int32_t Points(int32_t micrometres) {
  return static_cast<int32_t>(micrometres / 1000.0 / 25.4 * 72 + 0.5);
}

std::string Scale(double x, double y) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f scale\r\n", x, y);
  return text;
}

}  // namespace

bool CDFaxCoverSheetInjection_PS::BeginCoverPage(std::string_view, const FaxPaperSize& size,
                                                 const FaxResolution& resolution, ByteBlock& out) {
  // 72 / 0 would write "inf" scales, which no interpreter takes.
  if (resolution.x <= 0 || resolution.y <= 0) return false;
  const int32_t width = Points(size.width), height = Points(size.height);
  std::string text = "%%DFax Cover Sheet\r\nsave\r\n";
  text += "<</PageSize [" + std::to_string(width) + " " + std::to_string(height) +
          "]>>setpagedevice\r\n";
  // The origin moves to the top edge while units are still points; only then may the scales flip y
  // downwards and shrink a unit to one device dot. At 600 dpi the second scale is 0.12.
  text += "0 " + std::to_string(height) + " translate\r\n";
  text += Scale(1, -1);
  text += Scale(72.0 / resolution.x, 72.0 / resolution.y);
  return out.Append(text);
}

bool CDFaxCoverSheetInjection_PS::EndCoverPage(ByteBlock& out) {
  return out.Append("showpage\r\nrestore\r\n");
}

bool CDFaxCoverSheetInjection_PCL::BeginCoverPage(std::string_view paper, const FaxPaperSize&,
                                                  const FaxResolution&, ByteBlock& out) {
  // Only these two paper names have a media byte here; any other name ends the call with nothing
  // appended.
  uint8_t media = 0;
  if (paper == "A4")
    media = 2;  // eA4Paper
  else if (paper == "Letter")
    media = 0;  // eLetterPaper
  else
    return false;
  const uint8_t bytes[] = {
      0xC0, 0x00,  0xF8, 0x28,  // ubyte 0 (portrait), Orientation
      0xC0, media, 0xF8, 0x25,  // MediaSize
      0xC0, 0x01,  0xF8, 0x26,  // ubyte 1, MediaSource
      0x43,                     // BeginPage
      0x61,                     // PushGS
  };
  return out.Append(bytes, sizeof bytes);
}

bool CDFaxCoverSheetInjection_PCL::EndCoverPage(ByteBlock& out) {
  const uint8_t bytes[] = {0x60, 0x44};  // PopGS, EndPage
  return out.Append(bytes, sizeof bytes);
}

}  // namespace Qvpf
