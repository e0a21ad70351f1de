// twain/src/preview_image.cpp - the rendered preview of the scan dialog
// The raw 50 dpi preview goes through the colour-filter library with the preview record,
// gives the histogram, and becomes the screen bitmap the preview window shows.

#include "qvtwain/transfer_image.h"

#include "qvtwain/data_source.h"
#include "qvtwain/scan_errors.h"
#include "win/bitmap.h"
#include "win/gdi.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

// 50 / 0.0254 is 1968.5, held as a whole number.
constexpr LONG kPreviewPelsPerMeter = 1968;  // 50 dpi

}  // namespace

// Expects three bytes per pixel in top-down rows without padding. The caller owns the returned
// bitmap; null stands for bad input, lack of memory or a failed GDI call.
HBITMAP MakePreviewBitmap(const BYTE* pixels, int width, int height) {
  if (pixels == nullptr || width < 1 || height < 1) return nullptr;
  const size_t row = static_cast<size_t>(width) * 3;
  // Rounds a row up to four bytes, as a DIB needs: 5 pixels are 15 bytes and take 16.
  const size_t stride = (row + 3) / 4 * 4;
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(height));
  info.biXPelsPerMeter = kPreviewPelsPerMeter;
  info.biYPelsPerMeter = kPreviewPelsPerMeter;
  std::vector<BYTE> bits;
  try {
    bits.assign(stride * static_cast<size_t>(height), 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // Bottom-up rows, each padded to four bytes.
  for (int y = 0; y < height; ++y)
    std::memcpy(bits.data() + stride * static_cast<size_t>(height - 1 - y),
                pixels + row * static_cast<size_t>(y), row);
  BITMAPINFO bmi{};
  bmi.bmiHeader = info;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBitmap(screen, &info, CBM_INIT, bits.data(), &bmi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

// Filters a private copy, so the raw preview can be rendered again later with other settings.
// fStopDash keeps the timer from drawing meanwhile and gets its former value back, which may
// already have been 1.
HBITMAP RenderPreviewImage(CDataSource& ds, const BYTE* pixels, int width, int height) {
  const TW_INT32 stopDash = ds.fStopDash;
  ds.fStopDash = 1;
  HBITMAP bitmap = nullptr;
  const size_t bytes =
      width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) * 3 : 0;
  BYTE* copy = bytes != 0 && pixels != nullptr ? new (std::nothrow) BYTE[bytes] : nullptr;
  if (copy != nullptr) {
    std::memcpy(copy, pixels, bytes);
    TwainFilterRecord record{};
    FillImageProcessingRecord(record, true, ds);
    // Source and target are the same buffer, so the filter works in place and the histogram and
    // bitmap below both come from the processed pixels.
    record.source = copy;
    record.target = copy;
    record.sourceWidth = record.targetWidth = width;
    record.sourceHeight = record.targetHeight = height;
    record.preview = 1;
    record.destination = 2;
    record.progress = nullptr;
    ds.colorFilter.ImageProcessingTwain(&record);  // its answer is not looked at
    ComputePreviewHistogram(ds, copy, width, height);
    bitmap = MakePreviewBitmap(copy, width, height);
    delete[] copy;
  }
  // One error path for null pixels, an empty size, a failed allocation and a failed bitmap. The
  // converted return code is dropped; the caller sees null.
  if (bitmap == nullptr) {
    TW_UINT16 rc = 0;
    ConvertAndDeviceErrorMessage(ds, -3, rc, nullptr);
  }
  ds.fStopDash = stopDash;
  return bitmap;
}

HBITMAP RenderStoredPreview(CDataSource& ds) {
  // Having no stored preview is an ordinary case and gives null without the error message that
  // RenderPreviewImage raises.
  if (ds.previewImage == nullptr || ds.previewWidth < 1 || ds.previewHeight < 1) return nullptr;
  return RenderPreviewImage(ds, ds.previewImage, ds.previewWidth, ds.previewHeight);
}
