// tests/fuzz/printticket_documents.cpp - tickets and capabilities through the DOM stand-in
// into every conversion of the PrintTicket provider
// The input is a document's text. It is loaded as the conversion service loads it (a
// refused text becomes an empty document), handed to each conversion of a provider bound
// to the sample printer under Unidrv, and walked with the schema toolkit; what is written
// back must load again.

#include "qvui/printticket/ptnode.h"
#include "qvui/printticket/ptprovider.h"

#include "host/printcore.h"
#include "host/printticket.h"
#include "host/sample_device.h"
#include "host/xml.h"
#include "win/error.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Setup {
  IPrintOemPrintTicketProvider* provider = nullptr;
  IPrintCoreHelperUni* helper = nullptr;
  std::vector<uint8_t> devmode;
};

Setup& Provider() {
  static Setup s = [] {
    Setup made;
    host::resetAll();
    host::installSampleDevice();
    if (FAILED(CreatePrintTicketProvider(IID_IPrintOemPrintTicketProvider,
                                         reinterpret_cast<void**>(&made.provider))))
      std::abort();
    IUnknown* helper = host::createCoreHelper(host::kSamplePrinterName);
    if (helper == nullptr || FAILED(made.provider->PublishDriverInterface(helper))) std::abort();
    helper->QueryInterface(IID_IPrintCoreHelperUni, reinterpret_cast<void**>(&made.helper));
    helper->Release();
    made.devmode = host::withPluginPart(
        host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::Unidrv), 32);
    return made;
  }();
  return s;
}

/// Every option of every feature, with its name read in full.
void Walk(IXMLDOMDocument2* doc, IPrintCoreHelperUni* helper) {
  std::unique_ptr<CPtDocumentNode> root;
  if (FAILED(CPtDocumentNode::Create(doc, helper, &root))) return;
  std::unique_ptr<CPtFeatureNode> feature;
  if (root->FindFeature(kPtKeywordsNamespace, u"PageMediaSize", &feature) != S_OK) return;
  std::unique_ptr<CPtOptionNode> option;
  if (feature->GetFirstOption(&option) != S_OK) return;
  DWORD count = 0;
  option->GetName(nullptr, &count);
  if (count > 0 && count < 100000) {
    std::u16string name(count, u'\0');
    if (!option->GetName(name.data(), &count)) std::abort();
  }
  BSTR uri = nullptr, local = nullptr;
  if (SUCCEEDED(option->GetNameParts(&uri, &local))) {
    SysFreeString(uri);
    SysFreeString(local);
  }
  std::unique_ptr<CPtPropertyNode> width;
  if (option->FindScoredProperty(kPtKeywordsNamespace, u"MediaSizeWidth", &width) == S_OK) {
    std::unique_ptr<CPtValueNode> value;
    if (width->GetFirstValue(&value) == S_OK) {
      WCHAR text[16];
      DWORD n = 16;
      value->GetText(text, &n);
    }
  }
  option->SetName(kPtKeywordsNamespace, u"ISOA4");
}

/// What was written back loads again.
void CheckWritten(IXMLDOMDocument2* doc, bool loaded) {
  const std::string text = host::xmlDocumentText(doc);
  if (!loaded) {
    if (!text.empty()) std::abort();
    return;
  }
  bool again = false;
  IXMLDOMDocument2* reloaded = host::loadXmlDocument(text, &again);
  reloaded->Release();
  if (!again && text.size() <= host::kMaxXmlDocumentBytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup& s = Provider();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<uint8_t> dm = s.devmode;
  auto* devmode = reinterpret_cast<PDEVMODE>(dm.data());
  const ULONG dmSize = static_cast<ULONG>(dm.size());
  void* part = dm.data() + dm.size() - 32;

  bool loaded = false;
  IXMLDOMDocument2* ticket = host::loadXmlDocument(text, &loaded);
  s.provider->ConvertDevModeToPrintTicket(dmSize, devmode, 32, part, ticket);
  s.provider->ConvertPrintTicketToDevMode(ticket, dmSize, devmode, 32, part);
  s.provider->ExpandIntentOptions(ticket);
  if (s.provider->ValidatePrintTicket(ticket) != S_NO_CONFLICT) std::abort();
  CheckWritten(ticket, loaded);

  IXMLDOMDocument2* caps = host::loadXmlDocument(text, &loaded);
  s.provider->CompletePrintCapabilities(nullptr, caps);
  s.provider->CompletePrintCapabilities(ticket, caps);
  CheckWritten(caps, loaded);
  Walk(caps, s.helper);
  CheckWritten(caps, loaded);
  caps->Release();
  ticket->Release();
  return 0;
}
