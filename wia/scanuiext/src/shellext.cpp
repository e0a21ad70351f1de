// wia/scanuiext/src/shellext.cpp - CShellExt: the selection, the device and its pages

#include "scanuiext/shellext.h"

#include "scanuiext/property_pages.h"
#include "scanuiext/registrar.h"
#include "win/memory.h"
#include "win/resource.h"
#include "win/system.h"

#include <algorithm>
#include <cstring>

namespace scanuiext {

// Connects a shell selection to its WIA device and to property pages for it. Initialize must come
// first: it takes a root item from the data object, or creates a device from the single selected
// name, and leaves the item, the names and the STI object in members. AddPages refuses to work
// until the names and the STI object are there. The helpers read the zero-separated name list and
// cut a name at its colons. The item and the STI object are held as references until replaced or
// until the destructor runs.
HRESULT GetSelectedItemNames(IDataObject* data, std::vector<std::u16string>& names) {
  names.clear();
  FORMATETC format{static_cast<CLIPFORMAT>(RegisterClipboardFormatW(u"WIAItemNames")), nullptr,
                   DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (format.cfFormat == 0 || FAILED(data->GetData(&format, &medium))) return E_FAIL;
  HRESULT hr = E_FAIL;
  if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr) {
    // GlobalSize counts bytes, so this is the limit in characters that keeps the scan inside the
    // block.
    const SIZE_T chars = GlobalSize(medium.hGlobal) / sizeof(WCHAR);
    if (const auto* list = static_cast<const char16_t*>(GlobalLock(medium.hGlobal))) {
      // Every name ends with its zero; the list ends with an empty name, inside the block.
      std::vector<std::u16string> found;
      for (SIZE_T at = 0; at < chars;) {
        SIZE_T end = at;
        while (end < chars && list[end] != 0) ++end;
        if (end == chars) break;
        if (end == at) {
          hr = S_OK;
          break;
        }
        found.emplace_back(list + at, end - at);
        at = end + 1;
      }
      // Names reach the caller only once the closing empty name was seen. For "a", 0, "b", 0, 0
      // the scan starts at 0, 2 and 4, and finds the end at 4; a list cut off earlier leaves the
      // output empty.
      if (hr == S_OK) names = std::move(found);
      GlobalUnlock(medium.hGlobal);
    }
  }
  ReleaseStgMedium(&medium);
  return hr;
}

// Runs of colons count as one separator and empty pieces are dropped, so "::a:b:" gives "a" and
// "b", and an empty name gives no pieces.
std::vector<std::u16string> SplitItemName(std::u16string_view name) {
  std::vector<std::u16string> pieces;
  size_t at = 0;
  while (at < name.size()) {
    while (at < name.size() && name[at] == u':') ++at;
    if (at >= name.size()) break;
    const size_t end = std::min(name.find(u':', at), name.size());
    pieces.emplace_back(name.substr(at, end - at));
    at = end;
  }
  return pieces;
}

CShellExt::~CShellExt() {
  if (m_root != nullptr) m_root->Release();
  if (m_sti != nullptr) m_sti->Release();
}

// Each cast picks the base subobject for the requested interface, since their addresses differ
// within the object. No reference is added here.
void* CShellExt::InternalQueryInterface(REFIID riid) {
  if (riid == IID_IShellExtInit) return static_cast<IShellExtInit*>(this);
  if (riid == IID_IContextMenu) return static_cast<IContextMenu*>(this);
  if (riid == IID_IShellPropSheetExt) return static_cast<IShellPropSheetExt*>(this);
  return nullptr;
}

namespace {

// A null item or a failed type query counts as not being a root.
bool isRoot(IWiaItem* item) {
  LONG type = 0;
  return item != nullptr && SUCCEEDED(item->GetItemType(&type)) && (type & WiaItemTypeRoot) != 0;
}

}  // namespace

HRESULT CShellExt::CreateWiaDevice(const std::u16string& deviceId) {
  IWiaDevMgr* manager = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_WiaDevMgr, nullptr, CLSCTX_LOCAL_SERVER, IID_IWiaDevMgr,
                                reinterpret_cast<void**>(&manager));
  if (FAILED(hr)) return hr;
  BSTR id = SysAllocString(deviceId.c_str());
  IWiaItem* root = nullptr;
  // CreateDevice needs a BSTR, so a failed allocation is reported without calling it.
  // SysFreeString accepts null, which lets both outcomes share the cleanup.
  hr = id == nullptr ? E_OUTOFMEMORY : manager->CreateDevice(id, &root);
  SysFreeString(id);
  manager->Release();
  if (SUCCEEDED(hr) && root != nullptr) {
    // The old item is released only once a new one exists, so a failed call leaves m_root as it
    // was.
    if (m_root != nullptr) m_root->Release();
    m_root = root;
  }
  return hr;
}

