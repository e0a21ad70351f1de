// tests/support/pclxl/pclxl_image.cpp - the image blocks of a PCL XL stream read back
// Written from the public format: rows padded to PadBytesMultiple (4 when absent), run-length
// data as PackBits over the padded rows of a block, delta-row data as unpadded rows each
// behind a 2-byte command count, replacing bytes of the seed row (the image's previous row,
// zeros before the first), JPEG data as one baseline JFIF stream of the block's rows read
// through libjpeg's decompressor.

#include "pclxl_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace pclxl {
namespace {

// Operator and attribute numbers that decodeImages reacts to. An element with another operator is
// passed over without an error, even between BeginImage and EndImage.
constexpr uint8_t kOpSetColorSpace = 0x6A, kOpBeginImage = 0xB0, kOpReadImage = 0xB1,
                  kOpEndImage = 0xB2;
constexpr uint16_t kColorSpace = 0x03, kColorDepth = 0x62, kBlockHeight = 0x63,
                   kColorMapping = 0x64, kCompressMode = 0x65, kDestinationSize = 0x67,
                   kSourceHeight = 0x6B, kSourceWidth = 0x6C, kStartLine = 0x6D,
                   kPadBytesMultiple = 0x6E;

// Returns false and leaves *out untouched when the attribute is absent or has too few numbers.
// Callers rely on that: the pad preset of 4 survives a missing PadBytesMultiple, and a
// SetColorSpace without ColorSpace keeps the previous space.
bool number(const Element& e, uint16_t id, unsigned* out, size_t index = 0) {
  const Attribute* a = e.find(id);
  if (a == nullptr || a->value.numbers.size() <= index) return false;
  *out = unsigned(a->value.numbers[index]);
  return true;
}

// One delta-row block: \p rows rows into \p out, the seed row updated.
bool undeltaRows(const std::vector<uint8_t>& data, unsigned rows, std::vector<uint8_t>& seed,
                 std::vector<uint8_t>* out, std::string* why) {
  size_t at = 0;
  for (unsigned r = 0; r < rows; ++r) {
    // The checks below keep at no larger than data.size(), so this unsigned subtraction cannot
    // wrap.
    if (data.size() - at < 2) return *why = "delta-row count beyond the block", false;
    // The count is little-endian: bytes 05 01 give 0x0105 = 261 command bytes for this row.
    const size_t count = size_t(data[at] | data[at + 1] << 8);
    at += 2;
    if (count > data.size() - at) return *why = "delta-row commands beyond the block", false;
    const size_t end = at + count;
    // Offsets run on within a row: each one counts from the end of the bytes replaced before it,
    // and the first from the row's left edge.
    size_t pos = 0;
    while (at < end) {
      const uint8_t command = data[at++];
      // The top three bits hold the byte count less one, the low five the offset: 0x42 replaces 3
      // bytes after skipping 2.
      const size_t n = size_t(command >> 5) + 1;
      size_t offset = command & 0x1F;
      // An offset of 31 continues in further bytes up to and including the first that is not 255:
      // 31, 255, 4 makes 290.
      if (offset == 31) {
        uint8_t more;
        do {
          if (at >= end) return *why = "delta-row offset beyond the row's commands", false;
          more = data[at++];
          offset += more;
        } while (more == 255);
      }
      pos += offset;
      if (n > end - at) return *why = "delta-row bytes beyond the row's commands", false;
      // Tested in two steps so that the subtraction cannot wrap; the memcpy below depends on it to
      // stay inside the row.
      if (pos > seed.size() || n > seed.size() - pos)
        return *why = "delta-row bytes beyond the row", false;
      std::memcpy(seed.data() + pos, data.data() + at, n);
      at += n;
      pos += n;
    }
    // The seed now holds the finished row and serves as the base of the next one. A row with a
    // command count of 0 therefore repeats the row above.
    out->insert(out->end(), seed.begin(), seed.end());
  }
  if (at != data.size()) return *why = "delta-row data beyond the block's rows", false;
  return true;
}

// pub has to stay the first member: libjpeg hands back a pointer to it, and jpegFail casts that
// pointer to the whole struct to reach jump.
struct JpegFailure {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, so control jumps back to the setjmp in unJpeg.
[[noreturn]] void jpegFail(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegFailure*>(cinfo->err)->jump, 1);
}
void jpegQuiet(j_common_ptr) {}

// A JPEG of \p width x \p rows pixels of \p components into \p out (no objects with
// destructors here: a library error jumps back).
const char* unJpeg(const std::vector<uint8_t>& data, unsigned width, unsigned rows,
                   unsigned components, uint8_t* out) {
  jpeg_decompress_struct cinfo;
  JpegFailure err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = jpegFail;
  err.pub.output_message = jpegQuiet;
  // Volatile because it changes between setjmp and a possible longjmp; an ordinary local would
  // have an indeterminate value after the jump.
  volatile bool created = false;
  if (setjmp(err.jump) != 0) {
    if (created) jpeg_destroy_decompress(&cinfo);
    return "JPEG data not read";
  }
  jpeg_create_decompress(&cinfo);
  created = true;
  jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
  const char* why = nullptr;
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    // The size is compared before a row is decoded, because out has room for exactly width x rows
    // x components bytes.
    why = "no JPEG header";
  } else if (cinfo.image_width != width || cinfo.image_height != rows ||
             unsigned(cinfo.num_components) != components) {
    why = "JPEG size or components not the image's";
  } else {
    cinfo.out_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = out + size_t(cinfo.output_scanline) * width * components;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
  }
  jpeg_destroy_decompress(&cinfo);
  return why;
}

}  // namespace

