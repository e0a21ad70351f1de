// tests/twain/capability_records_test.cpp - records the device library answers in place
// of the source's (other types and containers, broken records), the application's
// containers read within their blocks, the side effects of a change and the dialog told of
// it, the colour mode, the capability names, and random containers for MSG_SET

#include "support/twain_caps.h"

#include "qvtwain/capability_msg.h"
#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/twain_names.h"
#include "host/messagebox.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using twaintest::Bytes;
using twaintest::operator+;
using twaintest::CapabilityTest;
using twaintest::FIX;
using twaintest::U16;
using twaintest::U32;
using twaintest::Zeros;

// Copies each value in its native byte layout and width, the form the scripted records hold. Three
// uint16_t values give 6 bytes and three doubles give 24, so T has to match the item type the
// record declares.
template <typename T>
Bytes storedBytes(std::initializer_list<T> values) {
  Bytes out;
  for (T v : values) {
    uint8_t b[sizeof(T)];
    std::memcpy(b, &v, sizeof v);
    out.insert(out.end(), b, b + sizeof b);
  }
  return out;
}

// The bytes after the string stay zero, so "Alpha" in 34 bytes is followed by 29 zeros. The string
// has to be shorter than size, or the copy would leave no terminator or run past the buffer.
Bytes text(const char* s, size_t size) {
  Bytes b(size, 0);
  std::memcpy(b.data(), s, std::strlen(s));
  return b;
}

// The default comes before the current value in the argument list. Fields not set here, such as
// currentCount, keep what the script struct starts with, so a case that needs another value
// changes the returned record.
host::TwainCapRecordScript scripted(TW_UINT16 cap, TW_UINT16 type, TW_UINT16 container,
                                    TW_UINT32 count, Bytes values, Bytes def, Bytes current) {
  host::TwainCapRecordScript r;
  r.cap = cap;
  r.itemType = type;
  r.getContainer = container;
  r.valueCount = count;
  r.values = std::move(values);
  r.defaultValue = std::move(def);
  r.currentValue = std::move(current);
  return r;
}

class ReplacedRecordTest : public CapabilityTest {
 protected:
  // Records are queued before openAs(), because the open already works on them: it makes the
  // record's default the current value.
  void replace(host::TwainCapRecordScript r) {
    host::twainOutside().device.replacedRecords.push_back(std::move(r));
  }
};

TEST_F(ReplacedRecordTest, BrightnessAsAnEnumerationOfUint16) {
  replace(scripted(ICAP_BRIGHTNESS, TWTY_UINT16, TWON_ENUMERATION, 3,
                   storedBytes<uint16_t>({10, 20, 30}), storedBytes<uint16_t>({20}),
                   storedBytes<uint16_t>({30})));
  openAs();
  Bytes got;
  ASSERT_EQ(ask(MSG_GET, ICAP_BRIGHTNESS, &got), TWRC_SUCCESS);
  // The open made the default (20, the second value) current.
  EXPECT_EQ(got, U16(TWTY_UINT16) + U32(3) + U32(1) + U32(1) + U16(10) + U16(20) + U16(30));
  EXPECT_EQ(set(ICAP_BRIGHTNESS, U16(TWTY_UINT16) + U32(30)), TWRC_SUCCESS);
  // 25 lies between two listed values, but an enumeration takes only its own items, so it is
  // refused and the 30 set before it stays current.
  EXPECT_EQ(set(ICAP_BRIGHTNESS, U16(TWTY_UINT16) + U32(25)), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BADVALUE);
  ASSERT_EQ(ask(MSG_GETCURRENT, ICAP_BRIGHTNESS, &got), TWRC_SUCCESS);
  // A one-value reply is 6 bytes plus the size of the item. For a 2-byte item that is 8: the type,
  // the value widened to 32 bits, and two zero bytes.
  EXPECT_EQ(got, U16(TWTY_UINT16) + U32(30) + Zeros(2));
  ASSERT_EQ(ask(MSG_GET, ICAP_BRIGHTNESS, &got), TWRC_SUCCESS);
  // Bytes 6 to 13 hold the current index and then the default index, after the 2-byte type and the
  // 4-byte count. Now 30 is current (index 2) and 20 is still the default (index 1).
  EXPECT_EQ(Bytes(got.begin() + 6, got.begin() + 14), U32(2) + U32(1));
}

