// pf/ui/src/controls/ctrcreator_tables.cpp - the control name tables
// CCtrCreator::CreateByName asks the 59 tables in their fixed order; the first that builds
// a control ends the look-up. A table matches the whole control name byte for byte and
// never looks at the template name, so a name is served wherever it occurs. Each row
// gives its class the values it needs beyond the control base's four arguments.
#include "qvui/controls/ctrcreator.h"

#include "qvpf/datamgr.h"
#include "qvui/controls/bitmapctrl.h"
#include "qvui/controls/button.h"
#include "qvui/controls/checkbox.h"
#include "qvui/controls/combobox.h"
#include "qvui/controls/ctrcreator_hooks.h"
#include "qvui/controls/editbox.h"
#include "qvui/controls/editcombobox.h"
#include "qvui/controls/iconctrl.h"
#include "qvui/controls/listbox.h"
#include "qvui/controls/listview.h"
#include "qvui/controls/numeditbox.h"
#include "qvui/controls/radiobuttons.h"
#include "qvui/controls/sliderctrl.h"
#include "qvui/controls/statictext.h"
#include "qvui/controls/treeview.h"
#include "qvui/favorites/favorite_cache.h"
#include "qvui/featurecontrols/about_controls.h"
#include "qvui/featurecontrols/bitmapctrl_imagetypepreview.h"
#include "qvui/featurecontrols/bitmapctrl_nupbooklet.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_checkboxes.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_lists.h"
#include "qvui/featurecontrols/fc_pictures.h"
#include "qvui/featurecontrols/fc_radios.h"
#include "qvui/featurecontrols/fc_rowclasses.h"
#include "qvui/featurecontrols/fc_sliders.h"
#include "qvui/featurecontrols/fc_statics.h"
#include "qvui/featurecontrols/maintab_controls.h"
#include "qvui/paper/papertab_controls.h"
#include "qvui/paper/printerstatus.h"
#include "qvui/specialpages/editbox_pages.h"
#include "win/error.h"

#include <initializer_list>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>

namespace Qvpf {
namespace {

// Names for the last argument of Lookup::Decimal, so that a row does not end in a bare true or
// false. D074_Scale is the one table that passes kFixedPlaces.
constexpr bool kUnitDependent = true;
constexpr bool kFixedPlaces = false;

/// One look-up: the four arguments and the factory's two values.
struct Lookup {
  // The structure owns nothing: it copies the pointers and refers to the caller's two strings, so
  // it must not outlive the call that made it. The controls get the same name string passed on to
  // their constructors.
  CSystemUIInfo* owner;
  IDataMgr* data;
  HWND dialog;
  const std::string& name;
  const std::string& templateName;
  // Untyped on purpose of the row that reads it: D018_SaveSetting gives it to a hook, while
  // D048_EditSetting casts it to a CFavoriteDataCache. The control name therefore decides which
  // object the caller must have passed.
  void* favoriteInfo;

