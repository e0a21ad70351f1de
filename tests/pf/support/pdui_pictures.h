// tests/pf/support/pdui_pictures.h - the reviewed pictures of pdui's screens
// Each area's screens give one list of pictures (pdui_pictures_<area>.h beside this one):
// a name under tests/fixtures/pictures/pdui and the scripted user who makes it over the
// screen bench. One golden test (tests/pf/ui/pdui_golden_test.cpp) holds every list
// against its reviewed pictures; after a change of the looks they are written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures/pdui build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*PduiGolden*'
#pragma once

#include "screen_bench.h"

#include "host/picture.h"

#include <functional>
#include <optional>

namespace pftest {

/// What a picture's script works over: the bench's sample and a sheet's UI information.
struct ScreenParts {
  ScreenDataMgr* data;
  Qvpf::CSystemUIInfo* info;  ///< a document sheet's, without a sheet
  const OEMUIPSPARAM* params;
};

struct PduiPicture {
  const char* name;  ///< file name without ".png"
  std::function<std::optional<host::Picture>(const ScreenParts&)> make;
};

}  // namespace pftest
