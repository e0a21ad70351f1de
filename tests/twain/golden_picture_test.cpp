// tests/twain/golden_picture_test.cpp - the data source's dialogs against their reviewed pictures
// qv-twain --samples makes each picture as a user reaches the dialog (the Settings dialog
// from a refused password, the device error dialog from a jam, the progress dialog at
// 37 %) and the preview window after a preview scan of the test page (rulers in each unit,
// zoom 200 scrolled, a corner being dragged, right to left, the feeder's page), and the
// main dialog through the source manager (as it opens, with the OEM banner, after a
// preview of the test page, in evaluation mode), the Basic Scanning page (on the glass, on
// the feeder, in evaluation mode) and the dialogs it opens (111, 112 in millimetres and
// inches, 114, 121, 115); each is
// held against its golden in tests/fixtures/pictures/twain within the shared tolerance. On a
// mismatch the new picture and a difference picture go to the build's tests/twain/pictures folder.
// After a reviewed change of the looks:
//   build/dev/tools/qv-twain --samples tests/fixtures/pictures/twain

#include "golden_picture.h"
#include "host/picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#ifdef QV_TWAIN_TOOL

namespace {

TEST(TwainGoldenPictureTest, EachDialogMatchesItsReviewedPicture) {
  const std::filesystem::path fresh = std::filesystem::path(QV_PICTURE_OUTPUT_DIR) / "fresh";
  std::error_code ec;
  std::filesystem::remove_all(fresh, ec);
  const std::string command =
      std::string(QV_TWAIN_TOOL_EMULATOR) + " \"" + QV_TWAIN_TOOL + "\" --samples \"" +
      fresh.string() + "\" > \"" +
      (std::filesystem::path(QV_PICTURE_OUTPUT_DIR) / "samples.txt").string() + "\"";
  std::filesystem::create_directories(QV_PICTURE_OUTPUT_DIR, ec);
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const std::filesystem::path goldens =
      std::filesystem::path(QV_FIXTURES_DIR) / "pictures" / "twain";
  std::set<std::string> made, kept;
  for (const auto& e : std::filesystem::directory_iterator(fresh))
    made.insert(e.path().filename().string());
  for (const auto& e : std::filesystem::directory_iterator(goldens))
    kept.insert(e.path().filename().string());
  EXPECT_EQ(made, kept);
  EXPECT_EQ(made.size(), 28u);
  for (const std::string& name : kept) {
    SCOPED_TRACE(name);
    auto golden = host::readPng(goldens / name);
    auto picture = host::readPng(fresh / name);
    ASSERT_TRUE(golden);
    ASSERT_TRUE(picture);
    EXPECT_EQ(golden->title, picture->title);
    const std::string stem = std::filesystem::path(name).stem().string();
    const std::string why =
        qvtest::checkAgainstGolden(*golden, *picture, stem, QV_PICTURE_OUTPUT_DIR);
    EXPECT_TRUE(why.empty()) << why;
  }
}

}  // namespace

#endif  // QV_TWAIN_TOOL
