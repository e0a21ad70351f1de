// tests/pf/render/job/document_info_test.cpp - the container of numbered items and the
// job-information block taken apart into the document information

#include "container_writer.h"

#include "qvrender/document_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using pftest::Bytes;
using pftest::containerOf;
using pftest::jobInfoBlockOf;
using pftest::textEntry;
using Qvpf::DocumentInfoUni;
namespace F = Qvpf::JobInfoField;

// Containers and job-information blocks are built in memory, damaged in chosen places, and parsed
// into a DocumentInfoUni or a JobInfoRecord. ParseBlock walks the numbered items of a container
// and answers with its size or -1, while ParseJobInfoBlock reads the block that travels as item
// 4098. The tests look at the answer and at what was kept, since a failed parse may still have
// applied some items. A DocumentInfoUni keeps its contents from one parse to the next, so most
// tests start with a new one.
Bytes U32s(std::initializer_list<uint32_t> values) {
  Bytes b;
  for (uint32_t v : values) pftest::putU32(b, v);
  return b;
}

// Passes the real length of the bytes, so a length claimed inside them can be wrong without
// changing what the parser is told.
LONG Parse(DocumentInfoUni& info, const Bytes& bytes) {
  return info.ParseBlock(nullptr, static_cast<DWORD>(bytes.size()), bytes.data(), nullptr);
}

const Bytes kUserBlock = jobInfoBlockOf({textEntry(F::UserName, "alice")});

// One container and what must be left after parsing it. The size differs from case to case, so 0
// stands for it in the answer.
struct ContainerCase {
  const char* name;
  Bytes bytes;
  LONG answer;    ///< 0: the size
  bool userName;  ///< field 3 "alice" kept
  uint32_t jobValue;
};

// The damaged cases are copies of a good container with one byte changed, so each failure has a
// single cause.
std::vector<ContainerCase> ContainerCases() {
  Bytes good = containerOf({{4098, kUserBlock}, {8199, U32s({5, 6})}});
  Bytes badMarker = good;
  badMarker[0] = 0xFD;
  Bytes shortHeader = good;
  shortHeader[4] = 11;
  // 0xFFFF is one below 0x10000, the first version accepted.
  Bytes oldVersion = containerOf({{4098, kUserBlock}}, 0xFFFF);
  Bytes negativeCount = good;
  // Byte 15 is the highest byte of the little-endian count that starts at byte 12, so 0x80 sets
  // its sign.
  negativeCount[15] = 0x80;
  // The first item's length reaches past the data: the walk ends before it.
  Bytes pastEnd = containerOf({{8199, U32s({5, 6})}});
  // The item holds 8 bytes and now claims 64.
  pastEnd[24] = 0x40;
  // A bad header gives -1 and nothing is kept. A bad item is treated in two ways: one that is too
  // short or reaches past the end is passed over and the size is still returned, while a block of
  // version 1 gives -1 although the 8199 item behind it is applied, which is why that case expects
  // 7.
  return {
      {"Good", good, 0, true, 5},
      {"TwelveBytes", Bytes(good.begin(), good.begin() + 12), -1, false, 0},
      {"FirstIdIsTheEnd", containerOf({}), 0, false, 0},
      {"BadMarker", badMarker, -1, false, 0},
      {"HeaderBelowTwelve", shortHeader, -1, false, 0},
      {"VersionBelow10000", oldVersion, -1, false, 0},
      {"NegativeCount", negativeCount, -1, false, 0},
      {"VersionOneBlockOthersApplied",
       containerOf(
           {{4098, jobInfoBlockOf({textEntry(F::UserName, "alice")}, 1)}, {8199, U32s({7, 8})}}),
       -1, false, 7},
      {"ItemPastTheEnd", pastEnd, 0, false, 0},
      {"ShortJobValuesSkipped", containerOf({{8199, U32s({9})}}), 0, false, 0},
  };
}

class ContainerTest : public ::testing::TestWithParam<ContainerCase> {};

