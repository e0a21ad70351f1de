// tests/twain/dll_control_test.cpp - binding the outside libraries by their export sets

#include "support/twain_session.h"

#include "qvtwain/dll_control.h"
#include "win/file.h"

#include <gtest/gtest.h>

namespace {

// Checks how the control classes bind libraries: each searches the folder of a given module and
// takes the first DLL whose exports suit its role, whatever the file is called. The fixture loads
// the resource library as the anchor that names the folder, and tests install further libraries
// beside it. Load searches at once, while after SetModule the first call does. With nothing to
// bind, a call gives a fixed answer.
constexpr char16_t kFolder[] = u"C:\\Bind\\";

class DllControlTest : public twaintest::TwainTest {
 protected:
  void SetUp() override {
    TwainTest::SetUp();
    // The resource library takes no other role: its handle names the folder searched.
    ASSERT_TRUE(host::installLibrary(QV_TWAIN_RESOURCE, std::u16string(kFolder) + u"anchor.dll"));
    anchor_ = LoadLibraryW((std::u16string(kFolder) + u"anchor.dll").c_str());
    ASSERT_NE(anchor_, nullptr);
  }
  void TearDown() override {
    FreeLibrary(anchor_);
    TwainTest::TearDown();
  }
  void install(const char* built, const char16_t* name) {
    ASSERT_TRUE(host::installLibrary(built, std::u16string(kFolder) + name));
  }
  static std::u16string pathOf(HMODULE m) {
    WCHAR path[MAX_PATH] = {};
    GetModuleFileNameW(m, path, MAX_PATH);
    return path;
  }
  HMODULE anchor_ = nullptr;
};

// The libraries are installed as b, then a, so the sorted list does not follow the order of
// installation. The anchor itself is listed and the text file is not.
TEST_F(DllControlTest, ListsTheFolderInSearchOrder) {
  install(QV_TWAIN_OEM, u"b.dll");
  install(QV_TWAIN_OEM, u"a.dll");
  ASSERT_TRUE(twaintest::writeHostFile(std::u16string(kFolder) + u"notes.txt", "x"));
  std::vector<std::u16string> list;
  ListModuleFolderDlls(anchor_, list);
  EXPECT_EQ(list, (std::vector<std::u16string>{u"C:\\Bind\\a.dll", u"C:\\Bind\\anchor.dll",
                                               u"C:\\Bind\\b.dll"}));
}

// scan2.dll is installed first, yet scan1.dll is bound, because the order of names decides.
TEST_F(DllControlTest, FirstListedOfTwoDeviceLibrariesWins) {
  install(QV_TWAIN_SCANNER, u"scan2.dll");
  install(QV_TWAIN_SCANNER, u"scan1.dll");
  CDeviceControl device;
  EXPECT_EQ(device.Load(anchor_), 0);
  EXPECT_EQ(pathOf(device.Module()), u"C:\\Bind\\scan1.dll");
}

TEST_F(DllControlTest, OptionalIsReservedMayBeMissing) {
  install(QV_TWAIN_SCANNER_NORESERVE, u"scan.dll");
  CDeviceControl device;
  EXPECT_EQ(device.Load(anchor_), 0);
  int reserved = 1;
  // A missing optional export does not rule the library out: this one call answers -2 while the
  // others still reach the library.
  EXPECT_EQ(device.IsReserved(&reserved), -2);
  EXPECT_EQ(device.ScannerClose(), 0);
}

TEST_F(DllControlTest, LibraryWithoutSetLocaleIsPassedOver) {
  install(QV_TWAIN_SCANNER_NOLOCALE, u"a_scan.dll");
  CDeviceControl device;
  EXPECT_EQ(device.Load(anchor_), -1);
  EXPECT_EQ(device.Module(), nullptr);
  // A candidate that fails the export check is released again and does not stay mapped.
  EXPECT_FALSE(host::libraryMapped(u"C:\\Bind\\a_scan.dll"));
  install(QV_TWAIN_SCANNER, u"b_scan.dll");
  // The failed search is not remembered. This one meets a_scan.dll first again, passes over it and
  // goes on to b_scan.dll.
  EXPECT_EQ(device.Load(anchor_), 0);
  EXPECT_EQ(pathOf(device.Module()), u"C:\\Bind\\b_scan.dll");
}

TEST_F(DllControlTest, OneFileMayTakeSeveralRolesButNotOthers) {
  install(QV_TWAIN_FILTER, u"filter.dll");
  CColorFilterControl filter;
  CDeviceControl device;
  COEMControl oem;
  EXPECT_EQ(filter.Load(anchor_), 0);
  // A library is present but its exports do not suit this role, so the answer is the same as for
  // an empty folder.
  EXPECT_EQ(device.Load(anchor_), -1);
  EXPECT_EQ(oem.Load(anchor_), -1);
  CResourceControl resource;
  EXPECT_EQ(resource.Load(anchor_), 0);  // the anchor itself
  EXPECT_EQ(resource.GetResolutionIconId(300), 202);
}

TEST_F(DllControlTest, MissingLibrariesGiveTheFixedAnswers) {
  CDeviceControl device;
  // Only names the folder; the search runs when a call needs the library.
  device.SetModule(anchor_);
  int flags = 0;
  // A failed open answers -1, where the other scanner calls below answer -2.
  EXPECT_EQ(device.ScannerOpen(nullptr, u"", u"", 1, &flags, u"", 0, &flags), -1);
  EXPECT_EQ(device.ScannerClose(), -2);
  EXPECT_EQ(device.DocumentInFeeder(&flags), -2);
  EXPECT_EQ(device.StartScan(nullptr), -2);
  EXPECT_EQ(device.EndScan(1, nullptr), -2);
  EXPECT_EQ(device.GetScannerEvent(nullptr), -2);
  EXPECT_EQ(device.GetItemFromId(ICAP_UNITS), nullptr);
  EXPECT_EQ(device.AddItem(nullptr), 0);
  device.SetLocale(u"XXX");  // skipped
  device.EndWait();

  CColorFilterControl filter;
  filter.SetModule(anchor_);
  EXPECT_EQ(filter.GetDefaultThreshold(), 255);
  EXPECT_EQ(filter.ImageReduceEnlarge(nullptr), 0);
  EXPECT_EQ(filter.ImageProcessingTwain(nullptr), 0);

  COEMControl oem;
  oem.SetModule(anchor_);
  EXPECT_EQ(oem.GetFavoritesLength(), 24);
  BYTE key[64];
  EXPECT_EQ(oem.GetOEMInfo(key, 64), 0);
  EXPECT_EQ(oem.SetCIWindow(nullptr), 0);
  // Filled beforehand, so the zero found afterwards must have been written by the call.
  WCHAR text[8] = {u'x'};
  oem.GetStiDeviceNameW(text, 8);
  EXPECT_EQ(text[0], 0);
}

TEST_F(DllControlTest, BindingFailsAgainUntilALibraryArrives) {
  CDeviceControl device;
  device.SetModule(anchor_);
  EXPECT_EQ(device.ScannerClose(), -2);
  install(QV_TWAIN_SCANNER, u"scan.dll");
  EXPECT_EQ(device.ScannerClose(), 0);  // the next access searched the folder again
  EXPECT_EQ(host::twainOutside().device.closeCalls, 1);
}

// The first Load maps the library and runs its Open; the second only raises the count. The library
// therefore has one module reference, and it is released when the count returns to 0.
TEST_F(DllControlTest, OemLoadWhileBoundOnlyCounts) {
  install(QV_TWAIN_OEM, u"oem.dll");
  COEMControl oem;
  EXPECT_EQ(oem.Load(anchor_), 0);
  EXPECT_EQ(oem.Load(anchor_), 0);
  EXPECT_EQ(oem.LoadCount(), 2);
  EXPECT_EQ(host::twainOutside().oem.openCalls, 1);
  EXPECT_EQ(host::moduleLoadCount(u"C:\\Bind\\oem.dll"), 1);
  oem.Unload();
  EXPECT_NE(oem.Module(), nullptr);
  EXPECT_TRUE(host::libraryMapped(u"C:\\Bind\\oem.dll"));
  oem.Unload();
  EXPECT_EQ(oem.Module(), nullptr);
  EXPECT_EQ(oem.LoadCount(), 0);
  EXPECT_FALSE(host::libraryMapped(u"C:\\Bind\\oem.dll"));
  // Bound anew, Open runs again.
  EXPECT_EQ(oem.Load(anchor_), 0);
  EXPECT_EQ(host::twainOutside().oem.openCalls, 2);
  // Balances the last Load, so the library does not stay mapped.
  oem.Unload();
}

}  // namespace
