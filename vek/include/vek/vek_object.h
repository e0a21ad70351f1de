// vek/include/vek/vek_object.h - root classes of the library's objects
// Every object of a run keeps a pointer to the run's manager and lives in its memory.
// VEK_Utility objects (operators, headers, containers, statuses) are released with
// destroy; VEK_Object objects (engines, buffers, readers) with end, which goes through
// the run's dependency map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace vek {

class VEK_Manager;

/// Root of every class that has a manager. A library object never frees its own
/// memory: whoever ends or destroys it returns the memory through the manager.
class VEK_Root {
 public:
  virtual ~VEK_Root() = default;
  static void operator delete(void*) {}
};

/// Base of operators, headers, palettes, statuses and containers.
class VEK_Utility : public VEK_Root {
 public:
  explicit VEK_Utility(VEK_Manager* manager) : m_manager(manager) {}
  VEK_Utility(const VEK_Utility&) = delete;
  VEK_Utility& operator=(const VEK_Utility&) = delete;

  /// Runs the destructor and returns the object's memory to the manager. Only for
  /// objects in manager memory. \returns true.
  virtual bool destroy();
  /// The same for \p object; a null object does nothing. \returns true.
  static bool destroy(VEK_Utility* object);

  VEK_Manager* manager() const { return m_manager; }

 protected:
  VEK_Manager* m_manager;
};

/// Base of engines, buffers, line readers and ring buffers.
class VEK_Object : public VEK_Root {
 public:
  explicit VEK_Object(VEK_Manager* manager) : m_manager(manager) {}
  VEK_Object(const VEK_Object&) = delete;
  VEK_Object& operator=(const VEK_Object&) = delete;

  /// Ends the object through the manager's dependency map: reference-counted finish,
  /// destructor and free (the object is gone once this returns true on the last count).
  virtual bool end();
  /// Releases what the object holds in other objects. \returns true on success.
  virtual bool finish() = 0;
  /// Records that ending this object must also end \p other.
  bool depend(VEK_Object* other);

  VEK_Manager* manager() const { return m_manager; }

  /// Set by the creating code once initiate has succeeded.
  bool initiated = false;

 protected:
  VEK_Manager* m_manager;
};

/// Allocates a T in \p manager's memory and constructs it with (manager, args...).
/// \returns null when the manager has no memory (the manager has reported it).
template <class T, class... Args>
T* vek_new(VEK_Manager* manager, Args&&... args);

}  // namespace vek
