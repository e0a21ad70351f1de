// tests/pf/ui/paper/papertab_test.cpp - the paper/output tab and its own controls
// The sample's "TAB_T003_PaperOutput" (and "TAB_T019_General", and the status bench
// "TAB_T016_Status") run in the core UI's sheet with the controls of this area made by
// class, and a scripted user acts on them: the layout shift, the load-settings button, the
// stored favourites and the load dialog it opens, the defaults button of each PDL kind, the
// logo's size, the printer status button on each kind of port, and the device-link icon on
// the host clock.
// The pictures of both tabs are remade with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures/pdui build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*PaperTabGolden*'
#include "screen_bench.h"

#include "pdui_pictures_summary.h"

#include "golden_picture.h"
#include "qvpf/userreg.h"
#include "qvui/controls/ctrcreator.h"
#include "qvui/favorites/uicmd_favorite.h"
#include "qvui/paper/papertab_controls.h"
#include "qvui/paper/printerstatus.h"
#include "qvui/screens/maintabs.h"
#include "win/gdi.h"
#include "win/registry.h"
#include "win/system.h"

#include "host/adcdevice.h"
#include "host/module.h"
#include "host/picture.h"
#include "host/registry.h"
#include "host/shell.h"
#include "host/system.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace papertab_test {
namespace {

using namespace Qvpf;

// The template name decides which controls a run gets: BenchPaperTab asks the layout for the
// children listed under it, so one class serves all three tabs.
constexpr char kPaperTab[] = "TAB_T003_PaperOutput";
constexpr char kGeneralTab[] = "TAB_T019_General";
constexpr char kStatusBench[] = "TAB_T016_Status";
// Items of dialog 1860.
constexpr int kPictureA = 4600, kPictureB = 4601, kMethodLabel = 4602, kMethodCombo = 4603,
              kColourLabel = 4604, kColourCombo = 4605, kColourPicture = 4606, kLoadButton = 4607,
              kLogo = 4608, kStatusButton = 4609, kLinkIcon = 4610, kDefaultsButton = 4611;
constexpr int kBidiStatusButton = 4630;  // dialog 1862

// The tab with this area's controls made by class, the others by the factory.
class BenchPaperTab : public CTabPaperOutput {
 public:
  using CTabPaperOutput::CTabPaperOutput;
  /// Leaves out the favourite chooser, whose store writes the built-in favourites.
  static inline bool s_withoutChooser = false;
  // Builds the tab from the layout's list of children. A name is first offered to this area's own
  // maker; a null answer means it is not one of its controls, and the general factory is tried. A
  // name that neither can make is passed over and adds nothing to the tab.
  void CreateControls() override {
    CCtrCreator creator(GetUIInfo(), GetDataMgr());
    std::list<std::string> children;
    GetDataMgr()->EnumLayout(GetTemplateName(), children, false);
    for (const std::string& child : children) {
      // The flag is static because RunTab makes the tab itself and a test never holds the object.
      // It has to be set before RunTab, since the controls are created when the sheet opens.
      if (s_withoutChooser && child == "CMB_T003_SelectFavoriteName") continue;
      CCtrlBase* control = CreatePaperOutputControl(GetUIInfo(), GetDataMgr(), GetWindow(), child,
                                                    GetTemplateName());
      if (control == nullptr)
        control = creator.CreateControl(child, GetWindow(), GetTemplateName(), GetExtraObject());
      if (control != nullptr) AddControl(control);
    }
  }
};

// Common ground for the tests here. A test prepares answers and options in m_sd, lets RunTab play
// a script on the open page, and checks afterwards what m_sd and the host recorded.
class PaperTabTest : public pftest::ScreenBenchTest {
 protected:
  using Script = std::function<void(HWND sheet, HWND page)>;

