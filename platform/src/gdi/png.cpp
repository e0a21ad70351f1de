// platform/src/gdi/png.cpp - pictures of bitmaps and pages, and PNG files of pictures
// libpng reports errors by longjmp: the functions that call it keep only plain values
// alive across its setjmp, and everything owned is made before and freed after them.

#include "host/picture.h"

#include "gdi/gdi_objects.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <unistd.h>

namespace qv::gdi {
namespace {

// The key and value behind one png_text entry. libpng's struct holds bare char pointers, so these
// strings must outlive the write that uses them.
struct PngText {
  std::string key;
  std::string value;
};

// libpng's messages are not printed: a failure is the caller's result.
void pngQuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngQuietWarning(png_structp, png_const_charp) {}

// Rows of 8-bit RGB; \returns false when libpng failed or the file could not take them.
bool pngWriteRgb(FILE* file, int width, int height, const png_bytep* rows, png_textp texts,
                 int textCount) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngQuietError, pngQuietWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // A libpng error in the calls below resumes here with a nonzero value. png and info are set
  // before the setjmp and not changed by those calls, so both are still valid to free.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Texts must be set before png_write_info, which writes them ahead of the image data.
  png_set_text(png, info, texts, textCount);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The header of a PNG file: its size and whether it reads at all.
struct PngHead {
  png_uint_32 width = 0, height = 0;
};

// The structs stay the caller's on failure too; readPng frees them on one path for both results.
bool pngReadHead(png_structp png, png_infop info, FILE* file, PngHead& head) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_read_info(png, info);
  head.width = png_get_image_width(png, info);
  head.height = png_get_image_height(png, info);
  return true;
}

// Reads the image as 8-bit RGB rows into \p rows (each 3 * width bytes).
bool pngReadRgb(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  // Together these bring the colour types and depths of PNG to three 8-bit samples: palettes and
  // small grey depths are expanded, 16-bit samples cut to 8, alpha (also that made from a tRNS
  // chunk) dropped, and grey tripled.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  // Without this update png_get_rowbytes would still give the row size of the file, not that of
  // the converted rows.
  png_read_update_info(png, info);
  // The caller spaces its rows 3 * width bytes apart, 30 for a width of 10. A longer row would run
  // into the next one, and the last row past the buffer.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(png_get_image_width(png, info)) * 3)
    return false;
  png_read_image(png, rows);
  // With a null info, chunks after the image data are read but not kept, so pngTitle sees only
  // texts that stand before the image.
  png_read_end(png, nullptr);
  return true;
}

std::string pngTitle(png_structp png, png_infop info) {
  png_textp texts = nullptr;
  int n = 0;
  png_get_text(png, info, &texts, &n);
  for (int i = 0; i < n; ++i)
    if (texts[i].key != nullptr && std::strcmp(texts[i].key, "Title") == 0 &&
        texts[i].text != nullptr)
      return std::string(texts[i].text, texts[i].text_length);
  return {};
}

}  // namespace
}  // namespace qv::gdi

namespace host {

// pictureOfBitmap, writePng and readPng check this before they size a buffer from the two sides.
bool pictureSizeFits(int width, int height) {
  return width >= 1 && height >= 1 && width <= kPictureSideLimit && height <= kPictureSideLimit;
}

std::optional<Picture> pictureOfBitmap(HBITMAP bitmap, std::u16string_view title) {
  using namespace qv::gdi;
  // Held for the whole copy, since b and s refer to the bitmap object itself and not to a copy.
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  const BitmapObj* b = findBitmap(bitmap);
  if (b == nullptr) return std::nullopt;
  const Surface& s = b->surface;
  if (!pictureSizeFits(s.width, s.height)) return std::nullopt;
  Picture p;
  p.width = s.width;
  p.height = s.height;
  p.title = title;
  p.pixels.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
  COLORREF* out = p.pixels.data();
  if (s.bitCount == 32 && !s.masked()) {
    // Blue, green, red, unused: a row at a time, without a call per pixel.
    for (int y = 0; y < s.height; ++y) {
      const BYTE* in = s.row(y);
      // A COLORREF has red in its lowest byte: the bytes 10 20 30 00 (hex) become RGB(0x30, 0x20,
      // 0x10), which is 0x00102030.
      for (int x = 0; x < s.width; ++x, in += 4) *out++ = RGB(in[2], in[1], in[0]);
    }
    return p;
  }
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) *out++ = s.colorOf(s.raw(x, y));
  return p;
}

Picture pictureOfPage(const PrinterPage& page, std::u16string_view title) {
  Picture p;
  p.width = page.width;
  p.height = page.height;
  p.pixels = page.pixels;
  p.title = title;
  return p;
}

