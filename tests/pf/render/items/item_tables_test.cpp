// tests/pf/render/items/item_tables_test.cpp - the built-in schema and the default blocks of
// the two device models

#include "qvrender/render_pdev.h"
#include "qvrender/rm_items.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Qvpf;

// The tests look ids up with ItemFindDescriptor and compare the descriptors and the default bytes
// they point to with tables written out by hand. A context differs between the two models only in
// colorDeviceCode, 2 for colour and 1 for black and white, and that choice decides which defaults
// a lookup returns. Some tests walk the whole 16-bit id space to check counts and kinds, others
// pick single ids and read their values through Describe, Number and TextAt. Each test builds its
// own contexts and shares only constant tables, so the tests can run in any order.
RenderPDev ModelContext(bool colour) {
  RenderPDev pdev;
  pdev.colorDeviceCode = colour ? 2 : 1;
  return pdev;
}

// An id that is not found is reported as a failure, but the test goes on with a default ItemInfo.
// Callers read through defaultValue straight away, so pass only ids the schema holds.
ItemInfo Describe(const RenderPDev& pdev, WORD id) {
  ItemInfo info;
  EXPECT_TRUE(ItemFindDescriptor(&pdev, id, &info)) << id;
  return info;
}

/// The default block that holds item \p id, for the model of \p pdev.
const BYTE* BlockOf(const RenderPDev& pdev, WORD id) {
  // defaultValue points at the item's own bytes inside its block, so going back by the offset
  // gives the start of the block. Item 2 has offset 64, so its block begins 64 bytes before its
  // value.
  const ItemInfo info = Describe(pdev, id);
  return info.defaultValue - info.offset;
}

// Copies the bytes into the low end of a zeroed DWORD, so a narrow value comes back zero-extended
// on a little-endian host: 2C 01 with width 2 gives 300. The copy also works at odd offsets, such
// as 379 for item 295. The width must not exceed 4.
DWORD Number(const BYTE* at, DWORD width) {
  DWORD v = 0;
  std::memcpy(&v, at, width);
  return v;
}

// The limit is in bytes, two for each character. The text ends at the first zero unit or at the
// limit, so a field without a terminator gives maxBytes / 2 characters, and the byte left over by
// an odd limit is not read.
std::u16string TextAt(const BYTE* at, size_t maxBytes) {
  std::u16string out;
  for (size_t n = 0; n + 1 < maxBytes; n += 2) {
    const char16_t c = static_cast<char16_t>(at[n] | at[n + 1] << 8);
    if (c == 0) break;
    out.push_back(c);
  }
  return out;
}

// --- The catalogue ----------------------------------------------------------------------

using Ranges = std::vector<std::pair<WORD, WORD>>;
// The key is the kind, and both ends of each range belong to it: {1, 25} stands for 25 ids. The
// ranges add up to 323 ids of kind 0, 344 of kind 1 and 491 of kind 2, 1158 together. Ids in the
// gaps, such as 337 or 347, must stay unknown to the lookup.
const std::map<WORD, Ranges> kCatalogue = {
    {0,
     {{1, 25},
      {257, 288},
      {291, 336},
      {338, 346},
      {348, 377},
      {379, 414},
      {435, 483},
      {1281, 1376}}},
    {1, {{1793, 1880}, {2305, 2560}}},
    {2,
     {{4097, 4160},
      {4353, 4371},
      {4609, 4640},
      {5121, 5121},
      {5123, 5123},
      {5126, 5127},
      {5129, 5132},
      {5134, 5138},
      {5141, 5150},
      {5152, 5153},
      {5155, 5157},
      {5159, 5209},
      {5633, 5654},
      {5889, 5948},
      {6145, 6324},
      {6401, 6420},
      {8201, 8215}}},
};

