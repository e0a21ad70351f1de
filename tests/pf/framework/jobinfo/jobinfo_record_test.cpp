// tests/pf/framework/jobinfo/jobinfo_record_test.cpp - the record's fields and its block
#include "qvpf/jobinfo.h"

#include "host/host.h"
#include "host/system.h"
#include "host/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace jobinfo_record_test {

using namespace Qvpf;
namespace F = JobInfoField;

// Fixes the two names a new record picks up by itself, so its default fields have known sizes:
// "Alice" takes 6 bytes and "PC01" 5, each with its terminator.
class JobInfoRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::setUserName(u"Alice");
    host::setComputerName(u"PC01");
  }
};

void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// Pins the serialized layout: a 16-byte header, then for each present field a 12-byte entry head
// (index, type, size) directly followed by its value. Numbers are little-endian, and nothing is
// padded: the head of field 5 starts right after the 6 bytes of "Alice".
TEST_F(JobInfoRecordTest, FreshRecordBlockIsByteExact) {
  JobInfoRecord record;
  std::vector<uint8_t> expected = {
      0x49, 0x4A, 0x76, 0x51,  // tag "QvJI"
      0x02, 0x00, 0x00, 0x00,  // version 2
      0x03, 0x00, 0x00, 0x00,  // three entries
      0xB7, 0x04, 0x00, 0x00,  // payload 1207 = 3 x 12 + 6 + 5 + 1160
      0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00,  // 3, text, 6
      'A',  'l',  'i',  'c',  'e',  0x00, 0x05, 0x00, 0x00, 0x00, 0x04, 0x00,
      0x00, 0x00, 0x05, 0x00, 0x00, 0x00,  // 5, text, 5
      'P',  'C',  '0',  '1',  0x00, 0x10, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00,
      0x00, 0x88, 0x04, 0x00, 0x00,  // 16, binary, 1160
  };
  // The value of the last entry is the accounting block, which is all zeros in a new record. The
  // whole block is then 16 + 1207 = 1223 bytes.
  expected.resize(expected.size() + kAccountingBlockSize, 0x00);
  ASSERT_EQ(expected.size(), 16u + 3 * 12 + 6 + 5 + 1160);

  EXPECT_EQ(record.GetBlockSize(), expected.size());
  // The 8 extra bytes hold a pattern that the block would overwrite if it ran past the size it was
  // given.
  std::vector<uint8_t> out(expected.size() + 8, 0xEE);
  ASSERT_EQ(record.WriteBlock(out.data(), static_cast<uint32_t>(expected.size())), expected.size());
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + expected.size()), expected);
  EXPECT_EQ(out[expected.size()], 0xEE) << "nothing written past the block";

  // One byte too few must give 0 and leave the buffer as it was. A partly written block would show
  // up here as bytes other than 0xEE.
  std::vector<uint8_t> untouched(expected.size(), 0xEE);
  EXPECT_EQ(record.WriteBlock(untouched.data(), static_cast<uint32_t>(expected.size() - 1)), 0u);
  EXPECT_EQ(untouched, std::vector<uint8_t>(expected.size(), 0xEE));
}

// Both names miss their buffer only by the terminator: 257 characters need 258 places, and the 16
// characters of the computer name need 17. The record then takes a fixed text instead of a
// shortened name, and the accounting block is still there at full size.
TEST_F(JobInfoRecordTest, DefaultsWhenNoNameCanBeHad) {
  host::setUserName(std::u16string(257, u'u'));  // beyond the 257-character buffer
  host::setComputerName(u"WORKSTATION-0123");    // beyond the 16-character buffer
  JobInfoRecord record;
  EXPECT_STREQ(record.GetText(F::UserName), "UnknownUser");
  EXPECT_STREQ(record.GetText(F::HostName), "UnknownHost");
  EXPECT_EQ(record.GetFieldSize(F::AccountingBlock), kAccountingBlockSize);
}

