// twain/src/transfer_image.cpp - image processing record and transfer images
// The copy-outs take the processed image's shape from ScanGeometry, fixed when the scan
// ended, and never read beyond the bytes that image holds.

#include "qvtwain/transfer_image.h"

#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/data_source.h"
#include "qvtwain/trace.h"
#include "win/bitmap.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/memory.h"
#include "win/text.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace transferimage_detail {

// Prepares the processing record for a scan and hands the processed image out as memory blocks, as
// a DIB or as a bitmap file; it also counts the preview histogram. FillImageProcessingRecord works
// from the current settings, whereas the copy-outs work from ds.scanGeometry. Binary images are
// stored already turned, so their rows are copied straight, while other depths are turned or
// mirrored during the copy through MapRotatedPixel. ReadRawBlock continues at ds.memXferLineCount,
// which must be 0 for an image to be delivered from its first row. ScanRawToDIBFile builds on
// RawImageToDib.
constexpr double kEpsilon = 1e-10;

// The setting divided by the step of the capability's FIX32 range, truncated to 16 bits.
TW_UINT16 stepsOf(CDataSource& ds, TW_UINT16 cap, double value) {
  DsCapabilityItem* item = FindCapability(ds, cap);
  // The values are read as doubles below, so anything but a FIX32 range has to be turned away
  // first; it yields 0 steps.
  if (item == nullptr || item->ItemType != TWTY_FIX32 || item->GetContainer != TWON_RANGE ||
      item->Values == nullptr)
    return 0;
  const double* range = static_cast<const double*>(item->Values);
  // Index 2 is the step; a zero step would divide by zero.
  if (range[2] == 0) return 0;
  // A negative setting wraps in the unsigned result: -20 with a step of 10 gives -2, stored as
  // 65534.
  return static_cast<TW_UINT16>(static_cast<int>(value / range[2]));
}

// Decides between copying whole rows and fetching pixel by pixel.
bool rotatedOrMirrored(const ScanGeometry& g) {
  return g.orientation != 0 || g.horizontal != 0 || g.vertical != 0;
}

// Bytes a row of the processed image has: binary rows are packed, the others plain.
unsigned long long processedRowBytes(const ScanGeometry& g, TW_INT32 outWidth) {
  switch (g.bitsPerPixel) {
    // Binary rows depend on the output width because that image is already turned; the other
    // depths are stored unturned and use the scan width. Ten binary pixels need 2 bytes.
    case 1: return (static_cast<unsigned long long>(outWidth) + 7) / 8;
    case 8: return static_cast<unsigned long long>(g.width);
    case 24: return 3ull * static_cast<unsigned long long>(g.width);
    case 48: return 6ull * static_cast<unsigned long long>(g.width);
  }
  // An unsupported depth gives 0, which holdsImage refuses. That keeps ReadRawBlock from later
  // dividing by a stride of 0.
  return 0;
}

// Rounds a row up to a multiple of 4 bytes, as DIB rows require. A width of 10 takes 4 bytes at 1
// bit, 12 at 8 bits, 32 at 24 bits and 60 at 48 bits.
unsigned long long paddedRowBytes(int bits, TW_INT32 width) {
  auto w = static_cast<unsigned long long>(width);
  switch (bits) {
    case 1: return (w + 31) / 32 * 4;
    case 8: return (w + 3) / 4 * 4;
    case 24: return (3 * w + 3) / 4 * 4;
    case 48: return (6 * w + 3) / 4 * 4;
  }
  return 0;
}

// Whether \p image holds the whole processed image of \p g.
bool holdsImage(const ScanGeometry& g, const BYTE* image) {
  if (image == nullptr || g.width < 1 || g.height < 1) return false;
  TW_INT32 w = 0, h = 0;
  OutputSize(g, w, h);
  // The row count follows the same rule as the row length. A binary scan of 100 by 50 with a
  // quarter turn is held as 100 rows of 7 bytes, so 700 bytes are needed.
  unsigned long long rows = g.bitsPerPixel == 1 ? static_cast<unsigned long long>(h)
                                                : static_cast<unsigned long long>(g.height);
  unsigned long long need = processedRowBytes(g, w) * rows;
  return need != 0 && need <= g.imageBytes;
}