// Compares in both directions: an id missing from the schema fails, and so does an id the schema
// has beyond the catalogue.
TEST(ItemTablesTest, CatalogueHoldsExactlyThePartsIds) {
  const RenderPDev pdev = ModelContext(true);
  // Ranges that overlap would fall on the same keys and make the map smaller, so the size check
  // below also proves the catalogue free of duplicates before it is used.
  std::map<WORD, WORD> expectedKind;
  for (const auto& [kind, ranges] : kCatalogue)
    for (const auto& [first, last] : ranges)
      for (DWORD id = first; id <= last; ++id) expectedKind[static_cast<WORD>(id)] = kind;
  ASSERT_EQ(expectedKind.size(), 1158u);
  size_t found = 0;
  // The counter is a DWORD because a WORD would wrap from 0xFFFF to 0 and the loop would not end.
  for (DWORD id = 0; id <= 0xFFFF; ++id) {
    ItemInfo info;
    const bool known = ItemFindDescriptor(&pdev, static_cast<WORD>(id), &info);
    const auto it = expectedKind.find(static_cast<WORD>(id));
    ASSERT_EQ(known, it != expectedKind.end()) << id;
    if (!known) continue;
    ++found;
    EXPECT_EQ(info.kind, it->second) << id;
  }
  EXPECT_EQ(found, 1158u);
  // Ids 289 and 290 lie in the gap between 288 and 291. For unknown ids the answer must be false
  // even when the caller passes no place for the descriptor.
  EXPECT_FALSE(ItemFindDescriptor(&pdev, 289, nullptr));
  EXPECT_FALSE(ItemFindDescriptor(&pdev, 290, nullptr));
  EXPECT_FALSE(ItemFindDescriptor(&pdev, 0, nullptr));
}

// Counts the items by the type they are stored as, and separately those whose reported type is
// another one. An item that changes its type shifts a count here even if its id and kind stay
// right.
TEST(ItemTablesTest, CensusByStoredAndReportedType) {
  const RenderPDev pdev = ModelContext(true);
  std::map<WORD, int> stored;
  std::map<std::pair<WORD, WORD>, int> reported;
  int flags = 0;
  for (DWORD id = 1; id <= 0xFFFF; ++id) {
    ItemInfo info;
    if (!ItemFindDescriptor(&pdev, static_cast<WORD>(id), &info)) continue;
    ++stored[info.storedType];
    // The key is the stored type followed by the reported type. Items where both agree are left
    // out, so the expected map below lists conversions only.
    if (info.type != info.storedType) ++reported[{info.storedType, info.type}];
    if (ItemIsFlag(static_cast<WORD>(id))) {
      ++flags;
      EXPECT_EQ(info.storedType, kItemType32) << id;
    }
  }
  // The counts add up to 1158, the size of the catalogue, so adding or removing an item means
  // changing both tables.
  const std::map<WORD, int> expected = {{1, 463}, {2, 30},  {3, 365}, {4, 4},  {5, 36},
                                        {6, 116}, {8, 130}, {9, 2},   {10, 12}};
  EXPECT_EQ(stored, expected);
  // Read {{8, 3}, 48} as 48 items stored as type 8 and reported as type 3. A reader of such an
  // item has to take the stored type for the number of bytes in the block.
  const std::map<std::pair<WORD, WORD>, int> expectedReported = {
      {{8, 3}, 48}, {{1, 8}, 7}, {{1, 3}, 2}, {{1, 5}, 1}};
  EXPECT_EQ(reported, expectedReported);
  EXPECT_EQ(flags, 448);
}

