// pf/framework/include/qvpf/cst_handler.h - the constraint handler and its decorators
// CCstHandler is the constraint engine of one device model: it loads the description's
// ordinary ("*ConstraintsArray:") and forced ("*ForcedConstraintsArray:") rule blocks and
// answers every constraint question against its tentative-value overlay, never changing
// the device model. CCstHandler_Override wraps a handler for one screen control; its
// final solutions pass the locked-setting re-check (RunConstraintResolution).
// CCstHandler_OutputBin proposes the output bin the current settings require.
#pragma once

#include "qvpf/cst.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

class CConstraintsArray;
class CVNFAccess;

class CCstHandler : public ICstHandler {
 public:
  /// A new handler of \p manager with the description's rule blocks loaded; null without
  /// a description. The caller deletes it through its virtual destructor.
  static ICstHandler* Create(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager);

  explicit CCstHandler(CDeviceDescription_PlugIn* description);
  ~CCstHandler() override;

  /// Ordinary blocks straight into \p info, then the forced ones merged over them.
  bool GetConstrainedFeatures(UINT_PTR a, DWORD b, CCstFeaturesInfo& info) override;
  bool GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                             CCstOptionsInfo& info) override;
  bool CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option, CWhyCstInfo& why,
                   bool refresh) override;
  /// Both lists, with a setting collector attached: the why record gets the traced
  /// settings of the macros consulted.
  bool CheckOptionCollecting(UINT_PTR a, DWORD b, const char* feature, const char* option,
                             CWhyCstInfo& why) override;
  /// The ordinary cascade, then the forced re-check of every change. \returns whether
  /// the record holds the choice itself.
  bool GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature, const char* option,
                         CFinalSolutionsInfo& solutions) override;
  void UpdateConstrainedFeatures(UINT_PTR a = 0, DWORD b = 0, DWORD c = 0) override;
  int32_t GetFeatureState(const char* feature) override;
  bool EvaluateMacro(const char* macro, const char* feature,
                     std::vector<std::string>& options) override;
  CConstraintAction* GetConstraintAction(const char* feature, const char* option,
                                         CWhyCstInfo& why) override;
  CCstDMM* GetCstDMM() override { return m_overlay.get(); }

  /// Rebinds the overlay to another manager, dropping its tentative values.
  virtual void SetDeviceModelMgr(IDeviceModelMgr* manager);
  /// Tests \p option as the feature's tentative value against one list of blocks.
  virtual bool CheckTentativeValue(UINT_PTR a, DWORD b, const char* feature, const char* option,
                                   CWhyCstInfo& why, bool forced, bool refresh);
  virtual bool Initialize(IDeviceModelMgr* manager);
  virtual bool LoadConstraintsArrays();
  virtual bool LoadForcedConstraintsArrays();
  /// Follows the solutions of a choice, depth 0 to 19; the choices stand in the overlay.
  virtual bool ResolveRecursively(UINT_PTR a, DWORD b, const char* feature, const char* option,
                                  bool forced, int32_t depth);
  /// True for 1 to 4.
  virtual bool IsChangingKind(int32_t kind);

 private:
  bool LoadBlocks(const char* keyword, std::vector<std::unique_ptr<CConstraintsArray>>& blocks);
  void CopyTentative(CFinalSolutionsInfo& solutions);

  CDeviceDescription_PlugIn* m_description;
  std::unique_ptr<CCstDMM> m_overlay;
  std::unique_ptr<CVNFAccess> m_access;
  std::vector<std::unique_ptr<CConstraintsArray>> m_blocks;
  std::vector<std::unique_ptr<CConstraintsArray>> m_forced;
  CCstFeaturesInfo m_features;
};

/// Answers every question through the wrapped handler (not owned) unless a subclass does.
class CCstHandler_Override : public ICstHandler {
 public:
  explicit CCstHandler_Override(ICstHandler* handler) : m_handler(handler) {}
  ~CCstHandler_Override() override = default;

