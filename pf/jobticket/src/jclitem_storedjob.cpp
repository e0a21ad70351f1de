// pf/jobticket/src/jclitem_storedjob.cpp - stored, secure and delayed job items

#include "qvjobticket/jclitem_storedjob.h"

#include "jclitem_values.h"
#include "qvpf/codepage.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/jobinfo.h"
#include "qvpf/textutil.h"
#include "win/error.h"
#include "win/system.h"

#include <cstdio>

namespace Qvpf {

namespace jclitem_storedjob_detail {

/// One day in 100-nanosecond units.
constexpr ULONGLONG kOneDay = 864000000000ull;

// The local time one day on from \p time; false when the clock conversions fail.
bool NextDay(SYSTEMTIME& time) {
  // The date goes through a tick count so that month and year ends carry over by themselves: one
  // day after 31 December is 1 January. The time of day stays as it was.
  FILETIME file{};
  if (!SystemTimeToFileTime(&time, &file)) return false;
  // The two 32-bit halves must be joined before adding, or a carry out of the low half would be
  // lost.
  ULONGLONG ticks = (ULONGLONG(file.dwHighDateTime) << 32 | file.dwLowDateTime) + kOneDay;
  file.dwLowDateTime = static_cast<DWORD>(ticks);
  file.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return FileTimeToSystemTime(&file, &time) != FALSE;
}

}  // namespace jclitem_storedjob_detail

namespace jsjd = jclitem_storedjob_detail;

// Writes the hold commands for one job type. Types without a case write nothing, so this item can
// stand in the script for every job.
void CJclItem_StoredJob::Output(std::string& header) {
  switch (GetJobType()) {
    case kJclJobSecure: WriteSecure(header); break;
    case kJclJobSample:
      if (m_mode == kJclModeAttrList) {
        WriteJobAttr(header, "ACPR", "PROOF");
      } else {
        WritePjlSet(header, "HOLD", "PROOF", false);
      }
      break;
    case kJclJobDelayed: WriteReleaseTime(header); break;
    case kJclJobSaveToMailBox:
    case kJclJobPrivateMailBox:
    // The three mailbox types share a writer, which asks for the type again to tell them apart.
    case kJclJobPublicMailBox: WriteMailbox(header); break;
    default: break;
  }
}

void CJclItem_StoredJob::WriteSecure(std::string& header) const {
  const bool encryptedPin = IsKeywordTrue("CapSupport_ENCRYPTPIN");
  if (m_mode == kJclModeAttrList) {
    WriteJobAttr(header, "ACPR", "CONFIDENTIAL");
    // This form carries the passcode as the record holds it.
    std::u16string stored = GetRecordText(JobInfoField::SecurePrintPasscode);
    std::string passcode = WideToUtf8(stored);
    jclvalues::Wipe(stored);
    // The capability picks only the attribute's name; an empty passcode leaves the attribute out,
    // and the job is still marked confidential.
    if (!passcode.empty()) WriteJobAttr(header, encryptedPin ? "EPWD" : "ACPW", passcode);
    jclvalues::Wipe(passcode);
    return;
  }
  // Comes before the passcode test, so a job without a passcode is still stored, but with no
  // HOLDTYPE or key.
  WritePjlSet(header, "HOLD", "STORE", false);
  if (m_jobInfo == nullptr || *m_jobInfo->GetText(JobInfoField::SecurePrintPasscode) == '\0')
    return;
  std::string oem;
  if (m_manager != nullptr && m_manager->GetOptionString("pfsst_OEM", oem) == S_OK)
    WritePjlSet(header, "HOLDTYPE", oem == "Selvo" ? "SECURE" : "PRIVATE", false);
  // Sent even when the OEM option could not be read; in that case only HOLDTYPE is missing.
  WritePasscodeKey(header);
}

// Shared by secure jobs and private mailboxes. Writes nothing without a record, without a passcode
// or when the scrambling yields an empty string.
void CJclItem_StoredJob::WritePasscodeKey(std::string& header) const {
  if (m_jobInfo == nullptr) return;
  std::string clear = m_jobInfo->GetText(JobInfoField::SecurePrintPasscode);
  if (clear.empty()) return;
  std::string scrambled = EncryptString(clear);
  // The clear copy is wiped as soon as the scrambled one exists, before any writing.
  jclvalues::Wipe(clear);
  if (!scrambled.empty()) {
    WritePjlSet(header, IsKeywordTrue("CapSupport_ENCRYPTPIN") ? "HOLDENCRYPTKEY" : "HOLDKEY",
                scrambled, true);
  }
  jclvalues::Wipe(scrambled);
}

void CJclItem_StoredJob::WriteMailbox(std::string& header) const {
  // Mailboxes have no attribute-list form here.
  if (m_mode == kJclModeAttrList) return;
  const int32_t type = GetJobType();
  if (type == kJclJobPublicMailBox) {
    WritePjlSet(header, "HOLD", "STORE", false);
    WritePjlSet(header, "HOLDTYPE", "PUBLIC", false);
    return;
  }
  if (type == kJclJobPrivateMailBox) {
    WritePjlSet(header, "HOLD", "STORE", false);
    WritePjlSet(header, "HOLDTYPE", "PRIVATE", false);
    WritePasscodeKey(header);
    return;
  }
  // What remains is saving to a numbered box, which uses BOXSTORE and the mailbox options instead
  // of the record's passcode.
  WritePjlSet(header, "HOLD", "BOXSTORE", false);
  std::string password = jclvalues::OptionOrEmpty(m_manager, "MailboxPassword");
  // Without encrypted PINs a mailbox password is not sent at all.
  if (!password.empty() && IsKeywordTrue("CapSupport_ENCRYPTPIN")) {
    std::string scrambled = EncryptString(password);
    if (!scrambled.empty()) {
      // PRIVATE is written only together with a key, so a box without a usable password gets
      // neither line.
      WritePjlSet(header, "HOLDTYPE", "PRIVATE", false);
      WritePjlSet(header, "BOXENCRYPTKEY", scrambled, true);
    }
    jclvalues::Wipe(scrambled);
  }
  jclvalues::Wipe(password);
  const std::string number = jclvalues::OptionOrEmpty(m_manager, "MailboxNumber");
  if (!number.empty()) WritePjlSet(header, "BOXNUMBER", number, false);
}

void CJclItem_StoredJob::WriteReleaseTime(std::string& header) const {
  int32_t value = 0;
  if (m_manager == nullptr || m_manager->GetOptionInt("DelayedPrintTime", value) != S_OK) return;
  // The option packs the time as hour x 256 + minute: 3614 is 14 x 256 + 30, that is 14:30.
  const int hour = (value >> 8) & 0xFF;
  const int minute = value & 0xFF;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // GetLocalTime reports no error; a month of 0 means the structure was not filled.
  if (now.wMonth == 0) return;
  // Both times are compared in minutes of the day. For a release at 14:30 (870), a job sent at
  // 15:00 (900) moves to the next day, while one sent at 14:30 keeps today. If the date cannot be
  // moved, no time is written.
  if (now.wHour * 60 + now.wMinute > hour * 60 + minute && !jsjd::NextDay(now)) return;
  char text[64];
  std::snprintf(text, sizeof(text), "%4d:%02d:%02d:%02d:%02d", now.wYear, now.wMonth, now.wDay,
                hour, minute);
  WriteJobAttr(header, "PRTM", text);
}

void CJclItem_StoredJobUser::Output(std::string& header) {
  const int32_t type = GetJobType();
  // Delayed jobs and jobs saved to a numbered box carry no user id.
  if (type != kJclJobSecure && type != kJclJobSample && type != kJclJobPrivateMailBox &&
      type != kJclJobPublicMailBox)
    return;
  const std::u16string user = GetRecordText(JobInfoField::SecurePrintUserId);
  if (user.empty()) return;
  if (m_mode == kJclModeAttrList) {
    WriteJobAttrWide(header, "ACID", user);
  } else {
    // The narrow writer takes UTF-8, so the record text is converted once.
    WritePjlSet(header, "USERNAME", WideToUtf8(user), true);
  }
}

}  // namespace Qvpf