  // An ASSERT in the base SetUp returns from that function alone, so the fatal-failure check is
  // what stops this one from working on a half-built bench. PCL is the starting kind; tests that
  // need another overwrite the answer.
  void SetUp() override {
    ScreenBenchTest::SetUp();
    if (HasFatalFailure()) return;
    m_sd.answers["PDLKind"] = "PCL";
  }

  // Opens a sheet with a single tab, plays the script on its page and closes it with Cancel. The
  // tab works on the fixture's m_sd, so what a script changes there is still present after the
  // sheet is gone and in the next RunTab. An ASSERT inside a script leaves just the script: the
  // sheet is still cancelled and the test goes on behind RunTab.
  void RunTab(const char* name, const Script& script) {
    pftest::CoreSheet sheet(
        kSheetKindDocument, &m_params,
        [&](CSystemUIInfo* info, std::vector<std::unique_ptr<CDspTab>>& tabs) {
          tabs.push_back(std::make_unique<BenchPaperTab>(info, &m_sd, name, true));
        });
    sheet.Run([&](HWND s) {
      // Messages posted while the sheet opened are handled first, so the script meets a settled
      // page.
      host::pump();
      script(s, host::sheetPage(s, 0));
      // A script may have closed the sheet itself, and then there is no window left to cancel.
      if (IsWindow(s)) host::clickSheetButton(s, IDCANCEL);
    });
  }
  // The top of item \p id in its page's client coordinates.
  static LONG Top(HWND page, int id) {
    // GetWindowRect answers in screen coordinates. Converting to the page's own makes the tops of
    // two separate runs comparable even if the sheets open at different places.
    RECT r{};
    GetWindowRect(GetDlgItem(page, id), &r);
    POINT p{r.left, r.top};
    ScreenToClient(page, &p);
    return p.y;
  }
  static SIZE Size(HWND page, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(page, id), &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }
  // Takes a copy of the sample printer's record, changes its port and registers it again under the
  // same name. Call it before the tab is opened, as the tests do.
  void SetPort(std::u16string_view port) {
    auto setup = host::printer(host::kSamplePrinterName);
    ASSERT_TRUE(setup.has_value());
    setup->portName = port;
    host::addPrinter(*setup);
  }
  // Pixels per vertical layout unit. It stays 0 until the first run in ShiftTest measures it on a
  // real page.
  int m_unitsY = 0;
  // Keeps the runs whose verb is "open", which is how a device page is started. Runs of the status
  // program carry another verb, so tests for those read host::shellExecutions directly.
  std::vector<host::ShellExecuteRecord> PagesOpened() {
    std::vector<host::ShellExecuteRecord> out;
    for (const auto& run : host::shellExecutions())
      if (run.verb == u"open") out.push_back(run);
    return out;
  }
};

// --- The layout shift ------------------------------------------------------------------------

struct ShiftCase {
  const char* name;
  std::map<std::string, std::string> settings;
  bool shifted;
};

// The first row adds nothing to the fixture's PCL and expects the shift. Each later row adds one
// answer that alone must prevent it, so a failing row names the condition that broke.
const ShiftCase kShiftCases[] = {
    {"PclWithoutFinisher", {}, true},
    {"PlwNeverShifts", {{"PDLKind", "PLW"}}, false},
    {"WithAFinisher", {{"Finisher", "AFinisher"}}, false},
    {"FeatureSetQV", {{"pfsst_FeatureSet", "QV"}}, false},
    {"CoilPunching", {{"CoilPunch", "True"}}, false},
    {"FinisherUnreadable", {{"Finisher", ""}}, false},
};

class ShiftTest : public PaperTabTest, public ::testing::WithParamInterface<ShiftCase> {};

// Measures the page twice, first with a finisher as the unshifted reference, then with the row's
// settings, and compares the tops. Comparing two real pages avoids fixed pixel positions, which
// would depend on font and resolution.
TEST_P(ShiftTest, OutputAndLoadControlsMoveUpBy12Units) {
  // The same page unshifted: a finisher is fitted.
  std::map<int, LONG> plain, now;
  // The link icon is in neither list, so this test says nothing about its position.
  const int moved[] = {kMethodLabel, kMethodCombo,   kColourLabel,
                       kColourCombo, kColourPicture, kLoadButton};
  const int kept[] = {kPictureA, kPictureB, kLogo, kStatusButton, kDefaultsButton};
  m_sd.answers["Finisher"] = "AFinisher";
  RunTab(kPaperTab, [&](HWND, HWND page) {
    for (int id : moved) plain[id] = Top(page, id);
    for (int id : kept) plain[id] = Top(page, id);
    // The layout's vertical unit: an eighth of the dialog font's height at the screen's
    // resolution.
    HDC dc = GetDC(page);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // With a font 16 pixels high at 96 dpi this gives 16 / 8 = 2 pixels a unit, so a shift of 12
    // units is expected as 24 pixels. The division drops any remainder.
    m_unitsY = MulDiv(metrics.tmHeight, GetDeviceCaps(dc, LOGPIXELSY), 96) / 8;
    ReleaseDC(page, dc);
  });
  // The reference run's finisher must go before the row's settings are applied, or the first row
  // would still see one and not shift. The row that wants a finisher puts it back.
  m_sd.answers.erase("Finisher");
  for (const auto& [feature, value] : GetParam().settings) m_sd.answers[feature] = value;
  POINT offset{};
  // The rule is asked directly before the page is opened again, which separates a wrong decision
  // from a right one that the controls do not follow. The offset must stay zero when there is no
  // shift.
  EXPECT_EQ(GetNoFinisherLayoutShift(&m_sd, offset), GetParam().shifted);
  EXPECT_EQ(offset.x, 0);
  EXPECT_EQ(offset.y, GetParam().shifted ? 12 : 0) << "the number string 352501 begins with";
  RunTab(kPaperTab, [&](HWND, HWND page) {
    for (int id : moved) now[id] = Top(page, id);
    for (int id : kept) now[id] = Top(page, id);
  });
  // The top shrinks when a control moves up, so the reference minus the new top is positive for a
  // shift.
  for (int id : moved) EXPECT_EQ(plain[id] - now[id], GetParam().shifted ? m_unitsY * 12 : 0) << id;
  for (int id : kept) EXPECT_EQ(plain[id], now[id]) << id;
}
INSTANTIATE_TEST_SUITE_P(Table, ShiftTest, ::testing::ValuesIn(kShiftCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PaperTabTest, ShiftIsAppliedOnceThoughInitRunsAgain) {
  RunTab(kPaperTab, [&](HWND, HWND page) {
    // The shift has already happened here, as the fixture's PCL without a finisher is the shifting
    // case. Applying it a second time would lower this top by another 12 units.
    const LONG top = Top(page, kMethodCombo);
    // A refresh, and the page shown again, leave the moved controls where they are.
    SendMessageW(page, kRefreshRequestMessage, 0, 0);
    host::pump();
    EXPECT_EQ(Top(page, kMethodCombo), top);
  });
}

// --- Load settings and the stored favourites -------------------------------------------------

TEST_F(PaperTabTest, LoadSettingsIsDimmedUntilAFavouriteIsStored) {
  std::vector<std::u16string> stored;
  ListFavoriteNames(GetFavoritesRegPath(m_printer), stored);
  // A favourite left over would enable the button from the start and make the first check
  // meaningless.
  ASSERT_TRUE(stored.empty()) << "the sample printer starts without favourites";
  bool before = true, stillBefore = true, after = false;
  // With the chooser on the page its store would write the built-in favourites, and the list would
  // no longer be empty when the button is first looked at.
  BenchPaperTab::s_withoutChooser = true;
  RunTab(kPaperTab, [&](HWND, HWND page) {
    HWND button = GetDlgItem(page, kLoadButton);
    before = IsWindowEnabled(button) != FALSE;
    // The favourite is added behind the page's back, through the command and not through a
    // control, so nothing tells the button until the refresh message arrives.
    ASSERT_TRUE(CUICmd_Favorite(&m_sd).Add(u"Mine"));
    stillBefore = IsWindowEnabled(button) != FALSE;  // not before the page refreshes
    SendMessageW(page, kRefreshRequestMessage, 0, 0);
    host::pump();
    after = IsWindowEnabled(button) != FALSE && IsWindowVisible(button) != FALSE;
  });
  // The flag outlives the test object, so it is put back for the tests that follow. This line is
  // reached even if an ASSERT in the script fails, because that leaves the lambda alone.
  BenchPaperTab::s_withoutChooser = false;
  EXPECT_FALSE(before);
  EXPECT_FALSE(stillBefore);
  EXPECT_TRUE(after);
}

TEST_F(PaperTabTest, LoadSettingsOpensTheLoadDialogWithTheStoredNames) {
  ASSERT_TRUE(CUICmd_Favorite(&m_sd).Add(u"Mine"));
  std::u16string title;
  std::vector<std::u16string> listed;
  BenchPaperTab::s_withoutChooser = true;
  RunTab(kPaperTab, [&](HWND, HWND page) {
    HWND button = GetDlgItem(page, kLoadButton);
    EXPECT_EQ(host::windowText(button), u"&Load Settings...") << "it opens a dialog";
    ASSERT_TRUE(IsWindowEnabled(button));
    // The script has to be in place before the click: the dialog opens during the click and the
    // script plays inside it. Its Cancel ends the dialog and lets the click return.
    host::scriptDialog([&](HWND d) {
      host::pump();
      title = host::windowText(d);
      listed = host::comboItems(GetDlgItem(d, 7161));
      host::click(GetDlgItem(d, IDCANCEL));
    });
    ASSERT_TRUE(host::click(button));
    host::pump();
  });
  BenchPaperTab::s_withoutChooser = false;
  EXPECT_EQ(title, u"Load Settings");
  // The stored names (the built-in favourites the store wrote beside "Mine"), then the
  // new-name entry.
  ASSERT_FALSE(listed.empty());
  // The built-in names share the list, so the test counts "Mine" and does not rely on its
  // position.
  EXPECT_EQ(std::count(listed.begin(), listed.end(), u"Mine"), 1);
  EXPECT_EQ(listed.back(), u"<New Setting>");
}

// --- The defaults button ---------------------------------------------------------------------

struct DefaultsCase {
  // Expected effect of the button for one PDL kind. The two flags are independent: PS keeps both
  // the name and the external feature, PLW keeps neither, PCL and HBPL clear the name but keep the
  // external feature.
  const char* kind;
  bool clearsName;
  bool keepsExternal;  // the FuncID1646 reset leaves "EXTERNAL" features alone
};

const DefaultsCase kDefaultsCases[] = {
    {"PLW", true, false}, {"PS", false, true}, {"PCL", true, true}, {"HBPL", true, true}};

class DefaultsTest : public PaperTabTest, public ::testing::WithParamInterface<DefaultsCase> {};

TEST_P(DefaultsTest, EachPdlKind) {
  m_sd.answers["PDLKind"] = GetParam().kind;
  // Three options are given values that differ from their defaults so that a reset can be seen:
  // the favourite's name, a feature of the "EXTERNAL" sort, and a setting of the page itself.
  ASSERT_EQ(m_sd.SetOptionString("FavoriteCurrentSelName", "Mine"), S_OK);
  ASSERT_EQ(m_sd.SetOptionString("PaperOutputLogo", "kept"), S_OK);
  ASSERT_EQ(m_sd.SetOptionString("OutputColor", "Gray"), S_OK);
  RunTab(kPaperTab, [&](HWND, HWND page) {
    ASSERT_TRUE(host::click(GetDlgItem(page, kDefaultsButton)));
    host::pump();
  });
  // A cleared name is the default built-in's again once the favourite chooser refreshes.
  EXPECT_EQ(Setting("FavoriteCurrentSelName"), GetParam().clearsName ? "Standard" : "Mine");
  EXPECT_EQ(Setting("PaperOutputLogo"), GetParam().keepsExternal ? "kept" : "");
  EXPECT_EQ(Setting("OutputColor"), "Color") << "the page's settings are reset either way";
}
INSTANTIATE_TEST_SUITE_P(Table, DefaultsTest, ::testing::ValuesIn(kDefaultsCases),
                         [](const auto& i) { return std::string(i.param.kind); });

// --- The logo --------------------------------------------------------------------------------

TEST_F(PaperTabTest, LogoTakesItsBitmapsSizeInPlace) {
  RunTab(kPaperTab, [&](HWND, HWND page) {
    const SIZE size = Size(page, kLogo);
    EXPECT_EQ(size.cx, 60);  // bitmap 42500
    EXPECT_EQ(size.cy, 20);
    // The logo's place in the template, in dialog units. MapDialogRect turns it into pixels for
    // the page's font; the zero right and bottom are not used.
    RECT units{185, 6, 0, 0};
    MapDialogRect(page, &units);
    RECT r{};
    GetWindowRect(GetDlgItem(page, kLogo), &r);
    POINT p{r.left, r.top};
    ScreenToClient(page, &p);
    EXPECT_EQ(p.x, units.left) << "not moved";
    EXPECT_EQ(p.y, units.top);
  });
}

// --- The printer status button ---------------------------------------------------------------

class StatusButtonTest : public PaperTabTest {
 protected:
  // Prepares both routes of the button: a network printer whose library reports an address, and a
  // registered local monitor. Tests then change a single part, such as the port or the reported
  // address, and see which route is taken.
  void SetUp() override {
    PaperTabTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(
        host::installDriverLibrary(host::kSamplePrinterName, QV_ADC_NET_BUILT, u"tq7140adc.dll")
            .empty());
    // This is the answer to the library's address query. Tests replace it to feed the button
    // another address without touching the port.
    host::adcNetwork().texts = {{"_QVZADC_NetworkAddress", "192.0.2.5"}};
    SetPort(u"IP_192.0.2.5");
    // A family whose printers on local ports are served by the local channel.
    m_sd.answers["pfsst_DevicePF"] = "Tolvar";
    // The device utility's local monitor, registered for the sample driver.
    host::setRegString(HKEY_LOCAL_MACHINE, kMonitorKey, u"Monitor", kMonitor);
    host::setRegString(HKEY_LOCAL_MACHINE,
                       std::u16string(kMonitorKey) + u"Drivers\\" + host::kSampleDriverName,
                       u"Installed", u"1");
  }
  // Opens a fresh tab for the click, so a port or address set just before is what the button works
  // with. It also checks that the focus ends on the button. What was started is left in the host's
  // records for the caller.
  void ClickStatus() {
    RunTab(kPaperTab, [&](HWND, HWND page) {
      HWND button = GetDlgItem(page, kStatusButton);
      ASSERT_TRUE(host::click(button));
      host::pump();
      EXPECT_EQ(GetFocus(), button);
    });
  }
  // The trailing backslash matters: SetUp appends the "Drivers" subkey directly to this text.
  static constexpr char16_t kMonitorKey[] = u"SOFTWARE\\Ravelline\\Local Monitor\\";
  static constexpr char16_t kMonitor[] = u"C:\\Program Files\\Ravelline\\lmon.exe";
};

TEST_F(StatusButtonTest, NetworkPrinterOpensTheDevicePage) {
  ClickStatus();
  const auto pages = PagesOpened();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].file, u"http://192.0.2.5/");
  EXPECT_FALSE(pages[0].parameters.has_value());
  EXPECT_EQ(pages[0].show, SW_SHOWNORMAL);
  EXPECT_EQ(host::adcNetwork().attributes["_QVZADC_Mode"], "2") << "the address-only query";
  EXPECT_TRUE(host::processStarts().empty());
}

