// tests/pf/ui/screens/screen_picture_test.cpp - the screens' reviewed pictures: the plain
// tab and the fax tab in the core UI's sheet, the plain dialog and the plug-in's modal
// sheet on its second page, each made by a scripted user. After a change of the looks
// the goldens are written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures/pdui build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*ScreenPicture*'
#include "screen_bench.h"

#include "golden_picture.h"
#include "qvui/screens/dspdlg.h"
#include "qvui/screens/dsptab.h"

#include "host/picture.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace screen_picture_test {
namespace {

using namespace Qvpf;

class ScreenPictureTest : public pftest::ScreenBenchTest,
                          public ::testing::WithParamInterface<const char*> {
 protected:
  // The core UI's sheet of one tab \p T of \p name, drawn on its first page.
  template <class T>
  std::optional<host::Picture> CoreSheetPicture(const char* name) {
    std::optional<host::Picture> shot;
    pftest::CoreSheet sheet(kSheetKindDocument, &m_params,
                            [&](CSystemUIInfo* info, std::vector<std::unique_ptr<CDspTab>>& tabs) {
                              tabs.push_back(std::make_unique<T>(info, &m_sd, name, true));
                            });
    sheet.Run([&](HWND s) {
      host::pump();
      shot = host::renderWindow(s);
      host::clickSheetButton(s, IDCANCEL);
    });
    return shot;
  }
  std::optional<host::Picture> Make(const std::string& which) {
    if (which == "screen_tab_plain") return CoreSheetPicture<CDspTab>("TAB_T900_Plain");
    if (which == "screen_tab_fax") return CoreSheetPicture<CTabFax>("TAB_T012_Fax");
    std::optional<host::Picture> shot;
    if (which == "screen_dialog") {
      CDspDlg dialog(m_info.get(), &m_sd, "DLG_D901_Screen", true);
      host::scriptDialog([&](HWND d) {
        host::pump();
        shot = host::renderWindow(d);
        host::click(GetDlgItem(d, IDCANCEL));
      });
      dialog.Open();
      return shot;
    }
    CDspPropSheet sheet(m_info.get(), &m_sd, "PS_D902_Sheet", true);
    sheet.CreatePages();
    sheet.SetStartPage("PP_D902_Second");
    host::scriptSheet([&](HWND s) {
      host::pump();
      shot = host::renderWindow(s);
      host::clickSheetButton(s, IDCANCEL);
    });
    sheet.Open();
    return shot;
  }
};

TEST_P(ScreenPictureTest, MatchesItsReviewedPicture) {
  const std::string name = GetParam();
  auto fresh = Make(name);
  ASSERT_TRUE(fresh) << name;
  const std::string why = qvtest::matchReviewedPicture(
      *fresh, name, host::fixturesDir() / "pictures" / "pdui", QV_PICTURE_OUTPUT_DIR);
  EXPECT_TRUE(why.empty()) << why;
}

INSTANTIATE_TEST_SUITE_P(Pictures, ScreenPictureTest,
                         ::testing::Values("screen_tab_plain", "screen_tab_fax", "screen_dialog",
                                           "screen_sheet_second_page"),
                         [](const auto& i) {
                           std::string n;
                           for (char ch : std::string(i.param))
                             if (ch != '_') n += ch;
                           return n;
                         });

}  // namespace
}  // namespace screen_picture_test
