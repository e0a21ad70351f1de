// tests/twain/capability_msg_test.cpp - DAT_CAPABILITY through DS_Entry: the container
// bytes of every registered record, the value checks, the units of the resolutions, the
// side effects of a change, the old protocols and records the device library breaks

#include "support/twain_caps.h"

#include "qvtwain/capability_msg.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/twain_names.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using twaintest::Bytes;
using twaintest::operator+;
using twaintest::CapabilityTest;
using twaintest::FIX;
using twaintest::U16;
using twaintest::U32;
using twaintest::Zeros;

// Each bit is one TWQC_ flag: GET 1, SET 2, GETDEFAULT 4, GETCURRENT 8, RESET 16. The five add up
// to 0x1F.
constexpr TW_UINT32 kAll = 0x1F;      // GET, SET, GETDEFAULT, GETCURRENT, RESET
// 1 + 4 + 8 = 0x0D: a record with this mask can be asked but neither set nor reset.
constexpr TW_UINT32 kRead = 0x0D;     // GET, GETDEFAULT, GETCURRENT
constexpr TW_UINT16 kGamma = 0x1108;  // ICAP_GAMMA: no record of it

// Containers by the standard's layouts: one value 6 + TwainTypeSize bytes, range 22,
// enumeration 14 + items.
Bytes oneBool(uint16_t v) { return U16(TWTY_BOOL) + U32(v) + Zeros(2); }
// The 16-bit value is widened to a 32-bit item and followed by two bytes, so the whole is 2 + 4 +
// 2 = 8 bytes, which is 6 plus the two bytes of the type.
Bytes oneU16(uint16_t v) { return U16(TWTY_UINT16) + U32(v) + Zeros(2); }
// A FIX32 fills the item completely: 2 + 4 + 4 = 10 bytes, which is 6 plus the four bytes of the
// type.
Bytes oneFix(Bytes fix) { return U16(TWTY_FIX32) + fix + Zeros(4); }
// current and def are zero-based positions in the item list, not values. The BitOrder record shows
// the difference: its enumeration carries index 0 while its one value reads 1. Neither index is
// checked against the number of items, which lets a test build a reply whose index lies beyond the
// list.
Bytes enumU16(uint32_t current, uint32_t def, std::initializer_list<uint16_t> items) {
  Bytes b = U16(TWTY_UINT16) + U32(uint32_t(items.size())) + U32(current) + U32(def);
  for (uint16_t i : items) b = b + U16(i);
  return b;
}
// The default comes before the current value in the container. Most calls here pass the same
// number for both, so swapping the two would go unnoticed in them.
Bytes rangeFix(Bytes min, Bytes max, Bytes step, Bytes def, Bytes cur) {
  return U16(TWTY_FIX32) + min + max + step + def + cur;
}

// One capability and its expected replies. The query mask decides which of them are compared: a
// reply whose message bit is absent is never looked at.
struct RecordCase {
  // Becomes the suffix of the test name, so it has to be unique in the table and made of letters,
  // digits or underscores, as googletest demands.
  const char* name;
  TW_UINT16 cap;
  // The exact TWQC_ mask MSG_QUERYSUPPORT has to answer; it also selects whether each message is
  // expected to succeed or be refused.
  TW_UINT32 query;
  Bytes get;      // MSG_GET
  // Also the value sent with MSG_SET and the reply expected from MSG_RESET, so a record fits this
  // table only if its current value equals its default after the open.
  Bytes current;  // MSG_GETCURRENT and MSG_GETDEFAULT right after the open
};

