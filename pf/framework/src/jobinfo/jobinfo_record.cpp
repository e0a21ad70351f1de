// pf/framework/src/jobinfo/jobinfo_record.cpp - JobInfoRecord: field table, buffer, reads
// and writes, and the job-information block
// The buffer holds the total size, a directory of 34 slots of 20 bytes (index, type,
// capacity, offset into the data area, present byte) and the data area, where every field
// has the place of its full capacity, in index order.

#include "qvpf/jobinfo.h"

#include "win/memory.h"
#include "win/system.h"
#include "win/text.h"

#include <cstring>
#include <new>
#include <string>

namespace Qvpf {

namespace jobinfo_record_detail {

// Keeps a job's values in one flat buffer and writes them out as a compact block. The constant
// field table fixes each field's type and capacity; ResetToDefaults turns it into the directory,
// and all later access finds its data through the offsets stored there. The text and wide-text
// setters convert to the record's encoding and end in SetData, the one place that checks length
// and marks a field present. Readers check that mark first and return an empty value for a field
// never set. WriteBlock packs only the present fields, and four auxiliary buffers are kept apart
// from all this.
struct FieldDef {
  JobInfoType type;
  uint32_t capacity;
};

// Index 0 is no field.
constexpr FieldDef kFields[kJobInfoSlotCount] = {
    {kJobInfoNone, 0},                       // 0
    {kJobInfoInt32, 4},                      // 1
    {kJobInfoText, 1045},                    // 2
    {kJobInfoText, 1025},                    // 3
    {kJobInfoText, 1029},                    // 4
    {kJobInfoText, 61},                      // 5
    {kJobInfoText, 161},                     // 6
    {kJobInfoText, 1041},                    // 7
    {kJobInfoInt16, 2},                      // 8
    {kJobInfoInt16, 2},                      // 9
    {kJobInfoText, 513},                     // 10
    {kJobInfoText, 325},                     // 11
    {kJobInfoText, 257},                     // 12
    {kJobInfoText, 257},                     // 13
    {kJobInfoText, 257},                     // 14
    {kJobInfoText, 325},                     // 15
    {kJobInfoBinary, kAccountingBlockSize},  // 16
    {kJobInfoText, 257},                     // 17
    {kJobInfoText, 257},                     // 18
    {kJobInfoText, 257},                     // 19
    {kJobInfoText, 257},                     // 20
    {kJobInfoText, 513},                     // 21
    {kJobInfoText, 102848},                  // 22
    {kJobInfoText, 129},                     // 23
    {kJobInfoText, 129},                     // 24
    {kJobInfoText, 325},                     // 25
    {kJobInfoInt16, 2},                      // 26
    {kJobInfoText, 257},                     // 27
    {kJobInfoText, 257},                     // 28
    {kJobInfoText, 257},                     // 29
    {kJobInfoText, 257},                     // 30
    {kJobInfoText, 257},                     // 31
    {kJobInfoText, 1041},                    // 32
    {kJobInfoText, 1041},                    // 33
};

constexpr uint32_t kSlotBytes = 20;
constexpr uint32_t kDirectoryStart = 8;
// The directory begins at byte 8 and has 34 slots of 20 bytes: 8 + 680 = 688.
constexpr uint32_t kDataStart = kDirectoryStart + kSlotBytes * kJobInfoSlotCount;  // 688

constexpr uint32_t SumOfCapacities() {
  uint32_t sum = 0;
  for (const auto& f : kFields) sum += f.capacity;
  return sum;
}
constexpr uint32_t kTotalSize = kDataStart + SumOfCapacities();
// A changed capacity moves every later field and alters the total, so this stops the build until
// the expected size is updated too.
static_assert(kDataStart == 688 && kTotalSize == 116493, "field table and buffer size disagree");

uint32_t Rd32(const BYTE* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// Writes byte by byte, low byte first, since block entries follow texts of any length and may
// start at unaligned addresses.
void Wr32(BYTE* p, uint32_t v) {
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
  p[2] = BYTE(v >> 16);
  p[3] = BYTE(v >> 24);
}

// Slot 0 exists in the directory but is never a usable field, so valid indexes start at 1.
bool ValidIndex(uint32_t index) { return index >= 1 && index <= kJobInfoLastField; }

// UTF-16 to \p codePage with its terminator; false when a conversion fails.
bool WideToBytes(const WCHAR* text, UINT codePage, std::string* out) {
  // A length of -1 makes the conversion include the terminator, so the count and the resulting
  // string both contain it.
  int n = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return false;
  out->assign(static_cast<size_t>(n), '\0');
  return WideCharToMultiByte(codePage, 0, text, -1, out->data(), n, nullptr, nullptr) == n;
}

}  // namespace jobinfo_record_detail

namespace jrec = jobinfo_record_detail;

JobInfoRecord::JobInfoRecord() {
  // If the allocation fails the pointer stays null. Reads then give zero or empty values and
  // writes return false, so the object can still be used and destroyed.
  m_buffer = new (std::nothrow) BYTE[jrec::kTotalSize];
  if (m_buffer != nullptr) m_bufferSize = jrec::kTotalSize;
  ResetToDefaults();
}

JobInfoRecord::~JobInfoRecord() {
  if (m_buffer != nullptr) {
    // Fields can hold passwords, so the memory is zeroed before it goes back to the heap.
    SecureZeroMemory(m_buffer, m_bufferSize);
    delete[] m_buffer;
  }
  for (Aux& a : m_aux) {
    if (a.data == nullptr) continue;
    SecureZeroMemory(a.data, a.size);
    delete[] a.data;
  }
}

uint32_t JobInfoRecord::GetBufferSize() const { return m_bufferSize; }

JobInfoType JobInfoRecord::GetFieldType(uint32_t index) {
  return jrec::ValidIndex(index) ? jrec::kFields[index].type : kJobInfoNone;
}

uint32_t JobInfoRecord::GetFieldCapacity(uint32_t index) {
  return jrec::ValidIndex(index) ? jrec::kFields[index].capacity : 0;
}

// Checks neither index nor buffer, so callers must have done both.
BYTE* JobInfoRecord::Slot(uint32_t index) const {
  return m_buffer + jrec::kDirectoryStart + jrec::kSlotBytes * index;
}

// The offset comes from the directory: field 3 lies after 4 + 1045 bytes, so its data starts at
// 688 + 1049 = 1737.
BYTE* JobInfoRecord::Data(uint32_t index) const {
  return m_buffer + jrec::kDataStart + jrec::Rd32(Slot(index) + 12);
}

void JobInfoRecord::SetPresent(uint32_t index) { Slot(index)[16] = 1; }

// Tests the buffer and the index before touching the slot, so readers can call it with any index.
bool JobInfoRecord::IsPresent(uint32_t index) const {
  return m_buffer != nullptr && jrec::ValidIndex(index) && Slot(index)[16] != 0;
}

// Clears all fields and presence marks, then rebuilds the directory. The auxiliary buffers are
// left alone.
void JobInfoRecord::ResetToDefaults() {
  if (m_buffer == nullptr) return;
  SecureZeroMemory(m_buffer, m_bufferSize);
  jrec::Wr32(m_buffer, m_bufferSize);
  uint32_t offset = 0;
  for (uint32_t i = 0; i < kJobInfoSlotCount; ++i) {
    BYTE* slot = Slot(i);
    jrec::Wr32(slot, i);
    jrec::Wr32(slot + 4, jrec::kFields[i].type);
    jrec::Wr32(slot + 8, jrec::kFields[i].capacity);
    // Offsets must be in place before the first SetData below, which uses them to find where to
    // write.
    jrec::Wr32(slot + 12, offset);
    offset += jrec::kFields[i].capacity;
  }
  if (jrec::kFields[JobInfoField::AccountingBlock].type == kJobInfoBinary) {
    const BYTE zeros[kAccountingBlockSize] = {};
    // Stores a zeroed block, so the accounting field is present from the start.
    SetData(JobInfoField::AccountingBlock, zeros, kAccountingBlockSize);
  }
  // The placeholders go in first and remain if the system calls below fail.
  SetWideText(JobInfoField::UserName, u"UnknownUser");
  SetWideText(JobInfoField::HostName, u"UnknownHost");
  WCHAR name[UNLEN + 1] = {};
  DWORD size = UNLEN + 1;
  if (GetUserNameW(name, &size)) SetWideText(JobInfoField::UserName, name);
  WCHAR computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  size = MAX_COMPUTERNAME_LENGTH + 1;
  if (GetComputerNameW(computer, &size)) SetWideText(JobInfoField::HostName, computer);
}

// Text counts its terminator, so "abc" gives 4. Other types give their full capacity, and an
// absent field gives 0.
uint32_t JobInfoRecord::GetFieldSize(uint32_t index) const {
  if (!IsPresent(index)) return 0;
  const jrec::FieldDef& f = jrec::kFields[index];
  if (f.type != kJobInfoText) return f.capacity;
  // SetData keeps a terminator inside the capacity.
  return static_cast<uint32_t>(strnlen(reinterpret_cast<const char*>(Data(index)), f.capacity)) + 1;
}

// The pointer leads into the record's own buffer, so a later write to the field changes what it
// shows.
const char* JobInfoRecord::GetText(uint32_t index) const {
  if (!IsPresent(index) || jrec::kFields[index].type != kJobInfoText) return "";
  return reinterpret_cast<const char*>(Data(index));
}

// A text or binary field gives 0, the same as an absent one, so 0 alone does not prove that a
// number was stored.
uint32_t JobInfoRecord::GetNumber(uint32_t index) const {
  if (!IsPresent(index)) return 0;
  const BYTE* d = Data(index);
  switch (jrec::kFields[index].type) {
    case kJobInfoInt16: return uint32_t(d[0]) | uint32_t(d[1]) << 8;
    case kJobInfoInt32: return jrec::Rd32(d);
    default: return 0;
  }
}

bool JobInfoRecord::GetWideText(uint32_t index, WCHAR* out, uint32_t outBytes) const {
  if (out == nullptr) return false;
  const char* text = GetText(index);
  const uint32_t chars = outBytes / 2;
  // Here the limit is the number of UTF-16 units after conversion, terminator included. An absent
  // field gives an empty string if there is room for one unit.
  if (m_utf8) {
    int needed = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (needed <= 0 || static_cast<uint32_t>(needed) > chars) return false;
    return MultiByteToWideChar(CP_UTF8, 0, text, -1, out, needed) == needed;
  }
  const uint32_t size =
      IsPresent(index) && jrec::kFields[index].type == kJobInfoText ? GetFieldSize(index) : 1;
  // In the ANSI case two output bytes are required for each stored byte, even if fewer characters
  // result. Two double-byte characters and a terminator are 5 bytes, so 10 bytes are demanded
  // although 3 units, or 6 bytes, are written.
  if (outBytes < 2 * size) return false;
  int needed = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (needed <= 0 || static_cast<uint32_t>(needed) > chars) return false;
  return MultiByteToWideChar(CP_ACP, 0, text, -1, out, needed) == needed;
}

// An absent block still succeeds and gives all zeros, so callers can fill it in from there.
bool JobInfoRecord::GetBlock16(BYTE out[kAccountingBlockSize]) const {
  if (out == nullptr) return false;
  const uint32_t size = GetFieldSize(JobInfoField::AccountingBlock);
  if (size > kAccountingBlockSize) return false;
  std::memset(out, 0, kAccountingBlockSize);
  if (size > 0) std::memcpy(out, Data(JobInfoField::AccountingBlock), size);
  return true;
}

bool JobInfoRecord::GetFlaggedText(uint32_t index, WCHAR* out, uint32_t outBytes) const {
  if (index < JobInfoField::AttrValueJOAU || index > JobInfoField::AttrValueACNA) return false;
  const uint32_t flags = GetNumber(JobInfoField::AttrValueFlags);
  // The flag bit follows the field's distance from the first one: a field two places after
  // AttrValueJOAU needs bit 4.
  const uint32_t bit = 1u << (index - JobInfoField::AttrValueJOAU);
  if (flags == 0 || (flags & bit) == 0) return false;
  // Fields up to AttrValueDAID are also withheld when the accounting block carries the prompt
  // flag; later ones depend on their own bit alone.
  if (index <= JobInfoField::AttrValueDAID) {
    BYTE block[kAccountingBlockSize];
    if (GetBlock16(block) && (jrec::Rd32(block) & kAccountFromPrompt) != 0) return false;
  }
  GetWideText(index, out, outBytes);
  return true;
}

// Either the whole value is stored or, on failure, the old one stays untouched; nothing is cut to
// fit.
bool JobInfoRecord::SetData(uint32_t index, const void* data, uint32_t length) {
  if (m_buffer == nullptr || !jrec::ValidIndex(index) || data == nullptr) return false;
  const jrec::FieldDef& f = jrec::kFields[index];
  if (length > f.capacity) return false;
  // For a capacity of 61, a 61-byte text must end in zero, while 60 bytes without a terminator are
  // accepted because the fill below adds one.
  const BYTE* bytes = static_cast<const BYTE*>(data);
  // A text must end inside its place, or readers would run past it.
  if (f.type == kJobInfoText && length == f.capacity && bytes[length - 1] != 0) return false;
  BYTE* place = Data(index);
  // memmove allows the source to lie inside this record's own buffer.
  std::memmove(place, bytes, length);
  // Clearing the rest of the place removes the tail of a longer old value and ends a shorter text.
  std::memset(place + length, 0, f.capacity - length);
  SetPresent(index);
  return true;
}

// The input is ANSI text. A UTF-8 record converts it by way of UTF-16, and the capacity is checked
// after that, so text that fits as ANSI can still be refused once it has grown.
bool JobInfoRecord::SetText(uint32_t index, const char* text) {
  if (text == nullptr || GetFieldType(index) != kJobInfoText) return false;
  if (!m_utf8) return SetData(index, text, static_cast<uint32_t>(std::strlen(text)) + 1);
  int wide = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (wide <= 0) return false;
  std::u16string w(static_cast<size_t>(wide), u'\0');
  if (MultiByteToWideChar(CP_ACP, 0, text, -1, w.data(), wide) != wide) return false;
  std::string utf8;
  if (!jrec::WideToBytes(w.c_str(), CP_UTF8, &utf8)) return false;
  return SetData(index, utf8.data(), static_cast<uint32_t>(utf8.size()));
}

bool JobInfoRecord::SetWideText(uint32_t index, const WCHAR* text) {
  if (text == nullptr || GetFieldType(index) != kJobInfoText) return false;
  std::string bytes;
  if (!jrec::WideToBytes(text, m_utf8 ? CP_UTF8 : CP_ACP, &bytes)) return false;
  return SetData(index, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Must add up exactly what WriteBlock writes: the block header, then an entry header and the value
// for each present field. A present 16-bit field adds 2 bytes plus its entry header.
uint32_t JobInfoRecord::GetBlockSize() const {
  uint32_t size = kJobInfoBlockHeaderSize;
  for (uint32_t i = 0; i < kJobInfoSlotCount; ++i)
    if (IsPresent(i)) size += GetFieldSize(i) + kJobInfoEntryHeaderSize;
  return size;
}

uint32_t JobInfoRecord::WriteBlock(BYTE* out, uint32_t capacity) const {
  if (out == nullptr || m_buffer == nullptr) return 0;
  const uint32_t size = GetBlockSize();
  // Checked before the first write, so a buffer that is too small is left unchanged and the result
  // is 0.
  if (size > capacity) return 0;
  jrec::Wr32(out, kJobInfoBlockTag);
  jrec::Wr32(out + 4, kJobInfoBlockVersion);
  // This length leaves out the block header; the return value includes it.
  jrec::Wr32(out + 12, size - kJobInfoBlockHeaderSize);
  uint32_t count = 0;
  BYTE* p = out + kJobInfoBlockHeaderSize;
  for (uint32_t i = 0; i < kJobInfoSlotCount; ++i) {
    if (!IsPresent(i)) continue;
    const uint32_t length = GetFieldSize(i);
    // Each entry has index, type and length, then the value with no padding, so a reader has to
    // follow the lengths to find the next entry.
    jrec::Wr32(p, i);
    jrec::Wr32(p + 4, jrec::kFields[i].type);
    jrec::Wr32(p + 8, length);
    std::memcpy(p + kJobInfoEntryHeaderSize, Data(i), length);
    p += kJobInfoEntryHeaderSize + length;
    ++count;
  }
  // The entry count is known only after the loop, so its place in the header is filled last.
  jrec::Wr32(out + 8, count);
  return size;
}

// Takes a private copy. A size of 0 empties the place.
bool JobInfoRecord::SetAuxBuffer(uint32_t which, const BYTE* data, uint32_t size) {
  if (which >= 4 || (data == nullptr && size > 0)) return false;
  BYTE* copy = nullptr;
  if (size > 0) {
    // The copy is made before the old buffer is released, so a failed allocation keeps the old
    // contents, and the source may even be that old buffer.
    copy = new (std::nothrow) BYTE[size];
    if (copy == nullptr) return false;
    std::memcpy(copy, data, size);
  }
  Aux& a = m_aux[which];
  if (a.data != nullptr) {
    SecureZeroMemory(a.data, a.size);
    delete[] a.data;
  }
  a.data = copy;
  a.size = size;
  return true;
}

// The record keeps ownership. The pointer is valid until the same place is set again or the record
// is destroyed, and it is null for an empty place.
const BYTE* JobInfoRecord::GetAuxBuffer(uint32_t which, uint32_t* size) const {
  if (which >= 4) {
    if (size != nullptr) *size = 0;
    return nullptr;
  }
  if (size != nullptr) *size = m_aux[which].size;
  return m_aux[which].data;
}

}  // namespace Qvpf
