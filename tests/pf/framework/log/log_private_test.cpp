// tests/pf/framework/log/log_private_test.cpp - dumps of the private settings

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

/// Current options and feature attributes (narrow texts).
class SettingsManager : public pftest::FakeDeviceModelMgr {
 public:
  std::map<std::string, std::string> options;
  std::map<std::pair<std::string, std::string>, std::string> attributes;

  HRESULT GetOption(const char* feature, const char** option) override {
    auto it = options.find(feature);
    if (it == options.end()) return E_FAIL;
    *option = it->second.c_str();
    return S_OK;
  }
  HRESULT GetFeatureAttribute(const char* feature, const char* keyword, DWORD* type,
                              const void** value, DWORD* size) override {
    auto it = attributes.find({feature, keyword});
    if (it == attributes.end()) return E_FAIL;
    *type = 5;
    *value = it->second.c_str();
    *size = static_cast<DWORD>(it->second.size() + 1);
    return S_OK;
  }
};

std::string Line(const std::string& name, const std::string& value) {
  return name + std::string(25 - name.size(), ' ') + "=  " + value + "\r\n";
}

class LogPrivateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    ASSERT_TRUE(WritePrivateProfileStringW(u"Log", u"Log", u"4", kCfgPath.c_str()));
    Qvpf::SetLogIniPath(kCfgPath);
  }
  static std::string Dump(SettingsManager& manager) {
    {
      Qvpf::CLog log(1);
      Qvpf::DumpPrivateDevmodeDm(log, manager);
    }
    std::ifstream in(host::hostPath(u"C:\\DEBUG_LOG\\DEBUG_LOG.txt"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(LogPrivateTest, DumpsFourSettingsAndReportsTheUnreadable) {
  SettingsManager m;
  m.options = {{"OutputBin", "Tray1"}, {"OutputColor", "Mono"}, {"BypassPaperType", "Plain"}};
  m.attributes[{"PDLKind", "DefaultOption"}] = "PCLXL";
  EXPECT_EQ(Dump(m), "<PrivateDevmode>\r\n" + Line("OutputBin", "Tray1") +
                         "Failed to get the setting of OutputMethod\r\n" +
                         Line("OutputColor", "Mono") + Line("BypassPaperType", "Plain"));
}

TEST_F(LogPrivateTest, PostScriptSkipsTheBypassPaperTypeAndSecretsAreNeverDumped) {
  SettingsManager m;
  m.options = {{"OutputBin", "Tray1"},
               {"OutputMethod", "PIN1234"},
               {"OutputColor", "Mono"},
               {"BypassPaperType", "Plain"}};
  m.attributes[{"PDLKind", "DefaultOption"}] = "PS";
  m.attributes[{"OutputMethod", "*Security:"}] = "Encrypt";
  const std::string text = Dump(m);
  EXPECT_EQ(text,
            "<PrivateDevmode>\r\n" + Line("OutputBin", "Tray1") + Line("OutputColor", "Mono"));
  EXPECT_EQ(text.find("PIN1234"), std::string::npos);
}

}  // namespace
