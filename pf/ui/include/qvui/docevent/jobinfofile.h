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

}  // namespace Qvpf
