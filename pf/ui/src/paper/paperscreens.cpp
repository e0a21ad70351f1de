// pf/ui/src/paper/paperscreens.cpp - the paper, output and job screens
#include "qvui/paper/paperscreens.h"

#include "qvpf/datamgr.h"
#include "qvpf/forms.h"
#include "qvui/paper/trimwidth.h"
#include "qvui/screens/open_flag.h"
#include "win/error.h"

namespace Qvpf {

// Opens and closes several paper dialogs. Two of them set an "IsOpen" option to "True" before the
// base initialisation runs, and the destructors hand such an option to ClearOpenDialogSetting, so
// the mark lasts as long as the dialog object.
CDlgAdvancedTraySelection::~CDlgAdvancedTraySelection() {
  ClearOpenDialogSetting(*this, "IsOpenAdvancedTraySelection");
}

CDlgCustomForm::CDlgCustomForm(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
                               bool mayChange)
    : CDspDlg(info, data, templateName, mayChange) {
  // The form list comes from the device model manager of data, so without data m_forms is not
  // assigned here.
  if (data != nullptr) m_forms = CForm::GetInstance(data->GetDeviceModelMgr());
}

CDlgTrimmerSquareFold::~CDlgTrimmerSquareFold() {
  ClearOpenDialogSetting(*this, "IsOpenTrimmerSquareFoldDialog");
}

LRESULT CDlgTrimmerSquareFold::OnInitDialog(CMsgInfo& message) {
  if (IDataMgr* data = GetDataMgr(); data != nullptr)
    data->SetOptionString("IsOpenTrimmerSquareFoldDialog", "True");
  return CDspDlg::OnInitDialog(message);
}

// Returning 0 without EndDialog keeps the dialog open, which happens when validation fails or the
// trim setting cannot be read.
LRESULT CDlgTrimmerSquareFold::OnOK(CMsgInfo& message) {
  if (!Validate(message)) return 0;
  IDataMgr* data = GetDataMgr();
  std::string trim;
  if (data == nullptr || FAILED(data->GetOptionString("BookletTrim", trim))) return 0;
  // The long edge stays known for the conversion while trimming is off.
  int32_t edge = 0;
  if (trim == "On" && ReadStandardLongEdge(data, edge))
    data->SetOptionInt("TrimWidthLongEdgeSize", edge);
  return EndDialog(GetWindow(), IDOK);
}

CDlgPosterBooklet::~CDlgPosterBooklet() {
  ClearOpenDialogSetting(*this, "IsOpenPosterBookletDialog");
}

LRESULT CDlgPosterBooklet::OnInitDialog(CMsgInfo& message) {
  if (IDataMgr* data = GetDataMgr(); data != nullptr)
    data->SetOptionString("IsOpenPosterBookletDialog", "True");
  return CDspDlg::OnInitDialog(message);
}

}  // namespace Qvpf
