// pf/jobticket/src/jclmaker.cpp - the job-header makers and the header script
// The script is a table: which item runs, in which order, under which condition. The
// builder makes one item at a time on its stack and appends what it writes.

#include "qvjobticket/jclmaker.h"

#include "qvjobticket/bpif_ticket.h"
#include "qvjobticket/jclitem_account.h"
#include "qvjobticket/jclitem_colour.h"
#include "qvjobticket/jclitem_fax.h"
#include "qvjobticket/jclitem_finishing.h"
#include "qvjobticket/jclitem_fixed.h"
#include "qvjobticket/jclitem_identity.h"
#include "qvjobticket/jclitem_jobinfo.h"
#include "qvjobticket/jclitem_layout.h"
#include "qvjobticket/jclitem_output.h"
#include "qvjobticket/jclitem_paper.h"
#include "qvjobticket/jclitem_perfectbinding.h"
#include "qvjobticket/jclitem_quality.h"
#include "qvjobticket/jclitem_screen.h"
#include "qvjobticket/jclitem_storedjob.h"
#include "qvpf/corekind.h"
#include "qvpf/devicemodelmgr.h"
#include "win/error.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace Qvpf {

namespace jclmaker_detail {

using P = JclScriptPart;
using I = JclItemId;
using K = JclCondition;

// Rows run from top to bottom, so their order is the order of the header. Parts A and D are for
// every language, B for PostScript and C for the others; a row also needs its condition to hold.
// The last value says whether the item gets the page counts. B and C list many of the same items
// in a different order and under different conditions, so a change to one item often concerns two
// rows.
constexpr JclScriptStep kScript[] = {
    {"A1", P::A, I::UEL, K::Always, false},
    {"A2", P::A, I::StringCodeSet, K::Always, false},
    {"A3", P::A, I::DateTime, K::PclOrHbplOrPsTolvar, false},
    {"A4", P::A, I::DNameComment, K::PclOrHbplOrPsOther, false},
    {"A5", P::A, I::JobMode, K::Always, false},
    {"B1", P::B, I::JobClientId, K::Always, false},
    {"B2", P::B, I::HostAddress, K::Always, false},
    {"B3", P::B, I::HostName, K::Always, false},
    {"B4", P::B, I::Poster, K::Always, false},
    {"B5", P::B, I::JobOwner, K::Always, false},
    {"B6", P::B, I::JobOwnerPassword, K::Always, false},
    {"B7", P::B, I::AccountId, K::Tintrail3, false},
    {"B8", P::B, I::BillingAccount, K::Always, false},
    {"B9", P::B, I::DocumentName, K::Always, false},
    {"B10", P::B, I::StoredJob, K::Always, false},
    {"B11", P::B, I::StoredJobUser, K::Always, false},
    {"B12", P::B, I::JobName, K::Always, false},
    {"B13", P::B, I::RenderMode, K::Tolvar, false},
    {"B14", P::B, I::TonerSave, K::Always, false},
    {"B15", P::B, I::ImageEnhancement, K::Always, false},
    {"B16", P::B, I::ColorSwitch, K::Always, false},
    {"B17", P::B, I::RGBGamma, K::Tolvar, false},
    {"B18", P::B, I::Brightness, K::Tolvar, false},
    {"B19", P::B, I::InvalidateColorProfile, K::Tolvar, false},
    {"B20", P::B, I::Trapping, K::Tolvar, false},
    {"B21", P::B, I::SkipBlankPages, K::Always, false},
    {"B22", P::B, I::BannerSheet, K::Always, false},
    {"B23", P::B, I::JCRQ, K::Always, false},
    {"B24", P::B, I::TabMarginShift, K::Always, false},
    {"B25", P::B, I::Fax, K::Always, false},
    {"B26", P::B, I::LoginName, K::Always, false},
    {"B27", P::B, I::Copies, K::Always, false},
    {"B28", P::B, I::JobOffset, K::Always, false},
    {"B29", P::B, I::NumberInSequence, K::Always, false},
    {"B30", P::B, I::BookletTrim, K::Always, false},
    {"B31", P::B, I::SquareFold, K::Always, false},
    {"B32", P::B, I::ScreenAndTone, K::Always, false},
    {"B33", P::B, I::ColorProcessing, K::Tolvar, false},
    {"B34", P::B, I::GrayGuaranteed, K::Tolvar, false},
    {"B35", P::B, I::LetterheadDuplex, K::Always, false},
    {"B36", P::B, I::MixSizeDirection, K::Always, false},
    {"B37", P::B, I::OutputOption, K::Always, false},
    {"B38", P::B, I::ColorConversionType, K::Always, false},
    {"B39", P::B, I::ImageQuality, K::Always, false},
    {"B40", P::B, I::DNameComment, K::Tolvar, false},
    {"B41", P::B, I::DateTime, K::Tolvar, false},
    {"B42", P::B, I::JobInfoComments, K::Always, false},
    {"C1", P::C, I::LoginName, K::Always, false},
    {"C2", P::C, I::TRCH, K::Always, false},
    {"C3", P::C, I::Duplex, K::Always, false},
    {"C4", P::C, I::ManualDuplex, K::Always, false},
    {"C5", P::C, I::ManualDuplexStartSide, K::Always, true},
    {"C6", P::C, I::SubstituteTray, K::NotHbplPrinter, false},
    {"C7", P::C, I::BypassPaperType, K::Always, false},
    {"C8", P::C, I::PaperType, K::NotHbplPrinter, false},
    {"C9", P::C, I::StoredJob, K::Always, false},
    {"C10", P::C, I::StoredJobUser, K::Always, false},
    {"C11", P::C, I::JobName, K::Always, false},
    {"C12", P::C, I::RenderMode, K::Always, false},
    {"C13", P::C, I::TonerSave, K::Always, false},
    {"C14", P::C, I::ImageEnhancement, K::Always, false},
    {"C15", P::C, I::ColorSwitch, K::Always, false},
    {"C16", P::C, I::BitmapSmoothing, K::Always, false},
    {"C17", P::C, I::Trapping, K::Always, false},
    {"C18", P::C, I::Margins, K::NotHbplPrinter, false},
    {"C19", P::C, I::JobClientId, K::Always, false},
    {"C20", P::C, I::JobOwnerPassword, K::NotHbplPrinter, false},
    {"C21", P::C, I::AccountId, K::NotHbplAndTintrail3, false},
    {"C22", P::C, I::BillingAccount, K::NotHbplPrinter, false},
    {"C23", P::C, I::DocumentName, K::NotHbplPrinter, false},
    {"C24", P::C, I::MTFCorrection, K::NotHbplPrinter, false},
    {"C25", P::C, I::TextSmoothing, K::NotHbplPrinter, false},
    {"C26", P::C, I::LineSmoothing, K::NotHbplPrinter, false},
    {"C27", P::C, I::SkipBlankPages, K::Always, false},
    {"C28", P::C, I::FaxECM, K::Always, false},
    {"C29", P::C, I::BannerSheet, K::Always, false},
    {"C30", P::C, I::JCRQ, K::Always, false},
    {"C31", P::C, I::BookletType, K::Always, true},
    {"C32", P::C, I::Poster, K::NotHbplPrinter, false},
    {"C33", P::C, I::HostAddress, K::Always, false},
    {"C34", P::C, I::Fax, K::Always, false},
    {"C35", P::C, I::JobOwner, K::Always, false},
    {"C36", P::C, I::HostName, K::Always, false},
    {"C37", P::C, I::Separators, K::NotHbplPrinter, false},
    {"C38", P::C, I::BarcodeMode, K::NotHbplPrinter, false},
    {"C39", P::C, I::OutputBin, K::NotHbplPrinter, false},
    {"C40", P::C, I::Finisher, K::NotHbplPrinter, false},
    {"C41", P::C, I::Staple, K::NotHbplPrinter, false},
    {"C42", P::C, I::PunchPosition, K::NotHbplPrinter, false},
    {"C43", P::C, I::Punch, K::NotHbplPrinter, false},
    {"C44", P::C, I::Folding, K::NotHbplPrinter, false},
    {"C45", P::C, I::Copies, K::Always, false},
    {"C46", P::C, I::BookletBindEdge, K::NotHbplPrinter, false},
    {"C47", P::C, I::Booklet, K::NotHbplPrinter, false},
    {"C48", P::C, I::BookletDivide, K::NotHbplPrinter, false},
    {"C49", P::C, I::BookletTrim, K::NotHbplPrinter, false},
    {"C50", P::C, I::SquareFold, K::NotHbplPrinter, false},
    {"C51", P::C, I::JobOffset, K::NotHbplPrinter, false},
    {"C52", P::C, I::InputTray, K::Always, false},
    {"C53", P::C, I::SlipSheet, K::Always, false},
    {"C54", P::C, I::FeedDirection, K::Always, false},
    {"C55", P::C, I::ColorConversionType, K::Always, false},
    {"C56", P::C, I::ImageQuality, K::Always, false},
    {"C57", P::C, I::PrintAsGray, K::PclXlOrPlw, false},
    {"C58", P::C, I::VerdantoPrint, K::Plw, false},
    {"C59", P::C, I::ScreenAndTone, K::Always, false},
    {"C60", P::C, I::ColorProcessing, K::Always, false},
    {"C61", P::C, I::GrayGuaranteed, K::Always, false},
    {"C62", P::C, I::TabMarginShift, K::NotHbplPrinter, false},
    {"C63", P::C, I::NumberInSequence, K::NotHbplPrinter, false},
    {"C64", P::C, I::TransparentProcessing, K::NotHbplPrinter, false},
    {"C65", P::C, I::LineWidth, K::PclXl, false},
    {"C66", P::C, I::GuaranteePrint, K::Always, false},
    {"C67", P::C, I::MonochromeFaster, K::Always, false},
    {"C68", P::C, I::LetterheadDuplex, K::NotHbplPrinter, false},
    {"C69", P::C, I::SharpnessAdjustment, K::Always, false},
    {"C70", P::C, I::JamRecovery, K::Always, true},
    {"C71", P::C, I::PaperColor, K::NotHbplPrinter, false},
    {"C72", P::C, I::MixSizeDirection, K::NotHbplPrinter, false},
    {"C73", P::C, I::OutputOption, K::Always, false},
    {"C74", P::C, I::InterposerPaperType, K::NotHbplPrinter, false},
    {"C75", P::C, I::Sharpness, K::NotPclXlTolvar, false},
    {"C76", P::C, I::MSCF, K::Plw, false},
    {"C77", P::C, I::SFNA, K::Plw, false},
    {"C78", P::C, I::SSNA, K::Plw, false},
    {"C79", P::C, I::PeelingPrevention, K::Always, false},
    {"C80", P::C, I::PaperSizeMismatch, K::Always, false},
    {"C81", P::C, I::FeedOrientation, K::Always, false},
    {"D1", P::D, I::PerfectBinding, K::Always, false},
    {"D2", P::D, I::EnterLanguage, K::Always, false},
};

// The values the conditions of one header depend on.
struct HeaderFacts {
  // Selects between part B and part C as well as feeding the language conditions.
  int32_t pdlKind;
  bool tolvar;
  // True only for HBPL on a device of type Printer. HBPL on another device type still runs the
  // NotHbplPrinter steps.
  bool hbplPrinter;
  // Decides whether AccountId runs, in both part B and part C.
  bool tintrail3;
};

// Tests the condition alone; the language split between parts B and C is left to InPart, and
// MakeHeader needs both to agree.
bool Holds(JclCondition condition, const HeaderFacts& f) {
  const int32_t pdl = f.pdlKind;
  switch (condition) {
    case K::Always: return true;
    // The script uses this condition in part B only, so in effect it means PostScript on Tolvar.
    case K::Tolvar: return f.tolvar;
    case K::NotHbplPrinter: return !f.hbplPrinter;
    case K::Tintrail3: return f.tintrail3;
    case K::NotHbplAndTintrail3: return !f.hbplPrinter && f.tintrail3;
    case K::PclOrHbplOrPsTolvar:
      // With PLW neither this condition nor the next holds, so part A shrinks to A1, A2 and A5.
      return pdl == kJclPdlPclXl || pdl == kJclPdlHbpl || (pdl == kJclPdlPostScript && f.tolvar);
    case K::PclOrHbplOrPsOther:
      return pdl == kJclPdlPclXl || pdl == kJclPdlHbpl || (pdl == kJclPdlPostScript && !f.tolvar);
    case K::PclXlOrPlw: return pdl == kJclPdlPclXl || pdl == kJclPdlPlw;
    case K::Plw: return pdl == kJclPdlPlw;
    case K::PclXl: return pdl == kJclPdlPclXl;
    // False only when both are true: PCL XL on another device and PLW on Tolvar both pass.
    case K::NotPclXlTolvar: return !(pdl == kJclPdlPclXl && f.tolvar);
  }
  // A condition without a case skips its step; a new condition has to be added to the switch
  // before rows can use it.
  return false;
}

// PostScript takes part B and every other language takes part C, so one header never contains
// both. Parts A and D fall through to true.
bool InPart(JclScriptPart part, int32_t pdlKind) {
  if (part == P::B) return pdlKind == kJclPdlPostScript;
  if (part == P::C) return pdlKind != kJclPdlPostScript;
  return true;
}

// An option that cannot be read comes back empty, so the comparisons in MakeHeader turn out false
// and ReadPdlKind keeps its starting value.
std::string ReadOption(IDeviceModelMgr* manager, const char* feature) {
  std::string value;
  if (manager == nullptr || manager->GetOptionString(feature, value) != S_OK) value.clear();
  return value;
}

// Runs an item of type T with the maker's values.
template <class T>
void RunOne(IDeviceModelMgr* manager, JobInfoRecord* jobInfo, int32_t mode, int32_t pdlKind,
            JclPageCounts* counts, bool withCounts, std::string& text) {
  // A new item for each step, so nothing carries over from one step to the next even when the same
  // class runs twice in a header.
  T item(manager, jobInfo);
  // The item writes into its own empty string, so it neither sees nor alters the header collected
  // so far.
  std::string result;
  // The flag, not the pointer, chooses the form of Run: RunStep passes the maker's counts for
  // every step, but only flagged rows hand them on.
  if (withCounts) {
    item.Run(result, mode, pdlKind, counts);
  } else {
    item.Run(result, mode, pdlKind);
  }
  text.append(result);
}

}  // namespace jclmaker_detail

