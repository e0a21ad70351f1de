// platform/src/gdi/image_list.cpp - image lists: images of one size in the GDI table
// Each image keeps its colours, its mask (ILC_MASK lists; true where the destination
// shows through) and, in ILC_COLOR32 lists, the alpha of 32-bit icons. A masked draw is
// the one the mask and image bitmaps give: the destination (or the background colour)
// ANDed with the mask, then ORed with the image, so masked image pixels are black.

#include "gdi/mapping.h"
#include "gdi/raster.h"

#include "win/commctrl.h"
#include "win/error.h"

#include <algorithm>

namespace qv::gdi {
namespace {

// Builds image lists from bitmaps and icons and draws one entry at a time into a device context. A
// list lives in the GDI object table, so its handle is resolved through imageListOf while the
// recursive gdiLock is held. ImageList_Add and ImageList_AddMasked share imageListAddBitmaps,
// while ImageList_ReplaceIcon resamples an icon; both routes store row-major planes of cx by cy
// pixels, which ImageList_DrawEx reads back. Entries are known only by their position in the
// vector, and the alpha plane may be read only when useAlpha is set, because bitmap entries leave
// it empty.
struct ListImage {
  std::vector<COLORREF> colour;
  std::vector<BYTE> alpha;
  std::vector<bool> mask;
  bool useAlpha = false;
};

struct ImageListObj : Object {
  ImageListObj() : Object(ObjKind::ImageList) {}
  // Both are above 0 once ImageList_Create has run; the cutting and sampling code divides by them
  // without a check.
  int cx = 0, cy = 0;
  UINT flags = 0;
  std::vector<ListImage> images;
  bool masked() const { return (flags & ILC_MASK) != 0; }
  // ILC_COLORDDB has all the colour format bits set, so it serves as the field's mask. Testing the
  // ILC_COLOR32 bit alone would also accept ILC_COLORDDB itself.
  bool color32() const { return (flags & ILC_COLORDDB) == ILC_COLOR32; }
};

// Sets the last error on a failed lookup, so callers only return their own failure value.
ImageListObj* imageListOf(HIMAGELIST h) {
  auto* o = find<ImageListObj>(h, ObjKind::ImageList);
  if (o == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return o;
}

// Images cut from \p image side by side, \p cx wide; a mask bitmap's white pixels are masked.
int imageListAddBitmaps(ImageListObj& list, HBITMAP hbmImage, HBITMAP hbmMask, bool byColour,
                        COLORREF maskColour) {
  BitmapObj* image = findBitmap(hbmImage);
  if (image == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  BitmapObj* maskBmp = hbmMask != nullptr ? findBitmap(hbmMask) : nullptr;
  const Surface& s = image->surface;
  // Columns left over at the right are ignored: a bitmap 70 wide cut at 16 gives 4 images and
  // drops 6 columns. A bitmap narrower than one image is refused.
  int count = s.width / list.cx;
  if (count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // Multiplied in 64 bits and checked for the whole strip before the first push_back, so a refused
  // strip leaves the list as it was.
  uint64_t pixels = static_cast<uint64_t>(count) * static_cast<uint64_t>(list.cx) *
                    static_cast<uint64_t>(list.cy);
  if (!surfaceFits(pixels * 4)) return -1;
  // The index of the first new image is returned; the others follow it in order from left to
  // right.
  int first = static_cast<int>(list.images.size());
  for (int n = 0; n < count; ++n) {
    ListImage li;
    size_t area = static_cast<size_t>(list.cx) * static_cast<size_t>(list.cy);
    // A bitmap shorter than the list's height fills only its own rows; the rows below stay black
    // and unmasked, so they draw as solid black.
    li.colour.assign(area, RGB(0, 0, 0));
    li.mask.assign(area, false);
    for (int y = 0; y < list.cy && y < s.height; ++y) {
      for (int x = 0; x < list.cx; ++x) {
        int sx = n * list.cx + x;
        size_t i = static_cast<size_t>(y) * static_cast<size_t>(list.cx) + static_cast<size_t>(x);
        COLORREF c = s.colorOf(s.raw(sx, y));
        bool m = false;
        if (byColour) {
          m = c == maskColour;
        } else if (maskBmp != nullptr && sx < maskBmp->surface.width &&
                   y < maskBmp->surface.height) {
          m = maskBmp->surface.colorOf(maskBmp->surface.raw(sx, y)) == RGB(255, 255, 255);
        }
        // Without ILC_MASK the key colour is neither masked nor blackened, so the pixel stays
        // opaque in its own colour. With a mask bitmap the colours under the mask are stored as
        // given, and black is what lets the destination through unchanged in the later OR.
        if (list.masked()) {
          li.mask[i] = m;
          if (byColour && m) c = RGB(0, 0, 0);  // the masked colour turns black
        }
        li.colour[i] = c;
      }
    }
    list.images.push_back(std::move(li));
  }
  return first;
}

}  // namespace
}  // namespace qv::gdi

using namespace qv::gdi;

// cInitial and cGrow are only checked for sign, since the vector grows by itself. The size check
// covers one image at 4 bytes a pixel; strips are checked again when they are added.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  if (cx <= 0 || cy <= 0 || cInitial < 0 || cGrow < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!surfaceFits(static_cast<uint64_t>(cx) * static_cast<uint64_t>(cy) * 4)) return nullptr;
  auto list = std::make_unique<ImageListObj>();
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  return reinterpret_cast<HIMAGELIST>(addObject(std::move(list)));
}

BOOL ImageList_Destroy(HIMAGELIST himl) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  // The lookup by kind comes first, so that a handle to some other kind of GDI object is not
  // removed here.
  if (imageListOf(himl) == nullptr) return FALSE;
  removeObject(reinterpret_cast<HGDIOBJ>(himl));
  return TRUE;
}

int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  ImageListObj* list = imageListOf(himl);
  if (list == nullptr) return -1;
  return imageListAddBitmaps(*list, hbmImage, hbmMask, false, 0);
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  ImageListObj* list = imageListOf(himl);
  if (list == nullptr) return -1;
  return imageListAddBitmaps(*list, hbmImage, nullptr, true, crMask);
}

