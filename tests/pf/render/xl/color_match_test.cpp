// tests/pf/render/xl/color_match_test.cpp - colour matching over the sample printer
// The job's items come from a manager that answers the colour items a test sets (others
// read 0; item 293 reads 2 so that the adjustment items apply). The colour-conversion
// library is the stand-in of host/kelm.h in the driver folder under the sample's name.

#include "qvrender/color_match.h"

#include "qvrender/img_bands.h"
#include "qvrender/rm_items.h"
#include "qvrender/rm_memory.h"
#include "qvrender/rm_spool.h"

#include "devdata_writer.h"
#include "icc_writer.h"
#include "render_pdev_base.h"

#include "host/icm.h"
#include "host/kelm.h"
#include "host/messagebox.h"
#include "win/memory.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace {

using Qvpf::RenderPDev;

// The two lookups treat a missing entry differently: an unset value succeeds and reads 0, while an
// unset text answers E_FAIL. A test that wants an empty text rather than a missing one has to
// store u"" itself.
class ItemDdm : public rendertest::InMemoryDdm {
 public:
  std::map<uint16_t, int32_t> values;
  std::map<uint16_t, std::u16string> texts;
  HRESULT GetItemValue(DEVMODEW*, DWORD, uint16_t item, int32_t* value) override {
    const auto it = values.find(item);
    *value = it != values.end() ? it->second : 0;
    return S_OK;
  }
  // The pointer handed out belongs to the string in the map, so it stays good only while that
  // entry is neither changed nor erased and the manager lives.
  HRESULT GetItemTextPointer(DEVMODEW*, DWORD, uint16_t item, const WCHAR** text) override {
    const auto it = texts.find(item);
    if (it == texts.end()) return E_FAIL;
    *text = it->second.c_str();
    return S_OK;
  }
};

