// pf/ui/src/controls/statictext.cpp - static texts
#include "qvui/controls/statictext.h"

#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/dspinfo.h"
#include "win/error.h"

#include <vector>

namespace Qvpf {

// Keeps read-only texts of a dialog in step with the current option settings. OnInitDone runs
// Update once for the first display, and Update looks for changes, refreshes the text or the
// display information, and finishes with RefreshShowState. The description text keeps a copy of
// what it last showed, so a change is detected by comparing texts.
CStaticText::CStaticText(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                         const std::string& templateName, int32_t suffixId)
    : CCtrlBase(owner, data, dialog, name, suffixId), m_templateName(templateName) {}

int CStaticText::OnInitDone() {
  Update();
  return 0;
}

bool CStaticText::Update() {
  // The label is rewritten only when a change is flagged, while visibility is refreshed on every
  // call.
  if (GetChangeFlags() != 0) SetLabelText();
  RefreshShowState();
  return true;
}

uint8_t CStaticTextDescription::GetChangeFlags() {
  uint8_t flags = CCtrlBase::GetChangeFlags();
  std::string option;
  if (FAILED(GetDataMgr()->GetOptionString(GetFeatureName(), option))) return flags;
  std::u16string description;
  std::vector<std::string> values;
  // A failed lookup or an empty list leaves description empty, so the text of the previous option
  // is cleared instead of staying on screen.
  if (SUCCEEDED(
          GetDataMgr()->GetOptionKeywordValue(GetFeatureName(), option, "*Description:", values)) &&
      !values.empty())
    description = Utf8ToWide(values.front());
  if (description != GetShownText()) {
    // Storing the new text makes the next call compare equal and report no further change.
    SetShownText(description);
    flags |= kChangeFeature;
  }
  return flags;
}

bool CStaticText_Units::Update() {
  GetChangeFlags();
  std::string units;
  GetDataMgr()->GetOptionString("Units", units);
  int32_t id = 0;
  if (units == "Millimeter")
    id = kUnitMillimeterStringId;
  else if (units == "Inches")
    id = kUnitInchesStringId;
  else if (units == "Point")
    id = kUnitPointStringId;
  std::u16string text;
  // An option other than the three units keeps id at 0 and blanks the control.
  if (id == 0 || !GetDataMgr()->LoadString(static_cast<UINT>(id), text)) text.clear();
  SetDlgItemTextW(GetDialogWindow(), GetControlId(), text.c_str());
  RefreshShowState();
  return true;
}

int CStaticControl::OnInitDone() {
  Update();
  return 0;
}

bool CStaticControl::Update() {
  GetChangeFlags();
  if (GetDspInfo() != nullptr) GetDspInfo()->RefreshState();
  RefreshShowState();
  return true;
}

}  // namespace Qvpf