HRESULT CShellExt::Initialize(PCIDLIST_ABSOLUTE, IDataObject* data, HKEY) {
  if (data == nullptr) return E_INVALIDARG;
  IWiaItem* item = nullptr;
  if (SUCCEEDED(data->QueryInterface(IID_IWiaItem, reinterpret_cast<void**>(&item))) &&
      item != nullptr) {
    if (m_root != nullptr) m_root->Release();
    m_root = item;
    if (!m_names.empty()) return isRoot(m_root) ? S_OK : E_FAIL;
  }
  if (FAILED(GetSelectedItemNames(data, m_names)) || m_names.size() != 1) return E_FAIL;
  const auto pieces = SplitItemName(m_names.front());
  // Only a name without further pieces is used as a device id. With two or more pieces, m_root
  // must already hold the item that the data object supplied.
  if (pieces.size() == 1) CreateWiaDevice(pieces.front());
  if (m_root == nullptr) return E_FAIL;
  if (!IsUserAnAdmin()) return E_FAIL;
  // The STI object is created once and kept for later calls.
  if (m_sti == nullptr &&
      FAILED(StiCreateInstanceW(Module().Instance(), STI_VERSION, &m_sti, nullptr)))
    return E_FAIL;
  return isRoot(m_root) ? S_OK : E_FAIL;
}

HRESULT CShellExt::AddPages(LPFNADDPROPSHEETPAGE addPage, LPARAM lParam) {
  if (addPage == nullptr) return E_INVALIDARG;
  // The pages read the device through what Initialize set up.
  if (m_sti == nullptr || m_names.empty()) return E_FAIL;
  struct PageSpec {
    int dialog;
    DLGPROC proc;
    UINT title;
  };
  static constexpr PageSpec kPages[] = {{IDD_PREFERENCE, PreferencePageProc, IDS_PREFERENCE},
                                        {IDD_CONNECTION, ConnectionPageProc, IDS_CONNECTION}};
  for (size_t i = 0; i < 2; ++i) {
    // The titles live in the object, which the pages keep alive.
    LoadStringW(Module().Instance(), kPages[i].title, m_titles[i], 128);
    ShellPage page{};
    // The size covers the whole ShellPage, so the property sheet code copies the object pointer
    // behind the standard header along with it.
    page.psp.dwSize = sizeof(ShellPage);
    page.psp.dwFlags = PSP_USETITLE | PSP_USECALLBACK;
    page.psp.hInstance = Module().Instance();
    page.psp.pszTemplate = MAKEINTRESOURCEW(static_cast<ULONG_PTR>(kPages[i].dialog));
    page.psp.pszTitle = m_titles[i];
    page.psp.pfnDlgProc = kPages[i].proc;
    page.psp.lParam = reinterpret_cast<LPARAM>(this);
    page.psp.pfnCallback = ShellPageCallback;
    page.object = this;
    HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page.psp);
    // A page that can't be created is skipped, and the loop still tries the next one.
    if (handle == nullptr) continue;
    // A page that the callback refuses still belongs to this code and must be destroyed here.
    if (!addPage(handle, lParam)) DestroyPropertySheetPage(handle);
  }
  return E_FAIL;
}

HRESULT CWiaUIExtension::UpdateRegistry(BOOL registering) {
  return UpdateRegistryFromResource(Module().Instance(), 2001, registering);
}

}  // namespace scanuiext