// The file at path is replaced only by the final rename, so a failure before it leaves an older
// file there as it was.
bool writePng(const Picture& picture, const std::filesystem::path& path) {
  using namespace qv::gdi;
  // The pixel count must match the sides, because the loops below index pixels by y * w + x
  // without a further check.
  if (!pictureSizeFits(picture.width, picture.height) ||
      picture.pixels.size() !=
          static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height))
    return false;
  const auto w = static_cast<size_t>(picture.width);
  std::vector<png_byte> rgb(w * static_cast<size_t>(picture.height) * 3);
  std::vector<png_bytep> rows(static_cast<size_t>(picture.height));
  for (size_t y = 0; y < rows.size(); ++y) {
    // The row pointers lead into the one rgb buffer, which must not be resized from here on. With
    // w = 2, the pixel at x = 1, y = 1 is pixels[3] and goes to rgb[9] to rgb[11].
    rows[y] = rgb.data() + y * w * 3;
    for (size_t x = 0; x < w; ++x) {
      const COLORREF c = picture.pixels[y * w + x];
      rows[y][x * 3] = GetRValue(c);
      rows[y][x * 3 + 1] = GetGValue(c);
      rows[y][x * 3 + 2] = GetBValue(c);
    }
  }
  PngText title{"Title", toUtf8(picture.title)};
  PngText size{"Size", std::to_string(picture.width) + "x" + std::to_string(picture.height)};
  png_text texts[2]{};
  for (int i = 0; i < 2; ++i) {
    PngText& t = i == 0 ? title : size;
    texts[i].compression = PNG_TEXT_COMPRESSION_NONE;
    texts[i].key = t.key.data();
    texts[i].text = t.value.data();
    texts[i].text_length = t.value.size();
  }

  // A temporary file beside the final one, renamed over it once complete.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // mkstemp overwrites the six X in place, so temp must be a writable string and afterwards holds
  // the real name. The same folder keeps both names on one file system, which rename needs.
  std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    // fdopen takes over the descriptor only when it succeeds; here it must still be closed by
    // hand.
    close(fd);
    unlink(temp.c_str());
    return false;
  }
  bool ok = pngWriteRgb(file, picture.width, picture.height, rows.data(), texts, 2);
  // The call stands before "&& ok" in each of these lines so that it runs after an earlier failure
  // too, and the file gets closed. fflush comes first because fsync sees only what has left the
  // stdio buffer.
  ok = std::fflush(file) == 0 && ok;
  ok = fsync(fd) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  if (ok) {
    std::error_code ec;
    // mkstemp makes the file readable by its owner alone; this widens it to 0644. An error is left
    // in ec and does not fail the write.
    std::filesystem::permissions(
        temp,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
            std::filesystem::perms::group_read | std::filesystem::perms::others_read,
        ec);
    ok = std::rename(temp.c_str(), path.c_str()) == 0;
  }
  if (!ok) unlink(temp.c_str());
  return ok;
}

bool writePng(const PrinterPage& page, const std::filesystem::path& path,
              std::u16string_view title) {
  if (!pictureSizeFits(page.width, page.height)) return false;
  return writePng(pictureOfPage(page, title), path);
}

std::optional<Picture> readPng(const std::filesystem::path& path) {
  using namespace qv::gdi;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  png_byte sig[8]{};
  if (std::fread(sig, 1, sizeof sig, file) != sizeof sig || png_sig_cmp(sig, 0, sizeof sig) != 0) {
    std::fclose(file);
    return std::nullopt;
  }
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngQuietError, pngQuietWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  std::optional<Picture> out;
  PngHead head;
  if (info != nullptr) {
    // The eight signature bytes were already read from the file above, so libpng must be told not
    // to expect them again.
    png_set_sig_bytes(png, sizeof sig);
    png_set_user_limits(png, kPictureSideLimit, kPictureSideLimit);
    if (pngReadHead(png, info, file, head) &&
        pictureSizeFits(static_cast<int>(head.width), static_cast<int>(head.height))) {
      const size_t w = head.width, h = head.height;
      std::vector<png_byte> rgb(w * h * 3);
      std::vector<png_bytep> rows(h);
      for (size_t y = 0; y < h; ++y) rows[y] = rgb.data() + y * w * 3;
      // The vectors belong to this function, not to pngReadRgb, so a longjmp inside it does not
      // skip their destructors.
      if (pngReadRgb(png, info, rows.data())) {
        Picture p;
        p.width = static_cast<int>(w);
        p.height = static_cast<int>(h);
        p.title = fromUtf8(pngTitle(png, info));
        p.pixels.resize(w * h);
        for (size_t i = 0; i < w * h; ++i)
          p.pixels[i] = RGB(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
        out = std::move(p);
      }
    }
  }
  // Also reached when one of the two structs could not be made, hence the null check on info.
  png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  std::fclose(file);
  return out;
}

}  // namespace host
