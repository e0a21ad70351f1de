// pf/ui/src/docevent/docevent_devmode.cpp - the job's DEVMODE and the model bound to it
// The DEVMODE comes from the application (CREATEDCPRE) or from the rendering plug-in
// (QPDm); both are outside bytes, so a copy is taken only when its sizes hold together.

#include "qvui/docevent/docevent.h"

#include "qvpf/attrquery.h"
#include "qvpf/devmodehandler.h"
#include "qvpf/privatedevmode.h"
#include "qvpf/qmbinfo.h"
#include "qvpf/vnf_cache.h"
#include "qvui/docevent/rendersenddata.h"

#include <cstring>
#include <new>

namespace Qvpf {

// Replaces m_devmode with an owned copy of devmode and returns the bytes taken. A null pointer, a
// dmSize below sizeof(DEVMODEW), a total beyond available or a failed allocation returns 0 and
// leaves the old copy in place.
uint32_t CDocEvent::TakeDevmode(const DEVMODEW* devmode, bool keep, uint32_t available) {
  if (devmode == nullptr) return 0;
  // Both fields are 16-bit, so the 32-bit sum cannot wrap: 220 public bytes plus 1000 driver bytes
  // give 1220, which available must cover.
  const uint32_t size = uint32_t{devmode->dmSize} + devmode->dmDriverExtra;
  if (devmode->dmSize < sizeof(DEVMODEW) || size > available) return 0;
  auto* copy = new (std::nothrow) BYTE[size];
  if (copy == nullptr) return 0;
  std::memcpy(copy, devmode, size);
  auto* fresh = reinterpret_cast<DEVMODEW*>(copy);
  if (m_devmode != nullptr) {
    const auto* old = reinterpret_cast<const DEVMODEW*>(m_devmode);
    if (m_private != nullptr && keep) {
      // With equal driver sizes the old private bytes overwrite the new ones, so settings already
      // made survive. With different sizes the private bytes that came with the new DEVMODE stay.
      if (old->dmDriverExtra == fresh->dmDriverExtra)
        std::memcpy(copy + fresh->dmSize, m_devmode + old->dmSize, fresh->dmDriverExtra);
      // m_private points into the buffer deleted below, so it has to be located again in the new
      // copy even when its contents were carried over.
      keep = false;
    }
    delete[] m_devmode;
  }
  m_devmode = copy;
  if (!keep) {
    m_private = nullptr;
    // Driver data no longer than the core driver's own part leaves nothing behind it to look for,
    // and m_private stays null.
    if (fresh->dmDriverExtra > GetCorePrivateSize(fresh)) LocatePrivateDevmode();
  }
  return size;
}

void CDocEvent::RequestDevmodeFromRenderer(bool keep) {
  const std::vector<BYTE> answer =
      QueryRendererBuffer(static_cast<DWORD>(GetDevmodeRequestCode()), sizeof(DEVMODEW));
  if (answer.empty()) return;
  TakeDevmode(reinterpret_cast<const DEVMODEW*>(answer.data()), keep,
              static_cast<uint32_t>(answer.size()));
}

// Asks the renderer for its DEVMODE once and then for the setting pairs. An empty pairs answer
// leaves m_settingPairsApplied at 0, so the next call asks again.
void CDocEvent::RefreshSettingsFromRenderer() {
  if (m_rendererModeKnown == 0) {
    RequestDevmodeFromRenderer(false);
    BindModel();
    m_rendererModeKnown = 1;
  }
  if (m_settingPairsApplied != 0) return;
  const std::vector<BYTE> pairs = QueryRendererBuffer(kQuerySettingPairs, 1);
  if (pairs.empty()) return;
  // The pairs end with their closing NUL inside the answer.
  if (pairs.back() == 0)
    ApplySettingPairs(&m_manager, static_cast<uint32_t>(pairs.size()), pairs.data());
  m_settingPairsApplied = 1;
}

// The description and printer handle are set on the first call only. The DEVMODE pointers are set
// on each call, because TakeDevmode may have freed the buffer the model knew. Returns -1 only when
// Initialize fails; with a part missing it is skipped and the result is 1.
int CDocEvent::BindModel() {
  if (m_modelBound == 0) {
    if (m_description == nullptr) {
      CVNFSingleton* holder = m_holder != nullptr ? m_holder : CVNFSingleton::GetInstance();
      m_description = holder->Get(m_printer);
    }
    m_manager.SetDeviceDescription(m_description);
    m_manager.SetPrinterHandle(m_printer);
  }
  if (m_core != nullptr) {
    if (m_pdlKind == kDocEventPdlPScript)
      m_manager.SetCoreHelperPS(static_cast<IPrintCoreHelperPS*>(m_core));
    else
      m_manager.SetCoreHelperUni(static_cast<IPrintCoreHelperUni*>(m_core));
  }
  if (m_devmode != nullptr) m_manager.SetPublicDevmode(reinterpret_cast<DEVMODEW*>(m_devmode));
  if (m_private != nullptr) m_manager.SetPrivateDevmode(m_private);
  HRESULT rc = S_OK;
  if (m_devmode != nullptr && m_private != nullptr && m_description != nullptr) {
    rc = m_manager.Initialize(true);
    if (!m_manager.IsSettingsChanged()) {
      m_manager.LoadSettingsOfKind(m_printer, 4, true, false);
      if (CQmbInfo* qmb = m_manager.GetQmbInfo()) qmb->Load(m_printer, 4);
    }
  }
  m_modelBound = 1;
  return FAILED(rc) ? -1 : 1;
}

void CDocEvent::LocatePrivatePart(int32_t coreKind) {
  m_private = nullptr;
  auto* devmode = reinterpret_cast<DEVMODEW*>(m_devmode);
  BYTE* part = FindPrivateDevmode(devmode, coreKind);
  if (part == nullptr) return;
  // The model reads the whole part the description lays out: it must lie in the copy.
  const DWORD size = CDevmodeHandler(m_printer, kDevmodeOwnerUi, m_holder).GetPrivateDevmodeSize();
  // The header check comes first because the subtraction is unsigned and would wrap to a huge
  // size.
  if (size < kQvpfHeaderSize || FindPrivateDevmode(devmode, coreKind, size - kQvpfHeaderSize) ==
                                    nullptr)
    return;
  m_private = part;
}

void CDocEventPS::LocatePrivateDevmode() { LocatePrivatePart(1); }

uint32_t CDocEventPS::GetCorePrivateSize(const DEVMODEW* devmode) {
  return CoreDriverPartSize(devmode, 1);
}

void CDocEventPCLPLW::LocatePrivateDevmode() { LocatePrivatePart(0); }

uint32_t CDocEventPCLPLW::GetCorePrivateSize(const DEVMODEW* devmode) {
  return CoreDriverPartSize(devmode, 0);
}

}  // namespace Qvpf
