// pf/render/xl/include/qvrender/img_bands.h - pending image bands
// An image of a colour-conversion batch is kept as a band: its pixels (a moveable global
// block, 3 bytes a pixel, blue, green, red), its header and the clip in force when it was
// queued. The bands are converted together and written in arrival order.
#pragma once

#include "qvrender/img_jpeg.h"
#include "qvrender/render_pdev.h"
#include "win/types.h"
#include "win/winddi.h"

/// The clip of a band as captured when it was queued.
struct BandClip {
  LONG target[4];
  ULONG iUniq;
  RECTL rclBounds;
  BYTE iDComplexity, iFComplexity, iMode, fjOptions;
  BYTE* path;  ///< a complex clip's serialised path (global block)
  DWORD pathSize;
  DWORD pathFlags;
};

struct ImageBand {
  ImageBand* next;
  BandClip clip;
  ImageHeader header;
  HGLOBAL pixels;  ///< width x height x 3 bytes
  BYTE* locked;    ///< while locked, else null
  ImageBand* previous;
};

/// Locks the band's pixels. \returns 0, or -1 with both outs null (no pixels, lock failed).
int ImgLockBand(ImageBand* band, BYTE** pixels, HGLOBAL* handle);
/// Unlocks \p pixels of \p handle and keeps the block in the band. \returns 0, or -1 when
/// the band already holds another block.
int ImgUnlockBand(ImageBand* band, BYTE* pixels, HGLOBAL handle);
/// Converts (ColorMatchConvertBands with \p useLibrary) and writes every pending band.
/// \returns 0, or -1 (every band then freed unwritten).
int ImgFlushPendingBands(Qvpf::RenderPDev* pdev, int useLibrary);
