// tests/pf/render/spool/rm_settings_test.cpp - settings file, INI sections and the
// font-substitution table

#include "render_test_base.h"
#include "sample_devdata.h"

#include "qvrender/rm_memory.h"
#include "qvrender/rm_spool.h"
#include "win/error.h"
#include "win/file.h"
#include "win/memory.h"
#include "win/registry.h"

#include <cstring>

namespace rm_settings_test {

using pftest::Bytes;
using rendertest::RenderTest;

// The table as a list of texts up to its empty string.
std::vector<std::u16string> texts(LPCWSTR table) {
  std::vector<std::u16string> out;
  // The step runs after the body, so out.back() is the text just copied and its length plus one
  // skips the terminator.
  for (LPCWSTR p = table; p != nullptr && *p != 0; p += out.back().size() + 1) out.emplace_back(p);
  return out;
}

TEST_F(RenderTest, SettingsFileIsNamedAfterTheDeviceData) {
  DriverData* d = open();
  ASSERT_NE(d, nullptr);
  LPWSTR path = RmGetSettingsFilePath(d);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(std::u16string(path), rendertest::driverFile(u"tq7140.cfg"));
  // The sample's ".cfg" dependent file is the same file.
  EXPECT_EQ(GetFileAttributesW(path) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  LPWSTR log = RmReadIniSection(path, u"Log");
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(std::u16string(log).substr(0, 4), u"Log=");
  RmFree(log);
  RmFree(path);
  DriverDataClose(d);
  EXPECT_EQ(RmGetSettingsFilePath(nullptr), nullptr);
}

TEST_F(RenderTest, SettingsFileOfAnUpperCaseName) {
  // The last extension alone is replaced, here in upper case: "MODEL.V2.DDD" keeps its inner dot
  // and gives "MODEL.V2.cfg".
  installPair(pftest::DevDataWriter(1024), u"MODEL.V2", u"DDD");
  DriverData* d = open();
  ASSERT_NE(d, nullptr);
  LPWSTR path = RmGetSettingsFilePath(d);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(std::u16string(path), rendertest::driverFile(u"MODEL.V2.cfg"));
  RmFree(path);
  DriverDataClose(d);
}

TEST_F(RenderTest, IniSectionLinesOrNull) {
  const std::u16string ini = rendertest::driverFile(u"render.ini");
  const std::string text = "[One]\r\na=1\r\nb=2\r\n[Empty]\r\n";
  pftest::writeHostFile(ini, Bytes(text.begin(), text.end()));
  LPWSTR one = RmReadIniSection(ini.c_str(), u"One");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(texts(one), (std::vector<std::u16string>{u"a=1", u"b=2"}));
  RmFree(one);
  // A section without lines gives the same null as a missing section, a missing file or an empty
  // file, so callers cannot tell these apart.
  EXPECT_EQ(RmReadIniSection(ini.c_str(), u"Empty"), nullptr);
  EXPECT_EQ(RmReadIniSection(ini.c_str(), u"Missing"), nullptr);
  EXPECT_EQ(RmReadIniSection(rendertest::driverFile(u"none.ini").c_str(), u"One"), nullptr);
  pftest::writeHostFile(ini, {});
  EXPECT_EQ(RmReadIniSection(ini.c_str(), u"One"), nullptr);
}

TEST_F(RenderTest, FontTableBuiltFromTheSampleFonts) {
  DriverData* d = open();
  ASSERT_NE(d, nullptr);
  LPWSTR table = RmBuildFontSubstTable(d);
  ASSERT_NE(table, nullptr);
  // Texts alternate between a key and its value, so two keys may share one value, as "Times" and
  // "Times Roman" do here.
  EXPECT_EQ(texts(table), (std::vector<std::u16string>{
                              u"Courier New", u"Courier", u"Times", u"Times New Roman",
                              u"Times Roman", u"Times New Roman", u"Gothic", u"TQ Gothic"}));
  EXPECT_EQ(std::u16string(RmScanMultiSzPair(table, u"Times")), u"Times New Roman");
  EXPECT_EQ(RmScanMultiSzPair(table, u"times"), nullptr);    // exact case only
  EXPECT_EQ(RmScanMultiSzPair(table, u"Courier"), nullptr);  // a value, not a key
  // The eight texts and the end take 88 characters, or 176 bytes; the size is that of the first
  // block, not of the contents.
  EXPECT_EQ(GlobalSize(table), 1279u);
  RmFree(table);
  DriverDataClose(d);
}

TEST_F(RenderTest, FontTableGrowsByBlocksOf1280) {
  pftest::DevDataWriter w(1024);
  // 40 pairs of (22 + 6) characters with terminators: 2240 bytes and the end.
  pftest::DdFont font{"Fontx", "", {}, {}, {}, 0, {}};
  // Starting at 1000000 keeps the number at seven digits, so each alias has 21 characters and a
  // terminator.
  for (int i = 0; i < 40; ++i)
    font.aliases.push_back("Alias-" + std::to_string(1000000 + i) + "-abcdefg");
  w.addRecord(11, 1, pftest::ddFont(font, 1024));
  installPair(w);
  DriverData* d = open();
  ASSERT_NE(d, nullptr);
  LPWSTR table = RmBuildFontSubstTable(d);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(texts(table).size(), 80u);
  // The 2242 bytes in use exceed 1279 but fit in 2559, so one further block is enough.
  EXPECT_EQ(GlobalSize(table), 1279u + 1280u);
  RmFree(table);
  DriverDataClose(d);
}

TEST_F(RenderTest, NoFontRecordsGiveTheTerminatorOnly) {
  installPair(pftest::DevDataWriter(1024));
  DriverData* d = open();
  ASSERT_NE(d, nullptr);
  LPWSTR table = RmBuildFontSubstTable(d);
  ASSERT_NE(table, nullptr);
  // Having no fonts is a success with an empty table; null is kept for failure.
  EXPECT_EQ(table[0], 0);
  RmFree(table);
  DriverDataClose(d);
}

TEST_F(RenderTest, FontTableFailsOnAnUnreadableRecord) {
  pftest::DevDataWriter w(1024);
  // This record is readable, so the null result shows that one bad record fails the whole table
  // instead of giving the pairs of the other.
  w.addRecord(11, 1, pftest::ddFont({"A", "", {"B"}, {}, {}, 0, {}}, 1024));
  w.addRecord(11, 2, {0x05, 0x00});  // cut short
  installPair(w);
  DriverData* d = open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(RmBuildFontSubstTable(d), nullptr);
  DriverDataClose(d);
}

// Stores the font table as two printer-data values, its declared size and its bytes, to check when
// RmGetFontSubstTable takes the stored table and when it builds one from the device data.
class FontSubstPrinterTest : public RenderTest {
 protected:
  void setData(const char16_t* name, DWORD type, const void* data, DWORD bytes) {
    // ASSERT_EQ leaves this helper only; the calling test goes on after a failed store.
    ASSERT_EQ(SetPrinterDataW(m_printer, const_cast<LPWSTR>(name), type,
                              static_cast<LPBYTE>(const_cast<void*>(data)), bytes),
              ERROR_SUCCESS);
  }
  static Bytes table(const std::vector<std::u16string>& strings, bool terminated) {
    Bytes b;
    for (const auto& s : strings) {
      const auto* p = reinterpret_cast<const uint8_t*>(s.c_str());
      // The + 1 takes in the zero that c_str() guarantees, and * 2 counts the bytes of a char16_t:
      // "Arial" gives 12 bytes.
      b.insert(b.end(), p, p + (s.size() + 1) * 2);
    }
    if (terminated) b.insert(b.end(), {0, 0});
    return b;
  }
};

TEST_F(FontSubstPrinterTest, PrinterDataTableWins) {
  Bytes t = table({u"Arial", u"Helvetica"}, true);
  DWORD size = static_cast<DWORD>(t.size());
  setData(u"FontSubTableSize", REG_DWORD, &size, 4);
  setData(u"FontSubTable", REG_BINARY, t.data(), size);
  LPWSTR got = RmGetFontSubstTable(m_printer);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(texts(got), (std::vector<std::u16string>{u"Arial", u"Helvetica"}));
  RmFree(got);
}

TEST_F(FontSubstPrinterTest, SizeZeroOrMissingBuildsFromTheDeviceData) {
  Bytes t = table({u"Arial", u"Helvetica"}, true);
  setData(u"FontSubTable", REG_BINARY, t.data(), static_cast<DWORD>(t.size()));
  // The pass without a size value has to come first, because setData leaves a value that the next
  // pass would still see. The stored table is there in both passes and is ignored.
  for (bool withZeroSize : {false, true}) {
    if (withZeroSize) {
      DWORD zero = 0;
      setData(u"FontSubTableSize", REG_DWORD, &zero, 4);
    }
    LPWSTR got = RmGetFontSubstTable(m_printer);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::u16string(RmScanMultiSzPair(got, u"Gothic")), u"TQ Gothic");
    EXPECT_EQ(RmScanMultiSzPair(got, u"Arial"), nullptr);
    RmFree(got);
  }
}

TEST_F(FontSubstPrinterTest, CutTableIsReadOnlyAsFarAsItHolds) {
  // Stored without its terminator and declared much larger than it is.
  Bytes t = table({u"Arial", u"Helvetica", u"Tms"}, false);
  // The texts take 12 + 20 + 8 = 40 bytes, far below this, and the result may have at most 48.
  DWORD declared = 4096;
  setData(u"FontSubTableSize", REG_DWORD, &declared, 4);
  setData(u"FontSubTable", REG_BINARY, t.data(), static_cast<DWORD>(t.size()));
  LPWSTR got = RmGetFontSubstTable(m_printer);
  ASSERT_NE(got, nullptr);
  EXPECT_LE(GlobalSize(got), t.size() + 8);  // what the value holds, not 4096 bytes
  EXPECT_EQ(std::u16string(RmScanMultiSzPair(got, u"Arial")), u"Helvetica");
  EXPECT_EQ(RmScanMultiSzPair(got, u"Tms"), nullptr);  // a key without a value
  // Looking for a key that is absent walks the whole copy, so this also needs an end that the
  // stored bytes do not supply.
  EXPECT_EQ(RmScanMultiSzPair(got, u"Courier"), nullptr);
  RmFree(got);
}

TEST_F(FontSubstPrinterTest, TableLargerThanItsDeclaredSizeIsNotTaken) {
  Bytes t = table({u"Arial", u"Helvetica"}, true);
  // The table takes 12 + 20 + 2 = 34 bytes, more than the 8 declared, so the result falls back to
  // the device data instead of being cut.
  DWORD declared = 8;
  setData(u"FontSubTableSize", REG_DWORD, &declared, 4);
  setData(u"FontSubTable", REG_BINARY, t.data(), static_cast<DWORD>(t.size()));
  LPWSTR got = RmGetFontSubstTable(m_printer);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(RmScanMultiSzPair(got, u"Arial"), nullptr);  // built from the device data
  EXPECT_NE(RmScanMultiSzPair(got, u"Courier New"), nullptr);
  RmFree(got);
}

}  // namespace rm_settings_test
