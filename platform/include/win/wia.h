// platform/include/win/wia.h - WIA 2.0: items, their property storage, the image and
// segmentation filter and transfer callback interfaces, transfer messages, item types and
// categories, and property ids
// Only what the filters call or implement is declared; the service stand-in is host/wia.h.
#pragma once

#include "win/objidl.h"
#include "win/propidl.h"

// Results.
inline constexpr HRESULT WIA_ERROR_GENERAL_ERROR = static_cast<HRESULT>(0x80210001u);
inline constexpr HRESULT WIA_ERROR_PAPER_JAM = static_cast<HRESULT>(0x80210002u);
inline constexpr HRESULT WIA_STATUS_SKIP_ITEM = static_cast<HRESULT>(0x00210009);

// Transfer messages of IWiaTransferCallback::TransferCallback.
inline constexpr LONG WIA_TRANSFER_MSG_STATUS = 1;
inline constexpr LONG WIA_TRANSFER_MSG_END_OF_STREAM = 2;
inline constexpr LONG WIA_TRANSFER_MSG_END_OF_TRANSFER = 3;
inline constexpr LONG WIA_TRANSFER_MSG_DEVICE_STATUS = 5;
inline constexpr LONG WIA_TRANSFER_MSG_NEW_PAGE = 6;

struct WiaTransferParams {
  LONG lMessage;
  LONG lPercentComplete;
  ULONG64 ulTransferredBytes;
  HRESULT hrErrorStatus;
};

// Item type flags (IWiaItem2::GetItemType, CreateChildItem).
inline constexpr LONG WiaItemTypeFree = 0x00000000;
inline constexpr LONG WiaItemTypeImage = 0x00000001;
inline constexpr LONG WiaItemTypeFile = 0x00000002;
inline constexpr LONG WiaItemTypeFolder = 0x00000004;
inline constexpr LONG WiaItemTypeRoot = 0x00000008;
inline constexpr LONG WiaItemTypeDevice = 0x00000040;
inline constexpr LONG WiaItemTypeTransfer = 0x00002000;
inline constexpr LONG WiaItemTypeGenerated = 0x00004000;
inline constexpr LONG WiaItemTypeProgrammableDataSource = 0x00080000;

// Creation flags of IWiaItem2::CreateChildItem.
inline constexpr LONG COPY_PARENT_PROPERTY_VALUES = 0x40000000;

// Item categories (WIA_IPA_ITEM_CATEGORY).
inline constexpr GUID WIA_CATEGORY_FINISHED_FILE = {
    0xFF2B77CA, 0xCF84, 0x432B, {0xA7, 0x35, 0x3A, 0x13, 0x0D, 0xDE, 0x2A, 0x88}};
inline constexpr GUID WIA_CATEGORY_FLATBED = {
    0xFB607B1F, 0x43F3, 0x488B, {0x85, 0x5B, 0xFB, 0x70, 0x3E, 0xC3, 0x42, 0xA6}};
inline constexpr GUID WIA_CATEGORY_FEEDER = {
    0xFE131934, 0xF84C, 0x42AD, {0x8D, 0xA4, 0x61, 0x29, 0xCD, 0xDD, 0x72, 0x88}};
inline constexpr GUID WIA_CATEGORY_ROOT = {
    0xF193526F, 0x59B8, 0x4A26, {0x98, 0x88, 0xE1, 0x6E, 0x4F, 0x97, 0xCE, 0x10}};
inline constexpr GUID WIA_CATEGORY_FOLDER = {
    0xC692A446, 0x6F5A, 0x481D, {0x85, 0xBB, 0x92, 0xE2, 0xE8, 0x6F, 0xD3, 0x0A}};

