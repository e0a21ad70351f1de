// pf/render/xl/src/xl_gstate.cpp - graphics-state reset, colour space, brush and pen
// sources, line, fill and transfer attributes
// Each emitter compares with the cache first and records the state only after its bytes
// were written, so that a failed write is repeated at the next use.

#include "qvrender/font_list.h"
#include "qvrender/xl_emit.h"
#include "qvrender/xl_writer.h"

#include <algorithm>
#include <cstring>

using Qvpf::RenderPDev;
using Qvpf::XlGraphicsState;
using Qvpf::XlSourceCache;

namespace xl_gstate {

// Writes the graphics state (colour space, brush and pen, line, fill, transfer modes and clip) and
// leaves out what the cache in pdev->xl shows to be in force. A setter compares, writes attributes
// followed by their operator, and updates the cache last. XlResetGraphicsState fills the cache
// with marks that stand for unknown, which makes the next setters write again. Brush and pen share
// their code through a flag, and both depend on the colour space: changing it makes both unknown.
// Clip entries also depend on the page transformation, whose operators invalidate them.
constexpr DWORD kUnknown32 = 0xFFFFFFFFu;

// The state alone forces the next write. The gray level can keep its old value, since it is read
// only while the state is gray.
void ResetSource(XlSourceCache& s) {
  s.state = Qvpf::kXlSourceUnknown;
  s.rgb[0] = s.rgb[1] = s.rgb[2] = 0;
  s.patternSpace = 255;
  s.patternPaletteLength = 0;
  s.patternDataLength = 0;
}

// The padded palette size of a space: 2, 16 or 256 entries; 0 when the palette is longer.
DWORD PaddedPaletteSize(BYTE space, DWORD length) {
  const DWORD entry = space == kXlSpaceRgb ? 3 : 1;
  for (DWORD entries : {2u, 16u, 256u})
    if (length <= entries * entry) return entries * entry;
  return 0;
}

// A space change leaves both sources to be written again in the new space.
void NoteSpace(XlGraphicsState& g, BYTE space) {
  // Has to run before g.colorSpace is updated, or the change would not be seen.
  if (g.colorSpace != space) g.brush.state = g.pen.state = Qvpf::kXlSourceUnknown;
}

int WriteSource(RenderPDev* pdev, bool pen) {
  return OutPutByte(pdev, pen ? kXlOpSetPenSource : kXlOpSetBrushSource);
}

// Null, gray, RGB and pattern replace each other in one cache entry per source, so selecting null
// means the next colour is written again even if it was used just before.
int SetNull(RenderPDev* pdev, bool pen) {
  if (pdev == nullptr) return -1;
  XlSourceCache& s = pen ? pdev->xl.pen : pdev->xl.brush;
  if (s.state == Qvpf::kXlSourceNull) return 0;
  if (XlWriteUByteAttr(pdev, 0, pen ? kXlaNullPen : kXlaNullBrush) != 0 ||
      WriteSource(pdev, pen) != 0)
    return -1;
  s.state = Qvpf::kXlSourceNull;
  return 0;
}

// No colour space is written here. The caller selects it first, because a later change of space
// makes this source unknown again.
int SetGray(RenderPDev* pdev, bool pen, BYTE level) {
  if (pdev == nullptr) return -1;
  XlSourceCache& s = pen ? pdev->xl.pen : pdev->xl.brush;
  if (s.state == Qvpf::kXlSourceGray && s.gray == level) return 0;
  if (XlWriteUByteAttr(pdev, level, kXlaGrayLevel) != 0 || WriteSource(pdev, pen) != 0) return -1;
  s.state = Qvpf::kXlSourceGray;
  s.gray = level;
  return 0;
}

int SetRgb(RenderPDev* pdev, bool pen, BYTE r, BYTE g, BYTE b) {
  if (pdev == nullptr) return -1;
  XlSourceCache& s = pen ? pdev->xl.pen : pdev->xl.brush;
  // The components count only while the state is RGB; after a gray or null source the old values
  // are still there but no longer in force.
  if (s.state == Qvpf::kXlSourceRgb && s.rgb[0] == r && s.rgb[1] == g && s.rgb[2] == b) return 0;
  const BYTE rgb[3] = {r, g, b};
  if (XlWriteUByteArrayCompact(pdev, 3, rgb) != 0 || XlWriteAttrId(pdev, kXlaRGBColor) != 0 ||
      WriteSource(pdev, pen) != 0)
    return -1;
  s.state = Qvpf::kXlSourceRgb;
  std::memcpy(s.rgb, rgb, 3);
  return 0;
}

// Lengths are compared before contents, and the min calls keep memcmp inside the cached arrays
// when the caller's data is longer than they are.
bool SamePattern(const XlSourceCache& s, const XlPattern& p) {
  if (s.state != Qvpf::kXlSourcePattern || s.patternSpace != p.space ||
      s.patternPaletteLength != p.paletteLength || s.patternDataLength != p.dataLength)
    return false;
  if (p.paletteLength != 0 &&
      (s.patternPaletteDepth != p.paletteDepth ||
       std::memcmp(s.patternPalette, p.palette,
                   std::min<DWORD>(p.paletteLength, Qvpf::kXlPaletteMax)) != 0))
    return false;
  return p.dataLength == 0 ||
         std::memcmp(s.patternData, p.data,
                     std::min<DWORD>(p.dataLength, Qvpf::kXlPatternDataMax)) == 0;
}

// Sets the colour space, defines the pattern under ID 0, selects that ID and records the cache
// entry. A failure at any step returns before the entry is recorded.
int SetPattern(RenderPDev* pdev, bool pen, const XlPattern& p) {
  if (pdev == nullptr || (p.paletteLength != 0 && p.palette == nullptr) ||
      (p.dataLength != 0 && p.data == nullptr))
    return -1;
  XlSourceCache& s = pen ? pdev->xl.pen : pdev->xl.brush;
  if (SamePattern(s, p)) return 0;
  // The space goes first: a change makes both sources unknown through NoteSpace, and doing it
  // later would undo the state recorded at the end.
  const int space = p.paletteLength == 0 ? XlSetColorSpace(pdev, p.space)
                                         : XlSetColorSpacePalette(pdev, p.space, p.paletteDepth,
                                                                  p.paletteLength, p.palette);
  if (space != 0) return -1;
  // BeginRastPattern, ReadRastPattern with the bits, EndRastPattern, then the selection.
  if (XlWriteUByteAttr(pdev, p.colorMapping, kXlaColorMapping) != 0 ||
      XlWriteUByteAttr(pdev, p.colorDepth, kXlaColorDepth) != 0 ||
      XlWriteUInt16Attr(pdev, p.sourceWidth, kXlaSourceWidth) != 0 ||
      XlWriteUInt16Attr(pdev, p.sourceHeight, kXlaSourceHeight) != 0 ||
      XlWriteUInt16XY(pdev, p.destinationWidth, p.destinationHeight) != 0 ||
      XlWriteAttrId(pdev, kXlaDestinationSize) != 0 ||
      XlWriteSInt16Attr(pdev, 0, kXlaPatternDefineID) != 0 ||
      XlWriteUByteAttr(pdev, 0, kXlaPatternPersistence) != 0 ||
      OutPutByte(pdev, kXlOpBeginRastPattern) != 0)
    return -1;
  if (XlWriteUInt16Attr(pdev, 0, kXlaStartLine) != 0 ||
      XlWriteUInt16Attr(pdev, p.sourceHeight, kXlaBlockHeight) != 0 ||
      XlWriteUByteAttr(pdev, 0, kXlaCompressMode) != 0)
    return -1;
  // Both 0 and 4 leave the attribute out, so the reader's default padding applies.
  if (p.padBytesMultiple != 0 && p.padBytesMultiple != 4 &&
      XlWriteUByteAttr(pdev, p.padBytesMultiple, kXlaPadBytesMultiple) != 0)
    return -1;
  // The bits belong directly behind the ReadRastPattern operator, as embedded data of that
  // operator.
  if (OutPutByte(pdev, kXlOpReadRastPattern) != 0 ||
      XlWriteEmbeddedData(pdev, p.dataLength, p.data) != 0 ||
      OutPutByte(pdev, kXlOpEndRastPattern) != 0)
    return -1;
  if (XlWriteSInt16Attr(pdev, 0, kXlaPatternSelectID) != 0) return -1;
  if ((p.originX != 0 || p.originY != 0) && (XlWriteSInt16XY(pdev, p.originX, p.originY) != 0 ||
                                             XlWriteAttrId(pdev, kXlaPatternOrigin) != 0))
    return -1;
  if (WriteSource(pdev, pen) != 0) return -1;
  s.state = Qvpf::kXlSourcePattern;
  s.patternSpace = p.space;
  s.patternPaletteDepth = p.paletteDepth;
  s.patternPaletteLength = p.paletteLength;
  // The length is bounded here, since XlSetColorSpacePalette has already refused palettes beyond
  // 256 entries.
  if (p.paletteLength != 0) std::memcpy(s.patternPalette, p.palette, p.paletteLength);
  if (p.dataLength <= Qvpf::kXlPatternDataMax) {
    s.patternDataLength = WORD(p.dataLength);
    if (p.dataLength != 0) std::memcpy(s.patternData, p.data, p.dataLength);
  } else {
    // Bits too long for the cache are recorded as length 0, so the same pattern does not match
    // next time and is sent again.
    s.patternDataLength = 0;
  }
  return 0;
}

// A one-byte attribute and its operator, cached in \p field.
int SetByte(RenderPDev* pdev, BYTE* field, BYTE value, WORD attr, BYTE op) {
  if (*field == value) return 0;
  if (XlWriteUByteAttr(pdev, value, attr) != 0 || OutPutByte(pdev, op) != 0) return -1;
  *field = value;
  return 0;
}

// A uint16 attribute and its operator, cached in the 32-bit \p field.
int SetWord(RenderPDev* pdev, DWORD* field, WORD value, WORD attr, BYTE op) {
  if (*field == value) return 0;
  if (XlWriteUInt16Attr(pdev, value, attr) != 0 || OutPutByte(pdev, op) != 0) return -1;
  *field = value;
  return 0;
}

}  // namespace xl_gstate

