// tests/pf/framework/feature/sample_features.h - features of the sample printer
// A reset host with the sample device installed on one core, its description compiled,
// the real core model over the host's core helper, the stand-in description model and a
// manager that answers the customisation switch and the description.
#pragma once

#include "../../support/compiled_description.h"
#include "qvpf/devicemodel.h"
#include "qvpf/feature.h"
#include "support/fake_devicemodelmgr.h"
#include "feature/sample_models.h"
#include "vnf/sample_desc.h"

#include "host/host.h"
#include "host/printcore.h"
#include "host/sample_device.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pftest {

/// The manager features are built for: the driver-customised switch, the description and
/// the current options that the description's macros read.
class SampleFeatureMgr : public FakeDeviceModelMgr {
 public:
  bool customized = true;
  Qvpf::CDeviceDescription_PlugIn* description = nullptr;
  std::map<std::string, std::string> options;
  bool IsDriverCustomized() override { return customized; }
  HRESULT GetOptionString(const std::string& feature, std::string& value) override {
    const auto it = options.find(feature);
    if (it == options.end()) return FakeDeviceModelMgr::GetOptionString(feature, value);
    value = it->second;
    return S_OK;
  }
  Qvpf::CDeviceDescription_PlugIn* GetDeviceDescription() override { return description; }
};

class SampleFeatureTest : public ::testing::Test {
 protected:
  explicit SampleFeatureTest(host::CoreDriver core = host::CoreDriver::Unidrv) : m_core(core) {}

  void SetUp() override {
    host::resetAll();
    host::installSampleDevice(m_core);
    const std::u16string path = vnftest::kSampleFolder + u"tq7140.vnf";
    m_desc = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(
        pftest::CompileDescriptionFiles(path));
    m_desc->SetFolder(path);
    m_manager.description = m_desc.get();

    IUnknown* unknown = host::createCoreHelper(host::kSamplePrinterName);
    ASSERT_NE(unknown, nullptr);
    const bool unidrv = m_core == host::CoreDriver::Unidrv;
    ASSERT_EQ(unknown->QueryInterface(unidrv ? IID_IPrintCoreHelperUni : IID_IPrintCoreHelperPS,
                                      reinterpret_cast<void**>(&m_helper)),
              S_OK);
    unknown->Release();
    if (unidrv) {
      m_container.CreateGpdModel(static_cast<IPrintCoreHelperUni*>(m_helper));
    } else {
      m_container.CreatePpdModel(static_cast<IPrintCoreHelperPS*>(m_helper));
    }
    auto model = std::make_unique<SampleDescriptionModel>(*m_desc);
    m_descModel = model.get();
    std::unique_ptr<Qvpf::CDeviceModel> base = std::move(model);
    ASSERT_TRUE(m_container.AddModel(Qvpf::kModelKeyPlugIn, base));
  }
  void TearDown() override {
    m_container.Reset();
    if (m_helper != nullptr) m_helper->Release();
  }

  /// A description feature, with the name from the description's string pool.
  std::unique_ptr<Qvpf::CFeature_PlugIn> PlugIn(const char* name) {
    Qvpf::VnfNodeHandle node;
    EXPECT_EQ(m_desc->FindKeywordValue(nullptr, &node, "*Feature:", name), S_OK) << name;
    return std::make_unique<Qvpf::CFeature_PlugIn>(&m_manager, &m_container,
                                                   m_desc->GetNodeValue(&node), node, 0);
  }

  /// The core helper's current option of \p feature.
  std::string CoreOption(const char* feature) {
    PCSTR option = nullptr;
    if (FAILED(m_helper->GetOption(nullptr, 0, feature, &option))) return "(failed)";
    return option;
  }

  /// The option names GetOptionArray answers.
  static std::vector<std::string> Options(Qvpf::CFeature& feature) {
    const char* const* names = nullptr;
    DWORD count = 0;
    if (FAILED(feature.GetOptionArray(&names, &count, 0))) return {"(failed)"};
    return std::vector<std::string>(names, names + count);
  }

  /// The text of an attribute answer, "(failed)" on failure.
  static std::string Attribute(Qvpf::CFeature& feature, const char* name) {
    DWORD type = 0, size = 0;
    const BYTE* value = nullptr;
    if (FAILED(feature.GetFeatureAttribute(name, &type, &value, &size))) return "(failed)";
    return reinterpret_cast<const char*>(value);
  }

  host::CoreDriver m_core;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> m_desc;
  SampleFeatureMgr m_manager;
  IPrintCoreHelper* m_helper = nullptr;
  Qvpf::CDeviceModelContainer m_container;
  SampleDescriptionModel* m_descModel = nullptr;
};

}  // namespace pftest