TEST_P(ContainerTest, ParsesWithinItsBytes) {
  const ContainerCase& c = GetParam();
  DocumentInfoUni info;
  const LONG answer = Parse(info, c.bytes);
  EXPECT_EQ(answer, c.answer == 0 ? static_cast<LONG>(c.bytes.size()) : c.answer);
  EXPECT_EQ(std::string(info.jobInfo.GetText(F::UserName)) == "alice", c.userName);
  // The flag has to agree with the text: it is set only where the user name was really taken over.
  EXPECT_EQ(info.jobInfoPresent != 0, c.userName);
  EXPECT_EQ(info.jobValues[0], c.jobValue);
}
// The case name becomes part of the test name, so it must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Cases, ContainerTest, ::testing::ValuesIn(ContainerCases()),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(DocumentInfoTest, TheLongerSecondStatusIsKeptWhole) {
  const Bytes first = {1, 2, 3, 4};
  const Bytes second = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0xAA, 0xBB};
  DocumentInfoUni info;
  // Both items have the same id, so the second replaces the first and needs 12 bytes where 4 were
  // enough before.
  const Bytes c = containerOf({{8200, first}, {8200, second}});
  ASSERT_EQ(Parse(info, c), static_cast<LONG>(c.size()));
  EXPECT_EQ(info.statusPresent, 1u);
  // 20521 is 0x5029, the escape that takes a 12-byte status in esc_cases.h.
  EXPECT_EQ(info.statusEscape, 20521u);
  ASSERT_EQ(info.statusSize, second.size());
  EXPECT_EQ(Bytes(info.statusData, info.statusData + info.statusSize), second);
  // A shorter one later keeps its own length in the grown buffer.
  const Bytes third = {0x11};
  // Uses the same info again on purpose: the size has to drop to 1 although the buffer still has
  // room for 12 bytes.
  ASSERT_GT(Parse(info, containerOf({{8200, third}})), 0);
  EXPECT_EQ(Bytes(info.statusData, info.statusData + info.statusSize), third);
}

TEST(DocumentInfoTest, DataBuffersAndSettingPairsAreKept) {
  const Bytes cover = {1, 2, 3, 4, 5};
  // The zeros inside belong to the data, so the kept size must come from the item and not from a
  // search for a terminator.
  const Bytes pairs = {'A', 0, 'B', 0, 0};
  DocumentInfoUni info;
  // The item ids do not follow the order of the buffers: 8195 goes to buffer 0, 8193 to 1, 8197 to
  // 2 and 8198 to 3.
  const Bytes c = containerOf({{8195, cover}, {8193, pairs}, {8197, {7}}, {8198, {8, 8}}});
  ASSERT_EQ(Parse(info, c), static_cast<LONG>(c.size()));
  uint32_t size = 0;
  const BYTE* kept = info.jobInfo.GetAuxBuffer(0, &size);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(Bytes(kept, kept + size), cover);
  kept = info.jobInfo.GetAuxBuffer(1, &size);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(Bytes(kept, kept + size), pairs);
  info.jobInfo.GetAuxBuffer(2, &size);
  EXPECT_EQ(size, 1u);
  info.jobInfo.GetAuxBuffer(3, &size);
  EXPECT_EQ(size, 2u);
}

TEST(DocumentInfoTest, SetDataBufferRules) {
  Qvpf::JobInfoRecord r;
  const BYTE data[3] = {1, 2, 3};
  // SetDataBuffer counts from 1 and GetAuxBuffer from 0, so number 1 here is index 0 below.
  EXPECT_TRUE(Qvpf::SetDataBuffer(r, 1, 3, data));
  EXPECT_TRUE(Qvpf::SetDataBuffer(r, 1, 0, nullptr));  // size 0 leaves it
  uint32_t size = 0;
  EXPECT_NE(r.GetAuxBuffer(0, &size), nullptr);
  EXPECT_EQ(size, 3u);
  // Without data only the size 0 is accepted.
  EXPECT_FALSE(Qvpf::SetDataBuffer(r, 1, 2, nullptr));
  EXPECT_FALSE(Qvpf::SetDataBuffer(r, 5, 3, data));
}

TEST(JobInfoBlockTest, EntriesOutsideTheBlockOrTheirFieldAreDropped) {
  // Field 5 holds 61 bytes: 62 is too long for it; field 3 follows and is kept.
  Bytes tooLong(62, 'h');
  // The text is properly terminated, 61 letters and a zero, so its length is the only thing wrong
  // with it.
  tooLong.back() = 0;
  Bytes block = jobInfoBlockOf(
      {{F::HostName, 4, tooLong}, textEntry(F::UserName, "bob"), textEntry(F::JobType, "Fax")});
  Qvpf::JobInfoRecord r;
  // Cut inside the last entry: its data would reach past the bytes given.
  ASSERT_TRUE(Qvpf::ParseJobInfoBlock(&r, block.data(), static_cast<DWORD>(block.size() - 2)));
  // Searches for a piece of the text, so a shortened copy would fail as well as a whole one.
  EXPECT_EQ(std::string(r.GetText(F::HostName)).find("hhh"), std::string::npos);
  EXPECT_STREQ(r.GetText(F::UserName), "bob");
  // The cut entry is dropped and the call still succeeds, with the entry before it kept.
  EXPECT_FALSE(r.IsPresent(F::JobType));
}

