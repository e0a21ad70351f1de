// pf/ui/include/qvui/pagewriter/bytebuffer.h - growable byte block and its output holder
// A ByteBlock keeps used bytes, a capacity and a zero byte after the data. A block that is
// sent grows by the exact rule (the old capacity, the appended length rounded down to
// 1024, and 1024 more); the writers' working block may reserve ahead, so that a page
// appended row by row is not copied on every row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace Qvpf {

class ByteBlock {
 public:
  enum class Growth {
    Exact,  ///< the rule of a block that is sent: capacity + len / 1024 * 1024 + 1024
    Ahead,  ///< at least doubles: for a working block whose capacity is never sent
  };
  static constexpr uint32_t kInitialCapacity = 1024;

  /// A new block: capacity 1024, used 0, a zero first byte.
  explicit ByteBlock(Growth growth = Growth::Exact);
  ByteBlock(const ByteBlock&) = delete;
  ByteBlock& operator=(const ByteBlock&) = delete;

  /// Appends \p len bytes of \p data (nothing for a null pointer or length 0), keeping a
  /// zero byte after them. \returns false, with the block unchanged, when the block would
  /// pass 32 bits.
  bool Append(const void* data, size_t len);
  bool Append(std::string_view text) { return Append(text.data(), text.size()); }
  /// Used 0, first byte 0; the capacity stays.
  void Clear();

  uint32_t used() const { return m_used; }
  uint32_t capacity() const { return m_capacity; }
  /// The data, followed by a zero byte.
  const uint8_t* data() const { return m_data.get(); }
  /// The used bytes: page bytes are always taken by their length (PCL XL holds zeros).
  std::span<const uint8_t> bytes() const { return {m_data.get(), m_used}; }

 private:
  Growth m_growth;
  uint32_t m_used = 0;
  uint32_t m_capacity = 0;
  std::unique_ptr<uint8_t[]> m_data;
};

/// The output holder the page writers append to; one page at a time.
class CXSpooler {
 public:
  /// A holder with a new working block.
  CXSpooler();
  CXSpooler(const CXSpooler&) = delete;
  CXSpooler& operator=(const CXSpooler&) = delete;
  /// Empties the block and frees it.
  virtual ~CXSpooler();

  ByteBlock& Block() { return *m_block; }
  const ByteBlock& Block() const { return *m_block; }

 private:
  std::unique_ptr<ByteBlock> m_block;
};

}  // namespace Qvpf
