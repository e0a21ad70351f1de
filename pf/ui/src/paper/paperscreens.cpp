// pf/ui/src/paper/paperscreens.cpp - the paper, output and job screens
#include "qvui/paper/paperscreens.h"

#include "qvpf/datamgr.h"
#include "qvpf/forms.h"
#include "qvui/screens/open_flag.h"

namespace Qvpf {

CDlgAdvancedTraySelection::~CDlgAdvancedTraySelection() {
  ClearOpenDialogSetting(*this, "IsOpenAdvancedTraySelection");
}

CDlgCustomForm::CDlgCustomForm(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
                               bool mayChange)
    : CDspDlg(info, data, templateName, mayChange) {
  if (data != nullptr) m_forms = CForm::GetInstance(data->GetDeviceModelMgr());
}

CDlgTrimmerSquareFold::~CDlgTrimmerSquareFold() {
  ClearOpenDialogSetting(*this, "IsOpenTrimmerSquareFoldDialog");
}

CDlgPosterBooklet::~CDlgPosterBooklet() {
  ClearOpenDialogSetting(*this, "IsOpenPosterBookletDialog");
}

}  // namespace Qvpf
