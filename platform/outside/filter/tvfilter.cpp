// platform/outside/filter/tvfilter.cpp - stand-in of the scanner's colour-filter library
// The default threshold comes from the host script. ImageReduceEnlarge scales raw lines
// by nearest neighbour; ImageProcessingTwain packs binary images eight pixels a byte, most
// significant bit first (white at or above the record's threshold), turns and mirrors
// them, and passes 8-, 24- and 48-bit images through; a preview (24-bit whatever the type)
// of a binary type is made black and white by the threshold. Both keep the last record's
// bytes. MakeGammaTable gives the levels curve of one channel.

#include "win/file.h"
#include "win/handle.h"
#include "win/module.h"
#include "win/types.h"

#include "host/twain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// The data source's record, as exchanged (1772 bytes in the 32-bit build).
struct FilterRecord {
  uint8_t* source;
  uint8_t* target;
  int32_t imageType;
  int32_t sourceWidth, sourceHeight, targetWidth, targetHeight;
  int32_t preview;
  uint16_t levels[25];
  uint16_t threshold, contrast, brightness, sharpness, reserved90;
  int32_t invert;
  uint16_t rotation, reserved98;
  int32_t vertical, horizontal;
  int32_t rest[14];  // resolutions to the reserved field at 160
  int32_t frame[4];
  char profiles[520];
  int32_t reserved700, one704, reserved708;
  int (*progress)(int);
  char16_t inputFile[260];
  char16_t outputFile[260];
  int32_t destination;
  HANDLE inputHandle;
  int32_t fPushScan;
  int32_t evaluationMode;
};
#if defined(__i386__)
static_assert(sizeof(FilterRecord) == 1772 && offsetof(FilterRecord, frame) == 164 &&
              offsetof(FilterRecord, progress) == 712 && offsetof(FilterRecord, destination) == 1756);
#endif

int64_t rawLine(int64_t pixels, int32_t kind) {
  if (kind >= 0 && kind <= 3) return (pixels + 7) / 8 * 8;
  return pixels * (kind == 4 ? 1 : kind == 6 ? 6 : 3);
}

void keep(std::vector<uint8_t>& where, const FilterRecord* r) {
  auto* b = reinterpret_cast<const uint8_t*>(r);
  where.assign(b, b + sizeof *r);
}

bool readWhole(const char16_t* path, std::vector<uint8_t>& out) {
  HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  DWORD size = GetFileSize(f, &high);
  out.resize(size);
  DWORD got = 0;
  bool ok = high == 0 && (size == 0 || (ReadFile(f, out.data(), size, &got, nullptr) && got == size));
  CloseHandle(f);
  return ok;
}

bool writeWhole(const char16_t* path, const std::vector<uint8_t>& bytes) {
  HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  bool ok = bytes.empty() || (WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &put,
                                        nullptr) &&
                              put == bytes.size());
  CloseHandle(f);
  return ok;
}

// The binary image of raw lines (a byte a pixel) packed, turned and mirrored.
std::vector<uint8_t> packBinary(const FilterRecord& r, const uint8_t* raw) {
  const int64_t a = r.sourceWidth, b = r.sourceHeight;
  const int64_t line = rawLine(a, 0);
  const bool quarter = r.rotation == 90 || r.rotation == 270;
  const int64_t w = quarter ? b : a, h = quarter ? a : b;
  const int64_t row = (w + 7) / 8;
  std::vector<uint8_t> out(static_cast<size_t>(row * h), 0);
  const bool H = r.horizontal != 0, V = r.vertical != 0;
  for (int64_t d = 0; d < h; ++d) {
    for (int64_t c = 0; c < w; ++c) {
      int64_t col = c, rw = d;
      switch (r.rotation) {
        case 0: col = H ? a - c - 1 : c, rw = V ? b - d - 1 : d; break;
        case 90: col = V ? a - d - 1 : d, rw = H ? c : b - c - 1; break;
        case 180: col = H ? c : a - c - 1, rw = V ? d : b - d - 1; break;
        case 270: col = V ? d : a - d - 1, rw = H ? b - c - 1 : c; break;
      }
      if (raw[rw * line + col] >= r.threshold)
        out[static_cast<size_t>(d * row + c / 8)] |= static_cast<uint8_t>(0x80 >> (c % 8));
    }
  }
  return out;
}

}  // namespace

