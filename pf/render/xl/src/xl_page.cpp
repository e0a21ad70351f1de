// pf/render/xl/src/xl_page.cpp - comments, the page start and the font operators

#include "qvrender/xl_emit.h"
#include "qvrender/xl_writer.h"

#include <cstring>

using Qvpf::RenderPDev;

namespace xl_page {

// Writes comments, the page start and the operators that download, select and remove fonts. Each
// function sends its attributes first and the operator byte after them; the two that carry font
// data append it as embedded data behind the operator. Only XlSetFont looks at cached state. A
// failed write returns -1 at once, with the bytes before it already handed over.
int WriteName(RenderPDev* pdev, WORD length, const BYTE* name) {
  if (length != 0 && name == nullptr) return -1;
  return XlWriteUByteArrayCompact(pdev, length, name) == 0 && XlWriteAttrId(pdev, kXlaFontName) == 0
             ? 0
             : -1;
}

}  // namespace xl_page

int XlWriteComment(RenderPDev* pdev, const char* text) {
  if (pdev == nullptr || text == nullptr) return -1;
  const size_t n = std::strlen(text);
  // The array length is a WORD; without this test a text of 65536 characters would be written with
  // length 0.
  if (n > 0xFFFF) return -1;
  if (XlWriteUByteArrayCompact(pdev, WORD(n), reinterpret_cast<const BYTE*>(text)) != 0 ||
      XlWriteAttrId(pdev, kXlaCommentData) != 0)
    return -1;
  return OutPutByte(pdev, kXlOpComment);
}

// The high bit of each media word is a flag. In mediaSource it leaves the attribute out; in
// mediaSize it selects the custom width and height, which are otherwise ignored. Without the flag
// only the low byte is sent.
int XlWriteBeginPage(RenderPDev* pdev, WORD mediaSource, WORD mediaSize, FLOAT customWidth,
                     FLOAT customHeight) {
  if (pdev == nullptr) return -1;
  if (XlWriteUByteAttr(pdev, 0, kXlaOrientation) != 0) return -1;
  if ((mediaSource & 0x8000) == 0 &&
      XlWriteUByteAttr(pdev, BYTE(mediaSource), kXlaMediaSource) != 0)
    return -1;
  if (mediaSize & 0x8000) {
    if (XlWriteReal32XY(pdev, customWidth, customHeight) != 0 ||
        XlWriteAttrId(pdev, kXlaCustomMediaSize) != 0 ||
        XlWriteUByteAttr(pdev, 1, kXlaCustomMediaSizeUnits) != 0)
      return -1;
  } else if (XlWriteUByteAttr(pdev, BYTE(mediaSize), kXlaMediaSize) != 0) {
    return -1;
  }
  return OutPutByte(pdev, kXlOpBeginPage);
}

int XlWriteBeginFontHeader(RenderPDev* pdev, WORD nameLength, const BYTE* name) {
  if (pdev == nullptr || xl_page::WriteName(pdev, nameLength, name) != 0 ||
      XlWriteUByteAttr(pdev, 0, kXlaFontFormat) != 0)
    return -1;
  return OutPutByte(pdev, kXlOpBeginFontHeader);
}

int XlWriteReadFontHeader(RenderPDev* pdev, WORD length, const BYTE* data) {
  if (pdev == nullptr || (length != 0 && data == nullptr)) return -1;
  if (XlWriteUInt16Attr(pdev, length, kXlaFontHeaderLength) != 0 ||
      OutPutByte(pdev, kXlOpReadFontHeader) != 0)
    return -1;
  return XlWriteEmbeddedData(pdev, length, data);
}

int XlWriteReadChar(RenderPDev* pdev, WORD code, DWORD size, const BYTE* data) {
  if (pdev == nullptr || (size != 0 && data == nullptr)) return -1;
  // The size is put together by hand as type tag, value and attribute ID, because it takes 32 bits
  // where the header length above takes 16.
  if (XlWriteUInt16Attr(pdev, code, kXlaCharCode) != 0 || OutPutByte(pdev, kXlUInt32) != 0 ||
      OutPutUInt32(pdev, size) != 0 || XlWriteAttrId(pdev, kXlaCharDataSize) != 0 ||
      OutPutByte(pdev, kXlOpReadChar) != 0)
    return -1;
  return XlWriteEmbeddedData(pdev, size, data);
}

int XlWriteRemoveFont(RenderPDev* pdev, WORD nameLength, const BYTE* name) {
  if (pdev == nullptr || xl_page::WriteName(pdev, nameLength, name) != 0) return -1;
  return OutPutByte(pdev, kXlOpRemoveFont);
}

int XlSetFont(RenderPDev* pdev, WORD nameLength, const char* name, FLOAT size, WORD symbolSet) {
  if (pdev == nullptr || (nameLength != 0 && name == nullptr)) return -1;
  Qvpf::XlGraphicsState& g = pdev->xl;
  // Only a name that fits the cache with its NUL can be compared.
  const bool cacheable = nameLength < Qvpf::kXlFontNameMax;
  // The NUL test keeps a prefix from matching: with "Courier Bold" cached, "Courier" agrees in 7
  // bytes, but the eighth is a space.
  if (g.textStateUnknown == 0 && cacheable && g.charSize == size && g.symbolSet == symbolSet &&
      std::memcmp(g.fontName, name, nameLength) == 0 && g.fontName[nameLength] == '\0')
    return 0;
  if (xl_page::WriteName(pdev, nameLength, reinterpret_cast<const BYTE*>(name)) != 0 ||
      XlWriteReal32(pdev, size) != 0 || XlWriteAttrId(pdev, kXlaCharSize) != 0 ||
      XlWriteUInt16Attr(pdev, symbolSet, kXlaSymbolSet) != 0 || OutPutByte(pdev, kXlOpSetFont) != 0)
    return -1;
  g.charSize = size;
  g.symbolSet = symbolSet;
  // Cleared in full so that a shorter name leaves no tail of the old one and ends in NUL. A name
  // too long for the cache leaves it empty and is sent again next time.
  std::memset(g.fontName, 0, sizeof g.fontName);
  if (cacheable && nameLength != 0) std::memcpy(g.fontName, name, nameLength);
  return 0;
}