TEST_F(StatusButtonTest, LocalPortsStartTheMonitor) {
  for (const char16_t* port : {u"LPT1:", u"USB001"}) {
    // Starts from the previous port would otherwise add up, and the check for exactly one would
    // fail on the second pass.
    host::clearShellRecords();
    SetPort(port);
    ClickStatus();
    EXPECT_TRUE(PagesOpened().empty()) << host::toUtf8(port);
    const auto starts = host::processStarts();
    ASSERT_EQ(starts.size(), 1u) << host::toUtf8(port);
    EXPECT_EQ(starts[0].applicationName, kMonitor);
  }
}

// The texts fail as a host for different reasons: a path with a query, a quote and spaces, a user
// part, an unclosed bracket, nothing at all, and a label starting with a dash. The port stays the
// network one from SetUp throughout.
TEST_F(StatusButtonTest, AnAddressThatIsNoHostOpensNothing) {
  for (const char* address :
       {"192.0.2.5/admin?x=1", "evil.example\" & calc", "user@192.0.2.5", "[::1", "", "-a.b"}) {
    host::clearShellRecords();
    host::adcNetwork().texts = {{"_QVZADC_NetworkAddress", address}};
    ClickStatus();
    EXPECT_TRUE(PagesOpened().empty()) << address;
  }
}

