// pf/ui/include/qvui/controls/listview.h - the base of the list-view controls
// Only rebinding and display-state changes count; the list notifications are answered and
// left to the subclasses.
#pragma once

#include "qvui/controls/ctrlbase.h"

#include <string>

namespace Qvpf {

class CListView : public CCtrlBase {
 public:
  CListView(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
            int32_t suffixId = 3)
      : CCtrlBase(owner, data, dialog, name, suffixId) {}

  int OnInitDone() override;
  LRESULT OnClick(CMsgInfo&) override { return TRUE; }
  LRESULT OnDblClk(CMsgInfo&) override { return TRUE; }
  LRESULT OnItemChanged(CMsgInfo&) override { return TRUE; }
  /// Bits 1 and 2 only: the option states are never read again.
  uint8_t GetChangeFlags() override;
};

}  // namespace Qvpf
