// pf/framework/src/cst/cst_message.cpp - message boxes, the message base and the creators
#include "qvpf/cst_message.h"

#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "win/error.h"
#include "win/memory.h"
#include "win/shell.h"
#include "win/text.h"
#include "win/user.h"

#include <algorithm>
#include <cctype>

namespace Qvpf {
namespace cst_message_detail {

// A line with inserts is a message format; one without is used as it stands.
std::u16string FormatLine(const std::u16string& text, const MessageInserts& inserts) {
  // Returning early keeps percent signs in a plain line literal; FormatMessageW would read them as
  // insert markers.
  if (inserts.empty()) return text;
  std::vector<DWORD_PTR> args;
  args.reserve(inserts.size());
  // The array holds bare pointers into the strings of `inserts`, which must therefore stay alive
  // and unchanged until FormatMessageW returns. The first one becomes %1, the second %2. No count
  // is passed along, so the text must not refer to a higher number than there are inserts.
  for (const auto& insert : inserts) args.push_back(reinterpret_cast<DWORD_PTR>(insert.c_str()));
  LPWSTR formatted = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the API expects the address of a pointer where it
  // otherwise takes a buffer, hence the cast of `&formatted`. The returned length leaves out the
  // terminating null.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY,
      text.c_str(), 0, 0, reinterpret_cast<LPWSTR>(&formatted), 0,
      reinterpret_cast<va_list*>(args.data()));
  // A format that fails shows the line as it stands.
  std::u16string line = formatted != nullptr ? std::u16string(formatted, length) : text;
  // The buffer comes from the system's local heap and is released with LocalFree, after its
  // contents have been copied into `line`.
  if (formatted != nullptr) LocalFree(formatted);
  return line;
}

}  // namespace cst_message_detail

// --- CMessage ----------------------------------------------------------------------------

std::u16string CMessage::LoadText(UINT id) {
  // Without a data manager, or when the string cannot be loaded, the result is empty text. The box
  // still appears, with that part blank.
  std::u16string text;
  if (m_data == nullptr || !m_data->LoadString(m_libraries, static_cast<int>(id), text))
    text.clear();
  return text;
}

void CMessage::SetCaption(UINT id) { m_caption = LoadText(id); }

void CMessage::AddText(const std::u16string& text, const MessageInserts& inserts) {
  // Formatting waits until JoinLines, and the order of the AddText calls is the order on screen.
  m_lines.push_back({text, inserts});
}

void CMessage::AddText(UINT id, const MessageInserts& inserts) {
  // The string is loaded at once, while its inserts are applied later in JoinLines.
  m_lines.push_back({LoadText(id), inserts});
}

std::u16string CMessage::JoinLines() const {
  std::u16string text;
  // Nothing is put between the lines, so line breaks have to come from the texts themselves: "A"
  // followed by "B\n" is joined as "AB\n".
  for (const Line& line : m_lines) text += cst_message_detail::FormatLine(line.text, line.inserts);
  return text;
}

// Returns the identifier of the button pressed, such as 1 for OK or 6 for Yes, or 0 if the box
// could not be shown.
int32_t CMessage::Show() {
  const std::u16string text = JoinLines();
  return MessageBoxW(m_owner, text.c_str(), m_caption.c_str(), m_style);
}

// `valueName` is the name under which the shell remembers that the user does not want to see this
// box again. Once that is stored, the call returns `defaultAnswer` without showing anything.
int32_t CMessage::ShowWithCheck(int32_t defaultAnswer, const std::u16string& valueName) {
  const std::u16string text = JoinLines() + u"\n";
  return SHMessageBoxCheckW(m_owner, text.c_str(), m_caption.c_str(), m_style, defaultAnswer,
                            valueName.c_str());
}

// --- CCstMessage -------------------------------------------------------------------------

void CCstMessage::GetFeatureTitle(const std::string& feature, std::u16string& title) {
  std::u16string name;
  if (!GetDataMgr()->GetFeatureDisplayName(feature, name)) name.clear();
  title = RemoveAcceleratorMarks(SelectTextVariant("", name));
}

