// pf/ui/src/featurecontrols/fc_imagesettings.cpp - the image-settings pictures
// The preview whose colour table follows lightness, contrast and saturation of each
// element (image indices 2-97, text 98-113, graphics 114-127; 0, 1 and 128-255 stay), and
// the scale pictures stretched to their controls' width.
#include "qvui/featurecontrols/fc_pictures.h"

#include "qvpf/datamgr.h"
#include "qvui/controls/dspinfo.h"
#include "win/resource.h"
#include "win/user.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Qvpf {

namespace {

// Turns an 8-bit bitmap resource into a device bitmap whose colours reflect the current settings.
// LoadPicture drives the path: ReadPreviewDib checks the resource, AdjustColorTable changes a
// private copy of its colour table, and CreateDeviceBitmap combines that copy with the untouched
// pixel bits. Each index range goes through ColorAdjustMatrix first and the grey conversion
// second, so the greys already carry lightness and contrast. Settings are read from the data
// manager on every load, and an unreadable number counts as 0. A resource that fails the check is
// loaded with its own colours.
constexpr size_t kHeaderSize = 40;
// One 4-byte RGBQUAD for each index, so the pixel bits start at byte 40 + 1024 = 1064.
constexpr size_t kTableSize = 256 * 4;

struct ElementRow {
  const char* lightness;
  const char* contrast;
  const char* saturation;
  // Both ends are inclusive indices into the colour table.
  uint16_t first, last;
};
// By CBitmapCtrl_ImageSettingsPreview::Element.
constexpr ElementRow kElements[] = {
    {"LightnessAll", "ContrastAll", "SaturationAll", 2, 127},
    {"LightnessImage", "ContrastImage", "SaturationImage", 2, 97},
    {"LightnessText", "ContrastText", "SaturationText", 98, 113},
    {"LightnessGraph", "ContrastGraph", "SaturationGraph", 114, 127},
};

// The result is 16.16 fixed point with the remainder dropped: 0.3 becomes 19660.
int32_t Fixed(double value) { return static_cast<int32_t>(value * 65536.0); }

// Limiting comes before the narrowing cast; otherwise 256 would wrap round to 0.
BYTE Clamp(int64_t value) { return static_cast<BYTE>(std::clamp<int64_t>(value, 0, 255)); }

int16_t ReadLow16(IDataMgr* data, const char* feature) {
  int32_t value = 0;
  if (FAILED(data->GetOptionInt(feature, value))) value = 0;
  // The low half is taken as a signed number, so a stored 65486 reads as -50.
  return static_cast<int16_t>(value & 0xFFFF);
}

}  // namespace

// --- ColorAdjustMatrix ---------------------------------------------------------------------

void ColorAdjustMatrix::Build(int32_t lightness, int32_t saturation, int32_t contrast) {
  const double l = std::clamp(lightness, -100, 100);
  const double sat = std::clamp(saturation, -100, 100);
  const double con = std::clamp(contrast, -100, 100);
  const double c = 1 + 0.003 * con;
  // The two halves have different slopes: -100 gives 0.5, 0 gives 1 and 100 gives 2.
  const double s = sat < 0 ? 1 + 0.005 * sat : 1 + 0.01 * sat;
  // Contrast shifts as well as scales: 100 gives c = 1.3 and a shift of -76.5, which makes up for
  // the gain near the top of the range and pushes dark values towards 0.
  const double o = 0.5 * l + (1 - c) * 255;
  // Each row adds a brightness part scaled by c to a colour-difference part scaled by s. With c =
  // s = 1 the red row is 1, 0, 0.
  const double rows[3][3] = {
      {0.3 * c + 0.7 * s, 0.59 * c - 0.59 * s, 0.11 * c - 0.11 * s},
      {0.3 * c - 0.3 * s, 0.59 * c + 0.401 * s, 0.11 * c - 0.11 * s},
      {0.3 * c - 0.3 * s, 0.59 * c - 0.59 * s, 0.11 * c + 0.89 * s},
  };
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 3; ++k) coefficients[r][k] = Fixed(rows[r][k]);
    offsets[r] = Fixed(o);
  }
}

