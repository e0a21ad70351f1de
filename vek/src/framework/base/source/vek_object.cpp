// vek/src/framework/base/source/vek_object.cpp - destroy, end and depend of the root classes
#include "vek/vek_object.h"

#include "vek/vek_manager.h"

namespace vek {

bool VEK_Utility::destroy() {
  VEK_Manager* manager = m_manager;
  void* memory = dynamic_cast<void*>(this);  // the start of the most derived object
  this->~VEK_Utility();
  manager->free(memory);
  return true;
}

bool VEK_Utility::destroy(VEK_Utility* object) { return object == nullptr || object->destroy(); }

bool VEK_Object::end() { return m_manager->end(this); }

bool VEK_Object::depend(VEK_Object* other) { return m_manager->depend(this, other); }

}  // namespace vek
