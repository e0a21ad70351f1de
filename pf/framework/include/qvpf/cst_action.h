// pf/framework/include/qvpf/cst_action.h - what a constrained choice does, and its messages
// A choice's action follows the state its rules give it: apply it directly (NORMAL,
// MARKED), resolve and apply its changes silently (SILENTCHANGE), with a notice (CHANGE)
// or after asking (SELECTIONCHANGE, SELECTION), refuse it with a message (NOTALLOW), or
// refuse it silently (the display states). Messages come from a CCstMessageCreator; the
// base messages show nothing and accept every confirmation.
#pragma once

#include "qvpf/cst.h"
#include "win/types.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Qvpf {

class IDataMgr;

/// A constraint or warning message. The base shows nothing: Show answers 0 and the
/// confirmations true.
class CCstMessage {
 public:
  using Settings = std::vector<CWhyCstInfo::Setting>;

  CCstMessage(IDataMgr* data, std::u16string libraries, HWND owner)
      : m_data(data), m_libraries(std::move(libraries)), m_owner(owner) {}
  virtual ~CCstMessage() = default;
  /// \returns the button pressed.
  virtual int32_t Show() { return 0; }
  virtual bool ConfirmChanges(const Settings&) { return true; }
  /// \p settings are the constraining settings of a refusal or the changes of a choice.
  virtual bool ConfirmConstraint(const std::string&, const std::string&, const Settings&) {
    return true;
  }
  virtual IDataMgr* GetDataMgr() { return m_data; }
  virtual const std::u16string& GetStringDllList() { return m_libraries; }
  virtual HWND GetOwnerWindow() { return m_owner; }

 private:
  IDataMgr* m_data;
  std::u16string m_libraries;
  HWND m_owner;
};

/// The question of a SELECTIONCHANGE choice: the constraining settings and the changes.
class CCstMessage_08 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  /// \returns whether the choice is to be applied.
  virtual bool ShowMessage(const std::string&, const std::string&, const Settings&,
                           const Settings&) {
    return true;
  }
};

/// Chooses the message of an action kind or a message id; the caller owns each message.
class CCstMessageCreator {
 public:
  CCstMessageCreator(IDataMgr* data, std::u16string libraries, HWND owner)
      : m_data(data), m_libraries(std::move(libraries)), m_owner(owner) {}
  virtual ~CCstMessageCreator() = default;
  /// The message of a message id ("WARNING_113", "WARNING_115", ...).
  virtual CCstMessage* CreateMessage(const std::string& id);
  /// The message of an action kind; kind 3 gives a CCstMessage_08.
  virtual CCstMessage* CreateMessage(int32_t kind, const std::string& id);

 protected:
  IDataMgr* m_data;
  std::u16string m_libraries;
  HWND m_owner;
};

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