// Reports a refused block: no bytes written, the condition code set, and the settings logged. The
// line counter stays where it was, so a later call resumes at the same row. The caller still has
// to return 0 itself.
void failBlock(CDataSource& ds, TW_IMAGEMEMXFER& xfer, const char* text, TW_UINT16 cc) {
  xfer.BytesWritten = 0;
  ds.DSStatus.ConditionCode = cc;
  TraceError("%s\n", text);
  LogParameters(&ds, &ds.deviceParameters, "ReadRawBlock", text);
}

// One pixel of \p bytes bytes at the source position MapRotatedPixel names.
const BYTE* mappedPixel(const ScanGeometry& g, const BYTE* image, int bytes, int x, int y,
                        bool invertVertical) {
  // These starting values matter when the orientation is outside 0 to 3, because MapRotatedPixel
  // then assigns nothing.
  int column = x, row = y;
  MapRotatedPixel(g, g.width, g.height, x, y, invertVertical, column, row);
  return image + (static_cast<size_t>(row) * static_cast<size_t>(g.width) +
                  static_cast<size_t>(column)) *
                     static_cast<size_t>(bytes);
}

}  // namespace transferimage_detail

using namespace transferimage_detail;

// The separate Y resolution counts in evaluation mode alone; otherwise X serves both directions.
double ScanYResolution(const CDataSource& ds) {
  return ds.fEvaluationMode ? ds.YResolution : ds.XResolution;
}
// Below 100 dpi the scaling is ignored and the image keeps its size.
double ScanScaleX(const CDataSource& ds) { return ds.XResolution < 100 ? 1.0 : ds.XScaling; }
// The factor is the same XScaling as for X, but the 100 dpi limit is tested against the Y
// resolution.
double ScanScaleY(const CDataSource& ds) { return ScanYResolution(ds) < 100 ? 1.0 : ds.XScaling; }

// Writes the rotation to the record and, for some duplex sides, also changes ds.Orientation. The
// setting as it was on entry is kept in OrientationTemp, so whoever needs it again must take it
// from there before the next call overwrites it.
void SetImageRotation(TwainFilterRecord& record, CDataSource& ds) {
  static const TW_UINT16 kDegrees[4] = {0, 90, 180, 270};
  TW_UINT16 degrees = ds.Orientation < 4 ? kDegrees[ds.Orientation] : 0;
  ds.OrientationTemp = ds.Orientation;
  bool duplex = CurrentNumber(FindCapability(ds, CAP_FEEDERENABLED)) != 0 &&
                CurrentNumber(FindCapability(ds, CAP_DUPLEXENABLED)) != 0;
  if (duplex && (ds.ScanCount % 2) == 1) {
    const RECT& r = ds.deviceParameters.rcScanReq;
    // A square request counts as portrait.
    bool portrait = (r.right - r.left) <= (r.bottom - r.top);
    bool sameSide = ds.FlipRotation == (ds.fBackSide != 0 ? 1 : 0);
    // The half turn is added when both tests agree, whether both true or both false. With a
    // portrait request, FlipRotation 1 and fBackSide set, 90 degrees becomes 270 and Orientation
    // becomes 3.
    if (sameSide == portrait) {
      degrees = static_cast<TW_UINT16>((degrees + 180) % 360);
      ds.Orientation = static_cast<TW_UINT16>(degrees / 90);
    }
  }
  record.rotation = degrees;
}