namespace jmd = jclmaker_detail;

// Shows the same table that MakeHeader walks, in the same order. The span stays valid for the life
// of the program.
std::span<const JclScriptStep> GetJclScript() { return jmd::kScript; }

CJclMakerBase::~CJclMakerBase() = default;

// The default for makers with nothing to write: the text is untouched and the call counts as a
// success.
bool CJclMakerBase::MakeHeader(std::string&) { return true; }

bool CJclMakerBase::MakeTrailer(std::string&) { return true; }

// The language starts from the core kind, which can only give PostScript or PCL XL; PLW and HBPL
// come from the PDLKind option.
CBJCLMaker::CBJCLMaker(IDeviceModelMgr* manager, JobInfoRecord* jobInfo, JclPageCounts* counts)
    : CJclMakerBase(manager, jobInfo),
      m_pdlKind(GetCoreKind() == kCoreKindPostScript ? kJclPdlPostScript : kJclPdlPclXl),
      m_pageCounts(counts) {
  // Must follow the starting value, because the option overrides it only when it names a known
  // language.
  ReadPdlKind();
}

void CBJCLMaker::ReadPdlKind() {
  // The comparisons are exact and case-sensitive. An empty or unknown value matches none of them
  // and leaves the language as the constructor set it.
  const std::string kind = jmd::ReadOption(m_manager, "PDLKind");
  if (kind == "PS") {
    m_pdlKind = kJclPdlPostScript;
  } else if (kind == "PCL") {
    m_pdlKind = kJclPdlPclXl;
  } else if (kind == "PLW") {
    m_pdlKind = kJclPdlPlw;
  } else if (kind == "HBPL") {
    m_pdlKind = kJclPdlHbpl;
  }
}