// Checks the count in each span of ids, which narrows a wrong total down to one part of the
// schema.
TEST(ItemTablesTest, RowsHoldThePartsDescriptorCounts) {
  struct Row {
    WORD kind, first, last;
    int count;
  };
  // A span may contain gaps, and the count covers only ids that exist. 257 to 303 is 47 ids, less
  // the unknown 289 and 290, which leaves 45.
  const Row rows[] = {{0, 257, 303, 45},   {0, 304, 351, 46},    {0, 352, 399, 47},
                      {0, 400, 447, 28},   {0, 448, 485, 36},    {0, 1281, 1376, 96},
                      {1, 1793, 1887, 88}, {1, 2305, 2560, 256}, {2, 4097, 4371, 83},
                      {2, 4609, 4640, 32}, {2, 5121, 5212, 79},  {2, 5633, 8220, 297},
                      {0, 1, 25, 25}};
  const RenderPDev pdev = ModelContext(true);
  int total = 0;
  for (const Row& r : rows) {
    int count = 0;
    for (DWORD id = r.first; id <= r.last; ++id) {
      ItemInfo info;
      if (!ItemFindDescriptor(&pdev, static_cast<WORD>(id), &info)) continue;
      EXPECT_EQ(info.kind, r.kind) << id;
      ++count;
    }
    EXPECT_EQ(count, r.count) << r.first << "-" << r.last;
    total += count;
  }
  // The spans do not overlap, so reaching the catalogue's total also shows that no item lies
  // outside them.
  EXPECT_EQ(total, 1158);
}

// --- Telling rows ---------------------------------------------------------------------------

struct TellingRow {
  WORD id;
  WORD type;  // as reported
  int kind;
  long offset;     // kind 0 only; -1 elsewhere
  WORD maxLength;  // text and binary; 0 when the Part leaves it open
};

// Several items look at the same bytes. Item 14 takes four bytes at 90, item 20 the two at 90 and
// item 15 the two at 92. For the colour model the words 300 and 2 therefore read as 0x2012C
// through item 14, and a change to one default has to show in the others.
const TellingRow kTellingRows[] = {
    {1, 6, 0, 0, 64},      {2, 3, 0, 64, 0},      {3, 3, 0, 66, 0},      {4, 3, 0, 68, 0},
    {5, 3, 0, 70, 0},      {6, 5, 0, 72, 0},      {7, 2, 0, 76, 0},      {8, 2, 0, 78, 0},
    {9, 2, 0, 80, 0},      {10, 2, 0, 82, 0},     {11, 2, 0, 84, 0},     {12, 2, 0, 86, 0},
    {13, 2, 0, 88, 0},     {14, 5, 0, 90, 0},     {15, 2, 0, 92, 0},     {16, 2, 0, 94, 0},
    {17, 2, 0, 98, 0},     {18, 2, 0, 100, 0},    {19, 6, 0, 102, 64},   {20, 2, 0, 90, 0},
    {21, 2, 0, 96, 0},     {22, 5, 0, 188, 0},    {23, 5, 0, 192, 0},    {24, 5, 0, 196, 0},
    {25, 5, 0, 200, 0},    {257, 3, 0, 220, 0},   {258, 3, 0, 222, 0},   {259, 6, 0, 224, 64},
    {260, 5, 0, 288, 0},   {261, 5, 0, 292, 0},   {462, 5, 0, 1516, 0},  {262, 3, 0, 296, 0},
    {264, 3, 0, 300, 0},   {294, 3, 0, 378, 0},   {295, 3, 0, 379, 0},   {270, 3, 0, 316, 0},
    {273, 5, 0, 324, 0},   {287, 3, 0, 373, 0},   {288, 3, 0, 374, 0},   {293, 3, 0, 377, 0},
    {298, 6, 0, 382, 0},   {301, 5, 0, 580, 0},   {304, 9, 0, 588, 92},  {357, 9, 0, 816, 92},
    {321, 3, 0, 681, 0},   {325, 3, 0, 686, 0},   {326, 3, 0, 688, 0},   {328, 3, 0, 692, 0},
    {334, 3, 0, 748, 0},   {336, 3, 0, 750, 0},   {338, 6, 0, 752, 18},  {342, 3, 0, 791, 0},
    {343, 3, 0, 792, 0},   {344, 3, 0, 794, 0},   {346, 8, 0, 797, 0},   {359, 10, 0, 816, 0},
    {385, 3, 0, 1458, 0},  {435, 6, 0, 1462, 10}, {445, 8, 0, 1490, 0},  {451, 8, 0, 1500, 0},
    {452, 8, 0, 1501, 0},  {1320, 1, 0, 292, 0},  {1360, 1, 0, 1516, 0}, {1366, 1, 0, 1516, 0},
    {1336, 1, 0, 292, 0},  {1804, 3, 1, -1, 0},   {1807, 3, 1, -1, 0},   {1808, 3, 1, -1, 0},
    {1809, 3, 1, -1, 0},   {1805, 6, 1, -1, 10},  {1806, 6, 1, -1, 58},  {1820, 6, 1, -1, 82},
    {1821, 6, 1, -1, 418}, {1822, 6, 1, -1, 62},  {1823, 6, 1, -1, 62},  {1829, 6, 1, -1, 256},
    {1856, 3, 1, -1, 0},   {1858, 6, 1, -1, 0},   {5159, 6, 2, -1, 0},   {5160, 6, 2, -1, 0},
    {5161, 6, 2, -1, 0},   {5175, 6, 2, -1, 0},   {5181, 6, 2, -1, 0},   {5182, 6, 2, -1, 0},
    {5185, 6, 2, -1, 0},   {4111, 1, 2, -1, 0},   {5141, 6, 2, -1, 12},  {5143, 6, 2, -1, 12},
    {5142, 3, 2, -1, 0},   {5144, 3, 2, -1, 0},   {5145, 3, 2, -1, 0},   {4355, 8, 2, -1, 0},
    {4357, 8, 2, -1, 0},   {5126, 3, 2, -1, 0},   {5153, 8, 2, -1, 0},   {5137, 3, 2, -1, 0},
    {5199, 1, 2, -1, 0},   {8205, 5, 2, -1, 0},   {8209, 6, 2, -1, 44},  {8213, 6, 2, -1, 84},
};

