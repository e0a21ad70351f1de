// pf/framework/include/qvpf/specialpages.h - the unpacked special-pages summary
// The "SpecialPagesSummary" value is a 4-byte header and records of {type, length, ...}:
// types 1 and 2 covers (at least 14 bytes), 3 an insert (17), 4 an exception (16), 0 the
// end. SpecialPagesEntryList unpacks them into fixed 18-byte entries with a read cursor.
#pragma once

#include "win/types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Qvpf {

/// One unpacked record: 18 bytes, words little-endian. Byte 0 is the record type.
struct SpecialPagesEntry {
  BYTE bytes[18] = {};

  BYTE Type() const { return bytes[0]; }
  BYTE Byte(size_t n) const { return bytes[n]; }
  /// The 16-bit word at bytes \p n and \p n + 1.
  uint16_t Word(size_t n) const { return static_cast<uint16_t>(bytes[n] | bytes[n + 1] << 8); }
};
static_assert(sizeof(SpecialPagesEntry) == 18, "entries are 18 packed bytes");

/// Record types of the summary.
inline constexpr BYTE kSpecialPagesEnd = 0;
inline constexpr BYTE kSpecialPagesFrontCover = 1;
inline constexpr BYTE kSpecialPagesBackCover = 2;
inline constexpr BYTE kSpecialPagesInsert = 3;
inline constexpr BYTE kSpecialPagesException = 4;

class SpecialPagesEntryList {
 public:
  SpecialPagesEntryList() = default;

  /// Unpacks the summary \p value of \p size bytes (header included). A valid value ends
  /// with an end record, which becomes the last entry; the cursor then stands at the first
  /// entry. \returns the number of records before the end; 0 with an empty list and the
  /// cursor at its end for a malformed value (no end record, a record cut short or with a
  /// length below its type's minimum, an unknown type).
  size_t Parse(const BYTE* value, size_t size);

  const std::vector<SpecialPagesEntry>& Entries() const { return m_entries; }
  size_t Size() const { return m_entries.size(); }
  /// The entry at the cursor; null at the end.
  const SpecialPagesEntry* Current() const;
  /// Copies the entry at the cursor into \p out (when given) and moves on. \returns false
  /// at the end.
  bool Next(SpecialPagesEntry* out);
  bool AtEnd() const { return m_cursor >= m_entries.size(); }
  void Rewind() { m_cursor = 0; }

 private:
  std::vector<SpecialPagesEntry> m_entries;
  size_t m_cursor = 0;
};

}  // namespace Qvpf
