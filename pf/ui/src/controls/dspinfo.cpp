// pf/ui/src/controls/dspinfo.cpp - display-information objects
// The state tables turn the constraint engine's action kinds into what a control shows;
// a read or write compares first, so that a refresh reports only real changes.
#include "qvui/controls/dspinfo.h"

#include "qvpf/attrquery.h"
#include "qvpf/cst.h"
#include "qvpf/customize.h"
#include "qvpf/datamgr.h"
#include "win/error.h"

#include <cstdlib>

namespace Qvpf {
namespace {

using Values = std::vector<std::string>;

bool HasKeyword(IDataMgr* data, const std::string& feature, const char* keyword,
                Values* values = nullptr) {
  Values found;
  // A keyword that exists but has no value counts as missing. The values are handed over only on
  // success.
  if (FAILED(data->GetFeatureKeywordValue(feature, keyword, found)) || found.empty()) return false;
  if (values != nullptr) *values = std::move(found);
  return true;
}

// The first value of \p keyword as atol reads it; 0 without one. \p text gets the value.
int32_t FirstNumber(IDataMgr* data, const std::string& feature, const char* keyword,
                    std::string* text = nullptr, bool* found = nullptr) {
  Values values;
  const bool has = HasKeyword(data, feature, keyword, &values);
  if (found != nullptr) *found = has;
  if (!has) return 0;
  if (text != nullptr) *text = values.front();
  // Reading stops at the first character that is not part of a number, so "100mm" gives 100 and a
  // word gives 0. A caller that must tell a real 0 from a missing keyword uses found.
  return static_cast<int32_t>(std::strtol(values.front().c_str(), nullptr, 10));
}

// "NeedOptionUpdate" as the device model answers it; true when it cannot be read.
bool NeedsOptionUpdate(IDataMgr* data, const std::string& feature) {
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  if (FAILED(
          data->GetFeatureAttribute(feature.c_str(), "NeedOptionUpdate", &type, &value, &size)) ||
      value == nullptr || size == 0)
    return true;
  // Only the first byte of the attribute is looked at, whatever its type and size.
  return *value != 0;
}

bool WarningsShown(IDataMgr* data) {
  IDeviceModelMgr* manager = data->GetDeviceModelMgr();
  // Without a device model manager warnings count as not shown, and RefreshOptionStates uses the
  // milder states.
  return manager != nullptr && IsWarningDisplayShown(manager);
}

}  // namespace

// --- CDspInfo ---------------------------------------------------------------------------

CDspInfo* CDspInfo::Create(IDataMgr* data, const std::string& feature, ICstHandler* source) {
  Values names;
  // The order of the tests decides the class. Options come first, and with "*MaxLength:" as well
  // the user can choose or type. Without options "*MaxValue:" is asked before "*MaxLength:", so a
  // feature with both becomes a number. The caller owns the result and must still call SetFeature,
  // as the name is not passed on.
  if (SUCCEEDED(data->GetOptionNames(feature, names)) && !names.empty()) {
    if (HasKeyword(data, feature, "*MaxLength:")) return new CDspInfo_SelectText(data, source);
    return new CDspInfo_Select(data, source);
  }
  if (HasKeyword(data, feature, "*MaxValue:")) return new CDspInfo_Value(data, source);
  if (HasKeyword(data, feature, "*MaxLength:")) return new CDspInfo_Text(data, source);
  return new CDspInfo(data, source);
}

ICstHandler* CDspInfo::GetStateSource() const {
  // A source given at creation takes precedence; otherwise the data manager is asked each time, so
  // a replaced handler is picked up. The result can be null.
  return m_source != nullptr ? m_source : m_data->GetCstHandler();
}

bool CDspInfo::SetFeature(const std::string& name) {
  // An unchanged name keeps text and state, so repeated refreshes cost little and report nothing.
  if (name == m_feature) return false;
  m_feature = name;
  m_featureText.clear();
  if (!m_data->GetFeatureDisplayName(name, m_featureText)) m_featureText.clear();
  // The old state belonged to another feature. RefreshState has to run after this to bring in the
  // real one.
  m_state = kDspNormal;
  return true;
}

bool CDspInfo::RefreshState() {
  ICstHandler* source = GetStateSource();
  // Without a constraint handler the last state stays in force.
  if (source == nullptr) return false;
  int32_t state = m_state;
  // Several action kinds map to one display state, and the comparison below is made on the mapped
  // value. A move from kCstNormal to kCstShow is therefore no change.
  switch (source->GetFeatureState(m_feature.c_str())) {
    case kCstNormal:
    case kCstShow: state = kDspNormal; break;
    case kCstChecked: state = kDspMarked; break;
    case kCstDimOut: state = kDspDisabled; break;
    case kCstHide: state = kDspHidden; break;
    default: break;  // 1 to 6 leave the state as it was
  }
  if (state == m_state) return false;
  m_state = state;
  return true;
}

bool CDspInfo::Refresh(const std::string& name) {
  // The three results are kept in variables because chaining the calls with || would skip the
  // later ones after the first true. The name must be bound before the states are asked for.
  const bool feature = SetFeature(name);
  const bool state = RefreshState();
  const bool options = RefreshOptionStates();
  return feature || state || options;
}

// --- CDspInfo_Select --------------------------------------------------------------------

bool CDspInfo_Select::SetFeature(const std::string& name) {
  const bool changed = CDspInfo::SetFeature(name);
  // Even under the same name the device model can offer other options, so the list is rebuilt when
  // the model asks for it. The result is true if either the name or the list changed.
  if (!changed && !NeedsOptionUpdate(m_data, m_feature)) return false;
  const bool rebuilt = RefreshOptionList();
  return changed || rebuilt;
}

bool CDspInfo_Select::RefreshOptionStates() {
  ICstHandler* source = GetStateSource();
  if (source == nullptr) return false;
  CCstOptionsInfo info;
  // One query fetches the records for the whole feature; they are then matched to the options by
  // name, and the first match counts.
  source->GetConstrainedOptions(0, 0, m_feature.c_str(), info);
  const auto& records = info.GetList();
  const bool warnings = WarningsShown(m_data);
  bool changed = false;
  for (OptionEntry& entry : m_options) {
    const CCstOptionsInfo::Entry* record = nullptr;
    for (const auto& r : records)
      if (r.option == entry.name) {
        record = &r;
        break;
      }
    int32_t state = entry.state;
    // No record means no constraint, so an option that was dimmed earlier returns to 0.
    if (record == nullptr) {
      state = 0;
    } else {
      switch (record->state) {
        case kCstSilentChange: state = 1; break;
        // The warning states appear only while warnings are shown: a change then gives 2,
        // otherwise 1, the same as a silent change.
        case kCstChange: state = warnings ? 2 : 1; break;
        case kCstSelectionChange: state = warnings ? 3 : 1; break;
        case kCstSelection: state = 3; break;
        case kCstMarked: state = warnings ? 4 : 5; break;
        case kCstNotAllow: state = 6; break;
        case kCstShow: state = 0; break;
        case kCstDimOut: state = 8; break;
        case kCstHide: {
          CCustomizeInfo customize(m_data->GetDeviceModelMgr());
          // An option to which the feature is locked is not hidden; it keeps the state it had.
          if (!customize.IsLockedToOption(m_feature, entry.name)) state = 9;
          break;
        }
        default: break;  // 0, 8 and others leave it
      }
    }
    if (state != entry.state) {
      entry.state = state;
      changed = true;
    }
  }
  return changed;
}

bool CDspInfo_Select::ReadValue() {
  std::string current;
  m_data->GetOptionString(m_feature, current);
  // A stored value that is not in the list falls back to index 0. With options A and B and a
  // stored "C", A becomes current.
  uint32_t index = 0;
  for (uint32_t i = 0; i < m_options.size(); ++i)
    if (m_options[i].name == current) {
      index = i;
      break;
    }
  if (index == m_current) return false;
  m_current = index;
  return true;
}

bool CDspInfo_Select::WriteValue() {
  // Covers an empty list and an index past the end, which CDspInfo_SelectText uses for a text
  // outside its options.
  if (m_current >= m_options.size()) return false;
  std::string current;
  m_data->GetOptionString(m_feature, current);
  // An equal value is not written again. False thus means either nothing to write or a failed
  // write.
  if (current == m_options[m_current].name) return false;
  return SUCCEEDED(m_data->SetOptionString(m_feature, m_options[m_current].name));
}

bool CDspInfo_Select::SelectVisibleOption(CCstMessageCreator* creator, uint32_t visible) {
  // The user's position counts only options that are not hidden, so it has to be translated into
  // an index of the full list.
  const uint32_t index = GetIndexOfVisible(visible);
  if (index == m_current) return false;
  // The selection moves before the constraint action runs and stays there whatever the action
  // answers.
  m_current = index;
  return m_data->ApplyConstraintAction(m_feature.c_str(), GetOptionName(index).c_str(),
                                       GetStateSource(), creator);
}

bool CDspInfo_Select::SelectVisibleOptionWithRotateSort(CCstMessageCreator* creator,
                                                        uint32_t visible) {
  const uint32_t index = GetIndexOfVisible(visible);
  if (index == m_current) return false;
  // Leaving "On" of Collate passes through RotateSort first. If that is "Off", it is switched on
  // and the method returns with Collate still at "On". If it is not "Off", it is switched off and
  // the chosen Collate option is applied. Starting from plain "On", two such selections are needed
  // to reach "Off".
  if (m_feature == "Collate" && GetOptionName(m_current) == "On") {
    std::string rotate;
    m_data->GetOptionString("RotateSort", rotate);
    if (rotate == "Off")
      return m_data->ApplyConstraintAction("RotateSort", "On", GetStateSource(), creator);
    m_data->ApplyConstraintAction("RotateSort", "Off", GetStateSource(), creator);
  }
  m_current = index;
  return m_data->ApplyConstraintAction(m_feature.c_str(), GetOptionName(index).c_str(),
                                       GetStateSource(), creator);
}

std::string CDspInfo_Select::GetOptionName(uint32_t index) const {
  // An index past the end gives an empty name, so callers may pass one unchecked.
  return index < m_options.size() ? m_options[index].name : std::string();
}

std::u16string CDspInfo_Select::GetOptionText(uint32_t index) const {
  return index < m_options.size() ? m_options[index].text : std::u16string();
}

int32_t CDspInfo_Select::GetOptionState(uint32_t index) const {
  return index < m_options.size() ? m_options[index].state : 0;
}

// Turns a list index into a visible position, the reverse of GetIndexOfVisible. With the states
// shown, hidden, shown, index 2 gives position 1. An n beyond the list counts the whole list.
uint32_t CDspInfo_Select::CountVisibleOptions(uint32_t n) const {
  uint32_t count = 0;
  for (uint32_t i = 0; i < n && i < m_options.size(); ++i)
    if (m_options[i].state != kDspHidden) ++count;
  return count;
}

uint32_t CDspInfo_Select::GetIndexOfVisible(uint32_t visible) const {
  uint32_t seen = 0;
  for (uint32_t i = 0; i < m_options.size(); ++i) {
    if (m_options[i].state == kDspHidden) continue;
    if (seen == visible) return i;
    ++seen;
  }
  // A position beyond the visible options gives 0, the same as a match on the first option.
  return 0;
}

uint32_t CDspInfo_Select::FindOptionByText(const std::u16string& text) const {
  for (uint32_t i = 0; i < m_options.size(); ++i)
    if (m_options[i].text == text) return i;
  // No match also gives 0, so the result alone does not prove that the text was found.
  return 0;
}

uint32_t CDspInfo_Select::GetNextSelectableIndex() const {
  const auto count = static_cast<uint32_t>(m_options.size());
  // Also protects the modulo below from a division by zero.
  if (count == 0) return 0;
  for (uint32_t step = 1; step < count; ++step) {
    // Walks forward from the current option and wraps round: with 4 options and current 2, the
    // order is 3, 0, 1. Only states 0 and 1 qualify; if none does, the current index is returned.
    const uint32_t i = (m_current + step) % count;
    if (m_options[i].state == 0 || m_options[i].state == 1) return i;
  }
  return m_current;
}

void CDspInfo_Select::AddOption(const std::string& name, const std::u16string& text,
                                int32_t state) {
  // The new option becomes index 0 and pushes the others up by one, so an index taken before the
  // call, m_current included, has to be determined anew.
  m_options.insert(m_options.begin(), OptionEntry{name, text, state});
}

void CDspInfo_Select::ClearOptions() {
  if (m_options.empty()) return;
  m_options.clear();
  m_current = 0;
}

bool CDspInfo_Select::CollectOptions(std::vector<OptionEntry>& list) {
  Values names;
  // False means the names could not be read, which RefreshOptionList treats differently from an
  // empty list: it then keeps the old options.
  if (FAILED(m_data->GetOptionNames(m_feature, names))) return false;
  for (const std::string& name : names) {
    // New entries start with state 0; RefreshOptionStates fills in the real one. An option without
    // a display name is kept with an empty text.
    OptionEntry entry{name, {}, 0};
    if (!m_data->GetOptionDisplayName(m_feature, name, entry.text)) entry.text.clear();
    list.push_back(std::move(entry));
  }
  return true;
}

bool CDspInfo_Select::RefreshOptionList() {
  std::vector<OptionEntry> fresh;
  if (!CollectOptions(fresh)) return false;
  // The sizes are compared first, so the loop can index both lists without running past the
  // shorter one.
  bool differs = fresh.size() != m_options.size();
  for (size_t i = 0; !differs && i < fresh.size(); ++i)
    differs = fresh[i].name != m_options[i].name || fresh[i].text != m_options[i].text;
  // States are left out of the comparison, and an equal list is dropped so that the present states
  // survive. After a replacement all states are 0 and m_current may no longer fit, so
  // RefreshOptionStates and ReadValue have to follow, as they do in CCtrlBase::Update.
  if (!differs) return false;
  m_options = std::move(fresh);
  return true;
}

// --- CDspInfo_Text ----------------------------------------------------------------------

bool CDspInfo_Text::SetFeature(const std::string& name) {
  if (!CDspInfo::SetFeature(name)) return false;
  // The text of the former feature must not linger; with it cleared, the next ReadValue reports
  // any non-empty text as a change. A missing length limit is stored as 0.
  m_text.clear();
  m_maxLength = FirstNumber(m_data, m_feature, "*MaxLength:");
  m_minLength = FirstNumber(m_data, m_feature, "*MinLength:");
  return true;
}

bool CDspInfo_Text::ReadValue() {
  std::u16string text;
  // An unreadable option counts as an empty text, here and in WriteValue, so both compare on the
  // same footing.
  if (FAILED(m_data->GetOptionWide(m_feature, text))) text.clear();
  if (text == m_text) return false;
  m_text = std::move(text);
  return true;
}

bool CDspInfo_Text::WriteValue() {
  std::u16string current;
  if (FAILED(m_data->GetOptionWide(m_feature, current))) current.clear();
  if (current == m_text) return false;
  return SUCCEEDED(m_data->SetOptionWide(m_feature, m_text));
}

// --- CDspInfo_Value ---------------------------------------------------------------------

bool CDspInfo_Value::SetFeature(const std::string& name) {
  if (!CDspInfo::SetFeature(name)) return false;
  std::string text;
  m_maxValue = FirstNumber(m_data, m_feature, "*MaxValue:", &text);
  // The field width comes from the written form of the limits, not from their values. A maximum of
  // "999" gives 3, and a minimum of "-1000" raises it to 5, as the sign takes a place too.
  m_digits = static_cast<int32_t>(text.size());
  text.clear();
  bool found = false;
  m_minValue = FirstNumber(m_data, m_feature, "*MinValue:", &text, &found);
  if (found && static_cast<int32_t>(text.size()) > m_digits)
    m_digits = static_cast<int32_t>(text.size());
  m_minLength = 1;
  return true;
}

bool CDspInfo_Value::ReadValue() {
  int32_t value = 0;
  // Unlike the text classes, a failed read keeps the last number and reports no change.
  if (FAILED(m_data->GetOptionInt(m_feature, value)) || value == m_value) return false;
  m_value = value;
  return true;
}

bool CDspInfo_Value::WriteValue() {
  int32_t current = 0;
  // The write is skipped only when the stored number was read and is equal; if it cannot be read,
  // the value is written.
  if (SUCCEEDED(m_data->GetOptionInt(m_feature, current)) && current == m_value) return false;
  return SUCCEEDED(m_data->SetOptionInt(m_feature, m_value));
}

bool CDspInfo_Value::SelectValue(CCstMessageCreator* creator, int32_t value) {
  if (value == m_value) return false;
  // The value is taken over before the constraints are applied and is not checked against
  // m_minValue or m_maxValue here, so the caller must keep it in range.
  m_value = value;
  return m_data->SelectOption(m_feature, value, GetStateSource(), creator);
}

// --- CDspInfo_SelectText ----------------------------------------------------------------

bool CDspInfo_SelectText::SetFeature(const std::string& name) {
  // The base call also answers true when only the option list changed. The text is then cleared
  // too, so that the next ReadValue can match a stored text against the new list.
  if (!CDspInfo_Select::SetFeature(name)) return false;
  m_text.clear();
  m_maxLength = FirstNumber(m_data, m_feature, "*MaxLength:");
  m_minLength = FirstNumber(m_data, m_feature, "*MinLength:");
  return true;
}

bool CDspInfo_SelectText::ReadValue() {
  m_current = GetOptionCount();
  std::u16string text;
  if (FAILED(m_data->GetOptionWide(m_feature, text))) text.clear();
  if (text == m_text) return false;
  m_text = std::move(text);
  // The match is by displayed text, not by option name. A changed text that equals no option
  // leaves m_current at the option count, one past the end, for which GetOptionName returns an
  // empty string.
  for (uint32_t i = 0; i < m_options.size(); ++i)
    if (m_options[i].text == m_text) {
      m_current = i;
      break;
    }
  return true;
}

bool CDspInfo_SelectText::WriteValue() {
  std::u16string current;
  if (FAILED(m_data->GetOptionWide(m_feature, current))) current.clear();
  // What is compared and stored is the text itself, not the name of an option as in
  // CDspInfo_Select, so typed and chosen entries are written the same way.
  if (current == m_text) return false;
  return SUCCEEDED(m_data->SetOptionWide(m_feature, m_text));
}

}  // namespace Qvpf
