// tests/pf/framework/watermark/watermark_sample_test.cpp - the sample's wm* settings
// The real device-model manager over the sample: its description model keeps the wm*
// settings in the stores their "*DataType:" lays out, so a record has to fit them whole.
#include "qvpf/watermark.h"

#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"

#include "support/sample_manager.h"

#include "host/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace watermark_sample_test {
namespace {

using Qvpf::WatermarkRecord;

class WatermarkSampleTest : public pftest::BasicSampleManagerTest<Qvpf::CDeviceModelMgr> {
 protected:
  // Reads the settings through a new CWatermarkInfo. The check is an EXPECT because gtest's ASSERT
  // macros cannot be used in a function that returns a value.
  WatermarkRecord Read() {
    WatermarkRecord r;
    EXPECT_TRUE(Qvpf::CWatermarkInfo(&m_mgr).GetWatermark(&r));
    return r;
  }
};

TEST_F(WatermarkSampleTest, TheDefaultsReadAsOneTextWatermark) {
  const WatermarkRecord r = Read();
  EXPECT_EQ(r.type, 0);
  EXPECT_EQ(r.timeFormat, 0);
  EXPECT_EQ(std::u16string(r.text), u"Sample");
  EXPECT_EQ(r.bitmapPath[0], u'\0');
  EXPECT_EQ(r.logFont.lfHeight, 72);  // the font feature's own default record
  EXPECT_EQ(r.color, 0x808080u);
  EXPECT_EQ(r.angle, 45);
  EXPECT_EQ(r.scale, 100);
  EXPECT_EQ(r.density, 50);
  EXPECT_EQ(r.position, 4);
  EXPECT_EQ(r.horizontal, 0);
  EXPECT_EQ(r.vertical, 0);
  EXPECT_EQ(r.border, 0);
  EXPECT_EQ(r.repeatOnWholePage, 0);
}

TEST_F(WatermarkSampleTest, ARecordAtItsLimitsGoesThroughTheStoresWhole) {
  WatermarkRecord in;
  in.type = 1;
  in.timeFormat = 5;
  // The text has 64 units and the path 3 + 257 = 260. The copies below leave out the terminating
  // zero, yet the fields read back are compared as zero-terminated strings, so the zero must still
  // follow the longest content.
  const std::u16string text(64, u'\u00e4'), path = u"C:\\" + std::u16string(257, u'p');
  std::memcpy(in.text, text.data(), text.size() * 2);
  std::memcpy(in.bitmapPath, path.data(), path.size() * 2);
  in.logFont.lfHeight = 20;
  in.logFont.lfWeight = 700;
  in.logFont.lfPitchAndFamily = 34;
  // Twelve letters and the terminating zero make 13 units of two bytes.
  std::memcpy(in.logFont.lfFaceName, u"DejaVu Serif", 13 * 2);
  in.color = 0x00FF8040;
  in.angle = -30;
  in.scale = 250;
  in.density = 30;
  in.position = 6;
  in.horizontal = -1000;
  in.vertical = 999;
  in.border = 1;
  in.repeatOnWholePage = 1;
  ASSERT_TRUE(Qvpf::CWatermarkInfo(&m_mgr).StoreSettings(in));

  // The record holds an index, but the setting holds an option name: the 5 stored above must
  // appear as this name.
  std::string timeFormat;
  ASSERT_EQ(m_mgr.GetOptionString("wmTimeFormat", timeFormat), S_OK);
  EXPECT_EQ(timeFormat, "WeekdayDateTimeAndTimeZone");
  const WatermarkRecord out = Read();
  EXPECT_EQ(out.type, 1);
  EXPECT_EQ(std::u16string(out.text), text);
  EXPECT_EQ(std::u16string(out.bitmapPath), path);
  // Compares the whole structure, including the units behind the end of the face name.
  EXPECT_EQ(std::memcmp(&out.logFont, &in.logFont, sizeof in.logFont), 0);
  EXPECT_EQ(out.color, in.color);
  EXPECT_EQ(out.angle, -30);
  EXPECT_EQ(out.scale, 250);
  EXPECT_EQ(out.density, 30);
  EXPECT_EQ(out.position, 6);
  EXPECT_EQ(out.horizontal, -1000);
  EXPECT_EQ(out.vertical, 999);
  EXPECT_EQ(out.border, 1);
  EXPECT_EQ(out.repeatOnWholePage, 1);
}

TEST_F(WatermarkSampleTest, TheUserStoreLiesUnderTheDescriptionsSubKey) {
  Qvpf::CDataMgr dm;
  // The data manager gets its device-model manager and printer before the store is built on it, as
  // the key path depends on the printer and its description.
  dm.SetDeviceModelMgr(&m_mgr);
  dm.SetPrinterHandle(m_printer);
  Qvpf::CWaterMarkUserDef store(&dm);
  EXPECT_EQ(store.GetKeyPath(), u"Software\\Ravelline\\TQ7140\\WaterMark");
  // "None" does not count as a place, so two options leave room for one entry. That is why the
  // second Store below, with a new name, fails.
  EXPECT_EQ(store.GetLimit(&dm), 1u);  // "Watermark": None and Draft
  ASSERT_EQ(store.Store(&dm, u"abc"), S_OK);
  EXPECT_EQ(store.Store(&dm, u"def"), E_FAIL);
  // The entry's key is its name in hex, four digits for each UTF-16 unit: "a" is 0061, "b" 0062
  // and "c" 0063.
  const std::u16string key = u"Software\\Ravelline\\TQ7140\\WaterMark\\006100620063";
  EXPECT_EQ(host::regString(HKEY_CURRENT_USER, key, u"wmText"), u"Sample");
  const auto font = host::regValue(HKEY_CURRENT_USER, key, u"wmLogfont");
  ASSERT_TRUE(font.has_value());
  EXPECT_EQ(font->type, static_cast<DWORD>(REG_BINARY));
  ASSERT_EQ(font->data.size(), 92u);
  // The height is stored with its low byte first, so 72 shows in the first byte.
  EXPECT_EQ(font->data[0], 72);  // lfHeight of the default font
}

}  // namespace
}  // namespace watermark_sample_test
