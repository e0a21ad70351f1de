// pf/framework/include/qvpf/cst.h - constraint handlers, their result records and macros
// A constraint handler answers, for one device-model manager, which features and options
// the description's constraint rules ("*ConstraintsArray:", "*ForcedConstraintsArray:")
// constrain, what a tentative choice triggers and which changes it leads to. The rule
// engine is in cst_rules.h and cst_target.h, the handlers in cst_handler.h and the
// actions of a choice in cst_action.h.
//
// States are action kinds: 0 NORMAL, 1 SILENTCHANGE, 2 CHANGE, 3 SELECTIONCHANGE,
// 4 SELECTION, 5 MARKED, 6 NOTALLOW, 7 SHOW, 8 CHECKED, 9 DIMOUT, 10 HIDE.
#pragma once

#include "win/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

class CCstDMM;
class CDeviceDescription_PlugIn;
class IDeviceModelMgr;
class CConstraintAction;

inline constexpr int32_t kCstNormal = 0;
inline constexpr int32_t kCstSilentChange = 1;
inline constexpr int32_t kCstChange = 2;
inline constexpr int32_t kCstSelectionChange = 3;
inline constexpr int32_t kCstSelection = 4;
inline constexpr int32_t kCstMarked = 5;
inline constexpr int32_t kCstNotAllow = 6;
inline constexpr int32_t kCstShow = 7;
inline constexpr int32_t kCstChecked = 8;
inline constexpr int32_t kCstDimOut = 9;
inline constexpr int32_t kCstHide = 10;

/// Which features are constrained: at most one entry per feature.
class CCstFeaturesInfo {
 public:
  struct Entry {
    std::string feature;
    int32_t state = 0;
  };
  virtual ~CCstFeaturesInfo() = default;
  virtual std::vector<Entry>& GetList() { return m_entries; }
  /// An existing entry keeps the higher state.
  virtual void AddFeature(const std::string& feature, int32_t state);
  /// Other's states replace equal names', except that a state below 6 never lowers one
  /// of 6 or above; new names are appended in other's order.
  virtual void Merge(const CCstFeaturesInfo& other);
  virtual void Clear() { m_entries.clear(); }

 private:
  std::vector<Entry> m_entries;
};

/// Which options of one feature are constrained: at most one entry per option.
class CCstOptionsInfo {
 public:
  struct Entry {
    std::string option;
    int32_t state = 0;
    std::string messageId;
  };
  virtual ~CCstOptionsInfo() = default;
  virtual std::vector<Entry>& GetList() { return m_entries; }
  /// An existing entry with a lower state takes the new state and message id.
  virtual void AddOption(const std::string& option, int32_t state, const std::string& messageId);
  /// As CCstFeaturesInfo::Merge, the message id going with the state.
  virtual void Merge(const CCstOptionsInfo& other);

 private:
  std::vector<Entry> m_entries;
};

/// Why a tentative choice is constrained.
class CWhyCstInfo {
 public:
  struct Setting {
    std::string feature;
    std::string option;
    int32_t state = 0;
  };
  virtual ~CWhyCstInfo() = default;
  virtual void Reset();
  virtual std::vector<Setting>& GetConstrainingSettings() { return m_constraining; }
  virtual std::vector<Setting>& GetTracedSettings() { return m_traced; }
  virtual std::vector<Setting>& GetSolutions() { return m_solutions; }
  virtual int32_t GetState() const { return m_state; }
  virtual const std::string& GetMessageId() const { return m_messageId; }
  virtual void SetState(int32_t state) { m_state = state; }
  virtual void SetMessageId(const std::string& id) { m_messageId = id; }
  /// Appends unless the feature is listed already.
  virtual void AddCstOption(const std::string& feature, const std::string& option, int32_t state);
  virtual void AddTracedSetting(const std::string& feature, const std::string& value,
                                int32_t action);
  virtual void AddSolution(const std::string& feature, const std::string& option, int32_t action);

 private:
  int32_t m_state = 0;
  std::vector<Setting> m_constraining;
  std::vector<Setting> m_solutions;
  std::string m_messageId;
  std::vector<Setting> m_traced;
};

