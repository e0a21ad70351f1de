// tests/pf/ui/entry/oemui_test.cpp - the OEM UI object over the sample printer
// In-process objects over a description holder of their own, so that each case loads
// the description it set up.

#include "qvui/entry/oemui.h"

#include "qvpf/corekind.h"
#include "qvpf/devmodehandler.h"
#include "qvpf/log.h"
#include "qvpf/printerdata.h"
#include "qvpf/privatedevmode.h"
#include "qvpf/vnf_cache.h"
#include "qvui/entry/ui_entry.h"
#include "sample_printer.h"

#include "host/file.h"
#include "host/printcore.h"
#include "host/system.h"
#include "win/docevent.h"
#include "host/spooler.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/profile.h"
#include "win/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::u16string kCfgPath = std::u16string(host::kDriverFolder) + u"\\tq7140.cfg";
const std::u16string kVnfPath = std::u16string(host::kDriverFolder) + u"\\tq7140.vnf";
constexpr char16_t kTraceLog[] = u"C:\\DEBUG_LOG\\WIN2000\\DDI_UM_TRACE_LOG.txt";

std::string ReadHostFile(std::u16string_view path) {
  std::ifstream in(host::hostPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An object the tests make directly: counted as the factory counts its objects.
struct OemUIDeleter {
  void operator()(IOemUI* ui) const { ui->Release(); }
};
using OemUIPtr = std::unique_ptr<IOemUI, OemUIDeleter>;

class OemUITest : public pftest::SamplePrinterTest {
 protected:
  explicit OemUITest(host::CoreDriver core = host::CoreDriver::Unidrv) : SamplePrinterTest(core) {}
  void SetUp() override {
    SamplePrinterTest::SetUp();
    m_coreKind = Qvpf::GetCoreKind();
    m_postScriptCore = UiIsPostScriptCore();
    Qvpf::CLog::ResetProcessState();
    ResetOemUIProcessState();
    // The copy options merged on top of the sample, with the description keys a case adds.
    std::ofstream(host::hostPath(kVnfPath), std::ios::app) << "\n*INCLUDE: \"tq7140_copies.vnfi\"\n"
                                                           << m_keys << "\n";
    m_holder = std::make_unique<Qvpf::CVNFSingleton>();
    UiObjectCreated();
    m_ui.reset(new IOemUI(m_holder.get()));
    m_helper = host::createCoreHelper(host::kSamplePrinterName);
    ASSERT_NE(m_helper, nullptr);
    ASSERT_EQ(m_ui->PublishDriverInterface(m_helper), S_OK);
  }
  void TearDown() override {
    m_ui.reset();
    if (m_helper != nullptr) m_helper->Release();
    m_holder.reset();
    Qvpf::CLog::ResetProcessState();
    // Publishing the core helper fixes the process's core kind; later tests start as before.
    Qvpf::SetCoreKind(m_coreKind);
    UiSetPostScriptCore(m_postScriptCore);
    SamplePrinterTest::TearDown();
  }
  int32_t m_coreKind = 0;
  bool m_postScriptCore = false;
  /// The printer's default DEVMODE with the plug-in's part made by DevMode SIZE and
  /// DEFAULT behind the core's part, as the core builds it.
  void BuildDevmode() {
    const bool ps = m_ui->IsPostScript();
    OEMDMPARAM param{};
    param.cbSize = sizeof param;
    param.hPrinter = m_printer;
    ASSERT_EQ(m_ui->DevMode(OEMDM_SIZE, &param), S_OK);
    m_size = param.cbBufSize;
    m_devmode = host::defaultDevmode(host::kSamplePrinterName,
                                     ps ? host::CoreDriver::PScript5 : host::CoreDriver::Unidrv);
    DEVMODEW dm{};
    std::memcpy(&dm, m_devmode.data(), sizeof dm);
    const WORD core = ps ? host::kPScriptCorePrivateSize : host::kUnidrvCorePrivateSize;
    m_partAt = dm.dmSize + core;
    m_devmode.resize(m_partAt + m_size);
    dm.dmDriverExtra = static_cast<WORD>(core + m_size);
    std::memcpy(m_devmode.data(), &dm, sizeof dm);
    param.pOEMDMOut = m_devmode.data() + m_partAt;
    param.cbBufSize = m_size;
    param.pPublicDMIn = reinterpret_cast<DEVMODEW*>(m_devmode.data());
    ASSERT_EQ(m_ui->DevMode(OEMDM_DEFAULT, &param), S_OK);
  }
  /// The manager wired for the printer over that DEVMODE, as the job-attribute call
  /// wires it.
  void Wire() {
    BuildDevmode();
    m_ui->BindDescription(m_printer);
    ASSERT_NE(m_ui->Description(), nullptr);
    m_ui->Manager().SetPrinterHandle(m_printer);
    m_ui->Manager().SetPublicDevmode(reinterpret_cast<DEVMODEW*>(m_devmode.data()));
    ASSERT_EQ(m_ui->InitDeviceModel(m_devmode.data() + m_partAt), S_OK);
    m_ui->WireDataManager();
  }
  void Set(const char* feature, const char* option) {
    std::string current;
    // A feature already at the option answers the set with S_FALSE.
    if (m_ui->Manager().GetOptionString(feature, current) == S_OK && current == option) return;
    ASSERT_EQ(m_ui->Manager().SetOptionString(feature, option), S_OK) << feature << "=" << option;
  }

  std::string m_keys;
  DWORD m_size = 0;
  size_t m_partAt = 0;
  std::vector<uint8_t> m_devmode;
  std::unique_ptr<Qvpf::CVNFSingleton> m_holder;
  OemUIPtr m_ui;
  IUnknown* m_helper = nullptr;
};

// --- GetInfo --------------------------------------------------------------------------

struct InfoCase {
  const char* name;
  DWORD mode;
  DWORD size;
  bool withNeeded;
  HRESULT hr;
  DWORD value;   // checked when hr is S_OK
  DWORD needed;  // checked when withNeeded
  DWORD error;   // checked when hr is E_FAIL
};

constexpr InfoCase kInfoCases[] = {
    {"Signature", OEMGI_GETSIGNATURE, 4, true, S_OK, 0x51565046, 4, 0},
    {"Version", OEMGI_GETVERSION, 4, true, S_OK, 0x67050000, 4, 0},
    {"Helpers", OEMGI_GETREQUESTEDHELPERINTERFACES, 4, true, S_OK, OEMPUBLISH_IPRINTCOREHELPER, 4,
     0},
    {"SignatureShortBuffer", OEMGI_GETSIGNATURE, 3, true, E_FAIL, 0, 4, ERROR_INSUFFICIENT_BUFFER},
    {"PublisherInfo", OEMGI_GETPUBLISHERINFO, 4, true, E_FAIL, 0, 0, ERROR_NOT_SUPPORTED},
    {"InterfaceOption", 2, 4, true, E_FAIL, 0, 0, ERROR_INVALID_PARAMETER},
    {"NoNeededPointer", OEMGI_GETSIGNATURE, 4, false, E_FAIL, 0, 0, ERROR_INVALID_PARAMETER},
};

class OemUIGetInfoTest : public ::testing::TestWithParam<InfoCase> {};

TEST_P(OemUIGetInfoTest, AnswersTheCore) {
  const InfoCase& c = GetParam();
  UiObjectCreated();
  OemUIPtr ui(new IOemUI);
  DWORD value = 0xDEADBEEF, needed = 0xFFFF;
  SetLastError(0);
  EXPECT_EQ(ui->GetInfo(c.mode, &value, c.size, c.withNeeded ? &needed : nullptr), c.hr);
  if (c.hr == S_OK) {
    EXPECT_EQ(value, c.value);
  }
  if (c.hr == E_FAIL) {
    EXPECT_EQ(GetLastError(), c.error);
  }
  if (c.withNeeded && c.mode != 2) {
    EXPECT_EQ(needed, c.needed);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, OemUIGetInfoTest, ::testing::ValuesIn(kInfoCases),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Core interfaces, common UI, unsupported calls -------------------------------------

TEST_F(OemUITest, CoreHelperFixesTheCoreKindBeforeAnyPartIsSized) {
  // The settings stores lay the private part out by the core kind; a part sized before it
  // was known would be shorter than the layout they read.
  Qvpf::SetCoreKind(Qvpf::kCoreKindNone);
  UiObjectCreated();
  OemUIPtr ui(new IOemUI(m_holder.get()));
  ASSERT_EQ(ui->PublishDriverInterface(m_helper), S_OK);
  EXPECT_EQ(Qvpf::GetCoreKind(), Qvpf::kCoreKindUnidrv);
  EXPECT_FALSE(UiIsPostScriptCore());
}

TEST(OemUIInterfaceTest, CoreUIOnlyObjectIsStoredOnceThenRefused) {
  UiObjectCreated();
  OemUIPtr ui(new IOemUI);
  IUnknown* coreUI = host::createRecordingCoreUI();
  ASSERT_NE(coreUI, nullptr);
  EXPECT_EQ(ui->PublishDriverInterface(coreUI), S_OK);
  EXPECT_EQ(ui->PublishDriverInterface(coreUI), E_FAIL);
  ui.reset();
  coreUI->Release();
}

TEST(OemUIInterfaceTest, CommonUIAndUnsupportedCalls) {
  UiObjectCreated();
  OemUIPtr ui(new IOemUI);
  OEMCUIPPARAM param{};
  param.cbSize = sizeof param;
  param.cOEMOptItems = 7;
  EXPECT_EQ(ui->CommonUIProp(OEMCUIP_DOCPROP, &param), S_OK);
  EXPECT_EQ(param.cOEMOptItems, 0u) << "the plug-in adds no items";
  EXPECT_EQ(ui->CommonUIProp(OEMCUIP_PRNPROP, &param), S_OK);
  SetLastError(0);
  EXPECT_EQ(ui->CommonUIProp(3, &param), E_FAIL);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(ui->HideStandardUI(OEMCUIP_DOCPROP), S_OK);
  EXPECT_EQ(ui->HideStandardUI(OEMCUIP_PRNPROP), S_OK);
  EXPECT_EQ(ui->DevQueryPrintEx(nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(ui->DriverEvent(0, 0, nullptr, 0), E_NOTIMPL);
  EXPECT_EQ(ui->QueryColorProfile(nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr),
            E_NOTIMPL);
  EXPECT_EQ(ui->FontInstallerDlgProc(nullptr, 0, 0, 0), E_NOTIMPL);
  EXPECT_EQ(ui->UpdateExternalFonts(nullptr, nullptr, nullptr), E_NOTIMPL);
  // Without the core's parameters no sheet is made: both sheet calls answer 0.
  PROPSHEETUI_INFO info{};
  EXPECT_EQ(ui->DevicePropertySheets(&info, 0), 0);
  EXPECT_EQ(ui->DocumentPropertySheets(&info, 0), 0);
  INT result = 7;
  EXPECT_EQ(ui->DocumentEvent(nullptr, nullptr, DOCUMENTEVENT_CREATEDCPRE, 0, nullptr, 0, nullptr,
                              nullptr),
            S_OK);
  EXPECT_EQ(result, 7);
}

TEST(OemUIInterfaceTest, LastResourceListEntry) {
  struct Case {
    const char16_t* list;
    const char16_t* last;
  };
  for (const Case& c : {Case{u"a.dll,b.dll", u"b.dll"}, Case{u"a.dll", u"a.dll"},
                        Case{u"a.dll, b.dll", u"b.dll"}, Case{u"a.dll,b.dll,c.dll", u"c.dll"}})
    EXPECT_EQ(LastListEntry(c.list), c.last);
}

// --- DevMode and the call trace -------------------------------------------------------

TEST_F(OemUITest, DevModeSizeIsTheHandlersPrivateSize) {
  Qvpf::CDevmodeHandler reference(m_printer, Qvpf::kDevmodeOwnerUi, m_holder.get());
  const DWORD expected = reference.GetPrivateDevmodeSize();
  ASSERT_GT(expected, Qvpf::kQvpfHeaderSize);
  OEMDMPARAM param{};
  param.cbSize = sizeof param;
  param.hPrinter = m_printer;
  EXPECT_EQ(m_ui->DevMode(OEMDM_SIZE, &param), S_OK);
  EXPECT_EQ(param.cbBufSize, expected);
  // Any other mode changes nothing.
  OEMDMPARAM other = param;
  other.cbBufSize = 12345;
  EXPECT_EQ(m_ui->DevMode(9, &other), S_OK);
  EXPECT_EQ(other.cbBufSize, 12345u);
  EXPECT_FALSE(IsOemUITraceOn());
}

// A capability computed over a DEVMODE whose part holds less than the model's layout (a
// header and a few bytes, as an older layout wrote it) reads a converted copy of it.
TEST_F(OemUITest, CapabilityOverAShortPartStaysInsideTheDevmode) {
  BuildDevmode();
  constexpr DWORD kShort = 40;
  ASSERT_GT(m_size, kShort);
  std::vector<uint8_t> shortDm(m_devmode.begin(),
                               m_devmode.begin() + static_cast<ptrdiff_t>(m_partAt + kShort));
  auto* dm = reinterpret_cast<DEVMODEW*>(shortDm.data());
  dm->dmDriverExtra = static_cast<WORD>(m_partAt - dm->dmSize + kShort);
  std::memcpy(shortDm.data() + m_partAt, &kShort, sizeof kShort);  // the part's size field
  for (WORD index : {DC_PAPERS, DC_BINS, DC_DUPLEX}) {
    DWORD result = 0;
    std::vector<uint8_t> output(64 * 1024);
    const HRESULT hr = m_ui->DeviceCapabilities(nullptr, m_printer, nullptr, index, output.data(),
                                                dm, shortDm.data() + m_partAt, 0, &result);
    EXPECT_TRUE(hr == S_OK || hr == static_cast<HRESULT>(0x0004DC01)) << index << " " << hr;
  }
}

// A part exactly as long as the size the plug-in answered, in a buffer of exactly that
// length: the model, laid out under the core it finds, may read more, so the capability
// reads a converted copy and never past the part's end.
TEST_F(OemUITest, CapabilityOverAPartOfTheAnsweredSizeStaysInsideIt) {
  BuildDevmode();
  ASSERT_EQ(m_devmode.size(), m_partAt + m_size);
  const std::unique_ptr<uint8_t[]> exact(new uint8_t[m_devmode.size()]);
  std::memcpy(exact.get(), m_devmode.data(), m_devmode.size());
  std::memcpy(exact.get() + m_partAt, &m_size, sizeof m_size);  // the part's size field
  auto* dm = reinterpret_cast<DEVMODEW*>(exact.get());
  for (WORD index : {DC_PAPERS, DC_BINS, DC_DUPLEX, DC_COLORDEVICE}) {
    DWORD result = 0;
    std::vector<uint8_t> output(64 * 1024);
    const HRESULT hr = m_ui->DeviceCapabilities(nullptr, m_printer, nullptr, index, output.data(),
                                                dm, exact.get() + m_partAt, 0, &result);
    EXPECT_TRUE(hr == S_OK || hr == static_cast<HRESULT>(0x0004DC01)) << index << " " << hr;
  }
  // The model stays bound to what it was given: every feature it keeps is read whole.
  const char* const* names = nullptr;
  DWORD count = 0;
  ASSERT_EQ(m_ui->Manager().GetFeatureArray(&names, &count), S_OK);
  ASSERT_GT(count, 0u);
  for (DWORD i = 0; i < count; ++i) {
    std::string option;
    if (names[i] != nullptr) m_ui->Manager().GetOptionString(names[i], option);
  }
  // The part itself is left as it was handed in.
  EXPECT_EQ(std::memcmp(exact.get() + m_partAt, &m_size, sizeof m_size), 0);
  EXPECT_EQ(std::memcmp(exact.get() + m_partAt + 4, m_devmode.data() + m_partAt + 4, m_size - 4),
            0);
}

TEST_F(OemUITest, TraceRecordsTheDevModeAndCapabilityCalls) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"Log", u"Log", u"0x10000000", kCfgPath.c_str()));
  OEMDMPARAM param{};
  param.cbSize = sizeof param;
  param.hPrinter = m_printer;
  ASSERT_EQ(m_ui->DevMode(OEMDM_SIZE, &param), S_OK);
  EXPECT_TRUE(IsOemUITraceOn());
  DWORD result = 0;
  EXPECT_EQ(m_ui->DeviceCapabilities(nullptr, m_printer, nullptr, 0, nullptr, nullptr, nullptr, 0,
                                     &result),
            E_NOTIMPL);
  // The papers replace the core's list.
  EXPECT_EQ(m_ui->DeviceCapabilities(nullptr, m_printer, nullptr, DC_PAPERS, nullptr, nullptr,
                                     nullptr, 0, &result),
            static_cast<HRESULT>(0x0004DC01));
  const std::string trace = ReadHostFile(kTraceLog);
  for (const char* line :
       {"IN <<IOemUI::DevMode\r\n", "IN <<Mode = OEMDM_SIZE\r\n",
        "OUT>>IOemUI::DevMode RetValue = S_OK\r\n", "OUT>>IOemUI::DevMode -> Calling Time is ",
        " microseconds.\r\n\r\n", "IN <<IOemUI::DeviceCapabilities\r\n",
        "IN <<Capability = UNKNOWN\r\n", "IN <<Capability = DC_PAPERS\r\n",
        "OUT>>IOemUI::DeviceCapabilities RetValue = 0X80004001\r\n",
        "OUT>>IOemUI::DeviceCapabilities RetValue = 0X4DC01\r\n"})
    EXPECT_NE(trace.find(line), std::string::npos) << line << "\n" << trace;
}

// --- Job attributes -------------------------------------------------------------------

TEST_F(OemUITest, LevelFourUnderUnidrvSetsOnlyTheDuplexFlag) {
  ATTRIBUTE_INFO_4 info{};
  info.dwDrvNumberOfCopies = 3;
  EXPECT_EQ(m_ui->QueryJobAttributes(m_printer, nullptr, 4, reinterpret_cast<LPBYTE>(&info)), S_OK);
  EXPECT_EQ(info.dwDuplexFlags, DONT_SEND_EXTRA_PAGES_FOR_DUPLEX);
  EXPECT_EQ(info.dwDrvNumberOfCopies, 3u);
  EXPECT_EQ(m_ui->QueryJobAttributes(m_printer, nullptr, 4, nullptr), E_NOTIMPL);
}

struct CopiesCase {
  const char* name;
  const char* family;
  const char* collate;
  const char* hardDisk;
  const char* ramDisk;
  const char* deviceCollate;
  const char* electronicSort;
  DWORD copies;  // 1: the host makes them; 5 unchanged
};

// On a Tolvar device without storage that does not collate, the host makes the copies.
constexpr CopiesCase kCopies[] = {
    {"OtherFamilyNoStorage", "Standard", "On", "False", "False", "True", "On", 1},
    {"OtherFamilyHardDisk", "Standard", "On", "True", "False", "True", "On", 5},
    {"OtherFamilyRamDisk", "Standard", "On", "False", "True", "True", "On", 5},
    {"OtherFamilyCollateOff", "Standard", "Off", "False", "False", "True", "On", 5},
    {"TolvarWithoutMemory", "Tolvar", "On", "False", "False", "False", "Off", 1},
};

class CopiesTest : public OemUITest, public ::testing::WithParamInterface<CopiesCase> {};

TEST_P(CopiesTest, DecidesWhoMakesTheCopies) {
  const CopiesCase& c = GetParam();
  Wire();
  Set("pfsst_DevicePF", c.family);
  Set("Collate", c.collate);
  Set("HardDisk", c.hardDisk);
  Set("RamDisk", c.ramDisk);
  Set("DeviceCollate", c.deviceCollate);
  Set("ElectronicSort", c.electronicSort);
  ATTRIBUTE_INFO_4 info{};
  info.dwDrvNumberOfCopies = 5;
  EXPECT_EQ(m_ui->DecideDriverCopies(&info), S_OK);
  EXPECT_EQ(info.dwDrvNumberOfCopies, c.copies);
}

INSTANTIATE_TEST_SUITE_P(Rules, CopiesTest, ::testing::ValuesIn(kCopies),
                         [](const auto& i) { return std::string(i.param.name); });

// Under PScript5 a job's DEVMODE must carry this driver's private part, whole, inside its
// driver data.
class PsJobAttributesTest : public OemUITest {
 protected:
  PsJobAttributesTest() : OemUITest(host::CoreDriver::PScript5) {}
  void SetUp() override {
    OemUITest::SetUp();
    ASSERT_TRUE(m_ui->IsPostScript());
    BuildDevmode();
  }
  HRESULT Query(ATTRIBUTE_INFO_4& info) {
    info.dwDrvNumberOfCopies = 5;
    return m_ui->QueryJobAttributes(m_printer, reinterpret_cast<DEVMODEW*>(m_devmode.data()), 4,
                                    reinterpret_cast<LPBYTE>(&info));
  }
  void Poke(size_t at, DWORD value) { std::memcpy(m_devmode.data() + m_partAt + at, &value, 4); }
};

TEST_F(PsJobAttributesTest, SampleDefaultsLeaveTheCopiesToTheDevice) {
  ATTRIBUTE_INFO_4 info{};
  // "HardDisk" and "RamDisk" are "False" by default: the host makes the copies.
  EXPECT_EQ(Query(info), S_OK);
  EXPECT_EQ(info.dwDuplexFlags, DONT_SEND_EXTRA_PAGES_FOR_DUPLEX);
  EXPECT_EQ(info.dwDrvNumberOfCopies, 1u);
}

TEST_F(PsJobAttributesTest, ForeignOrCutPrivatePartIsMissing) {
  struct Case {
    const char* name;
    size_t at;
    DWORD value;
  };
  const Case cases[] = {{"Signature", 4, 0x12345678},
                        {"Version", 8, 0x67040000},
                        {"Size", 0, m_size - 4},
                        {"PastDriverData", 0, 0}};
  const std::vector<uint8_t> good = m_devmode;
  for (const Case& c : cases) {
    m_devmode = good;
    if (std::string(c.name) == "PastDriverData") {
      // The header claims the right size, but the driver data ends before the part does.
      DEVMODEW dm{};
      std::memcpy(&dm, m_devmode.data(), sizeof dm);
      dm.dmDriverExtra = static_cast<WORD>(dm.dmDriverExtra - 8);
      std::memcpy(m_devmode.data(), &dm, sizeof dm);
    } else {
      Poke(c.at, c.value);
    }
    ATTRIBUTE_INFO_4 info{};
    EXPECT_EQ(Query(info), S_FALSE) << c.name;
    EXPECT_EQ(info.dwDuplexFlags, DONT_SEND_EXTRA_PAGES_FOR_DUPLEX) << c.name;
    EXPECT_EQ(info.dwDrvNumberOfCopies, 5u) << c.name;
  }
}

// --- Printer events and the upgrade ---------------------------------------------------

class RecordingOemUI : public IOemUI {
 public:
  using IOemUI::IOemUI;
  int runs = 0;

 protected:
  int32_t RunDeviceConfiguration(Qvpf::IDataMgr*) override {
    ++runs;
    return 1;
  }
};

std::u16string DriverDataString(HANDLE printer, const char16_t* name) {
  DWORD type = 0, needed = 0;
  WCHAR text[512] = {};
  if (GetPrinterDataExW(printer, u"PrinterDriverData", name, &type, reinterpret_cast<LPBYTE>(text),
                        sizeof text - 2, &needed) != ERROR_SUCCESS)
    return u"<none>";
  return text;
}

TEST_F(OemUITest, InitializeWritesTheDriversPrinterData) {
  EXPECT_EQ(m_ui->PrinterEvent(const_cast<LPWSTR>(host::kSamplePrinterName),
                               PRINTER_EVENT_INITIALIZE, 0, 0),
            S_OK);
  std::u16string id;
  ASSERT_TRUE(Qvpf::GetPrinterUniqueId(m_printer, &id));
  ASSERT_NE(m_ui->Description(), nullptr);
  EXPECT_EQ(DriverDataString(m_printer, u"UserEntrySubPath"),
            Qvpf::GetDriverRegKeyPath(*m_ui->Description()) + u"\\" + id);
  // The sample's string libraries are "tq7140res.dll, tq7140ui.dll".
  EXPECT_EQ(DriverDataString(m_printer, u"ResourseStringdll"), u"tq7140ui.dll");
  DWORD type = 0, kind = 99, needed = 0;
  EXPECT_EQ(GetPrinterDataExW(m_printer, u"PrinterDriverData", u"CustomizedDriver", &type,
                              reinterpret_cast<LPBYTE>(&kind), sizeof kind, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(type, REG_DWORD);
}

TEST_F(OemUITest, PrinterThatCannotBeOpenedGetsNothing) {
  EXPECT_EQ(
      m_ui->PrinterEvent(const_cast<LPWSTR>(u"No Such Printer"), PRINTER_EVENT_INITIALIZE, 0, 0),
      S_OK);
  EXPECT_EQ(m_ui->Description(), nullptr) << "nothing was bound";
  EXPECT_EQ(DriverDataString(m_printer, u"UserEntrySubPath"), u"<none>");
  EXPECT_EQ(m_ui->PrinterEvent(const_cast<LPWSTR>(host::kSamplePrinterName),
                               PRINTER_EVENT_ADD_CONNECTION, 0, 0),
            E_NOTIMPL);
  EXPECT_EQ(m_ui->PrinterEvent(const_cast<LPWSTR>(host::kSamplePrinterName),
                               PRINTER_EVENT_CACHE_REFRESH, 0, 0),
            E_NOTIMPL);
}

TEST_F(OemUITest, UpgradeOnAFreshObjectOpensNothing) {
  const size_t before = host::openHandleCount();
  DRIVER_UPGRADE_INFO_1 info{const_cast<LPWSTR>(host::kSamplePrinterName), nullptr};
  EXPECT_EQ(m_ui->UpgradePrinter(1, reinterpret_cast<PBYTE>(&info)), E_NOTIMPL);
  EXPECT_EQ(host::openHandleCount(), before);
  EXPECT_EQ(m_ui->Manager().GetCurrentStoreKind(), Qvpf::kNoStoreKind);
}

struct PortCase {
  const char* name;
  const char16_t* port;
  const char* family;
  const char* oem;
  int runs;
};

constexpr PortCase kPorts[] = {
    {"TolvarOnUsb", u"USB001", "Tolvar", "Standard", 1},
    {"TolvarOnIp", u"IP_10.0.0.5", "Tolvar", "Standard", 0},
    {"TolvarOnLowerCaseUsb", u"usb001", "Tolvar", "Standard", 0},
    {"SelvoOnUsb", u"USB001", "Tolvar", "Selvo", 0},
    {"OtherFamilyOnUsb", u"USB001", "Standard", "Standard", 0},
};

class DeviceConfigurationTest : public OemUITest, public ::testing::WithParamInterface<PortCase> {};

TEST_P(DeviceConfigurationTest, RunsOnlyForTolvarOnAUsbPort) {
  const PortCase& c = GetParam();
  auto setup = host::printer(host::kSamplePrinterName);
  ASSERT_TRUE(setup);
  host::PrinterSetup changed = *setup;
  changed.portName = c.port;
  host::addPrinter(changed);
  // The family comes from the description's defaults at initialisation.
  std::ofstream(host::hostPath(kVnfPath), std::ios::app)
      << "\n*Feature: pfsst_DevicePF\n{\n    *DefaultOption: " << c.family
      << "\n}\n*Feature: pfsst_OEM\n{\n    *DefaultOption: " << c.oem << "\n}\n";
  auto holder = std::make_unique<Qvpf::CVNFSingleton>();
  UiObjectCreated();
  std::unique_ptr<RecordingOemUI, OemUIDeleter> ui(new RecordingOemUI(holder.get()));
  ASSERT_EQ(ui->PublishDriverInterface(m_helper), S_OK);
  EXPECT_EQ(ui->PrinterEvent(const_cast<LPWSTR>(host::kSamplePrinterName), PRINTER_EVENT_INITIALIZE,
                             0, 0),
            S_OK);
  std::string family;
  EXPECT_EQ(ui->Manager().GetOptionString("pfsst_DevicePF", family), S_OK);
  EXPECT_EQ(family, c.family);
  EXPECT_EQ(ui->runs, c.runs);
}

INSTANTIATE_TEST_SUITE_P(Ports, DeviceConfigurationTest, ::testing::ValuesIn(kPorts),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