// The 28 records after an open in colour (the sample scanner's default pixel type), the
// colour filter's threshold default 128.
const std::vector<RecordCase>& recordCases() {
  // The Brightness range is spelled out byte by byte, while Contrast, with the same limits, goes
  // through the helpers; a mistake in a helper therefore shows up as a difference between the two.
  // FlipRotation has the mask 0x0F, everything except MSG_RESET.
  static const std::vector<RecordCase> cases = {
      {"UiControllable", CAP_UICONTROLLABLE, TWQC_GET, oneBool(1), oneBool(1)},
      {"PlanarChunky", ICAP_PLANARCHUNKY, kRead, enumU16(0, 0, {TWPC_CHUNKY}), oneU16(0)},
      {"Compression", ICAP_COMPRESSION, kRead, enumU16(0, 0, {TWCP_NONE}), oneU16(0)},
      // -1000 through the FIX32 rounding: Whole -1000, Frac 1.
      {"Brightness", ICAP_BRIGHTNESS, kAll,
       Bytes{0x07, 0x00, 0x18, 0xFC, 0x01, 0x00, 0xE8, 0x03, 0x00, 0x00, 0xC8,
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
       oneFix(FIX(0, 0))},
      {"Contrast", ICAP_CONTRAST, kAll,
       rangeFix(FIX(-1000, 1), FIX(1000, 0), FIX(200, 0), FIX(0, 0), FIX(0, 0)), oneFix(FIX(0, 0))},
      {"Threshold", ICAP_THRESHOLD, kAll,
       rangeFix(FIX(1, 0), FIX(255, 0), FIX(1, 0), FIX(128, 0), FIX(128, 0)), oneFix(FIX(128, 0))},
      {"Indicators", CAP_INDICATORS, kAll, oneBool(1), oneBool(1)},
      {"Orientation", ICAP_ORIENTATION, kAll, enumU16(0, 0, {0, 1, 2, 3}), oneU16(0)},
      {"Rotation", ICAP_ROTATION, kAll,
       rangeFix(FIX(0, 0), FIX(270, 0), FIX(90, 0), FIX(0, 0), FIX(0, 0)), oneFix(FIX(0, 0))},
      // 0.25 = Frac 0x4000, 0.01 = Frac 655.
      {"XScaling", ICAP_XSCALING, kAll,
       rangeFix(FIX(0, 0x4000), FIX(4, 0), FIX(0, 655), FIX(1, 0), FIX(1, 0)), oneFix(FIX(1, 0))},
      {"YScaling", ICAP_YSCALING, kAll,
       rangeFix(FIX(0, 0x4000), FIX(4, 0), FIX(0, 655), FIX(1, 0), FIX(1, 0)), oneFix(FIX(1, 0))},
      // INT16 -1 widened with its sign.
      {"XferCount", CAP_XFERCOUNT, kAll, Bytes{0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00},
       Bytes{0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {"ImageFileFormat", ICAP_IMAGEFILEFORMAT, kAll, enumU16(0, 0, {TWFF_BMP}), oneU16(TWFF_BMP)},
      {"XferMech", ICAP_XFERMECH, kAll, enumU16(0, 0, {TWSX_NATIVE, TWSX_MEMORY, TWSX_FILE}),
       oneU16(TWSX_NATIVE)},
      {"Units", ICAP_UNITS, kAll, enumU16(0, 0, {0, 1, 5, 6}), oneU16(0)},
      {"PixelFlavor", ICAP_PIXELFLAVOR, kAll, enumU16(0, 0, {TWPF_CHOCOLATE}), oneU16(0)},
      {"BitOrder", ICAP_BITORDER, kRead, enumU16(0, 0, {TWBO_MSBFIRST}), oneU16(1)},
      {"XResolution", ICAP_XRESOLUTION, kAll,
       rangeFix(FIX(150, 0), FIX(400, 0), FIX(1, 0), FIX(300, 0), FIX(300, 0)),
       oneFix(FIX(300, 0))},
      {"YResolution", ICAP_YRESOLUTION, kAll,
       rangeFix(FIX(150, 0), FIX(400, 0), FIX(1, 0), FIX(300, 0), FIX(300, 0)),
       oneFix(FIX(300, 0))},
      // 0.4 inch = Frac 0x6666.
      {"MinimumWidth", ICAP_MINIMUMWIDTH, TWQC_GET, oneFix(FIX(0, 0x6666)), oneFix(FIX(0, 0x6666))},
      {"MinimumHeight", ICAP_MINIMUMHEIGHT, TWQC_GET, oneFix(FIX(0, 0x6666)),
       oneFix(FIX(0, 0x6666))},
      {"EnableDsUiOnly", CAP_ENABLEDSUIONLY, kRead, oneBool(1), oneBool(1)},
      {"CustomDsData", CAP_CUSTOMDSDATA, kRead, oneBool(1), oneBool(1)},
      {"Segmented", CAP_SEGMENTED, kAll, enumU16(0, 0, {TWSG_NONE}), oneU16(0)},
      {"AutoSize", ICAP_AUTOSIZE, kAll, enumU16(0, 0, {TWAS_NONE}), oneU16(0)},
      {"Duplex", CAP_DUPLEX, kRead, oneU16(TWDX_2PASSDUPLEX), oneU16(TWDX_2PASSDUPLEX)},
      {"DuplexEnabled", CAP_DUPLEXENABLED, kAll, oneBool(0), oneBool(0)},
      {"FlipRotation", ICAP_FLIPROTATION, 0x0F, enumU16(0, 0, {TWFR_BOOK, TWFR_FANFOLD}),
       oneU16(TWFR_BOOK)},
  };
  return cases;
}

class RegisteredRecordTest : public CapabilityTest,
                             public ::testing::WithParamInterface<RecordCase> {};

// Takes the mask from the table as the truth and walks through all messages in one open session.
// The order matters: the three reads need the untouched state, and the set writes back the value
// already there, so the reset can still be compared with the same bytes.
TEST_P(RegisteredRecordTest, AnswersEveryMessageWithTheStandardContainers) {
  openAs();
  const RecordCase& c = GetParam();
  Bytes got;
  TW_UINT16 conType = 0;
  ASSERT_EQ(ask(MSG_QUERYSUPPORT, c.cap, &got, &conType), TWRC_SUCCESS);
  EXPECT_EQ(conType, TWON_ONEVALUE);
  // The mask comes back as a one value of type UINT32, even for capabilities whose own items are
  // BOOL, UINT16 or FIX32.
  EXPECT_EQ(got, U16(TWTY_UINT32) + U32(c.query) + Zeros(4));

  // Pairs each reading message with its mask bit and its expected bytes. Pointers keep the Bytes
  // in the test parameter, which outlives the loop.
  struct Op {
    TW_UINT16 msg;
    TW_UINT32 bit;
    const Bytes* expected;
  } ops[] = {{MSG_GET, TWQC_GET, &c.get},
             {MSG_GETCURRENT, TWQC_GETCURRENT, &c.current},
             {MSG_GETDEFAULT, TWQC_GETDEFAULT, &c.current}};
  for (const Op& op : ops) {
    // Emptied before each message, because the refused branch expects no container at all and
    // would otherwise see the reply of the previous round.
    got.clear();
    TW_UINT16 rc = ask(op.msg, c.cap, &got);
    if (c.query & op.bit) {
      EXPECT_EQ(rc, TWRC_SUCCESS) << op.msg;
      EXPECT_EQ(got, *op.expected) << op.msg;
    } else {
      EXPECT_EQ(rc, TWRC_FAILURE) << op.msg;
      EXPECT_EQ(condition(), TWCC_CAPBADOPERATION) << op.msg;
      EXPECT_TRUE(got.empty());
    }
  }

  // MSG_SET of the current value keeps it; without the bit it is refused.
  TW_UINT16 setRc = set(c.cap, c.current);
  if (c.query & TWQC_SET) {
    EXPECT_EQ(setRc, TWRC_SUCCESS);
    // Relies on every settable record also having the GETCURRENT bit, which holds for both masks
    // with SET in the table, 0x1F and 0x0F.
    ASSERT_EQ(ask(MSG_GETCURRENT, c.cap, &got), TWRC_SUCCESS);
    EXPECT_EQ(got, c.current);
  } else {
    EXPECT_EQ(setRc, TWRC_FAILURE);
    EXPECT_EQ(condition(), TWCC_CAPBADOPERATION);
  }

  // MSG_RESET answers the default as a one value; without the bit it is refused.
  got.clear();
  TW_UINT16 rc = ask(MSG_RESET, c.cap, &got);
  if (c.query & TWQC_RESET) {
    EXPECT_EQ(rc, TWRC_SUCCESS);
    EXPECT_EQ(got, c.current);
  } else {
    EXPECT_EQ(rc, TWRC_FAILURE);
    EXPECT_EQ(condition(), TWCC_CAPBADOPERATION);
  }
}

INSTANTIATE_TEST_SUITE_P(Registered, RegisteredRecordTest, ::testing::ValuesIn(recordCases()),
                         [](const auto& i) { return std::string(i.param.name); });

// One value sent to one capability after a fresh open in colour; accepted says whether it must be
// stored or refused with TWCC_BADVALUE.
struct SetCase {
  const char* name;
  TW_UINT16 cap;
  TW_UINT16 type;
  // The raw 32-bit item as it stands in the container. Negative INT16 values are given with their
  // sign extended, so -1 is 0xFFFFFFFF.
  uint32_t item;
  bool accepted;
};

// FIX32 items as Whole | Frac << 16.
constexpr uint32_t fix(int16_t whole, uint16_t frac = 0) {
  return uint16_t(whole) | uint32_t(frac) << 16;
}

// Steps are counted from the minimum, not from zero: brightness 200 lies 1200 above -1000, six
// steps of 200, and scaling 1.5 lies 1.25 above 0.25, 125 steps of 0.01. 0x3000 is 0.1875, below
// the scaling minimum. WrongItemType sends 200, a valid brightness, as INT32, so the type alone
// causes the refusal.
constexpr SetCase kSetCases[] = {
    {"Brightness150", ICAP_BRIGHTNESS, TWTY_FIX32, fix(150), false},  // 1150 is no step of 200
    {"Brightness200", ICAP_BRIGHTNESS, TWTY_FIX32, fix(200), true},
    {"Brightness1000", ICAP_BRIGHTNESS, TWTY_FIX32, fix(1000), true},
    {"Brightness1200", ICAP_BRIGHTNESS, TWTY_FIX32, fix(1200), false},
    {"Threshold0", ICAP_THRESHOLD, TWTY_FIX32, fix(0), false},
    {"Threshold1", ICAP_THRESHOLD, TWTY_FIX32, fix(1), true},
    {"Threshold255", ICAP_THRESHOLD, TWTY_FIX32, fix(255), true},
    {"Threshold256", ICAP_THRESHOLD, TWTY_FIX32, fix(256), false},
    {"XferCountMinus1", CAP_XFERCOUNT, TWTY_INT16, 0xFFFFFFFF, true},
    {"XferCount0", CAP_XFERCOUNT, TWTY_INT16, 0, true},
    {"XferCount1", CAP_XFERCOUNT, TWTY_INT16, 1, true},
    {"XferCount50", CAP_XFERCOUNT, TWTY_INT16, 50, true},
    {"XferCount51", CAP_XFERCOUNT, TWTY_INT16, 51, false},
    {"XferCountMinus2", CAP_XFERCOUNT, TWTY_INT16, 0xFFFFFFFE, false},
    {"Scaling001Steps", ICAP_XSCALING, TWTY_FIX32, fix(1, 0x8000), true},  // 1.5
    {"ScalingBelowMinimum", ICAP_XSCALING, TWTY_FIX32, fix(0, 0x3000), false},
    {"Rotation90", ICAP_ROTATION, TWTY_FIX32, fix(90), true},
    {"Rotation45", ICAP_ROTATION, TWTY_FIX32, fix(45), false},
    {"OrientationRot270", ICAP_ORIENTATION, TWTY_UINT16, TWOR_ROT270, true},
    {"Orientation4", ICAP_ORIENTATION, TWTY_UINT16, 4, false},
    {"XferMechMemory", ICAP_XFERMECH, TWTY_UINT16, TWSX_MEMORY, true},
    {"XferMech3", ICAP_XFERMECH, TWTY_UINT16, 3, false},
    {"IndicatorsFalse", CAP_INDICATORS, TWTY_BOOL, 0, true},
    {"IndicatorsTwo", CAP_INDICATORS, TWTY_BOOL, 2, false},
    {"DuplexEnabledTrue", CAP_DUPLEXENABLED, TWTY_BOOL, 1, true},
    {"XResolution400", ICAP_XRESOLUTION, TWTY_FIX32, fix(400), true},
    {"XResolution401", ICAP_XRESOLUTION, TWTY_FIX32, fix(401), false},  // colour: 150-400
    {"XResolutionHalfDot", ICAP_XRESOLUTION, TWTY_FIX32, fix(300, 0x8000), false},
    {"WrongItemType", ICAP_BRIGHTNESS, TWTY_INT32, 200, false},
    {"FlipFanfold", ICAP_FLIPROTATION, TWTY_UINT16, TWFR_FANFOLD, true},
};

class SetValueTest : public CapabilityTest, public ::testing::WithParamInterface<SetCase> {};

// Checks the return code, the condition code and the stored state together, since a refused value
// must also leave the old one untouched.
TEST_P(SetValueTest, StoresOnlyAllowedValues) {
  openAs();
  const SetCase& c = GetParam();
  Bytes before;
  // Taken before the set, as the refused branch compares the whole container with it.
  ASSERT_EQ(ask(MSG_GETCURRENT, c.cap, &before), TWRC_SUCCESS);
  Bytes item = one(c.type, c.item);
  EXPECT_EQ(set(c.cap, item), c.accepted ? TWRC_SUCCESS : TWRC_FAILURE);
  // The condition code is expected to be TWCC_SUCCESS after an accepted set as well, so it is
  // checked in both cases.
  EXPECT_EQ(condition(), c.accepted ? TWCC_SUCCESS : TWCC_BADVALUE);
  Bytes after;
  ASSERT_EQ(ask(MSG_GETCURRENT, c.cap, &after), TWRC_SUCCESS);
  // The comparison skips the two type bytes and takes the four item bytes at offsets 2 to 5,
  // leaving out the bytes that follow the item in the reply.
  if (c.accepted) {
    // Read back as sent: the one value of the record's width.
    EXPECT_EQ(Bytes(after.begin() + 2, after.begin() + 6), Bytes(item.begin() + 2, item.end()));
  } else {
    EXPECT_EQ(after, before);
  }
}

INSTANTIATE_TEST_SUITE_P(Values, SetValueTest, ::testing::ValuesIn(kSetCases),
                         [](const auto& i) { return std::string(i.param.name); });

// MSG_GET reports the minimum as Whole -1000, Frac 1, slightly above -1000. An application sending
// a plain -1000 must still be accepted, and the stored number is exactly -1000. Contrast -800 is
// one step of 200 above the minimum.
TEST_F(CapabilityTest, NegativeRangeEndIsAccepted) {
  openAs();
  ASSERT_EQ(set(ICAP_BRIGHTNESS, one(TWTY_FIX32, fix(-1000))), TWRC_SUCCESS);
  EXPECT_EQ(ds().Brightness, -1000.0);
  ASSERT_EQ(set(ICAP_CONTRAST, one(TWTY_FIX32, fix(-800))), TWRC_SUCCESS);
  EXPECT_EQ(ds().contrast, -800.0);
}

// Only X is set. Both scalings start at 1, so reading 2 from Y shows that the change reached it.
TEST_F(CapabilityTest, XScalingIsReadBackThroughYScaling) {
  openAs();
  ASSERT_EQ(set(ICAP_XSCALING, one(TWTY_FIX32, fix(2))), TWRC_SUCCESS);
  Bytes y;
  ASSERT_EQ(ask(MSG_GETCURRENT, ICAP_YSCALING, &y), TWRC_SUCCESS);
  EXPECT_EQ(y, oneFix(FIX(2, 0)));
}

// Moves the current value away from the default, so that the two can be told apart, then checks
// that the reset both answers false and stores it.
TEST_F(CapabilityTest, DuplexEnabledKeepsItsDefaultFalse) {
  openAs();
  ASSERT_EQ(set(CAP_DUPLEXENABLED, one(TWTY_BOOL, 1)), TWRC_SUCCESS);
  Bytes got;
  ASSERT_EQ(ask(MSG_GETCURRENT, CAP_DUPLEXENABLED, &got), TWRC_SUCCESS);
  EXPECT_EQ(got, oneBool(1));
  ASSERT_EQ(ask(MSG_GETDEFAULT, CAP_DUPLEXENABLED, &got), TWRC_SUCCESS);
  EXPECT_EQ(got, oneBool(0));
  ASSERT_EQ(ask(MSG_RESET, CAP_DUPLEXENABLED, &got), TWRC_SUCCESS);
  EXPECT_EQ(got, oneBool(0));
  ASSERT_EQ(ask(MSG_GETCURRENT, CAP_DUPLEXENABLED, &got), TWRC_SUCCESS);
  EXPECT_EQ(got, oneBool(0));
}

// The new value is written through Y and read through X, once as a container and once in the
// source's own field, where 300 stood after the open.
TEST_F(CapabilityTest, YResolutionSetsXOutsideEvaluationMode) {
  openAs();
  ASSERT_EQ(set(ICAP_YRESOLUTION, one(TWTY_FIX32, fix(200))), TWRC_SUCCESS);
  Bytes x;
  ASSERT_EQ(ask(MSG_GETCURRENT, ICAP_XRESOLUTION, &x), TWRC_SUCCESS);
  EXPECT_EQ(x, oneFix(FIX(200, 0)));
  EXPECT_EQ(ds().XResolution, 200.0);
}

TEST_F(CapabilityTest, EvaluationModeKeepsTheTwoResolutionsApart) {
  // Written before openAs, so that the setting is already there when the source opens.
  ASSERT_TRUE(twaintest::writeHostFile(
      std::u16string(twaintest::kSourceFolder) + u"TV M318t for Ravelline TQ7140.def",
      "[PREFERENCE]\r\nEVALUATION=1\r\n"));
  openAs();
  ASSERT_EQ(set(ICAP_YRESOLUTION, one(TWTY_FIX32, fix(200))), TWRC_SUCCESS);
  EXPECT_EQ(ds().YResolution, 200.0);
  // X does not follow Y here. It reads 600, not the 300 that an open without this setting gives.
  EXPECT_EQ(ds().XResolution, 600.0);
}

// Resolutions are dots per unit, so a smaller unit gives a smaller number: the per-inch value is
// divided by 2.54 or 25.4. Minimum, maximum and step are converted along with the current and
// default values, and the fraction is rounded to the nearest 1/65536, as in 0.480315 * 65536 =
// 31477.9, sent as 31478.
TEST_F(CapabilityTest, ResolutionsReadInTheCurrentUnit) {
  openAs();
  ASSERT_EQ(set(ICAP_UNITS, one(TWTY_UINT16, TWUN_CENTIMETERS)), TWRC_SUCCESS);
  Bytes got;
  // 300 / 2.54 = 118.1102...: Whole 118, Frac 7224.
  ASSERT_EQ(ask(MSG_GETCURRENT, ICAP_XRESOLUTION, &got), TWRC_SUCCESS);
  EXPECT_EQ(got, oneFix(FIX(118, 7224)));
  // 150 / 2.54 = 59.055..., 400 / 2.54 = 157.48..., 1 / 2.54 = 0.3937...
  ASSERT_EQ(ask(MSG_GET, ICAP_XRESOLUTION, &got), TWRC_SUCCESS);
  EXPECT_EQ(
      got, rangeFix(FIX(59, 3612), FIX(157, 31478), FIX(0, 25802), FIX(118, 7224), FIX(118, 7224)));
  EXPECT_EQ(ds().XResolution, 300.0);  // kept per inch

  ASSERT_EQ(set(ICAP_UNITS, one(TWTY_UINT16, TWUN_MILLIMETERS)), TWRC_SUCCESS);
  ASSERT_EQ(ask(MSG_GETDEFAULT, ICAP_YRESOLUTION, &got), TWRC_SUCCESS);
  EXPECT_EQ(got, oneFix(FIX(11, 53151)));  // 300 / 25.4

  ASSERT_EQ(set(ICAP_UNITS, one(TWTY_UINT16, TWUN_PIXELS)), TWRC_SUCCESS);
  ASSERT_EQ(ask(MSG_GET, ICAP_XRESOLUTION, &got), TWRC_SUCCESS);
  // In pixels there is no length to divide by, and every field of the range is answered as 1.
  EXPECT_EQ(got, rangeFix(FIX(1, 0), FIX(1, 0), FIX(1, 0), FIX(1, 0), FIX(1, 0)));
  // Other capabilities keep their values.
  ASSERT_EQ(ask(MSG_GETCURRENT, ICAP_XSCALING, &got), TWRC_SUCCESS);
  EXPECT_EQ(got, oneFix(FIX(1, 0)));
}

TEST_F(CapabilityTest, MetricResolutionIsCheckedInDotsPerInch) {
  openAs();
  ASSERT_EQ(set(ICAP_UNITS, one(TWTY_UINT16, TWUN_CENTIMETERS)), TWRC_SUCCESS);
  // 118.11 cm back from the reply above: 300 dpi.
  ASSERT_EQ(set(ICAP_XRESOLUTION, one(TWTY_FIX32, fix(118, 7224))), TWRC_SUCCESS);
  // 118 + 7224/65536 is about 118.11023, and times 2.54 that is 299.99998. The stored value must
  // be exactly 300, so the conversion back has to absorb the rounding of the FIX32.
  EXPECT_EQ(ds().XResolution, 300.0);
  // 59.05 (cut to hundredths) still reaches 150 dpi, the range's minimum.
  ASSERT_EQ(set(ICAP_XRESOLUTION, one(TWTY_FIX32, fix(59, 3612))), TWRC_SUCCESS);
  // 59 + 3612/65536 times 2.54 is about 149.99999, just under the minimum. Comparing the unrounded
  // product with 150 would refuse a value the source itself reported as its lower end.
  EXPECT_EQ(ds().XResolution, 150.0);
  // 200 cm is 508 dpi: beyond the colour range, refused; the value stays.
  EXPECT_EQ(set(ICAP_XRESOLUTION, one(TWTY_FIX32, fix(200))), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BADVALUE);
  // Still the 150 of the previous set, which differs from the default 300, so a refusal that fell
  // back to the default would be noticed.
  EXPECT_EQ(ds().XResolution, 150.0);
  // A reset in centimetres gives the default per inch, answered in centimetres.
  Bytes got;
  ASSERT_EQ(ask(MSG_RESET, ICAP_XRESOLUTION, &got), TWRC_SUCCESS);
  EXPECT_EQ(got, oneFix(FIX(118, 7224)));
  EXPECT_EQ(ds().XResolution, 300.0);
}

TEST_F(CapabilityTest, ResolutionRangeFollowsThePixelType) {
  openAs();
  Bytes got;
  ASSERT_EQ(ask(MSG_GET, ICAP_XRESOLUTION, &got), TWRC_SUCCESS);
  // Offset 6 is the maximum: two type bytes and the four bytes of the minimum come before it.
  EXPECT_EQ(Bytes(got.begin() + 6, got.begin() + 10), FIX(400, 0));
  // Raises the upper limit from 400 to 600 while the current and default resolutions stay at 300.
  // It has to come before the set of 600 below, which the colour range would refuse.
  ASSERT_EQ(set(ICAP_PIXELTYPE, one(TWTY_UINT16, TWPT_BW)), TWRC_SUCCESS);
  ASSERT_EQ(ask(MSG_GET, ICAP_XRESOLUTION, &got), TWRC_SUCCESS);
  EXPECT_EQ(got, rangeFix(FIX(150, 0), FIX(600, 0), FIX(1, 0), FIX(300, 0), FIX(300, 0)));
  EXPECT_EQ(set(ICAP_XRESOLUTION, one(TWTY_FIX32, fix(600))), TWRC_SUCCESS);
}

TEST_F(CapabilityTest, EnumerationSetAnswersTheDefaultAndChangesNothing) {
  openAs();
  // FILE is neither the default NATIVE nor the MEMORY sent next, so the final check can tell an
  // unchanged value from a reset one and from an accepted one.
  ASSERT_EQ(set(ICAP_XFERMECH, one(TWTY_UINT16, TWSX_FILE)), TWRC_SUCCESS);
  Bytes reply;
  Bytes sent = enumU16(0, 0, {TWSX_MEMORY});
  ASSERT_EQ(set(ICAP_XFERMECH, sent, TWON_ENUMERATION, &reply), TWRC_SUCCESS);
  // One item, the default NATIVE; current index 2 (FILE is the third value), default 0.
  EXPECT_EQ(reply, enumU16(2, 0, {TWSX_NATIVE}));
  EXPECT_EQ(ds().XferMech, TWSX_FILE);
}

TEST_F(CapabilityTest, FlipRotationRefusesReset) {
  openAs();
  Bytes got;
  ASSERT_EQ(ask(MSG_QUERYSUPPORT, ICAP_FLIPROTATION, &got), TWRC_SUCCESS);
  // 15 is 1 + 2 + 4 + 8, the full mask without the RESET bit 16.
  EXPECT_EQ(got, U16(TWTY_UINT32) + U32(15) + Zeros(4));
  EXPECT_EQ(ask(MSG_RESET, ICAP_FLIPROTATION), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_CAPBADOPERATION);
}

// A protocol version named by the application at the open, with the condition codes it must see
// for a capability without a record and for a message the record does not allow.
struct ProtocolCase {
  const char* name;
  TW_UINT16 major, minor;
  TW_UINT16 unknownCap, badOperation;
};

// For 1.5 both newer codes, 13 for an unsupported capability and 14 for a bad operation, turn into
// TWCC_BADCAP; from 1.9 on they are passed through.
constexpr ProtocolCase kProtocols[] = {
    {"Protocol15", 1, 5, TWCC_BADCAP, TWCC_BADCAP},
    {"Protocol19", 1, 9, TWCC_CAPUNSUPPORTED, TWCC_CAPBADOPERATION},
    {"Protocol20", 2, 0, TWCC_CAPUNSUPPORTED, TWCC_CAPBADOPERATION},
};

class ProtocolCodeTest : public CapabilityTest,
                         public ::testing::WithParamInterface<ProtocolCase> {};

TEST_P(ProtocolCodeTest, OldApplicationsGetBadCap) {
  const ProtocolCase& c = GetParam();
  openAs(c.major, c.minor);
  // Fails because the capability is unknown, whereas the set of CAP_DUPLEX below fails on a known
  // capability whose mask 0x0D lacks SET. The two reasons have separate codes in the newer
  // protocols.
  EXPECT_EQ(ask(MSG_GET, kGamma), TWRC_FAILURE);
  EXPECT_EQ(condition(), c.unknownCap);
  EXPECT_EQ(ask(MSG_SET, CAP_DUPLEX), TWRC_FAILURE);
  EXPECT_EQ(condition(), c.badOperation);
  // Codes below 13 stay.
  EXPECT_EQ(set(ICAP_BRIGHTNESS, one(TWTY_FIX32, fix(150))), TWRC_FAILURE);
  // TWCC_BADVALUE is 10, and it is the same for all three protocols. 150 is refused because it
  // lies 1150 above the minimum, between two steps of 200.
  EXPECT_EQ(condition(), TWCC_BADVALUE);
}

INSTANTIATE_TEST_SUITE_P(Protocols, ProtocolCodeTest, ::testing::ValuesIn(kProtocols),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
