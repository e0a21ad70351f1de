// tests/pf/ui/printticket/ptprovider_test.cpp - the built pdui as the PrintTicket provider
// of the print system's conversion service (host/printticket.h), over the sample
// printer's tickets and capabilities (tests/fixtures/printticket).

#include "host/com.h"
#include "host/printcore.h"
#include "host/printticket.h"
#include "host/printui.h"
#include "host/sample_device.h"
#include "host/xml.h"
#include "qvui/entry/ui_entry.h"
#include "support/printticket_fixture.h"
#include "support/xmllint.h"
#include "win/devmode.h"
#include "win/error.h"
#include "win/module.h"
#include "win/printoemui.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The plug-in's private PrintTicket namespace, as the fixtures declare it (ns0000).
constexpr char16_t kPrivateNamespace[] = u"urn:qvpf:printticket:keywords";

// A plain substring search, so a needle without quotes also matches inside a longer name. Tests
// that must tell prefixes or spellings apart put the quotes of the attribute value into the
// needle.
bool Has(const std::string& doc, const std::string& text) {
  return doc.find(text) != std::string::npos;
}

// SetUp installs the printer and the plug-in but does not load the provider; a test calls Start
// for that, or loads the module itself when it needs a provider without a helper. A test for
// another core calls Install again before Start.
class PtProviderTest : public ::testing::Test {
 protected:
  void SetUp() override { Install(host::CoreDriver::Unidrv); }
  // The service goes first, so the provider it holds is released while the installed device and
  // plug-in are still in place.
  void TearDown() override { m_service.reset(); }
  // The order matters: the old service is dropped before resetAll clears the host state under it,
  // and the device is installed before the plug-in that is attached to its printer. m_core is kept
  // because SeeUnidrvLast swaps the device and has to put this one back.
  void Install(host::CoreDriver core) {
    m_core = core;
    m_service.reset();
    host::resetAll();
    host::installSampleDevice(core);
    m_path = host::installUiPlugin(host::kSamplePrinterName, QV_PDUI_BUILT);
    // An ASSERT here ends only Install, not the test that called it.
    ASSERT_FALSE(m_path.empty());
  }
  // A failed start is recorded with EXPECT, which does not stop the test. That is why the callers
  // follow this call with ASSERT_NE on m_service before they touch the returned reference.
  host::PrintTicketService& Start() {
    // This must come before the service starts: once an IOemUI was bound to PScript5, the factory
    // answers E_NOINTERFACE for the provider, and a PScript5 test earlier in the process would
    // make this start fail.
    SeeUnidrvLast();
    host::PrintTicketService::Startup startup;
    m_service = host::PrintTicketService::start(host::kSamplePrinterName, m_path,
                                                CLSID_OEMPTPROVIDER, &startup);
    EXPECT_NE(m_service, nullptr) << startup.failedStep << " " << std::hex << startup.hr;
    return *m_service;
  }
  /// The plug-in's process-wide core flag outlives a test while the module stays loaded:
  /// an IOemUI bound to the Unidrv helper makes Unidrv the last core seen.
  void SeeUnidrvLast() {
    // This load has its own reference, given back by FreeLibrary at the end, after the interfaces
    // obtained from the module were released.
    HMODULE module = LoadLibraryW(m_path.c_str());
    ASSERT_NE(module, nullptr);
    auto getClass = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, LPVOID*)>(
        GetProcAddress(module, "DllGetClassObject"));
    IClassFactory* factory = nullptr;
    ASSERT_EQ(getClass(CLSID_OEMUI, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    IPrintOemUI2* ui = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPrintOemUI2, reinterpret_cast<void**>(&ui)),
              S_OK);
    factory->Release();
    // A Unidrv helper whatever core the printer runs on now.
    if (m_core != host::CoreDriver::Unidrv) host::installSampleDevice(host::CoreDriver::Unidrv);
    // createCoreHelper is given just the printer's name, so the kind of helper follows from the
    // device installed at this moment. That is the reason for the swap to Unidrv above and the
    // swap back below.
    IUnknown* helper = host::createCoreHelper(host::kSamplePrinterName);
    ASSERT_NE(helper, nullptr);
    // Publishing the helper is what sets the flag; the IOemUI can be released right after it, as
    // the flag belongs to the module and not to the object.
    EXPECT_EQ(ui->PublishDriverInterface(helper), S_OK);
    helper->Release();
    ui->Release();
    // The service started next must find the printer on the core the test asked for, not on the
    // Unidrv device borrowed for the helper.
    if (m_core != host::CoreDriver::Unidrv) host::installSampleDevice(m_core);
    FreeLibrary(module);
  }
  /// The sample's default DEVMODE with a plug-in part after the core's.
  std::vector<uint8_t> Devmode(host::CoreDriver core = host::CoreDriver::Unidrv) {
    // The 64 bytes are the private part. Tests that call the provider directly find it at
    // dm.data() + dm.size() - 64, so the two numbers have to change together. The core argument
    // does not follow m_core: a PScript5 test must pass its core here as well.
    return host::withPluginPart(host::defaultDevmode(host::kSamplePrinterName, core), 64);
  }
  // Reads one option out of the DEVMODE through the service's core helper. A failed call and a
  // null option both give "(none)", so a comparison with a real option name fails with a readable
  // text.
  std::string OptionOf(const std::vector<uint8_t>& devmode, const char* feature) {
    IPrintCoreHelper* helper = nullptr;
    EXPECT_EQ(m_service->coreHelper()->QueryInterface(IID_IPrintCoreHelper,
                                                      reinterpret_cast<void**>(&helper)),
              S_OK);
    PCSTR option = nullptr;
    const HRESULT hr = helper->GetOption(reinterpret_cast<const DEVMODEW*>(devmode.data()),
                                         static_cast<DWORD>(devmode.size()), feature, &option);
    // The option is copied into a string before the helper is released, so the result does not
    // depend on the helper's lifetime.
    std::string out = SUCCEEDED(hr) && option != nullptr ? option : "(none)";
    helper->Release();
    return out;
  }
  host::CoreDriver m_core = host::CoreDriver::Unidrv;
  std::u16string m_path;
  // Null until Start succeeds, and null again after Install or TearDown.
  std::unique_ptr<host::PrintTicketService> m_service;
};

