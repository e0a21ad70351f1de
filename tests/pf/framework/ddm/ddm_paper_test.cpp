// tests/pf/framework/ddm/ddm_paper_test.cpp - paper sizes, tray contents, custom forms,
// tray module and page layout items over the sample printer with two more common forms

#include "qvpf/ddmadapters_paper.h"

#include "ddm/sample_ddm.h"
#include "qvpf/forms.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Qvpf;
using Values = std::vector<int32_t>;

// Checks paper-related DDM items by number: a test puts text into the driver settings, reads the
// item through the manager's adapters, or writes the item and looks at the option text it left
// behind. The fixture adds two forms to the printer and then builds a fresh manager, so the common
// forms list starts with postcard, label and banner in that order. Several tests rely on those
// indices. Tests that need another page description language or model text call Build again, which
// replaces the manager and its adapter list.
class DdmPaperTest : public ddmtest::SampleDdmTest {
 protected:
  // The base SetUp must run first because AddCommonForm uses its m_printer, and Build must come
  // last so that the new manager is created with the added forms in place.
  void SetUp() override {
    SampleDdmTest::SetUp();
    // The driver's "TQ Postcard" is the first common form; these follow it.
    AddCommonForm(u"TQ Label", 100000, 200000);
    AddCommonForm(u"TQ Banner", 297000, 420000);
    Build();
  }
  void AddCommonForm(const char16_t* name, LONG width, LONG length) {
    // Form sizes are in thousandths of a millimetre, while the items count tenths: a width of
    // 100000 here is read back as 1000. The imageable area equals the whole sheet.
    FORM_INFO_1W form{FORM_USER, const_cast<LPWSTR>(name), {width, length}, {0, 0, width, length}};
    // A failed assertion only leaves this helper; SetUp carries on, and the form counts asserted
    // in the tests then show the missing form.
    ASSERT_TRUE(AddFormW(m_printer, 1, reinterpret_cast<LPBYTE>(&form)));
  }
  /// A new manager (after the forms changed or with \p text merged), its list built under
  /// \p pdl.
  void Build(const char* pdl = "PCL", const char* text = nullptr) {
    Start(text);
    // The kind has to be set before BuildAdapters, since the adapters listed depend on it: under
    // "PS" item 262 gets a different class and item 264 is not listed.
    Setting("PDLKind") = pdl;
    Mgr().BuildAdapters();
  }
  std::vector<FormEntry> Forms() {
    std::vector<FormEntry> forms;
    CForm::GetInstance(&Mgr())->GetForms(forms, kSelectCommonForms | kSelectLocalForms, false);
    return forms;
  }
  // Returns the value as text so that three results can be told apart: a number, "E_FAIL", and a
  // success that left the preset untouched, which shows as "-5" unless the caller passes another
  // preset.
  std::string Read(uint16_t item, int32_t preset = -5) {
    int32_t value = preset;
    const HRESULT hr = Value(item, &value);
    return SUCCEEDED(hr) ? std::to_string(value) : "E_FAIL";
  }
  Values Allowed(uint16_t item) {
    Values values;
    EXPECT_TRUE(Mgr().GetAllowedValues(item, values)) << item;
    return values;
  }
};

// --- Trays -------------------------------------------------------------------------------

TEST_F(DdmPaperTest, TrayItemsCoverTwentyPositionsOfSixKinds) {
  // Each kind has twenty positions, but the numbers are not contiguous for the first kinds: sizes
  // 1 to 15 are 6145 to 6159, directions start at 6160, and size 16 goes on at 6220. Colour is one
  // unbroken run, 6295 to 6314.
  std::vector<uint16_t> ids;
  Mgr().FindAdapter(6145)->GetItemIds(ids);
  ASSERT_EQ(ids.size(), 120u);
  EXPECT_EQ(ids.front(), 6145);
  EXPECT_EQ(ids[15], 6220);   // size, position 16
  EXPECT_EQ(ids[20], 6160);   // direction, position 1
  EXPECT_EQ(ids[100], 6295);  // colour, position 1
  EXPECT_EQ(ids.back(), 6314);
  EXPECT_EQ(Read(6225), "E_FAIL");  // between the upper blocks
  EXPECT_EQ(Mgr().FindAdapter(6225), nullptr);
  // Starts with an entry in the list to show that the call empties it, and that success with no
  // values is a valid answer.
  Values values{1};
  EXPECT_TRUE(Mgr().GetAllowedValues(6145, values));
  EXPECT_TRUE(values.empty());
}

