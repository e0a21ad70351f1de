// wia/common/src/dib_stream.cpp - the BMP reader of the WIA filters

#include "qvwia/dib_stream.h"

#include <cstdlib>
#include <cstring>

#include "win/error.h"
#include "win/memory.h"
#include "win/wia.h"

namespace qvwia {
namespace {

// Reads a BMP file image from a stream into one heap block with its lines top-down, and offers the
// size and header helpers that go with it. ReadDibFromStream() takes the file header, the info
// header and the rest in three consecutive reads, and checks the headers before it allocates.
// Lines stored bottom-up are then exchanged in place, while for top-down ones only the height
// changes sign. Each failure leaves through the status value with a null result, and a block
// already allocated is freed first.
constexpr HRESULT kBadFormat = HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
constexpr HRESULT kNotBitmap = HRESULT_FROM_WIN32(ERROR_NO_MATCH);
constexpr HRESULT kBadLength = HRESULT_FROM_WIN32(ERROR_BAD_LENGTH);
constexpr HRESULT kBadPixels = HRESULT_FROM_WIN32(ERROR_INVALID_PIXEL_FORMAT);

bool KnownBitCount(WORD bits) {
  return bits == 1 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Reads up to \p bytes; \p got the count read.
HRESULT ReadBytes(IStream* stream, void* to, ULONG bytes, ULONG& got) {
  // Cleared first, so a Read that fails without storing a count leaves 0 rather than the count of
  // an earlier call.
  got = 0;
  return stream->Read(to, bytes, &got);
}

// Exchanges lines i and height - 1 - i in 4-byte words.
void FlipLines(BYTE* pixels, DWORD line_bytes, LONG height) {
  const DWORD words = line_bytes / 4;
  // With an odd height the middle line stays where it is: for 5 lines, 0 and 4 then 1 and 3 are
  // exchanged.
  for (LONG i = 0; i < height / 2; ++i) {
    BYTE* a = pixels + static_cast<SIZE_T>(line_bytes) * static_cast<SIZE_T>(i);
    BYTE* b = pixels + static_cast<SIZE_T>(line_bytes) * static_cast<SIZE_T>(height - 1 - i);
    for (DWORD w = 0; w < words; ++w) {
      // Copied with memcpy because the pixels start 62, 1078 or 54 bytes into the block, none of
      // them a multiple of 4.
      uint32_t x, y;
      std::memcpy(&x, a + 4 * w, 4);
      std::memcpy(&y, b + 4 * w, 4);
      std::memcpy(a + 4 * w, &y, 4);
      std::memcpy(b + 4 * w, &x, 4);
    }
  }
}

}  // namespace

DWORD DibLineBytes(DWORD bits, LONG width) {
  const DWORD w = static_cast<DWORD>(width);
  switch (bits) {
    // Rounds up to whole 32-bit words: width 33 gives 64 >> 5 = 2 words, so 8 bytes.
    case 1: return ((w + 31) >> 5) * 4;
    case 8: return (w + 3) & ~DWORD{3};
    // Three bytes per pixel, rounded up to a multiple of 4: width 5 gives 15 + 3 = 18, masked to
    // 16.
    case 24: return (3 * w + 3) & ~DWORD{3};
    default: return w;
  }
}

DWORD DibHeaderSize(DWORD bits) {
  switch (bits) {
    case 1: return kDibHeadersSize + 2 * sizeof(RGBQUAD);
    // The palette counts as 256 entries whatever number of colours the info header names.
    case 8: return kDibHeadersSize + 256 * sizeof(RGBQUAD);
    case 24:
    case 32: return kDibHeadersSize;
    default: return 0;
  }
}

DibSamples DibSamplesOf(DWORD bits) {
  switch (bits) {
    case 1: return {1, 1};
    case 8: return {1, 8};
    case 24: return {3, 8};
    default: return {};
  }
}

BITMAPFILEHEADER LoadDibFileHeader(const BYTE* block) {
  BITMAPFILEHEADER h;
  std::memcpy(&h, block, sizeof h);
  return h;
}
BITMAPINFOHEADER LoadDibInfoHeader(const BYTE* block) {
  BITMAPINFOHEADER h;
  std::memcpy(&h, block + sizeof(BITMAPFILEHEADER), sizeof h);
  return h;
}
void StoreDibFileHeader(BYTE* block, const BITMAPFILEHEADER& header) {
  std::memcpy(block, &header, sizeof header);
}
void StoreDibInfoHeader(BYTE* block, const BITMAPINFOHEADER& header) {
  std::memcpy(block + sizeof(BITMAPFILEHEADER), &header, sizeof header);
}

BYTE* AllocDib(SIZE_T bytes) {
  // The block comes from the process heap and has to go back through FreeDib(), not through free
  // or delete.
  return static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes));
}

