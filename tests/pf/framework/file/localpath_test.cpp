// tests/pf/framework/file/localpath_test.cpp - file names handed over from outside

#include "qvpf/qvfile.h"

#include "host/host.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace localpath_test {

// Checks which path texts Qvpf::IsLocalFilePath accepts: a full drive path to a file that exists.
// SetUp creates one file, C:\Temp\docprop.ini, and each row gives a path and the expected verdict.
struct PathCase {
  const char* name;
  std::u16string path;
  bool local;
};
// Several refused rows, such as "DotDot", "Device" and "LongPrefix", lead to the file that does
// exist, so they are refused for their form. "Folder" and "Missing" have a good form and fail on
// what is on the disk.
const PathCase kPaths[] = {
    {"File", u"C:\\Temp\\docprop.ini", true},
    {"LowerDriveForwardSlashes", u"c:/temp/docprop.ini", true},
    {"SingleDotComponent", u"C:\\Temp\\.\\docprop.ini", true},
    {"Folder", u"C:\\Temp", false},
    {"Missing", u"C:\\Temp\\missing.ini", false},
    {"Relative", u"docprop.ini", false},
    {"DriveRelative", u"C:docprop.ini", false},
    {"RootRelative", u"\\Temp\\docprop.ini", false},
    {"Unc", u"\\\\server\\share\\docprop.ini", false},
    {"Device", u"\\\\.\\C:\\Temp\\docprop.ini", false},
    {"LongPrefix", u"\\\\?\\C:\\Temp\\docprop.ini", false},
    {"Pipe", u"\\\\.\\pipe\\docprop", false},
    {"DotDot", u"C:\\Temp\\..\\Temp\\docprop.ini", false},
    {"Stream", u"C:\\Temp\\docprop.ini:alt", false},
    {"Wildcard", u"C:\\Temp\\doc*.ini", false},
    {"Empty", u"", false},
};

class LocalFilePathTest : public ::testing::TestWithParam<PathCase> {
 protected:
  // The reset comes first, so the folder and the file are made in a fresh host state.
  void SetUp() override {
    host::resetAll();
    std::filesystem::create_directories(host::hostPath(u"C:\\Temp"));
    std::ofstream(host::hostPath(u"C:\\Temp\\docprop.ini")) << "[QMBInfo]\n";
  }
};

TEST_P(LocalFilePathTest, AcceptsOnlyExistingLocalFiles) {
  EXPECT_EQ(Qvpf::IsLocalFilePath(GetParam().path.c_str()), GetParam().local);
}
INSTANTIATE_TEST_SUITE_P(Paths, LocalFilePathTest, ::testing::ValuesIn(kPaths),
                         [](const auto& i) { return std::string(i.param.name); });

// Kept apart from the table because a std::u16string cannot carry a null pointer.
TEST(LocalFilePathNullTest, NullIsRefused) { EXPECT_FALSE(Qvpf::IsLocalFilePath(nullptr)); }

}  // namespace localpath_test
