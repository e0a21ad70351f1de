// pf/ui/include/qvui/featurecontrols/fc_decorators.h - the feature controls' constraint views
// A CCstHandler_<Feature> wraps the data manager's constraint handler for the controls
// that make it in their Init and is the state source of their display information; it
// answers as CCstHandler_Override does (the wrapped handler, not owned) until the code of
// its feature gives it a rule of its own. It keeps the data manager (not owned) and the
// further values its controls hand it. The decorator of the insert position and of the
// page lists is CCstHandler_InsertOptions (qvui/specialpages/cst_insertoptions.h).
#pragma once

#include "qvpf/cst_handler.h"

namespace Qvpf {

class CFavoriteRegInfo;

class CFavoriteDataCache;
class CForm;
class IDataMgr;

/// Made by CComboBox_AccountingSystem: "UseTool" hidden unless the accounting component
/// is present.
class CCstHandler_AccountingSystem : public CCstHandler_Override {
 public:
  CCstHandler_AccountingSystem(ICstHandler* handler, IDataMgr* data, bool present = false)
      : CCstHandler_Override(handler), m_data(data), m_present(present) {}

  IDataMgr* GetDataMgr() const { return m_data; }
  bool IsComponentPresent() const { return m_present; }
  /// The wrapped answer, with "UseTool" at state 10 (hidden) without the component.
  bool GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                             CCstOptionsInfo& info) override;

 private:
  IDataMgr* m_data;
  bool m_present;
};

/// Made by CRadioButtons_BookletCreationUnits; its rule is the feature's state (GetFeatureState).
class CCstHandler_BookletCreationUnits : public CCstHandler_Override {
 public:
  CCstHandler_BookletCreationUnits(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}

  IDataMgr* GetDataMgr() const { return m_data; }
  int32_t GetFeatureState(const char* feature) override;

 private:
  IDataMgr* m_data;
};

/// Made by CStaticText_BookletCreationUnits; its rule is the feature's state.
class CCstHandler_BookletCreationUnitsText : public CCstHandler_Override {
 public:
  CCstHandler_BookletCreationUnitsText(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}

  IDataMgr* GetDataMgr() const { return m_data; }
  int32_t GetFeatureState(const char* feature) override;

 private:
  IDataMgr* m_data;
};

/// Made by CRadioButtons_BookletFinishing; its rule is the choice check and its solutions.
class CCstHandler_BookletFinishing : public CCstHandler_Override {
 public:
  CCstHandler_BookletFinishing(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}

  IDataMgr* GetDataMgr() const { return m_data; }
  /// The wrapped check; with "PDLKind" "PS" choosing fold and staple over the subset
  /// limit becomes a silent change.
  bool CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option, CWhyCstInfo& why,
                   bool refresh) override;
  /// The wrapped solutions, plus "SheetsPerSubsets" at the limit when the rule holds.
  bool GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature, const char* option,
                         CFinalSolutionsInfo& solutions) override;
  /// "PDLKind" "PS", "BookletFinishing" "FoldAndStaple" chosen, booklet layout, custom
  /// subsets and more sheets per subset than the limit.
  bool IsOverLimitChoice(const char* feature, const char* option);

 private:
  IDataMgr* m_data;
};

/// Made by CRadioButtons_BookletFinishingUnits; its rule is the feature's state, as the
/// booklet-creation units.
class CCstHandler_BookletFinishingUnits : public CCstHandler_Override {
 public:
  CCstHandler_BookletFinishingUnits(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}

  IDataMgr* GetDataMgr() const { return m_data; }
  int32_t GetFeatureState(const char* feature) override;

 private:
  IDataMgr* m_data;
};

/// Made by CStaticText_BookletFinishingUnits; its rule is the feature's state, as the
/// booklet-creation units text.
class CCstHandler_BookletFinishingUnitsText : public CCstHandler_Override {
 public:
  CCstHandler_BookletFinishingUnitsText(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}

  IDataMgr* GetDataMgr() const { return m_data; }
  int32_t GetFeatureState(const char* feature) override;

 private:
  IDataMgr* m_data;
};