TEST_F(StatusButtonTest, FailedQueryOpensNothing) {
  // The address from SetUp is still a good one, so it is the failed open alone that must keep the
  // page closed.
  host::adcNetwork().results = {{"QVZADC_OpenDevice", 1}};
  ClickStatus();
  EXPECT_TRUE(PagesOpened().empty());
}

// The table fixes the limits of the check. Port 0 and port 65536 are both refused, as is a colon
// with no port. Dotted numbers need four parts, and 256 is too large for one. An IPv6 address
// counts only inside brackets, with nothing but a port behind them. A single bare word is
// accepted, while empty labels, leading dashes, spaces, slashes and percent signs are not.
TEST(DeviceHostAddress, HostsAddressesAndPorts) {
  const std::pair<const char*, bool> cases[] = {{"192.0.2.5", true},
                                                {"192.0.2.5:8080", true},
                                                {"printer-7.example.com", true},
                                                {"[2001:db8::5]", true},
                                                {"[2001:db8::5]:443", true},
                                                {"PRN", true},
                                                {"192.0.2.256", false},
                                                {"192.0.2", false},
                                                {"2001:db8::5", false},
                                                {"192.0.2.5:0", false},
                                                {"192.0.2.5:65536", false},
                                                {"host:", false},
                                                {"a..b", false},
                                                {"-host", false},
                                                {"host name", false},
                                                {"host/path", false},
                                                {"[2001:db8::5]x", false},
                                                {"", false},
                                                {"[]", false},
                                                {"h%41st", false}};
  for (const auto& [address, ok] : cases) EXPECT_EQ(IsDeviceHostAddress(address), ok) << address;
}

