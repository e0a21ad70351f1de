// vek/src/framework/buffer/source/vek_stblockdstbuffer.cpp - the single-threaded block buffer
// Positions are bytes written from the start of the image; blocks of m bytes hold the
// positions from `dropped` on. Blocks below every reader's release position are dropped
// at once; the last owned one is kept in a one-block cache for the next add_block.
#include <algorithm>
#include <cstring>

#include "vek/vek_buffer.h"

namespace vek {

// Holds image bytes between a writer and its readers in a row of equal memory blocks, and runs the
// writer on demand. A reader's src_get() has the manager execute m_front until enough is written;
// the writer's get() and release() then advance m_written, using a separate overflow block where
// its block would straddle two memory blocks. src_release() drops leading blocks behind the
// slowest reader, so m_dropped is the position of m_blocks[0]. The state must be kReady for get(),
// and kWriting or kOverflow for release().
VEK_STBlockDstBuffer::VEK_STBlockDstBuffer(VEK_Manager* manager)
    : VEK_DstBufferBase(manager), m_blocks(manager), m_readers(manager) {}

// The cached block outlives finish(), which frees the overflow block and the owned blocks still in
// the list.
VEK_STBlockDstBuffer::~VEK_STBlockDstBuffer() {
  if (m_cache.owned) m_manager->free(m_cache.data);
}

bool VEK_STBlockDstBuffer::finish() {
  m_manager->free(m_overflow);
  m_overflow = nullptr;
  for (Block& block : m_blocks)
    if (block.owned) m_manager->free(block.data);
  m_blocks.clear();
  return true;
}

// Picks a multiple of s that is at least w, so a reader block starting at a multiple of s lies
// inside one memory block, and a writer block touches at most two. With w = 250 and s = 100 the
// result is 300. It is computed once and then fixed, and 0 means failure.
uint64_t VEK_STBlockDstBuffer::mem_block_bytes() {
  if (m_mem_block_bytes != 0) return m_mem_block_bytes;
  uint64_t w = m_block_bytes, s = m_src_block_bytes, m = 0;
  if (s != 0) {
    if (w <= s) {
      m = s;
    } else if (__builtin_mul_overflow(s, w / s + 1, &m)) {
      m = 0;
    }
  }
  if (m == 0 || m < w || m < s || m % s != 0) {
    m_manager->report(kStatusUnsupported, "VEK_STBlockDstBuffer::mem_block_bytes()");
    return 0;
  }
  m_mem_block_bytes = m;
  return m;
}

bool VEK_STBlockDstBuffer::add_block() {
  Block block = m_cache;
  if (block.data != nullptr) {
    m_cache = Block();
  } else {
    block.data = static_cast<uint8_t*>(m_manager->allocate(m_mem_block_bytes));
    if (block.data == nullptr) return false;
    block.owned = true;
  }
  // On failure the block belongs to no list and has already left the cache, so it must be freed
  // here.
  if (!m_blocks.push_back(block)) {
    if (block.owned) m_manager->free(block.data);
    return false;
  }
  return true;
}

bool VEK_STBlockDstBuffer::drop_block() {
  if (m_mem_block_bytes == 0 || m_blocks.empty()) return false;
  Block first = m_blocks[0];
  // Only owned memory may enter the cache. Lent or handed-over blocks are just forgotten, as their
  // memory belongs to someone else.
  if (first.owned) {
    if (m_cache.owned) m_manager->free(m_cache.data);
    m_cache = first;
  }
  m_blocks.erase(0);
  // Raising m_dropped together with the erase keeps locate() correct. Pointers into the dropped
  // block go stale, since add_block() may reuse its memory.
  m_dropped += m_mem_block_bytes;
  return true;
}

// Turns a position into a block index and an offset; the position must not be below m_dropped.
// With m = 300 and 300 dropped, position 700 gives block 1, offset 100.
void VEK_STBlockDstBuffer::locate(uint64_t position, uint64_t* k, uint64_t* offset) const {
  // The dropped part is whole blocks; most positions lie in the first two kept ones.
  const uint64_t m = m_mem_block_bytes, rel = position - m_dropped;
  if (rel < m) {
    *k = 0;
    *offset = rel;
  } else if (rel - m < m) {
    *k = 1;
    *offset = rel - m;
  } else {
    *k = rel / m;
    *offset = rel % m;
  }
}

uint8_t* VEK_STBlockDstBuffer::get_run(uint64_t* bytes) {
  *bytes = m_block_bytes;
  uint8_t* block = get();
  // An overflow block holds just one writer block, so a run is offered only for direct writes.
  if (block == nullptr || state != kWriting) return block;
  uint64_t k = 0, offset = 0;
  locate(m_written, &k, &offset);
  const uint64_t w = m_block_bytes;
  uint64_t room = (m_mem_block_bytes - offset) / w * w;
  // Whole blocks up to the first that reaches the capacity.
  const uint64_t left = m_capacity - m_skipped - m_written;
  // Rounding up stays within the memory block, because room is itself a multiple of w. With w =
  // 100, room 800 and 250 bytes left, the run is 300.
  if (left < room) room = (left + w - 1) / w * w;
  if (room > w) {
    *bytes = room;
    // release() accepts up to this many bytes, so it has to match what the caller was told.
    m_run_bytes = room;
  }
  return block;
}

uint8_t* VEK_STBlockDstBuffer::get() {
  // Reaching the capacity exactly is still allowed, so that a writer can ask once more and find
  // its end.
  if (state != kReady || m_capacity < m_skipped + m_written) {
    m_manager->report(kStatusSequence, "VEK_STBlockDstBuffer::get()");
    return nullptr;
  }
  uint64_t m = mem_block_bytes();
  if (m == 0) return nullptr;
  // Clears the limit of an earlier run before a single block is handed out.
  m_run_bytes = m_block_bytes;
  uint64_t k = 0, offset = 0;
  locate(m_written, &k, &offset);
  if (offset == 0) {
    // The index can also be below the size: src_get() may already have placed a reader's memory
    // there for the writer to fill.
    if (k == m_blocks.size()) {
      // Once the capacity is covered a writer asks mostly to find its end: a memory block
      // is added only for what it commits.
      if (m_capacity <= m_skipped + m_written) return overflow();
      if (!add_block()) return nullptr;
    }
    state = kWriting;
    return m_blocks[k].data;
  }
  // Too little room is left in this memory block, so the writer fills the overflow block and
  // release() splits the bytes.
  if (m - offset < m_block_bytes) return overflow();
  state = kWriting;
  return m_blocks[k].data + offset;
}

// Takes over the caller's block without a copy when it is exactly the next whole memory block;
// otherwise the base class handles it. The memory is not owned, so it must stay valid until the
// block is dropped or the buffer finishes.
bool VEK_STBlockDstBuffer::hand_over(const uint8_t* block, uint64_t bytes) {
  // What get() refuses it refuses through the copy, with the same reports.
  if (state != kReady || m_capacity <= m_skipped + m_written)
    return VEK_DstBufferBase::hand_over(block, bytes);
  const uint64_t m = mem_block_bytes();
  if (m == 0) return false;
  uint64_t k = 0, offset = 0;
  locate(m_written, &k, &offset);
  if (bytes != m || m_block_bytes != m || offset != 0 || k != m_blocks.size())
    return VEK_DstBufferBase::hand_over(block, bytes);
  // Only read from here on: a whole block is never written again.
  if (!m_blocks.push_back(Block{const_cast<uint8_t*>(block), false})) return false;
  m_written += bytes;
  return true;
}

// The block is allocated once, reused for later overflows and freed in finish().
uint8_t* VEK_STBlockDstBuffer::overflow() {
  if (m_overflow == nullptr) {
    m_overflow = static_cast<uint8_t*>(m_manager->allocate(m_block_bytes));
    if (m_overflow == nullptr) return nullptr;
  }
  state = kOverflow;
  return m_overflow;
}

// Commits the bytes written since get(); fewer than offered is fine, and 0 commits nothing but
// still returns the buffer to kReady.
bool VEK_STBlockDstBuffer::release(uint64_t bytes) {
  if (state != kWriting && state != kOverflow) {
    m_manager->report(kStatusSequence, "VEK_STBlockDstBuffer::release()");
    return false;
  }
  // More than was handed out would run past it: commit nothing.
  if (bytes > (state == kWriting ? m_run_bytes : m_block_bytes)) {
    state = kReady;
    m_manager->report(kStatusArgument, "VEK_STBlockDstBuffer::release()");
    return false;
  }
  if (state == kOverflow && bytes > 0) {
    uint64_t m = m_mem_block_bytes;
    uint64_t k = 0, offset = 0;
    locate(m_written, &k, &offset);
    uint64_t room = m - offset;
    if (k == m_blocks.size() && !add_block()) return false;  // written past the capacity
    if (bytes <= room) {
      std::memcpy(m_blocks[k].data + offset, m_overflow, bytes);
    } else {
      // With w = 200 and m = 300, a second write starts at offset 200: 100 bytes finish this block
      // and 100 open the next. The write after that starts at offset 100 and fits directly.
      std::memcpy(m_blocks[k].data + offset, m_overflow, room);
      if (k + 1 == m_blocks.size() && !add_block()) return false;
      std::memcpy(m_blocks[k + 1].data, m_overflow + room, bytes - room);
    }
  }
  m_written += bytes;
  state = kReady;
  return true;
}

// Returns a pointer into the kept blocks, valid until the reader's release lets the block be
// dropped. The position must be a multiple of the reader's block size and not yet dropped.
const uint8_t* VEK_STBlockDstBuffer::src_get(uint64_t position, uint64_t* bytes) {
  uint64_t m = mem_block_bytes();
  if (m == 0) return nullptr;
  uint64_t s = m_src_block_bytes;
  // Each execute may write less than a reader block, so it repeats until the block is full or the
  // writer stops.
  while (m_written < position + s) {
    if (!m_manager->execute(m_front)) break;
  }
  // The writer has covered the whole image: one more call lets it run dry now.
  if (m_capacity <= m_written + m_skipped) m_manager->execute(m_front);
  if (m_written <= position) {
    if (bytes != nullptr) *bytes = 0;
    return nullptr;
  }
  // The last block may be short: with 250 bytes written, position 200 and s = 100 yield 50.
  if (bytes != nullptr) *bytes = std::min(m_written - position, s);
  uint64_t k = 0, offset = 0;
  locate(position, &k, &offset);
  return m_blocks[k].data + offset;
}

bool VEK_STBlockDstBuffer::src_get(uint8_t* memory, uint64_t position, uint64_t* bytes) {
  uint64_t m = mem_block_bytes();
  if (m == 0) return false;
  uint64_t s = m_src_block_bytes;
  // A single reader of whole blocks lends its memory, and the writer writes into it.
  if (m_readers.size() < 2 && s == m && position + s > m_written && state == kReady &&
      position % m == 0 && position >= m_dropped) {
    uint64_t k = (position - m_dropped) / m;
    // The start of this block may already be written, and must move into the lent memory before
    // that replaces the old block.
    if (position < m_written) std::memcpy(memory, m_blocks[k].data, m_written - position);
    // Marked as not owned, so neither drop_block() nor finish() frees the reader's memory. It
    // stays in the list until it is dropped.
    Block lent{memory, false};
    if (k == m_blocks.size()) {
      if (!m_blocks.push_back(lent)) return false;
    } else {
      Block old = m_blocks[k];
      if (old.owned) {
        if (m_cache.owned) m_manager->free(m_cache.data);
        // The cache holds one block, so the previous one is freed before the replaced block moves
        // in.
        m_cache = old;
      }
      m_blocks[k] = lent;
    }
    // The writer now fills the lent memory in place, so no copy follows; at the end of the data
    // src_get() returns null and the comparison fails.
    return src_get(position, bytes) == memory;
  }
  uint64_t got = 0;
  const uint8_t* block = src_get(position, &got);
  if (bytes != nullptr) *bytes = got;
  if (block == nullptr) return false;
  std::memcpy(memory, block, got);
  return true;
}

bool VEK_STBlockDstBuffer::src_skip(VEK_SrcBuffer*, uint64_t position, uint64_t* bytes) {
  uint64_t m = mem_block_bytes();
  if (m == 0) return false;
  uint64_t n = 0;
  uint64_t target = position + m_src_block_bytes;
  bool ok = true;
  if (m_written >= target) {
    n = m_src_block_bytes;
  } else {
    uint64_t need = target - m_written;
    // Whole writer blocks can be skipped; a remainder needs a real execute, since only part of
    // that block is unwanted.
    uint64_t k = need / m_block_bytes;
    bool wrote = false;
    if (k > 0) {
      uint64_t before = m_written;
      for (uint64_t i = 0; i < k; ++i) {
        if (!m_manager->skip(m_front)) {
          if (bytes != nullptr) *bytes = 0;
          return false;
        }
      }
      // A skipping writer may still store its bytes. In that case they count as written, and the
      // reader moves over them.
      if (m_written > before) {
        n = m_written - before;
        wrote = true;
      } else {
        // Nothing was stored, so the blocks are counted apart. With 100-byte blocks and 300 bytes
        // to skip, m_skipped grows by 300 and m_written stays; their sum is what the capacity
        // checks use to find the end.
        m_skipped += k * m_block_bytes;
      }
    }
    if (need % m_block_bytes != 0) {
      if (!m_manager->execute(m_front)) {
        if (bytes != nullptr) *bytes = n;
        return false;
      }
      n += need;
    }
    if (m_capacity <= m_skipped + m_written) m_manager->execute(m_front);
    // A writer that stored something but stopped short of the target makes the skip fail.
    ok = !(wrote && m_written < target);
  }
  if (bytes != nullptr) *bytes = n;
  return ok;
}

// Drops the blocks that no reader needs any more. A single reader's position is used directly;
// with more, the entry is updated and the smallest position counts.
bool VEK_STBlockDstBuffer::src_release(VEK_SrcBuffer* reader, uint64_t position) {
  if (m_readers.size() != 1) {
    bool known = false;
    uint64_t slowest = UINT64_MAX;
    for (auto& entry : m_readers) {
      if (entry.first == reader) {
        entry.second = position;
        known = true;
      }
      slowest = std::min(slowest, entry.second);
    }
    if (!known) return false;
    position = slowest;
  }
  uint64_t m = m_mem_block_bytes;
  if (m == 0 || position < m) return true;
  // Blocks go only when wholly released: with m = 200 and readers at 600 and 250, one block is
  // dropped and the next stays until the slower reader reaches 400.
  while (m_dropped + m <= position) {
    if (!drop_block()) return false;
  }
  return true;
}

bool VEK_STBlockDstBuffer::src_end(VEK_SrcBuffer* reader) {
  for (auto it = m_readers.begin(); it != m_readers.end(); ++it) {
    if (it->first == reader) {
      // Removing the entry stops this reader from holding blocks back; they go at the next release
      // by another reader. The erase invalidates the iterator, so the loop must end here.
      m_readers.erase(it);
      return true;
    }
  }
  m_manager->report(kStatusArgument, "VEK_STBlockDstBuffer::src_end()");
  return false;
}

bool VEK_STBlockDstBuffer::add_reader(VEK_SrcBuffer* reader) {
  // Starting at 0 makes a new reader hold back every block until its first release when there are
  // several readers.
  return m_readers.push_back({reader, 0});
}

}  // namespace vek
