// tests/pf/framework/feature/feature_system_test.cpp - OSType, CPUType, PluginType and the
// core-only feature
#include "qvpf/feature.h"

#include "feature/sample_features.h"
#include "host/module.h"
#include "host/system.h"
#include "win/error.h"
#include "win/system.h"

#include <gtest/gtest.h>

namespace feature_system_test {

using pftest::SampleFeatureTest;

// Checks features whose answer comes from the running system: the Windows version, the processor
// and the core driver. Each test first sets up the simulated host, then builds the feature on the
// fixture's manager and container and asks for its option. OptionOf folds a failed call into the
// text "(failed)", so unknown systems sit in the same tables as known ones. Further tests cover
// macro filtering of the option lists, refused writes and attributes, and how a core-only feature
// gets its type from its PPD group.
std::string OptionOf(Qvpf::CFeature& feature) {
  const char* option = nullptr;
  if (FAILED(feature.GetOption(&option))) return "(failed)";
  return option;
}

struct VersionCase {
  DWORD major, minor;
  const char* option;  // "(failed)" for an unknown kind
};
// Within major version 5 the minor number picks the name, and 5.3 has none. 6.1 still answers
// "WindowsVista".
constexpr VersionCase kVersions[] = {
    {4, 0, "(failed)"}, {5, 0, "Windows2000"},  {5, 1, "WindowsXP"},         {5, 2, "Windows2003"},
    {5, 3, "(failed)"}, {6, 1, "WindowsVista"}, {10, 0, "Windows10OrLater"},
};

// SampleFeatureTest is already a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class OSTypeTest : public SampleFeatureTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(OSTypeTest, NamesTheWindowsVersion) {
  // Set before the feature is built, so the test holds whether the version is read at construction
  // or on the call.
  host::setOsVersion(GetParam().major, GetParam().minor, 1000);
  Qvpf::CFeature_OSType feature(&m_manager, &m_container);
  EXPECT_EQ(OptionOf(feature), GetParam().option);
  const char* option = nullptr;
  // No DEVMODE is passed, yet the call must succeed for exactly the versions that have a name.
  // Only success is compared here, not the text.
  EXPECT_EQ(SUCCEEDED(feature.GetOptionInDevmode(nullptr, 0, &option)),
            std::string(GetParam().option) != "(failed)");
}

// Builds names such as V5_1 for {5, 1}; gtest allows no dot in a test name.
INSTANTIATE_TEST_SUITE_P(Versions, OSTypeTest, ::testing::ValuesIn(kVersions), [](const auto& i) {
  return "V" + std::to_string(i.param.major) + "_" + std::to_string(i.param.minor);
});

struct CpuCase {
  const char* name;
  WORD architecture;
  const char* option;
};
// Only x86 and AMD64 have an option. Other architectures must fail and not fall back to a near
// match.
constexpr CpuCase kCpus[] = {
    {"X86", PROCESSOR_ARCHITECTURE_INTEL, "Intelx86"},
    {"AMD64", PROCESSOR_ARCHITECTURE_AMD64, "AMD64"},
    {"ARM64", PROCESSOR_ARCHITECTURE_ARM64, "(failed)"},
    {"IA64", PROCESSOR_ARCHITECTURE_IA64, "(failed)"},
};

class CPUTypeTest : public SampleFeatureTest, public ::testing::WithParamInterface<CpuCase> {};

TEST_P(CPUTypeTest, NamesTheNativeProcessor) {
  host::setNativeProcessorArchitecture(GetParam().architecture);
  Qvpf::CFeature_CPUType feature(&m_manager, &m_container);
  EXPECT_EQ(OptionOf(feature), GetParam().option);
  // Checked for the failing rows too, so the module must be released on the error path as well.
  EXPECT_EQ(host::moduleLoadCount(u"Kernel32.dll"), 0);  // freed again
}

INSTANTIATE_TEST_SUITE_P(Architectures, CPUTypeTest, ::testing::ValuesIn(kCpus),
                         [](const auto& i) { return std::string(i.param.name); });

void FillArm64(LPSYSTEM_INFO info) {
  *info = SYSTEM_INFO{};
  // The CPU table expects failure for ARM64, so this value would be noticed if it reached the
  // answer.
  info->u.s.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
}

TEST_F(SampleFeatureTest, CPUTypeWithoutNativeInfoAsksGetSystemInfo) {
  // A Kernel32 without GetNativeSystemInfo: the build's own processor answers.
  host::registerModule({u"Kernel32.dll", u"", {host::entry("GetSystemInfo", &FillArm64)}, u""});
  // The native setting says ARM64 as well. A named processor in the result therefore shows that
  // neither ARM64 source was used.
  host::setNativeProcessorArchitecture(PROCESSOR_ARCHITECTURE_ARM64);
  Qvpf::CFeature_CPUType feature(&m_manager, &m_container);
  // Pointer size stands in for the build: 8 bytes expects "AMD64", 4 bytes "Intelx86".
  EXPECT_EQ(OptionOf(feature), sizeof(void*) == 8 ? "AMD64" : "Intelx86");
}