TEST_F(PaperTabTest, StatusButtonOnInvokeBidiStartsTheStatusProgramWithUpdate) {
  RunTab(kStatusBench, [&](HWND, HWND page) {
    ASSERT_TRUE(host::click(GetDlgItem(page, kBidiStatusButton)));
    host::pump();
  });
  const auto runs = host::shellExecutions();
  // The total is checked as well as the filtered list, so the one run must be the status program
  // and not a device page.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].parameters, u"\"Ravelline TQ7140\" -u");
  EXPECT_TRUE(PagesOpened().empty());
}

// --- The device-link icon --------------------------------------------------------------------

class LinkIconTest : public PaperTabTest {
 protected:
  void SetUp() override {
    PaperTabTest::SetUp();
    if (HasFatalFailure()) return;
    // The third field of SYSTEMTIME is the day of the week and the fourth the day of the month, so
    // 4 stands for Thursday. From here time moves only when a test advances it.
    host::setClock(SYSTEMTIME{2026, 12, 4, 17, 9, 0, 0, 0});
  }
  // Writes the value the icon polls, for the fixture's printer. No value deletes the entry, which
  // is how a failed read is produced.
  void SetLink(std::optional<DWORD> value) {
    if (value)
      ASSERT_TRUE(WriteUserRegDword(m_printer, u"Printer Bidi", u"BidiLink", *value));
    else
      DeleteUserRegValue(m_printer, u"Printer Bidi", u"BidiLink");
  }
  // Both states must hold, so an icon that is visible but dimmed counts as not shown.
  static bool Shown(HWND page) {
    HWND icon = GetDlgItem(page, kLinkIcon);
    return IsWindowVisible(icon) != FALSE && IsWindowEnabled(icon) != FALSE;
  }
  // Advancing the clock makes the timer due; the pump is needed for the page to handle it.
  static void Tick() {
    host::advanceClock(kBidiLinkPeriod);
    host::pump();
  }
};

