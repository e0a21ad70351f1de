// tests/support/pictures/picture_diff.cpp - fresh pictures held against their goldens
// For each fresh PNG, the file of the same name in the golden folder; a mismatch writes
// the fresh picture and its difference picture to the output folder and fails.
//
//   picture_diff <golden folder> <output folder> <fresh.png>...

#include "golden_picture.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: picture_diff <golden folder> <output folder> <fresh.png>...\n");
    return 2;
  }
  const std::filesystem::path goldens = argv[1], out = argv[2];
  int failed = 0;
  for (int i = 3; i < argc; ++i) {
    const std::filesystem::path freshFile = argv[i];
    const std::string name = freshFile.stem().string();
    const auto golden = host::readPng(goldens / freshFile.filename());
    const auto fresh = host::readPng(freshFile);
    if (!golden || !fresh) {
      std::fprintf(stderr, "%s: no %s\n", name.c_str(), !golden ? "golden" : "fresh picture");
      ++failed;
      continue;
    }
    std::string why = qvtest::checkAgainstGolden(*golden, *fresh, name, out);
    if (why.empty() && golden->title != fresh->title) why = name + ": another title";
    if (!why.empty()) {
      std::fprintf(stderr, "%s\n", why.c_str());
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}
