// pf/jobticket/src/jclitem_output.cpp - output bin, offset and output-option items

#include "qvjobticket/jclitem_output.h"

#include "jclitem_reads.h"
#include "qvjobticket/jclitem_paper.h"
#include "qvpf/cst.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Qvpf {

// Writes the PJL lines that say how finished sheets are delivered: output bin and page order, job
// offset, tab margin shift and face up or down. Each Output method first checks the job type, and
// also the PDL kind or the Tolvar device where that matters, then maps an option to its printer
// text. Job offset takes an extra step: IsOffsetAllowed weighs paper, size, folding and bin first,
// and a refusal is written as an explicit OFF.
void CJclItem_OutputBin::Output(std::string& header) {
  using namespace jclreads;
  if (m_pdlKind == kJclPdlPostScript || !IsPrintJob(GetJobType())) return;
  std::string bin;
  if (!Read(m_manager, "PJLOutputBin", bin)) return;
  for (const JclOutputBinRow& row : kJclOutputBins) {
    if (bin != row.bin) continue;
    // INVERSE needs both a bin whose row follows page order and a back-to-front job. For other
    // bins PageOrder has no effect and NORMAL is written.
    const bool inverse = row.byPageOrder && Is(m_manager, "PageOrder", "BackToFront");
    WritePjlSet(header, "OUTBIN", bin, false);
    WriteJobAttr(header, "PODR", inverse ? "INVERSE" : "NORMAL");
    return;
  }
}

// Answers yes when there is no manager or the macro cannot be evaluated. An offset is refused only
// when a list was obtained and lacks the option, so an empty list refuses every option.
bool CJclItem_JobOffset::MacroAllows(const char* macro, const std::string& option) const {
  std::vector<std::string> list;
  if (m_manager == nullptr ||
      !EvaluateConstraintMacro(m_manager->GetDeviceDescription(), m_manager, macro, "", list))
    return true;
  return std::find(list.begin(), list.end(), option) != list.end();
}

// Looks for a reason to forbid the offset; a paper, size or finishing option that cannot be read
// is passed over and does not count as one.
bool CJclItem_JobOffset::IsOffsetAllowed() const {
  using namespace jclreads;
  std::string bin, paper;
  if (Read(m_manager, "InputBin", bin) &&
      Read(m_manager, bin == "Bypass" ? "BypassPaperType" : "PaperType", paper) &&
      !MacroAllows(kJclOffsetPaperTypeMacro, paper))
    return false;
  std::string size;
  // "SameAsPaperSize" is a reference, not a size, so the second read replaces it with the real
  // paper size before the macro sees it. If that read fails, the size check is skipped.
  if (Read(m_manager, "OutputPaperSize", size) &&
      (size != "SameAsPaperSize" || Read(m_manager, "PaperSize", size)) &&
      !MacroAllows(kJclOffsetPaperSizeMacro, size))
    return false;
  std::string value;
  if (Read(m_manager, "BookletFinishing", value) && value != "Off") return false;
  if (Read(m_manager, "FoldingType", value) && value != "Off") return false;
  return !Is(m_manager, "OutputBin", "SideTray");
}

void CJclItem_JobOffset::Output(std::string& header) {
  using namespace jclreads;
  if (!IsPrintJob(GetJobType()) || IsTolvar(m_manager)) return;
  if (!IsOffsetAllowed()) {
    WritePjlSet(header, "JOBOFFSET", "OFF", false);
    WriteJobAttr(header, "OCSN", "0");
    return;
  }
  const std::string stacking = ReadOrEmpty(m_manager, "OffsetStacking");
  for (const JclOffsetRow& row : kJclOffsetStacking) {
    if (stacking != row.option) continue;
    // A stacking mode not meant for PostScript ends the item without even an OFF line.
    if (m_pdlKind == kJclPdlPostScript && !row.postScript) return;
    WritePjlSet(header, "JOBOFFSET", row.jobOffset, false);
    // A feature named by the row takes precedence over its fixed value. With neither, JOBOFFSET
    // stands alone.
    if (row.ocsnFeature != nullptr) {
      WriteJobAttr(header, "OCSN", ReadOrEmpty(m_manager, row.ocsnFeature));
    } else if (row.ocsnValue != nullptr) {
      WriteJobAttr(header, "OCSN", row.ocsnValue);
    }
    return;
  }
}

void CJclItem_TabMarginShift::Output(std::string& header) {
  using namespace jclreads;
  if (!IsPrintJob(GetJobType()) || IsTolvar(m_manager)) return;
  std::string shift;
  if (!Read(m_manager, "TabMarginShift", shift)) return;
  if (shift == "NoShift") {
    WriteJobAttr(header, "TABS", "OFF");
    return;
  }
  std::string value;
  if (!Read(m_manager, "TabMarginShiftValue", value)) return;
  // The round trip through an integer strips leading zeros and trailing text, so "07" becomes 7;
  // text without a leading number becomes 0.
  WriteJobAttr(header, "TABS", std::to_string(std::atoi(value.c_str())));
}

void CJclItem_OutputOption::WriteAutoFace(std::string& header) {
  const std::string punch = jclreads::ReadOrEmpty(m_manager, "PunchHoleInMenu");
  // Face up needs a coil punch together with tab or coated paper; either one alone gives OFF.
  const bool coil = punch == "CoilPunch" || punch == "CoilPunchTab";
  WriteJobAttr(header, "FACE", coil && IsTabOrCoatedPaper(m_manager, m_pdlKind) ? "UP" : "OFF");
}

void CJclItem_OutputOption::Output(std::string& header) {
  using namespace jclreads;
  if (!IsPrintJob(GetJobType()) || IsTolvar(m_manager)) return;
  std::string option;
  if (!Read(m_manager, "OutputOption", option)) return;
  if (option == "Auto") {
    WriteAutoFace(header);
  } else if (const char* face = JclLookupCode(kJclFaceOptions, option)) {
    WriteJobAttr(header, "FACE", face);
  }
}

}  // namespace Qvpf
