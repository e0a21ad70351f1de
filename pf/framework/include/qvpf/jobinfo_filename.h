// pf/framework/include/qvpf/jobinfo_filename.h - the name of a job's job-information file
// Both plug-ins build it from the spooled job: the UI plug-in writes the container into
// the file when the job renders in another process, the rendering plug-in reads and
// deletes it at start of document. The key is 83 bytes of the job's JOB_INFO_1: submit
// time (year u16, month, day, hour, minute, second, milliseconds u16), the user name
// (21 UTF-16 units, the last 20 characters of a longer one) and the machine name (16
// units, at most 15 characters); the name is two characters per key byte from the digit
// table "01234567890ABCDEF" (high nibble first) followed by ".fif".
#pragma once

#include "win/error.h"
#include "win/spooler.h"
#include "win/types.h"

#include <cstdint>
#include <string>

namespace Qvpf {

class CJobInfoFileName {
 public:
  static constexpr uint32_t kKeySize = 83;

  /// Zeroes the key, copies the job's fields into it and marks it valid. 0.
  int SetFromJob(const JOB_INFO_1W* job);
  /// The 166 characters and ".fif" with a terminator into \p out (171 characters).
  /// E_FAIL when no key was set.
  HRESULT GetFileName(WCHAR* out) const;

 private:
  uint8_t m_key[kKeySize] = {};
  bool m_valid = false;
};

/// Characters of the file name with its terminator.
inline constexpr uint32_t kJobInfoFileNameChars = 2 * CJobInfoFileName::kKeySize + 4 + 1;

/// The file name of job \p jobId of \p printer (GetJobW level 1). false when the job
/// cannot be read.
bool GetJobInfoFileNameOfJob(HANDLE printer, DWORD jobId, std::u16string* name);
/// That name in the user's temporary folder. false when either cannot be had.
bool GetJobInfoFilePath(HANDLE printer, DWORD jobId, std::u16string* path);

}  // namespace Qvpf
