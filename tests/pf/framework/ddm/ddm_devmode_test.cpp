// tests/pf/framework/ddm/ddm_devmode_test.cpp - the adapters of driver facts and public
// DEVMODE fields, through the manager over the sample printer

#include "qvpf/ddmadapters.h"

#include "ddm/sample_ddm.h"
#include "host/spooler.h"
#include "qvpf/privatedevmode.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Qvpf;

// Checks the adapters that answer numbered driver items, either from facts such as the version
// text, driver name and description keywords or from fields of the public DEVMODE. Most tests go
// through the manager, which finds the adapter for an item; some construct an adapter directly, to
// reach ids or fixed answers that the manager serves differently. The tests share the byte buffer
// m_devmode, seen as a structure through Devmode(), and the manager's settings. They change one
// side directly and read it back through the other. Adapters are built after the base set-up, and
// again whenever a test starts another description.
class DdmDevmodeTest : public ddmtest::SampleDdmTest {
 protected:
  void SetUp() override {
    SampleDdmTest::SetUp();
    Mgr().BuildAdapters();
  }
  // Copies the text at once, because the returned pointer leads to storage this helper does not
  // own. The marker "(failed)" keeps an error apart from an empty text.
  std::u16string Text(uint16_t item, DEVMODEW* devmode, DWORD size) {
    const WCHAR* text = nullptr;
    if (FAILED(Mgr().GetItemTextPointer(devmode, size, item, &text))) return u"(failed)";
    return text;
  }
  std::u16string Text(uint16_t item) { return Text(item, Devmode(), DevmodeSize()); }
};

TEST_F(DdmDevmodeTest, DriverVersionIsPackedFromTheVersionText) {
  // 6.7.5: (6 << 12) | (7 << 6) | 5.
  EXPECT_EQ(PackDriverVersion(kDriverVersionText), 0x61C5);
  // 6 * 4096 + 7 * 64 + 5 = 24576 + 448 + 5 = 25029, which is 0x61C5.
  int32_t value = 0;
  ASSERT_EQ(Value(258, &value), S_OK);
  EXPECT_EQ(value, 25029);
  // The structure-version items repeat it as read through the manager.
  for (uint16_t item : {257, 1793, 8204}) {
    value = 0;
    ASSERT_EQ(Value(item, &value), S_OK) << item;
    EXPECT_EQ(value, 25029) << item;
  }
  // Missing parts count as 0, a fourth is ignored, each part is masked to its width.
  EXPECT_EQ(PackDriverVersion("6"), 0x6000);
  EXPECT_EQ(PackDriverVersion("1.2.3.9"), (1 << 12) | (2 << 6) | 3);
  // The first part keeps 4 bits and the others 6: 17 & 15 = 1, 65 & 63 = 1, 66 & 63 = 2.
  EXPECT_EQ(PackDriverVersion("17.65.66"), (1 << 12) | (1 << 6) | 2);
}

TEST_F(DdmDevmodeTest, ReadOnlyItemsTakeEveryWriteAndChangeNothing) {
  // A copy of the whole buffer, so a write to any byte shows up at the end and not just one to the
  // item's own field.
  const std::vector<uint8_t> before = m_devmode;
  for (uint16_t item : {1, 2, 3, 257, 258, 259, 1793, 5137, 8204}) {
    int32_t value = 0;
    // The read may fail for an item of this list, so its result is kept and compared with the
    // second read. Both values start at 0, which makes an untouched output compare equal too.
    const HRESULT read = Value(item, &value);
    const std::u16string text = Text(item);
    EXPECT_EQ(Set(item, 0x12345), S_OK) << item;
    // A text write is accepted and ignored for items of type 32, and refused for the others.
    EXPECT_EQ(Mgr().SetItemText(Devmode(), DevmodeSize(), item, "X", 1),
              Mgr().GetItemType(item, nullptr) == 32 ? S_OK : E_FAIL)
        << item;
    int32_t again = 0;
    EXPECT_EQ(Value(item, &again), read) << item;
    EXPECT_EQ(again, value) << item;
    EXPECT_EQ(Text(item), text) << item;
  }
  EXPECT_EQ(m_devmode, before);
}

