// tests/platform/shared_library_test.cpp - real shared libraries through the module table
// The library (tests/platform/testlib) is installed under the root as a driver package
// would install it and loaded with LoadLibraryW; it links the one platform library of
// the process, so what it reads and writes is the host state the test seeded.

#include "host/module.h"
#include "host/sample_device.h"
#include "win/error.h"
#include "win/file.h"
#include "win/module.h"
#include "win/registry.h"
#include "win/resource.h"
#include "win/spooler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using AddProc = int (*)(int, int);
using DoubleSeedProc = DWORD (*)(LPCWSTR);

// The ELF header fields the bad-file cases change (no <elf.h>: its macros stay out).
constexpr size_t kElfClassAt = 4;   // e_ident[EI_CLASS]: 1 32-bit, 2 64-bit
constexpr size_t kElfTypeAt = 16;   // e_type, little-endian: 2 executable, 3 shared object
// The 64-bit header is 64 bytes long, so this constant covers the whole header for 32-bit files
// only.
constexpr size_t kElf32HeaderSize = 52;

// The build has to define both path macros; they name files of the real file system, not paths
// under the emulated C: drive.
const std::filesystem::path kBuiltLibrary = QV_TEST_LIBRARY;
const std::filesystem::path kBuiltResources = QV_TEST_LIBRARY_RESOURCES;
constexpr char16_t kLibKey[] = u"Software\\QvTestLib";
// Where a bare library name is expected to be found. Tests install a copy here when they need one,
// since the fixture installs to the driver folder.
constexpr char16_t kSystemCopy[] = u"C:\\Windows\\System32\\QvTest.dll";

// Ignores its arguments, so a call with 2 and 3 tells the two implementations apart: 42 from here,
// 5 from the real library.
int standInAdd(int, int) { return 42; }

// Reads back a text the library wrote under its registry key. A missing key or a missing value
// both give an empty string, which is how tests see that no library code has run.
std::u16string userText(const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kLibKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  WCHAR text[MAX_PATH] = {};
  // One character is held back from the size, so the zero-filled buffer stays terminated even if
  // the stored text has no terminator.
  DWORD size = sizeof text - sizeof(WCHAR);
  DWORD type = 0;
  RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
  RegCloseKey(key);
  return text;
}

