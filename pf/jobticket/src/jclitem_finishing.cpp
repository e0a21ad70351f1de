// pf/jobticket/src/jclitem_finishing.cpp - finishing items: staple, punch, fold and trim

#include "qvjobticket/jclitem_finishing.h"

#include "jclitem_reads.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Qvpf {

namespace jclitem_finishing_detail {

using namespace jclreads;

// PDL kind not PostScript, a print job, not Tolvar.
bool FinisherGate(IDeviceModelMgr* manager, int32_t pdlKind, int32_t jobType) {
  // Shared by the finisher, staple, punch position and folding items. The punch kind item leaves
  // out the Tolvar test, and the trim and square fold items leave out the PostScript test.
  return pdlKind != kJclPdlPostScript && IsPrintJob(jobType) && !IsTolvar(manager);
}

// An unread mixed paper size counts as not large, so callers go on with their ordinary choice.
bool IsLargeMixed(IDeviceModelMgr* manager) {
  std::string paper;
  if (!Read(manager, "MixPageSize_RM", paper)) return false;
  return std::find(std::begin(kJclLargeMixedPapers), std::end(kJclLargeMixedPapers), paper) !=
         std::end(kJclLargeMixedPapers);
}

// The second pattern takes effect only together with FitToOrientation. Either one alone leaves the
// orientation rules in force.
bool IsSecondPattern(IDeviceModelMgr* manager) {
  return Is(manager, "pfsst_MixSizeSettingPattern", "Second") &&
         Is(manager, "FitToOrientation", "On");
}

// The leading signed decimal number of a text, 0 for none.
int32_t LeadingNumber(const std::string& text) { return std::atoi(text.c_str()); }

}  // namespace jclitem_finishing_detail

namespace jfd = jclitem_finishing_detail;

// Sums up four finishing options in one FINISH line. Nothing is written when the Finisher option
// itself cannot be read.
void CJclItem_Finisher::Output(std::string& header) {
  using namespace jclreads;
  if (!jfd::FinisherGate(m_manager, m_pdlKind, GetJobType())) return;
  std::string finisher;
  if (!Read(m_manager, "Finisher", finisher)) return;
  // An option that cannot be read counts as switched off, so a device without that feature does
  // not turn FINISH on.
  const auto orDefault = [&](const char* feature, const char* fallback) {
    std::string value;
    return Read(m_manager, feature, value) ? value : std::string(fallback);
  };
  // A finisher of "None" decides alone, whatever the other options say. Otherwise one active
  // option is enough: "Staple1" with the other three unread gives ON.
  const bool nothing = finisher == "None" || (orDefault("StapleInMenu", "Off") == "Off" &&
                                              orDefault("PunchHoleInMenu", "None") == "None" &&
                                              orDefault("FoldingType", "Off") == "Off" &&
                                              orDefault("ZFoldHalfSheet", "Off") == "Off");
  WritePjlSet(header, "FINISH", nothing ? "NONE" : "ON", false);
}

// Starts from the page orientation, with unread taken as portrait, and turns it for the layouts of
// 2, 6, 8 and 32 pages. Landscape with "2Up" therefore gives true, while "4Up" keeps the
// orientation as it is.
bool CJclItem_Staple::IsSheetPortrait() const {
  using namespace jclreads;
  std::string orientation;
  bool portrait = !Read(m_manager, "Orientation", orientation) || orientation == "Portrait";
  std::string nup;
  if (Read(m_manager, "MultipleUp", nup) &&
      (nup == "2Up" || nup == "6Up" || nup == "8Up" || nup == "32Up"))
    portrait = !portrait;
  return portrait;
}

bool CJclItem_Staple::IsLargeMixedPaper() const { return jfd::IsLargeMixed(m_manager); }

// Picks one of three codes from the row. A large paper code needs no orientation and is tried
// first; a row with a null large code goes by orientation even on large paper. If the orientation
// is then unread, no STAPLE line is written.
void CJclItem_Staple::WriteMixed(std::string& header, const JclMixedStaple& row) {
  if (row.large != nullptr && IsLargeMixedPaper()) {
    WritePjlSet(header, "STAPLE", row.large, false);
    return;
  }
  std::string orientation;
  if (!jclreads::Read(m_manager, "Orientation", orientation)) return;
  WritePjlSet(header, "STAPLE", orientation == "Portrait" ? row.portrait : row.other, false);
}

