// tests/support/pclxl/pclxl_decoder.cpp - the PCL XL reader
// Written from the public format: the data types of protocol class 2.0/2.1 (also those
// the driver never writes), the attribute ids with the types each may take, the operator
// codes, embedded data after the operators that take it and point lists by PointType.

#include "pclxl_decoder.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace pclxl {
namespace {

// Data types.
constexpr uint8_t UB = 0xC0, U16 = 0xC1, U32 = 0xC2, S16 = 0xC3, R32 = 0xC5;
// The low three bits of a tag give the element type and the upper five the shape, so U16 (0xC1),
// U16A (0xC9), U16XY (0xD1) and U16BOX (0xE1) all end in 1. elementSize(), number() and typeName()
// depend on this split.
constexpr uint8_t UBA = 0xC8, U16A = 0xC9, S16A = 0xCB, R32A = 0xCD;
constexpr uint8_t UBXY = 0xD0, U16XY = 0xD1, S16XY = 0xD3, R32XY = 0xD5;
constexpr uint8_t UBBOX = 0xE0, U16BOX = 0xE1, S16BOX = 0xE3, R32BOX = 0xE5;

// At most four types fit, because the fifth byte has to stay zero.
struct AttrInfo {
  uint16_t id;
  const char* name;
  uint8_t types[5];  // zero-terminated
};

// A macro because the braced list initialises an array member in place, which a named constant
// array could not do.
#define XY_TYPES \
  { UBXY, U16XY, S16XY, R32XY, 0 }
// Searched from the front, so the order is free but an id should appear once. The list is strict:
// an id that is absent, or a type not named in its row, ends decoding with an error even if the
// value itself could be read.
const AttrInfo kAttributes[] = {
    {0x02, "PaletteDepth", {UB}},
    {0x03, "ColorSpace", {UB}},
    {0x04, "NullBrush", {UB}},
    {0x05, "NullPen", {UB}},
    {0x06, "PaletteData", {UBA, U16A}},
    {0x08, "PatternSelectID", {S16}},
    {0x09, "GrayLevel", {UB, R32}},
    {0x0B, "RGBColor", {UBA, R32A}},
    {0x0C, "PatternOrigin", {S16XY}},
    {0x0D, "NewDestinationSize", {U16XY}},
    {0x0E, "PrimaryArray", {UBA, R32A}},
    {0x0F, "PrimaryDepth", {UB}},
    {0x11, "ColorimetricColorSpace", {UB}},
    {0x12, "XYChromaticities", {R32A}},
    {0x13, "WhiteReferencePoint", {R32A}},
    {0x14, "CRGBMinMax", {R32A}},
    {0x15, "GammaGain", {R32A}},
    {0x21, "DeviceMatrix", {UB}},
    {0x22, "DitherMatrixDataType", {UB}},
    {0x23, "DitherOrigin", {S16XY}},
    {0x24, "MediaDestination", {UB, UBA}},
    {0x25, "MediaSize", {UB, UBA}},
    {0x26, "MediaSource", {UB}},
    {0x27, "MediaType", {UBA}},
    {0x28, "Orientation", {UB}},
    {0x29, "PageAngle", {S16, R32}},
    {0x2A, "PageOrigin", XY_TYPES},
    {0x2B, "PageScale", {UBXY, U16XY, R32XY}},
    {0x2C, "ROP3", {UB}},
    {0x2D, "TxMode", {UB}},
    {0x2F, "CustomMediaSize", {U16XY, R32XY}},
    {0x30, "CustomMediaSizeUnits", {UB}},
    {0x31, "PageCopies", {U16}},
    {0x32, "DitherMatrixSize", {U16XY}},
    {0x33, "DitherMatrixDepth", {UB}},
    {0x34, "SimplexPageMode", {UB}},
    {0x35, "DuplexPageMode", {UB}},
    {0x36, "DuplexPageSide", {UB}},
    {0x41, "ArcDirection", {UB}},
    {0x42, "BoundingBox", {UBBOX, U16BOX, S16BOX, R32BOX}},
    {0x43, "DashOffset", {UB, U16, S16, R32}},
    {0x44, "EllipseDimension", {UBXY, U16XY, R32XY}},
    {0x45, "EndPoint", XY_TYPES},
    {0x46, "FillMode", {UB}},
    {0x47, "LineCapStyle", {UB}},
    {0x48, "LineJoinStyle", {UB}},
    {0x49, "MiterLength", {UB, U16, R32}},
    {0x4A, "LineDashStyle", {UBA, U16A, S16A, R32A}},
    {0x4B, "PenWidth", {UB, U16, R32}},
    {0x4C, "Point", XY_TYPES},
    {0x4D, "NumberOfPoints", {UB, U16}},
    {0x4E, "SolidLine", {UB}},
    {0x4F, "StartPoint", XY_TYPES},
    {0x50, "PointType", {UB}},
    {0x51, "ControlPoint1", XY_TYPES},
    {0x52, "ControlPoint2", XY_TYPES},
    {0x53, "ClipRegion", {UB}},
    {0x54, "ClipMode", {UB}},
    {0x62, "ColorDepth", {UB}},
    {0x63, "BlockHeight", {U16}},
    {0x64, "ColorMapping", {UB}},
    {0x65, "CompressMode", {UB}},
    {0x66, "DestinationBox", {UBBOX, U16BOX}},
    {0x67, "DestinationSize", {U16XY}},
    {0x68, "PatternPersistence", {UB}},
    {0x69, "PatternDefineID", {S16}},
    {0x6B, "SourceHeight", {U16}},
    {0x6C, "SourceWidth", {U16}},
    {0x6D, "StartLine", {U16}},
    {0x6E, "PadBytesMultiple", {UB}},
    {0x6F, "BlockByteLength", {U32}},
    {0x73, "NumberOfScanLines", {U16}},
    {0x78, "ColorTreatment", {UB}},
    {0x81, "CommentData", {UBA, U16A}},
    {0x82, "DataOrg", {UB}},
    {0x86, "Measure", {UB}},
    {0x88, "SourceType", {UB}},
    {0x89, "UnitsPerMeasure", {U16XY, R32XY}},
    {0x8B, "StreamName", {UBA, U16A}},
    {0x8C, "StreamDataLength", {U32}},
    {0x8F, "ErrorReport", {UB}},
    {0xA1, "CharAngle", {U16, S16, R32}},
    {0xA2, "CharCode", {UB, U16}},
    {0xA3, "CharDataSize", {U16, U32}},
    {0xA4, "CharScale", {UBXY, U16XY, R32XY}},
    {0xA5, "CharShear", XY_TYPES},
    {0xA6, "CharSize", {UB, U16, R32}},
    {0xA7, "FontHeaderLength", {U16}},
    {0xA8, "FontName", {UBA, U16A}},
    {0xA9, "FontFormat", {UB}},
    {0xAA, "SymbolSet", {U16}},
    {0xAB, "TextData", {UBA, U16A}},
    {0xAC, "CharSubModeArray", {UBA}},
    {0xAD, "WritingMode", {UB}},
    {0xAF, "XSpacingData", {UBA, U16A, S16A}},
    {0xB0, "YSpacingData", {UBA, U16A, S16A}},
    {0xB1, "CharBoldValue", {R32}},
};
#undef XY_TYPES

// Embedded data after an operator: never, optional, required, or a point list when the
// operator has NumberOfPoints.
enum DataUse : uint8_t { kNoData, kMayData, kNeedsData, kPointData };

// The data field decides in readData() whether bytes after the operator are required, accepted or
// an error.
struct OpInfo {
  uint8_t op;
  const char* name;
  DataUse data;
};

// Codes must stay clear of the whitespace bytes and of 0xC0 to 0xEF and 0xF8 to 0xFB, because
// readOperators() tests for those before it looks here.
const OpInfo kOperators[] = {
    {0x41, "BeginSession", kNoData},
    {0x42, "EndSession", kNoData},
    {0x43, "BeginPage", kNoData},
    {0x44, "EndPage", kNoData},
    {0x46, "VendorUnique", kMayData},
    {0x47, "Comment", kNoData},
    {0x48, "OpenDataSource", kNoData},
    {0x49, "CloseDataSource", kNoData},
    {0x4F, "BeginFontHeader", kNoData},
    {0x50, "ReadFontHeader", kNeedsData},
    {0x51, "EndFontHeader", kNoData},
    {0x52, "BeginChar", kNoData},
    {0x53, "ReadChar", kNeedsData},
    {0x54, "EndChar", kNoData},
    {0x55, "RemoveFont", kNoData},
    {0x56, "SetCharAttributes", kNoData},
    {0x57, "SetDefaultGS", kNoData},
    {0x58, "SetColorTreatment", kNoData},
    {0x5B, "BeginStream", kNoData},
    {0x5C, "ReadStream", kNeedsData},
    {0x5D, "EndStream", kNoData},
    {0x5E, "ExecStream", kNoData},
    {0x5F, "RemoveStream", kNoData},
    {0x60, "PopGS", kNoData},
    {0x61, "PushGS", kNoData},
    {0x62, "SetClipReplace", kNoData},
    {0x63, "SetBrushSource", kNoData},
    {0x64, "SetCharAngle", kNoData},
    {0x65, "SetCharScale", kNoData},
    {0x66, "SetCharShear", kNoData},
    {0x67, "SetClipIntersect", kNoData},
    {0x68, "SetClipRectangle", kNoData},
    {0x69, "SetClipToPage", kNoData},
    {0x6A, "SetColorSpace", kNoData},
    {0x6B, "SetCursor", kNoData},
    {0x6C, "SetCursorRel", kNoData},
    {0x6D, "SetHalftoneMethod", kNoData},
    {0x6E, "SetFillMode", kNoData},
    {0x6F, "SetFont", kNoData},
    {0x70, "SetLineDash", kNoData},
    {0x71, "SetLineCap", kNoData},
    {0x72, "SetLineJoin", kNoData},
    {0x73, "SetMiterLimit", kNoData},
    {0x74, "SetPageDefaultCTM", kNoData},
    {0x75, "SetPageOrigin", kNoData},
    {0x76, "SetPageRotation", kNoData},
    {0x77, "SetPageScale", kNoData},
    {0x78, "SetPaintTxMode", kNoData},
    {0x79, "SetPenSource", kNoData},
    {0x7A, "SetPenWidth", kNoData},
    {0x7B, "SetROP", kNoData},
    {0x7C, "SetSourceTxMode", kNoData},
    {0x7D, "SetCharBoldValue", kNoData},
    {0x7E, "SetNeutralAxis", kNoData},
    {0x7F, "SetClipMode", kNoData},
    {0x80, "SetPathToClip", kNoData},
    {0x81, "SetCharSubMode", kNoData},
    {0x84, "CloseSubPath", kNoData},
    {0x85, "NewPath", kNoData},
    {0x86, "PaintPath", kNoData},
    {0x91, "ArcPath", kNoData},
    {0x92, "SetColorTrapping", kNoData},
    {0x93, "BezierPath", kPointData},
    {0x94, "SetAdaptiveHalftoning", kNoData},
    {0x95, "BezierRelPath", kPointData},
    {0x96, "Chord", kNoData},
    {0x97, "ChordPath", kNoData},
    {0x98, "Ellipse", kNoData},
    {0x99, "EllipsePath", kNoData},
    {0x9B, "LinePath", kPointData},
    {0x9D, "LineRelPath", kPointData},
    {0x9E, "Pie", kNoData},
    {0x9F, "PiePath", kNoData},
    {0xA0, "Rectangle", kNoData},
    {0xA1, "RectanglePath", kNoData},
    {0xA2, "RoundRectangle", kNoData},
    {0xA3, "RoundRectanglePath", kNoData},
    {0xA8, "Text", kNoData},
    {0xA9, "TextPath", kNoData},
    {0xB0, "BeginImage", kNoData},
    {0xB1, "ReadImage", kNeedsData},
    {0xB2, "EndImage", kNoData},
    {0xB3, "BeginRastPattern", kNoData},
    {0xB4, "ReadRastPattern", kNeedsData},
    {0xB5, "EndRastPattern", kNoData},
    {0xB6, "BeginScan", kNoData},
    {0xB8, "EndScan", kNoData},
    {0xB9, "ScanLineRel", kMayData},
    {0xBF, "PassThrough", kNeedsData},
};

const AttrInfo* findAttr(uint16_t id) {
  for (const AttrInfo& a : kAttributes)
    if (a.id == id) return &a;
  return nullptr;
}

const OpInfo* findOp(uint8_t op) {
  for (const OpInfo& o : kOperators)
    if (o.op == op) return &o;
  return nullptr;
}

// Bytes of one element of a type: by the low three bits of the tag.
size_t elementSize(uint8_t tag) {
  // Types 6 and 7 do not exist; the size 0 they get is what makes readValue() refuse such a tag.
  switch (tag & 0x07) {
    case 0: return 1;
    case 1:
    case 3: return 2;
    case 2:
    case 4:
    case 5: return 4;
    default: return 0;
  }
}

// Zero bytes count as whitespace too, so padding with zeros between tokens is skipped.
bool isWhitespace(uint8_t b) { return b == 0x00 || (b >= 0x09 && b <= 0x0D) || b == 0x20; }

// A cursor over a buffer it does not own: m_at is the next unread byte and moves only forward.
// Results go straight into the caller's Result, so after a failure the parts decoded before it are
// still there. Buffer and Result must outlive the reader.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size, Result& r) : m_data(data), m_size(size), m_r(r) {}

