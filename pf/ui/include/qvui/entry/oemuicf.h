// pf/ui/include/qvui/entry/oemuicf.h - the class factory of pdui
// One factory class serves both class ids; a new factory is made for each successful
// DllGetClassObject. The interface asked of CreateInstance decides what it builds.
#pragma once

#include "win/com.h"
#include "win/types.h"

class COemUICF : public IClassFactory {
 public:
  COemUICF() = default;
  virtual ~COemUICF() = default;
  COemUICF(const COemUICF&) = delete;
  COemUICF& operator=(const COemUICF&) = delete;

  /// IUnknown and IClassFactory: the factory, AddRef, S_OK; else null and E_NOINTERFACE.
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  /// Deletes the factory at 0. \returns the new count.
  ULONG Release() override;
  /// An IOemUI for IUnknown, IPrintOemUI and IPrintOemUI2. Any other interface goes to the
  /// PrintTicket provider (COemPTProvider answers IPrintOemPrintTicketProvider), never once
  /// the process has seen the PScript5 core. E_POINTER for a null \p out,
  /// CLASS_E_NOAGGREGATION for an \p outer.
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
  /// Non-zero raises the lock count, zero lowers it. \returns S_OK.
  HRESULT LockServer(BOOL lock) override;

 private:
  LONG volatile m_refs = 1;
};