TEST_F(PtProviderTest, StartsThroughTheConversionService) {
  host::PrintTicketService& s = Start();
  ASSERT_NE(m_service, nullptr);
  // What the service noted while it started the provider is checked first; the calls further down
  // ask the provider itself.
  EXPECT_EQ(s.versions(), std::vector<INT>{1});
  EXPECT_EQ(s.options(), OEMPT_DEFAULT);
  ASSERT_EQ(s.namespaces().size(), 1u);
  EXPECT_EQ(s.namespaces()[0], kPrivateNamespace);
  // The length is in characters without the terminator, which is what the size of the string_view
  // gives.
  EXPECT_EQ(s.namespaceLengths()[0], std::u16string_view(kPrivateNamespace).size());
  BSTR uri = nullptr;
  ASSERT_EQ(s.provider()->QueryDeviceDefaultNamespace(&uri), S_OK);
  // Built from pointer and length, so a BSTR whose stored length is wrong would not compare equal
  // even if its text up to the terminator were right.
  EXPECT_EQ(std::u16string(uri, SysStringLen(uri)), kPrivateNamespace);
  EXPECT_EQ(SysStringLen(uri), std::u16string_view(kPrivateNamespace).size());
  // The caller owns the returned string.
  SysFreeString(uri);
  EXPECT_EQ(s.provider()->QueryDeviceDefaultNamespace(nullptr), E_INVALIDARG);
}

// A false flag makes the test pass a null pointer for that argument. The count starts at -1, so a
// countOut of -1 means untouched, 0 means cleared for a refused version and 1 means one namespace
// returned.
struct BindCase {
  const char* name;
  bool printer, options, count, array;
  INT version;
  HRESULT hr;
  INT countOut;
};
// The rows with a null argument use the supported version 1, and the rows with a refused version
// have no null argument, so each refusal has a single possible cause.
constexpr BindCase kBind[] = {
    {"Version1", true, true, true, true, 1, S_OK, 1},
    {"Version2", true, true, true, true, 2, E_VERSION_NOT_SUPPORTED, 0},
    {"Version0", true, true, true, true, 0, E_VERSION_NOT_SUPPORTED, 0},
    {"NullPrinter", false, true, true, true, 1, E_INVALIDARG, -1},
    {"NullOptions", true, false, true, true, 1, E_INVALIDARG, -1},
    {"NullCount", true, true, false, true, 1, E_INVALIDARG, -1},
    {"NullArray", true, true, true, false, 1, E_INVALIDARG, -1},
};