  // Keeps the first error only, so an outer caller cannot hide the precise cause. It returns false
  // in every case, which lets callers write "return fail(...)".
  bool fail(size_t at, const std::string& why) {
    if (m_r.error.empty()) {
      m_r.errorOffset = at;
      m_r.error = why;
    }
    m_r.ok = false;
    return false;
  }
  // The subtraction is unsigned, so it holds only while m_at never passes m_size. Code that
  // advances m_at has to check the room first.
  size_t left() const { return m_size - m_at; }
  bool starts(const char* text) const {
    const size_t n = std::strlen(text);
    // The length is compared first, so memcmp() never reads past the end of the input.
    return left() >= n && std::memcmp(m_data + m_at, text, n) == 0;
  }

  // The element at \p at as a number of its type.
  double number(const uint8_t* p, uint8_t tag) const {
    // Bytes are little-endian: 34 12 gives 0x1234, or 4660. The caller must have checked that the
    // whole element is present. A double holds each 32-bit integer exactly, so one return type
    // serves all types.
    switch (tag & 0x07) {
      case 0: return p[0];
      case 1: return uint16_t(p[0] | p[1] << 8);
      // The top byte is widened to unsigned before the shift; as a plain int, a byte of 0x80 or
      // more would be shifted into the sign bit.
      case 2: return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
      // Going through uint16_t first keeps the 16-bit pattern, so FE FF becomes 0xFFFE and then
      // -2.
      case 3: return int16_t(uint16_t(p[0] | p[1] << 8));
      case 4: return int32_t(uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24));
      default: {
        const uint32_t bits = uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
        float f;
        // Copying the bits reads them as a float without breaking the aliasing rules.
        std::memcpy(&f, &bits, 4);
        return f;
      }
    }
  }

  // Needs at least one unread byte, since the tag is read without a check; readOperators() and
  // decodeValue() both make sure of it. Errors are reported at the tag, or at the count tag when
  // the array count is at fault.
  bool readValue(Value& v) {
    const size_t at = m_at;
    const uint8_t tag = m_data[m_at];
    const size_t size = elementSize(tag);
    const uint8_t kind = tag & 0xF8;
    if (size == 0 || (kind != 0xC0 && kind != 0xC8 && kind != 0xD0 && kind != 0xE0))
      return fail(at, "unknown data type");
    ++m_at;
    v.tag = tag;
    // One number for a scalar, two for a pair, four for a box. An array also gets 4 here, but its
    // own count replaces that below.
    size_t count = kind == 0xC0 ? 1 : kind == 0xD0 ? 2 : 4;
    if (kind == 0xC8) {
      if (left() < 1) return fail(at, "array without count");
      const uint8_t ctag = m_data[m_at];
      // Only unsigned integer types may carry a count, so it can be neither negative nor
      // fractional when converted to size_t.
      if (ctag != UB && ctag != U16 && ctag != U32) return fail(m_at, "array count not a scalar");
      const size_t cs = elementSize(ctag);
      if (left() < 1 + cs) return fail(m_at, "array count beyond the input");
      // In C8 C1 03 00 the count tag is C1 and the count 3; the cursor then moves on by 1 + 2
      // bytes to the first element.
      count = size_t(number(m_data + m_at + 1, ctag));
      m_at += 1 + cs;
    }
    // Dividing avoids the overflow that count * size could produce. With 10 bytes left and 4-byte
    // elements 10 / 4 = 2, so a count of 3 is refused. This has to come before reserve(), or a
    // huge count would ask for the memory first.
    if (count > left() / size) return fail(at, "value beyond the input");
    v.numbers.reserve(count);
    for (size_t i = 0; i < count; ++i) v.numbers.push_back(number(m_data + m_at + i * size, tag));
    // Only arrays keep their bytes as well as their numbers.
    if (kind == 0xC8) v.raw.assign(m_data + m_at, m_data + m_at + count * size);
    m_at += count * size;
    return true;
  }

  // The cursor starts at 0, so after a successful readValue() this is also the number of bytes
  // used.
  size_t at() const { return m_at; }

  // Called only on tag 0xF8 or 0xF9. The first is followed by a one-byte id, the second by a
  // two-byte id, low byte first, so F8 4C and F9 4C 00 both mean 0x4C.
  bool readAttrId(uint16_t& id) {
    const size_t at = m_at;
    const uint8_t tag = m_data[m_at++];
    const size_t n = tag == 0xF8 ? 1 : 2;
    if (left() < n) return fail(at, "attribute id beyond the input");
    id = n == 1 ? m_data[m_at] : uint16_t(m_data[m_at] | m_data[m_at + 1] << 8);
    m_at += n;
    return true;
  }

  // Embedded data right after an operator, when there is one.
  bool readData(Element& e, const OpInfo& op) {
    // 0xFA announces a four-byte length and 0xFB a one-byte length. No whitespace is skipped here,
    // so the data tag must follow the operator directly.
    const bool present = left() > 0 && (m_data[m_at] == 0xFA || m_data[m_at] == 0xFB);
    // A path operator takes a point list only if NumberOfPoints (0x4D) is among its attributes. A
    // LinePath with just an EndPoint has none, and data after it is then an error.
    const Attribute* points = op.data == kPointData ? e.find(0x4D) : nullptr;
    const bool wanted = op.data == kNeedsData || points != nullptr;
    if (!present) return wanted ? fail(m_at, "missing embedded data") : true;
    const size_t at = m_at;
    if (op.data == kNoData || (op.data == kPointData && points == nullptr))
      return fail(at, "stray data");
    const size_t n = m_data[m_at] == 0xFB ? 1 : 4;
    ++m_at;
    if (left() < n) return fail(at, "data length beyond the input");
    const size_t length = n == 1 ? m_data[m_at] : size_t(number(m_data + m_at, U32));
    m_at += n;
    // Checked before the copy, so a false length neither reads past the input nor allocates for
    // bytes that are not there.
    if (length > left()) return fail(at, "data beyond the input");
    e.hasData = true;
    e.data.assign(m_data + m_at, m_data + m_at + length);
    m_at += length;
    // The pointer leads into e.attributes and stays valid because readPoints() adds to e.points
    // only.
    if (points != nullptr) return readPoints(e, *points, at);
    return true;
  }

  // The data must be exactly as long as count and type demand: three points of PointType 2 take 3
  // * 2 * 2 = 12 bytes, and both 11 and 13 are refused.
  bool readPoints(Element& e, const Attribute& count, size_t at) {
    const Attribute* type = e.find(0x50);
    if (type == nullptr) return fail(at, "point list without PointType");
    // The attribute table admits only a scalar for PointType and for NumberOfPoints, so numbers[0]
    // exists in both.
    const double t = type->value.numbers[0];
    // Normally a data type tag for number(); 0 is a local marker for signed bytes, which have no
    // tag of their own.
    uint8_t tag;
    if (t == 0)
      tag = UB;
    else if (t == 1)
      tag = 0;  // signed byte
    else if (t == 2)
      tag = U16;
    else if (t == 3)
      tag = S16;
    else
      return fail(type->offset, "unknown PointType");
    const size_t size = tag == UB || tag == 0 ? 1 : 2;
    // At most 65535, as the attribute is a ubyte or uint16, so the product in the length check
    // cannot overflow.
    const size_t n = size_t(count.value.numbers[0]);
    if (e.data.size() != n * 2 * size) return fail(at, "point list length");
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* p = e.data.data() + i * 2 * size;
      // Signed bytes bypass number(), which would read 0xFF as 255 instead of -1.
      if (tag == 0)
        e.points.push_back({double(int8_t(p[0])), double(int8_t(p[1]))});
      else
        e.points.push_back({number(p, tag), number(p + size, tag)});
    }
    return true;
  }

  // Operators to the end, or to the trailer text after EndSession.
  bool readOperators(bool trailer) {
    // Operands come first in this format: a value, then the id that names it, and after all
    // attributes the operator. The element under construction and the last unnamed value are
    // therefore held until the byte that completes them arrives.
    Element pending;
    bool haveValue = false;
    Attribute value;
    while (m_at < m_size) {
      const uint8_t b = m_data[m_at];
      // Applies between tokens only. Zero or blank bytes inside a value or embedded data are
      // consumed by their own readers and never reach this test.
      if (isWhitespace(b)) {
        ++m_at;
        continue;
      }
      // The whole range goes to readValue(), so an unassigned tag such as 0xD8 is reported as an
      // unknown data type.
      if (b >= 0xC0 && b <= 0xEF) {
        if (haveValue) return fail(value.offset, "value without attribute id");
        // The previous value was moved into pending, so start from an empty one; readValue()
        // appends to its numbers.
        value = Attribute{};
        value.offset = m_at;
        if (!readValue(value.value)) return false;
        haveValue = true;
      } else if (b == 0xF8 || b == 0xF9) {
        const size_t at = m_at;
        if (!haveValue) return fail(at, "attribute id without value");
        if (!readAttrId(value.id)) return false;
        const AttrInfo* info = findAttr(value.id);
        if (info == nullptr) return fail(at, "unknown attribute id");
        // Searching all five bytes is harmless: a value's tag is at least 0xC0 and cannot match
        // the zeros that fill the row.
        if (std::memchr(info->types, value.value.tag, sizeof info->types) == nullptr)
          return fail(value.offset, std::string("wrong type for ") + info->name);
        pending.attributes.push_back(std::move(value));
        haveValue = false;
      } else if (b == 0xFA || b == 0xFB) {
        // Data belonging to an operator has already been taken by readData(), so a data tag met
        // here follows no operator or is a second block.
        return fail(m_at, "stray data");
      } else if (b == 0x1B && trailer) {
        // Only an escape byte ends the loop early. Without trailer it falls through to the
        // operator lookup and fails as an unknown tag.
        break;
      } else {
        const OpInfo* op = findOp(b);
        if (op == nullptr)
          return fail(m_at, b >= 0x41 && b <= 0xBF ? "unknown operator" : "unknown tag");
        if (haveValue) return fail(value.offset, "value without attribute id");
        pending.offset = m_at++;
        pending.op = b;
        // Data is read before the element is stored, so an operator with bad data does not appear
        // in the stream.
        if (!readData(pending, *op)) return false;
        m_r.stream.elements.push_back(std::move(pending));
        // Moving leaves plain fields such as hasData as they were; without this reset they would
        // carry over to the next operator.
        pending = Element{};
      }
    }
    if (haveValue) return fail(value.offset, "value without attribute id");
    if (!pending.attributes.empty())
      return fail(pending.attributes.front().offset, "attributes without operator");
    // Input is left over only after the break on an escape byte. That is accepted as trailer text
    // if EndSession (0x42) was the last operator.
    if (m_at < m_size) {
      if (m_r.stream.elements.empty() || m_r.stream.elements.back().op != 0x42)
        return fail(m_at, "text before EndSession");
      m_r.stream.trailer.assign(reinterpret_cast<const char*>(m_data + m_at), m_size - m_at);
    }
    return true;
  }

  // Reads the parts in their fixed order: optional ticket, any number of PJL items, the stream
  // header line, then the operators with a possible trailer.
  bool readJob() {
    // A job ticket ends right before the first universal exit.
    if (starts("<?xml")) {
      constexpr std::string_view kEnd = "</bpif>\x1B%-12345X";
      const std::string_view rest(reinterpret_cast<const char*>(m_data + m_at), left());
      const size_t end = rest.find(kEnd);
      if (end == std::string_view::npos) return fail(m_at, "job ticket without its end");
      // 7 is the length of "</bpif>". The universal exit matched along with it stays unread, so
      // the PJL loop below picks it up.
      m_r.stream.ticket.assign(rest.substr(0, end + 7));
      m_at += end + 7;
    }
    // PJL: universal exits and "@PJL" lines.
    while (m_at < m_size) {
      if (starts("\x1B%-12345X")) {
        // 9 bytes are the escape and the eight characters "%-12345X".
        m_r.stream.pjl.append(reinterpret_cast<const char*>(m_data + m_at), 9);
        m_at += 9;
      } else if (starts("@PJL")) {
        const void* lf = std::memchr(m_data + m_at, '\n', left());
        if (lf == nullptr) return fail(m_at, "PJL line without line end");
        // One past the line feed, so each PJL line is kept with its line end.
        const size_t end = size_t(static_cast<const uint8_t*>(lf) - m_data) + 1;
        m_r.stream.pjl.append(reinterpret_cast<const char*>(m_data + m_at), end - m_at);
        m_at = end;
      } else {
        break;
      }
    }
    // Must precede the next two tests, which read the byte at the cursor.
    if (m_at >= m_size) return fail(m_at, "no stream header");
    // The first character of the header names the binding. The two that are not handled get their
    // own message; only ")" goes on.
    if (m_data[m_at] == '(') return fail(m_at, "big-endian binding not read");
    if (m_data[m_at] == '\'') return fail(m_at, "ASCII binding not read");
    if (!starts(") HP-PCL XL;")) return fail(m_at, "no stream header");
    const void* lf = std::memchr(m_data + m_at, '\n', left());
    if (lf == nullptr) return fail(m_at, "stream header without line end");
    const size_t end = size_t(static_cast<const uint8_t*>(lf) - m_data);
    // The line feed is skipped but not stored, unlike in the PJL text.
    m_r.stream.header.assign(reinterpret_cast<const char*>(m_data + m_at), end - m_at);
    m_at = end + 1;
    return readOperators(true);
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
  Result& m_r;
};

