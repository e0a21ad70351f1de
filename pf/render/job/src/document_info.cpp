// pf/render/job/src/document_info.cpp - the job information of a document: the container
// of numbered items and the job-information block taken apart
// Both come from another process (an escape's input or a file), so every offset is
// checked in 64 bits against the bytes given before it is read.

#include "qvrender/document_info.h"

#include "qvpf/attrquery.h"
#include "qvpf/devicemodelmgr.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/rm_escape.h"
#include "win/memory.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace Qvpf {

namespace document_info {

// Builds the value byte by byte, lowest byte first, so the position need not be aligned. The bytes
// 01 02 00 00 give 0x201. The caller must have checked that four bytes are there.
DWORD Rd32(const BYTE* p) {
  return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

// Only an answer of 1 counts as done. An escape that was not handled (0) and one that was refused
// (-1) both come back as false.
bool EscapeDone(SURFOBJ* surface, ULONG escape, DWORD size, const BYTE* data) {
  return RmEscape(surface, escape, size, const_cast<BYTE*>(data), 0, nullptr) == 1;
}

}  // namespace document_info

// Callers number the buffers 1 to 4 while SetAuxBuffer counts from 0, so buffer 2 is stored at
// index 1. A size of 0 succeeds before the pointer is looked at and leaves the buffer's present
// content alone.
bool SetDataBuffer(JobInfoRecord& record, DWORD which, DWORD size, const BYTE* data) {
  if (which < 1 || which > 4) return false;
  if (size == 0) return true;
  if (data == nullptr) return false;
  return record.SetAuxBuffer(which - 1, data, size);
}

// False means the header was refused and the record is untouched. Once the header is accepted the
// answer is true, even when the entry walk stops early, and the entries stored up to then stay in
// the record.
bool ParseJobInfoBlock(JobInfoRecord* record, const BYTE* block, DWORD size) {
  using document_info::Rd32;
  if (record == nullptr || block == nullptr || size < kJobInfoBlockHeaderSize) return false;
  if (Rd32(block) != kJobInfoBlockTag || Rd32(block + 4) != kJobInfoBlockVersion) return false;
  const DWORD count = Rd32(block + 8);
  // The sum is taken in 64 bits so that a huge declared length cannot wrap to a small one. If the
  // block claims more than was given, the end is pulled back to the real size.
  uint64_t end = uint64_t{kJobInfoBlockHeaderSize} + Rd32(block + 12);
  if (end > size) end = size;
  uint64_t at = kJobInfoBlockHeaderSize;
  for (DWORD i = 0; i < count; ++i) {
    if (at + kJobInfoEntryHeaderSize > end) break;
    const BYTE* entry = block + at;
    const DWORD length = Rd32(entry + 8);
    const uint64_t dataEnd = at + kJobInfoEntryHeaderSize + length;
    // An entry reaching past the block is dropped, never read.
    if (dataEnd > end) break;
    record->SetData(Rd32(entry), entry + kJobInfoEntryHeaderSize, length);
    // Entries follow each other without padding, unlike the container items in ParseBlock, which
    // are rounded up to four bytes.
    at = dataEnd;
  }
  return true;
}

// Wipes the whole capacity, not just statusSize, because a shorter status kept later leaves the
// tail of a longer one behind it in the buffer.
DocumentInfoBase::~DocumentInfoBase() {
  if (statusData != nullptr) {
    SecureZeroMemory(statusData, m_statusCapacity);
    delete[] statusData;
  }
}

// The buffer only ever grows. The new one is allocated before the old one is wiped and freed, so a
// failed allocation leaves the previous status and its size intact.
bool DocumentInfoBase::KeepStatus(DWORD size, const BYTE* data) {
  if (size > m_statusCapacity) {
    BYTE* grown = new (std::nothrow) BYTE[size];
    if (grown == nullptr) return false;
    if (statusData != nullptr) {
      SecureZeroMemory(statusData, m_statusCapacity);
      delete[] statusData;
    }
    statusData = grown;
    m_statusCapacity = size;
  }
  if (size != 0) std::memcpy(statusData, data, size);
  statusSize = size;
  // OnStreamData looks at this flag after the parse and then sends the kept bytes on as a PESC
  // status escape.
  statusPresent = 1;
  statusEscape = kEscSetPescStatus;
  return true;
}

// Walks the container's items and applies each as it is met. A failing item does not stop the walk
// or undo earlier ones; it only turns the final answer into -1. Otherwise the answer is the full
// size, which OnStreamData compares with its input size.
LONG DocumentInfoBase::ParseBlock(IDeviceModelMgr* manager, DWORD size, const BYTE* data,
                                  SURFOBJ* surface) {
  using document_info::Rd32;
  if (data == nullptr || size < 16) return -1;
  // All checks and reads below use this copy, so a change to the caller's buffer during the walk
  // cannot invalidate a length already checked.
  std::vector<BYTE> copy;
  try {
    copy.assign(data, data + size);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  const BYTE* p = copy.data();
  const DWORD header = Rd32(p + 4);
  if (Rd32(p) != kContainerMarker || header < kContainerMinHeader ||
      Rd32(p + 8) < kContainerMinVersion || static_cast<int32_t>(Rd32(p + 12)) < 0)
    return -1;
  bool failed = false;
  // The header length counts from byte 8, so a value of 16 would put the first item at byte 24.
  uint64_t at = uint64_t{8} + header;
  while (at + 8 <= size) {
    const DWORD id = Rd32(p + at);
    if (id == kContainerEndId) break;
    const DWORD length = Rd32(p + at + 4);
    const uint64_t start = at + 8;
    // An item reaching past the input ends the walk just as the end id does, without being counted
    // as a failure.
    if (start + length > size) break;
    const BYTE* item = p + start;
    switch (id) {
      case kItemJobInfoBlock:
        if (ParseJobInfoBlock(&jobInfo, item, length))
          jobInfoPresent = 1;
        else
          failed = true;
        break;
      case kItemSettingPairs: SetData(manager, length, item); break;
      case kItemDataBuffer1: failed |= !SetDataBuffer(jobInfo, 1, length, item); break;
      case kItemHeaderFooter: failed |= !ApplyHeaderFooter(surface, length, item); break;
      case kItemDataBuffer3: failed |= !SetDataBuffer(jobInfo, 3, length, item); break;
      case kItemDataBuffer4: failed |= !SetDataBuffer(jobInfo, 4, length, item); break;
      case kItemJobValues:
        // A shorter item leaves both values as they were, and bytes after the eighth are ignored.
        if (length >= 8) {
          jobValues[0] = Rd32(item);
          jobValues[1] = Rd32(item + 4);
        }
        break;
      case kItemStatus: KeepStatus(length, item); break;
      case kItemJobOwner:
        failed |= !document_info::EscapeDone(surface, kEscSetJobOwnerInfo, length, item);
        break;
      default: break;
    }
    // Items start on four-byte steps measured from the item data: a length of 5 moves on by 8, a
    // length of 8 by 8. The 64-bit sum keeps the position from wrapping.
    at = start + ((uint64_t{length} + 3) & ~uint64_t{3});
  }
  return failed ? -1 : static_cast<LONG>(size);
}

// The pairs go to the device model when there is one, and are also kept raw in buffer 2, from
// which QPDm sub-function 5 hands them out again.
bool DocumentInfoBase::SetData(IDeviceModelMgr* manager, DWORD size, const BYTE* data) {
  if (manager != nullptr && data != nullptr) ApplySettingPairs(manager, size, data);
  SetDataBuffer(jobInfo, 2, size, data);
  return true;
}

// The base has nowhere to put a header and footer, so it reports success to keep the item from
// failing the whole container.
bool DocumentInfoBase::ApplyHeaderFooter(SURFOBJ*, DWORD, const BYTE*) { return true; }

bool DocumentInfoUni::ApplyHeaderFooter(SURFOBJ* surface, DWORD size, const BYTE* data) {
  return document_info::EscapeDone(surface, kEscSetHeaderFooter, size, data);
}

namespace document_info {

struct OwnerText {
  DWORD field, offset, size;
};
// Each text starts where the one before ends (2 + 65 = 67, 67 + 65 = 132), after two bytes of
// flags. The last ends at 588 + 261 = 849.
constexpr OwnerText kOwnerTexts[] = {
    {JobInfoField::AttrValueJOAU, 2, 65},    {JobInfoField::AttrValueJOEP, 67, 65},
    {JobInfoField::AttrValueACID, 132, 65},  {JobInfoField::AttrValueACEP, 197, 65},
    {JobInfoField::AttrValueDAID, 262, 65},  {JobInfoField::AttrValueLUNA, 327, 261},
    {JobInfoField::AttrValueACNA, 588, 261},
};

}  // namespace document_info

// No size is passed, so the caller must guarantee at least 849 readable bytes. A field that cannot
// be stored makes the answer false, but the remaining ones are still tried.
bool JobInfoSetJobOwnerInfo(JobInfoRecord* record, const BYTE* jobOwner) {
  if (record == nullptr || jobOwner == nullptr) return false;
  bool ok = true;
  if (JobInfoRecord::GetFieldType(JobInfoField::AttrValueFlags) == kJobInfoInt16)
    ok &= record->SetData(JobInfoField::AttrValueFlags, jobOwner, 2);
  for (const auto& t : document_info::kOwnerTexts) {
    char text[262] = {};
    std::memcpy(text, jobOwner + t.offset, t.size);
    // The last byte of each slot is overwritten, so a text that fills its slot without a NUL loses
    // its final character instead of running on.
    text[t.size - 1] = 0;
    ok &= record->SetData(t.field, text, static_cast<uint32_t>(std::strlen(text)) + 1);
  }
  return ok;
}

// The caller's buffer must hold kJobInfoTextsSize bytes; it is not touched when the answer is
// false. Offsets and sizes in the table are bytes, so a 522-byte slot holds 261 wide characters
// including the NUL.
bool PdevGetJobInfoTexts(COemPDEVUni* pdev, BYTE* out) {
  if (pdev == nullptr || out == nullptr || pdev->GetDocumentInfo() == nullptr) return false;
  // Clearing first means that a slot GetWideText does not write reads as an empty string.
  std::memset(out, 0, kJobInfoTextsSize);
  const JobInfoRecord& r = pdev->GetDocumentInfo()->jobInfo;
  struct Place {
    DWORD field, offset, size;
  };
  static constexpr Place kPlaces[] = {
      {JobInfoField::HostName, 0, 522},       {JobInfoField::DocumentName, 522, 522},
      {JobInfoField::HostAddress, 1044, 32},  {JobInfoField::UserName, 1076, 514},
      {JobInfoField::PrinterName, 1590, 522},
  };
  for (const Place& p : kPlaces)
    r.GetWideText(p.field, reinterpret_cast<WCHAR*>(out + p.offset), p.size);
  return true;
}

}  // namespace Qvpf
