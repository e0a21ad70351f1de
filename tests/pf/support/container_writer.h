// tests/pf/support/container_writer.h - the escape container and the job-information block
// as the UI plug-in lays them out, for the render module's intake tests and fuzz seeds
//   container: FFFFFFFE, 12, 0x00010000, n, P, n items (id, length, data padded to 4),
//              FFFFFFFF, 0
//   block:     "QvJI", 2, entry count, payload size, entries (field, type, length, data)
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pftest {

using Bytes = std::vector<uint8_t>;

inline void putU32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct ContainerItem {
  uint32_t id;
  Bytes data;
};

/// The container of \p items, laid out as the UI plug-in's CRenderSendData does.
inline Bytes containerOf(const std::vector<ContainerItem>& items, uint32_t version = 0x10000) {
  Bytes payload;
  for (const ContainerItem& i : items) {
    putU32(payload, i.id);
    putU32(payload, static_cast<uint32_t>(i.data.size()));
    payload.insert(payload.end(), i.data.begin(), i.data.end());
    while (payload.size() % 4 != 0) payload.push_back(0);
  }
  Bytes b;
  putU32(b, 0xFFFFFFFEu);
  putU32(b, 12);
  putU32(b, version);
  putU32(b, static_cast<uint32_t>(items.size()));
  putU32(b, static_cast<uint32_t>(payload.size()));
  b.insert(b.end(), payload.begin(), payload.end());
  putU32(b, 0xFFFFFFFFu);
  putU32(b, 0);
  return b;
}

struct BlockEntry {
  uint32_t field;
  uint32_t type;
  Bytes data;
};

/// A text entry with its terminator.
inline BlockEntry textEntry(uint32_t field, const std::string& text) {
  Bytes d(text.begin(), text.end());
  d.push_back(0);
  return {field, 4, d};
}

/// The job-information block of \p entries.
inline Bytes jobInfoBlockOf(const std::vector<BlockEntry>& entries, uint32_t version = 2) {
  Bytes payload;
  for (const BlockEntry& e : entries) {
    putU32(payload, e.field);
    putU32(payload, e.type);
    putU32(payload, static_cast<uint32_t>(e.data.size()));
    payload.insert(payload.end(), e.data.begin(), e.data.end());
  }
  Bytes b;
  putU32(b, 0x51764A49u);
  putU32(b, version);
  putU32(b, static_cast<uint32_t>(entries.size()));
  putU32(b, static_cast<uint32_t>(payload.size()));
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

}  // namespace pftest
