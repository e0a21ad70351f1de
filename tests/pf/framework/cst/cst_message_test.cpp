// tests/pf/framework/cst/cst_message_test.cpp - message boxes, the message base and creators

#include "qvpf/cst_message.h"

#include "qvpf/cst_messages.h"
#include "cst/cst_message_sample.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace cst_message_test {

using namespace Qvpf;
using Texts = MessageInserts;

// Builds messages over the sample's strings and display names. The scripted message box records
// what would be shown, so the tests compare finished text, caption, style and owner.
class MessageTest : public msgtest::MessageSampleTest {
 protected:
  CMessage Box(UINT style = kStyleOkExclamation) {
    return CMessage(&m_data, msgtest::kLibraries, m_owner, style);
  }
  CCstMessage Base() { return Make<CCstMessage>(); }
  Texts SettingTexts(const std::string& feature, const std::string& option, bool expected = true) {
    // The list starts with one entry to show that texts are appended after what is there, and that
    // a setting without a line leaves the list untouched.
    Texts texts{u"kept"};
    CCstMessage message = Base();
    EXPECT_EQ(message.GetSettingLineTexts(feature, option, texts), expected) << feature;
    return texts;
  }
};

TEST_F(MessageTest, LinesWithInsertsAreFormattedAndOthersShownAsTheyStand) {
  host::queueMessageBoxAnswer(IDOK);
  CMessage box = Box(kStyleOkCancelInfo);
  box.SetCaption(4011);
  box.AddText(4012, {u"Paper Size", u"A5"});
  // Without inserts the text is not run through formatting, so "%1" and a lone percent sign reach
  // the box as written.
  box.AddText(u"%1 and %2 stay\n");
  box.AddText(u"100% sure");
  EXPECT_EQ(box.Show(), IDOK);
  const auto shown = OnlyBox();
  EXPECT_EQ(shown.kind, host::MessageBoxKind::Plain);
  EXPECT_EQ(shown.owner, m_owner);
  EXPECT_EQ(shown.caption, u"Settings Conflict");
  EXPECT_EQ(shown.text,
            u"Paper Size: A5 cannot be used with the following settings.\n%1 and %2 stay\n"
            u"100% sure");
  // 65 is 1 for the OK and Cancel buttons plus 64 for the information icon.
  EXPECT_EQ(shown.style, 65u);
}

TEST_F(MessageTest, AStringNoLibraryHoldsIsEmptyAndTheBoxStillShows) {
  CMessage box = Box();
  box.SetCaption(4999);
  // A missing string adds nothing, not even its insert, so only the literal text below ends up in
  // the box.
  box.AddText(4998, {u"x"});
  box.AddText(u"text");
  EXPECT_EQ(box.Show(), 0) << "unscripted: a box that cannot be shown";
  const auto shown = OnlyBox();
  EXPECT_EQ(shown.caption, u"");
  EXPECT_EQ(shown.text, u"text");
  EXPECT_FALSE(shown.scripted);
}

TEST_F(MessageTest, TheCheckBoxGetsOneMoreLineFeed) {
  host::queueMessageBoxAnswer(IDNO);
  CMessage box = Box(kStyleYesNoInfo);
  box.SetCaption(u"Q");
  // The string brings one line feed and showing with a check box adds another, hence the two at
  // the end of the expected text.
  box.AddText(4015);  // ends in a line feed
  // IDOK is only the default recorded for the box; the result is the scripted IDNO.
  EXPECT_EQ(box.ShowWithCheck(IDOK, u"Ravelline:1234"), IDNO);
  const auto shown = OnlyBox();
  EXPECT_EQ(shown.kind, host::MessageBoxKind::Check);
  EXPECT_EQ(shown.text, u"The following settings will be changed. Continue?\n\n");
  EXPECT_EQ(shown.defaultAnswer, IDOK);
  EXPECT_EQ(shown.valueName, u"Ravelline:1234");
  EXPECT_EQ(shown.style, 68u);
}

TEST_F(MessageTest, SettingTextsAreTheTitleAndTheOptionsDisplayName) {
  EXPECT_EQ(SettingTexts("PaperSize", "A5"), (Texts{u"kept", u"Paper Size", u"A5"}));
  EXPECT_EQ(SettingTexts("Duplex", "DuplexLongEdge"),
            (Texts{u"kept", u"2-Sided Printing", u"Long Edge"}));
  // The whole "(&C)" goes from the title, not just the ampersand as in "Long &Edge".
  EXPECT_EQ(SettingTexts("Collate", "Off"), (Texts{u"kept", u"Collate", u"Off"}));
  // An option without a display name still gets its line, with an empty text.
  EXPECT_EQ(SettingTexts("Collate", "Unknown"), (Texts{u"kept", u"Collate", u""}));
}