TEST_F(DdmPaperTest, TrayCompositionTakesTraysOutOfUse) {
  // "4TrayHC" takes positions 3 and 4 out of use, "4Tray" positions 5 and 6. A position out of use
  // reads 273 (no size) for its size and 0 for width and length, whatever its own settings hold.
  Setting("TrayComposition") = "4TrayHC";
  EXPECT_EQ(Read(6147), "273");
  EXPECT_EQ(Read(6148), "273");
  for (uint16_t item : {6192, 6193, 6207, 6208}) EXPECT_EQ(Read(item), "0") << item;
  EXPECT_EQ(Read(6194), "2100");
  EXPECT_EQ(Read(6210), "2970");
  EXPECT_EQ(Read(6149), "9");  // A4's "*DdmMap:"

  Setting("TrayComposition") = "4Tray";
  EXPECT_EQ(Read(6149), "273");
  EXPECT_EQ(Read(6150), "273");
  for (uint16_t item : {6194, 6195, 6209, 6210}) EXPECT_EQ(Read(item), "0") << item;
  EXPECT_EQ(Read(6147), "9");
  EXPECT_EQ(Read(6192), "2100");
}

TEST_F(DdmPaperTest, HighCapacityFeederSwapsPositionsWithTray7) {
  const std::vector<FormEntry> forms = Forms();
  ASSERT_GE(forms.size(), 3u);
  Setting("PaperSize_Tray7") = forms[1].optionName;
  EXPECT_EQ(Read(6151), "263");
  // The read succeeds without writing, so the preset is what comes back.
  EXPECT_EQ(Read(6221), "-5");  // position 17 has no feature

  // With "HCF2" tray 7 is served at position 17 and position 7 becomes the one without a feature.
  // With "HCF1A3" it is position 16 instead. Reads and writes both follow the swap, so 273 written
  // to 6221 lands in tray 7's setting.
  Setting("HCFTray") = "HCF2";
  EXPECT_EQ(Read(6221), "263");
  EXPECT_EQ(Read(6151), "-5");
  ASSERT_EQ(Set(6221, 273), S_OK);
  EXPECT_EQ(Option("PaperSize_Tray7"), "*Undefined");
  // The other kinds swap the same way: 6266 is tray 7's width.
  EXPECT_EQ(Read(6266), "2100");
  EXPECT_EQ(Read(6196), "0");
  Setting("HCFTray") = "HCF1A3";
  EXPECT_EQ(Read(6265), "2100");
  EXPECT_EQ(Read(6266), "0");
  Setting("HCFTray") = "None";
  EXPECT_EQ(Read(6196), "2100");
}

