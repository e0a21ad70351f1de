// tests/pf/framework/util/environment_test.cpp - user, version and property-sheet origin

#include "qvpf/environment.h"

#include "host/module.h"
#include "host/sample_device.h"
#include "host/system.h"
#include "host/window.h"
#include "win/error.h"
#include "win/module.h"
#include "win/registry.h"
#include "win/user.h"

#include <gtest/gtest.h>

namespace environment_test {

using namespace Qvpf;

class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
};

TEST_F(EnvironmentTest, ReadsTheLogOnName) {
  host::setUserName(u"Akiko Sato");
  // Starts non-empty so that a call that appended to the string instead of replacing it would fail
  // the comparison.
  std::u16string name = u"before";
  ASSERT_TRUE(GetCurrentUserName(&name));
  EXPECT_EQ(name, u"Akiko Sato");
}

// The minor number counts only when the majors are equal: 10.0 is at least 6.3 although 0 is below
// 3, and 6.3 is not at least 10.0 although 3 is above 0.
TEST_F(EnvironmentTest, ComparesVersionsMajorFirst) {
  const struct {
    DWORD runMajor, runMinor, major, minor;
    bool atLeast;
  } cases[] = {
      {6, 1, 6, 0, true},  {6, 0, 6, 1, false}, {10, 0, 6, 3, true},
      {5, 2, 6, 0, false}, {6, 0, 6, 0, true},  {6, 3, 10, 0, false},
  };
  for (const auto& c : cases) {
    host::setOsVersion(c.runMajor, c.runMinor, 1000);
    EXPECT_EQ(IsOSVersionAtLeast(c.major, c.minor), c.atLeast)
        << c.runMajor << "." << c.runMinor << " vs " << c.major << "." << c.minor;
  }
}

// Under major 5 just the minors 0 to 2 have a kind of their own; 5.3 falls back to 0, the same
// answer as 4.0. Under major 6 the minor makes no difference between 6.0 and 6.3.
TEST_F(EnvironmentTest, TellsTheVersionKind) {
  const struct {
    DWORD major, minor;
    int kind;
  } cases[] = {{4, 0, 0}, {5, 0, 1}, {5, 1, 2}, {5, 2, 3},
               {5, 3, 0}, {6, 0, 4}, {6, 3, 4}, {10, 0, 5}};
  for (const auto& c : cases) {
    host::setOsVersion(c.major, c.minor, 1000);
    EXPECT_EQ(GetWindowsVersionKind(), c.kind) << c.major << "." << c.minor;
  }
}

// The answer is kept for the life of the process, so an earlier caller may already have fixed it.
// The test therefore accepts whichever answer comes first, then moves the version to the other
// side of 6.0: 5.1 after true, 10.1 after false.
TEST_F(EnvironmentTest, KeepsTheFirstVistaAnswer) {
  const bool first = IsWindowsVistaOrLater();
  host::setOsVersion(first ? 5 : 10, 1, 1000);
  EXPECT_EQ(IsOSVersionAtLeast(6, 0), !first);  // the uncached test sees the change
  EXPECT_EQ(IsWindowsVistaOrLater(), first);
}

// File-level because FakeIsProtected is registered as a plain function address and has no other
// way to receive the answer it should give.
BOOL g_protected = FALSE;
HRESULT FakeIsProtected(BOOL* isProtected) {
  *isProtected = g_protected;
  return S_OK;
}

TEST_F(EnvironmentTest, AsksTheBrowserLibraryForProtectedMode) {
  EXPECT_FALSE(IsIEProtectedModeProcess());  // no library
  host::registerModule(
      {u"ieframe.dll", u"", {host::entry("IEIsProtectedModeProcess", &FakeIsProtected)}, u""});
  g_protected = TRUE;
  EXPECT_TRUE(IsIEProtectedModeProcess());
  g_protected = FALSE;
  EXPECT_FALSE(IsIEProtectedModeProcess());
  // A count of zero after two successful queries shows that each one released the library it had
  // loaded.
  EXPECT_EQ(host::moduleLoadCount(u"ieframe.dll"), 0);  // freed again
  host::registerModule({u"ieframe.dll", u"", {}, u""});
  EXPECT_FALSE(IsIEProtectedModeProcess());  // no export
}

