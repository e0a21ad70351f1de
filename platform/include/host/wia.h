// platform/include/host/wia.h - the WIA service: items, a filter it loads, the driver's
// pages and the application that takes them
// WiaService holds a root item and its children, each with a type and a property map; it
// loads an image-processing or segmentation filter by class id through the library's
// DllGetClassObject, hands the latter a preview, and plays
// both sides of a transfer: the driver writing a BMP page into the stream the filter gives
// it, with its transfer messages, and the application handing out a memory stream per page
// and answering each call as the test scripted.
#pragma once

#include "host/host.h"
#include "host/stream.h"
#include "win/wia.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace host {

using WiaValue = std::variant<LONG, GUID, std::u16string>;
using WiaProperties = std::map<PROPID, WiaValue>;

/// The settings of the sample device's flatbed page: every property the filter reads
/// (the driver's private ones included), 300 dpi, 24 bits, no processing asked for.
WiaProperties sampleFlatbedProperties();

/// The application's side: a recording IWiaTransferCallback.
struct WiaApplication {
  /// Answers of GetNextStream and TransferCallback, taken one per call (then S_OK).
  std::deque<HRESULT> streamAnswers, messageAnswers;
  /// Faults of each stream handed out.
  StreamFaults faults;
  /// Hand no stream (null) with an S_OK answer.
  bool noStream = false;

  struct StreamCall {
    LONG flags;
    std::u16string itemName, fullItemName;
  };
  std::vector<StreamCall> streamCalls;
  std::vector<WiaTransferParams> messages;  ///< as the application received them
  std::vector<std::vector<uint8_t>> pages;  ///< each stream handed out, its bytes at the end
};

/// Faults of one item of the service.
struct WiaItemFaults {
  HRESULT itemType = S_OK;         ///< GetItemType fails with this when not S_OK
  HRESULT writeProperties = S_OK;  ///< WriteMultiple fails with this when not S_OK
  /// CreateChildItem of a child of this name fails with its value.
  std::map<std::u16string, HRESULT> createChild;
};

struct WiaPageResult {
  HRESULT getNextStream = S_OK;  ///< the filter's answer to the driver
  bool gotStream = false;
  HRESULT write = S_OK;                 ///< the first failed write, else S_OK
  std::vector<HRESULT> messageAnswers;  ///< the filter's answers, STATUS ones then END_OF_STREAM
};

class WiaService {
 public:
  WiaService();
  ~WiaService();
  WiaService(const WiaService&) = delete;
  WiaService& operator=(const WiaService&) = delete;

  /// Adds an item below \p parent (empty: the root, "0000\Root"), its full name
  /// "<parent>\<name>"; name, full name and category go into its properties too.
  /// \returns the full name.
  std::u16string addItem(const std::u16string& name, const GUID& category,
                         WiaProperties properties = sampleFlatbedProperties(),
                         const std::u16string& parent = {});
  /// Item type flags: the root WiaItemTypeRoot | Folder | Device, an added item Image |
  /// File | Transfer | ProgrammableDataSource, a created child the flags it was made with.
  void setItemType(const std::u16string& fullName, LONG type);
  LONG itemType(const std::u16string& fullName) const;
  void setItemFaults(const std::u16string& fullName, WiaItemFaults faults);
  /// The full names of the items directly below \p fullName, in the order they were made.
  std::vector<std::u16string> children(const std::u16string& fullName) const;
  /// The properties of an item (empty for an unknown name).
  WiaProperties properties(const std::u16string& fullName) const;
  void setProperty(const std::u16string& fullName, PROPID id, WiaValue value);
  void removeProperty(const std::u16string& fullName, PROPID id);
  /// The item (one reference for the caller), null for an unknown name.
  IWiaItem2* item(const std::u16string& fullName);
  std::u16string rootName() const;
  /// Every property id read through any item's storage, in order.
  const std::vector<PROPID>& propertyReads() const;
  void clearPropertyReads();
  struct PropertyWrite {
    std::u16string item;  ///< full name
    PROPID id;
    VARTYPE vt;
    PROPID nameFirst;  ///< the WriteMultiple argument
  };
  /// Every value written through any item's storage, in order.
  const std::vector<PropertyWrite>& propertyWrites() const;

  /// LoadLibraryW(\p libraryPath), DllGetClassObject(\p clsid, IClassFactory), then
  /// CreateInstance(IWiaImageFilter). \returns the first failure.
  HRESULT loadFilter(const std::u16string& libraryPath, const CLSID& clsid);
  IWiaImageFilter* filter() const;
  /// Releases the filters; the library is freed when its DllCanUnloadNow answers S_OK.
  /// \returns that answer (S_OK without a library).
  HRESULT unloadFilter();

  /// As loadFilter, for a segmentation filter (CreateInstance(IWiaSegmentationFilter)).
  HRESULT loadSegmentationFilter(const std::u16string& libraryPath, const CLSID& clsid);
  IWiaSegmentationFilter* segmentationFilter() const;
  /// DetectRegions(0, \p input, item); \p input null: a stream of \p image.
  HRESULT detectRegions(const std::u16string& fullName, const std::vector<uint8_t>& image,
                        IStream* input = nullptr);

  WiaApplication& application();
  /// The application's IWiaTransferCallback (no reference added).
  IWiaTransferCallback* applicationCallback();

  /// InitializeFilter(item, application).
  HRESULT initialize(const std::u16string& fullName);
  /// The driver's transfer of one page of \p fullName: the filter's GetNextStream, the
  /// page written in chunks of \p chunk bytes with a STATUS message after each, then
  /// END_OF_STREAM.
  WiaPageResult transferPage(const std::u16string& fullName, const std::vector<uint8_t>& page,
                             size_t chunk = 65536);
  /// FilterPreviewImage(0, item, extents, a stream of \p image).
  HRESULT preview(const std::u16string& fullName, RECT extents, const std::vector<uint8_t>& image);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
