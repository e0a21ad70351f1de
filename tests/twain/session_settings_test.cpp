// tests/twain/session_settings_test.cpp - session defaults, resets, capability records,
// resolution ranges, minimum sizes, paper sizes and frames

#include "support/twain_session.h"

#include "qvtwain/capability_store.h"
#include "qvtwain/session_settings.h"
#include "win/error.h"
#include "win/registry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using twaintest::SessionTest;

// Checks what a session holds after attaching, after opening, and after its settings change.
// Attaching loads the library defaults and the registry settings; opening registers the capability
// records and resets the session from them. Device, filter, registry and definition-file values
// are therefore put in place before the call that reads them. The tests then look records up with
// FindCapability and read their untyped value arrays as doubles, in the order minimum, maximum,
// step for a range. Several records point straight at session fields, so changing a record and
// changing ds() can be the same thing.
double valueAt(const DsCapabilityItem* r, int i) {
  return static_cast<const double*>(r->Values)[i];
}
// Valid only for records whose default is stored as a double, since the pointer carries no type.
double defaultOf(const DsCapabilityItem* r) { return *static_cast<const double*>(r->Default); }

class SessionSettingsTest : public SessionTest {};

TEST_F(SessionSettingsTest, DefaultsComeFromTheOemLibrary) {
  // Attaching alone brings the session to state 300; the capability records come later, with
  // open().
  ASSERT_TRUE(attach());
  EXPECT_STREQ(ds().XferFileName, "C:\\Users\\User\\Pictures\\TV M318t for Ravelline TQ7140.bmp");
  EXPECT_STREQ(ds().Manufacturer, "Tarvenic");
  EXPECT_STREQ(ds().ProductName, "TV M318t for Ravelline TQ7140");
  EXPECT_EQ(ds().StiDevice, u"TQ7140 Scanner");
  EXPECT_EQ(ds().uMaxFavoritesLength, 32u);
  EXPECT_EQ(ds().CryptKeyLength, 6);
  EXPECT_EQ(ds().preference.SettingsFile(),
            u"C:\\Users\\User\\AppData\\Roaming\\Tarvenic\\TQ7140 Scanner\\ScanConfig.cfg");
  EXPECT_EQ(ds().preference.connectPort, u"USB");
  EXPECT_EQ(ds().preference.timeout, 4);
  EXPECT_EQ(ds().DSState, 300);
  EXPECT_EQ(ds().Exposure, 1);
  // The settings key is made when missing.
  HKEY key = nullptr;
  EXPECT_EQ(
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tarvenic\\TQ7140 Scanner", 0, KEY_READ, &key),
      ERROR_SUCCESS);
  RegCloseKey(key);
  // The OEM library is released again after the defaults.
  EXPECT_EQ(ds().oem.Module(), nullptr);
  // A null Module() could also mean that the library was never loaded; the count of one shows that
  // it was loaded and then released.
  EXPECT_EQ(host::twainOutside().oem.openCalls, 1);
}

TEST_F(SessionSettingsTest, ReadsCompatibleScanFromTheSettingsKey) {
  HKEY key = nullptr;
  // Creates the key instead of opening it, because no session has attached yet to make it.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tarvenic\\TQ7140 Scanner", 0, nullptr,
                            0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  DWORD one = 1;
  RegSetValueExW(key, u"CompatibleScan", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                 sizeof one);
  RegCloseKey(key);
  // The flag is read while attaching, so the value has to be in the registry before this call.
  ASSERT_TRUE(attach());
  EXPECT_EQ(ds().fCompatibleScan, 1);
}

