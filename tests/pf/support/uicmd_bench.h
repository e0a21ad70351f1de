// tests/pf/support/uicmd_bench.h - the UI commands over the sample
// The screen bench's sample behind a data manager that records what the commands ask
// of it (snapshots taken, silent choices, binary writes) and can answer the tabs of a
// sheet kind with a chosen list, as another printer's description would. Settings are
// read and set through it; the defaults bench's rules are off until a test switches
// "UICmdBench" on. The UI command tests use it.
#pragma once

#include "screen_bench.h"

#include "qvpf/codepage.h"

#include <list>
#include <map>
#include <string>
#include <vector>

namespace pftest {

class UICmdDataMgr : public ScreenDataMgr {
 public:
  int snapshots = 0;
  std::vector<std::string> silentChoices;              ///< "feature=option", in order
  std::vector<std::string> binaryWrites;               ///< the features written with SetBinaryValue
  std::map<std::string, std::list<std::string>> tabs;  ///< EnumTabs answers by sheet kind

  std::unique_ptr<Qvpf::OptionSnapshot> GetOptionSnapshot() override {
    ++snapshots;
    return ScreenDataMgr::GetOptionSnapshot();
  }
  bool ApplyConstraintActionSilently(const char* feature, const char* option,
                                     Qvpf::ICstHandler* handler) override {
    silentChoices.push_back(std::string(feature) + "=" + option);
    return ScreenDataMgr::ApplyConstraintActionSilently(feature, option, handler);
  }
  HRESULT SetBinaryValue(const std::string& feature, const BYTE* data, DWORD size) override {
    binaryWrites.push_back(feature);
    return ScreenDataMgr::SetBinaryValue(feature, data, size);
  }
  bool EnumTabs(const std::string& kind, std::list<std::string>& names) override {
    const auto it = tabs.find(kind);
    if (it == tabs.end()) return ScreenDataMgr::EnumTabs(kind, names);
    names.insert(names.end(), it->second.begin(), it->second.end());
    return true;
  }
};

class UICmdBenchTest : public ScreenBenchTest {
 protected:
  void SetUp() override {
    ScreenBenchTest::SetUp();
    if (HasFatalFailure()) return;
    Wire(m_ud);
  }

  /// \p data over the sample's manager, rules, layout and libraries.
  void Wire(UICmdDataMgr& data) {
    data.SetDeviceModelMgr(&m_mgr);
    data.SetLayoutHandler(&m_layout);
    data.SetCstHandler(m_cst.get());
    data.SetResourceHandler(m_resources.get());
    data.description = m_desc.get();
  }

  /// Sets a setting directly (no rules); a text feature takes \p option as its text.
  void Put(const char* feature, const std::string& option) {
    ASSERT_EQ(m_ud.SetOptionString(feature, option), S_OK) << feature << "=" << option;
  }
  void PutText(const char* feature, const std::u16string& text) {
    ASSERT_EQ(m_ud.SetOptionWide(feature, text), S_OK) << feature;
  }
  std::string Now(const char* feature) {
    std::string value;
    return SUCCEEDED(m_ud.GetOptionString(feature, value)) ? value : "(failed)";
  }
  std::string NowText(const char* feature) {
    std::u16string value;
    return SUCCEEDED(m_ud.GetOptionWide(feature, value)) ? Qvpf::WideToUtf8(value) : "(failed)";
  }

  UICmdDataMgr m_ud;
};

}  // namespace pftest
