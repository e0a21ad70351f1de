// pf/jobticket/include/qvjobticket/jclitem_identity.h - job identity, document name and
// user items
// What the job is called and who sent it: the document name (ACNA), the job name of a
// held job (JOBNAME), the login user (LUNA), the host (CNAM), the job client id (JCID),
// the mail-notification address (JCRQ), the customer name values (SFNA, SSNA, MSCF) and
// the date, time and document-name comments. Texts are checked and cut to the device's
// "*MaxLength:" limits of "PJLInfo" (or "MFPJLInfo_Ponly" for the names of a printer that
// shares them).
#pragma once

#include "qvjobticket/jclitem.h"

#include <string>
#include <string_view>

namespace Qvpf {

/// ACNA: an application's escape document name, else the spooler's, checked and cut.
/// Not for form jobs nor the Tolvar family.
class CJclItem_DocumentName : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// SFNA: "PLDMName" cut to its "*MaxLength:", under the customer gate.
class CJclItem_SFNA : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// SSNA: "WRNTName" cut to its "*MaxLength:", under the customer gate.
class CJclItem_SSNA : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// MSCF=ON under the customer gate.
class CJclItem_MSCF : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// JCID: the feature "JobID", else the record's job client id (field 10).
class CJclItem_JobClientId : public CJclItem {
 public:
  using CJclItem::CJclItem;

  /// The record's id, when not empty, through WriteClientId; else false.
  virtual bool FromRecord(std::string& header);
  /// "JobID", when readable and not empty, through WriteClientId; else false.
  virtual bool FromFeature(std::string& header);
  /// Mode 2 "@PJL JOBINFO JOBCLIENTID=id", other modes attribute JCID. \returns true.
  virtual bool WriteClientId(std::string& header, std::u16string_view id);

 protected:
  void Output(std::string& header) override;
};

/// JCRQ: the mail-notification address (field 21) when not empty.
class CJclItem_JCRQ : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// "@PJL COMMENT DATE=mm/dd/yyyy" and "@PJL COMMENT TIME=hh:mm:ss" of the local clock;
/// not for PLW, and for PostScript only on the Tolvar family.
class CJclItem_DateTime : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// "@PJL COMMENT DNAME=" and the document name (at most 260 characters); the gates of
/// CJclItem_DateTime.
class CJclItem_DNameComment : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// LUNA: an application's escape login name, else the user name ("UnknownUser" for an
/// all-blank one). Not for form jobs.
class CJclItem_LoginName : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// CNAM: the host name when it fits its limit and characters, else "UnknownHost".
class CJclItem_HostName : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// JOBNAME of a held or stored job (attribute ACNA in mode 1): the retrieval name of a
/// manual retrieval, else the document name cut to its limit.
class CJclItem_JobName : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

}  // namespace Qvpf
