// pf/framework/src/cst/cst_messages.cpp - the numbered constraint and warning messages
#include "qvpf/cst_messages.h"

#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/customize.h"
#include "qvpf/datamgr.h"
#include "qvpf/environment.h"
#include "qvpf/printerdata.h"
#include "qvpf/textutil.h"
#include "win/error.h"

#include <cstdlib>
#include <new>

namespace Qvpf {
namespace cst_messages_detail {

std::u16string DecimalText(long long value) {
  // Decimal digits and the minus sign are plain ASCII, so copying them character by character
  // gives valid UTF-16.
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

// The display name of \p feature in the variant of \p key, without accelerator marks.
std::u16string VariantTitle(IDataMgr* data, const std::string& feature, const std::string& key) {
  std::u16string name;
  // A failed lookup leads to an empty title, and callers go on to show their box with it.
  if (!data->GetFeatureDisplayName(feature, name)) name.clear();
  return RemoveAcceleratorMarks(SelectTextVariant(key, name));
}

// A description keyword as a number written back as decimal text.
std::u16string KeywordNumber(IDataMgr* data, const char* keyword) {
  std::string value;
  if (FAILED(data->GetKeywordString(keyword, value))) value.clear();
  // atol stops at the first character that is not part of a number and gives 0 for empty text. A
  // missing keyword therefore shows as "0", and "007" shows as "7".
  return DecimalText(std::atol(value.c_str()));
}

// A refused empty entry: \p text with the setting texts of the choice (no box and false
// without), then one line of the entry's title and the hint string \p hint.
bool ShowMissingEntry(CCstMessage& message, UINT caption, UINT text, const std::string& feature,
                      const std::string& option, const char* entry, UINT hint) {
  MessageInserts texts;
  // This check comes before the box is built, so a setting that has no line of its own is refused
  // silently.
  if (!message.GetSettingLineTexts(feature, option, texts)) return false;
  IDataMgr* data = message.GetDataMgr();
  std::u16string title, hintText;
  message.GetFeatureTitle(entry, title);
  data->LoadString(message.GetStringDllList(), static_cast<int>(hint), hintText);
  CMessage box(data, message.GetStringDllList(), message.GetOwnerWindow(), kStyleOkExclamation);
  box.SetCaption(caption);
  box.AddText(text, texts);
  // The setting line format is reused here: the entry's title takes the place of the feature
  // title, and the hint that of the option text.
  box.AddText(kSettingLineId, {title, hintText});
  const int32_t button = box.Show();
  // 1 is IDOK and 6 is IDYES; closing the box in another way or failing to show it counts as a
  // refusal.
  return button == 1 || button == 6;
}

}  // namespace cst_messages_detail

using namespace cst_messages_detail;

int32_t CCstMessage_01::ShowMessage(const std::u16string& label, const std::u16string& minimum,
                                    const std::u16string& maximum) {
  // The range is rebuilt exactly as it is expected in the label, with a full-width tilde, so that
  // it can be found and cut off.
  const std::u16string range = u"[" + minimum + u"\uFF5E" + maximum + u"]";
  // For the label "Copies\n[1～999]" with limits 1 and 999, this keeps "Copies\n", and the next
  // step turns the line feed into a space. If the range is not found, find returns npos and the
  // whole label is kept.
  std::u16string cleaned = label.substr(0, label.find(range));
  if (const size_t feed = cleaned.find(u'\n'); feed != std::u16string::npos) cleaned[feed] = u' ';
  return ShowBox(4030, 4031, kStyleOkExclamation, {cleaned, minimum, maximum});
}

bool CCstMessage_07::ConfirmConstraint(const std::string& feature, const std::string& option,
                                       const Settings& constraining) {
  MessageInserts texts;
  // A choice without line texts, for example one whose title is empty, is answered with false and
  // no box.
  if (!GetSettingLineTexts(feature, option, texts)) return false;
  CMessage box = NewBox(kStyleOkExclamation);
  box.SetCaption(4011);
  box.AddText(4012, texts);
  // Each constraining feature once, with the option of its first entry.
  Settings firsts;
  // With A=1, B=2, A=3 as input, `firsts` ends up as A=1, B=2. The order of first appearance is
  // kept, and with it the order of the lines in the box.
  for (const auto& s : constraining) {
    bool listed = false;
    for (const auto& f : firsts) listed = listed || f.feature == s.feature;
    if (!listed) firsts.push_back(s);
  }
  AddSettingLines(box, firsts);
  return Accepts(box.Show());
}

bool CCstMessage_07_forNullUserID::ShowMessage(const std::string& feature,
                                               const std::string& option) {
  // Reports the missing SecurePrintUserID entry together with the choice that needs it; the hint
  // is string 4040.
  return ShowMissingEntry(*this, 4011, 4012, feature, option, "SecurePrintUserID", 4040);
}

// The text runs from the user's choice through the settings that constrain it to a separating text
// and the resulting changes. Both lists skip the chosen feature, since its line already stands at
// the top.
bool CCstMessage_08::ShowMessage(const std::string& feature, const std::string& option,
                                 const Settings& constraining, const Settings& changes) {
  CMessage box = NewBox(m_style);
  box.SetCaption(4013);
  MessageInserts texts;
  if (!GetSettingLineTexts(feature, option, texts)) return false;
  box.AddText(4014, texts);
  AddSettingLines(box, constraining, feature);
  box.AddText(4015);
  AddSettingLines(box, changes, feature);
  // Added last and without inserts, so the line breaks reach the end of the text without going
  // through FormatMessageW.
  if (!IsWindowsVistaOrLater()) box.AddText(u"\n\n");
  // The box is complete at this point; ShowFinishedBox decides how it is displayed, and
  // CCstMessage_08_WithCheck has its own version of that step.
  return Accepts(ShowFinishedBox(box));
}

int32_t CCstMessage_08_WithCheck::ShowFinishedBox(CMessage& box) {
  IDataMgr* data = GetDataMgr();
  std::u16string id;
  // The printer's unique id serves as the name under which the choice not to show the box again is
  // remembered, which keeps that choice separate for each printer. Without an id there is nothing
  // to store it under, so the plain box is used.
  if (!GetPrinterUniqueId(data->GetPrinterHandle(), &id) || id.empty()) return box.Show();
  CCustomizeInfo customize(data->GetDeviceModelMgr());
  // When the customization locks the warning to "Show", the user gets no check box with which to
  // turn it off.
  if (customize.IsLockedToOption("WarningDisplaying", "Show")) return box.Show();
  // 1 is IDOK, the answer handed back without a box once the user has suppressed it.
  return box.ShowWithCheck(1, id);
}

void CCstMessage_08_WithCheck::GetFeatureTitle(const std::string& feature, std::u16string& title) {
  // wmName takes its title from "Watermark". The call names the base class explicitly, as an
  // unqualified one would come straight back here.
  CCstMessage_08::GetFeatureTitle(feature == "wmName" ? "Watermark" : feature, title);
}

int32_t CCstMessage_10::ShowMessage(UINT caption, UINT text) {
  return ShowBox(caption, text, m_style, {m_text});
}

bool CCstMessage_16::ConfirmConstraint(const std::string& feature, const std::string& option,
                                       const Settings& changes) {
  CMessage box = NewBox(kStyleOkExclamation);
  box.SetCaption(4127);
  box.AddText(4128);
  MessageInserts texts;
  for (const auto& c : changes) {
    // Both feature and option must match for an entry to be left out as the user's own choice. For
    // the choice X=On, a change to X=On is skipped but one to X=Off is listed. AddSettingLines
    // compares the feature alone, so it cannot do this.
    if (c.feature == feature && c.option == option) continue;
    texts.clear();
    if (GetSettingLineTexts(c.feature, c.option, texts)) box.AddText(kSettingLineId, texts);
  }
  box.Show();
  // The box just informs; the button pressed has no effect on the result.
  return true;
}

int32_t CCstMessage_16::Show() { return ShowMessage(4127, 4128, m_changes); }

int32_t CCstMessage_16::ShowMessage(UINT caption, UINT text, const Settings& changes) {
  CMessage box = NewBox(kStyleOkExclamation);
  box.SetCaption(caption);
  box.AddText(text);
  // No feature to skip is passed, so a change to the chosen feature gets a line here too.
  AddSettingLines(box, changes);
  return box.Show();
}

void CCstMessage_16::GetFeatureTitle(const std::string& feature, std::u16string& title) {
  CCstMessage::GetFeatureTitle(feature == "wmName" ? "Watermark" : feature, title);
}

// Divisor 2 gives the text half the maximum as a fourth insert: a limit of "255" adds "127".
int32_t CCstMessage_24::Show() { return ShowLengthBox(m_feature, 4016, 4017, 2); }

void CCstMessage_24_forRetrieveDocName::GetFeatureTitle(const std::string& feature,
                                                        std::u16string& title) {
  // Uses `m_control` as the key to pick the variant of the display name, where
  // CCstMessage::GetFeatureTitle uses an empty key.
  title = VariantTitle(GetDataMgr(), feature, m_control);
}

int32_t CCstMessage_25::ShowMessage(UINT caption, UINT text, const std::string& feature,
                                    const std::string& option, const Settings& changes) {
  MessageInserts texts;
  // 0 is not the identifier of a button, so a caller can tell that no box was shown.
  if (!GetSettingLineTexts(feature, option, texts)) return 0;
  CMessage box = NewBox(kStyleOkExclamation);
  box.SetCaption(caption);
  box.AddText(text, texts);
  AddSettingLines(box, changes);
  return box.Show();
}

int32_t CCstMessage_25::ShowFinishedBox(const std::string& feature, const std::string& option,
                                        const Settings& changes) {
  return ShowMessage(4129, 4132, feature, option, changes);
}

int32_t CCstMessage_26::ShowMessage(const std::string& feature, const std::string& option,
                                    const Settings& changes) {
  // Another message class does the work with this message's data manager, string libraries and
  // owner window, under different caption and text ids.
  std::unique_ptr<CCstMessage_25> box(
      new (std::nothrow) CCstMessage_25(GetDataMgr(), GetStringDllList(), GetOwnerWindow()));
  // The non-throwing new returns null when memory runs out. -1 then stands apart from button
  // identifiers and from the 0 that CCstMessage_25 returns when it shows no box.
  if (box == nullptr) return -1;
  return box->ShowMessage(4133, 4134, feature, option, changes);
}

int32_t CCstMessage_29::Show() {
  std::u16string title;
  GetFeatureTitle(m_feature, title);
  return ShowBox(4018, 4019, kStyleOkExclamation, {title, DecimalText(m_value)});
}

int32_t CCstMessage_30::Show() {
  std::u16string title;
  GetFeatureTitle(m_feature, title);
  return ShowBox(4020, 4021, kStyleOkCancelInfo, {title, m_text});
}

int32_t CCstMessage_32::ShowMessage(UINT caption, UINT text) {
  return ShowBox(caption, text, kStyleOkExclamation);
}

namespace cst_messages_detail {

int32_t ShowThroughChangeNotice(CCstMessage& owner, UINT caption, UINT text,
                                const CCstMessage::Settings& changes) {
  std::unique_ptr<CCstMessage_16> box(new (std::nothrow) CCstMessage_16(
      owner.GetDataMgr(), owner.GetStringDllList(), owner.GetOwnerWindow()));
  // As in CCstMessage_26, -1 reports that the helper message could not be allocated and no box
  // appeared.
  if (box == nullptr) return -1;
  return box->ShowMessage(caption, text, changes);
}

}  // namespace cst_messages_detail

int32_t CCstMessage_34::ShowMessage(const Settings& changes) {
  return ShowThroughChangeNotice(*this, 4135, 4136, changes);
}

int32_t CCstMessage_35::ShowMessage(const Settings& changes) {
  return ShowThroughChangeNotice(*this, 4137, 4138, changes);
}

int32_t CCstMessage_36::Show() {
  std::u16string value;
  // A value that cannot be read becomes an empty insert, and the question is still asked.
  if (FAILED(GetDataMgr()->GetOptionWide(m_feature, value))) value.clear();
  return ShowMessage(value);
}

int32_t CCstMessage_36::ShowMessage(const std::u16string& text) {
  return ShowBox(4022, 4023, kStyleOkCancelInfo, {text});
}

// Divisor 0 adds no quotient, so text 4068 has three inserts to work with.
int32_t CCstMessage_41::Show() { return ShowLengthBox(m_feature, 4067, 4068, 0); }

bool CCstMessage_42_forNullDocName::ShowMessage(UINT textId, const std::string& feature) {
  IDataMgr* data = GetDataMgr();
  std::u16string text, hint;
  data->LoadString(GetStringDllList(), static_cast<int>(textId), text);
  data->LoadString(GetStringDllList(), 4042, hint);
  CMessage box = NewBox(kStyleOkExclamation);
  box.SetCaption(4038);
  // The inserts are put together directly and not by GetSettingLineTexts, so the list of features
  // without messages is not consulted and the box appears in every case.
  box.AddText(4039, {text, VariantTitle(data, feature, "CMB_D005_RetrieveDocType")});
  box.AddText(kSettingLineId,
              {VariantTitle(data, "RetrieveDocName", "EDT_D005_RetrieveDocName"), hint});
  return Accepts(box.Show());
}

bool CCstMessage_42_forNullMailboxNumber::ShowMessage(const std::string& feature,
                                                      const std::string& option) {
  return ShowMissingEntry(*this, 4038, 4039, feature, option, "MailboxNumber", 4041);
}

int32_t CCstMessage_48::Show() {
  std::u16string minimum, maximum, nameMaximum;
  GetLengthLimitTexts("FormFolder", minimum, maximum);
  std::vector<std::string> values;
  // The name limit comes from a different feature than the folder limits. It stays empty when
  // FormName has no *MaxLength: entry.
  if (SUCCEEDED(GetDataMgr()->GetFeatureKeywordValue("FormName", "*MaxLength:", values)) &&
      !values.empty())
    nameMaximum = Utf8ToWide(values.front());
  // Half the folder maximum, rounded down; it is "0" when no maximum was found. The inserts are
  // the folder's minimum, maximum and half, then the name's maximum.
  const std::u16string half = QuotientText(maximum, 2);
  return ShowBox(4069, 4070, kStyleOkExclamation, {minimum, maximum, half, nameMaximum});
}

int32_t CCstMessage_54::Show() { return ShowLengthBox(m_feature, 4024, 4025, 0); }

int32_t CCstMessage_55::ShowMessage(const std::string& feature, int32_t number) {
  std::u16string title, minimum, maximum;
  GetFeatureTitle(feature, title);
  GetLengthLimitTexts(feature, minimum, maximum);
  // `minimum` is fetched because GetLengthLimitTexts fills both limits, but the text gets just the
  // title, the number and the maximum.
  return ShowBox(4026, 4027, kStyleOkExclamation, {title, DecimalText(number), maximum});
}

int32_t CCstMessage_57::Show() {
  std::u16string title;
  GetFeatureTitle(m_feature, title);
  return ShowBox(4099, 4105, kStyleOkExclamation, {title, m_text});
}

bool CCstMessage_59::ConfirmChanges(const Settings& changes) {
  // Here the user decides: the changes are listed between an opening and a closing text, and the
  // button pressed becomes the result.
  return Accepts(ShowChangesBox(m_feature, m_text, 4139, 4140, 4141, kStyleOkCancelInfo, changes));
}

bool CCstMessage_60::ConfirmChanges(const Settings& changes) {
  // Closing id 0 leaves out the last line. The changes are announced and not put to a vote, so the
  // result is true whichever way the box is closed.
  ShowChangesBox(m_feature, m_text, 4142, 4143, 0, kStyleOkExclamation, changes);
  return true;
}

bool CCstMessage_61::ConfirmChanges(const Settings& changes) {
  ShowChangesBox(m_feature, m_text, 4146, 4147, 0, kStyleOkExclamation, changes);
  return true;
}

int32_t CCstMessage_86::ShowMessage(const std::string& feature, const std::u16string& text1,
                                    const std::u16string& text2) {
  std::u16string title;
  GetFeatureTitle(feature, title);
  CMessage box = NewBox(kStyleOkExclamation);
  box.SetCaption(4097);
  box.AddText(4098, {title});
  // The two texts fill the places of feature title and option text in the setting line format.
  box.AddText(kSettingLineId, {text1, text2});
  return box.Show();
}

int32_t CCstMessage_90::ShowMessage(UINT caption, UINT text) {
  std::u16string title;
  GetFeatureTitle(m_feature, title);
  return ShowBox(caption, text, kStyleOkExclamation, {title});
}

int32_t CCstMessage_94::ShowMessage(UINT caption, UINT text) {
  // Without inserts the loaded string is not treated as a format, so percent signs in it appear as
  // written.
  return ShowBox(caption, text, kStyleYesNoInfo);
}

int32_t CCstMessage_96::ShowMessage(const std::string& feature) {
  std::u16string title, minimum, maximum;
  GetFeatureTitle(feature, title);
  GetLengthLimitTexts(feature, minimum, maximum);
  return ShowBox(4095, 4096, kStyleOkExclamation, {title, maximum});
}

int32_t CCstMessage_97::ShowMessage(UINT caption, UINT text, const std::u16string& insert) {
  return ShowBox(caption, text, kStyleYesNoInfo, {insert});
}

int32_t CCstMessage_98::ShowMessage(const std::u16string& text) {
  return ShowBox(4077, 4078, kStyleOkExclamation, {text});
}

bool CCstMessage_99::ConfirmConstraint(const std::string&, const std::string&, const Settings&) {
  // None of the arguments matter; the question depends solely on the limit in the printer
  // description, shown as "0" if that is missing.
  return Accepts(
      ShowBox(4079, 4080, kStyleOkCancelInfo, {KeywordNumber(GetDataMgr(), "*MaxCommonForm:")}));
}

bool CCstMessage_100::ConfirmConstraint(const std::string& feature, const std::string& option,
                                        const Settings&) {
  // If ShareCustomForm is itself the setting being changed, `option` already holds its new value.
  // For another feature the current value is read instead, and a failed read returns false without
  // a box.
  std::string sharing = option;
  if (feature != "ShareCustomForm" &&
      FAILED(GetDataMgr()->GetOptionString("ShareCustomForm", sharing)))
    return false;
  // Anything except "Off" counts as shared. Changing ShareCustomForm to "Off" therefore shows the
  // *MaxLocalForm: limit, while "On" shows *MaxCommonForm:.
  const char* keyword = sharing != "Off" ? "*MaxCommonForm:" : "*MaxLocalForm:";
  ShowBox(4081, 4082, kStyleOkExclamation, {KeywordNumber(GetDataMgr(), keyword)});
  return true;
}

int32_t CCstMessage_102::ShowMessage(UINT caption, UINT text) {
  return ShowBox(caption, text, kStyleOkCancelInfo);
}

int32_t CCstMessage_119::Show() { return ShowLengthBox(m_feature, 4176, 4177, 0); }

void CCstMessage_119_forRetrieveDocName::GetFeatureTitle(const std::string& feature,
                                                         std::u16string& title) {
  title = VariantTitle(GetDataMgr(), feature, m_control);
}

int32_t CCstMessage_Completed::ShowMessage(const std::u16string& text) {
  return ShowBox(23084, 23085, kStyleOkCancelInfo, {text});
}

// Divisor 3 makes the fourth insert a third of the maximum, so "255" gives "85".
int32_t CCstMessage_X24::Show() { return ShowLengthBox(m_feature, 4172, 4173, 3); }

}  // namespace Qvpf