TEST_F(LinkIconTest, PollsTheLinkEveryFiveSeconds) {
  // This must be on before the tab opens, because the icon decides about its timer when it is
  // created.
  m_sd.answers["BiDirectionalCommunication"] = "On";
  SetLink(1);
  RunTab(kPaperTab, [&](HWND, HWND page) {
    EXPECT_FALSE(Shown(page)) << "hidden until the first tick";
    // One millisecond short of the period must change nothing and the next one must, which pins
    // the period exactly and not just roughly.
    host::advanceClock(kBidiLinkPeriod - 1);
    host::pump();
    EXPECT_FALSE(Shown(page));
    host::advanceClock(1);
    host::pump();
    EXPECT_TRUE(Shown(page)) << "BidiLink 1";
    SetLink(2);
    Tick();
    EXPECT_FALSE(Shown(page)) << "BidiLink 2";
    SetLink(1);
    Tick();
    EXPECT_TRUE(Shown(page));
    SetLink(std::nullopt);
    Tick();
    EXPECT_FALSE(Shown(page)) << "unreadable counts as 0";
  });
}

TEST_F(LinkIconTest, NoTimerWhileBidirectionalCommunicationIsOff) {
  // The link value would show the icon at the first poll, so staying hidden proves that no poll
  // takes place.
  SetLink(1);
  RunTab(kPaperTab, [&](HWND, HWND page) {
    Tick();
    EXPECT_FALSE(Shown(page));
    // Switched on later, the existing icon still does not poll.
    m_sd.answers["BiDirectionalCommunication"] = "On";
    SendMessageW(page, kRefreshRequestMessage, 0, 0);
    Tick();
    EXPECT_FALSE(Shown(page));
  });
}

