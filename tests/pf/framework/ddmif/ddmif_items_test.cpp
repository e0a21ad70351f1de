// tests/pf/framework/ddmif/ddmif_items_test.cpp - item blocks over a scripted item set
#include "ddmif/sample_ddmif.h"

#include <map>
#include <utility>

namespace ddmiftest {
namespace {

using Qvpf::kDdmIfFailed;
using Qvpf::kDdmIfOk;

/// A real manager whose items are scripted: ids, types, sizes and integer values, with
/// every item write recorded in order.
class ScriptedItems : public Qvpf::CDeviceModelMgrDdm {
 public:
  // One scripted item. The golden block shows how type is encoded: 0 comes out as block type 1
  // (integer), 1 as type 2 (text) and 2 as type 3 (font). size is what GetItemType returns, and
  // value or text is used according to the type.
  struct Item {
    int32_t type;
    int32_t size;
    int32_t value;
    std::string text;
  };
  std::vector<std::pair<uint16_t, Item>> items;
  // Writes are kept in call order, repeats included, so a test can check the sequence as well as
  // the final state.
  std::vector<std::pair<uint16_t, int32_t>> valueWrites;
  std::vector<std::pair<uint16_t, std::string>> textWrites;
  std::vector<std::pair<uint16_t, std::string>> fontWrites;

  // Returns a pointer into the items vector, so a later push_back can leave it dangling. With
  // duplicate ids the first one is found.
  Item* Find(uint16_t id) {
    for (auto& [itemId, item] : items) {
      if (itemId == id) return &item;
    }
    return nullptr;
  }
  void GetItemIds(std::vector<uint16_t>& ids) override {
    for (const auto& entry : items) ids.push_back(entry.first);
  }
  // The item's size is the return value and its type goes out through the pointer. An unknown id
  // gives 0 and leaves *type unset.
  int32_t GetItemType(uint16_t id, int32_t* type) override {
    Item* item = Find(id);
    if (item == nullptr) return 0;
    *type = item->type;
    return item->size;
  }
  HRESULT GetItemValue(DEVMODEW*, DWORD, uint16_t id, int32_t* value) override {
    Item* item = Find(id);
    if (item == nullptr) return E_FAIL;
    *value = item->value;
    return S_OK;
  }
  // The write is recorded before the lookup and succeeds for ids that are not scripted, which is
  // how item 25 appears in the paper source test. Updating the scripted value lets a later read
  // see the new state.
  HRESULT SetItemValue(DEVMODEW*, DWORD, uint16_t id, int32_t value) override {
    valueWrites.emplace_back(id, value);
    if (Item* item = Find(id)) item->value = value;
    return S_OK;
  }
  // *length is the buffer's capacity and must have room for the NUL: "Job" needs 4 bytes. Just the
  // text and its NUL are copied, so the rest of a larger slot is left as it was.
  HRESULT GetItemText(DEVMODEW*, DWORD, uint16_t id, char* buffer, DWORD* length) override {
    Item* item = Find(id);
    if (item == nullptr || item->text.size() + 1 > *length) return E_FAIL;
    std::memcpy(buffer, item->text.c_str(), item->text.size() + 1);
    return S_OK;
  }
  // strnlen stops at the given length, so a text without a NUL is not read past its end.
  HRESULT SetItemText(DEVMODEW*, DWORD, uint16_t id, const char* text, DWORD length) override {
    textWrites.emplace_back(id, std::string(text, strnlen(text, length)));
    return S_OK;
  }
  // Gives the same font for every id. Clearing the structure first makes all 60 bytes predictable,
  // and height -12 shows up as F4 FF FF FF in the golden block.
  HRESULT GetItemFont(uint16_t, LOGFONTA* font) override {
    std::memset(font, 0, sizeof *font);
    font->lfHeight = -12;
    std::strcpy(font->lfFaceName, "Arial");
    return S_OK;
  }
  HRESULT SetItemFont(uint16_t id, LOGFONTA font) override {
    fontWrites.emplace_back(id, std::string(font.lfFaceName));
    return S_OK;
  }
};

class ScriptedHandler : public Qvpf::CDdmIfHandler {
 public:
  using CDdmIfHandler::CDdmIfHandler;
  // Non-owning view of the manager handed over by CreateManager; null until that has run, and
  // valid only while the manager lives.
  ScriptedItems* scripted = nullptr;