TEST(ItemTablesTest, TellingRowsAsThePartGivesThem) {
  const RenderPDev pdev = ModelContext(true);
  for (const TellingRow& r : kTellingRows) {
    SCOPED_TRACE(r.id);
    const ItemInfo info = Describe(pdev, r.id);
    EXPECT_EQ(info.type, r.type);
    EXPECT_EQ(info.kind, r.kind);
    // A negative offset in the table means that the row makes no claim about it.
    if (r.offset >= 0) {
      EXPECT_EQ(info.offset, static_cast<size_t>(r.offset));
    }
    if (r.maxLength != 0) {
      EXPECT_EQ(info.maxLength, r.maxLength);
    }
    // These rows have 0 as their length in the table, but the length still has to be one of two
    // values.
    if (r.id == 1858 || (r.id >= 5159 && r.id <= 5185)) {
      EXPECT_TRUE(info.maxLength == 58 || info.maxLength == 34) << info.maxLength;
    }
    // The width follows the reported type, not the room in the block. Items 294 and 295 lie one
    // byte apart, at 378 and 379, yet both report type 3 and width 2. Types 6 and 9 report 8
    // whatever their maxLength is.
    EXPECT_EQ(info.width, r.type == 6 || r.type == 9   ? 8u
                          : r.type == 2 || r.type == 3 ? 2u
                          : r.type == 8                ? 1u
                                                       : 4u);
  }
}

// --- The kind-0 blocks: DEVMODEs of the two models ------------------------------------------

void Put16(std::vector<BYTE>& b, size_t at, WORD v) {
  // The low byte goes first on any host, so 0x0401 becomes 01 04. The vector does not grow here
  // and must already reach past the field.
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}
void Put32(std::vector<BYTE>& b, size_t at, DWORD v) {
  // Same byte order over four bytes: 0x0781FF13 becomes 13 FF 81 07.
  for (int n = 0; n < 4; ++n) b[at + n] = static_cast<BYTE>(v >> (8 * n));
}
void PutText(std::vector<BYTE>& b, size_t at, std::u16string_view text) {
  // The comma keeps the write and the step to the next unit in one loop body. No terminator is
  // written, so the text relies on the buffer being zero behind it.
  for (char16_t c : text) Put16(b, at, c), at += 2;
}

