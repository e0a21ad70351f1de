// pf/framework/src/cst/cst_outputbin.cpp - the output bin the finishing settings require
// The finisher fitted and the finishing chosen decide the destination of a job; unreadable
// settings count as empty text, which the tables map to their "other" values.
#include "qvpf/cst_handler.h"

#include "qvpf/attrquery.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/papercodes.h"
#include "win/error.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Qvpf {
namespace cst_outputbin_cpp {

std::string Read(IDeviceModelMgr* manager, const char* feature) {
  std::string value;
  // Covers a null manager as well, so the functions that go through Read need no check of their
  // own.
  if (manager == nullptr || FAILED(manager->GetOptionString(feature, value))) value.clear();
  return value;
}

template <size_t N>
uint8_t Lookup(const std::string& value, const std::pair<const char*, uint8_t> (&table)[N],
               uint8_t other) {
  // The comparison is exact and case-sensitive, and the first match wins.
  for (const auto& [text, code] : table)
    if (value == text) return code;
  return other;
}

// The codes are those tested in the switches on `s.finisher` in ProposeOutputBin, so both places
// must change together. An unlisted finisher is read as 15, which has no case there and ends in
// the default.
constexpr std::pair<const char*, uint8_t> kFinishers[] = {
    {"None", 0},          {"Light", 1},      {"BFinisher", 2},
    {"CFinisher", 3},     {"DFinisher", 4},  {"CFinisherBooklet", 5},
    {"DFinisherFold", 6}, {"SBFinisher", 7}, {"AFinisher", 10}};

// MailBin1 to MailBin10 must keep the consecutive codes 3 to 12, because ProposeOutputBin works
// out the bin number as the code minus 2.
constexpr std::pair<const char*, uint8_t> kOutputMethods[] = {
    {"None", 0},       {"LargeStack", 1}, {"FaceUp", 2},    {"MailBin1", 3},
    {"MailBin2", 4},   {"MailBin3", 5},   {"MailBin4", 6},  {"MailBin5", 7},
    {"MailBin6", 8},   {"MailBin7", 9},   {"MailBin8", 10}, {"MailBin9", 11},
    {"MailBin10", 12}, {"FaceDown", 13},  {"Top", 14},      {"HCStack", 18}};

bool Is(IDeviceModelMgr* manager, const char* feature, const char* value) {
  return Read(manager, feature) == value;
}

/// The AFinisher's bin: the finisher tray unless the size cannot be output there.
std::string AFinisherBin(IDeviceModelMgr* manager, ICstHandler* handler) {
  // An exact "False" ends the search at once; an unreadable setting goes on to the size test.
  if (Is(manager, "SideOutputTray", "False")) return "FinisherTray";
  const std::string pdl = Read(manager, "PDLKind");
  const char* size = nullptr;
  if (pdl == "PCL" || pdl == "HBPL") {
    const std::string fit = Read(manager, "FitToNewPage");
    if (fit == "On") {
      size = "OutputPaperSize";
    } else {
      // Read returns empty text both for a failed read and for an empty value, so the setting is
      // queried again for its result code. If it cannot be read, `size` stays null and the
      // finisher tray is chosen below.
      std::string probe;
      if (manager != nullptr && SUCCEEDED(manager->GetOptionString("FitToNewPage", probe)))
        size = "PaperSize";
    }
  } else if (pdl == "PLW") {
    size = Is(manager, "OutputPaperSize", "SameAsPaperSize") ? "PaperSize" : "OutputPaperSize";
  }
  std::vector<std::string> sizes;
  // The macro supplies the sizes the finisher tray can take. Without a handler or a usable result
  // there is nothing to compare against, and the finisher tray stays the answer.
  if (handler == nullptr ||
      !handler->EvaluateMacro("@CM_PaperSize_All_CanOutput_OutputBin_AFinisher",
                              size != nullptr ? size : "", sizes))
    return "FinisherTray";
  std::string current;
  if (size == nullptr || manager == nullptr || FAILED(manager->GetOptionString(size, current)) ||
      current.empty())
    return "FinisherTray";
  // The side tray is reached just when the size is known and missing from the list: with A4 and A3
  // listed, A5 goes to "SideTray".
  return std::find(sizes.begin(), sizes.end(), current) != sizes.end() ? "FinisherTray"
                                                                       : "SideTray";
}

}  // namespace cst_outputbin_cpp

