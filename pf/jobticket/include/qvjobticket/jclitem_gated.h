// pf/jobticket/include/qvjobticket/jclitem_gated.h - the shared tests of the setting items
// The colour, parameter-block and image-quality items decide with a few tests that many of
// them share: the PostScript gate, the job types they skip, the device family and the
// imager type. This base gives those tests and a plain option read.
#pragma once

#include "qvjobticket/jclitem.h"

#include <string>

namespace Qvpf {

/// A job-attribute item with the shared tests of the setting items.
class CJclGatedItem : public CJclItem {
 public:
  using CJclItem::CJclItem;

  /// The current option of \p feature; false (and \p value empty) when it cannot be read.
  bool ReadOption(const std::string& feature, std::string& value) const;
  /// For PostScript, whether "pfsst_PostScript" reads "CSRDecomp"; true for other kinds.
  bool PassesPostScriptGate() const;
  bool IsPostScript() const { return m_pdlKind == kJclPdlPostScript; }
  bool IsFaxJob() const { return GetJobType() == kJclJobFax; }
  bool IsFormJob() const { return GetJobType() == kJclJobForm; }
  /// Whether "pfsst_DevicePF" reads "Tolvar".
  bool IsTolvarFamily() const;
  /// Whether "pfsst_DevicePF" reads a value other than "Tolvar" (false when missing).
  bool IsOtherFamily() const;
  /// The value of "pfsst_ImagerType"; false when it cannot be read.
  bool ReadImagerType(std::string& imager) const { return ReadOption("pfsst_ImagerType", imager); }
  /// Whether no constraint dims or hides \p feature; true for a manager that has no
  /// constraint handler.
  bool IsFeatureAvailable(const char* feature) const;
};

}  // namespace Qvpf
