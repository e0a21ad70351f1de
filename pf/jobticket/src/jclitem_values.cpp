// pf/jobticket/src/jclitem_values.cpp - reads the identity and accounting items share

#include "jclitem_values.h"

#include "qvpf/devicemodelmgr.h"
#include "win/error.h"
#include "win/memory.h"

#include <vector>

namespace Qvpf::jclvalues {

namespace {
// The wide buffer a stored text of \p bytes needs (each byte at most one UTF-16 unit).
std::vector<WCHAR> WideBufferFor(uint32_t bytes) { return std::vector<WCHAR>(bytes + 1, 0); }
}  // namespace

// Callers pass a limit such as kEscapeIdBytes; a larger value is passed over whole, not cut.
bool ReadEscapeText(const JobInfoRecord* record, uint32_t field, uint32_t maxStored,
                    std::u16string& out) {
  out.clear();
  if (record == nullptr) return false;
  const uint32_t stored = record->GetFieldSize(field);
  // Checked before allocating, so the stored size cannot ask for more than the caller's limit.
  if (stored == 0 || stored > maxStored) return false;
  std::vector<WCHAR> buffer = WideBufferFor(stored);
  const auto bytes = static_cast<uint32_t>(buffer.size() * sizeof(WCHAR));
  const bool flagged = record->GetFlaggedText(field, buffer.data(), bytes);
  if (flagged) out.assign(buffer.data());
  // The values include passwords, so the working buffer is cleared on both outcomes; the caller
  // has to wipe its own copy.
  SecureZeroMemory(buffer.data(), bytes);
  return flagged;
}

bool ReadRecordText(const JobInfoRecord* record, uint32_t field, uint32_t bufferBytes,
                    std::u16string& out) {
  out.clear();
  // No record counts as an empty text, not as a failure, so ReadWholeRecordText stops at its first
  // try.
  if (record == nullptr) return true;
  // One unit more than the record is told about, so a zero still ends the text when all
  // bufferBytes are used.
  std::vector<WCHAR> buffer(bufferBytes / sizeof(WCHAR) + 1, 0);
  if (!record->GetWideText(field, buffer.data(), bufferBytes)) return false;
  out.assign(buffer.data());
  return true;
}

bool ReadWholeRecordText(const JobInfoRecord* record, uint32_t field, std::u16string& out) {
  // A text never needs more UTF-16 units than it has bytes; the buffer grows to that.
  for (uint32_t bytes = 522; bytes <= (1u << 20); bytes *= 2)
    if (ReadRecordText(record, field, bytes, out)) return true;
  out.clear();
  return false;
}

// SecureZeroMemory is used because a plain clearing of memory about to be released may be
// optimised away.
AccountBlock::~AccountBlock() { SecureZeroMemory(bytes, sizeof(bytes)); }

void AccountBlock::Load(const JobInfoRecord* record) {
  SecureZeroMemory(bytes, sizeof(bytes));
  // The second clearing covers a failed read that may have left part of a block behind.
  if (record != nullptr && !record->GetBlock16(bytes)) SecureZeroMemory(bytes, sizeof(bytes));
}

// The first four bytes, lowest first: 01 02 00 00 gives 0x0201.
uint32_t AccountBlock::Flags() const {
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
         uint32_t(bytes[3]) << 24;
}

std::u16string AccountBlock::Text(AccountingSlot::Slot slot) const {
  std::u16string text;
  for (uint32_t i = 0; i < slot.chars; ++i) {
    const uint32_t at = slot.offset + 2 * i;
    // A slot that runs past the block is cut at the last whole unit inside it.
    if (at + 1 >= kAccountingBlockSize) break;
    // Units are stored low byte first, so 41 00 is the letter A.
    const auto c = static_cast<char16_t>(bytes[at] | bytes[at + 1] << 8);
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

// Leaves limit unchanged when it returns false, so callers can set a default beforehand.
bool ReadMaxLength(IDeviceModelMgr* manager, const std::string& feature, const std::string& option,
                   uint16_t& limit) {
  if (manager == nullptr) return false;
  std::vector<std::string> values;
  const HRESULT hr = option.empty()
                         ? manager->GetFeatureKeywordValue(feature, "*MaxLength:", values)
                         : manager->GetOptionKeywordValue(feature, option, "*MaxLength:", values);
  if (hr != S_OK || values.empty()) return false;
  uint32_t n = 0;
  for (const char c : values.front()) {
    if (c < '0' || c > '9') break;
    n = n * 10 + static_cast<uint32_t>(c - '0');
    // Capping inside the loop keeps n x 10 within 32 bits however many digits follow: 70000 gives
    // 65535. A value with no leading digit gives 0 and still counts as read.
    if (n > 0xFFFF) n = 0xFFFF;
  }
  limit = static_cast<uint16_t>(n);
  return true;
}

std::string OptionOrEmpty(IDeviceModelMgr* manager, const std::string& feature) {
  std::string value;
  // Clears whatever a failed call left, so callers cannot tell an unreadable option from an empty
  // one.
  if (manager == nullptr || manager->GetOptionString(feature, value) != S_OK) value.clear();
  return value;
}

void Wipe(std::string& text) {
  // Must come before clear, after which the size would be 0 and nothing would be overwritten.
  if (!text.empty()) SecureZeroMemory(text.data(), text.size());
  text.clear();
}

void Wipe(std::u16string& text) {
  if (!text.empty()) SecureZeroMemory(text.data(), text.size() * sizeof(char16_t));
  text.clear();
}

}  // namespace Qvpf::jclvalues