TEST_F(DdmPaperTest, TrayPaperSizesByOptionKind) {
  const std::vector<FormEntry> forms = Forms();
  ASSERT_GE(forms.size(), 3u);
  ASSERT_EQ(forms[2].formName, u"TQ Banner");
  // The third common form, an output-size option without "*DdmMap:", reads 264 ...
  Setting("PaperSize_Tray2") = forms[2].optionName;
  // Common forms are numbered by their place in the list: index 1 reads 263 and index 2 reads 264,
  // so the 300 written below is far beyond a list of three.
  EXPECT_EQ(Read(6146), "264");
  // ... and 264 selects it on another tray.
  ASSERT_EQ(Set(6147, 264), S_OK);
  EXPECT_EQ(Option("PaperSize_Tray3"), forms[2].optionName);
  // A position past the end of the list changes nothing.
  ASSERT_EQ(Set(6147, 300), S_OK);
  EXPECT_EQ(Option("PaperSize_Tray3"), forms[2].optionName);
  // No size, a size of its own, and an option no output size has.
  ASSERT_EQ(Set(6147, 273), S_OK);
  EXPECT_EQ(Option("PaperSize_Tray3"), "*Undefined");
  EXPECT_EQ(Read(6147), "273");
  Setting("PaperSize_Tray3") = "*Size:100,200";
  EXPECT_EQ(Read(6147), "275");
  // Zero is accepted but leaves the size alone, unlike 4242, which is refused with E_FAIL.
  ASSERT_EQ(Set(6147, 0), S_OK);
  EXPECT_EQ(Option("PaperSize_Tray3"), "*Size:100,200");
  EXPECT_EQ(Set(6147, 4242), E_FAIL);
  // Tray 7 reads 273 only with a feeder offered, tray 8 only with two ("HCF2").
  Setting("PaperSize_Tray7") = "*Undefined";
  Setting("PaperSize_Tray8") = "*Undefined";
  EXPECT_EQ(Read(6151), "273");
  EXPECT_EQ(Read(6155), "273");
  // Replaces the options offered, not the current setting: with only "HCF1A3" left tray 8 drops to
  // 0, and with an empty list tray 7 does too. Tray 6 does not depend on the feeder and stays at
  // 273.
  Mgr().optionLists["HCFTray"] = {"None", "HCF1A3"};
  EXPECT_EQ(Read(6151), "273");
  EXPECT_EQ(Read(6155), "0");
  Mgr().optionLists["HCFTray"] = {};
  EXPECT_EQ(Read(6151), "0");
  EXPECT_EQ(Read(6155), "0");
  EXPECT_EQ(Read(6150), "273");
  // Unnamed positions keep the value and take every write.
  EXPECT_EQ(Read(6152, 77), "77");
  EXPECT_EQ(Set(6152, 273), S_OK);
  EXPECT_EQ(Read(6197, 77), "0");
}

TEST_F(DdmPaperTest, OwnSizeFollowsTheTrayDimensions) {
  Setting("PaperSize_Tray1") = "*Size:100000,148000";
  EXPECT_EQ(Read(6145), "275");
  // A width matching the postcard in either orientation (within 100) gives the form.
  Setting("PaperLength_Tray1") = "100000";
  // The new width of 1470 tenths is stored as 147000; with the length of 100000 that is close to
  // the postcard's 148000 by 100000 turned round, so the tray size switches from its own text to
  // the form.
  ASSERT_EQ(Set(6190, 1470), S_OK);
  EXPECT_EQ(Option("PaperWidth_Tray1"), "147000");
  const std::vector<FormEntry> forms = Forms();
  EXPECT_EQ(Option("PaperSize_Tray1"), forms[0].optionName);
  // A form is no size of its own any more: a new width keeps it.
  ASSERT_EQ(Set(6190, 1200), S_OK);
  EXPECT_EQ(Option("PaperSize_Tray1"), forms[0].optionName);
  // A size no form has becomes a new "*Size:" text.
  Setting("PaperSize_Tray1") = "*Size:1,1";
  // Only the length is written here. The 120000 in the result is the width stored by the previous
  // write, so the text is built from the two dimension settings and not from the old "1,1".
  ASSERT_EQ(Set(6205, 1300), S_OK);
  EXPECT_EQ(Option("PaperSize_Tray1"), "*Size:120000,130000");
}