/// The public part and the first private items as the Part gives them.
std::vector<BYTE> ExpectedDevmodeStart(bool colour) {
  // Fields not set below are expected to be zero. The 288 bytes end with item 259, which takes 64
  // bytes from 224, and stop just before item 260.
  std::vector<BYTE> b(288, 0);
  PutText(b, 0, colour ? u"QV Ravelline Color 1" : u"QV Ravelline 3");  // dmDeviceName
  Put16(b, 64, 0x0401);                                                 // dmSpecVersion
  Put16(b, 66, 0x5230);                                                 // dmDriverVersion
  // The private part starts right behind these 220 bytes, which is why item 257 has offset 220.
  // With the 1384 extra bytes the whole structure takes 1604.
  Put16(b, 68, 220);                                                    // dmSize
  Put16(b, 70, 1384);                                                   // dmDriverExtra
  Put32(b, 72, 0x0781FF13);                                             // dmFields
  Put16(b, 76, 1);                                                      // dmOrientation
  Put16(b, 78, 9);                                                      // dmPaperSize: A4
  Put16(b, 80, 2970);                                                   // dmPaperLength
  Put16(b, 82, 2100);                                                   // dmPaperWidth
  Put16(b, 84, 100);                                                    // dmScale
  Put16(b, 86, 1);                                                      // dmCopies
  Put16(b, 88, 15);                                                     // dmDefaultSource
  Put16(b, 90, colour ? 300 : 600);                                     // dmPrintQuality
  Put16(b, 92, colour ? 2 : 1);                                         // dmColor
  Put16(b, 94, 1);                                                      // dmDuplex
  Put16(b, 96, colour ? 300 : 600);                                     // dmYResolution
  Put16(b, 98, 3);                                                      // dmTTOption
  Put16(b, 100, 1);                                                     // dmCollate
  PutText(b, 102, u"A4");                                               // dmFormName
  Put32(b, 188, 1);                                                     // dmICMMethod
  Put32(b, 192, 1);                                                     // dmICMIntent
  Put32(b, 196, 1);                                                     // dmMediaType
  Put16(b, 220, 0x5230);  // item 257, structure version
  Put16(b, 222, 8644);    // item 258, driver version
  PutText(b, 224, colour ? u"QV Ravelline Color 1" : u"QV Ravelline 3");  // item 259
  return b;
}

TEST(ItemTablesTest, KindZeroBlocksAreTheModelsDevmodes) {
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "black and white");
    const RenderPDev pdev = ModelContext(colour);
    // Item 1 is of kind 0 and has offset 0, so its block is the DEVMODE itself.
    const BYTE* block = BlockOf(pdev, 1);
    const std::vector<BYTE> expected = ExpectedDevmodeStart(colour);
    EXPECT_EQ(std::vector<BYTE>(block, block + expected.size()), expected);
  }
}

