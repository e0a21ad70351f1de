// tests/pf/ui/featurecontrols/fc_papersize_test.cpp - paper-size, zoom and mailbox controls
// On the paper-selection bench (dialog 1810): the custom-size entry's text from the custom
// width and length (outside "%" sequences shown, not run), its choice that opens the
// custom-size dialog at once unless a rule refuses it, the zoom text of both device kinds
// with its tool-tip rule and the name shortening, and the mailbox number's test.
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_statics.h"

#include "control_bench.h"
#include "qvui/controls/dspinfo.h"

#include "host/messagebox.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fc_papersize_test {
namespace {

using namespace Qvpf;

// Drives the paper list, the zoom text and the mailbox box on one paper-selection sheet that
// PaperSizeTest makes. Features are set in the model, a control is added under its template name,
// and the dialog's item text is read back after InitDone or a refresh. Choices go through
// host::choose, so the list's own handling runs, and RecordingPaperList catches the dialog name
// such a choice would open. Some text rules are also called directly, without putting a control on
// the screen.
constexpr int kPaperDialog = 1810;
constexpr int kPaperList = 4201, kZoomText = 4202, kMailbox = 4204;
constexpr char kPaperTemplate[] = "DLG_D007_AdvancedPaperSelection";

/// Keeps the dialogs its options' actions would open.
template <class Base>
class RecordingPaperList : public Base {
 public:
  using Base::Base;
  // Overrides the virtual call, so a choice leaves its dialog's name in "opened" and no window
  // comes up that the test would have to close.
  LRESULT OpenDialog(const std::string& name) override {
    opened.push_back(name);
    return 1;
  }
  std::vector<std::string> opened;
};

class PaperSizeTest : public pftest::ControlBenchTest {
 protected:
  void SetUp() override {
    ControlBenchTest::SetUp();
    if (HasFatalFailure()) return;
    MakeSheet(kSheetKindDocument, true, kPaperDialog);
    // The bench's model reads the paper through the forms store, which it has not.
    m_data.keptOptions = {{"PaperSize", "A4"}, {"OutputPaperSize", "SameAsPaperSize"}};
    // The derived output papers have no titles of their own in the sample.
    m_data.optionNames[{"OutputPaperSize", "A5"}] = u"A5 (148 x 210 mm)";
  }
  void Set(const char* feature, const char* option) {
    ASSERT_EQ(m_data.SetOptionString(feature, option), S_OK) << feature;
  }
  void SetInt(const char* feature, int32_t value) {
    ASSERT_EQ(m_data.SetOptionInt(feature, value), S_OK) << feature;
  }
  /// The list's item of option \p name.
  int ItemOf(CComboBox& box, const char* name) {
    // The result is a position among the visible options, which is how the combo box numbers its
    // items; GetIndexOfVisible turns it into the option's index to fetch the name. A name that
    // isn't found gives -1.
    CDspInfo* info = box.GetDspInfo();
    for (uint32_t i = 0; i < info->GetOptionCount(); ++i)
      if (info->GetOptionName(info->GetIndexOfVisible(i)) == name) return static_cast<int>(i);
    return -1;
  }
  std::u16string ListItem(int item) {
    WCHAR text[256] = {};
    // CB_GETLBTEXT is given no buffer size, so an entry must fit in 255 characters and its
    // terminator.
    SendMessageW(m_screen->Item(kPaperList), CB_GETLBTEXT, static_cast<WPARAM>(item),
                 reinterpret_cast<LPARAM>(text));
    return text;
  }
};

// --- The custom-size entry
// ------------------------------------------------------------------------

TEST_F(PaperSizeTest, CustomSizeEntryShowsWholeMillimetres) {
  // Custom sizes are stored in tenths of a millimetre. 2105 is 210.5 mm and must show as 210,
  // where rounding could give 211.
  SetInt("CustomPageWidth", 2105);
  SetInt("CustomPageLength", 2970);
  auto* box = Add<CComboBox_PaperSize>("CMB_D007_PaperSize");
  ASSERT_NE(box, nullptr);
  // The entry's text is built by this info class, so the list must have made that one and not a
  // general one.
  ASSERT_NE(dynamic_cast<CDspInfo_PaperSize*>(box->GetDspInfo()), nullptr);
  m_screen->InitDone();
  const int item = ItemOf(*box, "SpecifySize");
  ASSERT_GE(item, 0);
  EXPECT_EQ(ListItem(item), u"Custom Size (210 x 297 mm)") << "2105 and 2970 truncated";
  EXPECT_EQ(ListItem(ItemOf(*box, "A4")), u"A4 (210 x 297 mm)") << "other entries as listed";
}

TEST_F(PaperSizeTest, CustomSizeTextFillsOnlyItsTwoTexts) {
  SetInt("CustomPageWidth", -95);
  SetInt("CustomPageLength", 4321);
  struct Case {
    std::u16string text, shown;
  };
  // -95 gives -9, where rounding down would give -10, and 4321 gives 432. Just the first two "%s"
  // are filled: a third one, "%n", "%x" and "%d" stay as written, while "%%" becomes a single "%".
  // The 300 letters are cut to 255.
  const Case cases[] = {
      {u"%s x %s", u"-9 x 432"},  // truncated toward zero, with its sign
      {u"%s x %s %n %s %x", u"-9 x 432 %n %s %x"},
      {u"%d%%", u"%d%"},
      {std::u16string(300, u'w'), std::u16string(255, u'w')},
  };
  for (const Case& c : cases) {
    // The info is built straight on the model without a list box; its one option has index 0, and
    // both getters must give the same text.
    CDspInfo_PaperSize info(&m_data, nullptr);
    info.AddOption("SpecifySize", c.text, 0);
    EXPECT_EQ(info.GetOptionText(0), c.shown) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(info.GetCustomSizeText(), c.shown);
  }
}

// --- Choosing the custom size --------------------------------------------------------------------

TEST_F(PaperSizeTest, CustomSizeOpensItsDialogAtOnceWithoutWritingIt) {
  // Both list classes must treat the custom size alike, so each gets its own sheet and the same
  // steps.
  for (const bool plw : {false, true}) {
    SCOPED_TRACE(plw ? "PLW list" : "paper list");
    MakeSheet(kSheetKindDocument, true, kPaperDialog);
    Set("PaperSize", "A4");
    // The two recording lists are different types, so the shared steps work through the common
    // base and a pointer to the list's own "opened". That pointer is good as long as the control
    // lives.
    CComboBox* box = nullptr;
    std::vector<std::string>* opened = nullptr;
    if (plw) {
      auto* b = Add<RecordingPaperList<CComboBox_PaperSizePLW>>("CMB_D007_PaperSize");
      box = b;
      opened = b != nullptr ? &b->opened : nullptr;
    } else {
      auto* b = Add<RecordingPaperList<CComboBox_PaperSize>>("CMB_D007_PaperSize");
      box = b;
      opened = b != nullptr ? &b->opened : nullptr;
    }
    ASSERT_NE(box, nullptr);
    m_screen->InitDone();
    const int item = ItemOf(*box, "SpecifySize");
    // Cleared after InitDone, and the refresh count taken here too, so that what follows measures
    // the choice alone.
    m_data.directWrites.clear();
    const int refreshes = m_screen->RefreshPasses();
    ASSERT_TRUE(host::choose(m_screen->Item(kPaperList), item));
    EXPECT_EQ(*opened, std::vector<std::string>{"DLG_D052_CustomForm"});
    EXPECT_TRUE(host::messageBoxes().empty());
    // The lookup creates a missing entry as 0, so 0 here means that the choice wrote nothing
    // directly to the feature.
    EXPECT_EQ(m_data.directWrites["PaperSize"], 0) << "the dialog sets it";
    EXPECT_EQ(m_screen->RefreshPasses(), refreshes + 1) << "the refresh rereads the feature";
    EXPECT_EQ(Current("PaperSize"), "A4");
    // "LETTER" is the counter-check: the list still holds the one dialog name from before, so an
    // ordinary paper opens nothing.
    ASSERT_TRUE(host::choose(m_screen->Item(kPaperList), ItemOf(*box, "LETTER")));
    EXPECT_EQ(opened->size(), 1u) << "another paper is an ordinary choice";
  }
}

TEST_F(PaperSizeTest, RefusedCustomSizeGoesThroughTheRules) {
  Set("PaperSize", "A4");
  Set("PaperBenchRule", "NoCustomSize");
  auto* box = Add<RecordingPaperList<CComboBox_PaperSize>>("CMB_D007_PaperSize");
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  // Queued before the choice because the refusal's message box comes up while the choice is
  // handled. The message then takes the dialog's place.
  host::queueMessageBoxAnswer(IDOK);
  ASSERT_TRUE(host::choose(m_screen->Item(kPaperList), ItemOf(*box, "SpecifySize")));
  EXPECT_EQ(host::messageBoxes().size(), 1u) << "the refusal's message";
  EXPECT_TRUE(box->opened.empty());
}

// --- The zoom text
// --------------------------------------------------------------------------------

struct ZoomCase {
  const char* name;
  const char* pdl;
  const char* multipleUp;
  const char* pageLayout;
  const char* fit;
  const char* output;
  const char* appZoom;
  std::u16string text;
};

// N-up or booklet takes the place of a percentage, even with the fit on, as in "Booklet". From A4
// to A5 the ratios are 148/210 = 0.7048 and 210/297 = 0.7071, shown as 70%; with the fit off it
// stays 100%. The PLW kind puts the paper's name first, adds "> A5" for another output paper, and
// in "PlwTwoUp" the note follows that name without a space.
const ZoomCase kZoomCases[] = {
    {"TwoUp", "HBPL", "2Up", "None", "Off", "A5", "Off", u"Set by N-up or Booklet"},
    {"Booklet", "HBPL", "None", "Booklet", "On", "A5", "Off", u"Set by N-up or Booklet"},
    {"PaperOntoItself", "HBPL", "None", "None", "Off", "A5", "Off", u"100%"},
    {"FitToA5", "HBPL", "None", "None", "On", "A5", "Off", u"70%"},
    {"PlwAppZoom", "PLW", "None", "None", "Off", "SameAsPaperSize", "On", u"A4 (150%)"},
    {"PlwOutputPaper", "PLW", "None", "None", "On", "A5", "Off", u"A4 > A5 (70%)"},
    {"PlwTwoUp", "PLW", "2Up", "None", "Off", "A5", "Off", u"A4 > A5Set by N-up or Booklet"},
};

class ZoomTextTest : public PaperSizeTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomTextTest, ShowsWhatThePaperSettingsGive) {
  const ZoomCase& c = GetParam();
  Set("PaperSize", "A4");
  Set("PDLKind", c.pdl);
  Set("MultipleUp", c.multipleUp);
  Set("PageLayout", c.pageLayout);
  Set("FitToNewPage", c.fit);
  Set("OutputPaperSize", c.output);
  Set("ApplicationZoom", c.appZoom);
  // Set in every case, but 150% appears just where the application zoom is on.
  SetInt("SpecifyZoomValue", 150);
  auto* text = Add<CStaticText_ZoomInfo_AdvancePaperSelection>("TXT_D007_ZoomInfo", kPaperTemplate);
  ASSERT_NE(text, nullptr);
  m_screen->Refresh();
  // The built text and the window's text are compared separately, so a failure tells whether the
  // building or the showing went wrong.
  EXPECT_EQ(text->GetZoomText(), c.text);
  EXPECT_EQ(m_screen->ItemText(kZoomText), c.text);
}