TEST_F(DdmPaperTest, FeedDirectionTypeAndColour) {
  EXPECT_EQ(Read(6160), "1");  // "LEF"
  Setting("PaperDirection_Tray1") = "SEF";
  EXPECT_EQ(Read(6160), "2");
  // "FB" reverses the numbering in both directions: "SEF" now reads 1, and writing 2 stores "LEF".
  // A number outside the pair clears the direction, which then reads 0.
  Setting("pfsst_FeedDirection") = "FB";
  EXPECT_EQ(Read(6160), "1");
  ASSERT_EQ(Set(6160, 2), S_OK);
  EXPECT_EQ(Option("PaperDirection_Tray1"), "LEF");
  ASSERT_EQ(Set(6160, 9), S_OK);
  EXPECT_EQ(Option("PaperDirection_Tray1"), "*Undefined");
  EXPECT_EQ(Read(6160), "0");

  EXPECT_EQ(Read(6175), "1");  // "Plain"
  for (const auto& [value, option] :
       {std::pair{5, "Thick"}, std::pair{10, "Transparency"}, std::pair{28, "*Undefined"}}) {
    ASSERT_EQ(Set(6175, value), S_OK) << value;
    EXPECT_EQ(Option("PaperType_Tray1"), option) << value;
  }
  EXPECT_EQ(Read(6175), "28");
  Setting("PaperType_Tray1") = "";
  // An empty type reads the same 28 as "*Undefined".
  EXPECT_EQ(Read(6175), "28");
  EXPECT_EQ(Set(6175, 99), E_FAIL);

  EXPECT_EQ(Read(6295), "1");  // "White"
  ASSERT_EQ(Set(6295, 2), S_OK);
  EXPECT_EQ(Option("PaperColor_Tray1"), "Yellow");
  Setting("PaperColor_Tray1") = "Gold";
  EXPECT_EQ(Read(6295), "0");
  EXPECT_EQ(Set(6295, 3), E_FAIL);
  // Positions without a feature read 0; a tray feature the description lacks fails the
  // direction and reads as no colour.
  EXPECT_EQ(Read(6167), "0");
  EXPECT_EQ(Read(6164), "E_FAIL");  // tray 5
  EXPECT_EQ(Read(6299), "0");
}

// --- Custom forms ------------------------------------------------------------------------

TEST_F(DdmPaperTest, CustomFormItemsViewTheFormsList) {
  // Widths start at 5889, lengths at 5909 and names at 5929, each indexed by the place in the
  // forms list: 5891 and 5911 are the banner's two sides. Places past the last form give 0 or an
  // empty text.
  const std::vector<FormEntry> forms = Forms();
  ASSERT_EQ(forms.size(), 3u);
  EXPECT_EQ(Read(5889), "1000");
  EXPECT_EQ(Read(5909), "1480");
  EXPECT_EQ(Read(5891), "2970");
  EXPECT_EQ(Read(5911), "4200");
  EXPECT_EQ(Read(5892), "0");
  EXPECT_EQ(Read(5928), "0");
  const WCHAR* text = nullptr;
  ASSERT_EQ(Mgr().GetItemTextPointer(Devmode(), DevmodeSize(), 5930, &text), S_OK);
  EXPECT_EQ(std::u16string(text), forms[1].displayText);
  ASSERT_EQ(Mgr().GetItemTextPointer(Devmode(), DevmodeSize(), 5948, &text), S_OK);
  EXPECT_EQ(std::u16string(text), u"");
  // Writes report success but change nothing; the forms can only be viewed through these items.
  EXPECT_EQ(Set(5889, 1), S_OK);
  EXPECT_EQ(Read(5889), "1000");
  EXPECT_EQ(Mgr().SetItemText(Devmode(), DevmodeSize(), 5929, "X", 1), S_OK);
  // Asked directly, the size adapter refuses a name item, as 5929 lies just past the last length.
  CDdmAdpt_CustomPaperSize sizes(&Mgr(), kDdmKindInteger, 4);
  int32_t value = 0;
  EXPECT_EQ(sizes.GetItemValue(Devmode(), DevmodeSize(), 5929, &value), E_FAIL);
}

// --- Output, perfect-binding and envelope sizes -------------------------------------------

