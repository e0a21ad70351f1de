// tests/pf/framework/devmodel/devicemodel_public_test.cpp - public-DEVMODE fields as features
// The DEVMODE is handled as raw bytes at the documented DEVMODEW offsets, so a wrong
// field offset or width shows up as a wrong byte.

#include "qvpf/devicemodel.h"

#include "qvpf/userreg.h"
#include "sample_printer.h"

#include "win/error.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace devicemodel_public_test {

using namespace Qvpf;

// Checks CDeviceModel_public in both directions: a raw value placed at a byte offset must come
// back as feature text, and feature text set through the model must land at that offset with the
// right width. The model works on whichever DEVMODE it was last pointed at, or on one passed to an
// InDevmode call, so most tests build a DevmodeBytes, hand over its pointer and then inspect the
// bytes. Two tables drive the parameterized tests, one for valid values and one for refused option
// texts. Separate tests cover the form name, the size limits, the error codes and the name and
// attribute queries. The last test takes the fields through the registry and back.
constexpr size_t kDmSizeOffset = 68;

/// A whole public DEVMODE as bytes (220, the DEVMODEW size), dmSize set.
struct DevmodeBytes {
  // The array initializer has already zeroed the buffer when this body runs, so every field except
  // dmSize starts at 0. A smaller dmSize does not shrink the buffer: with 156, bytes 156 to 219
  // still exist, and a test can see whether the model touched them.
  DevmodeBytes(WORD dmSize = 220) { std::memcpy(bytes.data() + kDmSizeOffset, &dmSize, 2); }
  // Points into this object, so the object has to outlive each model that was given the pointer.
  DEVMODEW* dm() { return reinterpret_cast<DEVMODEW*>(bytes.data()); }
  void put16(size_t offset, int16_t v) { std::memcpy(bytes.data() + offset, &v, 2); }
  void put32(size_t offset, int32_t v) { std::memcpy(bytes.data() + offset, &v, 4); }
  // Widening from int16_t keeps the sign, so a stored -5 compares equal to the -5 in a table row.
  int32_t get16(size_t offset) const {
    int16_t v;
    std::memcpy(&v, bytes.data() + offset, 2);
    return v;
  }
  int32_t get32(size_t offset) const {
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
  }
  // The 4-byte alignment is needed because dm() hands these bytes out as a DEVMODEW, which has
  // DWORD members.
  alignas(4) std::array<BYTE, 220> bytes{};
};

// One field and one value it can hold. The text must be both what GetOption returns for the stored
// value and what the setter accepts, because the test uses it both ways. The DMFields row shows
// the width: 0x00010102 is 65536 + 256 + 2 = 65794, while a 2-byte read would give 258.
struct FieldCase {
  const char* feature;
  size_t offset;  // DEVMODEW byte offset
  int width;      // 2 or 4
  int32_t stored;
  const char* text;
};

// Offsets of the Windows DEVMODEW layout.
const FieldCase kFields[] = {
    {"DMFields", 72, 4, 0x00010102, "65794"},
    {"Orientation", 76, 2, 2, "Landscape"},
    {"dmPaperSize", 78, 2, 9, "9"},
    {"PaperLength", 80, 2, 2970, "2970"},
    {"PaperWidth", 82, 2, -5, "-5"},
    {"AppZoomValue", 84, 2, 100, "100"},
    {"Copies", 86, 2, 3, "3"},
    {"InputBin", 88, 2, 7, "7"},
    {"PrintQuality", 90, 2, 600, "600"},
    {"ColorMode", 92, 2, 1, "Mono"},
    {"Duplex", 94, 2, 3, "DuplexShortEdge"},
    {"YResolution", 96, 2, 1200, "1200"},
    {"TTOption", 98, 2, 4, "DownloadOutline"},
    {"Collate", 100, 2, 0, "Off"},
    {"ICMMethod", 188, 4, 3, "Driver"},
    {"ICMIntent", 192, 4, 4, "AbsColorIMetric"},
    {"PaperType", 196, 2, 258, "258"},
};

class PublicFieldTest : public ::testing::TestWithParam<FieldCase> {};