TEST_F(SessionSettingsTest, OpenRegistersTheRecordsAndResets) {
  // Must precede open(), which takes the threshold from the filter library.
  host::twainOutside().filter.defaultThreshold = 140;
  open();
  EXPECT_EQ(ds().DSState, 400);
  EXPECT_EQ(ds().Threshold, 140.0);
  EXPECT_EQ(ds().XferCount, -1);
  EXPECT_EQ(ds().XferMech, TWSX_NATIVE);
  EXPECT_EQ(ds().Units, TWUN_INCHES);
  EXPECT_EQ(ds().PreviewZoomMode, 1);
  EXPECT_EQ(ds().PreviewZoomed, 100);
  EXPECT_EQ(ds().XResolution, 300.0);
  EXPECT_EQ(ds().EdgesTop_mm, 2);
  EXPECT_EQ(ds().EdgesTop, 1);
  EXPECT_EQ(ds().Level[2].InputMidtone, 100);
  EXPECT_EQ(ds().Level[3].OutputHigh, 255);
  EXPECT_EQ(ds().flatBedPaperSize, TWSS_A4);
  // The colour-filter library is released at the end of the registration.
  EXPECT_EQ(ds().colorFilter.Module(), nullptr);
  for (TW_UINT16 cap :
       {CAP_UICONTROLLABLE,   ICAP_PLANARCHUNKY,  ICAP_COMPRESSION,  ICAP_BRIGHTNESS,
        ICAP_CONTRAST,        ICAP_THRESHOLD,     CAP_INDICATORS,    ICAP_ORIENTATION,
        ICAP_ROTATION,        ICAP_XSCALING,      ICAP_YSCALING,     CAP_XFERCOUNT,
        ICAP_IMAGEFILEFORMAT, ICAP_XFERMECH,      ICAP_UNITS,        ICAP_PIXELFLAVOR,
        ICAP_BITORDER,        ICAP_XRESOLUTION,   ICAP_YRESOLUTION,  ICAP_MINIMUMWIDTH,
        ICAP_MINIMUMHEIGHT,   CAP_ENABLEDSUIONLY, CAP_CUSTOMDSDATA,  CAP_SEGMENTED,
        ICAP_AUTOSIZE,        CAP_DUPLEX,         CAP_DUPLEXENABLED, ICAP_FLIPROTATION}) {
    // The assertion on null stops the test before the record is used, and the streamed number
    // tells which capability is missing.
    const DsCapabilityItem* r = FindCapability(ds(), cap);
    ASSERT_NE(r, nullptr) << cap;
    EXPECT_EQ(r->CurrentContainer, TWON_ONEVALUE) << cap;
    EXPECT_EQ(r->DefaultCount, 1u) << cap;
  }
  const DsCapabilityItem* flip = FindCapability(ds(), ICAP_FLIPROTATION);
  // An exact match, so an additional operation such as TWQC_RESET would fail as well.
  EXPECT_EQ(flip->QuerySupport, TWQC_GET | TWQC_SET | TWQC_GETDEFAULT | TWQC_GETCURRENT);
  const DsCapabilityItem* yScaling = FindCapability(ds(), ICAP_YSCALING);
  // Both scaling records share one field: setting either changes the other.
  EXPECT_EQ(yScaling->Current, &ds().XScaling);
  const DsCapabilityItem* brightness = FindCapability(ds(), ICAP_BRIGHTNESS);
  EXPECT_EQ(brightness->GetContainer, TWON_RANGE);
  EXPECT_EQ(valueAt(brightness, 0), -1000);
  // The third range value is the step; brightness runs from -1000 in steps of 200.
  EXPECT_EQ(valueAt(brightness, 2), 200);
}

// Expected maximum and default for each axis; the minimum of 150 and the step of 1 are common to
// the rows.
struct RangeCase {
  const char* name;
  bool evaluation;
  TW_UINT16 pixelType;
  double xMax, xDefault, yMax, yDefault;
};

// Normally colour stops at 400 where grey and black and white reach 600, and both axes agree.
// Evaluation mode allows 600 throughout, but its Y default is 400 for grey and colour.
const RangeCase kRanges[] = {
    {"BlackAndWhite", false, TWPT_BW, 600, 300, 600, 300},
    {"Grey", false, TWPT_GRAY, 600, 300, 600, 300},
    {"Colour", false, TWPT_RGB, 400, 300, 400, 300},
    {"SrgbAsColour", false, TWPT_SRGB, 400, 300, 400, 300},
    {"EvaluationBlackAndWhite", true, TWPT_BW, 600, 600, 600, 600},
    {"EvaluationGrey", true, TWPT_GRAY, 600, 600, 600, 400},
    {"EvaluationColour", true, TWPT_RGB, 600, 600, 600, 400},
};

