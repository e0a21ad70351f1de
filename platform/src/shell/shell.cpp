// platform/src/shell/shell.cpp - clipboard format names, media, the user's rights, a data
// object of one format, and the shell opening a device's property sheet

#include "win/shlobj.h"

#include "common/text.h"
#include "host/shell.h"
#include "host/window.h"
#include "win/memory.h"
#include "win/module.h"
#include "win/user.h"
#include "com/single_interface.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// State of the shell functions, guarded by lock. formats only grows, and the numbers given out
// depend on that.
struct ShellState {
  std::mutex lock;
  std::map<std::u16string, UINT> formats;  // folded name -> number
  bool admin = true;
  std::vector<UINT> ownerMessages;
};

// The state is not deleted, so a window procedure or library that runs late in the exit still
// finds it.
ShellState& shellState() {
  static auto* s = new ShellState;
  return *s;
}

// Format numbers stay across resets, as the window station keeps them.
const bool kShellResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(shellState().lock);
  shellState().admin = true;
  shellState().ownerMessages.clear();
});

// Offers one block of bytes under one clipboard format. getData scripts the answer of GetData:
// anything but S_OK is returned as it is, so a caller's error path can be tried.
class OneFormatDataObject final : public qv::SingleInterface<IDataObject, IID_IDataObject> {
 public:
  OneFormatDataObject(UINT format, std::vector<uint8_t> bytes, HRESULT getData)
      : m_format(format), m_bytes(std::move(bytes)), m_getData(getData) {}

  // Hands out a fresh copy on each call. With pUnkForRelease null the block belongs to the caller,
  // who frees it with ReleaseStgMedium.
  HRESULT GetData(FORMATETC* f, STGMEDIUM* m) override {
    if (f == nullptr || m == nullptr) return E_INVALIDARG;
    if (m_getData != S_OK) return m_getData;
    if (f->cfFormat != m_format || f->dwAspect != DVASPECT_CONTENT || f->lindex != -1)
      return DV_E_FORMATETC;
    // tymed is a set of bits, so a caller that accepts several media is served as long as HGLOBAL
    // is among them.
    if ((f->tymed & TYMED_HGLOBAL) == 0) return DV_E_TYMED;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, m_bytes.size());
    if (block == nullptr) return E_OUTOFMEMORY;
    // Without bytes there is nothing to copy, and locking a block of size zero need not give an
    // address.
    if (!m_bytes.empty()) {
      std::memcpy(GlobalLock(block), m_bytes.data(), m_bytes.size());
      GlobalUnlock(block);
    }
    m->tymed = TYMED_HGLOBAL;
    m->hGlobal = block;
    m->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  // Compares the format alone. The aspect, index and medium are checked in GetData, which can
  // therefore still refuse after an S_OK here.
  HRESULT QueryGetData(FORMATETC* f) override {
    return f != nullptr && f->cfFormat == m_format ? S_OK : DV_E_FORMATETC;
  }
  HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

 private:
  // Private, so outside code cannot delete the object or place it on the stack; its holders let go
  // of it with Release.
  ~OneFormatDataObject() = default;
  UINT m_format;
  std::vector<uint8_t> m_bytes;
  HRESULT m_getData;
};

constexpr char16_t kOwnerClass[] = u"QvShellPropertyWindow";

// Notes what property pages send to their parent. WM_CLOSE is swallowed, so the window stays until
// openDeviceProperties destroys it.
LRESULT CALLBACK OwnerProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CLOSE || msg >= WM_USER) {
    std::lock_guard<std::mutex> g(shellState().lock);
    shellState().ownerMessages.push_back(msg);
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

// Creates the parent window of the property sheet without showing it. The caller must destroy it.
HWND makeOwner() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = OwnerProc;
  wc.lpszClassName = kOwnerClass;
  RegisterClassExW(&wc);  // again after a reset; an existing class is kept
  return CreateWindowExW(0, kOwnerClass, u"Scanners and Cameras", WS_OVERLAPPEDWINDOW, 0, 0, 400,
                         300, nullptr, nullptr, nullptr, nullptr);
}

std::u16string guidText(const GUID& g) {
  // The text of a GUID with its braces has 38 characters and a null, so 40 is enough.
  WCHAR text[40];
  StringFromGUID2(g, text, 40);
  return text;
}

