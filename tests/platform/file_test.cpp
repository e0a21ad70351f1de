// tests/platform/file_test.cpp - files, folders and searches over Windows paths

#include "win/error.h"
#include "win/file.h"
#include "win/system.h"

#include "host/host.h"
#include "host/system.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace file_test {

namespace fs = std::filesystem;

// Checks the Win32-style file, folder, search and shell-folder calls against real files kept below
// a host root folder. Tests usually prepare or inspect files directly on the host and make the
// change under test through the API, so a fault on one side is not hidden by the other. Success is
// judged by return values, file contents and the last error, which is often preset so that a stale
// code cannot pass. Every test begins with a host reset, and parameterized fixtures derived from
// this one run the same check over tables of cases.
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }

  // Creates or overwrites a file with no API handle involved, making missing parent folders first.
  // The stream is a temporary, so it is closed before the function returns.
  static void put(const char16_t* path, const std::string& bytes) {
    fs::path real = host::hostPath(path);
    fs::create_directories(real.parent_path());
    std::ofstream(real, std::ios::binary) << bytes;
  }

  // A file that cannot be opened also gives an empty string, so tests that care about absence must
  // check it in another way.
  static std::string get(const char16_t* path) {
    std::ifstream in(host::hostPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Leaves out the security attributes and template handle, which these tests do not use. The
  // caller owns the returned handle and must close it.
  static HANDLE open(const char16_t* path, DWORD access, DWORD share, DWORD disposition,
                     DWORD flags = FILE_ATTRIBUTE_NORMAL) {
    return CreateFileW(path, access, share, nullptr, disposition, flags, nullptr);
  }
};

TEST_F(FileTest, WindowsPathsAreFilesBelowTheRoot) {
  HANDLE h = open(u"C:\\Windows\\Temp\\x.vnfc", GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(h, "data", 4, &written, nullptr));
  EXPECT_EQ(written, 4u);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(get(u"C:\\Windows\\Temp\\x.vnfc"), "data");
  // The drive letter becomes a lower-case folder under the root, while the other parts keep the
  // case they were created with.
  EXPECT_TRUE(fs::exists(host::rootDir() / "c" / "Windows" / "Temp" / "x.vnfc"));

  // Any case, "/" separators, and relative to the current folder.
  h = open(u"c:/WINDOWS/temp/X.VNFC", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // The current folder is shared state that affects later relative paths. "Temp\x.vnfc" now
  // resolves under C:\Windows, and the path below with a leading backslash takes only its drive
  // from the current folder.
  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Windows"));
  h = open(u"Temp\\x.vnfc", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(GetFileAttributesW(u"\\Windows\\Temp\\x.vnfc"), FILE_ATTRIBUTE_ARCHIVE);
}

// One path that must not open, with the exact error expected. The name becomes part of the test's
// name, so it must be unique in the table and hold only characters that googletest accepts there.
struct RefusedCase {
  const char* name;
  const char16_t* path;
  DWORD error;
};

// googletest finds this by argument-dependent lookup and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedPathTest : public FileTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedPathTest, FailsWithTheError) {
  SetLastError(0);
  EXPECT_EQ(open(GetParam().path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), GetParam().error);
}

// The two missing cases differ in the parent: C:\nowhere does not exist, which gives a path error,
// while C:\Windows does, so only the file is reported missing. Wildcards are valid in searches but
// not when opening a file.
INSTANTIATE_TEST_SUITE_P(
    Paths, RefusedPathTest,
    ::testing::Values(RefusedCase{"Pipe", u"\\\\.\\pipe\\status", ERROR_FILE_NOT_FOUND},
                      RefusedCase{"Unc", u"\\\\server\\share\\x.txt", ERROR_BAD_NETPATH},
                      RefusedCase{"BadName", u"C:\\a<b.txt", ERROR_INVALID_NAME},
                      RefusedCase{"Wildcard", u"C:\\a*.txt", ERROR_INVALID_NAME},
                      RefusedCase{"MissingFolder", u"C:\\nowhere\\x.txt", ERROR_PATH_NOT_FOUND},
                      RefusedCase{"MissingFile", u"C:\\Windows\\x.txt", ERROR_FILE_NOT_FOUND},
                      RefusedCase{"Empty", u"", ERROR_PATH_NOT_FOUND}),
    [](const auto& info) { return std::string(info.param.name); });

// One creation disposition tried with the file present or absent. The error is checked after
// successful opens too, and an empty contentAfter means an existing file of zero bytes, unlike
// null.
struct DispositionCase {
  const char* name;
  DWORD disposition;
  bool exists;
  bool opens;
  DWORD error;
  const char* contentAfter;  // null: no file
};

void PrintTo(const DispositionCase& c, std::ostream* os) { *os << c.name; }

class DispositionTest : public FileTest, public ::testing::WithParamInterface<DispositionCase> {};

TEST_P(DispositionTest, OpensCreatesOrTruncates) {
  const auto& c = GetParam();
  const char16_t* path = u"C:\\Windows\\Temp\\d.bin";
  if (c.exists) put(path, "old");
  // A nonzero value that no case expects, so a NO_ERROR row passes only if a successful open
  // resets the last error.
  SetLastError(12345);
  HANDLE h = open(path, GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
  EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
  EXPECT_EQ(GetLastError(), c.error);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  // Absence is tested through the attributes because get returns an empty string for a missing
  // file as well as for an empty one.
  if (c.contentAfter == nullptr) {
    EXPECT_EQ(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES);
  } else {
    EXPECT_EQ(get(path), c.contentAfter);
  }
}

// CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file and still report ERROR_ALREADY_EXISTS.
// They differ in the content: the first empties "old", the second keeps it. A refused CREATE_NEW
// must leave "old" untouched.
INSTANTIATE_TEST_SUITE_P(
    Dispositions, DispositionTest,
    ::testing::Values(
        DispositionCase{"CreateNewAbsent", CREATE_NEW, false, true, NO_ERROR, ""},
        DispositionCase{"CreateNewExisting", CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        DispositionCase{"CreateAlwaysAbsent", CREATE_ALWAYS, false, true, NO_ERROR, ""},
        DispositionCase{"CreateAlwaysExisting", CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS,
                        ""},
        DispositionCase{"OpenExistingAbsent", OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND,
                        nullptr},
        DispositionCase{"OpenExisting", OPEN_EXISTING, true, true, NO_ERROR, "old"},
        DispositionCase{"OpenAlwaysAbsent", OPEN_ALWAYS, false, true, NO_ERROR, ""},
        DispositionCase{"OpenAlwaysExisting", OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        DispositionCase{"TruncateExisting", TRUNCATE_EXISTING, true, true, NO_ERROR, ""},
        DispositionCase{"TruncateAbsent", TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND,
                        nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileTest, ReadsWritesAndSeeks) {
  HANDLE h = open(u"C:\\f.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  // Preset to a nonzero value so that the zero below proves the call wrote the high half.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(h, &high), 11u);
  EXPECT_EQ(high, 0u);
  // The write left the position at 11. Going back to 6 leaves 5 bytes, so the 16-byte read returns
  // just "world".
  EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
  char buf[16] = {};
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "world");
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));  // at the end: success, 0 bytes
  EXPECT_EQ(n, 0u);
  // From the end, 11 - 5 gives 6, and one step back gives 5. A further -6 would land at -1, which
  // is refused.
  EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_CURRENT), 5u);
  SetLastError(0);
  EXPECT_EQ(SetFilePointer(h, -6, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  LARGE_INTEGER at;
  // SetEndOfFile cuts at the current position, so moving to 5 first turns "hello world" into
  // "hello".
  at.QuadPart = 5;
  ASSERT_TRUE(SetFilePointerEx(h, at, nullptr, FILE_BEGIN));
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(get(u"C:\\f.bin"), "hello");

  h = open(u"C:\\f.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  SetLastError(0);
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(h);
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(h));  // closed twice
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // Both successful opens have been closed, and the refused second close must not upset the count.
  EXPECT_EQ(host::openHandleCount(), 0u);
}

TEST_F(FileTest, EnforcesSharingAndDeleteOnClose) {
  put(u"C:\\s.txt", "x");
  HANDLE reader = open(u"C:\\s.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  struct Case {
    DWORD access, share;
    bool opens;
  };
  // Sharing is checked both ways: a new open must allow the access already held, and the existing
  // handle must allow the new access. With share 0 the second read fails because it would shut out
  // the reader, even though the reader itself permits reading.
  const Case cases[] = {
      {GENERIC_READ, FILE_SHARE_READ, true},
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {GENERIC_WRITE, FILE_SHARE_READ, false},  // the reader shares no writing
      {GENERIC_READ, 0, false},                 // would refuse the reader already there
      {FILE_READ_ATTRIBUTES, 0, true},          // no data access: no conflict
  };
  for (const auto& c : cases) {
    SetLastError(0);
    HANDLE h = open(u"C:\\s.txt", c.access, c.share, OPEN_EXISTING);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.access << " " << c.share;
    // Closing at once leaves the reader as the only other handle, so each row is judged against
    // the same state.
    if (h != INVALID_HANDLE_VALUE)
      CloseHandle(h);
    else
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  }
  SetLastError(0);
  // The reader did not grant FILE_SHARE_DELETE, so the file can go only after that handle closes.
  EXPECT_FALSE(DeleteFileW(u"C:\\s.txt"));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(reader);
  EXPECT_TRUE(DeleteFileW(u"C:\\s.txt"));

  put(u"C:\\t.txt", "x");
  // The file stays visible while the handle is open and disappears when this last handle closes.
  HANDLE temp =
      open(u"C:\\t.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
           OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(temp, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(PathFileExistsW(u"C:\\t.txt"));
  CloseHandle(temp);
  EXPECT_FALSE(PathFileExistsW(u"C:\\t.txt"));
}

TEST_F(FileTest, OpenReparsePointRefusesLinks) {
  put(u"C:\\target.txt", "kept");
  // Links are made on the host side. One leads to a real file and the other to nothing, which
  // matters because OPEN_ALWAYS could otherwise create the missing target through the link.
  fs::create_symlink(host::hostPath(u"C:\\target.txt"), host::hostPath(u"C:\\link.txt"));
  fs::create_symlink(host::hostPath(u"C:\\missing.txt"), host::hostPath(u"C:\\dangling.txt"));
  for (const char16_t* link : {u"C:\\link.txt", u"C:\\dangling.txt"}) {
    SetLastError(0);
    EXPECT_EQ(
        open(link, FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT),
        INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_CANT_ACCESS_FILE);
  }
  // Neither refused open may have had an effect at the far end of its link.
  EXPECT_FALSE(fs::exists(host::hostPath(u"C:\\missing.txt")));
  EXPECT_EQ(get(u"C:\\target.txt"), "kept");

  // A plain file opens as before; without the flag a link is followed.
  HANDLE h = open(u"C:\\target.txt", FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_ALWAYS,
                  FILE_FLAG_OPEN_REPARSE_POINT);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  h = open(u"C:\\link.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
}

TEST_F(FileTest, ReadOnlyFilesRefuseChange) {
  put(u"C:\\ro.txt", "x");
  ASSERT_TRUE(SetFileAttributesW(u"C:\\ro.txt", FILE_ATTRIBUTE_READONLY));
  // Setting only the read-only bit still reports the archive bit beside it.
  EXPECT_EQ(GetFileAttributesW(u"C:\\ro.txt"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  SetLastError(0);
  EXPECT_EQ(open(u"C:\\ro.txt", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(DeleteFileW(u"C:\\ro.txt"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // FILE_ATTRIBUTE_NORMAL clears the read-only bit, without which the delete below would be
  // refused again.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\ro.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileW(u"C:\\ro.txt"));
}

// Gives a fixed write time with a part finer than a millisecond. FILETIME counts 100 ns units, so
// the added 4567 is 456.7 microseconds, which would be lost if times were stored in whole
// milliseconds.
FILETIME exampleTime() {
  SYSTEMTIME st{2024, 5, 0, 6, 7, 8, 9, 123};
  FILETIME ft{};
  SystemTimeToFileTime(&st, &ft);
  ft.dwLowDateTime += 4567;  // below a millisecond: kept to 100 ns
  return ft;
}

TEST_F(FileTest, FindDataIsSortedAndStable) {
  put(u"C:\\dir\\b.ini", "12345");
  put(u"C:\\dir\\A.ini", "1");
  put(u"C:\\dir\\c.txt", "");
  put(u"C:\\dir\\noext", "");
  put(u"C:\\dir\\sub\\x", "");
  HANDLE h = open(u"C:\\dir\\b.ini", GENERIC_WRITE, 0, OPEN_EXISTING);
  const FILETIME set = exampleTime();
  // Null pointers leave the creation and access times alone; only the write time is set.
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &set));
  FILETIME back{};
  ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &back));
  EXPECT_EQ(CompareFileTime(&back, &set), 0);
  CloseHandle(h);

  // Collects every match of a pattern, or returns an empty vector when the search cannot start.
  // FindFirstFileW already fills in the first entry, so the loop stores before it advances. The
  // last error is read straight after the failing FindNextFileW, before the close calls can
  // replace it.
  auto list = [](const char16_t* pattern) {
    std::vector<WIN32_FIND_DATAW> found;
    WIN32_FIND_DATAW data;
    HANDLE f = FindFirstFileW(pattern, &data);
    if (f == INVALID_HANDLE_VALUE) return found;
    do found.push_back(data);
    while (FindNextFileW(f, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_FALSE(CloseHandle(f));  // a search closes with FindClose only
    EXPECT_TRUE(FindClose(f));
    return found;
  };
  auto names = [](const std::vector<WIN32_FIND_DATAW>& v) {
    std::vector<std::u16string> out;
    for (const auto& d : v) out.emplace_back(d.cFileName);
    return out;
  };
  // Folder and pattern match in any case, but the results keep the stored names. Entry 1 is b.ini,
  // whose content "12345" gives the size of 5.
  auto ini = list(u"C:\\DIR\\*.INI");
  ASSERT_EQ(names(ini), (std::vector<std::u16string>{u"A.ini", u"b.ini"}));
  EXPECT_EQ(ini[1].dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(ini[1].nFileSizeLow, 5u);
  EXPECT_EQ(CompareFileTime(&ini[1].ftLastWriteTime, &set), 0);
  // A second search must report the same times for an unchanged file, so callers can compare them
  // to detect changes.
  auto again = list(u"C:\\dir\\*.ini");
  EXPECT_EQ(CompareFileTime(&again[0].ftLastWriteTime, &ini[0].ftLastWriteTime), 0);
  EXPECT_EQ(CompareFileTime(&again[0].ftCreationTime, &ini[0].ftCreationTime), 0);

  // By Windows rules "*.*" also matches names without a dot, such as noext and sub. The two dot
  // entries come first and the rest follow in name order.
  auto all = list(u"C:\\dir\\*.*");
  EXPECT_EQ(names(all), (std::vector<std::u16string>{u".", u"..", u"A.ini", u"b.ini", u"c.txt",
                                                     u"noext", u"sub"}));
  EXPECT_EQ(all.back().dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(names(list(u"C:\\dir\\B.INI")), (std::vector<std::u16string>{u"b.ini"}));
  EXPECT_EQ(names(list(u"C:\\dir\\?.txt")), (std::vector<std::u16string>{u"c.txt"}));

  WIN32_FIND_DATAW data;
  SetLastError(0);
  // An existing folder without a match and a missing folder give different errors.
  EXPECT_EQ(FindFirstFileW(u"C:\\dir\\*.bmp", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFileW(u"C:\\nodir\\*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// When the buffer is too small, these calls return the size needed including the terminator; when
// it fits, they return the length without it. The temp path has 33 characters, so a buffer of 33
// is one short and the answer is 34.
TEST_F(FileTest, FolderQueriesFollowTheSizeProtocol) {
  const std::u16string temp = u"C:\\Users\\User\\AppData\\Local\\Temp\\";
  WCHAR buf[MAX_PATH];
  EXPECT_EQ(GetTempPathW(0, nullptr), temp.size() + 1);  // size needed counts the terminator
  EXPECT_EQ(GetTempPathW(DWORD(temp.size()), buf), temp.size() + 1);
  EXPECT_EQ(GetTempPathW(MAX_PATH, buf), temp.size());
  EXPECT_EQ(std::u16string(buf), temp);
  // The variable overrides the default folder. Its 15 characters become 16 because the result must
  // end in a backslash.
  host::setEnvironmentVariable(u"TMP", u"C:\\Windows\\Temp");
  EXPECT_EQ(GetTempPathW(MAX_PATH, buf), 16u);
  EXPECT_EQ(std::u16string(buf), u"C:\\Windows\\Temp\\");

  // "C:\Windows" has 10 characters, so a buffer of 5 gets 11 as the size needed.
  EXPECT_EQ(GetWindowsDirectoryW(buf, 5), 11u);
  EXPECT_EQ(GetWindowsDirectoryW(buf, MAX_PATH), 10u);
  EXPECT_EQ(std::u16string(buf), u"C:\\Windows");
  EXPECT_EQ(GetSystemDirectoryW(buf, MAX_PATH), 19u);
  EXPECT_EQ(std::u16string(buf), u"C:\\Windows\\System32");
  EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, buf), 19u);

  host::setModuleFileName(u"C:\\Program Files\\Qv\\app.exe");
  EXPECT_EQ(GetModuleFileNameW(nullptr, buf, MAX_PATH), 27u);
  EXPECT_EQ(std::u16string(buf), u"C:\\Program Files\\Qv\\app.exe");
  SetLastError(0);
  // Unlike the folder calls, this one returns the buffer size when it cuts the path: four
  // characters and a terminator fill the 5 places. Only the last error shows that the result is
  // incomplete.
  EXPECT_EQ(GetModuleFileNameW(nullptr, buf, 5), 5u);  // cut and terminated
  EXPECT_EQ(std::u16string(buf), u"C:\\P");
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

// No shortened alias is produced: the 19-character path comes back unchanged. It needs 20 places,
// so a buffer of 19 is refused with that size. The path must exist, and a missing file is told
// apart from a missing folder.
TEST_F(FileTest, ShortPathIsTheLongPathOfAnExistingFile) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Long Folder Name", nullptr));
  WCHAR buf[MAX_PATH];
  EXPECT_EQ(GetShortPathNameW(u"C:\\Long Folder Name", buf, MAX_PATH), 19u);
  EXPECT_EQ(std::u16string(buf), u"C:\\Long Folder Name");
  EXPECT_EQ(GetShortPathNameW(u"C:\\Long Folder Name", buf, 19), 20u);  // with the terminator
  SetLastError(0);
  EXPECT_EQ(GetShortPathNameW(u"C:\\Long Folder Name\\none.txt", buf, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetShortPathNameW(u"C:\\nodir\\none.txt", buf, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileTest, TempFileNamesUsePrefixAndNumber) {
  WCHAR name[MAX_PATH];
  WCHAR dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  UINT n = GetTempFileNameW(dir, u"VNFX", 0, name);
  ASSERT_NE(n, 0u);
  std::u16string made(name);
  // The last 11 characters are three of the prefix, four digits and ".tmp"; what comes before them
  // must be the folder.
  EXPECT_EQ(made.substr(0, made.size() - 11), std::u16string(dir));
  EXPECT_EQ(made.substr(made.size() - 11, 3), u"VNF");  // three characters of the prefix
  EXPECT_EQ(made.substr(made.size() - 4), u".tmp");
  EXPECT_TRUE(PathFileExistsW(name));  // unique 0 creates the file
  // The first file still exists, so the second call has to choose another number.
  EXPECT_NE(GetTempFileNameW(dir, u"VNF", 0, name), 0u);
  EXPECT_NE(std::u16string(name), made);

  // A folder given without a trailing backslash gets one, and the number is written in upper-case
  // hexadecimal.
  EXPECT_EQ(GetTempFileNameW(u"C:\\Windows\\Temp", u"qv", 0x1A2B, name), 0x1A2Bu);
  EXPECT_EQ(std::u16string(name), u"C:\\Windows\\Temp\\qv1A2B.tmp");
  EXPECT_FALSE(PathFileExistsW(name));  // a given number creates nothing
  SetLastError(0);
  EXPECT_EQ(GetTempFileNameW(u"C:\\nowhere", u"qv", 0, name), 0u);
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
}

TEST_F(FileTest, FoldersAreMadeAndRemoved) {
  // CreateDirectoryW makes one level only, and C:\a does not exist yet. The shell call below makes
  // the whole chain.
  EXPECT_FALSE(CreateDirectoryW(u"C:\\a\\b", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(SHCreateDirectoryExW(nullptr, u"C:\\a\\b\\c", nullptr), int(ERROR_SUCCESS));
  // The shell function returns its error code directly instead of through the last error. The same
  // folders in another case count as existing, and a relative path is refused.
  EXPECT_EQ(SHCreateDirectoryExW(nullptr, u"C:\\A\\B\\C", nullptr), int(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(SHCreateDirectoryExW(nullptr, u"a\\b", nullptr), int(ERROR_BAD_PATHNAME));
  EXPECT_FALSE(CreateDirectoryW(u"C:\\a\\b", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(PathIsDirectoryW(u"C:\\a\\b"));
  EXPECT_EQ(GetFileAttributesW(u"C:\\a"), FILE_ATTRIBUTE_DIRECTORY);
  // Only empty folders can be removed, so c has to go before b.
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\a\\b"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_TRUE(RemoveDirectoryW(u"C:\\a\\b\\c"));
  EXPECT_TRUE(RemoveDirectoryW(u"C:\\a\\b"));
  EXPECT_FALSE(PathFileExistsW(u"C:\\a\\b"));
  put(u"C:\\a\\f", "");
  EXPECT_FALSE(PathIsDirectoryW(u"C:\\a\\f"));
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\a\\f"));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  // Deleting a folder as if it were a file is refused with an access error.
  EXPECT_FALSE(DeleteFileW(u"C:\\a"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(FileTest, MovesAndCopies) {
  put(u"C:\\from.txt", "one");
  put(u"C:\\to.txt", "two");
  EXPECT_FALSE(MoveFileExW(u"C:\\from.txt", u"C:\\to.txt", 0));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // The target is spelled in another case yet must replace to.txt itself, not add a second file
  // beside it.
  EXPECT_TRUE(MoveFileExW(u"C:\\from.txt", u"C:\\TO.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(get(u"C:\\to.txt"), "one");
  EXPECT_FALSE(PathFileExistsW(u"C:\\from.txt"));
  EXPECT_FALSE(MoveFileExW(u"C:\\from.txt", u"C:\\x.txt", 0));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  HANDLE h = open(u"C:\\to.txt", GENERIC_WRITE, 0, OPEN_EXISTING);
  // A distinctive write time, so the check on the copy cannot pass with the moment of copying.
  const FILETIME set = exampleTime();
  SetFileTime(h, nullptr, nullptr, &set);
  CloseHandle(h);
  // TRUE means fail if the target exists. It succeeds here because copy.txt is new, and the same
  // call fails further down.
  EXPECT_TRUE(CopyFileW(u"C:\\to.txt", u"C:\\copy.txt", TRUE));
  EXPECT_EQ(get(u"C:\\copy.txt"), "one");
  WIN32_FIND_DATAW data;
  HANDLE f = FindFirstFileW(u"C:\\copy.txt", &data);
  FindClose(f);
  EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &set), 0);  // copies keep the write time
  EXPECT_FALSE(CopyFileW(u"C:\\to.txt", u"C:\\copy.txt", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  // Different content makes the overwrite visible, since both files held "one" before.
  put(u"C:\\copy.txt", "changed");
  EXPECT_TRUE(CopyFileW(u"C:\\to.txt", u"C:\\copy.txt", FALSE));
  EXPECT_EQ(get(u"C:\\copy.txt"), "one");
}

TEST_F(FileTest, ShellFoldersExist) {
  struct Case {
    int csidl;
    std::u16string path;
  };
  // The desktop row adds a flag to the folder id, which must not change the folder that is found.
  const Case cases[] = {
      {CSIDL_PERSONAL, u"C:\\Users\\User\\Documents"},
      {CSIDL_COMMON_DOCUMENTS, u"C:\\Users\\Public\\Documents"},
      {CSIDL_APPDATA, u"C:\\Users\\User\\AppData\\Roaming"},
      {CSIDL_LOCAL_APPDATA, u"C:\\Users\\User\\AppData\\Local"},
      {CSIDL_COMMON_APPDATA, u"C:\\ProgramData"},
      {CSIDL_DESKTOP | CSIDL_FLAG_CREATE, u"C:\\Users\\User\\Desktop"},
  };
  WCHAR path[MAX_PATH];
  for (const auto& c : cases) {
    ASSERT_EQ(SHGetFolderPathW(nullptr, c.csidl, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::u16string(path), c.path);
    // The folders must really exist, even for the rows that do not ask for creation.
    EXPECT_TRUE(PathIsDirectoryW(path));
  }
  EXPECT_EQ(SHGetFolderPathW(nullptr, 0x7F, nullptr, 0, path), E_INVALIDARG);
}

}  // namespace file_test