class PtBindTest : public PtProviderTest, public ::testing::WithParamInterface<BindCase> {};

TEST_P(PtBindTest, AnswersAsTheVersionAndArgumentsAsk) {
  const BindCase& c = GetParam();
  host::PrintTicketService& s = Start();
  ASSERT_NE(m_service, nullptr);
  // 77, -1 and the pointer 0x10 are start values that differ from what a successful call writes.
  // The junk pointer is compared but not followed.
  OEMPTOPTS options = 77;
  INT count = -1;
  auto* junk = reinterpret_cast<BSTR*>(0x10);
  BSTR* array = junk;
  const HRESULT hr = s.provider()->BindPrinter(
      c.printer ? s.printer() : nullptr, c.version, c.options ? &options : nullptr,
      c.count ? &count : nullptr, c.array ? &array : nullptr);
  EXPECT_EQ(hr, c.hr);
  EXPECT_EQ(count, c.countOut);
  // Invalid arguments must leave the outputs alone, even those whose own pointers were valid: with
  // a null printer, count stays -1 and array stays 0x10.
  if (c.hr == E_INVALIDARG) {
    EXPECT_EQ(array, junk) << "nothing touched";
    return;
  }
  // A refused version differs from a bad argument: the outputs are written, the array as null and
  // the count as 0.
  if (FAILED(hr)) {
    EXPECT_EQ(array, nullptr);
    return;
  }
  EXPECT_EQ(options, OEMPT_DEFAULT);
  ASSERT_NE(array, nullptr);
  // The stored length and the text up to the terminator are checked separately, as either could be
  // wrong without the other.
  EXPECT_EQ(SysStringLen(array[0]), std::u16string_view(kPrivateNamespace).size());
  EXPECT_EQ(std::u16string(array[0]), kPrivateNamespace);
  // The caller owns both levels: the string goes back through SysFreeString, then the array that
  // held its pointer through CoTaskMemFree.
  SysFreeString(array[0]);
  CoTaskMemFree(array);
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, PtBindTest, ::testing::ValuesIn(kBind),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PtProviderTest, VersionsHelpersAndMemoryFailures) {
  host::PrintTicketService& s = Start();
  ASSERT_NE(m_service, nullptr);
  IPrintOemPrintTicketProvider* p = s.provider();
  INT* versions = nullptr;
  INT count = 0;
  EXPECT_EQ(p->GetSupportedVersions(nullptr, nullptr, &count), E_INVALIDARG);
  EXPECT_EQ(p->GetSupportedVersions(nullptr, &versions, nullptr), E_INVALIDARG);
  // The null printer is deliberate: the versions are asked for before a printer is bound.
  ASSERT_EQ(p->GetSupportedVersions(nullptr, &versions, &count), S_OK) << "no printer needed";
  ASSERT_EQ(count, 1);
  EXPECT_EQ(versions[0], 1);
  CoTaskMemFree(versions);
  // Task memory refused: nothing is left allocated and no array given.
  host::setTaskMemoryLimit(0);
  // A non-null start value is needed here; with null, the check after the failed call could not
  // tell a cleared pointer from an untouched one.
  versions = reinterpret_cast<INT*>(0x10);
  EXPECT_EQ(p->GetSupportedVersions(nullptr, &versions, &count), E_OUTOFMEMORY);
  EXPECT_EQ(versions, nullptr);
  OEMPTOPTS options = 0;
  BSTR* array = reinterpret_cast<BSTR*>(0x10);
  // The arguments and the version are good, so the call gets as far as its allocation. The failure
  // still has to clear the array and the count.
  EXPECT_EQ(p->BindPrinter(s.printer(), 1, &options, &count, &array), E_OUTOFMEMORY);
  EXPECT_EQ(array, nullptr);
  EXPECT_EQ(count, 0);
  // The limit is lifted before the next calls, so that their results do not come from refused
  // memory.
  host::setTaskMemoryLimit(SIZE_MAX);
  // A helper is kept once: a later object is not even asked.
  EXPECT_EQ(p->PublishDriverInterface(nullptr), E_INVALIDARG);
  // An XML document is a valid COM object but no core helper. The S_OK below therefore shows that
  // the object was not examined; the next test gets E_FAIL for the same kind of object when no
  // helper is held.
  IXMLDOMDocument2* notAHelper = host::newXmlDocument();
  EXPECT_EQ(p->PublishDriverInterface(notAHelper), S_OK) << "a helper is held already";
  notAHelper->Release();
}

