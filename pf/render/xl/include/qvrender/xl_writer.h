// pf/render/xl/include/qvrender/xl_writer.h - the PCL XL stream encoder
// Writes the elements of a PCL XL class 2.0/2.1 stream (binary, low byte first) into the
// job's OutputStream: data-type tags with their values, attribute ids, operator bytes and
// embedded data. Every writer takes the RenderPDev first and answers 0 or -1; a writer of
// several elements stops at the first failure, what it wrote stays in the stream. A value
// is never split across a flush: one that does not fit the buffer goes to the sink whole.
#pragma once

#include "qvrender/render_pdev.h"
#include "qvrender/rm_output.h"
#include "win/types.h"

/// Data-type tags, attribute-id tags and embedded-data tags the encoder writes.
enum XlTag : BYTE {
  kXlUByte = 0xC0,
  kXlUInt16 = 0xC1,
  kXlUInt32 = 0xC2,
  kXlSInt16 = 0xC3,
  kXlReal32 = 0xC5,
  kXlUByteArray = 0xC8,
  kXlUInt16Array = 0xC9,
  kXlSInt16Array = 0xCB,
  kXlUByteXY = 0xD0,
  kXlUInt16XY = 0xD1,
  kXlSInt16XY = 0xD3,
  kXlReal32XY = 0xD5,
  kXlUByteBox = 0xE0,
  kXlSInt16Box = 0xE3,
  kXlAttrUByte = 0xF8,
  kXlAttrUInt16 = 0xF9,
  kXlDataLength = 0xFA,
  kXlDataLengthByte = 0xFB,
};

/// 0xF8 and the id when it is below 256, else 0xF9 and two bytes.
int XlWriteAttrId(Qvpf::RenderPDev* pdev, WORD id);
int XlWriteUByte(Qvpf::RenderPDev* pdev, BYTE value);
int XlWriteUByteXY(Qvpf::RenderPDev* pdev, BYTE x, BYTE y);
int XlWriteUByteBox(Qvpf::RenderPDev* pdev, BYTE x1, BYTE y1, BYTE x2, BYTE y2);
int XlWriteUInt16XY(Qvpf::RenderPDev* pdev, WORD x, WORD y);
int XlWriteSInt16(Qvpf::RenderPDev* pdev, SHORT value);
int XlWriteSInt16XY(Qvpf::RenderPDev* pdev, SHORT x, SHORT y);
int XlWriteReal32(Qvpf::RenderPDev* pdev, FLOAT value);
int XlWriteReal32XY(Qvpf::RenderPDev* pdev, FLOAT x, FLOAT y);
/// ubyte_box when each value, read as unsigned 16-bit, is at most 255; else sint16_box.
int XlWriteBox(Qvpf::RenderPDev* pdev, SHORT x1, SHORT y1, SHORT x2, SHORT y2);
/// ubyte_array with the count as a tagged ubyte below 256, else as a tagged uint16.
int XlWriteUByteArrayCompact(Qvpf::RenderPDev* pdev, WORD count, const BYTE* bytes);
/// uint16_array (count as above), the elements as they lie in memory.
int XlWriteUInt16Array(Qvpf::RenderPDev* pdev, WORD count, const WORD* elements);
/// sint16_array (count as above), the elements as they lie in memory.
int XlWriteSInt16Array(Qvpf::RenderPDev* pdev, WORD count, const SHORT* elements);
/// 0xFB and one byte when \p length is below 256, else 0xFA and 4 bytes.
int XlWriteDataLength(Qvpf::RenderPDev* pdev, DWORD length);
/// The data length, then the bytes through OutWrite.
int XlWriteEmbeddedData(Qvpf::RenderPDev* pdev, DWORD length, const void* bytes);
/// An attribute: \p value written by the caller before, then the id.
inline int XlWriteUByteAttr(Qvpf::RenderPDev* pdev, BYTE value, WORD id) {
  return XlWriteUByte(pdev, value) == 0 && XlWriteAttrId(pdev, id) == 0 ? 0 : -1;
}
inline int XlWriteUInt16Attr(Qvpf::RenderPDev* pdev, WORD value, WORD id) {
  return XlWriteUInt16(pdev, value) == 0 && XlWriteAttrId(pdev, id) == 0 ? 0 : -1;
}
inline int XlWriteSInt16Attr(Qvpf::RenderPDev* pdev, SHORT value, WORD id) {
  return XlWriteSInt16(pdev, value) == 0 && XlWriteAttrId(pdev, id) == 0 ? 0 : -1;
}
