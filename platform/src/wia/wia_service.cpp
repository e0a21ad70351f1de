// platform/src/wia/wia_service.cpp - the WIA service: items with types and property maps,
// child items, the filters loaded through their class factory, the driver's page transfer
// and the application

#include "host/wia.h"

#include "host/sample_device.h"
#include "win/module.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>

namespace host {
// Named, since the service's record holds them.
namespace wiasvc {

// Plays the WIA service, the driver and the application around an image or segmentation filter
// loaded from a library. Items live in one map by full name, and each carries a property map that
// the filter reaches through COM while the host reads and changes it directly. A filter must be
// loaded before initialize, transferPage or preview; a page then goes in chunks through the
// callback interface the filter itself offers. What reaches the application callback is recorded
// in the WiaApplication, whose scripted answers decide what the filter hears back. Property reads
// and writes made through COM are logged in the shared Impl.
constexpr LONG kRootItemType = WiaItemTypeRoot | WiaItemTypeFolder | WiaItemTypeDevice;
constexpr LONG kAddedItemType =
    WiaItemTypeImage | WiaItemTypeFile | WiaItemTypeTransfer | WiaItemTypeProgrammableDataSource;

// An item of the service: IWiaItem2 and its IWiaPropertyStorage on one property map.
class ServiceItem final : public IWiaItem2, public IWiaPropertyStorage {
 public:
  // The new item starts with one reference, which passes to the service's map when the item is
  // placed.
  ServiceItem(WiaService::Impl& service, std::u16string fullName, GUID category, LONG type)
      : type(type), service_(service), fullName_(std::move(fullName)), category_(category) {}
  virtual ~ServiceItem() = default;

  // IUnknown is answered through the IWiaItem2 base whichever interface is asked, since COM
  // compares IUnknown pointers to tell whether two interfaces belong to one object.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IWiaItem2)
      *ppv = static_cast<IWiaItem2*>(this);
    else if (riid == IID_IWiaPropertyStorage)
      *ppv = static_cast<IWiaPropertyStorage*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is kept in a local because the member is gone after the delete.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT CreateChildItem(LONG itemFlags, LONG creationFlags, BSTR name, IWiaItem2** out) override;
  HRESULT FindItemByName(LONG, BSTR fullItemName, IWiaItem2** out) override;
  HRESULT GetItemCategory(GUID* category) override {
    if (category == nullptr) return E_INVALIDARG;
    *category = category_;
    return S_OK;
  }
  HRESULT GetItemType(LONG* itemType) override {
    if (itemType == nullptr) return E_INVALIDARG;
    *itemType = 0;
    // A set fault is returned with the output already cleared to 0.
    if (faults.itemType != S_OK) return faults.itemType;
    *itemType = type;
    return S_OK;
  }

  HRESULT ReadMultiple(ULONG count, const PROPSPEC specs[], PROPVARIANT values[]) override;
  HRESULT WriteMultiple(ULONG count, const PROPSPEC specs[], const PROPVARIANT values[],
                        PROPID) override;

  // The host's accessors work on this map directly, so they neither appear in the read and write
  // logs nor meet the faults.
  WiaProperties properties;
  LONG type;
  WiaItemFaults faults;

 private:
  // A plain reference back to the owner: an item that a caller still holds must not create, find,
  // read or write once the service is destroyed.
  WiaService::Impl& service_;
  std::u16string fullName_;
  GUID category_;
  std::atomic<ULONG> refs_{1};
};

// The application's IWiaTransferCallback over a WiaApplication record.
class ApplicationCallback final : public IWiaTransferCallback {
 public:
  explicit ApplicationCallback(WiaApplication& app) : app_(app) {}
  virtual ~ApplicationCallback() {
    // Gives up the callback's own reference to each stream; a filter that still holds one keeps
    // that stream alive.
    for (IStream* s : streams_) s->Release();
  }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IWiaTransferCallback) return E_NOINTERFACE;
    *ppv = static_cast<IWiaTransferCallback*>(this);
    AddRef();
    return S_OK;
  }
  // Lives as long as the service; references are counted for leak checks only.
  ULONG AddRef() override { return ++refs_; }
  // Reaching zero deletes nothing, because the object is a member of Impl and not a heap
  // allocation.
  ULONG Release() override { return --refs_; }

