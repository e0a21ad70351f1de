// platform/src/kernel_object.h - the handle table of kernel objects (private)
// Every kernel object (file, find search, mutex, event, thread) is a KernelObject held by
// shared pointer; a handle is a small number standing for one table entry. Other areas of
// the platform that make kernel objects (processes, ...) add their own kinds here.
#pragma once

#include "win/types.h"

#include <memory>

namespace qv {

/// Base of every object behind a handle.
class KernelObject {
 public:
  virtual ~KernelObject() = default;
  /// False for objects that CloseHandle must not close (find searches use FindClose).
  virtual bool closableByCloseHandle() const { return true; }
};

/// Enters \p object into the table. \returns its new handle (never null or
/// INVALID_HANDLE_VALUE).
HANDLE insertHandle(std::shared_ptr<KernelObject> object);

/// The object behind \p handle, or null when the handle is not open.
std::shared_ptr<KernelObject> findHandle(HANDLE handle);

/// The object behind \p handle when it is open and of kind T, else null.
template <class T>
std::shared_ptr<T> findHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(findHandle(handle));
}

/// Removes \p handle from the table. \returns false when it was not open.
bool removeHandle(HANDLE handle);

/// Number of open handles (for the host's leak checks).
size_t openHandleCount();

}  // namespace qv
