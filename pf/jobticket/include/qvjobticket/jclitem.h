// pf/jobticket/include/qvjobticket/jclitem.h - the job-attribute item base and its writers
// Every line of the job header is written by an item: a small class that reads settings
// through the device-model manager and the job-information record and appends PJL or
// job-attribute lines. The base holds what every item needs: the output mode, the
// page-description language and its line end, the output encoding and the text rules.
//
// Encoding: the header is either UTF-8 or the ANSI code page (IsUtf8Output). Narrow
// values handed to the writers are UTF-8 (the framework's own form of options; codes are
// ASCII); wide values are UTF-16. Each value is converted once, into the output encoding.
// Values never act as format strings, and a value that could end its line or its quotes
// early (NUL, CR, LF, ESC, other control codes, DEL) writes no line at all.
#pragma once

#include "win/types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Qvpf {

class IDeviceModelMgr;
class JobInfoRecord;
struct JclPageCounts;

/// Output modes of the makers and items.
enum JclOutputMode : int32_t {
  kJclModeNone = 0,      ///< nothing is written
  kJclModeAttrList = 1,  ///< "@CODE=value" attribute lines, short language switch
  kJclModePjl = 2,       ///< plain PJL
  kJclModePjlAttr = 3,   ///< PJL with "@PJL SET JOBATTR=\"@CODE=value\"" lines
};

/// Page-description languages.
enum JclPdlKind : int32_t {
  kJclPdlPostScript = 0,
  kJclPdlPclXl = 1,
  kJclPdlPlw = 2,
  kJclPdlHbpl = 3,
};

/// Job types by the job-information record's job-type text.
enum JclJobType : int32_t {
  kJclJobNormal = 0,  ///< "NormalPrint", and any text not below
  kJclJobSecure = 1,
  kJclJobSample = 2,
  kJclJobDelayed = 3,
  kJclJobFax = 4,
  kJclJobSaveToMailBox = 5,
  kJclJobForm = 6,
  kJclJobPrivateMailBox = 7,
  kJclJobPublicMailBox = 8,
};

/// Flags of a text rule (the low 16 bits go on to ApplyTextFieldRule in ANSI output).
inline constexpr DWORD kJclRuleNoEmpty = 0x00080000;  ///< empty refused, code 4
inline constexpr DWORD kJclRuleNoBlank = 0x00040000;  ///< only spaces refused, code 1
inline constexpr DWORD kJclRuleCut = 0x00020000;      ///< longer cut to the maximum
inline constexpr DWORD kJclRuleRefuse = 0x00010000;   ///< longer refused, code 3

/// Result codes of a text check.
inline constexpr int kJclTextOk = 0;
inline constexpr int kJclTextBadChars = 1;
inline constexpr int kJclTextTooShort = 2;
inline constexpr int kJclTextTooLong = 3;
inline constexpr int kJclTextEmpty = 4;

/// Kinds of text rule.
inline constexpr uint16_t kJclRuleHostName = 1;
inline constexpr uint16_t kJclRuleJobOwner = 2;
inline constexpr uint16_t kJclRuleDocumentName = 7;
inline constexpr uint16_t kJclRuleJobName = 8;
inline constexpr uint16_t kJclRuleDNameComment = 9;

/// One text rule: lengths in UTF-16 units (UTF-8 output) or bytes (ANSI output).
struct JclTextRule {
  uint16_t kind;
  uint32_t flags;
  uint16_t minLength;
  uint16_t maxLength;
};

/// The text rules, ended by the record of kind 0.
extern const JclTextRule kJclTextRules[6];

/// The base of every job-attribute item. An item is made, run once and destroyed.
class CJclItem {
 public:
  /// Keeps \p manager and \p jobInfo (not owned; either may be null, every read then
  /// fails), copies the text rules and decides the output encoding.
  CJclItem(IDeviceModelMgr* manager, JobInfoRecord* jobInfo);
  virtual ~CJclItem();
  CJclItem(const CJclItem&) = delete;
  CJclItem& operator=(const CJclItem&) = delete;

  /// Sets the output mode (and the language with its line end: "\r\n" for PostScript,
  /// "\n" otherwise; and the page counts), empties \p result and appends the item's lines.
  /// \returns \p result.
  std::string& Run(std::string& result, int32_t mode);
  std::string& Run(std::string& result, int32_t mode, int32_t pdlKind);
  std::string& Run(std::string& result, int32_t mode, int32_t pdlKind, JclPageCounts* counts);