  // Compares length and bytes, so case, prefixes and suffixes all count: "BTN_D030_OK" does not
  // serve "BTN_D030_Ok" or "BTN_D030_OK2". An empty name matches no row, since no list holds an
  // empty string.
  bool Is(std::initializer_list<std::string_view> names) const {
    for (std::string_view n : names)
      if (name == n) return true;
    return false;
  }
  /// \p T over the four standard arguments and \p extra.
  template <class T, class... Extra>
  CCtrlBase* Make(Extra&&... extra) const {
    // The extra values follow the four standard arguments in the order given, so a row has to list
    // them as the constructor of its class expects. The raw pointer goes up through the table to
    // whoever asked for the look-up.
    return new T(owner, data, dialog, name, std::forward<Extra>(extra)...);
  }
  /// A push button keeping the template name.
  template <class T>
  CCtrlBase* Button() const {
    // Classes that need more than the template name, such as CButton_SP_Move with its direction,
    // use Make and pass the template name themselves as the first extra value.
    return Make<T>(templateName);
  }
  /// A summary button with its fixed template and summary control.
  template <class T>
  CCtrlBase* Summary(const char* templ, const char* summary) const {
    // The template passed is the fixed one from the row; the look-up's own templateName is
    // ignored. A button that must keep the screen's template calls Make instead, as the
    // select-paper row of D036_AddInserts does.
    return Make<T>(std::string(templ), std::string(summary));
  }
  /// A static text keeping the template name, with label suffix \p suffix.
  template <class T>
  CCtrlBase* Text(int32_t suffix) const {
    // Classes without a suffix parameter, such as CStaticText_ProductName, cannot use this helper
    // and go through Make with the template name alone. The mixed page size text passes 3; the
    // other rows that use the helper pass 0.
    return Make<T>(templateName, suffix);
  }
  /// A decimal spin box showing \p places fraction digits of the stored value / \p scale.
  template <class T>
  CCtrlBase* Decimal(int16_t places, int32_t scale, bool followUnit) const {
    // With places 1 and scale 10 a stored 125 stands for 12.5; with places 2 and scale 100 it
    // stands for 1.25. Places and scale are separate: 0 and 10 still store tenths but show no
    // fraction digit. A wrong scale changes the meaning of the stored number, not just its look.
    return Make<T>(places, scale, followUnit);
  }
  /// A whole-number box (value scale 1).
  template <class T>
  CCtrlBase* Value() const {
    return Make<T>(1);
  }
};

/// The current option of \p feature; empty when it cannot be read.
std::string Setting(IDataMgr* data, const char* feature) {
  // Clearing on failure keeps a partly written value from matching. Callers compare the result
  // with a fixed text, so an unreadable option takes their default branch.
  std::string value;
  if (FAILED(data->GetOptionString(feature, value))) value.clear();
  return value;
}

// --- 1 to 12 -------------------------------------------------------------------------------

CCtrlBase* D001_Accounting(const Lookup& l) {
  // The rows cover names of two screens, D001 and D030, so the function's name does not limit what
  // it serves. The password boxes share a class between the screens, whereas job owner, account
  // and billing boxes have a separate popup class for D030.
  if (l.Is({"CMB_D001_AccountingSystem"})) return l.Make<CComboBox_AccountingSystem>();
  if (l.Is({"CMB_D001_SpecifyJobOwnerName"})) return l.Make<CComboBox_SpecifyJobOwnerName>();
  if (l.Is({"EDT_D001_JobOwnerName"})) return l.Make<CEditBox_JobOwnerName_Init>();
  if (l.Is({"EDT_D001_JobOwnerNamePassword", "EDT_D030_JobOwnerNamePassword_Popup"}))
    return l.Make<CEditBox_JobOwnerNamePassword>();
  // The account box on D001 is the plain CEditBoxSBCS, while its D030 counterpart below has a
  // class of its own. A change to the popup class does not reach this box.
  if (l.Is({"EDT_D001_AccountID"})) return l.Make<CEditBoxSBCS>();
  if (l.Is({"EDT_D001_BillingID"})) return l.Make<CEditBox_BillingID>();
  if (l.Is({"EDT_D001_BillingIDPassword", "EDT_D030_BillingIDPassword_Popup"}))
    return l.Make<CEditBox_BillingIDPassword>();
  if (l.Is({"EDT_D030_JobOwnerName_Popup"})) return l.Make<CEditBox_JobOwnerName_Popup>();
  if (l.Is({"EDT_D030_AccountID_Popup"})) return l.Make<CEditBox_AccountID_Popup>();
  if (l.Is({"EDT_D030_BillingID_Popup"})) return l.Make<CEditBox_BillingID_Popup>();
  if (l.Is({"BTN_D030_OK"})) return l.Button<CButton_EnterUserDetailsOk>();
  if (l.Is({"BTN_D001_Defaults"})) return l.Button<CButton_DefaultAccounting>();
  return nullptr;
}

CCtrlBase* D002_SecurePrint(const Lookup& l) {
  // D092 is left out of this list because its user ID box needs another class in the next row. The
  // passcode row below does join D092 with D002, so the grouping has to be checked for each
  // control, not for each screen.
  if (l.Is({"EDT_D002_SecurePrintUserID", "EDT_D003_SecurePrintUserID",
            "EDT_D093_SecurePrintUserID"}))
    return l.Make<CEditBox_SecurePrintUserID>();
  if (l.Is({"EDT_D092_SecurePrintUserID"})) return l.Make<CEditBox_PrivateMailboxUserID>();
  if (l.Is({"EDT_D002_SecurePrintPasscode", "EDT_D092_SecurePrintPasscode"}))
    return l.Make<CEditBox_SecurePrintPasscode>();
  if (l.Is({"EDT_D002_RetrieveDocName", "EDT_D003_RetrieveDocName", "EDT_D004_RetrieveDocName",
            "EDT_D005_RetrieveDocName", "EDT_D092_RetrieveDocName", "EDT_D093_RetrieveDocName"}))
    return l.Make<CEditBoxMBCS_DocName>();
  // The mailbox number is a whole-number box and receives the scale 1; the password next to it is
  // a text box and takes no extra value.
  if (l.Is({"EDT_D005_MailboxNumber"})) return l.Value<CEditBox_MailBoxNumber>();
  if (l.Is({"EDT_D005_MailboxPassword"})) return l.Make<CEditBoxSBCS>();
  return nullptr;
}

CCtrlBase* PaperSummary(const Lookup& l) {
  // One class serves the paper summary of three screens. Table 3 answers them, so the tables for
  // D007 and T003 further down do not list these names.
  if (l.Is({"EDT_D007_PaperSummary", "EDT_D009_PaperSummary", "EDT_T003_PaperSummary"}))
    return l.Make<CEditBox_PaperSummary>();
  return nullptr;
}

CCtrlBase* D008_SeparatorsCovers(const Lookup& l) {
  if (l.Is({"EDT_D008_SeparatorLocations"})) return l.Make<CEditBox_SeparatorLocations>();
  // The flag is true for these trays, as it is for the input bins of T016_TrayOutput and
  // D066_AdvancedTraySelection. The rows of D060_TransparencySeparators pass false to the same
  // class, so a new tray row has to choose deliberately.
  if (l.Is({"CMB_D008_FrontCoverTray", "CMB_D008_BackCoverTray", "CMB_D008_SeparatorTray"}))
    return l.Make<CComboBox_InputBinAndPaperInfo>(true);
  return nullptr;
}

CCtrlBase* D010_MixedSizeSettings(const Lookup& l) {
  // The suffix 3 is particular to this text; the information text below uses 0 like the other
  // suffix rows.
  if (l.Is({"TXT_D010_MixPageSize"})) return l.Text<CStaticText_MixPageSize>(3);
  if (l.Is({"TXT_D010_MixSizeInfo"})) return l.Text<CStaticText_MixPageInfo>(0);
  if (l.Is({"BMP_D010_MixBitmap"})) {
    // The pattern is asked first: a second pattern wins over the language.
    if (Setting(l.data, "pfsst_MixSizeSettingPattern") == "Second")
      return l.Make<CBitmapCtrl_MixBitmap_Second>();
    // Reached only when the pattern is not the second one. If the language cannot be read, Setting
    // returns an empty text, the comparison fails, and the general picture below is built.
    if (Setting(l.data, "PDLKind") == "PLW") return l.Make<CBitmapCtrl_MixBitmap_PLW>();
    // The general picture is kept in a variable because its code table has to be loaded after
    // construction and before the control is handed out. The two variants above are returned
    // without this step.
    auto* mix = new CBitmapCtrl_MixBitmap(l.owner, l.data, l.dialog, l.name);
    mix->LoadCodeTable();
    return mix;
  }
  return nullptr;
}

CCtrlBase* D016_BookletCreation(const Lookup& l) {
  // D016 and D025 share the sheets, divide and finishing classes but have separate classes for the
  // unit choice and the unit text. Merging those rows would give one screen the other's unit
  // control. Their pictures and margin widths are served by tables 31 and 32.
  if (l.Is({"EDT_D016_SheetsPerSubsets", "EDT_D025_SheetsPerSubsets"}))
    return l.Value<CEditBox_SheetsPerSubsets>();
  if (l.Is({"RBN_D016_Units"})) return l.Make<CRadioButtons_BookletCreationUnits>();
  if (l.Is({"RBN_D025_Units"})) return l.Make<CRadioButtons_BookletFinishingUnits>();
  if (l.Is({"TXT_D025_CenterMarginsUnit"})) return l.Text<CStaticText_BookletFinishingUnits>(0);
  if (l.Is({"RBN_D016_Divide", "RBN_D025_Divide"})) return l.Make<CRadioButtons_Divide>();
  if (l.Is({"RBN_D016_BookletFinishing", "RBN_D025_BookletFinishing"}))
    return l.Make<CRadioButtons_BookletFinishing>();
  if (l.Is({"TXT_D016_CenterMarginsUnit"})) return l.Text<CStaticText_BookletCreationUnits>(0);
  return nullptr;
}

CCtrlBase* D023_Density(const Lookup& l) {
  // The three density boxes differ only in the name they are given, so that name is all the
  // control has to find its setting. The same class also serves brightness, lightness, contrast
  // and saturation boxes in other tables.
  if (l.Is({"BMP_D023_INDICATOR"})) return l.Make<CBitmapCtrl_Indicator>();
  if (l.Is({"SPN_D023_LowDensity", "SPN_D023_MiddleDensity", "SPN_D023_HighDensity"}))
    return l.Make<CSpinEditBox_Density>();
  return nullptr;
}

CCtrlBase* D024_PrintPosition(const Lookup& l) {
  // Shifts are stored in tenths and shown with one digit: a stored 35 appears as 3.5. The unit
  // text and unit choice have classes of their own here instead of CStaticText_Units and
  // CRadioButtons_Units.
  if (l.Is({"SPN_D024_LeftRightShift", "SPN_D024_UpDownShift"}))
    return l.Decimal<CSpinEditBox_Decimal>(1, 10, kUnitDependent);
  if (l.Is({"TXT_D024_LeftRightShift", "TXT_D024_UpDownShift"}))
    return l.Text<CStaticText_PrintPositionUnits>(0);
  if (l.Is({"RBN_D024_Units"})) return l.Make<CRadioButtons_PrintPositionUnits>();
  // One defaults button class serves C006, D024 and T005. The T005 name is answered here, at table
  // 8, before T005_Graphics is asked.
  if (l.Is({"BTN_C006_Defaults", "BTN_D024_Defaults", "BTN_T005_Defaults"}))
    return l.Button<CButton_PrintPosition_Default>();
  return nullptr;
}

CCtrlBase* D027_EMailJobConfirmation(const Lookup& l) {
  if (l.Is({"EDT_D027_EMailAddress"})) return l.Make<CEditBox_EmailAddress>();
  if (l.Is({"BTN_D027_OK"})) return l.Button<CButton_EmailAddressOk>();
  return nullptr;
}

CCtrlBase* D028_MarginShift(const Lookup& l) {
  // The scale is 10 as for the print position, but no fraction digit is shown: a stored 120 stands
  // for 12. Raising the places changes the display only; the stored tenths stay as they are.
  if (l.Is({"SPN_D028_MarginShiftSide1", "SPN_D028_MarginShiftSide2"}))
    return l.Decimal<CSpinEditBox_Decimal>(0, 10, kUnitDependent);
  if (l.Is({"TXT_D028_MarginShiftSide1_Units", "TXT_D028_MarginShiftSide2_Units"}))
    return l.Text<CStaticText_Units>(0);
  if (l.Is({"RBN_D028_Units"})) return l.Make<CRadioButtons_Units>();
  return nullptr;
}

CCtrlBase* D029_About(const Lookup& l) {
  // There is no name test here, so the function is asked for every name that the ten tables before
  // it did not serve. It has to answer null for a foreign name, because any control it returns
  // ends the look-up.
  return CreateAboutControl(l.owner, l.data, l.dialog, l.name, l.templateName);
}

CCtrlBase* D032_InstallableOptions(const Lookup& l) {
  if (l.Is({"LST_D032_InstallableOptionList"})) return l.Make<CListBox_OptionList>();
  // The ST_ prefix, where other texts use TXT_, has no effect: prefixes are part of the compared
  // name and never select the kind of control. The class is named by the row alone.
  if (l.Is({"ST_D032_ProductName"})) return l.Make<CStaticText_ProductName>(l.templateName);
  if (l.Is({"CMB_D032_SettingsToChange"})) return l.Make<CComboBox_SettingsToChange>();
  if (l.Is({"BTN_D032_OptionsDefault"})) return l.Button<CButton_DefaultOptions>();
  return nullptr;
}

// --- 13 to 24 ------------------------------------------------------------------------------

/// The tabs' printer-status button.
CCtrlBase* PrinterStatus(const Lookup& l) {
  // Shared by the printer-status rows of T003, T013 and T016. A null from Create counts as "not
  // served", so the look-up would go on to the later tables and then to the layout type.
  return CButton_PrinterStatus::Create(l.owner, l.data, l.dialog, l.name, l.templateName);
}

/// A control of the paper/output tab's own classes.
CCtrlBase* PaperOutput(const Lookup& l) {
  // The callers test the name first, so the paper-output factory sees only names listed in
  // T003_PaperOutput and T019_General. A new control of that factory also needs a row in one of
  // the tables.
  return CreatePaperOutputControl(l.owner, l.data, l.dialog, l.name, l.templateName);
}

CCtrlBase* T003_PaperOutput(const Lookup& l) {
  // Rows that end in PaperOutput only admit the name; CreatePaperOutputControl then compares it
  // again and picks the class. Both places must agree on the spelling, or the name falls through
  // to the layout type.
  if (l.Is({"EDT_T003_FinishingSummary"})) return l.Make<CEditBox_FinishingSummary>();
  if (l.Is({"BTN_T003_InvokeEWS"})) return PrinterStatus(l);
  if (l.Is({"BTN_T003_LoadSetting"})) return PaperOutput(l);
  // The second text names the summary edit that goes with this button. EDT_T003_PaperSummary
  // itself is built by the PaperSummary table, so renaming that control means changing both
  // places.
  if (l.Is({"BTN_T003_SelectPaper"}))
    return l.Summary<CButton_SelectPaper>("TAB_T003_PaperOutput", "EDT_T003_PaperSummary");
  if (l.Is({"BMP_T003_Corporation"})) return PaperOutput(l);
  if (l.Is({"BMP_T003_BidiLink"})) return PaperOutput(l);
  if (l.Is({"CMB_T003_OutputMethod"})) return PaperOutput(l);
  if (l.Is({"CMB_T003_OutputColor"})) return PaperOutput(l);
  if (l.Is({"BMP_T003_OutputColor"})) return PaperOutput(l);
  if (l.Is({"BMP_T003_Favorites"})) return l.Make<CBitmapCtrl_Favorites>();
  if (l.Is({"TXT_T003_Favorites"})) return l.Make<CStaticText_Favorites>(l.templateName);
  if (l.Is({"CMB_T003_SelectFavoriteName"})) return l.Make<CComboBox_SelectFavoriteName>();
  if (l.Is({"BTN_T003_SaveSetting"})) return l.Button<CButton_OpenSaveSetting>();
  if (l.Is({"BTN_T003_EditSetting"})) return l.Button<CButton_OpenEditSetting>();
  if (l.Is({"BMP_T003_SelectFinishingA"})) return PaperOutput(l);
  if (l.Is({"BMP_T003_SelectFinishingB"})) return PaperOutput(l);
  // The generic CButtonSummary is enough here, while the paper button above needs its own class.
  // Its summary control is the finishing edit from the first row of this table.
  if (l.Is({"BTN_T003_SelectFinishing"}))
    return l.Summary<CButtonSummary>("TAB_T003_PaperOutput", "EDT_T003_FinishingSummary");
  if (l.Is({"BTN_PaperOutputDefaults"})) return PaperOutput(l);
  if (l.Is({"BTN_T003_JobTypeSetup"})) return PaperOutput(l);
  return nullptr;
}

CCtrlBase* T005_Graphics(const Lookup& l) {
  if (l.Is({"EDT_T005_ImageShiftSummary"})) return l.Make<CEditBox_ImageShiftSummary>();
  // The rows also carry T020 and T017 names. The zoom value boxes of T020 and T005 have different
  // classes although both are whole-number boxes with scale 1, so the two rows cannot be joined.
  if (l.Is({"CHK_T020_ApplicationZoom"})) return l.Make<CCheckBox_AppZoom>();
  if (l.Is({"EDT_T020_SpecifyZoomValue"})) return l.Value<CEditBox_AppZoom>();
  if (l.Is({"SPN_T005_Brightness"})) return l.Make<CSpinEditBox_Density>();
  if (l.Is({"EDT_T005_AppZoomValue"})) return l.Value<CEditBox_AppZoomValue>();
  // The slider and the edit box above it stand for the same screen value by name, but only the
  // edit box receives a scale; the slider is built with the four standard arguments.
  if (l.Is({"SLD_T005_AppZoomValue"})) return l.Make<CSliderCtrl_AppZoomValue>();
  if (l.Is({"CHK_T005_TonerSave"})) return l.Make<CCheckBox_TonerSave>();
  if (l.Is({"CMB_T005_TonerSave"})) return l.Make<CComboBox_TonerSave>();
  if (l.Is({"LST_T017_DualColorHue"})) return l.Make<CListBox_DualColorHue>();
  return nullptr;
}

CCtrlBase* T006_LayoutWatermark(const Lookup& l) {
  if (l.Is({"CMB_T006_ImageOrder"})) return l.Make<CComboBox_ImageOrder>();
  if (l.Is({"BMP_T006_BookletFinishingBitmap"})) return l.Make<CBitmapCtrl_NupBooklet>();
  if (l.Is({"EDT_T006_Watermark"})) return l.Make<CEditBox_WatermarkSummary>();
  // The summary text has to equal the name in the CEditBox_WatermarkSummary row above, because the
  // string is the only link between button and edit that this table sets up.
  if (l.Is({"BTN_T006_Watermark"}))
    return l.Summary<CButtonSummary>("TAB_T006_LayoutWatermark", "EDT_T006_Watermark");
  if (l.Is({"RBN_T006_PageLayout"})) return l.Make<CRadioButtons_PageLayout>();
  if (l.Is({"BTN_T006_Defaults"})) return l.Button<CButton_DefaultLayoutWatermark>();
  if (l.Is({"BTN_T006_OpenBookletFinishing"})) return l.Button<CButton_OpenBookletFinishing>();
  return nullptr;
}

CCtrlBase* D018_SaveSetting(const Lookup& l) {
  // This early test keeps the favourite hook from being asked for names that do not belong to the
  // save and load dialogs. It also has to list every name handled below, since the last return
  // does no test of its own.
  if (!l.Is({"CMB_D018_SaveSettingName", "BTN_D018_DeleteSetting", "BTN_D019_DeleteSetting",
             "BTN_D018_SaveSetting", "CMB_D019_LoadSettingName"}))
    return nullptr;
  // Nothing without favourite information (or with one that holds none of the save and
  // load dialogs' parts): the later tables and the layout type decide.
  auto parts = GetCtrCreatorHooks().getFavoriteParts;
  // Both pointers start as null and are filled by the hook. They are used only after it has
  // reported success.
  CFavoriteRegInfo* regInfo = nullptr;
  CFavoriteUIInfo* uiInfo = nullptr;
  // The order matters: a null favoriteInfo or an unset hook ends the test before the hook is
  // called. The whole group depends on it, including the save button, although that button is
  // built without the two parts.
  if (l.favoriteInfo == nullptr || parts == nullptr || !parts(l.favoriteInfo, regInfo, uiInfo))
    return nullptr;
  if (l.Is({"CMB_D018_SaveSettingName"})) return l.Make<CEditComboBox_Favorite_PS>(regInfo, uiInfo);
  if (l.Is({"BTN_D018_DeleteSetting", "BTN_D019_DeleteSetting"}))
    return l.Make<CButton_DeleteSetting>(l.templateName, regInfo, uiInfo);
  if (l.Is({"BTN_D018_SaveSetting"})) return l.Button<CButton_FavoriteOk_PS>();
  // Only CMB_D019_LoadSettingName is left at this point. A name added to the list at the top
  // without a row of its own would end up here as a favourite combo box.
  return l.Make<CComboBox_Favorite_PS>(regInfo, uiInfo);
}

CCtrlBase* D022_ColorCorrection(const Lookup& l) {
  // The CMYK list uses the class named after RGB as well. Both are built with the same arguments
  // apart from the control name, so a change to the class affects both lists.
  if (l.Is({"CMB_D022_RGBColorCorrection", "CMB_D022_CMYKColorCorrection"}))
    return l.Make<CComboBox_RGBColorCorrection>();
  return nullptr;
}

CCtrlBase* D026_EditWatermark(const Lookup& l) {
  if (l.Is({"BTN_D026_wmOpenStampColor"})) return l.Button<CButton_OpenStampColor>();
  if (l.Is({"BTN_D026_wmOpenStampFont"})) return l.Button<CButton_OpenStampFont>();
  if (l.Is({"BTN_D026_wmOpenSelectBitmap"})) return l.Button<CButton_OpenSelectBitmap>();
  if (l.Is({"BMP_D026_wmPreviewBitmap"})) return l.Make<CBitmapCtrl_WatermarkPreview>();
  // The watermark offsets keep tenths in the stored value and show none of them: a stored 250 is
  // 25. The two directions share one class and differ only by name.
  if (l.Is({"SPN_D026_wmHorizontal", "SPN_D026_wmVertical"}))
    return l.Decimal<CSpinEditBox_Decimal>(0, 10, kUnitDependent);
  if (l.Is({"RBN_D026_wmPosition"})) return l.Make<CRadioButtons_WmPosition>();
  // Watermark name and watermark text are the same class, so behaviour added for one also applies
  // to the other unless the control looks at its own name.
  if (l.Is({"EDT_D026_wmName", "EDT_D026_wmText"})) return l.Make<CEditBox_WmName>();
  if (l.Is({"BTN_D026_Defaults"})) return l.Button<CButton_DefaultWatermark>();
  if (l.Is({"RBN_D026_wmUnits"})) return l.Make<CRadioButtons_Units>();
  return nullptr;
}

CCtrlBase* D038_DeviceConfiguration(const Lookup& l) {
  // The text is compared as it is spelled here. It can be changed only together with the same name
  // in the layout, or the button falls back to whatever its layout type gives.
  if (l.Is({"BTN_D038_GetPrinterInfomation"})) return l.Button<CButton_GetprinterInfomation>();
  if (l.Is({"RBN_D038_BiDirectionalCommunication"}))
    return l.Make<CRadioButtons_BiDirectionalCommunication>();
  if (l.Is({"EDT_D038_ADCResult"})) return l.Make<CEdit_ADCResult>();
  return nullptr;
}

CCtrlBase* T010_SpecialPages(const Lookup& l) {
  // D045_SpecialPages repeats these rows one for one with D045 names. A control added or given
  // another class here needs the same change there if both screens are to stay alike.
  if (l.Is({"LST_T010_SpecialPagesSummary"})) return l.Make<CListView_SP_Summary>();
  if (l.Is({"BTN_T010_SpecialPagesEdit"})) return l.Button<CButton_SP_Edit>();
  if (l.Is({"BTN_T010_SpecialPagesDelete"})) return l.Button<CButton_SP_Delete>();
  if (l.Is({"BTN_T010_SpecialPagesDeleteAll"})) return l.Button<CButton_SP_DeleteAll>();
  // The last value is the direction: 0 for the increase button and 1 for the decrease button. The
  // class is the same, so exchanging the two values would exchange the buttons' effect.
  if (l.Is({"BTN_T010_IncreasePageOrder"})) return l.Make<CButton_SP_Move>(l.templateName, 0);
  if (l.Is({"BTN_T010_DecreasePageOrder"})) return l.Make<CButton_SP_Move>(l.templateName, 1);
  if (l.Is({"BTN_T010_SpecialPagesUndo"})) return l.Button<CButton_SP_Undo>();
  if (l.Is({"BTN_T010_AddCovers"})) return l.Button<CButton_SP_AddCovers>();
  if (l.Is({"BTN_T010_AddInserts"})) return l.Button<CButton_SP_AddInserts>();
  if (l.Is({"BTN_T010_AddExceptions"})) return l.Button<CButton_SP_AddExceptions>();
  if (l.Is({"BMP_T010_AddCovers"})) return l.Make<CActionBitmap_Covers>();
  if (l.Is({"BMP_T010_AddInserts"})) return l.Make<CActionBitmap_Inserts>();
  if (l.Is({"BMP_T010_AddExceptions"})) return l.Make<CActionBitmap_Exceptions>();
  if (l.Is({"BTN_T010_SpecialPagesHelp"})) return l.Button<CButton_SP_Help>();
  return nullptr;
}

CCtrlBase* D035_AddCovers(const Lookup& l) {
  // The job setting reference uses the same summary class as the two paper summaries. The control
  // can tell them apart only by its name.
  if (l.Is({"EDT_D035_CoverPaperSummary", "EDT_D035_JobSettingReferenceSummary",
            "EDT_D035_BackCoverPaperSummary"}))
    return l.Make<CEditBox_SPPaperSummary>();
  // The front and back buttons differ only in the summary edit they name. Each string has to match
  // the edit listed in the first row, or the button is tied to the wrong summary.
  if (l.Is({"BTN_D035_CoverSelectPaper"}))
    return l.Summary<CButton_SPSelectPaper>("DLG_D035_AddCovers", "EDT_D035_CoverPaperSummary");
  if (l.Is({"BTN_D035_BackCoverSelectPaper"}))
    return l.Summary<CButton_SPSelectPaper>("DLG_D035_AddCovers", "EDT_D035_BackCoverPaperSummary");
  if (l.Is({"BTN_D035_Defaults"})) return l.Button<CButton_DefaultSPPaper>();
  if (l.Is({"CMB_D035_CoverOptions"})) return l.Make<CComboBox_CoverOptions>();
  return nullptr;
}

CCtrlBase* D036_AddInserts(const Lookup& l) {
  // The summary edit named in the select-paper row below is the first name of this list, so the
  // two strings have to change together.
  if (l.Is({"EDT_D036_InsertPaperSummary", "EDT_D036_JobSettingReferenceSummary"}))
    return l.Make<CEditBox_SPPaperSummary>();
  if (l.Is({"CMB_D036_InsertOptions"})) return l.Make<CComboBox_InsertOptions>();
  if (l.Is({"EDT_D036_InsertPages"})) return l.Make<CEditBox_Pages>();
  if (l.Is({"BTN_D036_InsertSelectPaper"}))  // keeps the screen's own template name
    return l.Make<CButton_SPSelectPaper>(l.templateName,
                                         std::string("EDT_D036_InsertPaperSummary"));
  // The OK button class is shared with D037_AddExceptions, and the defaults button class with
  // D035, D037 and D039. A change to either has to suit all those screens.
  if (l.Is({"BTN_D036_OK"})) return l.Button<CButton_AddSPPages>();
  if (l.Is({"BTN_D036_Defaults"})) return l.Button<CButton_DefaultSPPaper>();
  return nullptr;
}

CCtrlBase* D037_AddExceptions(const Lookup& l) {
  if (l.Is({"EDT_D037_ExceptionPaperSummary", "EDT_D037_JobSettingReferenceSummary"}))
    return l.Make<CEditBox_SPPaperSummary>();
  if (l.Is({"EDT_D037_ExceptionPages"})) return l.Make<CEditBox_Pages>();
  // Unlike the insert button of D036, this one fixes its template to the dialog's name, so the
  // template name the caller passes has no influence on it.
  if (l.Is({"BTN_D037_ExceptionSelectPaper"}))
    return l.Summary<CButton_SPSelectPaper>("DLG_D037_AddExceptions",
                                            "EDT_D037_ExceptionPaperSummary");
  // Picture and combo box for duplex both use the classes ending in NoChange. By layout type alone
  // they would be built as general classes, so these rows are what selects the special behaviour.
  if (l.Is({"BMP_D037_ExceptionDuplex"})) return l.Make<CSelectOptionBitmap_NoChange>();
  if (l.Is({"CMB_D037_ExceptionDuplex"})) return l.Make<CComboBox_NoChange>();
  if (l.Is({"BTN_D037_OK"})) return l.Button<CButton_AddSPPages>();
  if (l.Is({"BTN_D037_Defaults"})) return l.Button<CButton_DefaultSPPaper>();
  return nullptr;
}

CCtrlBase* T009_Color(const Lookup& l) {
  // T009 and T011 names are mixed in this table: the preview serves both screens, the two colour
  // lists belong to T009, and the defaults button to T011.
  if (l.Is({"BMP_T009_ImageTypePreview", "BMP_T011_ImageTypePreview"}))
    return l.Make<CBitmapCtrl_ImageTypePreview>();
  if (l.Is({"LST_T009_RGBColorCorrection", "LST_T009_CMYKColorCorrection"}))
    return l.Make<CListBox_GraphicsMode>();
  if (l.Is({"BTN_T011_Defaults"})) return l.Button<CButton_DefaultColor>();
  return nullptr;
}

// --- 25 to 36 ------------------------------------------------------------------------------

CCtrlBase* D007_AdvancedPaperSelection(const Lookup& l) {
  if (l.Is({"CMB_D007_PaperSize"})) return l.Make<CComboBox_PaperSize>();
  // The class takes the template name but no suffix, so the row uses Make instead of Text. The
  // same class gives the zoom texts of T013, D060, D061 and T016.
  if (l.Is({"TXT_D007_ZoomInfo"}))
    return l.Make<CStaticText_ZoomInfo_AdvancePaperSelection>(l.templateName);
  return nullptr;
}

CCtrlBase* D034_SpecifyPaperSize(const Lookup& l) {
  // Page sizes are stored in tenths with one digit shown, so a stored 2100 appears as 210.0. The
  // capitals in the unit names below belong to the key: a mixed-case spelling would not match.
  if (l.Is({"SPN_D034_CustomPageWidth", "SPN_D034_CustomPageLength"}))
    return l.Decimal<CSpinEditBox_Decimal>(1, 10, kUnitDependent);
  if (l.Is({"TXT_D034_UNITCUSTOMPAGEWIDTH", "TXT_D034_UNITCUSTOMPAGELENGTH"}))
    return l.Text<CStaticText_Units>(0);
  if (l.Is({"RBN_D034_CustomPageUnits"})) return l.Make<CRadioButtons_Units>();
  return nullptr;
}

CCtrlBase* D039_SPAdvancedPaperSelection(const Lookup& l) {
  // The names ending in 2nd are listed one by one because no suffix is ever cut off. Leaving one
  // out would send just that control to its layout type while its partner kept the special class.
  if (l.Is({"CMB_D039_SPPaperSize", "CMB_D039_SPPaperSize2nd", "CMB_D039_SPPaperColor",
            "CMB_D039_SPPaperColor2nd", "CMB_D039_SPPaperType", "CMB_D039_SPPaperType2nd"}))
    return l.Make<CComboBox_NoChange>();
  if (l.Is({"EDT_D039_SPPaperSummary", "EDT_D039_SPPaperSummary2nd"}))
    return l.Make<CEditBox_SPPaperSummary>();
  if (l.Is({"BTN_D039_Defaults", "BTN_D039_Defaults2nd"}))
    return l.Button<CButton_DefaultSPPaper>();
  return nullptr;
}

CCtrlBase* D040_SPSpecifyPaperSize(const Lookup& l) {
  // The same places and scale as in D034_SpecifyPaperSize, so a stored size means the same number
  // on both screens: 2970 is 297.0. Here each control also has a 2nd name, which must be listed
  // beside it.
  if (l.Is({"SPN_D040_CustomPageWidth", "SPN_D040_CustomPageWidth2nd", "SPN_D040_CustomPageLength",
            "SPN_D040_CustomPageLength2nd"}))
    return l.Decimal<CSpinEditBox_Decimal>(1, 10, kUnitDependent);
  if (l.Is({"TXT_D040_CustomPageWidth_Unit", "TXT_D040_CustomPageWidth_Unit2nd",
            "TXT_D040_CustomPageLength_Unit", "TXT_D040_CustomPageLength_Unit2nd"}))
    return l.Text<CStaticText_Units>(0);
  if (l.Is({"RBN_D040_CustomPageUnits", "RBN_D040_CustomPageUnits2nd"}))
    return l.Make<CRadioButtons_Units>();
  return nullptr;
}

CCtrlBase* D046_TabMarginShift(const Lookup& l) {
  // Value, unit choice and unit text all have classes of their own on this screen. Putting the
  // general unit classes in one row only would leave the three controls unmatched.
  if (l.Is({"SPN_D046_TabMarginShiftValue"}))
    return l.Decimal<CSpinEditBox_TabMarginShiftValue>(1, 10, kUnitDependent);
  if (l.Is({"RBN_D046_Units"})) return l.Make<CRadioButtons_TabMarginShiftUnits>();
  if (l.Is({"CMB_D046_TabMarginShift"})) return l.Make<CComboBox_TabMarginShift>();
  if (l.Is({"TXT_D046_TabMarginShiftUnit"})) return l.Text<CStaticText_TabMarginShiftUnitsText>(0);
  return nullptr;
}

CCtrlBase* D054_FontSetup(const Lookup& l) {
  // A single name is taken out so that it gets the font size class; other names pass straight
  // through to the next table.
  if (l.Is({"CMB_D054_FontSetupNotAppFontSize"})) return l.Make<CEditComboBox_FontSize>();
  return nullptr;
}

CCtrlBase* D016_BookletPicture(const Lookup& l) {
  // Holds the two D016 controls that table 6 does not name. The two tables share no name, so their
  // relative order makes no difference.
  if (l.Is({"BMP_D016_BookletFinishingBitmap"})) return l.Make<CBitmapCtrl_NupBooklet>();
  // The margin is stored in tenths and shown without a fraction digit, so 150 stands for 15. D025
  // uses the same class and values; D061 uses the plain decimal class with the same numbers.
  if (l.Is({"SPN_D016_CenterMarginWidth"}))
    return l.Decimal<CSpinEditBox_CenterMarginWidth>(0, 10, kUnitDependent);
  return nullptr;
}

CCtrlBase* D025_BookletPicture(const Lookup& l) {
  if (l.Is({"BMP_D025_BookletFinishingBitmap"})) return l.Make<CBitmapCtrl_NupBooklet>();
  if (l.Is({"SPN_D025_CenterMarginWidth"}))
    return l.Decimal<CSpinEditBox_CenterMarginWidth>(0, 10, kUnitDependent);
  return nullptr;
}

CCtrlBase* D045_SpecialPages(const Lookup& l) {
  // The counterpart of T010_SpecialPages, with the same classes and extra values in the same
  // order. Only the names differ, so both functions should be edited together.
  if (l.Is({"LST_D045_SpecialPagesSummary"})) return l.Make<CListView_SP_Summary>();
  if (l.Is({"BTN_D045_SpecialPagesEdit"})) return l.Button<CButton_SP_Edit>();
  if (l.Is({"BTN_D045_SpecialPagesDelete"})) return l.Button<CButton_SP_Delete>();
  if (l.Is({"BTN_D045_SpecialPagesDeleteAll"})) return l.Button<CButton_SP_DeleteAll>();
  if (l.Is({"BTN_D045_IncreasePageOrder"})) return l.Make<CButton_SP_Move>(l.templateName, 0);
  if (l.Is({"BTN_D045_DecreasePageOrder"})) return l.Make<CButton_SP_Move>(l.templateName, 1);
  if (l.Is({"BTN_D045_SpecialPagesUndo"})) return l.Button<CButton_SP_Undo>();
  if (l.Is({"BTN_D045_AddCovers"})) return l.Button<CButton_SP_AddCovers>();
  if (l.Is({"BTN_D045_AddInserts"})) return l.Button<CButton_SP_AddInserts>();
  if (l.Is({"BTN_D045_AddExceptions"})) return l.Button<CButton_SP_AddExceptions>();
  if (l.Is({"BMP_D045_AddCovers"})) return l.Make<CActionBitmap_Covers>();
  if (l.Is({"BMP_D045_AddInserts"})) return l.Make<CActionBitmap_Inserts>();
  if (l.Is({"BMP_D045_AddExceptions"})) return l.Make<CActionBitmap_Exceptions>();
  if (l.Is({"BTN_D045_SpecialPagesHelp"})) return l.Button<CButton_SP_Help>();
  return nullptr;
}

CCtrlBase* D047_BackgroundForm(const Lookup& l) {
  // The browse button serves D047, D053 and T014, which is why T014_WatermarkForm has no row for
  // it. The name boxes are split: D047 has its own class, while D053 shares
  // CEditBox_FormOverlayName with T014.
  if (l.Is({"BTN_D047_Browse", "BTN_D053_Browse", "BTN_T014_Browse"}))
    return l.Button<CButton_BrowseForm>();
  if (l.Is({"EDT_D047_FormName"})) return l.Make<CEditBox_FormName>();
  if (l.Is({"EDT_D053_FormOverlayName"})) return l.Make<CEditBox_FormOverlayName>();
  if (l.Is({"EDT_D047_Folder", "EDT_D053_Folder"})) return l.Make<CEditBox_FormFolder>();
  return nullptr;
}

CCtrlBase* D052_CustomForm(const Lookup& l) {
  // Form sizes use places 1 and scale 10, so a stored 2100 appears as 210.0. The spin box class is
  // special to this screen, but the unit text and unit choice are the general ones.
  if (l.Is({"SPN_D052_CustomFormWidth", "SPN_D052_CustomFormLength"}))
    return l.Decimal<CSpinEditBox_Decimal_CustomForm>(1, 10, kUnitDependent);
  if (l.Is({"TXT_D052_UNITCUSTOMFORMWIDTH", "TXT_D052_UNITCUSTOMFORMLENGTH"}))
    return l.Text<CStaticText_Units>(0);
  if (l.Is({"TXT_D052_CustomFormSizeInfo"})) return l.Text<CStaticText_FormSizeInfo>(0);
  if (l.Is({"RBN_D052_CustomFormUnits"})) return l.Make<CRadioButtons_Units>();
  if (l.Is({"LST_D052_CustomFormListView"})) return l.Make<CListView_FormList>();
  if (l.Is({"BTN_D052_SaveCustomForm"})) return l.Button<CButton_SaveCustomForm>();
  if (l.Is({"BTN_D052_DeleteCustomForm"})) return l.Button<CButton_DeleteCustomForm>();
  if (l.Is({"TXT_D052_CustomFormInfo"})) return l.Text<CStaticText_FormInfo>(0);
  // OK and Cancel have rows because this screen gives both a class of their own; without them, a
  // push button layout type would build a plain CButton.
  if (l.Is({"BTN_D052_OK"})) return l.Button<CButton_CustomFormOK>();
  if (l.Is({"BTN_D052_Cancel"})) return l.Button<CButton_CustomFormCancel>();
  if (l.Is({"CHK_D052_AddCustomForm"})) return l.Make<CCheckBox_AddCustomForm>();
  if (l.Is({"CHK_D052_ShareCustomForm"})) return l.Make<CCheckBox_ShareCustomForm>();
  if (l.Is({"EDT_D052_CustomFormName"})) return l.Make<CEditBox_CustomFormName>();
  if (l.Is({"BMP_D052_CustomFormPreview"})) return l.Make<CBitmapCtrl_CustomFormPreview>();
  return nullptr;
}

CCtrlBase* D056_HeaderFooter(const Lookup& l) {
  if (l.Is({"LST_D056_HFPrintedItems"})) return l.Make<CListBox_HFPrintedItems>();
  if (l.Is({"CMB_D056_HFFont"})) return l.Make<CComboBox_HFFont>();
  if (l.Is({"CMB_D056_HFFontSize"})) return l.Make<CEditComboBox_HFFontSize>();
  // Bold and italic come from one class with equal arguments except for the name, so the control
  // must use its name to know which attribute it stands for.
  if (l.Is({"CHK_D056_HFFontBold", "CHK_D056_HFFontItalic"}))
    return l.Make<CCheckBox_HFFontBoldItalic>();
  if (l.Is({"CMB_D056_HFFontColor"})) return l.Make<CComboBox_HFFontColor>();
  return nullptr;
}

// --- 37 to 48 ------------------------------------------------------------------------------

CCtrlBase* C002_ProFileSettings(const Lookup& l) {
  // Mixed and capital spellings stand side by side in these names. The comparison keeps case, so
  // each string has to be copied exactly from the layout.
  if (l.Is({"BTN_C002_Pro_BrowseMonitor", "BTN_C002_InputImage"}))
    return l.Button<CButton_BrowseProFile>();
  if (l.Is({"CMB_C002_PRO_MONITOR", "CMB_C002_PRO_INPUTIMAGE"})) return l.Make<CComboBox_ProFile>();
  if (l.Is({"RBN_C002_ProFileSettings"})) return l.Make<CRadioButtons_ProFileSettings>();
  if (l.Is({"BTN_C002_Defaults"})) return l.Button<CButton_DefaultProFile>();
  return nullptr;
}

CCtrlBase* D049_ImageSettings(const Lookup& l) {
  if (l.Is({"BMP_D049_ImageSettingsPreview"})) return l.Make<CBitmapCtrl_ImageSettingsPreview>();
  if (l.Is({"SPN_D049_Lightness", "SPN_D049_Contrast", "SPN_D049_Saturation"}))
    return l.Make<CSpinEditBox_Density>();
  // This row also serves pictures of T009 and T017. T017_ImageSettings therefore lists no
  // lightness or contrast picture, and removing a T017 name here would leave it without a special
  // class.
  if (l.Is({"BMP_D049_Lightness", "BMP_D049_Contrast", "BMP_D049_Saturation", "BMP_T009_Brightness",
            "BMP_T017_Lightness", "BMP_T017_Contrast"}))
    return l.Make<CBitmapCtrl_Lightness>();
  return nullptr;
}

CCtrlBase* D048_EditSetting(const Lookup& l) {
  // The dialog's favourite information, kept as it comes (null on other screens).
  auto* favorites = static_cast<CFavoriteDataCache*>(l.favoriteInfo);
  // The cast from void* checks nothing: a caller that passes favoriteInfo with one of these names
  // must pass a CFavoriteDataCache. Null does not stop these rows, unlike in D018_SaveSetting; the
  // controls are built and receive the null pointer.
  if (l.Is({"BTN_D048_FavoriteFileRead"}))
    return l.Make<CButton_FavoriteFileRead>(l.templateName, favorites);
  if (l.Is({"BTN_D048_FavoriteFileSave"}))
    return l.Make<CButton_OpenFavoriteFileSave>(l.templateName, favorites);
  // Lists, edits and the tree take the cache alone, whereas the buttons take the template name
  // before it. The order of the extra values has to follow the constructor of the class.
  if (l.Is({"LST_D048_FavoriteList"})) return l.Make<CListBox_FavoriteList>(favorites);
  if (l.Is({"EDT_D048_FavoriteNameEdit"})) return l.Make<CEditBox_SettingName>(favorites);
  if (l.Is({"EDT_D048_FavoriteCommentEdit"})) return l.Make<CEditBox_CommentEdit>(favorites);
  if (l.Is({"BTN_D048_FavoriteUp"})) return l.Make<CButton_FavoriteUp>(l.templateName, favorites);
  if (l.Is({"BTN_D048_FavoriteDown"}))
    return l.Make<CButton_FavoriteDown>(l.templateName, favorites);
  if (l.Is({"BTN_D048_FavoriteDelete"}))
    return l.Make<CButton_FavoriteDelete>(l.templateName, favorites);
  if (l.Is({"TV_D048_FavoriteTreeView"})) return l.Make<CTreeView_Favorite>(favorites);
  return nullptr;
}

CCtrlBase* D058_SaveSetting(const Lookup& l) {
  // These save controls are built without favourite information, so they are served even when the
  // caller passes null. The D018 names in table 16 depend on it.
  if (l.Is({"CMB_D058_SaveSettingName"})) return l.Make<CEditComboBox_Favoriate_PCLPLW>();
  if (l.Is({"EDT_D058_FavoriteCommentSave"})) return l.Make<CEditBox_CommentSave>();
  return nullptr;
}

CCtrlBase* D059_TrimmerSquareFold(const Lookup& l) {
  if (l.Is({"CHK_D059_BookletTrim"})) return l.Make<CCheckBox_TrimWidth>();
  // The trim width is stored in tenths and shown with one digit: 32 appears as 3.2. D014_Folding
  // and D061_PosterBooklet use the same class with the same values.
  if (l.Is({"SPN_D059_TrimWidth"})) return l.Decimal<CSpinEditBox_TrimWidth>(1, 10, kUnitDependent);
  if (l.Is({"TXT_D059_DisplayTrimWidth"})) return l.Text<CStaticText_DisplayTrimWidth>(0);
  if (l.Is({"TXT_D059_UnitTrimWidth"})) return l.Text<CStaticText_Units>(0);
  if (l.Is({"RBN_D059_Units"})) return l.Make<CRadioButtons_Units>();
  return nullptr;
}

CCtrlBase* T013_Basic(const Lookup& l) {
  // Names with an added suffix have rows and classes of their own, here and for the copies box.
  // Since the whole name is compared, neither row can catch the other's name and their order is
  // free.
  if (l.Is({"CMB_T013_SelectFavoriteName"})) return l.Make<CComboBox_SelectFavoriteName>();
  if (l.Is({"CMB_T013_SelectFavoriteName_Kestro"}))
    return l.Make<CComboBox_SelectFavoriteName_Kestro>();
  if (l.Is({"CMB_T013_ImageOrder"})) return l.Make<CIconicComboBox_ImageOrder>();
  if (l.Is({"BTN_T013_InvokeEWS"})) return PrinterStatus(l);
  // The zoom text of D060 and D061 is served here, at table 42, which is why their own tables
  // further down do not list it.
  if (l.Is({"TXT_T013_PaperSizeZoomInfo", "TXT_D060_PaperSizeZoomInfo",
            "TXT_D061_PaperSizeZoomInfo"}))
    return l.Make<CStaticText_ZoomInfo_AdvancePaperSelection>(l.templateName);
  if (l.Is({"BTN_T013_Defaults", "BTN_GeneralDefaults"}))
    return l.Button<CButton_DefaultPaperOutput>();
  if (l.Is({"BMP_T013_FinishingBitmap"})) return l.Make<CFinishingBitmap>();
  if (l.Is({"CHK_T013_ApplicationZoom"})) return l.Make<CCheckBox_ApplicationZoom>();
  if (l.Is({"CMB_T013_PaperSize", "CMB_T013_OutputPaperSize"}))
    return l.Make<CComboBox_PaperSizePLW>();
  if (l.Is({"EDT_T013_SpecifyZoomValue"})) return l.Make<CEditBox_ApplicationZoom>();
  if (l.Is({"BTN_T013_JobTypeSetup"})) return l.Button<CButton_JobType>();
  if (l.Is({"CMB_T013_JobType"})) return l.Make<CComboBox_JobType>();
  if (l.Is({"SPN_T013_Copies"})) return l.Make<CSpinEditBox_Copies>();
  if (l.Is({"SPN_T013_Copies_Kestro"})) return l.Make<CSpinEditBox_Copies_Kestro>();
  if (l.Is({"CMB_T013_Booklet"})) return l.Make<CComboBox_Booklet>();
  // The row for the booklet icon is needed for its class; its two numbers are the same 8 and 8
  // that a click icon gets by layout type.
  if (l.Is({"CLI_T013_BOOKLET"})) return l.Make<CClickIconCtrl_Booklet>(8, 8);
  // This is the general click icon, but with 9 and 9. Without the row the layout type would build
  // the same class with 8 and 8, so the numbers are the reason for the row.
  if (l.Is({"CLI_T013_COLORMODE"})) return l.Make<CClickIconCtrl>(9, 9);
  if (l.Is({"CMB_T013_DualColorHue"})) return l.Make<CIconicComboBox_DualColorHue>();
  return nullptr;
}

CCtrlBase* T014_WatermarkForm(const Lookup& l) {
  // New, edit and delete are buttons here. CreateNamedMenuEntry has menu actions for the same
  // three operations by name, in separate classes, so a change to the buttons does not reach the
  // menu.
  if (l.Is({"BTN_T014_NewWatermark"})) return l.Button<CButton_NewWM>();
  if (l.Is({"BTN_T014_EditWatermark"})) return l.Button<CButton_EditWM>();
  if (l.Is({"BTN_T014_DeleteWatermark"})) return l.Button<CButton_DelWM>();
  if (l.Is({"BTN_T014_Defaults"})) return l.Button<CButton_DefaultT014>();
  if (l.Is({"LST_T014_Watermark"})) return l.Make<CListBox_WaterMark>();
  if (l.Is({"BMP_T014_wmPreviewBitmap"})) return l.Make<CBitmapCtrl_WatermarkPreview>();
  if (l.Is({"EDT_T014_FormOverlayName"})) return l.Make<CEditBox_FormOverlayName>();
  if (l.Is({"BTN_T014_RegisterForm"})) return l.Button<CButton_OpenRegisterForm>();
  if (l.Is({"BTN_T014_OpenQuillmarkSettings"})) return l.Button<CButton_OpenQuillmarkSettings>();
  return nullptr;
}

CCtrlBase* T016_TrayOutput(const Lookup& l) {
  // Many rows repeat those of T013_Basic with T016 names: favourites, printer status, zoom text,
  // finishing picture and the two click icons. The number pairs for the icons are also the same, 8
  // and 8 for the booklet and 9 and 9 for the colour mode.
  if (l.Is({"CMB_T016_SelectFavoriteName_Kestro"}))
    return l.Make<CComboBox_SelectFavoriteName_Kestro>();
  if (l.Is({"BTN_T016_InvokeEWS"})) return PrinterStatus(l);
  if (l.Is({"TXT_T016_PaperSizeZoomInfo"}))
    return l.Make<CStaticText_ZoomInfo_AdvancePaperSelection>(l.templateName);
  if (l.Is({"CMB_T016_InputBin"})) return l.Make<CComboBox_InputBinAndPaperInfo>(true);
  if (l.Is({"BMP_T016_FinishingBitmap"})) return l.Make<CFinishingBitmap>();
  // This text class takes the template name without a suffix, so it is built with Make and not
  // with Text.
  if (l.Is({"TXT_T016_OutputBin"})) return l.Make<CStaticText_OutputBin>(l.templateName);
  if (l.Is({"BTN_T016_OpenStapleOrPunch"})) return l.Button<CButton_DOT>();
  if (l.Is({"CLI_T016_BOOKLET"})) return l.Make<CClickIconCtrl_Booklet>(8, 8);
  if (l.Is({"CLI_T016_COLORMODE"})) return l.Make<CClickIconCtrl>(9, 9);
  return nullptr;
}

CCtrlBase* D066_AdvancedTraySelection(const Lookup& l) {
  if (l.Is({"CMB_D066_InputBin"})) return l.Make<CComboBox_InputBinAndPaperInfo>(true);
  return nullptr;
}

CCtrlBase* D014_Folding(const Lookup& l) {
  // The trim box and the size text use the same classes as D061_PosterBooklet, so a change to
  // either class shows on both screens.
  if (l.Is({"SPN_D014_TrimWidth"})) return l.Decimal<CSpinEditBox_TrimWidth>(1, 10, kUnitDependent);
  if (l.Is({"TXT_D014_TrimmingSize"})) return l.Text<CStaticText_TrimmingSize>(0);
  if (l.Is({"TXT_D014_UnitTrimWidth"})) return l.Text<CStaticText_Units>(0);
  if (l.Is({"RBN_D014_Units"})) return l.Make<CRadioButtons_Units>();
  if (l.Is({"RBN_D014_FoldingType"})) return l.Make<CRadioButtons_FoldingType>();
  // The four titles share one class and the same template argument. Their names are what tells the
  // control which folding title it is.
  if (l.Is({"TXT_D014_BIFOLDSINGLETITLE", "TXT_D014_BIFOLDMULTIPLETITLE",
            "TXT_D014_CTRIFOLDSINGLETITLE", "TXT_D014_ZTRIFOLDSINGLETITLE"}))
    return l.Make<CStaticTextTitle_FoldingType>(l.templateName);
  return nullptr;
}

CCtrlBase* T012_Fax(const Lookup& l) {
  if (l.Is({"BTN_T012_FaxExeTool"})) return l.Button<CButton_FaxExeTool>();
  if (l.Is({"EDT_T012_SenderName"})) {
    // Only one exact value of the device option selects the special sender box. Any other value,
    // and an option that cannot be read, gives the plain single-byte text box.
    if (Setting(l.data, "pfsst_DevicePF") == "Tolvar") return l.Make<CEditBox_SenderName>();
    return l.Make<CEditBoxSBCS>();
  }
  return nullptr;
}

CCtrlBase* T017_ImageSettings(const Lookup& l) {
  // The other T017 controls are found earlier: the hue list in T005_Graphics and the lightness and
  // contrast pictures in D049_ImageSettings. This table only has to name what those leave over.
  if (l.Is({"BMP_T017_ImageSettingsPreview"})) return l.Make<CBitmapCtrl_ImageSettingsPreview>();
  if (l.Is({"SPN_T017_Lightness", "SPN_T017_Contrast", "SPN_T017_Saturation"}))
    return l.Make<CSpinEditBox_Density>();
  if (l.Is({"LST_T017_ImageType"})) return l.Make<CListBox_ImageType>();
  return nullptr;
}

// --- 49 to 59 ------------------------------------------------------------------------------

CCtrlBase* D061_PosterBooklet(const Lookup& l) {
  if (l.Is({"TXT_D061_CenterMarginInfo"})) return l.Text<CStaticText_CenterMarginInfo>(0);
  // Two tenths-based boxes with different display: a stored 125 stands for 12.5 in both, but the
  // centre margin shows no fraction digit, while the trim width below shows one.
  if (l.Is({"SPN_D061_CenterMarginWidth"}))
    return l.Decimal<CSpinEditBox_Decimal>(0, 10, kUnitDependent);
  if (l.Is({"SPN_D061_TrimWidth"})) return l.Decimal<CSpinEditBox_TrimWidth>(1, 10, kUnitDependent);
  if (l.Is({"TXT_D061_TrimmingSize"})) return l.Text<CStaticText_TrimmingSize>(0);
  if (l.Is({"TXT_D061_UnitTrimWidth", "TXT_D061_CenterMarginsUnit"}))
    return l.Text<CStaticText_Units>(0);
  if (l.Is({"RBN_D061_Units"})) return l.Make<CRadioButtons_Units>();
  if (l.Is({"BMP_D061_FinishingBitmap"})) return l.Make<CFinishingBitmap>();
  if (l.Is({"RBN_D061_PageLayout"})) return l.Make<CRadioButtons_PageLayoutPLW>();
  if (l.Is({"CMB_D061_PosterMode"})) return l.Make<CIconicComboBox_PosterMode>();
  if (l.Is({"RBN_D061_Divide"})) return l.Make<CRadioButtons_Divide>();
  // A spin box that takes no extra value, unlike the sheets edit boxes of D016 and D025, which are
  // whole-number boxes with scale 1.
  if (l.Is({"SPN_D061_SheetsPerSubsets"})) return l.Make<CSpinEditBox_SheetsPerSubsets>();
  return nullptr;
}

CCtrlBase* D060_TransparencySeparators(const Lookup& l) {
  if (l.Is({"BMP_D060_FinishingBitmap"})) return l.Make<CFinishingBitmap>();
  // The flag is false here, in contrast to the other tables that use this class. The D009 tray is
  // served together with the D060 one, so both get the same behaviour.
  if (l.Is({"CMB_D060_OHPPaperTray", "CMB_D009_OHPPaperTray"}))
    return l.Make<CComboBox_InputBinAndPaperInfo>(false);
  return nullptr;
}

CCtrlBase* D071_Margins(const Lookup& l) {
  // Each edge has its own class, though places, scale and unit handling are equal. A stored 42
  // appears as 4.2 on each of them; a change to the scale has to be made in all four rows.
  if (l.Is({"SPN_D071_MarginsEntry_Left"}))
    return l.Decimal<CSpinEditBox_MarginLeft>(1, 10, kUnitDependent);
  if (l.Is({"SPN_D071_MarginsEntry_Right"}))
    return l.Decimal<CSpinEditBox_MarginRight>(1, 10, kUnitDependent);
  if (l.Is({"SPN_D071_MarginsEntry_Top"}))
    return l.Decimal<CSpinEditBox_MarginTop>(1, 10, kUnitDependent);
  if (l.Is({"SPN_D071_MarginsEntry_Bottom"}))
    return l.Decimal<CSpinEditBox_MarginBottom>(1, 10, kUnitDependent);
  if (l.Is({"TXT_D071_UnitMargins_Left", "TXT_D071_UnitMargins_Right", "TXT_D071_UnitMargins_Top",
            "TXT_D071_UnitMargins_Bottom"}))
    return l.Text<CStaticText_Units>(0);
  if (l.Is({"RBN_D071_Units"})) return l.Make<CRadioButtons_Units>();
  if (l.Is({"LST_D071_MarginsEntryList"})) return l.Make<CListBox_MarginsEntry>();
  if (l.Is({"CMB_D071_MarginsPaperSize"})) return l.Make<CComboBox_MarginsPaperSize>();
  return nullptr;
}

CCtrlBase* T001_Configuration(const Lookup& l) {
  // One class shows three different information texts and is built with the same suffix for each,
  // so the name decides which text is meant.
  if (l.Is(
          {"TXT_T001_BiDiSetupInfo", "TXT_T001_InstallableOptionsInfo", "TXT_T001_AccountingInfo"}))
    return l.Text<CStaticText_Info>(0);
  return nullptr;
}

CCtrlBase* D074_Scale(const Lookup& l) {
  // Scales are stored in hundredths with two digits: 9750 appears as 97.50. The fixed-places flag
  // separates these boxes from the length boxes, whose last argument is kUnitDependent.
  if (l.Is({"SPN_D074_ScaleVertical", "SPN_D074_ScaleHorizontal"}))
    return l.Decimal<CSpinEditBox_Decimal>(2, 100, kFixedPlaces);
  return nullptr;
}

CCtrlBase* D075_EnterURL(const Lookup& l) {
  // Box and OK button are each given a special class, in the same pairing as the address controls
  // of D027_EMailJobConfirmation.
  if (l.Is({"EDT_D075_SpecifyURL"})) return l.Make<CEditBox_URL>();
  if (l.Is({"BTN_D075_OK"})) return l.Button<CButton_URLOk>();
  return nullptr;
}

CCtrlBase* D091_Envowiz(const Lookup& l) {
  // The three navigation buttons are separate classes, not one class with a direction value as for
  // CButton_SP_Move.
  if (l.Is({"BTN_D091_BACK"})) return l.Button<CButton_EnvowizBack>();
  if (l.Is({"BTN_D091_NEXT"})) return l.Button<CButton_EnvowizNext>();
  if (l.Is({"BTN_D091_FINISH"})) return l.Button<CButton_EnvowizOk>();
  if (l.Is({"RBN_D091_EnvowizObjectType"})) return l.Make<CRadioButtons_ObjectType>();
  if (l.Is({"BMP_D091_EnvowizObjectTypeBitmap"})) return l.Make<CBitmapCtrl_ObjectType>();
  // Three step pictures share a class, and three step texts share another. The step number is
  // present only in the name, so renaming a control also changes what it can know about its step.
  if (l.Is({"BMP_D091_EnvowizStatus_Step1", "BMP_D091_EnvowizStatus_Step2",
            "BMP_D091_EnvowizStatus_Step3"}))
    return l.Make<CBitmapCtrl_StatusStep>();
  if (l.Is({"TXT_D091_EnvowizStatus_Step1", "TXT_D091_EnvowizStatus_Step2",
            "TXT_D091_EnvowizStatus_Step3"}))
    return l.Text<CStaticText_StatusStep>(0);
  // The frame and the text inside it are built by the same class with the same suffix. The
  // guidance pair below follows the same pattern with its own class.
  if (l.Is({"TXT_D091_EnvowizStatus_InfoFrame", "TXT_D091_EnvowizStatus_Info"}))
    return l.Text<CStaticText_StatusText>(0);
  if (l.Is({"BMP_D091_EnvowizGuidanceBitmap"})) return l.Make<CBitmapCtrl_GuidanceBitmap>();
  if (l.Is({"TXT_D091_EnvowizGuidance_InfoFrame", "TXT_D091_EnvowizGuidance_Info"}))
    return l.Text<CStaticText_GuidanceText>(0);
  return nullptr;
}

CCtrlBase* D078_Creep(const Lookup& l) {
  if (l.Is({"RBN_D078_Units"})) return l.Make<CRadioButtons_CreepSettingUnits>();
  if (l.Is({"CMB_D078_CreepPaperType", "CMB_D061_CreepPaperType"}))
    return l.Make<CComboBox_CreepPaperType>();
  // Two scales meet in this table. A stored 25 is 0.25 as a creep size, with scale 100, but stands
  // for 2.5 as a creep margin size, with scale 10. Values must not be copied from one to the other
  // without conversion.
  if (l.Is({"SPN_D078_CreepSize", "SPN_D061_CreepSize"}))
    return l.Decimal<CSpinEditBox_Decimal>(2, 100, kUnitDependent);
  if (l.Is({"SPN_D078_CreepMarginSize", "SPN_D061_CreepMarginSize"}))
    return l.Decimal<CSpinEditBox_CreepMarginSize>(0, 10, kUnitDependent);
  return nullptr;
}

CCtrlBase* T018_PerfectBinding(const Lookup& l) {
  // Twelve shift and angle boxes of C011 to C015 share one class and one set of values, so a
  // stored 15 appears as 1.5 in each. A box that needs another precision has to leave this list
  // for a row of its own.
  if (l.Is({"SPN_C011_FinishingSizeShift_HeadTail", "SPN_C011_FinishingSizeShift_Fore",
            "SPN_C012_ImagePositionShift_Height", "SPN_C012_ImagePositionShift_Width",
            "SPN_C013_TrimAngleShift_Head", "SPN_C013_TrimAngleShift_Tail",
            "SPN_C013_TrimAngleShift_Fore", "SPN_C013_TrimAngleShift_Head_TopBind",
            "SPN_C013_TrimAngleShift_Tail_TopBind", "SPN_C014_TrimPositionShift_HeadTail",
            "SPN_C015_CoverPositionShift_Vertical", "SPN_C015_CoverPositionShift_Horizontal"}))
    return l.Decimal<CSpinEditBox_PerfectBinding>(1, 10, kUnitDependent);
  if (l.Is({"BMP_T018_FinishingBitmap"})) return l.Make<CFinishingBitmap>();
  if (l.Is({"BMP_T018_BookletFinishingBitmap"})) return l.Make<CBitmapCtrl_NupBooklet>();
  if (l.Is({"LST_C010_PerfectBindingSettingSummary"})) return l.Make<CListBox_PB_Summary>();
  return nullptr;
}

CCtrlBase* C008_BodyFinishing(const Lookup& l) {
  // Length and width have separate classes with equal display values. A stored 2570 appears as
  // 257.0 in both.
  if (l.Is({"SPN_C008_FinishingSizeLength"}))
    return l.Decimal<CSpinEditBox_FinishingSizeLength>(1, 10, kUnitDependent);
  if (l.Is({"SPN_C008_FinishingSizeWidth"}))
    return l.Decimal<CSpinEditBox_FinishingSizeWidth>(1, 10, kUnitDependent);
  if (l.Is({"BMP_C008_CutMethodBitmap"})) return l.Make<CBitmapCtrl_CutMethod>();
  // The C011 picture is served here although the C011 spin boxes belong to T018_PerfectBinding,
  // one table earlier.
  if (l.Is({"BMP_C011_FinishingSizeShiftBitmap"})) return l.Make<CBitmapCtrl_FinishingSizeShift>();
  if (l.Is({"CMB_C008_BodyPaperSize", "CMB_C008_FinishingSize"}))
    return l.Make<CComboBox_PerfectBindingPaperSize>();
  if (l.Is({"RBN_C008_Units"})) return l.Make<CRadioButtons_Units>();
  if (l.Is({"CMB_C008_CutMethod"})) return l.Make<CComboBox_CutMethod>();
  return nullptr;
}

CCtrlBase* T019_General(const Lookup& l) {
  // The output colour choice is built by the same factory as the controls of the paper-output tab,
  // so its class is chosen in CreatePaperOutputControl and not in this row.
  if (l.Is({"RBN_T019_OutputColor"})) return PaperOutput(l);
  if (l.Is({"BTN_GeneralDefaults"})) return l.Button<CButton_DefaultPaperOutput>();
  return nullptr;
}

using Table = CCtrlBase* (*)(const Lookup&);

/// The tables in the order the look-up asks them.
constexpr Table kTables[] = {
    D001_Accounting,                // 1
    D002_SecurePrint,               // 2
    PaperSummary,                   // 3
    D008_SeparatorsCovers,          // 4
    D010_MixedSizeSettings,         // 5
    D016_BookletCreation,           // 6
    D023_Density,                   // 7
    D024_PrintPosition,             // 8
    D027_EMailJobConfirmation,      // 9
    D028_MarginShift,               // 10
    D029_About,                     // 11
    D032_InstallableOptions,        // 12
    T003_PaperOutput,               // 13
    T005_Graphics,                  // 14
    T006_LayoutWatermark,           // 15
    D018_SaveSetting,               // 16
    D022_ColorCorrection,           // 17
    D026_EditWatermark,             // 18
    D038_DeviceConfiguration,       // 19
    T010_SpecialPages,              // 20
    D035_AddCovers,                 // 21
    D036_AddInserts,                // 22
    D037_AddExceptions,             // 23
    T009_Color,                     // 24
    D007_AdvancedPaperSelection,    // 25
    D034_SpecifyPaperSize,          // 26
    D039_SPAdvancedPaperSelection,  // 27
    D040_SPSpecifyPaperSize,        // 28
    D046_TabMarginShift,            // 29
    D054_FontSetup,                 // 30
    D016_BookletPicture,            // 31
    D025_BookletPicture,            // 32
    D045_SpecialPages,              // 33
    D047_BackgroundForm,            // 34
    D052_CustomForm,                // 35
    D056_HeaderFooter,              // 36
    C002_ProFileSettings,           // 37
    D049_ImageSettings,             // 38
    D048_EditSetting,               // 39
    D058_SaveSetting,               // 40
    D059_TrimmerSquareFold,         // 41
    T013_Basic,                     // 42
    T014_WatermarkForm,             // 43
    T016_TrayOutput,                // 44
    D066_AdvancedTraySelection,     // 45
    D014_Folding,                   // 46
    T012_Fax,                       // 47
    T017_ImageSettings,             // 48
    D061_PosterBooklet,             // 49
    D060_TransparencySeparators,    // 50
    D071_Margins,                   // 51
    T001_Configuration,             // 52
    D074_Scale,                     // 53
    D075_EnterURL,                  // 54
    D091_Envowiz,                   // 55
    D078_Creep,                     // 56
    T018_PerfectBinding,            // 57
    C008_BodyFinishing,             // 58
    T019_General,                   // 59
};
// Catches a table that was added or dropped without adjusting the count. It does not notice two
// exchanged entries, and FindNameTable reports positions, so a new entry in the middle shifts the
// numbers after it.
static_assert(std::size(kTables) == 59);

}  // namespace

// Null from here makes CreateControl go on to the layout type. That can also happen for a listed
// name, for example a D018 name without favourite information.
CCtrlBase* CCtrCreator::CreateByName(const std::string& name, HWND dialog,
                                     const std::string& templateName, void* favoriteInfo) {
  // Built once for all tables. It refers to the two string parameters, which live longer than this
  // local value.
  const Lookup lookup{m_owner, m_data, dialog, name, templateName, favoriteInfo};
  // A null result means "ask the next one", so an unknown name passes through all the tables. If
  // two tables list the same name, the earlier one serves it.
  for (Table table : kTables)
    if (CCtrlBase* control = table(lookup)) return control;
  return nullptr;
}

// Tells which table serves a name, counted from 1, with 0 for none: "EDT_D007_PaperSummary" gives
// 3. The answer depends on favoriteInfo as well, because D018_SaveSetting refuses its names
// without it.
int32_t CCtrCreator::FindNameTable(const std::string& name, HWND dialog,
                                   const std::string& templateName, void* favoriteInfo) {
  const Lookup lookup{m_owner, m_data, dialog, name, templateName, favoriteInfo};
  for (size_t i = 0; i < std::size(kTables); ++i) {
    // The table really builds the control, with whatever its constructor does, so this is not a
    // cheap name test. The unique_ptr deletes the control as the return leaves the block, and the
    // index is turned into the number starting at 1.
    if (std::unique_ptr<CCtrlBase> control{kTables[i](lookup)}) return static_cast<int32_t>(i + 1);
  }
  return 0;
}

}  // namespace Qvpf
