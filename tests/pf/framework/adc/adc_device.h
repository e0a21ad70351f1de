// tests/pf/framework/adc/adc_device.h - the sample printer with its device-configuration
// libraries
// The network and local libraries (platform/outside/adc) are installed into the sample's
// driver folder under the names its description gives; host/adcdevice.h scripts the device
// behind them. AdcMapTest puts the mapping over a settings map (the options, keywords and
// paper dimensions a case needs) and the network channel over the scripted device.
#pragma once

#include "sample_datamgr.h"
#include "sample_printer.h"
#include "support/fake_cst_handler.h"
#include "support/sample_manager.h"
#include "support/settings_mgr.h"

#include "qvpf/adcif.h"
#include "qvpf/codepage.h"
#include "qvpf/cst.h"
#include "qvpf/cst_handler.h"
#include "qvpf/datamgr.h"
#include "qvpf/layouthandler.h"
#include "qvpf/reshandler.h"

#include "host/adcdevice.h"
#include "host/messagebox.h"
#include "host/module.h"
#include "host/sample_device.h"
#include "host/spooler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace adctest {

inline constexpr char16_t kNetLibrary[] = u"tq7140adc.dll";
inline constexpr char16_t kLocalLibrary[] = u"tq7140ladc.dll";

/// The Windows path of \p name in the driver folder, narrow.
inline std::string DriverFile(std::u16string_view name) {
  return Qvpf::WideToAnsi(std::u16string(host::kDriverFolder) + u"\\" + std::u16string(name));
}

/// Installs the network library (and the local one, or its form without PiIGetDataString)
/// into the sample's driver folder.
inline void InstallAdcLibraries(bool localWithData = true) {
  ASSERT_FALSE(
      host::installDriverLibrary(host::kSamplePrinterName, QV_ADC_NET_BUILT, kNetLibrary).empty());
  ASSERT_FALSE(host::installDriverLibrary(host::kSamplePrinterName,
                                          localWithData ? QV_ADC_LOCAL_BUILT
                                                        : QV_ADC_LOCAL_NODATA_BUILT,
                                          kLocalLibrary)
                   .empty());
}

/// A settings map that also answers HasOption from its option lists and the binary
/// "PaperDimension" of "PaperSize" options from `dimensions`.
class MapSettings : public pftest::SettingsMgr {
 public:
  std::map<std::string, std::vector<int32_t>> dimensions;  // PaperSize option -> {w, l}

  int32_t HasOption(const char* feature, const char* option) override {
    return HasOption(std::string(feature), std::string(option));
  }
  int32_t HasOption(const std::string& feature, const std::string& option) override {
    const auto it = optionNames.find(feature);
    return it != optionNames.end() &&
                   std::find(it->second.begin(), it->second.end(), option) != it->second.end()
               ? 1
               : 0;
  }
  HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                             DWORD* type, const BYTE** value, DWORD* size) override {
    if (std::string(feature) == "PaperSize" && std::string(keyword) == "PaperDimension") {
      const auto it = dimensions.find(option);
      if (it == dimensions.end()) return E_FAIL;
      *type = 9;
      *value = reinterpret_cast<const BYTE*>(it->second.data());
      *size = static_cast<DWORD>(it->second.size() * sizeof(int32_t));
      return S_OK;
    }
    return SettingsMgr::GetOptionAttribute(feature, option, keyword, type, value, size);
  }
};

/// A constraint handler that hides (state 10) the options listed per feature.
class HidingCst : public pftest::FakeCstHandler {
 public:
  std::map<std::string, std::vector<std::string>> hidden;
  bool GetConstrainedOptions(UINT_PTR, DWORD, const char* feature,
                             Qvpf::CCstOptionsInfo& info) override {
    const auto it = hidden.find(feature != nullptr ? feature : "");
    if (it != hidden.end())
      for (const std::string& option : it->second) info.AddOption(option, Qvpf::kCstHide, "");
    return true;
  }
};