// Appends two inserts, the title and then the option text, and leaves `texts` untouched when it
// returns false. Because it appends, callers that reuse one list must clear it between settings.
bool CCstMessage::GetSettingLineTexts(const std::string& feature, const std::string& option,
                                      MessageInserts& texts) {
  IDataMgr* data = GetDataMgr();
  std::u16string title;
  GetFeatureTitle(feature, title);
  title = TrimToFirstLine(title);
  if (title.empty()) return false;

  // A feature named in this macro's result gets no line. If the macro cannot be evaluated, no
  // feature is suppressed on its account.
  std::vector<std::string> silent;
  if (data->EvaluateMacro("@CM_NoConstraintMessageFeatures", "", silent) &&
      std::find(silent.begin(), silent.end(), feature) != silent.end())
    return false;

  static constexpr const char* kHeaderFooterPositions[] = {
      "HFUserNamePosition",   "HFUserIDPosition", "HFDocNamePosition",
      "HFPageNumberPosition", "HFDatePosition",   "HFTimePosition"};
  std::u16string text;
  if (feature == "wmName") {
    // An empty option means no watermark, and its wording is borrowed from the "None" option of
    // "Watermark". Otherwise the text is read from the wmName setting itself and not from
    // `option`.
    if (option.empty())
      data->GetOptionDisplayName("Watermark", "None", text);
    else
      data->GetOptionWide("wmName", text);
  } else if (std::find(std::begin(kHeaderFooterPositions), std::end(kHeaderFooterPositions),
                       feature) != std::end(kHeaderFooterPositions)) {
    // The position features share one wording for an empty option: the "Off" text of
    // HFUserIDToPrint.
    if (option.empty())
      data->GetOptionDisplayName("HFUserIDToPrint", "Off", text);
    else
      data->GetOptionDisplayName(feature, option, text);
  } else if (feature == "HFFont") {
    // For the font, the option value is itself the text to show, so no display name is looked up.
    text = Utf8ToWide(option);
  } else {
    data->GetOptionDisplayName(feature, option, text);
  }
  text = RemoveAcceleratorMarks(SelectTextVariant("", text));
  texts.push_back(RemoveAcceleratorMarks(title));
  texts.push_back(std::move(text));
  return true;
}

// The minimum is optional and falls back to "0", but a missing maximum makes the method return
// false with `maximum` unchanged. Callers that ignore the result then show whatever they
// initialised it with.
bool CCstMessage::GetLengthLimitTexts(const std::string& feature, std::u16string& minimum,
                                      std::u16string& maximum) {
  std::vector<std::string> values;
  if (SUCCEEDED(GetDataMgr()->GetFeatureKeywordValue(feature, "*MinLength:", values)) &&
      !values.empty())
    minimum = Utf8ToWide(values.front());
  else
    minimum.assign(1, u'0');  // assigning the literal trips a false -Wrestrict
  // Emptied so that a minimum left in the list cannot be taken for the maximum.
  values.clear();
  if (FAILED(GetDataMgr()->GetFeatureKeywordValue(feature, "*MaxLength:", values)) ||
      values.empty())
    return false;
  maximum = Utf8ToWide(values.front());
  return true;
}

int32_t CCstMessage::ShowBox(UINT caption, UINT text, UINT style, const MessageInserts& inserts) {
  CMessage box = NewBox(style);
  box.SetCaption(caption);
  box.AddText(text, inserts);
  return box.Show();
}

void CCstMessage::AddSettingLines(CMessage& box, const Settings& settings,
                                  const std::string& skip) {
  MessageInserts texts;
  for (const auto& s : settings) {
    if (!skip.empty() && s.feature == skip) continue;
    // Without this, the second setting's inserts would follow the first's, and %1 and %2 would
    // repeat the first setting.
    texts.clear();
    if (GetSettingLineTexts(s.feature, s.option, texts)) box.AddText(kSettingLineId, texts);
  }
}

