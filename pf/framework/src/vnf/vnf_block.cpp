// pf/framework/src/vnf/vnf_block.cpp - compiler and validating reader of the block
// The reader accepts only what the compiler can write, so that every later lookup in a
// block read from disk stays inside it and every walk of its runs ends.
#include "qvpf/vnf_block.h"

#include "qvpf/qvfile.h"
#include "qvpf/vnf_tree.h"
#include "vnf/vnf_file.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace Qvpf {
namespace {

constexpr uint32_t kHeaderSize = sizeof(VnfBlockHeader);
// The record is four 16-bit fields and a 32-bit childIndex, 12 bytes. CheckNodes steps by a
// literal 12, so a change to the record must be made there too.
constexpr uint32_t kNodeSize = sizeof(VnfBlockNode);

// Copies the bytes out, so offset needn't be aligned for T. The range isn't checked: the caller
// must know that offset plus the size of T lies inside bytes.
template <class T>
T Load(const std::vector<uint8_t>& bytes, uint64_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

template <class T>
void Store(std::vector<uint8_t>& bytes, uint64_t offset, const T& value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Header arithmetic and table placement, as the format defines them.
bool CheckLayout(const std::vector<uint8_t>& bytes, const VnfBlockHeader& h) {
  // The order of the tests matters: each one proves that the bytes read by the next Load are
  // inside the buffer.
  const uint64_t size = bytes.size();
  if (h.headerSize != kHeaderSize || h.nodeOffset != h.headerSize) return false;
  // Widened to 64 bits before multiplying, because 12 times a large nodeCount would wrap in 32
  // bits and pass the size test.
  const uint64_t nodeEnd = uint64_t{h.nodeOffset} + uint64_t{kNodeSize} * h.nodeCount;
  // Even an empty tree compiles to two entries: entry 0 and the terminator of the root run.
  if (h.nodeCount < 2 || nodeEnd > size) return false;
  // Entry 0 belongs to no run. Its childIndex holds the node count, which CompileVnfTree writes
  // last.
  if (Load<VnfBlockNode>(bytes, h.nodeOffset).childIndex != h.nodeCount) return false;
  if (h.indexOffset != nodeEnd || uint64_t{h.indexOffset} + 4 > size) return false;
  if (h.indexCount < 1 || (Load<uint32_t>(bytes, h.indexOffset) & 0xFFFF) != h.indexCount)
    return false;
  const uint64_t indexEnd = uint64_t{h.indexOffset} + 4ull * h.indexCount;
  if (h.poolOffset != indexEnd) return false;
  // The size must match exactly, so trailing bytes are refused as well as missing ones.
  const uint64_t total = indexEnd + h.poolSize;
  return h.totalSize == total && size == total;
}

// Strings: every index entry inside the pool, and the pool's last string terminated.
bool CheckStrings(const std::vector<uint8_t>& bytes, const VnfBlockHeader& h) {
  // Lookups pass pool pointers to strcmp and strlen. With a zero in the pool's last byte, each
  // string that starts in the pool also ends there.
  if (h.poolSize > 0 && bytes[h.poolOffset + h.poolSize - 1] != 0) return false;
  // Starts at 1 because slot 0 holds the index count. With an empty pool any string entry fails
  // here, so indexCount has to be 1.
  for (uint32_t i = 1; i < h.indexCount; ++i)
    if (Load<uint32_t>(bytes, h.indexOffset + 4ull * i) >= h.poolSize) return false;
  return true;
}

// Nodes: ids inside the index; runs laid out breadth-first, each ending at a terminator
// before the node count and each reached from exactly one earlier entry, in the order
// the compiler places them. This makes the node table a tree whose walk is linear.
bool CheckNodes(const std::vector<uint8_t>& bytes, const VnfBlockHeader& h) {
  auto node = [&](uint32_t i) { return Load<VnfBlockNode>(bytes, h.nodeOffset + 12ull * i); };
  if (node(h.nodeCount - 1).keywordId != 0) return false;  // the last run is unterminated
  // First pass: collects the start of each run. The root run starts at entry 1, and another run
  // starts after each terminator except the last.
  std::vector<uint32_t> runStarts{1};
  for (uint32_t i = 1; i < h.nodeCount; ++i) {
    const VnfBlockNode n = node(i);
    if (n.keywordId >= h.indexCount || n.valueId >= h.indexCount) return false;
    if (n.keywordId == 0 && i + 1 < h.nodeCount) runStarts.push_back(i + 1);
  }
  // The root run is not reached from an entry in the loop, so matching begins with the second run.
  size_t nextRun = 1;
  for (uint32_t i = 1; i < h.nodeCount; ++i) {
    const VnfBlockNode n = node(i);
    if (n.keywordId == 0 || n.childIndex == 0) continue;
    // Take A with child C, then B: entries 1 A, 2 B, 3 terminator, 4 C, 5 terminator. The run
    // starts are 1 and 4, so A must hold childIndex 4. An index at or before its own entry could
    // make a walk loop.
    if (n.childIndex <= i || nextRun >= runStarts.size() || n.childIndex != runStarts[nextRun])
      return false;
    ++nextRun;
  }
  // A run that no entry points to also makes the block invalid.
  return nextRun == runStarts.size();
}

}  // namespace

// Multiplies by 137 and adds each character as a signed value, modulo 65536. "AB" gives 65 * 137 +
// 66 = 8971, and a lone byte 0xFF gives 65535. The results are stored in blocks on disk and
// compared by the lookups, so a change here would make existing blocks miss their keywords.
uint16_t VnfHash16(std::string_view text) {
  uint16_t h = 0;
  for (char c : text) {
    if (c == 0) break;
    h = static_cast<uint16_t>(h * 137 + static_cast<signed char>(c));
  }
  return h;
}

// Builds the rejected block, a bare header marked by its key. The readers return it in place of a
// null pointer, so callers test IsRejected.
VnfBlock::VnfBlock() : m_bytes(kHeaderSize, 0) {
  VnfBlockHeader h{};
  h.key = kVnfRejectedKey;
  h.totalSize = kHeaderSize;
  Store(m_bytes, 0, h);
  m_header = h;
}

// Checks nothing but the header's size. Bytes from outside must come through ReadVnfBlockBytes,
// which validates them first.
VnfBlock::VnfBlock(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {
  if (m_bytes.size() >= kHeaderSize) m_header = Load<VnfBlockHeader>(m_bytes, 0);
}

// Updates the stored bytes and the m_header copy together: a cache save writes the bytes, while
// lookups and key comparisons read the copy.
void VnfBlock::SetKeyAndMagic(uint32_t key, uint32_t magic) {
  VnfBlockHeader h = Header();
  h.key = key;
  h.magic = magic;
  Store(m_bytes, 0, h);
  m_header = h;
}

std::string_view VnfBlock::String(uint16_t id) const {
  if (IsRejected()) return {};
  const VnfBlockHeader& h = m_header;
  // Id 0 means no string; it marks a terminator in the node table. The empty view returned has a
  // null data pointer, which Text turns into "".
  if (id == 0 || id >= h.indexCount) return {};
  const uint32_t offset = Load<uint32_t>(m_bytes, h.indexOffset + 4ull * id);
  if (offset >= h.poolSize) return {};
  const char* s = reinterpret_cast<const char*>(m_bytes.data()) + h.poolOffset + offset;
  // The view points into the block and is valid only as long as the block. strnlen limits the
  // search to what is left of the pool.
  return std::string_view(s, strnlen(s, h.poolSize - offset));
}

void VnfBlockDeleter::operator()(VnfBlock* block) const { FreeVnfBlock(block); }

void FreeVnfBlock(VnfBlock* block) { delete block; }

VnfBlockPtr CompileVnfTree(const CVnfTree& tree) {
  // Strings and node count over every list; each list's head carries nothing. The views
  // point into the tree's nodes.
  std::unordered_map<std::string_view, uint16_t> ids;
  // Starts at 1 for entry 0, which stands outside the runs.
  uint64_t nodeCount = 1;
  // This pass only counts and collects, so a stack will do. The placing pass further down needs a
  // queue, because there the order matters.
  std::vector<const CParseNode*> lists{tree.GetRoot()};
  while (!lists.empty()) {
    const CParseNode* head = lists.back();
    lists.pop_back();
    ++nodeCount;  // the terminator of this run
    for (const CParseNode* n = head->GetNext(); n != nullptr; n = n->GetNext()) {
      // Equal texts share one entry, whether they occur as keyword or value. The 0 is a
      // placeholder until the pool pass hands out the ids.
      ids.try_emplace(n->GetKeyword(), 0);
      ids.try_emplace(n->GetValue(), 0);
      ++nodeCount;
      if (n->GetFirstChild() != nullptr) lists.push_back(n->GetFirstChild());
    }
  }
  // Ids start at 1, so 65534 strings give an index count of 65535, the largest the 16-bit header
  // field can hold.
  if (ids.size() > kVnfMaxStrings)
    throw std::invalid_argument("the description holds " + std::to_string(ids.size()) +
                                " distinct strings; a compiled block holds at most 65534");

  // The pool in string order (unsigned bytes).
  std::vector<std::string_view> texts;
  texts.reserve(ids.size());
  for (const auto& entry : ids) texts.push_back(entry.first);
  // Sorting also removes the map's arbitrary order, so the same tree compiles to the same bytes
  // each time.
  std::sort(texts.begin(), texts.end());
  uint64_t poolSize = 0;
  for (const std::string_view text : texts) poolSize += text.size() + 1;
  const uint32_t indexCount = static_cast<uint32_t>(ids.size()) + 1;
  // For a single node "A" with value "x": 3 entries take 36 bytes, 3 index slots 12 and the pool
  // 4, so the total is the header plus 52.
  const uint64_t indexOffset = kHeaderSize + kNodeSize * nodeCount;
  const uint64_t poolOffset = indexOffset + 4ull * indexCount;
  const uint64_t totalSize = poolOffset + poolSize;
  // Has to come before the allocation and the casts below, which narrow these sizes to 32 bits.
  if (totalSize > UINT32_MAX) throw std::invalid_argument("the description is too large");

  // The zero fill is relied on later: string terminators and run terminators are never written.
  std::vector<uint8_t> bytes(totalSize, 0);
  VnfBlockHeader h{};
  h.magic = kVnfMagicCompiled;
  h.version = 1;
  h.headerSize = kHeaderSize;
  h.totalSize = static_cast<uint32_t>(totalSize);
  h.nodeCount = static_cast<uint32_t>(nodeCount);
  h.indexCount = static_cast<uint16_t>(indexCount);
  h.poolSize = static_cast<uint32_t>(poolSize);
  h.nodeOffset = kHeaderSize;
  h.indexOffset = static_cast<uint32_t>(indexOffset);
  h.poolOffset = static_cast<uint32_t>(poolOffset);
  Store(bytes, 0, h);

  // Pool and index, in string order.
  Store<uint32_t>(bytes, indexOffset, indexCount);
  uint16_t nextId = 1;
  uint32_t offset = 0;
  // In the example above "A" gets id 1 at offset 0 and "x" id 2 at offset 2.
  for (const std::string_view text : texts) {
    const uint16_t id = nextId++;
    ids.find(text)->second = id;
    Store<uint32_t>(bytes, indexOffset + 4ull * id, offset);
    std::memcpy(bytes.data() + poolOffset + offset, text.data(), text.size());
    offset += static_cast<uint32_t>(text.size()) + 1;
  }

  // Node table: runs breadth-first, first queued first placed.
  auto nodeAt = [&](uint32_t i) { return kHeaderSize + uint64_t{kNodeSize} * i; };
  // Each item pairs a parent entry with the child list still to be placed. First in, first out
  // gives the run order that CheckNodes demands; a stack would produce blocks that the reader
  // rejects.
  std::deque<std::pair<uint32_t, const CParseNode*>> queue{{0, tree.GetRoot()}};
  uint32_t next = 1;
  while (!queue.empty()) {
    auto [parent, head] = queue.front();
    queue.pop_front();
    // A parent is written before the place of its children is known, so its childIndex is filled
    // in when their run begins.
    Store<uint32_t>(bytes, nodeAt(parent) + offsetof(VnfBlockNode, childIndex), next);
    for (const CParseNode* n = head->GetNext(); n != nullptr; n = n->GetNext()) {
      VnfBlockNode record{ids.find(n->GetKeyword())->second, ids.find(n->GetValue())->second,
                          VnfHash16(n->GetKeyword()), VnfHash16(n->GetValue()), 0};
      Store(bytes, nodeAt(next), record);
      if (n->GetFirstChild() != nullptr) queue.emplace_back(next, n->GetFirstChild());
      ++next;
    }
    ++next;  // the run's terminator stays zero
  }
  // The loop set this field to 1 for the root run. It is now overwritten with the node count,
  // without which CheckLayout would refuse the block.
  Store<uint32_t>(bytes, nodeAt(0) + offsetof(VnfBlockNode, childIndex), next);
  return VnfBlockPtr(new VnfBlock(std::move(bytes)));
}

VnfBlockPtr ReadVnfBlockBytes(std::vector<uint8_t> bytes) {
  if (bytes.size() <= kHeaderSize) return VnfBlockPtr(new VnfBlock);
  const VnfBlockHeader h = Load<VnfBlockHeader>(bytes, 0);
  // CheckLayout must run first, since the other two read at offsets that it has verified.
  if (!CheckLayout(bytes, h) || !CheckStrings(bytes, h) || !CheckNodes(bytes, h))
    return VnfBlockPtr(new VnfBlock);
  return VnfBlockPtr(new VnfBlock(std::move(bytes)));
}

// The new block reads its header from the copied bytes, so a key and magic set earlier come along.
VnfBlockPtr CopyVnfBlock(const VnfBlock& block) { return VnfBlockPtr(new VnfBlock(block.m_bytes)); }

VnfBlockPtr ReadVnfBlockFile(const std::u16string& path) {
  const uint32_t size = GetFileSizeByFind(path.c_str());
  std::string data;
  // A read that yields fewer bytes than the directory reported gives a rejected block. Extra bytes
  // are left to CheckLayout.
  if (size <= kHeaderSize || !vnf::ReadFileBytes(path, data, size) || data.size() < size)
    return VnfBlockPtr(new VnfBlock);
  return ReadVnfBlockBytes(std::vector<uint8_t>(data.begin(), data.end()));
}

void CMyHash::AddWord(uint16_t word) {
  AddByte(static_cast<uint8_t>(word & 0xFF));
  AddByte(static_cast<uint8_t>(word >> 8));
}

// Feeds the lowest byte first, whatever the processor's byte order: 0x11223344 goes in as 44, 33,
// 22, 11.
void CMyHash::AddDword(uint32_t dword) {
  for (int shift = 0; shift < 32; shift += 8) AddByte(static_cast<uint8_t>(dword >> shift));
}

// Neither the terminator nor the length is hashed, so adding "ab" and then "c" gives the same
// value as adding "abc".
void CMyHash::AddString(std::u16string_view text) {
  for (char16_t c : text) {
    if (c == 0) break;
    AddWord(c);
  }
}

}  // namespace Qvpf
