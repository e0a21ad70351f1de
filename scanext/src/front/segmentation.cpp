// scanext/src/front/segmentation.cpp - CSegmentation, the front of Segmentation
// The preview is read (blue first, reversed), segmented at 75 dpi and the regions handed
// to the caller in task memory. A failed run gives no regions and a failure result, so
// that the WIA filter falls back to one region for the whole page.
#include "scanext/dibimage.h"

#include "scanext/vek_segmentationfilter.h"
#include "vek/vek.h"
#include "win/com.h"

using vek::VEK_CropAndRotate;
using vek::VEK_Engine;
using vek::VEK_Manager;

namespace {

/// The records of \p list as regions in task memory.
HRESULT segmentationRegions(const vek::VEK_Vector<VEK_CropAndRotate::Param>& list, int32_t* count,
                            SegmentationRegion** regions) {
  if (list.empty()) return S_OK;
  if (list.size() > INT32_MAX / sizeof(SegmentationRegion)) return E_OUTOFMEMORY;
  auto* out = static_cast<SegmentationRegion*>(
      CoTaskMemAlloc(static_cast<SIZE_T>(list.size() * sizeof(SegmentationRegion))));
  if (out == nullptr) return E_OUTOFMEMORY;
  for (uint64_t i = 0; i < list.size(); ++i) {
    const VEK_CropAndRotate::Param& p = list[i];
    const bool valid = p.region.invalid == 0;
    out[i].left = static_cast<double>(p.region.left);
    out[i].top = static_cast<double>(p.region.top);
    out[i].width = valid ? static_cast<double>(p.region.right - p.region.left + 1) : 0;
    out[i].height = valid ? static_cast<double>(p.region.bottom - p.region.top + 1) : 0;
    out[i].deskew_x = static_cast<double>(p.deskew_x);
    out[i].deskew_y = static_cast<double>(p.deskew_y);
  }
  *count = static_cast<int32_t>(list.size());
  *regions = out;
  return S_OK;
}

}  // namespace

HRESULT CSegmentation::segment(const SegmentationImage& image, int32_t* count,
                               SegmentationRegion** regions) {
  *count = 0;
  *regions = nullptr;
  const ImageDescriptor& src = image.source;
  if (!DibImageFits(src.channels, src.bits, src.width, src.height, src.pixels)) return E_FAIL;
  vek::VEK_DefaultManager manager;
  if (manager.error_handler() == nullptr || manager.workflow() == nullptr) return E_FAIL;
  HRESULT hr = E_FAIL;
  {
    vek::VEK_Vector<VEK_CropAndRotate::Param> list(&manager);
    VEK_Engine* rest = nullptr;
    try {
      auto* m = static_cast<VEK_Manager*>(&manager);
      VEK_Engine* e = read(m, src, true);
      if (e != nullptr) {
        const vek::VEK_SegmentationFilterOption option(m, 75);
        rest = vek::VEK_SegmentationFilter(m).engine(e, &list, &option);
      }
      // A recorded error means the list may lack regions: no partial answer.
      if (rest != nullptr && !vek::vek_is_error(manager.status().code())) {
        hr = segmentationRegions(list, count, regions);
      }
      if (rest != nullptr) rest->end();
    } catch (...) {
      hr = E_FAIL;
    }
    if (FAILED(hr) && *regions != nullptr) {
      CoTaskMemFree(*regions);
      *regions = nullptr;
      *count = 0;
    }
  }
  manager.clear();
  return hr;
}
