// tests/pf/support/make_sample_devdata.cpp - writes the sample device's device-data pair
// Usage: make_sample_devdata <folder>; writes <folder>/tq7140.ddd and tq7140.cdd.

#include "sample_devdata.h"

#include <cstdio>
#include <fstream>

// Writes a sample device's two data files into the folder named on the command line. main builds
// one writer and hands its ddd() and cdd() bytes to writeSampleFile in turn.
static bool writeSampleFile(const std::string& path, const pftest::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const pftest::DevDataWriter w = pftest::sampleDevDataWriter();
  const std::string folder = argv[1];
  // The second file is not tried once the first has failed; a first file already written stays in
  // place.
  if (!writeSampleFile(folder + "/tq7140.ddd", w.ddd()) ||
      !writeSampleFile(folder + "/tq7140.cdd", w.cdd())) {
    std::fprintf(stderr, "cannot write to %s\n", argv[1]);
    return 1;
  }
  return 0;
}
