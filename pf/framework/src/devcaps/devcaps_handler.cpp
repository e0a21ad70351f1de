// pf/framework/src/devcaps/devcaps_handler.cpp - the capability handler and the answering protocol
// An unbound answer comes from the store (stored tier, then recent tier) or not at all; a
// bound one is computed and written as the user's stored copy or the recent entry.
#include "qvpf/devcaps_handler.h"

#include "devcaps_classes.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/environment.h"

#include "win/gdi.h"

#include <cstring>
#include <new>

namespace Qvpf {
namespace {

// The three paper lists depend on the spooler's forms as well as on the model, so a stored copy of
// them also has to pass a forms check before TryStored may use it.
bool CapsIsPaperIndex(WORD index) {
  return index == DC_PAPERS || index == DC_PAPERSIZE || index == DC_PAPERNAMES;
}

}  // namespace

// --- CDevCaps -------------------------------------------------------------------------

bool CDevCaps::Answer(WORD index, bool bound, void* output, DWORD old, DWORD* result) {
  // For a query that does not use the cache, the base TryStored computes and stores instead of
  // reading, so true here can also mean a fresh result. Overrides may refuse first, and then the
  // steps below decide.
  if (TryStored(index, output, old, result, bound)) return true;
  if (UseCache(bound)) {
    std::u16string name;
    // A query served from the cache ends here either way: if the recent entry is missing or no
    // longer recent it gets no answer, and Compute is not run for it.
    if (!GetStoreName(index, name) || !m_store->IsUserEntryRecent(name)) return false;
    return ReadRecent(index, output, result);
  }
  // Reached when the query bypasses the cache and nothing was stored for it, for instance because
  // ComputeAndStore keeps its default. The result then goes to the recent entry, and a failed
  // write does not spoil the answer.
  if (!Compute(index, output, old, result)) return false;
  if (m_store != nullptr) WriteRecent(index, output, *result);
  return true;
}

// Returns true when no refresh was needed as well as when one succeeded. The computed value is
// dropped, since only the stored copy matters here: kind 1 goes to the printer's entry, kind 2 to
// the user's.
bool CDevCaps::Refresh(WORD index, int kind, bool onlyIfChanged) {
  if (onlyIfChanged && !NeedsRefresh(index, kind)) return true;
  DWORD result = 0;
  return ComputeAndStore(index, nullptr, 0, &result, kind);
}

// The default false means "not kept in the stored tier". It makes TryStored fail for a bound
// query, which sends Answer on to Compute.
bool CDevCaps::ComputeAndStore(WORD, void*, DWORD, DWORD*, int) { return false; }

bool CDevCaps::GetStoreName(WORD, std::u16string&) const { return false; }

DWORD CDevCaps::GetDataSize(WORD, DWORD) const { return 0; }

bool CDevCaps::ReadRecent(WORD index, void* output, DWORD* result) {
  std::u16string name;
  if (m_store == nullptr || !GetStoreName(index, name)) return false;
  DWORD count = 0;
  // The size of the stored array follows from its count, read first. A count is answered
  // only where its list would be: the caller sizes the buffer of its next query by it.
  if (!m_store->ReadUserEntry(name, nullptr, 0, &count)) return false;
  const DWORD size = GetDataSize(index, count);
  if (size != 0 && !m_store->UserDataFits(name, size)) return false;
  // No buffer length is passed in, so the caller's buffer must already hold the stored count of
  // elements. With five entries of DC_PAPERS that is 5 * 2 = 10 bytes.
  if (output != nullptr && size != 0 &&
      !m_store->ReadUserEntry(name, static_cast<BYTE*>(output), size, &count))
    return false;
  *result = count;
  return true;
}

bool CDevCaps::TryStored(WORD index, void* output, DWORD old, DWORD* result, bool bound) {
  if (!UseCache(bound)) return ComputeAndStore(index, output, old, result, 2);
  std::u16string name;
  if (!GetStoreName(index, name)) return false;
  name += u"_LONGTIME";
  std::u16string userKey;
  DWORD count = 0;
  BYTE* buffer = static_cast<BYTE*>(output);
  // The user key selects the tier, and there is no fallback between the two. Once a key is
  // obtained, a missing or invalid user copy makes the call fail even if the printer's entry could
  // answer.
  if (m_store->GetUserPrinterKey(userKey)) {
    if (!m_store->IsUserCopyValid(userKey, name, CapsIsPaperIndex(index))) return false;
    if (!m_store->ReadUserEntry(name, nullptr, 0, &count)) return false;
    const DWORD size = GetDataSize(index, count);
    if (size != 0 && !m_store->UserDataFits(name, size)) return false;
    if (buffer != nullptr && size != 0 && !m_store->ReadUserEntry(name, buffer, size, &count))
      return false;
  } else {
    // Forms may have been added or removed since the printer's entry was written, so the paper
    // lists are refused unless the forms are unchanged. Other capabilities skip this test.
    if (CapsIsPaperIndex(index) && !m_store->IsFormsUnchanged()) return false;
    if (!m_store->ReadPrinterEntry(name, nullptr, 0, &count)) return false;
    const DWORD size = GetDataSize(index, count);
    if (size != 0 && !m_store->PrinterDataFits(name, size)) return false;
    if (buffer != nullptr && size != 0 && !m_store->ReadPrinterEntry(name, buffer, size, &count))
      return false;
  }
  *result = count;
  return true;
}

bool CDevCaps::WriteRecent(WORD index, const void* output, DWORD result) {
  std::u16string name;
  if (m_store == nullptr || !GetStoreName(index, name)) return false;
  const DWORD size = GetDataSize(index, result);
  // The size of one element tells a list from a plain value. An empty DC_PAPERS list has size 0
  // but element size 2, so it is not written. A plain value has size 0 in both cases and passes,
  // because its answer is the count itself.
  if (output != nullptr && size == 0 && GetDataSize(index, 1) != 0) return false;
  // A count-only query of a list keeps the entry's time.
  const bool stamp = output != nullptr || m_resultCode != kDevCapsReplaceCore;
  const BYTE* data = size != 0 ? static_cast<const BYTE*>(output) : nullptr;
  return m_store->WriteUserEntry(name, data, data != nullptr ? size : 0, result, stamp);
}

bool CDevCaps::WriteStored(WORD index, const void* data, DWORD count, int kind) {
  if (m_store == nullptr) return false;
  const DWORD size = GetDataSize(index, count);
  // Bytes without a size are refused, so a caller with an empty list must pass null to have its
  // zero count stored.
  if (data != nullptr && size == 0) return false;
  std::u16string name;
  if (!GetStoreName(index, name)) return false;
  name += u"_LONGTIME";
  const BYTE* bytes = static_cast<const BYTE*>(data);
  // The stamp follows only a successful write, so a failed write never marks the old data as
  // fresh. The same order holds for the user's copy below.
  if (kind == 1) {
    return m_store->WritePrinterEntry(name, bytes, size, count, false) &&
           m_store->StampPrinterEntry(name);
  }
  if (kind == 2) {
    return m_store->WriteUserEntry(name, bytes, size, count, false) &&
           m_store->StampUserEntry(name);
  }
  return false;
}

bool CDevCaps::NeedsRefresh(WORD, int) { return IsFlagOn("CapsOtherChanged"); }

// A missing manager, a failed read and any value other than exactly "On" all count as off.
bool CDevCaps::IsFlagOn(const char* feature) {
  std::string value;
  return m_manager != nullptr && m_manager->GetOptionString(feature, value) == S_OK &&
         value == "On";
}

// --- CDevCaps_Handler -----------------------------------------------------------------

CDevCaps_Handler::CDevCaps_Handler(IDeviceModelMgr* manager, bool isPS, HANDLE printer,
                                   int stampPrinterEntries)
    : m_manager(manager),
      m_isPS(isPS),
      m_printer(printer),
      m_store(std::make_unique<CDevCapsCache>(printer, stampPrinterEntries != 0)) {}

// Defined here because destroying the unique_ptr members needs their complete types, which this
// file includes.
CDevCaps_Handler::~CDevCaps_Handler() = default;

// One object serves a whole family of indices, so DC_PAPERS, DC_PAPERSIZE and DC_PAPERNAMES share
// one built list. The returned pointer belongs to m_caps and stays valid when the vector grows,
// since the vector holds unique_ptrs. Null means that the index has no capability here.
CDevCaps* CDevCaps_Handler::FindOrCreate(WORD index) {
  for (const auto& caps : m_caps)
    if (caps->IsIndex(index)) return caps.get();
  CDevCapsCache* s = m_store.get();
  // The object keeps the manager that is current now. A derived handler that swaps m_manager must
  // do so before the first capability is created, as CDevCaps_HandlerForDevice does in its
  // constructor.
  IDeviceModelMgr* m = m_manager;
  std::unique_ptr<CDevCaps> made;
  switch (index) {
    case DC_PAPERS:
    case DC_PAPERSIZE:
    case DC_PAPERNAMES:
      if (m_isPS) {
        made = std::make_unique<CDevCap_PaperCaps_PS>(m, s, m_printer);
      } else {
        made = std::make_unique<CDevCap_PaperCaps_Uni>(m, s, m_printer);
      }
      break;
    case DC_MINEXTENT:
    case DC_MAXEXTENT: made = std::make_unique<CDevCap_xxxExtentCaps>(m, s); break;
    case DC_BINS:
    case DC_BINNAMES: made = std::make_unique<CDevCap_InputBinCaps>(m, s, m_printer); break;
    case DC_DUPLEX: made = std::make_unique<CDevCap_Duplex>(m, s); break;
    case DC_ENUMRESOLUTIONS: made = std::make_unique<CDevCap_EnumResolutions>(m, s); break;
    case DC_TRUETYPE: made = std::make_unique<CDevCap_TrueType>(m); break;
    case DC_ORIENTATION: made = std::make_unique<CDevCap_OrientationCaps>(m); break;
    case DC_COLLATE:
      if (m_isPS) {
        made = std::make_unique<CDevCap_CollateCaps_PS>(m);
      } else {
        made = std::make_unique<CDevCap_CollateCaps>(m);
      }
      break;
    case DC_STAPLE: made = std::make_unique<CDevCap_Staple>(m, s); break;
    case DC_COLORDEVICE:
      if (!m_isPS) made = std::make_unique<CDevCap_ColorDevice>(m, s);
      break;
    case DC_NUP: made = std::make_unique<CDevCap_NupCaps>(m); break;
    default: break;
  }
  if (!made) return nullptr;
  m_caps.push_back(std::move(made));
  return m_caps.back().get();
}

bool CDevCaps_Handler::Answer(bool bound, WORD index, void* output, DWORD old, DWORD* result) {
  CDevCaps* caps = FindOrCreate(index);
  return caps != nullptr && result != nullptr && caps->Answer(index, bound, output, old, result);
}

HRESULT CDevCaps_Handler::Refresh(const WORD* indices, DWORD count, int kind, int onlyIfChanged) {
  for (DWORD i = 0; indices != nullptr && i < count; ++i) {
    if (!IsPluginDeviceCapability(indices[i], m_isPS)) continue;
    if (CDevCaps* caps = FindOrCreate(indices[i]))
      caps->Refresh(indices[i], kind, onlyIfChanged != 0);
  }
  // The flags are cleared only after the loop, because each capability reads them in NeedsRefresh;
  // clearing them earlier would make later indices look unchanged. Failures of single refreshes
  // are not reported.
  if (onlyIfChanged != 0) ResetChangeFlags();
  return S_OK;
}

void CDevCaps_Handler::ResetChangeFlags() {
  if (m_manager == nullptr) return;
  for (const char* flag : kCapsChangeFlags) m_manager->SetOptionString(flag, "Off");
}

// Tests the model's flags first and the spooler's forms last. With a null manager only the forms
// decide.
bool CDevCaps_Handler::IsDeviceChanged(HANDLE printer, IDeviceModelMgr* manager) {
  for (const char* flag : kCapsChangeFlags) {
    std::string value;
    if (manager != nullptr && manager->GetOptionString(flag, value) == S_OK && value == "On")
      return true;
  }
  CDevCapsCache store(printer, true);
  return !store.IsFormsUnchanged();
}

void RefreshCapabilitiesAfterSheet(IDeviceModelMgr* manager, bool isPS, HANDLE printer, int origin,
                                   bool mayChange) {
  // One index per family is enough where a refresh writes the whole family: DC_PAPERS stores all
  // three paper lists and DC_MAXEXTENT stores both extents. The count passed to Refresh below must
  // match this array.
  static constexpr WORD kSheetRefresh[] = {DC_PAPERS,  DC_BINS,   DC_MAXEXTENT,
                                           DC_COLLATE, DC_DUPLEX, DC_STAPLE};
  std::unique_ptr<CDevCaps_Handler> handler;
  int kind = 1;
  // Origins 0 and 1 refresh the printer's entries with kind 1, and origin 2 the user's copy with
  // kind 2. Only origin 0 leaves early when nothing changed, before a second model is built.
  if (origin == 0) {
    if (!mayChange || !CDevCaps_Handler::IsDeviceChanged(printer, manager)) return;
    handler = std::make_unique<CDevCaps_HandlerForDevice>(manager, isPS, printer);
  } else if (origin == 1) {
    handler = std::make_unique<CDevCaps_Handler>(manager, isPS, printer, 0);
  } else if (origin == 2) {
    handler = std::make_unique<CDevCaps_Handler>(manager, isPS, printer, 1);
    kind = 2;
  } else {
    return;
  }
  handler->Refresh(kSheetRefresh, 6, kind, 1);
  // The device sheet's handler resets the flags of its own model: the sheet's go too.
  if (origin == 0 && handler->GetManager() != manager)
    for (const char* flag : kCapsChangeFlags) manager->SetOptionString(flag, "Off");
}

}  // namespace Qvpf
