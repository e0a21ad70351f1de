// tests/pf/ui/entry/pdui_entry_test.cpp - the built pdui through its exports, and a
// document printed on the application road with it and the built pdrender

#include "pclxl_decoder.h"

#include "host/module.h"
#include "host/printcore.h"
#include "host/printhost.h"
#include "host/printui.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "host/system.h"
#include "win/docevent.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/module.h"
#include "win/printoemui.h"
#include "win/actctx.h"
#include "win/resource.h"
#include "win/spooler.h"
#include "win/version.h"
#include "qvpf/privatedevmode.h"
#include "qvui/entry/ui_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Exercises the built pdui from outside: through its DLL exports and COM objects, through its file
// resources, and through GDI calls that make the host load it. The base fixture resets the host
// and installs the sample printer with the plug-in, and its path then serves both for loading and
// for asking the host how often the module is loaded. The exports fixture adds one load of its
// own, so reference counts in its tests start at one, while the printing test loads nothing and
// starts at zero. Results are read back from host state: load counts, debug output, the log of
// plug-in calls and the finished print jobs.
class PduiEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    host::setCommandLine(u"C:\\Windows\\system32\\spoolsv.exe");
    // 6.2 is later than Windows 7 (6.1), so asking DllCanUnloadNow starts no delayed-unload thread
    // and load counts stay exact. The one test that wants that thread sets an older version
    // itself.
    host::setOsVersion(6, 2, 9200);
    m_path = host::installUiPlugin(host::kSamplePrinterName, QV_PDUI_BUILT);
    // gtest skips the test body after a fatal failure in SetUp, so the tests use m_path without
    // checking it again.
    ASSERT_FALSE(m_path.empty());
  }
  std::u16string m_path;
};

using GetClassProc = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
using CanUnloadProc = HRESULT (*)();
using DllMainProc = BOOL (*)(HINSTANCE, DWORD, LPVOID);

// Another interface than any object answers.
constexpr IID kOtherIid = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

