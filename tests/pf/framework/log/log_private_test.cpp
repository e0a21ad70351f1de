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
#include <tuple>

namespace log_private_test {

// SetUp writes the log switch into this file and hands the same path to SetLogIniPath, so both
// uses have to name one file.
const std::u16string kCfgPath = std::u16string(host::kDriverFolder) + u"\\tq7140.cfg";

/// Current options and feature attributes (narrow texts) that both fakes answer from.
struct Settings {
  std::map<std::string, std::string> options;
  std::map<std::pair<std::string, std::string>, std::string> attributes;

  // The returned pointer refers to the text held in the map, so it stays valid while the Settings
  // object lives and is not changed. A feature that is not listed gives E_FAIL and leaves *option
  // as it was.
  HRESULT Option(const char* feature, const char** option) const {
    auto it = options.find(feature);
    if (it == options.end()) return E_FAIL;
    *option = it->second.c_str();
    return S_OK;
  }
  // The size counts the closing zero, so "PS" is reported with 3 bytes. As with Option, the value
  // points into the map, and a missing pair gives E_FAIL with the outputs untouched.
  HRESULT Attribute(const char* feature, const char* keyword, DWORD* type, const BYTE** value,
                    DWORD* size) const {
    auto it = attributes.find({feature, keyword});
    if (it == attributes.end()) return E_FAIL;
    *type = 5;
    *value = reinterpret_cast<const BYTE*>(it->second.c_str());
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
    return m_s.Attribute(feature, keyword, type, value, size);
  }

 private:
  const Settings& m_s;
};

// Answers from the same Settings as SettingsManager, but under the plug-in model's method name
// QueryFeatureByName. It keeps a reference, so the Settings must outlive it.
class SettingsModel : public Qvpf::CDeviceModel {
 public:
  explicit SettingsModel(const Settings& s) : m_s(s) {}
  HRESULT GetOption(const char* feature, const char** option) override {
    return m_s.Option(feature, option);
  }
  HRESULT QueryFeatureByName(const char* feature, const char* keyword, DWORD* type,
                             const BYTE** value, DWORD* size) override {
    return m_s.Attribute(feature, keyword, type, value, size);
  }

 private:
  const Settings& m_s;
};

// The name may have at most 25 characters, since the subtraction is unsigned. "OutputBin" has 9
// and is followed by 16 spaces.
std::string Line(const std::string& name, const std::string& value) {
  return name + std::string(25 - name.size(), ' ') + "=  " + value + "\r\n";
}

struct DumpCase {
  const char* name;
  Settings settings;
  std::string expected;  // the dump after "<PrivateDevmode>"
  const char* secret;    // a text that never shows, or null
};

// In the first case OutputMethod has no option, so its line turns into the failure text and the
// dump goes on. In the second, "PS" drops BypassPaperType, and the "Encrypt" attribute drops
// OutputMethod without a failure text.
const DumpCase kDumps[] = {
    {"UnreadableIsReported",
     {{{"OutputBin", "Tray1"}, {"OutputColor", "Mono"}, {"BypassPaperType", "Plain"}},
      {{{"PDLKind", "DefaultOption"}, "PCLXL"}}},
     Line("OutputBin", "Tray1") + "Failed to get the setting of OutputMethod\r\n" +
         Line("OutputColor", "Mono") + Line("BypassPaperType", "Plain"),
     nullptr},
    {"PostScriptSkipsBypassPaperTypeAndSecrets",
     {{{"OutputBin", "Tray1"},
       {"OutputMethod", "PIN1234"},
       {"OutputColor", "Mono"},
       {"BypassPaperType", "Plain"}},
      {{{"PDLKind", "DefaultOption"}, "PS"}, {{"OutputMethod", "*Security:"}, "Encrypt"}}},
     Line("OutputBin", "Tray1") + Line("OutputColor", "Mono"),
     "PIN1234"},
};

/// A dump case through the plug-in model (true) or the manager (false).
class LogPrivateTest : public ::testing::TestWithParam<std::tuple<bool, DumpCase>> {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    // A non-zero switch is needed, or no log file would be opened and the dump would read back
    // empty.
    ASSERT_TRUE(WritePrivateProfileStringW(u"Log", u"Log", u"4", kCfgPath.c_str()));
    Qvpf::SetLogIniPath(kCfgPath);
  }
  std::string Dump(bool throughModel, const Settings& settings) {
    {
      // The inner block destroys the log object before the file is read back below.
      Qvpf::CLog log(1);
      if (throughModel) {
        SettingsModel model(settings);
        Qvpf::DumpPrivateDevmode(log, model);
      } else {
        SettingsManager manager(settings);
        Qvpf::DumpPrivateDevmodeDm(log, manager);
      }
    }
    std::ifstream in(host::hostPath(u"C:\\DEBUG_LOG\\DEBUG_LOG.txt"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_P(LogPrivateTest, DumpsTheFourSettings) {
  const auto& [throughModel, c] = GetParam();
  const std::string text = Dump(throughModel, c.settings);
  EXPECT_EQ(text, "<PrivateDevmode>\r\n" + c.expected);
  // Checked apart from the equality, so that a secret copied into the expected text by mistake
  // would still fail the test.
  if (c.secret != nullptr) {
    EXPECT_EQ(text.find(c.secret), std::string::npos);
  }
}

// Two sources times two cases give four tests, with names such as "Manager_UnreadableIsReported".
INSTANTIATE_TEST_SUITE_P(Sources, LogPrivateTest,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kDumps)),
                         [](const auto& i) {
                           return std::string(std::get<0>(i.param) ? "PlugInModel" : "Manager") +
                                  "_" + std::get<1>(i.param).name;
                         });

}  // namespace log_private_test
