// tests/platform/gdi/image_list_test.cpp - image lists: adding bitmaps and icons, drawing
// Images are a few pixels wide; each draw is probed as a picture of letters.

#include "gdi_canvas.h"
#include "icon_bytes.h"

#include "host/host.h"
#include "win/commctrl.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/resource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace image_list_test {

using gdi_test::MemoryCanvas;

// These tests build image lists from painted bitmaps and from small icons, draw the images on a
// grey MemoryCanvas and compare the pixels. One legend serves both directions: paint turns letters
// into pixels, and picture turns the drawn pixels back into letters. Grey is the ground, so '-' in
// an expected row means that the draw left the destination showing. Host state is reset before and
// after each test.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);
const std::map<COLORREF, char> kLegend = {{kRed, 'R'},         {kBlue, 'B'},
                                          {kGreen, 'G'},       {kGrey, '-'},
                                          {RGB(0, 0, 0), '#'}, {RGB(255, 255, 255), '.'}};

// A bitmap painted from rows of legend letters.
HBITMAP paint(const std::vector<std::string>& rows, int bitCount = 32) {
  // The width comes from the first row, so there must be at least one row and the others must be
  // no shorter.
  int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
  HBITMAP bmp = CreateBitmap(w, h, 1, static_cast<UINT>(bitCount), nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  // Each letter is looked up by value in the legend; a letter that is not there sets no pixel.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (const auto& [c, letter] : kLegend)
        if (letter == rows[static_cast<size_t>(y)][static_cast<size_t>(x)]) SetPixel(dc, x, y, c);
  // The bitmap is taken out of the DC before it is returned, because it could not be selected into
  // another DC while this one held it. The caller must delete it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bmp;
}

class ImageListTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
  void TearDown() override { host::resetAll(); }

  static HICON loadIcon(const std::vector<BYTE>& file) {
    std::filesystem::path real = host::hostPath(u"C:\\Icons\\list.ico");
    std::filesystem::create_directories(real.parent_path());
    // The stream is a temporary, so it is closed at the end of this statement and the file is
    // complete before LoadImageW opens it. Each call overwrites the previous file.
    std::ofstream(real, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    return static_cast<HICON>(
        LoadImageW(nullptr, u"C:\\Icons\\list.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  }
};

TEST_F(ImageListTest, CreateCountsSizeAndDestroy) {
  HIMAGELIST list = ImageList_Create(13, 13, ILC_COLOR32 | ILC_MASK, 1, 0);
  ASSERT_NE(list, nullptr);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx, 13);
  EXPECT_EQ(cy, 13);
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  // A list handle has no type in the GDI object table, so GetObjectType gives 0 and DeleteObject
  // refuses it; only ImageList_Destroy ends it.
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(list)), 0u);
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(list)));  // not a GDI object to delete
  EXPECT_TRUE(ImageList_Destroy(list));
  SetLastError(0);
  EXPECT_FALSE(ImageList_Destroy(list));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // Calls on a destroyed list must fail quietly: the count is 0 and the size query returns false.
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  EXPECT_FALSE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(ImageList_Create(0, 13, ILC_COLOR32, 1, 0), nullptr);
  EXPECT_EQ(ImageList_Create(13, -1, ILC_COLOR32, 1, 0), nullptr);
}

TEST_F(ImageListTest, AddCutsTheBitmapIntoImagesAndRemoveRenumbers) {
  HIMAGELIST list = ImageList_Create(2, 2, ILC_COLOR24, 4, 4);
  // Six columns cut into images 2 wide give three: red, blue and green. The second Add therefore
  // starts at index 3 and the count reaches 6.
  HBITMAP three = paint({"RRBBGG", "RRBBGG"});
  HBITMAP narrow = paint({"R", "R"});
  EXPECT_EQ(ImageList_Add(list, three, nullptr), 0);
  EXPECT_EQ(ImageList_Add(list, three, nullptr), 3);  // the index of the first one added
  EXPECT_EQ(ImageList_GetImageCount(list), 6);
  EXPECT_EQ(ImageList_Add(list, narrow, nullptr), -1);  // narrower than one image
  EXPECT_EQ(ImageList_Add(list, nullptr, nullptr), -1);
  ASSERT_TRUE(ImageList_Remove(list, 0));
  EXPECT_EQ(ImageList_GetImageCount(list), 5);
  MemoryCanvas c(2, 2, kGrey);
  ASSERT_TRUE(ImageList_Draw(list, 0, c.dc(), 0, 0, ILD_NORMAL));  // was image 1
  EXPECT_EQ(c.picture(kLegend), (std::vector<std::string>{"BB", "BB"}));
  // Five images remain with indexes 0 to 4, so 5 is the first index out of range for both removing
  // and drawing.
  EXPECT_FALSE(ImageList_Remove(list, 5));
  EXPECT_FALSE(ImageList_Draw(list, 5, c.dc(), 0, 0, ILD_NORMAL));
  // Index -1 removes all the images at once, while the list itself stays valid.
  EXPECT_TRUE(ImageList_Remove(list, -1));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  EXPECT_TRUE(ImageList_Destroy(list));
  DeleteObject(three);
  DeleteObject(narrow);
}

