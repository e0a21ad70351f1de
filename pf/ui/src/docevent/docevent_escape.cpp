// pf/ui/src/docevent/docevent_escape.cpp - the settings interface an application opens
// with escape 4608 on its DC
#include "qvui/docevent/docevent.h"

namespace Qvpf {

std::unique_ptr<CDdmIfHandler> CDocEvent::CreateDdmIfHandler(const DOCEVENT_ESCAPE* escape) {
  return CDdmIfHandler::Create(m_printer, m_core, escape, m_holder);
}

// The first accepted escape only creates the handler; later ones are dispatched to it. If creation
// fails, m_ddmIf stays null and the next escape tries again. Input shorter than a DOCEVENT_ESCAPE
// is refused before its fields are read.
int CDocEvent::OnEscape(ULONG cbIn, PVOID in, ULONG, PVOID) {
  if (in == nullptr || cbIn < sizeof(DOCEVENT_ESCAPE)) return DOCUMENTEVENT_UNSUPPORTED;
  const auto* escape = static_cast<const DOCEVENT_ESCAPE*>(in);
  if (m_ddmIf == nullptr) {
    m_ddmIf = CreateDdmIfHandler(escape);
    return m_ddmIf != nullptr ? DOCUMENTEVENT_SUCCESS : DOCUMENTEVENT_UNSUPPORTED;
  }
  return m_ddmIf->Dispatch(m_core, escape, m_pdlKind == kDocEventPdlPScript)
             ? DOCUMENTEVENT_SUCCESS
             : DOCUMENTEVENT_UNSUPPORTED;
}

}  // namespace Qvpf
