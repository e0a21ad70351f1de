// tests/wia/scanuiext/sheet_test.cpp - the Preference and Connection pages through the
// shell's property sheet, acted on as a user

#include "scanuiext_fixture.h"

#include "host/messagebox.h"
#include "host/propsheet.h"
#include "host/text.h"
#include "host/window.h"
#include "qvwia/scanner_password.h"
#include "win/user.h"

#include "win/resource.h"
#include "win/system.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using qvtest::kSampleScanner;

// Opens the scanner's property sheet and works its pages as a user would: page 0 has the two
// preference boxes (1000 and 1001), page 1 the note, password and address (1010 to 1014). A test
// first prepares device values, faults and message box answers, then hands a script to
// host::scriptSheet, which has to be set before openSheet because it runs while the sheet is up.
// Once openSheet returns, the test reads what was left behind: device values, recorded calls,
// service traffic and the owner window's messages.
constexpr int kSrgb = 1000, kEdge = 1001, kNote = 1010, kPasswordLabel = 1011, kPassword = 1012,
              kAddressLabel = 1013, kAddress = 1014;

class PropertySheetTest : public qvtest::ScanuiextTest {
 protected:
  static HWND item(HWND sheet, int page, int id) {
    return GetDlgItem(host::sheetPage(sheet, page), id);
  }
  static bool checked(HWND sheet, int id) {
    return IsDlgButtonChecked(host::sheetPage(sheet, 0), id) == BST_CHECKED;
  }
  static bool applyEnabled(HWND sheet) {
    return IsWindowEnabled(GetDlgItem(sheet, IDC_PSAPPLYNOW)) != FALSE;
  }
  /// Replaces the text of an edit as a user would: all selected, then typed over.
  static void retype(HWND edit, std::u16string_view text) {
    SendMessageW(edit, EM_SETSEL, 0, -1);
    // The assertion needs a void function, and a failure leaves only this helper, not the calling
    // script.
    ASSERT_TRUE(host::type(edit, text));
  }
  bool wrote(std::string_view value) {
    const auto calls = host::stiCalls();
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) {
      // rfind with position 0 tests for a prefix, and the closing space keeps a name from matching
      // a longer one: "Password" looks for "SetDeviceValue Password ".
      return c.rfind("SetDeviceValue " + std::string(value) + " ", 0) == 0;
    });
  }
  // WM_CLOSE here means the window that owns the sheet was told to close, which the tests expect
  // only after an address change.
  static bool hasClose(const host::ShellSheetResult& r) {
    return std::find(r.ownerMessages.begin(), r.ownerMessages.end(), WM_CLOSE) !=
           r.ownerMessages.end();
  }
};

TEST_F(PropertySheetTest, ShowsBothPagesAndUnloadsAfterTheSheet) {
  host::scriptSheet([](HWND sheet) {
    ASSERT_NE(host::sheetPage(sheet, 0), nullptr);
    // Page 1 is looked up after its tab was clicked, since a property sheet normally creates a
    // page when it is first shown.
    ASSERT_TRUE(host::clickSheetTab(sheet, 1));
    ASSERT_NE(host::sheetPage(sheet, 1), nullptr);
  });
  const auto r = openSheet();
  ASSERT_EQ(r.handlers.size(), 1u);
  EXPECT_EQ(r.handlers[0].initialize, S_OK);
  EXPECT_EQ(r.handlers[0].addPages, E_FAIL);
  EXPECT_EQ(r.handlers[0].pagesAdded, 2);
  EXPECT_TRUE(r.handlers[0].unloaded);
  const auto sheets = host::sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(host::stiObjectsAlive(), 0);
}

