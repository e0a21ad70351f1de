// pf/jobticket/src/jclitem_values.h - reads the identity and accounting items share
// The values applications hand over by private escape, the accounting block's texts,
// "*MaxLength:" limits and the wiping of secret copies.
#pragma once

#include "qvpf/jobinfo.h"

#include <cstdint>
#include <string>

namespace Qvpf {

class IDeviceModelMgr;

namespace jclvalues {

/// Escape values of the job owner, passwords, billing and account ids: at most this many
/// stored bytes.
inline constexpr uint32_t kEscapeIdBytes = 130;
/// Escape login and document names: at most this many stored bytes.
inline constexpr uint32_t kEscapeNameBytes = 522;

/// The escape value of \p field (27 to 33) as UTF-16 when it is flagged and its stored size
/// is 1 to \p maxStored bytes. \returns false (\p out empty) when it is to be passed over.
bool ReadEscapeText(const JobInfoRecord* record, uint32_t field, uint32_t maxStored,
                    std::u16string& out);

/// A record text as UTF-16 read into a buffer of \p bufferBytes bytes, as the record's
/// encoding says. \returns false when it does not fit (an absent field reads empty).
bool ReadRecordText(const JobInfoRecord* record, uint32_t field, uint32_t bufferBytes,
                    std::u16string& out);

/// ReadRecordText with a buffer as large as the text needs: a long text is read whole
/// (the writer's rule cuts it).
bool ReadWholeRecordText(const JobInfoRecord* record, uint32_t field, std::u16string& out);

/// The accounting block (zeros when absent) and the texts of its slots.
struct AccountBlock {
  BYTE bytes[kAccountingBlockSize] = {};
  AccountBlock() = default;
  AccountBlock(const AccountBlock&) = delete;
  AccountBlock& operator=(const AccountBlock&) = delete;
  ~AccountBlock();
  /// Reads the record's block; zeros without a record or block.
  void Load(const JobInfoRecord* record);
  uint32_t Flags() const;
  bool IsPopup() const { return (Flags() & kAccountPopup) != 0; }
  /// The slot's text up to its first zero or its end.
  std::u16string Text(AccountingSlot::Slot slot) const;
  /// The pop-up slot when the block says so, else the plain one.
  std::u16string Pick(AccountingSlot::Slot plain, AccountingSlot::Slot popup) const {
    return Text(IsPopup() ? popup : plain);
  }
};

/// The first value of the "*MaxLength:" of an option (or of a feature with an empty
/// \p option), read as its leading decimal digits. \returns false when there is none.
bool ReadMaxLength(IDeviceModelMgr* manager, const std::string& feature, const std::string& option,
                   uint16_t& limit);

/// The current option of \p feature; empty when it cannot be read.
std::string OptionOrEmpty(IDeviceModelMgr* manager, const std::string& feature);

/// Overwrites a secret's characters before the string is released.
void Wipe(std::string& text);
void Wipe(std::u16string& text);

}  // namespace jclvalues
}  // namespace Qvpf
