// pf/framework/src/jobinfo/specialpages.cpp - SpecialPagesEntryList: unpacking the summary
// Every read stays inside the value: the type byte is read only below its size, a record
// only when its type's minimum fits, and a length byte below that minimum (which would
// never move the parse on) fails it.

#include "qvpf/specialpages.h"

namespace Qvpf {

namespace specialpages_detail {

// Minimum record length by type (index 1 to 4).
constexpr size_t kMinimum[5] = {1, 14, 14, 17, 16};

void PutWord(SpecialPagesEntry& e, size_t n, unsigned value) {
  e.bytes[n] = static_cast<BYTE>(value);
  e.bytes[n + 1] = static_cast<BYTE>(value >> 8);
}

unsigned WordAt(const BYTE* r, size_t n) { return r[n] | r[n + 1] << 8; }

SpecialPagesEntry Unpack(const BYTE* r) {
  SpecialPagesEntry e;
  e.bytes[0] = r[0];
  switch (r[0]) {
    case kSpecialPagesFrontCover:
    case kSpecialPagesBackCover:
      e.bytes[1] = r[2];
      e.bytes[2] = r[7];
      PutWord(e, 4, WordAt(r, 3));
      PutWord(e, 6, WordAt(r, 10));
      PutWord(e, 8, WordAt(r, 12));
      e.bytes[10] = r[6];
      e.bytes[11] = r[5];
      PutWord(e, 12, r[8]);
      e.bytes[14] = r[9];
      break;
    case kSpecialPagesInsert:
      e.bytes[1] = r[2];
      PutWord(e, 2, WordAt(r, 3));
      PutWord(e, 4, WordAt(r, 13));
      PutWord(e, 6, WordAt(r, 15));
      e.bytes[8] = r[6];
      e.bytes[9] = r[5];
      PutWord(e, 10, r[7]);
      e.bytes[12] = r[8];
      PutWord(e, 14, WordAt(r, 11));
      PutWord(e, 16, WordAt(r, 9));
      break;
    case kSpecialPagesException:
      PutWord(e, 2, WordAt(r, 2));
      PutWord(e, 4, WordAt(r, 12));
      PutWord(e, 6, WordAt(r, 14));
      e.bytes[8] = r[5];
      e.bytes[9] = r[4];
      PutWord(e, 10, 256);
      e.bytes[12] = r[6];
      e.bytes[13] = r[7];
      PutWord(e, 14, WordAt(r, 8));
      PutWord(e, 16, WordAt(r, 10));
      break;
    default: break;
  }
  return e;
}

}  // namespace specialpages_detail

namespace spd = specialpages_detail;

size_t SpecialPagesEntryList::Parse(const BYTE* value, size_t size) {
  m_entries.clear();
  m_cursor = 0;
  size_t count = 0;
  size_t offset = 4;
  while (value != nullptr && offset < size) {
    const BYTE* r = value + offset;
    const BYTE type = r[0];
    if (type == kSpecialPagesEnd) {
      m_entries.push_back(SpecialPagesEntry{});
      m_cursor = 0;
      return count;
    }
    if (type > kSpecialPagesException) break;
    const size_t minimum = spd::kMinimum[type];
    if (offset + minimum > size || r[1] < minimum) break;
    m_entries.push_back(spd::Unpack(r));
    offset += r[1];
    if (offset > size) break;
    ++count;
  }
  m_entries.clear();
  m_cursor = m_entries.size();
  return 0;
}

const SpecialPagesEntry* SpecialPagesEntryList::Current() const {
  return AtEnd() ? nullptr : &m_entries[m_cursor];
}

bool SpecialPagesEntryList::Next(SpecialPagesEntry* out) {
  if (AtEnd()) return false;
  if (out != nullptr) *out = m_entries[m_cursor];
  ++m_cursor;
  return true;
}

}  // namespace Qvpf
