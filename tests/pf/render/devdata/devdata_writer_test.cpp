// tests/pf/render/devdata/devdata_writer_test.cpp - the writer's bytes against the format
// The reader tests trust pairs this writer makes, so its layout is checked here byte by
// byte against the file format itself.

#include "devdata_writer.h"
#include "sample_devdata.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace devdata_writer_test {

using pftest::Bytes;
using pftest::DdBytes;

TEST(DevDataWriterTest, StringEntryIsComplementedTextWithTerminator) {
  const Bytes expected = {0x03, 0x00,  // byte length 3
                          0xBE,        // ~'A'
                          0xCB,        // ~'4'
                          0xFF};       // ~NUL
  EXPECT_EQ(DdBytes().str("A4").bytes(), expected);
}

TEST(DevDataWriterTest, ResourceReferenceEndsInLibraryIdAndZero) {
  const Bytes expected = {0xFF,        // complemented empty text
                          0x01, 0x00,  // library index 1
                          0x07, 0x00,  // string id 7
                          0x00};
  EXPECT_EQ(pftest::ddResourceRef("", 1, 7), expected);
}

TEST(DevDataWriterTest, ValueEntriesAndLists) {
  const Bytes number = {0x0A, 0x04, 0x00, 0x2C, 0x01, 0x00, 0x00};  // type 10, 4 bytes, 300
  EXPECT_EQ(DdBytes().valueNumber(10, 300).bytes(), number);
  const Bytes flag = {0x01, 0x01, 0x00, 0x01};  // type 1, 1 byte, set
  EXPECT_EQ(DdBytes().valueFlag(true).bytes(), flag);
  const Bytes refs = {0x06, 0x00, 0x00, 0x00,  // 6 bytes follow
                      0x02, 0x00,              // two elements
                      0x01, 0x00, 0x02, 0x00};
  EXPECT_EQ(DdBytes().refs({1, 2}).bytes(), refs);
}

TEST(DevDataWriterTest, IdentificationBlockHeaderAndDirectory) {
  pftest::DevDataWriter w(0x00000500);
  w.title = "T";
  w.versionText = "X:1.2.3";
  w.model = "M";
  const Bytes f = w.ddd();
  EXPECT_EQ(f[0], 'T');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[64]), 7), "X:1.2.3");
  // Format version big-endian at 92.
  EXPECT_EQ((Bytes{f[92], f[93], f[94], f[95]}), (Bytes{0x00, 0x00, 0x05, 0x00}));
  EXPECT_EQ(f[96], 'M');
  // Default header fields 1-41: 95 bytes (each fixed field its size, each counted or
  // length-prefixed field a u16 0).
  EXPECT_EQ((Bytes{f[224], f[225], f[226], f[227]}), (Bytes{95, 0, 0, 0}));
  const size_t directory = 234 + 95;
  EXPECT_EQ(f[232 + 95], 23);  // directory entry count
  // Every list is empty: list k at the directory's end (161 bytes later) + 6 k.
  for (int k = 0; k < 23; ++k) {
    const size_t e = directory + 7 * size_t(k) + 3;
    uint32_t offset = f[e] | f[e + 1] << 8 | f[e + 2] << 16 | uint32_t(f[e + 3]) << 24;
    EXPECT_EQ(offset, directory + 161 + 6u * k) << "kind index " << k;
  }
  EXPECT_EQ(f.size(), directory + 161 + 23 * 6);
}

TEST(DevDataWriterTest, RecordsListedUnderTheirKindsDirectoryEntry) {
  pftest::DevDataWriter w(1024);
  w.addRecord(17, 0x0102, pftest::ddDimensions(1, 2, 3, 4), 1);
  const Bytes f = w.ddd();
  const Bytes c = w.cdd();
  const size_t directory = 234 + 95;
  auto u32 = [](const Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
  };
  // Order 3, 4, 5, 6, 17, ...: kind 17 is entry 4; its list holds the one record.
  const size_t list17 = u32(f, directory + 4 * 7 + 3);
  EXPECT_EQ(f[list17 + 4], 1);  // count
  EXPECT_EQ(f[list17 + 6], 1);  // selector: the ".cdd" file
  EXPECT_EQ((Bytes{f[list17 + 7], f[list17 + 8]}), (Bytes{0x02, 0x01}));
  const size_t at = u32(f, list17 + 9);
  // The record in the ".cdd" file: {u32 length 14, u16 id, two pairs}.
  const Bytes record = {14, 0, 0, 0, 0x02, 0x01, 1, 0, 2, 0, 3, 0, 4, 0};
  ASSERT_LE(at + record.size(), c.size());
  EXPECT_EQ(Bytes(c.begin() + at, c.begin() + at + record.size()), record);
  EXPECT_EQ(u32(f, directory + 3 * 7 + 3), list17 - 6);  // kind 6's empty list before it
}

TEST(DevDataWriterTest, CheckedInSamplePairIsTheWritersOutput) {
  const pftest::DevDataWriter w = pftest::sampleDevDataWriter();
  auto load = [](const char* name) {
    std::ifstream in(std::string(QV_FIXTURES_DIR) + "/ravelline_tq7140/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(load("tq7140.ddd"), w.ddd())
      << "run make_sample_devdata tests/fixtures/ravelline_tq7140";
  EXPECT_EQ(load("tq7140.cdd"), w.cdd())
      << "run make_sample_devdata tests/fixtures/ravelline_tq7140";
}

}  // namespace devdata_writer_test