// Appends to out and counts from its old size, so bytes already there are kept. After a false
// return out may hold part of the data.
bool unpackRle(const uint8_t* data, size_t size, size_t expected, std::vector<uint8_t>* out) {
  const size_t start = out->size();
  size_t at = 0;
  while (at < size) {
    const uint8_t c = data[at++];
    const size_t have = out->size() - start;
    if (c < 128) {
      // A control byte below 128 announces literals: 2 is followed by 3 bytes to copy.
      const size_t n = size_t(c) + 1;
      if (n > size - at || n > expected - have) return false;
      out->insert(out->end(), data + at, data + at + n);
      at += n;
    } else if (c > 128) {
      // A control byte above 128 repeats the next byte: 254 gives 257 - 254 = 3 copies. The value
      // 128 matches neither branch and is skipped.
      const size_t n = 257 - size_t(c);
      if (at >= size || n > expected - have) return false;
      out->insert(out->end(), n, data[at++]);
    }
  }
  return out->size() - start == expected;
}

ImageResult decodeImages(const Stream& stream) {
  ImageResult r;
  unsigned space = 0;
  // Points into r.images while an image is open. BeginImage is refused in that time, so no
  // push_back can move the vector's elements under it.
  Image* image = nullptr;
  std::vector<uint8_t> seed;
  size_t padded = 0;
  auto fail = [&](size_t i, const std::string& why) {
    r.ok = false;
    r.element = i;
    r.error = why;
    return r;
  };
  for (size_t i = 0; i < stream.elements.size(); ++i) {
    const Element& e = stream.elements[i];
    if (e.op == kOpSetColorSpace) {
      number(e, kColorSpace, &space);
    } else if (e.op == kOpBeginImage) {
      if (image != nullptr) return fail(i, "BeginImage inside an image");
      Image im;
      im.element = i;
      if (!number(e, kColorMapping, &im.colorMapping) || !number(e, kColorDepth, &im.colorDepth) ||
          !number(e, kSourceWidth, &im.width) || !number(e, kSourceHeight, &im.height) ||
          !number(e, kDestinationSize, &im.destinationWidth, 0) ||
          !number(e, kDestinationSize, &im.destinationHeight, 1))
        return fail(i, "BeginImage without its attributes");
      if (im.colorDepth > 2) return fail(i, "unknown ColorDepth");
      const unsigned bits = im.colorDepth == 0 ? 1 : im.colorDepth == 1 ? 4 : 8;
      im.components = im.colorMapping == 0 && (space == 2 || space == 6) ? 3 : 1;  // eRGB, eSRGB
      // Rows end on a whole byte: 10 one-bit pixels take (10 + 7) / 8 = 2 bytes.
      im.rowBytes = (size_t(im.width) * im.components * bits + 7) / 8;
      im.pixels.reserve(im.rowBytes * im.height);
      seed.assign(im.rowBytes, 0);
      r.images.push_back(std::move(im));
      image = &r.images.back();
    } else if (e.op == kOpReadImage) {
      if (image == nullptr) return fail(i, "ReadImage outside an image");
      unsigned start, rows, mode, pad = 4;
      if (!number(e, kStartLine, &start) || !number(e, kBlockHeight, &rows) ||
          !number(e, kCompressMode, &mode))
        return fail(i, "ReadImage without its attributes");
      number(e, kPadBytesMultiple, &pad);
      if (pad < 1 || pad > 4) return fail(i, "PadBytesMultiple outside 1-4");
      // Rows finished so far, counted from the pixels. A block has to start exactly there, which
      // also keeps height - done from wrapping.
      const size_t done = image->pixels.size() / (image->rowBytes == 0 ? 1 : image->rowBytes);
      if (start != done) return fail(i, "StartLine not the next row");
      if (rows == 0 || rows > image->height - done) return fail(i, "BlockHeight beyond the image");
      // Rounds the row up to a multiple of pad: 5 bytes with pad 4 occupy 8.
      padded = (image->rowBytes + pad - 1) / pad * pad;
      std::vector<uint8_t> block;
      std::string why;
      if (mode == 0) {
        if (e.data.size() != padded * rows) return fail(i, "raw block length");
        block = e.data;
      } else if (mode == 1) {
        if (!unpackRle(e.data.data(), e.data.size(), padded * rows, &block))
          return fail(i, "run-length data not the block's rows");
      } else if (mode == 3) {
        // Delta rows come without padding, and undeltaRows has already left the last row in seed,
        // so this branch skips the common tail of the loop.
        std::vector<uint8_t> rowsOut;
        if (!undeltaRows(e.data, rows, seed, &rowsOut, &why)) return fail(i, why);
        image->pixels.insert(image->pixels.end(), rowsOut.begin(), rowsOut.end());
        image->compressModes.push_back(mode);
        continue;
      } else if (mode == 2) {
        if (start != 0 || rows != image->height || image->colorDepth != 2)
          return fail(i, "JPEG block not the whole 8-bit image");
        // With 8-bit samples rowBytes equals width x components, the row stride with which unJpeg
        // writes.
        image->pixels.resize(image->rowBytes * image->height);
        if (const char* bad =
                unJpeg(e.data, image->width, image->height, image->components, image->pixels.data()))
          return fail(i, bad);
        image->compressModes.push_back(mode);
        continue;
      } else {
        return fail(i, "CompressMode not read");
      }
      for (unsigned row = 0; row < rows; ++row) {
        const uint8_t* p = block.data() + row * padded;
        image->pixels.insert(image->pixels.end(), p, p + image->rowBytes);
      }
      // The seed row of a later delta-row block is the last row, whatever carried it.
      if (image->rowBytes != 0)
        seed.assign(image->pixels.end() - std::ptrdiff_t(image->rowBytes), image->pixels.end());
      image->compressModes.push_back(mode);
    } else if (e.op == kOpEndImage) {
      if (image == nullptr) return fail(i, "EndImage outside an image");
      if (image->pixels.size() != image->rowBytes * image->height)
        return fail(i, "EndImage before the last row");
      image = nullptr;
    }
  }
  if (image != nullptr) return fail(stream.elements.size(), "image without EndImage");
  r.ok = true;
  return r;
}

}  // namespace pclxl
