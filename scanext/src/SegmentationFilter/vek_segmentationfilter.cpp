// scanext/src/SegmentationFilter/vek_segmentationfilter.cpp - documents on a preview
// The margin-cropped preview is reduced to an edge mask and labelled; every label passing
// the size filter is one branch of the labelled image. A label whose rectangle lies inside
// another's is a picture on a document, not a document, and is skipped unmeasured. The
// others are cut out as 8-bit masks and measured; of two measured rectangles that nest, an
// irregular one (rank 1) gives way to the other.
#include "scanext/vek_segmentationfilter.h"

#include <cstdint>

#include "SegmentationFilter/vek_segmentationmerge.h"
#include "core/crop/source/vek_crop.h"
#include "scanext/vek_bynarizebyextractobjectedge.h"
#include "scanext/vek_calculatedeskewinfo.h"
#include "vek/vek.h"
#include "vek/vek_branch.h"
#include "vek/vek_convert1bit.h"
#include "vek/vek_labeling.h"
#include "vek/vek_qvrlecodec.h"

namespace vek {

namespace {

constexpr const char* kSegmentationEngine = "VEK_SegmentationFilter::engine()";
constexpr const char* kSegmentationFile = "vek_segmentationfilter";

using SegmentationParam = VEK_CropAndRotate::Param;

uint64_t labelWidth(const VEK_LabelInfo& l) {
  return l.invalid != 0 || l.right < l.left ? 0 : l.right - l.left + 1;
}
uint64_t labelHeight(const VEK_LabelInfo& l) {
  return l.invalid != 0 || l.bottom < l.top ? 0 : l.bottom - l.top + 1;
}

VEK_Rect labelRect(const VEK_LabelInfo& l) {
  VEK_Rect r;
  r.set(l.top, l.bottom, l.left, l.right);
  r.set_count(l.pixels);
  return r;
}

/// The 8-bit mask (255 = object) of the one label in \p labels, cut to its rectangle \p l.
VEK_Engine* regionImage(VEK_Manager* m, VEK_Engine* labelled, unsigned int highest,
                        const VEK_LabelInfo& l, const VEK_Vector<unsigned int>& labels) {
  VEK_Engine* e = VEK_ExtractLabelQVRLEN(m).engine(labelled, &labels, highest, false);
  if (e != nullptr) e = VEK_BinarizeThresholdQVRLEN(m).engine(e, 0);
  if (e != nullptr) e = VEK_DecodeQVRLE(m).engine(e);
  if (e != nullptr) e = VEK_Crop(m).engine(e, l.left, l.top, labelWidth(l), labelHeight(l));
  if (e != nullptr)
    e = VEK_Convert1To8xNBits(m).engine(e, VEK_DataType_u_integer::instance(), 8, 0, 255);
  if (e == nullptr) return nullptr;
  VEK_Header reversed(m);
  if (!reversed.assign(*e->header()) ||
      !reversed.color_type(VEK_ColorType_gray_reverse::instance())) {
    return nullptr;
  }
  return VEK_RewriteHeader(m).engine(e, &reversed);
}

}  // namespace

VEK_Engine* VEK_SegmentationFilter::engine(VEK_Engine* upstream,
                                           VEK_Vector<SegmentationParam>* regions,
                                           const VEK_SegmentationFilterOption* option) {
  VEK_Manager* m = m_manager;
  const VEK_Header* h = upstream != nullptr ? upstream->header() : nullptr;
  if (h == nullptr || regions == nullptr || option == nullptr || option->binarization == nullptr ||
      option->deskew == nullptr) {
    m->report(kStatusArgument, kSegmentationEngine, kSegmentationFile, 77);
    return nullptr;
  }
  if (!h->is_raw() || h->data_type() != VEK_DataType_u_integer::instance() ||
      h->bits_per_sample != 8 || (h->channels != 1 && h->channels != 3) || !h->palette.empty()) {
    m->report(kStatusUnsupported, kSegmentationEngine, kSegmentationFile, 82);
    return nullptr;
  }
  const uint64_t W = h->width, H = h->height;
  // In 64 bits, so that the sizes of an absurd resolution cannot wrap round.
  const uint64_t left = option->left_margin, top = option->top_margin;
  const uint64_t across = left + option->right_margin, down = top + option->bottom_margin;
  if (W < uint64_t{option->minimum_width} + across || H < uint64_t{option->minimum_height} + down) {
    return upstream;
  }

  VEK_Vector<VEK_Engine*> halves = upstream->branch(2);
  if (halves.size() != 2) return nullptr;
  VEK_Engine* const image = halves[1];

  VEK_Vector<VEK_LabelInfo> info(m);
  VEK_Engine* e = VEK_Crop(m).engine(halves[0], left, top, W - across, H - down);
  if (e != nullptr) e = VEK_BynarizeByExtractObjectEdge(m).engine(e, option->binarization);
  if (e != nullptr) e = VEK_EncodeQVRLE(m).engine(e);
  VEK_Engine* labelled = e != nullptr ? VEK_LabelingQVRLENWithInfo(m).engine(e, &info) : nullptr;
  if (labelled == nullptr || info.empty()) return nullptr;
  const uint64_t n = info.size() - 1;
  if (n == 0) {
    labelled->end();
    return image;
  }
  if (n > UINT32_MAX) {  // labels are numbered in unsigned int
    m->report(kStatusUnsupported, kSegmentationEngine, kSegmentationFile, 82);
    return nullptr;
  }
  VEK_Vector<VEK_Engine*> views = labelled->branch(n);
  if (views.size() < n) return nullptr;

  // Size filter: what is left stands for a document, or for a picture on one.
  VEK_Vector<uint8_t> present(m);
  if (!present.assign(n, uint8_t{1})) return nullptr;
  for (uint64_t j = 0; j < n; ++j) {
    if (labelWidth(info[j + 1]) < option->minimum_width ||
        labelHeight(info[j + 1]) < option->minimum_height) {
      views[j]->end();
      views[j] = nullptr;
      present[j] = 0;
    }
  }

  const auto margin =
      static_cast<uint64_t>(option->nesting_margin < 0 ? 0 : option->nesting_margin);
  VEK_SegmentationMerge merge(m, regions, W, H, margin);
  for (uint64_t i = 0; i < n; ++i) {
    if (present[i] == 0) continue;
    // A rectangle inside another is skipped; two equal ones skip each other.
    const VEK_Rect own = labelRect(info[i + 1]);
    bool nested = false;
    for (uint64_t j = 0; j < n && !nested; ++j) {
      nested = j != i && present[j] != 0 && labelRect(info[j + 1]).contains(own);
    }
    if (nested) {
      views[i]->end();
      views[i] = nullptr;
      continue;
    }

    const VEK_LabelInfo& l = info[i + 1];
    VEK_Vector<unsigned int> labels(m);
    if (!labels.push_back(static_cast<unsigned int>(i + 1))) return nullptr;
    VEK_Engine* mask = regionImage(m, views[i], static_cast<unsigned int>(n), l, labels);
    views[i] = nullptr;
    if (mask == nullptr) return nullptr;

    Rank rank = kRankIrregular;
    VEK_Vector<VEK_Engine*> copies = mask->branch(2);
    if (copies.size() != 2) return nullptr;
    const VEK_CalculateDeskewInfo::Region box{
        static_cast<int64_t>(l.left), static_cast<int64_t>(l.top), labelWidth(l), labelHeight(l)};
    VEK_CalculateDeskewInfo::Result measured;
    VEK_Engine* deskew =
        VEK_CalculateDeskewInfo(m).engine(copies[0], &box, &measured, &rank, option->deskew);
    if (deskew == nullptr) return nullptr;
    while (!vek_is_error(m->status().code()) && deskew->execute()) {
    }
    deskew->end();
    copies[1]->end();
    if (vek_is_error(m->status().code())) return nullptr;

    // Back into the coordinates of the whole image.
    measured.x += static_cast<int64_t>(left);
    measured.y += static_cast<int64_t>(top);
    if (!merge.add(rank, measured)) return nullptr;
  }
  return image;
}

}  // namespace vek
