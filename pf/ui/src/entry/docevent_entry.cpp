// pf/ui/src/entry/docevent_entry.cpp - the document-event entry and its object registry
// The map is touched only under its lock; the objects' handlers run without it.

#include "qvui/entry/docevent_entry.h"

#include "qvui/docevent/docevent.h"
#include "qvui/entry/ui_entry.h"
#include "qvui/entry/ui_statics.h"
#include "win/module.h"

#include <exception>
#include <new>

namespace {

// Module references taken for live objects, by printer handle; a failed pin takes none.
std::map<HANDLE, bool>& DocEventPins() {
  // Keeps one event object per printer handle and routes the spooler's document events to it. The
  // event before a DC is created makes the object, later events look it up, and the event that
  // deletes the DC removes it. A pin, recorded under the same handle, holds the module in memory
  // for as long as the object lives. The map and the pins change together under one lock.
  static std::map<HANDLE, bool> pins;
  return pins;
}

}  // namespace

Qvpf::CDocEvent* CreateDocEvent(HANDLE printer, IPrintCoreHelper*, int pdlKind) {
  if (pdlKind != Qvpf::kDocEventPdlPScript && pdlKind != Qvpf::kDocEventPdlUnidrv)
    return nullptr;
  Qvpf::CDocEvent* object = nullptr;
  try {
    object = Qvpf::MakeDocEvent(printer, pdlKind).release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (object == nullptr) return nullptr;
  {
    Qvpf::CCritSecLock lock(DocEventMapLock());
    // An object left under the same handle is deleted first, with its pin; plain assignment would
    // lose both.
    RemoveDocEvent(printer);
    GetDocEventMap()[printer] = object;
    // The reference RemoveDocEvent drops again.
    DocEventPins()[printer] = UiPinModule() != nullptr;
  }
  return object;
}

// Takes no lock itself: the caller must hold DocEventMapLock, as both callers here do. False means
// the handle had no object.
bool RemoveDocEvent(HANDLE printer) {
  DocEventMap& map = GetDocEventMap();
  auto it = map.find(printer);
  if (it == map.end()) return false;
  Qvpf::CDocEvent* object = it->second;
  map.erase(it);
  delete object;
  auto pin = DocEventPins().find(printer);
  // Read before the entry is erased. A pin that failed took no reference, so there is none to give
  // back.
  const bool pinned = pin != DocEventPins().end() && pin->second;
  if (pin != DocEventPins().end()) DocEventPins().erase(pin);
  if (pinned) FreeLibrary(UiModule());
  return true;
}

Qvpf::CDocEvent* FindDocEvent(HANDLE printer) {
  Qvpf::CCritSecLock lock(DocEventMapLock());
  DocEventMap& map = GetDocEventMap();
  if (map.empty()) return nullptr;
  auto it = map.find(printer);
  return it == map.end() ? nullptr : it->second;
}

// Keeps standard exceptions from reaching the caller of the entry point.
int DispatchDocEvent(Qvpf::CDocEvent& object, int event, HDC dc, ULONG cbIn, PVOID in,
                     ULONG cbOut, PVOID out, IPrintCoreHelper* core) {
  try {
    return object.DocumentEvent(event, dc, cbIn, in, cbOut, out, core);
  } catch (const std::exception&) {
    // A description that cannot be read fails the events that need it.
    return DOCUMENTEVENT_FAILURE;
  }
}

int DocEventEntry(HANDLE printer, HDC dc, int event, ULONG cbIn, PVOID in, ULONG cbOut,
                  PVOID out, IPrintCoreHelper* core, int pdlKind) {
  if (pdlKind == kDocEventPdlRefused) return DOCUMENTEVENT_UNSUPPORTED;
  if (event == DOCUMENTEVENT_QUERYFILTER)
    return FillDocEventFilter(static_cast<DOCEVENT_FILTER*>(out), cbOut, pdlKind);
  if (event == DOCUMENTEVENT_CREATEDCPRE) {
    // An information context gets success and no object, so no object is made for a DC that cannot
    // print.
    const auto* pre = static_cast<const DOCEVENT_CREATEDCPRE*>(in);
    if (pre != nullptr && cbIn >= sizeof(DOCEVENT_CREATEDCPRE) && pre->bIC)
      return DOCUMENTEVENT_SUCCESS;
    if (CreateDocEvent(printer, core, pdlKind) == nullptr) return DOCUMENTEVENT_UNSUPPORTED;
  }
  Qvpf::CDocEvent* object = FindDocEvent(printer);
  if (object == nullptr) return DOCUMENTEVENT_UNSUPPORTED;
  const int result = DispatchDocEvent(*object, event, dc, cbIn, in, cbOut, out, core);
  // Removal follows whatever the handler answered. A result of 0, which means unsupported, is
  // turned into success for this event.
  if (event != DOCUMENTEVENT_DELETEDC) return result;
  {
    Qvpf::CCritSecLock lock(DocEventMapLock());
    if (!GetDocEventMap().empty()) RemoveDocEvent(printer);
  }
  return result == 0 ? DOCUMENTEVENT_SUCCESS : result;
}
