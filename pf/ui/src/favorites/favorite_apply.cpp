// pf/ui/src/favorites/favorite_apply.cpp - applying a favourite and change detection
// A locked value is told of once, after every other value was set. A built-in favourite
// is never written here; a user favourite takes the passes' changes only when the user
// agrees.
#include "qvui/favorites/favorite_apply.h"

#include "qvpf/attrquery.h"
#include "qvpf/cst_messages.h"
#include "qvpf/curuserreg.h"
#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "qvui/favorites/uicmd_favorite.h"
#include "win/error.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace Qvpf {

namespace {

/// The UI string that stands for an empty header/footer font.
constexpr UINT kDefaultHFFontString = 20540;

/// Features whose difference never marks the selected favourite as changed.
constexpr std::array<std::string_view, 25> kNeverCompared = {"FavoriteCurrentSelName",
                                                             "OutputBin",
                                                             "PJLOutputBin",
                                                             "DocPropFileName",
                                                             "SelectedOutputFormCRC",
                                                             "SelectedFormName",
                                                             "SelectedFormType",
                                                             "ICMMethod",
                                                             "PrinterPreference",
                                                             "MixPageSize_RM",
                                                             "ResConversionThreshold",
                                                             "FontThreshold",
                                                             "DefaultSource",
                                                             "SelectedLocalFormWidth",
                                                             "SelectedLocalFormLength",
                                                             "Resolution",
                                                             "TTOption",
                                                             "ColorMode",
                                                             "DeviceCollate",
                                                             "MarginsEntry1_SelectedFormName",
                                                             "MarginsEntry2_SelectedFormName",
                                                             "MarginsEntry3_SelectedFormName",
                                                             "MarginsEntry4_SelectedFormName",
                                                             "MarginsEntry5_SelectedFormName",
                                                             "MarginsEntry6_SelectedFormName"};

// A failed read gives an empty string, so comparisons with a named option such as "True" come out
// false.
std::string Option(IDataMgr* data, const char* feature) {
  std::string value;
  if (FAILED(data->GetOptionString(feature, value))) value.clear();
  return value;
}

/// The favourite's value of \p feature, its default when it holds none, paper forms
/// matched on a value it holds.
std::u16string FavoriteValue(CUICmd_Favorite& store, const std::u16string& name,
                             const std::string& feature) {
  std::u16string value;
  // Starts as true so that the paper form matching below runs only when the store says that the
  // value is the favourite's own.
  bool fromDefault = true;
  if (store.ReadValue(name, feature, value, fromDefault) && !fromDefault)
    store.MatchPaperForm(name, feature, value);
  return value;
}

CCstMessage::Settings ToSettings(CFinalSolutionsInfo& solutions) {
  CCstMessage::Settings settings;
  for (const CFinalSolutionsInfo::Change& change : solutions.GetList())
    settings.push_back({change.feature, change.option, 0});
  return settings;
}

}  // namespace

// Unlike FavoriteValue, this treats a default as no value: the caller gets false and an empty
// string, and can tell a stored setting from a fallback.
bool CFavoriteFromReg::GetValue(const std::string& feature, std::u16string& value) {
  bool fromDefault = true;
  if (!m_store.ReadValue(m_name, feature, value, fromDefault) || fromDefault) {
    value.clear();
    return false;
  }
  m_store.MatchPaperForm(m_name, feature, value);
  return true;
}

bool CFavoriteFromReg::DeleteValue(const std::string& feature) {
  // Both checks come before the path is built: without a key path, or for a name that is not
  // stored, there is no key to delete from.
  if (m_store.GetKeyPath().empty() || !m_store.IsStored(m_name)) return false;
  // The favourite's key is named by the hex form of its name, so a backslash in the name is not
  // taken for another key level.
  const std::u16string path = m_store.GetKeyPath() + u"\\" + Utf8ToWide(WStringToHex(m_name));
  return CCurrentUserRegAccess(path).DeleteValue(Utf8ToWide(feature));
}

// Tells whether a change made by the passes is worth telling the user about. The quiet features
// are still set by ApplyFavorite; they just do not raise its changed flag. DeviceCollate is quiet
// only with tolvar.
bool IsFavoriteRelevantChange(const std::string& feature, bool tolvar) {
  static constexpr std::string_view kQuiet[] = {"DocProp", "PrintPositionBitmap", "PJLOutputBin",
                                                "OpenAdvancedPaperSelection", "PageLayout_Poster"};
  if (std::find(std::begin(kQuiet), std::end(kQuiet), feature) != std::end(kQuiet)) return false;
  return !(tolvar && feature == "DeviceCollate");
}