// Creates the key when it is absent, because a test may set a switch before the library has ever
// run.
void setUserDword(const char16_t* name, DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kLibKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

// Each test starts from a reset host with the sample device and the built library installed but
// not yet loaded. The library records its attach and detach calls as text in the registry, and
// tests read that trace with userText() to tell which of its code ran. The host's load count and
// mapping state show whether anything stayed behind after a free or a failed load.
class SharedLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    printer = host::installSampleDevice();
    // The printer has to exist before this call, because an unknown printer name yields an empty
    // path.
    path = host::installDriverLibrary(printer, kBuiltLibrary, u"QvTest.dll", kBuiltResources);
    ASSERT_FALSE(path.empty());
  }
  // Writes a file of \p bytes beside the installed library.
  std::u16string writeBeside(const char16_t* name, const std::string& bytes) {
    std::u16string file = std::u16string(host::kDriverFolder) + u"\\" + name;
    std::ofstream(host::hostPath(file), std::ios::binary) << bytes;
    return file;
  }
  std::string builtBytes() {
    std::ifstream in(kBuiltLibrary, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::u16string printer;
  std::u16string path;
};

// Follows one module through its whole life: two loads share one handle, and the matching second
// free is the one that detaches and unmaps it.
TEST_F(SharedLibraryTest, LoadsCallsCountsAndUnloadsWithAttachAndDetach) {
  HMODULE lib = LoadLibraryW(path.c_str());
  ASSERT_NE(lib, nullptr) << host::moduleLoadError();
  EXPECT_EQ(userText(u"Events"), u"attach;");
  EXPECT_TRUE(host::libraryMapped(path));

  // Another spelling of the path maps to the same module.
  std::u16string other = u"c:/windows/SYSTEM32/spool/drivers/X64/3/qvtest.DLL";
  // Case and slash direction differ from the installed path, yet the result must be the same
  // handle with a higher count, not a second mapping.
  EXPECT_EQ(LoadLibraryExW(other.c_str(), nullptr, 0), lib);
  EXPECT_EQ(host::moduleLoadCount(path), 2);
  EXPECT_EQ(GetModuleHandleW(other.c_str()), lib);
  // A name without an extension is completed with .dll and compared with the file names of loaded
  // modules. GetModuleHandleW does not raise the load count.
  EXPECT_EQ(GetModuleHandleW(u"QvTest"), lib);
  EXPECT_EQ(userText(u"Events"), u"attach;");  // DllMain runs at the first load only

  WCHAR file[MAX_PATH] = {};
  // The returned length leaves out the terminator, so it equals the size of the path string.
  EXPECT_EQ(GetModuleFileNameW(lib, file, MAX_PATH), path.size());
  EXPECT_EQ(std::u16string(file), path);
  EXPECT_EQ(userText(u"ModulePath"), path);  // what the library saw in its DllMain

  auto add = reinterpret_cast<AddProc>(GetProcAddress(lib, "QvTestAdd"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  // The ordinal travels in the low word of the name pointer, and must lead to the same function as
  // the name does.
  EXPECT_EQ(reinterpret_cast<AddProc>(GetProcAddress(lib, MAKEINTRESOURCEA(1))), add);

  WCHAR text[32] = {};
  EXPECT_EQ(LoadStringW(lib, 1, text, 32), 12);  // from the resource file beside it
  EXPECT_EQ(std::u16string(text), u"Test library");

  // The count falls from 2 to 1 here, so no detach may run yet and the library stays mapped.
  EXPECT_TRUE(FreeLibrary(lib));
  EXPECT_EQ(userText(u"Events"), u"attach;");
  EXPECT_TRUE(host::libraryMapped(path));
  EXPECT_TRUE(FreeLibrary(lib));
  EXPECT_EQ(userText(u"Events"), u"attach;detach;");
  EXPECT_EQ(host::moduleLoadCount(path), 0);
  EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
  EXPECT_FALSE(host::libraryMapped(path));
  // The handle went stale with the last free. A further free has to fail and not disturb the count
  // or run detach again.
  EXPECT_FALSE(FreeLibrary(lib));
}

// Passes data both ways through the spooler: the test stores 21, the library reads it and stores
// 42, and the test reads that back through its own handle.
TEST_F(SharedLibraryTest, LibraryWorksOnThePrinterDataTheTestSeeded) {
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(printer.data(), &h, nullptr));
  DWORD seed = 21;
  ASSERT_EQ(SetPrinterDataExW(h, u"PrinterDriverData\\QvTestLib", u"Seed", REG_DWORD,
                              reinterpret_cast<const BYTE*>(&seed), sizeof seed),
            ERROR_SUCCESS);

  HMODULE lib = LoadLibraryW(path.c_str());
  ASSERT_NE(lib, nullptr) << host::moduleLoadError();
  auto doubleSeed = reinterpret_cast<DoubleSeedProc>(GetProcAddress(lib, MAKEINTRESOURCEA(7)));
  ASSERT_NE(doubleSeed, nullptr);
  // The function returns the seed and not the product. The doubled value is seen through the
  // printer data alone.
  EXPECT_EQ(doubleSeed(printer.c_str()), 21u);

  DWORD doubled = 0;
  DWORD type = 0;
  DWORD needed = 0;
  EXPECT_EQ(GetPrinterDataExW(h, u"PrinterDriverData\\QvTestLib", u"Doubled", &type,
                              reinterpret_cast<LPBYTE>(&doubled), sizeof doubled, &needed),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(doubled, 42u);
  ClosePrinter(h);
  EXPECT_TRUE(FreeLibrary(lib));
}

TEST_F(SharedLibraryTest, OnlyTheLibrarysOwnExportsAreFound) {
  HMODULE lib = LoadLibraryW(path.c_str());
  ASSERT_NE(lib, nullptr) << host::moduleLoadError();
  // The list covers an unknown name, a wrong case, a mangled internal name, and two functions that
  // live in libraries this one depends on. A lookup that also searched dependencies, as dlsym
  // does, would find the last two.
  for (const char* name : {"QvTestMissing", "qvtestadd", "_Z17qvTestLibInternalv",
                           "RegOpenKeyExW", "malloc"}) {
    // Cleared on each round so that the code checked below cannot be left over from the previous
    // name.
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(lib, name), nullptr) << name;
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND) << name;
  }
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(lib, MAKEINTRESOURCEA(2)), nullptr);  // no export at ordinal 2
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_TRUE(FreeLibrary(lib));
}