TEST_F(PropertySheetTest, MissingValuesShowTheirDefaults) {
  // The sample has neither value: "Edge erase" defaults to on, "sRGB Conversion" to off.
  host::scriptSheet([](HWND sheet) {
    EXPECT_FALSE(checked(sheet, kSrgb));
    EXPECT_TRUE(checked(sheet, kEdge));
  });
  openSheet();
  EXPECT_NE(host::debugOutput().find(u"[UI] ERROR: RegQueryValueEx/RegSetValueEx\n"),
            std::u16string::npos);
  // Each value is the reverse of its default, stored as a little-endian DWORD, so both boxes must
  // follow the device the second time.
  host::setStiDeviceValue(kSampleScanner, u"sRGB Conversion", REG_DWORD, {1, 0, 0, 0});
  host::setStiDeviceValue(kSampleScanner, u"Edge erase", REG_DWORD, {0, 0, 0, 0});
  host::scriptSheet([](HWND sheet) {
    EXPECT_TRUE(checked(sheet, kSrgb));
    EXPECT_FALSE(checked(sheet, kEdge));
  });
  openSheet();
}

TEST_F(PropertySheetTest, APreferenceClickEnablesApplyAndApplyWritesBoth) {
  host::scriptSheet([](HWND sheet) {
    EXPECT_FALSE(applyEnabled(sheet));
    ASSERT_TRUE(host::click(item(sheet, 0, kSrgb)));
    EXPECT_TRUE(applyEnabled(sheet));
    ASSERT_TRUE(host::clickSheetButton(sheet, IDC_PSAPPLYNOW));
  });
  openSheet();
  const auto srgb = host::stiDeviceValue(kSampleScanner, u"sRGB Conversion");
  const auto edge = host::stiDeviceValue(kSampleScanner, u"Edge erase");
  ASSERT_TRUE(srgb && edge);
  EXPECT_EQ(srgb->type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(srgb->data, (std::vector<uint8_t>{1, 0, 0, 0}));
  // Edge erase was never clicked; its shown default, on, is stored as 1 all the same.
  EXPECT_EQ(edge->data, (std::vector<uint8_t>{1, 0, 0, 0}));
}

TEST_F(PropertySheetTest, AFailedPreferenceWriteShowsTheErrorAndTheSheetCloses) {
  host::StiFaults faults;
  // sRGB Conversion is written before Edge erase, so its failure is also expected to keep the
  // second value from being written.
  faults.setValue[u"sRGB Conversion"] = E_ACCESSDENIED;
  host::setStiFaults(faults);
  // Queued ahead because the box opens while the script clicks OK, before openSheet returns.
  host::queueMessageBoxAnswer(IDOK);
  // OK saves the preferences even though neither box was clicked; that write is what meets the
  // fault.
  host::scriptSheet([](HWND sheet) { ASSERT_TRUE(host::clickSheetButton(sheet, IDOK)); });
  const auto r = openSheet();
  const auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Unexpected error occurred.");
  EXPECT_EQ(boxes[0].style & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
  EXPECT_FALSE(host::sheets().back().closedByHost);  // OK closed it
  EXPECT_FALSE(wrote("Edge erase"));
  (void)r;
}

TEST_F(PropertySheetTest, EditingTheConnectionDoesNotEnableApply) {
  host::scriptSheet([](HWND sheet) {
    ASSERT_TRUE(host::clickSheetTab(sheet, 1));
    EXPECT_EQ(GetWindowTextLengthW(item(sheet, 1, kPassword)), 0);  // never shown
    ASSERT_TRUE(host::type(item(sheet, 1, kPassword), u"secret"));
    retype(item(sheet, 1, kAddress), u"192.168.0.21");
    EXPECT_FALSE(applyEnabled(sheet));
  });
  openSheet();
}

TEST_F(PropertySheetTest, TheSameAddressStoresOnlyAnEditedPassword) {
  // OK without edits: nothing is stored, the password the device has stays.
  host::setStiDeviceValue(kSampleScanner, u"Password", REG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8});
  host::scriptSheet([](HWND sheet) {
    ASSERT_TRUE(host::clickSheetTab(sheet, 1));
    ASSERT_TRUE(host::clickSheetButton(sheet, IDOK));
  });
  auto r = openSheet();
  EXPECT_FALSE(wrote("Password"));
  EXPECT_EQ(host::stiDeviceValue(kSampleScanner, u"Password")->data.size(), 8u);

  // Forgets the first round's calls, so that the checks below see just the second sheet.
  host::clearStiCalls();
  host::scriptSheet([](HWND sheet) {
    ASSERT_TRUE(host::clickSheetTab(sheet, 1));
    ASSERT_TRUE(host::type(item(sheet, 1, kPassword), u"Tq7140-pw"));
    ASSERT_TRUE(host::clickSheetButton(sheet, IDOK));
  });
  r = openSheet();
  const auto stored = host::stiDeviceValue(kSampleScanner, u"Password");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->type, static_cast<DWORD>(REG_BINARY));
  // The TWAIN data source keeps the same cipher text for the same password.
  EXPECT_EQ(stored->data, *EncryptScannerPassword(u"Tq7140-pw"));
#ifdef QV_REFERENCE_CIPHER
  std::string hex;
  for (uint8_t b : stored->data) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  EXPECT_EQ(hex, QV_REFERENCE_CIPHER);
#endif
  // The address edit was left alone, so nothing that follows an address change may happen: no
  // write, no service call, no close and no new name.
  EXPECT_FALSE(wrote("IP Address"));
  EXPECT_TRUE(host::serviceCalls().empty());
  EXPECT_FALSE(hasClose(r));
  EXPECT_EQ(host::stiDevice(kSampleScanner)->localName, u"TV M318t for RV TQ7140 (192.168.0.20)");
}

