// tests/pf/support/fixed_option_states.h - option states of a test's own
// A display-information object of an option list whose option states are given by the
// test, as the rules could give them, for the owner-drawn lists and combo boxes.
#pragma once

#include "qvui/controls/dspinfo.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace pftest {

class FixedStates : public Qvpf::CDspInfo_Select {
 public:
  FixedStates(Qvpf::IDataMgr* data, std::vector<int32_t> states)
      : CDspInfo_Select(data, nullptr), m_states(std::move(states)) {}
  bool RefreshOptionStates() override {
    for (size_t i = 0; i < m_options.size() && i < m_states.size(); ++i)
      m_options[i].state = m_states[i];
    return false;
  }

 private:
  std::vector<int32_t> m_states;
};

}  // namespace pftest
