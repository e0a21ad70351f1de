// pf/jobticket/src/jclitem_account.cpp - accounting and authentication items
// Secret copies (escape and block passwords, the settings' clear password) are wiped
// once written.

#include "qvjobticket/jclitem_account.h"

#include "jclitem_values.h"
#include "qvpf/checkstring.h"
#include "qvpf/codepage.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/jobinfo.h"
#include "qvpf/textutil.h"
#include "win/error.h"

#include <algorithm>

namespace Qvpf {

namespace jclitem_account_detail {

namespace slot = AccountingSlot;

/// The wide read of the user name.
constexpr uint32_t kOwnerUserNameBytes = 514;

// A setting that cannot be read counts as accounting off, just like "None".
bool AccountingOn(IDeviceModelMgr* manager) {
  std::string value;
  return manager != nullptr && manager->GetOptionString("AccountingSystem", value) == S_OK &&
         value != "None";
}

bool TqrAccounting(const CJclItem& item) { return item.IsKeywordTrue("CapSupport_TQR"); }

// An unreadable accounting system comes back empty and so does not rule billing out here; the
// caller tests AccountingOn first.
bool BillingOn(IDeviceModelMgr* manager) {
  const std::string selection = jclvalues::OptionOrEmpty(manager, "AccountIDSelection");
  return jclvalues::OptionOrEmpty(manager, "AccountingSystem") != "UseTool" &&
         (selection == "BillingID" || selection == "UseAll");
}

// When only the billing ID is in use, the items below hold back the block's owner name, password
// and account ID and send a blank or "UnknownUser" instead.
bool BillingIdOnly(IDeviceModelMgr* manager) {
  return jclvalues::OptionOrEmpty(manager, "AccountIDSelection") == "BillingID";
}

// The "_User" or "_Admin" setting of \p stem by "AccountMode"; empty for another mode.
std::string ModeSetting(IDeviceModelMgr* manager, const std::string& stem) {
  // The mode picks the suffix: for the stem "JobOwnerName", mode "User" reads "JobOwnerName_User"
  // and "Admin" reads "JobOwnerName_Admin".
  const std::string mode = jclvalues::OptionOrEmpty(manager, "AccountMode");
  if (mode == "User") return jclvalues::OptionOrEmpty(manager, stem + "_User");
  if (mode == "Admin") return jclvalues::OptionOrEmpty(manager, stem + "_Admin");
  return {};
}

}  // namespace jclitem_account_detail

namespace jacd = jclitem_account_detail;

// Takes the owner from the first source that applies: the escape text, sent without the length and
// character rules below; the settings, when the device lacks CapSupport_TQR; otherwise the
// accounting block or the login name.
void CJclItem_JobOwner::Output(std::string& header) {
  if (!jacd::AccountingOn(m_manager)) return;
  std::u16string owner;
  if (jclvalues::ReadEscapeText(m_jobInfo, JobInfoField::AttrValueJOAU, jclvalues::kEscapeIdBytes,
                                owner)) {
    WriteJobAttrWide(header, "JOAU", owner);
    return;
  }
  if (!jacd::TqrAccounting(*this)) {
    // The settings road.
    const std::string specify = jacd::ModeSetting(m_manager, "SpecifyJobOwnerName");
    std::u16string value;
    if (specify == "LoginName") {
      // User "anna" on host "pc1" gives the value @anna\pc1.
      value = u"@" + GetRecordText(JobInfoField::UserName) + u"\\" +
              GetRecordText(JobInfoField::HostName);
    } else if (specify == "EnterName") {
      value = u"@" + Utf8ToWide(jacd::ModeSetting(m_manager, "JobOwnerName"));
    }
    // With any other choice the value is empty, and JOAU is still written with nothing after the
    // equals sign.
    WriteJobAttrWide(header, "JOAU", value);
    return;
  }
  // The block road.
  jclvalues::AccountBlock block;
  block.Load(m_jobInfo);
  const uint32_t flags = block.Flags();
  bool isUserName = false;
  // The popup flag wins over the prompt and enter-name flags; with none of them set, the user name
  // of the job record is used.
  if (flags & kAccountPopup) {
    owner = block.Text(jacd::slot::PopupJobOwnerName);
  } else if (flags & (kAccountFromPrompt | kAccountEnterName)) {
    owner = block.Text(jacd::slot::JobOwnerName);
  } else {
    if (!jclvalues::ReadRecordText(m_jobInfo, JobInfoField::UserName, jacd::kOwnerUserNameBytes,
                                   owner))
      owner.clear();
    isUserName = true;
  }
  uint16_t limit = 0;
  // Without a limit from the device data no JOAU line is written at all.
  if (!jclvalues::ReadMaxLength(m_manager, "PJLInfo", "JOAU", limit)) return;
  // Has to come before CheckText, which reads the limit from the item's own rules; it replaces the
  // 32 of the table.
  SetTextMaxLength(kJclRuleJobOwner, limit);
  const bool billingId = jacd::BillingIdOnly(m_manager);
  int code = 0;
  const bool passes = CheckText(kJclRuleJobOwner, owner, &code);
  if (isUserName) {
    // A login name that fails the rule, or is itself "UnknownUser", is dropped without a line,
    // unlike an entered name, which is replaced below.
    if (!passes || owner == u"UnknownUser") return;
    WriteJobAttrWide(header, "JOAU", billingId ? u"UnknownUser" : owner);
    return;
  }
  // A control character is refused as the Unicode check refuses it, in every output.
  const bool control = std::any_of(owner.begin(), owner.end(), [](char16_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
  });
  // An entered or popup name that fails any test is sent as "UnknownUser", so the attribute is
  // present either way.
  if (!passes || billingId || control ||
      !CCheckStringCode(m_manager, "PJLInfo", "JOAU").CheckText(owner.c_str(), false)) {
    WriteJobAttr(header, "JOAU", "UnknownUser");
    return;
  }
  WriteJobAttrWide(header, "JOAU", owner);
}

// Follows the same order of sources as the owner name. Escape and block passwords are passed on as
// they were stored, while the one from the settings is encrypted here first.
void CJclItem_JobOwnerPassword::Output(std::string& header) {
  if (!jacd::AccountingOn(m_manager)) return;
  std::u16string scrambled;
  if (jclvalues::ReadEscapeText(m_jobInfo, JobInfoField::AttrValueJOEP, jclvalues::kEscapeIdBytes,
                                scrambled)) {
    WriteJobAttrWide(header, "JOEP", scrambled);
    jclvalues::Wipe(scrambled);
    return;
  }
  if (jacd::TqrAccounting(*this)) {
    if (jacd::BillingIdOnly(m_manager)) {
      // The blank attribute is written on purpose of the billing-only case, and the block is not
      // even loaded.
      WriteJobAttr(header, "JOEP", "");
      return;
    }
    jclvalues::AccountBlock block;
    block.Load(m_jobInfo);
    scrambled = block.Pick(jacd::slot::JobOwnerPassword, jacd::slot::PopupJobOwnerPassword);
    WriteJobAttrWide(header, "JOEP", scrambled);
    jclvalues::Wipe(scrambled);
    return;
  }
  std::string clear = jacd::ModeSetting(m_manager, "JobOwnerNamePassword");
  if (clear.empty()) return;
  std::string sent = EncryptString(clear);
  // The clear text is wiped before the result is tested, so the early return for an empty result
  // leaves no copy in this string.
  jclvalues::Wipe(clear);
  if (sent.empty()) return;
  // The same encrypted string goes out under either code; the device keyword only decides the
  // attribute name.
  WriteJobAttr(header, IsKeywordTrue("CapSupport_ENCRIPTPIN") ? "JOEP" : "JOAP", sent);
  jclvalues::Wipe(sent);
}

void CJclItem_AccountId::Output(std::string& header) {
  if (GetJobType() == kJclJobForm || !jacd::AccountingOn(m_manager) || !jacd::TqrAccounting(*this))
    return;
  std::u16string id;
  if (jclvalues::ReadEscapeText(m_jobInfo, JobInfoField::AttrValueDAID, jclvalues::kEscapeIdBytes,
                                id)) {
    // The escape text is looked at before the billing-only test, so an ID given that way is sent
    // even when only billing is in use.
    WriteJobAttrWide(header, "DAID", id);
    return;
  }
  if (jacd::BillingIdOnly(m_manager)) {
    WriteJobAttr(header, "DAID", "");
    return;
  }
  jclvalues::AccountBlock block;
  block.Load(m_jobInfo);
  WriteJobAttrWide(header, "DAID", block.Pick(jacd::slot::AccountId, jacd::slot::PopupAccountId));
}

void CJclItem_BillingAccount::Output(std::string& header) {
  if (!jacd::AccountingOn(m_manager) || !jacd::TqrAccounting(*this) || !jacd::BillingOn(m_manager))
    return;
  const int32_t type = GetJobType();
  if (type == kJclJobFax || type == kJclJobForm || !IsKeywordTrue("CapSupport_TQR_CHARGE")) return;
  jclvalues::AccountBlock block;
  block.Load(m_jobInfo);
  // Read ahead of the escape texts because it has two uses: it is the fallback for ACID, and it
  // decides whether the block's password may be sent.
  const std::u16string blockId = block.Pick(jacd::slot::BillingId, jacd::slot::PopupBillingId);
  std::u16string value;
  if (jclvalues::ReadEscapeText(m_jobInfo, JobInfoField::AttrValueACID, jclvalues::kEscapeIdBytes,
                                value)) {
    WriteJobAttrWide(header, "ACID", value);
  } else if (!blockId.empty()) {
    WriteJobAttrWide(header, "ACID", blockId);
  }
  // The password is looked up independently of the ID, so an escape password is written even if no
  // ACID line was.
  if (jclvalues::ReadEscapeText(m_jobInfo, JobInfoField::AttrValueACEP, jclvalues::kEscapeIdBytes,
                                value)) {
    WriteJobAttrWide(header, "ACEP", value);
    jclvalues::Wipe(value);
    return;
  }
  // A block password belongs to the block's ID and is left out without one, even if ACID came from
  // an escape.
  if (blockId.empty()) return;
  value = block.Pick(jacd::slot::BillingPassword, jacd::slot::PopupBillingPassword);
  WriteJobAttrWide(header, "ACEP", value);
  jclvalues::Wipe(value);
}

}  // namespace Qvpf
