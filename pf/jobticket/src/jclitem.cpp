// pf/jobticket/src/jclitem.cpp - CJclItem: running, shared tests, text rules and writers
// Lines are built in growing strings, so a long value never loses its closing quote.

#include "qvjobticket/jclitem.h"

#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/jobinfo.h"
#include "win/error.h"
#include "win/text.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {

// Gives the job header items their common base. Run stores the mode, page language and line end,
// clears the result and calls Output, which the derived items fill in. An Output reads settings
// and job data through the shared tests, may pass a text through CheckText, and hands its values
// to the writers. The writers look at the stored mode and clean the value first; a value that is
// refused leaves no line at all. The rule table ends with a row of kind 0, which stops the
// searches.
const JclTextRule kJclTextRules[6] = {
    {kJclRuleHostName, 0x0008000F, 0, 32},      {kJclRuleJobOwner, 0x000C000F, 0, 32},
    {kJclRuleDocumentName, 0x000E000F, 0, 64},  {kJclRuleJobName, 0x000E000F, 0, 64},
    {kJclRuleDNameComment, 0x000E000F, 0, 260}, {0, 0, 0, 0},
};

namespace jclitem_detail {

struct JobTypeName {
  const char* text;
  int32_t type;
};
constexpr JobTypeName kJobTypes[] = {
    {"NormalPrint", kJclJobNormal},
    {"SecurePrint", kJclJobSecure},
    {"SamplePrint", kJclJobSample},
    {"DelayedPrint", kJclJobDelayed},
    {"Fax", kJclJobFax},
    {"SaveToMailBox", kJclJobSaveToMailBox},
    {"Form", kJclJobForm},
    {"PrivateMailBox", kJclJobPrivateMailBox},
    {"PublicMailBox", kJclJobPublicMailBox},
};

constexpr char kJobAttrHead[] = "@PJL SET JOBATTR=\"";

}  // namespace jclitem_detail

namespace jid = jclitem_detail;

// Cuts the value at its first NUL, then refuses control characters. A double quote becomes an
// apostrophe unless keepQuotes is set, since it would end the quoted part of a PJL line early. On
// false the value may already be partly changed.
bool SanitizeJclValue(std::string& value, bool keepQuotes) {
  if (const size_t nul = value.find('\0'); nul != std::string::npos) value.resize(nul);
  for (char& c : value) {
    // Without the unsigned cast, bytes from 0x80 up could be negative and would fail the test
    // below 0x20, refusing all multi-byte text.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return false;
    if (c == '"' && !keepQuotes) c = '\'';
  }
  return true;
}

bool HasC1Control(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x80 && c <= 0x9F; });
}

bool HasC1ControlUtf8(std::string_view utf8) {
  // Comparing i + 1 with the size keeps the look at the next byte in range and also handles empty
  // text, where size minus one would wrap.
  for (size_t i = 0; i + 1 < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i + 1]);
    if (static_cast<unsigned char>(utf8[i]) == 0xC2 && b >= 0x80 && b <= 0x9F) return true;
  }
  return false;
}

// The rules are copied into the item, so SetTextMaxLength changes a limit for this item and not in
// the shared table.
CJclItem::CJclItem(IDeviceModelMgr* manager, JobInfoRecord* jobInfo)
    : m_manager(manager),
      m_jobInfo(jobInfo),
      m_rules(std::begin(kJclTextRules), std::end(kJclTextRules)) {
  m_utf8 = IsUtf8Output();
}

CJclItem::~CJclItem() = default;

std::string& CJclItem::Run(std::string& result, int32_t mode) {
  // The mode has to be set before Output, because the writers decide by it whether and how a line
  // is written.
  m_mode = mode;
  result.clear();
  Output(result);
  return result;
}

std::string& CJclItem::Run(std::string& result, int32_t mode, int32_t pdlKind) {
  m_pdlKind = pdlKind;
  // Set before the shorter Run calls Output, since every line written there ends with it.
  m_lineEnd = pdlKind == kJclPdlPostScript ? "\r\n" : "\n";
  return Run(result, mode);
}