OutputBinStatus ReadOutputBinStatus(IDeviceModelMgr* manager) {
  using namespace cst_outputbin_cpp;
  OutputBinStatus s;
  s.finisher = Lookup(Read(manager, "Finisher"), kFinishers, 15);
  // Tests for the exact text "False", so an unreadable stacker setting counts as present.
  // OffsetStacking below likewise counts as on unless it reads "None".
  s.stacker = Read(manager, "Stacker") == "False" ? 0 : 1;
  s.outputMethod = Lookup(Read(manager, "OutputMethod"), kOutputMethods, 0);
  s.offsetCatchTray = Is(manager, "OffsetCatchTray", "True");
  s.offsetStacking = Read(manager, "OffsetStacking") != "None";
  // This folding type overrides the staple layout with code 11. ProposeOutputBin does not treat 11
  // as ordinary stapling and has separate routes for it.
  s.stapleCode = Is(manager, "FoldingType", "BiFoldAndStapleMultiple")
                     ? 11
                     : static_cast<uint8_t>(GetStapleLayoutCode(manager));
  const std::string layout = Read(manager, "PageLayout");
  // Everything other than "None" and "Poster" becomes 2, unreadable text included, and 2 is the
  // value the booklet test requires.
  s.pageLayout = layout == "None" ? 0 : layout == "Poster" ? 1 : 2;
  s.foldAndStaple = Is(manager, "BookletFinishing", "FoldAndStaple");
  s.punchCode = static_cast<uint8_t>(GetPunchLayoutCode(manager));
  s.foldCode = static_cast<uint8_t>(GetFoldLayoutCode(manager));
  s.innerOutputTray = Is(manager, "InnerOutputTray", "True");
  // A cover or separator tray counts just while its feature is switched on, so a leftover
  // "Interposer" under a disabled cover has no effect.
  if (Is(manager, "AddFrontCover", "On") && Is(manager, "FrontCoverTray", "Interposer")) {
    s.interposer = 1;
  } else if (Is(manager, "AddBackCover", "On") && Is(manager, "BackCoverTray", "Interposer")) {
    s.interposer = 1;
  } else if (Is(manager, "InsertSeparators", "On") && Is(manager, "SeparatorTray", "Interposer")) {
    s.interposer = 1;
  } else {
    s.interposer = Is(manager, "Separators", "Tray8") || Is(manager, "SP_CNST_6868", "True");
  }
  const std::string coil = Read(manager, "PunchHoleInMenu");
  s.coilPunch = coil == "CoilPunch" || coil == "CoilPunchTab";
  s.perfectBinding = Is(manager, "EnablePerfectBinding", "True");
  return s;
}