TEST_F(LinkIconTest, ClickStartsTheStatusProgramWithAQuotedName) {
  // A quote in the printer's name stays inside the program's one argument.
  auto setup = host::printer(host::kSamplePrinterName);
  ASSERT_TRUE(setup.has_value());
  setup->name = u"Front \"Desk\"";
  host::addPrinter(*setup);
  HANDLE other = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Front \"Desk\""), &other, nullptr));
  // The sheet's manager and the bench's data each keep a printer handle. Both must change, or the
  // name and the link value could come from different printers.
  m_mgr.SetPrinterHandle(other);
  m_sd.SetPrinterHandle(other);
  m_sd.answers["BiDirectionalCommunication"] = "On";
  // Written with the new handle, as SetLink would write to the fixture's own printer.
  ASSERT_TRUE(WriteUserRegDword(other, u"Printer Bidi", u"BidiLink", 1));
  RunTab(kPaperTab, [&](HWND, HWND page) {
    Tick();
    ASSERT_TRUE(Shown(page));
    ASSERT_TRUE(host::click(GetDlgItem(page, kLinkIcon)));
    host::pump();
  });
  // The tab works with this handle while it is open, so it is closed after RunTab has returned.
  ClosePrinter(other);
  const auto runs = host::shellExecutions();
  ASSERT_EQ(runs.size(), 1u);
  // Each inner quote gets a backslash and the whole name is wrapped in quotes, so a command-line
  // parser reads the name with its space as one argument, followed by -u.
  EXPECT_EQ(runs[0].parameters, u"\"Front \\\"Desk\\\"\" -u");
}