// Field indexes start at 1, so field i is table[i - 1]. Type 4 is text and type 3 binary, as in
// the block test above. A changed capacity moves the total buffer size too, so table and sum have
// to be changed together.
TEST_F(JobInfoRecordTest, FieldTableTypesAndCapacities) {
  struct Def {
    uint32_t type, capacity;
  };
  // The field table: index 1 to 33.
  const Def table[] = {{2, 4},      {4, 1045}, {4, 1025}, {4, 1029}, {4, 61},  {4, 161}, {4, 1041},
                       {1, 2},      {1, 2},    {4, 513},  {4, 325},  {4, 257}, {4, 257}, {4, 257},
                       {4, 325},    {3, 1160}, {4, 257},  {4, 257},  {4, 257}, {4, 257}, {4, 513},
                       {4, 102848}, {4, 129},  {4, 129},  {4, 325},  {1, 2},   {4, 257}, {4, 257},
                       {4, 257},    {4, 257},  {4, 257},  {4, 1041}, {4, 1041}};
  uint32_t sum = 0;
  for (uint32_t i = 1; i <= 33; ++i) {
    EXPECT_EQ(JobInfoRecord::GetFieldType(i), table[i - 1].type) << i;
    EXPECT_EQ(JobInfoRecord::GetFieldCapacity(i), table[i - 1].capacity) << i;
    sum += table[i - 1].capacity;
  }
  // The indexes on either side of the table are answered with "none" and must not reach into it.
  EXPECT_EQ(JobInfoRecord::GetFieldType(0), kJobInfoNone);
  EXPECT_EQ(JobInfoRecord::GetFieldType(34), kJobInfoNone);
  JobInfoRecord record;
  // The buffer is a fixed 688 bytes plus the place of every field, whether present or not. The
  // capacities add up to 115805, which makes 116493.
  EXPECT_EQ(record.GetBufferSize(), 688 + sum);
}

TEST_F(JobInfoRecordTest, SetDataAtAndPastCapacity) {
  JobInfoRecord record;
  // A text's capacity counts its terminator: 256 letters and the zero fill the 257 bytes exactly.
  std::vector<char> text(257, 'a');
  text.back() = '\0';
  EXPECT_TRUE(record.SetData(F::JobType, text.data(), 257));
  EXPECT_EQ(record.GetFieldSize(F::JobType), 257u);
  // One byte more is refused as a whole. It is not cut to fit, and the earlier value stays
  // readable.
  std::vector<char> longer(258, 'b');
  longer.back() = '\0';
  EXPECT_FALSE(record.SetData(F::JobType, longer.data(), 258));
  EXPECT_EQ(record.GetText(F::JobType)[0], 'a') << "unchanged";
  // A text place filled to its end without a terminator would be read past its field.
  std::vector<char> unterminated(257, 'c');
  EXPECT_FALSE(record.SetData(F::JobType, unterminated.data(), 257));
  // The same unterminated bytes are accepted when shorter than the place. Clearing the rest
  // supplies the terminator and also removes what is left of the 256 letters stored before.
  EXPECT_TRUE(record.SetData(F::JobType, unterminated.data(), 10));
  EXPECT_STREQ(record.GetText(F::JobType), "cccccccccc") << "the rest of the place is cleared";
  // A null pointer is refused even with length 0, so SetData can't be used to remove a field.
  // SetAuxBuffer treats the same arguments differently, see below.
  EXPECT_FALSE(record.SetData(F::JobType, nullptr, 0));
  EXPECT_FALSE(record.SetData(0, "x", 2));
  EXPECT_FALSE(record.SetData(34, "x", 2));

  // A number is handed over as its raw bytes, here two, and GetNumber widens it to 32 bits.
  const uint16_t nup = 4;
  EXPECT_TRUE(record.SetData(F::NupCount, &nup, 2));
  EXPECT_EQ(record.GetNumber(F::NupCount), 4u);
  EXPECT_EQ(record.GetFieldSize(F::NupCount), 2u);
  // Reading a number field as text gives an empty string and not null, so a caller may compare the
  // result directly.
  EXPECT_STREQ(record.GetText(F::NupCount), "") << "not a text";
  EXPECT_EQ(record.GetFieldSize(F::MailAddress), 0u) << "absent";
}

TEST_F(JobInfoRecordTest, TooLongWideTextKeepsTheField) {
  JobInfoRecord record;
  EXPECT_FALSE(record.IsPresent(F::FaxLine1));
  // The field holds 129 bytes. 128 characters and the terminator fit, while 129 need 130 and are
  // refused, which leaves the x text in place.
  const std::u16string fits(128, u'x');
  EXPECT_TRUE(record.SetWideText(F::FaxLine1, fits.c_str()));
  const std::u16string tooLong(129, u'y');
  EXPECT_FALSE(record.SetWideText(F::FaxLine1, tooLong.c_str()));
  EXPECT_EQ(std::string(record.GetText(F::FaxLine1)), std::string(128, 'x'));
  // The setters for text check the field's type: a number field and a binary field both refuse,
  // even though the text would fit by size.
  EXPECT_FALSE(record.SetWideText(F::NupCount, u"2")) << "text fields only";
  EXPECT_FALSE(record.SetText(F::AccountingBlock, "x"));
}