void CJclItem_Staple::WriteMixedSingle(std::string& header) {
  // The mixed staple table is read by index here and in the next two methods: row 0 for one
  // staple, 1 for two, 2 for four. Reordering the table would swap their codes.
  WriteMixed(header, kJclMixedStaples[0]);
}
void CJclItem_Staple::WriteMixedDual(std::string& header) {
  WriteMixed(header, kJclMixedStaples[1]);
}
void CJclItem_Staple::WriteMixedQuad(std::string& header) {
  WriteMixed(header, kJclMixedStaples[2]);
}

// Unlike the mixed sizes, this goes by the sheet orientation after the page layout is counted in,
// so "2Up" swaps the two codes. A position with no row writes nothing.
void CJclItem_Staple::WriteSingle(std::string& header) {
  std::string position;
  if (!jclreads::Read(m_manager, "1Staple", position)) return;
  for (const JclStaplePosition& row : kJclStapleSingle) {
    if (position != row.option) continue;
    WritePjlSet(header, "STAPLE", IsSheetPortrait() ? row.portrait : row.other, false);
    return;
  }
}

void CJclItem_Staple::WriteDual(std::string& header) {
  std::string position;
  if (!jclreads::Read(m_manager, "2Staple", position)) return;
  if (const char* code = JclLookupCode(kJclStapleDual, position))
    WritePjlSet(header, "STAPLE", code, false);
}

void CJclItem_Staple::WriteQuad(std::string& header) {
  std::string position;
  // Four staples take their position from the same option as two staples; only the code table
  // differs.
  if (!jclreads::Read(m_manager, "2Staple", position)) return;
  if (const char* code = JclLookupCode(kJclStapleQuad, position))
    WritePjlSet(header, "STAPLE", code, false);
}

// The binding pattern and the paper size together select the row, and the first match ends the
// search. Any BindPosition but "Pattern1" uses the rows whose pattern1 is false.
void CJclItem_Staple::WriteSecondPattern(std::string& header, const std::string& staple) {
  const bool pattern1 = jclreads::ReadOrEmpty(m_manager, "BindPosition") == "Pattern1";
  const bool large = IsLargeMixedPaper();
  for (const JclSecondPatternStaple& row : kJclSecondPatternStaples) {
    if (row.pattern1 != pattern1 || row.large != large) continue;
    // The caller has already dealt with "Off", so every other text but "Staple1" lands in the
    // second column.
    WritePjlSet(header, "STAPLE", staple == "Staple1" ? row.single : row.other, false);
    return;
  }
}

// Works down from the strongest setting: saddle stitching, then staples off, then mixed sizes,
// then one paper size. Each of the first three returns, so at most one STAPLE line is written.
void CJclItem_Staple::Output(std::string& header) {
  using namespace jclreads;
  if (!jfd::FinisherGate(m_manager, m_pdlKind, GetJobType())) return;
  // Tested before StapleInMenu is read, so saddle stitching is written even when that option is
  // "Off" or cannot be read.
  if (Is(m_manager, "FoldingType", "BiFoldAndStapleMultiple")) {
    WritePjlSet(header, "STAPLE", "SADDLE", false);
    return;
  }
  std::string staple;
  if (!Read(m_manager, "StapleInMenu", staple)) return;
  if (staple == "Off") {
    WritePjlSet(header, "STAPLE", "NONE", false);
    return;
  }
  if (Is(m_manager, "EnableMixSizePrint", "True")) {
    if (jfd::IsSecondPattern(m_manager)) {
      WriteSecondPattern(header, staple);
    } else if (staple == "Staple1") {
      WriteMixedSingle(header);
    } else if (staple == "Staple2") {
      WriteMixedDual(header);
    } else if (staple == "Staple4") {
      WriteMixedQuad(header);
    }
    // A mixed job must not reach the single size tables below, even when no mixed code was found.
    return;
  }
  if (staple == "Staple1") {
    WriteSingle(header);
  } else if (staple == "Staple2") {
    WriteDual(header);
  } else if (staple == "Staple4") {
    WriteQuad(header);
  }
}