TEST_F(MessageTest, AFeatureWithoutTitleOrNamedByTheMacroGetsNoLine) {
  EXPECT_EQ(SettingTexts("Staple", "On", false), Texts{u"kept"});
  m_settings.displayNames["Staple"] = u"%s staples";  // nothing before the "%s"
  EXPECT_EQ(SettingTexts("Staple", "On", false), Texts{u"kept"});
  // Features listed in this macro are left out although they have a title; PaperSize, which is not
  // in it, still gets its line.
  m_cst.macros["@CM_NoConstraintMessageFeatures"] = {"Collate", "Duplex"};
  EXPECT_EQ(SettingTexts("Collate", "Off", false), Texts{u"kept"});
  EXPECT_EQ(SettingTexts("PaperSize", "A4"), (Texts{u"kept", u"Paper Size", u"A4"}));
}

TEST_F(MessageTest, TheTitleIsCutAtItsFirstLineAndItsDefaultVariant) {
  // The title ends before "%s", and the space in front of it goes too. The option x has no display
  // name, so its text is empty.
  m_settings.displayNames["JobName"] = u"Job Name %s of\nmore\rCMB_X\rOther";
  EXPECT_EQ(SettingTexts("JobName", "x"), (Texts{u"kept", u"Job Name", u""}));
  // Carriage returns part the default title from a control name and that control's own title; only
  // the part before the first one is used.
  m_settings.displayNames["JobName"] = u"Job &Name\rCMB_X\rOther";
  std::u16string title;
  CCstMessage message = Base();
  message.GetFeatureTitle("JobName", title);
  EXPECT_EQ(title, u"Job Name");
}

TEST_F(MessageTest, WatermarkAndHeaderFooterSettingsHaveTextsOfTheirOwn) {
  m_settings.displayNames["wmName"] = u"Watermark Name";
  m_settings.options["wmName"] = "CONFIDENTIAL";
  // An empty option stands for no watermark and borrows the display name of Watermark's None. Any
  // other option shows the current value of wmName, so the argument "any" comes out as
  // CONFIDENTIAL.
  EXPECT_EQ(SettingTexts("wmName", ""), (Texts{u"kept", u"Watermark Name", u"No Watermark"}));
  EXPECT_EQ(SettingTexts("wmName", "any"), (Texts{u"kept", u"Watermark Name", u"CONFIDENTIAL"}));
  m_settings.displayNames["HFDatePosition"] = u"Date";
  m_settings.optionDisplayNames["HFUserIDToPrint Off"] = u"Do Not Print";
  m_settings.optionDisplayNames["HFDatePosition TopLeft"] = u"Top &Left";
  // An empty header or footer option takes its text from HFUserIDToPrint's Off, whichever HF
  // feature is asked about.
  EXPECT_EQ(SettingTexts("HFDatePosition", ""), (Texts{u"kept", u"Date", u"Do Not Print"}));
  EXPECT_EQ(SettingTexts("HFDatePosition", "TopLeft"), (Texts{u"kept", u"Date", u"Top Left"}));
  m_settings.displayNames["HFFont"] = u"Font";
  // A font has no display name to look up, so the option itself is shown, converted from UTF-8:
  // the bytes E2 80 94 become the single character U+2014.
  EXPECT_EQ(SettingTexts("HFFont", "Arial \xE2\x80\x94 Bold"),
            (Texts{u"kept", u"Font", u"Arial \u2014 Bold"}));
}

TEST_F(MessageTest, LengthLimitsDefaultTheMinimumAndLeaveAMissingMaximum) {
  CCstMessage message = Base();
  // The marker text shows whether the maximum was written. Without a limit the call returns false,
  // sets the minimum to "0" and leaves the maximum, so a caller must not use it then.
  std::u16string minimum, maximum = u"untouched";
  EXPECT_TRUE(message.GetLengthLimitTexts("JobName", minimum, maximum));
  EXPECT_EQ(minimum, u"1");
  EXPECT_EQ(maximum, u"63");
  maximum = u"untouched";
  EXPECT_FALSE(message.GetLengthLimitTexts("PaperSize", minimum, maximum));
  EXPECT_EQ(minimum, u"0");
  EXPECT_EQ(maximum, u"untouched");
}

// Kinds and ids without a class of their own get this message, so it has to let a change pass
// without showing a box.
TEST_F(MessageTest, ThePlainMessageShowsNothingAndAcceptsEverything) {
  CCstMessage message = Base();
  EXPECT_EQ(message.Show(), 0);
  EXPECT_TRUE(message.ConfirmChanges({{"Duplex", "None", 0}}));
  EXPECT_TRUE(message.ConfirmConstraint("PaperSize", "A5", {{"Duplex", "DuplexLongEdge", 0}}));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(message.GetDataMgr(), &m_data);
  EXPECT_EQ(message.GetStringDllList(), msgtest::kLibraries);
  EXPECT_EQ(message.GetOwnerWindow(), m_owner);
}

