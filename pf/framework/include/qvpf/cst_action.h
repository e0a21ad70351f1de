// pf/framework/include/qvpf/cst_action.h - what a constrained choice does, and its messages
// A choice's action follows the state its rules give it: apply it directly (NORMAL,
// MARKED), resolve and apply its changes silently (SILENTCHANGE), with a notice (CHANGE)
// or after asking (SELECTIONCHANGE, SELECTION), refuse it with a message (NOTALLOW), or
// refuse it silently (the display states). Messages come from a CCstMessageCreator
// (cst_message.h).
#pragma once

#include "qvpf/cst.h"
#include "qvpf/cst_message.h"
#include "win/types.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Qvpf {

/// The action of one choice, made per choice and deleted right after.
class CConstraintAction {
 public:
  /// The action of an action kind (owned by the caller).
  static CConstraintAction* Create(int32_t kind);

  explicit CConstraintAction(int32_t kind) : m_kind(kind) {}
  virtual ~CConstraintAction() = default;
  /// \returns true when the choice was applied. \p creator may be null: no messages, every
  /// confirmation accepted.
  virtual bool Apply(const char* feature, const char* option, IDeviceModelMgr* manager,
                     CWhyCstInfo& why, ICstHandler* handler, CCstMessageCreator* creator);
  /// Resolves and applies without any message.
  virtual bool ApplySilently(const char* feature, const char* option, IDeviceModelMgr* manager,
                             ICstHandler* handler);
  /// Sets each change in order; failures are ignored. \returns true.
  virtual bool ApplySolutions(IDeviceModelMgr* manager,
                              const std::vector<CFinalSolutionsInfo::Change>& changes);

  int32_t GetKind() const { return m_kind; }

 protected:
  /// Steps 1 and 2 of a refused resolution: the changes when they are to be applied
  /// anyway, and with \p message the warning. \returns false.
  bool Refuse(IDeviceModelMgr* manager, CFinalSolutionsInfo& solutions, CCstMessageCreator* creator,
              bool message);
  /// The resolution of the choice into \p solutions; when it is refused, Refuse with the
  /// warning and false.
  bool ResolveOrRefuse(const char* feature, const char* option, IDeviceModelMgr* manager,
                       ICstHandler* handler, CCstMessageCreator* creator,
                       CFinalSolutionsInfo& solutions);
  static CCstMessage::Settings AsSettings(const std::vector<CFinalSolutionsInfo::Change>& changes);

  int32_t m_kind;
};

class CConstraintAction_Normal : public CConstraintAction {
 public:
  using CConstraintAction::CConstraintAction;
  bool Apply(const char* feature, const char* option, IDeviceModelMgr* manager, CWhyCstInfo& why,
             ICstHandler* handler, CCstMessageCreator* creator) override;
  /// Sets the option directly; no resolution.
  bool ApplySilently(const char* feature, const char* option, IDeviceModelMgr* manager,
                     ICstHandler* handler) override;
};

class CConstraintAction_SilentChange : public CConstraintAction {
 public:
  CConstraintAction_SilentChange() : CConstraintAction(kCstSilentChange) {}
};

class CConstraintAction_Change : public CConstraintAction {
 public:
  CConstraintAction_Change() : CConstraintAction(kCstChange) {}
  bool Apply(const char* feature, const char* option, IDeviceModelMgr* manager, CWhyCstInfo& why,
             ICstHandler* handler, CCstMessageCreator* creator) override;
};

class CConstraintAction_SelectionChange : public CConstraintAction {
 public:
  CConstraintAction_SelectionChange() : CConstraintAction(kCstSelectionChange) {}
  bool Apply(const char* feature, const char* option, IDeviceModelMgr* manager, CWhyCstInfo& why,
             ICstHandler* handler, CCstMessageCreator* creator) override;
};

class CConstraintAction_Selection : public CConstraintAction {
 public:
  CConstraintAction_Selection() : CConstraintAction(kCstSelection) {}
  bool Apply(const char* feature, const char* option, IDeviceModelMgr* manager, CWhyCstInfo& why,
             ICstHandler* handler, CCstMessageCreator* creator) override;
};

class CConstraintAction_NotAllow : public CConstraintAction {
 public:
  CConstraintAction_NotAllow() : CConstraintAction(kCstNotAllow) {}
  bool Apply(const char* feature, const char* option, IDeviceModelMgr* manager, CWhyCstInfo& why,
             ICstHandler* handler, CCstMessageCreator* creator) override;
  bool ApplySilently(const char*, const char*, IDeviceModelMgr*, ICstHandler*) override {
    return false;
  }
};

/// The display states: the choice is refused silently.
class CConstraintAction_NoSolution : public CConstraintAction {
 public:
  using CConstraintAction::CConstraintAction;
  bool Apply(const char*, const char*, IDeviceModelMgr*, CWhyCstInfo&, ICstHandler*,
             CCstMessageCreator*) override {
    return false;
  }
  bool ApplySilently(const char*, const char*, IDeviceModelMgr*, ICstHandler*) override {
    return false;
  }
};

}  // namespace Qvpf