extern "C" {

QV_DLLEXPORT BOOL DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
QV_DLLEXPORT int GetDefaultThreshold() { return host::twainOutside().filter.defaultThreshold; }

QV_DLLEXPORT int ImageReduceEnlarge(FilterRecord* r) {
  auto& s = host::twainOutside().filter;
  ++s.reduceCalls;
  if (r == nullptr) return 0;
  keep(s.lastReduceRecord, r);
  s.reduceHeights.emplace_back(r->sourceHeight, r->targetHeight);
  if (s.reduceResult == 0) return 0;
  if (r->source == nullptr || r->target == nullptr || r->sourceWidth < 1 || r->sourceHeight < 1 ||
      r->targetWidth < 1 || r->targetHeight < 1)
    return 0;
  const int32_t kind = r->imageType;
  const int64_t px = kind <= 4 ? 1 : kind == 6 ? 6 : 3;
  const int64_t inLine = rawLine(r->sourceWidth, kind), outLine = rawLine(r->targetWidth, kind);
  for (int64_t y = 0; y < r->targetHeight; ++y) {
    const uint8_t* in = r->source + (y * r->sourceHeight / r->targetHeight) * inLine;
    uint8_t* out = r->target + y * outLine;
    std::memset(out, 255, static_cast<size_t>(outLine));
    for (int64_t x = 0; x < r->targetWidth; ++x)
      std::memcpy(out + x * px, in + (x * r->sourceWidth / r->targetWidth) * px, static_cast<size_t>(px));
  }
  return 1;
}

QV_DLLEXPORT int ImageProcessingTwain(FilterRecord* r) {
  auto& s = host::twainOutside().filter;
  ++s.processCalls;
  if (r == nullptr) return 0;
  keep(s.lastProcessRecord, r);
  if (s.processResult == 0) return 0;
  if (r->progress != nullptr && s.progressPixels > 0 && r->progress(s.progressPixels) == 0) return 0;
  const bool binary = r->imageType >= 0 && r->imageType <= 3;
  if (r->destination == 1) {
    std::vector<uint8_t> raw;
    if (!readWhole(r->inputFile, raw)) return 0;
    if (binary) {
      if (static_cast<int64_t>(raw.size()) < rawLine(r->sourceWidth, 0) * r->sourceHeight) return 0;
      raw = packBinary(*r, raw.data());
    }
    return writeWhole(r->outputFile, raw) ? 1 : 0;
  }
  if (r->target == nullptr) return 0;
  if (binary && r->preview != 0) {
    if (r->source == nullptr) return 0;
    const int64_t pixels = static_cast<int64_t>(r->sourceWidth) * r->sourceHeight;
    for (int64_t i = 0; i < pixels; ++i) {
      const uint8_t* in = r->source + 3 * i;  // blue, green, red
      const int grey = (in[2] * 299 + in[1] * 587 + in[0] * 114) / 1000;
      std::memset(r->target + 3 * i, grey >= r->threshold ? 255 : 0, 3);
    }
  } else if (binary) {
    std::vector<uint8_t> packed = packBinary(*r, r->source);
    std::memcpy(r->target, packed.data(), packed.size());
  } else if (r->source != r->target && r->source != nullptr) {
    int64_t line = rawLine(r->sourceWidth, r->imageType);
    std::memmove(r->target, r->source, static_cast<size_t>(line * r->sourceHeight));
  }
  return 1;
}

QV_DLLEXPORT int SaveImageFile() { return 0; }

// Levels: OutputLow up to the shadow, OutputHigh from the highlight, between them the
// input stretched and bent by the gamma (midtone / 100) onto the output range.
QV_DLLEXPORT void MakeGammaTable(BYTE* table, int midtone, int shadow, int highlight, int low,
                                 int high) {
  if (table == nullptr) return;
  const double gamma = midtone > 0 ? midtone / 100.0 : 1.0;
  for (int i = 0; i < 256; ++i) {
    double v = low;
    if (i >= highlight) {
      v = high;
    } else if (i > shadow) {
      const double t = static_cast<double>(i - shadow) / (highlight - shadow);
      v = low + (high - low) * std::pow(t, 1.0 / gamma);
    }
    table[i] = static_cast<BYTE>(std::clamp<long>(std::lround(v), 0, 255));
  }
}

}  // extern "C"