std::string& CJclItem::Run(std::string& result, int32_t mode, int32_t pdlKind,
                           JclPageCounts* counts) {
  // Only the pointer is kept, so the counts must stay alive as long as the item may read them.
  m_pageCounts = counts;
  return Run(result, mode, pdlKind);
}

void CJclItem::Output(std::string&) {}

// --- Shared tests ---------------------------------------------------------------------

bool CJclItem::IsKeywordTrue(const std::string& name) const {
  // The name is turned into the keyword form, so "CapSupport_TQR" is looked up as
  // "*CapSupport_TQR:".
  return IsKeywordValue("*" + name + ":", "True");
}

// A missing manager, a failed read and a different value all give false, so false does not prove
// that the keyword holds the opposite value.
bool CJclItem::IsKeywordValue(const std::string& keyword, const std::string& text) const {
  std::string value;
  return m_manager != nullptr && m_manager->GetKeywordString(keyword, value) == S_OK &&
         value == text;
}

bool CJclItem::IsOptionValue(const std::string& feature, const std::string& text) const {
  std::string value;
  return m_manager != nullptr && m_manager->GetOptionString(feature, value) == S_OK &&
         value == text;
}

// Takes the current selection, or else the first value of the feature's DefaultOption keyword.
// When neither can be read, option keeps what the caller had in it.
bool CJclItem::GetOptionOrDefault(const std::string& feature, std::string& option) const {
  if (m_manager == nullptr) return false;
  std::string value;
  if (m_manager->GetOptionString(feature, value) == S_OK) {
    option = value;
    return true;
  }
  std::vector<std::string> defaults;
  if (m_manager->GetFeatureKeywordValue(feature, "DefaultOption", defaults) != S_OK ||
      defaults.empty())
    return false;
  option = defaults.front();
  return true;
}

// The stored text must match a table entry exactly, case included; missing job data or unknown
// text counts as a normal job.
int32_t CJclItem::GetJobType() const {
  if (m_jobInfo == nullptr) return kJclJobNormal;
  const char* text = m_jobInfo->GetText(JobInfoField::JobType);
  for (const auto& entry : jid::kJobTypes) {
    if (std::strcmp(text, entry.text) == 0) return entry.type;
  }
  return kJclJobNormal;
}

bool CJclItem::IsUtf8Output() const { return IsUtf8SupportedDm(m_manager); }

bool CJclItem::IsPopupAccount() const {
  if (m_jobInfo == nullptr || m_jobInfo->GetFieldSize(JobInfoField::AccountingBlock) == 0)
    return false;
  BYTE block[kAccountingBlockSize] = {};
  if (!m_jobInfo->GetBlock16(block)) return false;
  return (block[0] & kAccountPopup) != 0;
}

std::u16string CJclItem::GetRecordText(uint32_t field) const {
  if (m_jobInfo == nullptr || m_jobInfo->GetFieldSize(field) == 0) return {};
  // One zeroed character beyond the field's capacity leaves room for the terminator. The size is
  // passed in bytes: a capacity of 32 makes 33 characters, or 66 bytes.
  std::vector<WCHAR> buffer(JobInfoRecord::GetFieldCapacity(field) + 1, 0);
  if (!m_jobInfo->GetWideText(field, buffer.data(),
                              static_cast<uint32_t>(buffer.size() * sizeof(WCHAR))))
    return {};
  return std::u16string(buffer.data());
}

// --- Text rules -----------------------------------------------------------------------

