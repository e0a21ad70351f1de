// pf/jobticket/src/jclitem_paper.cpp - paper, tray, cover-sheet and separator items

#include "qvjobticket/jclitem_paper.h"

#include "jclitem_reads.h"

namespace Qvpf {

namespace jclitem_paper_detail {

using namespace jclreads;

// PDL kind not PostScript, job type neither Fax nor Form.
bool CommonGate(int32_t pdlKind, int32_t jobType) {
  return pdlKind != kJclPdlPostScript && IsPrintJob(jobType);
}

constexpr JclCodePair kFeedOrientationSwitch[] = {{"On", "ON"}, {"Off", "OFF"}};
constexpr JclCodePair kSizeMismatch[] = {
    {"On", "ON"}, {"Off", "OFF"}, {"A4/Ltr", "ON_EXCEPT_A4_LTR"}};
constexpr JclCodePair kInterposerPaper[] = {{"Others", "OFF"}, {"TabStock", "LEFT"}};
constexpr JclCodePair kBannerSheets[] = {
    {"Printer", "DEVICE"}, {"StartPage", "START"}, {"None", "OFF"}};

// One row serves several items, each with its own code column (inpt, feeder, sprt). A column can
// be null for a tray that does not suit that use, so callers test both the row and the column.
const JclTrayRow* FindTray(std::string_view option) {
  for (const JclTrayRow& row : kJclTrays) {
    if (option == row.option) return &row;
  }
  return nullptr;
}

}  // namespace jclitem_paper_detail

namespace jpd = jclitem_paper_detail;

// Translates a paper type into its printer code. Returns null for an unlisted option, which
// callers must test before writing.
const char* GetJclPaperTypeCode(const CJclItem& item, std::string_view option, bool bypass) {
  for (const JclPaperTypeRow& row : kJclPaperTypes) {
    if (option != row.option) continue;
    for (const JclPaperTypeOverride& o : kJclPaperTypeOverrides) {
      // An override applies when the device's keyword has the alternative as its value. It then
      // replaces the table code for the normal and the bypass tray alike, so it must be tried
      // before the bypass choice below.
      if (option == o.option && item.IsKeywordValue(o.keyword, o.alternative)) return o.alternative;
    }
    return bypass ? row.msip : row.apsp;
  }
  return nullptr;
}

bool IsTabPaperType(std::string_view option) {
  return option == "Tab1" || option == "Tab2" || option == "Tab3" || option == "Tab4";
}

// Used by the automatic face choice of the output options. It looks at the paper type of the tray
// in use first, then at two constraint options that can also mark the paper as tab or coated.
bool IsTabOrCoatedPaper(IDeviceModelMgr* manager, int32_t pdlKind) {
  using namespace jclreads;
  // For PCL XL and PLW jobs fed from the bypass, only the tab types of the bypass paper are
  // tested. In all other cases PaperType is tested for tab and coated types.
  if ((pdlKind == kJclPdlPclXl || pdlKind == kJclPdlPlw) && Is(manager, "InputBin", "Bypass")) {
    if (IsTabPaperType(ReadOrEmpty(manager, "BypassPaperType"))) return true;
  } else {
    const std::string paper = ReadOrEmpty(manager, "PaperType");
    if (IsTabPaperType(paper) || paper == "Coated1" || paper == "Coated1Backside" ||
        paper == "Coated1A" || paper == "Coated1B")
      return true;
  }
  // Reached when the paper type gave no match; either option being "True" is enough.
  return ReadOrEmpty(manager, "SP_CNST_PaperType_Tab") == "True" ||
         ReadOrEmpty(manager, "SP_CNST_PaperType_Coated") == "True";
}

void CJclItem_InputTray::Output(std::string& header) {
  using namespace jclreads;
  if (!jpd::CommonGate(m_pdlKind, GetJobType()) || !Is(m_manager, "pfsst_DeviceType", "Printer"))
    return;
  // With the paper type set to "None" no tray is named at all.
  if (Is(m_manager, "PaperType", "None")) return;
  std::string bin;
  if (!Read(m_manager, "InputBin", bin)) return;
  const JclTrayRow* row = jpd::FindTray(bin);
  if (row != nullptr && row->inpt != nullptr) WriteJobAttr(header, "INPT", row->inpt);
}

void CJclItem_TRCH::Output(std::string& header) {
  if (!jpd::CommonGate(m_pdlKind, GetJobType())) return;
  std::string bin;
  if (!jclreads::Read(m_manager, "InputBin", bin)) return;
  // Any readable bin other than "Auto" gives OFF, even one the tray table does not know.
  WriteJobAttr(header, "TRCH", bin == "Auto" ? "ON" : "OFF");
}

void CJclItem_PaperType::Output(std::string& header) {
  if (!jpd::CommonGate(m_pdlKind, GetJobType())) return;
  // A job saved to a mailbox gets OFF without its PaperType being read.
  if (GetJobType() == kJclJobSaveToMailBox) {
    WriteJobAttr(header, "APSP", "OFF");
    return;
  }
  std::string paper;
  if (!jclreads::Read(m_manager, "PaperType", paper)) return;
  // The final argument selects the apsp column; CJclItem_BypassPaperType passes true to get msip.
  if (const char* code = GetJclPaperTypeCode(*this, paper, false))
    WriteJobAttr(header, "APSP", code);
}

void CJclItem_BypassPaperType::Output(std::string& header) {
  if (!jpd::CommonGate(m_pdlKind, GetJobType())) return;
  std::string paper;
  if (!jclreads::Read(m_manager, "BypassPaperType", paper)) return;
  if (const char* code = GetJclPaperTypeCode(*this, paper, true))
    WriteJobAttr(header, "MSIP", code);
}

void CJclItem_PaperColor::Output(std::string& header) {
  // Besides PostScript, two output modes are excluded, since this item appends whole lines of its
  // own instead of going through WriteJobAttr.
  if (m_pdlKind == kJclPdlPostScript || m_mode == kJclModeAttrList || m_mode == kJclModeNone ||
      !jclreads::IsPrintJob(GetJobType()))
    return;
  std::string colour;
  if (!jclreads::Read(m_manager, "PaperColor", colour)) return;
  const char* text = JclLookupCode(kJclPaperColors, colour);
  // This check has to precede the first append, or an unknown colour would leave a begin line with
  // no colour after it.
  if (text == nullptr) return;
  header.append(kJclColourBegin).append(m_lineEnd);
  header.append(kJclColourLine).append(text).append("\";").append(m_lineEnd);
  header.append(kJclColourEnd).append(m_lineEnd);
}

void CJclItem_FeedDirection::Output(std::string& header) {
  using namespace jclreads;
  if (!jpd::CommonGate(m_pdlKind, GetJobType())) return;
  std::string direction;
  // A device that does not state its feed direction is treated as left to right.
  if (!Read(m_manager, "pfsst_FeedDirection", direction)) direction = "LR";
  std::string orientation;
  if (!Read(m_manager, "BypassFeedOrientation", orientation)) return;
  // The same orientation means opposite edges on the two kinds of feed: Portrait gives LEF when
  // feeding LR or RL and SEF otherwise, and Landscape gives the reverse. Any other orientation
  // writes nothing.
  const bool longEdgeFirst = direction == "LR" || direction == "RL";
  if (orientation == "Portrait") {
    WritePjlSet(header, "PAPERDIRECTION", longEdgeFirst ? "LEF" : "SEF", false);
  } else if (orientation == "Landscape") {
    WritePjlSet(header, "PAPERDIRECTION", longEdgeFirst ? "SEF" : "LEF", false);
  }
}

void CJclItem_FeedOrientation::Output(std::string& header) {
  if (m_pdlKind == kJclPdlPostScript || m_pdlKind == kJclPdlPlw ||
      !jclreads::IsPrintJob(GetJobType()))
    return;
  jclreads::WriteAttrFromTable(*this, header, "FDRT", jpd::kFeedOrientationSwitch,
                               jclreads::ReadOrEmpty(m_manager, "SpecifyFeedOrientation"));
}

void CJclItem_PaperSizeMismatch::Output(std::string& header) {
  using namespace jclreads;
  if (!jpd::CommonGate(m_pdlKind, GetJobType())) return;
  // This exception must stand on its own, because the next test lets Tolvar devices through.
  if (IsTolvar(m_manager) && Is(m_manager, "pfsst_OEM", "Selvo")) return;
  if (!IsTolvarOrUnset(m_manager)) return;
  WriteAttrFromTable(*this, header, "PSMD", jpd::kSizeMismatch,
                     ReadOrEmpty(m_manager, "PaperSizeMismatch"));
}

void CJclItem_SubstituteTray::Output(std::string& header) {
  using namespace jclreads;
  if (!jpd::CommonGate(m_pdlKind, GetJobType())) return;
  std::string shift;
  // An active tab margin shift takes priority over the chosen substitute tray, which is then not
  // read.
  if (Read(m_manager, "TabMarginShift", shift) && shift != "NoShift") {
    WriteJobAttr(header, "SPSE", "SMH");
    return;
  }
  std::string tray;
  if (!Read(m_manager, "SubstituteTray", tray)) return;
  if (const char* code = JclLookupCode(kJclSubstituteTrays, tray))
    WriteJobAttr(header, "SPSE", code);
}

// The feeder line is optional: a tray that is unreadable, unlisted or without a feeder code just
// leaves it out, and the SLIPSHEET line already written stands.
void CJclItem_SlipSheet::WriteFeeder(std::string& header) const {
  std::string tray;
  if (!jclreads::Read(m_manager, "OHPPaperTray", tray)) return;
  const JclTrayRow* row = jpd::FindTray(tray);
  if (row != nullptr && row->feeder != nullptr)
    WritePjlSet(header, "SLIPSHEETFEEDER", row->feeder, false);
}

void CJclItem_SlipSheet::Output(std::string& header) {
  using namespace jclreads;
  if (!jpd::CommonGate(m_pdlKind, GetJobType()) || IsTolvar(m_manager)) return;
  int32_t copies = 0;
  // Slip sheets go with a single copy only, so a count of 2 writes OFF. An unreadable count does
  // not block them.
  if (ReadInt(m_manager, "Copies", copies) && copies != 1) {
    WritePjlSet(header, "SLIPSHEET", "OFF", false);
    return;
  }
  std::string value;
  // The two supported PDL kinds keep this setting in different options. Both branches either
  // return or leave "Blank" or "Printed" in value, which the common code after them relies on.
  if (m_pdlKind == kJclPdlPlw) {
    if (!Read(m_manager, "OHPInsertEnabled", value)) return;
    if (value == "Off") {
      WritePjlSet(header, "SLIPSHEET", "OFF", false);
      return;
    }
    // The second read overwrites the on/off answer in value with the kind of sheet, so the order
    // of the two tests matters.
    if (value != "On" || !Read(m_manager, "OHPInsertPrint", value)) return;
    if (value != "Blank" && value != "Printed") return;
  } else if (m_pdlKind == kJclPdlPclXl) {
    if (!Read(m_manager, "SeparatorOptions", value)) return;
    if (value == "None") {
      WritePjlSet(header, "SLIPSHEET", "OFF", false);
      return;
    }
    if (value != "Blank" && value != "Printed") return;
  } else {
    return;
  }
  // Only "Blank" and "Printed" can arrive here, so whatever is not blank is a printed copy.
  WritePjlSet(header, "SLIPSHEET", value == "Blank" ? "BLANK" : "COPY", false);
  WriteFeeder(header);
}

void CJclItem_Separators::Output(std::string& header) {
  using namespace jclreads;
  if (!jpd::CommonGate(m_pdlKind, GetJobType()) || IsTolvar(m_manager)) return;
  std::string tray;
  if (!Read(m_manager, "Separators", tray)) return;
  const JclTrayRow* row = jpd::FindTray(tray);
  if (row != nullptr && row->sprt != nullptr) WriteJobAttr(header, "SPRT", row->sprt);
}

void CJclItem_InterposerPaperType::Output(std::string& header) {
  using namespace jclreads;
  if (!jpd::CommonGate(m_pdlKind, GetJobType()) || IsTolvar(m_manager)) return;
  WriteAttrFromTable(*this, header, "TABD", jpd::kInterposerPaper,
                     ReadOrEmpty(m_manager, "InterposerPaperType"));
}

void CJclItem_BannerSheet::Output(std::string& header) {
  // The device keyword is the first gate. There is no PDL test, so PostScript jobs get a BANR line
  // too.
  if (!IsKeywordTrue("CapSupport_BANNERPRINT")) return;
  // Held and mailbox jobs get a fixed OFF, and fax and form jobs get no line. The remaining job
  // types follow the BannerSheet option.
  switch (GetJobType()) {
    case kJclJobSecure:
    case kJclJobDelayed:
    case kJclJobSaveToMailBox:
    case kJclJobPrivateMailBox:
    case kJclJobPublicMailBox: WriteJobAttr(header, "BANR", "OFF"); return;
    case kJclJobFax:
    case kJclJobForm: return;
    default: break;
  }
  jclreads::WriteAttrFromTable(*this, header, "BANR", jpd::kBannerSheets,
                               jclreads::ReadOrEmpty(m_manager, "BannerSheet"));
}

}  // namespace Qvpf
