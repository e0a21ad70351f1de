// tests/pf/ui/checkiccprofile_test.cpp - the check of a chosen ICC profile file
// Real profiles of Debian's colord-data (sRGB) and Ghostscript (a CMYK printer profile),
// copied into the host's drive; the other cases are headers written with icc_writer.h.
// The feature "ProfileFile" allows 64 bytes of file name, "ShortProfileFile" 10.
#include "qvui/iccprofile/checkiccprofile.h"

#include "fake_devicemodelmgr.h"
#include "icc_writer.h"

#include "host/host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Check = Qvpf::CCommCheckICCProFile;

// Answers only the "*MaxLength:" keyword, so a test picks its file name limit through the feature
// name it hands to Run. The limit goes out as text that the checker must turn into a number: "64"
// and "10" can be read, "many" cannot, and a feature not listed here makes the call itself fail.
class LimitManager : public pftest::FakeDeviceModelMgr {
 public:
  HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                 std::vector<std::string>& values) override {
    if (keyword != "*MaxLength:") return E_FAIL;
    if (feature == "ProfileFile") values.push_back("64");
    else if (feature == "ShortProfileFile") values.push_back("10");
    else if (feature == "NotANumber") values.push_back("many");
    else return E_FAIL;
    return S_OK;
  }
};

class CheckIccProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
  void TearDown() override { host::resetAll(); }

  /// Writes \p bytes as C:\p\<name> and \returns its Windows path.
  std::u16string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path dir = host::rootDir() / "c" / "p";
    fs::create_directories(dir);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed to a check that opens the file. u8path lets a name hold characters
    // outside ASCII.
    std::ofstream(dir / fs::u8path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    return u"C:\\p\\" + host::fromUtf8(name);
  }
  /// Copies the real file \p from in as C:\p\<name>; empty when it is missing.
  std::u16string Copy(const fs::path& from, const std::string& name) {
    // With an error code the query answers false for a path that cannot be looked at, where the
    // other overload would throw. The empty string returned then lets the test skip itself.
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) return {};
    fs::create_directories(host::rootDir() / "c" / "p");
    fs::copy_file(from, host::rootDir() / "c" / "p" / name, fs::copy_options::overwrite_existing);
    return u"C:\\p\\" + host::fromUtf8(name);
  }
  // Every case run through here also checks that the two answers of the checker agree: true goes
  // with a positive result code, false with zero or a negative one. A new result code has to keep
  // to that sign.
  int32_t Run(const std::u16string& path, const char* feature = "ProfileFile") {
    Check check(feature, path, &m_manager);
    const bool ok = check.CheckProfileFile();
    EXPECT_EQ(ok, check.ResultCode() > 0) << host::toUtf8(path);
    return check.ResultCode();
  }

  LimitManager m_manager;
};

TEST_F(CheckIccProfileTest, RealProfiles) {
  const std::u16string srgb = Copy("/usr/share/color/icc/colord/sRGB.icc", "sRGB.icc");
  const std::u16string cmyk = Copy("/usr/share/color/icc/ghostscript/ps_cmyk.icc", "cmyk.icc");
  // The two profiles are checked together or not at all: when either package is missing, the whole
  // test is skipped and not failed.
  if (srgb.empty() || cmyk.empty()) GTEST_SKIP() << "colord-data or Ghostscript's profiles missing";
  EXPECT_EQ(Run(srgb), Check::kAcceptedIcc);
  EXPECT_EQ(Run(cmyk), Check::kBadSpaceOrClass);
}

// The header fields of one made-up profile and the code expected for them. Each field is four
// characters long, so the blank at the end of "RGB " and "Lab " belongs to the value.
struct HeaderCase {
  const char* name;
  const char* cls;
  const char* space;
  const char* pcs;
  const char* signature;
  int32_t code;
};

class IccHeaderTest : public CheckIccProfileTest,
                      public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(IccHeaderTest, ChecksTheHeaderFields) {
  const HeaderCase& c = GetParam();
  const auto bytes = pftest::iccProfile(c.cls, c.space, c.pcs, {}, c.signature);
  EXPECT_EQ(Run(Put("profile.icc", bytes)), c.code);
}

