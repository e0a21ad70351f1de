// tests/platform/printui_test.cpp - the core printer UI driving a real UI plug-in
// The test UI plug-in (tests/platform/testuiplugin) is installed as the sample driver's
// "pdui.dll"; it logs every call, so each test reads the core's order from its log.

#include "plugin_events.h"

#include "host/gdi.h"
#include "host/printhost.h"
#include "host/printui.h"
#include "host/propsheet.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "win/docevent.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/printoemui.h"
#include "win/registry.h"
#include "win/spooler.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using platform_test::pluginEvents;

const std::filesystem::path kUiPlugin = QV_TEST_UI_PLUGIN;
constexpr DWORD kTestPartSize = 16;  // OEM_DMEXTRAHEADER and one DWORD
constexpr DWORD kTestSignature = 0x55545651;
constexpr DWORD kDevmodeSize = sizeof(DEVMODEW) + host::kUnidrvCorePrivateSize + kTestPartSize;

// What the core asks of every plug-in it loads, in its order.
const std::string kLoad = "attach;GetInfo:1;GetInfo:3;GetInfo:5;Publish:helper;Publish:coreui;";
const std::string kUnload = "detach;";

void setKnob(const char16_t* name, DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\QvTestLib", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

void clearEvents() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\QvTestLib", 0, KEY_ALL_ACCESS, &key) ==
      ERROR_SUCCESS) {
    RegDeleteValueW(key, u"Events");
    RegCloseKey(key);
  }
}

// The document events the plug-in heard, "DocumentEvent:" taken off.
std::string documentEvents() {
  std::string all = pluginEvents(), out;
  const std::string tag = "DocumentEvent:";
  for (size_t at = all.find(tag); at != std::string::npos; at = all.find(tag, at + 1)) {
    const size_t end = all.find(';', at);
    out += all.substr(at + tag.size(), end - at - tag.size()) + ";";
  }
  return out;
}

class PrintUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    ASSERT_FALSE(host::installUiPlugin(host::kSamplePrinterName, kUiPlugin).empty());
    clearEvents();
  }
  LPWSTR printer() { return const_cast<LPWSTR>(host::kSamplePrinterName); }
  std::vector<uint8_t> documentProperties(DWORD mode, const std::vector<uint8_t>& in = {}) {
    std::vector<uint8_t> out(kDevmodeSize + 64, 0xEE);
    auto* input =
        in.empty() ? nullptr : reinterpret_cast<PDEVMODEW>(const_cast<uint8_t*>(in.data()));
    m_answer = DocumentPropertiesW(nullptr, nullptr, printer(),
                                   reinterpret_cast<PDEVMODEW>(out.data()), input, mode);
    out.resize(kDevmodeSize);
    return out;
  }
  static DWORD partWord(const std::vector<uint8_t>& dm, size_t index) {
    DWORD v = 0;
    std::memcpy(&v, dm.data() + sizeof(DEVMODEW) + host::kUnidrvCorePrivateSize + index * 4, 4);
    return v;
  }
  static void setPartWord(std::vector<uint8_t>& dm, size_t index, DWORD v) {
    std::memcpy(dm.data() + sizeof(DEVMODEW) + host::kUnidrvCorePrivateSize + index * 4, &v, 4);
  }
  LONG m_answer = 0;
};

TEST_F(PrintUiTest, InstalledPluginIsTheInisConfigFile) {
  EXPECT_TRUE(host::hasUiPlugin(host::kSamplePrinterName));
  EXPECT_EQ(host::uiPluginPath(host::kSamplePrinterName),
            std::u16string(host::kDriverFolder) + u"\\pdui.dll");
  EXPECT_EQ(pluginEvents(), "") << "finding the plug-in does not load it";
}