void ColorAdjustMatrix::Apply(RGBQUAD* entries, size_t count) const {
  // 64-bit sums: the same results as 32-bit arithmetic for clamped settings, and no
  // overflow for a matrix filled by hand.
  for (size_t i = 0; i < count; ++i) {
    RGBQUAD& e = entries[i];
    // All three inputs are taken before any output is written, since each sum needs the old
    // colours. The factor 257 stretches 0..255 to 0..65535.
    const int64_t in[3] = {e.rgbRed * 257, e.rgbGreen * 257, e.rgbBlue * 257};
    BYTE out[3];
    for (int r = 0; r < 3; ++r) {
      int64_t sum = 0;
      // The coefficient keeps 14 fraction bits after the shift and the input adds 8 more, hence
      // the shift by 22 below. For 1.0 and 255: 16384 * 65535 >> 22 = 255.
      for (int k = 0; k < 3; ++k) sum += static_cast<int64_t>(coefficients[r][k] >> 2) * in[k];
      out[r] = Clamp(static_cast<int64_t>(offsets[r] >> 16) + (sum >> 22));
    }
    e.rgbRed = out[0];
    e.rgbGreen = out[1];
    e.rgbBlue = out[2];
  }
}

// --- The picture resource ------------------------------------------------------------------

bool ReadPreviewDib(const void* data, size_t size, PreviewDib& out) {
  // This minimum also keeps the subtraction in the pixel-size check below from wrapping.
  if (data == nullptr || size < kHeaderSize + kTableSize) return false;
  const auto* bytes = static_cast<const BYTE*>(data);
  BITMAPINFOHEADER header{};
  std::memcpy(&header, bytes, kHeaderSize);
  const bool colours256 =
      header.biClrUsed == 256 || (header.biClrUsed == 0 && header.biBitCount == 8);
  // Only uncompressed data passes, because the size check computes plain rows. A negative height,
  // meaning top-down rows, is accepted.
  if (!colours256 || header.biSize != kHeaderSize || header.biBitCount != 8 ||
      header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight == 0)
    return false;
  // Rows are padded to 4 bytes: a width of 5 gives 71 / 32 * 4 = 8.
  const uint64_t stride = (static_cast<uint64_t>(header.biWidth) * 8 + 31) / 32 * 4;
  // Widening before the negation matters for the lowest 32-bit height, whose positive value does
  // not fit in 32 bits.
  const int64_t rows = header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight)
                                           : static_cast<int64_t>(header.biHeight);
  if (stride * static_cast<uint64_t>(rows) > size - kHeaderSize - kTableSize) return false;
  out.header = header;
  std::memcpy(out.table, bytes + kHeaderSize, kTableSize);
  // The bits are not copied: they point into the caller's data and are valid only as long as it
  // is.
  out.bits = bytes + kHeaderSize + kTableSize;
  return true;
}

// --- CBitmapCtrl_ImageSettingsPreview ------------------------------------------------------

bool CBitmapCtrl_ImageSettingsPreview::IsMonochromePreview() {
  std::string value;
  if (SUCCEEDED(GetDataMgr()->GetOptionString("ColorSwitch", value)) && value == "Mono")
    return true;
  return SUCCEEDED(GetDataMgr()->GetOptionString("OutputColor", value)) && value == "Gray";
}

CBitmapCtrl_ImageSettingsPreview::ElementSettings
CBitmapCtrl_ImageSettingsPreview::ReadElementSettings(Element row) {
  const ElementRow& r = kElements[row];
  ElementSettings s;
  s.first = r.first;
  s.last = r.last;
  s.lightness = ReadLow16(GetDataMgr(), r.lightness);
  s.contrast = ReadLow16(GetDataMgr(), r.contrast);
  // A monochrome preview drops saturation, so that setting has no influence on the greys made in
  // AdjustColorRange.
  s.saturation = IsMonochromePreview() ? int16_t{0} : ReadLow16(GetDataMgr(), r.saturation);
  return s;
}

void CBitmapCtrl_ImageSettingsPreview::AdjustColorRange(RGBQUAD* table, const ElementSettings& s) {
  if (s.last < s.first || s.last > 255) return;
  RGBQUAD* range = table + s.first;
  // With both ends counted, 2..97 is 96 entries.
  const size_t n = static_cast<size_t>(s.last - s.first) + 1;
  if (s.lightness != 0 || s.saturation != 0 || s.contrast != 0) {
    ColorAdjustMatrix matrix;
    matrix.Build(s.lightness, s.saturation, s.contrast);
    matrix.Apply(range, n);
  }
  if (!IsMonochromePreview()) return;
  for (size_t i = 0; i < n; ++i) {
    RGBQUAD& e = range[i];
    if (e.rgbRed == e.rgbGreen && e.rgbGreen == e.rgbBlue) continue;
    // The weights add up to 256, so the shift by 8 completes the average: pure red 255 becomes
    // 21675 >> 8 = 84.
    const auto g = static_cast<BYTE>(((e.rgbBlue + e.rgbRed) * 85 + e.rgbGreen * 86) >> 8);
    e.rgbRed = e.rgbGreen = e.rgbBlue = g;
  }
}