/// The sample printer with the libraries installed, the network channel bound to its
/// library and the device opened, and a data manager over a settings map.
class AdcMapTest : public pftest::SamplePrinterTest {
 protected:
  void SetUp() override {
    SamplePrinterTest::SetUp();
    InstallAdcLibraries();
    ASSERT_TRUE(m_net.SetLibrary(DriverFile(kNetLibrary).c_str()));
    m_handle = m_net.OpenDevice("", "", 0);
    ASSERT_NE(m_handle, nullptr);
    m_settings.printer = m_printer;
    m_data.SetDeviceModelMgr(&m_settings);
    m_data.SetCstHandler(&m_cst);
    host::adcNetwork().calls.clear();
  }

  Qvpf::CADCIFNet m_net;
  void* m_handle = nullptr;
  MapSettings m_settings;
  HidingCst m_cst;
  Qvpf::CDataMgr m_data;
};

/// The sample's data manager with settings and keywords a test puts over it: an entry in
/// `options` answers GetOptionString (and takes SetOptionString), an entry in `keywords`
/// answers GetKeywordString (an empty text: the keyword is missing).
class RunDataMgr : public pftest::SampleDataMgr {
 public:
  std::map<std::string, std::string> options;
  std::map<std::string, std::string> keywords;

  HRESULT GetOptionString(const std::string& feature, std::string& option) override {
    if (const auto it = options.find(feature); it != options.end()) {
      option = it->second;
      return S_OK;
    }
    return SampleDataMgr::GetOptionString(feature, option);
  }
  HRESULT SetOptionString(const std::string& feature, const std::string& option) override {
    if (const auto it = options.find(feature); it != options.end()) {
      it->second = option;
      return S_OK;
    }
    return SampleDataMgr::SetOptionString(feature, option);
  }
  HRESULT GetKeywordString(const std::string& keyword, std::string& value) override {
    if (const auto it = keywords.find(keyword); it != keywords.end()) {
      if (it->second.empty()) return E_FAIL;
      value = it->second;
      return S_OK;
    }
    return SampleDataMgr::GetKeywordString(keyword, value);
  }
};

/// The sample behind a data manager (its manager, constraint handler, layout and resource
/// libraries), with the device-configuration libraries installed.
class AdcRunTest : public pftest::SampleManagerTest {
  using Base = pftest::SampleManagerTest;

 protected:
  void SetUp() override {
    Base::SetUp();
    if (HasFatalFailure()) return;
    InstallAdcLibraries();
    m_cst.reset(Qvpf::CCstHandler::Create(m_desc.get(), &m_mgr));
    ASSERT_NE(m_cst, nullptr);
    ASSERT_TRUE(m_layout.Init(m_desc.get(), &m_mgr));
    m_resources = std::make_unique<Qvpf::CResourceHandler>(vnftest::kSampleFolder);
    m_data.SetDeviceModelMgr(&m_mgr);
    m_data.SetLayoutHandler(&m_layout);
    m_data.SetCstHandler(m_cst.get());
    m_data.SetResourceHandler(m_resources.get());
    m_data.description = m_desc.get();
  }
  void TearDown() override {
    m_cst.reset();
    Base::TearDown();
  }
  std::string Option(const std::string& feature) {
    std::string option;
    m_data.GetOptionString(feature, option);
    return option;
  }
  /// Moves the sample printer to \p port and opens it again.
  void SetPort(std::u16string_view port) {
    auto setup = host::printer(host::kSamplePrinterName);
    ASSERT_TRUE(setup.has_value());
    setup->portName = port;
    host::addPrinter(*setup);
  }
  /// Calls of the network library named \p name.
  std::vector<host::AdcCall> Calls(const std::string& name) {
    std::vector<host::AdcCall> out;
    for (const auto& call : host::adcNetwork().calls)
      if (call.name == name) out.push_back(call);
    return out;
  }

  std::unique_ptr<Qvpf::ICstHandler> m_cst;
  Qvpf::CLayoutHandler m_layout;
  std::unique_ptr<Qvpf::CResourceHandler> m_resources;
  RunDataMgr m_data;
};

}  // namespace adctest
