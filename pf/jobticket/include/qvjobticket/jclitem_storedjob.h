// pf/jobticket/include/qvjobticket/jclitem_storedjob.h - stored, secure and delayed job items
// The hold instructions of a secure, sample, delayed or mailbox job and the user id the
// held job is filed under. Passcodes and mailbox passwords go out only scrambled (output
// mode 1 carries the secure-print passcode as the record holds it).
#pragma once

#include "qvjobticket/jclitem.h"

namespace Qvpf {

/// The hold lines by job type; nothing for normal, fax and form jobs.
class CJclItem_StoredJob : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;

 private:
  void WriteSecure(std::string& header) const;
  void WriteMailbox(std::string& header) const;
  /// The quoted key line of the stored-job passcode, when there is one.
  void WritePasscodeKey(std::string& header) const;
  void WriteReleaseTime(std::string& header) const;
};

/// The stored-job user id (ACID in mode 1, quoted USERNAME otherwise) of secure, sample
/// and mailbox jobs.
class CJclItem_StoredJobUser : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

}  // namespace Qvpf
