// pf/framework/src/ddmif/ddmif_items.cpp - item blocks, software support and feature lists
#include "qvpf/ddmif.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {

namespace ddmif_items {

// Font values are copied raw between a LOGFONTA and the block's value area, in both directions, so
// the struct must be exactly kDdmIfFontSize bytes. Any other size would shift or overrun those
// copies.
static_assert(sizeof(LOGFONTA) == kDdmIfFontSize, "LOGFONTA travels as 60 bytes");

// In a block the four fields take twelve packed bytes. The offset counts from the start of the
// value area, which follows the last entry, and not from the start of the block.
struct Entry {
  uint16_t publicId;
  uint16_t type;
  uint32_t size;
  uint32_t offset;
};

// Copies field by field because the bytes need not be aligned for direct access. The caller must
// know that twelve bytes are readable at p; SetItems proves it through its check of the total
// size.
Entry ReadEntry(const BYTE* p) {
  Entry e;
  std::memcpy(&e.publicId, p, 2);
  std::memcpy(&e.type, p + 2, 2);
  std::memcpy(&e.size, p + 4, 4);
  std::memcpy(&e.offset, p + 8, 4);
  return e;
}

void WriteEntry(BYTE* p, const Entry& e) {
  std::memcpy(p, &e.publicId, 2);
  std::memcpy(p + 2, &e.type, 2);
  std::memcpy(p + 4, &e.size, 4);
  std::memcpy(p + 8, &e.offset, 4);
}

/// Whether the value \p e names lies inside a value area of \p areaSize bytes; a text
/// must also end with a NUL inside it.
bool EntryFits(const Entry& e, const BYTE* area, uint32_t areaSize) {
  uint64_t need = 0;
  switch (e.type) {
    case kDdmIfTypeInt: need = 4; break;
    // Only a text is measured by its stated size; integers and fonts are checked, and later read,
    // at their fixed lengths whatever size the entry gives.
    case kDdmIfTypeText: need = e.size; break;
    case kDdmIfTypeFont: need = kDdmIfFontSize; break;
    default: return true;  // passed over
  }
  // Added in 64 bits so that a huge offset cannot wrap. Offset 0xFFFFFFFC with 8 bytes gives
  // 0x100000004, which is refused, where 32 bits would give 4 and pass.
  if (static_cast<uint64_t>(e.offset) + need > areaSize) return false;
  if (e.type == kDdmIfTypeText) {
    // The NUL is searched up to the end of the area, so it may lie beyond the stated size. An
    // empty text placed exactly at the end is refused, since no byte is left to hold its NUL.
    return std::memchr(area + e.offset, 0, areaSize - e.offset) != nullptr;
  }
  return true;
}

}  // namespace ddmif_items

using namespace ddmif_items;

int32_t CDdmIfHandler::ListItems(uint32_t* blockSize, std::vector<uint16_t>* ids,
                                 uint32_t* valueSize) {
  std::vector<uint16_t> list;
  m_mgr->GetItemIds(list);
  uint64_t sum = 0;
  for (uint16_t id : list) {
    int32_t type = 0;
    // The size is the return value of GetItemType; a negative one counts as an item without value
    // bytes.
    sum += static_cast<uint32_t>(std::max<int32_t>(0, m_mgr->GetItemType(id, &type)));
  }
  *blockSize = static_cast<uint32_t>(kDdmIfBlockHeader + kDdmIfEntrySize * list.size() + sum);
  if (valueSize != nullptr) *valueSize = static_cast<uint32_t>(sum);
  // Moved out last, because the block size above still needs the length of the list.
  if (ids != nullptr) *ids = std::move(list);
  return kDdmIfOk;
}

