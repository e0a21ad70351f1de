// pf/framework/include/qvpf/devcaps_handler.h - device-capability answers of one printer
// The settings interface asks it to refresh the cached answers after it changed settings.
#pragma once

#include "win/error.h"
#include "win/types.h"

namespace Qvpf {

class IDeviceModelMgr;

class CDevCaps_Handler {
 public:
  /// Answers for \p printer through \p manager (both borrowed); \p isPS when the core is
  /// PScript5.
  CDevCaps_Handler(IDeviceModelMgr* manager, bool isPS, HANDLE printer, int kind)
      : m_manager(manager), m_isPS(isPS), m_printer(printer), m_kind(kind) {}
  virtual ~CDevCaps_Handler() = default;

  /// Refreshes the cached answer of each of the \p count DeviceCapabilities \p indices;
  /// \p mode 1 the printer's entries, 2 the user's copies. No cache is kept by this
  /// object: nothing to refresh, S_OK.
  virtual HRESULT Refresh(const WORD* indices, DWORD count, int mode, int reserved);

 protected:
  IDeviceModelMgr* m_manager;
  bool m_isPS;
  HANDLE m_printer;
  int m_kind;
};

}  // namespace Qvpf
