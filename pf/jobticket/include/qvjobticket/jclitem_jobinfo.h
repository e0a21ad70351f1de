// pf/jobticket/include/qvjobticket/jclitem_jobinfo.h - job-information comment items
// The "@PJL COMMENT QVJOBINFO" block that sums up a PostScript job for devices outside
// the Tolvar family: version, language, job type, copies, duplex, colour, pages per
// sheet, booklet, staple and punch. The lines are ANSI whatever the header's encoding.
#pragma once

#include "qvjobticket/jclitem.h"

#include <string_view>

namespace Qvpf {

class CJclItem_JobInfoComments : public CJclItem {
 public:
  using CJclItem::CJclItem;

  /// Appends "@PJL COMMENT QVJOBINFO key=value" and the line end; nothing when the value
  /// would not keep the line one line.
  void WriteKey(std::string& header, std::string_view key, std::string_view value) const;

 protected:
  void Output(std::string& header) override;
};

}  // namespace Qvpf
