// twain/src/dll_control.cpp - CDllControl and its four role classes
// A role binds the first "*.dll" of the data source's folder that exports every required
// entry point of its set; a missing library or entry point gives the fixed answers the
// callers rely on.

#include "qvtwain/dll_control.h"

#include "qvtwain/data_source.h"  // ModuleFolder
#include "qvtwain/ds_text.h"
#include "qvtwain/trace.h"
#include "win/file.h"
#include "win/module.h"
#include "win/resource.h"
#include "win/text.h"

#include <string>

namespace dllcontrol_detail {

// Wraps four kinds of helper DLL behind ordinary methods. EntryPoints pairs export names with the
// member pointers they fill, and slotOf lets pointers of different function types share one list
// of void**. A wrapper first calls Ensure, which searches the folder if nothing is bound yet, and
// then calls its pointer or returns its fallback. A failed search is not remembered, so the next
// wrapper call searches again. When Unload or a rejected candidate lets a library go, the pointers
// are cleared, so the wrappers do not call unloaded code.
template <typename F>
void** slotOf(F*& fn) {
  return reinterpret_cast<void**>(&fn);
}

}  // namespace dllcontrol_detail

using dllcontrol_detail::slotOf;

// Appends full paths in the order the file system returns them, and that order decides which
// library is tried first. Entries already in list stay.
void ListModuleFolderDlls(HMODULE module, std::vector<std::u16string>& list) {
  std::u16string folder = ModuleFolder(module);
  if (folder.empty()) return;
  WIN32_FIND_DATAW data{};
  HANDLE search = FindFirstFileW((folder + u"*.dll").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      list.push_back(folder + data.cFileName);
  } while (FindNextFileW(search, &data));
  FindClose(search);
}

// Frees the library whatever m_loadCount says. The pointers are not cleared, because EntryPoints
// belongs to the role classes, whose part of the object is already gone.
CDllControl::~CDllControl() {
  if (m_hModule != nullptr) FreeLibrary(m_hModule);
}

void CDllControl::ClearEntryPoints() {
  for (auto& e : EntryPoints()) *e.slot = nullptr;
}

// Loads the candidates one after another, so a search also runs the start-up code of libraries it
// then rejects. Returns 0 when one is bound and -1 when none fits.
int CDllControl::BindFirstOfFolder(HMODULE module) {
  std::vector<std::u16string> paths;
  ListModuleFolderDlls(module, paths);
  for (const auto& path : paths) {
    HMODULE lib = LoadLibraryW(path.c_str());
    if (lib == nullptr) continue;
    bool complete = true;
    // The loop runs on after a missing name, so every slot is overwritten. An optional name may
    // stay null: a device library without IsReserved still counts as complete.
    for (auto& e : EntryPoints()) {
      *e.slot = reinterpret_cast<void*>(GetProcAddress(lib, e.name));
      if (*e.slot == nullptr && !e.optional) complete = false;
    }
    if (complete) {
      m_hModule = lib;
      m_loadCount = 1;
      TraceInfo(BoundFormat(), WideToAnsi(path).c_str());
      return 0;
    }
    ClearEntryPoints();
    FreeLibrary(lib);
  }
  return -1;
}

// A repeated call succeeds without raising m_loadCount; COEMControl::Load counts its uses instead.
int CDllControl::Load(HMODULE module) {
  if (m_hModule != nullptr) return 0;
  return BindFirstOfFolder(module);
}

// The library was loaded once however often it was counted, so it is freed once, when
// the last use ends.
int CDllControl::Unload() {
  if (m_hModule == nullptr) return 0;
  // With a count of 3, two calls just lower it and the third frees the library. A wrapper called
  // after that binds again through Ensure.
  if (--m_loadCount > 0) return 0;
  FreeLibrary(m_hModule);
  m_hModule = nullptr;
  m_loadCount = 0;
  ClearEntryPoints();
  return 0;
}

// The wrappers test their own pointer rather than this result, since an optional entry can be null
// although a library is bound.
bool CDllControl::Ensure() {
  if (m_hModule == nullptr) Load(m_hSearchModule);
  return m_hModule != nullptr;
}

