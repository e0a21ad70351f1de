// pf/framework/src/neighbour/docevent.cpp - escape events of a device context
#include "qvpf/docevent.h"

namespace Qvpf {

// Creates the handler on the first escape and dispatches later ones to it. The creating escape is
// not dispatched; after a failed creation the next escape tries again.
std::unique_ptr<CDdmIfHandler> CDocEvent::CreateDdmIfHandler(const DOCEVENT_ESCAPE* escape) {
  return CDdmIfHandler::Create(m_printer, m_core, escape, m_holder);
}

int CDocEvent::OnEscape(const DOCEVENT_ESCAPE* escape) {
  if (m_ddmIf == nullptr) {
    m_ddmIf = CreateDdmIfHandler(escape);
    return m_ddmIf != nullptr ? 1 : 0;
  }
  return m_ddmIf->Dispatch(m_core, escape, m_pdlKind == kDocEventPdlPScript) ? 1 : 0;
}

}  // namespace Qvpf