// Each DocumentPropertiesW mode: the core's load order, the DevMode calls for what it hands
// out, and the release that lets the library go.
TEST_F(PrintUiTest, DocumentPropertiesModes) {
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, printer(), nullptr, nullptr, 0),
            static_cast<LONG>(kDevmodeSize));
  EXPECT_EQ(pluginEvents(), kLoad + "DevMode:1;" + kUnload);  // OEMDM_SIZE only

  clearEvents();
  std::vector<uint8_t> dm = documentProperties(DM_OUT_BUFFER);
  EXPECT_EQ(m_answer, IDOK);
  EXPECT_EQ(pluginEvents(), kLoad + "DevMode:1;DevMode:2;" + kUnload);  // SIZE, DEFAULT
  const auto* pub = reinterpret_cast<const DEVMODEW*>(dm.data());
  EXPECT_EQ(pub->dmDriverExtra, host::kUnidrvCorePrivateSize + kTestPartSize);
  EXPECT_EQ(partWord(dm, 0), kTestPartSize);
  EXPECT_EQ(partWord(dm, 1), kTestSignature);
  EXPECT_EQ(partWord(dm, 3), 0x11u);

  // An application's DEVMODE: its marks merged in.
  setPartWord(dm, 3, 0x77);
  clearEvents();
  std::vector<uint8_t> merged = documentProperties(DM_IN_BUFFER | DM_OUT_BUFFER, dm);
  EXPECT_EQ(pluginEvents(), kLoad + "DevMode:1;DevMode:2;DevMode:4;" + kUnload);  // MERGE
  EXPECT_EQ(partWord(merged, 3), 0x77u);

  // An older, shorter part is converted before the merge.
  std::vector<uint8_t> old(dm.begin(), dm.end() - 4);
  reinterpret_cast<DEVMODEW*>(old.data())->dmDriverExtra -= 4;
  setPartWord(old, 0, kTestPartSize - 4);
  clearEvents();
  documentProperties(DM_IN_BUFFER | DM_OUT_BUFFER, old);
  EXPECT_EQ(pluginEvents(),
            kLoad + "DevMode:1;DevMode:2;DevMode:3;convert-from:12;DevMode:4;" + kUnload);
}

// An input DEVMODE too short for its fields is refused; a plug-in part claiming more than
// the driver data holds counts as missing (the defaults stand, nothing merged).
TEST_F(PrintUiTest, BrokenInputDevmodes) {
  std::vector<uint8_t> dm = documentProperties(DM_OUT_BUFFER);
  std::vector<uint8_t> shortOne = dm;
  reinterpret_cast<DEVMODEW*>(shortOne.data())->dmSize = 40;
  SetLastError(0);
  documentProperties(DM_IN_BUFFER | DM_OUT_BUFFER, shortOne);
  EXPECT_LT(m_answer, 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  std::vector<uint8_t> overclaim = dm;
  setPartWord(overclaim, 0, 4096);
  setPartWord(overclaim, 3, 0x77);
  clearEvents();
  std::vector<uint8_t> out = documentProperties(DM_IN_BUFFER | DM_OUT_BUFFER, overclaim);
  EXPECT_EQ(m_answer, IDOK);
  EXPECT_EQ(pluginEvents(), kLoad + "DevMode:1;DevMode:2;" + kUnload);
  EXPECT_EQ(partWord(out, 3), 0x11u);
}

// The document sheet: the core hides its standard pages, adds the plug-in's sheet function,
// and the DEVMODE the plug-in edited comes back.
TEST_F(PrintUiTest, DocumentSheetRunsThePluginsSheetFunction) {
  host::scriptSheet([](HWND sheet) { host::clickSheetButton(sheet, IDOK); });
  std::vector<uint8_t> dm = documentProperties(DM_IN_PROMPT | DM_OUT_BUFFER);
  EXPECT_EQ(m_answer, IDOK);
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(dm.data())->dmCopies, 3);
  EXPECT_EQ(partWord(dm, 3), 0x5Au);
  EXPECT_EQ(pluginEvents(),
            kLoad +
                "DevMode:1;DevMode:2;HideStandardUI:1;DocumentPropertySheets:0:flags=6;"
                "DocumentPropertySheets:3;DocumentPropertySheets:2;" +
                kUnload);

  clearEvents();
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(printer(), &h, nullptr));
  host::scriptSheet([](HWND sheet) { host::clickSheetButton(sheet, IDCANCEL); });
  EXPECT_TRUE(PrinterPropertiesW(nullptr, h));
  ClosePrinter(h);
  EXPECT_EQ(pluginEvents(),
            kLoad +
                "HideStandardUI:2;DevicePropertySheets:0:flags=0;DevicePropertySheets:3;"
                "DevicePropertySheets:2;" +
                kUnload);
}