// Sets the favourite's values, lets two constraint passes correct them, and only then speaks to
// the user. The settings are already in place when a message appears, so the answer decides only
// what is written back to the favourite.
FavoriteApplyResult ApplyFavorite(IDataMgr* data, CUICmd_Favorite& store, HWND owner,
                                  const std::string& comboFeature, const std::u16string& name) {
  if (!store.IsStored(name)) return FavoriteApplyResult::NotStored;
  FeatureList features = store.GetFeatureScope();
  if (Option(data, "IsEnableChangeHF") == "True") store.FilterStorableFeatures(features);

  // Only remembered here, so that one locked value does not stop the others and a single message
  // covers them all.
  bool locked = false;
  for (const std::string& feature : features) {
    const std::u16string value = FavoriteValue(store, name, feature);
    if (CanChangeOptionUnderCustomization(data, feature, WideToUtf8(value)))
      data->SetOptionWide(feature, value);
    else
      locked = true;
  }

  // Read after the favourite's values were set, since one of them may have changed it. The changes
  // of this pass are applied before the next one runs, which therefore starts from the corrected
  // settings.
  const std::string resolution = Option(data, "DriverResolution");
  CFinalSolutionsInfo resolved;
  data->RunConstraintPass(0, 0, "DriverResolution", resolution.c_str(), resolved);
  for (const CFinalSolutionsInfo::Change& change : resolved.GetList())
    data->SetOptionString(change.feature, change.option);

  CFinalSolutionsInfo opened;
  data->RunConstraintPass(0, 0, "DocProp", "OPEN", opened);
  CFavoriteFromReg reader(name, store);
  FeatureList headerFooter;
  bool changed = false;
  store.CollectHeaderFooterChanges(reader, opened, headerFooter, changed);

  const bool tolvar = Option(data, "pfsst_DevicePF") == "Tolvar";
  for (const CFinalSolutionsInfo::Change& change : opened.GetList()) {
    data->SetOptionString(change.feature, change.option);
    // Each change is set, but only a relevant one counts. If the pass returns nothing but DocProp
    // and no header or footer change was found, the result is Applied and no question is asked.
    if (!changed && IsFavoriteRelevantChange(change.feature, tolvar)) changed = true;
  }

  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  // Tested before the changes: with a locked value the settings differ from the favourite anyway,
  // and the user is not asked to store them.
  if (locked) {
    CCstMessage_112(data, libraries, owner).Show();
    return FavoriteApplyResult::Locked;
  }
  if (!changed) return FavoriteApplyResult::Applied;
  // A listed favourite is built in, so the answer to this message is not used and nothing is
  // stored.
  if (store.IsListed(name)) {
    CCstMessage_60(data, libraries, owner, comboFeature, name).ConfirmChanges(ToSettings(opened));
    return FavoriteApplyResult::Informed;
  }
  if (!CCstMessage_59(data, libraries, owner, comboFeature, name)
           .ConfirmChanges(ToSettings(opened)))
    return FavoriteApplyResult::Kept;
  // Deleting comes before storing, so a feature found in both lists ends with its new value.
  for (const std::string& feature : headerFooter) reader.DeleteValue(feature);
  for (const CFinalSolutionsInfo::Change& change : opened.GetList()) {
    // DocProp is the trigger handed to the pass, not a setting of the favourite.
    if (change.feature == "DocProp") continue;
    const std::u16string value = Utf8ToWide(change.option);
    if (change.feature == "PaperSize") store.StorePaperValue(name, change.feature, value);
    store.StoreValue(name, change.feature, value);
  }
  return FavoriteApplyResult::Updated;
}

// Compares the current settings with the selected favourite and stops at the first difference that
// counts. The flag is set to "False" beforehand, so it needs writing again only when one is found.
bool UpdateChangedFlag(IDataMgr* data, CUICmd_Favorite& store) {
  data->SetOptionString("IsFavoriteChanged", "False");
  std::u16string name;
  if (FAILED(data->GetOptionWide("FavoriteCurrentSelName", name))) name.clear();
  const FeatureList features = store.GetFeatureScope();
  const bool stored = store.IsStored(name);
  const bool pcl = Option(data, "PDLKind") == "PCL";
  std::u16string defaultFont;
  bool fontLoaded = false;
  for (const std::string& feature : features) {
    if (std::find(kNeverCompared.begin(), kNeverCompared.end(), feature) != kNeverCompared.end())
      continue;
    if (pcl && feature == "WarningDisplaying") continue;
    std::u16string current;
    // A setting that cannot be read counts as empty and so equals an empty value of the favourite.
    if (FAILED(data->GetOptionWide(feature, current))) current.clear();
    // A name that is no stored favourite has no values: each counts as empty.
    const std::u16string favorite = stored ? FavoriteValue(store, name, feature) : u"";
    if (current == favorite) continue;
    // An empty font in the favourite and the UI's default font text in the settings mean the same
    // and are no change.
    if (feature == "HFFont" && favorite.empty()) {
      // The text is loaded when first needed and not tried again after a failure. Without it the
      // difference counts as a change.
      if (!fontLoaded && !data->LoadString(kDefaultHFFontString, defaultFont)) defaultFont.clear();
      fontLoaded = true;
      if (!defaultFont.empty() && current == defaultFont) continue;
    }
    data->SetOptionString("IsFavoriteChanged", "True");
    return true;
  }
  return false;
}

}  // namespace Qvpf
