// tests/pf/ui/docevent/docpropfile_test.cpp - the settings hand-over files of the sample
// printer: making and listing them, and which the clean-up deletes
#include "qvui/docevent/docpropfile.h"

#include "host/host.h"
#include "host/registry.h"
#include "host/sample_device.h"
#include "host/system.h"
#include "win/file.h"
#include "win/registry.h"
#include "win/spooler.h"
#include "win/system.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each test starts on a reset host with a set clock, an open sample printer and a real top-level
// window that owns a child page. MakeFile plants files with back-dated write times, and List
// writes registry values directly instead of through Create, so a test can choose the window, the
// instance and even a wrong size. After CleanUpStale, Exists and Listed look at the file and its
// value separately, because the clean-up may remove one without the other.
class DocPropFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    SYSTEMTIME now{};
    now.wYear = 2026;
    now.wMonth = 12;
    now.wDay = 17;
    now.wHour = 3;
    host::setClock(now);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = kInstance;
    wc.lpszClassName = u"QvDocPropTest";
    RegisterClassW(&wc);
    m_sheet = CreateWindowExW(0, u"QvDocPropTest", u"Sheet", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                              nullptr, nullptr, kInstance, nullptr);
    ASSERT_NE(m_sheet, nullptr);
    // The page is a child of the sheet, so a test that passes the page can tell whether the
    // top-level window or the given one was listed.
    m_page = CreateWindowExW(0, u"QvDocPropTest", u"Page", WS_CHILD, 0, 0, 50, 50, m_sheet,
                             nullptr, kInstance, nullptr);
    ASSERT_NE(m_page, nullptr);
  }
  void TearDown() override {
    // The check covers a set-up that stopped before the sheet existed; destroying the sheet takes
    // its child page along.
    if (IsWindow(m_sheet)) DestroyWindow(m_sheet);
    ClosePrinter(m_printer);
  }
  // A made-up module handle, used both for the windows and for the listed instance, so that the
  // two compare equal.
  static inline const HINSTANCE kInstance = reinterpret_cast<HINSTANCE>(0x51560000);

  /// A file of \p name in the temporary folder (or \p folder) last written \p days ago.
  std::u16string MakeFile(const std::u16string& name, double days,
                          std::u16string folder = {}) {
    if (folder.empty()) folder = TempFolder();
    const std::u16string path = folder + name;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(f, INVALID_HANDLE_VALUE);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    uint64_t t = (uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
    // A FILETIME counts 100 ns units, 864,000,000,000 to a day; six days take off
    // 5,184,000,000,000. The two halves are joined first so that the subtraction borrows across
    // them.
    t -= static_cast<uint64_t>(days * 864000000000.0);
    const FILETIME written{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
    EXPECT_TRUE(SetFileTime(f, nullptr, nullptr, &written));
    CloseHandle(f);
    return path;
  }
  static std::u16string TempFolder() {
    WCHAR buffer[MAX_PATH] = {};
    const DWORD n = GetTempPathW(MAX_PATH, buffer);
    return std::u16string(buffer, n);
  }
  /// Lists \p file with \p size bytes: the window and \p instance.
  void List(const std::u16string& file, HWND window, uint64_t instance, DWORD size = 16) {
    const Qvpf::CDocPropFile list(m_printer);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, list.GetSubKey().c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The value holds the window, then the instance, 8 bytes each. The third word only pads the
    // buffer, so size may go up to 24; a size of 12 cuts the instance in half.
    uint64_t data[3] = {reinterpret_cast<uint64_t>(window), instance, 0};
    ASSERT_EQ(RegSetValueExW(key, file.c_str(), 0, REG_BINARY,
                             reinterpret_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  bool Listed(const std::u16string& file) {
    const Qvpf::CDocPropFile list(m_printer);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, list.GetSubKey().c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
      return false;
    // Null buffers ask only whether the value exists, whatever its type or size.
    const bool found = RegQueryValueExW(key, file.c_str(), nullptr, nullptr, nullptr, nullptr) ==
                       ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
  }
  static bool Exists(const std::u16string& file) {
    return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  HANDLE m_printer = nullptr;
  HWND m_sheet = nullptr;
  HWND m_page = nullptr;
};

TEST_F(DocPropFileTest, CreateListsTheFileUnderTheSheetWindow) {
  Qvpf::CDocPropFile list(m_printer);
  EXPECT_EQ(list.GetSubKey(), u"Software\\Ravelline\\TQ7140\\TempFile");
  const std::u16string file = list.Create(m_page);
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(Exists(file));
  const std::u16string folder = TempFolder();
  EXPECT_EQ(file.substr(0, folder.size() + 2), folder + u"qv");
  EXPECT_EQ(file.substr(file.size() - 4), u".tmp");
  std::map<std::u16string, Qvpf::CDocPropFile::Entry> entries;
  ASSERT_TRUE(list.ReadEntries(&entries));
  // The count comes first, since operator[] would add an empty entry for an unknown name.
  ASSERT_EQ(entries.count(file), 1u);
  EXPECT_EQ(entries[file].window, reinterpret_cast<uint64_t>(m_sheet)) << "the top-level window";
  EXPECT_EQ(entries[file].instance, reinterpret_cast<uint64_t>(kInstance));
}

TEST_F(DocPropFileTest, NoTemporaryFolderMakesNoFile) {
  // GetTempPathW looks at TMP first; 3 + 300 characters are more than MAX_PATH (260) holds.
  host::setEnvironmentVariable(u"TMP", u"C:\\" + std::u16string(300, u'x'));
  Qvpf::CDocPropFile list(m_printer);
  EXPECT_TRUE(list.Create(m_page).empty());
  std::map<std::u16string, Qvpf::CDocPropFile::Entry> entries;
  EXPECT_FALSE(list.ReadEntries(&entries));
}

// Which files and values the clean-up removes.
TEST_F(DocPropFileTest, CleanUpRemovesOnlyOldFilesOfGoneWindows) {
  HWND gone = CreateWindowExW(0, u"QvDocPropTest", u"Gone", 0, 0, 0, 1, 1, nullptr, nullptr,
                              kInstance, nullptr);
  // Once destroyed, the handle value is kept only as the number of a window that no longer exists.
  DestroyWindow(gone);
  const uint64_t instance = reinterpret_cast<uint64_t>(kInstance);
  const std::u16string liveOld = MakeFile(u"qvA1.tmp", 6);
  const std::u16string goneOld = MakeFile(u"qvA2.tmp", 6);
  const std::u16string goneYoung = MakeFile(u"qvA3.tmp", 1);
  const std::u16string reused = MakeFile(u"qvA4.tmp", 6);
  const std::u16string shortValue = MakeFile(u"qvA5.tmp", 6);
  const std::u16string notOurs = MakeFile(u"report.doc", 6);
  // This name is listed but no file is made for it.
  const std::u16string vanished = TempFolder() + u"qvA6.tmp";
  List(liveOld, m_sheet, instance);
  List(goneOld, gone, instance);
  List(goneYoung, gone, instance);
  // The window is alive, but the listed instance differs from its own by 0x10000, which is how a
  // handle given out again shows itself.
  List(reused, m_sheet, instance + 0x10000);
  List(shortValue, gone, instance, 12);
  List(notOurs, gone, instance);
  List(vanished, gone, instance);

  Qvpf::CDocPropFile(m_printer).CleanUpStale();
  struct Expect {
    const std::u16string* file;
    bool fileKept, valueKept;
  };
  const Expect kExpect[] = {
      {&liveOld, true, true},      // its window still shows the sheet
      {&goneOld, false, false},    // window gone, six days old
      {&goneYoung, true, true},    // window gone, one day old
      {&reused, false, false},     // the handle belongs to another program now
      {&shortValue, true, true},   // not a value of ours: skipped
      {&notOurs, true, false},     // no hand-over file: only its value goes
      {&vanished, false, false},   // the file had gone: its value goes
  };
  for (const Expect& e : kExpect) {
    SCOPED_TRACE(std::string(e.file->begin(), e.file->end()));
    EXPECT_EQ(Exists(*e.file), e.fileKept);
    EXPECT_EQ(Listed(*e.file), e.valueKept);
  }
}

// Just past the limit of 1000 x 2^32 x 100 ns, and just before it.
TEST_F(DocPropFileTest, TheAgeLimitIsAboutFiveDays) {
  const double limitDays = 1000.0 * 4294967296.0 / 864000000000.0;  // 4.97 days
  // The ages become about 5.57 and 4.37 days, so rounding of the limit or of the file time cannot
  // tip either case.
  const std::u16string older = MakeFile(u"qvB1.tmp", limitDays + 0.6);
  const std::u16string younger = MakeFile(u"qvB2.tmp", limitDays - 0.6);
  // A null window can never be alive, so only the age decides here.
  List(older, nullptr, 0);
  List(younger, nullptr, 0);
  Qvpf::CDocPropFile(m_printer).CleanUpStale();
  EXPECT_FALSE(Exists(older));
  EXPECT_TRUE(Exists(younger));
}

}  // namespace
