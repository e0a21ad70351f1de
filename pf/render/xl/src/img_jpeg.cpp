// pf/render/xl/src/img_jpeg.cpp - the band store and JPEG image blocks
// libjpeg writes through a destination of our own into the band store's work file, 4096
// bytes at a time; the finished JPEG is read back over the caller's pixel copy. A library
// error jumps back out of libjpeg to the compressor's set-up, which destroys the
// compressor: the image then goes out uncompressed. Built outside the unity build: the
// library's headers define macros of their own.

#include "qvrender/img_jpeg.h"

#include "qvrender/img_bands.h"
#include "qvrender/img_rows.h"

#include "qvrender/xl_emit.h"
#include "win/memory.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

using Qvpf::RenderPDev;

// The destination manager's methods.
extern "C" {
// Turns an image's pixels into a JPEG and writes it to the output stream, and manages the band
// store whose work file this needs. ImgWriteJpegImage copies the pixels, lets ImgChooseJpeg
// decide, puts the copy into JPEG component order and calls ImgJpegCompress. There Compress drives
// libjpeg, which calls these three functions at the start, at each full buffer and at the end;
// they share the file position and byte total in JpegDest. Only a result smaller than the pixels
// replaces the copy and is sent. The band store has to be created before the first image.
void JpegDestInit(j_compress_ptr cinfo);
boolean JpegDestEmpty(j_compress_ptr cinfo);
void JpegDestTerm(j_compress_ptr cinfo);
}

