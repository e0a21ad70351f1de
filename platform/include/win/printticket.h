// platform/include/win/printticket.h - the OEM PrintTicket provider interface
// What the print system's PrintTicket conversion asks of a Unidrv plug-in: the versions
// it speaks, binding to a printer, the core helper, and the conversions between DEVMODEs
// and PrintTicket / PrintCapabilities documents. Method order is the interface's own.
#pragma once

#include "win/com.h"
#include "win/devmode.h"
#include "win/msxml.h"

/// BindPrinter options: OEMPT_DEFAULT asks for nothing special.
using OEMPTOPTS = DWORD;
using POEMPTOPTS = OEMPTOPTS*;
inline constexpr OEMPTOPTS OEMPT_DEFAULT = 0;
inline constexpr OEMPTOPTS OEMPT_NOSNAPSHOT = 1;

inline constexpr HRESULT E_VERSION_NOT_SUPPORTED = static_cast<HRESULT>(0x80040001u);
/// ValidatePrintTicket: the ticket was valid and is unchanged.
inline constexpr HRESULT S_NO_CONFLICT = static_cast<HRESULT>(0x00040001u);
/// ValidatePrintTicket: conflicts were resolved in the ticket.
inline constexpr HRESULT S_CONFLICT_RESOLVED = static_cast<HRESULT>(0x00040002u);

struct IPrintOemPrintTicketProvider : IUnknown {
  /// The interface versions, a task-memory array the caller frees.
  virtual HRESULT GetSupportedVersions(HANDLE hPrinter, INT* ppVersions[], INT* cVersions) = 0;
  /// \p ppNamespaces: a task-memory array of BSTRs (each freed with SysFreeString).
  virtual HRESULT BindPrinter(HANDLE hPrinter, INT version, POEMPTOPTS pOptions, INT* cNamespaces,
                              BSTR** ppNamespaces) = 0;
  virtual HRESULT PublishDriverInterface(IUnknown* pIUnknown) = 0;
  virtual HRESULT QueryDeviceDefaultNamespace(BSTR* pbstrNamespaceUri) = 0;
  virtual HRESULT ConvertPrintTicketToDevMode(IXMLDOMDocument2* pPrintTicket, ULONG cbDevmode,
                                              PDEVMODE pDevmode, ULONG cbDrvPrivateSize,
                                              PVOID pPrivateDevMode) = 0;
  virtual HRESULT ConvertDevModeToPrintTicket(ULONG cbDevmode, PDEVMODE pDevmode,
                                              ULONG cbDrvPrivateSize, PVOID pPrivateDevMode,
                                              IXMLDOMDocument2* pPrintTicket) = 0;
  virtual HRESULT CompletePrintCapabilities(IXMLDOMDocument2* pPrintTicket,
                                            IXMLDOMDocument2* pCapabilities) = 0;
  virtual HRESULT ExpandIntentOptions(IXMLDOMDocument2* pPrintTicket) = 0;
  virtual HRESULT ValidatePrintTicket(IXMLDOMDocument2* pBaseTicket) = 0;

 protected:
  ~IPrintOemPrintTicketProvider() = default;
};

inline constexpr IID IID_IPrintOemPrintTicketProvider = {
    0xBCF5E011, 0xF60A, 0x49FF, {0xAB, 0x2F, 0xE0, 0x6F, 0x4A, 0xBD, 0xF2, 0x81}};