// Reads the facts once, refreshes the constrained features and then walks the script, appending to
// text. What the caller already has in text is kept.
bool CBJCLMaker::MakeHeader(std::string& text) {
  // No mode means no header, which is a success and not an error. The trailer makes the same test,
  // so header and trailer are left out together.
  if (m_mode == kJclModeNone) return true;
  // Gathered before the loop so that all steps of one header are judged by the same values.
  const jmd::HeaderFacts facts{
      m_pdlKind,
      jmd::ReadOption(m_manager, "pfsst_DevicePF") == "Tolvar",
      m_pdlKind == kJclPdlHbpl && jmd::ReadOption(m_manager, "pfsst_DeviceType") == "Printer",
      jmd::ReadOption(m_manager, "SwitchTintrail") == "Tintrail3",
  };
  // The items' availability tests read the constrained features refreshed here.
  if (auto* manager = dynamic_cast<CDeviceModelMgr*>(m_manager); manager != nullptr)
    manager->UpdateConstrainedFeatures();
  for (const JclScriptStep& step : jmd::kScript) {
    // Both tests must pass. HBPL on a Printer device, for example, runs all of part A, the part C
    // rows not marked NotHbplPrinter (and not limited to another language), and part D.
    if (jmd::InPart(step.part, m_pdlKind) && jmd::Holds(step.condition, facts)) RunStep(step, text);
  }
  return true;
}

