// pf/framework/include/qvpf/jobinfo.h - the job-information record, its block, and the
// text rules the job header applies to its texts
// The UI plug-in gathers a job's identity and accounting values in one JobInfoRecord at
// start of document and hands it to the rendering plug-in as the job-information block;
// the rendering plug-in rebuilds the same record from that block. Fields are typed and
// numbered 1 to 33, each with a fixed place of its full capacity in one buffer.
//
// The record holds secrets (the job-owner password, the secure-print passcode and the
// scrambled accounting passwords): it is never dumped or logged, and its buffers are
// zeroed before they are freed.
#pragma once

#include "win/types.h"

#include <cstddef>
#include <cstdint>

namespace Qvpf {

class IDeviceModelMgr;

/// Field numbers of the job-information record.
namespace JobInfoField {
enum : uint32_t {
  JobId = 1,              ///< 32-bit spooler job id
  DocumentName = 2,       ///< text
  UserName = 3,           ///< text, "UnknownUser" when none
  PrinterName = 4,        ///< text
  HostName = 5,           ///< text, "UnknownHost" when none
  HostAddress = 6,        ///< text, only with "Quillmark" "On"
  PortName = 7,           ///< text
  NupCount = 8,           ///< 16-bit pages per sheet
  Reserved9 = 9,          ///< 16-bit
  Reserved10 = 10,        ///< text, written by the job-management hand-over
  OutputMethodName = 11,  ///< text
  JobOwnerName = 12,      ///< text
  JobOwnerPassword = 13,  ///< text (secret)
  JobOwnerBjcl = 14,      ///< text from the job-owner helper library
  HostAddressBjcl = 15,   ///< text from the job-owner helper library
  AccountingBlock = 16,   ///< binary, kAccountingBlockSize bytes
  JobType = 17,           ///< text ("NormalPrint", "SecurePrint", ...)
  SecurePrintUserId = 18,
  SecurePrintPasscode = 19,  ///< text (secret)
  Reserved20 = 20,
  MailAddress = 21,
  FaxData = 22,
  FaxLine1 = 23,
  FaxLine2 = 24,
  Reserved25 = 25,
  AttrValueFlags = 26,  ///< 16-bit mask of the valid values 27-33
  AttrValueJOAU = 27,
  AttrValueJOEP = 28,
  AttrValueACID = 29,
  AttrValueACEP = 30,
  AttrValueDAID = 31,
  AttrValueLUNA = 32,
  AttrValueACNA = 33,
};
}  // namespace JobInfoField

/// Field types.
enum JobInfoType : uint32_t {
  kJobInfoNone = 0,
  kJobInfoInt16 = 1,
  kJobInfoInt32 = 2,
  kJobInfoBinary = 3,
  kJobInfoText = 4,  ///< NUL-terminated narrow text (ANSI code page, or UTF-8 by the flag)
};

/// Directory slots (index 0 is no field) and the highest field number.
inline constexpr uint32_t kJobInfoSlotCount = 34;
inline constexpr uint32_t kJobInfoLastField = 33;

/// Tag "QvJI" and version of the job-information block.
inline constexpr uint32_t kJobInfoBlockTag = 0x51764A49u;
inline constexpr uint32_t kJobInfoBlockVersion = 2;
inline constexpr uint32_t kJobInfoBlockHeaderSize = 16;
inline constexpr uint32_t kJobInfoEntryHeaderSize = 12;

/// The accounting block (field 16): a u32 flag word and UTF-16LE slots; offsets in bytes,
/// slot sizes in characters with the terminator.
inline constexpr uint32_t kAccountingBlockSize = 1160;
namespace AccountingSlot {
struct Slot {
  uint32_t offset;
  uint32_t chars;
};
inline constexpr Slot JobOwnerName{4, 33};
inline constexpr Slot AccountId{70, 33};
inline constexpr Slot JobOwnerPassword{136, 173};  ///< scrambled
inline constexpr Slot BillingId{482, 33};
inline constexpr Slot BillingPassword{548, 17};  ///< scrambled
inline constexpr Slot PopupJobOwnerName{582, 33};
inline constexpr Slot PopupAccountId{648, 33};
inline constexpr Slot PopupJobOwnerPassword{714, 173};  ///< scrambled
inline constexpr Slot PopupBillingId{1060, 33};
inline constexpr Slot PopupBillingPassword{1126, 17};  ///< scrambled
}  // namespace AccountingSlot

/// Flags of the accounting block's first word.
inline constexpr uint32_t kAccountEnterName = 0x00000001u;   ///< job owner entered by the user
inline constexpr uint32_t kAccountPopup = 0x00000002u;       ///< accounting pop-up on
inline constexpr uint32_t kAccountFromPrompt = 0x80000000u;  ///< values from the accounting tool

/// The job-information record: 33 typed fields over one buffer. Not copyable.
class JobInfoRecord {
 public:
  /// Account mode of FillAccountingBlock: the "_User" or "_Admin" settings.
  enum class AccountMode { User, Admin };