// Device library.

std::vector<CDllControl::EntryPoint> CDeviceControl::EntryPoints() {
  // The third field marks an optional export. With false, a library lacking the name is rejected
  // as a whole, so a new required row narrows which libraries can be bound.
  return {{"ScannerOpen", slotOf(m_ScannerOpen), false},
          {"ScannerClose", slotOf(m_ScannerClose), false},
          {"DocumentInFeeder", slotOf(m_DocumentInFeeder), false},
          {"StartScan", slotOf(m_StartScan), false},
          {"EndScan", slotOf(m_EndScan), false},
          {"EndWait", slotOf(m_EndWait), false},
          {"GetImage", slotOf(m_GetImage), false},
          {"GetImageBlockSize", slotOf(m_GetImageBlockSize), false},
          {"GetScannerEvent", slotOf(m_GetScannerEvent), false},
          {"GetScannerEventExOption", slotOf(m_GetScannerEventExOption), false},
          {"ReserveUnit", slotOf(m_ReserveUnit), false},
          {"IsReserved", slotOf(m_IsReserved), true},
          {"SetLocale", slotOf(m_SetLocale), false},
          {"GetItemFromId", slotOf(m_GetItemFromId), false},
          {"AddItem", slotOf(m_AddItem), false}};
}

// Answers -1 without a library, where ScannerClose and StartScan answer -2. OpenDS waits only on
// -4, so it reports this at once instead of retrying.
int CDeviceControl::ScannerOpen(HMODULE module, LPCWSTR sti, LPCWSTR address, int usb,
                                int* backSide, LPCWSTR identity, int useGlobalIdentity,
                                int* adfUnit) {
  Ensure();
  if (m_ScannerOpen == nullptr) return -1;
  return m_ScannerOpen(module, sti, address, usb, backSide, identity, useGlobalIdentity, adfUnit);
}

int CDeviceControl::ScannerClose() {
  Ensure();
  return m_ScannerClose != nullptr ? m_ScannerClose() : -2;
}

int CDeviceControl::DocumentInFeeder(int* count) {
  Ensure();
  return m_DocumentInFeeder != nullptr ? m_DocumentInFeeder(count) : -2;
}

int CDeviceControl::StartScan(DsDeviceParameters* p) {
  Ensure();
  return m_StartScan != nullptr ? m_StartScan(p) : -2;
}

int CDeviceControl::EndScan(int flag, DsDeviceParameters* p) {
  Ensure();
  return m_EndScan != nullptr ? m_EndScan(flag, p) : -2;
}

void CDeviceControl::EndWait() {
  Ensure();
  if (m_EndWait != nullptr) m_EndWait();
}

// When the fallback -2 comes back, neither buffer nor bytes has been written, so the result has to
// be tested first.
int CDeviceControl::GetImage(BYTE* buffer, int* bytes, DsDeviceParameters* p, ProgressCallback cb) {
  Ensure();
  return m_GetImage != nullptr ? m_GetImage(buffer, bytes, p, cb) : -2;
}

int CDeviceControl::GetImageBlockSize(DsDeviceParameters* p) {
  Ensure();
  return m_GetImageBlockSize != nullptr ? m_GetImageBlockSize(p) : -2;
}

int CDeviceControl::GetScannerEvent(BYTE* record) {
  Ensure();
  return m_GetScannerEvent != nullptr ? m_GetScannerEvent(record) : -2;
}

int CDeviceControl::GetScannerEventExOption(BYTE* record) {
  Ensure();
  return m_GetScannerEventExOption != nullptr ? m_GetScannerEventExOption(record) : -2;
}

int CDeviceControl::ReserveUnit(DsDeviceParameters* p) {
  Ensure();
  return m_ReserveUnit != nullptr ? m_ReserveUnit(p) : -2;
}

// The -2 can also come from a bound library, because this export is optional; reserved then keeps
// its old value.
int CDeviceControl::IsReserved(int* reserved) {
  Ensure();
  return m_IsReserved != nullptr ? m_IsReserved(reserved) : -2;
}