// Writes nothing to the stream; it only forgets what was sent. Palette bytes, dash entries and the
// clip rectangle can stay, because colorSpace, dashCount and clipState are checked along with
// them.
int XlResetGraphicsState(RenderPDev* pdev) {
  if (pdev == nullptr) return -1;
  XlGraphicsState& g = pdev->xl;
  g.colorSpace = 255;
  g.paletteLength = 0;
  xl_gstate::ResetSource(g.brush);
  xl_gstate::ResetSource(g.pen);
  g.fillMode = 255;
  g.miterLimit = xl_gstate::kUnknown32;
  g.miterLimitReal = -1.0f;
  g.lineCap = g.lineJoin = 255;
  g.dashCount = xl_gstate::kUnknown32;
  g.penWidth = xl_gstate::kUnknown32;
  g.paintTxMode = g.sourceTxMode = 255;
  g.rop = 0xFFFF;
  g.clipState = Qvpf::kXlClipUnknown;
  g.clipMode = 255;
  Qvpf::FontResetTextState(&g);
  return 0;
}

int XlSetColorSpace(RenderPDev* pdev, BYTE space) {
  if (pdev == nullptr) return -1;
  XlGraphicsState& g = pdev->xl;
  // The palette length is part of the test: after a palette in the same space the operator is
  // written once more, this time without one.
  if (g.colorSpace == space && g.paletteLength == 0) return 0;
  xl_gstate::NoteSpace(g, space);
  if (XlWriteUByteAttr(pdev, space, kXlaColorSpace) != 0 ||
      OutPutByte(pdev, kXlOpSetColorSpace) != 0)
    return -1;
  g.colorSpace = space;
  g.paletteLength = 0;
  return 0;
}