// --- Creators --------------------------------------------------------------------------

struct CreatorCase {
  const char* name;
  int32_t kind;  // -1: made by id
  const char* id;
  bool customForms;  // the custom paper-size dialog's creator
  // Type information cannot be copied, so the case holds a reference; the objects typeid yields
  // last until the program ends.
  const std::type_info& type;
};

// The pairs with equal input and different creators show the split: WARNING_99 matters only to the
// custom-form creator, and only when the message is made by kind and id. Made by id alone it gives
// the plain message.
const CreatorCase kCreatorCases[] = {
    {"NotAllow", kCstNotAllow, "CM_X", false, typeid(CCstMessage_07)},
    {"Selection", kCstSelection, "", false, typeid(CCstMessage_08)},
    {"SelectionChange", kCstSelectionChange, "", false, typeid(CCstMessage_08_WithCheck)},
    {"Change", kCstChange, "", false, typeid(CCstMessage_16)},
    {"SilentChange", kCstSilentChange, "", false, typeid(CCstMessage)},
    {"KindIgnoresTheWarningId", kCstMarked, "WARNING_115", false, typeid(CCstMessage)},
    {"Warning113", -1, "WARNING_113", false, typeid(CCstMessage_113)},
    {"Warning115", -1, "WARNING_115", false, typeid(CCstMessage_115)},
    {"OtherId", -1, "WARNING_114", false, typeid(CCstMessage)},
    {"IdsAreExact", -1, "warning_113", false, typeid(CCstMessage)},
    {"BaseIgnoresWarning99", kCstSelection, "WARNING_99", false, typeid(CCstMessage_08)},
    {"CustomForms99", kCstSelection, "WARNING_99", true, typeid(CCstMessage_99)},
    {"CustomForms100", kCstNotAllow, "WARNING_100", true, typeid(CCstMessage_100)},
    {"CustomFormsOtherId", kCstNotAllow, "CM_X", true, typeid(CCstMessage_07)},
    {"CustomFormsById", -1, "WARNING_99", true, typeid(CCstMessage)},
};

// MessageTest already is a test fixture, so only the parameter interface is added; TestWithParam
// would bring in the test base class a second time.
class CreatorTest : public MessageTest, public ::testing::WithParamInterface<CreatorCase> {};

TEST_P(CreatorTest, ChoosesTheMessageClass) {
  const CreatorCase& c = GetParam();
  std::unique_ptr<CCstMessageCreator> creator;
  if (c.customForms)
    creator =
        std::make_unique<CCstMessageCreator_AddCustomForm>(&m_data, msgtest::kLibraries, m_owner);
  else
    creator = std::make_unique<CCstMessageCreator>(&m_data, msgtest::kLibraries, m_owner);
  std::unique_ptr<CCstMessage> message(c.kind < 0 ? creator->CreateMessage(c.id)
                                                  : creator->CreateMessage(c.kind, c.id));
  ASSERT_NE(message, nullptr);
  // Through a reference typeid gives the class of the object actually made. The comparison is
  // exact, so a derived message such as CCstMessage_08_WithCheck does not pass for CCstMessage_08.
  const CCstMessage& made = *message;
  EXPECT_EQ(typeid(made), c.type);
  EXPECT_EQ(message->GetDataMgr(), &m_data);
  EXPECT_EQ(message->GetStringDllList(), msgtest::kLibraries);
  EXPECT_EQ(message->GetOwnerWindow(), m_owner);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CreatorTest, ::testing::ValuesIn(kCreatorCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(MessageTest, TheSelectionQuestionsOfTheCreatorAreYesNo) {
  CCstMessageCreator creator(&m_data, msgtest::kLibraries, m_owner);
  for (int32_t kind : {kCstSelection, kCstSelectionChange}) {
    // Each round must start without boxes, because OnlyBox expects exactly one.
    host::clearMessageBoxes();
    m_settings.printer = nullptr;  // no unique id: a plain box
    std::unique_ptr<CCstMessage> message(creator.CreateMessage(kind, ""));
    // Both kinds must fit this class, since ShowMessage is called on it; the cast gives null
    // otherwise.
    auto* question = dynamic_cast<CCstMessage_08*>(message.get());
    ASSERT_NE(question, nullptr);
    question->ShowMessage("PaperSize", "A4", {}, {});
    // 68 is 4 for the Yes and No buttons plus 64 for the information icon.
    EXPECT_EQ(OnlyBox().style, 68u) << kind;
  }
}

}  // namespace cst_message_test
