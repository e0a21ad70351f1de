// wia/scanseg/src/detect_regions.cpp - the documents of a preview as child items
// The preview is read whole, segmented by scanip, and each region written into a child
// that starts with the item's own properties.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include "qvwia/dib_stream.h"
#include "qvwia/wia_property.h"
#include "scanseg/segfilter.h"
#include "win/com.h"

// The export of scanip, declared by its entry-point type.
extern "C" {
std::remove_pointer_t<SegmentationProc> Segmentation;
}

namespace scanseg {
namespace {

using qvwia::WiaPropertyHolder;
using qvwia::WritePropertyLong;

constexpr size_t kMaxChildNameChars = 19;

// The prefix and \p index, at most 19 characters.
std::u16string ChildName(int32_t index) {
  std::u16string name = ChildRegionPrefix;
  for (char c : std::to_string(index)) name.push_back(static_cast<char16_t>(c));
  if (name.size() > kMaxChildNameChars) name.resize(kMaxChildNameChars);
  return name;
}

// Makes child \p index of \p item; \p holder gets its property storage.
HRESULT CreateRegionChild(IWiaItem2* item, int32_t index, WiaPropertyHolder& holder) {
  BSTR name = SysAllocString(ChildName(index).c_str());
  if (name == nullptr) return WIA_ERROR_GENERAL_ERROR;
  IWiaItem2* child = nullptr;
  HRESULT hr = item->CreateChildItem(kChildItemFlags, COPY_PARENT_PROPERTY_VALUES, name, &child);
  if (SUCCEEDED(hr)) hr = qvwia::AttachPropertyStorage(holder, child);
  if (child != nullptr) child->Release();
  SysFreeString(name);
  return hr;
}

// The single child for the whole item.
HRESULT CreateWholeItemChild(IWiaItem2* item) {
  WiaPropertyHolder holder;
  HRESULT hr = CreateRegionChild(item, 0, holder);
  if (SUCCEEDED(hr)) hr = WritePropertyLong(holder, WIA_IPS_DESKEW_X, 0);
  if (SUCCEEDED(hr)) hr = WritePropertyLong(holder, WIA_IPS_DESKEW_Y, 0);
  return hr;
}

// The deskew pair of a region: each side no more than the region's size less one and
// not negative; a pair with a 0 in it is no tilt at all.
void RegionDeskew(const SegmentationRegion& r, LONG& dx, LONG& dy) {
  const int64_t x = std::min<int64_t>(int64_t{RegionLong(r.width)} - 1, RegionLong(r.deskew_x));
  const int64_t y = std::min<int64_t>(int64_t{RegionLong(r.height)} - 1, RegionLong(r.deskew_y));
  dx = static_cast<LONG>(std::max<int64_t>(x, 0));
  dy = static_cast<LONG>(std::max<int64_t>(y, 0));
  if (dx == 0 || dy == 0) dx = dy = 0;
}

// The child of region \p index with its position, size and deskew values.
HRESULT CreateChildOfRegion(IWiaItem2* item, int32_t index, const SegmentationRegion& r) {
  WiaPropertyHolder holder;
  HRESULT hr = CreateRegionChild(item, index, holder);
  const struct {
    PROPID id;
    double value;
  } place[] = {{WIA_IPS_XPOS, r.left},
               {WIA_IPS_YPOS, r.top},
               {WIA_IPS_XEXTENT, r.width},
               {WIA_IPS_YEXTENT, r.height}};
  for (const auto& p : place) {
    if (FAILED(hr)) return hr;
    hr = WritePropertyLong(holder, p.id, RegionLong(p.value));
  }
  if (FAILED(hr)) return hr;
  LONG dx = 0, dy = 0;
  RegionDeskew(r, dx, dy);
  hr = WritePropertyLong(holder, WIA_IPS_DESKEW_X, dx);
  if (SUCCEEDED(hr)) hr = WritePropertyLong(holder, WIA_IPS_DESKEW_Y, dy);
  return hr;
}

// Segments the read preview and makes the children.
HRESULT SegmentPreview(BYTE* block, BYTE* pixels, IWiaItem2* item, SegmentationProc segmentation) {
  const BITMAPINFOHEADER info = qvwia::LoadDibInfoHeader(block);
  const qvwia::DibSamples layout = qvwia::DibSamplesOf(info.biBitCount);
  // Previews without a channel layout are not segmented: the whole item is one region.
  if (layout.channels == 0) return CreateWholeItemChild(item);

  SegmentationImage image{};
  image.source = {pixels, layout.channels, layout.bits, info.biWidth, info.biHeight, 0, 0, 0};
  image.destination = image.source;
  int32_t count = 0;
  SegmentationRegion* regions = nullptr;
  HRESULT hr = segmentation(&image, &count, &regions);
  if (FAILED(hr)) {
    hr = CreateWholeItemChild(item);
  } else {
    hr = S_OK;
    for (int32_t j = 0; regions != nullptr && j < count; ++j) {
      // Every region gets its child; the first failure is the answer.
      const HRESULT one = CreateChildOfRegion(item, j, regions[j]);
      if (FAILED(one) && SUCCEEDED(hr)) hr = one;
    }
  }
  if (regions != nullptr) CoTaskMemFree(regions);
  return hr;
}

}  // namespace

SegmentationProc LinkedSegmentation() { return &Segmentation; }

LONG RegionLong(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<LONG>(value);
}

HRESULT DetectItemRegions(IStream* input, IWiaItem2* item, SegmentationProc segmentation) {
  if (item == nullptr) return E_INVALIDARG;
  LONG type = 0;
  HRESULT hr = item->GetItemType(&type);
  if (FAILED(hr)) return hr;
  if ((type & WiaItemTypeRoot) != 0) return E_INVALIDARG;
  if (input == nullptr) return E_INVALIDARG;

  WiaPropertyHolder holder;
  hr = qvwia::AttachPropertyStorage(holder, item);
  if (FAILED(hr)) return hr;
  // Read as the driver sets them, though Segmentation works at its own resolution.
  LONG xres = 0, yres = 0;
  hr = qvwia::ReadOptionalPropertyLong(holder, WIA_IPS_XRES, &xres);
  if (FAILED(hr)) return hr;
  hr = qvwia::ReadOptionalPropertyLong(holder, WIA_IPS_YRES, &yres);
  if (FAILED(hr)) return hr;

  BYTE* pixels = nullptr;
  HRESULT status = S_OK;
  BYTE* block = qvwia::ReadDibFromStream(input, &pixels, nullptr, &status);
  if (block == nullptr) return WIA_ERROR_GENERAL_ERROR;
  hr = SegmentPreview(block, pixels, item, segmentation);
  qvwia::FreeDib(block);
  return hr;
}

}  // namespace scanseg