// Holds one load of pdui for the length of each test, with its two COM exports resolved. That load
// is the baseline of 1 in the load counts.
class PduiExportsTest : public PduiEntryTest {
 protected:
  void SetUp() override {
    // Must come first: it resets the host and fills m_path, which the load below needs.
    PduiEntryTest::SetUp();
    m_module = LoadLibraryW(m_path.c_str());
    ASSERT_NE(m_module, nullptr) << host::moduleLoadError();
    m_getClass = reinterpret_cast<GetClassProc>(GetProcAddress(m_module, "DllGetClassObject"));
    m_canUnload = reinterpret_cast<CanUnloadProc>(GetProcAddress(m_module, "DllCanUnloadNow"));
    ASSERT_NE(m_getClass, nullptr);
    ASSERT_NE(m_canUnload, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed, and one test unloads the module early and clears the
    // handle, so null means there is nothing to free.
    if (m_module != nullptr) FreeLibrary(m_module);
  }
  // The caller owns the returned reference and must Release it. ASSERT macros need a void
  // function, so a failure here is only recorded and callers check the pointer for null
  // themselves.
  IClassFactory* Factory(REFCLSID clsid) {
    void* out = nullptr;
    EXPECT_EQ(m_getClass(clsid, IID_IClassFactory, &out), S_OK);
    return static_cast<IClassFactory*>(out);
  }
  HMODULE m_module = nullptr;
  GetClassProc m_getClass = nullptr;
  CanUnloadProc m_canUnload = nullptr;
};

TEST_F(PduiExportsTest, ClassObjectsOfBothClassIds) {
  EXPECT_EQ(m_getClass(CLSID_OEMUI, IID_IClassFactory, nullptr), E_POINTER);
  // A non-null start value proves that the failing call itself writes null; starting from nullptr
  // would pass even if the output were left untouched.
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(m_getClass(CLSID_NULL, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  out = reinterpret_cast<void*>(0x1);
  // The class id is known here and only the interface is not, so the error differs from the
  // unknown class above.
  EXPECT_EQ(m_getClass(CLSID_OEMUI, kOtherIid, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  for (const CLSID& clsid : {CLSID_OEMUI, CLSID_OEMPTPROVIDER}) {
    IClassFactory* factory = Factory(clsid);
    ASSERT_NE(factory, nullptr);
    // Either class id gives the OEM UI object for IPrintOemUI2.
    void* ui = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPrintOemUI2, &ui), S_OK);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(m_canUnload(), S_FALSE) << "an object lives";
    void* again = nullptr;
    // QueryInterface adds a reference to the same object, so two Releases follow. Only the second
    // brings the count to zero.
    EXPECT_EQ(static_cast<IPrintOemUI2*>(ui)->QueryInterface(IID_IPrintOemUI, &again), S_OK);
    EXPECT_EQ(again, ui);
    static_cast<IPrintOemUI2*>(again)->Release();
    static_cast<IPrintOemUI2*>(ui)->Release();
    // The factory is still held at this point, so the answer also shows that a live factory alone
    // does not keep the module loaded.
    EXPECT_EQ(m_canUnload(), S_OK) << "its last Release deleted it";
    // An interface neither object answers leaves no object behind.
    void* none = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(factory->CreateInstance(nullptr, kOtherIid, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    // The factory merely stands in as a non-null outer object; the call is refused because
    // aggregation is not supported.
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory), IID_IPrintOemUI2, &none),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPrintOemUI2, nullptr), E_POINTER);
    EXPECT_EQ(m_canUnload(), S_OK);
    // Zero means the loop held the last reference: neither the created object nor the failed calls
    // left one on the factory.
    EXPECT_EQ(factory->Release(), 0u);
  }
}

TEST_F(PduiExportsTest, LocksAndLiveObjectsKeepTheModule) {
  IClassFactory* factory = Factory(CLSID_OEMUI);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(m_canUnload(), S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(m_canUnload(), S_FALSE);
  // Locks are counted, not just switched on and off: the count goes 1, 2, 1, 0 through these
  // calls, and only the return to 0 gives S_OK again.
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(m_canUnload(), S_FALSE) << "one lock is still held";
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(m_canUnload(), S_OK);
  factory->Release();
}

TEST_F(PduiExportsTest, ProcessAttachAndThreadCalls) {
  // The text was written during LoadLibraryW in SetUp, before the test body began.
  EXPECT_NE(host::debugOutput().find(u"UI Process attach.\n"), std::u16string::npos);
  auto dllMain = reinterpret_cast<DllMainProc>(GetProcAddress(m_module, "DllMain"));
  ASSERT_NE(dllMain, nullptr);
  // Taken before the direct DllMain calls, so that equality afterwards shows the thread
  // notifications write nothing.
  const std::u16string before = host::debugOutput();
  EXPECT_TRUE(dllMain(m_module, DLL_THREAD_ATTACH, nullptr));
  EXPECT_TRUE(dllMain(m_module, DLL_THREAD_DETACH, nullptr));
  EXPECT_EQ(host::debugOutput(), before);
  auto notSteal = reinterpret_cast<int (*)()>(GetProcAddress(m_module, "Pr_NotStealModule"));
  ASSERT_NE(notSteal, nullptr);
  EXPECT_EQ(notSteal(), 0);
  // The fixture's load is the only one, so this call really unloads the module and brings the
  // detach message.
  FreeLibrary(m_module);
  // Keeps TearDown from freeing the same load a second time.
  m_module = nullptr;
  EXPECT_NE(host::debugOutput().find(u"UI Process detach.\n"), std::u16string::npos);
}

// Each live document-event object holds one reference on the module; replacing one of
// the same printer handle keeps it at one.
TEST_F(PduiExportsTest, DocumentEventObjectsPinTheModuleOnce) {
  IClassFactory* factory = Factory(CLSID_OEMUI);
  ASSERT_NE(factory, nullptr);
  IPrintOemUI2* ui = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPrintOemUI2, reinterpret_cast<void**>(&ui)),
            S_OK);
  factory->Release();
  IUnknown* helper = host::createCoreHelper(host::kSamplePrinterName);
  ASSERT_NE(helper, nullptr);
  ASSERT_EQ(ui->PublishDriverInterface(helper), S_OK);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &printer, nullptr));
  // Sends one document event and returns the plug-in's result value. Only CREATEDCPRE carries an
  // input structure; the other codes pass size 0 and null. The start value -7 is none of the
  // expected results, so a result left unwritten would show in the checks for 1 and 0.
  auto event = [&](HANDLE p, int code) {
    DOCEVENT_CREATEDCPRE pre{nullptr, nullptr, nullptr, FALSE};
    INT result = -7;
    const bool create = code == DOCUMENTEVENT_CREATEDCPRE;
    EXPECT_EQ(ui->DocumentEvent(p, nullptr, code, create ? sizeof pre : 0, create ? &pre : nullptr,
                                0, nullptr, &result),
              S_OK);
    return result;
  };
  EXPECT_EQ(host::moduleLoadCount(m_path), 1);
  event(printer, DOCUMENTEVENT_CREATEDCPRE);
  EXPECT_EQ(host::moduleLoadCount(m_path), 2);
  // The same handle again: the new object adds a reference and the replaced one gives its own
  // back, so the count stays at 2.
  event(printer, DOCUMENTEVENT_CREATEDCPRE);
  EXPECT_EQ(host::moduleLoadCount(m_path), 2) << "the first object and its reference went";
  // A made-up handle that was never opened; it serves only to tell a second object from the first.
  HANDLE other = reinterpret_cast<HANDLE>(0x7777);
  event(other, DOCUMENTEVENT_CREATEDCPRE);
  EXPECT_EQ(host::moduleLoadCount(m_path), 3) << "one per live object";
  EXPECT_EQ(event(printer, DOCUMENTEVENT_DELETEDC), 1);
  EXPECT_EQ(event(other, DOCUMENTEVENT_DELETEDC), 1);
  EXPECT_EQ(host::moduleLoadCount(m_path), 1) << "no reference of its own is left";
  // The call still returns S_OK, which the lambda checks; the missing object shows only in the
  // result value 0.
  EXPECT_EQ(event(printer, DOCUMENTEVENT_STARTDOC), 0) << "no object after DELETEDC";
  ClosePrinter(printer);
  ui->Release();
  helper->Release();
}

