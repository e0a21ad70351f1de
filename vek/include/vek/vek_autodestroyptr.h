// vek/include/vek/vek_autodestroyptr.h - ownership helpers for objects in manager memory
// VEK_AutoDestroyPtr holds one VEK_Utility object and destroys it (VEK_Utility::destroy) when
// reset or destroyed itself; copying hands the object over, so the pointer can live in a
// VEK_Vector, whose growth copies its elements. vek_end_held ends a reader or ring buffer
// that an engine holds.
#pragma once

namespace vek {

/// Ends \p object (a VEK_Object held by an engine) when there is one and forgets it.
/// \returns true when nothing was held or the end succeeded.
template <class T>
bool vek_end_held(T*& object) {
  if (object == nullptr) return true;
  const bool ok = object->end();
  object = nullptr;
  return ok;
}

template <class T>
class VEK_AutoDestroyPtr {
 public:
  VEK_AutoDestroyPtr() = default;
  explicit VEK_AutoDestroyPtr(T* object) : m_object(object) {}
  /// Takes \p other's object; \p other is left empty.
  VEK_AutoDestroyPtr(const VEK_AutoDestroyPtr& other) : m_object(other.release()) {}
  VEK_AutoDestroyPtr& operator=(const VEK_AutoDestroyPtr& other) {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~VEK_AutoDestroyPtr() { reset(); }

  T* get() const { return m_object; }
  T* operator->() const { return m_object; }
  T& operator*() const { return *m_object; }
  explicit operator bool() const { return m_object != nullptr; }

  /// Gives the object up without destroying it.
  T* release() const {
    T* object = m_object;
    m_object = nullptr;
    return object;
  }
  /// Destroys the object held and keeps \p object instead.
  void reset(T* object = nullptr) {
    if (m_object == object) return;
    if (m_object != nullptr) m_object->destroy();
    m_object = object;
  }

 private:
  mutable T* m_object = nullptr;
};

}  // namespace vek