/// Made by CComboBox_CoverOptions; its rule is the choice check and its solutions: going
/// from "FrontOnly" or "BothDifferent" to "Both" silently copies the first paper to the
/// second.
class CCstHandler_CoverOptions : public CCstHandler_Override {
 public:
  CCstHandler_CoverOptions(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}

  IDataMgr* GetDataMgr() const { return m_data; }
  /// The wrapped check; a copying change then becomes a silent one (state 1).
  bool CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option, CWhyCstInfo& why,
                   bool refresh) override;
  /// The wrapped solutions; a copying change adds the five second-paper settings.
  bool GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature, const char* option,
                         CFinalSolutionsInfo& solutions) override;
  /// "CoverOptions" from "FrontOnly" or "BothDifferent" to "Both".
  bool IsCopyingChange(const char* feature, const char* option);

 private:
  IDataMgr* m_data;
};

/// Made by CRadioButtons_CreepSettingUnits; its rule is the feature's state: dimmed (9)
/// while "Creep" is "Off".
class CCstHandler_CreepSettingUnits : public CCstHandler_Override {
 public:
  CCstHandler_CreepSettingUnits(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}
  int32_t GetFeatureState(const char* feature) override;

  IDataMgr* GetDataMgr() const { return m_data; }

 private:
  IDataMgr* m_data;
};

/// Made by CComboBox_CutMethod and CComboBox_PerfectBindingPaperSize; its rule is the choice check
/// and its solutions: a change of "CutMethod", chosen or implied, also sets the 16 shift
/// settings to their defaults in the same pass.
class CCstHandler_CutMethod : public CCstHandler_Override {
 public:
  CCstHandler_CutMethod(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}
  /// The wrapped check; a cut-method change becomes at least a silent change with the
  /// choice among its constraining settings.
  bool CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option, CWhyCstInfo& why,
                   bool refresh) override;
  /// The wrapped solutions, then the shift defaults when the cut method changes.
  bool GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature, const char* option,
                         CFinalSolutionsInfo& solutions) override;
  /// \p feature is "CutMethod" and \p option is not its current value.
  bool IsCutMethodChange(const std::string& feature, const std::string& option);

  IDataMgr* GetDataMgr() const { return m_data; }

 private:
  IDataMgr* m_data;
};

/// The rule the two custom-form check boxes share (the choice check); keeps the
/// custom-forms store (not owned).
class CCstHandler_constID826 : public CCstHandler_Override {
 public:
  CCstHandler_constID826(ICstHandler* handler, IDataMgr* data, CForm* forms)
      : CCstHandler_Override(handler), m_data(data), m_forms(forms) {}

  IDataMgr* GetDataMgr() const { return m_data; }
  CForm* GetForms() const { return m_forms; }
  /// The wrapped check, then the room of the two form stores for "AddCustomForm" and
  /// "ShareCustomForm": a new personal form with the personal store full is refused
  /// ("WARNING_100"), a new shared one with only the shared store full is turned personal
  /// ("WARNING_99"), any new form with both full is refused; read-only shared forms make
  /// the share silently "Off".
  bool CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option, CWhyCstInfo& why,
                   bool refresh) override;

 private:
  IDataMgr* m_data;
  CForm* m_forms;
};

/// Made by CCheckBox_AddCustomForm; its rule is the shared choice check and the solutions.
class CCstHandler_AddCustomForm : public CCstHandler_constID826 {
 public:
  using CCstHandler_constID826::CCstHandler_constID826;
  /// The wrapped solutions, plus "ShareCustomForm" "Off" when the shared store is full
  /// (the personal one not over) or read-only.
  bool GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature, const char* option,
                         CFinalSolutionsInfo& solutions) override;
};

/// Made by CCheckBox_ShareCustomForm; its rule is the shared choice check and the state.
class CCstHandler_ShareCustomForm : public CCstHandler_constID826 {
 public:
  using CCstHandler_constID826::CCstHandler_constID826;
  /// At least dimmed when shared forms are read-only, or when a new form is being added
  /// and only the shared store is full.
  int32_t GetFeatureState(const char* feature) override;
};

/// Made by the controls of the favourites editing dialog; its rule is the feature's
/// state. Keeps the dialog's favourite information (not owned).
class CCstHandler_EditSetting : public CCstHandler_Override {
 public:
  CCstHandler_EditSetting(ICstHandler* handler, IDataMgr* data, CFavoriteDataCache* favorites)
      : CCstHandler_Override(handler), m_data(data), m_favorites(favorites) {}