TEST_F(DdmDevmodeTest, PrintQualityPacksQualityAndYResolution) {
  Devmode()->dmPrintQuality = 600;
  Devmode()->dmYResolution = 300;
  int32_t value = 0;
  ASSERT_EQ(Value(14, &value), S_OK);
  EXPECT_EQ(value, 600 * 65536 + 300);
  // A write takes the high half only.
  ASSERT_EQ(Set(14, 200 * 65536 + 77), S_OK);
  EXPECT_EQ(Devmode()->dmPrintQuality, 200);
  EXPECT_EQ(Devmode()->dmYResolution, 300);
  ASSERT_EQ(Value(14, &value), S_OK);
  EXPECT_EQ(value, 200 * 65536 + 300);
  // Both halves are signed: -1 and -1 give the 32-bit pattern 0xFFFEFFFF... as the sum.
  Devmode()->dmPrintQuality = -1;
  Devmode()->dmYResolution = -1;
  ASSERT_EQ(Value(14, &value), S_OK);
  // The halves are added, not joined bit by bit: -1 * 65536 + -1 = -65537. The negative low half
  // borrows from the high one, so the upper 16 bits of this value read -2 and not -1.
  EXPECT_EQ(value, -65536 - 1);
  // With a low half of 0 there is no borrow, and the high half is exactly -3.
  ASSERT_EQ(Set(14, -3 * 65536), S_OK);
  EXPECT_EQ(Devmode()->dmPrintQuality, -3);
}

struct FieldCase {
  const char* name;
  uint16_t item;
  size_t offset;
  // The 16 bits placed in the field. The same -1 reads back as -1 from a signed field and as 65535
  // from an unsigned one.
  int16_t stored;
  int32_t reads;
};
const FieldCase kFieldCases[] = {
    {"YResolutionSigned", 21, offsetof(DEVMODEW, dmYResolution), -1, -1},
    {"QualitySigned", 20, offsetof(DEVMODEW, dmPrintQuality), -4, -4},
    {"PaperLengthUnsigned", 9, offsetof(DEVMODEW, dmPaperLength), -1, 65535},
    {"PaperWidthUnsigned", 10, offsetof(DEVMODEW, dmPaperWidth), 2100, 2100},
};

class DdmFieldTest : public DdmDevmodeTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(DdmFieldTest, ReadsAndWritesItsField) {
  const FieldCase& c = GetParam();
  // "PrintQualityLevel" serves item 20 on the sample: ask the adapter of the class itself.
  CDdmAdpt_ResolutionPQYR quality(&Mgr(), kDdmKindPickOne, 2);
  CDdmAdpt_PaperWidthLength paper(&Mgr(), kDdmKindInteger, 0);
  // Items 20 and 21 belong to the resolution adapter, 9 and 10 to the paper one. The cast gives
  // both branches the common base type, so the reference binds to the chosen adapter itself.
  CDdmAdapter& adapter = c.item >= 20 ? static_cast<CDdmAdapter&>(quality) : paper;
  // Copies bytes at the row's offset, so one test body serves every field without naming its
  // member.
  std::memcpy(m_devmode.data() + c.offset, &c.stored, 2);
  int32_t value = 0;
  ASSERT_EQ(adapter.GetItemValue(Devmode(), DevmodeSize(), c.item, &value), S_OK);
  EXPECT_EQ(value, c.reads);
  // A write keeps the low 16 bits.
  ASSERT_EQ(adapter.SetItemValue(Devmode(), DevmodeSize(), c.item, 0x10000 + 1234), S_OK);
  int16_t field = 0;
  std::memcpy(&field, m_devmode.data() + c.offset, 2);
  EXPECT_EQ(field, 1234);
  // Ids of the other adapter are refused.
  EXPECT_EQ(adapter.GetItemValue(Devmode(), DevmodeSize(), 14, &value), E_FAIL);
  EXPECT_EQ(adapter.SetItemValue(Devmode(), DevmodeSize(), 14, 1), E_FAIL);
}
INSTANTIATE_TEST_SUITE_P(Fields, DdmFieldTest, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DdmDevmodeTest, FieldsOutsideTheSizeOrDmSizeAreNotTouched) {
  const std::vector<uint8_t> before = m_devmode;
  int32_t value = 0;
  // A size that ends inside dmYResolution.
  const DWORD cut = offsetof(DEVMODEW, dmYResolution) + 1;
  EXPECT_EQ(Mgr().GetItemValue(Devmode(), cut, 21, &value), E_FAIL);
  EXPECT_EQ(Mgr().SetItemValue(Devmode(), cut, 21, 5), E_FAIL);
  // Item 14 combines dmPrintQuality and dmYResolution, so it fails although the first of them lies
  // wholly inside the size.
  EXPECT_EQ(Mgr().GetItemValue(Devmode(), cut, 14, &value), E_FAIL);
  EXPECT_EQ(Mgr().GetItemValue(Devmode(), cut, 9, &value), S_OK);  // ends before the cut
  // A size too short to hold dmSize.
  EXPECT_EQ(Mgr().GetItemValue(Devmode(), 10, 2, &value), E_FAIL);
  EXPECT_EQ(Text(1, Devmode(), 10), u"(failed)");
  // dmSize that ends before the form name.
  Devmode()->dmSize = offsetof(DEVMODEW, dmFormName) + 10;
  EXPECT_EQ(Text(19), u"(failed)");
  EXPECT_EQ(Mgr().SetItemText(Devmode(), DevmodeSize(), 19, "A4", 3), E_FAIL);
  // Item 6 reads dmFields, which ends before the shortened dmSize, so it still works.
  EXPECT_EQ(Value(6, &value), S_OK);
  // Puts dmSize back from its two saved bytes, low byte first. The comparison of the whole buffer
  // can then show that the refused calls changed nothing.
  Devmode()->dmSize = before[offsetof(DEVMODEW, dmSize)] |
                      static_cast<WORD>(before[offsetof(DEVMODEW, dmSize) + 1] << 8);
  EXPECT_EQ(m_devmode, before);
}