// The stream gets the padded palette, while the cache keeps the caller's length and bytes. Five
// RGB entries are sent as 48 bytes, of which the last 33 are zero, and are remembered as 15, so
// the same call matches next time.
int XlSetColorSpacePalette(RenderPDev* pdev, BYTE space, BYTE depth, WORD length,
                           const BYTE* palette) {
  if (pdev == nullptr || (length != 0 && palette == nullptr)) return -1;
  const DWORD padded = xl_gstate::PaddedPaletteSize(space, length);
  if (padded == 0) return -1;
  XlGraphicsState& g = pdev->xl;
  if (g.colorSpace == space && g.paletteLength == length && g.paletteDepth == depth &&
      (length == 0 || std::memcmp(g.palette, palette, length) == 0))
    return 0;
  BYTE buffer[Qvpf::kXlPaletteMax] = {};
  if (length != 0) std::memcpy(buffer, palette, length);
  xl_gstate::NoteSpace(g, space);
  if (XlWriteUByteAttr(pdev, space, kXlaColorSpace) != 0 ||
      XlWriteUByteAttr(pdev, depth, kXlaPaletteDepth) != 0 ||
      XlWriteUByteArrayCompact(pdev, WORD(padded), buffer) != 0 ||
      XlWriteAttrId(pdev, kXlaPaletteData) != 0 || OutPutByte(pdev, kXlOpSetColorSpace) != 0)
    return -1;
  g.colorSpace = space;
  g.paletteDepth = depth;
  g.paletteLength = length;
  if (length != 0) std::memcpy(g.palette, palette, length);
  return 0;
}