// Reads the leading digits and divides, rounding down: "255" with divisor 2 gives "127", and empty
// text gives "0". `divisor` must not be zero; ShowLengthBox calls this just for values above 0.
std::u16string CCstMessage::QuotientText(const std::u16string& maximum, int divisor) {
  uint64_t limit = 0;
  for (char16_t c : maximum) {
    // Stopping once the value passes 32 bits leaves room for one more multiplication by ten, so
    // the 64-bit sum cannot overflow.
    if (c < u'0' || c > u'9' || limit > 0xFFFFFFFFu) break;
    limit = limit * 10 + static_cast<uint64_t>(c - u'0');
  }
  const std::string quotient = std::to_string(limit / static_cast<uint64_t>(divisor));
  return std::u16string(quotient.begin(), quotient.end());
}

int32_t CCstMessage::ShowLengthBox(const std::string& feature, UINT caption, UINT text,
                                   int divisor) {
  std::u16string title, minimum, maximum;
  GetFeatureTitle(feature, title);
  GetLengthLimitTexts(feature, minimum, maximum);
  // The text sees the title as %1, the minimum as %2 and the maximum as %3; a positive divisor
  // adds the quotient as %4. Without a known maximum, %3 is empty and the quotient is "0".
  MessageInserts inserts{title, minimum, maximum};
  if (divisor > 0) inserts.push_back(QuotientText(maximum, divisor));
  return ShowBox(caption, text, kStyleOkExclamation, inserts);
}

int32_t CCstMessage::ShowChangesBox(const std::string& feature, const std::u16string& value,
                                    UINT caption, UINT text, UINT closing, UINT style,
                                    const Settings& changes) {
  std::u16string title;
  GetFeatureTitle(feature, title);
  CMessage box = NewBox(style);
  box.SetCaption(caption);
  box.AddText(text, {title, value});
  AddSettingLines(box, changes);
  // A `closing` of 0 means no closing line. In that line the value is %1, whereas in the opening
  // text it is %2.
  if (closing != 0) box.AddText(closing, {value});
  return box.Show();
}

// --- Creators ----------------------------------------------------------------------------

CCstMessage* CCstMessageCreator::CreateMessage(const std::string& id) {
  // The object is made with new and no pointer to it is kept here, so whoever receives it must
  // delete it. An unknown id gives a plain CCstMessage, not null.
  if (id == "WARNING_113") return new CCstMessage_113(m_data, m_libraries, m_owner);
  if (id == "WARNING_115") return new CCstMessage_115(m_data, m_libraries, m_owner);
  return new CCstMessage(m_data, m_libraries, m_owner);
}

// The id is ignored at this level; CCstMessageCreator_constID826 looks at it before falling back
// to this switch.
CCstMessage* CCstMessageCreator::CreateMessage(int32_t kind, const std::string&) {
  switch (kind) {
    case kCstNotAllow: return new CCstMessage_07(m_data, m_libraries, m_owner);
    case kCstSelection: return new CCstMessage_08(m_data, m_libraries, m_owner, kStyleYesNoInfo);
    case kCstSelectionChange:
      return new CCstMessage_08_WithCheck(m_data, m_libraries, m_owner, kStyleYesNoInfo);
    case kCstChange: return new CCstMessage_16(m_data, m_libraries, m_owner);
    default: return new CCstMessage(m_data, m_libraries, m_owner);
  }
}

CCstMessage* CCstMessageCreator_constID826::CreateMessage(int32_t kind, const std::string& id) {
  // These two ids win over `kind`, whatever its value.
  if (id == "WARNING_99") return new CCstMessage_99(m_data, m_libraries, m_owner);
  if (id == "WARNING_100") return new CCstMessage_100(m_data, m_libraries, m_owner);
  return CCstMessageCreator::CreateMessage(kind, id);
}

}  // namespace Qvpf