// The four origins as the printers folder and an application open them: the mode's
// flags reach the plug-in, the sheet is owned by that program's window, and a confirmed
// printing defaults or preferences sheet is stored for the printer or the user.
struct OriginCase {
  const char* name;
  host::SheetOrigin origin;
  bool administrator;
  const char* calls;  // the core's calls between the load and the unload
  const char16_t* ownerTitle;
  const char16_t* topTitle;
};
const OriginCase kOrigins[] = {
    {"PrinterProperties", host::SheetOrigin::PrinterProperties, true,
     "HideStandardUI:2;DevicePropertySheets:0:flags=0;DevicePropertySheets:3;"
     "DevicePropertySheets:2;",
     u"Devices and Printers", u"Devices and Printers"},
    {"PrinterPropertiesReadOnly", host::SheetOrigin::PrinterProperties, false,
     "HideStandardUI:2;DevicePropertySheets:0:flags=1;DevicePropertySheets:3;"
     "DevicePropertySheets:2;",
     u"Devices and Printers", u"Devices and Printers"},
    // DM_IN_PROMPT | DM_OUT_BUFFER | DM_IN_BUFFER | DM_USER_DEFAULT (| DM_NOPERMISSION)
    {"PrintingDefaults", host::SheetOrigin::PrintingDefaults, true,
     "DevMode:1;DevMode:2;HideStandardUI:1;DocumentPropertySheets:0:flags=78;"
     "DocumentPropertySheets:3;DocumentPropertySheets:2;",
     u"Ravelline TQ7140 Printing Defaults", u"Devices and Printers"},
    {"PrintingDefaultsReadOnly", host::SheetOrigin::PrintingDefaults, false,
     "DevMode:1;DevMode:2;HideStandardUI:1;DocumentPropertySheets:0:flags=110;"
     "DocumentPropertySheets:3;DocumentPropertySheets:2;",
     u"Ravelline TQ7140 Printing Defaults", u"Devices and Printers"},
    {"PrintingPreferences", host::SheetOrigin::PrintingPreferences, false,
     "DevMode:1;DevMode:2;HideStandardUI:1;DocumentPropertySheets:0:flags=78;"
     "DocumentPropertySheets:3;DocumentPropertySheets:2;",
     u"Ravelline TQ7140 Printing Preferences", u"Devices and Printers"},
    {"Application", host::SheetOrigin::Application, true,
     "DevMode:1;DevMode:2;HideStandardUI:1;DocumentPropertySheets:0:flags=6;"
     "DocumentPropertySheets:3;DocumentPropertySheets:2;",
     u"Print", u"Untitled - Application"},
};

class SheetOriginTest : public PrintUiTest, public ::testing::WithParamInterface<OriginCase> {};

TEST_P(SheetOriginTest, FlagsOwnersAndWhatIsStored) {
  const OriginCase& c = GetParam();
  ASSERT_EQ(std::u16string(host::kSamplePrinterName), u"Ravelline TQ7140");
  host::setPrinterAdministrator(host::kSamplePrinterName, c.administrator);
  std::u16string owner, top;
  host::scriptSheet([&](HWND sheet) {
    WCHAR title[128] = {};
    HWND o = GetParent(sheet);
    GetWindowTextW(o, title, 128);
    owner = title;
    HWND t = o;
    while (GetParent(t) != nullptr) t = GetParent(t);
    GetWindowTextW(t, title, 128);
    top = title;
    host::clickSheetButton(sheet, IDOK);
  });
  std::vector<uint8_t> dm;
  const LONG answer = host::openSettingsSheet(host::kSamplePrinterName, c.origin, &dm);
  const bool device = c.origin == host::SheetOrigin::PrinterProperties;
  EXPECT_EQ(answer, device ? TRUE : IDOK);
  // A document sheet's DEVMODE size is asked first, as an application asks it.
  const std::string size = device ? "" : kLoad + "DevMode:1;" + kUnload;
  EXPECT_EQ(pluginEvents(), size + kLoad + c.calls + kUnload);
  EXPECT_EQ(owner, c.ownerTitle);
  EXPECT_EQ(top, c.topTitle);
  // The sheet set three copies: stored where its origin keeps them.
  auto setup = host::printer(host::kSamplePrinterName);
  ASSERT_TRUE(setup);
  const short printerCopies = reinterpret_cast<const DEVMODEW*>(setup->devmode.data())->dmCopies;
  const bool stored = c.origin == host::SheetOrigin::PrintingDefaults && c.administrator;
  EXPECT_EQ(printerCopies, stored ? 3 : 1);
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(printer(), &h, nullptr));
  DWORD needed = 0;
  GetPrinterW(h, 9, nullptr, 0, &needed);
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(GetPrinterW(h, 9, buf.data(), needed, &needed));
  ClosePrinter(h);
  const auto* user = reinterpret_cast<const PRINTER_INFO_9W*>(buf.data())->pDevMode;
  if (c.origin == host::SheetOrigin::PrintingPreferences) {
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->dmCopies, 3);
  } else {
    EXPECT_EQ(user, nullptr);
  }
  if (!device) {
    ASSERT_GE(dm.size(), sizeof(DEVMODEW));
    EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(dm.data())->dmCopies, 3);
  }
}
INSTANTIATE_TEST_SUITE_P(Origins, SheetOriginTest, ::testing::ValuesIn(kOrigins),
                         [](const auto& i) { return std::string(i.param.name); });