int XlSetBrushNull(RenderPDev* pdev) { return xl_gstate::SetNull(pdev, false); }
int XlSetPenNull(RenderPDev* pdev) { return xl_gstate::SetNull(pdev, true); }
int XlSetBrushGray(RenderPDev* pdev, BYTE level) { return xl_gstate::SetGray(pdev, false, level); }
int XlSetPenGray(RenderPDev* pdev, BYTE level) { return xl_gstate::SetGray(pdev, true, level); }
int XlSetBrushRGB(RenderPDev* pdev, BYTE red, BYTE green, BYTE blue) {
  return xl_gstate::SetRgb(pdev, false, red, green, blue);
}
int XlSetPenRGB(RenderPDev* pdev, BYTE red, BYTE green, BYTE blue) {
  return xl_gstate::SetRgb(pdev, true, red, green, blue);
}
int XlSetBrushPattern(RenderPDev* pdev, const XlPattern& pattern) {
  return xl_gstate::SetPattern(pdev, false, pattern);
}
int XlSetPenPattern(RenderPDev* pdev, const XlPattern& pattern) {
  return xl_gstate::SetPattern(pdev, true, pattern);
}

int XlSetFillMode(RenderPDev* pdev, BYTE mode) {
  if (pdev == nullptr) return -1;
  return xl_gstate::SetByte(pdev, &pdev->xl.fillMode, mode, kXlaFillMode, kXlOpSetFillMode);
}

int XlSetMiterLimit(RenderPDev* pdev, WORD limit) {
  if (pdev == nullptr) return -1;
  const DWORD before = pdev->xl.miterLimit;
  if (xl_gstate::SetWord(pdev, &pdev->xl.miterLimit, limit, kXlaMiterLength, kXlOpSetMiterLimit) !=
      0)
    return -1;
  // The real-valued limit is dropped only when a new integer limit was written; a cache hit leaves
  // it as it is.
  if (pdev->xl.miterLimit != before) pdev->xl.miterLimitReal = -1.0f;
  return 0;
}

int XlSetLineCap(RenderPDev* pdev, BYTE cap) {
  if (pdev == nullptr) return -1;
  return xl_gstate::SetByte(pdev, &pdev->xl.lineCap, cap, kXlaLineCapStyle, kXlOpSetLineCap);
}

int XlSetLineJoin(RenderPDev* pdev, BYTE join) {
  if (pdev == nullptr) return -1;
  return xl_gstate::SetByte(pdev, &pdev->xl.lineJoin, join, kXlaLineJoinStyle, kXlOpSetLineJoin);
}

int XlSetLineSolid(RenderPDev* pdev) {
  if (pdev == nullptr) return -1;
  // A dash count of 0 is the cached form of a solid line, which is distinct from the unknown mark
  // after a reset.
  if (pdev->xl.dashCount == 0) return 0;
  if (XlWriteUByteAttr(pdev, 0, kXlaSolidLine) != 0 || OutPutByte(pdev, kXlOpSetLineDash) != 0)
    return -1;
  pdev->xl.dashCount = 0;
  return 0;
}

// Count, offset and entries must all agree for the call to write nothing. The attribute for the
// offset is left out when it is 0.
int XlSetLineDash(RenderPDev* pdev, WORD count, const WORD* entries, SHORT offset) {
  if (pdev == nullptr || (count != 0 && entries == nullptr)) return -1;
  XlGraphicsState& g = pdev->xl;
  if (g.dashCount == count && g.dashOffset == offset &&
      std::memcmp(g.dash, entries, std::min<DWORD>(count, Qvpf::kXlDashMax) * 2) == 0)
    return 0;
  if (XlWriteUInt16Array(pdev, count, entries) != 0 || XlWriteAttrId(pdev, kXlaLineDashStyle) != 0)
    return -1;
  if (offset != 0 && XlWriteUInt16Attr(pdev, WORD(offset), kXlaDashOffset) != 0) return -1;
  if (OutPutByte(pdev, kXlOpSetLineDash) != 0) return -1;
  g.dashOffset = offset;
  if (count <= Qvpf::kXlDashMax) {
    g.dashCount = count;
    std::memcpy(g.dash, entries, count * 2u);
  } else {
    // A dash list that does not fit the cache is marked unknown, so it is written on every call
    // and XlSetLineSolid still sees a change.
    g.dashCount = xl_gstate::kUnknown32;
  }
  return 0;
}