TEST_F(DdmPaperTest, OutputSizeForThePclKinds) {
  // Item 262 combines two settings. It reads 267 while the fit switch is off or the size is
  // "SameAsPaperSize"; writing a real size turns the switch on, and writing 267 turns it off but
  // keeps the stored size.
  Setting("OutputPaperSize") = "A5";
  EXPECT_EQ(Read(262), "267");  // "FitToNewPage" "Off"
  ASSERT_EQ(Set(262, 312), S_OK);
  EXPECT_EQ(Option("FitToNewPage"), "On");
  EXPECT_EQ(Option("OutputPaperSize"), "LONG_B");
  ASSERT_EQ(Set(262, 311), S_OK);
  EXPECT_EQ(Option("OutputPaperSize"), "LONG_A");
  Setting("OutputPaperSize") = "SameAsPaperSize";
  EXPECT_EQ(Read(262), "267");
  Setting("OutputPaperSize") = "A4";
  EXPECT_EQ(Read(262), "9");  // A4's "*DdmMap:"
  ASSERT_EQ(Set(262, 267), S_OK);
  EXPECT_EQ(Option("FitToNewPage"), "Off");
  EXPECT_EQ(Option("OutputPaperSize"), "A4");
  ASSERT_EQ(Set(262, 4242), S_OK);  // nothing matches
  EXPECT_EQ(Option("OutputPaperSize"), "A4");
  // Under "PLW" the fit switch does not count.
  Setting("PDLKind") = "PLW";
  EXPECT_EQ(Read(262), "9");
  // With no switch to turn off, 267 has to be stored as the size option itself.
  ASSERT_EQ(Set(262, 267), S_OK);
  EXPECT_EQ(Option("OutputPaperSize"), "SameAsPaperSize");
  EXPECT_EQ(Allowed(262).front(), 267);
}

TEST_F(DdmPaperTest, OutputSizeForPostScriptPrefersTheBookletSize) {
  Build("PS");
  {
    const auto& adapter262 = *Mgr().FindAdapter(262);
    EXPECT_EQ(typeid(adapter262), typeid(CDdmAdpt_OutputPaperSize_PS));
  }
  EXPECT_EQ(Read(262), "267");
  // While the booklet switch is on, reads and writes use the booklet size. Writing 267 turns off
  // that switch, after which the plain switch and size decide.
  Setting("BookletFitToNewPage") = "On";
  Setting("BookletOutputPaperSize") = "LETTER";
  EXPECT_EQ(Read(262), "1");
  ASSERT_EQ(Set(262, 9), S_OK);
  EXPECT_EQ(Option("BookletOutputPaperSize"), "A4");
  ASSERT_EQ(Set(262, 267), S_OK);
  EXPECT_EQ(Option("BookletFitToNewPage"), "Off");
  Setting("FitToNewPage") = "On";
  Setting("OutputPaperSize") = "A4";
  EXPECT_EQ(Read(262), "9");
  Setting("OutputPaperSize") = "SameAsPaperSize";
  // Here "SameAsPaperSize" has its own number, 256, except when the device setting is "Tolvar",
  // where it reads 267.
  EXPECT_EQ(Read(262), "256");
  Setting("pfsst_DevicePF") = "Tolvar";
  EXPECT_EQ(Read(262), "267");
  ASSERT_EQ(Set(262, 267), S_OK);
  EXPECT_EQ(Option("FitToNewPage"), "Off");
  EXPECT_TRUE(Allowed(262).empty() || Allowed(262).front() != 267);
}

TEST_F(DdmPaperTest, PerfectBindingAndEnvelopeSizesUseThePaperNumbers) {
  Setting("BodyPaperSize") = "A4";
  EXPECT_EQ(Read(29277), "9");
  // An unknown size is reported as success although nothing is stored; the envelope item behaves
  // the same but refuses 267.
  EXPECT_EQ(Set(29277, 4242), S_OK);
  EXPECT_EQ(Option("BodyPaperSize"), "A4");
  EXPECT_EQ(Read(1883), "9");  // "EnvowizPaperSize" "A4"
  EXPECT_EQ(Set(1883, 267), E_FAIL);
  EXPECT_EQ(Set(1883, 4242), S_OK);
  EXPECT_EQ(Option("EnvowizPaperSize"), "A4");
  CDdmAdpt_PaperSize_PerfectBinding binding(&Mgr(), kDdmKindPickOne, 0);
  int32_t value = 0;
  EXPECT_EQ(binding.GetItemValue(Devmode(), DevmodeSize(), 29278, &value), E_FAIL);
}

