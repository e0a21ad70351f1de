// tests/pf/framework/devmode/featureondevmode_test.cpp - packed store fields and their layout
// The sample device's private-DEVMODE features hold one feature of each value type.
#include "qvpf/featureondevmode.h"

#include "vnf/sample_desc.h"

#include "win/error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace featureondevmode_test {

using namespace Qvpf;
using Bytes = std::vector<BYTE>;

// Expected row of the data type table: the exact name, the code that also forms the low bits of a
// layout entry's typeByte, and the bytes one element takes.
struct TypeCase {
  const char* name;
  uint8_t code;
  uint8_t size;
};
// BIT has element size 0, so such a field gets a layout entry but no bytes. STR counts 16-bit
// units, hence size 2. The codes run from 0 to 10 without a gap, which makes 11 the first unknown
// code in the test below.
constexpr TypeCase kTypes[] = {{"CHAR", 0, 1},   {"SHORT", 1, 2}, {"LONG", 2, 4}, {"FLOAT", 3, 4},
                               {"DOUBLE", 4, 8}, {"BOOL", 5, 1},  {"BIT", 6, 0},  {"BYTE", 7, 1},
                               {"WORD", 8, 2},   {"DWORD", 9, 4}, {"STR", 10, 2}};

TEST(DataTypeTableTest, NamesCodesAndElementSizes) {
  for (const TypeCase& t : kTypes) {
    const DataTypeInfo* row = FindDataType(t.name);
    ASSERT_NE(row, nullptr) << t.name;
    EXPECT_EQ(row->code, t.code) << t.name;
    EXPECT_EQ(row->elementSize, t.size) << t.name;
    // Lookup by code must return the very row that lookup by name found, since pointers are
    // compared here and not contents.
    EXPECT_EQ(DataTypeOf(t.code), row);
  }
  EXPECT_EQ(FindDataType("INT"), nullptr);
  EXPECT_EQ(FindDataType("char"), nullptr) << "type names are exact";
  EXPECT_EQ(DataTypeOf(11), nullptr);
}

// Builds the layout of the sample description afresh for each test, together with a zeroed block
// of exactly the size the layout asks for. Entry() and Object() find a feature in that layout;
// Field() and Fill() read and write its bytes in the block.
class FeatureOnDevmodeTest : public vnftest::SampleDescriptionTest {
 protected:
  void SetUp() override {
    // The base must run first, because the layout is built from the description that Desc()
    // returns.
    SampleDescriptionTest::SetUp();
    // The second argument selects the core: 0 here, 1 for the PostScript core in
    // EqualOrderKeysKeepDescriptionOrder. The return value is the total byte size of the fields.
    m_dataSize = BuildPrivateDevmodeLayout(Desc(), 0, m_layout);
    m_block.assign(m_dataSize, 0);
  }

  // An entry stores no name, only its node, so the search compares the text of each node. The
  // returned pointer refers into m_layout and is valid only while that vector is unchanged; null
  // means the feature has no place.
  const FeatureLayoutEntry* Entry(const std::string& name) {
    for (const FeatureLayoutEntry& e : m_layout)
      if (name == Desc().GetValueAt(e.node)) return &e;
    return nullptr;
  }
  /// The value object the stores would make for \p name.
  std::unique_ptr<CFeatureOnDevmode> Object(const std::string& name) {
    const FeatureLayoutEntry* e = Entry(name);
    if (e == nullptr) return nullptr;
    // The PickOne bit decides the class: a PickOne field holds an option's number and has to
    // translate it to the option's name, while other fields convert the stored value itself.
    if (e->typeByte & kLayoutPickOneBit)
      return std::make_unique<CFeatureOnDevmode_pickOne>(&Desc(), *e);
    return std::make_unique<CFeatureOnDevmode_any>(&Desc(), *e);
  }
  Bytes Field(const CFeatureOnDevmode& f) {
    return Bytes(m_block.begin() + f.GetOffset(),
                 m_block.begin() + f.GetOffset() + f.GetDataSize());
  }
  // The length is not checked, so bytes must hold no more than GetDataSize() values; a longer one
  // would run into the next field or past the end of the block.
  void Fill(const CFeatureOnDevmode& f, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), m_block.begin() + f.GetOffset());
  }

  std::vector<FeatureLayoutEntry> m_layout;
  uint32_t m_dataSize = 0;
  Bytes m_block;
};

