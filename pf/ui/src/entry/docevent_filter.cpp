// pf/ui/src/entry/docevent_filter.cpp - the events each PDL kind wants, and the model
// keyword test

#include "qvui/entry/docevent_entry.h"

#include "qvpf/devicemodelmgr.h"
#include "qvui/docevent/docevent.h"
#include "win/error.h"
#include "win/handle.h"
#include "win/sync.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Tells the spooler which document events the plug-in wants to receive. A table gives one answer
// per event and PDL kind: Yes counts for its own kind only, Always also for kinds that are neither
// PScript nor Unidrv, and Mutex depends on whether the settings interface's named mutex exists at
// that moment. FillDocEventFilter walks the table, asks IsWanted for each row and writes the codes
// into the caller's buffer. The keyword test at the end stands apart from this.
enum class Wanted { No, Yes, Always, Mutex };

struct FilterRow {
  int event;
  Wanted postScript;
  Wanted unidrv;
};

// Events 1 to 14 in ascending order.
constexpr FilterRow kFilterRows[] = {
    {DOCUMENTEVENT_CREATEDCPRE, Wanted::Always, Wanted::Always},
    {DOCUMENTEVENT_CREATEDCPOST, Wanted::No, Wanted::No},
    {DOCUMENTEVENT_RESETDCPRE, Wanted::No, Wanted::No},
    {DOCUMENTEVENT_RESETDCPOST, Wanted::Yes, Wanted::Yes},
    {DOCUMENTEVENT_STARTDOC, Wanted::Yes, Wanted::Yes},
    {DOCUMENTEVENT_STARTPAGE, Wanted::Yes, Wanted::No},
    {DOCUMENTEVENT_ENDPAGE, Wanted::No, Wanted::Yes},
    {DOCUMENTEVENT_ENDDOC, Wanted::No, Wanted::Yes},
    {DOCUMENTEVENT_ABORTDOC, Wanted::No, Wanted::No},
    {DOCUMENTEVENT_DELETEDC, Wanted::Always, Wanted::Always},
    {DOCUMENTEVENT_ESCAPE, Wanted::Mutex, Wanted::Mutex},
    {DOCUMENTEVENT_ENDDOCPOST, Wanted::No, Wanted::No},
    {DOCUMENTEVENT_STARTDOCPOST, Wanted::Yes, Wanted::Yes},
    {DOCUMENTEVENT_QUERYFILTER, Wanted::Yes, Wanted::Yes},
};

// Whether the kind's settings-interface mutex exists now. A mutex this test made itself
// is closed again at once.
bool SettingsInterfaceInUse(int pdlKind) {
  const std::string name = SettingsInterfaceMutexName(pdlKind);
  // A kind with no mutex name is never in use; without this test an unnamed mutex would be
  // created.
  if (name.empty()) return false;
  HANDLE mutex = CreateMutexA(nullptr, TRUE, name.c_str());
  if (mutex == nullptr) return false;
  // CreateMutexA succeeds for a new and for an existing mutex alike; only the last error tells
  // them apart, and it has to be read before CloseHandle can change it.
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  CloseHandle(mutex);
  return existed;
}

bool IsWanted(const FilterRow& row, int pdlKind) {
  Wanted w = Wanted::No;
  if (pdlKind == Qvpf::kDocEventPdlPScript)
    w = row.postScript;
  else if (pdlKind == Qvpf::kDocEventPdlUnidrv)
    w = row.unidrv;
  else
    w = row.postScript == Wanted::Always ? Wanted::Always : Wanted::No;
  if (w == Wanted::Mutex) return SettingsInterfaceInUse(pdlKind);
  return w != Wanted::No;
}

}  // namespace

std::string SettingsInterfaceMutexName(int pdlKind) {
  if (pdlKind == Qvpf::kDocEventPdlPScript) return "Local\\Mutex for DDM IF";
  if (pdlKind == Qvpf::kDocEventPdlUnidrv) return "Local\\Mutex for UniDrv DDM IF";
  return {};
}

int FillDocEventFilter(DOCEVENT_FILTER* filter, ULONG size, int pdlKind) {
  constexpr size_t kHead = offsetof(DOCEVENT_FILTER, aDocEventCall);
  // A missing or too short record is left untouched, and the answer is still success. The test
  // also keeps size - kHead from wrapping below zero.
  if (filter == nullptr || size < kHead) return DOCUMENTEVENT_SUCCESS;
  filter->cElementsReturned = 0;
  // Never past the places the caller offers, nor past the bytes it handed over.
  const size_t places = std::min<size_t>(filter->cElementsAllocated, (size - kHead) / sizeof(DWORD));
  UINT needed = 0;
  for (const FilterRow& row : kFilterRows) {
    if (!IsWanted(row, pdlKind)) continue;
    if (filter->cElementsReturned < places) {
      // The record is declared with one place; the caller's buffer has the others.
      const DWORD code = static_cast<DWORD>(row.event);
      std::memcpy(reinterpret_cast<BYTE*>(filter) + kHead +
                      size_t{filter->cElementsReturned} * sizeof(DWORD),
                  &code, sizeof code);
      ++filter->cElementsReturned;
    }
    // Counted even when there is no place left, so the caller learns the full number. For PScript
    // without the mutex, 4 places give 4 returned and 7 needed.
    ++needed;
  }
  filter->cElementsNeeded = needed;
  return DOCUMENTEVENT_SUCCESS;
}

// The keyword is looked up with a star and a colon around it, "X" as "*X:". Only the exact text
// "True" counts; a failed lookup is false.
bool IsModelKeywordTrue(Qvpf::IDeviceModelMgr* manager, const std::string& name) {
  if (manager == nullptr) return false;
  std::string value;
  if (manager->GetKeywordString("*" + name + ":", value) != S_OK) return false;
  return value == "True";
}