  /// Dimmed (9): the name, comment, delete and export of a built-in favourite; the import
  /// once the user favourites reach the option count of "SelectFavoriteName" (always
  /// without options); up at the first entry, down at the last. Every other feature and
  /// every feature without favourite information: 0.
  int32_t GetFeatureState(const char* feature) override;
  IDataMgr* GetDataMgr() const { return m_data; }
  CFavoriteDataCache* GetFavoriteInfo() const { return m_favorites; }

 private:
  IDataMgr* m_data;
  CFavoriteDataCache* m_favorites;
};

/// Made by CSpinEditBox_Decimal_CustomForm: dimmed while the selected saved form may not be
/// changed at the user's access level.
class CCstHandler_Decimal_CustomForm : public CCstHandler_Override {
 public:
  CCstHandler_Decimal_CustomForm(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}

  int32_t GetFeatureState(const char* feature) override;
  IDataMgr* GetDataMgr() const { return m_data; }

 private:
  IDataMgr* m_data;
};

/// Made by CButton_DeleteCustomForm; its rule is the feature's state.
class CCstHandler_DeleteCustomForm : public CCstHandler_Override {
 public:
  CCstHandler_DeleteCustomForm(ICstHandler* handler, IDataMgr* data, CForm* forms)
      : CCstHandler_Override(handler), m_data(data), m_forms(forms) {}

  IDataMgr* GetDataMgr() const { return m_data; }
  CForm* GetForms() const { return m_forms; }
  /// At least dimmed for a selected shared form that may not be changed: any at access
  /// level 1, a printer form at level 2.
  int32_t GetFeatureState(const char* feature) override;

 private:
  IDataMgr* m_data;
  CForm* m_forms;
};

/// Made by CButton_DeleteSetting: dimmed (9) unless "SettingName" is a stored name.
class CCstHandler_DeleteSetting : public CCstHandler_Override {
 public:
  CCstHandler_DeleteSetting(ICstHandler* handler, IDataMgr* data,
                            CFavoriteRegInfo* regInfo = nullptr)
      : CCstHandler_Override(handler), m_data(data), m_regInfo(regInfo) {}

  IDataMgr* GetDataMgr() const { return m_data; }
  CFavoriteRegInfo* GetFavoriteRegInfo() const { return m_regInfo; }
  /// The wrapped state while "SettingName" is stored, else 9.
  int32_t GetFeatureState(const char* feature) override;

 private:
  IDataMgr* m_data;
  CFavoriteRegInfo* m_regInfo;
};

/// Made by CRadioButtons_Divide; its rule is the choice check and its solutions.
class CCstHandler_Divide : public CCstHandler_Override {
 public:
  CCstHandler_Divide(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}

  IDataMgr* GetDataMgr() const { return m_data; }
  /// The wrapped check; choosing custom subsets over the subset limit asks first
  /// (3, the four settings listed) with "PDLKind" "PLW", else is a silent change.
  bool CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option, CWhyCstInfo& why,
                   bool refresh) override;
  /// The wrapped solutions, plus "SheetsPerSubsets" at the limit when the rule holds.
  bool GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature, const char* option,
                         CFinalSolutionsInfo& solutions) override;
  /// "Divide" "CustomSubsets" chosen, booklet layout, fold and staple and more sheets per
  /// subset than the limit.
  bool IsOverLimitChoice(const char* feature, const char* option);

 private:
  IDataMgr* m_data;
};

/// Made by CButton_EmailAddressOk; its rule is the feature's state.
class CCstHandler_EmailAddressOk : public CCstHandler_Override {
 public:
  CCstHandler_EmailAddressOk(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}
  ~CCstHandler_EmailAddressOk() override = default;

  /// 9 (dimmed) while "EMailAddress" is empty or unreadable; else the wrapped handler's.
  int32_t GetFeatureState(const char* feature) override;

  IDataMgr* GetDataMgr() const { return m_data; }

 private:
  IDataMgr* m_data;
};

