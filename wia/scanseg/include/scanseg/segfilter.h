// wia/scanseg/include/scanseg/segfilter.h - the WIA segmentation filter
// CSegFilter is what the WIA service loads to split a flatbed preview into documents:
// DetectItemRegions asks scanip's Segmentation for the regions of the preview and makes
// one child item per region with its position, size and deskew values.
#pragma once

#include <atomic>

#include "scanext/imageprocessingparam.h"
#include "win/wia.h"

namespace scanseg {

/// Names of the child items: the prefix and the region's index from 0.
inline constexpr WCHAR ChildRegionPrefix[] = u"Sub Region #";
/// Item flags of a child: image, file, transfer, generated, programmable data source.
inline constexpr LONG kChildItemFlags = WiaItemTypeImage | WiaItemTypeFile | WiaItemTypeTransfer |
                                        WiaItemTypeGenerated | WiaItemTypeProgrammableDataSource;

/// Segmentation of the scanip the module is linked with.
SegmentationProc LinkedSegmentation();

/// A region value as a LONG, truncated towards zero: NaN gives 0, a value beyond the range
/// the nearest bound.
LONG RegionLong(double value);

/// Finds the documents of the BMP preview in \p input and makes a child of \p item for
/// each. E_INVALIDARG for a null or root item (the stream is not touched) or a null
/// stream; the item's GetItemType, storage or resolution read failure; WIA_ERROR_GENERAL_ERROR
/// when no preview can be read from \p input. A preview \p segmentation does not take, or
/// one of 16 or 32 bits, gives one child for the whole item with deskew 0 and the result of
/// making it; no region gives S_OK and no child. Otherwise every region gets its child and
/// the first failure among them is returned (S_OK when none failed).
HRESULT DetectItemRegions(IStream* input, IWiaItem2* item,
                          SegmentationProc segmentation = LinkedSegmentation());

class CSegFilter final : public IWiaSegmentationFilter {
 public:
  CSegFilter() = default;
  CSegFilter(const CSegFilter&) = delete;
  CSegFilter& operator=(const CSegFilter&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  /// The first reference locks the module, the last release unlocks it and frees the
  /// object.
  ULONG AddRef() override;
  ULONG Release() override;
  /// The flags are not used.
  HRESULT DetectRegions(LONG flags, IStream* input, IWiaItem2* item) override;

 private:
  ~CSegFilter() = default;
  std::atomic<ULONG> m_refs{0};
};

}  // namespace scanseg
