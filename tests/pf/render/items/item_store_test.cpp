// tests/pf/render/items/item_store_test.cpp - reading and writing device items through a
// PDEV object of the sample printer

#include "render_pdev_base.h"

#include "qvrender/rm_items.h"

#include "host/system.h"
#include "win/memory.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Qvpf;

// Reads and writes device items by number and checks which source answers. A captured job value
// comes before the printer's manager, and where the manager has no answer the built-in default of
// the colour or monochrome model is used, then a fixed fall-back. An item that does not apply
// under the current settings reads as zero. Tests change the printer through Set, or rebuild it
// with other keys through Start, and then use ItemRead or the typed getters. The last group covers
// the "*RM" keys, whose colour class decides which model's defaults apply once it is stored in the
// record.
class ItemStoreTest : public rendertest::RenderPDevTest {
 protected:
  /// ItemRead with the descriptor's type and width; the value as a number.
  static bool Read(const RenderPDev* pdev, WORD id, DWORD* value, WORD* type = nullptr) {
    // Zero for type and length asks ItemRead to fill in the item's own type and width.
    WORD t = 0;
    DWORD length = 0;
    BYTE buffer[8] = {};
    if (ItemRead(id, pdev, &t, &length, buffer) != kItemOk) return false;
    DWORD v = 0;
    // Starting from zero and copying at most four bytes extends narrow values with zeros, so a
    // 16-bit -2 comes out as 0xFFFE.
    std::memcpy(&v, buffer, length < 4 ? length : 4);
    *value = v;
    if (type != nullptr) *type = t;
    return true;
  }
  DWORD Value(WORD id) {
    // A failed read leaves this marker, which cannot be mistaken for a real zero.
    DWORD v = 0xDEADBEEF;
    EXPECT_TRUE(Read(&m_pdev, id, &v)) << id;
    return v;
  }
  static std::u16string Text(const RenderPDev* pdev, WORD id) {
    WORD t = 0;
    DWORD length = 0;
    // For a text, ItemRead stores a pointer here, not characters. The pointer is not freed by the
    // reader; the string returned is a copy.
    const WCHAR* text = nullptr;
    EXPECT_EQ(ItemRead(id, pdev, &t, &length, &text), kItemOk) << id;
    EXPECT_EQ(t, kItemTypeText);
    EXPECT_NE(text, nullptr);
    return text != nullptr ? std::u16string(text) : u"(null)";
  }
};

// --- The Part's edge cases through the manager, as a table --------------------------------

enum class Reader { Read, OrDefault };

struct StoreCase {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  // Features and options set in this order before the read; an empty list keeps the printer as the
  // fixture made it.
  std::vector<std::pair<const char*, const char*>> settings;
  WORD id;
  Reader reader;
  DWORD expected;
};