  HRESULT TransferCallback(LONG, WiaTransferParams* params) override {
    // The parameters are copied, as the caller's structure may live on its stack.
    if (params != nullptr) app_.messages.push_back(*params);
    refreshPages();
    return next(app_.messageAnswers);
  }
  HRESULT GetNextStream(LONG flags, BSTR itemName, BSTR fullItemName, IStream** out) override {
    // The call is recorded before any check, so refused calls show up too.
    app_.streamCalls.push_back({flags, itemName != nullptr ? itemName : u"",
                                fullItemName != nullptr ? fullItemName : u""});
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    const HRESULT answer = next(app_.streamAnswers);
    // With noStream set and an S_OK answer the caller gets success and a null stream, so it has to
    // check both.
    if (answer != S_OK || app_.noStream) return answer;
    IStream* s = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &s))) return E_OUTOFMEMORY;
    setStreamFaults(s, app_.faults);
    // The creation reference stays here so that the bytes can be read after the filter has let go;
    // the caller gets one of its own. A page is added along with each stream, so that equal
    // indexes belong together.
    streams_.push_back(s);
    app_.pages.emplace_back();
    s->AddRef();
    *out = s;
    return S_OK;
  }

  // The pages as their streams hold them now.
  void refreshPages() {
    // Both sizes bound the loop because the application record is open to the host, which may have
    // changed the page list.
    for (size_t i = 0; i < streams_.size() && i < app_.pages.size(); ++i)
      app_.pages[i] = streamBytes(streams_[i]);
  }
  ULONG references() const { return refs_; }

 private:
  static HRESULT next(std::deque<HRESULT>& answers) {
    // Scripted answers are used up in order, one a call; after the last one every call gets S_OK.
    if (answers.empty()) return S_OK;
    const HRESULT hr = answers.front();
    answers.pop_front();
    return hr;
  }
  WiaApplication& app_;
  std::vector<IStream*> streams_;
  std::atomic<ULONG> refs_{0};
};

// The result owns its GUID or string memory, so whoever receives it has to clear it.
PROPVARIANT valueOf(const WiaValue& v) {
  PROPVARIANT out;
  PropVariantInit(&out);
  if (const LONG* l = std::get_if<LONG>(&v)) {
    out.vt = VT_I4;
    out.lVal = *l;
  } else if (const GUID* g = std::get_if<GUID>(&v)) {
    out.vt = VT_CLSID;
    out.puuid = static_cast<CLSID*>(CoTaskMemAlloc(sizeof(CLSID)));
    if (out.puuid != nullptr) *out.puuid = *g;
  } else {
    out.vt = VT_BSTR;
    out.bstrVal = SysAllocString(std::get<std::u16string>(v).c_str());
  }
  return out;
}

}  // namespace wiasvc

using wiasvc::ApplicationCallback;
using wiasvc::ServiceItem;

// The items are raw pointers released by the service's destructor, not by this struct. The
// callback is declared after app because it binds to it, and is therefore destroyed first.
struct WiaService::Impl {
  std::map<std::u16string, ServiceItem*> items;  // one reference each
  std::vector<std::u16string> made;              // full names in the order made
  std::vector<PROPID> reads;
  std::vector<WiaService::PropertyWrite> writes;
  WiaApplication app;
  ApplicationCallback callback{app};
  HMODULE library = nullptr;
  IWiaImageFilter* filter = nullptr;
  IWiaSegmentationFilter* segmentation = nullptr;

  // The pointer is borrowed: a caller that hands it out must add a reference.
  ServiceItem* find(const std::u16string& fullName) const {
    auto it = items.find(fullName);
    return it != items.end() ? it->second : nullptr;
  }
  // Puts \p item under its name; one of that name before is released.
  void place(const std::u16string& fullName, ServiceItem* item) {
    // A replaced item may live on through references held elsewhere, but is no longer found by
    // name. Its old entry leaves the order list, so the name is listed once, at the end.
    if (ServiceItem* old = find(fullName)) {
      old->Release();
      std::erase(made, fullName);
    }
    items[fullName] = item;
    made.push_back(fullName);
  }
  // Loads \p libraryPath and asks its factory of \p clsid for \p iid.
  HRESULT create(const std::u16string& libraryPath, const CLSID& clsid, REFIID iid, void** out);
};