// Reads the default value of a key under HKEY_CLASSES_ROOT. A missing key, a missing value,
// another type than REG_SZ and a text that does not fit all give an empty string.
std::u16string regDefault(const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  WCHAR text[1024] = {};
  // One character less than the buffer is offered, so the zeroed last one closes the text even if
  // the stored value has no null.
  DWORD size = sizeof text - sizeof(WCHAR), type = 0;
  const LSTATUS r =
      RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS || type != REG_SZ) return {};
  return text;
}

using DllGetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
using DllCanUnloadNowFn = HRESULT (*)();

// Reached through the LPARAM of AddPages. added runs on over all handlers, so the pages of one
// handler are the difference before and after its call.
struct PageCollector {
  std::vector<HPROPSHEETPAGE> pages;
  int added = 0;
};

// Called back by a handler for each page. FALSE tells the handler that the page was not taken,
// which happens for a null page and once 64 pages are held.
BOOL CALLBACK addPage(HPROPSHEETPAGE page, LPARAM lp) {
  auto* c = reinterpret_cast<PageCollector*>(lp);
  if (page == nullptr || c->pages.size() >= 64) return FALSE;
  c->pages.push_back(page);
  ++c->added;
  return TRUE;
}

}  // namespace

// The same name in any case gives the same number, since the folded name is the key. 0 reports
// failure.
UINT RegisterClipboardFormatW(LPCWSTR lpszFormat) {
  if (lpszFormat == nullptr || lpszFormat[0] == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& s = shellState();
  std::lock_guard<std::mutex> g(s.lock);
  auto [at, added] = s.formats.try_emplace(qv::folded(lpszFormat), 0);
  // The size already includes the new entry, hence the minus one: the first name gets 0xC000, the
  // second 0xC001.
  if (added) at->second = static_cast<UINT>(0xC000 + s.formats.size() - 1);
  return at->second;
}

// When pUnkForRelease is set, the medium belongs to that object and releasing it is enough;
// freeing the block as well would free it twice. Afterwards the structure is empty, so a second
// call does nothing.
void ReleaseStgMedium(STGMEDIUM* pmedium) {
  if (pmedium == nullptr) return;
  if (pmedium->pUnkForRelease != nullptr)
    pmedium->pUnkForRelease->Release();
  else if (pmedium->tymed == TYMED_HGLOBAL && pmedium->hGlobal != nullptr)
    GlobalFree(pmedium->hGlobal);
  pmedium->tymed = TYMED_NULL;
  pmedium->hGlobal = nullptr;
  pmedium->pUnkForRelease = nullptr;
}

BOOL IsUserAnAdmin() {
  std::lock_guard<std::mutex> g(shellState().lock);
  return shellState().admin ? TRUE : FALSE;
}

namespace host {

void setUserIsAdmin(bool admin) {
  std::lock_guard<std::mutex> g(shellState().lock);
  shellState().admin = admin;
}

IDataObject* makeDataObject(std::u16string_view format, std::vector<uint8_t> bytes,
                            HRESULT getData) {
  // The view need not end with a null, which RegisterClipboardFormatW needs, so the name is copied
  // first.
  const std::u16string name(format);
  return new OneFormatDataObject(RegisterClipboardFormatW(name.c_str()), std::move(bytes), getData);
}

// Lays the names out as UTF-16, each closed by a null, with one more null at the end. "A" and "B"
// give A, 0, B, 0, 0: five units, ten bytes. An empty list gives the last null alone.
std::vector<uint8_t> itemNamesList(const std::vector<std::u16string>& names) {
  std::u16string all;
  for (const auto& n : names) {
    all += n;
    all += u'\0';
  }
  all += u'\0';
  std::vector<uint8_t> bytes(all.size() * 2);
  std::memcpy(bytes.data(), all.data(), bytes.size());
  return bytes;
}

// Plays the shell's part for one device: loads the property sheet handlers registered for its
// class, lets each add its pages, shows the sheet and then tries to unload the libraries. A
// handler that fails is noted in its result and does not stop the others.
ShellSheetResult openDeviceProperties(const ShellSheetRequest& request) {
  ShellSheetResult result;
  {
    std::lock_guard<std::mutex> g(shellState().lock);
    shellState().ownerMessages.clear();
  }
  // S_FALSE, for COM already started on this thread, counts as success and needs its own
  // CoUninitialize. A failed start must not be balanced by one.
  const bool comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  const std::u16string handlersKey =
      u"CLSID\\" + guidText(request.deviceClass) + u"\\shellex\\PropertySheetHandlers";
  PageCollector collector;
  std::vector<std::pair<size_t, HMODULE>> libraries;  // handler index, library
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, handlersKey.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    for (DWORD i = 0;; ++i) {
      WCHAR name[256];
      DWORD chars = 256;
      if (RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        break;
      ShellHandlerResult h;
      // A subkey whose name is not a CLSID is passed over and leaves no entry in the results.
      if (FAILED(CLSIDFromString(name, &h.clsid))) continue;
      h.library = regDefault(u"CLSID\\" + std::u16string(name) + u"\\InprocServer32");
      HMODULE lib = h.library.empty() ? nullptr : LoadLibraryW(h.library.c_str());
      auto get =
          lib ? reinterpret_cast<DllGetClassObjectFn>(GetProcAddress(lib, "DllGetClassObject"))
              : nullptr;
      IClassFactory* factory = nullptr;
      IShellExtInit* init = nullptr;
      // h.load carries the first failure on the way to the object: a missing library or entry
      // point, then the class factory, then CreateInstance.
      h.load = get == nullptr ? HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)
                              : get(h.clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
      if (SUCCEEDED(h.load)) {
        h.load =
            factory->CreateInstance(nullptr, IID_IShellExtInit, reinterpret_cast<void**>(&init));
        // The factory has done its work once the object exists, and a reference still held could
        // keep the library from unloading.
        factory->Release();
      }
      if (SUCCEEDED(h.load)) {
        IDataObject* data = makeDataObject(u"WIAItemNames", itemNamesList(request.itemNames));
        h.initialize = init->Initialize(nullptr, data, nullptr);
        // Gives up the reference from makeDataObject. A handler that wants the names later must
        // have taken its own in Initialize.
        data->Release();
        IShellPropSheetExt* ext = nullptr;
        if (SUCCEEDED(h.initialize) &&
            SUCCEEDED(
                init->QueryInterface(IID_IShellPropSheetExt, reinterpret_cast<void**>(&ext)))) {
          const int before = collector.added;
          h.addPages = ext->AddPages(addPage, reinterpret_cast<LPARAM>(&collector));
          h.pagesAdded = collector.added - before;
          ext->Release();
        }
        init->Release();
      }
      // The index is taken before the push below, so it is the place this handler's result is
      // about to have. The library is listed even when loading the object failed.
      if (lib != nullptr) libraries.emplace_back(result.handlers.size(), lib);
      result.handlers.push_back(h);
    }
    RegCloseKey(key);
  }
  result.pages = static_cast<int>(collector.pages.size());
  // Without pages there is no sheet and no owner window, and sheetShown keeps its initial value.
  if (!collector.pages.empty()) {
    result.owner = makeOwner();
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_DEFAULT;
    h.hwndParent = result.owner;
    h.pszCaption = request.caption.c_str();
    h.nPages = static_cast<UINT>(collector.pages.size());
    h.phpage = collector.pages.data();
    result.sheetShown = true;
    result.sheet = PropertySheetW(&h);
    host::pump();  // what the pages posted to the owner
    {
      std::lock_guard<std::mutex> g(shellState().lock);
      // Copied before DestroyWindow, so messages recorded during the destruction do not appear in
      // the result.
      result.ownerMessages = shellState().ownerMessages;
    }
    DestroyWindow(result.owner);
  }
  // Runs after the sheet is closed, because the pages' code lives in these libraries. One that
  // does not answer S_OK, or lacks the function, stays loaded and is not marked as unloaded.
  for (auto [index, lib] : libraries) {
    auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(GetProcAddress(lib, "DllCanUnloadNow"));
    if (canUnload != nullptr && canUnload() == S_OK) {
      FreeLibrary(lib);
      result.handlers[index].unloaded = true;
    }
  }
  // Comes last because handlers may still need COM until their libraries have been asked to
  // unload.
  if (comStarted) CoUninitialize();
  return result;
}

}  // namespace host
