// pf/framework/include/qvpf/qmbhandler.h - anti-copy marking interaction check
// Made on the stack before a job starts or a tab page applies. The marking interaction is
// never enabled, so both callers go on as if there were none.
#pragma once

#include "win/types.h"

#include <list>
#include <map>
#include <string>

namespace Qvpf {

class IDeviceModelMgr;

class CQmbHandler {
 public:
  CQmbHandler(HANDLE printer, IDeviceModelMgr* manager) : m_printer(printer), m_manager(manager) {}
  virtual ~CQmbHandler();

  /// false, always.
  virtual bool IsInteractionEnabled();
  /// 2, always.
  virtual int GetInteractionKind();
  /// -1, always.
  virtual int CheckMarkingData(HWND window);
  /// false, always.
  virtual bool IsMarkingPending();
  /// The settings dialog of the marking over \p window. \returns 2 (nothing changed),
  /// always.
  virtual int OpenSettings(HWND window);

  HANDLE GetPrinter() const { return m_printer; }
  IDeviceModelMgr* GetDeviceModelMgr() const { return m_manager; }

 private:
  HANDLE m_printer;
  IDeviceModelMgr* m_manager;
  std::list<std::string> m_items;
  std::list<std::string> m_pages;
  std::map<std::string, std::string> m_values;
  std::string m_title;
  std::string m_message;
};

}  // namespace Qvpf