// Goes round Start on purpose: the service publishes a helper, and this test needs a provider that
// has none. It therefore takes the provider straight from the class factory.
TEST_F(PtProviderTest, AnObjectThatIsNoCoreHelperIsRefused) {
  void* getClass = nullptr;
  HMODULE module = LoadLibraryW(m_path.c_str());
  ASSERT_NE(module, nullptr);
  getClass = reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject"));
  ASSERT_NE(getClass, nullptr);
  IClassFactory* factory = nullptr;
  ASSERT_EQ(reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, LPVOID*)>(getClass)(
                CLSID_OEMPTPROVIDER, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
            S_OK);
  IPrintOemPrintTicketProvider* p = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPrintOemPrintTicketProvider,
                                    reinterpret_cast<void**>(&p)),
            S_OK);
  IXMLDOMDocument2* notAHelper = host::newXmlDocument();
  // The refused object is not kept, so the provider is still without a helper for the conversion
  // below.
  EXPECT_EQ(p->PublishDriverInterface(notAHelper), E_FAIL);
  // Without a helper the conversions do nothing and succeed.
  std::vector<uint8_t> dm = Devmode();
  const std::vector<uint8_t> before = dm;
  auto* devmode = reinterpret_cast<PDEVMODE>(dm.data());
  // The arguments are complete: a document, the full DEVMODE size and its last 64 bytes as the
  // private part. S_OK is thus not the answer to a rejected argument, and the comparison below
  // shows that nothing was written.
  EXPECT_EQ(p->ConvertPrintTicketToDevMode(notAHelper, static_cast<ULONG>(dm.size()), devmode, 64,
                                           dm.data() + dm.size() - 64),
            S_OK);
  EXPECT_EQ(dm, before);
  notAHelper->Release();
  // The provider and the factory are released before FreeLibrary, because their code lives in the
  // module.
  p->Release();
  factory->Release();
  FreeLibrary(module);
}

TEST_F(PtProviderTest, TicketsLoseTheCoresTwoFeaturesUnderUnidrv) {
  host::PrintTicketService& s = Start();
  ASSERT_NE(m_service, nullptr);
  std::vector<uint8_t> dm = Devmode();
  const host::PrintTicketService::Result r =
      s.devModeToPrintTicket(dm, qvtest::PrintTicketFixture("ticket.xml"));
  EXPECT_EQ(r.hr, S_OK);
  EXPECT_FALSE(Has(r.document, "psk:JobNUpAllDocumentsContiguously"));
  EXPECT_FALSE(Has(r.document, "psk:PresentationDirection")) << "it went with its feature";
  EXPECT_FALSE(Has(r.document, "ns0000:JobIsSetByPrintTicket"));
  // The kept names use both prefixes, so removing everything of the private namespace or of the
  // public keywords would fail here.
  for (const char* kept : {"psk:PageMediaSize", "psk:JobDuplexAllDocumentsContiguously",
                           "ns0000:PageResolution", "psk:JobCopiesAllDocuments"})
    EXPECT_TRUE(Has(r.document, kept)) << kept;
  // GTEST_SKIP leaves the test at once, so the check that needs the external tool stands last and
  // the ones above run without it.
  if (!qvtest::HaveXmllint()) GTEST_SKIP() << "xmllint is not installed";
  EXPECT_TRUE(qvtest::XmllintAccepts({r.document}));
}

