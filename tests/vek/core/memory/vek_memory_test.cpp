// tests/vek/core/memory/vek_memory_test.cpp - memory readers and writers, the last-byte mask,
// their failure reports and the read -> pass-through -> write chain
#include "vek/vek_memory.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/vek_test_support.h"

namespace vek {
namespace vek_memory_test {

using test::expectNoError;
using test::expectStatus;
using test::TestManager;

// One pixel format that the tests are run with. The number in name counts bits per pixel, so
// Bits24 is 3 channels of 8 bits. The name also becomes the suffix of the parameterized test, and
// googletest accepts just letters and digits there.
struct Layout {
  const char* name;
  uint16_t bits, channels;
  const VEK_ColorType* color;
};

// Order matters: tests outside ChainTest pick entries by index, [0] for 1-bit gray and [1] for
// 8-bit gray. Add new layouts at the end.
const Layout kLayouts[] = {
    {"Bits1", 1, 1, VEK_ColorType_gray::instance()},
    {"Bits8", 8, 1, VEK_ColorType_gray::instance()},
    {"Bits16", 16, 1, VEK_ColorType_gray::instance()},
    {"Bits24", 8, 3, VEK_ColorType_s_rgb::instance()},
    {"Bits48", 16, 3, VEK_ColorType_s_rgb::instance()},
};

// Leaves the encode type as the constructor set it. Tests that need coded data set encode_type
// after this call and before the header reaches a reader.
void makeHeader(VEK_Header& h, const Layout& l, uint64_t width, uint64_t height) {
  h.width = width;
  h.height = height;
  h.bits_per_sample = l.bits;
  h.channels = l.channels;
  h.color_type(l.color);
}

// Rows with a stride rounded up to 4 bytes, as the exports hand them over.
struct Rows {
  uint64_t stride;
  // Counts the first row too, although that one is handed to engine() directly and not fetched
  // through the callback.
  uint64_t count;
};

// call_index is 1 when the second chunk is requested. With count 3, calls 1 and 2 move on to rows
// two and three, and call 3 is refused.
bool nextReadRow(VEK_ReadMemoryCallbackInfo* info) {
  auto* rows = static_cast<Rows*>(info->context);
  if (info->call_index >= rows->count) return false;
  // Steps by the stride, not by the chunk length, so data must still hold the start of the
  // previous row here. The chunk length in info is left as it was, which keeps the padding out of
  // the transfer.
  info->data += rows->stride;
  return true;
}

bool nextWriteRow(VEK_WriteMemoryCallbackInfo* info) {
  auto* rows = static_cast<Rows*>(info->context);
  if (info->call_index >= rows->count) return false;
  info->data += rows->stride;
  return true;
}

// A random image with the bits behind the last pixel of each line cleared.
std::vector<uint8_t> randomImage(const VEK_Header& h, uint64_t stride, unsigned seed) {
  // A fixed seed gives the same image on each run, so a failure can be repeated.
  std::mt19937 random(seed);
  uint64_t line = h.line_bytes();
  std::vector<uint8_t> image(stride * h.height, 0);
  // Number of used bits in the last byte of a line, 0 when the line ends on a byte. Bits1 with
  // width 37 gives 37 % 8 = 5.
  unsigned r = static_cast<unsigned>((uint64_t{h.channels} * h.bits_per_sample * h.width) % 8);
  for (uint64_t y = 0; y < h.height; ++y) {
    for (uint64_t x = 0; x < line; ++x) image[y * stride + x] = static_cast<uint8_t>(random());
    // For r = 5 the mask is 0xF8. The writers clear these trailing bits, so without this step a
    // correct round trip would differ from its input. r = 0 has to be skipped: a shift by 8 would
    // leave a mask of 0 and wipe a byte full of pixels.
    if (r != 0) image[y * stride + line - 1] &= static_cast<uint8_t>(0xFF << (8 - r));
  }
  return image;
}

class ChainTest : public ::testing::TestWithParam<Layout> {};

TEST_P(ChainTest, ByteArraysRoundTripThroughPassThrough) {
  TestManager manager;
  VEK_Header h(&manager);
  makeHeader(h, GetParam(), 37, 11);
  // The input has no padding between lines. The output starts as 0xEE, so a byte the writer fails
  // to reach shows up in the comparison.
  std::vector<uint8_t> in = randomImage(h, h.line_bytes(), 1), out(in.size(), 0xEE);
  uint64_t read = 0, written = 0;
  VEK_Engine* reader = VEK_ReadMemory(&manager).engine(&h, in.data(), in.size(), &read);
  ASSERT_NE(reader, nullptr);
  // The pass-through is fed from the reader's header and source buffer instead of the reader
  // engine itself. The byte array reader is not meant to be executed; data is pulled out of its
  // buffer.
  VEK_Engine* nop = VEK_Nop(&manager).engine(reader->header(), reader->src_buffer());
  ASSERT_NE(nop, nullptr);
  VEK_Engine* writer = VEK_WriteMemory(&manager).engine(nop, out.data(), out.size(), &written);
  // Raw data without a callback selects the byte array writer. The cast also fails on a null
  // writer, so the loop below cannot dereference one.
  ASSERT_NE(dynamic_cast<VEK_WriteRawByteArrayEngine*>(writer), nullptr);
  // Just the last engine is driven; each step pulls what it needs through the pass-through from
  // the reader.
  while (writer->execute()) {
  }
  VEK_Status status(&manager);
  // terminate() answers false if an error was kept during the run, and the status then names the
  // function that reported it.
  EXPECT_TRUE(manager.terminate(status)) << status.function();
  EXPECT_EQ(out, in);
  EXPECT_EQ(written, in.size());
  EXPECT_EQ(read, in.size());
}

TEST_P(ChainTest, RowCallbacksRoundTripThroughPassThrough) {
  TestManager manager;
  VEK_Header h(&manager);
  makeHeader(h, GetParam(), 29, 9);
  // Rounds up to a multiple of 4. Bits24 with width 29 has 87 bytes per line: 87 + 3 = 90, and
  // clearing the two low bits gives 88. Both callbacks can share this object because neither
  // changes it.
  Rows rows{(h.line_bytes() + 3) & ~uint64_t{3}, h.height};
  std::vector<uint8_t> in = randomImage(h, rows.stride, 2), out(in.size(), 0);
  uint64_t read = 0, written = 0;
  // The length passed is that of one row without padding; nextReadRow supplies the later rows.
  VEK_Engine* reader =
      VEK_ReadMemory(&manager).engine(&h, in.data(), h.line_bytes(), &read, nextReadRow, &rows);
  // Passing a callback selects the executing reader instead of the byte array one.
  ASSERT_NE(dynamic_cast<VEK_ReadMemoryEngine*>(reader), nullptr);
  VEK_Engine* nop = VEK_Nop(&manager).engine(reader->header(), reader->src_buffer());
  VEK_Engine* writer = VEK_WriteMemory(&manager).engine(nop, out.data(), h.line_bytes(), &written,
                                                        nextWriteRow, &rows);
  ASSERT_NE(dynamic_cast<VEK_WriteMemoryEngine*>(writer), nullptr);
  while (writer->execute()) {
  }
  VEK_Status status(&manager);
  EXPECT_TRUE(manager.terminate(status)) << status.function();
  EXPECT_EQ(out, in);  // the padding between rows is left alone (0 in both)
  // The counters cover pixel bytes without padding, so they are compared with the plane and not
  // with in.size(). Bits8 gives 29 * 9 = 261, while the buffer holds 32 * 9 = 288.
  EXPECT_EQ(written, h.plane_bytes());
  EXPECT_EQ(read, h.plane_bytes());
}
INSTANTIATE_TEST_SUITE_P(Layouts, ChainTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(MemoryWriterTest, MasksTheBitsBehindTheLastPixel) {
  // 1 bit, width 10: the second byte of each line keeps only its two high bits (0xC0).
  for (bool rows : {false, true}) {
    TestManager manager;
    VEK_Header h(&manager);
    makeHeader(h, kLayouts[0], 10, 3);
    // The input has its unused bits set on purpose, so the zeros expected below can come from
    // nothing but the writer's mask.
    std::vector<uint8_t> in(6, 0xFF), out(6, 0);
    VEK_Engine* reader = VEK_ReadMemory(&manager).engine(&h, in.data(), in.size(), nullptr);
    Rows r{2, 3};
    // Covers both writers: with rows the capacity is one 2-byte line per chunk, without it the
    // whole 6-byte array.
    VEK_Engine* writer =
        rows ? VEK_WriteMemory(&manager).engine(reader, out.data(), 2, nullptr, nextWriteRow, &r)
             : VEK_WriteMemory(&manager).engine(reader, out.data(), out.size(), nullptr);
    ASSERT_NE(writer, nullptr);
    while (writer->execute()) {
    }
    EXPECT_EQ(out, (std::vector<uint8_t>{0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0}));
    expectNoError(manager);
  }
  // Width 16 ends on a byte: written unmasked, as one plane.
  TestManager manager;
  VEK_Header h(&manager);
  makeHeader(h, kLayouts[0], 16, 2);
  std::vector<uint8_t> in(4, 0xFF), out(4, 0);
  VEK_Engine* reader = VEK_ReadMemory(&manager).engine(&h, in.data(), in.size(), nullptr);
  VEK_Engine* writer = VEK_WriteMemory(&manager).engine(reader, out.data(), out.size(), nullptr);
  while (writer->execute()) {
  }
  EXPECT_EQ(out, in);
}

TEST(MemoryReaderTest, CallbackSeesCallIndexAndEndsOnTime) {
  // Rows: the callback answers false once call_index reaches the row count, which lets
  // a reader of exactly that many rows finish without an error.
  TestManager manager;
  VEK_Header h(&manager);
  makeHeader(h, kLayouts[1], 4, 3);
  // Three rows of 4 bytes match the 12 bytes of the image exactly. The same callback with count 2
  // is an error in shortRawRows, so a false answer is judged by whether the image is complete.
  Rows rows{4, 3};
  std::vector<uint8_t> in = randomImage(h, 4, 3), out(12, 0);
  VEK_Engine* reader =
      VEK_ReadMemory(&manager).engine(&h, in.data(), 4, nullptr, nextReadRow, &rows);
  VEK_Engine* writer = VEK_WriteMemory(&manager).engine(reader, out.data(), 12, nullptr);
  while (writer->execute()) {
  }
  EXPECT_EQ(out, in);
  expectNoError(manager);
}

// One row of the failure table: build a chain, run it, compare the kept report.
struct FailureCase {
  const char* name;
  // The kept report has to match in all four values, so moving code inside an engine can require
  // an update of the table.
  test::Report report;
  // The result is ignored by ReportsItsRow; what counts is the report left in the manager.
  bool (*run)(TestManager&);
};

// A null writer means the chain was already refused while being built. A true result does not mean
// success: execute() returns false at the normal end and on failure alike, so the outcome has to
// be read from the manager.
bool runChain(VEK_Engine* writer) {
  if (writer == nullptr) return false;
  while (writer->execute()) {
  }
  return true;
}

// Shared by the failure cases: chains read from offset 0 and write from offset 32. No transfer is
// longer than 12 bytes, so the two areas never overlap.
std::vector<uint8_t> gBytes(64, 0x5A);

bool shortRawRows(TestManager& m) {  // rows end one row before the image
  VEK_Header h(&m);
  makeHeader(h, kLayouts[1], 4, 3);
  // Two rows give 8 of the 12 bytes; the request for the third is answered with false. Static
  // storage keeps the context pointer valid after this function returns.
  static Rows rows{4, 2};
  VEK_Engine* r = VEK_ReadMemory(&m).engine(&h, gBytes.data(), 4, nullptr, nextReadRow, &rows);
  return runChain(VEK_WriteMemory(&m).engine(r, gBytes.data() + 32, 12, nullptr));
}

// Answering true with zero bytes is not taken as the end of the data. It is reported with the same
// code as input that ends early, but from another place in execute().
bool emptyReadChunk(TestManager& m) {
  VEK_Header h(&m);
  makeHeader(h, kLayouts[1], 4, 3);
  auto empty = [](VEK_ReadMemoryCallbackInfo* i) {
    i->bytes = 0;
    return true;
  };
  VEK_Engine* r = VEK_ReadMemory(&m).engine(&h, gBytes.data(), 4, nullptr, empty, nullptr);
  return runChain(VEK_WriteMemory(&m).engine(r, gBytes.data() + 32, 12, nullptr));
}

// The reader has all 12 bytes, but the writer gets 4 plus one more row of 4. The callback then
// refuses, with 4 bytes still to be stored.
bool outputFull(TestManager& m) {
  VEK_Header h(&m);
  makeHeader(h, kLayouts[1], 4, 3);
  static Rows rows{4, 2};
  VEK_Engine* r = VEK_ReadMemory(&m).engine(&h, gBytes.data(), 12, nullptr);
  return runChain(
      VEK_WriteMemory(&m).engine(r, gBytes.data() + 32, 4, nullptr, nextWriteRow, &rows));
}

// The callback claims success but hands back a null pointer, which is reported like a full output
// and not written to.
bool emptyWriteChunk(TestManager& m) {
  VEK_Header h(&m);
  makeHeader(h, kLayouts[1], 4, 3);
  auto empty = [](VEK_WriteMemoryCallbackInfo* i) {
    i->data = nullptr;
    return true;
  };
  VEK_Engine* r = VEK_ReadMemory(&m).engine(&h, gBytes.data(), 12, nullptr);
  return runChain(VEK_WriteMemory(&m).engine(r, gBytes.data() + 32, 4, nullptr, empty, nullptr));
}

bool shortPlaneArray(TestManager& m) {  // whole-plane mode, one byte short
  VEK_Header h(&m);
  makeHeader(h, kLayouts[1], 4, 3);
  // Width 4 at 8 bits ends on a byte, so no mask is needed and the plane is handled as one block
  // of 12 bytes.
  VEK_Engine* r = VEK_ReadMemory(&m).engine(&h, gBytes.data(), 12, nullptr);
  return runChain(VEK_WriteMemory(&m).engine(r, gBytes.data() + 32, 11, nullptr));
}

// A line takes 2 bytes, so 5 bytes hold two lines and half of the third. The unused bits force
// line by line work, hence a different report position than in ShortPlaneArray.
bool shortLineArray(TestManager& m) {  // line mode: 1 bit, width 10, room for two lines
  VEK_Header h(&m);
  makeHeader(h, kLayouts[0], 10, 3);
  VEK_Engine* r = VEK_ReadMemory(&m).engine(&h, gBytes.data(), 6, nullptr);
  return runChain(VEK_WriteMemory(&m).engine(r, gBytes.data() + 32, 5, nullptr));
}

// Two lines use 8 of the 10 bytes, leaving 2 of the 4 needed for the third. The error comes from
// the buffer's src_get(), since that is where the data is pulled, and it has to survive the
// pass-through.
bool shortInputArray(TestManager& m) {  // the byte array ends inside the last line
  VEK_Header h(&m);
  makeHeader(h, kLayouts[1], 4, 3);
  VEK_Engine* r = VEK_ReadMemory(&m).engine(&h, gBytes.data(), 10, nullptr);
  VEK_Engine* nop = VEK_Nop(&m).engine(r->header(), r->src_buffer());
  return runChain(VEK_WriteMemory(&m).engine(nop, gBytes.data() + 32, 12, nullptr));
}

bool nullUpstream(TestManager& m) {
  return runChain(VEK_WriteMemory(&m).engine(nullptr, gBytes.data(), 4, nullptr));
}

// Calls the raw writer's factory directly, which has its own null check and reports under its own
// name.
bool nullUpstreamRaw(TestManager& m) {
  return runChain(VEK_WriteRawByteArray(&m).engine(nullptr, gBytes.data(), 4, nullptr));
}

// The explicit fifth argument selects the callback form, which refuses a null callback while the
// engine is being built. The four-argument call would read a plain byte array.
bool nullReadCallback(TestManager& m) {
  VEK_Header h(&m);
  makeHeader(h, kLayouts[1], 4, 3);
  return VEK_ReadMemory(&m).engine(&h, gBytes.data(), 4, nullptr, nullptr) != nullptr;
}

bool nullWriteData(TestManager& m) {
  VEK_Header h(&m);
  makeHeader(h, kLayouts[1], 4, 3);
  VEK_Engine* r = VEK_ReadMemory(&m).engine(&h, gBytes.data(), 12, nullptr);
  return VEK_WriteMemory(&m).engine(r, nullptr, 4, nullptr, nextWriteRow, nullptr) != nullptr;
}

// A null array is refused even with length 0, and already by engine(), before anything is read.
bool nullReadArray(TestManager& m) {
  VEK_Header h(&m);
  makeHeader(h, kLayouts[1], 4, 3);
  return VEK_ReadMemory(&m).engine(&h, nullptr, 0, nullptr) != nullptr;
}

// The raw writer refuses coded data in initiate(). VEK_WriteMemory accepts the same header by
// choosing the callback engine, as codedOutputFull shows.
bool codedToRawArray(TestManager& m) {
  VEK_Header h(&m);
  makeHeader(h, kLayouts[1], 4, 3);
  h.encode_type(VEK_EncodeType_qv_rle::instance());
  VEK_Engine* r = VEK_ReadMemory(&m).engine(&h, gBytes.data(), 12, nullptr);
  return VEK_WriteRawByteArray(&m).engine(r, gBytes.data() + 32, 12, nullptr) != nullptr;
}

// After 8 of 12 bytes the single array is full. The missing callback then counts like one that
// answers false, so the report equals that of OutputFull.
bool codedOutputFull(TestManager& m) {  // coded data with no callback: one array
  VEK_Header h(&m);
  makeHeader(h, kLayouts[1], 4, 3);
  h.encode_type(VEK_EncodeType_qv_rle::instance());
  VEK_Engine* r = VEK_ReadMemory(&m).engine(&h, gBytes.data(), 12, nullptr);
  return runChain(VEK_WriteMemory(&m).engine(r, gBytes.data() + 32, 8, nullptr));
}

// This reader serves its data through its buffer, so running it as an engine is itself the error
// under test.
bool byteArrayEngineRun(TestManager& m) {
  VEK_Header h(&m);
  makeHeader(h, kLayouts[1], 4, 3);
  VEK_Engine* r = VEK_ReadMemory(&m).engine(&h, gBytes.data(), 12, nullptr);
  return r->execute();
}

// Within this table 0x80400000 marks input that runs out, 0x80020000 output without room,
// 0x80800000 null arguments, 0x81000000 an unsupported header and 0x80080000 the wrong call.
const FailureCase kFailures[] = {
    {"RawMemoryEndsEarly",
     {0x80400000u, "VEK_ReadMemoryEngine::execute()", "vek_readmemoryengine", 145},
     shortRawRows},
    {"EmptyReadChunk",
     {0x80400000u, "VEK_ReadMemoryEngine::execute()", "vek_readmemoryengine", 136},
     emptyReadChunk},
    {"OutputFull",
     {0x80020000u, "VEK_WriteMemoryEngine::execute()", "vek_writememoryengine", 155},
     outputFull},
    {"EmptyWriteChunk",
     {0x80020000u, "VEK_WriteMemoryEngine::execute()", "vek_writememoryengine", 147},
     emptyWriteChunk},
    {"CodedOutputFull",
     {0x80020000u, "VEK_WriteMemoryEngine::execute()", "vek_writememoryengine", 155},
     codedOutputFull},
    {"ShortPlaneArray",
     {0x80020000u, "VEK_WriteRawByteArrayEngine::execute()", "vek_writerawbytearrayengine", 147},
     shortPlaneArray},
    {"ShortLineArray",
     {0x80020000u, "VEK_WriteRawByteArrayEngine::execute()", "vek_writerawbytearrayengine", 124},
     shortLineArray},
    {"ShortInputArray",
     {0x80400000u, "VEK_ByteArrayDstBuffer::src_get()", "vek_bytearraydstbuffer", 170},
     shortInputArray},
    {"NullUpstream",
     {0x80800000u, "VEK_WriteMemory::engine()", "vek_writememory", 51},
     nullUpstream},
    {"NullUpstreamRaw",
     {0x80800000u, "VEK_WriteRawByteArray::engine()", "vek_writerawbytearray", 68},
     nullUpstreamRaw},
    {"NullReadCallback",
     {0x80800000u, "VEK_ReadMemoryEngine::initiate()", "vek_readmemoryengine", 63},
     nullReadCallback},
    {"NullWriteData",
     {0x80800000u, "VEK_WriteMemoryEngine::initiate()", "vek_writememoryengine", 67},
     nullWriteData},
    {"NullReadArray",
     {0x80800000u, "VEK_ByteArrayDstBuffer::initiate()", "vek_bytearraydstbuffer", 298},
     nullReadArray},
    {"CodedToRawArray",
     {0x81000000u, "VEK_WriteRawByteArrayEngine::initiate()", "vek_writerawbytearrayengine", 64},
     codedToRawArray},
    {"ByteArrayEngineRun",
     {0x80080000u, "VEK_ReadByteArrayEngine::execute()", "vek_readbytearrayengine", 35},
     byteArrayEngineRun},
};

class MemoryFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(MemoryFailureTest, ReportsItsRow) {
  TestManager manager;
  GetParam().run(manager);
  expectStatus(manager, GetParam().report);
  VEK_Status status(&manager);
  // The error stays in force after it was inspected, so terminate() still has to fail.
  EXPECT_FALSE(manager.terminate(status));
}
INSTANTIATE_TEST_SUITE_P(Rows, MemoryFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(MemoryReaderTest, ByteArrayCounterIsTheHighestPositionRead) {
  // Two branches both read the whole image: the counter ends at the plane length.
  TestManager manager;
  VEK_Header h(&manager);
  makeHeader(h, kLayouts[1], 4, 3);
  std::vector<uint8_t> in = randomImage(h, 4, 4), out1(12), out2(12);
  uint64_t counter = 0;
  VEK_Engine* reader = VEK_ReadMemory(&manager).engine(&h, in.data(), in.size(), &counter);
  // Each branch gets its own writer. The first is drained completely before the second starts, so
  // the second must still see the image from its beginning.
  VEK_Vector<VEK_Engine*> branches = reader->branch(2);
  ASSERT_EQ(branches.size(), 2u);
  VEK_Engine* w1 = VEK_WriteMemory(&manager).engine(branches[0], out1.data(), 12, nullptr);
  VEK_Engine* w2 = VEK_WriteMemory(&manager).engine(branches[1], out2.data(), 12, nullptr);
  while (w1->execute()) {
  }
  while (w2->execute()) {
  }
  EXPECT_EQ(out1, in);
  EXPECT_EQ(out2, in);
  // Adding up both passes would give 24.
  EXPECT_EQ(counter, 12u);
  expectNoError(manager);
}

TEST(MemoryReaderTest, CodedStreamEndsWithAShortBlock) {
  TestManager manager;
  VEK_Header h(&manager);
  // The 4 x 3 size says nothing about the length of a coded stream, so here the end comes from the
  // callback and not from the header.
  makeHeader(h, kLayouts[1], 4, 3);
  h.encode_type(VEK_EncodeType_qv_rle::instance());
  // 4196 bytes in chunks of 3000 and 1196: one full 4096-byte block and one of 100.
  std::vector<uint8_t> in(4096 + 100), out(in.size() + 10, 0);
  // Since 13 is odd, the values repeat after 256 bytes. 3000 is not a multiple of 256, so sending
  // the first chunk again in place of the second would be noticed.
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 13);
  struct Chunks {
    const uint8_t* second;
  } chunks{in.data() + 3000};
  auto next = [](VEK_ReadMemoryCallbackInfo* i) {
    // Call 1 delivers the second chunk and call 2 ends the stream. For coded data this false is a
    // normal end.
    if (i->call_index > 1) return false;
    i->data = static_cast<Chunks*>(i->context)->second;
    // The length must be set because this chunk is shorter than the first: 4196 - 3000 = 1196.
    i->bytes = 1196;
    return true;
  };
  uint64_t written = 0;
  VEK_Engine* r = VEK_ReadMemory(&manager).engine(&h, in.data(), 3000, nullptr, next, &chunks);
  // Coded data without a callback is written by the callback engine into one array.
  VEK_Engine* w = VEK_WriteMemory(&manager).engine(r, out.data(), out.size(), &written);
  ASSERT_NE(dynamic_cast<VEK_WriteMemoryEngine*>(w), nullptr);
  while (w->execute()) {
  }
  expectNoError(manager);
  EXPECT_EQ(written, in.size());
  EXPECT_TRUE(std::equal(in.begin(), in.end(), out.begin()));
}

}  // namespace vek_memory_test
}  // namespace vek