// A plug-in that asks for more private DEVMODE than can be is refused.
TEST_F(PrintUiTest, OversizedPluginDevmodeIsRefused) {
  setKnob(u"UiDevmodeSize", 65537);
  SetLastError(0);
  EXPECT_LT(DocumentPropertiesW(nullptr, nullptr, printer(), nullptr, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

struct CapsCase {
  const char* name;
  DWORD pluginAnswer;  // 0: E_NOTIMPL, 1: S_OK, else the HRESULT
  int expected;
};
constexpr CapsCase kCaps[] = {
    {"PluginAnswers", 1, 42},
    {"NotImplementedLeavesTheCore", 0, 4},
    {"SuccessCodeCounts", 0x0004DC01, 42},
    {"FailureLeavesTheCore", static_cast<DWORD>(E_FAIL), 4},
};

class PrintUiCapsTest : public PrintUiTest, public ::testing::WithParamInterface<CapsCase> {};

TEST_P(PrintUiCapsTest, PluginFirstThenCore) {
  setKnob(u"UiCapsAnswer", GetParam().pluginAnswer);
  WORD papers[8] = {7, 7, 7, 7, 7, 7, 7, 7};
  EXPECT_EQ(DeviceCapabilitiesW(host::kSamplePrinterName, nullptr, DC_PAPERS,
                                reinterpret_cast<LPWSTR>(papers), nullptr),
            GetParam().expected);
  // The core's own answer reaches the plug-in as the old result, with the plug-in's part.
  EXPECT_NE(pluginEvents().find("DeviceCapabilities:2:old=4:part;"), std::string::npos)
      << pluginEvents();
  if (GetParam().expected == 4) {
    // The GPD's A4, LETTER, A5 and its custom size.
    EXPECT_EQ(papers[0], DMPAPER_A4);
    EXPECT_EQ(papers[1], DMPAPER_LETTER);
    EXPECT_EQ(papers[2], DMPAPER_A5);
    EXPECT_EQ(papers[3], DMPAPER_USER);
  } else {
    // The plug-in's answer stands: the core's longer list never reaches a buffer sized by it.
    for (WORD paper : papers) EXPECT_EQ(paper, 7);
  }
}
INSTANTIATE_TEST_SUITE_P(Answers, PrintUiCapsTest, ::testing::ValuesIn(kCaps),
                         [](const auto& i) { return std::string(i.param.name); });

// What the core answers from the GPD alone, without any plug-in.
TEST_F(PrintUiTest, CoreAnswersFromTheGpd) {
  host::removePrinter(host::kSamplePrinterName);
  host::addSamplePrinter();
  std::remove(host::hostPath(host::uiPluginPath(host::kSamplePrinterName)).c_str());
  WORD bins[8] = {};
  EXPECT_EQ(DeviceCapabilitiesW(host::kSamplePrinterName, nullptr, DC_BINS,
                                reinterpret_cast<LPWSTR>(bins), nullptr),
            4);
  EXPECT_EQ(bins[0], DMBIN_AUTO);
  EXPECT_EQ(bins[1], DMBIN_UPPER);
  EXPECT_EQ(bins[2], DMBIN_LOWER);
  EXPECT_EQ(bins[3], DMBIN_MANUAL);
  LONG res[4] = {};
  EXPECT_EQ(DeviceCapabilitiesW(host::kSamplePrinterName, nullptr, DC_ENUMRESOLUTIONS,
                                reinterpret_cast<LPWSTR>(res), nullptr),
            2);
  EXPECT_EQ(res[0], 600);
  EXPECT_EQ(res[1], 600);
  EXPECT_EQ(res[2], 300);
  EXPECT_EQ(res[3], 300);
  EXPECT_EQ(DeviceCapabilitiesW(host::kSamplePrinterName, nullptr, DC_DUPLEX, nullptr, nullptr), 1);
  EXPECT_EQ(DeviceCapabilitiesW(host::kSamplePrinterName, nullptr, DC_COPIES, nullptr, nullptr),
            999);
  EXPECT_EQ(DeviceCapabilitiesW(host::kSamplePrinterName, nullptr, 200, nullptr, nullptr), -1);
  EXPECT_EQ(pluginEvents(), "");
}

TEST_F(PrintUiTest, UpgradeAndPrinterEventsReachThePlugin) {
  EXPECT_EQ(host::upgradeDriver(host::kSamplePrinterName, u"C:\\old"), E_NOTIMPL);
  EXPECT_EQ(host::sendPrinterEvent(host::kSamplePrinterName, PRINTER_EVENT_INITIALIZE), S_OK);
  EXPECT_EQ(host::sendPrinterEvent(host::kSamplePrinterName, PRINTER_EVENT_DELETE), S_OK);
  EXPECT_EQ(pluginEvents(), kLoad + "UpgradePrinter:1:named;" + kUnload + kLoad +
                                "PrinterEvent:3;" + kUnload + kLoad + "PrinterEvent:4;" + kUnload);
}

TEST_F(PrintUiTest, DeletingAndAddingThePrinterTellThePlugin) {
  // The spooler's road: the driver UI hears the event before the printer goes and after
  // it is there.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(printer(), &h, &all));
  EXPECT_TRUE(DeletePrinter(h));
  ClosePrinter(h);
  EXPECT_EQ(pluginEvents(), kLoad + "PrinterEvent:4;" + kUnload);
  clearEvents();
  PRINTER_INFO_2W info{};
  info.pPrinterName = printer();
  info.pPortName = const_cast<LPWSTR>(u"LPT1:");
  info.pDriverName = const_cast<LPWSTR>(host::kSampleDriverName);
  info.pPrintProcessor = const_cast<LPWSTR>(u"winprint");
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  ASSERT_NE(added, nullptr);
  ClosePrinter(added);
  EXPECT_EQ(pluginEvents(), kLoad + "PrinterEvent:3;" + kUnload);
  // A printer whose driver has no UI plug-in file is added and deleted in silence.
  std::remove(host::hostPath(host::uiPluginPath(host::kSamplePrinterName)).c_str());
  clearEvents();
  ASSERT_TRUE(OpenPrinterW(printer(), &h, &all));
  EXPECT_TRUE(DeletePrinter(h));
  ClosePrinter(h);
  added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  EXPECT_NE(added, nullptr);
  ClosePrinter(added);
  EXPECT_EQ(pluginEvents(), "");
}

// --- Document events of the printer DCs -----------------------------------------------

struct EventCase {
  const char* name;
  DWORD failEvent;  // the event that answers -1 (0: none)
  DWORD filter;     // the events QUERYFILTER lists (0: it answers nothing: all events)
  DWORD claim;      // the count the filter claims (0: what it wrote)
  DWORD room;       // what the filter writes over its room (0: nothing)
  bool ic;          // an information context
  bool reset;       // ResetDCW inside the document
  bool escape;      // an ExtEscape inside the document
  const char* events;
  bool jobMade;
  bool jobAborted;
};

constexpr DWORD kAllButEscape = 0x7FFE & ~(1u << DOCUMENTEVENT_ESCAPE) & ~(1u << 14);

const EventCase kEvents[] = {
    {"Document", 0, 0, 0, 0, false, false, false, "14;1:dc;2;5;13:job=1;6;7;8;12;10;", true, false},
    {"InformationContext", 0, 0, 0, 0, true, false, false, "14;1:ic;2;10;", false, false},
    {"ResetMidJob", 0, 0, 0, 0, false, true, false, "14;1:dc;2;5;13:job=1;3;4;6;7;8;12;10;", true,
     false},
    {"Escape", 0, 0, 0, 0, false, false, true, "14;1:dc;2;5;13:job=1;11:4097;6;7;8;12;10;", true,
     false},
    {"FilterWithoutEscape", 0, kAllButEscape, 0, 0, false, false, true,
     "14;1:dc;2;5;13:job=1;6;7;8;12;10;", true, false},
    // A filter claiming more than its 14 places is read only there, also when it writes a
    // larger room over them.
    {"FilterOverclaims", 0, kAllButEscape, 100000, 0, false, false, true,
     "14;1:dc;2;5;13:job=1;6;7;8;12;10;", true, false},
    {"FilterRewritesItsRoom", 0, kAllButEscape, 100000, 100000, false, false, true,
     "14;1:dc;2;5;13:job=1;6;7;8;12;10;", true, false},
    {"FailAtStartDoc", DOCUMENTEVENT_STARTDOC, 0, 0, 0, false, false, false, "14;1:dc;2;5;10;",
     false, false},
    {"FailAtStartDocPost", DOCUMENTEVENT_STARTDOCPOST, 0, 0, 0, false, false, false,
     "14;1:dc;2;5;13:job=1;10;", true, true},
};

class DocumentEventTest : public PrintUiTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(DocumentEventTest, EventsInThePlatformsOrder) {
  const EventCase& c = GetParam();
  setKnob(u"UiFailEvent", c.failEvent);
  setKnob(u"UiFilterMask", c.filter);
  setKnob(u"UiFilterClaim", c.claim);
  setKnob(u"UiFilterRoom", c.room);
  HDC dc = c.ic ? CreateICW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr)
                : CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  if (!c.ic) {
    DOCINFOW di{sizeof di, u"events", nullptr, nullptr, 0};
    const int job = StartDocW(dc, &di);
    if (c.failEvent == 0) {
      ASSERT_GT(job, 0);
      if (c.reset) {
        EXPECT_EQ(ResetDCW(dc, nullptr), dc);
      }
      if (c.escape) {
        const char in[4] = {1, 2, 3, 4};
        ExtEscape(dc, 4097, sizeof in, in, 0, nullptr);
      }
      EXPECT_GT(StartPage(dc), 0);
      EXPECT_GT(EndPage(dc), 0);
      EXPECT_GT(EndDoc(dc), 0);
    } else {
      EXPECT_EQ(job, SP_ERROR);
      EXPECT_EQ(GetLastError(), ERROR_PRINT_CANCELLED);
    }
  }
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(documentEvents(), c.events);
  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), c.jobMade ? 1u : 0u);
  if (c.jobMade) {
    EXPECT_EQ(jobs[0].aborted, c.jobAborted);
  }
}
INSTANTIATE_TEST_SUITE_P(Events, DocumentEventTest, ::testing::ValuesIn(kEvents),
                         [](const auto& i) { return std::string(i.param.name); });