/// The changes a choice leads to: one entry per feature, in order.
class CFinalSolutionsInfo {
 public:
  struct Change {
    std::string feature;
    std::string option;
    int32_t unused = 0;
  };
  virtual ~CFinalSolutionsInfo() = default;
  /// The changes; the reader may modify them.
  virtual std::vector<Change>& GetList() { return m_changes; }
  virtual bool Contains(const std::string& feature, const std::string& option) const;
  /// Replaces the feature's change, or appends one.
  virtual void SetSolution(const std::string& feature, const std::string& option);
  /// Removes the changes; the flags stay.
  virtual void Clear();
  virtual void SetWarning(bool warning) { m_warning = warning; }
  virtual bool GetWarning() const { return m_warning; }
  virtual bool GetInstallableOption() const { return m_installableOption; }
  virtual void SetInstallableOption(bool installable) { m_installableOption = installable; }

  bool applyAnyway = false;  ///< apply the changes even when the resolution failed

 private:
  std::vector<Change> m_changes;
  bool m_warning = false;
  bool m_installableOption = false;
};

/// One favourite as the constraint messages and the apply step ask about it.
class IFavoriteInterfaceForCstMsg {
 public:
  /// \returns true with the favourite's value of \p feature; false and "" without one.
  virtual bool GetValue(const std::string& feature, std::u16string& value) = 0;
  /// Removes the favourite's value of \p feature.
  virtual bool DeleteValue(const std::string& feature) = 0;
  virtual ~IFavoriteInterfaceForCstMsg() = default;
};

/// The constraint questions of one manager. \p a and \p b are context values that callers
/// pass as 0.
class ICstHandler {
 public:
  virtual ~ICstHandler() = default;
  virtual bool GetConstrainedFeatures(UINT_PTR a, DWORD b, CCstFeaturesInfo& info) = 0;
  virtual bool GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                                     CCstOptionsInfo& info) = 0;
  /// The forced rules, then (when they leave the state 0) the ordinary rules.
  virtual bool CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option,
                           CWhyCstInfo& why, bool refresh) = 0;
  virtual bool CheckOptionCollecting(UINT_PTR a, DWORD b, const char* feature, const char* option,
                                     CWhyCstInfo& why) = 0;
  virtual bool CheckOptionRefreshing(UINT_PTR a, DWORD b, const char* feature, const char* option,
                                     CWhyCstInfo& why) {
    return CheckOption(a, b, feature, option, why, true);
  }
  /// Appends the changes that choosing \p option for \p feature (or a pseudo-setting such
  /// as "Printing" "START") requires. \returns true when the choice survives.
  virtual bool GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature, const char* option,
                                 CFinalSolutionsInfo& solutions) = 0;
  /// Refreshes the handler's record of constrained features.
  virtual void UpdateConstrainedFeatures(UINT_PTR a = 0, DWORD b = 0, DWORD c = 0) = 0;
  /// The feature's state in that record; 0 when it is not listed.
  virtual int32_t GetFeatureState(const char* feature) = 0;
  /// Evaluates the constraint macro \p macro; false when it names none.
  virtual bool EvaluateMacro(const char* macro, const char* feature,
                             std::vector<std::string>& options) = 0;
  /// The caller owns the action.
  virtual CConstraintAction* GetConstraintAction(const char* feature, const char* option,
                                                 CWhyCstInfo& why) = 0;
  /// The tentative-value overlay over the manager.
  virtual CCstDMM* GetCstDMM() = 0;
  /// False for NOTALLOW, DIMOUT and HIDE.
  virtual bool IsSelectable(int32_t state) {
    return state != kCstNotAllow && state != kCstDimOut && state != kCstHide;
  }
};

/// Evaluates the constraint macro \p macro ("@CM_..."), for \p feature or an empty text,
/// against the current settings of \p manager, over a description access and an overlay
/// of its own, and appends the option names it yields. \returns false, \p options
/// untouched, when the text is no macro or the macro does not resolve.
bool EvaluateConstraintMacro(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager,
                             const std::string& macro, const std::string& feature,
                             std::vector<std::string>& options);

}  // namespace Qvpf