// The private DEVMODE of the sample device: the feature without "*DMOrder:" first, then
// "*DMOrder:" texts in byte order ("10" before "100" before "9"), each at the running total.
struct LayoutRow {
  const char* name;
  uint16_t offset;
  uint16_t count;
  uint8_t elementSize;
  // Type code in the low bits, flags above it: 0x81 is PickOne (0x80) plus SHORT (1), and 0x40 is
  // Encrypt plus CHAR (0).
  uint8_t typeByte;
};
// Each offset is the previous offset plus count times element size: JobTitle at 14 takes 4 * 2
// bytes, so AppZoomValue starts at 22. Nothing is aligned: the DWORD AccountNumber sits at 54 and
// the DOUBLE Density at 68.
constexpr LayoutRow kSampleLayout[] = {
    {"QuietMode", 0, 1, 1, 0x05},                // BOOL, no *DMOrder:
    {"PaperSize", 1, 1, 1, 0x80},                // "010" CHAR, PickOne
    {"InputBin", 2, 1, 1, 0x80},                 // "020"
    {"Duplex", 3, 1, 1, 0x80},                   // "030"
    {"Collate", 4, 1, 1, 0x80},                  // "040"
    {"Staple", 5, 1, 1, 0x80},                   // "050"
    {"UserCode", 6, 8, 1, 0x00},                 // "060" CHAR(8)
    {"JobTitle", 14, 4, 2, 0x0A},                // "070" STR(4)
    {"AppZoomValue", 22, 1, 2, 0x01},            // "080" SHORT
    {"ShiftOffset", 24, 1, 4, 0x02},             // "090" LONG
    {"Gamma", 28, 1, 4, 0x03},                   // "10" FLOAT
    {"PinCode", 32, 16, 1, 0x40},                // "100" CHAR(16), Encrypt
    {"TrayMap", 48, 4, 1, 0x07},                 // "105" BYTE(4)
    {"CopyCount", 52, 1, 2, 0x08},               // "110" WORD
    {"AccountNumber", 54, 1, 4, 0x09},           // "120" DWORD
    {"MarginPair", 58, 2, 4, 0x09},              // "130" DWORD(2)
    {"SeparatorMark", 66, 1, 0, 0x06},           // "140" BIT: no bytes
    {"QualityMode", 66, 1, 2, 0x81},             // "150" SHORT, PickOne
    {"Density", 68, 1, 8, 0x04},                 // "9" DOUBLE
    {"DocPropFileName", 76, 260, 2, 0x0A},       // "900" STR(260)
    {"PrinterPreference", 596, 1, 1, 0x05},      // "910" BOOL
    {"DocEventCreateJobType", 597, 1, 4, 0x09},  // "950" DWORD: the side-job switch
};
// The last field starts at 597 and takes 4 bytes, which gives 601.
constexpr uint32_t kSampleDataSize = 601;

TEST_F(FeatureOnDevmodeTest, SampleLayoutInDMOrderWithRunningOffsets) {
  // Must stop the test on a mismatch, because the loop uses one index for both arrays.
  ASSERT_EQ(m_layout.size(), std::size(kSampleLayout));
  for (size_t i = 0; i < m_layout.size(); ++i) {
    const LayoutRow& want = kSampleLayout[i];
    const FeatureLayoutEntry& e = m_layout[i];
    EXPECT_STREQ(Desc().GetValueAt(e.node), want.name) << i;
    EXPECT_EQ(e.offset, want.offset) << want.name;
    EXPECT_EQ(e.count, want.count) << want.name;
    EXPECT_EQ(e.elementSize, want.elementSize) << want.name;
    EXPECT_EQ(e.typeByte, want.typeByte) << want.name;
  }
  EXPECT_EQ(m_dataSize, kSampleDataSize);
  // A type the driver does not know, and a feature with neither default nor option, get no
  // place; features mapped onto the core's own feature neither.
  EXPECT_EQ(Entry("HalftoneIndex"), nullptr);
  EXPECT_EQ(Entry("StampText"), nullptr);
}