// At StartDocW the core asks the plug-in for the job's attributes over the DC's DEVMODE.
TEST_F(PrintUiTest, StartDocAsksTheJobAttributes) {
  std::vector<uint8_t> dm = documentProperties(DM_OUT_BUFFER);
  reinterpret_cast<DEVMODEW*>(dm.data())->dmCopies = 3;
  HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr,
                     reinterpret_cast<const DEVMODEW*>(dm.data()));
  ASSERT_NE(dc, nullptr);
  clearEvents();
  DOCINFOW di{sizeof di, u"copies", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  EXPECT_NE(pluginEvents().find("QueryJobAttributes:4:copies=3;"), std::string::npos);
  auto rec = host::printerDc(dc);
  ASSERT_TRUE(rec);
  EXPECT_TRUE(rec->jobAttributesAsked);
  EXPECT_EQ(rec->jobAttributesAnswer, S_OK);
  EXPECT_EQ(rec->jobAttributes.dwJobNumberOfCopies, 3u);
  EXPECT_EQ(rec->jobAttributes.dwDrvNumberOfCopies, 1u);
  EXPECT_EQ(rec->jobAttributes.dwDuplexFlags, DONT_SEND_EXTRA_PAGES_FOR_DUPLEX);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
}

// -1 at RESETDCPOST fails ResetDCW and aborts the job.
TEST_F(PrintUiTest, FailAtResetDcPostAbortsTheJob) {
  setKnob(u"UiFailEvent", DOCUMENTEVENT_RESETDCPOST);
  HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOW di{sizeof di, u"reset", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  EXPECT_EQ(ResetDCW(dc, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PRINT_CANCELLED);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(documentEvents(), "14;1:dc;2;5;13:job=1;3;4;10;");
  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0].aborted);
}

