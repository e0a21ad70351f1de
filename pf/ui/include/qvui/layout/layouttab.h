// pf/ui/include/qvui/layout/layouttab.h - the layout tab's option lists
// The image order shows the 2-up texts of its horizontal orders; the page layout lists
// its feature's options without "Booklet", which "BookletLayout" "On" forces.
#pragma once

#include "qvui/controls/dspinfo.h"

#include <string>
#include <utility>

namespace Qvpf {

class CDspInfo_ImageOrder : public CDspInfo_Select {
 public:
  CDspInfo_ImageOrder(IDataMgr* data, std::u16string regular, std::u16string converse)
      : CDspInfo_Select(data, nullptr),
        m_regular(std::move(regular)),
        m_converse(std::move(converse)) {}
  /// With "MultipleUp" "2Up", "Regular_Horz" and "Converse_Horz" show the 2-up texts.
  std::u16string GetOptionText(uint32_t index) const override;
  /// The base's states; a change too when "MultipleUp" went to or from "2Up", so that the
  /// box shows the other texts.
  bool RefreshOptionStates() override;

 private:
  bool IsTwoUp() const;

  std::u16string m_regular;
  std::u16string m_converse;
  bool m_twoUp = false;
};

class CDspInfo_PageLayout : public CDspInfo_Select {
 public:
  using CDspInfo_Select::CDspInfo_Select;
  /// The feature's options in description order, "Booklet" left out.
  bool CollectOptions(std::vector<OptionEntry>& list) override;
  /// "BookletLayout" "On" forces "Booklet"; otherwise the chosen option when it differs.
  bool WriteValue() override;
};

}  // namespace Qvpf
