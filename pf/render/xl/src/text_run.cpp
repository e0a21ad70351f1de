// pf/render/xl/src/text_run.cpp - one batch of glyphs as a PCL XL Text operator
// The brush and ROP of the text, the font of the batch (downloaded first when it is a soft
// font), the character attributes that changed, the cursor, the codes and the per-glyph
// spacing.

#include "qvrender/text_output.h"

#include "qvrender/color_detect.h"
#include "qvrender/pg_stamp.h"
#include "qvrender/xl_brush.h"
#include "qvrender/xl_emit.h"
#include "qvrender/xl_writer.h"
#include "win/memory.h"

#include <cstring>

namespace Qvpf {

namespace text_run {

/// A zeroed array of \p count values, freed with the object: a batch of a line's length
/// stays in the object (one is made for every batch of the job), a longer one is a
/// GlobalAlloc block.
template <class T>
struct GlobalArray {
  static constexpr ULONG kInline = 256;
  // Asking for at least one element means a null data pointer always stands for a failed
  // allocation, which callers must test before use.
  explicit GlobalArray(ULONG count)
      : data(count <= kInline
                 ? local
                 : static_cast<T*>(GlobalAlloc(GPTR, (count != 0 ? count : 1) * sizeof(T)))) {}
  ~GlobalArray() {
    if (data != nullptr && data != local) GlobalFree(data);
  }
  // A copy would hold a pointer into the other object's local array, or free the same block a
  // second time.
  GlobalArray(const GlobalArray&) = delete;
  GlobalArray& operator=(const GlobalArray&) = delete;
  T local[kInline] = {};
  T* data;
};

/// The cached angle written again (a new shear or scale sets the angle aside).
int WriteAngle(RenderPDev* pdev, WORD angle) {
  if (XlWriteUInt16Attr(pdev, angle, kXlaCharAngle) != 0 ||
      OutPutByte(pdev, kXlOpSetCharAngle) != 0)
    return -1;
  return 0;
}

// In PCL XL the value and its attribute id come first and the operator that consumes them last.
int WriteRealPair(RenderPDev* pdev, FLOAT x, FLOAT y, WORD attr, BYTE op) {
  if (XlWriteReal32XY(pdev, x, y) != 0 || XlWriteAttrId(pdev, attr) != 0 ||
      OutPutByte(pdev, op) != 0)
    return -1;
  return 0;
}

/// Writes the character attributes that differ from the cache (all of them while the
/// text state is unknown).
int WriteTextState(RenderPDev* pdev, const TextAttributes* a) {
  XlGraphicsState& g = pdev->xl;
  // While this is set the cached values say nothing about the printer, so each attribute is
  // written whatever the cache holds.
  const bool unknown = g.textStateUnknown != 0;
  if (unknown || g.charBold != a->boldValue) {
    g.charBold = a->boldValue;
    if (XlWriteReal32(pdev, a->boldValue) != 0 || XlWriteAttrId(pdev, kXlaCharBoldValue) != 0 ||
        OutPutByte(pdev, kXlOpSetCharBoldValue) != 0)
      return -1;
  }
  if (unknown || g.charShear[0] != a->shearX || g.charShear[1] != a->shearY) {
    g.charShear[0] = a->shearX;
    g.charShear[1] = a->shearY;
    if (WriteRealPair(pdev, a->shearX, a->shearY, kXlaCharShear, kXlOpSetCharShear) != 0) return -1;
    // The angle has to follow a new shear or scale. In the unknown state it is left out, because
    // TextWriteRun then writes the angle itself.
    if (!unknown && WriteAngle(pdev, g.charAngle) != 0) return -1;
  }
  if (unknown || g.charScale[0] != a->scaleX || g.charScale[1] != a->scaleY) {
    g.charScale[0] = a->scaleX;
    g.charScale[1] = a->scaleY;
    if (WriteRealPair(pdev, a->scaleX, a->scaleY, kXlaCharScale, kXlOpSetCharScale) != 0) return -1;
    if (!unknown && WriteAngle(pdev, g.charAngle) != 0) return -1;
  }
  if (unknown || g.charSubMode != a->subMode) {
    g.charSubMode = a->subMode;
    if (XlWriteUByteArrayCompact(pdev, 1, &a->subMode) != 0 ||
        XlWriteAttrId(pdev, kXlaCharSubModeArray) != 0 ||
        OutPutByte(pdev, kXlOpSetCharSubMode) != 0)
      return -1;
  }
  if (unknown || g.writingMode != a->writingMode) {
    g.writingMode = a->writingMode;
    if (XlWriteUByteAttr(pdev, a->writingMode, kXlaWritingMode) != 0 ||
        OutPutByte(pdev, kXlOpSetCharAttributes) != 0)
      return -1;
  }
  return 0;
}

/// Whether some glyph's coordinate differs from the first glyph's.
bool Varies(ULONG count, const GLYPHPOS* glyphs, bool y) {
  const LONG first = y ? glyphs[0].ptl.y : glyphs[0].ptl.x;
  for (ULONG i = 1; i < count; ++i)
    if ((y ? glyphs[i].ptl.y : glyphs[i].ptl.x) != first) return true;
  return false;
}

// Entry i is the distance from glyph i to the next, and the last entry is 0: x positions 100, 112
// and 130 give 12, 18, 0. At least one glyph is required.
void Differences(ULONG count, const GLYPHPOS* glyphs, bool y, SHORT* out) {
  for (ULONG i = 0; i + 1 < count; ++i) {
    const LONG d =
        y ? glyphs[i + 1].ptl.y - glyphs[i].ptl.y : glyphs[i + 1].ptl.x - glyphs[i].ptl.x;
    out[i] = static_cast<SHORT>(d);
  }
  out[count - 1] = 0;
}

}  // namespace text_run

// The low byte of the mix is the foreground ROP2 and the next one the background, which lands in
// the high byte of the ROP4. ROP2 codes run from 1 to 16, so the mask sends 16 to entry 0 of the
// table.
ROP4 TextMixRop(MIX mix) {
  return static_cast<ROP4>((ROP4{kRop2ToRop3[(mix >> 8) & 0xF]} << 8) | kRop2ToRop3[mix & 0xF]);
}

// Returns 1 on success and 0 on failure, the reverse of the Xl writers it calls.
int TextSelectBrush(RenderPDev* pdev, BRUSHOBJ* foreground, MIX mix, int pass) {
  if (XlSetROP(pdev, kRop2ToRop3[mix & 0xF]) != 0) return 0;
  // A brush without a solid colour draws the text in black.
  const ULONG c = foreground->iSolidColor == kBrushNotSolid ? 0 : foreground->iSolidColor;
  const BYTE bgr[3] = {static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16)};
  const bool stamp = PgIsStampOrHeaderMode(pdev);
  // In these modes the text colour is also passed to colour detection, as an image of one 24-bit
  // pixel.
  if (stamp) {
    LONG result = 0;
    if (ColorDetectPixels(&result, &pdev->colorCollector, pdev, bgr, 1, 1, nullptr, 0,
                          kColorFormatRgb24, 24) != 0)
      return 0;
  }
  if (XlSetPaintTxMode(pdev, 0) != 0 || XlSetSourceTxMode(pdev, 0) != 0) return 0;
  if (stamp && PgGetStampPassValue(pdev) != 0)
    BrushSetStampPattern(pdev, 2, bgr, pass);
  else if (BrushSetSolidColor(pdev, bgr, 2, 1) == 0)
    return 0;
  return XlSetFillMode(pdev, 1) == 0 ? 1 : 0;
}