// --- Tray module, memory and layout --------------------------------------------------------

TEST_F(DdmPaperTest, TrayModuleAndMemoryArePositionsInTheOptionList) {
  // The item value is the index in the feature's option list, so "4TrayHC" is 1 and an index
  // outside the list fails without touching the setting. A current text that is not in the list
  // cannot be read.
  EXPECT_EQ(Read(4357), "0");
  ASSERT_EQ(Set(4357, 1), S_OK);
  EXPECT_EQ(Option("TrayComposition"), "4TrayHC");
  EXPECT_EQ(Read(4357), "1");
  EXPECT_EQ(Set(4357, 2), E_FAIL);
  EXPECT_EQ(Set(4357, -1), E_FAIL);
  EXPECT_EQ(Option("TrayComposition"), "4TrayHC");
  EXPECT_EQ(Allowed(4357), (Values{0, 1}));
  EXPECT_EQ(Read(4355), "1");  // "512MB"
  ASSERT_EQ(Set(4355, 2), S_OK);
  EXPECT_EQ(Option("InstalledMemory"), "1GB");
  EXPECT_EQ(Set(4355, 3), E_FAIL);
  EXPECT_EQ(Allowed(4355), (Values{0, 1, 2}));
  Setting("InstalledMemory") = "64MB";
  EXPECT_EQ(Read(4355, 9), "E_FAIL");
}

TEST_F(DdmPaperTest, TrayModuleOfTheModelFamilies) {
  // These models use fixed numbers instead of list indices, and the same number differs between
  // them: 2 stores "4Tray" for 0x7C3 but "4TrayHC" for 0x7B5, where another number such as 7 gives
  // "4Tray".
  Build("PCL", "*ModelID: 0x7C3\n");
  EXPECT_EQ(Read(4357), "1");
  Setting("TrayComposition") = "4TrayHC";
  EXPECT_EQ(Read(4357), "1");
  ASSERT_EQ(Set(4357, 2), S_OK);
  EXPECT_EQ(Option("TrayComposition"), "4Tray");
  EXPECT_EQ(Allowed(4357), (Values{1}));

  Build("PCL", "*ModelID: 0x7B5\n");
  ASSERT_EQ(Set(4357, 2), S_OK);
  EXPECT_EQ(Option("TrayComposition"), "4TrayHC");
  EXPECT_EQ(Read(4357), "2");
  ASSERT_EQ(Set(4357, 7), S_OK);
  EXPECT_EQ(Option("TrayComposition"), "4Tray");
  EXPECT_EQ(Allowed(4357), (Values{1, 2}));
}

TEST_F(DdmPaperTest, NupOrderWritesTheImageOrderOnly) {
  struct Nup {
    const char* multipleUp;
    const char* order;
    int32_t value;
  };
  // Reading combines both settings: "None" gives 0 whatever the order, and "Converse_Horz" is 2
  // for "2Up" but 5 for "4Up". Writing keeps only the order, so 6 written under "None" would still
  // read back as 0.
  for (const Nup& n : {Nup{"None", "Converse_Horz", 0}, Nup{"2Up", "Regular_Vert", 1},
                       Nup{"2Up", "Converse_Horz", 2}, Nup{"4Up", "Regular_Horz", 3},
                       Nup{"4Up", "Regular_Vert", 4}, Nup{"4Up", "Converse_Horz", 5},
                       Nup{"4Up", "Converse_Vert", 6}}) {
    Setting("MultipleUp") = n.multipleUp;
    Setting("ImageOrder") = n.order;
    EXPECT_EQ(Read(264), std::to_string(n.value)) << n.multipleUp << " " << n.order;
  }
  Setting("MultipleUp") = "None";
  ASSERT_EQ(Set(264, 6), S_OK);
  EXPECT_EQ(Option("ImageOrder"), "Converse_Vert");
  EXPECT_EQ(Option("MultipleUp"), "None");
  for (const auto& [value, order] : {std::pair{0, "Regular_Horz"}, std::pair{2, "Converse_Horz"},
                                     std::pair{4, "Regular_Vert"}, std::pair{5, "Converse_Horz"}}) {
    ASSERT_EQ(Set(264, value), S_OK);
    EXPECT_EQ(Option("ImageOrder"), order) << value;
  }
  EXPECT_EQ(Set(264, 7), E_FAIL);
  EXPECT_EQ(Set(264, -1), E_FAIL);
  EXPECT_EQ(Allowed(264), (Values{0, 1, 2, 3, 4, 5, 6}));
  // A refused write is reported.
  Mgr().refusedWrites = {"ImageOrder"};
  // The result 1 counts as success for SUCCEEDED, so a caller must compare with S_OK to notice the
  // refusal.
  EXPECT_EQ(Set(264, 4), 1);
  // Under PostScript the item is not listed (outside "WindowsVista").
  Build("PS");
  EXPECT_EQ(Mgr().FindAdapter(264), nullptr);
}

