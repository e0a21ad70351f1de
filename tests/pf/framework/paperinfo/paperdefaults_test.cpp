// tests/pf/framework/paperinfo/paperdefaults_test.cpp - country paper defaults, default
// folders, the path-length test

#include "qvpf/paperinfo.h"

#include "win/system.h"

#include "host/system.h"

#include "vnf/sample_desc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace paperdefaults_test {

// One row of the lookup test: the text placed in LOCALE_ICOUNTRY and the two settings its entry
// must hold. When regional is null no entry is expected, and switchPaper is never read.
struct CountryCase {
  const char* name;
  const char16_t* country;
  const char* regional;  // null: no entry
  const char* switchPaper;
};
constexpr CountryCase kCountries[] = {
    {"Taiwan", u"886", "Kai", "Taiwan"},    {"China", u"86", "Kai", "GCO"},
    {"HongKong", u"852", "Kai", "GCO"},     {"Japan", u"81", "Mm", "Taiwan"},
    {"Usa", u"1", "Inch", "Taiwan"},        {"Germany", u"49", "Legal13", "Taiwan"},
    {"Qatar", u"974", "Legal13", "Taiwan"}, {"Ecuador", u"593", "Legal", "Taiwan"},
    {"Korea", u"82", "Kai", "Taiwan"},      {"Unlisted", u"998", nullptr, nullptr},
};

class CountryPaperDefaultsTest : public ::testing::TestWithParam<CountryCase> {
 protected:
  // Each row overwrites LOCALE_ICOUNTRY, so the host is reset before the test body runs.
  void SetUp() override { host::resetAll(); }
};

TEST_P(CountryPaperDefaultsTest, UserCountryPicksItsEntry) {
  // FindCountryPaperDefaults takes no argument and gets the country from the locale, so it has to
  // be set before the call.
  host::setLocaleInfo(LOCALE_ICOUNTRY, GetParam().country);
  const Qvpf::CountryPaperDefaults* entry = Qvpf::FindCountryPaperDefaults();
  // Rows without an entry end here; the null expected strings must not go on to the text
  // comparisons, and there is no entry to dereference.
  if (GetParam().regional == nullptr) {
    EXPECT_EQ(entry, nullptr);
    return;
  }
  // A fatal check, because the next lines dereference the entry.
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->regionalPaperSetting, GetParam().regional);
  EXPECT_STREQ(entry->switchPaperSize, GetParam().switchPaper);
}
// The name column supplies the test names, so it must stay unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Countries, CountryPaperDefaultsTest, ::testing::ValuesIn(kCountries),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(CountryPaperDefaultsTableTest, HoldsSixtyEightEntriesInAscendingOrder) {
  auto table = Qvpf::CountryPaperDefaultsTable();
  // The group counts below add up to the same total, 2 + 47 + 8 + 8 + 1 + 2 = 68, so no entry can
  // lie outside the six groups. Adding a country means changing both this number and its group.
  ASSERT_EQ(table.size(), 68u);
  EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                             [](const auto& a, const auto& b) { return a.country < b.country; }));
  // Group sizes: Inch 2, Legal13 47, Legal 8, Kai/Taiwan 8, Mm 1, Kai/GCO 2.
  auto count = [&](const char* regional, const char* switchPaper) {
    return std::count_if(table.begin(), table.end(), [&](const auto& e) {
      // Wrapping the fields in std::string makes == compare the text; on the bare pointers it
      // would compare addresses.
      return std::string(e.regionalPaperSetting) == regional &&
             std::string(e.switchPaperSize) == switchPaper;
    });
  };
  EXPECT_EQ(count("Inch", "Taiwan"), 2);
  EXPECT_EQ(count("Legal13", "Taiwan"), 47);
  EXPECT_EQ(count("Legal", "Taiwan"), 8);
  EXPECT_EQ(count("Kai", "Taiwan"), 8);
  EXPECT_EQ(count("Mm", "Taiwan"), 1);
  EXPECT_EQ(count("Kai", "GCO"), 2);
}

// ---- default folders --------------------------------------------------------------------