INSTANTIATE_TEST_SUITE_P(Papers, ZoomTextTest, ::testing::ValuesIn(kZoomCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PaperSizeTest, ZoomTextIsRebuiltAtEveryRefresh) {
  Set("PaperSize", "A4");
  Set("FitToNewPage", "Off");
  auto* text = Add<CStaticText_ZoomInfo_AdvancePaperSelection>("TXT_D007_ZoomInfo", kPaperTemplate);
  ASSERT_NE(text, nullptr);
  m_screen->Refresh();
  // Pins the text before the change, so the later difference can come from "MultipleUp" alone.
  EXPECT_EQ(m_screen->ItemText(kZoomText), u"100%");
  Set("MultipleUp", "4Up");  // no change of the text's own feature
  m_screen->Refresh();
  EXPECT_EQ(m_screen->ItemText(kZoomText), u"Set by N-up or Booklet");
}

TEST_F(PaperSizeTest, ZoomTextToolTipOnThePlwPaperTabs) {
  struct Case {
    const char* pdl;
    const char* name;
    const char* useTip;
    bool enabled;
  };
  // On PLW the two PaperSizeZoomInfo names have the tip even with "pfsst_UseToolTip" off, while
  // "TXT_D007_ZoomInfo" does not. On HBPL the tip follows that switch, as the last two rows show
  // with the same name.
  const Case cases[] = {
      {"PLW", "TXT_T013_PaperSizeZoomInfo", "Off", true},
      {"PLW", "TXT_D060_PaperSizeZoomInfo", "Off", true},
      {"PLW", "TXT_D007_ZoomInfo", "Off", false},
      {"HBPL", "TXT_T016_PaperSizeZoomInfo", "Off", false},
      {"HBPL", "TXT_T016_PaperSizeZoomInfo", "On", true},
  };
  for (const Case& c : cases) {
    Set("PDLKind", c.pdl);
    Set("pfsst_UseToolTip", c.useTip);
    // A new control is made in each pass, after the features are set, so no answer is carried over
    // from the case before.
    auto text = Make<CStaticText_ZoomInfo_AdvancePaperSelection>(c.name, kPaperTemplate);
    EXPECT_EQ(text->IsToolTipEnabled(), c.enabled) << c.pdl << " " << c.name << " " << c.useTip;
  }
}

TEST_F(PaperSizeTest, ZoomTextIsItsToolTip) {
  Set("PaperSize", "A4");
  auto* text = Add<CStaticText_ZoomInfo_AdvancePaperSelection>("TXT_D007_ZoomInfo", kPaperTemplate);
  ASSERT_NE(text, nullptr);
  m_screen->Refresh();
  NMTTDISPINFOW info{};
  info.hdr.code = TTN_GETDISPINFOW;
  // The message carries the address of "info", so the handler's answer comes back in that
  // structure. The pointer is tested before a string is made from it.
  CMsgInfo message(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info), m_screen->Dialog());
  EXPECT_EQ(text->OnGetToolTipText(message), 0);
  ASSERT_NE(info.lpszText, nullptr);
  EXPECT_EQ(std::u16string(info.lpszText), u"100%");
}