void CBitmapCtrl_ImageSettingsPreview::AdjustColorTable(RGBQUAD* table) {
  std::string mode;
  if (SUCCEEDED(GetDataMgr()->GetOptionString("ElementSettingsMode", mode)) && mode == "All") {
    AdjustColorRange(table, ReadElementSettings(kAll));
    return;
  }
  // The three ranges do not overlap, so no entry is adjusted twice. An unreadable mode also ends
  // up here.
  for (Element row : {kImage, kText, kGraph}) AdjustColorRange(table, ReadElementSettings(row));
}

HPALETTE CBitmapCtrl_ImageSettingsPreview::CreateColorTablePalette(const BITMAPINFO* info) {
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount == 24) return nullptr;
  // A count of 0 stands for the full table of the bit depth, limited to 256 entries.
  const uint32_t count = h.biClrUsed != 0 ? h.biClrUsed : (1u << std::min<WORD>(h.biBitCount, 8));
  if (count == 0 || count > 256) return nullptr;
  std::vector<BYTE> buffer(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
  auto* palette = reinterpret_cast<LOGPALETTE*>(buffer.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(count);
  for (uint32_t i = 0; i < count; ++i)
    palette->palPalEntry[i] = PALETTEENTRY{info->bmiColors[i].rgbRed, info->bmiColors[i].rgbGreen,
                                           info->bmiColors[i].rgbBlue, 0};
  return CreatePalette(palette);
}

HBITMAP CBitmapCtrl_ImageSettingsPreview::CreateDeviceBitmap(const BITMAPINFO* info,
                                                             const void* bits, HPALETTE palette) {
  HWND window = GetControlWindow();
  HDC screen = GetDC(window);
  if (screen == nullptr) return nullptr;
  HDC memory = CreateCompatibleDC(screen);
  HPALETTE oldPalette = nullptr;
  if (memory != nullptr && palette != nullptr) {
    oldPalette = SelectPalette(memory, palette, FALSE);
    RealizePalette(memory);
  }
  const LONG height =
      info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
  // The screen DC is used because a new memory DC holds a monochrome bitmap, and a bitmap
  // compatible with it would be monochrome too.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, info->bmiHeader.biWidth, height);
  if (bitmap != nullptr && SetDIBits(memory != nullptr ? memory : screen, bitmap, 0,
                                     static_cast<UINT>(height), bits, info, DIB_RGB_COLORS) == 0) {
    DeleteObject(bitmap);
    bitmap = nullptr;
  }
  if (memory != nullptr) {
    // The palette has to be deselected here because LoadPicture deletes it after this call.
    if (palette != nullptr) SelectPalette(memory, oldPalette, FALSE);
    DeleteDC(memory);
  }
  ReleaseDC(window, screen);
  return bitmap;
}

HBITMAP CBitmapCtrl_ImageSettingsPreview::LoadPicture(HMODULE module, uint32_t id) {
  LPCWSTR name = MAKEINTRESOURCEW(static_cast<WORD>(id));
  HRSRC found = FindResourceW(module, name, RT_BITMAP);
  if (found == nullptr) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return nullptr;
  // The resource is outside data: only a whole 256-colour picture takes the adjusted path.
  PreviewDib dib;
  if (!ReadPreviewDib(data, SizeofResource(module, found), dib)) return LoadBitmapW(module, name);
  // Header and table share one buffer because BITMAPINFO expects the colours directly after the
  // header.
  std::vector<BYTE> copy(kHeaderSize + kTableSize);
  std::memcpy(copy.data(), &dib.header, kHeaderSize);
  auto* table = reinterpret_cast<RGBQUAD*>(copy.data() + kHeaderSize);
  std::memcpy(table, dib.table, kTableSize);
  AdjustColorTable(table);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(copy.data());
  HPALETTE palette = CreateColorTablePalette(info);
  HBITMAP bitmap = CreateDeviceBitmap(info, dib.bits, palette);
  if (palette != nullptr) DeleteObject(palette);
  return bitmap;
}

// --- CBitmapCtrl_Lightness -----------------------------------------------------------------

int32_t CBitmapCtrl_Lightness::ScaleX(int32_t) const {
  // The argument is ignored: the width is the control's client width, or 0 if it cannot be read.
  RECT client{};
  if (!GetClientRect(GetControlWindow(), &client)) return 0;
  return client.right - client.left;
}

}  // namespace Qvpf