TEST_F(PtProviderTest, OnlyTheFirstPrefixOfTheKeywordsAndTheExactNameAreFound) {
  host::PrintTicketService& s = Start();
  ASSERT_NE(m_service, nullptr);
  std::vector<uint8_t> dm = Devmode();
  const auto r = s.devModeToPrintTicket(dm, qvtest::PrintTicketFixture("ticket_two_prefixes.xml"));
  EXPECT_EQ(r.hr, S_OK);
  // The quotes in these needles matter: they tie the match to the whole attribute value with its
  // prefix, so the removed psk name and the surviving kw name can be told apart.
  EXPECT_FALSE(Has(r.document, "\"psk:JobNUpAllDocumentsContiguously\""));
  EXPECT_TRUE(Has(r.document, "\"kw:JobNUpAllDocumentsContiguously\"")) << "another prefix";
  EXPECT_TRUE(Has(r.document, "\"psk:jobnupalldocumentscontiguously\"")) << "case differs";
  EXPECT_FALSE(Has(r.document, "JobIsSetByPrintTicket"));
  if (!qvtest::HaveXmllint()) GTEST_SKIP() << "xmllint is not installed";
  EXPECT_TRUE(qvtest::XmllintAccepts({r.document}));
}

TEST_F(PtProviderTest, CapabilitiesLoseThemToo) {
  host::PrintTicketService& s = Start();
  ASSERT_NE(m_service, nullptr);
  // nullopt stands for a call without a ticket; the second call below passes one and must give the
  // same document.
  const auto r =
      s.completePrintCapabilities(std::nullopt, qvtest::PrintTicketFixture("capabilities.xml"));
  EXPECT_EQ(r.hr, S_OK) << "no ticket given";
  // Without a prefix in the needle, the name must be gone whatever prefix it was written with.
  EXPECT_FALSE(Has(r.document, "JobNUpAllDocumentsContiguously"));
  EXPECT_FALSE(Has(r.document, "JobIsSetByPrintTicket"));
  EXPECT_TRUE(Has(r.document, "psk:PageMediaSize"));
  EXPECT_TRUE(Has(r.document, "psk:JobDuplexAllDocumentsContiguously"));
  const auto withTicket = s.completePrintCapabilities(
      qvtest::PrintTicketFixture("ticket.xml"), qvtest::PrintTicketFixture("capabilities.xml"));
  EXPECT_EQ(withTicket.document, r.document);
  EXPECT_EQ(s.provider()->CompletePrintCapabilities(nullptr, nullptr), E_INVALIDARG);
  if (!qvtest::HaveXmllint()) GTEST_SKIP() << "xmllint is not installed";
  EXPECT_TRUE(qvtest::XmllintAccepts({r.document}));
}

TEST_F(PtProviderTest, ValidationAndIntentsLeaveTheTicketAsItIs) {
  host::PrintTicketService& s = Start();
  ASSERT_NE(m_service, nullptr);
  const std::string ticket = qvtest::PrintTicketFixture("ticket.xml");
  const auto v = s.validatePrintTicket(ticket);
  // S_NO_CONFLICT is a success code other than S_OK, so a check with SUCCEEDED would not notice
  // the wrong one. The next line pins its numeric value as well.
  EXPECT_EQ(v.hr, S_NO_CONFLICT);
  EXPECT_EQ(v.hr, static_cast<HRESULT>(0x00040001));
  EXPECT_EQ(v.document, ticket) << "byte for byte";
  const auto e = s.expandIntentOptions(ticket);
  EXPECT_EQ(e.hr, S_OK);
  EXPECT_EQ(e.document, ticket);
  EXPECT_EQ(s.provider()->ValidatePrintTicket(nullptr), E_INVALIDARG);
}

TEST_F(PtProviderTest, PScript5KeepsEveryFeature) {
  // Replaces the Unidrv device that SetUp installed, and has to come before Start, which creates
  // the service for the current m_core.
  Install(host::CoreDriver::PScript5);
  host::PrintTicketService& s = Start();
  ASSERT_NE(m_service, nullptr);
  std::vector<uint8_t> dm = Devmode(host::CoreDriver::PScript5);
  const std::string ticket = qvtest::PrintTicketFixture("ticket.xml");
  const auto r = s.devModeToPrintTicket(dm, ticket);
  EXPECT_EQ(r.hr, S_OK);
  // The whole text is compared, so neither the features removed under Unidrv nor the formatting
  // may change.
  EXPECT_EQ(r.document, ticket);
  const std::string caps = qvtest::PrintTicketFixture("capabilities.xml");
  EXPECT_EQ(s.completePrintCapabilities(std::nullopt, caps).document, caps);
}