TEST(JobInfoBlockTest, RefusesWrongTagVersionAndShortHeader) {
  Bytes block = jobInfoBlockOf({textEntry(F::UserName, "bob")});
  Qvpf::JobInfoRecord r;
  // Only the length given is short; the array still holds the whole block.
  EXPECT_FALSE(Qvpf::ParseJobInfoBlock(&r, block.data(), 15));
  Bytes badTag = block;
  // Flipping one bit changes the tag whatever its value is.
  badTag[0] ^= 1;
  EXPECT_FALSE(Qvpf::ParseJobInfoBlock(&r, badTag.data(), static_cast<DWORD>(badTag.size())));
  Bytes v3 = jobInfoBlockOf({textEntry(F::UserName, "bob")}, 3);
  EXPECT_FALSE(Qvpf::ParseJobInfoBlock(&r, v3.data(), static_cast<DWORD>(v3.size())));
  EXPECT_FALSE(r.IsPresent(F::UserName) && std::string(r.GetText(F::UserName)) == "bob");
}

TEST(JobInfoBlockTest, PayloadSizeBoundsTheEntries) {
  Bytes block = jobInfoBlockOf({textEntry(F::UserName, "bob")});
  block[12] = 4;  // payload of 4 bytes: the entry does not lie inside
  Qvpf::JobInfoRecord r;
  ASSERT_TRUE(Qvpf::ParseJobInfoBlock(&r, block.data(), static_cast<DWORD>(block.size())));
  // An entry outside the payload is left out, but the block itself still counts as valid.
  EXPECT_NE(std::string(r.GetText(F::UserName)), "bob");
}

TEST(JobOwnerInfoTest, FlagsAndSevenTextsIntoFields26To33) {
  // The flags lie at 0 and five texts of 65 bytes follow from 2 on, at 2, 67, 132, 197 and 262.
  // The login name takes 261 bytes from 327, and the last text 261 from 588 up to 848.
  BYTE owner[850] = {};
  owner[0] = 0x7F;
  std::memcpy(owner + 2, "owner", 6);
  std::memcpy(owner + 67, "secret", 7);
  std::memcpy(owner + 132, "bill", 5);
  std::memcpy(owner + 197, "billpw", 7);
  std::memcpy(owner + 262, "acct", 5);
  std::string login(200, 'L');  // longer than 65: the login name holds 261 bytes
  std::memcpy(owner + 327, login.c_str(), login.size() + 1);
  std::memset(owner + 588, 'D', 261);  // no terminator: cut to 260
  Qvpf::JobInfoRecord r;
  ASSERT_TRUE(Qvpf::JobInfoSetJobOwnerInfo(&r, owner));
  EXPECT_EQ(r.GetNumber(F::AttrValueFlags), 0x7Fu);
  EXPECT_STREQ(r.GetText(F::AttrValueJOAU), "owner");
  EXPECT_STREQ(r.GetText(F::AttrValueJOEP), "secret");
  EXPECT_STREQ(r.GetText(F::AttrValueACID), "bill");
  EXPECT_STREQ(r.GetText(F::AttrValueACEP), "billpw");
  EXPECT_STREQ(r.GetText(F::AttrValueDAID), "acct");
  EXPECT_EQ(std::string(r.GetText(F::AttrValueLUNA)), login);
  EXPECT_EQ(std::string(r.GetText(F::AttrValueACNA)), std::string(260, 'D'));
}

}  // namespace

namespace {

// Every cut and every single-byte change of a full container: the parsers read only the
// bytes given (the sanitizer build proves it), and a cut container never reports more.
TEST(DocumentInfoTest, CutsAndByteFlipsStayInsideTheData) {
  const Bytes block = jobInfoBlockOf(
      {textEntry(F::UserName, "alice"), textEntry(F::JobType, "Fax"), {F::NupCount, 1, {2, 0}}});
  const Bytes full = containerOf(
      {{4098, block}, {8199, U32s({1, 2})}, {8200, {1, 2, 3}}, {8195, {9, 9, 9, 9, 9}}});
  // Runs from no bytes at all to the uncut container, so a cut falls on each boundary and inside
  // each field.
  for (size_t n = 0; n <= full.size(); ++n) {
    Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    DocumentInfoUni info;
    const LONG answer = info.ParseBlock(nullptr, static_cast<DWORD>(n),
                                        cut.empty() ? nullptr : cut.data(), nullptr);
    // The size answered must be that of the cut, not the one the full container had.
    EXPECT_TRUE(answer == -1 || answer == static_cast<LONG>(n)) << n;
    Qvpf::JobInfoRecord r;
    Qvpf::ParseJobInfoBlock(&r, block.data(), static_cast<DWORD>(std::min(n, block.size())));
  }
  for (size_t i = 0; i < full.size(); ++i) {
    // 0x80 turns the top bit of a byte and 0xFF all of them, which makes counts and lengths
    // negative or very large. The answer is not checked, because some changes leave the container
    // valid.
    for (BYTE flip : {BYTE{0x80}, BYTE{0xFF}}) {
      Bytes changed = full;
      changed[i] ^= flip;
      DocumentInfoUni info;
      info.ParseBlock(nullptr, static_cast<DWORD>(changed.size()), changed.data(), nullptr);
    }
  }
}

}  // namespace
