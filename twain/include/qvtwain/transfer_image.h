// twain/include/qvtwain/transfer_image.h - image processing record and transfer images
// The record the colour-filter library is given, filled from the settings, and the
// copy-out of the processed image: memory blocks, a packed DIB and a BMP file. Rotation
// and mirroring of 8-, 24- and 48-bit images happen here; binary images come turned.
#pragma once

#include "qvtwain/dll_control.h"
#include "qvtwain/ds_records.h"
#include "win/twain.h"
#include "win/types.h"

#include <cstddef>

class CDataSource;

/// The colour-filter library's record (1772 bytes in the 32-bit build), cleared first.
struct TwainFilterRecord {
  BYTE* source;
  BYTE* target;
  TW_INT32 imageType;  ///< image type code, or the reduce/enlarge kind
  TW_INT32 sourceWidth, sourceHeight, targetWidth, targetHeight;
  TW_INT32 preview;
  TW_UINT16 inputShadow[5];  ///< RGB, red, green, blue, RGB
  TW_UINT16 inputHighlight[5];
  TW_UINT16 outputLow[5];
  TW_UINT16 outputHigh[5];
  TW_UINT16 inputMidtone[5];
  TW_UINT16 threshold;
  TW_UINT16 contrast;
  TW_UINT16 brightness;
  TW_UINT16 sharpness;
  TW_UINT16 reserved90;
  TW_INT32 invert;
  TW_UINT16 rotation;  ///< degrees
  TW_UINT16 reserved98;
  TW_INT32 vertical;
  TW_INT32 horizontal;
  TW_INT32 xResolution, yResolution;
  TW_INT32 reserved116;
  TW_INT32 exposure;
  TW_INT32 autoCorrection;
  TW_INT32 sRGB;
  TW_INT32 edgeLeft, edgeTop, edgeRight, edgeBottom, edgeBinding;  ///< pixels
  TW_UINT16 scale;  ///< per cent
  TW_UINT16 reserved154;
  TW_INT32 one156;
  TW_INT32 reserved160;
  TW_INT32 frame[4];  ///< left, top, right, bottom in output pixels
  char deviceProfile[260];
  char sRGBProfile[260];
  TW_INT32 reserved700;
  TW_INT32 one704;
  TW_INT32 reserved708;
  ProgressCallback progress;  ///< pixels so far; 0 cancels
  WCHAR inputFile[260];
  WCHAR outputFile[260];
  TW_INT32 destination;  ///< 1 file, 2 memory
  HANDLE inputHandle;
  TW_INT32 fPushScan;
  TW_INT32 evaluationMode;
};

#if defined(__i386__)
static_assert(sizeof(TwainFilterRecord) == 1772);
static_assert(offsetof(TwainFilterRecord, imageType) == 8);
static_assert(offsetof(TwainFilterRecord, inputShadow) == 32);
static_assert(offsetof(TwainFilterRecord, inputMidtone) == 72);
static_assert(offsetof(TwainFilterRecord, threshold) == 82);
static_assert(offsetof(TwainFilterRecord, invert) == 92);
static_assert(offsetof(TwainFilterRecord, rotation) == 96);
static_assert(offsetof(TwainFilterRecord, xResolution) == 108);
static_assert(offsetof(TwainFilterRecord, exposure) == 120);
static_assert(offsetof(TwainFilterRecord, edgeLeft) == 132);
static_assert(offsetof(TwainFilterRecord, scale) == 152);
static_assert(offsetof(TwainFilterRecord, one156) == 156);
static_assert(offsetof(TwainFilterRecord, frame) == 164);
static_assert(offsetof(TwainFilterRecord, deviceProfile) == 180);
static_assert(offsetof(TwainFilterRecord, sRGBProfile) == 440);
static_assert(offsetof(TwainFilterRecord, one704) == 704);
static_assert(offsetof(TwainFilterRecord, progress) == 712);
static_assert(offsetof(TwainFilterRecord, inputFile) == 716);
static_assert(offsetof(TwainFilterRecord, outputFile) == 1236);
static_assert(offsetof(TwainFilterRecord, destination) == 1756);
static_assert(offsetof(TwainFilterRecord, inputHandle) == 1760);
static_assert(offsetof(TwainFilterRecord, evaluationMode) == 1768);
#endif

/// sx and sy of a scan: 1 below 100 dpi, else XScaling (sy at YResolution in evaluation
/// mode, else at XResolution).
double ScanScaleX(const CDataSource& ds);
double ScanScaleY(const CDataSource& ds);
/// The resolution sy is taken at.
double ScanYResolution(const CDataSource& ds);

/// Fills the image type code and the settings fields; \p preview selects the preview
/// variant. Pointers, sizes, preview flag, callback, files and destination stay 0.
void FillImageProcessingRecord(TwainFilterRecord& record, bool preview, CDataSource& ds);
/// The rotation field from Orientation, with the duplex back-side turn (which also
/// moves Orientation). OrientationTemp takes the value Orientation had.
void SetImageRotation(TwainFilterRecord& record, CDataSource& ds);

/// Source column and row of destination pixel \p x, \p y of an image \p width x
/// \p height before its turn, by the geometry's orientation and mirrors (\p invertVertical
/// inverts the vertical mirror). Another orientation leaves \p column and \p row alone.
void MapRotatedPixel(const ScanGeometry& g, int width, int height, int x, int y,
                     bool invertVertical, int& column, int& row);
/// Copies the 24-bit pixel that MapRotatedPixel names from \p image (rows of 3 x
/// \p width bytes) to \p out.
void FetchRotatedRgbPixel(const ScanGeometry& g, const BYTE* image, int width, int height, int x,
                          int y, bool invertVertical, BYTE* out);

/// Whether Orientation is 1 or 3 (the output's width and height are exchanged).
int IsQuarterTurn(const CDataSource& ds);
/// (Frame.bottom - Frame.top) x sy in inches.
double ScaledFrameHeight(const CDataSource& ds);

/// Output width and height of \p g (exchanged by a quarter turn).
void OutputSize(const ScanGeometry& g, TW_INT32& width, TW_INT32& height);

/// Fills one memory block from the processed image of ds.scanGeometry, from row
/// memXferLineCount on. \returns 1, or 0 with the condition code set.
int ReadRawBlock(CDataSource& ds, TW_IMAGEMEMXFER& xfer, const BYTE* image);
/// A movable global block with a packed DIB (1, 8 or 24 bits), or null.
HGLOBAL RawImageToDib(CDataSource& ds, const BYTE* image);
/// Writes the image as a BMP file to XferFileName. \returns 1, or 0 with the condition
/// code set (a partly written file is removed).
int ScanRawToDIBFile(CDataSource& ds, const BYTE* image);

/// The preview histogram of \p pixels (\p width x \p height of the image type) into
/// ds.histogram, with its caps.
void ComputePreviewHistogram(CDataSource& ds, const BYTE* pixels, int width, int height);

/// A device-dependent 24-bit bitmap of \p pixels (\p width x \p height, rows from the top,
/// blue, green, red, no padding) at 1968 pixels per metre; null when it cannot be made.
HBITMAP MakePreviewBitmap(const BYTE* pixels, int width, int height);
/// The raw preview \p pixels processed by the colour-filter library with the preview
/// variant of the record, its histogram into ds.histogram, as a bitmap the caller owns.
/// fStopDash is held set meanwhile. No bitmap shows the low-memory message.
HBITMAP RenderPreviewImage(CDataSource& ds, const BYTE* pixels, int width, int height);
/// RenderPreviewImage of the stored raw preview; null when there is none.
HBITMAP RenderStoredPreview(CDataSource& ds);
