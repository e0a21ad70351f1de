// tests/pf/framework/ddm/ddmadapter_test.cpp - the adapter base, the description map, the
// simple map over the sample's "*DdmMap:" settings, and the row-table base

#include "qvpf/ddmadapter.h"

#include "ddm/sample_ddm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Qvpf;
using Ids = std::vector<uint16_t>;
using Values = std::vector<int32_t>;

/// An adapter of the base behaviour only.
class BareAdapter : public CDdmAdapter {
 public:
  using CDdmAdapter::CDdmAdapter;
  void GetItemIds(Ids& ids) override { ids.push_back(42); }
};

struct KindCase {
  const char* name;
  int32_t kind;
  int32_t size;
  int32_t itemSize;
  int32_t type;  ///< -1: not written
  int32_t describedSize;
};
const KindCase kKindCases[] = {
    {"PickOneAnySize", 0, 26, 4, 0, 4}, {"IntegerNoSize", 1, 0, 4, 0, 4},
    {"Text64", 2, 64, 32, 1, 64},       {"TextOddSize", 2, 11, 5, 1, 10},
    {"Logfont", 3, 0, 60, 2, 60},       {"SelfDescribed", 4, 64, 0, 0, 0},
    {"UnknownKind", 7, 64, 0, 0, 0},
};

class DdmAdapterKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(DdmAdapterKindTest, KindGivesSizeAndTypeCode) {
  const KindCase& c = GetParam();
  BareAdapter adapter(nullptr, c.kind, c.size);
  int32_t type = 9;
  EXPECT_EQ(adapter.GetItemType(42, &type), c.itemSize);
  EXPECT_EQ(type, c.type);
  EXPECT_EQ(adapter.GetItemType(42, nullptr), c.itemSize);
  std::string name = "old";
  int32_t kind = -1, size = -1;
  EXPECT_TRUE(adapter.DescribeItem(42, &name, &kind, &size));
  EXPECT_EQ(name, "");
  EXPECT_EQ(kind, c.kind);
  EXPECT_EQ(size, c.describedSize);
  EXPECT_TRUE(adapter.HandlesItem(42));
  EXPECT_FALSE(adapter.HandlesItem(43));
  // The base serves no values.
  int32_t value = 0;
  EXPECT_EQ(adapter.GetItemValue(nullptr, 0, 42, &value), E_FAIL);
  EXPECT_EQ(adapter.SetItemValue(nullptr, 0, 42, 1), E_FAIL);
  Values values;
  EXPECT_FALSE(adapter.GetAllowedValues(42, values));
  LOGFONTA font{};
  EXPECT_EQ(adapter.GetItemFont(42, &font), E_FAIL);
  EXPECT_EQ(adapter.SetItemFont(42, font), E_FAIL);
}
INSTANTIATE_TEST_SUITE_P(Kinds, DdmAdapterKindTest, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

class DdmSimpleMapTest : public ddmtest::SampleDdmTest {
 protected:
  void SetUp() override {
    SampleDdmTest::SetUp();
    Mgr().BuildAdapters();
  }
};

TEST_F(DdmSimpleMapTest, PickOneWithoutInputTypeUsesTheOptionsNumbers) {
  // "*DdmMap: 0x2013" and no "*InputType:" or "*DataType:": PickOne, item 8211, size 4.
  int32_t type = 9;
  EXPECT_EQ(Mgr().GetItemType(8211, &type), 4);
  EXPECT_EQ(type, 0);
  int32_t value = -1;
  ASSERT_EQ(Value(8211, &value), S_OK);
  EXPECT_EQ(value, 0);
  ASSERT_EQ(Set(8211, 32), S_OK);
  EXPECT_EQ(Option("EdgeEnhance"), "Strong");
  ASSERT_EQ(Set(8211, 0x10), S_OK);  // "*DdmMap: 0x10" of "Light"
  ASSERT_EQ(Value(8211, &value), S_OK);
  EXPECT_EQ(value, 16);
  // A value no option has is refused; an option without a number cannot be read.
  EXPECT_EQ(Set(8211, 5), E_FAIL);
  EXPECT_EQ(Option("EdgeEnhance"), "Light");
  ASSERT_EQ(Mgr().SetOptionString("EdgeEnhance", "Custom"), S_OK);
  EXPECT_EQ(Value(8211, &value), E_FAIL);
  // Allowed values: the numbers of the options that have one, in option order.
  Values allowed;
  EXPECT_TRUE(Mgr().GetAllowedValues(8211, allowed));
  EXPECT_EQ(allowed, (Values{0, 16, 32}));
}

TEST_F(DdmSimpleMapTest, IntegerSettingIsServedOnlyOutsidePostScript) {
  int32_t value = 0;
  ASSERT_EQ(Value(8210, &value), S_OK);
  EXPECT_EQ(value, 3);
  ASSERT_EQ(Set(8210, -4), S_OK);
  EXPECT_EQ(Option("TonerDensity"), "-4");
  Values allowed;
  EXPECT_TRUE(Mgr().GetAllowedValues(8210, allowed));
  EXPECT_EQ(allowed, (Values{1, 5}));  // "*MinValue:" then "*MaxValue:"

  Start();
  Setting("PDLKind") = "PS";
  Mgr().BuildAdapters();
  EXPECT_EQ(Value(8210, &value), E_FAIL);
  EXPECT_EQ(Mgr().GetItemType(8210, nullptr), 0);
  EXPECT_FALSE(Mgr().GetAllowedValues(8210, allowed));
  EXPECT_EQ(Mgr().FindAdapter(8210), nullptr);
  // The other settings stay served.
  EXPECT_EQ(Value(8211, &value), S_OK);
}

TEST_F(DdmSimpleMapTest, TheFirstSettingInDescriptionOrderKeepsASharedId) {
  // "BinderEdge" (Left: 1) comes before "BinderEdgeBackSide" (Right: 8).
  int32_t value = 0;
  ASSERT_EQ(Value(0x2030, &value), S_OK);
  EXPECT_EQ(value, 1);
  ASSERT_EQ(Set(0x2030, 2), S_OK);
  EXPECT_EQ(Option("BinderEdge"), "Right");
  EXPECT_EQ(Option("BinderEdgeBackSide"), "Right");
  EXPECT_EQ(Set(0x2030, 8), E_FAIL);
  Values allowed;
  EXPECT_TRUE(Mgr().GetAllowedValues(0x2030, allowed));
  EXPECT_EQ(allowed, (Values{1, 2}));
}

TEST_F(DdmSimpleMapTest, AnInputTypeTheMapDoesNotKnowIsLeftOut) {
  CDdmFeature map(&Mgr());
  EXPECT_FALSE(map.DescribeItem(0x2040, nullptr, nullptr, nullptr));
  std::string name;
  int32_t type = -1, size = -1;
  ASSERT_TRUE(map.DescribeItem(0x2021, &name, &type, &size));
  EXPECT_EQ(name, "StampCaption");
  EXPECT_EQ(type, kDdmKindText);
  EXPECT_EQ(size, 32);  // "STR(16)"
  Ids texts;
  map.GetItemIds(texts, kDdmKindText);
  EXPECT_EQ(texts, (Ids{297, 0x2021}));
  Ids fonts;
  map.GetItemIds(fonts, kDdmKindLogfont);
  EXPECT_EQ(fonts, (Ids{0x2020}));
  // Text items take no numbers; Integer items have no option values.
  int32_t value = 0;
  EXPECT_EQ(Value(0x2021, &value), E_FAIL);
  EXPECT_EQ(Set(0x2021, 1), E_FAIL);
  EXPECT_FALSE(map.OptionToValue(8210, "3", &value));
}

TEST_F(DdmSimpleMapTest, PaperSizeValuesAreTheFormIds) {
  Start(nullptr, u"tq7140_ddmpaper.vnfi");
  CDdmFeature map(&Mgr());
  Values allowed;
  ASSERT_TRUE(map.GetAllowedValues(8, allowed));
  ASSERT_GE(allowed.size(), 3u);
  EXPECT_EQ(Values(allowed.begin(), allowed.begin() + 3),
            (Values{DMPAPER_A4, DMPAPER_LETTER, DMPAPER_A5}));
  std::string option;
  ASSERT_TRUE(map.ValueToOption(8, DMPAPER_A5, &option));
  EXPECT_EQ(option, "A5");
  int32_t value = 0;
  ASSERT_TRUE(map.OptionToValue(8, "LETTER", &value));
  EXPECT_EQ(value, DMPAPER_LETTER);
}

TEST_F(DdmSimpleMapTest, TextItemsKeepToTheirCapacity) {
  // "STR(16)": 32 bytes, a capacity of 16 characters.
  int32_t type = 9;
  EXPECT_EQ(Mgr().GetItemType(0x2021, &type), 16);
  EXPECT_EQ(type, 1);
  char buffer[24];
  std::memset(buffer, '#', sizeof buffer);
  DWORD length = 15;
  EXPECT_EQ(Mgr().GetItemText(Devmode(), DevmodeSize(), 0x2021, buffer, &length), E_FAIL);
  EXPECT_EQ(length, 16u);
  EXPECT_EQ(buffer[0], '#');
  ASSERT_EQ(Mgr().GetItemText(Devmode(), DevmodeSize(), 0x2021, buffer, &length), S_OK);
  EXPECT_STREQ(buffer, "Draft");
  length = 16;
  EXPECT_EQ(Mgr().GetItemText(Devmode(), DevmodeSize(), 0x2021, nullptr, &length), E_FAIL);

  // A length beyond the capacity is refused and changes nothing.
  EXPECT_EQ(Mgr().SetItemText(Devmode(), DevmodeSize(), 0x2021, "Final", 17), E_FAIL);
  EXPECT_EQ(Option("StampCaption"), "Draft");
  // Only the given length is read, also without a terminator in it.
  ASSERT_EQ(Mgr().SetItemText(Devmode(), DevmodeSize(), 0x2021, "FinalCopy", 5), S_OK);
  EXPECT_EQ(Option("StampCaption"), "Final");
  EXPECT_EQ(Mgr().SetItemText(Devmode(), DevmodeSize(), 0x2021, nullptr, 5), E_FAIL);

  // The texts handed out stay where they are.
  const WCHAR* first = nullptr;
  const WCHAR* second = nullptr;
  ASSERT_EQ(Mgr().GetItemTextPointer(Devmode(), DevmodeSize(), 0x2021, &first), S_OK);
  EXPECT_EQ(std::u16string(first), u"Final");
  ASSERT_EQ(Mgr().SetOptionString("StampCaption", "Other"), S_OK);
  ASSERT_EQ(Mgr().GetItemTextPointer(Devmode(), DevmodeSize(), 0x2021, &second), S_OK);
  EXPECT_EQ(std::u16string(second), u"Other");
  EXPECT_EQ(std::u16string(first), u"Final");
  ASSERT_EQ(Mgr().SetOptionString("StampCaption", "Final"), S_OK);
  const WCHAR* third = nullptr;
  ASSERT_EQ(Mgr().GetItemTextPointer(Devmode(), DevmodeSize(), 0x2021, &third), S_OK);
  EXPECT_EQ(third, first);

  // A stored text longer than the capacity is cut to it, terminator included.
  ASSERT_EQ(Mgr().SetOptionString("StampCaption", std::string(20, 'L')), S_OK);
  std::memset(buffer, '#', sizeof buffer);
  length = 16;
  ASSERT_EQ(Mgr().GetItemText(Devmode(), DevmodeSize(), 0x2021, buffer, &length), S_OK);
  EXPECT_EQ(std::string(buffer), std::string(15, 'L'));
  EXPECT_EQ(buffer[16], '#');
  // A text item is not a number or a font; a PickOne item is not a text.
  EXPECT_EQ(Mgr().GetItemTextPointer(Devmode(), DevmodeSize(), 8211, &first), E_FAIL);
}

LOGFONTW SampleFont(const std::u16string& face) {
  LOGFONTW font{};
  font.lfHeight = -24;
  font.lfWidth = 10;
  font.lfEscapement = 900;
  font.lfOrientation = 450;
  font.lfWeight = 700;
  font.lfItalic = 1;
  font.lfCharSet = 128;
  font.lfQuality = 5;
  font.lfPitchAndFamily = 0x22;
  face.copy(font.lfFaceName, LF_FACESIZE - 1);
  return font;
}

TEST_F(DdmSimpleMapTest, FontItemsKeepTheWideRecord) {
  EXPECT_EQ(Mgr().GetItemType(0x2020, nullptr), 60);
  int32_t type = 9;
  Mgr().GetItemType(0x2020, &type);
  EXPECT_EQ(type, 2);
  const LOGFONTW font = SampleFont(u"Arial");
  ASSERT_EQ(Mgr().SetItemFontWide(0x2020, font), S_OK);
  // "BYTE(96)" describes more than the record: the 92 bytes are stored, no more.
  EXPECT_EQ(Setting("StampFont").size(), 2 * sizeof(LOGFONTW));
  LOGFONTW back{};
  ASSERT_EQ(Mgr().GetItemFontWide(0x2020, &back), S_OK);
  EXPECT_EQ(std::memcmp(&back, &font, sizeof font), 0);

  LOGFONTA ansi{};
  std::memset(&ansi, 0x5A, sizeof ansi);
  ASSERT_EQ(Mgr().GetItemFont(0x2020, &ansi), S_OK);
  EXPECT_EQ(ansi.lfHeight, -24);
  EXPECT_EQ(ansi.lfWeight, 700);
  EXPECT_EQ(ansi.lfEscapement, 900);
  EXPECT_EQ(ansi.lfCharSet, 128);
  EXPECT_EQ(ansi.lfPitchAndFamily, 0x22);
  EXPECT_STREQ(ansi.lfFaceName, "Arial");
  EXPECT_EQ(ansi.lfFaceName[31], '\0');

  // The ANSI form round-trips into the wide one.
  std::strcpy(ansi.lfFaceName, "Courier New");
  ansi.lfUnderline = 1;
  ASSERT_EQ(Mgr().SetItemFont(0x2020, ansi), S_OK);
  ASSERT_EQ(Mgr().GetItemFontWide(0x2020, &back), S_OK);
  EXPECT_EQ(std::u16string(back.lfFaceName), u"Courier New");
  EXPECT_EQ(back.lfUnderline, 1);
  EXPECT_EQ(back.lfHeight, -24);

  // Only Logfont items take fonts.
  EXPECT_EQ(Mgr().SetItemFontWide(8211, font), E_FAIL);
  EXPECT_EQ(Mgr().GetItemFont(8211, &ansi), E_FAIL);
}

TEST_F(DdmSimpleMapTest, AnsiFaceNameIsCutOnACharacterBoundary) {
  // 31 characters, the last one outside the ANSI code page's single bytes when it has
  // none: whatever it becomes, the name ends in 31 bytes with its terminator after it.
  std::u16string face(30, u'a');
  face += u'\u00e9';
  LOGFONTW font = SampleFont(face);
  font.lfFaceName[31] = u'b';  // no terminator in the wide record
  ASSERT_EQ(Mgr().SetItemFontWide(0x2020, font), S_OK);
  LOGFONTA ansi{};
  std::memset(&ansi, 0x5A, sizeof ansi);
  ASSERT_EQ(Mgr().GetItemFont(0x2020, &ansi), S_OK);
  EXPECT_EQ(ansi.lfFaceName[31], '\0');
  const std::string name(ansi.lfFaceName);
  EXPECT_LE(name.size(), 31u);
  EXPECT_EQ(name.substr(0, 30), std::string(30, 'a'));
}

// --- Row tables --------------------------------------------------------------------------

class RowTableAdapter : public CDdmAdpt_MultiIDs {
 public:
  using CDdmAdpt_MultiIDs::CDdmAdpt_MultiIDs;
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override {
    return SetByValue(devmode, size, item, value);
  }
};

class DdmRowTableTest : public ddmtest::SampleDdmTest {
 protected:
  RowTableAdapter Offset() {
    return RowTableAdapter(&Mgr(), kDdmKindPickOne, 0, &kOffsetCatchIds, kOffsetCatchRows, 5);
  }
};

TEST_F(DdmRowTableTest, ItemsReadTheColumnOfTheCurrentRow) {
  RowTableAdapter offset = Offset();
  Ids ids;
  offset.GetItemIds(ids);
  EXPECT_EQ(ids, (Ids{331, 474}));
  Setting("OffsetStacking") = "OffsetPerCollate";
  int32_t value = 0;
  ASSERT_EQ(offset.GetItemValue(Devmode(), DevmodeSize(), 474, &value), S_OK);
  EXPECT_EQ(value, 2);
  ASSERT_EQ(offset.GetItemValue(Devmode(), DevmodeSize(), 331, &value), S_OK);
  EXPECT_EQ(value, 0);
  // An id that is none of the table's, or an option without a row: E_FAIL.
  EXPECT_EQ(offset.GetItemValue(Devmode(), DevmodeSize(), 475, &value), E_FAIL);
  Setting("OffsetStacking") = "Sideways";
  EXPECT_EQ(offset.GetItemValue(Devmode(), DevmodeSize(), 331, &value), E_FAIL);
}

TEST_F(DdmRowTableTest, SetByValueChoosesTheFirstRowWithTheValue) {
  RowTableAdapter offset = Offset();
  Setting("OffsetStacking") = "OffsetPerJob";
  ASSERT_EQ(offset.SetItemValue(Devmode(), DevmodeSize(), 331, 0), S_OK);
  EXPECT_EQ(Option("OffsetStacking"), "None");
  ASSERT_EQ(offset.SetItemValue(Devmode(), DevmodeSize(), 474, 2), S_OK);
  EXPECT_EQ(Option("OffsetStacking"), "OffsetPerCollate");
  EXPECT_EQ(offset.SetItemValue(Devmode(), DevmodeSize(), 474, 3), E_FAIL);
  EXPECT_EQ(offset.SetItemValue(Devmode(), DevmodeSize(), 1, 0), E_FAIL);
  EXPECT_EQ(Option("OffsetStacking"), "OffsetPerCollate");
}

TEST_F(DdmRowTableTest, AllowedValuesAreTheColumnInRowOrderOnce) {
  RowTableAdapter folding(&Mgr(), kDdmKindPickOne, 0, &kFoldingTypeIds, kFoldingTypeRows, 9);
  Values values;
  EXPECT_TRUE(folding.GetAllowedValues(448, values));
  EXPECT_EQ(values, (Values{0, 4, 5, 3, 2}));
  values.clear();
  EXPECT_TRUE(folding.GetAllowedValues(450, values));
  EXPECT_EQ(values, (Values{0, 1}));
  // Values already listed are not added again.
  values = {1};
  EXPECT_TRUE(folding.GetAllowedValues(450, values));
  EXPECT_EQ(values, (Values{1, 0}));
  values = {0, 1};
  EXPECT_FALSE(folding.GetAllowedValues(450, values));
  EXPECT_FALSE(folding.GetAllowedValues(451, values));
  // "BiFoldMutiple" as the description spells it.
  Setting("FoldingType") = "BiFoldMutiple";
  int32_t value = 0;
  ASSERT_EQ(folding.GetItemValue(Devmode(), DevmodeSize(), 448, &value), S_OK);
  EXPECT_EQ(value, 5);
  ASSERT_EQ(folding.SetItemValue(Devmode(), DevmodeSize(), 448, 5), S_OK);
  EXPECT_EQ(Option("FoldingType"), "BiFoldMutiple");
}

TEST_F(DdmRowTableTest, WithoutATableNothingIsServed) {
  RowTableAdapter empty(&Mgr(), kDdmKindPickOne, 0, nullptr, nullptr, 0);
  Ids ids;
  empty.GetItemIds(ids);
  EXPECT_TRUE(ids.empty());
  int32_t value = 0;
  EXPECT_EQ(empty.GetItemValue(Devmode(), DevmodeSize(), 331, &value), E_FAIL);
  EXPECT_EQ(empty.SetItemValue(Devmode(), DevmodeSize(), 331, 0), E_FAIL);
}

TEST_F(DdmRowTableTest, HasOptionAsksTheOptionNames) {
  BareAdapter adapter(&Mgr(), kDdmKindPickOne, 0);
  EXPECT_TRUE(adapter.HasOption("PDLKind", "PLW"));
  EXPECT_FALSE(adapter.HasOption("PDLKind", "XPS"));
  EXPECT_FALSE(adapter.HasOption("NoSuchFeature", "PLW"));
}

}  // namespace
