// pf/ui/src/layout/bookletcreation.cpp - the booklet creation dialog's rules
// The subset limit as the divide, booklet-finishing and folding choices and the
// sheets-per-subset field apply it, the folding titles' state, the centre margin's unit
// conversions and the dialog's open setting.
#include "qvpf/cst.h"
#include "qvpf/datamgr.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_rowclasses.h"
#include "qvui/layout/bookletlimit.h"
#include "qvui/layout/layoutscreens.h"
#include "qvui/paper/finisherpictures.h"
#include "win/error.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace Qvpf {
namespace {

// The unit codes of CEditBox::GetUnitCode.
constexpr int32_t kMillimetres = 0, kInches = 1;

// Applies the booklet subset limit to the choices that can break it. Each handler's CheckOption
// and GetFinalSolutions first call the base and stop if it returns false; they then share one
// over-limit test, so that a choice marked as a conflict also gets a solution, namely the limit as
// the new SheetsPerSubsets. The number field works the other way round: when it loses focus with
// too many sheets, finishing and folding are switched off instead. The margin field converts
// between the shown unit and tenths of a millimetre.
bool Is(const char* text, std::string_view value) { return text != nullptr && text == value; }

// A failed read gives an empty string, whatever the call had left in option.
std::string CurrentOption(IDataMgr* data, const char* feature) {
  std::string option;
  if (FAILED(data->GetOptionString(feature, option))) option.clear();
  return option;
}

void AddLimitSolution(IDataMgr* data, CFinalSolutionsInfo& solutions) {
  solutions.SetSolution("SheetsPerSubsets", std::to_string(GetMaxBookletNumber(data)));
}

// The two choices grouped under each folding title.
struct FoldingGroup {
  const char* title;
  const char* members[2];
};
constexpr FoldingGroup kFoldingGroups[] = {
    {"BiFoldSingleTitle", {"BiFoldSingleInside", "BiFoldSingleOutside"}},
    {"BiFoldMultipleTitle", {"BiFoldMutiple", "BiFoldAndStapleMultiple"}},
    {"CTriFoldSingleTitle", {"CTriFoldSingleInside", "CTriFoldSingleOutside"}},
    {"ZTriFoldSingleTitle", {"ZTriFoldSingleInside", "ZTriFoldSingleOutside"}},
};

}  // namespace

// --- Divide ---------------------------------------------------------------------------------

bool CCstHandler_Divide::IsOverLimitChoice(const char* feature, const char* option) {
  // The test is about an option being considered, not the one set, so the current Divide is not
  // read; the other two features come from the current settings. A count equal to the limit is
  // allowed.
  if (!Is(feature, "Divide") || !Is(option, "CustomSubsets")) return false;
  IDataMgr* data = GetDataMgr();
  return FeatureValueEquals(data, "PageLayout", "Booklet") &&
         FeatureValueEquals(data, "BookletFinishing", "FoldAndStaple") &&
         SheetsPerSubsets(data) > GetMaxBookletNumber(data);
}

bool CCstHandler_Divide::CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option,
                                     CWhyCstInfo& why, bool refresh) {
  if (!CCstHandler_Override::CheckOption(a, b, feature, option, why, refresh)) return false;
  if (!IsOverLimitChoice(feature, option)) return true;
  // Outside PLW the state asks for a silent change; under PLW the four options in conflict are
  // listed in why. True is returned in both cases, as the conflict is reported through the state
  // and not the result.
  if (!FeatureValueEquals(GetDataMgr(), "PDLKind", "PLW")) {
    why.SetState(kCstSilentChange);
    return true;
  }
  why.SetState(kCstSelectionChange);
  why.AddCstOption("SheetsPerSubsets", CurrentOption(GetDataMgr(), "SheetsPerSubsets"), 0);
  why.AddCstOption("PageLayout", "Booklet", 0);
  why.AddCstOption("Divide", "CustomSubsets", 0);
  why.AddCstOption("BookletFinishing", "FoldAndStaple", 0);
  return true;
}

bool CCstHandler_Divide::GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature,
                                           const char* option, CFinalSolutionsInfo& solutions) {
  if (!CCstHandler_Override::GetFinalSolutions(a, b, feature, option, solutions)) return false;
  if (IsOverLimitChoice(feature, option)) AddLimitSolution(GetDataMgr(), solutions);
  return true;
}

// --- Booklet finishing ----------------------------------------------------------------------

bool CCstHandler_BookletFinishing::IsOverLimitChoice(const char* feature, const char* option) {
  IDataMgr* data = GetDataMgr();
  // Mirrors the divide rule with the two features swapped: here Divide is read from the settings
  // and BookletFinishing is the option under test. It holds for PS alone, whereas the divide rule
  // does not look at PDLKind.
  if (!FeatureValueEquals(data, "PDLKind", "PS")) return false;
  if (!Is(feature, "BookletFinishing") || !Is(option, "FoldAndStaple")) return false;
  return FeatureValueEquals(data, "PageLayout", "Booklet") &&
         FeatureValueEquals(data, "Divide", "CustomSubsets") &&
         SheetsPerSubsets(data) > GetMaxBookletNumber(data);
}

bool CCstHandler_BookletFinishing::CheckOption(UINT_PTR a, DWORD b, const char* feature,
                                               const char* option, CWhyCstInfo& why, bool refresh) {
  if (!CCstHandler_Override::CheckOption(a, b, feature, option, why, refresh)) return false;
  if (IsOverLimitChoice(feature, option)) why.SetState(kCstSilentChange);
  return true;
}

