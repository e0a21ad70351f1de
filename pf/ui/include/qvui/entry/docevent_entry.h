// pf/ui/include/qvui/entry/docevent_entry.h - the document-event entry of pdui
// Every DrvDocumentEvent of the print system reaches the plug-in through
// IOemUI::DocumentEvent and lands here with the core's helper and the PDL kind. One
// document-event object lives per printer handle, in the process-wide map, from
// DOCUMENTEVENT_CREATEDCPRE to right after DOCUMENTEVENT_DELETEDC; it holds one reference
// on the plug-in's module meanwhile. DOCUMENTEVENT_QUERYFILTER is answered from a table.
#pragma once

#include "win/docevent.h"
#include "win/printcore.h"
#include "win/types.h"

#include <string>

namespace Qvpf {
class CDocEvent;
class IDeviceModelMgr;
}  // namespace Qvpf

/// PDL kind the entry refuses for every event.
inline constexpr int kDocEventPdlRefused = 5;

/// The event \p event of printer handle \p printer for \p pdlKind (1 PScript5, 3 Unidrv).
/// \returns the event's result: 0 for kind 5, for an information context's
/// CREATEDCPRE 1, for any event without an object 0; DELETEDC's 0 becomes 1.
int DocEventEntry(HANDLE printer, HDC dc, int event, ULONG cbIn, PVOID in, ULONG cbOut,
                  PVOID out, IPrintCoreHelper* core, int pdlKind);

/// Makes the object of \p pdlKind (null for a kind without one, the map untouched),
/// replaces an earlier object of \p printer and takes one module reference for it.
Qvpf::CDocEvent* CreateDocEvent(HANDLE printer, IPrintCoreHelper* core, int pdlKind);
/// Deletes the object of \p printer and drops its module reference. The caller holds
/// the map's lock. \returns false when the map holds none.
bool RemoveDocEvent(HANDLE printer);
/// The object of \p printer, null when none (takes the map's lock).
Qvpf::CDocEvent* FindDocEvent(HANDLE printer);

/// One event handed to \p object's per-event handling; an exception of the framework
/// (a description that cannot be read) fails the event.
int DispatchDocEvent(Qvpf::CDocEvent& object, int event, HDC dc, ULONG cbIn, PVOID in,
                     ULONG cbOut, PVOID out, IPrintCoreHelper* core);

/// The QUERYFILTER answer into \p filter (\p size bytes of it readable) for \p pdlKind:
/// the wanted events in ascending order, at most cElementsAllocated of them and never
/// past \p size; cElementsNeeded gets the whole count. \returns 1.
int FillDocEventFilter(DOCEVENT_FILTER* filter, ULONG size, int pdlKind);

/// The settings interface's named mutex of \p pdlKind, empty for other kinds.
std::string SettingsInterfaceMutexName(int pdlKind);

/// Whether the global description keyword "*" \p name ":" reads exactly "True".
bool IsModelKeywordTrue(Qvpf::IDeviceModelMgr* manager, const std::string& name);