// The first half reads stored bytes as text. The second half turns the same text back into bytes
// in a different DEVMODE.
TEST_P(PublicFieldTest, ReadsAndWritesTheFieldAtItsOffset) {
  const FieldCase& c = GetParam();
  DevmodeBytes dm;
  CDeviceModel_public model(dm.dm());
  // The value is stored after the model was built, so the read succeeds only if the model looks at
  // the DEVMODE on each call and holds no earlier copy.
  if (c.width == 2)
    dm.put16(c.offset, static_cast<int16_t>(c.stored));
  else
    dm.put32(c.offset, c.stored);
  const char* text = nullptr;
  ASSERT_EQ(model.GetOption(c.feature, &text), S_OK);
  EXPECT_STREQ(text, c.text);

  // Written back into a cleared DEVMODE through another one's bytes only.
  DevmodeBytes other;
  other.put32(c.offset, 0x55555555);  // a 2-byte field leaves the bytes after it alone
  const PRINT_FEATURE_OPTION pair{c.feature, c.text};
  // Starts at a value other than 0, so the check below shows that the call really wrote its
  // result.
  DWORD result = 7;
  ASSERT_EQ(model.SetOptionInDevmode(other.dm(), 220, &pair, &result), S_OK);
  EXPECT_EQ(result, 0u);
  if (c.width == 2) {
    EXPECT_EQ(other.get16(c.offset), c.stored);
    // The fill covered four bytes from the offset. A 2-byte write replaces the first two, and the
    // next two must still hold 0x5555.
    EXPECT_EQ(other.get16(c.offset + 2), 0x5555);
  } else {
    EXPECT_EQ(other.get32(c.offset), c.stored);
  }
}

// The feature becomes part of the test name, so it has to be unique within the table and consist
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Fields, PublicFieldTest, ::testing::ValuesIn(kFields),
                         [](const auto& info) { return std::string(info.param.feature); });

// The field holds 32 UTF-16 units, so a 40-character name is cut to 31 plus the terminator, which
// sits at 102 + 31 * 2 = 164.
TEST(PublicModelTest, FormNameIsUtf16AndCutToItsField) {
  DevmodeBytes dm;
  CDeviceModel_public model(dm.dm());
  const std::string longName(40, 'x');
  const PRINT_FEATURE_OPTION pair{"dmFormName", longName.c_str()};
  dm.put16(166, 0x1234);  // dmLogPixels, right after the 64-byte field
  ASSERT_EQ(model.SetOption(&pair, nullptr), S_OK);
  EXPECT_EQ(dm.bytes[102], 'x');
  EXPECT_EQ(dm.bytes[103], 0);
  EXPECT_EQ(dm.get16(102 + 62), 0);  // the last character is the terminator
  EXPECT_EQ(dm.get16(166), 0x1234);
  const char* text = nullptr;
  ASSERT_EQ(model.GetOption("dmFormName", &text), S_OK);
  EXPECT_EQ(std::string(text), std::string(31, 'x'));

  // A short name set over a longer one must read back alone, without the x characters left from
  // the first call.
  const PRINT_FEATURE_OPTION a4{"dmFormName", "A4"};
  ASSERT_EQ(model.SetOption(&a4, nullptr), S_OK);
  ASSERT_EQ(model.GetOption("dmFormName", &text), S_OK);
  EXPECT_STREQ(text, "A4");
}

// A field counts as present only if it ends within dmSize. dmFormName starts at 102, inside the
// 156 bytes, but ends at 166, so it is refused as a whole.
TEST(PublicModelTest, FieldsBeyondDmSizeAreNeitherReadNorWritten) {
  // An older DEVMODE of 156 bytes: dmFormName (102..165) and the ICM fields lie beyond.
  DevmodeBytes dm(156);
  // Differs from the 4 that "Device" stands for, so a write past dmSize would be noticed below.
  dm.put32(188, 2);
  CDeviceModel_public model(dm.dm());
  const char* text = nullptr;
  EXPECT_EQ(model.GetOption("ICMMethod", &text), E_FAIL);
  EXPECT_EQ(model.GetOption("dmFormName", &text), E_FAIL);
  const PRINT_FEATURE_OPTION pair{"ICMMethod", "Device"};
  EXPECT_EQ(model.SetOption(&pair, nullptr), E_FAIL);
  EXPECT_EQ(dm.get32(188), 2);
  // The fields within it still work.
  ASSERT_EQ(model.GetOption("Collate", &text), S_OK);
  // A caller's byte count below the field also stops it.
  DevmodeBytes full;
  // Copies occupies bytes 86 and 87, so a count of 90 includes it and a count of 86 stops right
  // before it. dmSize is 220 here, which leaves the count as the only limit.
  EXPECT_EQ(model.GetOptionInDevmode(full.dm(), 90, "Copies", &text), S_OK);
  EXPECT_EQ(model.GetOptionInDevmode(full.dm(), 86, "Copies", &text), E_FAIL);
}

