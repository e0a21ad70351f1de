// pf/framework/src/cst/cst_resolution.cpp - resolution with locked settings
// On a customised driver some features are locked to one option; a resolution must not
// change them. The changes that would are dropped and the choice is refused with a
// warning, or, for a paper size, a substitute paper size is proposed.
#include "qvpf/cst_handler.h"

#include "qvpf/cst_dmm.h"
#include "qvpf/customize.h"
#include "qvpf/devicemodelmgr.h"
#include "win/error.h"

#include <algorithm>

namespace Qvpf {
namespace cst_resolution_cpp {

// Filters the changes a resolution proposes against the locks of a customised driver.
// RunConstraintResolution takes the proposed changes from the handler and hands them to
// RecheckLockedSettings, which separates the locked ones and then accepts, accepts a reduced list,
// or refuses. A refusal for a paper size goes on to look for another size through the same
// viability test that TryKeepImageOrder uses. That test asks the handler about the choice itself
// and about the settings constraining it. The overlay's tentative settings are shared state:
// TryKeepImageOrder fills them for its test and clears them before it returns.
IDeviceModelMgr* ManagerOf(ICstHandler* handler) {
  CCstDMM* overlay = handler != nullptr ? handler->GetCstDMM() : nullptr;
  return overlay != nullptr ? overlay->GetDeviceModelMgr() : nullptr;
}

bool Has(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace cst_resolution_cpp

// False from the handler is passed on without a look at the locks. A missing manager counts as a
// driver that is not customised, so the handler's solutions stand as they are.
bool RunConstraintResolution(ICstHandler* handler, UINT_PTR a, DWORD b, const char* feature,
                             const char* option, CFinalSolutionsInfo& solutions) {
  if (handler == nullptr || !handler->GetFinalSolutions(a, b, feature, option, solutions))
    return false;
  IDeviceModelMgr* manager = cst_resolution_cpp::ManagerOf(handler);
  if (manager == nullptr || !manager->IsDriverCustomized()) return true;
  return RecheckLockedSettings(handler, a, b, feature, solutions);
}

// True means the choice may go ahead with what is now in solutions. False means refused, but
// solutions can still carry a substitute paper size, which applyAnyway announces.
bool RecheckLockedSettings(ICstHandler* handler, UINT_PTR a, DWORD b, const char* feature,
                           CFinalSolutionsInfo& solutions) {
  const std::string chosen = feature != nullptr ? feature : "";
  auto& list = solutions.GetList();
  const auto changes = [&](const char* name) {
    return std::any_of(list.begin(), list.end(), [&](const auto& c) { return c.feature == name; });
  };
  // An orientation change that also moves the margin shift is accepted before the locks are
  // consulted, so locked features among the other changes do not stop it.
  if (chosen == "Orientation" && changes("MarginShiftPosition")) return true;
  // A copy is needed: list refers into solutions, and the filtered changes must survive the Clear
  // below to be put back.
  std::vector<CFinalSolutionsInfo::Change> remaining = list;
  std::vector<std::string> blocked;
  RemoveLockedChanges(handler, remaining, blocked);
  if (blocked.empty()) return true;
  // Only a MultipleUp choice with ImageOrder among the blocked features gets this second chance.
  // If changes to ImageOrder and Duplex were proposed and only ImageOrder is locked, solutions
  // ends up with the Duplex change alone.
  if (chosen == "MultipleUp" && cst_resolution_cpp::Has(blocked, "ImageOrder") &&
      TryKeepImageOrder(handler, a, b, blocked, remaining)) {
    solutions.Clear();
    for (const auto& c : remaining) solutions.SetSolution(c.feature, c.option);
    return true;
  }
  MarkWarning(handler, solutions, blocked);
  // For features other than PaperSize the refusal leaves the proposed list whole, blocked changes
  // included, and withdraws applyAnyway.
  if (chosen != "PaperSize") {
    solutions.applyAnyway = false;
    return false;
  }
  std::string substitute;
  // Without a substitute the list and applyAnyway stay as the handler delivered them. With one,
  // the single PaperSize change replaces the whole list, yet the result is still false because the
  // original choice was not accepted.
  if (FindSubstitutePaperSize(handler, substitute) && !substitute.empty()) {
    solutions.Clear();
    solutions.SetSolution("PaperSize", substitute);
    solutions.applyAnyway = true;
  }
  return false;
}

// Splits changes in place: what may happen stays in its old order, and the feature names of the
// rest are appended to blocked, which is not cleared first.
void RemoveLockedChanges(ICstHandler* handler, std::vector<CFinalSolutionsInfo::Change>& changes,
                         std::vector<std::string>& blocked) {
  CCustomizeInfo locks(cst_resolution_cpp::ManagerOf(handler));
  std::vector<CFinalSolutionsInfo::Change> kept;
  for (const auto& c : changes) {
    // A locked feature may still be "changed" to the option it is locked to. With a lock on A, a
    // change to A is kept and a change to B is blocked.
    if (locks.IsNotChangeable(c.feature) && !locks.IsLockedToOption(c.feature, c.option)) {
      blocked.push_back(c.feature);
    } else {
      kept.push_back(c);
    }
  }
  changes = std::move(kept);
}

// Tests whether the remaining changes hold together while the blocked features keep their present
// values. The changes are laid over the settings as tentative ones for the duration of the test.
bool TryKeepImageOrder(ICstHandler* handler, UINT_PTR a, DWORD b,
                       const std::vector<std::string>& blocked,
                       const std::vector<CFinalSolutionsInfo::Change>& remaining) {
  CCstDMM* overlay = handler->GetCstDMM();
  if (overlay == nullptr) return false;
  // Leftovers of an earlier test would otherwise mix with the changes tested here.
  overlay->ClearTentative();
  for (const auto& c : remaining) overlay->SetTentative(c.feature, c.option);
  // Returns after this point go through answer, so that the tentative settings do not outlive the
  // test.
  const auto answer = [&](bool result) {
    overlay->ClearTentative();
    return result;
  };
  for (const auto& c : remaining)
    if (!IsChoiceViable(handler, a, b, c.feature.c_str(), c.option.c_str(), false))
      return answer(false);
  // The blocked features were not set tentatively, so the overlay is asked for the value they have
  // now. A value that cannot be read is tested as the empty option.
  for (const std::string& feature : blocked) {
    std::string value;
    if (FAILED(overlay->GetOptionString(feature, value))) value.clear();
    CWhyCstInfo why;
    handler->CheckOption(a, b, feature.c_str(), value.c_str(), why, false);
    // A solution that wants another option for a remaining change would undo that change. With
    // Duplex=ON remaining, a solution Duplex=OFF is a conflict; Duplex=ON or a feature outside
    // remaining is not.
    for (const auto& s : why.GetSolutions()) {
      const bool conflicts = std::any_of(remaining.begin(), remaining.end(), [&](const auto& c) {
        return c.feature == s.feature && c.option != s.option;
      });
      if (conflicts) return answer(false);
    }
    if (!IsChoiceViable(handler, a, b, feature.c_str(), value.c_str(), false)) return answer(false);
  }
  return answer(true);
}

void MarkWarning(ICstHandler* handler, CFinalSolutionsInfo& solutions,
                 const std::vector<std::string>& blocked) {
  solutions.SetWarning(true);
  std::vector<std::string> installable;
  CCstDMM* overlay = handler->GetCstDMM();
  // Without the list of installable options the plain warning stands. Otherwise one blocked
  // feature found in it is enough to set the flag.
  if (overlay == nullptr ||
      FAILED(overlay->GetOptionNames("InstallableOptionList", installable, 0)))
    return;
  for (const std::string& feature : blocked) {
    if (cst_resolution_cpp::Has(installable, feature)) {
      solutions.SetInstallableOption(true);
      return;
    }
  }
}

// Tries the default size first and then the manager's list in order. False has two meanings: no
// size was found, or the current one is still viable and needs no substitute. The option is empty
// in both.
bool FindSubstitutePaperSize(ICstHandler* handler, std::string& option) {
  option.clear();
  IDeviceModelMgr* manager = cst_resolution_cpp::ManagerOf(handler);
  if (manager == nullptr) return false;
  std::string current;
  if (FAILED(manager->GetOptionString("PaperSize", current))) current.clear();
  if (IsChoiceViable(handler, 0, 0, "PaperSize", current.c_str(), true)) return false;
  std::vector<std::string> defaults;
  // The overlay needs no null check here, because the manager was reached through it. A missing
  // default ends the search without trying the other sizes.
  if (FAILED(
          handler->GetCstDMM()->GetFeatureKeywordValue("PaperSize", "DefaultOption", defaults)) ||
      defaults.empty())
    return false;
  if (IsChoiceViable(handler, 0, 0, "PaperSize", defaults[0].c_str(), true)) {
    option = defaults[0];
    return true;
  }
  return FirstViablePaperSize(handler, option);
}

bool FirstViablePaperSize(ICstHandler* handler, std::string& option) {
  IDeviceModelMgr* manager = cst_resolution_cpp::ManagerOf(handler);
  std::vector<std::string> names;
  if (manager == nullptr || FAILED(manager->GetOptionNames("PaperSize", names, 0))) return false;
  for (const std::string& name : names) {
    if (IsChoiceViable(handler, 0, 0, "PaperSize", name.c_str(), true)) {
      option = name;
      return true;
    }
  }
  return false;
}

// A choice is viable when its own option is selectable and the settings that constrain it are
// selectable too. One unselectable constraining setting is enough to fail it.
bool IsChoiceViable(ICstHandler* handler, UINT_PTR a, DWORD b, const char* feature,
                    const char* option, bool refresh) {
  if (!IsOptionSelectable(handler, a, b, feature, option)) return false;
  CWhyCstInfo why;
  handler->CheckOption(a, b, feature, option, why, refresh);
  for (const auto& s : why.GetConstrainingSettings())
    if (!IsOptionSelectable(handler, a, b, s.feature.c_str(), s.option.c_str())) return false;
  return true;
}

// The handler's list holds the constrained options, so an option missing from it counts as
// selectable. The first entry with the name decides.
bool IsOptionSelectable(ICstHandler* handler, UINT_PTR a, DWORD b, const char* feature,
                        const char* option) {
  CCstOptionsInfo info;
  handler->GetConstrainedOptions(a, b, feature, info);
  for (const auto& e : info.GetList())
    if (e.option == option) return handler->IsSelectable(e.state);
  return true;
}

}  // namespace Qvpf