/// Made by CButton_EnterUserDetailsOk: dimmed (9) while the id the job needs is empty.
class CCstHandler_EnterUserDetailsOk : public CCstHandler_Override {
 public:
  CCstHandler_EnterUserDetailsOk(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}

  IDataMgr* GetDataMgr() const { return m_data; }
  /// The wrapped state, or 9 by "AccountSpecify", "SelectAccountingID" and the pop-up's
  /// job owner name and billing id (on a "Tolvar" device also without "AccountSpecify").
  int32_t GetFeatureState(const char* feature) override;

 private:
  IDataMgr* m_data;
};

/// Made by CRadioButtons_FoldingType and CStaticTextTitle_FoldingType; its rule is the choice
/// check, its solutions and the feature's state.
class CCstHandler_FoldingType : public CCstHandler_Override {
 public:
  CCstHandler_FoldingType(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}

  IDataMgr* GetDataMgr() const { return m_data; }
  /// The wrapped check; fold and staple over the subset limit is a silent change.
  bool CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option, CWhyCstInfo& why,
                   bool refresh) override;
  /// The wrapped solutions, plus "SheetsPerSubsets" at the limit when the rule holds.
  bool GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature, const char* option,
                         CFinalSolutionsInfo& solutions) override;
  /// A folding title: 9 when both of its "FoldingType" choices are dimmed, else 0; any
  /// other feature: the wrapped state.
  int32_t GetFeatureState(const char* feature) override;

 private:
  IDataMgr* m_data;
};

/// Made by CListBox_GraphicsMode; its rule is the feature's state.
class CCstHandler_GraphicsMode : public CCstHandler_Override {
 public:
  CCstHandler_GraphicsMode(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}

  IDataMgr* GetDataMgr() const { return m_data; }
  int32_t GetFeatureState(const char* feature) override;

 private:
  IDataMgr* m_data;
};

/// Made by CButton_OpenLoadSetting; its rule is the feature's state.
class CCstHandler_OpenLoadSetting : public CCstHandler_Override {
 public:
  CCstHandler_OpenLoadSetting(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}

  /// The wrapped state; 9 while the printer (when known) has no favourite stored.
  int32_t GetFeatureState(const char* feature) override;

  IDataMgr* GetDataMgr() const { return m_data; }

 private:
  IDataMgr* m_data;
};

/// Made by CRadioButtons_PageLayoutPLW, CIconicComboBox_PosterMode and CComboBox_PaperSizePLW; its
/// rule is the constraint action of a choice.
class CCstHandler_Poster : public CCstHandler_Override {
 public:
  /// \p owner (the control's window) owns the poster check's messages.
  CCstHandler_Poster(ICstHandler* handler, IDataMgr* data, HWND owner = nullptr)
      : CCstHandler_Override(handler), m_data(data), m_owner(owner) {}

  IDataMgr* GetDataMgr() const { return m_data; }
  HWND GetOwnerWindow() const { return m_owner; }
  /// The wrapped check with refreshing, then a CConstraintAction_Poster of the record's
  /// state (null when out of memory).
  CConstraintAction* GetConstraintAction(const char* feature, const char* option,
                                         CWhyCstInfo& why) override;
  /// One poster check of the change. \returns false when a watched setting is unreadable.
  virtual bool CheckPoster(const std::string& feature, const std::string& option);

 private:
  IDataMgr* m_data;
  HWND m_owner;
};

/// Made by CComboBox_MarginsPaperSize; its rule is its options' states, the choice check and its
/// solutions.
class CCstHandler_PrintMarginsPaperSize : public CCstHandler_Override {
 public:
  CCstHandler_PrintMarginsPaperSize(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}

  IDataMgr* GetDataMgr() const { return m_data; }
  /// The wrapped states, and every paper size another entry uses hidden.
  bool GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                             CCstOptionsInfo& info) override;
  /// A changed size is a silent change of the setting itself.
  bool CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option, CWhyCstInfo& why,
                   bool refresh) override;
  /// A changed size brings its entry's four margins back to their defaults.
  bool GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature, const char* option,
                         CFinalSolutionsInfo& solutions) override;

 private:
  IDataMgr* m_data;
};

/// Made by CRadioButtons_PrintPositionUnits and CStaticText_PrintPositionUnits; its rule is the
/// feature's state.
class CCstHandler_PrintPositionUnits : public CCstHandler_Override {
 public:
  CCstHandler_PrintPositionUnits(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}

