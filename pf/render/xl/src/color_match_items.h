// pf/render/xl/src/color_match_items.h - the 16-bit item reads of the colour matching
#pragma once

#include "qvrender/render_pdev.h"
#include "qvrender/rm_items.h"

/// Item \p id read as 16 bits into \p v. \returns false when the read fails.
inline bool ColorMatchReadItem16(const Qvpf::RenderPDev* pdev, WORD id, WORD* v) {
  WORD type = Qvpf::kItemTypeUInt16;
  DWORD length = 2;
  WORD value = 0;
  if (Qvpf::ItemRead(id, pdev, &type, &length, &value) != Qvpf::kItemOk) return false;
  *v = value;
  return true;
}
