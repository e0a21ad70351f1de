// pf/render/include/qvrender/jobinfo_state.h - render values the job-information comments
// read that no other record of the render context keeps
// The page fields describe the physical page being started; the page content and the
// fax output set them, the job-information page entry reads them.
#pragma once

#include "win/types.h"

namespace Qvpf {

struct JobInfoRenderState {
  LONG slipSheet;  ///< 0 none, 1 empty sheets, 2 copy sheets
  LONG rotationCode;  ///< bit 1 rotate in landscape, bit 2 rotate in portrait
  // Fax output.
  LONG faxOn, faxSendMode, faxCoverPage, faxDeferred;
  DWORD bookletPages;  ///< pages placed in the booklet
  LONG pageDuplexSwitch;
  LONG colorCountSwitch;
  // The page being started.
  LONG pageContentKind;  ///< 0 blank, 1 black only, other marked
  LONG pageColorCount;
  LONG pageDuplex;  ///< 2 long edge, 3 short edge
  /// The fax cover-page item of the job information (not owned), with its size.
  const BYTE* coverPageItem;
  DWORD coverPageItemSize;
};

}  // namespace Qvpf
