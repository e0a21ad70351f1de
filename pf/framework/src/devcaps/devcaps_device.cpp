// pf/framework/src/devcaps/devcaps_device.cpp - answers of the printer's defaults
// Its own model over a copy of the printer's default DEVMODE, with the caller's change flags.
#include "qvpf/devcaps_handler.h"

#include "devcaps_classes.h"

#include "qvpf/devicemodelmgr.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {
namespace {

/// The plug-in's part behind the core's own private part.
// Room past a stored DEVMODE's own bytes: the largest plug-in part a DEVMODE may carry.
constexpr size_t kCapsPartRoom = 65536;

BYTE* CapsPrivatePart(BYTE* whole, bool isPS) {
  const auto* dm = reinterpret_cast<const DEVMODEW*>(whole);
  BYTE* extra = whole + dm->dmSize;
  uint16_t core = 0;
  if (isPS && dm->dmDriverExtra >= 117) {
    std::memcpy(&core, extra + 114, 2);
  } else if (!isPS && dm->dmDriverExtra >= 11) {
    std::memcpy(&core, extra + 8, 2);
  }
  return extra + std::min<uint16_t>(core, dm->dmDriverExtra);
}

}  // namespace

CDevCaps_HandlerForDevice::CDevCaps_HandlerForDevice(IDeviceModelMgr* manager, bool isPS,
                                                     HANDLE printer)
    : CDevCaps_Handler(manager, isPS, printer, 1) {
  DWORD needed = 0;
  GetPrinterW(printer, 8, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_8W)) return;
  std::vector<BYTE> info(needed);
  if (!GetPrinterW(printer, 8, info.data(), needed, &needed)) return;
  const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_8W*>(info.data())->pDevMode;
  if (dm == nullptr || static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra < sizeof(DEVMODEW))
    return;
  const auto* bytes = reinterpret_cast<const BYTE*>(dm);
  m_devmode.assign(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
  // The model reads its whole part at fixed offsets; a stored DEVMODE with a shorter part
  // (or none) reads zeros past its end, never past the copy.
  m_devmode.resize(m_devmode.size() + kCapsPartRoom, 0);
  auto* caller = dynamic_cast<CDeviceModelMgr*>(manager);
  if (caller == nullptr) return;
  auto own = std::make_unique<CDeviceModelMgr>();
  own->SetPrinterHandle(caller->GetPrinterHandle());
  own->SetPrivateDevmode(CapsPrivatePart(m_devmode.data(), isPS));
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
