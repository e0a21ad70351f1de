// pf/ui/include/qvui/docevent/rendersenddata.h - the escape container for the rendering plug-in
// All integers 32-bit little-endian: FFFFFFFE, 12, 0x00010000, item count n, payload size
// P, then n items (id, data length L, L bytes padded with zeros to a multiple of 4), then
// FFFFFFFF and 0; 28 + P bytes in all. Items keep the order in which they were added.
#pragma once

#include "win/types.h"

#include <cstdint>
#include <vector>

namespace Qvpf {

/// Private escapes of the document events to the rendering plug-in.
inline constexpr DWORD kEscapeQPDj = 0x5150446Au;
inline constexpr DWORD kEscapeQPDl = 0x5150446Cu;
inline constexpr DWORD kEscapeQPDm = 0x5150446Du;
inline constexpr DWORD kEscapeQPDn = 0x5150446Eu;
inline constexpr DWORD kEscapeSharedForm = 20523;

/// QPDm sub-functions.
inline constexpr DWORD kQueryStreamed = 2;
inline constexpr DWORD kQuerySettingPairs = 5;
inline constexpr DWORD kQueryActive = 6;

/// Item ids of the container.
inline constexpr uint32_t kSendItemJobInfo = 4098;
inline constexpr uint32_t kSendItemSettingPairs = 8193;
inline constexpr uint32_t kSendItemCoverSheet = 8195;

class CRenderSendData {
 public:
  /// Copies \p length bytes of \p data as a new item \p id; nothing for length 0.
  /// \returns \p length (0 when nothing was added).
  uint32_t AddItem(uint32_t id, uint32_t length, const void* data);
  /// The laid-out container (laid out again only after a change); the container keeps
  /// the bytes. \returns its size, 0 with no output when it holds no items.
  uint32_t GetBuffer(uint32_t* size, const BYTE** data);
  size_t GetItemCount() const { return m_items.size(); }

 private:
  struct Item {
    uint32_t id;
    std::vector<BYTE> data;
  };
  std::vector<Item> m_items;
  std::vector<BYTE> m_layout;
  bool m_changed = false;
};

}  // namespace Qvpf