// Rows with the suffix OrDefault repeat a situation through the second reader, since both must
// agree. Item 346 is zero at 300 dpi although the manager holds 7, and keeps the 7 at 600 dpi.
// Item 8205 ignores the manager for print type 1; for type 0 it returns the manager's 33554432,
// which is 0x02000000. Items 392 and 1307 are set to nonzero values, so a zero can only come from
// the rule that they do not apply.
const StoreCase kStoreCases[] = {
    // No adapter serves 350: the colour model's built-in default.
    {"UnservedItemGivesBuiltinDefault", {}, 350, Reader::Read, 200},
    // Bits 13 and 14 of the default word 261 are set, but flag items have no default.
    {"UnservedFlagItemGivesZero", {}, 1326, Reader::Read, 0},
    {"Item346IsZeroAt300Dpi",
     {{"PrintQualityLevel", "Res300"}, {"RenderResolutionMode", "7"}},
     346,
     Reader::Read,
     0},
    {"Item346IsZeroAt300DpiOrDefault",
     {{"PrintQualityLevel", "Res300"}, {"RenderResolutionMode", "7"}},
     346,
     Reader::OrDefault,
     0},
    {"Item346KeptAt600Dpi",
     {{"PrintQualityLevel", "Res600"}, {"RenderResolutionMode", "7"}},
     346,
     Reader::Read,
     7},
    {"Item8205ForPrintType1",
     {{"RenderPrintType", "1"}, {"RenderProtocolClass", "33554432"}},
     8205,
     Reader::Read,
     0x01010802},
    {"Item8205FromManagerForPrintType0",
     {{"RenderPrintType", "0"}, {"RenderProtocolClass", "33554432"}},
     8205,
     Reader::Read,
     0x02000000},
    {"Item392NotApplicableInMonochrome",
     {{"OutputColor", "Gray"}, {"RenderCyanLow", "77"}},
     392,
     Reader::Read,
     0},
    {"Item392NotApplicableInMonochromeOrDefault",
     {{"OutputColor", "Gray"}, {"RenderCyanLow", "77"}},
     392,
     Reader::OrDefault,
     0},
    {"Item392FromManagerInColour",
     {{"OutputColor", "Auto"}, {"RenderCyanLow", "77"}},
     392,
     Reader::Read,
     77},
    {"Item392FromManagerInColourOrDefault",
     {{"OutputColor", "Auto"}, {"RenderCyanLow", "77"}},
     392,
     Reader::OrDefault,
     77},
    {"Item1307ApplicableForQuality264",
     {{"RenderImageQuality", "264"}, {"RenderObjectColor", "5"}},
     1307,
     Reader::Read,
     5},
    {"Item1307NotApplicableForQuality1",
     {{"RenderImageQuality", "1"}, {"RenderObjectColor", "5"}},
     1307,
     Reader::Read,
     0},
    {"Item1307NotApplicableForQuality1OrDefault",
     {{"RenderImageQuality", "1"}, {"RenderObjectColor", "5"}},
     1307,
     Reader::OrDefault,
     0},
    {"Item29244WithoutAnswer", {}, 29244, Reader::Read, 10000},
    {"Item29245WithoutAnswerOrDefault", {}, 29245, Reader::OrDefault, 10000},
};