// The size passed to GetWideText is in bytes, not characters. "LPT1:" needs (5 + 1) x 2 = 12, so
// 11 fails, and a failed call must not leave half a text behind.
TEST_F(JobInfoRecordTest, GetWideTextNeedsRoomForTheWholeText) {
  JobInfoRecord record;
  ASSERT_TRUE(record.SetText(F::PortName, "LPT1:"));  // size 6
  WCHAR out[16];
  std::fill(std::begin(out), std::end(out), u'#');
  EXPECT_FALSE(record.GetWideText(F::PortName, out, 11));
  EXPECT_EQ(out[0], u'#') << "untouched";
  EXPECT_TRUE(record.GetWideText(F::PortName, out, 12));
  EXPECT_EQ(std::u16string(out), u"LPT1:");
  // An absent field still succeeds, but its empty text needs the 2 bytes of a terminator.
  EXPECT_TRUE(record.GetWideText(F::MailAddress, out, 2)) << "absent: an empty text";
  EXPECT_EQ(out[0], 0);
  EXPECT_FALSE(record.GetWideText(F::MailAddress, out, 1));

  // UTF-8: "é" takes two bytes but one character.
  record.SetUtf8(true);
  ASSERT_TRUE(record.SetWideText(F::PortName, u"\u00e9\u00e9"));
  EXPECT_STREQ(record.GetText(F::PortName), "\xC3\xA9\xC3\xA9");
  // The room needed follows from the converted text and not from the stored size. The field holds
  // 4 bytes of UTF-8 and a terminator, yet the two wide characters with theirs take 6 bytes.
  EXPECT_FALSE(record.GetWideText(F::PortName, out, 5));
  EXPECT_TRUE(record.GetWideText(F::PortName, out, 6));
  EXPECT_EQ(std::u16string(out), u"\u00e9\u00e9");
}

// SetText takes its input in the ANSI code page and converts it on storing: with the flag set, E9
// becomes C3 A9. The flag has to be set before the text is stored, as each setter goes by its
// current state.
TEST_F(JobInfoRecordTest, Utf8FlagConvertsAnsiTexts) {
  JobInfoRecord record;
  record.SetUtf8(true);
  ASSERT_TRUE(record.SetText(F::DocumentName, "caf\xE9"));  // code page 1252
  EXPECT_STREQ(record.GetText(F::DocumentName), "caf\xC3\xA9");
  record.SetUtf8(false);
  ASSERT_TRUE(record.SetWideText(F::DocumentName, u"caf\u00e9"));
  EXPECT_STREQ(record.GetText(F::DocumentName), "caf\xE9");
}

TEST_F(JobInfoRecordTest, Block16ReadsTheAccountingBlock) {
  JobInfoRecord record;
  BYTE block[kAccountingBlockSize];
  // Filled with a pattern first, so that the zeros compared below must have been written by
  // GetBlock16.
  std::memset(block, 0xAB, sizeof block);
  ASSERT_TRUE(record.GetBlock16(block));
  EXPECT_EQ(std::vector<BYTE>(block, block + sizeof block), std::vector<BYTE>(sizeof block, 0));
  // Marking the first and the last byte shows that the copy covers the full length in both
  // directions.
  block[0] = 0x02;
  block[kAccountingBlockSize - 1] = 0x7F;
  ASSERT_TRUE(record.SetData(F::AccountingBlock, block, kAccountingBlockSize));
  BYTE back[kAccountingBlockSize] = {};
  ASSERT_TRUE(record.GetBlock16(back));
  EXPECT_EQ(0, std::memcmp(block, back, sizeof block));
  EXPECT_FALSE(record.SetData(F::AccountingBlock, block, kAccountingBlockSize + 1));
}

// One call of GetFlaggedText: which field is asked for, the flag word stored beforehand, and
// whether the accounting block marks the value as coming from a prompt.
struct FlaggedCase {
  const char* name;
  uint32_t index;
  uint16_t flags;
  bool fromPrompt;
  bool valid;
};
// Field n from 27 on belongs to flag bit n - 27: 28 goes with 0x0002, 32 with 0x0020, 33 with
// 0x0040. The prompt mark makes fields 28 and 31 invalid although their bit is set, but not field
// 32. Indexes 26 and 34 lie just outside the range and stay invalid with all bits set.
const FlaggedCase kFlagged[] = {
    {"JOEPWithItsBit", 28, 0x0002, false, true},  {"JOEPFromPrompt", 28, 0x0002, true, false},
    {"LUNAFromPrompt", 32, 0x0020, true, true},   {"ACNAWithItsBit", 33, 0x0040, false, true},
    {"DAIDFromPrompt", 31, 0x0010, true, false},  {"OtherBitOnly", 27, 0x0002, false, false},
    {"NoFlags", 27, 0x0000, false, false},        {"FlagFieldItself", 26, 0xFFFF, false, false},
    {"BeyondTheTable", 34, 0xFFFF, false, false},
};

