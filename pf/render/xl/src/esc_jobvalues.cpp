// pf/render/xl/src/esc_jobvalues.cpp - the job-value escapes: job owner, account and billing
// ids, their passwords, login and document name into the JobOwnerInfo block
// A text is cut to the limit of its job value ("*MaxLength:" of its "PJLInfo" option, else
// a fixed limit). Passwords exist in plain text only in a 13-byte work buffer that is
// zeroed before it is freed; the block keeps their scrambled form.

#include "qvrender/esc_private.h"

#include "esc_input.h"
#include "qvrender/rm_access.h"
#include "win/memory.h"

#include <cstring>

using Qvpf::RenderPDev;

namespace esc_jobvalues {

/// One job value: where it goes and how its limit is found.
struct JobValue {
  WORD subId;
  const char* code;  ///< the "PJLInfo" option, null for the passwords
  DWORD offset;
  WORD bit;
  DWORD maxLength;     ///< the largest "*MaxLength:" taken
  DWORD limit;         ///< the limit without one
  DWORD printerLimit;  ///< the limit on a "Printer" device type, 0 for the same
  bool password;
  bool refusesEmpty;
};

constexpr JobValue kOwner{4368, "JOAU", kJoiOwnerOffset, kJoiHasOwner, 64, 33, 0, false, true};
constexpr JobValue kAccount{4369,  "DAID", kJoiAccountOffset, kJoiHasAccount, 64, 33, 0,
                            false, false};
constexpr JobValue kOwnerPassword{
    4370, nullptr, kJoiOwnerPasswordOffset, kJoiHasOwnerPassword, 0, kEscPasswordLimit, 0,
    true, false};
constexpr JobValue kBilling{4371,  "ACID", kJoiBillingOffset, kJoiHasBilling, 64, 25, 9,
                            false, false};
constexpr JobValue kBillingPassword{
    4372, nullptr, kJoiBillingPasswordOffset, kJoiHasBillingPassword, 0, kEscPasswordLimit, 0,
    true, false};
constexpr JobValue kLogin{4373, "LUNA", kJoiLoginOffset, kJoiHasLogin, 260, 256, 0, false, false};
constexpr JobValue kDocument{4374,  "ACNA", kJoiDocumentOffset, kJoiHasDocument, 260, 65, 13,
                             false, false};

DWORD LimitOf(const RenderPDev* pdev, const JobValue& v) {
  if (v.password) return v.limit;
  DWORD m = 0;
  if (PdevGetPjlMaxLength(pdev->pdevObject, v.code, &m) == 1 && m >= 1 && m <= v.maxLength)
    return m + 1;
  if (v.printerLimit != 0) {
    char type[64] = {};
    if (PdevGetFeatureValue(pdev->pdevObject, "pfsst_DeviceType", sizeof type, type) == 1 &&
        std::strcmp(type, "Printer") == 0)
      return v.printerLimit;
  }
  return v.limit;
}

void SetPresent(RenderPDev* pdev, WORD bit) {
  const WORD flags = esc_input::U16(pdev->jobOwnerInfo + kJoiFlagsOffset);
  esc_input::PutU16(pdev->jobOwnerInfo + kJoiFlagsOffset, static_cast<WORD>(flags | bit));
}

/// The password cut to 12 characters in the work buffer, scrambled into its field.
int StorePassword(RenderPDev* pdev, const JobValue& v, DWORD inSize, const char* text) {
  char* work = static_cast<char*>(GlobalAlloc(GPTR, kEscPasswordLimit));
  if (work == nullptr) return kEscFailed;
  int result = kEscFailed;
  char scrambled[kEscScrambledSize] = {};
  if (EscCopyJobValue(inSize, text, kEscPasswordLimit, reinterpret_cast<BYTE*>(work)) == 1 &&
      (work[0] == 0 || RmScramblePassword(work, scrambled) == 1)) {
    BYTE* field = pdev->jobOwnerInfo + v.offset;
    std::memset(field, 0, kJoiShortField);
    std::memcpy(field, scrambled, sizeof scrambled);
    SetPresent(pdev, v.bit);
    result = 1;
  }
  SecureZeroMemory(work, kEscPasswordLimit);
  GlobalFree(work);
  SecureZeroMemory(scrambled, sizeof scrambled);
  return result;
}

int Handle(RenderPDev* pdev, DWORD inSize, const void* in, int query, const JobValue& v) {
  if (query != 0 || pdev == nullptr) {
    if (pdev == nullptr) return -1;
    return pdev->esc.gateOpen == 1 ? 1 : 0;
  }
  if (pdev->esc.gateOpen != 1 || EscCheckPrivateSupport(pdev, v.subId, nullptr) != 0)
    return kEscNotNow;
  const char* text = static_cast<const char*>(in);
  if (text == nullptr || inSize == 0) return kEscFailed;
  if (v.refusesEmpty && text[0] == 0) return kEscFailed;
  if (v.password) return StorePassword(pdev, v, inSize, text);
  if (EscCopyJobValue(inSize, text, LimitOf(pdev, v), pdev->jobOwnerInfo + v.offset) != 1)
    return kEscFailed;
  SetPresent(pdev, v.bit);
  return 1;
}

}  // namespace esc_jobvalues

int EscCopyJobValue(DWORD inSize, const char* text, DWORD limit, BYTE* destination) {
  if (text == nullptr || destination == nullptr || inSize == 0 || limit == 0) return 0;
  BYTE buffer[kJoiLongField] = {};
  if (limit > sizeof buffer) limit = sizeof buffer;
  DWORD n = 0;
  while (n + 1 < limit && n < inSize && text[n] != 0) {
    buffer[n] = static_cast<BYTE>(text[n]);
    ++n;
  }
  std::memcpy(destination, buffer, limit);
  SecureZeroMemory(buffer, sizeof buffer);
  return 1;
}

#define QV_ESC_JOB_VALUE(name, value)                                                 \
  int name(RenderPDev* pdev, DWORD inSize, const void* in, DWORD, void*, int query) { \
    return esc_jobvalues::Handle(pdev, inSize, in, query, esc_jobvalues::value);      \
  }
QV_ESC_JOB_VALUE(EscJobOwner, kOwner)
QV_ESC_JOB_VALUE(EscAccountId, kAccount)
QV_ESC_JOB_VALUE(EscJobOwnerPassword, kOwnerPassword)
QV_ESC_JOB_VALUE(EscBillingId, kBilling)
QV_ESC_JOB_VALUE(EscBillingIdPassword, kBillingPassword)
QV_ESC_JOB_VALUE(EscLoginName, kLogin)
QV_ESC_JOB_VALUE(EscDocName, kDocument)
#undef QV_ESC_JOB_VALUE