namespace img_jpeg {

constexpr size_t kDestBufferSize = 4096;
constexpr BYTE kSourceBitmap = 2;
constexpr BYTE kCopyModeImage = 2;
constexpr BYTE kRopSourceCopy = 0xCC;
// Images with fewer bytes than this are turned down by ImgChooseJpeg and go out plain.
constexpr DWORD kMinJpegBytes = 1024;

// The destination manager with the work file it writes.
struct JpegDest {
  // Must stay the first member: libjpeg only knows this part, and the methods cast its address
  // back to JpegDest.
  jpeg_destination_mgr pub;
  uint64_t total;
  ImageBandStore* store;
  // Offset in the work file of the next write; WriteAt seeks there each time instead of relying on
  // where the file pointer was left.
  DWORD position;
  JOCTET* buffer;
};

struct JpegError {
  // First member for the same reason: JpegErrorExit casts cinfo->err back to JpegError to reach
  // the jump buffer.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// libjpeg does not expect its error_exit to return, so this jumps to the setjmp in Compress, whose
// frame must still be active.
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void JpegNoMessage(j_common_ptr) {}

// A seek that lands elsewhere or a short write counts as failure, so the file cannot end up with
// an unnoticed gap.
bool WriteAt(JpegDest* dest, size_t count) {
  Qvpf::SpoolFile* spool = &dest->store->spool;
  return SpoolFileSeek(spool, LONG(dest->position)) == LONG(dest->position) &&
         SpoolFileWrite(spool, dest->buffer, DWORD(count)) == int(count);
}

// Compresses and reads back; no object with a destructor lives here (the error exit
// jumps across this frame).
int Compress(ImageBandStore* store, bool rgb, DWORD width, DWORD rows, DWORD rawLength,
             BYTE* buffer, DWORD* jpegLength) {
  jpeg_compress_struct cinfo;
  JpegError err;
  JpegDest dest;
  std::memset(&dest, 0, sizeof dest);
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = JpegErrorExit;
  err.pub.output_message = JpegNoMessage;
  // Volatile because it changes between setjmp and longjmp; an ordinary local would have an
  // indeterminate value after the jump. It is still false if jpeg_create_compress itself fails,
  // and the destroy is then skipped.
  volatile bool created = false;
  if (setjmp(err.jump) != 0) {
    if (created) jpeg_destroy_compress(&cinfo);
    // JERR_FILE_WRITE comes from the destination methods below when WriteAt fails; other library
    // errors are answered as if the JPEG had not become smaller.
    return err.pub.msg_code == JERR_FILE_WRITE ? kJpegWorkFileFailed : kJpegNotSmaller;
  }
  jpeg_create_compress(&cinfo);
  created = true;
  dest.pub.init_destination = JpegDestInit;
  dest.pub.empty_output_buffer = JpegDestEmpty;
  dest.pub.term_destination = JpegDestTerm;
  dest.store = store;
  dest.position = 0;
  // Set after jpeg_create_compress, which clears the structure apart from its error manager.
  cinfo.dest = &dest.pub;
  cinfo.image_width = width;
  cinfo.image_height = rows;
  // Component count and colour space come before jpeg_set_defaults, which derives its settings
  // from them; the DCT method and quality come after it, or it would reset them.
  cinfo.input_components = rgb ? 3 : 1;
  cinfo.in_color_space = rgb ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  cinfo.dct_method = JDCT_IFAST;
  jpeg_set_quality(&cinfo, 83, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t rowBytes = size_t(width) * (rgb ? 3 : 1);
  for (DWORD r = 0; r < rows; ++r) {
    // Rows are packed without padding. The encoded bytes go to the file because libjpeg is still
    // reading pixels from this buffer.
    JSAMPROW row = buffer + r * rowBytes;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The total is complete only after jpeg_finish_compress, which has JpegDestTerm write the
  // remainder.
  const uint64_t total = dest.total;
  jpeg_destroy_compress(&cinfo);
  created = false;

  // An equal size is refused too. This test also guarantees that the JPEG fits the buffer it is
  // read back into.
  if (total >= rawLength) return kJpegNotSmaller;
  Qvpf::SpoolFile* spool = &store->spool;
  // Each image is written from offset 0, so older bytes may follow a shorter JPEG in the file; the
  // read below takes just total bytes.
  if (SpoolFileFlush(spool) != 0 || SpoolFileSeek(spool, 0) != 0) return kJpegWorkFileFailed;
  if (SpoolFileRead(spool, buffer, DWORD(total)) != int(total)) return kJpegReadBackFailed;
  *jpegLength = DWORD(total);
  return kJpegSmaller;
}

}  // namespace img_jpeg

extern "C" {

void JpegDestInit(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<img_jpeg::JpegDest*>(cinfo->dest);
  // Memory from the image pool is released by libjpeg when the compressor finishes or is
  // destroyed, so no path here frees it.
  dest->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
      reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, img_jpeg::kDestBufferSize));
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = img_jpeg::kDestBufferSize;
  dest->total = 0;
}

boolean JpegDestEmpty(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<img_jpeg::JpegDest*>(cinfo->dest);
  // libjpeg calls this when the buffer is full and expects all of it written, whatever
  // free_in_buffer says.
  if (!img_jpeg::WriteAt(dest, img_jpeg::kDestBufferSize)) ERREXIT(cinfo, JERR_FILE_WRITE);
  dest->position += img_jpeg::kDestBufferSize;
  dest->total += img_jpeg::kDestBufferSize;
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = img_jpeg::kDestBufferSize;
  return TRUE;
}

void JpegDestTerm(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<img_jpeg::JpegDest*>(cinfo->dest);
  // For a JPEG of 5000 bytes one full buffer has gone out, free_in_buffer is 3192, and 4096 - 3192
  // = 904 bytes remain. An exact multiple of 4096 leaves none.
  const size_t held = img_jpeg::kDestBufferSize - dest->pub.free_in_buffer;
  if (held == 0) return;
  if (!img_jpeg::WriteAt(dest, held)) ERREXIT(cinfo, JERR_FILE_WRITE);
  dest->position += DWORD(held);
  dest->total += held;
}

}  // extern "C"

int ImgCreateBandStore(ImageBandStore** store, RenderPDev* pdev, BandList** list, DWORD setting,
                       HMODULE resourceModule) {
  if (store == nullptr || pdev == nullptr || list == nullptr) return -1;
  *store = nullptr;
  *list = nullptr;
  // GPTR memory is zeroed, so the band list starts empty. Both results stay null unless everything
  // succeeds; the work file itself is created with the first compression.
  auto* s = static_cast<ImageBandStore*>(GlobalAlloc(GPTR, sizeof(ImageBandStore)));
  auto* l = static_cast<BandList*>(GlobalAlloc(GPTR, sizeof(BandList)));
  if (s == nullptr || l == nullptr) {
    if (s != nullptr) GlobalFree(s);
    if (l != nullptr) GlobalFree(l);
    return -2;
  }
  if (SpoolFileInit(&s->spool, 0, resourceModule) != 0) {
    GlobalFree(s);
    GlobalFree(l);
    return -1;
  }
  s->compressionMode = setting == 0 ? kBandStoreNone : setting == 2 ? kBandStoreJpeg
                                                                    : kBandStoreRunLength;
  *store = s;
  *list = l;
  return 0;
}

void ImgDeleteBandStore(ImageBandStore* store, BandList* list) {
  if (store != nullptr) {
    SpoolFileDelete(&store->spool);
    GlobalFree(store);
  }
  // The loop relies on ImgFreeBand taking the band off the list; otherwise list->first would never
  // become null.
  if (list != nullptr) {
    while (list->first != nullptr) ImgFreeBand(list, list->first, 1);
    GlobalFree(list);
  }
}

BYTE ImgChooseJpeg(const JpegRequest& r) {
  using namespace img_jpeg;
  if (r.sourceKind != kSourceBitmap || r.byteCount == nullptr || r.formatCode == nullptr ||
      *r.byteCount < kMinJpegBytes)
    return kImgMethodPlain;
  const BYTE code = *r.formatCode;
  const bool format = (code == kImgFormatRgb && r.bits == 24) ||
                      (code == kImgFormatGray && r.bits == 8) ||
                      (code == kImgFormatGrayPalette && r.bits == 8);
  if (!format || r.copyMode != kCopyModeImage || r.rop3 != kRopSourceCopy) return kImgMethodPlain;
  return kImgMethodJpeg;
}

int ImgJpegCompress(ImageBandStore* store, BYTE* formatCode, BYTE bits, DWORD width, DWORD rows,
                    BYTE* method, DWORD* length, BYTE* buffer) {
  (void)bits;  // the format code alone decides the components
  if (store == nullptr || formatCode == nullptr || buffer == nullptr || length == nullptr ||
      method == nullptr)
    return kJpegMissingArguments;
  const bool rgb = *formatCode == kImgFormatRgb;
  const uint64_t pixels = uint64_t(width) * rows * (rgb ? 3 : 1);
  // The pixel count is taken in 64 bits and checked against the buffer's length, so Compress
  // cannot read rows beyond its end.
  if (width == 0 || rows == 0 || width > JPEG_MAX_DIMENSION || rows > JPEG_MAX_DIMENSION ||
      pixels > *length)
    return kJpegMissingArguments;
  if (store->spool.open == 0 && SpoolFileCreate(&store->spool) != 0) return kJpegWorkFileFailed;
  DWORD jpegLength = 0;
  const int answer = img_jpeg::Compress(store, rgb, width, rows, *length, buffer, &jpegLength);
  // Length, format code and method change on success alone; a caller can still describe the raw
  // image after any other answer.
  if (answer != kJpegSmaller) return answer;
  *length = jpegLength;
  *formatCode = kImgFormatJpeg;
  *method = kImgMethodJpeg;
  return kJpegSmaller;
}

// True also covers the case that nothing was written and the plain way is still open. False means
// missing arguments, no memory, or a failed write that may have left part of the image in the
// stream.
bool ImgWriteJpegImage(RenderPDev* pdev, ImageHeader* header, ImageOutputFormat* format,
                       const BYTE* pixels) {
  using namespace img_jpeg;
  if (pdev == nullptr || header == nullptr || format == nullptr || pixels == nullptr) return false;
  const bool rgb = header->formatCode == kImgFormatRgb;
  auto* work = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, header->byteCount == 0 ? 1 : header->byteCount));
  if (work == nullptr) return false;
  format->padBytes = 0;
  JpegRequest request{};
  request.sourceKind = kSourceBitmap;
  request.bits = rgb ? 24 : header->bits;
  request.width = header->width;
  request.rows = header->height;
  request.method = kImgMethodJpeg;
  request.formatCode = &header->formatCode;
  request.byteCount = &header->byteCount;
  request.store = pdev->bandStore;
  request.copyMode = kCopyModeImage;
  request.rop3 = kRopSourceCopy;
  std::memcpy(work, pixels, header->byteCount);
  if (ImgChooseJpeg(request) != kImgMethodJpeg) {
    GlobalFree(work);
    return true;
  }
  const BYTE colorMapping = format->colorMapping;
  // The pixels are blue, green, red; a JPEG's components are red, green, blue. The
  // caller's pixels stay as they are for a plain write.
  if (rgb) ImgSwapRedBlue(work, header->width, header->height);
  // JPEG is lossy, and a slightly changed index could pick an unrelated palette entry. The indexes
  // are therefore replaced by their grey values first and the colour mapping is dropped; indexes
  // beyond the palette become 0.
  if (header->formatCode == kImgFormatGrayPalette && header->bits == 8) {
    BYTE grey[256] = {};
    if (header->palette != nullptr)
      std::memcpy(grey, header->palette, header->paletteBytes < 256 ? header->paletteBytes : 256);
    for (DWORD i = 0; i < header->byteCount; ++i) work[i] = grey[work[i]];
    format->colorMapping = 0;
  }
  const int answer = ImgJpegCompress(pdev->bandStore, &header->formatCode, request.bits,
                                     header->width, header->height, &header->method,
                                     &header->byteCount, work);
  // Nothing written: the pixels are untouched and go out the plain way, also when the
  // JPEG could not be read back.
  if (answer != kJpegSmaller || header->method != kImgMethodJpeg || format->colorMapping != 0) {
    format->colorMapping = colorMapping;
    GlobalFree(work);
    return true;
  }
  // The chain stops at the first failure. By now header->byteCount is the JPEG's length, announced
  // by XlWriteReadImage and matched by the bytes after it.
  const bool written =
      XlSetCursor(pdev, POINTL{format->cursorX, format->cursorY}) == 0 &&
      XlSetColorSpace(pdev, format->colorSpace) == 0 &&
      XlWriteBeginImage(pdev, format->colorMapping, format->colorDepth, header->width,
                        header->height, header->destinationWidth, header->destinationHeight) == 0 &&
      XlWriteReadImage(pdev, 0, header->height, kXlCompressJpeg, 3, header->byteCount) == 0 &&
      OutWrite(pdev->output, header->byteCount, work) == int(header->byteCount);
  GlobalFree(work);
  return written;
}
