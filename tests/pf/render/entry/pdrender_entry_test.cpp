// tests/pf/render/entry/pdrender_entry_test.cpp - the built pdrender loaded and driven
// through the print host with the sample printer

#include "host/host.h"
#include "host/module.h"
#include "host/printhost.h"
#include "host/sample_device.h"
#include "host/system.h"
#include "qvpf/privatedevmode.h"
#include "win/error.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/profile.h"
#include "win/module.h"
#include "win/printoem.h"

#include "render_plugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using GetClassObjectFn = pftest::RenderGetClassObjectFn;
using CanUnloadFn = HRESULT (*)();

// Loads the built render library through the print host and checks what it answers at its COM
// entry points and through its render object. SetUp resets the host, installs the sample printer,
// sets the spooler's command line and installs the library, in that order. Tests either open a
// host, which enables the driver as a print job would, or fetch the exported functions and make
// objects themselves. Tests that depend on state kept per loaded library install a copy under
// another file name, so earlier tests cannot have changed it.
class PdrenderEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    host::setCommandLine(u"C:\\Windows\\system32\\spoolsv.exe");
    m_path = host::installRenderPlugin(host::kSamplePrinterName, QV_PDRENDER_BUILT);
    ASSERT_FALSE(m_path.empty());
  }

  static std::unique_ptr<host::PrintHost> openHost() { return pftest::openSampleHost(); }

  std::u16string m_path;
};

// Under the spooler's name the driver offers the reduced set: 21 hooks with flags 0x24EB. The
// first and last entries are checked as well, which pins the ends of the table and not just its
// length.
TEST_F(PdrenderEntryTest, OpensThroughTheHostWithTheReducedHookSet) {
  auto h = openHost();
  ASSERT_TRUE(h->isOpen());
  // OEMDM_SIZE came first and gave the private part's size.
  EXPECT_GE(h->pluginDevmodeSize(), Qvpf::kQvpfHeaderSize);
  EXPECT_EQ(h->hookTable().size(), 21u);
  EXPECT_EQ(h->hookFlags(), 0x24EBu);
  const auto& t = h->hookTable();
  EXPECT_EQ(t.front().iFunc, INDEX_DrvAlphaBlend);
  EXPECT_EQ(t.back().iFunc, INDEX_DrvEscape);
}

