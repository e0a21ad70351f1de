// tests/pf/render/devdata/devdata_text_test.cpp - code-page conversions and double-byte
// string entries

#include "render_test_base.h"

#include "qvrender/rm_memory.h"

#include "host/text.h"
#include "win/memory.h"
#include "win/text.h"

#include <cstring>

namespace devdata_text_test {

// "日本" in code page 932.
const char kNihon932[] = {static_cast<char>(0x93), static_cast<char>(0xFA), static_cast<char>(0x96),
                          static_cast<char>(0x7B), 0};

class RmTextTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
};

TEST_F(RmTextTest, CodePageChoice) {
  EXPECT_EQ(RmChooseCodePage(0), GetACP());
  EXPECT_EQ(RmChooseCodePage(932), 932u);
  EXPECT_EQ(RmChooseCodePage(12345), GetACP());  // unknown to the system
}

TEST_F(RmTextTest, DoubleByteTextBothWays) {
  LPSTR ansi = RmWideToAnsiAlloc(u"日本x", 932);
  ASSERT_NE(ansi, nullptr);
  EXPECT_EQ(std::string(ansi), std::string(kNihon932) + "x");
  EXPECT_EQ(GlobalSize(ansi), 6u);  // two bytes for each double-byte character, one for x
  RmFree(ansi);

  LPWSTR wide = RmAnsiToWideAlloc(kNihon932, 4, 932);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(wide), u"日本");
  RmFree(wide);
  // A lead byte whose trail byte lies beyond the length is left out.
  wide = RmAnsiToWideAlloc(kNihon932, 3, 932);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(wide), u"日");
  RmFree(wide);
}

TEST_F(RmTextTest, IntoACallersBufferAlwaysTerminated) {
  WCHAR out[4];
  EXPECT_EQ(RmAnsiToWideBuffer("Letter", out, 4, 0), 3);
  EXPECT_EQ(std::u16string(out), u"Let");
  EXPECT_EQ(RmAnsiToWideBuffer(nullptr, out, 4, 0), 0);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(RmAnsiToWideBuffer("x", out, 0, 0), 0);
}

class DevDataDoubleByteTest : public rendertest::OpenPairTest {};

TEST_F(DevDataDoubleByteTest, StringEntriesUseTheAnsiCodePage) {
  host::setAnsiCodePage(932);
  pftest::DevDataWriter w(1024);
  w.addRecord(19, 1, pftest::DdBytes().str(kNihon932).u8(0).u16(0).bytes());
  openWriter(w);
  rendertest::RecordHolder r;
  ASSERT_EQ(readId(19, 1, &r.record), kDevDataOk);
  EXPECT_EQ(r.as<DevDataLabelRecord>().name, u"日本");
}

}  // namespace devdata_text_test