TEST_F(PduiEntryTest, VersionBlockAndManifest) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(m_path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(m_path.c_str(), 0, size, block.data()));
  void* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &fixed, &length));
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  // Each half packs two numbers into 16-bit words: 6.7 gives 0x00060007, and 5.1 in the lower half
  // gives 0x00050001.
  EXPECT_EQ(info->dwFileVersionMS, 0x00060007u);
  EXPECT_EQ(info->dwFileVersionLS, 0x00050001u);
  EXPECT_EQ(info->dwProductVersionMS, 0x00060007u);
  void* text = nullptr;
  // The string table's key is the language 0409 (US English) followed by the code page 04B0, which
  // is 1200, Unicode.
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904B0\\FileVersion", &text,
                             &length));
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(text)), u"6.7.5.1");

  HMODULE m = LoadLibraryW(m_path.c_str());
  ASSERT_NE(m, nullptr);
  // Resource type 24 is RT_MANIFEST, and id 2 is the one used for isolation-aware modules.
  HRSRC res = FindResourceW(m, MAKEINTRESOURCEW(2), MAKEINTRESOURCEW(24));
  ASSERT_NE(res, nullptr);
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(m, res)));
  // Resource bytes carry no terminating zero, so the length must come from SizeofResource.
  const std::string manifest(bytes, SizeofResource(m, res));
  for (const char* part : {"name=\"PrinterDriver\" version=\"1.0.0.1\" processorArchitecture=\"AMD64\"",
                           "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                           "publicKeyToken=\"6595b64144ccf1df\" language=\"*\""})
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  // The isolation-aware loads of the module run in a context made from it.
  ACTCTXW ctx{};
  ctx.cbSize = sizeof ctx;
  // With these two flags the manifest is taken from the loaded module's resource, so no source
  // path is set.
  ctx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID;
  ctx.lpResourceName = MAKEINTRESOURCEW(2);
  ctx.hModule = m;
  HANDLE context = CreateActCtxW(&ctx);
  EXPECT_NE(context, INVALID_HANDLE_VALUE);
  if (context != INVALID_HANDLE_VALUE) ReleaseActCtx(context);
  FreeLibrary(m);
}

