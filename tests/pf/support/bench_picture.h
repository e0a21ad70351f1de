// tests/pf/support/bench_picture.h - a bench dialog against its reviewed picture
// For the golden tests of the UI controls, whose CMake target names the folder the fresh
// pictures go to (QV_PICTURE_OUTPUT_DIR).
#pragma once

#include "golden_picture.h"

#include "host/sample_device.h"
#include "host/picture.h"
#include "host/window.h"

#include <string>

namespace pftest {

/// \returns empty when the picture of \p dialog matches the reviewed picture \p name,
/// else why; a differing picture is written to the output folder.
inline std::string MatchBenchPicture(HWND dialog, const std::string& name) {
  auto fresh = host::renderWindow(dialog);
  if (!fresh) return name + ": the dialog could not be drawn";
  return qvtest::matchReviewedPicture(*fresh, name, host::fixturesDir() / "pictures",
                                      QV_PICTURE_OUTPUT_DIR);
}

/// A golden case's test name: its picture name (the case's `name`) without underscores.
struct GoldenCaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    std::string n;
    for (const char* p = info.param.name; *p != 0; ++p)
      if (*p != '_') n += *p;
    return n;
  }
};

}  // namespace pftest
