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
  BYTE* path;  ///< a complex clip's serialised path records (global block)
  DWORD pathSize;
  DWORD pathRecordCount;
};

struct ImageBand {
  ImageBand* next;
  BandClip clip;
  ImageHeader header;
  HGLOBAL pixels;  ///< width x height x 3 bytes
  BYTE* locked;    ///< while locked, else null
  ImageBand* previous;
};

/// Captures \p clip (DC_COMPLEX: its path, serialised) and \p target into \p record.
/// \returns 0, or -1 without a clip, for an empty complex clip, another complexity or no
/// memory.
int ImgCaptureClip(const RECTL* target, CLIPOBJ* clip, BandClip* record);
/// Appends a band of \p header with the clip of the moment and takes the pixel block
/// over (\p *pixels and \p *handle are then null). \returns 0; -1 without a header, for a
/// clip that cannot be captured or pixels that cannot be handed over; -2 without memory.
int ImgQueueBand(BandList* list, CLIPOBJ* clip, const RECTL* target, const ImageHeader* header,
                 BYTE** pixels, HGLOBAL* handle);
/// Removes the first or the last band (its pixels too when \p freePixels is 1).
/// \returns 0, or -1 for null arguments or a band in the middle.
int ImgFreeBand(BandList* list, ImageBand* band, int freePixels);
/// Writes every pending band from the first, each with its own clip, as a direct 8-bit
/// RGB image, and frees it. \returns 1 when all were written, 0 at the first failure (the
/// bands not written stay).
int ImgWritePendingBands(Qvpf::RenderPDev* pdev);
/// Locks the band's pixels. \returns 0, or -1 with both outs null (no pixels, lock failed).
int ImgLockBand(ImageBand* band, BYTE** pixels, HGLOBAL* handle);
/// Unlocks \p pixels of \p handle and keeps the block in the band. \returns 0, or -1 when
/// the band already holds another block.
int ImgUnlockBand(ImageBand* band, BYTE* pixels, HGLOBAL handle);
/// Converts (ColorMatchConvertBands with \p useLibrary) and writes every pending band.
/// \returns 0, or -1 (every band then freed unwritten).
int ImgFlushPendingBands(Qvpf::RenderPDev* pdev, int useLibrary);