class ResolutionRangeTest : public SessionTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ResolutionRangeTest, FollowsThePixelType) {
  const RangeCase& c = GetParam();
  if (c.evaluation) {
    // Evaluation mode is switched on by a definition file in the source's folder, which has to
    // exist before open().
    ASSERT_TRUE(twaintest::writeHostFile(
        std::u16string(twaintest::kSourceFolder) + u"TV M318t for Ravelline TQ7140.def",
        "[PREFERENCE]\r\nEVALUATION=1\r\n"));
  }
  host::twainOutside().device.pixelType = c.pixelType;
  open();
  const DsCapabilityItem* x = FindCapability(ds(), ICAP_XRESOLUTION);
  const DsCapabilityItem* y = FindCapability(ds(), ICAP_YRESOLUTION);
  ASSERT_EQ(x->ValueCount, 3u);
  EXPECT_EQ(valueAt(x, 0), 150);
  EXPECT_EQ(valueAt(x, 1), c.xMax);
  EXPECT_EQ(valueAt(x, 2), 1);
  EXPECT_EQ(defaultOf(x), c.xDefault);
  EXPECT_EQ(valueAt(y, 1), c.yMax);
  EXPECT_EQ(defaultOf(y), c.yDefault);
  // The resets took the defaults; evaluation mode keeps Y apart and erases no edges.
  EXPECT_EQ(ds().XResolution, c.xDefault);
  // Outside evaluation mode both resolution records point at XResolution, so X and Y cannot
  // differ. In evaluation mode Y has a field of its own, which the 600 by 400 defaults need.
  if (c.evaluation) {
    EXPECT_EQ(ds().YResolution, c.yDefault);
    EXPECT_EQ(y->Current, &ds().YResolution);
    EXPECT_EQ(ds().EdgesTop, 0);
    EXPECT_EQ(ds().EdgesLeft_mm, 0);
  } else {
    EXPECT_EQ(y->Current, &ds().XResolution);
  }
}

