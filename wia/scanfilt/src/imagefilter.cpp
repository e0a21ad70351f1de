// wia/scanfilt/src/imagefilter.cpp - CImageFilter: pages and previews through the image core

#include "scanfilt/imagefilter.h"

#include <initializer_list>
#include <memory>
#include <new>

#include "qvwia/module_lock.h"
#include "qvwia/wia_property.h"

namespace scanfilt {
namespace {

using qvwia::WiaPropertyHolder;

// One property read of a list: a long or a string.
struct PropertyRead {
  // Exactly one of value and text is set, and ReadProperties picks the reader by which one it is.
  PROPID id;
  LONG* value;
  BSTR* text;
};
PropertyRead Long(PROPID id, LONG& v) { return {id, &v, nullptr}; }
PropertyRead Text(PROPID id, BSTR& t) { return {id, nullptr, &t}; }

// Reads in order, stopping at the first failure.
HRESULT ReadProperties(WiaPropertyHolder& holder, std::initializer_list<PropertyRead> reads) {
  for (const PropertyRead& r : reads) {
    const HRESULT hr = r.value != nullptr ? qvwia::ReadPropertyLong(holder, r.id, r.value)
                                          : qvwia::ReadPropertyBstr(holder, r.id, r.text);
    // Any result but S_OK stops the list, S_FALSE included. Strings read before that point stay
    // with the caller, who must free them.
    if (hr != S_OK) return hr;
  }
  return S_OK;
}

// The categories that GetNextStream hands through unfiltered. The root is not among them, so
// FilterPreviewImage tests for it separately.
bool Passes(const GUID& category) {
  return category == WIA_CATEGORY_FINISHED_FILE || category == WIA_CATEGORY_FOLDER;
}

// Releases a COM pointer on every way out.
template <class T>
struct Held {
  // Filled through its address by calls that return a reference; null means there is nothing to
  // release.
  T* p = nullptr;
  ~Held() {
    if (p != nullptr) p->Release();
  }
};

}  // namespace

CImageFilter::~CImageFilter() {
  if (m_item != nullptr) m_item->Release();
  if (m_callback != nullptr) m_callback->Release();
  ReleaseFilterStream();
}

// Gives up only the filter's own reference. The stream lives on while the caller of GetNextStream
// still holds the other one.
void CImageFilter::ReleaseFilterStream() {
  if (m_stream != nullptr) m_stream->Release();
  m_stream = nullptr;
}

HRESULT CImageFilter::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  // IUnknown is answered through IWiaImageFilter because the class has two interface bases, and
  // COM wants the same IUnknown pointer from every query.
  if (riid == IID_IUnknown || riid == IID_IWiaImageFilter)
    *ppv = static_cast<IWiaImageFilter*>(this);
  else if (riid == IID_IWiaTransferCallback)
    *ppv = static_cast<IWiaTransferCallback*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG CImageFilter::AddRef() {
  const ULONG n = ++m_refs;
  // The count starts at 0, so the module is locked by the first reference and not by construction.
  if (n == 1) qvwia::LockModule();
  return n;
}

ULONG CImageFilter::Release() {
  const ULONG left = --m_refs;
  if (left == 0) {
    delete this;
    // Unlocked after the delete, so the module stays locked while the destructor runs. No member
    // may be touched here any more.
    qvwia::UnlockModule();
  }
  return left;
}

// Accepts only items whose scans can be filtered and answers E_NOTIMPL for the root, folders and
// finished files. On any failure the earlier item and callback stay in place, but m_error is
// already cleared.
HRESULT CImageFilter::InitializeFilter(IWiaItem2* item, IWiaTransferCallback* callback) {
  m_error = false;
  if (item == nullptr || callback == nullptr) return E_INVALIDARG;
  GUID category{};
  const HRESULT hr = item->GetItemCategory(&category);
  if (FAILED(hr)) return hr;
  if (category == WIA_CATEGORY_ROOT || category == WIA_CATEGORY_FOLDER ||
      category == WIA_CATEGORY_FINISHED_FILE)
    return E_NOTIMPL;
  // The new references are taken before the old ones are released, so passing the same objects
  // again cannot destroy them in between.
  item->AddRef();
  callback->AddRef();
  if (m_item != nullptr) m_item->Release();
  if (m_callback != nullptr) m_callback->Release();
  m_item = item;
  m_callback = callback;
  return S_OK;
}

// Null is allowed and clears the callback, after which GetNextStream, TransferCallback and
// FilterPreviewImage answer E_UNEXPECTED.
HRESULT CImageFilter::SetNewCallback(IWiaTransferCallback* callback) {
  if (callback != nullptr) callback->AddRef();
  if (m_callback != nullptr) m_callback->Release();
  m_callback = callback;
  return S_OK;
}

// Stores nothing: the settings are read from the page's own item in GetNextStream.
HRESULT CImageFilter::ApplyProperties(IWiaPropertyStorage* storage) {
  return storage == nullptr ? E_INVALIDARG : S_OK;
}

// Asks the application for its stream, reads the page item's settings and returns a memory stream
// in its place. The driver writes there, and TransferCallback filters the page into the
// application's stream at the end.
HRESULT CImageFilter::GetNextStream(LONG flags, BSTR itemName, BSTR fullItemName,
                                    IStream** destination) {
  if (destination != nullptr) *destination = nullptr;
  HRESULT hr = S_OK;
  if (itemName == nullptr || fullItemName == nullptr || destination == nullptr)
    hr = E_INVALIDARG;
  else if (m_callback == nullptr)
    hr = E_UNEXPECTED;
  // The previous page's stream is dropped even when the arguments are refused.
  ReleaseFilterStream();
  if (hr != S_OK) return hr;
  // A callback from SetNewCallback without an item has no page to look up.
  if (m_item == nullptr) return E_UNEXPECTED;

  Held<IStream> application;
  hr = m_callback->GetNextStream(flags, itemName, fullItemName, &application.p);
  // A skip, S_FALSE or a failure goes back as it is, before any item is looked up.
  if (hr == S_FALSE || hr == WIA_STATUS_SKIP_ITEM || FAILED(hr)) return hr;

  Held<IWiaItem2> pageItem;
  hr = m_item->FindItemByName(0, fullItemName, &pageItem.p);
  if (FAILED(hr)) return hr;

  auto* holder = new (std::nothrow) WiaPropertyHolder;
  if (holder == nullptr) return WIA_ERROR_GENERAL_ERROR;
  std::unique_ptr<WiaPropertyHolder> holderOwner(holder);
  FilterImageSettings s;
  GUID category{}, format{};
  LONG xExtent = 0, yExtent = 0;  // read, not used for a page
  BSTR deviceProfile = nullptr, destinationProfile = nullptr;
  hr = qvwia::AttachPropertyStorage(*holder, pageItem.p);
  if (hr == S_OK) hr = qvwia::ReadPropertyGuid(*holder, WIA_IPA_ITEM_CATEGORY, &category);
  if (hr == S_OK) hr = qvwia::ReadPropertyGuid(*holder, WIA_IPA_FORMAT, &format);
  // Pass-through items skip this list, so they need not have any of the scan properties.
  if (hr == S_OK && !Passes(category)) {
    hr = ReadProperties(
        *holder,
        {Long(WIA_IPS_BRIGHTNESS, s.brightness), Long(WIA_IPS_CONTRAST, s.contrast),
         Long(WIA_IPS_ROTATION, s.rotation), Long(WIA_IPS_DESKEW_X, s.deskewX),
         Long(WIA_IPS_DESKEW_Y, s.deskewY), Long(WIA_IPS_XEXTENT, xExtent),
         Long(WIA_IPS_YEXTENT, yExtent), Long(WIA_IPA_DEPTH, s.depth),
         Long(WIA_IPA_DATATYPE, s.dataType), Long(WIA_IPS_XRES, s.xResolution),
         Long(WIA_IPA_APP_COLOR_MAPPING, s.appColorMapping),
         Text(kPropDeviceProfile, deviceProfile),
         Text(WIA_IPA_ICM_PROFILE_NAME, destinationProfile),
         Long(kPropColorConversionOff, s.colorConversionOff),
         Long(kPropEraseTopBottom, s.eraseTopBottom), Long(kPropEraseLeftRight, s.eraseLeftRight),
         Long(kPropEraseCentre, s.eraseCentre), Long(kPropEdgeErase, s.edgeErase)});
  }
  // The list may have stopped between the two strings; SysFreeString accepts null, so both are
  // freed either way.
  if (hr != S_OK) {
    SysFreeString(deviceProfile);
    SysFreeString(destinationProfile);
    return hr;
  }

  // A finished file or a folder goes to the application unfiltered.
  if (Passes(category)) {
    if (application.p == nullptr) return E_INVALIDARG;
    // The caller gets its own reference, as Held releases the one obtained above on return.
    // m_stream stays null, so TransferCallback then just forwards messages.
    application.p->AddRef();
    *destination = application.p;
    return S_OK;
  }

  auto release = [&] {
    SysFreeString(deviceProfile);
    SysFreeString(destinationProfile);
  };
  // Without the application's stream there is nowhere to put the page.
  if (application.p == nullptr) {
    release();
    return E_INVALIDARG;
  }
  auto* stream = new (std::nothrow) CMyFilterStream;
  if (stream == nullptr) {
    release();
    return WIA_ERROR_GENERAL_ERROR;
  }
  // The stream takes its own reference to the application's stream, so the one in Held can go when
  // this method returns.
  hr = stream->Initialize(application.p);
  if (FAILED(hr)) {
    release();
    stream->Release();
    return hr;
  }
  stream->m_settings.image = s;
  stream->m_settings.format = format;
  // From here the stream's settings own both strings, and the release lambda must no longer run.
  stream->m_settings.deviceProfile = deviceProfile;
  stream->m_settings.destinationProfile = destinationProfile;
  m_stream = stream;
  // Two references now exist: the one from creation is kept in m_stream, this one belongs to the
  // caller.
  m_stream->AddRef();
  *destination = m_stream;
  return S_OK;
}

// Forwards each message to the application, and at end of stream first turns the page in memory
// into the application's image.
HRESULT CImageFilter::TransferCallback(LONG flags, WiaTransferParams* params) {
  if (m_callback == nullptr) return E_UNEXPECTED;
  if (params == nullptr) return E_INVALIDARG;
  const bool endOfStream = params->lMessage == WIA_TRANSFER_MSG_END_OF_STREAM;
  HRESULT own = S_OK;
  // The application sees the count kept for its own stream instead of the one the message came
  // with.
  if (m_stream != nullptr) params->ulTransferredBytes = m_stream->m_bytesWritten;
  if (endOfStream && m_stream != nullptr) {
    // After an earlier error the page is not processed and S_FALSE is reported for it.
    if (!m_error) {
      own = ProcessFilterImage(m_stream->m_settings.view(), m_stream->m_inner,
                               m_stream->m_application, &m_stream->m_bytesWritten, FilterCrop{});
      params->ulTransferredBytes = m_stream->m_bytesWritten;
    } else {
      own = S_FALSE;
    }
    // Done before the application is told, so the filter no longer holds the application's stream
    // when that callback runs.
    m_stream->ReleaseStreams();
  }
  // Called even if processing failed, so the application still gets its end of stream.
  const HRESULT application = m_callback->TransferCallback(flags, params);
  if (endOfStream) ReleaseFilterStream();
  // The filter's own result wins: if processing fails and the application answers S_OK, the
  // failure is returned.
  const HRESULT hr = own != S_OK ? own : application;
  // S_FALSE counts too. The flag outlasts the page, until InitializeFilter clears it.
  if (hr != S_OK) m_error = true;
  return hr;
}

// Filters a preview already in input and writes the child's part of it to a stream from the
// application. It needs the callback but no item from InitializeFilter, and leaves m_stream and
// m_error alone.
HRESULT CImageFilter::FilterPreviewImage(LONG, IWiaItem2* child, RECT extents, IStream* input) {
  if (child == nullptr || input == nullptr || extents.right == 0 || extents.bottom == 0 ||
      extents.left >= extents.right || extents.top >= extents.bottom)
    return E_INVALIDARG;
  if (m_callback == nullptr) return E_UNEXPECTED;

  WiaPropertyHolder holder;
  HRESULT hr = qvwia::AttachPropertyStorage(holder, child);
  GUID category{};
  if (hr == S_OK) hr = qvwia::ReadPropertyGuid(holder, WIA_IPA_ITEM_CATEGORY, &category);
  if (hr != S_OK) return hr;
  if (category == WIA_CATEGORY_ROOT || Passes(category)) return E_INVALIDARG;

  LONG minH = 0, maxH = 0, minV = 0, maxV = 0;
  hr = ReadProperties(
      holder, {Long(WIA_IPS_MIN_HORIZONTAL_SIZE, minH), Long(WIA_IPS_MAX_HORIZONTAL_SIZE, maxH),
               Long(WIA_IPS_MIN_VERTICAL_SIZE, minV), Long(WIA_IPS_MAX_VERTICAL_SIZE, maxV)});
  if (hr != S_OK) return hr;
  // Subtracted in 64 bits: left -1 and right 2147483647 give 2147483648, which a LONG cannot hold.
  const int64_t width = int64_t{extents.right} - extents.left;
  const int64_t height = int64_t{extents.bottom} - extents.top;
  // The item's limits are inclusive, so a width equal to minH or maxH passes.
  if (width < minH || width > maxH || height < minV || height > maxV) return E_INVALIDARG;

  FilterPageSettings page;
  // An alias, so the reads below land in page, which also frees its profile strings on every
  // return.
  FilterImageSettings& s = page.image;
  BSTR itemName = nullptr, fullItemName = nullptr;
  LONG xPos = 0, yPos = 0, xExtent = 0, yExtent = 0;
  hr = ReadProperties(holder, {Long(WIA_IPS_XPOS, xPos),
                               Long(WIA_IPS_YPOS, yPos),
                               Long(WIA_IPS_XEXTENT, xExtent),
                               Long(WIA_IPS_YEXTENT, yExtent),
                               Text(WIA_IPA_ITEM_NAME, itemName),
                               Text(WIA_IPA_FULL_ITEM_NAME, fullItemName),
                               Long(WIA_IPS_BRIGHTNESS, s.brightness),
                               Long(WIA_IPS_CONTRAST, s.contrast),
                               Long(WIA_IPS_ROTATION, s.rotation),
                               Long(WIA_IPS_DESKEW_X, s.deskewX),
                               Long(WIA_IPS_DESKEW_Y, s.deskewY),
                               Long(WIA_IPA_DEPTH, s.depth),
                               Long(WIA_IPA_DATATYPE, s.dataType),
                               Long(WIA_IPS_XRES, s.xResolution),
                               Long(WIA_IPA_APP_COLOR_MAPPING, s.appColorMapping),
                               Text(kPropDeviceProfile, page.deviceProfile),
                               Text(WIA_IPA_ICM_PROFILE_NAME, page.destinationProfile),
                               Long(kPropColorConversionOff, s.colorConversionOff),
                               Long(kPropEraseTopBottom, s.eraseTopBottom),
                               Long(kPropEraseLeftRight, s.eraseLeftRight),
                               Long(kPropEraseCentre, s.eraseCentre),
                               Long(kPropEdgeErase, s.edgeErase)});
  // Frees the two names on every return below, including the one after a read that stopped
  // partway.
  struct Names {
    BSTR& a;
    BSTR& b;
    ~Names() {
      SysFreeString(a);
      SysFreeString(b);
    }
  } names{itemName, fullItemName};
  if (hr != S_OK) return hr;

  // The child's position counted from the preview's corner: xPos 300 with extents.left 100 starts
  // the crop at 200.
  const FilterCrop crop{xPos - extents.left, yPos - extents.top, xExtent, yExtent};
  Held<IStream> destination;
  hr = m_callback->GetNextStream(0, itemName, fullItemName, &destination.p);
  // Stricter than GetNextStream: any answer but S_OK ends the preview here.
  if (hr != S_OK) return hr;
  // A copy, so the change below leaves page as read; its strings still belong to page, which
  // outlives the call.
  FilterImageSettings settings = page.view();
  settings.edgeErase = 0;  // a preview keeps its edges
  ULONG64 written = 0;
  return ProcessFilterImage(settings, input, destination.p, &written, crop);
}

}  // namespace scanfilt