// The positions in an entry are relative to the feature's first child node, so adding that node's
// index must give the index FindChild reports.
TEST_F(FeatureOnDevmodeTest, RecordPositionsPointAtDefaultAndOrderNodes) {
  for (const char* name : {"PaperSize", "QualityMode", "QuietMode", "TrayMap"}) {
    const FeatureLayoutEntry* e = Entry(name);
    ASSERT_NE(e, nullptr) << name;
    const VnfNodeHandle node{0, e->node};
    const uint32_t first = Desc().HasChildren(&node);
    VnfNodeHandle def;
    ASSERT_EQ(Desc().FindChild(&node, &def, "*DefaultOption:", 0), S_OK);
    EXPECT_EQ(first + e->defaultPosition, def.index) << name;
    VnfNodeHandle order;
    // QuietMode has no "*DMOrder:" and takes the other branch, where the position must be 0.
    if (Desc().FindChild(&node, &order, "*DMOrder:", 0) == S_OK)
      EXPECT_EQ(first + e->orderPosition, order.index) << name;
    else
      EXPECT_EQ(e->orderPosition, 0) << name;
  }
}

// B, A and C share the order key "5", so only a stable sort leaves them as described and not by
// name. Mapped gets no place under core 0 because of its "*GPDKeywordMap:".
TEST_F(FeatureOnDevmodeTest, EqualOrderKeysKeepDescriptionOrder) {
  auto desc = vnftest::DescriptionOf(
      "*Feature: B\n{\n*DataType: \"WORD\"\n*OEMDataType: \"OEMDM_MUST\"\n*DMOrder: \"5\"\n"
      "*DefaultOption: 1\n}\n"
      "*Feature: A\n{\n*DataType: \"BYTE\"\n*OEMDataType: \"OEMDM_MUST\"\n*DMOrder: \"5\"\n"
      "*DefaultOption: 1\n}\n"
      "*Feature: C\n{\n*OEMDataType: \"OEMDM_MUST\"\n*DMOrder: \"5\"\n*Option: X\n}\n"
      "*Feature: Mapped\n{\n*OEMDataType: \"OEMDM_MUST\"\n*GPDKeywordMap: \"Mapped\"\n"
      "*DefaultOption: 1\n}\n");
  std::vector<FeatureLayoutEntry> layout;
  // WORD, BYTE and the DWORD used when no type is given: 2 + 1 + 4 = 7 bytes.
  EXPECT_EQ(BuildPrivateDevmodeLayout(*desc, 0, layout), 2u + 1u + 4u);
  ASSERT_EQ(layout.size(), 3u);
  EXPECT_STREQ(desc->GetValueAt(layout[0].node), "B");
  EXPECT_STREQ(desc->GetValueAt(layout[1].node), "A");
  EXPECT_STREQ(desc->GetValueAt(layout[2].node), "C");
  EXPECT_EQ(layout[2].typeByte, kDataTypeDword) << "no *DataType: is DWORD";
  EXPECT_EQ(layout[1].offset, 2);
  EXPECT_EQ(layout[2].offset, 3);
  // Under the PostScript core only the PostScript map keeps a feature out.
  EXPECT_EQ(BuildPrivateDevmodeLayout(*desc, 1, layout), 2u + 1u + 4u + 4u);
}

