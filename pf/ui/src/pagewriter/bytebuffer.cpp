// pf/ui/src/pagewriter/bytebuffer.cpp - ByteBlock growth and the output holder
#include "qvui/pagewriter/bytebuffer.h"

#include <cstring>
#include <limits>

namespace Qvpf {

// Collects output bytes in one heap block that is reallocated and copied as it fills. A zero byte
// is kept after the last byte used, and CXSpooler owns a block that grows by at least doubling
// where 32 bits allow.
ByteBlock::ByteBlock(Growth growth)
    : m_growth(growth),
      m_capacity(kInitialCapacity),
      m_data(std::make_unique<uint8_t[]>(kInitialCapacity)) {}

bool ByteBlock::Append(const void* data, size_t len) {
  if (data == nullptr || len == 0) return true;
  // Equality also grows the block, because the closing zero needs a byte: with 24 bytes free, 23
  // fit and 24 do not.
  if (len >= static_cast<size_t>(m_capacity - m_used)) {
    uint64_t capacity = uint64_t{m_capacity} + uint64_t{len} / 1024 * 1024 + 1024;
    if (m_growth == Growth::Ahead && capacity < uint64_t{m_capacity} * 2)
      capacity = uint64_t{m_capacity} * 2;
    constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
    if (capacity > kMax) {
      // Doubling may pass 32 bits where the exact rule still fits.
      capacity = uint64_t{m_capacity} + uint64_t{len} / 1024 * 1024 + 1024;
      // Fails before anything is changed, so the earlier contents stay intact.
      if (capacity > kMax) return false;
    }
    auto grown = std::make_unique<uint8_t[]>(static_cast<size_t>(capacity));
    std::memcpy(grown.get(), m_data.get(), m_used);
    m_data = std::move(grown);
    m_capacity = static_cast<uint32_t>(capacity);
  }
  std::memcpy(m_data.get() + m_used, data, len);
  m_used += static_cast<uint32_t>(len);
  m_data[m_used] = 0;
  return true;
}

void ByteBlock::Clear() {
  m_used = 0;
  m_data[0] = 0;
}

CXSpooler::CXSpooler() : m_block(std::make_unique<ByteBlock>(ByteBlock::Growth::Ahead)) {}

CXSpooler::~CXSpooler() { m_block->Clear(); }

}  // namespace Qvpf
