// tests/pf/framework/watermark/watermark_info_test.cpp - the wm* settings as one record
// Over a manager of plain maps: a whole good watermark, then one setting at a time made
// unreadable or odd.
#include "qvpf/watermark.h"

#include "support/settings_mgr.h"

#include "host/host.h"
#include "host/system.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace watermark_info_test {
namespace {

using Qvpf::CWatermarkInfo;
using Qvpf::WatermarkRecord;

/// A "Text" watermark with every setting readable.
void FillGood(pftest::SettingsMgr& m) {
  // The manager holds option names, while the record holds indices: "Text" is read as 0,
  // "RightBottom" as 8 and "Circle" as 1.
  m.options = {{"wmType", "Text"},
               {"wmTimeFormat", "Time"},
               {"wmPosition", "RightBottom"},
               {"wmBorder", "Circle"},
               {"wmRepeatOnWholePage", "True"}};
  m.wides = {{"wmText", u"Entwurf \u00e4"}, {"wmBitmap", u"C:\\logo.bmp"}};
  // The negative angle and horizontal offset check that signs survive reading and storing.
  m.ints = {{"wmColor", 0x00FF8040}, {"wmAngle", -45},      {"wmScale", 150},
            {"wmDensity", 30},       {"wmHorizontal", -12}, {"wmVertical", 34}};
  // 92 bytes is the size of a LOGFONTW: five 4-byte fields, eight single bytes and 32 UTF-16
  // units, 20 + 8 + 64.
  std::vector<BYTE> font(92, 0);
  font[0] = 24;                      // lfHeight
  // Low byte first: 0x02BC is 700.
  font[16] = 0xBC, font[17] = 0x02;  // lfWeight 700
  // The face name starts at offset 28 with two bytes for each character. The zero fill supplies
  // the high bytes and the terminator.
  font[28] = 'A', font[30] = 'b';    // lfFaceName "Ab"
  m.binaries = {{"wmLogfont", font}};
}

std::u16string Text(const WatermarkRecord& r) { return std::u16string(r.text); }

TEST(WatermarkInfoTest, ReadsEverySettingAndStoresItBack) {
  pftest::SettingsMgr m;
  FillGood(m);
  WatermarkRecord r;
  ASSERT_TRUE(CWatermarkInfo(&m).GetWatermark(&r));
  EXPECT_EQ(r.type, 0);
  EXPECT_EQ(Text(r), u"Entwurf \u00e4");
  EXPECT_EQ(std::u16string(r.bitmapPath), u"C:\\logo.bmp");
  EXPECT_EQ(r.logFont.lfHeight, 24);
  EXPECT_EQ(r.logFont.lfWeight, 700);
  EXPECT_EQ(std::u16string(r.logFont.lfFaceName), u"Ab");
  EXPECT_EQ(r.color, 0x00FF8040u);
  EXPECT_EQ(r.angle, -45);
  EXPECT_EQ(r.scale, 150);
  EXPECT_EQ(r.density, 30);
  EXPECT_EQ(r.position, 8);
  EXPECT_EQ(r.horizontal, -12);
  EXPECT_EQ(r.vertical, 34);
  EXPECT_EQ(r.border, 1);
  EXPECT_EQ(r.repeatOnWholePage, 1);
  EXPECT_EQ(r.timeFormat, 0);  // not read for a "Text" watermark

  // Starts empty, so whatever it holds afterwards was written by StoreSettings.
  pftest::SettingsMgr out;
  // The read left this index at 0; 2 is the index stored as "Time", which the expected settings
  // contain.
  r.timeFormat = 2;
  ASSERT_TRUE(CWatermarkInfo(&out).StoreSettings(r));
  pftest::SettingsMgr expected;
  FillGood(expected);
  expected.options["wmRepeatOnWholePage"] = "On";  // "True" is read, "On" written
  // Comparing whole maps also catches a setting that is missing or written in addition.
  EXPECT_EQ(out.options, expected.options);
  EXPECT_EQ(out.wides, expected.wides);
  EXPECT_EQ(out.ints, expected.ints);
  EXPECT_EQ(out.binaries, expected.binaries);
}

TEST(WatermarkInfoTest, IntegersKeepTheirLowSixteenBitsSignExtended) {
  pftest::SettingsMgr m;
  FillGood(m);
  // The low sixteen bits are 0x1170, which is 4464.
  m.ints["wmAngle"] = 70000;    // 0x11170
  m.ints["wmScale"] = 0xFFFF;   // -1
  m.ints["wmDensity"] = 32768;  // -32768
  CWatermarkInfo info(&m);
  ASSERT_TRUE(info.ReadSettings());
  EXPECT_EQ(info.Record().angle, 4464);
  EXPECT_EQ(info.Record().scale, -1);
  EXPECT_EQ(info.Record().density, -32768);
  // Storing writes the narrowed values, so reading and storing alone turns 70000 into 4464 in the
  // manager.
  ASSERT_TRUE(info.StoreSettings());
  EXPECT_EQ(m.ints["wmAngle"], 4464);
  EXPECT_EQ(m.ints["wmScale"], -1);
  EXPECT_EQ(m.ints["wmDensity"], -32768);
}

TEST(WatermarkInfoTest, TextsAreReadWholeUpToTheirFieldAndCutBeyond) {
  pftest::SettingsMgr m;
  FillGood(m);
  // Exactly as long as the text field can hold, so nothing may be lost; the 300-character path
  // exceeds its limit of 260 and is cut.
  const std::u16string text64(64, u'x');
  const std::u16string path300(300, u'p');
  m.wides["wmText"] = text64;
  m.wides["wmBitmap"] = path300;
  WatermarkRecord r;
  ASSERT_TRUE(CWatermarkInfo(&m).GetWatermark(&r));
  EXPECT_EQ(Text(r), text64);
  EXPECT_EQ(std::u16string(r.bitmapPath), path300.substr(0, 260));
  m.wides["wmText"] = text64 + u"yz";
  ASSERT_TRUE(CWatermarkInfo(&m).GetWatermark(&r));
  EXPECT_EQ(Text(r), text64);
}

struct BadRead {
  const char* name;
  const char* feature;
  const char* text;  ///< the option text; nullptr: the setting is refused
};

class WatermarkInfoBadReadTest : public ::testing::TestWithParam<BadRead> {};

TEST_P(WatermarkInfoBadReadTest, FailsAndLeavesTheCallersRecord) {
  pftest::SettingsMgr m;
  FillGood(m);
  // A row either has the manager refuse the setting or gives it an unusable option text; the other
  // settings stay good, so the failure comes from this one.
  if (GetParam().text == nullptr)
    m.refused.insert(GetParam().feature);
  else
    m.options[GetParam().feature] = GetParam().text;
  WatermarkRecord r;
  // A marker that differs from the good colour 0x00FF8040. It survives only if GetWatermark leaves
  // the caller's record alone until the whole read has succeeded.
  r.color = 7;
  EXPECT_FALSE(CWatermarkInfo(&m).GetWatermark(&r));
  EXPECT_EQ(r.color, 7u);
}

// Names must match in case: "text" fails where "Text" is accepted. The refused rows cover each
// kind of setting: option, wide text, binary and integer.
const BadRead kBadReads[] = {
    {"TypeInLowerCase", "wmType", "text"},
    {"TypeUnknown", "wmType", "Picture"},
    {"TypeRefused", "wmType", nullptr},
    {"TextRefused", "wmText", nullptr},
    {"BitmapRefused", "wmBitmap", nullptr},
    {"LogfontRefused", "wmLogfont", nullptr},
    {"ColorRefused", "wmColor", nullptr},
    {"VerticalRefused", "wmVertical", nullptr},
    {"PositionUnknown", "wmPosition", "Middle"},
    {"PositionShort", "wmPosition", "Cent"},
    {"BorderInLowerCase", "wmBorder", "off"},
    {"RepeatUnknown", "wmRepeatOnWholePage", "Yes"},
    {"RepeatRefused", "wmRepeatOnWholePage", nullptr},
};
// The row names become part of the test names, so they have to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Settings, WatermarkInfoBadReadTest, ::testing::ValuesIn(kBadReads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WatermarkInfoTest, AFailedReadKeepsTheFieldsReadBefore) {
  pftest::SettingsMgr m;
  FillGood(m);
  m.options["wmPosition"] = "Middle";
  CWatermarkInfo info(&m);
  // Differs from the 1 that "Circle" would give, so a 2 afterwards shows that the border was not
  // read.
  info.Record().border = 2;
  // ReadSettings fills the object's own record step by step, so a failure leaves it partly
  // updated, unlike the caller's record in GetWatermark.
  EXPECT_FALSE(info.ReadSettings());
  EXPECT_EQ(info.Record().density, 30);  // step 5, before the position
  EXPECT_EQ(info.Record().border, 2);    // step 8, never reached
}