// Fills the block in one pass over the ids that ListItems returned. The buffer must match the
// computed size exactly; a larger one is refused too.
int32_t CDdmIfHandler::GetItems(BYTE* buffer, uint32_t size) {
  uint32_t blockSize = 0;
  uint32_t valueSize = 0;
  std::vector<uint16_t> ids;
  ListItems(&blockSize, &ids, &valueSize);
  if (size != blockSize) return kDdmIfFailed;
  const uint16_t count = static_cast<uint16_t>(ids.size());
  std::memcpy(buffer, &count, 2);
  std::memcpy(buffer + 4, &valueSize, 4);
  BYTE* area = buffer + kDdmIfBlockHeader + kDdmIfEntrySize * ids.size();
  uint32_t offset = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    const uint16_t id = ids[i];
    int32_t type = -1;
    const uint32_t itemSize =
        static_cast<uint32_t>(std::max<int32_t>(0, m_mgr->GetItemType(id, &type)));
    // The manager's types 0, 1 and 2 are integer, text and font, and go into the entry one higher.
    // Starting from -1 makes an item whose type was not filled in fail here.
    if (type < 0 || type > 2) return kDdmIfFailed;
    // The area was sized by the first query in ListItems; an item that now reports a larger size
    // must not run past it.
    if (static_cast<uint64_t>(offset) + itemSize > valueSize) return kDdmIfFailed;
    const Entry e{DdmIfIdTable::ItemIdToPublicId(id), static_cast<uint16_t>(type + 1), itemSize,
                  offset};
    // The integer and font branches copy 4 or kDdmIfFontSize bytes even if the item reports fewer,
    // so the scratch buffer holds at least that. Only itemSize bytes then reach the block.
    std::vector<BYTE> value(std::max<size_t>(itemSize, type == 2 ? kDdmIfFontSize : 4), 0);
    if (type == 0) {
      int32_t v = 0;
      m_mgr->GetItemValue(Dm(), DmSize(), id, &v);
      std::memcpy(value.data(), &v, 4);
    } else if (type == 1) {
      DWORD length = itemSize;
      m_mgr->GetItemText(Dm(), DmSize(), id, reinterpret_cast<char*>(value.data()), &length);
    } else {
      LOGFONTA font{};
      m_mgr->GetItemFont(id, &font);
      std::memcpy(value.data(), &font, kDdmIfFontSize);
    }
    WriteEntry(buffer + kDdmIfBlockHeader + kDdmIfEntrySize * i, e);
    std::memcpy(area + offset, value.data(), itemSize);
    // Values are packed without padding: sizes 4, 10 and 60 get offsets 0, 4 and 14.
    offset += itemSize;
  }
  return kDdmIfOk;
}

int32_t CDdmIfHandler::SetItems(const BYTE* block, uint32_t size, bool isPS) {
  if (size < kDdmIfBlockHeader) return kDdmIfFailed;
  uint16_t count = 0;
  uint32_t areaSize = 0;
  std::memcpy(&count, block, 2);
  std::memcpy(&areaSize, block + 4, 4);
  // Computed in 64 bits, and the sum must equal the size exactly, so the entry table and value
  // area read below lie wholly inside the block.
  if (kDdmIfBlockHeader + kDdmIfEntrySize * uint64_t{count} + areaSize != size) {
    return kDdmIfFailed;
  }
  const BYTE* area = block + kDdmIfBlockHeader + kDdmIfEntrySize * count;
  std::vector<Entry> entries;
  entries.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    entries.push_back(ReadEntry(block + kDdmIfBlockHeader + kDdmIfEntrySize * i));
    // Every entry is checked before the first is applied, so a malformed block changes no setting.
    if (!EntryFits(entries.back(), area, areaSize)) return kDdmIfFailed;
  }

  // These values are read before anything is written, because the loop compares against the state
  // at entry and the colour mode may have to be put back.
  int32_t current270 = 0;
  int32_t currentMemory = 0;
  int32_t currentBypass = 0;
  const uint16_t item270 = DdmIfIdTable::PublicIdToItemId(kDdmIfPublicColorMode);
  m_mgr->GetItemValue(Dm(), DmSize(), item270, &current270);
  if (!isPS) {
    m_mgr->GetItemValue(Dm(), DmSize(), kDdmIfItemMemory, &currentMemory);
    m_mgr->GetItemValue(Dm(), DmSize(), kDdmIfItemBypass, &currentBypass);
  }
  if (count == 0) return kDdmIfOk;

  bool new270 = false;
  int32_t value270 = 0;
  int32_t value9490 = 0;
  bool set8 = false;
  int32_t value8 = 0;
  for (const Entry& e : entries) {
    const uint16_t item = DdmIfIdTable::PublicIdToItemId(e.publicId);
    if (e.type == kDdmIfTypeInt) {
      int32_t value = 0;
      std::memcpy(&value, area + e.offset, 4);
      if (!isPS && ((e.publicId == kDdmIfPublicMemory && value == currentMemory) ||
                    (e.publicId == kDdmIfPublicBypass && value == currentBypass))) {
        continue;
      }
      // A new colour mode from 4 to 9 is still written below like any other integer, but is also
      // noted, as its final handling depends on the colour switch, which may come later in the
      // block.
      if (e.publicId == kDdmIfPublicColorMode && value != current270 && value >= 4 &&
          value <= 9) {
        new270 = true;
        value270 = value;
      }
      if (e.publicId == kDdmIfPublicColorSwitch) value9490 = value;
      m_mgr->SetItemValue(Dm(), DmSize(), item, value);
      if (e.publicId == kDdmIfPublicPaperSource) {
        set8 = true;
        value8 = value;
      }
    } else if (e.type == kDdmIfTypeText) {
      m_mgr->SetItemText(Dm(), DmSize(), item, reinterpret_cast<const char*>(area + e.offset),
                         e.size);
    } else if (e.type == kDdmIfTypeFont) {
      LOGFONTA font;
      std::memcpy(&font, area + e.offset, kDdmIfFontSize);
      m_mgr->SetItemFont(item, font);
    }
  }
  // This waits until all entries are applied and carries the last paper source value in the block.
  if (set8) m_mgr->SetItemValue(Dm(), DmSize(), kDdmIfPublicPaperSource, value8);
  // With current mode 2, a block holding mode 6 and switch 1 sets the colour level to 6 - 4 = 2
  // and leaves mode 6 in place. Without switch 1, the mode goes back to 2.
  if (new270) {
    if (value9490 == 1) {
      m_mgr->SetItemValue(Dm(), DmSize(), kDdmIfItemColorLevel, value270 - 4);
    } else {
      m_mgr->SetItemValue(Dm(), DmSize(), item270, current270);
    }
  }
  return kDdmIfOk;
}

