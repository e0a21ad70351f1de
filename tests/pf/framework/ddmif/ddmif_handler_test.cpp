// tests/pf/framework/ddmif/ddmif_handler_test.cpp - requests of the settings interface
#include "ddmif/sample_ddmif.h"
#include "printer_devmode.h"

#include <random>

namespace ddmiftest {
namespace {

using Qvpf::kDdmIfFailed;
using Qvpf::kDdmIfOk;
using Qvpf::kDdmIfTooSmall;

// Keeps embedded NULs, provided the string was built with an explicit length; from a plain literal
// it would stop at the first one.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Copies the bytes instead of casting the pointer, because a field inside a record need not be
// aligned. The value is read in the machine's byte order.
uint16_t U16(const BYTE* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
uint32_t U32(const BYTE* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

using pftest::PrinterDevmode;

using DdmIfOpenTest = DdmIfTest;

// Only an open request creates the handler. Anything sent earlier is declined: Send() answers
// false and the result keeps its initial marker, so the caller can tell "not handled" from
// "handled and failed".
TEST_P(DdmIfOpenTest, FirstRequestOtherThanOpenIsNotHandledAndMakesNoHandler) {
  Escape get(2, 2, 0, Bytes(4096));
  EXPECT_FALSE(Send(get));
  EXPECT_EQ(get.Result(), kUntouched);
  EXPECT_EQ(m_handler, nullptr);
  Escape open(0, 1000, 0);
  EXPECT_TRUE(Send(open));
  EXPECT_EQ(open.Result(), kDdmIfOk);
  EXPECT_EQ(m_handler->GetMode(), 0);
}

// With all 32 bits set the mode is still 1, so the higher bits have no influence on it.
TEST_P(DdmIfOpenTest, OpenTakesTheModeFromFlagsBitZero) {
  Escape open(0, 1000, 0xFFFFFFFFu);
  ASSERT_TRUE(Send(open));
  EXPECT_EQ(m_handler->GetMode(), 1);
}

TEST_P(DdmIfOpenTest, OpenNeedsEscape4608AndAWholeHeader) {
  Escape other(0, 1000, 0);
  EXPECT_FALSE(Send(other, 4609));
  EXPECT_EQ(other.Result(), kUntouched);
  Escape shortRecord(0, 1000, 0);
  DOCEVENT_ESCAPE* event = shortRecord.Event();
  // The record itself is complete; only the stated input length is lowered, so the refusal rests
  // on that length and not on the contents.
  event->cjInput = 15;
  EXPECT_EQ(Qvpf::CDdmIfHandler::Create(m_printer, m_helper, event, m_holder.get()), nullptr);
  EXPECT_EQ(shortRecord.Result(), kUntouched);
}

// Once a handler exists, another open is declined like an unknown code: no result is written, and
// the handler in use stays as it is.
TEST_P(DdmIfOpenTest, SecondOpenAndUnknownRequestsAreNotHandled) {
  OpenAndLoad();
  const std::pair<uint16_t, uint16_t> requests[] = {{0, 1000}, {0, 999}, {1, 6}, {2, 12},
                                                    {3, 13},   {4, 1},   {1, 0}};
  for (const auto& [cls, code] : requests) {
    Escape e(cls, code, 0, Bytes(64));
    EXPECT_FALSE(Send(e)) << cls << "/" << code;
    EXPECT_EQ(e.Result(), kUntouched) << cls << "/" << code;
  }
  Escape wrongEscape(1, 2, 0);
  EXPECT_FALSE(Send(wrongEscape, 4607));
  EXPECT_EQ(wrongEscape.Result(), kUntouched);
}

// Between open and load the requests are recognised, so Send() answers true, but those that need
// the settings report failure. Margins are the exception: they are kept in the handler and can be
// read at once.
TEST_P(DdmIfOpenTest, BeforeLoadRequestsNeedingTheSettingsFail) {
  Escape open(0, 1000, 0);
  ASSERT_TRUE(Send(open));
  EXPECT_EQ(Result(Escape(1, 1, 0)), kDdmIfFailed);
  EXPECT_EQ(Result(Escape(1, 2, 0)), kDdmIfFailed);
  EXPECT_EQ(Result(Escape(2, 1, 0, Bytes(8))), kDdmIfFailed);
  EXPECT_EQ(Result(Escape(3, 2, 0, Bytes(8))), kDdmIfFailed);
  EXPECT_EQ(Result(Escape(2, 13, 1)), kDdmIfFailed);
  EXPECT_EQ(Result(Escape(0, 1002, 0)), kDdmIfFailed);
  // The 0xFF fill proves that the zeros found below were written by the request and were not there
  // from the start.
  Escape margins(2, 11, 0, Bytes(8, 0xFF));
  ASSERT_TRUE(Send(margins));
  EXPECT_EQ(margins.Result(), kDdmIfOk);
  EXPECT_EQ(Bytes(margins.Data(), margins.Data() + 8), Bytes(8, 0));
}

TEST_P(DdmIfOpenTest, LoadCopiesThePrinterDevmodeOnceAndAnswersItsSize) {
  OpenAndLoad();
  const Bytes expected = PrinterDevmode(m_printer, 2);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(SizeOf(2), expected.size());
  // A second load is refused and leaves the loaded manager in place, so edits made since the first
  // load are not thrown away.
  EXPECT_EQ(Result(Escape(0, 1001, 0)), kDdmIfFailed);
  EXPECT_NE(m_handler->GetManager(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cores, DdmIfOpenTest,
                         ::testing::Values(host::CoreDriver::Unidrv, host::CoreDriver::PScript5),
                         CoreName);

using DdmIfItemsTest = DdmIfTest;

TEST_P(DdmIfItemsTest, GetItemsAtTheExactSizeGivesTheBlock) {
  OpenAndLoad();
  const uint32_t size = SizeOf(1);
  std::vector<uint16_t> ids;
  uint32_t blockSize = 0;
  uint32_t valueSize = 0;
  m_handler->ListItems(&blockSize, &ids, &valueSize);
  ASSERT_EQ(size, blockSize);
  ASSERT_FALSE(ids.empty());
  // The block is an 8-byte header, 12 bytes for each item and then the value area. One item with a
  // 4-byte value takes 8 + 12 + 4 = 24 bytes.
  EXPECT_EQ(size, 8 + 12 * ids.size() + valueSize);

  // Here the size must match exactly: one spare byte is refused as well, and the buffer stays
  // untouched. Other requests call a short buffer too small, but this one reports the general
  // failure.
  Escape more(2, 1, 0, Bytes(size + 1));
  ASSERT_TRUE(Send(more));
  EXPECT_EQ(more.Result(), kDdmIfFailed);
  EXPECT_EQ(Bytes(more.Data(), more.Data() + size + 1), Bytes(size + 1, 0));

  Escape get(2, 1, 0, Bytes(size));
  ASSERT_TRUE(Send(get));
  ASSERT_EQ(get.Result(), kDdmIfOk);
  const BYTE* b = get.Data();
  ASSERT_EQ(U16(b), ids.size());
  ASSERT_EQ(U32(b + 4), valueSize);
  uint32_t offset = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    // An entry holds the public id at 0, the type at 2, the value size at 4 and the value's offset
    // at 8. The offset counts from the start of the value area, not from the block.
    const BYTE* e = b + 8 + 12 * i;
    EXPECT_EQ(U16(e), Qvpf::DdmIfIdTable::ItemIdToPublicId(ids[i])) << i;
    int32_t type = -1;
    const int32_t itemSize = m_handler->GetManager()->GetItemType(ids[i], &type);
    // The type is stored one higher than GetItemType() gives it, so a reader has to subtract one.
    EXPECT_EQ(U16(e + 2), type + 1) << ids[i];
    EXPECT_EQ(U32(e + 4), static_cast<uint32_t>(itemSize)) << ids[i];
    // Values follow one another without gaps: each offset is the sum of the sizes before it, and
    // the final sum must equal the size in the header.
    EXPECT_EQ(U32(e + 8), offset) << ids[i];
    offset += U32(e + 4);
  }
  EXPECT_EQ(offset, valueSize);
}

TEST_P(DdmIfItemsTest, ADataAreaPastTheInputIsRefusedUnread) {
  OpenAndLoad();
  const uint32_t size = SizeOf(1);
  // The last argument is added to the record's size field and not to the data, so the field claims
  // one byte more than was sent.
  Escape get(2, 1, 0, Bytes(size - 1), 1);  // size field right, input one byte short
  ASSERT_TRUE(Send(get));
  EXPECT_EQ(get.Result(), kDdmIfFailed);
  // Eight bytes are sent but twelve are claimed. A handler that believed the field would read four
  // bytes past the input.
  Escape set(3, 1, 0, Bytes(8), 4);
  ASSERT_TRUE(Send(set));
  EXPECT_EQ(set.Result(), kDdmIfFailed);
}

TEST_P(DdmIfItemsTest, SetItemsChecksTheBlockLayout) {
  OpenAndLoad();
  EXPECT_EQ(Result(Escape(3, 1, 0, Bytes(7))), kDdmIfFailed);
  // One integer entry, value area 4: 8 + 12 + 4 = 24 bytes.
  Bytes block(24, 0);
  block[0] = 1;
  block[4] = 4;
  block[8] = 1;  // public id 1
  block[10] = Qvpf::kDdmIfTypeInt;
  block[12] = 4;
  EXPECT_EQ(Result(Escape(3, 1, 0, block)), kDdmIfOk);
  // 25 bytes are sent while the header accounts for 24, so leftover data is refused too.
  Bytes longer = block;
  longer.push_back(0);
  EXPECT_EQ(Result(Escape(3, 1, 0, longer)), kDdmIfFailed);
  Bytes past = block;
  // Offset 1 plus size 4 is 5, one more than the value area of 4.
  past[16] = 1;  // offset 1: the value reaches past the area
  EXPECT_EQ(Result(Escape(3, 1, 0, past)), kDdmIfFailed);
  // A header with no entries is valid and answers success.
  Bytes empty(8, 0);
  EXPECT_EQ(Result(Escape(3, 1, 0, empty)), kDdmIfOk);
}

INSTANTIATE_TEST_SUITE_P(Cores, DdmIfItemsTest,
                         ::testing::Values(host::CoreDriver::Unidrv, host::CoreDriver::PScript5),
                         CoreName);

using DdmIfAnswersTest = DdmIfTest;

TEST_P(DdmIfAnswersTest, MarginsRecordTravelsAsEightBytes) {
  OpenAndLoad();
  // Four 16-bit values, low byte first: the first pair is left, 0x0010, and the last is bottom,
  // 0x0140. The two-byte value at the end would expose a swapped byte order.
  const Bytes record = {0x10, 0x00, 0x20, 0x00, 0x30, 0x00, 0x40, 0x01};
  Escape shortSet(3, 11, 0, Bytes(record.begin(), record.begin() + 7));
  ASSERT_TRUE(Send(shortSet));
  EXPECT_EQ(shortSet.Result(), kDdmIfTooSmall);
  // A short record must not be stored in part: left still has its initial 0 although its two bytes
  // were present.
  EXPECT_EQ(m_handler->GetMargins().left, 0);
  EXPECT_EQ(Result(Escape(3, 11, 0, record)), kDdmIfOk);
  EXPECT_EQ(m_handler->GetMargins().left, 0x10);
  EXPECT_EQ(m_handler->GetMargins().bottom, 0x140);
  Escape get(2, 11, 0, Bytes(8));
  ASSERT_TRUE(Send(get));
  EXPECT_EQ(get.Result(), kDdmIfOk);
  EXPECT_EQ(Bytes(get.Data(), get.Data() + 8), record);
  EXPECT_EQ(Result(Escape(2, 11, 0, Bytes(7))), kDdmIfTooSmall);
}

TEST_P(DdmIfAnswersTest, FeatureListsAnswerByFlags) {
  OpenAndLoad();
  // Flags 4 selects a fixed list of four 16-bit numbers, hence 8 bytes. Unsupported flags get the
  // general failure from the size request but their own code, kDdmIfBadListFlags, from the read
  // below.
  EXPECT_EQ(SizeOf(14, 4), 8u);
  EXPECT_EQ(Result(Escape(1, 14, 3)), kDdmIfFailed);
  Escape four(2, 14, 4, Bytes(8));
  ASSERT_TRUE(Send(four));
  EXPECT_EQ(four.Result(), kDdmIfOk);
  EXPECT_EQ(Bytes(four.Data(), four.Data() + 8),
            (Bytes{0x21, 0x02, 0x22, 0x02, 0x23, 0x02, 0x24, 0x02}));
  // The 0xEE fill shows that a buffer that is too small receives nothing, not even the part that
  // would fit.
  Escape small(2, 14, 4, Bytes(7, 0xEE));
  ASSERT_TRUE(Send(small));
  EXPECT_EQ(small.Result(), kDdmIfTooSmall);
  EXPECT_EQ(Bytes(small.Data(), small.Data() + 7), Bytes(7, 0xEE));
  EXPECT_EQ(Result(Escape(2, 14, 1, Bytes(18))), Qvpf::kDdmIfBadListFlags);
  const uint32_t size2 = SizeOf(14, 2);
  EXPECT_LE(size2, 18u);
  Escape two(2, 14, 2, Bytes(size2));
  ASSERT_TRUE(Send(two));
  EXPECT_EQ(two.Result(), kDdmIfOk);
}

TEST_P(DdmIfAnswersTest, SoftwareSupportNeedsFlagsOne) {
  OpenAndLoad();
  // The two results come from different steps: kDdmIfBadFlags means the flags were rejected, while
  // kDdmIfFailed means they passed and the setting could not be read.
  EXPECT_EQ(Result(Escape(2, 13, 2)), Qvpf::kDdmIfBadFlags);
  // The sample has no "SWSupportInfo_PUFC": the setting cannot be read. High bits are
  // ignored.
  EXPECT_EQ(Result(Escape(2, 13, 0x10001)), kDdmIfFailed);
}

TEST_P(DdmIfAnswersTest, FontSubstitutionPairsWithAndWithoutTheClosingNul) {
  OpenAndLoad();
  // The length 11 covers "Arial", "Helv" and one NUL for each, without the extra NUL that ends the
  // list. The request fails, but the complete pair has already been stored, so a failure does not
  // mean that nothing changed.
  Bytes pair = Text(std::string("Arial\0Helv\0", 11));
  EXPECT_EQ(Result(Escape(3, 3, 0, pair)), kDdmIfFailed);
  EXPECT_EQ(m_handler->GetFontSubstitutions().at("Arial"), "Helv");
  EXPECT_EQ(Result(Escape(3, 3, 0, Text(std::string("Times\0Tms\0\0", 11)))), kDdmIfOk);
  // Each request adds to the pairs held so far and replaces the value of a name already known:
  // "Helv" becomes "Cour", while "Times" from the request before stays.
  EXPECT_EQ(Result(Escape(3, 3, 0, Text(std::string("Arial\0Cour\0\0", 12)))), kDdmIfOk);
  EXPECT_EQ(Result(Escape(3, 3, 0, Text("Name"))), kDdmIfFailed);
  // The value lacks its NUL, so the pair is incomplete and is not stored. The size checked below
  // has no room for it.
  EXPECT_EQ(Result(Escape(3, 3, 0, Text(std::string("Name\0Val", 8)))), kDdmIfFailed);
  // Arial -> Cour, Times -> Tms: 6 + 5 + 6 + 4 + 1.
  EXPECT_EQ(SizeOf(3), 22u);
  Escape get(2, 3, 0, Bytes(22, 0xEE));
  ASSERT_TRUE(Send(get));
  EXPECT_EQ(get.Result(), kDdmIfOk);
  EXPECT_EQ(Bytes(get.Data(), get.Data() + 22), Text(std::string("Arial\0Cour\0Times\0Tms\0\0", 22)));
  EXPECT_EQ(Result(Escape(2, 3, 0, Bytes(21))), kDdmIfTooSmall);
}

TEST_P(DdmIfAnswersTest, MarkingDataIsKeptAsBytes) {
  OpenAndLoad();
  EXPECT_EQ(Result(Escape(3, 4, 0)), kDdmIfFailed);
  // The zero and the 0xFF in the middle show that the data is neither cut at a NUL nor treated as
  // text.
  const Bytes data = {1, 0, 2, 0xFF, 3};
  EXPECT_EQ(Result(Escape(3, 4, 0, data)), kDdmIfOk);
  EXPECT_EQ(SizeOf(4), 5u);
  Escape get(2, 4, 0, Bytes(5));
  ASSERT_TRUE(Send(get));
  EXPECT_EQ(Bytes(get.Data(), get.Data() + 5), data);
  EXPECT_EQ(Result(Escape(2, 4, 0, Bytes(4))), kDdmIfTooSmall);
}

// Entries are read with code 9 but written with code 10. With no entries the answer is still three
// bytes, the character '0' and two NULs, so a caller cannot take "no entries" to mean size 0.
TEST_P(DdmIfAnswersTest, MarginEntriesWithoutEntriesAnswerTheOtherSizeOnly) {
  OpenAndLoad();
  EXPECT_EQ(SizeOf(9), 3u);
  Escape get(2, 9, 0, Bytes(3, 0xEE));
  ASSERT_TRUE(Send(get));
  EXPECT_EQ(get.Result(), kDdmIfOk);
  EXPECT_EQ(Bytes(get.Data(), get.Data() + 3), (Bytes{'0', 0, 0}));
  EXPECT_EQ(Result(Escape(2, 9, 0, Bytes(2))), kDdmIfTooSmall);
  EXPECT_EQ(Result(Escape(3, 10, 0, Text(std::string("0\0", 2)))), kDdmIfFailed);
  EXPECT_EQ(Result(Escape(3, 10, 4, Text(std::string("0\0", 2)))), kDdmIfFailed);
  EXPECT_EQ(Result(Escape(3, 10, 1, Text("0"))), kDdmIfFailed);  // no NUL inside
}

INSTANTIATE_TEST_SUITE_P(Cores, DdmIfAnswersTest,
                         ::testing::Values(host::CoreDriver::Unidrv, host::CoreDriver::PScript5),
                         CoreName);

using DdmIfDevmodeTest = DdmIfTest;

TEST_P(DdmIfDevmodeTest, GetDevmodeWithASettingsFileNamesOneFileAndKeepsTheCopy) {
  OpenAndLoad();
  const uint32_t size = SizeOf(2);
  EXPECT_EQ(Result(Escape(2, 2, 0, Bytes(size - 1))), kDdmIfTooSmall);
  // Flags 2 asks for a copy whose "DocPropFileName" names a settings file. The second request must
  // reuse the file of the first instead of leaving another one behind.
  Escape first(2, 2, 2, Bytes(size));
  ASSERT_TRUE(Send(first));
  ASSERT_EQ(first.Result(), kDdmIfOk);
  Escape second(2, 2, 2, Bytes(size));
  ASSERT_TRUE(Send(second));
  ASSERT_EQ(second.Result(), kDdmIfOk);
  auto* mgr = m_handler->GetManager();
  const char* name1 = nullptr;
  const char* name2 = nullptr;
  ASSERT_EQ(mgr->GetOptionInDevmode(reinterpret_cast<DEVMODEW*>(first.Data()), size,
                                    "DocPropFileName", &name1),
            S_OK);
  // The name is copied before the next call into the manager, so the comparison does not depend on
  // how long the returned pointer stays valid.
  const std::string file1 = name1;
  ASSERT_EQ(mgr->GetOptionInDevmode(reinterpret_cast<DEVMODEW*>(second.Data()), size,
                                    "DocPropFileName", &name2),
            S_OK);
  EXPECT_FALSE(file1.empty());
  EXPECT_EQ(file1, std::string(name2));
  EXPECT_EQ(file1, m_handler->GetSettingsFilePath());
  const char* own = nullptr;
  // The handler's own DEVMODE must keep the name empty: the file name belongs to the copy handed
  // out and would otherwise be written back with the settings.
  Bytes copy = m_handler->GetDevmodeCopy();
  ASSERT_EQ(mgr->GetOptionInDevmode(reinterpret_cast<DEVMODEW*>(copy.data()), size,
                                    "DocPropFileName", &own),
            S_OK);
  EXPECT_STREQ(own, "");
  const std::u16string wide = Qvpf::Utf8ToWide(file1);
  EXPECT_NE(GetFileAttributesW(wide.c_str()), INVALID_FILE_ATTRIBUTES);
  // The handler owns the file and removes it when destroyed, so a caller has to finish with the
  // file first. The manager pointer taken above is not used after this point either.
  m_handler.reset();
  EXPECT_EQ(GetFileAttributesW(wide.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_P(DdmIfDevmodeTest, SetDevmodeNeedsTheHandlersSize) {
  OpenAndLoad();
  const uint32_t size = SizeOf(2);
  Escape get(2, 2, 0, Bytes(size));
  ASSERT_TRUE(Send(get));
  Bytes dm(get.Data(), get.Data() + size);
  EXPECT_EQ(Result(Escape(3, 2, 0, Bytes(dm.begin(), dm.end() - 1))), Qvpf::kDdmIfBadDevmodeSize);
  Bytes lying = dm;
  // The buffer has the right length, but the DEVMODE inside now claims four bytes more. Both sizes
  // are compared, since later reads go by the structure's own fields.
  reinterpret_cast<DEVMODEW*>(lying.data())->dmDriverExtra += 4;
  EXPECT_EQ(Result(Escape(3, 2, 0, lying)), Qvpf::kDdmIfBadDevmodeSize);
  reinterpret_cast<DEVMODEW*>(dm.data())->dmCopies = 7;
  EXPECT_EQ(Result(Escape(3, 2, 0, dm)), kDdmIfOk);
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(m_handler->GetDevmodeCopy().data())->dmCopies, 7);
}

TEST_P(DdmIfDevmodeTest, WriteBackInUserModeStoresThePreference) {
  OpenAndLoad(0);
  EXPECT_EQ(Result(Escape(0, 1002, 0)), kDdmIfOk);
  // In mode 0 the settings go to the user's own DEVMODE, information level 9, and not to the
  // printer's defaults at level 8.
  Bytes stored = PrinterDevmode(m_printer, 9);
  ASSERT_FALSE(stored.empty());
  const char* preference = nullptr;
  ASSERT_EQ(m_handler->GetManager()->GetOptionInDevmode(reinterpret_cast<DEVMODEW*>(stored.data()),
                                                        static_cast<DWORD>(stored.size()),
                                                        "PrinterPreference", &preference),
            S_OK);
  EXPECT_STREQ(preference, "True");
}

TEST_P(DdmIfDevmodeTest, WriteBackInDefaultModeNeedsFlagsBitZero) {
  OpenAndLoad(1);
  EXPECT_EQ(SizeOf(2), PrinterDevmode(m_printer, 8).size());
  // Mode 1 works on the defaults shared by all users of the printer, so the write-back has to be
  // asked for explicitly with bit 0 of the flags; without it the request fails.
  EXPECT_EQ(Result(Escape(0, 1002, 0)), kDdmIfFailed);
  EXPECT_EQ(Result(Escape(0, 1002, 1)), kDdmIfOk);
}

TEST_P(DdmIfDevmodeTest, ChangesWrittenBackShowInASecondHandler) {
  OpenAndLoad(1);
  const uint32_t size = SizeOf(2);
  Escape get(2, 2, 0, Bytes(size));
  ASSERT_TRUE(Send(get));
  Bytes dm(get.Data(), get.Data() + size);
  reinterpret_cast<DEVMODEW*>(dm.data())->dmCopies = 9;
  // This changes only the handler's copy. The printer sees the new value after the write-back
  // request that follows.
  ASSERT_EQ(Result(Escape(3, 2, 0, dm)), kDdmIfOk);
  ASSERT_EQ(Result(Escape(0, 1002, 1)), kDdmIfOk);
  // The old handler must go first: while one exists a new open is declined, and the check would
  // read the old copy instead of the stored settings.
  m_handler.reset();
  OpenAndLoad(1);
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(m_handler->GetDevmodeCopy().data())->dmCopies, 9);
}

INSTANTIATE_TEST_SUITE_P(Cores, DdmIfDevmodeTest,
                         ::testing::Values(host::CoreDriver::Unidrv, host::CoreDriver::PScript5),
                         CoreName);

using DdmIfFuzzTest = DdmIfTest;

// The answers are not compared, since random records may rightly succeed or fail. An access
// outside the input shows itself only by a crash or under a memory checker.
TEST_P(DdmIfFuzzTest, RandomRecordsNeverReadPastTheInput) {
  OpenAndLoad();
  // The fixed seed makes each run produce the same records, so a failure can be repeated.
  std::mt19937 rng(4608);
  const std::pair<uint16_t, uint16_t> requests[] = {
      {2, 1},  {2, 2},  {2, 3},  {2, 4}, {2, 9},  {2, 11}, {2, 14}, {3, 1}, {3, 2}, {3, 3}, {3, 4},
      {3, 10}, {3, 11}, {3, 12}, {1, 1}, {1, 14}, {1, 3},  {1, 5},  {1, 9}, {2, 5}, {3, 6}};
  for (int round = 0; round < 400; ++round) {
    const auto [cls, code] = requests[rng() % std::size(requests)];
    Bytes data(rng() % 96);
    // About a quarter of the bytes are forced to zero, so that NUL-ended texts turn up often
    // enough to get past the first checks.
    for (BYTE& b : data) b = static_cast<BYTE>(rng() % 4 == 0 ? 0 : rng());
    // Purely random headers would nearly always fail the size check. With at most three entries
    // and a fitting area size, the parser gets as far as the entries: 40 bytes with two entries
    // leave 40 - 8 - 24 = 8.
    if (cls == 3 && code == 1 && data.size() >= 8) {
      data[0] = static_cast<BYTE>(rng() % 4);
      data[1] = 0;
      const uint32_t area = static_cast<uint32_t>(data.size() - 8) > 12u * data[0]
                                ? static_cast<uint32_t>(data.size() - 8 - 12u * data[0])
                                : 0;
      std::memcpy(&data[4], &area, 4);
    }
    // From -2 to 2, so the size field claims slightly less than, exactly, or slightly more than
    // what was sent.
    const int64_t delta = static_cast<int64_t>(rng() % 5) - 2;
    Escape e(cls, code, rng() % 8, data, delta);
    Send(e);
  }
  SUCCEED();
}

INSTANTIATE_TEST_SUITE_P(Cores, DdmIfFuzzTest,
                         ::testing::Values(host::CoreDriver::Unidrv, host::CoreDriver::PScript5),
                         CoreName);

}  // namespace
}  // namespace ddmiftest
