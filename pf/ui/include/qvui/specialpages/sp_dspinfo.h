// pf/ui/include/qvui/specialpages/sp_dspinfo.h - display information of the special-page paper
// CDspInfo_SPPaper shows a custom size with its width and length; CDspInfo_NoChange, used
// while several inserts or exceptions are edited at once, adds a first entry "NoChange"
// that stands for the feature's no-change flag ("SPPaperSize" -> "SPPaperSizeNoChange").
#pragma once

#include "qvui/controls/dspinfo.h"
#include "win/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Qvpf {

/// The UI string of the "NoChange" entry and of a paper summary without a line.
inline constexpr UINT kSPNoChangeText = 54210;

/// The option's display text; "SpecifySize" with "SPCustomPageWidth" and
/// "SPCustomPageLength" in millimetres (tenths / 10) as its inserts %1 and %2.
std::u16string SPOptionDisplayText(IDataMgr* data, const CDspInfo& info, uint32_t index,
                                   const std::u16string& text);

class CDspInfo_SPPaper : public CDspInfo_Select {
 public:
  using CDspInfo_Select::CDspInfo_Select;
  /// An empty object over \p data without a state source; the caller owns it.
  static CDspInfo_SPPaper* Create(IDataMgr* data) { return new CDspInfo_SPPaper(data, nullptr); }
  std::u16string GetOptionText(uint32_t index) const override;

 private:
  mutable std::u16string m_displayText;
};

class CDspInfo_NoChange : public CDspInfo_Select {
 public:
  using CDspInfo_Select::CDspInfo_Select;
  static CDspInfo_NoChange* Create(IDataMgr* data) { return new CDspInfo_NoChange(data, nullptr); }

  /// The binding of the base, then the flag's name.
  bool SetFeature(const std::string& name) override;
  /// The "NoChange" entry while the flag is "On", else the feature's option.
  bool ReadValue() override;
  /// The "NoChange" entry current: the flag to "On" (unless it is); another: the flag to
  /// "Off" and the option written as the base does.
  bool WriteValue() override;
  /// The "NoChange" entry raises the flag; another lowers it and is chosen through the
  /// constraint engine. \returns false for the current entry.
  bool SelectVisibleOption(CCstMessageCreator* creator, uint32_t visible) override;
  std::u16string GetOptionText(uint32_t index) const override;
  /// The "NoChange" entry (UI string 54210) first, then the feature's options.
  bool CollectOptions(std::vector<OptionEntry>& list) override;

  virtual const std::string& GetFlagName() const { return m_flag; }

 private:
  std::string m_flag;
  mutable std::u16string m_displayText;
};

/// Whether the list of key 0 is edited over several inserts or exceptions.
bool IsSPMultiEdit();

}  // namespace Qvpf
