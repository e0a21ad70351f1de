// tests/pf/ui/featurecontrols/bitmapctrl_nupbooklet_test.cpp - the N-up and booklet tables
// Every key of the three families, generated from the letters of the key grammar, has
// the number that the closed numbering of the layout screens gives it, and no other key
// is in the tables; the keys composed from the sample's settings, with the Part's own
// edge cases, the picture each layout shows (its family chosen by "PageLayout", the
// booklet N-up numbers and the booklet dialog's fold pictures), and the picture redrawn on
// every refresh.
#include "qvui/featurecontrols/bitmapctrl_nupbooklet.h"

#include "picture_bench.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace bitmapctrl_nupbooklet_test {
namespace {

using namespace Qvpf;

// Checks the path from layout settings to picture number in three families: N-up, booklet and
// poster. The control composes a letter key from the current settings, looks that key up in the
// layout or the poster table, and gets 0 for a key that is not there. The first tests compare the
// tables with numbers computed from weights and with written-out samples. KeyGrammarTest then
// checks the composed keys, and PictureIdTest checks the final choice, where "PageLayout" selects
// the family and some booklet cases go round the key tables.
class NupBookletTest : public pftest::PictureBenchTest {
 protected:
  CBitmapCtrl_NupBooklet* Open() { return Add<CBitmapCtrl_NupBooklet>("BMP_D910_Layout"); }
};

// The numbering of each family as the layout screens state it: a sum of weights, each
// counted when its letter is the second choice.
TEST_F(NupBookletTest, EveryKeyOfTheGrammarHasItsNumber) {
  CBitmapCtrl_NupBooklet* control = Open();
  ASSERT_NE(control, nullptr);
  // Collects the expected numbers of the three families together, so that a number used twice
  // shows up as a set smaller than the key count.
  std::set<int32_t> numbers;
  size_t keys = 0;
  // Counts the key, records its number and checks it against the table of its family. The poster
  // flag picks the table, because poster keys are not in the layout table nor layout keys in the
  // poster table.
  auto expect = [&](const std::string& key, int32_t number, bool poster) {
    ++keys;
    numbers.insert(number);
    EXPECT_EQ(poster ? control->LookUpPosterPicture(key) : control->LookUpLayoutPicture(key),
              number)
        << key;
  };
  // Booklet: colour 128, orientation 64, finishing 32, edge 16, subsets 8, staple 4,
  // rotation 2, outlines 1.
  for (int bits = 0; bits < 256; ++bits) {
    // Gives the second letter when the weight's bit is set in the loop counter, so counting from 0
    // to 255 runs through each combination of the eight choices once.
    auto b = [&](int weight, const char* first, const char* second) {
      return std::string((bits & weight) != 0 ? second : first);
    };
    // The letters do not follow the order of the weights: finishing stands second in the key but
    // weighs 32, while orientation stands third and weighs 64. So bits 32 gives "CHPLCNN" and bits
    // 64 gives "CBLLCNN". Outlines add an eighth letter "B" or nothing at all, so a booklet key
    // has seven or eight letters.
    const std::string key = b(128, "C", "M") + b(32, "B", "H") + b(64, "P", "L") + b(16, "L", "R") +
                            b(8, "C", "S") + b(4, "N", "H") + b(2, "N", "R") + b(1, "", "B");
    // The weights add up to the counter itself, so the family fills 40028 to 40283 without a gap.
    expect(key, 40028 + bits, false);
  }
  // N-up: a block of 212 per colour; the counts at 0, 4, 20, 52 ... within it.
  const std::pair<const char*, int32_t> counts[] = {{"1", 0},  {"2", 4},   {"4", 20},  {"6", 52},
                                                    {"8", 84}, {"9", 116}, {"A", 148}, {"C", 180}};
  // Page orders in the sequence of their numbers, used in full for 4-up and above. 1-up uses the
  // first alone, and 2-up takes its letters from a separate choice further down.
  const char* orders[] = {"N", "C", "R", "Q"};
  // The block of 212 comes from 4 keys for 1-up, 16 for 2-up and 32 for each of the six larger
  // counts: 4 + 16 + 192. A new count or order would move the offsets and the start of the "M"
  // block.
  for (int colour = 0; colour < 2; ++colour)
    for (const auto& [count, offset] : counts) {
      const std::string c = count;
      // One page per sheet has no order to choose, 2-up has two orders and the others have four.
      const int orderCount = c == "1" ? 1 : c == "2" ? 2 : 4;
      // Distance from the portrait keys to the landscape keys, equal to orders times outlines
      // times rotations: 1 x 1 x 2 = 2, 2 x 2 x 2 = 8 and 4 x 2 x 2 = 16. It has to change
      // together with the loop bounds below.
      const int perOrientation = c == "1" ? 2 : c == "2" ? 8 : 16;
      for (int orientation = 0; orientation < 2; ++orientation)
        for (int order = 0; order < orderCount; ++order)
          for (int outline = 0; outline < (c == "1" ? 1 : 2); ++outline)
            for (int rotation = 0; rotation < 2; ++rotation) {
              // The second order of 2-up is "R", not "C", though it still counts as order 1.
              // "C2PRBR" is therefore 40300 + 4 + 4 + 2 + 1 = 40311.
              const char* orderLetter = c == "2" ? (order == 0 ? "N" : "R") : orders[order];
              const std::string key = std::string(colour == 0 ? "C" : "M") + c +
                                      (orientation == 0 ? "P" : "L") + orderLetter +
                                      (outline == 0 ? "N" : "B") + (rotation == 0 ? "N" : "R");
              // Worked for the last key, "MCLQBR": 40300 + 212 + 180 + 16 + 12 + 2 + 1 = 40723.
              expect(key,
                     40300 + 212 * colour + offset + orientation * perOrientation + order * 4 +
                         outline * 2 + rotation,
                     false);
            }
    }
  // Poster: colour 40, orientation 20, the tiling's offset, crop marks 2, rotation 1.
  const std::pair<const char*, int32_t> tilings[] = {{"2", 0},   {"3", 4},   {"4", 8},
                                                     {"12", 12}, {"13", 16}, {"14", 18}};
  // Each colour and orientation takes 20 numbers: four tilings with 4 keys and two with 2. The
  // last key, "MBL14NR", is 21000 + 40 + 20 + 18 + 1 = 21079.
  for (int colour = 0; colour < 2; ++colour)
    for (int orientation = 0; orientation < 2; ++orientation)
      for (const auto& [tiling, offset] : tilings) {
        const std::string t = tiling;
        // Tilings "13" and "14" have no keys with crop marks, so they take two numbers each. That
        // is why "14" starts at 18, right after the 16 and 17 of "13".
        for (int crop = 0; crop < (t == "13" || t == "14" ? 1 : 2); ++crop)
          for (int rotation = 0; rotation < 2; ++rotation)
            expect(std::string(colour == 0 ? "CP" : "MB") + (orientation == 0 ? "P" : "L") + t +
                       (crop == 0 ? "N" : "C") + (rotation == 0 ? "N" : "R"),
                   21000 + 40 * colour + 20 * orientation + offset + 2 * crop + rotation, true);
      }
  // Guards the loops themselves: 256 booklet keys and 2 x 212 N-up keys make 680, and the posters
  // add 80.
  EXPECT_EQ(keys, 680u + 80u);
  EXPECT_EQ(numbers.size(), 680u + 80u) << "every number once";
  // The generated keys were found above, so an equal size leaves no room for a further key in the
  // table.
  EXPECT_EQ(control->GetLayoutPictureTable().size(), 680u) << "no other key";
  EXPECT_EQ(control->GetPosterPictureTable().size(), 80u);
}

TEST_F(NupBookletTest, PartsSamplesAndKeysOutsideTheTables) {
  CBitmapCtrl_NupBooklet* control = Open();
  ASSERT_NE(control, nullptr);
  // These numbers are written out and not computed, so they also catch a mistake in the weights of
  // the generating test.
  const std::pair<const char*, int32_t> layout[] = {
      {"CBPLCNN", 40028},
      {"CBPLCNNB", 40029},
      {"CBPLCNR", 40030},
      {"CHPLCNN", 40060},
      {"CBLLCNN", 40092},
      {"MBPLCNN", 40156},
      {"MHLRSHRB", 40283},
      {"C1PNNN", 40300},
      {"C1LNNR", 40303},
      {"C2PNNN", 40304},
      {"C2PRBR", 40311},
      {"C4PNNN", 40320},
      {"C4PCBN", 40326},
      {"M1PNNN", 40512},
      {"MCLQBR", 40723},
      // Not in the table: a lower-case key, a 2-up vertical order, a 5-letter N-up key
      // and a poster key.
      {"cbplcnn", 0},
      {"C2PCNN", 0},
      {"CPNNN", 0},
      {"CPP2NN", 0},
      {"", 0}};
  for (const auto& [key, number] : layout)
    EXPECT_EQ(control->LookUpLayoutPicture(key), number) << key;
  // The poster keys with "13C" are well formed and can be composed from settings, but they have no
  // picture and must give 0.
  const std::pair<const char*, int32_t> poster[] = {
      {"CPP2NN", 21000},
      {"CPP2CR", 21003},
      {"CPP12NN", 21012},
      {"CPP14NR", 21019},
      {"CPL2NN", 21020},
      {"MBP2NN", 21040},
      {"MBL14NR", 21079},
      // A 1x3 poster with crop marks, and a layout key.
      {"CPP13CN", 0},
      {"CPP13CR", 0},
      {"C1PNNN", 0}};
  for (const auto& [key, number] : poster)
    EXPECT_EQ(control->LookUpPosterPicture(key), number) << key;
}

// One set of settings with the keys that the three composers make of it. The same settings go to
// all three, so a row also shows which families a feature leaves alone: "ImageOrder", for example,
// alters the N-up key but not the other two.
struct KeyCase {
  const char* name;
  // Rotation becomes "R" when "ImageRotation" is "All" or names the current orientation. With
  // "Landscape" as rotation, a landscape page gives "M1LNNR", but the default portrait page stays
  // at "M1PNNN".
  std::vector<std::pair<const char*, const char*>> settings;
  // The second letter stands for the pages per sheet, with "A" for 16 and "C" for 32. An unlisted
  // count such as "3Up" adds no letter, which leaves the five letters "MPNNN". An unlisted order
  // counts as "N", and so does "Regular_Vert" when the count is 2-up.
  const char* nup;
  // Outlines add the eighth letter "B" when "MultipleUp" is set as well. With "DrawOutlines" on
  // and "MultipleUp" at "None" the key keeps its seven letters.
  const char* booklet;
  // A square tiling is written with one digit, so "4x4" gives "4", while "1x2" and "1x3" give "12"
  // and "13".
  const char* poster;
};
// The sample's defaults: colour "Color", "Portrait", rotation "None", "MultipleUp" "None",
// "ImageOrder" "Regular_Horz", booklet finishing "Off", "LeftTop", "NoSubsets", outlines
// "Off", poster "2x2" without crop marks.
const KeyCase kKeys[] = {
    {"Defaults", {}, "M1PNNN", "MBPLCNN", "MBP2NN"},
    {"AutoColourNoRotation", {{"OutputColor", "Auto"}}, "C1PNNN", "CBPLCNN", "CPP2NN"},
    {"RotationOfTheOrientation",
     {{"Orientation", "Landscape"}, {"ImageRotation", "Landscape"}},
     "M1LNNR",
     "MBLLCNR",
     "MBL2NR"},
    {"RotationOfAnotherOrientation",
     {{"ImageRotation", "Landscape"}},
     "M1PNNN",
     "MBPLCNN",
     "MBP2NN"},
    {"RotationAll",
     {{"Orientation", "Landscape"}, {"ImageRotation", "All"}},
     "M1LNNR",
     "MBLLCNR",
     "MBL2NR"},
    {"TwoUpVerticalOrderIsN",
     {{"MultipleUp", "2Up"}, {"ImageOrder", "Regular_Vert"}},
     "M2PNNN",
     "MBPLCNN",
     "MBP2NN"},
    {"TwoUpConverseIsR",
     {{"MultipleUp", "2Up"}, {"ImageOrder", "Converse_Horz"}, {"DrawOutlines", "On"}},
     "M2PRBN",
     "MBPLCNNB",
     "MBP2NN"},
    {"FourUpVertical",
     {{"MultipleUp", "4Up"}, {"ImageOrder", "Regular_Vert"}, {"DrawOutlines", "On"}},
     "M4PCBN",
     "MBPLCNNB",
     "MBP2NN"},
    {"SixteenUpConverseVertical",
     {{"MultipleUp", "16Up"}, {"ImageOrder", "Converse_Vert"}},
     "MAPQNN",
     "MBPLCNN",
     "MBP2NN"},
    {"ThirtyTwoUpOtherOrder",
     {{"MultipleUp", "32Up"}, {"ImageOrder", "Diagonal"}},
     "MCPNNN",
     "MBPLCNN",
     "MBP2NN"},
    {"UnlistedPagesPerSheet", {{"MultipleUp", "3Up"}}, "MPNNN", "MBPLCNN", "MBP2NN"},
    {"BookletWithoutNupKeepsSevenLetters", {{"DrawOutlines", "On"}}, "M1PNNN", "MBPLCNN", "MBP2NN"},
    {"FoldAndStapleRightSubsets",
     {{"BookletFinishing", "FoldAndStaple"}, {"BindEdge", "RightTop"}, {"Divide", "AutoSubsets"}},
     "M1PNNN",
     "MHPRSHN",
     "MBP2NN"},
    {"FoldOnly", {{"BookletFinishing", "Fold"}}, "M1PNNN", "MHPLCNN", "MBP2NN"},
    {"PosterOneByThreeWithCropMarks",
     {{"PosterMode", "1x3"}, {"PosterCropMarks", "On"}},
     "M1PNNN",
     "MBPLCNN",
     "MBP13CN"},
    {"PosterOtherTiling", {{"PosterMode", "4x4"}}, "M1PNNN", "MBPLCNN", "MBP4NN"},
    {"PosterOneByTwo",
     {{"PosterMode", "1x2"}, {"OutputColor", "Auto"}},
     "C1PNNN",
     "CBPLCNN",
     "CPP12NN"},
};

// Joins the bench fixture to the row given by GetParam, so that each row runs as a test of its own
// on a fresh bench.
class KeyGrammarTest : public NupBookletTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyGrammarTest, KeysComeFromTheCurrentSettings) {
  const KeyCase& c = GetParam();
  for (const auto& [feature, option] : c.settings) Set(feature, option);
  CBitmapCtrl_NupBooklet* control = Open();
  ASSERT_NE(control, nullptr);
  // The keys are compared as text and not looked up, so a row may expect a key that has no
  // picture, such as "MPNNN" or "MBP13CN".
  EXPECT_EQ(control->ComposeNupKey(), c.nup);
  EXPECT_EQ(control->ComposeBookletKey(), c.booklet);
  EXPECT_EQ(control->ComposePosterKey(), c.poster);
}
INSTANTIATE_TEST_SUITE_P(Table, KeyGrammarTest, ::testing::ValuesIn(kKeys),
                         [](const auto& i) { return std::string(i.param.name); });