// Works in layers whose order matters: settings are copied, the colour mode then overrides some of
// them, and evaluation mode overrides last. The record must arrive zeroed, since evaluationMode is
// set but not cleared here and the profile names are copied without their terminator.
void FillImageProcessingRecord(TwainFilterRecord& record, bool preview, CDataSource& ds) {
  int scale = 100;
  if (!preview) {
    record.horizontal = ds.Horizontal;
    record.vertical = ds.Vertical;
    SetImageRotation(record, ds);
    // The cast truncates, so the factor must not lie just below a whole percent. The scaling
    // dialog adds 1e-10 to XScaling for this: plain 0.57 * 100 would come out as 56.
    scale = static_cast<int>(100 * ScanScaleX(ds));
    record.xResolution = static_cast<TW_INT32>(ds.XResolution);
    record.yResolution = static_cast<TW_INT32>(ScanYResolution(ds));
    record.fPushScan = ds.fPushScan;
  } else {
    record.horizontal = record.vertical = 0;
    record.rotation = 0;
    // A preview is described at 50 dpi, full scale and unturned, whatever the user has set; frame
    // and edges below follow from these values.
    record.xResolution = record.yResolution = 50;
    record.fPushScan = 0;
  }
  record.scale = static_cast<TW_UINT16>(scale);

  record.invert = ds.Invert;
  record.autoCorrection = ds.ImageAutoCorrection;
  record.sRGB = ds.sRGBConversion;
  record.brightness = stepsOf(ds, ICAP_BRIGHTNESS, ds.Brightness);
  record.contrast = stepsOf(ds, ICAP_CONTRAST, ds.contrast);
  record.sharpness = ds.Sharpness;
  // The scale is reversed: a setting of 100 is stored as 156.
  record.threshold = static_cast<TW_UINT16>(static_cast<int>(256 - ds.Threshold));
  record.exposure = ds.Exposure;
  // Five entries are filled from four levels; the last one repeats level 0.
  for (int i = 0; i < 5; ++i) {
    const DsLevel& l = ds.Level[i == 4 ? 0 : i];
    record.inputShadow[i] = l.InputShadow;
    record.inputHighlight[i] = l.InputHighlight;
    record.outputLow[i] = l.OutputLow;
    record.outputHigh[i] = l.OutputHigh;
    record.inputMidtone[i] = l.InputMidtone;
  }

  const double res = record.xResolution;
  // Millimetres to pixels, then scaled, truncating both times: 10 mm at 300 dpi is 118, and 59 at
  // a scale of 50. The X resolution can serve all edges, because X and Y differ in evaluation mode
  // alone, where the edges are cleared at the end.
  auto edge = [&](TW_UINT16 on, TW_UINT16 mm) {
    if (on == 0) return 0;
    return static_cast<int>((mm + kEpsilon) * res / 25.4) * scale / 100;
  };
  record.edgeLeft = record.edgeRight = edge(ds.EdgesLeft, ds.EdgesLeft_mm);
  record.edgeTop = record.edgeBottom = edge(ds.EdgesTop, ds.EdgesTop_mm);
  record.edgeBinding = edge(ds.EdgesBinding, ds.EdgesBinding_mm);

  // The tiny addition keeps a product just under a whole number from losing a pixel: 0.29 inch at
  // 100 dpi gives 29, not 28.
  auto at = [&](double inches, double dpi) {
    return static_cast<int>((inches + kEpsilon) * dpi) * scale / 100;
  };
  record.frame[0] = at(ds.Frame.left, record.xResolution);
  record.frame[1] = at(ds.Frame.top, record.yResolution);
  record.frame[2] = at(ds.Frame.right, record.xResolution);
  record.frame[3] = at(ds.Frame.bottom, record.yResolution);

  int type = ColourMode(ds);
  record.imageType = type;
  record.one704 = record.one156 = 1;
  std::strncpy(record.sRGBProfile, "sRGB Color Space Profile.icm", sizeof record.sRGBProfile - 1);
  // The length stops one short of the buffer, leaving the zero byte already in the record as
  // terminator.
  std::memcpy(record.deviceProfile, ds.deviceColorProfile,
              strnlen(ds.deviceColorProfile, sizeof record.deviceProfile - 1));

  auto clearTurns = [&] { record.horizontal = record.vertical = 0, record.rotation = 0; };
  // Adjusts what was copied above to the colour mode; a type outside 0 to 6 keeps the copied
  // values.
  switch (type) {
    case 0: record.exposure = record.sharpness = 0, record.sRGB = record.autoCorrection = 0; break;
    case 1: record.sRGB = record.autoCorrection = 0; break;
    case 2:
      record.sRGB = 1;
      record.sharpness = 0, record.exposure = record.autoCorrection = 0;
      break;
    case 3: record.sRGB = 1; break;
    case 4:
      clearTurns();
      record.sRGB = record.autoCorrection = 0;
      break;
    case 5: clearTurns(); break;
    case 6:
      record.sharpness = 0;
      clearTurns();
      record.exposure = 1, record.scale = 100, record.autoCorrection = 0;
      break;
  }

  // Must stay after the switch, because types 2 and 3 turn sRGB on and this turns it off again.
  if (ds.fEvaluationMode) {
    record.evaluationMode = 1;
    record.autoCorrection = record.sRGB = 0;
    clearTurns();
    record.edgeLeft = record.edgeTop = record.edgeRight = record.edgeBottom = 0;
    record.edgeBinding = 0;
    record.invert = ds.fEvaluationNegative;
  }
}

