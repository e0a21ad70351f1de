// pf/ui/src/docevent/rendersenddata.cpp - CRenderSendData, the escape container
#include "qvui/docevent/rendersenddata.h"

#include <cstring>

namespace Qvpf {

namespace {

// Collects items by id and lays them out as one block of 32-bit words, low byte first. AddItem
// stores a copy and marks the layout stale; GetBuffer rebuilds it only then and otherwise hands
// out the block it has. The block stays owned by the object, so a pointer from GetBuffer holds
// only until the next rebuild.
constexpr uint32_t kBeginMark = 0xFFFFFFFEu;
constexpr uint32_t kHeaderSize = 12;
constexpr uint32_t kVersion = 0x00010000u;
constexpr uint32_t kEndMark = 0xFFFFFFFFu;

void Put32(std::vector<BYTE>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
uint32_t Padded(size_t length) { return static_cast<uint32_t>((length + 3) & ~size_t{3}); }

}  // namespace

uint32_t CRenderSendData::AddItem(uint32_t id, uint32_t length, const void* data) {
  if (length == 0 || data == nullptr) return 0;
  const auto* bytes = static_cast<const BYTE*>(data);
  m_items.push_back({id, std::vector<BYTE>(bytes, bytes + length)});
  m_changed = true;
  return length;
}

uint32_t CRenderSendData::GetBuffer(uint32_t* size, const BYTE** data) {
  if (m_items.empty()) {
    if (size != nullptr) *size = 0;
    if (data != nullptr) *data = nullptr;
    return 0;
  }
  if (m_changed || m_layout.empty()) {
    uint32_t payload = 0;
    for (const Item& item : m_items) payload += 8 + Padded(item.data.size());
    m_layout.clear();
    // 28 is the five words before the items plus the two after them.
    m_layout.reserve(28 + size_t{payload});
    Put32(m_layout, kBeginMark);
    Put32(m_layout, kHeaderSize);
    Put32(m_layout, kVersion);
    Put32(m_layout, static_cast<uint32_t>(m_items.size()));
    Put32(m_layout, payload);
    for (const Item& item : m_items) {
      Put32(m_layout, item.id);
      // The true length is recorded, without the padding: 5 bytes of data take 8 + 8 = 16 bytes
      // here, and a container with just that item is 44 bytes long.
      Put32(m_layout, static_cast<uint32_t>(item.data.size()));
      m_layout.insert(m_layout.end(), item.data.begin(), item.data.end());
      m_layout.resize(m_layout.size() + (Padded(item.data.size()) - item.data.size()), 0);
    }
    Put32(m_layout, kEndMark);
    Put32(m_layout, 0);
    m_changed = false;
  }
  const auto total = static_cast<uint32_t>(m_layout.size());
  if (size != nullptr) *size = total;
  if (data != nullptr) *data = m_layout.data();
  return total;
}

}  // namespace Qvpf
