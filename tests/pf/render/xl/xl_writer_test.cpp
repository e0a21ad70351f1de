// tests/pf/render/xl/xl_writer_test.cpp - the PCL XL element writers: their bytes, values
// kept whole across a flush, the sinks and the write-failure box

#include "xl_test_base.h"

#include "host/file.h"
#include "host/messagebox.h"
#include "host/spooler.h"
#include "win/user.h"

#include <functional>

namespace xl_writer_test {

using Qvpf::RenderPDev;
using xltest::Bytes;

// Values whose two bytes differ make the byte order visible: 0x0102 must come out as 02 01, and
// 300 (0x012C) as 2C 01. -2 is FE FF in two's complement.
const WORD kRamp16[3] = {0x0102, 0x0304, 0xFFFF};
const SHORT kSigned16[2] = {-2, 300};

// One writer call and the exact bytes it must produce. The std::function hides the writers'
// differing parameters, so one test body can run them all.
struct WriterCase {
  const char* name;
  std::function<int(RenderPDev*)> write;
  Bytes bytes;
};

// The tags follow a pattern: C0 ubyte, C1 uint16, C3 sint16 and C5 real32, plus 0x08 for an array,
// 0x10 for an xy pair and 0x20 for a box, so a sint16 box is E3. Values follow with the low byte
// first: 600 is 0x0258 and goes out as 58 02. OutPutUInt32 writes the bare value without a tag.
const WriterCase kWriterCases[] = {
    {"UByte", [](RenderPDev* p) { return XlWriteUByte(p, 0x7F); }, {0xC0, 0x7F}},
    {"UInt16", [](RenderPDev* p) { return XlWriteUInt16(p, 0x1234); }, {0xC1, 0x34, 0x12}},
    {"SInt16", [](RenderPDev* p) { return XlWriteSInt16(p, -2); }, {0xC3, 0xFE, 0xFF}},
    {"Real32",
     [](RenderPDev* p) { return XlWriteReal32(p, 1.0f); },
     {0xC5, 0x00, 0x00, 0x80, 0x3F}},
    {"UInt32Value",
     [](RenderPDev* p) { return OutPutUInt32(p, 0x11223344); },
     {0x44, 0x33, 0x22, 0x11}},
    {"UByteXY", [](RenderPDev* p) { return XlWriteUByteXY(p, 100, 200); }, {0xD0, 0x64, 0xC8}},
    {"UInt16XY",
     [](RenderPDev* p) { return XlWriteUInt16XY(p, 600, 600); },
     {0xD1, 0x58, 0x02, 0x58, 0x02}},
    {"SInt16XY",
     [](RenderPDev* p) { return XlWriteSInt16XY(p, -1, 300); },
     {0xD3, 0xFF, 0xFF, 0x2C, 0x01}},
    {"Real32XY",
     [](RenderPDev* p) { return XlWriteReal32XY(p, 2.0f, -0.5f); },
     {0xD5, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0xBF}},
    // Four values of at most 255 make a ubyte box; 256 or -1 a sint16 box.
    {"BoxOf255",
     [](RenderPDev* p) { return XlWriteBox(p, 255, 255, 255, 255); },
     {0xE0, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"BoxWith256",
     [](RenderPDev* p) { return XlWriteBox(p, 0, 1, 256, 2); },
     {0xE3, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x02, 0x00}},
    {"BoxWithMinusOne",
     [](RenderPDev* p) { return XlWriteBox(p, -1, 0, 10, 10); },
     {0xE3, 0xFF, 0xFF, 0x00, 0x00, 0x0A, 0x00, 0x0A, 0x00}},
    {"AttrIdByte", [](RenderPDev* p) { return XlWriteAttrId(p, 0x89); }, {0xF8, 0x89}},
    {"AttrId256", [](RenderPDev* p) { return XlWriteAttrId(p, 256); }, {0xF9, 0x00, 0x01}},
    {"UInt16Array",
     [](RenderPDev* p) { return XlWriteUInt16Array(p, 3, kRamp16); },
     {0xC9, 0xC0, 0x03, 0x02, 0x01, 0x04, 0x03, 0xFF, 0xFF}},
    {"SInt16Array",
     [](RenderPDev* p) { return XlWriteSInt16Array(p, 2, kSigned16); },
     {0xCB, 0xC0, 0x02, 0xFE, 0xFF, 0x2C, 0x01}},
    // The long form of the ubyte array always counts with a uint16.
    {"UByteArrayLongCount",
     [](RenderPDev* p) {
       // XlWriteUByteArrayCompact, by contrast, counts with a single byte after C0 as long as the
       // count is at most 255.
       const BYTE b[2] = {'a', 'b'};
       return XlWriteUByteArray(p, 2, b);
     },
     {0xC8, 0xC1, 0x02, 0x00, 'a', 'b'}},
    {"DataLengthByte", [](RenderPDev* p) { return XlWriteDataLength(p, 255); }, {0xFB, 0xFF}},
    {"DataLength256",
     [](RenderPDev* p) { return XlWriteDataLength(p, 256); },
     {0xFA, 0x00, 0x01, 0x00, 0x00}},
    {"EmbeddedData",
     [](RenderPDev* p) {
       // The length prefix is the same one XlWriteDataLength writes, FB and one byte here, and the
       // data follows it unchanged.
       const BYTE b[3] = {9, 8, 7};
       return XlWriteEmbeddedData(p, 3, b);
     },
     {0xFB, 0x03, 9, 8, 7}},
};

class XlWriterBytesTest : public xltest::XlTest,
                          public ::testing::WithParamInterface<WriterCase> {};

TEST_P(XlWriterBytesTest, WritesItsElement) {
  ASSERT_EQ(GetParam().write(pdev()), 0);
  // Compares everything written since the fixture started, so a stray byte fails the case, even
  // one from the state reset in SetUp.
  EXPECT_EQ(take(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Elements, XlWriterBytesTest, ::testing::ValuesIn(kWriterCases),
                         [](const auto& i) { return std::string(i.param.name); });

class XlWriterTest : public xltest::XlTest {};

TEST_F(XlWriterTest, ArrayCountsSwitchToUInt16At256) {
  // The counts on both sides of the limit: 255 still fits a ubyte (C0 FF), while 256 needs a
  // uint16 (C1 00 01), which makes the array's prefix four bytes instead of three.
  const Bytes v255(255, 0x11), v256(256, 0x22);
  ASSERT_EQ(XlWriteUByteArrayCompact(pdev(), 255, v255.data()), 0);
  Bytes b = take();
  ASSERT_EQ(b.size(), 3u + 255u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 3), (Bytes{0xC8, 0xC0, 0xFF}));
  ASSERT_EQ(XlWriteUByteArrayCompact(pdev(), 256, v256.data()), 0);
  b = take();
  ASSERT_EQ(b.size(), 4u + 256u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), (Bytes{0xC8, 0xC1, 0x00, 0x01}));
  EXPECT_EQ(Bytes(b.begin() + 4, b.end()), v256);

  // The count is in elements, not bytes: 256 words are counted as 00 01 but take 512 bytes.
  const std::vector<WORD> w256(256, 0x0102);
  ASSERT_EQ(XlWriteUInt16Array(pdev(), 256, w256.data()), 0);
  b = take();
  ASSERT_EQ(b.size(), 4u + 512u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), (Bytes{0xC9, 0xC1, 0x00, 0x01}));
}

TEST_F(XlWriterTest, EmbeddedDataOf256BytesTakesTheLongLength) {
  const Bytes data = outputtest::ramp(256);
  ASSERT_EQ(XlWriteEmbeddedData(pdev(), 256, data.data()), 0);
  // A data length has no count tag of its own and goes from one byte straight to four: FA, then
  // 256 as 00 01 00 00.
  Bytes expected{0xFA, 0x00, 0x01, 0x00, 0x00};
  expected.insert(expected.end(), data.begin(), data.end());
  EXPECT_EQ(take(), expected);
}

// A value that does not fit the rest of the buffer goes to the sink whole, after the
// buffer; the tag before it may still fill the buffer.
TEST_F(XlWriterTest, AValueNeverSplitsAcrossAFlush) {
  // The buffer holds 2048 bytes. After 2046 the tag C1 still fits and makes 2047, but the two
  // value bytes do not, so 2047 bytes are flushed and the value follows in a write of its own.
  ASSERT_EQ(write(outputtest::ramp(2046)), 2046);
  ASSERT_EQ(XlWriteUInt16(pdev(), 0xBEEF), 0);
  EXPECT_EQ(m_stream->fill, 0u);
  EXPECT_EQ(job().writes, (std::vector<DWORD>{2047, 2}));

  // No tag this time: 2045 + 4 is 2049, one too many, so the buffer goes out as it stands and the
  // four bytes follow directly.
  ASSERT_EQ(write(outputtest::ramp(2045)), 2045);
  ASSERT_EQ(OutPutUInt32(pdev(), 0xA1B2C3D4), 0);
  EXPECT_EQ(m_stream->fill, 0u);
  EXPECT_EQ(job().writes, (std::vector<DWORD>{2047, 2, 2045, 4}));
  const Bytes all = job().bytes;
  ASSERT_EQ(all.size(), 2047u + 2 + 2045 + 4);
  // The tag ended one write and the value was the next, yet they must lie side by side in the job.
  EXPECT_EQ(Bytes(all.begin() + 2046, all.begin() + 2049), (Bytes{0xC1, 0xEF, 0xBE}));
  EXPECT_EQ(Bytes(all.end() - 4, all.end()), (Bytes{0xD4, 0xC3, 0xB2, 0xA1}));

  // Exactly filling the buffer keeps the value in it.
  ASSERT_EQ(write(outputtest::ramp(2044)), 2044);
  // 2044 + 4 is exactly 2048, so the value still fits. A full buffer is not flushed until
  // something more arrives.
  ASSERT_EQ(OutPutReal32(pdev(), 1.0f), 0);
  EXPECT_EQ(m_stream->fill, 2048u);
}

TEST_F(XlWriterTest, WithoutASinkEveryWriterFailsAndLeavesTheBuffer) {
  // Three bytes are buffered while the sink works, so there is something the failing calls could
  // damage.
  ASSERT_EQ(write(outputtest::bytesOf("abc")), 3);
  closeSink(true);
  const WORD w[1] = {1};
  // There is plenty of room after three bytes, so these calls fail because of the missing sink and
  // not for lack of space. Tagged values must not leave their tag behind either, or the fill below
  // would grow.
  EXPECT_EQ(OutPutByte(pdev(), 1), -1);
  EXPECT_EQ(OutPutUInt16(pdev(), 1), -1);
  EXPECT_EQ(OutPutUInt32(pdev(), 1), -1);
  EXPECT_EQ(OutPutReal32(pdev(), 1.0f), -1);
  EXPECT_EQ(XlWriteUByte(pdev(), 1), -1);
  EXPECT_EQ(XlWriteReal32XY(pdev(), 1.0f, 2.0f), -1);
  EXPECT_EQ(XlWriteBox(pdev(), 1, 2, 3, 4), -1);
  EXPECT_EQ(XlWriteAttrId(pdev(), 300), -1);
  EXPECT_EQ(XlWriteUInt16Array(pdev(), 1, w), -1);
  EXPECT_EQ(XlWriteEmbeddedData(pdev(), 1, "x"), -1);
  EXPECT_EQ(m_stream->fill, 3u);
  EXPECT_EQ(Bytes(m_stream->buffer, m_stream->buffer + 3), outputtest::bytesOf("abc"));
  EXPECT_EQ(XlWriteUByte(nullptr, 1), -1);
  // A device without an output stream is refused in the same way as a null device.
  Qvpf::RenderPDev noStream;
  EXPECT_EQ(OutPutUInt32(&noStream, 1), -1);
  closeSink(false);
}

TEST_F(XlWriterTest, AValueThatDoesNotFitGoesToTheSpoolFile) {
  ASSERT_EQ(SpoolFileCreate(&m_stream->spool), 0);
  ASSERT_EQ(OutSetSink(m_stream, Qvpf::kOutSinkSpool), 0);
  ASSERT_EQ(write(outputtest::ramp(2047)), 2047);
  ASSERT_EQ(OutPutUInt32(pdev(), 7), 0);
  EXPECT_EQ(m_stream->fill, 0u);
  // 2047 buffered bytes and the four of the value, both in the spool file. The printer's job stays
  // empty because the sink decides the path for direct values too.
  EXPECT_EQ(SpoolFileGetSize(&m_stream->spool), 2051);
  EXPECT_TRUE(job().bytes.empty());
}

TEST_F(XlWriterTest, PrinterFailureOfADirectValueFails) {
  // Leaves one free byte, so the two-byte value below cannot simply be buffered and has to reach
  // the printer.
  ASSERT_EQ(write(outputtest::ramp(2047)), 2047);
  host::setWritePrinterLimit(0);
  EXPECT_EQ(OutPutUInt16(pdev(), 7), -1);
  // The buffer is empty even though the call failed, so the next value starts at its beginning.
  EXPECT_EQ(m_stream->fill, 0u);
  host::setWritePrinterLimit(std::nullopt);
  // This value fits the empty buffer, so success here shows that the earlier failure does not
  // stick to the stream.
  EXPECT_EQ(OutPutUInt16(pdev(), 7), 0);
}

// The buffer reaches the file; the value after it does not: one box, caption 4121 cut to
// 31 characters and the stream's own text.
TEST_F(XlWriterTest, OutputFileFailureShowsTheBoxOnceForTheValue) {
  // The stream carries the id of the text to show, which is how the same failure can be worded for
  // the kind of file being written.
  m_stream->writeErrorTextId = Qvpf::kIdsFormFileWriteError;
  ASSERT_EQ(OutOpenFileSink(m_stream, u"C:\\form.bin"), 0);
  ASSERT_EQ(write(outputtest::ramp(2047)), 2047);
  // The limit equals the buffered amount, so the flush succeeds and the first byte of the value is
  // the one that fails. A lower limit would test the flush instead.
  host::setDiskFullAfter(2047);
  EXPECT_EQ(OutPutUInt32(pdev(), 0x01020304), -1);
  const auto boxes = host::messageBoxes();
  // ASSERT, because the checks below index the first box. Exactly one is expected although the
  // call made two writes.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Ravelline TQ7140 - Print File E");
  EXPECT_LE(boxes[0].caption.size(), 31u);
  EXPECT_EQ(boxes[0].text, u"The form file could not be written.");
  EXPECT_EQ(boxes[0].style, MB_SETFOREGROUND | MB_ICONINFORMATION);
  // The limit belongs to the host and not to this stream, so it is lifted again before the test
  // ends.
  host::setDiskFullAfter(std::nullopt);
}

}  // namespace xl_writer_test