class ItemStoreCaseTest : public ItemStoreTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(ItemStoreCaseTest, ReadsThePartsValue) {
  const StoreCase& c = GetParam();
  for (const auto& [feature, option] : c.settings) Set(feature, option);
  if (c.reader == Reader::Read) {
    EXPECT_EQ(Value(c.id), c.expected);
  } else {
    ItemInfo info;
    // An item without a descriptor is read as 32 bits; info is used only when the lookup
    // succeeded.
    const WORD type = ItemFindDescriptor(&m_pdev, c.id, &info) ? info.type : WORD{kItemTypeUInt32};
    EXPECT_EQ(ItemGetValueOrDefault(&m_pdev, c.id, type, ItemTypeWidth(type)), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Sample, ItemStoreCaseTest, ::testing::ValuesIn(kStoreCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ItemStoreTest, CapturedItemKeepsItsValueAfterAWrite) {
  Set("PrintQualityLevel", "Res600");
  // Takes the values as they are now, 600 for item 20. Later reads of a captured item use this
  // copy until the next ItemSnapshotLoad.
  ItemSnapshotLoad(&m_pdev, true);
  EXPECT_EQ(m_pdev.jobFlags & kJobOverridesLoaded, kJobOverridesLoaded);
  const DWORD dpi300 = 300;
  ASSERT_EQ(ItemWrite(20, &m_pdev, &dpi300), kItemOk);
  EXPECT_EQ(Mgr().settings["PrintQualityLevel"], "Res300");  // the manager took it
  WORD type = 0;
  // The manager already holds 300, yet the reads still give the captured 600, through ItemRead and
  // the getter alike. A job thus sees one steady value even after it writes.
  EXPECT_EQ(Value(20), 600u);
  EXPECT_EQ(ItemGetInt16(&m_pdev, 20), 600);
  DWORD v = 0;
  ASSERT_TRUE(Read(&m_pdev, 20, &v, &type));
  EXPECT_EQ(type, kItemTypeInt16);
  // A new capture sees the written value; a reset forgets all captures.
  ItemSnapshotLoad(&m_pdev, true);
  EXPECT_EQ(Value(20), 300u);
  ItemSnapshotLoad(&m_pdev, false);
  EXPECT_EQ(m_pdev.jobFlags & kJobOverridesLoaded, 0u);
  // After the reset the manager is asked again, so a change shows at once without a new capture.
  Set("PrintQualityLevel", "Res600");
  EXPECT_EQ(Value(20), 600u);
}

TEST_F(ItemStoreTest, OverrideListStartsWithThePartsTwelveItems) {
  // Setting the flag by hand proves that the load with false clears it.
  m_pdev.jobFlags = kJobOverridesLoaded;
  ItemSnapshotLoad(&m_pdev, false);
  struct Entry {
    WORD id, type;
    DWORD value;
  };
  // Columns are the item, its type and its initial value. The order matters, because the entries
  // are compared by position.
  const Entry expected[] = {{455, 8, 3},  {270, 8, 0},  {454, 8, 0},  {1335, 1, 0},
                            {346, 8, 11}, {20, 2, 600}, {21, 2, 600}, {292, 8, 2},
                            {17, 2, 3},   {1307, 1, 0}, {467, 8, 0},  {291, 8, 0}};
  for (size_t n = 0; n < std::size(expected); ++n) {
    const ItemOverride& e = m_pdev.itemOverrides[n];
    DWORD value = 0;
    std::memcpy(&value, e.value, 4);
    // With valid at 0 the entry's value is not used to answer reads, even though it is filled in.
    EXPECT_EQ(e.valid, 0u) << n;
    EXPECT_EQ(e.id, expected[n].id) << n;
    EXPECT_EQ(e.type, expected[n].type) << n;
    EXPECT_EQ(value, expected[n].value) << n;
  }
  // The first entry after the twelve has item number 0.
  EXPECT_EQ(m_pdev.itemOverrides[12].id, 0);
  EXPECT_EQ(m_pdev.jobFlags, 0u);
  // Entries not captured do not answer: item 346 comes from its default, zeroed at 300 dpi.
  EXPECT_EQ(Value(346), 0u);
}

TEST_F(ItemStoreTest, CaptureTakesTheDescriptorsType) {
  Set("OutputColor", "Gray");
  ItemSnapshotLoad(&m_pdev, true);
  // Entry 1 starts as type 8 in the initial list; the capture replaces that with the type from the
  // descriptor.
  const ItemOverride& e = m_pdev.itemOverrides[1];
  ASSERT_EQ(e.id, 270);
  EXPECT_EQ(e.valid, 1u);
  EXPECT_EQ(e.type, kItemTypeUInt16);  // stored as a byte, reported as 16-bit
  EXPECT_EQ(e.value[0], 1);
  // A length of 1 to 4 bytes takes that many bytes of the captured value.
  WORD type = kItemTypeUInt32;
  // The caller's nonzero type and length are kept as given, so one byte is copied and the other
  // three stay 9.
  DWORD length = 1;
  BYTE value[4] = {9, 9, 9, 9};
  ASSERT_EQ(ItemRead(270, &m_pdev, &type, &length, value), kItemOk);
  EXPECT_EQ(value[0], 1);
  EXPECT_EQ(value[1], 9);
  EXPECT_EQ(type, kItemTypeUInt32);
}

TEST_F(ItemStoreTest, TextsComeFromTheManagerElseTheDefaultNeverNull) {
  EXPECT_EQ(Text(&m_pdev, 1), u"Ravelline TQ7140");  // dmDeviceName of the job's DEVMODE
  EXPECT_EQ(Text(&m_pdev, 1829), u"C:\\Obrenta\\form");
  EXPECT_EQ(Text(&m_pdev, 5121), u"");  // the colour model's empty default
  WORD type = 0;
  DWORD length = 0;
  const WCHAR* text = nullptr;
  ASSERT_EQ(ItemRead(1829, &m_pdev, &type, &length, &text), kItemOk);
  // The length is in bytes with the terminating null: 15 characters of 2 bytes plus 2 make 32.
  EXPECT_EQ(length, 2u * 15 + 2);
  // A text that nobody knows: the empty text, though the read fails.
  type = kItemTypeText;
  length = 8;
  text = nullptr;
  EXPECT_EQ(ItemRead(29299, &m_pdev, &type, &length, &text), kItemFailed);
  // The pointer itself is compared. A failed text read hands out the shared empty text, so a
  // caller that ignores the result still has a string to read.
  ASSERT_EQ(text, ItemEmptyText());
  EXPECT_EQ(text[0], 0);
}

// Item 340 (the overlay form's name) is a text the manager gives, though its built-in
// default is a 16-bit number: a text read gets the manager's string or none, never the
// number taken for a pointer, whatever the manager answers as a number.
TEST_F(ItemStoreTest, TextReadOfAnItemWithANumberDefault) {
  struct Case {
    const char* name;
    const char16_t* text;  // the manager's text, or none
    bool number;           // the manager also answers a number (1)
  };
  const Case cases[] = {
      {"managerText", u"Logo", true},
      {"numberOnly", nullptr, true},
      {"nothing", nullptr, false},
  };
  for (const Case& c : cases) {
    // Both answers are removed first, or one case's text or number would carry over to the next.
    Mgr().texts.erase(340);
    Mgr().items.erase(340);
    if (c.text != nullptr) Mgr().texts[340] = c.text;
    if (c.number) Mgr().items[340] = 1;
    // ItemGetValue returns the text pointer as an integer, and null when there is none. ItemRead
    // differs in that it fails and gives the empty text.
    const auto* got = reinterpret_cast<const WCHAR*>(ItemGetValue(&m_pdev, 340, kItemTypeText));
    WORD type = kItemTypeText;
    // For a text the length passed in is the size of the pointer, not of the string.
    DWORD length = sizeof(const WCHAR*);
    const WCHAR* read = nullptr;
    const int rc = ItemRead(340, &m_pdev, &type, &length, &read);
    if (c.text != nullptr) {
      ASSERT_NE(got, nullptr) << c.name;
      EXPECT_EQ(std::u16string(got), c.text) << c.name;
      EXPECT_EQ(rc, kItemOk) << c.name;
      EXPECT_EQ(read, got) << c.name;
    } else {
      EXPECT_EQ(got, nullptr) << c.name;
      EXPECT_EQ(rc, kItemFailed) << c.name;
      EXPECT_EQ(read, ItemEmptyText()) << c.name;
    }
    // A number read still follows the descriptor.
    type = 0;
    length = 0;
    BYTE value[8] = {};
    ASSERT_EQ(ItemRead(340, &m_pdev, &type, &length, value), kItemOk) << c.name;
    EXPECT_EQ(type, kItemTypeUInt16) << c.name;
    // When the manager gives no number the read still succeeds, with the built-in default of 0.
    EXPECT_EQ(value[0], c.number ? 1 : 0) << c.name;
  }
}

TEST_F(ItemStoreTest, WritesTextAndBinaryWithoutEffect) {
  const std::u16string before = Text(&m_pdev, 259);
  const DWORD v = 1;
  // Writes to a text or binary item report success but store nothing, so kItemOk does not prove
  // that the value changed.
  EXPECT_EQ(ItemWrite(259, &m_pdev, &v), kItemOk);
  EXPECT_EQ(ItemWrite(304, &m_pdev, &v), kItemOk);
  EXPECT_EQ(Text(&m_pdev, 259), before);
  // Writes that do fail: an item nobody knows, a missing context and a missing value.
  EXPECT_EQ(ItemWrite(289, &m_pdev, &v), kItemFailed);  // unknown
  EXPECT_EQ(ItemWrite(350, nullptr, &v), kItemFailed);  // no manager
  EXPECT_EQ(ItemWrite(20, &m_pdev, nullptr), kItemFailed);
}

TEST_F(ItemStoreTest, BinaryItemsReadAsZeroBytes) {
  WORD type = 0;
  DWORD length = 0;
  BYTE block[92];
  // A nonzero pattern makes sure that the zeros checked below were written by the read.
  std::memset(block, 0xAA, sizeof block);
  ASSERT_EQ(ItemRead(304, &m_pdev, &type, &length, block), kItemOk);
  EXPECT_EQ(type, kItemTypeBinary);
  type = kItemTypeBinary;
  length = 92;
  // With type and length given, the read must clear all 92 bytes.
  ASSERT_EQ(ItemRead(357, &m_pdev, &type, &length, block), kItemOk);
  for (BYTE b : block) ASSERT_EQ(b, 0);
}

TEST_F(ItemStoreTest, GettersWidenByType) {
  Set("RenderCyanLow", "-2");
  Set("OutputColor", "Auto");
  // One stored -2 is read at several widths. Unsigned types extend with zeros, giving 0xFFFFFFFE,
  // 0xFFFE and 0xFE, while the signed ones keep -2 even in a wider result.
  EXPECT_EQ(ItemGetDword(&m_pdev, 392), 0xFFFFFFFEu);
  EXPECT_EQ(ItemGetValue(&m_pdev, 392, kItemTypeUInt32), 0xFFFFFFFEu);
  EXPECT_EQ(static_cast<LONG_PTR>(ItemGetValue(&m_pdev, 392, kItemTypeInt32)), -2);
  EXPECT_EQ(ItemGetUInt16(&m_pdev, 392), 0xFFFE);
  EXPECT_EQ(ItemGetInt16(&m_pdev, 392), -2);
  EXPECT_EQ(ItemGetValue(&m_pdev, 392, kItemTypeUInt8), 0xFEu);
  EXPECT_EQ(ItemGetValue(&m_pdev, 392, kItemTypeBinary), 0u);  // refused code
  EXPECT_EQ(ItemGetValue(&m_pdev, 392, 7), 0u);
  const auto* text = reinterpret_cast<const WCHAR*>(ItemGetValue(&m_pdev, 1829, kItemTypeText));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), u"C:\\Obrenta\\form");
  EXPECT_EQ(ItemGetFlags6(&m_pdev), m_devobj.pPublicDM->dmFields);
}

TEST_F(ItemStoreTest, AdjustmentItemsFollowTheIcmMode) {
  Set("OutputColor", "Auto");
  // In colour, modes 2 and 4 let both items apply and mode 3 does not. Switching to Gray
  // afterwards separates them: 273 looks only at the mode, while 278 needs colour as well.
  for (const char* mode : {"2", "4"}) {
    Set("RenderIcmMode", mode);
    EXPECT_EQ(ItemCheckApplicable(&m_pdev, 273), 1) << mode;
    EXPECT_EQ(ItemCheckApplicable(&m_pdev, 278), 1) << mode;
  }
  Set("RenderIcmMode", "3");
  EXPECT_EQ(ItemCheckApplicable(&m_pdev, 273), 0);
  EXPECT_EQ(ItemCheckApplicable(&m_pdev, 1832), 0);
  Set("RenderIcmMode", "2");
  Set("OutputColor", "Gray");
  EXPECT_EQ(ItemCheckApplicable(&m_pdev, 273), 1);  // 293 alone
  EXPECT_EQ(ItemCheckApplicable(&m_pdev, 278), 0);  // 270 and 293
  EXPECT_EQ(ItemCheckApplicable(&m_pdev, 350), 1);  // no rule
}

TEST_F(ItemStoreTest, OrDefaultGivesNoValueForAFailedRead) {
  // kItemNoValue lets a caller tell a failed read from an item whose value is zero.
  EXPECT_EQ(ItemGetValueOrDefault(&m_pdev, 29299, kItemTypeText, 8), kItemNoValue);
  EXPECT_EQ(ItemGetValueOrDefault(&m_pdev, 350, 11, 4), kItemNoValue);  // no such type
}

// --- Without a manager: built-in defaults and fall-backs ------------------------------------

TEST_F(ItemStoreTest, WithoutAManagerTheColourModelAnswers) {
  // A newly built record reads as the colour model. Setting its colour code to 1 changes the
  // defaults, such as 300 to 600 for item 20.
  RenderPDev bare;  // no PDEV object
  DWORD v = 0;
  ASSERT_TRUE(Read(&bare, 20, &v));
  EXPECT_EQ(v, 300u);
  ASSERT_TRUE(Read(&bare, 8205, &v));
  EXPECT_EQ(v, 0x01020008u);
  EXPECT_EQ(Text(&bare, 259), u"QV Ravelline Color 1");
  bare.colorDeviceCode = 1;
  ASSERT_TRUE(Read(&bare, 20, &v));
  EXPECT_EQ(v, 600u);
  ASSERT_TRUE(Read(&bare, 8205, &v));
  EXPECT_EQ(v, 0x01010904u);
  EXPECT_EQ(Text(&bare, 259), u"QV Ravelline 3");
  EXPECT_EQ(Text(&bare, 5121), u"UnknownUser");
  // No record at all reads as the colour model; a record with a broken signature too.
  ASSERT_TRUE(Read(nullptr, 20, &v));
  EXPECT_EQ(v, 300u);
  // The code is still 1, so the return to 300 shows that a record with a damaged signature is not
  // consulted for its code.
  bare.endSignature = 0;
  ASSERT_TRUE(Read(&bare, 20, &v));
  EXPECT_EQ(v, 300u);
}

TEST_F(ItemStoreTest, RefusedDefaultsFallBackToZero) {
  RenderPDev bare;
  DWORD v = 0xFF;
  // The block holds 0x2012C for item 14 and 5 for item 311 (its words 596 and 600 differ).
  for (WORD id : {WORD{14}, WORD{311}, WORD{1326}, WORD{392}}) {
    ASSERT_TRUE(Read(&bare, id, &v)) << id;
    EXPECT_EQ(v, 0u) << id;
  }
  // Item 270 has a default (0 for the colour model), so the fall-back's 1 is not used.
  ASSERT_TRUE(Read(&bare, 270, &v));
  EXPECT_EQ(v, 0u);
}

TEST_F(ItemStoreTest, ByteDefaultsReportedAs16BitsKeepTheirNeighbourOut) {
  RenderPDev bare;
  DWORD v = 0xFF;
  WORD type = 0;
  // Reading two bytes at 378 would pull in the neighbour's 1 and give 0x0100. Only the stored byte
  // may be taken and then widened.
  ASSERT_TRUE(Read(&bare, 294, &v, &type));  // one byte at 378, item 295 (1) at 379
  EXPECT_EQ(type, kItemTypeUInt16);
  EXPECT_EQ(v, 0u);
  ASSERT_TRUE(Read(&bare, 295, &v));
  EXPECT_EQ(v, 1u);
}

TEST_F(ItemStoreTest, FallbackValuesByType) {
  // The result covers both outputs. A length of 0 is replaced by the width of the type, 2 for type
  // 3 and 4 for type 0, while a nonzero length stays. Refused types leave the buffer and the
  // length untouched.
  struct Case {
    WORD id, type;
    DWORD length;
    int result;
    DWORD value;
    DWORD length_out;
  };
  const Case cases[] = {
      {270, 3, 2, kItemOk, 1, 2},
      {270, 3, 0, kItemOk, 1, 2},
      {29244, 0, 0, kItemOk, 10000, 4},
      {29245, 3, 2, kItemOk, 10000, 2},
      {5, 5, 4, kItemOk, 0, 4},
      {5, 10, 4, kItemOk, 0, 4},
      {5, 8, 1, kItemOk, 0, 1},
      {5, 6, 8, kItemFailed, 0xAAAAAAAA, 8},
      {5, 9, 92, kItemFailed, 0xAAAAAAAA, 92},
      {5, 11, 4, kItemFailed, 0xAAAAAAAA, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << "/" << c.type);
    DWORD value = 0xAAAAAAAA;
    DWORD length = c.length;
    ASSERT_EQ(ItemFallbackValue(c.id, c.type, &length, &value), c.result);
    // Only the bytes within the length are compared: 2 bytes give the mask 0xFFFF. Four bytes need
    // their own branch, since shifting a 32-bit value by 32 is undefined.
    const DWORD mask = c.length_out >= 4 ? 0xFFFFFFFF : (1u << (8 * c.length_out)) - 1;
    EXPECT_EQ(value & mask, c.value & mask);
    EXPECT_EQ(length, c.length_out);
  }
  DWORD wide = 0xAAAAAAAA, length = 1;
  // 10000 is 0x2710, so with a length of 1 only its low byte 0x10 is written, although type 5 is
  // wider.
  ASSERT_EQ(ItemFallbackValue(29244, 5, &length, &wide), kItemOk);  // never past the length
  EXPECT_EQ(wide, 0xAAAAAA10u);
}

TEST_F(ItemStoreTest, NotApplicableValuesByWidth) {
  BYTE value[8];
  // The item's number alone decides how many bytes are cleared. The 0xAA pattern reveals a write
  // that is too short or too long.
  auto check = [&](WORD id, size_t zeroed) {
    std::memset(value, 0xAA, sizeof value);
    EXPECT_EQ(ItemNotApplicableValue(id, value), 0u);
    for (size_t n = 0; n < sizeof value; ++n)
      EXPECT_EQ(value[n], n < zeroed ? 0 : 0xAA) << id << " byte " << n;
  };
  check(273, 4);
  check(392, 4);
  check(1318, 4);
  check(274, 2);
  check(291, 2);
  check(454, 1);
  // This item is cleared at the size of a pointer, so a caller's buffer must have room for one.
  check(1832, sizeof(void*));
  // An item without a rule leaves the buffer untouched, though the function still returns 0.
  check(350, 0);
}

// --- The "*RM" keys ---------------------------------------------------------------------

TEST_F(ItemStoreTest, ColourClassFromTheDescription) {
  BYTE code = 0;
  // The "*RM" readers return 0 for success and 1 for failure. The sample's own description gives
  // code 2.
  ASSERT_EQ(RmGetColorDeviceCode(&m_pdev, &code), 0);
  EXPECT_EQ(code, 2);
  Start(true, "*RMColorDevice: \"COLORONLY\"\n");
  ASSERT_EQ(RmGetColorDeviceCode(&m_pdev, &code), 0);
  EXPECT_EQ(code, 18);
  // Reading the key does not change the record. The code has to be stored before item reads follow
  // it.
  m_pdev.colorDeviceCode = code;
  EXPECT_EQ(Value(20), 300u);  // the colour model's blocks
  Start(true, "*RMColorDevice: \"BW\"\n");
  ASSERT_EQ(RmGetColorDeviceCode(&m_pdev, &code), 0);
  EXPECT_EQ(code, 1);
  // Code 1 selects the monochrome model, so the same item changes from 300 to 600.
  m_pdev.colorDeviceCode = code;
  EXPECT_EQ(Value(20), 600u);
  EXPECT_EQ(Text(&m_pdev, 5121), u"UnknownUser");
  code = 7;
  Start(true, "*RMColorDevice: \"Color\"\n");
  // A value that matches no known class fails and leaves the caller's 7 in place.
  EXPECT_EQ(RmGetColorDeviceCode(&m_pdev, &code), 1);
  EXPECT_EQ(code, 7);
}

TEST_F(ItemStoreTest, WithoutTheKeysTheColourModelAnswers) {
  // The printer now has no "*RM" keys. Each reader reports failure and leaves its output as it
  // was, while item reads go on with the colour model's defaults.
  Start(false);
  BYTE code = 9;
  EXPECT_EQ(RmGetColorDeviceCode(&m_pdev, &code), 1);
  EXPECT_EQ(code, 9);
  EXPECT_EQ(RmGetDeviceMode(&m_pdev, &code), 1);
  LPWSTR name = nullptr;
  EXPECT_EQ(RmGetLibraryFileName(&m_pdev, kRmLibraryKelm, &name), 1);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(Value(20), 300u);
}

TEST_F(ItemStoreTest, DeviceModeIsComparedExactly) {
  BYTE mode = 9;
  ASSERT_EQ(RmGetDeviceMode(&m_pdev, &mode), 0);
  EXPECT_EQ(mode, 0);
  // Each round rebuilds the printer with one key text, because the mode is read from the
  // description.
  for (const auto& [text, expected] :
       {std::pair{"DIRECTFAX", 1}, {"PRINTER_MN", 2}, {"MF_MN", 3}}) {
    Start(true, ("*RMDeviceMode: \"" + std::string(text) + "\"\n").c_str());
    ASSERT_EQ(RmGetDeviceMode(&m_pdev, &mode), 0) << text;
    EXPECT_EQ(mode, expected);
  }
  // Lower case does not match, so the call fails and the 9 set just before remains.
  Start(true, "*RMDeviceMode: \"printer\"\n");
  mode = 9;
  EXPECT_EQ(RmGetDeviceMode(&m_pdev, &mode), 1);
  EXPECT_EQ(mode, 9);
}

TEST_F(ItemStoreTest, LibraryFileNamesByKind) {
  for (const auto& [kind, expected] : {std::pair{kRmLibraryKelm, u"kelm.dll"},
                                       {kRmLibraryKelmIF, u"kelmif.dll"},
                                       {kRmLibraryMMR, u"qvmmr.dll"}}) {
    LPWSTR name = nullptr;
    ASSERT_EQ(RmGetLibraryFileName(&m_pdev, kind, &name), 0) << kind;
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::u16string(name), expected);
    // Each successful call allocates a new string, and the caller frees it.
    GlobalFree(name);
  }
  LPWSTR name = nullptr;
  // An unknown kind and a null context both fail without setting the name, so there is nothing to
  // free.
  EXPECT_EQ(RmGetLibraryFileName(&m_pdev, 2, &name), 1);
  EXPECT_EQ(RmGetLibraryFileName(nullptr, kRmLibraryKelm, &name), 1);
  EXPECT_EQ(name, nullptr);
}

TEST_F(ItemStoreTest, WindowsXPOrLater) {
  struct Case {
    DWORD major, minor;
    bool expected;
  };
  // The limit is 5.1, and the major number is compared first: 4.90 is too old despite its high
  // minor number, and 6.0 qualifies although its minor number is below 1.
  for (const Case& c : {Case{5, 0, false}, Case{5, 1, true}, Case{5, 2, true}, Case{4, 90, false},
                        Case{6, 0, true}, Case{10, 0, true}}) {
    host::setOsVersion(c.major, c.minor, 1000);
    EXPECT_EQ(RmIsWindowsXPOrLater(), c.expected) << c.major << "." << c.minor;
  }
}

}  // namespace