// Not driven by the script: the same two items close the job for every language.
bool CBJCLMaker::MakeTrailer(std::string& text) {
  if (m_mode == kJclModeNone) return true;
  // In PJL the UEL sequence leaves the current printer language, so it has to come before the EOJ
  // item for that to be read as a command.
  RunItem(JclItemId::UEL, nullptr, false, text);
  RunItem(JclItemId::EOJ, nullptr, false, text);
  return true;
}

void CBJCLMaker::RunStep(const JclScriptStep& step, std::string& text) {
  // Passes the counts for every row; the row's flag decides whether they reach the item.
  RunItem(step.item, m_pageCounts, step.withPageCounts, text);
}

// Turns an item id into its class. The order of the cases has no effect on the header, which
// follows the script alone.
void CBJCLMaker::RunItem(JclItemId item, JclPageCounts* counts, bool withCounts,
                         std::string& text) {
  // The class cannot be deduced from an argument, hence the explicit operator() calls in the
  // cases. The lambda captures by reference and is used only inside this call.
  auto run = [&]<class T>() {
    jmd::RunOne<T>(m_manager, m_jobInfo, m_mode, m_pdlKind, counts, withCounts, text);
  };
  switch (item) {
    // Used at both ends: first step of the header (A1) and first item of the trailer.
    case JclItemId::UEL: run.operator()<CJclItem_UEL>(); break;
    // The only item here that the script does not list; MakeTrailer runs it directly.
    case JclItemId::EOJ: run.operator()<CJclItem_EOJ>(); break;
    case JclItemId::StringCodeSet: run.operator()<CJclItem_StringCodeSet>(); break;
    case JclItemId::JobMode: run.operator()<CJclItem_JobMode>(); break;
    case JclItemId::HostAddress: run.operator()<CJclItem_HostAddress>(); break;
    // Must stay the last script step: after PJL's language switch the device no longer reads job
    // commands.
    case JclItemId::EnterLanguage: run.operator()<CJclItem_EnterLanguage>(); break;
    case JclItemId::InputTray: run.operator()<CJclItem_InputTray>(); break;
    case JclItemId::TRCH: run.operator()<CJclItem_TRCH>(); break;
    // Only in part C (C8), so PostScript headers do not run it, nor do those for an HBPL printer.
    case JclItemId::PaperType: run.operator()<CJclItem_PaperType>(); break;
    case JclItemId::BypassPaperType: run.operator()<CJclItem_BypassPaperType>(); break;
    case JclItemId::PaperColor: run.operator()<CJclItem_PaperColor>(); break;
    case JclItemId::FeedDirection: run.operator()<CJclItem_FeedDirection>(); break;
    case JclItemId::FeedOrientation: run.operator()<CJclItem_FeedOrientation>(); break;
    case JclItemId::PaperSizeMismatch: run.operator()<CJclItem_PaperSizeMismatch>(); break;
    case JclItemId::SubstituteTray: run.operator()<CJclItem_SubstituteTray>(); break;
    case JclItemId::SlipSheet: run.operator()<CJclItem_SlipSheet>(); break;
    case JclItemId::Separators: run.operator()<CJclItem_Separators>(); break;
    case JclItemId::InterposerPaperType: run.operator()<CJclItem_InterposerPaperType>(); break;
    case JclItemId::BannerSheet: run.operator()<CJclItem_BannerSheet>(); break;
    case JclItemId::Copies: run.operator()<CJclItem_Copies>(); break;
    case JclItemId::Duplex: run.operator()<CJclItem_Duplex>(); break;
    case JclItemId::ManualDuplex: run.operator()<CJclItem_ManualDuplex>(); break;
    // One of three items that get the page counts, with JamRecovery and BookletType. All three are
    // in part C, so a PostScript header never uses the counts.
    case JclItemId::ManualDuplexStartSide: run.operator()<CJclItem_ManualDuplexStartSide>(); break;
    case JclItemId::JamRecovery: run.operator()<CJclItem_JamRecovery>(); break;
    case JclItemId::SkipBlankPages: run.operator()<CJclItem_SkipBlankPages>(); break;
    case JclItemId::Margins: run.operator()<CJclItem_Margins>(); break;
    case JclItemId::LetterheadDuplex: run.operator()<CJclItem_LetterheadDuplex>(); break;
    case JclItemId::NumberInSequence: run.operator()<CJclItem_NumberInSequence>(); break;
    case JclItemId::Booklet: run.operator()<CJclItem_Booklet>(); break;
    case JclItemId::BookletDivide: run.operator()<CJclItem_BookletDivide>(); break;
    case JclItemId::BookletBindEdge: run.operator()<CJclItem_BookletBindEdge>(); break;
    case JclItemId::BookletType: run.operator()<CJclItem_BookletType>(); break;
    case JclItemId::Poster: run.operator()<CJclItem_Poster>(); break;
    // The script runs the finishing items as OutputBin, Finisher, Staple, PunchPosition, Punch and
    // Folding (C39 to C44), all of them in part C only.
    case JclItemId::Finisher: run.operator()<CJclItem_Finisher>(); break;
    case JclItemId::Staple: run.operator()<CJclItem_Staple>(); break;
    case JclItemId::PunchPosition: run.operator()<CJclItem_PunchPosition>(); break;
    case JclItemId::Punch: run.operator()<CJclItem_Punch>(); break;
    case JclItemId::Folding: run.operator()<CJclItem_Folding>(); break;
    // Runs in both language parts: unconditionally as B30, but as C49 not for an HBPL printer.
    case JclItemId::BookletTrim: run.operator()<CJclItem_BookletTrim>(); break;
    case JclItemId::SquareFold: run.operator()<CJclItem_SquareFold>(); break;
    case JclItemId::MixSizeDirection: run.operator()<CJclItem_MixSizeDirection>(); break;
    case JclItemId::OutputBin: run.operator()<CJclItem_OutputBin>(); break;
    case JclItemId::JobOffset: run.operator()<CJclItem_JobOffset>(); break;
    case JclItemId::TabMarginShift: run.operator()<CJclItem_TabMarginShift>(); break;
    case JclItemId::OutputOption: run.operator()<CJclItem_OutputOption>(); break;
    // Runs for every language as D1, after all other settings and directly before the language
    // switch.
    case JclItemId::PerfectBinding: run.operator()<CJclItem_PerfectBinding>(); break;
    case JclItemId::DocumentName: run.operator()<CJclItem_DocumentName>(); break;
    // Runs for PLW only, as do SSNA, MSCF and VerdantoPrint.
    case JclItemId::SFNA: run.operator()<CJclItem_SFNA>(); break;
    case JclItemId::SSNA: run.operator()<CJclItem_SSNA>(); break;
    case JclItemId::MSCF: run.operator()<CJclItem_MSCF>(); break;
    case JclItemId::JobClientId: run.operator()<CJclItem_JobClientId>(); break;
    case JclItemId::JCRQ: run.operator()<CJclItem_JCRQ>(); break;
    case JclItemId::DateTime: run.operator()<CJclItem_DateTime>(); break;
    // A PostScript header gets it once: near the top as A4, or as B40 on Tolvar, where A4 does not
    // hold.
    case JclItemId::DNameComment: run.operator()<CJclItem_DNameComment>(); break;
    // Opens part C as C1 but comes in the middle of part B as B26.
    case JclItemId::LoginName: run.operator()<CJclItem_LoginName>(); break;
    case JclItemId::HostName: run.operator()<CJclItem_HostName>(); break;
    case JclItemId::JobName: run.operator()<CJclItem_JobName>(); break;
    case JclItemId::JobOwner: run.operator()<CJclItem_JobOwner>(); break;
    case JclItemId::JobOwnerPassword: run.operator()<CJclItem_JobOwnerPassword>(); break;
    // Depends on the SwitchTintrail option in both parts; part C also leaves it out for an HBPL
    // printer.
    case JclItemId::AccountId: run.operator()<CJclItem_AccountId>(); break;
    case JclItemId::BillingAccount: run.operator()<CJclItem_BillingAccount>(); break;
    // Comes directly before StoredJobUser in both parts, so the hold commands precede the user
    // name that belongs to them.
    case JclItemId::StoredJob: run.operator()<CJclItem_StoredJob>(); break;
    case JclItemId::StoredJobUser: run.operator()<CJclItem_StoredJobUser>(); break;
    case JclItemId::FaxECM: run.operator()<CJclItem_FaxECM>(); break;
    case JclItemId::Fax: run.operator()<CJclItem_Fax>(); break;
    // The last step of part B and not listed in part C, so only PostScript headers run it.
    case JclItemId::JobInfoComments: run.operator()<CJclItem_JobInfoComments>(); break;
    case JclItemId::ColorSwitch: run.operator()<CJclItem_ColorSwitch>(); break;
    // Limited to Tolvar in part B but unconditional in part C. Trapping, ColorProcessing and
    // GrayGuaranteed follow the same pattern.
    case JclItemId::RenderMode: run.operator()<CJclItem_RenderMode>(); break;
    case JclItemId::TonerSave: run.operator()<CJclItem_TonerSave>(); break;
    // This item, Brightness and InvalidateColorProfile are listed in part B only, under the Tolvar
    // condition, so other languages never reach them.
    case JclItemId::RGBGamma: run.operator()<CJclItem_RGBGamma>(); break;
    case JclItemId::Brightness: run.operator()<CJclItem_Brightness>(); break;
    case JclItemId::InvalidateColorProfile:
      run.operator()<CJclItem_InvalidateColorProfile>();
      break;
    case JclItemId::GuaranteePrint: run.operator()<CJclItem_GuaranteePrint>(); break;
    case JclItemId::VerdantoPrint: run.operator()<CJclItem_VerdantoPrint>(); break;
    case JclItemId::MonochromeFaster: run.operator()<CJclItem_MonochromeFaster>(); break;
    case JclItemId::ColorConversionType: run.operator()<CJclItem_ColorConversionType>(); break;
    // Runs for PCL XL and PLW; HBPL skips it although it also uses part C.
    case JclItemId::PrintAsGray: run.operator()<CJclItem_PrintAsGray>(); break;
    case JclItemId::GrayGuaranteed: run.operator()<CJclItem_GrayGuaranteed>(); break;
    case JclItemId::ScreenAndTone: run.operator()<CJclItem_ScreenAndTone>(); break;
    case JclItemId::ColorProcessing: run.operator()<CJclItem_ColorProcessing>(); break;
    case JclItemId::ImageQuality: run.operator()<CJclItem_ImageQuality>(); break;
    case JclItemId::MTFCorrection: run.operator()<CJclItem_MTFCorrection>(); break;
    case JclItemId::BarcodeMode: run.operator()<CJclItem_BarcodeMode>(); break;
    case JclItemId::TransparentProcessing: run.operator()<CJclItem_TransparentProcessing>(); break;
    case JclItemId::PeelingPrevention: run.operator()<CJclItem_PeelingPrevention>(); break;
    // The only step limited to PCL XL.
    case JclItemId::LineWidth: run.operator()<CJclItem_LineWidth>(); break;
    case JclItemId::TextSmoothing: run.operator()<CJclItem_TextSmoothing>(); break;
    case JclItemId::LineSmoothing: run.operator()<CJclItem_LineSmoothing>(); break;
    case JclItemId::BitmapSmoothing: run.operator()<CJclItem_BitmapSmoothing>(); break;
    case JclItemId::ImageEnhancement: run.operator()<CJclItem_ImageEnhancement>(); break;
    // Left out only for PCL XL on Tolvar. SharpnessAdjustment is a separate step (C69) without a
    // condition.
    case JclItemId::Sharpness: run.operator()<CJclItem_Sharpness>(); break;
    case JclItemId::SharpnessAdjustment: run.operator()<CJclItem_SharpnessAdjustment>(); break;
    case JclItemId::Trapping: run.operator()<CJclItem_Trapping>(); break;
    // An id without a case adds nothing and reports nothing, so a new script row also needs its
    // case here.
    default: break;  // the settings' items join as they are built
  }
}

