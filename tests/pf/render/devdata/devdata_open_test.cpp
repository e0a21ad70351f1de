// tests/pf/render/devdata/devdata_open_test.cpp - finding and opening the device-data pair

#include "render_test_base.h"
#include "sample_devdata.h"

#include "win/file.h"
#include "win/text.h"

#include <cstring>

namespace devdata_open_test {

using rendertest::RenderTest;

// DriverDataOpen starts from a printer, picks the ddd among its dependent files, opens the cdd of
// the same stem beside it and returns both views in one DriverData, or null if either half fails.
// The tests vary the dependent list, the partner file and the version text in turn. A successful
// open must be paired with DriverDataClose, which accepts null and answers FALSE. The version
// parser works on a plain buffer, so its tests need neither printer nor files.
TEST_F(RenderTest, SamplePairOpensWithBothIdentificationBlocks) {
  DriverData* d = DriverDataOpen(m_printer);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->ddd.title, "Ravelline TQ7140 device data");
  EXPECT_STREQ(d->ddd.modelName, "Ravelline TQ7140");
  EXPECT_EQ(d->ddd.versionMajor, 2);
  EXPECT_EQ(d->ddd.versionMinor, 1);
  EXPECT_EQ(d->ddd.versionBuild, 300);
  EXPECT_EQ(d->ddd.formatVersion, 8192u);
  EXPECT_EQ(d->cdd.formatVersion, 8192u);
  EXPECT_EQ(d->ddd.position, 160u);
  EXPECT_EQ(std::u16string(d->ddd.fileName), u"tq7140.ddd");
  EXPECT_EQ(std::u16string(d->cdd.fileName), u"tq7140.cdd");
  // The link runs one way, from cdd to ddd, while both views point to the same shared block.
  EXPECT_EQ(d->cdd.partner, &d->ddd);
  EXPECT_EQ(d->ddd.partner, nullptr);
  EXPECT_EQ(d->cdd.shared, d->ddd.shared);
  EXPECT_EQ(DevDataGetProcessVersion(), 8192u);
  // Private copies: the files may change or go once the pair is open.
  ASSERT_TRUE(DeleteFileW(rendertest::driverFile(u"tq7140.ddd").c_str()));
  EXPECT_EQ(d->ddd.data[0], 'R');
  EXPECT_TRUE(DriverDataClose(d));
  EXPECT_FALSE(DriverDataClose(nullptr));
}

struct ExtensionCase {
  const char* name;
  // The printer's dependent files in the order they are searched.
  std::vector<std::u16string> dependents;
  const char16_t* opened;  ///< file name of the view, null: nothing opens
};

class DevDataExtensionTest : public RenderTest,
                             public ::testing::WithParamInterface<ExtensionCase> {};

// All three pairs exist on disk in every case with the same contents, so only the names in the
// dependent list and their order decide what opens.
TEST_P(DevDataExtensionTest, FirstDddInAnyCaseIsTaken) {
  pftest::DevDataWriter w(1024);
  // Each stem gets its cdd, so a null result cannot come from a missing partner.
  for (const char16_t* stem : {u"upper", u"short", u"second"}) {
    pftest::writeHostFile(rendertest::driverFile(std::u16string(stem) + u".cdd"), w.cdd());
  }
  pftest::writeHostFile(rendertest::driverFile(u"upper.DDD"), w.ddd());
  pftest::writeHostFile(rendertest::driverFile(u"short.dd"), w.ddd());
  pftest::writeHostFile(rendertest::driverFile(u"second.ddd"), w.ddd());
  setDependentFiles(GetParam().dependents);
  DriverData* d = DriverDataOpen(m_printer);
  if (GetParam().opened == nullptr) {
    EXPECT_EQ(d, nullptr);
    return;
  }
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(std::u16string(d->ddd.fileName), GetParam().opened);
  DriverDataClose(d);
}

