// platform/src/resource/image_objects.cpp - the stand-in table of loaded bitmaps and icons

#include "resource/image_objects.h"

#include "host/host.h"

#include <map>
#include <memory>
#include <mutex>

namespace qv {
namespace {

// Keeps loaded bitmaps and icons as byte vectors in one mutex-guarded table, unless makers are
// installed to create them instead. makeBitmap() and makeIcon() call the installed maker or fall
// back to keep(), and destroyIcon() tries the table before the installed destroyer. Function
// pointers are copied under the lock and called after it is released, so a maker may call back in
// here without deadlock.
struct Images {
  std::mutex lock;
  std::map<HANDLE, std::unique_ptr<std::vector<BYTE>>> items;
  BitmapMaker bitmapMaker = nullptr;
  IconMaker iconMaker = nullptr;
  IconDestroyer iconDestroyer = nullptr;
  IconSharer iconSharer = nullptr;
  SystemIconMaker systemIconMaker = nullptr;
};

Images& images() {
  static Images i;
  return i;
}

// A host reset drops the stored bytes but leaves the installed makers in place.
const bool kImageObjectsResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(images().lock);
  images().items.clear();
});

HANDLE keep(const BYTE* data, size_t size) {
  auto bytes = std::make_unique<std::vector<BYTE>>(data, data + size);
  // The handle is the heap vector's own address; moving the unique_ptr into the map does not
  // change it.
  HANDLE h = bytes.get();
  std::lock_guard<std::mutex> g(images().lock);
  images().items[h] = std::move(bytes);
  return h;
}

}  // namespace

void setImageMakers(BitmapMaker bitmap, IconMaker icon, IconDestroyer destroy, IconSharer share,
                    SystemIconMaker system) {
  std::lock_guard<std::mutex> g(images().lock);
  images().bitmapMaker = bitmap;
  images().iconMaker = icon;
  images().iconDestroyer = destroy;
  images().iconSharer = share;
  images().systemIconMaker = system;
}

void shareIcon(HICON icon) {
  IconSharer share;
  {
    std::lock_guard<std::mutex> g(images().lock);
    share = images().iconSharer;
  }
  if (share) share(icon);
}

HICON systemIcon(WORD id, int cx, int cy) {
  SystemIconMaker maker;
  {
    std::lock_guard<std::mutex> g(images().lock);
    maker = images().systemIconMaker;
  }
  return maker ? maker(id, cx, cy) : nullptr;
}

HBITMAP makeBitmap(const BYTE* dib, size_t size) {
  BitmapMaker maker;
  {
    std::lock_guard<std::mutex> g(images().lock);
    maker = images().bitmapMaker;
  }
  return maker ? maker(dib, size) : static_cast<HBITMAP>(keep(dib, size));
}

HICON makeIcon(const BYTE* image, size_t size) {
  IconMaker maker;
  {
    std::lock_guard<std::mutex> g(images().lock);
    maker = images().iconMaker;
  }
  return maker ? maker(image, size) : static_cast<HICON>(keep(image, size));
}

bool destroyIcon(HICON icon) {
  IconDestroyer destroy;
  {
    std::lock_guard<std::mutex> g(images().lock);
    // Icons kept before a maker was installed are still found and freed here.
    if (images().items.erase(icon) == 1) return true;
    destroy = images().iconDestroyer;
  }
  return destroy && destroy(icon);
}

const std::vector<BYTE>* imageBytes(HANDLE image) {
  std::lock_guard<std::mutex> g(images().lock);
  auto it = images().items.find(image);
  // The table still owns the vector: the pointer dies with destroyIcon() or a host reset.
  return it == images().items.end() ? nullptr : it->second.get();
}

}  // namespace qv