// Names are compared without regard to case and cut to eight characters. "qvcad.exe2" is cut to
// "qvcad.ex" and so matches like "QVCAD.EXE", while the shorter "qvcad.e" and "plotdes" are
// compared whole and fail. A match gives 25 hooks and flags 0x3A5EF, otherwise 21 and 0x24EB.
// Quotes and arguments around the program do not count.
TEST_F(PdrenderEntryTest, ProgramNameDecidesTheHookSetOnItsFirstEightCharacters) {
  struct Case {
    const char16_t* commandLine;
    size_t hooks;
    DWORD flags;
  };
  const Case cases[] = {
      {u"C:\\Apps\\QVCAD.EXE", 25, 0x3A5EF},           // first 8: "qvcad.ex"
      {u"C:\\Apps\\qvcad.exe2 /p", 25, 0x3A5EF},       // more than 8: its first 8
      {u"C:\\Apps\\qvcad.e", 21, 0x24EB},              // 7: the whole name
      {u"\"C:\\Tools\\PlotDesk.exe\" x", 25, 0x3A5EF},  // "plotdesk"
      {u"C:\\Tools\\plotdes", 21, 0x24EB},
      {u"C:\\Windows\\notepad.exe", 21, 0x24EB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(host::toUtf8(c.commandLine));
    // Set before the host opens, because the hook table and flags are settled while it opens.
    host::setCommandLine(c.commandLine);
    auto h = openHost();
    ASSERT_TRUE(h->isOpen());
    EXPECT_EQ(h->hookTable().size(), c.hooks);
    EXPECT_EQ(h->hookFlags(), c.flags);
  }
}

TEST_F(PdrenderEntryTest, EntryEdgeCases) {
  auto h = openHost();
  ASSERT_TRUE(h->isOpen());
  HMODULE module = h->module();
  auto get = reinterpret_cast<GetClassObjectFn>(GetProcAddress(module, "DllGetClassObject"));
  ASSERT_NE(get, nullptr);

  // A non-null start value shows that the failing call clears the output pointer.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(get(IID_IUnknown, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(get(CLSID_OEMRENDER, IID_IClassFactory, nullptr), E_POINTER);

  IClassFactory* factory = nullptr;
  ASSERT_EQ(get(CLSID_OEMRENDER, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  // The address of a plain int stands in for an outer object, so the factory has to refuse
  // aggregation before calling anything through that pointer.
  int outerObject = 0;  // only its presence counts
  out = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(&outerObject), IID_IPrintOemUni3, &out),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPrintOemDriverUni, &out), E_NOINTERFACE);
  factory->Release();

  IPrintOemUni3* object = pftest::createRenderObject(module);
  ASSERT_NE(object, nullptr);
  DWORD flags = 0, needed = 0;
  // Three bytes are one short of a DWORD. The call is refused but still reports the 4 bytes it
  // needs.
  EXPECT_EQ(object->DriverDMS(nullptr, &flags, 3, &needed), E_NOTIMPL);
  EXPECT_EQ(needed, 4u);
  DWORD area[4] = {1, 2, 3, 4};
  BOOL handled = FALSE;
  EXPECT_EQ(object->GetPDEVAdjustment(const_cast<DEVOBJ*>(h->devobj()), 4, area, sizeof area,
                                      &handled),
            S_FALSE);
  // A buffer too small for the id is not written.
  EXPECT_EQ(object->GetPDEVAdjustment(const_cast<DEVOBJ*>(h->devobj()), 8, area, 8, &handled),
            S_FALSE);
  EXPECT_EQ(handled, FALSE);
  EXPECT_EQ(object->GetImplementedMethod(const_cast<PSTR>("FilterGraphics")), S_FALSE);
  // Starts at 7 so that the 0 afterwards is known to be written by the callback.
  INT result = 7;
  EXPECT_EQ(object->CommandCallback(nullptr, 1, 0, nullptr, &result), S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(object->Compression(nullptr, nullptr, nullptr, 0, 0, nullptr), E_NOTIMPL);
  EXPECT_EQ(object->WritePrinter(nullptr, nullptr, 0, nullptr), E_NOTIMPL);
  // A count of 0 shows that none of the calls above kept a reference to the object.
  EXPECT_EQ(object->Release(), 0u);
}

// Each query that succeeds fills one DWORD. The failures all return E_FAIL and differ only in the
// last error, which therefore has to be read straight after the call: 3 bytes of room give
// ERROR_INSUFFICIENT_BUFFER, a known but unanswered query ERROR_NOT_SUPPORTED, a null size pointer
// or the unknown index 99 ERROR_INVALID_PARAMETER.
TEST_F(PdrenderEntryTest, GetInfoAnswers) {
  auto h = openHost();
  IPrintOemUni3* object = pftest::createRenderObject(h->module());
  ASSERT_NE(object, nullptr);
  DWORD value = 0, needed = 0;
  EXPECT_EQ(object->GetInfo(OEMGI_GETSIGNATURE, &value, 4, &needed), S_OK);
  EXPECT_EQ(value, 0x51565046u);
  EXPECT_EQ(needed, 4u);
  EXPECT_EQ(object->GetInfo(OEMGI_GETREQUESTEDHELPERINTERFACES, &value, 4, &needed), S_OK);
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(object->GetInfo(OEMGI_GETVERSION, &value, 4, &needed), S_OK);
  EXPECT_EQ(value, Qvpf::kQvpfVersion);
  EXPECT_EQ(object->GetInfo(OEMGI_GETSIGNATURE, &value, 3, &needed), E_FAIL);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(object->GetInfo(OEMGI_GETPUBLISHERINFO, &value, 4, &needed), E_FAIL);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(object->GetInfo(OEMGI_GETSIGNATURE, &value, 4, nullptr), E_FAIL);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(object->GetInfo(99, &value, 4, &needed), E_FAIL);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  object->Release();
}

// A copy of its own, so that no object of another test was made in it.
TEST_F(PdrenderEntryTest, CanUnloadUntilTheFirstObject) {
  const std::u16string path = host::installDriverLibrary(host::kSamplePrinterName,
                                                         QV_PDRENDER_BUILT, u"pdrender_unload.dll");
  ASSERT_FALSE(path.empty());
  HMODULE module = LoadLibraryW(path.c_str());
  ASSERT_NE(module, nullptr);
  auto canUnload = reinterpret_cast<CanUnloadFn>(GetProcAddress(module, "DllCanUnloadNow"));
  ASSERT_NE(canUnload, nullptr);
  EXPECT_EQ(canUnload(), S_OK);
  IPrintOemUni3* object = pftest::createRenderObject(module);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(canUnload(), S_FALSE);
  object->Release();
  // Releasing the object does not bring S_OK back: once an object has been made, the library asks
  // to stay loaded.
  EXPECT_EQ(canUnload(), S_FALSE);
}

TEST_F(PdrenderEntryTest, ClosesAndKeepsThePluginLoaded) {
  auto h = openHost();
  h->close();
  auto calls = host::printCalls();
  ASSERT_FALSE(calls.empty());
  // Closing ends with the unload question, and the S_FALSE answer is what keeps the library in the
  // process.
  EXPECT_EQ(calls.back().name, "DllCanUnloadNow");
  EXPECT_EQ(calls.back().answer, S_FALSE);
}

}  // namespace

