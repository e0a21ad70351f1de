// pf/jobticket/include/qvjobticket/jclitem_fax.h - fax items
// The error-correction mode and the fax settings of a fax job, and the fax job's prepared
// PJL lines of the job-information record. Nothing for any other job type.
#pragma once

#include "qvjobticket/jclitem.h"

#include <string_view>

namespace Qvpf {

/// FAECM ON or OFF by "ECMG3FAX".
class CJclItem_FaxECM : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// RESOLUTION with FARE, TRRE, TXHE; on the Tolvar family FCSS, FCSH and FCHN; then the
/// record's prepared lines.
class CJclItem_Fax : public CJclItem {
 public:
  using CJclItem::CJclItem;

  /// Appends each line-feed-ended piece of \p lines with the item's line end; a piece
  /// that does not begin "@PJL " or holds a control character, and a last unended piece,
  /// are dropped.
  void AppendPreparedLines(std::string& header, std::string_view lines) const;

 protected:
  void Output(std::string& header) override;

 private:
  /// The cover-sheet and sender lines; false when the sender name's limit is missing and
  /// the item must stop.
  bool WriteCoverSheet(std::string& header) const;
};

}  // namespace Qvpf
