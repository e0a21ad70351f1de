// pf/ui/src/paper/posterbooklet_controls.cpp - the poster/booklet dialog's own controls
#include "qvpf/cst.h"
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvui/featurecontrols/fc_rowclasses.h"
#include "qvui/layout/bookletlimit.h"

#include "win/error.h"
#include "win/user.h"

#include <string>

namespace Qvpf {

// --- CStaticText_CenterMarginInfo -----------------------------------------------------------

bool CStaticText_CenterMarginInfo::Update() {
  GetChangeFlags();
  IDataMgr* data = GetDataMgr();
  std::u16string text;
  std::string limit;
  // If the limit cannot be read, text stays empty and the control is blanked.
  if (SUCCEEDED(data->GetOptionString("MaxBookletNumber", limit))) {
    std::u16string number;
    // A limit without a display name becomes an empty string, which simply removes the "%s".
    if (!data->GetOptionDisplayName("MaxBookletNumber", limit, number)) number.clear();
    if (!data->GetFeatureDisplayName("CenterMarginInfo", text)) text.clear();
    // A text without "%s" is shown as it stands.
    if (const size_t at = text.find(u"%s"); at != std::u16string::npos) text.replace(at, 2, number);
  }
  SetDlgItemTextW(GetDialogWindow(), GetControlId(), text.c_str());
  RefreshShowState();
  return true;
}

// --- CSpinEditBox_SheetsPerSubsets ----------------------------------------------------------

std::u16string CSpinEditBox_SheetsPerSubsets::GetDisplayText() {
  // The suffix has to be set before the base class composes the text.
  SetLabelSuffixId(0);
  return CCtrlBase::GetDisplayText();
}

LRESULT CSpinEditBox_SheetsPerSubsets::OnKillFocus(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  std::u16string old;
  // Read before the base handler runs, because that may store the newly typed value, and the old
  // one is needed if the user declines.
  if (FAILED(data->GetOptionWide("SheetsPerSubsets", old))) old.clear();
  const LRESULT result = CEditBox_Value::OnKillFocus(message);
  if (!IsSheetsPerSubsetsOverLimit(data)) return result;
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  CCstMessage_08 box(data, libraries, GetDialogWindow());
  std::string sheets;
  if (FAILED(data->GetOptionString("SheetsPerSubsets", sheets))) sheets.clear();
  CWhyCstInfo why;
  // The message names the new sheet count as the change and the three booklet settings as what it
  // conflicts with.
  why.AddCstOption("SheetsPerSubsets", sheets, kCstSelectionChange);
  why.AddCstOption("PageLayout", "Booklet", 0);
  why.AddCstOption("Divide", "CustomSubsets", 0);
  why.AddCstOption("BookletFinishing", "FoldAndStaple", 0);
  CFinalSolutionsInfo solutions;
  // These solutions only feed the message. The settings themselves are written further down, once
  // the user agrees.
  solutions.SetSolution("BookletFinishing", "Off");
  solutions.SetSolution("FoldingType", "Off");
  CCstMessage::Settings changes;
  for (const auto& change : solutions.GetList())
    changes.push_back({change.feature, change.option, 0});
  if (box.ShowMessage("SheetsPerSubsets", sheets, why.GetConstrainingSettings(), changes)) {
    data->SetOptionString("BookletFinishing", "Off");
    data->SetOptionString("FoldingType", "Off");
    PostMessageW(GetDialogWindow(), 0x8001, 0, 0);
  } else {
    // On refusal both the visible text and the stored value go back, as restoring one alone would
    // leave them disagreeing.
    SetDlgItemTextW(GetDialogWindow(), GetControlId(), old.c_str());
    data->SetOptionWide("SheetsPerSubsets", old);
  }
  return result;
}

}  // namespace Qvpf