TEST_F(PropertySheetTest, AnEditedEmptyPasswordStoresNone) {
  host::setStiDeviceValue(kSampleScanner, u"Password", REG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8});
  host::scriptSheet([](HWND sheet) {
    ASSERT_TRUE(host::clickSheetTab(sheet, 1));
    HWND edit = item(sheet, 1, kPassword);
    // Typing a character and deleting it leaves the edit empty but changed, which must be told
    // apart from an edit never touched: that one keeps the stored password.
    ASSERT_TRUE(host::type(edit, u"x"));
    ASSERT_TRUE(host::key(edit, VK_BACK));
    ASSERT_TRUE(host::clickSheetButton(sheet, IDOK));
  });
  openSheet();
  const auto stored = host::stiDeviceValue(kSampleScanner, u"Password");
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->data.empty());
}

TEST_F(PropertySheetTest, ANewAddressRenamesStopsTheServiceAndClosesTheWindow) {
  host::ServiceScript wia;
  wia.name = u"stisvc";
  // Status queries take these states in turn: one pending start, then running; after the stop, two
  // pending states, then stopped.
  wia.states = {SERVICE_START_PENDING, SERVICE_RUNNING};
  wia.afterStop = {SERVICE_STOP_PENDING, SERVICE_STOP_PENDING, SERVICE_STOPPED};
  host::addService(wia);
  // SetUp froze the clock and lets Sleep move it, so the difference is exactly the time slept
  // while the sheet was handled.
  const DWORD before = GetTickCount();
  host::scriptSheet([](HWND sheet) {
    ASSERT_TRUE(host::clickSheetTab(sheet, 1));
    retype(item(sheet, 1, kAddress), u"10.0.0.5");
    ASSERT_TRUE(host::clickSheetButton(sheet, IDOK));
  });
  const auto r = openSheet();
  EXPECT_EQ(deviceString(u"IP Address"), u"10.0.0.5");
  // A new address also switches the global identity off: the flag becomes a zero DWORD, and the
  // text becomes an empty string, whose two bytes are just the terminator.
  EXPECT_EQ(host::stiDeviceValue(kSampleScanner, u"Use GlobalIdentity")->data,
            (std::vector<uint8_t>{0, 0, 0, 0}));
  const auto identity = host::stiDeviceValue(kSampleScanner, u"GlobalIdentity");
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(identity->data, (std::vector<uint8_t>{0, 0}));
  EXPECT_FALSE(wrote("Password"));
  EXPECT_EQ(host::stiDevice(kSampleScanner)->localName, u"TV M318t for RV TQ7140 (10.0.0.5)");
  // The order matters: a pending start is waited out before the stop is sent, and each status
  // round opens and closes its own service handle under one manager handle. The queried states 2,
  // 4, 3, 3, 1 are the scripted ones in turn.
  const std::vector<std::string> expected = {
      "OpenSCManagerW 0x1",
      // Waiting out the pending start.
      "OpenServiceW stisvc 0x4",
      "QueryServiceStatus stisvc 2",
      "CloseServiceHandle stisvc",
      "OpenServiceW stisvc 0x4",
      "QueryServiceStatus stisvc 4",
      "CloseServiceHandle stisvc",
      // The stop.
      "OpenServiceW stisvc 0x20",
      "ControlService stisvc 1",
      "CloseServiceHandle stisvc",
      // Waiting while it stops.
      "OpenServiceW stisvc 0x4",
      "QueryServiceStatus stisvc 3",
      "CloseServiceHandle stisvc",
      "OpenServiceW stisvc 0x4",
      "QueryServiceStatus stisvc 3",
      "CloseServiceHandle stisvc",
      "OpenServiceW stisvc 0x4",
      "QueryServiceStatus stisvc 1",
      "CloseServiceHandle stisvc",
      "CloseServiceHandle manager",
  };
  EXPECT_EQ(host::serviceCalls(), expected);
  // A wait follows each pending state, one before the stop and two after it, so 3 x 1000 ms; the
  // running and stopped states add none.
  EXPECT_EQ(GetTickCount() - before, 3000u);  // three one-second rounds
  EXPECT_EQ(host::openServiceHandles(), 0);
  EXPECT_TRUE(hasClose(r));
  const std::u16string trace = host::debugOutput();
  EXPECT_NE(trace.find(u"StopWIAService() called.\nSERVICE_START_PENDING\nSERVICE_RUNNING\n"
                       u"SERVICE_STOP_PENDING\nSERVICE_STOP_PENDING\nSERVICE_STOPPED\n"),
            std::u16string::npos);
  EXPECT_NE(trace.find(u"[UI] Set Global Identity Info\n"), std::u16string::npos);
}