// Finds the source pixel for output position (c, d), where a and b are the unturned width and
// height. For a source 4 wide and 3 high at orientation 1 without mirrors, output (0, 0) comes
// from column 0, row 2, which is a clockwise quarter turn. The position must lie within the size
// OutputSize reports, or the result leaves the image.
void MapRotatedPixel(const ScanGeometry& g, int a, int b, int c, int d, bool invertVertical,
                     int& column, int& row) {
  // The flag flips the vertical mirror, which lets a bottom-up target use its own row numbers.
  bool v = (g.vertical != 0) != invertVertical;
  bool h = g.horizontal != 0;
  switch (g.orientation) {
    case 0:
      column = h ? a - c - 1 : c;
      row = v ? b - d - 1 : d;
      break;
    case 1:
      // In a quarter turn the output rows run along the source columns, so the vertical mirror
      // acts on the column and the horizontal one on the row.
      column = v ? a - d - 1 : d;
      row = h ? c : b - c - 1;
      break;
    case 2:
      column = h ? c : a - c - 1;
      row = v ? d : b - d - 1;
      break;
    case 3:
      column = v ? d : a - d - 1;
      row = h ? b - c - 1 : c;
      break;
  }
}

// Copies the three bytes in stored order. The width and height are those of the unturned source.
void FetchRotatedRgbPixel(const ScanGeometry& g, const BYTE* image, int width, int height, int x,
                          int y, bool invertVertical, BYTE* out) {
  int column = x, row = y;
  MapRotatedPixel(g, width, height, x, y, invertVertical, column, row);
  std::memcpy(out, image + (static_cast<size_t>(row) * width + column) * 3, 3);
}

// Looks at the current setting, not at the scan's geometry. The extra half turn from
// SetImageRotation does not change the answer, as it swaps 1 and 3.
int IsQuarterTurn(const CDataSource& ds) { return ds.Orientation == 1 || ds.Orientation == 3; }

double ScaledFrameHeight(const CDataSource& ds) {
  return (ds.Frame.bottom - ds.Frame.top) * ScanScaleY(ds);
}

void OutputSize(const ScanGeometry& g, TW_INT32& width, TW_INT32& height) {
  bool quarter = g.orientation == 1 || g.orientation == 3;
  width = quarter ? g.height : g.width;
  height = quarter ? g.width : g.height;
}

