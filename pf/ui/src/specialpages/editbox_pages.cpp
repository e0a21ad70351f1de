// pf/ui/src/specialpages/editbox_pages.cpp - the page-list box and its OK button
#include "qvui/specialpages/editbox_pages.h"

#include "qvpf/cst.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/specialpages/pagelist.h"
#include "win/user.h"

#include <vector>

namespace Qvpf {

// --- CEditBox_Pages ------------------------------------------------------------------------

CEditBox_Pages::~CEditBox_Pages() {
  // The display information goes before the handler it reads its state from.
  SetDspInfo(nullptr);
}

bool CEditBox_Pages::Init(CToolTip* tip) {
  if (!CCtrlBase::Init(tip)) return false;
  // A repeated Init keeps the existing handler and display information instead of replacing them.
  if (m_handler != nullptr) return true;
  m_handler =
      std::make_unique<CCstHandler_InsertOptions>(GetDataMgr()->GetCstHandler(), GetDataMgr());
  // The handler must exist first: the display information receives only its raw pointer, while
  // m_handler keeps the ownership.
  SetDspInfo(new CDspInfo_Pages(GetDataMgr(), m_handler.get()));
  return true;
}

void CEditBox_Pages::RefreshShowState() {
  // The clearing comes before the base refresh, so that the refresh already works on the emptied
  // setting.
  ClearPagesBeforeFirstPage(GetDataMgr(), GetControlWindow());
  CEditBox::RefreshShowState();
}

bool CEditBox_Pages::Update() {
  const bool result = CEditBox::Update();
  RefreshShowState();
  return result;
}

bool CEditBox_Pages::IsValid() {
  CDspInfo* info = GetDspInfo();
  // Without display information there is nothing to check against, so the box does not hold up OK.
  if (info == nullptr) return true;
  return IsPageListValidAtOk(*info, GetChecker(), GetDialogWindow(), GetControlId());
}

LRESULT CEditBox_Pages::OnCommand(CMsgInfo& message) {
  if (message.GetMessage() != WM_COMMAND) return 0;
  // For WM_COMMAND from a control the high word carries the notification code; codes other than
  // these two return 0.
  switch (HIWORD(message.GetWParam())) {
    case EN_KILLFOCUS: return OnKillFocus(message);
    case EN_CHANGE: return ApplyTextToFeature(message);
  }
  return 0;
}

LRESULT CEditBox_Pages::ApplyTextToFeature(CMsgInfo&) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  // A missing or negative limit becomes 0. With a limit of 5 the buffer has 6 places, the last for
  // the null; with 0 there is room for the null alone and the text reads as empty.
  const int32_t limit = info->GetMaxLength() > 0 ? info->GetMaxLength() : 0;
  std::vector<WCHAR> buffer(static_cast<size_t>(limit) + 1, 0);
  GetDlgItemTextW(GetDialogWindow(), GetControlId(), buffer.data(), limit + 1);
  const std::u16string text = buffer.data();
  EnableWindow(GetDlgItem(GetDialogWindow(), IDOK), text.empty() ? FALSE : TRUE);
  HWND edit = GetControlWindow();
  if (IsValueInRange(text)) {
    // Text equal to what is already held is not set again.
    if (text != info->GetText()) info->SetText(text);
  } else {
    SendMessageW(edit, EM_UNDO, 0, 0);
  }
  // Emptied after every change, so that EM_UNDO takes back just the latest refused edit and cannot
  // reach past text accepted earlier.
  SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  return 1;
}

LRESULT CEditBox_Pages::OnKillFocus(CMsgInfo&) {
  if (CDspInfo* info = GetDspInfo())
    CommitPageListText(*info, GetChecker(), GetDialogWindow(), GetControlId());
  return 1;
}

int32_t CEditBox_Pages::ValidatePages(const std::u16string& text) {
  CDspInfo* info = GetDspInfo();
  // Without display information the range is 0 to 0, so any page number above 0 is out of range.
  if (info == nullptr) return ValidatePageList(text, GetChecker(), 0, 0);
  return ValidatePageList(text, GetChecker(), info->GetMinPage(), info->GetMaxPage());
}

void CEditBox_Pages::ShowPagesMessage(int32_t code) {
  ShowPageListMessage(code, GetDataMgr(), GetFeatureName(), GetDialogWindow());
}

// --- CButton_AddSPPages ----------------------------------------------------------------------

void CButton_AddSPPages::RefreshShowState() {
  // The base state is the starting value. The tests below override it, and hidden wins over
  // disabled because it is tested first.
  int32_t state = PageListOkState(GetDataMgr(), GetDialogWindow(), GetControlName(),
                                  CCtrlBase::GetShowState(nullptr));
  if (!IsAvailable())
    state = kDspHidden;
  else if (GetUIInfo() != nullptr && !GetUIInfo()->MayChangeSettings())
    state = kDspDisabled;
  SetShowState(state, nullptr);
}

}  // namespace Qvpf
