// pf/framework/include/qvpf/critsec.h - the framework's critical-section holder
// CCriticalSection2 owns one Windows critical section for the lifetime of the object;
// users enter and leave it directly, or through CCritSecLock for one scope.
#pragma once

#include "win/sync.h"

namespace Qvpf {

/// One critical section, initialised at construction and deleted at destruction. It is
/// re-entrant for the thread that holds it.
class CCriticalSection2 {
 public:
  CCriticalSection2() { InitializeCriticalSection(&m_section); }
  CCriticalSection2(const CCriticalSection2&) = delete;
  CCriticalSection2& operator=(const CCriticalSection2&) = delete;
  virtual ~CCriticalSection2() { DeleteCriticalSection(&m_section); }

  CRITICAL_SECTION* Get() { return &m_section; }
  void Enter() { EnterCriticalSection(&m_section); }
  void Leave() { LeaveCriticalSection(&m_section); }

 private:
  CRITICAL_SECTION m_section;
};

/// Holds \p section from construction to the end of the scope.
class CCritSecLock {
 public:
  explicit CCritSecLock(CCriticalSection2& section) : m_section(section) { m_section.Enter(); }
  CCritSecLock(const CCritSecLock&) = delete;
  CCritSecLock& operator=(const CCritSecLock&) = delete;
  ~CCritSecLock() { m_section.Leave(); }

 private:
  CCriticalSection2& m_section;
};

}  // namespace Qvpf