// Puts an ItemDdm in place of the base fixture's manager, so a test first sets items and printer
// context fields, then calls Create(), then checks the record in m_cm or runs colours through it.
// Items that creation reads have no effect on an existing record; a test that changes them calls
// Create() again.
class ColorMatchTest : public rendertest::RenderPDevTest {
 protected:
  void SetUp() override {
    RenderPDevTest::SetUp();
    auto manager = std::make_unique<ItemDdm>();
    // The raw pointer is taken before ownership moves to m_object below. The tests go on setting
    // items through it, and nothing here deletes it.
    m_items = manager.get();
    manager->SetPublicDevmode(m_devobj.pPublicDM);
    manager->SetPrivateDevmode(nullptr);
    manager->SetDeviceDescription(m_desc.get());
    manager->SetCoreHelperUni(m_core);
    manager->SetPrinterHandle(m_printer);
    manager->Initialize(false);
    m_object->m_manager = std::move(manager);
    // With this item left at 0 the adjustment items would be ignored and the matrix tests would
    // see no adjustment flags.
    m_items->values[293] = 2;
    // The library has to be in place before a test calls Create(), which loads it when item 291
    // asks for it.
    host::installKelmLibrary();
    // Opened as data: the module serves for its strings, such as the caption and text of the
    // profile message, and none of its code runs.
    m_resources = LoadLibraryExW(rendertest::driverFile(u"tq7140res.dll").c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(m_resources, nullptr);
  }
  // The bands, the record and the resource module go before the base fixture is torn down.
  // FreeBands() copes with a list that a conversion has already emptied.
  void TearDown() override {
    FreeBands();
    if (m_cm != nullptr) ColorMatchDestroy(m_cm);
    if (m_resources != nullptr) FreeLibrary(m_resources);
    RenderPDevTest::TearDown();
  }

  void Item(WORD id, int32_t v) { m_items->values[id] = v; }
  // Can be called repeatedly in one test: the earlier record is destroyed first, so pointers taken
  // from it, such as a simulation grid, must not be used afterwards. The printer context gets the
  // same pointer as m_cm, null after a failed creation.
  int Create() {
    if (m_cm != nullptr) ColorMatchDestroy(m_cm);
    const int rc = ColorMatchCreate(&m_cm, &m_pdev, this, m_resources, m_printer);
    m_pdev.colorMatch = m_cm;
    return rc;
  }
  // Without a record this answers 0xFFFF, so that a test expecting no flags (0) cannot pass just
  // because creation failed.
  WORD Flags() const { return m_cm != nullptr ? m_cm->creationFlags : 0xFFFF; }
  // Writes \p bytes as the profile \p name of the stand-in drive; \returns its path.
  std::u16string Profile(const pftest::IccBytes& bytes, std::u16string name = u"good.icc") {
    const std::u16string path = host::colorDirectory() + u"\\" + name;
    pftest::writeHostFile(path, bytes);
    return path;
  }
  // One solid colour (red, green, blue) of \p type; \p answer gets the converter's answer.
  std::array<int, 3> Solid(int r, int g, int b, int type = 1, int* answer = nullptr,
                           DWORD detection = 0) {
    // Pixels are stored blue first, while the tests speak of red, green, blue. The order is turned
    // here on the way in and in the return on the way out.
    const BYTE in[3] = {BYTE(b), BYTE(g), BYTE(r)};
    BYTE out[3] = {};
    // The call gets the address of this function's own copy of the detection value, so anything
    // written there is lost on return. The two ones are the pixel counts, here a single pixel.
    const int a = ColorMatchSolidColor(m_cm, &detection, &m_pdev, this, in, out, 1, 1, type, FALSE);
    if (answer != nullptr) *answer = a;
    return {out[2], out[1], out[0]};
  }

  // Pending bands of \p w x \p h pixels, each filled with \p fill (blue, green, red).
  void QueueBand(DWORD w, DWORD h, std::array<BYTE, 3> fill) {
    // The context is given the list only when it has none; a test that needs it there before the
    // first band sets bandList itself.
    if (m_pdev.bandList == nullptr) m_pdev.bandList = &m_list;
    // GPTR clears the block, so next is null and the band can become the tail without further
    // setup.
    auto* band = static_cast<ImageBand*>(GlobalAlloc(GPTR, sizeof(ImageBand)));
    band->header.width = WORD(w);
    band->header.height = WORD(h);
    // Rows are packed without padding: a 2 x 1 band has 6 bytes, not the 8 of a row aligned to
    // four bytes.
    band->header.byteCount = w * h * 3;
    // Movable memory gives a handle, not an address, so each access to the pixels has to lock it
    // and unlock it again.
    band->pixels = GlobalAlloc(GMEM_MOVEABLE, w * h * 3);
    auto* p = static_cast<BYTE*>(GlobalLock(band->pixels));
    for (DWORD i = 0; i < w * h; ++i) std::memcpy(p + i * 3, fill.data(), 3);
    GlobalUnlock(band->pixels);
    // The band goes to the tail, which keeps the list in queueing order; BandPixel(0) is therefore
    // the band queued first. Both links and the count are kept up, as the code under test gets
    // this list as it is.
    band->previous = m_list.last;
    if (m_list.last != nullptr)
      m_list.last->next = band;
    else
      m_list.first = band;
    m_list.last = band;
    ++m_list.count;
  }
  // Answers the first pixel of a band, red first, although QueueBand takes its fill blue first: a
  // fill of {10, 20, 30} left unchanged reads {30, 20, 10}. The index is not checked and must be
  // below the number of queued bands.
  std::array<int, 3> BandPixel(int index) {
    ImageBand* b = m_list.first;
    while (index-- > 0) b = b->next;
    auto* p = static_cast<BYTE*>(GlobalLock(b->pixels));
    std::array<int, 3> v = {p[2], p[1], p[0]};
    GlobalUnlock(b->pixels);
    return v;
  }
  void FreeBands() {
    while (m_list.first != nullptr) {
      ImageBand* b = m_list.first;
      // The link is read before the band is freed. Pixels that a test has freed and set to null
      // are harmless here, as GlobalFree accepts null.
      m_list.first = b->next;
      GlobalFree(b->pixels);
      GlobalFree(b);
    }
    // Besides the links this clears the count and the batch tracking fields, so no tail pointer to
    // freed memory stays behind.
    m_list = BandList{};
  }
  // A library batch ready to convert: adjustment off, library loaded and the batch flag on.
  void LibraryJob() {
    // Item 291 asks for the library. Adjustment items set by the test before this call still
    // count, because Create() reads them here.
    Item(291, 1);
    ASSERT_EQ(Create(), 0);
    ASSERT_NE(m_cm->libraryHandle, 0u);
    // Creation has already recorded the library's load call; clearing it lets the tests compare
    // the exact calls of the conversion alone.
    host::kelmLibrary().calls.clear();
    // These two fields are otherwise set by ColorMatchPrepareBitmap. Setting them by hand lets a
    // test go straight to ColorMatchConvertBands. A test that wants the matrix as well adds its
    // flag after this call.
    m_cm->bitmapFlags = kCmBmpLibrary;
    m_cm->batchMode = 1;
  }

  // Owned by the manager slot of m_object. Whoever replaces that manager must point this at the
  // new one, or later Item() calls write to freed memory.
  ItemDdm* m_items = nullptr;
  HMODULE m_resources = nullptr;
  ColorMatch* m_cm = nullptr;
  BandList m_list{};
};

// --- Settings to creation flags --------------------------------------------------------

struct FlagCase {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits and
  // underscores.
  const char* name;
  std::vector<std::pair<WORD, int32_t>> items;
  // Compared with the whole flag word, so a stage that is switched on unexpectedly fails the case
  // as well.
  WORD flags;
};

// With item 1314 on, item 273 is a set of bits: 1 for text, 2 for graphics, 4 for images. So 6 is
// graphics and images, and 7 names all three, yet gives no flag while their values are 0. With
// 1314 off, 273 = 4 applies one set of values to everything. Black and white (item 270) removes
// the neutral flag but keeps the matrix. A white point index of 3 still sets the temperature flag,
// 6 does not.
const FlagCase kFlagCases[] = {
    {"Nothing", {}, 0},
    {"SeparateText", {{1314, 1}, {273, 1}, {275, 10}}, kCmTextAdjust},
    {"SeparateTextWithNeutral",
     {{1314, 1}, {273, 1}, {279, 5}, {1326, 1}},
     kCmTextAdjust | kCmTextNeutral},
    {"SeparateTypesAllZeroStayOff", {{1314, 1}, {273, 7}}, 0},
    {"SeparateGraphicsAndImages",
     {{1314, 1}, {273, 6}, {284, 3}, {277, -4}, {1327, 1}},
     kCmGraphicsAdjust | kCmGraphicsNeutral | kCmImageAdjust},
    {"NeutralOffInBlackAndWhite",
     {{270, 1}, {1314, 1}, {273, 2}, {276, 3}, {1327, 1}},
     kCmGraphicsAdjust},
    {"OneForAll", {{273, 4}, {274, 20}, {1327, 1}}, kCmOneAdjust | kCmOneNeutral},
    {"OneForAllNeedsAType", {{274, 20}}, 0},
    {"ColourTemperature", {{286, 1}, {287, 1}, {288, 3}}, kCmColorTemperature},
    {"UnknownWhitePointStillFlags", {{286, 1}, {287, 3}, {288, 3}}, kCmColorTemperature},
    {"WhitePointIndexOutOfTable", {{286, 1}, {287, 6}}, 0},
    {"Library", {{291, 1}}, kCmLibrary},
};

class ColorMatchFlagTest : public ColorMatchTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(ColorMatchFlagTest, SettingsGiveTheStages) {
  for (const auto& [id, v] : GetParam().items) Item(id, v);
  ASSERT_EQ(Create(), 0);
  EXPECT_EQ(Flags(), GetParam().flags);
}
INSTANTIATE_TEST_SUITE_P(Settings, ColorMatchFlagTest, ::testing::ValuesIn(kFlagCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ColorMatchTest, SimulationReplacesTheLibraryUnlessThePageIsBlackAndWhite) {
  Item(291, 1);
  m_pdev.colorSimulationMode = 3;
  ASSERT_EQ(Create(), 0);
  EXPECT_EQ(Flags(), kCmSimulation);
  ASSERT_NE(m_cm->simulation, nullptr);
  EXPECT_EQ(m_cm->simulation->mode, 1);  // context mode 3 is table mode 1
  // The simulation mode is still 3 here. The black-and-white page alone turns the simulation off
  // and lets the library flag, held back before, come through.
  m_pdev.jobState.pageColorMode = 1;
  ASSERT_EQ(Create(), 0);
  EXPECT_EQ(Flags(), kCmLibrary);
}

// The grid holds three words a node, so node [0][0][1] starts at word 3. Multiplying by 257
// spreads a byte over 16 bits exactly: 0 stays 0, 10 becomes 2570 and 255 becomes 65535.
TEST_F(ColorMatchTest, SimulationGridTakesTheTableOfItsSetAndMode) {
  m_pdev.colorSimulationMode = 7;  // unknown: mode 0
  m_pdev.simulationSet = 0;
  ASSERT_EQ(Create(), 0);
  const WORD* g = m_cm->simulation->grid;
  // Node [0][0][1] of set 0, mode 0 is (10, 9, 9), each byte v kept as v * 257.
  EXPECT_EQ(g[3], 10 * 257);
  EXPECT_EQ(g[4], 9 * 257);
  EXPECT_EQ(g[5], 9 * 257);
  m_pdev.simulationSet = 1;
  // Context modes do not map to table modes by a fixed step: 3 gives 1 in the test above, while 6
  // gives 5 here. Change the mapping case by case.
  m_pdev.colorSimulationMode = 6;
  ASSERT_EQ(Create(), 0);
  EXPECT_EQ(m_cm->simulation->set, 1);
  EXPECT_EQ(m_cm->simulation->mode, 5);
  EXPECT_EQ(m_cm->simulation->grid[0], 0);
  EXPECT_EQ(m_cm->simulation->grid[3], 13 * 257);
  for (int mode = 0; mode < 6; ++mode) {
    // This is the byte table itself, before the scaling by 257, so its entries are compared with
    // 13 directly.
    const BYTE* t = ColorMatchSimulationTable(1, mode);
    EXPECT_EQ(t[3], 13);
    EXPECT_EQ(t[5], 13);
  }
}

// --- Adjustment matrices ---------------------------------------------------------------

TEST_F(ColorMatchTest, AdjustmentValuesAreClampedAndScaled) {
  // Both start zeroed, so the memcmp below compares no leftover bytes.
  ColorAdjustMatrix a{}, b{};
  ColorMatchBuildAdjustMatrix(150, 0, 0, &a);
  ColorMatchBuildAdjustMatrix(100, 0, 0, &b);
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);  // brightness 150 is 100
  // Numbers are 16.16 fixed point, and brightness counts half: 100 adds 50, stored as 3276800.
  EXPECT_EQ(a.offset[0], 50 * 65536);
  EXPECT_EQ(a.m[0], 65536);
  // Saturation -100: s = 0.5, k = 1.
  ColorMatchBuildAdjustMatrix(0, -100, 0, &a);
  // 0.3, 0.59 and 0.11 are the weights of red, green and blue in the brightness of a colour. Here
  // 0.7 x 0.5 + 0.3 = 0.65, which is 42598.4 in fixed point and is cut to 42598. The cast cuts
  // rather than rounds, so the expected values are written as the same kind of expression.
  EXPECT_EQ(a.m[0], LONG((0.7 * 0.5 + 0.3) * 65536));
  EXPECT_EQ(a.m[1], LONG(0.59 * 0.5 * 65536));
  EXPECT_EQ(a.m[8], LONG((0.89 * 0.5 + 0.11) * 65536));
  // Contrast 100: k = 1.3, offset -76.5 + 0.5 x brightness.
  ColorMatchBuildAdjustMatrix(20, 0, 100, &a);
  // With saturation at 0, contrast scales only the weighted part: 0.41 + 0.59 x 1.3 = 1.177. The
  // offset of -76.5 is 255 x 0.3, so that white keeps its place under contrast alone: 255 x 1.3 -
  // 76.5 = 255.
  EXPECT_EQ(a.m[4], LONG((0.41 + 0.59 * 1.3) * 65536));
  EXPECT_EQ(a.offset[2], LONG((-76.5 + 10.0) * 65536));
  NeutralAdjust n{};
  // The neutral adjustment is one factor and one offset for a grey value and takes brightness and
  // contrast; saturation has no meaning for a grey. Brightness -40 contributes -20, so the offset
  // is -96.5.
  ColorMatchBuildNeutralAdjust(-40, 100, &n);
  EXPECT_EQ(n.factor, LONG(1.3 * 65536));
  EXPECT_EQ(n.offset, LONG((-76.5 - 20.0) * 65536));
}

TEST_F(ColorMatchTest, AdjustmentMatrixMovesColours) {
  ColorAdjustMatrix m{};
  ColorMatchBuildAdjustMatrix(40, 0, 0, &m);  // brightness only: + 20
  const BYTE in[6] = {0, 100, 250, 255, 255, 255};
  BYTE out[6];
  // The last argument counts pixels, not bytes: 2 covers the six bytes. 250 + 20 = 270 is held at
  // 255 instead of wrapping round to 14.
  ColorMatchApplyAdjust(&m, in, out, 2);
  EXPECT_EQ(out[0], 20);
  EXPECT_EQ(out[1], 120);
  EXPECT_EQ(out[2], 255);  // clamped
  EXPECT_EQ(out[3], 255);
}

// --- Solid colours ---------------------------------------------------------------------

TEST_F(ColorMatchTest, NeutralGraphicsColourGetsOnlyTheNeutralAdjustment) {
  Item(1314, 1);
  Item(273, 2);
  Item(276, 40);   // graphics brightness: matrix and neutral offset + 20
  Item(280, 100);  // saturation: the matrix alone would move a colour
  Item(1327, 1);
  Item(455, 2);  // neutral detection for graphics
  Item(454, 0);
  ASSERT_EQ(Create(), 0);
  int answer = 0;
  // 0x80 is 128, and half of brightness 40 makes it 148, which is 0x94. The answer 2 stands for a
  // grey result, 1 for a coloured one.
  EXPECT_EQ(Solid(0x80, 0x80, 0x80, 1, &answer), (std::array<int, 3>{0x94, 0x94, 0x94}));
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(m_cm->graphicsFlags, kCmSolidNeutral | kCmSolidNeutralAdjust);
  // A coloured one goes through the matrix, not the neutral steps.
  Solid(0x80, 0x40, 0x40, 1, &answer);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(m_cm->graphicsFlags, kCmSolidAdjust);
  // Text has no neutral detection here: its grey keeps the colour path.
  Solid(0x80, 0x80, 0x80, 0, &answer);
  EXPECT_EQ(answer, 1);
}

TEST_F(ColorMatchTest, GreyPageMakesEveryGraphicsColourGrey) {
  Item(455, 3);
  ASSERT_EQ(Create(), 0);
  int answer = 0;
  // ((blue + red) * 85 + green * 86) >> 8
  const int grey = ((0x10 + 0xC0) * 85 + 0x40 * 86) >> 8;
  // The detection value 2 passed in marks the page as grey. Together with item 455 = 3 this turns
  // even a clearly coloured input grey.
  EXPECT_EQ(Solid(0xC0, 0x40, 0x10, 1, &answer, 2), (std::array<int, 3>{grey, grey, grey}));
  EXPECT_EQ(answer, 2);
}

TEST_F(ColorMatchTest, BlackAndWhiteGreyOutputKeepsOnlyWhite) {
  Item(270, 1);
  Item(454, 2);
  ASSERT_EQ(Create(), 0);
  // One step below white in a single channel is enough to become black; there is no threshold in
  // the middle of the range.
  EXPECT_EQ(Solid(254, 255, 255), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(Solid(255, 255, 255), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(m_cm->graphicsFlags, kCmSolidGrey);
  // Text has no grey output switched on: its colour stays.
  EXPECT_EQ(Solid(254, 255, 255, 0), (std::array<int, 3>{254, 255, 255}));
}

TEST_F(ColorMatchTest, UnknownWhitePointLeavesColoursUnchanged) {
  Item(286, 1);
  Item(287, 3);
  ASSERT_EQ(Create(), 0);
  EXPECT_EQ(Flags(), kCmColorTemperature);
  // The flag can be set while the transform is null, so code that acts on the flag has to check
  // the pointer too.
  EXPECT_EQ(m_cm->colorTemperature, nullptr);
  EXPECT_EQ(Solid(10, 120, 230), (std::array<int, 3>{10, 120, 230}));
}

TEST_F(ColorMatchTest, SolidColourRefusals) {
  ASSERT_EQ(Create(), 0);
  DWORD cell = 0;
  BYTE c[3] = {1, 2, 3}, out[3];
  // Type 2 is refused, as the solid colours here are text (0) or graphics (1). A null context or
  // record gives the same -1.
  EXPECT_EQ(ColorMatchSolidColor(m_cm, &cell, &m_pdev, this, c, out, 1, 1, 2, FALSE), -1);
  EXPECT_EQ(ColorMatchSolidColor(m_cm, &cell, &m_pdev, nullptr, c, out, 1, 1, 1, FALSE), -1);
  EXPECT_EQ(ColorMatchSolidColor(nullptr, &cell, &m_pdev, this, c, out, 1, 1, 1, FALSE), -1);
  // 65536 is one more than 16 bits can hold. The call answers -5 but still passes the colours
  // through: copy starts as zeros, so it can equal the input only if it was written.
  std::vector<BYTE> many(65536 * 3, 7), copy(65536 * 3);
  EXPECT_EQ(ColorMatchSolidColor(m_cm, &cell, &m_pdev, this, many.data(), copy.data(), 65536, 1, 1,
                                 FALSE),
            -5);
  EXPECT_EQ(copy, many);
}

// --- Profiles and their message ----------------------------------------------------------

TEST_F(ColorMatchTest, GraphicsProfileIsLoadedAndSharedWithImages) {
  Item(286, 2);
  Item(1303, 1);
  Item(1304, 1);
  // With this item on, images take the graphics profile and need no path of their own. Both fields
  // then hold one pointer, which must be released once.
  Item(1305, 1);
  m_items->texts[1832] = Profile(pftest::iccDisplayProfile());
  ASSERT_EQ(Create(), 0);
  EXPECT_EQ(Flags(), kCmGraphicsProfile | kCmImageProfile);
  ASSERT_NE(m_cm->graphicsProfile, nullptr);
  EXPECT_EQ(m_cm->imageProfile, m_cm->graphicsProfile);
  EXPECT_EQ(m_cm->graphicsProfile->mode, kIccMatrix);
  EXPECT_TRUE(host::messageBoxes().empty());
}

TEST_F(ColorMatchTest, EmptyProfilePathMeansNoProfileAndNoMessage) {
  Item(286, 2);
  Item(1303, 1);
  // An empty text is a successful read, unlike a missing entry, which answers E_FAIL. It counts as
  // no choice, so even the profile flag stays off.
  m_items->texts[1832] = u"";
  ASSERT_EQ(Create(), 0);
  EXPECT_EQ(Flags(), 0);
  EXPECT_EQ(m_cm->graphicsProfile, nullptr);
  EXPECT_TRUE(host::messageBoxes().empty());
}

TEST_F(ColorMatchTest, FailingGraphicsProfileShowsOneMessageAndDropsBoth) {
  Item(286, 2);
  Item(1303, 1);
  Item(1304, 1);
  m_items->texts[1832] = Profile({'n', 'o', 't'}, u"broken.icc");
  // The image profile is good and has its own path, yet it is dropped along with the broken
  // graphics profile: after OK the job goes on with neither.
  m_items->texts[1833] = Profile(pftest::iccDisplayProfile(), u"image.icc");
  // The answer is queued before Create() because the message box comes up inside it.
  host::queueMessageBoxAnswer(IDOK);
  ASSERT_EQ(Create(), 0);
  ASSERT_EQ(host::messageBoxes().size(), 1u);
  const auto box = host::messageBoxes()[0];
  EXPECT_EQ(box.caption, u"Ravelline TQ7140 - Color Matching");
  EXPECT_EQ(box.text,
            u"The ICC profile broken.icc cannot be used.\r\nDocuments will be printed "
            u"without color correction.");
  EXPECT_EQ(box.style, MB_OKCANCEL | MB_ICONINFORMATION);
  EXPECT_EQ(m_cm->graphicsProfile, nullptr);
  EXPECT_EQ(m_cm->imageProfile, nullptr);
}

TEST_F(ColorMatchTest, CancelOnTheProfileMessageFailsTheJob) {
  Item(286, 2);
  Item(1304, 1);
  m_items->texts[1833] = Profile({1, 2, 3}, u"bad.icc");
  host::queueMessageBoxAnswer(IDCANCEL);
  // Cancel gives back the code of the profile that failed and leaves no record, so callers must
  // not use m_cm after a nonzero answer.
  EXPECT_EQ(Create(), kCmImageProfileFailed);
  EXPECT_EQ(m_cm, nullptr);
  EXPECT_EQ(ColorMatchShowProfileError(nullptr, nullptr, -3), -3);  // no answer queued: 0
}

TEST_F(ColorMatchTest, ProfileMessageWithoutItsStringsUsesTheBuiltInText) {
  ColorMatchSettings s{};
  s.graphicsProfilePath = u"C:\\x\\p.icc";
  host::queueMessageBoxAnswer(IDOK);
  // Without a module there are no strings to load, and the built-in text names no file. OK turns
  // the failure code into 0, which tells the caller to go on.
  EXPECT_EQ(ColorMatchShowProfileError(nullptr, &s, -3), 0);
  EXPECT_EQ(host::messageBoxes().back().text,
            u"ICC Profile cannot be used. \nDocuments will be printed without color correction.");
}

// The message has one insert; a text naming more gets empty texts for them, never what lies
// past the file name.
TEST_F(ColorMatchTest, ProfileMessageWithMoreInsertsReadsNothingPastTheFileName) {
  const std::string res =
      "QVRES 1\nSTRINGTABLE\n{\n  4089 \"Caption\"\n"
      "  4090 \"File %1, then [%2] and [%99].\"\n}\n";
  pftest::writeHostFile(u"C:\\Res\\inserts.dll", pftest::Bytes(res.begin(), res.end()));
  HMODULE module = LoadLibraryExW(u"C:\\Res\\inserts.dll", nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  ColorMatchSettings s{};
  s.imageProfilePath = u"C:\\x\\image.icc";
  host::queueMessageBoxAnswer(IDCANCEL);
  // The code also picks the path that is named: -4 goes with the image profile, -3 with the
  // graphics profile. Only the last part of the path is shown.
  EXPECT_EQ(ColorMatchShowProfileError(module, &s, -4), -4);
  EXPECT_EQ(host::messageBoxes().back().text, u"File image.icc, then [] and [].");
  FreeLibrary(module);
}

// Profiles are read from the colour folder and the driver folder only; any other path is
// refused as an unreadable profile, with its message.
TEST_F(ColorMatchTest, ProfilesOutsideTheColourAndDriverFoldersAreRefused) {
  // The folder comes back in memory the caller frees with RmFree, hence the copy. It already ends
  // in a separator, unlike the colour folder, which is why the paths below are joined differently.
  LPWSTR driverFolder = RmGetDriverDirectory(m_printer);
  ASSERT_NE(driverFolder, nullptr);
  const std::u16string driver(driverFolder);
  RmFree(driverFolder);
  const std::u16string colour = host::colorDirectory();
  struct Case {
    std::u16string path;
    bool loads;
  };
  // The accepted rows show that subfolders count and that letter case does not. The refused ones
  // cover shares, devices, climbing out with "..", a folder that merely begins with the colour
  // folder's name, a stream name and a path without a folder.
  const Case cases[] = {
      {colour + u"\\good.icc", true},
      {colour + u"\\Vendor\\good.icc", true},
      {driver + u"good.icc", true},
      {u"C:\\WINDOWS\\system32\\SPOOL\\drivers\\color\\good.icc", true},
      {u"C:\\Profiles\\good.icc", false},
      {u"\\\\server\\share\\good.icc", false},
      {u"//server/share/good.icc", false},
      {u"//./pipe/good.icc", false},
      {colour + u"/../../good.icc", false},
      {colour + u"\\..\\..\\..\\..\\..\\Profiles\\good.icc", false},
      {colour + u"\\...\\good.icc", false},
      {colour + u"x\\good.icc", false},
      {colour + u"\\good.icc:stream", false},
      {u"good.icc", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    // A good profile lies in C:\Profiles as well, so a refusal there comes from the path rule and
    // not from a missing file.
    for (const std::u16string& folder :
         {colour + u"\\", colour + u"\\Vendor\\", driver, std::u16string(u"C:\\Profiles\\")})
      pftest::writeHostFile(folder + u"good.icc", pftest::iccDisplayProfile());
    // Boxes of the case before would otherwise be counted in this one's check.
    host::clearMessageBoxes();
    Item(286, 2);
    Item(1303, 1);
    m_items->texts[1832] = c.path;
    host::queueMessageBoxAnswer(IDOK);
    ASSERT_EQ(Create(), 0);
    EXPECT_EQ(m_cm->graphicsProfile != nullptr, c.loads);
    EXPECT_EQ(host::messageBoxes().size(), c.loads ? 0u : 1u);
  }
}

TEST_F(ColorMatchTest, ProfilePathTooLongForTheAnsiBufferIsRefused) {
  Item(286, 2);
  Item(1303, 1);
  // A path of 265 characters: cut to the buffer it would name "...\\disp", another file.
  const std::u16string folder(250, u'a');
  // Length: 3 for the drive, 250 for the folder and 12 for the separator and file name, 265
  // together.
  const std::u16string path = u"C:\\" + folder + u"\\display.icc";
  pftest::writeHostFile(path, pftest::iccDisplayProfile());
  pftest::writeHostFile(path.substr(0, 257), pftest::iccDisplayProfile());
  m_items->texts[1832] = path;
  host::queueMessageBoxAnswer(IDOK);
  ASSERT_EQ(Create(), 0);
  EXPECT_EQ(m_cm->graphicsProfile, nullptr);
  EXPECT_EQ(host::messageBoxes().size(), 1u);
}

// --- The colour-conversion library ---------------------------------------------------------

TEST_F(ColorMatchTest, LibraryIsLoadedFromTheDriverFolderWithItsDataFile) {
  Item(291, 1);
  ASSERT_EQ(Create(), 0);
  EXPECT_EQ(m_cm->libraryHandle, host::kelmLibrary().handle);
  EXPECT_EQ(host::kelmLibrary().dataPath, rendertest::driverFile(u"kelm.dll"));
  ColorMatchDestroy(m_cm);
  // The context holds its own copy of the pointer, which would otherwise still name the destroyed
  // record.
  m_pdev.colorMatch = nullptr;
  EXPECT_EQ(host::kelmCallNames(),
            (std::vector<std::string>{"Kelm_LoadKelm32", "Kelm_DeleteParam32", "Kelm_FreeKelm32"}));
  // Destroying the record also gives back the module: its load count returns to zero.
  EXPECT_EQ(host::moduleLoadCount(u"kelmif.dll"), 0);
}

TEST_F(ColorMatchTest, LibraryWithAMissingExportIsLeftOut) {
  host::kelmLibrary().missingExports = {"Kelm_ColorConvert32"};
  // SetUp() has already installed a complete library; it is installed again with the export left
  // out. Creation still succeeds, and not even the load function of the incomplete library is
  // called.
  host::installKelmLibrary();
  Item(291, 1);
  ASSERT_EQ(Create(), 0);
  EXPECT_EQ(m_cm->libraryHandle, 0u);
  EXPECT_EQ(m_cm->libraryModule, nullptr);
  EXPECT_TRUE(host::kelmCallNames().empty());
}

TEST_F(ColorMatchTest, LibraryNameMustBeAPlainFileOfTheDriverFolder) {
  for (const char* name : {"..\\\\kelmif.dll", "C:\\\\Temp\\\\kelmif.dll", "sub/kelmif.dll"}) {
    // A working library lies in C:\Temp, so a name that was followed there would load and show up
    // as a non-null module.
    host::installKelmLibrary(u"kelmif.dll", u"C:\\Temp");
    Start(true, (std::string("*RMKelmIFDLL: \"") + name + "\"\n").c_str());
    // After Start() the item manager is put in again. Its maps are empty, so item 293 has to be
    // set once more along with 291.
    auto manager = std::make_unique<ItemDdm>();
    m_items = manager.get();
    manager->SetPublicDevmode(m_devobj.pPublicDM);
    manager->SetDeviceDescription(m_desc.get());
    manager->SetCoreHelperUni(m_core);
    manager->SetPrinterHandle(m_printer);
    manager->Initialize(false);
    m_object->m_manager = std::move(manager);
    Item(293, 2);
    Item(291, 1);
    LPWSTR seen = nullptr;
    ASSERT_EQ(Qvpf::RmGetLibraryFileName(&m_pdev, Qvpf::kRmLibraryKelmIF, &seen), 0);
    // Makes sure the odd name really reached the driver. If the default name were still in use,
    // the null module below would prove nothing about the path.
    EXPECT_NE(std::u16string(seen), u"kelmif.dll");  // the description's name is in force
    GlobalFree(seen);
    ASSERT_EQ(Create(), 0) << name;
    EXPECT_EQ(m_cm->libraryModule, nullptr) << name;
  }
}

TEST_F(ColorMatchTest, BatchProtocolRunsThroughTheLibrary) {
  LibraryJob();
  QueueBand(4, 2, {10, 20, 30});
  QueueBand(4, 3, {40, 50, 60});
  ASSERT_EQ(ColorMatchConvertBands(m_cm, &m_list, &m_pdev, 1), 0);
  // The library works in two passes: each band is announced between Begin and End, and only then
  // is each converted. That is why bands are held back in a list instead of being converted as
  // they arrive.
  EXPECT_EQ(host::kelmCallNames(),
            (std::vector<std::string>{"Kelm_CreateParam_Begin32", "Kelm_CreateParam32",
                                      "Kelm_CreateParam32", "Kelm_CreateParam_End32",
                                      "Kelm_ColorConvert32", "Kelm_ColorConvert32",
                                      "Kelm_DeleteParam32"}));
  const auto& calls = host::kelmLibrary().calls;
  for (const auto& c : calls) EXPECT_EQ(c.handle, host::kelmLibrary().handle) << c.name;
  EXPECT_EQ(calls[0].args, (std::vector<uint64_t>{1, 1}));  // batch mode byte, then 1
  EXPECT_EQ(calls[0].context, &m_pdev);
  // Index 2 is the second band's announcement: width, height and the three bytes of its first
  // pixel, blue first.
  EXPECT_EQ(calls[2].args, (std::vector<uint64_t>{4, 3, 40, 50, 60}));
  // The stand-in inverts: 255 - v, red first here.
  EXPECT_EQ(BandPixel(0), (std::array<int, 3>{225, 235, 245}));
  EXPECT_EQ(BandPixel(1), (std::array<int, 3>{195, 205, 215}));
}

TEST_F(ColorMatchTest, EndAnsweringOneLeavesOnlyTheImageMatrix) {
  Item(273, 4);
  Item(274, 40);  // brightness + 20 for every type
  LibraryJob();
  m_cm->bitmapFlags = kCmBmpLibrary | kCmBmpAdjust;
  // An answer of 1 from End is not an error: it means there is nothing for the library to convert.
  // The convert calls are skipped, the parameters are still deleted, and the flag is cleared.
  host::kelmLibrary().answers["Kelm_CreateParam_End32"] = {1};
  QueueBand(2, 2, {10, 20, 30});
  ASSERT_EQ(ColorMatchConvertBands(m_cm, &m_list, &m_pdev, 1), 0);
  EXPECT_EQ(host::kelmCallNames(),
            (std::vector<std::string>{"Kelm_CreateParam_Begin32", "Kelm_CreateParam32",
                                      "Kelm_CreateParam_End32", "Kelm_DeleteParam32"}));
  // The fill read red first is 30, 20, 10, and the matrix adds 20 to each.
  EXPECT_EQ(BandPixel(0), (std::array<int, 3>{50, 40, 30}));
  EXPECT_EQ(m_cm->bitmapFlags & kCmBmpLibrary, 0);
}

struct LibraryErrorCase {
  const char* name;
  const char* failing;
};
constexpr LibraryErrorCase kLibraryErrors[] = {
    {"Begin", "Kelm_CreateParam_Begin32"},
    {"CreateParam", "Kelm_CreateParam32"},
    {"End", "Kelm_CreateParam_End32"},
    {"ColorConvert", "Kelm_ColorConvert32"},
};

class ColorMatchLibraryErrorTest : public ColorMatchTest,
                                   public ::testing::WithParamInterface<LibraryErrorCase> {};

// A library error no longer loses the batch: the bands are converted without the library
// and are still there to be written.
TEST_P(ColorMatchLibraryErrorTest, BandsAreKeptAndConvertedWithoutTheLibrary) {
  Item(273, 4);
  Item(274, 40);
  LibraryJob();
  m_cm->bitmapFlags = kCmBmpLibrary | kCmBmpAdjust;
  // 5 stands for an error here. Unlike the 1 that End may answer, it counts as a failure in any of
  // the four calls, but the conversion as a whole still answers 0.
  host::kelmLibrary().answers[GetParam().failing] = {5};
  QueueBand(2, 1, {10, 20, 30});
  EXPECT_EQ(ColorMatchConvertBands(m_cm, &m_list, &m_pdev, 1), 0);
  ASSERT_NE(m_list.first, nullptr);
  EXPECT_EQ(BandPixel(0), (std::array<int, 3>{50, 40, 30}));  // the matrix alone
  const auto names = host::kelmCallNames();
  // Delete pairs with a Begin that succeeded. When Begin itself fails no batch is open, so there
  // must be no Delete; a failure later on still has to end the batch.
  const bool began = std::string(GetParam().failing) != "Kelm_CreateParam_Begin32";
  EXPECT_EQ(!names.empty() && names.back() == "Kelm_DeleteParam32", began);
}
INSTANTIATE_TEST_SUITE_P(Kelm, ColorMatchLibraryErrorTest, ::testing::ValuesIn(kLibraryErrors),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ColorMatchTest, WithoutTheLibrarySwitchTheBandsSkipTheLibrary) {
  LibraryJob();
  QueueBand(2, 1, {1, 2, 3});
  // The last argument switches the library for this call. With 0 it is left alone even though the
  // record's bitmap flag asks for it, and the pixels stay as they were.
  ASSERT_EQ(ColorMatchConvertBands(m_cm, &m_list, &m_pdev, 0), 0);
  EXPECT_TRUE(host::kelmCallNames().empty());
  EXPECT_EQ(BandPixel(0), (std::array<int, 3>{3, 2, 1}));
}

TEST_F(ColorMatchTest, BandsWithoutPixelsOrRecordAreRefused) {
  LibraryJob();
  EXPECT_EQ(ColorMatchConvertBands(m_cm, &m_list, &m_pdev, 1), 0);  // no band: nothing to do
  EXPECT_TRUE(host::kelmCallNames().empty());
  QueueBand(2, 1, {1, 2, 3});
  EXPECT_EQ(ColorMatchConvertBands(nullptr, &m_list, &m_pdev, 1), -1);
  EXPECT_EQ(ColorMatchConvertBands(m_cm, nullptr, &m_pdev, 1), -1);
  GlobalFree(m_list.first->pixels);
  // Set to null after the free, both to give the conversion a band without pixels and to keep
  // FreeBands() from freeing the handle twice.
  m_list.first->pixels = nullptr;
  EXPECT_EQ(ColorMatchConvertBands(m_cm, &m_list, &m_pdev, 1), -1);
  EXPECT_EQ(host::kelmCallNames().back(), "Kelm_DeleteParam32");  // the batch is still ended
}

TEST_F(ColorMatchTest, BatchTrackerFollowsSizes) {
  BandList l{};
  // The answers: 6 starts a batch, 7 continues it, 8 means the bitmap cannot be batched and any
  // batch is over.
  EXPECT_EQ(ColorMatchTrackBitmap(&l, 100, 50, 24, 2, 0xCC), 6);
  EXPECT_EQ(ColorMatchTrackBitmap(&l, 100, 50, 24, 2, 0xCC), 7);
  EXPECT_EQ(ColorMatchTrackBitmap(&l, 120, 50, 24, 2, 0xCC), 7);  // same height: width dropped
  // A width of 0 records that the batch has mixed widths. From then on the height and depth
  // decide, so 300 is accepted next.
  EXPECT_EQ(l.batchWidth, 0u);
  EXPECT_EQ(ColorMatchTrackBitmap(&l, 300, 50, 24, 2, 0xCC), 7);
  EXPECT_EQ(ColorMatchTrackBitmap(&l, 300, 60, 24, 2, 0xCC), 6);  // new height: new batch
  EXPECT_EQ(ColorMatchTrackBitmap(&l, 300, 60, 32, 2, 0xCC), 6);  // new depth
  // Depths of 24 and 32 can be batched, 8 cannot. The two calls after this one keep the depth at
  // 24 and are turned down for their raster operation and format instead.
  EXPECT_EQ(ColorMatchTrackBitmap(&l, 300, 60, 8, 2, 0xCC), 8);
  EXPECT_EQ(l.batchState, 0u);
  EXPECT_EQ(ColorMatchTrackBitmap(&l, 300, 60, 24, 2, 0x66), 8);
  EXPECT_EQ(ColorMatchTrackBitmap(&l, 300, 60, 24, 1, 0xCC), 8);
}

TEST_F(ColorMatchTest, PrepareBitmapStartsContinuesAndEndsBatches) {
  Item(291, 1);
  ASSERT_EQ(Create(), 0);
  m_pdev.bandList = &m_list;
  // Three bytes stand in for whole images, so these calls rely on the preparation not reading the
  // pixels.
  const BYTE px[3] = {};
  ColorMatchPrepareBitmap(m_cm, &m_list, &m_pdev, &m_pdev, px, 64, 32, 24, 2, 0xCC);
  EXPECT_EQ(m_cm->bitmapFlags, kCmBmpLibrary);
  EXPECT_EQ(m_cm->batchMode, 1);
  ColorMatchPrepareBitmap(m_cm, &m_list, &m_pdev, &m_pdev, px, 64, 32, 24, 2, 0xCC);
  EXPECT_EQ(m_cm->bitmapFlags, kCmBmpLibrary);
  // Preparing a bitmap does not queue it; the test adds the bands itself, as the count of 2
  // further down confirms.
  QueueBand(64, 32, {1, 2, 3});
  QueueBand(64, 32, {1, 2, 3});
  // Another width of the same height continues the batch.
  ColorMatchPrepareBitmap(m_cm, &m_list, &m_pdev, &m_pdev, px, 80, 32, 24, 2, 0xCC);
  EXPECT_EQ(m_cm->bitmapFlags, kCmBmpLibrary);
  EXPECT_EQ(m_list.count, 2);
  QueueBand(80, 32, {1, 2, 3});
  host::kelmLibrary().calls.clear();
  // An 8-bit image ends it: the three pending bands are converted in one library batch.
  ColorMatchPrepareBitmap(m_cm, &m_list, &m_pdev, &m_pdev, px, 80, 32, 8, 2, 0xCC);
  // The pending bands belong to the old batch and are converted with its flags before these are
  // reset for the 8-bit image. The converted bands then leave the list.
  EXPECT_EQ(m_cm->bitmapFlags, 0);
  const auto names = host::kelmCallNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "Kelm_CreateParam32"), 3);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Kelm_CreateParam_Begin32"), 1);
  EXPECT_EQ(m_list.first, nullptr);
}

TEST_F(ColorMatchTest, PrepareBitmapAddsGreyAndSimulation) {
  m_pdev.colorSimulationMode = 2;
  ASSERT_EQ(Create(), 0);
  m_pdev.bandList = &m_list;
  const BYTE px[3] = {};
  ColorMatchPrepareBitmap(m_cm, &m_list, &m_pdev, &m_pdev, px, 8, 8, 24, 2, 0xCC);
  EXPECT_EQ(m_cm->bitmapFlags, kCmBmpSimulation);
  // Set after Create() and without a new one: black and white is read for each bitmap, so the grey
  // stage follows the current setting.
  Item(270, 1);
  ColorMatchPrepareBitmap(m_cm, &m_list, &m_pdev, &m_pdev, px, 8, 8, 24, 2, 0xCC);
  EXPECT_EQ(m_cm->bitmapFlags, kCmBmpSimulation | kCmBmpGrey);
}

// --- Images through ColorMatchConvertPixels ---------------------------------------------------

TEST_F(ColorMatchTest, ConvertPixelsByFormat) {
  ASSERT_EQ(Create(), 0);
  const BYTE px[6] = {1, 2, 3, 4, 5, 6};
  BYTE out[6] = {}, pal[6] = {};
  EXPECT_EQ(
      ColorMatchConvertPixels(&m_pdev, m_cm, px, out, 2, 1, nullptr, nullptr, 0, 4, 24, FALSE), 1);
  EXPECT_EQ(std::memcmp(out, px, 6), 0);
  EXPECT_EQ(
      ColorMatchConvertPixels(&m_pdev, m_cm, px, out, 2, 1, nullptr, nullptr, 0, 4, 16, FALSE), -1);
  // An 8-bit image cannot be converted without its palette.
  EXPECT_EQ(ColorMatchConvertPixels(&m_pdev, m_cm, px, out, 2, 1, nullptr, nullptr, 0, 3, 8, FALSE),
            -1);
  EXPECT_EQ(
      ColorMatchConvertPixels(&m_pdev, m_cm, px, out, 70000, 1, nullptr, nullptr, 0, 4, 24, FALSE),
      -5);
  // A palette with the black-and-white note: one grey byte an entry.
  const BYTE palette[6] = {0, 0, 0, 255, 255, 255};
  // The answer 2 marks grey output. The palette result is then packed, so the second entry is at
  // pal[1] and not at pal[3].
  EXPECT_EQ(ColorMatchConvertPixels(&m_pdev, m_cm, px, out, 2, 1, palette, pal, 2, 11, 1, TRUE), 2);
  EXPECT_EQ(pal[0], 0);
  EXPECT_EQ(pal[1], 255);
}

TEST_F(ColorMatchTest, ConvertPixelsRunsTheStagesInOrder) {
  Item(273, 4);
  Item(274, 40);  // + 20
  Item(286, 1);
  Item(287, 1);  // 6500 K
  Item(288, 0);  // gamma 1.0
  ASSERT_EQ(Create(), 0);
  // Set by hand, as no bitmap is prepared here. Create() must have built the matrix and the
  // transform for these flags.
  m_cm->bitmapFlags = kCmBmpAdjust | kCmBmpColorTemperature | kCmBmpGrey;
  const BYTE px[3] = {255, 255, 255};
  BYTE out[3] = {};
  // White through 6500 K stays white (rows of the sRGB pair sum to about 1), + 20 clamps.
  EXPECT_EQ(
      ColorMatchConvertPixels(&m_pdev, m_cm, px, out, 1, 1, nullptr, nullptr, 0, 4, 24, FALSE), 2);
  EXPECT_EQ(out[0], 255);
  const BYTE dark[3] = {0, 0, 0};
  m_cm->bitmapFlags = kCmBmpAdjust | kCmBmpColorTemperature;
  ColorMatchConvertPixels(&m_pdev, m_cm, dark, out, 1, 1, nullptr, nullptr, 0, 4, 24, FALSE);
  EXPECT_EQ(out[0], 20);  // the temperature before the matrix: black stays 0, then + 20
}

// Temperature before the matrix: 9300 K keeps only white white, so brightening first
// would give white.
TEST_F(ColorMatchTest, ImageStagesRunTemperatureBeforeTheMatrix) {
  Item(273, 4);
  Item(274, 40);  // + 20
  Item(286, 1);
  Item(287, 2);  // 9300 K
  Item(288, 0);
  ASSERT_EQ(Create(), 0);
  // 235 + 20 is exactly 255, so with the matrix first the transform would receive pure white and
  // leave it white. This value makes the two orders give different results.
  const BYTE px[3] = {235, 235, 235};
  BYTE cooled[3], expected[3], out[3];
  // The expected pixel is built from the same two steps in the required order, so the test checks
  // the sequence and not particular colour values.
  IccApplyTransform(m_cm->colorTemperature, px, cooled, 1);
  ColorMatchApplyAdjust(m_cm->imageAdjust, cooled, expected, 1);
  m_cm->bitmapFlags = kCmBmpAdjust | kCmBmpColorTemperature;
  ASSERT_EQ(
      ColorMatchConvertPixels(&m_pdev, m_cm, px, out, 1, 1, nullptr, nullptr, 0, 4, 24, FALSE), 1);
  EXPECT_EQ(std::memcmp(out, expected, 3), 0);
  EXPECT_LT(out[2], 255);  // red: not the white of the other order
}

TEST_F(ColorMatchTest, CancelOnTheGraphicsProfileMessageAnswersItsCode) {
  Item(286, 2);
  Item(1303, 1);
  m_items->texts[1832] = Profile({1, 2, 3}, u"bad.icc");
  host::queueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(Create(), kCmGraphicsProfileFailed);
  EXPECT_EQ(m_cm, nullptr);
}

TEST_F(ColorMatchTest, SimulationTableInterpolatesBetweenNodes) {
  m_pdev.colorSimulationMode = 2;
  ASSERT_EQ(Create(), 0);
  const WORD* grid = m_cm->simulation->grid;
  // A grid node: 255 x 257 = 65535 gives node 15 with fraction 4095, (0,0,16) sits at node 1.
  const BYTE in[6] = {16, 0, 0, 0, 0, 0};
  BYTE out[6];
  ColorMatchApplyTable(grid, in, out, 2);
  // Blue 16 x 257 = 4112: node 1 with fraction 16 (of 4096) - close to node [0][0][1].
  const BYTE* t = ColorMatchSimulationTable(0, 2);
  // Pixels are blue first but table nodes red first, so out[0] is compared with the node's third
  // byte. The fraction 16 / 4096 moves the value by less than one step towards the next node,
  // hence the tolerance of 1.
  EXPECT_NEAR(out[0], t[5], 1);
  EXPECT_EQ(out[3], 0);
  EXPECT_EQ(out[5], 0);
}

}  // namespace
