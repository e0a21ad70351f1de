// pf/jobticket/src/jclitem_identity.cpp - job identity, document name and user items
// Record texts are read as UTF-16 (by the record's encoding) and go out through the wide
// writer, so a UTF-8 record is encoded once.

#include "qvjobticket/jclitem_identity.h"

#include "jclitem_values.h"
#include "qvpf/attrquery.h"
#include "qvpf/checkstring.h"
#include "qvpf/codepage.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/jobinfo.h"
#include "win/error.h"
#include "win/system.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace Qvpf {

namespace jclitem_identity_detail {

// A user name is cut where a document name is.
constexpr size_t kUserNameChars = 260;

// Header entries are single lines, so the callers drop a name with a carriage return or line feed
// instead of writing it.
bool HasLineBreak(std::u16string_view text) {
  return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

// The family guards and the feature the name limits come from.
bool IsTolvar(const CJclItem& item) { return item.IsOptionValue("pfsst_DevicePF", "Tolvar"); }

// Both options must match to use the printer limits; a printer without the second one still uses
// "PJLInfo".
std::string NameFeature(const CJclItem& item) {
  return item.IsOptionValue("pfsst_DeviceType", "Printer") &&
                 item.IsOptionValue("pfsst_PJLDocNameSameAsMF_Ponly", "True")
             ? "MFPJLInfo_Ponly"
             : "PJLInfo";
}

// The customer gate of SFNA, SSNA and MSCF.
bool CustomerGate(const CJclItem& item, IDeviceModelMgr* manager) {
  // The cheap job and family tests come first. True also guarantees a manager that is not null,
  // which the callers rely on.
  if (item.GetJobType() == kJclJobForm || IsTolvar(item)) return false;
  if (!item.IsOptionValue("pfsst_KV7731", "On") || manager == nullptr) return false;
  std::u16string name;
  // A name in WRNTName is required for all three items, also for SFNA, whose own text comes from
  // PLDMName.
  return manager->GetOptionWide("WRNTName", name) == S_OK && !name.empty();
}

// The date and time comments and the document-name comment run for PCL XL and HBPL, and
// for PostScript on the Tolvar family.
bool CommentGate(const CJclItem& item) {
  // PLW is ruled out first, so it gets no comments even on the Tolvar family.
  if (item.GetPdlKind() == kJclPdlPlw) return false;
  return item.GetPdlKind() != kJclPdlPostScript || IsTolvar(item);
}

}  // namespace jclitem_identity_detail

namespace jidd = jclitem_identity_detail;

// Uses the escape text when there is one, and otherwise the document name of the record, which has
// to pass the length, line break and character tests. A name that fails a test leaves ACNA out; no
// substitute is written.
void CJclItem_DocumentName::Output(std::string& header) {
  if (GetJobType() == kJclJobForm || jidd::IsTolvar(*this)) return;
  std::u16string name;
  // This text is limited by its own byte count and skips the document name rules below.
  if (jclvalues::ReadEscapeText(m_jobInfo, JobInfoField::AttrValueACNA, jclvalues::kEscapeNameBytes,
                                name)) {
    WriteJobAttrWide(header, "ACNA", name);
    return;
  }
  const std::string feature = jidd::NameFeature(*this);
  uint16_t limit = 0;
  if (!jclvalues::ReadMaxLength(m_manager, feature, "ACNA", limit)) return;
  // The limit has to be in the rule before CheckText below applies that rule.
  SetTextMaxLength(kJclRuleDocumentName, limit);
  if (!jclvalues::ReadWholeRecordText(m_jobInfo, JobInfoField::DocumentName, name)) return;
  if (name.empty() || jidd::HasLineBreak(name)) return;
  int code = 0;
  if (!CheckText(kJclRuleDocumentName, name, &code)) return;
  // Only the "QV" feature set has this second character test, using the same feature and key as
  // the limit above.
  if (IsOptionValue("pfsst_FeatureSet", "QV") &&
      !CCheckStringCode(m_manager, feature, "ACNA").CheckText(name.c_str(), false))
    return;
  WriteJobAttrWide(header, "ACNA", name);
}

namespace jclitem_identity_detail {

// SFNA and SSNA: \p value cut to the "*MaxLength:" of \p feature.
void WriteCustomerName(const CJclItem& item, IDeviceModelMgr* manager, const char* code,
                       const std::string& feature, std::u16string value, std::string& header) {
  uint16_t limit = 0;
  if (!jclvalues::ReadMaxLength(manager, feature, "", limit)) return;
  // In UTF-8 mode the wide text is cut directly. Otherwise the limit counts ANSI bytes, so the
  // text has to be converted before its length is known.
  if (item.IsUtf8()) {
    TruncateAtCharBoundary(value, limit, false);
    item.WriteJobAttrWide(header, code, value);
    return;
  }
  std::string ansi = WideToAnsi(value);
  // The added ones cancel out, so the test is whether the text is longer than the limit: with a
  // limit of 4, four bytes stay and five are cut.
  if (ansi.size() + 1 > static_cast<size_t>(limit) + 1) {
    // Cut in the ANSI bytes without splitting a double-byte character; the cut text is
    // written as text again, so it is converted once.
    std::vector<char> buffer(ansi.begin(), ansi.end());
    // The text is read back up to its first zero byte, so the buffer needs this terminator.
    buffer.push_back('\0');
    TruncateDbcsText(limit, buffer.data());
    value = AnsiToWide(std::string(buffer.data()));
  }
  item.WriteJobAttrWide(header, code, value);
}

}  // namespace jclitem_identity_detail

void CJclItem_SFNA::Output(std::string& header) {
  if (!jidd::CustomerGate(*this, m_manager)) return;
  std::u16string value;
  if (m_manager->GetOptionWide("PLDMName", value) != S_OK || value.empty()) return;
  jidd::WriteCustomerName(*this, m_manager, "SFNA", "PLDMName", value, header);
}

void CJclItem_SSNA::Output(std::string& header) {
  if (!jidd::CustomerGate(*this, m_manager)) return;
  std::u16string value;
  // No test for empty text is needed, because the gate has just read this same option and found it
  // not empty.
  if (m_manager->GetOptionWide("WRNTName", value) != S_OK) return;
  jidd::WriteCustomerName(*this, m_manager, "SSNA", "WRNTName", value, header);
}

void CJclItem_MSCF::Output(std::string& header) {
  if (jidd::CustomerGate(*this, m_manager)) WriteJobAttr(header, "MSCF", "ON");
}

void CJclItem_JobClientId::Output(std::string& header) {
  // The JobID option comes first. The record is used only when that option gives no text.
  if (!FromFeature(header)) FromRecord(header);
}

bool CJclItem_JobClientId::FromRecord(std::string& header) {
  const std::u16string id = GetRecordText(JobInfoField::Reserved10);
  return !id.empty() && WriteClientId(header, id);
}

bool CJclItem_JobClientId::FromFeature(std::string& header) {
  const std::string id = jclvalues::OptionOrEmpty(m_manager, "JobID");
  return !id.empty() && WriteClientId(header, Utf8ToWide(id));
}

// True means that an ID was present, not that a line was written. A JobID whose value OutputValue
// refuses therefore still keeps the record's ID from being used.
bool CJclItem_JobClientId::WriteClientId(std::string& header, std::u16string_view id) {
  if (m_mode != kJclModePjl) {
    WriteJobAttrWide(header, "JCID", id);
    return true;
  }
  std::string value;
  if (OutputValue(id, value))
    header.append("@PJL JOBINFO JOBCLIENTID=").append(value).append(m_lineEnd);
  return true;
}

void CJclItem_JCRQ::Output(std::string& header) {
  const std::u16string address = GetRecordText(JobInfoField::MailAddress);
  if (!address.empty()) WriteJobAttrWide(header, "JCRQ", address);
}

void CJclItem_DateTime::Output(std::string& header) {
  if (!jidd::CommentGate(*this)) return;
  SYSTEMTIME now{};
  // One reading of the clock serves both lines, so date and time belong to the same moment.
  GetLocalTime(&now);
  char date[32];
  char time[32];
  std::snprintf(date, sizeof(date), "%02d/%02d/%04d", now.wMonth, now.wDay, now.wYear);
  std::snprintf(time, sizeof(time), "%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
  header.append("@PJL COMMENT DATE=").append(date).append(m_lineEnd);
  header.append("@PJL COMMENT TIME=").append(time).append(m_lineEnd);
}

// Writes the document name as a comment line. An unreadable name, a line break, a C1 control or a
// failed text rule drops the whole line.
void CJclItem_DNameComment::Output(std::string& header) {
  if (!jidd::CommentGate(*this)) return;
  std::u16string name;
  if (!jclvalues::ReadWholeRecordText(m_jobInfo, JobInfoField::DocumentName, name)) return;
  if (jidd::HasLineBreak(name) || HasC1Control(name)) return;
  int code = 0;
  if (!CheckText(kJclRuleDNameComment, name, &code)) return;
  // Encoding comes before SanitizeJclValue, so that call sees the very bytes that go into the
  // header.
  std::string value = m_utf8 ? WideToUtf8(name) : WideToAnsi(name);
  // A comment has no quotes to keep closed; only the line must stay one line.
  if (!SanitizeJclValue(value, true)) return;
  header.append("@PJL COMMENT DNAME=").append(value).append(m_lineEnd);
}

// Tries the escape text first and then the record's user name. An empty user name writes nothing,
// but one made of spaces alone is written as "UnknownUser".
void CJclItem_LoginName::Output(std::string& header) {
  if (GetJobType() == kJclJobForm) return;
  std::u16string name;
  if (jclvalues::ReadEscapeText(m_jobInfo, JobInfoField::AttrValueLUNA, jclvalues::kEscapeNameBytes,
                                name)) {
    WriteJobAttrWide(header, "LUNA", name);
    return;
  }
  if (m_jobInfo == nullptr) return;
  const char* stored = m_jobInfo->GetText(JobInfoField::UserName);
  // Both record encodings are brought to ANSI here, so the steps below deal with one form.
  const std::string ansi = m_jobInfo->IsUtf8() ? Utf8ToAnsi(stored) : std::string(stored);
  if (ansi.empty()) return;
  if (IsAllSpaces(ansi.c_str(), 0) != 0) {
    WriteJobAttr(header, "LUNA", "UnknownUser");
    return;
  }
  // The name as the ANSI code page gives it, written as text: converted once, and cut as
  // document names are (never inside a surrogate pair).
  std::u16string wide = AnsiToWide(ansi);
  if (wide.size() > jidd::kUserNameChars) {
    // A high surrogate at index 259 has its other half at 260, beyond the cut. The name is then
    // cut to 259 units instead of 260.
    const bool pair =
        wide[jidd::kUserNameChars - 1] >= 0xD800 && wide[jidd::kUserNameChars - 1] <= 0xDBFF;
    wide.resize(pair ? jidd::kUserNameChars - 1 : jidd::kUserNameChars);
  }
  WriteJobAttrWide(header, "LUNA", wide);
}

// Tests the host name against a text rule and the allowed characters, and writes "UnknownHost"
// when either test fails. If the length limit cannot be read, there is no CNAM line at all.
void CJclItem_HostName::Output(std::string& header) {
  uint16_t limit = 0;
  if (!jclvalues::ReadMaxLength(m_manager, "PJLInfo", "CNAM", limit)) return;
  SetTextMaxLength(kJclRuleHostName, limit);
  JclTextRule rule{0, 0, 0, 0};
  // Done after SetTextMaxLength, so the copied rule is taken once the limit has been set. Without
  // a matching rule all its values stay zero.
  for (const auto& r : GetTextRules()) {
    if (r.kind == kJclRuleHostName) rule = r;
  }
  const char* stored = m_jobInfo != nullptr ? m_jobInfo->GetText(JobInfoField::HostName) : "";
  std::vector<char> buffer(stored, stored + std::char_traits<char>::length(stored));
  // The buffer holds the longer of the text and the rule's maximum, plus a terminator: 5 bytes
  // with a maximum of 15 give 16, and 20 bytes give 21. The added bytes are zero.
  buffer.resize(std::max<size_t>(buffer.size(), rule.maxLength) + 1, '\0');
  int code = 0;
  const bool fits =
      ApplyTextFieldRule(buffer.data(), rule.flags, rule.minLength, rule.maxLength, &code) == 1;
  if (!fits || !CCheckStringCode(m_manager, "PJLInfo", "CNAM").IsAllowedChars(stored)) {
    WriteJobAttr(header, "CNAM", "UnknownHost");
    return;
  }
  // The buffer served only for the test. The text written is read afresh from the record, so
  // changes made in the buffer do not show up here.
  WriteJobAttrWide(header, "CNAM", GetRecordText(JobInfoField::HostName));
}

void CJclItem_JobName::Output(std::string& header) {
  const int32_t type = GetJobType();
  // Normal, fax and form jobs carry no job name.
  if (type == kJclJobNormal || type == kJclJobFax || type == kJclJobForm) return;
  std::u16string name;
  // A manual name comes from the user's option and is checked for characters only. The other
  // branch takes the document name and also applies the length limit and text rule.
  if (IsOptionValue("RetrieveDocType", "Manual")) {
    if (m_manager == nullptr || m_manager->GetOptionWide("RetrieveDocName", name) != S_OK)
      name.clear();
    // An unread name has been emptied and is tested as empty text; if it passes, the empty test
    // further down ends the method.
    if (!CCheckStringCode(m_manager, "PJLInfo", "JOBNAME").CheckText(name.c_str(), false)) return;
  } else {
    const std::string feature = jidd::NameFeature(*this);
    uint16_t limit = 0;
    if (!jclvalues::ReadMaxLength(m_manager, feature, "JOBNAME", limit)) return;
    SetTextMaxLength(kJclRuleJobName, limit);
    if (!jclvalues::ReadWholeRecordText(m_jobInfo, JobInfoField::DocumentName, name)) name.clear();
    // In UTF-8 mode the name just has to be present. Otherwise it must also give at least one byte
    // in the device's code page.
    const bool measurable =
        m_utf8 ? !name.empty() : !WideToMultiByte(name, GetDeviceCodePage(m_manager)).empty();
    int code = 0;
    // Clearing the name rather than returning leads to the shared empty test below, and keeps the
    // next check from running on it.
    if (!measurable || !CheckText(kJclRuleJobName, name, &code)) name.clear();
    if (!name.empty() && IsOptionValue("pfsst_FeatureSet", "QV") &&
        !CCheckStringCode(m_manager, feature, "JOBNAME").CheckText(name.c_str(), false))
      return;
  }
  if (name.empty()) return;
  // Attribute list mode puts the job name under ACNA, the code CJclItem_DocumentName also uses.
  if (m_mode == kJclModeAttrList) {
    WriteJobAttrWide(header, "ACNA", name);
  } else {
    WriteJobName(header, name);
  }
}

}  // namespace Qvpf
