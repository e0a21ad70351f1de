// tests/pf/framework/vnf/vnf_test_util.h - shared helpers of the description tests
#pragma once

#include "qvpf/vnf_tree.h"

#include <string>

namespace vnftest {

/// Writes a list as "keyword=value" entries joined by ";", a child list in braces after
/// its entry ("{}" for a block without entries); the head of every list is skipped.
inline std::string DumpList(const Qvpf::CParseNode* head) {
  std::string out;
  for (const Qvpf::CParseNode* n = head->GetNext(); n != nullptr; n = n->GetNext()) {
    if (!out.empty()) out += ';';
    out += n->GetKeyword() + "=" + n->GetValue();
    if (n->GetFirstChild() != nullptr) out += "{" + DumpList(n->GetFirstChild()) + "}";
  }
  return out;
}

inline std::string Dump(const Qvpf::CVnfTree& tree) { return DumpList(tree.GetRoot()); }

}  // namespace vnftest

#include "host/host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vnftest {

/// The host folder that the description-format fixtures are copied to.
inline constexpr char16_t kVnfFolder[] = u"C:\\vnf\\";

inline std::u16string Path(std::u16string_view name) { return kVnfFolder + std::u16string(name); }

/// Writes \p bytes as the file \p name of kVnfFolder.
inline void WriteTestFile(std::u16string_view name, std::string_view bytes) {
  std::ofstream out(host::hostPath(Path(name)), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A reset host with tests/fixtures/vnf copied to kVnfFolder.
class VnfFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    std::filesystem::copy(std::filesystem::path(QV_FIXTURES_DIR) / "vnf",
                          host::hostPath(kVnfFolder), std::filesystem::copy_options::recursive);
  }
};

}  // namespace vnftest
