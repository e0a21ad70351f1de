// tests/platform/spoolfile_test.cpp - the spool file of the spooled road: its layout and
// what a reader refuses
#include "host/spoolfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Op = host::SpoolRecord::Op;

// Builds the smallest document used here that has a page with something drawn on it: StartDoc,
// StartPage, Line, EndPage, EndDoc. Both tests index into these records and into the bytes they
// become, so a change in order, name length or brush length moves every offset used below.
std::vector<host::SpoolRecord> SmallDocument() {
  std::vector<host::SpoolRecord> r(5);
  r[0].op = Op::StartDoc;
  r[0].code = 7;
  r[0].text = u"Doc";
  r[1].op = Op::StartPage;
  r[2].op = Op::Line;
  r[2].brush = "ink";
  r[2].from = {1, 2};
  r[2].to = {3, 4};
  r[3].op = Op::EndPage;
  r[4].op = Op::EndDoc;
  return r;
}

// The header, then each record's operation, zero, payload size and payload.
TEST(SpoolFileTest, LaysRecordsOutAsDocumented) {
  const std::vector<uint8_t> f = host::writeSpoolFile(SmallDocument());
  // Sizes are little-endian and count the payload alone. StartDoc has 18 bytes: job 4, text length
  // 4, three UTF-16 units 6, DEVMODE size 4. Line has 23: brush length 4, "ink" 3, four
  // coordinates 16.
  const std::vector<uint8_t> head = {'Q', 'V', 'S', 'F', 1, 0, 0, 0,
                                     // StartDoc: job 7, "Doc", no DEVMODE
                                     1, 0, 0, 0, 18, 0, 0, 0, 7, 0, 0, 0, 3, 0, 0, 0, 'D', 0, 'o',
                                     0, 'c', 0, 0, 0, 0, 0,
                                     // StartPage
                                     2, 0, 0, 0, 0, 0, 0, 0,
                                     // Line "ink" (1,2)-(3,4)
                                     11, 0, 0, 0, 23, 0, 0, 0, 3, 0, 0, 0, 'i', 'n', 'k', 1, 0, 0,
                                     0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0,
                                     // EndPage, EndDoc
                                     3, 0, 0, 0, 0, 0, 0, 0, 22, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(f, head);
  const auto back = host::readSpoolFile(f);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 5u);
  EXPECT_EQ((*back)[0].text, u"Doc");
  EXPECT_EQ((*back)[2].to.y, 4);
  EXPECT_EQ(host::writeSpoolFile(*back), f);
  // The job number is padded to five digits, so 7 gives 00007.
  EXPECT_EQ(host::spoolFilePath(7), u"C:\\Windows\\System32\\spool\\PRINTERS\\00007.SPL");
}

TEST(SpoolFileTest, RefusesWhatIsNotAWholeSpoolFile) {
  const std::vector<uint8_t> good = host::writeSpoolFile(SmallDocument());
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // Each case damages its own copy of the good file, so one change does not leak into the next.
  auto with = [&](const char* name, auto change) {
    std::vector<uint8_t> b = good;
    change(b);
    cases.push_back({name, b});
  };
  with("magic", [](auto& b) { b[0] = 'X'; });
  with("version", [](auto& b) { b[4] = 2; });
  with("cut in a record", [](auto& b) { b.resize(b.size() - 4); });
  with("no EndDoc", [](auto& b) { b.resize(b.size() - 8); });
  // Byte 34 is 8 for the header, 8 for StartDoc's head and 18 for its payload.
  with("unknown operation", [](auto& b) { b[8 + 8 + 18] = 99; });  // StartPage's
  with("not zero after the operation", [](auto& b) { b[8 + 8 + 18 + 2] = 1; });
  with("size past the file", [](auto& b) { b[8 + 4] = 200; });
  // The size becomes 0xFFFFFFFF. Added to the payload's offset 16 in 32 bits it would wrap to 15
  // and look as if it fitted.
  with("size of 4 GB", [](auto& b) { std::fill(b.begin() + 8 + 4, b.begin() + 8 + 8, 0xFF); });
  with("payload longer than it takes", [](auto& b) {
    b[8 + 8 + 18 + 4] = 1;  // StartPage with one byte
    b.insert(b.begin() + 8 + 8 + 18 + 8, 0);
  });
  with("StartDoc not first", [](auto& b) { b[8] = 2; });
  // Byte 60 is the high byte of the line's first x: StartPage is at 34, Line at 42, its payload at
  // 50 and its coordinates at 57. The 1 becomes 0x7F000001.
  with("a coordinate out of range", [](auto& b) { b[8 + 26 + 8 + 8 + 7 + 3] = 0x7F; });
  with("after EndDoc", [](auto& b) { b.insert(b.end(), {2, 0, 0, 0, 0, 0, 0, 0}); });
  std::vector<host::SpoolRecord> image = SmallDocument();
  image[2].op = Op::Stretch;
  // The palette has two colours, so pixel values 2 and 3 point past it.
  image[2].image = host::ImageSpec{2, 2, 8, {0, 1, 2, 3}, {0, 0xFFFFFF}};
  cases.push_back({"pixel past the palette", host::writeSpoolFile(image)});
  image[2].image = host::ImageSpec{2, 2, 24, {0, 1, 2}};
  cases.push_back({"pixels not width by height", host::writeSpoolFile(image)});
  image[2].image = host::ImageSpec{host::kMaxImageSide + 1, 1, 24, {}};
  cases.push_back({"image too wide", host::writeSpoolFile(image)});
  image[2].op = Op::Reset;
  // The block has the length of a DEVMODEW, but the size fields inside it are zero.
  image[2].data = std::vector<uint8_t>(sizeof(DEVMODEW), 0);
  cases.push_back({"DEVMODE sizes", host::writeSpoolFile(image)});
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(host::readSpoolFile(c.bytes, &why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
}

}  // namespace
