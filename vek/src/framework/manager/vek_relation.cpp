// vek/src/framework/manager/vek_relation.cpp - engine/destination table and dependency map
#include "vek/vek_workflow.h"

namespace vek {

// Keeps two records: which engine writes which destination, and which object depends on which.
// Engines without a destination go into a list, the others into a map keyed by destination, so a
// second writer for the same one is refused. The dependency map counts the dependents of each
// object; end either lowers that count or destroys the object and moves on to what it depended on.
bool VEK_EngDstTable::regist(VEK_Engine* engine, const VEK_DstBuffer* dst) {
  if (dst == nullptr) return m_sinks.push_back(engine);
  return m_writers.insert(dst, engine).second;
}

bool VEK_EngDstTable::unregist(VEK_Engine* engine) {
  for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
    if (*it == engine) {
      m_sinks.erase(it);
      return true;
    }
  }
  for (auto it = m_writers.begin(); it != m_writers.end(); ++it) {
    if (it->second == engine) return m_writers.erase(it);
  }
  return false;
}

VEK_Engine* VEK_EngDstTable::find(const VEK_DstBuffer* dst) {
  auto it = m_writers.find(dst);
  return it != m_writers.end() ? it->second : nullptr;
}

bool VEK_EngDstTable::clear() {
  bool ok = true;
  // An engine whose end did not remove it is unlinked here, so that clear always ends.
  while (!m_sinks.empty()) {
    // Read afresh on each pass, because end can call back into unregist and change the list.
    VEK_Engine* engine = m_sinks.back();
    uint64_t before = m_sinks.size();
    ok = engine->end() && ok;
    if (m_sinks.size() == before && m_sinks.back() == engine) m_sinks.erase(--m_sinks.end());
  }
  while (!m_writers.empty()) {
    auto first = m_writers.begin();
    const VEK_DstBuffer* key = first->first;
    ok = first->second->end() && ok;
    // Looked up again by key, since end may have erased the entry that first pointed to.
    auto again = m_writers.find(key);
    if (again != m_writers.end() && again == m_writers.begin()) m_writers.erase(again);
  }
  return ok;
}

bool VEK_DependMap::depend(VEK_Object* a, VEK_Object* b) {
  if (a == nullptr || b == nullptr || a == b) {
    m_manager->report(kStatusArgument, "VEK_DependMap::depend()");
    return false;
  }
  // Finds the next free index for a: with (a, 0) and (a, 1) taken, b is stored under (a, 2). The
  // loop in end walks these indexes from 0 and stops at the first gap.
  uint32_t i = 0;
  while (m_depends.find(KeyType(a, i)) != m_depends.end()) ++i;
  KeyType key(a, i);
  if (!m_depends.insert(key, b).second) {
    m_manager->report(kStatusArgument, "VEK_DependMap::depend()");
    return false;
  }
  auto counted = m_counts.insert(b, 0);
  if (counted.first == m_counts.end()) {
    m_depends.erase(key);
    return false;
  }
  ++counted.first->second;
  return true;
}

uint32_t VEK_DependMap::count(const VEK_Object* object) {
  auto it = m_counts.find(object);
  return it != m_counts.end() ? it->second : 0;
}

bool VEK_DependMap::end(VEK_Object* object) {
  if (object == nullptr) {
    m_manager->report(kStatusArgument, "VEK_DependMap::end()");
    return false;
  }
  auto counted = m_counts.find(object);
  if (counted != m_counts.end()) {
    // An object with two dependents survives two calls, 2 to 1 and then the entry's removal; the
    // third destroys it.
    if (counted->second <= 1) {
      m_counts.erase(counted);
    } else {
      --counted->second;
    }
    return true;
  }
  bool ok = object->finish();
  // Taken before the destructor runs, as the cast needs a live object.
  void* memory = dynamic_cast<void*>(object);  // the start of the most derived object
  object->~VEK_Object();
  m_manager->free(memory);
  for (uint32_t i = 0;; ++i) {
    auto it = m_depends.find(KeyType(object, i));
    if (it == m_depends.end()) break;
    VEK_Object* dependee = it->second;
    // Erased before the recursive end, which may change the map itself. From here on object serves
    // only as a key and is not dereferenced.
    m_depends.erase(it);
    ok = end(dependee) && ok;
  }
  return ok;
}

}  // namespace vek