INSTANTIATE_TEST_SUITE_P(PixelTypes, ResolutionRangeTest, ::testing::ValuesIn(kRanges),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(SessionSettingsTest, ColourRangeBecomesTheBlackAndWhiteOneOnSwitching) {
  open();
  EXPECT_EQ(valueAt(FindCapability(ds(), ICAP_XRESOLUTION), 1), 400);
  // Setting the pixel type changes the resolution range at once, with no new open(); a range read
  // earlier may be out of date.
  SetCurrentNumber(FindCapability(ds(), ICAP_PIXELTYPE), TWPT_BW);
  EXPECT_EQ(valueAt(FindCapability(ds(), ICAP_XRESOLUTION), 1), 600);
}

struct MinimumCase {
  const char* name;
  TW_UINT16 unit;
  double value;
};

// 0.4 in is 0.4 x 2.54 = 1.016 cm, 10.16 mm, or 120 pixels at the default 300 dpi.
const MinimumCase kMinimum[] = {
    {"Inches", TWUN_INCHES, 0.4},
    {"Centimetres", TWUN_CENTIMETERS, 1.016},
    {"Millimetres", TWUN_MILLIMETERS, 10.16},
    {"Pixels", TWUN_PIXELS, 120},
};

class MinimumSizeTest : public SessionTest, public ::testing::WithParamInterface<MinimumCase> {};

TEST_P(MinimumSizeTest, IsPointFourInchInTheUnit) {
  open();
  // The unit changes after the records were registered, so current value, default and value list
  // must all be converted later than open().
  ds().Units = GetParam().unit;
  for (TW_UINT16 cap : {ICAP_MINIMUMWIDTH, ICAP_MINIMUMHEIGHT}) {
    const DsCapabilityItem* r = FindCapability(ds(), cap);
    EXPECT_NEAR(CurrentNumber(r), GetParam().value, 1e-9);
    EXPECT_NEAR(defaultOf(r), GetParam().value, 1e-9);
    EXPECT_NEAR(valueAt(r, 0), GetParam().value, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(Units, MinimumSizeTest, ::testing::ValuesIn(kMinimum),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(SessionSettingsTest, FeederCentresA4OnTheScanner) {
  host::twainOutside().device.feederEnabled = 1;
  host::twainOutside().device.supportedSize = TWSS_A4;
  open();
  const double a4Width = 210 / 25.4;
  // A4 is 8.2677 in wide, which leaves (8.5 - 8.2677) / 2 = 0.1161 in on each side.
  EXPECT_NEAR(ds().Frame.left, (8.5 - a4Width) / 2, 1e-9);
  EXPECT_NEAR(ds().Frame.left, 0.1161, 1e-4);
  EXPECT_NEAR(ds().Frame.right, ds().Frame.left + a4Width, 1e-9);
  EXPECT_EQ(ds().Frame.top, 0);
  EXPECT_EQ(ds().Frame.bottom, 11.69);  // cut to the physical height (A4 is 11.693 in)
  // The glass frame starts at the left edge; the feeder frames are centred.
  EXPECT_EQ(ds().flatbedFrame.left, 0);
  EXPECT_NEAR(ds().adfFrame.left, 0.1161, 1e-4);
  EXPECT_NEAR(ds().adfDuplexFrame.left, 0.1161, 1e-4);
  EXPECT_EQ(ds().beforeScanFrom, 1);
}

struct IsoB6Case {
  const char* name;
  TW_UINT16 major, minor;
  double widthMm, heightMm;
};

// 128 x 182 mm is JIS B6 and 125 x 176 mm is ISO B6. The same size code gives the first under
// protocols 1.6 and 1.7 and the second under 1.9 and 2.0.
const IsoB6Case kIsoB6Cases[] = {
    {"Protocol16GetsJisB6", 1, 6, 128, 182},
    {"Protocol17GetsJisB6", 1, 7, 128, 182},
    {"Protocol19KeepsIsoB6", 1, 9, 125, 176},
    {"Protocol20KeepsIsoB6", 2, 0, 125, 176},
};

class IsoB6Test : public SessionTest, public ::testing::WithParamInterface<IsoB6Case> {};

TEST_P(IsoB6Test, FrameFollowsTheProtocol) {
  const IsoB6Case& c = GetParam();
  // The protocol version is fixed when the session opens, so each case needs a session of its own.
  open(c.major, c.minor);
  DsFrame frame{};
  PaperSizeFrame(ds(), TWSS_ISOB6, frame);
  EXPECT_EQ(frame.left, 0);
  EXPECT_NEAR(frame.right, c.widthMm / 25.4, 1e-9);
  EXPECT_NEAR(frame.bottom, c.heightMm / 25.4, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Protocols, IsoB6Test, ::testing::ValuesIn(kIsoB6Cases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(SessionSettingsTest, PaperSizesAndTheirEdges) {
  open();
  // Recognisable start values: TWSS_NONE must leave the frame as it was, and not clear it.
  DsFrame frame{1, 2, 3, 4};
  PaperSizeFrame(ds(), TWSS_NONE, frame);
  EXPECT_EQ(frame.left, 1);
  EXPECT_EQ(frame.bottom, 4);
  PaperSizeFrame(ds(), TWSS_USLETTER, frame);
  EXPECT_EQ(frame.right, 8.5);
  EXPECT_EQ(frame.bottom, 11);
  // The size is 11 x 8.5 in; the width is cut to 8.5 while the height stays.
  PaperSizeFrame(ds(), 0x8010, frame);  // US Letter across: cut to the scanner's width
  EXPECT_EQ(frame.right, 8.5);
  EXPECT_EQ(frame.bottom, 8.5);
  // Unlike TWSS_NONE, an unknown code does overwrite the frame, here with zero width.
  PaperSizeFrame(ds(), 0x7777, frame);  // not in the table: no width at the left edge
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.right, 0);
  SetCurrentNumber(FindCapability(ds(), CAP_FEEDERENABLED), 1);
  // The centring rule with a width of 0 gives (8.5 - 0) / 2 = 4.25 for both edges.
  PaperSizeFrame(ds(), 0x7777, frame);  // ... or at the centre with the feeder
  EXPECT_EQ(frame.left, 4.25);
  EXPECT_EQ(frame.right, 4.25);
  double w = 0, h = 0;
  // Gives the plain size of the paper without a frame. Metric sizes are divided by 25.4 and
  // compared with a tolerance; inch sizes come back exactly.
  EXPECT_TRUE(PaperSizeInches(TWSS_BUSINESSCARD, w, h));
  EXPECT_NEAR(w, 55 / 25.4, 1e-12);
  EXPECT_NEAR(h, 90 / 25.4, 1e-12);
  EXPECT_TRUE(PaperSizeInches(TWSS_USEXECUTIVE, w, h));
  EXPECT_EQ(w, 7.25);
  EXPECT_EQ(h, 10.5);
}

TEST_F(SessionSettingsTest, PhysicalSizeInInchesInEveryUnit) {
  open();
  for (TW_UINT16 unit : {TWUN_INCHES, TWUN_CENTIMETERS, TWUN_MILLIMETERS, TWUN_PIXELS}) {
    ds().Units = unit;
    double w = 0, h = 0;
    // The result is in inches whatever unit the session uses, so callers need no conversion of
    // their own.
    PhysicalSizeInInches(ds(), w, h, unit);
    EXPECT_NEAR(w, 8.5, 1e-9) << unit;
    EXPECT_NEAR(h, 11.69, 1e-9) << unit;
  }
}

TEST_F(SessionSettingsTest, ScanSourceKindFromFeederAndDuplex) {
  open();
  DsCapabilityItem* feeder = FindCapability(ds(), CAP_FEEDERENABLED);
  DsCapabilityItem* duplex = FindCapability(ds(), CAP_DUPLEXENABLED);
  // The first index is the feeder, the second duplex. Duplex without the feeder still gives 0, as
  // it counts only with the feeder on.
  const int kinds[2][2] = {{0, 0}, {1, 2}};
  for (int f = 0; f < 2; ++f)
    for (int d = 0; d < 2; ++d) {
      SetCurrentNumber(feeder, f);
      SetCurrentNumber(duplex, d);
      EXPECT_EQ(ScanSourceKind(ds()), kinds[f][d]) << f << d;
    }
}

TEST(OrientationTest, RotationAndOrientationConvert) {
  const TW_UINT16 orientations[] = {TWOR_ROT0, TWOR_ROT90, TWOR_ROT180, TWOR_ROT270};
  const double rotations[] = {0, 90, 180, 270};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(OrientationToRotation(orientations[i]), rotations[i]);
    EXPECT_EQ(RotationToOrientation(rotations[i]), orientations[i]);
  }
  // Values outside the four right angles fall back to no rotation, in both directions.
  EXPECT_EQ(OrientationToRotation(9), 0);
  EXPECT_EQ(RotationToOrientation(45), TWOR_ROT0);
}

TEST(Fix32Test, ConvertsBothWays) {
  TW_FIX32 f = DoubleToFix32(300 / 2.54);
  EXPECT_EQ(f.Whole, 118);
  EXPECT_EQ(f.Frac, 7224);  // int(118.110236 x 65536 + 0.5) - 118 x 65536
  // 118 + 7224 / 65536 is 118.11023, yet 118.11 comes back: this direction rounds, so a round trip
  // does not restore the original double.
  EXPECT_EQ(Fix32ToDouble(f), 118.11);
  EXPECT_EQ(Fix32ToDouble(TW_FIX32{-2, 0}), -2);
  // A frame is four TW_FIX32 values of four bytes each.
  EXPECT_EQ(TwainTypeSize(TWTY_FRAME), 16u);
  EXPECT_EQ(TwainTypeSize(TWTY_STR255), 256u);
  EXPECT_EQ(TwainTypeSize(TWTY_BOOL), 2u);
  // Records keep TW_FIX32 numbers as doubles, so the stored size is 8 where the TWAIN type takes
  // 4. Mixing up the two size functions would misplace array elements.
  EXPECT_EQ(StoredTypeSize(TWTY_FIX32), 8u);
}

}  // namespace