// With true as second argument only the first list is answered; with false the second list is
// answered as well. The third list covers gaps between the known indexes and values beyond the
// last one, up to the largest WORD.
TEST(DeviceCapabilityTest, AnswersByCore) {
  // DeviceCapabilities indexes: DC_PAPERS 2 ... DC_NUP 33.
  const WORD both[] = {2, 3, 7, 16, 22, 30};
  const WORD unidrvOnly[] = {4, 5, 6, 12, 13, 15, 17, 32, 33};
  const WORD neither[] = {0, 1, 8, 9, 10, 11, 14, 18, 20, 23, 29, 31, 34, 0xFFFF};
  for (WORD i : both) {
    EXPECT_TRUE(IsPluginDeviceCapability(i, true)) << i;
    EXPECT_TRUE(IsPluginDeviceCapability(i, false)) << i;
  }
  for (WORD i : unidrvOnly) {
    EXPECT_FALSE(IsPluginDeviceCapability(i, true)) << i;
    EXPECT_TRUE(IsPluginDeviceCapability(i, false)) << i;
  }
  for (WORD i : neither) {
    EXPECT_FALSE(IsPluginDeviceCapability(i, true)) << i;
    EXPECT_FALSE(IsPluginDeviceCapability(i, false)) << i;
  }
}

// A printing-defaults sheet is opened from a dialog owned by the printers folder: the
// owner handed over is a control of that dialog.
class PropSheetOriginTest : public EnvironmentTest {
 protected:
  void SetUp() override {
    EnvironmentTest::SetUp();
    ASSERT_TRUE(host::copyIntoRoot(host::fixturesDir() / "windows", u"C:\\Windows"));
  }

  // Builds a chain of three windows and returns the innermost, the button. The given title goes on
  // the middle window and the top one has a fixed title without any printing-defaults text, so a
  // match can only come from the dialog. The instance is set on the top window alone.
  HWND ownerUnder(const std::u16string& dialogTitle, HINSTANCE topInstance = nullptr) {
    // The printers folder's windows belong to another program.
    HWND top = host::makeForeignWindow(u"CabinetWClass", u"Devices and Printers",
                                       WS_OVERLAPPEDWINDOW, nullptr, topInstance);
    HWND dialog = host::makeForeignWindow(u"#32770", dialogTitle, WS_POPUP | WS_CAPTION, top);
    return host::makeForeignWindow(u"Button", u"Preferences...", WS_CHILD, dialog);
  }

