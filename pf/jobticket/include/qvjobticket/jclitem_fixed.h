// pf/jobticket/include/qvjobticket/jclitem_fixed.h - the items of one fixed line
// The universal exit language, the end-of-job line, the job-mode line, the language
// switch, the string-code-set line and the host-address attribute text.
#pragma once

#include "qvjobticket/jclitem.h"

namespace Qvpf {

/// ESC "%-12345X", the universal exit language: nine bytes, no line end.
inline constexpr char kJclUel[] = "\x1B%-12345X";

/// The universal exit language in every mode but 0.
class CJclItem_UEL : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Mode 1 "@EOJO", modes 2 and 3 "@PJL EOJ".
class CJclItem_EOJ : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// The job-mode line; none for PostScript on the Tolvar family. A fax job is DIRECTFAX
/// in mode 3.
class CJclItem_JobMode : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// The switch into the page-description language, always the header's last line.
class CJclItem_EnterLanguage : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// "STRINGCODESET=UTF8", only in UTF-8 output.
class CJclItem_StringCodeSet : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// The record's host-address attribute text (field 15), as prepared by the job-owner
/// library; nothing when it is empty.
class CJclItem_HostAddress : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

}  // namespace Qvpf