void CDeviceControl::SetLocale(LPCWSTR locale) {
  Ensure();
  if (m_SetLocale != nullptr) m_SetLocale(locale);
}

DsCapabilityItem* CDeviceControl::GetItemFromId(TW_UINT16 cap) {
  Ensure();
  return m_GetItemFromId != nullptr ? m_GetItemFromId(cap) : nullptr;
}

// The fallback is 0 here, not -2, and item has then not been passed on.
int CDeviceControl::AddItem(DsCapabilityItem* item) {
  Ensure();
  return m_AddItem != nullptr ? m_AddItem(item) : 0;
}

// Colour-filter library.

std::vector<CDllControl::EntryPoint> CColorFilterControl::EntryPoints() {
  return {{"ImageProcessingTwain", slotOf(m_ImageProcessingTwain), false},
          {"ImageReduceEnlarge", slotOf(m_ImageReduceEnlarge), false},
          {"GetDefaultThreshold", slotOf(m_GetDefaultThreshold), false},
          {"SaveImageFile", slotOf(m_SaveImageFile), false},
          {"MakeGammaTable", slotOf(m_MakeGammaTable), false}};
}

int CColorFilterControl::ImageProcessingTwain(void* record) {
  Ensure();
  return m_ImageProcessingTwain != nullptr ? m_ImageProcessingTwain(record) : 0;
}

int CColorFilterControl::ImageReduceEnlarge(void* record) {
  Ensure();
  return m_ImageReduceEnlarge != nullptr ? m_ImageReduceEnlarge(record) : 0;
}

// Gives 255 without a library, so the caller receives a threshold rather than an error code.
int CColorFilterControl::GetDefaultThreshold() {
  Ensure();
  return m_GetDefaultThreshold != nullptr ? m_GetDefaultThreshold() : 255;
}

// Without a library table keeps its old content, and nothing tells the caller so.
void CColorFilterControl::MakeGammaTable(BYTE* table, int midtone, int shadow, int highlight,
                                         int low, int high) {
  Ensure();
  if (m_MakeGammaTable != nullptr) m_MakeGammaTable(table, midtone, shadow, highlight, low, high);
}

// Resource library.

std::vector<CDllControl::EntryPoint> CResourceControl::EntryPoints() {
  // This one export identifies the resource library; bitmaps and cursors are then loaded from the
  // same module.
  return {{"GetResolutionIconId", slotOf(m_GetResolutionIconId), false}};
}

int CResourceControl::GetResolutionIconId(double dpi) {
  Ensure();
  return m_GetResolutionIconId != nullptr ? m_GetResolutionIconId(dpi) : 0;
}

// The caller owns the bitmap and releases it with DeleteObject. Null comes back when no library is
// bound or the name is not found.
HBITMAP CResourceControl::LoadResourceBitmap(LPCWSTR name) {
  Ensure();
  return m_hModule != nullptr ? LoadBitmapW(m_hModule, name) : nullptr;
}

