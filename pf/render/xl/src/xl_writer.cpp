// pf/render/xl/src/xl_writer.cpp - the PCL XL element writers
// Tags go through OutPutByte, values through the value writers, so that a value keeps
// its bytes together however the buffer is filled.

#include "qvrender/xl_writer.h"

using Qvpf::RenderPDev;

namespace xl_writer {

// The element count of an array: a tagged ubyte below 256, else a tagged uint16.
int WriteCount(RenderPDev* pdev, WORD count) {
  // The reader tells the two forms apart by the tag: 255 takes one value byte, 256 takes two.
  return count < 256 ? XlWriteUByte(pdev, BYTE(count)) : XlWriteUInt16(pdev, count);
}

// Writes tag, count, then the elements exactly as they lie in memory, so size must be the element
// width the tag implies.
int WriteArray(RenderPDev* pdev, BYTE tag, WORD count, const void* elements, DWORD size) {
  if (OutPutByte(pdev, tag) != 0 || WriteCount(pdev, count) != 0) return -1;
  const DWORD n = DWORD(count) * size;
  // An empty array is just its tag and a zero count, and elements is not read, so it may be null.
  if (n == 0) return 0;
  // OutWrite answers with the number of bytes written; a short write counts as failure.
  return OutWrite(pdev->output, n, elements) == int(n) ? 0 : -1;
}

}  // namespace xl_writer

// The id's width follows its value, with a different tag for each. As in the other writers, the &&
// chain stops at the first failure, and bytes already put are not taken back.
int XlWriteAttrId(RenderPDev* pdev, WORD id) {
  if (id < 256)
    return OutPutByte(pdev, kXlAttrUByte) == 0 && OutPutByte(pdev, BYTE(id)) == 0 ? 0 : -1;
  return OutPutByte(pdev, kXlAttrUInt16) == 0 && OutPutUInt16(pdev, id) == 0 ? 0 : -1;
}

int XlWriteUByte(RenderPDev* pdev, BYTE value) {
  return OutPutByte(pdev, kXlUByte) == 0 && OutPutByte(pdev, value) == 0 ? 0 : -1;
}

int XlWriteUByteXY(RenderPDev* pdev, BYTE x, BYTE y) {
  return OutPutByte(pdev, kXlUByteXY) == 0 && OutPutByte(pdev, x) == 0 && OutPutByte(pdev, y) == 0
             ? 0
             : -1;
}

int XlWriteUByteBox(RenderPDev* pdev, BYTE x1, BYTE y1, BYTE x2, BYTE y2) {
  return OutPutByte(pdev, kXlUByteBox) == 0 && OutPutByte(pdev, x1) == 0 &&
                 OutPutByte(pdev, y1) == 0 && OutPutByte(pdev, x2) == 0 && OutPutByte(pdev, y2) == 0
             ? 0
             : -1;
}

// Takes coordinates up to 65535, which the signed pair cannot hold above 32767.
int XlWriteUInt16XY(RenderPDev* pdev, WORD x, WORD y) {
  return OutPutByte(pdev, kXlUInt16XY) == 0 && OutPutUInt16(pdev, x) == 0 &&
                 OutPutUInt16(pdev, y) == 0
             ? 0
             : -1;
}

int XlWriteSInt16(RenderPDev* pdev, SHORT value) {
  // The cast keeps the bit pattern, so -2 goes out as FFFE and the signed tag tells the reader how
  // to take it.
  return OutPutByte(pdev, kXlSInt16) == 0 && OutPutUInt16(pdev, WORD(value)) == 0 ? 0 : -1;
}

int XlWriteSInt16XY(RenderPDev* pdev, SHORT x, SHORT y) {
  return OutPutByte(pdev, kXlSInt16XY) == 0 && OutPutUInt16(pdev, WORD(x)) == 0 &&
                 OutPutUInt16(pdev, WORD(y)) == 0
             ? 0
             : -1;
}

int XlWriteReal32(RenderPDev* pdev, FLOAT value) {
  return OutPutByte(pdev, kXlReal32) == 0 && OutPutReal32(pdev, value) == 0 ? 0 : -1;
}

int XlWriteReal32XY(RenderPDev* pdev, FLOAT x, FLOAT y) {
  return OutPutByte(pdev, kXlReal32XY) == 0 && OutPutReal32(pdev, x) == 0 &&
                 OutPutReal32(pdev, y) == 0
             ? 0
             : -1;
}

int XlWriteBox(RenderPDev* pdev, SHORT x1, SHORT y1, SHORT x2, SHORT y2) {
  // The WORD cast turns negatives into values from 32768 up (-1 becomes 65535), so one comparison
  // rejects both negative and large coordinates. All four must pass because a single tag covers
  // the whole box.
  if (WORD(x1) <= 255 && WORD(y1) <= 255 && WORD(x2) <= 255 && WORD(y2) <= 255)
    return XlWriteUByteBox(pdev, BYTE(x1), BYTE(y1), BYTE(x2), BYTE(y2));
  return OutPutByte(pdev, kXlSInt16Box) == 0 && OutPutUInt16(pdev, WORD(x1)) == 0 &&
                 OutPutUInt16(pdev, WORD(y1)) == 0 && OutPutUInt16(pdev, WORD(x2)) == 0 &&
                 OutPutUInt16(pdev, WORD(y2)) == 0
             ? 0
             : -1;
}

int XlWriteUByteArrayCompact(RenderPDev* pdev, WORD count, const BYTE* bytes) {
  return xl_writer::WriteArray(pdev, kXlUByteArray, count, bytes, 1);
}

int XlWriteUInt16Array(RenderPDev* pdev, WORD count, const WORD* elements) {
  // The last argument is the element size in bytes, while count is in elements: 3 words write 6
  // bytes of data.
  return xl_writer::WriteArray(pdev, kXlUInt16Array, count, elements, 2);
}

int XlWriteSInt16Array(RenderPDev* pdev, WORD count, const SHORT* elements) {
  return xl_writer::WriteArray(pdev, kXlSInt16Array, count, elements, 2);
}

// There is no 16-bit form: 255 takes one byte after its tag, and 256 already takes four.
int XlWriteDataLength(RenderPDev* pdev, DWORD length) {
  if (length < 256)
    return OutPutByte(pdev, kXlDataLengthByte) == 0 && OutPutByte(pdev, BYTE(length)) == 0 ? 0 : -1;
  return OutPutByte(pdev, kXlDataLength) == 0 && OutPutUInt32(pdev, length) == 0 ? 0 : -1;
}

// The length must come first, since the reader uses it to find the end of the raw bytes. A zero
// length is still written, and then bytes is not read.
int XlWriteEmbeddedData(RenderPDev* pdev, DWORD length, const void* bytes) {
  if (XlWriteDataLength(pdev, length) != 0) return -1;
  if (length == 0) return 0;
  return OutWrite(pdev->output, length, bytes) == int(length) ? 0 : -1;
}