  /// Allocates the buffer and runs ResetToDefaults. Should the allocation fail, the record
  /// has no fields: reads give absent fields and every write fails.
  JobInfoRecord();
  ~JobInfoRecord();
  JobInfoRecord(const JobInfoRecord&) = delete;
  JobInfoRecord& operator=(const JobInfoRecord&) = delete;

  /// The manager the fills read settings through (not owned; may stay null: every
  /// setting then counts as unreadable).
  void SetDeviceModelMgr(IDeviceModelMgr* manager) { m_manager = manager; }
  IDeviceModelMgr* GetDeviceModelMgr() const { return m_manager; }
  /// With the flag set, text fields hold UTF-8, else the ANSI code page.
  void SetUtf8(bool utf8) { m_utf8 = utf8; }
  bool IsUtf8() const { return m_utf8; }

  /// The buffer's total size in bytes: 688 for the size and directory plus the capacities
  /// of fields 1 to 33 (115805), 0 without a buffer.
  uint32_t GetBufferSize() const;
  /// The type and capacity of field \p index (0 for an index outside 1 to 33).
  static JobInfoType GetFieldType(uint32_t index);
  static uint32_t GetFieldCapacity(uint32_t index);

  /// Rebuilds the directory: every field absent, field 16 present with zero bytes, then
  /// "UnknownUser"/"UnknownHost" replaced by the log-on user and computer names.
  void ResetToDefaults();

  /// Bytes of a present field: the capacity for types 1 to 3, length + 1 for a text;
  /// 0 when absent.
  uint32_t GetFieldSize(uint32_t index) const;
  bool IsPresent(uint32_t index) const;
  /// The narrow text of a present text field; "" when absent or not a text.
  const char* GetText(uint32_t index) const;
  /// The 16-bit or 32-bit value of a present integer field; 0 otherwise.
  uint32_t GetNumber(uint32_t index) const;
  /// The text as UTF-16 into \p out of \p outBytes bytes: clear flag, 2 x field size
  /// bytes needed; UTF-8 flag, the converted length with terminator in characters.
  /// An absent or non-text field gives an empty text. False, \p out untouched, when the
  /// buffer is too small or the conversion fails.
  bool GetWideText(uint32_t index, WCHAR* out, uint32_t outBytes) const;
  /// Copies the accounting block (zero bytes when absent) into \p out.
  bool GetBlock16(BYTE out[kAccountingBlockSize]) const;
  /// For 27 to 33: true when field 26 has the index's bit and, for 27 to 31, the block's
  /// kAccountFromPrompt flag is clear; the text is then copied as by GetWideText (whatever
  /// that gives). False for any other index.
  bool GetFlaggedText(uint32_t index, WCHAR* out, uint32_t outBytes) const;

