// pf/ui/include/qvui/watermark/wmscreens.h - the watermark and form screens
// The watermark/form tab and the watermark editor. For now they have their bases'
// behaviour.
#pragma once

#include "qvui/screens/dsptab.h"

namespace Qvpf {

class CTabWatermarkForm : public CDspTab {
 public:
  using CDspTab::CDspTab;
};

class CDlgEditWatermark : public CDspDlg {
 public:
  CDlgEditWatermark(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
                    bool mayChange)
      : CDspDlg(info, data, templateName, mayChange) {}
};

}  // namespace Qvpf
