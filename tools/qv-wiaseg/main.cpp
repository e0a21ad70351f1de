// tools/qv-wiaseg/main.cpp - finds the documents of a preview with the WIA segmentation filter
// Installs the filter (the built scanseg, or the library given with --filter) below the host
// root, loads it by class id, adds the sample device's flatbed item and hands it the preview
// as the WIA service does; then prints each child item the filter made, with its position,
// size and deskew values.
//
//   qv-wiaseg [--filter <library>] <preview.bmp>

#include "host/module.h"
#include "host/wia.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr CLSID kSegFilterClass = {
    0x267CD719, 0x2569, 0x4749, {0x8C, 0xAE, 0x51, 0x7D, 0x64, 0x3C, 0xD9, 0x51}};
constexpr char16_t kFilterPath[] = u"C:\\Windows\\System32\\scanseg.dll";

int usage() {
  std::fprintf(stderr, "usage: qv-wiaseg [--filter <library>] <preview.bmp>\n");
  return 2;
}

long valueOf(const host::WiaProperties& p, PROPID id) {
  auto it = p.find(id);
  if (it == p.end()) return 0;
  const LONG* v = std::get_if<LONG>(&it->second);
  return v != nullptr ? *v : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string filter, previewPath;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--filter" && i + 1 < argc)
      filter = argv[++i];
    else if ((!a.empty() && a[0] == '-') || !previewPath.empty())
      return usage();
    else
      previewPath = a;
  }
  if (previewPath.empty()) return usage();
#ifdef QV_SCANSEG_BUILT
  if (filter.empty()) filter = QV_SCANSEG_BUILT;
#endif
  if (filter.empty()) return usage();

  std::ifstream in(previewPath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "qv-wiaseg: cannot read %s\n", previewPath.c_str());
    return 1;
  }
  const std::vector<uint8_t> preview{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
  if (!host::installLibrary(filter, kFilterPath)) {
    std::fprintf(stderr, "qv-wiaseg: cannot install %s\n", filter.c_str());
    return 1;
  }
  host::WiaService service;
  HRESULT hr = service.loadSegmentationFilter(kFilterPath, kSegFilterClass);
  if (FAILED(hr)) {
    std::fprintf(stderr, "qv-wiaseg: filter not loaded: 0x%08X %s\n", static_cast<unsigned>(hr),
                 host::moduleLoadError().c_str());
    return 1;
  }
  const std::u16string item = service.addItem(u"Flatbed", WIA_CATEGORY_FLATBED);
  hr = service.detectRegions(item, preview);
  std::printf("result: 0x%08X\n", static_cast<unsigned>(hr));
  for (const std::u16string& child : service.children(item)) {
    const host::WiaProperties p = service.properties(child);
    std::printf("%s: x %ld y %ld width %ld height %ld deskew %ld,%ld\n",
                host::toUtf8(child.substr(item.size() + 1)).c_str(), valueOf(p, WIA_IPS_XPOS),
                valueOf(p, WIA_IPS_YPOS), valueOf(p, WIA_IPS_XEXTENT), valueOf(p, WIA_IPS_YEXTENT),
                valueOf(p, WIA_IPS_DESKEW_X), valueOf(p, WIA_IPS_DESKEW_Y));
  }
  return FAILED(hr) ? 1 : 0;
}
