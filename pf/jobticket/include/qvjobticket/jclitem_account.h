// pf/jobticket/include/qvjobticket/jclitem_account.h - accounting and authentication items
// The job owner (JOAU), its password (JOEP, or JOAP without encrypted PINs), the account
// id (DAID) and the billing id with its password (ACID, ACEP). Values come from an
// application's private escape, else the accounting block of a TQR device, else the
// driver's settings. Passwords go out only scrambled, and no item logs any of them.
#pragma once

#include "qvjobticket/jclitem.h"

namespace Qvpf {

/// JOAU: escape owner, the block's owner checked against its limit, or the settings'
/// "@user\host" / "@name" (written also when empty).
class CJclItem_JobOwner : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// JOEP: the escape or block password (already scrambled); on the settings road the
/// setting scrambled, under JOAP unless "*CapSupport_ENCRIPTPIN:" is "True".
class CJclItem_JobOwnerPassword : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// DAID on TQR devices, not for form jobs.
class CJclItem_AccountId : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// ACID then ACEP on TQR devices with charging and billing on; not for fax or form jobs.
class CJclItem_BillingAccount : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

}  // namespace Qvpf