TEST(WatermarkInfoTest, ATimeStampIsFormattedNowInTheUsersLocale) {
  host::resetAll();
  // The third field is the day of the week, 3 for Wednesday, and the day of the month follows it.
  // The time is 19:56:08 UTC.
  host::setClock(SYSTEMTIME{2026, 12, 3, 16, 19, 56, 8, 0});  // Wednesday
  // Windows defines local time as UTC minus the bias, so -60 gives 20:56:08, shown below as
  // 8:56:08 PM.
  host::setTimeZoneBias(-60);
  pftest::SettingsMgr m;
  FillGood(m);
  m.options["wmType"] = "TimeStamp";
  m.options["wmTimeFormat"] = "WeekdayDateAndTime";
  WatermarkRecord r;
  ASSERT_TRUE(CWatermarkInfo(&m).GetWatermark(&r));
  EXPECT_EQ(r.type, 2);
  EXPECT_EQ(r.timeFormat, 3);
  EXPECT_EQ(Text(r), u"Wed 12/16/2026 8:56:08 PM");  // never "wmText"

  // The clock advances in milliseconds. The new text shows that the time is taken at each read and
  // not kept from the first.
  host::advanceClock(60 * 1000);
  m.options["wmTimeFormat"] = "Time";
  ASSERT_TRUE(CWatermarkInfo(&m).GetWatermark(&r));
  EXPECT_EQ(Text(r), u"8:57:08 PM");  // a minute later, another text

  // 0x0407 is German (Germany): the weekday name, the order of the date and the 24-hour clock all
  // change with it.
  host::setUserLocale(0x0407);
  m.options["wmTimeFormat"] = "WeekdayDateTimeAndTimeZone";
  host::setTimeZoneName(u"Mitteleurop\u00e4ische Zeit");
  ASSERT_TRUE(CWatermarkInfo(&m).GetWatermark(&r));
  EXPECT_EQ(Text(r), u"Mi 16.12.2026 20:57:08 Mitteleurop\u00e4ische Zeit");
  // The process's C locale stays: numbers written later keep their point.
  char number[16];
  // Under a German C locale this would give "0,50".
  std::snprintf(number, sizeof number, "%.2f", 0.5);
  EXPECT_STREQ(number, "0.50");

  // For a time stamp the format is read, and its name must match in case too.
  m.options["wmTimeFormat"] = "time";
  EXPECT_FALSE(CWatermarkInfo(&m).GetWatermark(&r));
  // Clock, time zone and locale are shared host state, so they are put back for the tests that
  // follow.
  host::resetAll();
}