// A DC the driver makes inside an event (a side job) gets its own events and job.
TEST_F(PrintUiTest, NestedDcGetsItsOwnEvents) {
  setKnob(u"UiNestedEvent", DOCUMENTEVENT_STARTDOCPOST);
  HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOW di{sizeof di, u"outer", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(documentEvents(),
            "14;1:dc;2;5;13:job=1;"          // the outer job's start, then inside it:
            "14;1:dc;2;5;13:job=2;8;12;10;"  // the side job from DC to DC
            "8;12;10;");                     // the outer job's end
  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].document, u"outer");
  EXPECT_EQ(jobs[1].document, u"side job");
}

// With a rendering plug-in installed too, the DC is backed by it: the document calls and
// the drawing reach its hooks, the escape its DrvEscape after the event, and the job is
// what it wrote.
TEST_F(PrintUiTest, RenderingPluginDrawsTheDcsPages) {
  ASSERT_FALSE(host::installRenderPlugin(host::kSamplePrinterName, QV_TEST_PLUGIN).empty());
  HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOW di{sizeof di, u"drawn", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, 10, 20, nullptr);
  EXPECT_TRUE(LineTo(dc, 110, 20));
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(Rectangle(dc, 50, 60, 150, 160));
  // A 2 x 2 DIB stretched, and a memory DC's bitmap copied.
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = 2;
  bmi.bmiHeader.biHeight = 2;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 24;
  const uint8_t bits[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(StretchDIBits(dc, 200, 200, 40, 40, 0, 0, 2, 2, bits, &bmi, DIB_RGB_COLORS, SRCCOPY),
            2);
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(memory, 8, 4);
  HGDIOBJ old = SelectObject(memory, bitmap);
  EXPECT_TRUE(BitBlt(dc, 300, 310, 8, 4, memory, 0, 0, SRCCOPY));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  const char in[2] = {0x12, 0x34};
  char out[3] = {};
  EXPECT_EQ(ExtEscape(dc, 4097, sizeof in, in, sizeof out, out), 3);  // the plug-in's cjIn + 1
  EXPECT_EQ(static_cast<uint8_t>(out[0]), 0xA5);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));

  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  const std::string job(jobs[0].bytes.begin(), jobs[0].bytes.end());
  const size_t start = job.find("StartPage\n");
  const size_t line = job.find("LineTo 10,20 110,20 ");
  const size_t fill = job.find("FillPath ");
  const size_t esc = job.find("Escape 4097 in=2:1234 out=3\n");
  const size_t send = job.find("SendPage\n");
  EXPECT_NE(start, std::string::npos) << job;
  EXPECT_NE(line, std::string::npos) << job;
  EXPECT_NE(fill, std::string::npos) << job;
  EXPECT_NE(esc, std::string::npos) << job;
  EXPECT_LT(start, line);
  EXPECT_LT(line, fill);
  EXPECT_LT(esc, send);
  // The rectangle without its right and bottom edges.
  EXPECT_NE(job.find("bounds=50,60,149,159"), std::string::npos) << job;
  // Both images as 24-bit sources (BMF_24BPP 5, STYPE_BITMAP 0) over their device boxes.
  EXPECT_NE(job.find("src=2x2@5/0 from=0,0,2,2 dest=200,200,240,240"), std::string::npos) << job;
  EXPECT_NE(job.find("src=8x4@5/0 from=0,0,8,4 dest=300,310,308,314"), std::string::npos) << job;
  EXPECT_EQ(documentEvents(), "14;1:dc;2;5;13:job=1;6;11:4097;7;8;12;10;");
}

