// pf/jobticket/src/jclitem_layout.cpp - copies, collation, duplex and page-layout items

#include "qvjobticket/jclitem_layout.h"

#include "jclitem_reads.h"
#include "qvjobticket/jclmaker.h"
#include "qvpf/jobinfo.h"

namespace Qvpf {

namespace jclitem_layout_detail {

using namespace jclreads;

// PostScript goes on only when the device decomposes it ("CSRDecomp").
bool CsrGate(IDeviceModelMgr* manager, int32_t pdlKind) {
  return pdlKind != kJclPdlPostScript || Is(manager, "pfsst_PostScript", "CSRDecomp");
}

// PDL kind neither PostScript nor PLW, a print job, Tolvar or unset, and the manual
// duplex switch readable and not "False".
bool ManualDuplexGate(IDeviceModelMgr* manager, int32_t pdlKind, int32_t jobType) {
  if (pdlKind == kJclPdlPostScript || pdlKind == kJclPdlPlw || !IsPrintJob(jobType) ||
      !IsTolvarOrUnset(manager))
    return false;
  std::string value;
  return Read(manager, "pfsst_ManualDuplex", value) && value != "False";
}

// "PageLayout" readable and not "Booklet"; an unreadable layout counts as a booklet.
bool NotBooklet(IDeviceModelMgr* manager) {
  std::string layout;
  return Read(manager, "PageLayout", layout) && layout != "Booklet";
}

bool FinishingOff(IDeviceModelMgr* manager) { return Is(manager, "BookletFinishing", "Off"); }

constexpr JclCodePair kLetterheadDuplex[] = {
    {"Auto", "AUTO"}, {"Enable", "ON"}, {"Disable", "OFF"}};
constexpr JclCodePair kBookletDivides[] = {
    {"NoSubsets", "NONEDIVIDE"}, {"AutoSubsets", "AUTODIVIDE"}, {"CustomSubsets", "MANUALDIVIDE"}};
constexpr JclCodePair kBookletBindEdges[] = {{"LeftTop", "LEFT"}, {"RightBottom", "RIGHT"}};

// Shared by the booklet items. Tolvar is not tested here: CJclItem_Booklet adds that test itself,
// while the divide, bind-edge and type items can still write for such a device.
bool BookletGate(int32_t pdlKind, int32_t jobType) {
  return pdlKind != kJclPdlPostScript && IsPrintJob(jobType);
}

}  // namespace jclitem_layout_detail

namespace jld = jclitem_layout_detail;

// Splits the copy count between COPIES and QTY. Five copies give COPIES=5 and QTY=1 when
// PJLCollate is "Off", COPIES=1 and QTY=5 when the device collates and sorts, and 1 for both when
// it does not.
void CJclItem_Copies::Output(std::string& header) {
  using namespace jclreads;
  if (!jld::CsrGate(m_manager, m_pdlKind) || GetJobType() == kJclJobForm) return;
  std::string copies, collate;
  if (!Read(m_manager, "Copies", copies) || !Read(m_manager, "PJLCollate", collate)) return;
  if (collate == "Off") {
    WritePjlSet(header, "COPIES", copies, false);
    WritePjlSet(header, "QTY", "1", false);
    return;
  }
  // Holds unless a Tolvar device has a readable ElectronicSort other than "On". The option can
  // therefore only withhold the count from QTY, not grant it without DeviceCollate.
  bool deviceSort = true;
  std::string sort;
  if (IsTolvar(m_manager) && Read(m_manager, "ElectronicSort", sort)) deviceSort = sort == "On";
  std::string deviceCollate;
  // Must come before the first write of this branch, so that COPIES and QTY appear together or not
  // at all.
  if (!Read(m_manager, "DeviceCollate", deviceCollate)) return;
  WritePjlSet(header, "COPIES", "1", false);
  WritePjlSet(header, "QTY", deviceCollate == "True" && deviceSort ? copies : "1", false);
}

// The cases are tried in order of strength: manual duplex, saving to a mailbox, booklet layout,
// then the plain Duplex option. The first that applies writes its lines and returns, so moving one
// changes which setting wins.
void CJclItem_Duplex::Output(std::string& header) {
  using namespace jclreads;
  if (m_pdlKind == kJclPdlPostScript || !IsPrintJob(GetJobType())) return;
  // The device feature and the job's own choice must both be "True". No BINDING is written here;
  // CJclItem_ManualDuplex can derive one from the Duplex option.
  if (Is(m_manager, "pfsst_ManualDuplex", "True") && Is(m_manager, "ManualDuplex", "True")) {
    WritePjlSet(header, "DUPLEX", "OFF", false);
    return;
  }
  if (GetJobType() == kJclJobSaveToMailBox) {
    WritePjlSet(header, "DUPLEX", "OFF", false);
    WritePjlSet(header, "BINDING", "LONGEDGE", false);
    return;
  }
  // A booklet is forced to two-sided printing on the short edge, whatever the Duplex option says.
  if (Is(m_manager, "PageLayout", "Booklet")) {
    WritePjlSet(header, "DUPLEX", "ON", false);
    WritePjlSet(header, "BINDING", "SHORTEDGE", false);
    return;
  }
  std::string duplex;
  if (!Read(m_manager, "Duplex", duplex)) return;
  // An option that matches no row runs off the end of the loop and leaves the header unchanged.
  for (const JclDuplexRow& row : kJclDuplexModes) {
    if (duplex != row.option) continue;
    // Mixed paper sizes change only the binding edge taken from the row; the DUPLEX value stays
    // the same.
    const bool mixed = Is(m_manager, "EnableMixSizePrint", "True");
    WritePjlSet(header, "DUPLEX", row.duplex, false);
    WritePjlSet(header, "BINDING", mixed ? row.mixedBinding : row.binding, false);
    return;
  }
}

void CJclItem_ManualDuplex::Output(std::string& header) {
  using namespace jclreads;
  if (!jld::ManualDuplexGate(m_manager, m_pdlKind, GetJobType())) return;
  std::string manual;
  if (!Read(m_manager, "ManualDuplex", manual)) return;
  // A readable value other than "True" is stated as OFF, while an unreadable one has already
  // returned without a line.
  if (manual != "True") {
    WritePjlSet(header, "IWAMANUALDUP", "OFF", false);
    return;
  }
  std::string duplex;
  const char* binding = nullptr;
  // An unreadable Duplex option counts as long-edge binding. A readable one that names neither
  // edge, such as a one-sided setting, ends the item with neither BINDING nor IWAMANUALDUP.
  if (!Read(m_manager, "Duplex", duplex) || duplex == "DuplexLongEdge") {
    binding = "LONGEDGE";
  } else if (duplex == "DuplexShortEdge") {
    binding = "SHORTEDGE";
  } else {
    return;
  }
  WritePjlSet(header, "BINDING", binding, false);
  WritePjlSet(header, "IWAMANUALDUP", "ON", false);
}

void CJclItem_ManualDuplexStartSide::Output(std::string& header) {
  using namespace jclreads;
  // The page number comes from m_pageCounts, so without that object the item writes nothing.
  if (m_pageCounts == nullptr || !jld::ManualDuplexGate(m_manager, m_pdlKind, GetJobType())) return;
  std::string manual;
  // Any readable value but "False" goes on here, whereas CJclItem_JamRecovery insists on "True".
  if (!Read(m_manager, "ManualDuplex", manual) || manual == "False") return;
  WritePjlSet(header, "IWASIDE2START", std::to_string(m_pageCounts->secondPassStartPage), false);
}

void CJclItem_JamRecovery::Output(std::string& header) {
  using namespace jclreads;
  if (!jld::ManualDuplexGate(m_manager, m_pdlKind, GetJobType()) ||
      !Is(m_manager, "ManualDuplex", "True"))
    return;
  std::string recovery;
  if (!Read(m_manager, "JamRecovery", recovery)) return;
  // Only the exact text "False" gives AUTO; every other readable value gives ON.
  WritePjlSet(header, "IWAJAMRECOVERY", recovery == "False" ? "AUTO" : "ON", false);
}

void CJclItem_SkipBlankPages::Output(std::string& header) {
  using namespace jclreads;
  if (GetJobType() == kJclJobForm) return;
  // The decomposition test applies to Tolvar alone. Other devices get SBKP for PostScript too.
  if (IsTolvar(m_manager) && !jld::CsrGate(m_manager, m_pdlKind)) return;
  std::string skip;
  if (!Read(m_manager, "SkipBlankPages", skip)) return;
  WriteJobAttr(header, "SBKP", skip == "On" ? "ON" : "OFF");
}

void CJclItem_Margins::Output(std::string& header) {
  using namespace jclreads;
  if (m_pdlKind == kJclPdlPostScript || GetJobType() == kJclJobForm) return;
  std::string value;
  // A readable Margins option settles the matter even when its value is neither of the two known
  // ones. TabMarginShift is a fallback for an unreadable Margins, not for an unknown value.
  if (Read(m_manager, "Margins", value)) {
    if (value == "Standard")
      WriteJobAttr(header, "IEXT", "STANDARD");
    else if (value == "None")
      WriteJobAttr(header, "IEXT", "EXTEND");
    return;
  }
  if (!Read(m_manager, "TabMarginShift", value)) return;
  WriteJobAttr(header, "IEXT", value == "NoShift" ? "STANDARD" : "EXTEND");
}

void CJclItem_LetterheadDuplex::Output(std::string& header) {
  using namespace jclreads;
  if (m_pdlKind == kJclPdlPlw || !IsPrintJob(GetJobType()) || !IsTolvarOrUnset(m_manager)) return;
  WriteAttrFromTable(*this, header, "DDPM", jld::kLetterheadDuplex,
                     ReadOrEmpty(m_manager, "LetterheadDuplex"));
}

void CJclItem_NumberInSequence::Output(std::string& header) {
  using namespace jclreads;
  if (!IsPrintJob(GetJobType()) || IsTolvar(m_manager)) return;
  std::string value;
  if (Read(m_manager, "NumberInSequence", value)) WriteJobAttr(header, "MDOC", value);
}

void CJclItem_Booklet::Output(std::string& header) {
  using namespace jclreads;
  if (!jld::BookletGate(m_pdlKind, GetJobType()) || IsTolvar(m_manager)) return;
  // States OFF explicitly, where the divide and bind-edge items stay silent under the same two
  // conditions.
  if (jld::NotBooklet(m_manager) || jld::FinishingOff(m_manager)) {
    WriteJobAttr(header, "BKLT", "OFF");
    return;
  }
  WriteAttrFromTable(*this, header, "BKLT", jld::kBookletDivides, ReadOrEmpty(m_manager, "Divide"));
}

void CJclItem_BookletDivide::Output(std::string& header) {
  using namespace jclreads;
  if (!jld::BookletGate(m_pdlKind, GetJobType()) || jld::NotBooklet(m_manager) ||
      jld::FinishingOff(m_manager))
    return;
  std::string divide;
  if (!Read(m_manager, "Divide", divide)) return;
  if (divide == "AutoSubsets") {
    std::string number;
    if (!Read(m_manager, "MaxBookletNumber", number)) return;
    // The number follows the last underscore, so a value such as "Max_15" gives BKDN=15. A value
    // without an underscore writes nothing.
    const size_t cut = number.rfind('_');
    if (cut != std::string::npos) WriteJobAttr(header, "BKDN", number.substr(cut + 1));
  } else if (divide == "CustomSubsets") {
    // Written whole, also beyond two digits.
    int32_t sheets = 0;
    if (ReadInt(m_manager, "SheetsPerSubsets", sheets))
      WriteJobAttr(header, "BKDN", std::to_string(sheets));
  }
}

void CJclItem_BookletBindEdge::Output(std::string& header) {
  using namespace jclreads;
  if (!jld::BookletGate(m_pdlKind, GetJobType()) || jld::NotBooklet(m_manager) ||
      jld::FinishingOff(m_manager))
    return;
  WriteAttrFromTable(*this, header, "BKSG", jld::kBookletBindEdges,
                     ReadOrEmpty(m_manager, "BindEdge"));
}

void CJclItem_BookletType::Output(std::string& header) {
  using namespace jclreads;
  // Unlike the divide and bind-edge items, this one does not ask whether booklet finishing is off;
  // the folding type decides instead. It also needs the page counts to be present.
  if (m_pageCounts == nullptr || !jld::BookletGate(m_pdlKind, GetJobType()) ||
      jld::NotBooklet(m_manager))
    return;
  std::string divide, folding;
  // An unreadable Divide passes like "AutoSubsets"; only a readable different value stops the
  // item.
  if (Read(m_manager, "Divide", divide) && divide != "AutoSubsets") return;
  if (!Read(m_manager, "FoldingType", folding)) return;
  if (folding == "BiFoldMutiple" || folding == "BiFoldAndStapleMultiple")
    WriteJobAttr(header, "BKTP", std::to_string(m_pageCounts->bookletSheetSides));
}

// Picks one NLPP value from three sources. Outside PostScript, a Tolvar booklet gives N2 and a
// poster gives the code of its mode. Everything else, including all PostScript jobs, falls through
// to the pages-per-sheet count of the job record.
void CJclItem_Poster::Output(std::string& header) {
  using namespace jclreads;
  if (m_pdlKind != kJclPdlPostScript) {
    std::string layout;
    const bool readable = Read(m_manager, "PageLayout", layout);
    if (readable && layout == "Booklet" && IsTolvar(m_manager)) {
      WriteJobAttr(header, "NLPP", "N2");
      return;
    }
    if (readable && layout == "Poster") {
      std::string mode;
      if (!Read(m_manager, "PosterMode", mode)) return;
      // A poster mode missing from the table writes nothing and does not fall back to the N-up
      // count, because the poster branch returns either way.
      if (const char* code = JclLookupCode(kJclPosterModes, mode))
        WriteJobAttr(header, "NLPP", code);
      return;
    }
  }
  uint32_t pages = 0;
  // The number is fetched only when the field is typed as a 16-bit integer; otherwise, or without
  // a job record, pages stays 0.
  if (m_jobInfo != nullptr && JobInfoRecord::GetFieldType(JobInfoField::NupCount) == kJobInfoInt16)
    pages = m_jobInfo->GetNumber(JobInfoField::NupCount);
  // Counts of 0 and 1 both give "1" without the letter, while 4 gives "N4".
  WriteJobAttr(header, "NLPP", pages < 2 ? std::string("1") : "N" + std::to_string(pages));
}

}  // namespace Qvpf
