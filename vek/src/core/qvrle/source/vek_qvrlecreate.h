// vek/src/core/qvrle/source/vek_qvrlecreate.h - create functions of the run-length objects
#pragma once

#include <utility>

#include "vek/vek_manager.h"

namespace vek::detail {

/// Allocates a T in manager memory and initiates it with \p args; sets the initiated flag,
/// or ends it and gives null when initiate fails.
template <class T, class... Args>
T* create_initiated(VEK_Manager* manager, Args&&... args) {
  T* object = vek_new<T>(manager);
  if (object == nullptr) return nullptr;
  if (!object->initiate(std::forward<Args>(args)...)) {
    object->end();
    return nullptr;
  }
  object->initiated = true;
  return object;
}

}  // namespace vek::detail