// The two errors differ: without a DEVMODE even a known feature gives E_INVALIDARG, while with one
// an unknown feature gives E_FAIL. Names are case sensitive, so "copies" is unknown.
TEST(PublicModelTest, UnknownFeaturesAndMissingDevmode) {
  CDeviceModel_public model(nullptr);
  const char* text = nullptr;
  EXPECT_EQ(model.GetOption("Copies", &text), E_INVALIDARG);
  const PRINT_FEATURE_OPTION pair{"Copies", "2"};
  EXPECT_EQ(model.SetOption(&pair, nullptr), E_INVALIDARG);
  DevmodeBytes dm;
  model.SetPublicDevmode(dm.dm());
  EXPECT_EQ(model.GetOption("copies", &text), E_FAIL);
  // An enumerated value that matches no option: S_OK and no text.
  dm.put16(76, 9);
  // S_OK alone does not mean that a text was returned. The out pointer keeps its old value, so a
  // caller has to preset it to tell the two outcomes apart.
  text = "untouched";
  EXPECT_EQ(model.GetOption("Orientation", &text), S_OK);
  EXPECT_STREQ(text, "untouched");
}

struct UnknownOptionCase {
  const char* feature;
  size_t offset;  // DEVMODEW byte offset
  int width;      // 2 or 4
  const char* unknown;
  const char* known;
  int32_t value;  // of the known option
};

// Each enumerated field with a text that is none of its options (another field's option,
// a known name in other case, an empty text, a number) and one option it does know.
const UnknownOptionCase kUnknownOptions[] = {
    {"ColorMode", 92, 2, "Monochrome", "Color", 2},
    {"TTOption", 98, 2, "subdev", "DownloadOutline", 4},
    {"ICMMethod", 188, 4, "Contrast", "Device", 4},
    {"ICMIntent", 192, 4, "", "AbsColorIMetric", 4},
    {"Orientation", 76, 2, "Sideways", "Landscape", 2},
    {"Duplex", 94, 2, "1", "DuplexShortEdge", 3},
    {"Collate", 100, 2, "OFF", "Off", 0},
};

class PublicUnknownOptionTest : public ::testing::TestWithParam<UnknownOptionCase> {};

// All three setters must refuse the text and leave the field, the result and the written count as
// they were.
TEST_P(PublicUnknownOptionTest, IsRefusedAndWritesNothing) {
  const UnknownOptionCase& c = GetParam();
  DevmodeBytes dm;
  CDeviceModel_public model(dm.dm());
  dm.put32(c.offset, 0x55555555);  // covers the field, whichever its width
  const PRINT_FEATURE_OPTION pair{c.feature, c.unknown};
  DWORD result = 7;
  DWORD written = 7;
  EXPECT_EQ(model.SetOption(&pair, &result), E_FAIL);
  EXPECT_EQ(model.SetOptionInDevmode(dm.dm(), 220, &pair, &result), E_FAIL);
  EXPECT_EQ(model.SetOptionsInDevmode(nullptr, 0, TRUE, &pair, 1, &written, &result), E_FAIL);
  EXPECT_EQ(dm.get32(c.offset), 0x55555555);
  EXPECT_EQ(result, 7u);
  EXPECT_EQ(written, 7u);

  // The same feature then accepts a known option, which shows that the refusals came from the text
  // and not from the feature name or the offset.
  const PRINT_FEATURE_OPTION known{c.feature, c.known};
  EXPECT_EQ(model.SetOption(&known, &result), S_OK);
  EXPECT_EQ(result, 0u);
  // A 2-byte field has to be read as 2 bytes, because the fill is still behind it: for Color,
  // get32 would give 0x55550002.
  EXPECT_EQ(c.width == 2 ? dm.get16(c.offset) : dm.get32(c.offset), c.value);
}

INSTANTIATE_TEST_SUITE_P(EnumeratedFields, PublicUnknownOptionTest,
                         ::testing::ValuesIn(kUnknownOptions),
                         [](const auto& info) { return std::string(info.param.feature); });

TEST(PublicModelTest, SetOptionsAppliesOnlyTheFirstPair) {
  DevmodeBytes dm;
  CDeviceModel_public model(dm.dm());
  const PRINT_FEATURE_OPTION pairs[] = {{"Copies", "4"}, {"Collate", "Off"}};
  // Collate starts as On, so applying the second pair, Off, would turn it to 0.
  dm.put16(100, 1);
  DWORD written = 0;
  DWORD result = 9;
  // A null DEVMODE with a count of 0 selects the model's own. With TRUE the two pairs are refused
  // before Copies is written; with FALSE the first is applied and the written count is 1.
  EXPECT_EQ(model.SetOptionsInDevmode(nullptr, 0, TRUE, pairs, 2, &written, &result), E_FAIL);
  EXPECT_EQ(dm.get16(86), 0);
  ASSERT_EQ(model.SetOptionsInDevmode(nullptr, 0, FALSE, pairs, 2, &written, &result), S_OK);
  EXPECT_EQ(dm.get16(86), 4);
  EXPECT_EQ(dm.get16(100), 1);
  EXPECT_EQ(written, 1u);
  EXPECT_EQ(result, 0u);
}