 protected:
  std::unique_ptr<Qvpf::CDeviceModelMgrDdm> CreateManager() override {
    auto mgr = std::make_unique<ScriptedItems>();
    scripted = mgr.get();
    // The order matters, because the golden block's offsets follow it and one test changes
    // items[1]. The starting values matter too: 270 is 2, 4355 is 64 and 8210 is 1. Item 9999 has
    // no public id, and its value has four different bytes so that byte order shows.
    scripted->items = {{270, {0, 4, 2, ""}},       {4355, {0, 4, 64, ""}},
                       {8210, {0, 4, 1, ""}},      {29259, {0, 4, 0, ""}},
                       {29261, {0, 4, 0, ""}},     {8, {0, 4, 7, ""}},
                       {1, {0, 4, 1, ""}},         {4129, {1, 8, 0, "Job"}},
                       {1832, {2, 60, 0, ""}},     {9999, {0, 4, 0x01020304, ""}}};
    return mgr;
  }
};

/// An item block of integer entries {public id, value}.
Bytes IntBlock(const std::vector<std::pair<uint16_t, int32_t>>& entries) {
  // Lays out a header of 8 bytes (count at 0, value area size at 4), then 12 bytes per entry, then
  // the values. Three entries take 8 + 36 + 12 = 56 bytes.
  const uint16_t n = static_cast<uint16_t>(entries.size());
  const uint32_t area = 4u * n;
  Bytes b(8 + 12 * n + area, 0);
  std::memcpy(&b[0], &n, 2);
  std::memcpy(&b[4], &area, 4);
  for (uint16_t i = 0; i < n; ++i) {
    BYTE* e = &b[8 + 12 * i];
    const uint16_t type = Qvpf::kDdmIfTypeInt;
    const uint32_t size = 4;
    // Offsets count from the start of the value area, not of the block. With three entries, entry
    // 2 has offset 8 and its value sits at byte 8 + 36 + 8 = 52.
    const uint32_t offset = 4u * i;
    std::memcpy(e, &entries[i].first, 2);
    std::memcpy(e + 2, &type, 2);
    std::memcpy(e + 4, &size, 4);
    std::memcpy(e + 8, &offset, 4);
    std::memcpy(&b[8 + 12 * n + offset], &entries[i].second, 4);
  }
  return b;
}

class DdmIfScriptedTest : public DdmIfTest {
 protected:
  // Puts the scripted handler in place of the fixture's and sends function 1001. The manager
  // pointer is picked up after that call, since CreateManager is what sets it.
  void Open() {
    auto handler = std::make_unique<ScriptedHandler>(m_printer, m_helper, 0, m_holder.get());
    // The raw pointer is taken before the move, which leaves the local unique_ptr empty.
    m_scripted = handler.get();
    m_handler = std::move(handler);
    ASSERT_EQ(Result(Escape(0, 1001, 0)), kDdmIfOk);
    m_items = m_scripted->scripted;
    ASSERT_NE(m_items, nullptr);
  }
  using Writes = std::vector<std::pair<uint16_t, int32_t>>;
  ScriptedHandler* m_scripted = nullptr;
  ScriptedItems* m_items = nullptr;
};

// Public 803 is item 4355 (now 64) and public 1428 is item 8210 (now 1). Under Unidrv the first
// two entries match these values and are dropped, while 128 differs from 64 and is written. Under
// PScript5 all three entries are written.
TEST_P(DdmIfScriptedTest, MemoryAndBypassAtTheirCurrentValuesAreSkippedUnderUnidrv) {
  Open();
  ASSERT_EQ(Result(Escape(3, 1, 0, IntBlock({{803, 64}, {1428, 1}, {803, 128}}))), kDdmIfOk);
  if (IsPS()) {
    EXPECT_EQ(m_items->valueWrites, (Writes{{4355, 64}, {8210, 1}, {4355, 128}}));
  } else {
    EXPECT_EQ(m_items->valueWrites, (Writes{{4355, 128}}));
  }
}

// Public 9490 is the switch, item 29261. With it on, mode 6 stays in item 270 and item 29259
// receives 6 - 4 = 2.
TEST_P(DdmIfScriptedTest, ColourModeWithTheSwitchSetsTheColourLevel) {
  Open();
  ASSERT_EQ(Result(Escape(3, 1, 0, IntBlock({{270, 6}, {9490, 1}}))), kDdmIfOk);
  EXPECT_EQ(m_items->valueWrites, (Writes{{270, 6}, {29261, 1}, {29259, 2}}));
  EXPECT_EQ(m_items->Find(270)->value, 6);
}

// With the switch at 0, mode 9 is first written and then replaced by the value held before the
// block, 2.
TEST_P(DdmIfScriptedTest, ColourModeWithoutTheSwitchIsRestored) {
  Open();
  ASSERT_EQ(Result(Escape(3, 1, 0, IntBlock({{270, 9}, {9490, 0}}))), kDdmIfOk);
  EXPECT_EQ(m_items->valueWrites, (Writes{{270, 9}, {29261, 0}, {270, 2}}));
  m_items->valueWrites.clear();
  ASSERT_EQ(Result(Escape(3, 1, 0, IntBlock({{270, 3}}))), kDdmIfOk);  // outside 4 to 9
  EXPECT_EQ(m_items->valueWrites, (Writes{{270, 3}}));
  m_items->valueWrites.clear();
  // The level follows the last mode in the block: 4 gives 4 - 4 = 0, and the earlier 3 has no
  // effect on it.
  ASSERT_EQ(Result(Escape(3, 1, 0, IntBlock({{270, 3}, {270, 4}, {9490, 1}}))), kDdmIfOk);
  EXPECT_EQ(m_items->valueWrites, (Writes{{270, 3}, {270, 4}, {29261, 1}, {29259, 0}}));
}

// The last value given for item 8 is written once more after the whole block, so entries that
// follow it, such as 25 here, cannot have the final say on the source.
TEST_P(DdmIfScriptedTest, PaperSourceIsSetAgainLast) {
  Open();
  ASSERT_EQ(Result(Escape(3, 1, 0, IntBlock({{8, 2}, {1, 5}, {8, 3}, {25, 1}}))), kDdmIfOk);
  EXPECT_EQ(m_items->valueWrites, (Writes{{8, 2}, {1, 5}, {8, 3}, {25, 1}, {8, 3}}));
}

TEST_P(DdmIfScriptedTest, TextAndFontEntriesAreSetOtherTypesPassedOver) {
  Open();
  // Entries: text "Abc" (public 463), font (public 289), type 7 (public 1); area 8 + 60.
  Bytes b(8 + 36 + 68, 0);
  // The value area starts at 8 + 3 * 12 = 44, with the text at area offset 0 and the font at 8.
  // The third entry's type is none of the three served, so it must be skipped without failing the
  // block.
  const uint16_t n = 3;
  const uint32_t area = 68;
  std::memcpy(&b[0], &n, 2);
  std::memcpy(&b[4], &area, 4);
  const uint16_t ids[3] = {463, 289, 1};
  const uint16_t types[3] = {2, 3, 7};
  const uint32_t sizes[3] = {8, 60, 4};
  const uint32_t offsets[3] = {0, 8, 0};
  for (int i = 0; i < 3; ++i) {
    std::memcpy(&b[8 + 12 * i], &ids[i], 2);
    std::memcpy(&b[10 + 12 * i], &types[i], 2);
    std::memcpy(&b[12 + 12 * i], &sizes[i], 4);
    std::memcpy(&b[16 + 12 * i], &offsets[i], 4);
  }
  std::memcpy(&b[44], "Abc", 4);
  std::memcpy(&b[44 + 8 + 28], "Courier", 8);  // lfFaceName at 28
  ASSERT_EQ(Result(Escape(3, 1, 0, b)), kDdmIfOk);
  EXPECT_EQ(m_items->textWrites, (std::vector<std::pair<uint16_t, std::string>>{{4129, "Abc"}}));
  EXPECT_EQ(m_items->fontWrites,
            (std::vector<std::pair<uint16_t, std::string>>{{1832, "Courier"}}));
  EXPECT_TRUE(m_items->valueWrites.empty());
  // The same block with a text that has no NUL before the value area ends.
  Bytes open = b;
  // Overwrites the area up to the last byte of the block, so the search for the text's NUL runs to
  // the end. The block then fails, and the font entry after the text is not set either.
  std::memset(&open[44], 'x', 68);
  m_items->textWrites.clear();
  m_items->fontWrites.clear();
  EXPECT_EQ(Result(Escape(3, 1, 0, open)), kDdmIfFailed);
  EXPECT_TRUE(m_items->textWrites.empty());
  EXPECT_TRUE(m_items->fontWrites.empty());
}

TEST_P(DdmIfScriptedTest, GetItemsWritesTheGoldenBlock) {
  Open();
  // 10 items: 8 integers, a text of 8 and a font of 60: 8 + 120 + 32 + 8 + 60.
  EXPECT_EQ(SizeOf(1), 228u);
  // The 0xEE fill exposes bytes the answer fails to write. It matters for the text slot, where
  // "Job" and its NUL take 4 of 8 bytes and the others must read as 0.
  Escape get(2, 1, 0, Bytes(228, 0xEE));
  ASSERT_TRUE(Send(get));
  ASSERT_EQ(get.Result(), kDdmIfOk);
  const BYTE* b = get.Data();
  EXPECT_EQ(Bytes(b, b + 2), (Bytes{10, 0}));
  EXPECT_EQ(Bytes(b + 4, b + 8), (Bytes{100, 0, 0, 0}));
  // Entry 0: item 270 -> public 270, type 1, size 4, offset 0.
  EXPECT_EQ(Bytes(b + 8, b + 20), (Bytes{0x0E, 0x01, 1, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
  // Entry 7: item 4129 -> public 463, type 2, size 8, offset 28.
  EXPECT_EQ(Bytes(b + 92, b + 104), (Bytes{0xCF, 0x01, 2, 0, 8, 0, 0, 0, 28, 0, 0, 0}));
  // Entry 8: item 1832 -> public 289, type 3, size 60, offset 36.
  EXPECT_EQ(Bytes(b + 104, b + 116), (Bytes{0x21, 0x01, 3, 0, 60, 0, 0, 0, 36, 0, 0, 0}));
  // Entry 9: item 9999 has no public id.
  EXPECT_EQ(Bytes(b + 116, b + 128), (Bytes{0, 0, 1, 0, 4, 0, 0, 0, 96, 0, 0, 0}));
  // The area begins after the header and ten entries, 8 + 120 = 128. Seven integers put the text
  // at 28, the font follows at 36 with its face name at 36 + 28 = 64, and the last integer is at
  // 36 + 60 = 96.
  const BYTE* area = b + 128;
  EXPECT_EQ(Bytes(area, area + 4), (Bytes{2, 0, 0, 0}));
  EXPECT_EQ(Bytes(area + 28, area + 36), (Bytes{'J', 'o', 'b', 0, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(area + 36, area + 40), (Bytes{0xF4, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Bytes(area + 64, area + 70), (Bytes{'A', 'r', 'i', 'a', 'l', 0}));
  EXPECT_EQ(Bytes(area + 96, area + 100), (Bytes{4, 3, 2, 1}));
}

TEST_P(DdmIfScriptedTest, AnUnknownItemTypeEndsTheAnswer) {
  Open();
  // Type 5 is none of the three known item types. The escape itself is still delivered; the
  // failure is reported in its result.
  m_items->items[1].second.type = 5;
  Escape get(2, 1, 0, Bytes(SizeOf(1)));
  ASSERT_TRUE(Send(get));
  EXPECT_EQ(get.Result(), kDdmIfFailed);
}

TEST_P(DdmIfScriptedTest, FeatureListTwoHoldsTheServedIdsInOrder) {
  Open();
  // Pushed with 456 ahead of 299, yet the answer holds 299 (2B 01) first, so the list's own order
  // counts and not the manager's.
  m_items->items.push_back({1288, {0, 4, 0, ""}});  // public 456 (block 7)
  m_items->items.push_back({299, {0, 4, 0, ""}});   // public 299
  m_items->items.push_back({1833, {0, 4, 0, ""}});  // public 290: not in the list
  EXPECT_EQ(SizeOf(14, 2), 4u);
  Escape get(2, 14, 2, Bytes(4));
  ASSERT_TRUE(Send(get));
  EXPECT_EQ(get.Result(), kDdmIfOk);
  EXPECT_EQ(Bytes(get.Data(), get.Data() + 4), (Bytes{0x2B, 0x01, 0xC8, 0x01}));
}

// Runs each test under both core drivers; just the memory and bypass test expects different
// writes.
INSTANTIATE_TEST_SUITE_P(Cores, DdmIfScriptedTest,
                         ::testing::Values(host::CoreDriver::Unidrv, host::CoreDriver::PScript5),
                         CoreName);

}  // namespace
}  // namespace ddmiftest
