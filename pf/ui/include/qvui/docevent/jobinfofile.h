// pf/ui/include/qvui/docevent/jobinfofile.h - the job-information file and the server query
// The file holds only the escape container of one job; the rendering plug-in reads and
// deletes it at the start of the job's document. It may hold credentials, so it is made
// for its owner alone and never traced.
#pragma once

#include "win/error.h"
#include "win/types.h"

#include <cstdint>
#include <string>

namespace Qvpf {

/// Writes \p size bytes of \p data to a new (or truncated) file at \p path that only its
/// owner may open. A file whose write fails is deleted. \returns true when all were written.
bool WriteOwnerOnlyFile(const std::u16string& path, uint32_t size, const BYTE* data);

/// How long the server-feature query is waited for.
inline constexpr DWORD kServerFeatureWaitMs = 60000;

/// Whether the system reports server feature 130, asked through WMI on a worker thread
/// and waited for at most kServerFeatureWaitMs. \returns S_OK with \p found set, or the
/// failure (E_FAIL when no answer came in time).
HRESULT RunServerFeatureQuery(bool* found);

/// What the query answers: found (one object came) and the result of the last step run.
struct ServerFeatureResult {
  bool found = false;
  HRESULT hr = 1;
};

/// The query itself, on the calling thread, which it initialises for COM (multithreaded).
/// It leaves the process's call security to its host and sets the services' proxy blanket.
void WmiServerFeatureQuery(ServerFeatureResult* result);

}  // namespace Qvpf