TEST_F(PtProviderTest, ADevmodeFromATicketIsMarked) {
  host::PrintTicketService& s = Start();
  ASSERT_NE(m_service, nullptr);
  std::vector<uint8_t> dm = Devmode();
  // The mark must be off at first, or the "True" after the conversion would prove nothing.
  EXPECT_EQ(OptionOf(dm, "IsSetByPrintTicket"), "False");
  const std::string ticket = qvtest::PrintTicketFixture("ticket.xml");
  const auto r = s.printTicketToDevMode(ticket, dm);
  EXPECT_EQ(r.hr, S_OK);
  EXPECT_EQ(OptionOf(dm, "IsSetByPrintTicket"), "True");
  EXPECT_EQ(OptionOf(dm, "PaperSize"), "A4") << "nothing else changed";
  EXPECT_EQ(r.document, ticket);
  // Without a plug-in part the private size is 0.
  std::vector<uint8_t> bare =
      host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::Unidrv);
  const std::vector<uint8_t> before = bare;
  // The bare DEVMODE ends with the core's part. The refusal must come before anything is written,
  // which the comparison with the copy shows.
  EXPECT_EQ(s.printTicketToDevMode(ticket, bare).hr, E_INVALIDARG);
  EXPECT_EQ(bare, before);
}

// The flags choose between a real pointer and null. The sizes are switches too: 1 stands for the
// true size, which the test fills in, and 0 is passed as 0.
struct ArgumentCase {
  const char* name;
  bool ticket, devmode, privatePart;
  ULONG devmodeSize, privateSize;
};
// Just one argument is bad in each row, so a refusal cannot be caused by another one.
constexpr ArgumentCase kArguments[] = {
    {"NullTicket", false, true, true, 1, 1},      {"NullDevmode", true, false, true, 1, 1},
    {"NullPrivatePart", true, true, false, 1, 1}, {"ZeroDevmodeSize", true, true, true, 0, 1},
    {"ZeroPrivateSize", true, true, true, 1, 0},
};

class PtArgumentTest : public PtProviderTest, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(PtArgumentTest, BothConversionsRefuse) {
  const ArgumentCase& c = GetParam();
  host::PrintTicketService& s = Start();
  ASSERT_NE(m_service, nullptr);
  std::vector<uint8_t> dm = Devmode();
  const std::vector<uint8_t> before = dm;
  bool loaded = false;
  // The document is loaded in every case and the load is asserted, so a null ticket comes from the
  // case and not from a failed parse.
  IXMLDOMDocument2* doc = host::loadXmlDocument(qvtest::PrintTicketFixture("ticket.xml"), &loaded);
  ASSERT_TRUE(loaded);
  IXMLDOMDocument2* ticket = c.ticket ? doc : nullptr;
  auto* devmode = c.devmode ? reinterpret_cast<PDEVMODE>(dm.data()) : nullptr;
  void* part = c.privatePart ? dm.data() + dm.size() - 64 : nullptr;
  const ULONG dmSize = c.devmodeSize != 0 ? static_cast<ULONG>(dm.size()) : 0;
  const ULONG partSize = c.privateSize != 0 ? 64 : 0;
  // The same five values go to both conversions, which take them in a different order; the ticket
  // is first here and last in the call below.
  EXPECT_EQ(s.provider()->ConvertPrintTicketToDevMode(ticket, dmSize, devmode, partSize, part),
            E_INVALIDARG);
  EXPECT_EQ(s.provider()->ConvertDevModeToPrintTicket(dmSize, devmode, partSize, part, ticket),
            E_INVALIDARG);
  EXPECT_EQ(dm, before);
  // Both directions are covered: the DEVMODE above is unchanged, and the document still serialises
  // to the fixture's exact text.
  EXPECT_EQ(host::xmlDocumentText(doc), qvtest::PrintTicketFixture("ticket.xml"));
  // Released through doc, since ticket is null in one of the cases.
  doc->Release();
}

