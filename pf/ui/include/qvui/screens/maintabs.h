// pf/ui/include/qvui/screens/maintabs.h - the main tab pages of the printer's sheet
// The paper/output, basic and general tabs and the edge-erase page of a modal sheet. For
// now they have the behaviour of their bases; the general and basic tabs always want
// tool tips. CTabTrayOutput is a plain tab that always wants tool tips.
#pragma once

#include "qvui/screens/dsptab.h"

namespace Qvpf {

class CTabPaperOutput : public CDspTab {
 public:
  using CDspTab::CDspTab;
};

class CTabBasic : public CDspTab {
 public:
  using CDspTab::CDspTab;
  /// True whatever "pfsst_UseToolTip" says.
  bool IsToolTipEnabled() override { return true; }
};

class CTabGeneral : public CDspTab {
 public:
  using CDspTab::CDspTab;
  /// True whatever "pfsst_UseToolTip" says.
  bool IsToolTipEnabled() override { return true; }
};

class CTabTrayOutput : public CDspTab {
 public:
  using CDspTab::CDspTab;
  /// True whatever "pfsst_UseToolTip" says.
  bool IsToolTipEnabled() override { return true; }
};

class CPropPageEdgeErase : public CDspPropPage {
 public:
  using CDspPropPage::CDspPropPage;
};

}  // namespace Qvpf
