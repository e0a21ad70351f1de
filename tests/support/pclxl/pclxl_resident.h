// tests/support/pclxl/pclxl_resident.h - the sample printer's resident fonts for the rasterizer
// The device fonts of the sample's driver data by their 16-byte PCL XL names, each drawn
// with a family of the fonts package that the print host offers; and a rasterized page as
// a picture of the platform.
#pragma once

#include "host/picture.h"
#include "host/printhost.h"
#include "pclxl_raster.h"

#include <string>
#include <utility>
#include <vector>

namespace pclxl {

inline std::vector<std::pair<std::string, std::string>> sampleResidentFonts() {
  const std::pair<const char*, const char16_t*> kFaces[] = {
      {"Courier         ", u"DejaVu Sans Mono"},
      {"Times New Roman ", u"DejaVu Serif"},
      {"TQ Gothic       ", u"DejaVu Sans"},
  };
  std::vector<std::pair<std::string, std::string>> fonts;
  const auto families = host::systemFontFamilies();
  for (const auto& [name, family] : kFaces)
    for (const host::FontFamily& f : families)
      if (f.name == family) fonts.emplace_back(name, f.file.string());
  return fonts;
}

inline host::Picture pictureOf(const RasterPage& page, std::u16string title = {}) {
  host::Picture p;
  p.width = page.width;
  p.height = page.height;
  p.pixels.assign(page.pixels.begin(), page.pixels.end());
  p.title = std::move(title);
  return p;
}

}  // namespace pclxl