// Until \p n threads wait on the stopped clock (at most 5 s).
void WaitForSleepers(int n) {
  // 500 rounds of 10 ms real time make the 5 s limit; the host's own clock stands still meanwhile.
  for (int i = 0; i < 500 && host::clockSleepers() != n; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(host::clockSleepers(), n);
}

// Before Windows 7 each unload question that finds no pending unload pins the module for
// 2000 ms on a thread of its own. A copy under another name loads afresh, so its cached
// version answer is this case's.
TEST_F(PduiEntryTest, DelayedUnloadBeforeWindows7) {
  const std::u16string copy = u"C:\\Program Files\\Qv\\pdui60.dll";
  ASSERT_TRUE(host::installLibrary(QV_PDUI_BUILT, copy));
  // Must precede the load and the first unload question, because the module keeps its version
  // answer once it has it.
  host::setOsVersion(6, 0, 6002);
  SYSTEMTIME clock{2026, 3, 1, 12, 9, 30, 15, 0};
  host::setClock(clock);
  // Sleeps end only when the test advances the clock, so the 2000 ms pass exactly when the test
  // says so.
  host::setSleepFollowsClock(true);
  HMODULE m = LoadLibraryW(copy.c_str());
  ASSERT_NE(m, nullptr) << host::moduleLoadError();
  auto canUnload = reinterpret_cast<CanUnloadProc>(GetProcAddress(m, "DllCanUnloadNow"));
  ASSERT_NE(canUnload, nullptr);
  EXPECT_EQ(canUnload(), S_OK) << "the pin does not change the answer";
  EXPECT_EQ(canUnload(), S_OK);
  EXPECT_EQ(host::moduleLoadCount(copy), 2) << "one thread, one extra reference";
  // The thread must already be asleep before the clock moves; otherwise its sleep would start from
  // the later time and outlast the advances below.
  WaitForSleepers(1);
  host::advanceClock(kDelayedUnloadMs - 1);
  // Real time for the thread to run, so that a wake-up one millisecond too early would be seen in
  // the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(host::moduleLoadCount(copy), 2) << "still sleeping";
  host::advanceClock(1);
  // Waking is immediate on the host clock, but the thread needs real time to drop its reference,
  // hence the polling.
  for (int i = 0; i < 500 && host::moduleLoadCount(copy) != 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(host::moduleLoadCount(copy), 1) << "the thread dropped its reference";
  // With the pin gone the next question pins again.
  EXPECT_EQ(canUnload(), S_OK);
  EXPECT_EQ(host::moduleLoadCount(copy), 2);
  WaitForSleepers(1);
  host::advanceClock(kDelayedUnloadMs);
  for (int i = 0; i < 500 && host::moduleLoadCount(copy) != 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(host::moduleLoadCount(copy), 1);
  FreeLibrary(m);
  EXPECT_EQ(host::moduleLoadCount(copy), 0);
}

// The core UI's DEVMODE: the plug-in's part made by DevMode SIZE and DEFAULT.
TEST_F(PduiEntryTest, DocumentPropertiesCarryThePrivatePart) {
  LPWSTR name = const_cast<LPWSTR>(host::kSamplePrinterName);
  // Called without buffers, it returns the bytes needed for the public DEVMODE together with the
  // driver's data.
  const LONG size = DocumentPropertiesW(nullptr, nullptr, name, nullptr, nullptr, 0);
  ASSERT_GT(size, static_cast<LONG>(sizeof(DEVMODEW)));
  std::vector<uint8_t> dm(static_cast<size_t>(size));
  ASSERT_EQ(DocumentPropertiesW(nullptr, nullptr, name, reinterpret_cast<PDEVMODEW>(dm.data()),
                                nullptr, DM_OUT_BUFFER),
            IDOK);
  auto* devmode = reinterpret_cast<DEVMODEW*>(dm.data());
  const BYTE* part = Qvpf::FindPrivateDevmode(devmode, 0);
  ASSERT_NE(part, nullptr);
  DWORD header[6] = {};
  // Copied rather than read through a DWORD pointer, since the part is only known as bytes and may
  // not be aligned.
  std::memcpy(header, part, sizeof header);
  const size_t partAt = static_cast<size_t>(part - dm.data());
  EXPECT_GE(header[0], Qvpf::kQvpfHeaderSize);
  EXPECT_LE(partAt + header[0], size_t{devmode->dmSize} + devmode->dmDriverExtra)
      << "the part lies inside the driver data";
  EXPECT_EQ(header[1], 0x51565046u);  // "QVPF"
  EXPECT_EQ(header[2], 0x67050000u);  // "6.7.5.1" packed
  // The header repeats its signature and version in the last two fields.
  EXPECT_EQ(header[4], header[1]);
  EXPECT_EQ(header[5], header[2]);
  // The part carries the description's defaults, not zeros: the plug-in builds it over
  // the core's part.
  const BYTE* data = part + Qvpf::kQvpfHeaderSize;
  EXPECT_EQ(std::vector<BYTE>(data + 22, data + 24), (std::vector<BYTE>{0x64, 0x00}));  // zoom 100
  // Values are little-endian: EC FF FF FF reads as 0xFFFFFFEC, which is -20 as a signed 32-bit
  // number.
  EXPECT_EQ(std::vector<BYTE>(data + 24, data + 28),
            (std::vector<BYTE>{0xEC, 0xFF, 0xFF, 0xFF}));  // ShiftOffset -20
  EXPECT_EQ(std::vector<BYTE>(data + 52, data + 54), (std::vector<BYTE>{0x01, 0x00}));  // copies 1
  const auto calls = host::printCallNames(host::CallSide::Plugin);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "UI:DevMode:SIZE"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "UI:DevMode:DEFAULT"), calls.end());
}

// The application road: GDI calls on a printer DC, pdui loaded for each document event,
// pdrender behind the DC writing the job.
TEST_F(PduiEntryTest, TwoPagesPrintOnTheApplicationRoad) {
  // Has to be installed before CreateDCW, since the DC is what brings the rendering plug-in into
  // play.
  ASSERT_FALSE(host::installRenderPlugin(host::kSamplePrinterName, QV_PDRENDER_BUILT).empty());
  HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOW di{sizeof di, u"Two pages", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    // The second page's rectangle lies 100 units lower (400 to 800 instead of 300 to 700), so the
    // pages differ.
    EXPECT_TRUE(Rectangle(dc, 300, 300 + 100 * page, 900, 700 + 100 * page));
    MoveToEx(dc, 300, 1000, nullptr);
    EXPECT_TRUE(LineTo(dc, 1500, 1000));
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_EQ(host::moduleLoadCount(m_path), 1) << "the DC's document-event object pins pdui";
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(host::moduleLoadCount(m_path), 0) << "its object went at DELETEDC";

  // Only the events of the Unidrv filter reached the plug-in.
  std::vector<std::string> events;
  // The prefix is 17 characters long, so substr(17) leaves just the event number as text.
  for (const std::string& call : host::printCallNames(host::CallSide::Plugin))
    if (call.rfind("UI:DocumentEvent:", 0) == 0) events.push_back(call.substr(17));
  // In order: filter query, DC creation, document start, one page end for each of the two pages,
  // document end and DC deletion.
  const std::vector<std::string> expected = {"14", "1", "5", "7", "7", "8", "10"};
  std::vector<std::string> sent;
  // Event 13, sent after the document start, is left out of the comparison, so the test passes
  // with or without it.
  for (const std::string& e : events)
    if (e != "13") sent.push_back(e);
  EXPECT_EQ(sent, expected);
  for (const char* never : {"2", "6", "9", "11", "12"})
    EXPECT_EQ(std::find(events.begin(), events.end(), never), events.end()) << never;

  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0].ended);
  const std::string text(jobs[0].bytes.begin(), jobs[0].bytes.end());
  EXPECT_EQ(text.rfind("\x1b%-12345X@PJL", 0), 0u) << "the job begins with its PJL header";
  const pclxl::Result r = pclxl::decodeJob(jobs[0].bytes);
  ASSERT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
  size_t pages = 0;
  for (const pclxl::Element& e : r.stream.elements) {
    // The name is null for an unknown operator, and a std::string must not be built from null.
    const char* n = pclxl::operatorName(e.op);
    if (n != nullptr && std::string(n) == "EndPage") ++pages;
  }
  EXPECT_EQ(pages, 2u);
}

