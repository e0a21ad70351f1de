// tools/qv-scanip/image_files.cpp - PNM (own reader and writer), PNG (libpng), JPEG (libjpeg)
#include "image_files.h"

#include <png.h>
#include <setjmp.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include <jpeglib.h>

namespace qvscanip {
namespace {

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// The deleter fclose runs when the File goes out of scope, so the early returns below need no
// close of their own; unique_ptr skips it when fopen gave null, which callers test with !f.
File openFile(const std::string& path, const char* mode) {
  return File(std::fopen(path.c_str(), mode), &std::fclose);
}

// PNM stores 16-bit samples high byte first, while Picture keeps them in the machine's order; the
// swap is its own inverse, so readPnm and writePnm share it.
void swap16(std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
}

// Complements the pixels of 1-bit rows, the bits behind the last pixel kept 0.
void complementBits(Picture& p) {
  const uint64_t row = p.rowBytes();
  const unsigned tail = static_cast<unsigned>(p.width % 8);
  for (uint64_t i = 0; i < p.rows.size(); ++i) {
    // The last byte of a row keeps only its used high bits. With a width of 10 a row is 2 bytes
    // and tail is 2, so byte 1 gets the mask 0xC0 and its six padding bits come out 0.
    uint8_t mask =
        (i % row == row - 1 && tail != 0) ? static_cast<uint8_t>(0xFF << (8 - tail)) : 0xFF;
    p.rows[i] = static_cast<uint8_t>(~p.rows[i] & mask);
  }
}

// ---- PNM --------------------------------------------------------------------------------

bool pnmNumber(std::istream& in, long& v) {
  // Skips white space and "#" comments, in any mix, before the number.
  int c = in.get();
  for (;;) {
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = in.get();
    if (c != '#') break;
    while (c != '\n' && c != EOF) c = in.get();
  }
  if (c < '0' || c > '9') return false;
  v = 0;
  while (c >= '0' && c <= '9') {
    v = v * 10 + (c - '0');
    // Tested after each digit, so v cannot overflow however many digits the file holds; 1000000
    // itself still passes.
    if (v > 1000000) return false;
    c = in.get();
  }
  return true;  // the one white-space character after the number is consumed
}

bool readPnm(const std::string& path, Picture& p, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  // Zeroed, so a file that did not open or is too short fails the magic test below.
  char magic[2] = {};
  in.read(magic, 2);
  if (magic[0] != 'P' || (magic[1] != '4' && magic[1] != '5' && magic[1] != '6')) {
    // The comma expression sets the reason and then returns false, the way the readers and writers
    // here report failure.
    return why = "not a binary PNM", false;
  }
  // P4 has no maxval in its header, so for it the third number is not read and maxval stays 1.
  long w = 0, h = 0, maxval = 1;
  if (!pnmNumber(in, w) || !pnmNumber(in, h) || w <= 0 || h <= 0) return why = "bad size", false;
  if (magic[1] != '4' && (!pnmNumber(in, maxval) || (maxval != 255 && maxval != 65535))) {
    return why = "only maxval 255 and 65535 are read", false;
  }
  p.width = static_cast<int32_t>(w);
  p.height = static_cast<int32_t>(h);
  p.channels = magic[1] == '6' ? 3 : 1;
  p.bits = magic[1] == '4' ? 1 : (maxval == 255 ? 8 : 16);
  p.rows.resize(p.rowBytes() * static_cast<uint64_t>(h));
  in.read(reinterpret_cast<char*>(p.rows.data()), static_cast<std::streamsize>(p.rows.size()));
  // A short read leaves the rest of rows zero; the byte count tells that apart from a whole
  // picture.
  if (static_cast<uint64_t>(in.gcount()) != p.rows.size()) return why = "file ends early", false;
  if (p.bits == 16) swap16(p.rows);
  if (p.bits == 1) complementBits(p);  // PBM: 1 is black
  return true;
}

// The picture is taken by value because its bits or bytes are turned to file order in place; the
// caller's copy stays as it was.
bool writePnm(const std::string& path, Picture p, std::string& why) {
  const char* magic = p.bits == 1 ? "P4" : (p.channels == 3 ? "P6" : "P5");
  if (p.bits == 1) complementBits(p);
  if (p.bits == 16) swap16(p.rows);
  std::ofstream out(path, std::ios::binary);
  out << magic << "\n" << p.width << " " << p.height << "\n";
  // Gives 255 for 8 bits and 65535 for 16, the two values readPnm accepts.
  if (p.bits != 1) out << ((1u << p.bits) - 1) << "\n";
  out.write(reinterpret_cast<const char*>(p.rows.data()),
            static_cast<std::streamsize>(p.rows.size()));
  if (!out) return why = "cannot write", false;
  return true;
}

// ---- PNG --------------------------------------------------------------------------------

bool readPng(const std::string& path, Picture& p, std::string& why) {
  File f = openFile(path, "rb");
  if (!f) return why = "cannot open", false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  // One null test covers both creations, since info stays null when png is.
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return why = "libpng", false;
  }
  std::vector<png_bytep> rows;
  // With no error handlers given, libpng reports an error in the calls below by jumping back here,
  // where both structs are freed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return why = "bad PNG", false;
  }
  png_init_io(png, f.get());
  png_read_info(png, info);
  const int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
  // Taken from the file's own format before the expansion is requested, which would turn 1-bit
  // gray into 8-bit. A 1-bit palette picture does not count and becomes RGB.
  const bool one_bit = type == PNG_COLOR_TYPE_GRAY && depth == 1;
  if (!one_bit) {
    png_set_expand(png);  // palette to RGB, gray below 8 bits to 8
    png_set_strip_alpha(png);
  }
  // PNG holds 16-bit samples high byte first; this delivers them low byte first.
  if (depth == 16) png_set_swap(png);
  // Makes the getters below report the layout after the transformations, on which the buffer size
  // depends.
  png_read_update_info(png, info);
  p.width = static_cast<int32_t>(png_get_image_width(png, info));
  p.height = static_cast<int32_t>(png_get_image_height(png, info));
  p.channels = png_get_channels(png, info) >= 3 ? 3 : 1;
  p.bits = one_bit ? 1 : png_get_bit_depth(png, info);
  p.rows.assign(p.rowBytes() * static_cast<uint64_t>(p.height), 0);
  // png_read_image writes libpng's row size through each pointer, so a layout that differs from
  // Picture's must stop here or rows would be overrun.
  if (png_get_rowbytes(png, info) != p.rowBytes()) {
    png_destroy_read_struct(&png, &info, nullptr);
    return why = "unsupported PNG layout", false;
  }
  // The pointers go into p.rows, which must not be resized until the image is read.
  for (int32_t y = 0; y < p.height; ++y) rows.push_back(p.rows.data() + p.rowBytes() * y);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool writePng(const std::string& path, const Picture& p, std::string& why) {
  File f = openFile(path, "wb");
  if (!f) return why = "cannot write", false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return why = "libpng", false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return why = "PNG write failed", false;
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height),
               p.bits, p.channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Write transformations are set after png_write_info, once the header with the bit depth is out.
  if (p.bits == 16) png_set_swap(png);
  for (int32_t y = 0; y < p.height; ++y) {
    png_write_row(png, const_cast<png_bytep>(p.rows.data() + p.rowBytes() * y));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// ---- JPEG -------------------------------------------------------------------------------

struct JpegError {
  // Must stay the first member: jpegFail gets a pointer to mgr and casts it to the whole
  // JpegError.
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

// libjpeg's error_exit must not return, and the standard one ends the process; this jumps back
// into readJpeg instead.
void jpegFail(j_common_ptr info) { longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

bool readJpeg(const std::string& path, Picture& p, std::string& why) {
  File f = openFile(path, "rb");
  if (!f) return why = "cannot open", false;
  jpeg_decompress_struct info{};
  JpegError error{};
  // The error manager is set before jpeg_create_decompress, which can already report an error.
  info.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = jpegFail;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return why = "bad JPEG", false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, f.get());
  jpeg_read_header(&info, TRUE);
  // The output colour space has to be chosen between reading the header and starting
  // decompression, which then fixes the output size and components.
  info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&info);
  p.width = static_cast<int32_t>(info.output_width);
  p.height = static_cast<int32_t>(info.output_height);
  p.channels = info.output_components == 3 ? 3 : 1;
  p.bits = 8;
  p.rows.assign(p.rowBytes() * static_cast<uint64_t>(p.height), 0);
  // output_scanline is advanced by jpeg_read_scanlines itself, so it serves as both loop counter
  // and row index.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = p.rows.data() + p.rowBytes() * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

Dib toDib(const Picture& p) {
  Dib d(p.channels, p.bits, p.width, p.height);
  const uint64_t row = p.rowBytes(), sample = p.bits / 8;
  for (int32_t y = 0; y < p.height; ++y) {
    const uint8_t* in = p.rows.data() + row * y;
    uint8_t* out = d.pixels.data() + d.stride() * y;
    // Copies only the packed bytes; the padding keeps the 0 from Dib's constructor. A 5-pixel RGB
    // row of 8 bits has 15 bytes in a stride of 16.
    std::memcpy(out, in, row);
    if (p.channels != 3) continue;
    for (int32_t x = 0; x < p.width; ++x) {  // blue first
      // Exchanges the first and third samples and leaves green: bytes 0 and 2 for 8 bits, bytes
      // 0-1 and 4-5 for 16.
      std::swap_ranges(out + 3 * sample * x, out + 3 * sample * x + sample,
                       out + 3 * sample * x + 2 * sample);
    }
  }
  return d;
}

Picture fromDib(const Dib& d) {
  Picture p;
  p.width = d.width;
  p.height = d.height;
  p.channels = d.channels;
  p.bits = d.bits;
  p.rows.resize(p.rowBytes() * static_cast<uint64_t>(p.height));
  // The channels are swapped in place, so this works on a copy of the const input.
  Dib turned = d;
  for (int32_t y = 0; y < p.height; ++y) {
    uint8_t* line = turned.pixels.data() + d.stride() * y;
    const uint64_t sample = d.bits / 8;
    for (int32_t x = 0; d.channels == 3 && x < d.width; ++x) {
      std::swap_ranges(line + 3 * sample * x, line + 3 * sample * x + sample,
                       line + 3 * sample * x + 2 * sample);
    }
    // rowBytes leaves out the stride's padding, so the picture's rows are packed again.
    std::memcpy(p.rows.data() + p.rowBytes() * y, line, p.rowBytes());
  }
  return p;
}

bool readPicture(const std::string& path, Picture& out, std::string& why) {
  // Zeroed, so a file shorter than 8 bytes cannot match the PNG signature by chance.
  unsigned char head[8] = {};
  {
    // Closed at the end of this block, before the chosen reader opens the path again from its
    // start.
    File f = openFile(path, "rb");
    if (!f) return why = "cannot open", false;
    if (std::fread(head, 1, sizeof head, f.get()) < 3) return why = "too short", false;
  }
  if (png_sig_cmp(head, 0, 8) == 0) return readPng(path, out, why);
  if (head[0] == 0xFF && head[1] == 0xD8) return readJpeg(path, out, why);
  // Anything else goes to the PNM reader, whose magic test refuses unknown formats.
  return readPnm(path, out, why);
}

bool writePicture(const std::string& path, const Picture& picture, std::string& why) {
  // The length test keeps size() - 4 from wrapping. The comparison is case-sensitive: "a.png"
  // gives a PNG, "a.PNG" and a bare ".png" a PNM.
  const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
  return png ? writePng(path, picture, why) : writePnm(path, picture, why);
}

}  // namespace qvscanip
