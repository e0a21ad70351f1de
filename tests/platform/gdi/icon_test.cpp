// tests/platform/gdi/icon_test.cpp - icons read from .ico files, the system's icons, drawing
// Small icon files are written for each case: a colour image and its AND mask, or a 32-bit
// image with alpha; malformed ones must give no icon.

#include "gdi_canvas.h"
#include "icon_bytes.h"

#include "host/host.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/resource.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace icon_test {

using gdi_test::icoFile;
using gdi_test::iconImage;
using gdi_test::IconPixel;
using gdi_test::MemoryCanvas;

constexpr COLORREF kGrey = RGB(128, 128, 128);

class IconTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
  void TearDown() override { host::resetAll(); }

  static HICON load(const std::vector<BYTE>& file) {
    std::filesystem::path real = host::hostPath(u"C:\\Icons\\test.ico");
    std::filesystem::create_directories(real.parent_path());
    std::ofstream(real, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    return static_cast<HICON>(
        LoadImageW(nullptr, u"C:\\Icons\\test.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  }
};

TEST_F(IconTest, MaskedIconShowsTheDestinationWhereTheMaskIsSet) {
  // Red and blue on the left, masked black on the right.
  HICON icon = load(icoFile(
      iconImage(
          2, 2, 24,
          {{RGB(255, 0, 0), 0, false}, {0, 0, true}, {RGB(0, 0, 255), 0, false}, {0, 0, true}}),
      2, 2));
  ASSERT_NE(icon, nullptr);
  MemoryCanvas c(6, 6, kGrey);
  ASSERT_TRUE(DrawIconEx(c.dc(), 1, 1, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(c.at(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(c.at(2, 1), kGrey);
  EXPECT_EQ(c.at(1, 2), RGB(0, 0, 255));
  EXPECT_EQ(c.at(2, 2), kGrey);
  EXPECT_EQ(c.at(3, 1), kGrey);  // its own size: 2 x 2
  // Stretched to 4 x 4: each pixel the nearest source pixel.
  MemoryCanvas big(6, 6, kGrey);
  ASSERT_TRUE(DrawIconEx(big.dc(), 0, 0, icon, 4, 4, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(big.at(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(big.at(2, 1), kGrey);
  EXPECT_EQ(big.at(1, 3), RGB(0, 0, 255));
  EXPECT_EQ(big.at(4, 0), kGrey);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DrawIconEx(c.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_FALSE(DestroyIcon(icon));
}

TEST_F(IconTest, AlphaIconBlendsOverTheDestination) {
  HICON icon = load(icoFile(
      iconImage(3, 1, 32,
                {{RGB(0, 0, 0), 255, false}, {RGB(0, 0, 0), 0, false}, {RGB(0, 0, 0), 128, false}}),
      3, 1));
  ASSERT_NE(icon, nullptr);
  MemoryCanvas c(3, 1);
  ASSERT_TRUE(DrawIconEx(c.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(c.at(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(c.at(1, 0), RGB(255, 255, 255));  // the mask does not count beside alpha
  EXPECT_EQ(c.at(2, 0), RGB(127, 127, 127));  // (255 * 127 + 127) / 255
  DestroyIcon(icon);
}

struct BadIconCase {
  const char* name;
  size_t at;       // byte of the image to change
  uint32_t value;  // written as 32 bits
  size_t cutTo;    // image size kept (0: all)
};

class IconBytesTest : public IconTest, public ::testing::WithParamInterface<BadIconCase> {};

const BadIconCase kBadIcons[] = {
    {"ShortHeader", 0, 20, 0},        {"OddHeight", 8, 3, 0}, {"ZeroWidth", 4, 0, 0},
    {"BitCount3", 14, 0x00010003, 0},  // bit count 3 (and the next field 1)
    {"Compressed", 16, 1, 0},         {"CutRows", 0, 40, 50}, {"NoMask", 0, 40, 40 + 2 * 4},
};

TEST_P(IconBytesTest, MalformedImagesGiveNoIcon) {
  const BadIconCase& k = GetParam();
  std::vector<BYTE> image =
      iconImage(2, 2, 24, std::vector<IconPixel>(4, {RGB(1, 2, 3), 0, false}));
  image[k.at] = static_cast<BYTE>(k.value);
  image[k.at + 1] = static_cast<BYTE>(k.value >> 8);
  image[k.at + 2] = static_cast<BYTE>(k.value >> 16);
  image[k.at + 3] = static_cast<BYTE>(k.value >> 24);
  if (k.cutTo != 0) image.resize(k.cutTo);
  SetLastError(0);
  EXPECT_EQ(load(icoFile(image, 2, 2)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
}

INSTANTIATE_TEST_SUITE_P(Images, IconBytesTest, ::testing::ValuesIn(kBadIcons),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IconTest, PaletteOverTheBitCountIsRefused) {
  std::vector<BYTE> image = iconImage(2, 2, 24, std::vector<IconPixel>(4, {0, 0, false}));
  image[14] = 1;  // 1 bit a pixel
  image[32] = 3;  // three colours
  SetLastError(0);
  EXPECT_EQ(load(icoFile(image, 2, 2)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
}

TEST_F(IconTest, TheSampleIconReadsFromItsFile) {
  std::filesystem::path real = host::hostPath(u"C:\\Icons\\sample.ico");
  std::filesystem::create_directories(real.parent_path());
  std::filesystem::copy_file(
      std::filesystem::path(QV_FIXTURES_DIR) / "ravelline_tq7140" / "tq7140.ico", real,
      std::filesystem::copy_options::overwrite_existing);
  auto icon = static_cast<HICON>(
      LoadImageW(nullptr, u"C:\\Icons\\sample.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(icon, nullptr);
  MemoryCanvas c(3, 3, kGrey);
  // Its 2 x 2 pixels are red at alpha 255.
  ASSERT_TRUE(DrawIconEx(c.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(c.at(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(c.at(2, 2), kGrey);
  DestroyIcon(icon);
}

TEST_F(IconTest, SystemIconsAreSharedShapesAtTheSizeAsked) {
  auto warning = static_cast<HICON>(
      LoadImageW(nullptr, MAKEINTRESOURCEW(32515), IMAGE_ICON, 16, 16, LR_SHARED));
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(32515), IMAGE_ICON, 16, 16, LR_SHARED), warning);
  EXPECT_NE(LoadImageW(nullptr, MAKEINTRESOURCEW(32516), IMAGE_ICON, 16, 16, LR_SHARED), warning);
  EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(32000), IMAGE_ICON, 16, 16, LR_SHARED), nullptr);
  MemoryCanvas c(16, 16, kGrey);
  ASSERT_TRUE(DrawIconEx(c.dc(), 0, 0, warning, 0, 0, 0, nullptr, DI_NORMAL));
  // A yellow triangle, apex up: the top corners show the ground, the bottom row is full.
  EXPECT_EQ(c.at(0, 0), kGrey);
  EXPECT_EQ(c.at(15, 0), kGrey);
  EXPECT_EQ(c.at(8, 1), RGB(255, 255, 0));
  EXPECT_EQ(c.at(0, 15), RGB(255, 255, 0));
  EXPECT_EQ(c.at(15, 15), RGB(255, 255, 0));
  // Shared: DestroyIcon leaves it for its next loader.
  EXPECT_TRUE(DestroyIcon(warning));
  EXPECT_TRUE(DrawIconEx(c.dc(), 0, 0, warning, 0, 0, 0, nullptr, DI_NORMAL));
  // DrawIcon draws at the system's icon size.
  MemoryCanvas big(40, 40, kGrey);
  ASSERT_TRUE(DrawIcon(big.dc(), 0, 0, warning));
  EXPECT_EQ(big.at(GetSystemMetrics(SM_CXICON) - 1, GetSystemMetrics(SM_CYICON) - 1),
            RGB(255, 255, 0));
  EXPECT_EQ(big.at(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON) - 1), kGrey);
}

}  // namespace icon_test