void FreeDib(BYTE* block) {
  if (block != nullptr) HeapFree(GetProcessHeap(), 0, block);
}

BYTE* ReadDibFromStream(IStream* stream, BYTE** pixels, DWORD* size, HRESULT* status) {
  HRESULT ignored = S_OK;
  // Later code can set st without a test, whether or not the caller wants the status.
  HRESULT& st = status != nullptr ? *status : ignored;
  if (stream == nullptr) {
    st = E_POINTER;
    return nullptr;
  }
  // Cleared only after the stream test, so a null stream leaves both outputs untouched.
  if (pixels != nullptr) *pixels = nullptr;
  if (size != nullptr) *size = 0;
  LARGE_INTEGER zero{};
  st = stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  if (FAILED(st)) return nullptr;

  // Zeroed so that the tests below have defined values after a short read. An empty stream gives
  // offset 0 and size 0, and 0 >= 0 ends in kBadLength.
  BITMAPFILEHEADER file{};
  ULONG got = 0;
  st = ReadBytes(stream, &file, sizeof file, got);
  if (FAILED(st)) return nullptr;
  // Precedence: the offset test wins, then the reserved words, the type, the length.
  if (file.bfOffBits >= file.bfSize)
    st = kBadLength;
  else if (file.bfReserved1 != 0 || file.bfReserved2 != 0)
    st = kBadFormat;
  else if (file.bfType != kBitmapType)
    st = kNotBitmap;
  else if (got < sizeof file)
    st = kBadLength;
  if (st != S_OK) return nullptr;

  BITMAPINFOHEADER info{};
  st = ReadBytes(stream, &info, sizeof info, got);
  if (FAILED(st)) return nullptr;
  // A stream that ends right after the file header leaves the width 0 and so reports kBadPixels;
  // kBadLength needs a header cut off after a valid width, height and plane count.
  if (info.biWidth <= 0 || info.biHeight == 0 || info.biPlanes != 1)
    st = kBadPixels;
  else if (got < sizeof info)
    st = kBadLength;
  else if (!KnownBitCount(info.biBitCount) || info.biCompression != BI_RGB)
    st = kBadPixels;
  if (st != S_OK) return nullptr;

  // The core relies on the headers, a full palette and every line in the block.
  const uint64_t lines = info.biHeight < 0 ? -static_cast<int64_t>(info.biHeight) : info.biHeight;
  // Summed in 64 bits, with the height widened before its sign is turned, as the lowest LONG has
  // no positive counterpart. For 8 bits, width 10 and height 4 this is 1078 + 12 * 4 = 1126; a
  // larger bfSize is accepted.
  const uint64_t needed =
      uint64_t{file.bfOffBits} + uint64_t{DibLineBytes(info.biBitCount, info.biWidth)} * lines;
  if (info.biSize != sizeof(BITMAPINFOHEADER) || file.bfOffBits != DibHeaderSize(info.biBitCount) ||
      file.bfSize < needed) {
    st = kBadFormat;
    return nullptr;
  }

  // These limits keep rest, the size less the 54 header bytes, between 1 and 2^31 - 1.
  if (file.bfSize < kDibHeadersSize + 1 || file.bfSize >= 0x80000000u + kDibHeadersSize) {
    st = WIA_ERROR_GENERAL_ERROR;
    return nullptr;
  }
  BYTE* block = AllocDib(file.bfSize);
  if (block == nullptr) {
    st = WIA_ERROR_GENERAL_ERROR;
    return nullptr;
  }
  // The stream has already moved past both headers, so they are put back from the local copies and
  // the next read continues behind them.
  std::memcpy(block, &file, sizeof file);
  std::memcpy(block + sizeof file, &info, sizeof info);
  const ULONG rest = file.bfSize - kDibHeadersSize;
  st = ReadBytes(stream, block + kDibHeadersSize, rest, got);
  if (FAILED(st) || got < rest) {
    // A short read that reported success becomes S_FALSE, while a real failure code is passed on
    // as it is.
    if (SUCCEEDED(st)) st = S_FALSE;
    FreeDib(block);
    return nullptr;
  }

  BYTE* at = block + file.bfOffBits;
  // A negative height marks lines that are already top-down, so only the stored header needs
  // changing.
  if (info.biHeight < 0) {
    info.biHeight = -info.biHeight;
    StoreDibInfoHeader(block, info);
  } else {
    FlipLines(at, DibLineBytes(info.biBitCount, info.biWidth), info.biHeight);
  }
  if (pixels != nullptr) *pixels = at;
  if (size != nullptr) *size = file.bfSize;
  st = S_OK;
  return block;
}

}  // namespace qvwia