// Reals print with up to six significant digits, as in 0.5; integer types print in full without a
// decimal point, so 4294967295 does not turn into an exponent form.
std::string formatNumber(double v, uint8_t tag) {
  char buf[32];
  if ((tag & 0x07) == 5)
    std::snprintf(buf, sizeof buf, "%g", v);
  else
    std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

bool isTextAttribute(uint16_t id) { return id == 0x81 || id == 0xA8 || id == 0x8B; }

}  // namespace

// Returns the first match if an id occurs twice. The pointer leads into the attributes vector and
// is void once that changes.
const Attribute* Element::find(uint16_t id) const {
  for (const Attribute& a : attributes)
    if (a.id == id) return &a;
  return nullptr;
}

// ok starts true because the reader only ever clears it. On failure the result still holds what
// was decoded, with the first error and its offset.
Result decodeJob(const uint8_t* data, size_t size) {
  Result r;
  r.ok = true;
  Reader reader(data, size, r);
  if (!reader.readJob()) r.ok = false;
  return r;
}

// For input that starts at the operators, with no ticket, PJL or header, but may still end in
// trailer text after EndSession.
Result decodeJobTail(const uint8_t* data, size_t size) {
  Result r;
  r.ok = true;
  Reader reader(data, size, r);
  if (!reader.readOperators(true)) r.ok = false;
  return r;
}