bool CDdmIfHandler::IsServed(uint16_t publicId) {
  const uint16_t item = DdmIfIdTable::PublicIdToItemId(publicId);
  std::vector<uint16_t> ids;
  m_mgr->GetItemIds(ids);
  // Item id 0 means that the public id has no counterpart, so it is not served even if the list
  // held a 0.
  return item != 0 && std::find(ids.begin(), ids.end(), item) != ids.end();
}

int32_t CDdmIfHandler::QuerySoftwareSupport(uint32_t flags) {
  if (flags != 1) return kDdmIfBadFlags;
  std::string value;
  if (FAILED(m_mgr->GetOptionString("SWSupportInfo_PUFC", value))) return kDdmIfFailed;
  return value == "True" ? kDdmIfOk : kDdmIfNotSupported;
}

int32_t CDdmIfHandler::GetFeatureListSize(uint32_t flags, uint32_t* size) {
  // The 8 bytes must stay in step with kDdmIfFeatureList4, which GetFeatureList copies whole at
  // two bytes an id.
  if (flags == 4) {
    *size = 8;
    return kDdmIfOk;
  }
  if (flags != 2) return kDdmIfFailed;
  uint32_t served = 0;
  for (uint16_t id : kDdmIfFeatureList2) served += IsServed(id) ? 1 : 0;
  *size = 2 * served;
  return kDdmIfOk;
}

int32_t CDdmIfHandler::GetFeatureList(uint32_t flags, BYTE* buffer, uint32_t size) {
  std::vector<uint16_t> list;
  if (flags == 2) {
    for (uint16_t id : kDdmIfFeatureList2) {
      if (IsServed(id)) list.push_back(id);
    }
  } else if (flags == 4) {
    list.assign(std::begin(kDdmIfFeatureList4), std::end(kDdmIfFeatureList4));
  } else {
    return kDdmIfBadListFlags;
  }
  // A larger buffer is accepted and its tail left untouched; the number of ids written is not
  // reported.
  if (2 * list.size() > size) return kDdmIfTooSmall;
  // An empty vector may return a null pointer, which memcpy must not be given even for zero bytes.
  if (!list.empty()) std::memcpy(buffer, list.data(), 2 * list.size());
  return kDdmIfOk;
}

}  // namespace Qvpf