// --- Both tabs' pictures ---------------------------------------------------------------------

TEST_F(PaperTabTest, GeneralTabIsThePaperOutputClassWithItsColourGroup) {
  ASSERT_EQ(m_sd.SetOptionString("OutputColor", "Gray"), S_OK);
  RunTab(kGeneralTab, [&](HWND, HWND page) {
    // The stored Gray must arrive at its radio button before the click is tried. Together with the
    // click on 4621, which stores Auto, this covers both directions between setting and control.
    EXPECT_EQ(SendMessageW(GetDlgItem(page, 4623), BM_GETCHECK, 0, 0), BST_CHECKED);
    ASSERT_TRUE(host::click(GetDlgItem(page, 4621)));
    host::pump();
  });
  EXPECT_EQ(Setting("OutputColor"), "Auto");
}

// The parameter is the picture's file name and also selects the tab to draw.
class PaperTabGoldenTest : public PaperTabTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(PaperTabGoldenTest, MatchesItsReviewedPicture) {
  const std::string name = GetParam();
  std::optional<host::Picture> shot;
  // Stapled on the left and punched, on a network printer linked to the status program.
  ASSERT_EQ(m_sd.SetOptionString("StapleInMenu", "Staple2"), S_OK);
  m_sd.answers["2Staple"] = "P_L_L_T";
  m_sd.answers["PunchHoleInMenu"] = "Punch";
  m_sd.answers["HolePunchingSettings"] = "2_Holes";
  m_sd.answers["BiDirectionalCommunication"] = "On";
  pftest::FillSummarySettings(m_sd);  // both summaries filled
  // A fixed clock keeps anything drawn from the time the same in every run.
  host::setClock(SYSTEMTIME{2026, 12, 4, 17, 9, 0, 0, 0});
  ASSERT_TRUE(WriteUserRegDword(m_printer, u"Printer Bidi", u"BidiLink", 1));
  RunTab(name == "papertab_paper_output" ? kPaperTab : kGeneralTab, [&](HWND s, HWND) {
    // The link icon is hidden until its first poll, so one full period has to pass before the
    // picture is taken.
    host::advanceClock(kBidiLinkPeriod);
    host::pump();
    // The whole sheet is drawn, its frame and buttons included, and it must happen inside the
    // script while the window still exists.
    shot = host::renderWindow(s);
  });
  ASSERT_TRUE(shot) << name;
  // The result is the reason for a mismatch, and an empty text means the picture agrees.
  const std::string why = qvtest::matchReviewedPicture(
      *shot, name, host::fixturesDir() / "pictures" / "pdui", QV_PICTURE_OUTPUT_DIR);
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, PaperTabGoldenTest,
                         ::testing::Values("papertab_paper_output", "papertab_general"),
                         [](const auto& i) {
                           // Test names are built from letters and digits, so the underscores are
                           // dropped: papertab_general becomes papertabgeneral.
                           std::string n;
                           for (char ch : std::string(i.param))
                             if (ch != '_') n += ch;
                           return n;
                         });

}  // namespace
}  // namespace papertab_test