// Delivers the next rows that fit into the application's buffer and advances the line counter.
// Once the whole image is out, a call still returns 1, with 0 rows and 0 bytes.
int ReadRawBlock(CDataSource& ds, TW_IMAGEMEMXFER& xfer, const BYTE* image) {
  const ScanGeometry& g = ds.scanGeometry;
  if (!holdsImage(g, image)) {
    failBlock(ds, xfer, "ReadRawBlock: No Image", TWCC_BUMMER);
    return 0;
  }
  TW_INT32 outW = 0, outH = 0;
  OutputSize(g, outW, outH);
  const unsigned long long stride = paddedRowBytes(g.bitsPerPixel, outW);
  const unsigned long long srcRow = processedRowBytes(g, outW);

  bool handle = (xfer.Memory.Flags & TWMF_HANDLE) != 0;
  BYTE* dst = nullptr;
  if (handle) {
    auto mem = static_cast<HGLOBAL>(xfer.Memory.TheMem);
    // The row count below is derived from Length, so a block smaller than Length is refused before
    // it is locked.
    if (mem != nullptr && GlobalSize(mem) >= xfer.Memory.Length)
      dst = static_cast<BYTE*>(GlobalLock(mem));
  } else {
    dst = static_cast<BYTE*>(xfer.Memory.TheMem);
  }
  if (dst == nullptr) {
    failBlock(ds, xfer, "ReadRawBlock: Low memory", TWCC_LOWMEMORY);
    return 0;
  }

  // With 100 output rows, 90 already delivered and room for 16, the block gets the remaining 10. A
  // counter beyond the image counts as nothing due.
  long long due = static_cast<long long>(outH) - ds.memXferLineCount;
  if (due < 0) due = 0;
  auto rows = static_cast<TW_UINT32>(
      std::min<unsigned long long>(xfer.Memory.Length / stride, static_cast<unsigned long long>(due)));
  const int first = ds.memXferLineCount;
  const bool turned = rotatedOrMirrored(g);
  for (TW_UINT32 r = 0; r < rows; ++r) {
    BYTE* out = dst + r * stride;
    const int y = first + static_cast<int>(r);
    switch (g.bitsPerPixel) {
      case 1: std::memcpy(out, image + y * srcRow, srcRow); break;
      case 8:
        if (!turned) {
          std::memcpy(out, image + y * srcRow, srcRow);
          break;
        }
        for (int x = 0; x < outW; ++x) out[x] = *mappedPixel(g, image, 1, x, y, false);
        break;
      case 24:
        for (int x = 0; x < outW; ++x) {
          const BYTE* p = turned ? mappedPixel(g, image, 3, x, y, false) : image + y * srcRow + 3 * x;
          // The first and third bytes change places. RawImageToDib copies the same bytes unswapped
          // into blue-green-red order, so this transfer delivers red first.
          out[3 * x] = p[2], out[3 * x + 1] = p[1], out[3 * x + 2] = p[0];
        }
        break;
      case 48:
        for (int x = 0; x < outW; ++x) {
          const BYTE* p = turned ? mappedPixel(g, image, 6, x, y, false) : image + y * srcRow + 6 * x;
          BYTE* o = out + 6 * x;
          // The same exchange with two-byte samples; the bytes within a sample keep their order.
          std::memcpy(o, p + 4, 2), std::memcpy(o + 2, p + 2, 2), std::memcpy(o + 4, p, 2);
        }
        break;
    }
  }
  xfer.Compression = TWCP_NONE;
  xfer.BytesPerRow = static_cast<TW_UINT32>(stride);
  xfer.Columns = static_cast<TW_UINT32>(outW);
  xfer.Rows = rows;
  xfer.XOffset = 0;
  xfer.YOffset = static_cast<TW_UINT32>(first);
  xfer.BytesWritten = static_cast<TW_UINT32>(stride * rows);
  ds.memXferLineCount += static_cast<TW_INT32>(rows);
  if (handle) GlobalUnlock(static_cast<HGLOBAL>(xfer.Memory.TheMem));
  return 1;
}