  IDataMgr* GetDataMgr() const { return m_data; }
  int32_t GetFeatureState(const char* feature) override;

 private:
  IDataMgr* m_data;
};

/// The colour profile page's two constraint views: a stored file the choice brings in and
/// the check refuses makes the verdict 1 (SILENTCHANGE); the final solutions then empty
/// it, show why and add the choice's "*DefaultOption:". \p window owns the messages.
class CCstHandler_ProFile : public CCstHandler_Override {
 public:
  CCstHandler_ProFile(ICstHandler* handler, IDataMgr* data, HWND window)
      : CCstHandler_Override(handler), m_data(data), m_window(window) {}

  IDataMgr* GetDataMgr() const { return m_data; }
  bool CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option, CWhyCstInfo& why,
                   bool refresh) override;
  bool GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature, const char* option,
                         CFinalSolutionsInfo& solutions) override;
  /// 0 unless the choice brings in the stored monitor file; then 0 when the file passes,
  /// else its negative code.
  virtual int32_t CheckMonitorProfile(const char* feature, const char* option) = 0;
  /// The same for the input-image file.
  virtual int32_t CheckInputImageProfile(const char* feature, const char* option) = 0;

 protected:
  IDataMgr* m_data;
  HWND m_window;
};

/// Made by CComboBox_ProFile: choosing "FileName" for "ProfileMonitor" or
/// "ProfileInputImage" checks that stored file.
class CCstHandler_ProFile_ComboBox : public CCstHandler_ProFile {
 public:
  using CCstHandler_ProFile::CCstHandler_ProFile;
  int32_t CheckMonitorProfile(const char* feature, const char* option) override;
  int32_t CheckInputImageProfile(const char* feature, const char* option) override;
};

/// Made by CRadioButtons_ProFileSettings: choosing {"ProFileSettings", "ICCFile"} checks
/// both stored files (each while its setting is "FileName" and a path is stored).
class CCstHandler_ProFile_RadioButtons : public CCstHandler_ProFile {
 public:
  using CCstHandler_ProFile::CCstHandler_ProFile;
  int32_t CheckMonitorProfile(const char* feature, const char* option) override;
  int32_t CheckInputImageProfile(const char* feature, const char* option) override;
};

/// Made by CComboBox_SpecifyJobOwnerName: every choice is a silent change that empties the
/// job owner password of the current account mode.
class CCstHandler_SpecifyJobOwnerName_ComboBox : public CCstHandler_Override {
 public:
  CCstHandler_SpecifyJobOwnerName_ComboBox(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}

  IDataMgr* GetDataMgr() const { return m_data; }
  /// The wrapped check; when it runs, the verdict is 1 (SILENTCHANGE) whatever it found.
  bool CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option, CWhyCstInfo& why,
                   bool refresh) override;
  /// The wrapped resolution, then "JobOwnerNamePassword_Admin" (mode "Administrator") or
  /// "JobOwnerNamePassword_User" emptied.
  bool GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature, const char* option,
                         CFinalSolutionsInfo& solutions) override;

 private:
  IDataMgr* m_data;
};

/// Made by CRadioButtons_TabMarginShiftUnits, CSpinEditBox_TabMarginShiftValue and
/// CStaticText_TabMarginShiftUnitsText; its rule is the feature's state.
class CCstHandler_TabMarginShift : public CCstHandler_Override {
 public:
  CCstHandler_TabMarginShift(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}

  IDataMgr* GetDataMgr() const { return m_data; }
  int32_t GetFeatureState(const char* feature) override;

 private:
  IDataMgr* m_data;
};

/// Made by CButton_URLOk; its rule is the feature's state.
class CCstHandler_URLOk : public CCstHandler_Override {
 public:
  CCstHandler_URLOk(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}
  ~CCstHandler_URLOk() override = default;

  /// 9 (dimmed) while "SpecifyURL" is empty or unreadable; else the wrapped handler's.
  int32_t GetFeatureState(const char* feature) override;

  IDataMgr* GetDataMgr() const { return m_data; }

 private:
  IDataMgr* m_data;
};

}  // namespace Qvpf