bool CCstHandler_BookletFinishing::GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature,
                                                     const char* option,
                                                     CFinalSolutionsInfo& solutions) {
  if (!CCstHandler_Override::GetFinalSolutions(a, b, feature, option, solutions)) return false;
  if (IsOverLimitChoice(feature, option)) AddLimitSolution(GetDataMgr(), solutions);
  return true;
}

// --- Folding --------------------------------------------------------------------------------

bool CCstHandler_FoldingType::CheckOption(UINT_PTR a, DWORD b, const char* feature,
                                          const char* option, CWhyCstInfo& why, bool refresh) {
  if (!CCstHandler_Override::CheckOption(a, b, feature, option, why, refresh)) return false;
  // IsFoldingSubsetOverLimit takes std::string references, and a string must not be built from a
  // null pointer, so both names are checked first.
  if (feature != nullptr && option != nullptr &&
      IsFoldingSubsetOverLimit(GetDataMgr(), feature, option))
    why.SetState(kCstSilentChange);
  return true;
}

bool CCstHandler_FoldingType::GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature,
                                                const char* option,
                                                CFinalSolutionsInfo& solutions) {
  if (!CCstHandler_Override::GetFinalSolutions(a, b, feature, option, solutions)) return false;
  if (feature != nullptr && option != nullptr &&
      IsFoldingSubsetOverLimit(GetDataMgr(), feature, option))
    AddLimitSolution(GetDataMgr(), solutions);
  return true;
}

// A folding title is dimmed only when both of its members are. If BiFoldSingleInside is dimmed out
// and BiFoldSingleOutside is not, BiFoldSingleTitle stays normal. Features that are no such title
// are left to the base.
int32_t CCstHandler_FoldingType::GetFeatureState(const char* feature) {
  const FoldingGroup* group = nullptr;
  for (const FoldingGroup& g : kFoldingGroups)
    if (Is(feature, g.title)) group = &g;
  if (group == nullptr) return CCstHandler_Override::GetFeatureState(feature);
  CCstOptionsInfo constrained;
  ICstHandler* engine = GetDataMgr()->GetCstHandler();
  // Without an engine the list stays empty, no member counts as dimmed and the title is normal.
  if (engine != nullptr) engine->GetConstrainedOptions(0, 0, "FoldingType", constrained);
  for (const char* member : group->members) {
    bool dimmed = false;
    for (const CCstOptionsInfo::Entry& entry : constrained.GetList())
      if (entry.option == member) dimmed = entry.state == kCstDimOut;
    if (!dimmed) return kCstNormal;
  }
  return kCstDimOut;
}

// --- Sheets per subset ----------------------------------------------------------------------

LRESULT CEditBox_SheetsPerSubsets::OnKillFocus(CMsgInfo& message) {
  const LRESULT result = CEditBox_Value::OnKillFocus(message);
  IDataMgr* data = GetDataMgr();
  // The test is false for a null data pointer, so the writes below need no check of their own.
  // Both features go off because each can name a fold-and-staple choice.
  if (IsSheetsPerSubsetsOverLimit(data)) {
    data->SetOptionString("BookletFinishing", "Off");
    data->SetOptionString("FoldingType", "Off");
  }
  return result;
}

// --- Centre margin --------------------------------------------------------------------------

int32_t CSpinEditBox_CenterMarginWidth::ToInternal(int32_t shown) {
  switch (GetUnitCode()) {
    case kMillimetres: return shown;
    case kInches: {
      // Hundredths of an inch as thousandths of a millimetre, to whole millimetres.
      const int64_t microns = std::llabs(static_cast<int64_t>(shown)) * 254;
      // One hundredth of an inch is 254 microns. A shown 50 gives 12700, which rounds to 13 mm and
      // is returned as 130.
      return static_cast<int32_t>((microns + 500) / 1000 * 10);
    }
    default: return 0;
  }
}

int32_t CSpinEditBox_CenterMarginWidth::ToDisplay(int32_t value) {
  switch (GetUnitCode()) {
    case kMillimetres: return value;
    case kInches: {
      // Hundred-thousandths of an inch in 64 bits: |N| x 100 x 1,000,000 passes 32 bits.
      const int64_t magnitude = std::llabs(static_cast<int64_t>(value));
      const int64_t inches = magnitude * 100 * 1000000 / 254000;
      // At a limit the tenths are truncated so that the shown limit lies within the stored.
      CDspInfo* info = GetDspInfo();
      // Without display info no limits are known, so the value is rounded.
      const bool atLimit =
          info != nullptr && (value >= info->GetMaxValue() || value <= info->GetMinValue());
      // For 300, that is 30 mm, inches is 118110, or 1.1811 inch. Normally this rounds to 12
      // tenths and shows 120; at the maximum it is cut to 11 and shows 110, because 1.2 inch is
      // 30.48 mm and would pass the limit.
      const int64_t tenths = atLimit ? inches / 10000 : (inches + 5000) / 10000;
      return static_cast<int32_t>(tenths * 10);
    }
    default: return 0;
  }
}

// --- The dialog -----------------------------------------------------------------------------

LRESULT CDlgBookletCreation::OnInitDialog(CMsgInfo& message) {
  // The option is set before the base initialises the dialog, so it is already in place when that
  // code runs.
  if (IDataMgr* data = GetDataMgr(); data != nullptr)
    data->SetOptionString("IsOpenBookletCreationDialog", "True");
  return CDspDlg::OnInitDialog(message);
}

}  // namespace Qvpf
