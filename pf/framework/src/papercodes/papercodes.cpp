// pf/framework/src/papercodes/papercodes.cpp - paper, orientation and finishing codes
#include "qvpf/papercodes.h"

#include "qvpf/attrquery.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/textutil.h"
#include "win/error.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

namespace Qvpf {
namespace {

// Selection flags of the PaperSize option lists.
constexpr DWORD kStandardSizes = 1;
constexpr DWORD kLocalForms = 8;
constexpr DWORD kCommonForms = 20;
// Forms from the two form lists are numbered by position above these bases: the third local form
// is 10002, the third common form 20002. Reordering a list therefore changes the numbers.
constexpr uint32_t kLocalBase = 10000;
constexpr uint32_t kCommonBase = 20000;
// Answer for a paper size that has no "*DdmMap:" text.
constexpr char kNoDdmMap[] = "256";

/// The feature's current option; an empty text when it cannot be read.
std::string CurrentOptionOf(IDeviceModelMgr* manager, const std::string& feature) {
  std::string value;
  if (manager->GetOptionString(feature, value) != S_OK) value.clear();
  return value;
}

bool IsPortraitSheet(IDeviceModelMgr* manager) {
  return GetSheetOrientation(manager) == "Portrait";
}

/// A picture code by feature value, for a portrait and a landscape sheet; the last row
/// (null value) stands for any other value.
struct CodeRow {
  const char* value;
  uint16_t portrait;
  uint16_t landscape;
};

// Searches all rows but the last, whose null value must not be compared with a std::string. For
// example, "P_TR_L_BR" in kOneStaple gives 4 on a portrait sheet and 6 on a landscape one, while
// an unknown value gives 6 or 8.
uint16_t Lookup(std::span<const CodeRow> rows, const std::string& value, bool portrait) {
  const CodeRow* row = &rows.back();
  for (const CodeRow& r : rows.first(rows.size() - 1))
    if (value == r.value) {
      row = &r;
      break;
    }
  return portrait ? row->portrait : row->landscape;
}

constexpr CodeRow kOneStaple[] = {{"P_TL_L_TL", 2, 2},
                                  {"P_TL_L_TR", 2, 4},
                                  {"P_BL_L_TL", 8, 2},
                                  {"P_TR_L_BR", 4, 6},
                                  {nullptr, 6, 8}};
constexpr CodeRow kTwoStaples[] = {
    {"P_L_L_T", 1, 3}, {"P_T_L_R", 3, 5}, {"P_B_L_L", 7, 1}, {nullptr, 5, 7}};
constexpr CodeRow kOtherStaples[] = {
    {"P_L_L_T", 12, 13}, {"P_T_L_R", 13, 14}, {"P_B_L_L", 15, 12}, {nullptr, 14, 15}};
constexpr CodeRow kPunch[] = {
    {"P_L_L_T", 1, 2}, {"P_T_L_R", 2, 3}, {"P_B_L_L", 4, 1}, {nullptr, 3, 4}};

struct FoldRow {
  const char* folding;
  uint16_t code;
};
// Each fold name stands here once. Names not listed, and a folding type that cannot be read, leave
// the code at 0.
constexpr FoldRow kFolds[] = {{"BiFoldSingleInside", 4},   {"BiFoldSingleOutside", 4},
                              {"BiFoldMutiple", 5},        {"BiFoldAndStapleMultiple", 5},
                              {"CTriFoldSingleInside", 3}, {"CTriFoldSingleOutside", 3},
                              {"ZTriFoldSingleInside", 2}, {"ZTriFoldSingleOutside", 2}};

struct PaperPair {
  const char* paper;
  const char* sheet;
};
/// Booklet pairs: rows 0-13 for devices that print A3, rows 14-17 for the others.
constexpr PaperPair kSignaturePairs[] = {{"A3", "A3"},
                                         {"A3", "A4"},
                                         {"A4", "A3"},
                                         {"A4", "A4"},
                                         {"A5", "A4"},
                                         {"A5", "A3"},
                                         {"B4", "B4"},
                                         {"B5", "B4"},
                                         {"Tabloid", "Tabloid"},
                                         {"Tabloid", "Letter"},
                                         {"Letter", "Tabloid"},
                                         {"Letter", "Letter"},
                                         {"Statement", "Letter"},
                                         {"Statement", "Tabloid"},
                                         {"A4", "A4"},
                                         {"A5", "A4"},
                                         {"Letter", "Letter"},
                                         {"Statement", "Letter"}};

std::span<const PaperPair> SignatureTable(IDeviceModelMgr* manager) {
  // The split at 14 follows the row order of kSignaturePairs, so a row added to either group must
  // keep the groups apart and move this number.
  const std::span<const PaperPair> all(kSignaturePairs);
  return IsA3Device(manager) ? all.first(14) : all.subspan(14);
}

/// The option names of selection \p flags; false when they cannot be read.
bool PaperSizes(IDeviceModelMgr* manager, DWORD flags, std::vector<std::string>* names) {
  return manager->GetOptionNames("PaperSize", *names, flags) == S_OK;
}

/// The first "*DdmMap:" text of PaperSize \p option; false when it has none.
bool DdmMapText(IDeviceModelMgr* manager, const std::string& option, std::string* text) {
  std::vector<std::string> values;
  if (manager->GetOptionKeywordValue("PaperSize", option, "*DdmMap:", values) != S_OK ||
      values.empty())
    return false;
  *text = values.front();
  return true;
}

std::string DdmMapNumber(IDeviceModelMgr* manager, const std::string& option) {
  std::string text;
  if (!DdmMapText(manager, option, &text)) return kNoDdmMap;
  // Going through a number turns the map text into plain decimal, whatever notation the keyword
  // used.
  return std::to_string(StringToLong(text));
}

}  // namespace

// Combines page orientation and pages per sheet. A portrait page with "4Up" stays "Portrait"; with
// a layout outside the square list, such as "2Up", it becomes "Landscape", and a landscape page
// becomes "Portrait". A layout that cannot be read is empty and so counts as turning.
std::string GetSheetOrientation(IDeviceModelMgr* manager) {
  const bool portrait = CurrentOptionOf(manager, "Orientation") == "Portrait";
  const std::string up = CurrentOptionOf(manager, "MultipleUp");
  // Square layouts keep the page's orientation on the sheet; the others turn it.
  const bool square = up == "None" || up == "4Up" || up == "9Up" || up == "16Up";
  return portrait == square ? "Portrait" : "Landscape";
}

// The tests run from the most special case down: fold with staple, then mixed sizes, then the
// position tables. Code 0 stands for no staple, and also for a staple option that cannot be read.
uint16_t GetStapleLayoutCode(IDeviceModelMgr* manager) {
  std::string staple;
  if (manager->GetOptionString("StapleInMenu", staple) != S_OK) return 0;
  // Decided before the staple setting is looked at, so this folding type gives 11 even when the
  // setting is "Off".
  if (CurrentOptionOf(manager, "FoldingType") == "BiFoldAndStapleMultiple") return 11;
  // Anything but an exact "False" counts as mixed sizes here, including an option that cannot be
  // read. The position tables are then not used: one staple gives 9, every other setting except
  // "Off" gives 10.
  if (CurrentOptionOf(manager, "EnableMixSizePrint") != "False") {
    if (staple == "Off") return 0;
    return staple == "Staple1" ? 9 : 10;
  }
  if (staple == "Off") return 0;
  const bool portrait = IsPortraitSheet(manager);
  if (staple == "Staple1") return Lookup(kOneStaple, CurrentOptionOf(manager, "1Staple"), portrait);
  // Any setting other than "Staple1" and "Staple2" takes the third table. Both two-position tables
  // are searched by the "2Staple" option; "P_T_L_R" on a portrait sheet gives 3 for "Staple2" and
  // 13 otherwise.
  return Lookup(staple == "Staple2" ? std::span<const CodeRow>(kTwoStaples) : kOtherStaples,
                CurrentOptionOf(manager, "2Staple"), portrait);
}

uint16_t GetPunchLayoutCode(IDeviceModelMgr* manager) {
  std::string punch;
  if (manager->GetOptionString("PunchHoleInMenu", punch) != S_OK) return 0;
  if (punch == "None") return 0;
  // Mixed sizes count as on only for the exact "True" here.
  if (CurrentOptionOf(manager, "EnableMixSizePrint") == "True") return 5;
  // The punch edge has no option of its own in this lookup; it follows the edge chosen in
  // "2Staple".
  return Lookup(kPunch, CurrentOptionOf(manager, "2Staple"), IsPortraitSheet(manager));
}

uint16_t GetFoldLayoutCode(IDeviceModelMgr* manager) {
  const std::string folding = CurrentOptionOf(manager, "FoldingType");
  uint16_t code = 0;
  for (const FoldRow& row : kFolds)
    if (folding == row.folding) code = row.code;
  // The half-sheet Z fold replaces whatever code the folding type gave: 6 with mixed sizes on,
  // otherwise 1.
  if (CurrentOptionOf(manager, "ZFoldHalfSheet") == "On")
    code = CurrentOptionOf(manager, "EnableMixSizePrint") == "True" ? 6 : 1;
  return code;
}

bool IsA3Device(IDeviceModelMgr* manager) {
  // Only an exact "False" makes the device a smaller one. A null manager or an option that cannot
  // be read counts as an A3 device.
  return manager == nullptr || CurrentOptionOf(manager, "pfsst_A3Device") != "False";
}

bool IsSignaturePaperPair(IDeviceModelMgr* manager, const std::string& paper,
                          const std::string& sheet) {
  const auto table = SignatureTable(manager);
  // The order within a pair matters: A5 on A4 is listed, A4 on A5 is not.
  return std::any_of(table.begin(), table.end(), [&](const PaperPair& pair) {
    return paper == pair.paper && sheet == pair.sheet;
  });
}

// Chooses the sheet size for a booklet. With fitting on and an explicit output size, a listed pair
// keeps the paper size and any other pair takes the output size: A5 with output A4 gives A5, A5
// with output Letter gives Letter. Otherwise the output size plays no part, and the paper is kept
// if the table has it at all.
bool SelectSignaturePaperSize(IDeviceModelMgr* manager, const std::string& paper,
                              const std::string& output, std::string* sheet) {
  if (CurrentOptionOf(manager, "BookletFitToNewPage") != "Off" &&
      output.find("PaperFromTray") == std::string::npos) {
    *sheet = IsSignaturePaperPair(manager, paper, output) ? paper : output;
    return true;
  }
  const auto table = SignatureTable(manager);
  if (std::any_of(table.begin(), table.end(),
                  [&](const PaperPair& pair) { return paper == pair.paper; })) {
    *sheet = paper;
    return true;
  }
  // Reached when the table has no row for the paper. B5, for instance, is missing from the rows of
  // smaller devices and becomes "Letter" or "A4" by region.
  const bool a3 = IsA3Device(manager);
  if (IsLetterRegion())
    *sheet = a3 ? "Tabloid" : "Letter";
  else
    *sheet = a3 ? "A3" : "A4";
  return true;
}

// Takes the general choice and then replaces the sizes the device declares it cannot handle with
// "A4".
bool GetPSSignaturePaperSize(IDeviceModelMgr* manager, const std::string& paper,
                             const std::string& output, std::string* sheet) {
  SelectSignaturePaperSize(manager, paper, output, sheet);
  const auto refuses = [manager](const char* keyword) {
    std::string value;
    // A missing or unreadable keyword does not count as a refusal; the size is changed only on an
    // explicit "False".
    return manager->GetKeywordString(keyword, value) == S_OK && value == "False";
  };
  if ((*sheet == "Tabloid" || *sheet == "Letter") && refuses("*CapSupport_PSSignatureSizeTabloid:"))
    *sheet = "A4";
  if (*sheet == "Statement" && refuses("*CapSupport_PSSignatureSizeLetter:")) *sheet = "A4";
  return true;
}

// Numbers a paper size. A standard size takes its "*DdmMap:" number, a form takes its list's base
// plus its position, so the second common form is 20001. A name found in no list still gets its
// map number, or kNoDdmMap without one.
std::string GetPaperSizeDdmValue(IDeviceModelMgr* manager, const std::string& option) {
  if (option == kPaperSizeNotDefined) return "0";
  std::vector<std::string> names;
  if (!PaperSizes(manager, kStandardSizes, &names)) return "0";
  if (std::find(names.begin(), names.end(), option) != names.end())
    return DdmMapNumber(manager, option);
  // Common forms are searched before local ones, so a name present in both lists gets a number
  // from 20000 up.
  for (const auto& [flags, base] :
       {std::pair{kCommonForms, kCommonBase}, std::pair{kLocalForms, kLocalBase}}) {
    names.clear();
    if (!PaperSizes(manager, flags, &names)) return "0";
    if (const auto it = std::find(names.begin(), names.end(), option); it != names.end())
      return std::to_string(base + static_cast<uint32_t>(it - names.begin()));
  }
  return DdmMapNumber(manager, option);
}

// The way back from a number to a name. Text that is not a number, and zero, give
// kPaperSizeNotDefined.
std::string GetPaperSizeFromDdmValue(IDeviceModelMgr* manager, const std::string& number) {
  uint32_t value = 0;
  if (!ParseUInt(number.c_str(), &value) || value == 0) return kPaperSizeNotDefined;
  std::vector<std::string> names;
  if (value >= kLocalBase) {
    const bool common = value >= kCommonBase;
    if (!PaperSizes(manager, common ? kCommonForms : kLocalForms, &names))
      return kPaperSizeNotDefined;
    // 20003 gives position 3 in the common list, 10003 the same position in the local one.
    const uint32_t position = value - (common ? kCommonBase : kLocalBase);
    if (position < names.size()) return names[position];
    // A position past the end of the form list is not final: the value is still looked for among
    // the standard sizes, which need an empty list to start from.
    names.clear();
  }
  if (!PaperSizes(manager, kStandardSizes, &names)) return kPaperSizeNotDefined;
  for (const std::string& name : names) {
    std::string text;
    uint32_t mapped = 0;
    // A size whose map text is missing or cannot be parsed is passed over. The first size with the
    // wanted number wins when several share it.
    if (DdmMapText(manager, name, &text) && ParseUIntAutoRadix(text.c_str(), &mapped) &&
        mapped == value)
      return name;
  }
  return kPaperSizeNotDefined;
}

bool GetPaperDimensionEdges(IDeviceModelMgr* manager, const std::string& feature,
                            std::pair<int32_t, int32_t>* edges) {
  std::string option;
  std::vector<std::string> values;
  if (manager->GetOptionString(feature, option) != S_OK ||
      manager->GetOptionKeywordValue(feature, option, "PaperDimension", values) != S_OK ||
      values.size() < 2)
    return false;
  // Integer division drops the remainder: 21590 becomes 215. Text that does not start with a
  // number counts as 0.
  const int32_t a = std::atoi(values[0].c_str()) / 100;
  const int32_t b = std::atoi(values[1].c_str()) / 100;
  *edges = {std::min(a, b), std::max(a, b)};
  return true;
}

// Compares edges given as (short, long), the order GetPaperDimensionEdges delivers. On paper of
// (210, 297), a finished size of (200, 297) is "FACE" and (200, 287) is "FULLBLEED". A size that
// is smaller only in the long edge, such as (210, 287), or larger in either edge, has no mode: the
// text is cleared and the result is false.
bool GetBleedModeName(const std::pair<int32_t, int32_t>& paper,
                      const std::pair<int32_t, int32_t>& finished, std::string* mode) {
  const auto [paperShort, paperLong] = paper;
  const auto [finishedShort, finishedLong] = finished;
  if (finishedShort == paperShort && finishedLong == paperLong)
    *mode = "OFF";
  else if (finishedShort < paperShort && finishedLong == paperLong)
    *mode = "FACE";
  else if (finishedShort < paperShort && finishedLong < paperLong)
    *mode = "FULLBLEED";
  else
    mode->clear();
  return !mode->empty();
}

}  // namespace Qvpf
