// platform/include/host/picture.h - pictures of windows, bitmaps and printed pages
// A picture is 32-bit colour, row by row, with a title. renderWindow paints a window tree
// through its own paint messages into one; writePng and readPng keep one in a PNG file
// (8-bit RGB, the title and size in a text chunk). A side longer than kPictureSideLimit
// is refused before anything is allocated.
#pragma once

#include "host/gdi.h"
#include "host/host.h"
#include "win/types.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

/// The longest side a picture may have, in pixels.
inline constexpr int kPictureSideLimit = 16384;

/// A 32-bit picture: 0x00BBGGRR values (COLORREF), row by row from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
  std::u16string title;

  COLORREF at(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

/// Whether a picture of \p width x \p height may be made: both sides from 1 to
/// kPictureSideLimit.
bool pictureSizeFits(int width, int height);

/// Paints \p window and its visible children, bottom of the z-order first (the first
/// child made is on top), through their own messages: WM_NCPAINT, then WM_PAINT (with
/// WM_ERASEBKGND from BeginPaint), so that subclasses and owner drawing take part. The
/// picture is of the window rectangle, titled with the window's text. A window that a
/// handler destroys meanwhile is not reached again: rendering stops when \p window itself
/// is gone and answers what was painted. \p window itself is painted even when hidden
/// (as a picture of a dialog before it is shown); what no handler paints is black.
/// \returns nothing for no window or a window rectangle over the side limit (refused
/// before anything is painted or allocated).
std::optional<Picture> renderWindow(HWND window);

/// The pixels of memory bitmap or DIB section \p bitmap (any bit count, its palette
/// applied), titled \p title. \returns nothing for no bitmap.
std::optional<Picture> pictureOfBitmap(HBITMAP bitmap, std::u16string_view title = {});
/// A page a printer DC drew, titled \p title.
Picture pictureOfPage(const PrinterPage& page, std::u16string_view title = {});

/// Writes \p picture to \p path as an 8-bit RGB PNG with a tEXt chunk "Title" (the title,
/// UTF-8) and one "Size" ("<width>x<height>"). The file is written under a temporary name
/// in the same folder and renamed, so a failed write leaves nothing under \p path.
/// \returns false for an empty or oversized picture or when the file cannot be written.
bool writePng(const Picture& picture, const std::filesystem::path& path);
/// A printer DC's page, the same way.
bool writePng(const PrinterPage& page, const std::filesystem::path& path,
              std::u16string_view title = {});

/// Reads a PNG (any colour type and depth, alpha dropped) with its "Title" text.
/// \returns nothing for a file that is not a PNG, a broken one, or one over the side limit.
std::optional<Picture> readPng(const std::filesystem::path& path);

}  // namespace host
