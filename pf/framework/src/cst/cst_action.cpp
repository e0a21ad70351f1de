// pf/framework/src/cst/cst_action.cpp - the actions of a constrained choice
#include "qvpf/cst_action.h"

#include "qvpf/attrquery.h"
#include "qvpf/cst_handler.h"
#include "qvpf/cst_messages.h"
#include "qvpf/devicemodelmgr.h"
#include "win/error.h"

#include <memory>

namespace Qvpf {

// Carries out a user's choice according to the constraint state found for it. Create maps that
// state to an action object, which the caller owns. Most actions then resolve the choice into a
// list of changes, show or ask something if their kind calls for it, and write the list to the
// device model. A failed resolution goes through Refuse, which may still write changes and show a
// warning but makes the action return false. No setting is written before a question has been
// answered.
CConstraintAction* CConstraintAction::Create(int32_t kind) {
  switch (kind) {
    case kCstNormal:
    // Both kinds share one class, which keeps the kind it was created with.
    case kCstMarked: return new CConstraintAction_Normal(kind);
    case kCstSilentChange: return new CConstraintAction_SilentChange();
    case kCstChange: return new CConstraintAction_Change();
    case kCstSelectionChange: return new CConstraintAction_SelectionChange();
    case kCstSelection: return new CConstraintAction_Selection();
    case kCstNotAllow: return new CConstraintAction_NotAllow();
    default: return new CConstraintAction_NoSolution(kind);
  }
}

// Writes the changes in list order. The result is true in every case, so callers can return it
// directly; without a manager nothing is written.
bool CConstraintAction::ApplySolutions(IDeviceModelMgr* manager,
                                       const std::vector<CFinalSolutionsInfo::Change>& changes) {
  if (manager == nullptr) return true;
  for (const auto& c : changes) manager->SetOptionString(c.feature, c.option);
  return true;
}

CCstMessage::Settings CConstraintAction::AsSettings(
    const std::vector<CFinalSolutionsInfo::Change>& changes) {
  CCstMessage::Settings settings;
  // The third value is copied as it stands; CFinalSolutionsInfo::SetSolution puts 0 there for a
  // new change.
  for (const auto& c : changes) settings.push_back({c.feature, c.option, c.unused});
  return settings;
}

// The result is false in every case, so a caller can return it as its own refusal. The two steps
// are independent: applyAnyway writes the changes even when no message is wanted.
bool CConstraintAction::Refuse(IDeviceModelMgr* manager, CFinalSolutionsInfo& solutions,
                               CCstMessageCreator* creator, bool message) {
  if (solutions.applyAnyway) ApplySolutions(manager, solutions.GetList());
  if (message && solutions.GetWarning() && creator != nullptr) {
    // The installable-option flag only selects which of the two warnings appears.
    std::unique_ptr<CCstMessage> box(
        creator->CreateMessage(solutions.GetInstallableOption() ? "WARNING_115" : "WARNING_113"));
    if (box != nullptr) box->Show();
  }
  return false;
}

// On false the refusal has been dealt with completely, warning included, so the caller must just
// return false. On true, solutions holds the changes, and nothing has been written yet.
bool CConstraintAction::ResolveOrRefuse(const char* feature, const char* option,
                                        IDeviceModelMgr* manager, ICstHandler* handler,
                                        CCstMessageCreator* creator,
                                        CFinalSolutionsInfo& solutions) {
  if (RunConstraintResolution(handler, 0, 0, feature, option, solutions)) return true;
  return Refuse(manager, solutions, creator, true);
}

bool CConstraintAction::ApplySilently(const char* feature, const char* option,
                                      IDeviceModelMgr* manager, ICstHandler* handler) {
  CFinalSolutionsInfo solutions;
  if (!RunConstraintResolution(handler, 0, 0, feature, option, solutions))
    return Refuse(manager, solutions, nullptr, false);
  return ApplySolutions(manager, solutions.GetList());
}

// The plain course: resolve, then write. The user sees a box only when the resolution is refused.
bool CConstraintAction::Apply(const char* feature, const char* option, IDeviceModelMgr* manager,
                              CWhyCstInfo&, ICstHandler* handler, CCstMessageCreator* creator) {
  CFinalSolutionsInfo solutions;
  if (!ResolveOrRefuse(feature, option, manager, handler, creator, solutions)) return false;
  return ApplySolutions(manager, solutions.GetList());
}

bool CConstraintAction_Normal::Apply(const char* feature, const char* option,
                                     IDeviceModelMgr* manager, CWhyCstInfo&, ICstHandler* handler,
                                     CCstMessageCreator*) {
  // An unconstrained choice has nothing to announce, so the visible and the silent path are the
  // same.
  return ApplySilently(feature, option, manager, handler);
}

// Sets just the chosen option, without a resolution. Unlike ApplySolutions, it reports a failing
// SetOptionString as false.
bool CConstraintAction_Normal::ApplySilently(const char* feature, const char* option,
                                             IDeviceModelMgr* manager, ICstHandler*) {
  return manager != nullptr && feature != nullptr && option != nullptr &&
         SUCCEEDED(manager->SetOptionString(feature, option));
}

// Informs rather than asks: the answer of the box is ignored and the changes are written either
// way. The box also depends on the warning display setting of the manager.
bool CConstraintAction_Change::Apply(const char* feature, const char* option,
                                     IDeviceModelMgr* manager, CWhyCstInfo& why,
                                     ICstHandler* handler, CCstMessageCreator* creator) {
  CFinalSolutionsInfo solutions;
  if (!ResolveOrRefuse(feature, option, manager, handler, creator, solutions)) return false;
  if (creator != nullptr && IsWarningDisplayShown(manager)) {
    std::unique_ptr<CCstMessage> box(creator->CreateMessage(m_kind, why.GetMessageId()));
    if (box != nullptr) box->ConfirmConstraint(feature, option, AsSettings(solutions.GetList()));
  }
  return ApplySolutions(manager, solutions.GetList());
}

// Asks the user each time a box can be created, whatever the warning display setting says.
bool CConstraintAction_Selection::Apply(const char* feature, const char* option,
                                        IDeviceModelMgr* manager, CWhyCstInfo& why,
                                        ICstHandler* handler, CCstMessageCreator* creator) {
  CFinalSolutionsInfo solutions;
  if (!ResolveOrRefuse(feature, option, manager, handler, creator, solutions)) return false;
  if (creator != nullptr) {
    std::unique_ptr<CCstMessage> box(creator->CreateMessage(m_kind, why.GetMessageId()));
    // A declined box returns before ApplySolutions, so the model keeps its values. Without a box
    // the changes are applied unasked.
    if (box != nullptr && !box->ConfirmConstraint(feature, option, AsSettings(solutions.GetList())))
      return false;
  }
  return ApplySolutions(manager, solutions.GetList());
}

bool CConstraintAction_SelectionChange::Apply(const char* feature, const char* option,
                                              IDeviceModelMgr* manager, CWhyCstInfo& why,
                                              ICstHandler* handler, CCstMessageCreator* creator) {
  CFinalSolutionsInfo solutions;
  // A failed resolution is refused like that of the other changing kinds.
  if (!ResolveOrRefuse(feature, option, manager, handler, creator, solutions)) return false;
  if (creator != nullptr && IsWarningDisplayShown(manager)) {
    std::unique_ptr<CCstMessage> box(creator->CreateMessage(m_kind, why.GetMessageId()));
    // The question form needs CCstMessage_08, as only its ShowMessage is given both the
    // constraining settings and the proposed changes. Any other box type yields null here and the
    // changes go through unasked. The box still owns the object.
    auto* question = dynamic_cast<CCstMessage_08*>(box.get());
    if (question != nullptr &&
        !question->ShowMessage(feature, option, why.GetConstrainingSettings(),
                               AsSettings(solutions.GetList())))
      return false;
  }
  return ApplySolutions(manager, solutions.GetList());
}

// No resolution is tried. The box gets the settings that block the choice instead of a list of
// changes, its answer is ignored, and the choice is refused in every case.
bool CConstraintAction_NotAllow::Apply(const char* feature, const char* option, IDeviceModelMgr*,
                                       CWhyCstInfo& why, ICstHandler*,
                                       CCstMessageCreator* creator) {
  if (creator != nullptr) {
    std::unique_ptr<CCstMessage> box(creator->CreateMessage(m_kind, why.GetMessageId()));
    if (box != nullptr) box->ConfirmConstraint(feature, option, why.GetConstrainingSettings());
  }
  return false;
}

}  // namespace Qvpf
