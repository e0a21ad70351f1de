// pf/ui/src/controls/listview.cpp - the base of the list-view controls
#include "qvui/controls/listview.h"

#include "qvui/controls/dspinfo.h"

namespace Qvpf {

int CListView::OnInitDone() {
  Update();
  return 0;
}

uint8_t CListView::GetChangeFlags() {
  uint8_t flags = 0;
  if (RebindFeature()) flags |= kChangeFeature;
  if (GetDspInfo() != nullptr && GetDspInfo()->RefreshState()) flags |= kChangeState;
  return flags;
}

}  // namespace Qvpf
