// pf/ui/include/qvui/printticket/ptprovider.h - the PrintTicket provider of pdui
// Under Unidrv the print system's PrintTicket conversion loads pdui as its OEM provider.
// It declares the plug-in's private namespace, marks DEVMODEs made from tickets with
// "IsSetByPrintTicket" "True", and takes psk:JobNUpAllDocumentsContiguously and the
// private JobIsSetByPrintTicket out of the tickets and capabilities the core makes.
// Failures of the core helper or of the DOM inside a conversion are not reported.
#pragma once

#include "win/printcore.h"
#include "win/printticket.h"

class COemPTProvider : public IPrintOemPrintTicketProvider {
 public:
  COemPTProvider() = default;
  COemPTProvider(const COemPTProvider&) = delete;
  COemPTProvider& operator=(const COemPTProvider&) = delete;

  /// IUnknown and IPrintOemPrintTicketProvider; else null and E_NOINTERFACE.
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  /// At 0 releases the core helper and deletes the provider (lowering the live-object
  /// count).
  ULONG Release() override;

  /// One version, 1, in task memory. E_INVALIDARG for a null out pointer.
  HRESULT GetSupportedVersions(HANDLE printer, INT* versions[], INT* count) override;
  /// Version 1 only (else E_VERSION_NOT_SUPPORTED, no array, count 0): OEMPT_DEFAULT and
  /// one BSTR of the private namespace. E_INVALIDARG for a null printer or out pointer.
  HRESULT BindPrinter(HANDLE printer, INT version, POEMPTOPTS options, INT* count,
                      BSTR** namespaces) override;
  /// Keeps the Unidrv helper, else the PostScript one; E_FAIL when neither is there.
  HRESULT PublishDriverInterface(IUnknown* unknown) override;
  HRESULT QueryDeviceDefaultNamespace(BSTR* uri) override;
  /// Sets "IsSetByPrintTicket" "True" through the core helper.
  HRESULT ConvertPrintTicketToDevMode(IXMLDOMDocument2* ticket, ULONG devmodeSize, PDEVMODE devmode,
                                      ULONG privateSize, PVOID privateDevmode) override;
  /// Removes the two features from \p ticket (not under PScript5).
  HRESULT ConvertDevModeToPrintTicket(ULONG devmodeSize, PDEVMODE devmode, ULONG privateSize,
                                      PVOID privateDevmode, IXMLDOMDocument2* ticket) override;
  /// Removes the two features from \p capabilities (not under PScript5); \p ticket unused.
  HRESULT CompletePrintCapabilities(IXMLDOMDocument2* ticket,
                                    IXMLDOMDocument2* capabilities) override;
  HRESULT ExpandIntentOptions(IXMLDOMDocument2* ticket) override;
  /// S_NO_CONFLICT for any ticket, which stays as it is.
  HRESULT ValidatePrintTicket(IXMLDOMDocument2* ticket) override;

  HANDLE Printer() const { return m_printer; }
  bool IsPostScript() const { return m_postScript; }

 private:
  virtual ~COemPTProvider();
  /// The two removals on \p document; nothing when the DOM cannot be prepared.
  void RemoveCoreFeatures(IXMLDOMDocument2* document);

  LONG volatile m_refs = 1;
  HANDLE m_printer = nullptr;
  IPrintCoreHelper* m_coreHelper = nullptr;
  bool m_postScript = false;
};

/// A new provider (count 1, live-object count raised) asked for \p iid, the creation
/// reference released. E_OUTOFMEMORY, or the QueryInterface result.
HRESULT CreatePrintTicketProvider(REFIID iid, void** out);
