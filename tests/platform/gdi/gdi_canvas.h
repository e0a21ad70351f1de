// tests/platform/gdi/gdi_canvas.h - a memory DC over a bitmap, and its pixels as text
// The drawing tests probe pixels; a picture of rows of letters (one letter per colour of a
// legend, '?' for any other) shows an edge or a missing pixel at a glance.
#pragma once

#include "win/gdi.h"

#include <map>
#include <string>
#include <vector>

namespace gdi_test {

/// A memory DC with a 32-bit (or monochrome) bitmap of its own, filled with \p fill.
class MemoryCanvas {
 public:
  MemoryCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255), int bitCount = 32)
      : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(width, height, 1, static_cast<UINT>(bitCount), nullptr);
    old_ = SelectObject(dc_, bitmap_);
    HBRUSH b = CreateSolidBrush(fill);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, b);
    DeleteObject(b);
  }
  ~MemoryCanvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }

  /// Each row as letters of \p legend.
  std::vector<std::string> picture(const std::map<COLORREF, char>& legend) const {
    std::vector<std::string> rows;
    for (int y = 0; y < height_; ++y) {
      std::string row;
      for (int x = 0; x < width_; ++x) {
        auto it = legend.find(at(x, y));
        row.push_back(it == legend.end() ? '?' : it->second);
      }
      rows.push_back(row);
    }
    return rows;
  }

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

inline const std::map<COLORREF, char> kBlackWhite = {{RGB(0, 0, 0), '#'},
                                                     {RGB(255, 255, 255), '.'}};

}  // namespace gdi_test