  static void setMultiUiLanguage(const std::u16string& id) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\Desktop", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and includes the terminator: "0407" gives (4 + 1) * 2 = 10.
    RegSetValueExW(key, u"MultiUILanguageID", 0, REG_SZ, reinterpret_cast<const BYTE*>(id.c_str()),
                   static_cast<DWORD>((id.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
  }

  // Returns only the detail code. It starts at -1, which is none of the expected codes, so a call
  // that left it unwritten would fail the test.
  static int match(HWND owner, const std::u16string& driver = u"Ravelline TQ7140 PCL") {
    int detail = -1;
    MatchOwnerTitle(owner, driver, &detail);
    return detail;
  }
};

// The placeholder goes together with the blank next to it, whichever end it stands at, so the
// remaining text can be searched for in a title.
TEST_F(PropSheetOriginTest, LoadsTitleTextOfTheUserLanguage) {
  std::u16string text;
  ASSERT_TRUE(LoadPrintingTitleText(&text));  // en-US: "%s Printing Defaults"
  EXPECT_EQ(text, u"Printing Defaults");
  host::setUiLanguages({u"de-DE", u"en-US"});
  ASSERT_TRUE(LoadPrintingTitleText(&text));  // "Druckstandards f\u00fcr %s"
  EXPECT_EQ(text, u"Druckstandards f\u00fcr");
  host::setUiLanguages({u"fr-FR"});  // no file for that language
  EXPECT_FALSE(LoadPrintingTitleText(&text));
  // A failed load clears the string; the German text of the previous call must not survive as if
  // it were current.
  EXPECT_EQ(text, u"");
}

TEST_F(PropSheetOriginTest, LoadsTitleTextOfTheFallbackLanguageOrOldSystems) {
  std::u16string text;
  setMultiUiLanguage(u"0407");
  ASSERT_TRUE(LoadPrintingTitleText(&text));  // MUI\Fallback\0407, string 18026
  EXPECT_EQ(text, u"Druckstandards");
  // Starts over so that the language value written above no longer steers the lookup; the Windows
  // files are then copied in again, as SetUp does.
  host::resetAll();
  ASSERT_TRUE(host::copyIntoRoot(host::fixturesDir() / "windows", u"C:\\Windows"));
  host::setOsVersion(5, 1, 2600);
  ASSERT_TRUE(LoadPrintingTitleText(&text));  // System32\printui.dll, string 18026
  EXPECT_EQ(text, u"Printing Defaults");
  host::setOsVersion(4, 0, 1381);
  EXPECT_FALSE(LoadPrintingTitleText(&text));
}

// Detail 3 means the title holds the text loaded for the user's language, here German. Detail 2
// means that only a built-in text matched, as the English and Japanese titles do under a German
// setting. Detail 1 means no match.
TEST_F(PropSheetOriginTest, MatchesTheDialogTitleBelowTheTopLevelWindow) {
  host::setUiLanguages({u"de-DE"});
  EXPECT_EQ(match(ownerUnder(u"Druckstandards f\u00fcr Ravelline TQ7140")), 3);
  EXPECT_EQ(match(ownerUnder(u"Ravelline TQ7140 Printing Defaults")), 2);
  EXPECT_EQ(match(ownerUnder(u"\u6a19\u6e96\u306e\u8a2d\u5b9a - TQ7140")), 2);
  EXPECT_EQ(match(ownerUnder(u"Ravelline TQ7140 Properties")), 1);
  HWND top = host::makeForeignWindow(u"CabinetWClass", u"Printing Defaults", WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(match(top), 1);  // a top-level owner has no title below it
  EXPECT_EQ(match(nullptr), 1);
}

// A driver name that contains the text puts it into every title that shows the name, so one
// occurrence proves nothing. In "Printing Defaults Demo - Printing Defaults" the first belongs to
// the driver and the second is the evidence.
TEST_F(PropSheetOriginTest, DriverNameHoldingTheTextNeedsItTwice) {
  host::setUiLanguages({u"fr-FR"});  // only the built-in texts
  const std::u16string driver = u"Printing Defaults Demo";
  EXPECT_EQ(match(ownerUnder(u"Printing Defaults Demo"), driver), 1);
  EXPECT_EQ(match(ownerUnder(u"Printing Defaults Demo - Printing Defaults"), driver), 2);
  EXPECT_TRUE(TitleHoldsText(u"ab ab", u"ab", u"x ab", 0));
  EXPECT_FALSE(TitleHoldsText(u"abab", u"ab", u"x ab", 2));
}

// Kind 1 is the one case where the two owners are told apart: origin 1 for the matching title, 2
// for the other. The remaining kinds set detail to 0, replacing the 99, and kinds outside 0 to 4
// give origin 10. The English title scores 3 here, not 2, because the user language is left at its
// English default.
TEST_F(PropSheetOriginTest, ClassifiesByKind) {
  HWND defaults = ownerUnder(u"Ravelline TQ7140 Printing Defaults");
  HWND other = ownerUnder(u"Ravelline TQ7140 Document Properties");
  const struct {
    HWND owner;
    int kind, origin, detail;
  } cases[] = {
      {defaults, 0, 0, 0}, {defaults, 1, 1, 3}, {other, 1, 2, 1},  {other, 2, 3, 0},
      {other, 3, 4, 0},    {other, 4, 5, 0},    {other, 5, 10, 0}, {other, -1, 10, 0},
  };
  for (const auto& c : cases) {
    int detail = 99;
    EXPECT_EQ(ClassifyPropSheetOrigin(c.owner, u"Ravelline TQ7140 PCL", c.kind, &detail), c.origin)
        << c.kind;
    EXPECT_EQ(detail, c.detail) << c.kind;
  }
}

TEST_F(PropSheetOriginTest, ShellOwnershipIsTheTopLevelModuleName) {
  host::registerModule({u"SHELL32.dll", u"C:\\Windows\\System32\\SHELL32.dll", {}, u""});
  host::registerModule({u"explorer.dll", u"", {}, u""});
  HMODULE shell = LoadLibraryW(u"SHELL32.dll");
  HMODULE other = LoadLibraryW(u"explorer.dll");
  ASSERT_NE(shell, nullptr);
  // The window passed in is a button two levels down, and only the top window carries the module
  // handle, so a true result needs the walk up to the top.
  EXPECT_TRUE(IsShellOwnedWindow(ownerUnder(u"x", shell)));
  EXPECT_FALSE(IsShellOwnedWindow(ownerUnder(u"x", other)));
  EXPECT_FALSE(IsShellOwnedWindow(ownerUnder(u"x", nullptr)));
  EXPECT_FALSE(IsShellOwnedWindow(nullptr));
}

// Same library in lower case: the comparison respects case, so "shell32.dll" does not count as
// "SHELL32.dll".
TEST_F(PropSheetOriginTest, ShellModuleNameIsComparedExactly) {
  host::registerModule({u"shell32.dll", u"C:\\Windows\\System32\\shell32.dll", {}, u""});
  HMODULE lower = LoadLibraryW(u"shell32.dll");
  ASSERT_NE(lower, nullptr);
  EXPECT_FALSE(IsShellOwnedWindow(ownerUnder(u"x", lower)));
}

}  // namespace environment_test