TEST_F(DdmDevmodeTest, WithoutADevmodeTheManagersPublicDevmodeServes) {
  Devmode()->dmFields = 0x1234;
  int32_t value = 0;
  // The public DEVMODE set on the manager is the fixture's own buffer, so the value stored above
  // comes back.
  ASSERT_EQ(Mgr().GetItemValue(nullptr, 0, 6, &value), S_OK);
  EXPECT_EQ(value, 0x1234);
  // The casts carry the bit pattern through the signed parameter, so the top flag bit arrives
  // unchanged.
  ASSERT_EQ(Mgr().SetItemValue(nullptr, 0, 6, static_cast<int32_t>(0x80000001u)), S_OK);
  EXPECT_EQ(Devmode()->dmFields, 0x80000001u);
  // Without either, the field adapters fail.
  Mgr().SetPublicDevmode(nullptr);
  // With the public DEVMODE taken away as well, there is no field left to read, write or point at.
  EXPECT_EQ(Mgr().GetItemValue(nullptr, 0, 6, &value), E_FAIL);
  EXPECT_EQ(Mgr().SetItemValue(nullptr, 0, 9, 1), E_FAIL);
  EXPECT_EQ(Text(1, nullptr, 0), u"(failed)");
}

TEST_F(DdmDevmodeTest, VersionFieldsReadUnsigned) {
  // The top bit is set on purpose: read as a signed 16-bit number, 0x8401 would be -31743.
  Devmode()->dmSpecVersion = 0x8401;
  Devmode()->dmDriverVersion = 0xFFFF;
  int32_t value = 0;
  ASSERT_EQ(Value(2, &value), S_OK);
  EXPECT_EQ(value, 0x8401);
  ASSERT_EQ(Value(3, &value), S_OK);
  EXPECT_EQ(value, 0xFFFF);
}