// A missing module is an error, unlike a missing entry in a module that is there.
TEST_F(SampleFeatureTest, CPUTypeFailsWithoutKernel32) {
  host::unregisterModule(u"Kernel32.dll");
  Qvpf::CFeature_CPUType feature(&m_manager, &m_container);
  EXPECT_EQ(OptionOf(feature), "(failed)");
}

TEST_F(SampleFeatureTest, SystemFeaturesListTheirOptionsThroughTheirMacros) {
  // "@CM_OSType" yields Windows10OrLater and WindowsXP; "@CM_PluginType" (UniDrv) is
  // never applied.
  m_manager.options["pfsst_DeviceConfiguration"] = "AFinisher";
  Qvpf::CFeature_OSType os(&m_manager, &m_container);
  // The macro names Windows10OrLater first, but the list starts with WindowsXP: a macro removes
  // options and does not reorder them.
  EXPECT_EQ(Options(os), (std::vector<std::string>{"WindowsXP", "Windows10OrLater"}));
  Qvpf::CFeature_CPUType cpu(&m_manager, &m_container);
  EXPECT_EQ(Options(cpu), (std::vector<std::string>{"Intelx86", "AMD64"}));
  Qvpf::CFeature_PluginType plugin(&m_manager, &m_container);
  // PScript stays although the macro names only UniDrv.
  EXPECT_EQ(Options(plugin), (std::vector<std::string>{"PScript", "UniDrv"}));
}

TEST_F(SampleFeatureTest, SystemFeaturesCannotBeSetAndHaveNoAttributes) {
  Qvpf::CFeature_OSType os(&m_manager, &m_container);
  // "WindowsXP" is a valid option of this feature, so the refusal concerns setting as such and not
  // an unknown name.
  EXPECT_EQ(os.SetOption("WindowsXP"), E_FAIL);
  const PRINT_FEATURE_OPTION pair{"OSType", "WindowsXP"};
  DWORD written = 0, result = 0;
  EXPECT_EQ(os.SetOptionsInDevmode(nullptr, 0, FALSE, &pair, 1, &written, &result), E_FAIL);
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  EXPECT_EQ(os.GetOptionAttribute("WindowsXP", "DisplayName", &type, &value, &size), E_FAIL);
  EXPECT_EQ(os.QueryFeatureAttribute("DisplayName", &type, &value, &size), E_FAIL);
}

struct PluginCase {
  const char* name;
  host::CoreDriver core;
  const char* option;
};
constexpr PluginCase kPlugins[] = {{"Unidrv", host::CoreDriver::Unidrv, "UniDrv"},
                                   {"PScript", host::CoreDriver::PScript5, "PScript"}};

class PluginTypeTest : public SampleFeatureTest, public ::testing::WithParamInterface<PluginCase> {
 protected:
  // gtest sets the parameter before it constructs the fixture, so GetParam() can already choose
  // the core here.
  PluginTypeTest() : SampleFeatureTest(GetParam().core) {}
};

TEST_P(PluginTypeTest, NamesTheCoreWithOrWithoutDevmode) {
  Qvpf::CFeature_PluginType feature(&m_manager, &m_container);
  EXPECT_EQ(OptionOf(feature), GetParam().option);
  const char* option = nullptr;
  // The same answer without a DEVMODE shows that the core alone decides it.
  ASSERT_EQ(feature.GetOptionInDevmode(nullptr, 0, &option), S_OK);
  EXPECT_STREQ(option, GetParam().option);
}

INSTANTIATE_TEST_SUITE_P(Cores, PluginTypeTest, ::testing::ValuesIn(kPlugins),
                         [](const auto& i) { return std::string(i.param.name); });

class PostScriptFeatureTest : public SampleFeatureTest {
 protected:
  // These tests depend on PPD groups, so they need the PostScript core.
  PostScriptFeatureTest() : SampleFeatureTest(host::CoreDriver::PScript5) {}
};

// StapleUnit is in the PPD's "InstallableOptions" group, Staple is not.
TEST_F(PostScriptFeatureTest, CoreOnlyFeatureTypesFollowTheGroup) {
  Qvpf::CFeature_GpdPpd unit(&m_manager, &m_container, "StapleUnit");
  Qvpf::CFeature_GpdPpd staple(&m_manager, &m_container, "Staple");
  // Membership of the installable group gives type 2, any other group type 1.
  EXPECT_EQ(unit.GetFeatureType(), 2);
  EXPECT_EQ(staple.GetFeatureType(), 1);
  EXPECT_EQ(unit.GetInputType(), 6);
  EXPECT_EQ(Options(unit), (std::vector<std::string>{"NotInstalled", "Installed"}));
}

}  // namespace feature_system_test