// For a bare run of operators: the whole input must decode, and an escape byte between tokens is
// an error.
Result decodeOperators(const uint8_t* data, size_t size) {
  Result r;
  r.ok = true;
  Reader reader(data, size, r);
  if (!reader.readOperators(false)) r.ok = false;
  return r;
}

// Reads one value and ignores bytes after it; used tells the caller where to go on. Both output
// pointers may be null and are written on success only.
Result decodeValue(const uint8_t* data, size_t size, Value* value, size_t* used) {
  Result r;
  Reader reader(data, size, r);
  // readValue() reads the tag without a length check, so empty input has to be turned away here.
  if (size == 0) {
    r.error = "no value";
    return r;
  }
  Value v;
  r.ok = reader.readValue(v);
  if (r.ok) {
    if (value != nullptr) *value = std::move(v);
    if (used != nullptr) *used = reader.at();
  }
  return r;
}

const char* operatorName(uint8_t op) {
  const OpInfo* o = findOp(op);
  return o != nullptr ? o->name : nullptr;
}

const char* attributeName(uint16_t id) {
  const AttrInfo* a = findAttr(id);
  return a != nullptr ? a->name : nullptr;
}

// Splits the tag as the reader does: 0xD3 has shape 0xD0 and element type 3, giving "sint16_xy".
// Types 6 and 7 and unknown shapes give null.
const char* typeName(uint8_t tag) {
  static const char* const kScalar[] = {"ubyte", "uint16", "uint32", "sint16", "sint32", "real32"};
  static const char* const kArray[] = {"ubyte_array",  "uint16_array", "uint32_array",
                                       "sint16_array", "sint32_array", "real32_array"};
  static const char* const kXY[] = {"ubyte_xy",  "uint16_xy", "uint32_xy",
                                    "sint16_xy", "sint32_xy", "real32_xy"};
  static const char* const kBox[] = {"ubyte_box",  "uint16_box", "uint32_box",
                                     "sint16_box", "sint32_box", "real32_box"};
  const unsigned i = tag & 0x07;
  if (i > 5) return nullptr;
  switch (tag & 0xF8) {
    case 0xC0: return kScalar[i];
    case 0xC8: return kArray[i];
    case 0xD0: return kXY[i];
    case 0xE0: return kBox[i];
    default: return nullptr;
  }
}

