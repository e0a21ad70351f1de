// pf/framework/include/qvpf/docevent.h - the document-event object of one device context
// Holds the printer, the core driver interface last published, the PDL kind and the
// settings-interface handler that escape 4608 opens; the handler lives until the object
// goes with its device context.
#pragma once

#include "qvpf/ddmif.h"

#include <memory>

namespace Qvpf {

class CVNFSingleton;

/// PDL kinds of the document-event object.
inline constexpr int kDocEventPdlPScript = 1;
inline constexpr int kDocEventPdlUnidrv = 3;

class CDocEvent {
 public:
  /// \p printer is not owned; \p holder gives the description (null: the process's own).
  CDocEvent(HANDLE printer, IPrintCoreHelper* core, int pdlKind, CVNFSingleton* holder = nullptr)
      : m_printer(printer), m_core(core), m_pdlKind(pdlKind), m_holder(holder) {}
  CDocEvent(const CDocEvent&) = delete;
  CDocEvent& operator=(const CDocEvent&) = delete;
  virtual ~CDocEvent() = default;

  /// The core driver interface as published again.
  void SetCoreHelper(IPrintCoreHelper* core) { m_core = core; }
  /// DOCUMENTEVENT_ESCAPE: the first accepted open request makes the handler, later
  /// escapes go to it. \returns 1 handled, 0 not handled.
  int OnEscape(const DOCEVENT_ESCAPE* escape);

  CDdmIfHandler* GetDdmIfHandler() { return m_ddmIf.get(); }

 protected:
  /// The handler an accepted open request makes.
  virtual std::unique_ptr<CDdmIfHandler> CreateDdmIfHandler(const DOCEVENT_ESCAPE* escape);
  HANDLE GetPrinter() const { return m_printer; }
  IPrintCoreHelper* GetCoreHelper() const { return m_core; }
  CVNFSingleton* GetHolder() const { return m_holder; }

 private:
  HANDLE m_printer;
  IPrintCoreHelper* m_core;
  int m_pdlKind;
  CVNFSingleton* m_holder;
  std::unique_ptr<CDdmIfHandler> m_ddmIf;
};

}  // namespace Qvpf