TEST_F(PrintUiTest, RenderingPluginGetsEllipsesAsPathsAndRopImagesAsStretchBltRop) {
  ASSERT_FALSE(host::installRenderPlugin(host::kSamplePrinterName, QV_TEST_PLUGIN).empty());
  HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOW di{sizeof di, u"ellipse", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(Ellipse(dc, 40, 50, 140, 110));
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = 2;
  bmi.bmiHeader.biHeight = 2;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 24;
  const uint8_t bits[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(StretchDIBits(dc, 200, 200, 40, 40, 0, 0, 2, 2, bits, &bmi, DIB_RGB_COLORS, SRCAND),
            2);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));

  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  const std::string job(jobs[0].bytes.begin(), jobs[0].bytes.end());
  // The ellipse reaches the plug-in as a filled path inside its box, not as pixels.
  const size_t fill = job.find("FillPath ");
  ASSERT_NE(fill, std::string::npos) << job;
  const std::string fillLine = job.substr(fill, job.find('\n', fill) - fill);
  const size_t b = fillLine.find("bounds=");
  ASSERT_NE(b, std::string::npos) << fillLine;
  int l = 0, t = 0, r = 0, bo = 0;
  ASSERT_EQ(std::sscanf(fillLine.c_str() + b, "bounds=%d,%d,%d,%d", &l, &t, &r, &bo), 4);
  EXPECT_GE(l, 39);
  EXPECT_GE(t, 49);
  EXPECT_LE(r, 140);
  EXPECT_LE(bo, 110);
  EXPECT_GT(r - l, 90);
  EXPECT_GT(bo - t, 50);
  // SRCAND (0x88) as a ROP4 with the same raster operation for both halves.
  EXPECT_NE(job.find("StretchBltROP rop=8888 src=2x2@5/0 dest=200,200,240,240"),
            std::string::npos)
      << job;
  EXPECT_EQ(job.find("StretchBlt src="), std::string::npos) << job;
  EXPECT_EQ(job.find("CopyBits "), std::string::npos) << job;
}

// Recorded paths filled, stroked or both reach the rendering plug-in's path hooks in
// device pixels, in the DC's fill mode.
TEST_F(PrintUiTest, PathsReachTheRenderingPlugin) {
  ASSERT_FALSE(host::installRenderPlugin(host::kSamplePrinterName, QV_TEST_PLUGIN).empty());
  HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOW di{sizeof di, u"paths", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  auto triangle = [dc](int x) {
    BeginPath(dc);
    MoveToEx(dc, x, 400, nullptr);
    LineTo(dc, x + 100, 400);
    LineTo(dc, x + 50, 480);
    CloseFigure(dc);
    EndPath(dc);
  };
  triangle(400);
  EXPECT_TRUE(StrokeAndFillPath(dc));
  triangle(600);
  SetPolyFillMode(dc, WINDING);
  EXPECT_TRUE(FillPath(dc));
  BeginPath(dc);
  MoveToEx(dc, 800, 400, nullptr);
  LineTo(dc, 900, 450);
  EndPath(dc);
  EXPECT_TRUE(StrokePath(dc));
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));

  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  const std::string job(jobs[0].bytes.begin(), jobs[0].bytes.end());
  const size_t both = job.find("StrokeAndFillPath ");
  const size_t fill = job.find("FillPath mode=" + std::to_string(FP_WINDINGMODE) + " ");
  const size_t stroke = job.find("StrokePath w=1 ");
  ASSERT_NE(both, std::string::npos) << job;
  ASSERT_NE(fill, std::string::npos) << job;
  ASSERT_NE(stroke, std::string::npos) << job;
  EXPECT_LT(both, fill);
  EXPECT_LT(fill, stroke);
  EXPECT_NE(job.find("400,400 500,400 450,480]", both), std::string::npos) << job;
  EXPECT_NE(job.find("600,400 700,400 650,480]", fill), std::string::npos) << job;
  EXPECT_NE(job.find("800,400 900,450]", stroke), std::string::npos) << job;
}