TEST_F(PropertySheetTest, AnInvalidAddressShowsTheBoxAndStoresNothing) {
  host::queueMessageBoxAnswer(IDOK);
  host::scriptSheet([](HWND sheet) {
    ASSERT_TRUE(host::clickSheetTab(sheet, 1));
    ASSERT_TRUE(host::type(item(sheet, 1, kPassword), u"secret"));
    // 300 is over the 255 that one part of an IPv4 address can hold.
    retype(item(sheet, 1, kAddress), u"192.168.0.300");
    ASSERT_TRUE(host::clickSheetButton(sheet, IDOK));
    EXPECT_TRUE(IsWindow(sheet));  // the sheet stays open
  });
  const auto r = openSheet();
  const auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Invalid IP Address.\nPlease re-enter.");
  EXPECT_TRUE(boxes[0].caption.empty());  // no caption of its own
  // The address is checked before anything is stored, so the edited password isn't written either.
  EXPECT_FALSE(wrote("Password"));
  EXPECT_FALSE(wrote("IP Address"));
  EXPECT_EQ(deviceString(u"IP Address"), u"192.168.0.20");
  // The refused OK left the sheet open, so the host had to close it when the script ended.
  EXPECT_TRUE(host::sheets().back().closedByHost);
  EXPECT_FALSE(hasClose(r));
}