TEST(WatermarkInfoTest, ALongTimeStampIsCutToTheRecord) {
  host::resetAll();
  host::setClock(SYSTEMTIME{2026, 12, 3, 16, 19, 56, 8, 0});
  host::setTimeZoneName(std::u16string(80, u'Z'));
  pftest::SettingsMgr m;
  FillGood(m);
  m.options["wmType"] = "TimeStamp";
  m.options["wmTimeFormat"] = "TimeAndTimeZone";
  WatermarkRecord r;
  ASSERT_TRUE(CWatermarkInfo(&m).GetWatermark(&r));
  // The time and its blank take 11 characters, which leaves 53 of the 80 letters of the zone name.
  EXPECT_EQ(Text(r).size(), 64u);
  EXPECT_EQ(Text(r).substr(0, 11), u"7:56:08 PM ");
  host::resetAll();
}

TEST(WatermarkInfoTest, StoringOutOfRangeIndicesWritesEveryOtherSetting) {
  pftest::SettingsMgr m;
  FillGood(m);
  WatermarkRecord r;
  ASSERT_TRUE(CWatermarkInfo(&m).GetWatermark(&r));
  r.timeFormat = 9;
  r.position = 9;
  r.border = 3;
  r.type = 3;
  r.angle = 10;
  // Adds a refused write to the bad indices, to show that neither kind of failure ends the storing
  // early.
  m.refused.insert("wmText");
  // The result is false although the remaining settings are written; a failed store is not undone.
  EXPECT_FALSE(CWatermarkInfo(&m).StoreSettings(r));
  // An unknown time format replaces the earlier "Time" with an empty text, whereas the position,
  // border and type keep what was stored before.
  EXPECT_EQ(m.options["wmTimeFormat"], "");
  EXPECT_EQ(m.options["wmPosition"], "RightBottom");
  EXPECT_EQ(m.options["wmBorder"], "Circle");
  EXPECT_EQ(m.options["wmType"], "Text");
  EXPECT_EQ(m.ints["wmAngle"], 10);  // written after the refused text
  // The manager held "True" before, so "On" proves that this setting was written in spite of the
  // failures.
  EXPECT_EQ(m.options["wmRepeatOnWholePage"], "On");
}

}  // namespace
}  // namespace watermark_info_test