// Builds a bottom-up DIB in a movable global block that the caller must free. It returns null for
// 48-bit data, an incomplete image, an oversized result or failed allocation, and leaves the
// condition code to the caller.
HGLOBAL RawImageToDib(CDataSource& ds, const BYTE* image) {
  const ScanGeometry& g = ds.scanGeometry;
  if (g.bitsPerPixel == 48 || !holdsImage(g, image)) return nullptr;
  TW_INT32 outW = 0, outH = 0;
  OutputSize(g, outW, outH);
  const unsigned long long stride = paddedRowBytes(g.bitsPerPixel, outW);
  const unsigned long long srcRow = processedRowBytes(g, outW);
  const DWORD colours = g.bitsPerPixel == 1 ? 2 : g.bitsPerPixel == 8 ? 256 : 0;
  const unsigned long long total = 40 + 4ull * colours + stride * static_cast<unsigned long long>(outH);
  // Keeps the size within the 32-bit header fields filled below.
  if (total > 0x7FFFFFFFull) return nullptr;

  // GHND zero-fills the block, which supplies the row padding, the black first palette entry and
  // the reserved palette bytes.
  HGLOBAL mem = GlobalAlloc(GHND, static_cast<SIZE_T>(total));
  if (mem == nullptr) return nullptr;
  auto* base = static_cast<BYTE*>(GlobalLock(mem));
  if (base == nullptr) {
    GlobalFree(mem);
    return nullptr;
  }
  BITMAPINFOHEADER bih{};
  bih.biSize = 40;
  bih.biWidth = outW;
  bih.biHeight = outH;
  bih.biPlanes = 1;
  bih.biBitCount = static_cast<WORD>(g.bitsPerPixel);
  bih.biCompression = BI_RGB;
  bih.biSizeImage = static_cast<DWORD>(stride * static_cast<unsigned long long>(outH));
  // Dots per inch to dots per metre: 300 becomes 11811.
  bih.biXPelsPerMeter = static_cast<LONG>(g.xResolution * 10000 / 254);
  bih.biYPelsPerMeter = static_cast<LONG>(g.yResolution * 10000 / 254);
  bih.biClrUsed = bih.biClrImportant = colours;
  std::memcpy(base, &bih, sizeof bih);
  BYTE* palette = base + 40;
  if (colours == 2) palette[4] = palette[5] = palette[6] = 255;
  if (colours == 256)
    for (int i = 0; i < 256; ++i) palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = static_cast<BYTE>(i);
  BYTE* pixels = palette + 4 * colours;

  const bool turned = rotatedOrMirrored(g);
  for (TW_INT32 d = 0; d < outH; ++d) {
    BYTE* out = pixels + static_cast<size_t>(d) * stride;
    // The top source row becomes the bottom DIB row; the mapped copies walk the DIB's own
    // rows with the vertical mirror inverted.
    const TW_INT32 y = outH - 1 - d;
    // Binary rows already have the output shape, so just their order is reversed.
    if (g.bitsPerPixel == 1 || !turned) {
      std::memcpy(out, image + static_cast<size_t>(y) * srcRow, srcRow);
      continue;
    }
    for (TW_INT32 x = 0; x < outW; ++x) {
      if (g.bitsPerPixel == 8)
        out[x] = *mappedPixel(g, image, 1, x, d, true);
      else
        FetchRotatedRgbPixel(g, image, g.width, g.height, x, d, true, out + 3 * x);
    }
  }
  GlobalUnlock(mem);
  return mem;
}

