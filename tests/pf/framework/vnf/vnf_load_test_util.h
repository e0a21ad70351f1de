// tests/pf/framework/vnf/vnf_load_test_util.h - helpers of the description loader tests
#pragma once

#include "host/sample_device.h"
#include "host/spooler.h"
#include "qvpf/qvfile.h"
#include "qvpf/vnf_block.h"
#include "qvpf/vnf_tree.h"
#include "vnf_test_util.h"
#include "win/file.h"
#include "win/handle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vnftest {

const std::u16string kDriverDir = std::u16string(host::kDriverFolder) + u"\\";
const std::u16string kMainFile = kDriverDir + u"tq7140.vnf";
const std::u16string kCfgFile = kDriverDir + u"tq7140.cfg";
// No ".vnfc" dependent file: the cache is named after the driver.
const std::u16string kCacheName = std::u16string(host::kSampleDriverName) + u".vnfc";
constexpr char16_t kTempFolder[] = u"C:\\Users\\User\\AppData\\Local\\Temp\\";

inline bool Exists(const std::u16string& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

/// Overwrites \p path with as many "}" as it has bytes and gives it back its last-write
/// time: the metadata (and so the cache key) stays, but parsing it fails.
inline void BreakKeepingMetadata(const std::u16string& path) {
  WIN32_FIND_DATAW before{};
  ASSERT_TRUE(Qvpf::FindFileData(path.c_str(), &before));
  {
    std::ofstream out(host::hostPath(path), std::ios::binary | std::ios::trunc);
    out << std::string(before.nFileSizeLow, '}');
  }
  HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  SetFileTime(h, nullptr, nullptr, &before.ftLastWriteTime);
  CloseHandle(h);
}

/// Appends \p text to the host copy of the sample device's ".cfg".
inline void AppendToCfg(const std::string& text) {
  std::ofstream(host::hostPath(kCfgFile), std::ios::binary | std::ios::app) << text;
}

/// The tree of a compiled block, dumped.
inline std::string DumpBlock(const Qvpf::VnfBlock& block) {
  Qvpf::CVnfTree tree;
  tree.AddBlockNodes(block, 0);
  return Dump(tree);
}

/// Replaces the sample printer's dependent files by \p files (names in the driver folder).
inline void SetDependentFiles(std::vector<std::u16string> files) {
  auto setup = host::printer(host::kSamplePrinterName);
  ASSERT_TRUE(setup);
  setup->dependentFiles = std::move(files);
  host::addPrinter(*setup);
}

/// The message of the std::invalid_argument that \p f throws; "(none)" without one.
template <typename F>
std::string ErrorOf(F f) {
  try {
    f();
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "(none)";
}

}  // namespace vnftest
