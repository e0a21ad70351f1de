// pf/framework/src/jobinfo/jobinfo_fill.cpp - JobInfoRecord: gathering the job's values
// From the spooler (printer, port, document), the system (user, computer, address), the
// settings (N-up, account, secure print, mail) and the job-owner helper library. A value
// that cannot be had leaves its field as it was.

#include "qvpf/jobinfo.h"

#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/driverinfo.h"
#include "qvpf/environment.h"
#include "qvpf/jobowner.h"
#include "qvpf/localaddress.h"
#include "qvpf/textutil.h"
#include "win/error.h"
#include "win/memory.h"
#include "win/system.h"
#include "win/text.h"

#include <cstring>
#include <string>
#include <vector>

namespace Qvpf {

namespace jobinfo_fill_detail {

// Collects a job's values from the spooler, the system and the driver settings and stores them in
// the record's fields. Fill runs the whole sequence: printer and document first, then user,
// computer and address, then the N-up count, the account values and the job-owner strings. The
// small helpers read settings through the device model manager and report failure when there is
// none, so callers simply skip the field. Passwords headed for the accounting block are scrambled
// first, and the working copy of that block is zeroed after use.
bool ReadOption(IDeviceModelMgr* m, const std::string& feature, std::string* value) {
  return m != nullptr && SUCCEEDED(m->GetOptionString(feature, *value));
}

bool ReadWide(IDeviceModelMgr* m, const std::string& feature, std::u16string* value) {
  return m != nullptr && SUCCEEDED(m->GetOptionWide(feature, *value));
}

// A setting that cannot be read counts as not equal, so a missing switch behaves as if it were
// off.
bool OptionIs(IDeviceModelMgr* m, const std::string& feature, const char* text) {
  std::string value;
  return ReadOption(m, feature, &value) && value == text;
}

// The characters are zeroed before clear, because clear only resets the length and leaves the old
// text in memory.
void Wipe(std::string& s) {
  if (!s.empty()) SecureZeroMemory(s.data(), s.size());
  s.clear();
}

// Writes \p text into its slot of \p block, UTF-16LE and terminated. A text too long for
// the slot leaves it empty: a cut name or password would name someone else.
void PutSlot(BYTE* block, AccountingSlot::Slot slot, const std::u16string& text) {
  BYTE* p = block + slot.offset;
  // The whole slot is zeroed first, which removes an older, longer value and supplies the
  // terminator after the new one.
  std::memset(p, 0, size_t(slot.chars) * 2);
  // The slot size includes the terminator: a slot of 10 characters takes a text of up to 9.
  if (text.size() + 1 > slot.chars) return;
  for (size_t i = 0; i < text.size(); ++i) {
    p[2 * i] = BYTE(text[i]);
    p[2 * i + 1] = BYTE(text[i] >> 8);
  }
}

// A setting that cannot be read leaves the slot as it is, while one that reads as empty clears it.
void PutWideSetting(IDeviceModelMgr* m, BYTE* block, AccountingSlot::Slot slot,
                    const std::string& feature) {
  std::u16string value;
  if (ReadWide(m, feature, &value)) PutSlot(block, slot, value);
}

// The setting's narrow text scrambled; the Base64 text widened character by character.
void PutScrambledSetting(IDeviceModelMgr* m, BYTE* block, AccountingSlot::Slot slot,
                         const std::string& feature) {
  std::string clear;
  if (!ReadOption(m, feature, &clear)) return;
  std::string scrambled = EncryptString(clear);
  Wipe(clear);
  PutSlot(block, slot, std::u16string(scrambled.begin(), scrambled.end()));
  Wipe(scrambled);
}

// Builds the number from bytes, low byte first, so the address need not be aligned: 05 01 00 00
// gives 0x105, or 261.
uint32_t Rd32(const BYTE* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// An option outside the table counts as one page per sheet, the same as "None".
WORD NupFromOption(const std::string& value) {
  static const struct {
    const char* option;
    WORD count;
  } kNup[] = {{"None", 1}, {"2Up", 2}, {"4Up", 4},   {"6Up", 6},
              {"8Up", 8},  {"9Up", 9}, {"16Up", 16}, {"32Up", 32}};
  for (const auto& n : kNup)
    if (value == n.option) return n.count;
  return 1;
}

}  // namespace jobinfo_fill_detail

namespace jfill = jobinfo_fill_detail;

bool JobInfoRecord::Fill(HANDLE printer) {
  // The job id must already be in the record, as it selects the spooler job below. An absent field
  // reads as 0.
  const DWORD jobId = GetNumber(JobInfoField::JobId);

  CPrinterInfoBuf info(printer, 5);
  if (info.Refresh()) {
    const auto* p5 = info.Get<PRINTER_INFO_5W>();
    if (p5->pPortName != nullptr) SetWideText(JobInfoField::PortName, p5->pPortName);
    if (p5->pPrinterName != nullptr) SetWideText(JobInfoField::PrinterName, p5->pPrinterName);
  }

  FillFromJob(printer, jobId);
  SetData(JobInfoField::JobId, &jobId, sizeof jobId);

  std::u16string user;
  bool haveUser = GetCurrentUserName(&user);
  // Under the SYSTEM account the current name is not that of the person who printed, so the
  // Winlogon default user is tried. If that fails or is blank, a fixed placeholder is stored.
  if (!haveUser || lstrcmpiW(user.c_str(), u"SYSTEM") == 0) {
    user.clear();
    haveUser = GetWinlogonDefaultUserName(&user);
  }
  if (!haveUser || IsBlankText(user)) user = u"UnknownUser";
  SetWideText(JobInfoField::UserName, user.c_str());

  WCHAR computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  SetWideText(JobInfoField::HostName,
              GetComputerNameW(computer, &size) ? computer : u"UnknownHost");

  if (jfill::OptionIs(m_manager, "Quillmark", "On")) {
    char address[41] = {};
    WORD error = 0;
    // IPv4 is tried first and IPv6 only if that fails. The buffer is cleared in between so that
    // nothing from the first attempt remains.
    if (GetLocalIPv4Address(address, error) != 0 ||
        (std::memset(address, 0, sizeof address), GetLocalIPv6Address(address, error) != 0)) {
      // The last byte is forced to zero so that SetText finds an end even if the address fills the
      // buffer.
      address[40] = '\0';
      SetText(JobInfoField::HostAddress, address);
    }
  }

  std::string nup;
  // Held as a WORD because its size is passed to SetData as the length of the field's value.
  const WORD count =
      jfill::ReadOption(m_manager, "MultipleUp", &nup) ? jfill::NupFromOption(nup) : 1;
  SetData(JobInfoField::NupCount, &count, sizeof count);

  FillAccountValues();
  FillJobOwnerStrings();
  return true;
}

void JobInfoRecord::FillFromJob(HANDLE printer, DWORD jobId) {
  CJobInfoBuf job(printer, jobId, 2);
  if (!job.Refresh()) return;
  const auto* j2 = job.Get<JOB_INFO_2W>();
  // Without a document name the field keeps its earlier value.
  if (j2->pDocument == nullptr) return;
  std::u16string name(j2->pDocument);
  StripAppNamePrefix(m_manager, name);

  if (m_utf8) {
    TruncateAtCharBoundary(name, 261, false);
    SetWideText(JobInfoField::DocumentName, name.c_str());
    return;
  }
  // The count includes the terminator, so the limit of 261 means 260 bytes of text. A name of 200
  // double-byte characters needs 401 bytes and goes on to be shortened.
  int bytes = WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return;
  if (bytes <= 261) {
    SetWideText(JobInfoField::DocumentName, name.c_str());
    return;
  }
  std::vector<char> ansi(static_cast<size_t>(bytes), '\0');
  if (WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, ansi.data(), bytes, nullptr, nullptr) !=
      bytes)
    return;
  // Shortening is done on the code page bytes, where the limit applies, by a routine that knows
  // double-byte text; cutting at a plain byte count could split a character.
  TruncateDbcsText(260, ansi.data());
  SetText(JobInfoField::DocumentName, ansi.data());
}

void JobInfoRecord::FillAccountValues() {
  const AccountMode mode =
      jfill::OptionIs(m_manager, "AccountMode", "User") ? AccountMode::User : AccountMode::Admin;
  // The suffix picks which set of settings is read, for example "JobOwnerName_User". Any mode
  // other than "User" falls back to the "_Admin" set.
  const std::string sfx = mode == AccountMode::User ? "_User" : "_Admin";
  FillAccountingBlock(mode);

  std::u16string value;
  if (jfill::ReadWide(m_manager, "JobOwnerName" + sfx, &value))
    SetWideText(JobInfoField::JobOwnerName, value.c_str());
  if (jfill::ReadWide(m_manager, "JobOwnerNamePassword" + sfx, &value))
    SetWideText(JobInfoField::JobOwnerPassword, value.c_str());

  // A job type already in the record wins. Otherwise the setting is used, and "NormalPrint" when
  // it cannot be read or does not fit the field.
  if (GetText(JobInfoField::JobType)[0] == '\0') {
    if (!jfill::ReadWide(m_manager, "JobType", &value) ||
        !SetWideText(JobInfoField::JobType, value.c_str()))
      SetText(JobInfoField::JobType, "NormalPrint");
  }

  if (jfill::ReadWide(m_manager, "SecurePrintUserID", &value))
    SetWideText(JobInfoField::SecurePrintUserId, value.c_str());
  if (jfill::ReadWide(m_manager, "SecurePrintPasscode", &value))
    SetWideText(JobInfoField::SecurePrintPasscode, value.c_str());
  if (jfill::OptionIs(m_manager, "MailNotify", "On") &&
      jfill::ReadWide(m_manager, "EMailAddress", &value))
    SetWideText(JobInfoField::MailAddress, value.c_str());
  // The string has carried a password and a passcode, so its buffer is zeroed before it is
  // released.
  if (!value.empty()) SecureZeroMemory(value.data(), value.size() * sizeof(char16_t));
}

void JobInfoRecord::FillAccountingBlock(AccountMode mode) {
  namespace S = AccountingSlot;
  IDeviceModelMgr* m = m_manager;
  const std::string sfx = mode == AccountMode::User ? "_User" : "_Admin";
  BYTE block[kAccountingBlockSize];
  // Work starts from the stored block, so slots whose settings cannot be read keep their earlier
  // contents.
  if (!GetBlock16(block)) return;

  jfill::PutWideSetting(m, block, S::JobOwnerName, "JobOwnerName" + sfx);
  jfill::PutWideSetting(m, block, S::AccountId, "AccountID" + sfx);
  jfill::PutScrambledSetting(m, block, S::JobOwnerPassword, "JobOwnerNamePassword" + sfx);
  jfill::PutWideSetting(m, block, S::BillingId, "BillingID" + sfx);
  jfill::PutScrambledSetting(m, block, S::BillingPassword, "BillingIDPassword" + sfx);

  // The flags are the block's first four bytes, low byte first. Bits are only added here, so those
  // already set survive.
  uint32_t flags = jfill::Rd32(block);
  if (jfill::OptionIs(m, "AccountPopup" + sfx, "On")) flags |= kAccountPopup;
  std::u16string specify;
  if (jfill::ReadWide(m, "SpecifyJobOwnerName" + sfx, &specify) && specify == u"EnterName")
    flags |= kAccountEnterName;
  for (int i = 0; i < 4; ++i) block[i] = BYTE(flags >> (8 * i));

  std::string kind;
  std::u16string probe;
  // AccountSpecify decides which popup values are written. If it cannot be read, the presence of
  // JobOwnerName_Popup and then of BillingID_Popup decides; if it holds some other value, neither
  // group is written.
  const bool specified = jfill::ReadOption(m, "AccountSpecify", &kind);
  if ((specified && kind == "JobOwner") ||
      (!specified && jfill::ReadWide(m, "JobOwnerName_Popup", &probe))) {
    jfill::PutWideSetting(m, block, S::PopupAccountId, "AccountID_Popup");
    jfill::PutScrambledSetting(m, block, S::PopupJobOwnerPassword, "JobOwnerNamePassword_Popup");
    jfill::PutWideSetting(m, block, S::PopupJobOwnerName, "JobOwnerName_Popup");
  } else if ((specified && kind == "BillingID") ||
             (!specified && jfill::ReadWide(m, "BillingID_Popup", &probe))) {
    jfill::PutWideSetting(m, block, S::PopupBillingId, "BillingID_Popup");
    jfill::PutScrambledSetting(m, block, S::PopupBillingPassword, "BillingIDPassword_Popup");
  }

  if (GetFieldType(JobInfoField::AccountingBlock) == kJobInfoBinary)
    SetData(JobInfoField::AccountingBlock, block, kAccountingBlockSize);
  // The local copy holds names, ids and scrambled passwords. SecureZeroMemory is used because a
  // plain memset before return may be optimised away.
  SecureZeroMemory(block, sizeof block);
}

void JobInfoRecord::FillJobOwnerStrings() {
  // One binding serves both calls and stays alive until the function ends.
  JobOwnerHelperBinding binding(m_manager);
  // The buffer has exactly the field's capacity, so a terminated result that fits it also fits the
  // field.
  std::vector<char> owner(GetFieldCapacity(JobInfoField::JobOwnerBjcl), '\0');
  if (GetJobOwnerBjcl(binding, owner.data(), static_cast<uint32_t>(owner.size())))
    SetText(JobInfoField::JobOwnerBjcl, owner.data());
  std::vector<char> address(GetFieldCapacity(JobInfoField::HostAddressBjcl), '\0');
  if (GetHostAddressBjcl(binding, address.data(), static_cast<uint32_t>(address.size())))
    SetText(JobInfoField::HostAddressBjcl, address.data());
}

}  // namespace Qvpf
