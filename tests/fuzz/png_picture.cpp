// tests/fuzz/png_picture.cpp - PNG files read back as pictures (goldens, tools' output)
// Outside bytes as a PNG file, whole and cut short: it reads as a picture within the side
// limit whose pixels match its size, or is refused; a picture read writes again.

#include "host/picture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("qv-fuzz-png-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(
          std::filesystem::temp_directory_path() / ("qv-fuzz-png-" + std::to_string(getpid())), ec);
    });
    return d;
  }();
  for (size_t n : {size, size / 2}) {
    {
      std::ofstream out(dir / "in.png", std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
    }
    auto p = host::readPng(dir / "in.png");
    if (!p) continue;
    if (!host::pictureSizeFits(p->width, p->height) ||
        p->pixels.size() != static_cast<size_t>(p->width) * static_cast<size_t>(p->height))
      __builtin_trap();
    if (static_cast<size_t>(p->width) * static_cast<size_t>(p->height) <= 1u << 20 &&
        !host::writePng(*p, dir / "out.png"))
      __builtin_trap();
  }
  return 0;
}