TEST_F(DdmDevmodeTest, DeviceAndFormNamesAreTheirFields) {
  EXPECT_EQ(Text(1), std::u16string(Devmode()->dmDeviceName));
  EXPECT_EQ(Mgr().GetItemType(1, nullptr), 32);
  EXPECT_EQ(Mgr().GetItemType(19, nullptr), 32);

  ASSERT_EQ(Mgr().SetItemText(Devmode(), DevmodeSize(), 19, "Letter", 32), S_OK);
  EXPECT_EQ(std::u16string(Devmode()->dmFormName), u"Letter");
  EXPECT_EQ(Text(19), u"Letter");
  char buffer[32];
  // Goes in as the size of the buffer.
  DWORD length = sizeof buffer;
  ASSERT_EQ(Mgr().GetItemText(Devmode(), DevmodeSize(), 19, buffer, &length), S_OK);
  EXPECT_STREQ(buffer, "Letter");

  // 31 characters fit with the terminator; 32 do not, and the field stays.
  const std::string fits(31, 'F');
  ASSERT_EQ(Mgr().SetItemText(Devmode(), DevmodeSize(), 19, fits.c_str(), 32), S_OK);
  EXPECT_EQ(Text(19), std::u16string(31, u'F'));
  CDdmAdpt_FormName form(&Mgr(), kDdmKindText, 64);
  // Called on the adapter itself with wide text. A name that is too long is refused as a whole; it
  // is not cut to fit, so the 31 characters written before remain.
  EXPECT_EQ(form.SetItemTextWide(Devmode(), DevmodeSize(), 19, std::u16string(32, u'G')), E_FAIL);
  EXPECT_EQ(Text(19), std::u16string(31, u'F'));
}

TEST_F(DdmDevmodeTest, ModelNameIsTheDriverNameOfAtMost32Characters) {
  EXPECT_EQ(Text(259), host::kSampleDriverName);
  auto setup = host::printer(host::kSamplePrinterName);
  // Guards the use of setup in the loop.
  ASSERT_TRUE(setup.has_value());
  const std::u16string longest(32, u'D');
  // 32 characters are returned in full; with 33 the read fails instead of giving a shortened name.
  const std::pair<std::u16string, std::u16string> cases[] = {{longest, longest},
                                                             {longest + u'D', u"(failed)"}};
  for (const auto& [name, expected] : cases) {
    setup->driverName = name;
    // The printer is registered with the new driver name before it is opened, so the handle given
    // to the manager belongs to that entry.
    host::addPrinter(*setup);
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &printer, nullptr));
    Mgr().SetPrinterHandle(printer);
    EXPECT_EQ(Text(259), expected);
    // The fixture's handle goes back before the temporary one is closed, so the manager is not
    // left holding a closed handle.
    Mgr().SetPrinterHandle(m_printer);
    ClosePrinter(printer);
  }
}

TEST_F(DdmDevmodeTest, ModelIdIsTheDescriptionKeyword) {
  int32_t value = 0;
  ASSERT_EQ(Value(5137, &value), S_OK);
  EXPECT_EQ(value, 0x7140);
  CDdmAdpt_ModelID model(&Mgr(), kDdmKindInteger, 0);
  EXPECT_EQ(model.GetItemValue(Devmode(), DevmodeSize(), 5138, &value), E_FAIL);
  // Another description is started, so the adapters have to be built again before the item is
  // read.
  Start("*ModelID: 1973\n");
  Mgr().BuildAdapters();
  ASSERT_EQ(Value(5137, &value), S_OK);
  EXPECT_EQ(value, 1973);
}

TEST_F(DdmDevmodeTest, FewColorItemsFollowThePdlOfEachCall) {
  int32_t value = 0;
  ASSERT_EQ(Value(5126, &value), S_OK);
  EXPECT_EQ(value, 516);
  for (const auto& [pdl, expected] :
       {std::pair{"HBPL", 0}, std::pair{"PCL", 0}, std::pair{"PLW", 1}, std::pair{"PS", 1}}) {
    // The adapters are not rebuilt between rounds, so item 5153 has to look at the setting on each
    // call. Item 5126 answers 516 whatever the setting is.
    Setting("PDLKind") = pdl;
    ASSERT_EQ(Value(5153, &value), S_OK) << pdl;
    EXPECT_EQ(value, expected) << pdl;
    ASSERT_EQ(Value(5126, &value), S_OK) << pdl;
    EXPECT_EQ(value, 516) << pdl;
  }
  EXPECT_EQ(Set(5153, 0), S_OK);
}