// The rows also fix the order of the checks. A printer class alone gives kBadSpaceOrClass and a
// CMYK connection space alone gives kBadConnection; a header with both gives kBadConnection, so
// the connection space is looked at first. The "nicc" signature has its own accepting code but
// does not excuse a printer class.
INSTANTIATE_TEST_SUITE_P(
    Headers, IccHeaderTest,
    ::testing::ValuesIn(std::vector<HeaderCase>{
        {"Monitor", "mntr", "RGB ", "XYZ ", "acsp", Check::kAcceptedIcc},
        {"ScannerLab", "scnr", "RGB ", "Lab ", "acsp", Check::kAcceptedIcc},
        {"Nicc", "mntr", "RGB ", "XYZ ", "nicc", Check::kAcceptedNicc},
        {"RgbPrinter", "prtr", "RGB ", "XYZ ", "acsp", Check::kBadSpaceOrClass},
        {"CmykBeforeItsClass", "prtr", "CMYK", "Lab ", "acsp", Check::kBadSpaceOrClass},
        {"CmykConnectionSpace", "mntr", "RGB ", "CMYK", "acsp", Check::kBadConnection},
        {"ConnectionBeforeClass", "prtr", "RGB ", "CMYK", "acsp", Check::kBadConnection},
        {"OtherSignature", "mntr", "RGB ", "XYZ ", "abcd", Check::kBadSignature},
        {"NiccPrinter", "prtr", "RGB ", "XYZ ", "nicc", Check::kBadSpaceOrClass},
    }),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(CheckIccProfileTest, ShortFilesAndMissingFiles) {
  auto bytes = pftest::iccProfile("mntr", "RGB ", "XYZ ", {});
  // The same valid header is cut down step by step, so only the length differs between the cases:
  // 132 bytes pass and 131 are already too short.
  bytes.resize(132);
  EXPECT_EQ(Run(Put("exact.icc", bytes)), Check::kAcceptedIcc) << "132 bytes are enough";
  bytes.resize(131);
  EXPECT_EQ(Run(Put("short.icc", bytes)), Check::kTooShort);
  bytes.resize(100);
  EXPECT_EQ(Run(Put("hundred.icc", bytes)), Check::kTooShort);
  EXPECT_EQ(Run(u"C:\\p\\missing.icc"), Check::kCannotOpen);
}

// The device forms all point at the file written here, and the last line opens that file by its
// plain path. The refusals therefore come from the form of the path and not from the contents.
TEST_F(CheckIccProfileTest, OnlyOrdinaryFilesAreOpened) {
  Put("x.icc", pftest::iccProfile("mntr", "RGB ", "XYZ ", {}));
  EXPECT_EQ(Run(u"C:\\p"), Check::kCannotOpen) << "a folder";
  EXPECT_EQ(Run(u"\\\\.\\C:\\p\\x.icc"), Check::kCannotOpen) << "a device name";
  EXPECT_EQ(Run(u"\\\\?\\C:\\p\\x.icc"), Check::kCannotOpen);
  EXPECT_EQ(Run(u"\\\\.\\pipe\\profile"), Check::kCannotOpen);
  EXPECT_EQ(Run(u"C:\\p\\x.icc"), Check::kAcceptedIcc);
}

TEST_F(CheckIccProfileTest, NameLengthCountsUtf8BytesBeforeOpening) {
  // 11 bytes against 10: refused without the file being looked at (it does not exist).
  EXPECT_EQ(Run(u"C:\\abc.icc0", "ShortProfileFile"), Check::kBadName);
  // 10 bytes pass the name check and then fail to open.
  EXPECT_EQ(Run(u"C:\\abc.icc", "ShortProfileFile"), Check::kCannotOpen);
  // "C:\é.icc" is 8 characters but 9 bytes; "C:\éé.icc" 9 characters and 11 bytes.
  const auto profile = pftest::iccProfile("mntr", "RGB ", "XYZ ", {});
  fs::create_directories(host::rootDir() / "c");
  std::ofstream(host::rootDir() / "c" / fs::u8path("\xc3\xa9.icc"), std::ios::binary)
      .write(reinterpret_cast<const char*>(profile.data()), static_cast<long>(profile.size()));
  EXPECT_EQ(Run(u"C:\\\u00e9.icc", "ShortProfileFile"), Check::kAcceptedIcc);
  EXPECT_EQ(Run(u"C:\\\u00e9\u00e9.icc", "ShortProfileFile"), Check::kBadName);
  // An empty name fits any limit by its length, yet it is refused as a bad name and not as a file
  // that cannot be opened.
  EXPECT_EQ(Run(u"", "ProfileFile"), Check::kBadName);
  // No readable limit is 0: every name is too long.
  EXPECT_EQ(Run(u"C:\\\u00e9.icc", "NotANumber"), Check::kBadName);
  // Here the manager returns a failure instead of an unreadable value, and the outcome is the
  // same.
  EXPECT_EQ(Run(u"C:\\\u00e9.icc", "NoSuchFeature"), Check::kBadName);
}

}  // namespace
