// tests/pf/render/output/out_stream_test.cpp - the output buffer, its sinks, the PCL XL
// writers on it and the PASSTHROUGH escape

#include "output_test_base.h"

#include "host/spooler.h"
#include "win/file.h"
#include "win/user.h"

namespace out_stream_test {

using outputtest::bytesOf;
using outputtest::ramp;
using Bytes = std::vector<uint8_t>;

class OutStreamTest : public outputtest::OutputTest {};

// Two writes in a row and what they leave behind. The printer calls are those made before the
// final flush, and fillAfter is the number of bytes still waiting in the 2048-byte buffer at that
// point.
struct BufferCase {
  const char* name;
  DWORD first;   // bytes written first
  DWORD second;  // then
  std::vector<DWORD> writePrinterCalls;
  DWORD fillAfter;
};

// The limit is inclusive: 100 + 1948 = 2048 stays buffered without a printer call, while 100 +
// 1949 = 2049 does not. A block that doesn't fit is written directly even when it is one byte, and
// an empty buffer causes no call of length 0 ahead of it.
const BufferCase kBufferCases[] = {
    // 2048 - fill bytes still fit.
    {"RestOfBufferStays", 100, 1948, {}, 2048},
    // One more byte: the 100 buffered bytes go first, then the whole block by itself.
    {"OneMoreByteGoesDirect", 100, 1949, {100, 1949}, 0},
    // A full buffer and a single byte.
    {"FullBufferThenOneByte", 2048, 1, {2048, 1}, 0},
    {"BlockLargerThanBuffer", 0, 5000, {5000}, 0},
};

class OutBufferTest : public outputtest::OutputTest,
                      public ::testing::WithParamInterface<BufferCase> {};

TEST_P(OutBufferTest, KeepsWhatFitsAndNeverSplitsABlock) {
  const auto& c = GetParam();
  const Bytes a = ramp(c.first, 1), b = ramp(c.second, 7);
  EXPECT_EQ(write(a), int(c.first));
  EXPECT_EQ(write(b), int(c.second));
  EXPECT_EQ(m_stream->fill, c.fillAfter);
  // Compared before OutFlush, because the flush adds a call of its own when bytes are waiting. The
  // bytes are compared afterwards, when both blocks have arrived.
  EXPECT_EQ(job().writes, c.writePrinterCalls);
  ASSERT_EQ(OutFlush(m_stream), 0);
  Bytes both = a;
  both.insert(both.end(), b.begin(), b.end());
  EXPECT_EQ(job().bytes, both);
}

INSTANTIATE_TEST_SUITE_P(Sizes, OutBufferTest, ::testing::ValuesIn(kBufferCases),
                         [](const auto& i) { return std::string(i.param.name); });

// The block is larger than the buffer and bypasses it, so the splitting seen here comes from the
// printer write: 1000000 + 1000000 + 500000. The single-chunk call then brings the count from
// three to four, with no extra empty call at the boundary.
TEST_F(OutStreamTest, LongDirectWriteGoesToThePrinterInMillionByteCalls) {
  const Bytes data = ramp(2500000, 3);
  EXPECT_EQ(write(data), 2500000);
  EXPECT_EQ(job().writes, (std::vector<DWORD>{1000000, 1000000, 500000}));
  EXPECT_EQ(job().bytes, data);

  // Exactly one chunk's worth is one call.
  DWORD written = 0;
  EXPECT_TRUE(RmWritePrinter(m_printer, data.data(), 1000000, &written));
  EXPECT_EQ(written, 1000000u);
  EXPECT_EQ(job().writes.size(), 4u);
}

// The printer takes 10 of the 16 buffered bytes and the other 6 are lost: the fill returns to 0 so
// that a later flush can't send the first 10 again. The sink stays selected, which lets the job
// continue.
TEST_F(OutStreamTest, ShortOrFailedPrinterWriteDropsTheBufferAndKeepsTheSink) {
  ASSERT_EQ(write(bytesOf("0123456789abcdef")), 16);
  host::setWritePrinterLimit(10);
  EXPECT_EQ(OutFlush(m_stream), -1);
  EXPECT_EQ(m_stream->fill, 0u);
  EXPECT_EQ(m_stream->sinkMode, Qvpf::kOutSinkPrinter);

  // A chunk of a long write that comes back short fails the whole write.
  host::setWritePrinterLimit(999999);
  // Starts at a value other than 0 to show that a failed call resets it, even though 999999 bytes
  // of the first chunk did reach the printer. The remaining 500000 bytes are not attempted.
  DWORD written = 7;
  const Bytes big = ramp(1500000);
  EXPECT_FALSE(RmWritePrinter(m_printer, big.data(), 1500000, &written));
  EXPECT_EQ(written, 0u);

  host::setWritePrinterLimit(std::nullopt);
  host::setWritePrinterFails(true);
  EXPECT_EQ(write(ramp(3000)), -1);
  host::setWritePrinterFails(false);

  // Later writes are tried again on the same printer.
  ASSERT_EQ(write(bytesOf("ok")), 2);
  ASSERT_EQ(OutFlush(m_stream), 0);
  // The partial data stays in the job: 10 bytes of the flush, 999999 of the long write, then "ok".
  // The failed 3000-byte write adds nothing.
  Bytes expected = bytesOf("0123456789");
  expected.insert(expected.end(), big.begin(), big.begin() + 999999);
  expected.push_back('o');
  expected.push_back('k');
  EXPECT_EQ(job().bytes, expected);
}

// Buffered bytes belong to the sink that was selected when they were written, so each switch has
// to flush before it changes the mode. Otherwise "printer" would land in the form file and "form"
// in the print job.
TEST_F(OutStreamTest, SinkSwitchFlushesIntoTheSinkThatWasCurrent) {
  const std::u16string file = u"C:\\Forms\\form.bin";
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Forms", nullptr));
  ASSERT_EQ(write(bytesOf("printer")), 7);
  ASSERT_EQ(OutOpenFileSink(m_stream, file.c_str()), 0);
  EXPECT_EQ(m_stream->sinkMode, Qvpf::kOutSinkFile);
  EXPECT_EQ(job().bytes, bytesOf("printer"));
  ASSERT_EQ(write(bytesOf("form")), 4);
  ASSERT_EQ(OutCloseFileSink(m_stream), 0);
  EXPECT_EQ(m_stream->sinkMode, Qvpf::kOutSinkPrinter);
  EXPECT_EQ(m_stream->outputFile, INVALID_HANDLE_VALUE);
  EXPECT_EQ(pftest::readHostFile(file), bytesOf("form"));
  EXPECT_EQ(job().bytes, bytesOf("printer"));
  EXPECT_EQ(OutCloseFileSink(m_stream), -1);  // none open

  // The spool sink appends to the recording file.
  ASSERT_EQ(SpoolFileCreate(&m_stream->spool), 0);
  ASSERT_EQ(write(bytesOf("after")), 5);
  // Creating the spool file doesn't redirect anything by itself. "after" is still in the buffer
  // here and goes to the printer as part of the switch.
  ASSERT_EQ(OutSetSink(m_stream, Qvpf::kOutSinkSpool), 0);
  EXPECT_EQ(job().bytes, bytesOf("printerafter"));
  ASSERT_EQ(write(ramp(3000)), 3000);
  // The 3000 bytes go straight to the spool file, while these two wait in the buffer until the
  // switch back flushes them, giving 3002.
  ASSERT_EQ(write(bytesOf("xy")), 2);
  ASSERT_EQ(OutSetSink(m_stream, Qvpf::kOutSinkPrinter), 0);
  EXPECT_EQ(SpoolFileGetSize(&m_stream->spool), 3002);
  EXPECT_EQ(job().bytes, bytesOf("printerafter"));
}

// A refused mode leaves the mode and the three waiting bytes alone. With an unknown mode already
// in the stream, even a change to the printer fails, as do writes that would have to reach a sink.
TEST_F(OutStreamTest, UnknownSinkModesAreRefused) {
  ASSERT_EQ(write(bytesOf("abc")), 3);
  EXPECT_EQ(OutSetSink(m_stream, 4), -1);
  EXPECT_EQ(OutSetSink(m_stream, 5), -1);
  EXPECT_EQ(m_stream->sinkMode, Qvpf::kOutSinkPrinter);
  EXPECT_EQ(m_stream->fill, 3u);
  m_stream->sinkMode = 5;
  EXPECT_EQ(OutSetSink(m_stream, Qvpf::kOutSinkPrinter), -1);
  EXPECT_EQ(OutWrite(m_stream, 3000, ramp(3000).data()), -1);
  EXPECT_TRUE(job().writes.empty());
  // Set directly, because OutSetSink refuses to leave an unknown mode.
  m_stream->sinkMode = Qvpf::kOutSinkPrinter;
}

// OutClose flushes and then lets go of the printer without closing its handle, which stays the
// caller's to use. After that, writing, flushing and a second close all return -1.
TEST_F(OutStreamTest, ClosingKeepsThePrintersHandleOpen) {
  ASSERT_EQ(write(bytesOf("end")), 3);
  EXPECT_EQ(OutClose(m_stream), 0);
  EXPECT_EQ(m_stream->sinkMode, Qvpf::kOutSinkNone);
  EXPECT_EQ(m_stream->printer, nullptr);
  EXPECT_EQ(job().bytes, bytesOf("end"));
  EXPECT_EQ(write(bytesOf("late")), -1);
  EXPECT_EQ(OutFlush(m_stream), -1);
  char more[] = "!";
  DWORD written = 0;
  EXPECT_TRUE(WritePrinter(m_printer, more, 1, &written));  // still open
  EXPECT_EQ(OutClose(m_stream), -1);                        // no printer any more
}

// A failed open must also stop later output: the byte and PCL XL writers return -1 and put nothing
// in the buffer. The same holds for a device whose output pointer is null.
TEST_F(OutStreamTest, OpeningWithoutPrinterLeavesNoSink) {
  EXPECT_EQ(OutOpenJob(&m_pdev, nullptr), -1);
  EXPECT_EQ(m_stream->sinkMode, Qvpf::kOutSinkNone);
  EXPECT_EQ(OutPutByte(&m_pdev, 0x41), -1);
  EXPECT_EQ(XlWriteUInt16(&m_pdev, 1), -1);
  EXPECT_EQ(m_stream->fill, 0u);
  m_pdev.output = nullptr;
  EXPECT_EQ(OutOpenJob(&m_pdev, m_printer), -1);
  EXPECT_EQ(OutPutByte(&m_pdev, 0x41), -1);
  m_pdev.output = m_stream;
}

// Stale recording values are planted first so that the open has to clear them. The flags and
// counts go to 0, but the cached colours are filled with 0xFFFFFF, since 0 is itself a colour
// value.
TEST_F(OutStreamTest, OpeningTheJobClearsTheRecordingState) {
  m_pdev.recordFlags = 0x8001;
  m_pdev.recordHeader.colorFound = 1;
  m_pdev.recordHeader.colorCount = 9;
  m_pdev.recordHeader.cachedColors[3] = 0x123456;
  ASSERT_EQ(OutOpenJob(&m_pdev, m_printer), 0);
  EXPECT_EQ(m_pdev.recordFlags, 0u);
  EXPECT_EQ(m_pdev.recordHeader.colorFound, 0u);
  EXPECT_EQ(m_pdev.recordHeader.colorCount, 0u);
  for (DWORD c : m_pdev.recordHeader.cachedColors) EXPECT_EQ(c, 0xFFFFFFu);
}

TEST_F(OutStreamTest, OutputFileFailureShowsTheStreamsTextWithoutRetry) {
  m_stream->writeErrorTextId = Qvpf::kIdsFormFileWriteError;
  // The file is opened before the disk is made full, so the failures come from writing and not
  // from creating it.
  ASSERT_EQ(OutOpenFileSink(m_stream, u"C:\\form.bin"), 0);
  host::setDiskFullAfter(0);
  ASSERT_EQ(write(bytesOf("buffered")), 8);
  // 8 + 3000 bytes exceed the buffer, so this write first flushes and then writes directly. The
  // failed flush doesn't end the call: each step shows its own box, which makes two.
  EXPECT_EQ(write(ramp(3000)), -1);  // the flush and the direct write fail
  auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  // OutWrite shows the caption cut to 31 characters.
  EXPECT_EQ(boxes[0].caption, u"Ravelline TQ7140 - Print File E");
  EXPECT_EQ(boxes[0].text, u"The form file could not be written.");
  EXPECT_EQ(boxes[0].style, MB_SETFOREGROUND | MB_ICONINFORMATION);
  EXPECT_EQ(boxes[0].owner, nullptr);

  host::clearMessageBoxes();
  ASSERT_EQ(write(bytesOf("again")), 5);
  // Called directly, OutFlush shows the whole 35-character caption. The failed bytes are dropped
  // here too, so they aren't written again later.
  EXPECT_EQ(OutFlush(m_stream), -1);
  EXPECT_EQ(m_stream->fill, 0u);
  boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Ravelline TQ7140 - Print File Error");
  host::setDiskFullAfter(std::nullopt);
}

// A missing parent folder and a null path both fail without changing the selected sink, so output
// continues to the printer.
TEST_F(OutStreamTest, FileSinkThatCannotBeCreatedLeavesTheSink) {
  EXPECT_EQ(OutOpenFileSink(m_stream, u"C:\\Missing\\form.bin"), -1);
  EXPECT_EQ(OutOpenFileSink(m_stream, nullptr), -1);
  EXPECT_EQ(m_stream->outputFile, INVALID_HANDLE_VALUE);
  EXPECT_EQ(m_stream->sinkMode, Qvpf::kOutSinkPrinter);
}

// Values are sent with the low byte first: 0x1234 becomes C1 34 12. An array sends its own tag,
// then its count through the same uint16 form, then the bytes. A null pointer is accepted with
// count 0 and refused with count 2.
TEST_F(OutStreamTest, PclXlWritersGoThroughTheBuffer) {
  const BYTE name[] = {'F', 'o', 'r', 'm'};
  ASSERT_EQ(XlWriteUInt16(&m_pdev, 0x1234), 0);
  ASSERT_EQ(XlWriteUByteArray(&m_pdev, 4, name), 0);
  ASSERT_EQ(XlWriteUByteArray(&m_pdev, 0, nullptr), 0);
  ASSERT_EQ(OutPutByte(&m_pdev, 0x49), 0);
  ASSERT_EQ(OutFlush(m_stream), 0);
  const Bytes expected = {
      0xC1, 0x34, 0x12,                            // uint16 0x1234
      0xC8, 0xC1, 0x04, 0x00, 'F', 'o', 'r', 'm',  // ubyte_array, count as tagged uint16
      0xC8, 0xC1, 0x00, 0x00,                      // an empty array
      0x49,                                        // CloseDataSource
  };
  EXPECT_EQ(job().bytes, expected);
  EXPECT_EQ(XlWriteUByteArray(&m_pdev, 2, nullptr), -1);
}

// The tag and the value are two separate blocks. A printer call may therefore end between them,
// but the two bytes of the value stay together.
TEST_F(OutStreamTest, ByteAtAFullBufferIsWrittenByItself) {
  ASSERT_EQ(write(ramp(2047)), 2047);
  // The tag fills the buffer; the value does not fit and goes whole by itself after the
  // flush, leaving the buffer empty.
  ASSERT_EQ(XlWriteUInt16(&m_pdev, 0xBEEF), 0);
  EXPECT_EQ(job().writes, (std::vector<DWORD>{2048, 2}));
  EXPECT_EQ(m_stream->fill, 0u);
  ASSERT_EQ(OutFlush(m_stream), 0);
  const Bytes b = job().bytes;
  ASSERT_EQ(b.size(), 2050u);
  EXPECT_EQ(b[2047], 0xC1);
  EXPECT_EQ(b[2048], 0xEF);
  EXPECT_EQ(b[2049], 0xBE);
}

// The input starts with a 16-bit count, low byte first, followed by the data. The count must be at
// least 1 and at most the input size less 2: with five bytes, 3 is accepted and 4 is not. The
// result is the number of data bytes.
struct PassThroughCase {
  const char* name;
  Bytes input;
  int result;
};

const PassThroughCase kPassThrough[] = {
    {"CountZero", {0x00, 0x00, 1, 2, 3}, -1},
    {"CountBeyondInput", {0x04, 0x00, 1, 2, 3}, -1},
    {"OnlyOneByte", {0x01}, -1},
    {"CountFillsInput", {0x03, 0x00, 1, 2, 3}, 3},
};

class PassThroughTest : public outputtest::OutputTest,
                        public ::testing::WithParamInterface<PassThroughCase> {};

TEST_P(PassThroughTest, ChecksTheCountAgainstTheInput) {
  const auto& c = GetParam();
  EXPECT_EQ(EscPassThrough(&m_pdev, DWORD(c.input.size()), c.input.data()), c.result);
  // A refused input must leave no header behind, as a header without its data would damage the
  // stream.
  if (c.result < 0) {
    EXPECT_EQ(m_stream->fill, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, PassThroughTest, ::testing::ValuesIn(kPassThrough),
                         [](const auto& i) { return std::string(i.param.name); });

// The 13-byte input holds the count, 10 data bytes and one extra. The output is 16 bytes, a 6-byte
// header with a 32-bit length plus the data, yet the result is 10 because the header isn't
// counted.
TEST_F(OutStreamTest, PassThroughWrapsTheDataInPassThroughAndLength) {
  Bytes input = {0x0A, 0x00};
  const Bytes data = ramp(10, 0x30);
  input.insert(input.end(), data.begin(), data.end());
  input.push_back(0xEE);  // beyond the count: not written
  ASSERT_EQ(EscPassThrough(&m_pdev, DWORD(input.size()), input.data()), 10);
  ASSERT_EQ(OutFlush(m_stream), 0);
  Bytes expected = {0xBF, 0xFA, 0x0A, 0x00, 0x00, 0x00};  // PassThrough, dataLength 10
  expected.insert(expected.end(), data.begin(), data.end());
  EXPECT_EQ(job().bytes, expected);

  EXPECT_EQ(EscPassThrough(&m_pdev, 12, nullptr), -1);
  // This device shares the working stream and differs in its end signature. The call must be
  // refused before anything is buffered, which the fill of 0 confirms.
  Qvpf::RenderPDev broken;
  broken.output = m_stream;
  broken.endSignature = 0;
  EXPECT_EQ(EscPassThrough(&broken, DWORD(input.size()), input.data()), -1);
  EXPECT_EQ(m_stream->fill, 0u);
}

}  // namespace out_stream_test