  /// Copies \p length bytes into the field and marks it present; false, field unchanged,
  /// without data, beyond the capacity, or for a text whose bytes hold no terminator.
  bool SetData(uint32_t index, const void* data, uint32_t length);
  /// Stores an ANSI text (converted to UTF-8 when the flag is set); text fields only.
  bool SetText(uint32_t index, const char* text);
  /// Stores UTF-16 text as ANSI (or UTF-8); false when a conversion fails or the result
  /// with terminator exceeds the capacity, the field then unchanged.
  bool SetWideText(uint32_t index, const WCHAR* text);

  /// Gathers the job's values from the printer, the job (its id in field 1), the system
  /// and the settings. Always true; a value that cannot be had leaves its field.
  bool Fill(HANDLE printer);
  /// The spooled job's document name into field 2 (application prefix removed, cut).
  void FillFromJob(HANDLE printer, DWORD jobId);
  /// The account, job-type, secure-print and mail values.
  void FillAccountValues();
  /// Writes the accounting block of \p mode over its present content; flags only set.
  void FillAccountingBlock(AccountMode mode);
  /// Fields 14 and 15 from the job-owner helper library.
  void FillJobOwnerStrings();

  /// Writes the job-information block into \p out. \returns its size, 0 when it would
  /// exceed \p capacity.
  uint32_t WriteBlock(BYTE* out, uint32_t capacity) const;
  /// The size WriteBlock needs.
  uint32_t GetBlockSize() const;

  /// The four auxiliary buffers (0 to 3): owned copies of further container items.
  bool SetAuxBuffer(uint32_t which, const BYTE* data, uint32_t size);
  const BYTE* GetAuxBuffer(uint32_t which, uint32_t* size) const;

 private:
  BYTE* Slot(uint32_t index) const;
  BYTE* Data(uint32_t index) const;
  void SetPresent(uint32_t index);

  IDeviceModelMgr* m_manager = nullptr;
  BYTE* m_buffer = nullptr;
  uint32_t m_bufferSize = 0;
  bool m_utf8 = false;
  struct Aux {
    uint32_t size = 0;
    BYTE* data = nullptr;
  };
  Aux m_aux[4];
};

// --- Text rules -------------------------------------------------------------------------

/// Flags of ApplyTextFieldRule.
inline constexpr DWORD kTextRuleDbcsCut = 0x00000008;     ///< with kTextRuleCut: whole characters
inline constexpr DWORD kTextRuleSingleByte = 0x00000010;  ///< no double-byte characters
inline constexpr DWORD kTextRuleLengthOnly = 0x00010000;
inline constexpr DWORD kTextRuleCut = 0x00020000;
inline constexpr DWORD kTextRuleNoBlank = 0x00040000;

/// Result codes of ApplyTextFieldRule.
inline constexpr int kTextRuleEmpty = 0;
inline constexpr int kTextRuleBlank = 1;
inline constexpr int kTextRuleTooShort = 2;
inline constexpr int kTextRuleTooLong = 3;

/// Checks the ANSI \p text (and with kTextRuleCut cuts it in place: its buffer then holds
/// at least \p maxLen + 1 bytes). Lead bytes are those of the ANSI code page.
/// \returns 1 when it passes, else 0 with \p *code set.
int ApplyTextFieldRule(char* text, DWORD flags, int minLen, int maxLen, int* code);

/// ApplyTextFieldRule on the UTF-16 \p text through the ANSI code page; a character
/// without an ANSI form gives 0 with code kTextRuleBlank. A passing, cut text is written
/// back when it is not longer.
int ApplyTextFieldRuleWide(WCHAR* text, DWORD flags, int minLen, int maxLen, int* code);

/// 0x10000 when every character of \p text is a space (0x20, or the ANSI code page's
/// ideographic space unless kTextRuleSingleByte is set), else 0 (also for an empty text
/// or a lead byte at the end).
DWORD IsAllSpaces(const char* text, DWORD flags);

/// Cuts the ANSI \p text in place before the first character that would end past
/// \p byteLimit bytes. \returns 0 for a null text, else 1.
int TruncateDbcsText(size_t byteLimit, char* text);

}  // namespace Qvpf