// Finds the items whose default bytes differ between the models and expects exactly the listed
// set, so a default changed for one model alone shows up even if no other test names the item.
TEST(ItemTablesTest, OnlyThePartsItemsDifferBetweenTheModels) {
  const RenderPDev colour = ModelContext(true), bw = ModelContext(false);
  std::set<WORD> differing;
  for (DWORD id = 1; id <= 0xFFFF; ++id) {
    ItemInfo c, b;
    // The lookup has to come first, since c is filled only when it succeeds. Flag items are left
    // out because they read a whole word that other items share, and one changed bit would list
    // them all.
    if (!ItemFindDescriptor(&colour, static_cast<WORD>(id), &c) || ItemIsFlag(c.id) ||
        c.storedType == kItemTypeBinary)
      continue;
    ASSERT_TRUE(ItemFindDescriptor(&bw, c.id, &b));
    // The size comes from the stored type. With the reported width, a one-byte item reported as
    // type 3 would be compared together with the byte behind it and could seem to differ when only
    // its neighbour does.
    const size_t bytes = c.storedType == kItemTypeText    ? c.maxLength
                         : c.storedType == kItemTypeUInt8 ? 1
                         : c.storedType == kItemTypeInt16 || c.storedType == kItemTypeUInt16 ? 2
                                                                                             : 4;
    if (std::memcmp(c.defaultValue, b.defaultValue, bytes) != 0) differing.insert(c.id);
  }
  const std::set<WORD> expected = {1,   14,  15,  20,   21,   259,  261,  270, 271,
                                   345, 350, 455, 5121, 5137, 5150, 5186, 8205};
  EXPECT_EQ(differing, expected);

  struct Value {
    WORD id;
    DWORD colour, bw;
  };
  // Item 4129 is a flag item, so the walk above skipped it and the set does not name it. Its words
  // 0x7FF and 0x7FE differ in bit 0 only.
  for (const Value& v :
       {Value{14, 0x2012C, 0x10258}, Value{15, 2, 1}, Value{20, 300, 600}, Value{21, 300, 600},
        Value{261, 0x20086940, 0x20080940}, Value{270, 0, 1}, Value{271, 264, 1}, Value{345, 0, 1},
        Value{350, 200, 300}, Value{455, 3, 0}, Value{5137, 1, 3}, Value{5186, 1, 0},
        Value{8205, 0x01020008, 0x01010904}, Value{4129, 0x7FF, 0x7FE}}) {
    SCOPED_TRACE(v.id);
    const ItemInfo c = Describe(colour, v.id), b = Describe(bw, v.id);
    // Flag items are read as the whole four-byte word, and items stored in one byte as that byte,
    // even where the reported width is 2.
    const DWORD width = ItemIsFlag(v.id) ? 4 : c.storedType == kItemTypeUInt8 ? 1 : c.width;
    EXPECT_EQ(Number(c.defaultValue, width), v.colour);
    EXPECT_EQ(Number(b.defaultValue, width), v.bw);
  }
  // The words of the flag items 1326, 1327 (item 261) and 4129 set for the colour model only.
  EXPECT_NE(Number(Describe(colour, 1326).defaultValue, 4) & (1u << 13), 0u);
  // The word of item 261 is 0x20086940 for colour and 0x20080940 for black and white. Bits 13 and
  // 14 are set in the first and clear in the second, and the other bits agree.
  EXPECT_EQ(Number(Describe(bw, 1327).defaultValue, 4) & (1u << 14), 0u);
  EXPECT_EQ(Describe(colour, 1326).offset, 292u);
}

TEST(ItemTablesTest, TextDefaultsOfThePart) {
  const RenderPDev colour = ModelContext(true), bw = ModelContext(false);
  const ItemInfo folder = Describe(colour, 1829);
  EXPECT_EQ(TextAt(folder.defaultValue, folder.maxLength), u"C:\\Obrenta\\form");
  // Compares the addresses, not the text: both models must point to the same bytes.
  EXPECT_EQ(Describe(bw, 1829).defaultValue, folder.defaultValue);  // block C is shared
  for (WORD id : {WORD{5121}, WORD{5150}}) {
    const ItemInfo c = Describe(colour, id), b = Describe(bw, id);
    EXPECT_EQ(TextAt(c.defaultValue, c.maxLength), u"") << id;
    EXPECT_EQ(TextAt(b.defaultValue, b.maxLength), u"UnknownUser") << id;
  }
  EXPECT_EQ(Number(Describe(colour, 1856).defaultValue, 2), 1000u);
}

TEST(ItemTablesTest, TextDefaultsAreTerminatedWithinTheirLength) {
  for (bool model : {true, false}) {
    const RenderPDev pdev = ModelContext(model);
    for (DWORD id = 1; id <= 0xFFFF; ++id) {
      ItemInfo info;
      if (!ItemFindDescriptor(&pdev, static_cast<WORD>(id), &info) ||
          info.storedType != kItemTypeText)
        continue;
      // Has to stop the test, because with a shorter length the next line would read in front of
      // the value.
      ASSERT_GE(info.maxLength, 2) << id;
      // Looks at the last unit of the field, not at the end of the text. For item 1 with its 64
      // bytes these are bytes 62 and 63, which leaves room for 31 characters.
      EXPECT_EQ(Number(info.defaultValue + info.maxLength - 2, 2), 0u) << id;
    }
  }
}

}  // namespace
