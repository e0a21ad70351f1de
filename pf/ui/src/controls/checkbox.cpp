// pf/ui/src/controls/checkbox.cpp - check boxes
#include "qvui/controls/checkbox.h"

#include "qvpf/cst_message.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/dspinfo.h"

namespace Qvpf {

// Options may be named "On"/"Off" or "True"/"False"; the first match in option order wins. Without
// feature information or a matching name the answer is index 0.
uint32_t CCheckBox::FindStateOption(bool set) const {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 0;
  const char* first = set ? "On" : "Off";
  const char* second = set ? "True" : "False";
  for (uint32_t i = 0; i < info->GetOptionCount(); ++i) {
    const std::string name = info->GetOptionName(i);
    if (name == first || name == second) return i;
  }
  return 0;
}

int CCheckBox::OnInitDone() {
  Update();
  return 0;
}

void CCheckBox::UpdateState() {
  const CDspInfo* info = GetDspInfo();
  // The box is checked by comparing indices, so it always shows the stored option, even after a
  // refused click.
  const bool set = info != nullptr && info->GetCurrentIndex() == FindStateOption(true);
  CheckDlgButton(GetDialogWindow(), GetControlId(), set ? BST_CHECKED : BST_UNCHECKED);
  RefreshShowState();
}

LRESULT CCheckBox::OnCommand(CMsgInfo& message) {
  const bool set = IsDlgButtonChecked(GetDialogWindow(), GetControlId()) == BST_CHECKED;
  if (CDspInfo* info = GetDspInfo()) {
    std::u16string libraries;
    GetDataMgr()->GetResourceDllNames(u"String", libraries);
    CCstMessageCreator creator(GetDataMgr(), libraries, GetDialogWindow());
    // SelectVisibleOption wants a position among the visible options: with option 0 hidden, option
    // 1 is at position 0.
    info->SelectVisibleOption(&creator, info->CountVisibleOptions(FindStateOption(set)));
  }
  message.RequestUpdate();
  return 1;
}

}  // namespace Qvpf