TEST_F(DdmDevmodeTest, RequiredItemsAnswerFixedValuesWhileTheDescriptionLacksThem) {
  struct Required {
    uint16_t item;
    int32_t value;
  };
  for (const Required r :
       {Required{8, 9}, Required{271, 1}, Required{383, 0}, Required{1318, 0}, Required{1355, 0}}) {
    // A value no row expects, so an output left unwritten fails the comparison.
    int32_t value = -7;
    ASSERT_EQ(Value(r.item, &value), S_OK) << r.item;
    EXPECT_EQ(value, r.value) << r.item;
    std::vector<int32_t> allowed;
    EXPECT_TRUE(Mgr().GetAllowedValues(r.item, allowed)) << r.item;
    EXPECT_EQ(allowed, std::vector<int32_t>{r.value}) << r.item;
  }
  // Writing item 8 changes nothing.
  const std::string paper = Option("PaperSize");
  // The write reports success, yet the paper setting stays as it was.
  EXPECT_EQ(Set(8, 11), S_OK);
  EXPECT_EQ(Option("PaperSize"), paper);
  // An id without a fixed value answers S_OK and writes nothing.
  CDdmAdpt_RequisiteFeatures requisite(&Mgr(), kDdmKindPickOne, 2);
  // Here the -7 has to survive: success alone does not tell a caller that the value was filled in.
  int32_t value = -7;
  EXPECT_EQ(requisite.GetItemValue(Devmode(), DevmodeSize(), 9999, &value), S_OK);
  EXPECT_EQ(value, -7);
  std::vector<int32_t> none;
  EXPECT_TRUE(requisite.GetAllowedValues(9999, none));
  EXPECT_TRUE(none.empty());
}

// The sample's "OutputColor" serves item 270, the colour mode (0 automatic, 1 black and
// white, 2 colour); the requisite adapter's fixed 1 stands only for a description without it.
TEST_F(DdmDevmodeTest, ColourModeItemComesFromTheOutputColourSetting) {
  for (const auto& [option, expected] :
       {std::pair{"Auto", 0}, std::pair{"Color", 2}, std::pair{"Gray", 1}}) {
    ASSERT_EQ(Mgr().SetOptionString("OutputColor", option), S_OK) << option;
    int32_t value = -7;
    ASSERT_EQ(Value(270, &value), S_OK) << option;
    EXPECT_EQ(value, expected) << option;
  }
  // A write goes back into the setting: 2 selects "Color".
  EXPECT_EQ(Set(270, 2), S_OK);
  EXPECT_EQ(Option("OutputColor"), "Color");
  // Asked directly, this adapter gives its fixed 1 although the setting now stands at "Color",
  // which the manager reports as 2.
  CDdmAdpt_RequisiteFeatures requisite(&Mgr(), kDdmKindPickOne, 2);
  int32_t value = -7;
  EXPECT_EQ(requisite.GetItemValue(Devmode(), DevmodeSize(), 270, &value), S_OK);
  EXPECT_EQ(value, 1);
}

TEST_F(DdmDevmodeTest, PaperSizeItemComesFromTheDescriptionOnceItIsMapped) {
  // LETTER is chosen because its paper number is 1, so an answer of 9 cannot come from the
  // setting.
  ASSERT_EQ(Mgr().SetOptionString("PaperSize", "LETTER"), S_OK);
  int32_t value = 0;
  ASSERT_EQ(Value(8, &value), S_OK);
  EXPECT_EQ(value, 9);  // the fixed answer

  Start(nullptr, u"tq7140_ddmpaper.vnfi");
  Mgr().BuildAdapters();
  {
    // typeid on a reference gives the class of the object itself; on the pointer it would give
    // just the pointer's type.
    const auto& adapter8 = *Mgr().FindAdapter(8);
    EXPECT_EQ(typeid(adapter8), typeid(CDdmAdapter_SimpleMap));
  }
  // Set again, because the description has been started anew since the first call.
  ASSERT_EQ(Mgr().SetOptionString("PaperSize", "LETTER"), S_OK);
  ASSERT_EQ(Value(8, &value), S_OK);
  EXPECT_EQ(value, DMPAPER_LETTER);  // the option's "FormID"
  // The mapping also works backwards: the paper number 11 selects the option that carries it, A5.
  ASSERT_EQ(Set(8, DMPAPER_A5), S_OK);
  std::string option;
  ASSERT_EQ(Mgr().GetOptionString("PaperSize", option), S_OK);
  EXPECT_EQ(option, "A5");
  // The required-items adapter no longer lists item 8.
  std::vector<uint16_t> ids;
  Mgr().GetItemIds(ids);
  // Two adapters listing the same id would make this 2, and a lost item would make it 0.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 8), 1);
}

}  // namespace
