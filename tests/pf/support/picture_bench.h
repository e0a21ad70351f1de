// tests/pf/support/picture_bench.h - the picture bench: picture and icon controls on a dialog
// The control bench over dialog 1480 of the sample's Layout library, at a screen
// resolution of the test's choice, with what the picture tests read back: the dialog
// rendered through its own paint messages, the pixels of one control in that picture,
// and the dialog's background colour.
#pragma once

#include "control_bench.h"
#include "golden_picture.h"

#include "host/gdi.h"
#include "host/picture.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pftest {

/// A table row's name as a test name: its underscores left out.
inline std::string TestNameOf(const char* name) {
  std::string out;
  for (const char* p = name; *p != 0; ++p)
    if (*p != '_') out += *p;
  return out;
}

class PictureBenchTest : public ControlBenchTest {
 protected:
  static constexpr int kPictureBench = 1480;
  static constexpr int kSheet = 1481, kSheetClick = 1482, kFinishing = 1483, kDetails = 1484,
                       kNote = 1485, kCollate = 1486, kStamp = 1487, kStampButton = 1488,
                       kStampLabel = 1489, kImageType = 1490, kLayout = 1491;

  void SetUp() override {
    ControlBenchTest::SetUp();
    if (HasFatalFailure()) return;
    MakeSheet(Qvpf::kSheetKindDocument, true, kPictureBench);
  }
  void TearDown() override {
    ControlBenchTest::TearDown();
    host::setScreenDpi(96);
  }

  /// A new sheet at \p dpi (read-only unless \p mayChange) over the picture bench.
  void OpenAt(int dpi, bool mayChange = true) {
    host::setScreenDpi(dpi);
    MakeSheet(Qvpf::kSheetKindDocument, mayChange, kPictureBench);
  }
  /// Every control's OnInitDone, one refresh, and the paint messages that follow.
  void Show() {
    m_screen->InitDone();
    m_screen->Refresh();
    host::pump();
  }
  /// The bench dialog painted now.
  host::Picture Shot() {
    std::optional<host::Picture> picture = host::renderWindow(m_screen->Dialog());
    EXPECT_TRUE(picture.has_value());
    return picture.value_or(host::Picture{});
  }
  /// The top-left corner of item \p id's client area in a picture of the dialog.
  POINT Origin(int id) {
    POINT at{0, 0};
    ClientToScreen(m_screen->Item(id), &at);
    RECT frame{};
    GetWindowRect(m_screen->Dialog(), &frame);
    return POINT{at.x - frame.left, at.y - frame.top};
  }
  /// The pixel at (\p x, \p y) of item \p id's client area in \p picture.
  COLORREF PixelOf(const host::Picture& picture, int id, int x, int y) {
    const POINT o = Origin(id);
    return picture.at(o.x + x, o.y + y);
  }
  /// The dialog's own background: a spot of the picture that no control covers.
  COLORREF Background(const host::Picture& picture) {
    const POINT o = Origin(kSheet);
    return picture.at(o.x - 2, o.y - 2);
  }
  /// The dialog painted now, held against its reviewed picture \p name (or written as it
  /// while the goldens are remade). \returns what differs; empty for a match.
  std::string MatchReviewed(const std::string& name) {
    return qvtest::matchReviewedPicture(Shot(), name, host::fixturesDir() / "pictures",
                                        QV_PICTURE_OUTPUT_DIR);
  }
  SIZE ItemSize(int id) {
    RECT r{};
    GetWindowRect(m_screen->Item(id), &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }
};

}  // namespace pftest