int TextWriteRun(RenderPDev* pdev, FONTOBJ* /*font*/, STROBJ* str, ULONG count,
                 const GLYPHPOS* glyphs, const WORD* codes, const TextAttributes* attrs) {
  using namespace text_run;
  // The operator's arrays carry a 16-bit length, and the code below reads the first glyph
  // unconditionally.
  if (count == 0 || count > 0xFFFF) return -1;
  GlobalArray<SHORT> xs(count), ys(count);
  if (xs.data == nullptr || ys.data == nullptr) return -1;
  bool withX = false, withY = false;
  if (count == 1) {
    // A lone glyph still gets an x spacing array, holding the single zero the array was created
    // with.
    withX = true;
  } else if (str->ulCharInc != 0) {
    // With a fixed pitch the advance comes from the string and not from the positions. An
    // increment of 60 over three glyphs gives 60, 60, 0, negated when the string runs in reverse.
    const auto step =
        static_cast<SHORT>((str->flAccel & SO_REVERSED) != 0 ? -static_cast<LONG>(str->ulCharInc)
                                                             : static_cast<LONG>(str->ulCharInc));
    const bool horizontal = (str->flAccel & SO_HORIZONTAL) != 0;
    SHORT* out = horizontal ? xs.data : ys.data;
    for (ULONG i = 0; i + 1 < count; ++i) out[i] = step;
    (horizontal ? withX : withY) = true;
  } else {
    // An axis on which no glyph moves gets no spacing array at all.
    withX = Varies(count, glyphs, false);
    withY = Varies(count, glyphs, true);
    if (withX) Differences(count, glyphs, false, xs.data);
    if (withY) Differences(count, glyphs, true, ys.data);
  }

  if (WriteTextState(pdev, attrs) != 0) return -1;
  if (XlSetFont(pdev, static_cast<WORD>(std::strlen(attrs->fontName)), attrs->fontName,
                attrs->charSize, attrs->symbolSet) != 0)
    return -1;
  if (XlSetCursor(pdev, glyphs[0].ptl) != 0) return -1;
  XlGraphicsState& g = pdev->xl;
  // Compared only after WriteTextState, which may have repeated the old cached angle behind a new
  // shear or scale.
  if (g.textStateUnknown != 0 || g.charAngle != attrs->angle) {
    g.charAngle = attrs->angle;
    if (WriteAngle(pdev, attrs->angle) != 0) return -1;
  }
  const auto n = static_cast<WORD>(count);
  if (XlWriteUInt16Array(pdev, n, codes) != 0 || XlWriteAttrId(pdev, kXlaTextData) != 0) return -1;
  if (withX &&
      (XlWriteSInt16Array(pdev, n, xs.data) != 0 || XlWriteAttrId(pdev, kXlaXSpacingData) != 0))
    return -1;
  if (withY &&
      (XlWriteSInt16Array(pdev, n, ys.data) != 0 || XlWriteAttrId(pdev, kXlaYSpacingData) != 0))
    return -1;
  if (OutPutByte(pdev, kXlOpText) != 0) return -1;
  // Cleared only once the operator is out, so if a run fails while the state is unknown, the next
  // one writes every attribute again.
  g.textStateUnknown = 0;
  return 0;
}