// Writes the DIB behind a bitmap file header and reports the outcome in the condition code. Any
// null from RawImageToDib is reported as low memory, whatever its cause.
int ScanRawToDIBFile(CDataSource& ds, const BYTE* image) {
  HGLOBAL dib = RawImageToDib(ds, image);
  if (dib == nullptr) {
    ds.DSStatus.ConditionCode = TWCC_LOWMEMORY;
    TraceError("ScanRawToDIBFile: Low Memory\n");
    LogParameters(&ds, &ds.deviceParameters, "ScanRawToDIBFile", "ScanRawToDIBFile: Low Memory");
    return 0;
  }
  auto* bytes = static_cast<const BYTE*>(GlobalLock(dib));
  BITMAPINFOHEADER bih{};
  std::memcpy(&bih, bytes, sizeof bih);
  // File header 14 bytes, info header 40, then 8 bytes of palette for two colours or 1024 for 256:
  // 62, 1078 or 54.
  DWORD offset = bih.biBitCount == 1 ? 62 : bih.biBitCount == 8 ? 1078 : 54;
  DWORD dibBytes = offset - 14 + bih.biSizeImage;
  BITMAPFILEHEADER bfh{};
  bfh.bfType = 0x4D42;
  bfh.bfSize = offset + bih.biSizeImage;
  bfh.bfOffBits = offset;

  bool ok = false;
  WCHAR path[MAX_PATH] = {};
  MultiByteToWideChar(CP_ACP, 0, ds.XferFileName, -1, path, MAX_PATH);
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD a = 0, b = 0;
    // A short write counts as a failure just like an error.
    ok = WriteFile(file, &bfh, sizeof bfh, &a, nullptr) && a == sizeof bfh &&
         WriteFile(file, bytes, dibBytes, &b, nullptr) && b == dibBytes;
    CloseHandle(file);
    // Deleting comes after CloseHandle, as the file was opened without sharing and could not be
    // removed while open.
    if (!ok) DeleteFileW(path);
  }
  GlobalUnlock(dib);
  GlobalFree(dib);
  if (!ok) {
    ds.DSStatus.ConditionCode = TWCC_FILEWRITEERROR;
    TraceError("ScanRawToDIBFile: File write error\n");
    LogParameters(&ds, &ds.deviceParameters, "ScanRawToDIBFile", "ScanRawToDIBFile: File write error");
    return 0;
  }
  ds.DSStatus.ConditionCode = TWCC_SUCCESS;
  return 1;
}

// Clears the tables before checking the input, so a call without pixels leaves zeros and not the
// previous counts. Types 0 and 2 also end with empty tables.
void ComputePreviewHistogram(CDataSource& ds, const BYTE* pixels, int width, int height) {
  std::memset(ds.histogram, 0, sizeof ds.histogram);
  if (pixels == nullptr || width < 1 || height < 1) return;
  const long long count = static_cast<long long>(width) * height;
  // Limits each count so that one dominant value cannot dwarf the rest. A preview of 100 by 100
  // has 10000 pixels, which gives 200 per channel table and 600 for the shared table with its
  // three counts per pixel.
  auto cap = [](TW_INT32* table, double limit) {
    auto most = static_cast<TW_INT32>(limit);
    for (int i = 0; i < 256; ++i) table[i] = std::min(table[i], most);
  };
  int type = ColourMode(ds);
  // The preview is 24-bit whatever the image type: a pixel is three bytes.
  if (type == 1 || type == 3 || type == 4) {
    for (long long i = 0; i < count; ++i) ++ds.histogram[0][pixels[3 * i]];
    if (type == 4) cap(ds.histogram[0], static_cast<double>(count) * 0.02);
  } else if (type == 5 || type == 6) {
    for (long long i = 0; i < count; ++i) {
      const BYTE* p = pixels + 3 * i;
      ++ds.histogram[0][p[0]], ++ds.histogram[0][p[1]], ++ds.histogram[0][p[2]];
      // The tables run against the byte order: the first byte counts in table 3, the third in
      // table 1.
      ++ds.histogram[3][p[0]], ++ds.histogram[2][p[1]], ++ds.histogram[1][p[2]];
    }
    cap(ds.histogram[0], static_cast<double>(count) * 3 * 0.02);
    for (int t = 1; t < 4; ++t) cap(ds.histogram[t], static_cast<double>(count) * 0.02);
  }
}