INSTANTIATE_TEST_SUITE_P(Cases, PtArgumentTest, ::testing::ValuesIn(kArguments),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PtProviderTest, ADomThatCannotBePreparedChangesNothing) {
  host::PrintTicketService& s = Start();
  ASSERT_NE(m_service, nullptr);
  std::vector<uint8_t> dm = Devmode();
  const std::string ticket = qvtest::PrintTicketFixture("ticket.xml");
  // A ticket the DOM refuses (a DTD) arrives as an empty document.
  const std::string withDtd =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE psf:PrintTicket [<!ENTITY x \"x\">]>\n" +
      ticket.substr(ticket.find('\n') + 1);
  // The text passed here has the fixture's first line replaced by a declaration and a DOCTYPE:
  // find gives the position of the first line break, and adding 1 continues with the line after
  // it.
  const auto refused = s.devModeToPrintTicket(dm, withDtd);
  EXPECT_EQ(refused.hr, S_OK);
  EXPECT_EQ(refused.document, "");
  EXPECT_EQ(s.completePrintCapabilities(std::nullopt, withDtd).hr, S_OK);
  // No namespace manager: the ticket stays whole.
  host::refuseMsxmlObjects(true);
  const auto kept = s.devModeToPrintTicket(dm, ticket);
  EXPECT_EQ(kept.hr, S_OK);
  // With the objects available the same ticket loses two features under Unidrv, so an equal text
  // shows that the removal was given up as a whole while the conversion still succeeded.
  EXPECT_EQ(kept.document, ticket);
}

TEST_F(PtProviderTest, TheFactoryGivesTheProviderUntilPScript5IsSeen) {
  HMODULE module = LoadLibraryW(m_path.c_str());
  ASSERT_NE(module, nullptr);
  auto getClass = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, LPVOID*)>(
      GetProcAddress(module, "DllGetClassObject"));
  auto canUnload = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllCanUnloadNow"));
  ASSERT_NE(getClass, nullptr);
  ASSERT_NE(canUnload, nullptr);
  IClassFactory* factory = nullptr;
  ASSERT_EQ(getClass(CLSID_OEMUI, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  // Installs the core, binds a new IOemUI to its helper and releases both. What remains is the
  // module's record of the last core seen, which decides what the factory gives afterwards.
  auto uiWithCore = [&](host::CoreDriver core) {
    host::installSampleDevice(core);
    IPrintOemUI2* ui = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPrintOemUI2, reinterpret_cast<void**>(&ui)),
              S_OK);
    IUnknown* helper = host::createCoreHelper(host::kSamplePrinterName);
    EXPECT_EQ(ui->PublishDriverInterface(helper), S_OK);
    helper->Release();
    ui->Release();
  };
  // Whatever an earlier test left: the last core seen is Unidrv.
  uiWithCore(host::CoreDriver::Unidrv);
  void* p = nullptr;
  // The factory was obtained for CLSID_OEMUI and is asked for the provider's interface, so one
  // factory serves both kinds of object.
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPrintOemPrintTicketProvider, &p), S_OK);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(canUnload(), S_FALSE) << "the provider lives";
  void* unknown = nullptr;
  ASSERT_EQ(static_cast<IUnknown*>(p)->QueryInterface(IID_IUnknown, &unknown), S_OK);
  // COM identity: a query for IUnknown must give the same pointer.
  EXPECT_EQ(unknown, p);
  static_cast<IUnknown*>(unknown)->Release();
  // A non-null start value, so that the null afterwards shows the output was cleared on refusal.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(static_cast<IUnknown*>(p)->QueryInterface(IID_IPrintOemUI2, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  // The reference from the IUnknown query was given back above, so this one is the last and the
  // count must reach 0.
  EXPECT_EQ(static_cast<IUnknown*>(p)->Release(), 0u);
  // The factory is still held at this point, so the answer also shows that a factory reference
  // alone does not keep the module in use.
  EXPECT_EQ(canUnload(), S_OK) << "its last Release deleted it";
  // Once an IOemUI was bound to PScript5, no provider.
  uiWithCore(host::CoreDriver::PScript5);
  p = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPrintOemPrintTicketProvider, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  // The refused creation must not leave a half-made object counted as alive.
  EXPECT_EQ(canUnload(), S_OK);
  // The last writer wins.
  uiWithCore(host::CoreDriver::Unidrv);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPrintOemPrintTicketProvider, &p), S_OK);
  static_cast<IUnknown*>(p)->Release();
  factory->Release();
  FreeLibrary(module);
}

}  // namespace