TEST_F(SharedLibraryTest, FailedAttachDetachesUnloadsAndLeavesNothing) {
  // The switch is set before the load because the library reads it while attaching.
  setUserDword(u"FailAttach", 1);
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(path.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
  // As on Windows, a refused attach is followed by a detach call before the module is unmapped.
  EXPECT_EQ(userText(u"Events"), u"attach;detach;");
  EXPECT_EQ(host::moduleLoadCount(path), 0);
  EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
  EXPECT_FALSE(host::libraryMapped(path));

  // A second load with the switch off shows that the failure did not leave the path blocked.
  setUserDword(u"FailAttach", 0);
  HMODULE lib = LoadLibraryW(path.c_str());
  ASSERT_NE(lib, nullptr) << host::moduleLoadError();
  EXPECT_TRUE(FreeLibrary(lib));
}

TEST_F(SharedLibraryTest, AsDataFileGivesResourcesAndRunsNoCode) {
  // A data load opens the file for its resources alone, so the event trace stays empty and no
  // export can be looked up.
  HMODULE data = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(data, nullptr) << host::moduleLoadError();
  EXPECT_EQ(userText(u"Events"), u"");
  EXPECT_FALSE(host::libraryMapped(path));
  EXPECT_EQ(GetProcAddress(data, "QvTestAdd"), nullptr);
  WCHAR text[32] = {};
  EXPECT_EQ(LoadStringW(data, 1, text, 32), 12);
  // How the resource access loads libraries: no DllMain may run, so neither does any code.
  EXPECT_EQ(LoadLibraryExW(path.c_str(), nullptr,
                           DONT_RESOLVE_DLL_REFERENCES | LOAD_WITH_ALTERED_SEARCH_PATH),
            data);
  EXPECT_EQ(userText(u"Events"), u"");
  // The data image was loaded twice, so this brings its count to 1. The free near the end of the
  // test drops the last one.
  EXPECT_TRUE(FreeLibrary(data));

  // Loading to run maps the library beside the data image; loading as data again then
  // finds the running library.
  HMODULE lib = LoadLibraryW(path.c_str());
  ASSERT_NE(lib, nullptr) << host::moduleLoadError();
  // One path now has two modules with separate handles and counts.
  EXPECT_NE(lib, data);
  EXPECT_EQ(userText(u"Events"), u"attach;");
  // This counts as a second load of the running library, which is why lib is freed twice below.
  EXPECT_EQ(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE), lib);
  EXPECT_TRUE(FreeLibrary(lib));
  EXPECT_TRUE(FreeLibrary(lib));
  EXPECT_TRUE(FreeLibrary(data));
  EXPECT_EQ(userText(u"Events"), u"attach;detach;");
}

struct BadFileCase {
  const char* name;
  int kind;  // 0 text, 1 the library cut short, 2 the library marked of the other word size,
             // 3 the library marked an executable
};

// Takes over the installed library from the base fixture, and adds one damaged file per case
// beside it.
class BadLibraryFileTest : public SharedLibraryTest,
                           public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadLibraryFileTest, FailsWithBadExeFormatAndLeavesNothing) {
  std::string bytes = builtBytes();
  switch (GetParam().kind) {
    case 0:
      bytes = "MZ this is no library";
      break;
    case 1:
      // Leaves 52 + 16 = 68 bytes. That is enough for the ELF header of either word size, but too
      // short for a full program header after it (32 bytes in a 32-bit file, 56 in a 64-bit one).
      bytes.resize(kElf32HeaderSize + 16);
      break;
    case 2:
      // Picks the class this process does not have: a 64-bit process gets a file marked 1, a
      // 32-bit one a file marked 2.
      bytes[kElfClassAt] = sizeof(void*) == 8 ? 1 : 2;
      break;
    case 3:
      // Changing the low byte is enough, since the type is stored low byte first and goes from 3
      // to 2.
      bytes[kElfTypeAt] = 2;
      break;
  }
  std::u16string file = writeBeside(u"Bad.dll", bytes);
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(file.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT) << host::moduleLoadError();
  EXPECT_EQ(host::moduleLoadCount(file), 0);
  // A rejected file must not stay mapped, even if the loader got as far as opening it.
  EXPECT_FALSE(host::libraryMapped(file));
}

