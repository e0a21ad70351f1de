// pf/ui/src/screens/open_flag.cpp - the open-dialog settings cleared at destruction
#include "qvui/screens/open_flag.h"

#include "qvpf/datamgr.h"

namespace Qvpf {

void ClearOpenDialogSetting(CDspBase& screen, const char* setting) {
  if (IDataMgr* data = screen.GetDataMgr()) data->SetOptionString(setting, "False");
}

}  // namespace Qvpf