class DefaultFolderTest : public vnftest::SampleDescriptionTest {};

TEST_F(DefaultFolderTest, SharedFolderJoinsCommonDocumentsRootAndFolder) {
  // Id 20840 resolves to "Watermarks" through the strings of the sample description.
  Qvpf::CDefaultFolder folder(&Desc(), 20840);
  EXPECT_EQ(folder.GetCommonDocumentsPath(), u"C:\\Users\\Public\\Documents");
  EXPECT_EQ(folder.GetUserDocumentsPath(), u"C:\\Users\\User\\Documents");
  EXPECT_EQ(folder.GetRootFolderName(), u"Ravelline");
  EXPECT_EQ(folder.GetFolderName(), u"Watermarks");
  EXPECT_EQ(folder.GetSharedFolderPath(), u"C:\\Users\\Public\\Documents\\Ravelline\\Watermarks");

  // Id 0 yields an empty folder name, and the join then drops the separator too: the path ends in
  // "Ravelline" without a trailing backslash.
  Qvpf::CDefaultFolder noFolder(&Desc(), 0);
  EXPECT_EQ(noFolder.GetFolderName(), u"");
  EXPECT_EQ(noFolder.GetSharedFolderPath(), u"C:\\Users\\Public\\Documents\\Ravelline");
}

TEST_F(DefaultFolderTest, MissingRootNameIsLeftOut) {
  // String libraries without string 20836; string 210 names the folder.
  auto desc = vnftest::DescriptionOf(
      "*DefaultStringDLL: Strings\n"
      "*Feature: RESDLL\n{\n *Option: Strings\n {\n  *Name: \"tq7140ui.dll\"\n }\n}\n");
  // This description is built from text and not loaded from a file, so its folder is set by hand
  // before CDefaultFolder uses it.
  desc->SetFolder(vnftest::kSampleFolder + u"tq7140.vnf");
  Qvpf::CDefaultFolder folder(desc.get(), 210);
  EXPECT_EQ(folder.GetRootFolderName(), u"");
  // An empty root takes its separator with it, so "Finishing" follows "Documents" directly and no
  // double backslash appears.
  EXPECT_EQ(folder.GetSharedFolderPath(), u"C:\\Users\\Public\\Documents\\Finishing");
}

// ---- path length ------------------------------------------------------------------------

TEST(FitsMaxPathTest, CountsTheFormattedCharacters) {
  // MAX_PATH is 260 and counts the terminator, so 259 characters is the longest text that fits and
  // 260 the first that does not.
  const std::u16string n259(259, u'a'), n260(260, u'a'), n300(300, u'a');
  EXPECT_TRUE(Qvpf::FitsMaxPath(u"%s", n259.c_str()));
  EXPECT_FALSE(Qvpf::FitsMaxPath(u"%s", n260.c_str()));
  EXPECT_FALSE(Qvpf::FitsMaxPath(u"%s", n300.c_str()));  // no overrun (asan)
  EXPECT_TRUE(Qvpf::FitsMaxPath(u"C:\\%s\\%d.txt", u"folder", 12));
  // The string argument alone would fit; the single digit tips it over, which shows that the
  // result is measured and not the arguments.
  EXPECT_FALSE(Qvpf::FitsMaxPath(u"%s%d", n259.c_str(), 7));  // 260 after formatting
}

TEST(PrintableOriginTest, ConvertsTwelveHundredthsOfAnInchRoundingDown) {
  // 100 x 25400 / 1200 is 2116.67, so this value tells rounding down from rounding to nearest,
  // which would give 2117. The next one, 4233.33, gives the same result either way.
  EXPECT_EQ(Qvpf::PrintableOriginToMicrometres(100), 2116);
  EXPECT_EQ(Qvpf::PrintableOriginToMicrometres(200), 4233);
  EXPECT_EQ(Qvpf::PrintableOriginToMicrometres(1200), 25400);
  EXPECT_EQ(Qvpf::PrintableOriginToMicrometres(0), 0);
}

}  // namespace paperdefaults_test
