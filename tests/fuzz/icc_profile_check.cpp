// tests/fuzz/icc_profile_check.cpp - profile headers through the colour-profile file check
// Outside bytes as a profile file on the stand-in drive, whole and cut short: the check
// answers one of its codes, true exactly for the accepted ones.

#include "qvui/iccprofile/checkiccprofile.h"

#include "fake_devicemodelmgr.h"

#include "host/host.h"

#include <filesystem>
#include <fstream>

namespace {

class Limit : public pftest::FakeDeviceModelMgr {
 public:
  HRESULT GetFeatureKeywordValue(const std::string&, const std::string& keyword,
                                 std::vector<std::string>& values) override {
    if (keyword != "*MaxLength:") return E_FAIL;
    values.push_back("260");
    return S_OK;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto path = [] {
    host::resetAll();
    auto p = host::hostPath(u"C:\\Profiles\\check.icc");
    std::filesystem::create_directories(p.parent_path());
    return p;
  }();
  static Limit limit;
  for (size_t n : {size, size / 2, size > 0 ? size - 1 : 0}) {
    {
      std::ofstream f(path, std::ios::binary | std::ios::trunc);
      f.write(reinterpret_cast<const char*>(data), std::streamsize(n));
    }
    Qvpf::CCommCheckICCProFile check("ProfileFile", u"C:\\Profiles\\check.icc", &limit);
    const bool ok = check.CheckProfileFile();
    const int32_t code = check.ResultCode();
    if (ok != (code == 1 || code == 2)) __builtin_trap();
    if (code != 1 && code != 2 && code != -3 && code != -5 && code != -6 && code != -7)
      __builtin_trap();
    if (n < 132 && code != -3) __builtin_trap();
  }
  return 0;
}
