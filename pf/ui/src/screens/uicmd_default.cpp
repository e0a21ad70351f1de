// pf/ui/src/screens/uicmd_default.cpp - the default commands
// Attributes that cannot be read count as absent. The per-screen reset goes through the
// constraint engine without messages, so that rule solutions follow; the all-defaults
// reset writes every feature directly and leaves the rules to the final opening pass.
// The tab list of CollectScreens is read from the command's own data manager each time:
// a list kept for the process would give a second printer's sheet the first one's tabs.
#include "qvui/screens/uicmd_default.h"

#include "qvpf/codepage.h"
#include "qvpf/cst.h"
#include "qvpf/datamgr.h"
#include "qvpf/vnf_desc.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "win/error.h"

#include <algorithm>
#include <stdexcept>

namespace Qvpf {

namespace uicmd_default {

// Puts printer settings back to their default options, for one screen or for all features. Both
// ways gather feature names, filter them by the keywords of the device description, and pass the
// rest to ResetFeatures, which picks a special-pages, text or option reset for each name. The
// one-screen command walks the layout and resets just what differs from its default, in up to two
// passes. The all-defaults command starts from the full feature list and ends with the opening
// constraint pass. This table lists the names that RemoveHeaderFooterFeatures protects.
constexpr const char* kHeaderFooterFeatures[] = {"HFUserNameToPrint",
                                                 "HFUserIDToPrint",
                                                 "HFDocNameToPrint",
                                                 "HFPageNumberToPrint",
                                                 "HFDateToPrint",
                                                 "HFTimeToPrint",
                                                 "HFUserNamePosition",
                                                 "HFUserIDPosition",
                                                 "HFDocNamePosition",
                                                 "HFPageNumberPosition",
                                                 "HFDatePosition",
                                                 "HFTimePosition",
                                                 "HFFont",
                                                 "HFFontSize",
                                                 "HFFontBold",
                                                 "HFFontItalic",
                                                 "HFFontColor"};

/// Reset first, through the rules, by the all-defaults command.
constexpr const char* kSilentFirst[] = {"PaperTraySelectionMethod", "MetafileSpool",
                                        "DisplayOversizedPaper"};

/// Never reset by the all-defaults command.
constexpr const char* kKeptByAllDefaults[] = {
    "DecimalComma",         "IsEnableChangeHF",  "IsIEProtectedProcess", "CapsPapersChanged",
    "CapsInputBinsChanged", "CapsExtentChanged", "CapsOtherChanged",     "CapsbilitiesNotDefault"};

/// The special-pages model's code of the last operation after everything was deleted.
constexpr int32_t kSPOperationDeleteAll = 6;

/// Layout types whose entries are screens of their own: menus, trees and tree nodes.
bool IsNestedScreen(int32_t type) { return type == 26 || type == 29 || type == 30; }

// N is deduced from the table, so a name can be added to a table without changing any count. The
// comparison is exact and case-sensitive.
template <size_t N>
bool IsOneOf(const std::string& name, const char* const (&names)[N]) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Keeps first-seen order, which is also the order in which the features are later reset.
void AppendOnce(FeatureList& features, const std::string& feature) {
  if (std::find(features.begin(), features.end(), feature) == features.end())
    features.push_back(feature);
}

/// The list splitter of the description: splits at "(", "," and ")", items trimmed.
/// Without a description the same splitting over the base's rule.
std::vector<std::string> SplitValueList(IDataMgr* data, const std::string& text) {
  std::vector<std::string> items;
  IDeviceModelMgr* manager = data->GetDeviceModelMgr();
  CDeviceDescription_PlugIn* description =
      manager != nullptr ? manager->GetDeviceDescription() : nullptr;
  if (description != nullptr) {
    description->SplitList(text.c_str(), &items);
    return items;
  }
  std::string item;
  // Blank items are dropped, so "STR(1,256)" gives "STR", "1", "256": the last flush, after ")",
  // finds an empty item and adds nothing.
  auto flush = [&] {
    const size_t first = item.find_first_not_of(" \t\r\n");
    if (first != std::string::npos)
      items.push_back(item.substr(first, item.find_last_not_of(" \t\r\n") - first + 1));
    item.clear();
  };
  for (char c : text) {
    if (c == '(' || c == ',' || c == ')')
      flush();
    else
      item.push_back(c);
  }
  // Adds a last item that no separator follows, as in plain "STR".
  flush();
  return items;
}

}  // namespace uicmd_default

// --- Per-feature operations ---------------------------------------------------------------

bool CUICmd_DefaultBase::ReadKeyword(const std::string& feature, const char* keyword,
                                     std::string& value) {
  // Only the first value of the keyword is used. On failure the caller's string is left as it was,
  // so callers must test the result before trusting it.
  std::vector<std::string> values;
  if (FAILED(m_dataMgr->GetFeatureKeywordValue(feature, keyword, values)) || values.empty())
    return false;
  value = values.front();
  return true;
}

// An empty list means the feature has no readable data type; the text and binary tests then both
// answer false.
std::vector<std::string> CUICmd_DefaultBase::DataTypeItems(const std::string& feature) {
  std::string type;
  if (!ReadKeyword(feature, "*DataType:", type)) return {};
  return uicmd_default::SplitValueList(m_dataMgr, type);
}

void CUICmd_DefaultBase::RemoveInvocationFeatures(FeatureList& features) {
  std::erase_if(features, [&](const std::string& f) { return IsInvocationFeature(f); });
}

void CUICmd_DefaultBase::RemoveFeaturesWithoutData(FeatureList& features) {
  std::erase_if(features, [&](const std::string& f) { return !HasFeatureData(f); });
}

void CUICmd_DefaultBase::RemoveTransientFeatures(FeatureList& features) {
  std::erase_if(features, [&](const std::string& f) { return !IsPersistentFeature(f); });
}

// A GPD or PPD keyword mapping is enough by itself. Without one, the feature needs an OEM data
// type other than "TEMPORARY"; with neither keyword it doesn't count as persistent.
bool CUICmd_DefaultBase::IsPersistentFeature(const std::string& feature) {
  std::string value;
  if (ReadKeyword(feature, "*GPDKeywordMap:", value) ||
      ReadKeyword(feature, "*PPDKeywordMap:", value))
    return true;
  return ReadKeyword(feature, "*OEMDataType:", value) && value != "TEMPORARY";
}

void CUICmd_DefaultBase::ResetFeatures(const FeatureList& features, bool silent) {
  for (const std::string& feature : features) {
    // The special pages live in a model, not in an option, so the model is emptied first and its
    // summary is then rebuilt and stored as a binary value. If there is no model or the deletion
    // fails, the stored summary is left alone.
    if (feature == "SpecialPagesSummary") {
      CSP_ListViewDisplayInfo* model = GetSPDisplayInfo(GetSPDisplayInfoMap(), 0);
      if (model == nullptr || !model->DeleteAllAndSync(m_dataMgr)) continue;
      model->SetLastOperation(uicmd_default::kSPOperationDeleteAll);
      DWORD size = 0;
      const BYTE* block = model->BuildSummaryValue(size);
      // An empty block is not written, so the earlier binary value stays in that case.
      if (block != nullptr && size != 0) m_dataMgr->SetBinaryValue(feature, block, size);
    } else if (IsTextFeature(feature)) {
      ResetTextFeature(feature);
    } else {
      ResetOptionFeature(feature, silent);
    }
  }
}

// More than one item is required, so "STR(1,256)" is a text feature while a bare "STR" is handled
// as an option.
bool CUICmd_DefaultBase::IsTextFeature(const std::string& feature) {
  const std::vector<std::string> items = DataTypeItems(feature);
  return items.size() > 1 && items.front() == "STR";
}

bool CUICmd_DefaultBase::IsBinaryFeature(const std::string& feature) {
  const std::vector<std::string> items = DataTypeItems(feature);
  return items.size() > 1 && items.front() == "BYTE";
}

void CUICmd_DefaultBase::ResetTextFeature(const std::string& feature) {
  std::string text;
  // Unlike an option feature, a text feature without a default is still written: it becomes empty
  // text.
  if (!ReadKeyword(feature, "DefaultOption", text)) text.clear();
  m_dataMgr->SetOptionWide(feature, Utf8ToWide(text));
}

void CUICmd_DefaultBase::ResetOptionFeature(const std::string& feature, bool silent) {
  std::string option;
  if (!ReadKeyword(feature, "DefaultOption", option)) return;
  std::string current;
  // An unreadable current value counts as empty, so it differs from any nonempty default and the
  // default gets written.
  if (FAILED(m_dataMgr->GetOptionString(feature, current))) current.clear();
  // SpecifyZoomValue is written even when it already equals its default. CollectChangedFeatures
  // makes the same exception, and the two must stay in step or the feature would be dropped before
  // it gets here.
  if (current == option && feature != "SpecifyZoomValue") return;
  // Without a rule handler there are no rules to follow: the choice is set directly.
  ICstHandler* handler = silent ? m_dataMgr->GetCstHandler() : nullptr;
  if (handler != nullptr)
    m_dataMgr->ApplyConstraintActionSilently(feature.c_str(), option.c_str(), handler);
  else
    m_dataMgr->SetOptionString(feature, option);
}

// Differs from IsPersistentFeature only in the excluded type: "NODATA" fails here, while
// "TEMPORARY" passes.
bool CUICmd_DefaultBase::HasFeatureData(const std::string& feature) {
  std::string value;
  if (ReadKeyword(feature, "*GPDKeywordMap:", value) ||
      ReadKeyword(feature, "*PPDKeywordMap:", value))
    return true;
  return ReadKeyword(feature, "*OEMDataType:", value) && value != "NODATA";
}

bool CUICmd_DefaultBase::IsInvocationFeature(const std::string& feature) {
  std::string value;
  return ReadKeyword(feature, "*InvocationFeature:", value) && value == "True";
}

// --- Filters -------------------------------------------------------------------------------

void CUICmd_DefaultBase::FilterByPropertyKind(FeatureList& features) {
  // Kind 1 keeps document features and any other kind keeps printer ones. A feature without a
  // readable type counts as a document feature.
  const bool document = m_propertyKind == 1;
  std::erase_if(features, [&](const std::string& feature) {
    std::string type;
    const bool printer = ReadKeyword(feature, "*Featuretype:", type) && type == "PRINTER_PROPERTY";
    // Removes the feature when both flags agree. With kind 1, a "PRINTER_PROPERTY" feature gives
    // true == true and goes; with another kind, an untyped feature gives false == false and goes.
    return printer == document;
  });
}

void CUICmd_DefaultBase::RemoveExternalFeatures(FeatureList& features) {
  std::erase_if(features, [&](const std::string& feature) {
    std::string type;
    return ReadKeyword(feature, "*OEMDataType:", type) && type == "EXTERNAL";
  });
}

void CUICmd_DefaultBase::RemoveHeaderFooterFeatures(FeatureList& features) {
  std::string changeable;
  // The header and footer features are held back only when the setting can be read and is not
  // "True". A failed read leaves them in the list to be reset.
  if (FAILED(m_dataMgr->GetOptionString("IsEnableChangeHF", changeable)) || changeable == "True")
    return;
  std::erase_if(features, [](const std::string& feature) {
    return uicmd_default::IsOneOf(feature, uicmd_default::kHeaderFooterFeatures);
  });
}

// --- One screen ----------------------------------------------------------------------------

void CUICmd_Default::CollectScreens(const std::string& screen, std::list<std::string>& screens) {
  screens.push_front(screen);
  std::string pdl;
  // For "PLW" the list holds just the screen itself, without sub-screens or the paper selection
  // dialog added below.
  if (SUCCEEDED(m_dataMgr->GetOptionString("PDLKind", pdl)) && pdl == "PLW") return;
  std::list<std::string> tabs;
  m_dataMgr->EnumTabs("DOCPROP", tabs);
  m_dataMgr->EnumTabs("DEVPROP", tabs);
  // Only a tab brings in the screens below it; a dialog stands for itself.
  if (std::find(tabs.begin(), tabs.end(), screen) != tabs.end())
    m_dataMgr->EnumLayoutSorted(screen, screens, 0);
  // These two dialogs also cover the settings of the paper selection dialog, so resetting either
  // one resets those too.
  if (screen == "DLG_D036_AddInserts" || screen == "DLG_D037_AddExceptions")
    screens.push_front("DLG_D039_SPAdvancedPaperSelection");
}

void CUICmd_Default::CollectScreenFeatures(const std::string& screen, FeatureList& features) {
  // A menu or tree that holds itself is walked once along a path.
  if (std::find(m_visiting.begin(), m_visiting.end(), screen) != m_visiting.end()) return;
  // Holds the path from the starting screen to this one, not every screen seen. A menu reached by
  // two separate paths is walked twice, and AppendOnce drops the repeats.
  m_visiting.push_back(screen);
  std::list<std::string> entries;
  m_dataMgr->EnumLayout(screen, entries, true);
  for (const std::string& entry : entries) {
    // Nested screens are walked before the entry's own features are added, so inner features come
    // first in the list.
    if (uicmd_default::IsNestedScreen(m_dataMgr->GetLayoutTypeID(entry)))
      CollectScreenFeatures(entry, features);
    FeatureList bound;
    m_dataMgr->GetLayoutFeatures(entry, bound);
    for (const std::string& feature : bound) uicmd_default::AppendOnce(features, feature);
  }
  m_visiting.pop_back();
  if (screen == "DLG_D008_SeparatorsCovers") {
    // Adds SeparatorLocation01 to SeparatorLocation20. The extra "0" keeps numbers below 10 at two
    // digits.
    for (int i = 1; i <= 20; ++i)
      uicmd_default::AppendOnce(
          features, (i < 10 ? "SeparatorLocation0" : "SeparatorLocation") + std::to_string(i));
  } else if (screen == "DLG_D026_EditWatermark") {
    // These names are added by hand, whether or not a layout entry is bound to them. The later
    // filters still apply to them.
    uicmd_default::AppendOnce(features, "wmLogfont");
    uicmd_default::AppendOnce(features, "wmColor");
  } else if (screen == "TAB_T014_WatermarkForm") {
    uicmd_default::AppendOnce(features, "wmName");
  }
}

size_t CUICmd_Default::CollectChangedFeatures(const FeatureList& features, FeatureList& changed) {
  size_t appended = 0;
  for (const std::string& feature : features) {
    std::string option, current;
    // A feature without a default, or whose current value can't be read, is skipped. This is
    // stricter than ResetFeatures, which would clear a text feature that has no default.
    if (!ReadKeyword(feature, "DefaultOption", option)) continue;
    if (FAILED(m_dataMgr->GetOptionString(feature, current))) continue;
    if (current != option || feature == "SpecifyZoomValue") {
      changed.push_back(feature);
      ++appended;
    }
  }
  return appended;
}

void CUICmd_Default::CollectCommandFeatures(FeatureList& features) {
  if (m_screenName == nullptr || m_dataMgr->GetLayoutHandler() == nullptr) return;
  // An exception during an earlier walk skips the pop_back calls and leaves names behind, which
  // would make this walk pass over those screens.
  m_visiting.clear();
  try {
    std::list<std::string> screens;
    CollectScreens(m_screenName, screens);
    for (const std::string& screen : screens) CollectScreenFeatures(screen, features);
  } catch (const std::invalid_argument&) {
    // Features gathered before the failure are dropped too, so the screen is reset as a whole or
    // not at all.
    features.clear();  // a screen this description's layout does not know
    return;
  }
  FilterByPropertyKind(features);
  RemoveFeaturesWithoutData(features);
  RemoveHeaderFooterFeatures(features);
}

// The return value is 1 even when nothing was collected or changed.
int64_t CUICmd_Default::Execute() {
  FeatureList features;
  CollectCommandFeatures(features);
  // Rules triggered by the first pass may move features that were already at their default, and
  // the second pass compares again and resets those. Two passes are the limit, so rules that keep
  // undoing each other can't loop forever. SpecifyZoomValue counts as changed whenever both of its
  // values can be read, so a list holding it normally uses both passes.
  for (int pass = 0; pass < 2; ++pass) {
    FeatureList changed;
    if (CollectChangedFeatures(features, changed) == 0) break;
    ResetFeatures(changed, true);
  }
  return 1;
}

void CUICmd_Default_T014::CollectScreens(const std::string& screen,
                                         std::list<std::string>& screens) {
  screens.push_front(screen);
  // Takes the sub-screens without asking whether the screen is a tab, and also when PDLKind is
  // "PLW".
  m_dataMgr->EnumLayoutSorted(screen, screens, 0);
}

void CUICmd_Default_FuncID1646::CollectCommandFeatures(FeatureList& features) {
  CUICmd_Default::CollectCommandFeatures(features);
  RemoveExternalFeatures(features);
}

void CUICmd_Default_PrintPosition::CollectCommandFeatures(FeatureList& features) {
  CUICmd_Default::CollectCommandFeatures(features);
  // Removed last, so the print position bitmap keeps its value while the other features of the
  // screen are reset.
  std::erase(features, std::string("PrintPositionBitmap"));
}

// --- Every feature ---------------------------------------------------------------------------

void CUICmd_DefaultAll::CollectAllFeatures(FeatureList& features) {
  // Starts from every feature name the data manager gives, not from a layout, so features that no
  // screen shows are reset as well.
  m_dataMgr->GetFeatureNames(features);
  RemoveInvocationFeatures(features);
  RemoveFeaturesWithoutData(features);
  FilterByPropertyKind(features);
  RemoveExternalFeatures(features);
  std::erase_if(features, [](const std::string& feature) {
    return uicmd_default::IsOneOf(feature, uicmd_default::kKeptByAllDefaults);
  });
  // This reads IsEnableChangeHF, which is itself on the kept list and so is not among the features
  // being reset.
  RemoveHeaderFooterFeatures(features);
}

void CUICmd_DefaultAll::ApplyOpenConstraints() {
  // The pass concerns document settings, so other property kinds finish without it.
  if (m_propertyKind != 1) return;
  CFinalSolutionsInfo solutions;
  m_dataMgr->RunConstraintPass(0, 0, "DocProp", "OPEN", solutions);
  // The solutions are only reported by the pass; they take effect when written here, directly and
  // without going through ApplyConstraintActionSilently.
  for (const CFinalSolutionsInfo::Change& change : solutions.GetList())
    m_dataMgr->SetOptionString(change.feature, change.option);
}

int64_t CUICmd_DefaultAll::Execute() {
  // The order matters: the first three go through the rules while the other settings still have
  // their old values, then the direct writes follow, and the opening pass must come last to settle
  // conflicts those writes leave.
  ResetFeatures(
      FeatureList(std::begin(uicmd_default::kSilentFirst), std::end(uicmd_default::kSilentFirst)),
      true);
  FeatureList features;
  CollectAllFeatures(features);
  ResetFeatures(features, false);
  ApplyOpenConstraints();
  return 1;
}

}  // namespace Qvpf