namespace {

// A copy of its own: the once-per-process call-tracing decision is made in it here.
TEST_F(PdrenderEntryTest, EnableIsTracedWhenTheSettingsFileSwitchesCallsOn) {
  // The settings file is written before the library copy is loaded, since a later change would
  // miss the tracing decision.
  const std::u16string cfg = std::u16string(host::kDriverFolder) + u"\\tq7140.cfg";
  ASSERT_TRUE(WritePrivateProfileStringW(u"LOG", u"Log", u"0x3", cfg.c_str()));
  host::PrintHostOptions o;
  o.printer = host::kSamplePrinterName;
  o.plugin = host::installDriverLibrary(host::kSamplePrinterName, QV_PDRENDER_BUILT,
                                        u"pdrender_trace.dll");
  ASSERT_FALSE(o.plugin.empty());
  host::PrintHost h(o);
  ASSERT_TRUE(h.open()) << h.lastError();
  // The host is closed before the log is read, because the lines for disabling the PDEV and the
  // driver are written during the close.
  h.close();
  HANDLE f = CreateFileW(u"C:\\DEBUG_LOG\\WIN2000\\DDI_UM_TRACE_LOG.txt", GENERIC_READ,
                         FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  // At most 64 KB of the log are read, and the text is then cut to the bytes that arrived, so the
  // searches do not run over padding.
  std::string text(65536, '\0');
  DWORD read = 0;
  ReadFile(f, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
  CloseHandle(f);
  text.resize(read);
  // The context's address (its low 32 bits) is the answer.
  EXPECT_NE(text.find("IN <<DrvEnablePDEV\nOUT>>DrvEnablePDEV RetValue = 0x"), std::string::npos)
      << text;
  // A zero value would mean that enabling gave no context, so the traced answer must be something
  // else.
  EXPECT_EQ(text.find("DrvEnablePDEV RetValue = 0x00000000"), std::string::npos) << text;
  EXPECT_NE(text.find("OUT>>DrvDisablePDEV\n"), std::string::npos);
  EXPECT_NE(text.find("OUT>>DrvDisableDriver -> Calling Time is"), std::string::npos);
}

}  // namespace