// In FirstOfTwo the search passes over short.dd, takes second.ddd and never gets to upper.DDD.
// DdIsNot shows that valid contents do not make up for a wrong extension.
INSTANTIATE_TEST_SUITE_P(
    Dependents, DevDataExtensionTest,
    ::testing::Values(ExtensionCase{"CapitalDDD", {u"tq7140.vnf", u"upper.DDD"}, u"upper.DDD"},
                      ExtensionCase{"DdIsNot", {u"short.dd"}, nullptr},
                      ExtensionCase{
                          "FirstOfTwo", {u"short.dd", u"second.ddd", u"upper.DDD"}, u"second.ddd"},
                      ExtensionCase{"NoneAtAll", {u"tq7140.vnf", u"tq7140.cfg"}, nullptr}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(RenderTest, MissingOrBadPartnerOpensNothing) {
  pftest::DevDataWriter w(1024);
  installPair(w);
  ASSERT_TRUE(DeleteFileW(rendertest::driverFile(u"ddtest.cdd").c_str()));
  EXPECT_EQ(DriverDataOpen(m_printer), nullptr);

  // Installing the pair again brings back the deleted cdd, so this time the partner is present and
  // its version text is what fails.
  w.cddVersionText = "CDD:1.2";  // ends before the build number
  installPair(w);
  EXPECT_EQ(DriverDataOpen(m_printer), nullptr);

  // Shorter than the identification block.
  pftest::writeHostFile(rendertest::driverFile(u"ddtest.ddd"), pftest::Bytes(100, 0));
  EXPECT_EQ(DriverDataOpen(m_printer), nullptr);
  pftest::writeHostFile(rendertest::driverFile(u"ddtest.ddd"), {});
  EXPECT_EQ(DriverDataOpen(m_printer), nullptr);
}

struct VersionCase {
  const char* name;
  const char* text;
  bool valid;
  // Compared only when valid is true; rejected texts carry zeros as fillers.
  WORD major, minor, build;
};

// Major and minor may reach 255 and build 65535; one more in any of them rejects the whole text. A
// separator can be any of the characters shown, so "A:7-0_12" gives 7, 0 and 12, but digits must
// follow it: "A:1.2." fails. Whatever comes after the build number is ignored, even a second
// colon. HugeNumber does not fit in 32 bits and must still be refused, not wrapped into range.
constexpr VersionCase kVersions[] = {
    {"Plain", "DDD:1.2.3", true, 1, 2, 3},
    {"Largest", "TQ:255.255.65535", true, 255, 255, 65535},
    {"AnySeparators", "A:7-0_12", true, 7, 0, 12},
    {"TrailingText", "A:1.2.3 beta", true, 1, 2, 3},
    {"FirstColonCounts", "A:1.2.3:9", true, 1, 2, 3},
    {"MajorTooLarge", "A:256.0.0", false, 0, 0, 0},
    {"MinorTooLarge", "A:1.256.0", false, 0, 0, 0},
    {"BuildTooLarge", "A:1.2.65536", false, 0, 0, 0},
    {"NoBuild", "A:1.2", false, 0, 0, 0},
    {"SeparatorOnly", "A:1.2.", false, 0, 0, 0},
    {"NoColon", "1.2.3", false, 0, 0, 0},
    {"Empty", "", false, 0, 0, 0},
    {"HugeNumber", "A:99999999999.1.1", false, 0, 0, 0},
};

class DevDataVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(DevDataVersionTest, ParsesFromTheFirstColon) {
  const VersionCase& c = GetParam();
  WORD major = 0, minor = 0, build = 0;
  char field[24] = {};
  // The field is zero-filled and the copy is capped at its 24 bytes, so a shorter text is followed
  // by zeros, while a full-length one would have no terminator.
  std::memcpy(field, c.text, std::min(std::strlen(c.text), sizeof field));
  ASSERT_EQ(DevDataParseVersionText(field, sizeof field, &major, &minor, &build), c.valid);
  if (!c.valid) return;
  EXPECT_EQ(major, c.major);
  EXPECT_EQ(minor, c.minor);
  EXPECT_EQ(build, c.build);
}

// The 17 letters, the colon and "1.2.34" make exactly 24 bytes, so the parser has to stop by the
// size it is given.
TEST(DevDataVersionLimitTest, TextFillingTheFieldIsReadWithinIt) {
  // 24 bytes without a terminator: the build number ends at the field's end.
  const char field[24] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L',
                          'M', 'N', 'O', 'P', 'Q', ':', '1', '.', '2', '.', '3', '4'};
  WORD major = 0, minor = 0, build = 0;
  ASSERT_TRUE(DevDataParseVersionText(field, sizeof field, &major, &minor, &build));
  // Stopping one byte early would give 3; running past the field could pick up further digits.
  EXPECT_EQ(build, 34);
}

INSTANTIATE_TEST_SUITE_P(Texts, DevDataVersionTest, ::testing::ValuesIn(kVersions),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace devdata_open_test