namespace wiasvc {

HRESULT ServiceItem::CreateChildItem(LONG itemFlags, LONG creationFlags, BSTR name,
                                     IWiaItem2** out) {
  // The output is optional here: with null the child is still made and placed.
  if (out != nullptr) *out = nullptr;
  if (name == nullptr || name[0] == 0) return E_INVALIDARG;
  // Faults are looked up by the child's short name, before anything is created.
  if (auto f = faults.createChild.find(name); f != faults.createChild.end()) return f->second;
  const std::u16string full = fullName_ + u"\\" + name;
  auto* child = new ServiceItem(service_, full, category_, itemFlags);
  // The copy comes first, since it brings the parent's name, full name and category entries, which
  // the next lines replace with the child's own.
  if ((creationFlags & COPY_PARENT_PROPERTY_VALUES) != 0) child->properties = properties;
  child->properties[WIA_IPA_ITEM_NAME] = std::u16string(name);
  child->properties[WIA_IPA_FULL_ITEM_NAME] = full;
  child->properties[WIA_IPA_ITEM_CATEGORY] = category_;
  // The map takes over the creation reference, so the caller's pointer needs a second one.
  service_.place(full, child);
  if (out != nullptr) {
    child->AddRef();
    *out = child;
  }
  return S_OK;
}

// A name that is not found is no error: the result is S_FALSE with a null output.
HRESULT ServiceItem::FindItemByName(LONG, BSTR fullItemName, IWiaItem2** out) {
  if (out == nullptr || fullItemName == nullptr) return E_INVALIDARG;
  *out = nullptr;
  ServiceItem* item = service_.find(fullItemName);
  // Only this item and those below it are found.
  if (item == nullptr || std::u16string(fullItemName).rfind(fullName_, 0) != 0) return S_FALSE;
  item->AddRef();
  *out = item;
  return S_OK;
}

// One property found is enough for S_OK; S_FALSE means that none of those asked for exists.
HRESULT ServiceItem::ReadMultiple(ULONG count, const PROPSPEC specs[], PROPVARIANT values[]) {
  if (count == 0) return S_OK;
  if (specs == nullptr || values == nullptr) return E_INVALIDARG;
  bool any = false;
  for (ULONG i = 0; i < count; ++i) {
    // Every slot is initialised first, so a property that is skipped or missing comes back as
    // VT_EMPTY.
    PropVariantInit(&values[i]);
    if (specs[i].ulKind != PRSPEC_PROPID) continue;
    // Logged before the lookup, so requests for missing properties are seen as well.
    service_.reads.push_back(specs[i].propid);
    auto it = properties.find(specs[i].propid);
    if (it == properties.end()) continue;
    values[i] = valueOf(it->second);
    any = true;
  }
  return any ? S_OK : S_FALSE;
}

// Values are stored one by one with no rollback. If the second of three has an unsupported type,
// the first stays written, the second is only logged, and the third is not looked at.
HRESULT ServiceItem::WriteMultiple(ULONG count, const PROPSPEC specs[], const PROPVARIANT values[],
                                   PROPID nameFirst) {
  if (count != 0 && (specs == nullptr || values == nullptr)) return E_INVALIDARG;
  if (faults.writeProperties != S_OK) return faults.writeProperties;
  for (ULONG i = 0; i < count; ++i) {
    if (specs[i].ulKind != PRSPEC_PROPID) return E_INVALIDARG;
    const PROPVARIANT& v = values[i];
    service_.writes.push_back({fullName_, specs[i].propid, v.vt, nameFirst});
    switch (v.vt) {
      case VT_I4: properties[specs[i].propid] = v.lVal; break;
      case VT_CLSID: properties[specs[i].propid] = *v.puuid; break;
      case VT_BSTR:
        // A null BSTR counts as an empty string.
        properties[specs[i].propid] = std::u16string(v.bstrVal ? v.bstrVal : u"");
        break;
      default: return E_INVALIDARG;
    }
  }
  return S_OK;
}

}  // namespace wiasvc

