// tests/pf/framework/vnf/sample_desc.h - the sample device's description, compiled
// A reset host with the sample device installed and its description parsed, merged and
// compiled into a loaded description, as the loader makes it.
#pragma once

#include "../../support/compiled_description.h"
#include "qvpf/reshandler.h"
#include "qvpf/vnf_block.h"
#include "qvpf/vnf_cache_data.h"
#include "qvpf/vnf_desc.h"
#include "qvpf/vnf_tree.h"

#include "host/sample_device.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vnftest {

/// The framework's process-wide caches (loaded resource libraries, default lists, the
/// attribute cache) are reset with the host, as a new process would start.
inline const bool kFrameworkResetRegistered = host::registerReset([] {
  Qvpf::ReleaseResourceLibraries();
  Qvpf::CAttributeCache_Singleton::ReleaseInstance();
});

/// The sample device's driver folder, with its final "\".
inline const std::u16string kSampleFolder = std::u16string(host::kDriverFolder) + u"\\";

/// The loaded description compiled from \p text (no folder, no files).
inline std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> DescriptionOf(const char* text) {
  Qvpf::CVnfTree tree;
  tree.AddText(text);
  return std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(Qvpf::CompileVnfTree(tree));
}

class SampleDescriptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    const std::u16string path = kSampleFolder + u"tq7140.vnf";
    m_desc = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(
        pftest::CompileDescriptionFiles(path));
    m_desc->SetFolder(path);
  }

  Qvpf::CDeviceDescription_PlugIn_bin& Desc() { return *m_desc; }

  /// The first node with \p keyword and \p value under \p parent; fails the test when
  /// there is none.
  Qvpf::VnfNodeHandle Node(const char* keyword, const char* value,
                           const Qvpf::VnfNodeHandle* parent = nullptr) {
    Qvpf::VnfNodeHandle h;
    EXPECT_EQ(m_desc->FindKeywordValue(parent, &h, keyword, value), 0) << keyword << " " << value;
    return h;
  }
  Qvpf::VnfNodeHandle Feature(const char* name) { return Node("*Feature:", name); }
  Qvpf::VnfNodeHandle PaperTab() { return Node("*Tab:", "Paper"); }

 private:
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> m_desc;
};

}  // namespace vnftest
