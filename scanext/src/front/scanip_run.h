// scanext/src/front/scanip_run.h - one run of an export: manager, chain, result
#pragma once

#include "win/error.h"
#include "vek/vek_workflow.h"

namespace scanip_front {

/// Runs \p chain (bool (vek::VEK_Manager*)) on a manager of its own, catching every
/// exception (the containers throw when memory runs out). \returns true when the chain
/// says it wrote its result and the run's first recorded status has class 0.
template <class Chain>
bool RunChain(Chain&& chain) {
  vek::VEK_DefaultManager manager;
  if (manager.error_handler() == nullptr || manager.workflow() == nullptr) return false;
  bool wrote = false;
  try {
    wrote = chain(static_cast<vek::VEK_Manager*>(&manager));
  } catch (...) {
    wrote = false;
  }
  const bool ok = wrote && manager.status().code_class() == 0;
  manager.clear();
  return ok;
}

}  // namespace scanip_front