  // --- Shared tests (false when a read fails) ---
  /// Whether the keyword "*" + \p name + ":" reads exactly "True".
  bool IsKeywordTrue(const std::string& name) const;
  /// Whether the keyword \p keyword, as passed, reads exactly \p text.
  bool IsKeywordValue(const std::string& keyword, const std::string& text) const;
  /// Whether the current option of \p feature is exactly \p text.
  bool IsOptionValue(const std::string& feature, const std::string& text) const;
  /// The current option, else the first "DefaultOption" value; false when neither reads.
  bool GetOptionOrDefault(const std::string& feature, std::string& option) const;
  /// The job type of the record's job-type text.
  int32_t GetJobType() const;
  /// Whether the header is UTF-8: "*CapSupport_UTF8:" "True" on the Tolvar family,
  /// elsewhere "pfsst_PJLUTF8" "On". Decided once at construction (IsUtf8()).
  bool IsUtf8Output() const;
  bool IsUtf8() const { return m_utf8; }
  /// Whether the record's accounting block says the values came from the pop-up.
  bool IsPopupAccount() const;

  // --- Text rules ---
  /// Checks (and may shorten) \p text under the item's rule of \p kind (an unknown kind
  /// has no flags and no lengths). \returns true when it passes; \p code tells why not.
  bool CheckText(uint16_t kind, std::u16string& text, int* code) const;
  /// The UTF-8 output's check: lengths in UTF-16 units, cuts at character boundaries.
  bool CheckTextUtf8(std::u16string& text, DWORD flags, int minLength, int maxLength,
                     int* code) const;
  /// Whether every character of \p text is printable in the ANSI code page (0x20-0x7E,
  /// 0xA1-0xFF or a double-byte character); an unmappable one counts as the default
  /// character.
  static bool IsPrintableAnsi(std::u16string_view text);
  /// Sets the maximum of this item's rule of \p kind; false when there is none.
  bool SetTextMaxLength(uint16_t kind, uint16_t maxLength);
  const std::vector<JclTextRule>& GetTextRules() const { return m_rules; }

  // --- Line writers: each appends one line with its line end, or nothing ---
  /// Modes 2 and 3: "@PJL SET name=value", quoted "@PJL SET name=\"value\"".
  void WritePjlSet(std::string& out, std::string_view name, std::string_view value,
                   bool quoted) const;
  /// Modes 2 and 3: "@PJL SET JOBNAME=\"name\"".
  void WriteJobName(std::string& out, std::u16string_view name) const;
  /// Mode 1 "@code=value", mode 3 "@PJL SET JOBATTR=\"@code=value\"" (also for an empty
  /// value); nothing in modes 0 and 2.
  void WriteJobAttr(std::string& out, std::string_view code, std::string_view value) const;
  void WriteJobAttrWide(std::string& out, std::string_view code, std::u16string_view value) const;
  /// Mode 1 the text, mode 3 "@PJL SET JOBATTR=\"text\""; nothing for an empty text.
  void WriteJobAttrText(std::string& out, std::string_view text) const;
  void WriteJobAttrText(std::string& out, std::u16string_view text) const;

  int32_t GetOutputMode() const { return m_mode; }
  int32_t GetPdlKind() const { return m_pdlKind; }
  const std::string& GetLineEnd() const { return m_lineEnd; }
  JclPageCounts* GetPageCounts() const { return m_pageCounts; }

 protected:
  /// Appends the item's lines; the base appends nothing.
  virtual void Output(std::string& header);

  /// A text field of the record as UTF-16 (by the record's encoding); empty when absent.
  std::u16string GetRecordText(uint32_t field) const;
  /// \p value (UTF-8) in the output encoding, made safe for a line; false: no line.
  bool OutputValue(std::string_view value, std::string& out) const;
  bool OutputValue(std::u16string_view value, std::string& out) const;

  IDeviceModelMgr* m_manager;
  JobInfoRecord* m_jobInfo;
  int32_t m_mode = kJclModePjlAttr;
  int32_t m_pdlKind = kJclPdlPostScript;
  JclPageCounts* m_pageCounts = nullptr;
  std::string m_lineEnd = "\r\n";
  bool m_utf8 = false;
  std::vector<JclTextRule> m_rules;
};

/// Makes a value safe inside a header line, in place: it ends at its first NUL, a double
/// quote becomes a single quote unless \p keepQuotes. \returns false, and the line must
/// not be written, when the value holds CR, LF, ESC, another code below 0x20 or DEL.
bool SanitizeJclValue(std::string& value, bool keepQuotes = false);
/// True when \p text holds a C1 control character (U+0080 to U+009F), which a header line
/// refuses as it refuses the C0 ones; \p utf8 text is looked at as UTF-8.
bool HasC1Control(std::u16string_view text);
bool HasC1ControlUtf8(std::string_view utf8);

}  // namespace Qvpf
