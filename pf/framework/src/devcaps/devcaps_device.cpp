// pf/framework/src/devcaps/devcaps_device.cpp - answers of the printer's defaults
// Its own model over a copy of the printer's default DEVMODE, with the caller's change flags.
// The copy's plug-in part is whole: a stored DEVMODE without one, or with a shorter one of
// another layout, gets the default part with what it carries converted into it.
#include "qvpf/devcaps_handler.h"

#include "devcaps_classes.h"

#include "qvpf/devicemodelmgr.h"
#include "qvpf/devmodehandler.h"
#include "qvpf/privatedevmode.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {

CDevCaps_HandlerForDevice::CDevCaps_HandlerForDevice(IDeviceModelMgr* manager, bool isPS,
                                                     HANDLE printer)
    : CDevCaps_Handler(manager, isPS, printer, 1) {
  DWORD needed = 0;
  GetPrinterW(printer, 8, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_8W)) return;
  std::vector<BYTE> info(needed);
  if (!GetPrinterW(printer, 8, info.data(), needed, &needed)) return;
  const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_8W*>(info.data())->pDevMode;
  if (dm == nullptr || dm->dmSize < sizeof(DEVMODEW)) return;
  auto* caller = dynamic_cast<CDeviceModelMgr*>(manager);
  if (caller == nullptr) return;
  const auto* bytes = reinterpret_cast<const BYTE*>(dm);
  std::vector<BYTE> copy(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
  auto* whole = reinterpret_cast<DEVMODEW*>(copy.data());
  const size_t core = std::min<size_t>(CoreDriverPartSize(whole, isPS ? 1 : 0), dm->dmDriverExtra);
  BYTE* stored = copy.data() + dm->dmSize + core;
  std::vector<BYTE> room;
  CDevmodeHandler parts(printer, kDevmodeOwnerUi);
  const BYTE* part = parts.PartForModel(whole, stored, nullptr, room);
  // Without a stored default part the caller's model answers: building one would reset
  // the caller's settings to their defaults.
  if (part == nullptr) return;
  // A converted part stays beside the copy, which keeps its own sizes.
  if (part == room.data()) m_part = std::move(room);
  m_devmode = std::move(copy);

  auto own = std::make_unique<CDeviceModelMgr>();
  own->SetPrinterHandle(caller->GetPrinterHandle());
  own->SetPrivateDevmode(m_part.empty() ? m_devmode.data() + dm->dmSize + core : m_part.data());
  own->SetPublicDevmode(reinterpret_cast<DEVMODEW*>(m_devmode.data()));
  if (isPS) {
    own->SetCoreHelperPS(caller->GetCoreHelperPS());
  } else {
    own->SetCoreHelperUni(caller->GetCoreHelperUni());
  }
  own->SetDeviceDescription(caller->GetDeviceDescription());
  try {
    if (FAILED(own->Initialize(true))) return;
  } catch (const std::exception&) {
    return;
  }
  own->LoadSettingsOfKind(caller->GetPrinterHandle(), 0, false, false);
  for (const char* flag : kCapsChangeFlags) {
    std::string value;
    if (caller->GetOptionString(flag, value) == S_OK) own->SetOptionString(flag, value);
  }
  m_ownManager = std::move(own);
  m_manager = m_ownManager.get();
}

CDevCaps_HandlerForDevice::~CDevCaps_HandlerForDevice() {
  // The capability objects refer to the own model: they go first.
  m_caps.clear();
}

}  // namespace Qvpf