TEST(TrimSizeDetailsTest, CutsAtTheFirstParenthesis) {
  struct Case {
    std::u16string name, shown;
  };
  // Spaces before the parenthesis go as well, so both blanks after "B5" disappear along with
  // everything from "(JIS)" on. With nothing but blanks in front they are kept, and a name that
  // starts with the parenthesis becomes empty.
  const Case cases[] = {
      {u"A4 (210 x 297 mm)", u"A4"}, {u"Letter", u"Letter"}, {u"B5  (JIS) (182 x 257 mm)", u"B5"},
      {u"   (custom)", u"   "},      {u"(x)", u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CStaticText_ZoomInfo_AdvancePaperSelection::TrimSizeDetails(c.name), c.shown)
        << std::string(c.name.begin(), c.name.end());
}

// --- The mailbox number
// ---------------------------------------------------------------------------

TEST_F(PaperSizeTest, MailboxNumberTakesDigitsOnlyAndShowsZeroEmpty) {
  // A stored value other than zero proves that the box loads from the model before anything is
  // typed.
  SetInt("MailboxNumberValue", 12);
  auto* box = Add<CEditBox_MailBoxNumber>("EDT_D007_MailboxNumber");
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  m_screen->Refresh();
  EXPECT_EQ(m_screen->ItemText(kMailbox), u"12");
  struct Case {
    std::u16string typed;
    bool valid;
    int32_t stored;
    std::u16string shown;  // after the commit
  };
  // The cases share one box and one model and depend on their order: the refused texts expect 7
  // because "007" was stored just before them. A new valid case in between would change what they
  // must find.
  const Case cases[] = {
      {u"", true, 0, u""},     {u"0", true, 0, u""},
      {u"007", true, 7, u"7"}, {u"-5", false, 7, u"7"},
      {u"1a", false, 7, u"7"}, {u"101", false, 7, u"7"},  // above "*MaxValue:" 100
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    // Queued for refused texts alone, since an answer that no message box takes could be left over
    // for a later case.
    if (!c.valid) host::queueMessageBoxAnswer(IDOK);  // the range message
    Retype(kMailbox, c.typed);
    EXPECT_EQ(box->IsInvalidValueText(c.typed), !c.valid);
    EXPECT_EQ(m_screen->AreControlsValid(), c.valid);
    // Starts at -1 so that a read that leaves it untouched can't pass for the stored 0 that the
    // first two cases expect. It is read before the commit, so the validity test must already have
    // written an accepted number.
    int32_t stored = -1;
    m_data.GetOptionInt("MailboxNumberValue", stored);
    EXPECT_EQ(stored, c.stored);
    // The commit rewrites the box from the stored number: "007" becomes "7", "0" becomes empty,
    // and a refused "101" gives way to the 7 still in the model.
    m_screen->CommitControls();
    EXPECT_EQ(m_screen->ItemText(kMailbox), c.shown);
  }
}

}  // namespace
}  // namespace fc_papersize_test
