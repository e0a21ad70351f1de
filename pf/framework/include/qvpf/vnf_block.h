// pf/framework/include/qvpf/vnf_block.h - compiled description block
// A parsed description tree flattened into one position-independent little-endian block:
// a 44-byte header, 12-byte node records in breadth-first runs, a string index and a
// sorted pool of zero-terminated strings. The same bytes are the cache file.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Qvpf {

class CVnfTree;

static_assert(std::endian::native == std::endian::little, "the block is used as stored");

/// "BVNF": a block compiled in memory; "CVNF": a block written as a cache file.
inline constexpr uint32_t kVnfMagicCompiled = 0x464E5642;
inline constexpr uint32_t kVnfMagicCache = 0x464E5643;
/// Key of the empty block that stands for a rejected file.
inline constexpr uint32_t kVnfRejectedKey = 0xFFFFFFFF;
/// Most distinct strings a block can hold (16-bit ids, id 0 reserved).
inline constexpr uint32_t kVnfMaxStrings = 65534;

struct VnfBlockHeader {
  uint32_t reserved0;  // 0: a file starting with a zero word counts as compiled
  uint32_t magic;
  uint32_t key;
  uint16_t version;     // 1
  uint16_t headerSize;  // 44
  uint32_t totalSize;   // poolOffset + poolSize
  uint32_t nodeCount;   // node 0 and all terminators included
  uint16_t indexCount;  // distinct strings + 1
  uint16_t reserved1;
  uint32_t poolSize;
  uint32_t nodeOffset;   // headerSize
  uint32_t indexOffset;  // nodeOffset + 12 * nodeCount
  uint32_t poolOffset;   // indexOffset + 4 * indexCount
};
static_assert(sizeof(VnfBlockHeader) == 44);

struct VnfBlockNode {
  uint16_t keywordId;  // 0 marks the terminator of a run
  uint16_t valueId;
  uint16_t keywordHash;
  uint16_t valueHash;
  uint32_t childIndex;  // first node of the child run, 0 without a block; node 0: nodeCount
};
static_assert(sizeof(VnfBlockNode) == 12);

/// 16-bit hash of a keyword or value: h = h * 137 + byte (signed), modulo 65536.
uint16_t VnfHash16(std::string_view text);

class VnfBlock;
struct VnfBlockDeleter {
  void operator()(VnfBlock* block) const;
};
using VnfBlockPtr = std::unique_ptr<VnfBlock, VnfBlockDeleter>;

/// A compiled block in memory: the block's bytes, exactly as they are stored.
class VnfBlock {
 public:
  /// The empty block that stands for a rejected file: a zeroed header with key
  /// 0xFFFFFFFF and totalSize 44, no tables.
  VnfBlock();

  /// True for the empty block of a rejected file.
  bool IsRejected() const { return m_bytes.size() <= sizeof(VnfBlockHeader); }

  VnfBlockHeader Header() const { return m_header; }
  /// Stamps the key and magic of the header (the save writes them into the cache file).
  void SetKeyAndMagic(uint32_t key, uint32_t magic);
  uint32_t NodeCount() const { return IsRejected() ? 0 : m_header.nodeCount; }
  /// Node record \p index; a terminator (all zeros) when it is not below the node count.
  /// Inline: every lookup walks a run through it.
  VnfBlockNode Node(uint32_t index) const {
    VnfBlockNode node{};
    if (index < NodeCount())
      std::memcpy(&node, m_bytes.data() + m_header.nodeOffset + uint64_t{sizeof node} * index,
                  sizeof node);
    return node;
  }
  /// String \p id of the pool; empty when \p id is 0 or not below the index count.
  std::string_view String(uint16_t id) const;

  /// The whole block: header, node table, index table and pool, totalSize bytes.
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

 private:
  friend VnfBlockPtr CompileVnfTree(const CVnfTree& tree);
  friend VnfBlockPtr ReadVnfBlockBytes(std::vector<uint8_t> bytes);
  friend VnfBlockPtr CopyVnfBlock(const VnfBlock& block);
  /// Takes bytes the compiler wrote or the reader validated.
  explicit VnfBlock(std::vector<uint8_t> bytes);

  std::vector<uint8_t> m_bytes;
  VnfBlockHeader m_header{};  // the header of m_bytes, read once (lookups ask it per node)
};

/// Compiles \p tree into a block (magic "BVNF", key 0). Throws std::invalid_argument
/// when the tree holds more distinct strings than 16-bit ids can address.
VnfBlockPtr CompileVnfTree(const CVnfTree& tree);

/// Validates \p bytes as a block; the empty block when they are not one.
VnfBlockPtr ReadVnfBlockBytes(std::vector<uint8_t> bytes);

/// A block of its own with the bytes of \p block.
VnfBlockPtr CopyVnfBlock(const VnfBlock& block);

/// Reads the file at \p path as a block; the empty block when it is missing, 44 bytes
/// or shorter, unreadable or inconsistent.
VnfBlockPtr ReadVnfBlockFile(const std::u16string& path);

void FreeVnfBlock(VnfBlock* block);

/// 32-bit running hash of the cache key: value = value * 137 + byte, modulo 2^32.
class CMyHash {
 public:
  virtual ~CMyHash() = default;
  virtual void AddByte(uint8_t byte) { m_value = m_value * 137u + byte; }
  /// Low byte, then high byte.
  virtual void AddWord(uint16_t word);
  /// Four bytes, least significant first.
  virtual void AddDword(uint32_t dword);
  /// Each UTF-16 unit of \p text up to its end or a zero unit, by AddWord.
  virtual void AddString(std::u16string_view text);
  uint32_t GetValue() const { return m_value; }

 private:
  uint32_t m_value = 0;
};

}  // namespace Qvpf
