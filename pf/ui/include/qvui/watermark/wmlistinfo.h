// pf/ui/include/qvui/watermark/wmlistinfo.h - the watermark names as a list of choices
// Entry 0 is the bound feature's default option ("None" of "Watermark": no watermark),
// then the names of the watermark list, predefined first. The current entry follows
// "wmName"; choosing one loads that watermark into the wm* settings.
#pragma once

#include "qvui/controls/dspinfo.h"

#include <string>

namespace Qvpf {

class CWaterMarkList;

class CDspInfo_WaterMarkList : public CDspInfo_Select {
 public:
  /// Over the process-wide list.
  explicit CDspInfo_WaterMarkList(IDataMgr* data);
  CDspInfo_WaterMarkList(IDataMgr* data, CWaterMarkList* list);

  /// The entries anew when the list's names changed.
  bool RefreshOptionStates() override;
  /// The entry whose text is "wmName"; an unknown name resets the watermark settings.
  bool ReadValue() override;
  bool WriteValue() override { return false; }
  /// Loads the entry's watermark, then the constraint action of "Watermark" "None".
  bool SelectVisibleOption(CCstMessageCreator* creator, uint32_t visible) override;
  bool CollectOptions(std::vector<OptionEntry>& list) override;

  CWaterMarkList* GetWaterMarkList() const { return m_watermarks; }

 private:
  CWaterMarkList* m_watermarks;
  std::string m_valueFeature = "wmName";
};

}  // namespace Qvpf