// "None" is written without a position. Any other punch setting needs the binding position from
// 2Staple, and an unread or unlisted position gives no line.
void CJclItem_PunchPosition::WriteSingleSize(std::string& header) const {
  using namespace jclreads;
  std::string punch;
  if (!Read(m_manager, "PunchHoleInMenu", punch)) return;
  if (punch == "None") {
    WritePjlSet(header, "PUNCH", "NONE", false);
    return;
  }
  std::string position;
  if (!Read(m_manager, "2Staple", position)) return;
  if (const char* edge = JclLookupCode(kJclPunchEdges, position))
    WritePjlSet(header, "PUNCH", edge, false);
}

// For mixed sizes the edge comes from paper, pattern and orientation, in that order. When one of
// the needed reads fails, control falls through to the single size rule at the end.
void CJclItem_PunchPosition::Output(std::string& header) {
  using namespace jclreads;
  if (!jfd::FinisherGate(m_manager, m_pdlKind, GetJobType())) return;
  if (Is(m_manager, "EnableMixSizePrint", "True")) {
    std::string punch, paper, orientation;
    if (Read(m_manager, "PunchHoleInMenu", punch)) {
      if (punch == "None") {
        WritePjlSet(header, "PUNCH", "NONE", false);
        return;
      }
      if (Read(m_manager, "MixPageSize_RM", paper)) {
        // Large paper is tested before the second pattern, so a job that meets both gets LEFT, not
        // TOP.
        if (jfd::IsLargeMixed(m_manager)) {
          WritePjlSet(header, "PUNCH", "LEFT", false);
          return;
        }
        if (jfd::IsSecondPattern(m_manager)) {
          WritePjlSet(header, "PUNCH", "TOP", false);
          return;
        }
        if (Read(m_manager, "Orientation", orientation)) {
          WritePjlSet(header, "PUNCH", orientation == "Portrait" ? "TOP" : "BOTTOM", false);
          return;
        }
      }
    }
  }
  WriteSingleSize(header);
}

// Writes the kind of punching as a job attribute, while CJclItem_PunchPosition writes the edge as
// a PJL setting. A punch text missing from the table writes nothing.
void CJclItem_Punch::Output(std::string& header) {
  if (m_pdlKind == kJclPdlPostScript || !jclreads::IsPrintJob(GetJobType())) return;
  std::string punch;
  if (!jclreads::Read(m_manager, "PunchHoleInMenu", punch)) return;
  if (const char* kind = JclLookupCode(kJclPunchKinds, punch)) WriteJobAttr(header, "PNHN", kind);
}

void CJclItem_Folding::Output(std::string& header) {
  using namespace jclreads;
  if (!jfd::FinisherGate(m_manager, m_pdlKind, GetJobType())) return;
  std::string zfold, side;
  // Half sheet Z folding comes before FoldingType, but needs both reads and "On". If it is off, or
  // the side is neither left nor right, the FoldingType below decides.
  if (Read(m_manager, "ZFoldHalfSheet", zfold) &&
      Read(m_manager, "ZFoldHalfSheetOrientation", side) && zfold == "On") {
    if (side == "LeftBind") {
      WriteJobAttr(header, "FOLD", "ZFOLDLEFT");
      return;
    }
    if (side == "RightBind") {
      WriteJobAttr(header, "FOLD", "ZFOLDRIGHT");
      return;
    }
  }
  std::string folding;
  if (!Read(m_manager, "FoldingType", folding)) return;
  if (const char* code = JclLookupCode(kJclFoldTypes, folding)) WriteJobAttr(header, "FOLD", code);
}