const BadFileCase kBadFiles[] = {
    {"Text", 0}, {"Truncated", 1}, {"OtherWordSize", 2}, {"Executable", 3}};
INSTANTIATE_TEST_SUITE_P(Files, BadLibraryFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SharedLibraryTest, MissingImportFailsWithProcNotFoundAndLeavesNothing) {
  std::u16string file = std::u16string(host::kDriverFolder) + u"\\Unresolved.dll";
  // This library refers to a symbol that nothing defines. The load itself has to fail, not a later
  // call into the library.
  ASSERT_TRUE(host::installLibrary(QV_TEST_UNRESOLVED_LIBRARY, file));
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(file.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND) << host::moduleLoadError();
  // The host's message has to name the unresolved symbol, so that a failed load can be traced to
  // its cause.
  EXPECT_NE(host::moduleLoadError().find("QvDefinedNowhere"), std::string::npos);
  EXPECT_EQ(host::moduleLoadCount(file), 0);
  EXPECT_FALSE(host::libraryMapped(file));
}

TEST_F(SharedLibraryTest, BareNameLoadsFromTheSystemFolderOnly) {
  // Installed in the driver folder only: a bare name does not find it there, nor does a
  // relative path from the current folder.
  ASSERT_TRUE(SetCurrentDirectoryW(host::kDriverFolder));
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"QvTest.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(LoadLibraryW(u".\\QvTest.dll"), nullptr);
  EXPECT_EQ(userText(u"Events"), u"");

  // The same library now also lies in the system folder, and the bare name must find this copy
  // even without extension and in another case.
  ASSERT_TRUE(host::installLibrary(kBuiltLibrary, kSystemCopy));
  HMODULE lib = LoadLibraryW(u"qvtest");
  ASSERT_NE(lib, nullptr) << host::moduleLoadError();
  WCHAR file[MAX_PATH] = {};
  GetModuleFileNameW(lib, file, MAX_PATH);
  // Both copies have the same contents; the reported path is what tells which one was loaded.
  EXPECT_EQ(std::u16string(file), kSystemCopy);
  EXPECT_TRUE(FreeLibrary(lib));
}

TEST_F(SharedLibraryTest, RealFileWinsOverAStandInOfTheSameName) {
  // Registers a module with no file behind it, whose one export is the function in this test.
  host::registerModule({u"QvTest.dll", u"", {host::entry("QvTestAdd", &standInAdd)}, u""});
  HMODULE standIn = LoadLibraryW(u"QvTest");
  ASSERT_NE(standIn, nullptr);
  EXPECT_EQ(reinterpret_cast<AddProc>(GetProcAddress(standIn, "QvTestAdd"))(2, 3), 42);
  EXPECT_TRUE(FreeLibrary(standIn));

  ASSERT_TRUE(host::installLibrary(kBuiltLibrary, kSystemCopy));
  HMODULE real = LoadLibraryW(u"QvTest");
  ASSERT_NE(real, nullptr) << host::moduleLoadError();
  EXPECT_EQ(reinterpret_cast<AddProc>(GetProcAddress(real, "QvTestAdd"))(2, 3), 5);
  EXPECT_TRUE(FreeLibrary(real));
}

TEST_F(SharedLibraryTest, InstallsATwainSourceUnderItsFileName) {
  // The source keeps its subfolder and its .ds extension below the TWAIN folder, and the ordinary
  // loader has to accept that extension.
  std::u16string source =
      host::installTwainSource(kBuiltLibrary, u"Ravelline\\TV M318t for Ravelline TQ7140.ds");
  EXPECT_EQ(source, u"C:\\Windows\\twain_32\\Ravelline\\TV M318t for Ravelline TQ7140.ds");
  HMODULE ds = LoadLibraryW(source.c_str());
  ASSERT_NE(ds, nullptr) << host::moduleLoadError();
  EXPECT_EQ(userText(u"Events"), u"attach;");
  // The name already has an extension, so .dll must not be appended to it. Case is ignored here as
  // well.
  EXPECT_EQ(GetModuleHandleW(u"tv m318t for ravelline tq7140.DS"), ds);
  EXPECT_TRUE(FreeLibrary(ds));
  // Pins the failure value that SetUp() checks for: an unknown printer gives an empty path.
  EXPECT_TRUE(host::installDriverLibrary(u"No Such Printer", kBuiltLibrary, u"x.dll").empty());
}

}  // namespace