// A document script on the application road: its calls made as GDI calls on a printer
// DC reach the rendering plug-in's hooks, the escape after its document event; a call
// that GDI cannot hand to the plug-in fails with its line and the job is aborted.
TEST_F(PrintUiTest, ScriptOnTheApplicationRoad) {
  ASSERT_FALSE(host::installRenderPlugin(host::kSamplePrinterName, QV_TEST_PLUGIN).empty());
  host::setFontFamilies(host::systemFontFamilies());
  auto script = host::parsePrintScript(
      "doc \"app\"\n"
      "page\n"
      "brush ink solid 0x102030\n"
      "fill ink winding 100,100 200,100 200,200\n"
      "stroke ink 3 10,10 50,10 50,50\n"
      "line ink 5,5 25,5\n"
      "devtext 1 40 ink 100,300 \"Qv\"\n"
      "stretch 4x2x24 300 300 340 320\n"
      "escape 4097 1234 out 3\n"
      "blank\n"
      "end\n");
  ASSERT_TRUE(script);
  HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  const host::ScriptResult r = host::runPrintScript(dc, *script);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.pages, 2u);
  EXPECT_GT(r.hookedCalls, 6u);
  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_FALSE(jobs[0].aborted);
  const std::string job(jobs[0].bytes.begin(), jobs[0].bytes.end());
  for (const char* line :
       {"FillPath mode=2 ", "StrokePath w=3 ", "LineTo 5,5 25,5 ", "TextOut device=1 ", "text=Qv ",
        "src=4x2@5/0 from=0,0,4,2 dest=300,300,340,320", "Escape 4097 in=2:1234 out=3\n"})
    EXPECT_NE(job.find(line), std::string::npos) << line << "\n" << job;
  EXPECT_EQ(documentEvents(), "14;1:dc;2;5;13:job=1;6;11:4097;7;6;7;8;12;10;");

  auto refused = host::parsePrintScript("doc \"x\"\npage\ngradient 0 0 10 10 0x0 0xFFFFFF\n");
  ASSERT_TRUE(refused);
  dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  const host::ScriptResult bad = host::runPrintScript(dc, *refused);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.error, "line 3: gradient failed: gradient has no GDI call here");
  const auto after = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_TRUE(after[1].aborted);
}

// The PScript5 sample's INI names the UI plug-in only: its DEVMODE carries the plug-in's
// part behind the PostScript core's, and its DCs hear the events with no rendering
// plug-in behind them (pages only recorded).
TEST_F(PrintUiTest, PScriptSampleHasOnlyTheUiPlugin) {
  host::resetAll();
  host::installSampleDevice(host::CoreDriver::PScript5);
  ASSERT_FALSE(host::installUiPlugin(host::kSamplePrinterName, kUiPlugin).empty());
  clearEvents();
  EXPECT_TRUE(host::hasUiPlugin(host::kSamplePrinterName));
  EXPECT_EQ(host::renderPluginPath(host::kSamplePrinterName), u"");
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, printer(), nullptr, nullptr, 0),
            static_cast<LONG>(sizeof(DEVMODEW) + host::kPScriptCorePrivateSize + kTestPartSize));
  HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOW di{sizeof di, u"postscript", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  auto rec = host::printerDc(dc);
  ASSERT_TRUE(rec);
  const auto names = rec->callNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "EndPage"), 1);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(documentEvents(), "14;1:dc;2;5;13:job=1;6;7;8;12;10;");
  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0].bytes.empty());
}

// Without a UI plug-in the printer DCs hear nothing and work as before.
TEST_F(PrintUiTest, DriverWithoutUiPluginHasNoEvents) {
  std::remove(host::hostPath(host::uiPluginPath(host::kSamplePrinterName)).c_str());
  HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOW di{sizeof di, u"plain", nullptr, nullptr, 0};
  EXPECT_GT(StartDocW(dc, &di), 0);
  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(pluginEvents(), "");
  EXPECT_EQ(host::jobs(host::kSamplePrinterName).size(), 1u);
}

}  // namespace