HCURSOR CResourceControl::LoadResourceCursor(int cursorId) {
  Ensure();
  if (m_hModule == nullptr) return nullptr;
  // LR_SHARED leaves the cursor with the system, so the caller must not destroy it. Zero sizes
  // with LR_DEFAULTSIZE select the system's cursor size.
  return static_cast<HCURSOR>(LoadImageW(m_hModule,
                                         MAKEINTRESOURCEW(static_cast<ULONG_PTR>(cursorId)),
                                         IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

// OEM library.

std::vector<CDllControl::EntryPoint> COEMControl::EntryPoints() {
  // The strings must match the exports letter for letter, odd spellings included, since
  // GetProcAddress compares them exactly.
  return {{"GetStiDeviceNameW", slotOf(m_GetStiDeviceNameW), false},
          {"GetRegistoryNameW", slotOf(m_GetRegistoryNameW), false},
          {"GetRegistoryGuideNameW", slotOf(m_GetRegistoryGuideNameW), false},
          {"GetTwaintNameW", slotOf(m_GetTwaintNameW), false},
          {"GetTwaintNameA", slotOf(m_GetTwaintNameA), false},
          {"GetManufacturerA", slotOf(m_GetManufacturerA), false},
          {"GetProductFamilyA", slotOf(m_GetProductFamilyA), false},
          {"GetDeviceColorProfileA", slotOf(m_GetDeviceColorProfileA), false},
          {"VersionDialog", slotOf(m_VersionDialog), false},
          {"SetCIWindow", slotOf(m_SetCIWindow), false},
          {"GetPreviewButtonState", slotOf(m_GetPreviewButtonState), false},
          {"GetFavoritesLength", slotOf(m_GetFavoritesLength), false},
          {"GetOEMInfo", slotOf(m_GetOEMInfo), false},
          {"GetAppPath", slotOf(m_GetAppPath), false},
          {"GetDialogTitle", slotOf(m_GetDialogTitle), false},
          {"Open", slotOf(m_Open), false}};
}

// Uses are counted, so each successful Load needs its own Unload before the library is freed. A
// failed search returns -1 and counts nothing.
int COEMControl::Load(HMODULE module) {
  if (m_loadCount > 0) {
    // Already bound: count the use; Open ran at the binding.
    ++m_loadCount;
    return 0;
  }
  if (BindFirstOfFolder(module) != 0) return -1;
  m_loadCount = 1;
  if (m_Open != nullptr) m_Open(module);
  return 0;
}

namespace dllcontrol_detail {

// The two overloads let QV_OEM_TEXT serve wide and ANSI buffers alike. A null buffer or a size of
// 0 or less is left alone.
void clearText(LPWSTR buffer, int size) {
  if (buffer != nullptr && size > 0) buffer[0] = 0;
}
void clearText(LPSTR buffer, int size) {
  if (buffer != nullptr && size > 0) buffer[0] = 0;
}

}  // namespace dllcontrol_detail

// size counts characters. The buffer is emptied first, so a missing library yields an empty text,
// and its last element is zeroed afterwards, so a text that fills it still ends: with size 260,
// index 0 is cleared before the call and index 259 after it.
#define QV_OEM_TEXT(name, type)                              \
  void COEMControl::name(type buffer, int size) {            \
    Ensure();                                                \
    dllcontrol_detail::clearText(buffer, size);              \
    if (m_##name != nullptr) m_##name(buffer, size);         \
    if (buffer != nullptr && size > 0) buffer[size - 1] = 0; \
  }
QV_OEM_TEXT(GetStiDeviceNameW, LPWSTR)
QV_OEM_TEXT(GetRegistoryNameW, LPWSTR)
QV_OEM_TEXT(GetRegistoryGuideNameW, LPWSTR)
QV_OEM_TEXT(GetDialogTitle, LPWSTR)
QV_OEM_TEXT(GetAppPath, LPWSTR)
QV_OEM_TEXT(GetTwaintNameA, LPSTR)
QV_OEM_TEXT(GetManufacturerA, LPSTR)
QV_OEM_TEXT(GetProductFamilyA, LPSTR)
QV_OEM_TEXT(GetDeviceColorProfileA, LPSTR)
#undef QV_OEM_TEXT

int COEMControl::GetOEMInfo(BYTE* buffer, int size) {
  // Unlike the text functions, this does not clear the buffer; without a library it returns 0 and
  // the old bytes remain.
  Ensure();
  return m_GetOEMInfo != nullptr ? m_GetOEMInfo(buffer, size) : 0;
}

int COEMControl::GetFavoritesLength() {
  Ensure();
  return m_GetFavoritesLength != nullptr ? m_GetFavoritesLength() : 24;
}

int COEMControl::SetCIWindow(HWND control) {
  Ensure();
  return m_SetCIWindow != nullptr ? m_SetCIWindow(control) : 0;
}

// version must hold four parts, in the order GetModuleFileVersion fills them. Without a library no
// dialog appears.
void COEMControl::VersionDialog(HWND owner, const WORD version[4], BOOL rtl) {
  Ensure();
  if (m_VersionDialog != nullptr)
    m_VersionDialog(owner, version[0], version[1], version[2], version[3], rtl, 0);
}