TEST_F(ReplacedRecordTest, Fix32EnumerationIndicesCompareWholeValues) {
  // 150.0 and 300.0 share their low four bytes: only the whole double tells them apart.
  replace(scripted(ICAP_ROTATION, TWTY_FIX32, TWON_ENUMERATION, 2, storedBytes<double>({150, 300}),
                   storedBytes<double>({300}), storedBytes<double>({300})));
  openAs();
  Bytes got;
  ASSERT_EQ(ask(MSG_GET, ICAP_ROTATION, &got), TWRC_SUCCESS);
  // Default and current are both 300, so both indices are 1. If only the low halves were compared,
  // 150 would match first and give 0.
  EXPECT_EQ(got, U16(TWTY_FIX32) + U32(2) + U32(1) + U32(1) + FIX(150, 0) + FIX(300, 0));
  EXPECT_EQ(set(ICAP_ROTATION, U16(TWTY_FIX32) + FIX(150, 0)), TWRC_SUCCESS);
  EXPECT_EQ(set(ICAP_ROTATION, U16(TWTY_FIX32) + FIX(200, 0)), TWRC_FAILURE);
  ASSERT_EQ(ask(MSG_GET, ICAP_ROTATION, &got), TWRC_SUCCESS);
  // The accepted 150 moved the current index to 0. The refused 200 left it there, and the default
  // index is still 1.
  EXPECT_EQ(Bytes(got.begin() + 6, got.begin() + 14), U32(0) + U32(1));
}

