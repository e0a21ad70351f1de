// platform/src/xml/msxml_objects.cpp - MSXML objects for the core helpers, and the
// host's document loading

#include "xml/msxml_objects.h"

#include "host/xml.h"
#include "win/error.h"
#include "xml/dom.h"

#include <atomic>

namespace {

// Creates COM objects by class id for the core helpers and gives the host calls to make, load and
// serialise XML documents. The flag is shared state: refuseMsxmlObjects sets it, createMsxmlObject
// reads it, and a callback registered with the host clears it.
std::atomic<bool> g_refuse{false};

const bool kXmlResetRegistered = host::registerReset([] { g_refuse = false; });

// Changing one of the two limits alone stops the build.
static_assert(host::kMaxXmlDocumentBytes == qv::xml::kMaxDocumentBytes);

}  // namespace

namespace qv::xml {

HRESULT createMsxmlObject(REFCLSID clsid, LPUNKNOWN outer, DWORD, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (g_refuse || clsid != CLSID_MXNamespaceManager60) return REGDB_E_CLASSNOTREG;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  IMXNamespaceManager* manager = newNamespaceManager();
  // QueryInterface takes its own reference for the caller, so the creation reference must be
  // dropped whether or not riid is supported.
  const HRESULT hr = manager->QueryInterface(riid, ppv);
  manager->Release();
  return hr;
}

}  // namespace qv::xml

namespace host {

IXMLDOMDocument2* newXmlDocument() { return qv::xml::newDocument(); }

IXMLDOMDocument2* loadXmlDocument(std::string_view bytes, bool* loaded) {
  IXMLDOMDocument2* doc = qv::xml::newDocument();
  const bool ok = qv::xml::load(doc, bytes, nullptr);
  if (loaded != nullptr) *loaded = ok;
  return doc;
}

std::string xmlDocumentText(IXMLDOMDocument2* doc) { return qv::xml::text(doc); }

void refuseMsxmlObjects(bool refuse) { g_refuse = refuse; }

}  // namespace host