// One image of a red cross on white with its mask (white: transparent) drawn on grey.
TEST_F(ImageListTest, DrawStylesOfAMaskedImage) {
  // The corners are black in the image and white in the mask, so a black corner in a result means
  // that the mask was not applied.
  HBITMAP image = paint({"#R#", "RRR", "#R#"});
  HBITMAP mask = paint({".#.", "###", ".#."}, 1);
  struct Case {
    const char* name;
    UINT flags;
    COLORREF bk;
    UINT style;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"normal with no background is transparent",
       ILC_COLOR24 | ILC_MASK,
       CLR_DEFAULT,
       ILD_NORMAL,
       {"-R-", "RRR", "-R-"}},
      {"transparent", ILC_COLOR24 | ILC_MASK, CLR_DEFAULT, ILD_TRANSPARENT, {"-R-", "RRR", "-R-"}},
      {"a background colour fills the mask",
       ILC_COLOR24 | ILC_MASK,
       kBlue,
       ILD_NORMAL,
       {"BRB", "RRR", "BRB"}},
      {"transparent over a background colour",
       ILC_COLOR24 | ILC_MASK,
       kBlue,
       ILD_TRANSPARENT,
       {"-R-", "RRR", "-R-"}},
      {"the mask", ILC_COLOR24 | ILC_MASK, CLR_DEFAULT, ILD_MASK, {".#.", "###", ".#."}},
      {"no mask: the image as it is",
       ILC_COLOR24,
       CLR_DEFAULT,
       ILD_TRANSPARENT,
       {"#R#", "RRR", "#R#"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    HIMAGELIST list = ImageList_Create(3, 3, k.flags, 1, 0);
    // The mask is passed in every case, also to the list made without ILC_MASK, which ignores it
    // and so draws its corners black.
    ASSERT_EQ(ImageList_Add(list, image, mask), 0);
    MemoryCanvas c(3, 3, kGrey);
    // A width and height of 0 draw the whole image. CLR_DEFAULT stands for the list's own
    // background, and none has been set here.
    ASSERT_TRUE(ImageList_DrawEx(list, 0, c.dc(), 0, 0, 0, 0, k.bk, CLR_DEFAULT, k.style));
    EXPECT_EQ(c.picture(kLegend), k.rows);
    ImageList_Destroy(list);
  }
  DeleteObject(image);
  DeleteObject(mask);
}

TEST_F(ImageListTest, AddMaskedTurnsTheMaskColourBlackAndTransparent) {
  HIMAGELIST list = ImageList_Create(3, 1, ILC_COLOR32 | ILC_MASK, 1, 0);
  HBITMAP image = paint({"GRG"});
  // The green pixels become the mask, so no separate mask bitmap is needed.
  ASSERT_EQ(ImageList_AddMasked(list, image, kGreen), 0);
  MemoryCanvas c(5, 1, kGrey);
  // Drawn at x = 1 on a canvas 5 wide, the image leaves a grey column on either side, which would
  // show a draw that strays. The masked pixels are grey too.
  ASSERT_TRUE(ImageList_Draw(list, 0, c.dc(), 1, 0, ILD_TRANSPARENT));
  EXPECT_EQ(c.picture(kLegend), (std::vector<std::string>{"--R--"}));
  // The same place is drawn again with a background colour, which now fills the two masked pixels
  // with blue.
  ASSERT_TRUE(ImageList_DrawEx(list, 0, c.dc(), 1, 0, 0, 0, kBlue, CLR_DEFAULT, ILD_NORMAL));
  EXPECT_EQ(c.picture(kLegend), (std::vector<std::string>{"-BRB-"}));
  // A part of the image only: the first two columns.
  MemoryCanvas part(3, 1, kGrey);
  // With a width of 2, column 0 is masked and column 1 is red; column 2 is outside the part drawn
  // and stays grey.
  ASSERT_TRUE(ImageList_DrawEx(list, 0, part.dc(), 0, 0, 2, 1, CLR_NONE, CLR_DEFAULT, 0));
  EXPECT_EQ(part.picture(kLegend), (std::vector<std::string>{"-R-"}));
  ImageList_Destroy(list);
  DeleteObject(image);
}

TEST_F(ImageListTest, IconsAreAddedAndReplacedAtTheListsSize) {
  using gdi_test::IconPixel;
  // A 2 x 2 icon: red and blue on the left, masked on the right.
  HICON masked = loadIcon(gdi_test::icoFile(
      gdi_test::iconImage(2, 2, 24,
                          {{kRed, 0, false}, {0, 0, true}, {kBlue, 0, false}, {0, 0, true}}),
      2, 2));
  ASSERT_NE(masked, nullptr);
  // A 1 x 1 green icon of half alpha.
  HICON alpha = loadIcon(
      gdi_test::icoFile(gdi_test::iconImage(1, 1, 32, {{RGB(0, 254, 0), 128, false}}), 1, 1));
  ASSERT_NE(alpha, nullptr);
  HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 1, 0);
  EXPECT_EQ(ImageList_AddIcon(list, masked), 0);
  // Index -1 appends, so the call returns the new image's index, 1.
  EXPECT_EQ(ImageList_ReplaceIcon(list, -1, alpha), 1);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  MemoryCanvas c(4, 4, kGrey);
  ASSERT_TRUE(ImageList_Draw(list, 0, c.dc(), 0, 0, ILD_TRANSPARENT));
  // The 2 x 2 icon is stretched to the list's 4 x 4, so each source pixel covers a 2 x 2 block and
  // the masked right half shows the ground.
  EXPECT_EQ(c.picture(kLegend), (std::vector<std::string>{"RR--", "RR--", "BB--", "BB--"}));
  ASSERT_TRUE(ImageList_Draw(list, 1, c.dc(), 0, 0, ILD_TRANSPARENT));
  // At alpha 128, green is (254 * 128 + 128 * 127) / 255, about 191, and red and blue are 128 *
  // 127 / 255, which rounds to 64.
  EXPECT_EQ(c.at(3, 3), RGB(64, 191, 64));  // half green over grey
  // Replaced in place: image 0 is now the alpha icon.
  EXPECT_EQ(ImageList_ReplaceIcon(list, 0, alpha), 0);
  // The list holds images 0 and 1. Index 2 is refused rather than taken as an append, which only
  // -1 asks for.
  EXPECT_EQ(ImageList_ReplaceIcon(list, 2, alpha), -1);
  EXPECT_EQ(ImageList_ReplaceIcon(list, -1, nullptr), -1);
  MemoryCanvas r(4, 4, kGrey);
  ASSERT_TRUE(ImageList_Draw(list, 0, r.dc(), 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(r.at(0, 0), RGB(64, 191, 64));
  // A 24-bit list keeps no alpha: the icon's colour as it is.
  HIMAGELIST plain = ImageList_Create(1, 1, ILC_COLOR24, 1, 0);
  ASSERT_EQ(ImageList_AddIcon(plain, alpha), 0);
  MemoryCanvas p(1, 1, kGrey);
  ASSERT_TRUE(ImageList_Draw(plain, 0, p.dc(), 0, 0, ILD_NORMAL));
  EXPECT_EQ(p.at(0, 0), RGB(0, 254, 0));
  // The list holds copies: the icons may go.
  EXPECT_TRUE(DestroyIcon(masked));
  EXPECT_TRUE(DestroyIcon(alpha));
  EXPECT_TRUE(ImageList_Draw(list, 1, r.dc(), 0, 0, ILD_TRANSPARENT));
  ImageList_Destroy(list);
  ImageList_Destroy(plain);
}

}  // namespace image_list_test