// Text in a device font and in a TrueType family, and a polygon, on the application road:
// the job pdrender writes holds them.
TEST_F(PduiEntryTest, TextAndPolygonsReachTheRenderingPlugin) {
  ASSERT_FALSE(host::installRenderPlugin(host::kSamplePrinterName, QV_PDRENDER_BUILT).empty());
  host::setFontFamilies(host::systemFontFamilies());
  HDC dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOW di{sizeof di, u"Text", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  for (const char16_t* face : {u"Courier", u"DejaVu Sans"}) {
    LOGFONTW lf{};
    lf.lfHeight = -100;
    // Copies at most LF_FACESIZE - 1 characters into the zeroed structure, so the name stays
    // terminated.
    std::u16string(face).copy(lf.lfFaceName, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    const std::u16string text = std::u16string(u"Qv ") + face;
    EXPECT_TRUE(ExtTextOutW(dc, 300, face[0] == u'C' ? 300 : 600, 0, nullptr, text.c_str(),
                            static_cast<UINT>(text.size()), nullptr));
    // The font must be out of the DC before it is deleted.
    SelectObject(dc, old);
    DeleteObject(font);
  }
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  const POINT triangle[3] = {{300, 1000}, {900, 1000}, {600, 1400}};
  EXPECT_TRUE(Polygon(dc, triangle, 3));
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));

  const auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  const pclxl::Result r = pclxl::decodeJob(jobs[0].bytes);
  ASSERT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
  // The device font's characters as they stand; the TrueType family's as a downloaded
  // font's glyphs, one for each character.
  std::u16string deviceText;
  size_t glyphs = 0, paints = 0;
  // Splits the text by stream order: Courier is drawn first and needs no download, so text before
  // the first BeginFontHeader is the device font's, and all later text counts as glyphs. Swapping
  // the faces above would break this.
  bool downloaded = false;
  for (const pclxl::Element& e : r.stream.elements) {
    const std::string op = pclxl::operatorName(e.op) != nullptr ? pclxl::operatorName(e.op) : "";
    if (op == "BeginFontHeader") downloaded = true;
    if (op == "PaintPath") ++paints;
    if (op != "Text") continue;
    for (const pclxl::Attribute& a : e.attributes) {
      const char* name = pclxl::attributeName(a.id);
      if (name == nullptr || std::string(name) != "TextData") continue;
      if (downloaded) {
        glyphs += a.value.numbers.size();
      } else {
        for (double c : a.value.numbers) deviceText += static_cast<char16_t>(c);
      }
    }
  }
  EXPECT_EQ(deviceText, u"Qv Courier");
  EXPECT_TRUE(downloaded);
  // The string has 14 characters, spaces included, so 14 glyph numbers are expected.
  EXPECT_EQ(glyphs, std::u16string_view(u"Qv DejaVu Sans").size());
  EXPECT_EQ(paints, 2u) << "the triangle filled and outlined";
}

}  // namespace