class FlaggedTextTest : public JobInfoRecordTest,
                        public ::testing::WithParamInterface<FlaggedCase> {};

TEST_P(FlaggedTextTest, ValidityByFlagsAndPrompt) {
  const FlaggedCase& c = GetParam();
  JobInfoRecord record;
  ASSERT_TRUE(record.SetData(F::AttrValueFlags, &c.flags, 2));
  // Only these indexes are flagged text fields. Field 26 is the number holding the flags, and 34
  // is not in the table, so SetText would fail for both.
  if (c.index >= 27 && c.index <= 33) {
    ASSERT_TRUE(record.SetText(c.index, "value"));
  }
  BYTE block[kAccountingBlockSize] = {};
  // The top bit of byte 3 in the accounting block is the prompt mark.
  if (c.fromPrompt) block[3] = 0x80;
  ASSERT_TRUE(record.SetData(F::AccountingBlock, block, sizeof block));
  WCHAR out[8] = {};
  EXPECT_EQ(record.GetFlaggedText(c.index, out, sizeof out), c.valid);
  if (c.valid) {
    EXPECT_EQ(std::u16string(out), u"value");
  }
  // These 4 bytes can't hold "value", which needs 12, and the answer must still be the same. A
  // true result therefore doesn't prove that the text was copied.
  WCHAR small[2] = {u'#', u'#'};
  EXPECT_EQ(record.GetFlaggedText(c.index, small, sizeof small), c.valid)
      << "the validity, whatever the copy gave";
}

INSTANTIATE_TEST_SUITE_P(Table, FlaggedTextTest, ::testing::ValuesIn(kFlagged),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(JobInfoRecordTest, AuxiliaryBuffersAreOwnedCopies) {
  JobInfoRecord record;
  // Starts at a value other than 0, to show that an empty slot also sets the size.
  uint32_t size = 99;
  EXPECT_EQ(record.GetAuxBuffer(0, &size), nullptr);
  EXPECT_EQ(size, 0u);
  BYTE item[] = {1, 2, 3};
  ASSERT_TRUE(record.SetAuxBuffer(3, item, 3));
  // Changing the source after the call must not reach the record, which would happen if it kept
  // only the pointer.
  item[0] = 9;
  const BYTE* held = record.GetAuxBuffer(3, &size);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(held[0], 1);
  // Slot 3 is the last one. Null with size 0 empties a slot and counts as success.
  EXPECT_FALSE(record.SetAuxBuffer(4, item, 3));
  EXPECT_TRUE(record.SetAuxBuffer(3, nullptr, 0));
  EXPECT_EQ(record.GetAuxBuffer(3, &size), nullptr);
}

// Writes and reads at and past every field's capacity, with random lengths: nothing is
// read or written outside the record (checked by the sanitizer build).
TEST_F(JobInfoRecordTest, RandomWritesStayInsideTheirFields) {
  JobInfoRecord record;
  // A fixed seed makes each run repeat the same sequence, so a failure can be reproduced.
  uint32_t seed = 12345;
  // The low 8 bits are dropped because they repeat after short periods in this kind of generator,
  // and the remainders taken below would suffer from it.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  // Just enough for the worst case: the largest field holds 102848, the length goes up to one
  // more, and the start may be shifted by 1, together 102850.
  std::vector<BYTE> data(102850);
  for (auto& b : data) b = static_cast<BYTE>(next());
  for (int round = 0; round < 400; ++round) {
    // Gives 0 to 35, which includes the invalid indexes 0, 34 and 35.
    const uint32_t index = next() % 36;
    const uint32_t cap = JobInfoRecord::GetFieldCapacity(index);
    // Lengths run from two below the capacity to one above it, for example 1158 to 1161 for the
    // accounting block.
    const uint32_t length = cap == 0 ? next() % 8 : cap - 2 + next() % 4;
    const bool stored = record.SetData(index, data.data() + next() % 2, length);
    if (stored) {
      EXPECT_LE(record.GetFieldSize(index), cap);
    }
    std::vector<WCHAR> out(next() % 1100 + 1);
    // The results are ignored on purpose: refusals are normal here, and what counts is which
    // memory the calls touch.
    record.GetWideText(index, out.data(), static_cast<uint32_t>(out.size() * 2));
    BYTE block[kAccountingBlockSize];
    record.GetBlock16(block);
    WCHAR flagged[4];
    record.GetFlaggedText(index, flagged, sizeof flagged);
  }
  std::vector<BYTE> out(record.GetBlockSize());
  EXPECT_EQ(record.WriteBlock(out.data(), static_cast<uint32_t>(out.size())), out.size());
}

}  // namespace jobinfo_record_test