// The same byte, 0xFE, is stored under a signed and an unsigned type. As TWTY_INT8 it is -2 and
// fills the upper bytes with 0xFF; as TWTY_UINT8 it is 254 and fills them with zeros.
TEST_F(ReplacedRecordTest, SignedItemsAreWidenedWithTheirSign) {
  replace(scripted(ICAP_CONTRAST, TWTY_INT8, TWON_ONEVALUE, 1, storedBytes<int8_t>({-2}),
                   storedBytes<int8_t>({-2}), storedBytes<int8_t>({-2})));
  replace(scripted(ICAP_THRESHOLD, TWTY_UINT8, TWON_ONEVALUE, 1, storedBytes<uint8_t>({0xFE}),
                   storedBytes<uint8_t>({0xFE}), storedBytes<uint8_t>({0xFE})));
  openAs();
  Bytes got;
  ASSERT_EQ(ask(MSG_GET, ICAP_CONTRAST, &got), TWRC_SUCCESS);
  EXPECT_EQ(got, (Bytes{0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}));  // 6 + 1 bytes
  ASSERT_EQ(ask(MSG_GET, ICAP_THRESHOLD, &got), TWRC_SUCCESS);
  EXPECT_EQ(got, (Bytes{0x03, 0x00, 0xFE, 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(ReplacedRecordTest, FramesAreSentLeftTopRightBottom) {
  // Stored top, left, right, bottom.
  Bytes frame = storedBytes<double>({1.0, 0.5, 8.5, 11.0});
  // One frame serves as the value list, the default and the current value. Its four numbers all
  // differ, so any swapped pair of edges shows in the reply.
  replace(scripted(ICAP_ROTATION, TWTY_FRAME, TWON_ARRAY, 1, frame, frame, frame));
  openAs();
  Bytes got;
  ASSERT_EQ(ask(MSG_GET, ICAP_ROTATION, &got), TWRC_SUCCESS);
  // An array reply has only the type and count before its items, with no indices. The stored 1.0,
  // 0.5, 8.5, 11.0 go out as left 0.5, top 1, right 8.5, bottom 11, and a half is the fraction
  // 0x8000.
  EXPECT_EQ(got,
            U16(TWTY_FRAME) + U32(1) + FIX(0, 0x8000) + FIX(1, 0) + FIX(8, 0x8000) + FIX(11, 0));
  ASSERT_EQ(ask(MSG_GETCURRENT, ICAP_ROTATION, &got), TWRC_SUCCESS);
  EXPECT_EQ(got, U16(TWTY_FRAME) + FIX(0, 0x8000) + FIX(1, 0) + FIX(8, 0x8000) + FIX(11, 0) +
                     Zeros(4));  // 6 + 16 bytes
}

TEST_F(ReplacedRecordTest, StringsCompareWithoutCaseAndAreReadWithinTheBlock) {
  Bytes names = text("Alpha", 34) + text("Beta", 34);
  replace(scripted(0x1000, TWTY_STR32, TWON_ENUMERATION, 2, names, text("Alpha", 34),
                   text("Alpha", 34)));  // CAP_AUTHOR
  openAs();
  Bytes got;
  ASSERT_EQ(ask(MSG_GET, 0x1000, &got), TWRC_SUCCESS);
  EXPECT_EQ(got, U16(TWTY_STR32) + U32(2) + U32(0) + U32(0) + names);
  // The match with "Beta" ignores case, but the current value keeps the application's spelling:
  // the next read returns "bETA", not the list's text.
  EXPECT_EQ(set(0x1000, U16(TWTY_STR32) + text("bETA", 34)), TWRC_SUCCESS);
  ASSERT_EQ(ask(MSG_GETCURRENT, 0x1000, &got), TWRC_SUCCESS);
  EXPECT_EQ(got, U16(TWTY_STR32) + text("bETA", 34) + Zeros(4));
  // A text that does not end inside the application's block.
  EXPECT_EQ(set(0x1000, U16(TWTY_STR32) + Bytes{'B', 'e', 't', 'a'}), TWRC_FAILURE);
  // The four letters match the start of a listed name. They are refused because no terminator lies
  // inside the block; the 6-byte text below is far shorter than 34 bytes but has one.
  EXPECT_EQ(condition(), TWCC_BADVALUE);
  // One that ends there is read.
  EXPECT_EQ(set(0x1000, U16(TWTY_STR32) + Bytes{'a', 'l', 'p', 'h', 'a', 0}), TWRC_SUCCESS);
}

struct BrokenCase {
  // Becomes the suffix of the test's name, so GoogleTest needs it to be unique and made of
  // letters, digits or underscores.
  const char* name;
  host::TwainCapRecordScript record;
};

// Each case spoils one property of a record for ICAP_CONTRAST, so a failure points at a single
// check. The range triple is minimum -1000, maximum 1000 and step 200.
std::vector<BrokenCase> brokenCases() {
  Bytes range = storedBytes<double>({-1000, 1000, 200});
  Bytes zero = storedBytes<double>({0});
  auto r = [&](TW_UINT16 container, TW_UINT32 count, Bytes values, Bytes def, Bytes cur) {
    return scripted(ICAP_CONTRAST, TWTY_FIX32, container, count, values, def, cur);
  };
  // RangeOfTwo declares one value fewer than the triple a range needs. HugeCount has only 24 bytes
  // behind it, and its count times 8 bytes a double no longer fits in 32 bits. NoValues has bytes
  // but declares none.
  std::vector<BrokenCase> cases = {
      {"NullValues", r(TWON_RANGE, 3, {}, zero, zero)},
      {"NullDefault", r(TWON_RANGE, 3, range, {}, zero)},
      {"NullCurrent", r(TWON_RANGE, 3, range, zero, {})},
      {"RangeOfTwo", r(TWON_RANGE, 2, range, zero, zero)},
      {"HugeCount", r(TWON_ENUMERATION, 0x7FFFFFFF, range, zero, zero)},
      {"NoValues", r(TWON_ENUMERATION, 0, range, zero, zero)},
  };
  // Built as a plausible single value first, so that the item type is the only thing wrong with
  // it.
  auto unknownType = r(TWON_ONEVALUE, 1, zero, zero, zero);
  unknownType.itemType = 0x77;
  cases.push_back({"UnknownItemType", unknownType});
  auto noCurrent = r(TWON_ONEVALUE, 1, zero, zero, zero);
  noCurrent.currentCount = 0;
  cases.push_back({"CurrentCountZero", noCurrent});
  return cases;
}

class BrokenRecordTest : public ReplacedRecordTest,
                         public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenRecordTest, IsAnsweredBummerInsteadOfRead) {
  replace(GetParam().record);
  openAs();
  // All four messages need the record's values, so each must fail without handing out a container.
  // The condition is read straight after each call, so that it belongs to that call.
  for (TW_UINT16 msg : {MSG_GET, MSG_GETCURRENT, MSG_GETDEFAULT, MSG_RESET}) {
    Bytes got;
    EXPECT_EQ(ask(msg, ICAP_CONTRAST, &got), TWRC_FAILURE) << msg;
    EXPECT_EQ(condition(), TWCC_BUMMER) << msg;
    EXPECT_TRUE(got.empty());
  }
  // Zero lies inside the -1000 to 1000 range most of these records carry. The answer is
  // TWCC_BUMMER and not TWCC_BADVALUE, which puts the blame on the record instead of the
  // application's value.
  EXPECT_EQ(set(ICAP_CONTRAST, U16(TWTY_FIX32) + FIX(0, 0)), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BUMMER);
  // What the record says of itself is still answered.
  Bytes got;
  EXPECT_EQ(ask(MSG_QUERYSUPPORT, ICAP_CONTRAST, &got), TWRC_SUCCESS);
  EXPECT_EQ(got, U16(TWTY_UINT32) + U32(0x1F) + Zeros(4));
}

INSTANTIATE_TEST_SUITE_P(Records, BrokenRecordTest, ::testing::ValuesIn(brokenCases()),
                         [](const auto& i) { return std::string(i.param.name); });

struct ContainerCase {
  const char* name;
  TW_UINT16 conType;
  Bytes block;
};

// Each block differs from a TWTY_FIX32 one-value container in one respect. HalfAnItem has 2 of the
// item's 4 bytes. OtherItemType has the right size, so only the type can refuse it. Range has room
// for all five 4-byte fields, so it is not refused for being short.
std::vector<ContainerCase> badContainers() {
  return {
      {"Empty", TWON_ONEVALUE, {}},
      {"ItemTypeOnly", TWON_ONEVALUE, U16(TWTY_FIX32)},
      {"HalfAnItem", TWON_ONEVALUE, U16(TWTY_FIX32) + U16(200)},
      {"OtherItemType", TWON_ONEVALUE, U16(TWTY_INT32) + U32(200)},
      {"Range", TWON_RANGE, U16(TWTY_FIX32) + Zeros(20)},
      {"Array", TWON_ARRAY, U16(TWTY_FIX32) + U32(1) + FIX(200, 0)},
      {"UnknownContainer", 9, U16(TWTY_FIX32) + FIX(200, 0)},
  };
}

class ApplicationContainerTest : public CapabilityTest,
                                 public ::testing::WithParamInterface<ContainerCase> {};

TEST_P(ApplicationContainerTest, IsReadOnlyWithinItsBlock) {
  openAs();
  EXPECT_EQ(set(ICAP_BRIGHTNESS, GetParam().block, GetParam().conType), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BADVALUE);
  // Several of the blocks carry 200, so a value taken in spite of the failure code would show
  // here.
  EXPECT_EQ(ds().Brightness, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Containers, ApplicationContainerTest, ::testing::ValuesIn(badContainers()),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(CapabilityTest, NullCapabilityAndUnknownHandleAreBadValues) {
  openAs();
  EXPECT_EQ(DsEntry(&app_, DG_CONTROL, DAT_CAPABILITY, MSG_GET, nullptr), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BADVALUE);
  // The handle is a made-up number that no allocation in this test returned. The capability and
  // container type are valid, so the refusal has to come from the handle.
  TW_CAPABILITY cap{ICAP_BRIGHTNESS, TWON_ONEVALUE, reinterpret_cast<HANDLE>(0x1234)};
  EXPECT_EQ(DsEntry(&app_, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BADVALUE);
}

TEST_F(CapabilityTest, RefusedSetsTraceTheirReason) {
  openAs();
  set(ICAP_BRIGHTNESS, U16(TWTY_FIX32) + FIX(200, 0), TWON_RANGE);
  set(ICAP_BRIGHTNESS, U16(TWTY_INT16) + U32(200));
  // The log is read once, after both refused sets. The two searches do not depend on which message
  // was written first.
  std::string log = twaintest::readLog();
  EXPECT_NE(log.find("Function Name = HandleSetCap : Invalid Item type"), std::string::npos) << log;
  EXPECT_NE(log.find("Function Name = HandleSetCap : Invalid handle value"), std::string::npos);
}

TEST_F(CapabilityTest, ContainersWithoutMemoryAreLowMemory) {
  openAs();
  struct {
    TW_UINT16 msg, cap;
    // The function the log must name. The rows pair each message with the container it replies in:
    // a range, an enumeration, and one value for both a current value and a support query.
    const char* builder;
  } cases[] = {{MSG_GET, ICAP_BRIGHTNESS, "BuildUpRangeType"},
               {MSG_GET, ICAP_UNITS, "BuildUpEnumerationType"},
               {MSG_GETCURRENT, ICAP_UNITS, "BuildUpOneValue"},
               {MSG_QUERYSUPPORT, ICAP_UNITS, "BuildUpOneValue"}};
  for (const auto& c : cases) {
    // Armed again for each case and right before the request, so that the allocation that fails is
    // the one for the reply's container.
    host::failGlobalAllocs(1);
    Bytes got;
    EXPECT_EQ(ask(c.msg, c.cap, &got), TWRC_FAILURE) << c.builder;
    EXPECT_EQ(condition(), TWCC_LOWMEMORY) << c.builder;
    EXPECT_TRUE(got.empty());
    EXPECT_NE(
        twaintest::readLog().find(std::string("Function Name = ") + c.builder + " : Low Memory"),
        std::string::npos)
        << c.builder;
  }
  // The dispatch shows the memory message each time.
  EXPECT_EQ(host::messageBoxes().size(), std::size(cases));
  // A reset whose reply cannot be built leaves the value.
  ASSERT_EQ(set(ICAP_THRESHOLD, one(TWTY_FIX32, 50)), TWRC_SUCCESS);
  host::failGlobalAllocs(1);
  EXPECT_EQ(ask(MSG_RESET, ICAP_THRESHOLD), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_LOWMEMORY);
  // The failed reset must have no partial effect: the 50 set just before is still current, not the
  // default.
  EXPECT_EQ(ds().Threshold, 50.0);
}

TEST_F(CapabilityTest, ChangesCarryTheirSideEffects) {
  openAs();
  // Orientation and rotation mirror each other in both directions: a quarter turn set as
  // orientation gives 90.0, 180 set as rotation gives TWOR_ROT180, and resetting the orientation
  // brings the rotation back to 0.
  ASSERT_EQ(set(ICAP_ORIENTATION, one(TWTY_UINT16, TWOR_ROT90)), TWRC_SUCCESS);
  EXPECT_EQ(ds().Rotation, 90.0);
  ASSERT_EQ(set(ICAP_ROTATION, one(TWTY_FIX32, 180)), TWRC_SUCCESS);
  EXPECT_EQ(ds().Orientation, TWOR_ROT180);
  ASSERT_EQ(ask(MSG_RESET, ICAP_ORIENTATION), TWRC_SUCCESS);
  EXPECT_EQ(ds().Rotation, 0.0);
  // Planted by hand, so that the 0 below can only come from setting the transfer count.
  ds().CurrentXferCount = 7;
  ASSERT_EQ(set(CAP_XFERCOUNT, one(TWTY_INT16, 3)), TWRC_SUCCESS);
  EXPECT_EQ(ds().CurrentXferCount, 0);
  // A5 on the glass: 148 x 210 mm from the top left corner.
  ASSERT_EQ(set(ICAP_SUPPORTEDSIZES, one(TWTY_UINT16, TWSS_A5)), TWRC_SUCCESS);
  EXPECT_DOUBLE_EQ(ds().Frame.left, 0.0);
  // The frame is kept in inches, so millimetres are divided by 25.4: 148 gives about 5.83 and 210
  // about 8.27.
  EXPECT_DOUBLE_EQ(ds().Frame.right, 148 / 25.4);
  EXPECT_DOUBLE_EQ(ds().Frame.bottom, 210 / 25.4);
}

// Filled by recordingProc and emptied by pumped(). It is global because a window procedure is a
// plain function with no access to the fixture.
std::vector<std::pair<HWND, UINT>> g_seen;

LRESULT CALLBACK recordingProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  // Keeps only messages from WM_APP (0x8000) upwards, so what the system sends while windows are
  // created does not end up in the comparisons.
  if (msg >= 0x8000) g_seen.emplace_back(w, msg);
  // Checked here because g_seen stores only the window and the message, not the parameters.
  if (msg == kWmRefreshArea) {
    EXPECT_EQ(wp, static_cast<WPARAM>(-1));
  }
  return DefWindowProcW(w, msg, wp, lp);
}

// The posted messages, in their order.
std::vector<std::pair<HWND, UINT>> pumped() {
  // A null window makes PeekMessageW take messages for any window of this thread, and dispatching
  // them runs recordingProc. The exchange empties the list, so each call returns only what was
  // posted since the last one.
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  return std::exchange(g_seen, {});
}

class DialogRefreshTest : public CapabilityTest {
 protected:
  void SetUp() override {
    CapabilityTest::SetUp();
    // The list outlives a single test, so anything left from an earlier one is dropped before the
    // windows of this test exist.
    g_seen.clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = &recordingProc;
    wc.lpszClassName = u"QvRecorder";
    RegisterClassW(&wc);
  }
  HWND window() {
    return CreateWindowExW(0, u"QvRecorder", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                           nullptr);
  }
  // Called after openAs(). The main dialog and each page get a window of their own, so the handle
  // in a recorded message tells which of them was addressed.
  void showDialog() {
    ds().ShowUI = 1;
    ds().hMainDlg = window();
    for (HWND& page : ds().hPages) page = window();
  }
  // The lists are compared in order, so this also fixes the sequence: the pages as given, then the
  // dialog's refresh of its area.
  std::vector<std::pair<HWND, UINT>> expected(std::initializer_list<int> pages, bool dialog) {
    std::vector<std::pair<HWND, UINT>> out;
    for (int p : pages) out.emplace_back(ds().hPages[p], kWmRefreshPage);
    if (dialog) out.emplace_back(ds().hMainDlg, kWmRefreshArea);
    return out;
  }
};

TEST_F(DialogRefreshTest, TellsThePagesThatShowTheValue) {
  openAs();
  showDialog();
  // Each change is followed by pumped(), so a comparison sees the messages of that change alone.
  // The cases cover a page with the area, the area alone, a page alone, and nothing.
  ASSERT_EQ(set(ICAP_THRESHOLD, one(TWTY_FIX32, 100)), TWRC_SUCCESS);
  EXPECT_EQ(pumped(), expected({kQualityPage}, true));
  ASSERT_EQ(set(ICAP_UNITS, one(TWTY_UINT16, TWUN_PIXELS)), TWRC_SUCCESS);
  EXPECT_EQ(pumped(), expected({}, true));
  ASSERT_EQ(set(ICAP_ROTATION, one(TWTY_FIX32, 90)), TWRC_SUCCESS);
  EXPECT_EQ(pumped(), expected({kOptionPage}, false));
  // A reset tells the dialog just as a set does.
  ASSERT_EQ(ask(MSG_RESET, ICAP_XSCALING), TWRC_SUCCESS);
  EXPECT_EQ(pumped(), expected({kBasicPage}, true));
  ASSERT_EQ(set(CAP_INDICATORS, one(TWTY_BOOL, 0)), TWRC_SUCCESS);
  EXPECT_TRUE(pumped().empty());
  // A refused value changes nothing, so nothing is told.
  EXPECT_EQ(set(ICAP_THRESHOLD, one(TWTY_FIX32, 0)), TWRC_FAILURE);
  EXPECT_TRUE(pumped().empty());
}

TEST_F(DialogRefreshTest, PixelTypeResetsTheLevelChannelOutside24BitColour) {
  openAs();
  showDialog();
  // A channel other than 0, so that a reset can be seen. Colour at 24 bits leaves it at 2; grey
  // puts it back to 0.
  ds().SelectLevel = 2;
  ASSERT_EQ(set(ICAP_PIXELTYPE, one(TWTY_UINT16, TWPT_RGB)), TWRC_SUCCESS);  // 24-bit colour
  EXPECT_EQ(ds().SelectLevel, 2);
  ASSERT_EQ(set(ICAP_PIXELTYPE, one(TWTY_UINT16, TWPT_GRAY)), TWRC_SUCCESS);
  EXPECT_EQ(ds().SelectLevel, 0);
}

TEST_F(DialogRefreshTest, NothingIsToldWithoutTheDialog) {
  openAs();
  ds().ShowUI = 1;
  // ShowUI stays on, so the missing window alone decides. Even the level channel, which the change
  // to grey resets while the dialog is up, keeps its 2.
  ds().hMainDlg = nullptr;
  ds().SelectLevel = 2;
  ASSERT_EQ(set(ICAP_PIXELTYPE, one(TWTY_UINT16, TWPT_GRAY)), TWRC_SUCCESS);
  EXPECT_EQ(ds().SelectLevel, 2);
  EXPECT_TRUE(pumped().empty());
}

struct ColourCase {
  int mode;
  // The grey row's last two numbers are placeholders, since the test compares neither of them for
  // that pixel type.
  TW_UINT16 pixelType, reduction, colourDepth;
};

// The reduction counts for black and white, the colour depth for colour.
constexpr ColourCase kColourModes[] = {
    {0, TWPT_BW, TWBR_THRESHOLD, 24},
    {1, TWPT_BW, TWBR_DIFFUSION, 24},
    {2, TWPT_BW, 0x8000, 24},
    {3, TWPT_BW, 0x8003, 24},
    {4, TWPT_GRAY, 0, 24},
    {5, TWPT_RGB, 0, 24},
    {6, TWPT_RGB, 0, 48},
};

class ColourModeTest : public CapabilityTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourModeTest, WritesAndReadsTheRecords) {
  openAs();
  const ColourCase& c = GetParam();
  // From another mode, so that the mode changes.
  SetColourMode(ds(), c.mode == 1 ? 6 : 1);
  // The result says whether the mode changed, not whether it is valid: the first call leaves
  // another mode and returns true, and repeating it returns false.
  EXPECT_TRUE(SetColourMode(ds(), c.mode));
  EXPECT_FALSE(SetColourMode(ds(), c.mode));
  EXPECT_EQ(ColourMode(ds()), c.mode);
  EXPECT_EQ(CurrentNumber(FindCapability(ds(), ICAP_PIXELTYPE)), c.pixelType);
  if (c.pixelType == TWPT_BW) {
    EXPECT_EQ(CurrentNumber(FindCapability(ds(), ICAP_BITDEPTHREDUCTION)), c.reduction);
  }
  if (c.pixelType == TWPT_RGB) {
    // Modes 5 and 6 share TWPT_RGB, so only the depth, 24 or 48, tells them apart.
    EXPECT_EQ(CurrentNumber(FindCapability(ds(), kCapColourBitDepth)), c.colourDepth);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ColourModeTest, ::testing::ValuesIn(kColourModes),
                         [](const auto& i) { return "Mode" + std::to_string(i.param.mode); });

TEST_F(CapabilityTest, OtherCombinationsAreNoColourMode) {
  openAs();
  // 7 is one past the last mode, and -1 is what ColourMode() answers when the records match none.
  // Neither can be set.
  EXPECT_FALSE(SetColourMode(ds(), 7));
  EXPECT_FALSE(SetColourMode(ds(), -1));
  // Writes the current value straight into the record instead of sending MSG_SET, to reach a
  // combination that SetColourMode() does not produce.
  SetCurrentNumber(FindCapability(ds(), ICAP_PIXELTYPE), 3);  // TWPT_PALETTE
  EXPECT_EQ(ColourMode(ds()), -1);
  SetCurrentNumber(FindCapability(ds(), ICAP_PIXELTYPE), TWPT_SRGB);
  // sRGB counts as colour too and is read as mode 5, the number TWPT_RGB has at 24 bits.
  EXPECT_EQ(ColourMode(ds()), 5);
}

TEST(CapabilityNameTest, Knows126NamesAndWritesOthersAsNumbers) {
  int named = 0;
  // The counter is wider than 16 bits on purpose: a TW_UINT16 would wrap from 0xFFFF to 0 and the
  // loop would not end. Names without a " (0x" part are the known ones, because others are written
  // as decimal and hexadecimal numbers.
  for (unsigned cap = 0; cap <= 0xFFFF; ++cap)
    if (CapabilityName(static_cast<TW_UINT16>(cap)).find(" (0x") == std::string::npos) ++named;
  EXPECT_EQ(named, 126);
  EXPECT_EQ(CapabilityName(0x0001), "CAP_XFERCOUNT");
  EXPECT_EQ(CapabilityName(0x1000), "CAP_AUTHOR");
  EXPECT_EQ(CapabilityName(0x1035), "CAP_SEGMENTED");
  EXPECT_EQ(CapabilityName(0x1116), "ICAP_XNATIVERESOLUTION");
  EXPECT_EQ(CapabilityName(0x1156), "ICAP_AUTOSIZE");
  EXPECT_EQ(CapabilityName(0x1202), "ACAP_XFERMECH");
  EXPECT_EQ(CapabilityName(0x9001), "36865 (0x9001)");
  EXPECT_EQ(CapabilityName(0x0042), "66 (0x0042)");
}

TEST(ResolutionUnitsTest, ConvertsBothWays) {
  // An inch is 2.54 cm, so 254 dots per inch are 254 / 2.54 = 100 per centimetre and 10 per
  // millimetre.
  EXPECT_DOUBLE_EQ(ResolutionToUnits(254, TWUN_CENTIMETERS), 100);
  EXPECT_DOUBLE_EQ(ResolutionToUnits(254, TWUN_MILLIMETERS), 10);
  // Pixels are no inverse pair: converting to them gives 1 whatever unit-free resolution is meant,
  // while converting from them returns the number unchanged, as 300 does below.
  EXPECT_DOUBLE_EQ(ResolutionToUnits(254, TWUN_PIXELS), 1);
  EXPECT_DOUBLE_EQ(ResolutionToUnits(254, TWUN_INCHES), 254);
  EXPECT_DOUBLE_EQ(ResolutionFromUnits(100, TWUN_CENTIMETERS), 254);
  EXPECT_DOUBLE_EQ(ResolutionFromUnits(10, TWUN_MILLIMETERS), 254);
  EXPECT_DOUBLE_EQ(ResolutionFromUnits(300, TWUN_PIXELS), 300);
}

TEST(Fix32Test, FollowsTheSourceRounding) {
  struct {
    double d;
    int16_t whole;
    uint16_t frac;
  } cases[] = {{1.0, 1, 0}, {0.5, 0, 0x8000}, {-1000, -1000, 1}, {-0.5, -1, 0x8001}};
  for (const auto& c : cases) {
    TW_FIX32 f = DoubleToFix32(c.d);
    EXPECT_EQ(f.Whole, c.whole) << c.d;
    EXPECT_EQ(f.Frac, c.frac) << c.d;
  }
  // 7224 / 65536 is about 0.11023, so the full value 118.11023 loses everything after the second
  // decimal.
  EXPECT_EQ(Fix32ToDouble(TW_FIX32{118, 7224}), 118.11);  // cut to hundredths
  EXPECT_EQ(Fix32ToDouble(TW_FIX32{-3, 0}), -3.0);
}

// Random containers of every type and size for every record: each gets a TWAIN code, and
// afterwards every record still holds a value it allows.
TEST_F(CapabilityTest, RandomSetContainersLeaveAllowedValues) {
  openAs();
  // A fixed seed repeats the same sequence on each run, so the index printed by a failed assertion
  // leads back to the same container.
  std::mt19937 rng(0x7142);
  const TW_UINT16 caps[] = {CAP_UICONTROLLABLE,  ICAP_PLANARCHUNKY, ICAP_BRIGHTNESS,
                            ICAP_CONTRAST,       ICAP_THRESHOLD,    CAP_INDICATORS,
                            ICAP_ORIENTATION,    ICAP_ROTATION,     ICAP_XSCALING,
                            CAP_XFERCOUNT,       ICAP_XFERMECH,     ICAP_UNITS,
                            ICAP_XRESOLUTION,    ICAP_YRESOLUTION,  CAP_DUPLEXENABLED,
                            ICAP_FLIPROTATION,   ICAP_PIXELTYPE,    CAP_FEEDERENABLED,
                            ICAP_SUPPORTEDSIZES, ICAP_BITDEPTH,     0x9002};
  // One value is listed three times to make it more frequent. The last two numbers are no
  // container types at all.
  const TW_UINT16 conTypes[] = {
      TWON_ONEVALUE, TWON_ONEVALUE, TWON_ONEVALUE, TWON_ENUMERATION, TWON_RANGE, TWON_ARRAY, 0,
      0xFFFF};
  for (int i = 0; i < 3000; ++i) {
    TW_UINT16 capId = caps[rng() % std::size(caps)];
    // From 0 to 47 bytes, so empty blocks and ones too short for an item type or an item occur as
    // well.
    Bytes block(rng() % 48);
    for (auto& b : block) b = static_cast<uint8_t>(rng());
    // Purely random bytes would seldom form a known item type, so about half the blocks get a
    // small one, and half of those the record's own. The size check keeps the 2-byte copy inside
    // the block.
    if (block.size() >= 2 && rng() % 2) {
      TW_UINT16 type = rng() % 14;  // often the record's own
      if (DsCapabilityItem* item = FindCapability(ds(), capId); item && rng() % 2)
        type = item->ItemType;
      std::memcpy(block.data(), &type, 2);
    }
    TW_UINT16 rc = set(capId, block, conTypes[rng() % std::size(conTypes)]);
    ASSERT_TRUE(rc == TWRC_SUCCESS || rc == TWRC_FAILURE) << i;
    // About one round in ten resets the record, so later sets also start from the default.
    if (rng() % 10 == 0) ask(MSG_RESET, capId);
  }
  for (TW_UINT16 capId : caps) {
    if (capId == ICAP_XRESOLUTION || capId == ICAP_YRESOLUTION) continue;  // follow the type
    DsCapabilityItem* item = FindCapability(ds(), capId);
    ASSERT_NE(item, nullptr);
    // Looks at the records directly instead of asking through messages, so a bad value cannot be
    // hidden by the way a reply is built.
    EXPECT_TRUE(IsAllowedCapValue(item, item->Current)) << CapabilityName(capId);
  }
}

}  // namespace