int XlSetPenWidth(RenderPDev* pdev, WORD width) {
  if (pdev == nullptr) return -1;
  return xl_gstate::SetWord(pdev, &pdev->xl.penWidth, width, kXlaPenWidth, kXlOpSetPenWidth);
}

int XlSetPaintTxMode(RenderPDev* pdev, BYTE mode) {
  if (pdev == nullptr) return -1;
  return xl_gstate::SetByte(pdev, &pdev->xl.paintTxMode, mode, kXlaTxMode, kXlOpSetPaintTxMode);
}

int XlSetSourceTxMode(RenderPDev* pdev, BYTE mode) {
  if (pdev == nullptr) return -1;
  return xl_gstate::SetByte(pdev, &pdev->xl.sourceTxMode, mode, kXlaTxMode, kXlOpSetSourceTxMode);
}

// The cache field is wider than a byte and its unknown mark is 0xFFFF, so all 256 codes can be
// set, including 255.
int XlSetROP(RenderPDev* pdev, BYTE rop3) {
  if (pdev == nullptr) return -1;
  if (pdev->xl.rop == rop3) return 0;
  if (XlWriteUByteAttr(pdev, rop3, kXlaROP3) != 0 || OutPutByte(pdev, kXlOpSetROP) != 0) return -1;
  pdev->xl.rop = rop3;
  return 0;
}

// Written on every call, because the path behind the clip is not cached and cannot be compared.
// The new state also keeps a remembered rectangle from matching.
int XlSetClipReplace(RenderPDev* pdev) {
  if (pdev == nullptr) return -1;
  if (XlWriteUByteAttr(pdev, 0, kXlaClipRegion) != 0 || OutPutByte(pdev, kXlOpSetClipReplace) != 0)
    return -1;
  pdev->xl.clipState = Qvpf::kXlClipPath;
  return 0;
}

// The cache holds the caller's coordinates, not the fitted ones, since the corners are rewritten
// by XlFitCoordinates.
int XlSetClipRectangle(RenderPDev* pdev, LONG left, LONG top, LONG right, LONG bottom) {
  if (pdev == nullptr) return -1;
  XlGraphicsState& g = pdev->xl;
  if (g.clipState == Qvpf::kXlClipRectangle && g.clipRect[0] == left && g.clipRect[1] == top &&
      g.clipRect[2] == right && g.clipRect[3] == bottom)
    return 0;
  POINTL corners[2] = {{left, top}, {right, bottom}};
  CoordinateFit fit;
  XlFitCoordinates(pdev, 2, corners, &fit);
  if (XlPushFit(pdev, fit) != 0 || XlWriteUByteAttr(pdev, 0, kXlaClipRegion) != 0 ||
      XlWriteBox(pdev, SHORT(corners[0].x), SHORT(corners[0].y), SHORT(corners[1].x),
                 SHORT(corners[1].y)) != 0 ||
      XlWriteAttrId(pdev, kXlaBoundingBox) != 0 || OutPutByte(pdev, kXlOpSetClipRectangle) != 0 ||
      XlPopFit(pdev, fit) != 0)
    return -1;
  // Must come after XlPopFit: a fit that moves or scales the page passes through ForgetClip, which
  // would turn the state back to unknown.
  g.clipState = Qvpf::kXlClipRectangle;
  g.clipRect[0] = left;
  g.clipRect[1] = top;
  g.clipRect[2] = right;
  g.clipRect[3] = bottom;
  return 0;
}

// The page clip is the one state that survives a change of the page transformation, so repeated
// calls write nothing until another clip is set or the state is reset.
int XlClipToPage(RenderPDev* pdev) {
  if (pdev == nullptr) return -1;
  if (pdev->xl.clipState == Qvpf::kXlClipPage) return 0;
  if (OutPutByte(pdev, kXlOpSetClipToPage) != 0) return -1;
  pdev->xl.clipState = Qvpf::kXlClipPage;
  return 0;
}

int XlSetClipModeEvenOdd(RenderPDev* pdev) {
  if (pdev == nullptr) return -1;
  return xl_gstate::SetByte(pdev, &pdev->xl.clipMode, 1, kXlaClipMode, kXlOpSetClipMode);
}
