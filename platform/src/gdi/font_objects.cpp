// platform/src/gdi/font_objects.cpp - font objects: the LOGFONTW a handle stands for
// A font keeps its description only; measuring and drawing text come with the surfaces.

#include "win/gdi.h"

#include "host/host.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace font_objects_impl {

struct Fonts {
  std::mutex lock;
  std::map<HFONT, std::unique_ptr<LOGFONTW>> fonts;
};

Fonts& fonts() {
  static Fonts* f = new Fonts;  // lives to the end: windows free their fonts as they go
  return *f;
}

[[maybe_unused]] const bool kFontObjectsResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(fonts().lock);
  fonts().fonts.clear();
});

}  // namespace font_objects_impl

using namespace font_objects_impl;

HFONT CreateFontIndirectW(const LOGFONTW* lplf) {
  if (lplf == nullptr) return nullptr;
  auto lf = std::make_unique<LOGFONTW>(*lplf);
  lf->lfFaceName[LF_FACESIZE - 1] = u'\0';
  auto h = reinterpret_cast<HFONT>(lf.get());
  std::lock_guard<std::mutex> g(fonts().lock);
  fonts().fonts[h] = std::move(lf);
  return h;
}

int GetObjectW(HANDLE h, int c, LPVOID pv) {
  std::lock_guard<std::mutex> g(fonts().lock);
  auto it = fonts().fonts.find(static_cast<HFONT>(h));
  if (it == fonts().fonts.end()) return 0;
  if (pv == nullptr) return static_cast<int>(sizeof(LOGFONTW));
  const int n = std::min(std::max(c, 0), static_cast<int>(sizeof(LOGFONTW)));
  std::memcpy(pv, it->second.get(), static_cast<size_t>(n));
  return n;
}

BOOL DeleteObject(HGDIOBJ ho) {
  std::lock_guard<std::mutex> g(fonts().lock);
  return fonts().fonts.erase(static_cast<HFONT>(ho)) == 1 ? TRUE : FALSE;
}
