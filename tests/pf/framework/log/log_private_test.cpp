// tests/pf/framework/log/log_private_test.cpp - dumps of the private settings, through the
// plug-in device model and through the manager

#include "qvpf/devicemodel.h"
#include "qvpf/log.h"

#include "win/profile.h"

#include "host/host.h"
#include "host/sample_device.h"

#include "support/fake_devicemodelmgr.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

const std::u16string kCfgPath = std::u16string(host::kDriverFolder) + u"\\tq7140.cfg";

/// Current options and feature attributes (narrow texts) that both fakes answer from.
struct Settings {
  std::map<std::string, std::string> options;
  std::map<std::pair<std::string, std::string>, std::string> attributes;

  HRESULT Option(const char* feature, const char** option) const {
    auto it = options.find(feature);
    if (it == options.end()) return E_FAIL;
    *option = it->second.c_str();
    return S_OK;
  }
  HRESULT Attribute(const char* feature, const char* keyword, DWORD* type, const void** value,
                    DWORD* size) const {
    auto it = attributes.find({feature, keyword});
    if (it == attributes.end()) return E_FAIL;
    *type = 5;
    *value = it->second.c_str();
    *size = static_cast<DWORD>(it->second.size() + 1);
    return S_OK;
  }
};

class SettingsManager : public pftest::FakeDeviceModelMgr {
 public:
  explicit SettingsManager(const Settings& s) : m_s(s) {}
  HRESULT GetOption(const char* feature, const char** option) override {
    return m_s.Option(feature, option);
  }
  HRESULT GetFeatureAttribute(const char* feature, const char* keyword, DWORD* type,
                              const BYTE** value, DWORD* size) override {
    const void* v = nullptr;
    HRESULT hr = m_s.Attribute(feature, keyword, type, &v, size);
    *value = static_cast<const BYTE*>(v);
    return hr;
  }

 private:
  const Settings& m_s;
};

class SettingsModel : public Qvpf::CDeviceModel {
 public:
  explicit SettingsModel(const Settings& s) : m_s(s) {}
  HRESULT GetOption(const char* feature, const char** option) override {
    return m_s.Option(feature, option);
  }
  HRESULT QueryFeatureByName(const char* feature, const char* keyword, DWORD* type,
                             const BYTE** value, DWORD* size) override {
    const void* v = nullptr;
    HRESULT hr = m_s.Attribute(feature, keyword, type, &v, size);
    *value = static_cast<const BYTE*>(v);
    return hr;
  }

 private:
  const Settings& m_s;
};

std::string Line(const std::string& name, const std::string& value) {
  return name + std::string(25 - name.size(), ' ') + "=  " + value + "\r\n";
}

class LogPrivateTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    ASSERT_TRUE(WritePrivateProfileStringW(u"Log", u"Log", u"4", kCfgPath.c_str()));
    Qvpf::SetLogIniPath(kCfgPath);
  }
  /// The dump through the plug-in model (parameter true) or the manager.
  std::string Dump() {
    {
      Qvpf::CLog log(1);
      if (GetParam()) {
        SettingsModel model(m_settings);
        Qvpf::DumpPrivateDevmode(log, model);
      } else {
        SettingsManager manager(m_settings);
        Qvpf::DumpPrivateDevmodeDm(log, manager);
      }
    }
    std::ifstream in(host::hostPath(u"C:\\DEBUG_LOG\\DEBUG_LOG.txt"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  Settings m_settings;
};

TEST_P(LogPrivateTest, DumpsFourSettingsAndReportsTheUnreadable) {
  m_settings.options = {
      {"OutputBin", "Tray1"}, {"OutputColor", "Mono"}, {"BypassPaperType", "Plain"}};
  m_settings.attributes[{"PDLKind", "DefaultOption"}] = "PCLXL";
  EXPECT_EQ(Dump(), "<PrivateDevmode>\r\n" + Line("OutputBin", "Tray1") +
                        "Failed to get the setting of OutputMethod\r\n" +
                        Line("OutputColor", "Mono") + Line("BypassPaperType", "Plain"));
}

TEST_P(LogPrivateTest, PostScriptSkipsTheBypassPaperTypeAndSecretsAreNeverDumped) {
  m_settings.options = {{"OutputBin", "Tray1"},
                        {"OutputMethod", "PIN1234"},
                        {"OutputColor", "Mono"},
                        {"BypassPaperType", "Plain"}};
  m_settings.attributes[{"PDLKind", "DefaultOption"}] = "PS";
  m_settings.attributes[{"OutputMethod", "*Security:"}] = "Encrypt";
  const std::string text = Dump();
  EXPECT_EQ(text,
            "<PrivateDevmode>\r\n" + Line("OutputBin", "Tray1") + Line("OutputColor", "Mono"));
  EXPECT_EQ(text.find("PIN1234"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Sources, LogPrivateTest, ::testing::Bool(),
                         [](const auto& i) { return i.param ? "PlugInModel" : "Manager"; });

}  // namespace
