// tests/pf/ui/docevent/container_golden_test.cpp - the byte formats the document events
// hand to the rendering plug-in: the escape container, the job-information file name and
// where a DEVMODE's core part ends
#include "qvpf/jobinfo_filename.h"
#include "qvui/docevent/docevent.h"
#include "qvui/docevent/rendersenddata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using ContainerBytes = std::vector<uint8_t>;

ContainerBytes Laid(Qvpf::CRenderSendData& c) {
  uint32_t size = 0;
  const BYTE* data = nullptr;
  EXPECT_EQ(c.GetBuffer(&size, &data), size);
  return data == nullptr ? ContainerBytes{} : ContainerBytes(data, data + size);
}

TEST(RenderSendDataTest, OneItemOfFiveBytes) {
  Qvpf::CRenderSendData c;
  const uint8_t data[5] = {0x11, 0x22, 0x33, 0x44, 0x55};
  EXPECT_EQ(c.AddItem(4098, 5, data), 5u);
  const ContainerBytes expected = {
      0xFE, 0xFF, 0xFF, 0xFF,  // begin mark
      0x0C, 0x00, 0x00, 0x00,  // 12 header bytes follow
      0x00, 0x00, 0x01, 0x00,  // version 0x00010000
      0x01, 0x00, 0x00, 0x00,  // one item
      0x10, 0x00, 0x00, 0x00,  // payload 16: 8 + 5 padded to 8
      0x02, 0x10, 0x00, 0x00,  // item 4098
      0x05, 0x00, 0x00, 0x00,  // 5 data bytes
      0x11, 0x22, 0x33, 0x44,  // data
      0x55, 0x00, 0x00, 0x00,  // last data byte, 3 padding bytes
      0xFF, 0xFF, 0xFF, 0xFF,  // end mark
      0x00, 0x00, 0x00, 0x00,  // 0
  };
  EXPECT_EQ(Laid(c), expected);
  EXPECT_EQ(expected.size(), 44u);
}

TEST(RenderSendDataTest, ItemsKeepTheirOrderAndEmptyOnesAreNotAdded) {
  Qvpf::CRenderSendData c;
  uint32_t size = 7;
  const BYTE* data = reinterpret_cast<const BYTE*>(&size);
  EXPECT_EQ(c.GetBuffer(&size, &data), 0u) << "no items: nothing to send";
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(data, nullptr);
  const uint8_t four[4] = {1, 2, 3, 4}, one[1] = {9};
  EXPECT_EQ(c.AddItem(8193, 0, four), 0u);
  c.AddItem(8193, 4, four);
  const ContainerBytes first = Laid(c);
  c.AddItem(8195, 1, one);
  const ContainerBytes two = Laid(c);
  ASSERT_EQ(two.size(), 28u + 12 + 12);
  EXPECT_EQ(two[12], 2);   // item count
  EXPECT_EQ(two[16], 24);  // payload
  EXPECT_EQ(ContainerBytes(two.begin() + 20, two.begin() + 32),
            (ContainerBytes{0x01, 0x20, 0, 0, 4, 0, 0, 0, 1, 2, 3, 4}));
  EXPECT_EQ(ContainerBytes(two.begin() + 32, two.begin() + 44),
            (ContainerBytes{0x03, 0x20, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0}));
  EXPECT_NE(first, two) << "an added item lays the container out again";
}

// The file name: two characters a key byte from "01234567890ABCDEF", then ".fif".
TEST(JobInfoFileNameTest, KeyBytesAndNames) {
  JOB_INFO_1W job{};
  job.Submitted.wYear = 0x0AAF;  // key bytes AF 0A: "0E" "00"
  job.Submitted.wMonth = 12;     // 0x0C: "0B", the table has two "0"
  job.Submitted.wDay = 17;
  job.Submitted.wHour = 3;
  job.Submitted.wMinute = 4;
  job.Submitted.wSecond = 5;
  job.Submitted.wMilliseconds = 0x0102;
  std::u16string user = u"ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 characters
  std::u16string machine = u"WORKSTATION-0123456";     // 19 characters
  job.pUserName = user.data();
  job.pMachineName = machine.data();
  Qvpf::CJobInfoFileName name;
  WCHAR out[Qvpf::kJobInfoFileNameChars] = {};
  EXPECT_EQ(name.GetFileName(out), E_FAIL) << "no key yet";
  EXPECT_EQ(name.SetFromJob(&job), 0);
  ASSERT_EQ(name.GetFileName(out), S_OK);
  const std::u16string text(out);
  ASSERT_EQ(text.size(), 170u);
  EXPECT_EQ(text.substr(0, 18), u"0E000B110304050201");
  // Characters 6 to 25 of the user: "F" (0x46) first, then 19 more, then zero.
  std::u16string userKey;
  for (char16_t c : user.substr(5)) {
    const char digits[] = "01234567890ABCDEF";
    userKey += static_cast<char16_t>(digits[c >> 4]);
    userKey += static_cast<char16_t>(digits[c & 0xF]);
    userKey += u"00";
  }
  EXPECT_EQ(text.substr(18, 80), userKey);
  EXPECT_EQ(text.substr(98, 4), u"0000") << "the terminator";
  // The machine keeps its first 15 characters: "WORKSTATION-012".
  EXPECT_EQ(text.substr(102, 4), u"5700");
  EXPECT_EQ(text.substr(102 + 14 * 4, 4), u"3200") << "'2', the 15th";
  EXPECT_EQ(text.substr(102 + 15 * 4, 4), u"0000");
  EXPECT_EQ(text.substr(166), u".fif");
}

// Where the core's own part ends: a 16-bit size inside it, read only when the driver
// data holds it.
struct CoreSizeCase {
  const char* name;
  int pdlKind;
  WORD extra;
  uint32_t expected;
};
const CoreSizeCase kCoreSizes[] = {
    {"PScriptShort", 1, 116, 0},
    {"PScriptHoldsIt", 1, 117, 0x0321},
    {"UnidrvShort", 3, 10, 0},
    {"UnidrvHoldsIt", 3, 11, 0x0321},
};

class CoreSizeTest : public ::testing::TestWithParam<CoreSizeCase> {};

TEST_P(CoreSizeTest, ReadsTheCoreSizeOnlyWhenItIsThere) {
  const CoreSizeCase& c = GetParam();
  std::vector<BYTE> bytes(sizeof(DEVMODEW) + c.extra, 0);
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmDriverExtra = c.extra;
  const size_t at = sizeof(DEVMODEW) + (c.pdlKind == 1 ? 114 : 8);
  if (at + 2 <= bytes.size()) {
    bytes[at] = 0x21;
    bytes[at + 1] = 0x03;
  } else {
    bytes[at - 1] = 0x21;  // only the size's first byte would fit
  }
  auto doc = Qvpf::MakeDocEvent(nullptr, c.pdlKind);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetCorePrivateSize(dm), c.expected);
  EXPECT_EQ(doc->GetDevmodeRequestCode(), c.pdlKind == 1 ? 4 : 3);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CoreSizeTest, ::testing::ValuesIn(kCoreSizes),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(DocEventKindTest, OnlyTheTwoKindsHaveAnObject) {
  EXPECT_NE(Qvpf::MakeDocEvent(nullptr, 1), nullptr);
  EXPECT_NE(Qvpf::MakeDocEvent(nullptr, 3), nullptr);
  EXPECT_EQ(Qvpf::MakeDocEvent(nullptr, 2), nullptr);
  EXPECT_EQ(Qvpf::MakeDocEvent(nullptr, 5), nullptr);
}

}  // namespace
