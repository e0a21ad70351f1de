// tests/vek/support/vek_test_pnm.h - binary PBM/PGM/PPM files and netpbm runs for the vek tests
// P4 rows are the library's 1-bit layout and P5/P6 rows its 8- and 16-bit layout (16-bit
// samples byte-swapped, which whole-sample copies do not notice).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "support/vek_test_chain.h"

namespace vek::test {

inline bool haveTool(const char* name) {
  // Appended piece by piece: the one-expression form trips a false -Warray-bounds of
  // g++ 12 in the 32-bit build.
  std::string probe = "command -v ";
  probe.append(name).append(" >/dev/null 2>&1");
  return std::system(probe.c_str()) == 0;
}

struct PnmFormat {
  const char* name;
  uint16_t bits, channels;
  const char* magic;
};

inline void writePnm(const std::filesystem::path& path, const PnmFormat& f, const Image& im) {
  std::ofstream out(path, std::ios::binary);
  out << f.magic << "\n" << im.width << " " << im.height << "\n";
  if (f.bits != 1) out << ((1u << f.bits) - 1) << "\n";
  out.write(reinterpret_cast<const char*>(im.data.data()),
            static_cast<std::streamsize>(im.data.size()));
}

/// Reads a binary PNM of format \p f: width, height and the raster.
inline bool readPnm(const std::filesystem::path& path, const PnmFormat& f, Image& im) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  in >> magic;
  if (magic != f.magic) return false;
  in >> im.width >> im.height;
  if (f.bits != 1) {
    int maxval = 0;
    in >> maxval;
  }
  in.get();
  im.bits = f.bits;
  im.channels = f.channels;
  uint64_t line = (im.width * f.bits * f.channels + 7) / 8;
  im.data.resize(line * im.height);
  in.read(reinterpret_cast<char*>(im.data.data()), static_cast<std::streamsize>(im.data.size()));
  return static_cast<uint64_t>(in.gcount()) == im.data.size();
}

/// A temporary folder per test for netpbm runs; the test skips itself when prepare fails.
class NetpbmFixture {
 protected:
  /// Makes the folder; false when one of \p tools is not installed.
  bool prepare(std::initializer_list<const char*> tools) {
    for (const char* tool : tools) {
      if (!haveTool(tool)) return false;
    }
    char folder[] = "/tmp/vek_netpbm_XXXXXX";
    if (mkdtemp(folder) == nullptr) return false;
    m_dir = folder;
    return true;
  }
  void cleanup() {
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
  }
  /// Writes \p im, runs "command in > out" and reads the result into \p out.
  bool run(const std::string& command, const PnmFormat& f, const Image& im, Image& out) {
    return run(command, f, im, f, out);
  }
  /// The same where the result has another format, \p out_format.
  bool run(const std::string& command, const PnmFormat& f, const Image& im,
           const PnmFormat& out_format, Image& out) {
    writePnm(m_dir / "in.pnm", f, im);
    std::string line = command + " " + (m_dir / "in.pnm").string() + " > " +
                       (m_dir / "out.pnm").string() + " 2>/dev/null";
    if (std::system(line.c_str()) != 0) {
      ADD_FAILURE() << line;
      return false;
    }
    return readPnm(m_dir / "out.pnm", out_format, out);
  }

  std::filesystem::path m_dir;
};

}  // namespace vek::test
