// tests/fuzz/core_description.cpp - the core drivers' GPD and PPD reader
// Outside bytes as the printer's GPD or PPD file, read as the core helper reads it; a read
// description answers its lookups for every feature and option it lists, and gives the
// size of each of its papers.

#include "host/host.h"
#include "host/printcore.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  static const std::filesystem::path file = host::hostPath(u"C:\\fuzz\\core.gpd");
  std::filesystem::create_directories(file.parent_path());
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto desc = host::readCoreDescription(file);
  if (!desc) return 0;
  if (desc->masterUnitsX == 0 || desc->masterUnitsY == 0) __builtin_trap();
  desc->inputSlots();
  if (const auto* paper = desc->feature(desc->postScript ? "PageSize" : "PaperSize"))
    for (const auto& option : paper->options) host::corePaper(*desc, option.name);
  for (const auto& global : desc->globals)
    if (desc->global(global.keyword) == nullptr) __builtin_trap();
  for (const auto& feature : desc->features) {
    if (desc->feature(feature.name) == nullptr) __builtin_trap();
    for (const auto& option : feature.options)
      if (host::findOption(feature, option.name) == nullptr) __builtin_trap();
    host::findOption(feature, feature.defaultOption);
    for (const auto& a : feature.attributes)
      if (host::findAttribute(feature.attributes, a.keyword) == nullptr) __builtin_trap();
  }
  return 0;
}