// Index -1 appends and an existing index is overwritten in place; the result is the index used, or
// -1 on failure. The pixels are copied, so the list does not refer to the icon afterwards.
int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  ImageListObj* list = imageListOf(himl);
  if (list == nullptr) return -1;
  auto* icon = find<IconObj>(hicon, ObjKind::Icon);
  if (icon == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  if (i < -1 || i >= static_cast<int>(list->images.size())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // The icon at the list's size: nearest source pixel centres.
  ListImage li;
  size_t area = static_cast<size_t>(list->cx) * static_cast<size_t>(list->cy);
  li.colour.resize(area);
  li.alpha.resize(area);
  li.mask.resize(area);
  // Alpha counts only if the icon uses it and the list is ILC_COLOR32; otherwise the entry is
  // drawn through its mask.
  li.useAlpha = icon->useAlpha && list->color32();
  for (int y = 0; y < list->cy; ++y) {
    // Doubled units put the sample at the pixel's centre. From 32 rows to 16, row 0 reads (1 * 32)
    // / 32 = 1 and row 15 reads (31 * 32) / 32 = 31, so the result stays below the icon's height.
    int sy = static_cast<int>((int64_t{2 * y + 1} * icon->height) / (2 * int64_t{list->cy}));
    for (int x = 0; x < list->cx; ++x) {
      int sx = static_cast<int>((int64_t{2 * x + 1} * icon->width) / (2 * int64_t{list->cx}));
      size_t s =
          static_cast<size_t>(sy) * static_cast<size_t>(icon->width) + static_cast<size_t>(sx);
      size_t d = static_cast<size_t>(y) * static_cast<size_t>(list->cx) + static_cast<size_t>(x);
      li.colour[d] = icon->colour[s];
      li.alpha[d] = icon->useAlpha ? icon->alpha[s] : 255;
      li.mask[d] = list->masked() && icon->mask[s];
    }
  }
  if (i == -1) {
    list->images.push_back(std::move(li));
    return static_cast<int>(list->images.size()) - 1;
  }
  list->images[static_cast<size_t>(i)] = std::move(li);
  return i;
}

BOOL ImageList_Remove(HIMAGELIST himl, int i) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  ImageListObj* list = imageListOf(himl);
  if (list == nullptr) return FALSE;
  if (i == -1) {
    list->images.clear();
    return TRUE;
  }
  if (i < 0 || i >= static_cast<int>(list->images.size())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Later images move down by one: after removing index 1, the former index 2 is index 1, and
  // indices held by callers must follow.
  list->images.erase(list->images.begin() + i);
  return TRUE;
}

// An empty list and a bad handle both give 0; only the bad handle sets the last error.
int ImageList_GetImageCount(HIMAGELIST himl) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  ImageListObj* list = imageListOf(himl);
  return list != nullptr ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  ImageListObj* list = imageListOf(himl);
  if (list == nullptr) return FALSE;
  if (cx == nullptr || cy == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

// Draws nothing but still returns TRUE when the DC has no surface or the mapped box is empty or
// mirrored.
BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy,
                      COLORREF rgbBk, COLORREF rgbFg, UINT fStyle) {
  (void)rgbFg;  // only ILD_BLEND uses it
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  ImageListObj* list = imageListOf(himl);
  if (list == nullptr) return FALSE;
  if (i < 0 || i >= static_cast<int>(list->images.size())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  journal(hdcDst, "ImageList_DrawEx", {i, x, y, dx, dy, rgbBk, fStyle});
  Canvas c;
  if (!openCanvas(hdcDst, c)) return FALSE;
  if (c.surface == nullptr) return TRUE;
  const ListImage& li = list->images[static_cast<size_t>(i)];
  // A zero extent is the image's; a larger one draws no more than the image.
  int w = dx <= 0 || dx > list->cx ? list->cx : dx;
  int h = dy <= 0 || dy > list->cy ? list->cy : dy;
  // The list has no background colour of its own, so CLR_DEFAULT is CLR_NONE.
  COLORREF bk = rgbBk == CLR_DEFAULT ? CLR_NONE : rgbBk;
  // ILD_MASK takes precedence over the colours, alpha and background. In a list without ILC_MASK
  // it paints solid black, as no pixel is masked there.
  bool drawMask = (fStyle & ILD_MASK) != 0;
  bool transparent = (fStyle & ILD_TRANSPARENT) != 0 || bk == CLR_NONE;
  int ox = 0, oy = 0, ow = 0, oh = 0;
  mapBox(*c.dc, x, y, w, h, ox, oy, ow, oh);
  if (ow <= 0 || oh <= 0) return TRUE;
  Surface& s = *c.surface;
  uint32_t bitsMask = s.rawMask();
  uint32_t white = s.rawOf(RGB(255, 255, 255)), black = s.rawOf(RGB(0, 0, 0));
  for (int v = 0; v < oh; ++v) {
    int yy = oy + v;
    if (yy < 0 || yy >= s.height) continue;
    // Samples within the h rows asked for, not the whole image, so a smaller dy crops. Any scaling
    // comes from the DC's mapping alone.
    int sy = static_cast<int>((int64_t{2 * v + 1} * h) / (2 * int64_t{oh}));
    c.span(yy, ox, ox + ow, [&](int px, int py) {
      int sx = static_cast<int>((int64_t{2 * (px - ox) + 1} * w) / (2 * int64_t{ow}));
      // The stride is the list's full width even when w is cropped.
      size_t k = static_cast<size_t>(sy) * static_cast<size_t>(list->cx) + static_cast<size_t>(sx);
      bool m = li.mask[k];
      if (drawMask) {
        // The mask itself: white where the destination would show through.
        s.setRaw(px, py, m ? white : black);
        return;
      }
      COLORREF src = li.colour[k];
      if (li.useAlpha) {
        int a = li.alpha[k];
        // An alpha entry blends over the background colour if one is given, else over the
        // destination; its mask is not consulted.
        COLORREF d = !transparent ? bk : s.colorOf(s.raw(px, py));
        auto mix = [a](int sc, int dc) {
          // Adding 127 rounds to nearest: source 200 over 100 at alpha 128 gives (25600 + 12700 +
          // 127) / 255 = 150.
          return static_cast<BYTE>((sc * a + dc * (255 - a) + 127) / 255);
        };
        s.setRaw(px, py,
                 s.rawOf(RGB(mix(GetRValue(src), GetRValue(d)), mix(GetGValue(src), GetGValue(d)),
                             mix(GetBValue(src), GetBValue(d)))));
        return;
      }
      uint32_t under = 0;
      // An unmasked pixel keeps under at 0, so the OR below simply stores the image's colour.
      if (m) under = transparent ? s.raw(px, py) : s.rawOf(bk);
      s.setRaw(px, py, (under | s.rawOf(src)) & bitsMask);
    });
  }
  return TRUE;
}

// Zero extents select the full image, and CLR_DEFAULT ends up as CLR_NONE, so masked pixels show
// the destination whatever the style.
BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle) {
  return ImageList_DrawEx(himl, i, hdcDst, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, fStyle);
}