// Joins the composers to the lookups for keys at the edge of the tables. One control serves the
// whole test while the settings change under it, which works because the keys are composed from
// the current settings at each call.
TEST_F(NupBookletTest, PartsEdgeCasesLookedUp) {
  Set("OutputColor", "Auto");
  CBitmapCtrl_NupBooklet* control = Open();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->LookUpLayoutPicture(control->ComposeNupKey()), 40300) << "C1PNNN";
  Set("MultipleUp", "3Up");
  // "3Up" drops the count letter, and the table has no key of that length.
  EXPECT_EQ(control->LookUpLayoutPicture(control->ComposeNupKey()), 0) << "5 letters";
  Set("PosterMode", "1x3");
  Set("PosterCropMarks", "On");
  EXPECT_EQ(control->LookUpPosterPicture(control->ComposePosterKey()), 0) << "CPP13CN";
  Set("PosterCropMarks", "Off");
  // With the crop marks off again the key is back in the table, at 21000 + 16.
  EXPECT_EQ(control->LookUpPosterPicture(control->ComposePosterKey()), 21016) << "CPP13NN";
}

// Settings and the picture that GetBitmapId gives for them, from the choice of the family down to
// the lookup. An id of 0 means that the layout has no picture.
struct PictureCase {
  const char* name;
  // In a booklet, 2-up to 8-up lead to numbers from the 14000s, but "9Up" in BookletLast stays
  // with the booklet key and gives 40283. The fold pictures 40284 and 40285 need
  // "IsOpenBookletCreationDialog" at "True", "BookletLayout" at "Off" and a finishing that folds.
  // If the finishing is "Off" or the booklet layout is "On", the N-up key "M1PNNN" decides and
  // gives 40512.
  std::vector<std::pair<const char*, const char*>> settings;
  // Sums left unfolded show the parts of a number. In 14024 + 48 + 2, the 4-up block starts at
  // 14024, 6-up lies 48 further, "FoldAndStaple" adds 2 and the unlisted order adds nothing. 8-up
  // starts another 48 on, so its last number is 14024 + 96 + 47 = 14167.
  uint32_t id;
};
// The layout tab's examples; the sample's "Orientation" is "Portrait" and its colour "Color".
const PictureCase kPictures[] = {
    {"NupFourUpVertical",
     {{"PageLayout", "None"},
      {"OutputColor", "Auto"},
      {"MultipleUp", "4Up"},
      {"ImageOrder", "Regular_Vert"},
      {"ImageRotation", "Off"}},
     40324},
    {"NupOneUpLandscapeRotated",
     {{"PageLayout", "None"}, {"Orientation", "Landscape"}, {"ImageRotation", "Landscape"}},
     40515},
    {"NupLast",
     {{"PageLayout", "None"},
      {"MultipleUp", "32Up"},
      {"Orientation", "Landscape"},
      {"ImageOrder", "Converse_Vert"},
      {"DrawOutlines", "On"},
      {"ImageRotation", "All"}},
     40723},
    {"NupUnlistedCount", {{"PageLayout", "None"}, {"MultipleUp", "3Up"}}, 0},
    {"BookletFirst", {{"PageLayout", "Booklet"}, {"OutputColor", "Auto"}}, 40028},
    {"BookletLast",
     {{"PageLayout", "Booklet"},
      {"Orientation", "Landscape"},
      {"BookletFinishing", "FoldAndStaple"},
      {"BindEdge", "RightTop"},
      {"Divide", "AutoSubsets"},
      {"ImageRotation", "All"},
      {"MultipleUp", "9Up"},
      {"DrawOutlines", "On"}},
     40283},
    {"BookletTwoUpVerticalHasNone",
     {{"PageLayout", "Booklet"}, {"MultipleUp", "2Up"}, {"ImageOrder", "Regular_Vert"}},
     0},
    {"BookletTwoUpConverse",
     {{"PageLayout", "Booklet"},
      {"MultipleUp", "2Up"},
      {"ImageOrder", "Converse_Horz"},
      {"Orientation", "Landscape"},
      {"BookletFinishing", "Fold"},
      {"DrawOutlines", "On"}},
     14012 + 6 + 4 + 1},
    {"BookletFourUpFirst", {{"PageLayout", "Booklet"}, {"MultipleUp", "4Up"}}, 14024},
    {"BookletEightUpLast",
     {{"PageLayout", "Booklet"},
      {"MultipleUp", "8Up"},
      {"ImageOrder", "Converse_Vert"},
      {"Orientation", "Landscape"},
      {"BookletFinishing", "Fold"},
      {"DrawOutlines", "On"}},
     14167},
    {"BookletUnlistedOrderCountsAsFirst",
     {{"PageLayout", "Booklet"},
      {"MultipleUp", "6Up"},
      {"ImageOrder", "Diagonal"},
      {"BookletFinishing", "FoldAndStaple"}},
     14024 + 48 + 2},
    {"PosterFirst", {{"PageLayout", "Poster"}, {"OutputColor", "Auto"}}, 21000},
    {"PosterOneByThree",
     {{"PageLayout", "Poster"},
      {"OutputColor", "Auto"},
      {"PosterMode", "1x3"},
      {"ImageRotation", "Portrait"}},
     21017},
    {"PosterLast",
     {{"PageLayout", "Poster"},
      {"PosterMode", "1x4"},
      {"Orientation", "Landscape"},
      {"ImageRotation", "Landscape"}},
     21079},
    {"PosterOneByThreeWithCropMarksHasNone",
     {{"PageLayout", "Poster"}, {"PosterMode", "1x3"}, {"PosterCropMarks", "On"}},
     0},
    {"BookletDialogOpenFold",
     {{"PageLayout", "None"},
      {"IsOpenBookletCreationDialog", "True"},
      {"BookletLayout", "Off"},
      {"BookletFinishing", "Fold"}},
     40284},
    {"BookletDialogOpenFoldAndStaple",
     {{"PageLayout", "None"},
      {"IsOpenBookletCreationDialog", "True"},
      {"BookletLayout", "Off"},
      {"BookletFinishing", "FoldAndStaple"}},
     40285},
    {"BookletDialogOpenWithoutFoldIsNup",
     {{"PageLayout", "None"},
      {"IsOpenBookletCreationDialog", "True"},
      {"BookletLayout", "Off"},
      {"BookletFinishing", "Off"}},
     40512},
    {"BookletDialogOpenWithBookletLayoutOnIsNup",
     {{"PageLayout", "None"},
      {"IsOpenBookletCreationDialog", "True"},
      {"BookletLayout", "On"},
      {"BookletFinishing", "Fold"}},
     40512},
};

// Runs the picture rows on the same fixture as the key rows; the two tables stay apart because one
// expects text and the other a number.
class PictureIdTest : public NupBookletTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureIdTest, ThePictureOfTheSettings) {
  const PictureCase& c = GetParam();
  // The settings are stored before the control is made, so the id is asked for once, with the row
  // complete.
  for (const auto& [feature, option] : c.settings) Set(feature, option);
  CBitmapCtrl_NupBooklet* control = Open();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetBitmapId(), c.id);
}
INSTANTIATE_TEST_SUITE_P(Table, PictureIdTest, ::testing::ValuesIn(kPictures),
                         [](const auto& i) { return std::string(i.param.name); });

// Update must report a redraw although no setting was touched after Show. A control that compared
// the old picture with the new one and skipped equal ones would fail here.
TEST_F(NupBookletTest, RedrawsOnEveryRefresh) {
  CBitmapCtrl_NupBooklet* control = Open();
  ASSERT_NE(control, nullptr);
  Show();
  EXPECT_TRUE(control->NeedsRedraw(0, false));
  EXPECT_TRUE(control->Update()) << "nothing changed, and still redrawn";
}

}  // namespace
}  // namespace bitmapctrl_nupbooklet_test