// Only the exact value ON counts; an unreadable option means no. MakeHeader does not ask this
// itself.
bool CBPIFMaker::IsSpecialPagesEnabled() const {
  return jmd::ReadOption(m_manager, "pfsst_BPIF_SpecialPages") == "ON";
}

// Appends the special pages ticket to text. Every path returns true, so a missing summary or a
// ticket that cannot be built leaves the text as it was and does not stop the job.
bool CBPIFMaker::MakeHeader(std::string& text) {
  if (m_manager == nullptr) return true;
  DWORD size = 0;
  // With no buffer this call only asks for the size. Its result is not tested; a size still at 0
  // means there is nothing to write.
  m_manager->GetBinaryValue("SpecialPagesSummary", nullptr, &size);
  if (size == 0) return true;
  std::vector<BYTE> summary(size);
  // The size goes in as the room available and may be changed by the call, which is why the length
  // is worked out afresh below.
  if (m_manager->GetBinaryValue("SpecialPagesSummary", summary.data(), &size) != S_OK) return true;
  CBPIFTicketHolder holder(m_manager);
  // Built apart from the header, so a failed build cannot leave half a ticket in text.
  std::string ticket;
  // The summary may come from an application's DEVMODE: never more than the buffer.
  const size_t length = std::min<size_t>(size, summary.size());
  // The second call may report 0 bytes even though the first did not; no ticket is built then.
  if (length != 0 && CBPIFTicket::Build(holder, summary.data(), length, ticket)) {
    text.append(ticket);
  }
  return true;
}

}  // namespace Qvpf