// These queries work without a DEVMODE, unlike GetOption. The 18 names are the 17 rows of kFields
// and dmFormName.
TEST(PublicModelTest, NamesOptionsAndAttributes) {
  CDeviceModel_public model(nullptr);
  const char* const* names = nullptr;
  DWORD count = 0;
  ASSERT_EQ(model.GetFeatureNameArray(&names, &count), S_OK);
  ASSERT_EQ(count, 18u);
  EXPECT_STREQ(names[0], "DMFields");
  EXPECT_STREQ(names[4], "dmFormName");
  EXPECT_STREQ(names[17], "YResolution");
  ASSERT_EQ(model.GetOptionNameArray("TTOption", &names, &count), S_OK);
  ASSERT_EQ(count, 4u);
  EXPECT_STREQ(names[1], "SubDev");
  // Copies takes a number and has no option list. The failure also clears both outputs, which
  // still held the TTOption answer.
  EXPECT_EQ(model.GetOptionNameArray("Copies", &names, &count), E_FAIL);
  EXPECT_EQ(names, nullptr);
  EXPECT_EQ(count, 0u);

  DWORD type = 0;
  const BYTE* value = nullptr;
  DWORD size = 0;
  struct Default {
    const char* feature;
    const char* text;
  };
  for (const Default& d : {Default{"PaperLength", "210"}, Default{"PaperWidth", "297"},
                           Default{"ColorMode", "Color"}, Default{"ICMIntent", "Contrast"}}) {
    ASSERT_EQ(model.QueryFeatureByName(d.feature, "DefaultOption", &type, &value, &size), S_OK);
    EXPECT_EQ(type, 5u);
    EXPECT_STREQ(reinterpret_cast<const char*>(value), d.text) << d.feature;
    // The size is in bytes and includes the terminator, so "210" gives 4.
    EXPECT_EQ(size, std::strlen(d.text) + 1);
  }
  ASSERT_EQ(model.QueryFeatureByName("Copies", "DisplayName", &type, &value, &size), S_OK);
  EXPECT_EQ(type, 6u);
  // Display names are UTF-16: six characters and the terminator, two bytes each.
  EXPECT_EQ(size, 14u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(value)), u"Copies");
  ASSERT_EQ(model.QueryFeatureByName("Copies", "OpenGroupType", &type, &value, &size), S_OK);
  EXPECT_EQ(size, 2u);
  EXPECT_STREQ(reinterpret_cast<const char*>(value), "");
  EXPECT_EQ(model.QueryFeatureByName("Copies", "Invocation", &type, &value, &size), E_FAIL);
  EXPECT_EQ(model.QueryFeatureByName("Nope", "DisplayName", &type, &value, &size), E_INVALIDARG);

  ASSERT_EQ(
      model.GetOptionAttribute("Duplex", "DuplexLongEdge", "DisplayName", &type, &value, &size),
      S_OK);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(value)), u"DuplexLongEdge");
  EXPECT_EQ(model.GetOptionAttribute("Duplex", "Simplex", "DisplayName", &type, &value, &size),
            E_INVALIDARG);
  EXPECT_EQ(model.GetKeywordValue("Product", &type, &value, &size), E_FAIL);
}

class PublicFavoriteTest : public pftest::SamplePrinterTest {};

// Favorites are stored as option texts under the feature names, so the saved values can be checked
// in the registry before they are loaded back.
TEST_F(PublicFavoriteTest, SavesEveryFieldAndLoadsThemBack) {
  DevmodeBytes dm;
  dm.put16(86, 3);   // dmCopies
  dm.put16(76, 2);   // dmOrientation: Landscape
  dm.put16(100, 1);  // dmCollate: On
  CDeviceModel_public model(dm.dm());
  std::u16string name = u"Three";
  model.SaveFavoriteSettings(m_printer, name);
  EXPECT_TRUE(name.empty());
  std::u16string text;
  const std::u16string sub = GetFavoriteRegSubKey(u"Three");
  ASSERT_TRUE(ReadUserRegString(m_printer, sub, u"Copies", text));
  EXPECT_EQ(text, u"3");
  ASSERT_TRUE(ReadUserRegString(m_printer, sub, u"Orientation", text));
  EXPECT_EQ(text, u"Landscape");

  // Starts with all three fields at 0, so the values found at the end can only come from the load.
  DevmodeBytes fresh;
  model.SetPublicDevmode(fresh.dm());
  // Saving emptied the string, so the name has to be set again.
  name = u"Three";
  model.LoadFavoriteSettings(m_printer, name);
  EXPECT_EQ(fresh.get16(86), 3);
  EXPECT_EQ(fresh.get16(76), 2);
  EXPECT_EQ(fresh.get16(100), 1);
}

}  // namespace devicemodel_public_test