TEST_F(DdmPaperTest, PageCompositionAndPoster) {
  // One write sets two options, and "BookletLayout" is "On" only for 2. An unknown number such as
  // 9 falls back to "None" rather than failing.
  ASSERT_EQ(Set(321, 1), S_OK);
  EXPECT_EQ(Option("PageLayout"), "Poster");
  EXPECT_EQ(Option("BookletLayout"), "Off");
  EXPECT_EQ(Read(321), "1");
  ASSERT_EQ(Set(321, 2), S_OK);
  EXPECT_EQ(Option("PageLayout"), "Booklet");
  EXPECT_EQ(Option("BookletLayout"), "On");
  EXPECT_EQ(Read(321), "2");
  ASSERT_EQ(Set(321, 9), S_OK);
  EXPECT_EQ(Option("PageLayout"), "None");
  EXPECT_EQ(Option("BookletLayout"), "Off");
  EXPECT_EQ(Allowed(321), (Values{0, 2}));
  Setting("PDLKind") = "PLW";
  // Poster is offered only under "PLW", after the other two. Under "PS" writing it fails and
  // leaves the layout as it was.
  EXPECT_EQ(Allowed(321), (Values{0, 2, 1}));
  Setting("PDLKind") = "PS";
  Setting("PageLayout") = "Booklet";
  EXPECT_EQ(Set(321, 1), E_FAIL);
  EXPECT_EQ(Option("PageLayout"), "Booklet");
}

TEST_F(DdmPaperTest, LandscapeNumberDependsOnTheModelFamily) {
  // The sample's group 0x7140 is outside the set: landscape is 2.
  Setting("MixPageOrientation") = "Landscape";
  EXPECT_EQ(Read(328), "2");
  ASSERT_EQ(Set(328, 0), S_OK);
  EXPECT_EQ(Option("MixPageOrientation"), "Portrait");
  EXPECT_EQ(Read(328), "1");
  ASSERT_EQ(Set(328, 2), S_OK);
  EXPECT_EQ(Option("MixPageOrientation"), "Landscape");
  EXPECT_EQ(Allowed(328), (Values{2, 1}));

  // For this model 0 means landscape, where the sample's own model takes 0 as portrait; 2 changes
  // sides likewise. Portrait reads as 1 in the first family and is listed as 1 in both.
  Build("PCL", "*ModelID: 0x7B5\n");
  Setting("MixPageOrientation") = "Landscape";
  EXPECT_EQ(Read(328), "0");
  ASSERT_EQ(Set(328, 2), S_OK);
  EXPECT_EQ(Option("MixPageOrientation"), "Portrait");
  ASSERT_EQ(Set(328, 0), S_OK);
  EXPECT_EQ(Option("MixPageOrientation"), "Landscape");
  EXPECT_EQ(Allowed(328), (Values{0, 1}));
}

}  // namespace