TEST_F(PropertySheetTest, NoAddressHidesTheNetworkControlsAndMovesTheRestUp) {
  host::removeStiDeviceValue(kSampleScanner, u"IP Address");
  host::scriptSheet([](HWND sheet) {
    ASSERT_TRUE(host::clickSheetTab(sheet, 1));
    HWND page = host::sheetPage(sheet, 1);
    for (int id : {kAddressLabel, kAddress}) {
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, id)));
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, id)));
    }
    const struct {
      int id;
      POINT at;
    } kMoved[] = {{kNote, {10, 6}}, {kPasswordLabel, {10, 33}}, {kPassword, {10, 49}}};
    for (const auto& m : kMoved) {
      RECT r{};
      GetWindowRect(GetDlgItem(page, m.id), &r);
      // GetWindowRect answers in screen coordinates; the expected positions are relative to the
      // page's client area.
      POINT p{r.left, r.top};
      ScreenToClient(page, &p);
      EXPECT_EQ(p.x, m.at.x) << m.id;
      EXPECT_EQ(p.y, m.at.y) << m.id;
    }
    ASSERT_TRUE(host::type(GetDlgItem(page, kPassword), u"secret"));
    ASSERT_TRUE(host::clickSheetButton(sheet, IDOK));
  });
  const auto r = openSheet();
  EXPECT_TRUE(wrote("Password"));
  EXPECT_FALSE(wrote("IP Address"));
  EXPECT_TRUE(host::serviceCalls().empty());
  EXPECT_FALSE(hasClose(r));
  EXPECT_NE(host::debugOutput().find(u"[UI] Show Connection tab without network controls\n"),
            std::u16string::npos);
}

TEST_F(PropertySheetTest, APasswordTooLongForItsAnsiFormStoresNothing) {
  // Japanese characters take two bytes each in code page 932: the text outgrows N bytes.
  host::setAnsiCodePage(932);
  host::queueMessageBoxAnswer(IDOK);
  host::scriptSheet([](HWND sheet) {
    ASSERT_TRUE(host::clickSheetTab(sheet, 1));
    // Five characters become 10 bytes here, so the length that counts is that of the converted
    // text, not of the typed one.
    ASSERT_TRUE(host::type(item(sheet, 1, kPassword), u"\u30d1\u30b9\u30ef\u30fc\u30c9"));
    ASSERT_TRUE(host::clickSheetButton(sheet, IDOK));
  });
  openSheet();
  ASSERT_EQ(host::messageBoxes().size(), 1u);
  EXPECT_EQ(host::messageBoxes()[0].text, u"Unexpected error occurred.");
  EXPECT_FALSE(host::stiDeviceValue(kSampleScanner, u"Password"));
}

TEST_F(PropertySheetTest, NonAdministratorsGetNoPages) {
  host::setUserIsAdmin(false);
  const auto r = openSheet();
  ASSERT_EQ(r.handlers.size(), 1u);
  // The refusal comes from Initialize, so no page is added and the sheet never appears; the
  // library must still unload afterwards.
  EXPECT_EQ(r.handlers[0].initialize, E_FAIL);
  EXPECT_EQ(r.pages, 0);
  EXPECT_FALSE(r.sheetShown);
  EXPECT_TRUE(r.handlers[0].unloaded);
}

TEST_F(PropertySheetTest, PagesSpeakTheUserInterfaceLanguage) {
  host::setUiLanguages({u"ja-JP"});
  host::scriptSheet([](HWND) {});
  openSheet();
  // Loaded as a data file, the library gives access to its strings without running DllMain.
  HMODULE res = LoadLibraryExW(qvtest::kScanuiextPath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(res, nullptr);
  WCHAR text[64];
  struct Row {
    const char16_t* language;
    const char16_t* preference;
  } rows[] = {{u"ja-JP", u"\u74b0\u5883\u8a2d\u5b9a"},
              {u"ko-KR", u"\uae30\ubcf8 \uc124\uc815"},
              {u"vi-VN", u"T\u00f9y ch\u1ecdn"},
              {u"de-DE", u"Preference"},
              {u"en-US", u"Preference"}};
  for (const auto& row : rows) {
    // Set before each load, because the string found depends on the current language; de-DE is
    // expected to give the same text as en-US.
    host::setUiLanguages({row.language});
    ASSERT_GT(LoadStringW(res, 3000, text, 64), 0);
    EXPECT_EQ(std::u16string(text), row.preference) << host::toUtf8(row.language);
  }
  FreeLibrary(res);
}

}  // namespace
