// pf/ui/include/qvui/featurecontrols/fc_family.h - what the feature controls share
// A feature control is a generic control with members of its own. One with a constraint
// handler makes its decorator in Init, after its family's Init, and hands the screen a
// display-information object whose state source is that decorator, so that its display
// state, its options' states and every choice made through it run through the decorator.
// The control owns the decorator; the decorator never owns the handler it wraps.
#pragma once

#include "qvpf/datamgr.h"
#include "qvui/controls/ctrlbase.h"

#include <memory>
#include <string>
#include <utility>

namespace Qvpf {

class CToolTip;
class ICstHandler;

/// Whether \p feature's current option, read through \p control's data manager, is \p value
/// (false when it cannot be read).
bool CtrlFeatureValueEquals(CCtrlBase& control, const std::string& feature,
                            const std::string& value);

/// Replaces \p control's display information by a new one for the feature its name is
/// bound to (none when unbound) with \p source as its state source.
void InstallStateSource(CCtrlBase& control, ICstHandler* source);

/// The Init of a feature control with a constraint handler over the Init of its generic
/// family \p Family: true at once when the control has display information (no second
/// handler); false, and no handler, when the family's Init fails; otherwise the decorator
/// is made over the data manager's handler with the data manager and \p extra, kept in
/// \p handler and installed as the state source.
template <class Family, class Decorator, class... Extra>
bool InitWithDecorator(Family& control, CToolTip* tip, std::unique_ptr<Decorator>& handler,
                       Extra&&... extra) {
  if (control.HasDspInfo()) return true;
  if (!control.Family::Init(tip)) return false;
  IDataMgr* data = control.GetDataMgr();
  handler = std::make_unique<Decorator>(data->GetCstHandler(), data, std::forward<Extra>(extra)...);
  InstallStateSource(control, handler.get());
  return true;
}

}  // namespace Qvpf
