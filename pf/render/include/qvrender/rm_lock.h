// pf/render/include/qvrender/rm_lock.h - the render module's indexed process locks
// Nine critical sections, each guarding one kind of process-wide state:
//   0 device data and global values, 1 module handle, plug-in folder and resource-string
//   library, 2 temporary-file registry entries, 3 start of document and the
//   font-substitution cache, 4 image colour tables, 5 and 6 nothing, 7 font download,
//   8 country defaults.
#pragma once

#include "win/types.h"

inline constexpr int kRmLockDeviceData = 0;
inline constexpr int kRmLockModule = 1;
inline constexpr int kRmLockTempFiles = 2;
inline constexpr int kRmLockStartDoc = 3;
inline constexpr int kRmLockColorTables = 4;
inline constexpr int kRmLockFontDownload = 7;
inline constexpr int kRmLockCountry = 8;
inline constexpr int kRmLockCount = 9;

/// Creates every lock not yet created (spin count 4000); an entry whose creation fails
/// stays uncreated. Process attach calls it; the first RmEnterLock does too.
void RmCreateLocks();
/// Deletes every created lock (process detach).
void RmDeleteLocks();
/// Enters lock \p index (re-entrant for its thread); nothing for an index outside 0-8 or
/// an entry whose creation failed.
void RmEnterLock(int index);
/// Leaves lock \p index; nothing for an index outside 0-8 or an uncreated entry.
void RmLeaveLock(int index);

/// Holds lock \p index for one scope.
class RmLockScope {
 public:
  explicit RmLockScope(int index) : m_index(index) { RmEnterLock(m_index); }
  RmLockScope(const RmLockScope&) = delete;
  RmLockScope& operator=(const RmLockScope&) = delete;
  ~RmLockScope() { RmLeaveLock(m_index); }

 private:
  int m_index;
};