int TextOutputGlyphRun(RenderPDev* pdev, BRUSHOBJ* foreground, ULONG count, GLYPHPOS* glyphs,
                       FONTOBJ* font, STROBJ* str, LPCWSTR chars, MIX mix, int pass) {
  // An empty batch is a success and leaves the output untouched, brush included.
  if (count == 0) return 1;
  if (chars == nullptr || glyphs == nullptr || count > 0xFFFF) return 0;
  if (TextSelectBrush(pdev, foreground, mix, pass) == 0) return 0;
  text_run::GlobalArray<WORD> work(count);
  if (work.data == nullptr) return 0;
  // Works on a copy because the codes are rewritten below, while FontDownloadGlyphs still needs
  // the original characters.
  std::memcpy(work.data, chars, count * sizeof(WORD));

  int kind = kTextKindTrueType;
  DWORD index = kTextNoDeviceFont;
  if (TextSelectFontKind(pdev, font, str, &kind, &index) != 0) return 0;
  // May change kind to a soft one; index then keeps its value but is no longer used for the name.
  if (kind == kTextKindDevice)
    TextCheckDeviceChars(pdev, font, count, &kind, reinterpret_cast<WCHAR*>(work.data), index);
  IFIMETRICS* ifi = FONTOBJ_pifi(font);
  if (ifi == nullptr) return 0;
  TextAttributes attrs{};
  TtFontTables tables{};
  if (TextComputeAttributes(pdev, font, str, &kind, index, &attrs, &tables, ifi) != 0) return 0;
  // Tested only now because both calls above can change the kind. A soft font is addressed by
  // glyph handle, so the character codes give way to handles, and the font header goes out before
  // its glyphs.
  if (kind != kTextKindDevice) {
    for (ULONG i = 0; i < count; ++i) work.data[i] = static_cast<WORD>(glyphs[i].hg);
    if (FontDownloadHeader(pdev, font, str, count, kind, &attrs, &tables) != 0 ||
        FontDownloadGlyphs(pdev, font, str, count, glyphs, kind, &attrs, &tables, work.data,
                           chars) != 0)
      return 0;
  }
  return TextWriteRun(pdev, font, str, count, glyphs, work.data, &attrs) == 0 ? 1 : 0;
}

}  // namespace Qvpf
