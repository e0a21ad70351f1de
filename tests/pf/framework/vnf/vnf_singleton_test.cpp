// tests/pf/framework/vnf/vnf_singleton_test.cpp - the process-wide description: one load,
// kept for every printer, retried after a failure, and found again by a second process

#include "qvpf/vnf_cache.h"

#include "qvpf/vnf_desc.h"
#include "sample_printer.h"
#include "vnf_load_test_util.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace vnf_singleton_test {

using namespace vnftest;
using Qvpf::CDeviceDescription_PlugIn;
using Qvpf::CVNFSingleton;

// Checks that a description is loaded once and then shared, first within one process and then
// between processes through the cache file. The fixture tests mostly use a local CVNFSingleton, so
// each begins with nothing loaded, and they compare the returned pointers to tell a kept
// description from a new one. The last test runs a helper program twice or more over one temporary
// host folder and compares its printed line, changing the files between runs to show when the
// cache serves and when the text is parsed again.
class VnfSingletonTest : public pftest::SamplePrinterTest {};

TEST_F(VnfSingletonTest, LoadsOnceForEveryPrinter) {
  CVNFSingleton singleton;
  CDeviceDescription_PlugIn* first = singleton.Get(m_printer);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetFolder(), kDriverDir);
  EXPECT_EQ(first->GetKey(), CVNFSingleton::CalcKey({kMainFile}, kCfgFile));
  EXPECT_EQ(Qvpf::GetDriverRegKeyPath(*first), u"Software\\Ravelline\\TQ7140");

  // A second printer of the same driver: no file is read again.
  auto setup = host::printer(host::kSamplePrinterName);
  ASSERT_TRUE(setup);
  // Only the name differs from the sample printer, so the new printer uses the same driver.
  setup->name = u"Ravelline TQ7140 (2nd floor)";
  host::addPrinter(*setup);
  HANDLE second = nullptr;
  ASSERT_TRUE(OpenPrinterW(setup->name.data(), &second, nullptr));
  // With both the text and the cache file gone, a second load would have no source left; the same
  // pointer can only be the kept description.
  std::filesystem::remove(host::hostPath(kMainFile));
  std::filesystem::remove(host::hostPath(kDriverDir + kCacheName));
  EXPECT_EQ(singleton.Get(second), first);
  EXPECT_EQ(singleton.Get(m_printer), first);
  ClosePrinter(second);
}

TEST_F(VnfSingletonTest, FailedLoadIsRetried) {
  CVNFSingleton singleton;
  const auto main = host::hostPath(kMainFile);
  // Renamed instead of deleted, so that the same file can be put back for the retry.
  std::filesystem::rename(main, main.string() + ".off");
  EXPECT_EQ(ErrorOf([&] { singleton.Get(m_printer); }), host::toUtf8(kMainFile) + " is not found");
  // Nothing has been kept after the failure, so the handle is used again and a null one fails with
  // its own message.
  EXPECT_EQ(ErrorOf([&] { singleton.Get(nullptr); }), "CVnfFileInfo");
  std::filesystem::rename(main.string() + ".off", main);
  CDeviceDescription_PlugIn* loaded = nullptr;
  ASSERT_NO_THROW(loaded = singleton.Get(m_printer));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(singleton.Get(nullptr), loaded) << "once loaded, the handle is not used again";
}

TEST_F(VnfSingletonTest, ConcurrentFirstRequestsShareOneLoad) {
  CVNFSingleton singleton;
  std::array<CDeviceDescription_PlugIn*, 4> got{};
  std::vector<std::thread> threads;
  // Each thread writes only its own array element, so the results need no lock; they are read
  // after the joins.
  for (auto& slot : got) threads.emplace_back([&] { slot = singleton.Get(m_printer); });
  for (auto& t : threads) t.join();
  // Needed before the comparison, because four null pointers would also be equal.
  ASSERT_NE(got[0], nullptr);
  for (auto* d : got) EXPECT_EQ(d, got[0]);
}

TEST_F(VnfSingletonTest, ProcessInstanceAndRegistryPath) {
  EXPECT_EQ(CVNFSingleton::GetInstance(), CVNFSingleton::GetInstance());
  EXPECT_EQ(Qvpf::GetDriverRegKeyPath(m_printer), u"Software\\Ravelline\\TQ7140");
}

TEST(VnfRegKeyPathTest, WithoutRegSubKey) {
  Qvpf::CVnfTree tree;
  // The key stands only inside a feature block. The lookup does not take it from there, so the
  // default path is expected.
  tree.AddText("*ModelName: \"X\"\r\n*Feature: Duplex\r\n{\r\n*RegSubKey: \"Inner\"\r\n}\r\n");
  Qvpf::CDeviceDescription_PlugIn_bin description(Qvpf::CompileVnfTree(tree));
  EXPECT_EQ(Qvpf::GetDriverRegKeyPath(description), u"Software\\Undefined\\Print Driver Data");
}

// Runs the helper over \p root and returns its first line of output.
std::string RunHelper(const std::filesystem::path& root, const char* mode) {
  // The quotes keep paths with blanks as single arguments. The mode is not quoted and has to be
  // one word.
  const std::string command =
      std::string("\"") + QV_VNF_LOAD_HELPER + "\" \"" + root.string() + "\" " + mode;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "(no helper)";
  std::array<char, 1024> line{};
  // Reads at most 1023 characters; a helper that prints nothing gives an empty string.
  std::string out = std::fgets(line.data(), line.size(), pipe) ? line.data() : "";
  pclose(pipe);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST(VnfSecondProcessTest, FindsTheFirstProcessCache) {
  // The process id keeps test runs going on at the same time in separate folders.
  const auto root = std::filesystem::temp_directory_path() /
                    ("qv_vnf_load_" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  const auto driverDir = root / "c" / "Windows" / "System32" / "spool" / "drivers" / "x64" / "3";

  const std::string first = RunHelper(root, "install");
  // A search limited to position 0 is a "starts with" test.
  EXPECT_EQ(first.rfind("key=", 0), 0u) << first;
  EXPECT_NE(first.find(" folder=" + host::toUtf8(kDriverDir) + " "), std::string::npos) << first;
  EXPECT_NE(first.find(" regkey=Software\\Ravelline\\TQ7140"), std::string::npos) << first;
  EXPECT_TRUE(std::filesystem::exists(driverDir / host::toUtf8(kCacheName)));

  // The text becomes unparsable with its metadata unchanged: only the cache can serve.
  const auto vnf = driverDir / "tq7140.vnf";
  const auto time = std::filesystem::last_write_time(vnf);
  const auto size = std::filesystem::file_size(vnf);
  // The same number of braces keeps the size. The temporary stream closes at the end of this
  // statement, so the time set next is not overwritten by a late flush.
  std::ofstream(vnf, std::ios::binary | std::ios::trunc) << std::string(size, '}');
  std::filesystem::last_write_time(vnf, time);
  EXPECT_EQ(RunHelper(root, "reuse"), first);

  // A ".cfg" with another time changes the key: the next process parses again.
  const auto cfg = driverDir / "tq7140.cfg";
  std::filesystem::last_write_time(cfg, std::filesystem::last_write_time(cfg) +
                                            std::chrono::seconds(5));
  // The first brace already closes a block that was never opened, so this error proves that the
  // text was read.
  EXPECT_EQ(RunHelper(root, "reuse"), "error: too many close braces");
  std::filesystem::remove_all(root);
}

}  // namespace vnf_singleton_test