// Image formats (WIA_IPA_FORMAT).
inline constexpr GUID WiaImgFmt_BMP = {
    0xB96B3CAB, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// Item property ids.
inline constexpr PROPID WIA_IPA_ITEM_NAME = 4098;
inline constexpr PROPID WIA_IPA_FULL_ITEM_NAME = 4099;
inline constexpr PROPID WIA_IPA_DATATYPE = 4103;
inline constexpr PROPID WIA_IPA_DEPTH = 4104;
inline constexpr PROPID WIA_IPA_FORMAT = 4106;
inline constexpr PROPID WIA_IPA_ICM_PROFILE_NAME = 4120;
inline constexpr PROPID WIA_IPA_APP_COLOR_MAPPING = 4121;
inline constexpr PROPID WIA_IPA_ITEM_CATEGORY = 4125;
inline constexpr PROPID WIA_IPS_XRES = 6147;
inline constexpr PROPID WIA_IPS_YRES = 6148;
inline constexpr PROPID WIA_IPS_XPOS = 6149;
inline constexpr PROPID WIA_IPS_YPOS = 6150;
inline constexpr PROPID WIA_IPS_XEXTENT = 6151;
inline constexpr PROPID WIA_IPS_YEXTENT = 6152;
inline constexpr PROPID WIA_IPS_BRIGHTNESS = 6154;
inline constexpr PROPID WIA_IPS_CONTRAST = 6155;
inline constexpr PROPID WIA_IPS_ROTATION = 6157;
inline constexpr PROPID WIA_IPS_DESKEW_X = 6162;
inline constexpr PROPID WIA_IPS_DESKEW_Y = 6163;
inline constexpr PROPID WIA_IPS_MAX_HORIZONTAL_SIZE = 6165;
inline constexpr PROPID WIA_IPS_MAX_VERTICAL_SIZE = 6166;
inline constexpr PROPID WIA_IPS_MIN_HORIZONTAL_SIZE = 6167;
inline constexpr PROPID WIA_IPS_MIN_VERTICAL_SIZE = 6168;

// WIA_IPA_DATATYPE values.
inline constexpr LONG WIA_DATA_THRESHOLD = 0;
inline constexpr LONG WIA_DATA_DITHER = 1;
inline constexpr LONG WIA_DATA_GRAYSCALE = 2;
inline constexpr LONG WIA_DATA_COLOR = 3;

// WIA_IPS_ROTATION values.
inline constexpr LONG PORTRAIT = 0;
inline constexpr LONG LANDSCAPE = 1;
inline constexpr LONG ROT180 = 2;
inline constexpr LONG ROT270 = 3;

/// The properties of an item.
struct IWiaPropertyStorage : IUnknown {
  /// Reads \p cpspec values: S_FALSE when none of them exists (those are VT_EMPTY).
  virtual HRESULT ReadMultiple(ULONG cpspec, const PROPSPEC rgpspec[], PROPVARIANT rgpropvar[]) = 0;
  virtual HRESULT WriteMultiple(ULONG cpspec, const PROPSPEC rgpspec[],
                                const PROPVARIANT rgpropvar[], PROPID propidNameFirst) = 0;

 protected:
  ~IWiaPropertyStorage() = default;
};

/// An item of a WIA device; QueryInterface gives its IWiaPropertyStorage.
struct IWiaItem2 : IUnknown {
  /// A new item \p bstrItemName below this one, of type \p lItemFlags; with
  /// COPY_PARENT_PROPERTY_VALUES in \p lCreationFlags it starts with this item's property
  /// values. \p ppIWiaItem2 (may be null) gets it with one reference.
  virtual HRESULT CreateChildItem(LONG lItemFlags, LONG lCreationFlags, BSTR bstrItemName,
                                  IWiaItem2** ppIWiaItem2) = 0;
  /// The item below this one (or this one) whose full name is \p bstrFullItemName;
  /// S_FALSE and null when there is none.
  virtual HRESULT FindItemByName(LONG lFlags, BSTR bstrFullItemName, IWiaItem2** ppIWiaItem2) = 0;
  virtual HRESULT GetItemCategory(GUID* pItemCategoryGUID) = 0;
  /// The item's type flags (WiaItemType...).
  virtual HRESULT GetItemType(LONG* pItemType) = 0;

 protected:
  ~IWiaItem2() = default;
};

/// The application's side of a transfer.
struct IWiaTransferCallback : IUnknown {
  virtual HRESULT TransferCallback(LONG lFlags, WiaTransferParams* pWiaTransferParams) = 0;
  virtual HRESULT GetNextStream(LONG lFlags, BSTR bstrItemName, BSTR bstrFullItemName,
                                IStream** ppDestination) = 0;

 protected:
  ~IWiaTransferCallback() = default;
};

/// A driver's image-processing filter, between the driver and the application.
struct IWiaImageFilter : IUnknown {
  virtual HRESULT InitializeFilter(IWiaItem2* pWiaItem2,
                                   IWiaTransferCallback* pWiaTransferCallback) = 0;
  virtual HRESULT SetNewCallback(IWiaTransferCallback* pWiaTransferCallback) = 0;
  virtual HRESULT FilterPreviewImage(LONG lFlags, IWiaItem2* pWiaChildItem2, RECT InputImageExtents,
                                     IStream* pInputStream) = 0;
  virtual HRESULT ApplyProperties(IWiaPropertyStorage* pWiaPropertyStorage) = 0;

 protected:
  ~IWiaImageFilter() = default;
};

/// A driver's segmentation filter: finds the documents on a preview and makes a child
/// item of \p pWiaItem2 for each.
struct IWiaSegmentationFilter : IUnknown {
  virtual HRESULT DetectRegions(LONG lFlags, IStream* pInputStream, IWiaItem2* pWiaItem2) = 0;

 protected:
  ~IWiaSegmentationFilter() = default;
};

inline constexpr IID IID_IWiaPropertyStorage = {
    0x98B5E8A0, 0x29CC, 0x491A, {0xAA, 0xC0, 0xE6, 0xDB, 0x4F, 0xDC, 0xCE, 0xB6}};
inline constexpr IID IID_IWiaItem2 = {
    0x6CBA0075, 0x1287, 0x407D, {0x9B, 0x77, 0xCF, 0x0E, 0x03, 0x04, 0x35, 0xCC}};
inline constexpr IID IID_IWiaTransferCallback = {
    0x27D4EAAF, 0x28A6, 0x4CA5, {0x9A, 0xAB, 0xE6, 0x78, 0x16, 0x8B, 0x95, 0x27}};
inline constexpr IID IID_IWiaImageFilter = {
    0xA8A79FFA, 0x450B, 0x41F1, {0x8F, 0x87, 0x84, 0x9C, 0xCD, 0x94, 0xEB, 0xF6}};
inline constexpr IID IID_IWiaSegmentationFilter = {
    0xEC46A697, 0xAC04, 0x4447, {0x8F, 0x65, 0xFF, 0x63, 0xD5, 0x15, 0x4B, 0x21}};