std::string ProposeOutputBin(const OutputBinStatus& s, IDeviceModelMgr* manager,
                             ICstHandler* handler) {
  using namespace cst_outputbin_cpp;
  // Saving to a mailbox is settled first, so neither the output method nor the finishing can
  // change its bin.
  if (Is(manager, "JobType", "SaveToMailBox")) {
    switch (s.finisher) {
      case 2:
      case 3:
      case 5:
      case 7: return "CenterTrayALT";
      case 10: return "FinisherTray";
      default: return "CenterTray";
    }
  }
  // An explicit output method decides the bin without regard to stapling, punching or folding.
  // Code 0, which also stands for an unknown method, passes on to the finisher rules.
  const uint8_t m = s.outputMethod;
  if (m == 1) return "FinisherTray";
  if (m == 2) return "SideTray";
  // MailBin4 has code 6 and so becomes "MainBin4".
  if (m >= 3 && m <= 12) return "MainBin" + std::to_string(m - 2);
  if (m == 13) return s.finisher == 0 && s.innerOutputTray ? "CenterTrayUpper" : "CenterTray";
  if (m == 14) return s.finisher != 0 ? "TopTray" : "CenterTray";
  if (m == 18) return "HCSTray";
  if (m != 0) return "CenterTray";

  const uint8_t staple = s.stapleCode, punch = s.punchCode, fold = s.foldCode;
  const bool stapled = staple != 0 && staple != 11;
  const bool booklet = s.pageLayout == 2 && s.foldAndStaple;
  switch (s.finisher) {
    case 0:
      if (s.stacker) return s.perfectBinding ? "PerfectBindingTray" : "HCSTopTray";
      return s.innerOutputTray ? "CenterTrayLower" : "CenterTray";
    case 1:
      // The centre tray is used with staple code 0 or 11, provided offset stacking is off or the
      // offset catch tray is there to do it.
      return (staple == 0 || staple == 11) && (!s.offsetStacking || s.offsetCatchTray)
                 ? "CenterTray"
                 : "FinisherTray";
    case 2:
      if (stapled || (s.offsetStacking && !s.offsetCatchTray)) return "FinisherTray";
      return "CenterTrayALT";
    case 3:
    case 5: {
      std::string bin = IsDescriptionFlagTrue(manager, "*CapSupport_CFIN_DEFAULTOUTBIN_CENTER:")
                            ? "CenterTrayALT"
                            : "TopTray";
      // The order sets the priority: punching replaces the default bin, and stapling, booklets and
      // folds then override both. A punched job with offset stacking and staple code 11 ends in
      // "BookletTray", not "FinisherTray".
      if (punch != 0) bin = s.offsetStacking ? "FinisherTray" : "TopTray";
      if (stapled) return "FinisherTray";
      if (staple == 11 || booklet) return "BookletTray";
      if (fold == 4 || fold == 5) return "BookletTray";
      return bin;
    }
    case 4:
    case 6: {
      if (s.perfectBinding) return "PerfectBindingTray";
      // Worked out early but consulted last, once no staple, booklet, fold or offset rule has
      // applied. A missing stacker, punching other than coil, fold code 1 or an interposer sheet
      // each send the job to the top tray.
      const bool top = !s.stacker || (punch != 0 && !s.coilPunch) || fold == 1 || s.interposer != 0;
      if (stapled) return "FinisherTray";
      if (staple == 11 || booklet) return "BookletTray";
      if (fold == 2 || fold == 3) return "FoldTray";
      if (fold == 4 || fold == 5) return "BookletTray";
      if (s.offsetStacking) return "FinisherTray";
      return top ? "TopTray" : "HCSTopTray";
    }
    case 7: {
      // With no punching, stapling, booklet or fold code 4 or 5, offset stacking alone decides;
      // with one of them, the job goes to the finisher tray.
      if (punch == 0 && staple == 0 && !booklet && fold != 4 && fold != 5) {
        if (!s.offsetStacking) return "CenterTrayALT";
        std::string type;
        const bool forOffset = manager != nullptr &&
                               SUCCEEDED(manager->GetKeywordString("*SBFinisherType:", type)) &&
                               type == "USEFOROFFSET";
        // For an offset job, a finisher type of "USEFOROFFSET" takes precedence over the offset
        // catch tray; otherwise the catch tray allows "CenterTrayALT".
        return forOffset || !s.offsetCatchTray ? "FinisherTray" : "CenterTrayALT";
      }
      return "FinisherTray";
    }
    case 10: return AFinisherBin(manager, handler);
    default: return "CenterTray";
  }
}

bool CCstHandler_OutputBin::GetFinalSolutions(UINT_PTR, DWORD, const char*, const char*,
                                              CFinalSolutionsInfo& solutions) {
  const OutputBinStatus status = ReadOutputBinStatus(m_manager);
  const std::string current = cst_outputbin_cpp::Read(m_manager, "OutputBin");
  const std::string proposal = ProposeOutputBin(status, m_manager, GetWrappedHandler());
  // A solution is recorded just when the bin would change, and the method returns true either way.
  // An unreadable current bin is empty text, which differs from every proposal.
  if (proposal != current) solutions.SetSolution("OutputBin", proposal);
  return true;
}

}  // namespace Qvpf
