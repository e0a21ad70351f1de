// pf/render/xl/src/text_items.h - the device items the text output reads
#pragma once

#include "qvrender/render_pdev.h"
#include "qvrender/rm_items.h"

namespace text_items {

/// Item \p id as its descriptor types it; 0 when it cannot be read.
inline DWORD Value(const Qvpf::RenderPDev* pdev, WORD id) {
  const ULONG_PTR v = Qvpf::ItemGetValueOrDefault(pdev, id, 0, 0);
  return v == Qvpf::kItemNoValue ? 0 : static_cast<DWORD>(v);
}

inline constexpr WORD kTrueTypeHandling = 17;  ///< 3: substitute device fonts
inline constexpr WORD kBlackAndWhite = 270;    ///< 1: black-and-white output
inline constexpr WORD kSubstVariant = 292;     ///< 0 or 2
inline constexpr WORD kPatternResolution = 348;
inline constexpr WORD kTrueTypeAsBitmap = 1335;  ///< nonzero: TrueType text as bitmaps

}  // namespace text_items
