// platform/include/host/stream.h - faults of the platform's memory streams
// A stream of CreateStreamOnHGlobal can be made to fail its reads, writes or seeks, as a
// full disk or a broken pipe would, so that callers' error paths can be seen.
#pragma once

#include "host/host.h"
#include "win/objidl.h"

#include <cstdint>
#include <vector>

namespace host {

struct StreamFaults {
  /// Writes beyond this many bytes of the stream (its size, not the position) fail
  /// with writeError, having written what fits; ~0: no limit.
  ULONGLONG writeLimit = ~0ULL;
  HRESULT writeError = STG_E_MEDIUMFULL;
  HRESULT readError = S_OK;  ///< every Read fails with this when not S_OK
  HRESULT seekError = S_OK;  ///< every Seek fails with this when not S_OK
};

/// Sets the faults of a stream made by CreateStreamOnHGlobal (and its clones made
/// later). \returns false for any other stream.
bool setStreamFaults(IStream* stream, const StreamFaults& faults);

/// The whole content of a stream of CreateStreamOnHGlobal, whatever its position.
std::vector<uint8_t> streamBytes(IStream* stream);

/// A new memory stream holding \p bytes, positioned at its start (one reference).
IStream* streamOf(const std::vector<uint8_t>& bytes);

}  // namespace host