  bool GetConstrainedFeatures(UINT_PTR a, DWORD b, CCstFeaturesInfo& info) override;
  bool GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                             CCstOptionsInfo& info) override;
  bool CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option, CWhyCstInfo& why,
                   bool refresh) override;
  bool CheckOptionCollecting(UINT_PTR a, DWORD b, const char* feature, const char* option,
                             CWhyCstInfo& why) override;
  /// RunConstraintResolution on the wrapped handler.
  bool GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature, const char* option,
                         CFinalSolutionsInfo& solutions) override;
  void UpdateConstrainedFeatures(UINT_PTR a = 0, DWORD b = 0, DWORD c = 0) override;
  int32_t GetFeatureState(const char* feature) override;
  bool EvaluateMacro(const char* macro, const char* feature,
                     std::vector<std::string>& options) override;
  /// Own CheckOptionRefreshing, then the action of the record's state.
  CConstraintAction* GetConstraintAction(const char* feature, const char* option,
                                         CWhyCstInfo& why) override;
  CCstDMM* GetCstDMM() override;
  bool IsSelectable(int32_t state) override;
  virtual ICstHandler* GetWrappedHandler() { return m_handler; }

 private:
  ICstHandler* m_handler;
};

/// Resolves a choice: the handler's final solutions, then on a customised driver the
/// re-check against locked settings. \returns false when the choice is refused; the
/// record's flags then say whether to warn and whether to apply its changes anyway.
bool RunConstraintResolution(ICstHandler* handler, UINT_PTR a, DWORD b, const char* feature,
                             const char* option, CFinalSolutionsInfo& solutions);
/// Steps of the resolution.
bool RecheckLockedSettings(ICstHandler* handler, UINT_PTR a, DWORD b, const char* feature,
                           CFinalSolutionsInfo& solutions);
/// Moves every change of a locked feature to another option out of \p changes.
void RemoveLockedChanges(ICstHandler* handler, std::vector<CFinalSolutionsInfo::Change>& changes,
                         std::vector<std::string>& blocked);
bool TryKeepImageOrder(ICstHandler* handler, UINT_PTR a, DWORD b,
                       const std::vector<std::string>& blocked,
                       const std::vector<CFinalSolutionsInfo::Change>& remaining);
void MarkWarning(ICstHandler* handler, CFinalSolutionsInfo& solutions,
                 const std::vector<std::string>& blocked);
bool FindSubstitutePaperSize(ICstHandler* handler, std::string& option);
bool FirstViablePaperSize(ICstHandler* handler, std::string& option);
bool IsChoiceViable(ICstHandler* handler, UINT_PTR a, DWORD b, const char* feature,
                    const char* option, bool refresh);
bool IsOptionSelectable(ICstHandler* handler, UINT_PTR a, DWORD b, const char* feature,
                        const char* option);

/// The finishing settings the output bin follows.
struct OutputBinStatus {
  uint8_t finisher = 0;
  uint8_t stacker = 1;
  uint8_t outputMethod = 0;
  uint32_t offsetCatchTray = 0;
  uint8_t offsetStacking = 0;
  uint8_t stapleCode = 0;
  uint8_t pageLayout = 0;
  uint32_t foldAndStaple = 0;
  uint8_t punchCode = 0;
  uint8_t foldCode = 0;
  uint32_t innerOutputTray = 0;
  uint32_t interposer = 0;
  uint32_t coilPunch = 0;
  uint32_t perfectBinding = 0;
};

/// The status of \p manager's current settings.
OutputBinStatus ReadOutputBinStatus(IDeviceModelMgr* manager);
/// The bin the settings require; \p handler evaluates the AFinisher's size macro.
std::string ProposeOutputBin(const OutputBinStatus& status, IDeviceModelMgr* manager,
                             ICstHandler* handler);

/// The output-bin decorator: its final solution is the output-bin change the current
/// settings require (none when the current bin stays); the rules are not consulted.
class CCstHandler_OutputBin : public CCstHandler_Override {
 public:
  /// Neither is owned.
  CCstHandler_OutputBin(ICstHandler* handler, IDeviceModelMgr* manager)
      : CCstHandler_Override(handler), m_manager(manager) {}
  /// Ignores the choice. \returns true.
  bool GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature, const char* option,
                         CFinalSolutionsInfo& solutions) override;

 private:
  IDeviceModelMgr* m_manager;
};

}  // namespace Qvpf