bool CJclItem::CheckText(uint16_t kind, std::u16string& text, int* code) const {
  int ignored = 0;
  if (code == nullptr) code = &ignored;
  // A kind that is not in the table keeps this all-zero rule, so in UTF-8 output only the
  // printable test is left to refuse the text.
  JclTextRule rule{0, 0, 0, 0};
  for (const auto& r : m_rules) {
    if (r.kind == 0) break;
    if (r.kind == kind) {
      rule = r;
      break;
    }
  }
  if (m_utf8) return CheckTextUtf8(text, rule.flags, rule.minLength, rule.maxLength, code);
  std::vector<WCHAR> buffer(text.begin(), text.end());
  buffer.push_back(0);
  const int result =
      ApplyTextFieldRuleWide(buffer.data(), rule.flags, rule.minLength, rule.maxLength, code);
  // The text is taken back from the buffer before the result is tested, so the caller's string may
  // differ even after a failure.
  text.assign(buffer.data());
  return result == 1;
}

// Applies a rule to UTF-16 text, counting lengths in code units. The order matters: the text is
// cut before the character and minimum-length tests, so these judge only what will be sent. With a
// maximum of 32, a text of 33 units fails under kJclRuleRefuse but is shortened under kJclRuleCut.
bool CJclItem::CheckTextUtf8(std::u16string& text, DWORD flags, int minLength, int maxLength,
                             int* code) const {
  int ignored = 0;
  if (code == nullptr) code = &ignored;
  *code = kJclTextOk;
  if (const size_t nul = text.find(u'\0'); nul != std::u16string::npos) text.resize(nul);
  size_t n = text.size();
  const size_t limit = maxLength > 0 ? static_cast<size_t>(maxLength) : 0;
  if ((flags & kJclRuleNoEmpty) && n == 0) {
    *code = kJclTextEmpty;
    return false;
  }
  // This flag settles the matter by length alone; the cut, character, blank and minimum tests
  // below are not reached.
  if (flags & kJclRuleRefuse) {
    if (n <= limit) return true;
    *code = kJclTextTooLong;
    return false;
  }
  if ((flags & kJclRuleCut) && n > limit) {
    TruncateAtCharBoundary(text, limit, false);
    n = text.size();
    // A cut that leaves nothing is reported as empty even if the rule does not carry
    // kJclRuleNoEmpty.
    if (n == 0) {
      *code = kJclTextEmpty;
      return false;
    }
  }
  if (!IsPrintableAnsi(text)) {
    *code = kJclTextBadChars;
    return false;
  }
  if ((flags & kJclRuleNoBlank) && IsBlankText(text)) {
    *code = kJclTextBadChars;
    return false;
  }
  if (minLength >= 1 && n < static_cast<size_t>(minLength)) {
    *code = kJclTextTooShort;
    return false;
  }
  return true;
}

// Converts to the system's ANSI code page, first to learn the size and then for the bytes. If
// either conversion fails, the text counts as printable.
bool CJclItem::IsPrintableAnsi(std::u16string_view text) {
  if (text.empty()) return true;
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(),
                                       static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return true;
  std::string bytes(static_cast<size_t>(size), '\0');
  if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                          bytes.data(), size, nullptr, nullptr) != size)
    return true;
  const UINT acp = GetACP();
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<BYTE>(bytes[i]);
    if (IsDBCSLeadByteEx(acp, b)) {
      // The trail byte of a double-byte character is skipped, as it may lie in the range refused
      // below although the character is valid.
      ++i;
      continue;
    }
    // Single bytes from 0x7F to 0xA0 are refused along with the low controls; in code page 1252
    // this includes the euro sign at 0x80.
    if (!((b >= 0x20 && b <= 0x7E) || b >= 0xA1)) return false;
  }
  return true;
}

// Must run before CheckText to have an effect. Returns false, changing nothing, when the item has
// no rule of this kind.
bool CJclItem::SetTextMaxLength(uint16_t kind, uint16_t maxLength) {
  for (auto& r : m_rules) {
    if (r.kind == 0) return false;
    if (r.kind == kind) {
      r.maxLength = maxLength;
      return true;
    }
  }
  return false;
}

// --- Writers --------------------------------------------------------------------------

