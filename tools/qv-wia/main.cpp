// tools/qv-wia/main.cpp - runs a BMP page through the WIA image filter as the WIA service does
// Installs the filter (the built scanfilt, or the library given with --filter) below the host
// root, loads it by class id, adds the sample device's flatbed item with the settings of the
// command line and transfers the page: the driver writes it, the application takes the
// result, which goes to <out>. With --preview the page is the preview image instead, cropped
// to the item's position and extent within the given extents. "qv-wia properties" opens the
// sample scanner's property sheet through scanuiext instead (tools/qv-wia/properties.cpp).
//
//   qv-wia [--filter <library>] [--set <id>=<value>]... [--brightness n] [--contrast n]
//          [--rotation n] [--depth n] [--datatype n] [--xres n] [--deskew x,y]
//          [--erase <top-bottom>,<left-right>,<centre>] [--profile <destination profile>]
//          [--preview <left>,<top>,<right>,<bottom>] <page.bmp> <out.bmp>

#include "properties.h"

#include "host/icm.h"
#include "host/module.h"
#include "host/wia.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr CLSID kImageFilterClass = {
    0x4171EC10, 0xED95, 0x4EA6, {0xB9, 0xBA, 0xA1, 0xA7, 0x3A, 0x05, 0x7A, 0x5D}};
constexpr char16_t kFilterPath[] = u"C:\\Windows\\System32\\scanfilt.dll";

int usage() {
  std::fprintf(stderr,
               "usage: qv-wia [--filter <library>] [--set <id>=<value>]... [--brightness n]\n"
               "  [--contrast n] [--rotation n] [--depth n] [--datatype n] [--xres n]\n"
               "  [--deskew x,y] [--erase tb,lr,centre] [--profile <name>]\n"
               "  [--preview l,t,r,b] <page.bmp> <out.bmp>\n");
  return 2;
}

// "a,b,c" as numbers; false unless there are exactly \p n.
bool numbers(const std::string& text, size_t n, std::vector<LONG>& out) {
  std::istringstream in(text);
  std::string part;
  out.clear();
  while (std::getline(in, part, ',')) {
    try {
      size_t used = 0;
      out.push_back(static_cast<LONG>(std::stol(part, &used, 0)));
      if (used != part.size()) return false;
    } catch (...) {
      return false;
    }
  }
  return out.size() == n;
}

// A property of the command line: a number, or a text when \p text is set.
struct Setting {
  PROPID id;
  LONG number;
  std::u16string text = {};
  bool isText = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "properties") == 0) return runProperties(argc, argv);
  std::string filter, pagePath, outPath;
  std::vector<Setting> settings;
  bool preview = false;
  RECT extents{};
  std::vector<LONG> v;
  const struct {
    const char* option;
    PROPID id;
  } kNamed[] = {{"--brightness", WIA_IPS_BRIGHTNESS}, {"--contrast", WIA_IPS_CONTRAST},
                {"--rotation", WIA_IPS_ROTATION},     {"--depth", WIA_IPA_DEPTH},
                {"--datatype", WIA_IPA_DATATYPE},     {"--xres", WIA_IPS_XRES}};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    bool named = false;
    for (const auto& n : kNamed) {
      if (a != n.option) continue;
      if (!hasValue || !numbers(argv[++i], 1, v)) return usage();
      settings.push_back({n.id, v[0]});
      named = true;
    }
    if (named) continue;
    if (a == "--filter" && hasValue) {
      filter = argv[++i];
    } else if (a == "--deskew" && hasValue) {
      if (!numbers(argv[++i], 2, v)) return usage();
      settings.push_back({WIA_IPS_DESKEW_X, v[0]});
      settings.push_back({WIA_IPS_DESKEW_Y, v[1]});
    } else if (a == "--erase" && hasValue) {
      if (!numbers(argv[++i], 3, v)) return usage();
      settings.push_back({71692, v[0]});
      settings.push_back({71693, v[1]});
      settings.push_back({71694, v[2]});
      settings.push_back({71695, 1});
    } else if (a == "--profile" && hasValue) {
      const std::u16string name = host::fromUtf8(argv[++i]);
      host::installColorProfile(name);
      settings.push_back({WIA_IPA_ICM_PROFILE_NAME, 0, name, true});
      settings.push_back({WIA_IPA_APP_COLOR_MAPPING, 1});
      settings.push_back({71703, 0});
    } else if (a == "--preview" && hasValue) {
      if (!numbers(argv[++i], 4, v)) return usage();
      extents = {v[0], v[1], v[2], v[3]};
      preview = true;
    } else if (a == "--set" && hasValue) {
      const std::string s = argv[++i];
      const size_t eq = s.find('=');
      if (eq == std::string::npos || !numbers(s.substr(0, eq), 1, v)) return usage();
      const PROPID id = static_cast<PROPID>(v[0]);
      const std::string value = s.substr(eq + 1);
      if (numbers(value, 1, v))
        settings.push_back({id, v[0]});
      else
        settings.push_back({id, 0, host::fromUtf8(value), true});
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else if (pagePath.empty()) {
      pagePath = a;
    } else if (outPath.empty()) {
      outPath = a;
    } else {
      return usage();
    }
  }
  if (pagePath.empty() || outPath.empty()) return usage();
#ifdef QV_SCANFILT_BUILT
  if (filter.empty()) filter = QV_SCANFILT_BUILT;
#endif
  if (filter.empty()) return usage();

  std::ifstream in(pagePath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "qv-wia: cannot read %s\n", pagePath.c_str());
    return 1;
  }
  const std::vector<uint8_t> page{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  if (!host::installLibrary(filter, kFilterPath)) {
    std::fprintf(stderr, "qv-wia: cannot install %s\n", filter.c_str());
    return 1;
  }
  host::WiaService service;
  HRESULT hr = service.loadFilter(kFilterPath, kImageFilterClass);
  if (FAILED(hr)) {
    std::fprintf(stderr, "qv-wia: filter not loaded: 0x%08X %s\n", static_cast<unsigned>(hr),
                 host::moduleLoadError().c_str());
    return 1;
  }
  const std::u16string item = service.addItem(u"Flatbed", WIA_CATEGORY_FLATBED);
  for (const Setting& s : settings) {
    if (s.isText)
      service.setProperty(item, s.id, s.text);
    else
      service.setProperty(item, s.id, s.number);
  }
  hr = service.initialize(item);
  if (hr == S_OK) {
    if (preview) {
      hr = service.preview(item, extents, page);
    } else {
      const host::WiaPageResult r = service.transferPage(item, page);
      hr = r.getNextStream;
      if (hr == S_OK && FAILED(r.write)) hr = r.write;
      if (hr == S_OK && !r.messageAnswers.empty()) hr = r.messageAnswers.back();
    }
  }
  std::printf("result: 0x%08X\n", static_cast<unsigned>(hr));
  const auto& pages = service.application().pages;
  if (hr != S_OK || pages.empty()) return 1;
  std::ofstream(outPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(pages[0].data()),
             static_cast<std::streamsize>(pages[0].size()));
  std::printf("bytes: %zu\n", pages[0].size());
  return 0;
}