// Gives half the long edge less the trim width, or 0 when a read fails. With dimensions 21000 and
// 29700 and a trim width of 5, the long edge becomes 297, its half 148 by integer division, and
// the result 143.
int32_t CJclItem_BookletTrim::ComputeTrimValue() const {
  using namespace jclreads;
  std::string feature, option;
  // Two steps: the text of StandardPaperSize is itself the name of the feature that holds the
  // chosen paper.
  if (!Read(m_manager, "StandardPaperSize", feature) || !Read(m_manager, feature.c_str(), option))
    return 0;
  std::vector<std::string> dimension;
  if (m_manager->GetOptionKeywordValue("PaperSize", option, "PaperDimension", dimension) != S_OK ||
      dimension.size() < 2)
    return 0;
  // Taking the larger number makes the order of the two dimensions irrelevant.
  const int32_t longEdge =
      std::max(jfd::LeadingNumber(dimension[0]), jfd::LeadingNumber(dimension[1]));
  int32_t trim = 0;
  if (!ReadInt(m_manager, "TrimWidth", trim)) return 0;
  // Adding 50 before dividing by 100 rounds to the nearest whole unit: 29749 gives 297 and 29750
  // gives 298.
  return (longEdge + 50) / 100 / 2 - trim;
}

void CJclItem_BookletTrim::Output(std::string& header) {
  using namespace jclreads;
  if (!IsPrintJob(GetJobType()) || IsTolvar(m_manager)) return;
  std::string trim;
  if (!Read(m_manager, "BookletTrim", trim)) return;
  if (trim == "Off") {
    WriteJobAttr(header, "TRMR", "0");
    return;
  }
  const int32_t value = ComputeTrimValue();
  // Zero stands for a failed read as well as for a trim equal to half the edge. In both cases, and
  // for a negative result, the attribute is left out, whereas "Off" writes an explicit 0.
  if (value > 0) WriteJobAttr(header, "TRMR", std::to_string(value));
}

// "Off" needs no strength. Any other text takes its level from Strength, and an unread or unlisted
// strength writes no line.
void CJclItem_SquareFold::Output(std::string& header) {
  using namespace jclreads;
  if (!IsPrintJob(GetJobType()) || IsTolvar(m_manager)) return;
  std::string fold;
  if (!Read(m_manager, "SquareFold", fold)) return;
  if (fold == "Off") {
    WriteJobAttr(header, "SQFD", "OFF");
    return;
  }
  std::string strength;
  if (!Read(m_manager, "Strength", strength)) return;
  if (const char* level = JclLookupCode(kJclSquareFoldLevels, strength))
    WriteJobAttr(header, "SQFD", level);
}

void CJclItem_MixSizeDirection::Output(std::string& header) {
  using namespace jclreads;
  if (GetJobType() == kJclJobForm || IsTolvar(m_manager) ||
      !Is(m_manager, "pfsst_MixSizeSettingPattern", "Second"))
    return;
  // With perfect binding the binding position decides alone. A position not named here writes
  // nothing and does not go on to the mixed size rules.
  if (Is(m_manager, "EnablePerfectBinding", "True")) {
    const std::string position = ReadOrEmpty(m_manager, "BindingPosition");
    if (position == "LeftBind" || position == "TopBind") {
      WriteJobAttr(header, "MSDA", "ROTSEFLAND");
    } else if (position == "RightBind") {
      WriteJobAttr(header, "MSDA", "ROTLEFPORT");
    }
    return;
  }
  std::string fit, mixed, bind;
  // All three options must be read before any is judged, so even OFF is not written when
  // BindPosition is missing.
  if (!Read(m_manager, "FitToOrientation", fit) || !Read(m_manager, "EnableMixSizePrint", mixed) ||
      !Read(m_manager, "BindPosition", bind))
    return;
  if (fit != "On" || mixed != "True") {
    WriteJobAttr(header, "MSDA", "OFF");
  } else if (bind == "Pattern1") {
    // Pattern1 gives the same direction as left or top perfect binding, and Pattern2 the same as
    // right binding.
    WriteJobAttr(header, "MSDA", "ROTSEFLAND");
  } else if (bind == "Pattern2") {
    WriteJobAttr(header, "MSDA", "ROTLEFPORT");
  }
}

}  // namespace Qvpf