bool CJclItem::OutputValue(std::string_view value, std::string& out) const {
  out.assign(value);
  if (const size_t nul = out.find('\0'); nul != std::string::npos) out.resize(nul);
  // This test has to come before the ANSI conversion, because there the bytes 0x80 to 0x9F can be
  // ordinary characters.
  if (HasC1ControlUtf8(out)) return false;
  if (!m_utf8) out = Utf8ToAnsi(out);
  return SanitizeJclValue(out);
}

bool CJclItem::OutputValue(std::u16string_view value, std::string& out) const {
  std::u16string wide(value);
  if (const size_t nul = wide.find(u'\0'); nul != std::u16string::npos) wide.resize(nul);
  if (HasC1Control(wide)) return false;
  out = m_utf8 ? WideToUtf8(wide) : WideToAnsi(wide);
  return SanitizeJclValue(out);
}

void CJclItem::WritePjlSet(std::string& out, std::string_view name, std::string_view value,
                           bool quoted) const {
  if (m_mode != kJclModePjl && m_mode != kJclModePjlAttr) return;
  std::string v;
  // A refused value drops the whole line, while an empty one still writes the name and the equals
  // sign.
  if (!OutputValue(value, v)) return;
  out.append("@PJL SET ").append(name).append("=");
  if (quoted) {
    out.append("\"").append(v).append("\"");
  } else {
    out.append(v);
  }
  out.append(m_lineEnd);
}

void CJclItem::WriteJobName(std::string& out, std::u16string_view name) const {
  if (m_mode != kJclModePjl && m_mode != kJclModePjlAttr) return;
  std::string v;
  if (!OutputValue(name, v)) return;
  out.append("@PJL SET JOBNAME=\"").append(v).append("\"").append(m_lineEnd);
}

namespace jclitem_detail {

// The attribute line of the mode around the ready, safe \p body ("@CODE=value").
void AppendAttrLine(std::string& out, int32_t mode, const std::string& body,
                    const std::string& lineEnd) {
  // The list mode takes the bare body. In the PJL attribute mode "@DAID=7" becomes @PJL SET
  // JOBATTR="@DAID=7"; any other mode adds nothing.
  if (mode == kJclModeAttrList) {
    out.append(body).append(lineEnd);
  } else if (mode == kJclModePjlAttr) {
    out.append(kJobAttrHead).append(body).append("\"").append(lineEnd);
  }
}

}  // namespace jclitem_detail

// An empty value still gives "@CODE=", which the accounting items use to send a blank attribute.
void CJclItem::WriteJobAttr(std::string& out, std::string_view code, std::string_view value) const {
  if (m_mode != kJclModeAttrList && m_mode != kJclModePjlAttr) return;
  std::string v;
  if (!OutputValue(value, v)) return;
  jid::AppendAttrLine(out, m_mode, "@" + std::string(code) + "=" + v, m_lineEnd);
}

void CJclItem::WriteJobAttrWide(std::string& out, std::string_view code,
                                std::u16string_view value) const {
  if (m_mode != kJclModeAttrList && m_mode != kJclModePjlAttr) return;
  std::string v;
  if (!OutputValue(value, v)) return;
  jid::AppendAttrLine(out, m_mode, "@" + std::string(code) + "=" + v, m_lineEnd);
}

// Here the text is the complete body, code included, so an empty one is skipped. The mode needs no
// test of its own, as AppendAttrLine ignores the other modes.
void CJclItem::WriteJobAttrText(std::string& out, std::string_view text) const {
  std::string v;
  if (!OutputValue(text, v) || v.empty()) return;
  jid::AppendAttrLine(out, m_mode, v, m_lineEnd);
}

void CJclItem::WriteJobAttrText(std::string& out, std::u16string_view text) const {
  std::string v;
  if (!OutputValue(text, v) || v.empty()) return;
  jid::AppendAttrLine(out, m_mode, v, m_lineEnd);
}

}  // namespace Qvpf