// One text conversion: the field is prefilled with 0xEE to show that writes zero-fill it.
struct CodecCase {
  const char* name;
  const char* feature;
  const char* text;  // written; null: only read
  // Expected result of SetValueText. When a write is refused, the field must still hold the 0xEE
  // prefill.
  bool written;
  Bytes bytes;        // the field afterwards (for reads: what it holds)
  const char* reads;  // null: the read fails
};
// Numbers are stored low byte first and cut to the field: 70000 is 0x11170, so a SHORT keeps
// 0x1170, which reads back as 4464. The untouched prefill 0xEEEE reads as -4370 in a SHORT and as
// 61166 in a WORD. Text fields keep count minus one characters, so that a terminator always fits.
const CodecCase kCodecs[] = {
    {"CharCutToCountMinusOne",
     "UserCode",
     "ABCDEFGHIJ",
     true,
     {'A', 'B', 'C', 'D', 'E', 'F', 'G', 0},
     "ABCDEFG"},
    {"CharShortTextZeroFilled", "UserCode", "AB", true, {'A', 'B', 0, 0, 0, 0, 0, 0}, "AB"},
    {"StrCutAndTerminated", "JobTitle", "abcdef", true, {'a', 0, 'b', 0, 'c', 0, 0, 0}, "abc"},
    {"ShortKeepsLow16Bits", "AppZoomValue", "70000", true, {0x70, 0x11}, "4464"},
    {"ShortAllOnesReadsMinusOne", "AppZoomValue", nullptr, false, {0xFF, 0xFF}, "-1"},
    {"ShortRefusesText", "AppZoomValue", "12a", false, {0xEE, 0xEE}, "-4370"},
    {"LongNegative", "ShiftOffset", "-20", true, {0xEC, 0xFF, 0xFF, 0xFF}, "-20"},
    {"FloatFourBytes", "Gamma", "1.5", true, {0x00, 0x00, 0xC0, 0x3F}, "1.500000"},
    {"DoubleEightBytes", "Density", "0.5", true, {0, 0, 0, 0, 0, 0, 0xE0, 0x3F}, "0.500000"},
    {"DoubleNoNumberIsZero", "Density", "x", true, {0, 0, 0, 0, 0, 0, 0, 0}, "0.000000"},
    {"BoolLowerCaseFalseIsTrue", "QuietMode", "false", true, {0x01}, "True"},
    {"BoolFalse", "QuietMode", "False", true, {0x00}, "False"},
    {"BoolTwoReadsTrue", "QuietMode", nullptr, false, {0x02}, "True"},
    {"ByteArrayAsHex", "TrayMap", "0a0b0c0d", true, {10, 11, 12, 13}, "0a0b0c0d"},
    {"ByteArrayShortTextZeroFilled", "TrayMap", "0a0b", true, {10, 11, 0, 0}, "0a0b0000"},
    {"ByteArrayTooLong", "TrayMap", "0a0b0c0d0e", false, {0xEE, 0xEE, 0xEE, 0xEE}, "eeeeeeee"},
    {"ByteArrayBadDigit", "TrayMap", "0a0g", false, {0xEE, 0xEE, 0xEE, 0xEE}, "eeeeeeee"},
    {"WordKeepsLow16Bits", "CopyCount", "65537", true, {0x01, 0x00}, "1"},
    {"WordRefusesSign", "CopyCount", "-1", false, {0xEE, 0xEE}, "61166"},
    {"DwordMax", "AccountNumber", "4294967295", true, {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295"},
    {"DwordCountTwoRefused", "MarginPair", "1", false, Bytes(8, 0xEE), nullptr},
    {"BitRefused", "SeparatorMark", "1", false, {}, nullptr},
    {"PickOneWritesNumber", "QualityMode", "Fine", true, {0x06, 0x00}, "Fine"},
    {"PickOneValueSetsNumber", "QualityMode", nullptr, false, {0x05, 0x00}, "Normal"},
    {"PickOneNumberWithoutOption", "QualityMode", nullptr, false, {0x02, 0x00}, nullptr},
    {"PickOneUnknownOption", "QualityMode", "Best", false, {0xEE, 0xEE}, nullptr},
    {"PickOneCharField", "PaperSize", "LETTER", true, {0x02}, "LETTER"},
};

class FeatureCodecTest : public FeatureOnDevmodeTest,
                         public ::testing::WithParamInterface<CodecCase> {};

TEST_P(FeatureCodecTest, ConvertsBytesAndTexts) {
  const CodecCase& c = GetParam();
  auto f = Object(c.feature);
  ASSERT_NE(f, nullptr);
  // Covers the whole field, so a byte that a short text leaves unwritten, or that a refused write
  // changes, is noticed.
  Fill(*f, Bytes(f->GetDataSize(), 0xEE));
  if (c.text != nullptr) {
    EXPECT_EQ(f->SetValueText(m_block.data(), c.text), c.written);
  } else {
    // Read cases place their bytes directly, because some cannot be produced from text, such as
    // the BOOL value 2.
    Fill(*f, c.bytes);
  }
  EXPECT_EQ(Field(*f), c.bytes);
  const char* text = nullptr;
  // The text pointer is looked at only after a successful read; on failure it may still be null.
  EXPECT_EQ(f->GetValueText(m_block.data(), &text), c.reads != nullptr);
  if (c.reads != nullptr) {
    EXPECT_STREQ(text, c.reads);
  }
}

INSTANTIATE_TEST_SUITE_P(SampleFeatures, FeatureCodecTest, ::testing::ValuesIn(kCodecs),
                         [](const auto& i) { return std::string(i.param.name); });

// Runs over a CHAR, a PickOne, a BOOL and a DOUBLE field, so that both value classes and several
// type conversions are covered.
TEST_F(FeatureOnDevmodeTest, NullDataIsRefusedByEveryConversion) {
  for (const char* name : {"UserCode", "QualityMode", "QuietMode", "Density"}) {
    auto f = Object(name);
    const char* text = nullptr;
    EXPECT_FALSE(f->SetValueText(nullptr, "1")) << name;
    EXPECT_FALSE(f->GetValueText(nullptr, &text)) << name;
  }
}

// Typed access does not convert between kinds: a SHORT takes a signed number but neither a real
// nor an unsigned one, even where the value, 1, would fit.
TEST_F(FeatureOnDevmodeTest, TypedAccessRefusesOtherTypes) {
  auto zoom = Object("AppZoomValue");  // SHORT
  auto gamma = Object("Gamma");        // FLOAT
  auto code = Object("UserCode");      // CHAR(8)
  BYTE* data = m_block.data();
  EXPECT_FALSE(zoom->SetReal(data, 1.0));
  EXPECT_FALSE(zoom->SetUnsigned(data, 1));
  EXPECT_TRUE(zoom->SetSigned(data, -2));
  EXPECT_FALSE(gamma->SetSigned(data, 1));
  EXPECT_FALSE(code->SetSigned(data, 1)) << "a number for a field with count above 1";
  EXPECT_FALSE(code->SetString(data, u"x", 4)) << "strings only for STR";
  double d = 0;
  EXPECT_TRUE(gamma->SetReal(data, 2.25));
  EXPECT_TRUE(gamma->GetReal(data, &d));
  // Exact comparison works although Gamma has only four bytes, because 2.25 is representable in a
  // float without rounding.
  EXPECT_EQ(d, 2.25);
  EXPECT_FALSE(zoom->WriteBytes(data, "x", 0));
}

TEST_F(FeatureOnDevmodeTest, DefaultsStatesAndFlags) {
  auto zoom = Object("AppZoomValue");
  auto quality = Object("QualityMode");
  auto pin = Object("PinCode");
  auto tray = Object("TrayMap");
  std::string text;
  zoom->GetDefaultText(&text);
  EXPECT_EQ(text, "100");
  quality->GetDefaultText(&text);
  EXPECT_EQ(text, "Draft");
  // Replaces the default held by this value object; the description's "100" no longer shows
  // through it.
  zoom->SetDefaultText("50");
  zoom->GetDefaultText(&text);
  EXPECT_EQ(text, "50");

  EXPECT_TRUE(quality->IsPickOne());
  EXPECT_FALSE(zoom->IsPickOne());
  EXPECT_TRUE(pin->IsEncrypted());
  EXPECT_FALSE(zoom->IsEncrypted());
  EXPECT_TRUE(tray->IsByteArray());
  EXPECT_FALSE(pin->IsByteArray()) << "CHAR is text, not bytes";

  EXPECT_FALSE(zoom->HasState());
  zoom->SetState(1);
  EXPECT_TRUE(zoom->HasState());
  // After a reset the state equals that of an object whose state was never set.
  zoom->ResetState();
  EXPECT_EQ(zoom->GetState(), CFeatureOnDevmode::kStateUnknown);
  EXPECT_STREQ(zoom->Name(), "AppZoomValue");
}

TEST_F(FeatureOnDevmodeTest, RecordOfTheValueObjectIsItsLayoutEntry) {
  const FeatureLayoutEntry* e = Entry("JobTitle");
  auto f = Object("JobTitle");
  const FeatureLayoutEntry r = f->Record();
  // Compares the raw bytes of the whole record, so the node and the two positions must be carried
  // through the value object as well as the fields checked below.
  EXPECT_EQ(std::memcmp(&r, e, sizeof r), 0);
  EXPECT_EQ(f->GetCount(), 4);
  EXPECT_EQ(f->GetDataSize(), 8u);
  EXPECT_EQ(f->GetDataType(), kDataTypeStr);
}

}  // namespace featureondevmode_test
