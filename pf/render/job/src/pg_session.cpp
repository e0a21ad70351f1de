// pf/render/job/src/pg_session.cpp - the session start and the page header of the
// PCL XL stream

#include "qvrender/pg_session.h"

#include "pg_items.h"
#include "qvrender/jobinfo_render.h"
#include "qvrender/rm_output.h"
#include "qvrender/xl_emit.h"
#include "qvrender/xl_writer.h"

#include <cstdio>
#include <cstring>

namespace Qvpf {

namespace pg_session {

// Writes the opening of a PCL XL stream and the head of each page. XlWriteBeginSession sends the
// session attributes, opens the data source and then flushes a pending block of bytes;
// PgWritePageHeader puts driver comments around BeginPage. An attribute goes out as its value
// followed by its id, and the operator byte comes after its attributes. Steps report 0 or -1, so
// results can be joined with a bitwise OR and one failure survives to the end.
constexpr WORD kAttrDataOrg = 0x82;
constexpr WORD kAttrMeasure = 0x86;
constexpr WORD kAttrSourceType = 0x88;
constexpr WORD kAttrUnitsPerMeasure = 0x89;
constexpr WORD kAttrErrorReport = 0x8F;
constexpr BYTE kOpBeginSession = 0x41;
constexpr BYTE kOpOpenDataSource = 0x48;

// Folds any negative code to -1 and any other to 0, so a positive return does not spoil the OR in
// PgWritePageHeader.
int Ok(int rc) { return rc < 0 ? -1 : 0; }

}  // namespace pg_session

int XlWriteBeginSession(RenderPDev* pdev) {
  using namespace pg_session;
  if (pdev == nullptr) return -1;
  const WORD x = WORD(PgItem(pdev, 20, kItemTypeInt16));
  const WORD y = WORD(PgItem(pdev, 21, kItemTypeInt16));
  const BYTE report = PgItem(pdev, 1336, kItemType32) != 0 ? 3 : 0;
  int session = 0;
  if (XlWriteUInt16XY(pdev, x, y) != 0 || XlWriteAttrId(pdev, kAttrUnitsPerMeasure) != 0 ||
      XlWriteUByteAttr(pdev, 0, kAttrMeasure) != 0 ||
      XlWriteUByteAttr(pdev, report, kAttrErrorReport) != 0 ||
      OutPutByte(pdev, kOpBeginSession) != 0)
    session = -1;
  // The data source is opened whatever the session start gave.
  int source = 0;
  if (XlWriteUByteAttr(pdev, 0, kAttrSourceType) != 0 ||
      XlWriteUByteAttr(pdev, 1, kAttrDataOrg) != 0 || OutPutByte(pdev, kOpOpenDataSource) != 0)
    source = -1;
  // The block starts with its byte count, and its data begins at offset 8. The pointer is cleared
  // before the write, so a failed write is not repeated; if the data source did not open, the
  // block stays pending.
  if (source == 0 && pdev->pendingPageData != nullptr) {
    DWORD count = 0;
    std::memcpy(&count, pdev->pendingPageData, sizeof count);
    const BYTE* bytes = pdev->pendingPageData + 8;
    pdev->pendingPageData = nullptr;
    if (count != 0 && OutWrite(pdev->output, count, bytes) < 0) source = -1;
  }
  return session | source;
}

// A mode outside 0 to 6 counts as code 0. Mode 3 gives 0x02, and with variant 1 it gives 0x42.
BYTE PgTwoColourCode(LONG mode, LONG variant) {
  static constexpr BYTE kCodes[7] = {0x00, 0x01, 0x04, 0x02, 0x08, 0x10, 0x20};
  const BYTE code = mode >= 0 && mode <= 6 ? kCodes[mode] : 0x00;
  return variant == 1 ? BYTE(code + 0x40) : code;
}

int PgWritePageHeader(RenderPDev* pdev, BYTE colourFlags, BYTE mediaSource, BYTE mediaSize,
                      FLOAT customWidth, FLOAT customHeight) {
  using namespace pg_session;
  if (pdev == nullptr) return -1;
  int result = 0;
  // Only the low four bits choose the comment, so 0x11 acts as 1.
  const BYTE colour = colourFlags & 0x0F;
  if (colour == 1 || colour == 2)
    result |= Ok(XlWriteComment(pdev, colour == 1 ? "QVPC=01" : "QVPC=03"));
  const DWORD dir = pdev->pageDirectionCode;
  char text[16];
  std::snprintf(text, sizeof text, "QVDD=%02u", unsigned(dir >= 1 && dir <= 4 ? dir : 0));
  result |= Ok(XlWriteComment(pdev, text));
  // A custom size sets the top bit of the media word. A failure in one step does not stop the
  // later ones.
  const bool custom = mediaSize == kPgCustomMediaSize;
  result |= Ok(XlWriteBeginPage(pdev, mediaSource, custom ? WORD(0x8000 | mediaSize) : mediaSize,
                                customWidth, customHeight));
  result |= Ok(JobInfoAddPage(pdev, custom ? TRUE : FALSE));
  const JobSettings& s = pdev->jobSettings;
  if (s.dualColorOn != 0 && s.dualColor != 0) {
    // The comment text ends at the first zero byte: a code of 0 leaves three bytes.
    const char two[5] = {0x45, 0x4A, 0x02,
                         char(PgTwoColourCode(s.dualColor, s.dualColorSaturation)), 0};
    result |= Ok(XlWriteComment(pdev, two));
  }
  return result;
}

}  // namespace Qvpf
