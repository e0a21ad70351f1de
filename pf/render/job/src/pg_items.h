// pf/render/job/src/pg_items.h - typed item reads of the job code
#pragma once

#include "qvrender/render_pdev.h"
#include "qvrender/rm_items.h"

namespace Qvpf {

/// Item \p id read with \p type, sign- or zero-extended as the type says.
inline LONG PgItem(RenderPDev* pdev, WORD id, WORD type) {
  const ULONG_PTR v = ItemGetValue(pdev, id, type);
  switch (type) {
    case kItemTypeInt16: return static_cast<SHORT>(v);
    case kItemTypeUInt16: return static_cast<WORD>(v);
    case kItemTypeUInt8: return static_cast<BYTE>(v);
    default: return static_cast<LONG>(v);
  }
}

}  // namespace Qvpf