// Gives one line per operator, such as "SetPenWidth PenWidth=uint16(4)". Embedded data appears by
// length only, as in " data[12]", and names not found print as "?".
std::string listing(const Element& e) {
  const char* name = operatorName(e.op);
  std::string s = name != nullptr ? name : "?";
  for (const Attribute& a : e.attributes) {
    const char* an = attributeName(a.id);
    s += ' ';
    s += an != nullptr ? an : "?";
    s += '=';
    // typeName() may return null, which must not be appended to a string. Tags accepted by
    // readValue() all have a name; an element filled in by hand must keep to those.
    s += typeName(a.value.tag);
    // Only byte arrays are printed as text; the same attribute sent as a uint16 array is listed as
    // numbers.
    if (isTextAttribute(a.id) && a.value.tag == UBA) {
      s += '"' + a.value.text() + '"';
      continue;
    }
    s += '(';
    for (size_t i = 0; i < a.value.numbers.size(); ++i) {
      if (i != 0) s += ',';
      s += formatNumber(a.value.numbers[i], a.value.tag);
    }
    s += ')';
  }
  if (e.hasData) s += " data[" + std::to_string(e.data.size()) + "]";
  return s;
}

// Covers the operators only, in stream order; ticket, PJL, header and trailer are left out.
std::vector<std::string> listing(const Stream& stream) {
  std::vector<std::string> lines;
  lines.reserve(stream.elements.size());
  for (const Element& e : stream.elements) lines.push_back(listing(e));
  return lines;
}

}  // namespace pclxl