namespace {

// The full name of the root, and the parent that addItem uses when it is given none.
constexpr char16_t kRootName[] = u"0000\\Root";

// The text of one value of a property file: a long, a {GUID} or a "text".
bool parseWiaValue(const std::string& text, WiaValue& out) {
  // Only the outer quotes are removed; there are no escapes. The size check keeps a lone quote
  // from serving as both ends.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    out = fromUtf8(text.substr(1, text.size() - 2));
    return true;
  }
  if (!text.empty() && text.front() == '{') {
    GUID g{};
    if (FAILED(CLSIDFromString(fromUtf8(text).c_str(), &g))) return false;
    out = g;
    return true;
  }
  try {
    size_t used = 0;
    // Base 0 lets the prefix choose: "0x10" is 16 and "010" is 8. Text with a tail such as "12ab"
    // is refused because used stops at 2, and empty or out-of-range text throws and ends as false.
    const long v = std::stol(text, &used, 0);
    if (used != text.size()) return false;
    out = static_cast<LONG>(v);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

WiaProperties sampleFlatbedProperties() {
  // "<id> <value>" a line, '#' comments; the file is the sample device's.
  WiaProperties props;
  // If the file cannot be opened, the loop does not run and the map comes back empty.
  std::ifstream in(fixturesDir() / "ravelline_tq7140" / "wia" / "flatbed.wiaprops");
  std::string line;
  while (std::getline(in, line)) {
    // The search for a comment starts at the last quote, so a '#' inside the text survives: 7
    // "A#1" # x is cut at the second '#', and the blank left behind is trimmed below.
    const size_t quote = line.rfind('"');
    if (const size_t hash = line.find('#', quote == std::string::npos ? 0 : quote);
        hash != std::string::npos)
      line.erase(hash);
    std::istringstream fields(line);
    PROPID id = 0;
    // Blank lines and lines holding only a comment have no id and are passed over.
    if (!(fields >> id)) continue;
    std::string rest;
    std::getline(fields >> std::ws, rest);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.pop_back();
    WiaValue v;
    // A value that does not parse is dropped without notice; a repeated id keeps its last valid
    // value.
    if (parseWiaValue(rest, v)) props[id] = v;
  }
  return props;
}

WiaService::WiaService() : impl_(std::make_unique<Impl>()) {
  auto* root = new ServiceItem(*impl_, kRootName, WIA_CATEGORY_ROOT, wiasvc::kRootItemType);
  root->properties[WIA_IPA_ITEM_NAME] = std::u16string(u"Root");
  root->properties[WIA_IPA_FULL_ITEM_NAME] = std::u16string(kRootName);
  root->properties[WIA_IPA_ITEM_CATEGORY] = WIA_CATEGORY_ROOT;
  // The root is placed like any other item, so it can be found by name and comes first in the
  // order list.
  impl_->place(kRootName, root);
}

WiaService::~WiaService() {
  // The filter goes first, while the items and the callback it may hold references to still exist.
  unloadFilter();
  for (auto& [name, item] : impl_->items) item->Release();
}

std::u16string WiaService::addItem(const std::u16string& name, const GUID& category,
                                   WiaProperties properties, const std::u16string& parent) {
  // The parent is joined as text and not looked up. An empty parent and the name Flatbed give
  // 0000\Root\Flatbed.
  const std::u16string full = (parent.empty() ? std::u16string(kRootName) : parent) + u"\\" + name;
  auto* item = new ServiceItem(*impl_, full, category, wiasvc::kAddedItemType);
  item->properties = std::move(properties);
  // Set after the caller's map is moved in, so these three entries win over any it contains.
  item->properties[WIA_IPA_ITEM_NAME] = name;
  item->properties[WIA_IPA_FULL_ITEM_NAME] = full;
  item->properties[WIA_IPA_ITEM_CATEGORY] = category;
  impl_->place(full, item);
  return full;
}

void WiaService::setItemType(const std::u16string& fullName, LONG type) {
  if (ServiceItem* item = impl_->find(fullName)) item->type = type;
}

// An unknown name gives 0, and the setters here ignore one silently.
LONG WiaService::itemType(const std::u16string& fullName) const {
  const ServiceItem* item = impl_->find(fullName);
  return item != nullptr ? item->type : 0;
}

void WiaService::setItemFaults(const std::u16string& fullName, WiaItemFaults faults) {
  if (ServiceItem* item = impl_->find(fullName)) item->faults = std::move(faults);
}

// Lists direct children in the order made. For 0000\Root, the item 0000\Root\Flatbed matches, but
// 0000\Root\Flatbed\Scan does not, because another backslash follows the prefix.
std::vector<std::u16string> WiaService::children(const std::u16string& fullName) const {
  std::vector<std::u16string> out;
  const std::u16string prefix = fullName + u"\\";
  for (const std::u16string& name : impl_->made) {
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
        name.find(u'\\', prefix.size()) == std::u16string::npos)
      out.push_back(name);
  }
  return out;
}

// Returns a copy, so changing it leaves the item as it was.
WiaProperties WiaService::properties(const std::u16string& fullName) const {
  const ServiceItem* item = impl_->find(fullName);
  return item != nullptr ? item->properties : WiaProperties{};
}

void WiaService::setProperty(const std::u16string& fullName, PROPID id, WiaValue value) {
  if (ServiceItem* item = impl_->find(fullName)) item->properties[id] = std::move(value);
}

void WiaService::removeProperty(const std::u16string& fullName, PROPID id) {
  if (ServiceItem* item = impl_->find(fullName)) item->properties.erase(id);
}

// The caller receives a reference of its own and must release it; an unknown name gives null.
IWiaItem2* WiaService::item(const std::u16string& fullName) {
  ServiceItem* item = impl_->find(fullName);
  if (item != nullptr) item->AddRef();
  return item;
}

std::u16string WiaService::rootName() const { return kRootName; }
const std::vector<PROPID>& WiaService::propertyReads() const { return impl_->reads; }
void WiaService::clearPropertyReads() { impl_->reads.clear(); }
const std::vector<WiaService::PropertyWrite>& WiaService::propertyWrites() const {
  return impl_->writes;
}

HRESULT WiaService::Impl::create(const std::u16string& libraryPath, const CLSID& clsid, REFIID iid,
                                 void** out) {
  // Stored in the member before the later steps can fail, so that unloadFilter can still release
  // the library after a failed load.
  library = LoadLibraryW(libraryPath.c_str());
  if (library == nullptr) return HRESULT_FROM_WIN32(GetLastError());
  using GetClassObject = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
  auto get = reinterpret_cast<GetClassObject>(GetProcAddress(library, "DllGetClassObject"));
  if (get == nullptr) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  IClassFactory* factory = nullptr;
  HRESULT hr = get(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(nullptr, iid, out);
  // The factory is needed for this one call; the object made keeps its own lifetime.
  factory->Release();
  return hr;
}

HRESULT WiaService::loadFilter(const std::u16string& libraryPath, const CLSID& clsid) {
  // Both kinds of filter share one library handle, so loading either kind first drops whichever is
  // loaded.
  unloadFilter();
  return impl_->create(libraryPath, clsid, IID_IWiaImageFilter,
                       reinterpret_cast<void**>(&impl_->filter));
}

HRESULT WiaService::loadSegmentationFilter(const std::u16string& libraryPath, const CLSID& clsid) {
  unloadFilter();
  return impl_->create(libraryPath, clsid, IID_IWiaSegmentationFilter,
                       reinterpret_cast<void**>(&impl_->segmentation));
}

IWiaImageFilter* WiaService::filter() const { return impl_->filter; }
IWiaSegmentationFilter* WiaService::segmentationFilter() const { return impl_->segmentation; }

HRESULT WiaService::detectRegions(const std::u16string& fullName, const std::vector<uint8_t>& image,
                                  IStream* input) {
  if (impl_->segmentation == nullptr) return E_UNEXPECTED;
  // A stream over the image is made only when the caller gave none, and only that one is released
  // here. The caller's input stays the caller's.
  IStream* own = input == nullptr ? streamOf(image) : nullptr;
  const HRESULT hr =
      impl_->segmentation->DetectRegions(0, input != nullptr ? input : own, impl_->find(fullName));
  if (own != nullptr) own->Release();
  return hr;
}

HRESULT WiaService::unloadFilter() {
  // The objects are released before the library is asked, since a live object is a reason for
  // DllCanUnloadNow to refuse.
  if (impl_->filter != nullptr) impl_->filter->Release();
  impl_->filter = nullptr;
  if (impl_->segmentation != nullptr) impl_->segmentation->Release();
  impl_->segmentation = nullptr;
  if (impl_->library == nullptr) return S_OK;
  using CanUnload = HRESULT (*)();
  auto can = reinterpret_cast<CanUnload>(GetProcAddress(impl_->library, "DllCanUnloadNow"));
  // A library without the export is treated as not ready to unload. Anything but S_OK leaves it
  // loaded and is returned to the caller.
  const HRESULT hr = can != nullptr ? can() : S_FALSE;
  if (hr == S_OK) {
    FreeLibrary(impl_->library);
    impl_->library = nullptr;
  }
  return hr;
}

WiaApplication& WiaService::application() { return impl_->app; }
IWiaTransferCallback* WiaService::applicationCallback() { return &impl_->callback; }

HRESULT WiaService::initialize(const std::u16string& fullName) {
  if (impl_->filter == nullptr) return E_UNEXPECTED;
  // An unknown name reaches the filter as a null item. The callback is passed as a borrowed
  // pointer to the member.
  return impl_->filter->InitializeFilter(impl_->find(fullName), &impl_->callback);
}

WiaPageResult WiaService::transferPage(const std::u16string& fullName,
                                       const std::vector<uint8_t>& page, size_t chunk) {
  WiaPageResult result;
  if (impl_->filter == nullptr) {
    result.getNextStream = E_UNEXPECTED;
    return result;
  }
  IWiaTransferCallback* cb = nullptr;
  // The driver talks to the filter's own callback interface, not to the application's, so the page
  // passes through the filter.
  result.getNextStream =
      impl_->filter->QueryInterface(IID_IWiaTransferCallback, reinterpret_cast<void**>(&cb));
  if (FAILED(result.getNextStream)) return result;
  // The item name is the part after the last backslash, or the whole name if there is none.
  const size_t slash = fullName.rfind(u'\\');
  BSTR name =
      SysAllocString(fullName.substr(slash == std::u16string::npos ? 0 : slash + 1).c_str());
  BSTR full = SysAllocString(fullName.c_str());
  IStream* stream = nullptr;
  result.getNextStream = cb->GetNextStream(0, name, full, &stream);
  result.gotStream = stream != nullptr;
  if (result.getNextStream == S_OK && stream != nullptr) {
    // A chunk of 0 sends the page in one write. The 1 for an empty page keeps the step above zero,
    // though the loop then does not run.
    if (chunk == 0) chunk = page.size() == 0 ? 1 : page.size();
    ULONG64 sent = 0;
    // Ten bytes in chunks of 4 go out as 4, 4 and 2, reported as 40, 80 and 100 percent if each
    // write is taken whole.
    for (size_t at = 0; at < page.size(); at += chunk) {
      const ULONG n = static_cast<ULONG>(std::min(chunk, page.size() - at));
      ULONG put = 0;
      const HRESULT hr = stream->Write(page.data() + at, n, &put);
      // A failed write ends the loop, but the end-of-stream message still follows with the bytes
      // sent so far.
      if (FAILED(hr)) {
        result.write = hr;
        break;
      }
      // Counts what the stream accepted, not what was offered.
      sent += put;
      WiaTransferParams status{WIA_TRANSFER_MSG_STATUS,
                               static_cast<LONG>(page.empty() ? 100 : sent * 100 / page.size()),
                               sent, S_OK};
      // The answer is recorded for the caller and does not stop the transfer.
      result.messageAnswers.push_back(cb->TransferCallback(0, &status));
    }
    WiaTransferParams end{WIA_TRANSFER_MSG_END_OF_STREAM, 100, sent, S_OK};
    result.messageAnswers.push_back(cb->TransferCallback(0, &end));
  }
  // The driver's references are dropped before the final refresh, so bytes that a filter writes
  // while its stream is being released are still picked up.
  if (stream != nullptr) stream->Release();
  SysFreeString(name);
  SysFreeString(full);
  cb->Release();
  impl_->callback.refreshPages();
  return result;
}

HRESULT WiaService::preview(const std::u16string& fullName, RECT extents,
                            const std::vector<uint8_t>& image) {
  if (impl_->filter == nullptr) return E_UNEXPECTED;
  IStream* input = streamOf(image);
  const HRESULT hr = impl_->filter->FilterPreviewImage(0, impl_->find(fullName), extents, input);
  input->Release();
  // Picks up whatever the filter wrote to the application's streams during the call, even if it
  // sent no message.
  impl_->callback.refreshPages();
  return hr;
}

}  // namespace host
